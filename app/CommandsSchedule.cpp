// The schedule's commands of the main frame and the shell services the schedule reaches through
// its host hooks.
#include "app/AppCommands.h"
#include "app/MainFrame.h"
#include "app/OpenCase.h"
#include "app/VeltoApp.h"
#include "app/VeltoView.h"
#include "model/AppServices.h"
#include "model/EveryDebtor.h"
#include "schedule/ScheduleHost.h"
#include "schedule/dialogs/CourtView.h"
#include "schedule/dialogs/MonthView.h"
#include "schedule/dialogs/ScheduleDialogs.h"
#include "schedule/dialogs/ScheduleFrame.h"
#include "workflows/billing/CaseBilling.h"

namespace {
CMainFrame* MainFrame() { return dynamic_cast<CMainFrame*>(AfxGetMainWnd()); }

// The frame's folder tree as the progress chart walks it.
class CFrameDebtorFolders : public IDebtorFolders {
public:
    std::vector<void*> Children(void* folder) override {
        std::vector<void*> out;
        CMainFrame* frame = MainFrame();
        if (!frame) return out;
        CDataFolderArray& level = folder ? Node(folder)->children : frame->m_debtors.root;
        for (int i = 0; i < level.GetSize(); ++i) out.push_back(level[i]);
        return out;
    }
    bool IsFolder(void* node) override { return Node(node)->isFolder != FALSE; }
    CString Name(void* node) override { return Node(node)->name; }
    bool IsExpanded(void* node) override { return Node(node)->expanded != FALSE; }
    void SetExpanded(void* node, bool expanded) override { Node(node)->expanded = expanded ? TRUE : FALSE; }
    int DebtorIndex(void* node) override { return Node(node)->debtorIndex; }
    // The level is read again over the nodes it holds, so a debtor already listed keeps its one
    // record (dropping the nodes first would list it a second time).
    void ReadFolder(void* folder) override {
        CMainFrame* frame = MainFrame();
        if (!frame) return;
        const CString path = Node(folder)->GetPath();
        frame->m_debtors.BuildDebtorList(path, Node(folder), false);
        frame->LoadToDoFiles(path);
    }

private:
    static CDataFolder* Node(void* node) { return static_cast<CDataFolder*>(node); }
};

// A screen code's workflow byte as the workflow menu's open-at code: 請求入金 is 6, その他 7.
int OpenAtCodeOfScreen(int screen) {
    const int workflow = screen & 0xFF;
    if (workflow == 5) return 6;
    if (workflow == 6) return 7;
    return workflow <= 4 ? workflow : 0;
}

// The records of the list without the slots debtors left.
std::vector<CCust*> Records(const CCustPtrArray& list) {
    std::vector<CCust*> out;
    for (const CListedDebtor& d : ListedDebtors(list)) out.push_back(d.cust);
    return out;
}
}  // namespace

void RegisterScheduleCommands() {
    RegisterScheduleResources();
    InstallScheduleSelection();
    CScheduleHost& host = ScheduleHost();
    host.loadAllDebtors = [] {
        CMainFrame* frame = MainFrame();
        if (!frame) return std::vector<CCust*>();
        // Asked by a view whose rows a reading of every folder changed: that reading goes on.
        if (frame->m_debtors.ReadingEveryFolder()) return Records(frame->m_debtors.custList);
        frame->m_debtors.LoadAllDebtors(FALSE);
        return Records(frame->m_debtors.loadedList);
    };
    host.loadStopped = [] {
        CMainFrame* frame = MainFrame();
        // While another reading goes on the view's load did not run: an earlier load's 中止 is not
        // this one's.
        return frame && !frame->m_debtors.ReadingEveryFolder() && frame->m_debtors.LoadStopped();
    };
    host.loadedList = [] {
        CMainFrame* frame = MainFrame();
        return frame ? Records(frame->m_debtors.custList) : std::vector<CCust*>();
    };
    host.openDebtorCase = [](CCust* cust, int workflow) {
        CMainFrame* frame = MainFrame();
        if (!frame) return false;
        for (const CListedDebtor& d : ListedDebtors(frame->m_debtors.custList)) {
            if (d.cust != cust) continue;
            const bool opened = OpenDebtorCaseAt(frame, d.index, workflow);
            // A date changed in the case shows in the debtor list behind at once.
            if (auto* view = dynamic_cast<CVeltoView*>(frame->GetActiveView())) view->RefreshCaseRows();
            return opened;
        }
        return false;
    };
    // Without a running program (tools, tests) the hooks answer what the frame already has and
    // the settings' defaults, never a dangling application object.
    host.minuteStep = [] {
        CVeltoApp* app = RunningVeltoApp();
        if (app && app->m_alertRules.rules.GetSize() == 0) app->m_alertRules.EnsurePresent(AppFolders().otherFolder);
    };
    host.schFolder = [] {
        if (CVeltoApp* app = RunningVeltoApp()) return app->m_strSch;
        CScheduleFrame* frame = CScheduleFrame::Current();
        return frame ? frame->m_store.m_strSchFolder : CString();
    };
    host.shareFolder = [] {
        if (CVeltoApp* app = RunningVeltoApp()) return app->m_strSchShare;
        CScheduleFrame* frame = CScheduleFrame::Current();
        return frame ? frame->m_store.m_strShareFolder : CString();
    };
    host.birthday = [] { return RunningVeltoApp() ? RunningVeltoApp()->m_strBirthday : CString(); };
    host.biorhythm = [] { return RunningVeltoApp() ? RunningVeltoApp()->m_nBiorhythm : 0; };
    host.csvFolder = [] { return OptionWords().csvOut; };
    host.hasAmountDue = [](const CCust& cust, int year, int month) { return HasAmountDue(cust, year, month); };
    host.leftDay = [] { return RunningVeltoApp() ? RunningVeltoApp()->m_nLeftDay : CVeltoApp::kDefaultLeftDay; };
    static CFrameDebtorFolders folders;
    host.folders = &folders;
    host.toDoRules = [] {
        static CToDoRuleStore own;
        return RunningVeltoApp() ? &RunningVeltoApp()->m_toDoRules : &own;
    };
    host.loadAllDebtorsWithToDo = [] {
        CMainFrame* frame = MainFrame();
        if (frame && !frame->m_debtors.ReadingEveryFolder()) frame->m_debtors.LoadAllDebtorsWithToDo();
    };
    host.openDebtorCaseAtScreen = [](int listIndex, int screen) {
        CMainFrame* frame = MainFrame();
        return frame && OpenDebtorCaseAt(frame, listIndex, OpenAtCodeOfScreen(screen), (screen >> 8) & 0xFF);
    };

    RegisterAppCommand(ID_SCHEDULE_EDIT_ITEM, [](CWnd*) {
        if (CMainFrame* frame = MainFrame()) frame->OnEditScheduleItem();
    });
    RegisterAppCommand(ID_SCHEDULE_CLOSE_NOTE, [](CWnd*) {
        if (CMainFrame* frame = MainFrame()) frame->OnCloseAlarmPopup();
    });
    RegisterAppCommand(ID_SCHEDULE_COURT_LIST, [](CWnd* frame) { OnCourtDateList(frame); });
    // The month printout belongs to the calendar, which takes the command while it is shown; a
    // menu entry for it is greyed under every other view.
    RegisterAppCommand(ID_SCHEDULE_PRINT_MONTH, CAppCommand{[](CWnd*) {}, [] {
                           CMainFrame* frame = MainFrame();
                           return frame && dynamic_cast<CMonthView*>(frame->GetActiveView()) != nullptr;
                       }});
}
