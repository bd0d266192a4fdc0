// Dialogs, data exchange, message maps, timers and posted messages under the UI test driver.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

#include <vector>

#include "gui/Controls.h"
#include "gui/Dialog.h"
#include "gui/FileDialog.h"
#include "gui/ImageList.h"
#include "gui/Menu.h"
#include "gui/MessageBox.h"
#include "gui/WinApp.h"
#include "testing/UiDriver.h"
#include "testing/UiInput.h"

namespace {

enum {
    IDD_SAMPLE = 9001,
    IDD_PAGE = 9002,
    IDC_NAME = 1001,
    IDC_AGE,
    IDC_RATE,
    IDC_FLAG,
    IDC_R1,
    IDC_R2,
    IDC_R3,
    IDC_KIND,
    IDC_LIST,
    IDC_ASK,
    IDC_ROWS,
    IDC_PAGE_TEXT,
};

const bool s_sample = AfxRegisterDialogTemplate(
    CDialogTemplate(IDD_SAMPLE, "サンプル", 200, 160)
        .LText(-1, "氏名", 7, 7, 40, 8)
        .EditText(IDC_NAME, 50, 5, 100, 12)
        .EditText(IDC_AGE, 50, 20, 40, 12)
        .EditText(IDC_RATE, 100, 20, 40, 12)
        .CheckBox(IDC_FLAG, "対象", 7, 36, 60, 10)
        .RadioButton(IDC_R1, "任意整理", 7, 50, 60, 10, WS_GROUP)
        .RadioButton(IDC_R2, "個人再生", 70, 50, 60, 10)
        .RadioButton(IDC_R3, "破産", 130, 50, 60, 10)
        .ComboBox(IDC_KIND, 7, 64, 100, 60)
        .ListBox(IDC_LIST, 7, 80, 100, 30)
        .ListCtrl(IDC_ROWS, 110, 80, 80, 40)
        .PushButton(IDC_ASK, "確認", 7, 140, 50, 14)
        .DefPushButton(IDOK, "OK", 90, 140, 50, 14)
        .PushButton(IDCANCEL, "キャンセル", 145, 140, 50, 14));

const bool s_page = AfxRegisterDialogTemplate(
    CDialogTemplate(IDD_PAGE, "", 100, 50, WS_CHILD).LText(IDC_PAGE_TEXT, "ページ").EditText(IDC_NAME));

class CSampleDlg : public CDialog {
public:
    CSampleDlg() : CDialog(IDD_SAMPLE) {}
    CString m_name;
    int m_age = 0;
    double m_rate = 0;
    int m_flag = 0;
    int m_radio = -1;
    int m_kind = -1;
    int m_list = -1;
    CComboBox m_comboKind;
    std::vector<CString> m_events;

protected:
    BOOL OnInitDialog() override {
        // The combo box is filled before the values go in, as the system's dialogs do.
        CDataExchange dx(this, FALSE);
        DDX_Control(&dx, IDC_KIND, m_comboKind);
        m_comboKind.AddString("普通");
        m_comboKind.AddString("当座");
        auto* list = static_cast<CListBox*>(GetDlgItem(IDC_LIST));
        list->AddString("東京");
        list->AddString("大阪");
        auto* rows = static_cast<CListCtrl*>(GetDlgItem(IDC_ROWS));
        rows->InsertColumn(0, "債権者", LVCFMT_LEFT, 80);
        rows->InsertItem(0, "A社");
        rows->InsertItem(1, "B社");
        return CDialog::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Control(pDX, IDC_KIND, m_comboKind);
        DDX_Text(pDX, IDC_NAME, m_name);
        DDX_Text(pDX, IDC_AGE, m_age);
        DDX_Text(pDX, IDC_RATE, m_rate);
        DDX_Check(pDX, IDC_FLAG, m_flag);
        DDX_Radio(pDX, IDC_R1, m_radio);
        DDX_CBIndex(pDX, IDC_KIND, m_kind);
        DDX_LBIndex(pDX, IDC_LIST, m_list);
    }
    void OnAsk() {
        int a = AfxMessageBox("保存しますか？", MB_YESNO | MB_ICONQUESTION);
        if (a == IDYES) EndDialog(42);
    }
    void OnKindChange() { m_events.push_back(CString::Printf("kind %d", m_comboKind.GetCurSel())); }
    void OnListDblClk() { m_events.push_back("list dblclk"); }
    void OnNameChange() { m_events.push_back("name"); }
    void OnRowsDblClk(NMHDR* hdr, LRESULT*) {
        m_events.push_back(CString::Printf("row %d", reinterpret_cast<NMITEMACTIVATE*>(hdr)->iItem));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSampleDlg, CDialog)
    ON_BN_CLICKED(IDC_ASK, &CSampleDlg::OnAsk)
    ON_CBN_SELCHANGE(IDC_KIND, &CSampleDlg::OnKindChange)
    ON_LBN_DBLCLK(IDC_LIST, &CSampleDlg::OnListDblClk)
    ON_EN_CHANGE(IDC_NAME, &CSampleDlg::OnNameChange)
    ON_NM_DBLCLK(IDC_ROWS, &CSampleDlg::OnRowsDblClk)
END_MESSAGE_MAP()

CUiDriver& Driver() { return CUiDriver::Instance(); }

}  // namespace

TEST(Dialog, DataExchangeBothWays) {
    CSampleDlg dlg;
    dlg.m_name = "山田太郎";
    dlg.m_age = 41;
    dlg.m_rate = 18.25;
    dlg.m_flag = 1;
    dlg.m_radio = 1;
    dlg.m_kind = 1;
    dlg.m_list = 0;
    Driver().OnDialog(IDD_SAMPLE, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), CString("サンプル"));
        EXPECT_EQ(d.Text(IDC_NAME), CString("山田太郎"));
        EXPECT_EQ(d.Text(IDC_AGE), CString("41"));
        EXPECT_EQ(d.Text(IDC_RATE), CString("18.25"));
        EXPECT_TRUE(d.IsChecked(IDC_FLAG));
        EXPECT_FALSE(d.IsChecked(IDC_R1));
        EXPECT_TRUE(d.IsChecked(IDC_R2));
        EXPECT_EQ(d.Text(IDC_KIND), CString("当座"));
        d.SetText(IDC_NAME, "佐藤花子");
        d.SetText(IDC_AGE, " -7 ");
        d.SetText(IDC_RATE, "5");
        d.Check(IDC_FLAG, false);
        d.Check(IDC_R3);
        d.SelectString(IDC_KIND, "普通");
        d.Select(IDC_LIST, 1);
        d.Click(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_name, CString("佐藤花子"));
    EXPECT_EQ(dlg.m_age, -7);
    EXPECT_EQ(dlg.m_rate, 5.0);
    EXPECT_EQ(dlg.m_flag, 0);
    EXPECT_EQ(dlg.m_radio, 2);  // one radio button of the group stays checked
    EXPECT_EQ(dlg.m_kind, 0);
    EXPECT_EQ(dlg.m_list, 1);
    EXPECT_TRUE(Driver().MessageBoxes().empty());
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST(Dialog, BadNumberKeepsTheDialogOpenWithTheFrameworkMessage) {
    struct Case {
        int id;
        const char* text;
        const char* message;
    } cases[] = {
        {IDC_AGE, "12a", "整数を入力してください。"},
        {IDC_AGE, "", "整数を入力してください。"},
        {IDC_AGE, "3000000000", "整数を入力してください。"},
        {IDC_RATE, "1.5.2", "数値を入力してください。"},
    };
    for (const Case& c : cases) {
        Driver().Reset();
        CSampleDlg dlg;
        Driver().OnDialog(IDD_SAMPLE, [&](CDialogDriver& d) {
            d.SetText(c.id, c.text);
            d.Click(IDOK);
            EXPECT_FALSE(d.Dialog().IsEnded()) << c.text;
            d.SetText(c.id, "1");
            d.Click(IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        ASSERT_EQ(Driver().MessageBoxes().size(), 1u) << c.text;
        EXPECT_EQ(Driver().MessageBoxes()[0].text, CString(c.message));
        EXPECT_EQ(Driver().MessageBoxes()[0].Icon(), MB_ICONEXCLAMATION);
    }
}

TEST(Dialog, MessageBoxAnswersAndCustomEndCode) {
    CWinApp app("Veltora");
    CSampleDlg dlg;
    Driver().AnswerMessageBox(IDNO);
    Driver().AnswerMessageBox(IDYES);
    Driver().OnDialog(IDD_SAMPLE, [](CDialogDriver& d) {
        d.Click(IDC_ASK);  // answered No: stays open
        EXPECT_FALSE(d.Dialog().IsEnded());
        d.Click(IDC_ASK);  // answered Yes: ends with 42
        EXPECT_TRUE(d.Dialog().IsEnded());
    });
    EXPECT_EQ(dlg.DoModal(), 42);
    ASSERT_EQ(Driver().MessageBoxes().size(), 2u);
    const CMessageBoxRecord& box = Driver().MessageBoxes()[0];
    EXPECT_EQ(box.text, CString("保存しますか？"));
    EXPECT_EQ(box.caption, CString("Veltora"));
    EXPECT_EQ(box.Buttons(), MB_YESNO);
    EXPECT_EQ(box.Icon(), MB_ICONQUESTION);
}

TEST(Dialog, CancelAndNotificationsReachTheMessageMap) {
    CSampleDlg dlg;
    Driver().OnDialog(IDD_SAMPLE, [](CDialogDriver& d) {
        d.Select(IDC_KIND, 1);
        d.DoubleClickRow(IDC_ROWS, 1);
        d.SetText(IDC_NAME, "x");
        d.Click(IDCANCEL);
    });
    dlg.m_name = "a";
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_name, CString("a"));  // Cancel does not store
    std::vector<CString> expected = {"name", "kind 1", "row 1", "name"};
    EXPECT_EQ(dlg.m_events, expected);  // the first "name" is the initial exchange
}

TEST(Dialog, ModalWithoutScriptFailsInsteadOfWaiting) {
    CSampleDlg dlg;
    INT_PTR result = 0;
    EXPECT_NONFATAL_FAILURE(result = dlg.DoModal(), "opened with no script queued");
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_NONFATAL_FAILURE(AfxMessageBox("続けますか？", MB_YESNO), "no answer queued");
    Driver().Reset();
}

TEST(Dialog, QueuedAnswersLeftUnusedFailTheTest) {
    EXPECT_NONFATAL_FAILURE(
        {
            CUiDriver::Instance().AnswerMessageBox(IDYES);
            CUiDriver::Instance().ExpectNoLeftovers();
        },
        "unused message box answer 6");
    Driver().Reset();
    EXPECT_NONFATAL_FAILURE(
        {
            CUiDriver::Instance().AnswerFileDialog(CString("/tmp/a.txt"));
            CUiDriver::Instance().ExpectNoLeftovers();
        },
        "unused file dialog answer");
    Driver().Reset();
    Driver().AnswerMessageBox(IDNO);
    EXPECT_EQ(AfxMessageBox("続けますか？", MB_YESNO), IDNO);
    Driver().ExpectNoLeftovers();  // all used: nothing to report
}

TEST(Dialog, ModelessChildPlacedOnParentRectangle) {
    CSampleDlg host;
    Driver().OnDialog(IDD_SAMPLE, [](CDialogDriver& d) {
        CDialog page(IDD_PAGE, &d.Dialog());
        ASSERT_TRUE(page.Create(IDD_PAGE, &d.Dialog()));
        page.MoveWindow(10, 20, 150, 60);
        CRect r;
        page.GetWindowRect(&r);
        d.Dialog().ScreenToClient(&r);
        EXPECT_EQ(r.left, 10);
        EXPECT_EQ(r.top, 20);
        EXPECT_EQ(r.Width(), 150);
        EXPECT_EQ(r.Height(), 60);
        EXPECT_EQ(page.GetParent(), &d.Dialog());
        page.SetDlgItemText(IDC_NAME, "頁");
        CString text;
        page.GetDlgItemText(IDC_NAME, text);
        EXPECT_EQ(text, CString("頁"));
        EXPECT_EQ(page.GetDlgItem(IDC_PAGE_TEXT)->GetWindowText(), CString("ページ"));
        page.DestroyWindow();
        d.End(IDCANCEL);
    });
    host.DoModal();
}

TEST(Dialog, DlgItemIntAndCheckHelpers) {
    CSampleDlg dlg;
    Driver().OnDialog(IDD_SAMPLE, [](CDialogDriver& d) {
        CDialog& w = d.Dialog();
        w.SetDlgItemInt(IDC_AGE, (UINT)-15);
        BOOL ok = FALSE;
        EXPECT_EQ((int)w.GetDlgItemInt(IDC_AGE, &ok), -15);
        EXPECT_TRUE(ok);
        w.GetDlgItemInt(IDC_AGE, &ok, FALSE);
        EXPECT_FALSE(ok);
        w.CheckRadioButton(IDC_R1, IDC_R3, IDC_R1);
        EXPECT_EQ(w.GetCheckedRadioButton(IDC_R1, IDC_R3), IDC_R1);
        w.GetDlgItem(IDC_ASK)->EnableWindow(FALSE);
        EXPECT_FALSE(d.IsEnabled(IDC_ASK));
        EXPECT_NONFATAL_FAILURE(d.Click(IDC_ASK), "is disabled");
        d.End(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

// ---------------------------------------------------------------------------------------------

namespace {
class CRecorder : public CWnd {
public:
    std::vector<UINT> commands;
    int ticks = 0;
    void OnCmd(UINT id) { commands.push_back(id); }
    void OnTimer(UINT_PTR id) {
        if (id == 7) ++ticks;
    }
    LRESULT OnUser(WPARAM w, LPARAM l) { return (LRESULT)(w + l); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRecorder, CWnd)
    ON_COMMAND_RANGE(100, 199, &CRecorder::OnCmd)
    ON_WM_TIMER()
    ON_MESSAGE(WM_USER + 5, &CRecorder::OnUser)
END_MESSAGE_MAP()
}  // namespace

TEST(Window, PostedCommandsKeepTheirOrderBehindSentOnes) {
    CRecorder w;
    ASSERT_TRUE(w.Create(nullptr, "rec", 0, CRect(0, 0, 50, 50), nullptr, 0));
    w.PostMessage(WM_COMMAND, 101);
    w.SendMessage(WM_COMMAND, 102);
    w.PostMessage(WM_COMMAND, 103);
    w.PostMessage(WM_COMMAND, 300);  // no handler: ignored
    EXPECT_EQ(w.commands, std::vector<UINT>({102}));
    CUiDriver::Pump();
    EXPECT_EQ(w.commands, std::vector<UINT>({102, 101, 103}));
    EXPECT_EQ(w.SendMessage(WM_USER + 5, 2, 3), 5);
    w.DestroyWindow();
    EXPECT_FALSE(w.PostMessage(WM_COMMAND, 104));
}

TEST(Window, TimerRepeatsUntilKilled) {
    CRecorder w;
    ASSERT_TRUE(w.Create(nullptr, "rec", 0, CRect(0, 0, 50, 50), nullptr, 0));
    EXPECT_EQ(w.SetTimer(7, 5), 7u);
    ASSERT_TRUE(CUiDriver::PumpUntil([&] { return w.ticks >= 2; }));
    EXPECT_TRUE(w.KillTimer(7));
    EXPECT_FALSE(w.KillTimer(7));
    int seen = w.ticks;
    CUiDriver::Pump();
    EXPECT_EQ(w.ticks, seen);
}

TEST(Window, PopupMenuChoiceIsPostedOrReturned) {
    CRecorder w;
    ASSERT_TRUE(w.Create(nullptr, "rec", 0, CRect(0, 0, 50, 50), nullptr, 0));
    CMenu sub;
    sub.CreatePopupMenu();
    sub.AppendMenu(MF_STRING, 120, "削除");
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 110, "開く");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_POPUP, (UINT_PTR)&sub, "その他");
    Driver().AnswerPopupMenu(120);
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &w), 120);
    EXPECT_TRUE(w.commands.empty());
    Driver().AnswerPopupMenu(110);
    EXPECT_TRUE(menu.TrackPopupMenu(0, 0, 0, &w));
    CUiDriver::Pump();
    EXPECT_EQ(w.commands, std::vector<UINT>({110}));
    ASSERT_EQ(Driver().PopupMenus().size(), 2u);
    EXPECT_EQ(Driver().PopupMenus()[0], std::vector<CString>({"開く", "その他>削除"}));
    EXPECT_TRUE(menu.DeleteMenu(120, MF_BYCOMMAND));
    EXPECT_EQ(menu.GetSubMenu(2)->GetMenuItemCount(), 0);
}

TEST(Window, FileDialogAnsweredByTheDriver) {
    Driver().AnswerFileDialog(CString("/tmp/出力.csv"));
    Driver().AnswerFileDialog(CString());
    CFileDialog save(FALSE, "csv", "出力.csv", OFN_OVERWRITEPROMPT, "CSV (*.csv)|*.csv||");
    ASSERT_EQ(save.DoModal(), IDOK);
    EXPECT_EQ(save.GetPathName(), CString("/tmp/出力.csv"));
    EXPECT_EQ(save.GetFileName(), CString("出力.csv"));
    EXPECT_EQ(save.GetFileTitle(), CString("出力"));
    EXPECT_EQ(save.GetFileExt(), CString("csv"));
    CFileDialog open(TRUE);
    EXPECT_EQ(open.DoModal(), IDCANCEL);
}

TEST(Window, FileDialogFiltersKeepTheirPatterns) {
    auto u8s = [](const char8_t* t) { return std::string(reinterpret_cast<const char*>(t)); };
    struct Case {
        const char* filter;
        std::string shown;
    } cases[] = {
        {"CSV (*.csv)|*.csv||", "CSV (*.csv *.CSV)"},
        {"CSVファイル(*.CSV)||", u8s(u8"CSVファイル (*.CSV *.csv)")},
        {"RTF(*.rtf)|*.rtf;*.doc|All (*.*)|*.*||", "RTF (*.rtf *.RTF *.doc *.DOC);;All (*.*)"},
        {"Any||", "Any (*)"},
    };
    for (const Case& c : cases) EXPECT_EQ(QtFileFilter(c.filter), c.shown) << c.filter;
}

TEST(Controls, ListCtrlColumnsItemsAndSelection) {
    CRecorder host;
    ASSERT_TRUE(host.Create(nullptr, "host", 0, CRect(0, 0, 300, 200), nullptr, 0));
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &host, 5));
    list.InsertColumn(0, "名前", LVCFMT_LEFT, 100);
    list.InsertColumn(1, "金額", LVCFMT_RIGHT, 80);
    for (int i = 0; i < 3; ++i) {
        list.InsertItem(i, CString::Printf("債権者%d", i));
        list.SetItemText(i, 1, CString::Printf("%d", (i + 1) * 1000));
        list.SetItemData(i, (DWORD_PTR)(100 + i));
    }
    list.InsertColumn(1, "住所", LVCFMT_LEFT, 60);  // texts of later columns move right
    EXPECT_EQ(list.GetItemText(2, 2), CString("3000"));
    EXPECT_EQ(list.GetItemText(2, 1), CString(""));
    EXPECT_EQ(list.GetColumnCount(), 3);
    EXPECT_EQ(list.GetColumnWidth(0), 100);
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(list.GetSelectedCount(), 2u);
    std::vector<int> selected;
    for (POSITION pos = list.GetFirstSelectedItemPosition(); pos;) selected.push_back(list.GetNextSelectedItem(pos));
    EXPECT_EQ(selected, std::vector<int>({0, 2}));
    EXPECT_EQ(list.GetNextItem(0, LVNI_SELECTED), 2);
    EXPECT_TRUE(list.DeleteItem(0));
    EXPECT_EQ(list.GetItemData(1), (DWORD_PTR)102);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
}

TEST(Controls, ListRowsAreTallerThanTheirSmallImages) {
    CRecorder host;
    ASSERT_TRUE(host.Create(nullptr, "host", 0, CRect(0, 0, 300, 200), nullptr, 0));
    CFont small;
    small.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ ゴシック");
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 1, 1));
    for (DWORD style : {(DWORD)0, (DWORD)LVS_OWNERDRAWFIXED}) {
        CListCtrl list;
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | style, CRect(0, 0, 300, 200), &host, 5));
        list.SetFont(&small, FALSE);
        list.InsertColumn(0, "債務者名", LVCFMT_LEFT, 100);
        list.InsertItem(0, "見本一郎");
        list.InsertItem(1, "見本花子");
        CRect first, second;
        ASSERT_TRUE(list.GetItemRect(0, &first, LVIR_BOUNDS));
        EXPECT_LT(first.Height(), 17) << "a 12-pixel font alone makes lower rows";
        EXPECT_EQ(list.SetImageList(&images, LVSIL_SMALL), nullptr);
        EXPECT_EQ(list.GetImageList(LVSIL_SMALL), &images);
        ASSERT_TRUE(list.GetItemRect(0, &first, LVIR_BOUNDS));
        ASSERT_TRUE(list.GetItemRect(1, &second, LVIR_BOUNDS));
        EXPECT_GE(first.Height(), 17) << style;
        EXPECT_GE(second.top, first.top + 17) << style;
        list.SetImageList(nullptr, LVSIL_SMALL);
    }
}

// A report row is one line high whatever its text holds: a note of many lines in a cell (each kind
// of line end) leaves its row, and the rows below, as high as a row of one line, in a plain list and
// in an owner-drawn one.
TEST(Controls, AReportRowOfManyLinesIsOneLineHigh) {
    CRecorder host;
    ASSERT_TRUE(host.Create(nullptr, "host", 0, CRect(0, 0, 300, 200), nullptr, 0));
    for (DWORD style : {(DWORD)0, (DWORD)LVS_OWNERDRAWFIXED})
        for (const char* end : {"\r\n", "\n", "\r"}) {
            SCOPED_TRACE(std::to_string(style) + " " + (end[1] ? "CR LF" : end[0] == '\n' ? "LF" : "CR"));
            CListCtrl plain, notes;
            ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | style, CRect(0, 0, 300, 200), &host, 5));
            ASSERT_TRUE(notes.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | style, CRect(0, 0, 300, 200), &host, 6));
            CString note = "first line";
            for (int i = 0; i < 50; ++i) note += CString(end) + "next line";
            for (CListCtrl* list : {&plain, &notes}) {
                list->InsertColumn(0, "date", LVCFMT_LEFT, 100);
                list->InsertColumn(1, "note", LVCFMT_LEFT, 150);
                list->InsertItem(0, "2026/1/1");
                list->InsertItem(1, "2026/2/1");
            }
            notes.SetItemText(0, 1, note);
            CRect one, many, below;
            ASSERT_TRUE(plain.GetItemRect(0, &one, LVIR_BOUNDS));
            ASSERT_TRUE(notes.GetItemRect(0, &many, LVIR_BOUNDS));
            ASSERT_TRUE(notes.GetItemRect(1, &below, LVIR_BOUNDS));
            EXPECT_EQ(many.Height(), one.Height());
            EXPECT_EQ(below.top, many.bottom);
        }
}

TEST(Controls, ComboAndListBoxSearchSortAndData) {
    CRecorder host;
    ASSERT_TRUE(host.Create(nullptr, "host", 0, CRect(0, 0, 300, 200), nullptr, 0));
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST | CBS_SORT, CRect(0, 0, 100, 20), &host, 6));
    combo.AddString("b");
    combo.AddString("C");
    combo.AddString("a");
    EXPECT_EQ(combo.GetLBText(0), CString("a"));
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);  // adding never selects
    EXPECT_EQ(combo.FindStringExact(-1, "c"), 2);
    EXPECT_EQ(combo.FindString(0, "A"), 0);  // search wraps round
    EXPECT_EQ(combo.SelectString(-1, "x"), CB_ERR);
    combo.SetItemData(1, 77);
    EXPECT_EQ(combo.GetItemData(1), (DWORD_PTR)77);
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD, CRect(0, 30, 100, 50), &host, 7));
    edit.SetLimitText(4);
    edit.SetWindowText("あい");  // 4 bytes in code page 932
    EXPECT_EQ(edit.GetWindowText(), CString("あい"));
    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_CHILD, CRect(0, 60, 100, 70), &host, 8));
    progress.SetRange32(0, 10);
    progress.SetStep(4);
    progress.StepIt();
    progress.StepIt();
    EXPECT_EQ(progress.GetPos(), 8);
}

// ---------------------------------------------------------------------------------------------

namespace {
enum { IDD_MORE = 9003, IDC_TREE = 1101, IDC_TABS, IDC_COUNT, IDC_SPIN };

const bool s_more = AfxRegisterDialogTemplate(CDialogTemplate(IDD_MORE, "その他", 200, 150)
                                                  .TreeCtrl(IDC_TREE, 7, 7, 90, 100)
                                                  .TabCtrl(IDC_TABS, 100, 7, 90, 60)
                                                  .EditText(IDC_COUNT, 100, 80, 40, 12)
                                                  .Spin(IDC_SPIN, 140, 80, 10, 12)
                                                  .DefPushButton(IDOK, "OK", 140, 130, 50, 14));

class CMoreDlg : public CDialog {
public:
    CMoreDlg() : CDialog(IDD_MORE) {}
    CTreeCtrl m_tree;
    CTabCtrl m_tabs;
    CSpinButtonCtrl m_spin;
    HTREEITEM m_tokyo = nullptr, m_osaka = nullptr, m_branch = nullptr;
    std::vector<CString> m_events;

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        m_tokyo = m_tree.InsertItem("東京");
        m_osaka = m_tree.InsertItem("大阪");
        m_branch = m_tree.InsertItem("新宿支店", m_tokyo);
        m_tree.SetItemData(m_branch, 7);
        m_tabs.InsertItem(0, "債権者");
        m_tabs.InsertItem(1, "支払");
        m_spin.SetBuddy(GetDlgItem(IDC_COUNT));  // the buddy edit has no member of its own
        m_spin.SetRange32(0, 10);
        m_spin.SetPos(3);
        return TRUE;
    }
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Control(pDX, IDC_TREE, m_tree);
        DDX_Control(pDX, IDC_TABS, m_tabs);
        DDX_Control(pDX, IDC_SPIN, m_spin);
    }
    void OnTreeSel(NMHDR* hdr, LRESULT*) {
        auto* nm = reinterpret_cast<NMTREEVIEW*>(hdr);
        m_events.push_back("tree " + m_tree.GetItemText(nm->itemNew));
    }
    void OnTabChanging(NMHDR*, LRESULT*) { m_events.push_back(CString::Printf("changing %d", m_tabs.GetCurSel())); }
    void OnTabChange(NMHDR*, LRESULT*) { m_events.push_back(CString::Printf("tab %d", m_tabs.GetCurSel())); }
    void OnSpin(NMHDR* hdr, LRESULT*) {
        auto* nm = reinterpret_cast<NMUPDOWN*>(hdr);
        m_events.push_back(CString::Printf("spin %d%+d", nm->iPos, nm->iDelta));
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CMoreDlg, CDialog)
    ON_NOTIFY(TVN_SELCHANGED, IDC_TREE, &CMoreDlg::OnTreeSel)
    ON_NOTIFY(TCN_SELCHANGING, IDC_TABS, &CMoreDlg::OnTabChanging)
    ON_NOTIFY(TCN_SELCHANGE, IDC_TABS, &CMoreDlg::OnTabChange)
    ON_NOTIFY(UDN_DELTAPOS, IDC_SPIN, &CMoreDlg::OnSpin)
END_MESSAGE_MAP()
}  // namespace

TEST(Controls, SpinStepsFromWhatItsBuddyShows) {
    CMoreDlg dlg;
    Driver().OnDialog(IDD_MORE, [&](CDialogDriver& d) {
        d.StepSpin(IDC_SPIN, 5);  // 8
        d.SetText(IDC_COUNT, "3");  // typed over by the user
        d.StepSpin(IDC_SPIN, 2);
        EXPECT_EQ(dlg.m_spin.GetPos(), 5);
        EXPECT_EQ(d.Text(IDC_COUNT), CString("5"));
        d.SetText(IDC_COUNT, "99");  // beyond the range: from its end
        d.StepSpin(IDC_SPIN, -1);
        EXPECT_EQ(dlg.m_spin.GetPos(), 9);
        d.SetText(IDC_COUNT, "abc");  // no number: from where it was
        d.StepSpin(IDC_SPIN, -1);
        EXPECT_EQ(dlg.m_spin.GetPos(), 8);
        d.Click(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_events.at(5), CString("spin 3+1"));  // the step starts from the typed 3
}

TEST(Controls, TreeTabAndSpinNotifyAsTheUserActs) {
    CMoreDlg dlg;
    Driver().OnDialog(IDD_MORE, [&](CDialogDriver& d) {
        CTreeCtrl& t = dlg.m_tree;
        EXPECT_EQ(t.GetCount(), 3u);
        EXPECT_EQ(t.GetRootItem(), dlg.m_tokyo);
        EXPECT_EQ(t.GetNextSiblingItem(dlg.m_tokyo), dlg.m_osaka);
        EXPECT_EQ(t.GetNextSiblingItem(dlg.m_osaka), nullptr);
        EXPECT_EQ(t.GetChildItem(dlg.m_tokyo), dlg.m_branch);
        EXPECT_EQ(t.GetParentItem(dlg.m_branch), dlg.m_tokyo);
        EXPECT_EQ(t.GetParentItem(dlg.m_tokyo), nullptr);
        EXPECT_EQ(t.GetItemData(dlg.m_branch), (DWORD_PTR)7);
        EXPECT_TRUE(t.ItemHasChildren(dlg.m_tokyo));
        t.SelectItem(dlg.m_branch);
        EXPECT_EQ(t.GetSelectedItem(), dlg.m_branch);

        EXPECT_EQ(dlg.m_tabs.GetItemCount(), 2);
        EXPECT_EQ(dlg.m_tabs.SetCurSel(1), 0);  // quiet
        d.SelectTab(IDC_TABS, 0);
        EXPECT_EQ(dlg.m_tabs.GetItemText(0), CString("債権者"));
        // Tabs that outgrow their control take in their side room: every caption stays whole.
        dlg.m_tabs.InsertItem(2, "和解案");
        dlg.m_tabs.InsertItem(3, "書類");
        CRect client, last;
        dlg.m_tabs.GetClientRect(&client);
        ASSERT_TRUE(dlg.m_tabs.GetItemRect(3, &last));
        EXPECT_LE(last.right, client.right);
        EXPECT_GT(last.Width(), 0);
        dlg.m_tabs.DeleteItem(3);
        dlg.m_tabs.DeleteItem(2);

        EXPECT_EQ(d.Text(IDC_COUNT), CString("3"));
        d.StepSpin(IDC_SPIN, 2);
        d.StepSpin(IDC_SPIN, -1);
        EXPECT_EQ(dlg.m_spin.GetPos(), 4);
        EXPECT_EQ(d.Text(IDC_COUNT), CString("4"));
        d.StepSpin(IDC_SPIN, 20);  // stops at the end of the range
        EXPECT_EQ(dlg.m_spin.GetPos(), 10);
        d.Click(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    std::vector<CString> expected = {"tree 新宿支店", "changing 1", "tab 0", "spin 3+1", "spin 4+1", "spin 5-1",
                                     "spin 4+1", "spin 5+1", "spin 6+1", "spin 7+1", "spin 8+1", "spin 9+1"};
    EXPECT_EQ(dlg.m_events, expected);
}

TEST(Window, FolderDialogAnsweredByTheDriver) {
    Driver().AnswerFolderDialog(CString("/tmp/書類"));
    Driver().AnswerFolderDialog(CString());
    CString folder = "/tmp";
    EXPECT_TRUE(AfxBrowseForFolder(nullptr, "フォルダの選択", folder));
    EXPECT_EQ(folder, CString("/tmp/書類"));
    EXPECT_FALSE(AfxBrowseForFolder(nullptr, "フォルダの選択", folder));  // cancelled: unchanged
    EXPECT_EQ(folder, CString("/tmp/書類"));
}

// ---------------------------------------------------------------------------------------------
// Mouse capture, owner-drawn list and combo boxes, the size grip.

#include "gui/WndExtras.h"
#include "testing/UiInput.h"

namespace {
class CMouseRecorder : public CWnd {
public:
    std::vector<CPoint> moves;
    void OnMouseMove(UINT, CPoint p) { moves.push_back(p); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CMouseRecorder, CWnd)
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

class CDrawnList : public CListBox {
public:
    std::vector<std::pair<UINT, uintptr_t>> drawn;  // item, data
    void DrawItem(LPDRAWITEMSTRUCT dis) override {
        EXPECT_EQ((UINT)ODT_LISTBOX, dis->CtlType);
        EXPECT_EQ(12, CRect(dis->rcItem).Height());
        drawn.push_back({dis->itemID, dis->itemData});
    }
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override { mis->itemHeight = 12; }
};
class CDrawnCombo : public CComboBox {
public:
    std::vector<UINT> states;
    void DrawItem(LPDRAWITEMSTRUCT dis) override {
        if (dis->itemState & ODS_COMBOBOXEDIT) states.push_back(dis->itemID);
    }
};
}  // namespace

TEST(Window, CaptureTakesTheMouseFromOtherWindows) {
    CWnd host;
    ASSERT_TRUE(host.Create(nullptr, "host", WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    CMouseRecorder a, b;
    ASSERT_TRUE(a.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 60), &host, 1));
    ASSERT_TRUE(b.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(150, 10, 250, 60), &host, 2));
    EXPECT_EQ(nullptr, CWnd::GetCapture());
    EXPECT_EQ(nullptr, a.SetCapture());
    EXPECT_EQ(&a, CWnd::GetCapture());
    // Over b the captured window gets the move, in its own client coordinates.
    UiInput::Mouse(&b, MouseAction::Move, CPoint(5, 5), MK_LBUTTON);
    EXPECT_TRUE(b.moves.empty());
    EXPECT_EQ(std::vector<CPoint>{CPoint(145, 5)}, a.moves);
    ReleaseCapture();
    EXPECT_EQ(nullptr, CWnd::GetCapture());
    UiInput::Mouse(&b, MouseAction::Move, CPoint(6, 6), MK_LBUTTON);
    EXPECT_EQ(std::vector<CPoint>{CPoint(6, 6)}, b.moves);
    // A destroyed window never stays the capture.
    b.SetCapture();
    b.DestroyWindow();
    EXPECT_EQ(nullptr, CWnd::GetCapture());
    host.DestroyWindow();
}

TEST(Controls, OwnerDrawnItemsAreDrawnByTheControlClass) {
    CWnd host;
    ASSERT_TRUE(host.Create(nullptr, "host", WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    CDrawnList list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, CRect(0, 0, 120, 100), &host, 5));
    for (int i = 0; i < 3; ++i) list.SetItemData(list.AddString(""), (DWORD_PTR)(40 + i));
    CDrawnCombo combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, CRect(130, 0, 250, 24), &host, 6));
    combo.AddString("");
    combo.AddString("");
    combo.SetCurSel(1);
    ASSERT_TRUE(CUiDriver::SaveWindowImage(&host, CUiDriver::ScreenshotPath("ownerdraw.png")));
    using Drawn = std::vector<std::pair<UINT, uintptr_t>>;
    ASSERT_GE(list.drawn.size(), 3u);
    EXPECT_EQ((Drawn{{0, 40}, {1, 41}, {2, 42}}), Drawn(list.drawn.begin(), list.drawn.begin() + 3));
    CRect r;
    ASSERT_EQ(0, list.GetItemRect(1, &r));
    EXPECT_EQ(12, r.Height());
    EXPECT_EQ(1, list.ItemFromPoint(CPoint(r.left + 3, r.top + 3)));
    EXPECT_EQ(-1, list.ItemFromPoint(CPoint(5, 95)));
    ASSERT_FALSE(combo.states.empty());
    EXPECT_EQ(1u, combo.states.back()) << "the closed box shows the selected item";
    host.DestroyWindow();
}

TEST(Controls, SizeGripStaysInTheCornerAndResizesTheWindow) {
    CWnd top;
    ASSERT_TRUE(top.Create(nullptr, "top", WS_VISIBLE | WS_THICKFRAME, CRect(0, 0, 300, 200), nullptr, 0));
    CScrollBar grip;
    ASSERT_TRUE(grip.Create(WS_CHILD | WS_VISIBLE | SBS_SIZEGRIP, CRect(289, 189, 300, 200), &top, 0));
    auto gripRect = [&] {
        CRect r;
        grip.GetWindowRect(&r);
        top.ScreenToClient(&r);
        return r;
    };
    auto corner = [&] {
        CRect client;
        top.GetClientRect(&client);
        return CRect(client.right - 11, client.bottom - 11, client.right, client.bottom);
    };
    EXPECT_EQ(CRect(289, 189, 300, 200), gripRect());
    // MoveWindow places the outer rectangle, frame included, as GetWindowRect gives it.
    top.MoveWindow(0, 0, 400, 250);
    CRect outer;
    top.GetWindowRect(&outer);
    EXPECT_EQ(CRect(0, 0, 400, 250), outer);
    EXPECT_EQ(corner(), gripRect());
    CRect before;
    top.GetClientRect(&before);
    // Dragged by the mouse: the window follows.
    UiInput::Mouse(&grip, MouseAction::Press, CPoint(5, 5));
    UiInput::Mouse(&grip, MouseAction::Move, CPoint(35, 25), MK_LBUTTON);
    UiInput::Mouse(&grip, MouseAction::Release, CPoint(35, 25));
    CRect client;
    top.GetClientRect(&client);
    EXPECT_EQ(CSize(before.Width() + 30, before.Height() + 20), client.Size());
    EXPECT_EQ(corner(), gripRect());
    AfxSetWindowCursor(&grip, IDC_SIZENWSE);
    EXPECT_EQ(IDC_SIZENWSE, AfxGetWindowCursor(&grip));
    top.DestroyWindow();
}

namespace {
class KeyRecordingDlg : public CDialog {
public:
    KeyRecordingDlg() : CDialog(9601, nullptr) {}
    std::vector<UINT> keys;

protected:
    afx_msg void OnKeyDown(UINT key, UINT, UINT) { keys.push_back(key); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(KeyRecordingDlg, CDialog)
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()
}  // namespace

TEST(Window, FunctionKeysInAnEditReachTheDialog) {
    AfxRegisterDialogTemplate(CDialogTemplate(9601, "キー").EditText(1001).PushButton(IDCANCEL, "閉じる"));
    KeyRecordingDlg dlg;
    ASSERT_TRUE(dlg.Create(9601, nullptr));
    UiInput::Key(dlg.GetDlgItem(1001), VK_F2);
    UiInput::Key(dlg.GetDlgItem(1001), VK_F8);
    EXPECT_EQ(dlg.keys, (std::vector<UINT>{VK_F2, VK_F8}));
    dlg.DestroyWindow();
}

namespace {
// Stores something as its window goes, as a dialog that remembers its rectangle does.
class ClosingDialog : public CDialog {
public:
    explicit ClosingDialog(int* closes) : CDialog(9071), m_closes(closes) {}
    BOOL DestroyWindow() override {
        if (GetSafeHwnd()) ++*m_closes;
        return CDialog::DestroyWindow();
    }
    int* m_closes;
};
const bool s_closingTemplate =
    AfxRegisterDialogTemplate(CDialogTemplate(9071, "閉じる確認", 100, 40).DefPushButton(IDOK, "OK", 40, 20, 40, 14));
}  // namespace

TEST(Dialog, ModalEndRunsTheDialogsOwnDestroyWindow) {
    int closes = 0;
    CUiDriver::Instance().OnDialog(9071, [](CDialogDriver& d) { d.Click(IDOK); });
    ClosingDialog dlg(&closes);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(closes, 1);
}

TEST(App, PostedQuitGivesTheExitCodeOnce) {
    CWinApp app("quit-test");
    EXPECT_FALSE(AfxIsQuitPosted());
    AfxPostQuitMessage(-1);
    EXPECT_TRUE(AfxIsQuitPosted());
    EXPECT_EQ(app.Run(), 0);  // no window: nothing runs, and a posted quit never starts the loop
    EXPECT_EQ(app.ExitInstance(), -1);
    EXPECT_FALSE(AfxIsQuitPosted());
    EXPECT_EQ(app.ExitInstance(), 0);
}

namespace {
class LimitedDialog : public CDialog {
public:
    LimitedDialog() : CDialog(9072) {}
    void OnGetMinMaxInfo(MINMAXINFO* info) {
        info->ptMinTrackSize = {300, 200};
        info->ptMaxTrackSize = {500, 400};
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(LimitedDialog, CDialog)
    ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()
const bool s_limitedTemplate = AfxRegisterDialogTemplate(
    CDialogTemplate(9072, "大きさ", 200, 150, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME)
        .DefPushButton(IDOK, "OK", 140, 120, 50, 14));
}  // namespace

TEST(Dialog, SizeLimitsComeFromGetMinMaxInfo) {
    CUiDriver::Instance().OnDialog(9072, [](CDialogDriver& d) {
        d.Dialog().MoveWindow(0, 0, 50, 50);
        CRect r;
        d.Dialog().GetWindowRect(&r);
        EXPECT_GE(r.Width(), 300);
        EXPECT_GE(r.Height(), 200);
        d.Dialog().MoveWindow(0, 0, 900, 900);
        d.Dialog().GetWindowRect(&r);
        EXPECT_LE(r.Width(), 520);  // the frame may add its border
        d.Click(IDOK);
    });
    LimitedDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST(App, KeysHeldForATestReachGetKeyState) {
    EXPECT_EQ(GetKeyState(VK_CONTROL) < 0, false);
    AfxSetKeyHeldForTest(VK_CONTROL, true);
    EXPECT_TRUE(GetKeyState(VK_CONTROL) < 0);
    EXPECT_FALSE(GetKeyState(VK_SHIFT) < 0);
    AfxSetKeyHeldForTest(VK_CONTROL, false);
    EXPECT_FALSE(GetKeyState(VK_CONTROL) < 0);
}
