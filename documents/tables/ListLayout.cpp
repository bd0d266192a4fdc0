/*
 * Turns a table layout into finished list pages for a debtor's case, one row group per creditor
 * claim or debt item. WriteListLayout gathers the rows through CollectListRecords, totals them in
 * CListSums and then builds the pages in the engine's shared table. For each cell operation
 * ComposeRecord or ComposeFooter works out a CCellValue, and Apply writes it with the cell's
 * borders and formatting. A page is opened by StartTablePage, filled, then handed to the output by
 * FinishTablePage, in that order. The remaining functions turn causes, uses, dates and amounts
 * into the codes and texts the cells show.
 */
#include "documents/tables/ListLayout.h"

#include <algorithm>
#include <ctime>
#include <iterator>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "common/Prefecture.h"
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

// The amount of a claim in the simple list: the larger principal (signed), the heard amount when that is 0.
LONGLONG ClaimAmount(const CSaikens& s) {
    // The comparison is signed: claimed 0 with recalculated -200000 gives 0, so the heard amount
    // is used, while claimed 500000 with -200000 gives 500000.
    const int larger = std::max(s.claimedPrincipal, s.recalculatedPrincipal);
    return larger != 0 ? larger : s.heardAmount;
}

// Totals over a set of records. WriteListLayout keeps one for the whole list and another that is
// cleared for each page. A blank record has neither item nor claim and adds nothing.
struct CListSums {
    LONGLONG claimed = 0, claimAmounts = 0, recalculated = 0, owed = 0, overpaid = 0, suggested = 0, current = 0, borrowed = 0;
    int active = 0;

    void Add(const CListRecord& r) {
        if (r.item) {
            current += r.item->currentAmount;
            borrowed += r.item->totalBorrowed;
        }
        if (!r.claim) return;
        claimed += r.claim->claimedPrincipal;
        claimAmounts += ClaimAmount(*r.claim);
        recalculated += r.claim->recalculatedPrincipal;
        // Debts and overpayments are summed apart, both as positive figures: 300000 and -120000
        // give owed 300000 and overpaid 120000, while recalculated holds the net 180000.
        if (r.claim->recalculatedPrincipal > 0) owed += r.claim->recalculatedPrincipal;
        else overpaid -= r.claim->recalculatedPrincipal;
        // The suggestion is rounded per claim before adding, so the total matches the column above
        // it. Two claims of 100000 add 3000 each, 6000 in all, where one debt of 200000 would give
        // 5600.
        suggested += SuggestedMonthlyPayment(r.claim->recalculatedPrincipal);
    }
};

// What a composer gives a cell: a text, an amount, a number or a moment (each by its setter), or
// an empty text.
struct CCellValue {
    enum Kind { text, amount, number, moment } kind = text;
    CString s;
    LONGLONG value = 0;
    // An align of -1 leaves alignment to the layout's operation. From 0 up, the value's own
    // alignment wins, and Apply also leaves out the operation's text before and after.
    int align = -1, lineSpacing = 0;  // set by a content whose form depends on its text
};

CCellValue ListText(const CString& s) { return CCellValue{CCellValue::text, s, 0}; }
CCellValue ListAmount(LONGLONG v) { return CCellValue{CCellValue::amount, CString(), v}; }

// A moment of 0 or less, or one that cannot be broken down, becomes the date 0-0-0. The additions
// undo the tm convention of years from 1900 and months from 0.
CDate LocalDate(__time64_t moment) {
    struct tm tm;
    if (moment > 0 && JapanBreakDown(moment, &tm)) return CDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return CDate(0, 0, 0);
}

// A claim carries its creditor itself, while a debt item refers to it by claimId. The result is a
// reference, so the fallback has to be a static object that outlives the call.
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

const char* const kUseChecklist = "□ 生活費\r\n□ 遊興費・物品購入\r\n□ 保証・名義貸し\r\n□ 債務の返済\r\n□ その他(     )";

// The clauses of a debt in one cell: cause letter, use, guarantor, security, seizure, last repayment.
CString DetailsClauses(const CItem& item) {
    // The tests run in a fixed order and the first hit decides: a cause holding both 借 and 保証 gets
    // Ａ. A cause without any of the words, an empty one included, gets Ｄ.
    const CString& cause = item.cause;
    const char* letter = cause.Find("借") >= 0       ? "Ａ )"
                         : cause.Find("購入") >= 0   ? "Ｂ )"
                         : cause.Find("保証") >= 0   ? "Ｃ )"
                                                     : "Ｄ )";
    CString s = CString("①原因（ ") + letter + "　②使途（" + item.purpose + "）";
    s += "\t③保証人　";
    s += item.guarantorName.IsEmpty() ? CString("無") : "有（" + item.guarantorName + "）";
    s += "\r\n④担保　";
    s += item.security.IsEmpty() || item.security.Left(2) == "無" ? CString("無") : "有（" + item.security + "）";
    s += "\t⑤差押等　無・有（　　　　　　　　　　）";
    s += "\r\n⑥最終返済日（";
    s += item.lastRepaymentDate.IsEmpty() ? CString("一度も返済していない）") : item.lastRepaymentDate + "）";
    return s;
}

// Works in two steps. Contents drawn from the creditor or the debt item are answered first, with a
// default item standing in for claim rows. What is left needs a claim and comes out empty for item
// rows, so a layout may name any content for either source.
CCellValue ComposeRecord(const CCellOp& op, CListContext& ctx, const CListRecord& r) {
    static const CItem noItem;
    const CCredit& credit = CreditOf(ctx.cust, r);
    const CItem& item = r.item ? *r.item : noItem;
    // For the two last-repayment contents the operation's text replaces a missing date. Elsewhere
    // Apply puts that text in front of the value, which is why it skips these contents there.
    const CString prefix = op.text ? op.text : "";
    switch (op.content) {
        case Content::number: return CCellValue{CCellValue::number, CString(), r.number};
        case Content::numberText: return ListText(IntToTextOrEmpty(r.number));
        case Content::officialName: return ListText(credit.officialName);
        case Content::companyName: return ListText(credit.shortName);
        case Content::branchName: return ListText(credit.branchName);
        case Content::postalCode: return ListText(credit.postalCode);
        case Content::addressLines: return ListText(AddressLines(credit));
        case Content::addressText: return ListText(ComposeAddressText(credit));
        case Content::phone: return ListText(credit.phone);
        case Content::nameAndPhone: return ListText(credit.officialName + "\r\n℡ " + credit.phone);
        case Content::addressAndBranch:
            return ListText("〒" + credit.postalCode + "\r\n" + AddressLines(credit) + "\r\n(" + credit.branchName + " 店)");
        case Content::postalAddressName: {
            CString s = "〒" + credit.postalCode + " " + credit.address1;
            if (!credit.address2.IsEmpty()) s += "\r\n" + credit.address2;
            return ListText(s + "\r\n" + credit.officialName);
        }
        case Content::dateText: return ListText(item.borrowDate);
        case Content::dateLetters: return ListText(AbbreviateEraLetters(item.borrowDate));
        case Content::cause: return ListText(item.cause);
        case Content::use: return ListText(item.purpose);
        case Content::security: return ListText(item.security);
        case Content::guarantor: return ListText(item.guarantorName);
        case Content::remarks: return ListText(item.remarks);
        case Content::initialYen: return ListText(FormatYen(item.initialAmount));
        case Content::totalBorrowedYen: return ListText(FormatYen(item.totalBorrowed));
        case Content::currentYen: return ListText(FormatYen(item.currentAmount));
        case Content::lastRepayment:
            return ListText(item.lastRepaymentDate.IsEmpty() ? prefix : item.lastRepaymentDate);
        case Content::lastRepaymentLetters:
            return ListText(item.lastRepaymentDate.IsEmpty() ? prefix : AbbreviateEraLetters(item.lastRepaymentDate));
        case Content::dealDetails:
            return ListText("借入／購入年月日：" + item.borrowDate + "\r\n原因：" + item.cause + "\r\n借入総額：" +
                        FormatYen(item.totalBorrowed));
        case Content::guarantorDetails:
            return ListText(item.guarantorName.IsEmpty() ? CString("保証人：無")
                                                     : "保証人：有\r\n保証人氏名：" + item.guarantorName);
        case Content::guarantorMark: return ListText(item.guarantorName.IsEmpty() ? "無" : "有");
        case Content::dateRange: return ListText(item.borrowDate + "\r\n～\r\n" + item.lastRepaymentDate);
        case Content::causeCode: return ListText(CauseCode(item.cause));
        case Content::guaranteeRole: return ListText(item.cause.Find("保証") >= 0 ? "保証債務" : "主たる債務者");
        case Content::useOrCause: return ListText(item.purpose.IsEmpty() ? item.cause : item.purpose);
        case Content::postalMark: return ListText("〒" + credit.postalCode);
        case Content::postalSpaceAddress: return ListText(credit.postalCode + " " + AddressLines(credit));
        case Content::strippedAddress:
            return ListText(credit.postalCode + " " + StripPrefecture(credit.address1) + credit.address2);
        case Content::causeLettersA: return ListText(CourtFormCode(item.cause, CodeForm::causeA));
        case Content::useLettersA: return ListText(CourtFormCode(item.purpose, CodeForm::useA));
        case Content::causeLetterB: return ListText(CourtFormCode(item.cause, CodeForm::causeB));
        case Content::useDigitB: return ListText(CourtFormCode(item.purpose, CodeForm::useB));
        case Content::strippedAddressLines: return ListText(StripPrefecture(credit.address1) + credit.address2);
        case Content::prefectureOfAddress: {
            const CString rest = StripPrefecture(credit.address1);
            // The prefecture is what StripPrefecture took off the front, found by the difference
            // in length: 東京都新宿区 with 新宿区 left over gives 東京都. If nothing was taken off, the result
            // is empty.
            return ListText(credit.address1.Left(credit.address1.GetLength() - rest.GetLength()));
        }
        case Content::postalBlock:
            return ListText("〒" + credit.postalCode + "\r\n" + credit.address1 + "\r\n" + credit.address2);
        case Content::addressNameBlock:
            return ListText("〒" + credit.postalCode + "\r\n" + AddressLines(credit) + "\r\n" + (op.param ? op.param : "") +
                        credit.officialName + "\r\nTEL " + credit.phone);
        case Content::taxName: return ListText(item.kindText);
        case Content::currentComma: return ListText(FormatAmountInt(item.currentAmount));
        case Content::initialComma: return ListText(FormatAmountInt(item.initialAmount));
        case Content::firstDateForm: return ListText(item.borrowDate + "\r\n～\r\n　　年　　月　　日");
        case Content::detailsClauses: return ListText(DetailsClauses(item));
        case Content::guarantorMarkNumber: return ListText(item.guarantorName.IsEmpty() ? "無" : "有\r\n(№  )");
        case Content::guarantorWithName:
            return ListText(item.guarantorName.IsEmpty() ? CString("無") : "有(" + item.guarantorName + ")");
        case Content::nameAndTel: return ListText(credit.officialName + "\r\n　　℡" + credit.phone);
        case Content::dateKanji: return ListText(AbbreviateEraKanji(item.borrowDate));
        case Content::postalAddressLines: return ListText("〒" + credit.postalCode + "\r\n" + AddressLines(credit));
        case Content::postalSpaceAddressMark: return ListText("〒" + credit.postalCode + " " + AddressLines(credit));
        case Content::totalBorrowedComma: return ListText(FormatAmountInt(item.totalBorrowed));
        case Content::causeLetterL: {
            const CString& c = item.cause;
            // Earlier tests win here too: 借入 together with 保証 gives Ａ. An unmatched cause is
            // quoted in full behind Ｄ, so its wording is not lost.
            if (c.Find("現金") >= 0 || c.Find("借入") >= 0) return ListText("Ａ");
            if (c.Find("物品") >= 0 || c.Find("購入") >= 0) return ListText("Ｂ");
            if (c.Find("保証") >= 0) return ListText("Ｃ");
            return ListText("Ｄ（" + c + "）");
        }
        case Content::causeAndDate: return ListText(item.cause + "\r\n" + item.borrowDate);
        case Content::useCodesM: return ListText(UseCodes(item.purpose));
        // UseCodes answers ６ when it finds none of its words, and then the use itself is written
        // out. An empty use also yields ６, so the cell stays empty and the remarks are not shown.
        case Content::remarksOrUse: return ListText(UseCodes(item.purpose) == "６" ? item.purpose : item.remarks);
        case Content::dateAndInitial:
            return ListText(AbbreviateEraLetters(item.borrowDate) + "\r\n" + FormatAmountInt(item.initialAmount) + "円");
        case Content::lastRepaymentOrBlank:
            return ListText((item.lastRepaymentDate.IsEmpty() ? CString("　・　・　")
                                                          : AbbreviateEraLetters(item.lastRepaymentDate)) +
                        "\r\n円");
        case Content::useOrChecklist: {
            if (!item.purpose.IsEmpty()) return ListText(item.purpose);
            CCellValue v = ListText(kUseChecklist);
            // Setting an alignment makes Apply take the checklist exactly as it stands. The line
            // spacing set here holds unless the operation has a spacing of its own, which Apply
            // sets later.
            v.align = 0;
            v.lineSpacing = -240;
            return v;
        }
        case Content::debtKind: {
            const CString& c = item.cause;
            if (c.Find("現金") >= 0 || c.Find("借入") >= 0 || c.Find("貸金") >= 0) return ListText("貸金");
            return ListText(c.Find("保証") >= 0 ? "（　　　）の保証債務" : "その他（　　　）");
        }
        case Content::initialAmount: return ListAmount(item.initialAmount);
        case Content::currentAmount: return ListAmount(item.currentAmount);
        case Content::totalBorrowedAmount: return ListAmount(item.totalBorrowed);
        default: break;
    }
    // Everything below reads the claim, so rows built from debt items, and contents that belong to
    // the footers, end here with an empty text.
    if (!r.claim) return ListText("");
    const CSaikens& s = *r.claim;
    switch (op.content) {
        case Content::caseNumber: return ListText(s.caseNumber);
        case Content::claimedAmount: return ListAmount(s.claimedPrincipal);
        case Content::recalculatedAmount: return ListAmount(s.recalculatedPrincipal);
        case Content::claimAmount: return ListAmount(ClaimAmount(s));
        case Content::recalculatedOwed: return s.recalculatedPrincipal > 0 ? ListAmount(s.recalculatedPrincipal) : ListText("");
        case Content::recalculatedOverpaid:
            // Overpayments are stored as negative principals and shown as positive amounts.
            // Widening before the minus keeps the lowest int value from overflowing.
            return s.recalculatedPrincipal < 0 ? ListAmount(-(LONGLONG)s.recalculatedPrincipal) : ListText("");
        case Content::earliestBorrowing: {
            CTime earliest;
            s.GetFirstBorrowing(earliest);
            // A first borrowing at or after the document's own time counts as no borrowing and
            // leaves the cell empty.
            if (earliest.GetTime() >= ctx.engine.DocumentNow()) return ListText("");
            return ListText(AbbreviateEraLetters(FormatDate(LocalDate(earliest.GetTime()), 1)));
        }
        case Content::earliestBorrowingDate: {
            const __time64_t m = EarliestBorrowingBefore(s, ctx.engine.DocumentNow());
            // Zero is the search's answer for no borrowing, so it becomes an empty text and not a
            // moment at the start of the epoch.
            return m ? CCellValue{CCellValue::moment, CString(), m} : ListText("");
        }
        case Content::borrowedTenThousands: {
            CTime earliest;
            return ListText(TenThousandsText(s.GetFirstBorrowing(earliest)));
        }
        case Content::balanceTenThousands: return ListText(TenThousandsText(s.GetCurrentBalance()));
        case Content::planMonthly: {
            const CHensaiPlan* plan = ctx.cust.FindHensaiPlanById(s.claimId);
            return plan ? ListAmount(plan->monthlyPayment) : ListText("");
        }
        case Content::conciliationRemarks: {
            CString text;
            if (IsSpecifiedConciliation(s)) {
                // Stands in when the context brings no master lists. The court found may belong to
                // this local object, so its name is copied into text before the block ends.
                ICreditorMasters lists;
                const CCourt* court = (ctx.masters ? ctx.masters : &lists)->FindCourt(s.courtId);
                if (court) text = court->name;
            }
            // The mark goes on a line of its own below a court name, and stands alone without a
            // leading line break when there is none.
            if (s.flags & kRecalculated) text += text.IsEmpty() ? "再計算済み" : "\r\n再計算済み";
            return ListText(text);
        }
        case Content::settlementState: return ListText(SettlementStateText(ctx.cust, s));
        case Content::suggestedMonthly: {
            const LONGLONG m = SuggestedMonthlyPayment(s.recalculatedPrincipal);
            // With nothing owed the suggestion is 0 and the cell is left empty. The column's total
            // in ComposeFooter is written as an amount even when it is 0.
            return m ? ListAmount(m) : ListText("");
        }
        default: return ListText("");
    }
}

// Progress through the pages, read by ComposeFooter. The page index counts from 0. onPage restarts
// with each page, while listedSoFar and runningCurrent carry on through the whole list.
struct CPageState {
    long long page = 0, pages = 1, listed = 0, listedSoFar = 0, onPage = 0;
    bool last = true;
    LONGLONG runningCurrent = 0;
};

// Serves the header, both footers and the trailer, so what a content shows depends on when it is
// asked. In a header the page's own sums are still 0 and the running sum holds the pages before
// it.
CCellValue ComposeFooter(const CCellOp& op, const CListSums& sums, const CListSums& page, const CPageState& at) {
    const bool lastPage = at.last;
    CString s;
    switch (op.content) {
        case Content::pageCaption:
            s.Format("（%lld枚中%lld枚目）", at.pages, at.page + 1);
            return ListText(s);
        case Content::listedCountText: s.Format("%lld", at.listed); return ListText(s);
        case Content::listedSoFarText: s.Format("%lld", at.listedSoFar); return ListText(s);
        case Content::pageSumCurrentComma: return ListText(FormatAmount(page.current));
        case Content::grandSumCurrentComma: return ListText(FormatAmount(sums.current));
        case Content::sumCurrentComma: return ListText(FormatAmount(sums.current));
        case Content::pageCountText: return ListText(IntToTextOrEmpty((int)at.onPage));
        case Content::runningSumCurrentYen: return ListText(FormatYenLong(at.runningCurrent));
        case Content::pageSumCurrentYen: return ListText(FormatYenLong(page.current));
        case Content::pageSumBorrowedAmount: return ListAmount(page.borrowed);
        // The grandSum contents for yen and borrowed amounts stay empty until the last page. The
        // comma form above and the plain sums appear wherever a layout places them.
        case Content::grandSumCurrentYen: return lastPage ? ListText(FormatYenLong(sums.current)) : ListText("");
        case Content::grandSumBorrowedAmount: return lastPage ? ListAmount(sums.borrowed) : ListText("");
        // The operation's text is itself the value here, shown on the last page and left out
        // before it. Apply must not put it in front again.
        case Content::lastPageText: return ListText(lastPage && op.text ? op.text : "");
        case Content::activeCountText: return ListText(IntToTextOrEmpty(sums.active));
        case Content::sumClaimedAmount: return ListAmount(sums.claimed);
        case Content::sumClaimAmount: return ListAmount(sums.claimAmounts);
        case Content::sumRecalculatedAmount: return ListAmount(sums.recalculated);
        case Content::sumRecalculatedOwed: return ListAmount(sums.owed);
        case Content::sumRecalculatedOverpaid: return ListAmount(sums.overpaid);
        case Content::sumSuggestedMonthly: return ListAmount(sums.suggested);
        case Content::sumCurrentYen: return ListText(FormatYenLong(sums.current));
        default: return ListText("");
    }
}

// Writes one operation into the table. A null value leaves the cell's text alone and sets just the
// formatting, except for Content::text, whose fixed text is written in any case. Fields tested
// with >= 0 treat 0 as a real setting and a negative as leave alone; fields tested for non-zero
// treat 0 as leave alone.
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
                if (value->align >= 0) {
                    t.SetText(value->s);
                    t.SetAlign(value->align);
                    if (value->lineSpacing) t.SetLineSpacing(value->lineSpacing);
                    break;
                }
                const bool fallback = op.content == Content::lastRepayment || op.content == Content::lastRepaymentLetters ||
                                      op.content == Content::lastPageText;
                CString s = fallback || !op.text ? CString() : CString(op.text);
                s += value->s;
                if (op.after) s += op.after;
                t.SetText(s);
                break;
            }
        }
    }
    // Skipped when the value brought its own alignment, which would be overwritten otherwise.
    if (op.align >= 0 && !(value && value->align >= 0)) t.SetAlign(op.align);
    if (op.size) t.SetFontSize(op.size);
    // The first record slot of a page may need another line against the header. With top 0 and
    // firstTop 3, slot 0 gets 3 and the slots below get 0; with firstTop -1 they all get 0.
    const int top = firstRecord && op.firstTop >= 0 ? op.firstTop : op.top;
    if (top >= 0) t.SetTopBorder(top);
    if (op.left >= 0) t.SetLeftBorder(op.left);
    if (op.bottom >= 0) t.SetBottomBorder(op.bottom);
    if (op.right >= 0) t.SetRightBorder(op.right);
    if (op.diagonal) t.SetDiagonals(op.diagonal, 0);
    if (op.valign >= 0) t.SetVerticalAlign(op.valign);
    if (op.hidden) t.HideCell(1);
    if (op.merge) t.MergeWithAbove();
    if (op.leftPadding >= 0) t.SetLeftPadding(op.leftPadding);
    if (op.rightPadding >= 0) t.SetRightPadding(op.rightPadding);
    if (op.lineSpacing) t.SetLineSpacing(op.lineSpacing);
    if (op.scale) t.SetCharScale(op.scale);
    if (op.vstart) t.StartVerticalMerge();
    if (op.bold) t.SetBold();
    if (op.shading) t.SetShading(op.shading);
    if (op.rowHeight) t.SetRowHeight(op.rowHeight);
}

// For claims two filters have a meaning. Any other filter lists no claim at all, unlike the
// overload for debt items, which lets unknown filters pass everything.
bool Listed(RowFilter filter, const CSaikens& s) {
    return filter == RowFilter::all || (filter == RowFilter::specifiedConciliation && IsSpecifiedConciliation(s));
}

// causeLacksGuarantee looks for 保証 anywhere in the cause, the other filters compare the whole
// cause. So 連帯保証 is dropped by causeLacksGuarantee, yet passes ordinary and fails guarantee.
bool Listed(RowFilter filter, const CItem& item) {
    const bool charge = item.cause == "公租公課", guarantee = item.cause == "保証";
    switch (filter) {
        case RowFilter::causeLacksGuarantee: return item.cause.Find("保証") < 0;
        case RowFilter::publicCharge: return charge;
        case RowFilter::notPublicCharge: return !charge;
        case RowFilter::ordinary: return !charge && !guarantee;
        case RowFilter::guarantee: return guarantee;
        default: return true;
    }
}

}  // namespace

// Codes come out in the order of the table, not of the text, with a blank between them: 生活費 and
// 遊興費 in either order give １ ２. The whole word must occur, so 物品購入 does not match 購入費 and gives ６.
CString UseCodes(const CString& use) {
    static const char* const words[][2] = {{"遊興費", "１"}, {"生活費", "２"}, {"債務の返済", "３"}, {"保証", "４"}, {"購入費", "５"}};
    CString codes;
    for (const auto& w : words) {
        if (use.Find(w[0]) < 0) continue;
        if (!codes.IsEmpty()) codes += " ";
        codes += w[1];
    }
    return codes.IsEmpty() ? CString("６") : codes;
}

CString CauseCode(const CString& cause) { return CourtFormCode(cause, CodeForm::cause6); }

// The forms differ in what an unmatched text becomes: the single-code forms return the text
// itself, while the letter lists return Ｄ for a cause and エ for a use.
CString CourtFormCode(const CString& text, CodeForm form) {
    struct Code {
        const char* word;
        const char* code;
    };
    // Single-code forms take the first word the text holds; the letter lists of form A join every one.
    static const Code cause6[] = {{"借入", "１"}, {"購入", "２"}, {"保証", "３"}};
    // The wide space after a letter separates it from the next and also stays behind the last: a
    // cause with 借入 and 保証 gives Ａ and Ｃ, each followed by a space.
    static const Code causeA[] = {{"借入", "Ａ　"}, {"購入", "Ｂ　"}, {"保証", "Ｃ　"}};
    static const Code useA[] = {{"生活", "ア　"}, {"返済", "イ　"}, {"購入", "ウ　"}};
    static const Code causeB[] = {{"借入", "Ａ"}, {"購入", "Ｂ"}, {"保証", "Ｃ"}};
    static const Code useB[] = {{"遊興", "１"}, {"生活", "２"}, {"弁済", "３"}, {"返済", "３"}, {"保証", "４"}};
    // The order of the table decides, not the place in the text: 購入 followed by 借入 still gives the
    // code of 借入.
    auto first = [&text](const Code* codes, size_t n) -> CString {
        for (size_t k = 0; k < n; ++k)
            if (text.Find(codes[k].word) >= 0) return codes[k].code;
        return text;
    };
    auto all = [&text](const Code* codes, const char* none) {
        CString out;
        // The bound is fixed at 3, the length of both causeA and useA. A list of another length
        // needs this changed with it.
        for (size_t k = 0; k < 3; ++k)
            if (text.Find(codes[k].word) >= 0) out += codes[k].code;
        return out.IsEmpty() ? CString(none) : out;
    };
    switch (form) {
        case CodeForm::cause6: return first(cause6, std::size(cause6));
        case CodeForm::causeA: return all(causeA, "Ｄ");
        case CodeForm::useA: return all(useA, "エ");
        case CodeForm::causeB: return first(causeB, std::size(causeB));
        case CodeForm::useB: return first(useB, std::size(useB));
    }
    return text;
}

// The postal code's line is kept even when the code is empty, so the address always starts on the
// second line. The third line exists just when address2 has text.
CString ComposeAddressText(const CCredit& c) {
    CString s = c.postalCode + "\r\n" + c.address1;
    if (!c.address2.IsEmpty()) s += "\r\n" + c.address2;
    return s;
}

// Keeps a running minimum that starts at now, so a borrowing at or after now is not counted. The
// result is 0 when none is earlier. Missing loans and lines are passed over.
__time64_t EarliestBorrowingBefore(const CSaikens& claim, __time64_t now) {
    __time64_t earliest = now;
    bool found = false;
    for (INT_PTR i = 0; i < claim.loans.GetSize(); ++i) {
        const CTrade* loan = claim.loans[i];
        if (!loan) continue;
        for (INT_PTR j = 0; j < loan->lines.GetSize(); ++j) {
            const CTorihiki* line = loan->lines[j];
            if (!line || line->kind != CTorihiki::kindBorrowing) continue;
            // Leaves this loan at its first borrowing that does not beat the minimum, which relies
            // on each loan's lines being in date order. With borrowings on days 10 and 20, then
            // day 5 in the next loan: 10 is taken, 20 ends the first loan, and 5 replaces 10.
            if (line->date.GetTime() >= earliest) break;
            earliest = line->date.GetTime();
            found = true;
        }
    }
    return found ? earliest : 0;
}

LONGLONG SuggestedMonthlyPayment(LONGLONG owed) {
    if (owed <= 0) return 0;
    // One thirty-sixth of the debt, rounded up to a full 100 and at least 3000. For 1000000 the
    // division gives 278, so 27800. Up to 108000 the minimum applies; 108001 gives 3100.
    return std::max<LONGLONG>(3000, (owed + 3599) / 3600 * 100);
}

// A claim without a plan reads the same as a plan marked not settled. The state for other cases
// shows the plan's own text, and an unknown state shows nothing.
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

// The records point into the case's own lists, so they hold good while those lists stay unchanged.
// Their order is that of the source.
std::vector<CListRecord> CollectListRecords(const CListLayout& layout, const CCust& cust) {
    std::vector<CListRecord> out;
    if (layout.source == RowSource::claims) {
        for (INT_PTR i = 0; i < cust.CreditList.GetSize(); ++i) {
            const CSaikens* s = cust.CreditList[i];
            // The number is the claim's position in the full list, so filtering leaves gaps: with
            // the second of three claims dropped, the rows read 1 and 3 unless the layout numbers
            // them afresh.
            if (s && Listed(layout.filter, *s)) out.push_back({s, nullptr, (int)i + 1});
        }
    } else if (layout.source == RowSource::debtItemPositions) {
        const auto& items = cust.Bankruptcy.debtItems;
        for (INT_PTR i = 0; i < items.GetSize(); ++i) {
            const CItem* item = items[i];
            // A missing or excluded item keeps its place as a blank record, so the fourth item
            // stays in the fourth slot. The layout's filter is not consulted for this source.
            const bool blank = !item || item->excluded != 0;
            out.push_back({nullptr, blank ? nullptr : item, (int)i + 1, blank});
        }
    } else {
        // The user lists' walk of the debt items: excluded items are passed over.
        CUserListState state;
        // The state wants a non-const pointer, while this function promises its caller not to
        // change the case, so the walk has to leave it as it is.
        state.listCase = const_cast<CCust*>(&cust);
        state.rowType = (int)UserListRowType::DebtItems;
        CListPosition position;
        while (const CObject* row = NextUserListRow(state, position)) {
            // The cast holds because the row type set above makes the walk deliver debt items.
            // Another row type would need another cast.
            const CItem* item = static_cast<const CItem*>(row);
            if (Listed(layout.filter, *item)) out.push_back({nullptr, item, position.index});
        }
    }
    if (layout.numbering == Numbering::running)
        for (size_t k = 0; k < out.size(); ++k) out[k].number = (int)k + 1;
    return out;
}

// Returns text with the output untouched when the table would have too many rows, and table
// otherwise. With a fixed page size and no records there are no pages, and at most the trailer is
// written.
TableResult WriteListLayout(const CListLayout& layout, CListContext& ctx, CString& value) {
    const std::vector<CListRecord> records = CollectListRecords(layout, ctx.cust);
    const long long n = (long long)records.size();
    const long long per = layout.recordsPerPage;
    // Without a page size, everything goes on one page that grows with the records but has at
    // least minSlots: 3 records with minSlots 10 give 10 slots, 7 of them empty.
    const long long slots = per > 0 ? per : std::max<long long>(n, layout.minSlots);
    // Counted in long long so that a huge list cannot overflow before the limit is tested. Once
    // past the test, the casts to int further down are in range.
    const long long rows = layout.headerRows + slots * layout.rowsPerRecord + layout.footerRows;
    if (rows + layout.lastPageRows > kMaxRows) return TableResult::text;
    CListSums sums;
    // Counted over the whole case and not over the records, so a filtered layout still reports all
    // active items.
    sums.active = ctx.cust.Bankruptcy.CountActiveItems();
    long long listed = 0;
    // The whole list is summed before the first page, because headers and early footers may show
    // grand totals.
    for (const CListRecord& r : records) {
        sums.Add(r);
        if (!r.blank) ++listed;
    }
    // Rounded up: 45 records at 20 a page give 64 / 20 = 3 pages, the last with 5 records and 15
    // empty slots.
    const long long pages = per > 0 ? (n + per - 1) / per : 1;
    CTableItem& t = ctx.engine.m_table;
    CListSums page;
    CPageState at;
    at.pages = pages;
    at.listed = listed;
    // Captures by reference, so each call sees the page sums and progress as they are at that
    // moment.
    auto band = [&](const std::vector<CCellOp>& ops, int row) {
        for (const CCellOp& op : ops) {
            const CCellValue v = ComposeFooter(op, sums, page, at);
            Apply(t, op, row, false, op.content == Content::none ? nullptr : &v);
        }
    };
    for (long long p = 0; p < pages; ++p) {
        at.page = p;
        at.last = p == pages - 1;
        page = CListSums();
        at.onPage = 0;
        // The last page is taller by the rows of its extra footer, so the table has to be opened
        // knowing whether this is the last one.
        StartTablePage(ctx.engine, layout.geometry, (int)rows + (at.last ? layout.lastPageRows : 0), layout.defaults);
        band(layout.header, 0);
        for (long long k = 0; k < slots; ++k) {
            const int row = layout.headerRows + (int)k * layout.rowsPerRecord;
            const long long index = per > 0 ? p * slots + k : k;
            // Past the last record the slot gets the layout's filler. Its operations carry no
            // value, so fixed texts and formatting appear but no record contents.
            if (index >= n) {
                for (const CCellOp& op : layout.emptySlot) Apply(t, op, row, k == 0, nullptr);
                continue;
            }
            const CListRecord& r = records[(size_t)index];
            // A blank record leaves its slot as the table's defaults made it: it gets neither the
            // record's cells nor the filler, and is not counted.
            if (r.blank) continue;
            page.Add(r);
            ++at.listedSoFar;
            ++at.onPage;
            for (const CCellOp& op : layout.record) {
                const CCellValue v = op.content == Content::none ? CCellValue{} : ComposeRecord(op, ctx, r);
                Apply(t, op, row, k == 0, op.content == Content::none ? nullptr : &v);
            }
        }
        const int footer = layout.headerRows + (int)slots * layout.rowsPerRecord;
        // Added before the footer is drawn, so the footer includes its own page. Pages of 100, 200
        // and 50 show 100, 300 and 350 in their footers, and 0, 100 and 300 in their headers.
        at.runningCurrent += page.current;
        band(layout.footer, footer);
        if (at.last) band(layout.lastPageFooter, footer + layout.footerRows);
        FinishTablePage(ctx.engine, value);
        // Breaks stand between pages, so none follows the last one and a trailer comes directly
        // after it.
        if (!at.last) AppendPageBreak(ctx.engine, value, layout.rtfPageBreak);
    }
    if (!layout.trailer.empty()) {
        // The trailer is a separate table of a single row with its own geometry, so its operations
        // must stay in row 0. It sees the sums and progress the last page left behind.
        StartTablePage(ctx.engine, layout.trailerGeometry, 1, layout.defaults);
        band(layout.trailer, 0);
        FinishTablePage(ctx.engine, value);
    }
    return TableResult::table;
}
