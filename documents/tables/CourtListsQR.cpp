// Court creditor lists Ｑ and Ｒ, the two with procedures of their own: Ｑ examines ten list positions
// a page and skips public charges and excluded items in place; Ｒ sums the public charges by tax on
// a fixed form that grows when more than six other taxes are owed.
#include "documents/tables/DebtLists.h"

#include <algorithm>
#include <vector>

#include "common/Amount.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/keywords/KeywordTable.h"
#include "model/Credit.h"
#include "model/Cust.h"
#include "model/Extra.h"
#include "model/Item.h"

namespace court_lists_qr {

// The whole text has to match; a cause that merely contains these characters is not a public
// charge. List Ｑ drops what this accepts and list Ｒ keeps only that, so a change here moves items
// between the two lists.
bool IsPublicCharge(const CItem& item) { return item.cause == "公租公課"; }
// Null is tested before the field is read, so callers can pass raw list entries and dereference
// the item once this has returned true.
bool IsActive(const CItem* item) { return item && item->excluded == 0; }

struct CellSpec {
    int align, size, line;
};

void PutCell(CTableItem& t, int c, int r, const CString& text, const CellSpec& f) {
    t.SelectRow(r);
    t.SelectColumn(c);
    t.SetText(text);
    t.SetAlign(f.align);
    t.SetFontSize(f.size);
    if (f.line) t.SetLineSpacing(f.line);
}

// "Ｃ" for a guarantee (tested first), "Ｂ" a purchase or credit, "Ａ" a loan, else "Ｄ（cause）".
CString CauseLetterQ(const CString& cause) {
    // The first match returns, so a cause naming both 保証 and 借入 gives Ｃ, not Ａ. Text with none of
    // the words is carried inside the brackets, and an empty cause gives "Ｄ（）".
    if (cause.Find("保証") >= 0) return "Ｃ";
    if (cause.Find("購入") >= 0 || cause.Find("クレジット") >= 0) return "Ｂ";
    if (cause.Find("借入") >= 0) return "Ａ";
    return "Ｄ（" + cause + "）";
}

// Fills one page at a time in the engine's single table and finishes it into value before the next
// page starts, then adds a one-row totals table. An empty debt list skips the page loop and leaves
// the totals table alone.
TableResult WriteListQ(CReplaceDoc& engine, const CCust& cust, CString& value) {
    CTableItem& t = engine.m_table;
    const auto& items = cust.Bankruptcy.debtItems;
    const int n = (int)items.GetSize();
    // One edge for each column: this array, the headings and the 7 passed to the geometry have to
    // change together.
    static const DWORD kEdges[] = {360, 2520, 5400, 8640, 11127, 13375, 15480};
    static const char* const kHead[] = {"番号", "債　権　者　名", "債　権　者　住　所", "取　引　内　容",
                                        "使　　途", "保　証　人", "現在の残元金\r\n利息等合計"};
    // Lives outside the loops because the credit reference below binds to it when an item's claim
    // is not found; such a row prints with an empty name and address.
    const CCredit blank;
    LONGLONG grand = 0;
    // Pages are cut by list position, not by rows printed. With 23 items there are three pages,
    // and the last examines positions 20 to 29: three items, then seven blank forms.
    for (int page = 0; page * 10 < n; ++page) {
        if (page > 0) AppendPageBreak(engine, value);
        StartTablePage(engine, CTableGeometry{99, -99, kEdges, 7}, 12);
        for (int c = 0; c < 7; ++c) PutCell(t, c, 0, kHead[c], {kAlignCentre, 20, 0});
        t.SetRowHeight(-680);
        LONGLONG pageSum = 0;
        int row = 1;
        for (int position = page * 10; position < page * 10 + 10; ++position) {
            const CItem* item = position < n ? items[position] : nullptr;
            // A null entry inside the list is skipped here, so a null item further down can only
            // mean a position past the end. Skipping leaves row alone, which closes the gap on the
            // page.
            if (position < n && (!IsActive(item) || IsPublicCharge(*item))) continue;
            // Numbers follow the page's first position plus the rows written so far. If two of the
            // first ten items are skipped, page one prints 1 to 8 and page two still starts at 11.
            const int number = page * 10 + row;
            PutCell(t, 0, row, IntToText(number), {kAlignCentre, 24, 0});
            t.SetRowHeight(-817);
            if (!item) {
                // A position past the end of the list: the blank form.
                PutCell(t, 1, row, "", {kAlignLeft, 18, 0});
                PutCell(t, 2, row, "", {kAlignLeft, 18, -240});
                PutCell(t, 3, row, "借入時期：　年　月　日～　年　月　日\r\n原　　因：\r\n借入総額：", {kAlignLeft, 16, -240});
                PutCell(t, 4, row, "", {kAlignLeft, 18, 0});
                PutCell(t, 5, row, "□無：□有\r\n氏名：\r\n住所：", {kAlignLeft, 18, -240});
                PutCell(t, 6, row, "", {kAlignRight, 18, 0});
                ++row;
                continue;
            }
            const CCredit* found = cust.FindCreditBySaikensId(item->claimId);
            const CCredit& credit = found ? *found : blank;
            PutCell(t, 1, row, credit.officialName, {kAlignLeft, 18, 0});
            CString address = credit.postalCode + "\r\n" + credit.address1;
            if (!credit.address2.IsEmpty()) address += "\r\n" + credit.address2;
            PutCell(t, 2, row, address, {kAlignLeft, 18, -240});
            PutCell(t, 3, row,
                    "借入時期：" + item->borrowDate + "～　年　月　日\r\n原　　因：" + CauseLetterQ(item->cause) +
                        "\r\n借入総額：" + FormatYen(item->totalBorrowed),
                    {kAlignLeft, 16, -240});
            PutCell(t, 4, row, item->purpose, {kAlignLeft, 18, 0});
            PutCell(t, 5, row,
                    item->guarantorName.IsEmpty() ? CString("□無") : "□有\r\n氏名：" + item->guarantorName + "\r\n住所：",
                    {kAlignLeft, 18, -240});
            PutCell(t, 6, row, FormatYen(item->currentAmount), {kAlignRight, 18, 0});
            // Added only for rows that were printed, so skipped items stay out of the page total
            // and of the grand total built from it.
            pageSum += item->currentAmount;
            ++row;
        }
        grand += pageSum;
        // The page total right below the last row written.
        for (int c : {0, 1, 2, 4}) {
            t.SelectRow(row);
            t.SelectColumn(c);
            t.HideCell(1);
        }
        PutCell(t, 5, row, "　小　計　" + FormatYenLong(pageSum), {kAlignLeft, 18, 0});
        FinishTablePage(engine, value);
    }

    // The totals table, also without pages.
    static const DWORD kTotals[] = {1500, 2880, 5880, 8280, 11127, 15480};
    StartTablePage(engine, CTableGeometry{99, -99, kTotals, 6}, 1);
    const CString texts[] = {"債権者合計", IntToTextOrEmpty(cust.Bankruptcy.CountActiveItems()) + "人（社）",
                             "現在の約定返済額（合計）", "　　万　　円", "現　在　の　残　金　額", FormatYenLong(grand)};
    for (int c = 0; c < 6; ++c) {
        const bool label = c % 2 == 0;
        PutCell(t, c, 0, texts[c], {label ? kAlignLeft : kAlignRight, 24, 0});
        // Label and value cells alternate, and the border between the two is switched off, so each
        // pair reads as one box.
        t.SetBorders(1, label ? 1 : 0, 1, label ? 0 : 1);
    }
    FinishTablePage(engine, value);
    return TableResult::table;
}

// Runs in two passes: the items are first sorted into the eight named taxes and the rest, because
// the row count must be known before the table starts. With no public charges the form still
// appears, with eight rows marked 無 and six blank ones.
TableResult WriteListR(CReplaceDoc& engine, const CCust& cust, CString& value) {
    static const char* const kTaxes[] = {"所得税", "住民税", "固定資産税", "都市計画税",
                                         "国民健康保険料", "国民年金", "自動車税", "事業税"};
    const auto& items = cust.Bankruptcy.debtItems;
    // Runs parallel to kTaxes: the index of the matching name is the index of its sum. Adding a
    // tax means changing this size, the row arithmetic and the loop over the eight rows.
    LONGLONG sums[8] = {};
    std::vector<const CItem*> others;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        const CItem* item = items[i];
        if (!IsActive(item) || !IsPublicCharge(*item)) continue;
        const auto at = std::find_if(std::begin(kTaxes), std::end(kTaxes), [&](const char* n) { return item->kindText == n; });
        // Named taxes are summed, so two 住民税 items of 30,000 and 20,000 share one row of 50,000.
        // Other taxes keep a row per item, even when the kind is the same, and those with a zero
        // amount are dropped.
        if (at != std::end(kTaxes)) sums[at - std::begin(kTaxes)] += item->currentAmount;
        else if (item->currentAmount != 0) others.push_back(item);
    }
    // Sixteen rows for up to six other taxes; more of them make the form longer, the total last.
    const int otherRows = std::max<int>(6, (int)others.size()), rows = 10 + otherRows, total = rows - 1;
    CTableItem& t = engine.m_table;
    static const DWORD kEdges[] = {2981, 5220, 9161};
    StartTablePage(engine, CTableGeometry{99, -99, kEdges, 3}, rows);
    PutCell(t, 0, 0, "種　　　　目", {kAlignCentre, 24, 0});
    t.SetBorders(17, 17, 1, 1);
    t.SetRowHeight(-907);
    PutCell(t, 1, 0, "滞納の有無", {kAlignCentre, 24, 0});
    t.SetBorders(17, 1, 1, 1);
    PutCell(t, 2, 0, "滞　納　額", {kAlignCentre, 24, 0});
    t.SetBorders(17, 1, 1, 17);
    LONGLONG grand = 0;
    // Writes the three cells of one row. The bottom argument reaches the first two only; the
    // amount cell keeps 1, which agrees with the top border of the total cell under the last row.
    auto line = [&](int row, const CString& name, const char* mark, const CString& amount, int bottom) {
        PutCell(t, 0, row, name, {kAlignLeft, 24, 0});
        t.SetBorders(1, 17, bottom, 1);
        t.SetRowHeight(-794);
        PutCell(t, 1, row, mark, {kAlignCentre, 24, 0});
        t.SetBorders(1, 1, bottom, 1);
        PutCell(t, 2, row, amount, {kAlignRight, 24, 0});
        t.SetBorders(1, 1, 1, 17);
    };
    for (int k = 0; k < 8; ++k) {
        // The mark follows the sum, not the presence of items, so a tax whose items add up to zero
        // is marked 無.
        line(1 + k, kTaxes[k], sums[k] != 0 ? "□無　　■有" : "■無　　□有", FormatYenLong(sums[k]), 1);
        grand += sums[k];
    }
    int row = 9;
    for (const CItem* item : others) {
        line(row++, "その他（" + item->kindText + "）", "□無　　■有", FormatYen(item->currentAmount), 1);
        grand += item->currentAmount;
    }
    // Continues from the row the other taxes stopped at and does nothing when they fill the form.
    // Neither box is ticked, since these rows are left to be completed by hand.
    for (; row < total; ++row)
        line(row, "その他（　　　　　）", "□無　　□有", "万　　　円", row == total - 1 ? 17 : 1);
    // The first two cells of the total row carry only the form's closing edge above them and the
    // left side of the total box, so the box stands alone under the amount column.
    PutCell(t, 0, total, "", {kAlignLeft, 24, 0});
    t.SetBorders(17, 0, 0, 0);
    t.SetRowHeight(-794);
    PutCell(t, 1, total, "", {kAlignCentre, 24, 0});
    t.SetBorders(17, 0, 0, 17);
    PutCell(t, 2, total, "合計　　　" + FormatYenLong(grand), {kAlignRight, 24, 0});
    t.SetBorders(1, 17, 17, 17);
    FinishTablePage(engine, value);
    return TableResult::table;
}

}  // namespace court_lists_qr

// Called by WriteCreditorList after it has checked the case pointer for null, which is why a
// reference is enough here.
TableResult WriteCourtListQ(CReplaceDoc& engine, const CCust& cust, CString& value) {
    return court_lists_qr::WriteListQ(engine, cust, value);
}

TableResult WriteCourtListR(CReplaceDoc& engine, const CCust& cust, CString& value) {
    return court_lists_qr::WriteListR(engine, cust, value);
}
