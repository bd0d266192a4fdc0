/*
 * Lets the user edit how one claim's money is passed on, and stores the result on OK.
 * EditRemitInfo copies the values into a CRemitInfo, runs it modally and writes them back to the
 * case, the plan and the claim. Inside the dialog the members and controls are kept in step by
 * UpdateData, whose DoDataExchange also checks the typed text, so each handler that reads the form
 * stops when it fails. Accounts are shown as read-only text and changed through EditAccount.
 */
#include "workflows/billing/dialogs/RemitInfo.h"

#include "common/Amount.h"
#include "common/TypedNumber.h"
#include "controls/InputEdits.h"
#include "controls/AccountDlg.h"
#include "core/MessageBox.h"
#include "model/Cust.h"
#include "workflows/billing/CaseBilling.h"

namespace {

// The short account editor, and the full one when the user asks for it; true after either's OK.
bool EditAccount(CAccount& account, int claimId, CWnd* parent) {
    // Both editors work directly on the caller's account; IDC_DETAIL as the result means the full
    // editor was asked for, and its result then replaces the short one's.
    CAccountSmall small(parent);
    small.account = &account;
    small.searchClaimId = claimId;
    INT_PTR r = small.DoModal();
    if (r == CAccountSmall::IDC_DETAIL) {
        CAccountLarge large(parent);
        large.account = &account;
        r = large.DoModal();
        return r == IDOK;
    }
    return r == IDOK;
}

}  // namespace

// Has to run before a CRemitInfo is opened, since the dialog finds its template by IDD. The pay
// day combo is CBS_DROPDOWN, so text outside its list can be typed and needs the check in
// DoDataExchange.
void RegisterRemitInfoResources() {
    AfxRegisterDialogTemplate(
        CDialogTemplate(CRemitInfo::IDD, "債権者の口座情報", 290, 150)
            .LText(-1, "債権者の口座：", 7, 9, 60, 8)
            .EditText(CRemitInfo::IDC_CREDITOR, 70, 7, 160, 12, ES_READONLY | ES_AUTOHSCROLL)
            .PushButton(CRemitInfo::IDC_CREDITOR_EDIT, "詳細...", 233, 6, 50, 14)
            .GroupBox(-1, "債務者からお金を預かり、債権者の口座に振込代行を行う", 7, 26, 276, 98)
            .CheckBox(CRemitInfo::IDC_AGENCY, "振込代行を行う", 15, 39, 100, 10)
            .LText(-1, "債務者が降込む口座：", 15, 56, 80, 8)
            .EditText(CRemitInfo::IDC_DEBTOR, 15, 67, 200, 12, ES_READONLY | ES_AUTOHSCROLL)
            .PushButton(CRemitInfo::IDC_DEBTOR_EDIT, "詳細...", 222, 66, 50, 14)
            .LText(-1, "債権者の口座へ降込む場合の手数料：", 15, 87, 140, 8)
            .EditText(CRemitInfo::IDC_FEE, 160, 85, 60, 12, ES_RIGHT | ES_AUTOHSCROLL)
            .LText(-1, "円", 223, 87, 10, 8)
            .LText(-1, "分割弁済する場合の毎月の支払日：", 15, 105, 140, 8)
            .ComboBox(CRemitInfo::IDC_PAYDAY, 160, 103, 60, 100, CBS_DROPDOWN)
            .DefPushButton(IDOK, "OK", 176, 130, 50, 14)
            .PushButton(IDCANCEL, "キャンセル", 233, 130, 50, 14));
}

BEGIN_MESSAGE_MAP(CRemitInfo, CDialog)
    ON_BN_CLICKED(CRemitInfo::IDC_AGENCY, &CRemitInfo::OnAgency)
    ON_BN_CLICKED(CRemitInfo::IDC_CREDITOR_EDIT, &CRemitInfo::OnEditCreditor)
    ON_BN_CLICKED(CRemitInfo::IDC_DEBTOR_EDIT, &CRemitInfo::OnEditDebtor)
END_MESSAGE_MAP()

CRemitInfo::CRemitInfo(CWnd* parent) : CDialog(IDD, parent) {}

void CRemitInfo::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PAYDAY, m_payDay);
    DDX_Text(pDX, IDC_CREDITOR, m_strCreditorText);
    DDX_Check(pDX, IDC_AGENCY, m_bAgency);
    DDX_Text(pDX, IDC_DEBTOR, m_strDebtorText);
    DDX_TypedNumber(pDX, IDC_FEE, m_strFee, kTypedYenPositive);
    DDX_CBString(pDX, IDC_PAYDAY, m_strPayDay);
    // The pay day the claim holds, left as it was, stays as an older program wrote it; another is
    // a day of the month or its end.
    if (pDX->m_bSaveAndValidate && m_strPayDay != m_strPayDayHeld && !IsPayDayText(m_strPayDay)) {
        // PrepareCtrl names the control that Fail returns the focus to; Fail throws, so UpdateData
        // returns FALSE to the handler.
        pDX->PrepareCtrl(IDC_PAYDAY);
        AfxMessageBox(kClaimPayDayRefused, MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

BOOL CRemitInfo::OnInitDialog() {
    m_strCreditorText = m_creditor.GetDisplayText();
    m_strDebtorText = m_debtor.GetDisplayText();
    // Taken before the base call and never changed afterwards, so the held text still passes if
    // the user types another day and then restores it.
    m_strPayDayHeld = m_strPayDay;
    // The base call fills the controls from the members and attaches m_payDay, so the texts must
    // be set before it and the list filled after it.
    CDialog::OnInitDialog();
    for (const char* d : {"月末", "1日", "5日", "10日", "15日", "20日", "25日"}) m_payDay.AddString(d);
    UpdateData(FALSE);
    EnableAgencyControls();
    return TRUE;
}

void CRemitInfo::EnableAgencyControls() {
    // Reads the check box itself, because m_bAgency is out of date between a click and the next
    // UpdateData(TRUE).
    const bool on = IsDlgButtonChecked(IDC_AGENCY) != 0;
    for (int id : {IDC_DEBTOR_EDIT, IDC_FEE})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
}

void CRemitInfo::OnAgency() { EnableAgencyControls(); }

void CRemitInfo::OnEditCreditor() {
    // Saves what is typed first, as the UpdateData(FALSE) below rewrites every control from the
    // members. A refused pay day therefore keeps the account editor from opening.
    if (!UpdateData(TRUE)) return;
    if (!EditAccount(m_creditor, m_nCreditorKey, this)) return;
    m_strCreditorText = m_creditor.GetDisplayText();
    UpdateData(FALSE);
}

void CRemitInfo::OnEditDebtor() {
    if (!UpdateData(TRUE)) return;
    if (!EditAccount(m_debtor, 0, this)) return;
    m_strDebtorText = m_debtor.GetDisplayText();
    UpdateData(FALSE);
}

void CRemitInfo::OnOK() {
    if (!UpdateData(TRUE)) return;
    // An incomplete paying account matters only with the agency ticked; unticked, it is accepted
    // and stored as it is.
    if (m_bAgency && m_debtor.IsIncomplete()) {
        AfxMessageBox("債務者が振込む口座の情報が正しくありません");
        return;
    }
    CDialog::OnOK();
}

bool EditRemitInfo(CCust& cust, CHensaiPlan& plan, CSaikens& claim, CWnd* parent) {
    CRemitInfo dlg(parent);
    dlg.m_creditor.CopyFrom(claim.account);
    dlg.m_debtor.CopyFrom(cust.transferAccount);
    dlg.m_nCreditorKey = claim.claimId;
    dlg.m_bAgency = plan.remittedByOffice ? 1 : 0;
    dlg.m_strFee = FormatAmountInt(claim.transferFee);
    dlg.m_strPayDay = claim.payDay;
    if (dlg.DoModal() != IDOK) return false;
    claim.account.CopyFrom(dlg.m_creditor);
    // The paying account belongs to the case, not the claim, so a change made here applies to the
    // whole case.
    cust.transferAccount.CopyFrom(dlg.m_debtor);
    plan.remittedByOffice = dlg.m_bAgency;
    claim.transferFee = kTypedYenPositive.Value(dlg.m_strFee);
    claim.payDay = dlg.m_strPayDay;
    // Reached on every OK, even when no value was changed.
    cust.SetModified();
    return true;
}
