// Import, export and backup: the XML export of all debtors (補助 menu, shown with /x), the upload
// of each debtor to the web service on this PC (shown with /s) and the case exchange of the
// bankruptcy inventory page (button 1278; with Shift the import).
#include <sys/stat.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "app/AppCommands.h"
#include "app/DataFolder.h"
#include "app/MainFrame.h"
#include "app/VeltoApp.h"
#include "app/VeltoView.h"
#include "controls/ProgressWnd.h"
#include "controls/Prompts.h"
#include "core/MessageBox.h"
#include "core/Paths.h"
#include "core/SafeFile.h"
#include "core/Exception.h"
#include "core/File.h"
#include "exchange/CaseExchangeXml.h"
#include "exchange/DebtorXml.h"
#include "exchange/XmlUpload.h"
#include "online/BesideWork.h"
#include "gui/FileDialog.h"
#include "gui/LongWork.h"
#include "gui/WinApp.h"
#include "masters/Masters.h"
#include "exchange/dialogs/XmlOutDialog.h"
#include "model/Cust.h"
#include "model/EveryDebtor.h"
#include "workflows/bankruptcy/BankruptcyServices.h"

namespace {

CVeltoView* ExchangeXmlActiveView(CWnd* frame) {
    auto* main = dynamic_cast<CMainFrame*>(frame ? frame : AfxGetMainWnd());
    return main ? dynamic_cast<CVeltoView*>(main->GetActiveView()) : nullptr;
}

// The folder a file is to be written into exists.
bool ExchangeXmlFolderExists(const CString& path) {
    struct stat st {};
    return stat(NativeDirOf(ToNativePath(path)).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The whole bankruptcy case into a file the user names, for the trustee program.
void ExportCaseExchangeFile(CCust& cust, CWnd* parent) {
    const CCourt* court = cust.Bankruptcy.courtId ? Masters().courts.FindCourt(cust.Bankruptcy.courtId) : nullptr;
    if (!court) {
        AfxMessageBox("破産を申立た裁判所を書類作成・裁判所選択で選んでください。", MB_OK);
        return;
    }
    const CString text = BuildCaseExchangeXml(cust, *court);
    CFileDialog dlg(FALSE, "xml", cust.Name + ".xml", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, nullptr, parent);
    if (dlg.DoModal() != IDOK) return;
    try {
        ReplaceFileContents(dlg.GetPathName(), text.GetString(), (size_t)text.GetLength());
    } catch (const CFileException&) {
        AfxMessageBox("ファイルが作成できません", MB_OK);
    }
}

// The asset inventory of a file from the trustee program into the case; true when taken in.
bool ImportCaseExchangeFile(CCust& cust, CWnd* parent) {
    AfxMessageBox("Corvana用のXMLの財産目録だけをインポートします。", MB_OK);
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, "XMLﾌｧｲﾙ|*.xml|ﾃｷｽﾄﾌｧｲﾙ|*.txt||", parent);
    if (dlg.DoModal() != IDOK) return false;
    std::string bytes;
    CFile file;
    if (!file.Open(dlg.GetPathName(), CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) {
        AfxMessageBox("ファイルが開けません", MB_OK);
        return false;
    }
    try {
        const ULONGLONG length = file.GetLength();
        if (length > (ULONGLONG)kMaxCaseExchangeBytes) {
            file.Abort();
            AfxMessageBox("ファイルが巨大過ぎます。", MB_OK);
            return false;
        }
        bytes.resize((size_t)length);
        if (length && file.Read(bytes.data(), (UINT)length) != (UINT)length) CFileException::Throw(CFileException::endOfFile);
    } catch (const CFileException&) {
        file.Abort();
        AfxMessageBox("ファイルが開けません", MB_OK);
        return false;
    }
    file.Abort();
    CString message;
    const bool taken = ImportCaseExchangeInventory(CString(bytes.data(), (int)bytes.size()), cust, message);
    if (!message.IsEmpty()) AfxMessageBox(message, MB_OK);
    return taken;
}

}  // namespace

void CVeltoView::OnXmlOutput() {
    if (m_pXmlOut) return;  // one export at a time
    CInputBox box(this);
    box.promptText = "出力するファイル名を入力してください";
    box.valueText.Empty();
    if (box.DoModal() != IDOK) return;
    m_strXmlFileName = box.valueText;
    if (m_strXmlFileName.IsEmpty()) return;
    CLongWork work(GetParentFrame());
    m_pXmlOut = new CXMLOut(this);
    m_pXmlOut->Create();
    work.Admit(m_pXmlOut, true);
    WriteXmlExport();
    m_pXmlOut->DestroyWindow();  // deletes the dialog
    m_pXmlOut = nullptr;
}

void CVeltoView::WriteXmlExport() {
    CDebtorList* debtors = Debtors();
    if (!debtors) return;
    // A case that cannot be read, its head while the folders are read or its whole at its turn, is
    // left out and named once, in one list with the others, after the export.
    CCaseReadErrors unread;
    const CString path = ResolveXmlExportPath(m_strXmlFileName, OptionWords().csvOut);
    if (!ExchangeXmlFolderExists(path)) {
        AfxMessageBox("ファイル名の指定に誤りがあります", MB_OK);
        return;
    }
    // Every debtor outside the excluded folders, the folders not read yet read first under the
    // whole-list load's window (中止 ends the command there). The cases are not loaded into the list:
    // the export reads each one the list holds by its head for its turn and lets it go after it (a
    // case held whole goes out as held), so that 10,000 cases are never held at once.
    std::vector<CListedDebtor> listed;
    bool reached;
    {
        std::unique_ptr<CProgressWnd> reading;
        if (debtors->progressOwner && debtors->progressOwner->GetSafeHwnd())
            reading = std::make_unique<CProgressWnd>(debtors->progressOwner, "債務者のデータを読み込んでいます...",
                                                     (int)debtors->custList.GetSize());
        debtors->BuildExclusionList(false);
        reached = debtors->EveryDebtor(
            listed, [&reading](int read, int known) { return !reading || reading->Step(read, known); },
            [debtors](const CString& name) { return debtors->IsExcludedFolder(name); });
        debtors->exclusions.RemoveAll();
    }
    if (!reached) return;
    // The export walks a list of its own: the shared one is any other command's to fill and empty.
    CCustPtrArray cases;
    for (const CListedDebtor& d : listed)
        if (d.cust) cases.Add(d.cust);
    // With /s the values are UTF-8 and the file says so.
    m_xml.uploadForm = VeltoApp().m_bSwitchS != FALSE;
    XmlExportResult result;
    if (m_pXmlOut) {
        CXmlOutProgress progress(*m_pXmlOut);
        result = WriteXmlExportFile(path, cases, m_xml, &progress);
    } else {
        result = WriteXmlExportFile(path, cases, m_xml, nullptr);
    }
    // The earlier file stays either way.
    if (result.outcome == XmlExportResult::failed)
        AfxMessageBox(result.begun ? "データが書きこめません" : "ファイル名の指定に誤りがあります", MB_OK);
    if (result.outcome == XmlExportResult::stopped)
        AfxMessageBox(CString::Printf("XML出力を中止しました（%d件中%d件まで出力）。\n出力先のファイルは変更していません。",
                                      result.count, result.done),
                      MB_OK | MB_ICONINFORMATION);
}

void CVeltoView::OnSendToWebServer() {
    CDebtorList* debtors = Debtors();
    if (!debtors) return;
    // A case file that cannot be read is named once, with the others, when the command ends.
    CCaseReadErrors unread;
    // Every debtor of the office, also in folders not opened yet.
    std::vector<CListedDebtor> all;
    if (!EveryDebtor(all)) return;
    CWaitCursor wait;
    // The upload is long work like any other: the program takes no other command, and 中止 ends it
    // before the next debtor.
    CProgressWnd progress(GetParentFrame(), "", (int)all.size());
    progress.ShowNow();
    // The documents are UTF-8 whatever form the export of this run writes.
    const bool form = m_xml.uploadForm;
    m_xml.uploadForm = true;
    const int count = (int)all.size();
    int sent = 0;
    bool failed = false;
    // A case the list holds by its head is read whole for its turn and let go after it: the list
    // keeps it by its head, and 10,000 cases are never held at once.
    std::unique_ptr<CCust> read;
    for (int i = 0; i < count; ++i) {
        // Each document from a writer as new: an earlier export or upload may have thrown inside one.
        // A case whose file cannot be read is not sent as its head alone (a case without its claims
        // would stand for it on the server): it is left out and named when the command ends.
        const CCust* c = WriteUploadDocument(*all[i].cust, m_xml, read);
        if (!c) {
            if (!progress.Step(i + 1)) break;
            continue;
        }
        CString text;
        text.Format("'%s'のデータを送信中...", c->Name.GetString());
        progress.SetText(text);
        if (!progress.Step(i + 1)) break;
        if (!PostXmlToWebServer(progress, i + 1)) {
            failed = !progress.Cancelled();
            break;
        }
        ++sent;
    }
    m_xml.Reset();
    m_xml.uploadForm = form;
    // How far it got; a failure has said why already.
    if (progress.Cancelled())
        AfxMessageBox(CString::Printf("WEBサーバーへの送信を中止しました（%d件中%d件を送信）。", count, sent),
                      MB_OK | MB_ICONINFORMATION);
    else if (!failed)
        AfxMessageBox(CString::Printf("%d件のデータをWEBサーバーに送信しました。", sent), MB_OK | MB_ICONINFORMATION);
}

bool CVeltoView::PostXmlToWebServer(CProgressWnd& progress, int done) {
    // The post runs beside the window, so that a server slow to answer leaves the window painted
    // and its 中止 within reach; 中止 breaks the post off within a moment (the transfer asks about
    // once a second), and the work waits for that, so that no post outlives it: its waiting file
    // is gone and the copy of the last document sent stays the last one sent.
    CXmlPostResult r;
    const std::string document = m_xml.text, folder = UploadCopyFolder();
    const CString url = UploadUrlSetting();
    const bool returned = RunBeside(
        [&](const std::atomic<bool>& stop) {
            r = PostXmlDocument(document, url, folder, [&stop] { return !stop.load(); });
        },
        [&] { return progress.Step(done); });
    if (!returned) {
        // Whatever ended the post on its thread, the run ends here as after a failed post.
        r = CXmlPostResult();
        r.message = "WEBサーバーとの通信に失敗しました。";
        r.boxType = MB_OK | MB_ICONERROR;
    }
    if (r.stopped) return false;
    if (!r.message.IsEmpty()) AfxMessageBox(r.message, r.boxType);
    return r.next;
}

void RegisterExchangeXmlCommands() {
    BankruptcyServices().exportInventoryXml = ExportCaseExchangeFile;
    BankruptcyServices().importInventoryXml = ImportCaseExchangeFile;
    RegisterAppCommand(32907, CAppCommand{[](CWnd* frame) {
                                              if (CVeltoView* v = ExchangeXmlActiveView(frame)) v->OnXmlOutput();
                                          },
                                          [] { return ExchangeXmlActiveView(nullptr) != nullptr; }});
    RegisterAppCommand(32897, CAppCommand{[](CWnd* frame) {
                                              if (CVeltoView* v = ExchangeXmlActiveView(frame)) v->OnSendToWebServer();
                                          },
                                          [] { return ExchangeXmlActiveView(nullptr) != nullptr; }});
}
