/*
 * Edits the user and office data of one profile in a dialog that works on its own copy. A caller
 * fills the members with CopyFrom, shows the dialog and takes them back with CopyTo after OK;
 * saving the profile is left to the caller. The handlers that fill in an address or a postal code
 * first read all boxes into the members and then write them back, so that text typed elsewhere is
 * kept. Address candidates come in a modeless popup, whose two command ids are handled in
 * OnCommand.
 */
#include "app/profile/UserInfo.h"

#include "common/TextConvert.h"
#include "controls/AccountDlg.h"
#include "controls/AddressChoice.h"
#include "masters/Masters.h"
#include "masters/dialogs/PostalLookup.h"
#include "model/AppServices.h"
#include "model/Env.h"

namespace {
namespace {
void RegisterUserInfoTemplates() {
    // The labels of the two number fields have ids of their own because ApplyProfessionRule
    // changes their text. The disabled 1x1 buttons have no entry in the message map: OnCommand
    // takes their ids itself.
    [[maybe_unused]] const bool s_template = AfxRegisterDialogTemplate(
        CDialogTemplate(CUserInfo::IDD, "利用者情報", 300, 290)
            .LText(-1, "職種：", 7, 9, 80, 9)
            .ComboBox(CUserInfo::IDC_PROFESSION, 90, 7, 90, 60)
            .LText(-1, "氏名：", 7, 25, 80, 9)
            .EditText(CUserInfo::IDC_NAME, 90, 23, 200, 13)
            .LText(-1, "読み：", 7, 41, 80, 9)
            .EditText(CUserInfo::IDC_YOMI, 90, 39, 200, 13)
            .LText(-1, "郵便番号：", 7, 57, 80, 9)
            .EditText(CUserInfo::IDC_POSTCODE, 90, 55, 60, 13)
            .PushButton(CUserInfo::IDC_FROM_ADDRESS, "〒検索", 155, 54, 40, 14)
            .LText(-1, "住所：", 7, 73, 80, 9)
            .EditText(CUserInfo::IDC_ADDRESS, 90, 71, 155, 13)
            .PushButton(CUserInfo::IDC_CANDIDATES, "候補", 250, 70, 40, 14)
            .LText(-1, "建物名：", 7, 89, 80, 9)
            .EditText(CUserInfo::IDC_BUILDING, 90, 87, 200, 13)
            .LText(-1, "事務所名：", 7, 105, 80, 9)
            .EditText(CUserInfo::IDC_OFFICE, 90, 103, 200, 13)
            .LText(-1, "所属：", 7, 121, 80, 9)
            .EditText(CUserInfo::IDC_SHOZOKU, 90, 119, 200, 13)
            .LText(-1, "代表電話番号：", 7, 137, 80, 9)
            .EditText(CUserInfo::IDC_TEL, 90, 135, 100, 13)
            .LText(-1, "FAX番号：", 7, 153, 80, 9)
            .EditText(CUserInfo::IDC_FAX, 90, 151, 100, 13)
            .LText(-1, "債務整理担当者電話：", 7, 169, 80, 9)
            .EditText(CUserInfo::IDC_SAIMU_TEL, 90, 167, 100, 13)
            .LText(CUserInfo::IDC_TOUROKU_LABEL, "登録番号：", 7, 185, 80, 9)
            .EditText(CUserInfo::IDC_TOUROKU, 90, 183, 100, 13)
            .LText(CUserInfo::IDC_NINTEI_LABEL, "認定番号：", 7, 201, 80, 9)
            .EditText(CUserInfo::IDC_NINTEI, 90, 199, 100, 13)
            .GroupBox(-1, "報酬手数料等振込先口座情報", 7, 217, 286, 38)
            .EditText(CUserInfo::IDC_ACCOUNT_TEXT, 14, 232, 220, 13, ES_AUTOHSCROLL | ES_READONLY)
            .PushButton(CUserInfo::IDC_ACCOUNT, "設定...", 240, 231, 46, 14)
            .PushButton(CUserInfo::IDC_POPUP_CHOSE, "U", 0, 0, 1, 1, WS_DISABLED)
            .PushButton(CUserInfo::IDC_POPUP_CLOSED, "C", 0, 0, 1, 1, WS_DISABLED)
            .DefPushButton(IDOK, "OK", 184, 266, 52, 14)
            .PushButton(IDCANCEL, "キャンセル", 241, 266, 52, 14));
}
}  // namespace
}  // namespace

// The profession needs both notifications: a choice made with the arrow keys while the list is
// shut sends no close-up. Running the rule twice gives the same result.
BEGIN_MESSAGE_MAP(CUserInfo, CDialog)
    ON_CONTROL(CBN_CLOSEUP, CUserInfo::IDC_PROFESSION, &CUserInfo::OnProfessionCloseUp)
    ON_CBN_SELCHANGE(CUserInfo::IDC_PROFESSION, &CUserInfo::OnProfessionCloseUp)
    ON_EN_KILLFOCUS(CUserInfo::IDC_POSTCODE, &CUserInfo::OnPostcodeKillFocus)
    ON_BN_CLICKED(CUserInfo::IDC_FROM_ADDRESS, &CUserInfo::OnFromAddress)
    ON_BN_CLICKED(CUserInfo::IDC_CANDIDATES, &CUserInfo::OnCandidates)
    ON_BN_CLICKED(CUserInfo::IDC_ACCOUNT, &CUserInfo::OnAccount)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CUserInfo::CUserInfo(CWnd* parent) : CDialog(IDD, parent) {}

// After OnDestroy m_popup is already null and there is no window left, so this second call changes
// nothing.
CUserInfo::~CUserInfo() { ClosePopup(); }

void CUserInfo::OnDestroy() {
    ClosePopup();
    CDialog::OnDestroy();
}

// Without withName the name and reading stay as they were, empty in a new dialog; AddUser uses
// this to start from the current user's settings.
void CUserInfo::CopyFrom(const CEnv& env, bool withName) {
    m_profession = env.Shokushu;
    if (withName) {
        m_name = env.Name;
        m_yomi = env.Yomi;
    }
    m_postcode = env.Postcode;
    m_address = env.Address;
    m_building = env.Building;
    m_office = env.OfficeName;
    m_shozoku = env.Shozoku;
    m_tel = env.Tel;
    m_fax = env.Fax;
    m_saimuTel = env.SaimuTel;
    m_touroku = env.TourokuNo;
    m_nintei = env.NinteiNo;
    m_account.CopyFrom(env.account);
}

// Name and reading are written even when CopyFrom left them out, so a new user never keeps the old
// user's. Fields of the record that the dialog does not have stay untouched.
void CUserInfo::CopyTo(CEnv& env) const {
    env.Shokushu = m_profession;
    env.Name = m_name;
    env.Yomi = m_yomi;
    env.Postcode = m_postcode;
    env.Address = m_address;
    env.Building = m_building;
    env.OfficeName = m_office;
    env.Shozoku = m_shozoku;
    env.Tel = m_tel;
    env.Fax = m_fax;
    env.SaimuTel = m_saimuTel;
    env.TourokuNo = m_touroku;
    env.NinteiNo = m_nintei;
    env.account.CopyFrom(m_account);
}

void CUserInfo::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, IDC_PROFESSION, m_professionList);
    // Japanese text opens the input method; postal codes and telephone numbers close it.
    const int zen[] = {IDC_NAME, IDC_YOMI, IDC_ADDRESS, IDC_BUILDING, IDC_OFFICE, IDC_SHOZOKU, IDC_TOUROKU, IDC_NINTEI};
    // The count has to match both the id list and the size of m_zenEdits in the header; a box
    // added to one needs the others changed too.
    for (int i = 0; i < 8; ++i) DDX_Control(pDX, zen[i], m_zenEdits[i]);
    DDX_Control(pDX, IDC_POSTCODE, m_postcodeEdit);
    const int han[] = {IDC_TEL, IDC_FAX, IDC_SAIMU_TEL};
    for (int i = 0; i < 3; ++i) DDX_Control(pDX, han[i], m_hanEdits[i]);
    // The profession is kept as its text, not as an index, and is selected by an exact match with
    // a list entry.
    DDX_CBStringExact(pDX, IDC_PROFESSION, m_profession);
    DDX_Text(pDX, IDC_NAME, m_name);
    DDX_Text(pDX, IDC_YOMI, m_yomi);
    DDX_Text(pDX, IDC_POSTCODE, m_postcode);
    DDX_Text(pDX, IDC_ADDRESS, m_address);
    DDX_Text(pDX, IDC_BUILDING, m_building);
    DDX_Text(pDX, IDC_OFFICE, m_office);
    DDX_Text(pDX, IDC_SHOZOKU, m_shozoku);
    DDX_Text(pDX, IDC_TEL, m_tel);
    DDX_Text(pDX, IDC_FAX, m_fax);
    DDX_Text(pDX, IDC_SAIMU_TEL, m_saimuTel);
    DDX_Text(pDX, IDC_TOUROKU, m_touroku);
    DDX_Text(pDX, IDC_NINTEI, m_nintei);
}

BOOL CUserInfo::OnInitDialog() {
    // The list is filled before the base call, whose first data exchange selects the stored
    // profession among the entries. m_professionList is not attached until that exchange, hence
    // GetDlgItem. ApplyProfessionRule takes index 0 as the lawyer, so the order of the entries
    // matters.
    auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_PROFESSION));
    list->AddString("弁護士");
    list->AddString("司法書士");
    CDialog::OnInitDialog();
    Masters().postCodes.EnsureOpen();
    SetDlgItemText(IDC_ACCOUNT_TEXT, m_account.GetDisplayText());
    ApplyProfessionRule();
    return TRUE;
}

// A lawyer has neither registration nor certification number of a judicial scrivener: the labels are
// emptied and the boxes greyed where they stand, their text kept for a change back.
void CUserInfo::ApplyProfessionRule() {
    // With nothing selected GetCurSel gives -1, which is not a lawyer: both numbers stay open for
    // input.
    bool lawyer = m_professionList.GetCurSel() == 0;
    SetDlgItemText(IDC_TOUROKU_LABEL, lawyer ? "" : "登録番号：");
    SetDlgItemText(IDC_NINTEI_LABEL, lawyer ? "" : "認定番号：");
    GetDlgItem(IDC_TOUROKU)->EnableWindow(!lawyer);
    GetDlgItem(IDC_NINTEI)->EnableWindow(!lawyer);
}

void CUserInfo::OnProfessionCloseUp() { ApplyProfessionRule(); }

void CUserInfo::OnPostcodeKillFocus() {
    ClosePopup();
    UpdateData(TRUE);
    // An address already there is never replaced; the postal code fills an empty one only.
    if (m_postcode.IsEmpty() || !m_address.IsEmpty()) return;
    m_address = Masters().postCodes.FindAddress(m_postcode);
    UpdateData(FALSE);
}

void CUserInfo::OnFromAddress() {
    UpdateData(TRUE);
    if (PostalCodeFromAddress(m_postcode, m_address, m_building, "住所を先に入力してください", MB_ICONEXCLAMATION))
        UpdateData(FALSE);
}

void CUserInfo::OnCandidates() {
    UpdateData(TRUE);
    OpenPopup(m_address);
}

// Shows the candidate list when the directory has entries for the address, otherwise the keypad.
// Both are modeless, so this returns with the popup open. m_popupMode must match the class
// created, because OnCommand casts m_popup by it.
void CUserInfo::OpenPopup(const CString& address) {
    CString candidates = PostalDirectory().ListAddressCandidates(address);
    if (!candidates.IsEmpty()) {
        auto* list = new CAddressChoice1Dlg(this);
        list->addressText = address;
        list->candidateText = candidates;
        list->Create();
        m_popup = list;
        m_popupMode = 1;
    } else {
        auto* keypad = new CAddressChoice2Dlg(this);
        keypad->addressText = address;
        keypad->Create();
        m_popup = keypad;
        m_popupMode = 2;
    }
    CRect edit;
    GetDlgItem(IDC_ADDRESS)->GetWindowRect(&edit);
    PlaceUnder(m_popup, edit);
    // The buttons stay off while a popup is open, so that a second one cannot replace m_popup.
    EnablePopupButtons(false);
}

// May be called with no popup open. The window check is for the destructor, which can run after
// the dialog's window has gone.
void CUserInfo::ClosePopup() {
    if (m_popup) m_popup->DestroyWindow();
    m_popup = nullptr;
    m_popupMode = 0;
    if (GetSafeHwnd()) EnablePopupButtons(true);
}

void CUserInfo::EnablePopupButtons(bool on) {
    for (int id : {IDC_CANDIDATES, IDC_FROM_ADDRESS, IDC_ACCOUNT})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
}

BOOL CUserInfo::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The whole wParam is compared, so the id matches only with a notification code of 0 in the
    // high word.
    if (wParam == IDC_POPUP_CHOSE && m_popup) {
        UpdateData(TRUE);
        if (m_popupMode == 1) {
            auto* list = static_cast<CAddressChoice1Dlg*>(m_popup);
            m_address = list->addressText;
            UpdateData(FALSE);
            // The address just chosen is looked up again. Further candidates refill the open list;
            // when there are none, OpenPopup finds none either and puts the keypad in its place.
            CString more = PostalDirectory().ListAddressCandidates(m_address);
            if (!more.IsEmpty()) {
                list->candidateText = more;
                list->FillCandidateList();
            } else {
                m_popup->DestroyWindow();
                m_popup = nullptr;
                OpenPopup(m_address);
            }
        } else {
            // The keypad stays open after its text is taken over; IDC_POPUP_CLOSED is what ends
            // it.
            m_address = static_cast<CAddressChoice2Dlg*>(m_popup)->addressText;
            UpdateData(FALSE);
        }
        return TRUE;
    }
    if (wParam == IDC_POPUP_CLOSED) {
        UpdateData(TRUE);
        ClosePopup();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CUserInfo::OnAccount() {
    UpdateData(TRUE);
    CAccountSmall small(this);
    small.account = &m_account;
    INT_PTR result = small.DoModal();
    // The detail button ends the small dialog with its own id as the result, and the large one
    // goes on with the same m_account. The display text is renewed after it whatever its result.
    if (result == CAccountSmall::IDC_DETAIL) {
        CAccountLarge large(this);
        large.account = &m_account;
        large.DoModal();
    }
    if (result == IDOK || result == CAccountSmall::IDC_DETAIL)
        SetDlgItemText(IDC_ACCOUNT_TEXT, m_account.GetDisplayText());
}

void CUserInfo::OnOK() {
    if (m_nameRequired && !CheckNamed(GetDlgItem(IDC_NAME), "利用者の氏名")) return;
    if (!UpdateData(TRUE)) return;
    // The converted text is in the members only, so the dialog ends with EndDialog: CDialog::OnOK
    // would read the boxes again and undo the conversion. Name, reading and affiliation stay as
    // typed.
    for (CString* s : {&m_address, &m_building, &m_office, &m_tel, &m_fax, &m_postcode}) ToHankakuAlnum(*s);
    EndDialog(IDOK);
}

// Gives other files a way to the registration, which is local to this one.
void RegisterUserInfoResources() { RegisterUserInfoTemplates(); }
