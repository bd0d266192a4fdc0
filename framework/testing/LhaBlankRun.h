// A blank file as other archivers keep it, for tests and benchmarks: a run of blanks coded by
// -lh5- in blocks of a chosen number of codes. Every code copies 256 bytes from one byte back (the
// first reaches into the blanks the window starts with), so each block's three code tables hold a
// single code of no bits and a block costs a few bytes whatever it gives. Our own writer never packs
// so tightly.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/Lha.h"
#include "core/LhaCodec.h"

// size: a multiple of 256; blockCodes: 1 to 65,535.
inline std::string LhaBlankRunStream(uint64_t size, unsigned blockCodes) {
    std::string out;
    unsigned acc = 0;
    int bits = 0;
    auto put = [&](int count, unsigned value) {
        for (int i = count - 1; i >= 0; --i) {
            acc = (acc << 1) | ((value >> i) & 1u);
            if (++bits == 8) {
                out += static_cast<char>(acc);
                acc = 0;
                bits = 0;
            }
        }
    };
    for (uint64_t codes = size / 256; codes > 0;) {
        const unsigned n = codes < blockCodes ? static_cast<unsigned>(codes) : blockCodes;
        put(16, n);
        put(5, 0), put(5, 0);              // code-length table: one symbol
        put(9, 0), put(9, 256 + 256 - 3);  // one symbol: a copy of 256 bytes
        put(4, 0), put(4, 0);              // one distance: one byte back
        codes -= n;
    }
    if (bits > 0) put(8 - bits, 0);
    return out;
}

// A level-2 member of packed data as another archiver made it: method, sizes and CRC as given.
inline std::string LhaPackedMember(const std::string& name, const char* method, const std::string& packed, uint32_t size,
                                   uint16_t crc) {
    const std::vector<BYTE> empty = LhaMakeMember({CString(name.c_str())}, nullptr, 0, 1700000000);
    std::string m(empty.begin(), empty.end());
    m.replace(2, 5, method);
    for (int i = 0; i < 4; ++i) {
        m[7 + i] = static_cast<char>(static_cast<uint32_t>(packed.size()) >> (8 * i));
        m[11 + i] = static_cast<char>(size >> (8 * i));
    }
    m[21] = static_cast<char>(crc);
    m[22] = static_cast<char>(crc >> 8);
    // The header's own CRC, taken with its field zeroed.
    const size_t headerSize = static_cast<unsigned char>(m[0]) | (static_cast<unsigned char>(m[1]) << 8);
    m[27] = m[28] = '\0';
    const uint16_t headerCrc = LhaCrc16(reinterpret_cast<const unsigned char*>(m.data()), headerSize);
    m[27] = static_cast<char>(headerCrc);
    m[28] = static_cast<char>(headerCrc >> 8);
    return m + packed;
}

// A blank file of size bytes (a multiple of 256) as another archiver keeps it.
inline std::string LhaBlankRunMember(const std::string& name, uint32_t size, unsigned blockCodes) {
    const std::string blanks(65536, ' ');
    uint16_t crc = 0;
    for (uint64_t left = size; left > 0;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(left, blanks.size()));
        crc = LhaCrc16(reinterpret_cast<const unsigned char*>(blanks.data()), n, crc);
        left -= n;
    }
    return LhaPackedMember(name, "-lh5-", LhaBlankRunStream(size, blockCodes), size, crc);
}
