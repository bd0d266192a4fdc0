#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <string>

#include "common/EraDate.h"
#include "controls/ControlServices.h"
#include "core/File.h"
#include "core/Time.h"
#include "gui/DialogTemplates.h"
#include "gui/WinApp.h"
#include "gui/WndExtras.h"
#include "schedule/CaseDates.h"
#include "schedule/Occurrences.h"
#include "schedule/ScheduleDays.h"
#include "schedule/ScheduleHost.h"
#include "schedule/dialogs/CourtView.h"
#include "schedule/dialogs/MonthView.h"
#include "schedule/dialogs/ScheduleDialogs.h"
#include "schedule/dialogs/ScheduleFrame.h"
#include "schedule/dialogs/SchedulePrint.h"
#include "testing/DialogWalk.h"
#include "testing/TempFolder.h"
#include "testing/UiDriver.h"
#include "testing/UiInput.h"

namespace {
const UINT kHost = 39101;

CString Shot(const char* name) {
    std::filesystem::path dir = std::filesystem::canonical("/proc/self/exe").parent_path() / "screenshots";
    std::filesystem::create_directories(dir);
    return CString((dir / name).string());
}

__time64_t At(int y, int mo, int d, int h = 0, int mi = 0) { return JapanMakeTime(y, mo, d, h, mi, 0); }

class CHost : public CDialog {
public:
    CHost() : CDialog(kHost) {}
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        commands.push_back((UINT)wParam);
        return CDialog::OnCommand(wParam, lParam);
    }
    std::vector<UINT> commands;
};

class ScheduleGuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool reg = AfxRegisterDialogTemplate(CDialogTemplate(kHost, "予定表", 620, 420, WS_POPUP | WS_CAPTION));
        (void)reg;
        CUiDriver::Instance().Reset();
        SystemClock::SetNowForTest([] { return JapanMakeTime(2024, 3, 10, 9, 0, 0); });
        host.Create(kHost);
        app.m_pMainWnd = &host;
        folder = dir.Path();
        ScheduleHost().schFolder = [this] { return folder; };
        ScheduleHost().shareFolder = [this] { return folder; };
        frame = std::make_unique<CScheduleFrame>(&host);
        frame->TakeFolders();
    }
    void TearDown() override {
        frame.reset();
        ScheduleHost() = CScheduleHost();
        SystemClock::SetNowForTest({});
        app.m_pMainWnd = nullptr;
        host.DestroyWindow();
    }
    CScheduleItem* Add(const char* title, __time64_t start, __time64_t end, DWORD flags = 0, BYTE repeat = 0) {
        auto* item = new CScheduleItem;
        item->m_strTitle = title;
        item->m_tStart = start;
        item->m_tEnd = end;
        item->m_dwFlags = flags;
        item->m_nRepeat = repeat;
        item->m_nAlarmLead = -1;
        item->m_crBack = 0xCCFFCC;
        item->m_nID = frame->m_store.NewId();
        frame->m_store.Append(item);
        return item;
    }
    // The sample month: the items every view test shows.
    void SampleMonth() {
        CScheduleItem* morning = Add("朝会", At(2024, 3, 5, 10), At(2024, 3, 5, 11), 0, 1);
        morning->m_tRepeatEnd = At(2024, 3, 20);
        morning->m_nVersion = 2;
        Add("月末締め", At(2024, 1, 31, 9), At(2024, 1, 31, 9, 30), 0, 3);
        Add("記念日", At(2020, 2, 29), At(2020, 2, 29), 0, 4);
        Add("打合せ", At(2024, 3, 20, 13), At(2024, 3, 20, 14), CScheduleItem::flagShared);
        frame->SaveLocalSchedule();
        frame->SaveSharedSchedule();
        // A debtor with a hearing: the calendar adds it as a case date when it opens.
        debtor.ID = 7;
        debtor.Name = "山田太郎";
        auto* claim = new CSaikens;
        claim->flags = 6u << CSaikens::procedureShift;
        claim->hearingAt = CTime(At(2024, 3, 14, 13, 30));
        debtor.CreditList.Add(claim);
        ScheduleHost().loadAllDebtors = [this] { return std::vector<CCust*>{&debtor}; };
    }
    // The calendar in a frame of its own, as the program shows it, over the sample month.
    CMonthView* OpenCalendar() {
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CMonthView);
        calendar = new CFrameWnd;  // deletes itself with its window
        if (!calendar->LoadFrame(0, WS_OVERLAPPEDWINDOW, nullptr, &context)) return nullptr;
        auto* view = dynamic_cast<CMonthView*>(calendar->GetActiveView());
        if (!view) return nullptr;
        calendar->MoveWindow(0, 0, 980, 740);
        calendar->ShowWindow(SW_SHOW);
        view->OnInitialUpdate();
        CUiDriver::Pump();
        if (view->m_cells.size() != 42) return nullptr;
        // The view selects today's cell half a second after it opens; wait for that here so that a
        // slow run cannot have it take the selection away from a cell a test has just clicked.
        CUiDriver::PumpUntil(
            [&] {
                for (CSchItem* cell : view->m_cells)
                    if (cell->m_label.m_bSelected) return true;
                return false;
            });
        return view;
    }
    CFrameWnd* calendar = nullptr;
    CCust debtor;
    CWinApp app{"velto"};
    TempFolder dir;
    CString folder;
    CHost host;
    std::unique_ptr<CScheduleFrame> frame;
};

std::vector<CString> CellTitles(CSchItem& cell) {
    std::vector<CString> titles;
    for (CMyListItem* e : cell.m_list.entries) titles.push_back(e->text);
    return titles;
}
}  // namespace

TEST_F(ScheduleGuiTest, ItemDialogForANewItemChecksItsTimes) {
    CUiDriver& ui = CUiDriver::Instance();
    ui.OnDialog(136, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), CString("スケジュール"));
        EXPECT_EQ(d.Text(1001), CString("新規"));
        EXPECT_EQ(d.Text(1012), CString("なし"));
        EXPECT_EQ(d.Text(1004), CString("2024年3月20日"));
        auto& dlg = static_cast<CScheduleItemDlg&>(d.Dialog());
        ASSERT_GE(dlg.m_colourPicker.GetCurSel(), 0);
        EXPECT_EQ((COLORREF)dlg.m_colourPicker.GetItemData(dlg.m_colourPicker.GetCurSel()), (COLORREF)0x99FFFF);
        d.SetText(1001, "打合せ");
        d.SetText(1005, "25:00");
        d.SetText(1006, "14:00");
        d.Click(IDOK);
        EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), CString("開始時刻が正しくありません"));
        EXPECT_EQ(d.Text(1001), CString("打合せ"));
        d.SetText(1005, "13:00");
        d.Check(1017);
        d.Check(1013);
        d.SetText(1014, "1時間前");
        EXPECT_TRUE(CUiDriver::SaveWindowImage(&d.Dialog(), Shot("scheduleitem.png")));
        d.Click(IDOK);
    });
    CMonthView view;  // not shown: the command needs only the frame
    frame->m_store.m_nCurCellId = -1;
    ASSERT_TRUE(NewScheduleItem(frame->m_store, At(2024, 3, 20), frame->Ui()));
    ASSERT_EQ(frame->m_store.Items().size(), 1u);
    const CScheduleItem& item = *frame->m_store.Items()[0];
    EXPECT_EQ(item.m_tStart, At(2024, 3, 20, 13));
    EXPECT_EQ(item.m_nAlarmLead, 60);
    EXPECT_EQ(item.m_dwFlags, (DWORD)CScheduleItem::flagShared);
    EXPECT_TRUE(PathExists(dir.Path("share.sch")));
}

// A date no month has is refused in the item dialog with the text kept, and no item is made; a
// date that names a day makes one on that day.
TEST_F(ScheduleGuiTest, ItemDateNamingNoDayIsRefusedInTheDialog) {
    const struct {
        const char* typed;
        bool taken;
    } cases[] = {{"2024年2月29日", true}, {"2024年2月30日", false}, {"2023/2/29", false}, {"2024/4/31", false},
                 {"2024/13/1", false},
                 // No day at all, or one before or after what an item's moment holds, is told too.
                 {"", false}, {"　", false}, {"1969/12/31", false}, {"3001/1/1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CUiDriver& ui = CUiDriver::Instance();
        ui.Reset();
        bool ended = false;
        CString kept;
        ui.OnDialog(136, [&](CDialogDriver& d) {
            d.SetText(1001, "打合せ");
            d.SetText(1004, c.typed);
            d.SetText(1005, "9:00");
            d.SetText(1006, "10:00");
            d.Click(IDOK);
            ended = d.Dialog().IsEnded();
            if (ended) return;
            kept = d.Text(1004);
            d.Click(IDCANCEL);
        });
        frame->m_store.m_nCurCellId = -1;
        const size_t before = frame->m_store.Items().size();
        const bool made = NewScheduleItem(frame->m_store, At(2024, 3, 20), frame->Ui());
        EXPECT_EQ(ended, c.taken);
        EXPECT_EQ(made, c.taken);
        if (c.taken) {
            ASSERT_EQ(frame->m_store.Items().size(), before + 1);
            EXPECT_EQ(frame->m_store.Items().back()->m_tStart, At(2024, 2, 29, 9));
            continue;
        }
        EXPECT_EQ(frame->m_store.Items().size(), before);
        EXPECT_EQ(kept, CString(c.typed));
        ASSERT_EQ(ui.MessageBoxes().size(), 1u);
        EXPECT_EQ(ui.MessageBoxes()[0].text, CString("日付の指定が不正です"));
    }
}

// The item's times as a clerk may type them, OK clicked or Enter pressed in the box: a time no clock
// shows is refused in its own box with every text kept and no item made; one the clock shows is
// stored as read (full-width digits and colons as typed, an empty box as noon); Esc makes nothing.
TEST_F(ScheduleGuiTest, ItemTimesAreRefusedInTheirBoxOrStoredAsRead) {
    const struct {
        const char* start;
        const char* end;
        int refusedBox;  // 0: taken
        int startHour, startMinute, endHour, endMinute;
        bool enter;
    } cases[] = {{"24:00", "10:00", 1005, 0, 0, 0, 0, false},
                 {"9:00", "23:60", 1006, 0, 0, 0, 0, true},
                 {"9時", "10:00", 1005, 0, 0, 0, 0, false},
                 {"9:00", "-1", 1006, 0, 0, 0, 0, true},
                 {"9:5", "10:00", 0, 9, 5, 10, 0, true},
                 {"１２：３０", "１３：００", 0, 12, 30, 13, 0, false},
                 {"23:59", "", 0, 23, 59, 12, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " - " + c.end);
        CUiDriver& ui = CUiDriver::Instance();
        ui.Reset();
        bool ended = false;
        CString keptStart, keptEnd;
        ui.OnDialog(136, [&](CDialogDriver& d) {
            d.SetText(1001, "打合せ");
            d.SetText(1005, c.start);
            d.SetText(1006, c.end);
            if (c.enter) {
                UiInput::Key(d.Dialog().GetDlgItem(c.refusedBox ? c.refusedBox : 1006), VK_RETURN);
                CUiDriver::Pump();
            } else {
                d.Click(IDOK);
            }
            ended = d.Dialog().IsEnded();
            if (ended) return;
            keptStart = d.Text(1005);
            keptEnd = d.Text(1006);
            UiInput::Key(d.Dialog().GetDlgItem(c.refusedBox), VK_ESCAPE);
            CUiDriver::Pump();
            if (!d.Dialog().IsEnded()) d.End(IDCANCEL);
        });
        frame->m_store.m_nCurCellId = -1;
        const size_t before = frame->m_store.Items().size();
        const bool made = NewScheduleItem(frame->m_store, At(2024, 3, 20), frame->Ui());
        EXPECT_EQ(ended, !c.refusedBox);
        EXPECT_EQ(made, !c.refusedBox);
        if (!c.refusedBox) {
            ASSERT_EQ(frame->m_store.Items().size(), before + 1);
            EXPECT_EQ(frame->m_store.Items().back()->m_tStart, At(2024, 3, 20, c.startHour, c.startMinute));
            EXPECT_EQ(frame->m_store.Items().back()->m_tEnd, At(2024, 3, 20, c.endHour, c.endMinute));
            continue;
        }
        EXPECT_EQ(frame->m_store.Items().size(), before);
        EXPECT_EQ(keptStart, CString(c.start));
        EXPECT_EQ(keptEnd, CString(c.end));
        ASSERT_EQ(ui.MessageBoxes().size(), 1u);
        EXPECT_EQ(ui.MessageBoxes()[0].text, CString(c.refusedBox == 1005 ? "開始時刻が正しくありません" : "終了時刻が正しくありません"));
    }
}

TEST_F(ScheduleGuiTest, RepeatDialogMovesAWeeklyItemToItsWeekday) {
    CUiDriver& ui = CUiDriver::Instance();
    CString repeatText, dateText;
    ui.OnDialog(136, [&](CDialogDriver& d) {
        d.SetText(1004, "2024年3月6日");  // a Wednesday
        d.SetText(1005, "9:00");
        d.SetText(1006, "10:00");
        d.Click(1011);
        repeatText = d.Text(1012);
        dateText = d.Text(1004);
        d.Click(IDCANCEL);
    });
    ui.OnDialog(143, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), CString("繰返設定"));
        EXPECT_EQ(d.Text(1028), CString("毎週 水曜日"));
        EXPECT_FALSE(d.IsEnabled(1033));
        d.Check(1028);
        EXPECT_TRUE(d.IsEnabled(1033));
        EXPECT_FALSE(d.IsEnabled(1032));
        d.Select(1033, 1);
        EXPECT_EQ(d.Text(1028), CString("毎週 月曜日"));
        d.Click(IDOK);
    });
    CScheduleItemDlg dlg;
    dlg.m_values.dateText = "2024年3月1日";
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), CString("予定日が変更されました。確認してください。"));
    EXPECT_EQ(repeatText, CString("毎週 月曜日"));
    EXPECT_EQ(dateText, FormatDateTime(At(2024, 3, 4), 1));
}

// An alarm's lead as a clerk may type it: a lead no item can hold, letters, a sign or a fraction of
// an hour are refused in the dialog with one message and the text kept, and Cancel adds nothing; a
// lead in full-width digits is stored as typed.
TEST_F(ScheduleGuiTest, AlarmLeadsTheItemCannotHoldAreRefusedInTheDialog) {
    struct {
        const char* typed;
        const char* refusal;  // nullptr: stored
        int lead;
    } cases[] = {
        {"999999999時間前", "数値が大きすぎます", 0},
        {"99999999999分前", "数値が大きすぎます", 0},
        {"1.5時間前", "整数を入力してください。", 0},
        {"-5分前", "正の整数を入力してください。", 0},
        {"abc", "整数を入力してください。", 0},
        {"5分後", "整数を入力してください。", 0},
        {"３５７９１３９４時間前", nullptr, 35791394 * 60},
        {" ４５分前 ", nullptr, 45},
        {"２時間前", nullptr, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.typed));
        CUiDriver& ui = CUiDriver::Instance();
        ui.Reset();
        const size_t before = frame->m_store.Items().size();
        ui.OnDialog(136, [&](CDialogDriver& d) {
            d.SetText(1001, "打合せ");
            d.SetText(1005, "13:00");
            d.SetText(1006, "14:00");
            d.Check(1013);
            d.SetText(1014, c.typed);
            d.Click(IDOK);
            if (!c.refusal) return;
            EXPECT_FALSE(d.Dialog().IsEnded());
            EXPECT_EQ(d.Text(1014), CString(c.typed));
            d.Click(IDCANCEL);
        });
        frame->m_store.m_nCurCellId = -1;
        const bool added = NewScheduleItem(frame->m_store, At(2024, 3, 20), frame->Ui());
        if (c.refusal) {
            EXPECT_FALSE(added);
            EXPECT_EQ(frame->m_store.Items().size(), before);
            ASSERT_EQ(ui.MessageBoxes().size(), 1u);
            EXPECT_EQ(ui.MessageBoxes()[0].text, CString(c.refusal));
            continue;
        }
        EXPECT_TRUE(ui.MessageBoxes().empty()) << CString(ui.LastMessageBoxText());
        ASSERT_EQ(frame->m_store.Items().size(), before + 1);
        EXPECT_EQ(frame->m_store.Items().back()->m_nAlarmLead, c.lead);
    }
}

TEST_F(ScheduleGuiTest, MonthViewShowsTheMonthAndSteps) {
    SampleMonth();
    // The calendar in a frame of its own, as the program shows it: the month bar docks on the frame.
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CMonthView);
    auto* calendar = new CFrameWnd;  // deletes itself with its window
    ASSERT_TRUE(calendar->LoadFrame(0, WS_OVERLAPPEDWINDOW, nullptr, &context));
    auto* view = dynamic_cast<CMonthView*>(calendar->GetActiveView());
    ASSERT_NE(view, nullptr);
    calendar->MoveWindow(0, 0, 980, 740);
    calendar->ShowWindow(SW_SHOW);
    view->OnInitialUpdate();
    CUiDriver::Pump();
    ASSERT_EQ(view->m_cells.size(), 42u);
    EXPECT_EQ(view->m_cells[0]->m_label.m_strText, CString("25日"));
    EXPECT_FALSE(view->m_cells[0]->m_label.m_bBold);
    EXPECT_EQ(view->m_cells[5]->m_label.m_strText, CString("3月1日"));
    EXPECT_TRUE(view->m_cells[5]->m_label.m_bBold);
    CSchItem& twentieth = *view->m_cells[24];
    EXPECT_EQ(twentieth.m_label.m_strText, CString("20日"));
    EXPECT_EQ(CellTitles(twentieth), std::vector<CString>{"打合せ"});
    EXPECT_EQ(CellTitles(*view->m_cells[23]), std::vector<CString>{"朝会"});
    EXPECT_EQ(CellTitles(*view->m_cells[18]), (std::vector<CString>{"朝会", "口頭弁論期日"}));
    EXPECT_EQ(CellTitles(*view->m_cells[35]), std::vector<CString>{"月末締め"});  // 31 March

    // The month bar: arrows with pictures, the month, 今日.
    CWnd* bar = view->MonthBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar, calendar->GetControlBar(CMonthView::IDW_MONTH_BAR));
    EXPECT_TRUE(bar->IsWindowVisible());
    EXPECT_EQ(view->MonthText(), CString("2024年3月"));
    auto* prev = dynamic_cast<CButton*>(bar->GetDlgItem(CMonthView::IDC_PREV));
    auto* next = dynamic_cast<CButton*>(bar->GetDlgItem(CMonthView::IDC_NEXT));
    auto* today = dynamic_cast<CButton*>(bar->GetDlgItem(CMonthView::IDC_TODAY));
    ASSERT_TRUE(prev && next && today);
    EXPECT_TRUE(prev->HasBitmap());
    EXPECT_TRUE(next->HasBitmap());
    EXPECT_EQ(prev->GetToolTip(), CString("←"));
    EXPECT_EQ(today->GetWindowText(), CString("今日"));
    EXPECT_TRUE(CUiDriver::SaveWindowImage(calendar, Shot("monthview.png")));

    // The cell menu offers editing only with an entry selected.
    CUiDriver::Instance().AnswerPopupMenu(0);
    view->m_cells[10]->ShowMenu();
    ASSERT_EQ(CUiDriver::Instance().PopupMenus().size(), 1u);
    EXPECT_EQ(CUiDriver::Instance().PopupMenus()[0], std::vector<CString>{"新規登録"});
    view->m_cells[24]->m_list.SetCurSel(0);
    CUiDriver::Instance().AnswerPopupMenu(CSchItem::ID_DELETE_ENTRY);
    view->m_cells[24]->ShowMenu();
    EXPECT_EQ(CUiDriver::Instance().PopupMenus()[1], (std::vector<CString>{"修正", "削除", "新規登録"}));
    CUiDriver::PumpUntil([&] { return !host.commands.empty(); });
    EXPECT_NE(std::find(host.commands.begin(), host.commands.end(), 32780u), host.commands.end());
    EXPECT_EQ(frame->m_store.m_nCurScheduleId, twentieth.m_list.entries[0]->scheduleId);
    // The menu key and Shift+F10 on a day's entries open the same menu.
    const struct {
        UINT key, flags;
        int cell;
        std::vector<CString> items;
    } menuKeys[] = {{VK_APPS, 0, 24, {"修正", "削除", "新規登録"}},
                    {VK_F10, MK_SHIFT, 24, {"修正", "削除", "新規登録"}},
                    {VK_APPS, 0, 10, {"新規登録"}}};
    for (const auto& k : menuKeys) {
        SCOPED_TRACE(k.cell);
        const size_t menus = CUiDriver::Instance().PopupMenus().size();
        CUiDriver::Instance().AnswerPopupMenu(0);
        UiInput::Key(&view->m_cells[k.cell]->m_list, k.key, k.flags);
        ASSERT_EQ(CUiDriver::Instance().PopupMenus().size(), menus + 1);
        EXPECT_EQ(CUiDriver::Instance().PopupMenus().back(), k.items);
    }

    // Deleting through the view's command asks and refills.
    CUiDriver::Instance().AnswerMessageBox(IDYES);
    view->OnDeleteScheduleItem();
    EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), CString("件名 '打合せ' を削除してもよろしいですか？"));
    EXPECT_TRUE(CellTitles(*view->m_cells[24]).empty());

    // The bar's buttons step through the months; 今日 comes back.
    for (int i = 0; i < 3; ++i) prev->Click();
    EXPECT_EQ(view->MonthText(), CString("2023年12月"));
    EXPECT_EQ(view->m_cells[0]->m_label.m_strText, CString("26日"));
    next->Click();
    EXPECT_EQ(view->MonthText(), CString("2024年1月"));
    today->Click();
    EXPECT_EQ(view->MonthText(), CString("2024年3月"));
    // Another view of the frame goes without the bar.
    view->DestroyWindow();
    EXPECT_FALSE(bar->IsWindowVisible());
    calendar->DestroyWindow();
}

// A stored birthday that names no day opens the calendar without a word and draws no marks; one
// that names a day draws them.
TEST_F(ScheduleGuiTest, ABirthdayNamingNoDayOpensTheCalendarSilently) {
    for (const char* birthday : {"99999/1/1", "いつか", "2023/2/29", "1980/5/5"}) {
        SCOPED_TRACE(birthday);
        Ui().Reset();
        ScheduleHost().birthday = [birthday] { return CString(birthday); };
        ScheduleHost().biorhythm = [] { return 1; };
        CMonthView* view = OpenCalendar();
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(Ui().MessageBoxes().empty()) << CString(Ui().LastMessageBoxText());
        EXPECT_EQ(view->m_birthday.IsEmpty(), CString(birthday) != "1980/5/5");
        calendar->DestroyWindow();
        CUiDriver::Pump();
    }
    ScheduleHost().birthday = nullptr;
    ScheduleHost().biorhythm = nullptr;
}

TEST_F(ScheduleGuiTest, DoubleClickWorksOnTheEntryOrDayClicked) {
    InstallScheduleSelection();
    SampleMonth();
    CMonthView* view = OpenCalendar();
    ASSERT_NE(view, nullptr);
    CSchItem& twentieth = *view->m_cells[24];
    ASSERT_EQ(CellTitles(twentieth), std::vector<CString>{"打合せ"});
    // What a right-click elsewhere left behind.
    view->m_cells[18]->m_list.SetCurSel(0);
    view->m_cells[18]->StoreSelection();
    const int rightClicked = frame->m_store.m_nCurScheduleId;
    ASSERT_NE(rightClicked, -1);

    host.commands.clear();
    UiInput::Mouse(&twentieth.m_list, MouseAction::DoubleClick, CPoint(30, 5));
    CUiDriver::PumpUntil([&] { return !host.commands.empty(); });
    EXPECT_EQ(host.commands, std::vector<UINT>{32772u});
    EXPECT_EQ(frame->m_store.m_nCurScheduleId, twentieth.m_list.entries[0]->scheduleId);
    EXPECT_EQ(view->CellOfControl(frame->m_store.m_nCurCellId), &twentieth);

    // An empty day: a new item on that day.
    CSchItem& empty = *view->m_cells[30];  // 26 March
    ASSERT_TRUE(CellTitles(empty).empty());
    host.commands.clear();
    UiInput::Mouse(&empty.m_list, MouseAction::DoubleClick, CPoint(30, 20));
    CUiDriver::PumpUntil([&] { return !host.commands.empty(); });
    EXPECT_EQ(host.commands, std::vector<UINT>{32781u});
    EXPECT_EQ(frame->m_store.m_nCurScheduleId, -1);
    EXPECT_EQ(view->CellOfControl(frame->m_store.m_nCurCellId), &empty);
    ControlServices().schedule = nullptr;
    calendar->DestroyWindow();
}

TEST_F(ScheduleGuiTest, CellEntriesShowTheirTimesAndTheRepeatMarkAndDayLabelsTheirMenu) {
    SampleMonth();
    CMonthView* view = OpenCalendar();
    ASSERT_NE(view, nullptr);
    const COLORREF ink = 0x000000;
    // Pixels of an entry row at (x, y), past the list's one-pixel frame.
    auto at = [](CSchItem& cell, int x, int y) { return CUiDriver::WindowPixel(&cell.m_list, x + 1, y + 1); };
    // 20 March: 打合せ 13:00-14:00, the start above the end, before the title.
    CSchItem& twentieth = *view->m_cells[24];
    ASSERT_EQ(CellTitles(twentieth), std::vector<CString>{"打合せ"});
    EXPECT_EQ(at(twentieth, 2, 1), ink);   // the 1 of 13 (start)
    EXPECT_EQ(at(twentieth, 2, 9), ink);   // the 1 of 14 (end)
    EXPECT_EQ(at(twentieth, 12, 2), ink);  // the colon's upper dot
    EXPECT_EQ(at(twentieth, 12, 1), twentieth.m_list.entries[0]->backColor);  // the red mask left out
    // 19 March: 朝会 10:00-11:00, an occurrence: the repeat mark first, the times after it.
    CSchItem& nineteenth = *view->m_cells[23];
    ASSERT_EQ(nineteenth.m_list.entries.size(), 1u);
    EXPECT_EQ(nineteenth.m_list.entries[0]->icon, 0);
    EXPECT_EQ(at(nineteenth, 2, 6), (COLORREF)0x8B5A00);
    EXPECT_EQ(at(nineteenth, 16 + 2, 1), ink);  // the 1 of 10
    EXPECT_TRUE(CUiDriver::SaveWindowImage(&nineteenth, Shot("monthcell.png")));

    // The right button on a day's label opens that day's menu.
    CUiDriver::Instance().AnswerPopupMenu(0);
    UiInput::Mouse(&view->m_cells[30]->m_label, MouseAction::RightClick, CPoint(10, 8));
    CUiDriver::Pump();
    ASSERT_EQ(CUiDriver::Instance().PopupMenus().size(), 1u);
    EXPECT_EQ(CUiDriver::Instance().PopupMenus()[0], std::vector<CString>{"新規登録"});
    EXPECT_TRUE(view->m_cells[30]->m_label.m_bSelected);
    calendar->DestroyWindow();
}

TEST_F(ScheduleGuiTest, StickyNotesOpenAndClose) {
    CScheduleItem* item = Add("打合せ", At(2024, 3, 10, 9, 30), At(2024, 3, 10, 10, 30), CScheduleItem::flagSticky);
    item->m_strMemo = "会議室A\r\n資料を持参";
    frame->m_store.SaveLocal();
    frame->RestoreAlarmPopups();
    ASSERT_EQ(frame->m_notes.size(), 1u);
    CPopupSch* note = frame->m_notes[0];
    EXPECT_EQ(note->HeaderText(), CString("2024/03/10 09:30"));
    EXPECT_TRUE(CUiDriver::SaveWindowImage(note, Shot("popupsch.png")));
    // An alarm on the open note blinks it again without a second note.
    item->m_nAlarmLead = 30;
    frame->CheckAlarms();
    EXPECT_EQ(frame->m_notes.size(), 1u);
    EXPECT_TRUE(note->m_bBlinking);
    // Alt+F4 (the desktop's close) does nothing; the close button releases the item.
    UiInput::CloseByDesktop(note);
    CUiDriver::Pump();
    EXPECT_EQ(frame->m_notes.size(), 1u);
    EXPECT_TRUE(host.commands.empty());
    CRect r;
    note->GetClientRect(&r);
    UiInput::Mouse(note, MouseAction::Move, CPoint(r.right - 9, 9));
    EXPECT_EQ(note->m_nButtons & 0xA, 0xA);
    UiInput::Mouse(note, MouseAction::Press, CPoint(r.right - 9, 9));
    CUiDriver::Pump();
    ASSERT_FALSE(host.commands.empty());
    EXPECT_EQ(host.commands.back(), 32782u);
    frame->OnCloseAlarmPopup();
    EXPECT_TRUE(frame->m_notes.empty());
    EXPECT_FALSE(frame->FindScheduleItem(item->m_nID)->IsSticky());
}

TEST_F(ScheduleGuiTest, TwoSharedAlarmsInOneMinuteAfterAnotherPcWroteTheSharedFile) {
    std::vector<int> ids;
    for (const char* title : {"一件目", "二件目"}) {
        CScheduleItem* item = Add(title, At(2024, 3, 10, 9, 30), At(2024, 3, 10, 10, 30), CScheduleItem::flagShared);
        item->m_nAlarmLead = 30;
        ids.push_back(item->m_nID);
    }
    Add("毎日", At(2024, 3, 1, 9, 30), At(2024, 3, 1, 10), CScheduleItem::flagShared, 1)->m_nAlarmLead = 30;
    ASSERT_TRUE(frame->m_store.SaveShared());
    {
        CScheduleStore other;
        other.m_strShareFolder = folder;
        other.LoadShared();
        ASSERT_TRUE(other.LockShared());
        auto* theirs = new CScheduleItem;
        theirs->m_nID = 777;
        theirs->m_strTitle = "他のPC";
        theirs->m_tStart = theirs->m_tEnd = At(2024, 3, 11, 9);
        theirs->m_dwFlags = CScheduleItem::flagShared;
        other.Append(theirs);
        ASSERT_TRUE(other.SaveShared());
        other.ReleaseShared();
    }
    frame->CheckAlarms();
    std::vector<CString> titles;
    for (CPopupSch* note : frame->m_notes) titles.push_back(note->m_strTitle);
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<CString>{"一件目", "二件目", "毎日"}));
    CScheduleStore again;
    again.m_strShareFolder = folder;
    again.LoadShared();
    for (int id : ids) {
        ASSERT_NE(again.Find(id), nullptr);
        EXPECT_TRUE(again.Find(id)->IsSticky());
    }
    EXPECT_NE(again.Find(777), nullptr);
}

// An alarm rings for a private item another PC deleted from the local.sch both reach: the save of the
// sticky bit takes in the deletion, and no note stays on the desktop for an item that is gone.
TEST_F(ScheduleGuiTest, AnAlarmOfAnItemAnotherPcDeletedLeavesNoNote) {
    CScheduleItem* item = Add("打合せ", At(2024, 3, 10, 9, 30), At(2024, 3, 10, 10, 30));
    item->m_nAlarmLead = 30;  // rings at 9:00, the test's now
    const int id = item->m_nID;
    frame->SaveLocalSchedule();
    {
        CScheduleStore other;
        other.m_strSchFolder = folder;
        other.LoadLocal();
        other.DeleteWhere([id](const CScheduleItem& each) { return each.m_nID == id; });
        ASSERT_TRUE(other.SaveLocal());
    }
    frame->CheckAlarms();
    EXPECT_EQ(frame->FindScheduleItem(id), nullptr);
    EXPECT_TRUE(frame->m_notes.empty());
}

namespace {
// Records what the alarm plays and stops.
class CRecordingSound : public IAlarmSound {
public:
    void PlayLoop(const CString& path) override { played.push_back(path); }
    void Stop() override { ++stops; }
    std::vector<CString> played;
    int stops = 0;
};
}  // namespace

TEST_F(ScheduleGuiTest, StickyNoteHitsMoveSizeAndStopTheAlarm) {
    CRecordingSound sound;
    SetAlarmSoundForTest(&sound);
    CScheduleItem* item = Add("打合せ", At(2024, 3, 10, 9, 30), At(2024, 3, 10, 10, 30));
    item->m_nAlarmLead = 30;  // rings at 9:00, the test's now
    item->m_strSound = dir.Path("ring.wav");
    {
        CFile wav;
        ASSERT_TRUE(wav.Open(item->m_strSound, CFile::modeCreate | CFile::modeWrite));
        wav.Write("RIFF", 4);
    }
    frame->CheckAlarms();
    ASSERT_EQ(frame->m_notes.size(), 1u);
    CPopupSch* note = frame->m_notes[0];
    EXPECT_EQ(note->GetLayeredAlpha(), 178);
    EXPECT_TRUE(note->m_bBlinking);
    EXPECT_EQ(sound.played, std::vector<CString>{item->m_strSound});
    const COLORREF blinkColour = note->m_crColour;
    EXPECT_EQ(blinkColour, item->m_crBack & 0xCCCCCC);

    // The header neither stops the alarm nor sizes the note: dragging it moves the note.
    CRect before;
    note->GetWindowRect(&before);
    UiInput::Mouse(note, MouseAction::Move, CPoint(60, 1));
    UiInput::Mouse(note, MouseAction::Press, CPoint(60, 1));
    UiInput::Mouse(note, MouseAction::Move, CPoint(40, 31), MK_LBUTTON);
    UiInput::Mouse(note, MouseAction::Release, CPoint(40, 31));
    CRect moved;
    note->GetWindowRect(&moved);
    EXPECT_EQ(moved, CRect(before.left - 20, before.top + 30, before.right - 20, before.bottom + 30));
    EXPECT_TRUE(note->m_bBlinking);
    EXPECT_EQ(sound.stops, 0);

    // The bottom-right corner sizes it both ways, with the corner's cursor.
    CRect r;
    note->GetClientRect(&r);
    UiInput::Mouse(note, MouseAction::Move, CPoint(r.right - 2, r.bottom - 2));
    EXPECT_EQ(AfxGetWindowCursor(note), IDC_SIZENWSE);
    UiInput::Mouse(note, MouseAction::Press, CPoint(r.right - 2, r.bottom - 2));
    EXPECT_TRUE(note->IsResizing());
    UiInput::Mouse(note, MouseAction::Move, CPoint(r.right + 28, r.bottom + 8), MK_LBUTTON);
    UiInput::Mouse(note, MouseAction::Release, CPoint(r.right + 28, r.bottom + 8));
    EXPECT_FALSE(note->IsResizing());
    CRect sized;
    note->GetWindowRect(&sized);
    EXPECT_EQ(sized, CRect(moved.left, moved.top, moved.right + 30, moved.bottom + 10));
    // The left border has the horizontal cursor.
    UiInput::Mouse(note, MouseAction::Move, CPoint(1, 60));
    EXPECT_EQ(AfxGetWindowCursor(note), IDC_SIZEWE);

    // The pointer in the body (the strip above the memo, then the memo itself) stops the alarm
    // and brings the note's own colour back.
    UiInput::Mouse(note, MouseAction::Move, CPoint(60, 35));
    EXPECT_FALSE(note->m_bBlinking);
    EXPECT_EQ(note->m_crColour, item->m_crBack);
    EXPECT_EQ(sound.stops, 1);
    frame->CheckAlarms();  // the same minute again: it blinks again, no second note
    EXPECT_EQ(frame->m_notes.size(), 1u);
    EXPECT_TRUE(note->m_bBlinking);
    UiInput::Mouse(note, MouseAction::Move, CPoint(60, 70));
    EXPECT_FALSE(note->m_bBlinking);
    EXPECT_EQ(sound.stops, 2);

    // The edit button closes the note without releasing it and opens the item dialog.
    host.commands.clear();
    note->GetClientRect(&r);
    UiInput::Mouse(note, MouseAction::Move, CPoint(r.right - 9, 26));
    EXPECT_EQ(note->m_nButtons & 0x14, 0x14);
    UiInput::Mouse(note, MouseAction::Press, CPoint(r.right - 9, 26));
    CUiDriver::PumpUntil([&] { return host.commands.size() >= 2; });
    EXPECT_EQ(host.commands, (std::vector<UINT>{32782u, 32772u}));
    EXPECT_EQ(frame->m_store.m_nCurScheduleId, item->m_nID);
    EXPECT_EQ(frame->m_store.m_nReleaseFlag, 0);
    SetAlarmSoundForTest(nullptr);
}

TEST_F(ScheduleGuiTest, CourtDateOverview) {
    std::vector<std::unique_ptr<CCust>> debtors;
    for (int i = 0; i < 3; ++i) debtors.push_back(std::make_unique<CCust>());
    debtors[0]->Name = "山田太郎";
    debtors[0]->staffInCharge = "佐藤";
    debtors[0]->SetStage(4);
    debtors[0]->Bankruptcy.hearingDate = CTime(At(2024, 3, 12, 10));
    debtors[1]->Name = "鈴木花子";
    auto* claim = new CSaikens;
    claim->flags = 6u << CSaikens::procedureShift;
    claim->hearingAt = CTime(At(2024, 3, 25, 13, 30));
    debtors[1]->CreditList.Add(claim);
    debtors[2]->Name = "一覧外";
    ScheduleHost().loadedList = [&] {
        std::vector<CCust*> list;
        for (auto& d : debtors) list.push_back(d.get());
        return list;
    };
    int opened = 0;
    ScheduleHost().openDebtorCase = [&](CCust*, int workflow) {
        EXPECT_EQ(workflow, 4);
        ++opened;
        return true;
    };
    CUiDriver::Instance().OnDialog(413, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), CString("裁判日程一覧"));
        auto& view = static_cast<CCourtView&>(d.Dialog());
        EXPECT_EQ(view.m_debtors.size(), 2u);
        EXPECT_TRUE(CUiDriver::SaveWindowImage(&d.Dialog(), Shot("courtview.png")));
        // Every caption shows its whole text in its own font, the sentence above the list too.
        const std::vector<CLayoutFault> cut = DialogWalk::MeasureWindow(d.Dialog());
        EXPECT_TRUE(cut.empty()) << DialogWalk::FaultTable(cut);
        // The last column fills the rows' width inside the list, as it opens and as the window grows
        // and narrows again: nothing to scroll sideways.
        CRect r;
        view.GetWindowRect(&r);
        const int firstThree = view.m_grid.GetColumnWidth(0) + view.m_grid.GetColumnWidth(1) + view.m_grid.GetColumnWidth(2);
        EXPECT_EQ(view.m_grid.GetColumnWidth(3), view.m_grid.GetViewWidth() - firstThree);
        EXPECT_EQ(view.m_grid.GetHorzScrollLimit(), 0);
        for (int width : {r.Width() + 200, r.Width() + 40}) {
            view.MoveWindow(r.left, r.top, width, r.Height());
            CUiDriver::Pump();
            EXPECT_EQ(view.m_grid.GetColumnWidth(3), view.m_grid.GetViewWidth() - firstThree) << width;
            EXPECT_EQ(view.m_grid.GetHorzScrollLimit(), 0) << width;
        }
        // No data row chosen (row 0): nothing opens.
        view.m_grid.SetSelRow(0);
        d.DoubleClickRow(CCourtView::IDC_LIST, 0);
        view.m_grid.SetSelRow(1);
        d.DoubleClickRow(CCourtView::IDC_LIST, 0);
        d.Click(IDOK);
    });
    OnCourtDateList(&host);
    EXPECT_EQ(opened, 1);
}

// Texts as pdftotext prints them (UTF-8).
#define U8(s) reinterpret_cast<const char*>(u8##s)

namespace {
std::string RunText(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}
}  // namespace

TEST_F(ScheduleGuiTest, MarchPrintsIntoAPdf) {
    SampleMonth();
    const std::filesystem::path dirOut = std::filesystem::canonical("/proc/self/exe").parent_path() / "printouts";
    std::filesystem::create_directories(dirOut);
    const std::string pdf = (dirOut / "month.pdf").string();
    std::filesystem::remove(pdf);
    // Cancelled: nothing is printed, nothing said.
    CUiDriver::Instance().AnswerPrintDialog(CString());
    PrintMonth(&host, 2024, 3);
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_TRUE(CUiDriver::Instance().MessageBoxes().empty());
    // The month bar's print button reaches it while the calendar is shown (the PDF stands for the
    // printer chosen in the print dialog).
    CMonthView* view = OpenCalendar();
    ASSERT_NE(view, nullptr);
    auto* print = dynamic_cast<CButton*>(view->MonthBar()->GetDlgItem(ID_SCHEDULE_PRINT_MONTH));
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->GetWindowText(), CString("印刷..."));
    CUiDriver::Instance().AnswerPrintDialog(CString(pdf.c_str()));
    print->Click();
    CUiDriver::PumpUntil([&] { return std::filesystem::exists(pdf); });
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_TRUE(CUiDriver::SaveWindowImage(calendar, Shot("monthview-print.png")));
    calendar->DestroyWindow();
    if (system("command -v pdftotext > /dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext is not installed";
    const std::string text = RunText("pdftotext -layout '" + pdf + "' -");
    // The wave dash between the times comes out of the PDF as whichever code point the converter
    // chose: the texts are checked on both sides of it.
    for (const char* want : {U8("2024年3月"), U8("日曜日"), U8("10:00"), U8("11:00 朝会"), U8("09:30 月末締め"),
                             U8("14:00 打合せ"), U8("4月1日"), U8("00:00 記念日")})
        EXPECT_NE(text.find(want), std::string::npos) << want;
    // The daily series ends before its repeat end (the 20th): the 5th to the 19th, 15 days.
    size_t count = 0;
    for (size_t at = text.find(U8("朝会")); at != std::string::npos; at = text.find(U8("朝会"), at + 1)) ++count;
    EXPECT_EQ(count, 15u);
    system(("pdftoppm -png -r 60 '" + pdf + "' '" + (dirOut / "month").string() + "' > /dev/null 2>&1").c_str());
}
