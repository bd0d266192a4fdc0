// The totals over the filed rehabilitation claims and the lists of the secured claims.
#include <algorithm>

#include "common/Amount.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/keywords/UserList.h"
#include "documents/tables/RehabTables.h"
#include "model/Cust.h"
#include "model/Person.h"
#include "model/Resche.h"
#include "documents/keywords/KeywordTable.h"

int CountActiveClaimsBefore(const CCust& cust, int n) {
    const auto& claims = cust.Reschedule.claims;
    int active = 0;
    for (INT_PTR i = 0; i < claims.GetSize() && i < n; ++i)
        if (claims[i] && claims[i]->deleted == 0) ++active;
    return active;
}

namespace {

using Sum = LONGLONG;

// Figures count a claim filed twice once, by its later filing, as the plan does.
template <class F>
Sum SumClaims(const CResche& r, F f) {
    Sum s = 0;
    for (const CSaiItem* c : LiveClaimsOnce(r)) s += f(*c);
    return s;
}

// The claims the plan treats: every active claim but the housing loans, less what the securities
// are expected to pay.
Sum NetClaims(const CResche& r) {
    return SumClaims(r, [](const CSaiItem& c) {
        if (c.Kubun == 1) return (Sum)0;
        return (Sum)c.Val - (c.Kubun == 2 ? (Sum)c.Mikomarerugaku : 0);
    });
}

TableResult ClaimsAmount(CRehabCall& c, Sum v) {
    c.value = FormatAmount(v);
    return TableResult::text;
}

enum ClaimsFigure { housingLoans, securedExpected, net, netWithoutClause, fifth, acknowledged, clauseMark };

TableResult ClaimsFigures(CRehabCall& c) {
    const CResche& r = c.resche;
    switch (c.variant) {
        case housingLoans: return ClaimsAmount(c, SumClaims(r, [](const CSaiItem& k) { return k.Kubun == 1 ? (Sum)k.Val : 0; }));
        case securedExpected:
            return ClaimsAmount(c, SumClaims(r, [](const CSaiItem& k) { return k.Kubun == 2 ? (Sum)k.Mikomarerugaku : 0; }));
        case net: return ClaimsAmount(c, NetClaims(r));
        case netWithoutClause:
            return ClaimsAmount(c, NetClaims(r) + SumClaims(r, [](const CSaiItem& k) {
                                 return k.Kubun == 1 && k.JutakuBetsujo ? (Sum)k.Val - k.Mikomarerugaku : 0;
                             }));
        // A fifth, rounded up for a net amount that is not negative.
        case fifth: return ClaimsAmount(c, (NetClaims(r) + 4) / 5);
        case acknowledged: return ClaimsAmount(c, SumClaims(r, [](const CSaiItem& k) { return (Sum)AcknowledgedAmount(k); }));
        case clauseMark: {
            const bool any = SumClaims(r, [](const CSaiItem& k) { return k.Kubun == 1 ? (Sum)1 : 0; }) > 0;
            c.value = any ? "■あり　　　□なし" : "□あり　　　■なし";
            return TableResult::text;
        }
    }
    return TableResult::text;
}

struct SecuredLayout {
    bool a3;
    DWORD edges[5];
    const char* heads[5];
    int headSizes[5];
    int size;
};

const SecuredLayout kList{false,
                          {360, 1620, 3600, 5400, 8640},
                          {"別除権付債権", "債権番号", "別除権の行使により弁済が見込まれる額(円)", "担保不足見込額(円)", "別除権の目的"},
                          {18, 18, 18, 18, 18},
                          18};
const SecuredLayout kA3{true,
                        {672, 1579, 3450, 5250, 10466},
                        {"別除権付債権", "債権番号", "別除権の行使により弁済が見込まれる額(円)", "担保不足見込額(円)",
                         "別除権の目的である財産"},
                        {24, 21, 18, 18, 24},
                        21};

// The active secured claims in list order, at least three rows, framed by heavier lines.
TableResult SecuredList(CRehabCall& c) {
    const SecuredLayout& l = c.variant ? kA3 : kList;
    CReplaceDoc& engine = c.engine;
    CTableItem& t = engine.m_table;
    const int k = (int)SumClaims(c.resche, [](const CSaiItem& s) { return s.Kubun == 2 ? (Sum)1 : 0; });
    const int rows = std::max(k, 3);
    const int font = l.a3 ? engine.m_gothicFont : engine.m_defaultFont;
    PrepareKeywordTable(engine, 5, rows + 1, CTableDefaults{24, 28, 28, false});
    t.SetCellGap(99);
    t.SetFont(font);
    t.SetRowLeft(0);
    for (int col = 0; col < 5; ++col) t.SetColumnEdge(col, l.edges[col]);
    t.SetFont(font);

    auto cell = [&](int col, int row, int align, int size, int top, int left, int bottom, int right) {
        t.SelectRow(row);
        t.SelectColumn(col);
        t.SetAlign(align);
        t.SetFontSize(size);
        t.SetBorders(top, left, bottom, right);
    };
    for (int col = 0; col < 5; ++col) {
        t.SelectRow(0);
        t.SelectColumn(col);
        t.SetText(l.heads[col]);
        cell(col, 0, kAlignCentre, l.headSizes[col], 17, col == 0 ? 17 : 1, col == 0 ? 17 : 1, col == 4 ? 17 : 1);
        if (col == 0) {
            if (l.a3) {
                t.SetBold();
                t.SetVerticalText(1);
            }
            t.SetLineSpacing(-240);
            t.StartVerticalMerge();
        }
    }
    CUserListState state;
    state.listCase = const_cast<CCust*>(&c.cust);
    state.rowType = (int)UserListRowType::RehabClaims;
    state.rowFilter = 3;
    CListPosition position;
    for (int row = 1; row <= rows; ++row) {
        // Of a claim filed twice the filing the figures count: the later one, whatever class the first had.
        const CSaiItem* claim = nullptr;
        if (row <= k) {
            do claim = static_cast<const CSaiItem*>(NextUserListRow(state, position));
            while (claim && IsSupersededFiling(c.resche, *claim));
        }
        t.SelectRow(row);
        t.SelectColumn(0);
        t.SetText("");
        cell(0, row, kAlignCentre, l.size, 1, 17, 17, 1);
        if (l.a3) t.SetFont(engine.m_minchoFont);
        t.SetLineSpacing(-240);
        t.MergeWithAbove();
        t.SelectColumn(1);
        const int number = !claim ? 0 : l.a3 ? CountActiveClaimsBefore(c.cust, position.index) : state.currentRowIndex;
        t.SetText(claim ? IntToTextOrEmpty(number) : CString());
        cell(1, row, kAlignCentre, l.size, 1, 1, 17, 1);
        t.SelectColumn(2);
        if (claim) t.SetAmount(claim->Mikomarerugaku);
        else t.SetText("");
        cell(2, row, kAlignRight, l.size, 1, 1, 17, 1);
        t.SelectColumn(3);
        if (claim) t.SetAmount((Sum)claim->Val - claim->Mikomarerugaku);
        else t.SetText("");
        cell(3, row, kAlignRight, l.size, 1, 1, 17, 1);
        t.SelectColumn(4);
        t.SetText(claim ? claim->MortgageAim : CString());
        cell(4, row, kAlignLeft, l.size, 1, 1, 17, 17);
    }
    c.value.Empty();
    FinishTablePage(engine, c.value);
    return TableResult::table;
}

}  // namespace

const CRehabKeyword* RehabClaimKeywords() {
    static const CRehabKeyword kKeywords[] = {
        {"住特条項合計", ClaimsFigures, housingLoans},
        {"別除権見込合計", ClaimsFigures, securedExpected},
        {"再生債権正味額", ClaimsFigures, net},
        {"再生債権住特無", ClaimsFigures, netWithoutClause},
        {"再生債権五分一", ClaimsFigures, fifth},
        {"再生債権異議無額", ClaimsFigures, acknowledged},
        {"再生債権住特記号", ClaimsFigures, clauseMark},
        {"別除権付債権一覧", SecuredList, 0},
        {"別除権付債権表Ａ３", SecuredList, 1},
        {nullptr, nullptr, 0},
    };
    return kKeywords;
}
