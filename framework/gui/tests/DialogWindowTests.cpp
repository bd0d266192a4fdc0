// One dialog object shown more than once: its control members bind to each window's controls in
// turn, and the windows inside a destroyed window go with it. A dialog sees its controls' keys first.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/Bitmap.h"
#include "gui/Controls.h"
#include "gui/Dialog.h"
#include "gui/DialogTemplates.h"
#include "gui/MiniFrame.h"
#include "testing/UiDriver.h"
#include "testing/MessageBoxDriver.h"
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

// A BS_BITMAP push button whose caption has a registered picture shows the picture, its caption as
// the tooltip and as its window text; without the style the same caption stays words.
TEST(PictureButtons, ShowTheirPictureWithTheCaptionAsTooltip) {
    enum { IDD_PICTURES = 3950, IDC_PICTURE = 3951, IDC_WORDS = 3952, IDB_MARK = 3953 };
    const COLORREF mask = RGB(239, 239, 239), ink = RGB(200, 0, 0);
    AfxRegisterBitmap(IDB_MARK, 16, 16, [=](CDC& dc) {
        dc.FillSolidRect(0, 0, 16, 16, mask);
        dc.FillSolidRect(4, 4, 8, 8, ink);
    });
    AfxRegisterButtonPicture("〒", IDB_MARK, mask);
    AfxRegisterDialogTemplate(CDialogTemplate(IDD_PICTURES, "絵", 120, 40)
                                  .PushButton(IDC_PICTURE, "〒", 5, 5, 16, 14, BS_BITMAP)
                                  .PushButton(IDC_WORDS, "〒", 30, 5, 30, 14));
    CDialog dlg(IDD_PICTURES, nullptr);
    ASSERT_TRUE(dlg.Create(IDD_PICTURES, nullptr));
    auto* picture = dynamic_cast<CButton*>(dlg.GetDlgItem(IDC_PICTURE));
    auto* words = dynamic_cast<CButton*>(dlg.GetDlgItem(IDC_WORDS));
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(words, nullptr);
    EXPECT_TRUE(picture->HasBitmap());
    EXPECT_FALSE(words->HasBitmap());
    EXPECT_EQ(picture->GetToolTip(), CString("〒"));
    EXPECT_EQ(picture->GetWindowText(), CString("〒"));
    CRect r;
    picture->GetClientRect(&r);
    EXPECT_EQ(CUiDriver::WindowPixel(picture, r.Width() / 2, r.Height() / 2), ink);
    picture->SetWindowText("郵便番号");
    EXPECT_EQ(picture->GetToolTip(), CString("郵便番号"));
    EXPECT_TRUE(picture->HasBitmap());
    dlg.DestroyWindow();
}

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

// ---------------------------------------------------------------------------------------------
// The close box (WM_CLOSE, from the title bar, the system menu or the window manager) is the
// dialog's Cancel: a dialog that asks before it lets go, or a popup that tells its owner as it
// goes, must see it, never be torn down behind its back.

namespace {

enum { IDD_CLOSEBOX = 9054 };

const bool s_closeBoxTemplate = AfxRegisterDialogTemplate(CDialogTemplate(IDD_CLOSEBOX, "閉じる", 160, 60)
                                                              .EditText(IDC_TEXT, 7, 7, 100, 12)
                                                              .DefPushButton(IDOK, "OK", 50, 40, 50, 14)
                                                              .PushButton(IDCANCEL, "キャンセル", 104, 40, 50, 14));

class CCloseBoxDlg : public CDialog {
public:
    // keep: the cancel is refused (the dialog stays); owner: a modeless popup that clears its
    // owner's pointer to it as it goes, then deletes itself.
    CCloseBoxDlg(int& cancels, bool keep, CCloseBoxDlg** owner = nullptr)
        : CDialog(IDD_CLOSEBOX), m_cancels(cancels), m_keep(keep), m_owner(owner) {
        (void)s_closeBoxTemplate;
    }

protected:
    void OnCancel() override {
        ++m_cancels;
        if (m_keep) return;
        if (IsModal()) {
            EndDialog(IDCANCEL);
            return;
        }
        if (m_owner) *m_owner = nullptr;
        DestroyWindow();
    }
    void PostNcDestroy() override {
        if (m_owner) delete this;
    }

private:
    int& m_cancels;
    bool m_keep;
    CCloseBoxDlg** m_owner;
};

}  // namespace

TEST(DialogCloseBox, ModalDialogIsCancelledOrKeptAsItsCancelSays) {
    struct Case {
        bool keep;
        int cancels;
        bool open;  // the window still up after the close
    };
    for (const Case c : {Case{false, 1, false}, Case{true, 1, true}}) {
        SCOPED_TRACE(c.keep ? "cancel refused" : "cancel taken");
        CUiDriver& ui = CUiDriver::Instance();
        int cancels = 0;
        CCloseBoxDlg dlg(cancels, c.keep);
        bool open = false;
        ui.OnDialog(IDD_CLOSEBOX, [&](CDialogDriver& d) {
            d.Dialog().SendMessage(WM_CLOSE);
            open = d.Dialog().m_hWnd != nullptr && !d.Dialog().IsEnded();
            if (open) d.Click(IDOK);
        });
        const INT_PTR result = dlg.DoModal();
        EXPECT_EQ(cancels, c.cancels);
        EXPECT_EQ(open, c.open);
        EXPECT_EQ(result, c.keep ? IDOK : IDCANCEL);
    }
}

TEST(DialogCloseBox, ModelessPopupTellsItsOwnerBeforeItGoes) {
    int cancels = 0;
    CCloseBoxDlg* popup = nullptr;
    popup = new CCloseBoxDlg(cancels, false, &popup);
    ASSERT_TRUE(popup->Create(IDD_CLOSEBOX));
    popup->SendMessage(WM_CLOSE);
    EXPECT_EQ(cancels, 1);
    // The owner forgot the popup as it went: nothing is left pointing at freed memory.
    EXPECT_EQ(popup, nullptr);
    if (popup) popup->DestroyWindow();

    // A modeless dialog that refuses the cancel stays up.
    CCloseBoxDlg kept(cancels, true);
    ASSERT_TRUE(kept.Create(IDD_CLOSEBOX));
    kept.SendMessage(WM_CLOSE);
    EXPECT_EQ(cancels, 2);
    EXPECT_NE(kept.m_hWnd, nullptr);
    kept.DestroyWindow();
}

// A Cancel the dialog has disabled, or the whole dialog disabled, is no Cancel the close box may
// press for it; a dialog without a Cancel button still hears the close as its Cancel.
namespace {
enum { IDD_CLOSEBOX_NOCANCEL = 9055 };
const bool s_noCancelTemplate = AfxRegisterDialogTemplate(
    CDialogTemplate(IDD_CLOSEBOX_NOCANCEL, "閉じる", 160, 60).DefPushButton(IDOK, "OK", 50, 40, 50, 14));
}  // namespace

namespace {
// Every way a dialog is closed from outside: the close message, the window manager's close box and
// the system menu's 閉じる (Alt+F4).
struct DialogCloseWay {
    const char* name;
    std::function<void(CDialog&)> close;
};
const DialogCloseWay kDialogCloseWays[] = {
    {"WM_CLOSE", [](CDialog& d) { d.SendMessage(WM_CLOSE); }},
    {"the close box", [](CDialog& d) { UiInput::CloseByDesktop(&d); }},
    {"the system menu", [](CDialog& d) { d.SendMessage(WM_SYSCOMMAND, SC_CLOSE); }},
    // Escape is the Cancel button's key: a Cancel disabled is not pressed by it either.
    {"Escape", [](CDialog& d) { UiInput::Key(d.GetDlgItem(IDC_TEXT) ? d.GetDlgItem(IDC_TEXT) : &d, VK_ESCAPE); }},
};
}  // namespace

TEST(DialogCloseBox, DisabledCancelIsNotPressedByTheCloseBox) {
    (void)s_noCancelTemplate;
    struct Case {
        const char* name;
        UINT templateId;
        bool cancelDisabled, dialogDisabled;
        int cancels;
    };
    for (const DialogCloseWay& way : kDialogCloseWays) {
        for (const Case c : {Case{"cancel enabled", IDD_CLOSEBOX, false, false, 1},
                             Case{"cancel disabled", IDD_CLOSEBOX, true, false, 0},
                             Case{"dialog disabled", IDD_CLOSEBOX, false, true, 0},
                             Case{"no cancel button", IDD_CLOSEBOX_NOCANCEL, false, false, 1}}) {
            SCOPED_TRACE(std::string(way.name) + ", " + c.name);
            int cancels = 0;
            CCloseBoxDlg dlg(cancels, true);
            ASSERT_TRUE(dlg.Create(c.templateId));
            if (c.cancelDisabled) dlg.GetDlgItem(IDCANCEL)->EnableWindow(FALSE);
            if (c.dialogDisabled) dlg.EnableWindow(FALSE);
            way.close(dlg);
            EXPECT_EQ(cancels, c.cancels);
            EXPECT_NE(dlg.m_hWnd, nullptr);
            dlg.DestroyWindow();
        }
    }
}

namespace {
// Asks before it lets go, as a dialog holding typed work does.
class CAskingDlg : public CDialog {
public:
    CAskingDlg() : CDialog(IDD_CLOSEBOX) { (void)s_closeBoxTemplate; }
    int asked = 0;

protected:
    void OnCancel() override {
        ++asked;
        if (AfxMessageBox("入力を破棄して閉じますか", MB_YESNO) != IDYES) return;
        DestroyWindow();
    }
};
}  // namespace

// The close box asks the dialog's question; answered No the dialog stays, and a second close that
// comes while the question is up (the close box clicked again, Alt+F4) asks nothing more.
TEST(DialogCloseBox, CloseWhileItsQuestionIsUpAsksOnce) {
    for (const DialogCloseWay& first : kDialogCloseWays) {
        for (const DialogCloseWay& second : kDialogCloseWays) {
            SCOPED_TRACE(std::string(first.name) + ", then " + second.name);
            CMessageBoxDriver& boxes = CMessageBoxDriver::Instance();
            boxes.Reset();
            CAskingDlg dlg;
            ASSERT_TRUE(dlg.Create(IDD_CLOSEBOX));
            boxes.AnswerMessageBox(IDNO);
            boxes.AnswerMessageBox(IDNO);
            bool again = true;
            boxes.OnEachMessageBox([&](const CString&) {
                if (again) {
                    again = false;
                    second.close(dlg);
                }
            });
            first.close(dlg);
            boxes.OnEachMessageBox(nullptr);
            EXPECT_EQ(dlg.asked, 1);
            EXPECT_EQ(boxes.MessageBoxes().size(), 1u);
            EXPECT_NE(dlg.m_hWnd, nullptr);

            // The question answered, the close is heard again; Yes lets the dialog go.
            boxes.Reset();
            boxes.AnswerMessageBox(IDYES);
            first.close(dlg);
            EXPECT_EQ(dlg.asked, 2);
            EXPECT_EQ(dlg.m_hWnd, nullptr);
            boxes.Reset();
        }
    }
}
