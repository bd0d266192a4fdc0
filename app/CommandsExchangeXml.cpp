// Import, export and backup: the XML export of all debtors (補助 menu, shown with /x).
#include <sys/stat.h>

#include "app/AppCommands.h"
#include "app/DataFolder.h"
#include "app/MainFrame.h"
#include "app/VeltoApp.h"
#include "app/VeltoView.h"
#include "controls/Prompts.h"
#include "core/MessageBox.h"
#include "core/Paths.h"
#include "core/SafeFile.h"
#include "exchange/DebtorXml.h"
#include "exchange/dialogs/XmlOutDialog.h"
#include "model/Cust.h"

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

}  // namespace

void CVeltoView::OnXmlOutput() {
    CInputBox box(this);
    box.promptText = "出力するファイル名を入力してください";
    box.valueText.Empty();
    if (box.DoModal() != IDOK) return;
    m_strXmlFileName = box.valueText;
    if (m_strXmlFileName.IsEmpty()) return;
    m_pXmlOut = new CXMLOut(this);
    m_pXmlOut->Create();
    WriteXmlExport();
    m_pXmlOut->DestroyWindow();  // deletes the dialog
    m_pXmlOut = nullptr;
}

void CVeltoView::WriteXmlExport() {
    CDebtorList* debtors = Debtors();
    if (!debtors) return;
    const CString path = ResolveXmlExportPath(m_strXmlFileName, OptionWords().csvOut);
    if (!ExchangeXmlFolderExists(path)) {
        AfxMessageBox("ファイル名の指定に誤りがあります", MB_OK);
        return;
    }
    // Every debtor outside the excluded folders, read in full.
    if (!debtors->LoadAllDebtors(FALSE)) {
        debtors->loadedList.RemoveAll();
        return;
    }
    // With /s the values are UTF-8 and the file says so.
    m_xml.uploadForm = VeltoApp().m_bSwitchS != FALSE;
    bool written;
    if (m_pXmlOut) {
        CXmlOutProgress progress(*m_pXmlOut);
        written = WriteXmlExportFile(path, debtors->loadedList, m_xml, &progress);
    } else {
        written = WriteXmlExportFile(path, debtors->loadedList, m_xml, nullptr);
    }
    debtors->loadedList.RemoveAll();
    if (!written) AfxMessageBox("ファイル名の指定に誤りがあります", MB_OK);
}

void CVeltoView::WriteCustXml(CCust& cust, CXMLOut* progress) {
    if (cust.IsHeaderOnly()) cust.ReloadIfNewer(true);
    if (progress) {
        CXmlOutProgress report(*progress);
        CDebtorXml(m_xml).WriteCustXml(cust, &report);
    } else {
        CDebtorXml(m_xml).WriteCustXml(cust, nullptr);
    }
}

void RegisterExchangeXmlCommands() {
    RegisterAppCommand(32907, CAppCommand{[](CWnd* frame) {
                                              if (CVeltoView* v = ExchangeXmlActiveView(frame)) v->OnXmlOutput();
                                          },
                                          [] { return ExchangeXmlActiveView(nullptr) != nullptr; }});
}
