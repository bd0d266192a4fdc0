/*
 * Runs command lines through one CMyScript and checks what they leave behind: variables,
 * replacements, settings, and the message boxes that CMessageBoxDriver records. Dialogs are stood
 * in for by functions placed in s.questions, so a test supplies the clerk's answer and can inspect
 * what was asked. Replacements and answers build up from line to line until Reset, which the tests
 * with several cases call in between. The message box record, AppServices and the clock live
 * outside the script, so they have to be reset or put back around the tests that touch them.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/Time.h"
#include "documents/engine/MyScript.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "testing/TempFolder.h"
#include "testing/MessageBoxDriver.h"

namespace {

// GoogleTest builds a new fixture object for each test, so s starts fresh every time. The message
// box record and moneyFormat are shared by the whole process, which is why SetUp and TearDown
// handle them.
class Script : public ::testing::Test {
protected:
    void SetUp() override {
        CMessageBoxDriver::Instance().Reset();
        saved = AppServices().moneyFormat;
    }
    void TearDown() override { AppServices().moneyFormat = saved; }
    // The value of "#LET v = expr" as text (numbers plain).
    CString Let(const char* expr) {
        // The result is read back through the variable v, so a case passes through the same
        // assignment code as a script line does.
        s.ExecuteLine(CString("#LET v = ") + expr);
        CMyVariant* v = s.FindVariable("v");
        // "?" means that v does not exist, while "none" below means that it exists without a
        // number or text.
        if (!v) return "?";
        CString out;
        // Type 1 is a number and type 2 a text. Text gets single quotes so that '5' and 5 cannot
        // be confused. The value is copied into out before v is declared again below; without that
        // #DIM, v would keep its type and the next result would be converted to it.
        if (v->type == 1) out.Format("%lld", (long long)v->number);
        else if (v->type == 2) out = "'" + v->text + "'";
        else out = "none";
        // Fresh variable for the next case.
        s.ExecuteLine("#DIM v");
        return out;
    }
    // Texts come back in the order in which the boxes were shown, so a comparison with a list
    // checks order and number as well as wording.
    std::vector<CString> Boxes() const {
        std::vector<CString> out;
        for (const auto& b : CMessageBoxDriver::Instance().MessageBoxes()) out.push_back(b.text);
        return out;
    }
    CMyScript s;
    int saved = 0;
};

TEST_F(Script, ExpressionsGroupAndConvertAsTheLanguageDefines) {
    // Products group from the right: 2 * 3 / 4 is 2 * (3 / 4) = 2 * 0 = 0, where C++ would give 6
    // / 4 = 1. The operator & binds tighter than |, so 6 & 3 | 8 is 2 | 8 = 10. Text in a sum is
    // joined only when it is not numeric: "1,200" + 1 is 1201.
    struct Case {
        const char* expr;
        const char* value;
    } cases[] = {
        {"2 * 3 / 4", "0"},          // 2 * (3 / 4)
        {"10 / 3 * 2", "1"},         // 10 / (3 * 2)
        {"10 - 3 - 2", "5"},         // sums go left to right
        {"(1 + 2) * 3", "9"},
        {"\"1,200\" + 1", "1201"},
        {"\"ab\" + \"cd\"", "'abcd'"},
        {"\"5\" - \"7\"", "-2"},
        {"~0", "-1"},
        {"1 << 64", "0"},
        {"-8 >> 1", "-4"},
        {"7 / 0", "0"},
        {"7 % 0", "0"},
        {"-7 % 2", "-1"},
        {"3 == 3 && 2 < 1", "0"},
        {"1 || 0", "1"},
        {"6 & 3 | 8", "10"},
        {"5 ^ 1", "4"},
        {"\"abc\" = \"abc\"", "1"},
        {"\"abc\" <> \"abd\"", "1"},
        {"\"10\" > 9", "1"},
        {"!0 + !5", "1"},
        {"12万", "12"},
        {"+\"3円\"", "3"},
    };
    for (const auto& c : cases) EXPECT_EQ(Let(c.expr), c.value) << c.expr;
    // Checked once after all the cases, so division and remainder by zero must give 0 without a
    // message.
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(Script, ComparisonInsideParenthesesAndUnknownNamesAreReported) {
    // A comparison is accepted only outside parentheses. Inside them the parser wants the closing
    // bracket where it meets ==, hence the first expected message.
    Let("(1 == 1)");
    Let("nosuch + 1");
    s.ExecuteLine("#LET");
    s.ExecuteLine("#LET q 5");
    std::vector<CString> expected = {"閉じ括弧がありません", "変数が見つかりません", "変数名がありません。",
                                     "文法エラー：#LET 変数名 = 数式"};
    // Four faulty lines give exactly four messages, so a line stops at its first error, and the
    // #DIM that Let runs afterwards adds none.
    EXPECT_EQ(Boxes(), expected);
}

TEST_F(Script, CommandWordsMatchInAnyCaseWithoutBlank) {
    s.ExecuteLine("   #let a = 1");
    // The command word is matched as a prefix, so the X directly after #DIM is already the
    // variable name. Type 0 is a declared variable without a value.
    s.ExecuteLine("#DIMX");
    ASSERT_NE(s.FindVariable("a"), nullptr);
    EXPECT_EQ(s.FindVariable("a")->number, 1);
    ASSERT_NE(s.FindVariable("X"), nullptr);
    EXPECT_EQ(s.FindVariable("X")->type, 0);
}

TEST_F(Script, AssignmentFollowsTheVariableType) {
    // Set here because the first expected text depends on it: format 0 writes digits with commas.
    AppServices().moneyFormat = 0;
    s.ExecuteLine("#LET t = \"x\"");
    // t already holds text, so the number is turned into formatted text instead of changing the
    // variable's type. The assignment to n below goes the other way: "1,234" becomes the number
    // 1234.
    s.ExecuteLine("#LET t = 1000000");
    EXPECT_EQ(s.FindVariable("t")->text, "1,000,000");
    s.ExecuteLine("#MONEY_FORMAT 1");
    // The command's argument 1 is stored as 9 in the application-wide setting, not in the script,
    // so it would outlast this test if TearDown did not restore it.
    EXPECT_EQ(AppServices().moneyFormat, 9);
    s.ExecuteLine("#LET t = 1000000");
    EXPECT_EQ(s.FindVariable("t")->text, "100万");
    s.ExecuteLine("#LET n = 5");
    s.ExecuteLine("#LET n = \"1,234\"");
    EXPECT_EQ(s.FindVariable("n")->number, 1234);
}

TEST_F(Script, ArgumentsQuotedEmptyExpressionAndContinued) {
    std::vector<CString> more = {"  \"third\", 4"};
    size_t next = 0;
    // Supplies the continuation lines; false means there are no more. It refers to locals of this
    // test, so it may be called only while the body runs.
    s.nextLine = [&](CString& line) {
        if (next >= more.size()) return false;
        line = more[next++];
        return true;
    };
    s.ExecuteLine("#LET k = 7");
    // The quoted "a" is taken as it stands, the gap between the commas counts as an empty
    // argument, and k + 1 is evaluated to 8. The final _ is no argument itself: it fetches the
    // next line, which yields third and 4.
    s.SetLine("\"a\",,k + 1, _");
    CString a;
    std::vector<CString> got;
    while (s.NextArgument(a)) got.push_back(a);
    std::vector<CString> expected = {"a", "", "8", "third", "4"};
    EXPECT_EQ(got, expected);
    // The quotes decide: "k" is the letter itself, although a variable k with the value 7 exists.
    s.SetLine("\"k\", k");
    s.NextArgument(a);
    EXPECT_EQ(a, "k");
}

TEST_F(Script, QuestionsBecomeReplacementsAndCancelStops) {
    // Widens the answers to full-width characters: the initial "ab" plus "1" is stored as ａｂ１.
    // Line breaks inside an answer stay as they are.
    s.fullWidth = 1;
    s.questions.inputString = [](const CString& prompt, const CString& initial, CString& answer) {
        EXPECT_EQ(prompt, "氏名は？");
        answer = initial + "1";
        return true;
    };
    s.questions.select = [](const CString&, const CStringArray& choices, int& index) {
        EXPECT_EQ(choices.GetSize(), 2);
        // The script holds a backslash and an n, which must already be a real line break when the
        // choices reach the dialog.
        EXPECT_EQ(choices[1], "b\r\nc");
        index = 1;
        return true;
    };
    EXPECT_TRUE(s.ExecuteLine("#INPUT_STR \"〇〇\",\"氏名は？\",\"ab\""));
    EXPECT_TRUE(s.ExecuteLine("#SELECT \"△△\",\"どれ\",\"a|b\\nc\""));
    ASSERT_EQ(s.replacements.size(), 2u);
    EXPECT_EQ(s.replacements[0]->key, "〇〇");
    EXPECT_EQ(s.replacements[0]->value, "ａｂ１");
    EXPECT_EQ(s.replacements[1]->value, "ｂ\r\nｃ");
    EXPECT_FALSE(s.ExecuteLine("#INPUT_NUM \"n\",\"数\",\"1\""));  // no dialog given: cancelled
}

TEST_F(Script, InDocAsksOnlyQuestionsWhoseKeyIsInTheCheckText) {
    std::vector<CString> asked;
    s.questions.inputString = [&](const CString& prompt, const CString&, CString& answer) {
        asked.push_back(prompt);
        // The check text starts as 〇〇, so q0, whose key is △△, is skipped. The answer to q1
        // contains △△ and joins the check text, so q2 with the same key is asked.
        answer = prompt == "q1" ? "△△を含む" : "x";
        return true;
    };
    s.ExecuteLine("#IN_DOC \"〇〇\"");
    s.ExecuteLine("#INPUT_STR \"△△\",\"q0\",\"\"");
    s.ExecuteLine("#INPUT_STR \"〇〇\",\"q1\",\"\"");
    s.ExecuteLine("#INPUT_STR \"△△\",\"q2\",\"\"");
    std::vector<CString> expected = {"q1", "q2"};
    EXPECT_EQ(asked, expected);
}

TEST_F(Script, SelReplacePairsRuleKeysWithTheChosenList) {
    int pick = 1;
    // pick is captured by reference, so changing it later changes the answer without installing a
    // new function.
    s.questions.select = [&](const CString&, const CStringArray&, int& index) {
        index = pick;
        return true;
    };
    // After the key, the prompt and the choices come the rule keys, then one value list per
    // choice. Index 1 picks the second list, so 〇〇 gets 丙 and △△ gets 丁 with its carriage return.
    // The question's own key is stored first.
    s.ExecuteLine("#SEL_REPLACE \"K\",\"p\",\"あり|なし\",\"〇〇|△△\",\"甲|乙\",\"丙|丁\\r\"");
    ASSERT_EQ(s.replacements.size(), 3u);
    EXPECT_EQ(s.replacements[0]->value, "なし");
    EXPECT_EQ(s.replacements[1]->key, "〇〇");
    EXPECT_EQ(s.replacements[1]->value, "丙");
    EXPECT_EQ(s.replacements[2]->value, "丁\r");
    s.Reset();
    pick = 0;
    // One value for three keys goes to the last key: A and B become empty and C gets x.
    s.ExecuteLine("#SEL_REPLACE \"K\",\"p\",\"x\",\"A|B|C\",\"x\"");
    ASSERT_EQ(s.replacements.size(), 4u);
    EXPECT_EQ(s.replacements[1]->value, "");
    EXPECT_EQ(s.replacements[2]->value, "");
    EXPECT_EQ(s.replacements[3]->key, "C");
    EXPECT_EQ(s.replacements[3]->value, "x");
    s.Reset();
    pick = 1;  // the second answer has no value list: empty values
    s.ExecuteLine("#SEL_REPLACE \"K\",\"p\",\"x|y\",\"A|B\",\"1|2\"");
    ASSERT_EQ(s.replacements.size(), 3u);
    EXPECT_EQ(s.replacements[1]->value, "");
    EXPECT_EQ(s.replacements[2]->value, "");
}

// Blank pieces among a question's choices are not offered; the answer, an index among those offered,
// names the piece the clerk chose, and the value list written for that piece goes with it.
TEST_F(Script, BlankChoicesAreNotOfferedAndTheAnswerNamesTheChosenPiece) {
    struct Case {
        const char* line;
        std::vector<CString> offered;
        std::vector<std::pair<CString, CString>> replaced;
        CString answer = "なし";
    };
    // In the second case the pieces are あり, a line break, a blank and なし. Only the first and last
    // are offered, so index 1 means the fourth piece and takes the fourth list, 丁, not the second,
    // 乙. A full-width blank counts as blank too.
    const Case cases[] = {
        {"#SELECT \"K\",\"p\",\"|あり||　|なし|\"", {"あり", "なし"}, {{"K", "なし"}}},
        {"#SEL_REPLACE \"K\",\"p\",\"あり|\\n| |なし\",\"R\",\"甲\",\"乙\",\"丙\",\"丁\"", {"あり", "なし"},
         {{"K", "なし"}, {"R", "丁"}}},
        // Pieces all blank are all offered, each with its value list: the question still has its answer.
        {"#SEL_REPLACE \"K\",\"p\",\"|　\",\"R\",\"甲\",\"乙\"", {"", "　"}, {{"K", "　"}, {"R", "乙"}}, "　"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        s.Reset();
        std::vector<CString> offered;
        s.questions.select = [&](const CString&, const CStringArray& choices, int& index) {
            for (INT_PTR i = 0; i < choices.GetSize(); ++i) offered.push_back(choices[i]);
            index = 1;
            return true;
        };
        EXPECT_TRUE(s.ExecuteLine(c.line));
        EXPECT_EQ(offered, c.offered);
        std::vector<std::pair<CString, CString>> replaced;
        for (const auto* r : s.replacements) replaced.emplace_back(r->key, r->value);
        EXPECT_EQ(replaced, c.replaced);
        EXPECT_EQ(s.lastAnswer, c.answer);
    }
}

TEST_F(Script, SettingsCommands) {
    s.ExecuteLine("#CREDIT_KIND 2");
    EXPECT_EQ(s.creditKind, 2);
    s.ExecuteLine("#CREDIT_KIND \"2\"");
    // A quoted 2 is text, not a number, and sets the kind to 0 instead of leaving the earlier 2.
    EXPECT_EQ(s.creditKind, 0);
    s.ExecuteLine("#TABLEOPTION t1 r2 k");
    EXPECT_EQ(s.tableOptions.top, 1);
    EXPECT_EQ(s.tableOptions.right, 2);
    EXPECT_EQ(s.tableOptions.noBorders, 1);
    EXPECT_EQ(s.tableOptions.keepWidths, 0);
    s.ExecuteLine("#IGNORE \"債務者の氏名\"");
    // The comma inside the quotes separates words, so this line adds two and the total is three.
    s.ExecuteLine("#IGNORE \"甲,乙\"");
    EXPECT_EQ(s.ignoreWords.GetSize(), 3);
    s.ExecuteLine("#COLOR \"受任\", 1");
    ASSERT_EQ(s.colors.size(), 1u);
    EXPECT_EQ(s.colors[0]->state, 1);
    s.Reset();
    EXPECT_EQ(s.ignoreWords.GetSize(), 3);  // ignore words stay for the run
    EXPECT_TRUE(s.colors.empty());
}

TEST_F(Script, DateWordsAndLastDate) {
    AppServices().flags = 1;  // western dates
    struct Case {
        int y, m, d;
        const char* expr;
        const char* date;
    } cases[] = {
        {2021, 1, 31, "来月", "2021年2月28日"},
        {2021, 12, 15, "来月末", "2022年1月31日"},
        {2021, 12, 15, "今月末", "2021年12月31日"},
        {2021, 12, 28, "再来週", "2022年1月11日"},
    };
    for (const auto& c : cases) {
        // Noon in Japan is 03:00 UTC on the same date, so the day is the same in either zone.
        __time64_t t = JapanMakeTime(c.y, c.m, c.d, 12, 0, 0);
        // t is captured by value because the clock keeps the function beyond this statement.
        SystemClock::SetNowForTest([t] { return t; });
        EXPECT_EQ(Let(c.expr), CString("'") + c.date + "'") << c.expr;
    }
    SystemClock::SetNowForTest({});
    s.lastAnswer = "2021/01/31";
    // The month word 来月 above stops at the last day, 28 February, but here the sum is carried
    // over: day 32 of a 28-day February is 4 March.
    s.ExecuteLine("#LAST_DATE \"期限\",\"0/1/1\",\"0\"");
    ASSERT_EQ(s.replacements.size(), 1u);
    EXPECT_EQ(s.replacements[0]->value, "2021年3月4日");  // 2021/2/32 is 3/4
    AppServices().flags = 0;
}

// The elapsed time is a span, not a day: a field of it may be 0 (a month and no day, two weeks and
// no month), and each field is added as written, with no word to the clerk.
TEST_F(Script, LastDateAddsAnElapsedTimeWithEmptyFields) {
    AppServices().flags = 1;
    // Days past the end of the month carry over: 15 January plus 20 days is day 35, less 31 gives
    // 4 February. The elapsed time may be written with slashes or with 年月日.
    const struct {
        const char* elapsed;
        const char* date;
    } cases[] = {
        {"0/1/0", "2021年2月15日"},
        {"0/0/14", "2021年1月29日"},
        {"1/0/0", "2022年1月15日"},
        {"0年0月20日", "2021年2月4日"},
        {"0/0/0", "2021年1月15日"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elapsed);
        s.Reset();
        CMessageBoxDriver::Instance().Reset();
        s.lastAnswer = "2021/01/15";
        s.ExecuteLine(CString("#LAST_DATE \"期限\",\"") + c.elapsed + "\",\"0\"");
        ASSERT_EQ(s.replacements.size(), 1u);
        EXPECT_EQ(s.replacements[0]->value, c.date);
        EXPECT_TRUE(CMessageBoxDriver::Instance().MessageBoxes().empty());
    }
    AppServices().flags = 0;
}

TEST_F(Script, UseTblFillsFiveSlotsAtMostAndStaysInsideTheTemplateFolder) {
    TempFolder dir;
    s.templateFolder = dir.Path();
    s.ExecuteLine("#USE_TBL \"../outside.TBL\"");
    for (int i = 0; i < 5; ++i) s.ExecuteLine("#USE_TBL \"missing.TBL\"");
    // Six commands run, yet both the count and the messages stop at five. A table that did not
    // load leaves a null pointer in its slot, so code that walks tables must expect null.
    EXPECT_EQ(s.tableCount, 5);
    for (auto* t : s.tables) EXPECT_EQ(t, nullptr);
    EXPECT_EQ(CMessageBoxDriver::Instance().MessageBoxes().size(), 5u);
}

TEST_F(Script, SelCreditWithoutCaseIsSkipped) {
    // With no case set, this command is passed over and the script goes on, while #SEL_COURT
    // without a dialog stops it.
    EXPECT_TRUE(s.ExecuteLine("#SEL_CREDIT"));
    EXPECT_FALSE(s.ExecuteLine("#SEL_COURT"));
    CCust c;
    s.cust = &c;
    s.questions.selectCredit = [](CCust&, int& id) {
        id = -3;
        return true;
    };
    EXPECT_TRUE(s.ExecuteLine("#SEL_CREDIT"));
    // The chosen id is stored as the dialog gave it, negative values included; creditorChosen
    // separately records that a choice was made.
    EXPECT_EQ(s.chosenClaimId, -3);
    EXPECT_EQ(s.creditorChosen, 1);
}

}  // namespace
