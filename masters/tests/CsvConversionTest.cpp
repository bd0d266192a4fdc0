#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "masters/CreditDatabase.h"
#include "masters/CsvImport.h"
#include "masters/HontenDatabase.h"
#include "masters/SmallLists.h"
#include "masters/tests/MastersTestSupport.h"

namespace {

class CreditCsv : public MastersTest {
protected:
    std::string csv() const { return dir / "in.csv"; }
    CString CsvPath() const { return dir.Path("in.csv"); }
    CCreditDatabase db;
};

TEST(ImportLines, SplitsRecordsByWholeCharacters) {
    TempFolder dir;
    struct Case {
        const char* name;
        std::string text;
        bool join;
        std::vector<std::string> lines;
    } cases[] = {
        {"CR LF and a blank line", "a,1\r\n\r\nb,2\r\n", false, {"a,1", "b,2"}},
        {"LF only, no final end", "a,1\nb,2", false, {"a,1", "b,2"}},
        {"quoted line break stays", "\"x\r\ny\",1\r\nb,2\r\n", false, {"\"x\r\ny\",1", "b,2"}},
        {"backslash joins", "a,\\  \r\nb\r\n", true, {"a,b"}},
        // 表 and ソ end in the byte 0x5C: never a continuation.
        {"trail byte 0x5C", "発表\r\nソ\r\n", true, {"発表", "ソ"}},
        {"join off", "a\\\r\nb\r\n", false, {"a\\", "b"}},
    };
    for (const Case& c : cases) {
        WriteBytes(dir / "f.csv", c.text);
        std::vector<CString> lines;
        ASSERT_TRUE(masters::ReadImportLines(dir.Path("f.csv"), c.join, lines)) << c.name;
        std::vector<std::string> got;
        for (const CString& l : lines) got.push_back(l.str());
        EXPECT_EQ(got, c.lines) << c.name;
    }
}

// The import counts a file's lines in 64 bits: a CSV of more lines than an int holds (more than 2 GB)
// is counted on, never wrapped below zero. The count starts where such a file's would stand.
TEST(ImportLines, CountsLineEndsPastWhatAnIntHolds) {
    TempFolder dir;
    WriteBytes(dir / "f.csv", "a,1\r\nb,2\r\nc,3");
    const struct {
        LONGLONG from, counted;
    } cases[] = {
        {0, 2},
        {INT_MAX - 1, (LONGLONG)INT_MAX + 1},
        {(LONGLONG)UINT_MAX, (LONGLONG)UINT_MAX + 2},
        {5LL * 1024 * 1024 * 1024, 5LL * 1024 * 1024 * 1024 + 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        EXPECT_EQ(masters::CountLineEnds(dir.Path("f.csv"), c.from), c.counted);
    }
    EXPECT_EQ(masters::CountLineEnds(dir.Path("none.csv"), (LONGLONG)INT_MAX + 7), (LONGLONG)INT_MAX + 7);
}

TEST(ImportLines, SplitRowKeepsEmptyAndQuotedFields) {
    CStringArray f = masters::SplitRow("1,\"a,b\",,\"q\"\"x\"", 6);
    ASSERT_EQ(f.GetSize(), 6);
    EXPECT_EQ(f[0], "1");
    EXPECT_EQ(f[1], "a,b");
    EXPECT_EQ(f[2], "");
    EXPECT_EQ(f[3], "q\"x");
    EXPECT_EQ(f[5], "");
}

TEST_F(CreditCsv, ExportThenImportKeepsEveryOfferedRecord) {
    std::vector<CreditRow> rows = {
        CreditRow{7, 0, "アコム", "新宿支店", "アコム株式会社", "160-0022", "東京都新宿区1-1", "ビル,2F", "03-1", "03-2  ", 12},
        CreditRow{8, 0x1, "消えた", "", "", "", "東京都", "", "", "", 0},
        CreditRow{9, 0x40, "表示", "", "ソフト表", "", "大阪府大阪市", "", "", "", 3},
    };
    WriteBytes(Other("CREDIT.LST"), AsString(CreditListBytes(rows)));
    ASSERT_TRUE(db.ExportCreditCsv(CsvPath()));
    std::string text = ReadBytes(csv());
    std::string header = CString("ID,フラグ,正式名称,支店名,略称,都道府県,郵便番号,住所１,住所２,電話番号,ファックス番号,本店ID\r\n").str();
    EXPECT_EQ(header.size(), 95u);
    EXPECT_EQ(text.substr(0, header.size()), header);
    EXPECT_EQ(text.substr(header.size()),
              CString("7,0,アコム株式会社,新宿支店,アコム,東京都,160-0022,東京都新宿区1-1,\"ビル,2F\",03-1,03-2,12\r\n"
                      "9,64,ソフト表,,表示,大阪府,,大阪府大阪市,,,,3\r\n").str());
    EXPECT_EQ(Boxes().back(), "ファイルに出力しました");

    CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
    CCreditDatabase back;
    ASSERT_TRUE(back.ImportCreditCsv(CsvPath()));
    EXPECT_NE(Boxes()[1].Find("2件"), -1);
    rows.erase(rows.begin() + 1);
    rows[0].fax = "03-2";
    EXPECT_EQ(ReadBytes(Other("CREDIT.LST")), AsString(CreditListBytes(rows)));
    EXPECT_TRUE(back.IsAllLoaded());
}

TEST_F(CreditCsv, DirtyMakerListIsSavedBeforeTheExport) {
    WriteBytes(Other("CREDIT.LST"), AsString(CreditListBytes({CreditRow{1, 0, "旧", "", "", "", "東京都", "", "", "", 0}})));
    Targets({"東京都"});
    db.LoadCreditList();
    db.Credits()[0]->shortName = "新";
    AppServices().dirtyMask = CCreditDatabase::kDirtyCredit;
    ASSERT_TRUE(db.ExportCreditCsv(CsvPath()));
    EXPECT_NE(ReadBytes(csv()).find(CString(",新,").str()), std::string::npos);
}

TEST_F(CreditCsv, ImportRowsOfBothLayouts) {
    WriteBytes(csv(), CString("正式名称,支店名,略称,郵便番号,住所１,住所２,電話番号,ファックス番号,本店ID\r\n"
                              "甲株式会社,本店,甲,１２３-４５６７,東京都港区１,,０３,,\r\n"
                              ",0,空き番会社,,空き番,,,東京都,,,,\r\n"
                              "乙株式会社,,乙,,大阪府,,,,5\r\n")
                          .str());
    CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
    ASSERT_TRUE(db.ImportCreditCsv(CsvPath()));
    CRecList<CCredit>& l = db.Credits();
    ASSERT_EQ(l.GetSize(), 3);
    EXPECT_EQ(l[0]->code, 1);  // no code given before: rows without one start at 1
    EXPECT_EQ(l[0]->postalCode, "123-4567");
    EXPECT_EQ(l[0]->address1, "東京都港区1");
    EXPECT_EQ(l[1]->code, 2);  // empty ID: the next code, as the layout without ID
    EXPECT_EQ(l[1]->shortName, "空き番");
    EXPECT_EQ(l[2]->code, 3);
    EXPECT_EQ(l[2]->headOfficeId, 5);
}

TEST_F(CreditCsv, ImportIsAskedFirstAndCancelChangesNothing) {
    WriteBytes(Other("CREDIT.LST"), AsString(CreditListBytes({CreditRow{1, 0, "残る", "", "", "", "東京都", "", "", "", 0}})));
    WriteBytes(csv(), "5,0,x,,y,,,,,,,\r\n");
    CMessageBoxDriver::Instance().AnswerMessageBox(IDNO);
    EXPECT_FALSE(db.ImportCreditCsv(CsvPath()));
    EXPECT_EQ(ReadBytes(Other("CREDIT.LST")), AsString(CreditListBytes({CreditRow{1, 0, "残る", "", "", "", "東京都", "", "", "", 0}})));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "1件のデータでCREDIT.LSTを置き換えます。よろしいですか？");
}

TEST_F(CreditCsv, UserListRoundTripKeepsCodesAndHeadOffices) {
    WriteBytes(Data("USER.LST"), AsString(CreditListBytes({CreditRow{21, 0x40, "自社", "支店", "自社株式会社", "1", "東京都", "", "", "fax", 4097}})));
    ASSERT_TRUE(db.ExportUserCreditCsv(CsvPath()));
    std::string text = ReadBytes(csv());
    EXPECT_EQ(CString("ID,フラグ,正式名称,支店名,略称,都道府県,郵便番号,住所１,住所２,電話番号,ファックス番号,フラグ,本店ID\r\n").GetLength(), 102);
    // Another row without an ID gets a new code.
    WriteBytes(csv(), text + CString("新会社,,新,,東京都,,,,8,\r\n").str());
    CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
    CCreditDatabase back;
    ASSERT_TRUE(back.ImportUserCreditCsv(CsvPath()));
    ASSERT_EQ(back.UserCredits().GetSize(), 2);
    EXPECT_EQ(back.UserCredits()[0]->code, 21);
    EXPECT_EQ(back.UserCredits()[0]->headOfficeId, 4097);
    EXPECT_EQ(back.UserCredits()[0]->flags, 0x40);
    EXPECT_EQ(back.UserCredits()[1]->shortName, "新");
    EXPECT_EQ(back.UserCredits()[1]->flags, 8);
    EXPECT_NE(back.UserCredits()[1]->code, 21);
    EXPECT_GE(back.UserCredits()[1]->code, 1);
}

// An import replaces USER.LST whenever it runs: first after a start (the old list never read), after
// the list was read, and for a PC that read the old list before and saves an addition afterwards.
TEST_F(CreditCsv, UserImportReplacesTheList) {
    const std::vector<CreditRow> old = {CreditRow{21, 0, "旧名", "", "旧名株式会社", "", "東京都", "", "", "", 0},
                                        CreditRow{22, 0, "落とす", "", "", "", "東京都", "", "", "", 0}};
    const std::string header = CString("ID,フラグ,正式名称,支店名,略称,都道府県,郵便番号,住所１,住所２,電話番号,ファックス番号,フラグ,本店ID\r\n").str();
    const std::string rows = CString("21,0,新名株式会社,,新名,東京都,,東京都,,,,0,0\r\n"
                                     "23,0,追加株式会社,,追加,東京都,,東京都,,,,0,0\r\n").str();
    const std::vector<CreditRow> imported = {CreditRow{21, 0, "新名", "", "新名株式会社", "", "東京都", "", "", "", 0},
                                             CreditRow{23, 0, "追加", "", "追加株式会社", "", "東京都", "", "", "", 0}};
    for (bool readFirst : {false, true}) {
        SCOPED_TRACE(readFirst);
        CMessageBoxDriver::Instance().Reset();
        WriteBytes(Data("USER.LST"), AsString(CreditListBytes(old)));
        SetFileTime(Data("USER.LST"), 1700000000);
        WriteBytes(csv(), header + rows);
        CCreditDatabase otherPc;
        ASSERT_TRUE(otherPc.LoadUserCredits());
        CCreditDatabase here;
        if (readFirst) {
            ASSERT_TRUE(here.LoadUserCredits());
        }
        CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
        ASSERT_TRUE(here.ImportUserCreditCsv(CsvPath()));
        EXPECT_EQ(ReadBytes(Data("USER.LST")), AsString(CreditListBytes(imported)));
        EXPECT_EQ(here.UserCredits().GetSize(), 2);
        for (const CString& box : Boxes()) EXPECT_EQ(box.Find("他のPC"), -1) << box;

        // The other PC registers one more creditor and saves: the names it read before stay gone.
        auto* mine = new CCredit;
        mine->code = otherPc.NewCreditId();
        mine->shortName = "他PC";
        otherPc.UserCredits().Add(mine);
        AppServices().dirtyMask |= CCreditDatabase::kDirtyUser;
        ASSERT_TRUE(otherPc.SaveUserCredits());
        CCreditDatabase reader;
        reader.LoadUserCredits();
        std::vector<std::string> names;
        for (INT_PTR i = 0; i < reader.UserCredits().GetSize(); ++i)
            names.push_back(std::to_string(reader.UserCredits()[i]->code) + " " + reader.UserCredits()[i]->shortName.str());
        EXPECT_EQ(names, (std::vector<std::string>{"21 新名", "23 追加", std::to_string(mine->code) + " 他PC"}));
        EXPECT_NE(mine->code, 22);
    }
}


// A CSV of CREDIT.LST or USER.LST holds two rows of one code (5 twice, then a third time): the first
// row keeps it, each later one takes a fresh code, as a row without a code does, above every code the
// file names; the import says how many rows it renumbered.
TEST_F(CreditCsv, ImportGivesTheLaterRowsOfACodeFreshCodes) {
    struct Case {
        const char* file;
        std::string rows;
        std::function<BOOL(CCreditDatabase&, const char*)> import;
        std::function<CRecList<CCredit>&(CCreditDatabase&)> list;
        std::function<BOOL(CCreditDatabase&)> read;
        // The list file before the import: none, or codes 1 and 2 with 50 given (a code the list gave
        // and dropped, which cases may still name).
        int givenBefore = 0;
        // This PC read that list before an older build rewrote it with its records alone.
        bool olderBuildSince = false;
    };
    const Case csvCases[] = {
        {"CREDIT.LST",
         "5,0,甲株式会社,,甲,東京都,,東京都,,,,0\r\n5,0,乙株式会社,,乙,東京都,,東京都,,,,0\r\n"
         "6,0,丙株式会社,,丙,東京都,,東京都,,,,0\r\n5,0,丁株式会社,,丁,東京都,,東京都,,,,0\r\n",
         [](CCreditDatabase& db, const char* path) { return db.ImportCreditCsv(path); },
         [](CCreditDatabase& db) -> CRecList<CCredit>& { return db.Credits(); },
         [](CCreditDatabase& db) { return db.LoadAllCredits(); }},
        {"USER.LST",
         "5,0,甲株式会社,,甲,東京都,,東京都,,,,0,0\r\n5,0,乙株式会社,,乙,東京都,,東京都,,,,0,0\r\n"
         "6,0,丙株式会社,,丙,東京都,,東京都,,,,0,0\r\n5,0,丁株式会社,,丁,東京都,,東京都,,,,0,0\r\n",
         [](CCreditDatabase& db, const char* path) { return db.ImportUserCreditCsv(path); },
         [](CCreditDatabase& db) -> CRecList<CCredit>& { return db.UserCredits(); },
         [](CCreditDatabase& db) { return db.LoadUserCredits(); }},
    };
    std::vector<Case> cases(std::begin(csvCases), std::end(csvCases));
    for (const Case& c : csvCases) {
        cases.push_back(c);
        cases.back().givenBefore = 50;
        cases.push_back(cases.back());
        cases.back().olderBuildSince = true;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " given before " + std::to_string(c.givenBefore) +
                     (c.olderBuildSince ? ", rewritten by an older build since" : ""));
        CMessageBoxDriver::Instance().Reset();
        CCreditDatabase here;
        const std::string listFile = std::string(c.file) == "CREDIT.LST" ? Other("CREDIT.LST") : Data("USER.LST");
        std::filesystem::remove(listFile);
        if (c.givenBefore) {
            const std::vector<uint8_t> records =
                CreditListBytes({CreditRow{1, 0, "A社", "", "A社", "", "", "", "", "", 0},
                                 CreditRow{2, 0, "B社", "", "B社", "", "", "", "", "", 0}});
            std::vector<uint8_t> before = records;
            const char mark[] = "IDSGIVEN";
            before.insert(before.end(), mark, mark + 8);
            for (int k = 0; k < 4; ++k) before.push_back((uint8_t)((unsigned)c.givenBefore >> (8 * k)));
            WriteBytes(listFile, AsString(before));
            if (c.olderBuildSince) {
                ASSERT_TRUE(c.read(here));
                WriteBytes(listFile, AsString(records));
                ASSERT_TRUE(c.read(here));
            }
        }
        WriteBytes(csv(), CString(c.rows.c_str()).str());
        CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
        ASSERT_TRUE(c.import(here, CsvPath()));
        EXPECT_EQ(Boxes().back(), "ファイルからの読み込みが終わりました\n"
                                  "債権者コードが重複していた2件には、新しい債権者コードを付けました");
        // As the file holds it, for every PC.
        CCreditDatabase later;
        ASSERT_TRUE(c.read(later));
        std::map<std::string, int> codes;
        std::set<int> distinct;
        for (INT_PTR i = 0; i < c.list(later).GetSize(); ++i) {
            codes[c.list(later)[i]->shortName.str()] = c.list(later)[i]->code;
            distinct.insert(c.list(later)[i]->code);
        }
        ASSERT_EQ(codes.size(), 4u);
        EXPECT_EQ(distinct.size(), 4u);
        EXPECT_EQ(codes[CString("甲").str()], 5);
        EXPECT_EQ(codes[CString("丙").str()], 6);
        EXPECT_GT(codes[CString("乙").str()], std::max(6, c.givenBefore));
        EXPECT_GT(codes[CString("丁").str()], std::max(6, c.givenBefore));
    }
}

// Rows that name no code never count as renumbered, and a code such a row took never goes to a later
// row that names it: the named one keeps its code.
TEST_F(CreditCsv, ARowNamingACodeKeepsItOverARowWithoutACode) {
    WriteBytes(csv(), CString(",0,甲株式会社,,甲,東京都,,東京都,,,,0\r\n1,0,乙株式会社,,乙,東京都,,東京都,,,,0\r\n").str());
    CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
    ASSERT_TRUE(db.ImportCreditCsv(CsvPath()));
    EXPECT_EQ(Boxes().back(), "ファイルからの読み込みが終わりました");
    CRecList<CCredit>& l = db.Credits();
    ASSERT_EQ(l.GetSize(), 2);
    EXPECT_EQ(l[1]->shortName, "乙");
    EXPECT_EQ(l[1]->code, 1);
    EXPECT_NE(l[0]->code, 1);
    EXPECT_GE(l[0]->code, 1);
}

}  // namespace

namespace {

std::string ListWithCodesGiven(const std::vector<CreditRow>& rows, int given) {
    std::vector<uint8_t> b = CreditListBytes(rows);
    if (given) {
        const char mark[] = "IDSGIVEN";
        b.insert(b.end(), mark, mark + 8);
        for (int k = 0; k < 4; ++k) b.push_back((uint8_t)((unsigned)given >> (8 * k)));
    }
    return AsString(b);
}

CreditRow NamedCreditRow(int code, const std::string& name) {
    return CreditRow{code, 0, name, "", name, "", "", "", "", "", 0};
}

// CREDIT.LST gave code 9 and dropped it (its records 1 and 2 left): rows of an import that name no code,
// with an empty ID or in the layout without one, take codes as a new creditor of the list does, above
// 9, whether the file still says 9 or only this PC's record of codes given does (an older build wrote
// the records alone since).
TEST_F(CreditCsv, MakerRowsWithoutACodeTakeCodesAboveEveryCodeGiven) {
    for (const bool onlyThisPcKnows : {false, true}) {
        SCOPED_TRACE(onlyThisPcKnows ? "this PC's record alone" : "the file's highest code given");
        CMessageBoxDriver::Instance().Reset();
        const std::string settings = dir / (onlyThisPcKnows ? "record" : "file");
        std::filesystem::create_directories(settings);
        const std::vector<CreditRow> two = {NamedCreditRow(1, "A社"), NamedCreditRow(2, "B社")};
        WriteBytes(Other("CREDIT.LST"), ListWithCodesGiven(two, onlyThisPcKnows ? 0 : 9));
        if (onlyThisPcKnows)
            WriteBytes(settings + "/CODES.GIVEN", "9\t" + ToNativePath(FileInFolder(AppServices().otherFolder, "CREDIT.LST")) + "\n");
        CCreditDatabase here;
        here.codesGivenFile = [settings] { return settings + "/CODES.GIVEN"; };
        WriteBytes(csv(), CString("1,0,甲株式会社,本店,甲,東京都,,東京都,,,,0\r\n"
                                  ",0,乙株式会社,本店,乙,東京都,,東京都,,,,0\r\n"
                                  "丙株式会社,本店,丙,,東京都,,,,0\r\n")
                              .str());
        CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
        ASSERT_TRUE(here.ImportCreditCsv(CsvPath()));
        CCreditDatabase later;
        ASSERT_TRUE(later.LoadAllCredits());
        std::map<std::string, int> codes;
        for (INT_PTR i = 0; i < later.Credits().GetSize(); ++i)
            codes[later.Credits()[i]->shortName.str()] = later.Credits()[i]->code;
        ASSERT_EQ(codes.size(), 3u);
        EXPECT_EQ(codes[CString("甲").str()], 1);
        EXPECT_GT(codes[CString("乙").str()], 9);
        EXPECT_GT(codes[CString("丙").str()], 9);
        EXPECT_NE(codes[CString("乙").str()], codes[CString("丙").str()]);
    }
}

// The highest code given lies near the very top of the code range and the codes above it are held
// (rows of the CSV, the office's creditors): every row takes a code of the range, none held twice.
TEST_F(CreditCsv, AnImportNearTheTopOfTheCodeRangeStaysInIt) {
    constexpr int kTop = INT_MAX - 1100;
    std::vector<CreditRow> topCodes;
    for (int c = kTop + 1; c > 0 && c <= INT_MAX; ++c) {
        topCodes.push_back(NamedCreditRow(c, "U" + std::to_string(c)));
        if (c == INT_MAX) break;
    }
    struct Case {
        const char* file;
        std::function<void()> before;
        std::string rows;
        std::function<BOOL(CCreditDatabase&, const char*)> import;
        std::function<BOOL(CCreditDatabase&)> read;
        std::function<CRecList<CCredit>&(CCreditDatabase&)> list;
    };
    std::string userRows;
    for (const CreditRow& r : topCodes) userRows += std::to_string(r.code) + ",0," + r.official + ",,"+ r.official + ",,,,,,,0,0\r\n";
    for (int i = 0; i < 3; ++i) userRows += "新" + std::to_string(i) + "株式会社,本店,新" + std::to_string(i) + ",,東京都,,,,0,0\r\n";
    const Case cases[] = {
        {"USER.LST: the CSV names every code above the highest given",
         [&] { WriteBytes(Data("USER.LST"), ListWithCodesGiven({NamedCreditRow(1, "A社")}, kTop)); }, userRows,
         [](CCreditDatabase& db, const char* path) { return db.ImportUserCreditCsv(path); },
         [](CCreditDatabase& db) { return db.LoadUserCredits(); },
         [](CCreditDatabase& db) -> CRecList<CCredit>& { return db.UserCredits(); }},
        {"CREDIT.LST: USER.LST holds every code above the highest given",
         [&] {
             WriteBytes(Other("CREDIT.LST"), ListWithCodesGiven({NamedCreditRow(1, "A社")}, kTop));
             WriteBytes(Data("USER.LST"), ListWithCodesGiven(topCodes, 0));
         },
         "5,0,甲株式会社,本店,甲,東京都,,東京都,,,,0\r\n5,0,乙株式会社,本店,乙,東京都,,東京都,,,,0\r\n"
         ",0,丙株式会社,本店,丙,東京都,,東京都,,,,0\r\n",
         [](CCreditDatabase& db, const char* path) { return db.ImportCreditCsv(path); },
         [](CCreditDatabase& db) { return db.LoadAllCredits(); },
         [](CCreditDatabase& db) -> CRecList<CCredit>& { return db.Credits(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CMessageBoxDriver::Instance().Reset();
        c.before();
        WriteBytes(csv(), CString(c.rows.c_str()).str());
        CCreditDatabase here;
        CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
        ASSERT_TRUE(c.import(here, CsvPath()));
        CCreditDatabase later;
        ASSERT_TRUE(c.read(later));
        std::set<int> held;
        if (c.list(later).GetSize() < (INT_PTR)topCodes.size())
            for (const CreditRow& r : topCodes) held.insert(r.code);
        for (INT_PTR i = 0; i < c.list(later).GetSize(); ++i) {
            const int code = c.list(later)[i]->code;
            EXPECT_GE(code, 1) << c.list(later)[i]->shortName;
            EXPECT_TRUE(held.insert(code).second) << code;
        }
    }
}

// A flag field holds a flag word: in every row of both creditor lists, with a code or without, a number
// too large for one leaves the row out, named in the closing words with the others, never capped.
TEST_F(CreditCsv, AFlagFieldTooLargeForAFlagLeavesTheRowOutInEveryRow) {
    struct Row {
        const char* list;
        bool user;
        std::function<std::string(const char* flags)> row;  // the row of 乙 with these flags
    };
    const Row rows[] = {
        {"CREDIT.LST with a code", false,
         [](const char* f) { return std::string("8,") + f + ",乙株式会社,本店,乙,東京都,,東京都,,,,0"; }},
        {"USER.LST with a code", true,
         [](const char* f) { return std::string("8,") + f + ",乙株式会社,本店,乙,東京都,,東京都,,,,0,0"; }},
        {"USER.LST without a code", true,
         [](const char* f) { return std::string("乙株式会社,本店,乙,,東京都,,,,") + f + ",0"; }},
    };
    const char* const tooLarge[] = {"99999999999", "９９９９９９９９９９９", "2147483648", "99999999999999999999999"};
    const struct {
        const char* text;
        int flags;
    } read[] = {{"１", 1}, {"2147483647", INT_MAX}, {"", 0}};
    const auto importOf = [](bool user, const char* path) {
        CCreditDatabase here;
        CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
        EXPECT_TRUE(user ? here.ImportUserCreditCsv(path) : here.ImportCreditCsv(path));
        CRecList<CCredit>& l = user ? here.UserCredits() : here.Credits();
        std::vector<std::pair<std::string, int>> out;
        for (INT_PTR i = 0; i < l.GetSize(); ++i) out.emplace_back(l[i]->shortName.str(), l[i]->flags);
        return out;
    };
    const std::string good = "7,0,甲株式会社,本店,甲,東京都,,東京都,,,,0,0";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.list);
        CMessageBoxDriver::Instance().Reset();
        std::string text = good + "\r\n";
        CString told = "ファイルからの読み込みが終わりました\nフラグとして読めない次の行は読み込みませんでした。";
        for (const char* f : tooLarge) {
            text += r.row(f) + "\r\n";
            told += "\n" + CString(r.row(f).c_str());
        }
        WriteBytes(csv(), CString(text.c_str()).str());
        EXPECT_EQ(importOf(r.user, CsvPath()), (std::vector<std::pair<std::string, int>>{{CString("甲").str(), 0}}));
        const std::vector<CString> shown = Boxes();
        EXPECT_EQ(shown.back(), told);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), CString("数値が大きすぎます")), 0);
        for (const auto& f : read) {
            SCOPED_TRACE(f.text);
            CMessageBoxDriver::Instance().Reset();
            WriteBytes(csv(), CString((r.row(f.text) + "\r\n").c_str()).str());
            EXPECT_EQ(importOf(r.user, CsvPath()), (std::vector<std::pair<std::string, int>>{{CString("乙").str(), f.flags}}));
            EXPECT_EQ(Boxes().back(), "ファイルからの読み込みが終わりました");
        }
    }
}

// A code field is a code only when it is all digits within the range; a row whose first field reads
// as another number is neither a code nor a name: it is left out, and the clerk is told which. So in
// every list the office imports, the head offices' as the creditors'.
TEST_F(CreditCsv, ARowWhoseCodeIsNoCodeIsLeftOutAndNamed) {
    const char* const notCodes[] = {"-3", "12.0", "0", "+4", "99999999999", "1e3"};
    using Read = std::vector<std::pair<int, std::string>>;
    struct List {
        const char* file;
        const char* field;  // what the first field is called in the closing message
        const char* goodTail;
        const char* badTail;
        std::function<Read(const char* path)> import;  // the codes and names the list holds after it
    };
    const auto credits = [](bool user) {
        return [user](const char* path) {
            CCreditDatabase db;
            EXPECT_TRUE(user ? db.ImportUserCreditCsv(path) : db.ImportCreditCsv(path));
            CRecList<CCredit>& l = user ? db.UserCredits() : db.Credits();
            Read out;
            for (INT_PTR i = 0; i < l.GetSize(); ++i) out.push_back({l[i]->code, l[i]->shortName.str()});
            return out;
        };
    };
    const auto headOffices = [](bool user) {
        return [user](const char* path) {
            CHontenDatabase db;
            EXPECT_TRUE(user ? db.ImportUserHontenCsv(path) : db.ImportHontenCsv(path));
            CRecList<CHonten>& l = user ? db.User() : db.Main();
            Read out;
            for (INT_PTR i = 0; i < l.GetSize(); ++i) out.push_back({l[i]->id, l[i]->name.str()});
            return out;
        };
    };
    const List lists[] = {
        {"CREDIT.LST", "債権者コード", ",0,甲株式会社,本店,甲,東京都,,東京都,,,,0", ",0,乙株式会社,本店,乙,東京都,,東京都,,,,0",
         credits(false)},
        {"USER.LST", "債権者コード", ",0,甲株式会社,本店,甲,東京都,,東京都,,,,0,0",
         ",0,乙株式会社,本店,乙,東京都,,東京都,,,,0,0", credits(true)},
        {"HONTEN.LST", "本店ID", ",甲,,,,", ",乙,,,,", headOffices(false)},
        {"UHONTEN.LST", "本店ID", ",甲,,,,", ",乙,,,,", headOffices(true)},
    };
    for (const List& l : lists) {
        for (const char* notCode : notCodes) {
            SCOPED_TRACE(std::string(l.file) + " " + notCode);
            CMessageBoxDriver::Instance().Reset();
            const std::string bad = std::string(notCode) + l.badTail;
            const std::string good = std::string("7") + l.goodTail;
            WriteBytes(csv(), CString((good + "\r\n" + bad + "\r\n").c_str()).str());
            CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
            EXPECT_EQ(l.import(CsvPath()), (Read{{7, CString("甲").str()}}));
            EXPECT_EQ(Boxes().back(), "ファイルからの読み込みが終わりました\n" + CString(l.field) +
                                          "として読めない次の行は読み込みませんでした。\n" + CString(bad.c_str()));
        }
    }
    // A head office's id field holds no name: one that reads digits only in part is no id either, nor
    // is 65535, which means no head office as 0 does.
    for (const List& l : lists) {
        if (std::string(l.field) != "本店ID") continue;
        for (const char* notId : {"－３", "１２．０", "No.5", "65535"}) {
            SCOPED_TRACE(std::string(l.file) + " " + notId);
            CMessageBoxDriver::Instance().Reset();
            const std::string bad = std::string(notId) + l.badTail;
            WriteBytes(csv(), CString((std::string("7") + l.goodTail + "\r\n" + bad + "\r\n").c_str()).str());
            CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
            EXPECT_EQ(l.import(CsvPath()), (Read{{7, CString("甲").str()}}));
            EXPECT_EQ(Boxes().back(), "ファイルからの読み込みが終わりました\n本店IDとして読めない次の行は読み込みませんでした。\n" +
                                          CString(bad.c_str()));
        }
    }
    // A creditor's head-office id is a code field too: a number that is no id leaves the row out, named;
    // empty, 0 (none), 65535 (the index's) and an id, full-width or not, are read.
    struct HeadOffice {
        const char* file;
        std::function<std::string(const char* headOffice)> row;  // the row of 甲, code 7
        bool user;
    };
    const HeadOffice heads[] = {
        {"CREDIT.LST", [](const char* h) { return std::string("7,0,甲株式会社,本店,甲,東京都,,東京都,,,,") + h; }, false},
        {"USER.LST", [](const char* h) { return std::string("7,0,甲株式会社,本店,甲,東京都,,東京都,,,,0,") + h; }, true},
    };
    const auto headOfficesOf = [](bool user, const char* path) {
        CCreditDatabase db;
        EXPECT_TRUE(user ? db.ImportUserCreditCsv(path) : db.ImportCreditCsv(path));
        CRecList<CCredit>& l = user ? db.UserCredits() : db.Credits();
        std::vector<int> out;
        for (INT_PTR i = 0; i < l.GetSize(); ++i) out.push_back(l[i]->headOfficeId);
        return out;
    };
    for (const HeadOffice& h : heads) {
        for (const char* notId : {"12.0", "-3", "99999999999", "1e3", "No.5"}) {
            SCOPED_TRACE(std::string(h.file) + " head office " + notId);
            CMessageBoxDriver::Instance().Reset();
            const std::string bad = h.row(notId);
            WriteBytes(csv(), CString((bad + "\r\n").c_str()).str());
            CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
            EXPECT_EQ(headOfficesOf(h.user, CsvPath()), std::vector<int>{});
            EXPECT_EQ(Boxes().back(), "ファイルからの読み込みが終わりました\n本店IDとして読めない次の行は読み込みませんでした。\n" +
                                          CString(bad.c_str()));
        }
        const struct {
            const char* text;
            int id;
        } reads[] = {{"", 0}, {"0", 0}, {"65535", 65535}, {"５", 5}, {"12", 12}};
        for (const auto& r : reads) {
            SCOPED_TRACE(std::string(h.file) + " head office " + r.text);
            CMessageBoxDriver::Instance().Reset();
            WriteBytes(csv(), CString((h.row(r.text) + "\r\n").c_str()).str());
            CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
            EXPECT_EQ(headOfficesOf(h.user, CsvPath()), std::vector<int>{r.id});
            EXPECT_EQ(Boxes().back(), "ファイルからの読み込みが終わりました");
        }
    }
    // USER.LST's row without a code holds a flag field of digits: one too large for a flag leaves the
    // row out, and every such row is named in the closing words, never in one box per row.
    {
        CMessageBoxDriver::Instance().Reset();
        const auto row = [](const char* flags) {
            return std::string("乙株式会社,本店,乙,,東京都,,,,") + flags + ",0";
        };
        const std::vector<std::string> bad = {row("99999999999"), row("９９９９９９９９９９９"), row("2147483648"),
                                              row("99999999999999999999999")};
        std::string text = row("１") + "\r\n";
        for (const std::string& b : bad) text += b + "\r\n";
        WriteBytes(csv(), CString(text.c_str()).str());
        CCreditDatabase here;
        CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
        ASSERT_TRUE(here.ImportUserCreditCsv(CsvPath()));
        ASSERT_EQ(here.UserCredits().GetSize(), 1);
        EXPECT_EQ(here.UserCredits()[0]->flags, 1);
        CString told = "ファイルからの読み込みが終わりました\nフラグとして読めない次の行は読み込みませんでした。";
        for (const std::string& b : bad) told += "\n" + CString(b.c_str());
        const std::vector<CString> shown = Boxes();
        EXPECT_EQ(shown.back(), told);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), CString("数値が大きすぎます")), 0);
    }
    // A code typed in full-width digits is the code, in every list, as the head-office lists always read it.
    for (const List& l : lists) {
        SCOPED_TRACE(std::string(l.file) + " full-width");
        CMessageBoxDriver::Instance().Reset();
        WriteBytes(csv(), CString((std::string("１２") + l.goodTail + "\r\n").c_str()).str());
        CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
        EXPECT_EQ(l.import(CsvPath()), (Read{{12, CString("甲").str()}}));
        EXPECT_EQ(Boxes().back(), "ファイルからの読み込みが終わりました");
    }
    // A name that only begins like a number is a name: the row is read in the layout without a code.
    for (const char* name : {"7-11", "1.2.3", "3社"}) {
        SCOPED_TRACE(name);
        CMessageBoxDriver::Instance().Reset();
        WriteBytes(csv(), CString((std::string(name) + ",本店,乙,,東京都,,,,0\r\n").c_str()).str());
        CCreditDatabase here;
        CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
        ASSERT_TRUE(here.ImportCreditCsv(CsvPath()));
        ASSERT_EQ(here.Credits().GetSize(), 1);
        EXPECT_EQ(here.Credits()[0]->officialName, name);
        EXPECT_GE(here.Credits()[0]->code, 1);
        EXPECT_EQ(Boxes().back(), "ファイルからの読み込みが終わりました");
    }
}

// Every master list's import names its refused rows by the one rule of every import's report: the
// first five, then how many more ("ほか%d行"); a row of thousands of characters by its head.
TEST_F(CreditCsv, RefusedRowsAreNamedFiveAndCountedInEveryListImport) {
    struct List {
        const char* file;
        const char* field;
        const char* tail;  // a row after its first field
        std::function<bool(const char* path)> import;
    };
    const auto credits = [](bool user) {
        return [user](const char* path) {
            CCreditDatabase db;
            return (user ? db.ImportUserCreditCsv(path) : db.ImportCreditCsv(path)) != FALSE;
        };
    };
    const auto headOffices = [](bool user) {
        return [user](const char* path) {
            CHontenDatabase db;
            return (user ? db.ImportUserHontenCsv(path) : db.ImportHontenCsv(path)) != FALSE;
        };
    };
    const List lists[] = {
        {"CREDIT.LST", "債権者コード", ",0,乙株式会社,本店,乙,東京都,,東京都,,,,0", credits(false)},
        {"USER.LST", "債権者コード", ",0,乙株式会社,本店,乙,東京都,,東京都,,,,0,0", credits(true)},
        {"HONTEN.LST", "本店ID", ",乙,,,,", headOffices(false)},
        {"UHONTEN.LST", "本店ID", ",乙,,,,", headOffices(true)},
    };
    for (const List& l : lists) {
        SCOPED_TRACE(l.file);
        CMessageBoxDriver::Instance().Reset();
        std::string text = std::string("7") + l.tail + "\r\n";
        CString told = "ファイルからの読み込みが終わりました\n" + CString(l.field) + "として読めない次の行は読み込みませんでした。";
        const std::string longName(200, 'x');
        for (int i = 1; i <= 7; ++i) {
            const std::string row = "-" + std::to_string(i) + (i == 1 ? "," + longName : std::string()) + l.tail;
            text += row + "\r\n";
            if (i <= 5) told += "\n" + (i == 1 ? CString(row.substr(0, 80).c_str()) + "…" : CString(row.c_str()));
        }
        told += "\nほか2行";
        WriteBytes(csv(), CString(text.c_str()).str());
        CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
        EXPECT_TRUE(l.import(CsvPath()));
        EXPECT_EQ(Boxes().back(), told);
    }
}

}  // namespace

namespace {

// A CSV of more rows than the list can hold: the import replaces nothing (a list written so could
// not be read again by any PC), the clerk is told, and the list stays as the file holds it.
TEST_F(CreditCsv, AnImportOfMoreRowsThanTheListHoldsReplacesNothing) {
    struct List {
        const char* file;
        std::string path;
        const char* rowTail;
        std::function<BOOL(CCreditDatabase&, const char*)> import;
        std::function<BOOL(CCreditDatabase&)> read;
        std::function<CRecList<CCredit>&(CCreditDatabase&)> list;
    };
    const List lists[] = {
        {"CREDIT.LST", Other("CREDIT.LST"), ",0,社,,社,東京都,,東京都,,,,0",
         [](CCreditDatabase& db, const char* path) { return db.ImportCreditCsv(path); },
         [](CCreditDatabase& db) { return db.LoadAllCredits(); },
         [](CCreditDatabase& db) -> CRecList<CCredit>& { return db.Credits(); }},
        {"USER.LST", Data("USER.LST"), ",0,社,,社,東京都,,東京都,,,,0,0",
         [](CCreditDatabase& db, const char* path) { return db.ImportUserCreditCsv(path); },
         [](CCreditDatabase& db) { return db.LoadUserCredits(); },
         [](CCreditDatabase& db) -> CRecList<CCredit>& { return db.UserCredits(); }},
    };
    std::string many;
    for (const List& l : lists) {
        SCOPED_TRACE(l.file);
        CMessageBoxDriver::Instance().Reset();
        const std::string before = AsString(CreditListBytes({NamedCreditRow(1, "A社")}));
        WriteBytes(l.path, before);
        many.clear();
        for (int c = 1; c <= CCreditDatabase::kMaxCredits + 1; ++c) many += std::to_string(c) + l.rowTail + "\r\n";
        WriteBytes(csv(), CString(many.c_str()).str());
        CCreditDatabase here;
        CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
        EXPECT_FALSE(l.import(here, CsvPath()));
        EXPECT_TRUE(ReadBytes(l.path) == before);
        const CString told = CString::Printf("%sには%d件までしか登録できないため、読み込んだデータでは置き換えませんでした。",
                                             l.file, CCreditDatabase::kMaxCredits);
        EXPECT_NE(std::find(Boxes().begin(), Boxes().end(), told), Boxes().end());
        ASSERT_EQ(l.list(here).GetSize(), 1);
        EXPECT_EQ(l.list(here)[0]->shortName, "A社");
        CCreditDatabase later;
        EXPECT_TRUE(l.read(later));
        EXPECT_EQ(l.list(later).GetSize(), 1);
    }
    // So for the head offices' lists.
    struct HeadOffices {
        const char* file;
        std::string path;
        bool user;
    };
    const HeadOffices headOffices[] = {{"HONTEN.LST", Other("HONTEN.LST"), false}, {"UHONTEN.LST", Data("UHONTEN.LST"), true}};
    for (const HeadOffices& h : headOffices) {
        SCOPED_TRACE(h.file);
        CMessageBoxDriver::Instance().Reset();
        CHontenDatabase first;
        auto* one = new CHonten;
        one->id = h.user ? CHontenDatabase::kFirstUserId : 1;
        one->name = "A社";
        (h.user ? first.User() : first.Main()).Add(one);
        ASSERT_TRUE(h.user ? first.SaveUserHonten() : first.SaveHonten());
        const std::string before = ReadBytes(h.path);
        many.clear();
        // From 70000: 65535 names no head office.
        for (int id = 70000; id <= 70000 + CHontenDatabase::kMaxHonten; ++id) many += std::to_string(id) + ",x\r\n";
        WriteBytes(csv(), many);
        CHontenDatabase here;
        CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
        EXPECT_FALSE(h.user ? here.ImportUserHontenCsv(CsvPath()) : here.ImportHontenCsv(CsvPath()));
        EXPECT_TRUE(ReadBytes(h.path) == before);
        const CString told = CString::Printf("%sには%d件までしか登録できないため、読み込んだデータでは置き換えませんでした。",
                                             h.file, CHontenDatabase::kMaxHonten);
        const std::vector<CString> shown = Boxes();
        EXPECT_NE(std::find(shown.begin(), shown.end(), told), shown.end());
        CRecList<CHonten>& list = h.user ? here.User() : here.Main();
        ASSERT_EQ(list.GetSize(), 1);
        EXPECT_EQ(list[0]->name, "A社");
    }
}

// A spreadsheet saves its trailing rows as separators alone (blanks between them too): such a row is no
// creditor and no head office in any list. It is not counted in the question either, and nothing
// nameless is added with a number of its own.
TEST_F(CreditCsv, RowsOfSeparatorsAndBlanksAloneAreNoRecords) {
    using Read = std::vector<std::pair<int, std::string>>;
    const struct {
        const char* file;
        const char* good;
        int code;  // the good row's number once read
        std::function<Read(const char* path)> import;
    } lists[] = {
        {"CREDIT.LST", "7,0,甲株式会社,本店,甲,東京都,,東京都,,,,0", 7,
         [](const char* path) {
             CCreditDatabase d;
             EXPECT_TRUE(d.ImportCreditCsv(path));
             Read out;
             for (INT_PTR i = 0; i < d.Credits().GetSize(); ++i)
                 out.push_back({d.Credits()[i]->code, d.Credits()[i]->shortName.str()});
             return out;
         }},
        {"USER.LST", "7,0,甲株式会社,本店,甲,東京都,,東京都,,,,0,0", 7,
         [](const char* path) {
             CCreditDatabase d;
             EXPECT_TRUE(d.ImportUserCreditCsv(path));
             Read out;
             for (INT_PTR i = 0; i < d.UserCredits().GetSize(); ++i)
                 out.push_back({d.UserCredits()[i]->code, d.UserCredits()[i]->shortName.str()});
             return out;
         }},
        {"HONTEN.LST", "7,甲,,,,", 7,
         [](const char* path) {
             CHontenDatabase d;
             EXPECT_TRUE(d.ImportHontenCsv(path));
             Read out;
             for (INT_PTR i = 0; i < d.Main().GetSize(); ++i) out.push_back({d.Main()[i]->id, d.Main()[i]->name.str()});
             return out;
         }},
        {"UHONTEN.LST", "7,甲,,,,", 7,
         [](const char* path) {
             CHontenDatabase d;
             EXPECT_TRUE(d.ImportUserHontenCsv(path));
             Read out;
             for (INT_PTR i = 0; i < d.User().GetSize(); ++i) out.push_back({d.User()[i]->id, d.User()[i]->name.str()});
             return out;
         }},
        // Numbered by its place: the one row written is the first.
        {"TERASU.LST", "甲株式会社,本店,甲,,東京都,,,,", 1,
         [](const char* path) {
             CTerasuDatabase d;
             EXPECT_TRUE(d.ImportCsv(path));
             Read out;
             for (INT_PTR i = 0; i < d.List().GetSize(); ++i)
                 out.push_back({d.List()[i]->code, d.List()[i]->shortName.str()});
             return out;
         }},
    };
    for (const auto& l : lists)
        for (const char* empty : {",", ",,,,,,,,,,,,", "　,\t, ,", "\"　\",\"\",", "\"\r\n\",,"}) {
            SCOPED_TRACE(std::string(l.file) + " [" + empty + "]");
            CMessageBoxDriver::Instance().Reset();
            WriteBytes(csv(), CString((std::string(l.good) + "\r\n" + empty + "\r\n" + empty + "\r\n").c_str()).str());
            CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
            EXPECT_EQ(l.import(CsvPath()), (Read{{l.code, CString("甲").str()}}));
            ASSERT_FALSE(Boxes().empty());
            EXPECT_EQ(Boxes().front(), "1件のデータで" + CString(l.file) + "を置き換えます。よろしいですか？");
            EXPECT_EQ(Boxes().back(), "ファイルからの読み込みが終わりました");
        }
}

}  // namespace
