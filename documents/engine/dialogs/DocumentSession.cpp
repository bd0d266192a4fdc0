#include "documents/engine/dialogs/DocumentSession.h"

#include "controls/AccountDlg.h"
#include "controls/Prompts.h"
#include "core/DesktopOpen.h"
#include "core/Settings.h"
#include "documents/engine/dialogs/SearchDoc.h"
#include "documents/engine/dialogs/SelectCredit.h"
#include "documents/engine/dialogs/SelectDoc.h"
#include "gui/WinApp.h"
#include "gui/Wnd.h"
#include "masters/dialogs/CourtDialogs.h"
#include "model/AppServices.h"
#include "model/Env.h"

namespace {
std::unique_ptr<CDocumentSession>& Installed() {
    static std::unique_ptr<CDocumentSession> session;
    return session;
}
}  // namespace

CDocumentSession::CDocumentSession()
    : engine(host), assign(host), buttons(AppFolders().otherFolder) {
    engine.SetAssignList(&assign);
    RefreshHost();
}

void CDocumentSession::RefreshHost() {
    const CAppFolders& f = AppFolders();
    // The document list of another folder is not this one's.
    if (f.otherFolder != host.otherFolder) assign.Forget();
    host.templateFolder = f.templateFolder;
    host.otherFolder = f.otherFolder;
    host.docFolder = f.docFolder;
    buttons.MoveToFolder(f.otherFolder);
    const CEnv& env = UserEnv().env;
    host.profession = env.Shokushu;
    host.officeAddress = env.Address;
    host.userName = env.Name;
    host.pcName = OptionWords().tantou;
}

CDocumentSession* DocumentSession() { return Installed().get(); }

void SetDocumentSession(std::unique_ptr<CDocumentSession> session) { Installed() = std::move(session); }

void ApplyButtonCaptions(CButtonNameList& captions, CWnd& page, int dialogId) {
    captions.Refresh();
    for (const CButtonName* b : captions.m_records)
        if (b->dialogId == dialogId && page.GetDlgItem(b->controlId)) page.SetDlgItemText(b->controlId, b->caption);
}

void InstallDocumentDialogs(CDocumentSession& session) {
    CDocumentHost& host = session.host;
    host.chooseDocument = [&session](CSelectDocRequest& request) { return RunSelectDoc(session, request); };
    host.selectCreditors = [](const CStringArray& names, std::vector<int>& selected, bool& printAtOnce) {
        return RunSelectCredit(names, selected, printAtOnce);
    };
    host.shellExecute = [](const CString& path, bool print) {
        return DesktopOpen(path, print ? DesktopVerb::print : DesktopVerb::open);
    };
    host.downloadDocument = [&session](const CString& definitionName) {
        return DownloadDocumentList(session, definitionName);
    };
    host.ctrlKeyDown = [] { return GetKeyState(VK_CONTROL) < 0; };
    host.saveExtFlags = [](DWORD ext) { CSettingsStore::Instance().WriteProfileInt("env", "EXTFLAGS", (int)ext); };

    CScriptQuestions& q = host.questions;
    q.inputString = [](const CString& prompt, const CString& initial, CString& answer) {
        CInputBox box;
        box.promptText = prompt;
        box.valueText = initial;
        if (box.DoModal() != IDOK) return false;
        answer = box.valueText;
        return true;
    };
    q.inputNumber = [](const CString& prompt, const CString& initial, CString& answer) {
        // Refused in the box when it is no number; the answer is what was read, in ASCII digits,
        // so the script computes with the number the box took (the document widens its digits).
        CInputTypedNumber box(kTypedDocumentNumber);
        box.promptText = prompt;
        box.valueText = initial;
        if (box.DoModal() != IDOK) return false;
        answer = TypedNumberText(box.valueText).Trim();
        return true;
    };
    q.inputSelect = [](const CString& prompt, const CString& candidates, CString& answer) {
        CInputSelect box;
        box.promptText = prompt;
        box.choicesText = candidates;
        if (box.DoModal() != IDOK) return false;
        answer = box.valueText;
        return true;
    };
    q.select = [](const CString& prompt, const CStringArray& choices, int& index) {
        CSelectBox box;
        box.promptText = prompt;
        CString text;
        for (INT_PTR i = 0; i < choices.GetSize(); ++i) text += choices[i] + "|";
        box.choicesText = text;
        if (box.DoModal() != IDOK) return false;
        index = box.selectedIndex;
        return true;
    };
    q.multi = [](const CString& prompt, const CString& choices, CString& result) {
        CMultiBox box;
        box.m_choices = choices;
        box.m_prompt = prompt;
        if (box.DoModal() != IDOK) return false;
        result = box.m_result;
        return true;
    };
    q.selectCourt = [](int& courtId) {
        CSelCourt3 dlg;
        if (dlg.DoModal() != IDOK) return false;
        courtId = dlg.m_courtId;
        return true;
    };
    q.selectCredit = [](CCust& cust, int& claimId) {
        CSelCredit2 dlg;
        dlg.cust = &cust;
        if (dlg.DoModal() != IDOK) return false;
        claimId = dlg.chosenClaimId;
        return true;
    };
}
