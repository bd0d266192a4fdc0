#include "workflows/settlement/dialogs/PlanInfo.h"

#include <utility>

#include "common/EraDate.h"
#include "controls/InputEdits.h"
#include "core/CodePage.h"
#include "core/DesktopOpen.h"
#include "core/PrivateFile.h"
#include "core/Time.h"
#include "gui/MessageBox.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "workflows/common/AddressAid.h"
#include "workflows/settlement/SettlementServices.h"

namespace {

namespace {
void RegisterPlanInfoTemplates() {
    [[maybe_unused]] const bool s_registered = AfxRegisterDialogTemplate(
        CDialogTemplate(CPlanInfo::IDD, "交渉状況", 330, 290)
            .GroupBox(-1, "債権者の情報", 7, 7, 258, 68)
            .LText(-1, "会社名：", 14, 20, 45, 8)
            .EditText(CPlanInfo::IDC_COMPANY, 62, 18, 195, 12, ES_READONLY | ES_AUTOHSCROLL)
            .LText(-1, "電話番号：", 14, 36, 45, 8)
            .EditText(CPlanInfo::IDC_TEL, 62, 34, 75, 12)
            .LText(-1, "FAX番号：", 142, 36, 40, 8)
            .EditText(CPlanInfo::IDC_FAX, 182, 34, 75, 12)
            .LText(-1, "担当者：", 14, 52, 45, 8)
            .EditText(CPlanInfo::IDC_PERSON, 62, 50, 195, 12)
            .LText(-1, "交渉する時の注意事項等：", 7, 80, 120, 8)
            .EditText(CPlanInfo::IDC_NOTES, 7, 90, 258, 30, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN)
            .LText(-1, "交渉履歴：", 7, 125, 60, 8)
            .LText(-1, "交渉内容を記入する場合は→", 120, 125, 110, 8)
            .PushButton(CPlanInfo::IDC_ADD_MEMO, "記入", 232, 122, 33, 13)
            .EditText(CPlanInfo::IDC_HISTORY, 7, 137, 258, 70, ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | WS_VSCROLL)
            .LText(-1, "次回交渉日：", 7, 214, 60, 8)
            .EditText(CPlanInfo::IDC_NEXT, 70, 212, 80, 12)
            .PushButton(CPlanInfo::IDC_PICK_DATE, "...", 152, 212, 14, 12)
            .LText(-1, "和解書発送日：", 7, 230, 60, 8)
            .EditText(CPlanInfo::IDC_SENT, 70, 228, 80, 12)
            .LText(-1, "和解書受領日：", 160, 230, 60, 8)
            .EditText(CPlanInfo::IDC_RECEIVED, 222, 228, 80, 12)
            .CheckBox(CPlanInfo::IDC_AUTO_DATES, "和解書作成・和解成立時に発送日・受領日を自動記入する", 7, 246, 250, 10)
            .LText(-1, "過払金の入金日：", 7, 264, 62, 8)
            .EditText(CPlanInfo::IDC_RECEIPT, 70, 262, 80, 12)
            .DefPushButton(IDOK, "OK", 273, 7, 50, 14)
            .PushButton(IDCANCEL, "キャンセル", 273, 25, 50, 14)
            .PushButton(CPlanInfo::IDC_EDITOR, "メモ帳...", 273, 137, 50, 14));
}
}  // namespace

const DWORD kAutoDates = 0x800;

}  // namespace

BEGIN_MESSAGE_MAP(CPlanInfo, CDialog)
    ON_BN_CLICKED(CPlanInfo::IDC_ADD_MEMO, &CPlanInfo::OnAddMemo)
    ON_BN_CLICKED(CPlanInfo::IDC_PICK_DATE, &CPlanInfo::OnPickDate)
    ON_BN_CLICKED(CPlanInfo::IDC_EDITOR, &CPlanInfo::OnEditor)
END_MESSAGE_MAP()

CPlanInfo::CPlanInfo(CCust& cust, CSaikens& claim, CWnd* parent)
    : CDialog(IDD, parent), m_cust(cust), m_claim(claim) {
}

CString CPlanInfo::BuildHistory(const CString& caseLog, const CString& shortName) {
    CString history;
    int start = 0;
    for (int end; (end = caseLog.Find("\r\n", start)) >= 0; start = end + 2) {
        CString line = caseLog.Mid(start, end - start);
        if (shortName.IsEmpty() || line.Find(shortName) >= 0) history += line + "\r\n";
    }
    return history;
}

void CPlanInfo::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_COMPANY, m_strCompany);
    DDX_Text(pDX, IDC_TEL, m_strTel);
    DDX_Text(pDX, IDC_FAX, m_strFax);
    DDX_Text(pDX, IDC_PERSON, m_strPerson);
    DDX_Text(pDX, IDC_NOTES, m_strNotes);
    DDX_Text(pDX, IDC_HISTORY, m_strHistory);
    DDX_Text(pDX, IDC_NEXT, m_strNext);
    DDX_Text(pDX, IDC_SENT, m_strSent);
    DDX_Text(pDX, IDC_RECEIVED, m_strReceived);
    DDX_Check(pDX, IDC_AUTO_DATES, m_bAutoDates);
    DDX_Text(pDX, IDC_RECEIPT, m_strReceipt);
}

BOOL CPlanInfo::OnInitDialog() {
    m_strCompany = m_claim.credit.shortName;
    m_strTel = m_claim.credit.phone;
    m_strFax = m_claim.credit.fax;
    m_strPerson = m_claim.contactPerson;
    m_strNotes = m_claim.memo;
    m_strNext = m_claim.nextNegotiationDate;
    m_strSent = m_claim.settlementSentDate;
    m_strReceived = m_claim.settlementReceivedDate;
    m_strReceipt = m_claim.overpaymentReceipt;
    m_bAutoDates = (OptionWords().extFlags & kAutoDates) ? 1 : 0;
    m_strHistory = BuildHistory(m_cust.caseLog, m_claim.credit.shortName);
    const BOOL result = CDialog::OnInitDialog();
    // A memo goes into the case log at once: a case shown read-only is never written, so none is taken.
    if (m_cust.openedReadOnly)
        if (CWnd* add = GetDlgItem(IDC_ADD_MEMO)) add->EnableWindow(FALSE);
    return result;
}

void CPlanInfo::StoreFields() {
    m_claim.credit.phone = m_strTel;
    m_claim.credit.fax = m_strFax;
    m_claim.contactPerson = m_strPerson;
    m_claim.memo = m_strNotes;
    m_claim.nextNegotiationDate = m_strNext;
    m_claim.settlementSentDate = m_strSent;
    m_claim.settlementReceivedDate = m_strReceived;
    m_claim.overpaymentReceipt = m_strReceipt;
    // Auto dates is an option of the program, for every claim and later runs.
    DWORD& ext = OptionWords().extFlags;
    ext = m_bAutoDates ? (ext | kAutoDates) : (ext & ~kAutoDates);
    if (SettlementServices().saveExtFlags) SettlementServices().saveExtFlags();
    m_cust.SetModified();
}

bool CPlanInfo::DateNotesRead() {
    // Any note is kept, but one written as a date must name a day: the memo list and the search read
    // them as typed dates. A stored text left as it was stays.
    const std::pair<int, const CString*> notes[] = {{IDC_NEXT, &m_claim.nextNegotiationDate},
                                                   {IDC_SENT, &m_claim.settlementSentDate},
                                                   {IDC_RECEIVED, &m_claim.settlementReceivedDate},
                                                   {IDC_RECEIPT, &m_claim.overpaymentReceipt}};
    for (auto [id, stored] : notes) {
        CWnd* edit = GetDlgItem(id);
        if (edit && edit->GetWindowText() != *stored && !CheckTypedDateNote(edit)) return false;
    }
    return true;
}

void CPlanInfo::OnOK() {
    if (!UpdateData(TRUE) || !DateNotesRead()) return;
    StoreFields();
    EndDialog(IDOK);
}

void CPlanInfo::OnAddMemo() {
    // What was typed stays in its box: OK or Cancel decide about it, not the memo.
    if (!UpdateData(TRUE)) return;
    CString text;
    text.Format("☆[%s](%s)", (const char*)m_claim.credit.shortName,
                (const char*)FormatDateTime(CTime::GetCurrentTime().GetTime()));
    if (!SettlementServices().addMemoSmall || !SettlementServices().addMemoSmall(text, this)) return;
    // The memo goes into the case log at once (Cancel keeps it) and shows in the history.
    m_cust.caseLog = text + "\r\n" + m_cust.caseLog;
    m_cust.SetModified();
    m_strHistory = BuildHistory(m_cust.caseLog, m_claim.credit.shortName);
    UpdateData(FALSE);
}

void CPlanInfo::OnPickDate() {
    UpdateData(TRUE);
    if (PickDateText(this, m_strNext)) UpdateData(FALSE);
}

void CPlanInfo::OnEditor() {
    UpdateData(TRUE);
    // A private folder of its own: other users of the machine can neither read nor replace the file.
    const CString path = WritePrivateTempFile("velto-memo", kMemoFileName, CodePage::ToUtf8(m_strHistory));
    if (path.IsEmpty()) {
        AfxMessageBox("交渉メモ.txtが作成できませんでした。");
        return;
    }
    DesktopOpen(path, DesktopVerb::open);
}

void RegisterPlanInfoResources() { RegisterPlanInfoTemplates(); }
