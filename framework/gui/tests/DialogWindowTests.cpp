// One dialog object shown more than once: its control members bind to each window's controls in
// turn, and the windows inside a destroyed window go with it. A dialog sees its controls' keys first.
#include <gtest/gtest.h>

#include <vector>

#include "gui/Controls.h"
#include "gui/Dialog.h"
#include "gui/DialogTemplates.h"
#include "testing/UiDriver.h"
#include "testing/UiInput.h"

namespace {

enum { IDD_REBIND = 9051, IDD_KEYS = 9052, IDD_KEYS_PAGE = 9053, IDC_TEXT = 1001, IDC_CHOICE, IDC_OWN = 1010 };

const bool s_template = AfxRegisterDialogTemplate(CDialogTemplate(IDD_REBIND, "再表示", 160, 80)
                                                      .EditText(IDC_TEXT, 7, 7, 100, 12)
                                                      .ComboBox(IDC_CHOICE, 7, 24, 100, 60)
                                                      .DefPushButton(IDOK, "OK", 50, 60, 50, 14)
                                                      .PushButton(IDCANCEL, "キャンセル", 104, 60, 50, 14));

// A control member that ticks while its window is up.
class CTicker : public CEdit {
public:
    int ticks = 0;
    int destroyed = 0;
    void OnTimer(UINT_PTR) { ++ticks; }
    void OnDestroy() { ++destroyed; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTicker, CEdit)
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

class CRebindDlg : public CDialog {
public:
    CRebindDlg() : CDialog(IDD_REBIND) { (void)s_template; }
    CTicker text;
    CComboBox choice;
    CTicker own;  // made in the window, not from the template
    int pass = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, IDC_TEXT, text);
        DDX_Control(pDX, IDC_CHOICE, choice);
    }
    BOOL OnInitDialog() override {
        // Before the exchange the members belong to no window (never to the last one's widgets).
        EXPECT_EQ(text.m_hWnd, nullptr);
        EXPECT_EQ(choice.m_hWnd, nullptr);
        EXPECT_EQ(own.m_hWnd, nullptr);
        CDialog::OnInitDialog();
        ++pass;
        text.SetWindowText(pass == 1 ? "一回目" : "二回目");
        choice.AddString(pass == 1 ? "甲" : "乙");
        choice.SetCurSel(0);
        text.SetTimer(5, 1);
        own.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 12), this, IDC_OWN);
        return TRUE;
    }
};

TEST(DialogShownAgain, MembersBindToEachWindowInTurn) {
    CUiDriver& ui = CUiDriver::Instance();
    CRebindDlg dlg;
    ui.OnDialog(IDD_REBIND, [](CDialogDriver& d) {
        EXPECT_EQ(d.Text(IDC_TEXT), "一回目");
        d.Click(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // The window is gone (its widgets only later): nothing is tied to them any more.
    EXPECT_EQ(dlg.text.m_hWnd, nullptr);
    EXPECT_EQ(dlg.choice.m_hWnd, nullptr);
    EXPECT_EQ(dlg.own.m_hWnd, nullptr);
    EXPECT_EQ(dlg.own.destroyed, 1);  // a window made inside goes with its parent
    EXPECT_FALSE(dlg.text.KillTimer(5));

    ui.OnDialog(IDD_REBIND, [&](CDialogDriver& d) {
        // The first window's widgets go while the second is up; the members stay with the second.
        CUiDriver::Pump();
        EXPECT_EQ(d.Text(IDC_TEXT), "二回目");
        dlg.text.SetWindowText("変更");
        EXPECT_EQ(d.Text(IDC_TEXT), "変更");
        EXPECT_EQ(dlg.choice.GetCount(), 1);
        ASSERT_TRUE(CUiDriver::PumpUntil([&] { return dlg.text.ticks > 0; }));
        EXPECT_TRUE(dlg.text.KillTimer(5));
        d.Click(IDCANCEL);
    });
    ASSERT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.own.destroyed, 2);

    // Modeless after the modal runs: the same members, the new window's controls.
    ASSERT_TRUE(dlg.Create(IDD_REBIND, nullptr));
    CUiDriver::Pump();
    EXPECT_EQ(dlg.text.GetWindowText(), "二回目");  // third pass: "二回目" again
    EXPECT_EQ(dlg.choice.GetCount(), 1);
    EXPECT_TRUE(dlg.text.KillTimer(5));
    dlg.DestroyWindow();
    CUiDriver::Pump();
    EXPECT_EQ(dlg.text.m_hWnd, nullptr);
    EXPECT_EQ(dlg.own.destroyed, 3);
    EXPECT_EQ(ui.DialogsShown().size() >= 2u, true);
}

// ---------------------------------------------------------------------------------------------

const bool s_keys = AfxRegisterDialogTemplate(CDialogTemplate(IDD_KEYS, "キー", 160, 100)
                                                  .EditText(IDC_TEXT, 7, 7, 100, 12)
                                                  .ComboBox(IDC_CHOICE, 7, 24, 100, 60)
                                                  .DefPushButton(IDOK, "OK", 50, 80, 50, 14));
const bool s_keysPage =
    AfxRegisterDialogTemplate(CDialogTemplate(IDD_KEYS_PAGE, "", 100, 30, WS_CHILD).EditText(IDC_TEXT, 2, 2, 80, 12));

struct CKeySeen {
    CWnd* window;
    UINT key;
    bool operator==(const CKeySeen& o) const { return window == o.window && key == o.key; }
};

// A control that keeps F5 to itself and records the keys it is told of.
class CKeepF5 : public CEdit {
public:
    std::vector<UINT> keyDowns;
    BOOL PreTranslateMessage(MSG* msg) override { return msg->message == WM_KEYDOWN && msg->wParam == VK_F5; }
    void OnKeyDown(UINT key, UINT, UINT) { keyDowns.push_back(key); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CKeepF5, CEdit)
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

class CKeyPage : public CDialog {
public:
    explicit CKeyPage(std::vector<CKeySeen>& seen) : CDialog(IDD_KEYS_PAGE), m_seen(seen) { (void)s_keysPage; }
    CEdit text;
    BOOL PreTranslateMessage(MSG* msg) override {
        m_seen.push_back({this, (UINT)msg->wParam});
        return msg->wParam == VK_F2;  // the page keeps F2
    }

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_TEXT, text); }
    std::vector<CKeySeen>& m_seen;
};

class CKeyDlg : public CDialog {
public:
    CKeyDlg() : CDialog(IDD_KEYS), page(seen) { (void)s_keys; }
    std::vector<CKeySeen> seen;
    CKeepF5 text;
    CKeyPage page;
    BOOL PreTranslateMessage(MSG* msg) override {
        seen.push_back({this, (UINT)msg->wParam});
        return msg->wParam == VK_RETURN;  // Enter anywhere is the dialog's
    }

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_TEXT, text); }
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        page.Create(IDD_KEYS_PAGE, this);
        return TRUE;
    }
};

TEST(DialogKeys, TheDialogAndThePagesAroundAControlSeeItsKeysFirst) {
    CKeyDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_KEYS, nullptr));
    // A control tied to a member, one only reached through GetDlgItem, and one on a child page.
    CWnd* combo = dlg.GetDlgItem(IDC_CHOICE);
    ASSERT_NE(combo, nullptr);
    const struct {
        CWnd* control;
        UINT key;
        std::vector<CKeySeen> seen;
        std::vector<UINT> controlKeyDowns;
    } cases[] = {
        {&dlg.text, VK_RETURN, {{&dlg, VK_RETURN}}, {}},
        {&dlg.text, VK_F5, {}, {}},  // kept by the control itself
        {&dlg.text, VK_F4, {{&dlg, VK_F4}}, {VK_F4}},  // nobody keeps it: the control's own handler
        {combo, VK_RETURN, {{&dlg, VK_RETURN}}, {}},
        {&dlg.page.text, VK_F2, {{&dlg.page, VK_F2}}, {}},
        {&dlg.page.text, VK_RETURN, {{&dlg.page, VK_RETURN}, {&dlg, VK_RETURN}}, {}},
    };
    for (const auto& c : cases) {
        dlg.seen.clear();
        dlg.text.keyDowns.clear();
        UiInput::Key(c.control, c.key);
        EXPECT_TRUE(dlg.seen == c.seen) << c.key << " seen " << dlg.seen.size();
        EXPECT_EQ(dlg.text.keyDowns, c.controlKeyDowns) << c.key;
    }
    dlg.DestroyWindow();
}

}  // namespace

// An id is registered once; where two dialogs share one, the key tells their templates apart.
TEST(DialogTemplates, ASecondRegistrationOfAnIdIsAFault) {
    const std::vector<CString> before = AfxDoubleDialogTemplates();
    EXPECT_TRUE(AfxRegisterDialogTemplate(CDialogTemplate(9801, "first", 100, 40)));
    EXPECT_TRUE(AfxRegisterDialogTemplate(CDialogTemplate(9801, "keyed", 100, 40), "other"));
    EXPECT_EQ(AfxDoubleDialogTemplates(), before);
    EXPECT_EQ(AfxFindDialogTemplate(9801)->m_caption, CString("first"));
    EXPECT_EQ(AfxFindDialogTemplate(9801, "other")->m_caption, CString("keyed"));
    EXPECT_EQ(AfxFindDialogTemplate(9801, "none"), nullptr);

    EXPECT_FALSE(AfxRegisterDialogTemplate(CDialogTemplate(9801, "second", 100, 40)));
    std::vector<CString> expected = before;
    expected.push_back("9801");
    EXPECT_EQ(AfxDoubleDialogTemplates(), expected);

    // A dialog given the key opens the keyed template.
    CDialog keyed(9801);
    AfxSetDialogTemplateKey(&keyed, "other");
    CString caption;
    CUiDriver::Instance().OnDialog(9801, [&](CDialogDriver& d) {
        caption = d.Caption();
        d.End(IDCANCEL);
    });
    keyed.DoModal();
    EXPECT_EQ(caption, CString("keyed"));
}
