/*
 * Edits one real-estate item: its type, two amounts, the fields of the property and its list of
 * mortgages. The main dialog hosts one child page at a time, chosen by type, or a page of document
 * buttons for a category row. Pages read the item when they are created and write it back only
 * through Commit, so typing has to be committed before a page is replaced. Mortgages are edited in
 * their own dialog and go straight into the item's list, after which the grid is rebuilt. The
 * amounts stay in the dialog's members and change only on OK.
 */
#include "workflows/rehabilitation/dialogs/SeisanEstate.h"

#include <utility>
#include <vector>

#include "common/Amount.h"
#include "common/TypedNumber.h"
#include "controls/InputEdits.h"
#include "gui/MessageBox.h"
#include "model/Cust.h"
#include "recalc/dialogs/HistoryDocuments.h"
#include "workflows/common/AddressAid.h"
#include "workflows/common/CommonPage.h"
#include "workflows/rehabilitation/RealEstate.h"

namespace {

using SE = CSeisanEstate;
using TI = CTeitoukenInfo;

// The property pages are laid out from one table: groups in two columns, a row per entry.
enum EstateCtlKind { kEstateEdit, kEstateCombo, kEstateSortedCombo };
// The id does three jobs: it names the control in the template, picks the fixed choices in
// EstateComboItems, and must equal the controlId that EstateFields gives for the same page, or the
// field is neither shown nor saved. A unit other than nullptr narrows the box to make room for its
// text.
struct EstateCtl {
    int id;
    const char* label;
    EstateCtlKind kind;
    const char* unit;
};
// Groups with the same column number are stacked from top to bottom in table order; column may
// only be 0 or 1, as the layout keeps two running heights.
struct EstateGroup {
    const char* caption;  // nullptr: no frame
    int column;
    std::vector<EstateCtl> ctls;
};
// The idd ties a form to its page class: the template is registered under it, and the page finds
// its combos again by comparing it with its own template id.
struct EstatePageForm {
    UINT idd;
    std::vector<EstateGroup> groups;
};

const char kSquareMetres[] = "平方メートル";

// Built once on the first call and shared by reference afterwards, by both the template
// registration and the pages. Ids repeat between pages, such as 1032 on all three, but must stay
// unique within a page because controls are looked up by id alone.
const std::vector<EstatePageForm>& EstatePageForms() {
    static const std::vector<EstatePageForm> forms = {
        {CSeisanLand::IDD,
         {{nullptr,
           0,
           {{1032, "所在：", kEstateEdit, nullptr},
            {1213, "地番：", kEstateEdit, nullptr},
            {1674, "地目：", kEstateCombo, nullptr},
            {1673, "地積：", kEstateEdit, kSquareMetres},
            {1676, "所有者：", kEstateCombo, nullptr}}}}},
        {CSeisanHouse::IDD,
         {{"住宅",
           0,
           {{1002, "所在：", kEstateEdit, nullptr},
            {1003, "家屋番号：", kEstateEdit, nullptr},
            {1004, "種類：", kEstateCombo, nullptr},
            {1678, "構造：", kEstateCombo, nullptr},
            {1679, "床面積：", kEstateEdit, kSquareMetres},
            {1677, "所有者：", kEstateCombo, nullptr}}},
          {"住宅の敷地",
           1,
           {{1032, "所在：", kEstateEdit, nullptr},
            {1213, "地番：", kEstateEdit, nullptr},
            {1674, "地目：", kEstateCombo, nullptr},
            {1673, "地積：", kEstateEdit, kSquareMetres},
            {1676, "所有者：", kEstateCombo, nullptr}}}}},
        {CSeisanMansion::IDD,
         {{"一棟の建物の表示", 0, {{1002, "所在：", kEstateEdit, nullptr}, {1680, "建物の名称：", kEstateEdit, nullptr}}},
          {"専有部分の建物の表示",
           0,
           {{1003, "家屋番号：", kEstateEdit, nullptr},
            {1004, "種類：", kEstateCombo, nullptr},
            {1681, "建物の名称：", kEstateEdit, nullptr},
            {1678, "構造：", kEstateCombo, nullptr},
            {1679, "床面積：", kEstateEdit, kSquareMetres},
            {1677, "所有者：", kEstateCombo, nullptr}}},
          {"敷地権の表示",
           1,
           {{1682, "土地の符号：", kEstateEdit, nullptr},
            {1032, "所在・地番：", kEstateEdit, nullptr},
            {1674, "地目：", kEstateCombo, nullptr},
            {1673, "地積：", kEstateEdit, kSquareMetres},
            {1684, "敷地権種類：", kEstateSortedCombo, nullptr},
            {1683, "敷地権割合：", kEstateEdit, nullptr},
            {1676, "所有者：", kEstateCombo, nullptr}}}}},
    };
    return forms;
}

// The page area of dialog 312, in dialog units; the pages are laid out to fit it.
constexpr int kEstatePageCx = 330, kEstatePageCy = 176;

// Places the groups by running heights, one for each column. On the mansion page the first left
// group has 2 rows, so it is 11 + 30 + 2 = 43 high and the next one starts at 2 + 43 + 4 = 49.
// That one has 6 rows and is 103 high, ending at 152, inside the page height of 176. Another row
// costs 15 units, so check this sum when extending the table.
void RegisterEstatePageTemplate(const EstatePageForm& form) {
    CDialogTemplate t(form.idd, "", kEstatePageCx, kEstatePageCy, WS_CHILD);
    int y[2] = {2, 2};
    for (const EstateGroup& g : form.groups) {
        // The second column starts at 2 + 164 = 166 and its frame is 160 wide, so it ends at 326
        // of the 330 available.
        const int x = 2 + g.column * 164;
        // A reference, so that adding the height at the end of the loop moves the start of the
        // next group in this column.
        int& top = y[g.column];
        const int inner = g.caption ? 11 : 2;
        const int height = inner + (int)g.ctls.size() * 15 + 2;
        if (g.caption) t.GroupBox(-1, g.caption, x, top, 160, height);
        int row = top + inner;
        for (const EstateCtl& c : g.ctls) {
            t.LText(-1, c.label, x + 5, row + 2, 52, 8);
            // With a unit the box ends at x + 113, just before the unit text at x + 115; without
            // one it runs to x + 155, still inside the frame.
            const int cx = c.unit ? 54 : 96;
            if (c.kind == kEstateEdit)
                t.EditText(c.id, x + 59, row, cx, 12);
            else
                t.ComboBox(c.id, x + 59, row, cx, 80,
                           CBS_DROPDOWN | (c.kind == kEstateSortedCombo ? CBS_SORT : 0));
            if (c.unit) t.LText(-1, c.unit, x + 115, row + 2, 42, 8);
            row += 15;
        }
        top += height + 4;
    }
    AfxRegisterDialogTemplate(t);
}

// The fixed choices of a page's combos (the owner combos get the debtor's two entries).
std::vector<CString> EstateComboItems(int type, int id, const CString& debtorName) {
    // The type matters only for the structure combo, whose id 1678 is used by both the house and
    // the mansion page. An id not listed yields no choices, and the box then works as a plain
    // typed field because the combos are of the editable kind.
    switch (id) {
        case 1674: return {"宅　地"};
        case 1004: return {"居宅"};
        case 1684: return {"所有権"};
        case 1676:
        case 1677: return EstateOwnerChoices(debtorName);
        case 1678:
            if (type == kEstateMansion) return {"鉄筋コンクリート造○階建"};
            return {"木造瓦葺平家建",       "木造瓦葺２階建",           "木造瓦葺地下1階付2階建", "木造スレート葺２階建",
                    "鉄骨造亜鉛メッキ鋼板葺2階建", "鉄骨プレパブ平家建", "木造亜鉛メッキ鋼板葺２階建", "軽量鉄骨造２階建",
                    "鉄筋コンクリート造３階建", "２×４構造２階建"};
        default: return {};
    }
}

void RegisterEstateTemplates() {
    for (const EstatePageForm& form : EstatePageForms()) RegisterEstatePageTemplate(form);
    // This page has no entry in the table as it holds no item fields, but it uses the same size so
    // that it fits the same area.
    AfxRegisterDialogTemplate(CDialogTemplate(CSeisanDoc::IDD, "", kEstatePageCx, kEstatePageCy, WS_CHILD)
                                  .PushButton(CSeisanDoc::IDC_PROPERTY_LIST, "物件目録", 10, 10, 80, 16)
                                  .PushButton(CSeisanDoc::IDC_MORTGAGE_LIST, "抵当権目録", 100, 10, 80, 16));
    // The empty text at IDC_PAGE_AREA is only a placeholder whose rectangle the child page takes
    // over. It runs from 54 to 54 + 176 = 230, and the mortgage label starts at 234, so a taller
    // page means moving everything below it.
    AfxRegisterDialogTemplate(
        CDialogTemplate(SE::IDD, "不動産の詳細", 344, 318)
            .LText(-1, "種類：", 7, 9, 30, 8)
            .ComboBox(SE::IDC_TYPE, 40, 7, 80, 60, CBS_DROPDOWNLIST)
            .LText(SE::IDC_PRICE_LABEL, "評価額：", 140, 9, 40, 8)
            .EditText(SE::IDC_PRICE, 182, 7, 80, 12, ES_AUTOHSCROLL | ES_RIGHT)
            .LText(-1, "円", 266, 9, 12, 8)
            .LText(-1, "清算額：", 140, 25, 40, 8)
            .EditText(SE::IDC_CLEANUP, 182, 23, 80, 12, ES_AUTOHSCROLL | ES_RIGHT)
            .LText(-1, "円", 266, 25, 12, 8)
            .LText(-1, "※ 控除はありません（清算額＝評価額）", 140, 40, 197, 8)
            .LText(SE::IDC_PAGE_AREA, "", 7, 54, kEstatePageCx, kEstatePageCy)
            .LText(-1, "抵当権", 7, 234, 40, 8)
            .ListCtrl(SE::IDC_MORTGAGES, 7, 244, 270, 66,
                      LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_NOSORTHEADER)
            .PushButton(SE::IDC_ADD, "追加", 284, 244, 53, 14)
            .PushButton(SE::IDC_EDIT, "修正", 284, 260, 53, 14)
            .PushButton(SE::IDC_DELETE, "削除", 284, 276, 53, 14)
            .DefPushButton(IDOK, "OK", 284, 7, 53, 14)
            .PushButton(IDCANCEL, "キャンセル", 284, 23, 53, 14));
    AfxRegisterDialogTemplate(
        CDialogTemplate(TI::IDD, "抵当権の詳細", 300, 178)
            .LText(-1, "現在の抵当権者：", 7, 9, 90, 8)
            .ComboBox(TI::IDC_MORTGAGEE, 100, 7, 193, 80, CBS_DROPDOWN)
            .CheckBox(TI::IDC_SUBROGATED, "保証会社によって代位弁済されている", 7, 25, 200, 10)
            .LText(-1, "元の債権者：", 7, 43, 90, 8)
            .ComboBox(TI::IDC_FORMER, 100, 41, 193, 80, CBS_DROPDOWN)
            .LText(-1, "金銭消費貸借契約の契約日：", 7, 59, 110, 8)
            .EditText(TI::IDC_CONTRACT_DATE, 120, 57, 80, 12)
            .PushButton(TI::IDC_PICK_DATE, kDateMark, 202, 57, 16, 12, BS_BITMAP)
            .LText(-1, "登記簿上の債権額：", 7, 75, 110, 8)
            .EditText(TI::IDC_AMOUNT, 120, 73, 80, 12, ES_AUTOHSCROLL | ES_RIGHT)
            .LText(-1, "円", 204, 75, 12, 8)
            .LText(-1, "利息：　年", 7, 91, 50, 8)
            .EditText(TI::IDC_INTEREST, 58, 89, 28, 12, ES_AUTOHSCROLL | ES_RIGHT)
            .LText(-1, "％（", 88, 91, 14, 8)
            .ComboBox(TI::IDC_INTEREST_DAYS, 102, 89, 182, 60, CBS_DROPDOWN)
            .LText(-1, "）", 286, 91, 8, 8)
            .LText(-1, "損害金：　年", 7, 107, 50, 8)
            .EditText(TI::IDC_DAMAGES, 58, 105, 28, 12, ES_AUTOHSCROLL | ES_RIGHT)
            .LText(-1, "％（", 88, 107, 14, 8)
            .ComboBox(TI::IDC_DAMAGES_DAYS, 102, 105, 182, 60, CBS_DROPDOWN)
            .LText(-1, "）", 286, 107, 8, 8)
            .LText(-1, "債務者：", 7, 123, 90, 8)
            .ComboBox(TI::IDC_DEBTOR, 100, 121, 193, 60, CBS_DROPDOWN)
            .LText(-1, "登記：", 7, 139, 90, 8)
            .EditText(TI::IDC_REGISTRATION, 100, 137, 193, 12)
            .DefPushButton(IDOK, "OK", 189, 157, 50, 14)
            .PushButton(IDCANCEL, "キャンセル", 243, 157, 50, 14));
}

// Emptying the list first keeps a second fill from doubling the entries, but it also clears the
// text of the combo. Fill before the value is put in, never after. An id that is missing or is no
// combo is passed over.
void FillEstateCombo(CWnd* parent, int id, const std::vector<CString>& items) {
    auto* combo = dynamic_cast<CComboBox*>(parent->GetDlgItem(id));
    if (!combo) return;
    combo->ResetContent();
    for (const CString& s : items) combo->AddString(s);
}

CRecList<CMortgage>& EstateMortgages(CSeisanItem& item) { return item.mortgages; }

}  // namespace

// Has to run before the estate dialog opens, since its child pages and the mortgage dialog are
// also found by template id.
void RegisterSeisanEstateResources() { RegisterEstateTemplates(); }

// ---- the property pages ----

CSeisanPropertyPage::CSeisanPropertyPage(UINT idd, int type, CSeisanItem& item, const CString& debtorName)
    : CDialog(idd), m_nType(type), m_item(item), m_strDebtor(debtorName) {}

// Choices go in first and the item's texts second, because filling a combo wipes its text. The
// text is set directly rather than selected, so a stored value that is not among the choices is
// still shown.
BOOL CSeisanPropertyPage::OnInitDialog() {
    CDialog::OnInitDialog();
    for (const EstatePageForm& form : EstatePageForms()) {
        if (form.idd != GetTemplateId()) continue;
        for (const EstateGroup& g : form.groups)
            for (const EstateCtl& c : g.ctls)
                if (c.kind != kEstateEdit) FillEstateCombo(this, c.id, EstateComboItems(m_nType, c.id, m_strDebtor));
    }
    for (const CEstateField& f : EstateFields(m_nType)) SetDlgItemText(f.controlId, m_item.*f.member);
    return TRUE;
}

// Without a window there are no controls to read, and the item keeps what it has. Otherwise the
// fields of this page's type are overwritten, emptied ones included; no field is checked here.
void CSeisanPropertyPage::Commit() {
    if (!m_hWnd) return;
    for (const CEstateField& f : EstateFields(m_nType)) GetDlgItemText(f.controlId, m_item.*f.member);
}

// Each of the three page classes fixes a pair: the IDD selects layout and combos, the type selects
// the item's fields. The two must belong together, as both are matched through the control ids.
CSeisanLand::CSeisanLand(CSeisanItem& item, const CString& debtorName)
    : CSeisanPropertyPage(IDD, kEstateLand, item, debtorName) {}
CSeisanHouse::CSeisanHouse(CSeisanItem& item, const CString& debtorName)
    : CSeisanPropertyPage(IDD, kEstateHouse, item, debtorName) {}
CSeisanMansion::CSeisanMansion(CSeisanItem& item, const CString& debtorName)
    : CSeisanPropertyPage(IDD, kEstateMansion, item, debtorName) {}

// ---- CSeisanDoc ----

BEGIN_MESSAGE_MAP(CSeisanDoc, CDialog)
    ON_BN_CLICKED(CSeisanDoc::IDC_PROPERTY_LIST, &CSeisanDoc::OnPropertyList)
    ON_BN_CLICKED(CSeisanDoc::IDC_MORTGAGE_LIST, &CSeisanDoc::OnMortgageList)
END_MESSAGE_MAP()

CSeisanDoc::CSeisanDoc(CCust* cust) : CDialog(IDD), m_pCust(cust) {}

BOOL CSeisanDoc::OnInitDialog() {
    CDialog::OnInitDialog();
    ApplyButtonNames();
    return TRUE;
}

// Does nothing without a case, since the document is made from one. The dialog and control ids go
// along to identify the button pressed. The captions are refreshed afterwards whatever the outcome
// of the request.
void CSeisanDoc::Request(const char* title, const char* pattern, UINT controlId) {
    if (!m_pCust) return;
    CHistoryPrintRequest req;
    req.category = "個人再生/財産・清算価値";
    req.buttonTitle = title;
    req.pattern = pattern;
    req.dialogId = IDD;
    req.controlId = controlId;
    HistoryDocuments().CreateCaseDocument(*m_pCust, req);
    ApplyButtonNames();
}

void CSeisanDoc::OnPropertyList() { Request("物件目録", "*物件目録.TXT", IDC_PROPERTY_LIST); }
// Read as a file wildcard, this pattern also allows text between the title and the extension,
// which the one for the property list does not.
void CSeisanDoc::OnMortgageList() { Request("抵当権目録", "*抵当権目録*.TXT", IDC_MORTGAGE_LIST); }
void CSeisanDoc::ApplyButtonNames() { RefreshButtonCaptionsOf(this, IDD); }

// ---- CTeitoukenInfo ----

BEGIN_MESSAGE_MAP(CTeitoukenInfo, CDialog)
    ON_BN_CLICKED(CTeitoukenInfo::IDC_SUBROGATED, &CTeitoukenInfo::OnSubrogated)
    ON_BN_CLICKED(CTeitoukenInfo::IDC_PICK_DATE, &CTeitoukenInfo::OnPickDate)
END_MESSAGE_MAP()

CTeitoukenInfo::CTeitoukenInfo(CCust* cust, CWnd* parent) : CDialog(IDD, parent), m_pCust(cust) {}

// Copies the record into the dialog's members, so nothing typed touches the mortgage until Store.
// Load and Store must name the same fields: one missing here would be blanked by Store after an
// edit.
void CTeitoukenInfo::Load(const CMortgage& m) {
    m_bSubrogated = m.Daiben ? 1 : 0;
    m_strMortgagee = m.Name;
    m_strFormer = m.formerCreditor;
    m_strContractDate = m.Keiyakubi;
    m_strAmount = m.Saikengaku;
    m_strInterest = m.Risoku;
    m_strInterestDays = m.RisokuDesc;
    m_strDamages = m.Songaikin;
    m_strDamagesDays = m.SongaiDesc;
    m_strDebtor = m.securedDebtor;
    m_strRegistration = m.Touki;
}

// Amounts and rates are stored as the text that was typed, without conversion. The subrogation
// flag is brought to 0 or 1.
void CTeitoukenInfo::Store(CMortgage& m) const {
    m.Daiben = m_bSubrogated ? 1 : 0;
    m.Name = m_strMortgagee;
    m.formerCreditor = m_strFormer;
    m.Keiyakubi = m_strContractDate;
    m.Saikengaku = m_strAmount;
    m.Risoku = m_strInterest;
    m.RisokuDesc = m_strInterestDays;
    m.Songaikin = m_strDamages;
    m.SongaiDesc = m_strDamagesDays;
    m.securedDebtor = m_strDebtor;
    m.Touki = m_strRegistration;
}

void CTeitoukenInfo::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_SUBROGATED, m_bSubrogated);
    DDX_CBStringExact(pDX, IDC_MORTGAGEE, m_strMortgagee);
    DDX_CBStringExact(pDX, IDC_FORMER, m_strFormer);
    DDX_Text(pDX, IDC_CONTRACT_DATE, m_strContractDate);
    DDX_Text(pDX, IDC_AMOUNT, m_strAmount);
    DDX_Text(pDX, IDC_INTEREST, m_strInterest);
    DDX_CBStringExact(pDX, IDC_INTEREST_DAYS, m_strInterestDays);
    DDX_Text(pDX, IDC_DAMAGES, m_strDamages);
    DDX_CBStringExact(pDX, IDC_DAMAGES_DAYS, m_strDamagesDays);
    DDX_CBStringExact(pDX, IDC_DEBTOR, m_strDebtor);
    DDX_Text(pDX, IDC_REGISTRATION, m_strRegistration);
}

// Each refusal returns without ending the dialog, so the user can correct the entry. The members
// may already hold the refused text by then, which does no harm because the callers store them
// only when DoModal returns IDOK.
void CTeitoukenInfo::OnOK() {
    // The row lists and deletes a mortgage by its holder: one without it is no mortgage.
    // The contract date is kept as typed: a changed one written as a date must name a day.
    if (!UpdateData(TRUE)) return;
    CWnd* contract = GetDlgItem(IDC_CONTRACT_DATE);
    if (!DateLeftAsLoaded(contract, m_contractDateLoaded) && !CheckTypedDayNote(contract)) return;
    if (CheckNamed(GetDlgItem(IDC_MORTGAGEE), "現在の抵当権者")) EndDialog(IDOK);
}

BOOL CTeitoukenInfo::OnInitDialog() {
    // Taken before the dialog shows anything, as OnOK compares the box with this text to tell an
    // untouched date from a changed one.
    m_contractDateLoaded = m_strContractDate;
    std::vector<CString> creditors;
    if (m_pCust) {
        const auto& claims = m_pCust->Reschedule.claims;
        // Offers the creditors of the case's claims as names. A claim whose id finds no credit is
        // skipped, and one creditor with two claims appears twice. Without a case the lists stay
        // empty and the holder has to be typed.
        for (INT_PTR i = 0; i < claims.GetSize(); ++i)
            if (const CCredit* credit = m_pCust->FindCreditBySaikensId(claims[i]->claimId))
                creditors.push_back(credit->officialName);
    }
    // The combos are filled ahead of the base call, which runs the exchange and puts the loaded
    // values in. The other way round, ResetContent would clear those values again.
    FillEstateCombo(this, IDC_MORTGAGEE, creditors);
    FillEstateCombo(this, IDC_FORMER, creditors);
    FillEstateCombo(this, IDC_INTEREST_DAYS, {"年365日の日割計算による。"});
    FillEstateCombo(this, IDC_DAMAGES_DAYS, {"年365日の日割計算による。"});
    FillEstateCombo(this, IDC_DEBTOR, {m_pCust ? m_pCust->Name : CString()});
    CDialog::OnInitDialog();
    // Called after the exchange has set the check box, because the state of the former creditor's
    // box is read from it.
    OnSubrogated();
    return TRUE;
}

// Only opens or closes the box. The former creditor's name is not cleared when the check is
// removed, so it is still stored and reappears when the check is set again.
void CTeitoukenInfo::OnSubrogated() {
    if (CWnd* w = GetDlgItem(IDC_FORMER)) w->EnableWindow(IsDlgButtonChecked(IDC_SUBROGATED) != 0);
}

// The current text goes in as the starting point, and the box is rewritten only if the picker
// reports a choice.
void CTeitoukenInfo::OnPickDate() {
    CString text;
    GetDlgItemText(IDC_CONTRACT_DATE, text);
    if (PickDateText(this, text)) SetDlgItemText(IDC_CONTRACT_DATE, text);
}

// ---- CSeisanEstate ----

BEGIN_MESSAGE_MAP(CSeisanEstate, CDialog)
    ON_CONTROL(CBN_CLOSEUP, CSeisanEstate::IDC_TYPE, &CSeisanEstate::OnTypeChanged)
    ON_BN_CLICKED(CSeisanEstate::IDC_ADD, &CSeisanEstate::OnAddMortgage)
    ON_BN_CLICKED(CSeisanEstate::IDC_EDIT, &CSeisanEstate::OnEditMortgage)
    ON_BN_CLICKED(CSeisanEstate::IDC_DELETE, &CSeisanEstate::OnDeleteMortgage)
    ON_NOTIFY(NM_DBLCLK, CSeisanEstate::IDC_MORTGAGES, &CSeisanEstate::OnGridDblClk)
END_MESSAGE_MAP()

CSeisanEstate::CSeisanEstate(CSeisanItem& item, CCust* cust, CWnd* parent)
    : CDialog(IDD, parent), m_item(item), m_pCust(cust) {}

CSeisanEstate::~CSeisanEstate() = default;

// The amount boxes are only attached here and their text is not exchanged: OnInitDialog writes it
// and OnOK reads it, so that neither member changes unless both amounts can be read.
void CSeisanEstate::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MORTGAGES, m_grid);
    DDX_Control(pDX, IDC_PRICE, m_editPrice);
    DDX_Control(pDX, IDC_CLEANUP, m_editCleanup);
}

BOOL CSeisanEstate::OnInitDialog() {
    CDialog::OnInitDialog();
    auto* type = static_cast<CComboBox*>(GetDlgItem(IDC_TYPE));
    // The position in the list is used directly as the type number, so the names must be added in
    // type order and the combo must stay unsorted.
    for (int t = 0; t < kEstateTypes; ++t) type->AddString(EstateTypeName(t));
    SetDlgItemText(IDC_PRICE, FormatAmountInt(m_nPrice));
    SetDlgItemText(IDC_CLEANUP, FormatAmountInt(m_nCleanup));
    m_grid.SetSelectionMode(1);
    m_grid.SetBkColor(RGB(192, 192, 192));
    m_grid.SetCols(2);
    m_grid.SetColWidth(0, 2000);
    m_grid.SetColWidth(1, 2000);
    if (m_bCategoryRow) {
        // The category row prints the register documents; its properties are the detail rows'.
        for (int id : {(int)IDC_TYPE, (int)IDC_MORTGAGES, (int)IDC_ADD, (int)IDC_EDIT, (int)IDC_DELETE})
            if (CWnd* w = GetDlgItem(id)) w->EnableWindow(FALSE);
        ShowPage(kPageDocuments);
    } else {
        m_nType = EstateTypeOfName(m_item.Name);
        type->SetCurSel(m_nType);
        // The type is passed on as the page number, which relies on the page constants having the
        // same values as the types.
        ShowPage(m_nType);
    }
    FillMortgageList();
    return TRUE;
}

// Replaces the current page. The old one is destroyed without saving, so a caller that wants its
// entries kept calls CommitPage first. Page numbers other than the three property types lead to
// the document page.
void CSeisanEstate::ShowPage(int page) {
    ClosePage();
    const CString debtor = m_pCust ? m_pCust->Name : CString();
    switch (page) {
        case kPageLand: m_page = std::make_unique<CSeisanLand>(m_item, debtor); break;
        case kPageHouse: m_page = std::make_unique<CSeisanHouse>(m_item, debtor); break;
        case kPageMansion: m_page = std::make_unique<CSeisanMansion>(m_item, debtor); break;
        default: m_page = std::make_unique<CSeisanDoc>(m_pCust); break;
    }
    // Set after ClosePage, which resets it to -1.
    m_nPage = page;
    // Creating the window runs the page's OnInitDialog, which fills it from the item as it stands
    // at this moment.
    m_page->Create(m_page->GetTemplateId(), this);
    CRect area;
    // The placeholder's rectangle comes in screen coordinates, while a child window is moved in
    // its parent's client coordinates, hence the conversion.
    GetDlgItem(IDC_PAGE_AREA)->GetWindowRect(&area);
    ScreenToClient(&area);
    m_page->MoveWindow(&area);
    m_page->ShowWindow(SW_SHOW);
}

// The document page and an absent page fail the cast and have nothing to save. The result is true
// in all cases.
bool CSeisanEstate::CommitPage() {
    if (auto* page = dynamic_cast<CSeisanPropertyPage*>(m_page.get())) page->Commit();
    return true;
}

// The window is destroyed while its object still exists, and only then is the object released.
// Calling it with no page open is harmless, which lets ShowPage and DestroyWindow both call it.
void CSeisanEstate::ClosePage() {
    if (!m_page) return;
    m_page->DestroyWindow();
    m_page.reset();
    m_nPage = -1;
}

// Marks the case at once for changes that go straight into the item: the mortgages and a switch of
// type. Cancelling the dialog does not take these back.
void CSeisanEstate::Changed() {
    if (m_pCust) m_pCust->SetModified();
}

// Runs when the list closes, even if nothing new was picked, so an unchanged or empty choice is
// dropped here. The old page is committed before it is replaced; an item member that both types
// use then shows up on the new page. The item's Name follows only in OnOK.
void CSeisanEstate::OnTypeChanged() {
    if (m_bCategoryRow) return;
    const int chosen = static_cast<CComboBox*>(GetDlgItem(IDC_TYPE))->GetCurSel();
    if (chosen < 0 || chosen == m_nType) return;
    CommitPage();
    m_nType = chosen;
    ShowPage(chosen);
    Changed();
}

void CSeisanEstate::OnOK() {
    // Both amounts are read before either is kept: one the item cannot hold is refused in its box.
    int price = 0, cleanup = 0;
    // The price is checked first and the first unreadable amount ends the attempt. With a good
    // price and a bad liquidation amount, m_nPrice therefore keeps its old value.
    for (auto [id, value] : {std::pair<int, int*>{IDC_PRICE, &price}, {IDC_CLEANUP, &cleanup}}) {
        CString text;
        GetDlgItemText(id, text);
        if (!kTypedYen.Read(text, *value)) {
            RefuseTypedNumber(GetDlgItem(id), kTypedYen.Refusal(text));
            return;
        }
    }
    m_nPrice = price;
    m_nCleanup = cleanup;
    // A category row has no property page and keeps its name. For the others the name is what
    // records the type: OnInitDialog derives the type from it the next time.
    if (!m_bCategoryRow) {
        CommitPage();
        m_item.Name = EstateTypeName(m_nType);
    }
    EndDialog(IDOK);
}

// The child page is closed first, while its parent window still exists.
BOOL CSeisanEstate::DestroyWindow() {
    ClosePage();
    return CDialog::DestroyWindow();
}

// Rebuilds the whole grid from the list. Row 0 holds the headers, so mortgage i stands in row i +
// 1, and an empty list leaves the header row alone. The edit and delete handlers rely on this
// offset. Cell calls act on the cell chosen by SetRow and SetCol, so those two come first.
void CSeisanEstate::FillMortgageList() {
    if (!m_grid.m_hWnd) return;
    const CRecList<CMortgage>& list = EstateMortgages(m_item);
    const int n = (int)list.GetSize();
    // Drawing is held back while the cells are written and has to be switched on again before the
    // final Invalidate.
    m_grid.SetRedraw(FALSE);
    m_grid.SetRows(n + 1);
    const char* headers[] = {"債権者", "説明"};
    for (int c = 0; c < 2; ++c) {
        m_grid.SetRow(0);
        m_grid.SetCol(c);
        m_grid.SetCellAlignment(alignCentre);
        m_grid.SetText(headers[c]);
    }
    for (int i = 0; i < n; ++i) {
        const CString texts[2] = {list[i]->Name, MortgageDescription(*list[i])};
        for (int c = 0; c < 2; ++c) {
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

// A double click on the header or outside the mortgages is sorted out by the row check in
// OnEditMortgage.
void CSeisanEstate::OnGridDblClk(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    OnEditMortgage();
}

void CSeisanEstate::OnAddMortgage() {
    CTeitoukenInfo dlg(m_pCust, this);
    if (dlg.DoModal() != IDOK) return;
    // The record is created only after OK, so a cancelled dialog leaves nothing to free. The list
    // receives the pointer itself, and this method does not delete it.
    auto* m = new CMortgage;
    dlg.Store(*m);
    EstateMortgages(m_item).Add(m);
    Changed();
    FillMortgageList();
}

void CSeisanEstate::OnEditMortgage() {
    CRecList<CMortgage>& list = EstateMortgages(m_item);
    const int row = m_grid.GetSelRow();
    // With two mortgages, rows 1 and 2 are accepted and mean list entries 0 and 1; row 0 is the
    // header, and 3 is past the end.
    if (row < 1 || row > list.GetSize()) return;
    CTeitoukenInfo dlg(m_pCust, this);
    // The dialog works on copies of the fields, so cancelling leaves the record as it was.
    dlg.Load(*list[row - 1]);
    if (dlg.DoModal() != IDOK) return;
    dlg.Store(*list[row - 1]);
    Changed();
    FillMortgageList();
}

void CSeisanEstate::OnDeleteMortgage() {
    CRecList<CMortgage>& list = EstateMortgages(m_item);
    const int row = m_grid.GetSelRow();
    if (row < 1 || row > list.GetSize()) return;
    // The question is put together before the deletion because it takes the holder's name from the
    // record. An answer other than Yes keeps the mortgage.
    const CString question =
        CString::Printf("債権者%sの抵当権を削除しても構いませんか？", (const char*)list[row - 1]->Name);
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    list.DeleteAt(row - 1);
    Changed();
    FillMortgageList();
}
