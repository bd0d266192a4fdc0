// Dialogs: templates declared in code, CDialog (modal and modeless), data exchange (DDX_*).
#pragma once

#include <vector>

#include "core/Exception.h"
#include "gui/MessageBox.h"
#include "gui/Wnd.h"

// Control styles
#define SS_LEFT 0x0000u
#define SS_CENTER 0x0001u
#define SS_RIGHT 0x0002u
#define SS_NOTIFY 0x0100u
#define SS_SUNKEN 0x1000u
#define SS_NOPREFIX 0x0080u
#define SS_CENTERIMAGE 0x0200u
#define ES_LEFT 0x0000u
#define ES_CENTER 0x0001u
#define ES_RIGHT 0x0002u
#define ES_MULTILINE 0x0004u
#define ES_PASSWORD 0x0020u
#define ES_AUTOVSCROLL 0x0040u
#define ES_AUTOHSCROLL 0x0080u
#define ES_READONLY 0x0800u
#define ES_WANTRETURN 0x1000u
#define ES_NUMBER 0x2000u
#define BS_PUSHBUTTON 0x0000u
#define BS_DEFPUSHBUTTON 0x0001u
#define BS_CHECKBOX 0x0002u
#define BS_AUTOCHECKBOX 0x0003u
#define BS_RADIOBUTTON 0x0004u
#define BS_3STATE 0x0005u
#define BS_AUTO3STATE 0x0006u
#define BS_GROUPBOX 0x0007u
#define BS_AUTORADIOBUTTON 0x0009u
#define BS_TYPEMASK 0x000Fu
#define CBS_SIMPLE 0x0001u
#define CBS_DROPDOWN 0x0002u
#define CBS_DROPDOWNLIST 0x0003u
#define CBS_SORT 0x0100u
#define LBS_NOTIFY 0x0001u
#define LBS_SORT 0x0002u
#define LBS_MULTIPLESEL 0x0008u
#define LBS_MULTICOLUMN 0x0200u
#define LBS_EXTENDEDSEL 0x0800u
#define LVS_REPORT 0x0001u
#define LVS_SINGLESEL 0x0004u
#define LVS_SHOWSELALWAYS 0x0008u
#define LVS_NOSORTHEADER 0x8000u
#define LVS_OWNERDRAWFIXED 0x0400u
#define TVS_HASBUTTONS 0x0001u
#define TVS_HASLINES 0x0002u
#define TVS_LINESATROOT 0x0004u
#define TVS_SHOWSELALWAYS 0x0020u
#define UDS_SETBUDDYINT 0x0002u
#define UDS_ALIGNRIGHT 0x0004u
#define UDS_AUTOBUDDY 0x0010u
#define PBS_SMOOTH 0x01u
#define DS_MODALFRAME 0x80u
#define DS_CENTER 0x0800u

enum class CtlKind { Static, Edit, Button, ComboBox, ListBox, ListCtrl, TreeCtrl, TabCtrl, Progress, Spin, Custom, ScrollBar };

// One control of a template. Positions are dialog units; cx == 0 lets the layer place the control.
struct CDlgItem {
    CtlKind kind;
    int id;
    CString caption;
    DWORD style;
    int x, y, cx, cy;
};

// A dialog's template: one per dialog id, written next to the dialog class. The builder names
// follow the resource statements: LText, EditText, PushButton, CheckBox, ...
class CDialogTemplate {
public:
    CDialogTemplate(UINT id, const char* caption, int cx = 0, int cy = 0,
                    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
    CDialogTemplate& Add(CtlKind kind, int id, const char* caption, DWORD style, int x = 0, int y = 0, int cx = 0,
                         int cy = 0);
    CDialogTemplate& LText(int id, const char* text, int x = 0, int y = 0, int cx = 0, int cy = 0, DWORD style = 0);
    CDialogTemplate& CText(int id, const char* text, int x = 0, int y = 0, int cx = 0, int cy = 0, DWORD style = 0);
    CDialogTemplate& RText(int id, const char* text, int x = 0, int y = 0, int cx = 0, int cy = 0, DWORD style = 0);
    CDialogTemplate& EditText(int id, int x = 0, int y = 0, int cx = 0, int cy = 0, DWORD style = ES_AUTOHSCROLL);
    CDialogTemplate& PushButton(int id, const char* text, int x = 0, int y = 0, int cx = 0, int cy = 0, DWORD style = 0);
    CDialogTemplate& DefPushButton(int id, const char* text, int x = 0, int y = 0, int cx = 0, int cy = 0,
                                   DWORD style = 0);
    CDialogTemplate& CheckBox(int id, const char* text, int x = 0, int y = 0, int cx = 0, int cy = 0, DWORD style = 0);
    // A radio button with WS_GROUP starts a new group; the following radio buttons join it.
    CDialogTemplate& RadioButton(int id, const char* text, int x = 0, int y = 0, int cx = 0, int cy = 0,
                                 DWORD style = 0);
    CDialogTemplate& GroupBox(int id, const char* text, int x = 0, int y = 0, int cx = 0, int cy = 0, DWORD style = 0);
    CDialogTemplate& ComboBox(int id, int x = 0, int y = 0, int cx = 0, int cy = 0, DWORD style = CBS_DROPDOWNLIST);
    CDialogTemplate& ListBox(int id, int x = 0, int y = 0, int cx = 0, int cy = 0, DWORD style = LBS_NOTIFY);
    CDialogTemplate& ListCtrl(int id, int x = 0, int y = 0, int cx = 0, int cy = 0,
                              DWORD style = LVS_REPORT | LVS_SHOWSELALWAYS);
    CDialogTemplate& TreeCtrl(int id, int x = 0, int y = 0, int cx = 0, int cy = 0,
                              DWORD style = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
    CDialogTemplate& TabCtrl(int id, int x = 0, int y = 0, int cx = 0, int cy = 0, DWORD style = 0);
    CDialogTemplate& Progress(int id, int x = 0, int y = 0, int cx = 0, int cy = 0, DWORD style = 0);
    CDialogTemplate& Spin(int id, int x = 0, int y = 0, int cx = 0, int cy = 0, DWORD style = UDS_SETBUDDYINT);
    // A plain child window the dialog class fills itself (a canvas, a grid host).
    CDialogTemplate& Custom(int id, int x = 0, int y = 0, int cx = 0, int cy = 0, DWORD style = 0);

    UINT m_id;
    CString m_caption;
    int m_cx, m_cy;
    DWORD m_style;
    std::vector<CDlgItem> m_items;
};

// Registers a template under its id from a registrar the program calls at start (never from a static
// initialiser: the linker drops an object file nothing refers to, and its templates with it). A
// second registration of one id replaces the first, is recorded as a fault and returns false; two
// dialogs that share an id register under keys (gui/DialogTemplates.h).
bool AfxRegisterDialogTemplate(const CDialogTemplate& tpl);
const CDialogTemplate* AfxFindDialogTemplate(UINT id);

// ---------------------------------------------------------------------------------------------
// Thrown by CDataExchange::Fail after the user was told what is wrong.
class CUserException : public CException {
public:
    using CException::GetErrorMessage;
    CString GetErrorMessage() const override { return CString(); }
};

class CDataExchange {
public:
    CDataExchange(CWnd* dlg, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dlg) {}
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    int m_idLastControl = 0;
    // Finds the control (a failed lookup is a programming error and asserts).
    CWnd* PrepareCtrl(int nID);
    CWnd* PrepareEditCtrl(int nID) { return PrepareCtrl(nID); }
    // Gives the focus back to the last control and throws CUserException.
    [[noreturn]] void Fail();
};

void DDX_Text(CDataExchange* pDX, int nID, CString& value);
void DDX_Text(CDataExchange* pDX, int nID, int& value);
void DDX_Text(CDataExchange* pDX, int nID, UINT& value);
void DDX_Text(CDataExchange* pDX, int nID, double& value);
void DDX_Check(CDataExchange* pDX, int nID, int& value);
// Index of the checked radio button in the group that starts at nID, -1 when none is checked.
void DDX_Radio(CDataExchange* pDX, int nID, int& value);
void DDX_CBIndex(CDataExchange* pDX, int nID, int& value);
void DDX_CBString(CDataExchange* pDX, int nID, CString& value);
void DDX_CBStringExact(CDataExchange* pDX, int nID, CString& value);
void DDX_LBIndex(CDataExchange* pDX, int nID, int& value);
void DDX_LBString(CDataExchange* pDX, int nID, CString& value);
// Ties a control member to the dialog's control: GetDlgItem(nID) then returns the member.
void DDX_Control(CDataExchange* pDX, int nID, CWnd& control);
// On load limits the edit to maxChars bytes.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int maxChars);
// On save: a value outside minValue..maxValue is told ("minValue から maxValue までの整数を入力してください。")
// and fails the exchange.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minValue, int maxValue);

// ---------------------------------------------------------------------------------------------
class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Shows the dialog modally; under the UI test driver the driver's script runs instead of
    // the modal loop. Returns the code given to EndDialog, -1 when the dialog cannot be made.
    virtual INT_PTR DoModal();
    // Modeless: a template with WS_CHILD becomes a child of pParentWnd (place it with MoveWindow),
    // any other a window of its own.
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    BOOL DestroyWindow() override;
    // The close box (WM_CLOSE from the title bar, the system menu or the window manager) is the
    // dialog's Cancel, modal or modeless: OnCancel decides whether and how the dialog goes.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void EndDialog(int nResult);
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* pDX);
    void GotoDlgCtrl(CWnd* ctrl);
    void SetDefID(UINT nID);

    UINT GetTemplateId() const { return m_nIDTemplate; }
    BOOL IsModal() const { return m_bModal; }
    BOOL IsEnded() const { return m_bEnded; }
    int m_nModalResult = -1;

protected:
    DECLARE_MESSAGE_MAP()
    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;

    // Applies the limits the dialog gives for WM_GETMINMAXINFO (done after OnInitDialog).
    void ApplySizeLimits();

private:
    BOOL CreateFromTemplate(BOOL modal);
    BOOL m_bModal = FALSE;
    BOOL m_bEnded = FALSE;
    friend class CUiDriverAccess;
};
