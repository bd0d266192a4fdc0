// The picture folder inside picture paths: first occurrence only, whole characters, nothing for an
// empty old folder or an empty path.
#include <gtest/gtest.h>

#include "exchange/PictureFolder.h"

TEST(PictureFolder, ReplacesTheFirstOccurrenceOnly) {
    struct Case { const char* path; const char* from; const char* to; const char* want; bool changed; } cases[] = {
        {"C:\\photo\\a.jpg", "photo", "画像", "C:\\画像\\a.jpg", true},
        {"C:\\x\\photo\\photo\\a.jpg", "photo", "p2", "C:\\x\\p2\\photo\\a.jpg", true},
        {"C:\\other\\a.jpg", "photo", "p2", "C:\\other\\a.jpg", false},
        {"", "", "D:\\new", "", false},
        {"C:\\a.jpg", "", "D:\\new", "C:\\a.jpg", false},
        // 表 is 0x95 0x5C: its trail byte is no backslash of the old text.
        {"C:\\表a.jpg", "\\a", "\\b", "C:\\表a.jpg", false},
    };
    for (const auto& c : cases) {
        CString path = c.path;
        EXPECT_EQ(ReplacePictureFolder(path, c.from, c.to), c.changed) << c.path;
        EXPECT_EQ(path, CString(c.want)) << c.path;
    }
}
