#include "workflows/bankruptcy/dialogs/MenuBankProcess.h"

#include <cstring>

#include "common/EraDate.h"
#include "controls/DateChoice.h"
#include "controls/InputEdits.h"
#include "core/MessageBox.h"
#include "gui/WndExtras.h"
#include "model/Cust.h"
#include "workflows/common/AddressAid.h"
#include "workflows/common/CommonPage.h"

namespace {

enum Kind { dateOnly, dateTime, text };

struct Field {
    int edit;
    const char* caption;
    Kind kind;
    int picker;         // 0: none
    bool pickTime;      // the picker with 午前/午後, hour and minute
    int check;          // 0: none
    const char* stepCaption;
    int bit;
};

// Row by row as the page shows them; the step boxes stand beside the row they belong to.
const Field kFields[9] = {
    {1174, "破産申立日：", dateOnly, 1497, false, 1173, "（ステップ１）破産申立処理", 0x1},
    {1156, "事件番号：", text, 0, false, 1176, "（ステップ２）事件番号の連絡", 0x2},
    {1175, "審尋期日：", dateTime, 1500, true, 1178, "（ステップ３）期日請書の作成", 0x4},
    {1177, "開始決定日：", dateTime, 1167, true, 1179, "（ステップ４）開始決定の連絡", 0x8},
    {1184, "免責審尋期日：", dateTime, 32817, true, 1183, "（オプション）期日請書の作成", 0x40},
    {1191, "免責意見申述期間：", text, 32823, false, 0, "（オプション）免責についての", 0},
    {1189, "破産廃止決定日：", dateOnly, 32819, false, 1185, "（オプション）破産廃止の連絡", 0x80},
    {1187, "免責決定日：", dateOnly, 32821, false, 1188, "（オプション）免責決定の連絡", 0x20},
    {1193, "免責確定日：", text, 32822, false, 0, "（オプション）免責確定日", 0},
};

// The case field behind each row (in kFields order).
CTime* MomentOf(CExtra& x, int i) {
    switch (i) {
        case 0: return &x.petitionDate;
        case 2: return &x.hearingDate;
        case 3: return &x.commencementDate;
        case 4: return &x.dischargeHearingDate;
        case 6: return &x.abolitionDate;
        case 7: return &x.dischargeDate;
        default: return nullptr;
    }
}
CString* TextOf(CExtra& x, int i) {
    switch (i) {
        case 1: return &x.caseNumber;
        case 5: return &x.dischargeOpinionPeriod;
        case 8: return &x.dischargeFinalDate;
        default: return nullptr;
    }
}

CDialogTemplate PageTemplate() {
    CDialogTemplate t(CMenuBankProcess::IDD, "", 292, 221, WS_CHILD);
    t.LText(-1, "以下の処理が完了したら、チェックマークを付けてください。", 8, 6, 276, 10);
    // The row captions need no more than 66 units: the rest goes to the step captions, which
    // must fit whole also where the face draws a little wider, and to the case number, which
    // takes the picker's place as it has none.
    int y = 22;
    for (const Field& f : kFields) {
        t.RText(-1, f.caption, 4, y + 2, 66, 10);
        t.EditText(f.edit, 72, y, f.picker ? 84 : 102, 12);
        if (f.picker) t.PushButton(f.picker, kDateMark, 158, y, 16, 12, BS_BITMAP);
        if (f.check)
            t.CheckBox(f.check, f.stepCaption, 176, y, 114, 12);
        else
            t.LText(-1, f.stepCaption, 176, y + 2, 114, 10);
        y += 19;
    }
    t.RText(-1, "今日の日付：", 4, y + 8, 66, 10);
    t.EditText(CMenuBankProcess::IDC_TODAY, 72, y + 6, 84, 12, ES_READONLY);
    t.PushButton(IDOK, "OK", 0, 0, 1, 1);
    t.PushButton(IDCANCEL, "キャンセル", 0, 0, 1, 1);
    return t;
}

CString ShowMoment(const CTime& t, Kind kind) {
    const __time64_t v = t.GetTime();
    if (v == 0) return CString();
    return FormatDateTime(v, kind == dateOnly ? 1 : 0);
}

}  // namespace

void RegisterMenuBankProcessResources() { AfxRegisterDialogTemplate(PageTemplate()); }

BEGIN_MESSAGE_MAP(CMenuBankProcess, CWorkflowTabPage)
    ON_COMMAND_RANGE(1497, 1497, &CMenuBankProcess::OnPicker)
    ON_COMMAND_RANGE(1500, 1500, &CMenuBankProcess::OnPicker)
    ON_COMMAND_RANGE(1167, 1167, &CMenuBankProcess::OnPicker)
    ON_COMMAND_RANGE(32817, 32823, &CMenuBankProcess::OnPicker)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CMenuBankProcess::CMenuBankProcess(CWorkflowTabHost* host) : CWorkflowTabPage(IDD, host) {}

void CMenuBankProcess::DoDataExchange(CDataExchange* pDX) {
    CWorkflowTabPage::DoDataExchange(pDX);
    int box = 0;
    for (int i = 0; i < 9; ++i) {
        DDX_Text(pDX, kFields[i].edit, m_texts[i]);
        if (kFields[i].check) DDX_Check(pDX, kFields[i].check, m_steps[box++]);
    }
    DDX_Text(pDX, IDC_TODAY, m_today);
}

BOOL CMenuBankProcess::OnInitDialog() {
    if (m_pHost) m_pCust = m_pHost->GetCase();
    if (m_pCust) {
        CExtra& x = m_pCust->Bankruptcy;
        int box = 0;
        for (int i = 0; i < 9; ++i) {
            if (CTime* t = MomentOf(x, i)) m_texts[i] = ShowMoment(*t, kFields[i].kind);
            if (CString* s = TextOf(x, i)) m_texts[i] = *s;
            m_loaded[i] = m_texts[i];
            if (kFields[i].check) m_steps[box++] = (x.stepFlags & kFields[i].bit) ? 1 : 0;
        }
    }
    m_today = FormatDateTime(CTime::GetCurrentTime().GetTime(), 1);
    CWorkflowTabPage::OnInitDialog();
    HideControls(this, {IDOK, IDCANCEL});
    // A date with its time is wider than its box: the box takes what the page has beside it.
    AfxWidenCutEdits(this);
    return TRUE;
}

void CMenuBankProcess::OnSize(UINT, int, int) { AfxWidenCutEdits(this); }

void CMenuBankProcess::OnPicker(UINT id) {
    UpdateData(TRUE);
    for (int i = 0; i < 9; ++i) {
        if (kFields[i].picker != (int)id) continue;
        CString text = m_texts[i];
        if (kFields[i].pickTime) {
            CDateChoice1 dlg(this);
            dlg.dateText = text;
            if (dlg.DoModal() != IDOK) return;
            text = dlg.dateText;
        } else if (!PickDateText(this, text)) {
            return;
        }
        m_texts[i] = text;
        UpdateData(FALSE);
        AfxWidenCutEdits(this);
        return;
    }
}

namespace {
// The moment a date row's text names: a day of the calendar, with a time of day on the rows that
// have one (noon where none is typed). False for a text naming no day (2月30日 is not carried into
// March) and for a time typed on a row without one.
bool TypedMoment(int row, const CString& text, __time64_t& moment) {
    CDate day;
    if (kFields[row].kind == dateOnly && !ReadTypedDate(text, day)) return false;
    return ReadTypedMoment(text, moment);
}
}  // namespace

bool CMenuBankProcess::CanLeave() {
    if (!m_hWnd || !m_pCust) return true;
    UpdateData(TRUE);
    for (int i = 0; i < 9; ++i) {
        if (!MomentOf(m_pCust->Bankruptcy, i) || m_texts[i].IsEmpty() || m_texts[i] == m_loaded[i]) continue;
        if (__time64_t unused = 0; TypedMoment(i, m_texts[i], unused)) continue;
        RefuseTypedNumber(GetDlgItem(kFields[i].edit), "日付の指定が不正です");
        return false;
    }
    // The notes beside a date button (the final date, the opinion period) hold any note, but one
    // written as a date must name a day: the calendar reads it as a typed date.
    for (int i = 0; i < 9; ++i) {
        if (kFields[i].kind != text || !kFields[i].picker || m_texts[i] == m_loaded[i]) continue;
        if (!CheckTypedDateNote(GetDlgItem(kFields[i].edit))) return false;
    }
    return true;
}

void CMenuBankProcess::SaveToCase() {
    if (!m_pCust) return;
    if (m_hWnd) UpdateData(TRUE);
    CExtra& x = m_pCust->Bankruptcy;
    int box = 0;
    int steps = 0;
    for (int i = 0; i < 9; ++i) {
        if (kFields[i].check && m_steps[box++]) steps |= kFields[i].bit;
        if (CString* s = TextOf(x, i)) {
            *s = m_texts[i];
            continue;
        }
        CTime* t = MomentOf(x, i);
        if (!t) continue;
        if (m_texts[i].IsEmpty()) {
            *t = CTime(0);
        } else if (m_texts[i] != m_loaded[i]) {
            __time64_t v = 0;
            if (TypedMoment(i, m_texts[i], v)) {
                *t = CTime(v);
            } else {
                CString caption = kFields[i].caption;
                caption = caption.Left(caption.GetLength() - (int)strlen("："));
                AfxMessageBox(caption + "の日付が読めません。以前の日付のままにします");
            }
        }
    }
    // The whole word is rebuilt from the boxes: bits without a box (0x10) go.
    x.stepFlags = steps;
    m_pCust->SetModified();
}
