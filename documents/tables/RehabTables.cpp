/*
 * Resolves a rehabilitation keyword to a group entry and lets that entry's writer fill the value.
 * A name with a family prefix is cut and looked up only in that family's group; other names go
 * through the whole-name groups in array order. The writer gets everything in one CRehabCall. The
 * name list walks the same groups, so a group added to the shared array is both resolved and
 * listed.
 */
#include "documents/tables/RehabTables.h"

#include <cstring>
#include <string>

#include "model/Cust.h"

namespace {

const CRehabKeyword* Find(const CRehabKeyword* group, const std::string& name) {
    for (const CRehabKeyword* k = group; k->name; ++k)
        if (name == k->name) return k;
    return nullptr;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

const char kPropertyPrefix[] = "再生財産の";
const char kMonthlyPrefix[] = "再生小額毎月の";
const char kAlternatePrefix[] = "再生小額隔月の";

// The groups of whole names, in the resolver's order.
using Group = const CRehabKeyword* (*)();
const Group kWholeNameGroups[] = {RehabClaimKeywords,         RehabRepaymentKeywords, RehabPatternKeywords,
                                  RehabListKeywords,          RehabDetailKeywords,    RehabCreditorTableKeywords,
                                  RehabCaseKeywords,          RehabInventoryKeywords};

}  // namespace

std::vector<CString> RehabKeywordNames() {
    std::vector<CString> names;
    for (const CRehabKeyword* k = RehabPropertyKeywords(); k->name; ++k) names.push_back(CString(kPropertyPrefix) + k->name);
    for (Group g : kWholeNameGroups)
        for (const CRehabKeyword* k = g(); k->name; ++k) names.push_back(k->name);
    for (const char* prefix : {kMonthlyPrefix, kAlternatePrefix})
        for (const CRehabKeyword* k = RehabPatternMembers(); k->name; ++k) names.push_back(CString(prefix) + k->name);
    return names;
}

TableResult WriteRehabTables(CReplaceDoc& engine, const CString& name, CString& value, CCust* cust) {
    // A null case is replaced by an empty one, because CRehabCall holds references.
    static const CCust none;
    const CCust& c = cust ? *cust : none;
    std::string n = name.str();
    const CRehabKeyword* found = nullptr;
    int family = 0;
    // A family prefix shortens the name; an unknown rest matches nothing later and ends empty.
    if (StartsWith(n, kPropertyPrefix)) {
        n = n.substr(std::strlen(kPropertyPrefix));
        found = Find(RehabPropertyKeywords(), n);
    } else if (StartsWith(n, kMonthlyPrefix) || StartsWith(n, kAlternatePrefix)) {
        family = StartsWith(n, kMonthlyPrefix) ? 1 : 2;
        // One length cuts both prefixes: each has seven characters and they differ only in 毎 and
        // 隔.
        n = n.substr(std::strlen(kMonthlyPrefix));
        found = Find(RehabPatternMembers(), n);
    } else {
        // The first group that knows the name wins, so order matters if two groups share a name.
        for (Group g : kWholeNameGroups)
            if (!found) found = Find(g(), n);
    }
    if (!found) return TableResult::text;
    CRehabCall call{engine, c, c.Reschedule, value, found->variant, family};
    return found->write(call);
}
