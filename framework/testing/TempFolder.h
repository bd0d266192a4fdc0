// A fresh folder for one test, removed with everything in it afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "core/Paths.h"
#include "core/String.h"

class TempFolder {
public:
    TempFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "velto-test-XXXXXX").string();
        m_native = mkdtemp(tmpl.data()) ? tmpl : std::string();
    }
    ~TempFolder() {
        std::error_code ec;
        if (!m_native.empty()) std::filesystem::remove_all(m_native, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder as a native path (UTF-8).
    const std::string& Native() const { return m_native; }
    // A native path below the folder.
    std::string operator/(const std::string& name) const { return m_native + "/" + name; }
    // The folder as a system path (code page 932).
    CString Path() const { return FromNativePath(m_native); }
    // A system path below the folder.
    CString Path(const char* name) const { return Path() + "/" + name; }

private:
    std::string m_native;
};

inline void WriteBytes(const std::string& nativePath, const std::string& bytes) {
    std::ofstream(nativePath, std::ios::binary) << bytes;
}

inline std::string ReadBytes(const std::string& nativePath) {
    std::ifstream in(nativePath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names of the entries of a folder (native path), sorted.
inline std::set<std::string> NamesIn(const std::string& nativeFolder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(nativeFolder)) names.insert(e.path().filename().string());
    return names;
}
