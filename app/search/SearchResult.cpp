/*
 * Runs the search result window and its helper dialogs for choosing output items and a period. The
 * debtor list owns the flow of data: cases carrying flagSearchMark are collected as pointers into
 * resultList, and the grid shows entry r in row r + 1, below the header. Opening, CSV, printing
 * and address labels all work from resultList, so after any change to it FillGrid must run to keep
 * rows and entries in step. Opening a case or moving duplicates aside can change what is listed,
 * and both refresh the window afterwards. Case opening, printer choice and label printing go
 * through replaceable hooks.
 */
#include "app/search/SearchResult.h"

#include <set>
#include <unordered_set>

#include <sys/stat.h>

#include "app/DataFolder.h"
#include "app/OpenCase.h"
#include "app/ShellOpen.h"
#include "app/search/SearchOutput.h"
#include "common/EraDate.h"
#include "common/PathUtil.h"
#include "controls/ChoiceText.h"
#include "controls/DateChoice.h"
#include "controls/InputEdits.h"
#include "core/Exception.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "gui/DC.h"
#include "gui/FileDialog.h"
#include "gui/MessageBox.h"
#include "gui/WinApp.h"
#include "model/Cust.h"
#include "model/CustLock.h"

namespace {

namespace {
// The static local makes the registration run once; later calls do nothing. The && chain stops at
// the first template that fails to register, leaving out those after it.
void RegisterSearchResultTemplates() {
    [[maybe_unused]] const bool s_registered =
        AfxRegisterDialogTemplate(CDialogTemplate(CSearchResult::IDD, "検索結果", 381, 294,
                                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME)
                                      .LText(CSearchResult::IDC_MESSAGE, "", 7, 7, 250, 10)
                                      .ListCtrl(CSearchResult::IDC_LIST, 7, 22, 300, 265,
                                                LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_SINGLESEL)
                                      .PushButton(CSearchResult::IDC_CSV, "CSV出力...", 314, 22, 60, 14)
                                      .PushButton(IDOK, "印刷...", 314, 40, 60, 14)
                                      .PushButton(CSearchResult::IDC_NARROW, "さらに絞る", 314, 58, 60, 14)
                                      .PushButton(IDCANCEL, "閉じる", 314, 76, 60, 14)
                                      .PushButton(CSearchResult::IDC_LABELS, "宛名印刷", 262, 5, 45, 14)) &&
        AfxRegisterDialogTemplate(CDialogTemplate(CSelectPrintItem::IDD, "出力項目の選択", 186, 198)
                                      .LText(-1, "一覧に出力する項目を選んでください。", 7, 7, 172, 8)
                                      .ListBox(CSelectPrintItem::IDC_LIST, 7, 18, 118, 173, LBS_NOTIFY | LBS_MULTIPLESEL)
                                      .DefPushButton(IDOK, "開始", 131, 18, 48, 14)
                                      .PushButton(IDCANCEL, "キャンセル", 131, 36, 48, 14)) &&
        AfxRegisterDialogTemplate(CDialogTemplate(CDateFromTo::IDD, "日付指定", 217, 68)
                                      .LText(CDateFromTo::IDC_QUESTION, "", 7, 7, 203, 16)
                                      .EditText(CDateFromTo::IDC_FROM, 7, 28, 70, 12)
                                      .PushButton(CDateFromTo::IDC_PICK_FROM, "...", 79, 28, 12, 12)
                                      .LText(-1, "から", 95, 30, 18, 8)
                                      .EditText(CDateFromTo::IDC_TO, 115, 28, 70, 12)
                                      .PushButton(CDateFromTo::IDC_PICK_TO, "...", 187, 28, 12, 12)
                                      .DefPushButton(IDOK, "OK", 160, 47, 50, 14));
}
}  // namespace

// Widths are in twips at 15 to the pixel, so 900 is 60 pixels.
struct Column {
    const char* header;
    UINT width;
};
// 管理番号 is as wide as its header in the list font (four characters and the cell margins).
const Column kColumns[7] = {{"管理番号", 900}, {"債務者名", 1200}, {"よみ", 1000}, {"担当者", 1000},
                            {"住所", 2500},    {"電話番号", 1000}, {"備考", 1500}};

CSettingsStore& Profile() { return CSettingsStore::Instance(); }

// Compares addresses only and never looks into c, so it can also test whether a pointer is still
// in the list. Returns -1 if it is not.
int IndexInList(const CCustPtrArray& list, const CCust* c) {
    for (int i = 0; i < list.GetSize(); ++i)
        if (list[i] == c) return i;
    return -1;
}

}  // namespace

// One set of hooks for the whole program, built on the first call and returned by reference, so a
// caller can replace single entries. printAddressLabels gets no default here, and its button does
// nothing until one is set.
CSearchHooks& SearchHooks() {
    static CSearchHooks hooks = [] {
        CSearchHooks h;
        h.openCase = [](CWnd* parent, const CString& path) { return OpenDebtorCase(parent, path); };
        h.choosePrinter = []() -> std::unique_ptr<CDC> {
            auto dc = std::make_unique<CDC>();
            // A null result makes OnOK stop without a message and leave the result window open.
            if (!dc->CreatePrinterDC(nullptr)) return nullptr;
            return dc;
        };
        h.openWithDesktop = [](const CString& target) { return OpenWithDesktop(target); };
        return h;
    }();
    return hooks;
}

// ---------------------------------------------------------------------------------------------

CSelectPrintItem::CSelectPrintItem(CWnd*) : CDialog(IDD, nullptr) {}

void CSelectPrintItem::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, list);
}

// Preselects the items of the last CSV output. The setting holds the line made by SearchCsvHeader,
// so the names are matched as text and survive a change of their positions in the table.
BOOL CSelectPrintItem::OnInitDialog() {
    CDialog::OnInitDialog();
    const CString last = Profile().GetProfileString("env", "Result Items", "");
    std::vector<CString> pieces = SplitChoices(last, ',');
    for (CString& p : pieces) {
        // Undoes the CSV quoting in reverse order: first one quote off each end, then the doubled
        // ones inside, so "a""b" becomes a"b.
        if (p.Left(1) == "\"") p = p.Mid(1);
        if (p.Right(1) == "\"") p = p.Left(p.GetLength() - 1);
        p.Replace("\"\"", "\"");
    }
    list.ResetContent();
    // The list position must equal the table index, because OnOK returns positions as item
    // numbers. This relies on the list box having no LBS_SORT style.
    for (int i = 0; itemTable[i] && *itemTable[i]; ++i) {
        list.AddString(itemTable[i]);
        for (const CString& p : pieces)
            if (p == itemTable[i]) list.SetSel(i, TRUE);
    }
    return TRUE;
}

// Items come out in table order, not in the order of clicking, and at most 200 are taken. With
// nothing selected the dialog simply stays open, so after IDOK selected is not empty.
void CSelectPrintItem::OnOK() {
    std::vector<int> chosen;
    for (int i = 0; i < list.GetCount() && chosen.size() < 200; ++i)
        if (list.GetSel(i) > 0) chosen.push_back(i);
    if (chosen.empty()) return;
    selected = chosen;
    EndDialog(IDOK);
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDateFromTo, CDialog)
    ON_BN_CLICKED(CDateFromTo::IDC_PICK_FROM, &CDateFromTo::OnPickFromDate)
    ON_BN_CLICKED(CDateFromTo::IDC_PICK_TO, &CDateFromTo::OnPickToDate)
END_MESSAGE_MAP()

CDateFromTo::CDateFromTo(CWnd*) : CDialog(IDD, nullptr) {}

void CDateFromTo::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_TypedDate(pDX, IDC_FROM, fromText);
    DDX_TypedDate(pDX, IDC_TO, toText);
    DDX_Text(pDX, IDC_QUESTION, question);
}

// text is one of the two date members. Both fields are read in first, because the
// UpdateData(FALSE) at the end writes both back and would otherwise wipe out what was typed in the
// other one. A cancelled picker leaves the fields as they are.
void CDateFromTo::Pick(CString& text) {
    UpdateData(TRUE);
    CDateChoice picker(this);
    picker.dateText = text;
    if (picker.DoModal() != IDOK) return;
    text = picker.dateText;
    UpdateData(FALSE);
}
void CDateFromTo::OnPickFromDate() { Pick(fromText); }
void CDateFromTo::OnPickToDate() { Pick(toText); }

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSearchResult, CDialog)
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_NM_DBLCLK(CSearchResult::IDC_LIST, &CSearchResult::OnDblClkList)
    ON_BN_CLICKED(CSearchResult::IDC_CSV, &CSearchResult::OnCsvOutput)
    ON_BN_CLICKED(CSearchResult::IDC_NARROW, &CSearchResult::OnNarrow)
    ON_BN_CLICKED(CSearchResult::IDC_LABELS, &CSearchResult::OnAddressLabels)
END_MESSAGE_MAP()

CSearchResult::CSearchResult(CDebtorList& debtors) : CDialog(IDD, nullptr), m_debtors(debtors) {
    // The item texts call this when they need the period. It captures this window, so the function
    // must not be used after the window is gone. On cancel from and to keep their values.
    itemContext.askPeriod = [this](CDate& from, CDate& to) {
        CDateFromTo dlg(this);
        dlg.question = "集計を行う報酬額は，いつからいつまでですか？";
        dlg.fromText = FormatDate(from);
        dlg.toText = FormatDate(to);
        if (dlg.DoModal() != IDOK) return false;
        // The dialog let through only days of the calendar, or nothing.
        from = TypedDateOrNone(dlg.fromText);
        to = TypedDateOrNone(dlg.toText);
        return true;
    };
}

void CSearchResult::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, grid);
    DDX_Text(pDX, IDC_MESSAGE, messageText);
}

// Enter is caught before the dialog handles it, whichever control has the focus. Otherwise it
// could press a button, and IDOK is the print command here.
BOOL CSearchResult::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
        OpenSelected();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

// Rebuilds the list from the marks, in debtor list order. Null slots are left out, and the
// pointers are borrowed from m_debtors, not copied cases.
void CSearchResult::CollectResults() {
    resultList.RemoveAll();
    for (int i = 0; i < m_debtors.custList.GetSize(); ++i) {
        CCust* c = m_debtors.custList[i];
        if (c && (c->flags & CCust::flagSearchMark)) resultList.Add(c);
    }
}

// Records the starting layout, sets up the header row, then collects and shows the cases. The
// order matters: OnSize needs the recorded rectangles, and FillGrid needs the columns and the
// collected list.
BOOL CSearchResult::OnInitDialog() {
    CDialog::OnInitDialog();
    // Sizes compare client areas: the frame around them does not change.
    GetClientRect(&m_initWindow);
    struct {
        int id;
        CRect* rect;
    } controls[] = {{IDOK, &m_initOk}, {IDC_CSV, &m_initCsv}, {IDC_NARROW, &m_initNarrow},
                    {IDCANCEL, &m_initClose}, {IDC_LIST, &m_initList}};
    for (auto& c : controls) {
        // GetWindowRect gives screen coordinates, while the MoveWindow calls in OnSize expect
        // positions within the dialog's client area.
        GetDlgItem(c.id)->GetWindowRect(c.rect);
        ScreenToClient(c.rect);
    }
    // WM_SIZE can arrive while the window is still being created; until this is set OnSize ignores
    // it, since the starting rectangles are not known.
    m_layoutKnown = true;
    grid.SetCols(7);
    grid.SetRows(1);
    // Drawing stays off until FillGrid switches it on again at its end.
    grid.SetRedraw(FALSE);
    grid.SetBkColor(0x808080);
    grid.SetSelectionMode(1);
    grid.SetRow(0);
    for (int c = 0; c < 7; ++c) {
        grid.SetCol(c);
        grid.SetColWidth(c, kColumns[c].width);
        grid.SetCellAlignment(4);
        grid.SetText(kColumns[c].header);
    }
    CollectResults();
    // The duplicate check is offered only if this option bit is set.
    if (OptionWords().extFlags & 0x100000) {
        // One pass over the ids: comparing every pair took seconds in a large office.
        bool duplicate = false;
        std::unordered_set<int> ids;
        // insert reports false in second for an id already seen: with 5, 8, 5 the third insert
        // ends the loop. The entries can be used without a null test because CollectResults has
        // just skipped null ones.
        for (int i = 0; i < resultList.GetSize() && !duplicate; ++i) duplicate = !ids.insert(resultList[i]->ID).second;
        // The question waits a second instead of being asked inside OnInitDialog, where the list
        // is not yet filled or shown.
        if (duplicate) SetTimer(kDuplicateTimer, 1000);
    }
    FillGrid();
    return TRUE;
}

// Writes every row anew from resultList, with one row more than there are cases for the header. A
// null entry gives a row of empty cells, so the numbering stays in step.
void CSearchResult::FillGrid() {
    grid.SetRedraw(FALSE);
    grid.SetRows((int)resultList.GetSize() + 1);
    for (int r = 0; r < resultList.GetSize(); ++r) {
        const CCust* c = resultList[r];
        const CString cells[7] = {c ? c->NumberID : CString(),   c ? c->Name : CString(),
                                  c ? c->Yomi : CString(),       c ? c->staffInCharge : CString(),
                                  c ? c->Address1 + c->Address2 : CString(), c ? c->Tel : CString(),
                                  c ? c->Comment : CString()};
        grid.SetRow(r + 1);
        for (int k = 0; k < 7; ++k) {
            grid.SetCol(k);
            grid.SetCellAlignment(1);
            grid.SetText(cells[k]);
        }
    }
    grid.SetRedraw(TRUE);
}

// Positions are worked out from the starting layout plus the total growth, not from the last size,
// so repeated resizing adds up no error. If the client area grows by 100 by 50 pixels, the four
// buttons move right by 100 and the list grows by 100 and 50.
void CSearchResult::OnSize(UINT, int, int) {
    if (!m_layoutKnown) return;
    CRect now;
    GetClientRect(&now);
    const int dx = (now.right - now.left) - (m_initWindow.right - m_initWindow.left);
    const int dy = (now.bottom - now.top) - (m_initWindow.bottom - m_initWindow.top);
    struct {
        int id;
        const CRect& rect;
    } buttons[] = {{IDOK, m_initOk}, {IDCANCEL, m_initClose}, {IDC_CSV, m_initCsv}, {IDC_NARROW, m_initNarrow}};
    for (auto& b : buttons)
        GetDlgItem(b.id)->MoveWindow(b.rect.left + dx, b.rect.top, b.rect.right - b.rect.left, b.rect.bottom - b.rect.top);
    GetDlgItem(IDC_LIST)->MoveWindow(m_initList.left, m_initList.top, m_initList.right - m_initList.left + dx,
                                     m_initList.bottom - m_initList.top + dy);
    // The address column takes the free width (twips, 15 per pixel).
    const int listWidth = m_initList.right - m_initList.left + dx;
    // Example: a list 800 pixels wide gives 794 * 15 = 11910, less 5100 for the five columns
    // subtracted, so 6810 for the address. At 1000 or less the column keeps the width it has.
    const int free = (listWidth - 6) * 15 -
                     (int)(kColumns[0].width + kColumns[1].width + kColumns[2].width + kColumns[3].width + kColumns[5].width);
    if (free > 1000) grid.SetColWidth(4, (UINT)free);
}

void CSearchResult::OnDblClkList(NMHDR*, LRESULT* result) {
    OpenSelected();
    if (result) *result = 0;
}

// Row 0 is the header and entry row - 1 belongs to the row. The pointer is checked against the
// debtor list before it is used, and a case of which only the header was loaded is refused.
void CSearchResult::OpenSelected() {
    const int row = grid.GetSelRow();
    if (row < 1 || row > resultList.GetSize()) return;
    CCust* c = resultList[row - 1];
    if (!c || IndexInList(m_debtors.custList, c) < 0) return;
    if (c->IsHeaderOnly()) {
        AfxMessageBox("仮読み込みしかできていません", MB_OK);
        return;
    }
    // An exception ends here in two messages, the general one and its own text, so the refresh
    // below runs after a failed opening too.
    try {
        if (SearchHooks().openCase) SearchHooks().openCase(this, c->filePath);
    } catch (const CException& e) {
        AfxMessageBox("処理でエラーが発生しました。詳しくはサポートまで電話してください", MB_OK);
        AfxMessageBox(e.GetErrorMessage(), MB_OK | MB_ICONEXCLAMATION);
    }
    // Opening a case can change the debtor list, so entries no longer in it must go before the
    // grid reads the cases again.
    DropCasesLeft();
    FillGrid();
}

// Removes results whose case is no longer in the debtor list. Such a pointer may refer to a
// deleted case, so the results are only compared by address here and never looked into.
void CSearchResult::DropCasesLeft() {
    // Collecting the addresses once spares a scan of the whole debtor list for each result.
    std::unordered_set<const CCust*> listed;
    for (int i = 0; i < m_debtors.custList.GetSize(); ++i)
        if (m_debtors.custList[i]) listed.insert(m_debtors.custList[i]);
    // The selection stays on its case; a case that left takes it along, never onto its neighbour
    // (which the close box or Enter would then take for the clerk's choice).
    const int row = grid.GetSelRow();
    const CCust* chosen = row >= 1 && row <= resultList.GetSize() ? resultList[row - 1] : nullptr;
    // Runs backwards because RemoveAt shifts the later entries down; going forwards would skip the
    // one after each removal.
    for (INT_PTR r = resultList.GetSize() - 1; r >= 0; --r)
        if (!listed.count(resultList[r])) resultList.RemoveAt(r);
    // Holds a grid row, with 0 for none. If the case chosen in row 3 stays and the one in row 1
    // left, it becomes 2; if the chosen case itself left, it remains 0, which OpenSelected and
    // OnCancel take as no selection.
    int now = 0;
    for (INT_PTR r = 0; chosen && r < resultList.GetSize() && !now; ++r)
        if (resultList[r] == chosen) now = (int)r + 1;
    if (chosen) grid.SetSelRow(now);
}

// Hands the selected case to the caller as its index in the debtor list, not in the results.
// Without a selected row selectedIndex keeps its earlier value.
void CSearchResult::OnCancel() {
    const int row = grid.GetSelRow();
    if (resultList.GetSize() > 0 && row >= 1 && row <= resultList.GetSize())
        selectedIndex = IndexInList(m_debtors.custList, resultList[row - 1]);
    EndDialog(IDCANCEL);
}

// The button's own id as the dialog result lets the caller tell a request to narrow the search
// from closing.
void CSearchResult::OnNarrow() { EndDialog(IDC_NARROW); }

// The timer is stopped before the question appears, because a message box keeps dispatching
// messages and the timer would go on firing behind it.
void CSearchResult::OnTimer(UINT_PTR id) {
    if (id != kDuplicateTimer) return;
    KillTimer(kDuplicateTimer);
    CheckDuplicates();
}

// Asks once, then compares each pair of results that share an ID by file size and moves one file
// of the pair to the folder for deleted cases. Of two equal sizes the later entry is moved.
void CSearchResult::CheckDuplicates() {
    movedFiles = false;
    if (AfxMessageBox("同じ債務者が存在します。データ量が少ないほうを削除済フォルダに移動しますか？", MB_YESNO) != IDYES)
        return;
    // Returns false if the file cannot be examined; out is then not set and must not be read.
    auto size = [](const CCust* c, LONGLONG& out) {
        struct stat st;
        if (::stat(ToNativePath(c->filePath).c_str(), &st) != 0) return false;
        out = (LONGLONG)st.st_size;
        return true;
    };
    // A copy moved aside is compared no more: its file is gone from where its record says.
    std::set<const CCust*> movedAside;
    CTransferRecordMoves recordMoves;
    for (int i = 0; i < resultList.GetSize(); ++i) {
        for (int j = i + 1; j < resultList.GetSize(); ++j) {
            CCust* a = resultList[i];
            CCust* b = resultList[j];
            // With three copies of 10, 20 and 30 KB in this order, the first pair moves the 10 KB
            // one, its pair with the third is skipped, and the last pair moves the 20 KB one. The
            // largest remains.
            if (!a || !b || a->ID != b->ID || movedAside.count(a) || movedAside.count(b)) continue;
            LONGLONG sa, sb;
            if (!size(a, sa) || !size(b, sb)) {
                AfxMessageBox("ファイルの情報が読めません", MB_OK);
                return;
            }
            CCust* smaller = (int)(DWORD)sa < (int)(DWORD)sb ? a : b;
            smaller->flags &= ~(DWORD)CCust::flagSearchMark;
            // The record stays in the debtor list (its slot keeps the indices right) until the
            // list is reloaded after the search.
            if (m_debtors.MoveDebtorFiles(smaller->filePath, "削除済", false)) {
                // Set only after a move that succeeded, so it tells whether the folder contents
                // really changed.
                movedFiles = true;
                movedAside.insert(smaller);
            }
        }
    }
    // The cases that lost their mark above drop out of the results here, while their records stay
    // in m_debtors.
    CollectResults();
    FillGrid();
}

// Returns false on cancel and then leaves items untouched; on true at least one item is chosen.
bool CSearchResult::ChooseItems(std::vector<int>& items) {
    CSelectPrintItem chooser;
    if (chooser.DoModal() != IDOK) return false;
    items = chooser.selected;
    return true;
}

void CSearchResult::OnCsvOutput() {
    // Bit 0x40 permits the output. The default of 255 includes it, so without a stored setting it
    // is allowed.
    if (!(Profile().GetProfileInt("env", "PERMISSION", 255) & 0x40)) {
        AfxMessageBox("操作権限がありません", MB_OK);
        return;
    }
    std::vector<int> items;
    if (!ChooseItems(items)) return;
    const CString csvOut = Profile().GetProfileString("env", "CsvOut", "");
    CFileDialog dlg(FALSE, "csv", "result.csv", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, "CSVファイル(*.CSV)||", this);
    dlg.m_ofn.lpstrInitialDir = csvOut;
    if (dlg.DoModal() != IDOK) return;
    const CString path = dlg.GetPathName();
    // On either failure the window stays open and neither the folder nor the item choice is
    // remembered.
    switch (WriteSearchCsv(path, items, resultList, itemContext)) {
    case CsvWriteResult::cannotCreate:
        AfxMessageBox("ファイルが作成できません", MB_OK);
        return;
    case CsvWriteResult::cannotWrite:
        AfxMessageBox("データが書きこめません", MB_OK);
        return;
    case CsvWriteResult::ok:
        break;
    }
    CString folder, title, ext;
    SplitPath(path, folder, title, ext);
    if (folder != csvOut) Profile().WriteProfileString("env", "CsvOut", folder);
    // Stored in the quoted form that CSelectPrintItem::OnInitDialog takes apart to preselect the
    // items next time.
    Profile().WriteProfileString("env", "Result Items", SearchCsvHeader(items));
    EndDialog(IDOK);
}

// This is the print button. Cancelling the item choice closes the window with IDOK, whereas
// getting no printer or failing to print leaves it open.
void CSearchResult::OnOK() {
    std::vector<int> items;
    if (!ChooseItems(items)) {
        EndDialog(IDOK);
        return;
    }
    // A hook that is not set counts as no printer chosen. The context belongs to dc and is
    // released when this method returns.
    std::unique_ptr<CDC> dc = SearchHooks().choosePrinter ? SearchHooks().choosePrinter() : nullptr;
    if (!dc) return;
    CWaitCursor wait;
    switch (PrintSearchResult(*dc, items, resultList, itemContext)) {
    case PrintResult::tooSmall:
        AfxMessageBox("文字サイズが小さくなりすぎて印刷できません", MB_OK);
        return;
    case PrintResult::printerError:
        AfxMessageBox("印刷できませんでした。プリンタの状態を確認してください。", MB_OK | MB_ICONEXCLAMATION);
        return;
    case PrintResult::printed:
        break;
    }
    EndDialog(IDOK);
}

// Passes the debtors on as creditors: a temporary case gets one claim per result, with the
// addressee in its credit. That case lives only until this method ends, so the hook must not keep
// a reference to it.
void CSearchResult::OnAddressLabels() {
    CCust addressees;
    for (int i = 0; i < resultList.GetSize(); ++i) {
        const CCust* c = resultList[i];
        if (!c) continue;
        auto* claim = new CSaikens;
        CCredit& r = claim->credit;
        // The postcode decides: if a separate mailing postcode is given, the mailing address is
        // used as a whole, otherwise the debtor's own address. The two are never mixed.
        if (!c->sendToPostcode.IsEmpty()) {
            r.postalCode = c->sendToPostcode;
            // The mailing address is one string and is split at its first space only: "A B C"
            // gives "A" and "B C". Without a space it all goes into address1 and address2 stays
            // empty.
            const int space = c->sendToAddress.Find(' ');
            r.address1 = space < 0 ? c->sendToAddress : c->sendToAddress.Left(space);
            r.address2 = space < 0 ? CString() : c->sendToAddress.Mid(space + 1);
        } else {
            r.postalCode = c->Postcode;
            r.address1 = c->Address1;
            r.address2 = c->Address2;
        }
        r.officialName = c->Name;
        r.shortName = c->Name;
        addressees.CreditList.Add(claim);
    }
    if (SearchHooks().printAddressLabels) SearchHooks().printAddressLabels(this, addressees);
}

// Makes the registration reachable from other source files, as the function it calls is local to
// this one.
void RegisterSearchResultResources() { RegisterSearchResultTemplates(); }
