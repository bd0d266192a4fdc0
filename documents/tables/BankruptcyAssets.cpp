/*
 * Answers a keyword that starts with 破産財産の by splitting the rest into a measure word and a class
 * word and adding up the matching stock items of the case. Two word tables drive this:
 * AssetKeywordSum finds the pair, AssetWordTakes picks the items and AssetAmount reads the amount
 * to add for each. A name that is no such pair goes on to WriteFreePropertyTable. The other
 * functions test class membership, read class headings and write amount cells, with sums held in
 * 128 bits throughout.
 */
#include "documents/tables/BankruptcyAssets.h"

#include <climits>
#include <cstring>
#include <string>

#include "common/Amount.h"
#include "documents/engine/TableItem.h"
#include "model/Cust.h"

namespace {

// Which items a class word adds up.
enum class AssetSet { cash, classes, others, all };

struct CAssetClassWord {
    const char* word;
    AssetSet set;
    // At most six classes fit. The initialisers leave unused places at 0 and AssetWordTakes skips
    // zeros, so a list that fills all six places needs no end mark.
    int classes[6];  // 0 ends the list
    bool threeValues;  // 評価 adds valued, realised and the third extra amount
};

const CAssetClassWord kAssetClassWords[] = {
    {"現金", AssetSet::cash, {1}, false},
    {"預貯金", AssetSet::classes, {2}, false},
    {"手形小切手", AssetSet::classes, {21, 22}, false},
    {"売掛金", AssetSet::classes, {23}, false},
    {"在庫商品", AssetSet::classes, {13, 14}, false},
    {"在庫類", AssetSet::classes, {13, 14, 15, 17, 18}, false},
    {"貸付金", AssetSet::classes, {24}, false},
    {"不動産", AssetSet::classes, {11, 12}, false},
    {"機械工具", AssetSet::classes, {15}, false},
    {"什器備品", AssetSet::classes, {17, 18}, false},
    {"自動車", AssetSet::classes, {16}, false},
    {"電話加入権", AssetSet::classes, {20}, false},
    {"有価証券", AssetSet::classes, {3, 5}, false},
    {"敷金保証金", AssetSet::classes, {27, 28}, false},
    {"保険解約返戻金", AssetSet::classes, {4}, false},
    {"退職金", AssetSet::classes, {29}, false},
    {"過払金", AssetSet::classes, {30}, true},
    {"非上場株式", AssetSet::classes, {31}, true},
    {"出資金", AssetSet::classes, {25}, true},
    {"会員権", AssetSet::classes, {10}, true},
    {"その他", AssetSet::others, {0}, false},
    {"総額", AssetSet::all, {0}, false},
};

enum class AssetMeasure { book, valued, free, realised };

struct CAssetMeasureWord {
    const char* word;
    AssetMeasure measure;
};

const CAssetMeasureWord kAssetMeasures[] = {
    {"簿価", AssetMeasure::book},
    {"評価", AssetMeasure::valued},
    {"拡張", AssetMeasure::free},
    {"換価", AssetMeasure::realised},
};

// The classes every named class word covers; the rest are その他.
bool AssetClassIsNamed(int c) {
    // Keep this in step with the lists in kAssetClassWords: a class listed there but absent here
    // would count under its own word and under その他 as well. Kinds 6 to 9, 19 and 26 fall in the
    // gaps.
    return (c >= 1 && c <= 5) || (c >= 10 && c <= 18) || (c >= 20 && c <= 25) || (c >= 27 && c <= 31);
}

bool AssetWordTakes(const CAssetClassWord& w, const CStockItem2& item) {
    switch (w.set) {
        case AssetSet::cash: return item.isHeading && item.kind == 1;
        // Cash enters the total through its heading alone: non-heading items of kind 1 are left
        // out, and so are the headings of other kinds.
        case AssetSet::all: return item.isHeading ? item.kind == 1 : item.kind != 1;
        case AssetSet::others: return !item.isHeading && !AssetClassIsNamed(item.kind);
        case AssetSet::classes:
            if (item.isHeading) return false;
            for (int c : w.classes)
                if (c && c == item.kind) return true;
            return false;
    }
    return false;
}


WideSum AssetAmount(AssetMeasure m, const CAssetClassWord& w, const CStockItem2& item) {
    switch (m) {
        case AssetMeasure::book: return item.bookValue.amount;
        case AssetMeasure::free: return item.freePropertyAmount.amount;
        case AssetMeasure::realised: return item.realisationValue.amount;
        case AssetMeasure::valued:
            // For these classes three amounts add up: appraised 100, realised 30 and third extra 5
            // give 135, where another class would give 30. The cast widens the first operand, so
            // the additions run in 128 bits.
            if (w.threeValues)
                return (WideSum)item.appraisedValue.amount + item.realisationValue.amount + item.extraValue3.amount;
            return item.realisationValue.amount ? item.realisationValue.amount : item.appraisedValue.amount;
    }
    return 0;
}

// The sum of one keyword (after 破産財産の); false when the name is none of the 88. The number of
// items a file holds is bounded, so 128 bits hold any sum of them.
bool AssetKeywordSum(const CString& name, const CCust& cust, WideSum& sum) {
    for (const CAssetMeasureWord& m : kAssetMeasures) {
        const size_t len = std::strlen(m.word);
        // The measure is matched as a prefix and the rest must then equal a class word in full, so
        // 評価現金 splits into 評価 and 現金. compare cuts the length to the name's own, so a shorter name
        // simply differs.
        if (name.str().compare(0, len, m.word) != 0) continue;
        const std::string rest = name.str().substr(len);
        for (const CAssetClassWord& w : kAssetClassWords) {
            if (rest != w.word) continue;
            // Cleared once both words match, so a false return leaves the caller's sum as it was.
            sum = 0;
            for (INT_PTR i = 0; i < cust.stockItems.GetSize(); ++i) {
                const CStockItem2* item = cust.stockItems[i];
                if (item && AssetWordTakes(w, *item)) sum += AssetAmount(m.measure, w, *item);
            }
            return true;
        }
    }
    return false;
}

}  // namespace

bool IsAssetOfClass(const CStockItem2& item, int assetClass) {
    if (assetClass == 1) return item.isHeading && item.kind == 1;
    return !item.isHeading && item.kind == assetClass;
}

CString FormatAssetSum(AssetSum sum, bool grouped) { return FormatWideSum(sum, grouped); }

void SetAssetSumCell(CTableItem& t, int column, AssetSum sum) {
    CCellItem* cell = t.SelectColumn(column);
    // The zero makes this an amount cell; the text set afterwards holds the whole sum, so the
    // order matters. Comma groups are dropped when outputKind is 2.
    t.SetAmount(0);
    cell->text = FormatAssetSum(sum, t.outputKind != 2);
}

AssetSum SumAssetClassValue(const CCust& cust, int assetClass, int kind) {
    const CStockItem2* heading = nullptr;
    for (INT_PTR i = 0; i < cust.stockItems.GetSize(); ++i) {
        const CStockItem2* item = cust.stockItems[i];
        if (item && item->isHeading && item->kind == assetClass) heading = item;
    }
    if (!heading) return 0;
    const AssetSum valued = heading->appraisedValue.amount;
    // With valued 500 and free 200, kinds 0, 1 and 2 give 500, 200 and 300; with the toggle off
    // they give 500, 0 and 500.
    const AssetSum free = heading->headingToggle ? heading->freePropertyAmount.amount : 0;
    switch (kind) {
        case 0: return valued;
        case 1: return free;
        default: return valued - free;
    }
}

TableResult ReplaceBankruptcyAssetKeyword(CReplaceDoc& engine, const CString& field, CString& value, CCust* cust) {
    static const char kPrefix[] = "破産財産の";
    if (field.str().compare(0, sizeof kPrefix - 1, kPrefix) != 0) return TableResult::notMine;
    const CString name(field.str().substr(sizeof kPrefix - 1).c_str());
    static const CCust none;
    // A null case reads as a default-constructed one, so the code below needs no further null
    // test.
    const CCust& c = cust ? *cust : none;
    WideSum sum = 0;
    if (AssetKeywordSum(name, c, sum)) {
        value = FormatAssetSum(sum);
        return TableResult::text;
    }
    return WriteFreePropertyTable(engine, name, value, c);
}
