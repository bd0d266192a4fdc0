#include "workflows/bankruptcy/dialogs/ItemInfo.h"

#include "common/Amount.h"
#include "common/TypedNumber.h"
#include "controls/InputEdits.h"
#include "core/MessageBox.h"
#include "model/Cust.h"
#include "workflows/bankruptcy/BankruptcyItems.h"
#include "workflows/bankruptcy/BankruptcyServices.h"
#include "workflows/bankruptcy/dialogs/ClaimDialogSupport.h"
#include "workflows/bankruptcy/dialogs/MenuBankList.h"
#include "workflows/common/AddressAid.h"
#include "workflows/common/ComakerDialogs.h"

namespace {

using D = CItemInfo;

// The edited texts of the item, by index of CItemInfo::m_texts.
struct TextField {
    int id;
    CString CItem::*text;  // null for an amount
    int CItem::*amount;
};
const TextField kTextFields[20] = {
    {D::IDC_FIRST, &CItem::borrowDate, nullptr},
    {D::IDC_REASON, &CItem::cause, nullptr},
    {D::IDC_TAX_KIND, &CItem::kindText, nullptr},
    {D::IDC_BORROWING, nullptr, &CItem::initialAmount},
    {D::IDC_FISCAL_YEAR, &CItem::fiscalYear, nullptr},
    {D::IDC_TOTAL, nullptr, &CItem::totalBorrowed},
    {D::IDC_LIMIT, &CItem::dueDate, nullptr},
    {D::IDC_MONTHLY, nullptr, &CItem::monthlyRepayment},
    {D::IDC_BALANCE, nullptr, &CItem::currentAmount},
    {D::IDC_SPEND, &CItem::purpose, nullptr},
    {D::IDC_SECURITY, &CItem::security, nullptr},
    {D::IDC_GUARANTOR, &CItem::guarantorName, nullptr},
    {D::IDC_G_POSTCODE, &CItem::guarantorPostCode, nullptr},
    {D::IDC_G_ADDRESS, &CItem::guarantorAddress, nullptr},
    {D::IDC_LAST_PAY, &CItem::lastRepaymentDate, nullptr},
    {D::IDC_LAST_PAY_VAL, &CItem::lastRepaymentAmount, nullptr},
    {D::IDC_LAST_BORROW, &CItem::lastBorrowDate, nullptr},
    {D::IDC_LAST_BORROW_VAL, &CItem::lastBorrowAmount, nullptr},
    {D::IDC_REMARK, &CItem::remarks, nullptr},
    {D::IDC_CAUSE, &CItem::borrowReason, nullptr},
};

// The dates are kept as typed: one written as a date must name a day (false after the refusal). One
// an older version stored so holds nobody while it is left as it was.
bool DatesNameDays(CWnd* dlg, const CItem& item) {
    for (const TextField& f : kTextFields) {
        if (f.id != D::IDC_FIRST && f.id != D::IDC_LAST_PAY && f.id != D::IDC_LAST_BORROW) continue;
        CWnd* edit = dlg->GetDlgItem(f.id);
        if (DateLeftAsLoaded(edit, item.*f.text)) continue;
        if (!CheckTypedDayNote(edit)) return false;
    }
    return true;
}

// An amount the claim cannot hold, refused where it was typed (true): nothing is stored then.
bool RefusedAmount(CWnd* dlg, const CString* texts) {
    for (int i = 0; i < 20; ++i)
        if (kTextFields[i].amount && !kTypedYen.Fits(texts[i])) {
            RefuseTypedNumber(dlg->GetDlgItem(kTextFields[i].id), kTypedYen.Refusal(texts[i]));
            return true;
        }
    return false;
}

enum { tFirst = 0, tBorrowing = 3, tTotal = 5, tLimit = 6, tMonthly = 7, tBalance = 8, tGuarantor = 11,
       tGPostcode = 12, tGAddress = 13, tLastPay = 14, tLastPayVal = 15, tLastBorrow = 16, tLastBorrowVal = 17,
       tCause = 19 };

const char* const kReasons[] = {"現金の借入れ", "物品購入", "保証", "公租公課", "住宅ローン", "その他"};
const char* const kTaxKinds[] = {"固定資産税", "都市計画税", "所得税", "住民税", "消費税", "国民健康保険料",
                                 "延滞税", "利子税", "加算税"};
const char* const kFiscalYears[] = {"平成13年度", "平成14年度", "平成15年度", "平成16年度", "平成17年度"};
const char* const kSecurities[] = {"無", "有(保証人)", "有(抵当権)", "有(質権)", "有(譲渡担保)", "有"};

CDialogTemplate DialogTemplate() {
    CDialogTemplate t(D::IDD, "債権情報", 480, 300);
    auto row = [&](int x, int y, const char* label, int id, int w = 110, DWORD style = ES_AUTOHSCROLL) {
        t.RText(-1, label, x, y + 2, 76, 10);
        t.EditText(id, x + 78, y, w, 12, style);
    };
    auto combo = [&](int x, int y, const char* label, int id, DWORD style, int w = 110) {
        t.RText(-1, label, x, y + 2, 76, 10);
        t.ComboBox(id, x + 78, y, w, 80, style | WS_VSCROLL);
    };
    row(4, 4, "債権者名：", D::IDC_NAME, 300, ES_READONLY | ES_AUTOHSCROLL);
    row(4, 18, "住所：", D::IDC_ADDRESS, 300, ES_READONLY | ES_AUTOHSCROLL);
    row(4, 36, "借入/購入の年月日：", D::IDC_FIRST, 90);
    t.PushButton(D::IDC_FIRST_PICK, kDateMark, 174, 36, 16, 12, BS_BITMAP);
    combo(196, 36, "原因：", D::IDC_REASON, CBS_DROPDOWN);
    combo(4, 52, "種別：", D::IDC_TAX_KIND, CBS_DROPDOWN | CBS_SORT);
    row(196, 52, "当初の借入金額：", D::IDC_BORROWING, 110, ES_RIGHT | ES_AUTOHSCROLL);
    combo(4, 68, "滞納年度：", D::IDC_FISCAL_YEAR, CBS_DROPDOWN);
    row(196, 68, "借入総額：", D::IDC_TOTAL, 110, ES_RIGHT | ES_AUTOHSCROLL);
    row(4, 84, "納期限：", D::IDC_LIMIT, 90);
    t.PushButton(D::IDC_LIMIT_PICK, kDateMark, 174, 84, 16, 12, BS_BITMAP);
    row(196, 84, "月々の返済額：", D::IDC_MONTHLY, 110, ES_RIGHT | ES_AUTOHSCROLL);
    row(196, 100, "現在の金額：", D::IDC_BALANCE, 110, ES_RIGHT | ES_AUTOHSCROLL);
    t.PushButton(D::IDC_BALANCE_COPY, "← 共通処理の再計算元本額を転記", 196, 114, 188, 12);
    combo(4, 100, "使途・種別：", D::IDC_SPEND, CBS_DROPDOWN);
    combo(4, 116, "担保の有無：", D::IDC_SECURITY, CBS_DROPDOWN);
    row(4, 132, "保証人氏名：", D::IDC_GUARANTOR, 110);
    t.PushButton(D::IDC_GUARANTORS, "複数保証人...", 196, 132, 60, 12);
    row(4, 148, "〒：", D::IDC_G_POSTCODE, 60);
    row(4, 164, "住所：", D::IDC_G_ADDRESS, 300);
    combo(4, 180, "差押の有無：", D::IDC_SEIZE, CBS_DROPDOWNLIST, 50);
    row(4, 196, "最後の弁済日：", D::IDC_LAST_PAY, 90);
    t.PushButton(D::IDC_LAST_PAY_PICK, kDateMark, 174, 196, 16, 12, BS_BITMAP);
    row(196, 196, "最後の返済額：", D::IDC_LAST_PAY_VAL, 110, ES_RIGHT | ES_AUTOHSCROLL);
    row(4, 212, "最後の借入日：", D::IDC_LAST_BORROW, 90);
    t.PushButton(D::IDC_LAST_BORROW_PICK, kDateMark, 174, 212, 16, 12, BS_BITMAP);
    row(196, 212, "最後の借入額：", D::IDC_LAST_BORROW_VAL, 110, ES_RIGHT | ES_AUTOHSCROLL);
    row(4, 228, "備考：", D::IDC_REMARK, 300);
    t.GroupBox(-1, "借入の理由（陳述書自動作成用）", 4, 242, 300, 40);
    t.EditText(D::IDC_CAUSE, 8, 252, 236, 26, ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL);
    t.PushButton(D::IDC_TEIKEI, "定型文挿入", 248, 252, 52, 12);
    t.CheckBox(D::IDC_LAWSUIT, "訴訟等", 4, 286, 36, 10);
    t.EditText(D::IDC_LAWSUIT_TEXT, 42, 284, 160, 12, ES_READONLY | ES_AUTOHSCROLL);
    t.PushButton(D::IDC_LAWSUIT_DETAIL, "訴訟詳細...", 206, 284, 50, 12);
    t.PushButton(D::IDC_HISTORY_COPY, "←取引履歴から転記", 390, 36, 86, 14);
    t.PushButton(D::IDC_NEXT, "次へ", 390, 230, 42, 14);
    t.PushButton(D::IDC_PREV, "前へ", 434, 230, 42, 14);
    t.DefPushButton(IDOK, "OK", 390, 264, 86, 14);
    t.PushButton(IDCANCEL, "キャンセル", 390, 282, 86, 14);
    return t;
}

void FillCombo(CWnd* dlg, int id, std::initializer_list<const char*> texts) {
    if (auto* c = static_cast<CComboBox*>(dlg->GetDlgItem(id))) {
        c->ResetContent();
        for (const char* t : texts) c->AddString(t);
    }
}
template <size_t N>
void FillCombo(CWnd* dlg, int id, const char* const (&texts)[N]) {
    if (auto* c = static_cast<CComboBox*>(dlg->GetDlgItem(id))) {
        c->ResetContent();
        for (const char* t : texts) c->AddString(t);
    }
}

}  // namespace

void RegisterItemInfoResources() { AfxRegisterDialogTemplate(DialogTemplate()); }

BEGIN_MESSAGE_MAP(CItemInfo, CDialog)
    ON_BN_CLICKED(CItemInfo::IDC_NEXT, &CItemInfo::OnNext)
    ON_BN_CLICKED(CItemInfo::IDC_PREV, &CItemInfo::OnPrev)
    ON_CONTROL(CBN_CLOSEUP, CItemInfo::IDC_REASON, &CItemInfo::OnReasonCloseUp)
    ON_COMMAND_RANGE(CItemInfo::IDC_FIRST_PICK, CItemInfo::IDC_FIRST_PICK, &CItemInfo::OnPick)
    ON_COMMAND_RANGE(CItemInfo::IDC_LAST_PAY_PICK, CItemInfo::IDC_LAST_PAY_PICK, &CItemInfo::OnPick)
    ON_COMMAND_RANGE(CItemInfo::IDC_LIMIT_PICK, CItemInfo::IDC_LAST_BORROW_PICK, &CItemInfo::OnPick)
    ON_BN_CLICKED(CItemInfo::IDC_GUARANTORS, &CItemInfo::OnGuarantors)
    ON_BN_CLICKED(CItemInfo::IDC_TEIKEI, &CItemInfo::OnTeikei)
    ON_BN_CLICKED(CItemInfo::IDC_LAWSUIT_DETAIL, &CItemInfo::OnLawsuitDetail)
    ON_BN_CLICKED(CItemInfo::IDC_LAWSUIT, &CItemInfo::OnLawsuitCheck)
    ON_BN_CLICKED(CItemInfo::IDC_HISTORY_COPY, &CItemInfo::OnHistoryCopy)
    ON_BN_CLICKED(CItemInfo::IDC_BALANCE_COPY, &CItemInfo::OnBalanceCopy)
END_MESSAGE_MAP()

CItemInfo::CItemInfo(CWnd* opener) : CDialog(IDD, opener), m_pOpener(opener) {}

void CItemInfo::OfferGuarantorsAsCreditors(CItem& item, CCust& cust, int position) {
    ::OfferGuarantorsAsCreditors(item, cust, position);
}

void CItemInfo::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NAME, m_name);
    DDX_Text(pDX, IDC_ADDRESS, m_address);
    for (int i = 0; i < 20; ++i) {
        const int id = kTextFields[i].id;
        if (id == IDC_REASON || id == IDC_TAX_KIND || id == IDC_FISCAL_YEAR || id == IDC_SPEND || id == IDC_SECURITY)
            DDX_CBString(pDX, id, m_texts[i]);
        else
            DDX_Text(pDX, id, m_texts[i]);
    }
    DDX_CBIndex(pDX, IDC_SEIZE, m_seize);
    DDX_Check(pDX, IDC_LAWSUIT, m_lawsuit);
    DDX_Text(pDX, IDC_LAWSUIT_TEXT, m_lawsuitText);
}

BOOL CItemInfo::PreTranslateMessage(MSG* msg) {
    m_tips.RelayEvent(msg);
    return CDialog::PreTranslateMessage(msg);
}

CItem& CItemInfo::Current() { return *m_pCust->Bankruptcy.debtItems[m_nIndex]; }

BOOL CItemInfo::OnInitDialog() {
    CDialog::OnInitDialog();
    FillCombo(this, IDC_REASON, kReasons);
    FillCombo(this, IDC_TAX_KIND, kTaxKinds);
    FillCombo(this, IDC_FISCAL_YEAR, kFiscalYears);
    FillCombo(this, IDC_SECURITY, kSecurities);
    FillCombo(this, IDC_SEIZE, {"無", "有"});
    if (auto* spend = static_cast<CComboBox*>(GetDlgItem(IDC_SPEND))) {
        spend->ResetContent();
        const CString text = BankruptcyServices().readSpendText ? BankruptcyServices().readSpendText() : CString();
        for (const CString& line : SpendCandidates(text)) spend->AddString(line);
        spend->SetCurSel(0);
    }
    for (int id : {IDC_TAX_KIND, IDC_FISCAL_YEAR, IDC_LIMIT, IDC_LIMIT_PICK})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(FALSE);
    m_tips.Create(this);
    m_tips.AddTool(GetDlgItem(IDC_HISTORY_COPY), "未記入の場合のみ転記します");
    m_tips.Activate(TRUE);
    Load();
    UpdateData(FALSE);
    return TRUE;
}

void CItemInfo::Load() {
    if (!m_pCust) return;
    const CItem& item = Current();
    if (const CCredit* credit = m_pCust->FindCreditBySaikensId(item.claimId)) {
        m_name = credit->officialName;
        m_address = credit->address1 + credit->address2;
    }
    for (int i = 0; i < 20; ++i) {
        const TextField& f = kTextFields[i];
        m_texts[i] = f.text ? item.*f.text : FormatAmount(item.*f.amount);
    }
    m_seize = item.seized ? 1 : 0;
    m_lawsuit = item.hasLawsuit ? 1 : 0;
    m_claimId = item.claimId;
    m_sosho.CopyFrom(item.lawsuit);
    m_lawsuitText = m_sosho.GetSummaryText();
}

void CItemInfo::Store() {
    CItem& item = Current();
    for (int i = 0; i < 20; ++i) {
        const TextField& f = kTextFields[i];
        if (f.text) item.*f.text = m_texts[i];
    }
    for (int i = 0; i < 20; ++i) {
        const TextField& f = kTextFields[i];
        int value = 0;
        if (f.amount && ReadClaimAmount(m_texts[i], value)) item.*f.amount = value;
    }
    item.seized = m_seize;
    item.hasLawsuit = m_lawsuit;
    item.lawsuit.CopyFrom(m_sosho);
    m_pCust->SetModified();
    item.version = 9;
    OfferGuarantorsAsCreditors(item, *m_pCust, m_nIndex + 1);
}

void CItemInfo::OnOK() {
    if (!m_pCust) return CDialog::OnOK();
    UpdateData(TRUE);
    if (RefusedAmount(this, m_texts) || !DatesNameDays(this, Current())) return;
    Store();
    EndDialog(IDOK);
}

void CItemInfo::Move(int step) {
    if (!m_pCust) return;
    UpdateData(TRUE);
    if (RefusedAmount(this, m_texts) || !DatesNameDays(this, Current())) return;
    Store();
    m_nIndex = NextEditableItem(*m_pCust, m_nIndex, step);
    Load();
    UpdateData(FALSE);
    if (auto* list = dynamic_cast<CMenuBankList*>(m_pOpener)) {
        list->m_grid.SetSelRow(m_nIndex + 1);
        list->UpdateList();
    }
}

void CItemInfo::OnNext() { Move(1); }
void CItemInfo::OnPrev() { Move(-1); }

void CItemInfo::OnReasonCloseUp() {
    auto* reason = static_cast<CComboBox*>(GetDlgItem(IDC_REASON));
    const bool tax = reason && reason->GetCurSel() == 3;
    for (int id : {IDC_TAX_KIND, IDC_FISCAL_YEAR, IDC_LIMIT, IDC_LIMIT_PICK})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(tax);
}

void CItemInfo::OnPick(UINT id) {
    UpdateData(TRUE);
    const int index = id == IDC_FIRST_PICK ? tFirst : id == IDC_LAST_PAY_PICK ? tLastPay
                      : id == IDC_LAST_BORROW_PICK ? tLastBorrow : tLimit;
    if (PickDateText(this, m_texts[index])) UpdateData(FALSE);
}

void CItemInfo::OnGuarantors() {
    if (!m_pCust) return;
    UpdateData(TRUE);
    CItem& item = Current();
    item.guarantorName = m_texts[tGuarantor];
    item.guarantorPostCode = m_texts[tGPostcode];
    item.guarantorAddress = m_texts[tGAddress];
    if (!GuarantorList().EditItemGuarantors(*m_pCust, item, this)) return;
    m_texts[tGuarantor] = item.guarantorName;
    m_texts[tGPostcode] = item.guarantorPostCode;
    m_texts[tGAddress] = item.guarantorAddress;
    UpdateData(FALSE);
}

void CItemInfo::OnTeikei() {
    UpdateData(TRUE);
    CString sentence;
    if (!BankruptcyServices().selectTeikei || !BankruptcyServices().selectTeikei(this, sentence)) return;
    m_texts[tCause] += sentence + "\r\n";
    UpdateData(FALSE);
}

void CItemInfo::OnLawsuitDetail() {
    UpdateData(TRUE);
    if (!EditLawsuit(this, m_sosho)) return;
    m_lawsuit = 1;
    m_lawsuitText = m_sosho.GetSummaryText();
    UpdateData(FALSE);
}

void CItemInfo::OnLawsuitCheck() {
    UpdateData(TRUE);
    m_lawsuitText = m_lawsuit ? m_sosho.GetSummaryText() : CString();
    UpdateData(FALSE);
}

void CItemInfo::OnHistoryCopy() {
    if (!m_pCust) return;
    UpdateData(TRUE);
    CItemHistoryTexts x{m_texts[tFirst],   m_texts[tBorrowing],   m_texts[tTotal],     m_texts[tMonthly],
                        m_texts[tBalance], m_texts[tLastPay],     m_texts[tLastPayVal], m_texts[tLastBorrow],
                        m_texts[tLastBorrowVal]};
    const CString refusal = CopyHistoryIntoItemTexts(*m_pCust, m_claimId, x);
    if (!refusal.IsEmpty()) {
        AfxMessageBox(refusal);
        return;
    }
    m_texts[tFirst] = x.firstBorrowing;
    m_texts[tBorrowing] = x.borrowing;
    m_texts[tTotal] = x.totalBorrowing;
    m_texts[tMonthly] = x.monthly;
    m_texts[tBalance] = x.balance;
    m_texts[tLastPay] = x.lastPayDate;
    m_texts[tLastPayVal] = x.lastPayVal;
    m_texts[tLastBorrow] = x.lastBorrowDate;
    m_texts[tLastBorrowVal] = x.lastBorrowVal;
    UpdateData(FALSE);
}

void CItemInfo::OnBalanceCopy() {
    if (!m_pCust) return;
    UpdateData(TRUE);
    const CSaikens* claim = m_pCust->FindSaikensById(Current().claimId);
    if (!claim) {
        AfxMessageBox("対応する債権者が見つかりませんでした。");
        return;
    }
    m_texts[tBalance] = FormatAmount(claim->recalculatedPrincipal);
    UpdateData(FALSE);
}
