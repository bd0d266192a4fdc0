/*
 * Lets the user make the documents of a rehabilitation case, keep its memo and edit the
 * commissioner's details. The table from RescheDocumentButtons drives both the layout and the
 * clicks: a button's id leads back to its entry, which gives either a refusal or a request for the
 * document service. The memo box is a working copy of the case's log, so it is saved before a
 * document, the settings or a new memo is started, and a document request that was sent reloads it
 * afterwards. The commissioner's details go to the case as soon as their dialog is confirmed.
 */
#include "workflows/rehabilitation/dialogs/MenuRescheDoc.h"

#include "gui/MessageBox.h"
#include "masters/Masters.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Env.h"
#include "recalc/dialogs/HistoryDocuments.h"
#include "workflows/common/CommonPage.h"
#include "workflows/common/WorkflowServices.h"
#include "workflows/rehabilitation/RescheDocuments.h"
#include "workflows/rehabilitation/dialogs/RescheInit.h"

namespace {
// Lays out the page from the button table, with everything below the buttons placed relative to y,
// and then the commissioner's dialog.
void RegisterDocPageTemplates() {
    CDialogTemplate t(CMenuRescheDoc::IDD, "", 292, 221, WS_CHILD);
    const std::vector<CRescheDocButton>& buttons = RescheDocumentButtons();
    // Three columns of buttons; the last four user-defined ones stay hidden.
    int shown = 0;
    for (const CRescheDocButton& b : buttons) {
        // Hidden buttons still exist as controls but shrink to one unit in the corner. They don't
        // advance the count, so they leave no gap among the visible ones.
        const bool hidden = b.id >= 1404 && b.id <= 1407;
        // The fifth visible button has shown = 4, hence column 1 and row 1, and lands at x = 102,
        // y = 23.
        const int col = shown % 3, row = shown / 3;
        t.PushButton(b.id, b.caption, hidden ? 0 : 7 + col * 95, hidden ? 0 : 7 + row * 16, hidden ? 1 : 90,
                     hidden ? 1 : 14);
        if (!hidden) ++shown;
    }
    // Adding 2 before dividing rounds the rows up: 15 visible buttons take 5 rows and give y = 89,
    // while 16 take 6 and give y = 105.
    const int y = 7 + ((shown + 2) / 3) * 16 + 2;
    // The memo takes what is left down to 214: at y = 105 it starts at 153 and is 61 high. Nine
    // rows of buttons (y = 153) still leave 13 units; a tenth would make the height negative.
    t.PushButton(CMenuRescheDoc::IDC_SETTINGS, "各種設定...", 7, y, 90, 14)
        .LText(-1, "再生委員：", 102, y + 3, 40, 10)
        .EditText(CMenuRescheDoc::IDC_COMMISSIONER, 142, y, 100, 12, ES_AUTOHSCROLL | ES_READONLY)
        .PushButton(CMenuRescheDoc::IDC_EDIT_COMMISSIONER, ">>", 245, y, 18, 14)
        .PushButton(CMenuRescheDoc::IDC_LABELS, "宛名印刷", 7, y + 17, 90, 14)
        .LText(-1, "メモ（先頭行が、債務者一覧の備考欄に表示されます。自由にお使いください。）", 7, y + 36, 265, 10)
        .PushButton(CMenuRescheDoc::IDC_ADD_MEMO, "+", 272, y + 34, 13, 12)
        .EditText(CMenuRescheDoc::IDC_MEMO, 7, y + 48, 278, 214 - (y + 48),
                  ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL)
        .PushButton(IDOK, "OK", 0, 0, 1, 1)
        .PushButton(IDCANCEL, "キャンセル", 0, 0, 1, 1);
    AfxRegisterDialogTemplate(t);

    // The page shows only the commissioner's name, in a read-only box, so this dialog is where the
    // details are typed.
    AfxRegisterDialogTemplate(CDialogTemplate(CIinInfo::IDD, "再生委員の情報", 260, 215)
                                  .LText(-1, "名前：", 10, 10, 60, 10)
                                  .EditText(CIinInfo::IDC_NAME, 75, 8, 175, 12)
                                  .LText(-1, "郵便番号：", 10, 26, 60, 10)
                                  .EditText(CIinInfo::IDC_POSTCODE, 75, 24, 60, 12)
                                  .LText(-1, "住所１：", 10, 42, 60, 10)
                                  .EditText(CIinInfo::IDC_ADDRESS1, 75, 40, 175, 12)
                                  .LText(-1, "住所２：", 10, 58, 60, 10)
                                  .EditText(CIinInfo::IDC_ADDRESS2, 75, 56, 175, 12)
                                  .LText(-1, "事務所名：", 10, 74, 60, 10)
                                  .EditText(CIinInfo::IDC_OFFICE, 75, 72, 175, 12)
                                  .LText(-1, "電話：", 10, 90, 60, 10)
                                  .EditText(CIinInfo::IDC_TEL, 75, 88, 90, 12)
                                  .LText(-1, "FAX番号：", 10, 106, 60, 10)
                                  .EditText(CIinInfo::IDC_FAX, 75, 104, 90, 12)
                                  .LText(-1, "携帯電話：", 10, 122, 60, 10)
                                  .EditText(CIinInfo::IDC_MOBILE, 75, 120, 90, 12)
                                  .LText(-1, "メールアドレス：", 10, 138, 62, 10)
                                  .EditText(CIinInfo::IDC_EMAIL, 75, 136, 175, 12)
                                  .LText(-1, "備考：", 10, 154, 60, 10)
                                  .EditText(CIinInfo::IDC_COMMENT, 75, 152, 175, 36,
                                            ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN)
                                  .DefPushButton(IDOK, "OK", 140, 195, 50, 14)
                                  .PushButton(IDCANCEL, "キャンセル", 200, 195, 50, 14));
}
}  // namespace

// The range form is used even for single ids because it hands the id to the handler, which needs
// it to find the button. A button added to the table also needs its id in one of these ranges, or
// its click goes nowhere.
BEGIN_MESSAGE_MAP(CMenuRescheDoc, CWorkflowTabPage)
    ON_COMMAND_RANGE(1205, 1205, &CMenuRescheDoc::OnDocumentButton)
    ON_COMMAND_RANGE(1256, 1256, &CMenuRescheDoc::OnDocumentButton)
    ON_COMMAND_RANGE(1399, 1399, &CMenuRescheDoc::OnDocumentButton)
    ON_COMMAND_RANGE(1402, 1407, &CMenuRescheDoc::OnDocumentButton)
    ON_COMMAND_RANGE(1508, 1508, &CMenuRescheDoc::OnDocumentButton)
    ON_COMMAND_RANGE(1510, 1510, &CMenuRescheDoc::OnDocumentButton)
    ON_COMMAND_RANGE(1527, 1528, &CMenuRescheDoc::OnDocumentButton)
    ON_COMMAND_RANGE(1569, 1577, &CMenuRescheDoc::OnDocumentButton)
    ON_COMMAND_RANGE(1681, 1681, &CMenuRescheDoc::OnDocumentButton)
    ON_BN_CLICKED(CMenuRescheDoc::IDC_SETTINGS, &CMenuRescheDoc::OnSettings)
    ON_BN_CLICKED(CMenuRescheDoc::IDC_EDIT_COMMISSIONER, &CMenuRescheDoc::OnEditCommissioner)
    ON_BN_CLICKED(CMenuRescheDoc::IDC_ADD_MEMO, &CMenuRescheDoc::OnAddMemo)
    ON_BN_CLICKED(CMenuRescheDoc::IDC_LABELS, &CMenuRescheDoc::OnLabels)
END_MESSAGE_MAP()

CMenuRescheDoc::CMenuRescheDoc(CWorkflowTabHost* host) : CWorkflowTabPage(IDD, host) {}

// The commissioner's name is read back too, but its box is read-only, so the exchange returns what
// the page put there.
void CMenuRescheDoc::DoDataExchange(CDataExchange* pDX) {
    CWorkflowTabPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_MEMO, m_strMemo);
    DDX_Text(pDX, IDC_COMMISSIONER, m_strCommissioner);
}

// The texts are taken from the case before the base call, which carries them into the boxes.
BOOL CMenuRescheDoc::OnInitDialog() {
    if (m_pHost) m_pCust = m_pHost->GetCase();
    if (m_pCust) {
        m_strMemo = m_pCust->caseLog;
        m_strCommissioner = m_pCust->Reschedule.commissionerName;
    }
    CWorkflowTabPage::OnInitDialog();
    HideControls(this, {IDOK, IDCANCEL, 1404, 1405, 1406, 1407});
    // The button is enabled only when the user's Shokushu is exactly 弁護士; the check for null
    // covers a button table without this id.
    if (CWnd* b = GetDlgItem(IDC_POWER_OF_ATTORNEY)) b->EnableWindow(UserEnv().env.Shokushu == "弁護士");
    RenameButtons();
    // In read-only mode the memo can still be scrolled and copied, which a disabled box would not
    // allow.
    if (IsReadOnly()) {
        if (auto* memo = dynamic_cast<CEdit*>(GetDlgItem(IDC_MEMO))) memo->SetReadOnly(TRUE);
        if (CWnd* b = GetDlgItem(IDC_ADD_MEMO)) b->EnableWindow(FALSE);
    }
    return TRUE;
}

void CMenuRescheDoc::RenameButtons() { HistoryDocuments().ApplyButtonCaptions(*this, IDD); }

// Saves only the memo, because OnEditCommissioner writes its own fields to the case. Without a
// window there is no box to read, and the log stays as it is.
void CMenuRescheDoc::SaveToCase() {
    if (!m_pCust || !m_hWnd) return;
    UpdateData(TRUE);
    m_pCust->SetEditedLog(m_strMemo);
    m_pCust->SetModified();
}

// Replaces whatever is in the box, so typed text must have been saved first.
void CMenuRescheDoc::ReloadMemo() {
    if (m_pCust) m_strMemo = m_pCust->caseLog;
    if (m_hWnd) SetDlgItemText(IDC_MEMO, m_strMemo);
}

// Saving comes first because ReloadMemo at the end would otherwise overwrite text typed since the
// last save. A refusal returns before anything is requested, and the box then still matches what
// was saved.
void CMenuRescheDoc::OnDocumentButton(UINT id) {
    const CRescheDocButton* button = FindRescheDocumentButton((int)id);
    if (!m_pCust || !button) return;
    SaveToCase();
    const CRescheDocRequest req = RescheDocumentRequest(m_pCust->Reschedule, *button);
    if (!req.refusal.IsEmpty()) {
        AfxMessageBox(req.refusal);
        return;
    }
    CHistoryPrintRequest r;
    r.category = "個人再生/書類作成";
    r.buttonTitle = req.title;
    r.pattern = req.pattern;
    r.dialogId = IDD;
    r.controlId = id;
    // The state follows only a document that was made: a cancelled or failed request records nothing.
    if (HistoryDocuments().MakeCaseDocument(*m_pCust, r) == 1) {
        // Bits are only added here, so making the same document again changes nothing. The
        // document's state goes to the rehabilitation record's flags, the power of attorney to
        // those of the case itself.
        if (button->stateBit) m_pCust->Reschedule.flags |= button->stateBit;
        if (button->powerOfAttorney) m_pCust->flags |= 0x10;
        if (button->stateBit || button->powerOfAttorney) m_pCust->SetModified();
    }
    // Runs after a failed or cancelled request as well, so the box and the captions follow the
    // case in either event.
    ReloadMemo();
    RenameButtons();
}

// The memo is saved first because the dialog works on the case itself.
void CMenuRescheDoc::OnSettings() {
    if (!m_pCust) return;
    SaveToCase();
    CCourtDatabase& courts = Masters().courts;
    // The court lists are loaded on first need, before the dialog is built, and later openings
    // reuse them. If loading leaves the list empty, the next opening tries again.
    if (courts.Courts().GetSize() == 0) {
        courts.LoadCourts();
        courts.LoadCourtSubs();
    }
    CRescheInit dlg(*m_pCust, this);
    dlg.DoModal();
}

// The dialog edits copies, and nothing reaches the record unless it is closed with OK. A new field
// has to be added to both lists of assignments, or it would open empty or lose its input.
void CMenuRescheDoc::OnEditCommissioner() {
    if (!m_pCust) return;
    CResche& r = m_pCust->Reschedule;
    CIinInfo dlg(this);
    dlg.m_name = r.commissionerName;
    dlg.m_postCode = r.commissionerPostCode;
    dlg.m_address1 = r.commissionerAddress1;
    dlg.m_address2 = r.commissionerAddress2;
    dlg.m_office = r.commissionerOffice;
    dlg.m_tel = r.commissionerTel;
    dlg.m_fax = r.commissionerFax;
    dlg.m_mobile = r.commissionerMobilePhone;
    dlg.m_email = r.commissionerEMail;
    dlg.m_comment = r.commissionerComment;
    if (dlg.DoModal() != IDOK) return;
    r.commissionerName = dlg.m_name;
    r.commissionerPostCode = dlg.m_postCode;
    r.commissionerAddress1 = dlg.m_address1;
    r.commissionerAddress2 = dlg.m_address2;
    r.commissionerOffice = dlg.m_office;
    r.commissionerTel = dlg.m_tel;
    r.commissionerFax = dlg.m_fax;
    r.commissionerMobilePhone = dlg.m_mobile;
    r.commissionerEMail = dlg.m_email;
    r.commissionerComment = dlg.m_comment;
    m_strCommissioner = r.commissionerName;
    // Member and box are set together, since setting the member alone would not change what is
    // displayed.
    SetDlgItemText(IDC_COMMISSIONER, m_strCommissioner);
}

// Typed text is saved first because the box is then rebuilt from the case's log.
void CMenuRescheDoc::OnAddMemo() {
    if (!m_pCust) return;
    SaveToCase();
    CString text;
    // The service is optional, so its presence is tested before the call; false from it leaves the
    // box as it was.
    if (!CommonWorkflowServices().addMemo || !CommonWorkflowServices().addMemo(*m_pCust, this, text)) return;
    // The new text goes on top, since the first line is the one shown in the debtor list: "B"
    // added to a log "A" gives "B", a line break, then "A". The joined text is in the box only,
    // and the next SaveToCase writes it to the case.
    m_strMemo = text + "\r\n" + m_pCust->caseLog;
    SetDlgItemText(IDC_MEMO, m_strMemo);
}

// Does nothing without a case or when no label service has been set.
void CMenuRescheDoc::OnLabels() {
    if (m_pCust && CommonWorkflowServices().printLabels) CommonWorkflowServices().printLabels(*m_pCust, 3, this);
}

// ---- CIinInfo ----

CIinInfo::CIinInfo(CWnd* parent) : CDialog(IDD, parent) {}

// The members are filled from the boxes when OK is pressed, which is why the caller reads them
// only after IDOK.
void CIinInfo::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NAME, m_name);
    DDX_Text(pDX, IDC_POSTCODE, m_postCode);
    DDX_Text(pDX, IDC_ADDRESS1, m_address1);
    DDX_Text(pDX, IDC_ADDRESS2, m_address2);
    DDX_Text(pDX, IDC_OFFICE, m_office);
    DDX_Text(pDX, IDC_TEL, m_tel);
    DDX_Text(pDX, IDC_FAX, m_fax);
    DDX_Text(pDX, IDC_MOBILE, m_mobile);
    DDX_Text(pDX, IDC_EMAIL, m_email);
    DDX_Text(pDX, IDC_COMMENT, m_comment);
}

// Has to run before the page or the commissioner's dialog is created, as both are found by their
// IDD among the registered templates.
void RegisterMenuRescheDocResources() { RegisterDocPageTemplates(); }
