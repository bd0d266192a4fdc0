#include "workflows/rehabilitation/dialogs/MenuRescheProcess.h"

#include "common/EraDate.h"
#include "controls/DateChoice.h"
#include "core/Time.h"
#include "gui/MessageBox.h"
#include "model/Cust.h"
#include "workflows/common/CommonPage.h"

const CMenuRescheProcess::Step CMenuRescheProcess::kStepTable[kSteps] = {
    {"①申立・予納金納付", 1173, 1527, 1497, 0x1, &CResche::Moushitate},
    {"②再生委員と面談", 1176, 1131, 1500, 0x2, &CResche::Mendan},
    {"③開始決定", 1178, 1132, 1167, 0x4, &CResche::KaishiKettei},
    {"④（債権届出期限）", 1179, 1133, 1157, 0x8, &CResche::TodokedeLimit},
    {"⑤財産目録・報告書提出期限", 1181, 1134, 1158, 0x1000, &CResche::Houkokusho},
    {"⑥債権認否一覧表・報告書の提出", 1180, 1256, 32817, 0x10, &CResche::NinpiIchiran},
    {"⑦一般異議申述期限", 1182, 1135, 1168, 0x20, &CResche::IgiMoushinobe},
    {"（ｵﾌﾟｼｮﾝ）評価申立期限", 1183, 1136, 32818, 0x40, &CResche::HyoukaMoushitate},
    {"⑧再生計画案提出期限", 1185, 1205, 32819, 0x80, &CResche::PlanLimit},
    {"⑨（回答書提出期限）", 1187, 1206, 32820, 0x100, &CResche::Kaitousho},
    {"⑩再生計画の認可決定", 1188, 1207, 32821, 0x200, &CResche::NinkaKettei},
    {"⑪再生計画の認可確定（官報掲載後２週間後）", 1190, 1208, 32823, 0x400, &CResche::SaiseiKeikakuAn},
    {"⑫返済開始", 1189, 1420, 32822, 0x800, &CResche::HensaiKaishi},
};

namespace {
// Step ③ carries a time of day in its picker.
constexpr int kDecisionButton = 1167;

void RegisterProcessTemplate() {
    CDialogTemplate t(CMenuRescheProcess::IDD, "", 292, 228, WS_CHILD);
    // Today's date keeps room for its longest form (a two-digit month and day) on one line.
    t.LText(-1, "予定日や決定日を入力しておいてください。", 7, 4, 170, 10);
    t.LText(-1, "今日の日付：", 178, 4, 50, 10);
    t.LText(CMenuRescheProcess::IDC_TODAY, "", 229, 4, 61, 10);
    for (int i = 0; i < CMenuRescheProcess::kSteps; ++i) {
        const CMenuRescheProcess::Step& s = CMenuRescheProcess::kStepTable[i];
        const int y = 18 + i * 15;
        t.CheckBox(s.checkId, s.caption, 7, y, 165, 11);
        t.EditText(s.dateId, 175, y, 85, 12);
        t.PushButton(s.buttonId, "...", 262, y, 16, 12);
    }
    t.LText(-1, "事件番号：", 20, 18 + 13 * 15 + 2, 45, 10);
    t.EditText(CMenuRescheProcess::IDC_CASE_NUMBER, 65, 18 + 13 * 15, 150, 12);
    t.PushButton(IDOK, "OK", 0, 0, 1, 1).PushButton(IDCANCEL, "キャンセル", 0, 0, 1, 1);
    AfxRegisterDialogTemplate(t);
}
}  // namespace

BEGIN_MESSAGE_MAP(CMenuRescheProcess, CWorkflowTabPage)
    ON_COMMAND_RANGE(1157, 1158, &CMenuRescheProcess::OnPickDate)
    ON_COMMAND_RANGE(1167, 1168, &CMenuRescheProcess::OnPickDate)
    ON_COMMAND_RANGE(1497, 1497, &CMenuRescheProcess::OnPickDate)
    ON_COMMAND_RANGE(1500, 1500, &CMenuRescheProcess::OnPickDate)
    ON_COMMAND_RANGE(32817, 32823, &CMenuRescheProcess::OnPickDate)
END_MESSAGE_MAP()

CMenuRescheProcess::CMenuRescheProcess(CWorkflowTabHost* host) : CWorkflowTabPage(IDD, host) {}

BOOL CMenuRescheProcess::OnInitDialog() {
    CWorkflowTabPage::OnInitDialog();
    HideControls(this, {IDOK, IDCANCEL});
    if (!m_pCust) return TRUE;
    const CResche& r = m_pCust->Reschedule;
    for (const Step& s : kStepTable) {
        CheckDlgButton(s.checkId, (r.stepMask & s.bit) ? BST_CHECKED : BST_UNCHECKED);
        SetDlgItemText(s.dateId, FormatDate(r.*s.date));
    }
    m_strNumber = r.Number;
    SetDlgItemText(IDC_CASE_NUMBER, m_strNumber);
    SetDlgItemText(IDC_TODAY, FormatDateTime(SystemClock::Now(), 1));
    return TRUE;
}

void CMenuRescheProcess::OnPickDate(UINT id) {
    const Step* step = nullptr;
    for (const Step& s : kStepTable)
        if ((UINT)s.buttonId == id) step = &s;
    if (!step) return;
    CString text;
    GetDlgItemText(step->dateId, text);
    if (id == kDecisionButton) {
        CDateChoice1 dlg(this);
        dlg.dateText = text;
        if (dlg.DoModal() != IDOK) return;
        text = dlg.dateText;
    } else {
        CDateChoice dlg(this);
        dlg.dateText = text;
        if (dlg.DoModal() != IDOK) return;
        text = dlg.dateText;
    }
    SetDlgItemText(step->dateId, text);
}

namespace {

// The message for a step date that cannot be read; empty when it reads (or is empty).
CString StepDateRefusal(const CMenuRescheProcess::Step& s, CString text) {
    text.Trim();
    CDate date;
    CTypedTime time;  // a step picked with its time keeps only the day
    if (text.IsEmpty() || ReadTypedDate(text, date, &time)) return CString();
    CString message;
    message.Format("「%s」の日付「%s」を読み取れません。\n登録済みの日付のままにします。", s.caption, (const char*)text);
    return message;
}

}  // namespace

bool CMenuRescheProcess::CanLeave() {
    if (!m_hWnd) return true;
    for (const Step& s : kStepTable) {
        CWnd* edit = GetDlgItem(s.dateId);
        const CString message = edit ? StepDateRefusal(s, edit->GetWindowText()) : CString();
        if (message.IsEmpty()) continue;
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        edit->SetFocus();
        if (auto* e = dynamic_cast<CEdit*>(edit)) e->SetSel(0, -1);
        return false;
    }
    return true;
}

void CMenuRescheProcess::SaveToCase() {
    if (!m_pCust || !m_hWnd) return;
    CResche& r = m_pCust->Reschedule;
    DWORD mask = 0;
    for (const Step& s : kStepTable) {
        if (IsDlgButtonChecked(s.checkId)) mask |= s.bit;
        CString text;
        GetDlgItemText(s.dateId, text);
        // A typo must not wipe a date the office relies on: say which one, keep the stored one (a way
        // out that does not ask CanLeave first).
        if (const CString message = StepDateRefusal(s, text); !message.IsEmpty()) {
            AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
            continue;
        }
        text.Trim();
        CDate date(0, 0, 0);
        CTypedTime time;
        if (!text.IsEmpty()) ReadTypedDate(text, date, &time);  // it reads: StepDateRefusal said so
        r.*s.date = date;
    }
    r.stepMask = mask;
    GetDlgItemText(IDC_CASE_NUMBER, m_strNumber);
    r.Number = m_strNumber;
    m_pCust->SetModified();
}

void RegisterMenuRescheProcessResources() { RegisterProcessTemplate(); }
