// The document buttons of the rehabilitation documents page: the court gate and the titles and
// patterns by rehabilitation type.
#include <gtest/gtest.h>

#include <vector>

#include "model/Resche.h"
#include "workflows/rehabilitation/RescheDocuments.h"

namespace {

TEST(RescheDocumentTable, TitlesPatternsAndGates) {
    ASSERT_EQ(RescheDocumentButtons().size(), 23u);
    CResche r;
    const CRescheDocButton& petition = *FindRescheDocumentButton(1527);
    EXPECT_EQ(RescheDocumentRequest(r, petition).refusal, CString("先に再生手続開始申立を行う裁判所を選んでください"));
    EXPECT_TRUE(RescheDocumentRequest(r, *FindRescheDocumentButton(1681)).refusal.IsEmpty());
    r.flags |= CResche::kCourtChosen;
    struct Case {
        int id, type;
        const char *title, *pattern, *refusal;
    };
    for (const Case& c : std::vector<Case>{
             {1527, 0, "給与所得者再生手続開始申立書", "*開始申立*.TXT", ""},
             {1527, 1, "小規模個人再生手続開始申立書", "*開始申立*.TXT", ""},
             {1528, 0, "給与所得者再生陳述書", "給与所得者再生陳述書*.TXT", ""},
             {1528, 1, "小規模個人再生陳述書", "小規模個人再生陳述書*.TXT", ""},
             {1569, 0, "", "", "給与所得者の場合は不要です"},
             {1569, 1, "資金繰り表", "*.TXT", ""},
             {1574, 1, "小規模個人返済総額算出シート", "小規模個人返済総額算出シート*.TXT", ""},
             {1405, 0, "ユーザー定義４", "*.TXT", ""},
         }) {
        SCOPED_TRACE(c.id);
        r.RescheType = (BYTE)c.type;
        const CRescheDocRequest req = RescheDocumentRequest(r, *FindRescheDocumentButton(c.id));
        EXPECT_EQ(req.title, CString(c.title));
        EXPECT_EQ(req.pattern, CString(c.pattern));
        EXPECT_EQ(req.refusal, CString(c.refusal));
    }
}

}  // namespace
