/*
 * Turns a choice of parts into archiver command lines and runs them one after another, and
 * separately restores a single debtor file through its lock. Two constant tables describe the
 * parts; BuildBackupCalls renders the chosen rows into CBackupCall entries, and RunBackup takes
 * each through journal repair, the archiver call and the tally in CBackupOutcome. A single restore
 * instead gets its bytes from a source function, which reads either the automatic copy or an
 * archive member into memory, and RestoreDebtorFile writes them into the held file. Failures
 * travel as counts and message text, not as exceptions to the caller.
 */
#include "exchange/Backup.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <new>
#include <set>

#include "core/File.h"
#include "core/Lha.h"
#include "core/Paths.h"
#include "core/SafeFile.h"
#include "model/CaseFiles.h"

namespace {

// One table row per archiver call. The pointers to members let one piece of code look up the
// choice and the folder for whichever row it handles; an empty leading, files or trailing text is
// left out of the command line, and an empty journalled text means no journal check.
struct BackupRow {
    int CBackupChoice::*part;
    const char* letter;
    const char* leading;
    const char* archive;
    CString CBackupFolders::*folder;
    const char* files;
    const char* trailing;
    bool restoresDebtors;
    bool takeNow;
    // The files of the folder that are rewritten in place with a journal (patterns; below: in its
    // subfolders too).
    const char* journalled;
    bool below;
};

// The save rows, then the restore rows, each in the order they run.
const BackupRow kBackupSaveRows[] = {
    {&CBackupChoice::debtors, "a", "-r2 -x", "VELTO.LZH", &CBackupFolders::data, "*.CUS *.TOD", "", false, false,
     "*.CUS *.TOD", true},
    {&CBackupChoice::schedules, "a", "", "SCHEDULE.LZH", &CBackupFolders::sch, "local.sch", "", false, false, "",
     false},
    {&CBackupChoice::schedules, "a", "", "SCHEDULE.LZH", &CBackupFolders::schShare, "share.sch", "", false, false,
     "share.sch", false},
    {&CBackupChoice::documents, "u", "-d1", "DOC.LZH", &CBackupFolders::doc, "*.*", "", false, false, "", false},
    {&CBackupChoice::templates, "u", "-d1", "TEMPLATE.LZH", &CBackupFolders::templ, "*.*", "", false, false, "", false},
    {&CBackupChoice::creditors, "a", "", "CREDIT.LZH", &CBackupFolders::data, "*.LST", "", false, false, "", false},
    {&CBackupChoice::other, "a", "", "OTHER.LZH", &CBackupFolders::other, "*.ENV *.LST", "", false, false, "", false},
};
// Letters must fit the switches of the matching save row: parts saved with -r2 or -d1 come back
// with x, which keeps subfolder paths, the flat ones with e.
const BackupRow kBackupRestoreRows[] = {
    {&CBackupChoice::debtors, "x", "", "VELTO.LZH", &CBackupFolders::data, "", "-y -e", true, true, "*.CUS *.TOD",
     true},
    {&CBackupChoice::schedules, "e", "", "SCHEDULE.LZH", &CBackupFolders::sch, "local.sch", "-y -c", false, false, "",
     false},
    {&CBackupChoice::schedules, "e", "", "SCHEDULE.LZH", &CBackupFolders::schShare, "share.sch", "-y -c", false, true,
     "share.sch", false},
    {&CBackupChoice::documents, "x", "", "DOC.LZH", &CBackupFolders::doc, "", "-y -c", false, false, "", false},
    {&CBackupChoice::templates, "x", "", "TEMPLATE.LZH", &CBackupFolders::templ, "", "-y -c", false, false, "", false},
    {&CBackupChoice::creditors, "e", "", "CREDIT.LZH", &CBackupFolders::data, "", "-y -c", false, true, "", false},
    {&CBackupChoice::other, "e", "", "OTHER.LZH", &CBackupFolders::other, "", "-y -c", false, false, "", false},
};

CString BackupQuoted(const CString& s) { return "\"" + s + "\""; }

// The whole file through the file layer: a failure to open or read it comes back as its message.
bool BackupReadFile(const CString& path, std::vector<BYTE>& content, CString& error) {
    CFile file;
    CFileException fe;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary, &fe)) {
        error = fe.GetErrorMessage();
        return false;
    }
    try {
        const ULONGLONG size = file.GetLength();
        // Thrown inside the try, so an oversized file leaves by the same path as a read error. The
        // limit also keeps the cast to UINT in the loop below lossless.
        if (size > 0x7FFFFFFF) throw CFileException(CFileException::invalidFile, -1, path);
        content.resize((size_t)size);
        size_t got = 0;
        while (got < content.size()) {
            const UINT n = file.Read(content.data() + got, (UINT)(content.size() - got));
            if (n == 0) break;
            got += n;
        }
        // A file that shrank between GetLength and the last Read ends the loop early; the buffer
        // is cut to the bytes really read so no zero padding passes as content.
        content.resize(got);
        file.Close();
    } catch (const CFileException& e) {
        file.Abort();
        content.clear();
        error = e.GetErrorMessage();
        return false;
    } catch (const std::bad_alloc&) {
        file.Abort();
        content.clear();
        error = ShownPath(path) + "を読めません（メモリが足りません）";
        return false;
    }
    return true;
}

// The files of a call that keep a journal beside them, each put back (or its journal kept aside)
// before the call takes or replaces it; the number of those whose journal stays, each named in left.
int PutBackJournalsOf(const CBackupCall& call, CString& left) {
    if (call.journalled.IsEmpty()) return 0;
    std::vector<CString> patterns;
    for (int at = 0;;) {
        CString word = call.journalled.Tokenize(" ", at);
        // Tokenize sets the position negative once no word is left, so the check has to come
        // before the push. "*.CUS *.TOD" gives two patterns and then ends.
        if (at < 0) break;
        patterns.push_back(word);
    }
    // Paths are gathered first and repaired after the walk, so the repair does not change a folder
    // while it is being iterated.
    std::vector<std::string> found;
    auto consider = [&](const std::filesystem::directory_entry& e) {
        std::error_code typeError;
        if (!e.is_regular_file(typeError)) return;
        const CString name = FromNativePath(e.path().filename().string());
        for (const CString& p : patterns)
            if (LhaPatternMatch(p, name)) {
                if (HasJournal(e.path().string())) found.push_back(e.path().string());
                // Leaving at the first matching pattern keeps a file that fits two patterns from
                // being listed, and later counted, twice.
                return;
            }
    };
    std::error_code ec;
    const std::string folder = ToNativePath(call.journalFolder);
    if (call.journalledBelow) {
        // A folder that cannot be opened sets ec and the loop never starts: that counts as no
        // journals, and the archiver call still goes ahead.
        for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            consider(*it);
    } else {
        for (auto it = std::filesystem::directory_iterator(folder, ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
            consider(*it);
    }
    // Directory order is unspecified; sorting gives the messages a stable order.
    std::sort(found.begin(), found.end());
    int stays = 0;
    for (const std::string& native : found) {
        const CString path = FromNativePath(native);
        if (RepairBeforeArchive(path)) continue;
        left += "ファイル" + path + "に残っていた保存の途中の記録を書き戻せませんでした\r\n";
        ++stays;
    }
    return stays;
}

}  // namespace

CString AppendBackslash(const CString& folder) {
    int n = folder.GetLength();
    // The last byte alone does not decide, since 0x5C can also end a double-byte character. Only
    // when the name part starts at the very end, after that byte, is it a separator. An empty
    // folder becomes a lone "\".
    if (n > 0 && folder[n - 1] == '\\' && PathNameStart(folder) == n) return folder;
    return folder + "\\";
}

std::vector<CBackupCall> BuildBackupCalls(const CBackupChoice& choice, const CBackupFolders& folders) {
    std::vector<CBackupCall> calls;
    const CString place = AppendBackslash(choice.location);
    // With location "C:" and data folder "D:\X", the debtor save row gives: a -r2 -x
    // "C:\VELTO.LZH" "D:\X\" *.CUS *.TOD. The restore row gives: x "C:\VELTO.LZH" "D:\X\" -y -e.
    auto add = [&](const BackupRow& r) {
        if (!(choice.*r.part)) return;
        CString line = r.letter;
        if (*r.leading) line += CString(" ") + r.leading;
        line += " " + BackupQuoted(place + r.archive);
        line += " " + BackupQuoted(AppendBackslash(folders.*r.folder));
        if (*r.files) line += CString(" ") + r.files;
        if (*r.trailing) line += CString(" ") + r.trailing;
        calls.push_back(
            {line, r.archive, r.restoresDebtors, r.takeNow, AppendBackslash(folders.*r.folder), r.journalled, r.below});
    };
    if (choice.mode == 0) {
        for (const auto& r : kBackupSaveRows) add(r);
    } else {
        for (const auto& r : kBackupRestoreRows) add(r);
    }
    return calls;
}

bool BackupLocationExists(const CString& location) {
    struct stat st {};
    // The empty test comes first because AppendBackslash would turn an empty location into "\",
    // which is no longer recognisable as unset.
    return !location.IsEmpty() && stat(ToNativePath(AppendBackslash(location)).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

CString DefaultBackupLocation(const std::vector<std::string>& mediaRoots) {
    for (const std::string& root : mediaRoots) {
        std::error_code ec;
        std::vector<std::string> drives;
        // A root that does not exist yields an empty walk through ec, so the search moves on to
        // the next root.
        for (const auto& entry : std::filesystem::directory_iterator(root, ec))
            if (entry.is_directory(ec)) drives.push_back(entry.path().string());
        std::sort(drives.begin(), drives.end());
        if (!drives.empty()) return FromNativePath(drives.front());
    }
    return GetHomeFolder();
}

CString DefaultBackupLocation() {
    std::string user;
    if (const char* name = getenv("USER"); name && *name) user = name;
    // A slash in the name would lead to a different folder than one directly below the mount
    // places. The empty list makes the other overload fall through to the home folder.
    if (user.empty() || user.find('/') != std::string::npos) return DefaultBackupLocation(std::vector<std::string>{});
    return DefaultBackupLocation({"/media/" + user, "/run/media/" + user});
}

CString BackupLocationShown(const CString& location) {
    std::string native = ToNativePath(AppendBackslash(location));
    // The size test keeps the root folder "/" from becoming an empty string.
    if (native.size() > 1 && native.back() == '/') native.pop_back();
    return FromNativePath(native);
}

CBackupOutcome RunBackup(const CBackupChoice& choice, const CBackupFolders& folders, const BackupProgress& progress) {
    CBackupOutcome outcome;
    std::vector<CBackupCall> calls = BuildBackupCalls(choice, folders);
    // With no part chosen the outcome stays at its defaults, and a missing location is not
    // reported.
    if (calls.empty()) return outcome;
    if (!BackupLocationExists(choice.location)) {
        outcome.locationMissing = true;
        return outcome;
    }
    const int count = static_cast<int>(calls.size());
    // Two calls may pack into one archive (the local and the shared schedule): a stop names it once.
    std::set<CString> namedStopped;
    for (int at = 0; at < count; ++at) {
        const CBackupCall& call = calls[static_cast<size_t>(at)];
        // Once stopped is set, progress is not asked again; the remaining calls are only recorded.
        // Each adds one to failures, even where its archive was already named.
        if (outcome.stopped || (progress && !progress(at, count, 0, 0))) {
            outcome.stopped = true;
            ++outcome.failures;
            if (namedStopped.insert(call.archive).second) outcome.failureText += call.archive + "\r\n中止しました\r\n";
            continue;
        }
        CString output;
        // Journals that stay count as failures but do not hold the archiver call back. Their
        // messages stand in output ahead of the archiver's own text.
        int failed = PutBackJournalsOf(call, output);
        LhaCommandOptions options;
        options.restoredTakeNow = call.takeNow;
        if (progress)
            options.progress = [&](uint64_t done, uint64_t total) {
                // The stop is sticky: after the first false answer progress is no longer
                // consulted, so a later true cannot resume the work.
                outcome.stopped = outcome.stopped || !progress(at, count, done, total);
                return !outcome.stopped;
            };
        CString archived;
        failed += LhaCommand(call.commandLine, archived, options);
        output += archived;
        ++outcome.calls;
        // Stopped while unpacking: nothing of this part was put in place.
        if (call.restoresDebtors && !outcome.stopped) outcome.debtorsRestored = true;
        if (failed) {
            outcome.failures += failed;
            // Registers the interrupted archive as named. If the local schedule call is stopped,
            // the shared one, also SCHEDULE.LZH, then raises failures by one without a second
            // entry in the text.
            if (outcome.stopped) namedStopped.insert(call.archive);
            outcome.failureText += call.archive + "\r\n" + output;
        }
    }
    return outcome;
}

CString BuildSingleRestoreLine(const CString& place, const CString& folder, const CString& fileName) {
    return "e " + BackupQuoted(AppendBackslash(place) + "VELTO.LZH") + " " + BackupQuoted(AppendBackslash(folder)) + " " +
           fileName + " -y -c";
}

// The path is captured by value, so the returned function may outlive the argument. A missing copy
// returns false with error untouched, which is how RestoreDebtorFile tells nothing to restore from
// a read failure.
SingleRestoreSource FromAutoBackup(const CString& path) {
    return [path](std::vector<BYTE>& content, CString& error) {
        CString bak = MakeBakPath(path);
        struct stat st {};
        if (stat(ToNativePath(bak).c_str(), &st) != 0) return false;
        if (!BackupReadFile(bak, content, error)) {
            error = ShownPath(bak) + "を読めません\n" + error;
            return false;
        }
        return true;
    };
}

SingleRestoreSource FromBackupArchive(const CString& place, const CString& path) {
    return [place, path](std::vector<BYTE>& content, CString& error) {
        int cut = PathNameStart(path);
        // For "D:\X\A.CUS" the name starts at 5, so the folder is "D:\X" and the name "A.CUS"; the
        // command line builder appends the separator again.
        CString folder = cut > 0 ? path.Left(cut - 1) : path;
        CString name = path.Mid(cut);
        bool found = false;
        LhaCommandOptions options;
        CString readError;
        // The place hook reads the unpacked file into content instead of putting it in the folder,
        // so the debtor file is written only later, through the held handle. A failed read is
        // handed back to the archiver as EIO, its reason kept in readError.
        options.place = [&](const std::string&, const std::string& staged, int64_t) {
            found = BackupReadFile(FromNativePath(staged), content, readError);
            return found ? 0 : EIO;
        };
        CString output;
        if (LhaCommand(BuildSingleRestoreLine(place, folder, name), output, options) != 0) {
            error = readError.IsEmpty() ? output : output + readError;
            return false;
        }
        // If the command reports no failure but the hook never ran, found is still false and error
        // untouched: nothing to restore.
        return found;
    };
}

// The caller must pass error empty, because text already in it would turn nothingToRestore into
// failed.
SingleRestoreResult RestoreDebtorFile(const CString& path, const SingleRestoreSource& source,
                                      const std::function<int(const CString& name)>& askWhenHeld, const CString& name,
                                      CString& error) {
    // Held as the editing lock holds it: nobody saves the case while its file is replaced.
    CFile file;
    CFileException fe;
    while (!file.Open(path, CFile::modeReadWrite | CFile::shareDenyWrite, &fe)) {
        // Only a sharing violation is worth asking about; any other cause, or no way to ask, ends
        // at once. Answer 1 tries the open again, 2 cancels, and other answers give readOnly.
        if (fe.m_cause != CFileException::sharingViolation || !askWhenHeld) {
            error = fe.GetErrorMessage();
            return SingleRestoreResult::failed;
        }
        int answer = askWhenHeld(name);
        if (answer == 1) continue;
        return answer == 2 ? SingleRestoreResult::cancelled : SingleRestoreResult::readOnly;
    }
    std::vector<BYTE> content;
    // The whole content is fetched before the debtor file is touched, so a source that fails
    // leaves it as it was.
    if (!source(content, error)) {
        file.Abort();
        return error.IsEmpty() ? SingleRestoreResult::nothingToRestore : SingleRestoreResult::failed;
    }
    // A save that never finished goes back first (or its journal aside, the user told): ".ORG" then
    // keeps a state that reads, and the restore's journal never takes that one's place.
    if (!RepairBeforeRestore(path, file)) {
        file.Abort();
        error.Format("ファイル%sに残っていた保存の途中の記録を書き戻せませんでした", (const char*)path);
        return SingleRestoreResult::failed;
    }
    // Has to succeed before the rewrite, which overwrites the only current state; without the kept
    // copy the restore is refused.
    if (!KeepStateBeforeRestore(path)) {
        file.Abort();
        error = MakeOrgPath(path) + "に保存できません";
        return SingleRestoreResult::failed;
    }
    try {
        RewriteCaseFile(file, content);
        // Close stays inside the try because it can throw too, and the result is restored only
        // once it has succeeded.
        file.Close();
    } catch (const CFileException& e) {
        file.Abort();
        error = e.GetErrorMessage();
        return SingleRestoreResult::failed;
    }
    return SingleRestoreResult::restored;
}
