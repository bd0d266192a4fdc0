#include "workflows/billing/dialogs/MenuDemandAlart.h"
#include "workflows/billing/dialogs/BillingDialogs.h"

#include "common/EraDate.h"
#include "core/Time.h"
#include "gui/Menu.h"
#include "gui/WinApp.h"
#include "core/MessageBox.h"
#include "model/Cust.h"
#include "workflows/billing/Alerts.h"
#include "workflows/billing/dialogs/BillingServices.h"
#include "workflows/common/AddressAid.h"
#include "workflows/common/CommonPage.h"

namespace {

CString NowText() { return FormatDateTime(SystemClock::Now()); }

// The first rule of a kind; null when none.
const CPenaltyRule* FirstRule(const CPenaltyRuleList& rules, int kind) {
    for (INT_PTR i = 0; i < rules.rules.GetSize(); ++i)
        if (rules.rules[i] && rules.rules[i]->Kind == kind) return rules.rules[i];
    return nullptr;
}

}  // namespace

void RegisterMenuDemandAlartResources() {
    AfxRegisterDialogTemplate(
        CDialogTemplate(CMenuDemandAlart::IDD, "", 292, 221, WS_CHILD)
            .LText(-1, "債務者名：", 7, 7, 40, 8)
            .LText(CMenuDemandAlart::IDC_NAME, "", 50, 7, 120, 8)
            .LText(-1, "延滞日数：", 175, 7, 40, 8)
            .LText(CMenuDemandAlart::IDC_DAYS, "", 218, 7, 60, 8)
            .LText(-1, "アラート：", 7, 22, 40, 8)
            .Custom(CMenuDemandAlart::IDC_STATUS, 50, 20, 235, 14)
            .PushButton(CMenuDemandAlart::IDC_CLEAR, "アラートを解除", 50, 39, 70, 14)
            .PushButton(CMenuDemandAlart::IDC_MODIFY, "アラートを修正", 124, 39, 70, 14)
            .PushButton(CMenuDemandAlart::IDC_RESIGN, "辞任予告通知", 198, 39, 70, 14)
            .LText(-1, "債務者からの連絡事項：", 7, 60, 100, 8)
            .PushButton(CMenuDemandAlart::IDC_MEMO, "メモ", 255, 56, 30, 14)
            .EditText(CMenuDemandAlart::IDC_LOG, 7, 72, 278, 142,
                      ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL)
            .PushButton(IDOK, "OK", 0, 0, 1, 1)
            .PushButton(IDCANCEL, "キャンセル", 0, 0, 1, 1));
    CDialogTemplate memo(CAddMemoCust::IDD, "メモの追加", 250, 90);
    memo.LText(-1, "債務者からの連絡事項（回答）を記入してください。", 7, 7, 236, 8)
        .EditText(CAddMemoCust::IDC_DATE, 7, 22, 90, 12)
        .PushButton(CAddMemoCust::IDC_PICK, "...", 100, 22, 16, 12)
        .LText(-1, "までに", 120, 24, 30, 8)
        .EditText(CAddMemoCust::IDC_MEMO, 7, 40, 150, 12)
        .ComboBox(CAddMemoCust::IDC_CHOICE, 160, 40, 60, 60)
        .DefPushButton(IDOK, "OK", 136, 69, 50, 14)
        .PushButton(IDCANCEL, "キャンセル", 193, 69, 50, 14);
    AfxRegisterDialogTemplate(memo);
}

// ---- CAddMemoCust ----

BEGIN_MESSAGE_MAP(CAddMemoCust, CDialog)
    ON_BN_CLICKED(CAddMemoCust::IDC_PICK, &CAddMemoCust::OnDateButton)
END_MESSAGE_MAP()

CAddMemoCust::CAddMemoCust(CWnd* parent) : CDialog(IDD, parent) {}

void CAddMemoCust::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CHOICE, m_choice);
    DDX_Text(pDX, IDC_DATE, m_strDate);
    DDX_Text(pDX, IDC_MEMO, m_strMemo);
    DDX_CBIndex(pDX, IDC_CHOICE, m_nChoice);
}

BOOL CAddMemoCust::OnInitDialog() {
    CDialog::OnInitDialog();
    m_choice.AddString("支払う");
    m_choice.AddString("連絡する");
    m_choice.SetCurSel(m_nChoice);
    return TRUE;
}

void CAddMemoCust::OnOK() {
    if (UpdateData(TRUE) && CheckEntryDate(*this, IDC_DATE, m_date, true)) EndDialog(IDOK);
}

void CAddMemoCust::OnDateButton() {
    UpdateData(TRUE);
    if (PickDateText(this, m_strDate)) UpdateData(FALSE);
}

// ---- CMenuDemandAlart ----

BEGIN_MESSAGE_MAP(CMenuDemandAlart, CBillingTabPage)
    ON_BN_CLICKED(CMenuDemandAlart::IDC_CLEAR, &CMenuDemandAlart::OnClearAlert)
    ON_BN_CLICKED(CMenuDemandAlart::IDC_MODIFY, &CMenuDemandAlart::OnModifyAlert)
    ON_BN_CLICKED(CMenuDemandAlart::IDC_RESIGN, &CMenuDemandAlart::OnResignationNotice)
    ON_BN_CLICKED(CMenuDemandAlart::IDC_MEMO, &CMenuDemandAlart::OnAddMemo)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CMenuDemandAlart::CMenuDemandAlart(CBillingTabHost* host) : CBillingTabPage(IDD, host) {}

void CMenuDemandAlart::DoDataExchange(CDataExchange* pDX) {
    CBillingTabPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_STATUS, m_status);
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDX_Text(pDX, IDC_DAYS, m_strDays);
    DDX_Text(pDX, IDC_LOG, m_strLog);
}

BOOL CMenuDemandAlart::OnInitDialog() {
    if (m_pHost) m_pCust = m_pHost->GetCase();
    if (m_pCust) {
        m_strLog = m_pCust->caseLog;
        m_strName = m_pCust->Name;
        const int days = GetOverdueDays(m_pCust->Demand, TodayDate());
        if (days > 0)
            m_strDays.Format("%d日", days);
        else
            m_strDays = "なし";
    }
    CBillingTabPage::OnInitDialog();
    HideControls(this, {IDOK, IDCANCEL});
    GetWindowRect(&m_rcInitial);
    if (CWnd* log = GetDlgItem(IDC_LOG)) {
        log->GetWindowRect(&m_rcLog);
        ScreenToClient(&m_rcLog);
    }
    UpdateAlertDisplay();
    UpdateData(FALSE);
    RefreshButtonNames();
    return TRUE;
}

void CMenuDemandAlart::SaveToCase() {
    if (!m_pCust || !GetSafeHwnd()) return;
    UpdateData(TRUE);
    m_pCust->SetEditedLog(m_strLog);
    m_pCust->SetModified();
}

void CMenuDemandAlart::UpdateAlertDisplay() {
    if (!m_pCust) return;
    CDemand& d = m_pCust->Demand;
    CString text;
    bool applies = true;
    if (d.alertSet == 1 && d.alertKind != CDemand::kAlertArrears) {
        const CString date = FormatDate(d.alertDate);
        text = (date.IsEmpty() ? CString() : date + "までに") + d.alertMessage;
        if (d.alertKind == CDemand::kAlertDemand)
            text += "支払う";
        else if (d.alertKind == CDemand::kAlertNotice)
            text += "連絡する";
        else if (d.alertKind == CDemand::kAlertResignation)
            text += "辞任予告反応待ち";
    } else {
        // An arrears alert has no promised date: its rule's text says what it is.
        applies = GetAlertText(d, BillingAlertRules(), text, 3) == 1;
    }
    m_status.text = text;
    m_status.textColor = applies ? RGB(255, 0, 0) : RGB(255, 255, 255);
    if (m_status.m_hWnd) {
        m_status.SetWindowText(text);
        m_status.Invalidate();
    }
}

void CMenuDemandAlart::RefreshButtonNames() { RefreshBillingButtonNames(*this, IDD); }

void CMenuDemandAlart::OnClearAlert() {
    if (!m_pCust) return;
    UpdateData(TRUE);
    CString line;
    if (!ClearAlert(m_pCust->Demand, NowText(), line)) return;
    m_strLog = line + m_strLog;
    m_pCust->SetModified();
    UpdateData(FALSE);
    UpdateAlertDisplay();
}

void CMenuDemandAlart::ApplyMemo(const CAddMemoCust& dlg) {
    CDate date = dlg.m_date;
    CString shown = dlg.m_strDate;
    RecordPromise(*m_pCust, NowText(), shown.Trim(), date.year > 0 ? &date : nullptr, dlg.m_strMemo, dlg.m_nChoice);
    m_strLog = m_pCust->caseLog;
}

void CMenuDemandAlart::OnModifyAlert() {
    if (!m_pCust) return;
    CDemand& d = m_pCust->Demand;
    if (!RequireAlertSet(d)) return;
    CAddMemoCust dlg(this);
    dlg.m_strDate = FormatDate(d.alertDate);
    dlg.m_strMemo = d.alertMessage;
    dlg.m_nChoice = d.alertKind == CDemand::kAlertDemand ? 0 : 1;
    if (dlg.DoModal() != IDOK) return;
    ApplyMemo(dlg);
    UpdateAlertDisplay();
    UpdateData(FALSE);
}

void CMenuDemandAlart::OnResignationNotice() {
    if (!m_pCust) return;
    UpdateData(TRUE);
    if (SetResignationNotice(m_pCust->Demand, BillingAlertRules(), TodayDate())) {
        m_pCust->SetModified();
        UpdateData(FALSE);
        UpdateAlertDisplay();
    }
    RequestBillingDocument(*m_pCust, "請求入金/アラート", "辞任予告通知", "辞任予告*.TXT", IDD, IDC_RESIGN);
    RefreshButtonNames();
}

void CMenuDemandAlart::OnAddMemo() {
    if (!m_pCust) return;
    UpdateData(TRUE);
    // What the user typed into the log so far is kept before the new line goes in front.
    m_pCust->SetEditedLog(m_strLog);
    CDemand& d = m_pCust->Demand;
    const CPenaltyRuleList& rules = BillingAlertRules();
    CString text;
    const int r = GetAlertText(d, rules, text, 3);
    CAddMemoCust dlg(this);
    const CPenaltyRule* rule = FirstRule(rules, r == 1 ? (int)d.alertKind : (int)CDemand::kAlertNotice);
    if (rule) {
        dlg.m_strDate = FormatDate(TodayDate().AddDays(rule->Days));
        dlg.m_nChoice = r == 1 ? (d.alertKind == CDemand::kAlertNotice ? 1 : 0) : 1;
    }
    if (dlg.DoModal() != IDOK) return;
    ApplyMemo(dlg);
    UpdateAlertDisplay();
    UpdateData(FALSE);
}

void CMenuDemandAlart::OnSize(UINT, int, int) {
    if (m_rcInitial.Width() == 0) return;
    CWnd* log = GetDlgItem(IDC_LOG);
    if (!log) return;
    CRect now;
    GetWindowRect(&now);
    log->MoveWindow(m_rcLog.left, m_rcLog.top, m_rcLog.Width() + now.Width() - m_rcInitial.Width(),
                    m_rcLog.Height() + now.Height() - m_rcInitial.Height());
}
