// A temporary folder for one test, removed with everything in it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/Paths.h"
#include "core/String.h"

class TempFolder {
public:
    TempFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "velto-common-XXXXXX").string();
        char* made = mkdtemp(tmpl.data());
        m_native = made ? made : "";
    }
    ~TempFolder() {
        std::error_code ec;
        if (!m_native.empty()) std::filesystem::remove_all(m_native, ec);
    }
    const std::string& Native() const { return m_native; }
    // The folder as a system path (code page 932).
    CString Path() const { return FromNativePath(m_native); }
    // A system path below the folder.
    CString Path(const char* name) const { return Path() + "/" + name; }

private:
    std::string m_native;
};
