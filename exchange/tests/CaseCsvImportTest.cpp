// The memo-text and cash-ledger imports on debtor files in a temporary data folder: which cases
// they change, what they leave alone, and the cases another PC holds.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "common/Csv.h"
#include "common/TypedNumber.h"
#include "core/CodePage.h"
#include "core/SafeFile.h"
#include "core/File.h"
#include "exchange/CaseCsvImport.h"
#include "common/ImportReport.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Daifuku.h"
#include "model/CustLock.h"
#include "testing/MessageBoxDriver.h"
#include "testing/TempFolder.h"

namespace {

struct CaseImportDebtor {
    const char* name;
    const char* number;
    const char* reading;
};

// Debtor files in a temporary DATA folder, held in full in the debtor list as after a whole-list load.
class CaseCsvImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetAppServices(&app);
        CMessageBoxDriver::Instance().Reset();
        app.askWhenHeld = [this](const CString& name) {
            asked.Add(name);
            return (int)CCustLock::answerCancel;
        };
    }
    void TearDown() override {
        for (INT_PTR i = 0; i < app.custList->GetSize(); ++i) delete app.custList->GetAt(i);
        app.custList->RemoveAll();
        SetAppServices(nullptr);
    }
    void Make(std::initializer_list<CaseImportDebtor> debtors) {
        int id = 0x100;
        for (const CaseImportDebtor& d : debtors) {
            CCust c;
            c.ID = id++;
            c.Name = d.name;
            c.NumberID = d.number;
            c.Yomi = d.reading;
            c.caseLog = "古いメモ\r\n";
            c.filePath.Format("%s/%X.CUS", (const char*)data.Path(), c.ID);
            EXPECT_TRUE(c.SaveToFile());
            auto* entry = new CCust;
            entry->filePath = c.filePath;
            entry->ReloadIfNewer(true);
            app.custList->Add(entry);
        }
    }
    std::unique_ptr<CCust> Saved(int i) const {
        auto c = std::make_unique<CCust>();
        c->filePath = app.custList->GetAt(i)->filePath;
        c->ReloadIfNewer(true);
        return c;
    }
    std::string File(const char* name, const CString& text) {
        WriteBytes(data / name, text.GetString());
        return data / name;
    }
    std::vector<CString> Boxes() const {
        std::vector<CString> out;
        for (const auto& b : CMessageBoxDriver::Instance().MessageBoxes()) out.push_back(b.text);
        return out;
    }

    CAppServices app;
    TempFolder data;
    CStringArray asked;
};

bool RunMemoImport(const std::string& path, CStringArray* notLocked = nullptr, std::vector<int>* refusedLines = nullptr) {
    CStdioFile f;
    EXPECT_TRUE(f.Open(FromNativePath(path), CFile::modeRead | CFile::shareDenyWrite));
    CMemoTextImport import(f, "☆定型\r\n");
    bool ok = import.Run();
    if (notLocked) notLocked->Copy(import.notLocked);
    if (refusedLines) {
        for (const CImportRefusedLine& r : import.refused) refusedLines->push_back(r.line);
    }
    return ok;
}

}  // namespace

TEST_F(CaseCsvImportTest, MemoTextGoesToEveryDebtorWithTheNumber) {
    Make({{"一郎", "A1", ""}, {"二郎", "B2", ""}, {"三郎", "A1", ""}, {"四郎", "C3", ""}, {"五郎", "", ""}});
    // Read in pieces of 4,095 characters, this line would leave a piece "B2,x" behind.
    const CString longField = CString("Z9") + std::string(4093, ' ').c_str() + "B2,x";
    // A quoted field running over a line end swallows that line ("C3" is no row of its own); a line
    // far longer than 4,095 characters is one line; the last line has no line end.
    const std::string path = File("memo.csv", CString("\"管理番号\",氏名\r\n"
                                                      "A1,x\r\n"
                                                      "\"続く\r\nC3\",y\r\n") +
                                                  longField + "\r\n,\r\nB2");
    CStringArray notLocked;
    std::vector<int> refusedLines;
    EXPECT_TRUE(RunMemoImport(path, &notLocked, &refusedLines));
    // The rows naming no debtor are named by the line they begin on, the quoted line end counted.
    EXPECT_EQ(refusedLines, (std::vector<int>{3, 5}));
    const char* want[] = {"☆定型\r\n古いメモ\r\n", "☆定型\r\n古いメモ\r\n", "☆定型\r\n古いメモ\r\n", "古いメモ\r\n", "古いメモ\r\n"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Saved(i)->caseLog, CString(want[i])) << i;
    EXPECT_EQ(notLocked.GetSize(), 0);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(CaseCsvImportTest, MemoFileMustStartWithTheNumberHeader) {
    Make({{"一郎", "A1", ""}});
    for (const char* text : {"氏名,管理番号\r\nA1\r\n", " 管理番号\r\nA1\r\n"}) {
        EXPECT_FALSE(RunMemoImport(File("memo.csv", text))) << text;
        EXPECT_EQ(Saved(0)->caseLog, "古いメモ\r\n");
    }
    EXPECT_TRUE(RunMemoImport(File("empty.csv", "")));
}

TEST_F(CaseCsvImportTest, MemoSkipsAndNamesTheCaseAnotherPcHolds) {
    Make({{"一郎", "A1", ""}, {"二郎", "A1", ""}});
    CFile held;
    ASSERT_TRUE(held.Open(app.custList->GetAt(0)->filePath, CFile::modeWrite | CFile::shareDenyWrite));
    CStringArray notLocked;
    EXPECT_TRUE(RunMemoImport(File("memo.csv", "管理番号\r\nA1\r\n"), &notLocked));
    held.Close();
    ASSERT_EQ(notLocked.GetSize(), 1);
    EXPECT_EQ(notLocked[0], "一郎");
    EXPECT_EQ(asked.GetSize(), 1);
    EXPECT_EQ(Saved(0)->caseLog, "古いメモ\r\n");
    EXPECT_EQ(Saved(1)->caseLog, "☆定型\r\n古いメモ\r\n");
}

// An amount of the ledger file is read whole, full-width figures as half-width ones, or its line is
// refused: never posted with the figures in front of the first it could not read.
TEST(LedgerAmount, IsReadWholeOrRefused) {
    // read: false refuses the line; a field without a figure other than nought is no amount.
    struct Case { const char* text; int want; bool read; } cases[] = {
        {"1000", 1000, true}, {" 25", 25, true}, {"-30", -30, true}, {"12abc", 0, false},
        {"\"500\"", 0, false}, {"", 0, true}, {"abc", 0, true}, {"出金", 0, true}, {"0", 0, true},
        {"\"0\"", 0, true}, {"１０００", 1000, true}, {"0.5", 0, false},
        // Mixed widths: the whole number, never its leading figures.
        {"1５００", 1500, true}, {"１5００", 1500, true}, {"１,5００", 1500, true}, {"1５ab", 0, false},
        {"1５.5", 0, false}, {"1,5００", 1500, true}, {"1,5０", 0, false},
        // Full-width figures of a file saved as UTF-8 (１０００, ０), read as they stand.
        {"\xEF\xBC\x91\xEF\xBC\x90\xEF\xBC\x90\xEF\xBC\x90", 0, false}, {"\xEF\xBC\x90", 0, true},
        {"2147483647", 2147483647, true}, {"2147483648", 0, false}, {"99999999999999999999", 0, false},
    };
    for (const Case& c : cases) {
        int amount = -1;
        EXPECT_EQ(ReadImportedAmount(c.text, amount), c.read) << c.text;
        EXPECT_EQ(amount, c.want) << c.text;
    }
}

TEST_F(CaseCsvImportTest, LedgerLinesFindTheirDebtorByNumberOrReading) {
    Make({{"一郎", "A1", "ｲﾁﾛｳ"}, {"二郎", "B2", "ABC ﾀﾛｳ"}, {"三郎", "", ""}, {"四郎", "A1", "シロウ"},
          {"五郎", "E5", "ｺﾞﾛｳ"}, {"旧五郎", "E5", "ｺﾞﾛｳ"}, {"六郎", "F6", "ﾛｸﾛｳ"}});
    app.custList->GetAt(5)->flags |= CCust::flagWithdrawn;
    app.custList->GetAt(6)->flags |= CCust::flagWithdrawn;
    CLedgerHistoryImport import(*app.custList);
    struct Case { const char* number; const char* name; int want; } cases[] = {
        {"A1", "", 3},                  // from the last debtor
        {"B2", "違う名前", 1},
        {"Z9", "ABC ﾀﾛｳ", 1},            // no number matches: the reading does
        {"", "ＡＢＣ　ﾀﾛｳ", 1},          // full-width letters and blank match half-width ones
        {"", "イチロウ", -1},            // full-width katakana is not half-width katakana
        {"", "", -1},                   // naming nobody matches nobody, not the debtor without a reading
        {"　", "", -1},                 // nor does naming blanks alone, in either field
        {"\t ", "　", -1},
        {"", "\t", -1},
        {"Z9", "", -1},                 // a number found nowhere, and no name: nobody
        {"　", "ｲﾁﾛｳ", 0},             // a number of blanks alone is no number: the reading still finds
        {"E5", "", 4},                  // a live debtor before a deleted one that comes later
        {"", "ｺﾞﾛｳ", 4},
        {"F6", "", 6},                  // a deleted one alone is found (and its line refused as deleted)
        {"", "ﾛｸﾛｳ", 6},
    };
    for (const Case& c : cases) {
        CString name = c.name;
        CCust* found = import.FindDebtorForLedgerRow(c.number, name);
        int index = -1;
        for (INT_PTR i = 0; i < app.custList->GetSize(); ++i)
            if (found && app.custList->GetAt(i) == found) index = (int)i;
        EXPECT_EQ(index, c.want) << c.number << " " << c.name;
    }
}

TEST_F(CaseCsvImportTest, LedgerPostsWithdrawalsAndDepositsUnderTheLock) {
    Make({{"一郎", "A1", "ｲﾁﾛｳ"}, {"二郎", "B2", ""}, {"三郎", "C3", ""}});
    CFile held;
    ASSERT_TRUE(held.Open(app.custList->GetAt(2)->filePath, CFile::modeWrite | CFile::shareDenyWrite));
    const std::string path = File("ledger.csv",
                                  "日付,出金,入金,管理番号,依頼者名,摘要\r\n"
                                  "2020/7/1,1000,,A1,,振込手数料\r\n"
                                  "2020/7/2,300,5000,B2,,両方\r\n"
                                  "2020/7/3,\"700\",,A1,,引用符の金額\r\n"
                                  "不正な日付,100,,A1,,\r\n"
                                  "2020/7/4,,200,,ｲﾁﾛｳ\r\n"
                                  "2020/7/5,50,,,,\r\n"
                                  "2020/7/6,60,,X9,ＡＢ\r\n"
                                  "2020/7/7,70,,C3,,\r\n"
                                  "\r\n"
                                  "2020/7/8,80,,A1,,空行の後\r\n");
    CCsvFile f;
    ASSERT_TRUE(f.Open(FromNativePath(path), CFile::modeRead | CFile::shareDenyWrite));
    CLedgerHistoryImport import(*app.custList);
    import.Run(f);
    held.Close();

    auto one = Saved(0), two = Saved(1), three = Saved(2);
    ASSERT_EQ(one->Demand.ledger.GetSize(), 2);
    EXPECT_EQ(one->Demand.ledger[0]->Val, 1000);
    EXPECT_EQ(one->Demand.ledger[0]->Comment, "振込手数料");
    EXPECT_EQ(one->Demand.ledger[0]->Aite, "インポート");
    EXPECT_EQ(one->Demand.ledger[0]->Account, 1);
    EXPECT_EQ(one->Demand.receipts.GetSize(), 1);
    EXPECT_EQ(one->Demand.receipts[0]->Val, 200);
    // Both amounts of one line are posted.
    EXPECT_EQ(two->Demand.receipts.GetSize(), 1);
    EXPECT_EQ(two->Demand.receipts[0]->Val, 5000);
    bool withdrawal = false;
    for (INT_PTR i = 0; i < two->Demand.ledger.GetSize(); ++i)
        if (two->Demand.ledger[i]->Val == 300 && two->Demand.ledger[i]->Comment == "両方") withdrawal = true;
    EXPECT_TRUE(withdrawal);
    EXPECT_EQ(three->Demand.ledger.GetSize(), 0);
    ASSERT_EQ(import.notLocked.GetSize(), 1);
    EXPECT_EQ(import.notLocked[0], "三郎");
    // The lines refused are told once, after the import, with the lines taken in.
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(import.Report(), CString("入出金の履歴を3行取り込みました。\n"
                                       "取り込めなかった行が5行あります。\n"
                                       "4行目: 金額[\"700\"]を読み取れません\n"
                                       "5行目: 日付の指定が不正です\n"
                                       "7行目: 管理番号[]依頼者名[]を見つけることができませんでした\n"
                                       "8行目: 管理番号[X9]依頼者名[AB]を見つけることができませんでした\n"
                                       "9行目: 三郎はほかで使用中のため変更できませんでした"));
}

// Every kind of line the import refuses is named in its one report by its line, the first few of
// them, with how many there were; the lines taken in are counted.
TEST_F(CaseCsvImportTest, LedgerRefusedLinesAreToldOnceWithTheFirstFewAndTheirCount) {
    Make({{"一郎", "A1", ""}, {"二郎", "B2", ""}, {"削除", "D4", ""}});
    {
        auto c = Saved(1);
        c->Demand.Azukarikin = 2147483647 - 100;
        ASSERT_TRUE(c->SaveToFile());
        auto gone = Saved(2);
        gone->flags |= CCust::flagWithdrawn;
        ASSERT_TRUE(gone->SaveToFile());
        app.custList->GetAt(2)->flags |= CCust::flagWithdrawn;
    }
    CString text = "日付,出金,入金,管理番号,依頼者名,摘要\r\n"
                   "2020/7/1,100,,A1,,\r\n"        // taken in
                   "2020/7/2,100,5000,B2,,\r\n"    // the held money cannot take it
                   "2020/7/3,100,,D4,,\r\n"        // a deleted debtor
                   "2020/7/4,100,,Z9,,\r\n";       // nobody
    for (int i = 0; i < 4; ++i) text += "日付なし,100,,A1,,\r\n";
    text += "2020/7/5,100,,A1,,\r\n";
    CCsvFile f;
    ASSERT_TRUE(f.Open(FromNativePath(File("ledger.csv", text)), CFile::modeRead | CFile::shareDenyWrite));
    CLedgerHistoryImport import(*app.custList);
    import.Run(f);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(import.posted, 2);
    EXPECT_EQ(Saved(0)->Demand.ledger.GetSize(), 2);
    EXPECT_EQ(import.Report(), CString("入出金の履歴を2行取り込みました。\n"
                                       "取り込めなかった行が7行あります。\n"
                                       "3行目: 預り金が大きすぎるため、入金を記録できません。\n"
                                       "4行目: 削除は削除された債務者です\n"
                                       "5行目: 管理番号[Z9]依頼者名[]を見つけることができませんでした\n"
                                       "6行目: 日付の指定が不正です\n"
                                       "7行目: 日付の指定が不正です\n"
                                       "ほか2行"));
}

// A deposit the debtor's held money cannot take is refused, and so is the withdrawal beside it on the
// line: the line posts nothing, not half of itself. The line after it posts as ever.
TEST_F(CaseCsvImportTest, LedgerLineWhoseDepositCannotBeHeldPostsNothing) {
    Make({{"一郎", "A1", ""}});
    const int held = 2147483647 - 100;
    {
        auto c = Saved(0);
        c->Demand.Azukarikin = held;
        ASSERT_TRUE(c->SaveToFile());
    }
    const std::string path = File("ledger.csv",
                                  "日付,出金,入金,管理番号,依頼者名,摘要\r\n"
                                  "2020/7/1,300,5000,A1,,両方\r\n"
                                  "2020/7/2,400,,A1,,出金だけ\r\n");
    CCsvFile f;
    ASSERT_TRUE(f.Open(FromNativePath(path), CFile::modeRead | CFile::shareDenyWrite));
    CLedgerHistoryImport import(*app.custList);
    import.Run(f);

    auto one = Saved(0);
    ASSERT_EQ(one->Demand.ledger.GetSize(), 1);
    EXPECT_EQ(one->Demand.ledger[0]->Val, 400);
    EXPECT_EQ(one->Demand.ledger[0]->Comment, "出金だけ");
    EXPECT_EQ(one->Demand.receipts.GetSize(), 0);
    EXPECT_EQ(one->Demand.Azukarikin, held);
    EXPECT_EQ(import.posted, 1);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(import.Report(), CString("入出金の履歴を1行取り込みました。\n"
                                       "取り込めなかった行が1行あります。\n"
                                       "2行目: 預り金が大きすぎるため、入金を記録できません。"));
}

// A line that names an amount the import cannot read, or whose case it cannot open, posts nothing and
// is named in the report with why: never passed over without a word. A case another PC holds is
// asked about once however many lines name it.
TEST_F(CaseCsvImportTest, LedgerLinesItCannotPostAreNamedWithWhy) {
    Make({{"一郎", "A1", ""}, {"三郎", "C3", ""}, {"四郎", "D4", ""}, {"五郎", "E5", ""}});
    {
        // Deleted on another PC after this one read the list.
        auto gone = Saved(2);
        gone->flags |= CCust::flagWithdrawn;
        ASSERT_TRUE(gone->SaveToFile());
    }
    WriteBytes(app.custList->GetAt(3)->filePath.GetString(), "壊れたファイル");
    CFile held;
    ASSERT_TRUE(held.Open(app.custList->GetAt(1)->filePath, CFile::modeWrite | CFile::shareDenyWrite));
    const std::string path = File("ledger.csv",
                                  "日付,出金,入金,管理番号,依頼者名,摘要\r\n"
                                  "2020/7/1,\"700\",,A1,,\r\n"
                                  "2020/7/2,99999999999,,A1,,\r\n"
                                  "2020/7/3,１０００,,A1,,\r\n"
                                  "2020/7/4,100,\"5000\",A1,,\r\n"
                                  "2020/7/5,\"0\",,A1,,\r\n"
                                  "2020/7/6,100,,D4,,\r\n"
                                  "2020/7/7,100,,E5,,\r\n"
                                  "2020/7/8,100,,C3,,\r\n"
                                  "2020/7/9,200,,C3,,\r\n"
                                  "2020/7/10,300,,A1,,\r\n"
                                  "2020/7/11,,\xEF\xBC\x95\xEF\xBC\x90\xEF\xBC\x90,A1,,\n");
    CCsvFile f;
    ASSERT_TRUE(f.Open(FromNativePath(path), CFile::modeRead | CFile::shareDenyWrite));
    CLedgerHistoryImport import(*app.custList);
    import.Run(f);
    held.Close();

    struct Want { int line; const char* why; } want[] = {
        {2, "金額[\"700\"]を読み取れません"},
        {3, "金額[99999999999]を読み取れません"},
        {5, "金額[\"5000\"]を読み取れません"},
        {7, "四郎は削除された債務者です"},
        {8, "五郎のファイルを読み込めませんでした"},
        {9, "三郎はほかで使用中のため変更できませんでした"},
        {10, "三郎はほかで使用中のため変更できませんでした"},
        {12, "金額[\xEF\xBC\x95\xEF\xBC\x90\xEF\xBC\x90]を読み取れません"},
    };
    ASSERT_EQ(import.refused.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(import.refused[i].line, want[i].line) << i;
        EXPECT_EQ(import.refused[i].why, CString(want[i].why)) << i;
    }
    EXPECT_EQ(asked.GetSize(), 1);
    // The full-width amount reads as the figures it shows.
    EXPECT_EQ(import.posted, 2);
    auto one = Saved(0);
    ASSERT_EQ(one->Demand.ledger.GetSize(), 2);
    EXPECT_EQ(one->Demand.ledger[0]->Val, 1000);
    EXPECT_EQ(one->Demand.ledger[1]->Val, 300);
    EXPECT_EQ(one->Demand.receipts.GetSize(), 0);
    EXPECT_EQ(Saved(1)->Demand.ledger.GetSize(), 0);
}

// The same file imported again posts nothing again: each line the case holds already (a withdrawal or
// a receipt of its date, amount and remark) is named as taken. Lines alike in one file are as many
// lines: N of them against M on the case post N-M, so a file grown by a line posts that line alone.
TEST_F(CaseCsvImportTest, LedgerFileImportedTwicePostsEachLineOnce) {
    Make({{"一郎", "A1", ""}, {"二郎", "B2", ""}});
    const CString head = "日付,出金,入金,管理番号,依頼者名,摘要\r\n";
    const CString lines = "2020/7/1,1000,,A1,,手数料\r\n"
                          "2020/7/2,,5000,A1,,入金\r\n"
                          "2020/7/3,300,,A1,,同じ\r\n"
                          "2020/7/3,300,,A1,,同じ\r\n"
                          "2020/7/4,200,7000,B2,,両方\r\n";
    const auto run = [&](const CString& text) {
        CCsvFile f;
        EXPECT_TRUE(f.Open(FromNativePath(File("ledger.csv", text)), CFile::modeRead | CFile::shareDenyWrite));
        CLedgerHistoryImport import(*app.custList);
        import.Run(f);
        return import.Report();
    };
    const auto money = [&](int i) {
        auto c = Saved(i);
        return std::make_tuple((int)c->Demand.ledger.GetSize(), (int)c->Demand.receipts.GetSize(), c->Demand.Azukarikin);
    };
    EXPECT_EQ(run(head + lines), "入出金の履歴を5行取り込みました。");
    const auto two = money(1);
    EXPECT_EQ(money(0), std::make_tuple(4, 1, 5000));
    EXPECT_EQ(two, std::make_tuple(2, 1, 7000));
    struct Case {
        const char* what;
        CString text;
        const char* report;
        int oneLines;  // the first case's ledger lines after it
    } cases[] = {
        {"the same file", head + lines,
         "入出金の履歴を0行取り込みました。\n取り込めなかった行が5行あります。\n2行目: 取り込み済み\n3行目: 取り込み済み\n"
         "4行目: 取り込み済み\n5行目: 取り込み済み\n6行目: 取り込み済み",
         4},
        {"a line alike more", head + lines + "2020/7/3,300,,A1,,同じ\r\n",
         "入出金の履歴を1行取り込みました。\n取り込めなかった行が5行あります。\n2行目: 取り込み済み\n3行目: 取り込み済み\n"
         "4行目: 取り込み済み\n5行目: 取り込み済み\n6行目: 取り込み済み",
         5},
        {"the grown file again", head + lines + "2020/7/3,300,,A1,,同じ\r\n",
         "入出金の履歴を0行取り込みました。\n取り込めなかった行が6行あります。\n2行目: 取り込み済み\n3行目: 取り込み済み\n"
         "4行目: 取り込み済み\n5行目: 取り込み済み\n6行目: 取り込み済み\nほか1行",
         5},
        {"another remark is another line", head + "2020/7/1,1000,,A1,,別の手数料\r\n", "入出金の履歴を1行取り込みました。", 6},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(run(k.text), CString(k.report));
        EXPECT_EQ(Saved(0)->Demand.ledger.GetSize(), k.oneLines);
        EXPECT_EQ(Saved(0)->Demand.Azukarikin, 5000);
        EXPECT_EQ(money(1), two);
    }
    // A line of two amounts whose withdrawal the clerk deleted takes that back alone: the receipt it
    // holds stays one.
    {
        auto c = Saved(1);
        for (INT_PTR i = 0; i < c->Demand.ledger.GetSize(); ++i)
            if (c->Demand.ledger[i]->Kind == CDaifuku::kWithdrawal) {
                delete c->Demand.ledger[i];
                c->Demand.ledger.RemoveAt(i);
                break;
            }
        ASSERT_TRUE(c->SaveToFile());
    }
    EXPECT_EQ(run(head + "2020/7/4,200,7000,B2,,両方\r\n"), "入出金の履歴を1行取り込みました。");
    EXPECT_EQ(money(1), two);
    EXPECT_TRUE(Boxes().empty());
}

// An amount of mixed widths posts as the whole number it shows, or its line posts nothing and is named.
TEST_F(CaseCsvImportTest, LedgerAmountOfMixedWidthsPostsWholeOrNothing) {
    Make({{"一郎", "A1", ""}});
    CCsvFile f;
    ASSERT_TRUE(f.Open(FromNativePath(File("ledger.csv", "日付,出金,入金,管理番号,依頼者名,摘要\r\n"
                                                         "2020/7/1,1５００,,A1,,混在\r\n"
                                                         "2020/7/2,,１5００,A1,,混在の入金\r\n"
                                                         "2020/7/3,1５ab,,A1,,\r\n"
                                                         "2020/7/4,100,2５.5,A1,,\r\n")),
                       CFile::modeRead | CFile::shareDenyWrite));
    CLedgerHistoryImport import(*app.custList);
    import.Run(f);
    EXPECT_EQ(import.Report(), CString("入出金の履歴を2行取り込みました。\n取り込めなかった行が2行あります。\n"
                                       "4行目: 金額[1５ab]を読み取れません\n5行目: 金額[2５.5]を読み取れません"));
    auto one = Saved(0);
    ASSERT_EQ(one->Demand.receipts.GetSize(), 1);
    EXPECT_EQ(one->Demand.receipts[0]->Val, 1500);
    EXPECT_EQ(one->Demand.Azukarikin, 1500);
    int withdrawn = 0;
    for (INT_PTR i = 0; i < one->Demand.ledger.GetSize(); ++i)
        if (one->Demand.ledger[i]->Kind == CDaifuku::kWithdrawal) withdrawn += one->Demand.ledger[i]->Val;
    EXPECT_EQ(withdrawn, 1500);
}

// A line holding what the ledger's own dialogs would refuse (an amount with a sign, a date they would
// have to move or that has no year) posts nothing, named: neither amount of its line, and the money
// held stays as it was.
TEST_F(CaseCsvImportTest, LedgerLineOfAFieldItsDialogsRefusePostsNothing) {
    Make({{"一郎", "A1", ""}});
    struct Row {
        const char* fields;  // date, withdrawal, receipt
        const char* why;     // empty where the line posts
    } rows[] = {
        {"2020/7/1,-1000,", "金額[-1000]を読み取れません"},
        {"2020/7/1,,-500", "金額[-500]を読み取れません"},
        {"2020/7/1,－２００,", "金額[－２００]を読み取れません"},
        {"2020/7/1,300,-700", "金額[-700]を読み取れません"},
        {"2020/7/1,-300,700", "金額[-300]を読み取れません"},
        {"2020/7/1,+400,", ""},
        {"2021/2/29,,800", "日付の指定が不正です"},
        {"2020/13/1,900,", "日付の指定が不正です"},
        {"7/1,,600", "日付の指定が不正です"},
    };
    CString text = "日付,出金,入金,管理番号,依頼者名,摘要\r\n";
    for (const Row& r : rows) text += CString(r.fields) + ",A1,,\r\n";
    CCsvFile f;
    ASSERT_TRUE(f.Open(FromNativePath(File("ledger.csv", text)), CFile::modeRead | CFile::shareDenyWrite));
    CLedgerHistoryImport import(*app.custList);
    import.Run(f);
    std::vector<std::pair<int, CString>> refused, want;
    for (const CImportRefusedLine& r : import.refused) refused.emplace_back(r.line, r.why);
    for (size_t i = 0; i < std::size(rows); ++i)
        if (*rows[i].why) want.emplace_back((int)i + 2, rows[i].why);
    EXPECT_EQ(refused, want);
    EXPECT_EQ(import.posted, 1);
    auto one = Saved(0);
    ASSERT_EQ(one->Demand.ledger.GetSize(), 1);
    EXPECT_EQ(one->Demand.ledger[0]->Val, 400);
    EXPECT_EQ(one->Demand.receipts.GetSize(), 0);
    EXPECT_EQ(one->Demand.Azukarikin, 0);
}

// A row whose case could not be saved is not counted as taken in: it is refused by name, after the
// save's own message, and the file keeps what it held. So in every import into existing cases.
TEST_F(CaseCsvImportTest, EveryCaseImportRefusesTheRowWhoseCaseCouldNotBeSaved) {
    enum Import { memo, ledger };
    for (Import kind : {memo, ledger}) {
        SCOPED_TRACE(kind == memo ? "memo" : "ledger");
        for (INT_PTR i = 0; i < app.custList->GetSize(); ++i) delete app.custList->GetAt(i);
        app.custList->RemoveAll();
        CMessageBoxDriver::Instance().Reset();
        Make({{"一郎", "A1", ""}});
        const std::string path =
            kind == memo ? File("memo.csv", "管理番号\r\nA1\r\n")
                         : File("ledger.csv", "日付,出金,入金,管理番号,依頼者名,摘要\r\n2020/7/1,,5000,A1,,入金\r\n");
        // The disk is full (the backup copy is told of as well); the clerk does not retry the save.
        CMessageBoxDriver::Instance().AnswerMessageBox(IDOK);
        CMessageBoxDriver::Instance().AnswerMessageBox(IDCANCEL);
        SetFileFaultForTest([](size_t) { return ENOSPC; });
        CString report;
        if (kind == memo) {
            CStdioFile f;
            ASSERT_TRUE(f.Open(FromNativePath(path), CFile::modeRead | CFile::shareDenyWrite));
            CMemoTextImport import(f, "☆定型\r\n");
            EXPECT_TRUE(import.Run());
            report = import.Report();
        } else {
            CCsvFile f;
            ASSERT_TRUE(f.Open(FromNativePath(path), CFile::modeRead | CFile::shareDenyWrite));
            CLedgerHistoryImport import(*app.custList);
            import.Run(f);
            report = import.Report();
        }
        SetFileFaultForTest({});
        EXPECT_EQ(report, kind == memo ? CString("0件の債務者のメモ欄に文章を挿入しました。\n挿入できなかった行が1行あります。\n"
                                                 "2行目: 一郎を保存できなかったため取り込んでいません")
                                       : CString("入出金の履歴を0行取り込みました。\n取り込めなかった行が1行あります。\n"
                                                 "2行目: 一郎を保存できなかったため取り込んでいません"));
        const std::vector<CString> shown = Boxes();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), "債務者[一郎]の変更は保存されていません。");
        auto saved = Saved(0);
        EXPECT_EQ(saved->caseLog, "古いメモ\r\n");
        EXPECT_EQ(saved->Demand.receipts.GetSize(), 0);
        EXPECT_EQ(saved->Demand.Azukarikin, 0);
    }
}

// A line that names two live debtors alike (the same reading with no number, or the same number)
// posts to neither: the amount is not the clerk's to guess. A deleted namesake does not count.
TEST_F(CaseCsvImportTest, LedgerLineNamingTwoDebtorsAlikePostsToNeither) {
    Make({{"田中一", "", "ﾀﾅｶ"}, {"田中二", "", "ﾀﾅｶ"}, {"甲", "A1", ""}, {"乙", "A1", ""}, {"丙", "C3", "ﾍｲ"},
          {"旧丙", "", "ﾍｲ"}});
    app.custList->GetAt(5)->flags |= CCust::flagWithdrawn;
    const std::string path = File("ledger.csv",
                                  "日付,出金,入金,管理番号,依頼者名,摘要\r\n"
                                  "2020/7/1,100,,,ﾀﾅｶ,\r\n"
                                  "2020/7/2,100,,A1,,\r\n"
                                  "2020/7/3,100,,,ﾍｲ,\r\n");
    CCsvFile f;
    ASSERT_TRUE(f.Open(FromNativePath(path), CFile::modeRead | CFile::shareDenyWrite));
    CLedgerHistoryImport import(*app.custList);
    import.Run(f);
    ASSERT_EQ(import.refused.size(), 2u);
    EXPECT_EQ(import.refused[0].line, 2);
    EXPECT_EQ(import.refused[0].why, CString("管理番号[]依頼者名[ﾀﾅｶ]に当たる債務者が複数います"));
    EXPECT_EQ(import.refused[1].line, 3);
    EXPECT_EQ(import.refused[1].why, CString("管理番号[A1]依頼者名[]に当たる債務者が複数います"));
    EXPECT_EQ(import.posted, 1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Saved(i)->Demand.ledger.GetSize(), 0) << i;
    }
    EXPECT_EQ(Saved(4)->Demand.ledger.GetSize(), 1);
}

// Every import into existing cases tells the clerk once, when it ends: what it took in and the rows
// it refused with why. A case another PC holds is asked about once however many rows name it; a
// case whose file cannot be read is named so, not as held; neither is changed.
TEST_F(CaseCsvImportTest, EveryCaseImportAsksOncePerHeldCaseAndNamesWhatItRefused) {
    enum Import { memo, ledger };
    // A number of 4,000 figures is named by its head: the box stays one the screen holds.
    const std::string longRow = std::string(4000, '9') + "\r\n";
    const std::string longReport = "0件の債務者のメモ欄に文章を挿入しました。\n挿入できなかった行が1行あります。\n2行目: 管理番号[" +
                                   std::string(71, '9') + "…";
    struct Case {
        Import import;
        const char* rows;  // the data rows, each naming a debtor by number
        int asked;
        bool firstChanged;  // whether the case of A1 took the row
        const char* report;
        bool goneWhileAsked = false;  // the PC holding C3 deletes it while the clerk is asked, and lets go
    } cases[] = {
        {memo, longRow.c_str(), 0, false, longReport.c_str()},
        {memo, "C3\r\nC3\r\n", 1, false,
         "0件の債務者のメモ欄に文章を挿入しました。\n挿入できなかった行が2行あります。\n"
         "2行目: 三郎はほかで使用中のため変更できませんでした\n3行目: 三郎はほかで使用中のため変更できませんでした"},
        {memo, "E5\r\n", 0, false,
         "0件の債務者のメモ欄に文章を挿入しました。\n挿入できなかった行が1行あります。\n"
         "2行目: 五郎のファイルを読み込めませんでした"},
        {memo, "Z9\r\nA1\r\n", 0, true,
         "1件の債務者のメモ欄に文章を挿入しました。\n挿入できなかった行が1行あります。\n"
         "2行目: 管理番号[Z9]を見つけることができませんでした"},
        {memo, "A1\r\n", 0, true, "1件の債務者のメモ欄に文章を挿入しました。"},
        {ledger, "C3\r\nC3\r\n", 1, false,
         "入出金の履歴を0行取り込みました。\n取り込めなかった行が2行あります。\n"
         "2行目: 三郎はほかで使用中のため変更できませんでした\n3行目: 三郎はほかで使用中のため変更できませんでした"},
        {ledger, "E5\r\n", 0, false,
         "入出金の履歴を0行取り込みました。\n取り込めなかった行が1行あります。\n"
         "2行目: 五郎のファイルを読み込めませんでした"},
        {ledger, "Z9\r\nA1\r\n", 0, true,
         "入出金の履歴を1行取り込みました。\n取り込めなかった行が1行あります。\n"
         "2行目: 管理番号[Z9]依頼者名[]を見つけることができませんでした"},
        {ledger, "A1\r\n", 0, true, "入出金の履歴を1行取り込みました。"},
        // Told once, by its rows, as gone: not as held, and not in a box of its own as well.
        {memo, "C3\r\nC3\r\n", 1, false,
         "0件の債務者のメモ欄に文章を挿入しました。\n挿入できなかった行が2行あります。\n"
         "2行目: 債務者'三郎'はもう一覧にありません\n3行目: 債務者'三郎'はもう一覧にありません",
         true},
        {ledger, "C3\r\n", 1, false,
         "入出金の履歴を0行取り込みました。\n取り込めなかった行が1行あります。\n"
         "2行目: 債務者'三郎'はもう一覧にありません",
         true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.import == memo ? "memo " : "ledger ") + std::string(k.rows).substr(0, 40));
        for (INT_PTR i = 0; i < app.custList->GetSize(); ++i) delete app.custList->GetAt(i);
        app.custList->RemoveAll();
        asked.RemoveAll();
        CMessageBoxDriver::Instance().Reset();
        Make({{"一郎", "A1", ""}, {"三郎", "C3", ""}, {"五郎", "E5", ""}});
        WriteBytes(app.custList->GetAt(2)->filePath.GetString(), "壊れたファイル");
        CString text;
        for (CString rest = k.rows; !rest.IsEmpty();) {
            const int end = rest.Find("\r\n");
            const CString number = rest.Left(end);
            rest = rest.Mid(end + 2);
            text += k.import == memo ? number + "\r\n" : "2020/7/1,100,," + number + ",,\r\n";
        }
        text = (k.import == memo ? "管理番号\r\n" : "日付,出金,入金,管理番号,依頼者名,摘要\r\n") + text;
        const std::string path = File("import.csv", text);
        CFile held;
        ASSERT_TRUE(held.Open(app.custList->GetAt(1)->filePath, CFile::modeWrite | CFile::shareDenyWrite));
        CStringArray notLocked;
        if (k.goneWhileAsked)
            app.askWhenHeld = [&](const CString& name) {
                asked.Add(name);
                held.Close();
                std::filesystem::remove(ToNativePath(app.custList->GetAt(1)->filePath));
                return (int)CCustLock::answerRetry;
            };
        CString report;
        if (k.import == memo) {
            CStdioFile f;
            ASSERT_TRUE(f.Open(FromNativePath(path), CFile::modeRead | CFile::shareDenyWrite));
            CMemoTextImport import(f, "☆定型\r\n");
            EXPECT_TRUE(import.Run());
            report = import.Report();
            notLocked.Copy(import.notLocked);
        } else {
            CCsvFile f;
            ASSERT_TRUE(f.Open(FromNativePath(path), CFile::modeRead | CFile::shareDenyWrite));
            CLedgerHistoryImport import(*app.custList);
            import.Run(f);
            report = import.Report();
            notLocked.Copy(import.notLocked);
        }
        if (held.IsOpen()) held.Close();
        EXPECT_EQ(report, CString(k.report));
        if (k.goneWhileAsked) {
            EXPECT_EQ(notLocked.GetSize(), 0);
            EXPECT_TRUE(Boxes().empty()) << CodePage::ToUtf8(Boxes().front());
            SetUp();
            continue;
        }
        EXPECT_EQ(asked.GetSize(), k.asked);
        auto first = Saved(0), third = Saved(1);
        const bool changed = k.import == memo ? first->caseLog != "古いメモ\r\n" : first->Demand.ledger.GetSize() > 0;
        EXPECT_EQ(changed, k.firstChanged);
        EXPECT_EQ(third->caseLog, "古いメモ\r\n");
        EXPECT_EQ(third->Demand.ledger.GetSize(), 0);
        for (const CString& box : Boxes()) {
            EXPECT_EQ(box.Find("使用中"), -1) << box;
        }
    }
}

// A refused row's reason quoting a field that holds line breaks (a cell typed over several lines) is
// named on its own line of the closing message: the box stays one the screen holds.
TEST(ImportReport, AReasonQuotingLineBreaksTakesOneLine) {
    const struct {
        const char* name;
        std::string why;
        std::string shown;
    } cases[] = {
        {"CRLF", "管理番号[1\r\n2]を見つけることができませんでした", "管理番号[1 2]を見つけることができませんでした"},
        {"LF and CR", "金額[1\n\n2\r3]を読み取れません", "金額[1  2 3]を読み取れません"},
        {"many", "管理番号[" + std::string(200, '\n') + "]", "管理番号[" + std::string(71, ' ') + "…"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const std::vector<CImportRefusedLine> refused(6, CImportRefusedLine{2, k.why.c_str()});
        const CString text = ImportReportText("0件", "取り込めなかった行", refused);
        std::string want = "0件\n取り込めなかった行が6行あります。";
        for (int i = 0; i < 5; ++i) want += "\n2行目: " + k.shown;
        want += "\nほか1行";
        EXPECT_EQ(text, CString(want.c_str()));
    }
}
