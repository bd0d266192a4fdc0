/*
 * Rebuilds the sample lists from their sources into the test's own folder and compares them byte
 * for byte with the committed copies. The credit, head office, court and merger classes then load
 * the rebuilt lists, and known records are checked.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "masters/Masters.h"
#include "masters/SampleLists.h"
#include "masters/tests/MastersTestSupport.h"

namespace {

class SampleLists : public MastersTest {};

// The committed sample lists are exactly what their sources give, and they read back whole.
TEST_F(SampleLists, CommittedListsMatchTheirSources) {
    std::string root = std::getenv("VELTO_SOURCE_DIR") ? std::getenv("VELTO_SOURCE_DIR") : "../..";
    ASSERT_TRUE(BuildSampleLists(FromNativePath(root + "/masters/samples"), dir.Path()));
    // A change to the sources or to the written format fails here until the committed lists are
    // regenerated.
    for (const char* f : {"OTHER/CREDIT.LST", "DATA/USER.LST", "OTHER/HONTEN.LST", "DATA/UHONTEN.LST",
                          "OTHER/COURT.LST", "OTHER/COURTSUB.LST", "OTHER/TERASU.LST", "OTHER/gappei.csv"})
        EXPECT_EQ(ReadBytes(dir / f), ReadBytes(root + "/data/" + f)) << f;

    CCreditDatabase credits;
    // Set before Load, as the list is read for the chosen prefectures.
    Targets({"東京都", "大阪府", "神奈川県"});
    credits.Load();
    EXPECT_EQ(credits.Credits().GetSize(), 13);
    EXPECT_EQ(credits.UserCredits().GetSize(), 2);
    CString v;
    EXPECT_TRUE(credits.CompanyNames().Lookup("あおば信販", v));
    EXPECT_FALSE(credits.CompanyNames().Lookup("閉店信販", v));
    // A deleted creditor's name is kept in a map of its own.
    EXPECT_TRUE(credits.DeletedNames().Lookup("削除済クレジット", v));
    CHontenDatabase honten;
    ASSERT_NE(honten.FindHonten(4098), nullptr);
    EXPECT_EQ(honten.FindHonten(4098)->name, "こだま債権回収株式会社");
    EXPECT_EQ(honten.FindHontenOfCredit(*credits.Credits()[0], credits)->name, "あおば信販株式会社");
    CCourtDatabase courts;
    ASSERT_NE(courts.FindCourt(5), nullptr);
    EXPECT_EQ(courts.FindCourt(5)->name, "大阪地方裁判所");
    EXPECT_EQ(courts.Subs().GetSize(), 4);
    CGappeiList gappei;
    ASSERT_TRUE(gappei.Load());
    EXPECT_EQ(gappei.List()[1]->merged.GetSize(), 4);
}

}  // namespace
