// The creditors of a rehabilitation case in three forms: the transfer accounts, the month-by-month
// repayment table in blocks of twelve months, and the filed claims five to a page.
#include <algorithm>
#include <vector>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "common/EraMonth.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/tables/RehabTables.h"
#include "model/Credit.h"
#include "model/Cust.h"
#include "model/Person.h"
#include "model/Resche.h"
#include "model/Saikens.h"
#include "documents/keywords/KeywordTable.h"

namespace {

using Sum = LONGLONG;

struct CCellWriter {
    CTableItem& t;
    int size;
    void Text(int c, int r, const CString& text, int align = -1) {
        t.SelectRow(r);
        t.SelectColumn(c);
        t.SetText(text);
        if (align >= 0) t.SetAlign(align);
        t.SetFontSize(size);
    }
    void Amount(int c, int r, Sum v) {
        t.SelectRow(r);
        t.SelectColumn(c);
        t.SetAmount(v);
        t.SetAlign(kAlignRight);
        t.SetFontSize(size);
    }
};

// ---- 再生振込先一覧 ----

TableResult TransferList(CRehabCall& c) {
    static const DWORD kEdges[] = {2552, 9214};
    const auto claims = LiveClaimsOnce(c.resche);  // a claim filed twice is paid into one account
    const int n = (int)claims.size();
    CTableItem& t = c.engine.m_table;
    StartTablePage(c.engine, CTableGeometry{99, 284, kEdges, 2}, n + 1);
    CCellWriter w{t, 18};
    w.Text(0, 0, "債権者名", kAlignCentre);
    t.SetBorders(17, 17, 1, 1);
    w.Text(1, 0, "振込先（金融機関，支店，預金種別，口座番号，口座名義人）", kAlignCentre);
    t.SetBorders(17, 1, 1, 17);
    static const CCredit noCredit;
    static const CSaikens noClaim;
    for (int k = 0; k < n; ++k) {
        const int row = k + 1, bottom = row == n ? 17 : 1;
        const CCredit* credit = c.cust.FindCreditBySaikensId(claims[(size_t)k]->claimId);
        const CSaikens* claim = c.cust.FindSaikensById(claims[(size_t)k]->claimId);
        const CAccount& a = (claim ? *claim : noClaim).account;
        w.Text(0, row, (credit ? *credit : noCredit).officialName, kAlignLeft);
        t.SetBorders(1, 17, bottom, 1);
        w.Text(1, row,
               CString::Printf("%s %s %s %s %s", (const char*)a.BankName, (const char*)a.SubName, (const char*)a.Kind,
                               (const char*)a.Number, (const char*)a.Meigi),
               kAlignLeft);
        t.SetBorders(1, 1, bottom, 17);
    }
    c.value.Empty();
    FinishTablePage(c.engine, c.value);
    return TableResult::table;
}

// ---- 再生返済表 ----

const int kSchedulesPerPage = 16;

// 平31/4, 令1/5: the era's first character, its year, the month.
CString MonthCaption(int index) {
    const int year = index / 12, month = index % 12 + 1;
    const EraInfo& era = EraAtMonthEnd(year, month);
    CString first(era.name);
    return first.Left(2) + CString::Printf("%d/%d", year - era.offset, month);
}

int MonthAmount(const CHensaiPlan2& p, int index) {
    const int k = index - p.StartOffset;
    return k < 0 || k >= p.amounts.GetSize() ? 0 : p.amounts[k];
}

TableResult RepaymentTable(CRehabCall& c) {
    const CResche& r = c.resche;
    c.value.Empty();
    int length = 0;
    for (INT_PTR i = 0; i < r.plans.GetSize(); ++i)
        if (r.plans[i]) length = std::max(length, (int)r.plans[i]->amounts.GetSize());
    if (length == 0) return TableResult::table;
    std::vector<DWORD> edges(15);
    edges[0] = 1496;
    for (int k = 1; k < 15; ++k) edges[(size_t)k] = 1496 + (DWORD)(13669 * k / 14);
    const int schedules = (int)r.plans.GetSize();
    const int pages = std::max(1, (schedules + kSchedulesPerPage - 1) / kSchedulesPerPage);
    const int start = r.startYear * 12 + r.startMonth - 1;
    static const CHensaiPlan2 none;
    CTableItem& t = c.engine.m_table;
    CCellWriter w{t, 18};
    auto body = [&](int row, int col, int top, bool isAmount, Sum v, const CString& text, int align) {
        if (isAmount) w.Amount(col, row, v);
        else w.Text(col, row, text, align);
        const int left = col <= 2 || col == 14 ? 17 : 1, right = col == 0 || col == 14 ? 17 : 1;
        t.SetBorders(top, left, 1, right);
    };
    for (int block = 0; block < (length + 11) / 12; ++block) {
        // The block's column sums run over every page of the block; its total row ends the last.
        Sum sums[13] = {};
        for (int page = 0; page < pages; ++page) {
            StartTablePage(c.engine, CTableGeometry{0, 0, edges.data(), 15}, kSchedulesPerPage + 2);
            for (int row = 0; row < kSchedulesPerPage + 2; ++row) {
                t.SelectRow(row);
                t.SetRowHeight(-464);
            }
            w.Text(0, 0, "債権者名", kAlignCentre);
            t.SetBorders(17, 17, 1, 17);
            w.Text(1, 0, "返済総額", kAlignCentre);
            t.SetBorders(17, 17, 1, 1);
            for (int m = 0; m < 12; ++m) {
                w.Text(2 + m, 0, MonthCaption(start + 12 * block + m), kAlignCentre);
                t.SetBorders(17, m == 0 ? 17 : 1, 1, 1);
            }
            w.Text(14, 0, "合計", kAlignCentre);
            t.SetBorders(17, 17, 17, 17);
            const int first = page * kSchedulesPerPage, count = std::min(kSchedulesPerPage, schedules - first);
            int row = 1;
            for (int k = 0; k < count; ++k, ++row) {
                const CHensaiPlan2* p = r.plans[first + k];
                const CHensaiPlan2& plan = p ? *p : none;
                const CCredit* credit = c.cust.FindCreditBySaikensId(plan.claimId);
                body(row, 0, 1, false, 0, credit ? credit->shortName : CString(), kAlignLeft);
                t.SetLineSpacing(-200);
                body(row, 1, 1, true, plan.Credit, "", 0);
                sums[0] += plan.Credit;
                Sum rowSum = 0;
                for (int m = 0; m < 12; ++m) {
                    const int v = MonthAmount(plan, 12 * block + m);
                    body(row, 2 + m, 1, true, v, "", 0);
                    rowSum += v;
                    sums[1 + m] += v;
                }
                body(row, 14, 1, true, rowSum, "", 0);
            }
            if (page == pages - 1) {
                body(row, 0, 1, false, 0, "合計", kAlignCentre);
                body(row, 1, 1, true, sums[0], "", 0);
                Sum all = 0;
                for (int m = 0; m < 12; ++m) {
                    body(row, 2 + m, 1, true, sums[1 + m], "", 0);
                    all += sums[1 + m];
                }
                body(row, 14, 1, true, all, "", 0);
                ++row;
            }
            for (; row < kSchedulesPerPage + 2; ++row)
                for (int col = 0; col < 15; ++col) body(row, col, 1, false, 0, "", col == 0 ? kAlignLeft : kAlignRight);
            FinishTablePage(c.engine, c.value);
            AppendPageBreak(c.engine, c.value, "\\pard \\par \r\n\\page \\pard \\par \r\n");
        }
    }
    return TableResult::table;
}

// ---- 再生債権一覧表 ----

TableResult ClaimList(CRehabCall& c) {
    static const DWORD kEdges[] = {309, 1560, 2835, 6794, 9896, 10304};
    c.value.Empty();
    const CResche& r = c.resche;
    std::vector<int> positions;  // 1-based places of the active claims in the whole list
    for (INT_PTR i = 0; i < r.claims.GetSize(); ++i)
        if (r.claims[i] && r.claims[i]->deleted == 0) positions.push_back((int)i + 1);
    const int n = (int)positions.size();
    CTableItem& t = c.engine.m_table;
    CCellWriter w{t, 20};
    auto rowHeight = [&](int row, int h) {
        t.SelectRow(row);
        t.SetRowHeight(h);
    };
    for (int first = 0; first < n; first += 5) {
        StartTablePage(c.engine, CTableGeometry{99, -99, kEdges, 6}, 12);
        rowHeight(0, 653);
        rowHeight(1, 653);
        w.Text(0, 0, "債権者番号", kAlignCentre);
        t.SetLineSpacing(-240);
        t.StartVerticalMerge();
        w.Text(1, 0, "");
        t.HideCell(1);
        w.Text(2, 0, "債　権　者　名", kAlignCentre);
        t.SetBottomBorder(5);
        t.SetRightBorder(5);
        w.Text(3, 0, "債　権　者　住　所", kAlignCentre);
        w.Text(4, 0, "備　　　　　　考", kAlignCentre);
        t.StartVerticalMerge();
        w.Text(5, 0, "異議留保");
        t.SetLineSpacing(-240);
        t.StartVerticalMerge();
        w.Text(0, 1, "");
        t.MergeWithAbove();
        w.Text(1, 1, "債権の種類");
        t.SetTopBorder(5);
        t.SetRightBorder(5);
        w.Text(2, 1, "");
        t.HideCell(1);
        w.Text(3, 1, "債　権　の　金　額", kAlignCentre);
        t.SetTopBorder(5);
        w.Text(4, 1, "");
        t.MergeWithAbove();
        w.Text(5, 1, "");
        t.MergeWithAbove();
        for (int slot = 0; slot < 5; ++slot) {
            const int r1 = 2 + 2 * slot, r2 = r1 + 1;
            rowHeight(r1, 836);
            rowHeight(r2, 836);
            const int k = first + slot;
            const CSaiItem* claim = k < n ? r.claims[positions[(size_t)k] - 1] : nullptr;
            const CCredit* credit = claim ? c.cust.FindCreditBySaikensId(claim->claimId) : nullptr;
            CString address, amount;
            if (claim && credit) {
                address = "〒" + credit->postalCode + "\r" + credit->address1;
                if (!credit->address2.IsEmpty()) address += "\r" + credit->address2;
            }
            if (claim) amount = "金" + FormatAmountInt(claim->Val) + "円" + claim->OtherVal;
            w.Text(0, r1, claim ? IntToTextOrEmpty(positions[(size_t)k]) : CString(), kAlignCentre);
            t.StartVerticalMerge();
            w.Text(1, r1, "");
            t.HideCell(1);
            w.Text(2, r1, credit ? credit->officialName : CString(), kAlignCentre);
            t.SetBottomBorder(5);
            t.SetRightBorder(5);
            w.Text(3, r1, address, kAlignLeft);
            t.SetBottomBorder(5);
            // A filing a later one replaces says so, as on the claims list.
            const CString remark = !claim                          ? CString()
                                   : IsSupersededFiling(r, *claim) ? CString(FiledAgainRemark)
                                                                   : claim->Comment;
            w.Text(4, r1, remark, kAlignLeft);
            t.StartVerticalMerge();
            w.Text(5, r1, claim && claim->Ninpi == 0 ? "○" : "", kAlignCentre);
            t.StartVerticalMerge();
            w.Text(0, r2, "");
            t.MergeWithAbove();
            w.Text(1, r2, claim ? claim->Kind : CString(), kAlignLeft);
            if (claim) t.SetTopBorder(5);
            t.SetRightBorder(5);
            w.Text(2, r2, "");
            t.HideCell(1);
            w.Text(3, r2, amount, claim && claim->OtherVal.IsEmpty() ? kAlignRight : kAlignLeft);
            if (claim) t.SetTopBorder(5);
            w.Text(4, r2, "");
            t.MergeWithAbove();
            w.Text(5, r2, "");
            t.MergeWithAbove();
        }
        FinishTablePage(c.engine, c.value);
        if (first + 5 < n) AppendPageBreak(c.engine, c.value);
    }
    return TableResult::table;
}

}  // namespace

const CRehabKeyword* RehabCreditorTableKeywords() {
    static const CRehabKeyword kKeywords[] = {
        {"再生振込先一覧", TransferList, 0},
        {"再生返済表", RepaymentTable, 0},
        {"再生債権一覧表", ClaimList, 0},
        {nullptr, nullptr, 0},
    };
    return kKeywords;
}
