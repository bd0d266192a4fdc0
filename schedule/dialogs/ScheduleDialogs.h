// The schedule item dialog (136 "スケジュール") and the repeat dialog (143 "繰返設定").
#pragma once

#include "controls/PaintedControls.h"
#include "gui/Dialog.h"
#include "schedule/ScheduleEdit.h"

// Registers the schedule's dialog templates (once).
void RegisterScheduleResources();

class CScheduleItemDlg : public CDialog {
public:
    enum {
        IDD = 136,
        IDC_TITLE = 1001,
        IDC_MEMO = 1002,
        IDC_DATE = 1004,
        IDC_START = 1005,
        IDC_END = 1006,
        IDC_CHOOSE_DATE = 1007,
        IDC_COLOUR = 1010,
        IDC_REPEAT = 1011,
        IDC_REPEAT_TEXT = 1012,
        IDC_ALARM = 1013,
        IDC_ALARM_LEAD = 1014,
        IDC_SOUND = 1015,
        IDC_STICKY = 1016,
        IDC_SHARED = 1017,
        IDC_SLIDER = 1018,
    };
    explicit CScheduleItemDlg(CWnd* parent = nullptr);

    // The members the commands fill and read.
    CScheduleItemValues m_values;
    CTimeSlider m_slider;
    CComboColorPicker m_colourPicker;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void ShowRepeatText();
    afx_msg void OnChooseDate();
    afx_msg void OnChooseSound();
    afx_msg void OnRepeatSetting();

protected:
    DECLARE_MESSAGE_MAP()
};

class CRepeatSettingDlg : public CDialog {
public:
    enum { IDD = 143, IDC_NONE = 1026, IDC_WEEKLY = 1028, IDC_NTH = 1031, IDC_WEEK = 1032, IDC_WEEKDAY = 1033 };
    explicit CRepeatSettingDlg(CWnd* parent = nullptr);

    int m_nKind = 0;
    __time64_t m_tDate = 0;
    BYTE m_nWeekday = 0;
    int m_nWeek = 1;  // 1..5, kind 5

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void UpdateControls();
    afx_msg void OnKindClicked(UINT id);
    afx_msg void OnWeekdayChange();
    afx_msg void OnWeekChange();

protected:
    void ShowNthCaption();
    DECLARE_MESSAGE_MAP()
};
