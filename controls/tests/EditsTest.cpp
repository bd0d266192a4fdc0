// Input edits: amounts and half-width text normalised on leaving, the input method on entering.
#include <gtest/gtest.h>

#include "common/tests/CommonTestSupport.h"
#include "controls/InputEdits.h"
#include "controls/tests/GuiTestSupport.h"
#include "gui/WndExtras.h"

namespace {

const UINT kEditsHost = 30002;
// Registering from a static initialiser puts the template in place before a test runs, so a host
// can be created by its id alone. The six edit ids have to match those bound in DoDataExchange
// below.
const bool s_editsHost = AfxRegisterDialogTemplate(CDialogTemplate(kEditsHost, "入力欄")
                                                  .EditText(1001)
                                                  .EditText(1002)
                                                  .EditText(1003)
                                                  .EditText(1004)
                                                  .EditText(1005)
                                                  .EditText(1006));

// A dialog with one edit for each input class under test. The tests send focus messages straight
// to the members, so no real focus change is needed.
class EditsHost : public CRecordingHost {
public:
    EditsHost() : CRecordingHost(kEditsHost) { (void)s_editsHost; }
    void DoDataExchange(CDataExchange* pDX) override {
        CDialog::DoDataExchange(pDX);
        // DDX_Control attaches each member to its window, so that messages sent to that edit reach
        // the class's own handlers; an unattached member has no window to send to.
        DDX_Control(pDX, 1001, num);
        DDX_Control(pDX, 1002, zen);
        DDX_Control(pDX, 1003, han);
        DDX_Control(pDX, 1004, hankaku);
        DDX_Control(pDX, 1005, color);
        DDX_Control(pDX, 1006, mail);
    }
    CNumEdit num;
    CZenEdit zen;
    CHanEdit han;
    CHankakuEdit hankaku;
    CColorEdit color;
    CMailEdit mail;
};

}  // namespace

TEST(InputEdits, AmountsOnLeaving) {
    OptionsGuard guard;
    EditsHost host;
    host.Create(kEditsHost);
    struct {
        const char* typed;
        const char* shown;
        bool told;
    } cases[] = {{"１２３４", "1,234", false}, {"-1,500", "-1,500", false}, {"－１，５００", "-1,500", false},
                 // A text the field cannot hold stays as typed for the dialog to refuse.
                 {"12.7", "12.7", false}, {"１２，３４５．６", "１２，３４５．６", false}, {"円", "円", false},
                 {"2147483648", "2147483648", false}, {"-99999999999", "-99999999999", false}};
    for (auto& c : cases) {
        // Message boxes are counted before each case, so the check below sees only what this edit
        // adds, whatever earlier cases left behind.
        size_t boxes = CUiDriver::Instance().MessageBoxes().size();
        host.num.SetWindowText(c.typed);
        // The text is rewritten only on this message. "１２３４" comes back as "1,234", while
        // "2147483648", one more than an int can hold, keeps its digits and gets no commas.
        host.num.SendMessage(WM_KILLFOCUS);
        EXPECT_EQ(CString(c.shown), host.num.GetWindowText()) << CString(c.typed);
        EXPECT_EQ(c.told ? boxes + 1 : boxes, CUiDriver::Instance().MessageBoxes().size()) << CString(c.typed);
        if (c.told) {
            EXPECT_EQ(CString("数値が大きすぎます"), CUiDriver::Instance().LastMessageBoxText());
        }
    }
    host.han.SetWindowText("ＡＢＣ－１２３");
    host.han.SendMessage(WM_KILLFOCUS);
    EXPECT_EQ(CString("ABC-123"), host.han.GetWindowText());
    // The same typed address goes through both classes: the han edit narrows the letters but keeps
    // "＠" and "．" wide, while the mail edit narrows those too. The table can hold both because
    // CMailEdit converts to CHanEdit*.
    struct {
        CHanEdit* edit;
        const char* typed;
        const char* shown;
    } halfWidth[] = {{&host.han, "ａ＠ｂ．ｊｐ", "a＠b．jp"}, {&host.mail, "ａ＠ｂ．ｊｐ", "a@b.jp"},
                     {&host.mail, "ｘ＿ｙ＋１＠ｅｘ－ａ．ｊｐ", "x_y+1@ex-a.jp"}};
    for (auto& c : halfWidth) {
        c.edit->SetWindowText(c.typed);
        c.edit->SendMessage(WM_KILLFOCUS);
        EXPECT_EQ(CString(c.shown), c.edit->GetWindowText()) << CString(c.typed);
    }
    // Leaving this edit converts nothing, unlike the han edit; what it does on entering is checked
    // in InputMethodOnEntering.
    host.hankaku.SetWindowText("ＡＢＣ");
    host.hankaku.SendMessage(WM_KILLFOCUS);
    EXPECT_EQ(CString("ＡＢＣ"), host.hankaku.GetWindowText());
}

namespace {

const UINT kAmountDialog = 30012;
const bool s_amountDialog = AfxRegisterDialogTemplate(CDialogTemplate(kAmountDialog, "金額")
                                                      .EditText(1001)
                                                      .EditText(1002)
                                                      .DefPushButton(IDOK, "OK")
                                                      .PushButton(IDCANCEL, "キャンセル"));

// An amount in a CNumEdit and a percentage of 16 bits in a plain edit.
class AmountDialog : public CDialog {
public:
    AmountDialog() : CDialog(kAmountDialog) { (void)s_amountDialog; }
    void DoDataExchange(CDataExchange* pDX) override {
        CDialog::DoDataExchange(pDX);
        // Edit 1001 is exchanged twice: first attached to the CNumEdit, then read as a number. On
        // opening, the exchange fills the edits from the texts; on OK it reads them back.
        DDX_Control(pDX, 1001, num);
        DDX_TypedNumber(pDX, 1001, amountText, amount);
        // The upper limit is SHRT_MAX, so 32767 is taken and 32768 refused, though the member
        // itself is an int.
        DDX_TypedNumber(pDX, 1002, percentText, percent, CTypedNumber{CTypedNumber::Digits, 1.0, false, 0, 0, SHRT_MAX});
    }
    CNumEdit num;
    CString amountText = "1,000", percentText = "20";
    // No case types -1, so a member still at -1 after the dialog shows that nothing was handed
    // back to it.
    int amount = -1, percent = -1;
};

}  // namespace

TEST(InputEdits, NumberTheFieldCannotHoldIsRefusedWhereItIsTyped) {
    OptionsGuard guard;
    struct Case {
        const char* amount;
        const char* percent;
        int refusedAt;  // the edit that refuses, 0 when the dialog takes both
        int wantAmount, wantPercent;  // when taken
    } cases[] = {
        {"2,000", "25", 0, 2000, 25},
        {"１２，３４５", "３０", 0, 12345, 30},
        {"2147483647", "32767", 0, INT_MAX, SHRT_MAX},
        {"99999999999999", "25", 1001, -1, -1},
        {"2147483648", "25", 1001, -1, -1},
        {"-2147483649", "25", 1001, -1, -1},
        {"2,000", "32768", 1002, -1, -1},
        {"2,000", "９９９９９９９９９９９", 1002, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount + std::string(" / ") + c.percent);
        // Clears the boxes of the previous case, so that the counts below belong to this one. The
        // handler is set afterwards and runs inside DoModal.
        CUiDriver::Instance().Reset();
        AmountDialog dlg;
        Ui().OnDialog(kAmountDialog, [&](CDialogDriver& d) {
            d.Dialog().ShowWindow(SW_SHOW);  // on screen, so that the refusal can put the focus back
            CUiDriver::Pump();
            // The edit opens on amountText, not on amount, which is still -1.
            EXPECT_EQ(d.Text(1001), "1,000");
            d.SetText(1001, c.amount);
            d.Item(1001)->SendMessage(WM_KILLFOCUS);  // leaving the amount says nothing yet
            d.SetText(1002, c.percent);
            EXPECT_TRUE(Ui().MessageBoxes().empty());
            // Moving the focus to the button first means that finding it in the refused edit later
            // proves the refusal moved it back.
            d.Item(IDOK)->SetFocus();  // pressed with the mouse
            d.Click(IDOK);
            // When both numbers are taken, OK has already ended the dialog and there is nothing
            // left to press.
            if (!c.refusedAt) return;
            EXPECT_FALSE(d.Dialog().IsEnded());
            ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
            EXPECT_EQ(Ui().MessageBoxes()[0].text, "数値が大きすぎます");
            EXPECT_EQ(d.Text(c.refusedAt), c.refusedAt == 1001 ? c.amount : c.percent);  // as typed
            EXPECT_EQ(CWnd::GetFocus(), d.Item(c.refusedAt));
            // A refusal leaves the dialog open, so Cancel is needed for DoModal to return; hence
            // the IDCANCEL expected below.
            d.Click(IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), c.refusedAt ? IDCANCEL : IDOK);
        if (c.refusedAt == 1001) {
            EXPECT_EQ(dlg.amount, -1);
            EXPECT_EQ(dlg.amountText, "1,000");
        } else if (c.refusedAt == 1002) {
            // Only the percentage is checked here, because the amount is exchanged before it and
            // may already have been read.
            EXPECT_EQ(dlg.percent, -1);
            EXPECT_EQ(dlg.percentText, "20");
        } else {
            EXPECT_EQ(dlg.amount, c.wantAmount);
            EXPECT_EQ(dlg.percent, c.wantPercent);
            EXPECT_TRUE(Ui().MessageBoxes().empty());
        }
    }
}

TEST(InputEdits, InputMethodOnEntering) {
    OptionsGuard guard;
    EditsHost host;
    host.Create(kEditsHost);
    struct {
        CWnd* edit;
        bool before, after;
    } cases[] = {{&host.num, true, false}, {&host.zen, false, true}, {&host.zen, true, true},
                 {&host.han, true, false}, {&host.han, false, false}, {&host.hankaku, true, false},
                 {&host.mail, true, false}};
    for (auto& c : cases) {
        // The state is set by hand before each entry. Edits listed with both starting states show
        // that entering sets a fixed state and does not toggle it.
        AfxImmSetOpenStatus(c.edit, c.before);
        c.edit->SendMessage(WM_SETFOCUS);
        EXPECT_EQ(c.after, AfxImmGetOpenStatus(c.edit) != FALSE) << c.edit->GetDlgCtrlID();
    }
    // With the automatic switching off the input method stays, but the amount is still selected.
    AppServices().flags |= 0x40;
    AfxImmSetOpenStatus(&host.num, TRUE);
    host.num.SetWindowText("1,234");
    // Clears the selection, so that the range 0 to 5, the whole of "1,234", can only come from
    // entering the edit.
    host.num.SetSel(0, 0);
    host.num.SendMessage(WM_SETFOCUS);
    EXPECT_TRUE(AfxImmGetOpenStatus(&host.num));
    int start = -1, end = -1;
    host.num.GetSel(start, end);
    EXPECT_EQ(0, start);
    EXPECT_EQ(5, end);
    host.color.SetTextColor(RGB(255, 0, 0));
    host.color.SetBackColor(RGB(255, 255, 255));
    EXPECT_EQ(RGB(255, 0, 0), host.color.textColor);
}

// A typed date names a day of the calendar or is refused: a day no month has, a month no year has
// and letters are not moved to another day.
TEST(InputEdits, ADateNamesADayOfTheCalendar) {
    // The pairs sit on the calendar's edges: 2024 is a leap year and has a 29 February, 2023 has
    // none, and April ends on the 30th. 令和6年 is 2024 written by era, and an empty text names no
    // day.
    struct {
        const char* typed;
        bool names;
    } cases[] = {
        {"2024/2/29", true},  {"令和6年3月31日", true}, {"2024年3月1日", true}, {"2024/12/31", true},
        {"2023/2/29", false}, {"2024/2/30", false},     {"2024/4/31", false},     {"2024/13/1", false},
        {"2024/3/32", false}, {"きのう", false},         {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(TypedDateNamesADay(c.typed), c.names) << CString(c.typed);
}
