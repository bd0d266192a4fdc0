// The real message box, wait cursor and modal loop, with the UI test driver set aside: a timer stands in for
// the user's click inside the modal loop. Compiled with UTF-8 literals (it includes Qt).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QPalette>
#include <QTreeWidget>
#include <QFontMetrics>
#include <QLocale>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <utility>

#include "core/CodePage.h"
#include "gui/Controls.h"
#include "gui/Dialog.h"
#include "gui/GuiPrivate.h"
#include "gui/MessageBox.h"
#include "gui/TestHooks.h"
#include "gui/WinApp.h"
#include "testing/UiDriver.h"

namespace {
// Sets the driver aside while a real box is shown.
class NoHooks {
public:
    // The initialisers run in declaration order: the driver's hooks are read first, then the Qt
    // message box handler goes in and the one it replaces is kept. Both are pointers to objects
    // owned elsewhere, so this class puts them back but never deletes them.
    NoHooks() : m_saved(AfxGetUiTestHooks()), m_savedBoxes(AfxSetMessageBoxHandler(&QtMessageBoxHandler())) {
        AfxSetUiTestHooks(nullptr);
    }
    ~NoHooks() {
        // Restoring in the destructor gives the driver back even when a failed ASSERT leaves the
        // test early, so later tests still find their hooks and handler.
        AfxSetUiTestHooks(m_saved);
        AfxSetMessageBoxHandler(m_savedBoxes);
    }

private:
    CUiTestHooks* m_saved;
    CMessageBoxHandler* m_savedBoxes;
};

// Runs inspect on the box once it is up, then presses button (or closes it with Escape when NoButton).
void WhenBoxShows(std::function<void(QMessageBox*)> inspect, QMessageBox::StandardButton button) {
    // A zero timer fires only once an event loop runs, which is the box's own modal loop. So this
    // has to be called before the blocking call that opens the box. inspect and button are
    // captured by value because this function has returned by then; what inspect itself captures
    // by reference lives in the test, which is still blocked in the box.
    QTimer::singleShot(0, [inspect, button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        inspect(box);
        // With no button pressed the answer has to follow from the box type: in the table below
        // the closed MB_OK box is expected to give IDOK and the closed MB_YESNOCANCEL box
        // IDCANCEL.
        if (button == QMessageBox::NoButton)
            box->reject();
        else
            box->button(button)->click();
    });
}
}  // namespace

TEST(NativeMessageBox, ButtonSetsIconsAndAnswers) {
    // The window title checked below comes from this object; AfxMessageBox is passed only a text
    // and a type.
    CWinApp app("Veltora");
    NoHooks off;
    using SB = QMessageBox::StandardButton;
    // Each row gives the flags passed in, the buttons, icon and default button they must produce,
    // the button to press and the expected answer. In the MB_YESNOCANCEL row MB_DEFBUTTON3 picks
    // the third button, Cancel, as default; rows without such a flag expect the first. MB_ICONSTOP
    // and MB_ICONERROR both expect the Critical icon.
    struct Case {
        UINT type;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon;
        SB press;
        int answer;
        SB defaultButton;
    } cases[] = {
        {MB_OK, SB::Ok, QMessageBox::NoIcon, SB::Ok, IDOK, SB::Ok},
        {MB_OK | MB_ICONEXCLAMATION, SB::Ok, QMessageBox::Warning, SB::NoButton, IDOK, SB::Ok},
        {MB_OKCANCEL | MB_ICONINFORMATION, SB::Ok | SB::Cancel, QMessageBox::Information, SB::Cancel, IDCANCEL, SB::Ok},
        {MB_YESNO | MB_ICONQUESTION, SB::Yes | SB::No, QMessageBox::Question, SB::Yes, IDYES, SB::Yes},
        {MB_YESNO | MB_DEFBUTTON2, SB::Yes | SB::No, QMessageBox::NoIcon, SB::No, IDNO, SB::No},
        {MB_YESNOCANCEL | MB_ICONSTOP | MB_DEFBUTTON3, SB::Yes | SB::No | SB::Cancel, QMessageBox::Critical,
         SB::NoButton, IDCANCEL, SB::Cancel},
        {MB_RETRYCANCEL | MB_ICONERROR, SB::Retry | SB::Cancel, QMessageBox::Critical, SB::Retry, IDRETRY, SB::Retry},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << std::hex << c.type);
        // Proves that the checks in the lambda ran; without it a call that returned the right
        // answer without showing a box would pass.
        bool seen = false;
        WhenBoxShows(
            [&](QMessageBox* box) {
                seen = true;
                EXPECT_EQ(box->windowTitle(), QString("Veltora"));
                // The text goes in through the program's code page and must come out of the box as
                // the same Unicode string, so this also covers the conversion both ways.
                EXPECT_EQ(box->text(), QString::fromUtf8("保存しますか"));
                EXPECT_EQ(box->standardButtons(), c.buttons);
                EXPECT_EQ(box->icon(), c.icon);
                EXPECT_EQ(box->defaultButton(), box->button(c.defaultButton));
            },
            c.press);
        EXPECT_EQ(AfxMessageBox(CodePage::FromUtf8("保存しますか"), c.type), c.answer);
        EXPECT_TRUE(seen);
    }
}

TEST(NativeMessageBox, WaitCursorGivesWayToTheArrowWhileABoxAsks) {
    NoHooks off;
    // Qt keeps override cursors on a stack for the whole application. One left over from earlier
    // would make the last check of this test fail for the wrong reason.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        CWaitCursor outer;
        {
            CWaitCursor inner;
            ASSERT_NE(QApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        ASSERT_NE(QApplication::overrideCursor(), nullptr);  // the outer one still shows
        // Starts as the shape that must not be seen, so the arrow check below fails if the box
        // never came up and the lambda did not run.
        Qt::CursorShape during = Qt::WaitCursor;
        WhenBoxShows([&](QMessageBox*) { during = QApplication::overrideCursor()->shape(); }, QMessageBox::Ok);
        AfxMessageBox(CodePage::FromUtf8("処理中です"), MB_OK);
        EXPECT_EQ(during, Qt::ArrowCursor);
        // Once the box is answered the wait shape must be back, since outer still lives; only its
        // destructor empties the stack.
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

namespace {
const UINT IDD_GONE = 9101;
// The flag exists for its initialiser: registering at namespace scope puts the template in place
// before any test runs and asks for it by number.
const bool s_gone = AfxRegisterDialogTemplate(CDialogTemplate(IDD_GONE, "gone", 100, 40).DefPushButton(IDOK, "OK"));

// Destroys its window inside OnInitDialog, thus while DoModal is still starting, and still returns
// TRUE as an ordinary dialog would. DoModal has to notice the missing window itself.
class CGoneDlg : public CDialog {
public:
    CGoneDlg() : CDialog(IDD_GONE) {}
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        DestroyWindow();  // gives up before it is shown
        return TRUE;
    }
};
}  // namespace

TEST(NativeDialog, DialogDestroyedWhileStartingIsNeverShown) {
    {
        NoHooks off;
        bool shown = false;
        // A way out should the dialog be shown after all: the timer would fire in its modal loop,
        // record that and close it, so the test fails instead of waiting for ever.
        QTimer::singleShot(0, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                shown = true;
                w->close();
            }
        });
        CGoneDlg dlg;
        // -1 sets a dialog that never ran apart from one ended by a button, which gives IDOK or
        // IDCANCEL.
        EXPECT_EQ(dlg.DoModal(), -1);
        EXPECT_FALSE(shown);
        EXPECT_EQ(dlg.m_hWnd, nullptr);
        // When no modal loop ran, the zero timer is still queued. It is let through here, while
        // shown, which its lambda holds by reference, is still in scope.
        QApplication::processEvents();
    }
    // Nor does the test driver run a script against it.
    CGoneDlg dlg;
    // NoHooks ended with the block above, so this run goes through the driver again, and its list
    // of shown dialogs must stay empty.
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_TRUE(CUiDriver::Instance().DialogsShown().empty());
}

namespace {
// Drops the mnemonic marks so that labels compare as the user reads them: "はい(&Y)" becomes
// "はい(Y)". It works on a copy because remove changes the string in place.
QString Plain(const QString& buttonText) {
    QString t = buttonText;
    return t.remove('&');
}
}  // namespace

TEST(NativeMessageBox, ButtonsSpeakJapaneseWhateverTheMachineLanguage) {
    // A default-constructed QLocale is the current default, kept here to be put back at the end.
    // English is then set so that labels which followed the locale would differ from the expected
    // ones.
    QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        UINT type;
        std::vector<std::pair<QMessageBox::StandardButton, const char*>> buttons;
    } cases[] = {
        {MB_OK, {{QMessageBox::Ok, "OK"}}},
        {MB_OKCANCEL, {{QMessageBox::Ok, "OK"}, {QMessageBox::Cancel, "キャンセル"}}},
        {MB_YESNO, {{QMessageBox::Yes, "はい(Y)"}, {QMessageBox::No, "いいえ(N)"}}},
        {MB_YESNOCANCEL, {{QMessageBox::Yes, "はい(Y)"}, {QMessageBox::No, "いいえ(N)"}, {QMessageBox::Cancel, "キャンセル"}}},
        {MB_RETRYCANCEL, {{QMessageBox::Retry, "再試行(R)"}, {QMessageBox::Cancel, "キャンセル"}}},
        {MB_ABORTRETRYIGNORE, {{QMessageBox::Abort, "中止(A)"}, {QMessageBox::Retry, "再試行(R)"}, {QMessageBox::Ignore, "無視(I)"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        QMessageBox box;
        // Fills in the box without running it, so this test needs neither a timer to answer it nor
        // the driver set aside.
        gui::PrepareMessageBox(box, CodePage::FromUtf8("保存しますか"), CString("Veltora"), c.type);
        // The loop below looks only at the buttons listed, so the count is what catches an extra
        // one.
        EXPECT_EQ(box.buttons().size(), (qsizetype)c.buttons.size());
        for (const auto& [which, text] : c.buttons) {
            QAbstractButton* b = box.button(which);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(Plain(b->text()).toStdString(), std::string(text));
        }
    }
    // The keyboard letter is the one shown in brackets.
    EXPECT_EQ(gui::MessageBoxButtonText(IDYES), QString("はい(&Y)"));
    QLocale::setDefault(saved);
}

TEST(NativeMessageBox, TitleBarHasNoMinimiseOrMaximiseAndAScreenshotIsTaken) {
    CWinApp app("Veltora");
    QMessageBox box;
    gui::PrepareMessageBox(box,
                           CodePage::FromUtf8("債務者ファイルを保存できませんでした。ディスクの空き容量と書き込みの権限を確かめてから、もう一度保存してください。"),
                           CString("Veltora"), MB_YESNOCANCEL | MB_ICONQUESTION);
    Qt::WindowFlags f = box.windowFlags();
    EXPECT_FALSE(f & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(f & Qt::WindowCloseButtonHint);
    // Wrapped by the box itself: every line within the width, none a lone character.
    QFontMetrics fm(box.font());
    // The text passed in has no line feed of its own, so every break found here was put in by
    // PrepareMessageBox.
    for (const QString& line : box.text().split('\n')) {
        EXPECT_LE(fm.horizontalAdvance(line), gui::MessageWrapWidth(fm)) << line.toStdString();
        // size counts UTF-16 units, which equals characters here, as none of this text needs a
        // surrogate pair.
        EXPECT_GT(line.size(), 1) << line.toStdString();
    }
    // Uses show and not exec: the call returns at once, and one round of events lets the box lay
    // out and paint before it is grabbed.
    box.show();
    QApplication::processEvents();
    CString png = CUiDriver::ScreenshotPath("messagebox.png");
    EXPECT_TRUE(box.grab().save(QString::fromUtf8(png.GetString()), "PNG")) << png.GetString();
    box.hide();
}

TEST(NativeMessageBox, TextWrapsWithoutALoneCharacterOrAForbiddenLineStart) {
    QFont font("Noto Sans CJK JP");
    font.setPixelSize(12);
    QFontMetrics fm(font);
    // Measured with the same metrics the wrapping gets, so the limit stays ten characters even if
    // Qt substitutes another font.
    const int w = fm.horizontalAdvance(QChar(0x3042)) * 10;  // ten full-width characters
    // Breaking at the limit is wrong in several rows. Eleven characters would split 10 + 1, so the
    // break must come earlier, as in 9 + 2. In "あいうえおかきくけ、こ" a break after ten leaves こ alone and
    // one after nine starts a line with the comma, so at most eight may stay on the first line,
    // leaving "け、こ". Twenty-one would split 10 + 10 + 1.
    struct Case {
        const char* text;
        const char* why;
    } cases[] = {
        {"あいうえおかきくけこさ", "eleven characters: the last would stand alone"},
        {"あいうえおかきくけこ。", "a full stop may not begin a line"},
        {"あいうえおかきくけ、こ", "a comma may not begin a line"},
        {"あいうえおかきくけこさしすせそたちつてとな", "twenty-one: the last would stand alone"},
        {"ファイル Veltora.ini を読めません", "an ASCII word stays whole"},
        {"短い文", "short text stays on one line"},
        {"一行目\n二行目", "line feeds are kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        QString text = QString::fromUtf8(c.text);
        QString wrapped = gui::WrapMessageText(text, fm, w);
        QStringList lines = wrapped.split('\n');
        QString joined;
        for (const QString& line : lines) {
            EXPECT_LE(fm.horizontalAdvance(line), w) << line.toStdString();
            // Holds only for breaks the wrapping made: an unbroken text may be short, and where
            // the text has its own line feeds the line lengths are the caller's.
            if (lines.size() > 1 && !text.contains('\n')) {
                // Trimmed first, so a space next to a single character does not make it count as
                // two.
                EXPECT_GT(line.trimmed().size(), 1) << line.toStdString();
            }
            EXPECT_FALSE(line.startsWith(QString::fromUtf8("。")) || line.startsWith(QString::fromUtf8("、")))
                << line.toStdString();
            joined += line;
        }
        QString expectedJoined = text;
        expectedJoined.remove('\n');
        // A break at a space may swallow that space, so spaces are taken out of both sides before
        // comparing; line feeds are already gone from both, as joined is built from the split
        // lines.
        joined.remove(' ');
        expectedJoined.remove(' ');
        EXPECT_EQ(joined.toStdString(), expectedJoined.toStdString());  // no character lost
        if (text.contains("Veltora.ini")) {
            EXPECT_TRUE(wrapped.contains("Veltora.ini")) << wrapped.toStdString();
        }
    }
    EXPECT_EQ(gui::WrapMessageText(QString::fromUtf8("短い文"), fm, w), QString::fromUtf8("短い文"));
    // A CR LF pair must come out as one line feed, with no carriage return left at the end of the
    // first line.
    EXPECT_EQ(gui::WrapMessageText(QString::fromUtf8("一行目\r\n二行目"), fm, w), QString::fromUtf8("一行目\n二行目"));
}

namespace {
enum { IDD_LOOK = 9102, IDC_LOOK_ROWS = 1201, IDC_LOOK_KIND, IDD_RESIZABLE = 9103 };
const bool s_look = AfxRegisterDialogTemplate(
    CDialogTemplate(IDD_LOOK, "一覧", 220, 150)
        .ListCtrl(IDC_LOOK_ROWS, 7, 7, 206, 70)
        .ComboBox(IDC_LOOK_KIND, 7, 84, 100, 80)
        .DefPushButton(IDOK, "OK", 163, 129, 50, 14));
// WS_THICKFRAME is what makes this dialog resizable; the size grip test below relies on it.
const bool s_resizable = AfxRegisterDialogTemplate(
    CDialogTemplate(IDD_RESIZABLE, "可変", 100, 60, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME)
        .DefPushButton(IDOK, "OK", 40, 40, 50, 14));

// Serves both templates above. The resizable one has neither the list nor the combo box, so
// GetDlgItem finds nothing there and the two blocks in OnInitDialog are skipped.
class CLookDlg : public CDialog {
public:
    explicit CLookDlg(UINT id = IDD_LOOK) : CDialog(id) {}
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        if (auto* rows = static_cast<CListCtrl*>(GetDlgItem(IDC_LOOK_ROWS))) {
            // Both styles are on together because the test checks that drawing the grid does not
            // paint over the full-row highlight.
            rows->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
            rows->InsertColumn(0, CodePage::FromUtf8("債権者"), LVCFMT_LEFT, 120);
            rows->InsertColumn(1, CodePage::FromUtf8("残高"), LVCFMT_RIGHT, 90);
            rows->InsertColumn(2, CodePage::FromUtf8("区分"), LVCFMT_CENTER, 90);
            const char* names[] = {"アコム", "プロミス", "レイク"};
            for (int i = 0; i < 3; ++i) {
                rows->InsertItem(i, CodePage::FromUtf8(names[i]));
                rows->SetItemText(i, 1, CString::Printf("%d", (i + 1) * 125000));
                rows->SetItemText(i, 2, CodePage::FromUtf8("無担保"));
            }
        }
        if (auto* kind = static_cast<CComboBox*>(GetDlgItem(IDC_LOOK_KIND))) {
            for (const char* k : {"任意整理", "個人再生", "破産"}) kind->AddString(CodePage::FromUtf8(k));
            kind->SetCurSel(0);
        }
        return TRUE;
    }
};
}  // namespace

TEST(NativeDialog, GridLinesKeepTheSelectionHeadersAlignAndTheComboIsOneLine) {
    CLookDlg dlg;
    // The script is registered first and runs while DoModal below is open; its closing click on OK
    // is what makes DoModal return IDOK.
    CUiDriver::Instance().OnDialog(IDD_LOOK, [&](CDialogDriver& d) {
        // The middle of three rows is selected, so there is an unselected neighbour on each side
        // to compare with.
        d.SelectRow(IDC_LOOK_ROWS, 1);
        auto* tree = qobject_cast<QTreeWidget*>(gui::WidgetOf(d.Item(IDC_LOOK_ROWS)));
        ASSERT_NE(tree, nullptr);
        // Only the horizontal bits are compared, since an alignment value may carry vertical ones
        // as well.
        EXPECT_EQ(tree->headerItem()->textAlignment(0) & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        EXPECT_EQ(tree->headerItem()->textAlignment(1) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        EXPECT_EQ(tree->headerItem()->textAlignment(2) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

        CString png = CUiDriver::ScreenshotPath("gridlines-combo.png");
        EXPECT_TRUE(CUiDriver::SaveWindowImage(&d.Dialog(), png.GetString())) << png.GetString();

        // The selected row shows the highlight between its texts; the rows around it do not.
        QImage img = tree->viewport()->grab().toImage();
        auto highlighted = [&](int row) {
            QRect r = tree->visualItemRect(tree->topLevelItem(row));
            QColor c = img.pixelColor(r.left() + 100, r.center().y());  // past the name, inside column 0
            QPalette pal = tree->palette();
            // The style shades its highlight a little: near enough to the palette's colour.
            auto near = [&](const QColor& h) {
                // Sums the differences of the three channels: 7 off in each gives 21 and passes, 8
                // in each gives 24 and does not.
                return std::abs(c.red() - h.red()) + std::abs(c.green() - h.green()) + std::abs(c.blue() - h.blue()) < 24;
            };
            // Either colour group will do, because whether the window is active during a test run
            // depends on the desktop.
            return near(pal.color(QPalette::Active, QPalette::Highlight)) ||
                   near(pal.color(QPalette::Inactive, QPalette::Highlight));
        };
        EXPECT_FALSE(highlighted(0));
        EXPECT_TRUE(highlighted(1));
        EXPECT_FALSE(highlighted(2));
        // Grid lines: the row's bottom edge is drawn.
        QRect r0 = tree->visualItemRect(tree->topLevelItem(0));
        // QRect::bottom is the last pixel line inside the row, not the one below it. Row 0 is used
        // because it is unselected, so no highlight mixes with the line's colour.
        EXPECT_EQ(img.pixelColor(r0.left() + 100, r0.bottom()), QColor(0xd0, 0xd0, 0xd0));

        // The combo box is one line high however tall its template; the list shows what the rest holds.
        auto* combo = qobject_cast<QComboBox*>(gui::WidgetOf(d.Item(IDC_LOOK_KIND)));
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->height(), combo->sizeHint().height());
        // A fixed bound beside the comparison with sizeHint, which would still hold if the hint
        // itself were too tall.
        EXPECT_LT(combo->height(), 40);
        // Only three strings were added, so five or more visible items can come only from the
        // height the template gives, not from the contents.
        EXPECT_GE(combo->maxVisibleItems(), 5);
        d.Click(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST(NativeDialog, TitleBarsHaveNoMinimiseOrMaximiseAndOnlyResizableDialogsAGrip) {
    for (UINT id : {(UINT)IDD_LOOK, (UINT)IDD_RESIZABLE}) {
        CLookDlg dlg(id);
        CUiDriver::Instance().OnDialog(id, [&](CDialogDriver& d) {
            auto* w = qobject_cast<QDialog*>(gui::WidgetOf(&d.Dialog()));
            ASSERT_NE(w, nullptr);
            EXPECT_FALSE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
            EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
            EXPECT_TRUE(w->windowFlags() & Qt::WindowCloseButtonHint);
            // Checks both directions in one line: the grip must be there for the resizable
            // template and absent for the other.
            EXPECT_EQ(w->isSizeGripEnabled(), id == IDD_RESIZABLE);
            d.Click(IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
    }
}

namespace {
enum { IDD_READONLY = 9104, IDC_RO_CURRENT = 1301, IDC_RO_NEW };
// The read-only edit stands first on purpose: a dialog that simply gave the focus to its first
// edit would choose it, and the test would fail.
const bool s_readOnly = AfxRegisterDialogTemplate(CDialogTemplate(IDD_READONLY, "金額", 160, 60)
                                                      .EditText(IDC_RO_CURRENT, 7, 7, 80, 12, ES_READONLY)
                                                      .EditText(IDC_RO_NEW, 7, 24, 80, 12)
                                                      .DefPushButton(IDOK, "OK", 100, 40, 50, 14));
}  // namespace

TEST(NativeDialog, ReadOnlyEditLooksReadOnlyAndIsNeverTheFirstFocus) {
    (void)s_readOnly;
    CDialog dlg(IDD_READONLY);
    CUiDriver::Instance().OnDialog(IDD_READONLY, [&](CDialogDriver& d) {
        QWidget* current = gui::WidgetOf(d.Item(IDC_RO_CURRENT));
        QWidget* typed = gui::WidgetOf(d.Item(IDC_RO_NEW));
        ASSERT_TRUE(current && typed);
        // The first control that takes the keyboard is the one that accepts typing.
        QWidget* first = d.Dialog().m_hWnd ? gui::WidgetOf(&d.Dialog())->nextInFocusChain() : nullptr;
        while (first && !(first->focusPolicy() & Qt::TabFocus)) first = first->nextInFocusChain();
        // The loop above follows Qt's focus chain from the dialog and passes over widgets that Tab
        // does not reach. The read-only edit precedes this one in the template, so it must have
        // lost its Tab focus for the walk to end here.
        EXPECT_EQ(first, typed);
        EXPECT_NE(current->palette().color(QPalette::Base), typed->palette().color(QPalette::Base));
        // Made editable again, it looks and behaves as any edit.
        static_cast<CEdit*>(d.Item(IDC_RO_CURRENT))->SetReadOnly(FALSE);
        // The look must follow a change made while the dialog is open, not only the style given at
        // creation; the next check asks the same of the keyboard focus.
        EXPECT_EQ(current->palette().color(QPalette::Base), typed->palette().color(QPalette::Base));
        EXPECT_TRUE(current->focusPolicy() & Qt::TabFocus);
        // Disabled, an edit is drawn greyed as its style draws it, not on the white of a typing box.
        d.Item(IDC_RO_NEW)->EnableWindow(FALSE);
        EXPECT_NE(typed->palette().color(QPalette::Disabled, QPalette::Base), typed->palette().color(QPalette::Active, QPalette::Base));
        // Compared with the style's own palette rather than a fixed grey, so the check holds under
        // whichever style the tests run.
        EXPECT_EQ(typed->palette().color(QPalette::Disabled, QPalette::Base), typed->style()->standardPalette().color(QPalette::Disabled, QPalette::Base));
        d.Click(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

// Rows added together are the rows InsertItem, SetItemText, SetItemData and SetItemImage make one by
// one: the same texts (also where rows share one), alignments, check boxes, item data and images, at
// the same place among the rows already there, in plain and owner-drawn lists.
TEST(NativeList, RowsAddedTogetherEqualRowsAddedOneByOne) {
    // Parent of the lists below. They are declared inside the loop body, so each pair is gone
    // before its parent is destroyed.
    CWnd host;
    ASSERT_TRUE(host.Create(nullptr, "host", 0, CRect(0, 0, 400, 300), nullptr, 0));
    // The first number is an extended list style and the second a window style, hence the two
    // different calls that apply them: SetExtendedStyle and Create.
    for (auto [ex, style] : {std::pair<DWORD, DWORD>{0, 0}, {LVS_EX_CHECKBOXES, 0}, {0, LVS_OWNERDRAWFIXED}}) {
        CListCtrl single, together;
        for (CListCtrl* list : {&single, &together}) {
            ASSERT_TRUE(list->Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | style, CRect(0, 0, 400, 300), &host, 5));
            list->SetExtendedStyle(ex);
            list->InsertColumn(0, CodePage::FromUtf8("債務者名"), LVCFMT_LEFT, 100);
            list->InsertColumn(1, CodePage::FromUtf8("金額"), LVCFMT_RIGHT, 80);
            list->InsertColumn(2, CodePage::FromUtf8("日付"), LVCFMT_CENTER, 80);
            // Two rows are there beforehand so that inserting at 1 lands between them: a batch
            // that was appended or put in front would show up in the comparison.
            list->InsertItem(0, "first");
            list->InsertItem(1, "last");
        }
        // Chosen for the awkward cases: the first and last rows share a name, the last two share
        // their other texts, the second has only a name and the third has none.
        const CString texts[4][3] = {{CodePage::FromUtf8("見本一郎"), "1,000", "R6.5.1"},
                                     {CodePage::FromUtf8("見本二郎"), "", ""},
                                     {"", "3", CodePage::FromUtf8("令和")},
                                     {CodePage::FromUtf8("見本一郎"), "3", CodePage::FromUtf8("令和")}};
        // -1 means that no image is set for the row, while 0 is a real image index; the two must
        // not be mixed up.
        const int images[4] = {3, -1, 0, 3};
        for (int r = 0; r < 4; ++r) {
            single.InsertItem(1 + r, texts[r][0]);
            for (int c = 1; c < 3; ++c) single.SetItemText(1 + r, c, texts[r][c]);
            single.SetItemData(1 + r, (DWORD_PTR)(100 + r));
            if (images[r] >= 0) single.SetItemImage(1 + r, images[r]);
        }
        // Each entry holds a pointer to the row's texts, how many there are, the item data and,
        // where given, the image. The second gives two texts and no image, and must still equal
        // the row built singly with an empty third text and SetItemImage never called.
        const CListCtrl::CRow rows[4] = {
            {texts[0], 3, 100, 3}, {texts[1], 2, 101}, {texts[2], 3, 102, 0}, {texts[3], 3, 103, 3}};
        // Returns the position of the first new row, 1, not the number of rows added.
        EXPECT_EQ(together.InsertItems(1, rows, 4), 1);
        auto* a = qobject_cast<QTreeWidget*>(gui::WidgetOf(&single));
        auto* b = qobject_cast<QTreeWidget*>(gui::WidgetOf(&together));
        ASSERT_TRUE(a && b);
        // Two rows from before plus the four added; the loop below then compares the old rows too,
        // which the batch must leave as they were.
        ASSERT_EQ(b->topLevelItemCount(), 6);
        for (int r = 0; r < 6; ++r) {
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(together.GetItemText(r, c), single.GetItemText(r, c)) << r << "," << c;
                // Alignment and check state are read from the tree items themselves, in all three
                // columns, so a check box in the wrong column is noticed as well.
                for (int role : {(int)Qt::TextAlignmentRole, (int)Qt::CheckStateRole})
                    EXPECT_EQ(b->topLevelItem(r)->data(c, role), a->topLevelItem(r)->data(c, role)) << r << "," << c;
            }
            EXPECT_EQ(together.GetItemData(r), single.GetItemData(r)) << r;
            EXPECT_EQ(together.GetItemImage(r), single.GetItemImage(r)) << r;
        }
        // Rows an owner-drawn list draws itself hold no alignment; the others' follow their columns.
        EXPECT_EQ(b->topLevelItem(2)->data(1, Qt::TextAlignmentRole).isValid(), style == 0);
        // An absolute check beside the comparison, which would also pass if both lists were wrong
        // in the same way. Column 1 was inserted as LVCFMT_RIGHT, and the item adds vertical
        // centring to that.
        if (style == 0) {
            EXPECT_EQ(b->topLevelItem(2)->textAlignment(1), (int)(Qt::AlignRight | Qt::AlignVCenter));
        }
    }
}
