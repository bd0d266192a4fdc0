#include "documents/tables/DebtLists.h"

#include <iterator>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/tables/ListLayout.h"
#include "model/Cust.h"
#include "model/Saikens.h"

namespace {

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
    auto put = [&](int c, int r, const CString& text, int align, int top, int left, int bottom, int right) {
        t.SelectRow(r);
        t.SelectColumn(c);
        t.SetText(text);
        t.SetAlign(align);
        t.SetFontSize(21);
        t.SetBorders(top, left, bottom, right);
    };
    const char* heads[] = {"債権者名", "借り始めた時期", "現残高"};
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
        if (number <= claims && cust.CreditList[number - 1]) {
            const CSaikens& s = *cust.CreditList[number - 1];
            first.Format("%d %s", number, (const char*)s.credit.officialName);
            const __time64_t earliest = EarliestBorrowingBefore(s, engine.DocumentNow());
            put(c, r, first, 0, 1, 17, bottom, 1);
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

}  // namespace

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
    if (!matched || !cust) return TableResult::notMine;
    if (name == "債務一覧２") return WriteFixedDebtList(engine, *cust, value);
    if (const CListLayout* layout = FindListLayout(name)) {
        CListContext context{engine, *cust, masters};
        return WriteListLayout(*layout, context, value);
    }
    return TableResult::notMine;
}
