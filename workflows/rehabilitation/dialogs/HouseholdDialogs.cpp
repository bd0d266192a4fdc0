#include "workflows/rehabilitation/dialogs/HouseholdDialogs.h"

#include "common/Amount.h"
#include "common/EraDate.h"
#include "common/TypedNumber.h"
#include "controls/InputEdits.h"
#include "gui/MessageBox.h"
#include "model/Cust.h"
#include "workflows/common/AddressAid.h"

namespace {

using PI = CPersonInfo;
using FL = CFamilyList;
using II = CIncomeInfo;

void RegisterHouseholdTemplates() {
    AfxRegisterDialogTemplate(
        CDialogTemplate(PI::IDD, "再生債務者及び被扶養者の情報", 300, 206)
            .LText(-1, "氏名：", 7, 9, 44, 8)
            .EditText(PI::IDC_NAME, 54, 7, 110, 12)
            .LText(-1, "続柄：", 172, 9, 30, 8)
            .ComboBox(PI::IDC_RELATION, 204, 7, 89, 90, CBS_DROPDOWN)
            .LText(-1, "生年月日：", 7, 25, 44, 8)
            .EditText(PI::IDC_BIRTHDAY, 54, 23, 90, 12)
            .PushButton(PI::IDC_PICK_DATE, kDateMark, 146, 23, 16, 12, BS_BITMAP)
            .CheckBox(PI::IDC_APART, "別居（下記に住所を記載）", 7, 42, 130, 10)
            .LText(-1, "住所：", 7, 59, 44, 8)
            .EditText(PI::IDC_ADDRESS, 54, 57, 221, 12)
            .PushButton(PI::IDC_ADDRESS_POPUP, kListMark, 277, 57, 16, 12, BS_BITMAP)
            .GroupBox(-1, "住居", 7, 76, 286, 102)
            .RadioButton(PI::IDC_OWNED, "再生債務者が所有している", 14, 89, 200, 10, WS_GROUP)
            .RadioButton(PI::IDC_RENTED, "再生債務者が所有していない（賃貸住宅）", 14, 147, 255, 10)
            .RadioButton(PI::IDC_MAY_LOSE, "競売又は任意売却により建物の所有権を失う可能性がある", 28, 103, 255, 10, WS_GROUP)
            .RadioButton(PI::IDC_KEEPS, "所有権は失わない", 28, 117, 200, 10)
            .LText(-1, "年間の弁済見込総額：", 42, 133, 90, 8)
            .EditText(PI::IDC_LOAN, 136, 131, 70, 12, ES_AUTOHSCROLL | ES_RIGHT)
            .LText(-1, "年間の支払見込総額：", 42, 161, 90, 8)
            .EditText(PI::IDC_RENT, 136, 159, 70, 12, ES_AUTOHSCROLL | ES_RIGHT)
            .DefPushButton(IDOK, "OK", 189, 185, 50, 14)
            .PushButton(IDCANCEL, "キャンセル", 243, 185, 50, 14)
            .PushButton(PI::IDC_CHOSEN, "U", 0, 0, 1, 1)
            .PushButton(PI::IDC_CLOSED, "C", 0, 0, 1, 1));
    AfxRegisterDialogTemplate(
        CDialogTemplate(FL::IDD, "再生債務者の扶養家族一覧", 300, 190)
            .LText(-1, "以下の表に再生債務者の扶養家族を登録してください。", 7, 7, 286, 8)
            .ListCtrl(FL::IDC_LIST, 7, 20, 286, 140, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_NOSORTHEADER)
            .PushButton(FL::IDC_EDIT, "修正", 7, 168, 44, 14)
            .PushButton(FL::IDC_ADD, "追加", 55, 168, 44, 14)
            .PushButton(FL::IDC_DELETE, "削除", 103, 168, 44, 14)
            .DefPushButton(IDOK, "OK", 189, 168, 50, 14)
            .PushButton(IDCANCEL, "キャンセル", 243, 168, 50, 14));
    AfxRegisterDialogTemplate(CDialogTemplate(II::IDD, "再生債務者の収入及び税額", 220, 100)
                                  .LText(-1, "過去２年間の収入合計：", 7, 9, 110, 8)
                                  .EditText(II::IDC_INCOME, 120, 7, 70, 12, ES_AUTOHSCROLL | ES_RIGHT)
                                  .LText(-1, "円", 194, 9, 12, 8)
                                  .LText(-1, "上記期間の所得税相当額：", 7, 25, 110, 8)
                                  .EditText(II::IDC_INCOME_TAX, 120, 23, 70, 12, ES_AUTOHSCROLL | ES_RIGHT)
                                  .LText(-1, "円", 194, 25, 12, 8)
                                  .LText(-1, "上記期間の住民税相当額：", 7, 41, 110, 8)
                                  .EditText(II::IDC_CITY_TAX, 120, 39, 70, 12, ES_AUTOHSCROLL | ES_RIGHT)
                                  .LText(-1, "円", 194, 41, 12, 8)
                                  .LText(-1, "上記期間の社会保険料相当額：", 7, 57, 110, 8)
                                  .EditText(II::IDC_INSURANCE, 120, 55, 70, 12, ES_AUTOHSCROLL | ES_RIGHT)
                                  .LText(-1, "円", 194, 57, 12, 8)
                                  .DefPushButton(IDOK, "OK", 109, 79, 50, 14)
                                  .PushButton(IDCANCEL, "キャンセル", 163, 79, 50, 14));
}

void HouseholdAmount(CDataExchange* pDX, int id, int& value) {
    CString text = FormatAmountInt(value);
    DDX_TypedNumber(pDX, id, text, value, kTypedYen);
}

}  // namespace

void RegisterHouseholdDialogsResources() { RegisterHouseholdTemplates(); }

// ---- CPersonInfo ----

BEGIN_MESSAGE_MAP(CPersonInfo, CDialog)
    ON_BN_CLICKED(CPersonInfo::IDC_ADDRESS_POPUP, &CPersonInfo::OnAddressButton)
    ON_BN_CLICKED(CPersonInfo::IDC_CHOSEN, &CPersonInfo::OnAddressChosen)
    ON_BN_CLICKED(CPersonInfo::IDC_CLOSED, &CPersonInfo::OnAddressPopupClosed)
    ON_BN_CLICKED(CPersonInfo::IDC_PICK_DATE, &CPersonInfo::OnPickDate)
    ON_BN_CLICKED(CPersonInfo::IDC_APART, &CPersonInfo::OnAnswer)
    ON_BN_CLICKED(CPersonInfo::IDC_OWNED, &CPersonInfo::OnAnswer)
    ON_BN_CLICKED(CPersonInfo::IDC_RENTED, &CPersonInfo::OnAnswer)
    ON_BN_CLICKED(CPersonInfo::IDC_MAY_LOSE, &CPersonInfo::OnAnswer)
    ON_BN_CLICKED(CPersonInfo::IDC_KEEPS, &CPersonInfo::OnAnswer)
END_MESSAGE_MAP()

CPersonInfo::CPersonInfo(CWnd* parent) : CDialog(IDD, parent) {}
CPersonInfo::~CPersonInfo() = default;

void CPersonInfo::Load(const CPerson& p) {
    m_strName = p.Name;
    m_strRelation = p.Relation;
    m_strBirthday = p.Birthday.GetYear() ? FormatDate(p.Birthday) : CString();
    m_bApart = p.Bekkyo ? 1 : 0;
    m_strAddress = p.Address;
    m_nOwned = p.HaveHouse ? 0 : 1;
    m_nMayLose = p.LostHouse ? 0 : 1;
    m_strLoan = FormatAmountInt(p.YachinAsLoan);
    m_strRent = FormatAmountInt(p.YachinAsRent);
}

void CPersonInfo::Store(CPerson& p) const {
    p.Name = m_strName;
    p.Relation = m_strRelation;
    // The field let through only a day of the calendar, or nothing.
    p.Birthday = TypedDateOrNone(m_strBirthday);
    p.Bekkyo = m_bApart ? 1 : 0;
    p.Address = m_strAddress;
    p.HaveHouse = m_nOwned == 0 ? 1 : 0;
    p.LostHouse = m_nMayLose == 0 ? 1 : 0;
    p.YachinAsLoan = kTypedYen.Value(m_strLoan);
    p.YachinAsRent = kTypedYen.Value(m_strRent);
}

void CPersonInfo::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDX_CBString(pDX, IDC_RELATION, m_strRelation);
    DDX_TypedDate(pDX, IDC_BIRTHDAY, m_strBirthday);
    DDX_Check(pDX, IDC_APART, m_bApart);
    DDX_Text(pDX, IDC_ADDRESS, m_strAddress);
    DDX_Radio(pDX, IDC_OWNED, m_nOwned);
    DDX_Radio(pDX, IDC_MAY_LOSE, m_nMayLose);
    DDX_TypedNumber(pDX, IDC_LOAN, m_strLoan, kTypedYen);
    DDX_TypedNumber(pDX, IDC_RENT, m_strRent, kTypedYen);
}

void CPersonInfo::OnOK() {
    if (!UpdateData(TRUE)) return;
    // Each person counts in the living costs: one no one named is no member of the household. The
    // debtor's own entry carries the case's name, whatever it is.
    if (!m_bDebtor && !CheckNamed(GetDlgItem(IDC_NAME), "氏名")) return;
    EndDialog(IDOK);
}

BOOL CPersonInfo::OnInitDialog() {
    if (auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_RELATION)))
        for (const char* r : {"本人", "妻", "夫", "子", "父親", "母親", "祖父", "祖母"}) combo->AddString(r);
    CDialog::OnInitDialog();
    HideSinks();
    m_aid = std::make_unique<CAddressAid>(*this, 0, std::vector<CAddressAid::Field>{{IDC_ADDRESS, IDC_ADDRESS_POPUP}},
                                          std::vector<int>{IDC_ADDRESS_POPUP, IDC_PICK_DATE});
    UpdateControls();
    return TRUE;
}

void CPersonInfo::HideSinks() {
    for (int id : {IDC_CHOSEN, IDC_CLOSED})
        if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
}

BOOL CPersonInfo::DestroyWindow() {
    m_aid.reset();
    return CDialog::DestroyWindow();
}

void CPersonInfo::UpdateControls() {
    const bool apart = IsDlgButtonChecked(IDC_APART) != 0;
    const bool ownHousehold = apart || m_bDebtor;
    const bool owned = IsDlgButtonChecked(IDC_OWNED) != 0;
    const bool rented = IsDlgButtonChecked(IDC_RENTED) != 0;
    const bool keeps = IsDlgButtonChecked(IDC_KEEPS) != 0;
    auto enable = [this](int id, bool on) {
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
    };
    enable(IDC_APART, !m_bDebtor);
    for (int id : {IDC_ADDRESS, IDC_ADDRESS_POPUP, IDC_OWNED, IDC_RENTED}) enable(id, ownHousehold);
    enable(IDC_MAY_LOSE, ownHousehold && owned);
    enable(IDC_KEEPS, ownHousehold && owned);
    enable(IDC_LOAN, ownHousehold && owned && keeps);
    enable(IDC_RENT, ownHousehold && rented);
}

void CPersonInfo::OnAnswer() { UpdateControls(); }

void CPersonInfo::OnAddressButton() {
    if (m_aid) m_aid->OpenPopup(0);
}

void CPersonInfo::OnAddressChosen() {
    if (m_aid) m_aid->OnChosen();
}

void CPersonInfo::OnAddressPopupClosed() {
    if (m_aid) m_aid->ClosePopup();
}

void CPersonInfo::OnPickDate() {
    CString text;
    GetDlgItemText(IDC_BIRTHDAY, text);
    if (PickDateText(this, text)) SetDlgItemText(IDC_BIRTHDAY, text);
}

// ---- CFamilyList ----

BEGIN_MESSAGE_MAP(CFamilyList, CDialog)
    ON_BN_CLICKED(CFamilyList::IDC_EDIT, &CFamilyList::OnEdit)
    ON_BN_CLICKED(CFamilyList::IDC_ADD, &CFamilyList::OnAdd)
    ON_BN_CLICKED(CFamilyList::IDC_DELETE, &CFamilyList::OnDelete)
    ON_NOTIFY(NM_DBLCLK, CFamilyList::IDC_LIST, &CFamilyList::OnGridDblClk)
END_MESSAGE_MAP()

CFamilyList::CFamilyList(CCust& cust, CWnd* parent) : CDialog(IDD, parent), m_cust(cust) {}

void CFamilyList::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_grid);
}

BOOL CFamilyList::OnInitDialog() {
    CDialog::OnInitDialog();
    m_grid.SetSelectionMode(1);
    m_grid.SetBkColor(RGB(128, 128, 128));
    m_grid.SetCols(3);
    for (int c = 0; c < 3; ++c) m_grid.SetColWidth(c, 2000);
    FillList();
    return TRUE;
}

void CFamilyList::FillList() {
    const CRecList<CPerson>& persons = m_cust.Reschedule.persons;
    const int n = (int)persons.GetSize();
    m_grid.SetRedraw(FALSE);
    m_grid.SetRows(n + 1);
    const char* headers[] = {"氏名", "誕生日", "同居/別居"};
    for (int c = 0; c < 3; ++c) {
        m_grid.SetRow(0);
        m_grid.SetCol(c);
        m_grid.SetCellAlignment(alignCentre);
        m_grid.SetText(headers[c]);
    }
    for (int i = 0; i < n; ++i) {
        const CPerson& p = *persons[i];
        const CString texts[] = {p.Name, p.Birthday.GetYear() ? FormatDate(p.Birthday) : CString(),
                                 p.Bekkyo ? CString("別居") : CString("同居")};
        for (int c = 0; c < 3; ++c) {
            m_grid.SetRow(i + 1);
            m_grid.SetCol(c);
            m_grid.SetCellAlignment(alignLeft);
            m_grid.SetCellBackColor(RGB(255, 255, 255));
            m_grid.SetText(texts[c]);
        }
    }
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
}

void CFamilyList::OnGridDblClk(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    OnEdit();
}

void CFamilyList::OnEdit() {
    const int row = m_grid.GetSelRow();
    CRecList<CPerson>& persons = m_cust.Reschedule.persons;
    if (row < 1 || row > persons.GetSize()) return;
    CPersonInfo dlg(this);
    dlg.Load(*persons[row - 1]);
    dlg.m_bDebtor = row == 1;
    if (dlg.DoModal() != IDOK) return;
    dlg.Store(*persons[row - 1]);
    m_cust.SetModified();
    FillList();
}

void CFamilyList::OnAdd() {
    CRecList<CPerson>& persons = m_cust.Reschedule.persons;
    CPersonInfo dlg(this);
    if (persons.GetSize() > 0) dlg.m_strAddress = persons[persons.GetSize() - 1]->Address;
    dlg.m_bDebtor = persons.GetSize() == 0;
    if (dlg.DoModal() != IDOK) return;
    auto* p = new CPerson;
    dlg.Store(*p);
    persons.Add(p);
    m_cust.SetModified();
    FillList();
}

void CFamilyList::OnDelete() {
    const int row = m_grid.GetSelRow();
    CRecList<CPerson>& persons = m_cust.Reschedule.persons;
    if (row < 1 || row > persons.GetSize()) return;
    // The computation rewrites the first entry as the debtor's: it stays.
    if (row == 1) {
        AfxMessageBox("再生債務者本人は削除できません");
        return;
    }
    if (AfxMessageBox(persons[row - 1]->Name + "を削除してもよろしいですか", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    persons.DeleteAt(row - 1);
    m_cust.SetModified();
    FillList();
}

// ---- CIncomeInfo ----

CIncomeInfo::CIncomeInfo(CWnd* parent) : CDialog(IDD, parent) {}

void CIncomeInfo::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    HouseholdAmount(pDX, IDC_INCOME, m_nIncome);
    HouseholdAmount(pDX, IDC_INCOME_TAX, m_nIncomeTax);
    HouseholdAmount(pDX, IDC_CITY_TAX, m_nCityTax);
    HouseholdAmount(pDX, IDC_INSURANCE, m_nInsurance);
}
