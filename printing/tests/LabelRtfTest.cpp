// The labels as an RTF table document.
#include <gtest/gtest.h>

#include "printing/LabelRtf.h"

namespace {

int RtfCount(const CString& text, const char* what) {
    int n = 0;
    for (int at = text.Find(what); at >= 0; at = text.Find(what, at + 1)) ++n;
    return n;
}

LabelEntry Label(const char* post, const char* name, const char* branch = "", const char* rep = "") {
    LabelFields f;
    f.postcode = post;
    f.address = "東京都千代田区";
    f.name = name;
    f.branch = branch;
    f.representative = rep;
    return {f};
}

LabelDrawOptions RtfOptions() {
    LabelDrawOptions o;
    o.isOrganisation = [](const CString& n) { return n.Find("株式会社") >= 0; };
    return o;
}

}  // namespace

TEST(LabelRtf, DefaultSheetLayout) {
    const LabelRtfLayout l = ComputeLabelRtfLayout(CLabel());
    EXPECT_EQ(l.columns, 2);
    EXPECT_EQ(l.cellWidth, 4750);
    EXPECT_EQ(l.rowHeight, 2398);
    EXPECT_EQ(l.leftMargin, 1094);
    EXPECT_EQ(l.topMargin, 1218);
    const CString rtf = BuildLabelRtf(CLabel(), {}, 1, 1, 1, RtfOptions());
    EXPECT_GE(rtf.Find("\\margl1094\\margr1094\\margt1218\\margb1218"), 0);
    EXPECT_GE(rtf.Find("\\trrh-2398"), 0);
    EXPECT_GE(rtf.Find("\\clwWidth4750\\clshdrawnil \\cellx4750"), 0);
    EXPECT_GE(rtf.Find("\\cellx9501"), 0);
    EXPECT_GE(rtf.Find("{\\info{\\title 宛名}"), 0);
}

TEST(LabelRtf, CellsRowsAndStartPlace) {
    std::vector<LabelEntry> five;
    for (int i = 1; i <= 5; ++i) five.push_back(Label(CString::Printf("100-000%d", i), "山田"));
    const CString rtf = BuildLabelRtf(CLabel(), five, 1, 1, 1, RtfOptions());
    EXPECT_EQ(RtfCount(rtf, "\\cell \n"), 6);  // five labels and one empty cell
    EXPECT_EQ(RtfCount(rtf, "\\row \n"), 3);
    EXPECT_GE(rtf.Find("\\dbch\\f11 \\par \n100-0001\\par \n東京都千代田区\\par \n\\par \n山田　様\\par \n\\cell"), 0);
    EXPECT_LT(rtf.Find("100-0001"), rtf.Find("100-0005"));

    // Start at row 2, column 2: three empty cells first.
    const CString later = BuildLabelRtf(CLabel(), {Label("100-0001", "山田")}, 2, 2, 2, RtfOptions());
    EXPECT_EQ(RtfCount(later, "\\cell \n"), 6);
    EXPECT_EQ(RtfCount(later, "100-0001"), 2);
}

TEST(LabelRtf, BranchRepresentativeAndEscapes) {
    LabelDrawOptions o = RtfOptions();
    o.printBranch = o.printRepresentative = true;
    const CString rtf = BuildLabelRtf(CLabel(), {Label("1", "株式会社{A}\\", "新宿支店", "代表者")}, 1, 1, 1, o);
    EXPECT_GE(rtf.Find("株式会社\\{A\\}\\\\新宿支店\\par \n代表者　様\\par \n"), 0);
    const CString company = BuildLabelRtf(CLabel(), {Label("1", "株式会社テスト", "（本店）")}, 1, 1, 1, o);
    EXPECT_GE(company.Find("株式会社テスト　御中\\par \n"), 0);
}
