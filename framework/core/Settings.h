// The program's settings store (stands in for the registry profile under the key "ZEF"): an
// INI-style UTF-8 file <folder>/velto.ini with sections and typed values (int, string, binary).
// Texts are code page 932 in memory; a stored empty string is not a missing value. Every write
// replaces the file atomically and keeps it private to the user (mode 0600).
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <vector>

#include "core/AfxTypes.h"
#include "core/String.h"

class CSettingsStore {
public:
    // A store over <folder>/velto.ini (native path); the file is read on first use.
    explicit CSettingsStore(std::string folder);
    // A store over <folder>/<fileName> (another program's own settings file beside velto.ini).
    CSettingsStore(std::string folder, std::string fileName);
    CSettingsStore(const CSettingsStore&) = delete;
    CSettingsStore& operator=(const CSettingsStore&) = delete;

    // The process-wide store, at $XDG_CONFIG_HOME/<key>/velto.ini (fallback ~/.config).
    static CSettingsStore& Instance();
    // The folder of the process-wide store for a registry key.
    static std::string DefaultFolder(const char* key = "ZEF");
    // Points the store at another folder (tests) and forgets what was read.
    void SetFolder(std::string folder);
    std::string GetFilePath() const;

    // Section and entry names compare without regard to ASCII case, as registry names do.
    UINT GetProfileInt(const char* section, const char* entry, int defaultValue);
    CString GetProfileString(const char* section, const char* entry, const char* defaultValue = nullptr);
    // False when the value is missing or not binary.
    bool GetProfileBinary(const char* section, const char* entry, std::vector<BYTE>& data);
    // Writes return false when the file could not be written (the value is kept in memory).
    bool WriteProfileInt(const char* section, const char* entry, int value);
    // A null value removes the entry; a null entry removes the whole section.
    bool WriteProfileString(const char* section, const char* entry, const char* value);
    bool WriteProfileBinary(const char* section, const char* entry, const BYTE* data, size_t size);
    bool WriteProfileBinary(const char* section, const char* entry, const std::vector<BYTE>& data) {
        return WriteProfileBinary(section, entry, data.data(), data.size());
    }
    bool HasEntry(const char* section, const char* entry);

    // Drops the cached content so the next access reads the file again.
    void Reload();
    // Whether the file is there but could not be read whole (unreadable, a read failing partway, far
    // past any settings file of ours): its values are then none, and no write replaces the file.
    bool NotReadWhole();

private:
    enum class Type { Int, String, Binary };
    struct Value {
        Type type = Type::String;
        int intValue = 0;
        std::string bytes;  // string (code page 932) or binary content
    };
    struct NoCaseLess {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    // Keys keep the spelling they were first written with.
    using Section = std::map<std::string, Value, NoCaseLess>;

    // Reads the file again when it is not what was last read or written.
    void Refresh();
    void Load();
    bool Save();
    const Value* Find(const char* section, const char* entry);
    bool Put(const char* section, const char* entry, Value value);

    std::mutex m_mutex;
    std::string m_folder;
    std::string m_fileName = "velto.ini";
    bool m_loaded = false;
    bool m_notReadWhole = false;
    // Identity of the file as last read or written, to pick up another process's changes.
    struct Stamp {
        bool exists = false;
        dev_t dev = 0;
        ino_t ino = 0;
        off_t size = 0;
        long long mtimeNs = 0;
        bool operator==(const Stamp&) const = default;
    } m_stamp;
    static Stamp StampOf(const std::string& path);
    std::map<std::string, Section, NoCaseLess> m_sections;
};
