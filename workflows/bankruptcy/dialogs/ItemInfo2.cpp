#include "workflows/bankruptcy/dialogs/ItemInfo2.h"

#include <cstring>

#include "common/Amount.h"
#include "common/TypedNumber.h"
#include "controls/InputEdits.h"
#include "common/EraDate.h"
#include "core/MessageBox.h"
#include "masters/Masters.h"
#include "model/Cust.h"
#include "workflows/bankruptcy/BankruptcyItems.h"
#include "workflows/bankruptcy/dialogs/ClaimDialogSupport.h"
#include "workflows/common/AddressAid.h"
#include "workflows/common/ComakerDialogs.h"

namespace {

using F = CItemPage;

// The check-mark block, the same ids on every page.
struct Check {
    int id;
    const char* caption;
    int CItem::*flag;
};
const Check kChecks[7] = {{1395, "債権調査票", &CItem::investigationForm}, {1505, "契約書等", &CItem::contractDocuments},
                          {1194, "残高証明", &CItem::balanceCertificate},  {1088, "別除権", &CItem::separateSatisfaction},
                          {1090, "保証人", &CItem::hasGuarantor},          {1521, "将来の求償権", &CItem::futureIndemnity},
                          {1089, "訴訟等", &CItem::hasLawsuit}};
enum { IDC_GUARANTOR_TEXT = 1476, IDC_GUARANTORS = 1294, IDC_LAWSUIT_TEXT = 1508, IDC_LAWSUIT_DETAIL = 1522,
       kGuarantorCheck = 4, kLawsuitCheck = 6 };

struct PageField {
    F::Field field;
    const char* label;
    int width;
};

F::Field Text(int id, CString CItem::*m, int picker = 0) { return {id, picker ? F::fDate : F::fText, m, nullptr, picker}; }
F::Field Amount(int id, int CItem::*m) { return {id, F::fAmount, nullptr, m, 0}; }

const std::vector<PageField> kLoan = {
    {Text(1023, &CItem::borrowDate, 1007), "借入の年月日", 80},
    {Text(1300, &CItem::purpose), "使途", 120},
    {Amount(1107, &CItem::totalBorrowed), "借入総額", 80},
    {Text(1477, &CItem::lastRepaymentDate, 1535), "最後の弁済日", 80},
    {Amount(1108, &CItem::currentAmount), "現在の金額", 80},
    {Text(1183, &CItem::remarks), "備考", 200},
    {Text(1364, &CItem::creditorRelation), "債権者が個人の場合は，債務者との関係", 100},
};
const std::vector<PageField> kBill = {
    {Text(1222, &CItem::detailText1), "番号", 120},
    {Text(1147, &CItem::detailText2), "裏書関係", 200},
    {Text(1115, &CItem::dueDate, 1116), "支払期日", 80},
    {Amount(1108, &CItem::currentAmount), "金額", 80},
    {Text(1183, &CItem::remarks), "備考", 200},
};
const std::vector<PageField> kPayable = {
    {Text(1709, &CItem::borrowDate, 1007), "日付", 80},
    {Amount(1108, &CItem::currentAmount), "金額", 80},
    {Text(1183, &CItem::remarks), "備考", 200},
};
const std::vector<PageField> kLease = {
    {Text(1093, &CItem::detailText1), "リース物件", 200},
    {Text(1709, &CItem::borrowDate, 1007), "日付", 80},
    {Amount(1108, &CItem::currentAmount), "金額", 80},
    {Text(1032, &CItem::detailText2), "所在地", 200},
    {Text(1183, &CItem::remarks), "備考", 200},
    {{1538, F::fCheck, nullptr, &CItem::leaseReturned, 0}, "返却済み", 60},
};
const std::vector<PageField> kOther = {
    {Text(1221, &CItem::kindText), "債権の種類", 120},
    {Text(1709, &CItem::borrowDate, 1007), "日付", 80},
    {Amount(1108, &CItem::currentAmount), "金額", 80},
    {{1545, F::fIndex, nullptr, &CItem::claimClass, 0}, "区分", 80},
    {Text(1183, &CItem::remarks), "備考", 200},
};
const std::vector<PageField> kTax = {
    {{1221, F::fCombo, &CItem::kindText, nullptr, 0}, "税目", 140},
    {Amount(1108, &CItem::currentAmount), "滞納額合計", 80},
    {Text(1115, &CItem::dueDate, 1116), "納付期限", 80},
    {Amount(1109, &CItem::estatePart), "滞納額", 80},
    {Text(1117, &CItem::detailText1, 1118), "納付期限", 80},
    {Amount(1110, &CItem::priorityPart), "滞納額", 80},
    {Text(1183, &CItem::remarks), "備考", 200},
};
const std::vector<PageField> kWork = {
    {Text(1530, &CItem::dismissalDate, 1546), "解雇日", 80},
    {Text(1531, &CItem::referenceDate, 1525), "基準日", 80},
    {{1529, F::fDay, &CItem::closingDay, nullptr, 0}, "締日", 30},
    {Amount(1532, &CItem::basicWage), "基本給", 80},
    {Amount(1533, &CItem::retirementAllowance), "退職金", 80},
    {Amount(1534, &CItem::dismissalNoticeAllowance), "解雇予告手当", 80},
    {Text(1183, &CItem::remarks), "備考", 100},
};

const char* const kTaxNames[] = {"所得税", "相続税", "贈与税", "住民税（市区町村税）", "個人事業税", "法人税",
                                 "法人都道府県税", "法人等市民税・町民税", "法人事業税", "固定資産税・都市計画税",
                                 "源泉所得税", "特別徴収市区町村税", "消費税・地方消費税",
                                 "健康保険料・調整保険料・介護保険料", "厚生年金保険料・児童手当拠出金", "厚生年金基金掛金",
                                 "労働保険料", "国民健康保険料", "自動車税", "軽自動車税"};

std::vector<F::Field> FieldsOf(const std::vector<PageField>& rows) {
    std::vector<F::Field> out;
    for (const PageField& s : rows) out.push_back(s.field);
    return out;
}

constexpr int kPageW = 312, kPageH = 200;

void AddBlock(CDialogTemplate& t) {
    const int y = 134;
    t.GroupBox(-1, "チェック欄", 2, y, kPageW - 4, 64);
    for (int i = 0; i < 4; ++i) t.CheckBox(kChecks[i].id, kChecks[i].caption, 8 + i * 72, y + 10, 68, 10);
    t.CheckBox(kChecks[4].id, kChecks[4].caption, 8, y + 24, 40, 10);
    t.EditText(IDC_GUARANTOR_TEXT, 50, y + 22, 180, 12, ES_READONLY | ES_AUTOHSCROLL);
    t.PushButton(IDC_GUARANTORS, "保証人詳細...", 234, y + 22, 70, 12);
    t.CheckBox(kChecks[5].id, kChecks[5].caption, 8, y + 38, 70, 10);
    t.CheckBox(kChecks[6].id, kChecks[6].caption, 8, y + 50, 40, 10);
    t.EditText(IDC_LAWSUIT_TEXT, 50, y + 48, 180, 12, ES_READONLY | ES_AUTOHSCROLL);
    t.PushButton(IDC_LAWSUIT_DETAIL, "訴訟詳細...", 234, y + 48, 70, 12);
}

CDialogTemplate Item2PageTemplate(UINT idd, const std::vector<PageField>& rows, int rowsFrom = 4) {
    CDialogTemplate t(idd, "", kPageW, kPageH, WS_CHILD);
    int y = rowsFrom;
    for (const PageField& s : rows) {
        const F::Field& f = s.field;
        if (f.kind == F::fCheck) {
            t.CheckBox(f.id, s.label, 104, y, s.width, 10);
        } else if (strlen(s.label) > 30) {
            // A long caption stands on its own row above its field.
            t.LText(-1, s.label, 8, y + 2, 296, 10);
            y += 13;
            t.EditText(f.id, 104, y, s.width, 12, ES_AUTOHSCROLL);
        } else {
            t.RText(-1, s.label, 2, y + 2, 100, 10);
            if (f.kind == F::fIndex)
                t.ComboBox(f.id, 104, y, s.width, 60, CBS_DROPDOWNLIST);
            else if (f.kind == F::fCombo)
                t.ComboBox(f.id, 104, y, s.width, 120, CBS_DROPDOWN | WS_VSCROLL);
            else
                t.EditText(f.id, 104, y, s.width, 12, f.kind == F::fAmount ? ES_RIGHT | ES_AUTOHSCROLL : ES_AUTOHSCROLL);
            if (f.picker) t.PushButton(f.picker, kDateMark, 104 + s.width + 2, y, 16, 12, BS_BITMAP);
        }
        y += 15;
    }
    AddBlock(t);
    t.PushButton(IDOK, "OK", 0, 0, 1, 1);
    t.PushButton(IDCANCEL, "キャンセル", 0, 0, 1, 1);
    return t;
}

CDialogTemplate WorkTemplate() {
    CDialogTemplate t(CItemWork::IDD, "", kPageW, kPageH, WS_CHILD);
    int y = 4;
    for (const PageField& s : kWork) {
        t.RText(-1, s.label, 2, y + 2, 50, 10);
        t.EditText(s.field.id, 54, y, s.width, 12, s.field.kind == F::fAmount ? ES_RIGHT | ES_AUTOHSCROLL : ES_AUTOHSCROLL);
        if (s.field.picker) t.PushButton(s.field.picker, kDateMark, 54 + s.width + 2, y, 16, 12, BS_BITMAP);
        if (s.field.id == 1529) t.LText(-1, "日", 54 + s.width + 2, y + 2, 10, 10);
        y += 15;
        if (y > 4 + 15 * 7) break;
    }
    t.LText(-1, "未払給料の明細", 160, 4, 100, 10);
    t.ListCtrl(CItemWork::IDC_LIST, 160, 16, 148, 90, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_NOSORTHEADER);
    t.PushButton(CItemWork::IDC_ADD, "追加...", 160, 110, 46, 12);
    t.PushButton(CItemWork::IDC_EDIT, "修正..", 210, 110, 46, 12);
    t.PushButton(CItemWork::IDC_DELETE, "削除", 260, 110, 46, 12);
    AddBlock(t);
    t.PushButton(IDOK, "OK", 0, 0, 1, 1);
    t.PushButton(IDCANCEL, "キャンセル", 0, 0, 1, 1);
    return t;
}

// The tax page: 税目 and the total on one line, then the estate part and the priority part, each
// in its frame with the rule that puts a tax there, and 備考.
CDialogTemplate TaxTemplate() {
    const PageField& kind = kTax[0];
    const PageField& total = kTax[1];
    CDialogTemplate t(CItemTax::IDD, "", kPageW, kPageH, WS_CHILD);
    t.RText(-1, kind.label, 2, 6, 30, 10);
    t.ComboBox(kind.field.id, 34, 4, kind.width, 120, CBS_DROPDOWN | WS_VSCROLL);
    t.RText(-1, total.label, 178, 6, 46, 10);
    t.EditText(total.field.id, 226, 4, total.width, 12, ES_RIGHT | ES_AUTOHSCROLL);
    const struct {
        const char* caption;
        const char* rule;
        const PageField& date;
        const PageField& amount;
    } parts[] = {
        {"財団債権部分", "基準日現在で具体的納期限未到達または具体的納期限から１年経過していない本税及びその延滞税等",
         kTax[2], kTax[3]},
        {"優先債権部分", "基準日現在で具体的納期限から１年経過している本税及びその延滞税等", kTax[4], kTax[5]},
    };
    int y = 18;
    for (const auto& p : parts) {
        t.GroupBox(-1, p.caption, 2, y, kPageW - 4, 48);
        t.LText(-1, p.rule, 8, y + 10, kPageW - 16, 18);
        t.RText(-1, p.date.label, 8, y + 33, 40, 10);
        t.EditText(p.date.field.id, 50, y + 31, p.date.width, 12, ES_AUTOHSCROLL);
        t.PushButton(p.date.field.picker, kDateMark, 50 + p.date.width + 2, y + 31, 16, 12, BS_BITMAP);
        t.RText(-1, p.amount.label, 160, y + 33, 40, 10);
        t.EditText(p.amount.field.id, 202, y + 31, p.amount.width, 12, ES_RIGHT | ES_AUTOHSCROLL);
        y += 50;
    }
    const PageField& remark = kTax[6];
    t.RText(-1, remark.label, 2, y + 3, 30, 10);
    t.EditText(remark.field.id, 34, y + 1, remark.width, 12, ES_AUTOHSCROLL);
    AddBlock(t);
    t.PushButton(IDOK, "OK", 0, 0, 1, 1);
    t.PushButton(IDCANCEL, "キャンセル", 0, 0, 1, 1);
    return t;
}

// Page type -> template id; the words and class a stored page gives its item.
struct PageKind {
    UINT idd;
    const char* reason;
    const char* kind;  // null: the page's own text
    int claimClass, subject;
    bool clearParts;
};
const PageKind kPageKinds[8] = {
    {338, "借入金", "借入金", 0, 0, true},  {339, "手形", "手形", 0, 1, true},   {341, "買掛金", "買掛金", 0, 2, true},
    {340, "リース", "リース", 0, 3, true},  {342, "その他", nullptr, 0, 4, false}, {344, "労働債権", "労働債権", 1, 0, false},
    {343, "公租公課", nullptr, 1, 1, false}, {342, "その他", nullptr, 1, 2, false},
};

CDialogTemplate Info2Template() {
    using D = CItemInfo2;
    CDialogTemplate t(D::IDD, "債権情報（管財事件用）", 324, 268);
    t.RText(-1, "債権者名：", 4, 6, 50, 10);
    t.EditText(D::IDC_NAME, 56, 4, 200, 12, ES_READONLY | ES_AUTOHSCROLL);
    t.RText(-1, "住所：", 4, 20, 50, 10);
    t.EditText(D::IDC_ADDRESS, 56, 18, 260, 12, ES_READONLY | ES_AUTOHSCROLL);
    t.RText(-1, "債権の種類：", 4, 36, 50, 10);
    t.ComboBox(D::IDC_CLASS, 56, 34, 100, 60, CBS_DROPDOWNLIST);
    t.RText(-1, "科目：", 160, 36, 30, 10);
    t.ComboBox(D::IDC_KIND, 192, 34, 100, 80, CBS_DROPDOWNLIST);
    t.LText(D::IDC_FRAME, "", 6, 50, kPageW, kPageH);
    t.PushButton(D::IDC_SPLIT, "複数債権に", 4, 252, 60, 14);
    t.DefPushButton(IDOK, "OK", 210, 252, 50, 14);
    t.PushButton(IDCANCEL, "キャンセル", 264, 252, 56, 14);
    return t;
}

CDialogTemplate Info3Template() {
    using D = CItemInfo3;
    CDialogTemplate t(D::IDD, "債権情報（管財事件用）", 340, 200);
    t.RText(-1, "債権者名：", 4, 6, 50, 10);
    t.EditText(D::IDC_NAME, 56, 4, 200, 12, ES_READONLY | ES_AUTOHSCROLL);
    t.RText(-1, "住所：", 4, 20, 50, 10);
    t.EditText(D::IDC_ADDRESS, 56, 18, 276, 12, ES_READONLY | ES_AUTOHSCROLL);
    t.RText(-1, "債権額：", 4, 34, 50, 10);
    // The sum of the listed claims, worked out as the list changes: nothing typed here is a claim.
    t.EditText(D::IDC_TOTAL, 56, 32, 80, 12, ES_RIGHT | ES_READONLY | ES_AUTOHSCROLL);
    t.ListCtrl(D::IDC_LIST, 4, 48, 332, 124, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_NOSORTHEADER);
    t.PushButton(D::IDC_ADD, "追加...", 4, 178, 50, 14);
    t.PushButton(D::IDC_EDIT, "修正...", 58, 178, 50, 14);
    t.PushButton(D::IDC_DELETE, "削除...", 112, 178, 50, 14);
    t.DefPushButton(IDOK, "OK", 226, 178, 50, 14);
    t.PushButton(IDCANCEL, "キャンセル", 280, 178, 56, 14);
    return t;
}

CDialogTemplate MibaraiTemplate() {
    using D = CMibaraiDlg;
    CDialogTemplate t(D::IDD, "未払給与の明細", 220, 92);
    t.LText(-1, "その月の給与の集計開始日を入力してください。（給与の締日の翌日）", 6, 4, 208, 20);
    t.RText(-1, "集計開始日：", 6, 28, 50, 10);
    t.EditText(D::IDC_DATE, 58, 26, 90, 12);
    t.PushButton(D::IDC_PICK, kDateMark, 150, 26, 16, 12, BS_BITMAP);
    t.RText(-1, "未払額：", 6, 44, 50, 10);
    t.EditText(D::IDC_AMOUNT, 58, 42, 90, 12, ES_RIGHT | ES_AUTOHSCROLL);
    t.RText(-1, "備考：", 6, 60, 50, 10);
    t.EditText(D::IDC_REMARK, 58, 58, 156, 12);
    t.DefPushButton(IDOK, "OK", 110, 74, 50, 14);
    t.PushButton(IDCANCEL, "キャンセル", 164, 74, 50, 14);
    return t;
}


void SetGridCell(CFlxGrid& g, int row, int col, const CString& text, int align, COLORREF back = 0xFFFFFF) {
    g.SetRow(row);
    g.SetCol(col);
    g.SetCellAlignment(align);
    g.SetCellBackColor(back);
    g.SetText(text);
}

}  // namespace

void RegisterItemInfo2Resources() {
    AfxRegisterDialogTemplate([] {
        CDialogTemplate t = Item2PageTemplate(CItemKariire::IDD, kLoan);
        t.PushButton(CItemKariire::IDC_HISTORY_COPY, "←取引履歴から転記", 210, 4, 96, 12);
        return t;
    }());
    AfxRegisterDialogTemplate(Item2PageTemplate(CItemTegata::IDD, kBill));
    AfxRegisterDialogTemplate(Item2PageTemplate(CItemKaikake::IDD, kPayable));
    AfxRegisterDialogTemplate(Item2PageTemplate(CItemLease::IDD, kLease));
    AfxRegisterDialogTemplate(Item2PageTemplate(CItemOther::IDD, kOther));
    AfxRegisterDialogTemplate(TaxTemplate());
    AfxRegisterDialogTemplate(WorkTemplate());
    AfxRegisterDialogTemplate(Info2Template());
    AfxRegisterDialogTemplate(Info3Template());
    AfxRegisterDialogTemplate(MibaraiTemplate());
}

// ---------------------------------------------------------------------------------------------
// The claim-kind pages

BEGIN_MESSAGE_MAP(CItemPage, CDialog)
    ON_BN_CLICKED(IDC_GUARANTORS, &CItemPage::OnGuarantors)
    ON_BN_CLICKED(1090, &CItemPage::OnGuarantorCheck)
    ON_BN_CLICKED(IDC_LAWSUIT_DETAIL, &CItemPage::OnLawsuit)
    ON_BN_CLICKED(1089, &CItemPage::OnLawsuitCheck)
END_MESSAGE_MAP()

CItemPage::CItemPage(UINT idd, CItemInfo2* host, std::vector<Field> fields)
    : CDialog(idd, host), m_pHost(host), m_fields(std::move(fields)) {
    m_values.resize(m_fields.size());
    if (host) m_pItem = host->m_pItem, m_pCust = host->m_pCust;
}

CString& CItemPage::Value(int id) {
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].id == id) return m_values[i];
    static CString none;
    return none;
}

CItemPage::BlockMode CItemPage::ModeOf(int) const { return blockActive; }

void CItemPage::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const Field& f = m_fields[i];
        if (f.kind == fCheck) {
            int v = m_values[i] == "1";
            DDX_Check(pDX, f.id, v);
            m_values[i] = v ? "1" : "0";
        } else if (f.kind == fIndex) {
            int v = CTypedNumber().Value(m_values[i]);
            DDX_CBIndex(pDX, f.id, v);
            m_values[i] = CString::Printf("%d", v);
        } else if (f.kind == fCombo) {
            DDX_CBString(pDX, f.id, m_values[i]);
        } else {
            DDX_Text(pDX, f.id, m_values[i]);
        }
    }
    for (int i = 0; i < 7; ++i) DDX_Check(pDX, kChecks[i].id, m_checks[i]);
    DDX_Text(pDX, IDC_GUARANTOR_TEXT, m_guarantorText);
    DDX_Text(pDX, IDC_LAWSUIT_TEXT, m_lawsuitText);
}

BOOL CItemPage::OnInitDialog() {
    CDialog::OnInitDialog();
    for (int id : {IDOK, IDCANCEL})
        if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
    if (m_pItem) {
        const CItem& item = *m_pItem;
        for (size_t i = 0; i < m_fields.size(); ++i) {
            const Field& f = m_fields[i];
            if (f.kind == fAmount)
                m_values[i] = FormatAmount(item.*f.number);
            else if (f.kind == fCheck || f.kind == fIndex)
                m_values[i] = CString::Printf("%d", item.*f.number);
            else
                m_values[i] = item.*f.text;
        }
        for (int i = 0; i < 7; ++i) m_checks[i] = ModeOf(kChecks[i].id) == blockOff ? 0 : (item.*kChecks[i].flag ? 1 : 0);
        if (item.hasGuarantor && ModeOf(1090) != blockOff) m_guarantorText = item.GetGuarantorNames();
        if (item.hasLawsuit) m_lawsuitText = item.lawsuit.GetSummaryText();
    }
    for (int i = 0; i < 7; ++i)
        if (CWnd* w = GetDlgItem(kChecks[i].id)) w->EnableWindow(ModeOf(kChecks[i].id) == blockActive);
    if (ModeOf(1090) != blockActive)
        for (int id : {IDC_GUARANTOR_TEXT, IDC_GUARANTORS})
            if (CWnd* w = GetDlgItem(id)) w->EnableWindow(FALSE);
    UpdateData(FALSE);
    return TRUE;
}

BOOL CItemPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = (int)(wParam & 0xFFFF);
    if (((wParam >> 16) & 0xFFFF) == BN_CLICKED) {
        for (size_t i = 0; i < m_fields.size(); ++i) {
            if (m_fields[i].picker != id) continue;
            UpdateData(TRUE);
            if (PickDateText(this, m_values[i])) UpdateData(FALSE);
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

bool CItemPage::FieldsRead() {
    if (m_hWnd) UpdateData(TRUE);
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const Field& f = m_fields[i];
        const CTypedNumber* kind = f.kind == fAmount ? &AmountKind() : f.kind == fDay ? &kTypedDay : nullptr;
        if (!kind || (f.kind == fDay && CString(m_values[i]).Trim().IsEmpty())) continue;
        if (kind->Fits(m_values[i])) continue;
        RefuseTypedNumber(GetDlgItem(f.id), kind->Refusal(m_values[i]));
        return false;
    }
    // A date kept as typed (the fields with a date button): one written as a date must name a day.
    // One an older version stored so holds nobody while it is left as it was.
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const Field& f = m_fields[i];
        if (!f.picker) continue;
        if (m_pItem && f.text && TypedDateText(m_values[i]) == TypedDateText((*m_pItem).*f.text)) continue;
        if (!CheckTypedDayNote(GetDlgItem(f.id))) return false;
    }
    return true;
}

void CItemPage::SaveToItem() {
    if (!m_pItem) return;
    if (m_hWnd) UpdateData(TRUE);
    CItem& item = *m_pItem;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const Field& f = m_fields[i];
        if (f.kind == fAmount) {
            int v = 0;
            if (AmountKind().Read(m_values[i], v)) item.*f.number = v;
        } else if (f.kind == fCheck || f.kind == fIndex) {
            item.*f.number = CTypedNumber().Value(m_values[i]);
        } else if (f.kind == fDay) {
            // The day as read (１５ is 15); nothing typed is no day.
            int day = 0;
            item.*f.text = kTypedDay.Read(m_values[i], day) ? IntToText(day) : CString();
        } else {
            item.*f.text = m_values[i];
        }
    }
    for (int i = 0; i < 7; ++i)
        if (ModeOf(kChecks[i].id) == blockActive) item.*kChecks[i].flag = m_checks[i];
    AfterStore();
}

void CItemPage::OnGuarantors() {
    if (!m_pItem || !m_pCust) return;
    UpdateData(TRUE);
    if (!GuarantorList().EditItemGuarantors(*m_pCust, *m_pItem, this)) return;
    m_guarantorText = m_pItem->GetGuarantorNames();
    m_checks[kGuarantorCheck] = 1;
    m_pItem->hasGuarantor = 1;
    UpdateData(FALSE);
}

void CItemPage::OnGuarantorCheck() {
    UpdateData(TRUE);
    m_guarantorText = (m_checks[kGuarantorCheck] && m_pItem) ? m_pItem->GetGuarantorNames() : CString();
    UpdateData(FALSE);
}

void CItemPage::OnLawsuit() {
    if (!m_pItem) return;
    UpdateData(TRUE);
    if (!EditLawsuit(this, m_pItem->lawsuit)) return;
    m_checks[kLawsuitCheck] = 1;
    m_pItem->hasLawsuit = 1;
    m_lawsuitText = m_pItem->lawsuit.GetSummaryText();
    UpdateData(FALSE);
}

void CItemPage::OnLawsuitCheck() {
    UpdateData(TRUE);
    m_lawsuitText = (m_checks[kLawsuitCheck] && m_pItem) ? m_pItem->lawsuit.GetSummaryText() : CString();
    UpdateData(FALSE);
}

// 借入金
BEGIN_MESSAGE_MAP(CItemKariire, CItemPage)
    ON_BN_CLICKED(CItemKariire::IDC_HISTORY_COPY, &CItemKariire::OnHistoryCopy)
END_MESSAGE_MAP()

CItemKariire::CItemKariire(CItemInfo2* host) : CItemPage(IDD, host, FieldsOf(kLoan)) {}

void CItemKariire::AfterStore() { m_pItem->initialAmount = m_pItem->currentAmount; }

void CItemKariire::OnHistoryCopy() {
    if (!m_pItem || !m_pCust) return;
    UpdateData(TRUE);
    const CString refusal = CopyHistoryIntoLoanTexts(*m_pCust, m_pItem->claimId, Value(1023), Value(1107), Value(1477), Value(1108));
    if (!refusal.IsEmpty()) {
        AfxMessageBox(refusal);
        return;
    }
    UpdateData(FALSE);
}

// 手形・小切手, 買掛金, リース
CItemTegata::CItemTegata(CItemInfo2* host) : CItemPage(IDD, host, FieldsOf(kBill)) {}
void CItemTegata::AfterStore() {
    m_pItem->totalBorrowed = m_pItem->initialAmount = m_pItem->currentAmount;
    m_pItem->borrowDate = m_pItem->dueDate;
}

CItemKaikake::CItemKaikake(CItemInfo2* host) : CItemPage(IDD, host, FieldsOf(kPayable)) {}
void CItemKaikake::AfterStore() { m_pItem->totalBorrowed = m_pItem->initialAmount = m_pItem->currentAmount; }

CItemLease::CItemLease(CItemInfo2* host) : CItemPage(IDD, host, FieldsOf(kLease)) {}
void CItemLease::AfterStore() { m_pItem->totalBorrowed = m_pItem->initialAmount = m_pItem->currentAmount; }

// その他
CItemOther::CItemOther(CItemInfo2* host) : CItemPage(IDD, host, FieldsOf(kOther)) {}

BOOL CItemOther::OnInitDialog() {
    if (auto* c = static_cast<CComboBox*>(GetDlgItem(IDC_CLASS))) {
        c->ResetContent();
        for (const char* t : {"一般債権", "優先債権", "財団債権"}) c->AddString(t);
    }
    return CItemPage::OnInitDialog();
}

void CItemOther::SaveToItem() {
    CItemPage::SaveToItem();
    if (!m_pItem) return;
    CItem& item = *m_pItem;
    item.totalBorrowed = item.initialAmount = item.currentAmount;
    item.cause = "その他";
    item.priorityPart = item.claimClass == 1 ? item.currentAmount : 0;
    item.estatePart = item.claimClass == 2 ? item.currentAmount : 0;
}

// 公租公課
BEGIN_MESSAGE_MAP(CItemTax, CItemPage)
    ON_EN_KILLFOCUS(CItemTax::IDC_ESTATE, &CItemTax::OnEstateKillFocus)
END_MESSAGE_MAP()

CItemTax::CItemTax(CItemInfo2* host) : CItemPage(IDD, host, FieldsOf(kTax)) {}

BOOL CItemTax::OnInitDialog() {
    if (auto* c = static_cast<CComboBox*>(GetDlgItem(IDC_KIND))) {
        c->ResetContent();
        for (const char* t : kTaxNames) c->AddString(t);
    }
    return CItemPage::OnInitDialog();
}

CItemPage::BlockMode CItemTax::ModeOf(int id) const {
    return (id == 1505 || id == 1088 || id == 1090 || id == 1521) ? blockOff : blockActive;
}

void CItemTax::AfterStore() {
    m_pItem->totalBorrowed = m_pItem->initialAmount = m_pItem->currentAmount;
    m_pItem->borrowDate = m_pItem->dueDate;
}

void CItemTax::OnEstateKillFocus() {
    UpdateData(TRUE);
    // Read as OK reads them; an amount OK will refuse works out nothing, and an estate part beyond
    // the total leaves the priority part as it was rather than below nothing.
    int total = 0, estate = 0;
    if (!AmountKind().Read(Value(IDC_TOTAL), total) || !AmountKind().Read(Value(IDC_ESTATE), estate)) return;
    if (estate > total) return;
    Value(IDC_PRIORITY) = FormatAmount((LONGLONG)total - estate);
    UpdateData(FALSE);
}

// 労働債権
BEGIN_MESSAGE_MAP(CItemWork, CItemPage)
    ON_BN_CLICKED(CItemWork::IDC_ADD, &CItemWork::OnAdd)
    ON_BN_CLICKED(CItemWork::IDC_EDIT, &CItemWork::OnEdit)
    ON_BN_CLICKED(CItemWork::IDC_DELETE, &CItemWork::OnDelete)
    ON_NOTIFY(NM_DBLCLK, CItemWork::IDC_LIST, &CItemWork::OnListDblClk)
END_MESSAGE_MAP()

CItemWork::CItemWork(CItemInfo2* host) : CItemPage(IDD, host, FieldsOf(kWork)) {}

CItemPage::BlockMode CItemWork::ModeOf(int id) const {
    return (id == 1088 || id == 1521) ? blockShownFixed : blockActive;
}

void CItemWork::DoDataExchange(CDataExchange* pDX) {
    CItemPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_grid);
}

BOOL CItemWork::OnInitDialog() {
    CItemPage::OnInitDialog();
    m_grid.SetSelectionMode(1);
    m_grid.SetCols(3);
    m_grid.SetRows(2);
    const std::pair<const char*, int> columns[] = {{"支払予定日", 1400}, {"金額(円)", 1000}, {"備考", 2600}};
    for (int c = 0; c < 3; ++c) {
        m_grid.SetColWidth(c, (UINT)columns[c].second);
        SetGridCell(m_grid, 0, c, columns[c].first, alignCentre, 0xC0C0C0);
    }
    FillList();
    return TRUE;
}

void CItemWork::FillList() {
    if (!m_pItem || !m_grid.m_hWnd) return;
    UpdateData(TRUE);
    CDate reference(0, 0, 0);
    const CString refText = Value(IDC_REFERENCE);
    // Read without a word: the box refuses a reference date that names no day when it is confirmed.
    const bool haveRef = ReadTypedDate(refText, reference);
    const CRecList<CMibarai>& list = m_pItem->unpaidWages;
    m_grid.SetRows((int)list.GetSize() + 1);
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        const CMibarai& e = *list[i];
        const COLORREF back =
            haveRef && InEstateWindow(e, reference.year, reference.month, reference.day) ? 0xC8C8FF : 0xFFFFFF;
        SetGridCell(m_grid, (int)i + 1, 0, FormatDate(e.periodStart), alignLeftTop, back);
        SetGridCell(m_grid, (int)i + 1, 1, FormatAmountInt(e.amount), alignRight, back);
        SetGridCell(m_grid, (int)i + 1, 2, e.remarks, alignLeftTop, back);
    }
    m_grid.Invalidate();
}

bool CItemWork::EditEntry(CString& date, CString& amount, CString& remark) {
    CMibaraiDlg dlg(this);
    dlg.m_closing = Value(IDC_CLOSING);
    dlg.m_date = date;
    dlg.m_amount = amount;
    dlg.m_remark = remark;
    if (dlg.DoModal() != IDOK) return false;  // OK gives a start date and an amount other than 0
    date = dlg.m_date;
    amount = dlg.m_amount;
    remark = dlg.m_remark;
    return true;
}

void CItemWork::OnAdd() {
    if (!m_pItem) return;
    UpdateData(TRUE);
    CString date, amount, remark;
    if (!EditEntry(date, amount, remark)) return;
    auto* e = new CMibarai;
    e->periodStart = TypedDateOrNone(date);  // the dialog let through only a day
    e->amount = CMibaraiDlg::kAmountKind.Value(amount);
    e->remarks = remark;
    InsertUnpaidWage(*m_pItem, e);
    FillList();
}

void CItemWork::OnEdit() {
    if (!m_pItem) return;
    const int r = m_grid.GetSelRow();
    CRecList<CMibarai>& list = m_pItem->unpaidWages;
    if (r < 1 || r > (int)list.GetSize()) return;
    UpdateData(TRUE);
    CMibarai* e = list[r - 1];
    CString date = FormatDate(e->periodStart), amount = FormatAmountInt(e->amount), remark = e->remarks;
    if (!EditEntry(date, amount, remark)) return;
    e->periodStart = TypedDateOrNone(date);  // the dialog let through only a day
    e->amount = CMibaraiDlg::kAmountKind.Value(amount);
    e->remarks = remark;
    list.RemoveAt(r - 1);
    InsertUnpaidWage(*m_pItem, e);
    FillList();
}

void CItemWork::OnDelete() {
    if (!m_pItem) return;
    const int r = m_grid.GetSelRow();
    CRecList<CMibarai>& list = m_pItem->unpaidWages;
    if (r < 1 || r > (int)list.GetSize()) return;
    const CMibarai& e = *list[r - 1];
    CString question;
    question.Format("%s(%s円)を削除しますか？", (const char*)FormatDate(e.periodStart),
                    (const char*)FormatAmountInt(e.amount));
    if (AfxMessageBox(question, MB_YESNO) != IDYES) return;
    list.DeleteAt(r - 1);
    FillList();
}

void CItemWork::OnListDblClk(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    OnEdit();
}

bool CItemWork::FieldsRead() {
    if (!CItemPage::FieldsRead()) return false;
    // The reference date decides which wages are estate claims: one that names no day is refused
    // here rather than splitting the claim as if none were typed.
    return CheckTypedDate(GetDlgItem(IDC_REFERENCE));
}

void CItemWork::SaveToItem() {
    CItemPage::SaveToItem();
    if (!m_pItem) return;
    CItem& item = *m_pItem;
    CDate reference(0, 0, 0);
    if (!ReadTypedDate(item.referenceDate, reference)) reference = CDate(0, 0, 0);  // FieldsRead refused one
    item.ComputeLabourSplit(reference);
    item.cause = "労働債権";
    item.kindText = "労働債権";
    item.claimClass = 1;
    item.subject = 0;
}

// 未払給与の明細
BEGIN_MESSAGE_MAP(CMibaraiDlg, CDialog)
    ON_BN_CLICKED(CMibaraiDlg::IDC_PICK, &CMibaraiDlg::OnPick)
END_MESSAGE_MAP()

CMibaraiDlg::CMibaraiDlg(CWnd* parent) : CDialog(IDD, parent) {}

void CMibaraiDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_TypedDate(pDX, IDC_DATE, m_date);
    DDX_TypedNumber(pDX, IDC_AMOUNT, m_amount, kAmountKind);
    DDX_Text(pDX, IDC_REMARK, m_remark);
}

void CMibaraiDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    // An entry without its start or its amount would be no entry: refused here, never dropped after.
    if (CString(m_date).Trim().IsEmpty()) {
        RefuseTypedNumber(GetDlgItem(IDC_DATE), "集計開始日を入力してください。");
        return;
    }
    if (kAmountKind.Value(m_amount) == 0) {
        RefuseTypedNumber(GetDlgItem(IDC_AMOUNT), "未払額を入力してください。");
        return;
    }
    EndDialog(IDOK);
}

void CMibaraiDlg::OnPick() {
    if (!UpdateData(TRUE)) return;
    // An empty start opens the picker at today.
    if (PickDateText(this, m_date)) UpdateData(FALSE);
}

// ---------------------------------------------------------------------------------------------
// CItemInfo2

BEGIN_MESSAGE_MAP(CItemInfo2, CDialog)
    ON_BN_CLICKED(CItemInfo2::IDC_SPLIT, &CItemInfo2::OnSplit)
    ON_CONTROL(CBN_CLOSEUP, CItemInfo2::IDC_CLASS, &CItemInfo2::OnClassCloseUp)
    ON_CONTROL(CBN_CLOSEUP, CItemInfo2::IDC_KIND, &CItemInfo2::OnKindCloseUp)
END_MESSAGE_MAP()

CItemInfo2::CItemInfo2(CItem& item, CCust& cust, CWnd* parent)
    : CDialog(IDD, parent), m_pItem(&item), m_pCust(&cust) {}

CItemInfo2::~CItemInfo2() { DeletePage(); }

int CItemInfo2::GetClaimPageType(int claimClass, int kind) {
    if (claimClass == 0) return kind >= 0 && kind <= 3 ? kind : 4;
    if (claimClass == 1 || claimClass == 2) return kind == 0 ? 5 : kind == 1 ? 6 : 7;
    return 0;
}

void CItemInfo2::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NAME, m_name);
    DDX_Text(pDX, IDC_ADDRESS, m_address);
}

void CItemInfo2::FillKinds() {
    auto* kinds = static_cast<CComboBox*>(GetDlgItem(IDC_KIND));
    if (!kinds) return;
    kinds->ResetContent();
    if (m_class == 0)
        for (const char* t : {"借入金", "手形・小切手", "買掛金", "リース", "その他"}) kinds->AddString(t);
    else if (m_class == 1 || m_class == 2)
        for (const char* t : {"労働債権", "公租公課", "その他"}) kinds->AddString(t);
}

BOOL CItemInfo2::OnInitDialog() {
    CDialog::OnInitDialog();
    m_class = m_pItem->claimClass;
    m_kind = m_pItem->subject;
    m_pageType = GetClaimPageType(m_class, m_kind);
    const CCredit* credit = m_pCust->FindCreditBySaikensId(m_pItem->claimId);
    m_name = credit ? credit->shortName : CString("不明");
    m_address = credit ? credit->address1 : CString("不明");
    CSosho& suit = m_pItem->lawsuit;
    if (suit.opponent.shortName.IsEmpty() && credit) suit.opponent.CopyFrom(*credit);
    if (suit.court.name.IsEmpty())
        if (const CCourt* court = Masters().courts.FindCourt(m_pCust->Bankruptcy.courtId)) suit.court.CopyFrom(*court);
    if (auto* classes = static_cast<CComboBox*>(GetDlgItem(IDC_CLASS))) {
        classes->ResetContent();
        classes->AddString("一般債権");
        classes->AddString("優先債権・財団債権");
        classes->SetCurSel(m_class == 0 || m_class == 1 ? m_class : -1);
    }
    FillKinds();
    if (auto* kinds = static_cast<CComboBox*>(GetDlgItem(IDC_KIND))) kinds->SetCurSel(m_kind);
    UpdateData(FALSE);
    CreatePage(m_pageType);
    if (!m_allowSplit)
        if (CWnd* w = GetDlgItem(IDC_SPLIT)) w->EnableWindow(FALSE);
    return TRUE;
}

void CItemInfo2::CreatePage(int type) {
    CItemPage* page = nullptr;
    switch (type) {
        case 0: page = new CItemKariire(this); break;
        case 1: page = new CItemTegata(this); break;
        case 2: page = new CItemKaikake(this); break;
        case 3: page = new CItemLease(this); break;
        case 4:
        case 7: page = new CItemOther(this); break;
        case 5: page = new CItemWork(this); break;
        case 6: page = new CItemTax(this); break;
        default:
            AfxMessageBox("内部エラー CItemInfo2::CreatePage");
            return;
    }
    if (!page->Create(kPageKinds[type].idd, this)) {
        delete page;
        return;
    }
    m_pageType = type;
    m_pPage = page;
    CRect r;
    if (CWnd* frame = GetDlgItem(IDC_FRAME)) {
        frame->GetWindowRect(&r);
        ScreenToClient(&r);
        frame->ShowWindow(SW_HIDE);
    }
    page->MoveWindow(r);
    page->ShowWindow(SW_SHOW);
}

bool CItemInfo2::SavePage() {
    if (!m_pPage) return true;
    m_pPage->SaveToItem();
    const PageKind& k = kPageKinds[m_pageType];
    CItem& item = *m_pItem;
    item.cause = k.reason;
    if (k.kind) item.kindText = k.kind;
    item.claimClass = k.claimClass;
    item.subject = k.subject;
    if (k.clearParts) item.estatePart = item.priorityPart = 0;
    return true;
}

void CItemInfo2::DeletePage() {
    if (!m_pPage) return;
    CItemPage* page = m_pPage;
    m_pPage = nullptr;
    if (page->m_hWnd) page->DestroyWindow();
    delete page;
}

void CItemInfo2::ReplacePage() {
    SavePage();
    DeletePage();
    m_pageType = GetClaimPageType(m_class, m_kind);
    CreatePage(m_pageType);
}

void CItemInfo2::OnClassCloseUp() {
    auto* classes = static_cast<CComboBox*>(GetDlgItem(IDC_CLASS));
    const int selected = classes ? classes->GetCurSel() : -1;
    if (selected < 0 || selected == m_class) return;
    // The page is stored before it goes: a figure it cannot hold keeps it, and the class, as they were.
    if (m_pPage && !m_pPage->FieldsRead()) {
        classes->SetCurSel(m_class);
        return;
    }
    m_class = selected;
    m_kind = 0;
    FillKinds();
    if (auto* kinds = static_cast<CComboBox*>(GetDlgItem(IDC_KIND))) kinds->SetCurSel(0);
    ReplacePage();
}

void CItemInfo2::OnKindCloseUp() {
    auto* kinds = static_cast<CComboBox*>(GetDlgItem(IDC_KIND));
    const int selected = kinds ? kinds->GetCurSel() : -1;
    if (selected < 0 || selected == m_kind) return;
    if (m_pPage && !m_pPage->FieldsRead()) {
        kinds->SetCurSel(m_kind);
        return;
    }
    m_kind = selected;
    ReplacePage();
}

bool CItemInfo2::Finish() {
    UpdateData(TRUE);
    if (m_pPage && !m_pPage->FieldsRead()) return false;
    if (m_listedByKind && m_pPage && (m_pageType == 4 || m_pageType == 7) &&
        !CheckNamed(m_pPage->GetDlgItem(1221), "債権の種類"))
        return false;
    SavePage();
    m_pItem->claimClass = m_class;
    m_pItem->subject = m_kind;
    return true;
}

void CItemInfo2::OnOK() {
    if (Finish()) EndDialog(IDOK);
}

void CItemInfo2::OnSplit() {
    if (Finish()) EndDialog(kResultSplit);
}

BOOL CItemInfo2::DestroyWindow() {
    DeletePage();
    return CDialog::DestroyWindow();
}

// ---------------------------------------------------------------------------------------------
// CItemInfo3

BEGIN_MESSAGE_MAP(CItemInfo3, CDialog)
    ON_BN_CLICKED(CItemInfo3::IDC_ADD, &CItemInfo3::OnAdd)
    ON_BN_CLICKED(CItemInfo3::IDC_EDIT, &CItemInfo3::OnEdit)
    ON_BN_CLICKED(CItemInfo3::IDC_DELETE, &CItemInfo3::OnDelete)
    ON_NOTIFY(NM_DBLCLK, CItemInfo3::IDC_LIST, &CItemInfo3::OnListDblClk)
END_MESSAGE_MAP()

CItemInfo3::CItemInfo3(CItem& item, CCust& cust, CWnd* parent) : CDialog(IDD, parent), m_pItem(&item), m_pCust(&cust) {}

void CItemInfo3::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NAME, m_name);
    DDX_Text(pDX, IDC_ADDRESS, m_address);
    DDX_Text(pDX, IDC_TOTAL, m_total);
    DDX_Control(pDX, IDC_LIST, m_grid);
}

BOOL CItemInfo3::OnInitDialog() {
    CDialog::OnInitDialog();
    if (const CCredit* credit = m_pCust->FindCreditBySaikensId(m_pItem->claimId)) {
        m_name = credit->shortName;
        m_address = credit->address1;
    }
    m_grid.SetSelectionMode(1);
    FillList();
    return TRUE;
}

void CItemInfo3::FillList() {
    if (!m_grid.m_hWnd) return;
    const std::pair<const char*, int> columns[] = {{"債権の種類", 110}, {"債権額（円）", 110}, {"保証人", 44},
                                                   {"別除権", 44},     {"訴訟等", 44},         {"調査表", 44},
                                                   {"契約書", 44},     {"備考", 143}};
    const CRecList<CItem>& nested = m_pItem->subItems;
    m_grid.SetCols(8);
    m_grid.SetRows((int)nested.GetSize() + 2);
    for (int c = 0; c < 8; ++c) {
        m_grid.SetColWidth(c, (UINT)(columns[c].second * 1440 / 92));
        SetGridCell(m_grid, 0, c, columns[c].first, alignCentre, 0xC0C0C0);
    }
    auto fill = [&](int row, const CItem& it, bool withNested) {
        const CString mark = "○";
        SetGridCell(m_grid, row, 0, it.GetKindText(withNested), alignLeftTop);
        SetGridCell(m_grid, row, 1, FormatAmountInt(it.currentAmount), alignRight);
        SetGridCell(m_grid, row, 2, it.hasGuarantor ? mark : CString(), alignCentre);
        SetGridCell(m_grid, row, 3, it.separateSatisfaction ? mark : CString(), alignCentre);
        SetGridCell(m_grid, row, 4, it.hasLawsuit ? mark : CString(), alignCentre);
        SetGridCell(m_grid, row, 5, it.investigationForm ? mark : CString(), alignCentre);
        SetGridCell(m_grid, row, 6, it.contractDocuments ? mark : CString(), alignCentre);
        SetGridCell(m_grid, row, 7, it.remarks, alignLeftTop);
    };
    fill(1, *m_pItem, true);
    LONGLONG total = m_pItem->currentAmount;
    for (INT_PTR i = 0; i < nested.GetSize(); ++i) {
        fill((int)i + 2, *nested[i], false);
        total += nested[i]->currentAmount;
    }
    m_total = FormatAmount(total);
    UpdateData(FALSE);
    m_grid.Invalidate();
}

void CItemInfo3::OnAdd() {
    auto* item = new CItem;
    item->version = 9;
    item->claimId = m_pItem->claimId;
    CItemInfo2 dlg(*item, *m_pCust, this);
    dlg.m_allowSplit = 0;
    dlg.m_listedByKind = true;
    if (dlg.DoModal() != IDOK) {
        delete item;
        return;
    }
    m_pItem->subItems.Add(item);
    m_pCust->SetModified();
    m_pItem->version = 9;
    FillList();
}

void CItemInfo3::OnEdit() {
    const int r = m_grid.GetSelRow();
    CItem* target = nullptr;
    if (r == 1) {
        target = m_pItem;
    } else if (r >= 2 && r - 2 < (int)m_pItem->subItems.GetSize()) {
        target = m_pItem->subItems[r - 2];
        if (target->claimId != m_pItem->claimId) target->claimId = m_pItem->claimId;
    }
    if (!target) return;
    CItemInfo2 dlg(*target, *m_pCust, this);
    dlg.m_allowSplit = 0;
    dlg.m_listedByKind = target != m_pItem;
    if (dlg.DoModal() != IDOK) return;
    m_pCust->SetModified();
    m_pItem->version = 9;
    FillList();
}

void CItemInfo3::OnDelete() {
    const int r = m_grid.GetSelRow();
    if (r == 1) {
        AfxMessageBox("先頭は消すことができません");
        return;
    }
    if (r < 2 || r - 2 >= (int)m_pItem->subItems.GetSize()) return;
    const CItem& it = *m_pItem->subItems[r - 2];
    CString question;
    question.Format("'%s'（%s円）を削除してもよろしいですか？", (const char*)it.GetKindText(true),
                    (const char*)FormatAmountInt(it.currentAmount));
    if (AfxMessageBox(question, MB_YESNO) != IDYES) return;
    m_pItem->subItems.DeleteAt(r - 2);
    m_pCust->SetModified();
    FillList();
}

void CItemInfo3::OnListDblClk(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    OnEdit();
}
