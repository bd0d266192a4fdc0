#include "schedule/dialogs/ScheduleFrame.h"

#include "common/EraDate.h"
#include "controls/ControlServices.h"
#include "core/MessageBox.h"
#include "gui/PopupWindows.h"
#include "gui/Sound.h"
#include "gui/WndExtras.h"
#include "gui/WinApp.h"
#include "model/AppServices.h"
#include "schedule/Alarms.h"
#include "schedule/Occurrences.h"
#include "schedule/ScheduleDays.h"
#include "schedule/ScheduleHost.h"
#include "schedule/dialogs/ScheduleDialogs.h"

namespace {
CScheduleFrame* g_current = nullptr;
IAlarmSound* g_soundOverride = nullptr;

constexpr int kMemoId = 201;
constexpr UINT_PTR kBlinkBase = 8192;

// The desktop's audio output; without one the alarm stays silent and the note still blinks.
class CDesktopAlarmSound : public IAlarmSound {
public:
    void PlayLoop(const CString& path) override { PlaySound(path, nullptr, SND_FILENAME | SND_ASYNC | SND_LOOP); }
    void Stop() override { PlaySound(nullptr, nullptr, 0); }
};

CFont& NoteFont() {
    static CFont font;
    static bool made = false;
    if (!made) {
        font.CreateFont(12, 6, 0, 0, 400, 0, 0, 0, 128, 0, 0, 0, 0, "ＭＳ ゴシック");
        made = true;
    }
    return font;
}
}  // namespace

IAlarmSound& AlarmSound() {
    static CDesktopAlarmSound desktop;
    return g_soundOverride ? *g_soundOverride : desktop;
}
void SetAlarmSoundForTest(IAlarmSound* sound) { g_soundOverride = sound; }

CScheduleFrame::CScheduleFrame(CWnd* mainWnd) : m_pMainWnd(mainWnd) { g_current = this; }

CScheduleFrame::~CScheduleFrame() {
    DestroyAllNotes();
    if (g_current == this) g_current = nullptr;
}

CScheduleFrame* CScheduleFrame::Current() { return g_current; }

namespace {
class CFrameScheduleSelection : public IScheduleSelection {
public:
    void SetSelection(int scheduleId, int dayCellId) override {
        CScheduleFrame* frame = CScheduleFrame::Current();
        if (!frame) return;
        frame->m_store.m_nCurScheduleId = scheduleId;
        frame->m_store.m_nCurCellId = dayCellId;
    }
};
}  // namespace

void InstallScheduleSelection() {
    static CFrameScheduleSelection selection;
    ControlServices().schedule = &selection;
}

void CScheduleFrame::LoadToDoFiles(const CString& folder) {
    m_toDoSets.LoadToDoFiles(AppFolders().dataFolder, folder);
    if (!m_toDoSets.m_strLoadError.IsEmpty()) AfxMessageBox(m_toDoSets.m_strLoadError, MB_OK | MB_ICONEXCLAMATION);
}

void CScheduleFrame::TakeFolders() {
    if (ScheduleHost().schFolder) m_store.m_strSchFolder = ScheduleHost().schFolder();
    if (ScheduleHost().shareFolder) m_store.m_strShareFolder = ScheduleHost().shareFolder();
}

void CScheduleFrame::LoadLocalSchedule() {
    TakeFolders();
    CWaitCursor wait;
    m_store.LoadLocal();
}
void CScheduleFrame::LoadSharedSchedule() {
    TakeFolders();
    CWaitCursor wait;
    m_store.LoadShared();
}
void CScheduleFrame::ReadSharedScheduleFile() {
    TakeFolders();
    m_store.ReadSharedFile();
}
void CScheduleFrame::SaveLocalSchedule() {
    TakeFolders();
    CWaitCursor wait;
    m_store.SaveLocal();
}
void CScheduleFrame::SaveSharedSchedule() {
    TakeFolders();
    CWaitCursor wait;
    m_store.SaveShared();
}
bool CScheduleFrame::LockSharedSchedule() {
    TakeFolders();
    return m_store.LockShared();
}

bool CScheduleFrame::CheckSharedSchedule() {
    TakeFolders();
    if (!m_store.CheckShared()) return false;
    const std::vector<CScheduleItem*> items = m_store.Items();
    for (size_t i = items.size(); i-- > 0;) {
        CScheduleItem* item = items[i];
        if (!(item->m_dwFlags & CScheduleItem::flagShared)) continue;
        if (item->IsSticky()) {
            UpdateAlarmPopup(*item);
        } else if (CPopupSch* note = FindNote(item->m_nID)) {
            // Another PC released the note: only the window goes, the file already says so.
            RemoveNote(note);
        }
    }
    return true;
}

CNoteRect CScheduleFrame::DesktopRect() const {
    CRect r;
    AfxGetDesktopRect(&r);
    // Notes open below the main window's title bar, so that they never cover its buttons.
    if (m_pMainWnd && m_pMainWnd->GetSafeHwnd()) {
        CPoint clientTop(0, 0);
        m_pMainWnd->ClientToScreen(&clientTop);
        if (clientTop.y > r.top && clientTop.y <= r.bottom - 100) r.top = clientTop.y;
    }
    return CNoteRect{r.left, r.top, r.right, r.bottom};
}

CPopupSch* CScheduleFrame::FindNote(int id) const {
    for (CPopupSch* note : m_notes)
        if (note->m_nID == id) return note;
    return nullptr;
}

CPopupSch* CScheduleFrame::OpenNote(const CScheduleItem& item) {
    auto* note = new CPopupSch;
    note->m_nMode = 2;
    note->m_nID = item.m_nID;
    note->m_tStart = item.m_tStart;
    note->m_tEnd = item.m_tEnd;
    note->m_strTitle = item.m_strTitle;
    note->m_strMemo = item.m_strMemo;
    note->m_crColour = item.m_crBack;
    note->m_pFont = &NoteFont();
    const CNoteRect rect = item.m_rcNote.IsEmpty() ? DefaultNotePlacement(DesktopRect(), (int)m_notes.size()) : item.m_rcNote;
    if (!note->CreateNote(rect)) {
        delete note;
        return nullptr;
    }
    m_notes.push_back(note);
    return note;
}

void CScheduleFrame::RemoveNote(CPopupSch* note) {
    for (size_t i = 0; i < m_notes.size(); ++i)
        if (m_notes[i] == note) m_notes.erase(m_notes.begin() + (ptrdiff_t)i);
    note->DestroyWindow();
    delete note;
}

void CScheduleFrame::DestroyAllNotes() {
    while (!m_notes.empty()) RemoveNote(m_notes.back());
}

void CScheduleFrame::CheckAlarms() {
    const __time64_t now = SystemClock::Now();
    for (const CAlarmKey& key : DueAlarmKeys(m_store, now)) {
        CScheduleItem* item = FindDueAlarm(m_store, key, now);
        if (!item) continue;
        CPopupSch* note = FindNote(item->m_nID);
        if (note) {
            note->BringWindowToTop();
        } else {
            note = OpenNote(*item);
            if (!note) return;
            if (!item->IsSticky()) {
                item->m_dwFlags |= CScheduleItem::flagSticky;
                SaveStickyChange(m_store, *item);
                // The save may have taken in another PC's deletion (local.sch, or share.sch reloaded
                // under the lock): no note stays for an item that is gone.
                if (!FindScheduleItem(note->m_nID)) {
                    RemoveNote(note);
                    continue;
                }
            }
        }
        note->StartBlinking();
        const CScheduleItem* current = FindScheduleItem(note->m_nID);
        if (current && !current->m_strSound.IsEmpty() && IsPlayableSound(current->m_strSound))
            AlarmSound().PlayLoop(current->m_strSound);
    }
}

void CScheduleFrame::RestoreAlarmPopups() {
    for (CScheduleItem* item : m_store.Items()) {
        const bool sticky = item->IsSticky() && !item->IsOccurrence();
        CPopupSch* note = FindNote(item->m_nID);
        if (sticky && !note) {
            if (!OpenNote(*item)) return;
        } else if (!item->IsSticky() && note) {
            RemoveNote(note);
        }
    }
}

void CScheduleFrame::UpdateAlarmPopup(CScheduleItem& item) {
    CPopupSch* note = FindNote(item.m_nID);
    if (!note) {
        OpenNote(item);
        return;
    }
    note->m_tStart = item.m_tStart;
    note->m_tEnd = item.m_tEnd;
    note->m_strTitle = item.m_strTitle;
    note->m_strMemo = item.m_strMemo;
    note->m_crColour = item.m_crBack;
    note->SetMemoText();
    note->Invalidate();
}

void CScheduleFrame::BuildTodaySchedule() { m_today = BuildTodayItems(m_store, SystemClock::Now()); }

void CScheduleFrame::OnCloseAlarmPopup() {
    CPopupSch* note = FindNote(m_store.m_nCurScheduleId);
    if (!note) return;
    const int id = note->m_nID;
    CRect r;
    note->GetWindowRect(&r);
    RemoveNote(note);
    StoreNoteClosed(m_store, id, CNoteRect{r.left, r.top, r.right, r.bottom}, m_store.m_nReleaseFlag != 0);
}

CScheduleUi CScheduleFrame::Ui() {
    CScheduleUi ui;
    ui.runItemDialog = [this](CScheduleItemValues& values) {
        CScheduleItemDlg dlg(m_pMainWnd);
        dlg.m_values = values;
        if (dlg.DoModal() != IDOK) return false;
        values = dlg.m_values;
        return true;
    };
    ui.updateNote = [this](CScheduleItem& item) { UpdateAlarmPopup(item); };
    ui.closeNote = [this](int id, bool release) {
        CPopupSch* note = FindNote(id);
        if (!note) return;
        if (!FindScheduleItem(id)) {
            RemoveNote(note);
            return;
        }
        m_store.m_nCurScheduleId = id;
        m_store.m_nReleaseFlag = release ? 1 : 0;
        OnCloseAlarmPopup();
    };
    ui.openCaseDate = [this](const CScheduleItem& item) {
        if (!ScheduleHost().loadedList || !ScheduleHost().openDebtorCase) return false;
        const int owner = item.m_nOwnerDebtorID;
        for (CCust* c : ScheduleHost().loadedList()) {
            if (c->ID != owner) continue;
            const int stage = c->GetStage();
            ScheduleHost().openDebtorCase(c, stage == 4 ? 4 : stage == 6 ? 3 : 2);
            m_store.DeleteWhere([&](const CScheduleItem& x) { return x.IsCaseDate() && x.m_nOwnerDebtorID == owner; });
            m_nLastOpenedDebtor = owner;
            if (m_pMainWnd) {
                m_pMainWnd->PostMessage(WM_COMMAND, ID_SCHEDULE_ADD_CASE_DATES);
                m_pMainWnd->PostMessage(WM_COMMAND, ID_SCHEDULE_REFRESH);
            }
            return true;
        }
        return false;
    };
    ui.refill = [this] {
        if (m_pMainWnd) m_pMainWnd->PostMessage(WM_COMMAND, ID_SCHEDULE_REFRESH);
    };
    return ui;
}

void CScheduleFrame::OnEditScheduleItem() {
    TakeFolders();
    EditScheduleItem(m_store, Ui());
    BuildTodaySchedule();
}

// ---- CPopupSch ----

BEGIN_MESSAGE_MAP(CPopupSch, CMiniFrameWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_NCHITTEST()
    ON_WM_SETCURSOR()
    ON_WM_TIMER()
    ON_WM_CLOSE()
    ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

CPopupSch::CPopupSch() = default;

CPopupSch::~CPopupSch() {
    if (GetSafeHwnd()) DestroyWindow();
}

BOOL CPopupSch::CreateNote(const CNoteRect& r) {
    return CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, nullptr, "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                    CRect(r.left, r.top, r.right, r.bottom));
}

int CPopupSch::OnCreate(LPCREATESTRUCT) {
    if (!m_pMemo) {
        m_pMemo = new CEdit;
        m_pMemo->Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, CRect(1, 38, 10, 10), this,
                        kMemoId);
        if (m_pFont) m_pMemo->SetFont(m_pFont);
    }
    SetLayeredWindowAttributes(0, 178, LWA_ALPHA);
    SetMemoText();
    return 0;
}

BOOL CPopupSch::DestroyWindow() {
    if (m_pMemo) {
        m_pMemo->DestroyWindow();
        delete m_pMemo;
        m_pMemo = nullptr;
    }
    StopBlinking();
    if (m_bResizing && CWnd::GetCapture() == this) ReleaseCapture();
    m_bResizing = false;
    return CMiniFrameWnd::DestroyWindow();
}

void CPopupSch::SetMemoText() {
    if (!m_pMemo) return;
    m_pMemo->SetWindowText(m_strMemo);
    AfxSetControlColors(m_pMemo, 0x000000, m_crColour);
}

CString CPopupSch::HeaderText() const {
    const CYmd d = YmdOf(LocalDayOf(m_tStart));
    CString text;
    if (m_tStart == m_tEnd) {
        text.Format("%d/%02d/%02d", d.year, d.month, d.day);
    } else {
        const int m = MinuteOfDay(m_tStart);
        text.Format("%d/%02d/%02d %02d:%02d", d.year, d.month, d.day, m / 60, m % 60);
    }
    return text;
}

void CPopupSch::OnSize(UINT, int cx, int cy) {
    if (m_pMemo && m_pMemo->GetSafeHwnd()) m_pMemo->MoveWindow(1, 38, cx - 2, cy - 39);
    Invalidate();
}

void CPopupSch::OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    CFont* old = m_pFont ? dc.SelectObject(m_pFont) : nullptr;
    dc.FillSolidRect(&r, m_crColour);
    CPen pen(PS_SOLID, 1, m_crColour & 0x3F3F3F);
    CPen* oldPen = dc.SelectObject(&pen);
    dc.MoveTo(r.left, r.top);
    dc.LineTo(r.right - 1, r.top);
    dc.LineTo(r.right - 1, r.bottom - 1);
    dc.LineTo(r.left, r.bottom - 1);
    dc.LineTo(r.left, r.top);
    // The two buttons of the header: close (x) and edit (pen), highlighted under the pointer.
    const COLORREF closeBack = (m_nButtons & 0x2) ? 0x3F3FFF : 0xE0E0E0;
    const COLORREF editBack = (m_nButtons & 0x4) ? 0xFFBF3F : 0xE0E0E0;
    dc.FillSolidRect(r.right - 15, 3, 12, 12, closeBack);
    dc.FillSolidRect(r.right - 15, 20, 12, 12, editBack);
    dc.MoveTo(r.right - 13, 5);
    dc.LineTo(r.right - 5, 13);
    dc.MoveTo(r.right - 5, 5);
    dc.LineTo(r.right - 13, 13);
    dc.MoveTo(r.right - 13, 29);
    dc.LineTo(r.right - 5, 22);
    dc.SelectObject(oldPen);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(0);
    CRect header(17, 1, r.right - 17, 19);
    dc.DrawText(HeaderText(), &header, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    CRect title(2, 19, r.right - 17, 35);
    dc.DrawText(m_strTitle, &title, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (old) dc.SelectObject(old);
}

LRESULT CPopupSch::OnNcHitTest(CPoint screen) {
    CRect w;
    GetWindowRect(&w);
    m_nButtons &= (BYTE)~0x18;
    int edge = 8;
    switch (NoteHitTest(screen.x - w.left, screen.y - w.top, w.Width(), w.Height(), edge)) {
        case NoteHit::closeButton: m_nButtons |= 0x8; return HTSYSMENU;
        case NoteHit::editButton: m_nButtons |= 0x10; return HTSYSMENU;
        case NoteHit::caption: return HTCAPTION;
        case NoteHit::body:
            // The pointer in the body stops the alarm: the blinking and the sound.
            if (m_bBlinking) {
                StopBlinking();
                AlarmSound().Stop();
            }
            return HTCLIENT;
        case NoteHit::border: break;
    }
    m_nEdge = (BYTE)edge;
    return HTSIZE;
}

BOOL CPopupSch::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    if (hitTest == HTSIZE && m_nEdge != 8) {
        switch (m_nEdge) {
            case 0:
            case 2: AfxSetWindowCursor(this, IDC_SIZEWE); break;
            case 1: AfxSetWindowCursor(this, IDC_SIZENS); break;
            case 5: AfxSetWindowCursor(this, IDC_SIZENESW); break;
            default: AfxSetWindowCursor(this, IDC_SIZENWSE); break;
        }
        return TRUE;
    }
    return CMiniFrameWnd::OnSetCursor(wnd, hitTest, message);
}

BOOL CPopupSch::PreTranslateMessage(MSG* msg) {
    switch (msg->message) {
        case WM_NCMOUSEMOVE: {
            const bool overClose = (m_nButtons & 0x8) != 0, overEdit = (m_nButtons & 0x10) != 0;
            const BYTE before = m_nButtons;
            if (!(m_nButtons & 0x2) && overClose)
                m_nButtons |= 0x2;
            else if ((m_nButtons & 0x2) && !overClose)
                m_nButtons &= (BYTE)~0x2;
            else if (!(m_nButtons & 0x4) && overEdit)
                m_nButtons |= 0x4;
            else if ((m_nButtons & 0x4) && !overEdit)
                m_nButtons &= (BYTE)~0x4;
            if (m_nButtons != before) Invalidate();
            break;
        }
        case WM_NCLBUTTONDOWN:
            if (msg->wParam == HTSIZE) {
                SetCapture();
                m_last = CPoint((short)LOWORD(msg->lParam), (short)HIWORD(msg->lParam));
                m_bResizing = true;
                return TRUE;
            }
            if (msg->wParam == HTSYSMENU) {
                if (m_nButtons & 0x2)
                    PostClose(true, false);
                else if (m_nButtons & 0x4)
                    PostMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
                return TRUE;
            }
            break;
        case WM_MOUSEMOVE:
            if (m_bResizing) {
                CPoint now((short)LOWORD(msg->lParam), (short)HIWORD(msg->lParam));
                ClientToScreen(&now);
                const int dx = now.x - m_last.x, dy = now.y - m_last.y;
                m_last = now;
                CRect w;
                GetWindowRect(&w);
                int left = w.left, width = w.Width(), height = w.Height();
                switch (m_nEdge) {
                    case 0: width += dx; break;
                    case 1: height += dy; break;
                    case 2: left += dx, width -= dx; break;
                    case 4: width += dx, height += dy; break;
                    case 5: left += dx, width -= dx, height += dy; break;
                    default: break;
                }
                MoveWindow(left, w.top, std::max(width, 40), std::max(height, 40));
                return TRUE;
            }
            break;
        case WM_LBUTTONUP:
            if (m_bResizing) {
                ReleaseCapture();
                m_bResizing = false;
                return TRUE;
            }
            break;
        case WM_NCMOUSELEAVE: {
            const BYTE before = m_nButtons;
            if (m_nButtons & 0x2)
                m_nButtons &= (BYTE)~0xA;
            else if (m_nButtons & 0x4)
                m_nButtons &= (BYTE)~0x14;
            if (m_nButtons != before) Invalidate();
            break;
        }
        default: break;
    }
    return CMiniFrameWnd::PreTranslateMessage(msg);
}

void CPopupSch::StartBlinking() {
    if (m_bBlinking) return;
    SetTimer(kBlinkBase + (UINT_PTR)m_nID, 500);
    m_crSecond = m_crColour;
    m_crColour &= 0xCCCCCC;
    m_bBlinking = 1;
    m_nPhase = 1;
    SetMemoText();
    Invalidate();
}

void CPopupSch::StopBlinking() {
    if (!m_bBlinking) return;
    KillTimer(kBlinkBase + (UINT_PTR)m_nID);
    m_bBlinking = 0;
    if (m_nPhase == 1) std::swap(m_crColour, m_crSecond);
    m_nPhase = 0;
    SetMemoText();
    if (GetSafeHwnd()) Invalidate();
}

void CPopupSch::OnTimer(UINT_PTR) {
    std::swap(m_crColour, m_crSecond);
    m_nPhase = !m_nPhase;
    SetMemoText();
    Invalidate(FALSE);
}

void CPopupSch::PostClose(bool release, bool edit) {
    CScheduleFrame* frame = CScheduleFrame::Current();
    if (!frame) return;
    frame->m_store.m_nCurScheduleId = m_nID;
    frame->m_store.m_nReleaseFlag = release ? 1 : 0;
    CWnd* main = frame->m_pMainWnd ? frame->m_pMainWnd : AfxGetMainWnd();
    if (!main) return;
    main->PostMessage(WM_COMMAND, ID_SCHEDULE_CLOSE_NOTE);
    if (edit) main->PostMessage(WM_COMMAND, ID_SCHEDULE_EDIT_ITEM);
}

// A close request of the note's own (WM_CLOSE) releases it; the desktop's close (Alt+F4) arrives
// as the system command and leaves the note alone.
void CPopupSch::OnClose() { PostClose(true, false); }

void CPopupSch::OnSysCommand(UINT id, LPARAM lParam) {
    switch (id & 0xFFF0) {
        case SC_CLOSE: return;
        case SC_MAXIMIZE: PostClose(false, true); return;
        default: CMiniFrameWnd::OnSysCommand(id, lParam);
    }
}
