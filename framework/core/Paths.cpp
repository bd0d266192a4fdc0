#include "core/Paths.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "core/CodePage.h"

namespace {

std::mutex g_programFolderMutex;
std::string g_programFolderForTest;  // native form

bool HasHighBytes(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return (unsigned char)c >= 0x80; });
}

// Code page 932 text to a native name: UTF-8 where the text converts both ways exactly, else the
// bytes as they are (a name that has no Unicode form must still open the same file every time).
std::string ToNativeText(const std::string& cp932) {
    if (!HasHighBytes(cp932)) return cp932;
    std::string utf8;
    return CodePage::ToUtf8Exact(CString(cp932), utf8) ? utf8 : cp932;
}

// "\" to "/" by whole characters: the trail byte 0x5C of a double-byte character is not a separator.
std::string SlashesForward(const char* path) {
    std::string out;
    for (const char* p = path; *p; ++p) {
        if (SjisCharLength(p) == 2) {
            out += p[0];
            out += p[1];
            ++p;
        } else {
            out += (*p == '\\') ? '/' : *p;
        }
    }
    return out;
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string HomeNative() {
    const char* home = getenv("HOME");
    if (home && *home) return home;
    struct passwd pw, *result = nullptr;
    std::vector<char> buf(16384);
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result && result->pw_dir) {
        return result->pw_dir;
    }
    return "/";
}

// Splits at "/", dropping empty components.
std::vector<std::string> Components(const std::string& path) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        if (j > i) out.push_back(path.substr(i, j - i));
        i = j + 1;
    }
    return out;
}

bool EqualNoCaseAscii(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = (unsigned char)a[i], y = (unsigned char)b[i];
        if (x >= 'A' && x <= 'Z') x = (unsigned char)(x + 32);
        if (y >= 'A' && y <= 'Z') y = (unsigned char)(y + 32);
        if (x != y) return false;
    }
    return true;
}

// The entry of folder dir whose name equals name without regard to ASCII case; empty when none.
std::string FindNoCase(const std::string& dir, const std::string& name) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return {};
    std::string best;
    while (struct dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (EqualNoCaseAscii(n, name) && (best.empty() || n < best)) best = n;
    }
    closedir(d);
    return best;
}

// Windows-style text made lexical and absolute in code page 932 with "/" separators.
std::vector<CString> AbsoluteComponents(const char* path) {
    std::string p = SlashesForward(path ? path : "");
    std::string base;
    if (p.size() >= 2 && IsAsciiLetter(p[0]) && p[1] == ':') {
        base = FromNativePath(HomeNative()).str();
        p = p.substr(2);
    } else if (p.empty() || p[0] != '/') {
        char cwd[4096];
        base = getcwd(cwd, sizeof(cwd)) ? FromNativePath(cwd).str() : std::string("/");
    }
    std::vector<CString> out;
    for (const std::string& c : Components(base + "/" + p)) {
        if (c == ".") continue;
        if (c == "..") {
            if (!out.empty()) out.pop_back();
            continue;
        }
        out.push_back(CString(c));
    }
    return out;
}

}  // namespace

namespace {

// The text of a stored path as this system names it, before any component is looked up.
std::string NativeText(const char* path) {
    std::string p = SlashesForward(path ? path : "");
    std::string prefix;
    if (p.size() >= 2 && IsAsciiLetter(p[0]) && p[1] == ':') {
        prefix = HomeNative();
        p = p.substr(2);
        if (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
        if (p.empty() || p[0] != '/') p = "/" + p;
    }
    return prefix + ToNativeText(p);
}

// Components joined by single "/", a leading "/" and a trailing one kept.
std::string JoinComponents(const std::vector<std::string>& parts, bool absolute, bool trailingSlash) {
    std::string out = absolute ? "/" : "";
    for (const std::string& part : parts) {
        out += part;
        out += '/';
    }
    if (!out.empty() && out != "/" && !trailingSlash) out.pop_back();
    return out;
}

}  // namespace

// A path already in the form ToNativePathAsGiven makes: ASCII, "/" separators only, no empty
// name, no drive letter. Most paths of a debtor list are.
bool IsPlainNative(const char* path) {
    if (!path || !*path || (IsAsciiLetter(path[0]) && path[1] == ':')) return false;
    for (const char* p = path; *p; ++p) {
        const unsigned char c = (unsigned char)*p;
        if (c >= 0x80 || c == '\\' || (c == '/' && p[1] == '/')) return false;
    }
    return true;
}

std::string ToNativePathAsGiven(const char* path) {
    if (IsPlainNative(path)) return path;
    std::string text = NativeText(path);
    if (text.empty()) return text;
    return JoinComponents(Components(text), text[0] == '/', text.size() > 1 && text.back() == '/');
}

bool IsAbsoluteFolder(const char* folder) {
    const std::string native = ToNativePathAsGiven(folder);
    return !native.empty() && native[0] == '/';
}

std::string ToNativePath(const char* path) {
    std::string text = NativeText(path);
    if (text.empty()) return text;
    bool absolute = text[0] == '/';
    bool trailingSlash = text.size() > 1 && text.back() == '/';
    std::vector<std::string> parts = Components(text);
    // A path that exists as given is what the walk below returns: one status call finds it, where
    // the walk costs one for each component of every file the program opens.
    const std::string given = JoinComponents(parts, absolute, trailingSlash);
    struct stat whole;
    if (lstat(given.c_str(), &whole) == 0) return given;

    // Walk the components, each one taken as it exists on disk where only its case differs.
    std::string cur = absolute ? "/" : "";
    bool walking = true;
    for (const std::string& part : parts) {
        std::string name = part;
        if (walking && part != "." && part != "..") {
            struct stat st;
            if (lstat((cur + part).c_str(), &st) != 0) {
                std::string found = FindNoCase(cur, part);
                if (found.empty()) {
                    walking = false;
                } else {
                    name = found;
                }
            }
        }
        cur += name;
        cur += '/';
    }
    if (!cur.empty() && cur != "/" && !trailingSlash) cur.pop_back();
    return cur;
}

std::string ToNativeName(const char* name) { return ToNativeText(name ? name : ""); }

CString FromNativePath(const std::string& native) {
    if (!HasHighBytes(native)) return CString(native);
    bool ok = false;
    CString cp = CodePage::FromUtf8(native, &ok);
    if (ok && CodePage::ToUtf8(cp) == native) return cp;
    return CString(native);
}

CString ShownPath(const char* path) { return FromNativePath(ToNativePath(path)); }

int PathNameStart(const CString& path) { return std::max(path.ReverseFind('\\'), path.ReverseFind('/')) + 1; }

bool EndsWithPathSeparator(const CString& path) {
    const int n = path.GetLength();
    return n > 0 && PathNameStart(path) == n;
}

CString WithSeparator(const CString& folder) {
    if (EndsWithPathSeparator(folder)) return folder;
    // The kind of separator the folder already uses: "/" in a path of this system, else "\\".
    bool slash = false, backslash = false;
    for (const char* p = folder.GetString(); *p;) {
        const int n = SjisCharLength(p);
        if (n == 1 && *p == '/') slash = true;
        if (n == 1 && *p == '\\') backslash = true;
        p += n > 0 ? n : 1;
    }
    return folder + (slash && !backslash ? "/" : "\\");
}

CString FileInFolder(const CString& folder, const char* name) {
    return (folder.IsEmpty() ? folder : WithSeparator(folder)) + name;
}

bool IsSamePath(const char* a, const char* b) {
    const char* p = a ? a : "";
    const char* q = b ? b : "";
    auto separator = [](char c) { return c == '\\' || c == '/'; };
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? (char)(c + 32) : c; };
    for (;;) {
        const int n = SjisCharLength(p), m = SjisCharLength(q);
        if (n != m) return false;
        if (n == 0) return true;
        if (n == 2) {
            if (p[0] != q[0] || p[1] != q[1]) return false;
        } else if (!(separator(*p) && separator(*q)) && lower(*p) != lower(*q)) {
            return false;
        }
        p += n;
        q += n;
    }
}

namespace {
// Made on first use: the application object sets the name from its own static constructor, which may
// run before this file's statics are constructed (and would then be reset by them).
struct AppNameStore {
    std::mutex mutex;
    CString name;
};
AppNameStore& AppName() {
    static AppNameStore store;
    return store;
}
}  // namespace

LPCTSTR AfxGetAppName() {
    AppNameStore& store = AppName();
    std::lock_guard<std::mutex> lock(store.mutex);
    if (store.name.IsEmpty()) {
        std::vector<char> buf(4096);
        ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
        std::string exe = n > 0 ? std::string(buf.data(), (size_t)n) : std::string("velto");
        store.name = FromNativePath(exe.substr(exe.rfind('/') + 1));
    }
    return store.name.GetString();
}

void AfxSetAppName(const char* name) {
    std::lock_guard<std::mutex> lock(AppName().mutex);
    AppName().name = name ? name : "";
}

CString GetProgramFolder() {
    {
        std::lock_guard<std::mutex> lock(g_programFolderMutex);
        if (!g_programFolderForTest.empty()) return FromNativePath(g_programFolderForTest);
    }
    std::vector<char> buf(4096);
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return CString(".");
    std::string exe(buf.data(), (size_t)n);
    size_t slash = exe.rfind('/');
    if (slash == std::string::npos) return CString(".");
    return FromNativePath(slash == 0 ? std::string("/") : exe.substr(0, slash));
}

void SetProgramFolderForTest(const char* folder) {
    std::lock_guard<std::mutex> lock(g_programFolderMutex);
    g_programFolderForTest = folder ? ToNativePath(folder) : std::string();
}

CString GetHomeFolder() {
    std::string home = HomeNative();
    if (home.size() > 1 && home.back() == '/') home.pop_back();
    return FromNativePath(home);
}

bool IsSinglePathComponent(const char* name) {
    if (!name || !*name) return false;
    if (std::string(name) == "." || std::string(name) == "..") return false;
    for (const char* p = name; *p; ++p) {
        unsigned char c = (unsigned char)*p;
        if (SjisCharLength(p) == 2) {
            ++p;  // a trail byte (0x5C among them) belongs to its character
            continue;
        }
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
    }
    return true;
}

bool IsInsideFolder(const char* folder, const char* path) {
    std::vector<CString> f = AbsoluteComponents(folder);
    std::vector<CString> p = AbsoluteComponents(path);
    if (p.size() <= f.size()) return false;
    for (size_t i = 0; i < f.size(); ++i) {
        if (f[i].CompareNoCase(p[i]) != 0) return false;
    }
    return true;
}
