// The date pickers through the UI test driver: incoming texts, the calendar, era changes, OK texts.
#include <gtest/gtest.h>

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
        {"2021年2月30日", 0, "2021年2月30日"},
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

TEST(DateChoice, Screenshot) {
    CDateChoice dlg;
    dlg.dateText = "2020年3月5日";
    CUiDriver::Instance().OnDialog(CDateChoice::IDD, [&](CDialogDriver& d) {
        EXPECT_TRUE(CUiDriver::SaveWindowImage(&d.Dialog(), ScreenshotPath("datechoice.png")));
        d.Click(IDCANCEL);
    });
    dlg.DoModal();
}
