// Import, export and backup: the backup and restore of the office's folders and the restore of
// single debtors.
#include <sys/stat.h>

#include <optional>
#include <vector>

#include "app/AppCommands.h"
#include "app/CheckRetry.h"
#include "app/DataFolder.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "app/VeltoApp.h"
#include "app/VeltoView.h"
#include "core/MessageBox.h"
#include "core/Paths.h"
#include "exchange/Backup.h"
#include "exchange/ClaimsCsv.h"
#include "exchange/dialogs/ChangeFolder.h"
#include "model/CaseFiles.h"
#include "model/CustLock.h"
#include "model/EveryDebtor.h"
#include "controls/ProgressWnd.h"
#include "common/PathUtil.h"
#include "core/Exception.h"
#include "common/Csv.h"
#include "gui/FileDialog.h"
#include "exchange/dialogs/BackupDialogs.h"
#include "gui/WinApp.h"
#include "model/Cust.h"

namespace {

// Gathers the application's folder paths for the backup code. OnBackup calls it for each run, so
// the paths are those in force at that moment.
CBackupFolders OfficeFolders() {
    CVeltoApp& app = VeltoApp();
    CBackupFolders f;
    f.data = app.m_strData;
    f.sch = app.m_strSch;
    f.schShare = app.m_strSchShare;
    f.doc = app.m_strDoc;
    f.templ = app.m_strTemplate;
    f.other = app.m_strOther;
    return f;
}

// A null frame falls back to the main window. The result is null when that window is not a
// CMainFrame or its active view is of another kind, so callers test it.
CVeltoView* ExchangeActiveView(CWnd* frame) {
    auto* main = dynamic_cast<CMainFrame*>(frame ? frame : AfxGetMainWnd());
    return main ? dynamic_cast<CVeltoView*>(main->GetActiveView()) : nullptr;
}

}  // namespace

// One dialog serves both directions: mode 0 backs up, and other modes are reported as a restore. A
// missing location ends the run at once, and a list of failures takes the place of the message
// that names the backup folder.
void CMainFrame::OnBackup() {
    // A set bit denies the command here, whereas ExportClaimsCsv needs its bit 0x40 set. A
    // permission value of 0x140 therefore allows the export but refuses the backup.
    if (VeltoApp().m_nPermission & 0x100) {
        AfxMessageBox("操作権限がありません", MB_OK);
        return;
    }
    CBackupDir dlg(this);
    if (dlg.DoModal() != IDOK) return;
    CBackupChoice choice;
    choice.mode = dlg.m_nMode;
    choice.location = dlg.m_strLocation;
    choice.debtors = dlg.m_bDebtors;
    choice.documents = dlg.m_bDocuments;
    choice.creditors = dlg.m_bCreditors;
    choice.other = dlg.m_bOther;
    choice.schedules = dlg.m_bSchedules;
    choice.templates = dlg.m_bTemplates;
    const CBackupOutcome outcome = RunBackupShowingProgress(this, choice, OfficeFolders());
    if (outcome.locationMissing) {
        AfxMessageBox("外部ディスクの場所が見つかりません：" + choice.location, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Does not depend on the failure count: the list is read again even when other parts of the
    // restore failed.
    if (outcome.debtorsRestored) {
        // Every case was replaced: the list is read again in full.
        m_debtors.RebuildDebtorList(VeltoApp().m_strData, true);
    }
    if (outcome.failures > 0) {
        CString text = choice.mode == 0 ? "バックアップできなかったものがあります。\n\n" : "復旧できなかったものがあります。\n\n";
        AfxMessageBox(text + outcome.failureText, MB_OK | MB_ICONEXCLAMATION);
    } else if (choice.mode == 0 && outcome.calls > 0) {
        // The archives go wherever the location points: the user is told which folder that is.
        AfxMessageBox("バックアップファイルを次のフォルダに保存しました。\n\n" + BackupLocationShown(choice.location),
                      MB_OK | MB_ICONINFORMATION);
    }
}

// Writes the claims of the office's debtors to one CSV file in the layout chosen by format. The
// path is asked before the long reading starts, and stopping either reading pass returns before
// anything is written.
void CMainFrame::ExportClaimsCsv(int format) {
    if (!(VeltoApp().m_nPermission & 0x40)) {
        AfxMessageBox("操作権限がありません", MB_OK);
        return;
    }
    CFileDialog dlg(FALSE, "CSV", kClaimsCsvFileName, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, "CSVファイル(*.CSV)||", this);
    const CString csvFolder = OptionWords().csvOut;
    dlg.m_ofn.lpstrInitialDir = csvFolder;
    if (dlg.DoModal() != IDOK) return;
    const CString path = dlg.GetPathName();
    CString csv;
    {
        // Every debtor of the office, each read in full: the heads first, then the cases.
        CProgressWnd progress(this, "債務者のデータを読み込んでいます...", 0);
        // The bar spans two passes, heads and then cases, hence the total of 2 * listed. With 100
        // debtors and a last head count of 100, the total stays 200 and the cases step from 100 to
        // 199.
        int heads = 0;
        std::vector<CListedDebtor> debtors;
        if (!EveryDebtor(debtors, [&](int read, int listed) {
                heads = read;
                return progress.Step(read, 2 * listed);
            }))
            return;
        CCustPtrArray cases;
        const int total = heads + (int)debtors.size();
        // A case file that cannot be read is left out (its head holds no claims) and named once,
        // with the others, when the reading ends.
        CCaseReadErrors unread;
        for (size_t i = 0; i < debtors.size(); ++i) {
            if (!progress.Step(heads + (int)i, total)) return;
            CCust* c = debtors[i].cust;
            c->ReloadIfNewer(true);
            if (c->IsHeaderOnly()) {
                CCaseReadErrors::Take(c->filePath, "", true);
                continue;
            }
            cases.Add(c);
        }
        // Built inside the block, while the debtors vector that supplied the case pointers still
        // exists. The progress window is gone by the time the file is written.
        csv = BuildClaimsCsv(format, cases);
    }
    WriteCsvExport(path, csv);
}

void CMainFrame::OnChangeImageFolder() { ChangeImageFolder(this); }

// The three commands differ only in the format number; the permission check and the reading are
// shared.
void CMainFrame::OnExportFormat1() { ExportClaimsCsv(1); }
void CMainFrame::OnExportFormat2() { ExportClaimsCsv(2); }
void CMainFrame::OnExportFormat3() { ExportClaimsCsv(3); }

void CVeltoView::OnRestoreFromAutoBackup() {
    if (SelectedRows().empty()) {
        AfxMessageBox("自動バックアップの状態に復活させる債務者が選択されていません", MB_OK);
        return;
    }
    // False takes each debtor's own automatic copy, so no place is asked for.
    RestoreSelectedDebtors(false);
}

void CVeltoView::OnRestoreFromBackupFile() {
    if (SelectedRows().empty()) {
        AfxMessageBox("バックアップの状態に復活させる債務者が選択されていません", MB_OK);
        return;
    }
    RestoreSelectedDebtors(true);
}

// Restores the selected debtors one by one, from the automatic copies or from a backup archive.
// Results gather in three lists of names, so the user gets one message per kind of outcome at the
// end instead of one per debtor.
void CVeltoView::RestoreSelectedDebtors(bool fromArchive) {
    if (!fromArchive) {
        // The copy replaces the case as it is now: the user confirms, naming every debtor concerned.
        CString names;
        for (int row : SelectedRows()) {
            CTreeItem* item = ItemOfRow(row);
            auto* node = item ? static_cast<CDataFolder*>(item->data) : nullptr;
            // A debtor without an automatic copy is not named in the question but stays in the
            // restore loop, where RestoreDebtorFile decides its result. If none has a copy, names
            // stays empty and no question is asked.
            if (!node || node->isFolder || !PathExists(MakeBakPath(node->GetPath()))) continue;
            CCust* cust = CaseOf(node);
            names += "\n" + (cust ? cust->Name : node->name);
        }
        if (!names.IsEmpty() &&
            AfxMessageBox("次の債務者のデータを自動バックアップの状態に戻します。現在のデータは.ORGファイルに残ります。よろしいですか？" +
                              names,
                          MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
            return;
    }
    CString place;
    bool anyRestored = false;
    CString restored, nothing, failed;
    std::vector<CDataFolder*> chosen;
    // The nodes are collected before any restoring, so the loop below does not depend on the
    // selection staying as it is. Folders drop out here, and the count left is the bar's total.
    for (int row : SelectedRows()) {
        CTreeItem* item = ItemOfRow(row);
        auto* node = item ? static_cast<CDataFolder*>(item->data) : nullptr;
        if (node && !node->isFolder) chosen.push_back(node);
    }
    // Each debtor is restored on its own (an archive unpacked, a question when another PC holds
    // the case): 中止 leaves those done restored and the rest as they are, and says how far it got.
    int done = 0;
    bool stopped = false;
    std::optional<CProgressWnd> progress;
    progress.emplace(GetParentFrame(), "債務者を復活しています...", (int)chosen.size());
    for (CDataFolder* node : chosen) {
        // The counter runs ahead of the work, so a stop takes one back. Stopping before the third
        // of five debtors passes 2 to Step, raises done to 3 and returns it to 2, and the message
        // reads 5件中2件.
        if (!progress->Step(done++)) {
            stopped = true;
            --done;
            break;
        }
        CCust* cust = CaseOf(node);
        // A node without a file name gets one from the case ID in eight hex digits: ID 0x1A2B
        // gives 00001a2b.CUS. This has to come before the node's path is taken.
        if (fromArchive && node->name.IsEmpty() && cust) node->name.Format("%08x.CUS", (unsigned)cust->ID);
        const CString path = node->GetPath();
        const CString name = cust ? cust->Name : node->name;
        if (fromArchive && place.IsEmpty()) {
            // The place is asked once for all the selected debtors.
            CBackupPlace dlg(this);
            // Leaving here, or for want of the archive below, keeps stopped false, so the message
            // about an interrupted run does not appear.
            if (dlg.DoModal() != IDOK) break;
            place = AppendBackslash(dlg.m_strLocation);
            struct stat st {};
            // Looking for the archive once, as soon as the place is known, gives one message for a
            // wrong place rather than a failure for each debtor.
            if (stat(ToNativePath(place + "VELTO.LZH").c_str(), &st) != 0) {
                AfxMessageBox("VELTO.LZHがありません", MB_OK);
                break;
            }
        }
        CString error;
        // The flag picks the source, while path is the target either way. AskRetryOrCancel is
        // handed over as the question for a case in use elsewhere.
        SingleRestoreResult r = RestoreDebtorFile(path, fromArchive ? FromBackupArchive(place, path) : FromAutoBackup(path),
                                                  AskRetryOrCancel, name, error);
        if (r == SingleRestoreResult::cancelled || r == SingleRestoreResult::readOnly) {
            // The case stays as the other PC has it; the clerk gave up waiting for this one debtor,
            // the question named no other.
            failed += "\n" + name + "：ネットワーク上の他のユーザーが処理中です。";
            continue;
        }
        if (r == SingleRestoreResult::nothingToRestore) nothing += "\n" + name;
        if (r == SingleRestoreResult::failed) failed += "\n" + name + "：" + error;
        if (r != SingleRestoreResult::restored) continue;
        anyRestored = true;
        restored += "\n" + name;
        if (cust) {
            // A case that had no file yet takes the restored path before the reload, which brings
            // the case in memory up to date with the file.
            if (cust->filePath.IsEmpty()) cust->filePath = path;
            cust->ReloadIfNewer(true);
        }
    }
    // Closes the progress window before the message boxes; the optional lets it end ahead of the
    // function's own scope.
    progress.reset();
    if (anyRestored) RefreshList();
    if (stopped)
        AfxMessageBox(CString::Printf("債務者の復活を中止しました（%d件中%d件を処理）。", (int)chosen.size(), done),
                      MB_OK | MB_ICONEXCLAMATION);
    if (!restored.IsEmpty()) AfxMessageBox("次の債務者を復活しました。" + restored, MB_OK | MB_ICONINFORMATION);
    if (!nothing.IsEmpty()) AfxMessageBox("次の債務者には復活するデータがありませんでした。" + nothing, MB_OK);
    if (!failed.IsEmpty()) AfxMessageBox("次の債務者を復活できませんでした。" + failed, MB_OK | MB_ICONEXCLAMATION);
}

// The imports, the document-folder merge and the data-folder rebuild (app/ExchangeOps.cpp).
void RegisterExchangeOpsCommands();

void RegisterExchangeCommands() {
    RegisterExchangeDialogsResources();
    RegisterExchangeOpsCommands();
    struct Export { UINT id; void (CMainFrame::*run)(); } exports[] = {
        {32896, &CMainFrame::OnExportFormat1}, {32914, &CMainFrame::OnExportFormat2}, {32919, &CMainFrame::OnExportFormat3}};
    for (const Export& e : exports) {
        // The member pointer is copied into the lambda because exports is a local array, gone by
        // the time the command runs.
        auto run = e.run;
        RegisterAppCommand(e.id, [run](CWnd* frame) {
            if (auto* main = dynamic_cast<CMainFrame*>(frame ? frame : AfxGetMainWnd())) (main->*run)();
        });
    }
    RegisterAppCommand(32929, [](CWnd* frame) {
        if (auto* main = dynamic_cast<CMainFrame*>(frame ? frame : AfxGetMainWnd())) main->OnChangeImageFolder();
    });
    RegisterAppCommand(ID_BACKUP, [](CWnd* frame) {
        if (auto* main = dynamic_cast<CMainFrame*>(frame ? frame : AfxGetMainWnd())) main->OnBackup();
    });
    // Both restore commands act on the view's selected rows, so they are enabled only while a
    // CVeltoView is active. The test receives no frame and passes null, which makes it look at the
    // main window.
    RegisterAppCommand(ID_RESTORE_AUTO, CAppCommand{[](CWnd* frame) {
                                                        if (CVeltoView* v = ExchangeActiveView(frame)) v->OnRestoreFromAutoBackup();
                                                    },
                                                    [] { return ExchangeActiveView(nullptr) != nullptr; }});
    RegisterAppCommand(ID_RESTORE_FILE, CAppCommand{[](CWnd* frame) {
                                                        if (CVeltoView* v = ExchangeActiveView(frame)) v->OnRestoreFromBackupFile();
                                                    },
                                                    [] { return ExchangeActiveView(nullptr) != nullptr; }});
}
