// The main frame's schedule part: the item list and its files (CScheduleStore), the sticky notes,
// the alarm scan and today's list. The frame owns one and forwards its schedule methods to it.
#pragma once

#include <memory>
#include <vector>

#include "gui/Controls.h"
#include "gui/DC.h"
#include "gui/MiniFrame.h"
#include "gui/Wnd.h"
#include "schedule/ScheduleEdit.h"
#include "schedule/ToDo.h"

enum : UINT {
    ID_SCHEDULE_EDIT_ITEM = 32772,
    ID_SCHEDULE_CLOSE_NOTE = 32782,
    ID_SCHEDULE_DELETE_ITEM = 32780,
    ID_SCHEDULE_NEW_ITEM = 32781,
    ID_SCHEDULE_REFRESH = 32787,
    ID_SCHEDULE_COURT_LIST = 32828,
    ID_SCHEDULE_ADD_CASE_DATES = 32831,
    ID_SCHEDULE_SEND_TO_SUPPORT = 32792,
    ID_SCHEDULE_PRINT_MONTH = 32876,
};

// Plays an alarm sound in a loop until stopped; tests install a recording fake.
class IAlarmSound {
public:
    virtual ~IAlarmSound() = default;
    virtual void PlayLoop(const CString& path) = 0;
    virtual void Stop() = 0;
};
IAlarmSound& AlarmSound();
void SetAlarmSoundForTest(IAlarmSound* sound);

class CPopupSch;

// Puts the calendar's day-cell selection provider into the shared controls' services: a
// double-click on an entry or on a day's empty part then records that item and that day in the
// running frame's store before its command (32772 or 32781) arrives.
void InstallScheduleSelection();

class CScheduleFrame {
public:
    explicit CScheduleFrame(CWnd* mainWnd = nullptr);
    ~CScheduleFrame();
    CScheduleFrame(const CScheduleFrame&) = delete;
    CScheduleFrame& operator=(const CScheduleFrame&) = delete;
    // The frame of the running program (the last made).
    static CScheduleFrame* Current();

    CScheduleStore m_store;
    std::vector<CPopupSch*> m_notes;
    std::vector<std::unique_ptr<CScheduleItem>> m_today;
    CWnd* m_pMainWnd;
    // The last debtor opened from a case-date item (command 32831 adds its dates again).
    int m_nLastOpenedDebtor = 0;
    // The debtors' to-do sets read or made in this run, with the last load's error lines.
    CToDoSets m_toDoSets;

    // Reads the .TOD files of a folder ("" the DATA folder, else relative to it or absolute) and
    // shows the lines of the files that could not be read.
    void LoadToDoFiles(const CString& folder);

    // Folders from the settings before each load and save.
    void TakeFolders();
    void LoadLocalSchedule();
    void LoadSharedSchedule();
    void ReadSharedScheduleFile();
    void SaveLocalSchedule();
    void SaveSharedSchedule();
    bool LockSharedSchedule();
    bool CheckSharedSchedule();
    CScheduleItem* FindScheduleItem(int id) { return m_store.Find(id); }

    void CheckAlarms();
    void RestoreAlarmPopups();
    void UpdateAlarmPopup(CScheduleItem& item);
    void BuildTodaySchedule();
    void OnCloseAlarmPopup();
    void OnEditScheduleItem();
    // The dialog, notes and refill the item commands use.
    CScheduleUi Ui();
    CPopupSch* FindNote(int id) const;
    void DestroyAllNotes();
    // The desktop's rectangle for the notes' default places.
    CNoteRect DesktopRect() const;

private:
    CPopupSch* OpenNote(const CScheduleItem& item);
    void RemoveNote(CPopupSch* note);
};

// The sticky note of one item: header with date, close and edit buttons, title, memo box 201.
// Its hit test moves it by the header and sizes it by the other borders; the pointer entering its
// body stops the blinking and the sound.
class CPopupSch : public CMiniFrameWnd {
public:
    CPopupSch();
    ~CPopupSch() override;
    BOOL CreateNote(const CNoteRect& rect);
    BOOL DestroyWindow() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    BYTE m_nMode = 0;
    int m_nID = 0;
    __time64_t m_tStart = 0, m_tEnd = 0;
    CString m_strTitle, m_strMemo;
    CEdit* m_pMemo = nullptr;
    COLORREF m_crColour = 0x0000FFFF;
    // 0x2 close button highlighted, 0x4 edit button highlighted, 0x8 pointer over the close
    // button, 0x10 pointer over the edit button.
    BYTE m_nButtons = 0;
    CFont* m_pFont = nullptr;
    int m_bBlinking = 0;
    int m_nPhase = 0;
    COLORREF m_crSecond = 0;
    // The border under the pointer: 0 right, 1 bottom, 2 left, 4 bottom-right, 5 bottom-left, 8 none.
    BYTE m_nEdge = 0;

    void StartBlinking();
    void StopBlinking();
    // Shows the memo again in the note's colour.
    void SetMemoText();
    // The note's header text: "%d/%02d/%02d" or with the time when start and end differ.
    CString HeaderText() const;
    // Whether the note is being sized by one of its borders.
    bool IsResizing() const { return m_bResizing; }

    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg LRESULT OnNcHitTest(CPoint screen);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnClose();
    afx_msg void OnSysCommand(UINT id, LPARAM lParam);
    // Posts 32782 for this note (release: the item stops being sticky), then 32772 when editing.
    void PostClose(bool release, bool edit);

private:
    bool m_bResizing = false;
    CPoint m_last;
    DECLARE_MESSAGE_MAP()
};
