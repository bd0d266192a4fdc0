#include <gtest/gtest.h>

#include "schedule/MonthSheet.h"
#include "schedule/ScheduleDays.h"
#include "schedule/tests/ScheduleTestUtil.h"

namespace {
// Records the texts a printout writes, with a font whose "0" is 1.2 units per point.
class RecordingPage : public IMonthPage {
public:
    void FillRect(int, int, int, int, COLORREF) override {}
    void Line(int, int, int, int, int) override {}
    void SetFont(double points) override { m_points = points; }
    int TextHeight() override { return (int)(m_points * 1.2); }
    void Text(int, int top, int, int bottom, const CString& text, int) override {
        texts.push_back(text);
        lastBottom = bottom;
        (void)top;
    }
    std::vector<CString> texts;
    int lastBottom = 0;
    double m_points = 0;
};
}  // namespace

TEST(MonthSheet, GridLabelsAndSteps) {
    EXPECT_EQ(GridStartDay(2024, 9), DayOfYmd(2024, 9, 1));  // the 1st is a Sunday
    EXPECT_EQ(GridStartDay(2024, 3), DayOfYmd(2024, 2, 25));
    EXPECT_EQ(DayLabelText(DayOfYmd(2024, 4, 1)), CString("4月1日"));
    EXPECT_EQ(DayLabelText(DayOfYmd(2024, 4, 2)), CString("2日"));
    EXPECT_EQ(DayLabelColour(DayOfYmd(2025, 1, 1)), (COLORREF)0xC0C0FF);  // New Year's Day, a Wednesday
    EXPECT_EQ(DayLabelColour(DayOfYmd(2024, 3, 2)), (COLORREF)0xFFC0C0);
    EXPECT_EQ(DayLabelColour(DayOfYmd(2024, 3, 4)), (COLORREF)0xC8DCDC);
    int y = 2020, m = 1;
    StepMonth(y, m, -1);
    EXPECT_EQ(y * 100 + m, 201912);
    StepMonth(y, m, 1);
    EXPECT_EQ(y * 100 + m, 202001);
}

TEST(MonthSheet, BiorhythmMarks) {
    const CDate birthday(2000, 1, 1);
    int marks[3];
    // E = 2 x (days since the birthday) + 2; on the birthday itself E = 2.
    BiorhythmMarks(birthday, DayOfYmd(2000, 1, 1), marks);
    EXPECT_EQ(marks[0], 1);
    EXPECT_EQ(marks[1], 1);
    EXPECT_EQ(marks[2], 1);
    BiorhythmMarks(birthday, DayOfYmd(2000, 1, 11), marks);  // E = 22
    EXPECT_EQ(marks[0], 1);
    EXPECT_EQ(marks[1], 0);
    BiorhythmMarks(birthday, DayOfYmd(2000, 1, 12), marks);  // E = 24: 23 -> 1, 28 -> 0
    EXPECT_EQ(marks[0], 1);
    BiorhythmMarks(birthday, DayOfYmd(2000, 1, 22), marks);  // E = 44: 44 mod 23 = 21
    EXPECT_EQ(marks[0], 1);
    // E = -20: the truncating remainder -20 lies below 3 (a floored one, 3, would not).
    BiorhythmMarks(CDate(2000, 1, 12), DayOfYmd(2000, 1, 1), marks);
    EXPECT_EQ(marks[0], 1);
}

TEST(MonthSheet, DayCellShrinksThenCountsWhatDoesNotFit) {
    CScheduleStore store;
    store.Append(MakeItem(1, "朝会", At(2024, 3, 5, 10), At(2024, 3, 5, 11)));
    RecordingPage page;
    PrintDayCell(page, store, DayOfYmd(2024, 3, 5), 0, 0, 100, 60);
    ASSERT_EQ(page.texts.size(), 1u);
    EXPECT_EQ(page.texts[0], CString("10:00～11:00 朝会"));
    EXPECT_EQ(page.m_points, 7);

    for (int i = 0; i < 20; ++i) store.Append(MakeItem(10 + i, "x", At(2024, 3, 6, 9), At(2024, 3, 6, 9)));
    RecordingPage full;
    PrintDayCell(full, store, DayOfYmd(2024, 3, 6), 0, 0, 100, 60);
    // Smallest font 4.5 pt (height 5): 10 lines of 6 units, the last one counts the rest.
    EXPECT_EQ(full.m_points, 4.5);
    ASSERT_EQ(full.texts.size(), 10u);
    EXPECT_EQ(full.texts.back(), CString("他11件"));
    EXPECT_LE(full.lastBottom, 60);
}

TEST(MonthSheet, MonthPageWritesTheTitleAndEveryDay) {
    CScheduleStore store;
    store.Append(MakeItem(1, "月末締め", At(2024, 1, 31, 9), At(2024, 1, 31, 9, 30), 0, 3));
    RecordingPage page;
    PrintMonthPage(page, store, 2024, 3, 800, 1050);
    EXPECT_EQ(page.texts[0], CString("2024年3月"));
    EXPECT_EQ(page.texts[1], CString("日曜日"));
    EXPECT_NE(std::find(page.texts.begin(), page.texts.end(), CString("09:00～09:30 月末締め")), page.texts.end());
    EXPECT_NE(std::find(page.texts.begin(), page.texts.end(), CString("4月1日")), page.texts.end());
}
