// A blank file as other archivers keep it, for tests and benchmarks: a run of blanks coded by
// -lh5- to -lh7- in blocks of a chosen number of codes. Every code copies 256 bytes from one byte
// back (the first reaches into the blanks the window starts with), so each block's three code
// tables hold a single code of no bits and a block costs a few bytes whatever it gives. Our own
// writer never packs so tightly.
#pragma once

#include <cstdint>
#include <string>

// size: a multiple of 256; blockCodes: 1 to 65,535; positionBits: 4 for -lh5-, 5 for -lh6- and -lh7-.
inline std::string LhaBlankRunStream(uint64_t size, unsigned blockCodes, int positionBits = 4) {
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
        put(5, 0), put(5, 0);                        // code-length table: one symbol
        put(9, 0), put(9, 256 + 256 - 3);            // one symbol: a copy of 256 bytes
        put(positionBits, 0), put(positionBits, 0);  // one distance: one byte back
        codes -= n;
    }
    if (bits > 0) put(8 - bits, 0);
    return out;
}
