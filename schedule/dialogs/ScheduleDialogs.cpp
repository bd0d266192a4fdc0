#include "schedule/dialogs/ScheduleDialogs.h"

#include <mutex>

#include "common/EraDate.h"
#include "controls/DateChoice.h"
#include "controls/InputEdits.h"
#include "core/File.h"
#include "gui/DialogTemplates.h"
#include "gui/FileDialog.h"
#include "schedule/Alarms.h"
#include "schedule/ScheduleDays.h"

namespace {
const char* const kLeads[] = {"0分前", "5分前", "10分前", "15分前", "30分前", "1時間前", "2時間前"};

void RegisterItemDialog() {
    AfxRegisterDialogTemplate(
        CDialogTemplate(CScheduleItemDlg::IDD, "スケジュール", 328, 166)
            .LText(-1, "件名：", 7, 9, 40, 8)
            .EditText(CScheduleItemDlg::IDC_TITLE, 50, 7, 271, 12)
            .LText(-1, "予定時刻：", 7, 27, 40, 8)
            .EditText(CScheduleItemDlg::IDC_DATE, 50, 25, 90, 12)
            .PushButton(CScheduleItemDlg::IDC_CHOOSE_DATE, "...", 142, 25, 16, 12)
            .EditText(CScheduleItemDlg::IDC_START, 166, 25, 34, 12)
            .LText(-1, "～", 203, 27, 10, 8)
            .EditText(CScheduleItemDlg::IDC_END, 214, 25, 34, 12)
            .Add(CtlKind::Static, CScheduleItemDlg::IDC_SLIDER, "", SS_NOTIFY, 50, 41, 271, 16)
            .PushButton(CScheduleItemDlg::IDC_REPEAT, "繰返し設定", 7, 62, 56, 14)
            .LText(CScheduleItemDlg::IDC_REPEAT_TEXT, "繰返し設定なし", 68, 65, 150, 8)
            .CheckBox(CScheduleItemDlg::IDC_ALARM, "アラーム", 7, 82, 44, 10)
            .ComboBox(CScheduleItemDlg::IDC_ALARM_LEAD, 54, 80, 60, 100, CBS_DROPDOWN | WS_VSCROLL)
            .PushButton(CScheduleItemDlg::IDC_SOUND, "♪", 118, 80, 16, 12)
            .CheckBox(CScheduleItemDlg::IDC_STICKY, "付箋化", 146, 82, 40, 10)
            .CheckBox(CScheduleItemDlg::IDC_SHARED, "共有", 190, 82, 34, 10)
            .ComboBox(CScheduleItemDlg::IDC_COLOUR, 228, 80, 93, 120,
                      CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL)
            .EditText(CScheduleItemDlg::IDC_MEMO, 7, 98, 314, 44,
                      ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL)
            .DefPushButton(IDOK, "登録", 214, 147, 52, 14)
            .PushButton(IDCANCEL, "キャンセル", 269, 147, 52, 14));
}

void RegisterRepeatDialog() {
    AfxRegisterDialogTemplate(CDialogTemplate(CRepeatSettingDlg::IDD, "繰返設定", 187, 152)
                                  .RadioButton(1026, "なし", 14, 10, 150, 10, WS_GROUP)
                                  .RadioButton(1027, "毎日", 14, 24, 150, 10)
                                  .RadioButton(1028, "毎週", 14, 38, 150, 10)
                                  .RadioButton(1029, "毎月", 14, 52, 150, 10)
                                  .RadioButton(1030, "毎年", 14, 66, 150, 10)
                                  .RadioButton(1031, "毎月第１週の火曜日", 14, 80, 160, 10)
                                  .LText(-1, "第", 24, 98, 10, 8)
                                  .ComboBox(CRepeatSettingDlg::IDC_WEEK, 36, 96, 30, 80)
                                  .LText(-1, "週の", 70, 98, 20, 8)
                                  .ComboBox(CRepeatSettingDlg::IDC_WEEKDAY, 92, 96, 60, 100)
                                  .DefPushButton(IDOK, "OK", 74, 131, 50, 14)
                                  .PushButton(IDCANCEL, "キャンセル", 130, 131, 50, 14));
}

int WeekdayOf(__time64_t t) { return YmdOf(LocalDayOf(t)).weekday; }
}  // namespace

void RegisterCourtViewResources();
void RegisterToDoResources();

void RegisterScheduleResources() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterItemDialog();
        RegisterRepeatDialog();
        RegisterCourtViewResources();
        RegisterToDoResources();
    });
}

// ---- CScheduleItemDlg ----

BEGIN_MESSAGE_MAP(CScheduleItemDlg, CDialog)
    ON_BN_CLICKED(CScheduleItemDlg::IDC_CHOOSE_DATE, &CScheduleItemDlg::OnChooseDate)
    ON_BN_CLICKED(CScheduleItemDlg::IDC_SOUND, &CScheduleItemDlg::OnChooseSound)
    ON_BN_CLICKED(CScheduleItemDlg::IDC_REPEAT, &CScheduleItemDlg::OnRepeatSetting)
END_MESSAGE_MAP()

CScheduleItemDlg::CScheduleItemDlg(CWnd* parent) : CDialog(IDD, parent) { RegisterScheduleResources(); }

void CScheduleItemDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SLIDER, m_slider);
    DDX_Control(pDX, IDC_COLOUR, m_colourPicker);
    DDX_Text(pDX, IDC_DATE, m_values.dateText);
    DDX_Text(pDX, IDC_TITLE, m_values.title);
    DDX_Text(pDX, IDC_MEMO, m_values.memo);
    DDX_Text(pDX, IDC_START, m_values.startText);
    DDX_Text(pDX, IDC_END, m_values.endText);
    int alarm = m_values.alarm, sticky = m_values.sticky, shared = m_values.shared;
    DDX_Check(pDX, IDC_ALARM, alarm);
    DDX_Check(pDX, IDC_STICKY, sticky);
    DDX_Check(pDX, IDC_SHARED, shared);
    m_values.alarm = alarm;
    m_values.sticky = sticky;
    m_values.shared = shared;
    DDX_CBString(pDX, IDC_ALARM_LEAD, m_values.alarmLeadText);
}

BOOL CScheduleItemDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (auto* leads = (CComboBox*)GetDlgItem(IDC_ALARM_LEAD))
        for (const char* lead : kLeads) leads->AddString(lead);
    m_slider.startEdit = GetDlgItem(IDC_START);
    m_slider.endEdit = GetDlgItem(IDC_END);
    __time64_t date = 0;
    ReadTypedMoment(m_values.dateText, date);
    const __time64_t s = ParseTimeOfDay(m_values.startText), e = ParseTimeOfDay(m_values.endText);
    const __time64_t base = JapanMakeTime(2007, 1, 1, 0, 0, 0);
    if (date && s != kInvalidMoment && e != kInvalidMoment) {
        const __time64_t midnight = MidnightOf(LocalDayOf(date));
        m_slider.startTime = midnight + (s - base);
        m_slider.endTime = midnight + (e - base);
    }
    if (m_values.occurrence) GetDlgItem(IDC_SHARED)->EnableWindow(FALSE);
    UpdateData(FALSE);
    int selected = -1;
    for (int i = 0; i < m_colourPicker.GetCount(); ++i)
        if ((COLORREF)m_colourPicker.GetItemData(i) == m_values.colour) selected = i;
    m_colourPicker.SetCurSel(selected);
    ShowRepeatText();
    return TRUE;
}

void CScheduleItemDlg::ShowRepeatText() {
    __time64_t date = 0;
    ReadTypedMoment(m_values.dateText, date);
    SetDlgItemText(IDC_REPEAT_TEXT,
                   RepeatDescription(m_values.repeat, m_values.repeatWeekday, m_values.nthWeek, date ? date : 0));
}

void CScheduleItemDlg::OnChooseDate() {
    UpdateData(TRUE);
    CDateChoice picker(this);
    picker.dateText = m_values.dateText;
    if (picker.DoModal() != IDOK) return;
    m_values.dateText = picker.dateText;
    SetDlgItemText(IDC_DATE, m_values.dateText);
}

void CScheduleItemDlg::OnChooseSound() {
    UpdateData(TRUE);
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, "サウンドファイル|*.wav||", this);
    // The system's own sounds lie there on this desktop.
    static const char kSoundFolder[] = "/usr/share/sounds";
    if (IsDirectory(kSoundFolder)) dlg.m_ofn.lpstrInitialDir = kSoundFolder;
    if (dlg.DoModal() != IDOK) return;
    m_values.soundFile = dlg.GetPathName();
}

void CScheduleItemDlg::OnRepeatSetting() {
    UpdateData(TRUE);
    // The repeat follows the item's day: without one it is told, where the day is typed.
    __time64_t date = 0;
    if (!ReadTypedMoment(m_values.dateText, date)) {
        RefuseTypedNumber(GetDlgItem(IDC_DATE), "日付の指定が不正です");
        return;
    }
    CRepeatSettingDlg dlg(this);
    dlg.m_nKind = m_values.repeat;
    dlg.m_nWeekday = m_values.repeatWeekday;
    dlg.m_nWeek = m_values.nthWeek >= 1 ? m_values.nthWeek : WeekOfMonth(LocalDayOf(date));
    dlg.m_tDate = date;
    if (dlg.DoModal() != IDOK) return;
    m_values.repeat = (BYTE)dlg.m_nKind;
    m_values.repeatWeekday = dlg.m_nWeekday;
    m_values.nthWeek = dlg.m_nKind == CScheduleItem::repeatNthWeekday ? dlg.m_nWeek : 0;
    const __time64_t moved = MoveDayForRepeat(date, dlg.m_nKind, dlg.m_nWeekday, dlg.m_nWeek);
    if (moved != date) {
        m_values.dateText = FormatDateTime(moved, 1);
        SetDlgItemText(IDC_DATE, m_values.dateText);
        AfxMessageBox("予定日が変更されました。確認してください。", MB_OK);
    }
    ShowRepeatText();
}

void CScheduleItemDlg::OnOK() {
    UpdateData(TRUE);
    // An item without its title would show by its times alone.
    if (!CheckNamed(GetDlgItem(IDC_TITLE), "件名")) return;
    // An item needs its day, read as every typed date is: an empty box, or a day no month has (which
    // would be carried into the next month, 2024/2/30 as 3月1日), is refused here with one message.
    __time64_t date = 0;
    if (!ReadTypedMoment(m_values.dateText, date)) {
        RefuseTypedNumber(GetDlgItem(IDC_DATE), "日付の指定が不正です");
        return;
    }
    // A time no clock shows is refused in its own box, the text kept for the clerk to correct.
    if (ParseTimeOfDay(m_values.startText) == kInvalidMoment) {
        RefuseTypedNumber(GetDlgItem(IDC_START), "開始時刻が正しくありません");
        return;
    }
    if (ParseTimeOfDay(m_values.endText) == kInvalidMoment) {
        RefuseTypedNumber(GetDlgItem(IDC_END), "終了時刻が正しくありません");
        return;
    }
    int lead = 0;
    const CString refusal = m_values.alarm ? ReadAlarmLead(m_values.alarmLeadText, lead) : CString();
    if (!refusal.IsEmpty()) {
        AfxMessageBox(refusal, MB_OK);
        if (CWnd* leads = GetDlgItem(IDC_ALARM_LEAD)) leads->SetFocus();
        return;
    }
    const int sel = m_colourPicker.GetCurSel();
    m_values.colour = sel >= 0 ? (COLORREF)m_colourPicker.GetItemData(sel) : 0;
    EndDialog(IDOK);
}

// ---- CRepeatSettingDlg ----

BEGIN_MESSAGE_MAP(CRepeatSettingDlg, CDialog)
    ON_CONTROL_RANGE(BN_CLICKED, 1026, 1031, &CRepeatSettingDlg::OnKindClicked)
    ON_CBN_SELCHANGE(CRepeatSettingDlg::IDC_WEEKDAY, &CRepeatSettingDlg::OnWeekdayChange)
    ON_CBN_SELCHANGE(CRepeatSettingDlg::IDC_WEEK, &CRepeatSettingDlg::OnWeekChange)
END_MESSAGE_MAP()

CRepeatSettingDlg::CRepeatSettingDlg(CWnd* parent) : CDialog(IDD, parent) { RegisterScheduleResources(); }

void CRepeatSettingDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_NONE, m_nKind);
    int weekday = m_nWeekday, week = m_nWeek - 1;
    DDX_CBIndex(pDX, IDC_WEEKDAY, weekday);
    DDX_CBIndex(pDX, IDC_WEEK, week);
    if (weekday >= 0 && weekday <= 6) m_nWeekday = (BYTE)weekday;
    if (week >= 0 && week <= 4) m_nWeek = week + 1;
}

BOOL CRepeatSettingDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const int dateWeekday = WeekdayOf(m_tDate);
    CString caption;
    caption.Format("毎週 %s", kWeekdayNames[dateWeekday]);
    SetDlgItemText(IDC_WEEKLY, caption);
    if (m_nKind != CScheduleItem::repeatNthWeekday) m_nWeekday = (BYTE)dateWeekday;
    auto* week = (CComboBox*)GetDlgItem(IDC_WEEK);
    auto* weekday = (CComboBox*)GetDlgItem(IDC_WEEKDAY);
    for (const char* n : {"1", "2", "3", "4", "5"}) week->AddString(n);
    for (const char* name : kWeekdayNames) weekday->AddString(name);
    if (m_nWeek < 1 || m_nWeek > 5) m_nWeek = WeekOfMonth(LocalDayOf(m_tDate));
    UpdateData(FALSE);
    ShowNthCaption();
    UpdateControls();
    return TRUE;
}

void CRepeatSettingDlg::ShowNthCaption() {
    CString caption;
    caption.Format("毎月 第%d週の%s", m_nWeek, kWeekdayNames[m_nWeekday % 7]);
    SetDlgItemText(IDC_NTH, caption);
}

void CRepeatSettingDlg::UpdateControls() {
    UpdateData(TRUE);
    GetDlgItem(IDC_WEEK)->EnableWindow(m_nKind == CScheduleItem::repeatNthWeekday);
    GetDlgItem(IDC_WEEKDAY)->EnableWindow(m_nKind == CScheduleItem::repeatWeekly ||
                                          m_nKind == CScheduleItem::repeatNthWeekday);
}

void CRepeatSettingDlg::OnKindClicked(UINT) { UpdateControls(); }

void CRepeatSettingDlg::OnWeekdayChange() {
    const int index = ((CComboBox*)GetDlgItem(IDC_WEEKDAY))->GetCurSel();
    if (index < 0 || index > 6) return;
    m_nWeekday = (BYTE)index;
    CString caption;
    caption.Format("毎週 %s", kWeekdayNames[index]);
    SetDlgItemText(IDC_WEEKLY, caption);
    ShowNthCaption();
}

void CRepeatSettingDlg::OnWeekChange() {
    const int index = ((CComboBox*)GetDlgItem(IDC_WEEK))->GetCurSel();
    if (index >= 0 && index <= 4) m_nWeek = index + 1;
    ShowNthCaption();
}
