/*
 * Checks Japanese name sorting in two stages: a folded key decides first, and names whose keys are
 * equal fall back to a comparison that still separates different spellings.
 */
#include <gtest/gtest.h>

#include "common/NameCompare.h"

TEST(NameCompare, FoldsWidthKanaTypeAndCaseAndIgnoresBlanksAndSymbols) {
    struct Case {
        const char *a, *b;
        int sign;  // of CompareNamesForSort(a, b) by the key alone (0: same key)
    } cases[] = {
        {"ｱｲﾌﾙ", "アイフル", 0},
        {"あいふる", "アイフル", 0},
        {"ＡＢＣ", "abc", 0},
        {"A B C", "ＡＢＣ", 0},
        {"（株）アコム", "株アコム", 0},
        {"アコム", "アイフル", 1},
        {"プロミス", "アコム", 1},
        {"", "アコム", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(NameSortKey(c.a) == NameSortKey(c.b), c.sign == 0);
        // Rows with sign 0 assert nothing about r: half-width and full-width spellings share a
        // key, yet the byte tie-break makes r nonzero.
        const int r = CompareNamesForSort(c.a, c.b);
        if (c.sign > 0) {
            EXPECT_GT(r, 0);
        }
        if (c.sign < 0) {
            EXPECT_LT(r, 0);
        }
    }
}

TEST(NameCompare, SameKeysAreOrderedByTheirBytesSoTheOrderIsTotal) {
    EXPECT_NE(CompareNamesForSort("ｱｲﾌﾙ", "アイフル"), 0);
    EXPECT_EQ(CompareNamesForSort("アイフル", "アイフル"), 0);
    EXPECT_EQ(CompareNamesForSort("ｱｲﾌﾙ", "アイフル") > 0, CompareNamesForSort("アイフル", "ｱｲﾌﾙ") < 0);
}
