/*
 * Replaces the two creditor lists on request and supplies the file and date helpers for it.
 * ForceCreditDbUpdate asks for consent, fetches the update list, then handles each matching row in
 * turn: fetch, keep the old list as .old, install, stamp with the list's date. The names replaced
 * so far are gathered on the way, so that a stop by the user can still report them. UpdateStampOf
 * also serves the automatic update, which gives its files the same kind of stamp.
 */
#include "online/ForcedUpdate.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/EraDate.h"
#include "core/File.h"
#include "core/FileTime.h"
#include "core/MessageBox.h"
#include "core/Paths.h"
#include "core/SafeFile.h"

bool ReplaceFileWith(const char* target, const std::string& bytes) {
    // The callback answers 0 for success, so a failed write that left errno at 0 is passed on as
    // EIO and cannot pass for a good one.
    return ReplaceNativeFile(ToNativePath(target), [&](int fd) {
               return WriteAllBytes(fd, bytes.data(), bytes.size()) ? 0 : (errno ? errno : EIO);
           }) == 0;
}

__time64_t UpdateStampOf(const char* dateText) {
    const __time64_t t = ParseDateTimeChecked(dateText);
    struct tm tm;
    if (t == kEmptyMoment || t == kInvalidMoment || !JapanBreakDown(t, &tm)) return 0;
    // A date of 10:15:07 becomes 10:15:58; the list's own seconds are dropped.
    return JapanMakeTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, 58);
}

void ForceCreditDbUpdate(const CUpdateServer& server, const char* otherFolder, std::function<bool()> stopped) {
    if (AfxMessageBox("債権者データベースCredit.lstを新しいものに置き換えます。\nサポート係りから指示があった場合のみ実行してください。",
                      MB_YESNO) != IDYES)
        return;
    // An empty function means that the caller offers no stop, and a failed fetch is then always
    // told as a failure.
    auto wasStopped = [&stopped] { return stopped && stopped(); };
    // What was replaced before a stop is told as a finished update is, with the restart it needs.
    CString replaced;
    auto tellReplaced = [&replaced] {
        if (!replaced.IsEmpty()) AfxMessageBox(replaced + "を更新しました。\nVeltoraを再起動してください。", MB_OK);
    };
    std::vector<CUpdateRow> rows;
    switch (FetchUpdateList(server, FolderFilePath(otherFolder, "files.csv"), rows)) {
    case UpdateListResult::ok: break;
    case UpdateListResult::notFetched:
        if (wasStopped()) return;
        AfxMessageBox("インターネットに正しく接続できませんでした。", MB_OK);
        return;
    case UpdateListResult::unreadable: AfxMessageBox("files.csvが読めないので，処理を中止します。", MB_OK); return;
    }
    for (const CUpdateRow& row : rows) {
        // Names are compared without letter case, and no date is looked at: a list as old as the
        // local one is fetched too.
        if (row.m_strName.CompareNoCase("Credit.lst") != 0 && row.m_strName.CompareNoCase("Honten.lst") != 0) continue;
        const CString target = FolderFilePath(otherFolder, row.m_strName);
        // "Credit.lst" gives "Credit", used for the messages and for "Credit.old".
        const CString title = row.m_strName.Left(row.m_strName.ReverseFind('.'));
        // The new list is fetched and verified before anything on disk changes.
        std::string bytes;
        if (!server.FetchVerified("/velto4/" + row.m_strName, bytes)) {
            if (wasStopped()) {
                tellReplaced();
                return;
            }
            AfxMessageBox(title + "のダウンロードに失敗しました", MB_OK);
            return;
        }
        const CString old = FolderFilePath(otherFolder, title + ".old");
        DeleteFile(old);
        if (PathExists(target)) CopyFile(target, old, FALSE);
        if (!InstallUpdatedFile(row.m_strName, target, bytes)) {
            AfxMessageBox(title + "のダウンロードに失敗しました", MB_OK);
            return;
        }
        if (__time64_t stamp = UpdateStampOf(row.m_strDate)) SetFileModifiedTime(target, stamp);
        // Two lists read "Credit.lstとHonten.lst" in the closing message.
        if (!replaced.IsEmpty()) replaced += "と";
        replaced += row.m_strName;
    }
    if (replaced.IsEmpty())
        AfxMessageBox("更新されたファイルはありません", MB_OK);
    else
        tellReplaced();
}
