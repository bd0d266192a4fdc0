// The schedule's commands of the main frame and the shell services the schedule reaches through
// its host hooks.
#include "app/AppCommands.h"
#include "app/MainFrame.h"
#include "app/OpenCase.h"
#include "app/VeltoApp.h"
#include "model/AppServices.h"
#include "schedule/ScheduleHost.h"
#include "schedule/dialogs/CourtView.h"
#include "schedule/dialogs/ScheduleDialogs.h"
#include "schedule/dialogs/ScheduleFrame.h"

namespace {
CMainFrame* MainFrame() { return dynamic_cast<CMainFrame*>(AfxGetMainWnd()); }

std::vector<CCust*> Records(const CCustPtrArray& list) {
    std::vector<CCust*> out;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) out.push_back(list.GetAt(i));
    return out;
}
}  // namespace

void RegisterScheduleCommands() {
    RegisterScheduleResources();
    CScheduleHost& host = ScheduleHost();
    host.loadAllDebtors = [] {
        CMainFrame* frame = MainFrame();
        if (!frame) return std::vector<CCust*>();
        frame->m_debtors.LoadAllDebtors(FALSE);
        return Records(frame->m_debtors.loadedList);
    };
    host.loadedList = [] {
        CMainFrame* frame = MainFrame();
        return frame ? Records(frame->m_debtors.custList) : std::vector<CCust*>();
    };
    host.openDebtorCase = [](CCust* cust, int workflow) {
        CMainFrame* frame = MainFrame();
        if (!frame) return false;
        const CCustPtrArray& list = frame->m_debtors.custList;
        for (INT_PTR i = 0; i < list.GetSize(); ++i)
            if (list.GetAt(i) == cust) return OpenDebtorCaseAt(frame, (int)i, workflow);
        return false;
    };
    // The month calendar's minute step: the payment-alert rules, when none are loaded yet.
    host.minuteStep = [] {
        CVeltoApp& app = VeltoApp();
        if (app.m_alertRules.rules.GetSize() == 0) app.m_alertRules.EnsurePresent(AppFolders().otherFolder);
    };
    host.schFolder = [] { return VeltoApp().m_strSch; };
    host.shareFolder = [] { return VeltoApp().m_strSchShare; };
    host.birthday = [] { return VeltoApp().m_strBirthday; };
    host.biorhythm = [] { return VeltoApp().m_nBiorhythm; };
    host.csvFolder = [] { return OptionWords().csvOut; };

    RegisterAppCommand(ID_SCHEDULE_EDIT_ITEM, [](CWnd*) {
        if (CMainFrame* frame = MainFrame()) frame->OnEditScheduleItem();
    });
    RegisterAppCommand(ID_SCHEDULE_CLOSE_NOTE, [](CWnd*) {
        if (CMainFrame* frame = MainFrame()) frame->OnCloseAlarmPopup();
    });
    RegisterAppCommand(ID_SCHEDULE_COURT_LIST, [](CWnd* frame) { OnCourtDateList(frame); });
}
