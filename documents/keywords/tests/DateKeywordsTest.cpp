#include <gtest/gtest.h>

#include "core/Time.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/keywords/DateKeywords.h"
#include "documents/keywords/KeywordFamilies.h"
#include "model/AppServices.h"
#include "model/Cust.h"

namespace {

TEST(DateKeywordsTest, RelativeDatesInTheEraForm) {
    struct Case {
        CDate today;
        const char* field;
        const char* expected;
    };
    const Case cases[] = {
        {{2019, 1, 31}, "来月", "平成31年2月28日"},
        {{2020, 1, 31}, "来月", "令和2年2月29日"},
        {{2019, 1, 31}, "２ヶ月後", "平成31年3月"},
        {{2019, 12, 15}, "来月", "令和2年1月15日"},
        {{2019, 12, 15}, "２ヶ月後", "令和2年2月"},
        {{2019, 12, 15}, "１ヶ月後", "令和2年1月"},
        {{2020, 4, 10}, "月末", "令和2年4月30日"},
        {{2020, 2, 3}, "月末", "令和2年2月29日"},
        {{2019, 4, 25}, "今日", "平成31年4月25日"},
        {{2019, 4, 25}, "明日", "平成31年4月26日"},
        {{2019, 4, 25}, "明後日", "平成31年4月27日"},
        {{2019, 4, 25}, "来週", "令和元年5月2日"},
        {{2019, 4, 25}, "再来週", "令和元年5月9日"},
        {{2019, 4, 25}, "十日後", "令和元年5月5日"},
        {{2019, 4, 25}, "今月", "平成31年4月"},
        {{2019, 4, 25}, "１ヶ月後", "令和元年5月"},
        {{2019, 12, 28}, "来週", "令和2年1月4日"},
        {{2019, 4, 25}, "昨日", ""},
        {{2019, 4, 25}, "", ""},
    };
    for (const Case& c : cases) {
        CString v("stale");
        EXPECT_EQ(ReplaceDateKeyword(c.field, v, c.today, CReportPeriod{}), 1) << c.field;
        EXPECT_EQ(v, c.expected) << c.field << " " << c.today.GetYear() << "/" << c.today.GetMonth();
    }
}

TEST(DateKeywordsTest, ReportPeriod) {
    CString v;
    ReplaceDateKeyword("集計期間", v, CDate(2020, 5, 1), CReportPeriod{});
    EXPECT_EQ(v, "～");
    ReplaceDateKeyword("集計期間", v, CDate(2020, 5, 1), CReportPeriod{CDate(2020, 4, 1), CDate(2020, 4, 30)});
    EXPECT_EQ(v, "令和2年4月1日～令和2年4月30日");
}

TEST(DateKeywordsTest, WesternOptionChangesTheForm) {
    int saved = AppServices().flags;
    AppServices().flags = 1;
    CString full, month;
    ReplaceDateKeyword("今日", full, CDate(2020, 5, 1), CReportPeriod{});
    ReplaceDateKeyword("今月", month, CDate(2020, 5, 1), CReportPeriod{});
    AppServices().flags = saved;
    EXPECT_EQ(full, "2020年5月1日");
    EXPECT_EQ(month, "2020年 5月");
}

// Through the router: the program clock gives today, the case plays no part.
TEST(DateKeywordsTest, RouterAnswersFromTheProgramClock) {
    SystemClock::SetNowForTest([] { return JapanMakeTime(2019, 1, 31, 23, 59, 0); });
    CDocumentHost host;
    CReplaceDoc engine{host};
    InstallKeywordServices(engine);
    CString today, next;
    engine.ResolveKeyword("日付の今日", today, nullptr);
    engine.ResolveKeyword("日付の来月", next, nullptr);
    SystemClock::SetNowForTest({});
    EXPECT_EQ(today, "平成31年1月31日");
    EXPECT_EQ(next, "平成31年2月28日");
}

}  // namespace
