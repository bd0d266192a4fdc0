// Label sheets in PAPER.LST and the placement of labels on the sheet's grid.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <fstream>
#include <iterator>

#include "core/Archive.h"
#include "core/File.h"
#include "printing/Label.h"
#include "printing/LabelRtf.h"
#include "testing/MessageBoxDriver.h"
#include "testing/RecordingPage.h"
#include "testing/TempFolder.h"

namespace {

std::string LabelReadAll(const std::string& native) {
    std::ifstream in(native, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A record in its byte form, written by hand so the layout itself is checked.
std::string Record(int version, const char* name, bool withV2 = true, bool withV3 = false, short paper = 0,
                   short orient = 0) {
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        ar << (BYTE)version << CString(name) << 90.0 << 40.0 << 2.5 << 10.0 << 12.0;
        if (withV2) ar << (int)1 << CString("LABEL.RTF");
        if (withV3) ar << paper << orient;
        ar.Close();
    }
    return std::string((const char*)mem.Data().data(), mem.Data().size());
}

std::string LabelCount(int n) { return std::string((const char*)&n, 4); }

}  // namespace

TEST(PaperList, RecordVersionsReadAndWriteBack) {
    TempFolder dir;
    struct Case {
        const char* what;
        std::string bytes;
        int mode;
        const char* tpl;
        short paper, orient;
        int writtenVersion;
    } cases[] = {
        {"version 1: no output mode, no template", Record(1, "古い用紙", false), 0, "", 0, 0, 2},
        {"version 2", Record(2, "普通", true), 1, "LABEL.RTF", 0, 0, 2},
        {"version 3 B4 landscape", Record(3, "B4", true, true, 1, 1), 1, "LABEL.RTF", 1, 1, 3},
        {"version 3 stays 3 at A4 portrait", Record(3, "A4", true, true, 0, 0), 1, "LABEL.RTF", 0, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(dir / "PAPER.LST", LabelCount(1) + c.bytes);
        CLabelList list;
        ASSERT_EQ(ReadPaperList(dir.Path("PAPER.LST"), list), PaperListRead::ok);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0]->width, 90.0);
        EXPECT_EQ(list[0]->leftMargin, 12.0);
        EXPECT_EQ(list[0]->outputMode, c.mode);
        EXPECT_EQ(list[0]->templateFile, c.tpl);
        EXPECT_EQ(list[0]->paperSize, c.paper);
        EXPECT_EQ(list[0]->orientation, c.orient);
        ASSERT_TRUE(WritePaperList(dir.Path("PAPER.LST"), list));
        const std::string back = LabelReadAll(dir / "PAPER.LST");
        EXPECT_EQ((int)(unsigned char)back[4], c.writtenVersion);
        if (c.writtenVersion == 2 && std::string(c.what).find("version 1") == std::string::npos) {
            EXPECT_EQ(back, LabelCount(1) + c.bytes);
        }
    }
}

TEST(PaperList, ChangedPaperWritesVersion3AndReadsBack) {
    TempFolder dir;
    CLabelList list;
    list.push_back(std::make_unique<CLabel>());
    list.push_back(std::make_unique<CLabel>());
    list[1]->orientation = CLabel::landscape;
    ASSERT_TRUE(WritePaperList(dir.Path("PAPER.LST"), list));
    const std::string bytes = LabelReadAll(dir / "PAPER.LST");
    // count, then the default sheet as version 2 without the last two fields
    EXPECT_EQ(bytes[4], 2);
    CLabelList back;
    ASSERT_EQ(ReadPaperList(dir.Path("PAPER.LST"), back), PaperListRead::ok);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0]->name, "未定義");
    EXPECT_EQ(back[1]->orientation, CLabel::landscape);
    EXPECT_EQ(back[1]->version, 3);
}

TEST(PaperList, BrokenAndMissingFiles) {
    TempFolder dir;
    CLabelList list;
    EXPECT_EQ(ReadPaperList(dir.Path("PAPER.LST"), list), PaperListRead::missing);
    EXPECT_TRUE(list.empty());

    // Three announced, the file breaks off in the second: the first stays, no empty entry.
    const std::string second = Record(2, "二枚目");
    WriteBytes(dir / "PAPER.LST", LabelCount(3) + Record(2, "一枚目") + second.substr(0, 10));
    EXPECT_EQ(ReadPaperList(dir.Path("PAPER.LST"), list), PaperListRead::damaged);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->name, "一枚目");

    // A count far beyond the file's size ends at the file's end.
    WriteBytes(dir / "PAPER.LST", LabelCount(0x7FFFFFFF) + Record(2, "一枚目"));
    EXPECT_EQ(ReadPaperList(dir.Path("PAPER.LST"), list), PaperListRead::damaged);
    EXPECT_EQ(list.size(), 1u);
    WriteBytes(dir / "PAPER.LST", LabelCount(-1));
    EXPECT_EQ(ReadPaperList(dir.Path("PAPER.LST"), list), PaperListRead::damaged);
    EXPECT_TRUE(list.empty());
}

TEST(PaperList, SheetChecks) {
    CLabel ok;
    EXPECT_TRUE(IsLabelSheetUsable(ok));
    CLabel zero;
    zero.width = 0;
    CString why;
    EXPECT_FALSE(IsLabelSheetUsable(zero, &why));
    EXPECT_EQ(why, "ラベルの幅と高さには０より大きい値を入力してください。");
    CLabel negative;
    negative.gap = -1;
    EXPECT_FALSE(IsLabelSheetUsable(negative, &why));
    EXPECT_EQ(why, "隙間と余白には０以上の値を入力してください。");
}

// Sheets of a PAPER.LST whose lengths no paper can hold (NaN, infinite, huge, a label far under a
// millimetre) are refused as unusable and never reach the conversions to printer units.
TEST(PaperList, SheetsThatCannotBePlacedAreRefused) {
    const char* data = std::getenv("VELTO_TEST_DATA");
    CLabelList list;
    ASSERT_EQ(ReadPaperList((std::string(data ? data : "data") + "/PAPER_UNPLACEABLE.LST").c_str(), list),
              PaperListRead::ok);
    struct Case {
        const char* name;
        const char* why;
    } cases[] = {
        {"使える用紙", ""},
        {"上余白NaN", "隙間と余白には０以上の値を入力してください。"},
        {"隙間1e300", "ラベル用紙の寸法には1000mm以下の値を入力してください。"},
        {"左余白無限大", "ラベル用紙の寸法には1000mm以下の値を入力してください。"},
        {"幅1e12", "ラベル用紙の寸法には1000mm以下の値を入力してください。"},
        {"高さNaN", "ラベルの幅と高さには０より大きい値を入力してください。"},
        {"幅1e-300", "ラベルの幅と高さには1mm以上の値を入力してください。"},
    };
    ASSERT_EQ(list.size(), std::size(cases));
    for (size_t i = 0; i < list.size(); ++i) {
        const CLabel& sheet = *list[i];
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sheet.name, c.name);
        CString why;
        EXPECT_EQ(IsLabelSheetUsable(sheet, &why), *c.why == 0);
        EXPECT_EQ(why, c.why);
        const LabelGrid g = ComputeLabelGrid(sheet, 800, 1130);
        if (*c.why) {
            EXPECT_EQ(ComputeLabelRtfLayout(sheet).columns, 0);
            EXPECT_EQ(g.columns, 0);
            EXPECT_EQ(g.rows, 0);
        } else {
            EXPECT_GT(g.columns, 0);
            EXPECT_GT(g.rows, 0);
        }
    }
    // The conversions themselves never leave the int range.
    for (double mm : {std::nan(""), 1e300, -1e300, HUGE_VAL}) {
        SCOPED_TRACE(mm);
        const int lo = MmToLoEnglish(mm), tw = MmToTwips(mm);
        EXPECT_EQ(lo, std::isnan(mm) ? 0 : mm > 0 ? INT_MAX : INT_MIN);
        EXPECT_EQ(tw, lo);
    }
}

TEST(LabelGrid, DefaultSheetValues) {
    const LabelGrid g = ComputeLabelGrid(CLabel(), 800, 1130);
    EXPECT_EQ(g.T, 84);
    EXPECT_EQ(g.L, 75);
    EXPECT_EQ(g.W, 329);
    EXPECT_EQ(g.H, 166);
    EXPECT_EQ(g.G, 14);
    EXPECT_EQ(g.step, 343);
    EXPECT_EQ(g.columns, 2);
    EXPECT_EQ(g.rows, 6);
    CLabel b4;
    b4.paperSize = CLabel::paperB4;
    b4.orientation = CLabel::landscape;
    EXPECT_EQ(SheetPaperCode(b4), 12);
    EXPECT_EQ(SheetOrientationCode(b4), 2);
    EXPECT_EQ(SheetPaperCode(CLabel()), 9);
    EXPECT_EQ(SheetOrientationCode(CLabel()), 1);
}

namespace {

struct Placed {
    int page, x, y;
    CString name;
};

std::vector<Placed> RunLabels(CRecordingPage& page, const LabelRunPlace& where, const std::vector<LabelEntry>& entries,
                        bool* ok = nullptr) {
    std::vector<Placed> out;
    const bool r = PrintLabelRun(page, CLabel(), where, entries,
                                 [&](IPrintPage&, int x, int y, int, int, const LabelFields& f) {
                                     out.push_back({page.pages, x, y, f.name});
                                 },
                                 "宛名ラベル");
    if (ok) *ok = r;
    return out;
}

LabelEntry One(const char* name) {
    LabelFields f;
    f.name = name;
    return {f};
}

}  // namespace

TEST(LabelRun, StartPlaceAndOrder) {
    // Column x: 75, 418; row y: 84 + 166 * (row - 1).
    struct Case {
        int order;
        int secondX, secondY;
    } cases[] = {{0, 75, 84 + 166 * 3}, {1, 418, 84 + 166 * 3}};
    for (const Case& c : cases) {
        CRecordingPage page;
        LabelRunPlace where;
        where.startRow = 3, where.startColumn = 2, where.order = c.order;
        const auto placed = RunLabels(page, where, {One("一"), One("二")});
        ASSERT_EQ(placed.size(), 2u);
        EXPECT_EQ(placed[0].x, 418);
        EXPECT_EQ(placed[0].y, 84 + 166 * 2);
        EXPECT_EQ(placed[1].x, c.secondX);
        EXPECT_EQ(placed[1].y, c.secondY);
        EXPECT_EQ(page.events.front(), "StartDoc 宛名ラベル");
    }
}

TEST(LabelRun, CopiesAcrossPageBreakAndNoEmptyLastPage) {
    CRecordingPage page;
    LabelRunPlace where;
    where.startRow = 6, where.startColumn = 2, where.copies = 3;
    const auto placed = RunLabels(page, where, {One("甲"), {}, One("乙")});
    // 甲 x3, an entry without labels leaves three places empty, 乙 x3.
    ASSERT_EQ(placed.size(), 6u);
    EXPECT_EQ(placed[0].page, 1);
    EXPECT_EQ(placed[1].page, 2);
    EXPECT_EQ(placed[1].x, 75);
    EXPECT_EQ(placed[1].y, 84);
    EXPECT_EQ(placed[2].x, 418);
    EXPECT_EQ(placed[3].name, "乙");
    EXPECT_EQ(placed[3].y, 84 + 166 * 2);  // after two labels and three empty places
    EXPECT_EQ(placed[3].x, 418);

    // Twelve labels fill one page exactly: no second page.
    CRecordingPage full;
    std::vector<LabelEntry> twelve(12, One("丙"));
    RunLabels(full, LabelRunPlace(), twelve);
    EXPECT_EQ(full.pages, 1);
    EXPECT_EQ(full.events.back(), "EndDoc");
    int ends = 0;
    for (const auto& e : full.events) ends += e == "EndPage";
    EXPECT_EQ(ends, 1);
}

TEST(LabelRun, FailedPageEndAbortsTheJob) {
    CRecordingPage page;
    page.failEndPageFrom = 1;
    std::vector<LabelEntry> many(20, One("丁"));
    bool ok = true;
    const auto placed = RunLabels(page, LabelRunPlace(), many, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(placed.size(), 12u);
    EXPECT_EQ(page.events.back(), "AbortDoc");
}
