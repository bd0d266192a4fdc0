#include "workflows/bankruptcy/BankruptcyItems.h"

#include <algorithm>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "common/TextConvert.h"
#include "core/MessageBox.h"
#include "model/Cust.h"

CClaimHistory WalkClaimHistory(const CSaikens& claim) {
    CClaimHistory h;
    for (INT_PTR t = 0; t < claim.loans.GetSize(); ++t) {
        const CTrade& loan = *claim.loans[t];
        for (INT_PTR l = 0; l < loan.lines.GetSize(); ++l) {
            const CTorihiki& line = *loan.lines[l];
            if (line.kind == CTorihiki::kindBorrowing) {
                h.totalBorrowed += line.amount;
                if (h.firstAmount == 0) {
                    h.firstDate = line.date.GetTime();
                    h.firstAmount = line.amount;
                }
                h.lastBorrowAmount = line.amount;
                h.lastBorrowDate = line.date.GetTime();
                h.highestPrincipal = std::max(h.highestPrincipal, line.remainingPrincipal);
            } else if (line.kind == CTorihiki::kindRepayment) {
                h.lastPayAmount = (loan.loanFlags & CTrade::flagAdvanceInterest) ? line.repaymentPart : line.amount;
                h.lastPayDate = line.date.GetTime();
            }
        }
        h.current += (LONGLONG)loan.remainingPrincipal + loan.remainingInterest;
    }
    return h;
}

namespace {

bool AmountEmpty(const CString& text) { return text == "0"; }
CString DateText(__time64_t t) { return FormatDateTime(t, 1); }
CString Amount(LONGLONG v) { return FormatAmount(v); }

}  // namespace

CString CopyHistoryIntoItemTexts(const CCust& cust, int claimId, CItemHistoryTexts& x) {
    const CSaikens* claim = cust.FindSaikensById(claimId);
    if (!claim) return "対応する債権者が見つかりません";
    const CClaimHistory h = WalkClaimHistory(*claim);
    if (h.firstAmount == 0) return "取引履歴が入力されていません";
    if (AmountEmpty(x.borrowing)) x.borrowing = Amount(h.firstAmount);
    if (AmountEmpty(x.balance)) x.balance = Amount(claim->recalculatedPrincipal);
    if (x.lastBorrowDate.IsEmpty() && h.lastBorrowAmount != 0) {
        x.lastBorrowDate = DateText(h.lastBorrowDate);
        x.lastBorrowVal = Amount(h.lastBorrowAmount);
    }
    if (x.lastPayDate.IsEmpty() && h.lastPayAmount != 0) {
        x.lastPayDate = DateText(h.lastPayDate);
        x.lastPayVal = Amount(h.lastPayAmount);
    }
    if (x.firstBorrowing.IsEmpty()) x.firstBorrowing = DateText(h.firstDate);
    if (AmountEmpty(x.monthly)) x.monthly = Amount(h.lastPayAmount);
    if (AmountEmpty(x.totalBorrowing)) x.totalBorrowing = Amount(h.totalBorrowed);
    return CString();
}

CString CopyHistoryIntoLoanTexts(const CCust& cust, int claimId, CString& firstBorrowing, CString& totalBorrowing,
                                 CString& lastPayDate, CString& balance) {
    const CSaikens* claim = cust.FindSaikensById(claimId);
    if (!claim) return "対応する債権者が見つかりません";
    const CClaimHistory h = WalkClaimHistory(*claim);
    if (h.firstAmount == 0) return "取引履歴が入力されていません";
    if (AmountEmpty(totalBorrowing)) totalBorrowing = Amount(h.highestPrincipal);
    if (AmountEmpty(balance)) balance = Amount(claim->recalculatedPrincipal);
    if (lastPayDate.IsEmpty() && h.lastPayAmount != 0) lastPayDate = DateText(h.lastPayDate);
    if (firstBorrowing.IsEmpty()) firstBorrowing = DateText(h.firstDate);
    if (AmountEmpty(totalBorrowing)) totalBorrowing = Amount(h.totalBorrowed);
    return CString();
}

void OfferGuarantorsAsCreditors(CItem& item, CCust& cust, int position, const std::function<bool(const CString&)>& ask) {
    if (!item.hasGuarantor) return;
    auto offer = [&](const CString& name) {
        CString question;
        question.Format("保証人'%s'を債権者一覧に登録できます。登録しますか？", (const char*)name);
        return ask ? ask(question) : AfxMessageBox(question, MB_YESNO) == IDYES;
    };
    if (IsGuarantorNotYetCreditor(item.guarantorName, cust) && offer(item.guarantorName)) {
        CComaker main;
        main.name = item.guarantorName;
        main.postalCode = item.guarantorPostCode;
        main.address = item.guarantorAddress;
        main.remarks = item.guarantorRemarks;
        main.phone = item.guarantorPhone;
        main.fax = item.guarantorFax;
        item.AddGuarantorAsCreditor(cust, main, position++);
    }
    for (INT_PTR i = 0; i < item.guarantors.GetSize(); ++i) {
        const CComaker& g = *item.guarantors[i];
        if (IsGuarantorNotYetCreditor(g.name, cust) && offer(g.name)) item.AddGuarantorAsCreditor(cust, g, position++);
    }
}

int NextEditableItem(const CCust& cust, int index, int step) {
    const CRecList<CItem>& items = cust.Bankruptcy.debtItems;
    const int n = (int)items.GetSize();
    if (n == 0) return index;
    int i = index;
    for (int tries = 0; tries < n; ++tries) {
        i = ((i + step) % n + n) % n;
        const CItem& it = *items[i];
        bool claimFound = false;
        for (INT_PTR c = 0; c < cust.CreditList.GetSize(); ++c)
            if (cust.CreditList[c]->claimId == it.claimId) claimFound = true;
        if (!it.excluded && claimFound) return i;
    }
    return index;
}

std::vector<CString> SpendCandidates(const CString& text) {
    std::vector<CString> out{CString()};
    for (const CString& piece : ListLinesOfText(text)) out.push_back(piece);
    return out;
}

void InsertUnpaidWage(CItem& item, CMibarai* entry) {
    auto key = [](const CDate& d) { return ((long)d.year * 13 + d.month) * 32 + d.day; };
    CRecList<CMibarai>& list = item.unpaidWages;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        if (key(list[i]->periodStart) >= key(entry->periodStart)) {
            list.InsertAt(i, entry);
            return;
        }
    }
    list.Add(entry);
}

bool InEstateWindow(const CMibarai& e, int refYear, int refMonth, int refDay) {
    int months = 12 * (refYear - e.periodStart.year) + refMonth - e.periodStart.month;
    if (refDay < e.periodStart.day) --months;
    return months <= 3;
}
