// The debtor list view: a tree list with one row per folder and per debtor of the main frame's
// picture of the DATA folder. It opens, adds, deletes and moves debtors, sorts them and runs the
// rest of the start-up one second after it is first shown.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "app/DebtorRows.h"
#include "app/DebtorSort.h"
#include "controls/TreeList.h"
#include "exchange/XmlWriter.h"

class CDebtorList;
class CProgressWnd;
class CXMLOut;

class CVeltoView : public CTreeListView {
    DECLARE_DYNCREATE(CVeltoView)
public:
    CVeltoView();
    ~CVeltoView() override;
    void OnInitialUpdate() override;
    static const int kDefaultColumns = kDefaultColumnMask;
    enum { kStartupTimer = 1000, kMinuteTimer = 4097, kFitTimer = 4098 };

    // Rebuilds every row from the main frame's debtor list.
    void RefreshList();
    // Fills the rows of the cases again from their records, in place (the selection and the
    // scrolling stay): a load that read cases in full gives them what the heads lacked.
    void RefreshCaseRows();
    // Selects and shows the row of a debtor record; false when no row shows it.
    bool SelectDebtor(const CCust* record);
    // The selected debtors' case files in row order, for the support mail; false (after saying so)
    // when a folder row is among them.
    bool SelectedCaseFiles(CStringArray& files);
    void OnToggleItem(CTreeItem* item) override;
    void OpenItem(CTreeItem* item) override;
    // Opens the case of path once the commands queued before it have run: a rebuild of the rows
    // between leaves it named by its file. Nothing opens when the list no longer holds it.
    void QueueOpen(const CString& path);
    // Runs command (from a case's menu) once the commands queued before it have run; when a rebuild
    // of the rows between has dropped the selection, the cases of files are selected again first.
    void QueueCaseCommand(UINT command, const std::vector<CString>& files);
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnItemRClick(int x, int y) override;
    void OnBlankRClick(int x, int y) override;
    int CanMoveItem(int source, int target, int ask) override;
    void OnMoveItem(int source, int target) override;
    void OnHeaderClick(int position) override;
    // The start-up steps still wait for their timer: a command the user gives first has them run
    // before it (it must not work on a user record or schedules not read yet); an exit drops them.
    bool IsStartupPending() const { return m_bStartupPending; }
    void RunPendingStartup();
    void CancelPendingStartup();
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;

    // Moves a debtor file to a new path (never over an existing file) with its companions; 1 when
    // the debtor file moved.
    static int MoveDebtorFile(const char* oldPath, const char* newPath);
    // Sorts by the stored mode: the whole list (folder null) or one folder's children.
    void ApplyStoredSort(CDataFolder* folder);
    void SortAll(DebtorSortKey key, int direction);
    // Display position of a column of the table; -1 when it is not shown.
    int DisplayPosition(int column) const;
    // Milliseconds from now to the next full minute of Japan time.
    static UINT MsToNextMinute();
    // The rows selected, ascending.
    std::vector<int> SelectedRows() const;
    // A drag of rows dropped at a row, as the mouse does it.
    void DropRows(const std::vector<UINT>& rows, int target);

    afx_msg void OnReloadList();
    afx_msg void OnRedrawList();
    afx_msg void OnOpenCurrent();
    afx_msg void OnOpenQueued();
    afx_msg void OnCaseCommandQueued();
    afx_msg void OnNewDebtor();
    afx_msg void OnDeleteDebtor();
    afx_msg void OnChangeStage(UINT id);
    afx_msg void OnCompleteStage();
    afx_msg void OnNoSort();
    afx_msg void OnUpdateNoSort(CCmdUI* ui);
    afx_msg void OnSortCondition();
    afx_msg void OnMoveToRoot();
    afx_msg void OnUpdateMoveToRoot(CCmdUI* ui);
    afx_msg void OnNewFolder();
    afx_msg void OnFileProperty();
    // Edit menu, データ復活: the selected debtors back to their ".BAK" copy or to VELTO.LZH of a
    // backup (app/CommandsExchange.cpp).
    afx_msg void OnRestoreFromAutoBackup();
    afx_msg void OnRestoreFromBackupFile();
    // 補助 menu, XML出力 (/x) and WEBサーバーに送信 (/s): every debtor as XML into one file, or
    // one debtor at a time to the web service on this PC (app/CommandsExchangeXml.cpp).
    afx_msg void OnXmlOutput();
    afx_msg void OnSendToWebServer();
    // Writes the file named by m_strXmlFileName, reporting to m_pXmlOut.
    void WriteXmlExport();
    // Posts m_xml's text as one document and shows what the service or the failure says; true
    // when the next debtor may be sent; false also once the upload window's 中止 was pressed while
    // the post waited on the server (done: the upload's step).
    bool PostXmlToWebServer(CProgressWnd& progress, int done);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDestroy();
    afx_msg void OnLButtonDown(UINT flags, CPoint p);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint p);
    afx_msg void OnRButtonUp(UINT flags, CPoint p);
    bool StartupRunBeforeClick();

    int m_columnMask = kDefaultColumnMask;
    XmlWriter m_xml;
    CString m_strXmlFileName;
    CXMLOut* m_pXmlOut = nullptr;
    bool m_bMinuteArmed = false;
    bool m_bStartupPending = false;

protected:
    CDebtorList* Debtors();
    // A row about to be painted shows the fields past its case's head first.
    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    void BeforeFittingColumns() override { FillRowsInView(); }
    DECLARE_MESSAGE_MAP()

private:
    void AddNodeRow(CDataFolder* node, CTreeItem* parent);
    // Opens each selected debtor with its lock, changes it, saves it and shows its new stage.
    void ChangeStages(const std::function<void(CCust&)>& change);
    void FillDebtorRow(CTreeItem* item, const CCust& c);
    // The rows in view of cases known by their heads show the fields past the head, each case read
    // whole once for them (the list's start reads heads only: reading every case whole is too slow).
    bool FillRowsInView();
    bool FillRowPastHead(int row);
    // The row's icon, colour and texts of the shown columns, without touching the list.
    void SetDebtorTexts(CTreeItem* item, const CCust& c) const;
    void RunStartupSequence();
    void RunMinuteTasks();
    void SetSortMode(DWORD mode, bool write);
    void RunSortCommand(UINT id);
    // Restores the selected debtors one by one; fromArchive asks for the place of VELTO.LZH once.
    void RestoreSelectedDebtors(bool fromArchive);
    CCust* CaseOf(const CDataFolder* node);
    void OpenCase(CDataFolder* node);
    // The node of the case file path in the list, or null.
    CDataFolder* FindCaseNode(const CString& path);
    // The same, the folders on the file's way read and opened first where the list has not read them
    // (rows made again by a reload show the top level alone).
    CDataFolder* RevealCaseNode(const CString& path);
    // Takes a node out of its parent's children (or the root level); false when it was not there.
    bool DetachNode(CDataFolder* node);
    // Tells the clerk of the cases of files, chosen in the list, that are no longer there (another PC
    // moved or deleted them, or they went to 削除済 here): where each went, or that it is gone (an
    // open says so as for any case file that cannot be read). The list is read again.
    void TellCasesGone(const std::vector<CString>& files, bool opening);
    // Before a command works on the cases chosen: those whose files are gone are told of, and the
    // rest chosen again on the rows read anew. False when none is left (the command does nothing).
    bool KeepChosenCasesStillThere();
    // Selects the rows of the cases of files (the folders on their way opened); the first current.
    void SelectCases(const std::vector<CString>& files);
    std::vector<int> m_shown;  // column table index of each display position
    std::deque<CString> m_queuedOpens;
    struct QueuedCaseCommand {
        UINT command;
        std::vector<CString> files;
        bool goneFromADrop = false;  // the cases a drop found gone, told of together
    };
    std::deque<QueuedCaseCommand> m_queuedCommands;
};
