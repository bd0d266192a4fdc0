/*
 * Plays the user's part in GUI tests, working the controls of modal dialogs, answering choices and
 * reading back what windows show. Each hook takes the front entry of the queue for its kind, so
 * answers must be queued before the tested code opens the dialog. For a modal dialog that entry is
 * a script, which receives a CDialogDriver around the dialog and reaches the controls by id.
 * Mistakes are reported with ADD_FAILURE, which lets the test run on, so a hook with nothing
 * queued also returns a cancelling result. Queues and records sit in one shared instance and last
 * until Reset.
 */
#include "testing/UiDriver.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QElapsedTimer>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QSpinBox>
#include <QTabBar>
#include <QWidget>

#include "core/CodePage.h"
#include "core/Paths.h"
#include "gui/MessageBox.h"
#include "gui/Controls.h"
#include "gui/FileDialog.h"
#include "gui/GuiPrivate.h"
#include "gui/Menu.h"

namespace {
std::string U8(const CString& s) { return CodePage::ToUtf8(s); }

// Goes down submenus depth first and joins the captions with ">": an item "Open" in a pop-up
// "File" is listed as "File>Open". The pop-up itself gets no entry, so an empty submenu leaves no
// trace in the list.
void CollectTexts(const CMenu& menu, std::vector<CString>& out, const CString& prefix) {
    for (const CMenu::Item& it : menu.Items()) {
        if (it.flags & MF_SEPARATOR) continue;
        if (it.popup)
            CollectTexts(*it.popup, out, prefix + it.text + ">");
        else
            out.push_back(prefix + it.text);
    }
}
}  // namespace

// ---------------------------------------------------------------------------------------------
CWnd* CDialogDriver::Item(int id) const {
    CWnd* w = m_dlg.GetDlgItem(id);
    // The failure does not end the test, so callers still have to cope with the null returned
    // here.
    if (!w) ADD_FAILURE() << "dialog " << Id() << " has no control " << id;
    return w;
}

void CDialogDriver::SetText(int id, const char* text) {
    if (CWnd* w = Item(id)) {
        if (!w->IsWindowEnabled()) ADD_FAILURE() << "control " << id << " is disabled";
        w->SetWindowText(text);
        // The parent hears of a combo box's new text through this explicit notification, sent
        // after the text is in place so that a handler can read it.
        if (dynamic_cast<CComboBox*>(w)) w->NotifyCommand(CBN_EDITCHANGE);
    }
}

CString CDialogDriver::Text(int id) const {
    CWnd* w = Item(id);
    return w ? w->GetWindowText() : CString();
}

void CDialogDriver::Check(int id, bool on) {
    auto* b = dynamic_cast<CButton*>(Item(id));
    if (!b) return;
    // A click would toggle a check box that is already right. An indeterminate box counts as not
    // checked, so it is left alone when on is false and clicked when on is true.
    if ((b->GetCheck() == BST_CHECKED) == on) return;
    Click(id);
    // A radio button is only ever turned on by a click.
    if (!on && b->GetCheck() == BST_CHECKED) b->SetCheck(BST_UNCHECKED);
}

bool CDialogDriver::IsChecked(int id) const {
    auto* b = dynamic_cast<CButton*>(Item(id));
    return b && b->GetCheck() == BST_CHECKED;
}

void CDialogDriver::Select(int id, int index) {
    CWnd* w = Item(id);
    if (auto* c = dynamic_cast<CComboBox*>(w)) {
        if (index < 0 || index >= c->GetCount()) ADD_FAILURE() << "combo " << id << " has no item " << index;
        // The selection is set before the notifications go out, so a handler that asks for the
        // current item gets the new one. CBN_CLOSEUP follows as if the list had been dropped down
        // and shut.
        c->SetCurSel(index);
        c->NotifyCommand(CBN_SELCHANGE);
        c->NotifyCommand(CBN_CLOSEUP);
    } else if (auto* l = dynamic_cast<CListBox*>(w)) {
        if (index < 0 || index >= l->GetCount()) ADD_FAILURE() << "list " << id << " has no item " << index;
        l->SetCurSel(index);
        l->NotifyCommand(LBN_SELCHANGE);
    } else if (w) {
        ADD_FAILURE() << "control " << id << " is not a combo or list box";
    }
}

void CDialogDriver::SelectString(int id, const char* text) {
    CWnd* w = Item(id);
    int i = -1;
    // A start of -1 searches from the first item. A control of neither kind leaves i at -1 and is
    // reported below as lacking the item; a missing control is reported twice, by Item and here.
    if (auto* c = dynamic_cast<CComboBox*>(w)) i = c->FindStringExact(-1, text);
    if (auto* l = dynamic_cast<CListBox*>(w)) i = l->FindStringExact(-1, text);
    if (i < 0) {
        ADD_FAILURE() << "control " << id << " has no item \"" << U8(text) << "\"";
        return;
    }
    Select(id, i);
}

void CDialogDriver::SelectRow(int id, int row) {
    auto* l = dynamic_cast<CListCtrl*>(Item(id));
    if (!l) return;
    // Row -1 stands for all rows, as in Win32. Without this a multiple-selection list would keep
    // its earlier rows selected beside the new one, unlike after a plain click.
    l->SetItemState(-1, 0, LVIS_SELECTED);
    l->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CDialogDriver::DoubleClickRow(int id, int row) {
    auto* l = dynamic_cast<CListCtrl*>(Item(id));
    if (!l) return;
    // The first click of a real double-click selects the row, so a NM_DBLCLK handler that works on
    // the selection finds it there.
    SelectRow(id, row);
    // Only the code and the row are filled in here; the column and the click point stay zero.
    NMITEMACTIVATE nm{};
    nm.hdr.code = NM_DBLCLK;
    nm.iItem = row;
    l->NotifyParent(&nm.hdr);
}

void CDialogDriver::SelectTab(int id, int index) {
    auto* t = dynamic_cast<CTabCtrl*>(Item(id));
    if (!t) return;
    QTabBar* bar = gui::WidgetOf(t)->findChild<QTabBar*>();
    if (!bar || index < 0 || index >= bar->count()) {
        ADD_FAILURE() << "tab control " << id << " has no tab " << index;
        return;
    }
    // The click is announced before the index changes, so whoever listens still sees the old tab
    // as current. setCurrentIndex then signals a change only if the index differs, so clicking the
    // current tab switches nothing.
    emit bar->tabBarClicked(index);
    bar->setCurrentIndex(index);
}

void CDialogDriver::StepSpin(int id, int steps) {
    auto* s = dynamic_cast<CSpinButtonCtrl*>(Item(id));
    if (!s) return;
    auto* box = qobject_cast<QSpinBox*>(gui::WidgetOf(s));
    if (!box) return;
    // Steps are made singly so that each one is reported like one arrow click: -3 gives three
    // calls of stepBy(-1), not one jump of three.
    for (int i = 0; i < (steps < 0 ? -steps : steps); ++i) box->stepBy(steps < 0 ? -1 : 1);
}

void CDialogDriver::Click(int id) {
    CWnd* w = Item(id);
    if (!w) return;
    // The click is dropped after the failure, since a user could not press a disabled button
    // either.
    if (!w->IsWindowEnabled()) {
        ADD_FAILURE() << "button " << id << " of dialog " << Id() << " is disabled";
        return;
    }
    if (auto* b = dynamic_cast<CButton*>(w)) {
        b->Click();
        return;
    }
    // A control that is not a CButton has no click of its own, so only the BN_CLICKED notification
    // is sent for it.
    w->NotifyCommand(BN_CLICKED);
}

bool CDialogDriver::IsEnabled(int id) const {
    CWnd* w = Item(id);
    return w && w->IsWindowEnabled();
}

bool CDialogDriver::IsVisible(int id) const {
    CWnd* w = Item(id);
    return w && w->IsWindowVisible();
}

namespace {
// Top to bottom by lines (a widget starting above the bottom of a line's first widget shares its
// line), left to right within a line.
void SortReadingOrder(std::vector<QWidget*>& widgets) {
    // Sorting by top edge first puts a line's widgets next to each other, the highest in front.
    // With a first widget at y 10 and height 20, bottom() is 29, so one at y 28 joins the line and
    // one at y 29 starts the next. The comparison stays with the line's first widget, so a
    // staircase of overlapping widgets does not run together into one line.
    std::stable_sort(widgets.begin(), widgets.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    for (size_t first = 0; first < widgets.size();) {
        size_t end = first + 1;
        while (end < widgets.size() && widgets[end]->y() < widgets[first]->geometry().bottom()) ++end;
        std::stable_sort(widgets.begin() + (std::ptrdiff_t)first, widgets.begin() + (std::ptrdiff_t)end,
                         [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
        first = end;
    }
}
}  // namespace

// Frames and controls are siblings below the dialog, so geometry decides what belongs to a group:
// the control's whole rectangle must lie within the frame's. One that sticks out is left out, and
// one within two nested frames is listed under both.
std::vector<CGroupBoxSeen> CDialogDriver::GroupBoxes() const {
    std::vector<CGroupBoxSeen> out;
    QWidget* dlg = gui::WidgetOf(&m_dlg);
    if (!dlg) return out;
    std::vector<QWidget*> groups, others;
    for (QObject* o : dlg->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // isHidden asks about the widget itself, so a child unseen only because its parent is not
        // shown still counts. Windows owned by the dialog are passed over, as their positions are
        // not relative to it.
        if (!w || w->isWindow() || w->isHidden()) continue;
        (qobject_cast<QGroupBox*>(w) ? groups : others).push_back(w);
    }
    std::stable_sort(groups.begin(), groups.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    for (QWidget* g : groups) {
        std::vector<QWidget*> inside;
        for (QWidget* c : others)
            if (g->geometry().contains(c->geometry())) inside.push_back(c);
        SortReadingOrder(inside);
        CGroupBoxSeen seen{gui::FromQ(static_cast<QGroupBox*>(g)->title()), {}, {}};
        for (QWidget* c : inside) {
            const int id = gui::ControlId(c);
            // An id of 0 or less, or 0xFFFF, counts as no id. A widget without one is listed by
            // its text if it is a label and dropped otherwise.
            if (id > 0 && id != 0xFFFF)
                seen.controls.push_back(id);
            else if (auto* label = qobject_cast<QLabel*>(c))
                seen.labels.push_back(gui::FromQ(label->text()));
        }
        out.push_back(std::move(seen));
    }
    return out;
}

std::vector<CString> CDialogDriver::Labels() const {
    std::vector<CString> out;
    QWidget* dlg = gui::WidgetOf(&m_dlg);
    if (!dlg) return out;
    std::vector<QWidget*> labels;
    // Labels are taken wherever they lie, so one inside a group's frame appears both here and in
    // GroupBoxes.
    for (QObject* o : dlg->children()) {
        auto* l = qobject_cast<QLabel*>(o);
        const int id = l ? gui::ControlId(l) : 0;
        if (l && !l->isHidden() && (id <= 0 || id == 0xFFFF)) labels.push_back(l);
    }
    SortReadingOrder(labels);
    for (QWidget* l : labels) out.push_back(gui::FromQ(static_cast<QLabel*>(l)->text()));
    return out;
}

// ---------------------------------------------------------------------------------------------
CUiDriver& CUiDriver::Instance() {
    static CUiDriver driver;
    return driver;
}

// The instance outlives the single test, so a queue or record not cleared here would carry over
// into the next one. Clearing the chooser matters most, as it would go before the next test's
// queued menu answers.
void CUiDriver::Reset() {
    Boxes().Reset();
    m_scripts.clear();
    m_dialogs.clear();
    m_files.clear();
    m_fileDialogFolders.clear();
    m_folders.clear();
    m_menuAnswers.clear();
    m_menuChooser = nullptr;
    m_menus.clear();
    m_prints.clear();
    m_printDialogs.clear();
}

// One entry per unused answer, message boxes first. A menu chooser is not listed, because it may
// serve any number of menus and is never used up.
std::vector<CString> CUiDriver::Leftovers() const {
    std::vector<CString> out = Boxes().Leftovers();
    for (const Pending& p : m_scripts) out.push_back(CString::Printf("script for dialog %u", p.id));
    for (size_t i = 0; i < m_files.size(); ++i) out.push_back("file dialog answer");
    for (size_t i = 0; i < m_folders.size(); ++i) out.push_back("folder dialog answer");
    for (size_t i = 0; i < m_prints.size(); ++i) out.push_back("print dialog answer");
    for (UINT c : m_menuAnswers) out.push_back(CString::Printf("pop-up menu answer %u", c));
    return out;
}

void CUiDriver::ExpectNoLeftovers() const {
    for (const CString& left : Leftovers()) ADD_FAILURE() << "unused " << U8(left);
}

void CUiDriver::Pump() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Objects given to deleteLater normally wait for control to return to an event loop, which a
    // test calling from plain code may not do. They are flushed by hand so that they are gone on
    // return.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool CUiDriver::PumpUntil(const std::function<bool()>& cond, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    // The condition is tested before the clock, so one that already holds returns true without
    // running an event, even with a timeout of 0, and one that comes true in the last round still
    // counts.
    while (!cond()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

INT_PTR CUiDriver::OnModalDialog(CDialog& dlg) {
    m_dialogs.push_back(dlg.GetTemplateId());
    if (m_scripts.empty()) {
        ADD_FAILURE() << "modal dialog " << dlg.GetTemplateId() << " \"" << U8(dlg.GetWindowText())
                      << "\" opened with no script queued";
        dlg.EndDialog(IDCANCEL);
        return IDCANCEL;
    }
    Pending p = std::move(m_scripts.front());
    // The script leaves the queue before it runs, so a script that opens a further modal dialog
    // finds the next one in front. Scripts go by order, not by id: one whose id does not fit is
    // used up all the same.
    m_scripts.pop_front();
    if (p.id != 0 && p.id != dlg.GetTemplateId()) {
        ADD_FAILURE() << "expected modal dialog " << p.id << ", got " << dlg.GetTemplateId() << " \""
                      << U8(dlg.GetWindowText()) << "\"";
        dlg.EndDialog(IDCANCEL);
        return IDCANCEL;
    }
    CDialogDriver d(dlg);
    p.script(d);
    // Nothing else would end the dialog, as no modal loop runs here; a script must finish by End
    // or by a button whose handler ends it.
    if (!dlg.IsEnded()) {
        ADD_FAILURE() << "the script for modal dialog " << dlg.GetTemplateId() << " did not end it";
        dlg.EndDialog(IDCANCEL);
    }
    return dlg.m_nModalResult;
}

INT_PTR CUiDriver::OnPrintDialog(CPrintDialog& dlg) {
    // Recorded before the answer is written into the settings, so the record shows them as the
    // caller passed them.
    m_printDialogs.push_back(dlg.m_settings);
    if (m_prints.empty()) {
        ADD_FAILURE() << "print dialog opened with no answer queued";
        return IDCANCEL;
    }
    const CString pdf = m_prints.front();
    m_prints.pop_front();
    if (pdf.IsEmpty()) return IDCANCEL;
    dlg.m_settings.outputPdf = pdf;
    return IDOK;
}

INT_PTR CUiDriver::OnFileDialog(CFileDialog& dlg) {
    // A null folder is recorded as an empty string, which keeps one entry per dialog and the
    // positions in step with the order of opening.
    m_fileDialogFolders.push_back(dlg.m_ofn.lpstrInitialDir ? CString(dlg.m_ofn.lpstrInitialDir) : CString());
    if (m_files.empty()) {
        ADD_FAILURE() << "file dialog opened with no answer queued";
        return IDCANCEL;
    }
    std::vector<CString> paths = m_files.front();
    m_files.pop_front();
    // The single-path AnswerFileDialog queues a list of one, so a cancel comes as one empty path;
    // an empty list means the same.
    if (paths.empty() || (paths.size() == 1 && paths[0].IsEmpty())) return IDCANCEL;
    dlg.SetResult(paths);
    return IDOK;
}

bool CUiDriver::OnFolderDialog(const CString& title, CString& folder) {
    if (m_folders.empty()) {
        ADD_FAILURE() << "folder dialog \"" << U8(title) << "\" opened with no answer queued";
        return false;
    }
    CString f = m_folders.front();
    m_folders.pop_front();
    // A cancel uses up its entry too and leaves the caller's folder untouched.
    if (f.IsEmpty()) return false;
    folder = f;
    return true;
}

UINT CUiDriver::OnPopupMenu(const CMenu& menu) {
    std::vector<CString> texts;
    CollectTexts(menu, texts, CString());
    m_menus.push_back(texts);
    // The chooser leaves the queue alone, so answers queued beside it remain as leftovers. The
    // command it returns is not checked against the menu.
    if (m_menuChooser) return m_menuChooser(menu);
    if (m_menuAnswers.empty()) {
        ADD_FAILURE() << "pop-up menu shown with no answer queued";
        return 0;
    }
    UINT c = m_menuAnswers.front();
    m_menuAnswers.pop_front();
    if (c && !const_cast<CMenu&>(menu).FindCommand(c, nullptr))
        ADD_FAILURE() << "pop-up menu has no command " << c;
    return c;
}

bool CUiDriver::SaveWindowImage(CWnd* wnd, const char* pngPath) {
    QWidget* w = gui::WidgetOf(wnd);
    if (!w) return false;
    // A window not yet shown is shown and its events run first, so that layout is done before the
    // grab. It stays shown afterwards.
    if (!w->isVisible()) w->show();
    Pump();
    return w->grab().save(QString::fromUtf8(pngPath), "PNG");
}

COLORREF CUiDriver::WindowPixel(CWnd* wnd, int x, int y) {
    QWidget* w = gui::WidgetOf(wnd);
    if (!w) return 0xFFFFFFFFu;
    if (!w->isVisible()) w->show();
    Pump();
    QImage image = w->grab().toImage();
    if (!image.valid(x, y)) return 0xFFFFFFFFu;
    QRgb c = image.pixel(x, y);
    // COLORREF keeps red in the lowest byte, where QRgb has blue: red 0x12, green 0x34 and blue
    // 0x56 become 0x563412.
    return (COLORREF)(qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16));
}

CString CUiDriver::ScreenshotPath(const char* fileName) {
    CString folder = GetProgramFolder() + "/screenshots";
    QDir().mkpath(QString::fromUtf8(folder.GetString()));
    return folder + "/" + fileName;
}
