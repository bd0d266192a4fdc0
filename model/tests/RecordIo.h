// Writes a record into memory and reads one back, for the record tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "core/Archive.h"
#include "core/Exception.h"
#include "core/File.h"

namespace recio {

template <class T>
std::vector<uint8_t> Store(T& rec) {
    CMemFile f;
    CArchive ar(&f, CArchive::store);
    rec.Serialize(ar);
    ar.Close();
    return f.Data();
}

// A maker of the bytes of a default-constructed record, for tables of default forms.
template <class T>
std::function<std::vector<uint8_t>()> StoreDefault() {
    return [] {
        T rec;
        return Store(rec);
    };
}

// Reads the record; returns the bytes left unread.
template <class T>
unsigned long long Load(T& rec, const std::vector<uint8_t>& bytes) {
    CMemFile f(bytes.data(), bytes.size());
    CArchive ar(&f, CArchive::load);
    rec.Serialize(ar);
    return ar.BytesLeft();
}

// Reads the record and expects every byte to be used.
template <class T>
void LoadWhole(T& rec, const std::vector<uint8_t>& bytes) {
    EXPECT_EQ(Load(rec, bytes), 0u) << "record left bytes unread";
}

// The cause of the archive error that reading `bytes` raises; -1 when none is raised.
template <class T>
int LoadError(const std::vector<uint8_t>& bytes) {
    T rec;
    try {
        Load(rec, bytes);
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return -1;
}

// Stores, reads back into a fresh record and stores again: both byte forms must match.
template <class T>
std::vector<uint8_t> RoundTrip(T& rec) {
    std::vector<uint8_t> first = Store(rec);
    T back;
    LoadWhole(back, first);
    std::vector<uint8_t> second = Store(back);
    EXPECT_EQ(first, second);
    return first;
}

// Every prefix of a stored record fails to read: flat records with end-of-file, records with lists
// with end-of-file or, where a count outruns the bytes left, the generic error.
template <class T>
void ExpectTruncationFails(const std::vector<uint8_t>& full, bool hasLists) {
    for (size_t n = 0; n < full.size(); ++n) {
        std::vector<uint8_t> cut(full.begin(), full.begin() + (long)n);
        int cause = LoadError<T>(cut);
        if (hasLists) {
            EXPECT_TRUE(cause == CArchiveException::endOfFile || cause == CArchiveException::genericException)
                << "prefix " << n << " cause " << cause;
        } else {
            EXPECT_EQ(cause, CArchiveException::endOfFile) << "prefix " << n;
        }
    }
}

}  // namespace recio
