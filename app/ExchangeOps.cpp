// Import, export and backup: the CSV imports of the File menu, over the exchange engine.
#include "app/AppCommands.h"
#include "app/DataFolder.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "common/Csv.h"
#include "common/EraDate.h"
#include "common/PathUtil.h"
#include "controls/Prompts.h"
#include "core/File.h"
#include "core/MessageBox.h"
#include "core/Time.h"
#include "exchange/CaseCsvImport.h"
#include "exchange/DebtorImport.h"
#include "gui/FileDialog.h"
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

constexpr char kExchangeNotLocked[] = "次の債務者はほかで使用中のため変更できませんでした。";

}  // namespace

void CMainFrame::OnImportDebtors() {
    const CString path = AskImportFile(this);
    if (path.IsEmpty()) return;
    CDebtorCsvImport import(AppFolders().dataFolder, SystemClock::Now());
    DebtorCsvResult result;
    {
        CWaitCursor wait;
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
    ShowNamesLeftOut("次の債務者は保存できなかったため登録していません。", import.notSaved);
    PostMessage(WM_COMMAND, ID_RELOAD_LIST);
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
    m_debtors.LoadAllDebtors(FALSE);
    CMemoTextImport import(file, box.valueText + "\r\n");
    bool headerRight;
    {
        CWaitCursor wait;
        headerRight = import.Run();
    }
    if (!headerRight) {
        AfxMessageBox("先頭行の先頭項目名が管理番号ではありません", MB_OK);
        return;
    }
    ShowNamesLeftOut(kExchangeNotLocked, import.notLocked);
}

void CMainFrame::OnImportLedgerHistory() {
    const CString path = AskImportFile(this);
    if (path.IsEmpty()) return;
    CCsvFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) {
        AfxMessageBox("ファイルを開けません", MB_OK);
        return;
    }
    m_debtors.LoadAllDebtors(FALSE);
    CLedgerHistoryImport import(m_debtors.loadedList);
    {
        CWaitCursor wait;
        import.Run(file);
    }
    ShowNamesLeftOut(kExchangeNotLocked, import.notLocked);
}

void RegisterExchangeOpsCommands() {
    struct Command {
        UINT id;
        void (CMainFrame::*run)();
    } commands[] = {
        {32937, &CMainFrame::OnImportDebtors},
        {32902, &CMainFrame::OnImportMemoTexts},
        {32916, &CMainFrame::OnImportLedgerHistory},
    };
    for (const Command& c : commands) {
        auto run = c.run;
        RegisterAppCommand(c.id, [run](CWnd* frame) {
            if (auto* main = dynamic_cast<CMainFrame*>(frame ? frame : AfxGetMainWnd())) (main->*run)();
        });
    }
}
