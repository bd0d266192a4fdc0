// The application object of the main program: start-up, folders, single instance.
#pragma once

#include <memory>

#include "gui/DC.h"

#include "app/options/OptionTexts.h"
#include "app/MainFrame.h"
#include "masters/Masters.h"
#include "model/CustLock.h"
#include "core/NamedMutex.h"
#include "gui/WinApp.h"
#include "schedule/ToDo.h"
#include "workflows/billing/Alerts.h"

// The search-target prefectures of COND: the pieces between commas, empty pieces left out.
void SplitCond(const CString& cond, CStringArray& out);
// The user slot a stored "select" names: 0 to 4, anything else slot 0.
int UserSlotOfSetting(int stored);

// A single-document template of the four views; nothing of its own beyond the framework's.
class CDynamicSingleDocTemplate : public CSingleDocTemplate {
public:
    using CSingleDocTemplate::CSingleDocTemplate;
};

class CVeltoApp : public CWinApp {
public:
    CVeltoApp();
    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // Command-line switches /m, /s, /x (also with "-").
    void ScanCommandLine();
    // Whether the command line asks for the switches ("--help", "-h", "-?", "/?"): the program then
    // prints UsageText and ends before it starts anything.
    static bool AsksForHelp(int argc, char** argv);
    static CString UsageText();
    // Reads the six folders from section "env" (defaults below the program folder, SCH in the
    // home folder).
    void ReadFolders();
    // Makes DATA, DOC, SCH and SCH_SHARE exist; false (after one message) when one could not be made.
    bool MakeFolders();
    // The private schedule of a run that kept it beside the program comes to this PC's own folder
    // when that folder holds none yet.
    void TakeOverPrivateScheduleBesideProgram();
    // Reads the option values of section "env" that the case model and the helpers consult.
    void ReadOptions();
    // Shows view 0 (debtor list), 1 (calendar), 2 (progress chart) or 3 (to-do list) in the frame.
    void SwitchView(int index);
    // The four templates (owned by the framework once added) and the index of the view shown.
    CDocTemplate* m_pTemplates[4] = {};
    int m_nView = 0;
    // A view is being made (its load lets events through); the switch asked meanwhile, -1 for none.
    bool m_bSwitchingView = false;
    int m_nViewAfterSwitch = -1;

    // Writes every list whose dirty bit is set (the lists of later subsystems join here).
    void SaveDirtyLists();
    // Lists of a folder the options left (dirty-mask bits): their unsaved changes and a write the
    // clerk gave up went with that folder; the new folder's lists start clean.
    void LetGoOfFolderLists(DWORD bits);
    void RemoveStaleTemporaryFiles();
    // Writes the user-slot names (only when read in this run) and BILL (only when read at start).
    void SaveProfileUsers();

    // Option values of section "env" (besides the option words kept in the services).
    // The margin in working days below which a task has little time left, unless set.
    static constexpr int kDefaultLeftDay = 2;
    int m_nPoint = 100, m_nExtraOnly = 0, m_nKabaraiRate = 501, m_nDefaultFee = 525, m_nTreePoint = 12;
    int m_nWaitForWord = 3, m_nPermission = 255;
    int m_nBill = 1, m_nViewDay = 0, m_nTax = 10, m_nBiorhythm = 0, m_nLeftDay = kDefaultLeftDay;
    CString m_strSupport, m_strCond, m_strExclude, m_strOnChu, m_strBirthday;
    CStringArray m_aCond;  // search-target prefectures
    bool m_bBillRead = false;

    CString m_strData, m_strTemplate, m_strOther, m_strDoc, m_strSch, m_strSchShare;
    BOOL m_bSwitchM = FALSE;
    BOOL m_bSwitchS = FALSE;
    BOOL m_bSwitchX = FALSE;
    BOOL m_bStepMode = FALSE;
    // The payment alert rules (ALART.LST, or the four built in), read at their first use.
    CPenaltyRuleList m_alertRules;
    // The to-do rules of TODO_RULE.LST in the DATA folder (read at start, written after edits).
    CToDoRuleStore m_toDoRules;

    // What the case model and the common helpers read of the application.
    CShellServices m_services;
    // The one debtor open for editing.
    CCustLock m_custLock;

    // The option text files of the OTHER folder (app/options).
    COptionTexts m_texts;
    // True when the name takes 御中 (organisation words OnChu).
    BOOL IsOrganisationName(const CString& name) const;
    // The printer for a direct printout (paper 9 A4 / 12 B4, orientation 1 / 2); null when cancelled.
    std::unique_ptr<CDC> ChoosePrinter(short paperSize, short orientation);
    // Command 32812: the options dialog, applied on OK.
    void OnOptions(CWnd* frame);
    // Command 32934 (Help menu): a data folder whose debtor files lie at several levels is written
    // out clean into a new folder (app/ExchangeOps.cpp).
    void OnSupportOperation();

private:
    CNamedMutex m_mutex;
    // Lists let go by SaveProfileUsers (dirty-mask bits): never written again.
    DWORD m_released = 0;
    // Lists whose write the clerk gave up in this exit.
    DWORD m_givenUp = 0;
};

// The running program (null in tests that run without one).
inline CVeltoApp* RunningVeltoApp() { return dynamic_cast<CVeltoApp*>(AfxGetApp()); }

// The one application object.
CVeltoApp& VeltoApp();
