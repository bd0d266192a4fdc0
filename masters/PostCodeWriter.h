// Writes the postal-code directory (PostCode.IDX and its ".dat" file) from town rows, and reads the
// rows from the national postal CSV layout or from a plain row file. The limits the reader checks
// are checked here before a byte is written.
#pragma once

#include <map>
#include <vector>

#include "core/String.h"
#include "masters/PostCodeDirectory.h"

// One town row: seven-digit code, prefecture, municipality, town (may be empty), note.
struct CPostRow {
    CString code, prefecture, municipality, town, note;
};

class CPostCodeWriter {
public:
    // The 47 prefectures from 北海道 to 沖縄県.
    static std::vector<CString> NationalPrefectures();

    // Prefecture entries in file order; an empty name leaves an unused entry.
    explicit CPostCodeWriter(std::vector<CString> prefectures = NationalPrefectures());

    // A municipality of a known prefecture, created on first use (municipalities keep the order in
    // which they first appear). False for an unknown prefecture.
    bool AddMunicipality(const CString& prefecture, const CString& municipality);
    // Appends a town record to its municipality.
    bool Add(const CPostRow& row);

    // Empty when the directory fits the file's limits, else the reason.
    CString CheckLimits() const;
    // Writes indexPath and, beside it, the same name with ".dat". False with the reason in error.
    bool Write(const char* indexPath, CString* error) const;

    int MunicipalityCount() const { return (int)m_order.size(); }
    int TownCount() const;

private:
    struct Municipality {
        CString name;
        std::vector<CDetail> towns;
    };
    std::vector<CString> m_prefectures;
    std::vector<std::vector<Municipality>> m_municipalities;  // by prefecture entry
    std::vector<std::pair<int, int>> m_order;
    std::map<CString, std::pair<int, int>> m_lookup;  // prefecture + "|" + municipality
    int m_unknown = 0;
    CString m_firstUnknown;
};

// The national postal CSV layout (15 columns, CP932): notes in "（）" split off the town, a town
// continued over several rows joined, "以下に掲載がない場合" read as the empty town.
bool ReadNationalPostalCsv(const char* path, std::vector<CPostRow>& rows, CString* error);

// A plain row file (CP932, one town a line): code, prefecture, municipality, town, note.
bool ReadPostRowFile(const char* path, std::vector<CPostRow>& rows, CString* error);

// Splits a trailing "（note）" off a town; the town "以下に掲載がない場合" becomes empty.
void SplitPostTown(const CString& text, CString& town, CString& note);
