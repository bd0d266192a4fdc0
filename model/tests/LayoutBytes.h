// Builds record bytes straight from the file layouts (little-endian, the archive's text and time
// forms), without the production serializer, so that the tests check it against an independent writer.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace layoutbytes {

class Bytes {
public:
    Bytes& u8(uint8_t v) {
        b.push_back(v);
        return *this;
    }
    Bytes& i16(int16_t v) { return le((uint16_t)v, 2); }
    Bytes& i32(int32_t v) { return le((uint32_t)v, 4); }
    Bytes& u32(uint32_t v) { return le(v, 4); }
    Bytes& i64(int64_t v) { return le((uint64_t)v, 8); }
    Bytes& money(int64_t v) { return i64(v); }
    Bytes& f64(double v) {
        uint64_t u;
        std::memcpy(&u, &v, 8);
        return le(u, 8);
    }
    Bytes& time(int64_t t) { return i32((int32_t)t); }  // the 4-byte form only
    // Length-prefixed text: 1 byte below 255, else FF + 16-bit (and FF FF FF FF + 32-bit beyond).
    Bytes& text(const std::string& s) {
        if (s.size() < 255) {
            u8((uint8_t)s.size());
        } else if (s.size() < 0xFFFE) {
            u8(0xFF).le(s.size(), 2);
        } else {
            u8(0xFF).le(0xFFFF, 2).le(s.size(), 4);
        }
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& texts(int n) {
        for (int i = 0; i < n; ++i) text("");
        return *this;
    }
    // A date record: version byte, then year, month and day.
    Bytes& date(int y, int m, int d, uint8_t ver = 1) {
        return u8(ver).i16((int16_t)y).i16((int16_t)m).i16((int16_t)d);
    }
    Bytes& raw(const std::vector<uint8_t>& more) {
        b.insert(b.end(), more.begin(), more.end());
        return *this;
    }
    Bytes& raw(const Bytes& more) { return raw(more.b); }

    std::vector<uint8_t> b;

private:
    Bytes& le(uint64_t v, int n) {
        for (int i = 0; i < n; ++i) b.push_back((uint8_t)(v >> (8 * i)));
        return *this;
    }
};

}  // namespace layoutbytes
