#include "documents/tables/HouseholdBudget.h"

#include <algorithm>
#include <vector>

#include "documents/engine/ReplaceDoc.h"
#include "model/Cust.h"
#include "model/HensaiPlan.h"
#include "documents/keywords/KeywordTable.h"

namespace {


void HouseholdPut(CTableItem& t, int column, int row, const CString& text, int align) {
    t.SelectRow(row);
    t.SelectColumn(column);
    t.SetText(text);
    t.SetAlign(align);
    t.SetFontSize(20);
}

void HouseholdPutAmount(CTableItem& t, int column, int row, LONGLONG amount) {
    t.SelectRow(row);
    t.SelectColumn(column);
    t.SetAmount(amount);
    t.SetAlign(kAlignRight);
    t.SetFontSize(20);
}

std::vector<const CRecPay*> Items(const CRecList<CRecPay>& list, bool income) {
    std::vector<const CRecPay*> items;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (list[i] && list[i]->IsIncome() == income) items.push_back(list[i]);
    return items;
}

void WriteBudget(CReplaceDoc& engine, const CCust& cust, CString& value) {
    static const DWORD edges[] = {1641, 3381, 5121, 6862, 8603};
    const auto income = Items(cust.Housekeeping1, true), expense = Items(cust.Housekeeping1, false);
    const int n = (int)(income.size() + expense.size());
    CTableItem& t = engine.m_table;
    StartTablePage(engine, CTableGeometry{99, -99, edges, 5}, n + 5);
    HouseholdPut(t, 0, 0, "", kAlignCentre);
    HouseholdPut(t, 1, 0, "", kAlignCentre);
    HouseholdPut(t, 2, 0, "月々", kAlignCentre);
    HouseholdPut(t, 3, 0, "夏期ボーナス時", kAlignCentre);
    HouseholdPut(t, 4, 0, "冬期ボーナス時", kAlignCentre);
    HouseholdPut(t, 0, 1, "", kAlignCentre);
    HouseholdPut(t, 1, 1, "返済可能額", kAlignLeft);
    HouseholdPutAmount(t, 2, 1, cust.PayableOnMonth);
    HouseholdPutAmount(t, 3, 1, cust.PayableOnSummerBonus);
    HouseholdPutAmount(t, 4, 1, cust.PayableOnWinterBonus);
    auto totals = [&](int row, const char* label, const std::vector<const CRecPay*>& items) {
        LONGLONG m = 0, s = 0, w = 0;
        for (const CRecPay* p : items) m += p->monthly, s += p->summerBonus, w += p->winterBonus;
        HouseholdPut(t, 0, row, "", kAlignCentre);
        HouseholdPut(t, 1, row, label, kAlignCentre);
        HouseholdPutAmount(t, 2, row, m);
        HouseholdPutAmount(t, 3, row, s);
        HouseholdPutAmount(t, 4, row, w);
    };
    totals(2, "収入合計", income);
    totals(3, "支出合計", expense);
    int row = 4;
    auto details = [&](const char* label, const std::vector<const CRecPay*>& items) {
        for (size_t k = 0; k < items.size(); ++k, ++row) {
            HouseholdPut(t, 0, row, k == 0 ? CString(label) : CString(), kAlignCentre);
            HouseholdPut(t, 1, row, items[k]->name, kAlignLeft);
            HouseholdPutAmount(t, 2, row, items[k]->monthly);
            HouseholdPutAmount(t, 3, row, items[k]->summerBonus);
            HouseholdPutAmount(t, 4, row, items[k]->winterBonus);
        }
    };
    details("収入明細", income);
    for (int c = 0; c < 5; ++c) HouseholdPut(t, c, row, "", kAlignCentre);
    ++row;
    details("支出明細", expense);
    FinishTablePage(engine, value);
}

void WriteSideBySide(CReplaceDoc& engine, const CRecList<CRecPay>& list, CString& value) {
    static const DWORD edges[] = {2076, 4251, 6427, 8603};
    const auto income = Items(list, true), expense = Items(list, false);
    const int m = (int)std::max(income.size(), expense.size());
    CTableItem& t = engine.m_table;
    StartTablePage(engine, CTableGeometry{99, -99, edges, 4}, m + 3);
    HouseholdPut(t, 0, 0, "収入", kAlignCentre);
    t.HideCell(1);
    HouseholdPut(t, 1, 0, "", kAlignCentre);
    HouseholdPut(t, 2, 0, "支出", kAlignCentre);
    t.HideCell(1);
    HouseholdPut(t, 3, 0, "", kAlignCentre);
    static const char* const kHeads[] = {"費　目", "金　額（円）", "費　目", "金　額（円）"};
    for (int c = 0; c < 4; ++c) HouseholdPut(t, c, 1, kHeads[c], kAlignCentre);
    // The item rows without rules between them.
    auto open = [&](int c, int r, const CString& text, int align) {
        HouseholdPut(t, c, r, text, align);
        t.SetBottomBorder(0);
    };
    for (int r = 2; r < m + 2; ++r) {
        for (int c = 0; c < 4; ++c) {
            open(c, r, "", c % 2 ? kAlignRight : kAlignLeft);
            t.SelectRow(r + 1);
            t.SelectColumn(c);
            t.SetTopBorder(0);
        }
    }
    auto fill = [&](int column, const std::vector<const CRecPay*>& items) {
        for (size_t k = 0; k < items.size(); ++k) {
            const int r = 2 + (int)k;
            open(column, r, items[k]->name, kAlignLeft);
            t.SelectColumn(column + 1);
            t.SetAmount(items[k]->monthly);
            t.SetAlign(kAlignRight);
            t.SetFontSize(20);
            t.SetBottomBorder(0);
        }
    };
    fill(0, income);
    fill(2, expense);
    auto total = [&](int column, const char* label, const std::vector<const CRecPay*>& items) {
        LONGLONG sum = 0;
        for (const CRecPay* p : items) sum += p->monthly;
        HouseholdPut(t, column, m + 2, label, kAlignCentre);
        t.SetTopBorder(1);
        HouseholdPutAmount(t, column + 1, m + 2, sum);
        t.SetTopBorder(1);
    };
    total(0, "収入合計", income);
    total(2, "支出合計", expense);
    FinishTablePage(engine, value);
}

}  // namespace

TableResult WriteHouseholdBudget(CReplaceDoc& engine, const CString& name, CString& value, CCust* cust) {
    static const CCust none;
    const CCust& c = cust ? *cust : none;
    if (name == "家計状況") WriteBudget(engine, c, value);
    else if (name == "家計収支１") WriteSideBySide(engine, c.Housekeeping1, value);
    else if (name == "家計収支２") WriteSideBySide(engine, c.Housekeeping2, value);
    else return TableResult::notMine;
    return TableResult::table;
}
