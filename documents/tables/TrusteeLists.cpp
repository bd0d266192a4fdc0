/*
 * Builds one of five creditor tables from the debt items in use of a case;
 * WriteTrusteeCreditorList picks the writer by name. Each writer settles its number of rows first,
 * because StartTablePage takes it up front, then fills the cells of engine.m_table and ends with
 * FinishTablePage, which is given the output value. The table keeps a selected row and column
 * between calls, so border, spacing and merge calls act on the cell that the text or amount helper
 * selected last. Moving such a call away from its cell formats another one. Subtotal rows are
 * printed but never added to the grand total.
 */
#include "documents/tables/TrusteeLists.h"

#include <algorithm>
#include <vector>

#include "common/Prefecture.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/tables/TableWriters.h"
#include "model/Cust.h"
#include "model/Item.h"

namespace {

// A column layout given as widths: the right edges are their running sums.
struct CTrusteeLayout {
    // Right edges in ascending order, one per column: widths 623, 2097, 1615 become 623, 2720,
    // 4335.
    std::vector<DWORD> edges;
    CTrusteeLayout(std::initializer_list<DWORD> widths) {
        DWORD edge = 0;
        for (DWORD w : widths) edges.push_back(edge += w);
    }
    // The geometry is built from a pointer into edges, so the layout has to outlive the table's
    // use of it. The writers keep their layouts as function statics for that reason.
    CTableGeometry Geometry(int cellGap, int rowLeft) const {
        return CTableGeometry{cellGap, rowLeft, edges.data(), (int)edges.size()};
    }
};

// An item whose claimId matches no creditor gets a shared empty record. Callers can therefore read
// the fields without a null test, and the row shows blank creditor cells.
const CCredit& TrusteeCreditor(const CCust& cust, const CItem& item) {
    static const CCredit none;
    const CCredit* c = cust.FindCreditBySaikensId(item.claimId);
    return c ? *c : none;
}

// Leaves its cell selected, which callers use to add line spacing, borders or merges right
// afterwards. A size of 0 makes no font call, so the cell keeps the size it has.
void TrusteeText(CTableItem& t, int column, int row, const char* text, int align, int size = 0) {
    t.SelectRow(row);
    t.SelectColumn(column);
    t.SetText(text);
    t.SetAlign(align);
    if (size) t.SetFontSize(size);
}

// Takes 64 bits because it also writes subtotals and totals, not just the amount of a single
// claim.
void TrusteeAmount(CTableItem& t, int column, int row, LONGLONG amount, int size = 0) {
    t.SelectRow(row);
    t.SelectColumn(column);
    t.SetAmount(amount);
    t.SetAlign(kAlignRight);
    if (size) t.SetFontSize(size);
}

// Has no size parameter; a caller that needs a certain font size must set it afterwards while the
// cell can still be selected.
void TrusteeInt(CTableItem& t, int column, int row, int n, int align = kAlignRight) {
    t.SelectRow(row);
    t.SelectColumn(column);
    t.SetInt(n);
    t.SetAlign(align);
}

// The nested items of an item that are in use.
std::vector<const CItem*> TrusteeNested(const CItem& item) {
    // Null and excluded entries are dropped, but hasSubItems is not consulted; a caller that
    // depends on that flag tests it itself. The pointers are borrowed from the item and must not
    // be deleted.
    std::vector<const CItem*> nested;
    for (INT_PTR k = 0; k < item.subItems.GetSize(); ++k)
        if (item.subItems[k] && !item.subItems[k]->excluded) nested.push_back(item.subItems[k]);
    return nested;
}

// The starting point of the five writers. An excluded item is left out together with its nested
// items, since those are reached only through their parent. The order of the case is kept, and it
// becomes the numbering of the lists.
std::vector<const CItem*> TrusteeItemsInUse(const CCust& cust) {
    std::vector<const CItem*> items;
    for (INT_PTR i = 0; i < cust.Bankruptcy.debtItems.GetSize(); ++i)
        if (cust.Bankruptcy.debtItems[i] && !cust.Bankruptcy.debtItems[i]->excluded)
            items.push_back(cust.Bankruptcy.debtItems[i]);
    return items;
}

// The meaning of subject depends on claimClass: 0 is labour in class 1 but a loan in class 0. Both
// fields have to be tested together.
bool TrusteeIsPublicCharge(const CItem& i) { return i.claimClass == 1 && i.subject == 1; }
bool TrusteeIsLabourClaim(const CItem& i) { return i.claimClass == 1 && i.subject == 0; }
bool TrusteeIsLease(const CItem& i) { return i.claimClass == 0 && i.subject == 3; }

// The summary's group of an item: 0 public charges, 1 labour, 2 financial institutions, 3 general, 4 lease.
int TrusteeGroup(const CCust& cust, const CItem& item) {
    // The order decides the group: the claim's kind is tested before the creditor's name, so a
    // lease owed to a bank is a lease (4) and not a financial claim (2). What is left, class 2
    // included, is split by the name alone.
    if (TrusteeIsPublicCharge(item)) return 0;
    if (TrusteeIsLabourClaim(item)) return 1;
    if (TrusteeIsLease(item)) return 4;
    return IsFinancialInstitution(TrusteeCreditor(cust, item).officialName) ? 2 : 3;
}

// Counts and sums follow different rules. A bank loan of 300,000 with a nested public charge of
// 50,000 adds 1 to counts[2] and 300,000 to sums[2], then 50,000 to sums[0] while counts[0] stays
// as it was.
void WriteTrusteeSummary(CReplaceDoc& engine, const CCust& cust, CString& value) {
    static const CTrusteeLayout layout{623, 2097, 1615, 2267, 2040};
    // Seven rows: the heading, the five groups in rows 1 to 5 and the total in row 6. The fixed
    // row numbers below depend on this.
    StartTablePage(engine, layout.Geometry(99, 5), 7, CTableDefaults{21});
    CTableItem& t = engine.m_table;
    int counts[5] = {}, totalCount = 0;
    LONGLONG sums[5] = {}, total = 0;
    for (const CItem* item : TrusteeItemsInUse(cust)) {
        const int g = TrusteeGroup(cust, *item);
        ++counts[g];
        sums[g] += item->currentAmount;
        // A nested item is grouped by its own class, subject and creditor, so its amount can land
        // in another group than its parent's.
        for (const CItem* n : TrusteeNested(*item)) sums[TrusteeGroup(cust, *n)] += n->currentAmount;
    }
    static const char* const kHeads[] = {"", "債権者名", "人数", "債権額(円)", "備考"};
    for (int c = 0; c < 5; ++c) TrusteeText(t, c, 0, kHeads[c], kAlignCentre);
    // The captions are indexed by the result of TrusteeGroup; reordering them without changing
    // that function would put the sums under the wrong names.
    static const char* const kGroups[] = {"公租公課", "労働債権", "金融機関", "一般債権", "リース債権"};
    static const char* const kNumbers[] = {"1", "2", "3", "4", "5"};
    for (int g = 0; g < 5; ++g) {
        TrusteeText(t, 0, g + 1, kNumbers[g], kAlignCentre);
        TrusteeText(t, 1, g + 1, kGroups[g], kAlignCentre);
        TrusteeInt(t, 2, g + 1, counts[g]);
        TrusteeAmount(t, 3, g + 1, sums[g]);
        TrusteeText(t, 4, g + 1, "", kAlignLeft);
        totalCount += counts[g];
        total += sums[g];
    }
    TrusteeText(t, 0, 6, "", kAlignCentre);
    TrusteeText(t, 1, 6, "総合計", kAlignCentre);
    TrusteeInt(t, 2, 6, totalCount);
    TrusteeAmount(t, 3, 6, total);
    TrusteeText(t, 4, 6, "", kAlignLeft);
    // Borders come after the cell contents. Between the heading and the total only the row is
    // selected anew, so the column c chosen for row 0 also serves row 6.
    for (int c = 0; c < 5; ++c) {
        t.SelectRow(0);
        t.SelectColumn(c);
        t.SetTopBorder(17);
        t.SetBottomBorder(17);
        t.SelectRow(6);
        t.SetTopBorder(4);
        t.SetBottomBorder(17);
    }
    for (int r = 0; r < 7; ++r) {
        t.SelectRow(r);
        t.SelectColumn(0);
        t.SetLeftBorder(17);
        t.SelectColumn(4);
        t.SetRightBorder(17);
    }
    // Runs after the frame loop and takes the right edge off the total row's empty number cell,
    // which leaves it open towards the caption.
    t.SelectRow(6);
    t.SelectColumn(0);
    t.SetRightBorder(0);
    FinishTablePage(engine, value);
}

// The range test comes before the array access, so a negative subject or one above 3 gives その他
// instead of reading outside kKinds. Class 2 has no kinds of its own here.
const char* TrusteeClaimKind(const CItem& item) {
    if (item.claimClass == 0) {
        static const char* const kKinds[] = {"借入金", "手形債権", "買掛金", "リース債権"};
        return item.subject >= 0 && item.subject < 4 ? kKinds[item.subject] : "その他";
    }
    if (item.claimClass == 1) return item.subject == 0 ? "労働債権" : item.subject == 1 ? "公租公課" : "その他";
    return "その他";
}

// The claims are split into general ones (class 0) and priority ones (classes 1 and 2), and the
// general ones are written first. A nested claim joins the list of its own class, so it may stand
// far from its parent. An item of another class is left out along with its nested claims.
void WriteTrusteeNumberedList(CReplaceDoc& engine, const CCust& cust, CString& value) {
    std::vector<const CItem*> general, priority;
    for (const CItem* item : TrusteeItemsInUse(cust)) {
        if (item->claimClass == 0) {
            general.push_back(item);
            if (item->hasSubItems)
                for (const CItem* n : TrusteeNested(*item))
                    if (n->claimClass == 0) general.push_back(n);
        } else if (item->claimClass == 1 || item->claimClass == 2) {
            priority.push_back(item);
            if (item->hasSubItems)
                for (const CItem* n : TrusteeNested(*item))
                    if (n->claimClass == 1 || n->claimClass == 2) priority.push_back(n);
        }
    }
    // Nested claims count as full rows. Three claims give 1 + 20 = 21 table rows, 17 of them
    // blank; 23 claims give 24 rows and no blank one.
    const int written = (int)(general.size() + priority.size());
    static const CTrusteeLayout layout{328, 1190, 470, 1927, 793, 924, 1190, 2154};
    StartTablePage(engine, layout.Geometry(20, 0), 1 + std::max(written, 20), CTableDefaults{12});
    CTableItem& t = engine.m_table;
    static const char* const kHeads[] = {"番号", "債権者名", "〒", "住所（送達場所）", "TEL\r\nFAX", "債権の種類",
                                         "債権額（円）", "備考"};
    for (int c = 0; c < 8; ++c) {
        TrusteeText(t, c, 0, kHeads[c], kAlignCentre, 12);
        // The heading of this column has two lines, so its spacing is tightened; the call relies
        // on the cell still being selected from the line before.
        if (c == 4) t.SetLineSpacing(-120);
        t.SetBottomBorder(4);
    }
    // Starts at 1 because row 0 is the heading. FormatTrusteeClaimRemarks advances it through the
    // reference, so the same counter gives the row, the printed number and the end of the filling
    // loop.
    int counter = 1;
    bool groupFlag = false;
    for (const CItem* item : general) FormatTrusteeClaimRemarks(engine, cust, item, counter, groupFlag);
    // Must be raised after the general claims and before the priority ones; raised earlier, the
    // heavier line would fall inside the general group.
    groupFlag = true;
    for (const CItem* item : priority) FormatTrusteeClaimRemarks(engine, cust, item, counter, groupFlag);
    while (counter <= 20) FormatTrusteeClaimRemarks(engine, cust, nullptr, counter, groupFlag);
    FinishTablePage(engine, value);
}

// The first matching condition wins and hides the rest: a seized claim with a lawsuit reads 差押あり
// only. The class remark and the free remarks are reached when none of the special conditions
// holds.
CString TrusteeRemark(const CItem& item, bool& guarantorLines) {
    guarantorLines = false;
    if (item.seized) return "差押あり";
    if (item.hasLawsuit) return CString("訴訟あり：") + item.lawsuit.caseName;
    if (item.separateSatisfaction) return "別除権付き";
    if (item.hasGuarantor) {
        // Tells the caller that the text holds a line break, so that it can tighten the spacing of
        // the cell. It is reset at the start, so a caller may reuse its variable.
        guarantorLines = true;
        return CString("保証人：") + item.guarantorName + "\r\n〒" + item.guarantorPostCode + " " +
               item.guarantorAddress;
    }
    if (item.claimClass == 1 || item.claimClass == 2) return "優先的破産債権";
    return item.remarks;
}

// The lease and the financial-institution lists' guarantor mark of an item.
const char* TrusteeGuarantorMark(const CItem& item, bool spaced) {
    // The mark follows the guarantor's name and not the hasGuarantor flag. The spaced form ends in
    // a full-width space because the financial list appends the security mark to it.
    if (spaced) return item.guarantorName.IsEmpty() ? "□保証人有　" : "■保証人有　";
    return item.guarantorName.IsEmpty() ? "□保証人有" : "■保証人有";
}

// The blank rows of a list up to its total row, which stands at row 12 at least.
int TrusteeTotalRow(int rowsWritten) { return std::max(rowsWritten, 12); }

// Fills columns 0 to 5, which the lease list and the public charges have in common. The financial
// list has a branch column in between and writes its own cells.
void TrusteeCreditorCells(CTableItem& t, int row, int number, const CCredit& credit) {
    TrusteeInt(t, 0, row, number, kAlignCentre);
    TrusteeText(t, 1, row, credit.officialName, kAlignLeft);
    TrusteeText(t, 2, row, credit.postalCode, kAlignCentre);
    TrusteeText(t, 3, row, credit.address1, kAlignLeft);
    TrusteeText(t, 4, row, credit.phone, kAlignCentre);
    TrusteeText(t, 5, row, credit.fax, kAlignCentre);
}

// Leaves the given row selected, with its last column; the lease list uses this to set the bottom
// border of its total row.
void TrusteeLineAbove(CTableItem& t, int row, int columns, int code = 4) {
    t.SelectRow(row);
    for (int c = 0; c < columns; ++c) {
        t.SelectColumn(c);
        t.SetTopBorder(code);
    }
}

// One item of the lease list: its row, the rows of its nested leases and their subtotal.
struct CTrusteeEntry {
    // Borrowed from the case, like the nested pointers; an entry lives only while its list is
    // being written.
    const CItem* item;
    std::vector<const CItem*> nested;
};

// Works in two passes: the first gathers the leases and counts their rows, the second writes them.
// The conditions for a subtotal row must agree in both, or the rows written would no longer match
// the rows reserved.
void WriteTrusteeLeaseList(CReplaceDoc& engine, const CCust& cust, CString& value) {
    std::vector<CTrusteeEntry> entries;
    // Starts at 2 for the two heading rows, so the finished count is also the index of the first
    // free row. One lease with two nested ones gives 2 + 1 + 3 = 6, which TrusteeTotalRow raises
    // to 12, for a table of 13 rows.
    int rows = 2;
    for (const CItem* item : TrusteeItemsInUse(cust)) {
        if (!TrusteeIsLease(*item)) continue;
        CTrusteeEntry e{item, {}};
        for (const CItem* n : TrusteeNested(*item))
            if (n->claimClass == 0) e.nested.push_back(n);
        rows += 1 + (e.nested.empty() ? 0 : (int)e.nested.size() + 1);
        entries.push_back(std::move(e));
    }
    const int totalRow = TrusteeTotalRow(rows);
    static const CTrusteeLayout layout{289, 1888, 765, 2092, 1077, 1077, 1871, 1202, 1293, 1276, 2472};
    StartTablePage(engine, layout.Geometry(99, 5), totalRow + 1, CTableDefaults{16});
    CTableItem& t = engine.m_table;
    static const char* const kHeads[] = {"番号", "会社名", "〒", "住所", "電話番号", "FAX番号", "物件", "所在地",
                                         "月額リース料(円)\r\n(消費税込)", "残リース料(円)\r\n(所費税込)", "備考"};
    for (int c = 0; c < 11; ++c) {
        TrusteeText(t, c, 0, kHeads[c], kAlignCentre);
        t.SetTopBorder(17);
        // The two amount columns have a second heading line in row 1. The other columns join rows
        // 0 and 1 into one cell: the merge is started while row 0 is selected and continued once
        // row 1 has been selected by the empty text.
        if (c == 8 || c == 9) {
            t.SetCharScale(80);
            t.SetLineSpacing(-160);
            t.SetRowHeight(-595);
            TrusteeText(t, c, 1, "リース契約ごと", kAlignCentre);
            t.SetCharScale(90);
            t.SetLineSpacing(-320);
            t.SetRowHeight(-465);
        } else {
            t.StartVerticalMerge();
            TrusteeText(t, c, 1, "", kAlignCentre);
            t.MergeWithAbove();
        }
    }
    int row = 2, number = 0;
    LONGLONG total = 0;
    for (const CTrusteeEntry& e : entries) {
        const CItem& item = *e.item;
        TrusteeCreditorCells(t, row, ++number, TrusteeCreditor(cust, item));
        // Captures by reference, so it writes to the current row and adds the lease to the total.
        // It has to run exactly once per lease and before row is advanced.
        auto leaseCells = [&](const CItem& lease) {
            TrusteeText(t, 6, row, lease.detailText1, kAlignLeft);
            TrusteeText(t, 7, row, lease.detailText2, kAlignLeft);
            TrusteeAmount(t, 8, row, 0);
            TrusteeAmount(t, 9, row, lease.currentAmount);
            TrusteeText(t, 10, row, TrusteeGuarantorMark(lease, false), kAlignLeft);
            total += lease.currentAmount;
        };
        leaseCells(item);
        ++row;
        if (e.nested.empty()) continue;
        // Starts from the parent's own amount: 100,000 with nested leases of 20,000 and 30,000
        // gives a subtotal of 150,000. The total has already received the three amounts through
        // leaseCells, so sum is not added to it.
        LONGLONG sum = item.currentAmount;
        for (const CItem* n : e.nested) {
            leaseCells(*n);
            sum += n->currentAmount;
            ++row;
        }
        TrusteeText(t, 7, row, "計", kAlignRight);
        TrusteeAmount(t, 8, row, 0);
        TrusteeAmount(t, 9, row, sum);
        TrusteeLineAbove(t, row, 11);
        ++row;
    }
    TrusteeText(t, 7, totalRow, "合計", kAlignRight);
    TrusteeAmount(t, 8, totalRow, 0);
    TrusteeAmount(t, 9, totalRow, total);
    t.SetRowHeight(-397);
    TrusteeLineAbove(t, totalRow, 11);
    // Selects columns only; the total row is still selected from the call above.
    for (int c = 0; c < 11; ++c) {
        t.SelectColumn(c);
        t.SetBottomBorder(17);
    }
    FinishTablePage(engine, value);
}

// A range is written only when detailText1 is filled; otherwise the due date stands alone, without
// a leading ～.
CString TrusteeChargeDates(const CItem& item) {
    if (!item.detailText1.IsEmpty()) return item.detailText1 + "～" + item.dueDate;
    return item.dueDate;
}

// Same two passes as the lease list, with one heading row. Only a public charge at the top level
// opens an entry, but below it nested claims of class 1 are taken whatever their subject.
void WriteTrusteePublicCharges(CReplaceDoc& engine, const CCust& cust, CString& value) {
    std::vector<CTrusteeEntry> entries;
    int rows = 1;
    for (const CItem* item : TrusteeItemsInUse(cust)) {
        if (!TrusteeIsPublicCharge(*item)) continue;
        CTrusteeEntry e{item, {}};
        for (const CItem* n : TrusteeNested(*item))
            if (n->claimClass == 1) e.nested.push_back(n);
        rows += 1 + (e.nested.empty() ? 0 : (int)e.nested.size() + 1);
        entries.push_back(std::move(e));
    }
    const int totalRow = TrusteeTotalRow(rows);
    static const CTrusteeLayout layout{312, 1916, 1020, 3230, 1247, 1089, 1916, 1077, 2563};
    StartTablePage(engine, layout.Geometry(99, 5), totalRow + 1, CTableDefaults{16});
    CTableItem& t = engine.m_table;
    static const char* const kHeads[] = {"", "名前", "〒", "住所", "電話番号", "FAX番号", "種類", "金額(円)", "備考"};
    for (int c = 0; c < 9; ++c) {
        TrusteeText(t, c, 0, kHeads[c], kAlignCentre);
        t.SetBorders(17, 17, 17, 17);
    }
    int row = 1, number = 0;
    LONGLONG total = 0;
    for (const CTrusteeEntry& e : entries) {
        TrusteeCreditorCells(t, row, ++number, TrusteeCreditor(cust, *e.item));
        // Adds to the total as a side effect, so the subtotal row below is written without it.
        auto chargeCells = [&](const CItem& charge) {
            TrusteeText(t, 6, row, charge.kindText, kAlignLeft);
            TrusteeAmount(t, 7, row, charge.currentAmount);
            TrusteeText(t, 8, row, TrusteeChargeDates(charge), kAlignLeft);
            total += charge.currentAmount;
        };
        chargeCells(*e.item);
        ++row;
        if (e.nested.empty()) continue;
        LONGLONG sum = e.item->currentAmount;
        for (const CItem* n : e.nested) {
            chargeCells(*n);
            sum += n->currentAmount;
            ++row;
        }
        TrusteeText(t, 6, row, "計", kAlignCentre);
        TrusteeAmount(t, 7, row, sum);
        ++row;
    }
    TrusteeText(t, 5, totalRow, "合計", kAlignRight);
    TrusteeAmount(t, 7, totalRow, total);
    TrusteeLineAbove(t, totalRow, 9);
    FinishTablePage(engine, value);
}

// Subject 0 is tested first, so a loan is a even when its kind text contains 社債. Find gives a
// negative result when the word is absent, which leads to c.
const char* TrusteeTypeLetter(const CItem& item) {
    if (item.subject == 0) return "a";
    return item.kindText.Find("社債") >= 0 ? "b" : "c";
}

void WriteTrusteeFinancialList(CReplaceDoc& engine, const CCust& cust, CString& value) {
    std::vector<CTrusteeEntry> entries;
    int rows = 1;
    for (const CItem* item : TrusteeItemsInUse(cust)) {
        // With the name test that follows, this selects the same top-level items as group 2 of
        // TrusteeGroup. A change to the grouping has to be made in both places to keep the summary
        // and this list in step.
        if (TrusteeIsLabourClaim(*item) || TrusteeIsPublicCharge(*item) || TrusteeIsLease(*item)) continue;
        if (!IsFinancialInstitution(TrusteeCreditor(cust, *item).officialName)) continue;
        CTrusteeEntry e{item, {}};
        for (const CItem* n : TrusteeNested(*item))
            if (n->claimClass == 0) e.nested.push_back(n);
        rows += 1 + (e.nested.empty() ? 0 : (int)e.nested.size() + 1);
        entries.push_back(std::move(e));
    }
    const int totalRow = TrusteeTotalRow(rows);
    static const CTrusteeLayout layout{368, 1496, 1315, 822, 2551, 1133, 1179, 578, 453, 1315, 1213, 2675};
    StartTablePage(engine, layout.Geometry(99, 5), totalRow + 1, CTableDefaults{16});
    CTableItem& t = engine.m_table;
    static const char* const kHeads[] = {"番号",     "金融機関名", "支店名",       "〒",     "住所", "電話番号",
                                         "FAX番号", "種別※)",     "元本番号", "元本残高(円)", "(小計)", "備考"};
    for (int c = 0; c < 12; ++c) {
        TrusteeText(t, c, 0, kHeads[c], kAlignCentre);
        if (c == 7 || c == 8) t.SetLineSpacing(-160);
    }
    int row = 1, number = 0;
    LONGLONG total = 0;
    for (const CTrusteeEntry& e : entries) {
        const CItem& item = *e.item;
        const CCredit& credit = TrusteeCreditor(cust, item);
        TrusteeInt(t, 0, row, ++number);
        TrusteeText(t, 1, row, credit.officialName, kAlignLeft);
        TrusteeText(t, 2, row, credit.branchName, kAlignLeft);
        TrusteeText(t, 3, row, credit.postalCode, kAlignCentre);
        TrusteeText(t, 4, row, credit.address1, kAlignCentre);
        t.SetLineSpacing(-160);
        TrusteeText(t, 5, row, credit.phone, kAlignLeft);
        TrusteeText(t, 6, row, credit.fax, kAlignLeft);
        TrusteeText(t, 7, row, TrusteeTypeLetter(item), kAlignCentre);
        TrusteeInt(t, 8, row, 1);
        TrusteeAmount(t, 9, row, item.currentAmount);
        TrusteeText(t, 10, row, "", kAlignRight);
        // Held as a CString because the remark is joined with +, which two plain character
        // pointers do not allow.
        const CString mark = TrusteeGuarantorMark(item, true);
        TrusteeText(t, 11, row, mark + (item.security.IsEmpty() ? "□担保有" : "■担保有"), kAlignLeft);
        total += item.currentAmount;
        ++row;
        if (e.nested.empty()) continue;
        LONGLONG sum = item.currentAmount;
        // The parent is principal number 1, so nested claims are numbered from 2. The number
        // starts again for each entry.
        int principal = 1;
        for (const CItem* n : e.nested) {
            TrusteeText(t, 7, row, TrusteeTypeLetter(*n), kAlignCentre);
            TrusteeInt(t, 8, row, ++principal);
            TrusteeAmount(t, 9, row, n->currentAmount);
            TrusteeText(t, 11, row, mark + "□担保有", kAlignLeft);
            sum += n->currentAmount;
            total += n->currentAmount;
            ++row;
        }
        // The subtotal has its own column 10, beside the single balances in column 9. It appears
        // only for entries with nested claims.
        TrusteeAmount(t, 10, row, sum);
        TrusteeLineAbove(t, row, 12);
        ++row;
    }
    TrusteeText(t, 8, totalRow, "合計", kAlignRight);
    TrusteeAmount(t, 9, totalRow, total);
    // The grand total is repeated here; it is not the sum of the cells above, since entries
    // without nested claims have no subtotal.
    TrusteeAmount(t, 10, totalRow, total);
    TrusteeLineAbove(t, totalRow, 12);
    FinishTablePage(engine, value);
}

}  // namespace

// Needs a table already started with enough rows, as it writes straight into row rowCounter.
// Claims and blank rows go through the same cells, so both get the same sizes, alignment and upper
// line.
void FormatTrusteeClaimRemarks(CReplaceDoc& engine, const CCust& cust, const CItem* item, int& rowCounter,
                               bool& groupFlag) {
    CTableItem& t = engine.m_table;
    const int row = rowCounter;
    // The code of the line above the row: 4 for the first row under the heading, 17 where a new
    // group begins, otherwise 1. The first row is tested first and keeps 4 whatever the flag says.
    int top = 1;
    if (row == 1) top = 4;
    else if (groupFlag) {
        top = 17;
        // Cleared as soon as it is used, so that the following rows of the group return to the
        // thin line.
        groupFlag = false;
    }
    static const CCredit none;
    // For a blank row the empty record supplies the creditor texts, so only the cells that read
    // the item itself need a test.
    const CCredit& credit = item ? TrusteeCreditor(cust, *item) : none;
    if (item) TrusteeInt(t, 0, row, row);
    else TrusteeText(t, 0, row, "", kAlignRight, 12);
    TrusteeText(t, 1, row, credit.officialName, kAlignLeft, 12);
    TrusteeText(t, 2, row, credit.postalCode, kAlignLeft, 10);
    TrusteeText(t, 3, row, StripPrefecture(credit.address1), kAlignLeft, 12);
    TrusteeText(t, 4, row, item ? credit.phone + "\r\n" + credit.fax : CString(), kAlignLeft, 12);
    // Applies to the telephone cell, which holds two lines; it must stay directly after that cell
    // is written.
    t.SetLineSpacing(-120);
    TrusteeText(t, 5, row, item ? TrusteeClaimKind(*item) : "", kAlignCentre, 12);
    if (item) TrusteeAmount(t, 6, row, item->currentAmount, 12);
    else TrusteeText(t, 6, row, "", kAlignRight, 12);
    bool guarantorLines = false;
    // TrusteeRemark sets guarantorLines while the argument is evaluated, so the flag is ready when
    // the next line reads it and column 7 is still selected.
    TrusteeText(t, 7, row, item ? TrusteeRemark(*item, guarantorLines) : CString(), kAlignLeft, 12);
    if (guarantorLines) t.SetLineSpacing(-120);
    // TrusteeInt sets no font size, so the number cell gets its 12 here. The row is still
    // selected, and only the column has to change.
    t.SelectColumn(0);
    t.SetFontSize(12);
    TrusteeLineAbove(t, row, 8, top);
    // Advances for blank rows too; without this the caller's filling loop would not end.
    ++rowCounter;
}

// Names are compared whole. Without a customer an empty case is used, so a known name still gives
// a table, with headings, blank rows and zero totals. For an unknown name value is left untouched.
TableResult WriteTrusteeCreditorList(CReplaceDoc& engine, const CString& name, CString& value, CCust* cust) {
    static const CCust none;
    const CCust& c = cust ? *cust : none;
    if (name == "総括表") WriteTrusteeSummary(engine, c, value);
    else if (name == "総括列挙") WriteTrusteeNumberedList(engine, c, value);
    else if (name == "リース") WriteTrusteeLeaseList(engine, c, value);
    else if (name == "公租公課") WriteTrusteePublicCharges(engine, c, value);
    else if (name == "金融機関") WriteTrusteeFinancialList(engine, c, value);
    else return TableResult::notMine;
    return TableResult::table;
}
