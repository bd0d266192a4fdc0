/*
 * Runs two dialogs about suits to recover overpaid interest: one edits a single entry of a claim's
 * lawsuits list, the other adds up the amount sued for. The record dialog copies an entry into
 * text members, lets the user type, pick dates or fill from a loan, and on OK parses the text back
 * into the entry or appends a new one. It also remembers each date both as held and as shown, so
 * that an untouched box does not alter the stored moment. The amount dialog keeps to its own
 * members and writes to no claim. In both, typed amounts pass through kTypedYen, and sums are
 * refreshed when an amount box loses focus.
 */
#include "workflows/settlement/dialogs/KabaraiDetail.h"

#include "common/Amount.h"
#include "common/TypedNumber.h"
#include "controls/InputEdits.h"
#include "common/EraDate.h"
#include "gui/MessageBox.h"
#include "model/Saikens.h"
#include "recalc/dialogs/TradeChoiceDlg.h"
#include "workflows/common/AddressAid.h"

namespace {

namespace {
void RegisterKabaraiDetailTemplates() {
    // The static initializer makes repeated calls harmless: both templates are registered on the
    // first call only. Because of the &&, the second is attempted only when the first registration
    // reports success.
    [[maybe_unused]] const bool s_registered =
        AfxRegisterDialogTemplate(
            CDialogTemplate(CKabaraiDetail::IDD, "不当利得返還訴訟の詳細", 240, 160)
                .LText(-1, "初回借入日：", 7, 9, 60, 8)
                .EditText(CKabaraiDetail::IDC_FIRST, 70, 7, 80, 12)
                .PushButton(CKabaraiDetail::IDC_PICK_FIRST, "...", 152, 7, 14, 12)
                .LText(-1, "最後の借入日：", 7, 25, 60, 8)
                .EditText(CKabaraiDetail::IDC_LAST_BORROWING, 70, 23, 80, 12)
                .PushButton(CKabaraiDetail::IDC_PICK_LAST_BORROWING, "...", 152, 23, 14, 12)
                .LText(-1, "最後の返済日：", 7, 41, 60, 8)
                .EditText(CKabaraiDetail::IDC_LAST_REPAYMENT, 70, 39, 80, 12)
                .PushButton(CKabaraiDetail::IDC_PICK_LAST_REPAYMENT, "...", 152, 39, 14, 12)
                .LText(-1, "過払い発生日：", 7, 57, 60, 8)
                .EditText(CKabaraiDetail::IDC_OVERPAID, 70, 55, 80, 12)
                .PushButton(CKabaraiDetail::IDC_PICK_OVERPAID, "...", 152, 55, 14, 12)
                .LText(-1, "元金：", 7, 75, 60, 8)
                .EditText(CKabaraiDetail::IDC_PRINCIPAL, 70, 73, 80, 12, ES_RIGHT | ES_AUTOHSCROLL)
                .LText(-1, "利息：", 7, 91, 60, 8)
                .EditText(CKabaraiDetail::IDC_INTEREST, 70, 89, 80, 12, ES_RIGHT | ES_AUTOHSCROLL)
                .LText(-1, "元金＋利息：", 7, 107, 60, 8)
                .EditText(CKabaraiDetail::IDC_TOTAL, 70, 105, 80, 12, ES_RIGHT | ES_READONLY)
                .LText(-1, "契約番号：", 7, 123, 60, 8)
                .EditText(CKabaraiDetail::IDC_CONTRACT, 70, 121, 100, 12)
                .PushButton(CKabaraiDetail::IDC_AUTO, "自動記入", 70, 139, 50, 14)
                .DefPushButton(IDOK, "OK", 183, 7, 50, 14)
                .PushButton(IDCANCEL, "キャンセル", 183, 25, 50, 14)) &&
        AfxRegisterDialogTemplate(
            CDialogTemplate(CSogakuDetail::IDD, "訴額の詳細", 260, 110)
                .LText(-1, "過払額：", 7, 9, 80, 8)
                .EditText(CSogakuDetail::IDC_OVERPAID, 90, 7, 70, 12, ES_RIGHT | ES_AUTOHSCROLL)
                .PushButton(CSogakuDetail::IDC_QUOTE, "一本化試算の値を引用", 90, 21, 90, 14)
                .LText(-1, "弁護士費用相当損害金：", 7, 41, 80, 8)
                .EditText(CSogakuDetail::IDC_DAMAGES, 90, 39, 70, 12, ES_RIGHT | ES_AUTOHSCROLL)
                .LText(-1, "円（請求する場合のみ記載）", 163, 41, 90, 8)
                .LText(-1, "慰謝料：", 7, 57, 80, 8)
                .EditText(CSogakuDetail::IDC_CONSOLATION, 90, 55, 70, 12, ES_RIGHT | ES_AUTOHSCROLL)
                .LText(-1, "円（請求する場合のみ記載）", 163, 57, 90, 8)
                .LText(-1, "訴額：", 7, 73, 80, 8)
                .EditText(CSogakuDetail::IDC_SUIT, 90, 71, 70, 12, ES_RIGHT | ES_READONLY)
                .DefPushButton(IDOK, "OK", 146, 89, 50, 14)
                .PushButton(IDCANCEL, "キャンセル", 203, 89, 50, 14));
}
}  // namespace

// An unset moment becomes empty text, which OnOK in turn reads as no day given.
CString DateText(const CTime& t) { return MomentSet(t) ? FormatCTimeDate(t.GetTime()) : CString(); }

// Whether each amount as typed fits the record: only then are the others worked out from them.
bool AmountsFit(const CWnd* dlg, std::initializer_list<int> ids) {
    // Reads the controls directly instead of calling UpdateData, so a check that fails has moved
    // nothing into the members.
    for (int id : ids) {
        CString typed;
        dlg->GetDlgItemText(id, typed);
        if (!kTypedYen.Fits(typed)) return false;
    }
    return true;
}

}  // namespace

// ---- CKabaraiDetail ----

BEGIN_MESSAGE_MAP(CKabaraiDetail, CDialog)
    ON_EN_KILLFOCUS(CKabaraiDetail::IDC_PRINCIPAL, &CKabaraiDetail::OnAmountKillFocus)
    ON_EN_KILLFOCUS(CKabaraiDetail::IDC_INTEREST, &CKabaraiDetail::OnAmountKillFocus)
    ON_COMMAND_RANGE(CKabaraiDetail::IDC_PICK_FIRST, CKabaraiDetail::IDC_PICK_LAST_BORROWING, &CKabaraiDetail::OnPickDate)
    ON_COMMAND_RANGE(CKabaraiDetail::IDC_PICK_LAST_REPAYMENT, CKabaraiDetail::IDC_PICK_LAST_REPAYMENT,
                     &CKabaraiDetail::OnPickDate)
    ON_COMMAND_RANGE(CKabaraiDetail::IDC_PICK_OVERPAID, CKabaraiDetail::IDC_PICK_OVERPAID, &CKabaraiDetail::OnPickDate)
    ON_BN_CLICKED(CKabaraiDetail::IDC_AUTO, &CKabaraiDetail::OnAutoFill)
END_MESSAGE_MAP()

CKabaraiDetail::CKabaraiDetail(CSaikens& claim, int index) : CDialog(IDD, nullptr), m_claim(claim), m_index(index) {
}

// Dates travel as plain text and are parsed only in OnOK, so a half-typed date does not stop the
// other handlers; amounts go through the typed-number exchange here.
void CKabaraiDetail::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FIRST, m_strFirst);
    DDX_Text(pDX, IDC_LAST_BORROWING, m_strLastBorrowing);
    DDX_Text(pDX, IDC_LAST_REPAYMENT, m_strLastRepayment);
    DDX_Text(pDX, IDC_OVERPAID, m_strOverpaid);
    DDX_TypedNumber(pDX, IDC_PRINCIPAL, m_strPrincipal, kTypedYen);
    DDX_TypedNumber(pDX, IDC_INTEREST, m_strInterest, kTypedYen);
    DDX_TypedNumber(pDX, IDC_TOTAL, m_strTotal, kTypedYen);
    DDX_Text(pDX, IDC_CONTRACT, m_strContract);
}

// Fills the members only. The caller must bring them to the screen, through CDialog::OnInitDialog
// or UpdateData(FALSE).
void CKabaraiDetail::ShowRecord(const CKabaraiSosho& rec) {
    m_strFirst = DateText(rec.firstBorrowingAt);
    m_strLastBorrowing = DateText(rec.lastBorrowingAt);
    m_strLastRepayment = DateText(rec.lastRepaymentAt);
    m_strOverpaid = DateText(rec.overpaidSince);
    // Keeps the moment and its text side by side for OnOK to compare. The order (first borrowing,
    // last borrowing, last repayment, overpaid since) must match the arrays there, since they are
    // joined by index alone.
    const CTime* moments[4] = {&rec.firstBorrowingAt, &rec.lastBorrowingAt, &rec.lastRepaymentAt, &rec.overpaidSince};
    for (int i = 0; i < 4; ++i) {
        m_shownAt[i] = *moments[i];
        m_shownText[i] = DateText(*moments[i]);
    }
    m_strPrincipal = FormatAmountInt(rec.principal);
    m_strInterest = FormatAmountInt(rec.interest);
    m_strTotal = FormatAmountInt(rec.total);
    m_strContract = rec.contractNumber;
    // A record with no contract number of its own shows the description of the loan it is linked
    // to by loanId. The record itself takes that text only when OK stores the box.
    if (m_strContract.IsEmpty())
        for (INT_PTR i = 0; i < m_claim.loans.GetSize(); ++i)
            if (m_claim.loans[i]->loanId == rec.loanId) m_strContract = m_claim.loans[i]->description;
}

BOOL CKabaraiDetail::OnInitDialog() {
    // Must come before the base call, which is what copies the members into the controls. A
    // negative index means a new record, so nothing is loaded.
    if (m_index >= 0 && m_index < m_claim.lawsuits.GetSize()) ShowRecord(*m_claim.lawsuits[m_index]);
    CDialog::OnInitDialog();
    // The baseline for telling whether the user changed the contract number; both OnAutoFill and
    // OnOK compare against it.
    m_openedContract = m_strContract;
    // Auto-fill writes into an existing list entry, and a new record has none until OK.
    if (m_index < 0)
        if (CWnd* w = GetDlgItem(IDC_AUTO)) w->EnableWindow(FALSE);
    return TRUE;
}

void CKabaraiDetail::OnAmountKillFocus() {
    // An amount the record cannot hold stays as typed, for OK to refuse.
    if (!AmountsFit(this, {IDC_PRINCIPAL, IDC_INTEREST}) || !UpdateData(TRUE)) return;
    // Widened before adding: 2,000,000,000 + 1,000,000,000 is past what a 32-bit int can hold.
    m_strTotal = FormatAmount((LONGLONG)kTypedYen.Value(m_strPrincipal) + kTypedYen.Value(m_strInterest));
    // Sets the total box alone, leaving the text in the other boxes just as typed.
    SetDlgItemText(IDC_TOTAL, m_strTotal);
}

void CKabaraiDetail::OnPickDate(UINT id) {
    // Takes in what is typed first; otherwise the UpdateData(FALSE) after a pick would overwrite
    // unsaved text in the other boxes with old member values.
    if (!UpdateData(TRUE)) return;
    CString& field = id == IDC_PICK_FIRST ? m_strFirst : id == IDC_PICK_LAST_BORROWING ? m_strLastBorrowing
                   : id == IDC_PICK_LAST_REPAYMENT ? m_strLastRepayment : m_strOverpaid;
    if (PickDateText(this, field)) UpdateData(FALSE);
}

void CKabaraiDetail::OnAutoFill() {
    if (m_index < 0 || m_index >= m_claim.lawsuits.GetSize()) return;
    CKabaraiSosho& rec = *m_claim.lawsuits[m_index];
    // The loan gives days and amounts, not a contract number: one the clerk typed stays in its box.
    CString typedContract;
    // Has to be read before ShowRecord replaces m_strContract with the record's or the loan's
    // text.
    GetDlgItemText(IDC_CONTRACT, typedContract);
    const auto showFilled = [&] {
        ShowRecord(rec);
        // Opened with "A-1" and changed to "B-2", the box keeps "B-2". Left at "A-1", it takes
        // whatever ShowRecord chose.
        if (typedContract != m_openedContract) m_strContract = typedContract;
        UpdateData(FALSE);
    };
    // A record already linked to a loan is filled from that loan without asking; the picker
    // appears only when no loan matches.
    CTrade* loan = nullptr;
    if (rec.loanId != 0)
        for (INT_PTR i = 0; i < m_claim.loans.GetSize(); ++i)
            if (m_claim.loans[i]->loanId == rec.loanId) loan = m_claim.loans[i];
    if (loan) {
        loan->GetKeyDates(rec);
        showFilled();
        // Tested after GetKeyDates, so a principal still at zero prompts the hint that the loan's
        // history may not have been recalculated.
        if (rec.principal == 0) AfxMessageBox("取引履歴が再計算されていない可能性があります。");
        return;
    }
    CSelectTrade picker(m_claim, this);
    // The picker closes on the index of the loan picked (the first is 0), -1 when cancelled.
    picker.DoModal();
    if (picker.selectedIndex < 0 || picker.selectedIndex >= m_claim.loans.GetSize()) return;
    CTrade& chosen = *m_claim.loans[picker.selectedIndex];
    // A loanId of 0 means the loan has no number yet, so it gets the smallest positive one free in
    // this claim. With ids 1, 2 and 0, the search finds 1 and 2 taken and stops at 3; the break
    // skips the ++id, so 3 is what gets assigned.
    if (chosen.loanId == 0) {
        int id = 1;
        for (bool taken = true; taken; ++id) {
            taken = false;
            for (INT_PTR i = 0; i < m_claim.loans.GetSize(); ++i) taken = taken || m_claim.loans[i]->loanId == id;
            if (!taken) break;
        }
        chosen.loanId = id;
    }
    // Linked before showFilled, because ShowRecord looks the loan up by this id when the record
    // has no contract number.
    rec.loanId = chosen.loanId;
    chosen.GetKeyDates(rec);
    showFilled();
}

void CKabaraiDetail::OnOK() {
    // Enter in an amount box closes without leaving it: the sum kept is the one of the amounts typed.
    CWnd* focus = GetFocus();
    const bool inAmount = focus && (focus == GetDlgItem(IDC_PRINCIPAL) || focus == GetDlgItem(IDC_INTEREST));
    if (inAmount && AmountsFit(this, {IDC_PRINCIPAL, IDC_INTEREST})) {
        CString principal, interest;
        GetDlgItemText(IDC_PRINCIPAL, principal);
        GetDlgItemText(IDC_INTEREST, interest);
        // The total goes into its box before UpdateData(TRUE) below, which is how the new sum
        // reaches m_strTotal and then the record.
        SetDlgItemText(IDC_TOTAL, FormatAmount((LONGLONG)kTypedYen.Value(principal) + kTypedYen.Value(interest)));
    }
    if (!UpdateData(TRUE)) return;
    // A record is listed by its contract number alone: one without it is no record. A kept record
    // built from a loan without a remark may keep the blank it holds and still take a change.
    const bool keptBlank = m_index >= 0 && m_strContract == m_openedContract;
    if (!keptBlank && !CheckNamed(GetDlgItem(IDC_CONTRACT), "契約番号")) return;
    CTime dates[4];
    // Same order as m_shownAt and m_shownText, and as kBoxes below.
    const CString* texts[4] = {&m_strFirst, &m_strLastBorrowing, &m_strLastRepayment, &m_strOverpaid};
    for (int i = 0; i < 4; ++i) {
        CString t = *texts[i];
        t.TrimLeft();
        if (t.IsEmpty()) {
            // A kept record's blank stays the blank it held (either way of writing no day).
            dates[i] = m_index >= 0 && !MomentSet(m_shownAt[i]) ? m_shownAt[i] : CTime(-1);
            continue;
        }
        // Read as every typed date is: what names no day (a lone 0, 2月30日) is refused in its box.
        __time64_t typed = 0;
        if (!ReadTypedMoment(t, typed)) {
            static const int kBoxes[4] = {IDC_FIRST, IDC_LAST_BORROWING, IDC_LAST_REPAYMENT, IDC_OVERPAID};
            RefuseTypedNumber(GetDlgItem(kBoxes[i]), "日付の指定が不正です");
            return;
        }
        dates[i] = CTime(typed);
        // The box shows the day alone: that day, left as shown or typed again without a time of day,
        // keeps the moment the record held instead of moving it to noon.
        const CTime read = dates[i];
        // A record holding 09:30 shows only its day. That text reads back as noon of the same day,
        // so 09:30 is restored; typing the same day with 15:00 fails the noon test and is stored
        // as typed.
        if (MomentSet(m_shownAt[i]) && read.GetHour() == 12 && read.GetMinute() == 0 && read.GetSecond() == 0 &&
            DateText(read) == m_shownText[i])
            dates[i] = m_shownAt[i];
    }
    // Reached only once every check has passed, so a refused date or contract number leaves the
    // claim's list and its records unchanged.
    CKabaraiSosho* rec = nullptr;
    if (m_index < 0) {
        rec = new CKabaraiSosho;
        // The new record is handed to the claim's list; this dialog keeps no pointer to it and
        // does not delete it.
        m_claim.lawsuits.Add(rec);
    } else if (m_index < m_claim.lawsuits.GetSize()) {
        rec = m_claim.lawsuits[m_index];
    }
    if (rec) {
        rec->firstBorrowingAt = dates[0];
        rec->lastBorrowingAt = dates[1];
        rec->lastRepaymentAt = dates[2];
        rec->overpaidSince = dates[3];
        rec->principal = kTypedYen.Value(m_strPrincipal);
        rec->interest = kTypedYen.Value(m_strInterest);
        rec->total = kTypedYen.Value(m_strTotal);
        rec->contractNumber = m_strContract;
    }
    EndDialog(IDOK);
}

// ---- CSogakuDetail ----

BEGIN_MESSAGE_MAP(CSogakuDetail, CDialog)
    ON_EN_KILLFOCUS(CSogakuDetail::IDC_OVERPAID, &CSogakuDetail::OnAmountKillFocus)
    ON_EN_KILLFOCUS(CSogakuDetail::IDC_DAMAGES, &CSogakuDetail::OnAmountKillFocus)
    ON_EN_KILLFOCUS(CSogakuDetail::IDC_CONSOLATION, &CSogakuDetail::OnAmountKillFocus)
    ON_BN_CLICKED(CSogakuDetail::IDC_QUOTE, &CSogakuDetail::OnQuote)
END_MESSAGE_MAP()

CSogakuDetail::CSogakuDetail() : CDialog(IDD, nullptr) {}

void CSogakuDetail::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_TypedNumber(pDX, IDC_OVERPAID, m_strOverpaid, kTypedYen);
    DDX_TypedNumber(pDX, IDC_DAMAGES, m_strDamages, kTypedYen);
    DDX_TypedNumber(pDX, IDC_CONSOLATION, m_strConsolation, kTypedYen);
    DDX_TypedNumber(pDX, IDC_SUIT, m_strSuit, kTypedYen);
}

// Works on the members alone, so callers need UpdateData(TRUE) before it and UpdateData(FALSE)
// after. Each amount is rewritten in the standard format, and 1,000,000 + 100,000 + 50,000 gives a
// suit amount of 1,150,000.
void CSogakuDetail::Recompute() {
    const LONGLONG a = kTypedYen.Value(m_strOverpaid), b = kTypedYen.Value(m_strDamages),
                   c = kTypedYen.Value(m_strConsolation);
    m_strOverpaid = FormatAmount(a);
    m_strDamages = FormatAmount(b);
    m_strConsolation = FormatAmount(c);
    m_strSuit = FormatAmount(a + b + c);
}

void CSogakuDetail::OnAmountKillFocus() {
    // An amount the suit cannot hold stays as typed, for OK to refuse.
    if (!AmountsFit(this, {IDC_OVERPAID, IDC_DAMAGES, IDC_CONSOLATION}) || !UpdateData(TRUE)) return;
    Recompute();
    UpdateData(FALSE);
}

void CSogakuDetail::OnQuote() {
    if (!UpdateData(TRUE)) return;
    // The button alternates between two figures: the first press quotes m_consolidated, the next
    // m_principal, and so on.
    m_strOverpaid = FormatAmountInt(m_toggle == 0 ? m_consolidated : m_principal);
    Recompute();
    // The caption names what the next press will quote, not what was just filled in. It is chosen
    // from the old m_toggle, so the flip has to stay after it.
    SetDlgItemText(IDC_QUOTE, m_toggle == 0 ? "各取引の合計を引用" : "一本化試算の値を引用");
    m_toggle = 1 - m_toggle;
    UpdateData(FALSE);
}

// The entry point for callers elsewhere, as the function doing the work sits in an unnamed
// namespace.
void RegisterKabaraiDetailResources() { RegisterKabaraiDetailTemplates(); }
