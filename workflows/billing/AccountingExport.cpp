/*
 * Turns ledger lines into journal rows for import into an accounting package.
 * BuildAccountingJournal walks the case's ledger, drops lines outside the date range and passes
 * the others to BuildAccountingLine, which picks the debit and credit accounts from the line's
 * kind, flag and comment. An empty row means the line has no entry, and it uses up no voucher
 * number. DefaultAccountingRange stands apart and only proposes the dates.
 */
#include "workflows/billing/AccountingExport.h"

#include "model/Daifuku.h"
#include "workflows/billing/BillingUtil.h"

namespace {

CString Number(LONGLONG v) {
    CString s;
    s.Format("%lld", (long long)v);
    return s;
}

bool InRange(const CDate& d, const CDate& from, const CDate& to) {
    // Packs a date into one number that sorts like the date: 32 exceeds any day and 13 any month,
    // so 2024/1/31 (842047) stays below 2024/2/1 (842049). Both ends of the range are included.
    auto key = [](const CDate& x) { return (x.year * 13 + x.month) * 32 + x.day; };
    return key(d) >= key(from) && key(d) <= key(to);
}

}  // namespace

CString BuildAccountingLine(const CDaifuku& line, LONGLONG voucher, const CString& debtor, const CString& moneyAccount) {
    if (line.Kind == CDaifuku::kFromBank || line.Kind == CDaifuku::kToBank) return CString();
    const CString amount = Number(line.Val);
    CString date;
    date.Format("%04d/%02d/%02d", line.Date.year, line.Date.month, line.Date.day);
    CString debit, debitSub, credit, creditSub, creditTax = QuotedField("対象外"), creditTaxAmount = "0", text;
    // The order of these tests decides the accounts. A deposit is settled before its comment is
    // looked at, and the exact transfer fee comment wins over TatekaeFlag, so a flagged line with
    // that comment is still booked against the money account.
    if (line.Kind == CDaifuku::kDeposit) {
        debit = moneyAccount;
        credit = "預り経費";
        creditSub = debtor;
        text = "返済原資";
    } else if (line.Comment == "振込手数料") {
        debit = "預り経費";
        debitSub = debtor;
        credit = moneyAccount;
        text = "手数料";
    } else if (line.TatekaeFlag) {
        debit = "立替金";
        debitSub = debtor;
        // The fee word is looked for first, so a comment holding both it and a postage word is
        // credited to cash.
        if (line.Comment.Find(kLedgerFeeWord) >= 0)
            credit = "現金";
        else if (line.Comment.Find(kLedgerPostageWord) >= 0 || line.Comment.Find(kLedgerStampWord) >= 0)
            credit = "立替通信費";
        else
            credit = "現金";
        text = line.Comment;
    } else if (line.Comment.Find(kLedgerOfficeFeeWord) >= 0) {
        debit = "預り経費";
        debitSub = debtor;
        credit = "売上高";
        creditSub = "債務整理事件";
        // Both tax values go into the row as they stand, so they carry their own quotes here;
        // quoting them again below would double the marks.
        creditTax = QuotedField("課税売上込");
        creditTaxAmount = QuotedField("0");
        text = line.Comment + "　" + debtor;
    } else {
        debit = "預り経費";
        debitSub = debtor;
        credit = moneyAccount;
        text = "返済　" + line.Comment;
    }
    const CString empty = QuotedField("");
    // The position of a value is its column, so blanks must stay as quoted empties. The amount
    // stands once on the debit and once on the credit side, which keeps the entry balanced.
    const CString fields[] = {
        QuotedField("2000"), Number(voucher), empty, QuotedField(date), QuotedField(debit), QuotedField(debitSub), empty,
        QuotedField("対象外"), amount, "0", QuotedField(credit), QuotedField(creditSub), empty, creditTax, amount,
        creditTaxAmount, QuotedField(text), empty, empty, "0", empty, empty, QuotedField("0"), QuotedField("0"), QuotedField("no"),
    };
    CString row;
    for (const CString& f : fields) {
        // The first field is never empty, so an empty row can only mean that no field was written
        // yet.
        if (!row.IsEmpty()) row += ",";
        row += f;
    }
    return row;
}

void DefaultAccountingRange(const CDate& today, CDate& from, CDate& to) {
    to = today;
    // Starts on day 1 so that the month's length can be asked before the day is set. From
    // 2024/3/31 this gives 2024/2/1, then the 29 days of February hold the day to 2024/2/29;
    // January goes back to December of the year before.
    from = CDate(today.month == 1 ? today.year - 1 : today.year, today.month == 1 ? 12 : today.month - 1, 1);
    int days = from.GetDaysInMonth();
    from.day = (short)(today.day > days ? days : today.day);
}

CString BuildAccountingJournal(CCust& cust, const CDate& from, const CDate& to, int firstVoucher,
                               const CString& moneyAccount) {
    // The case is marked modified only when the account differs, so repeating an export with the
    // same account does not by itself mark it.
    if (cust.Demand.subAccountName != moneyAccount) {
        cust.Demand.subAccountName = moneyAccount;
        cust.SetModified();
    }
    CString out;
    // Numbered on past the int range: the first number typed may be the largest the field holds.
    LONGLONG voucher = firstVoucher;
    const auto& ledger = cust.Demand.ledger;
    for (INT_PTR i = 0; i < ledger.GetSize(); ++i) {
        const CDaifuku* line = ledger[i];
        if (!line || !InRange(line->Date, from, to)) continue;
        CString row = BuildAccountingLine(*line, voucher, cust.Name, moneyAccount);
        if (row.IsEmpty()) continue;
        out += row + "\r\n";
        // Reached only for a line that gave a row, so transfers and lines out of range leave no
        // gap in the numbers.
        ++voucher;
    }
    return out;
}
