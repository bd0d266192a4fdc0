/*
 * Keeps typed settings in a map of sections and mirrors that map to a text file, one escaped line
 * per entry. The public accessors take m_mutex, and the private helpers rely on it being held. A
 * read goes through Find, which calls Refresh and so parses the file again when its stat stamp has
 * changed. A change also takes the lock file first, then refreshes, edits the map and has Save
 * write the whole file anew. After a failed or oversized read m_notReadWhole blocks Save, so the
 * file on disk stays as it was.
 */
#include "core/Settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/CodePage.h"
#include "core/SafeFile.h"

namespace {

// Load compares after each append, so the text can pass this limit by at most one read buffer
// before it stops.
const off_t kMaxFileSize = 16 * 1024 * 1024;
const char kHex[] = "0123456789abcdef";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string ToHex(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

// Odd lengths and non-hex characters fail, and out may then hold a partial result. Empty input
// succeeds with empty output. "4a" gives 4 * 16 + 10 = 74, the letter J.
bool FromHex(const std::string& hex, std::string& out) {
    if (hex.size() % 2) return false;
    out.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        int h = HexValue(hex[i]), l = HexValue(hex[i + 1]);
        if (h < 0 || l < 0) return false;
        out += (char)(h * 16 + l);
    }
    return true;
}

// One line of UTF-8 text: line ends, controls, "\" and the characters given are escaped.
std::string Escape(const std::string& utf8, const char* special) {
    std::string out;
    for (unsigned char c : utf8) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7F || (c < 0x80 && std::strchr(special, c) && c != 0)) {
            // With "=" among the special characters, byte 0x3D is written as \x3d. Bytes from 0x80
            // up fall through to the last branch, which keeps UTF-8 sequences intact.
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += (char)c;
        }
    }
    return out;
}

// Reverses Escape. An unknown escape or a lone backslash at the end fails, leaving out partly
// filled.
bool Unescape(const std::string& text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i >= text.size()) return false;
        switch (text[i]) {
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 'x': {
            // i stands on the "x" here, so both i + 1 and i + 2 must exist: a text ending in \x3
            // is refused.
            if (i + 2 >= text.size()) return false;
            int h = HexValue(text[i + 1]), l = HexValue(text[i + 2]);
            if (h < 0 || l < 0) return false;
            out += (char)(h * 16 + l);
            i += 2;
            break;
        }
        default: return false;
        }
    }
    return true;
}

// Escaping these characters lets Load split a line at its first "=" and tell headers and comments
// by the first character, whatever the name contains.
std::string NameToFile(const std::string& cp932) {
    std::string utf8;
    CodePage::ToUtf8Exact(CString(cp932), utf8);  // names are program constants; a name without a Unicode form is rare
    return Escape(utf8, "=[];#");
}

bool NameFromFile(const std::string& text, std::string& cp932) {
    std::string utf8;
    if (!Unescape(text, utf8) || utf8.empty()) return false;
    cp932 = CodePage::FromUtf8(utf8).str();
    return true;
}

// Creates each level in turn: "/a/b" tries "/a", then "/a/b"; the empty piece before the leading
// slash is skipped. New folders are open to the user only.
bool MakeFolders(const std::string& folder) {
    std::string cur;
    size_t i = 0;
    while (i <= folder.size()) {
        size_t j = folder.find('/', i);
        if (j == std::string::npos) j = folder.size();
        cur = folder.substr(0, j);
        if (!cur.empty() && mkdir(cur.c_str(), 0700) != 0 && errno != EEXIST) return false;
        i = j + 1;
    }
    // mkdir also reports EEXIST for a plain file of that name, so the final path is checked to be
    // a folder.
    struct stat st;
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// Names differing only in case are one key to the maps, so looking one up finds the entry under
// its first spelling.
bool CSettingsStore::NoCaseLess::operator()(const std::string& a, const std::string& b) const {
    return CString(a).CompareNoCase(b.c_str()) < 0;
}

CSettingsStore::CSettingsStore(std::string folder) : m_folder(std::move(folder)) {}

CSettingsStore::CSettingsStore(std::string folder, std::string fileName)
    : m_folder(std::move(folder)), m_fileName(std::move(fileName)) {}

CSettingsStore& CSettingsStore::Instance() {
    // Built on the first call, so the environment is read once; later changes to it do not move
    // this store.
    static CSettingsStore store(DefaultFolder("ZEF"));
    return store;
}

std::string CSettingsStore::DefaultFolder(const char* key) {
    std::string base;
    const char* xdg = getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory specification asks.
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = getenv("HOME");
        base = std::string(home && *home ? home : "/tmp") + "/.config";
    }
    return base + "/" + (key && *key ? key : "ZEF");
}

// Values that were kept only in memory after a failed save are dropped here too.
void CSettingsStore::SetFolder(std::string folder) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_folder = std::move(folder);
    m_loaded = false;
    m_notReadWhole = false;
    m_sections.clear();
    m_stamp = Stamp();
}

std::string CSettingsStore::GetFilePath() const { return m_folder + "/" + m_fileName; }

void CSettingsStore::Reload() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_loaded = false;
}

bool CSettingsStore::NotReadWhole() {
    std::lock_guard<std::mutex> lock(m_mutex);
    Refresh();
    return m_notReadWhole;
}

// A path that cannot be examined yields the default stamp, so a file that stays missing compares
// equal and is not loaded again on each access.
CSettingsStore::Stamp CSettingsStore::StampOf(const std::string& path) {
    Stamp s;
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        s.exists = true;
        s.dev = st.st_dev;
        s.ino = st.st_ino;
        s.size = st.st_size;
        s.mtimeNs = (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    }
    return s;
}

void CSettingsStore::Refresh() {
    // The stamp is taken before reading. If another process replaces the file during Load, the
    // next comparison differs and the file is read again; a stamp taken afterwards could hide that
    // change.
    Stamp now = StampOf(GetFilePath());
    if (m_loaded && now == m_stamp) return;
    Load();
    m_stamp = now;
    m_loaded = true;
}

// Rebuilds the map from the file. Comments, malformed lines and unknown types are skipped, and
// since Save writes only what the map holds, they are gone from the file after the next successful
// save.
void CSettingsStore::Load() {
    m_sections.clear();
    m_notReadWhole = false;
    int fd = open(GetFilePath().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file or folder is simply an empty store that may be saved. Other errors mean
        // there may be content that must not be overwritten.
        m_notReadWhole = errno != ENOENT && errno != ENOTDIR;
        return;
    }
    std::string text;
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof(buf));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) m_notReadWhole = true;
        if (n <= 0) break;
        text.append(buf, (size_t)n);
        if ((off_t)text.size() > kMaxFileSize) {  // not a settings file of ours
            m_notReadWhole = true;
            break;
        }
    }
    close(fd);
    // What was read before the failure is nobody's settings: the defaults serve.
    if (m_notReadWhole) return;

    // Stays null before the first header and after a malformed one, so entries there are skipped
    // instead of landing in the previous section.
    Section* current = nullptr;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        // Accepts CRLF files. A carriage return belonging to a value is stored as \r, so none is
        // lost here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            std::string name;
            current = nullptr;
            // A repeated header continues the section already in the map, and a later entry of the
            // same name wins.
            if (line.back() == ']' && NameFromFile(line.substr(1, line.size() - 2), name)) current = &m_sections[name];
            continue;
        }
        size_t eq = line.find('=');
        std::string name;
        if (!current || eq == std::string::npos || !NameFromFile(line.substr(0, eq), name)) continue;
        std::string rest = line.substr(eq + 1);
        // Only the first colon separates type from data: "str:a:b" is the string "a:b".
        size_t colon = rest.find(':');
        if (colon == std::string::npos) continue;
        std::string type = rest.substr(0, colon), data = rest.substr(colon + 1);
        Value v;
        if (type == "int") {
            char* endp = nullptr;
            errno = 0;
            long long n = strtoll(data.c_str(), &endp, 10);
            // Unsigned 32-bit values are accepted as well and wrap to int: 4294967295 is kept as
            // -1. Trailing characters leave *endp non-zero and drop the line.
            if (data.empty() || *endp || errno || n < INT32_MIN || n > UINT32_MAX) continue;
            v.type = Type::Int;
            v.intValue = (int)(int64_t)n;
        } else if (type == "str") {
            std::string utf8;
            if (!Unescape(data, utf8)) continue;
            v.type = Type::String;
            v.bytes = CodePage::FromUtf8(utf8).str();
        } else if (type == "raw") {  // a text whose bytes have no exact Unicode form
            v.type = Type::String;
            if (!FromHex(data, v.bytes)) continue;
        } else if (type == "bin") {
            v.type = Type::Binary;
            if (!FromHex(data, v.bytes)) continue;
        } else {
            continue;
        }
        (*current)[name] = std::move(v);
    }
}

bool CSettingsStore::Save() {
    // A file not read whole would lose what was not read: the change stays in memory only.
    if (m_notReadWhole) return false;
    std::string text = "; velto settings (UTF-8)\n";
    for (const auto& [sectionName, section] : m_sections) {
        text += "[" + NameToFile(sectionName) + "]\n";
        for (const auto& [name, v] : section) {
            text += NameToFile(name) + "=";
            std::string utf8;
            switch (v.type) {
            case Type::Int: text += "int:" + std::to_string(v.intValue); break;
            case Type::String:
                // A text that cannot be converted exactly is written as hex of its code page 932
                // bytes, so it reads back unchanged. Values need no escaping of "=" or ";", since
                // Load has split the line before it looks at them.
                text += CodePage::ToUtf8Exact(CString(v.bytes), utf8) ? "str:" + Escape(utf8, "")
                                                                       : "raw:" + ToHex(v.bytes);
                break;
            case Type::Binary: text += "bin:" + ToHex(v.bytes); break;
            }
            text += "\n";
        }
    }
    if (!MakeFolders(m_folder)) return false;
    std::string path = GetFilePath();
    RemoveStaleReplacementTemps(path);  // left by a writer that was killed
    ReplaceOptions options;
    options.forceMode = 0600;  // may hold the mail password
    int err = ReplaceNativeFile(
        path, [&](int fd) { return WriteAllBytes(fd, text.data(), text.size()) ? 0 : errno; }, options);
    // m_stamp is left alone on failure, so while the file stays unchanged Refresh keeps the
    // unsaved change in memory.
    if (err != 0) return false;
    // Records our own write, so the next Refresh does not parse the file again.
    m_stamp = StampOf(path);
    return true;
}

namespace {

// Another process's store may write between this one's read and write: each change is read,
// made and written under a lock on a file beside the store.
class StoreLock {
public:
    explicit StoreLock(const std::string& folder) {
        if (!MakeFolders(folder)) return;
        // The lock needs a file of its own: the settings file is replaced by rename, and a lock on
        // the old inode would not hold back a process opening the new one. Stores with different
        // file names in one folder share this lock.
        m_fd = open((folder + "/velto.ini.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_fd < 0) return;
        struct flock fl;
        // Zero start and length cover the whole file, and open file description locks require
        // l_pid to be 0.
        std::memset(&fl, 0, sizeof fl);
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        // This lock belongs to the open description, not the process, so two stores within one
        // process also exclude each other. The call blocks; a signal only makes it wait again.
        while (fcntl(m_fd, F_OFD_SETLKW, &fl) != 0 && errno == EINTR) {
        }
    }
    ~StoreLock() {
        // Closing releases the lock. The lock file itself stays for the next writer.
        if (m_fd >= 0) close(m_fd);
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

private:
    int m_fd = -1;
};

}  // namespace

// The pointer leads into m_sections and is good only until the next load or change, so callers use
// it before letting go of m_mutex.
const CSettingsStore::Value* CSettingsStore::Find(const char* section, const char* entry) {
    if (!section || !entry) return nullptr;
    Refresh();
    auto s = m_sections.find(section);
    if (s == m_sections.end()) return nullptr;
    auto e = s->second.find(entry);
    return e == s->second.end() ? nullptr : &e->second;
}

// Refresh must come after the lock, or Save could write back a map lacking another process's
// latest change. Empty names are refused because NameFromFile would reject them on reading.
bool CSettingsStore::Put(const char* section, const char* entry, Value value) {
    if (!section || !*section || !entry || !*entry) return false;
    StoreLock lock(m_folder);
    Refresh();
    Section& s = m_sections[section];
    auto it = s.find(entry);
    if (it == s.end()) {
        s.emplace(entry, std::move(value));
    } else {
        it->second = std::move(value);
    }
    return Save();
}

UINT CSettingsStore::GetProfileInt(const char* section, const char* entry, int defaultValue) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Value* v = Find(section, entry);
    // An entry of another type counts as missing. Negative numbers wrap: -1 is returned as
    // 4294967295.
    return (UINT)((v && v->type == Type::Int) ? v->intValue : defaultValue);
}

CString CSettingsStore::GetProfileString(const char* section, const char* entry, const char* defaultValue) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Value* v = Find(section, entry);
    if (v && v->type == Type::String) return CString(v->bytes);
    return CString(defaultValue);
}

bool CSettingsStore::GetProfileBinary(const char* section, const char* entry, std::vector<BYTE>& data) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Value* v = Find(section, entry);
    if (!v || v->type != Type::Binary) return false;
    data.assign(v->bytes.begin(), v->bytes.end());
    return true;
}

bool CSettingsStore::HasEntry(const char* section, const char* entry) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Find(section, entry) != nullptr;
}

bool CSettingsStore::WriteProfileInt(const char* section, const char* entry, int value) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Value v;
    v.type = Type::Int;
    v.intValue = value;
    return Put(section, entry, std::move(v));
}

bool CSettingsStore::WriteProfileString(const char* section, const char* entry, const char* value) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!section || !*section) return false;
    // Removal follows the same lock, refresh, save order as Put. When there is nothing to remove
    // it succeeds without writing.
    if (!entry || !value) {
        StoreLock lock(m_folder);
        Refresh();
        auto s = m_sections.find(section);
        if (s == m_sections.end()) return true;
        if (!entry) {
            m_sections.erase(s);
        } else {
            auto e = s->second.find(entry);
            if (e == s->second.end()) return true;
            s->second.erase(e);
        }
        return Save();
    }
    Value v;
    v.type = Type::String;
    v.bytes = value;
    return Put(section, entry, std::move(v));
}

bool CSettingsStore::WriteProfileBinary(const char* section, const char* entry, const BYTE* data, size_t size) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Value v;
    v.type = Type::Binary;
    // Null data or zero size stores an empty binary value, which GetProfileBinary still reports as
    // present.
    if (data && size) v.bytes.assign((const char*)data, size);
    return Put(section, entry, std::move(v));
}
