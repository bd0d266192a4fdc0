// The date pickers through the UI test driver: incoming texts, the calendar, era changes, OK texts.
#include <gtest/gtest.h>

#include "common/EraDate.h"
#include "common/tests/CommonTestSupport.h"
#include "controls/DateChoice.h"
#include "controls/tests/GuiTestSupport.h"

namespace {

// A point in the middle of a day's cell as the dialog lays it out.
CPoint DayPoint(CDateChoice& dlg, int day) {
    CCalendarLayout l = CalendarLayout(dlg.CalendarRect());
    int index = day - CalendarFirstCellDay(dlg.WesternYear(), dlg.monthIndex + 1);
    CRect cell = l.Cell(1 + index / 7, index % 7);
    return cell.CenterPoint();
}

}  // namespace

TEST(DateChoice, OpensOnTheTextAndReturnsTheChosenDay) {
    ClockGuard clock(2021, 7, 15);
    struct {
        const char* in;
        int clickDay;  // 0: none
        const char* out;
    } cases[] = {
        {"R2/3/5", 20, "令和2年3月20日"},
        {"令和元年5月1日", 0, "令和1年5月1日"},
        {"", 0, "令和3年7月15日"},
        {"2020年3月", 1, "2020年3月1日"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.in);
        CDateChoice dlg;
        dlg.dateText = c.in;
        CUiDriver::Instance().OnDialog(CDateChoice::IDD, [&](CDialogDriver& d) {
            EXPECT_EQ(CString("日付の入力"), d.Caption());
            if (c.clickDay) dlg.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(DayPoint(dlg, c.clickDay).x, DayPoint(dlg, c.clickDay).y));
            d.Click(IDOK);
        });
        ASSERT_EQ(IDOK, dlg.DoModal());
        EXPECT_EQ(CString(c.out), dlg.dateText);
    }
}

TEST(DateChoice, EraListAndMonthList) {
    ClockGuard clock(2021, 7, 15);
    CDateChoice dlg;
    dlg.dateText = "2020年3月5日";
    CUiDriver::Instance().OnDialog(CDateChoice::IDD, [&](CDialogDriver& d) {
        EXPECT_EQ(CString("2020"), d.Text(CDateChoice::IDC_YEAR));
        d.Select(CDateChoice::IDC_ERA, 2);  // 平成: 2020 is beyond, clamped
        EXPECT_EQ(CString("31"), d.Text(CDateChoice::IDC_YEAR));
        d.Select(CDateChoice::IDC_ERA, 0);  // back to 西暦
        EXPECT_EQ(CString("2019"), d.Text(CDateChoice::IDC_YEAR));
        d.SetText(CDateChoice::IDC_YEAR, "1980");
        d.Select(CDateChoice::IDC_ERA, 2);
        EXPECT_EQ(CString("1"), d.Text(CDateChoice::IDC_YEAR));
        d.SetText(CDateChoice::IDC_YEAR, "40");
        d.Select(CDateChoice::IDC_ERA, 2);  // closing on the same era clamps the typed year
        EXPECT_EQ(CString("31"), d.Text(CDateChoice::IDC_YEAR));
        d.Select(CDateChoice::IDC_MONTHS, 11);
        // A click outside every day changes nothing.
        dlg.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        d.Click(IDOK);
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(CString("平成31年12月5日"), dlg.dateText);
}

TEST(DateChoice, CancelLeavesTheText) {
    CDateChoice dlg;
    dlg.dateText = "R2/3/5";
    CUiDriver::Instance().OnDialog(CDateChoice::IDD, [](CDialogDriver& d) { d.Click(IDCANCEL); });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ(CString("R2/3/5"), dlg.dateText);
}

// A day handed in that its month has not is refused on OK, the picker staying open for a day to be
// picked; a day carried into a shorter month becomes that month's last day.
TEST(DateChoice, ADayNoMonthHasIsNeverReturned) {
    ClockGuard clock(2021, 7, 15);
    CDateChoice dlg;
    dlg.dateText = "2021年2月30日";
    CUiDriver::Instance().OnDialog(CDateChoice::IDD, [&](CDialogDriver& d) {
        d.Click(IDOK);
        EXPECT_FALSE(d.Dialog().IsEnded());
        EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), "日付の指定が不正です");
        dlg.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(DayPoint(dlg, 28).x, DayPoint(dlg, 28).y));
        d.Click(IDOK);
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(CString("2021年2月28日"), dlg.dateText);
    EXPECT_EQ(CUiDriver::Instance().MessageBoxes().size(), 1u);

    CUiDriver::Instance().Reset();
    CDateChoice leap;
    leap.dateText = "2024年1月31日";
    CUiDriver::Instance().OnDialog(CDateChoice::IDD, [&](CDialogDriver& d) {
        d.Select(CDateChoice::IDC_MONTHS, 1);
        d.Click(IDOK);
    });
    ASSERT_EQ(IDOK, leap.DoModal());
    EXPECT_EQ(CString("2024年2月29日"), leap.dateText);
    EXPECT_TRUE(CUiDriver::Instance().MessageBoxes().empty());
}

// The year, hour and minute typed into the pickers: a number the field cannot hold is refused where
// it was typed (the text kept, the picker open, nothing handed back); one it holds is returned.
TEST(DateChoice, TypedYearHourAndMinuteAreReadByTheirKind) {
    ClockGuard clock(2021, 7, 15);
    const char* const kWhole = "整数を入力してください。";
    struct {
        int edit;
        const char* typed;
        const char* out;      // nullptr: refused
        const char* refusal;
    } cases[] = {
        {CDateChoice::IDC_YEAR, "５", "令和5年3月5日午前9時0分", nullptr},
        {CDateChoice::IDC_YEAR, " 999 ", "令和999年3月5日午前9時0分", nullptr},
        {CDateChoice::IDC_YEAR, "1000", nullptr, "1 から 999 までの整数を入力してください。"},
        {CDateChoice::IDC_YEAR, "0", nullptr, "1 から 999 までの整数を入力してください。"},
        {CDateChoice::IDC_YEAR, "abc", nullptr, kWhole},
        {CDateChoice::IDC_YEAR, "", nullptr, "1 から 999 までの整数を入力してください。"},
        {CDateChoice1::IDC_HOUR, "１２", "令和2年3月5日午前12時0分", nullptr},
        {CDateChoice1::IDC_HOUR, "13", nullptr, "0 から 12 までの整数を入力してください。"},
        {CDateChoice1::IDC_HOUR, "-1", nullptr, "0 から 12 までの整数を入力してください。"},
        {CDateChoice1::IDC_HOUR, "4294967297", nullptr, "0 から 12 までの整数を入力してください。"},
        {CDateChoice1::IDC_MINUTE, "59", "令和2年3月5日午前9時59分", nullptr},
        {CDateChoice1::IDC_MINUTE, "60", nullptr, "0 から 59 までの整数を入力してください。"},
        {CDateChoice1::IDC_MINUTE, "1.5", nullptr, kWhole},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CUiDriver::Instance().Reset();
        CDateChoice1 dlg;
        dlg.dateText = "令和2年3月5日";
        CString kept;
        bool ended = false;
        CUiDriver::Instance().OnDialog(CDateChoice1::IDD, [&](CDialogDriver& d) {
            d.SetText(c.edit, c.typed);
            d.Click(IDOK);
            ended = d.Dialog().IsEnded();
            if (ended) return;
            kept = d.Text(c.edit);
            d.Click(IDCANCEL);
        });
        const INT_PTR result = dlg.DoModal();
        EXPECT_EQ(ended, c.out != nullptr);
        if (c.out) {
            EXPECT_EQ(result, IDOK);
            EXPECT_EQ(dlg.dateText, c.out);
            EXPECT_TRUE(CUiDriver::Instance().MessageBoxes().empty());
            continue;
        }
        EXPECT_EQ(dlg.dateText, "令和2年3月5日");
        EXPECT_EQ(kept, c.typed);
        ASSERT_EQ(CUiDriver::Instance().MessageBoxes().size(), 1u);
        EXPECT_EQ(CUiDriver::Instance().MessageBoxes()[0].text, c.refusal);
    }
}

TEST(DateChoice, DateAndTimeOpensOnNineInTheMorning) {
    CDateChoice1 dlg;
    dlg.dateText = "令和2年3月5日午後2時5分";
    CUiDriver::Instance().OnDialog(CDateChoice1::IDD, [&](CDialogDriver& d) {
        EXPECT_EQ(CString("9"), d.Text(CDateChoice1::IDC_HOUR));
        EXPECT_EQ(CString("0"), d.Text(CDateChoice1::IDC_MINUTE));
        d.Select(CDateChoice1::IDC_AMPM, 1);
        d.SetText(CDateChoice1::IDC_HOUR, "2");
        d.SetText(CDateChoice1::IDC_MINUTE, "5");
        d.Click(IDOK);
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(CString("令和2年3月5日午後2時5分"), dlg.dateText);
}

// Every hour the picker offers (午前 or 午後 with 0 to 12) hands back a text the date-time boxes
// read: 午前12時 is noon, 午後12時 the start of that day, as the date-time writer and reader take them,
// and what the box then shows for that moment reads back as the same moment.
TEST(DateChoice, EveryPickedHourReadsBackAsTheBoxShowsIt) {
    for (int ampm = 0; ampm < 2; ++ampm)
        for (int hour = 0; hour <= 12; ++hour) {
            SCOPED_TRACE(std::to_string(ampm) + " " + std::to_string(hour));
            CDateChoice1 dlg;
            dlg.dateText = "令和6年2月29日";
            CUiDriver::Instance().OnDialog(CDateChoice1::IDD, [&](CDialogDriver& d) {
                d.Select(CDateChoice1::IDC_AMPM, ampm);
                d.SetText(CDateChoice1::IDC_HOUR, std::to_string(hour).c_str());
                d.SetText(CDateChoice1::IDC_MINUTE, "7");
                d.Click(IDOK);
            });
            ASSERT_EQ(IDOK, dlg.DoModal());
            __time64_t moment = 0;
            ASSERT_TRUE(ReadTypedMoment(dlg.dateText, moment)) << dlg.dateText;
            const int wanted = ampm ? (hour + 12) % 24 : hour;
            EXPECT_EQ(moment, JapanMakeTime(2024, 2, 29, wanted, 7, 0)) << dlg.dateText;
            __time64_t back = 0;
            ASSERT_TRUE(ReadTypedMoment(FormatDateTime(moment), back)) << FormatDateTime(moment);
            EXPECT_EQ(back, moment);
        }
}

TEST(DateChoice, Screenshot) {
    CDateChoice dlg;
    dlg.dateText = "2020年3月5日";
    CUiDriver::Instance().OnDialog(CDateChoice::IDD, [&](CDialogDriver& d) {
        EXPECT_TRUE(CUiDriver::SaveWindowImage(&d.Dialog(), ScreenshotPath("datechoice.png")));
        d.Click(IDCANCEL);
    });
    dlg.DoModal();
}
