// The date pickers: a modal dialog with an era list, a year, the twelve months and a painted month
// calendar; the date travels in and out as one text. CDateChoice1 adds a time of day.
#pragma once

#include "common/TypedNumber.h"
#include "controls/DateChoiceText.h"
#include "gui/Controls.h"
#include "gui/Dialog.h"

class CDateChoice : public CDialog {
public:
    enum {
        IDD = 139,
        IDC_ERA = 1019,
        IDC_YEAR = 1020,
        IDC_YEAR_SPIN = 1021,
        IDC_MONTHS = 1022,
        IDC_CALENDAR = 1023,
    };
    explicit CDateChoice(CWnd* unused = nullptr);

    CListBox monthList;
    CSpinButtonCtrl yearSpin;
    int eraIndex = 0;
    int year = 0;
    int monthIndex = 0;
    int initialised = 0;
    CString dateText;
    int day = 1;

    // Reads dateText into the members (today's values for what cannot be read).
    void ParseDateText();
    // The calendar area in the dialog's client coordinates.
    CRect CalendarRect();
    int WesternYear() const { return year + PickerEra(eraIndex).offset; }
    // The year of the era chosen: 1 to the era's last year.
    CTypedNumber YearKind() const;

protected:
    CDateChoice(UINT idd, CWnd* unused);
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnEraCloseUp();
    afx_msg void OnYearChange();
    afx_msg void OnMonthSelChange();
    void PaintCalendar(CDC& dc);
    // The day picked, kept within the month when another month or year is shown (31 in February
    // becomes its last day).
    void KeepDayInMonth();
    // False after refusing a day the month shown has not.
    bool DayInMonth();
    CString m_yearText;
    DECLARE_MESSAGE_MAP()
};

class CDateChoice1 : public CDateChoice {
public:
    enum {
        IDD = 274,
        IDC_AMPM = 1530,
        IDC_HOUR = 1531,
        IDC_HOUR_SPIN = 1532,
        IDC_MINUTE = 1533,
        IDC_MINUTE_SPIN = 1534,
    };
    explicit CDateChoice1(CWnd* unused = nullptr);

    int ampmIndex = 0;
    int hour = 9;
    int minute = 0;
    CSpinButtonCtrl hourSpin;
    CSpinButtonCtrl minuteSpin;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    CString m_hourText, m_minuteText;
};
