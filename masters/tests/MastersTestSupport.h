// Shared fixtures of the master-list tests: a temporary OTHER and DATA folder wired into the
// application's services, record bytes written straight from the file layouts, file times.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "core/Paths.h"
#include "core/String.h"
#include "model/AppServices.h"
#include "model/tests/LayoutBytes.h"
#include "testing/TempFolder.h"
#include "testing/MessageBoxDriver.h"

using layoutbytes::Bytes;

// A creditor record as CREDIT.LST and USER.LST store it.
struct CreditRow {
    int code = 0;
    int flags = 0;
    std::string shortName, branch, official, postal, address1, address2, phone, fax;
    int headOffice = 0;
};

// The order of the calls is the byte layout, so it has to follow the record: moving or dropping
// one shifts the position of each field after it.
inline Bytes CreditBytes(const CreditRow& r) {
    return Bytes()
        .u8(1)
        .i32(r.code)
        .i32(r.flags)
        .text(r.shortName)
        .text(r.branch)
        .text(r.official)
        .text(r.postal)
        .text(r.address1)
        .text(r.address2)
        .text(r.phone)
        .text(r.fax)
        .i32(r.headOffice);
}

// Writes the record count as a 32-bit integer and then the records back to back with no separator,
// so an empty vector gives just a zero count.
inline std::vector<uint8_t> CreditListBytes(const std::vector<CreditRow>& rows) {
    Bytes b;
    b.i32((int32_t)rows.size());
    for (const CreditRow& r : rows) b.raw(CreditBytes(r));
    return b.b;
}

inline std::string AsString(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

// Sets a file's modification time (seconds since 1970).
inline void SetFileTime(const std::string& native, time_t t) {
    // Entry 0 is the access time and entry 1 the modification time. Nanoseconds are zeroed so that
    // GetFileTime, which returns whole seconds, gives back exactly t.
    struct timespec ts[2];
    ts[0].tv_sec = ts[1].tv_sec = t;
    ts[0].tv_nsec = ts[1].tv_nsec = 0;
    utimensat(AT_FDCWD, native.c_str(), ts, 0);
}

// Returns 0 when stat fails, so a missing file looks the same as one dated to the start of 1970.
inline time_t GetFileTime(const std::string& native) {
    struct stat st;
    return stat(native.c_str(), &st) == 0 ? st.st_mtime : 0;
}

class MastersTest : public ::testing::Test {
protected:
    void SetUp() override {
        CAppServices& a = AppServices();
        // The service object is shared by the whole process, so its values are saved before
        // anything is overwritten. The initializer is positional and must keep the member order of
        // the saved struct.
        saved = {a.otherFolder, a.dataFolder, a.dirtyMask, a.officeAddress, a.searchTargetText};
        savedTargets.Copy(a.searchTargets);
        std::filesystem::create_directories(dir / "OTHER");
        std::filesystem::create_directories(dir / "DATA");
        a.otherFolder = dir.Path("OTHER");
        a.dataFolder = dir.Path("DATA");
        a.dirtyMask = 0;
        a.officeAddress.Empty();
        a.searchTargets.RemoveAll();
        a.searchTargetText.Empty();
    }
    // Puts back what SetUp saved. The customer list is the exception: it is emptied, not restored,
    // so customers loaded by one test don't reach the next.
    void TearDown() override {
        CAppServices& a = AppServices();
        a.otherFolder = saved.other;
        a.dataFolder = saved.data;
        a.dirtyMask = saved.dirty;
        a.officeAddress = saved.office;
        a.searchTargetText = saved.targetText;
        a.searchTargets.Copy(savedTargets);
        a.custList->RemoveAll();
    }
    // Replaces the target list rather than adding to it, and leaves searchTargetText as it was.
    void Targets(std::initializer_list<const char*> names) {
        AppServices().searchTargets.RemoveAll();
        for (const char* n : names) AppServices().searchTargets.Add(n);
    }
    // Gives a native path for direct file access, while the services hold the form returned by
    // dir.Path.
    std::string Other(const char* name) const { return dir / ("OTHER/" + std::string(name)); }
    std::string Data(const char* name) const { return dir / ("DATA/" + std::string(name)); }
    static std::vector<CString> Boxes() {
        std::vector<CString> out;
        for (const auto& b : CMessageBoxDriver::Instance().MessageBoxes()) out.push_back(b.text);
        return out;
    }

    TempFolder dir;
    struct {
        CString other, data;
        DWORD dirty;
        CString office, targetText;
    } saved;
    CStringArray savedTargets;
};
