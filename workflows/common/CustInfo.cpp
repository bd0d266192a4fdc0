#include "workflows/common/CustInfo.h"

#include "core/MessageBox.h"
#include "workflows/common/CommonPage.h"
#include "workflows/common/FormLayout.h"
#include "workflows/common/MenuComCust.h"
#include "workflows/common/WorkflowServices.h"

namespace {

using P = CMenuComCust;  // the same control ids as the debtor page

CDialogTemplate Template() {
    CDialogTemplate t(CCustInfo::IDD, "債務者情報", 600, 270);
    AddDebtorColumns(t, false);

    CFormColumn c(t, 400, 4, 106, 94);
    c.Edit("勤務先：", P::IDC_OFFICE)
        .Edit("電話番号：", P::IDC_OFFICE_TEL)
        .Edit("契約書による過払報酬額：", P::IDC_AGREEMENT)
        .Check("会社の場合", P::IDC_COMPANY)
        .Edit("代表取締役氏名：", P::IDC_PRESIDENT)
        .Check("破産管財事件（破産管財用のデータを作成する）", P::IDC_TRUSTEE)
        .Check("受任通知をまだ作成しない", P::IDC_NO_NOTICE);
    t.LText(P::IDC_PHOTO, "", c.X(), c.Y(), 80, 60, SS_SUNKEN);
    t.PushButton(P::IDC_PHOTO_SET, "画像登録...", c.X() + 84, c.Y(), 50, 13);
    t.PushButton(P::IDC_PHOTO_CLEAR, "クリア", c.X() + 84, c.Y() + 16, 50, 13);
    c.Skip(64);
    t.LText(-1, "備考：", c.X(), c.Y(), 60, 10);
    t.EditText(P::IDC_REMARKS, c.X(), c.Y() + 12, 196, 40, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL);
    t.DefPushButton(IDOK, "OK", 486, 250, 50, 14);
    t.PushButton(IDCANCEL, "キャンセル", 542, 250, 54, 14);
    t.PushButton(P::IDC_POPUP_CLOSED, "C", 0, 0, 1, 1);
    t.PushButton(P::IDC_POPUP_CHOSEN, "U", 0, 0, 1, 1);
    return t;
}
namespace {
void RegisterHere() {
    [[maybe_unused]] const bool s_registered = AfxRegisterDialogTemplate(Template());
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
    m_aid = std::make_unique<CAddressAid>(
        *this, P::IDC_POSTAL,
        std::vector<CAddressAid::Field>{{P::IDC_ADDRESS, P::IDC_ADDRESS_POPUP}, {P::IDC_BORN, P::IDC_BORN_POPUP},
                                        {P::IDC_OLD_ADDRESS, P::IDC_OLD_ADDRESS_POPUP}},
        std::vector<int>{P::IDC_ADDRESS_POPUP, P::IDC_BORN_POPUP, P::IDC_OLD_ADDRESS_POPUP, P::IDC_POSTAL_FIND,
                         P::IDC_BIRTH_PICK});
}

CCustInfo::~CCustInfo() = default;

BOOL CCustInfo::DestroyWindow() {
    m_aid->ClosePopup();
    return CDialog::DestroyWindow();
}

void CCustInfo::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    CDebtorFields& f = m_fields;
    const std::pair<int, CEdit*> wrappers[] = {
        {P::IDC_NAME, &m_editName},           {P::IDC_DESK, &m_editDesk},         {P::IDC_STAFF, &m_editStaff},
        {P::IDC_READING, &m_editReading},     {P::IDC_BIRTH, &m_editBirth},       {P::IDC_OLD_NAME, &m_editOldName},
        {P::IDC_OLD_NAME_READING, &m_editOldReading}, {P::IDC_ADDRESS, &m_editAddress},
        {P::IDC_BUILDING, &m_editBuilding},   {P::IDC_BORN, &m_editBorn},         {P::IDC_OLD_ADDRESS, &m_editOldAddress},
        {P::IDC_INTRODUCE, &m_editIntroduce}, {P::IDC_REMARKS, &m_editRemarks},   {P::IDC_PRESIDENT, &m_editPresident},
        {P::IDC_POSTAL, &m_editPostal},       {P::IDC_TEL, &m_editTel},           {P::IDC_EMAIL, &m_editEmail},
        {P::IDC_ATTENTION, &m_editAttention},
    };
    for (auto [id, edit] : wrappers) DDX_Control(pDX, id, *edit);
    DDX_Control(pDX, P::IDC_PHOTO, m_photo);
    ExchangeDebtorFields(pDX, f, false);
}

BOOL CCustInfo::OnInitDialog() {
    if (auto* combo = static_cast<CComboBox*>(GetDlgItem(P::IDC_POLICY))) {
        for (const char* p : kPolicies) combo->AddString(p);
    }
    FillPolicyList(this, P::IDC_POLICY);
    CAddressAid::EnsureDirectory();
    CDialog::OnInitDialog();
    HideControls(this, {P::IDC_POPUP_CLOSED, P::IDC_POPUP_CHOSEN});
    if (!m_fields.photo.IsEmpty()) m_photo.LoadPicture(m_fields.photo);
    m_editAttention.SetTextColor(0x0000FF);
    m_editAttention.SetBackColor(0xFFFFFF);
    EnableByCompany();
    return TRUE;
}

void CCustInfo::OnOK() {
    if (!UpdateData(TRUE)) return;
    if (m_fields.name.IsEmpty()) {
        AfxMessageBox("債務者の名前が入力されていません。");
        return;
    }
    m_fields.ToHalfWidth();
    EndDialog(IDOK);
}

void CCustInfo::EnableByCompany() {
    const bool company = IsDlgButtonChecked(P::IDC_COMPANY) != 0;
    EnableControls(this, {P::IDC_PRESIDENT}, company);
    EnableControls(this, {P::IDC_BORN, P::IDC_BIRTH}, !company);
}

void CCustInfo::OnPostalFind() { m_aid->FindPostCode(); }
void CCustInfo::OnPostalKillFocus() { m_aid->PostalKillFocus(); }
void CCustInfo::OnAddressPopup() { m_aid->OpenPopup(0); }
void CCustInfo::OnBornPopup() { m_aid->OpenPopup(1); }
void CCustInfo::OnOldAddressPopup() { m_aid->OpenPopup(2); }
void CCustInfo::OnPopupChosen() { m_aid->OnChosen(); }
void CCustInfo::OnPopupClosed() { m_aid->ClosePopup(); }

void CCustInfo::OnBirthPick() {
    UpdateData(TRUE);
    if (PickDateText(this, m_fields.birth)) UpdateData(FALSE);
}

void CCustInfo::OnPhoto() {
    UpdateData(TRUE);
    CString path;
    if (!ChoosePhotoFile(this, path)) return;
    m_fields.photo = path;
    m_photo.LoadPicture(path);
    m_photo.Invalidate();
}

void CCustInfo::OnPhotoClear() {
    m_fields.photo.Empty();
    m_photo.LoadPicture("");
    m_photo.Invalidate();
}

void CCustInfo::OnMail() {
    UpdateData(TRUE);
    OpenMailProgram(m_fields.email);
}

void CCustInfo::OnCompany() {
    UpdateData(TRUE);
    EnableByCompany();
}

void RegisterCustInfoResources() { RegisterHere(); }
