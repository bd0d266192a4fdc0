#include "core/Lha.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "core/CodePage.h"
#include "core/File.h"
#include "core/LhaCodec.h"
#include "core/Paths.h"
#include "core/SafeFile.h"
#include "core/Time.h"

namespace lha_archive {

CString Text(const char8_t* utf8) { return CodePage::FromUtf8(std::u8string_view(utf8)); }

uint16_t Get16(const BYTE* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const BYTE* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
void Put16(std::vector<BYTE>& v, unsigned x) {
    v.push_back(static_cast<BYTE>(x));
    v.push_back(static_cast<BYTE>(x >> 8));
}
void Put32(std::vector<BYTE>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<BYTE>(x >> (8 * i)));
}

bool ReadAt(int fd, uint64_t offset, void* buf, size_t size) {
    BYTE* p = static_cast<BYTE*>(buf);
    while (size > 0) {
        ssize_t n = pread(fd, p, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        offset += static_cast<uint64_t>(n);
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Splits a stored name at "\", "/" and 0xFF, walking whole characters (a trail byte 0x5C is part
// of its character). Empty components are dropped; a leading separator marks the path absolute.
void SplitStoredName(const std::string& raw, std::vector<CString>& out, bool& absolute, bool first) {
    std::string cur;
    for (size_t i = 0; i < raw.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(raw[i]);
        if (IsSjisLeadByte(c) && i + 1 < raw.size()) {
            cur += raw[i];
            cur += raw[++i];
            continue;
        }
        if (c == '\\' || c == '/' || c == 0xFF) {
            if (i == 0 && first && out.empty()) absolute = true;
            if (!cur.empty()) out.emplace_back(cur);
            cur.clear();
            continue;
        }
        cur += raw[i];
    }
    if (!cur.empty()) out.emplace_back(cur);
}

int64_t FromDosTime(uint32_t t) {
    int sec = static_cast<int>((t & 0x1F) * 2), min = static_cast<int>((t >> 5) & 0x3F), hour = static_cast<int>((t >> 11) & 0x1F);
    int day = static_cast<int>((t >> 16) & 0x1F), mon = static_cast<int>((t >> 21) & 0x0F), year = static_cast<int>((t >> 25) + 1980);
    if (day == 0 || mon == 0) return 0;
    return JapanMakeTime(year, mon, day, hour, min, sec);
}

constexpr uint64_t kMaxHeader = 65535;

}  // namespace lha_archive

using namespace lha_archive;

CString LhaEntry::Path() const {
    CString p;
    for (size_t i = 0; i < components.size(); ++i) {
        if (i) p += '\\';
        p += components[i];
    }
    return p;
}

namespace {
// A member as messages name it: its folders parted by "/", as this system shows paths.
CString ShownMember(const LhaEntry& e) {
    CString p;
    for (size_t i = 0; i < e.components.size(); ++i) {
        if (i) p += '/';
        p += e.components[i];
    }
    return p;
}
}  // namespace

CLhaArchive::~CLhaArchive() {
    if (m_fd >= 0) close(m_fd);
}

bool CLhaArchive::Open(const std::string& native, CString& error) {
    if (m_fd >= 0) close(m_fd);
    m_entries.clear();
    // Without waiting: a FIFO or a device under the archive's name would block the open itself,
    // before the check below could refuse it.
    m_fd = open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (m_fd < 0) {
        error = Text(u8"アーカイブを開けません");
        return false;
    }
    struct stat st {};
    if (fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(m_fd);
        m_fd = -1;
        error = Text(u8"アーカイブを開けません");
        return false;
    }
    fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
    m_size = static_cast<uint64_t>(st.st_size);
    const CString damaged = Text(u8"アーカイブのヘッダが壊れています");
    uint64_t pos = 0;
    while (pos < m_size) {
        BYTE base[26] = {};
        BYTE first = 0;
        if (!ReadAt(m_fd, pos, &first, 1)) break;
        if (first == 0) break;  // end of archive
        if (pos + 22 > m_size || !ReadAt(m_fd, pos, base, std::min<uint64_t>(26, m_size - pos))) {
            error = damaged;
            return false;
        }
        LhaEntry e;
        e.headerOffset = pos;
        std::memcpy(e.method, base + 2, 5);
        if (e.method[0] != '-' || e.method[1] != 'l' || e.method[4] != '-') {
            error = damaged;
            return false;
        }
        e.level = base[20];
        e.packedSize = Get32(base + 7);
        e.size = Get32(base + 11);
        std::string dirRaw, nameRaw;
        bool haveDir = false;
        int unixMode = -1;
        uint64_t headerEnd = 0;
        uint64_t nextExt = 0, extPos = 0;
        bool extSizes32 = false;
        if (e.level == 0 || e.level == 1) {
            uint64_t hsize = base[0];
            std::vector<BYTE> h(hsize + 2);
            if (pos + h.size() > m_size || !ReadAt(m_fd, pos, h.data(), h.size()) || hsize < 22) {
                error = damaged;
                return false;
            }
            unsigned sum = 0;
            for (size_t i = 2; i < h.size(); ++i) sum += h[i];
            size_t nlen = h[21];
            if ((sum & 0xFF) != h[1] || 22 + nlen + 2 > h.size()) {
                error = damaged;
                return false;
            }
            nameRaw.assign(reinterpret_cast<const char*>(&h[22]), nlen);
            e.crc = Get16(&h[22 + nlen]);
            e.time = FromDosTime(Get32(base + 15));
            headerEnd = pos + h.size();
            if (e.level == 1) {
                if (22 + nlen + 2 < h.size()) e.os = static_cast<char>(h[22 + nlen + 2]);
                nextExt = Get16(&h[h.size() - 2]);
                extPos = headerEnd;
            }
        } else if (e.level == 2) {
            uint64_t hsize = Get16(base);
            if (hsize < 26 || pos + hsize > m_size) {
                error = damaged;
                return false;
            }
            e.crc = Get16(base + 21);
            e.os = static_cast<char>(base[23]);
            e.time = static_cast<int64_t>(Get32(base + 15));
            headerEnd = pos + hsize;
            nextExt = Get16(base + 24);
            extPos = pos + 26;
        } else {
            error = Text(u8"対応していないヘッダ形式です");
            return false;
        }
        (void)extSizes32;
        // Extended headers: type, data, size of the next one.
        uint64_t extTotal = 0;
        while (nextExt > 0) {
            if (nextExt < 3 || nextExt > kMaxHeader || extPos + nextExt > m_size) {
                error = damaged;
                return false;
            }
            std::vector<BYTE> x(nextExt);
            if (!ReadAt(m_fd, extPos, x.data(), x.size())) {
                error = damaged;
                return false;
            }
            const BYTE* d = x.data() + 1;
            size_t dlen = x.size() - 3;
            switch (x[0]) {
            case 0x01: nameRaw.assign(reinterpret_cast<const char*>(d), dlen); break;
            case 0x02: dirRaw.assign(reinterpret_cast<const char*>(d), dlen); haveDir = true; break;
            case 0x50: if (dlen >= 2) unixMode = Get16(d); break;
            case 0x54: if (dlen >= 4) e.time = static_cast<int64_t>(Get32(d)); break;
            default: break;
            }
            extPos += x.size();
            extTotal += x.size();
            nextExt = Get16(x.data() + x.size() - 2);
        }
        if (e.level == 1) {
            if (extTotal > e.packedSize) {
                error = damaged;
                return false;
            }
            e.packedSize -= extTotal;
            headerEnd = extPos;
        } else if (e.level == 2 && extPos > headerEnd) {
            error = damaged;
            return false;
        }
        if (haveDir) SplitStoredName(dirRaw, e.components, e.absolute, true);
        SplitStoredName(nameRaw, e.components, e.absolute, !haveDir);
        e.isFolder = std::memcmp(e.method, "-lhd-", 5) == 0;
        if (unixMode >= 0) {
            int type = unixMode & 0xF000;
            if (type != 0 && type != 0x8000 && type != 0x4000) e.isSpecial = true;
        }
        // Symbolic links are stored as "name|target".
        if (nameRaw.find('|') != std::string::npos) e.isSpecial = true;
        e.dataOffset = headerEnd;
        if (e.dataOffset + e.packedSize > m_size) {
            error = damaged;
            return false;
        }
        m_entries.push_back(std::move(e));
        pos = headerEnd + m_entries.back().packedSize;
    }
    return true;
}

bool CLhaArchive::ReadRaw(const LhaEntry& entry, std::vector<BYTE>& out) const {
    uint64_t size = entry.dataOffset + entry.packedSize - entry.headerOffset;
    out.resize(size);
    return ReadAt(m_fd, entry.headerOffset, out.data(), out.size());
}

bool CLhaArchive::ReadMember(const LhaEntry& entry, const LhaSink& sink, CString& error) const {
    if (entry.isFolder) return true;
    uint64_t at = entry.dataOffset;
    const uint64_t end = entry.dataOffset + entry.packedSize;
    const LhaSource source = [&](unsigned char* buf, size_t size) -> std::ptrdiff_t {
        size = static_cast<size_t>(std::min<uint64_t>(size, end - at));
        if (!ReadAt(m_fd, at, buf, size)) return -1;
        at += size;
        return static_cast<std::ptrdiff_t>(size);
    };
    uint16_t crc = 0;
    uint64_t given = 0;
    const LhaSink counted = [&](const unsigned char* data, size_t size) {
        crc = LhaCrc16(data, size, crc);
        given += size;
        return sink(data, size);
    };
    const std::string m(entry.method, 5);
    LhaDecodeResult result = LhaDecodeResult::ok;
    if (m == "-lh0-") {
        if (entry.packedSize != entry.size) result = LhaDecodeResult::damaged;
        std::vector<BYTE> piece(static_cast<size_t>(std::min<uint64_t>(entry.packedSize, kLhaPieceSize)));
        while (result == LhaDecodeResult::ok && at < end) {
            std::ptrdiff_t n = source(piece.data(), piece.size());
            if (n <= 0) result = LhaDecodeResult::readFailed;
            else if (!counted(piece.data(), static_cast<size_t>(n))) result = LhaDecodeResult::writeFailed;
        }
    } else if (m == "-lh5-" || m == "-lh6-" || m == "-lh7-") {
        result = LhaDecompress(m == "-lh5-" ? 13 : m == "-lh6-" ? 15 : 16, source, entry.packedSize, entry.size, counted);
    } else {
        error = Text(u8"対応していない圧縮形式です");
        return false;
    }
    switch (result) {
    case LhaDecodeResult::readFailed: error = Text(u8"アーカイブを読めません"); return false;
    case LhaDecodeResult::writeFailed: error = Text(u8"書き込めません"); return false;
    case LhaDecodeResult::damaged: error = Text(u8"CRCエラー"); return false;
    case LhaDecodeResult::ok: break;
    }
    if (given != entry.size || crc != entry.crc) {
        error = Text(u8"CRCエラー");
        return false;
    }
    return true;
}

std::vector<BYTE> LhaMakeMember(const std::vector<CString>& components, const BYTE* data, size_t size, int64_t time,
                                const LhaStep& step) {
    bool stopped = false;
    const LhaStep counted = [&](size_t done) { return !(stopped = !step(done)); };
    std::vector<BYTE> packed = LhaCompressLh5(data, size, step ? counted : LhaStep());
    if (stopped) return {};
    bool stored = packed.size() >= size;
    const uint16_t crc = LhaCrc16(data, size);

    std::vector<BYTE> ext;
    auto addExt = [&](BYTE type, const std::string& body) {
        Put16(ext, static_cast<unsigned>(body.size() + 3));
        ext.push_back(type);
        ext.insert(ext.end(), body.begin(), body.end());
    };
    // The size of the first extended header sits in the base header; each one ends with the next's.
    addExt(0x00, std::string(2, '\0'));  // header CRC, filled below
    addExt(0x01, components.empty() ? std::string() : components.back().str());
    if (components.size() > 1) {
        std::string dirs;
        for (size_t i = 0; i + 1 < components.size(); ++i) dirs += components[i].str() + '\xFF';
        addExt(0x02, dirs);
    }
    addExt(0x40, std::string("\x20\x00", 2));
    Put16(ext, 0);

    std::vector<BYTE> h;
    Put16(h, 0);  // total size, filled below
    const char* method = stored ? "-lh0-" : "-lh5-";
    h.insert(h.end(), method, method + 5);
    Put32(h, static_cast<uint32_t>(stored ? size : packed.size()));
    Put32(h, static_cast<uint32_t>(size));
    Put32(h, static_cast<uint32_t>(time));
    h.push_back(0x20);
    h.push_back(2);
    Put16(h, crc);
    h.push_back('W');
    size_t crcAt = h.size() + 2 + 1;  // after the first size field and the type byte
    h.insert(h.end(), ext.begin(), ext.end());
    // A header whose size ends in a 0 byte would read as the end of the archive to older readers.
    if ((h.size() & 0xFF) == 0) h.push_back(0);
    h[0] = static_cast<BYTE>(h.size());
    h[1] = static_cast<BYTE>(h.size() >> 8);
    uint16_t hcrc = LhaCrc16(h.data(), h.size());
    h[crcAt] = static_cast<BYTE>(hcrc);
    h[crcAt + 1] = static_cast<BYTE>(hcrc >> 8);
    if (stored) h.insert(h.end(), data, data + size);
    else h.insert(h.end(), packed.begin(), packed.end());
    return h;
}

// ---- patterns ----
bool LhaPatternMatch(const CString& pattern, const CString& name) {
    if (pattern == "*.*" || pattern == "*") return true;
    CString p = pattern, n = name;
    p.MakeUpper();
    n.MakeUpper();
    const std::string& ps = p.str();
    const std::string& ns = n.str();
    // Iterative wildcard match over bytes; "?" takes one whole character.
    size_t pi = 0, ni = 0, starP = std::string::npos, starN = 0;
    auto charLen = [&](size_t i) { return (IsSjisLeadByte(static_cast<unsigned char>(ns[i])) && i + 1 < ns.size()) ? 2u : 1u; };
    while (ni < ns.size()) {
        if (pi < ps.size() && ps[pi] == '*') {
            starP = pi++;
            starN = ni;
        } else if (pi < ps.size() && ps[pi] == '?') {
            ++pi;
            ni += charLen(ni);
        } else if (pi < ps.size() && ps[pi] == ns[ni]) {
            ++pi;
            ++ni;
        } else if (starP != std::string::npos) {
            pi = starP + 1;
            starN += charLen(starN);
            ni = starN;
        } else {
            return false;
        }
    }
    while (pi < ps.size() && ps[pi] == '*') ++pi;
    return pi == ps.size();
}

// ---- the command line ----
namespace lha_command {

struct Command {
    char letter = 0;
    bool recurse = false;
    bool storePaths = false;
    bool overwrite = false;
    CString archive;
    // The archive as messages name it: in the form this system shows paths, whatever the line used.
    CString shown;
    CString base;
    std::vector<CString> patterns;
};

bool Parse(const char* line, Command& cmd, CString& error) {
    std::vector<CString> words;
    std::vector<bool> quoted;
    const char* p = line;
    while (*p) {
        while (*p == ' ' || *p == '\t') ++p;
        if (!*p) break;
        CString w;
        bool q = false;
        while (*p && *p != ' ' && *p != '\t') {
            if (*p == '"') {
                q = true;
                ++p;
                while (*p && *p != '"') {
                    if (IsSjisLeadByte(static_cast<unsigned char>(*p)) && p[1]) w += *p++;
                    w += *p++;
                }
                if (*p == '"') ++p;
                continue;
            }
            if (IsSjisLeadByte(static_cast<unsigned char>(*p)) && p[1]) w += *p++;
            w += *p++;
        }
        words.push_back(w);
        quoted.push_back(q);
    }
    if (words.empty() || words[0].GetLength() != 1) {
        error = Text(u8"コマンドがありません");
        return false;
    }
    cmd.letter = static_cast<char>(std::tolower(static_cast<unsigned char>(words[0][0])));
    if (std::string("auxe").find(cmd.letter) == std::string::npos) {
        error = Text(u8"対応していないコマンドです");
        return false;
    }
    std::vector<CString> args;
    for (size_t i = 1; i < words.size(); ++i) {
        const CString& w = words[i];
        if (!quoted[i] && w.GetLength() > 1 && w[0] == '-') {
            CString s = w.Mid(1);
            s.MakeUpper();
            if (s == "R2" || s == "R") cmd.recurse = cmd.storePaths = true;
            else if (s == "X" || s == "X1") cmd.storePaths = true;
            else if (s == "D1" || s == "D") cmd.recurse = cmd.storePaths = true;
            else if (s == "Y") {}
            else if (s == "C" || s == "E") cmd.overwrite = true;
            else {
                error = Text(u8"対応していないスイッチです: ") + w;
                return false;
            }
            continue;
        }
        args.push_back(w);
    }
    if (args.empty()) {
        error = Text(u8"アーカイブが指定されていません");
        return false;
    }
    cmd.archive = args[0];
    cmd.shown = ShownPath(cmd.archive);
    size_t next = 1;
    if (args.size() > 1) {
        const CString& b = args[1];
        int n = b.GetLength();
        bool endsSep = n > 0 && (b[n - 1] == '/' || (b[n - 1] == '\\' && PathNameStart(b) == n));
        if (endsSep) {
            cmd.base = b;
            next = 2;
        }
    }
    if (cmd.base.IsEmpty()) cmd.base = ".\\";
    for (size_t i = next; i < args.size(); ++i) cmd.patterns.push_back(args[i]);
    return true;
}

bool IsDir(const std::string& native) {
    struct stat st {};
    return lstat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsArchivable(const std::string& name) {
    if (IsReplacementTempName(name)) return false;
    // Journals of files being rewritten: ".<name>.jnl" and the ones kept aside.
    if (name.size() > 4 && name[0] == '.' && name.compare(name.size() - 4, 4, ".jnl") == 0) return false;
    return true;
}

struct Source {
    std::string native;
    std::vector<CString> components;
    uint64_t size = 0;
};

// The names in a folder (native), sorted; empty when it cannot be read.
std::vector<std::string> SortedNames(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void Collect(const std::string& folder, std::vector<CString>& prefix, const Command& cmd, std::vector<Source>& out) {
    for (const std::string& n : SortedNames(folder)) {
        std::string full = folder + "/" + n;
        struct stat st {};
        if (lstat(full.c_str(), &st) != 0) continue;
        CString name = FromNativePath(n);
        if (S_ISDIR(st.st_mode)) {
            if (!cmd.recurse || n.rfind(".lha-", 0) == 0) continue;
            prefix.push_back(name);
            Collect(full, prefix, cmd, out);
            prefix.pop_back();
            continue;
        }
        if (!S_ISREG(st.st_mode) || !IsArchivable(n)) continue;
        bool match = cmd.patterns.empty();
        for (const CString& p : cmd.patterns) match = match || LhaPatternMatch(p, name);
        if (!match) continue;
        Source s;
        s.native = full;
        s.size = static_cast<uint64_t>(st.st_size);
        if (cmd.storePaths) s.components = prefix;
        s.components.push_back(name);
        out.push_back(std::move(s));
    }
}

CString Joined(const std::vector<CString>& c) {
    CString p;
    for (size_t i = 0; i < c.size(); ++i) {
        if (i) p += '\\';
        p += c[i];
    }
    return p;
}

// Reads a file whole under the shared write-in-progress mark, so that a file being rewritten is
// never archived half-written.
bool ReadSource(const std::string& native, std::vector<BYTE>& data, int64_t& mtime, CString& error) {
    CFile f;
    CFileException fe;
    if (!f.Open(FromNativePath(native), CFile::modeRead | CFile::shareDenyNone, &fe)) {
        error = fe.GetErrorMessage();
        return false;
    }
    if (f.LockContent(false) == CFile::Mark::busy) {
        f.Abort();
        error = Text(u8"書き込み中のため読めません");
        return false;
    }
    try {
        struct stat st {};
        fstat(f.GetNativeHandle(), &st);
        mtime = st.st_mtim.tv_sec;
        data.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        while (got < data.size()) {
            UINT n = f.Read(data.data() + got, static_cast<UINT>(std::min<size_t>(data.size() - got, 1u << 30)));
            if (n == 0) break;
            got += n;
        }
        data.resize(got);
        f.UnlockContent();
        f.Close();
    } catch (const CFileException& e) {
        f.Abort();
        error = e.GetErrorMessage();
        return false;
    }
    return true;
}

int RunAdd(const Command& cmd, CString& output, const LhaCommandOptions& options) {
    const std::string baseNative = ToNativePath(cmd.base);
    if (!IsDir(baseNative)) {
        output += Text(u8"フォルダがありません: ") + cmd.base + "\r\n";
        return 1;
    }
    const std::string archiveNative = ToNativePath(cmd.archive);
    // A write of this archive killed part-way left its temporary file beside it.
    RemoveStaleReplacementTemps(archiveNative);
    CLhaArchive old;
    bool haveOld = false;
    struct stat ast {};
    if (stat(archiveNative.c_str(), &ast) == 0) {
        CString err;
        if (!old.Open(archiveNative, err)) {
            output += cmd.shown + ": " + err + "\r\n";
            return 1;
        }
        haveOld = true;
    }
    std::vector<Source> sources;
    std::vector<CString> prefix;
    Collect(baseNative, prefix, cmd, sources);

    // Which old member each source replaces, matched without case.
    std::map<std::string, size_t> oldIndex;
    if (haveOld) {
        for (size_t i = 0; i < old.Entries().size(); ++i) {
            CString k = old.Entries()[i].Path();
            k.MakeUpper();
            oldIndex[k.str()] = i;
        }
    }
    std::vector<int> replacedBy(haveOld ? old.Entries().size() : 0, -1);
    std::vector<bool> appended(sources.size(), false);
    for (size_t s = 0; s < sources.size(); ++s) {
        CString k = Joined(sources[s].components);
        k.MakeUpper();
        auto it = oldIndex.find(k.str());
        if (it == oldIndex.end()) {
            appended[s] = true;
            continue;
        }
        if (cmd.letter == 'u') {
            struct stat st {};
            if (stat(sources[s].native.c_str(), &st) != 0 || st.st_mtim.tv_sec <= old.Entries()[it->second].time) continue;
        }
        replacedBy[it->second] = static_cast<int>(s);
    }

    int failures = 0;
    CString messages;
    bool changed = !haveOld;
    for (size_t s = 0; s < sources.size(); ++s) changed = changed || appended[s];
    for (int r : replacedBy) changed = changed || r >= 0;
    if (!changed) return 0;

    // How far the work has come: bytes of the files compressed and of the members copied.
    uint64_t total = 0, done = 0;
    for (size_t s = 0; s < sources.size(); ++s)
        if (appended[s]) total += sources[s].size;
    if (haveOld)
        for (size_t i = 0; i < old.Entries().size(); ++i) {
            const LhaEntry& e = old.Entries()[i];
            total += replacedBy[i] >= 0 ? sources[static_cast<size_t>(replacedBy[i])].size
                                        : e.dataOffset + e.packedSize - e.headerOffset;
        }
    bool stopped = false;
    auto reached = [&](uint64_t at) {
        if (options.progress && !stopped && !options.progress(at, total)) stopped = true;
        return !stopped;
    };

    auto writeSource = [&](int fd, const Source& src, bool& wrote) -> int {
        wrote = false;
        std::vector<BYTE> data;
        int64_t mtime = 0;
        CString err;
        if (!ReadSource(src.native, data, mtime, err)) {
            ++failures;
            messages += Joined(src.components) + ": " + err + "\r\n";
            return 0;
        }
        if (data.size() > 0xFFFFFFFFu) {
            ++failures;
            messages += Joined(src.components) + ": " + Text(u8"ファイルが大きすぎます") + "\r\n";
            return 0;
        }
        const uint64_t before = done;
        std::vector<BYTE> member =
            LhaMakeMember(src.components, data.data(), data.size(), mtime,
                          options.progress ? LhaStep([&](size_t d) { return reached(before + d); }) : LhaStep());
        if (stopped) return ECANCELED;
        if (!WriteAllBytes(fd, member.data(), member.size())) return errno ? errno : EIO;
        wrote = true;
        done += src.size;
        return reached(done) ? 0 : ECANCELED;
    };
    int err = ReplaceNativeFile(archiveNative, [&](int fd) -> int {
        failures = 0;
        done = 0;
        messages.Empty();
        std::vector<BYTE> raw;
        if (haveOld) {
            for (size_t i = 0; i < old.Entries().size(); ++i) {
                bool wrote = false;
                if (replacedBy[i] >= 0) {
                    if (int e = writeSource(fd, sources[static_cast<size_t>(replacedBy[i])], wrote)) return e;
                }
                if (wrote) continue;
                // Unchanged members (and those whose new file could not be read) are copied as they are.
                if (!old.ReadRaw(old.Entries()[i], raw)) return EIO;
                if (!WriteAllBytes(fd, raw.data(), raw.size())) return errno ? errno : EIO;
                done += raw.size();
                if (!reached(done)) return ECANCELED;
            }
        }
        for (size_t s = 0; s < sources.size(); ++s) {
            if (!appended[s]) continue;
            bool wrote = false;
            if (int e = writeSource(fd, sources[s], wrote)) return e;
        }
        BYTE end = 0;
        return WriteAllBytes(fd, &end, 1) ? 0 : (errno ? errno : EIO);
    });
    if (stopped) {
        output += cmd.shown + ": " + Text(u8"中止しました") + "\r\n";
        return 1;
    }
    output += messages;
    if (err != 0) {
        output += cmd.shown + ": " + CFileException(CFileException::OsErrorToCause(err), err).GetErrorMessage() + "\r\n";
        return failures + 1;
    }
    return failures;
}

// Writes staged content over a target by the safe replacement and gives it its time.
int PlaceFile(const std::string& staged, const std::string& target, int64_t time) {
    int in = open(staged.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno;
    int err = ReplaceNativeFile(target, [&](int fd) -> int {
        char buf[1 << 16];
        for (;;) {
            ssize_t n = read(in, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return errno;
            if (n == 0) return 0;
            if (!WriteAllBytes(fd, buf, static_cast<size_t>(n))) return errno ? errno : EIO;
        }
    });
    close(in);
    if (err == 0) {
        struct timespec ts[2] = {{static_cast<time_t>(time), 0}, {static_cast<time_t>(time), 0}};
        utimensat(AT_FDCWD, target.c_str(), ts, AT_SYMLINK_NOFOLLOW);
    }
    return err;
}

// True when some other open of the file denies writing to it (a case another PC holds open).
bool HeldByOther(const std::string& native) {
    CFile f;
    CFileException fe;
    if (f.Open(FromNativePath(native), CFile::modeWrite | CFile::modeNoTruncate | CFile::shareDenyNone, &fe)) {
        f.Abort();
        return false;
    }
    return fe.m_cause == CFileException::sharingViolation;
}

void RemoveTree(const std::string& native) {
    std::error_code ec;
    std::filesystem::remove_all(native, ec);
}

// The folder components of base (code page 932), to find the member of a bare name that lies in
// the same folder as the file it restores.
std::vector<CString> BaseComponents(const CString& base) {
    std::vector<CString> c;
    bool abs = false;
    SplitStoredName(base.str(), c, abs, true);
    return c;
}

bool SameTail(const std::vector<CString>& folder, const std::vector<CString>& base) {
    if (folder.size() > base.size()) return false;
    for (size_t i = 0; i < folder.size(); ++i)
        if (folder[folder.size() - 1 - i].CompareNoCase(base[base.size() - 1 - i]) != 0) return false;
    return true;
}

// The names the folders below a restore's base hold, and those the restore is about to make there,
// by their upper-case form: a member made where names ignore case lands on the file or folder that
// exists under any case of its name instead of making a second one beside it.
class CLhaNameCase {
public:
    // The name to use for name in the folder (a native path): itself when it exists as it is or when
    // case counts; else the existing name of another case (the first in byte order).
    CString Resolve(const std::string& folder, const CString& name, bool ignoreCase) {
        Folder& f = Listed(folder);
        CString key = name;
        key.MakeUpper();
        if (ignoreCase && !f.exact.count(name.str())) {
            auto it = f.byKey.find(key.str());
            if (it != f.byKey.end()) return it->second;
        }
        f.exact.insert(name.str());
        f.byKey.emplace(key.str(), name);
        return name;
    }

private:
    struct Folder {
        std::map<std::string, CString> byKey;
        std::set<std::string> exact;
    };
    std::map<std::string, Folder> m_folders;

    Folder& Listed(const std::string& folder) {
        auto [it, fresh] = m_folders.try_emplace(folder);
        if (!fresh) return it->second;
        for (const std::string& n : SortedNames(folder)) {
            CString name = FromNativePath(n);
            CString key = name;
            key.MakeUpper();
            it->second.exact.insert(name.str());
            it->second.byKey.emplace(key.str(), name);
        }
        return it->second;
    }
};

// The most a member's packed data can give. A -lh5- to -lh7- block holds at most 65,535 codes of at
// most 256 bytes each, and costs at least 52 bits even when each of its three code tables has a
// single code of no bits (16 bits of count and 36 of tables); the decoder lets a stream run 64 bits
// past its end (counted here as bytes, to spare). So no packed size, however its data are made, gives
// more than its blocks can hold; a size beyond that is a header that lies, refused before anything is
// decoded. Within that bound a member is refused only when the members together do not fit the disk:
// it is decoded in pieces, so its size costs no memory. Stored members are exactly their packed size.
uint64_t LhaMostUnpacked(const LhaEntry& e) {
    if (std::memcmp(e.method, "-lh0-", 5) == 0) return e.packedSize;
    const uint64_t blocks = ((e.packedSize + 64) * 8) / 52 + 1;
    return blocks * 65535u * 256u;
}

// An extract unpacks into a folder ".lha-XXXXXX" of its base before anything moves in. The folder
// holds a lock file for as long as its command runs, so that a later command tells one left by a
// command that was killed from one still at work (on this PC or another).
const char kStagePrefix[] = ".lha-";
const char kStageLock[] = ".lock";

bool LockWhole(int fd) {
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// The lock of a stage folder just made: taken before the file gets the name a cleaner looks for.
class CStageLock {
public:
    explicit CStageLock(const std::string& stage) {
        const std::string fresh = stage + "/" + kStageLock + "-new";
        m_fd = open(fresh.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_fd >= 0 && LockWhole(m_fd)) rename(fresh.c_str(), (stage + "/" + kStageLock).c_str());
    }
    ~CStageLock() {
        if (m_fd >= 0) close(m_fd);
    }
    CStageLock(const CStageLock&) = delete;
    CStageLock& operator=(const CStageLock&) = delete;

private:
    int m_fd = -1;
};

// Removes the stage folders of base whose command is gone (their lock can be taken). A folder
// without a lock file, or on a file system without locks, is left alone.
void RemoveStaleStages(const std::string& base) {
    for (const std::string& n : SortedNames(base)) {
        if (n.size() != sizeof kStagePrefix - 1 + 6 || n.rfind(kStagePrefix, 0) != 0) continue;
        const std::string stage = base + "/" + n;
        if (!IsDir(stage)) continue;
        const int fd = open((stage + "/" + kStageLock).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        if (LockWhole(fd)) RemoveTree(stage);
        close(fd);
    }
}

int RunExtract(const Command& cmd, CString& output, const LhaCommandOptions& options) {
    const std::string baseNative = ToNativePath(cmd.base);
    if (!IsDir(baseNative)) {
        output += Text(u8"フォルダがありません: ") + cmd.base + "\r\n";
        return 1;
    }
    RemoveStaleStages(baseNative);
    const std::string archiveNative = ToNativePath(cmd.archive);
    CLhaArchive arc;
    CString err;
    if (!arc.Open(archiveNative, err)) {
        output += cmd.shown + ": " + err + "\r\n";
        return 1;
    }
    const auto& entries = arc.Entries();

    // Select the members and where each goes (components below the base).
    struct Pick { size_t index; std::vector<CString> target; };
    std::vector<Pick> picks;
    std::map<std::string, size_t> byTarget;  // flattened names: one member per target
    const std::vector<CString> baseParts = BaseComponents(cmd.base);
    for (size_t i = 0; i < entries.size(); ++i) {
        const LhaEntry& e = entries[i];
        bool match = cmd.patterns.empty();
        for (const CString& p : cmd.patterns) match = match || LhaPatternMatch(p, e.Name());
        if (!match) continue;
        if (cmd.letter == 'e' && e.isFolder) continue;
        Pick pk{i, {}};
        if (cmd.letter == 'x') pk.target = e.components;
        else if (!e.components.empty()) pk.target = {e.components.back()};
        CString key = Joined(pk.target);
        key.MakeUpper();
        auto it = byTarget.find(key.str());
        if (it == byTarget.end()) {
            byTarget[key.str()] = picks.size();
            picks.push_back(std::move(pk));
            continue;
        }
        // Two members for one file: the one in the base folder's own folder, else the newest.
        Pick& had = picks[it->second];
        const LhaEntry& h = entries[had.index];
        auto folderOf = [](const LhaEntry& x) { return std::vector<CString>(x.components.begin(), x.components.end() - (x.components.empty() ? 0 : 1)); };
        bool hadOwn = SameTail(folderOf(h), baseParts), newOwn = SameTail(folderOf(e), baseParts);
        if ((newOwn && !hadOwn) || (newOwn == hadOwn && e.time > h.time)) had = std::move(pk);
    }

    // Each target's folders and name as they exist, whatever case the member gives them.
    CLhaNameCase names;
    for (Pick& pk : picks) {
        const bool ignoreCase = entries[pk.index].NamesIgnoreCase();
        std::string folder = baseNative;
        for (CString& c : pk.target) {
            if (!IsSinglePathComponent(c)) break;  // refused below
            c = names.Resolve(folder, c, ignoreCase);
            folder += "/" + ToNativeName(c);
        }
    }

    // Check every member before anything is written.
    int bad = 0;
    for (const Pick& pk : picks) {
        const LhaEntry& e = entries[pk.index];
        CString why;
        if (e.isSpecial) why = Text(u8"リンクまたは特殊ファイルです");
        else if (e.absolute) why = Text(u8"絶対パスです");
        else if (pk.target.empty()) why = Text(u8"名前がありません");
        else if (!e.isFolder && e.size > LhaMostUnpacked(e)) why = Text(u8"ヘッダの元のサイズが圧縮データに合いません");
        for (const CString& c : pk.target)
            if (why.IsEmpty() && !IsSinglePathComponent(c)) why = Text(u8"不正なパスです");
        if (why.IsEmpty()) {
            // No folder on the way may be a link that leads elsewhere.
            std::string p = baseNative;
            for (const CString& c : pk.target) {
                p += "/" + ToNativeName(c);
                struct stat st {};
                if (lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
                    why = Text(u8"リンクを経由しています");
                    break;
                }
            }
        }
        if (!why.IsEmpty()) {
            ++bad;
            output += cmd.shown + ": " + ShownMember(e) + ": " + why + "\r\n";
        }
    }
    if (bad > 0) {
        output += cmd.shown + ": " + Text(u8"何も復元しませんでした") + "\r\n";
        return bad;
    }

    // Every member is staged before any moves in: they must fit into the free space of the base's
    // disk together, or an archive could fill the disk the office's data live on.
    uint64_t staging = 0;
    for (const Pick& pk : picks)
        if (!entries[pk.index].isFolder) staging += entries[pk.index].size;
    struct statvfs fs {};
    if (staging > 0 && statvfs(baseNative.c_str(), &fs) == 0 &&
        staging > static_cast<uint64_t>(fs.f_bavail) * static_cast<uint64_t>(fs.f_frsize)) {
        output += cmd.shown + ": " + Text(u8"ディスクの空き容量が足りません（必要 ") + CString(std::to_string(staging).c_str()) +
                  Text(u8" バイト、空き ") +
                  CString(std::to_string(static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize).c_str()) + Text(u8" バイト）") +
                  "\r\n";
        output += cmd.shown + ": " + Text(u8"何も復元しませんでした") + "\r\n";
        return 1;
    }

    // Extract into a private folder inside the base, checking every CRC, then move in.
    std::string stage = baseNative + "/" + kStagePrefix + "XXXXXX";
    if (!mkdtemp(stage.data())) {
        output += cmd.shown + ": " + Text(u8"作業フォルダを作れません") + "\r\n";
        return 1;
    }
    // The unpacking folder goes whatever way the command ends (a step that throws included).
    struct StageRemoved {
        const std::string& stage;
        ~StageRemoved() { RemoveTree(stage); }
    } removed{stage};
    const CStageLock held(stage);
    // How far the unpacking has come, in bytes of the members; it can stop until anything moves in.
    uint64_t done = 0;
    bool stopped = false;
    auto reached = [&] {
        if (options.progress && !stopped && !options.progress(done, staging)) stopped = true;
        return !stopped;
    };
    std::vector<std::string> staged(picks.size());
    for (size_t k = 0; k < picks.size() && !stopped; ++k) {
        const LhaEntry& e = entries[picks[k].index];
        if (e.isFolder) continue;
        staged[k] = stage + "/" + std::to_string(k);
        // The stage folder is private; a file's own mode is the one a new file gets (umask applied),
        // so that it can be renamed into place as it is.
        int fd = open(staged[k].c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            ++bad;
            output += cmd.shown + ": " + ShownMember(e) + ": " + Text(u8"書き込めません") + "\r\n";
            continue;
        }
        // Decoded straight into the staged file; a member found bad at its end is thrown away at once
        // (nothing is moved in then either).
        bool ok;
        try {
            ok = arc.ReadMember(
                e,
                [&](const BYTE* data, size_t size) {
                    if (!WriteAllBytes(fd, data, size)) return false;
                    done += size;
                    return reached();
                },
                err);
        } catch (...) {
            close(fd);
            throw;
        }
        if (close(fd) != 0 && ok) {
            ok = false;
            err = Text(u8"書き込めません");
        }
        if (ok) continue;
        unlink(staged[k].c_str());
        if (stopped) break;
        ++bad;
        output += cmd.shown + ": " + ShownMember(e) + ": " + err + "\r\n";
    }
    if (stopped) {
        output += cmd.shown + ": " + Text(u8"中止しました") + "\r\n";
        output += cmd.shown + ": " + Text(u8"何も復元しませんでした") + "\r\n";
        return 1;
    }
    if (bad > 0) {
        output += cmd.shown + ": " + Text(u8"何も復元しませんでした") + "\r\n";
        return bad;
    }

    // One flush of the file system for every staged member: a flush per file made a restore of a
    // few thousand small documents wait on the disk thousands of times.
    if (int sfd = open(stage.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); sfd >= 0) {
        syncfs(sfd);
        close(sfd);
    }

    int failures = 0;
    bool movedIn = false;
    const int64_t now = CTime::GetCurrentTime().GetTime();
    for (size_t k = 0; k < picks.size(); ++k) {
        const LhaEntry& e = entries[picks[k].index];
        std::string target = baseNative;
        bool ok = true;
        for (size_t c = 0; c < picks[k].target.size(); ++c) {
            target += "/" + ToNativeName(picks[k].target[c]);
            bool last = c + 1 == picks[k].target.size();
            if (!last || e.isFolder) {
                if (mkdir(target.c_str(), 0777) != 0 && errno != EEXIST) ok = false;
                if (!IsDir(target)) ok = false;
            }
        }
        if (!ok) {
            ++failures;
            output += cmd.shown + ": " + ShownMember(e) + ": " + Text(u8"フォルダを作れません") + "\r\n";
            continue;
        }
        if (e.isFolder) continue;
        if (options.place) {
            if (int perr = options.place(target, staged[k], e.time)) {
                ++failures;
                output += cmd.shown + ": " + ShownMember(e) + ": " + CFileException(CFileException::OsErrorToCause(perr), perr).GetErrorMessage() + "\r\n";
            }
            continue;
        }
        struct stat st {};
        const int64_t time = options.restoredTakeNow ? now : e.time;
        if (lstat(target.c_str(), &st) != 0 && errno == ENOENT) {
            // A new file: the flushed staged copy is renamed in (never over a name made meanwhile).
            struct timespec ts[2] = {{static_cast<time_t>(time), 0}, {static_cast<time_t>(time), 0}};
            utimensat(AT_FDCWD, staged[k].c_str(), ts, AT_SYMLINK_NOFOLLOW);
            if (RenameNoReplaceNative(staged[k], target) == 0) {
                movedIn = true;
                continue;
            }
        }
        if (lstat(target.c_str(), &st) == 0) {
            if (!S_ISREG(st.st_mode)) {
                ++failures;
                output += cmd.shown + ": " + ShownMember(e) + ": " + Text(u8"通常のファイルではありません") + "\r\n";
                continue;
            }
            if (!cmd.overwrite && st.st_mtim.tv_sec >= e.time) continue;
            if (HeldByOther(target)) {
                ++failures;
                output += cmd.shown + ": " + ShownMember(e) + ": " + Text(u8"他で使用中のため復元しませんでした") + "\r\n";
                continue;
            }
        }
        int perr = PlaceFile(staged[k], target, time);
        if (perr != 0) {
            ++failures;
            output += cmd.shown + ": " + ShownMember(e) + ": " + CFileException(CFileException::OsErrorToCause(perr), perr).GetErrorMessage() + "\r\n";
        }
    }
    // The renamed-in names reach the disk in one flush as well.
    if (movedIn) {
        if (int bfd = open(baseNative.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); bfd >= 0) {
            syncfs(bfd);
            close(bfd);
        }
    }
    return failures;
}

}  // namespace lha_command

int LhaCommand(const char* commandLine, CString& output) { return LhaCommand(commandLine, output, {}); }

int LhaCommand(const char* commandLine, CString& output, const LhaCommandOptions& options) {
    using namespace lha_command;
    output.Empty();
    Command cmd;
    CString err;
    if (!Parse(commandLine ? commandLine : "", cmd, err)) {
        output = err + "\r\n";
        return 1;
    }
    if (cmd.letter == 'a' || cmd.letter == 'u') return RunAdd(cmd, output, options);
    return RunExtract(cmd, output, options);
}
