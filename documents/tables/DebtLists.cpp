/*
 * Turns the name of a creditor list into a filled table. WriteCreditorList checks the name against
 * a fixed set, then hands over to a writer of its own, to one of the two court list functions, or
 * to the layout found for that name. The writers here share the engine's one table, so they select
 * a cell before setting it and work between StartTablePage and FinishTablePage, which receives the
 * value. The correction sheet also registers a change to the case, to run later.
 */
#include "documents/tables/DebtLists.h"

#include <algorithm>
#include <iterator>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/keywords/UserList.h"
#include "documents/tables/ListLayout.h"
#include "model/Cust.h"
#include "model/Extra.h"
#include "model/Item.h"
#include "model/Saikens.h"

namespace {

// A name has to be here to be handled at all: one that has a layout but is absent from this array
// is refused before the layout is looked up.
const char* const kNames[] = {
    "債務一覧表",     "債務一覧１",     "債務一覧２",     "債務一覧３",     "債務一覧４",     "債権者一覧表１",
    "債権者一覧表２", "債権者一覧表３", "債権者一覧表４", "債権者一覧表５", "債権者一覧表６", "債権者一覧表７",
    "債権者一覧表８", "債権者一覧表９", "債権者一覧表Ａ", "債権者一覧表Ｂ", "債権者一覧表Ｅ", "債権者一覧表Ｆ",
    "債権者一覧表Ｇ", "債権者一覧表Ｈ", "債権者一覧表Ｉ", "債権者一覧表Ｊ", "債権者一覧表Ｋ", "債権者一覧表Ｌ",
    "債権者一覧表Ｎ", "債権者一覧表Ｍ", "債権者一覧表Ｏ", "債権者一覧表Ｐ", "債権者一覧表Ｑ", "債権者一覧表Ｒ",
    "債権者一覧簡易", "債権者名簿訂正",
};

// 債務一覧２: a fixed form of two halves, 14 creditors on the left and 11 on the right, the
// totals in the right half's last rows.
TableResult WriteFixedDebtList(CReplaceDoc& engine, const CCust& cust, CString& value) {
    static const DWORD edges[] = {1361, 3572, 5103, 6350, 8561, 10151};
    CTableItem& t = engine.m_table;
    StartTablePage(engine, CTableGeometry{0, 0, edges, 6}, 15, CTableDefaults{21});
    // Borders are given in the order top, left, bottom, right. The cell stays selected, which the
    // SetRowHeight after a heading depends on.
    auto put = [&](int c, int r, const CString& text, int align, int top, int left, int bottom, int right) {
        t.SelectRow(r);
        t.SelectColumn(c);
        t.SetText(text);
        t.SetAlign(align);
        t.SetFontSize(21);
        t.SetBorders(top, left, bottom, right);
    };
    const char* heads[] = {"債権者名", "借り始めた時期", "現残高"};
    // Both halves repeat the same three columns, so c % 3 picks the heading and tells which cells
    // lie on a half's outer edge: columns 0 and 3 on the left, 2 and 5 on the right.
    for (int c = 0; c < 6; ++c) {
        put(c, 0, heads[c % 3], 3, 17, c % 3 == 0 ? 17 : 1, 1, c % 3 == 2 ? 17 : 1);
        t.SetRowHeight(-375);
    }
    const int claims = (int)cust.CreditList.GetSize();
    LONGLONG total = 0;
    // One slot of a half: the claim at that 1-based number, or the numbered empty row.
    auto slot = [&](int half, int r, int number, int bottom) {
        const int c = half * 3;
        CString first;
        // The number is 1-based, hence the minus one. A null entry within the list takes the same
        // path as a number past the end and prints as an empty numbered row.
        if (number <= claims && cust.CreditList[number - 1]) {
            const CSaikens& s = *cust.CreditList[number - 1];
            first.Format("%d %s", number, (const char*)s.credit.officialName);
            const __time64_t earliest = EarliestBorrowingBefore(s, engine.DocumentNow());
            put(c, r, first, 0, 1, 17, bottom, 1);
            // Zero means no borrowing date was found, and the cell is then left empty instead of
            // showing a date made from zero.
            put(c + 1, r, earliest ? FormatDateTime(earliest, 1) : CString(), 3, 1, 1, bottom, 1);
            put(c + 2, r, FormatAmountInt(s.recalculatedPrincipal) + "円", 1, 1, 1, bottom, 17);
            total += s.recalculatedPrincipal;
        } else {
            first.Format("%d ", number);
            put(c, r, first, 0, 1, 17, bottom, 1);
            put(c + 1, r, "年　月頃から", 1, 1, 1, bottom, 1);
            put(c + 2, r, "円", 1, 1, 1, bottom, 17);
        }
    };
    // Row r holds number r on the left and 14 + r on the right, so row 1 shows 1 and 15, and row
    // 11 shows 11 and 25. The right half stops there to leave rows 12 to 14 for the totals.
    for (int r = 1; r <= 14; ++r) {
        slot(0, r, r, r == 14 ? 17 : 1);
        if (r <= 11) slot(1, r, 14 + r, 1);
    }
    // The total block is filled after every slot, so the sum is complete.
    put(3, 12, "携帯", 0, 1, 17, 0, 1);
    put(4, 12, "年　月頃から", 1, 1, 1, 0, 1);
    put(5, 12, "総額", 0, 1, 1, 0, 17);
    put(3, 13, "社", 1, 0, 17, 17, 1);
    put(4, 13, "年　月頃まで", 1, 0, 1, 17, 1);
    put(5, 13, "円", 1, 0, 1, 17, 17);
    CString count, sum;
    count.Format("%d社", claims);
    sum.Format("%s円", (const char*)FormatAmount(total));
    put(3, 14, "総額", 0, 17, 17, 17, 0);
    put(4, 14, count, 1, 17, 0, 17, 1);
    put(5, 14, sum, 1, 17, 1, 17, 17);
    for (int r = 1; r < 15; ++r) {
        t.SelectRow(r);
        t.SetRowHeight(-375);
    }
    FinishTablePage(engine, value);
    return TableResult::table;
}

// The mask covers four bits, of which three are named. A claim marked only with the fourth,
// 0x40000, still reaches the sheet and is described as a change of 債権額.
constexpr DWORD kCorrectionMarks = 0x000F0000, kAddressChanged = 0x10000, kCreditorAdded = 0x20000,
                kCreditorReplaced = 0x80000;

// What the correction sheet says of a marked claim: added, or the creditor number of the filed list
// (the first active debt item of the claim, by its second id when the creditor was replaced) with
// what changed.
CString CorrectionRemark(const CCust& cust, const CSaikens& s) {
    // Added wins over the other marks, since a new creditor has no number in the filed list to
    // refer to.
    if (s.flags & kCreditorAdded) return "債権者を追加";
    const auto& items = cust.Bankruptcy.debtItems;
    const int id = (s.flags & kCreditorReplaced) ? s.previousClaimId : s.claimId;
    // Starts one past the end and keeps that value when nothing matches: 13 for a list of 12
    // items.
    INT_PTR number = items.GetSize() + 1;
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        if (items[i] && items[i]->excluded == 0 && items[i]->claimId == id) {
            // The position counts every entry before it, excluded and null ones too, so a match at
            // index 4 is number 5.
            number = i + 1;
            break;
        }
    // An address change is named before a replacement. With both marks the number still comes from
    // the previous claim id, while the text says 住所.
    const char* what = (s.flags & kAddressChanged) ? "住所" : (s.flags & kCreditorReplaced) ? "債権者" : "債権額";
    CString remark;
    remark.Format("債権者番号%lld番の%sを変更", (long long)number, what);
    return remark;
}

// 債権者名簿訂正: the claims with a correction mark; the marks are cleared once the document has
// been stored.
TableResult WriteCorrectionSheet(CReplaceDoc& engine, CCust& cust, CString& value) {
    static const DWORD edges[] = {1641, 2727, 5670, 7088, 10348};
    std::vector<const CSaikens*> marked;
    for (INT_PTR i = 0; i < cust.CreditList.GetSize(); ++i)
        if (cust.CreditList[i] && (cust.CreditList[i]->flags & kCorrectionMarks)) marked.push_back(cust.CreditList[i]);
    // The heading row counts towards the limit. Leaving here comes before the table is started and
    // before the clearing is registered, so the marks stay.
    if (marked.size() + 1 > 32000) return TableResult::text;
    CTableItem& t = engine.m_table;
    StartTablePage(engine, CTableGeometry{99, -99, edges, 5}, (int)marked.size() + 1, CTableDefaults{20});
    auto put = [&t](int c, int r, const CString& text, int align) {
        t.SelectRow(r);
        t.SelectColumn(c);
        t.SetText(text);
        t.SetAlign(align);
        t.SetFontSize(20);
    };
    const char* heads[] = {"債権者名", "〒", "住所", "債権額（円）", "備考"};
    for (int c = 0; c < 5; ++c) {
        put(c, 0, heads[c], 3);
        t.SetBold();
    }
    int r = 1;
    for (const CSaikens* s : marked) {
        put(0, r, s->credit.officialName, 0);
        put(1, r, s->credit.postalCode, 0);
        put(2, r, s->credit.address1 + s->credit.address2, 0);
        // Only the column is selected, because the put calls above have already selected row r;
        // moving this block ahead of them would write into the previous row.
        t.SelectColumn(3);
        // Takes the largest of the three figures. With 500,000 heard, 480,000 claimed and 450,000
        // principal plus 70,000 interest, the sheet shows 520,000. The principal is widened first
        // so that the addition is done in 64 bits.
        t.SetAmount(std::max<LONGLONG>({s->heardAmount, s->claimedPrincipal,
                                        (LONGLONG)s->recalculatedPrincipal + s->unpaidInterest}));
        t.SetAlign(1);
        t.SetFontSize(20);
        put(4, r, CorrectionRemark(cust, *s), 0);
        ++r;
    }
    FinishTablePage(engine, value);
    // Registered after the marks have been read for the rows. The lambda captures nothing and
    // works on the case passed to it, so it holds no reference to this call's data.
    engine.DeferCaseChange([](CCust& c) { ClearCorrectionMarks(c); });
    return TableResult::table;
}

}  // namespace

// Returns the static array itself with its length in count; the caller must not free it.
const char* const* CreditorListNames(int& count) {
    count = (int)std::size(kNames);
    return kNames;
}

TableResult WriteCreditorList(CReplaceDoc& engine, const CString& name, CString& value, CCust* cust,
                              ICreditorMasters* masters) {
    const char* matched = nullptr;
    for (const char* n : kNames)
        if (name == n) {
            matched = n;
            break;
        }
    // A null case is answered like an unknown name, and the writers below can therefore take a
    // reference.
    if (!matched || !cust) return TableResult::notMine;
    if (name == "債務一覧２") return WriteFixedDebtList(engine, *cust, value);
    if (name == "債権者名簿訂正") return WriteCorrectionSheet(engine, *cust, value);
    if (name == "債権者一覧表Ｑ") return WriteCourtListQ(engine, *cust, value);
    if (name == "債権者一覧表Ｒ") return WriteCourtListR(engine, *cust, value);
    // Reached only by names without a writer of their own. This is the one path that uses masters,
    // and a listed name with no layout ends as notMine.
    if (const CListLayout* layout = FindListLayout(name)) {
        CListContext context{engine, *cust, masters};
        return WriteListLayout(*layout, context, value);
    }
    return TableResult::notMine;
}
