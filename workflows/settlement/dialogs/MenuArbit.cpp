/*
 * Builds the two pages of the litigation workflow and registers their templates and host. The
 * court page keeps one grid row per claim in CreditList order, so a row number leads straight back
 * to its claim. A double click hands that claim to an installed dialog, and a short timer then
 * refills the grid from the case. The document page turns a button id into a print request through
 * a table. It shares the memo text with the case log, so the box is stored before anything that
 * changes the log and reloaded after.
 */
#include "workflows/settlement/dialogs/MenuArbit.h"

#include <memory>

#include "common/EraDate.h"
#include "gui/MessageBox.h"
#include "masters/Masters.h"
#include "model/Cust.h"
#include "recalc/dialogs/HistoryDocuments.h"
#include "workflows/common/CommonPage.h"
#include "workflows/common/WorkflowServices.h"
#include "workflows/settlement/LitigationStatus.h"

namespace {

// One grid column. The width is in twips, which FitColumns counts as 15 to the pixel.
struct ArbitColumn {
    const char* title;
    int twips;
    int align;
};
// The order is shared with the cells array in FillList, and FitColumns treats index 2 as the
// column that stretches. A column moved here must move in both.
const ArbitColumn kArbitColumns[6] = {{"債権者名", 2000, alignLeft},         {"事件名", 2000, alignCentre},
                            {"裁判所・事件番号", 2500, alignLeft}, {"申立日", 1800, alignCentre},
                            {"準備書面提出期限", 1800, alignCentre}, {"次回口頭弁論期日", 1800, alignCentre}};

// One document button: id is both the control id and the key OnDocument searches by, and the
// remaining fields go unchanged into the print request. Several titles or patterns are parted by a
// bar.
struct DocButton {
    int id;
    const char* caption;
    const char* titles;
    const char* pattern;
    int creditorFlag;
    int litigation;
};
// The position in the table places the button, three to a row. The 18 entries fill six rows, the
// last from 87 to 101, just above the label button at 105; a 19th would start at 103 and overlap
// it. A new id must also fall in one of the command ranges of the CMenuArbDoc message map, or its
// click never reaches OnDocument.
const DocButton kDocButtons[] = {
    {1527, "申立書＆訴状", "申立書|調停申立書|訴状", "*申立書*.TXT|*訴状*.TXT", 512, 1},
    {1529, "委任状", "委任状", "*委任*.TXT", 0, 1},
    {1530, "答弁書", "答弁書", "*答弁*.TXT", 0, 1},
    {1729, "上申書", "上申書", "*上申書*.TXT", 0, 0},
    {1730, "当事者目録", "当事者目録", "*当事者*.TXT", 0, 0},
    {1136, "期日請書", "期日請書", "*期日*.TXT", 0, 0},
    {1728, "取下書", "取下書", "*取下書*.TXT", 0, 0},
    {1396, "債務者への連絡", "債務者への連絡", "*債務者*.TXT", 1048576, 0},
    {1397, "債権者宛文書", "債権者への連絡", "*債権者*.TXT", 1024, 0},
    {1399, "FAX送付状", "FAX送付状", "*FAX*.TXT", 0, 0},
    {1510, "その他", "その他", "*.TXT", 0, 0},
    {1402, "ユーザー定義１", "ユーザー定義１", "*.TXT", 0, 0},
    {1403, "ユーザー定義２", "ユーザー定義２", "*.TXT", 0, 0},
    {1404, "ユーザー定義３", "ユーザー定義３", "*.TXT", 0, 0},
    {1405, "ユーザー定義４", "ユーザー定義４", "*.TXT", 0, 0},
    {1406, "ユーザー定義５", "ユーザー定義５", "*.TXT", 0, 0},
    {1407, "ユーザー定義６", "ユーザー定義６", "*.TXT", 0, 0},
    {1408, "ユーザー定義７", "ユーザー定義７", "*.TXT", 0, 0},
};

bool RegisterTemplates() {
    CDialogTemplate court(CMenuArbCourt::IDD, "", 292, 221, WS_CHILD);
    court.ListCtrl(CMenuArbCourt::IDC_LIST, 7, 7, 278, 185,
                   LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_NOSORTHEADER)
        .PushButton(CMenuArbCourt::IDC_CHANGE, "修正", 180, 198, 50, 14)
        .PushButton(CMenuArbCourt::IDC_REDRAW, "再描画", 235, 198, 50, 14)
        .PushButton(IDOK, "OK", 0, 0, 1, 1)
        .PushButton(IDCANCEL, "キャンセル", 0, 0, 1, 1);
    CDialogTemplate doc(CMenuArbDoc::IDD, "", 292, 221, WS_CHILD);
    // Entry 4, for example, lands in column 1 of row 1, at x = 7 + 62 = 69 and y = 7 + 16 = 23.
    for (size_t i = 0; i < std::size(kDocButtons); ++i)
        doc.PushButton(kDocButtons[i].id, kDocButtons[i].caption, 7 + (int)(i % 3) * 62, 7 + (int)(i / 3) * 16, 60, 14);
    doc.PushButton(CMenuArbDoc::IDC_LABELS, "宛名ラベル", 7, 105, 60, 14)
        .LText(CMenuArbDoc::IDC_STATUS, "", 195, 7, 90, 110, SS_SUNKEN)
        .LText(-1, "メモ：", 7, 125, 30, 8)
        .PushButton(CMenuArbDoc::IDC_MEMO_ADD, "追加", 195, 122, 40, 13)
        .PushButton(CMenuArbDoc::IDC_MEMO_FIND, "検索", 240, 122, 45, 13)
        .EditText(CMenuArbDoc::IDC_MEMO, 7, 137, 278, 77, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL)
        .PushButton(IDOK, "OK", 0, 0, 1, 1)
        .PushButton(IDCANCEL, "キャンセル", 0, 0, 1, 1);
    return AfxRegisterDialogTemplate(court) && AfxRegisterDialogTemplate(doc);
}
namespace {
// The function-local static makes the registration run once, however often this is called.
void RegisterMenuArbitTemplates() {
    [[maybe_unused]] const bool s_registered = RegisterTemplates();
}
}  // namespace

// Gives an empty cell for a moment stored as -1, which would otherwise be formatted as a date.
CString MomentText(const CTime& t) {
    const LONGLONG v = t.GetTime();
    return v == -1 ? CString() : FormatDateTime(v);
}

// A filing date typed as a day alone is kept at noon: the list shows that day without a time the
// clerk never gave.
CString FiledText(const CTime& t) {
    const LONGLONG v = t.GetTime();
    if (v == -1) return CString();
    // Only 12:00:00 to the second counts as a day alone; 12:00:01 goes to FormatDateTime like
    // other moments.
    if (t.GetHour() == 12 && t.GetMinute() == 0 && t.GetSecond() == 0) return FormatCTimeDate(v);
    return FormatDateTime(v);
}

}  // namespace

// ---- CMenuArbit ----

CMenuArbit::CMenuArbit(IWorkflowMenu& menu)
    : CWorkflowTabHost(menu, IDD,
                      {{"訴訟の状況", CMenuArbCourt::IDD, [](CWorkflowTabHost* h) { return new CMenuArbCourt(h); }},
                       {"書類作成", CMenuArbDoc::IDD, [](CWorkflowTabHost* h) { return new CMenuArbDoc(h); }}}) {
}

void CMenuArbit::Register() {
    // Ties the host to workflow number 2. The factory returns a unique_ptr, so whoever opens the
    // workflow owns the dialog.
    RegisterWorkflowHost(2, [](IWorkflowMenu& menu) -> std::unique_ptr<CDialog> {
        return std::make_unique<CMenuArbit>(menu);
    });
}

// ---- CMenuArbCourt ----

std::function<CMenuArbCourt::CArbDetailResult(CCust&, CSaikens&, CWnd*)>& CMenuArbCourt::ArbDetail() {
    // Built on the first call, so a module may install its dialog during start-up whatever the
    // order of static initialisation. The reference returned is the slot itself: assigning to it
    // installs the dialog, and OpenRow tests it for being empty.
    static std::function<CArbDetailResult(CCust&, CSaikens&, CWnd*)> open;
    return open;
}

BEGIN_MESSAGE_MAP(CMenuArbCourt, CWorkflowTabPage)
    ON_BN_CLICKED(CMenuArbCourt::IDC_REDRAW, &CMenuArbCourt::FillList)
    ON_NOTIFY(NM_DBLCLK, CMenuArbCourt::IDC_LIST, &CMenuArbCourt::OnListDblClk)
    ON_WM_TIMER()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CMenuArbCourt::CMenuArbCourt(CWorkflowTabHost* host) : CWorkflowTabPage(IDD, host) {}

void CMenuArbCourt::DoDataExchange(CDataExchange* pDX) {
    CWorkflowTabPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_grid);
}

// The base call comes first because its data exchange binds m_grid to the list control, and the
// grid calls below need that window.
BOOL CMenuArbCourt::OnInitDialog() {
    CWorkflowTabPage::OnInitDialog();
    HideControls(this, {IDOK, IDCANCEL});
    // This rectangle and the list's are the baseline for OnSize. Take them before the host
    // stretches the page, or later sizes are offset wrongly.
    GetWindowRect(&m_rcInitial);
    m_grid.GetWindowRect(&m_rcList);
    ScreenToClient(&m_rcList);
    m_buttons.Add(this, {IDC_CHANGE, IDC_REDRAW}, true);
    m_grid.SetSelectionMode(1);
    m_grid.SetCols(6);
    // Only the heading row exists at first; FillList adds the claims.
    m_grid.SetRows(1);
    m_grid.SetRow(0);
    for (int c = 0; c < 6; ++c) {
        m_grid.SetCol(c);
        m_grid.SetColWidth(c, (UINT)kArbitColumns[c].twips);
        m_grid.SetCellAlignment(alignCentre);
        m_grid.SetText(kArbitColumns[c].title);
    }
    m_grid.SetBkColor(RGB(128, 128, 128));
    FillList();
    return TRUE;
}

// Rewrites the claim rows from the case. Claim i goes to row i + 1, the mapping OpenRow reverses,
// so sorting or skipping claims here would open the wrong one.
void CMenuArbCourt::FillList() {
    if (!m_pCust || !m_grid.m_hWnd) return;
    m_grid.SetRedraw(FALSE);
    const int n = (int)m_pCust->CreditList.GetSize();
    m_grid.SetRows(n + 1);
    // The court masters are read on first need, since FindCourt below searches the loaded list.
    if (Masters().courts.Courts().GetSize() == 0) Masters().courts.LoadCourts();
    for (int i = 0; i < n; ++i) {
        const CSaikens& c = *m_pCust->CreditList[i];
        // The dashes stay both for a claim without a court and for a court id the masters do not
        // know.
        CString court = " ------ ";
        if (c.courtId != 0)
            if (const CCourt* found = Masters().courts.FindCourt(c.courtId)) court = found->name + " " + c.caseNumber;
        const int kind = ClaimProcedureKind(c);
        // Claims of other procedure kinds show blank date cells even if dates are stored on them.
        const bool dated = kind == 2 || kind == 3 || kind == 4 || kind == 6;
        // In the fifth cell the brief deadline takes precedence, and the answer deadline shows
        // only while the brief deadline is empty.
        const CString cells[6] = {c.credit.shortName,
                                  LawsuitStatusLabel(*m_pCust, c),
                                  court,
                                  dated ? FiledText(c.filedAt) : CString(),
                                  dated ? (c.briefDeadline.IsEmpty() ? c.answerDeadline : c.briefDeadline) : CString(),
                                  dated ? MomentText(c.hearingAt) : CString()};
        for (int col = 0; col < 6; ++col) {
            // Row and column select the current cell that the setters after them act on, so they
            // must come first.
            m_grid.SetRow(i + 1);
            m_grid.SetCol(col);
            m_grid.SetCellAlignment(kArbitColumns[col].align);
            m_grid.SetCellBackColor(RGB(255, 255, 255));
            m_grid.SetCellForeColor(0);
            m_grid.SetText(cells[col]);
        }
    }
    // Fitted once the texts are in and while drawing is still off, so the columns do not visibly
    // jump.
    FitColumns();
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
}

// Fits the other five columns to their content first, because the court column is computed from
// the widths they end up with.
void CMenuArbCourt::FitColumns() {
    for (int c = 0; c < 6; ++c)
        if (c != 2) m_grid.FitColumnToContent(c, kArbitColumns[c].twips);
    CRect list;
    m_grid.GetClientRect(&list);
    int others = 0;
    for (int c = 0; c < 6; ++c)
        if (c != 2) others += m_grid.GetColumnWidth(c) * 15;
    // Where the list is too narrow for all, it scrolls sideways rather than cut a date.
    const int twips = std::max((list.Width() - 6) * 15 - others, kArbitColumns[2].twips);
    // With the other columns at 600 pixels (9000 twips), a list 800 wide gives (800 - 6) * 15 -
    // 9000 = 2910 twips. One 700 wide would give 1410, so the 2500 minimum applies.
    m_grid.SetColWidth(2, (UINT)twips);
}

void CMenuArbCourt::OnListDblClk(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    OpenRow(m_grid.GetSelRow());
}

// Row 0 is the heading, so it is refused with the same message as a row past the last claim.
void CMenuArbCourt::OpenRow(int row) {
    if (!m_pCust) return;
    if (row < 1 || row > m_pCust->CreditList.GetSize()) {
        AfxMessageBox("訴訟（調停）の状態を見たい債権者が選択されていません");
        return;
    }
    if (!ArbDetail()) return;
    CSaikens& claim = *m_pCust->CreditList[row - 1];
    // The dialog edits the claim in place, so the hearing and its brief deadline are copied
    // beforehand; afterwards the old values could not be logged.
    const CTime before = claim.hearingAt;
    const CString briefBefore = claim.briefDeadline;
    const CArbDetailResult r = ArbDetail()(*m_pCust, claim, this);
    // 訴訟終了 ends the lawsuit at once, whichever way the dialog is then left.
    SetTimer(kRefreshTimer, 500);
    if (r.code != IDOK) return;
    // A moved hearing keeps the one before in the court log, with its brief deadline and the memo.
    if (!r.nextHearingText.IsEmpty() && claim.hearingAt.GetTime() != before.GetTime()) {
        // The entry is handed to courtLog as a raw pointer and is not freed here. It takes the old
        // hearing and deadline, but the memo comes from the dialog just closed.
        auto* entry = new CAbtHis;
        entry->hearingAt = before;
        entry->briefDeadline = briefBefore;
        entry->content = r.memo;
        claim.courtLog.Add(entry);
        m_pCust->SetModified();
    }
    // This repaints the texts already in the grid; new ones arrive when the timer set above calls
    // FillList half a second later.
    m_grid.Invalidate();
}

// Makes the timer a single shot: it is stopped before the refill, or the grid would be rebuilt
// every 500 ms.
void CMenuArbCourt::OnTimer(UINT_PTR id) {
    if (id != kRefreshTimer) return;
    KillTimer(kRefreshTimer);
    FillList();
}

void CMenuArbCourt::OnSize(UINT, int, int) {
    // A size message can come before OnInitDialog has stored the baseline; the zero width marks
    // that state.
    if (m_rcInitial.Width() == 0 || !m_grid.m_hWnd) return;
    CRect now;
    GetWindowRect(&now);
    // The difference is taken from the opening size, not the last one, so repeated resizing adds
    // up no error.
    const int dW = now.Width() - m_rcInitial.Width(), dH = now.Height() - m_rcInitial.Height();
    m_grid.MoveWindow(m_rcList.left, m_rcList.top, m_rcList.Width() + dW, m_rcList.Height() + dH);
    // The buttons keep their place below the list's right end.
    m_buttons.Move(this, dW, dH);
    FitColumns();
}

// ---- CMenuArbDoc ----

BEGIN_MESSAGE_MAP(CMenuArbDoc, CWorkflowTabPage)
    ON_COMMAND_RANGE(1396, 1408, &CMenuArbDoc::OnDocument)
    ON_COMMAND_RANGE(1510, 1530, &CMenuArbDoc::OnDocument)
    ON_COMMAND_RANGE(1728, 1730, &CMenuArbDoc::OnDocument)
    ON_COMMAND_RANGE(1136, 1136, &CMenuArbDoc::OnDocument)
    ON_BN_CLICKED(CMenuArbDoc::IDC_MEMO_ADD, &CMenuArbDoc::OnMemoAdd)
    ON_BN_CLICKED(CMenuArbDoc::IDC_MEMO_FIND, &CMenuArbDoc::OnMemoFind)
    ON_BN_CLICKED(CMenuArbDoc::IDC_LABELS, &CMenuArbDoc::OnLabels)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CMenuArbDoc::CMenuArbDoc(CWorkflowTabHost* host) : CWorkflowTabPage(IDD, host) {}

void CMenuArbDoc::DoDataExchange(CDataExchange* pDX) {
    CWorkflowTabPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_STATUS, m_strStatus);
    DDX_Text(pDX, IDC_MEMO, m_strMemo);
}

// The case is fetched from the host and both texts are filled before the base call, because that
// call's data exchange puts them into the controls.
BOOL CMenuArbDoc::OnInitDialog() {
    if (m_pHost) m_pCust = m_pHost->GetCase();
    if (m_pCust) {
        m_strStatus = LitigationStatusText(*m_pCust);
        m_strMemo = m_pCust->caseLog;
    }
    CWorkflowTabPage::OnInitDialog();
    HideControls(this, {IDOK, IDCANCEL});
    GetWindowRect(&m_rcInitial);
    for (auto [id, rect] : {std::pair<int, CRect*>{IDC_STATUS, &m_rcStatus}, {IDC_MEMO, &m_rcMemo}})
        if (CWnd* w = GetDlgItem(id)) {
            w->GetWindowRect(rect);
            ScreenToClient(rect);
        }
    if (auto* memo = static_cast<CEdit*>(GetDlgItem(IDC_MEMO))) {
        // 0 asks the edit control for its largest limit; under the default one a long case log
        // could not be typed on.
        memo->SetLimitText(0);
        if (IsReadOnly()) memo->SetReadOnly(TRUE);
    }
    if (IsReadOnly()) EnableControls(this, {IDC_MEMO_ADD, IDC_MEMO_FIND}, false);
    ApplyButtonCaptions();
    return TRUE;
}

void CMenuArbDoc::ApplyButtonCaptions() { RefreshButtonCaptionsOf(this, IDD); }

// A page without a window has never loaded its memo, so storing from it would replace the log with
// an empty text.
void CMenuArbDoc::SaveToCase() {
    if (!m_pCust || !m_hWnd) return;
    UpdateData(TRUE);
    m_pCust->SetEditedLog(m_strMemo);
    m_pCust->SetModified();
}

// Looks the clicked id up in the button table. The command ranges are wider than the table, so an
// id without an entry, such as 1398, is ignored.
void CMenuArbDoc::OnDocument(UINT id) {
    const DocButton* button = nullptr;
    for (const DocButton& b : kDocButtons)
        if ((UINT)b.id == id) button = &b;
    if (!button || !m_pCust) return;
    // Stores the typed memo first; the box is reloaded from caseLog below and unsaved typing would
    // be lost.
    SaveToCase();
    CHistoryPrintRequest r;
    r.category = "訴訟処理/書類作成";
    r.buttonTitle = button->titles;
    r.pattern = button->pattern;
    r.dialogId = IDD;
    r.controlId = (unsigned)id;
    r.creditorFlag = button->creditorFlag;
    r.litigationDefault = button->litigation;
    HistoryDocuments().CreateCaseDocument(*m_pCust, r);
    m_strMemo = m_pCust->caseLog;
    UpdateData(FALSE);
    ApplyButtonCaptions();
}

// Saves before asking, for the box is refilled from the log at the end. That save also marks the
// case as modified, even when the prompt is then cancelled.
void CMenuArbDoc::OnMemoAdd() {
    SaveToCase();
    CString text;
    if (!m_pCust || !CommonWorkflowServices().addMemo || !CommonWorkflowServices().addMemo(*m_pCust, this, text)) return;
    // The newest memo goes on top, parted from the older log by the CR LF a multiline edit box
    // needs.
    m_pCust->caseLog = text + "\r\n" + m_pCust->caseLog;
    m_strMemo = m_pCust->caseLog;
    UpdateData(FALSE);
}

void CMenuArbDoc::OnMemoFind() {
    if (!CommonWorkflowServices().searchMemo) return;
    // Searches the text as it stands in the box, without storing it in the case.
    UpdateData(TRUE);
    std::vector<CString> lines;
    for (int start = 0, end; (end = m_strMemo.Find("\r", start)) >= 0;) {
        lines.push_back(m_strMemo.Mid(start, end - start));
        // Steps over CR LF as one break and a lone CR as another: "A\r\nB\r\n" yields A and B,
        // with start going 0, 3, 6.
        start = end + (m_strMemo.Mid(end, 2) == "\r\n" ? 2 : 1);
    }
    CommonWorkflowServices().searchMemo(lines, this);
}

// Does nothing when no label printing is installed.
void CMenuArbDoc::OnLabels() {
    if (m_pCust && CommonWorkflowServices().printLabels) CommonWorkflowServices().printLabels(*m_pCust, 1, this);
}

// The status panel keeps its size and shifts right by the width gained, while the memo grows both
// ways. For 40 more pixels the panel moves 40 and the memo widens 40.
void CMenuArbDoc::OnSize(UINT, int, int) {
    if (m_rcInitial.Width() == 0) return;
    CRect now;
    GetWindowRect(&now);
    const int dW = now.Width() - m_rcInitial.Width(), dH = now.Height() - m_rcInitial.Height();
    if (CWnd* s = GetDlgItem(IDC_STATUS)) s->MoveWindow(m_rcStatus.left + dW, m_rcStatus.top, m_rcStatus.Width(), m_rcStatus.Height());
    if (CWnd* m = GetDlgItem(IDC_MEMO)) m->MoveWindow(m_rcMemo.left, m_rcMemo.top, m_rcMemo.Width() + dW, m_rcMemo.Height() + dH);
}

// Gives other modules a way to the registration, which has internal linkage here.
void RegisterMenuArbitResources() { RegisterMenuArbitTemplates(); }
