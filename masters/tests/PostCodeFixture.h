// A postal-code directory written for a test: PostCode.idx and PostCode.dat in the OTHER folder,
// with the towns of a few municipalities of three prefectures.
#pragma once

#include <string>
#include <vector>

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

// Writes PostCode.IDX and PostCode.dat from the layouts: index entries in the given order.
inline void WriteDirectory(const TempFolder& dir, const std::vector<City>& cities, int usedOverride = -1) {
    Bytes data;
    Bytes munis;
    std::vector<int> first(47, 0), count(47, 0);
    int j = 0;
    for (int p = 0; p < 3; ++p) {
        first[(size_t)p] = j;
        for (const City& c : cities) {
            if (c.pref != p) continue;
            munis.text(CString(c.name).str()).i32((int32_t)data.b.size()).i16((int16_t)c.towns.size());
            for (const Town& t : c.towns) data.text(CString(t.town).str()).text(CString(t.note).str()).text(t.code);
            ++count[(size_t)p];
            ++j;
        }
    }
    Bytes idx;
    idx.i16((int16_t)(usedOverride >= 0 ? usedOverride : j));
    for (int p = 0; p < 47; ++p)
        idx.text(p < 3 ? CString(kPrefs[p]).str() : std::string()).i16((int16_t)count[(size_t)p]).i16((int16_t)first[(size_t)p]);
    idx.raw(munis);
    for (int k = j; k < 3400; ++k) idx.text("").i32(0).i16(0);
    WriteBytes(dir / "OTHER/PostCode.idx", AsString(idx.b));
    WriteBytes(dir / "OTHER/PostCode.dat", AsString(data.b));
}

}  // namespace postcodetest
