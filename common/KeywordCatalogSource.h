// The template keyword catalogue as the keyword repair reads it: an ordered list of entries, each a
// level, a name and a keyword flag. The document keyword subsystem installs the real catalogue.
#pragma once

#include <vector>

#include "core/String.h"

struct KeywordCatalogEntry {
    int level;          // 0 to 9
    const char* name;   // the walk ends at the first entry without a name
    int isKeyword;      // not 0: the names of levels 0 to level joined by "の" form a keyword
};

class IKeywordCatalogSource {
public:
    virtual ~IKeywordCatalogSource() = default;
    virtual int GetEntryCount() const = 0;
    virtual KeywordCatalogEntry GetEntry(int index) const = 0;
};

// The installed catalogue; an empty one until a provider is installed.
const IKeywordCatalogSource& KeywordCatalogSource();
// Installs a catalogue (not owned); nullptr restores the empty one.
void SetKeywordCatalogSource(const IKeywordCatalogSource* source);

// The keywords the catalogue names, in catalogue order (弁護士 + 氏名 -> 弁護士の氏名).
std::vector<CString> CatalogKeywords(const IKeywordCatalogSource& source);
