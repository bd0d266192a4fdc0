/*
 * Shows a debtor's particulars on a tab page and moves them between three places: the controls,
 * m_fields and the case. OnInitDialog loads the case into m_fields and from there into the
 * controls; SaveToCase goes the other way, and CanLeave tests the typed text before the page is
 * left. Handlers that open a dialog or picker first read the controls into m_fields and afterwards
 * write them back, so typing in progress survives. The account and the heir go straight into the
 * case when their dialogs are confirmed, while the picture path and the document addressee stay in
 * m_fields until the next save. The dialog layouts are built in code and registered through
 * RegisterMenuComCustResources.
 */
#include "workflows/common/MenuComCust.h"

#include "common/EraDate.h"
#include "common/TextConvert.h"
#include "common/TypedNumber.h"
#include "controls/AccountDlg.h"
#include "controls/InputEdits.h"
#include "model/Cust.h"
#include "workflows/common/FormLayout.h"
#include "workflows/common/MenuCommon.h"
#include "workflows/common/WorkflowServices.h"

#include <utility>

namespace {

using CustP = CMenuComCust;

}  // namespace

// The column objects move down by themselves after each call, so the order of the calls is the
// order on screen. Controls put directly on t do not move the column, and a Skip has to follow
// them or the next field would land on top.
void AddDebtorColumns(CDialogTemplate& t, bool page) {
    CFormColumn a(t, 4, 4, 88, 98);
    a.Edit("債務者名：", CustP::IDC_NAME)
        .Edit("よみ：", CustP::IDC_READING)
        .Edit("受付窓口：", CustP::IDC_DESK)
        .Combo("処理方針：", CustP::IDC_POLICY)
        .Edit("受任日：", CustP::IDC_ACCEPT)
        .Edit("登録日：", CustP::IDC_REGISTERED)
        .Edit("担当：", CustP::IDC_STAFF);
    if (page) a.Edit("担当着任日：", CustP::IDC_STAFF_START);
    a.EditButton("生年月日：", CustP::IDC_BIRTH, CustP::IDC_BIRTH_PICK, kDateMark)
        .Edit("旧姓・通称：", CustP::IDC_OLD_NAME)
        .Edit("旧姓よみ：", CustP::IDC_OLD_NAME_READING);
    t.LText(-1, "性別：", a.X(), a.Y() + 2, 60, 10);
    // WS_GROUP on the first button starts the radio group. DDX_Radio in ExchangeDebtorFields needs
    // it there, and it counts from this button: 0 is 男, 1 is 女, and -1 means neither is chosen.
    t.RadioButton(CustP::IDC_MALE, "男", a.FieldX(), a.Y(), 30, 12, WS_GROUP);
    t.RadioButton(CustP::IDC_FEMALE, "女", a.FieldX() + 34, a.Y(), 30, 12);
    // The two radio buttons were placed directly, so the column is still at their row and must be
    // moved one row by hand.
    a.Skip(CFormColumn::kRow).Edit("聴取担当：", CustP::IDC_HEARING);
    if (page)
        a.Combo("債務者一覧用マーク：", CustP::IDC_MARK, CBS_DROPDOWN, 50)
            .Edit("事件終了日：", CustP::IDC_CASE_END)
            .Edit("辞任日：", CustP::IDC_RESIGN)
            .Edit("契約方法：", CustP::IDC_CONTRACT)
            .Edit("確認者：", CustP::IDC_CHECKER);

    CFormColumn b(t, 196, 4, 46, 150);
    b.EditButton("郵便番号：", CustP::IDC_POSTAL, CustP::IDC_POSTAL_FIND, kPostalMark)
        .Edit("管理番号：", CustP::IDC_NUMBER_ID)
        .EditButton("住所：", CustP::IDC_ADDRESS, CustP::IDC_ADDRESS_POPUP, kListMark)
        .Edit("", CustP::IDC_BUILDING)
        .EditButton("本籍地：", CustP::IDC_BORN, CustP::IDC_BORN_POPUP, kListMark)
        .EditButton("旧住所：", CustP::IDC_OLD_ADDRESS, CustP::IDC_OLD_ADDRESS_POPUP, kListMark)
        .Edit("電話番号：", CustP::IDC_TEL)
        .Edit("携帯電話：", CustP::IDC_MOBILE)
        .EditButton("Eメール：", CustP::IDC_EMAIL, CustP::IDC_MAIL, "メール作成", 42)
        .Edit("紹介者：", CustP::IDC_INTRODUCE)
        .MultiEdit("注意事項：", CustP::IDC_ATTENTION, 3)
        .Skip(2);
    if (page) b.EditButton("相続人：", CustP::IDC_HEIR, CustP::IDC_HEIR_SET, "設定...", 30, ES_AUTOHSCROLL | ES_READONLY);
    b.Text("緊急時の連絡先").Edit("住所：", CustP::IDC_EMERGENCY_ADDRESS).Edit("電話番号：", CustP::IDC_EMERGENCY_TEL);
    if (page) b.Edit("勤務先：", CustP::IDC_OFFICE).Edit("電話番号：", CustP::IDC_OFFICE_TEL);
}

// One table serves both directions: pDX decides whether the texts go to the controls or come from
// them. The part before the page test also covers controls that AddDebtorColumns does not create
// when page is false, such as the office, agreement, president and remarks boxes and the three
// check boxes; a dialog passing false has to create those itself.
void ExchangeDebtorFields(CDataExchange* pDX, CDebtorFields& f, bool page) {
    const std::pair<int, CString*> texts[] = {
        {CustP::IDC_NAME, &f.name},           {CustP::IDC_DESK, &f.desk},
        {CustP::IDC_READING, &f.reading},     {CustP::IDC_ACCEPT, &f.acceptDate},
        {CustP::IDC_REGISTERED, &f.registered}, {CustP::IDC_STAFF, &f.staff},
        {CustP::IDC_BIRTH, &f.birth},         {CustP::IDC_OLD_NAME, &f.oldName},
        {CustP::IDC_OLD_NAME_READING, &f.oldNameReading}, {CustP::IDC_HEARING, &f.hearingStaff},
        {CustP::IDC_POSTAL, &f.postcode},     {CustP::IDC_NUMBER_ID, &f.numberId},
        {CustP::IDC_ADDRESS, &f.address1},    {CustP::IDC_BUILDING, &f.address2},
        {CustP::IDC_BORN, &f.born},           {CustP::IDC_OLD_ADDRESS, &f.oldAddress},
        {CustP::IDC_TEL, &f.tel},             {CustP::IDC_MOBILE, &f.mobile},
        {CustP::IDC_EMAIL, &f.email},         {CustP::IDC_INTRODUCE, &f.introduce},
        {CustP::IDC_ATTENTION, &f.attention}, {CustP::IDC_EMERGENCY_ADDRESS, &f.emergencyAddress},
        {CustP::IDC_EMERGENCY_TEL, &f.emergencyTel}, {CustP::IDC_OFFICE, &f.office},
        {CustP::IDC_OFFICE_TEL, &f.officeTel}, {CustP::IDC_AGREEMENT, &f.agreement},
        {CustP::IDC_PRESIDENT, &f.president}, {CustP::IDC_REMARKS, &f.remarks},
    };
    // The pairs hold pointers into f, so the exchange works on the caller's fields and not on
    // copies.
    for (auto [id, text] : texts) DDX_Text(pDX, id, *text);
    DDX_CBString(pDX, CustP::IDC_POLICY, f.policy);
    DDX_Radio(pDX, CustP::IDC_MALE, f.sex);
    DDX_Check(pDX, CustP::IDC_COMPANY, f.company);
    DDX_Check(pDX, CustP::IDC_TRUSTEE, f.trustee);
    DDX_Check(pDX, CustP::IDC_NO_NOTICE, f.noNoticeYet);
    // The controls below belong to the page alone. A dialog without them must stop here, because
    // an exchange with a control that does not exist fails.
    if (!page) return;
    const std::pair<int, CString*> pageTexts[] = {
        {CustP::IDC_STAFF_START, &f.staffStart}, {CustP::IDC_HEIR, &f.heirName}, {CustP::IDC_ACCOUNT, &f.accountText},
        {CustP::IDC_BALANCE, &f.balance},        {CustP::IDC_CASE_END, &f.caseEnd}, {CustP::IDC_RESIGN, &f.resign},
        {CustP::IDC_CONTRACT, &f.contract},      {CustP::IDC_CHECKER, &f.checker},
    };
    for (auto [id, text] : pageTexts) DDX_Text(pDX, id, *text);
    DDX_CBString(pDX, CustP::IDC_MARK, f.mark);
}

namespace {

// The third column starts at 400, and its 106 and 94 bring it to 600, the full width of the page.
// Widening anything in it therefore means widening the page or narrowing another column.
CDialogTemplate CustPageTemplate() {
    CDialogTemplate t(CustP::IDD, "", 600, 292, WS_CHILD);
    AddDebtorColumns(t, true);

    CFormColumn c(t, 400, 4, 106, 94);
    c.Edit("契約書による過払報酬額：", CustP::IDC_AGREEMENT);
    // A bank, branch, kind, number, holder and reading are wider than a field: the account shows
    // under its label across the column, on two lines.
    t.LText(-1, "振込用口座：", c.X(), c.Y() + 2, 104, 10);
    // The button is 30 wide and starts 30 before the right end of the fields, so it lines up with
    // the boxes above it.
    t.PushButton(CustP::IDC_ACCOUNT_SET, "設定...", c.FieldX() + c.FieldWidth() - 30, c.Y(), 30, 12);
    c.Skip(CFormColumn::kRow);
    t.EditText(CustP::IDC_ACCOUNT, c.X(), c.Y(), c.FieldX() + c.FieldWidth() - c.X(), 2 * CFormColumn::kRow - 4,
               ES_MULTILINE | ES_READONLY);
    // The box is two rows less 4 high and the column moves two rows less 2, which leaves a gap of
    // 2 before the balance.
    c.Skip(2 * CFormColumn::kRow - 2);
    t.LText(-1, "残高：", c.X(), c.Y() + 2, 68, 10);
    // The unit stays inside the page's right edge.
    t.EditText(CustP::IDC_BALANCE, c.FieldX(), c.Y(), 78, 12, ES_RIGHT | ES_AUTOHSCROLL);
    // The box takes 78, the gap 2 and the unit 12, so the row ends 92 after FieldX, within the
    // field width of 94.
    t.LText(-1, "円", c.FieldX() + 80, c.Y() + 2, 12, 10);
    c.Skip(CFormColumn::kRow)
        .Check("会社の場合", CustP::IDC_COMPANY)
        .Edit("代表取締役氏名：", CustP::IDC_PRESIDENT)
        .Check("破産管財事件（破産管財用のデータを作成する）", CustP::IDC_TRUSTEE)
        .Check("受任通知はまだ作成しない", CustP::IDC_NO_NOTICE)
        .Button("書類の送付先指定", CustP::IDC_SEND_TO, 90);
    t.LText(CustP::IDC_PHOTO, "", c.X(), c.Y(), 100, 75, SS_SUNKEN);
    t.PushButton(CustP::IDC_PHOTO_SET, "画像登録...", c.X(), c.Y() + 85, 50, 13);
    t.PushButton(CustP::IDC_PHOTO_CLEAR, "クリア", c.X() + 54, c.Y() + 85, 40, 13);
    // The buttons start 85 below the top of the picture and are 13 high, so they end at 98;
    // skipping 101 leaves 3 before the remarks label.
    c.Skip(101);
    t.LText(CustP::IDC_REMARKS_LABEL, "備考：", c.X(), c.Y(), 60, 10);
    // The height is worked out from a fixed bottom edge of 288, which is 4 above the page's 292.
    // With c.Y() at 200 the box starts at 212 and is 76 high. Rows added above shrink this box and
    // do not push it off the page.
    t.EditText(CustP::IDC_REMARKS, c.X(), c.Y() + 12, 190, 288 - c.Y() - 12,
               ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL);
    // These buttons are there for their command ids, not to be seen: OnInitDialog hides all four,
    // and the message map sends the first two to OnPopupClosed and OnPopupChosen.
    t.PushButton(CustP::IDC_POPUP_CLOSED, "C", 0, 0, 1, 1);
    t.PushButton(CustP::IDC_POPUP_CHOSEN, "U", 0, 0, 1, 1);
    t.PushButton(IDOK, "OK", 0, 0, 1, 1);
    t.PushButton(IDCANCEL, "キャンセル", 0, 0, 1, 1);
    return t;
}

CDialogTemplate SuccessorTemplate() {
    using S = CSuccessorDlg;
    CDialogTemplate t(S::IDD, "相続人の情報", 250, 178);
    CFormColumn a(t, 6, 6, 50, 186);
    a.Edit("氏名：", S::IDC_NAME)
        .Edit("ふりがな：", S::IDC_READING)
        .EditButton("郵便番号：", S::IDC_POSTAL, S::IDC_POSTAL_FIND, kPostalMark)
        .EditButton("住所：", S::IDC_ADDRESS, S::IDC_ADDRESS_POPUP, kListMark)
        .EditButton("生年月日：", S::IDC_BIRTH, S::IDC_BIRTH_PICK, kDateMark)
        .EditButton("相続日：", S::IDC_INHERITED, S::IDC_INHERITED_PICK, kDateMark)
        .Edit("電話番号：", S::IDC_TEL)
        .Edit("携帯電話：", S::IDC_MOBILE)
        .MultiEdit("備考：", S::IDC_REMARKS, 2);
    t.DefPushButton(IDOK, "OK", 136, 158, 50, 14);
    t.PushButton(IDCANCEL, "キャンセル", 192, 158, 50, 14);
    // The ids are those of the debtor page, since this dialog's message map listens for the same
    // two popup commands. They are hidden in OnInitDialog as well.
    t.PushButton(CMenuComCust::IDC_POPUP_CHOSEN, "U", 0, 0, 1, 1);
    t.PushButton(CMenuComCust::IDC_POPUP_CLOSED, "C", 0, 0, 1, 1);
    return t;
}

CDialogTemplate SendToTemplate() {
    CDialogTemplate t(CSendToDlg::IDD, "書類の送付先指定", 250, 80);
    t.LText(-1, "書類の送付先が，現住所と違う場合は，以下に送付先を記載してください。", 6, 6, 238, 10);
    CFormColumn a(t, 6, 22, 44, 194);
    a.Edit("郵便番号：", CSendToDlg::IDC_POSTAL).Edit("住所：", CSendToDlg::IDC_ADDRESS);
    t.DefPushButton(IDOK, "OK", 136, 60, 50, 14);
    t.PushButton(IDCANCEL, "キャンセル", 192, 60, 50, 14);
    return t;
}

namespace {
void RegisterMenuComCustTemplates() {
    // The chain stops at the first registration that returns false, and the templates after it are
    // then not registered. The result is not passed on to the caller.
    [[maybe_unused]] const bool s_registered = AfxRegisterDialogTemplate(CustPageTemplate()) && AfxRegisterDialogTemplate(SuccessorTemplate()) &&
                              AfxRegisterDialogTemplate(SendToTemplate());
}
}  // namespace

}  // namespace

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMenuComCust, CCommonPage)
    ON_BN_CLICKED(CMenuComCust::IDC_POSTAL_FIND, &CMenuComCust::OnPostalFind)
    ON_EN_KILLFOCUS(CMenuComCust::IDC_POSTAL, &CMenuComCust::OnPostalKillFocus)
    ON_BN_CLICKED(CMenuComCust::IDC_ADDRESS_POPUP, &CMenuComCust::OnAddressPopup)
    ON_BN_CLICKED(CMenuComCust::IDC_BORN_POPUP, &CMenuComCust::OnBornPopup)
    ON_BN_CLICKED(CMenuComCust::IDC_OLD_ADDRESS_POPUP, &CMenuComCust::OnOldAddressPopup)
    ON_BN_CLICKED(CMenuComCust::IDC_POPUP_CHOSEN, &CMenuComCust::OnPopupChosen)
    ON_BN_CLICKED(CMenuComCust::IDC_POPUP_CLOSED, &CMenuComCust::OnPopupClosed)
    ON_BN_CLICKED(CMenuComCust::IDC_BIRTH_PICK, &CMenuComCust::OnBirthPick)
    ON_BN_CLICKED(CMenuComCust::IDC_ACCOUNT_SET, &CMenuComCust::OnAccount)
    ON_BN_CLICKED(CMenuComCust::IDC_HEIR_SET, &CMenuComCust::OnHeir)
    ON_BN_CLICKED(CMenuComCust::IDC_PHOTO_SET, &CMenuComCust::OnPhoto)
    ON_BN_CLICKED(CMenuComCust::IDC_PHOTO_CLEAR, &CMenuComCust::OnPhotoClear)
    ON_BN_CLICKED(CMenuComCust::IDC_MAIL, &CMenuComCust::OnMail)
    ON_BN_CLICKED(CMenuComCust::IDC_COMPANY, &CMenuComCust::OnCompany)
    ON_CONTROL(CBN_CLOSEUP, CMenuComCust::IDC_MARK, &CMenuComCust::OnMarkCloseUp)
    ON_BN_CLICKED(CMenuComCust::IDC_SEND_TO, &CMenuComCust::OnSendTo)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CMenuComCust::CMenuComCust(CMenuCommon* host) : CCommonPage(IDD, host) {
    // The order of the field list matters: OpenPopup takes an index into it, so 0 is the address,
    // 1 the place of family register and 2 the old address. A field inserted in the middle would
    // shift what the three popup handlers open.
    m_aid = std::make_unique<CAddressAid>(
        *this, IDC_POSTAL,
        std::vector<CAddressAid::Field>{{IDC_ADDRESS, IDC_ADDRESS_POPUP}, {IDC_BORN, IDC_BORN_POPUP},
                                        {IDC_OLD_ADDRESS, IDC_OLD_ADDRESS_POPUP}},
        std::vector<int>{IDC_ADDRESS_POPUP, IDC_BORN_POPUP, IDC_OLD_ADDRESS_POPUP, IDC_POSTAL_FIND, IDC_BIRTH_PICK});
}

CMenuComCust::~CMenuComCust() = default;

void CMenuComCust::DoDataExchange(CDataExchange* pDX) {
    CCommonPage::DoDataExchange(pDX);
    CDebtorFields& f = m_fields;
    // DDX_Control attaches each member to its control on the first exchange and leaves it alone on
    // later ones. It comes before the texts so that the special edit classes are already in place
    // when the first text arrives.
    DDX_Control(pDX, IDC_NAME, m_editName);
    DDX_Control(pDX, IDC_READING, m_editReading);
    DDX_Control(pDX, IDC_STAFF, m_editStaff);
    DDX_Control(pDX, IDC_OLD_NAME, m_editOldName);
    DDX_Control(pDX, IDC_OLD_NAME_READING, m_editOldNameReading);
    DDX_Control(pDX, IDC_ADDRESS, m_editAddress);
    DDX_Control(pDX, IDC_BUILDING, m_editBuilding);
    DDX_Control(pDX, IDC_BORN, m_editBorn);
    DDX_Control(pDX, IDC_OLD_ADDRESS, m_editOldAddress);
    DDX_Control(pDX, IDC_REMARKS, m_editRemarks);
    DDX_Control(pDX, IDC_POSTAL, m_editPostal);
    DDX_Control(pDX, IDC_TEL, m_editTel);
    DDX_Control(pDX, IDC_EMAIL, m_editEmail);
    DDX_Control(pDX, IDC_BALANCE, m_editBalance);
    DDX_Control(pDX, IDC_ATTENTION, m_editAttention);
    DDX_Control(pDX, IDC_PHOTO, m_photo);
    ExchangeDebtorFields(pDX, f, true);
}

// The order counts here. The base call runs the first exchange, which attaches the controls; the
// combo lists are filled before the case's values are shown; and EnableByCompany comes last
// because it reads the check box that UpdateData(FALSE) has just set.
BOOL CMenuComCust::OnInitDialog() {
    CCommonPage::OnInitDialog();
    // This is the size OnSize measures growth from. Until it is set the rectangle is empty and
    // OnSize does nothing.
    GetWindowRect(&m_rcInitial);
    HideControls(this, {IDC_POPUP_CLOSED, IDC_POPUP_CHOSEN, IDOK, IDCANCEL});
    FillPolicyList(this, IDC_POLICY);
    if (auto* marks = static_cast<CComboBox*>(GetDlgItem(IDC_MARK)))
        for (const char* m : kListMarks) marks->AddString(m);
    CAddressAid::EnsureDirectory();
    // Without a case the page opens on the default fields.
    if (m_pCust) m_fields.Load(*m_pCust);
    // A COLORREF holds its bytes as blue, green, red from the top, so 0x0000FF is red; the notes
    // stand out in red on white.
    m_editAttention.SetTextColor(0x0000FF);
    m_editAttention.SetBackColor(0xFFFFFF);
    if (!m_fields.photo.IsEmpty()) m_photo.LoadPicture(m_fields.photo);
    if (m_fields.mark.IsEmpty()) m_fields.mark = kListMarks[0];
    UpdateData(FALSE);
    // Reading straight back leaves m_fields with the texts as the controls hold them, in case a
    // control took a value in another form.
    UpdateData(TRUE);
    EnableByCompany();
    return TRUE;
}

BOOL CMenuComCust::DestroyWindow() {
    // The popup is closed while the page and its controls still exist, since the helper works on
    // this window.
    m_aid->ClosePopup();
    return CCommonPage::DestroyWindow();
}

// With a window, the controls are read, converted to half width, stored and shown again in the
// converted form. Without one, m_fields is stored as it stands, so the method can be called before
// the page has been created.
void CMenuComCust::SaveToCase() {
    if (!m_pCust) return;
    if (m_hWnd) UpdateData(TRUE);
    m_fields.ToHalfWidth();
    // A balance that does not fit is reported here, but the store below still runs. The check that
    // keeps the user on the page is the one in CanLeave.
    if (m_hWnd && !kTypedYen.Fits(m_fields.balance)) RefuseTypedNumber(GetDlgItem(IDC_BALANCE), kTypedYen.Refusal(m_fields.balance));
    m_fields.Store(*m_pCust);
    if (m_hWnd) UpdateData(FALSE);
}

// The texts are read from the controls themselves, so no UpdateData is needed and m_fields is not
// changed by a refused entry. A box the dialog does not have is skipped. The first refusal ends
// the check, so the user sees one message at a time.
bool CheckDebtorDates(CWnd* dlg, const CDebtorFields& loaded) {
    // The acceptance date is stored as typed and read on the next opening: a changed text that names
    // no day would show as typed there, never as a day.
    if (CWnd* edit = dlg->GetDlgItem(CMenuComCust::IDC_ACCEPT)) {
        CString text = edit->GetWindowText();
        CDate date(0, 0, 0);
        // Both sides go through TypedDateText, so a difference it removes does not count as a
        // change. Three texts pass: one equal to the loaded one, an empty one, and one that reads
        // as a day. An unreadable text left as loaded does not block the page.
        if (TypedDateText(text) != TypedDateText(loaded.acceptLoaded) && !TypedDateText(text).IsEmpty() && !ReadTypedDate(text, date)) {
            RefuseTypedNumber(edit, "日付の指定が不正です");
            return false;
        }
    }
    // A changed registration date must name a day a moment holds (emptied, it would keep the stored
    // one silently).
    if (CWnd* edit = dlg->GetDlgItem(CMenuComCust::IDC_REGISTERED)) {
        CString text = edit->GetWindowText();
        __time64_t typed = 0;
        // Unlike the acceptance date there is no exception for an empty box: clearing a loaded
        // registration date is a change that reads as no moment, so it is refused. One that was
        // empty when loaded and still is passes.
        if (TypedDateText(text) != TypedDateText(loaded.registeredLoaded) && !ReadTypedMoment(TypedDateText(text), typed)) {
            RefuseTypedNumber(edit, "日付の指定が不正です");
            return false;
        }
    }
    // The birth date keeps any note, but a changed one written as a date must name a day; one stored
    // so by an older version holds nobody while it is left as it was, nor does a company's (greyed).
    if (CWnd* edit = dlg->GetDlgItem(CMenuComCust::IDC_BIRTH); edit && edit->IsWindowEnabled())
        if (!DateLeftAsLoaded(edit, loaded.birthLoaded) && !CheckTypedDayNote(edit)) return false;
    return true;
}

// Without a window nothing can have been typed, so there is nothing to hold back. Otherwise the
// name, the balance and the dates are tested in that order, and the first failure keeps the page
// open.
bool CMenuComCust::CanLeave() {
    if (!m_hWnd) return true;
    // Blanks alone name nobody, as an empty box does; a name stored so by an older file may stay.
    if (CWnd* name = GetDlgItem(IDC_NAME)) {
        const CString typed = name->GetWindowText();
        // The comparison with the stored name is exact. A case stored with a name of two blanks
        // may be left with those two blanks, but cutting them to one is refused. With no case, a
        // blank name is always refused.
        if (IsBlankText(typed) && (!m_pCust || typed != m_pCust->Name)) {
            RefuseTypedNumber(name, kNoDebtorName);
            return false;
        }
    }
    if (!CheckTypedNumber(GetDlgItem(IDC_BALANCE), kTypedYen)) return false;
    return CheckDebtorDates(this, m_fields);
}

// Reads the check box and not m_fields, so it is right whenever the control is. Greying the birth
// date also takes it out of CheckDebtorDates, which tests that box only while it is enabled.
void CMenuComCust::EnableByCompany() {
    const bool company = IsDlgButtonChecked(IDC_COMPANY) != 0;
    EnableControls(this, {IDC_PRESIDENT}, company);
    // A greyed field takes its list or date button with it.
    EnableControls(this, {IDC_BORN, IDC_BORN_POPUP, IDC_BIRTH, IDC_BIRTH_PICK}, !company);
}

void CMenuComCust::OnPostalFind() { m_aid->FindPostCode(); }
void CMenuComCust::OnPostalKillFocus() { m_aid->PostalKillFocus(); }
// The numbers in these three handlers are positions in the field list given to the helper in the
// constructor.
void CMenuComCust::OnAddressPopup() { m_aid->OpenPopup(0); }
void CMenuComCust::OnBornPopup() { m_aid->OpenPopup(1); }
void CMenuComCust::OnOldAddressPopup() { m_aid->OpenPopup(2); }
void CMenuComCust::OnPopupChosen() { m_aid->OnChosen(); }
void CMenuComCust::OnPopupClosed() { m_aid->ClosePopup(); }

void CMenuComCust::OnBirthPick() {
    // Takes in everything typed so far; otherwise the UpdateData(FALSE) after a chosen date would
    // put the older texts back in every box.
    UpdateData(TRUE);
    if (PickDateText(this, m_fields.birth)) UpdateData(FALSE);
}

// Both dialogs edit one local copy, so cancelling either leaves the case untouched. The detail
// button ends the small dialog with its own id as the result, and the large one then opens on the
// same copy; its result replaces the first, so only IDOK from the last dialog shown is accepted.
void CMenuComCust::OnAccount() {
    if (!m_pCust) return;
    UpdateData(TRUE);
    CAccount copy;
    copy.CopyFrom(m_pCust->transferAccount);
    CAccountSmall small(this);
    small.account = &copy;
    INT_PTR r = small.DoModal();
    if (r == CAccountSmall::IDC_DETAIL) {
        CAccountLarge large(this);
        large.account = &copy;
        r = large.DoModal();
    }
    if (r != IDOK) return;
    m_pCust->transferAccount.CopyFrom(copy);
    m_pCust->SetModified();
    // The box on the page is read-only and shows a text made from the account, so it has to be
    // rebuilt whenever the account changes.
    m_fields.accountText = m_pCust->transferAccount.GetDisplayText();
    UpdateData(FALSE);
}

// The dialog holds its own texts, and the case's heir is written only after IDOK.
void CMenuComCust::OnHeir() {
    if (!m_pCust) return;
    UpdateData(TRUE);
    CSuccessorDlg dlg(this);
    dlg.Load(m_pCust->Successor);
    if (dlg.DoModal() != IDOK) return;
    dlg.Store(m_pCust->Successor);
    // Raises the case to at least version 9 once an heir has been confirmed: 6 becomes 9, while 9
    // or 10 stays as it is.
    if (m_pCust->version <= 8) m_pCust->version = 9;
    m_pCust->SetModified();
    m_fields.heirName = m_pCust->Successor.name;
    UpdateData(FALSE);
}

void CMenuComCust::OnPhoto() {
    UpdateData(TRUE);
    CString path;
    if (!ChoosePhotoFile(this, path)) return;
    // The path has no control of its own in the data exchange, so UpdateData neither reads nor
    // overwrites it. It must be set here by hand, and the picture loaded separately.
    m_fields.photo = path;
    m_photo.LoadPicture(path);
    m_photo.Invalidate();
    UpdateData(FALSE);
}

void CMenuComCust::OnPhotoClear() {
    m_fields.photo.Empty();
    m_photo.LoadPicture("");
    m_photo.Invalidate();
    if (m_pCust) m_pCust->SetModified();
}

void CMenuComCust::OnMail() {
    // Reads the box first, so the message goes to the address as typed now, even if it has not
    // been saved.
    UpdateData(TRUE);
    OpenMailProgram(m_fields.email);
}

void CMenuComCust::OnCompany() {
    // The other fields are taken in as well, but what is greyed depends on the check box alone.
    UpdateData(TRUE);
    EnableByCompany();
}

// Puts the chosen mark into the caption of the menu's check box. It asks the list for its
// selection because m_fields.mark is not refreshed until the next exchange.
void CMenuComCust::OnMarkCloseUp() {
    CString mark;
    if (auto* marks = static_cast<CComboBox*>(GetDlgItem(IDC_MARK))) {
        int sel = marks->GetCurSel();
        // Index 0 and the -1 for no selection both leave the mark empty and end in the default
        // below; index 2, for example, shows the third entry.
        if (sel > 0) mark = marks->GetLBText(sel);
    }
    if (mark.IsEmpty()) mark = "◎";
    if (m_pHost)
        if (CWnd* check = m_pHost->Menu().MenuWindow()->GetDlgItem(IDC_MENU_MARK))
            check->SetWindowText(CString::Printf("債務者一覧に%sマークを付ける", mark.GetString()));
}

// The dialog works on its own two texts, so after a cancel m_fields keeps the earlier addressee.
void CMenuComCust::OnSendTo() {
    UpdateData(TRUE);
    CSendToDlg dlg(this);
    dlg.m_postal = m_fields.sendToPostcode;
    dlg.m_address = m_fields.sendToAddress;
    if (dlg.DoModal() != IDOK) return;
    m_fields.sendToPostcode = dlg.m_postal;
    m_fields.sendToAddress = dlg.m_address;
}

void CMenuComCust::OnSize(UINT, int, int) {
    // Sizing messages arrive while the window is being created, before OnInitDialog has recorded
    // the first size and before the controls can be relied on.
    if (m_rcInitial.right == m_rcInitial.left) return;
    CRect now;
    GetWindowRect(&now);
    CWnd* photo = GetDlgItem(IDC_PHOTO);
    CWnd* set = GetDlgItem(IDC_PHOTO_SET);
    CWnd* clear = GetDlgItem(IDC_PHOTO_CLEAR);
    CWnd* label = GetDlgItem(IDC_REMARKS_LABEL);
    CWnd* remarks = GetDlgItem(IDC_REMARKS);
    if (!photo || !set || !clear || !label || !remarks) return;
    const int w0 = m_rcInitial.Width();
    const int dW = now.Width() - w0;
    CRect rp, rs, rc;
    photo->GetWindowRect(&rp);
    ScreenToClient(&rp);
    // Left in screen coordinates on purpose: up to the second reading below only the width and
    // height are used.
    set->GetWindowRect(&rs);
    clear->GetWindowRect(&rc);
    // The picture takes the room the page gained beside the columns, clear of the fields and
    // their units at the columns' right edge.
    const int gap = 8, room = dW - 2 * gap;
    // If the page has grown by 216, room is 216 - 16 = 200. A picture narrower than that becomes
    // 200 by 150, starting 8 past the first width, and the buttons go to 8 + 150 + 16 = 174. The
    // test uses the picture's present width, so with less room the picture and its buttons stay
    // where they are.
    if (room > rp.Width()) {
        photo->MoveWindow(w0 + gap, 8, room, 3 * room / 4);
        set->MoveWindow(w0 + gap, 8 + 3 * room / 4 + 16, rs.Width(), rs.Height());
        clear->MoveWindow(w0 + gap + rs.Width() + 4, 8 + 3 * room / 4 + 16, rc.Width(), rc.Height());
        photo->GetWindowRect(&rp);
        ScreenToClient(&rp);
    }
    // Read again because the button may just have moved, and now in client coordinates, since the
    // label and the remarks are placed below it.
    set->GetWindowRect(&rs);
    ScreenToClient(&rs);
    CRect client;
    GetClientRect(&client);
    CRect rl;
    label->GetWindowRect(&rl);
    label->MoveWindow(rp.left, rs.bottom + 4, rl.Width(), rl.Height());
    const int top = rs.bottom + 22;
    // Continuing the example, a button 20 high ends at 194, so the remarks start at 216; in a
    // client area 500 high they get 500 - 8 - 216 = 276. The floor of 20 keeps the size from going
    // negative in a small window. The cast gives both arguments of max the same type.
    remarks->MoveWindow(rp.left, top, std::max(rp.Width(), 20), std::max((int)client.bottom - 8 - top, 20));
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSuccessorDlg, CDialog)
    ON_BN_CLICKED(CSuccessorDlg::IDC_POSTAL_FIND, &CSuccessorDlg::OnPostalFind)
    ON_EN_KILLFOCUS(CSuccessorDlg::IDC_POSTAL, &CSuccessorDlg::OnPostalKillFocus)
    ON_BN_CLICKED(CSuccessorDlg::IDC_ADDRESS_POPUP, &CSuccessorDlg::OnAddressPopup)
    ON_BN_CLICKED(CMenuComCust::IDC_POPUP_CHOSEN, &CSuccessorDlg::OnPopupChosen)
    ON_BN_CLICKED(CMenuComCust::IDC_POPUP_CLOSED, &CSuccessorDlg::OnPopupClosed)
    ON_BN_CLICKED(CSuccessorDlg::IDC_BIRTH_PICK, &CSuccessorDlg::OnBirthPick)
    ON_BN_CLICKED(CSuccessorDlg::IDC_INHERITED_PICK, &CSuccessorDlg::OnInheritedPick)
END_MESSAGE_MAP()

CSuccessorDlg::CSuccessorDlg(CWnd* parent) : CDialog(IDD, parent) {
    // There is one address field here, so OpenPopup is called with 0 only.
    m_aid = std::make_unique<CAddressAid>(*this, IDC_POSTAL,
                                          std::vector<CAddressAid::Field>{{IDC_ADDRESS, IDC_ADDRESS_POPUP}},
                                          std::vector<int>{IDC_ADDRESS_POPUP, IDC_POSTAL_FIND});
}

CSuccessorDlg::~CSuccessorDlg() = default;

// Call it before DoModal, because the dialog's first exchange shows these members. The two dates
// are kept a second time so that OnOK can tell an old text from a changed one.
void CSuccessorDlg::Load(const CSuccessor& h) {
    m_name = h.name, m_reading = h.reading, m_postal = h.postCode, m_address = h.address, m_tel = h.phone;
    m_mobile = h.mobile, m_birth = h.birthDate, m_inherited = h.inheritanceDate, m_remarks = h.remarks;
    m_birthLoaded = m_birth, m_inheritedLoaded = m_inherited;
}

// Copies the texts and nothing more; marking the case as modified is left to the caller, as OnHeir
// does.
void CSuccessorDlg::Store(CSuccessor& h) const {
    h.name = m_name, h.reading = m_reading, h.postCode = m_postal, h.address = m_address, h.phone = m_tel;
    h.mobile = m_mobile, h.birthDate = m_birth, h.inheritanceDate = m_inherited, h.remarks = m_remarks;
}

void CSuccessorDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NAME, m_name);
    DDX_Text(pDX, IDC_READING, m_reading);
    DDX_Text(pDX, IDC_POSTAL, m_postal);
    DDX_Text(pDX, IDC_ADDRESS, m_address);
    DDX_Text(pDX, IDC_BIRTH, m_birth);
    DDX_Text(pDX, IDC_INHERITED, m_inherited);
    DDX_Text(pDX, IDC_TEL, m_tel);
    DDX_Text(pDX, IDC_MOBILE, m_mobile);
    DDX_Text(pDX, IDC_REMARKS, m_remarks);
}

BOOL CSuccessorDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    HideControls(this, {CMenuComCust::IDC_POPUP_CHOSEN, CMenuComCust::IDC_POPUP_CLOSED});
    CAddressAid::EnsureDirectory();
    return TRUE;
}

void CSuccessorDlg::OnOK() {
    // The heir's dates are kept as typed: one written as a date must name a day, unless it is left as
    // an older version stored it.
    for (const auto& [id, loaded] : {std::pair<int, const CString*>{IDC_BIRTH, &m_birthLoaded}, {IDC_INHERITED, &m_inheritedLoaded}}) {
        CWnd* edit = GetDlgItem(id);
        // Returning before CDialog::OnOK keeps the dialog open and the members unread. The birth
        // date is tested first, so if both are wrong the inheritance date is reported on the next
        // attempt.
        if (!DateLeftAsLoaded(edit, *loaded) && !CheckTypedDayNote(edit)) return;
    }
    CDialog::OnOK();
}

BOOL CSuccessorDlg::DestroyWindow() {
    // As on the debtor page, the popup goes before the window it works on.
    m_aid->ClosePopup();
    return CDialog::DestroyWindow();
}

void CSuccessorDlg::OnPostalFind() { m_aid->FindPostCode(); }
void CSuccessorDlg::OnPostalKillFocus() { m_aid->PostalKillFocus(); }
void CSuccessorDlg::OnAddressPopup() { m_aid->OpenPopup(0); }
void CSuccessorDlg::OnPopupChosen() { m_aid->OnChosen(); }
void CSuccessorDlg::OnPopupClosed() { m_aid->ClosePopup(); }
void CSuccessorDlg::OnBirthPick() {
    // The other boxes are read first so that showing the chosen date does not undo what was typed
    // in them.
    UpdateData(TRUE);
    if (PickDateText(this, m_birth)) UpdateData(FALSE);
}
void CSuccessorDlg::OnInheritedPick() {
    UpdateData(TRUE);
    if (PickDateText(this, m_inherited)) UpdateData(FALSE);
}

// ---------------------------------------------------------------------------------------------

CSendToDlg::CSendToDlg(CWnd* parent) : CDialog(IDD, parent) {}

// The caller fills the two texts before DoModal and reads them after IDOK; the dialog base class
// runs this exchange when it opens and again on OK.
void CSendToDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_POSTAL, m_postal);
    DDX_Text(pDX, IDC_ADDRESS, m_address);
}

// Gives other files a way to the registration function, which is local to this one. Call it before
// any of the three dialogs is created from its IDD.
void RegisterMenuComCustResources() { RegisterMenuComCustTemplates(); }
