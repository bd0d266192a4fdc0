// The invoice voucher counter shared by every user of one OTHER folder: the application keeps the
// next number, BILL.TXT in the OTHER folder the last number issued.
#pragma once

#include <set>

#include "core/String.h"

class CInvoiceCounter {
public:
    CInvoiceCounter(const CString& otherFolder, int next);
    // Draws the next number: BILL.TXT is read, raised past the number it holds and past the numbers
    // in held (those the case already holds), and written back under an exclusive open, so two
    // offices' PCs never issue one number twice. On failure the cause is shown, nothing is issued
    // and false is returned.
    bool Next(int& number, const std::set<int>& held = {});

    int next;

private:
    CString m_path;
};

// The voucher text of an invoice: eight digits, zero-filled.
CString FormatInvoiceNumber(int number);
