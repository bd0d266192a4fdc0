#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "common/EraDate.h"
#include "core/Paths.h"
#include "core/String.h"
#include "testing/MessageBoxDriver.h"
#include "testing/TempFolder.h"
#include "core/MessageBox.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Saikens.h"
#include "recalc/HistoryCsv.h"
#include "recalc/tests/HistoryTestUtil.h"

namespace {

struct Told {
    std::vector<CString> texts;
    CAsker Asker() {
        return [this](const CString& t, UINT) {
            texts.push_back(t);
            return IDOK;
        };
    }
};

CString D(int y, int m, int d) { return FormatDateTime(Noon(y, m, d).GetTime(), 1); }

// 100,000 at 18 % on 2005-04-01, 10,000 repaid on 2005-05-01, a calculation point on 2005-06-01:
// 30 days give 1,479 (100,000 x 18 x 30 / 36,500 = 1,479.4), B = 91,479; 31 days then give 1,398.
void FillSample(CTrade& loan) {
    loan.lines.Add(MakeRow(Noon(2005, 4, 1), 0, 18, 100000));
    loan.lines.Add(MakeRow(Noon(2005, 5, 1), 1, 18, 10000));
    loan.lines.Add(MakeRow(Noon(2005, 6, 1), 2, 18, 0));
    loan.lines[1]->remark = "振込 \"口座\"";
}

TEST(HistoryCsv, ExportWritesWhatTheDialogShows) {
    CTrade loan;
    FillSample(loan);
    Told told;
    CString text = HistoryCsvText(loan, CCalcOptions(), -1, CHistoryMode(), false, told.Asker());
    CString want = "年月日,借入額,支払額,日数,発生利息,未払残利息計,未払残元本,年利,備考,区分\r\n";
    want += "\"" + D(2005, 4, 1) + "\",\"100000\",\"\",\"\",\"\",\"\",\"100000\",\"\",\"\",\"借入\"\r\n";
    want += "\"" + D(2005, 5, 1) + "\",\"\",\"10000\",\"30\",\"1479\",\"\",\"91479\",\"18\",\"振込 \"\"口座\"\"\",\"返済\"\r\n";
    want += "\"" + D(2005, 6, 1) + "\",\"100000\",\"10000\",\"31\",\"1398\",\"1398\",\"91479\",\"18\",\"\",\"計算\"\r\n";
    EXPECT_EQ(want, text);
    EXPECT_TRUE(told.texts.empty());
    // The loan's rows were not written.
    EXPECT_EQ(0, loan.lines[1]->remainingPrincipal);
}

TEST(HistoryCsv, ExportFollowsTheDialogsFirstDaySetting) {
    CTrade loan;
    FillSample(loan);
    CString off = HistoryCsvText(loan, CCalcOptions(), 0, CHistoryMode(), false, nullptr);
    CString on = HistoryCsvText(loan, CCalcOptions(), 1, CHistoryMode(), false, nullptr);
    EXPECT_NE(CString(), on);
    EXPECT_GE(on.Find("\"31\",\"1528\""), 0) << on;  // 31 days: 100,000 x 18 x 31 / 36,500 = 1,528.7
    EXPECT_LT(off.Find("\"31\",\"1528\""), 0);
}

TEST(HistoryCsv, AdvanceLoanExportsTwelveFields) {
    CTrade loan;
    loan.loanFlags = CTrade::flagAdvanceInterest;
    loan.lines.Add(MakeRow(Noon(2005, 1, 10), 0, 18, 1000000, Noon(2005, 4, 10), 0, 60000));
    loan.lines.Add(MakeRow(Noon(2005, 4, 10), 1, 18, 0, Noon(2005, 4, 10)));
    CString text = HistoryCsvText(loan, CCalcOptions(), -1, CHistoryMode(), false, nullptr);
    int lf = text.Find('\n');
    CString header = text.Left(lf + 1);
    EXPECT_EQ(CString("年月日,借入額,返済額,前取利息,前取期間,日数,制限利息,発生利息,未払残利息,未払残元本,利率,備考\r\n"),
              header);
    // L = 940,000 x 18 x 90 / 36,500 = 41,720.5; B = 1,000,000 - 60,000 + 41,720.
    CString first = text.Mid(lf + 1, text.Find('\n', lf + 1) - lf);
    EXPECT_EQ("\"" + D(2005, 1, 10) + "\",\"1000000\",\"\",\"60000\",\"" + D(2005, 4, 10) +
                  "\",\"\",\"41720\",\"\",\"\",\"981720\",\"18\",\"\"\r\n",
              first);
}

TEST(HistoryCsv, ExportThenImportGivesTheSameHistory) {
    CAppServices& app = AppServices();
    for (DWORD style : {0u, 1u}) {
        DWORD saved = app.flags;
        app.flags = (app.flags & ~7u) | style;
        CTrade loan;
        FillSample(loan);
        loan.lines.Add(MakeRow(Noon(2005, 6, 1), 1, 18, 30000));
        loan.lines.Add(MakeRow(Noon(2006, 1, 31), 0, 20, 5000));
        CHistoryCalc calc(loan, CCalcOptions());
        ASSERT_TRUE(calc.Recalculate(false));
        CString text = HistoryCsvText(loan, CCalcOptions(), -1, CHistoryMode(), false, nullptr);

        CTrade back;
        CSaikens claim;
        claim.flags = CSaikens::flagPrincipalLeft;
        CCust cust;
        Told told;
        EXPECT_EQ(5, ImportHistoryCsv(back, text, &claim, &cust, told.Asker()));
        EXPECT_TRUE(told.texts.empty());
        ASSERT_EQ(loan.lines.GetSize(), back.lines.GetSize());
        CHistoryCalc again(back, CCalcOptions());
        ASSERT_TRUE(again.Recalculate(false));
        for (INT_PTR k = 0; k < loan.lines.GetSize(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(loan.lines[k]->date, back.lines[k]->date);
            EXPECT_EQ(loan.lines[k]->kind, back.lines[k]->kind);
            EXPECT_EQ(loan.lines[k]->amount, back.lines[k]->amount);
            EXPECT_EQ(loan.lines[k]->remark, back.lines[k]->remark);
            EXPECT_EQ(calc.Rows()[(size_t)k].interest, again.Rows()[(size_t)k].interest);
            EXPECT_EQ(calc.Rows()[(size_t)k].balance, again.Rows()[(size_t)k].balance);
            if (k > 0) {
                EXPECT_DOUBLE_EQ(loan.lines[k]->rate, back.lines[k]->rate);
            }
        }
        EXPECT_EQ((DWORD)CSaikens::flagNoticeSent2, claim.flags);
        EXPECT_TRUE(cust.IsModified());
        app.flags = saved;
    }
}

TEST(HistoryCsv, ImportReadsOtherLayouts) {
    // Columns in another order, quoted, with spaces in the names, no 区分, a subtotal, a blank line,
    // a line without commas and rows out of date order (placed by date).
    CString text =
        "\"利 率\",\" 年 月 日 \",返済額,借入額,備　考\r\n"
        "\"29.2\",\"2005/03/01\",\"10,000\",\"\",\"b\"\r\n"
        "\r\n"
        "just a note\r\n"
        "\"29.2\",\"2005/01/01\",\"\",\"300,000\",\"a\"\r\n"
        "\"\",\"合 計\",\"10000\",\"300000\",\"\"\r\n"
        "\"18\",\"平成17年2月1日\",\"5000\",\"\",\"\"\n";
    CTrade loan;
    Told told;
    EXPECT_EQ(3, ImportHistoryCsv(loan, text, nullptr, nullptr, told.Asker()));
    EXPECT_TRUE(told.texts.empty());
    ASSERT_EQ(3, loan.lines.GetSize());
    EXPECT_EQ(Noon(2005, 1, 1), loan.lines[0]->date);
    EXPECT_EQ(0, loan.lines[0]->kind);
    EXPECT_EQ(300000, loan.lines[0]->amount);
    EXPECT_DOUBLE_EQ(29.2, loan.lines[0]->contractRate);
    EXPECT_EQ(CString("a"), loan.lines[0]->remark);
    EXPECT_EQ(Noon(2005, 2, 1), loan.lines[1]->date);
    EXPECT_EQ(1, loan.lines[1]->kind);
    EXPECT_EQ(5000, loan.lines[1]->amount);
    EXPECT_EQ(10000, loan.lines[2]->amount);
}

// A spreadsheet's trailing rows of separators and blanks alone (a quoted line end too) give no row and
// no word about a date: only what the clerk wrote is read.
TEST(HistoryCsv, RowsOfSeparatorsAndBlanksAloneAreSkippedQuietly) {
    for (const char* empty : {",,,", "　,\t, ,", "\"　\",\"\",,", "\" \t\",,,"}) {
        SCOPED_TRACE(empty);
        CMessageBoxDriver::Instance().Reset();
        const CString text = CString("年月日,借入額,支払額,年利\r\n2005/1/1,300000,,18\r\n") + empty + "\r\n" + empty + "\r\n";
        CTrade loan;
        Told told;
        EXPECT_EQ(1, ImportHistoryCsv(loan, text, nullptr, nullptr, told.Asker()));
        EXPECT_TRUE(told.texts.empty());
        EXPECT_TRUE(CMessageBoxDriver::Instance().MessageBoxes().empty());
        ASSERT_EQ(1, loan.lines.GetSize());
        EXPECT_EQ(300000, loan.lines[0]->amount);
    }
}

// An amount of mixed widths is read as the whole number it shows; one that is no amount as a whole
// gives no row, named, never a row of its leading figures.
TEST(HistoryCsv, AmountsAreReadWholeOrTheRowIsRefused) {
    const CString text = "年月日,借入額,支払額,年利\r\n"
                         "2005/1/1,1５００,,18\r\n"
                         "2005/2/1,\"300,000\",,18\r\n"
                         "2005/3/1,,1５ab,18\r\n"
                         "2005/4/1,,2５.5,18\r\n"
                         "2005/5/1,,\"１0,000\",18\r\n";
    CTrade loan;
    Told told;
    EXPECT_EQ(3, ImportHistoryCsv(loan, text, nullptr, nullptr, told.Asker()));
    EXPECT_EQ(told.texts, (std::vector<CString>{"取引履歴を3行取り込みました。\n取り込めなかった行が2行あります。"
                                                "\n4行目: 金額[1５ab]を読み取れません\n5行目: 金額[2５.5]を読み取れません"}));
    ASSERT_EQ(3, loan.lines.GetSize());
    EXPECT_EQ(1500, loan.lines[0]->amount);
    EXPECT_EQ(300000, loan.lines[1]->amount);
    EXPECT_EQ(10000, loan.lines[2]->amount);
}

// A file of many rows the reader cannot take (amounts written another way throughout) is told in one
// box, its first rows by their line and how many more: never a box for each row to press away.
TEST(HistoryCsv, ManyRefusedRowsAreToldInOneBox) {
    CString text = "年月日,借入額,支払額,年利\r\n2005/1/1,1000,,18\r\n";
    for (int month = 2; month <= 9; ++month) text += CString::Printf("2005/%d/1,,1e3,18\r\n", month);
    CTrade loan;
    Told told;
    EXPECT_EQ(1, ImportHistoryCsv(loan, text, nullptr, nullptr, told.Asker()));
    EXPECT_EQ(told.texts, (std::vector<CString>{"取引履歴を1行取り込みました。\n取り込めなかった行が8行あります。"
                                                "\n3行目: 金額[1e3]を読み取れません\n4行目: 金額[1e3]を読み取れません"
                                                "\n5行目: 金額[1e3]を読み取れません\n6行目: 金額[1e3]を読み取れません"
                                                "\n7行目: 金額[1e3]を読み取れません\nほか3行"}));
    ASSERT_EQ(1, loan.lines.GetSize());
    EXPECT_EQ(1000, loan.lines[0]->amount);
}

// A row the history's own dialog would refuse is left out and named in the one report after the file,
// with the rows left out for their amount: a date it cannot read (never a box of its own for each) or
// none beside an amount, a rate below nought or of words. A rate written with a percent sign reads as the figure.
TEST(HistoryCsv, RowsTheDialogRefusesAreNamedInTheOneReport) {
    struct Row {
        const char* fields;  // date, borrowed, paid, rate
        const char* why;     // empty where the row is taken in
    } rows[] = {
        {"2005/1/1,1000,,18", ""},
        {"不明,,500,18", "日付の指定が不正です"},
        {"1960/1/1,,500,18", "Windowsで扱える年は1970～2037年です"},
        {"2005/2/1,,500,-18", "年利[-18]を読み取れません"},
        {"2005/3/1,,500,１８ab", "年利[１８ab]を読み取れません"},
        {"2005/4/1,,1５ab,18", "金額[1５ab]を読み取れません"},
        {"2005/5/1,,500,15.5%", ""},
        {"2005/6/1,,500,", ""},
        {",,7000,18", "日付がありません"},
        {",0,,18", ""},
    };
    CString text = "年月日,借入額,支払額,年利\r\n";
    CString want = "取引履歴を3行取り込みました。\n取り込めなかった行が6行あります。";
    int named = 0;  // the first five by their line, then how many more
    for (size_t i = 0; i < std::size(rows); ++i) {
        text += CString(rows[i].fields) + "\r\n";
        if (*rows[i].why && ++named <= 5) want += CString::Printf("\n%d行目: %s", (int)i + 2, rows[i].why);
    }
    want += "\nほか1行";
    CMessageBoxDriver::Instance().Reset();
    CTrade loan;
    Told told;
    EXPECT_EQ(3, ImportHistoryCsv(loan, text, nullptr, nullptr, told.Asker()));
    EXPECT_EQ(told.texts, std::vector<CString>{want});
    EXPECT_TRUE(CMessageBoxDriver::Instance().MessageBoxes().empty());
    ASSERT_EQ(3, loan.lines.GetSize());
    EXPECT_DOUBLE_EQ(18, loan.lines[0]->contractRate);
    EXPECT_DOUBLE_EQ(15.5, loan.lines[1]->contractRate);
    EXPECT_DOUBLE_EQ(0, loan.lines[2]->contractRate);
}

TEST(HistoryCsv, ImportRefusals) {
    Told told;
    CTrade loan;
    EXPECT_EQ(-1, ImportHistoryCsv(loan, "年月日,借入額,支払額,備考\r\n\"2005/1/1\",\"1\",\"\",\"\"\r\n", nullptr,
                                   nullptr, told.Asker()));
    ASSERT_EQ(1u, told.texts.size());
    EXPECT_EQ(CString("データ構造がわからないため、インポートできません"), told.texts[0]);
    EXPECT_EQ(0, loan.lines.GetSize());

    CTrade advance;
    advance.loanFlags = CTrade::flagAdvanceInterest;
    EXPECT_EQ(-1, ImportHistoryCsv(advance, "年月日,借入額,支払額,年利\r\n", nullptr, nullptr, told.Asker()));
    EXPECT_EQ(CString("この機能は、まだ完成していません"), told.texts.back());
}

TEST(HistoryCsv, FilesAreWrittenAndRead) {
    TempFolder dir;
    CString path = dir.Path() + "/取引履歴.CSV";
    Told told;
    ASSERT_TRUE(WriteHistoryCsvFile(path, "a,b\r\n", told.Asker()));
    CString text;
    ASSERT_TRUE(ReadHistoryCsvFile(path, text, told.Asker()));
    EXPECT_EQ(CString("a,b\r\n"), text);
    EXPECT_FALSE(ReadHistoryCsvFile(dir.Path() + "/none.csv", text, told.Asker()));
    EXPECT_EQ(CString("ﾌｧｲﾙが開けません"), told.texts.back());
    EXPECT_FALSE(WriteHistoryCsvFile(dir.Path() + "/no/such/folder.csv", "x", told.Asker()));
    EXPECT_EQ(CString("ファイルが作成できません"), told.texts.back());
}

}  // namespace
