// The keypad windows that key a history's rows: number displays over the key grammar of
// CKeypadEntry, a kind of row, and the keys. One window class serves the three variants; each
// variant is a template and a thin class of its own. The owner (a history dialog) takes the rows.
#pragma once

#include <array>

#include "controls/PaintedControls.h"
#include "gui/Dialog.h"
#include "recalc/KeypadEntry.h"

class CKeypad;
class CTrade;
class CTorihiki;

// What a keypad needs of the dialog that opened it.
class CKeypadOwner {
public:
    virtual ~CKeypadOwner() = default;
    // 決定 after the keypad's own check: false when the history refused the row (the keypad stays as it was).
    virtual bool AddRow(CKeypad& keypad) = 0;
    // 別口登録 after the check (the combined history ignores it).
    virtual bool AddSeparateLoan(CKeypad& keypad) = 0;
    // 閉じる: the owner destroys the keypad and enables its buttons again.
    virtual void CloseKeypad(CKeypad& keypad) = 0;
};

// A key of the keypads: its face from bitmap 213 (normal and pressed), its caption on it.
class CKeyButton : public CButton {
public:
    enum { IDB_KEY_FACES = 213, kFaceWidth = 48, kFaceHeight = 28 };
    void DrawItem(LPDRAWITEMSTRUCT dis) override;
};

class CKeypad : public CDialog {
public:
    enum {
        IDC_KIND_BORROW = 1120,  // radio group: the three kinds
        IDC_KIND_REPAY = 1121,
        IDC_KIND_CALC = 1122,
        IDC_WESTERN = 1128,
        IDC_REMARK = 1129,
        IDC_AMOUNT_LABEL = 1130,
        IDC_DIGIT0 = 1100,  // ... 1109
        IDC_DOUBLE_ZERO = 1110,
        IDC_POINT = 1111,
        IDC_CE = 1112,
        IDC_BACK = 1113,
        IDC_NEXT = 1114,
        IDC_TOGGLE = 1115,
        IDC_SIGN = 1116,
        IDC_SEPARATE = 1117,
        IDC_COMMENT = 1118,
        IDC_OPTIONS = 1119,
        IDC_DISP_RATE = 1062,
        IDC_DISP_YEAR = 1020,
        IDC_DISP_MONTH = 1022,
        IDC_DISP_DAY = 1023,
        IDC_DISP_YEAR2 = 1021,
        IDC_DISP_MONTH2 = 1024,
        IDC_DISP_DAY2 = 1025,
        IDC_DISP_AMOUNT = 1263,
        IDC_DISP_REPAYMENT = 1264,
        IDC_DISP_ADVANCE = 1265,
    };
    // The display of each field (0 for none and for fields the variant lacks).
    static int DisplayId(int field);

    CKeypad(UINT idd, CKeypadEntry::Variant variant, CKeypadOwner& owner, CWnd* parent);

    // Modeless, owned by the owner's window.
    BOOL Create();
    CKeypadEntry entry;
    CTrade* loan = nullptr;
    // The keypad serves the combined history.
    bool forCombined = false;
    // Shown from the options for this window only.
    bool signShown = false;

    // After the owner stored a new row.
    void PrepareNextRow();
    // Shows the entry's state in the controls.
    void Refresh();
    CNumDisp& Display(int field) { return m_disp[(size_t)field]; }
    CKeypadOwner& Owner() { return m_owner; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    afx_msg void OnKind();
    afx_msg void OnWestern();
    afx_msg void OnSeparate();
    afx_msg void OnComment();
    afx_msg void OnOptions();
    afx_msg void OnDisplayClicked();
    DECLARE_MESSAGE_MAP()

private:
    bool Check();
    CKeypadOwner& m_owner;
    std::array<CNumDisp, CKeypadEntry::fieldCount> m_disp;
    std::array<CKeyButton, 16> m_keys;
};

class CCalculator : public CKeypad {
public:
    enum { IDD = 206 };
    CCalculator(CKeypadOwner& owner, CWnd* parent);
};

class CCalc1 : public CKeypad {
public:
    enum { IDD = 207 };
    // 207 is the head-office search's id as well: the key names this template.
    static constexpr const char* kTemplateKey = "keypad";
    CCalc1(CKeypadOwner& owner, CWnd* parent);
};

class CCalc2 : public CKeypad {
public:
    enum { IDD = 210 };
    CCalc2(CKeypadOwner& owner, CWnd* parent);
};

// 備考記入: the remark of the row being keyed.
class CEnterComment : public CDialog {
public:
    enum { IDD = 214, IDC_COMMENT_TEXT = 1131 };
    explicit CEnterComment(CWnd* parent = nullptr);
    CString comment;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// The one keypad a history dialog keeps open, and the row it changes (null for new rows).
class CKeypadHolder {
public:
    ~CKeypadHolder() { Destroy(); }
    // Opens a keypad of the variant for loan (filled from changing when set); an open keypad is only
    // brought forward. True when a new keypad opened.
    // shown: which rate of changing the keypad starts with.
    bool Open(CKeypadEntry::Variant variant, CKeypadOwner& owner, CWnd* parent, CTrade& loan, CTorihiki* changing,
              bool forCombined, CKeypadEntry::PresetRate shown);
    // Destroys keypad (the owner's close-keypad step).
    void Close(CKeypad& keypad);
    // Destroys the open keypad, if any (the owner's window goes).
    void Destroy();
    CKeypad* Get() const { return m_keypad; }
    CTorihiki* Changing() const { return m_changing; }

private:
    CKeypad* m_keypad = nullptr;
    CTorihiki* m_changing = nullptr;
};

// The keypad of a loan: advance interest, else late damages with agreed dates, else the plain one.
CKeypadEntry::Variant KeypadVariantOf(const CTrade& loan);
// Makes (not yet creates) the keypad of that variant.
CKeypad* NewKeypad(CKeypadEntry::Variant variant, CKeypadOwner& owner, CWnd* parent);
