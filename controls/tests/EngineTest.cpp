// The GUI-free parts of the controls: date texts, calendar, choices, slider, glyphs, amounts, banks.
#include <gtest/gtest.h>

#include "common/EraDate.h"
#include "common/tests/CommonTestSupport.h"
#include "controls/ChoiceText.h"
#include "controls/ControlServices.h"
#include "controls/DateChoiceText.h"
#include "controls/NumText.h"
#include "controls/PaintedLayout.h"
#include "controls/tests/Fakes.h"

namespace {

// Gives the starting values before any text is parsed. Only month and day are filled; eraIndex and
// year keep the defaults of CDateChoiceValues. ParseDateText then overwrites what it can read, so
// an unreadable month or day shows up in a test as today's.
CDateChoiceValues Presets(const CDate& today) {
    CDateChoiceValues v;
    // The month is held zero-based, CDate's is 1-based: July is stored as 6.
    v.monthIndex = today.GetMonth() - 1;
    v.day = today.GetDay();
    return v;
}

}  // namespace

TEST(DateChoiceText, ReadsIncomingTexts) {
    const CDate today(2021, 7, 15);
    // Era 0 is the western calendar, 1 is 令和, 2 平成, 3 昭和 and 5 明治. An unreadable field falls back
    // on its own: in "令和2年13月5日" the month returns to 7 while year 2 and day 5 are kept. Days are
    // checked against 31 and not against the month, so 30 February passes and 32 does not.
    struct {
        const char* text;
        int era, year, month, day;  // month 1-based
    } cases[] = {
        {"R2/3/5", 1, 2, 3, 5},
        {"r2-3-5", 1, 2, 3, 5},
        {"令和２年３月５日", 1, 2, 3, 5},
        {"令和二年三月五日", 1, 2, 3, 5},
        {"令和元年5月1日", 1, 1, 5, 1},
        {"H31/4/30", 2, 31, 4, 30},
        {"s64年1月7日", 3, 64, 1, 7},
        {"2020年3月", 0, 2020, 3, 15},
        {"2020", 0, 2020, 7, 15},
        {"2020.3.5", 0, 2020, 7, 15},
        {"令和2年13月5日", 1, 2, 7, 5},
        {"令和2年0月5日", 1, 2, 7, 5},
        {"2021年2月30日", 0, 2021, 2, 30},
        {"2021年2月32日", 0, 2021, 2, 15},
        // A year written short opens on the year it names; more digits than two name none.
        {"'20年3月5日", 0, 2020, 3, 5},
        {"' 5/3/5", 0, 2005, 3, 5},
        {"’20-3-5", 0, 2020, 3, 5},
        {"＇２０年３月５日", 0, 2020, 3, 5},
        {"'100年3月5日", 0, 2021, 7, 15},
        {"  　2020年1月2日", 0, 2020, 1, 2},
        {"", 1, 3, 7, 15},
        // An era without a year: today in that era, limited to its range.
        {"令和/3/5", 1, 3, 3, 5},
        {"H年4月1日", 2, 31, 4, 1},
        {"明治年1月1日", 5, 45, 1, 1},
        // Too many digits for any field reads as unreadable.
        {"99999999999年1月2日", 0, 2021, 1, 2},
        {"2020年99999999999月2日", 0, 2020, 7, 2},
    };
    for (auto& c : cases) {
        CDateChoiceValues v = Presets(today);
        // today is needed besides the presets because it supplies a missing year: 2021 in the
        // western calendar, or 2021 - 2018 = 3 for an empty text, which opens in 令和.
        ParseDateText(c.text, v, today);
        EXPECT_EQ(c.era, v.eraIndex) << CString(c.text);
        EXPECT_EQ(c.year, v.year) << CString(c.text);
        EXPECT_EQ(c.month - 1, v.monthIndex) << CString(c.text);
        EXPECT_EQ(c.day, v.day) << CString(c.text);
    }
}

// Whatever date a box shows under the two-digit year option, the picker opens on that day.
TEST(DateChoiceText, OpensOnEveryShortYearDateShown) {
    OptionsGuard guard;
    ClockGuard clock(2026, 12, 17);
    const CDate today(2026, 12, 17);
    AppServices().flags = 2;
    for (DWORD ext : {0u, 0x400000u}) {
        AppServices().extFlags = ext;
        // 1937 to 2036 is exactly one hundred years, so each two-digit year names one year only:
        // 37 is 1937 and 36 is 2036. The first and last day of that span are both tried.
        for (const CDate& day : {CDate(1937, 1, 1), CDate(1989, 1, 8), CDate(2005, 5, 1), CDate(2036, 12, 31)}) {
            const CString text = FormatDate(day);
            // The preset day is 17, which none of the dates shares, so a day left unread fails the
            // check below.
            CDateChoiceValues v = Presets(today);
            ParseDateText(text, v, today);
            EXPECT_EQ(0, v.eraIndex) << text;
            EXPECT_EQ(day.GetYear(), v.year) << text;
            EXPECT_EQ(day.GetMonth() - 1, v.monthIndex) << text;
            EXPECT_EQ(day.GetDay(), v.day) << text;
        }
    }
}

TEST(DateChoiceText, NumberReaderRemovesWhatItReads) {
    CString t = "１2三元十";
    // Full-width, half-width and kanji digits may be mixed, and 元 counts as 1: １, 2, 三, 元 give
    // 1231. 十 is not read as a digit and ends the number.
    EXPECT_EQ(1231, ParseDateNumbers(t));
    EXPECT_EQ(CString("十"), t);
    t = "年";
    // Without a leading digit the result is 0 and the text stays as it was, so a caller can't tell
    // this from a written zero by the result alone.
    EXPECT_EQ(0, ParseDateNumbers(t));
    EXPECT_EQ(CString("年"), t);
}

TEST(DateChoiceText, EraSwitchAndResult) {
    // The arguments are year, old era, new era. 2020 - 1988 = 32 is beyond the last year of 平成 and
    // is limited to 31; 1980 lies before the era and becomes 1.
    EXPECT_EQ(31, ConvertEraYear(2020, 0, 2));
    EXPECT_EQ(1, ConvertEraYear(1980, 0, 2));
    EXPECT_EQ(1998, ConvertEraYear(10, 2, 0));
    // The limits also apply when the era stays the same, in the western calendar too, where -5
    // becomes 1.
    EXPECT_EQ(31, ConvertEraYear(40, 2, 2));
    EXPECT_EQ(2, ConvertEraYear(2020, 0, 1));
    EXPECT_EQ(1, ConvertEraYear(-5, 0, 0));
    // The fields are era, year, zero-based month and day, so month 2 is written as 3月.
    EXPECT_EQ(CString("令和2年3月5日"), BuildDateChoiceText({1, 2, 2, 5}));
    // The first year is written as 1年, although the parser also accepts 元年.
    EXPECT_EQ(CString("令和1年5月1日"), BuildDateChoiceText({1, 1, 4, 1}));
    EXPECT_EQ(CString("2020年12月31日"), BuildDateChoiceText({0, 2020, 11, 31}));
}

TEST(Calendar, MonthLayouts) {
    // Weekdays of the 1st worked from a printed calendar: 2020-03-01 Sunday, 2020-08-01 and
    // 2020-02-01 Saturday, 0001-01-01 Monday, 1600-01-01 Saturday, 2000-02-01 Tuesday.
    struct {
        // firstCell is the day number of the top left cell, zero or negative for the blanks before
        // the 1st. It is 1 - weekday, except that a month starting on Sunday gets a whole blank
        // row and -6. Rows follow from blanks plus length: March 2020 has 7 + 31 = 38 cells, hence
        // 6 rows; February 2015 has 7 + 28 = 35, hence 5.
        int y, m, weekday, firstCell, rows, length;
    } cases[] = {
        {2020, 3, 0, -6, 6, 31}, {2020, 8, 6, -5, 6, 31}, {2020, 2, 6, -5, 5, 29}, {1, 1, 1, 0, 5, 31},
        {1600, 1, 6, -5, 6, 31}, {2000, 2, 2, -1, 5, 29}, {1900, 2, 4, -3, 5, 28}, {2015, 2, 0, -6, 5, 28},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.m);
        EXPECT_EQ(c.weekday, CalendarWeekdayOfFirst(c.y, c.m));
        EXPECT_EQ(c.firstCell, CalendarFirstCellDay(c.y, c.m));
        EXPECT_EQ(c.rows, CalendarWeekRows(c.y, c.m));
        EXPECT_EQ(c.length, CalendarMonthLength(c.y, c.m));
    }
}

TEST(Calendar, HitTestFollowsPaintedCells) {
    // Area 144 x 109: inner 140 x 105, cells 20 x 15.
    CCalendarLayout l = CalendarLayout(CRect(10, 20, 154, 129));
    // The inner area is split by seven both ways: 140 / 7 = 20 and 105 / 7 = 15. The seven lines
    // are the weekday header and six weeks.
    EXPECT_EQ(20, l.colWidth);
    EXPECT_EQ(15, l.rowHeight);
    // March 2020: week row 1 is empty, the 1st opens row 2 on Sunday.
    EXPECT_EQ(0, CalendarDayAt(l, 2020, 3, CPoint(13, 38)));
    EXPECT_EQ(1, CalendarDayAt(l, 2020, 3, CPoint(13, 53)));
    EXPECT_EQ(7, CalendarDayAt(l, 2020, 3, CPoint(12 + 6 * 20 + 5, 53)));
    EXPECT_EQ(31, CalendarDayAt(l, 2020, 3, CPoint(12 + 2 * 20 + 1, 22 + 6 * 15 + 1)));
    EXPECT_EQ(0, CalendarDayAt(l, 2020, 3, CPoint(12 + 3 * 20 + 1, 22 + 6 * 15 + 1)));
    // The weekday header and the remainder outside the seven columns hold no day.
    EXPECT_EQ(0, CalendarDayAt(l, 2020, 3, CPoint(13, 23)));
    // x = 152 is 12 + 7 * 20, the first pixel right of the seventh column.
    EXPECT_EQ(0, CalendarDayAt(l, 2020, 3, CPoint(152, 53)));
}

TEST(Calendar, DayColours) {
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255), white = RGB(255, 255, 255);
    // A holiday's red wins over Saturday's blue. Choosing a day turns its text white and moves the
    // colour to the background, where Saturdays and plain weekdays share the same dark blue.
    struct {
        int y, m, d;
        bool chosen;
        COLORREF text, back;
    } cases[] = {
        {2020, 3, 20, false, red, white},                // 春分の日, a Friday
        {2020, 3, 1, false, red, white},                 // Sunday
        {2020, 3, 7, false, blue, white},                // Saturday
        {2020, 3, 9, false, RGB(0, 0, 0), white},        // Monday
        {2019, 11, 23, false, red, white},               // 勤労感謝の日 on a Saturday
        {2020, 3, 20, true, white, RGB(128, 0, 0)},
        {2020, 3, 7, true, white, RGB(0, 0, 128)},
        {2020, 3, 9, true, white, RGB(0, 0, 128)},
        {1500, 1, 7, false, red, white},                 // a Sunday before 1601 still counts
    };
    for (auto& c : cases) {
        CDayColors col = CalendarDayColors(c.y, c.m, c.d, c.chosen);
        EXPECT_EQ(c.text, col.text) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(c.back, col.back) << c.y << "-" << c.m << "-" << c.d;
    }
}

TEST(ChoiceText, Splitting) {
    // A separator ends a row and does not open another: "甲|" is one row and "|" is one empty row,
    // but an empty text has no rows at all. Empty rows in the middle are kept, so later choices
    // keep their index.
    struct {
        const char* text;
        char sep;
        std::vector<CString> rows;
    } cases[] = {
        {"甲|乙|丙", '|', {"甲", "乙", "丙"}},
        {"甲||丙", '|', {"甲", "", "丙"}},
        {"甲|", '|', {"甲"}},
        {"甲", '|', {"甲"}},
        {"", '|', {}},
        {"|", '|', {""}},
        // ポ ends in the byte of "|": it is no separator.
        {"ポ|ア", '|', {"ポ", "ア"}},
        {"A,,B", ',', {"A", "", "B"}},
        {"A,", ',', {"A"}},
    };
    for (auto& c : cases) EXPECT_EQ(c.rows, SplitChoices(c.text, c.sep)) << CString(c.text);
}

TEST(ChoiceText, Masking) {
    // Only the text before the line break is shown. Letters, digits, "~", "|" and 0x7F each become
    // "*", while parentheses, spaces, tabs, full-width characters and half-width kana stay.
    struct {
        const char* choice;
        const char* shown;
    } cases[] = {
        {"第1案\r\n詳細", "第*案"},
        {"Ａ案(ab 12)\r\nmore", "Ａ案(** **)"},
        {"ｱｲ~\x7F", "ｱｲ**"},
        {"ポ|", "ポ*"},
        {"\t x", "\t *"},
        {"", ""},
    };
    for (auto& c : cases) EXPECT_EQ(CString(c.shown), MaskChoiceText(c.choice)) << CString(c.choice);
    // A long first line is kept whole.
    CString longLine(std::string(5000, 'a'));
    EXPECT_EQ(5000, MaskChoiceText(longLine).GetLength());
}

TEST(TimeSlider, Steps) {
    // A day has 96 quarter-hour steps, each 384 / 96 = 4 pixels wide, after a margin of 5. So x =
    // 197 is step (197 - 5) / 4 = 48, and positions beyond either end are held at 0 or 95.
    const int W = 394;  // ruler span 384
    struct {
        int x, step;
    } cases[] = {{0, 0}, {5, 0}, {9, 1}, {6, 0}, {197, 48}, {388, 95}, {389, 95}, {600, 95}};
    for (auto& c : cases) EXPECT_EQ(c.step, SliderStepAt(c.x, W)) << c.x;
    EXPECT_EQ(40, SliderStepOf(JapanMakeTime(2020, 3, 5, 10, 0, 0)));
    // A time inside a quarter rounds up: 10:01 gives 41. So 23:50 gives 96, one more than
    // SliderStepAt can return.
    EXPECT_EQ(41, SliderStepOf(JapanMakeTime(2020, 3, 5, 10, 1, 0)));
    EXPECT_EQ(96, SliderStepOf(JapanMakeTime(2020, 3, 5, 23, 50, 0)));
    // Step 40 is drawn at 5 + 40 * 4 = 165, but step 0 at 6 and not at 5.
    EXPECT_EQ(6, SliderStepX(0, W));
    EXPECT_EQ(165, SliderStepX(40, W));
    EXPECT_EQ(CString(" 9:05"), FormatHourMinute(JapanMakeTime(2020, 3, 5, 9, 5, 0)));
    // The time of day comes from the step alone: 95 * 15 minutes is 23:45, whatever the hour
    // passed in.
    EXPECT_EQ(CString("23:45"), FormatHourMinute(SliderStepTime(JapanMakeTime(2020, 3, 5, 9, 5, 7), 95)));
}

TEST(TimeSlider, DragMovesTheNearerEnd) {
    CSliderRange r;
    r.startTime = JapanMakeTime(2020, 3, 5, 10, 0, 0);
    r.endTime = JapanMakeTime(2020, 3, 5, 11, 0, 0);
    // Dragged left from 10:00 to 09:00: the start follows.
    EXPECT_TRUE(SliderDragTo(r, 36));
    EXPECT_EQ(CString(" 9:00"), FormatHourMinute(r.startTime));
    EXPECT_EQ(CString("11:00"), FormatHourMinute(r.endTime));
    // Step 42 is closer to the end (44) than to the start (36), yet the start moves: distance does
    // not decide here. The result is true when the start was moved.
    EXPECT_TRUE(SliderDragTo(r, 42));
    EXPECT_EQ(CString("10:30"), FormatHourMinute(r.startTime));
    // On to the right past 11:00: the end moves again.
    EXPECT_FALSE(SliderDragTo(r, 46));
    EXPECT_EQ(CString("10:30"), FormatHourMinute(r.startTime));
    EXPECT_EQ(CString("11:30"), FormatHourMinute(r.endTime));
    EXPECT_FALSE(r.movingStart);
}

TEST(PaintedLayout, GlyphsPicturesColours) {
    std::vector<int> xs = NumDispGlyphX("-1,234.5", 100);
    // The text is laid out to end at x = 100. Digits and the minus take 10 pixels, the comma and
    // the point 5, together 70, so the first glyph starts at 30.
    EXPECT_EQ((std::vector<int>{30, 40, 50, 55, 65, 75, 85, 90}), xs);
    EXPECT_EQ(142, NumDispGlyph(',').srcX);
    EXPECT_EQ(91, NumDispGlyph('9').srcX);
    // A character without a glyph has width 0 and so takes no room.
    EXPECT_EQ(0, NumDispGlyph('x').width);
    // The smaller of the two ratios scales both sides: min(100 / 200, 50 / 50) = 0.5 gives 100 x
    // 25. Small pictures are enlarged the same way, and an empty side gives an empty size.
    EXPECT_EQ(CSize(100, 25), ScalePictureSize(200, 50, 100, 50));
    EXPECT_EQ(CSize(50, 100), ScalePictureSize(10, 20, 100, 100));
    EXPECT_EQ(CSize(0, 0), ScalePictureSize(0, 20, 100, 100));
    // This must stop the test on failure, since entries up to index 20 are read next.
    ASSERT_EQ(21u, PickerColors().size());
    EXPECT_EQ(RGB(255, 255, 153), PickerColors()[0]);
    EXPECT_EQ(RGB(96, 96, 96), PickerColors()[20]);
    EXPECT_EQ(RGB(0, 204, 255), PickerColors()[7]);
}

// The edit shows what its field reads, in the field's own form; what the field cannot hold (letters,
// a fraction of a yen, a second sign, a number too large) stays as typed for the dialog to refuse.
TEST(NumText, Reformat) {
    const CTypedNumber point{CTypedNumber::Decimal, 10.0, false, 0, 0, INT_MAX};
    struct {
        // A reference, so each kind must outlive the table; point is declared before it for that
        // reason.
        const CTypedNumber& kind;
        const char* in;
        const char* out;  // nullptr: kept as typed
    } cases[] = {{kTypedYen, "１２３４", "1,234"},
                 {kTypedYen, "-1,500", "-1,500"},
                 {kTypedYen, "1万2345円", "12,345"},
                 {kTypedYen, "2147483647", "2,147,483,647"},
                 {kTypedYen, "-2147483648", "-2,147,483,648"},
                 {kTypedRateHundredths, "29.2", "29.2"},
                 {kTypedRateHundredths, "18.25", "18.25"},
                 {kTypedRateHundredths, "１５", "15"},
                 {point, "10.5", "10.5"},
                 {kTypedYen, "12.7", nullptr},
                 {kTypedYen, "abc", nullptr},
                 {kTypedYen, "--5", nullptr},
                 {kTypedYen, "2147483648", nullptr},
                 {kTypedYen, "99999999999", nullptr},
                 {kTypedYen, "-2147483649", nullptr},
                 {kTypedRateHundredths, "29.2%", nullptr},
                 {kTypedRateHundredths, "-1", nullptr}};
    for (auto& c : cases) {
        // A marker that must survive a refusal: the output may be written only when the function
        // returns true.
        CString out = "kept";
        EXPECT_EQ(ReformatNumEditText(c.in, out, c.kind), c.out != nullptr) << CString(c.in);
        EXPECT_EQ(CString(c.out ? c.out : "kept"), out) << CString(c.in);
    }
}

TEST(BankList, LookupsRetryWithTheUsualWords) {
    CFakeBankList banks;
    // Creating the list loads nothing; the first lookup does.
    EXPECT_EQ(0, banks.loads);
    // The list holds this name only with 銀行 after it, so the plain search misses and the retry
    // with the word added finds code 1.
    const CBankEntry* b = banks.FindBank("みずほ");
    EXPECT_EQ(1, banks.loads);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(1, b->code);
    ASSERT_NE(nullptr, banks.FindBank("ゆうちょ"));
    EXPECT_EQ(9900, banks.FindBank("ゆうちょ")->code);
    // The word is added but never taken away: this bank is listed without 銀行, so the longer name
    // finds nothing.
    EXPECT_EQ(nullptr, banks.FindBank("ゆうちょ銀行"));
    EXPECT_EQ(nullptr, banks.FindBank("りそな"));
    // Neither repeated nor failed lookups load the list again.
    EXPECT_EQ(1, banks.loads);
    ASSERT_NE(nullptr, banks.FindBranch(1, "渋谷"));
    EXPECT_EQ(200, banks.FindBranch(1, "渋谷")->code);
    EXPECT_EQ(100, banks.FindBranch(1, "本店")->code);
    // The name exists only under bank 1; a branch is searched within the given bank.
    EXPECT_EQ(nullptr, banks.FindBranch(5, "渋谷"));
    EXPECT_EQ(nullptr, banks.FindBranch(1, "渋谷支店支店"));
}
