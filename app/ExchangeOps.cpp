// Import, export and backup: the CSV imports of the File menu, the document-folder merge and the
// data-folder rebuild, over the exchange engine.
#include "app/AppCommands.h"
#include "app/DataFolder.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "app/VeltoApp.h"
#include "app/VeltoView.h"
#include "common/Csv.h"
#include "common/EraDate.h"
#include "common/PathUtil.h"
#include "controls/ProgressWnd.h"
#include "controls/Prompts.h"
#include "core/File.h"
#include "core/MessageBox.h"
#include "core/Time.h"
#include "exchange/CaseCsvImport.h"
#include "exchange/DebtorImport.h"
#include "exchange/MergeFolders.h"
#include "exchange/RebuildData.h"
#include "exchange/dialogs/MergeDialogs.h"
#include "gui/FileDialog.h"
#include "gui/LongWork.h"
#include "gui/WinApp.h"
#include "model/AppServices.h"
#include "model/Cust.h"

namespace {

constexpr char kExchangeImportFilter[] = "CSVファイル|*.csv|テキストファイル|*.txt||";

// The file to import, chosen in the open dialog starting in the CSV folder; empty on Cancel.
CString AskImportFile(CWnd* parent) {
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kExchangeImportFilter, parent);
    const CString csvFolder = OptionWords().csvOut;
    dlg.m_ofn.lpstrInitialDir = csvFolder;
    if (dlg.DoModal() != IDOK) return CString();
    return dlg.GetPathName();
}

void ShowNamesLeftOut(const char* heading, const CStringArray& names) {
    if (names.IsEmpty()) return;
    CString text = heading;
    for (INT_PTR i = 0; i < names.GetSize(); ++i) text += "\n" + names[i];
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

constexpr char kExchangeReadingStopped[] = "債務者の読み込みを中止したため、取り込んでいません。";

}  // namespace

void CMainFrame::OnImportDebtors() {
    const CString path = AskImportFile(this);
    if (path.IsEmpty()) return;
    CDebtorCsvImport import(AppFolders().dataFolder, SystemClock::Now());
    DebtorCsvResult result;
    {
        // Each row is registered as its own case: the import runs to its end (a stop would leave
        // part of the file in, and the file given again would register that part twice).
        CWaitCursor wait;
        CProgressWnd progress(this, "債務者を取り込んでいます...", 0, false);
        progress.Step(0);
        import.step = [&progress](int done, int total) { progress.Step(done, total); };
        result = ImportDebtorCsvFile(path, import);
    }
    if (result == DebtorCsvResult::cannotOpen) {
        AfxMessageBox("ﾌｧｲﾙが開けません", MB_OK);
        return;
    }
    if (result == DebtorCsvResult::noMemory) {
        AfxMessageBox("ﾒﾓﾘｰが足りなくて処理できません", MB_OK);
        return;
    }
    if (result == DebtorCsvResult::unknownHeader) {
        AfxMessageBox("データ構造がわからないため、インポートできません", MB_OK);
        return;
    }
    for (auto& c : import.registered) {
        auto* node = new CDataFolder;
        node->name = GetFileNameWithExt(c->filePath);
        node->debtorIndex = (int)m_debtors.custList.Add(c.release());
        m_debtors.root.InsertAt(0, node);
    }
    // One message for the whole file: the debtors registered and the rows that were not.
    AfxMessageBox(import.Report(), MB_OK | (import.refused.empty() ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
    // The list view reads the list again from the folder; the other views take no such command and
    // make their rows from the list, which holds the new debtors already.
    if (dynamic_cast<CVeltoView*>(GetActiveView()))
        PostMessage(WM_COMMAND, ID_RELOAD_LIST);
    else
        ShowRebuiltDebtorList();
}

void CMainFrame::OnImportMemoTexts() {
    const CString path = AskImportFile(this);
    if (path.IsEmpty()) return;
    CStdioFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) {
        AfxMessageBox("ファイルを開けません", MB_OK);
        return;
    }
    CInputBox box(this);
    box.promptText = "メモ欄に挿入する文章を入力してください。";
    box.valueText.Format("☆(%s)", (const char*)FormatDateTime(SystemClock::Now()));
    if (box.DoModal() != IDOK) return;
    // A stopped reading leaves part of the office out: nothing is taken in then.
    if (!m_debtors.LoadAllDebtors(FALSE)) {
        AfxMessageBox(kExchangeReadingStopped, MB_OK);
        return;
    }
    CMemoTextImport import(file, box.valueText + "\r\n");
    bool headerRight;
    {
        // Runs to its end: the file given again would put the text twice into the cases done.
        CWaitCursor wait;
        CProgressWnd progress(this, "メモ欄に文章を挿入しています...", 0, false);
        progress.Step(0);
        import.step = [&progress](int done) { progress.Step(done); };
        headerRight = import.Run();
    }
    if (!headerRight) {
        AfxMessageBox("先頭行の先頭項目名が管理番号ではありません", MB_OK);
        return;
    }
    // One message for the whole file: the cases given the text and the rows refused (the cases
    // another PC holds, or whose file cannot be read, among them).
    AfxMessageBox(import.Report(), MB_OK | (import.refused.empty() ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
}

void CMainFrame::OnImportLedgerHistory() {
    const CString path = AskImportFile(this);
    if (path.IsEmpty()) return;
    CCsvFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) {
        AfxMessageBox("ファイルを開けません", MB_OK);
        return;
    }
    if (!m_debtors.LoadAllDebtors(FALSE)) {
        AfxMessageBox(kExchangeReadingStopped, MB_OK);
        return;
    }
    CLedgerHistoryImport import(m_debtors.loadedList);
    {
        // Runs to its end: the file given again would post the lines done twice.
        CWaitCursor wait;
        CProgressWnd progress(this, "入出金の履歴を取り込んでいます...", 0, false);
        progress.Step(0);
        import.step = [&progress](int done) { progress.Step(done); };
        import.Run(file);
    }
    // One message for the whole file: the lines taken in and the lines refused (the cases another
    // PC holds among them), never a box per line.
    AfxMessageBox(import.Report(), MB_OK | (import.refused.empty() ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
}

void CMainFrame::OnMergeDocumentFolders() {
    CSelectFolder dlg(this);
    dlg.m_strPrompt =
        "書類の保存先が別に設定されたPCで作成した文書がある場合に，現在の書類の保存先に書類をマージします。"
        "別のPCで指定されていた書類の保存先フォルダのルートを指定してください。";
    if (dlg.DoModal() != IDOK) return;
    if (dlg.m_strFolder.IsEmpty()) {
        AfxMessageBox("フォルダが指定されていないので中止します", MB_OK);
        return;
    }
    CMergeOutcome outcome;
    {
        CLongWork work(this);
        CShowMerge progress;
        progress.m_strPhase = "フォルダの状態を調べます";
        progress.Create();
        progress.ShowWindow(SW_SHOW);
        work.Admit(&progress, true);
        outcome = MergeDocumentFolders(dlg.m_strFolder, VeltoApp().m_strDoc, progress);
        progress.DestroyWindow();
    }
    if (outcome.result == CMergeOutcome::badFolder) {
        AfxMessageBox("フォルダの指定に誤りがあります", MB_OK);
        return;
    }
    if (outcome.result == CMergeOutcome::listingFailed) {
        AfxMessageBox("列挙中にエラーを検出しました", MB_OK);
        return;
    }
    if (outcome.result == CMergeOutcome::stopped) {
        CString text;
        text.Format("中止しました。それまでに%d件のファイルをコピーしました。", outcome.copied);
        AfxMessageBox(text, MB_OK);
    } else {
        AfxMessageBox(CString::Printf("書類の結合が終わりました。%d件のファイルをコピーしました。", outcome.copied),
                      MB_OK | MB_ICONINFORMATION);
    }
    ShowNamesLeftOut("コピーできなかったものがあります。\n", outcome.failures);
}

void CMainFrame::RebuildDataFolder(const CString& output) {
    m_debtors.ClearDebtorList();
    // Every case is read where it lies, the deleted and the finished ones too; the options are the
    // user's again afterwards.
    COptionWords& options = OptionWords();
    const DWORD flags = options.flags, extFlags = options.extFlags;
    options.flags |= 0x10;
    options.extFlags |= 0x20;
    CDataFolderRebuild rebuild(VeltoApp().m_strData);
    {
        // Runs to its end: a folder written in part is no copy of the data.
        CWaitCursor wait;
        CProgressWnd progress(this, "データフォルダを作り直しています...", 0, false);
        progress.Step(0);
        rebuild.step = [&progress](int done, int total) { progress.Step(done, total); };
        rebuild.RebuildDataFolder(output);
    }
    options.flags = flags;
    options.extFlags = extFlags;
    ShowNamesLeftOut("書き出せなかった債務者があります。\n", rebuild.failures);
}

void CVeltoApp::OnSupportOperation() {
    if (AfxMessageBox("この機能は，特定のお客様専用です。サポート係りから指示がない場合は実行しないでください。実行しますか？",
                      MB_YESNO) != IDYES)
        return;
    if (AfxMessageBox("債務者データを置くフォルダ(data)の中にdataフォルダがある状態を解消します。\n"
                      "入れ子を解消したデータフォルダを作ります。現在のデータフォルダは変更しません。",
                      MB_YESNO) != IDYES)
        return;
    CInputBox box(AfxGetMainWnd());
    box.promptText = "出力先のフォルダ名を入力してください。";
    box.valueText = DefaultRebuildOutput(m_strData);
    if (box.DoModal() != IDOK) return;
    if (box.valueText.IsEmpty()) {
        AfxMessageBox("中止します。", MB_OK);
        return;
    }
    // Writing inside DATA (or into a folder holding it) would change the folder this leaves alone.
    if (RebuildOutputTouchesData(m_strData, box.valueText)) {
        AfxMessageBox("データフォルダの中やデータフォルダを含むフォルダには出力できません。", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    if (!frame) return;
    frame->RebuildDataFolder(box.valueText);
    frame->m_debtors.RebuildDebtorList(m_strData);
}

void RegisterExchangeOpsCommands() {
    struct Command {
        UINT id;
        void (CMainFrame::*run)();
    } commands[] = {
        {32937, &CMainFrame::OnImportDebtors},
        {32902, &CMainFrame::OnImportMemoTexts},
        {32916, &CMainFrame::OnImportLedgerHistory},
        {32932, &CMainFrame::OnMergeDocumentFolders},
    };
    for (const Command& c : commands) {
        auto run = c.run;
        RegisterAppCommand(c.id, [run](CWnd* frame) {
            if (auto* main = dynamic_cast<CMainFrame*>(frame ? frame : AfxGetMainWnd())) (main->*run)();
        });
    }
    RegisterAppCommand(32934, [](CWnd*) {
        if (CVeltoApp* app = RunningVeltoApp()) app->OnSupportOperation();
    });
}
