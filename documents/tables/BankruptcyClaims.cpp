/*
 * Turns a keyword after 破産債権の into text: an exact lookup in kClaimKeywords gives the kind of sum,
 * the class and subject to match and whether 円 follows. ClaimGroups drops excluded items and
 * attaches nested ones, so the balance, priority and estate totals and the priority and estate
 * counts see nested items, while countTop and the excess of debts read the top item of each group.
 * SplitLabourClaims walks the debt items itself and therefore repeats the exclusion test. Counts
 * and amounts leave through different formatters at the end.
 */
#include "documents/tables/BankruptcyClaims.h"

#include <algorithm>
#include <vector>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "core/MessageBox.h"
#include "documents/tables/BankruptcyAssets.h"
#include "model/Cust.h"
#include "model/Item.h"

namespace {

// The items of the case in use, each with its nested items while its multiple-claims flag is set.
struct CClaimGroup {
    const CItem* top;
    // The top item comes first, so a group holds at least one item. The pointers are borrowed from
    // the case and hold while its items live.
    std::vector<const CItem*> withNested;
};

std::vector<CClaimGroup> ClaimGroups(const CCust& cust) {
    std::vector<CClaimGroup> groups;
    const auto& items = cust.Bankruptcy.debtItems;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        const CItem* item = items[i];
        // An excluded item takes its nested items out with it, since they are reached through
        // their parent.
        if (!item || item->excluded) continue;
        CClaimGroup g{item, {item}};
        if (item->hasSubItems)
            for (INT_PTR k = 0; k < item->subItems.GetSize(); ++k)
                if (item->subItems[k]) g.withNested.push_back(item->subItems[k]);
        groups.push_back(std::move(g));
    }
    return groups;
}

// What one keyword adds up: per item, or a count of the top-level items one of whose items passes.
enum class ClaimSum { balance, priority, estate, countPriority, countEstate, countTop, labourEstate, labourPriority, excess };

struct CClaimKeyword {
    const char* name;
    ClaimSum sum;
    int claimClass;  // -1 any
    int subject;     // -1 any
    bool yen;        // 円 follows
};

// Names must be unique: the lookup runs through the whole table, so a later entry of the same name
// would win. Similar names can read different amounts: 優先債権 adds the whole balances of class 1,
// 優先債権額 their priority parts.
const CClaimKeyword kClaimKeywords[] = {
    {"債権額", ClaimSum::balance, -1, -1, false},
    {"総額", ClaimSum::balance, -1, -1, true},
    {"一般債権", ClaimSum::balance, 0, -1, false},
    {"一般債権額", ClaimSum::balance, 0, -1, false},
    {"優先債権", ClaimSum::balance, 1, -1, false},
    {"財団債権", ClaimSum::balance, 2, -1, false},
    {"借入金", ClaimSum::balance, 0, 0, false},
    {"手形小切手", ClaimSum::balance, 0, 1, false},
    {"買掛金", ClaimSum::balance, 0, 2, false},
    {"リース債権", ClaimSum::balance, 0, 3, false},
    {"一般その他", ClaimSum::balance, 0, 4, false},
    {"優先その他", ClaimSum::balance, 1, 2, false},
    {"労働債権額", ClaimSum::balance, 1, 0, true},
    {"公租公課額", ClaimSum::balance, 1, 1, true},
    {"優先労働", ClaimSum::priority, 1, 0, false},
    {"優先公租", ClaimSum::priority, 1, 1, false},
    {"優先債権額", ClaimSum::priority, 1, -1, true},
    {"財団労働", ClaimSum::estate, 1, 0, true},
    {"財団公租", ClaimSum::estate, 1, 1, true},
    {"財団その他", ClaimSum::estate, 1, 2, false},
    {"財団債権額", ClaimSum::estate, 1, -1, true},
    {"件数", ClaimSum::countTop, -1, -1, false},
    {"一般債権数", ClaimSum::countTop, -1, -1, false},
    {"優先債権数", ClaimSum::countPriority, 1, -1, false},
    {"財団債権数", ClaimSum::countEstate, 1, -1, false},
    {"優労件数", ClaimSum::countPriority, 1, 0, false},
    {"優公件数", ClaimSum::countPriority, 1, 1, false},
    {"財労件数", ClaimSum::countEstate, 1, 0, false},
    {"財公件数", ClaimSum::countEstate, 1, 1, false},
    {"労働債権数", ClaimSum::countTop, 1, 0, false},
    {"公租公課数", ClaimSum::countTop, 1, 1, false},
    {"労働財団", ClaimSum::labourEstate, 1, 0, false},
    {"労働優先", ClaimSum::labourPriority, 1, 0, false},
    {"債務超過額", ClaimSum::excess, -1, -1, false},
};

// Subject numbers are reused between classes, so both tests must hold: subject 1 belongs to 手形小切手
// in class 0 and to 公租公課額 in class 1.
bool ClaimMatches(const CClaimKeyword& k, const CItem& item) {
    return (k.claimClass < 0 || item.claimClass == k.claimClass) && (k.subject < 0 || item.subject == k.subject);
}

// Assets as the excess of debts reads them: every asset item and the cash heading, at the realised
// amount where one is set, else at the valued amount. In 128 bits: two of the largest assets pass 64.
AssetSum ClaimAssetTotal(const CCust& cust) {
    AssetSum sum = 0;
    for (INT_PTR i = 0; i < cust.stockItems.GetSize(); ++i) {
        const CStockItem2* s = cust.stockItems[i];
        if (!s || (s->isHeading && s->kind != 1)) continue;
        sum += s->realisationValue.amount ? s->realisationValue.amount : s->appraisedValue.amount;
    }
    return sum;
}

}  // namespace

void SplitLabourClaims(const CCust& cust, LONGLONG& estate, LONGLONG& priority) {
    estate = priority = 0;
    const auto& items = cust.Bankruptcy.debtItems;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        const CItem* item = items[i];
        // Class 1 with subject 0 is the same pair the labour rows of kClaimKeywords carry.
        if (!item || item->excluded || item->claimClass != 1 || item->subject != 0) continue;
        if (!item->referenceDate.IsEmpty()) {
            // An unreadable date has been reported and reads as no date: year, month and day 0.
            CDate reference(0, 0, 0);
            if (!ReadStoredDate(item->referenceDate, reference)) AfxMessageBox("日付の指定が不正です", MB_OK);
            // Each unpaid wage goes whole to one side: a WageMonthsBefore result of 3 puts it in
            // the estate part, 4 in the priority part.
            for (INT_PTR k = 0; k < item->unpaidWages.GetSize(); ++k) {
                const CMibarai* w = item->unpaidWages[k];
                if (!w) continue;
                (WageMonthsBefore(reference, w->periodStart) <= 3 ? estate : priority) += w->amount;
            }
        }
        if (item->basicWage != 0) {
            // The estate part of the retirement allowance is capped at three basic wages. With a
            // wage of 300,000 and an allowance of 1,200,000, 900,000 goes to the estate part and
            // 300,000 to the priority part; an allowance of 500,000 goes whole to the estate part.
            // 3LL makes the product 64 bits wide.
            const LONGLONG limit = 3LL * item->basicWage;
            estate += std::min<LONGLONG>(limit, item->retirementAllowance);
            if (item->retirementAllowance - limit > 0) priority += item->retirementAllowance - limit;
        }
        // Added whatever the reference date and the basic wage are, as it depends on neither.
        priority += item->dismissalNoticeAllowance;
    }
}

TableResult ReplaceBankruptcyClaimKeyword(CReplaceDoc&, const CString& field, CString& value, CCust* cust) {
    static const char kPrefix[] = "破産債権の";
    if (field.str().compare(0, sizeof kPrefix - 1, kPrefix) != 0) return TableResult::notMine;
    const std::string name = field.str().substr(sizeof kPrefix - 1);
    const CClaimKeyword* k = nullptr;
    for (const CClaimKeyword& entry : kClaimKeywords)
        if (name == entry.name) k = &entry;
    if (!k) return TableResult::notMine;
    static const CCust none;
    const CCust& c = cust ? *cust : none;
    // The groups point into c, which outlives them: it is either the caller's case or the static
    // one.
    const std::vector<CClaimGroup> groups = ClaimGroups(c);
    AssetSum sum = 0;
    int count = 0;
    bool isCount = false;
    switch (k->sum) {
        case ClaimSum::balance:
        case ClaimSum::priority:
        case ClaimSum::estate:
            for (const CClaimGroup& g : groups)
                for (const CItem* item : g.withNested)
                    if (ClaimMatches(*k, *item))
                        sum += k->sum == ClaimSum::balance    ? item->currentAmount
                               : k->sum == ClaimSum::priority ? item->priorityPart
                                                              : item->estatePart;
            break;
        case ClaimSum::countTop:
            isCount = true;
            // The top item alone is tested, so a group counts at most once and by its own class
            // and subject.
            for (const CClaimGroup& g : groups) count += ClaimMatches(*k, *g.top) ? 1 : 0;
            break;
        case ClaimSum::countPriority:
        case ClaimSum::countEstate: {
            isCount = true;
            const bool estatePart = k->sum == ClaimSum::countEstate;
            for (const CClaimGroup& g : groups) {
                bool any = false;
                // One item must both match the class and have a positive part. A group counts once
                // however many of its items pass: parts of 0, 10 and 20 add 1 to the count.
                for (const CItem* item : g.withNested)
                    any = any || (ClaimMatches(*k, *item) && (estatePart ? item->estatePart : item->priorityPart) > 0);
                count += any ? 1 : 0;
            }
            break;
        }
        case ClaimSum::labourEstate:
        case ClaimSum::labourPriority: {
            LONGLONG estate = 0, priority = 0;
            // The class and subject of the keyword row are not read here; SplitLabourClaims makes
            // that choice itself.
            SplitLabourClaims(c, estate, priority);
            sum = k->sum == ClaimSum::labourEstate ? estate : priority;
            break;
        }
        case ClaimSum::excess: {
            AssetSum debts = 0;
            for (const CClaimGroup& g : groups) debts += g.top->currentAmount;
            // Negative when the assets are larger: debts of 500 against assets of 800 give -300.
            sum = debts - ClaimAssetTotal(c);
            break;
        }
    }
    if (isCount) {
        value = IntToTextOrEmpty(count);
    } else {
        value = FormatAssetSum(sum);
        if (k->yen) value += "円";
    }
    return TableResult::text;
}
