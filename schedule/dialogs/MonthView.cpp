#include "schedule/dialogs/MonthView.h"

#include "common/EraDate.h"
#include "controls/ListKeys.h"
#include "gui/Bitmap.h"
#include "gui/ImageList.h"
#include "gui/DialogBar.h"
#include "gui/Menu.h"
#include "gui/WinApp.h"
#include "model/AppServices.h"
#include "schedule/CaseDates.h"
#include "schedule/MonthSheet.h"
#include "schedule/Occurrences.h"
#include "schedule/ScheduleDays.h"
#include "schedule/ScheduleHost.h"
#include "schedule/dialogs/ScheduleFrame.h"
#include "schedule/dialogs/SchedulePrint.h"

namespace {
constexpr UINT_PTR kSelectTodayTimer = 302;
constexpr UINT_PTR kCheckTimer = 303;
constexpr UINT_PTR kMinuteTimer = 4097;
constexpr DWORD kBriefDeadlinesOption = 0x200000;

UINT MsToNextMinute() {
    const __time64_t now = SystemClock::Now();
    return (UINT)(60 - (int)(((now % 60) + 60) % 60)) * 1000;
}

CFont& LabelFont(bool bold) {
    static CFont normal, heavy;
    static bool made = false;
    if (!made) {
        normal.CreateFont(12, 6, 0, 0, 400, 0, 0, 0, 128, 0, 0, 0, 0, "MS UI Gothic");
        heavy.CreateFont(12, 6, 0, 0, 700, 0, 0, 0, 128, 0, 0, 0, 0, "MS UI Gothic");
        made = true;
    }
    return bold ? heavy : normal;
}
}  // namespace

namespace {
constexpr COLORREF kMonthArrowMask = 0xFF00FF;

// A 16 x 16 arrow on the mask colour: a shaft and a head pointing left or right.
void DrawMonthArrow(CDC& dc, bool left) {
    dc.FillSolidRect(0, 0, 16, 16, kMonthArrowMask);
    const COLORREF ink = 0x535755;
    for (int i = 0; i < 6; ++i) {
        const int x = left ? 2 + i : 13 - i;
        dc.FillSolidRect(x, 8 - i, 1, 2 * i + 1, ink);
    }
    dc.FillSolidRect(left ? 8 : 3, 6, 5, 5, ink);
}
}  // namespace

void RegisterMonthBarResources() {
    [[maybe_unused]] static const bool registered =
        AfxRegisterDialogTemplate(CDialogTemplate(CMonthView::IDD_MONTH_BAR, "", 206, 16, WS_CHILD)
                                      .PushButton(CMonthView::IDC_PREV, "←", 4, 2, 18, 12, BS_BITMAP)
                                      .CText(CMonthView::IDC_MONTH, "", 26, 4, 74, 9)
                                      .PushButton(CMonthView::IDC_NEXT, "→", 104, 2, 18, 12, BS_BITMAP)
                                      .PushButton(CMonthView::IDC_TODAY, "今日", 130, 2, 34, 12)
                                      .PushButton(ID_SCHEDULE_PRINT_MONTH, "印刷...", 168, 2, 34, 12)) &&
        (AfxRegisterBitmap(CMonthView::IDB_PREV_MONTH, 16, 16, [](CDC& dc) { DrawMonthArrow(dc, true); }), true) &&
        (AfxRegisterBitmap(CMonthView::IDB_NEXT_MONTH, 16, 16, [](CDC& dc) { DrawMonthArrow(dc, false); }), true);
}

namespace {
constexpr COLORREF kDigitMask = 0x0000FF;  // red
constexpr COLORREF kIconMask = 0xFFFFFF;

// The time digits of the entry lists: 0-9 and the colon, each 5 x 8 with a 3 x 5 glyph.
void DrawTimeDigits(CDC& dc) {
    static const char* const glyphs[11] = {
        "111101101101111", "010110010010111", "111001111100111", "111001111001111", "101101111001001",
        "111100111001111", "111100111101111", "111001010010010", "111101111101111", "111101111001111",
        "000010000010000",
    };
    dc.FillSolidRect(0, 0, 55, 8, kDigitMask);
    for (int g = 0; g < 11; ++g)
        for (int i = 0; i < 15; ++i)
            if (glyphs[g][i] == '1') dc.FillSolidRect(g * 5 + 1 + i % 3, 1 + i / 3, 1, 1, 0x000000);
}

// Image 0 of the entry icons marks an occurrence of a repeating item: two arrows chasing round.
void DrawEntryIcons(CDC& dc) {
    dc.FillSolidRect(0, 0, 16, 16, kIconMask);
    const COLORREF ink = 0x8B5A00;
    dc.FillSolidRect(4, 3, 8, 2, ink);    // top run, to the right
    dc.FillSolidRect(4, 11, 8, 2, ink);   // bottom run, to the left
    dc.FillSolidRect(2, 5, 2, 6, ink);    // left side
    dc.FillSolidRect(12, 5, 2, 6, ink);   // right side
    for (int i = 0; i < 3; ++i) {
        dc.FillSolidRect(9 + i, 1 + i, 1, 6 - 2 * i, ink);  // head on the top run
        dc.FillSolidRect(6 - i, 9 + i, 1, 6 - 2 * i, ink);  // head on the bottom run
    }
}

CImageList& MonthImages(bool digits) {
    static CImageList digitImages, entryIcons;
    if (!digitImages.IsCreated()) {
        AfxRegisterBitmap(CMonthView::IDB_TIME_DIGITS, 55, 8, DrawTimeDigits);
        AfxRegisterBitmap(CMonthView::IDB_ENTRY_ICONS, 16, 16, DrawEntryIcons);
        digitImages.Create(CMonthView::IDB_TIME_DIGITS, 5, 0, kDigitMask);
        entryIcons.Create(CMonthView::IDB_ENTRY_ICONS, 16, 0, kIconMask);
    }
    return digits ? digitImages : entryIcons;
}
}  // namespace

void AddAllCaseDates() {
    CScheduleFrame* frame = CScheduleFrame::Current();
    if (!frame) return;
    std::vector<const CCust*> debtors;
    if (ScheduleHost().loadAllDebtors)
        for (CCust* c : ScheduleHost().loadAllDebtors()) debtors.push_back(c);
    ReplaceAllCaseDates(frame->m_store, debtors, (OptionWords().extFlags & kBriefDeadlinesOption) != 0,
                        CourtNameFromMasters);
}

// ---- CMyLabel ----

BEGIN_MESSAGE_MAP(CMyLabel, CStatic)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

void CMyLabel::OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    CFont* old = dc.SelectObject(&LabelFont(m_bBold != 0));
    dc.FillSolidRect(&r, m_bSelected ? 0xD77800 : m_crBack);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_bSelected ? 0xFFFFFF : 0);
    CRect text = r;
    if (m_bShowMarks) {
        // The three biorhythm marks as small bars: grey none, amber near the turn, red on it.
        for (int i = 0; i < 3; ++i) {
            if (m_nMarks[i] < 0) continue;
            const COLORREF c = m_nMarks[i] == 2 ? 0x0000E0 : m_nMarks[i] == 1 ? 0x00A0F0 : 0xA0A0A0;
            dc.FillSolidRect(r.right - 10, 2 + 4 * i, 8, 3, c);
        }
        text.right -= 12;
    }
    const UINT align = m_nAlign == 0 ? DT_LEFT : m_nAlign == 2 ? DT_RIGHT : DT_CENTER;
    dc.DrawText(m_strText, &text, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc.SelectObject(old);
}

void CMyLabel::OnLButtonDown(UINT, CPoint) {
    if (m_pCell) m_pCell->Select();
}

void CMyLabel::OnRButtonDown(UINT, CPoint) {
    // The day's label is part of the cell: its menu, as on the entries below.
    if (m_pCell) m_pCell->ShowMenu();
}

// ---- CDayList ----

BEGIN_MESSAGE_MAP(CDayList, CMyListBox)
    ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

void CDayList::OnRButtonDown(UINT, CPoint p) {
    if (!m_pCell) return;
    // A right click on an entry selects it first, as the user expects.
    for (int i = 0; i < GetCount(); ++i) {
        CRect row;
        if (GetItemRect(i, &row) == 0 && row.PtInRect(p)) SetCurSel(i);
    }
    m_pCell->ShowMenu();
}

BOOL CDayList::PreTranslateMessage(MSG* msg) {
    if (m_pCell && msg->message == WM_KEYDOWN && IsMenuKey((UINT)msg->wParam)) {
        m_pCell->ShowMenu();
        return TRUE;
    }
    return CMyListBox::PreTranslateMessage(msg);
}

// ---- CSchItem ----

BEGIN_MESSAGE_MAP(CSchItem, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_COMMAND(CSchItem::ID_EDIT_ENTRY, &CSchItem::OnEditEntry)
    ON_COMMAND(CSchItem::ID_DELETE_ENTRY, &CSchItem::OnDeleteEntry)
    ON_COMMAND(CSchItem::ID_NEW_ENTRY, &CSchItem::OnNewEntry)
END_MESSAGE_MAP()

BOOL CSchItem::CreateCell(const CRect& rect, CWnd* parent, UINT id) {
    m_nCellId = id;
    return Create("STATIC", "noname", WS_CHILD | WS_VISIBLE | WS_BORDER, rect, parent, id);
}

int CSchItem::OnCreate(LPCREATESTRUCT cs) {
    m_label.m_pCell = this;
    m_list.m_pCell = this;
    m_label.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(0, 0, cs->cx, 16), this, m_nCellId + 1);
    m_list.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | WS_VSCROLL,
                  CRect(0, 16, cs->cx, cs->cy), this, m_nCellId + 2);
    m_list.label = &m_label;
    m_list.iconImages = &MonthImages(false);
    m_list.timeImages = &MonthImages(true);
    return 0;
}

void CSchItem::OnSize(UINT, int cx, int cy) {
    if (m_label.GetSafeHwnd()) m_label.MoveWindow(0, 0, cx, 16);
    if (m_list.GetSafeHwnd()) m_list.MoveWindow(0, 16, cx, std::max(cy - 16, 0));
}

BOOL CSchItem::DestroyWindow() {
    m_list.DeleteEntries();
    return CWnd::DestroyWindow();
}

void CSchItem::AddEntry(const CString& text, int scheduleId, int icon, __time64_t start, __time64_t end,
                        COLORREF textColour, COLORREF backColour) {
    auto* entry = new CMyListItem;
    entry->text = text;
    entry->scheduleId = scheduleId;
    entry->icon = icon;
    entry->startTime = start;
    entry->endTime = end;
    entry->textColor = textColour == (COLORREF)-1 ? 0 : textColour;
    entry->backColor = backColour == (COLORREF)-1 ? 0xFFFFFF : backColour;
    m_list.AddEntry(entry);
}

void CSchItem::Select() {
    if (auto* view = dynamic_cast<CMonthView*>(GetParent()))
        for (CSchItem* cell : view->m_cells)
            if (cell->m_label.m_bSelected && cell != this) {
                cell->m_label.m_bSelected = 0;
                cell->m_label.Invalidate();
            }
    m_label.m_bSelected = 1;
    m_label.Invalidate();
    m_list.SetFocus();
}

void CSchItem::StoreSelection() {
    CScheduleFrame* frame = CScheduleFrame::Current();
    if (!frame) return;
    frame->m_store.m_nCurCellId = (int)m_nCellId;
    const int sel = m_list.GetCurSel();
    const size_t index = sel >= 0 ? (size_t)m_list.GetItemData(sel) : m_list.entries.size();
    frame->m_store.m_nCurScheduleId = index < m_list.entries.size() ? m_list.entries[index]->scheduleId : -1;
}

void CSchItem::ShowMenu() {
    Select();
    CMenu menu;
    menu.CreatePopupMenu();
    if (m_list.GetCurSel() >= 0) {
        menu.AppendMenu(MF_STRING, ID_EDIT_ENTRY, "修正");
        menu.AppendMenu(MF_STRING, ID_DELETE_ENTRY, "削除");
    }
    menu.AppendMenu(MF_STRING, ID_NEW_ENTRY, "新規登録");
    CPoint p(20, 20);
    ClientToScreen(&p);
    menu.TrackPopupMenu(TPM_LEFTALIGN, p.x, p.y, this);
}

namespace {
void PostToMain(UINT id) {
    CScheduleFrame* frame = CScheduleFrame::Current();
    CWnd* main = frame && frame->m_pMainWnd ? frame->m_pMainWnd : AfxGetMainWnd();
    if (main) main->PostMessage(WM_COMMAND, id);
}
}  // namespace

void CSchItem::OnEditEntry() {
    StoreSelection();
    PostToMain(32772);
}
void CSchItem::OnDeleteEntry() {
    StoreSelection();
    PostToMain(32780);
}
void CSchItem::OnNewEntry() {
    StoreSelection();
    PostToMain(32781);
}

// ---- CMonthView ----

IMPLEMENT_DYNCREATE(CMonthView, CView)

BEGIN_MESSAGE_MAP(CMonthView, CView)
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_COMMAND(CMonthView::IDC_PREV, &CMonthView::OnPrevMonth)
    ON_COMMAND(CMonthView::IDC_NEXT, &CMonthView::OnNextMonth)
    ON_COMMAND(CMonthView::IDC_TODAY, &CMonthView::OnToday)
    ON_COMMAND(32787, &CMonthView::OnRefresh)
    ON_COMMAND(32780, &CMonthView::OnDeleteScheduleItem)
    ON_COMMAND(32781, &CMonthView::OnNewScheduleItem)
    ON_COMMAND(32831, &CMonthView::OnAddCaseDates)
    ON_COMMAND(32876, &CMonthView::OnPrintMonth)
    ON_COMMAND(32792, &CMonthView::OnSendToSupport)
END_MESSAGE_MAP()

CMonthView::CMonthView() {
    const CYmd today = YmdOf(LocalDayOf(SystemClock::Now()));
    m_nYear = today.year;
    m_nMonth = today.month;
}

CMonthView::~CMonthView() {
    for (CSchItem* cell : m_cells) delete cell;
}

BOOL CMonthView::DestroyWindow() {
    if (m_bMinuteTimer) KillTimer(kMinuteTimer);
    if (m_bCheckTimer) KillTimer(kCheckTimer);
    m_bMinuteTimer = m_bCheckTimer = false;
    for (CSchItem* cell : m_cells) cell->DestroyWindow();
    // The other views go without the month bar.
    if (CWnd* bar = MonthBar())
        if (CFrameWnd* frame = GetParentFrame()) frame->ShowControlBar(bar, FALSE, FALSE);
    return CView::DestroyWindow();
}

CRect CMonthView::CellRect(int index) const {
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    const int h = client.Height();
    const int r = index / 7, c = index % 7;
    return CRect(c * w / 7, (h - kHeaderHeight) * r / 6 + kHeaderHeight, (c + 1) * w / 7,
                 (h - kHeaderHeight) * (r + 1) / 6 + kHeaderHeight);
}

CWnd* CMonthView::MonthBar() const {
    CFrameWnd* frame = GetParentFrame();
    return frame ? frame->GetControlBar(IDW_MONTH_BAR) : nullptr;
}

CString CMonthView::MonthText() const {
    CWnd* bar = MonthBar();
    CWnd* text = bar ? bar->GetDlgItem(IDC_MONTH) : nullptr;
    return text ? text->GetWindowText() : CString();
}

void CMonthView::ShowMonthBar() {
    CFrameWnd* frame = GetParentFrame();
    if (!frame) return;
    if (CWnd* bar = MonthBar()) {
        frame->ShowControlBar(bar, TRUE, FALSE);
        return;
    }
    RegisterMonthBarResources();
    auto* bar = new CDialogBar;
    bar->m_bAutoDelete = TRUE;
    if (!bar->Create(frame, IDD_MONTH_BAR, CBRS_TOP, IDW_MONTH_BAR)) {
        delete bar;
        return;
    }
    if (auto* prev = dynamic_cast<CButton*>(bar->GetDlgItem(IDC_PREV))) prev->SetBitmap(IDB_PREV_MONTH, kMonthArrowMask);
    if (auto* next = dynamic_cast<CButton*>(bar->GetDlgItem(IDC_NEXT))) next->SetBitmap(IDB_NEXT_MONTH, kMonthArrowMask);
}

void CMonthView::ShowMonthText() {
    CString text;
    text.Format("%d年%d月", m_nYear, m_nMonth);
    if (CWnd* bar = MonthBar()) bar->SetDlgItemText(IDC_MONTH, text);
}

void CMonthView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    ShowMonthBar();
    ShowMonthText();
    // A stored birthday that names no day draws no marks, without a word: the options page that
    // took it said so once, and the calendar opens many times.
    if (CDate day; ScheduleHost().birthday && ReadTypedDate(ScheduleHost().birthday(), day)) m_birthday = day;
    for (int i = 0; i < 42; ++i) {
        auto* cell = new CSchItem;
        cell->CreateCell(CellRect(i), this, 1000 + 3 * i);
        m_cells.push_back(cell);
    }
    AddAllCaseDates();
    LayoutMonthDays();
    FillMonthCells();
    SetTimer(kSelectTodayTimer, 500);
    SetTimer(kMinuteTimer, MsToNextMinute());
    SetTimer(kCheckTimer, 1000);
    m_bMinuteTimer = m_bCheckTimer = true;
}

void CMonthView::OnDraw(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(0, 0, client.Width(), kHeaderHeight, 0xDCDCDC);
    CFont font;
    font.CreateFont(12, 6, 0, 0, 400, 0, 0, 0, 128, 0, 0, 0, 0, "ＭＳ ゴシック");
    CFont* old = dc->SelectObject(&font);
    dc->SetBkMode(TRANSPARENT);
    int left = 0;
    for (int i = 0; i < 7; ++i) {
        const int right = (i + 1) * client.Width() / 7 - 1;
        CRect part(left, 0, right, kHeaderHeight);
        dc->Draw3dRect(&part, 0xFFFFFF, 0xC0C0C0);
        dc->DrawText(kWeekdayNames[i], &part, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        left = right + 1;
    }
    dc->SelectObject(old);
}

void CMonthView::OnSize(UINT, int, int) {
    for (size_t i = 0; i < m_cells.size(); ++i) m_cells[i]->MoveWindow(CellRect((int)i));
    Invalidate();
}

void CMonthView::LayoutMonthDays() {
    const int64_t start = GridStartDay(m_nYear, m_nMonth);
    m_tGridStart = MidnightOf(start);
    const bool marks = ScheduleHost().biorhythm && ScheduleHost().biorhythm() != 0 && !m_birthday.IsEmpty();
    for (size_t i = 0; i < m_cells.size(); ++i) {
        CSchItem* cell = m_cells[i];
        const int64_t d = start + (int64_t)i;
        cell->m_tDate = MidnightOf(d);
        CMyLabel& label = cell->m_label;
        label.m_strText = DayLabelText(d);
        label.m_bBold = YmdOf(d).month == m_nMonth;
        label.m_nAlign = 1;
        label.m_crBack = DayLabelColour(d);
        label.m_bSelected = 0;
        label.m_bShowMarks = marks;
        if (marks) BiorhythmMarks(m_birthday, d, label.m_nMarks);
        label.Invalidate();
    }
}

void CMonthView::FillDayCell(CSchItem& cell, __time64_t day) {
    CScheduleFrame* frame = CScheduleFrame::Current();
    cell.m_list.DeleteEntries();
    if (!frame) return;
    for (CScheduleItem* item : CollectDayItems(frame->m_store, day))
        cell.AddEntry(item->m_strTitle, item->m_nID, item->IsOccurrence() ? 0 : -1, item->m_tStart, item->m_tEnd,
                      item->m_crText, item->m_crBack);
}

void CMonthView::FillMonthCells() {
    for (size_t i = 0; i < m_cells.size(); ++i) {
        FillDayCell(*m_cells[i], m_tGridStart + (__time64_t)i * 86400);
        m_cells[i]->Invalidate();
    }
}

void CMonthView::ClearDayCells() {
    for (CSchItem* cell : m_cells) cell->m_list.DeleteEntries();
}

CSchItem* CMonthView::CellOfControl(int id) const {
    for (CSchItem* cell : m_cells)
        if ((int)cell->m_nCellId <= id && id <= (int)cell->m_nCellId + 2) return cell;
    return nullptr;
}

void CMonthView::SelectToday() {
    const __time64_t today = MidnightOf(LocalDayOf(SystemClock::Now()));
    for (CSchItem* cell : m_cells)
        if (cell->m_tDate == today) cell->Select();
}

void CMonthView::OnTimer(UINT_PTR id) {
    if (id == kSelectTodayTimer) {
        KillTimer(kSelectTodayTimer);
        SelectToday();
    } else if (id == kMinuteTimer) {
        KillTimer(kMinuteTimer);
        m_bMinuteTimer = false;
        if (ScheduleHost().minuteStep) ScheduleHost().minuteStep();
        if (CScheduleFrame* frame = CScheduleFrame::Current()) frame->CheckAlarms();
        SetTimer(kMinuteTimer, MsToNextMinute());
        m_bMinuteTimer = true;
    } else if (id == kCheckTimer) {
        KillTimer(kCheckTimer);
        m_bCheckTimer = false;
        if (CScheduleFrame* frame = CScheduleFrame::Current())
            if (frame->CheckSharedSchedule()) FillMonthCells();
        SetTimer(kCheckTimer, 10000);
        m_bCheckTimer = true;
    }
}

void CMonthView::StepMonthBy(int delta) {
    if (delta) StepMonth(m_nYear, m_nMonth, delta);
    ShowMonthText();
    ClearDayCells();
    LayoutMonthDays();
    FillMonthCells();
}

void CMonthView::OnPrevMonth() { StepMonthBy(-1); }
void CMonthView::OnNextMonth() { StepMonthBy(1); }

void CMonthView::OnToday() {
    const CYmd today = YmdOf(LocalDayOf(SystemClock::Now()));
    m_nYear = today.year;
    m_nMonth = today.month;
    SetTimer(kSelectTodayTimer, 500);
    StepMonthBy(0);
}

void CMonthView::OnRefresh() { FillMonthCells(); }

void CMonthView::OnNewScheduleItem() {
    CScheduleFrame* frame = CScheduleFrame::Current();
    if (!frame) return;
    frame->TakeFolders();
    CSchItem* cell = CellOfControl(frame->m_store.m_nCurCellId);
    const __time64_t day = cell ? cell->m_tDate : MidnightOf(LocalDayOf(SystemClock::Now()));
    CScheduleUi ui = frame->Ui();
    ui.refill = [this] { FillMonthCells(); };
    NewScheduleItem(frame->m_store, day, ui);
    frame->BuildTodaySchedule();
}

void CMonthView::OnDeleteScheduleItem() {
    CScheduleFrame* frame = CScheduleFrame::Current();
    if (!frame) return;
    frame->TakeFolders();
    CScheduleUi ui = frame->Ui();
    ui.refill = [this] { FillMonthCells(); };
    DeleteScheduleItem(frame->m_store, ui);
    frame->BuildTodaySchedule();
}

void CMonthView::OnAddCaseDates() {
    CScheduleFrame* frame = CScheduleFrame::Current();
    if (!frame || !ScheduleHost().loadedList) return;
    for (CCust* c : ScheduleHost().loadedList())
        if (c->ID == frame->m_nLastOpenedDebtor)
            AddCaseDates(frame->m_store, *c, (OptionWords().extFlags & kBriefDeadlinesOption) != 0, CourtNameFromMasters);
}

void CMonthView::OnPrintMonth() { PrintMonth(this, m_nYear, m_nMonth); }

void CMonthView::OnSendToSupport() { SendScheduleToSupport(this); }
