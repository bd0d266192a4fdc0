/*
 * Runs the ledger's entry dialogs and the accounting export that starts from one of them. What is
 * typed travels through DoDataExchange into string members, and OK also leaves the number and the
 * date as read, which the caller picks up after DoModal. A handler that changes one field first
 * reads the form with UpdateData(TRUE) and then shows it again with UpdateData(FALSE); without the
 * first call the second would put old values over what was just typed. The constructors pass just
 * a template number, so the templates have to be registered before a dialog is opened. The export
 * chains the option dialog, the save dialog, the journal builder and the file writer, and gives up
 * at the first one that is stopped.
 */
#include "workflows/billing/dialogs/LedgerDialogs.h"

#include "common/Amount.h"
#include "common/TypedNumber.h"
#include "common/EraDate.h"
#include "core/Exception.h"
#include "core/MessageBox.h"
#include "common/Csv.h"
#include "core/Settings.h"
#include "gui/FileDialog.h"
#include "gui/WinApp.h"
#include "masters/Masters.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "workflows/billing/AccountingExport.h"
#include "workflows/billing/CaseBilling.h"
#include "workflows/billing/Kamoku.h"
#include "workflows/billing/dialogs/BillingDialogs.h"
#include "workflows/billing/dialogs/BillingServices.h"
#include "workflows/common/AddressAid.h"

namespace {

// These texts are also keys: 過払返還金 and 利息 are compared letter by letter in CNyukinDlg, and the
// chosen text is passed to DepositKindAmount. Rewording an entry here means changing those places
// too.
const char* const kDepositKinds[] = {"着手金",   "報酬の頭金", "債権者への返済の頭金", "債権者への一括返済分", "返済原資",
                                     "過払返還金", "報酬の清算金", "利息",             "その他"};
// Both the single entry of the source list and its preset value when the debtor is the one paying.
const char kFromDebtor[] = "債務者";

}  // namespace

// The list is built on the first call and shared by reference from then on. Nothing is read here:
// CSoukinDlg::OnInitDialog calls Refresh before it uses the items.
CKamokuList& BillingKamokuList() {
    static CKamokuList list;
    return list;
}

// Labels carry -1 because no code addresses them; a control that is read, hidden or focused needs
// the id from its dialog class.
void RegisterLedgerDialogsResources() {
    // WS_GROUP on the cash button opens the radio group that DDX_Radio counts through, so
    // m_nMethod is 0 for cash and 1 for the bank. Reordering the two buttons would swap the
    // meaning of the stored number.
    AfxRegisterDialogTemplate(
        CDialogTemplate(CNyukinDlg::IDD, "入金", 250, 170)
            .LText(-1, "入金日：", 7, 9, 45, 8)
            .EditText(CNyukinDlg::IDC_DATE, 55, 7, 90, 12)
            .PushButton(CNyukinDlg::IDC_PICK, "...", 148, 7, 16, 12)
            .LText(-1, "種類：", 7, 27, 45, 8)
            .ComboBox(CNyukinDlg::IDC_KIND, 55, 25, 120, 120)
            .LText(-1, "適要：", 7, 45, 45, 8)
            .EditText(CNyukinDlg::IDC_COMMENT, 55, 43, 188, 12)
            .LText(-1, "入金額：", 7, 63, 45, 8)
            .EditText(CNyukinDlg::IDC_AMOUNT, 55, 61, 90, 12, ES_RIGHT | ES_AUTOHSCROLL)
            .LText(-1, "円", 148, 63, 10, 8)
            .GroupBox(-1, "入金方法", 7, 78, 170, 24)
            .RadioButton(CNyukinDlg::IDC_CASH, "現金", 15, 88, 50, 10, WS_GROUP)
            .RadioButton(CNyukinDlg::IDC_BANK, "振込（口座へ）", 70, 88, 100, 10)
            .LText(-1, "入金元：", 7, 111, 45, 8)
            .ComboBox(CNyukinDlg::IDC_SOURCE, 55, 109, 120, 100, CBS_DROPDOWN)
            .LText(-1, "※ 請求書に対応する入金は，今月請求画面で行ってください。", 7, 130, 236, 8)
            .DefPushButton(IDOK, "OK", 136, 149, 50, 14)
            .PushButton(IDCANCEL, "キャンセル", 193, 149, 50, 14));
    // Four radio buttons form one group, which makes m_nMethod 0 cash, 1 bank, 2 postage stamps
    // and 3 revenue stamps. The item and the payee are CBS_DROPDOWN boxes, so a text outside their
    // lists can be typed. The two notes have ids of their own so that OnInitDialog can hide them.
    AfxRegisterDialogTemplate(
        CDialogTemplate(CSoukinDlg::IDD, "送金（出金）", 270, 196)
            .LText(-1, "送金日：", 7, 9, 45, 8)
            .EditText(CSoukinDlg::IDC_DATE, 55, 7, 90, 12)
            .PushButton(CSoukinDlg::IDC_PICK, "...", 148, 7, 16, 12)
            .LText(-1, "送金額：", 7, 27, 45, 8)
            .EditText(CSoukinDlg::IDC_AMOUNT, 55, 25, 90, 12, ES_RIGHT | ES_AUTOHSCROLL)
            .LText(-1, "円", 148, 27, 10, 8)
            .GroupBox(-1, "支払方法", 7, 42, 256, 38)
            .RadioButton(CSoukinDlg::IDC_CASH, "現金", 15, 52, 45, 10, WS_GROUP)
            .RadioButton(CSoukinDlg::IDC_BANK, "振込（口座から）", 62, 52, 85, 10)
            .RadioButton(CSoukinDlg::IDC_POSTAGE, "立替切手", 150, 52, 50, 10)
            .RadioButton(CSoukinDlg::IDC_REVENUE, "立替印紙", 205, 52, 50, 10)
            .CheckBox(CSoukinDlg::IDC_ADVANCE, "立替払い（後で依頼者に請求する）", 15, 66, 200, 10)
            .LText(-1, "適要：", 7, 89, 45, 8)
            .ComboBox(CSoukinDlg::IDC_COMMENT, 55, 87, 150, 120, CBS_DROPDOWN)
            .LText(-1, "支払先：", 7, 107, 45, 8)
            .ComboBox(CSoukinDlg::IDC_PAYEE, 55, 105, 150, 120, CBS_DROPDOWN)
            .LText(CSoukinDlg::IDC_NOTE, "債権者への返済や報酬（売上）は、一括処理・送金か、請求送金画面で行います。", 7, 126, 256, 8)
            .LText(CSoukinDlg::IDC_NOTE2, "ここではそれ以外の送金処理を登録します。", 7, 138, 256, 8)
            .DefPushButton(IDOK, "OK", 156, 175, 50, 14)
            .PushButton(IDCANCEL, "キャンセル", 213, 175, 50, 14));
    // The group starts at IDC_OUT, which fixes direction 0 as bank to cash and 1 as cash to bank.
    AfxRegisterDialogTemplate(
        CDialogTemplate(CFurikae::IDD, "振替", 250, 122)
            .RadioButton(CFurikae::IDC_OUT, "引き出し（口座から手元現金へ）", 15, 9, 200, 10, WS_GROUP)
            .RadioButton(CFurikae::IDC_IN, "預け入れ（手持ち現金から口座へ）", 15, 23, 200, 10)
            .LText(-1, "振替日：", 7, 43, 45, 8)
            .EditText(CFurikae::IDC_DATE, 55, 41, 90, 12)
            .PushButton(CFurikae::IDC_PICK, "...", 148, 41, 16, 12)
            .LText(-1, "振替額：", 7, 61, 45, 8)
            .EditText(CFurikae::IDC_AMOUNT, 55, 59, 90, 12, ES_RIGHT | ES_AUTOHSCROLL)
            .LText(-1, "円", 148, 61, 10, 8)
            .LText(-1, "適要：", 7, 79, 45, 8)
            .EditText(CFurikae::IDC_COMMENT, 55, 77, 188, 12)
            .DefPushButton(IDOK, "OK", 136, 101, 50, 14)
            .PushButton(IDCANCEL, "キャンセル", 193, 101, 50, 14));
    // The cancel button has the id IDC_STOP and not IDCANCEL. That keeps it apart from Esc and the
    // close box, which arrive in OnCancel and let the export go on.
    AfxRegisterDialogTemplate(
        CDialogTemplate(CExportOption::IDD, "エクスポート・オプション", 240, 140)
            .LText(-1, "弥生会計用に大福帳のデータをエクスポートします。", 7, 7, 226, 8)
            .GroupBox(-1, "出力の範囲", 7, 20, 226, 46)
            .EditText(CExportOption::IDC_FROM, 15, 31, 90, 12)
            .PushButton(CExportOption::IDC_FROM_PICK, "...", 108, 31, 16, 12)
            .LText(-1, "から", 128, 33, 20, 8)
            .EditText(CExportOption::IDC_TO, 15, 48, 90, 12)
            .PushButton(CExportOption::IDC_TO_PICK, "...", 108, 48, 16, 12)
            .LText(-1, "まで", 128, 50, 20, 8)
            .GroupBox(-1, "その他", 7, 70, 226, 46)
            .LText(-1, "伝票番号の初期値：", 15, 83, 80, 8)
            .EditText(CExportOption::IDC_VOUCHER, 100, 81, 60, 12, ES_NUMBER | ES_AUTOHSCROLL)
            .LText(-1, "補助科目名：", 15, 100, 80, 8)
            .EditText(CExportOption::IDC_ACCOUNT, 100, 98, 125, 12)
            .DefPushButton(IDOK, "OK", 129, 121, 50, 14)
            .PushButton(CExportOption::IDC_STOP, "キャンセル", 183, 121, 50, 14));
}

// ---- CNyukinDlg ----

BEGIN_MESSAGE_MAP(CNyukinDlg, CDialog)
    ON_BN_CLICKED(CNyukinDlg::IDC_PICK, &CNyukinDlg::OnDateButton)
    ON_CONTROL(CBN_CLOSEUP, CNyukinDlg::IDC_KIND, &CNyukinDlg::OnCloseupKind)
    ON_CONTROL(CBN_CLOSEUP, CNyukinDlg::IDC_SOURCE, &CNyukinDlg::OnCloseupSource)
END_MESSAGE_MAP()

CNyukinDlg::CNyukinDlg(CWnd* parent) : CDialog(IDD, parent) {}

// To be called before DoModal: it prepares the text and lets m_shown remember the stored value.
// The same m_shown goes to DDX_ShownAmount, which can thereby tell a stored amount left untouched
// from one typed anew.
void CNyukinDlg::ShowAmount(int stored) { m_shown.Show(m_strAmount, stored); }

// Runs in both directions. The controls are bound first, because SetKind and the later exchanges
// work on them, and the edit box and the reading share kLedgerAmount so that they agree on what an
// amount is.
void CNyukinDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_KIND, m_kind);
    DDX_Control(pDX, IDC_SOURCE, m_source);
    DDX_Control(pDX, IDC_COMMENT, m_comment);
    DDX_Control(pDX, IDC_AMOUNT, m_amount);
    m_amount.SetKind(kLedgerAmount);
    DDX_Text(pDX, IDC_DATE, m_strDate);
    DDX_CBString(pDX, IDC_KIND, m_strKind);
    DDX_Text(pDX, IDC_COMMENT, m_strComment);
    DDX_ShownAmount(pDX, IDC_AMOUNT, m_strAmount, m_nAmount, kLedgerAmount, m_shown);
    DDX_Radio(pDX, IDC_CASH, m_nMethod);
    DDX_CBString(pDX, IDC_SOURCE, m_strSource);
}

// The base call binds the controls and makes a first exchange while the lists are still empty. The
// lists are filled after it, and a second exchange then shows the values.
BOOL CNyukinDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (const char* kind : kDepositKinds) m_kind.AddString(kind);
    // A stored value other than 1 counts as cash, which keeps m_nMethod within the two buttons. A
    // correction skips this and keeps the method of its line.
    if (!m_bCorrection) m_nMethod = (int)CSettingsStore::Instance().GetProfileInt("env", "ReceiptsDefault", 0) == 1 ? 1 : 0;
    // Copied because FillSources overwrites m_strSource with its own preset.
    const CString source = m_strSource;
    FillSources(m_strKind == "過払返還金" ? 1 : 0);
    // A correction keeps the source it was booked with.
    if (m_bCorrection && !source.IsEmpty()) m_strSource = source;
    UpdateData(FALSE);
    // The kind is found by its text, not by its position. Without a match FindStringExact gives
    // -1, and SetCurSel(-1) leaves the box with nothing selected.
    m_kind.SetCurSel(m_kind.FindStringExact(-1, m_strKind));
    return TRUE;
}

// Rebuilds the list and replaces m_strSource as well, but does not touch the screen: the caller
// has to follow with UpdateData(FALSE). The mode is kept because OnCloseupSource acts only on
// creditor refunds.
void CNyukinDlg::FillSources(int mode) {
    m_nSourceMode = mode;
    m_source.ResetContent();
    if (mode == 0) {
        m_source.AddString(kFromDebtor);
        m_strSource = kFromDebtor;
        return;
    }
    // Emptied so that the loop can preset the first creditor that has a short name: with "", "A"
    // and "B" the preset is "A". Without a case or creditors the source stays empty.
    m_strSource.Empty();
    if (!m_pCust) return;
    for (INT_PTR i = 0; i < m_pCust->CreditList.GetSize(); ++i) {
        const CSaikens* s = m_pCust->CreditList[i];
        if (!s) continue;
        m_source.AddString(s->credit.shortName);
        if (m_strSource.IsEmpty()) m_strSource = s->credit.shortName;
    }
}

void CNyukinDlg::OnDateButton() {
    if (!UpdateData(TRUE)) return;
    if (PickDateText(this, m_strDate)) UpdateData(FALSE);
}

// Takes the kind from the list, then presets source and amount by it. The three outcomes are a
// creditor's refund, bank interest, and a payment of the debtor whose amount the case may supply.
void CNyukinDlg::OnCloseupKind() {
    if (!UpdateData(TRUE)) return;
    const int sel = m_kind.GetCurSel();
    if (sel >= 0) m_strKind = m_kind.GetLBText(sel);
    // The debtor is set as the source first. This also clears the creditors left in the list when
    // the kind before was 過払返還金; the branches below replace it where needed.
    FillSources(0);
    int amount = 0;
    if (m_strKind == "過払返還金") {
        FillSources(1);
    } else if (m_strKind == "利息") {
        // This source is not in the list; it can be shown because the source box accepts free
        // text. The mode stays 0, so OnCloseupSource does nothing for interest.
        m_strSource = "銀行";
    } else if (m_pCust && DepositKindAmount(*m_pCust, m_strKind, amount)) {
        // An amount already typed is replaced here, but only when DepositKindAmount returns true.
        // Otherwise the field keeps what it had.
        m_strAmount = FormatAmountInt(amount);
    }
    UpdateData(FALSE);
    m_kind.SetCurSel(m_kind.FindStringExact(-1, m_strKind));
}

// Looks up the refund of the creditor just chosen. It fills the amount only while the field reads
// as 0, so a typed 50000 survives a change of creditor, unlike a change of kind, which may
// overwrite it.
void CNyukinDlg::OnCloseupSource() {
    if (m_nSourceMode != 1) return;
    if (!UpdateData(TRUE)) return;
    const int sel = m_source.GetCurSel();
    if (sel >= 0) m_strSource = m_source.GetLBText(sel);
    int refund = 0;
    if (m_pCust && kLedgerAmount.Value(m_strAmount) == 0 && OverpaymentRefund(*m_pCust, m_strSource, refund))
        m_strAmount = FormatAmount(refund);
    UpdateData(FALSE);
}

// The checks run from form to date to amount to m_proceed, and each refusal returns without
// EndDialog, so the dialog stays open with its entries.
void CNyukinDlg::OnOK() {
    if (!UpdateData(TRUE) || !CheckEntryDate(*this, IDC_DATE, m_date)) return;
    // A deposit of nothing would be a line of 0 yen: the amount is asked for where it is typed.
    if (m_nAmount == 0) {
        AfxMessageBox(kDepositAmountMissing, MB_OK | MB_ICONEXCLAMATION);
        if (CWnd* amount = GetDlgItem(IDC_AMOUNT)) amount->SetFocus();
        return;
    }
    // The hook is optional, and an unset std::function must not be called, hence the test before
    // it. It is asked last, so it sees an amount other than 0 and a date that passed the check.
    if (m_proceed && !m_proceed(*this)) {
        if (CWnd* amount = GetDlgItem(IDC_AMOUNT)) amount->SetFocus();
        return;
    }
    // Written only once the entry is accepted, so a cancelled dialog does not change the preset.
    // An accepted correction sets it too.
    CSettingsStore::Instance().WriteProfileInt("env", "ReceiptsDefault", m_nMethod);
    EndDialog(IDOK);
}

// A const at namespace scope is local to its source file by default. The extern declaration in the
// header gives this one outside linkage and also lets OnOK above use it.
const char kDepositAmountMissing[] = "入金額を入力してください。";

// ---- CSoukinDlg ----

BEGIN_MESSAGE_MAP(CSoukinDlg, CDialog)
    ON_BN_CLICKED(CSoukinDlg::IDC_PICK, &CSoukinDlg::OnDateButton)
    ON_BN_CLICKED(CSoukinDlg::IDC_POSTAGE, &CSoukinDlg::OnStampMethod)
    ON_BN_CLICKED(CSoukinDlg::IDC_REVENUE, &CSoukinDlg::OnStampMethod)
    ON_CONTROL(CBN_CLOSEUP, CSoukinDlg::IDC_COMMENT, &CSoukinDlg::OnCloseupComment)
END_MESSAGE_MAP()

CSoukinDlg::CSoukinDlg(CWnd* parent) : CDialog(IDD, parent) {}

void CSoukinDlg::ShowAmount(int stored) { m_shown.Show(m_strAmount, stored); }

// The form is read before the date is checked, and IDOK is returned only when both succeed. The
// caller can then rely on m_date and m_nAmount; no condition on the amount is added here.
void CSoukinDlg::OnOK() {
    if (UpdateData(TRUE) && CheckEntryDate(*this, IDC_DATE, m_date)) EndDialog(IDOK);
}

void CSoukinDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_COMMENT, m_comment);
    DDX_Control(pDX, IDC_PAYEE, m_payee);
    DDX_Control(pDX, IDC_AMOUNT, m_amount);
    m_amount.SetKind(kLedgerAmount);
    DDX_Text(pDX, IDC_DATE, m_strDate);
    DDX_ShownAmount(pDX, IDC_AMOUNT, m_strAmount, m_nAmount, kLedgerAmount, m_shown);
    DDX_Radio(pDX, IDC_CASH, m_nMethod);
    DDX_Check(pDX, IDC_ADVANCE, m_bAdvance);
    DDX_CBString(pDX, IDC_COMMENT, m_strComment);
    DDX_CBString(pDX, IDC_PAYEE, m_strPayee);
}

// Fills the two suggestion lists from the account items and the master data, then shows the
// caller's values.
BOOL CSoukinDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CKamokuList& items = BillingKamokuList();
    // Refreshed at each opening, so a list file changed while the program runs is taken up the
    // next time the dialog appears.
    items.Refresh(AppFolders().otherFolder);
    for (INT_PTR i = 0; i < items.items.GetSize(); ++i) m_comment.AddString(items.items[i]);
    std::vector<std::pair<CString, CString>> courts;
    for (INT_PTR i = 0; i < Masters().courts.Courts().GetSize(); ++i)
        if (const CCourt* c = Masters().courts.Courts()[i]) courts.emplace_back(c->name, c->address);
    std::vector<CString> offices;
    CRecList<CCredit>& credits = Masters().credits.Credits();
    for (INT_PTR i = 0; i < credits.GetSize(); ++i)
        if (const CCredit* c = credits[i]) offices.push_back(c->officialName);
    // The office's address, the courts and the creditors' official names are merged into one list
    // of suggestions. Null master records were skipped while collecting.
    for (const CString& payee : BuildPayeeList(OfficeAddress(), courts, offices)) m_payee.AddString(payee);
    if (m_bRemittanceLine)
        for (int id : {IDC_NOTE, IDC_NOTE2})
            if (CWnd* note = GetDlgItem(id)) note->ShowWindow(SW_HIDE);
    // The base class's exchange ran before the lists had entries. Repeating it lets DDX_CBString
    // select the entry that matches a stored item or payee.
    UpdateData(FALSE);
    return TRUE;
}

void CSoukinDlg::OnDateButton() {
    if (!UpdateData(TRUE)) return;
    if (PickDateText(this, m_strDate)) UpdateData(FALSE);
}

// Reading the form first matters here: it brings the button just clicked into m_nMethod, and
// without it the closing UpdateData(FALSE) would jump back to the earlier method.
void CSoukinDlg::OnStampMethod() {
    // Stamps bought for the client are always billed to the client later.
    UpdateData(TRUE);
    m_bAdvance = 1;
    UpdateData(FALSE);
}

// The list's selection wins over the text the exchange read from the box. With nothing selected
// (-1) a typed text is kept.
void CSoukinDlg::OnCloseupComment() {
    const int sel = m_comment.GetCurSel();
    UpdateData(TRUE);
    if (sel >= 0) m_strComment = m_comment.GetLBText(sel);
    UpdateData(FALSE);
}

// ---- CFurikae ----

BEGIN_MESSAGE_MAP(CFurikae, CDialog)
    ON_BN_CLICKED(CFurikae::IDC_PICK, &CFurikae::OnDateButton)
END_MESSAGE_MAP()

CFurikae::CFurikae(CWnd* parent) : CDialog(IDD, parent) {}

void CFurikae::ShowAmount(int stored) { m_shown.Show(m_strAmount, stored); }

void CFurikae::OnOK() {
    if (UpdateData(TRUE) && CheckEntryDate(*this, IDC_DATE, m_date)) EndDialog(IDOK);
}

// There is no OnInitDialog in this class, so the base class's opening exchange is what shows the
// values the caller set.
void CFurikae::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_AMOUNT, m_amount);
    m_amount.SetKind(kLedgerAmount);
    DDX_Radio(pDX, IDC_OUT, m_nDirection);
    DDX_Text(pDX, IDC_DATE, m_strDate);
    DDX_ShownAmount(pDX, IDC_AMOUNT, m_strAmount, m_nAmount, kLedgerAmount, m_shown);
    DDX_Text(pDX, IDC_COMMENT, m_strComment);
}

void CFurikae::OnDateButton() {
    if (!UpdateData(TRUE)) return;
    if (PickDateText(this, m_strDate)) UpdateData(FALSE);
}

// ---- CExportOption ----

BEGIN_MESSAGE_MAP(CExportOption, CDialog)
    ON_BN_CLICKED(CExportOption::IDC_FROM_PICK, &CExportOption::OnFromButton)
    ON_BN_CLICKED(CExportOption::IDC_STOP, &CExportOption::OnStop)
    ON_BN_CLICKED(CExportOption::IDC_TO_PICK, &CExportOption::OnToButton)
END_MESSAGE_MAP()

CExportOption::CExportOption(CWnd* parent) : CDialog(IDD, parent) {}

// The voucher number is kept as text for the screen and as m_nVoucher for use; the export reads
// only the number.
void CExportOption::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FROM, m_strFrom);
    DDX_Text(pDX, IDC_TO, m_strTo);
    DDX_TypedNumber(pDX, IDC_VOUCHER, m_strVoucher, m_nVoucher, kTypedCount);
    DDX_Text(pDX, IDC_ACCOUNT, m_strAccount);
}

// Used by OK and by OnCancel. The && and || chain stops at the first field that fails, so one
// problem is reported at a time.
bool CExportOption::ReadTyped() {
    if (!UpdateData(TRUE) || !CheckEntryDate(*this, IDC_FROM, m_from) || !CheckEntryDate(*this, IDC_TO, m_to))
        return false;
    // Numbering has to start at 1 or above. With 0 the message appears, the focus goes to the
    // field and the dialog stays open.
    if (m_nVoucher > 0) return true;
    AfxMessageBox("伝票番号の開始番号を入力して下さい");
    if (CWnd* edit = GetDlgItem(IDC_VOUCHER)) edit->SetFocus();
    return false;
}

void CExportOption::OnOK() {
    if (ReadTyped()) EndDialog(IDOK);
}

// Reached by Esc and the close box. IDCANCEL does not mean a stop here: the values are read as on
// OK, and if that fails the dialog stays open. The caller therefore tests m_bStopped and not the
// result of DoModal.
void CExportOption::OnCancel() {
    if (ReadTyped()) EndDialog(IDCANCEL);
}

// Unlike Esc and the close box, which go on with the values shown, the button stops the export.
void CExportOption::OnStop() {
    // The flag is the one difference from OnCancel, which ends with the same code. No field is
    // read, so a half-typed date cannot hold the dialog open.
    m_bStopped = true;
    EndDialog(IDCANCEL);
}

void CExportOption::OnFromButton() {
    if (!UpdateData(TRUE)) return;
    if (PickDateText(this, m_strFrom)) UpdateData(FALSE);
}

void CExportOption::OnToButton() {
    if (!UpdateData(TRUE)) return;
    if (PickDateText(this, m_strTo)) UpdateData(FALSE);
}

// Nothing in the case is set here: an edited sub-account name goes into this export and is not
// written back to cust.Demand.
bool ExportLedgerForAccounting(CCust& cust, CWnd* parent) {
    CDate from, to;
    DefaultAccountingRange(TodayDate(), from, to);
    CExportOption dlg(parent);
    dlg.m_strFrom = FormatDate(from);
    dlg.m_strTo = FormatDate(to);
    dlg.m_strAccount = cust.Demand.subAccountName;
    dlg.DoModal();
    if (dlg.m_bStopped) return false;
    // The dates typed and checked in the dialog replace the defaults. They are set whenever the
    // dialog was not stopped, because each other way out goes through ReadTyped.
    from = dlg.m_from;
    to = dlg.m_to;
    const int voucher = dlg.m_nVoucher;
    CFileDialog save(FALSE, "CSV", "弥生会計エクスポート.CSV", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     "CSVファイル(*.CSV)||", parent);
    // The folder service is optional and is tested before the call. Without a folder the save
    // dialog chooses its own starting place.
    const CString folder = BillingServices().csvFolder ? BillingServices().csvFolder() : CString();
    // In the Win32 structure this member is a pointer to text, so the folder is held in a local
    // that outlives DoModal.
    if (!folder.IsEmpty()) save.m_ofn.lpstrInitialDir = folder;
    if (save.DoModal() != IDOK) return false;
    // The journal is built only after a file was chosen, so a cancelled save dialog costs nothing.
    // The writer's result becomes the result of the whole export.
    const CString bytes = BuildAccountingJournal(cust, from, to, voucher, dlg.m_strAccount);
    return WriteCsvExport(save.GetPathName(), bytes);
}
