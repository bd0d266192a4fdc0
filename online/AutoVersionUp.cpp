/*
 * Brings the local files up to the server's update list, row by row in the list's order, and
 * separately starts the downloader for the program itself. A row passes the name, date and consent
 * checks before its file is fetched, backed up where it is a creditor list, installed and stamped.
 * The run ends at the first failure, stop or newer program, and files replaced before that stay
 * replaced. Hooks that are not set are skipped, so the run also works without any window.
 */
#include "online/AutoVersionUp.h"

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/File.h"
#include "core/FileTime.h"
#include "core/Paths.h"
#include "online/ForcedUpdate.h"
#include "online/VersionUp.h"

const char kHandOverNotice[] =
    "プログラム本体をダウンロードするために，Veltoraは一旦終了します。ネットワークでご利用の場合は，"
    "LAN上の全てのVeltoraを終了させてください。ダウンロードが完了したら，自動的にVeltoraが起動します。";

namespace {
void Log(const CAutoVersionUpHooks& h, const CString& text) {
    if (h.log) h.log(text);
}
void Wait(const CAutoVersionUpHooks& h, int seconds) {
    if (h.wait) h.wait(seconds);
}
bool Stopped(const CAutoVersionUpHooks& h) { return h.stopRequested && h.stopRequested(); }
}  // namespace

// extFlags goes in and out: a refusal for good is set in it here and passed to saveExtFlags, so
// the caller's value and the settings agree.
AutoVersionUpEnd RunAutoVersionUp(const CUpdateServer& server, const char* programFolder, const char* otherFolder,
                                  int runningBuild, DWORD& extFlags, const CAutoVersionUpHooks& hooks) {
    std::vector<CUpdateRow> rows;
    switch (FetchUpdateList(server, FolderFilePath(otherFolder, "files.csv"), rows)) {
    case UpdateListResult::ok: break;
    case UpdateListResult::notFetched:
        // Broken off by 中止: nothing was asked of the files.
        if (Stopped(hooks)) {
            Log(hooks, "更新を中止しました。\r\n");
            Wait(hooks, 1);
            return AutoVersionUpEnd::stopped;
        }
        Log(hooks, "ファイルの更新情報を取得できませんでした。\r\n");
        Wait(hooks, 5);
        return AutoVersionUpEnd::listNotFetched;
    case UpdateListResult::unreadable:
        Log(hooks, "ファイルの更新情報を正しく取得できませんでした。\r\n");
        Wait(hooks, 5);
        return AutoVersionUpEnd::listUnreadable;
    }
    CString replaced;
    for (const CUpdateRow& row : rows) {
        if (Stopped(hooks)) break;
        if (IsProgramRow(row)) {
            // An equal build counts as current: with build 120 running, a row of 120 is passed
            // over and one of 121 hands over. Rows after it are left undone.
            if (RowBuildNumber(row) <= runningBuild) continue;
            if (hooks.handOver) hooks.handOver();
            return AutoVersionUpEnd::handedOver;
        }
        // Only the files the program ships; never a path, a settings file or the office's own lists.
        if (!IsUpdatableName(row.m_strName)) continue;
        const CString target =
            FolderFilePath(IsProgramFolderRow(row) ? programFolder : otherFolder, LocalNameOf(row));
        if (!IsRowNewerThanLocal(row, target)) continue;
        const bool credit = row.m_strName.CompareNoCase("credit.lst") == 0;
        const bool honten = row.m_strName.CompareNoCase("honten.lst") == 0;
        // The one flag covers both lists. It is tested after the date, and before the question, so
        // that the user is asked only about a list that is really newer.
        if ((credit || honten) && (extFlags & kExtNoCreditListDownload)) continue;
        if (credit) {
            bool neverAgain = false;
            // Without a hook the answer is no. A plain no skips credit.lst for this run only; with
            // neverAgain the flag also skips a honten.lst row further down this same list.
            if (!hooks.askCreditList || !hooks.askCreditList(neverAgain)) {
                if (neverAgain) {
                    extFlags |= kExtNoCreditListDownload;
                    if (hooks.saveExtFlags) hooks.saveExtFlags(extFlags);
                }
                continue;
            }
        }
        // Called ahead of the fetch, while afterHonten follows only a successful install; a hook
        // must cope with the first coming without the second.
        if (honten && hooks.beforeHonten) hooks.beforeHonten();
        CString text;
        text.Format("%sをダウンロードします・・・", row.m_strName.GetString());
        Log(hooks, text);
        Wait(hooks, 1);
        // Fetched and verified before anything on disk changes: a failure leaves the old file in place.
        std::string bytes;
        bool ok = server.FetchVerified("/velto4/" + row.m_strName, bytes);
        // The list in use is kept as .old first, and if that copy fails the new one is not
        // installed. With no local list yet there is nothing to keep.
        if (ok && (credit || honten) && PathExists(target)) {
            const CString old = FolderFilePath(otherFolder, credit ? "credit.old" : "honten.old");
            DeleteFile(old);
            ok = CopyFile(target, old, FALSE) != FALSE;
        }
        if (ok) ok = InstallUpdatedFile(row.m_strName, target, bytes);
        // A fetch broken off by 中止 is no failure: the old file stays, and the end says so.
        if (!ok && Stopped(hooks)) {
            Log(hooks, "\r\n");
            break;
        }
        if (!ok) {
            Log(hooks, "失敗しました。\r\n");
            Wait(hooks, 5);
            return AutoVersionUpEnd::failed;
        }
        // The file takes the list's date instead of the time of the download; a row without a
        // readable date leaves the time as installed.
        if (__time64_t stamp = UpdateStampOf(row.m_strDate)) SetFileModifiedTime(target, stamp);
        Log(hooks, "成功\r\n");
        if (honten && hooks.afterHonten) hooks.afterHonten();
        Wait(hooks, 1);
        if (!replaced.IsEmpty()) replaced += "，";
        replaced += row.m_strName;
    }
    // Asked once more, so a stop that came during the last file still ends the run as stopped,
    // though the log names what was replaced.
    const bool stopped = Stopped(hooks);
    if (!replaced.IsEmpty()) {
        Log(hooks, replaced + "を更新しました。\r\n");
    } else {
        Log(hooks, stopped ? "更新を中止しました。\r\n" : "更新されたファイルはありません\r\n");
    }
    if (!stopped) Wait(hooks, 3);
    return stopped ? AutoVersionUpEnd::stopped : AutoVersionUpEnd::finished;
}

bool StartDownloader(const char* programFolder) {
    const std::string folder = ToNativePath(programFolder);
    const std::string program = folder + "/download";
    // Checked before forking, so that a missing or non-executable downloader is reported to the
    // caller directly.
    if (access(program.c_str(), X_OK) != 0) return false;
    // The running build goes along, so that the downloader refuses an older program.
    const std::string build = "-b" + std::to_string(RunningBuildNumber());
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // A second child runs the downloader so that it outlives this program without a zombie.
        if (fork() != 0) _exit(0);
        if (chdir(folder.c_str()) != 0) _exit(127);
        const char* argv[] = {"download", "-4", build.c_str(), nullptr};
        execv(program.c_str(), const_cast<char* const*>(argv));
        _exit(127);
    }
    int status = 0;
    // Collects the first child, which exits at once; the call does not wait for the download.
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
