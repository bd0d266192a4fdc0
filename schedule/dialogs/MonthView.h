// The month calendar: six weeks of day cells, each a label and the day's entries, with the month
// bar above; the schedule commands of a cell; the month printout.
#pragma once

#include <vector>

#include "controls/PaintedControls.h"
#include "gui/Frame.h"
#include "model/Date.h"

class CSchItem;

class CMyLabel : public CStatic {
public:
    CString m_strText;
    COLORREF m_crBack = 0xC0C0C0;
    int m_bBold = 0;
    int m_bSelected = 0;
    int m_nAlign = 1;
    int m_nMarks[3] = {0, 1, 2};
    bool m_bShowMarks = false;
    CSchItem* m_pCell = nullptr;

    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint p);
    afx_msg void OnRButtonDown(UINT flags, CPoint p);

protected:
    DECLARE_MESSAGE_MAP()
};

// The entry list of a cell; the right button opens the cell's menu.
class CDayList : public CMyListBox {
public:
    CSchItem* m_pCell = nullptr;
    afx_msg void OnRButtonDown(UINT flags, CPoint p);
    // The menu key and Shift+F10 open the cell's menu, as the right button does.
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    DECLARE_MESSAGE_MAP()
};

class CSchItem : public CWnd {
public:
    enum { ID_EDIT_ENTRY = 32775, ID_DELETE_ENTRY = 32776, ID_NEW_ENTRY = 32777 };
    BOOL CreateCell(const CRect& rect, CWnd* parent, UINT id);
    BOOL DestroyWindow() override;

    CMyLabel m_label;
    CDayList m_list;
    UINT m_nCellId = 0;
    __time64_t m_tDate = 0;

    void AddEntry(const CString& text, int scheduleId, int icon, __time64_t start, __time64_t end,
                  COLORREF textColour, COLORREF backColour);
    void Select();
    void StoreSelection();
    void ShowMenu();
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnEditEntry();
    afx_msg void OnDeleteEntry();
    afx_msg void OnNewEntry();

protected:
    DECLARE_MESSAGE_MAP()
};

class CMonthView : public CView {
    DECLARE_DYNCREATE(CMonthView)
public:
    enum { IDC_PREV = 1034, IDC_MONTH = 1022, IDC_NEXT = 1035, IDC_TODAY = 1073 };
    // The month bar: a dialog bar of the frame, above the view, shown while the calendar is.
    enum { IDD_MONTH_BAR = 146, IDW_MONTH_BAR = 1002, IDB_NEXT_MONTH = 147, IDB_PREV_MONTH = 148 };
    // The entry lists' time digits (0-9 and the colon, 5 pixels wide) and entry icons (0: an occurrence).
    enum { IDB_TIME_DIGITS = 133, IDB_ENTRY_ICONS = 145 };
    CMonthView();
    ~CMonthView() override;
    BOOL DestroyWindow() override;
    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;

    int m_nYear, m_nMonth;
    CDate m_birthday;
    std::vector<CSchItem*> m_cells;
    __time64_t m_tGridStart = 0;
    bool m_bMinuteTimer = false;
    bool m_bCheckTimer = false;
    static constexpr int kHeaderHeight = 16;

    // The frame's month bar (null outside a frame); made on the frame's top edge when it has none.
    CWnd* MonthBar() const;
    // The month the bar shows ("%d年%d月"; empty without a bar).
    CString MonthText() const;

    void LayoutMonthDays();
    void FillMonthCells();
    void FillDayCell(CSchItem& cell, __time64_t day);
    void ClearDayCells();
    CRect CellRect(int index) const;
    CSchItem* CellOfControl(int id) const;
    void SelectToday();
    void ShowMonthText();

    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnPrevMonth();
    afx_msg void OnNextMonth();
    afx_msg void OnToday();
    afx_msg void OnRefresh();
    afx_msg void OnNewScheduleItem();
    afx_msg void OnDeleteScheduleItem();
    afx_msg void OnAddCaseDates();
    afx_msg void OnPrintMonth();
    afx_msg void OnSendToSupport();

protected:
    void StepMonthBy(int delta);
    void ShowMonthBar();
    DECLARE_MESSAGE_MAP()
};

// Adds the case dates of every debtor again (the calendar does it when it opens).
void AddAllCaseDates();
// The month bar's template and its arrow pictures.
void RegisterMonthBarResources();
