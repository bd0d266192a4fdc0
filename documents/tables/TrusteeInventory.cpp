/*
 * Builds two trustee tables from the case's stock items: a summary with one row per account, and a
 * property list numbered by category and item. Both read the same array, in which cash is a
 * heading of kind 1 that carries its own amounts, while other headings only separate groups. The
 * summary adds up classes and puts what no account took into その他; the property list first collects
 * its lines, because the row count must be known before the page starts. The class sums and the
 * summary row are also callable from outside.
 */
#include "documents/tables/TrusteeInventory.h"

#include <vector>

#include "common/Amount.h"
#include "common/TextConvert.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/tables/BankruptcyAssets.h"
#include "model/Cust.h"

namespace {

// One account row of the summary: its caption, the classes it adds up (0 ends them; none: the
// items named 前払費用), its size and note.
struct CInventoryAccount {
    const char* caption;
    // Unlisted slots are filled with 0; the longest list uses six of the seven, so a closing 0
    // remains. A first entry of 0 switches the row to matching by name.
    int classes[7];
    int size;
    const char* note;
};

const CInventoryAccount kInventoryAccounts[] = {
    {"現金", {1}, 21, "管財人引継現金を記載"},
    {"預貯金", {2}, 21, "残高ゼロを含む全口座を預貯金目録に記載"},
    {"売掛金", {23}, 21, ""},
    {"貸付金", {24}, 21, ""},
    {"在庫商品", {13}, 21, ""},
    {"機械装置", {15}, 21, ""},
    {"車両運搬具", {16}, 21, ""},
    {"受取手形小切手", {21, 22}, 18, ""},
    {"有価証券等", {3, 5, 10, 25, 26, 31}, 21, "株券，社債，ゴルフ会員権，出資金等"},
    {"前払費用", {0}, 21, ""},
    {"賃借保証金・敷金", {27, 28}, 16, ""},
    {"保険解約返戻金", {4}, 18, ""},
    {"土地", {11}, 21, "□オーバーローン"},
    {"建物・付属設備", {12}, 18, "□オーバーローン"},
    {"過払利息\r\n返還請求権", {30}, 21, ""},
};

const char kInventoryPrepaid[] = "前払費用";

// The captions of the property list's categories; two differ from the class captions.
struct CInventoryCaption {
    int kind;
    const char* caption;
};
const CInventoryCaption kInventoryCaptions[] = {
    {2, "預金"},       {3, "株"},         {4, "保険"},         {5, "ゴルフ会員権"}, {10, "その他の会員権"},
    {11, "土地"},      {12, "建物"},      {13, "製品・仕掛品"}, {14, "原材料"},     {15, "機械装置"},
    {16, "車両運搬具"}, {17, "備品"},      {18, "家財道具類"},   {20, "電話加入権"}, {21, "受取手形"},
    {22, "小切手"},    {23, "売掛金"},    {24, "貸付金"},       {25, "出資金"},     {26, "配当金"},
    {27, "保証金"},    {28, "敷金"},      {29, "退職金"},       {30, "過払金"},     {31, "非上場株式"},
    {255, "その他"},
};

// A kind without an entry, such as 19, gives an empty caption rather than null, so the result can
// go straight into a cell.
const char* InventoryCaption(int kind) {
    for (const CInventoryCaption& c : kInventoryCaptions)
        if (c.kind == kind) return c.caption;
    return "";
}

// The meaning of the extra fields depends on the kind, so each kind joins its own. For kind 4,
// name A with extraInfo2 B gives A(B), and just A when B is empty; the default joins everything
// without separators.
CString InventoryDescription(const CStockItem2& s) {
    switch (s.kind) {
        case 2: return s.name + s.extraInfo1 + (s.extraInfo3.IsEmpty() ? CString() : "(" + s.extraInfo3 + ")");
        case 4: return s.name + (s.extraInfo2.IsEmpty() ? CString() : "(" + s.extraInfo2 + ")");
        case 11:
        case 12: return s.extraInfo1 + "の" + s.name;
        default: return s.name + s.extraInfo1 + s.extraInfo2 + s.extraInfo3;
    }
}

// Leaves its row and column selected, so a caller can go on formatting the same cell, as the cash
// line does with its diagonals. A spacing of 0 means the line spacing is not touched.
void InventoryCell(CTableItem& t, int column, int row, const char* text, int align, int size, int spacing = -240) {
    t.SelectRow(row);
    t.SelectColumn(column);
    t.SetText(text);
    t.SetAlign(align);
    t.SetFontSize(size);
    if (spacing) t.SetLineSpacing(spacing);
}

// The amount goes in first and the alignment and size after it, so the values given here are the
// ones that stand.
void InventoryAmountCell(CTableItem& t, int column, int row, AssetSum amount, int size, int spacing = -240) {
    t.SelectRow(row);
    SetAssetSumCell(t, column, amount);
    t.SetAlign(kAlignRight);
    t.SetFontSize(size);
    if (spacing) t.SetLineSpacing(spacing);
}

void WriteInventorySummary(CReplaceDoc& engine, const CCust& cust, CString& value) {
    static const DWORD edges[] = {1559, 3203, 3883, 5640, 9823};
    // 18 rows: the heading, 15 accounts, その他 and the total. Adding an account to the array means
    // raising this number too.
    StartTablePage(engine, CTableGeometry{99, 5, edges, 5}, 18);
    CTableItem& t = engine.m_table;
    InventoryCell(t, 0, 0, "科目", kAlignCentre, 21, 0);
    InventoryCell(t, 1, 0, "基準日※の簿価", kAlignCentre, 21, 0);
    InventoryCell(t, 2, 0, "申立時存否", kAlignCentre, 16, -180);
    InventoryCell(t, 3, 0, "回収見込(概数)", kAlignCentre, 21, 0);
    InventoryCell(t, 4, 0, "備考", kAlignCentre, 21, 0);

    AssetSum bookTotal = 0, valuedTotal = 0;
    for (INT_PTR i = 0; i < cust.stockItems.GetSize(); ++i) {
        const CStockItem2* s = cust.stockItems[i];
        // Cash counts only through its heading and every other kind only through its items;
        // otherwise a group heading's amounts could be added on top of its items.
        if (!s || (s->isHeading ? s->kind != 1 : s->kind == 1)) continue;
        bookTotal += s->bookValue.amount;
        valuedTotal += s->appraisedValue.amount;
    }
    // Starts at the full totals and loses each account's sums below. With a book total of
    // 1,000,000 and accounts taking 900,000, その他 shows 100,000.
    AssetSum bookRest = bookTotal, valuedRest = valuedTotal;
    int row = 1;
    for (const CInventoryAccount& a : kInventoryAccounts) {
        AssetSum book = 0, valued = 0;
        int present = 0;
        if (a.classes[0] == 0) {
            for (INT_PTR i = 0; i < cust.stockItems.GetSize(); ++i) {
                const CStockItem2* s = cust.stockItems[i];
                if (!s || s->isHeading || s->name != kInventoryPrepaid) continue;
                // Here a matching name alone ticks 有, even with a book value of 0; the class rows
                // need a positive book value.
                present = 1;
                book += s->bookValue.amount;
                valued += s->appraisedValue.amount;
            }
        } else {
            for (int c : a.classes) {
                if (!c) break;
                // Fresh variables per class, because the call overwrites its outputs; the
                // account's own sums gather outside. One class present is enough to tick the
                // account.
                AssetSum b = 0, v = 0;
                int p = 0, absent = 0;
                SumBankruptcyAssetsByClass(cust, c, b, v, p, absent);
                book += b;
                valued += v;
                present = present || p;
            }
        }
        bookRest -= book;
        valuedRest -= valued;
        // WriteInventoryRow writes to the model's current row, so the row must be selected before
        // each call.
        t.SelectRow(row++);
        WriteInventoryRow(engine, a.caption, book, present, !present, valued, a.note, a.size);
    }
    // その他 has no presence test of its own: its remainders show, and tick 有, when either is not 0.
    const int restPresent = bookRest != 0 || valuedRest != 0;
    t.SelectRow(row++);
    WriteInventoryRow(engine, "その他\r\n(   )", bookRest, restPresent, !restPresent, valuedRest, "", 21);

    InventoryCell(t, 0, row, "資産計", kAlignCentre, 21, 0);
    InventoryAmountCell(t, 1, row, bookTotal, 21, 0);
    InventoryCell(t, 2, row, "", kAlignCentre, 16, -180);
    InventoryAmountCell(t, 3, row, valuedTotal, 21, 0);
    InventoryCell(t, 4, row, "", kAlignCentre, 21, 0);
    // The total row is still selected from the cells just written, so only the column changes
    // here.
    for (int c = 0; c < 5; ++c) {
        t.SelectColumn(c);
        t.SetTopBorder(4);
    }
    FinishTablePage(engine, value);
}

// One row of the property list.
struct CInventoryLine {
    enum Kind { cash, category, item } kind;
    const CStockItem2* asset;
    int number;  // the category's number, or the item's within its category
};

// Goes last for a line, since it sets the borders of all six cells. A category passes no bottom
// border and an item no top border, so a category and its items read as one block.
void InventoryLineBorders(CTableItem& t, int row, int top, int bottom) {
    t.SelectRow(row);
    for (int c = 0; c < 6; ++c) {
        t.SelectColumn(c);
        t.SetTopBorder(top);
        t.SetBottomBorder(bottom);
    }
}

void WriteInventoryProperty(CReplaceDoc& engine, const CCust& cust, CString& value) {
    // Rows are collected first and drawn afterwards. The pointers refer to the case's own items,
    // which must stay in place until the page is done.
    std::vector<CInventoryLine> lines;
    int categories = 0, items = 0;
    for (INT_PTR i = 0; i < cust.stockItems.GetSize(); ++i) {
        const CStockItem2* s = cust.stockItems[i];
        if (!s) continue;
        if (s->isHeading && s->kind == 1) {
            // Cash takes a category number even when its amount is 0, so the next category becomes
            // 2 if cash comes first.
            lines.push_back({CInventoryLine::cash, s, ++categories});
        } else if (s->isHeading) {
            // A heading adds no row yet; it only restarts the item count. A group without a
            // positive appraised value thus leaves neither a row nor a gap in the numbering.
            items = 0;
        } else if (s->kind != 1 && s->appraisedValue.amount > 0) {
            // The first listed item opens its category and lends it its kind for the caption.
            // After cash, a group with items of 500 and 300 yields category 2, then items 1 and 2.
            if (items == 0) lines.push_back({CInventoryLine::category, s, ++categories});
            lines.push_back({CInventoryLine::item, s, ++items});
        }
    }
    static const DWORD edges[] = {822, 3316, 4619, 5214, 6461, 8320};
    // Two more rows than lines: the heading and the total. With no lines the table still has both.
    StartTablePage(engine, CTableGeometry{99, 5, edges, 6}, (int)lines.size() + 2);
    CTableItem& t = engine.m_table;
    const char* const heads[] = {"記　号", "財　　産", "価格(円)", "拡張希望", "拡張希望額", "備考"};
    const int headSizes[] = {20, 20, 16, 18, 20, 20};
    for (int c = 0; c < 6; ++c) InventoryCell(t, c, 0, heads[c], kAlignCentre, headSizes[c]);
    int row = 1;
    AssetSum valuedTotal = 0, freeTotal = 0;
    for (const CInventoryLine& l : lines) {
        const CStockItem2& s = *l.asset;
        switch (l.kind) {
            case CInventoryLine::cash:
                InventoryCell(t, 0, row, "１　①", kAlignLeft, 20);
                InventoryCell(t, 1, row, "保管現金", kAlignLeft, 20, 0);
                InventoryAmountCell(t, 2, row, s.appraisedValue.amount, 20);
                InventoryCell(t, 3, row, "", kAlignLeft, 20);
                // Applies to column 3, which the call above left selected, so it must come before
                // column 4 is written.
                t.SetDiagonals(1, 0);
                InventoryAmountCell(t, 4, row, s.freePropertyAmount.amount, 20);
                InventoryCell(t, 5, row, s.remarks, kAlignLeft, 20);
                InventoryLineBorders(t, row, 4, 1);
                break;
            case CInventoryLine::category: {
                CString number;
                number.Format("%d", l.number);
                // Full-width digits, to match the fixed "１" of the cash line.
                ToZenkaku(number, 0);
                InventoryCell(t, 0, row, number, kAlignLeft, 20);
                InventoryCell(t, 1, row, InventoryCaption(s.kind), kAlignLeft, 20);
                for (int c = 2; c < 6; ++c) InventoryCell(t, c, row, "", kAlignLeft, 20);
                InventoryLineBorders(t, row, 1, 0);
                break;
            }
            case CInventoryLine::item:
                InventoryCell(t, 0, row, CString("　　") + CircledNumber((unsigned)l.number), kAlignLeft, 20);
                InventoryCell(t, 1, row, InventoryDescription(s), kAlignLeft, 20);
                InventoryAmountCell(t, 2, row, s.appraisedValue.amount, 20);
                // The mark depends only on the amount: any free property amount other than 0 shows
                // ○.
                InventoryCell(t, 3, row, s.freePropertyAmount.amount ? "○" : "", kAlignCentre, 20);
                InventoryAmountCell(t, 4, row, s.freePropertyAmount.amount, 20);
                InventoryCell(t, 5, row, s.remarks, kAlignLeft, 20);
                InventoryLineBorders(t, row, 0, 1);
                break;
        }
        // A category line points to its first item, so adding it would count that item twice:
        // items of 500 and 300 would total 1,300 instead of 800.
        if (l.kind != CInventoryLine::category) {
            valuedTotal += s.appraisedValue.amount;
            freeTotal += s.freePropertyAmount.amount;
        }
        ++row;
    }
    InventoryCell(t, 0, row, "", kAlignLeft, 20);
    InventoryCell(t, 1, row, "合   計", kAlignLeft, 20);
    InventoryAmountCell(t, 2, row, valuedTotal, 20);
    InventoryCell(t, 3, row, "", kAlignLeft, 20);
    InventoryAmountCell(t, 4, row, freeTotal, 20);
    InventoryCell(t, 5, row, "", kAlignLeft, 20);
    InventoryLineBorders(t, row, 1, 1);
    FinishTablePage(engine, value);
}

}  // namespace

// Clears its outputs before summing, so callers may pass used variables. Amounts of all matching
// items are added, but present needs at least one book value above 0; otherwise absent stays 1,
// also when nothing matches.
int SumBankruptcyAssetsByClass(const CCust& cust, int assetClass, AssetSum& book, AssetSum& valued, int& present,
                               int& absent) {
    book = valued = 0;
    present = 0;
    absent = 1;
    for (INT_PTR i = 0; i < cust.stockItems.GetSize(); ++i) {
        const CStockItem2* s = cust.stockItems[i];
        if (!s || !IsAssetOfClass(*s, assetClass)) continue;
        book += s->bookValue.amount;
        valued += s->appraisedValue.amount;
        if (s->bookValue.amount > 0) {
            present = 1;
            absent = 0;
        }
    }
    return 1;
}

// Fills the five cells of the currently selected row, so a page with at least five columns must be
// started first. The size applies to the caption alone.
void WriteInventoryRow(CReplaceDoc& engine, const char* caption, AssetSum book, int present, int absent,
                       AssetSum valued, const char* note, int size) {
    CTableItem& t = engine.m_table;
    const int row = t.currentRow;
    InventoryCell(t, 0, row, caption, kAlignCentre, size);
    // Without the present flag both amount cells stay blank, whatever sums were passed in.
    if (present) InventoryAmountCell(t, 1, row, book, 21, 0);
    else InventoryCell(t, 1, row, "", kAlignRight, 21, 0);
    // The two boxes follow separate flags; it is up to the caller to pass opposite ones.
    InventoryCell(t, 2, row, CString(present ? "■有\r\n" : "□有\r\n") + (absent ? "■無" : "□無"), kAlignLeft, 21);
    if (present) InventoryAmountCell(t, 3, row, valued, 21, 0);
    else InventoryCell(t, 3, row, "", kAlignRight, 21, 0);
    InventoryCell(t, 4, row, note, kAlignLeft, 20, 0);
}

// A null case still yields a table, built from an empty case. For other names the value is left
// untouched and notMine is returned.
TableResult WriteTrusteeInventory(CReplaceDoc& engine, const CString& name, CString& value, CCust* cust) {
    static const CCust none;
    const CCust& c = cust ? *cust : none;
    if (name == "目録") WriteInventorySummary(engine, c, value);
    else if (name == "財産目録") WriteInventoryProperty(engine, c, value);
    else return TableResult::notMine;
    return TableResult::table;
}
