// Shared by the layer's own sources only. Qt types are named, never included, here.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "gui/Bitmap.h"
#include "gui/Dialog.h"
#include "gui/Wnd.h"

class QWidget;
class QFileDialog;
class CFileDialog;
class QMenu;
class QString;
class QTimer;
class QFont;
class QPainter;
class QImage;
class CImageList;
class QEvent;
class QFontMetrics;
class QMessageBox;
class QKeyEvent;
class QColor;
class QTreeWidget;
class QRect;

// A Windows colour as Qt's (DC.cpp).
QColor QC(COLORREF c);

struct CWndImpl {
    CWnd* owner = nullptr;
    QWidget* widget = nullptr;
    bool ownsWidget = false;
    std::map<UINT_PTR, QTimer*> timers;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    // Wrappers made for controls that no member is tied to (GetDlgItem of a template control).
    std::map<const void*, std::unique_ptr<CWnd>> wrappers;
    CFont* font = nullptr;
    bool destroying = false;
    // A control whose messages go to another window first (the list inside a list view).
    CWnd* messageTarget = nullptr;
};

namespace gui {

QString ToQ(const char* cp932);
QString ToQ(const CString& cp932);
CString FromQ(const QString& text);
// Decimal text of an int (isSigned) or a UINT, blanks around it allowed; false when it is not one.
bool ParseInteger(const CString& text, bool isSigned, long long& out);

// The window object a widget belongs to (null when none).
CWnd* WndOf(const QWidget* widget);
// Ties a window object to a widget; owns: the object deletes the widget on DestroyWindow.
void Attach(CWnd* wnd, QWidget* widget, bool owns);
void Detach(CWnd* wnd);
QWidget* WidgetOf(const CWnd* wnd);
// The tree widget of a list or tree control (null for another kind).
QTreeWidget* Tree(const CWnd* w);
// The item data role of a list row's image (CListCtrl::SetItemImage).
int ListImageRole();
// A control's id and kind as recorded on its widget at creation.
int ControlId(const QWidget* widget);
CtlKind ControlKind(const QWidget* widget);
DWORD ControlStyle(const QWidget* widget);
// The child control widget with that id below parent (any depth within parent's own window).
QWidget* FindControl(const QWidget* parent, int id);
// The window object of a control: the tied member, or a wrapper of the kind's class kept by parent.
CWnd* ControlWnd(QWidget* control);
// The ids of every registered dialog template, in ascending order.
std::vector<UINT> DialogTemplateIds();
// Makes a control widget for a template item (geometry set by the caller) and wires its notifications.
QWidget* CreateControlWidget(const CDlgItem& item, QWidget* parent);
// Attaches an up-down control to its buddy (null: none). With UDS_ALIGNRIGHT an up-down placed by
// its template stands against the buddy's right edge, as tall as the buddy.
void AttachBuddy(QWidget* spin, QWidget* buddy);
// Radio groups of a dialog: consecutive radio buttons, a WS_GROUP one starting a new group.
// widgets[i] is the control made for items[i] (ids are not unique: every label may be -1).
void GroupRadioButtons(QWidget* dialog, const std::vector<CDlgItem>& items, const std::vector<QWidget*>& widgets);
// Sends a control notification (WM_COMMAND code) or a WM_NOTIFY header to the control's parent.
void NotifyCommand(QWidget* control, UINT code);
LRESULT NotifyParent(QWidget* control, NMHDR* hdr);
// The dialog font (the Windows dialog face's stand-in) and its dialog base units.
QFont DialogFont();
// The application's style and font for dialogs (the program and the GUI tests both use it).
void ApplyDialogLook();
// A face as the system names it ("ＭＳ ゴシック", UTF-8 or code page 932): its stand-in with Noto behind.
QFont FaceFont(const char* face);
void DialogBaseUnits(int& baseX, int& baseY);
QFont QFontFor(const CFont* font);
// The font at a scale (device units per logical unit) of a mapping mode.
QFont QFontFor(const CFont* font, double scaleX, double scaleY);
// The desktop's work area (the primary screen less its panels, or the screen a test stands in).
QRect DesktopWorkArea();
// Makes a top-level window (frame included) no larger than the work area and moves it inside it;
// its minimum size comes down with it. Its content then scrolls where it is larger.
void FitWindowToDesktop(QWidget* w);
// A widget subclass that routes paint, size, mouse, key and close events to its window object.
QWidget* NewPlainWidget(QWidget* parent);
// Ties a new widget to wnd as its window (owned) at rect with id and style, runs WM_CREATE and shows
// it when style has WS_VISIBLE; FALSE (the window destroyed) when WM_CREATE answers -1.
BOOL CreateWindowOn(CWnd* wnd, QWidget* w, LPCTSTR windowName, DWORD style, const RECT& rect, UINT nID);
// Routes a widget's event to its window object; true when it was consumed. paintByDefault: the
// widget paints itself unless the window handles WM_PAINT.
bool RouteEvent(QWidget* self, QEvent* e, bool paintByDefault);
// The virtual-key code of a Qt key (0 when none).
UINT VirtualKey(int qtKey);
// The same for a key event: the numeric pad's digits, "+", "-", "*", "/" and point have codes of their own.
UINT VirtualKeyOf(const QKeyEvent* e);
// The key-down of a key event on control (its window object wnd, may be null): PreTranslateMessage
// of wnd and then of each window around the control up to its top-level window; true when one of
// them took it. GetKeyState reads the event's Shift and Ctrl while it runs.
bool PreTranslateKey(QWidget* control, CWnd* wnd, const QKeyEvent* e);
// After a key-down that no window took: the character the key types (not its key code: Shift+; and
// Shift+= both type "+") goes the same way as WM_CHAR; when none takes it and the focus is on a
// button, which takes no characters, it presses the control of its window whose caption has it as
// mnemonic ("次(&+)" by "+", "借入(&R)" by "r"), as a dialog does. True when it was used.
bool RouteTypedChar(QWidget* control, CWnd* wnd, const QKeyEvent* e);
// The MK_ flags of a mouse message from Qt's buttons and modifiers.
UINT MouseKeyFlags(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons);
// Builds a Qt menu from the model; chosen items send WM_COMMAND to target.
void FillQMenu(QMenu* qmenu, CMenu* menu, CWnd* target);
// While set, a one-line text that DrawText cuts with an ellipsis records itself on the widget it is
// drawn on: property "velto.elided", a list of pairs (the left edge of its rectangle, the whole
// text). The layout walk sets it while it has a list drawn.
extern bool g_recordElisions;
// A painter-backed CDC for a paint event or an owner-drawn row.
std::unique_ptr<CDC> DCForPainter(QPainter* painter);
// The painter a device context draws with (null when it has none).
QPainter* PainterOf(CDC* dc);
// Makes dc draw onto target (null: onto nothing); the image it draws on, when it is one.
void PaintOnImage(CDC* dc, QImage* target);
QImage* CanvasOf(const CDC* dc);
// The picture of a bitmap (null when it has none).
QImage* BitmapImage(CBitmap* bitmap);
// One image of an image list (a null image outside the list).
QImage ImageListImage(const CImageList& list, int index);

// Message boxes: the Japanese text of a button, the text broken into lines of at most width pixels
// (never a lone character on a last line), a box made ready to show, the answer of a closed box.
QString MessageBoxButtonText(int answer);
QString WrapMessageText(const QString& text, const QFontMetrics& fm, int width);
int MessageWrapWidth(const QFontMetrics& fm);
void PrepareMessageBox(QMessageBox& box, const CString& text, const CString& caption, UINT type);
int MessageBoxAnswerOf(const QMessageBox& box, UINT type);
int ShowQtMessageBox(const CString& text, const CString& caption, UINT type);
// Starts keeping the order in which the program's windows were last active (once per application):
// a box shown while no window is active comes up over the one the user was last working in.
void TrackActiveWindows();
// The window a box or dialog without a given parent belongs to: the active one, else the one last
// active that still takes input, else the running modal dialog, else the main window.
QWidget* OwnerForNewBox();

// The file dialog a CFileDialog shows (not yet shown): its title, start, filters and mode, and a
// detail view whose size, type and date columns take their texts' widths while the name takes
// the rest.
QFileDialog* NewQtFileDialog(const CFileDialog& dlg, QWidget* parent);

}  // namespace gui
