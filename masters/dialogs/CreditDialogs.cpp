/*
 * Edits creditor records and lets a case switch to another branch of the same company. CCreditForm
 * holds the fields, their exchange and their normalising; CNewCredit adds required names, and
 * CViewCredit a read-only or editable mode. These two leave their results in members and an exit
 * code for the caller to act on. CChangeAddress finds a company's branches by short name in the
 * user's list and then the main list, and can create a branch through CNewCredit. Its m_pCredit
 * points either to a record a list owns or to a loose one marked kCaseOnlyFlag, which it must
 * delete itself when the choice is dropped.
 */
#include "masters/dialogs/CreditDialogs.h"

#include "common/Prefecture.h"
#include "common/TextConvert.h"
#include "masters/Masters.h"
#include "masters/dialogs/PostalLookup.h"
#include "masters/dialogs/PrefSet.h"
#include "model/AppServices.h"
#include "model/Cust.h"

namespace {
const char kIndividualNote[] =
    "債務者が個人の場合には、会社名を“個人”、支店名と正式名称を個人の氏名を入力してください。";
// Stands in a head office id for "no head office".
constexpr int kNoHonten = 65535;
// Marks a creditor record that is in no list. In CChangeAddress this bit decides who frees
// m_pCredit, so it must never be set on a record that a list holds.
constexpr int kCaseOnlyFlag = 0x800000;
constexpr DWORD kUserListDirty = 0x200;
constexpr DWORD kRegisterByDefault = 0x20000;

// One layout for both record dialogs; 201 starts with everything the mode sets disabled.
CDialogTemplate CreditFormTemplate(UINT id, bool editable) {
    // The disabled style reaches the creditor's own fields only in the read-only layout. The head
    // office fields use the locked style, so they are disabled in both and are filled by code
    // alone.
    const DWORD field = editable ? 0 : WS_DISABLED;
    const DWORD edit = ES_AUTOHSCROLL | field;
    const DWORD locked = ES_AUTOHSCROLL | WS_DISABLED;
    return CDialogTemplate(id, "新規債権者（金融機関）登録")
        .LText(-1, kIndividualNote)
        .RText(-1, "正式名称：").EditText(CCreditForm::IDC_OFFICIAL, 0, 0, 0, 0, edit)
        .RText(-1, "会社名（略称）：").EditText(CCreditForm::IDC_SHORT, 0, 0, 0, 0, edit)
        .RText(-1, "支店名：").EditText(CCreditForm::IDC_BRANCH, 0, 0, 0, 0, edit)
        .RText(-1, "郵便番号：").EditText(CCreditForm::IDC_POSTAL, 0, 0, 0, 0, edit)
        .PushButton(CCreditForm::IDC_POSTAL_FIND, "〒", 0, 0, 0, 0, field | BS_BITMAP)
        .RText(-1, "住所：").EditText(CCreditForm::IDC_ADDRESS, 0, 0, 0, 0, edit)
        .RText(-1, "（建物名）：").EditText(CCreditForm::IDC_BUILDING, 0, 0, 0, 0, edit)
        .RText(-1, "電話番号：").EditText(CCreditForm::IDC_PHONE, 0, 0, 0, 0, edit)
        .RText(-1, "FAX番号：").EditText(CCreditForm::IDC_FAX, 0, 0, 0, 0, edit)
        .CheckBox(CCreditForm::IDC_REGISTER, "債権者データベースに登録する", 0, 0, 0, 0, field)
        .EditText(CCreditForm::IDC_HONTEN_ID, 0, 0, 0, 0, locked)
        .GroupBox(-1, "本店情報")
        .RText(-1, "会社名：").EditText(CCreditForm::IDC_HONTEN_NAME, 0, 0, 0, 0, locked)
        .RText(-1, "郵便番号：").EditText(CCreditForm::IDC_HONTEN_POSTAL, 0, 0, 0, 0, locked)
        .RText(-1, "住所：").EditText(CCreditForm::IDC_HONTEN_ADDRESS, 0, 0, 0, 0, locked)
        .RText(-1, "代表者：").EditText(CCreditForm::IDC_HONTEN_REP, 0, 0, 0, 0, locked)
        .PushButton(CCreditForm::IDC_HONTEN_SELECT, "本店選択...", 0, 0, 0, 0, WS_DISABLED)
        .PushButton(CCreditForm::IDC_HONTEN_EDIT, "本店修正", 0, 0, 0, 0, WS_DISABLED)
        .PushButton(CCreditForm::IDC_BRANCH_EDIT, "支店修正", 0, 0, 0, 0, WS_DISABLED)
        .PushButton(CCreditForm::IDC_DELETE, "削除", 0, 0, 0, 0, WS_DISABLED)
        .DefPushButton(IDOK, "OK")
        .PushButton(IDCANCEL, "キャンセル");
}

namespace {
void RegisterCreditDialogsTemplates() {
    // The info text is created with SS_NOPREFIX so that an ampersand in a creditor's name is shown
    // as it is, not taken as a shortcut mark.
    [[maybe_unused]] const bool s_templates = AfxRegisterDialogTemplate(CreditFormTemplate(CNewCredit::IDD, true)) &&
                             AfxRegisterDialogTemplate(CreditFormTemplate(CViewCredit::IDD, false)) &&
                             AfxRegisterDialogTemplate(
                                 CDialogTemplate(CChangeAddress::IDD, "担当窓口の変更")
                                     .RText(-1, "会社名：")
                                     .EditText(CChangeAddress::IDC_NAME, 0, 0, 0, 0, ES_READONLY | ES_AUTOHSCROLL)
                                     .RText(-1, "支店名：")
                                     .ListBox(CChangeAddress::IDC_BRANCHES, 0, 0, 0, 0, LBS_NOTIFY | LBS_SORT)
                                     .LText(CChangeAddress::IDC_INFO, "", 0, 0, 0, 0, SS_NOPREFIX)
                                     .PushButton(CChangeAddress::IDC_OTHER_PREFS, "他府県...")
                                     .PushButton(CChangeAddress::IDC_NEW_BRANCH, "新規支店...")
                                     .PushButton(CChangeAddress::IDC_OTHER_COMPANY, "別の会社...")
                                     .DefPushButton(IDOK, "OK")
                                     .PushButton(IDCANCEL, "キャンセル"));
}
}  // namespace

// A null head office clears the four texts. m_hontenId is not touched, so the caller sets it as
// well, and an open form needs UpdateData(FALSE) afterwards.
void FillHonten(CCreditForm& form, const CHonten* h) {
    form.m_hontenName = h ? h->name : CString();
    form.m_hontenPostal = h ? h->postalCode : CString();
    form.m_hontenAddress = h ? h->address : CString();
    form.m_hontenRep = h ? h->representative : CString();
}
}  // namespace

// ---- shared form ----

BEGIN_MESSAGE_MAP(CCreditForm, CDialog)
    ON_BN_CLICKED(CCreditForm::IDC_POSTAL_FIND, &CCreditForm::OnPostalFromAddress)
END_MESSAGE_MAP()

CCreditForm::CCreditForm(UINT id, CWnd* pParent) : CDialog(id, pParent) {}

BOOL CCreditForm::OnInitDialog() {
    CDialog::OnInitDialog();
    // Remembers the values the caller supplied, before the clerk can edit them. The order must
    // match the array in NormaliseFields, which compares the two by position.
    m_given = {m_address, m_building, m_postalCode, m_phone, m_fax};
    // The id box is only a carrier: DDX moves m_hontenId through it at each exchange, so it is
    // hidden but must exist.
    if (CWnd* w = GetDlgItem(IDC_HONTEN_ID)) w->ShowWindow(SW_HIDE);
    Masters().postCodes.EnsureOpen();
    return TRUE;
}

void CCreditForm::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_OFFICIAL, m_officialName);
    DDX_Text(pDX, IDC_SHORT, m_shortName);
    DDX_Text(pDX, IDC_BRANCH, m_branchName);
    DDX_Text(pDX, IDC_POSTAL, m_postalCode);
    DDX_Text(pDX, IDC_ADDRESS, m_address);
    DDX_Text(pDX, IDC_BUILDING, m_building);
    DDX_Text(pDX, IDC_PHONE, m_phone);
    DDX_Text(pDX, IDC_FAX, m_fax);
    DDX_Check(pDX, IDC_REGISTER, m_register);
    DDX_Text(pDX, IDC_HONTEN_ID, m_hontenId);
    DDX_Text(pDX, IDC_HONTEN_NAME, m_hontenName);
    DDX_Text(pDX, IDC_HONTEN_POSTAL, m_hontenPostal);
    DDX_Text(pDX, IDC_HONTEN_ADDRESS, m_hontenAddress);
    DDX_Text(pDX, IDC_HONTEN_REP, m_hontenRep);
}

void CCreditForm::NormaliseFields() {
    // A field the clerk left as it was given stays byte for byte as it was.
    CString* fields[] = {&m_address, &m_building, &m_postalCode, &m_phone, &m_fax};
    // A given phone "１２３" left alone stays full-width, while one retyped as "１２４" becomes "124".
    // If OnInitDialog has not filled m_given, each of the five fields is converted. The three
    // names are not converted at all.
    for (size_t i = 0; i < std::size(fields); ++i)
        if (i >= m_given.size() || *fields[i] != m_given[i]) ToHankakuAlnum(*fields[i]);
}

void CCreditForm::OnPostalFromAddress() {
    // The typed address has to be in the members before the lookup; the boxes are rewritten only
    // if it succeeds.
    UpdateData(TRUE);
    if (PostalCodeFromAddress(m_postalCode, m_address, m_building, "住所を先に入力してください", MB_ICONWARNING))
        UpdateData(FALSE);
}

// ---- 204 ----

BEGIN_MESSAGE_MAP(CNewCredit, CCreditForm)
    ON_EN_KILLFOCUS(CCreditForm::IDC_POSTAL, &CNewCredit::OnPostalKillFocus)
END_MESSAGE_MAP()

CNewCredit::CNewCredit(CWnd* pParent) : CCreditForm(IDD, pParent) {
    // Defaults that a caller may replace between construction and DoModal, as
    // CChangeAddress::OnNewBranch does with the head office.
    m_register = 1;
    m_hontenId = kNoHonten;
}

void CNewCredit::DoDataExchange(CDataExchange* pDX) {
    // Attaches the typed edit controls before the base class moves text in or out of them.
    DDX_Control(pDX, IDC_OFFICIAL, m_editOfficial);
    DDX_Control(pDX, IDC_SHORT, m_editShort);
    DDX_Control(pDX, IDC_BRANCH, m_editBranch);
    DDX_Control(pDX, IDC_ADDRESS, m_editAddress);
    DDX_Control(pDX, IDC_BUILDING, m_editBuilding);
    DDX_Control(pDX, IDC_POSTAL, m_editPostal);
    DDX_Control(pDX, IDC_PHONE, m_editPhone);
    DDX_Control(pDX, IDC_FAX, m_editFax);
    CCreditForm::DoDataExchange(pDX);
}

BOOL CNewCredit::OnInitDialog() {
    CCreditForm::OnInitDialog();
    // The option can only switch registration on: it overrides a 0 set by the caller, and without
    // it the caller's value stands. The base call has already filled the boxes, so they are
    // written once more below.
    if (OptionWords().extFlags & kRegisterByDefault) m_register = 1;
    UpdateData(FALSE);
    return TRUE;
}

void CNewCredit::OnPostalKillFocus() {
    UpdateData(TRUE);
    // An address already entered is never replaced; the postal code only fills an empty one.
    if (m_postalCode.IsEmpty() || !m_address.IsEmpty()) return;
    m_address = Masters().postCodes.FindAddress(m_postalCode);
    UpdateData(FALSE);
}

// Checks official name, branch and short name in that order and reports only the first one
// missing, leaving the dialog open with the focus in its box. The accepted values stay in the
// members; storing the record is up to the caller.
void CNewCredit::OnOK() {
    if (!UpdateData(TRUE)) return;
    const char* missing = nullptr;
    int box = 0;
    // A name of blanks alone names no creditor: asked for as an empty one.
    if (IsBlankText(m_officialName))
        missing = "会社正式名称は必ず登録してください", box = IDC_OFFICIAL;
    else if (IsBlankText(m_branchName))
        missing = "支店名は必ず登録してください", box = IDC_BRANCH;
    else if (IsBlankText(m_shortName))
        missing = "会社名（略称）は必ず登録してください", box = IDC_SHORT;
    if (missing) {
        AfxMessageBox(missing);
        GotoDlgCtrl(GetDlgItem(box));  // typed where it is missing
        return;
    }
    NormaliseFields();
    EndDialog(IDOK);
}

// ---- 201 ----

BEGIN_MESSAGE_MAP(CViewCredit, CCreditForm)
    ON_BN_CLICKED(CCreditForm::IDC_HONTEN_EDIT, &CViewCredit::OnHontenEdit)
    ON_BN_CLICKED(CCreditForm::IDC_DELETE, &CViewCredit::OnDelete)
END_MESSAGE_MAP()

CViewCredit::CViewCredit(CWnd* pParent) : CCreditForm(IDD, pParent) {}

// One shared hook for all instances, empty until somebody assigns it through the returned
// reference. It receives the current head office id, may change it, and returns false to leave
// things as they are.
std::function<bool(int&)>& CViewCredit::PickHeadOffice() {
    static std::function<bool(int&)> pick;
    return pick;
}

BOOL CViewCredit::OnInitDialog() {
    CCreditForm::OnInitDialog();
    static const int kEditable[] = {IDC_SHORT,    IDC_BRANCH, IDC_OFFICIAL,    IDC_POSTAL,     IDC_ADDRESS, IDC_BUILDING,
                                    IDC_PHONE,    IDC_FAX,    IDC_POSTAL_FIND, IDC_HONTEN_EDIT, IDC_DELETE, IDC_REGISTER};
    // Mode 0 shows the record and enables only the branch button; mode 1 enables the listed
    // controls and disables that button. Any other mode keeps the template's state, with these
    // controls disabled.
    if (m_mode == 0 || m_mode == 1) {
        SetWindowText(m_mode == 0 ? "債権者情報の確認" : "債権者情報の修正");
        for (int id : kEditable)
            if (CWnd* w = GetDlgItem(id)) w->EnableWindow(m_mode == 1);
        if (CWnd* w = GetDlgItem(IDC_BRANCH_EDIT)) w->EnableWindow(m_mode == 0);
    }
    UpdateData(FALSE);
    return TRUE;
}

void CViewCredit::OnHontenEdit() {
    if (!PickHeadOffice()) return;
    UpdateData(TRUE);
    // The hook works on a copy, so a pick that is called off leaves m_hontenId unchanged.
    int id = m_hontenId;
    if (!PickHeadOffice()(id)) return;
    m_hontenId = id;
    // An id with no matching head office clears the texts rather than leaving those of the former
    // one.
    FillHonten(*this, Masters().honten.FindHonten(id));
    UpdateData(FALSE);
}

void CViewCredit::OnDelete() {
    // The dialog removes nothing; after a yes, the caller learns of the wish from the DoModal
    // result.
    if (AfxMessageBox("この金融業者を削除しますか？", MB_ICONINFORMATION | MB_YESNO) == IDYES) EndDialog(IDC_RESULT_DELETE);
}

void CViewCredit::OnOK() {
    if (!UpdateData(TRUE)) return;
    NormaliseFields();
    EndDialog(IDOK);
}

// ---- 215 ----

BEGIN_MESSAGE_MAP(CChangeAddress, CDialog)
    ON_LBN_SELCHANGE(CChangeAddress::IDC_BRANCHES, &CChangeAddress::OnSelectBranch)
    ON_BN_CLICKED(CChangeAddress::IDC_OTHER_PREFS, &CChangeAddress::OnOtherPrefs)
    ON_BN_CLICKED(CChangeAddress::IDC_NEW_BRANCH, &CChangeAddress::OnNewBranch)
    ON_BN_CLICKED(CChangeAddress::IDC_OTHER_COMPANY, &CChangeAddress::OnOtherCompany)
END_MESSAGE_MAP()

CChangeAddress::CChangeAddress(CWnd* pParent) : CDialog(IDD, pParent) {}

void CChangeAddress::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BRANCHES, m_list);
    DDX_Text(pDX, IDC_NAME, m_shortName);
    DDX_LBString(pDX, IDC_BRANCHES, m_branch);
    DDX_Text(pDX, IDC_INFO, m_info);
}

BOOL CChangeAddress::OnInitDialog() {
    CDialog::OnInitDialog();
    // Needs the list box attached by the base call. ResetChoice then disables OK until a branch is
    // chosen or created.
    FillBranches();
    ResetChoice();
    return TRUE;
}

namespace {
// Either of the two lowest flag bits rules a record out: flags 0x2 fails, while 0x800000 passes.
bool Usable(const CCredit& c) { return (c.flags & 0x3) == 0; }
}  // namespace

// Lists each branch name once, even if both lists hold it. OnSelectBranch repeats the same filter
// and the same list order, so the two must be changed together, or a listed branch might resolve
// to no record or to a different one.
void CChangeAddress::FillBranches() {
    m_list.ResetContent();
    CCreditDatabase& db = Masters().credits;
    for (CRecList<CCredit>* list : {&db.UserCredits(), &db.Credits()})
        for (INT_PTR i = 0; i < list->GetSize(); ++i) {
            const CCredit& c = *(*list)[i];
            if (!Usable(c) || db.AwaitsCode(c) || c.shortName != m_shortName) continue;
            if (m_list.FindStringExact(-1, c.branchName) < 0) m_list.AddString(c.branchName);
        }
}

void CChangeAddress::ResetChoice() {
    // Only a loose record is freed here. One without the flag belongs to a list, and deleting it
    // would leave the list with a dead pointer.
    if (m_pCredit && (m_pCredit->flags & kCaseOnlyFlag)) delete m_pCredit;
    m_pCredit = nullptr;
    m_info.Empty();
    SetDlgItemText(IDC_INFO, m_info);
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(FALSE);
}

void CChangeAddress::OnSelectBranch() {
    int sel = m_list.GetCurSel();
    // The list box is sorted, so the row number is no guide to the record; its text is what is
    // looked up.
    CString text = sel >= 0 ? m_list.GetText(sel) : CString();
    if (text.IsEmpty()) return;
    CCreditDatabase& db = Masters().credits;
    CCredit* found = nullptr;
    for (CRecList<CCredit>* list : {&db.UserCredits(), &db.Credits()})
        for (INT_PTR i = 0; i < list->GetSize() && !found; ++i) {
            CCredit* c = (*list)[i];
            if (Usable(*c) && !db.AwaitsCode(*c) && c->shortName == m_shortName && c->branchName == text) found = c;
        }
    if (!found) return;
    // Waits until a new record is found, so the earlier choice survives a selection that leads
    // nowhere. The record found is in a list and so cannot be the one deleted.
    if (m_pCredit && (m_pCredit->flags & kCaseOnlyFlag)) delete m_pCredit;
    m_pCredit = found;
    m_branch = text;
    m_info = found->officialName + "\n" + found->address1 + found->address2 + "\n(TEL:" + found->phone + ")";
    SetDlgItemText(IDC_INFO, m_info);
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(TRUE);
}

void CChangeAddress::OnOtherPrefs() {
    CPrefSet dlg(this);
    if (dlg.DoModal() != IDOK) return;
    CCreditDatabase& db = Masters().credits;
    // The earlier choice may be a maker record that the reload deletes.
    ResetChoice();
    db.EnsureLoaded();
    db.LoadCreditList();
    // The name maps are rebuilt after the list is read again, and the branches refilled last, so
    // both reflect the newly chosen prefectures.
    db.BuildCompanyNameMaps();
    FillBranches();
}

void CChangeAddress::OnNewBranch() {
    CCreditDatabase& db = Masters().credits;
    CNewCredit dlg(this);
    dlg.m_shortName = m_shortName;
    dlg.m_register = 1;
    // The first main-list record with this short name supplies the company's details. If there is
    // none, the official name starts empty and the head office stays at the constructor's "none".
    for (INT_PTR i = 0; i < db.Credits().GetSize(); ++i) {
        const CCredit& maker = *db.Credits()[i];
        if (maker.shortName != m_shortName) continue;
        int space = maker.officialName.Find(' ');
        // Keeps the part before the first half-width space: "ABC銀行 東京支店" gives "ABC銀行". Without
        // such a space the whole name is taken.
        dlg.m_officialName = space >= 0 ? maker.officialName.Left(space) : maker.officialName;
        const CHonten* h = Masters().honten.HeadOfficeOfNewBranch(maker, db, dlg.m_officialName);
        dlg.m_hontenId = h ? h->id : kNoHonten;
        if (h) FillHonten(dlg, h);
        break;
    }
    if (dlg.DoModal() != IDOK) return;

    auto* rec = new CCredit;
    rec->flags = 0;
    rec->headOfficeId = dlg.m_hontenId;
    rec->officialName = dlg.m_officialName;
    rec->branchName = dlg.m_branchName;
    rec->shortName = dlg.m_shortName;
    rec->postalCode = dlg.m_postalCode;
    rec->address1 = dlg.m_address;
    rec->address2 = dlg.m_building;
    rec->phone = dlg.m_phone;
    rec->fax = dlg.m_fax;
    // Done only after the new-branch dialog was confirmed, so cancelling it keeps the earlier
    // choice.
    if (m_pCredit && (m_pCredit->flags & kCaseOnlyFlag)) delete m_pCredit;
    m_pCredit = nullptr;
    if (dlg.m_register) {
        rec->code = db.NewCreditId();
        // Loaded while still empty and before the new record is added, so that the creditors
        // already on file are in the list when SaveUserCredits runs.
        if (db.UserCredits().IsEmpty()) db.LoadUserCredits();
        db.UserCredits().Add(rec);
        AppServices().dirtyMask |= kUserListDirty;
        CString known;
        // Both maps get an entry under the same short name, and only if the name is not yet known,
        // so an existing company keeps its flags.
        if (!db.CompanyNames().Lookup(rec->shortName, known)) {
            db.CompanyNames().SetAt(rec->shortName, rec->shortName);
            db.NameFlags().SetAt(rec->shortName, rec->flags);
        }
        db.SaveUserCredits();
    } else {
        // A branch kept for this case alone takes the first free id counting down from -1: if the
        // case already has -1 and -2, it gets -3. Without a case it is -1.
        int id = -1;
        while (m_pCust && m_pCust->FindSaikensById(id)) --id;
        rec->code = id;
        // From here on the record belongs to no list, and ResetChoice or the next choice will
        // delete it.
        rec->flags = kCaseOnlyFlag;
    }
    m_pCredit = rec;
    // The new branch is the choice: show it and let OK take it.
    m_info = rec->officialName + "\n" + rec->address1 + rec->address2 + "\n(TEL:" + rec->phone + ")";
    SetDlgItemText(IDC_INFO, m_info);
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(TRUE);
}

void CChangeAddress::OnCancel() {
    // Frees a loose record and leaves m_pCredit null, so a cancelled dialog hands no creditor
    // back.
    ResetChoice();
    CDialog::OnCancel();
}

void CChangeAddress::OnOtherCompany() {
    UpdateData(TRUE);
    // The choice belongs to the company being left, so it is dropped before closing. The button's
    // id as the result tells the caller to pick another company.
    ResetChoice();
    EndDialog(IDC_OTHER_COMPANY);
}

// Makes the file-local registration callable from outside; it must have run before one of these
// dialogs opens.
void RegisterCreditDialogsResources() { RegisterCreditDialogsTemplates(); }
