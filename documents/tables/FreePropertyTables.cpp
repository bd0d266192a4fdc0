/*
 * Fills two table placeholders of a document with a customer's assets and the part of them claimed
 * as free property. The entry point picks a writer by placeholder name; each writer starts a table
 * page with a row count fixed in advance, fills the engine's shared table cell by cell, and
 * finishes the page into the value. The first table follows the customer's own asset list, so its
 * length varies. The second is a fixed form whose amounts are sums per asset class. The cell
 * helpers leave their cell selected, so formatting calls that follow a helper belong to the cell
 * just written.
 */
#include "documents/tables/BankruptcyAssets.h"

#include <cstring>
#include <vector>

#include "common/Amount.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/tables/BankruptcyAssets.h"
#include "model/Cust.h"

namespace {

void FreeCell(CTableItem& t, int column, int row, const char* text, int align, int size, int top, int left,
              int bottom, int right) {
    // Row and column must be selected before the setters, which carry no position of their own.
    t.SelectRow(row);
    t.SelectColumn(column);
    t.SetText(text);
    t.SetAlign(align);
    t.SetFontSize(size);
    t.SetBorders(top, left, bottom, right);
}

// An amount with two full-width spaces after it, as the form's amount columns hold it.
CString FreeAmountText(AssetSum amount) { return FormatAssetSum(amount) + "　　"; }

// One row of 自由財産表１.
struct CFreeLine {
    enum Kind { cash, category, item } kind;
    // Borrowed from the customer's asset list, so a line is usable only while that list stays
    // unchanged.
    const CStockItem2* asset;
    // The printed number of a category or an item; 0 on a cash line, which prints none.
    int number;
    // Filled for category lines only; cash and item lines keep 0 here and are printed from the
    // asset itself.
    AssetSum book, free;  // a category's sums, in 128 bits like every sum of amounts
};

// Works in two passes: the first decides which assets get a row and sums the categories, the
// second writes the cells. The split is needed because StartTablePage takes the row count before
// any cell is written.
void WriteFreePropertyList(CReplaceDoc& engine, const CCust& cust, CString& value) {
    std::vector<CFreeLine> lines;
    const auto& list = cust.stockItems;
    int category = 1, item = 1;
    // Tells whether the latest heading got a row; the items after it are listed only if it did.
    bool printed = false;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        const CStockItem2* s = list[i];
        if (!s) continue;
        // Cash is tested before the heading flag, so an entry of kind 1 becomes a cash row even if
        // it is marked as a heading.
        if (s->kind == 1) {
            lines.push_back({CFreeLine::cash, s, 0, 0, 0});
        } else if (s->isHeading) {
            AssetSum book = 0, free = 0;
            // Sums the entries that directly follow the heading and share its kind, stopping at a
            // null or another kind. The heading's own amounts are not included.
            for (INT_PTR k = i + 1; k < list.GetSize() && list[k] && list[k]->kind == s->kind; ++k) {
                book += list[k]->bookValue.amount;
                free += list[k]->freePropertyAmount.amount;
            }
            // A category whose book values sum to 0 is left out with its items, and takes no
            // number. Its free amounts then stay out of the total as well.
            printed = book != 0;
            if (printed) {
                lines.push_back({CFreeLine::category, s, category++, book, free});
                // Item numbers restart under each printed category: two categories with two items
                // each give 1, 1-2, then 2, 1-2.
                item = 1;
            }
        } else if (printed && !s->name.IsEmpty()) {
            lines.push_back({CFreeLine::item, s, item++, 0, 0});
        }
    }
    static const DWORD edges[] = {709, 4111, 6237, 9536, 13582};
    // The two extra rows are the header and the total. One cash line, one category and two items
    // make 4 lines, so 6 rows, with the total in row 5.
    StartTablePage(engine, CTableGeometry{99, -108, edges, 5}, (int)lines.size() + 2);
    CTableItem& t = engine.m_table;
    FreeCell(t, 0, 0, "記号", kAlignCentre, 18, 17, 17, 4, 1);
    FreeCell(t, 1, 0, "財　　　　　産", kAlignCentre, 21, 17, 1, 4, 1);
    FreeCell(t, 2, 0, "価　　　格（円）", kAlignCentre, 21, 17, 1, 4, 1);
    FreeCell(t, 3, 0, "自由財産の希望額（円）", kAlignCentre, 21, 17, 1, 4, 1);
    FreeCell(t, 4, 0, "備　　　　　考", kAlignCentre, 21, 17, 1, 4, 17);
    int row = 1;
    AssetSum priceTotal = 0, freeTotal = 0;
    for (const CFreeLine& l : lines) {
        const CStockItem2& s = *l.asset;
        switch (l.kind) {
            case CFreeLine::cash:
                FreeCell(t, 0, row, "", kAlignCentre, 21, 4, 17, 1, 1);
                FreeCell(t, 1, row, "保管現金", kAlignLeft, 21, 4, 1, 1, 1);
                FreeCell(t, 2, row, FreeAmountText(s.bookValue.amount), kAlignRight, 21, 4, 1, 1, 1);
                FreeCell(t, 3, row, FreeAmountText(s.freePropertyAmount.amount), kAlignRight, 21, 4, 1, 1, 1);
                FreeCell(t, 4, row, s.remarks, kAlignRight, 21, 4, 1, 1, 17);
                // The cash kept is not asked as free property: only its price counts.
                priceTotal += s.bookValue.amount;
                break;
            case CFreeLine::category:
                FreeCell(t, 0, row, IntToText(l.number), kAlignCentre, 21, 1, 17, 5, 1);
                FreeCell(t, 1, row, s.name, kAlignLeft, 21, 1, 1, 5, 1);
                FreeCell(t, 2, row, FreeAmountText(l.book), kAlignRight, 21, 1, 1, 5, 1);
                FreeCell(t, 3, row, FreeAmountText(l.free), kAlignRight, 21, 1, 1, 5, 1);
                FreeCell(t, 4, row, s.remarks, kAlignRight, 21, 1, 1, 5, 17);
                priceTotal += l.book;
                freeTotal += l.free;
                break;
            case CFreeLine::item:
                // Items add nothing to the totals, since the category row above has already
                // counted them: items of 300 and 200 appear in brackets under a category of 500,
                // and only the 500 is added.
                FreeCell(t, 0, row, CircledNumber((unsigned)l.number), kAlignRight, 21, 5, 17, 5, 1);
                FreeCell(t, 1, row, s.name, kAlignLeft, 21, 5, 1, 5, 1);
                FreeCell(t, 2, row, "(" + FormatAmount(s.bookValue.amount) + ")", kAlignRight, 21, 5, 1, 5, 1);
                FreeCell(t, 3, row, "", kAlignRight, 21, 5, 1, 5, 1);
                FreeCell(t, 4, row, s.remarks, kAlignLeft, 21, 5, 1, 5, 17);
                break;
        }
        ++row;
    }
    // After the loop the row index stands just past the last line, on the row reserved for the
    // total; with no lines at all that is row 1, right under the header.
    FreeCell(t, 0, row, "", kAlignCentre, 21, 1, 17, 17, 1);
    FreeCell(t, 1, row, "合　　　　　計", kAlignCentre, 21, 1, 1, 17, 1);
    FreeCell(t, 2, row, FreeAmountText(priceTotal), kAlignRight, 21, 1, 1, 17, 1);
    FreeCell(t, 3, row, FreeAmountText(freeTotal), kAlignRight, 21, 1, 1, 17, 1);
    FreeCell(t, 4, row, "", kAlignLeft, 21, 1, 1, 17, 17);
    FinishTablePage(engine, value);
}

// The fixed rows of the court form: caption and the class whose heading it reads (0: none).
struct CFreeFormRow {
    const char* caption;
    int assetClass;
};
// The position in this array gives the printed row number. There are 21 entries, and the form's
// loop bound, its row count of 23, the total row 22 and the test for middle rows all depend on
// that number.
const CFreeFormRow kFreeFormRows[] = {
    {"現金", 1},       {"預貯金", 2},          {"保険", 4},          {"出資金・積立金", 25}, {"電話加入権", 20},
    {"退職金", 29},    {"売掛金", 23},         {"貸金・求償金・立替金等", 24}, {"手形・小切手", 21}, {"過払金", 30},
    {"敷金・保証金", 27}, {"上場株式等金融商品", 3}, {"非上場株式等", 0}, {"会員権", 5},       {"在庫商品", 13},
    {"機械・工具", 15}, {"自動車等", 16},        {"什器・備品", 17},   {"不動産", 11},       {"家財道具等", 18},
    {"その他", 255},
};

// Adds line spacing to FreeCell; passing 0 makes no spacing call and leaves the table's own
// setting.
void FreeFormCell(CTableItem& t, int column, int row, const char* text, int align, int size, int top, int left,
                  int bottom, int right, int spacing = -240) {
    FreeCell(t, column, row, text, align, size, top, left, bottom, right);
    if (spacing) t.SetLineSpacing(spacing);
}

void FreeFormAmount(CTableItem& t, int column, int row, AssetSum amount, int border) {
    t.SelectRow(row);
    // Only the row is selected beforehand, as the column goes in as an argument. The formatting
    // calls below rely on this cell being the current one afterwards.
    SetAssetSumCell(t, column, amount);
    t.SetAlign(kAlignRight);
    t.SetFontSize(21);
    t.SetLineSpacing(-240);
    t.SetBorders(border, border, border, border);
}

// Acts on the currently selected cell, so it has to be called right after the cell is written.
void FreePadding(CTableItem& t) {
    t.SetLeftPadding(1);
    t.SetRightPadding(1);
}

// Writes a header, 21 asset rows and a total row. The rows are the same for every customer; a
// class without assets still keeps its line.
void WriteFreePropertyForm(CReplaceDoc& engine, const CCust& cust, CString& value) {
    static const DWORD edges[] = {572, 2783, 3520, 4200, 5447, 6694, 8395, 9359, 9781, 11287, 12988, 15313};
    StartTablePage(engine, CTableGeometry{99, 5, edges, 12}, 23);
    CTableItem& t = engine.m_table;
    const int c = kAlignCentre;
    FreeFormCell(t, 0, 0, "番号", c, 20, 17, 17, 17, 17, 0);
    FreePadding(t);
    FreeFormCell(t, 1, 0, "科目", c, 20, 17, 17, 17, 17, 0);
    // The captions in columns 2, 4 and 7 head the groups 2-3, 4-5 and 7-9, so the remaining header
    // cells of each group get empty text. HideCell must come while the intended cell is still
    // selected.
    FreeFormCell(t, 2, 0, "現在保有する財産の有無", c, 20, 17, 17, 17, 17);
    t.HideCell(1);
    FreeFormCell(t, 3, 0, "", c, 20, 17, 17, 17, 4);
    FreeFormCell(t, 4, 0, "受任又は事業廃止６か月間に処分等をした財産の有無", c, 20, 17, 17, 17, 4);
    t.HideCell(1);
    FreeFormCell(t, 5, 0, "", c, 20, 17, 17, 17, 4);
    FreePadding(t);
    FreeFormCell(t, 6, 0, "回収見込額\n(A)", c, 20, 4, 4, 4, 4);
    FreeFormCell(t, 7, 0, "自由財産拡張申立等の額\n(B)", c, 20, 17, 4, 17, 17);
    t.HideCell(1);
    FreeFormCell(t, 8, 0, "", c, 20, 17, 17, 17, 17);
    t.HideCell(1);
    FreeFormCell(t, 9, 0, "", c, 20, 17, 17, 17, 17);
    FreeFormCell(t, 10, 0, "財団形成見込額\n(A)-(B)", c, 20, 17, 17, 17, 17);
    FreeFormCell(t, 11, 0, "備考", c, 20, 17, 17, 17, 17);

    AssetSum totalA = 0, totalB = 0, totalC = 0;
    for (int row = 1; row <= 21; ++row) {
        const CFreeFormRow& r = kFreeFormRows[row - 1];
        // The last argument picks the figure: 0 for column (A), 1 for (B), 2 for (A)-(B). The
        // third is asked for separately and not subtracted here, and its total is the sum of the
        // row figures. A row with class 0 shows zeros.
        const AssetSum a = r.assetClass ? SumAssetClassValue(cust, r.assetClass, 0) : 0;
        const AssetSum b = r.assetClass ? SumAssetClassValue(cust, r.assetClass, 1) : 0;
        const AssetSum cc = r.assetClass ? SumAssetClassValue(cust, r.assetClass, 2) : 0;
        totalA += a;
        totalB += b;
        totalC += cc;
        // The first row, cash, and the last, the catch-all, get no check boxes for past disposals.
        const bool middle = row >= 2 && row <= 20;
        // Circled numbers are used up to 20; row 21 is printed in plain digits.
        FreeFormCell(t, 0, row, row <= 20 ? CircledNumber((unsigned)row) : IntToText(row), c, 21, 17, 17, 17, 17);
        t.SetRowHeight(row == 1 ? -454 : -312);
        FreeFormCell(t, 1, row, r.caption, kAlignLeft, 21, 17, 17, 17, 17);
        // strlen counts bytes, not characters. At two bytes each, a caption of 9 characters gives
        // 18 and keeps full width, while 貸金・求償金・立替金等 with 11 gives 22 and is narrowed to 90.
        if (std::strlen(r.caption) > 18) t.SetCharScale(90);
        FreeFormCell(t, 2, row, "□あり", kAlignLeft, 21, 17, 17, 17, 1);
        FreePadding(t);
        FreeFormCell(t, 3, row, "□なし", kAlignLeft, 21, 17, 1, 17, 17);
        FreePadding(t);
        FreeFormCell(t, 4, row, middle ? "□あり" : "", kAlignLeft, 21, 17, 17, 17, 1);
        FreeFormCell(t, 5, row, middle ? "□なし" : "", kAlignLeft, 21, 17, 1, 17, 4);
        FreeFormAmount(t, 6, row, a, 4);
        // The cash row has a fixed label in place of the check box, in smaller type with tighter
        // spacing.
        if (row == 1) {
            FreeFormCell(t, 7, row, "自由財産とする現金", kAlignLeft, 16, 17, 4, 17, 1, -180);
            FreePadding(t);
        } else {
            FreeFormCell(t, 7, row, "□する", kAlignLeft, 21, 17, 4, 17, 1);
        }
        // The brackets around (B) are split over two cells: this one opens them at the left, the
        // next closes them after the right-aligned amount. The border of 0 on both sides of the
        // join keeps them looking like one cell.
        FreeFormCell(t, 8, row, "(", kAlignLeft, 21, 17, 1, 17, 0);
        FreeFormCell(t, 9, row, FormatAssetSum(b) + ")", kAlignRight, 21, 17, 0, 17, 17);
        FreeFormAmount(t, 10, row, cc, 17);
        if (row == 1) FreeFormCell(t, 11, row, "「回収見込額」は予納金及び本来的自由財産の現金を含む", kAlignRight, 16, 17, 17, 17, 17, -180);
        else FreeFormCell(t, 11, row, "", kAlignRight, 21, 17, 17, 17, 17);
    }
    const int row = 22;
    // Blank cells with only a top border, so the total row appears open to the left of its
    // caption.
    for (int col = 0; col < 5; ++col) FreeFormCell(t, col, row, "", c, 21, 17, 0, 0, 0);
    t.SetRowHeight(-312);
    FreeFormCell(t, 5, row, "合計", kAlignRight, 21, 17, 0, 0, 4);
    FreeFormAmount(t, 6, row, totalA, 4);
    FreeFormCell(t, 7, row, "", c, 21, 17, 4, 0, 17);
    FreeFormCell(t, 8, row, "(", kAlignLeft, 21, 17, 17, 17, 0);
    FreeFormCell(t, 9, row, FormatAssetSum(totalB) + ")", kAlignRight, 21, 17, 0, 17, 17);
    FreeFormAmount(t, 10, row, totalC, 17);
    FreeFormCell(t, 11, row, "", c, 21, 17, 17, 0, 0);
    FinishTablePage(engine, value);
}

}  // namespace

// For a name it does not know it returns notMine and leaves both the value and the engine
// untouched.
TableResult WriteFreePropertyTable(CReplaceDoc& engine, const CString& name, CString& value, const CCust& cust) {
    if (name == "自由財産表１") WriteFreePropertyList(engine, cust, value);
    else if (name == "自由財産表２") WriteFreePropertyForm(engine, cust, value);
    else return TableResult::notMine;
    return TableResult::table;
}
