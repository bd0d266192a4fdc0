/*
 * Looks banks and branches up by name in lists that a provider supplies, and holds the
 * process-wide set of provider pointers. Only the bank lookup triggers loading, so a branch lookup
 * needs the lists filled beforehand.
 */
#include "controls/ControlServices.h"

#include "common/TextConvert.h"

const CBankEntry* IBankList::FindBank(const CString& name) {
    if (Banks().empty()) EnsureLoaded();
    for (int attempt = 0; attempt < 2; ++attempt) {
        CString key = attempt == 0 ? name : name + "銀行";
        for (const CBankEntry& b : Banks())
            if (b.name == key) return &b;
        // A name that already ends in the suffix is not tried with it doubled.
        if (EndsWith(name, "銀行")) break;
    }
    return nullptr;
}

const CBranchEntry* IBankList::FindBranch(int bankCode, const CString& name) const {
    for (int attempt = 0; attempt < 2; ++attempt) {
        CString key = attempt == 0 ? name : name + "支店";
        for (const CBranchEntry& b : Branches())
            if (b.bankCode == bankCode && b.name == key) return &b;
        if (EndsWith(name, "支店")) break;
    }
    return nullptr;
}

CControlServices& ControlServices() {
    static CControlServices services;
    return services;
}
