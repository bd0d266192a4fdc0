#include "documents/tables/ListLayout.h"

#include <algorithm>
#include <ctime>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/keywords/ClaimKeywords.h"
#include "documents/keywords/CreditorKeywords.h"
#include "documents/keywords/UserList.h"
#include "model/Cust.h"
#include "model/Extra.h"
#include "model/HensaiPlan.h"
#include "model/Item.h"
#include "model/MasterRecords.h"
#include "model/Saikens.h"

namespace {

// The claim's history has been recalculated under the statutory ceiling.
constexpr DWORD kRecalculated = 0x10;
// The row count the table model can hold.
constexpr int kMaxRows = 32000;

struct CListSums {
    LONGLONG claimed = 0, recalculated = 0, owed = 0, overpaid = 0, suggested = 0, current = 0;
    int active = 0;
};

// What a composer gives a cell: a text, an amount, a number or a moment (each by its setter), or
// an empty text.
struct CCellValue {
    enum Kind { text, amount, number, moment } kind = text;
    CString s;
    LONGLONG value = 0;
};

CCellValue Text(const CString& s) { return CCellValue{CCellValue::text, s, 0}; }
CCellValue Amount(LONGLONG v) { return CCellValue{CCellValue::amount, CString(), v}; }

CDate LocalDate(__time64_t moment) {
    struct tm tm;
    if (moment > 0 && JapanBreakDown(moment, &tm)) return CDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return CDate(0, 0, 0);
}

const CCredit& CreditOf(const CCust& cust, const CListRecord& r) {
    static const CCredit empty;
    if (r.claim) return r.claim->credit;
    if (r.item) {
        const CCredit* c = cust.FindCreditBySaikensId(r.item->claimId);
        if (c) return *c;
    }
    return empty;
}

CString AddressLines(const CCredit& c) { return c.address1 + c.address2; }

CCellValue ComposeRecord(const CCellOp& op, CListContext& ctx, const CListRecord& r) {
    static const CItem noItem;
    const CCredit& credit = CreditOf(ctx.cust, r);
    const CItem& item = r.item ? *r.item : noItem;
    const CString prefix = op.text ? op.text : "";
    switch (op.content) {
        case Content::number: return CCellValue{CCellValue::number, CString(), r.number};
        case Content::numberText: return Text(IntToTextOrEmpty(r.number));
        case Content::officialName: return Text(credit.officialName);
        case Content::companyName: return Text(credit.shortName);
        case Content::branchName: return Text(credit.branchName);
        case Content::postalCode: return Text(credit.postalCode);
        case Content::addressLines: return Text(AddressLines(credit));
        case Content::addressText: return Text(ComposeAddressText(credit));
        case Content::phone: return Text(credit.phone);
        case Content::nameAndPhone: return Text(credit.officialName + "\r\n℡ " + credit.phone);
        case Content::addressAndBranch:
            return Text("〒" + credit.postalCode + "\r\n" + AddressLines(credit) + "\r\n(" + credit.branchName + " 店)");
        case Content::postalAddressName: {
            CString s = "〒" + credit.postalCode + " " + credit.address1;
            if (!credit.address2.IsEmpty()) s += "\r\n" + credit.address2;
            return Text(s + "\r\n" + credit.officialName);
        }
        case Content::dateText: return Text(item.borrowDate);
        case Content::dateLetters: return Text(AbbreviateEraLetters(item.borrowDate));
        case Content::cause: return Text(item.cause);
        case Content::use: return Text(item.purpose);
        case Content::security: return Text(item.security);
        case Content::guarantor: return Text(item.guarantorName);
        case Content::remarks: return Text(item.remarks);
        case Content::initialYen: return Text(FormatYen(item.initialAmount));
        case Content::totalBorrowedYen: return Text(FormatYen(item.totalBorrowed));
        case Content::currentYen: return Text(FormatYen(item.currentAmount));
        case Content::lastRepayment:
            return Text(item.lastRepaymentDate.IsEmpty() ? prefix : item.lastRepaymentDate);
        case Content::lastRepaymentLetters:
            return Text(item.lastRepaymentDate.IsEmpty() ? prefix : AbbreviateEraLetters(item.lastRepaymentDate));
        case Content::dealDetails:
            return Text("借入／購入年月日：" + item.borrowDate + "\r\n原因：" + item.cause + "\r\n借入総額：" +
                        FormatYen(item.totalBorrowed));
        case Content::guarantorDetails:
            return Text(item.guarantorName.IsEmpty() ? CString("保証人：無")
                                                     : "保証人：有\r\n保証人氏名：" + item.guarantorName);
        case Content::guarantorMark: return Text(item.guarantorName.IsEmpty() ? "無" : "有");
        case Content::dateRange: return Text(item.borrowDate + "\r\n～\r\n" + item.lastRepaymentDate);
        default: break;
    }
    if (!r.claim) return Text("");
    const CSaikens& s = *r.claim;
    switch (op.content) {
        case Content::caseNumber: return Text(s.caseNumber);
        case Content::claimedAmount: return Amount(s.claimedPrincipal);
        case Content::recalculatedAmount: return Amount(s.recalculatedPrincipal);
        case Content::recalculatedOwed: return s.recalculatedPrincipal > 0 ? Amount(s.recalculatedPrincipal) : Text("");
        case Content::recalculatedOverpaid:
            return s.recalculatedPrincipal < 0 ? Amount(-(LONGLONG)s.recalculatedPrincipal) : Text("");
        case Content::earliestBorrowing: {
            CTime earliest;
            s.GetFirstBorrowing(earliest);
            if (earliest.GetTime() >= ctx.engine.DocumentNow()) return Text("");
            return Text(AbbreviateEraLetters(FormatDate(LocalDate(earliest.GetTime()), 1)));
        }
        case Content::earliestBorrowingDate: {
            const __time64_t m = EarliestBorrowingBefore(s, ctx.engine.DocumentNow());
            return m ? CCellValue{CCellValue::moment, CString(), m} : Text("");
        }
        case Content::borrowedTenThousands: {
            CTime earliest;
            return Text(TenThousandsText(s.GetFirstBorrowing(earliest)));
        }
        case Content::balanceTenThousands: return Text(TenThousandsText(s.GetCurrentBalance()));
        case Content::planMonthly: {
            const CHensaiPlan* plan = ctx.cust.FindHensaiPlanById(s.claimId);
            return plan ? Amount(plan->monthlyPayment) : Text("");
        }
        case Content::conciliationRemarks: {
            CString text;
            if (IsSpecifiedConciliation(s)) {
                ICreditorMasters lists;
                const CCourt* court = (ctx.masters ? ctx.masters : &lists)->FindCourt(s.courtId);
                if (court) text = court->name;
            }
            if (s.flags & kRecalculated) text += text.IsEmpty() ? "再計算済み" : "\r\n再計算済み";
            return Text(text);
        }
        case Content::settlementState: return Text(SettlementStateText(ctx.cust, s));
        case Content::suggestedMonthly: {
            const LONGLONG m = SuggestedMonthlyPayment(s.recalculatedPrincipal);
            return m ? Amount(m) : Text("");
        }
        default: return Text("");
    }
}

CCellValue ComposeFooter(const CCellOp& op, const CListSums& sums) {
    switch (op.content) {
        case Content::activeCountText: return Text(IntToTextOrEmpty(sums.active));
        case Content::sumClaimedAmount: return Amount(sums.claimed);
        case Content::sumRecalculatedAmount: return Amount(sums.recalculated);
        case Content::sumRecalculatedOwed: return Amount(sums.owed);
        case Content::sumRecalculatedOverpaid: return Amount(sums.overpaid);
        case Content::sumSuggestedMonthly: return Amount(sums.suggested);
        case Content::sumCurrentYen: return Text(FormatYenLong(sums.current));
        default: return Text("");
    }
}

void Apply(CTableItem& t, const CCellOp& op, int baseRow, bool firstRecord, const CCellValue* value) {
    t.SelectRow(baseRow + op.row);
    t.SelectColumn(op.column);
    if (op.content == Content::text) {
        t.SetText(op.text ? op.text : "");
    } else if (value) {
        switch (value->kind) {
            case CCellValue::amount: t.SetAmount(value->value); break;
            case CCellValue::number: t.SetInt((int)value->value); break;
            case CCellValue::moment: t.SetTime(value->value); break;
            case CCellValue::text: {
                const bool fallback = op.content == Content::lastRepayment || op.content == Content::lastRepaymentLetters;
                CString s = fallback || !op.text ? CString() : CString(op.text);
                s += value->s;
                if (op.after) s += op.after;
                t.SetText(s);
                break;
            }
        }
    }
    if (op.align >= 0) t.SetAlign(op.align);
    if (op.size) t.SetFontSize(op.size);
    const int top = firstRecord && op.firstTop >= 0 ? op.firstTop : op.top;
    if (top >= 0) t.SetTopBorder(top);
    if (op.left >= 0) t.SetLeftBorder(op.left);
    if (op.bottom >= 0) t.SetBottomBorder(op.bottom);
    if (op.right >= 0) t.SetRightBorder(op.right);
    if (op.diagonal) t.SetDiagonals(op.diagonal, 0);
    if (op.hidden) t.HideCell(1);
    if (op.leftPadding >= 0) t.SetLeftPadding(op.leftPadding);
    if (op.rightPadding >= 0) t.SetRightPadding(op.rightPadding);
    if (op.lineSpacing) t.SetLineSpacing(op.lineSpacing);
    if (op.bold) t.SetBold();
    if (op.shading) t.SetShading(op.shading);
    if (op.rowHeight) t.SetRowHeight(op.rowHeight);
}

bool Listed(RowFilter filter, const CSaikens& s) {
    return filter == RowFilter::all || (filter == RowFilter::specifiedConciliation && IsSpecifiedConciliation(s));
}

}  // namespace

CString ComposeAddressText(const CCredit& c) {
    CString s = c.postalCode + "\r\n" + c.address1;
    if (!c.address2.IsEmpty()) s += "\r\n" + c.address2;
    return s;
}

__time64_t EarliestBorrowingBefore(const CSaikens& claim, __time64_t now) {
    __time64_t earliest = now;
    bool found = false;
    for (INT_PTR i = 0; i < claim.loans.GetSize(); ++i) {
        const CTrade* loan = claim.loans[i];
        if (!loan) continue;
        for (INT_PTR j = 0; j < loan->lines.GetSize(); ++j) {
            const CTorihiki* line = loan->lines[j];
            if (!line || line->kind != CTorihiki::kindBorrowing) continue;
            if (line->date.GetTime() >= earliest) break;
            earliest = line->date.GetTime();
            found = true;
        }
    }
    return found ? earliest : 0;
}

LONGLONG SuggestedMonthlyPayment(LONGLONG owed) {
    if (owed <= 0) return 0;
    return std::max<LONGLONG>(3000, (owed + 3599) / 3600 * 100);
}

CString SettlementStateText(const CCust& cust, const CSaikens& claim) {
    const CHensaiPlan* plan = cust.FindHensaiPlanById(claim.claimId);
    if (!plan) return "未和解";
    switch (plan->state) {
        case CHensaiPlan::stateNotSettled: return "未和解";
        case CHensaiPlan::stateSettled: return "和解成立";
        case CHensaiPlan::statePending: return "和解申込中";
        case CHensaiPlan::stateOther: return plan->stateText;
        default: return "";
    }
}

std::vector<CListRecord> CollectListRecords(const CListLayout& layout, const CCust& cust) {
    std::vector<CListRecord> out;
    if (layout.source == RowSource::claims) {
        for (INT_PTR i = 0; i < cust.CreditList.GetSize(); ++i) {
            const CSaikens* s = cust.CreditList[i];
            if (s && Listed(layout.filter, *s)) out.push_back({s, nullptr, (int)i + 1});
        }
    } else {
        // The user lists' walk of the debt items: excluded items are passed over.
        CUserListState state;
        state.listCase = const_cast<CCust*>(&cust);
        state.rowType = (int)UserListRowType::DebtItems;
        CListPosition position;
        while (const CObject* row = NextUserListRow(state, position))
            out.push_back({nullptr, static_cast<const CItem*>(row), position.index});
    }
    if (layout.numbering == Numbering::running)
        for (size_t k = 0; k < out.size(); ++k) out[k].number = (int)k + 1;
    return out;
}

TableResult WriteListLayout(const CListLayout& layout, CListContext& ctx, CString& value) {
    const std::vector<CListRecord> records = CollectListRecords(layout, ctx.cust);
    const long long rows = layout.headerRows + (long long)records.size() + layout.footerRows;
    if (rows > kMaxRows) return TableResult::text;
    CListSums sums;
    sums.active = ctx.cust.Bankruptcy.CountActiveItems();
    for (const CListRecord& r : records) {
        if (r.item) sums.current += r.item->currentAmount;
        if (!r.claim) continue;
        sums.claimed += r.claim->claimedPrincipal;
        sums.recalculated += r.claim->recalculatedPrincipal;
        if (r.claim->recalculatedPrincipal > 0) sums.owed += r.claim->recalculatedPrincipal;
        else sums.overpaid -= r.claim->recalculatedPrincipal;
        sums.suggested += SuggestedMonthlyPayment(r.claim->recalculatedPrincipal);
    }
    CTableItem& t = ctx.engine.m_table;
    StartTablePage(ctx.engine, layout.geometry, (int)rows, layout.defaults);
    for (const CCellOp& op : layout.header) Apply(t, op, 0, false, nullptr);
    int row = layout.headerRows;
    for (size_t k = 0; k < records.size(); ++k, ++row) {
        for (const CCellOp& op : layout.record) {
            const CCellValue v = op.content == Content::none ? CCellValue{} : ComposeRecord(op, ctx, records[k]);
            Apply(t, op, row, k == 0, op.content == Content::none ? nullptr : &v);
        }
    }
    for (const CCellOp& op : layout.footer) {
        const CCellValue v = ComposeFooter(op, sums);
        Apply(t, op, row, false, op.content == Content::none ? nullptr : &v);
    }
    FinishTablePage(ctx.engine, value);
    return TableResult::table;
}
