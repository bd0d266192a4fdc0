/*
 * Lets the user find a debtor by part of the name or reading, and shows the lines of a memo that
 * hold a given text. In the debtor dialog a search fills the list box and two parallel vectors,
 * and the OK handler turns the selected row into the debtor's position, which the picker passes
 * on, or -1. The memo dialog filters lines its opener has put in beforehand and stays open after a
 * search.
 */
#include "app/search/SearchCust.h"

#include "app/search/SearchConditions.h"
#include "gui/MessageBox.h"
#include "model/Cust.h"
#include "model/EveryDebtor.h"

namespace {
void RegisterSearchCustTemplates() {
    // The static runs the registration on the first call only, and the second template is
    // registered only if the first registration returned true.
    [[maybe_unused]] const bool s_registered =
        AfxRegisterDialogTemplate(
            CDialogTemplate(CSearchCust::IDD, "債務者の選択", 263, 227)
                .LText(-1, "１．債務者の氏名の一部を入力して、検索ボタンを押してください。", 7, 7, 249, 8)
                .LText(-1, "氏名の一部：", 14, 22, 50, 8)
                .EditText(CSearchCust::IDC_FRAGMENT, 66, 20, 120, 12)
                .PushButton(CSearchCust::IDC_SEARCH, "検索", 192, 19, 50, 14)
                .LText(-1, "※ 入力した文字列が氏名に含まれる債務者が一覧表示されます。", 14, 37, 242, 8)
                .LText(-1, "２．希望の債務者を選択してください。", 7, 52, 249, 8)
                .ListBox(CSearchCust::IDC_LIST, 14, 64, 242, 136, LBS_NOTIFY)
                .DefPushButton(IDOK, "OK", 146, 206, 50, 14)
                .PushButton(IDCANCEL, "キャンセル", 206, 206, 50, 14)) &&
        AfxRegisterDialogTemplate(CDialogTemplate(CSearchMemo::IDD, "メモ内の検索", 285, 169)
                                      .LText(-1, "メモ内から以下に指定した文字列を含む行を表示します。", 7, 7, 271, 8)
                                      .LText(-1, "検索する文字列：", 7, 22, 64, 8)
                                      .EditText(CSearchMemo::IDC_TEXT, 73, 20, 140, 12)
                                      .DefPushButton(IDOK, "検索開始", 221, 19, 57, 14)
                                      .EditText(CSearchMemo::IDC_RESULT, 7, 38, 271, 106,
                                                ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | ES_READONLY)
                                      .PushButton(IDCANCEL, "キャンセル", 221, 149, 57, 14));
}

}  // namespace

BEGIN_MESSAGE_MAP(CSearchCust, CDialog)
    ON_BN_CLICKED(CSearchCust::IDC_SEARCH, &CSearchCust::OnSearchButton)
    ON_LBN_DBLCLK(CSearchCust::IDC_LIST, &CSearchCust::OnDblClkList)
END_MESSAGE_MAP()

CSearchCust::CSearchCust() : CDialog(IDD, nullptr) {}

void CSearchCust::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, list);
    DDX_Text(pDX, IDC_FRAGMENT, fragment);
}

void CSearchCust::OnSearchButton() {
    UpdateData(TRUE);
    foundNames.clear();
    foundIndexes.clear();
    // Rows and vectors are emptied together, since OnOK uses the row number as the index into
    // foundIndexes.
    list.ResetContent();
    // Every debtor of the office, also in folders not opened yet, unless a list was given.
    std::vector<CListedDebtor> all;
    if (debtors) {
        all = ListedDebtors(*debtors);
    } else if (!EveryDebtor(all)) {
        // A failed load ends here with an empty list and without the message that no one matched.
        m_unread.Show();
        return;
    }
    m_unread.Show();
    for (const CListedDebtor& d : all) {
        const CCust* c = d.cust;
        // An empty fragment matches every debtor, so the whole list is shown.
        if (!(ContainsText(c->Name, fragment) || ContainsText(c->Yomi, fragment))) continue;
        foundNames.push_back(c->Name);
        foundIndexes.push_back((UINT)d.index);
        list.AddString(c->Name);
    }
    if (foundNames.empty()) AfxMessageBox("指定された文字列を名前に含む債務者は登録されていません。", MB_OK);
}

void CSearchCust::OnOK() {
    const int sel = list.GetCurSel();
    // With no selection GetCurSel gives -1, and OK then leaves the dialog open.
    if (sel < 0 || sel >= (int)foundIndexes.size()) return;
    chosenIndex = (int)foundIndexes[(size_t)sel];
    EndDialog(IDOK);
}

int CSearchCustPicker::PickDebtor(CWnd*) {
    CSearchCust dlg;
    return dlg.DoModal() == IDOK ? dlg.chosenIndex : -1;
}

CSearchMemo::CSearchMemo(CWnd*) : CDialog(IDD, nullptr) {}

void CSearchMemo::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TEXT, searchText);
    DDX_Text(pDX, IDC_RESULT, resultText);
}

// The base handler is not called, so the dialog stays open for the next search; each search with a
// text replaces the result of the one before.
void CSearchMemo::OnOK() {
    UpdateData(TRUE);
    if (searchText.IsEmpty()) {
        AfxMessageBox("検索用の文字列を入力してください", MB_OK);
        return;
    }
    resultText.Empty();
    for (const CString& line : lines)
        if (line.Find(searchText) >= 0) resultText += line + "\r\n";
    UpdateData(FALSE);
}

void RegisterSearchCustResources() { RegisterSearchCustTemplates(); }
