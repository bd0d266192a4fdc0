// Windows of the GUI layer: geometry types, messages and their ids, command targets with message
// maps, and CWnd. Qt stays behind CWnd's implementation pointer.
#pragma once

#include <bit>
#include <memory>
#include <vector>

#include "core/AfxTypes.h"
#include "core/Object.h"
#include "core/String.h"

// ---------------------------------------------------------------------------------------------
// Geometry (pixels)
struct POINT {
    LONG x;
    LONG y;
};
struct SIZE {
    LONG cx;
    LONG cy;
};
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int ix, int iy) : POINT{ix, iy} {}
    CPoint(POINT p) : POINT(p) {}
    bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const CPoint& o) const { return !(*this == o); }
};

class CSize : public SIZE {
public:
    CSize() : SIZE{0, 0} {}
    CSize(int w, int h) : SIZE{w, h} {}
    bool operator==(const CSize& o) const { return cx == o.cx && cy == o.cy; }
    bool operator!=(const CSize& o) const { return !(*this == o); }
};

class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& r) : RECT(r) {}
    CRect(CPoint topLeft, CSize size) : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    void SetRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void OffsetRect(int dx, int dy) { left += dx, right += dx, top += dy, bottom += dy; }
    void InflateRect(int dx, int dy) { left -= dx, right += dx, top -= dy, bottom += dy; }
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    void NormalizeRect();
    bool operator==(const CRect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const CRect& o) const { return !(*this == o); }
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }
};

// ---------------------------------------------------------------------------------------------
// Handles are opaque: a non-null HWND means the window exists.
typedef struct HWND__* HWND;
typedef struct HDC__* HDC;
typedef struct HMENU__* HMENU;
typedef struct HICON__* HICON;
typedef uintptr_t DWORD_PTR;
typedef uintptr_t ULONG_PTR;
typedef POINT* LPPOINT;
typedef SIZE* LPSIZE;

#define LOWORD(l) ((WORD)(((DWORD)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD)(l)) >> 16) & 0xffff))
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)(((DWORD)(WORD)(l)) | (((DWORD)(WORD)(h)) << 16)))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)(((DWORD)(WORD)(l)) | (((DWORD)(WORD)(h)) << 16)))

// Messages
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_GETMINMAXINFO 0x0024
// The limits of a window's size that WM_GETMINMAXINFO asks for (0 in a field: no limit).
struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};
#define WM_SETTEXT 0x000C
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_SHOWWINDOW 0x0018
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_NOTIFY 0x004E
#define WM_CONTEXTMENU 0x007B
#define WM_SETCURSOR 0x0020
#define WM_NCHITTEST 0x0084
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
#define WM_NCRBUTTONUP 0x00A5
#define WM_NCMOUSELEAVE 0x02A2
#define WM_NCRBUTTONDOWN 0x00A4
#define WM_NCMBUTTONDOWN 0x00A7
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MOUSEMOVE 0x0200

// Hit-test codes (WM_NCHITTEST): where a point of a window lies.
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTSIZE 4
#define HTLEFT 10
#define HTRIGHT 11
#define HTTOP 12
#define HTTOPLEFT 13
#define HTTOPRIGHT 14
#define HTBOTTOM 15
#define HTBOTTOMLEFT 16
#define HTBOTTOMRIGHT 17
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_MBUTTONDOWN 0x0207
#define WM_USER 0x0400
#define WM_APP 0x8000

// Mouse key flags
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008

// Virtual keys
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CAPITAL 0x14
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#define VK_CONTROL 0x11
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_APPS 0x5D  // the context-menu key
#define VK_NUMPAD0 0x60
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_OEM_PERIOD 0xBE
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B

// ShowWindow
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWNA 8
#define SW_RESTORE 9

// Window styles
#define WS_OVERLAPPED 0x00000000u
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_VISIBLE 0x10000000u
#define WS_DISABLED 0x08000000u
#define WS_CAPTION 0x00C00000u
#define WS_BORDER 0x00800000u
#define WS_VSCROLL 0x00200000u
#define WS_HSCROLL 0x00100000u
#define WS_SYSMENU 0x00080000u
#define WS_THICKFRAME 0x00040000u
#define WS_GROUP 0x00020000u
#define WS_TABSTOP 0x00010000u
#define WS_OVERLAPPEDWINDOW 0x00CF0000u

// Command ids of the framework
#define ID_FILE_NEW 0xE100
#define ID_FILE_OPEN 0xE101
#define ID_APP_ABOUT 0xE140
#define ID_APP_EXIT 0xE141
#define AFX_IDW_PANE_FIRST 0xE900

// Notification codes of WM_COMMAND
#define BN_CLICKED 0
#define BN_DOUBLECLICKED 5
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8
#define CBN_SELENDOK 9
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))

// Notification codes of WM_NOTIFY
#define NM_CLICK ((UINT)(0 - 2))
#define NM_DBLCLK ((UINT)(0 - 3))
#define NM_RETURN ((UINT)(0 - 4))
#define NM_RCLICK ((UINT)(0 - 5))
#define NM_RDBLCLK ((UINT)(0 - 6))
#define NM_SETFOCUS ((UINT)(0 - 7))
#define NM_KILLFOCUS ((UINT)(0 - 8))
#define LVN_ITEMCHANGED ((UINT)(0 - 101))
#define LVN_COLUMNCLICK ((UINT)(0 - 108))
#define LVN_KEYDOWN ((UINT)(0 - 155))
#define TVN_SELCHANGED ((UINT)(0 - 402))
#define TVN_ITEMEXPANDED ((UINT)(0 - 406))
#define TCN_SELCHANGE ((UINT)(0 - 551))
#define TCN_SELCHANGING ((UINT)(0 - 552))
#define UDN_DELTAPOS ((UINT)(0 - 722))

struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};
typedef NMHDR* LPNMHDR;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct CREATESTRUCT {
    LPVOID lpCreateParams;
    int cy, cx, y, x;
    LONG style;
    LPCTSTR lpszName;
};
typedef CREATESTRUCT* LPCREATESTRUCT;

// ---------------------------------------------------------------------------------------------
// Message maps
class CCmdTarget;
class CCmdUI;
class CWnd;
class CMenu;
class CDC;

typedef void (CCmdTarget::*AFX_PMSG)();

enum AfxSig {
    AfxSig_end = 0,
    AfxSig_v_v,       // void ()
    AfxSig_v_u,       // void (UINT id) : command ranges
    AfxSig_cmdui,     // void (CCmdUI*)
    AfxSig_notify,    // void (NMHDR*, LRESULT*)
    AfxSig_l_wl,      // LRESULT (WPARAM, LPARAM)
    AfxSig_i_cs,      // int (LPCREATESTRUCT)
    AfxSig_v_up,      // void (UINT_PTR)
    AfxSig_v_uii,     // void (UINT, int, int)
    AfxSig_v_wpt,     // void (CWnd*, CPoint)
    AfxSig_v_menu,    // void (CMenu*)
    AfxSig_v_ul,      // void (UINT, LPARAM)
    AfxSig_v_upt,     // void (UINT, CPoint)
    AfxSig_v_uuu,     // void (UINT, UINT, UINT)
    AfxSig_v_w,       // void (CWnd*)
    AfxSig_v_mmi,     // void (MINMAXINFO*)
    AfxSig_l_pt,      // LRESULT (CPoint) : hit tests, screen coordinates
    AfxSig_b_wuu,     // BOOL (CWnd*, UINT, UINT) : cursors
};

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    UINT nCode;
    UINT nID;
    UINT nLastID;
    int nSig;
    AFX_PMSG pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP()                      \
protected:                                         \
    static const AFX_MSGMAP* GetThisMessageMap();  \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                        \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
        typedef theClass ThisClass;                                                   \
        typedef baseClass TheBaseClass;                                               \
        static_assert(sizeof(ThisClass) > 0 && sizeof(TheBaseClass) > 0);            \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                                     \
    {0, 0, 0, 0, AfxSig_end, (AFX_PMSG)0}};                                                   \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap;                                                                       \
    }

// Handlers are named as pointers to members: ON_BN_CLICKED(IDC_SAVE, &CMyDlg::OnSave).
template <class T, class R, class... A>
inline AFX_PMSG AfxMsgPtr(R (T::*fn)(A...)) {
    return std::bit_cast<AFX_PMSG>(static_cast<R (CCmdTarget::*)(A...)>(fn));
}
template <class To>
inline To AfxMsgFn(AFX_PMSG p) {
    return std::bit_cast<To>(p);
}
#define AFX_MSG_CAST_(sig, fn) AfxMsgPtr(static_cast<sig>(fn))
#define ON_COMMAND(id, fn) {WM_COMMAND, 0, (UINT)(id), (UINT)(id), AfxSig_v_v, AFX_MSG_CAST_(void (ThisClass::*)(), fn)},
#define ON_COMMAND_RANGE(id, idLast, fn) \
    {WM_COMMAND, 0, (UINT)(id), (UINT)(idLast), AfxSig_v_u, AFX_MSG_CAST_(void (ThisClass::*)(UINT), fn)},
#define ON_UPDATE_COMMAND_UI(id, fn) \
    {WM_COMMAND, CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(id), AfxSig_cmdui, AFX_MSG_CAST_(void (ThisClass::*)(CCmdUI*), fn)},
#define ON_CONTROL(code, id, fn) \
    {WM_COMMAND, (UINT)(code), (UINT)(id), (UINT)(id), AfxSig_v_v, AFX_MSG_CAST_(void (ThisClass::*)(), fn)},
#define ON_CONTROL_RANGE(code, id, idLast, fn) \
    {WM_COMMAND, (UINT)(code), (UINT)(id), (UINT)(idLast), AfxSig_v_u, AFX_MSG_CAST_(void (ThisClass::*)(UINT), fn)},
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_CBN_EDITCHANGE(id, fn) ON_CONTROL(CBN_EDITCHANGE, id, fn)
#define ON_CBN_DROPDOWN(id, fn) ON_CONTROL(CBN_DROPDOWN, id, fn)
#define ON_CBN_KILLFOCUS(id, fn) ON_CONTROL(CBN_KILLFOCUS, id, fn)
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)
#define ON_NOTIFY(code, id, fn) \
    {WM_NOTIFY, (UINT)(code), (UINT)(id), (UINT)(id), AfxSig_notify, AFX_MSG_CAST_(void (ThisClass::*)(NMHDR*, LRESULT*), fn)},
#define ON_NOTIFY_RANGE(code, id, idLast, fn)                                        \
    {WM_NOTIFY, (UINT)(code), (UINT)(id), (UINT)(idLast), AfxSig_notify,             \
     AFX_MSG_CAST_(void (ThisClass::*)(NMHDR*, LRESULT*), fn)},
#define ON_NM_CLICK(id, fn) ON_NOTIFY(NM_CLICK, id, fn)
#define ON_NM_DBLCLK(id, fn) ON_NOTIFY(NM_DBLCLK, id, fn)
#define ON_NM_RCLICK(id, fn) ON_NOTIFY(NM_RCLICK, id, fn)
#define ON_MESSAGE(msg, fn) {(UINT)(msg), 0, 0, 0, AfxSig_l_wl, AFX_MSG_CAST_(LRESULT (ThisClass::*)(WPARAM, LPARAM), fn)},

#define ON_WM_CREATE() {WM_CREATE, 0, 0, 0, AfxSig_i_cs, AFX_MSG_CAST_(int (ThisClass::*)(LPCREATESTRUCT), &ThisClass::OnCreate)},
#define ON_WM_DESTROY() {WM_DESTROY, 0, 0, 0, AfxSig_v_v, AFX_MSG_CAST_(void (ThisClass::*)(), &ThisClass::OnDestroy)},
#define ON_WM_CLOSE() {WM_CLOSE, 0, 0, 0, AfxSig_v_v, AFX_MSG_CAST_(void (ThisClass::*)(), &ThisClass::OnClose)},
#define ON_WM_PAINT() {WM_PAINT, 0, 0, 0, AfxSig_v_v, AFX_MSG_CAST_(void (ThisClass::*)(), &ThisClass::OnPaint)},
#define ON_WM_TIMER() {WM_TIMER, 0, 0, 0, AfxSig_v_up, AFX_MSG_CAST_(void (ThisClass::*)(UINT_PTR), &ThisClass::OnTimer)},
#define ON_WM_SIZE() {WM_SIZE, 0, 0, 0, AfxSig_v_uii, AFX_MSG_CAST_(void (ThisClass::*)(UINT, int, int), &ThisClass::OnSize)},
#define ON_WM_CONTEXTMENU() \
    {WM_CONTEXTMENU, 0, 0, 0, AfxSig_v_wpt, AFX_MSG_CAST_(void (ThisClass::*)(CWnd*, CPoint), &ThisClass::OnContextMenu)},
#define ON_WM_GETMINMAXINFO() \
    {WM_GETMINMAXINFO, 0, 0, 0, AfxSig_v_mmi, AFX_MSG_CAST_(void (ThisClass::*)(MINMAXINFO*), &ThisClass::OnGetMinMaxInfo)},
#define ON_WM_INITMENU() {WM_INITMENU, 0, 0, 0, AfxSig_v_menu, AFX_MSG_CAST_(void (ThisClass::*)(CMenu*), &ThisClass::OnInitMenu)},
#define ON_WM_SYSCOMMAND() \
    {WM_SYSCOMMAND, 0, 0, 0, AfxSig_v_ul, AFX_MSG_CAST_(void (ThisClass::*)(UINT, LPARAM), &ThisClass::OnSysCommand)},
#define ON_WM_LBUTTONDOWN() \
    {WM_LBUTTONDOWN, 0, 0, 0, AfxSig_v_upt, AFX_MSG_CAST_(void (ThisClass::*)(UINT, CPoint), &ThisClass::OnLButtonDown)},
#define ON_WM_LBUTTONUP() \
    {WM_LBUTTONUP, 0, 0, 0, AfxSig_v_upt, AFX_MSG_CAST_(void (ThisClass::*)(UINT, CPoint), &ThisClass::OnLButtonUp)},
#define ON_WM_LBUTTONDBLCLK() \
    {WM_LBUTTONDBLCLK, 0, 0, 0, AfxSig_v_upt, AFX_MSG_CAST_(void (ThisClass::*)(UINT, CPoint), &ThisClass::OnLButtonDblClk)},
#define ON_WM_RBUTTONDOWN() \
    {WM_RBUTTONDOWN, 0, 0, 0, AfxSig_v_upt, AFX_MSG_CAST_(void (ThisClass::*)(UINT, CPoint), &ThisClass::OnRButtonDown)},
#define ON_WM_NCHITTEST() \
    {WM_NCHITTEST, 0, 0, 0, AfxSig_l_pt, AFX_MSG_CAST_(LRESULT (ThisClass::*)(CPoint), &ThisClass::OnNcHitTest)},
#define ON_WM_SETCURSOR() \
    {WM_SETCURSOR, 0, 0, 0, AfxSig_b_wuu, AFX_MSG_CAST_(BOOL (ThisClass::*)(CWnd*, UINT, UINT), &ThisClass::OnSetCursor)},
#define ON_WM_MOUSEMOVE() \
    {WM_MOUSEMOVE, 0, 0, 0, AfxSig_v_upt, AFX_MSG_CAST_(void (ThisClass::*)(UINT, CPoint), &ThisClass::OnMouseMove)},
#define ON_WM_KEYDOWN() \
    {WM_KEYDOWN, 0, 0, 0, AfxSig_v_uuu, AFX_MSG_CAST_(void (ThisClass::*)(UINT, UINT, UINT), &ThisClass::OnKeyDown)},
#define ON_WM_SETFOCUS() {WM_SETFOCUS, 0, 0, 0, AfxSig_v_w, AFX_MSG_CAST_(void (ThisClass::*)(CWnd*), &ThisClass::OnSetFocus)},
#define ON_WM_KILLFOCUS() {WM_KILLFOCUS, 0, 0, 0, AfxSig_v_w, AFX_MSG_CAST_(void (ThisClass::*)(CWnd*), &ThisClass::OnKillFocus)},

#define afx_msg

// Command update: enable, check or retitle a menu item or toolbar button before it is shown.
class CCmdUI {
public:
    UINT m_nID = 0;
    CMenu* m_pMenu = nullptr;
    bool m_bEnabled = true;
    int m_nCheck = 0;
    bool m_bHasText = false;
    CString m_strText;
    bool m_bHandled = false;
    void Enable(BOOL on = TRUE) { m_bEnabled = on != FALSE; }
    void SetCheck(int check = 1) { m_nCheck = check; }
    void SetRadio(BOOL on = TRUE) { m_nCheck = on ? 1 : 0; }
    void SetText(const char* text) { m_bHasText = true, m_strText = text; }
};

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    ~CCmdTarget() override = default;
    // Looks nID/nCode up in this object's message map chain and calls the handler.
    // nCode is a command notification code, CN_UPDATE_COMMAND_UI (pExtra = CCmdUI*) or, for
    // WM_NOTIFY entries, the notification code with pExtra = AFX_NOTIFY*. With pHandlerInfo set it
    // only tells whether a handler exists.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
    friend class CWnd;
    // Finds the handler entry of a message (nID/nCode unused for plain window messages).
    static const AFX_MSGMAP_ENTRY* FindEntry(const AFX_MSGMAP* map, UINT nMessage, UINT nCode, UINT nID);
};

struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

// ---------------------------------------------------------------------------------------------
struct CWndImpl;
class CFont;

class CWnd : public CCmdTarget {
    DECLARE_DYNAMIC(CWnd)
public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;  // set while a window is attached
    HWND GetSafeHwnd() const { return m_hWnd; }
    static CWnd* FromHandle(HWND hWnd);

    // Creates a plain child window (a canvas for drawing, a host for children).
    BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT nID);
    virtual BOOL DestroyWindow();

    int GetDlgCtrlID() const;
    void SetDlgCtrlID(int id);
    CWnd* GetParent() const;
    CWnd* GetDlgItem(int nID) const;
    CWnd* GetTopLevelParent() const;

    void SetWindowText(LPCTSTR text);
    void GetWindowText(CString& text) const;
    CString GetWindowText() const;
    int GetWindowTextLength() const;
    void SetDlgItemText(int nID, LPCTSTR text);
    int GetDlgItemText(int nID, CString& text) const;
    void SetDlgItemInt(int nID, UINT value, BOOL bSigned = TRUE);
    UINT GetDlgItemInt(int nID, BOOL* pTranslated = nullptr, BOOL bSigned = TRUE) const;
    void CheckDlgButton(int nID, UINT check);
    UINT IsDlgButtonChecked(int nID) const;
    void CheckRadioButton(int firstId, int lastId, int checkId);
    int GetCheckedRadioButton(int firstId, int lastId) const;

    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(int cmd);
    BOOL IsWindowVisible() const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
    void GetWindowRect(LPRECT rect) const;  // screen coordinates
    void GetClientRect(LPRECT rect) const;
    void ScreenToClient(POINT* p) const;
    void ScreenToClient(LPRECT rect) const;
    void ClientToScreen(POINT* p) const;
    void ClientToScreen(LPRECT rect) const;
    void CenterWindow(CWnd* alternateOwner = nullptr);
    void Invalidate(BOOL erase = TRUE);
    void UpdateWindow();
    void RedrawWindow();
    void SetRedraw(BOOL redraw = TRUE);
    CWnd* SetFocus();
    static CWnd* GetFocus();
    void SetFont(CFont* font, BOOL redraw = TRUE);
    CFont* GetFont() const;
    BOOL IsWindow() const { return m_hWnd != nullptr; }
    // Mouse capture: every mouse message goes to this window until ReleaseCapture, wherever the
    // mouse is; the previous capture window (null when none) is returned.
    CWnd* SetCapture();
    static CWnd* GetCapture();

    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT elapse, void* timerProc = nullptr);
    BOOL KillTimer(UINT_PTR nIDEvent);

    // WM_COMMAND and other messages: SendMessage runs the handler now; PostMessage queues it behind
    // every message posted before it. An exception a handler lets escape is shown in a message box
    // (its cause) and the program goes on.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    int MessageBox(LPCTSTR text, LPCTSTR caption = nullptr, UINT type = 0);

    // Message entry: WM_COMMAND to OnCommand, WM_NOTIFY to OnNotify, the rest through the message map.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Inside a control's handler: let the control's own processing of the event run too.
    LRESULT Default();
    virtual void PostNcDestroy() {}
    // Called when a member is tied to a control of a template (DDX_Control), before it is used.
    virtual void PreSubclassWindow() {}

    // Sends a control notification to this window's parent as a control would.
    void NotifyCommand(UINT code);
    void NotifyParent(NMHDR* hdr);

    CWndImpl* Impl() const { return m_pImpl.get(); }
    bool HasMessageHandler(UINT message) const;

protected:
    DECLARE_MESSAGE_MAP()
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    afx_msg void OnTimer(UINT_PTR) {}
    afx_msg void OnDestroy() {}
    afx_msg void OnPaint();
    afx_msg void OnClose();
    afx_msg void OnSize(UINT, int, int) {}
    afx_msg int OnCreate(LPCREATESTRUCT) { return 0; }
    afx_msg void OnContextMenu(CWnd*, CPoint) {}
    afx_msg void OnInitMenu(CMenu*) {}
    afx_msg void OnSysCommand(UINT, LPARAM) {}
    afx_msg void OnLButtonDown(UINT, CPoint) {}
    afx_msg void OnLButtonUp(UINT, CPoint) {}
    afx_msg void OnLButtonDblClk(UINT, CPoint) {}
    afx_msg void OnRButtonDown(UINT, CPoint) {}
    afx_msg void OnMouseMove(UINT, CPoint) {}
    afx_msg void OnKeyDown(UINT, UINT, UINT) {}
    afx_msg void OnSetFocus(CWnd*) {}
    afx_msg void OnKillFocus(CWnd*) {}

private:
    std::unique_ptr<CWndImpl> m_pImpl;
    friend struct CWndImpl;
};

// Ends the mouse capture of whichever window holds it.
BOOL ReleaseCapture();

// The window that now has the focus, the application's main window.
CWnd* AfxGetMainWnd();

// The desktop's rectangle (the primary screen's available area), in screen coordinates.
void AfxGetDesktopRect(LPRECT rect);
// The rectangles of every screen, the primary one first.
std::vector<CRect> AfxGetScreenRects();
// The frame a window manager draws around top-level windows (left, top, right, bottom), as the
// window-manager would: tests stand in for one, where the headless screen draws no frames.
void AfxSetFrameMarginsForTest(int left, int top, int right, int bottom);
// The screen windows are laid out on (the whole screen and its work area, the panels taken off), in
// place of the real one: tests lay windows out on an office screen the headless platform does not
// have. Null puts the real screen back; a null work area is the whole screen.
void AfxSetScreenForTest(const RECT* screen, const RECT* workArea);
