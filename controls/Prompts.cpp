/*
 * Asks the user for a text, a number, a date or one of several choices, and shows two progress
 * dialogs. The caller fills the public fields, runs the dialog and reads the fields back after OK;
 * DoDataExchange carries the values between fields and controls in both directions. The typed
 * variants refuse bad input during that exchange, so the dialog stays open. The templates must be
 * registered before any of these dialogs opens. The progress dialogs delete themselves, so they
 * have to be created with new.
 */
#include "controls/Prompts.h"

#include "common/EraDate.h"
#include "common/TextConvert.h"
#include "controls/ChoiceText.h"
#include "controls/InputEdits.h"
#include "gui/MessageBox.h"
#include "gui/WndExtras.h"

namespace {

namespace {
void RegisterPromptsTemplates() {
    // The static runs the registration once, however often this is called. The && chain stops at
    // the first template that fails, leaving the later ones unregistered.
    [[maybe_unused]] const bool s_registered =
        AfxRegisterDialogTemplate(CDialogTemplate(CInputBox::IDD, "入力", 243, 66)
                                      .LText(CInputBox::IDC_PROMPT, "", 7, 7, 175, 21)
                                      .LText(-1, "値：", 7, 37, 16, 8)
                                      .EditText(CInputBox::IDC_VALUE, 25, 35, 141, 12, ES_AUTOHSCROLL)
                                      .DefPushButton(IDOK, "OK", 189, 7, 47, 14)
                                      .PushButton(IDCANCEL, "キャンセル", 189, 25, 47, 14)) &&
        AfxRegisterDialogTemplate(CDialogTemplate(CInputNum::IDD, "入力", 209, 55)
                                      .LText(CInputBox::IDC_PROMPT, "", 7, 7, 132, 18)
                                      .EditText(CInputNum::IDC_VALUE, 87, 31, 52, 12, ES_RIGHT | ES_AUTOHSCROLL)
                                      .DefPushButton(IDOK, "OK", 155, 7, 47, 14)
                                      .PushButton(IDCANCEL, "キャンセル", 155, 25, 47, 14)) &&
        AfxRegisterDialogTemplate(CDialogTemplate(CInputSelect::IDD, "入力", 207, 58)
                                      .LText(CInputSelect::IDC_PROMPT, "", 7, 7, 140, 20)
                                      .ComboBox(CInputSelect::IDC_VALUE, 7, 33, 140, 12, CBS_DROPDOWN)
                                      .DefPushButton(IDOK, "OK", 153, 7, 47, 14)
                                      .PushButton(IDCANCEL, "キャンセル", 153, 25, 47, 14)) &&
        AfxRegisterDialogTemplate(CDialogTemplate(CSelectBox::IDD, "選択", 187, 64)
                                      .LText(CSelectBox::IDC_PROMPT, "", 7, 7, 120, 24)
                                      .ComboBox(CSelectBox::IDC_LIST, 7, 37, 120, 12, CBS_DROPDOWNLIST)
                                      .DefPushButton(IDOK, "OK", 133, 7, 47, 14)
                                      .PushButton(IDCANCEL, "キャンセル", 133, 25, 47, 14)) &&
        AfxRegisterDialogTemplate(CDialogTemplate(CSelectKouho::IDD, "選択", 227, 94)
                                      .LText(-1, "以下の一覧から選択してください。", 7, 7, 160, 8)
                                      .ListBox(CSelectKouho::IDC_LIST, 7, 18, 160, 69, LBS_NOTIFY)
                                      .DefPushButton(IDOK, "OK", 173, 7, 47, 14)
                                      .PushButton(IDCANCEL, "キャンセル", 173, 25, 47, 14)) &&
        AfxRegisterDialogTemplate(CDialogTemplate(CProcess::IDD, "処理中...", 238, 52)
                                      .CText(CProcess::IDC_MESSAGE, "", 7, 9, 224, 8)
                                      .Progress(CProcess::IDC_PROGRESS, 7, 27, 224, 14)) &&
        AfxRegisterDialogTemplate(CDialogTemplate(CRefreshDlg::IDD, "更新処理中", 209, 61)
                                      .LText(-1,
                                             "このフォルダに保存されている文書や画像をVeltoraに登録します。\r\n"
                                             "しばらくお待ちください。",
                                             7, 7, 195, 20)
                                      .Progress(CRefreshDlg::IDC_PROGRESS, 7, 36, 195, 14));
}
}  // namespace

}  // namespace

CInputBox::CInputBox(CWnd* parent) : CInputBox(IDD, IDC_VALUE, parent) {}
// The parent is not used: CDialog gets null as its owner. valueId tells the shared exchange which
// edit to use, since the number template has its edit under 1085 and the text template under 1084.
CInputBox::CInputBox(UINT idd, int valueId, CWnd*) : CDialog(idd, nullptr), m_valueId(valueId) {
}

void CInputBox::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, m_valueId, valueText);
}

BOOL CInputBox::OnInitDialog() {
    CDialog::OnInitDialog();
    // The prompt has no entry in the exchange, so promptText must be set before the dialog opens;
    // a later change does not reach the window.
    SetDlgItemText(IDC_PROMPT, promptText);
    return TRUE;
}

// Clears the default question that CInputBox gives promptText.
CInputNum::CInputNum(CWnd* parent) : CInputBox(IDD, IDC_VALUE, parent) { promptText.Empty(); }

CInputTypedNumber::CInputTypedNumber(const CTypedNumber& rule, CWnd* parent) : CInputNum(parent), m_rule(rule) {}

void CInputTypedNumber::DoDataExchange(CDataExchange* pDX) {
    // Skips CInputBox's exchange on purpose: it would move the same edit as plain text, which
    // DDX_TypedNumber already handles under the rule.
    CDialog::DoDataExchange(pDX);
    DDX_TypedNumber(pDX, IDC_VALUE, valueText, number, m_rule);
}

CInputTypedDate::CInputTypedDate(CWnd* parent) : CInputBox(parent) {}

void CInputTypedDate::DoDataExchange(CDataExchange* pDX) {
    CInputBox::DoDataExchange(pDX);
    // The base exchange has already put the typed text into valueText, so it can be compared here.
    // Filling the box is never checked. An empty keptAsIs exempts nothing, so an empty box does
    // not pass merely by equalling it.
    if (!pDX->m_bSaveAndValidate || (!keptAsIs.IsEmpty() && valueText == keptAsIs)) return;
    // Used only for the check: the result stays the text as typed in valueText, and the caller has
    // to read the date from it again.
    CDate date(0, 0, 0);
    if (!ReadTypedDate(valueText, date)) {
        RefuseTypedNumber(GetDlgItem(m_valueId), "日付の指定が不正です");
        pDX->Fail();
    }
}

// ---------------------------------------------------------------------------------------------

CInputSelect::CInputSelect(CWnd*) : CDialog(IDD, nullptr) {}

void CInputSelect::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_VALUE, combo);
    DDX_Text(pDX, IDC_PROMPT, promptText);
    DDX_CBString(pDX, IDC_VALUE, valueText);
}

BOOL CInputSelect::OnInitDialog() {
    CDialog::OnInitDialog();
    combo.ResetContent();
    for (const CString& c : SplitChoices(choicesText, '|')) combo.AddString(c);
    // The edit opens blank, even when the caller had set valueText; on OK valueText takes the text
    // typed or picked.
    combo.SetWindowText("");
    return TRUE;
}

// ---------------------------------------------------------------------------------------------

CSelectBox::CSelectBox(CWnd*) : CDialog(IDD, nullptr) {}

void CSelectBox::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, list);
    DDX_Text(pDX, IDC_PROMPT, promptText);
    DDX_CBIndex(pDX, IDC_LIST, selectedIndex);
}

BOOL CSelectBox::OnInitDialog() {
    CDialog::OnInitDialog();
    list.ResetContent();
    for (CString c : SplitChoices(choicesText, '|')) {
        UnescapeNewlines(c);
        // choices and the list grow together, so a row's index finds its full text. The list shows
        // the text as MaskChoiceText returns it, so the result must come from choices and not from
        // the list.
        choices.push_back(c);
        list.AddString(MaskChoiceText(c));
    }
    // The first row is chosen whatever selectedIndex held. With no choices nothing can be
    // selected, and OnOK refuses.
    list.SetCurSel(0);
    return TRUE;
}

void CSelectBox::OnOK() {
    if (!UpdateData(TRUE)) return;
    // The index is -1 when no row is selected. Picking the second row gives 1, and resultText
    // becomes choices[1].
    if (selectedIndex < 0 || selectedIndex >= (int)choices.size()) {
        AfxMessageBox("選択してください", MB_OK);
        return;
    }
    resultText = choices[(size_t)selectedIndex];
    // Closes directly, as the exchange has already run above; the base OnOK would run it again.
    EndDialog(IDOK);
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSelectKouho, CDialog)
    ON_LBN_DBLCLK(CSelectKouho::IDC_LIST, &CSelectKouho::OnDblClk)
END_MESSAGE_MAP()

CSelectKouho::CSelectKouho(CWnd*) : CDialog(IDD, nullptr) {}

void CSelectKouho::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, list);
    DDX_LBIndex(pDX, IDC_LIST, selectedIndex);
}

BOOL CSelectKouho::OnInitDialog() {
    CDialog::OnInitDialog();
    list.ResetContent();
    for (const CString& c : candidates) list.AddString(c);
    // The exchange in the base OnInitDialog ran while the list was still empty, so selectedIndex
    // could not select a row then. It is applied again now that the rows exist.
    UpdateData(FALSE);
    return TRUE;
}

// A double click selects its row first, so OK takes the row clicked.
void CSelectKouho::OnDblClk() { OnOK(); }

int ChooseOneOf(CWnd* parent, const std::vector<CString>& items) {
    CSelectKouho dlg(parent);
    dlg.candidates = items;
    // Preselects the first row, so pressing OK at once returns 0.
    dlg.selectedIndex = 0;
    if (dlg.DoModal() != IDOK) return -1;
    // OK with no row selected leaves -1 here, which the caller sees just like Cancel.
    return dlg.selectedIndex >= 0 && dlg.selectedIndex < (int)items.size() ? dlg.selectedIndex : -1;
}

// ---------------------------------------------------------------------------------------------

CProcess::CProcess(CWnd* parent) : CDialog(IDD, parent), ownerWnd(parent) {}

void CProcess::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PROGRESS, progress);
    DDX_Text(pDX, IDC_MESSAGE, messageText);
}

BOOL CProcess::OnInitDialog() {
    CDialog::OnInitDialog();
    AfxSetWindowTopMost(this);
    // Only the low 16 bits count, so maximum has to stay within 65535: 70000 would give a range of
    // 0 to 4464.
    progress.SetRange32(0, maximum & 0xFFFF);
    CenterWindow(ownerWnd);
    UpdateData(FALSE);
    return TRUE;
}

CRefreshDlg::CRefreshDlg() : CDialog(IDD, nullptr) {}

void CRefreshDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PROGRESS, progress);
}

BOOL CRefreshDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    progress.SetRange32(0, maximum & 0xFFFF);
    AfxSetProgressColors(progress, RGB(0, 0, 255), RGB(255, 255, 255));
    // Centred on the main window, because ownerWnd is null unless the creator sets it.
    CenterWindow(AfxGetMainWnd());
    return TRUE;
}

void RegisterPromptsResources() { RegisterPromptsTemplates(); }
