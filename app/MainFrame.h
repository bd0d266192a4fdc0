// The main frame: menu, toolbar, status bar, navigation bar and the debtor list view; it owns the
// picture of the DATA folder.
#pragma once

#include "app/DataFolder.h"
#include "app/ShellWindows.h"
#include "gui/Frame.h"
#include "masters/Masters.h"
#include "schedule/dialogs/ScheduleFrame.h"

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;
    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;
    CNavigationBar m_wndNavigation;
    // The toolbar's pictures: normal, under the mouse, disabled.
    CImageList m_imgToolbar, m_imgToolbarHot, m_imgToolbarDisabled;
    // The picture of the DATA folder: debtor list (custList), folder tree, read errors.
    CDebtorList m_debtors;
    // The schedules were read in this run (the list view's start-up loads them once).
    bool m_bSchedulesLoaded = false;
    // The schedule: items of both files, sticky notes, alarm scan; the methods below forward to it.
    CScheduleFrame m_schedule{this};
    void LoadLocalSchedule() { m_schedule.LoadLocalSchedule(); }
    void LoadSharedSchedule() { m_schedule.LoadSharedSchedule(); }
    void ReadSharedScheduleFile() { m_schedule.ReadSharedScheduleFile(); }
    void SaveLocalSchedule() { m_schedule.SaveLocalSchedule(); }
    void SaveSharedSchedule() { m_schedule.SaveSharedSchedule(); }
    bool LockSharedSchedule() { return m_schedule.LockSharedSchedule(); }
    bool CheckSharedSchedule() { return m_schedule.CheckSharedSchedule(); }
    CScheduleItem* FindScheduleItem(int id) { return m_schedule.FindScheduleItem(id); }
    void CheckAlarms() { m_schedule.CheckAlarms(); }
    void RestoreAlarmPopups() { m_schedule.RestoreAlarmPopups(); }
    void UpdateAlarmPopup(CScheduleItem& item) { m_schedule.UpdateAlarmPopup(item); }
    void BuildTodaySchedule() { m_schedule.BuildTodaySchedule(); }
    void OnCloseAlarmPopup() { m_schedule.OnCloseAlarmPopup(); }
    void OnEditScheduleItem() { m_schedule.OnEditScheduleItem(); }
    // The debtors' to-do sets (held by the schedule part).
    void LoadToDoFiles(const CString& folder) { m_schedule.LoadToDoFiles(folder); }
    bool LoadArchiveFile(CCustToDo& set, const CString& path) {
        return m_schedule.m_toDoSets.LoadArchiveFile(set, path);
    }
    CCustToDo* AddCustToDo(const CCust& cust) { return m_schedule.m_toDoSets.AddCustToDo(cust); }
    CCustToDo* FindCustToDo(int caseId, const CString& custPath) const {
        return m_schedule.m_toDoSets.FindCustToDo(caseId, custPath);
    }
    static CString GetToDoPath(const CString& custPath) { return ::GetToDoPath(custPath); }
    bool SaveToDoFile(CCustToDo& set);
    // The debtor list's record of a case id and debtor file; null when the list has none.
    CCust* FindDebtor(int caseId, const CString& custPath) const;
    // When the status bar last showed the progress of a load (monotonic milliseconds).
    long long m_lastProgressPaintMs = 0;

    // True when a stored MAIN rectangle lies inside the desktop and is at least 100 x 100.
    static bool IsUsableRect(int l, int t, int r, int b, const RECT& desktop);
    // Whether the window was maximised when it last closed: it opens maximised again.
    static bool WasMaximized();
    BOOL DestroyWindow() override;
    // After the frame's own handlers, the commands other subsystems registered (app/AppCommands.h).
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
    afx_msg void OnShowAll();
    // File menu: backup to an outside place and restore from it (app/CommandsExchange.cpp).
    afx_msg void OnBackup();
    // File menu, エクスポート: the claims of every debtor as CSV in format 1, 2 or 3.
    afx_msg void OnExportFormat1();
    afx_msg void OnExportFormat2();
    afx_msg void OnExportFormat3();
    void ExportClaimsCsv(int format);
    // 補助, その他: the folder of every debtor's picture replaced by another (dialog 499).
    afx_msg void OnChangeImageFolder();
    afx_msg void OnShowUnprocessedOnly();
    afx_msg void OnUpdateShowAll(CCmdUI* ui);
    afx_msg void OnUpdateShowUnprocessedOnly(CCmdUI* ui);
    afx_msg void OnInitMenu(CMenu* menu);
    afx_msg void OnNothing();
    // Rebuilds the debtor list from DATA; the rows of the shown view follow in the same call.
    void RebuildDebtorList();
    // The shown view (the debtor list, the progress chart or the to-do list) makes its rows again
    // from the list and the to-do sets.
    void ShowRebuiltDebtorList();
    // Moves a debtor file and its companions into a sub-folder of DATA ("" for DATA itself);
    // dropFromLists also takes its case out of the debtor list.
    BOOL MoveDebtorFiles(const char* path, const char* subFolder, int unused, BOOL dropFromLists);
    // Removes the commands this run does not offer (the /s and /x switches keep theirs).
    static void PruneMenu(CMenu& menu, bool switchS, bool switchX);
    // File menu, インポート: new debtors from a CSV file, a stock text into the memos of listed
    // debtors, a deposit/withdrawal history into the cash ledgers (app/ExchangeOps.cpp).
    afx_msg void OnImportDebtors();
    afx_msg void OnImportMemoTexts();
    afx_msg void OnImportLedgerHistory();
    // 補助, その他: the documents of a second document tree copied into the DOC folder (502, 503).
    afx_msg void OnMergeDocumentFolders();
    // Writes a clean copy of every debtor file of DATA into output (nested folders lifted,
    // duplicates dropped); the debtor list is empty afterwards.
    void RebuildDataFolder(const CString& output);

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()
};

// The application's services with the main frame's status bar behind the status text.
class CShellServices : public CMasterAppServices {
public:
    void SetStatusText(const char* text) override;
};
