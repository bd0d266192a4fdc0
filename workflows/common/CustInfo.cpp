/*
 * Lays out and runs the dialog that collects a new debtor's particulars in m_fields, touching no
 * case. It uses the debtor page's control ids, so the shared field and layout helpers work on it
 * unchanged. UpdateData moves values between the controls and m_fields, and the postcode and
 * address handlers pass their work to CAddressAid. OK checks and normalises the fields before
 * closing. The template is built in code and has to be registered through
 * RegisterCustInfoResources before the dialog is opened.
 */
#include "workflows/common/CustInfo.h"

#include "common/TextConvert.h"
#include "controls/InputEdits.h"
#include "core/MessageBox.h"
#include "workflows/common/CommonPage.h"
#include "workflows/common/FormLayout.h"
#include "workflows/common/MenuComCust.h"
#include "workflows/common/WorkflowServices.h"

namespace {

using InfoP = CMenuComCust;  // the same control ids as the debtor page

CDialogTemplate CustInfoTemplate() {
    CDialogTemplate t(CCustInfo::IDD, "債務者情報", 600, 270);
    AddDebtorColumns(t, false);

    // The fields end a margin short of the dialog's right edge.
    CFormColumn c(t, 400, 4, 106, 90);
    c.Edit("勤務先：", InfoP::IDC_OFFICE)
        .Edit("電話番号：", InfoP::IDC_OFFICE_TEL)
        .Edit("契約書による過払報酬額：", InfoP::IDC_AGREEMENT)
        .Check("会社の場合", InfoP::IDC_COMPANY)
        .Edit("代表取締役氏名：", InfoP::IDC_PRESIDENT)
        .Check("破産管財事件（破産管財用のデータを作成する）", InfoP::IDC_TRUSTEE)
        .Check("受任通知をまだ作成しない", InfoP::IDC_NO_NOTICE);
    t.LText(InfoP::IDC_PHOTO, "", c.X(), c.Y(), 80, 60, SS_SUNKEN);
    t.PushButton(InfoP::IDC_PHOTO_SET, "画像登録...", c.X() + 84, c.Y(), 50, 13);
    t.PushButton(InfoP::IDC_PHOTO_CLEAR, "クリア", c.X() + 84, c.Y() + 16, 50, 13);
    // The photo box and its buttons are placed by hand, so the column is moved past them: 60 for
    // the box and 4 as a gap.
    c.Skip(64);
    t.LText(-1, "備考：", c.X(), c.Y(), 60, 10);
    // The width 196 is the 106 and 90 of the column above, so the box ends at 596 like the fields.
    // ES_WANTRETURN lets Enter start a new line instead of pressing the default OK button.
    t.EditText(InfoP::IDC_REMARKS, c.X(), c.Y() + 12, 196, 40, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL);
    t.DefPushButton(IDOK, "OK", 486, 250, 50, 14);
    t.PushButton(IDCANCEL, "キャンセル", 542, 250, 54, 14);
    // These two buttons only receive commands, which the message map hands to OnPopupClosed and
    // OnPopupChosen. OnInitDialog hides them.
    t.PushButton(InfoP::IDC_POPUP_CLOSED, "C", 0, 0, 1, 1);
    t.PushButton(InfoP::IDC_POPUP_CHOSEN, "U", 0, 0, 1, 1);
    return t;
}
namespace {
void RegisterCustInfoTemplates() {
    // The static makes the registration happen on the first call only.
    [[maybe_unused]] const bool s_registered = AfxRegisterDialogTemplate(CustInfoTemplate());
}
}  // namespace

const char* const kPolicies[] = {"任意整理（一括）", "任意整理（分割）", "破産処理（同廃）", "破産処理（少管)",
                                 "破産処理（未定）", "個人再生",         "過払いのみ",       "ヤミ金処理"};

}  // namespace

BEGIN_MESSAGE_MAP(CCustInfo, CDialog)
    ON_BN_CLICKED(CMenuComCust::IDC_POSTAL_FIND, &CCustInfo::OnPostalFind)
    ON_EN_KILLFOCUS(CMenuComCust::IDC_POSTAL, &CCustInfo::OnPostalKillFocus)
    ON_BN_CLICKED(CMenuComCust::IDC_ADDRESS_POPUP, &CCustInfo::OnAddressPopup)
    ON_BN_CLICKED(CMenuComCust::IDC_BORN_POPUP, &CCustInfo::OnBornPopup)
    ON_BN_CLICKED(CMenuComCust::IDC_OLD_ADDRESS_POPUP, &CCustInfo::OnOldAddressPopup)
    ON_BN_CLICKED(CMenuComCust::IDC_POPUP_CHOSEN, &CCustInfo::OnPopupChosen)
    ON_BN_CLICKED(CMenuComCust::IDC_POPUP_CLOSED, &CCustInfo::OnPopupClosed)
    ON_BN_CLICKED(CMenuComCust::IDC_BIRTH_PICK, &CCustInfo::OnBirthPick)
    ON_BN_CLICKED(CMenuComCust::IDC_PHOTO_SET, &CCustInfo::OnPhoto)
    ON_BN_CLICKED(CMenuComCust::IDC_PHOTO_CLEAR, &CCustInfo::OnPhotoClear)
    ON_BN_CLICKED(CMenuComCust::IDC_MAIL, &CCustInfo::OnMail)
    ON_BN_CLICKED(CMenuComCust::IDC_COMPANY, &CCustInfo::OnCompany)
END_MESSAGE_MAP()

CCustInfo::CCustInfo(CWnd* parent) : CDialog(IDD, parent) {
    // The order of the three address fields matters: the popup handlers below pass 0, 1 and 2 to
    // OpenPopup as positions in this list.
    m_aid = std::make_unique<CAddressAid>(
        *this, InfoP::IDC_POSTAL,
        std::vector<CAddressAid::Field>{{InfoP::IDC_ADDRESS, InfoP::IDC_ADDRESS_POPUP}, {InfoP::IDC_BORN, InfoP::IDC_BORN_POPUP},
                                        {InfoP::IDC_OLD_ADDRESS, InfoP::IDC_OLD_ADDRESS_POPUP}},
        std::vector<int>{InfoP::IDC_ADDRESS_POPUP, InfoP::IDC_BORN_POPUP, InfoP::IDC_OLD_ADDRESS_POPUP, InfoP::IDC_POSTAL_FIND,
                         InfoP::IDC_BIRTH_PICK});
}

CCustInfo::~CCustInfo() = default;

BOOL CCustInfo::DestroyWindow() {
    // The popup has to go while the dialog's window and controls still exist.
    m_aid->ClosePopup();
    return CDialog::DestroyWindow();
}

void CCustInfo::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    CDebtorFields& f = m_fields;
    const std::pair<int, CEdit*> wrappers[] = {
        {InfoP::IDC_NAME, &m_editName},           {InfoP::IDC_DESK, &m_editDesk},         {InfoP::IDC_STAFF, &m_editStaff},
        {InfoP::IDC_READING, &m_editReading},     {InfoP::IDC_BIRTH, &m_editBirth},       {InfoP::IDC_OLD_NAME, &m_editOldName},
        {InfoP::IDC_OLD_NAME_READING, &m_editOldReading}, {InfoP::IDC_ADDRESS, &m_editAddress},
        {InfoP::IDC_BUILDING, &m_editBuilding},   {InfoP::IDC_BORN, &m_editBorn},         {InfoP::IDC_OLD_ADDRESS, &m_editOldAddress},
        {InfoP::IDC_INTRODUCE, &m_editIntroduce}, {InfoP::IDC_REMARKS, &m_editRemarks},   {InfoP::IDC_PRESIDENT, &m_editPresident},
        {InfoP::IDC_POSTAL, &m_editPostal},       {InfoP::IDC_TEL, &m_editTel},           {InfoP::IDC_EMAIL, &m_editEmail},
        {InfoP::IDC_ATTENTION, &m_editAttention},
    };
    // The controls are attached to their wrappers before the fields are exchanged, so the first
    // values already go into the specialised edits.
    for (auto [id, edit] : wrappers) DDX_Control(pDX, id, *edit);
    DDX_Control(pDX, InfoP::IDC_PHOTO, m_photo);
    ExchangeDebtorFields(pDX, f, false);
}

BOOL CCustInfo::OnInitDialog() {
    if (auto* combo = static_cast<CComboBox*>(GetDlgItem(InfoP::IDC_POLICY))) {
        for (const char* p : kPolicies) combo->AddString(p);
    }
    FillPolicyList(this, InfoP::IDC_POLICY);
    CAddressAid::EnsureDirectory();
    // The base call runs the first data exchange. The policy list must be filled before it, or a
    // preset choice would find no entry to select; the wrapped controls used below are attached
    // only after it.
    CDialog::OnInitDialog();
    HideControls(this, {InfoP::IDC_POPUP_CLOSED, InfoP::IDC_POPUP_CHOSEN});
    if (!m_fields.photo.IsEmpty()) m_photo.LoadPicture(m_fields.photo);
    // Colours are stored as blue, green, red from the high byte down, so 0x0000FF is red text,
    // here on white.
    m_editAttention.SetTextColor(0x0000FF);
    m_editAttention.SetBackColor(0xFFFFFF);
    // Reads the company box itself, so it has to follow the exchange that sets the box from
    // m_fields.
    EnableByCompany();
    return TRUE;
}

void CCustInfo::OnOK() {
    // A failed exchange, like each refusal below, returns without EndDialog and leaves the dialog
    // open for correction.
    if (!UpdateData(TRUE)) return;
    // Blanks alone name nobody, as an empty box does.
    if (IsBlankText(m_fields.name)) {
        RefuseTypedNumber(GetDlgItem(InfoP::IDC_NAME), kNoDebtorName);
        return;
    }
    // The birth date among them: kept as typed and read for the age.
    if (!CheckDebtorDates(this, m_fields)) return;
    m_fields.ToHalfWidth();
    // Ends the dialog directly, because the base OnOK would read the controls again and overwrite
    // the half-width texts in m_fields with what was typed.
    EndDialog(IDOK);
}

// Switches the fields that depend on the kind of debtor: a company has a president but no place or
// date of birth. Disabled fields keep their contents.
void CCustInfo::EnableByCompany() {
    const bool company = IsDlgButtonChecked(InfoP::IDC_COMPANY) != 0;
    EnableControls(this, {InfoP::IDC_PRESIDENT}, company);
    // A greyed field takes its list or date button with it.
    EnableControls(this, {InfoP::IDC_BORN, InfoP::IDC_BORN_POPUP, InfoP::IDC_BIRTH, InfoP::IDC_BIRTH_PICK}, !company);
}

void CCustInfo::OnPostalFind() { m_aid->FindPostCode(); }
void CCustInfo::OnPostalKillFocus() { m_aid->PostalKillFocus(); }
void CCustInfo::OnAddressPopup() { m_aid->OpenPopup(0); }
void CCustInfo::OnBornPopup() { m_aid->OpenPopup(1); }
void CCustInfo::OnOldAddressPopup() { m_aid->OpenPopup(2); }
void CCustInfo::OnPopupChosen() { m_aid->OnChosen(); }
void CCustInfo::OnPopupClosed() { m_aid->ClosePopup(); }

void CCustInfo::OnBirthPick() {
    // Everything typed so far is read in first, because the UpdateData(FALSE) after a picked date
    // rewrites all the controls and would undo it. A cancelled picker changes nothing.
    UpdateData(TRUE);
    if (PickDateText(this, m_fields.birth)) UpdateData(FALSE);
}

void CCustInfo::OnPhoto() {
    UpdateData(TRUE);
    CString path;
    if (!ChoosePhotoFile(this, path)) return;
    // The field holds only the image's path; a cancelled choice has already returned and keeps the
    // former picture.
    m_fields.photo = path;
    m_photo.LoadPicture(path);
    m_photo.Invalidate();
}

void CCustInfo::OnPhotoClear() {
    // Path and picture are cleared together, so that the caller does not receive the path of an
    // image no longer shown.
    m_fields.photo.Empty();
    m_photo.LoadPicture("");
    m_photo.Invalidate();
}

void CCustInfo::OnMail() {
    // Fetches the mail address as it stands in the box now, not as it was at the last exchange.
    UpdateData(TRUE);
    OpenMailProgram(m_fields.email);
}

void CCustInfo::OnCompany() {
    UpdateData(TRUE);
    EnableByCompany();
}

void RegisterCustInfoResources() { RegisterCustInfoTemplates(); }
