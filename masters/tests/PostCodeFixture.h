// A postal-code directory written for a test: PostCode.idx and PostCode.dat in the OTHER folder,
// with the towns of a few municipalities of three prefectures.
#pragma once

#include <string>
#include <vector>

#include "masters/PostCodeWriter.h"
#include "masters/tests/MastersTestSupport.h"

namespace postcodetest {

struct Town {
    const char* town;
    const char* note;
    const char* code;
};
struct City {
    int pref;  // index into the prefecture names below
    const char* name;
    std::vector<Town> towns;
};

const char* const kPrefs[] = {"東京都", "広島県", "大阪府"};

// Writes PostCode.idx and PostCode.dat with the system's own writer: the three prefectures above,
// then 44 unused entries; municipalities in the given order. usedOverride patches the stored count
// of municipality entries afterwards (a damaged index).
inline void WriteDirectory(const TempFolder& dir, const std::vector<City>& cities, int usedOverride = -1) {
    std::vector<CString> prefs(47);
    for (int p = 0; p < 3; ++p) prefs[(size_t)p] = kPrefs[p];
    CPostCodeWriter writer(prefs);
    for (const City& c : cities) {
        writer.AddMunicipality(kPrefs[c.pref], c.name);
        for (const Town& t : c.towns) writer.Add(CPostRow{t.code, kPrefs[c.pref], c.name, t.town, t.note});
    }
    CString error;
    ASSERT_TRUE(writer.Write(FromNativePath(dir / "OTHER/PostCode.idx"), &error)) << error;
    if (usedOverride >= 0) {
        std::string idx = ReadBytes(dir / "OTHER/PostCode.idx");
        idx[0] = (char)(usedOverride & 0xFF);
        idx[1] = (char)((usedOverride >> 8) & 0xFF);
        WriteBytes(dir / "OTHER/PostCode.idx", idx);
    }
}

}  // namespace postcodetest
