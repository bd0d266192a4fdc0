// The asset inventory of a rehabilitation petition: the single amounts of cash, retirement
// allowance, telephone lines and lease deposit, and the sixteen lists, two for each of eight
// property kinds, written by one operation from a table of layouts.
#include <algorithm>
#include <vector>

#include "common/Amount.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/tables/RehabTables.h"
#include "model/Cust.h"
#include "model/Resche.h"
#include "model/SeisanItem.h"

namespace {

// The sum of the valuations of the kind's category lines (for telephone rights the lines held).
TableResult CategoryValue(CRehabCall& c) {
    LONGLONG sum = 0;
    const auto& items = c.resche.liquidationItems;
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        if (items[i] && items[i]->IsCategoryLine() && items[i]->SeisanKind() == c.variant) sum += items[i]->Price;
    c.value = FormatAmount(sum);
    return TableResult::text;
}

struct PropertyColumn {
    const char* caption;
    int edge;     // tenths of a millimetre
    int content;  // 0 name, 1-4 supplements, 5 valuation, 6 liquidation amount, -n the n-th fixed text
};

struct PropertyLayout {
    const char* name;
    int kind, minRows, height;  // height in tenths of a millimetre
    std::vector<PropertyColumn> columns;
    std::vector<const char*> fixed;
};

const std::vector<PropertyLayout>& PropertyLayouts() {
    static const std::vector<PropertyLayout> kLayouts = {
        {"預金一覧１", 1, 5, 90,
         {{"金融機関(支店名)･郵便局の名称", 615, 0}, {"口座種別", 810, 1}, {"口座番号", 990, 2}, {"預貯金残高(現在額)", 1508, 6}},
         {}},
        {"預金一覧２", 1, 10, 60, {{"金融機関・支店名（郵便局を含む）", 810, 0}, {"口座数", 1000, -1}, {"申立時の残高", 1520, 6}}, {"１口"}},
        {"貸付金一覧１", 2, 3, 90,
         {{"相手の名前", 280, 0}, {"金　額", 575, 5}, {"貸付の時期", 935, 1}, {"回収の見込み", 1508, 2}}, {}},
        {"貸付金一覧２", 2, 3, 120,
         {{"相手方", 350, 0}, {"金　額", 640, 5}, {"発生時期", 900, 1}, {"回収見込", 1150, 2}, {"回収不能の理由", 1520, 3}}, {}},
        {"積立金一覧１", 3, 3, 90, {{"種　類", 220, 0}, {"金　額", 755, 5}, {"積立開始時期", 1508, 1}}, {}},
        {"積立金一覧２", 3, 3, 120, {{"種　類", 510, 0}, {"金　額", 1010, 5}, {"開始時期", 1520, 1}}, {}},
        {"保険一覧１", 5, 4, 90,
         {{"保険会社名", 400, 0}, {"保険の種類", 720, 1}, {"証券番号", 1133, 2}, {"解約返戻の額", 1508, 6}}, {}},
        {"保険一覧２", 5, 4, 120, {{"保険会社名", 510, 0}, {"証券番号", 1010, 2}, {"解約返戻金の額", 1520, 6}}, {}},
        {"有価証券一覧１", 6, 3, 90, {{"種　類", 550, 0}, {"取 得 時 期", 1015, 1}, {"時　　価", 1508, 6}}, {}},
        {"有価証券一覧２", 6, 3, 120,
         {{"種　類", 480, 0}, {"取 得 時 期", 890, 1}, {"担保差入", 1140, -1}, {"評価額", 1520, 6}}, {"有　無"}},
        {"自動車一覧１", 8, 3, 90, {{"車　　名", 490, 0}, {"年　式", 785, 1}, {"時　　価", 1195, 6}, {"所有権留保", 1508, 2}}, {}},
        {"自動車一覧２", 8, 3, 120,
         {{"車　　名", 250, 0},
          {"購入金額", 450, 5},
          {"購入時期", 770, -1},
          {"年　式", 1030, 1},
          {"所有権留保", 1280, 2},
          {"評価額", 1520, 6}},
         {"平　年　月頃"}},
        {"高価品一覧１", 9, 3, 90, {{"品　物", 615, 0}, {"現在の価値", 1060, 6}, {"購入時期", 1508, 1}}, {}},
        {"高価品一覧２", 9, 3, 120, {{"品　物", 270, 0}, {"購入金額", 610, 5}, {"取 得 時 期", 1040, 1}, {"評 価 額", 1520, 6}}, {}},
        {"不動産一覧１", 10, 3, 90,
         {{"所　　在", 600, 0}, {"地番/家屋番号", 850, 1}, {"地目/種類", 1050, 2}, {"地積/床面積", 1260, 3}, {"時　価", 1508, 6}},
         {}},
        {"不動産一覧２", 10, 3, 120, {{"不動産の所在地", 760, 0}, {"種　類", 1010, 2}, {"備　考", 1508, -1}}, {""}},
    };
    return kLayouts;
}

int TenthsToTwips(int tenths) { return tenths * 1440 / 254; }

CString Content(const CSeisanItem& item, int code, const PropertyLayout& l) {
    switch (code) {
        case 0: return item.Name;
        case 1: return item.detail1;
        case 2: return item.detail2;
        case 3: return item.detail3;
        case 4: return item.Yukamenseki;
        case 5: return FormatAmountInt(item.Price) + "円";
        case 6: return FormatAmountInt(item.CleanupPrice) + "円";
        default: return code < 0 && -code <= (int)l.fixed.size() ? CString(l.fixed[(size_t)(-code - 1)]) : CString();
    }
}

// The empty detail the liquidation page keeps after each kind's details for the next entry: nothing
// entered, so it prints as a blank line rather than a nameless 0-yen asset.
bool IsUnfilledPropertyDetail(const CSeisanItem& item) {
    return item.Name.IsEmpty() && item.detail1.IsEmpty() && item.detail2.IsEmpty() && item.detail3.IsEmpty() &&
           item.Yukamenseki.IsEmpty() && item.Price == 0 && item.CleanupPrice == 0;
}

TableResult PropertyList(CRehabCall& c) {
    WriteRehabPropertyTable(c.engine, c.cust, c.variant);
    c.value.Empty();
    FinishTablePage(c.engine, c.value);
    return TableResult::table;
}

}  // namespace

void WriteRehabPropertyTable(CReplaceDoc& engine, const CCust& cust, int layout) {
    const PropertyLayout& l = PropertyLayouts()[(size_t)layout];
    std::vector<const CSeisanItem*> rowsOfKind;
    const auto& items = cust.Reschedule.liquidationItems;
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        if (items[i] && items[i]->IsDetailLine() && items[i]->kindCode == l.kind) rowsOfKind.push_back(items[i]);
    const int n = (int)rowsOfKind.size(), rows = std::max(n, l.minRows), columns = (int)l.columns.size();
    CTableItem& t = engine.m_table;
    PrepareKeywordTable(engine, columns, rows + 1, CTableDefaults{24, 28, 28, false});
    t.SetCellGap(99);
    t.SetRowLeft(0);
    for (int k = 0; k < columns; ++k) t.SetColumnEdge(k, (DWORD)TenthsToTwips(l.columns[(size_t)k].edge));
    t.SetFont(engine.m_defaultFont);
    const int height = TenthsToTwips(l.height);
    auto put = [&](int column, int row, const CString& text, int align) {
        t.SelectRow(row);
        t.SelectColumn(column);
        t.SetText(text);
        t.SetAlign(align);
        t.SetFontSize(20);
        t.SetBorders(1, 1, 1, 1);
    };
    for (int k = 0; k < columns; ++k) put(k, 0, l.columns[(size_t)k].caption, 3);
    t.SetRowHeight(height);
    for (int r = 1; r <= rows; ++r) {
        const CSeisanItem* item = r <= n ? rowsOfKind[(size_t)r - 1] : nullptr;
        if (item && IsUnfilledPropertyDetail(*item)) item = nullptr;
        for (int k = 0; k < columns; ++k) {
            const int code = l.columns[(size_t)k].content;
            if (item) put(k, r, Content(*item, code, l), code == 5 || code == 6 ? 1 : 0);
            else put(k, r, "", 0);
        }
        t.SetRowHeight(height);
    }
}

const CRehabKeyword* RehabPropertyKeywords() {
    static const std::vector<CRehabKeyword> kKeywords = [] {
        std::vector<CRehabKeyword> k = {
            {"現金", CategoryValue, 0},
            {"退職金", CategoryValue, 4},
            {"電話加入権", CategoryValue, 7},
            {"敷金", CategoryValue, 11},
        };
        for (size_t i = 0; i < PropertyLayouts().size(); ++i) k.push_back({PropertyLayouts()[i].name, PropertyList, (int)i});
        k.push_back({nullptr, nullptr, 0});
        return k;
    }();
    return kKeywords.data();
}
