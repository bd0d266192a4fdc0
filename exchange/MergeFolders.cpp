#include "exchange/MergeFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <map>
#include <vector>

#include "core/Paths.h"
#include "core/SafeFile.h"
#include "core/Time.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/CustLock.h"
#include "model/EveryDebtor.h"

IMPLEMENT_DYNCREATE(CMyFile, CObject)
IMPLEMENT_DYNCREATE(CMyFolder, CObject)

CMyFolder::~CMyFolder() {
    for (INT_PTR i = 0; i < files.GetSize(); ++i) delete files[i];
    files.RemoveAll();
}

namespace {

typedef CTypedPtrArray<CObArray, CMyFolder*> CMergeFolderArray;

// Owns the listed folders of one tree.
struct MergeTree {
    CMergeFolderArray folders;
    MergeTree() = default;
    MergeTree(const MergeTree&) = delete;
    MergeTree& operator=(const MergeTree&) = delete;
    ~MergeTree() {
        for (INT_PTR i = 0; i < folders.GetSize(); ++i) delete folders[i];
    }
};

CString MergeJoin(const CString& folder, const CString& name) {
    return FileInFolder(folder, name);
}

// The entries of a folder by name order; links are neither followed nor copied. False when the
// folder cannot be listed.
bool MergeList(const CString& folder, bool wantFolders, std::vector<std::pair<CString, struct stat>>& out) {
    const std::string native = ToNativePath(folder);
    DIR* dir = opendir(native.c_str());
    if (!dir) return false;
    while (dirent* e = readdir(dir)) {
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
        struct stat st {};
        if (lstat((native + "/" + e->d_name).c_str(), &st) != 0) continue;
        if (wantFolders ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) continue;
        // A copy that went wrong half way leaves a replacement temporary, which is nobody's document.
        if (!wantFolders && IsReplacementTempName(e->d_name)) continue;
        out.emplace_back(FromNativePath(e->d_name), st);
    }
    closedir(dir);
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first.Compare(b.first) < 0; });
    return true;
}

}  // namespace

bool MergeFolderListable(const CString& root) {
    std::vector<std::pair<CString, struct stat>> entries;
    return !CString(root).Trim().IsEmpty() && MergeList(root, true, entries);
}

namespace {

bool MergeListFolders(const CString& root, MergeTree& tree) {
    std::vector<std::pair<CString, struct stat>> entries;
    if (!MergeList(root, true, entries)) return false;
    for (const auto& e : entries) {
        auto* f = new CMyFolder;
        f->name = e.first;
        tree.folders.Add(f);
    }
    return true;
}

// The files of each folder; stopped by 中止 between folders (nothing is copied then).
CMergeOutcome::Result MergeListFiles(const CString& root, CMergeFolderArray& folders, IMergeProgress& progress) {
    progress.SetFolderRange((int)folders.GetSize());
    for (INT_PTR k = 0; k < folders.GetSize(); ++k) {
        progress.SetFolderProgress((int)k);
        if (progress.StopRequested()) return CMergeOutcome::stopped;
        std::vector<std::pair<CString, struct stat>> entries;
        if (!MergeList(MergeJoin(root, folders[k]->name), false, entries)) return CMergeOutcome::listingFailed;
        for (const auto& e : entries) {
            auto* f = new CMyFile;
            f->name = e.first;
            f->size = (DWORD)(e.second.st_size & 0xFFFFFFFF);
            f->time = (LONGLONG)e.second.st_mtime;
            folders[k]->files.Add(f);
        }
    }
    return CMergeOutcome::completed;
}

// Copies a file under a new name that must not exist; the copy keeps the source's time, so that
// a later merge sees it as the same file. 0 or an errno value.
int MergeCopyFile(const CString& from, const CString& to) {
    // Taken before the source is opened: a buffer that cannot be had holds nothing open.
    std::vector<char> buf(1 << 20);
    // The source is closed whatever way the copy ends (a writer that throws included).
    struct Source {
        int fd;
        ~Source() {
            if (fd >= 0) ::close(fd);
        }
    } source{::open(ToNativePath(from).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)};
    const int in = source.fd;
    if (in < 0) return errno;
    struct stat st {};
    fstat(in, &st);
    ReplaceOptions options;
    options.failIfExists = true;
    return ReplaceNativeFile(ToNativePath(to), [&](int out) {
        for (;;) {
            ssize_t n = ::read(in, buf.data(), buf.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return errno;
            if (n == 0) break;
            if (!WriteAllBytes(out, buf.data(), (size_t)n)) return errno ? errno : EIO;
        }
        struct timespec times[2] = {st.st_atim, st.st_mtim};
        return futimens(out, times) == 0 ? 0 : errno;
    }, options);
}

CString MergeCause(int err) {
    if (err == EEXIST) return "同じ名前のファイルがあります";
    if (err == ENOSPC) return "ディスクの空きがありません";
    if (err == EACCES || err == EPERM) return "アクセスが拒否されました";
    return FromNativePath(std::strerror(err));
}

void MergeSplitName(const CString& fileName, CString& title, CString& ext) {
    int dot = fileName.ReverseFind('.');
    if (dot > 0) {
        title = fileName.Left(dot);
        ext = fileName.Mid(dot + 1);
    } else {
        title = fileName;
        ext.Empty();
    }
}

struct MergeEntry {
    CString fileName;
    CString note;
    LONGLONG time;
};

// Adds the document records of the copies to the case under its lock, each before the first
// record of a later date.
void MergeAddRecords(int listIndex, const std::vector<MergeEntry>& entries, CMergeOutcome& outcome) {
    if (entries.empty() || listIndex < 0) return;
    CCustPtrArray* list = AppServices().custList;
    const CString name = list && listIndex < list->GetSize() && list->GetAt(listIndex) ? list->GetAt(listIndex)->Name : CString();
    CCustLock lock;
    CCust* c = lock.Open(listIndex, true);
    if (!c || lock.readOnly) {
        if (lock.readOnly) lock.Close();
        // A case that left while the clerk was asked has been told as gone.
        if (!lock.left) outcome.failures.Add("債務者[" + name + "]：使用中のため書類の記録を追加できませんでした");
        return;
    }
    for (const MergeEntry& e : entries) {
        auto* b = new CBunsho;
        b->version = 1;
        b->fileName = e.fileName;
        CString ext;
        MergeSplitName(e.fileName, b->title, ext);
        const CTime t(e.time);
        b->madeOn = CDate(t.GetYear(), t.GetMonth(), t.GetDay());
        b->note = e.note;
        INT_PTR at = c->documentsMade.GetSize();
        for (INT_PTR i = 0; i < c->documentsMade.GetSize(); ++i) {
            const CDate& d = c->documentsMade[i]->madeOn;
            const bool later = d.year != b->madeOn.year   ? d.year > b->madeOn.year
                               : d.month != b->madeOn.month ? d.month > b->madeOn.month
                                                            : d.day > b->madeOn.day;
            if (later) {
                at = i;
                break;
            }
        }
        c->documentsMade.InsertAt(at, b);
    }
    c->SetModified();
    lock.Close();
}

}  // namespace

DWORD MergeFolderCaseId(const CString& name) {
    DWORD value = 0;
    if (name.IsEmpty()) return 0;
    for (int i = 0; i < name.GetLength(); ++i) {
        const char ch = name[i];
        int digit;
        if (ch >= '0' && ch <= '9')
            digit = ch - '0';
        else if (ch >= 'a' && ch <= 'f')
            digit = ch - 'a' + 10;
        else if (ch >= 'A' && ch <= 'F')
            digit = ch - 'A' + 10;
        else
            return 0;
        value = (value << 4) + (DWORD)digit;
    }
    return value;
}

CString MergeRenamedName(const CString& fileName, int n) {
    CString suffix;
    for (int k = n;; k = k / 26 - 1) {
        suffix.Insert(0, (char)('A' + k % 26));
        if (k < 26) break;
    }
    CString title, ext;
    MergeSplitName(fileName, title, ext);
    return ext.IsEmpty() ? title + suffix : title + suffix + "." + ext;
}

CMergeOutcome MergeDocumentFolders(const CString& source, const CString& docFolder, IMergeProgress& progress) {
    // Names tried beside a namesake before the file is reported.
    constexpr int kMergeNames = 26 * 27;
    CMergeOutcome outcome;
    // A case file that cannot be read is named once, with the others, when the command ends.
    CCaseReadErrors unread;
    progress.SetPhaseText("フォルダの状態を調べます");
    MergeTree from, to;
    if (!MergeListFolders(source, from) || !MergeListFolders(docFolder, to)) {
        outcome.result = CMergeOutcome::badFolder;
        return outcome;
    }
    progress.SetPhaseText("移動元のファイルを列挙します");
    outcome.result = MergeListFiles(source, from.folders, progress);
    if (outcome.result != CMergeOutcome::completed) return outcome;
    progress.SetPhaseText("移動先のファイルも列挙します");
    outcome.result = MergeListFiles(docFolder, to.folders, progress);
    if (outcome.result != CMergeOutcome::completed) return outcome;
    progress.SetPhaseText("ファイルをコピーします");
    progress.SetFolderRange((int)from.folders.GetSize());
    CCustPtrArray* list = AppServices().custList;
    // Every debtor of the office, also in folders the list has not read, by case id.
    std::vector<CListedDebtor> debtors;
    // Under the merge's own window, which 中止 reaches.
    if (!EveryDebtor(debtors, [&](int, int) { return !progress.StopRequested(); })) {
        outcome.result = CMergeOutcome::stopped;
        return outcome;
    }
    std::map<DWORD, int> debtorOf;
    for (const CListedDebtor& d : debtors) debtorOf.emplace((DWORD)d.cust->ID, d.index);
    std::map<CString, CMyFolder*> targetFolders;
    for (INT_PTR i = 0; i < to.folders.GetSize(); ++i) targetFolders.emplace(to.folders[i]->name, to.folders[i]);
    for (INT_PTR k = 0; k < from.folders.GetSize(); ++k) {
        CMyFolder& f = *from.folders[k];
        progress.SetFolderText(f.name);
        progress.SetFolderProgress((int)k);
        const DWORD caseId = MergeFolderCaseId(f.name);
        if (caseId == 0) continue;
        const auto found = debtorOf.find(caseId);
        const int debtor = found == debtorOf.end() ? -1 : found->second;
        if (debtor >= 0) list->GetAt(debtor)->ReloadIfNewer(true);

        auto known = targetFolders.find(f.name);
        CMyFolder* g = known == targetFolders.end() ? nullptr : known->second;
        const CString target = MergeJoin(docFolder, f.name);
        if (!g) {
            if (::mkdir(ToNativePath(target).c_str(), 0777) != 0) {
                outcome.failures.Add("フォルダ[" + ShownPath(target) + "]が作成できません");
                continue;
            }
            g = new CMyFolder;
            g->name = f.name;
            to.folders.Add(g);
            targetFolders.emplace(g->name, g);
        }
        // The target folder's files by name: each of the names tried is looked up, not searched for.
        std::map<CString, const CMyFile*> taken;
        for (INT_PTR i = 0; i < g->files.GetSize(); ++i) taken.emplace(g->files[i]->name, g->files[i]);
        auto twinOf = [&](const CMyFile& file, const CString& name) {
            auto t = taken.find(name);
            return t != taken.end() && t->second->size == file.size && t->second->time == file.time;
        };

        std::vector<MergeEntry> entries;
        progress.SetFileRange((int)f.files.GetSize());
        bool stop = false;
        for (INT_PTR i = 0; i < f.files.GetSize() && !stop; ++i) {
            const CMyFile& file = *f.files[i];
            progress.SetFileText(file.name);
            progress.SetFileProgress((int)i);
            const CString sourceFile = MergeJoin(MergeJoin(source, f.name), file.name);
            CString name = file.name, note = "移動";
            bool already = twinOf(file, file.name);
            if (!already && taken.count(file.name)) {
                // Copied under another name by an earlier merge: that copy is the same file.
                name.Empty();
                note = "名前を変えて移動";
                for (int n = 0; n < kMergeNames && !already; ++n) {
                    const CString candidate = MergeRenamedName(file.name, n);
                    if (twinOf(file, candidate)) already = true;
                    else if (name.IsEmpty() && !taken.count(candidate)) name = candidate;
                }
            }
            if (!already) {
                int err = name.IsEmpty() ? EEXIST : MergeCopyFile(sourceFile, MergeJoin(target, name));
                if (err != 0) {
                    outcome.failures.Add(sourceFile + "：" + MergeCause(err));
                } else {
                    auto* copy = new CMyFile;
                    copy->name = name;
                    copy->size = file.size;
                    copy->time = file.time;
                    g->files.Add(copy);
                    taken.emplace(name, copy);
                    ++outcome.copied;
                    entries.push_back({name, note, file.time});
                }
            }
            // 中止 takes effect between files.
            if (progress.StopRequested()) stop = true;
        }
        MergeAddRecords(debtor, entries, outcome);
        if (stop) {
            outcome.result = CMergeOutcome::stopped;
            break;
        }
    }
    return outcome;
}
