// One-line edits as the user sees them: a text longer than its box shows from its first character,
// whichever way it was given; an up-down control attached to an edit stands at its right edge and
// moves the edit's number. Compiled with UTF-8 literals (it includes Qt).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QWidget>

#include "core/CodePage.h"
#include "gui/Controls.h"
#include "gui/Dialog.h"
#include "gui/DialogTemplates.h"
#include "gui/GuiPrivate.h"
#include "testing/UiDriver.h"
#include "testing/UiInput.h"

namespace {

enum { IDD_EDITS = 9181, IDD_DAYS_ROWS, IDD_DAYS_PLACED, IDC_LONG = 1001, IDC_START, IDC_DAYS, IDC_DAYS_SPIN };

const bool s_edits = AfxRegisterDialogTemplate(CDialogTemplate(IDD_EDITS, "Edits", 200, 60)
                                                   .EditText(IDC_LONG, 7, 7, 70, 12, ES_AUTOHSCROLL)
                                                   .EditText(IDC_START, 7, 25, 70, 12, ES_AUTOHSCROLL)
                                                   .PushButton(IDOK, "OK", 140, 40, 50, 14));

class CEditsDlg : public CDialog {
public:
    CEditsDlg() : CDialog(IDD_EDITS) { (void)s_edits; }
    CString m_long;

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_LONG, m_long); }
};

QImage Picture(CWnd* control) { return gui::WidgetOf(control)->grab().toImage(); }

// Whether the left part of two edits of one size draws the same pixels.
bool SameLeftPart(const QImage& a, const QImage& b, int width) {
    if (a.size() != b.size()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < width; ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) return false;
    return true;
}

}  // namespace

TEST(Edit, ALongTextShowsFromItsFirstCharacter) {
    const CString account = CodePage::FromUtf8("株式会社みずほ銀行 東京営業部 普通 1234567 ﾍﾞﾝｺﾞｼ ﾔﾏﾀﾞﾀﾛｳ");
    const CString start = CodePage::FromUtf8("株式会社");
    // Each way a dialog gives an edit its text.
    struct Way {
        const char* name;
        void (*give)(CEditsDlg&, const CString&);
    } ways[] = {
        {"SetWindowText", [](CEditsDlg& d, const CString& t) { d.GetDlgItem(IDC_LONG)->SetWindowText(t); }},
        {"SetDlgItemText", [](CEditsDlg& d, const CString& t) { d.SetDlgItemText(IDC_LONG, t); }},
        {"data exchange", [](CEditsDlg& d, const CString& t) { d.m_long = t, d.UpdateData(FALSE); }},
        {"while it has the focus", [](CEditsDlg& d, const CString& t) {
             d.GetDlgItem(IDC_LONG)->SetFocus();
             d.SetDlgItemText(IDC_LONG, t);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        CEditsDlg dlg;
        ASSERT_TRUE(dlg.Create(IDD_EDITS, nullptr));
        dlg.ShowWindow(SW_SHOW);
        dlg.SetDlgItemText(IDC_START, start);
        way.give(dlg, account);
        dlg.GetDlgItem(IDOK)->SetFocus();  // a focused edit draws its frame otherwise
        CUiDriver::Pump();
        auto* edit = static_cast<CEdit*>(dlg.GetDlgItem(IDC_LONG));
        int from = -1, to = -1;
        edit->GetSel(from, to);
        EXPECT_EQ(from, 0);
        EXPECT_EQ(to, 0);
        CString text;
        dlg.GetDlgItemText(IDC_LONG, text);
        EXPECT_EQ(text, account);
        // The box with the whole text starts as the box with only its start does.
        const QImage whole = Picture(edit), first = Picture(dlg.GetDlgItem(IDC_START));
        EXPECT_TRUE(SameLeftPart(whole, first, whole.width() / 3)) << "the edit shows a later part of its text";
        dlg.DestroyWindow();
    }
}

namespace {

const DWORD kAutoBuddy = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY;
// One laid out in rows by the layer, one placed by the template (the up-down beside its edit).
const bool s_days =
    AfxRegisterDialogTemplate(CDialogTemplate(IDD_DAYS_ROWS, "Rows")
                                  .LText(-1, "残り納期が")
                                  .EditText(IDC_DAYS, 0, 0, 0, 0, ES_AUTOHSCROLL | ES_NUMBER)
                                  .Spin(IDC_DAYS_SPIN, 0, 0, 0, 0, kAutoBuddy)
                                  .LText(-1, "日以下になったら余裕なしと判断する")
                                  .DefPushButton(IDOK, "OK")) &&
    AfxRegisterDialogTemplate(CDialogTemplate(IDD_DAYS_PLACED, "Placed", 186, 80)
                                  .EditText(IDC_DAYS, 20, 35, 30, 12, ES_NUMBER)
                                  .Spin(IDC_DAYS_SPIN, 50, 35, 10, 12, kAutoBuddy)
                                  .LText(-1, "日以内", 64, 37, 30, 8)
                                  .DefPushButton(IDOK, "OK", 129, 7, 50, 14));

// The page's class knows only the edit's number and the up-down's range, as an option page does.
class CDaysDlg : public CDialog {
public:
    explicit CDaysDlg(UINT id) : CDialog(id) { (void)s_days; }
    int m_days = 2;

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_DAYS_SPIN))->SetRange32(0, 365);
        return TRUE;
    }
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_DAYS, m_days); }
};

}  // namespace

TEST(UpDown, AnAutoBuddyStandsAtItsEditsRightEdgeAndMovesItsNumber) {
    for (UINT id : {(UINT)IDD_DAYS_ROWS, (UINT)IDD_DAYS_PLACED}) {
        SCOPED_TRACE(id);
        CDaysDlg dlg(id);
        CUiDriver::Instance().OnDialog(id, [&](CDialogDriver& d) {
            auto* spin = static_cast<CSpinButtonCtrl*>(d.Item(IDC_DAYS_SPIN));
            CWnd* edit = d.Item(IDC_DAYS);
            EXPECT_EQ(spin->GetBuddy(), edit);
            EXPECT_EQ(d.Text(IDC_DAYS), CString("2"));
            d.StepSpin(IDC_DAYS_SPIN, 1);
            EXPECT_EQ(d.Text(IDC_DAYS), CString("3"));
            d.SetText(IDC_DAYS, "10");  // typed over by the user
            d.StepSpin(IDC_DAYS_SPIN, -2);
            EXPECT_EQ(d.Text(IDC_DAYS), CString("8"));
            // On the edit's row, against its right edge, no wider than a pair of arrows.
            QWidget* e = gui::WidgetOf(edit);
            QWidget* s = gui::WidgetOf(spin);
            EXPECT_EQ(s->y(), e->y());
            EXPECT_EQ(s->height(), e->height());
            EXPECT_EQ(s->x(), e->x() + e->width());
            EXPECT_LE(s->width(), 24);
            d.Click(IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_days, 8);
    }
}

// A key an edit refuses is never dropped without a word: a non-digit in a digits-only box, or a key
// past the box's limit, leaves the text as it was and a tip beside the box says why; the next key
// it takes puts the tip away.
TEST(Edit, AKeyRefusedIsToldBesideTheBox) {
    const CString digitsOnly = CodePage::FromUtf8("ここには数字だけを入力できます。");
    const CString noMore = CodePage::FromUtf8("これ以上は入力できません。");
    const struct {
        const char* what;
        UINT dialog;
        int edit;
        UINT limit;
        const char* keys;
        const char* text;    // the box after the keys
        int refusedAt;       // the key after which the tip shows (-1: none)
    } cases[] = {
        {"a fraction", IDD_DAYS_PLACED, IDC_DAYS, 0, "1.5", "15", 1},
        {"a sign", IDD_DAYS_PLACED, IDC_DAYS, 0, "-1", "1", 0},
        {"letters", IDD_DAYS_PLACED, IDC_DAYS, 0, "abc", "", 2},
        {"digits", IDD_DAYS_PLACED, IDC_DAYS, 0, "120", "120", -1},
        {"past the limit", IDD_EDITS, IDC_LONG, 2, "abc", "ab", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDaysDlg days(IDD_DAYS_PLACED);
        CEditsDlg edits;
        CDialog& dlg = c.dialog == IDD_EDITS ? static_cast<CDialog&>(edits) : days;
        ASSERT_TRUE(dlg.Create(c.dialog, nullptr));
        dlg.ShowWindow(SW_SHOW);
        auto* edit = static_cast<CEdit*>(dlg.GetDlgItem(c.edit));
        if (c.limit) edit->SetLimitText(c.limit);
        edit->SetWindowText("");
        edit->SetFocus();
        CUiDriver::Pump();
        CString toldLast;
        for (int i = 0; c.keys[i]; ++i) {
            UiInput::TypeChar(edit, c.keys[i]);
            CUiDriver::Pump();
            const CString told = EditKeyRefusal(edit);
            if (i == c.refusedAt) {
                EXPECT_EQ(told, c.limit ? noMore : digitsOnly) << "after key " << i;
            }
            if (c.refusedAt < 0) {
                EXPECT_EQ(told, CString()) << "after key " << i;
            }
            toldLast = told;
        }
        EXPECT_EQ(edit->GetWindowText(), CString(c.text));
        // The next key taken puts the tip away.
        UiInput::TypeChar(edit, c.limit ? 'x' : '7');
        if (c.limit) {
            EXPECT_EQ(EditKeyRefusal(edit), noMore);
        } else {
            EXPECT_EQ(EditKeyRefusal(edit), CString());
        }
        dlg.DestroyWindow();
    }
    // A key that only takes away is taken: a digits-only box the program filled with letters can
    // still be emptied.
    CDaysDlg dlg(IDD_DAYS_PLACED);
    ASSERT_TRUE(dlg.Create(IDD_DAYS_PLACED, nullptr));
    dlg.ShowWindow(SW_SHOW);
    auto* edit = static_cast<CEdit*>(dlg.GetDlgItem(IDC_DAYS));
    edit->SetWindowText("1.5");
    edit->SetFocus();
    CUiDriver::Pump();
    UiInput::Key(edit, VK_END);
    UiInput::Key(edit, VK_BACK);
    UiInput::Key(edit, VK_BACK);
    EXPECT_EQ(edit->GetWindowText(), CString("1"));
    EXPECT_EQ(EditKeyRefusal(edit), CString());
    dlg.DestroyWindow();
}

namespace {
enum { IDD_MEMO_BOX = 9481, IDC_MEMO_BOX = 1011 };
const bool s_memoBox = AfxRegisterDialogTemplate(CDialogTemplate(IDD_MEMO_BOX, "Memo", 200, 80)
                                                     .EditText(IDC_MEMO_BOX, 7, 7, 120, 50,
                                                               ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL)
                                                     .PushButton(IDOK, "OK", 140, 60, 50, 14));
}  // namespace

// A multi-line box holds its limit in the bytes it gives (each line end as CR LF, each double-byte
// character as two): a key or a paste past it is refused with the tip, the box keeping what it held,
// never a part of what was typed before. A text the program puts in is kept whole.
TEST(Edit, AMultiLineBoxPastItsLimitTellsAndKeepsWhatItHeld) {
    (void)s_memoBox;
    const CString noMore = CodePage::FromUtf8("これ以上は入力できません。");
    const struct {
        const char* what;
        UINT limit;
        const char* start;  // put in by the program (UTF-8, line ends as CR LF)
        const char* keys;   // typed one by one after it
        const char* paste;  // then pasted (UTF-8), or null
        const char* text;   // the box afterwards (UTF-8, CR LF)
        bool told;
    } cases[] = {
        {"keys up to the limit", 5, "", "abcde", nullptr, "abcde", false},
        {"keys past the limit", 5, "", "abcdefg", nullptr, "abcde", true},
        {"a line end counts as two bytes", 6, "ab\r\ncd", "x", nullptr, "ab\r\ncd", true},
        {"a line end pasted past the limit", 4, "abc", "", "\n", "abc", true},
        {"a line end pasted up to the limit", 5, "abc", "", "\n", "abc\r\n", false},
        {"a paste that fits, its line end as CR LF", 7, "", "", "ab\ncd", "ab\r\ncd", false},
        {"a double-byte character past the limit", 5, "", "", "あいう", "", true},
        {"two double-byte characters that fit", 5, "a", "", "あい", "aあい", false},
        {"the program's text past the limit stays whole", 3, "abcdef", "", nullptr, "abcdef", false},
        {"a key that takes away from it is taken", 3, "abcdef", "\b", nullptr, "abcde", false},
        // ^A selects all, ^X cuts, ^V pastes, ^Z takes back: what the box held past its limit comes
        // back whole, and no more than it.
        {"the program's text cut and pasted back", 3, "abcdef", "\x01\x18\x16", nullptr, "abcdef", false},
        {"the program's text taken away and taken back", 3, "abcdef", "\x01\b\x1a", nullptr, "abcdef", false},
        {"the program's text cut and pasted twice", 3, "abcdef", "\x01\x18\x16\x16", nullptr, "abcdef", true},
        // A refusal keeps the box's history: ^Z then takes back what was typed before it.
        {"keys past the limit, then taken back", 3, "", "abcd\x1a", nullptr, "", false},
        {"keys past the limit, then taken back and typed again", 3, "", "abcd\x1axy", nullptr, "xy", false},
        {"a line feed alone is a line end", 0, "a\nb", "", nullptr, "a\r\nb", false},
        {"a carriage return alone is a line end", 0, "a\rb", "", nullptr, "a\r\nb", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDialog dlg(IDD_MEMO_BOX);
        ASSERT_TRUE(dlg.Create(IDD_MEMO_BOX, nullptr));
        dlg.ShowWindow(SW_SHOW);
        auto* edit = static_cast<CEdit*>(dlg.GetDlgItem(IDC_MEMO_BOX));
        edit->SetLimitText(c.limit);
        edit->SetWindowText(CodePage::FromUtf8(c.start));
        edit->SetFocus();
        UiInput::Key(edit, VK_END);
        CUiDriver::Pump();
        for (const char* k = c.keys; *k; ++k) {
            if (*k == '\b') {
                UiInput::Key(edit, VK_BACK);
            } else if (*k >= 1 && *k <= 26) {
                UiInput::Key(edit, 'A' + *k - 1, MK_CONTROL);
            } else {
                UiInput::TypeChar(edit, *k);
            }
        }
        if (c.paste) {
            QGuiApplication::clipboard()->setText(QString::fromUtf8(c.paste));
            auto* box = qobject_cast<QPlainTextEdit*>(gui::WidgetOf(edit));
            ASSERT_NE(box, nullptr);
            box->moveCursor(QTextCursor::End);
            box->paste();
        }
        CUiDriver::Pump();
        EXPECT_EQ(edit->GetWindowText(), CodePage::FromUtf8(c.text));
        EXPECT_EQ(EditKeyRefusal(edit), c.told ? noMore : CString());
        dlg.DestroyWindow();
    }
}

// A paste or an input method's long commit refused past the limit leaves the box's history as it
// was: ^Z takes back what was typed before it, ^Y brings that back, and a further ^Y never brings the
// refused text in.
TEST(Edit, AMultiLineBoxsHistoryAfterARefusedPasteOrCommit) {
    (void)s_memoBox;
    const QString longText = QString::fromUtf8("あいうえおかきくけこ");
    for (const bool byInputMethod : {false, true}) {
        SCOPED_TRACE(byInputMethod ? "input method" : "paste");
        CDialog dlg(IDD_MEMO_BOX);
        ASSERT_TRUE(dlg.Create(IDD_MEMO_BOX, nullptr));
        dlg.ShowWindow(SW_SHOW);
        auto* edit = static_cast<CEdit*>(dlg.GetDlgItem(IDC_MEMO_BOX));
        auto* box = qobject_cast<QPlainTextEdit*>(gui::WidgetOf(edit));
        ASSERT_NE(box, nullptr);
        edit->SetLimitText(6);
        edit->SetFocus();
        CUiDriver::Pump();
        UiInput::TypeChar(edit, 'a');
        UiInput::TypeChar(edit, 'b');
        if (byInputMethod) {
            QInputMethodEvent preedit(longText, {});
            QCoreApplication::sendEvent(box, &preedit);
            QInputMethodEvent commit;
            commit.setCommitString(longText);
            QCoreApplication::sendEvent(box, &commit);
        } else {
            QGuiApplication::clipboard()->setText(longText);
            UiInput::Key(edit, 'V', MK_CONTROL);
        }
        CUiDriver::Pump();
        EXPECT_EQ(edit->GetWindowText(), CString("ab"));
        EXPECT_EQ(EditKeyRefusal(edit), CodePage::FromUtf8("これ以上は入力できません。"));
        UiInput::Key(edit, 'Z', MK_CONTROL);
        EXPECT_EQ(edit->GetWindowText(), CString());
        UiInput::Key(edit, 'Y', MK_CONTROL);
        EXPECT_EQ(edit->GetWindowText(), CString("ab"));
        UiInput::Key(edit, 'Y', MK_CONTROL);
        CUiDriver::Pump();
        EXPECT_EQ(edit->GetWindowText(), CString("ab"));
        UiInput::TypeChar(edit, 'c');
        EXPECT_EQ(edit->GetWindowText(), CString("abc"));
        dlg.DestroyWindow();
    }
}

// Digits reach a digits-only box other than by single keys too: an input method commits full-width
// digits, and a paste brings a whole text. Full-width digits are digits the box holds as the digits
// they are (every reader of the box reads 12, never a refusal on OK); a text with anything else is
// refused whole, with the tip, and the box keeps what it held.
TEST(Edit, ADigitsOnlyBoxTakesFullWidthDigitsFromAnInputMethodOrAPaste) {
    const CString digitsOnly = CodePage::FromUtf8("ここには数字だけを入力できます。");
    enum class Way { InputMethod, Paste };
    const struct {
        const char* given;
        const char* text;  // the box afterwards
        bool refused;
    } cases[] = {
        {"１２", "12", false}, {"12", "12", false},     {"０", "0", false},     {"1.5", "", true},
        {"１２ａ", "", true},   {"\u0663", "", true},  {"-1", "", true},       {"１２．５", "", true},
    };
    for (Way way : {Way::InputMethod, Way::Paste})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(way == Way::Paste ? "paste " : "input method ") + c.given);
            CUiDriver::Instance().Reset();
            CDaysDlg dlg(IDD_DAYS_PLACED);
            ASSERT_TRUE(dlg.Create(IDD_DAYS_PLACED, nullptr));
            dlg.ShowWindow(SW_SHOW);
            auto* edit = static_cast<CEdit*>(dlg.GetDlgItem(IDC_DAYS));
            edit->SetWindowText("");
            edit->SetFocus();
            CUiDriver::Pump();
            auto* line = qobject_cast<QLineEdit*>(gui::WidgetOf(edit));
            ASSERT_NE(line, nullptr);
            const QString given = QString::fromUtf8(c.given);
            if (way == Way::Paste) {
                QGuiApplication::clipboard()->setText(given);
                line->paste();
            } else {
                QInputMethodEvent commit;
                commit.setCommitString(given);
                QCoreApplication::sendEvent(line, &commit);
            }
            CUiDriver::Pump();
            EXPECT_EQ(edit->GetWindowText(), CString(c.text));
            EXPECT_EQ(EditKeyRefusal(edit), c.refused ? digitsOnly : CString());
            if (!c.refused) {
                EXPECT_TRUE(dlg.UpdateData(TRUE));
                EXPECT_EQ(dlg.m_days, std::atoi(c.text));
                EXPECT_TRUE(CUiDriver::Instance().MessageBoxes().empty());
            }
            dlg.DestroyWindow();
        }
}

#include "gui/WndExtras.h"

namespace {

enum { IDD_ROWS = 9291, IDC_ROW1 = 1101, IDC_PICK1, IDC_STEP1, IDC_ROW2, IDC_PICK2, IDC_STEP2 };

const bool s_rows = AfxRegisterDialogTemplate(CDialogTemplate(IDD_ROWS, "Rows", 200, 40, WS_POPUP | WS_CAPTION | WS_THICKFRAME)
                                                  .LText(-1, "日付：", 4, 6, 30, 10)
                                                  .EditText(IDC_ROW1, 36, 4, 60, 12)
                                                  .PushButton(IDC_PICK1, "…", 98, 4, 16, 12)
                                                  .CheckBox(IDC_STEP1, "済み", 116, 4, 60, 12)
                                                  .LText(-1, "期日：", 4, 22, 30, 10)
                                                  .EditText(IDC_ROW2, 36, 20, 60, 12)
                                                  .PushButton(IDC_PICK2, "…", 98, 20, 16, 12)
                                                  .LText(IDC_STEP2, "(任意)", 116, 22, 60, 10));

// A cut edit widens into the room its row has at the dialog's right edge, with the edit below it
// and the controls beside both moved along; with little room it takes what there is, and a
// narrower dialog gets its room back.
TEST(Edit, CutEditsWidenIntoTheRoomBesideTheirRows) {
    (void)s_rows;
    CDialog dlg(IDD_ROWS);
    ASSERT_TRUE(dlg.Create(IDD_ROWS, nullptr));
    dlg.ShowWindow(SW_SHOW);
    auto rectOf = [&](int id) {
        CRect r;
        dlg.GetDlgItem(id)->GetWindowRect(&r);
        dlg.ScreenToClient(&r);
        return r;
    };
    const int ids[] = {IDC_ROW1, IDC_PICK1, IDC_STEP1, IDC_ROW2, IDC_PICK2, IDC_STEP2};
    std::vector<CRect> placed;
    for (int id : ids) placed.push_back(rectOf(id));
    dlg.SetDlgItemText(IDC_ROW1, CodePage::FromUtf8("令和9年12月31日午後11時59分"));
    CRect client;
    dlg.GetClientRect(&client);
    const int width = client.Width();
    auto* edit = static_cast<QLineEdit*>(gui::WidgetOf(dlg.GetDlgItem(IDC_ROW1)));
    const int text = edit->fontMetrics().horizontalAdvance(edit->text());
    std::vector<int> grows;
    for (int room : {600, 0, 600}) {
        SCOPED_TRACE(room);
        gui::WidgetOf(&dlg)->resize(width + room, client.Height());
        CUiDriver::Pump();
        AfxWidenCutEdits(&dlg);
        const int grow = rectOf(IDC_ROW1).Width() - placed[0].Width();
        grows.push_back(grow);
        if (room) {
            // The text, two pixels either side and the frame: no more.
            EXPECT_GE(rectOf(IDC_ROW1).Width(), text + 4 + 2);
            EXPECT_LE(rectOf(IDC_ROW1).Width(), text + 12);
        } else {
            EXPECT_LE(rectOf(IDC_STEP1).right, width);
        }
        // Both rows' edits widen alike; what stands beside them moves as far.
        EXPECT_EQ(rectOf(IDC_ROW2).Width(), placed[3].Width() + grow);
        for (int i : {1, 2, 4, 5}) {
            CRect moved = placed[(size_t)i];
            moved.OffsetRect(grow, 0);
            EXPECT_EQ(rectOf(ids[i]), moved) << ids[i];
        }
    }
    EXPECT_LT(grows[1], grows[0]);
    EXPECT_EQ(grows[2], grows[0]);
    dlg.DestroyWindow();
}

// Once a dialog has widened its edits, a text set or typed later widens its edit at once (and a
// shorter one gives the room back), without waiting for the dialog to lay out again.
TEST(Edit, CutEditsWidenWhenTheirTextChanges) {
    CDialog dlg(IDD_ROWS);
    ASSERT_TRUE(dlg.Create(IDD_ROWS, nullptr));
    dlg.ShowWindow(SW_SHOW);
    CRect client;
    dlg.GetClientRect(&client);
    gui::WidgetOf(&dlg)->resize(client.Width() + 600, client.Height());
    CUiDriver::Pump();
    AfxWidenCutEdits(&dlg);
    auto rectOf = [&](int id) {
        CRect r;
        dlg.GetDlgItem(id)->GetWindowRect(&r);
        dlg.ScreenToClient(&r);
        return r;
    };
    const CRect placed = rectOf(IDC_ROW2), pick = rectOf(IDC_PICK2);
    auto* edit = static_cast<QLineEdit*>(gui::WidgetOf(dlg.GetDlgItem(IDC_ROW2)));
    edit->setFocus();
    edit->insert(QString::fromUtf8("令和10年12月25日午後11時45分"));
    UiInput::Key(dlg.GetDlgItem(IDC_ROW2), VK_TAB);
    CUiDriver::Pump();
    const int text = edit->fontMetrics().horizontalAdvance(edit->text());
    EXPECT_GE(rectOf(IDC_ROW2).Width(), text + 4 + 2);
    EXPECT_EQ(rectOf(IDC_ROW1).Width(), rectOf(IDC_ROW2).Width());
    EXPECT_EQ(rectOf(IDC_PICK2).left - pick.left, rectOf(IDC_ROW2).Width() - placed.Width());
    dlg.SetDlgItemText(IDC_ROW2, "");
    CUiDriver::Pump();
    EXPECT_EQ(rectOf(IDC_ROW2), placed);
    EXPECT_EQ(rectOf(IDC_PICK2), pick);
    dlg.DestroyWindow();
}

}  // namespace

namespace {

// A static set from sentences breaks its lines only between them, as many whole sentences to a line
// as its width holds, and lays them out again when it is resized.
TEST(Static, LinesBreakBetweenTheSentencesGiven) {
    CDialog dlg(IDD_ROWS);
    ASSERT_TRUE(dlg.Create(IDD_ROWS, nullptr));
    dlg.ShowWindow(SW_SHOW);
    const char* sentences[] = {"※ 任意整理を行う場合は、この表を使って、返済方法を指定します。",
                               "変更したいセルをダブルクリックしてください。", "なお、和解申込書等は、個別印刷を使います。"};
    std::vector<CString> pieces;
    for (const char* s : sentences) pieces.push_back(CodePage::FromUtf8(s));
    CWnd* note = dlg.GetDlgItem(IDC_STEP2);
    auto* label = static_cast<QLabel*>(gui::WidgetOf(note));
    const QFontMetrics fm(label->font());
    auto advance = [&](std::initializer_list<int> which) {
        QString t;
        for (int i : which) t += QString::fromUtf8(sentences[i]);
        return fm.horizontalAdvance(t);
    };
    ASSERT_GT(advance({1, 2}), advance({0}));
    const int frame = label->width() - label->contentsRect().width() + 2 * label->margin() + 2;
    struct Case {
        int width;
        const char* text;
    } cases[] = {
        {advance({0, 1, 2}) + frame, "012"},
        {advance({0, 1}) + frame, "01\n2"},
        {advance({1, 2}) + frame, "0\n12"},
        {advance({0}) + frame, "0\n1\n2"},
        {advance({0}) - 10 + frame, "0\n1\n2"},  // the first wraps alone
    };
    AfxSetTextBreakingBetween(note, pieces);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        label->resize(c.width, fm.height() * 4);
        CUiDriver::Pump();
        QString expected;
        for (const char* k = c.text; *k; ++k) expected += *k == '\n' ? QString("\n") : QString::fromUtf8(sentences[*k - '0']);
        EXPECT_EQ(label->text().toStdString(), expected.toStdString());
    }
    dlg.DestroyWindow();
}

}  // namespace
