#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/PathUtil.h"
#include "core/CodePage.h"
#include "masters/BankDatabase.h"
#include "masters/SampleLists.h"
#include "masters/SmallLists.h"
#include "masters/tests/MastersTestSupport.h"

namespace {

class Banks : public MastersTest {
protected:
    void WriteLists() {
        WriteBytes(Other("GINKOU.CSV"), CString("銀行コード,振込名,名称\r\n0001,ﾐｽﾞﾎ,みずほ銀行\r\n0005,ﾐﾂﾋﾞｼUFJ,三菱UFJ銀行\r\n0397,ｿﾆｰ,ソニー銀行\r\n").str());
        WriteBytes(Other("SITEN.CSV"), CString("0001,001,ﾎﾝﾃﾝ,本店\r\n0001,002,ｳｴﾉ,上野支店\r\n0005,002,ｳｴﾉ,上野支店\r\n0397,000,ﾎﾝﾃﾝ,本店\r\n").str());
    }
    CBankDatabase db;
};

TEST_F(Banks, FindsBanksAndBranchesWithOrWithoutTheirEnding) {
    WriteLists();
    struct Case {
        const char* name;
        int code;
    } banks[] = {{"みずほ", 1}, {"みずほ銀行", 1}, {"ソニー", 397}, {"銀行", -1}, {"りそな", -1}};
    for (const Case& c : banks) {
        CGinkou* g = db.FindBank(c.name);
        EXPECT_EQ(g ? g->code : -1, c.code) << c.name;
    }
    EXPECT_EQ(db.Banks().GetSize(), 3);  // the header line is skipped
    EXPECT_EQ(db.FindBank("みずほ")->transferName, "ﾐｽﾞﾎ");
    CSiten* s = db.FindBranch(5, "上野");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->bankCode, 5);
    EXPECT_EQ(db.FindBranch(1, "上野")->code, 2);
    EXPECT_EQ(db.FindBranch(397, "本店")->code, 0);  // branch code 000 is real
    EXPECT_EQ(db.FindBranch(397, "上野"), nullptr);
    EXPECT_EQ(db.FindBranchByCode(5, 2)->transferName, "ｳｴﾉ");
}

TEST_F(Banks, MissingFilesAreReportedAndTriedAgain) {
    EXPECT_EQ(db.FindBank("みずほ"), nullptr);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "GINKOU.CSVが読めません");
    WriteBytes(Other("GINKOU.CSV"), CString("0001,ﾐｽﾞﾎ,みずほ銀行\r\n").str());
    EXPECT_NE(db.FindBank("みずほ"), nullptr);
    EXPECT_EQ(Boxes().back(), "SITEN.CSVが読めません");
    // Every later branch lookup, by name or by code, tries again without saying it again.
    EXPECT_EQ(db.FindBranch(1, "上野"), nullptr);
    EXPECT_EQ(db.FindBranchByCode(1, 2), nullptr);
    EXPECT_EQ(db.FindBranch(1, "本店"), nullptr);
    EXPECT_EQ(Boxes(), (std::vector<CString>{"GINKOU.CSVが読めません", "SITEN.CSVが読めません"}));
    WriteBytes(Other("SITEN.CSV"), CString("0001,002,ｳｴﾉ,上野支店\r\n").str());
    EXPECT_NE(db.FindBranch(1, "上野"), nullptr);
}

class SmallLists : public MastersTest {};

TEST_F(SmallLists, GappeiFields) {
    WriteBytes(Other("gappei.csv"), CString("東京都,西東京市,田無市|保谷市|\r\n埼玉県,さいたま市,浦和市||大宮市\r\n静岡県,浜松市,\"天竜市\"").str());
    CGappeiList g;
    ASSERT_TRUE(g.Load());
    ASSERT_EQ(g.List().GetSize(), 3);
    EXPECT_EQ(g.List()[0]->municipality, "西東京市");
    ASSERT_EQ(g.List()[0]->merged.GetSize(), 2);
    EXPECT_EQ(g.List()[0]->merged[1], "保谷市");
    ASSERT_EQ(g.List()[1]->merged.GetSize(), 3);
    EXPECT_EQ(g.List()[1]->merged[1], "");
    ASSERT_EQ(g.List()[2]->merged.GetSize(), 1);  // the unterminated last line is kept
    EXPECT_EQ(g.List()[2]->merged[0], "天竜市");
    std::remove(Other("gappei.csv").c_str());
    EXPECT_FALSE(g.Load());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(SmallLists, TerasuImportNumbersItsRows) {
    WriteBytes(dir / "t.csv", CString("正式名称,支店名,略称,郵便番号,住所１,住所２,電話番号,ファックス番号,備考\r\n"
                                     "日本司法支援センター,東京地方事務所,法テラス東京,１６０-００２３,東京都新宿区,,0570,,x\r\n"
                                     "日本司法支援センター,大阪地方事務所,法テラス大阪,,大阪府大阪市,,,,\r\n")
                                   .str());
    CTerasuDatabase t;
    CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
    ASSERT_TRUE(t.ImportCsv(CString(dir.Path("t.csv"))));
    CTerasuDatabase back;
    ASSERT_TRUE(back.Load());
    ASSERT_EQ(back.List().GetSize(), 2);
    EXPECT_EQ(back.List()[0]->code, 1);
    EXPECT_EQ(back.List()[1]->code, 2);
    EXPECT_EQ(back.List()[0]->postalCode, "160-0023");
    EXPECT_EQ(Boxes().back(), "ファイルからの読み込みが終わりました");
}

// An office is numbered by its row of the file, a blank row keeping its number, so that a row left
// blank (or emptied) moves no office after it to another number. Both readers of the CSV number alike,
// whatever ends the file's lines; a field quoted over a line break is one row, a title line above the
// header and a header repeated further down are no rows.
TEST_F(SmallLists, TerasuOfficesAreNumberedByTheirRowOfTheFile) {
    const CString csv("\r\n"  // blank lines before the header are no rows
                      "正式名称,支店名,略称,郵便番号,住所１,住所２,電話番号,ファックス番号,備考\r\n"
                      "日本司法支援センター,東京地方事務所,甲,,東京都,,,,\r\n"
                      "\r\n"
                      ",,,,,,,,\r\n"
                      "日本司法支援センター,大阪地方事務所,乙,,大阪府,,,,\r\n"
                      "　,\t, ,\r\n"
                      "日本司法支援センター,福岡地方事務所,丙,,福岡県,,,,\r\n");
    const auto lineEnds = [&csv](const char* end) {
        CString text = csv;
        text.Replace("\r\n", end);
        return text;
    };
    CString quoted = csv;
    quoted.Replace("大阪地方事務所", "\"大阪\r\n\r\n地方事務所\"");
    using Offices = std::vector<std::pair<int, CString>>;
    const Offices offices{{1, "甲"}, {4, "乙"}, {6, "丙"}};
    const struct {
        const char* file;
        CString text;
        Offices read;
    } files[] = {
        {"CR LF", csv, offices},
        {"LF", lineEnds("\n"), offices},
        {"CR", lineEnds("\r"), offices},
        {"quoted line break", quoted, offices},
        {"title line", "日本司法支援センター事務所一覧\r\n\r\n" + csv, offices},
        {"header repeated", csv + "\r\n" + csv.Mid(2), {{1, "甲"}, {4, "乙"}, {6, "丙"}, {8, "甲"}, {11, "乙"}, {13, "丙"}}},
    };
    const std::string source = std::getenv("VELTO_SOURCE_DIR") ? std::getenv("VELTO_SOURCE_DIR") : "../..";
    for (const auto& f : files) {
        const struct {
            const char* reader;
            std::function<bool()> read;
        } readers[] = {
            {"import",
             [&] {
                 WriteBytes(dir / "t.csv", f.text.str());
                 CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
                 CTerasuDatabase t;
                 return t.ImportCsv(CString(dir.Path("t.csv"))) != FALSE;
             }},
            {"sample lists",
             [&] {
                 const std::string samples = dir / "samples";
                 std::filesystem::copy(source + "/masters/samples", samples,
                                       std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive);
                 WriteBytes(samples + "/TERASU.csv", f.text.str());
                 return BuildSampleLists(FromNativePath(samples), dir.Path());
             }},
        };
        for (const auto& r : readers) {
            SCOPED_TRACE(testing::Message() << f.file << ", " << r.reader);
            std::remove(Other("TERASU.LST").c_str());
            ASSERT_TRUE(r.read());
            CTerasuDatabase back;
            ASSERT_TRUE(back.Load());
            Offices read;
            for (INT_PTR i = 0; i < back.List().GetSize(); ++i) read.emplace_back(back.List()[i]->code, back.List()[i]->shortName);
            EXPECT_EQ(read, f.read);
        }
    }
}

TEST_F(SmallLists, GuarantorsAreReadOnFirstUseAndMerged) {
    CComakerDatabase a;
    CComaker2 r;
    r.name = "保証 太郎";
    r.address = "東京都";
    ASSERT_NE(a.Add(r), nullptr);
    EXPECT_EQ(a.Add(r), nullptr);
    CComaker2 wide = r;
    wide.name = "保証　太郎";  // one person however spaced, as the picker lists him
    EXPECT_EQ(a.Add(wide), nullptr);
    CComaker2 brother = r;
    brother.name = "保証　次郎";
    EXPECT_NE(a.Add(brother), nullptr);
    ASSERT_TRUE(a.Save());
    EXPECT_EQ(AppServices().dirtyMask, 0u);
    // Another run reads the file first, so the earlier guarantors survive its save.
    CComakerDatabase b;
    CComaker2 other;
    other.name = "別人";
    CComaker2* added = b.Add(other);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->id, 3);
    ASSERT_TRUE(b.Save());
    CComakerDatabase c;
    c.EnsureLoaded();
    EXPECT_EQ(c.List().GetSize(), 3);

    // Another DATA folder: its own list, never the first folder's guarantors.
    AppServices().dataFolder = dir.Path("DATA2");
    ASSERT_TRUE(EnsureFolder(AppServices().dataFolder));
    c.Forget();
    c.EnsureLoaded();
    EXPECT_EQ(c.List().GetSize(), 0);
    ASSERT_NE(c.Add(other), nullptr);
    ASSERT_TRUE(c.Save());
    CComakerDatabase d;
    d.EnsureLoaded();
    EXPECT_EQ(d.List().GetSize(), 1);
}

// Namesakes at one address born on days both known and different are two people: each is kept,
// whether one PC registers both or two PCs one each. One birthday not known, or one day written
// two ways, is one person, registered once.
TEST_F(SmallLists, NamesakesAtOneAddressBornOnDifferentDaysAreBothRegistered) {
    const struct {
        const char* first;
        const char* second;
        int kept;
    } pairs[] = {
        {"1950/1/1", "1960/2/2", 2},
        {"1950/1/1", "", 1},
        {"", "1960/2/2", 1},
        {"1950/1/1", "1950/1/1", 1},
        {"S25.1.1", "1950/1/1", 1},
        {"昭和25年1月1日", "1960/2/2", 2},
        // A birthday not read as a day is one text however it is spaced or whether its letters and
        // digits are full-width, as the picker shows it on one line.
        {"不明", "不 明", 1},
        {"S25頃", "Ｓ２５頃", 1},
        {"不明", "S25頃", 2},
    };
    int folder = 0;
    for (const auto& p : pairs)
        for (const bool twoPcs : {false, true}) {
            SCOPED_TRACE(CodePage::ToUtf8(CString(p.first) + " / " + p.second) + (twoPcs ? " (two PCs)" : " (one PC)"));
            AppServices().dataFolder = dir.Path(("NAMESAKES" + std::to_string(++folder)).c_str());
            ASSERT_TRUE(EnsureFolder(AppServices().dataFolder));
            CComaker2 first, second;
            first.name = second.name = "同名";
            first.address = second.address = "東京都1-2";
            first.birthday = p.first;
            second.birthday = p.second;
            CComakerDatabase a, b;
            a.EnsureLoaded();
            b.EnsureLoaded();
            ASSERT_NE(a.Add(first), nullptr);
            if (twoPcs) {
                ASSERT_TRUE(a.Save());
                b.Add(second);
                ASSERT_TRUE(b.Save());
            } else {
                EXPECT_EQ(a.Add(second) != nullptr, p.kept == 2);
                ASSERT_TRUE(a.Save());
            }
            CComakerDatabase read;
            read.EnsureLoaded();
            EXPECT_EQ(read.List().GetSize(), p.kept);
        }
}

}  // namespace

namespace {

// Three PCs register a guarantor each, in turn, every one reading COMAKER.LST before the first saves:
// the same person written three ways is one entry, and people the rule keeps apart stay apart however
// the saves fall, a namesake of unknown birthday going with one of them.
TEST_F(SmallLists, ThreePcsRegisterGuarantorsWrittenEachTheirWay) {
    struct Person {
        const char* name;
        const char* address;
        const char* birthday;
    };
    const struct {
        const char* what;
        Person pcs[3];
        int kept;
    } rows[] = {
        {"a full-width digit in the address",
         {{"保証太郎", "東京都港区1-2-3", "1950/1/1"}, {"保証太郎", "東京都港区１－２－３", "1950/1/1"},
          {"保証　太郎", "東京都港区1－2-3", ""}},
         1},
        {"a birthday written in era form",
         {{"保証太郎", "東京都1-2", "1989/1/8"}, {"保証太郎", "東京都1-2", "平成元年1月8日"},
          {"保証太郎", "東京都1-2", "Ｈ１．１．８"}},
         1},
        {"two known birthdays and one unknown",
         {{"同名", "東京都1-2", ""}, {"同名", "東京都1-2", "1950/1/1"}, {"同名", "東京都1-2", "1960/2/2"}},
         2},
        {"two known birthdays, the unknown one saved last",
         {{"同名", "東京都1-2", "1950/1/1"}, {"同名", "東京都1-2", "1960/2/2"}, {"同名", "東京都1-2", ""}},
         2},
    };
    int folder = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        AppServices().dataFolder = dir.Path(("THREE" + std::to_string(++folder)).c_str());
        ASSERT_TRUE(EnsureFolder(AppServices().dataFolder));
        CComakerDatabase pcs[3];
        for (CComakerDatabase& pc : pcs) pc.EnsureLoaded();
        for (int i = 0; i < 3; ++i) {
            CComaker2 g;
            g.name = r.pcs[i].name;
            g.address = r.pcs[i].address;
            g.birthday = r.pcs[i].birthday;
            ASSERT_NE(pcs[i].Add(g), nullptr);
        }
        for (CComakerDatabase& pc : pcs) ASSERT_TRUE(pc.Save());
        CComakerDatabase read;
        read.EnsureLoaded();
        EXPECT_EQ(read.List().GetSize(), r.kept);
        // No two entries of the file are one person by the rule the registration and the picker use.
        for (INT_PTR i = 0; i < read.List().GetSize(); ++i)
            for (INT_PTR j = i + 1; j < read.List().GetSize(); ++j) {
                const CComaker2 &a = *read.List()[i], &b = *read.List()[j];
                EXPECT_FALSE(SameGuarantor(a.name, a.address, a.birthday, b.name, b.address, b.birthday))
                    << CodePage::ToUtf8(a.name + " " + a.birthday + " / " + b.birthday);
            }
    }
}

}  // namespace

namespace {

// One PC corrects a known guarantor's birthday while another, still holding the birthday as it was,
// registers the person born on the corrected day: the list keeps that person once, under the entry
// corrected. A registration of someone else born on a third day stays beside it.
TEST_F(SmallLists, ACorrectionOnOnePcMeetsTheRegistrationOfTheSamePersonOnAnother) {
    const struct {
        const char* corrected;
        const char* registered;
        int kept;
        bool registeredFirst = false;  // the registering PC saves before the correcting one
    } rows[] = {
        {"1960/2/2", "1960/2/2", 1},
        {"1960/2/2", "S35.2.2", 1},
        {"", "1960/2/2", 1},
        {"1960/2/2", "1970/3/3", 2},
        {"1960/2/2", "1960/2/2", 1, true},
        {"1960/2/2", "S35.2.2", 1, true},
        {"1960/2/2", "1970/3/3", 2, true},
    };
    int folder = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(CodePage::ToUtf8(CString(r.corrected) + " / " + r.registered));
        AppServices().dataFolder = dir.Path(("CORRECTED" + std::to_string(++folder)).c_str());
        ASSERT_TRUE(EnsureFolder(AppServices().dataFolder));
        CComaker2 person;
        person.name = "同名";
        person.address = "東京都1-2";
        person.birthday = "1950/1/1";
        int id = 0;
        {
            CComakerDatabase first;
            first.EnsureLoaded();
            CComaker2* added = first.Add(person);
            ASSERT_NE(added, nullptr);
            id = added->id;
            ASSERT_TRUE(first.Save());
        }
        CComakerDatabase a, b;
        a.EnsureLoaded();
        b.EnsureLoaded();
        a.List()[0]->birthday = r.corrected;
        a.List()[0]->phone = "03-1111-1111";
        person.birthday = r.registered;
        ASSERT_NE(b.Add(person), nullptr);
        for (CComakerDatabase* pc : r.registeredFirst ? std::vector{&b, &a} : std::vector{&a, &b})
            ASSERT_TRUE(pc->Save());
        CComakerDatabase read;
        read.EnsureLoaded();
        ASSERT_EQ(read.List().GetSize(), r.kept);
        EXPECT_EQ(read.List()[0]->id, id);
        EXPECT_EQ(read.List()[0]->phone, "03-1111-1111");
    }
}

}  // namespace
