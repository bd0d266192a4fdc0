/*
 * Edits a bank account in a small or a detailed form, and lets the user pick a creditor from a
 * debtor's claims. Both account forms copy the account into their members, exchange those with the
 * controls, and write them back only when the user confirms or, in the small form, moves on to the
 * details. The small form can also look through the other cases for an account of the same claim.
 * The detailed form keeps bank and branch names in step with their codes through the bank list,
 * which may be absent. The templates have to be registered before a dialog is opened.
 */
#include "controls/AccountDlg.h"

#include "common/TextConvert.h"
#include "controls/ControlServices.h"
#include "model/Account.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/EveryDebtor.h"
#include "model/Saikens.h"
#include "gui/MessageBox.h"

namespace {

namespace {
void RegisterAccountDlgTemplates() {
    // A static local is initialised once, so later calls register nothing again. The && chain
    // stops at the first template that fails. The detailed form reuses the small form's ids for
    // the fields they share, but its bank and branch are sorted drop-down lists where the small
    // form has edit fields.
    [[maybe_unused]] const bool s_registered =
        AfxRegisterDialogTemplate(CDialogTemplate(CAccountSmall::IDD, "口座情報", 213, 104)
                                      .LText(-1, "銀行名：", 7, 9, 40, 8)
                                      .EditText(CAccountSmall::IDC_BANK, 50, 7, 100, 12)
                                      .LText(-1, "支店名：", 7, 24, 40, 8)
                                      .EditText(CAccountSmall::IDC_BRANCH, 50, 22, 100, 12)
                                      .LText(-1, "口座種別：", 7, 39, 40, 8)
                                      .ComboBox(CAccountSmall::IDC_KIND, 50, 37, 100, 12, CBS_DROPDOWN)
                                      .LText(-1, "口座番号：", 7, 54, 40, 8)
                                      .EditText(CAccountSmall::IDC_NUMBER, 50, 52, 100, 12)
                                      .LText(-1, "口座名義：", 7, 69, 40, 8)
                                      .EditText(CAccountSmall::IDC_HOLDER, 50, 67, 100, 12)
                                      .LText(-1, "読み：", 7, 84, 40, 8)
                                      .EditText(CAccountSmall::IDC_READING, 50, 82, 100, 12)
                                      .DefPushButton(IDOK, "OK", 156, 7, 50, 14)
                                      .PushButton(IDCANCEL, "キャンセル", 156, 24, 50, 14)
                                      .PushButton(CAccountSmall::IDC_DETAIL, "詳細設定...", 156, 41, 50, 14)
                                      .PushButton(CAccountSmall::IDC_SEARCH, "検索", 156, 82, 50, 14)) &&
        AfxRegisterDialogTemplate(CDialogTemplate(CAccountLarge::IDD, "口座情報（詳細）", 277, 135)
                                      .LText(-1, "銀行名：", 7, 9, 40, 8)
                                      .ComboBox(CAccountSmall::IDC_BANK, 50, 7, 100, 12, CBS_DROPDOWNLIST | CBS_SORT)
                                      .LText(-1, "銀行コード：", 156, 9, 48, 8)
                                      .EditText(CAccountLarge::IDC_BANK_CODE, 206, 7, 40, 12)
                                      .LText(-1, "支店名：", 7, 24, 40, 8)
                                      .ComboBox(CAccountSmall::IDC_BRANCH, 50, 22, 100, 12, CBS_DROPDOWNLIST | CBS_SORT)
                                      .LText(-1, "支店コード：", 156, 24, 48, 8)
                                      .EditText(CAccountLarge::IDC_BRANCH_CODE, 206, 22, 40, 12)
                                      .LText(-1, "口座種別：", 7, 39, 40, 8)
                                      .ComboBox(CAccountSmall::IDC_KIND, 50, 37, 100, 12, CBS_DROPDOWN)
                                      .LText(-1, "口座番号：", 7, 54, 40, 8)
                                      .EditText(CAccountSmall::IDC_NUMBER, 50, 52, 100, 12)
                                      .LText(-1, "口座名義：", 7, 69, 40, 8)
                                      .EditText(CAccountSmall::IDC_HOLDER, 50, 67, 100, 12)
                                      .LText(-1, "読み：", 7, 84, 40, 8)
                                      .EditText(CAccountSmall::IDC_READING, 50, 82, 100, 12)
                                      .LText(-1, "顧客コード：", 7, 99, 48, 8)
                                      .EditText(CAccountLarge::IDC_CUSTOMER, 58, 97, 92, 12)
                                      .DefPushButton(IDOK, "OK", 164, 114, 50, 14)
                                      .PushButton(IDCANCEL, "キャンセル", 220, 114, 50, 14)) &&
        AfxRegisterDialogTemplate(CDialogTemplate(CSelCredit2::IDD, "債権者の選択", 187, 170)
                                      .LText(-1, "相手方の債権者を選択してください：", 7, 7, 173, 8)
                                      .ListBox(CSelCredit2::IDC_LIST, 7, 18, 173, 124, LBS_NOTIFY)
                                      .DefPushButton(IDOK, "OK", 7, 149, 50, 14)
                                      .PushButton(IDCANCEL, "キャンセル", 62, 149, 50, 14)
                                      .PushButton(CSelCredit2::IDC_OTHER, "他の債務者", 120, 149, 60, 14, WS_DISABLED));
}
}  // namespace

// Serves both account forms, which share the id of this combo box. It must run before the first
// data exchange so that the stored kind finds its row; a kind outside the two can still be typed,
// as the box is CBS_DROPDOWN.
void FillKinds(CWnd* dlg) {
    auto* kind = static_cast<CComboBox*>(dlg->GetDlgItem(CAccountSmall::IDC_KIND));
    kind->ResetContent();
    kind->AddString("普通預金");
    kind->AddString("当座預金");
}

// Bank codes have four digits and branch codes three: "0005" names a bank where "5" names none.
constexpr int kBankDigits = 4, kBranchDigits = 3;
// Code 0 stands for no code and becomes empty text. Zeros are added on the left, so 5 with four
// digits is "0005"; a code longer than that is not cut.
CString CodeText(int code, int digits) { return code ? CString::Printf("%0*d", digits, code) : CString(); }

// The code typed, full-width digits and spaces around it read as well; 0 when it is no code.
int CodeValue(const CString& typed) {
    // Converted in a copy, so the caller's text stays as typed. Full-width "０００５" ends up as 5;
    // "0000" gives 0 and so counts as no code too.
    CString text = typed;
    ToHankaku(text);
    text.Trim();
    long long v = 0;
    if (text.IsEmpty()) return 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] < '0' || text[i] > '9') return 0;
        v = v * 10 + (text[i] - '0');
        // Checked after each digit, so v is at most 2147483647 before the next multiplication by
        // ten, which a long long holds easily. A long run of digits therefore ends as 0 and never
        // wraps to another bank's code.
        if (v > 0x7FFFFFFF) return 0;
    }
    return (int)v;
}

// Null when no bank list is provided; each caller tests for that and then works with the names and
// codes it already has.
IBankList* Banks() { return ControlServices().banks; }

// The code fields: nothing, or a code of up to four (bank) or three (branch) digits, full-width
// ones and spaces around them read, as the transfer file writes them: no sign, no commas, no more
// digits than the code has.
const char kBankCodeRefused[] = "銀行コードは4桁までの数字で入力してください。";
const char kBranchCodeRefused[] = "支店コードは3桁までの数字で入力してください。";

// Stricter than CodeValue: "00005" has the value 5 but is five digits long, so it is refused as a
// bank code. Empty text passes, since an account may have no code.
bool IsCodeText(const CString& typed, int digits) {
    CString text = typed;
    // Has to come before the length test, because a full-width digit takes more than one byte and
    // "０００５" would otherwise count as too long.
    ToHankaku(text);
    text.Trim();
    if (text.GetLength() > digits) return false;
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// Refuses a code its field cannot hold where it was typed, the text kept; false after the refusal.
bool CheckCodeField(CDialog& dlg, int id, const CString& typed, int digits, const char* refused) {
    if (IsCodeText(typed, digits)) return true;
    AfxMessageBox(refused, MB_OK | MB_ICONEXCLAMATION);
    // Done after the message box has closed, since the box holds the focus while it is open.
    if (CWnd* edit = dlg.GetDlgItem(id)) edit->SetFocus();
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CAccountSmall, CDialog)
    ON_BN_CLICKED(CAccountSmall::IDC_DETAIL, &CAccountSmall::OnDetail)
    ON_BN_CLICKED(CAccountSmall::IDC_SEARCH, &CAccountSmall::OnSearch)
END_MESSAGE_MAP()

CAccountSmall::CAccountSmall(CWnd*) : CDialog(IDD, nullptr) {}

void CAccountSmall::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_BANK, bankName);
    DDX_Text(pDX, IDC_BRANCH, branchName);
    DDX_CBString(pDX, IDC_KIND, accountKind);
    DDX_Text(pDX, IDC_NUMBER, accountNumber);
    DDX_Text(pDX, IDC_HOLDER, holderName);
    DDX_Text(pDX, IDC_READING, holderReading);
}

BOOL CAccountSmall::OnInitDialog() {
    // The rows must exist before CDialog::OnInitDialog, whose data exchange selects the kind among
    // them.
    FillKinds(this);
    // Without an account the form opens with whatever the caller put into the members.
    if (account) {
        bankName = account->BankName;
        branchName = account->SubName;
        accountKind = account->Kind;
        accountNumber = account->Number;
        holderName = account->Meigi;
        holderReading = account->Yomi;
    }
    // The base class moves the members into the controls here, so values loaded later would not be
    // shown.
    CDialog::OnInitDialog();
    // The search compares claim ids, so without one there is nothing to look for.
    GetDlgItem(IDC_SEARCH)->EnableWindow(searchClaimId != 0);
    return TRUE;
}

void CAccountSmall::Store() {
    // Without an account the values stay in the members, where the caller can still read them
    // after the dialog closes.
    if (!account) return;
    account->BankName = bankName;
    account->SubName = branchName;
    account->Kind = accountKind;
    account->Number = accountNumber;
    account->Meigi = holderName;
    account->Yomi = holderReading;
}

void CAccountSmall::OnOK() {
    // When the exchange fails the dialog stays open and the account is unchanged.
    if (!UpdateData(TRUE)) return;
    Store();
    EndDialog(IDOK);
}

void CAccountSmall::OnDetail() {
    if (!UpdateData(TRUE)) return;
    // Stored before closing, so a detailed form opened on the same account starts from what was
    // typed here. The result IDC_DETAIL lets the caller tell this way out from OK and Cancel.
    Store();
    EndDialog(IDC_DETAIL);
}

void CAccountSmall::OnSearch() {
    // The search has several early returns; as a separate method it comes back here from each of
    // them, so the line below runs after every outcome.
    SearchAccount();
    m_unread.Show();
}

void CAccountSmall::SearchAccount() {
    if (!UpdateData(TRUE)) return;
    // A hit overwrites all six fields, so the search refuses to start once a bank name is entered,
    // including one typed but not stored yet.
    if (!bankName.IsEmpty()) {
        AfxMessageBox("口座情報が入力されていない場合のみ利用可能です", MB_OK);
        return;
    }
    // Every debtor of the office, also in folders not opened yet, and the claims of the cases the list
    // read only the head of (a case whose bytes name no such claim is not read).
    std::vector<CListedDebtor> debtors;
    if (!EveryDebtor(debtors)) return;
    const CAccount* found = nullptr;
    // The account is copied inside the callback because the case handed to it need not outlive the
    // call. found only points at this copy and marks that there was a hit.
    CAccount copy;
    const bool looked = EachWholeCase(
        debtors,
        [&](const CListedDebtor&, const CCust& c) {
            for (INT_PTR k = 0; k < c.CreditList.GetSize(); ++k) {
                const CSaikens* claim = c.CreditList.GetAt(k);
                // A matching claim without a bank name is passed over, so the walk goes on to a
                // later case where the same claim id has its account filled in.
                if (!claim || claim->claimId != searchClaimId || claim->account.BankName.IsEmpty()) continue;
                copy.CopyFrom(claim->account);
                found = &copy;
                // Returning false ends the walk at the first usable account, so further cases are
                // not read.
                return false;
            }
            return true;
        },
        [&](const std::vector<unsigned char>& bytes) { return CaseBytesMayNameId(bytes, searchClaimId); });
    // Tested before looked, because the callback itself cuts the walk short on a hit and that must
    // not be taken for a stop.
    if (found) {
        const CAccount& a = *found;
        bankName = a.BankName, branchName = a.SubName, accountKind = a.Kind;
        accountNumber = a.Number, holderName = a.Meigi, holderReading = a.Yomi;
        // Only the controls change here. The account is written when the user presses OK or goes
        // to the details, so Cancel still drops the found values.
        UpdateData(FALSE);
        return;
    }
    if (!looked) return;  // stopped
    AfxMessageBox("同一の債権者は見つかりませんでした", MB_OK);
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CAccountLarge, CDialog)
    ON_CONTROL(CBN_CLOSEUP, CAccountSmall::IDC_BANK, &CAccountLarge::OnBankCloseUp)
    ON_CONTROL(CBN_CLOSEUP, CAccountSmall::IDC_BRANCH, &CAccountLarge::OnBranchCloseUp)
    ON_EN_KILLFOCUS(CAccountLarge::IDC_BANK_CODE, &CAccountLarge::OnBankCodeKillFocus)
    ON_EN_KILLFOCUS(CAccountLarge::IDC_BRANCH_CODE, &CAccountLarge::OnBranchCodeKillFocus)
END_MESSAGE_MAP()

CAccountLarge::CAccountLarge(CWnd*) : CDialog(IDD, nullptr) {}

void CAccountLarge::ShowName(CComboBox& combo, const CString& name, int code) {
    // An empty name selects no row: -1 passed to SetCurSel clears the selection.
    int row = name.IsEmpty() ? -1 : combo.FindStringExact(-1, name);
    // A name the account keeps that the lists lack stays what the user sees and what OK stores.
    if (row < 0 && !name.IsEmpty()) {
        row = combo.AddString(name);
        // The row carries the account's own code, so choosing it again puts the same code back
        // into the code field.
        combo.SetItemData(row, (DWORD_PTR)code);
    }
    combo.SetCurSel(row);
}

void CAccountLarge::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // The list controls have to be attached before the code at the end of this method uses them,
    // so these calls come first.
    DDX_Control(pDX, CAccountSmall::IDC_BANK, bankList);
    DDX_Control(pDX, CAccountSmall::IDC_BRANCH, branchList);
    DDX_Control(pDX, CAccountSmall::IDC_READING, readingEdit);
    DDX_Control(pDX, CAccountSmall::IDC_HOLDER, holderEdit);
    DDX_Text(pDX, IDC_BANK_CODE, bankCode);
    DDX_Text(pDX, IDC_BRANCH_CODE, branchCode);
    DDX_CBString(pDX, CAccountSmall::IDC_KIND, accountKind);
    DDX_Text(pDX, CAccountSmall::IDC_NUMBER, accountNumber);
    DDX_Text(pDX, CAccountSmall::IDC_HOLDER, holderName);
    DDX_Text(pDX, CAccountSmall::IDC_READING, holderReading);
    DDX_Text(pDX, IDC_CUSTOMER, customerCode);
    if (pDX->m_bSaveAndValidate) {
        // A chosen row gives the name; with none the name stays as it was.
        if (bankList.GetCurSel() >= 0) bankName = bankList.GetLBText(bankList.GetCurSel());
        if (branchList.GetCurSel() >= 0) branchName = branchList.GetLBText(branchList.GetCurSel());
    } else {
        // The lists are filled separately from this exchange, so each UpdateData(FALSE) finds the
        // row for the current name again, or adds it when a refill has removed it.
        ShowName(bankList, bankName, CodeValue(bankCode));
        ShowName(branchList, branchName, CodeValue(branchCode));
    }
}

void CAccountLarge::FillBranches(int code) {
    // This also drops the selected row, so the callers finish with UpdateData(FALSE), which
    // selects the branch name again.
    branchList.ResetContent();
    // Recorded even when no branches can be listed, so that FollowBank and OnBranchCodeKillFocus
    // know which bank the list belongs to.
    m_nBranchesOf = code;
    IBankList* banks = Banks();
    if (!banks || code == 0) return;
    for (const CBranchEntry& b : banks->Branches())
        if (b.bankCode == code) branchList.SetItemData(branchList.AddString(b.name), (DWORD_PTR)b.code);
}

// Called when a bank has been chosen or its code typed. It changes members and the branch list
// only; the caller shows the result with UpdateData(FALSE).
void CAccountLarge::FollowBank(int code) {
    // Read first, because FillBranches overwrites it with the new code.
    const int before = m_nBranchesOf;
    FillBranches(code);
    // Closing the list on the same bank, or leaving an unchanged code field, must not disturb the
    // branch.
    if (code == before) return;
    // Branch codes are numbered per bank: only the name can say the new bank has the same branch.
    int row = -1;
    IBankList* banks = Banks();
    if (code != 0 && banks && !branchName.IsEmpty())
        if (const CBranchEntry* b = banks->FindBranch(code, branchName)) row = branchList.FindStringExact(-1, b->name);
    if (row >= 0) {
        branchName = branchList.GetLBText(row);
        // The new bank's own code is taken from the row. If a branch name has code 12 at the old
        // bank and 7 at the new one, the field changes from "012" to "007".
        branchCode = CodeText((int)branchList.GetItemData(row), kBranchDigits);
    } else {
        // The branch held is no branch of this bank: OK must not store the pair.
        branchName.Empty();
        branchCode.Empty();
    }
}

BOOL CAccountLarge::OnInitDialog() {
    FillKinds(this);
    if (account) {
        bankName = account->BankName, bankCode = account->BankCode;
        branchName = account->SubName, branchCode = account->SubCode;
        accountKind = account->Kind, accountNumber = account->Number;
        holderName = account->Meigi, holderReading = account->Yomi;
        customerCode = account->ExtraNumber;
    }
    // The first exchange attaches the list controls, so bankList and branchList can be used only
    // after this call.
    CDialog::OnInitDialog();
    IBankList* banks = Banks();
    // Codes are looked up by name only when at least one of them is missing; an account that has
    // both keeps them as stored.
    if (banks && !bankName.IsEmpty() && (bankCode.IsEmpty() || branchCode.IsEmpty())) {
        if (const CBankEntry* bank = banks->FindBank(bankName)) {
            bankCode = CodeText(bank->code, kBankDigits);
            if (!branchName.IsEmpty())
                if (const CBranchEntry* branch = banks->FindBranch(bank->code, branchName))
                    branchCode = CodeText(branch->code, kBranchDigits);
        }
    }
    // The exchange above may already have added the account's bank as a row; clearing the list
    // keeps that name from appearing twice.
    bankList.ResetContent();
    if (banks) {
        if (banks->Banks().empty()) banks->EnsureLoaded();
        // The list is sorted, so a new row can land anywhere. The code is attached to the index
        // AddString returns, not to a running count.
        for (const CBankEntry& b : banks->Banks()) bankList.SetItemData(bankList.AddString(b.name), (DWORD_PTR)b.code);
    }
    if (CodeValue(bankCode) != 0) FillBranches(CodeValue(bankCode));
    // The lists were filled after the first exchange, so a second one is needed to select the rows
    // and show codes that were looked up.
    UpdateData(FALSE);
    return TRUE;
}

void CAccountLarge::OnBankCloseUp() {
    // Saves the other fields first, as the UpdateData(FALSE) at the end would otherwise put their
    // old values over what was just typed.
    UpdateData(TRUE);
    int row = bankList.GetCurSel();
    // The list can be closed without any row selected; the fields then stay as they are.
    if (row < 0) return;
    const int code = (int)bankList.GetItemData(row);
    bankCode = CodeText(code, kBankDigits);
    FollowBank(code);
    UpdateData(FALSE);
}

void CAccountLarge::OnBranchCloseUp() {
    UpdateData(TRUE);
    int row = branchList.GetCurSel();
    if (row < 0) return;
    branchCode = CodeText((int)branchList.GetItemData(row), kBranchDigits);
    // Only the code field needs refreshing, since the list already shows the chosen branch.
    SetDlgItemText(IDC_BRANCH_CODE, branchCode);
}

void CAccountLarge::OnBankCodeKillFocus() {
    UpdateData(TRUE);
    int code = CodeValue(bankCode);
    // An empty field and text that is no code are both left alone here, so the user can move on;
    // OnOK is where a malformed code is refused.
    if (code <= 0) return;
    IBankList* banks = Banks();
    const CBankEntry* found = nullptr;
    if (banks)
        for (const CBankEntry& b : banks->Banks())
            if (b.code == code) {
                found = &b;
                break;
            }
    if (!found) {
        // The name the user sees is kept: a code the list does not know (or no list at all) must
        // not empty it, or OK would store an account without its bank.
        if (banks && !banks->Banks().empty())
            AfxMessageBox("銀行コード" + CodeText(code, kBankDigits) + "の銀行は銀行一覧にありません。銀行名はそのままにします。", MB_OK);
        return;
    }
    // Replaces the name that UpdateData(TRUE) took from the selected row. For a bank with code 5,
    // typing "5" shows its name and turns the field into "0005".
    bankName = found->name;
    bankCode = CodeText(code, kBankDigits);
    FollowBank(code);
    UpdateData(FALSE);
}

void CAccountLarge::OnBranchCodeKillFocus() {
    UpdateData(TRUE);
    int bank = CodeValue(bankCode), code = CodeValue(branchCode);
    // A branch code means nothing without its bank, so both are needed before the lookup.
    if (bank <= 0 || code <= 0) return;
    IBankList* banks = Banks();
    // The search matches the pair, because the same branch code can occur at several banks.
    const CBranchEntry* found = nullptr;
    if (banks)
        for (const CBranchEntry& b : banks->Branches())
            if (b.bankCode == bank && b.code == code) {
                found = &b;
                break;
            }
    if (!found) {
        // As for the bank: an unknown pair keeps the branch name the user sees.
        if (banks && !banks->Branches().empty())
            AfxMessageBox("支店コード" + CodeText(code, kBranchDigits) + "の支店は支店一覧にありません。支店名はそのままにします。", MB_OK);
        return;
    }
    branchName = found->name;
    branchCode = CodeText(code, kBranchDigits);
    // The list shows the branches of the bank the code belongs to, this one's row among them.
    if (m_nBranchesOf != bank) FillBranches(bank);
    UpdateData(FALSE);
}

void CAccountLarge::OnOK() {
    if (!UpdateData(TRUE)) return;
    // A code that is no code would stay beside the old bank's name until the transfer file refused it.
    if (!CheckCodeField(*this, IDC_BANK_CODE, bankCode, kBankDigits, kBankCodeRefused) ||
        !CheckCodeField(*this, IDC_BRANCH_CODE, branchCode, kBranchDigits, kBranchCodeRefused))
        return;
    // Reached only after both codes have passed, so a refusal leaves the account entirely
    // unchanged.
    if (account) {
        account->BankName = bankName, account->BankCode = bankCode;
        account->SubName = branchName, account->SubCode = branchCode;
        account->Kind = accountKind, account->Number = accountNumber;
        account->Meigi = holderName, account->Yomi = holderReading;
        account->ExtraNumber = customerCode;
    }
    EndDialog(IDOK);
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSelCredit2, CDialog)
    ON_BN_CLICKED(CSelCredit2::IDC_OTHER, &CSelCredit2::OnOtherDebtor)
END_MESSAGE_MAP()

CSelCredit2::CSelCredit2(CWnd*) : CDialog(IDD, nullptr) {}
CSelCredit2::~CSelCredit2() = default;

void CSelCredit2::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, list);
}

// Row numbers must equal positions in CreditList, because OnOK uses the selected row as the index.
// A null claim therefore still gets an empty line, and the list box template has no LBS_SORT.
// Without a debtor the list is just emptied.
void CSelCredit2::FillClaims() {
    list.ResetContent();
    for (INT_PTR i = 0; cust && i < cust->CreditList.GetSize(); ++i) {
        CSaikens* claim = cust->CreditList.GetAt(i);
        list.AddString(claim ? claim->credit.officialName : CString());
    }
}

BOOL CSelCredit2::OnInitDialog() {
    // Attaches the list control that FillClaims writes to, so it has to come first.
    CDialog::OnInitDialog();
    FillClaims();
    // The template creates this button disabled; it is enabled only when the caller allows another
    // debtor.
    GetDlgItem(IDC_OTHER)->EnableWindow(allowOtherDebtor != 0);
    return TRUE;
}

void CSelCredit2::OnOK() {
    int row = list.GetCurSel();
    // With no row selected, or a row that holds no claim, OK does nothing and the dialog stays
    // open.
    if (!cust || row < 0 || row >= cust->CreditList.GetSize() || !cust->CreditList.GetAt(row)) return;
    chosenRow = row;
    cust->rememberedClaimRow = row;
    CSaikens* claim = cust->CreditList.GetAt(row);
    // Points into the claim held by the debtor's list, so it is valid only as long as that claim
    // exists; the id below is a plain copy.
    chosenCredit = &claim->credit;
    chosenClaimId = claim->claimId;
    EndDialog(IDOK);
}

void CSelCredit2::OnOtherDebtor() {
    IDebtorPicker* picker = ControlServices().debtorPicker;
    CCustPtrArray* debtors = AppServices().custList;
    if (!picker || !debtors) return;
    int index = picker->PickDebtor(this);
    // An index outside the list, such as a negative one, leaves the current debtor and claims in
    // place.
    if (index < 0 || index >= debtors->GetSize()) return;
    otherDebtorIndex = index;
    // From here on OnOK chooses from this debtor's claims, so the caller has to read
    // otherDebtorIndex together with chosenRow.
    cust = debtors->GetAt(index);
    // A header-only entry holds no claims: its file is read in full (read only, without the lock).
    if (cust && cust->IsHeaderOnly()) cust->ReloadIfNewer(false);
    FillClaims();
}

// The registering function is local to this source, so this is the way in for the rest of the
// program. Repeated calls do no harm, as the registration runs once.
void RegisterAccountDlgResources() { RegisterAccountDlgTemplates(); }
