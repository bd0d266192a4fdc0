// The steps the creditors page and the registration dialog share when a creditor's particulars are
// corrected through dialog 201.
#pragma once

class CCredit;
class CViewCredit;

// Opens dialog 201 in edit mode on the record, with its head office and the registration box preset
// from EXTFLAGS 0x20000; returns the dialog's end code.
int EditCreditorParticulars(CViewCredit& dlg, const CCredit& record);
// The eight texts and the head office of the dialog.
void TakeCreditorParticulars(const CViewCredit& dlg, CCredit& record);
// Whether the dialog changed any of the eight texts or the head office.
bool CreditorParticularsChanged(const CViewCredit& dlg, const CCredit& record);
// Asks whether a changed name goes to the company's other branches and a changed creditor to the
// other debtors' files, and does what the user answers.
void PropagateCreditorChange(const CCredit& before, const CCredit& after);
