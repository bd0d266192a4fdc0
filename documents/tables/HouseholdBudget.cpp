#include "documents/tables/HouseholdBudget.h"

#include <algorithm>
#include <vector>

#include "documents/engine/ReplaceDoc.h"
#include "model/Cust.h"
#include "model/HensaiPlan.h"

namespace {

enum { left = 0, right = 1, centre = 3 };

void Put(CTableItem& t, int column, int row, const CString& text, int align) {
    t.SelectRow(row);
    t.SelectColumn(column);
    t.SetText(text);
    t.SetAlign(align);
    t.SetFontSize(20);
}

void PutAmount(CTableItem& t, int column, int row, LONGLONG amount) {
    t.SelectRow(row);
    t.SelectColumn(column);
    t.SetAmount(amount);
    t.SetAlign(right);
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
    Put(t, 0, 0, "", centre);
    Put(t, 1, 0, "", centre);
    Put(t, 2, 0, "月々", centre);
    Put(t, 3, 0, "夏期ボーナス時", centre);
    Put(t, 4, 0, "冬期ボーナス時", centre);
    Put(t, 0, 1, "", centre);
    Put(t, 1, 1, "返済可能額", left);
    PutAmount(t, 2, 1, cust.PayableOnMonth);
    PutAmount(t, 3, 1, cust.PayableOnSummerBonus);
    PutAmount(t, 4, 1, cust.PayableOnWinterBonus);
    auto totals = [&](int row, const char* label, const std::vector<const CRecPay*>& items) {
        LONGLONG m = 0, s = 0, w = 0;
        for (const CRecPay* p : items) m += p->monthly, s += p->summerBonus, w += p->winterBonus;
        Put(t, 0, row, "", centre);
        Put(t, 1, row, label, centre);
        PutAmount(t, 2, row, m);
        PutAmount(t, 3, row, s);
        PutAmount(t, 4, row, w);
    };
    totals(2, "収入合計", income);
    totals(3, "支出合計", expense);
    int row = 4;
    auto details = [&](const char* label, const std::vector<const CRecPay*>& items) {
        for (size_t k = 0; k < items.size(); ++k, ++row) {
            Put(t, 0, row, k == 0 ? CString(label) : CString(), centre);
            Put(t, 1, row, items[k]->name, left);
            PutAmount(t, 2, row, items[k]->monthly);
            PutAmount(t, 3, row, items[k]->summerBonus);
            PutAmount(t, 4, row, items[k]->winterBonus);
        }
    };
    details("収入明細", income);
    for (int c = 0; c < 5; ++c) Put(t, c, row, "", centre);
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
    Put(t, 0, 0, "収入", centre);
    t.HideCell(1);
    Put(t, 1, 0, "", centre);
    Put(t, 2, 0, "支出", centre);
    t.HideCell(1);
    Put(t, 3, 0, "", centre);
    static const char* const kHeads[] = {"費　目", "金　額（円）", "費　目", "金　額（円）"};
    for (int c = 0; c < 4; ++c) Put(t, c, 1, kHeads[c], centre);
    // The item rows without rules between them.
    auto open = [&](int c, int r, const CString& text, int align) {
        Put(t, c, r, text, align);
        t.SetBottomBorder(0);
    };
    for (int r = 2; r < m + 2; ++r) {
        for (int c = 0; c < 4; ++c) {
            open(c, r, "", c % 2 ? right : left);
            t.SelectRow(r + 1);
            t.SelectColumn(c);
            t.SetTopBorder(0);
        }
    }
    auto fill = [&](int column, const std::vector<const CRecPay*>& items) {
        for (size_t k = 0; k < items.size(); ++k) {
            const int r = 2 + (int)k;
            open(column, r, items[k]->name, left);
            t.SelectColumn(column + 1);
            t.SetAmount(items[k]->monthly);
            t.SetAlign(right);
            t.SetFontSize(20);
            t.SetBottomBorder(0);
        }
    };
    fill(0, income);
    fill(2, expense);
    auto total = [&](int column, const char* label, const std::vector<const CRecPay*>& items) {
        LONGLONG sum = 0;
        for (const CRecPay* p : items) sum += p->monthly;
        Put(t, column, m + 2, label, centre);
        t.SetTopBorder(1);
        PutAmount(t, column + 1, m + 2, sum);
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
