#include "recalc/dialogs/HistorySum.h"

#include <memory>

#include "common/Amount.h"
#include "common/TypedNumber.h"
#include "common/EraDate.h"
#include "gui/Menu.h"
#include "masters/Masters.h"
#include "masters/dialogs/CreditDialogs.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/CustLock.h"
#include "model/Saikens.h"
#include "model/Trade.h"
#include "controls/AccountDlg.h"
#include "controls/InputEdits.h"
#include "recalc/dialogs/ClaimGuarantors.h"
#include "recalc/dialogs/History.h"
#include "recalc/dialogs/SumHistory.h"
#include "recalc/dialogs/TradeChoiceDlg.h"

namespace {

namespace {
void RegisterHistorySumTemplates() {
    [[maybe_unused]] const bool s_template = AfxRegisterDialogTemplate(
        CDialogTemplate(CHistorySum::IDD, "債権者と債権の情報", 420, 330, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME)
            .LText(-1, "債権者名：", 5, 7, 60, 10)
            .EditText(CHistorySum::IDC_CREDITOR, 68, 5, 250, 12, ES_AUTOHSCROLL | ES_READONLY)
            .LText(-1, "電話番号：", 5, 22, 60, 10)
            .EditText(CHistorySum::IDC_PHONE, 68, 20, 90, 12, ES_AUTOHSCROLL | ES_READONLY)
            .LText(-1, "FAX番号：", 165, 22, 40, 10)
            .EditText(CHistorySum::IDC_FAX, 207, 20, 90, 12, ES_AUTOHSCROLL | ES_READONLY)
            .PushButton(CHistorySum::IDC_CREDITOR_EDIT, "修正...", 302, 19, 45, 14)
            .LText(-1, "担当者：", 5, 37, 60, 10)
            .EditText(CHistorySum::IDC_CONTACT, 68, 35, 90, 12)
            .LText(-1, "会員番号：", 165, 37, 40, 10)
            .EditText(CHistorySum::IDC_MEMBER, 207, 35, 90, 12)
            .LText(-1, "カード番号：", 5, 52, 60, 10)
            .EditText(CHistorySum::IDC_CARD, 68, 50, 90, 12)
            .LText(-1, "判定：", 165, 52, 40, 10)
            .ComboBox(CHistorySum::IDC_RATING, 207, 50, 40, 60, CBS_DROPDOWN)
            .LText(-1, "状況指定：", 252, 52, 40, 10)
            .EditText(CHistorySum::IDC_STATUS, 294, 50, 60, 12)
            .LText(-1, "聞き取り債権額合計：", 5, 69, 90, 10)
            .EditText(CHistorySum::IDC_HEARD, 98, 67, 70, 12, ES_RIGHT | ES_AUTOHSCROLL)
            .LText(-1, "債権者主張元本額：", 175, 69, 80, 10)
            .EditText(CHistorySum::IDC_CLAIMED, 258, 67, 70, 12, ES_RIGHT | ES_AUTOHSCROLL)
            .LText(-1, "再計算元本額：", 5, 84, 90, 10)
            .EditText(CHistorySum::IDC_RECALCULATED, 98, 82, 70, 12, ES_RIGHT | ES_AUTOHSCROLL)
            .LText(-1, "未払利息：", 175, 84, 80, 10)
            .EditText(CHistorySum::IDC_UNPAID, 258, 82, 70, 12, ES_RIGHT | ES_AUTOHSCROLL)
            .PushButton(CHistorySum::IDC_TOTALS, "合計記入", 334, 81, 45, 14)
            .GroupBox(-1, "連帯保証人", 5, 98, 200, 28)
            .EditText(CHistorySum::IDC_GUARANTORS, 12, 109, 130, 12, ES_AUTOHSCROLL | ES_READONLY)
            .PushButton(CHistorySum::IDC_GUARANTOR_SET, "設定...", 148, 108, 50, 14)
            .LText(-1, "契約日：", 212, 112, 35, 10)
            .EditText(CHistorySum::IDC_CONTRACT, 250, 110, 70, 12)
            .PushButton(CHistorySum::IDC_FIRST_BORROWING, "初回借入日", 325, 109, 54, 14)
            .LText(-1, "備考：", 5, 133, 30, 10)
            .EditText(CHistorySum::IDC_REMARKS, 38, 131, 341, 24, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN)
            .ListCtrl(CHistorySum::IDC_LIST, 5, 160, 340, 165,
                      LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED)
            .PushButton(CHistorySum::IDC_DETAIL, "詳細...", 350, 160, 65, 14)
            .PushButton(CHistorySum::IDC_ADD_LOAN, "別口追加...", 350, 177, 65, 14)
            .PushButton(CHistorySum::IDC_DELETE, "削除...", 350, 194, 65, 14)
            .PushButton(CHistorySum::IDC_COMBINE, "一本化試算...", 350, 218, 65, 14)
            .PushButton(CHistorySum::IDC_CARRY, "横飛ばし計算", 350, 235, 65, 14)
            .PushButton(CHistorySum::IDC_NEGOTIATE, "債権者と交渉", 350, 259, 65, 14)
            .DefPushButton(IDOK, "OK", 350, 294, 65, 14)
            .PushButton(IDCANCEL, "キャンセル", 350, 311, 65, 14));
}
}  // namespace

const COLORREF kGrey = RGB(128, 128, 128), kPink = RGB(255, 220, 220), kYellow = RGB(255, 255, 0);

CString AmountText(int v) { return FormatAmountInt(v); }
// The dialog has refused an amount the claim cannot hold before it is stored.
int AmountOf(const CString& text) { return kTypedYen.Value(text); }

}  // namespace

CTime LoanStartDate(const CTrade& loan) { return loan.lines.GetSize() ? loan.lines[0]->date : CTime(0); }

int LoanLastBalance(const CTrade& loan) {
    const INT_PTR n = loan.lines.GetSize();
    return n ? loan.lines[n - 1]->remainingPrincipal : 0;
}

CHistorySum::CHistorySum(CCust& cust, CSaikens& claim, CWnd* parent)
    : CDialog(IDD, parent), m_cust(cust), m_claim(claim) {
    const CCredit& c = claim.credit;
    m_creditor = c.officialName + " " + c.branchName;
    m_phone = c.phone;
    m_fax = c.fax;
    m_contact = claim.contactPerson;
    m_member = claim.memberNumber;
    m_card = claim.cardNumber;
    m_rating = claim.rating;
    m_status = claim.statusNote;
    m_heard = AmountText(claim.heardAmount);
    m_claimed = AmountText(claim.claimedPrincipal);
    m_recalculated = AmountText(claim.recalculatedPrincipal);
    m_unpaid = AmountText(claim.unpaidInterest);
    m_guarantors = claim.GetGuarantorSummary();
    m_contract = claim.contractDateText;
    m_remarks = claim.remarks;
}

BEGIN_MESSAGE_MAP(CHistorySum, CDialog)
ON_BN_CLICKED(CHistorySum::IDC_DETAIL, &CHistorySum::OnDetail)
ON_BN_CLICKED(CHistorySum::IDC_ADD_LOAN, &CHistorySum::OnAddLoan)
ON_BN_CLICKED(CHistorySum::IDC_DELETE, &CHistorySum::OnDelete)
ON_BN_CLICKED(CHistorySum::IDC_COMBINE, &CHistorySum::OnCombine)
ON_BN_CLICKED(CHistorySum::IDC_CARRY, &CHistorySum::OnCarry)
ON_BN_CLICKED(CHistorySum::IDC_TOTALS, &CHistorySum::OnTotals)
ON_BN_CLICKED(CHistorySum::IDC_GUARANTOR_SET, &CHistorySum::OnGuarantors)
ON_BN_CLICKED(CHistorySum::IDC_FIRST_BORROWING, &CHistorySum::OnFirstBorrowing)
ON_BN_CLICKED(CHistorySum::IDC_NEGOTIATE, &CHistorySum::OnNegotiate)
ON_BN_CLICKED(CHistorySum::IDC_CREDITOR_EDIT, &CHistorySum::OnCreditorEdit)
ON_NM_DBLCLK(CHistorySum::IDC_LIST, &CHistorySum::OnListDblClk)
ON_COMMAND(IDC_FLXGRID_RCLICK, &CHistorySum::OnListRClick)
ON_WM_SIZE()
ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

void CHistorySum::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_list);
    DDX_Control(pDX, IDC_HEARD, m_heardEdit);
    DDX_Control(pDX, IDC_CLAIMED, m_claimedEdit);
    DDX_Control(pDX, IDC_RECALCULATED, m_recalculatedEdit);
    DDX_Control(pDX, IDC_UNPAID, m_unpaidEdit);
    DDX_Text(pDX, IDC_CREDITOR, m_creditor);
    DDX_Text(pDX, IDC_PHONE, m_phone);
    DDX_Text(pDX, IDC_FAX, m_fax);
    DDX_Text(pDX, IDC_CONTACT, m_contact);
    DDX_Text(pDX, IDC_MEMBER, m_member);
    DDX_Text(pDX, IDC_CARD, m_card);
    DDX_CBString(pDX, IDC_RATING, m_rating);
    DDX_Text(pDX, IDC_STATUS, m_status);
    DDX_TypedNumber(pDX, IDC_HEARD, m_heard, kTypedYen);
    DDX_TypedNumber(pDX, IDC_CLAIMED, m_claimed, kTypedYen);
    DDX_TypedNumber(pDX, IDC_RECALCULATED, m_recalculated, kTypedYen);
    DDX_TypedNumber(pDX, IDC_UNPAID, m_unpaid, kTypedYen);
    DDX_Text(pDX, IDC_GUARANTORS, m_guarantors);
    DDX_Text(pDX, IDC_CONTRACT, m_contract);
    DDX_Text(pDX, IDC_REMARKS, m_remarks);
}

BOOL CHistorySum::OnInitDialog() {
    if (auto* rating = static_cast<CComboBox*>(GetDlgItem(IDC_RATING)))
        for (const char* r : {"◎", "○", "△", "×"}) rating->AddString(r);
    CDialog::OnInitDialog();
    m_list.SetBkColor(kGrey);
    m_list.SetSelectionMode(1);
    m_list.SetMultiSelect(1);
    m_list.SetCols(4);
    m_list.SetRows(1);
    m_list.SetRow(0);
    const char* titles[] = {"番号", "取引開始日", "再計算元本額", "備考"};
    const UINT widths[] = {800, 2500, 1500, 3500};
    for (int c = 0; c < 4; ++c) {
        m_list.SetCol(c);
        m_list.SetColWidth(c, widths[c]);
        m_list.SetCellAlignment(4);
        m_list.SetText(titles[c]);
    }
    FillList();
    m_anchors.Start(*this);
    m_anchors.Add(IDC_LIST, CResizeAnchors::growWidth | CResizeAnchors::growHeight);
    m_anchors.Add(IDC_REMARKS, CResizeAnchors::growWidth);
    for (int id : std::initializer_list<int>{IDC_DETAIL, IDC_ADD_LOAN, IDC_DELETE, IDC_COMBINE, IDC_CARRY,
                                             IDC_NEGOTIATE, IDOK, IDCANCEL})
        m_anchors.Add(id, CResizeAnchors::right);
    m_grip.CreateGrip(this);
    return TRUE;
}

void CHistorySum::OnSize(UINT, int cx, int cy) { m_anchors.Apply(cx, cy); }

void CHistorySum::FillList() {
    const int n = (int)m_claim.loans.GetSize();
    m_list.SetRows(n + 2);
    for (int r = 1; r <= n + 1; ++r) {
        const CTrade* loan = r <= n ? m_claim.loans[r - 1] : nullptr;
        CString cells[4];
        if (loan) {
            cells[0].Format("%d", r);
            const CTime start = LoanStartDate(*loan);
            if (start.GetTime() != 0) cells[1] = FormatDateTime(start.GetTime(), 1);
            cells[2] = AmountText(LoanLastBalance(*loan));
            cells[3] = loan->description;
        }
        const COLORREF back = !loan ? kYellow : loan->recalcFlag ? RGB(255, 255, 255) : kPink;
        const int aligns[] = {7, 4, 7, 1};
        m_list.SetRow(r);
        for (int c = 0; c < 4; ++c) {
            m_list.SetCol(c);
            m_list.SetCellAlignment(aligns[c]);
            m_list.SetCellBackColor(back);
            m_list.SetText(cells[c]);
        }
    }
    m_list.Invalidate();
}

std::vector<int> CHistorySum::SelectedLoans() const {
    std::vector<int> out;
    const int n = (int)m_claim.loans.GetSize();
    for (int i = 0; i < n && i < m_list.GetItemCount(); ++i)
        if (m_list.GetItemState(i, LVIS_SELECTED)) out.push_back(i);
    return out;
}

int CHistorySum::ChosenLoan(const char* noSelectionMessage) const {
    const int n = (int)m_claim.loans.GetSize();
    if (n == 1) return 0;
    const std::vector<int> sel = SelectedLoans();
    if (sel.empty()) {
        AfxMessageBox(noSelectionMessage);
        return -1;
    }
    return sel.front();
}

void CHistorySum::Save() {
    if (CCustLock* lock = AppServices().custLock) lock->SaveKeepingLock();
    FillList();
}

void CHistorySum::OpenHistory(int i) {
    // The history computes with the case's overpayment rate; the case keeps what the history leaves.
    int& setting = OptionWords().kabaraiRate;
    setting = m_cust.overpaymentRateCode ? m_cust.overpaymentRateCode : 501;
    m_claim.selectedLoanIndex = i;
    CHistory dlg(m_cust, m_claim, *m_claim.loans[i], this);
    dlg.DoModal();
    m_cust.overpaymentRateCode = setting;
}

void CHistorySum::OnDetail() {
    if (m_claim.loans.GetSize() == 0) {
        OnAddLoan();
        return;
    }
    const int i = ChosenLoan("取引履歴を見たい債権者が一覧で選択されていません");
    if (i < 0) return;
    OpenHistory(i);
    Save();
}

void CHistorySum::OnListDblClk(NMHDR*, LRESULT* result) {
    OnDetail();
    if (result) *result = 0;
}

void CHistorySum::OnAddLoan() {
    CHistoryType type(this);
    if (type.DoModal() != IDOK) return;
    auto* loan = new CTrade;
    loan->loanFlags = type.type == 1 ? (BYTE)CTrade::flagAdvanceInterest : (BYTE)0;
    m_claim.loans.Add(loan);
    OpenHistory((int)m_claim.loans.GetSize() - 1);
    Save();
}

void CHistorySum::OnDelete() {
    const int i = ChosenLoan("取引履歴を削除したい債権者が一覧で選択されていません");
    if (i < 0) return;
    if (AfxMessageBox("削除してもよろしいですか", MB_YESNO) != IDYES) return;
    m_claim.loans.DeleteAt(i);
    m_list.ClearSelection();
    Save();
}

void CHistorySum::OnCombine() {
    const INT_PTR n = m_claim.loans.GetSize();
    if (n == 0) {
        AfxMessageBox("取引履歴が登録されていません。");
        return;
    }
    for (INT_PTR i = 0; i < n; ++i)
        if (m_claim.loans[i]->loanFlags & CTrade::flagAdvanceInterest) {
            AfxMessageBox("利息天引きの取引は，合算方法が不明なため，一本化できません。\n"
                          "（方法の分かる方は，ぜひ弊社まで連絡をください）");
            return;
        }
    OptionWords().kabaraiRate = m_cust.overpaymentRateCode ? m_cust.overpaymentRateCode : 501;
    Combine({});
}

void CHistorySum::Combine(const std::vector<int>& selection) {
    CSumHistory dlg(m_cust, m_claim, this);
    dlg.selection = selection;
    // Loans that cannot be combined were told of; the dialog then does not open.
    if (!dlg.Build()) return;
    dlg.DoModal();
}

void CHistorySum::OnCarry() {
    std::vector<int> all;
    for (int i = 0; i < (int)m_claim.loans.GetSize(); ++i) all.push_back(i);
    Carry(all);
}

void CHistorySum::Carry(const std::vector<int>& selection) {
    // The carried recalculation works on copies; the loans of the case never change.
    std::vector<std::unique_ptr<CTrade>> copies;
    CSumHistoryYoko dlg(m_cust, this);
    for (int i : selection) {
        copies.push_back(std::make_unique<CTrade>());
        copies.back()->CopyFrom(*m_claim.loans[i]);
        dlg.loans.push_back(copies.back().get());
    }
    dlg.DoModal();
}

void CHistorySum::OnTotals() {
    LONGLONG balance = 0, unpaid = 0;
    for (INT_PTR i = 0; i < m_claim.loans.GetSize(); ++i) {
        const CTrade& loan = *m_claim.loans[i];
        const INT_PTR n = loan.lines.GetSize();
        if (!n) continue;
        balance += loan.lines[n - 1]->remainingPrincipal;
        unpaid += loan.lines[n - 1]->remainingInterest;
    }
    m_claim.recalculatedPrincipal = (int)balance;
    m_claim.unpaidInterest = (int)unpaid;
    m_recalculated = AmountText(m_claim.recalculatedPrincipal);
    m_unpaid = AmountText(m_claim.unpaidInterest);
    SetDlgItemText(IDC_RECALCULATED, m_recalculated);
    SetDlgItemText(IDC_UNPAID, m_unpaid);
}

void CHistorySum::OnGuarantors() {
    if (IClaimGuarantors* list = ClaimGuarantors()) list->EditClaimGuarantors(m_cust, m_claim, this);
    m_guarantors = m_claim.GetGuarantorSummary();
    SetDlgItemText(IDC_GUARANTORS, m_guarantors);
}

void CHistorySum::OnFirstBorrowing() {
    CTime earliest(0);
    for (INT_PTR i = 0; i < m_claim.loans.GetSize(); ++i) {
        const CTime start = LoanStartDate(*m_claim.loans[i]);
        if (start.GetTime() != 0 && (earliest.GetTime() == 0 || start < earliest)) earliest = start;
    }
    m_contract = earliest.GetTime() ? FormatDateTime(earliest.GetTime(), 1) : CString();
    SetDlgItemText(IDC_CONTRACT, m_contract);
}

void CHistorySum::StoreFields() {
    m_claim.contactPerson = m_contact;
    m_claim.memberNumber = m_member;
    m_claim.cardNumber = m_card;
    m_claim.rating = m_rating;
    m_claim.statusNote = m_status;
    m_claim.heardAmount = AmountOf(m_heard);
    m_claim.claimedPrincipal = AmountOf(m_claimed);
    m_claim.recalculatedPrincipal = AmountOf(m_recalculated);
    if (m_claim.recalculatedPrincipal != 0) m_claim.flags |= CSaikens::flagPrincipalLeft;
    m_claim.unpaidInterest = AmountOf(m_unpaid);
    m_claim.contractDateText = m_contract;
    m_claim.remarks = m_remarks;
    m_cust.SetModified();
}

// The contract date is kept as typed: a changed one written as a date must name a day.
bool CHistorySum::ContractDateRead() {
    CWnd* e = GetDlgItem(IDC_CONTRACT);
    return !e || e->GetWindowText() == m_claim.contractDateText || CheckTypedDayNote(e);
}

void CHistorySum::OnOK() {
    if (!ContractDateRead() || !UpdateData(TRUE)) return;
    StoreFields();
    EndDialog(IDOK);
}

void CHistorySum::OnNegotiate() {
    if (!ContractDateRead() || !UpdateData(TRUE)) return;
    StoreFields();
    EndDialog(ID_NEGOTIATE_RESULT);
}

void CHistorySum::SwapLoans(int a, int b) {
    CTrade* t = m_claim.loans[a];
    m_claim.loans[a] = m_claim.loans[b];
    m_claim.loans[b] = t;
}

void CHistorySum::SortLoans() {
    // For each place in turn, a later loan with an earlier first date moves into it. Loans without
    // rows count as the latest.
    auto key = [](const CTrade* t) {
        const CTime d = LoanStartDate(*t);
        return d.GetTime() ? d.GetTime() : (__time64_t)INT64_MAX;
    };
    const int n = (int)m_claim.loans.GetSize();
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (key(m_claim.loans[j]) < key(m_claim.loans[i])) SwapLoans(i, j);
}

void CHistorySum::OnListRClick() {
    const int n = (int)m_claim.loans.GetSize();
    const std::vector<int> sel = SelectedLoans();
    const int current = n == 1 ? 0 : sel.empty() ? -1 : sel.front();
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, ID_MOVE_LOAN, "他の債権者へ移管");
    menu.AppendMenu(MF_STRING, ID_COMBINE_SELECTED, "選択された取引を一本化試算");
    menu.AppendMenu(MF_STRING, ID_CARRY_SELECTED, "選択された取引を横飛びし計算");
    menu.AppendMenu(MF_STRING, ID_COPY_LOAN, "選択した取引履歴を複製");
    menu.AppendMenu(MF_SEPARATOR);
    if (current != 0) menu.AppendMenu(MF_STRING, ID_LOAN_UP, "上へ");
    if (current != n - 1) menu.AppendMenu(MF_STRING, ID_LOAN_DOWN, "下へ");
    menu.AppendMenu(MF_STRING, ID_SORT_LOANS, "取引開始日の古い順に並び替え");
    CPoint at = m_list.GetClickPoint();
    m_list.ClientToScreen(&at);
    const UINT cmd = (UINT)menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x, at.y, this);
    const char* kOnlyOne = "ひとつしか選択されていません。SHIFTを押しながらクリックすると、範囲指定。"
                           "CTRLキーを押しながらクリックすると追加ができます。";
    switch (cmd) {
        case ID_COMBINE_SELECTED:
            if (sel.empty()) AfxMessageBox("結合するる行を選択状態にしてください。");
            else if (sel.size() == 1) AfxMessageBox(kOnlyOne);
            else Combine(sel);
            break;
        case ID_CARRY_SELECTED:
            if (sel.empty()) AfxMessageBox("横飛び計算を行う行を選択状態にしてください。");
            else if (sel.size() == 1) AfxMessageBox(kOnlyOne);
            else Carry(sel);
            break;
        case ID_COPY_LOAN: {
            const int i = ChosenLoan("複製する取引履歴が一覧で選択されていません");
            if (i < 0) break;
            auto* copy = new CTrade;
            copy->CopyFrom(*m_claim.loans[i]);
            m_claim.loans.Add(copy);
            Save();
            break;
        }
        case ID_LOAN_UP:
        case ID_LOAN_DOWN: {
            const int i = ChosenLoan("移動する取引履歴が一覧で選択されていません");
            if (i < 0) break;
            const int j = cmd == ID_LOAN_UP ? i - 1 : i + 1;
            if (j < 0 || j >= n) break;
            SwapLoans(i, j);
            FillList();
            break;
        }
        case ID_SORT_LOANS:
            SortLoans();
            FillList();
            break;
        case ID_MOVE_LOAN: {
            const int i = ChosenLoan("移動する取引履歴が一覧で選択されていません");
            if (i < 0) break;
            // Within this debtor: another claim takes the loan.
            CSelCredit2 pick(this);
            pick.cust = &m_cust;
            pick.allowOtherDebtor = 1;
            const int remembered = m_cust.rememberedClaimRow;
            const INT_PTR result = pick.DoModal();
            m_cust.rememberedClaimRow = remembered;
            if (result != IDOK) break;
            if (pick.otherDebtorIndex >= 0) {
                MoveToOtherDebtor(i, pick.otherDebtorIndex, pick.chosenRow);
                break;
            }
            if (pick.chosenRow < 0 || pick.chosenRow >= m_cust.CreditList.GetSize()) break;
            CSaikens* target = m_cust.CreditList[pick.chosenRow];
            if (target == &m_claim) {
                AfxMessageBox("移動元と移動先が同じです");
                break;
            }
            target->loans.Add(m_claim.loans[i]);
            m_claim.loans.RemoveAt(i);
            Save();
            break;
        }
        default: break;
    }
}

// ---------------------------------------------------------------------------------------------
// Changing the creditor

void CHistorySum::OnCreditorEdit() {
    CCredit& c = m_claim.credit;
    CViewCredit dlg(this);
    dlg.m_mode = 1;
    dlg.m_shortName = c.shortName;
    dlg.m_branchName = c.branchName;
    dlg.m_officialName = c.officialName;
    dlg.m_postalCode = c.postalCode;
    dlg.m_address = c.address1;
    dlg.m_building = c.address2;
    dlg.m_phone = c.phone;
    dlg.m_fax = c.fax;
    dlg.m_hontenId = c.headOfficeId;
    if (CHonten* h = Masters().honten.FindHonten(c.headOfficeId)) {
        dlg.m_hontenName = h->name;
        dlg.m_hontenPostal = h->postalCode;
        dlg.m_hontenAddress = h->address;
        dlg.m_hontenRep = h->representative;
    }
    dlg.m_register = (OptionWords().extFlags & 0x20000) ? 1 : 0;
    if (dlg.DoModal() != IDOK) return;
    CCredit before;
    before.CopyFrom(c);
    c.shortName = dlg.m_shortName;
    c.branchName = dlg.m_branchName;
    c.officialName = dlg.m_officialName;
    c.postalCode = dlg.m_postalCode;
    c.address1 = dlg.m_address;
    c.address2 = dlg.m_building;
    c.phone = dlg.m_phone;
    c.fax = dlg.m_fax;
    c.headOfficeId = dlg.m_hontenId;
    if (m_cust.GetStage() == 4) m_claim.flags |= CSaikens::flagAddedInBankruptcy;
    m_cust.SetModified();
    if (dlg.m_register) RegisterCreditor(before);
    m_creditor = c.officialName + " " + c.branchName;
    m_phone = c.phone;
    m_fax = c.fax;
    SetDlgItemText(IDC_CREDITOR, m_creditor);
    SetDlgItemText(IDC_PHONE, m_phone);
    SetDlgItemText(IDC_FAX, m_fax);
}

void CHistorySum::RegisterCreditor(const CCredit& before) {
    CCredit& c = m_claim.credit;
    const bool announce = (OptionWords().flags & 0x8000000) != 0;
    if (announce) AfxMessageBox("これから登録処理を行います");
    CCreditDatabase& db = Masters().credits;
    db.ReloadUserCreditsIfChanged();
    // A code that now names another creditor never leads to it: the claim follows its own record.
    if (db.TakeClaimCorrection(before, c)) {
        if (announce) AfxMessageBox("書き換えができました");
    } else if (announce) {
        AfxMessageBox("pSinはNULLです");
    }
    if (db.SaveUserCredits() && announce) AfxMessageBox("保存に成功しました");
    db.BuildCompanyNameMaps();
    if ((c.shortName != before.shortName || c.officialName != before.officialName) &&
        AfxMessageBox("債権者の名称または正式名称が変更されています。\n他の支店も同様に変更しますか？", MB_YESNO) == IDYES)
        db.RenameCompany(before.shortName, c.shortName, c.officialName);
    const bool changed = c.shortName != before.shortName || c.officialName != before.officialName ||
                         c.postalCode != before.postalCode || c.address1 != before.address1 ||
                         c.address2 != before.address2 || c.phone != before.phone || c.fax != before.fax;
    CCustLock* lock = AppServices().custLock;
    if (changed && lock && lock->IsCreditorUsedByOtherCase(before.shortName, before.branchName) &&
        AfxMessageBox("他の債務者に登録されている債権者も同様に書き換えますか？", MB_YESNO) == IDYES)
        lock->ReplaceCreditorEverywhere(before.shortName, before.branchName, before, c);
}

// ---------------------------------------------------------------------------------------------
// Moving a loan to another debtor

void CHistorySum::MoveToOtherDebtor(int i, int debtorIndex, int claimRow) {
    // Both debtors stay held while the loan changes sides, and this dialog's own case is never let
    // go, so the claim it shows stays the one in memory.
    CCustLock other;
    CCust* target = other.Open(debtorIndex, true);
    if (!target || other.readOnly || target == &m_cust) {
        if (target) other.Close();
        return;
    }
    if (claimRow < 0 || claimRow >= target->CreditList.GetSize() || !target->CreditList[claimRow]) {
        other.Close();
        return;
    }
    CTrade* loan = m_claim.loans[i];
    target->CreditList[claimRow]->loans.Add(loan);
    m_claim.loans.RemoveAt(i);
    target->AddLogLine("取引履歴が他債務者から移管された");
    target->SetModified();
    // The receiving side is written first: a failure in between leaves the loan in both files,
    // never in neither.
    other.Close();
    m_cust.AddLogLine("取引履歴を他債務者へ移動");
    m_cust.SetModified();
    CCustLock* own = AppServices().custLock;
    if (own && own->cust == &m_cust && own->file.IsOpen() && !own->readOnly) {
        try {
            m_cust.WriteThrough(own->file);
        } catch (const CException& e) {
            AfxMessageBox(e.GetErrorMessage(), MB_OK | MB_ICONERROR);
        }
    }
    m_list.ClearSelection();
    FillList();
}

void RegisterHistorySumResources() { RegisterHistorySumTemplates(); }
