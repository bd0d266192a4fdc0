/*
 * Maintains the list of assets for the liquidation value and lays it out as a grid. The list is
 * flat: a category line is followed by its detail lines up to the next category line, and that
 * position alone ties a detail to its category. Category amounts are sums that must be renewed
 * after a detail changes or is deleted, except for the telephone category, whose amounts are
 * entered directly. Marker items in the list, not the court's name, decide which set of category
 * names is shown.
 */
#include "workflows/rehabilitation/Liquidation.h"

#include "common/Amount.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "workflows/rehabilitation/RehabPlan.h"

namespace {

// The index in each name list is the category index that SeisanKind returns, and it is also the
// row in kLabels. Further categories can only be appended, since a name inserted in the middle
// would relabel the ones after it.
const char* const kNamesA[] = {"現金", "預貯金", "貸付金（回収見込額）", "積立金等", "退職金見込額", "保険解約返戻金",
                               "有価証券（時価）", "電話加入権", "自動車・二輪車（時価）", "高価品等（時価）",
                               "不動産（時価）", "敷金（返戻金）", "その他"};
const char* const kNamesB[] = {"現金", "預貯金", "貸付金・売掛金", "積立金等", "退職金見込額(1/4～1/8)",
                               "保険解約返戻金", "有価証券（時価）", "電話加入権", "自動車・二輪車（時価）",
                               "高価品等（時価）", "不動産（時価・査定額）", "敷金（返戻金）", "その他", "過払金債権",
                               "相続"};
const char* const kNamesC[] = {"現金", "預貯金", "金銭債権(回収見込額)", "積立金等", "退職金見込額", "保険解約返戻金",
                               "有価証券（時価）", "電話加入権", "自動車・二輪車（時価）", "高価品等（時価）",
                               "不動産（時価）", "敷金（返戻金）", "その他", "過払金債権"};

const char* const kLabels[kLiquidationCategories][4] = {
    {"現金", "", "", ""},
    {"金融機関の名称", "口座種別", "口座番号", ""},
    {"相手の名前", "貸付の時期", "回収の見込み", "回収不能の理由"},
    {"種類", "積立開始時期", "", ""},
    {"", "", "", ""},
    {"保険会社名", "保険の種類", "証券番号", ""},
    {"種類", "取得時期", "担保差入", ""},
    {"", "", "", ""},
    {"車名", "年式", "購入時期", "所有権留保"},
    {"品名", "購入の時期", "", ""},
    {"所在", "地番/家屋番号", "地目/種類", "地積/床面積"},
    {"", "", "", ""},
    {"内容", "", "", ""},
    {"金融機関の名称", "控除額", "", ""},
    {"", "", "", ""},
};

BYTE CategoryKind(int index) { return (BYTE)(CSeisanItem::kCategoryBase + index); }

bool HasKind(const CResche& r, BYTE kind) {
    for (INT_PTR i = 0; i < r.liquidationItems.GetSize(); ++i)
        if (r.liquidationItems[i]->kindCode == kind) return true;
    return false;
}

int FindKind(const CResche& r, BYTE kind) {
    for (INT_PTR i = 0; i < r.liquidationItems.GetSize(); ++i)
        if (r.liquidationItems[i]->kindCode == kind) return (int)i;
    return -1;
}

bool BeginsWith(const CString& text, const char* prefix) {
    return strncmp(text.GetString(), prefix, strlen(prefix)) == 0;
}

// One past the last detail row of the category at row cat.
int CategoryEnd(const CResche& r, int cat) {
    // For a category at row 3 with details at 4 and 5 this gives 6, which is also where a further
    // detail is inserted. Without details it is the row after the category.
    int end = cat + 1;
    while (end < (int)r.liquidationItems.GetSize() && !r.liquidationItems[end]->IsCategoryLine()) ++end;
    return end;
}

// The category's amounts from its details; r0 the ratio taken before the change. False (and no
// change) when a sum leaves the int range.
bool SumCategory(CResche& r, int cat, double ratio, bool useRatio) {
    // The ratio must be worked out by the caller beforehand, because the category's old amounts
    // are overwritten at the end.
    CSeisanItem& c = *r.liquidationItems[cat];
    LONGLONG appraised = 0, liquidation = 0;
    const int end = CategoryEnd(r, cat);
    for (int i = cat + 1; i < end; ++i) {
        appraised += r.liquidationItems[i]->Price;
        liquidation += r.liquidationItems[i]->CleanupPrice;
    }
    // Used only when the details carry no liquidation value of their own. If the category stood at
    // 10,000,000 with 5,000,000 in liquidation, the ratio is 0.5, and details now adding up to
    // 12,000,000 give 6,000,000.
    if (useRatio && liquidation == 0) {
        const double v = std::trunc((double)appraised * ratio);
        // Checked while still a double, since converting a value outside the integer's range is
        // undefined.
        if (!std::isfinite(v) || v < INT_MIN || v > INT_MAX) return false;
        liquidation = (LONGLONG)v;
    }
    // Both sums are tested before either is stored, so the category never holds one new and one
    // old amount.
    if (appraised < INT_MIN || appraised > INT_MAX || liquidation < INT_MIN || liquidation > INT_MAX) return false;
    c.Price = (int)appraised;
    c.CleanupPrice = (int)liquidation;
    return true;
}

// A category without an appraised price has no ratio; 0 avoids the division and leaves the derived
// liquidation value at 0.
double RatioOf(const CSeisanItem& c) { return c.Price == 0 ? 0.0 : (double)c.CleanupPrice / (double)c.Price; }

}  // namespace

int LiquidationNameCount(LiquidationList list) {
    switch (list) {
        case LiquidationList::A: return (int)std::size(kNamesA);
        case LiquidationList::B: return (int)std::size(kNamesB);
        case LiquidationList::C: return (int)std::size(kNamesC);
    }
    return 0;
}

const char* LiquidationItemNames(LiquidationList list, int index) {
    // The upper bound depends on the list: index 13 has a name in B and C, but gives nullptr in A.
    if (index < 0 || index >= LiquidationNameCount(list)) return nullptr;
    switch (list) {
        case LiquidationList::A: return kNamesA[index];
        case LiquidationList::B: return kNamesB[index];
        case LiquidationList::C: return kNamesC[index];
    }
    return nullptr;
}

const char* LiquidationFieldLabel(int index, int field) {
    if (index < 0 || index >= kLiquidationCategories || field < 0 || field > 3) return "";
    return kLabels[index][field];
}

// Marker B takes precedence when both are present. Marker A selects list C, not list A, which is
// the one used without any marker.
LiquidationList ChosenNameList(const CResche& r) {
    if (HasKind(r, CSeisanItem::kMarkerB)) return LiquidationList::B;
    if (HasKind(r, CSeisanItem::kMarkerA)) return LiquidationList::C;
    return LiquidationList::A;
}

CString CategoryName(const CResche& r, int index) {
    const char* name = LiquidationItemNames(ChosenNameList(r), index);
    return name ? CString(name) : CString();
}

bool IsWakayamaCourt(const CString& courtName) { return BeginsWith(courtName, "和歌山"); }
bool IsSaitamaCourt(const CString& courtName) { return BeginsWith(courtName, "さいたま"); }

// Discards the whole present list, entered details included, and builds a new one. The order of
// the kinds is the order of the rows, so the court's additional lines are placed in the middle
// while the vector is being built.
void CreateDefaultItems(CResche& r, const CString& courtName) {
    const bool wakayama = IsWakayamaCourt(courtName), saitama = IsSaitamaCourt(courtName);
    std::vector<int> kinds = {0xF0, 0xF1, 1};
    if (wakayama) kinds.insert(kinds.end(), {0xFD, 13});
    kinds.insert(kinds.end(), {0xF2, 2, 0xF3, 3, 0xF4, 0xF5, 5, 0xF6, 6, 0xF7, 0xF8, 8, 0xF9, 9, 0xFA, 10, 0xFB});
    if (saitama) kinds.push_back(0xFE);
    kinds.insert(kinds.end(), {0xFC, 12});
    r.liquidationItems.DeleteAll();
    for (int k : kinds) r.liquidationItems.Add(new CSeisanItem((BYTE)k));
}

// Adds the court's additional lines to an existing list and keeps what was entered. The marker
// test makes repeated calls harmless, and nothing is inserted when the category that fixes the
// position is absent. Lines added for one court are not removed for another.
void ApplyCourtVariants(CResche& r, const CString& courtName) {
    if (IsWakayamaCourt(courtName) && !HasKind(r, CSeisanItem::kMarkerA)) {
        const int at = FindKind(r, CategoryKind(2));
        if (at >= 0) {
            // Both insertions use the same position, so the one made second ends up on top: the
            // marker stands above its detail line.
            r.liquidationItems.InsertAt(at, new CSeisanItem(13));
            r.liquidationItems.InsertAt(at, new CSeisanItem(CSeisanItem::kMarkerA));
        }
    }
    if (IsSaitamaCourt(courtName) && !HasKind(r, CSeisanItem::kMarkerB)) {
        const int at = FindKind(r, CategoryKind(12));
        if (at >= 0) r.liquidationItems.InsertAt(at, new CSeisanItem(CSeisanItem::kMarkerB));
    }
}

// Walks upwards from the row and returns the row itself if it is a category line. A negative row,
// or a detail with no category above it, gives -1.
int CategoryRowOf(const CResche& r, int row) {
    if (row >= (int)r.liquidationItems.GetSize()) return -1;
    for (int i = row; i >= 0; --i)
        if (r.liquidationItems[i]->IsCategoryLine()) return i;
    return -1;
}

// Name and appraised price alone decide; the other fields are not looked at.
bool IsEmptyDetail(const CSeisanItem& item) {
    return item.IsDetailLine() && item.Name.IsEmpty() && item.Price == 0;
}

// To be called with the row of a changed detail; a category row does nothing. After renewing the
// sums it makes sure that the category has an empty line for the next entry, so the rows below may
// move down by one and row numbers held by the caller may no longer fit.
void RecalcCategory(CResche& r, int row) {
    if (row < 0 || row >= (int)r.liquidationItems.GetSize() || r.liquidationItems[row]->IsCategoryLine()) return;
    const int cat = CategoryRowOf(r, row);
    if (cat < 0) return;
    const CSeisanItem& c = *r.liquidationItems[cat];
    const int index = c.SeisanKind();
    if (index == kCategoryTelephone) return;  // lines and amounts are entered directly
    // The ratio is taken from the category's old amounts before SumCategory runs, and is used for
    // real estate only. If a sum is out of range the category keeps its former amounts and the
    // empty line is still provided.
    SumCategory(r, cat, RatioOf(c), index == kCategoryRealEstate);
    const int end = CategoryEnd(r, cat);
    for (int i = cat + 1; i < end; ++i)
        if (IsEmptyDetail(*r.liquidationItems[i])) return;
    r.liquidationItems.InsertAt(end, new CSeisanItem((BYTE)index));
}

// Refuses category lines and the empty entry line. True means that the row is gone, even if the
// sums could not be renewed.
bool DeleteItem(CResche& r, int row) {
    if (row < 0 || row >= (int)r.liquidationItems.GetSize()) return false;
    const CSeisanItem& item = *r.liquidationItems[row];
    if (item.IsCategoryLine() || IsEmptyDetail(item)) return false;
    // Found before the deletion; the category lies above the deleted row, so its index still holds
    // afterwards.
    const int cat = CategoryRowOf(r, row);
    r.liquidationItems.DeleteAt(row);
    if (cat < 0) return true;
    const CSeisanItem& c = *r.liquidationItems[cat];
    if (c.SeisanKind() != kCategoryTelephone) SumCategory(r, cat, RatioOf(c), c.SeisanKind() == kCategoryRealEstate);
    return true;
}

LONGLONG LiquidationTotal(const CResche& r, DWORD extFlags) { return LiquidationValue(r, extFlags); }

LONGLONG AppraisedTotal(const CResche& r) {
    LONGLONG sum = 0;
    for (INT_PTR i = 0; i < r.liquidationItems.GetSize(); ++i) {
        const CSeisanItem& it = *r.liquidationItems[i];
        // Details are left out because their category line already contains them; adding both
        // would count each asset twice. The telephone category does not enter this total.
        if (it.IsCategoryLine() && it.SeisanKind() != kCategoryTelephone) sum += it.Price;
    }
    return sum;
}

const int kLiquidationColumnWidths[kLiquidationGridCols] = {1721, 1377, 2582, 2582};

// Item i appears in grid row i + 1, below the header. A category shows its name, price and
// liquidation value; a detail shows its name in the second column and its price, while its own
// liquidation value appears only through the category's figure.
CRehabPlanGrid BuildLiquidationGrid(const CResche& r) {
    static const char* const headers[kLiquidationGridCols] = {"項目", "詳細", "金額（円）", "清算価値"};
    CRehabPlanGrid g;
    g.cols = kLiquidationGridCols;
    g.rows = (int)r.liquidationItems.GetSize() + 1;
    g.cells.resize((size_t)g.rows * (size_t)g.cols);
    for (int c = 0; c < g.cols; ++c) {
        CRehabGridCell& h = g.At(0, c);
        h.text = headers[c];
        h.back = RGB(0, 128, 255);
        h.align = CRehabGridCell::alignCentre;
    }
    for (int i = 0; i + 1 < g.rows; ++i) {
        const CSeisanItem& item = *r.liquidationItems[i];
        const int row = i + 1;
        const bool category = item.IsCategoryLine();
        const COLORREF back = category ? RGB(222, 255, 222) : RGB(255, 255, 255);
        for (int c = 0; c < g.cols; ++c) {
            g.At(row, c).back = back;
            g.At(row, c).align = c < 2 ? CRehabGridCell::alignLeft : CRehabGridCell::alignRight;
        }
        if (category) {
            g.At(row, 0).text = CategoryName(r, item.SeisanKind());
            g.At(row, 3).text = FormatAmountInt(item.CleanupPrice);
        } else {
            g.At(row, 1).text = item.Name;
        }
        g.At(row, 2).text = FormatAmountInt(item.Price);
    }
    return g;
}
