#include "common/KeywordCatalogSource.h"

namespace {

class CEmptyCatalog : public IKeywordCatalogSource {
public:
    int GetEntryCount() const override { return 0; }
    KeywordCatalogEntry GetEntry(int) const override { return {0, nullptr, 0}; }
};

const IKeywordCatalogSource* g_source = nullptr;

}  // namespace

const IKeywordCatalogSource& KeywordCatalogSource() {
    static CEmptyCatalog empty;
    return g_source ? *g_source : empty;
}

void SetKeywordCatalogSource(const IKeywordCatalogSource* source) { g_source = source; }

std::vector<CString> CatalogKeywords(const IKeywordCatalogSource& source) {
    std::vector<CString> keywords;
    CString names[10];
    for (int i = 0; i < source.GetEntryCount(); ++i) {
        KeywordCatalogEntry e = source.GetEntry(i);
        if (!e.name || !*e.name) break;
        if (e.level < 0 || e.level > 9) continue;
        names[e.level] = e.name;
        if (!e.isKeyword) continue;
        CString keyword = names[0];
        for (int l = 1; l <= e.level; ++l) keyword += CString("の") + names[l];
        if (!keyword.IsEmpty()) keywords.push_back(keyword);
    }
    return keywords;
}
