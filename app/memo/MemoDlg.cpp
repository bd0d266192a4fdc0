/*
 * Runs the dialogs that add a memo to a case and those that pick a stock phrase for it, and keeps
 * the phrase list in MEMO.TXT. Both memo dialogs remember the text they offered at the start and
 * refuse OK until the user has written something beyond it. The larger one puts a header for the
 * chosen party in the memo and can append a phrase from CSelectTeikei2, storing a new phrase in
 * the file. CSelectTeikei offers a fixed list of sentences instead and touches no file. The
 * templates must be registered before a dialog is shown.
 */
#include "app/memo/MemoDlg.h"

#include <algorithm>
#include <iterator>

#include "app/options/OptionTexts.h"
#include "common/TextConvert.h"
#include "core/Time.h"
#include "gui/MessageBox.h"
#include "model/AppServices.h"
#include "model/Cust.h"

namespace {

namespace {
// The static makes the registration run on the first call only. The calls are chained with &&, so
// one that fails keeps those after it from running.
void RegisterMemoDlgTemplates() {
    [[maybe_unused]] const bool s_registered =
        AfxRegisterDialogTemplate(CDialogTemplate(CAddMemoDlg::IDD, "メモの追加", 280, 200)
                                      .LText(-1, "相手：", 7, 9, 30, 8)
                                      .ComboBox(CAddMemoDlg::IDC_PARTY, 40, 7, 233, 100)
                                      .LText(-1, "債権者の情報：", 7, 25, 80, 8)
                                      .EditText(CAddMemoDlg::IDC_CREDITOR, 7, 35, 266, 40,
                                                ES_MULTILINE | ES_READONLY | WS_VSCROLL)
                                      .LText(-1, "メモ：", 7, 80, 40, 8)
                                      .EditText(CAddMemoDlg::IDC_MEMO, 7, 90, 266, 80,
                                                ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL)
                                      .PushButton(CAddMemoDlg::IDC_PHRASE, "定型文の挿入", 7, 178, 70, 14)
                                      .DefPushButton(IDOK, "追加", 163, 178, 52, 14)
                                      .PushButton(IDCANCEL, "キャンセル", 221, 178, 52, 14)) &&
        AfxRegisterDialogTemplate(CDialogTemplate(CAddMemoSmall::IDD, "交渉メモの追加", 260, 90)
                                      .LText(-1, "債権者との交渉内容を記入してください。", 7, 7, 246, 8)
                                      .EditText(CAddMemoSmall::IDC_MEMO, 7, 19, 246, 44,
                                                ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL)
                                      .DefPushButton(IDOK, "OK", 143, 69, 52, 14)
                                      .PushButton(IDCANCEL, "キャンセル", 201, 69, 52, 14)) &&
        AfxRegisterDialogTemplate(
            CDialogTemplate(CSelectTeikei2::IDD, "定型文の挿入", 260, 80)
                .LText(-1, "一覧から選択してください。（ない場合は入力してください。入力した文は定型文として登録されます。）",
                       7, 7, 246, 18)
                .ComboBox(CSelectTeikei2::IDC_PHRASE, 7, 30, 246, 120, CBS_DROPDOWN | CBS_SORT)
                .DefPushButton(IDOK, "OK", 201, 59, 52, 14)) &&
        AfxRegisterDialogTemplate(CDialogTemplate(CSelectTeikei::IDD, "定型文の挿入", 330, 50)
                                      .LText(-1, "定型文：", 7, 9, 36, 8)
                                      .ComboBox(CSelectTeikei::IDC_SENTENCE, 45, 7, 278, 160)
                                      .DefPushButton(IDOK, "OK", 271, 29, 52, 14));
}
}  // namespace

}  // namespace

// The text stays empty when nothing could be read. A caller that means to write the list back has
// to pass notWhole, to tell an empty list from one that was not read fully.
CString ReadMemoText(bool* notWhole) {
    CString text;
    // Whole: a phrase past the file's room, written by another tool or PC, is still offered.
    COptionTexts::ReadTextFile("MEMO.TXT", text, notWhole);
    return text;
}

bool WriteMemoText(const CString& text) { return COptionTexts::WriteTextFile("MEMO.TXT", text) != FALSE; }

std::vector<CString> SplitPhrases(const CString& text) { return ListLinesOfText(text); }

// With company A the header is "☆[A](time)"; without one it is "☆(time)".
CString MemoHeader(const CString& company) {
    const CString now = DateWriter().FormatDateTime(CTime::GetCurrentTime().GetTime(), false);
    return company.IsEmpty() ? CString("☆(") + now + ")" : CString("☆[") + company + "](" + now + ")";
}

// The offered text is cut off only while the memo still begins with it. An untouched "☆(time)"
// leaves nothing and gives false, while "☆(time)abc" leaves "abc" and gives true. Once the user
// has altered the header it no longer matches, and the whole memo is judged.
bool MemoSaysSomething(const CString& memo, const CString& offered) {
    const bool kept = !offered.IsEmpty() && StartsWith(memo, offered);
    return !IsBlankText(kept ? memo.Mid(offered.GetLength()) : memo);
}

// ---------------------------------------------------------------------------------------------

CSelectTeikei2::CSelectTeikei2(CWnd*) : CDialog(IDD, nullptr) {}

void CSelectTeikei2::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PHRASE, combo);
    DDX_CBString(pDX, IDC_PHRASE, chosen);
}

BOOL CSelectTeikei2::OnInitDialog() {
    CDialog::OnInitDialog();
    combo.ResetContent();
    // Shown sorted, whatever the order in MEMO.TXT.
    std::vector<CString> sorted = phrases;
    // A copy is sorted, so phrases keeps the file's order for the caller.
    std::sort(sorted.begin(), sorted.end());
    for (const CString& p : sorted) combo.AddString(p);
    return TRUE;
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CAddMemoDlg, CDialog)
    ON_CBN_SELCHANGE(CAddMemoDlg::IDC_PARTY, &CAddMemoDlg::OnPartyChange)
    ON_BN_CLICKED(CAddMemoDlg::IDC_PHRASE, &CAddMemoDlg::OnStockPhrase)
END_MESSAGE_MAP()

CAddMemoDlg::CAddMemoDlg(CWnd*) : CDialog(IDD, nullptr) {}

void CAddMemoDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PARTY, party);
    DDX_Control(pDX, IDC_MEMO, memoEdit);
    DDX_Text(pDX, IDC_CREDITOR, creditorInfo);
    DDX_Text(pDX, IDC_MEMO, memo);
}

// Entry 0 is the debtor and creditor i stands at entry i + 1, which OnPartyChange relies on. A
// null creditor therefore still gets an empty entry; skipping it would shift those after it. The
// texts are set after the base call, so UpdateData(FALSE) has to show them.
BOOL CAddMemoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    party.ResetContent();
    party.AddString("債務者");
    for (int i = 0; cust && i < cust->CreditList.GetSize(); ++i)
        party.AddString(cust->CreditList[i] ? cust->CreditList[i]->credit.shortName : CString());
    party.SetCurSel(0);
    memo = offered = MemoHeader();
    creditorInfo.Empty();
    UpdateData(FALSE);
    return TRUE;
}

// Entry 3 is CreditList[2]; entry 0, no selection or a null creditor falls back to the debtor's
// plain header. The memo starts over with the new header, and offered changes with it so that OnOK
// compares against the right text.
void CAddMemoDlg::OnPartyChange() {
    const int sel = party.GetCurSel();
    const CSaikens* s = (cust && sel >= 1 && sel - 1 < cust->CreditList.GetSize()) ? cust->CreditList[sel - 1] : nullptr;
    if (!s) {
        memo = offered = MemoHeader();
        creditorInfo.Empty();
    } else {
        const CCredit& c = s->credit;
        creditorInfo = c.shortName + "\r\n" + c.address1 + c.address2 + "\r\nTEL:" + c.phone;
        if (!c.fax.IsEmpty()) creditorInfo += "(FAX:" + c.fax + ")";
        if (!s->contactPerson.IsEmpty()) creditorInfo += "\r\n担当：" + s->contactPerson + "\r\n";
        memo = offered = MemoHeader(c.shortName);
    }
    UpdateData(FALSE);
}

// The typed text must be fetched first, as the check works on the member and not on the edit box.
void CAddMemoDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    if (!MemoSaysSomething(memo, offered)) {
        RefuseTypedNumber(GetDlgItem(IDC_MEMO), "メモは必ず記載してください。");
        return;
    }
    EndDialog(IDOK);
}

void CAddMemoDlg::OnStockPhrase() {
    // Fetches what was typed so far; otherwise UpdateData(FALSE) below would overwrite it with the
    // older memo.
    UpdateData(TRUE);
    CSelectTeikei2 picker(this);
    picker.phrases = SplitPhrases(ReadMemoText());
    if (picker.DoModal() != IDOK) return;
    // The phrase goes to the end of the memo, not to the caret. It stays there even if storing it
    // in the list fails below.
    memo += picker.chosen;
    UpdateData(FALSE);
    // A phrase that says nothing is no phrase to keep.
    if (IsBlankText(picker.chosen)) return;
    // A phrase the picker itself offered is already stored, so the file need not be read again.
    for (const CString& p : picker.phrases)
        if (p == picker.chosen) return;
    // The phrase joins the list as the file holds it now: another PC may have stored phrases while the
    // picker was open. A file there but not read whole would lose its phrases to one written from it.
    bool notWhole = false;
    const CString text = ReadMemoText(&notWhole);
    if (notWhole) {
        AfxMessageBox("MEMO.TXTを読み込めなかったため、定型文を登録できませんでした。", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Checked again on the fresh text, since the same phrase may have been stored meanwhile.
    for (const CString& p : SplitPhrases(text))
        if (p == picker.chosen) return;
    // The newline only separates: "A\nB" and C give "A\nB\nC", and an empty file gives C alone. A
    // result of exactly kMaxMemoText bytes is still accepted.
    const CString grown = text.IsEmpty() ? picker.chosen : text + "\n" + picker.chosen;
    // The file and its reader hold at most kMaxMemoText bytes: a longer list is refused, not cut.
    if (grown.GetLength() > kMaxMemoText) {
        AfxMessageBox("定型文が多すぎるため、この文は定型文として登録できません。", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The entire grown list is passed, not just the new phrase.
    if (!WriteMemoText(grown))
        AfxMessageBox("MEMO.TXTに書き込めないため、定型文を登録できませんでした。", MB_OK | MB_ICONEXCLAMATION);
}

// ---------------------------------------------------------------------------------------------

CAddMemoSmall::CAddMemoSmall(CWnd*) : CDialog(IDD, nullptr) {}

void CAddMemoSmall::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MEMO, memoEdit);
    DDX_Text(pDX, IDC_MEMO, memo);
}

// The caller sets memo before the dialog opens. That text is kept here, because OnOK's UpdateData
// overwrites memo with what the box holds.
BOOL CAddMemoSmall::OnInitDialog() {
    m_offered = memo;
    return CDialog::OnInitDialog();
}

// Text the caller supplied does not count as an entry by itself; something must follow it or
// replace it.
void CAddMemoSmall::OnOK() {
    if (!UpdateData(TRUE)) return;
    if (!MemoSaysSomething(memo, m_offered)) {
        RefuseTypedNumber(GetDlgItem(IDC_MEMO), "交渉内容は必ず記載してください。");
        return;
    }
    EndDialog(IDOK);
}

// ---------------------------------------------------------------------------------------------

const char* const CSelectTeikei::kSentences[15] = {
    "この頃子供が生まれて出費が増えたため借入をした。",
    "この頃から仕事の売上が減少したため借入をした。",
    "この頃から給料がカットになったため生活費が足りなくなり借入をした。",
    "この頃から返済のために借入をするようになった。",
    "この頃から借入が雪だるま式に急速に膨らんでいき次々と借入をした。",
    "この頃から一部の業者から借入を断られるようになった。",
    "この頃からこれ以上返済しても借金が減る目処がないと感じた。",
    "この頃から借金の返済が滞るようになった。",
    "この頃から業者からの請求が厳しくなった。",
    "この頃から弁護士に相談して破産申立もやむを得ないと思った。",
    "この頃に自動車を処分して借金の返済に充てた。",
    "この頃に不動産を処分して借金の返済に充てた。",
    "この頃から他社で借入限度額を超えたため新たな業者から借り入れた。",
    "この頃失業したため借金の返済ができなくなった。",
    "この頃に業者と相談して借金の返済額を減らしてもらった。",
};

CSelectTeikei::CSelectTeikei(CWnd*) : CDialog(IDD, nullptr) {}

// Works only when saving. No selection comes back as a negative index and leaves chosen empty, so
// a caller must expect an empty sentence after OK.
void CSelectTeikei::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    if (pDX->m_bSaveAndValidate) {
        auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_SENTENCE));
        const int sel = combo->GetCurSel();
        chosen = sel >= 0 ? combo->GetLBText(sel) : CString();
    }
}

// No entry is preselected, so OK without a choice gives an empty sentence.
BOOL CSelectTeikei::OnInitDialog() {
    CDialog::OnInitDialog();
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_SENTENCE));
    for (const char* s : kSentences) combo->AddString(s);
    return TRUE;
}

// Has to run before the first of these dialogs is shown; further calls do nothing.
void RegisterMemoDlgResources() { RegisterMemoDlgTemplates(); }
