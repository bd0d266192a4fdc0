#include "common/PathUtil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "common/TextConvert.h"
#include "core/CodePage.h"
#include "core/File.h"
#include "core/Paths.h"
#include "core/Time.h"
#include "core/MessageBox.h"
#include "model/AppServices.h"

namespace fs = std::filesystem;

namespace {

bool IsSeparatorAt(const CString& s, int i) { return s.CharLengthAt(i) == 1 && (s[i] == '\\' || s[i] == '/'); }

std::string TrashHome() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base = xdg && *xdg ? xdg : std::string(std::getenv("HOME") ? std::getenv("HOME") : "") + "/.local/share";
    return base + "/Trash";
}

std::string PercentEncode(const std::string& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("/-_.~", c)) {
            out += (char)c;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Moves one file or folder into the trash folder with its .trashinfo record; 0 or an errno value.
int MoveToTrash(const std::string& native) {
    std::error_code ec;
    fs::path src = fs::absolute(fs::path(native), ec);
    if (ec) return ec.value();
    struct stat st;
    if (lstat(src.c_str(), &st) != 0) return errno;
    fs::path trash(TrashHome());
    fs::create_directories(trash / "files", ec);
    fs::create_directories(trash / "info", ec);

    // Claim a free name by creating its info file exclusively.
    std::string name = src.filename().string();
    std::string chosen;
    int fd = -1;
    for (int n = 1; n < 100000 && fd < 0; ++n) {
        chosen = n == 1 ? name : name + "." + std::to_string(n);
        fs::path info = trash / "info" / (chosen + ".trashinfo");
        if (fs::exists(trash / "files" / chosen, ec)) continue;
        fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0 && errno != EEXIST) return errno;
    }
    if (fd < 0) return EEXIST;
    CString date = CTime(SystemClock::Now()).Format("%Y-%m-%dT%H:%M:%S");
    std::string text = "[Trash Info]\nPath=" + PercentEncode(src.string()) + "\nDeletionDate=" + date.str() + "\n";
    bool written = ::write(fd, text.data(), text.size()) == (ssize_t)text.size();
    ::close(fd);
    fs::path info = trash / "info" / (chosen + ".trashinfo");
    if (!written) {
        int err = errno ? errno : EIO;
        fs::remove(info, ec);
        return err;
    }
    fs::path target = trash / "files" / chosen;
    fs::rename(src, target, ec);
    if (ec == std::errc::cross_device_link) {
        // Another file system: copy, then remove the original.
        ec.clear();
        fs::copy(src, target, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
        if (!ec) fs::remove_all(src, ec);
    }
    if (ec) {
        int err = ec.value() ? ec.value() : EIO;
        fs::remove(info, ec);  // clears ec: the cause was taken first
        return err;
    }
    return 0;
}

}  // namespace

void SplitPath(const char* path, CString& folder, CString& title, CString& extension) {
    CString p(path);
    int nameStart = PathNameStart(p);
    folder = p.Left(nameStart);
    CString name = p.Mid(nameStart);
    int dot = name.ReverseFind('.');
    if (dot < 0) {
        title.Empty();
        extension = name;
    } else {
        title = name.Left(dot);
        extension = name.Mid(dot + 1);
    }
}

CString GetFileNameWithExt(const char* path) {
    CString folder, title, ext;
    SplitPath(path, folder, title, ext);
    return title + "." + ext;
}

CString GetFileBaseName(const char* path) {
    CString folder, title, ext;
    SplitPath(path, folder, title, ext);
    return title;
}

CString GetRelativeFolder(const char* path) {
    CString p(path);
    int driveLen = (p.GetLength() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')))
                       ? 2
                       : 0;
    CString folder = p.Left(driveLen) + p.Mid(driveLen, PathNameStart(p) - driveLen);
    const CString& data = AppFolders().dataFolder;
    int n = data.GetLength();
    // Inside the data folder only at a separator: C:\DATA2 is not inside C:\DATA.
    if (n > 0 && folder.GetLength() >= n && folder.IsCharBoundary(n) && folder.Left(n).CompareNoCase(data) == 0 &&
        (folder.GetLength() == n || IsSeparatorAt(folder, n) ||
         (data.IsCharBoundary(n - 1) && IsSeparatorAt(data, n - 1)))) {
        CString rel = folder.Mid(n);
        int last = rel.GetLength() - 1;
        if (last >= 0 && rel.IsCharBoundary(last) && IsSeparatorAt(rel, last)) rel.Delete(last);
        if (!rel.IsEmpty() && IsSeparatorAt(rel, 0)) rel.Delete(0);
        return rel;
    }
    return folder;
}

bool DeleteToRecycleBin(const CStringArray& paths) {
    size_t packed = 1;
    for (INT_PTR i = 0; i < paths.GetSize(); ++i) packed += (size_t)paths[i].GetLength() + 1;
    if (packed > 260000) {
        CString msg;
        msg.Format("'%s'が削除できませんでした。原因 %d", paths.GetSize() ? paths[0].GetString() : "", E2BIG);
        AfxMessageBox(msg, MB_OK);
        return false;
    }
    for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
        int err = MoveToTrash(ToNativePath(paths[i]));
        if (err) {
            CString msg;
            msg.Format("'%s'が削除できませんでした。原因 %d", paths[i].GetString(), err);
            AfxMessageBox(msg, MB_OK);
            return false;
        }
    }
    return true;
}

void FindFreeFileName(CString& path) {
    if (!PathExists(path)) return;
    CString folder, title, ext;
    SplitPath(path, folder, title, ext);
    for (int n = 2;; ++n) {
        CString candidate;
        candidate.Format("%s%s%d.%s", folder.GetString(), title.GetString(), n, ext.GetString());
        if (!PathExists(candidate)) {
            path = candidate;
            return;
        }
    }
}

BOOL EnsureFolder(const char* folder) {
    if (IsDirectory(folder)) return TRUE;
    return CreateDirectory(folder);
}

bool MakePathInFolder(const char* folder, const char* name, CString& path) {
    CString f(folder), n(name);
    if (f.IsEmpty() || n.IsEmpty()) return false;
    CString joined = f;
    if (!IsSeparatorAt(f, f.GetLength() - 1) || !f.IsCharBoundary(f.GetLength() - 1)) joined += "\\";
    joined += n;
    if (!IsInsideFolder(f, joined)) return false;
    path = joined;
    return true;
}

CString GetXmlAttribute(const char* tagText, const char* name) {
    CString tag(tagText);
    CString key = CString(" ") + name + "=\"";
    int at = tag.Find(key);
    if (at < 0) return CString();
    int start = at + key.GetLength();
    int end = tag.Find('"', start);
    if (end < 0) return CString();
    return tag.Mid(start, end - start);
}

std::string AnsiToUtf8(const char* text) { return CodePage::ToUtf8(CString(text)); }

CString Utf8ToAnsi(const char* utf8) { return CodePage::FromUtf8(std::string(utf8 ? utf8 : "")); }

LONGLONG CourtStampFee(LONGLONG amount) {
    if (amount <= 100000) return 1000;
    if (amount <= 1000000) return (amount + 99999) / 100000 * 1000;
    if (amount <= 5000000) return ((amount - 800001) / 200000 + 10) * 1000;
    if (amount <= 10000000) return ((amount - 4500001) / 500000 + 15) * 2000;
    if (amount <= 1000000000) return (amount - 9000001) / 1000000 * 3000 + 50000;
    // Above one billion: 10,000 yen per started 5 million, above five billion per started 10 million.
    if (amount <= 5000000000LL) return 3020000 + (amount - 1000000000 + 4999999) / 5000000 * 10000;
    return 11020000 + (amount - 5000000000LL + 9999999) / 10000000 * 10000;
}

void DeleteAllObjects(CObArray& list) {
    for (INT_PTR i = 0; i < list.GetSize(); ++i) delete list[i];
    list.RemoveAll();
}

CString ShortenPathText(const char* path) {
    CString p(path);
    if (p.GetLength() <= 35) return p;
    return p.LeftWhole(35) + "...";
}
