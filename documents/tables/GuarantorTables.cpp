/*
 * Lists the guarantors of a customer's debts in one of two layouts chosen by placeholder name. The
 * guarantors are first gathered from the debt items into a list of owned copies, one per name, and
 * that list is then written row by row into the engine's shared table and finished into the value.
 * The court form is padded with blank rows to a minimum length, while the plain list is as long as
 * its data.
 */
#include "documents/tables/GuarantorTables.h"

#include <algorithm>

#include "common/Amount.h"
#include "documents/engine/ReplaceDoc.h"
#include "model/Comaker.h"
#include "model/Cust.h"
#include "model/Item.h"

namespace {

// Compares names exactly, so two spellings of one person count as two guarantors.
bool Gathered(const std::vector<std::unique_ptr<CComaker>>& list, const CString& name) {
    return std::any_of(list.begin(), list.end(), [&name](const auto& g) { return g->name == name; });
}

// Leaves the cell selected; the row height and line spacing calls in the court form rely on that.
void GuarantorPut(CTableItem& t, int column, int row, const CString& text, int align, int size, int top, int left, int bottom,
         int right) {
    t.SelectRow(row);
    t.SelectColumn(column);
    t.SetText(text);
    t.SetAlign(align);
    t.SetFontSize(size);
    t.SetBorders(top, left, bottom, right);
}

CString AddressBlock(const CComaker& g) { return "〒" + g.postalCode + "\r\n" + g.address; }

void WriteCourtForm(CReplaceDoc& engine, const std::vector<std::unique_ptr<CComaker>>& list, CString& value) {
    static const DWORD edges[] = {1371, 3711, 4675, 8587};
    // One header plus at least ten rows: 3 guarantors give 11 rows, 7 of them blank, and 14 give
    // 15.
    const int n = (int)list.size(), rows = 1 + std::max(n, 10);
    // Returns before the table is started, so the value stays empty as the caller left it.
    if (rows > 32000) return;
    CTableItem& t = engine.m_table;
    StartTablePage(engine, CTableGeometry{99, 180, edges, 4}, rows);
    GuarantorPut(t, 0, 0, "債権者一覧\r\n表の番号", 3, 18, 17, 17, 1, 1);
    t.SetRowHeight(-794);
    GuarantorPut(t, 1, 0, "保証人名", 3, 21, 17, 1, 1, 1);
    GuarantorPut(t, 2, 0, "続　柄\r\n・\r\n関　係", 3, 21, 17, 1, 1, 1);
    t.SetLineSpacing(-240);
    GuarantorPut(t, 3, 0, "住　　　　　所", 3, 21, 17, 1, 1, 17);
    for (int r = 1; r < rows; ++r) {
        // Row 0 is the header, so row r shows entry r - 1; rows past the end get a null pointer
        // and are printed blank.
        const CComaker* g = r <= n ? list[(size_t)r - 1].get() : nullptr;
        GuarantorPut(t, 0, r, g ? IntToText(r) : CString(), 3, 21, 1, 17, 17, 1);
        t.SetRowHeight(-1077);
        GuarantorPut(t, 1, r, g ? g->name : CString(), 3, 21, 1, 1, 17, 1);
        // The relationship is left empty even for a gathered guarantor.
        GuarantorPut(t, 2, r, "", 3, 21, 1, 1, 17, 1);
        // A blank row still carries the postal mark and dash, ready to be filled in by hand.
        GuarantorPut(t, 3, r, g ? AddressBlock(*g) : CString("〒　　－　　　　\r\n"), 0, 21, 1, 1, 17, 17);
    }
    FinishTablePage(engine, value);
}

void WritePlainList(CReplaceDoc& engine, const std::vector<std::unique_ptr<CComaker>>& list, CString& value) {
    static const DWORD edges[] = {2340, 9161};
    const int n = (int)list.size();
    if (n + 2 > 32000) return;
    CTableItem& t = engine.m_table;
    StartTablePage(engine, CTableGeometry{56, 0, edges, 2}, n + 2);
    GuarantorPut(t, 0, 0, "保証人氏名", 3, 21, 4, 4, 1, 1);
    GuarantorPut(t, 1, 0, "郵便番号・住所", 3, 21, 4, 1, 1, 4);
    for (int r = 1; r <= n; ++r) {
        GuarantorPut(t, 0, r, list[(size_t)r - 1]->name, 3, 21, 1, 4, 1, 1);
        GuarantorPut(t, 1, r, AddressBlock(*list[(size_t)r - 1]), 0, 21, 1, 1, 1, 4);
    }
    // A closing empty row carries the table's bottom border, hence n + 2 rows; with no guarantors
    // only the header and this row remain.
    GuarantorPut(t, 0, n + 1, "", 3, 21, 1, 4, 4, 1);
    GuarantorPut(t, 1, n + 1, "", 3, 21, 1, 1, 4, 4);
    FinishTablePage(engine, value);
}

}  // namespace

// Keeps the order of the debt items, and within an item takes its own guarantor before those in
// its list. The first entry with a name wins: a later one with the same name but another address
// is dropped.
std::vector<std::unique_ptr<CComaker>> GatherGuarantors(const CCust& cust) {
    std::vector<std::unique_ptr<CComaker>> list;
    const auto& items = cust.Bankruptcy.debtItems;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        const CItem* item = items[i];
        // Guarantors of excluded debts are not listed unless another debt names them too.
        if (!item || item->excluded != 0) continue;
        if (!item->guarantorName.IsEmpty() && !Gathered(list, item->guarantorName)) {
            auto own = std::make_unique<CComaker>();
            item->GetFirstGuarantor(*own);
            list.push_back(std::move(own));
        }
        for (INT_PTR k = 0; k < item->guarantors.GetSize(); ++k) {
            const CComaker* g = item->guarantors[k];
            if (!g || Gathered(list, g->name)) continue;
            // A copy is made because the returned list owns its entries, while the original stays
            // with the debt item.
            auto copy = std::make_unique<CComaker>();
            copy->CopyFrom(*g);
            list.push_back(std::move(copy));
        }
    }
    return list;
}

TableResult WriteGuarantorTable(CReplaceDoc& engine, const CString& name, CString& value, CCust* cust) {
    const bool form = name == "保証人表１";
    if (!form && name != "保証人一覧") return TableResult::table;
    value.Empty();
    static const CCust none;
    // A null customer is replaced by an empty one, so the table is still produced: ten blank rows
    // in the court form, no entries in the plain list.
    const auto list = GatherGuarantors(cust ? *cust : none);
    if (form) WriteCourtForm(engine, list, value);
    else WritePlainList(engine, list, value);
    return TableResult::table;
}
