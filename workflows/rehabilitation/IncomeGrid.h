// The disposable-income sheet as the 可処分所得計算 page shows it: one column per person of the
// household (at least four, blank ones headed 被扶養者), one row per item, the labels coloured by group.
#pragma once

#include "workflows/rehabilitation/PlanGrid.h"

class CCust;
class CDate;
class CResche;

enum { kIncomeGridRows = 22, kIncomeGridMinPersons = 4 };

// Age on 1 April of the reference year: a birthday after 1 April counts a year less.
int AgeOnReferenceDate(const CDate& birth, int referenceYear);
// Each person's prefecture and municipality texts from the address.
void DeriveHouseholdPlaces(CResche& r);
// The debtor's entry of a new household: the case's name, date of birth and address, 本人, owning
// the home when a housing loan was filed. Nothing when the list has entries.
void EnsureDebtorEntry(CCust& cust);
// The housing cost the person's answers leave of the standard: the smaller of the standard and the
// rent or the loan repayment; the standard itself when the home may be lost.
int HousingCostAfterAnswers(int standard, int ownsHome, int mayLose, int loan, int rent);
// The grid for the reference year.
CRehabPlanGrid BuildDisposableIncomeGrid(const CCust& cust, int referenceYear);
