/*
 * Tests the case record's operations: claim and plan lookups, the case log, stage names, row
 * colours, progress texts, claim status, loan sums and the choice of a private address. The
 * fixture installs one fake services object and a fixed clock, so texts that hold a date, an
 * operator or "now" can be compared exactly. Most tests run a table of inputs, building a fresh
 * record or claim for each row. The log tests follow one path: a log is stored, an edited text
 * goes in through SetEditedLog, and the stored result is compared, with dropped take-back records
 * expected at the oldest end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/CodePage.h"
#include "model/AppServices.h"
#include "model/tests/CustTestUtil.h"

using namespace custtest;

namespace {

// Application services with a fixed clock text and a known operator and address.
class FakeServices : public CAppServices {
public:
    // The letter shows which form the caller asked for and the number which moment it passed:
    // 1700000000 gives "T1700000000" with the time and "D1700000000" for the date alone.
    CString FormatDateTime(LONGLONG moment, bool dateOnly) override {
        CString s;
        s.Format(dateOnly ? "D%lld" : "T%lld", (long long)moment);
        return s;
    }
};

// googletest builds a new fixture for each test, so option words a test sets in app do not carry
// over to the next one.
class CaseOpsTest : public ::testing::Test {
protected:
    // The clock must be fixed before a test adds a log line or asks for progress texts, as both
    // are compared with values that depend on the current moment.
    void SetUp() override {
        SetAppServices(&app);
        SystemClock::SetNowForTest([] { return (__time64_t)1700000000; });
    }
    // Both hooks are global and app dies with the fixture, so they are reset here; otherwise the
    // services pointer would outlive its object.
    void TearDown() override {
        SystemClock::SetNowForTest({});
        SetAppServices(nullptr);
    }
    // Adds a claim to the end of the credit list; the lookups below count on that order for their
    // indexes 0, 1 and 2. The pointer stays with the list, and callers use it only to compare and
    // to set fields.
    static CSaikens* Claim(CCust& c, int id, int code, DWORD flags = 0) {
        CSaikens* s = Add(c.CreditList);
        s->claimId = id;
        s->credit.code = code;
        s->flags = flags;
        return s;
    }
    FakeServices app;
};

}  // namespace

TEST_F(CaseOpsTest, ClaimLookupsMaskTheirIds) {
    CCust c;
    CSaikens* a = Claim(c, 0x00012345, 500);
    CSaikens* b = Claim(c, 0x00F00042, 0x00100777);
    CSaikens* neg = Claim(c, -5, 900);
    // The key keeps its low 24 bits and the claim's id its low 20, so id 0x00F00042 answers to key
    // 0x42. Negative ids cannot follow that rule: -5 would give 0xFFFFFB against 0x0FFFFB, yet it
    // is expected to match. Where no id matches, the pointer lookup goes on to the creditor code,
    // while the index lookup gives -1.
    struct {
        int key;
        CSaikens* found;
        int index;
    } cases[] = {
        {0x00012345, a, 0},
        {0x7F012345, a, 0},         // bits 24 to 31 are ignored
        {0x00000042, b, 1},         // bits 20 to 23 of the claim's id are not compared
        {0x00100777, b, -1},        // bit 20 of the key: no id match, found by creditor code
        {0x00112345, nullptr, -1},  // likewise, and no creditor has that code
        {500, a, -1},               // creditor code only
        {-5, neg, 2},
        {-6, nullptr, -1},
        {900, neg, -1},
    };
    for (auto& k : cases) {
        EXPECT_EQ(c.FindSaikensById(k.key), k.found) << std::hex << k.key;
        EXPECT_EQ(c.FindSaikensIndexById(k.key), k.index) << std::hex << k.key;
    }

    // The credit lookup also accepts the id a claim had before, so references made under the old
    // id still reach the creditor.
    b->previousClaimId = 0x333;
    EXPECT_EQ(c.FindCreditBySaikensId(0x333), &b->credit) << "the old id of a replaced creditor";
    EXPECT_EQ(c.FindCreditBySaikensId(0x01012345), &a->credit);
    EXPECT_EQ(c.FindCreditBySaikensId(-5), &neg->credit);
    // Key 0x42 finds this claim through FindSaikensById but not here, since bits 20 to 23 of the
    // claim's id count in this lookup. The two are not interchangeable.
    EXPECT_EQ(c.FindCreditBySaikensId(0x42), nullptr) << "the whole claim id is compared";
}

TEST_F(CaseOpsTest, PlanItemAndRehabilitationLookups) {
    CCust c;
    CHensaiPlan* p = Add(c.PlanList);
    // Plans compare 24 bits on both sides: 0x05F00042 matches because only its top byte differs,
    // and 0x42 fails because bits 20 to 23 do count.
    p->claimId = 0x00F00042;
    EXPECT_EQ(c.FindHensaiPlanById(0x00F00042), p);
    EXPECT_EQ(c.FindHensaiPlanById(0x05F00042), p);
    EXPECT_EQ(c.FindHensaiPlanById(0x00000042), nullptr);

    // Debt items are found by position, with the key's top byte ignored (0x7F00000A is read as 10)
    // and negative ids still matched. A missing id gives -1.
    Add(c.Bankruptcy.debtItems)->claimId = 10;
    Add(c.Bankruptcy.debtItems)->claimId = -3;
    EXPECT_EQ(c.FindItemIndexById(0x7F00000A), 0);
    EXPECT_EQ(c.FindItemIndexById(-3), 1);
    EXPECT_EQ(c.FindItemIndexById(11), -1);

    CSaiItem* s = Add(c.Reschedule.claims);
    s->claimId = 0x123;
    EXPECT_EQ(c.FindSaiItemById(0x10000123), s);
    EXPECT_EQ(c.FindSaiItemById(0x124), nullptr);
}

TEST_F(CaseOpsTest, LogLinesAreAddedNewestFirst) {
    CCust c;
    // An older line is put in first so that the test shows the new line going above it, not merely
    // into the log.
    c.caseLog = "(古い)に受任\r\n";
    c.AddLogLine("債権者を登録");
    EXPECT_EQ(c.caseLog, "(T1700000000)に債権者を登録\r\n(古い)に受任\r\n");
    EXPECT_EQ(c.GetLatestLogLine(), "(T1700000000)に債権者を登録");
    EXPECT_TRUE(c.IsModified());
    // The modification time comes from the fixed clock, so adding a line both marks the record as
    // changed and stamps it.
    EXPECT_EQ(c.Modified.GetTime(), 1700000000);

    // Bit 0x400 of the option word adds the operator's name and the workstation's address to the
    // head of the line.
    app.extFlags = 0x400;
    app.tantou = "鈴木";
    CCust d;
    d.AddLogLine("印刷");
    CString expect;
    expect.Format("(T1700000000)に[鈴木(%s)]が印刷\r\n", (const char*)app.pcAddress);
    EXPECT_EQ(d.caseLog, expect);
    // Without this check an empty address would pass the comparison above, since both sides would
    // read "鈴木()".
    EXPECT_FALSE(app.pcAddress.IsEmpty());

    // A text too long for one line is cut at a character boundary.
    app.extFlags = 0;
    CCust e;
    CString longText;
    // Each of these characters takes two bytes, so the text is 6000 bytes long and must be cut to
    // fit the limit of 4095 checked below.
    for (int i = 0; i < 3000; ++i) longText += "あ";
    e.AddLogLine(longText);
    EXPECT_LE(e.caseLog.GetLength(), 4095);
    // The last four bytes must be one whole character and the line end. A cut in the middle of a
    // character would leave a lone lead byte before the CR and shift the pair.
    EXPECT_EQ(e.caseLog.Right(4), CString("あ\r\n"));

    // The latest line is the text up to the first line end; with no line end it is the whole log,
    // and an empty log gives an empty text.
    CCust empty;
    EXPECT_EQ(empty.GetLatestLogLine(), "");
    empty.caseLog = "改行なし";
    EXPECT_EQ(empty.GetLatestLogLine(), "改行なし");
}

// A log edit brings back a take-back record an earlier version wrote whole, its line cut short of its
// end, where the edit dropped it; a clerk's line of that length that only names money taken in is
// edited as any other line.
TEST_F(CaseOpsTest, ALogEditKeepsCutTakeBackRecordsAndNoClerksLine) {
    // Fills the rest of the mark with exactly the number of characters a cut record keeps. The
    // clerk's lines below get the same filler, so length alone cannot tell them from a record.
    const CString rest('X', kTakenBackCutMarkKept);
    // What decides is the remark's head standing directly after the words for money taken in, with
    // the filler running to the line's end. An earlier note on the line does not matter, nor does
    // the amount, but other words between the two parts make it a clerk's line.
    const struct {
        const char* what;
        CString line;
        bool kept;
    } lines[] = {
        {"a cut record", "(T1)に165000円の入金（入金消込 20240301 " + rest, true},
        {"a cut record under the operator's head", "(T1)に[鈴木(10.0.0.1)]が165000円の入金（入金消込 " + rest, true},
        {"a cut record whose amount the clerk corrected", "(T1)に1円の入金（入金消込 20240301 " + rest, true},
        {"a cut record after a clerk's note naming money taken in",
         "(T1)にメモ 5000円の入金（山田様 165000円の入金（入金消込 20240301 " + rest, true},
        {"a clerk's note naming money taken in", "(T1)にメモ 5000円の入金（" + rest, false},
        {"a clerk's note starting so", "(T1)に5000円の入金（山田様より " + rest, false},
        {"a line the clerk typed in the box", "円の入金（" + rest, false},
        {"a clerk's note with the remark's words further on", "(T1)に5000円の入金（山田 入金消込 " + rest, false},
    };
    for (const auto& l : lines) {
        SCOPED_TRACE(l.what);
        CCust c;
        c.caseLog = "(T2)に受任\r\n" + l.line + "\r\n(T0)に登録\r\n";
        c.SetEditedLog("(T2)に受任\r\n(T0)に登録\r\n");
        // A kept record returns below the (T0) line, at the oldest end, and with its whole line; a
        // clerk's line stays deleted and nothing is added.
        EXPECT_EQ(c.caseLog, "(T2)に受任\r\n(T0)に登録\r\n" + (l.kept ? l.line + "\r\n" : CString()));
    }
}

// A take-back record cut short at its line's end comes back where an edit dropped it, though the
// line holds a whole record (or a note written as one) before it that the edit kept.
TEST_F(CaseOpsTest, ALogEditKeepsACutRecordAfterAWholeOneOnItsLine) {
    // The cut part has no closing words, so it can be known as a record only by its head and its
    // length.
    const CString cut = "165000円の入金（入金消込 20240301 " + CString('X', kTakenBackCutMarkKept);
    const struct {
        const char* what;
        CString kept;
    } lines[] = {
        {"a whole record", "(T3)に5000円の入金（入金消込 20240302 照会0002 ｻﾄｳ 5000円）を取り消ししました。"},
        {"a clerk's note written as a record", "(T1)にメモ 5000円の入金（山田様）を取り消ししました。 "},
    };
    for (const auto& l : lines) {
        SCOPED_TRACE(l.what);
        CCust c;
        // The line holds two pieces, and the edit below keeps only the first. Finding the kept
        // piece must not be taken as proof that the cut record behind it is still there.
        const CString line = l.kept + "(T1)に" + cut;
        c.caseLog = "(T2)に受任\r\n" + line + "\r\n(T0)に登録\r\n";
        const CString edited = "(T2)に受任\r\n" + l.kept + "\r\n(T0)に登録\r\n";
        c.SetEditedLog(edited);
        // The line returns in full, so its first part then stands twice: once where the clerk left
        // it and once in front of the restored record.
        EXPECT_EQ(c.caseLog, edited + line + "\r\n");
    }
}

// A log whose lines end in a line feed or a carriage return alone (a file from elsewhere) is read
// line by line as the box gives it back: an edit neither doubles it nor loses a record.
TEST_F(CaseOpsTest, ALogEditReadsLinesOfEveryEnd) {
    const CString a = "(T1)に165000円の入金（入金消込 20240301 照会0001 ﾔﾏﾀﾞ 165000円）を取り消ししました。";
    const CString b = "(T1)に5000円の入金（入金消込 20240302 照会0002 ｻﾄｳ 5000円）を取り消ししました。";
    for (const char* end : {"\r\n", "\n", "\r"}) {
        // The second character is the terminating zero for the two single line ends, so a nonzero
        // one means CR LF.
        SCOPED_TRACE(end[1] ? "CR LF" : end[0] == '\n' ? "LF" : "CR");
        const CString held = "(T2)に受任" + CString(end) + a + end + b + end + "(T0)に登録" + end;
        CCust c;
        c.caseLog = held;
        // The box gives back CR LF whatever the log held, so the edited text differs from the
        // stored one even when the clerk changed nothing.
        const CString shown = "(T2)に受任\r\n" + a + "\r\n" + b + "\r\n(T0)に登録\r\n";
        c.SetEditedLog(shown);
        EXPECT_EQ(c.caseLog, shown);
        // The first edit has already rewritten the log with CR LF, so the original line ends are
        // put back before the second edit, which drops record b.
        c.caseLog = held;
        c.SetEditedLog("(T2)に受任\r\n" + a + "\r\n(T0)に登録\r\n");
        EXPECT_EQ(c.caseLog, "(T2)に受任\r\n" + a + "\r\n(T0)に登録\r\n" + b + "\r\n");
    }
}

// A record naming a payer by bytes the log box shows as other bytes (a character of two codes, a byte
// of no character) comes back from the box changed though the clerk left it: it stays once, in place,
// as it stood, however often the box gives it back; dropped, it comes back at the oldest end.
TEST_F(CaseOpsTest, ALogEditKeepsARecordTheBoxCannotShowAsItStands) {
    const char* const payers[] = {"\xED\x40", "\x80", "\xA0", "\xFD", "\x81\x7F"};
    for (const char* payer : payers) {
        SCOPED_TRACE(::testing::Message() << "payer byte " << std::hex << (int)(unsigned char)payer[0]);
        const CString record = "(T1)に165000円の入金（入金消込 20240301 照会0001 " + CString(payer) + " 165000円）を取り消ししました。";
        const CString held = "(T2)に受任\r\n" + record + "\r\n(T0)に登録\r\n";
        // Stands for the trip through the log box: the text goes to UTF-8 and back, and bytes
        // without a faithful round trip come out different.
        auto shown = [](const CString& log) { return CodePage::FromUtf8(CodePage::ToUtf8(log)); };
        // Makes sure the payer's bytes really change on the trip; if they survived it, the checks
        // below would pass without testing anything. ASSERT stops the test at once in that case.
        ASSERT_NE(shown(held), held);
        CCust c;
        c.caseLog = held;
        // Given back twice, because the first pass has to leave the original bytes in the log for
        // the second to find them again. A record not recognised as its changed form would be
        // added once more on each pass.
        c.SetEditedLog(shown(c.caseLog));
        c.SetEditedLog(shown(c.caseLog));
        EXPECT_EQ(c.caseLog, held);
        c.SetEditedLog("(T2)に受任\r\n(T0)に登録\r\n");
        EXPECT_EQ(c.caseLog, "(T2)に受任\r\n(T0)に登録\r\n" + record + "\r\n");
    }
}

// A statement's field may hold a line end (a quoted one CR LF, any one a CR alone): a record naming
// such a payer runs over two log lines. The box gives it back with CR LF and it stays as it stood;
// its lines dropped, it comes back whole at the oldest end.
TEST_F(CaseOpsTest, ALogEditKeepsARecordWhoseMarkHoldsALineEnd) {
    // Each row pairs the payer as stored with the payer as the box returns it: a CR alone comes
    // back as CR LF, and two of them as two line ends.
    const struct {
        const char* what;
        CString payer, shown;
    } payers[] = {
        {"CR LF", "ﾔﾏﾀﾞ\r\nﾀﾛｳ", "ﾔﾏﾀﾞ\r\nﾀﾛｳ"},
        {"CR alone", "ﾔﾏﾀﾞ\rﾀﾛｳ", "ﾔﾏﾀﾞ\r\nﾀﾛｳ"},
        {"two CRs alone", "ﾔﾏﾀﾞ\r\rﾀﾛｳ", "ﾔﾏﾀﾞ\r\n\r\nﾀﾛｳ"},
    };
    auto record = [](const CString& payer) {
        return "(T1)に165000円の入金（入金消込 20240301 照会0001 " + payer + " 165000円）を取り消ししました。";
    };
    for (const auto& p : payers) {
        SCOPED_TRACE(p.what);
        const CString held = "(T2)に受任\r\n" + record(p.payer) + "\r\n(T0)に登録\r\n";
        CCust c;
        c.caseLog = held;
        c.SetEditedLog("(T2)に受任\r\n" + record(p.shown) + "\r\n(T0)に登録\r\n");
        // The stored form wins over the shown one, so a payer with a lone CR keeps it, though the
        // edited text had CR LF in that place.
        EXPECT_EQ(c.caseLog, held);
        c.SetEditedLog("(T2)に受任\r\n(T0)に登録\r\n");
        // The record covers two log lines or more, and these must come back together and in order;
        // restoring only the line with the record's head would lose the end of its mark.
        EXPECT_EQ(c.caseLog, "(T2)に受任\r\n(T0)に登録\r\n" + record(p.payer) + "\r\n");
    }
}

// A note the clerk typed in front of a take-back record on its line is the clerk's to change or
// delete, as one typed after it is, even where it names money taken in: the record alone stays.
TEST_F(CaseOpsTest, ALogEditChangesAClerksNoteBeforeATakeBackRecord) {
    const CString record = "165000円の入金（入金消込 20240301 照会0001 ﾔﾏﾀﾞ 165000円）を取り消ししました。";
    const CString other = "20000円の入金（入金消込 20240305 照会0002 ｽｽﾞｷ 20000円）を取り消ししました。";
    // In each row the records themselves are intact and only the text around them changes. The
    // hard rows have a note that holds the remark's own head words, which must not be taken for
    // the start of a further record.
    const struct {
        const char* what;
        CString before, after;
    } notes[] = {
        {"a note deleted", "(T1)にメモ 5000円の入金（山田様 " + record, "(T1)に" + record},
        {"a note changed", "(T1)にメモ 5000円の入金（山田様 " + record, "(T1)にメモ 確認済 " + record},
        {"a note after it deleted", "(T1)に" + record + " 5000円の入金（山田様", "(T1)に" + record},
        {"a note after it naming the remark's head deleted", "(T1)に" + record + " 5000円の入金（入金消込 山田様",
         "(T1)に" + record},
        {"a note before it naming the remark's head deleted", "(T1)にメモ 5000円の入金（入金消込 山田様 " + record,
         "(T1)に" + record},
        {"a note before it naming the remark's head changed", "(T1)にメモ 5000円の入金（入金消込 山田様 " + record,
         "(T1)にメモ 確認済 " + record},
        // Two record lines the clerk joined, split again.
        {"two records joined, split again", "(T1)に" + record + "(T3)に" + other, "(T1)に" + record + "\r\n(T3)に" + other},
    };
    for (const auto& n : notes) {
        SCOPED_TRACE(n.what);
        CCust c;
        c.caseLog = "(T2)に受任\r\n" + n.before + "\r\n(T0)に登録\r\n";
        const CString edited = "(T2)に受任\r\n" + n.after + "\r\n(T0)に登録\r\n";
        c.SetEditedLog(edited);
        // The result must equal the edited text exactly: a deleted note does not return, and no
        // second copy of a record is added at the end.
        EXPECT_EQ(c.caseLog, edited);
    }
}

// Whatever a log holds, a clerk's edit through the box keeps every take-back record as it stood
// (the bytes that name the row), leaves the clerk's lines as edited, and a log given back unchanged
// stays as it is however often.
TEST_F(CaseOpsTest, ALogEditThroughTheBoxKeepsEveryRecordOfEveryShape) {
    // Only the leading amount varies; the one at the end of the mark is fixed, so records differ
    // by that first amount and by the payer.
    auto record = [](const char* amount, const CString& payer) {
        return "(T1)に" + CString(amount) + "円の入金（入金消込 20240301 照会0001 " + payer + " 165000円）を取り消ししました。";
    };
    // Cuts off the head and the amount and keeps the part from the words for money taken in
    // onward. That is the part which must survive byte for byte.
    auto named = [](const CString& line) { return line.Mid(line.Find("円の入金（")); };
    // Like the box, this changes bytes that do not survive the trip and makes every line end CR
    // LF. The pairs are folded to LF first, as otherwise the CR step would turn one line end into
    // two: "a\r\nb\rc" becomes "a\nb\nc" and only then gets CR LF throughout.
    auto shown = [](const CString& log) {
        CString s = CodePage::FromUtf8(CodePage::ToUtf8(log));
        s.Replace("\r\n", "\n");
        s.Replace("\r", "\n");
        s.Replace("\n", "\r\n");
        return s;
    };
    // Each log lists the records that must still be in it after any of the edits below. Text that
    // only looks like a record's head, such as the clerk's row-head, is not listed.
    const struct {
        const char* what;
        CString held;
        std::vector<CString> records;
    } logs[] = {
        {"a mark of many line ends", "(T2)に受任\r\n" + record("165000", "ﾔﾏﾀﾞ\r\nﾀﾛｳ\rｻﾏ\nﾏﾃﾞ\r\n\r\nX") + "\r\n(T0)に登録\r\n",
         {record("165000", "ﾔﾏﾀﾞ\r\nﾀﾛｳ\rｻﾏ\nﾏﾃﾞ\r\n\r\nX")}},
        {"a payer ending in a line end", record("165000", "ﾔﾏﾀﾞ\r\n") + "\r\n", {record("165000", "ﾔﾏﾀﾞ\r\n")}},
        {"two records both over lines",
         record("5000", "ｻﾄｳ\nｲﾁﾛｳ") + "\r\n" + record("165000", "ﾔﾏﾀﾞ\rﾀﾛｳ") + "\r\n(T0)に登録\r\n",
         {record("5000", "ｻﾄｳ\nｲﾁﾛｳ"), record("165000", "ﾔﾏﾀﾞ\rﾀﾛｳ")}},
        {"a payer naming money taken in on its next line",
         "(T2)に受任\r\n" + record("165000", "ﾔﾏﾀﾞ\r\n円の入金（ﾀﾛｳ") + "\r\n(T0)に登録\r\n",
         {record("165000", "ﾔﾏﾀﾞ\r\n円の入金（ﾀﾛｳ")}},
        {"a row-head the clerk typed above a record", "メモ 円の入金（入金消込 ﾔﾏﾀﾞ\r\n" + record("165000", "ﾔﾏﾀﾞ") + "\r\n",
         {record("165000", "ﾔﾏﾀﾞ")}},
        {"lines of every end", "(T2)に受任\n" + record("165000", "ﾔﾏﾀﾞ") + "\r" + record("5000", "ｻﾄｳ") + "\r\n(T0)に登録\n",
         {record("165000", "ﾔﾏﾀﾞ"), record("5000", "ｻﾄｳ")}},
        {"records only, no last line end", record("165000", "ﾔﾏﾀﾞ") + "\r\n" + record("5000", "ｻﾄｳ"),
         {record("165000", "ﾔﾏﾀﾞ"), record("5000", "ｻﾄｳ")}},
        {"payers of bytes the box cannot show over lines",
         record("165000", "\xED\x40\r\n\x80\xA0\xFD") + "\r\n" + record("5000", "\x81\x7F\r\xED\x40") + "\r\n",
         {record("165000", "\xED\x40\r\n\x80\xA0\xFD"), record("5000", "\x81\x7F\r\xED\x40")}},
        {"two payers the box shows alike", record("165000", "\x80") + "\r\n" + record("165000", "\xA0") + "\r\n",
         {record("165000", "\x80"), record("165000", "\xA0")}},
        {"a payer ending in a lead byte alone", record("165000", "ﾔﾏﾀﾞ\x82") + "\r\n", {record("165000", "ﾔﾏﾀﾞ\x82")}},
        {"a lead byte alone before a line end", record("165000", "ﾔﾏﾀﾞ\x82\r\nﾀﾛｳ\x9F\rX") + "\r\n",
         {record("165000", "ﾔﾏﾀﾞ\x82\r\nﾀﾛｳ\x9F\rX")}},
        {"a payer holding the head words of a record's mark",
         "(T2)に受任\r\n" + record("165000", "ﾔﾏﾀﾞ 5000円の入金（入金消込 ｻﾄｳ") + "\r\n(T0)に登録\r\n",
         {record("165000", "ﾔﾏﾀﾞ 5000円の入金（入金消込 ｻﾄｳ")}},
        {"an empty log", "", {}},
    };
    const struct {
        const char* what;
        std::function<CString(const CString&)> edit;
    } edits[] = {
        {"none", [](const CString& s) { return s; }},
        {"all deleted", [](const CString&) { return CString(); }},
        {"a note added on top", [](const CString& s) { return "(T9)にメモ\r\n" + s; }},
        {"the first line deleted",
         [](const CString& s) { return s.Find("\r\n") < 0 ? CString() : s.Mid(s.Find("\r\n") + 2); }},
        {"the second line deleted (part of a record over lines)",
         [](const CString& s) {
             // Joins the text before and after the second line: "A\r\nB\r\nC" has line ends at 1
             // and 4, which leaves "A\r\nC". With one line end only, everything after it goes.
             // Where a record runs over lines, this takes out its middle and leaves the rest.
             const int first = s.Find("\r\n");
             if (first < 0) return s;
             const int second = s.Find("\r\n", first + 2);
             return second < 0 ? s.Left(first + 2) : s.Left(first + 2) + s.Mid(second + 2);
         }},
        {"the last line deleted",
         [](const CString& s) {
             // The closing line end is removed first so that the search finds the end of the line
             // before: "A\r\nB\r\n" becomes "A\r\nB" and then "A\r\n". A single line gives an
             // empty log.
             const CString t = s.Right(2) == "\r\n" ? s.Left(s.GetLength() - 2) : s;
             const int at = t.ReverseFind('\n');
             return at < 0 ? CString() : t.Left(at + 1);
         }},
        {"a record's reference changed",
         [](const CString& s) {
             // The edited text still holds something shaped like a record, but under another
             // reference, so the original has to be brought back beside it.
             CString t = s;
             t.Replace("照会0001", "照会9999");
             return t;
         }},
    };
    for (const auto& l : logs) {
        for (const auto& e : edits) {
            SCOPED_TRACE(::testing::Message() << l.what << ", edit: " << e.what);
            CCust c;
            c.caseLog = l.held;
            // The edit works on the text as shown, not as held, since that is what a clerk has in
            // front of him.
            const CString edited = e.edit(shown(l.held));
            c.SetEditedLog(edited);
            // Looks for the record anywhere in the log, because a dropped one moves to the oldest
            // end while an untouched one stays in place.
            for (const CString& r : l.records) EXPECT_GE(c.caseLog.Find(named(r)), 0) << named(r).str();
            const CString once = c.caseLog;
            // Once an edit is taken in, passing the log through the box again must change nothing,
            // even where the first pass had restored records or the box shows bytes differently.
            c.SetEditedLog(shown(c.caseLog));
            EXPECT_EQ(c.caseLog, once);
        }
    }
}

TEST_F(CaseOpsTest, StageNames) {
    // For stages other than 7 the name depends on the number alone, with 2 and 3 giving the error
    // text. Stage 7 means the case is done, and the log then tells which procedure it was, even
    // from a line older than the completion line. Without such a hint the plain text is used.
    struct {
        int stage;
        const char* log;
        const char* name;
    } cases[] = {
        {0, "", "共通処理"},
        {1, "", "任意整理"},
        {2, "", "エラー"},
        {3, "", "エラー"},
        {4, "", "破産処理"},
        {5, "", "免責処理"},
        {6, "", "再生手続"},
        {7, "(x)に破産の処理完了\r\n", "破産の処理完了"},
        {7, "", "処理完了"},
        {7, "(3)に処理完了\r\n(2)に書類作成\r\n(1)に破産事件の準備\r\n", "破産処理の処理完了"},
        {7, "(3)に書類\r\n(2)に処理完了\r\n(1)に分割弁済で和解\r\n", "任意整理の処理完了"},
        {7, "(2)に免責処理の処理完了しました\r\n(1)に再生手続事件\r\n", "免責の処理完了"},
        {7, "(2)に何か\r\n(1)に受任\r\n", "処理完了"},
    };
    for (auto& k : cases) {
        CCust c;
        c.SetStage(k.stage);
        c.caseLog = k.log;
        EXPECT_EQ(c.GetWorkflowName(), k.name) << k.stage << " " << k.log;
    }
}

TEST_F(CaseOpsTest, RowColoursByStage) {
    CCust c;
    c.SetStage(1);
    EXPECT_EQ(c.GetListRowColor(), 0xFFFFFFu) << "colours off";
    // Bit 0x8 turns the colours on; while it is clear, rows are white whatever the stage.
    app.extFlags = 0x8;
    // A COLORREF holds blue in the high byte and red in the low one, so 0xFFC0C0 for stage 1 is a
    // light blue and 0xC0C0FF for stage 4 a light red.
    const COLORREF colours[8] = {0xFFFFFF, 0xFFC0C0, 0xFFFFFF, 0xFFFFFF, 0xC0C0FF, 0xC0FFFF, 0xFFFFC0, 0xC0FFC0};
    for (int s = 0; s < 8; ++s) {
        c.SetStage(s);
        EXPECT_EQ(c.GetListRowColor(), colours[s]) << s;
    }
    // Stage 0 is white in the table above, so the colour seen here can come only from the claim's
    // two high flag bits.
    c.SetStage(0);
    Claim(c, 1, 1, 0x60000000);
    EXPECT_EQ(c.GetListRowColor(), 0x80C0FFu);
}

TEST_F(CaseOpsTest, KeyDateText) {
    // One record is carried through the whole test, so each new date is set on top of the earlier
    // ones and shows which of them takes precedence.
    CCust c;
    EXPECT_EQ(c.GetKeyDateText(), "-----");
    c.SetStage(1);
    EXPECT_EQ(c.GetKeyDateText(), "-----");
    c.investigationDeadline = CTime(1600000000);
    EXPECT_EQ(c.GetKeyDateText(), "債権調査提出期限 D1600000000");
    // The investigation deadline is still set but no longer counts at this stage. From here the
    // hearing goes before the commencement and the commencement before the petition, and these
    // come with a time (T) instead of a date alone (D).
    c.SetStage(4);
    EXPECT_EQ(c.GetKeyDateText(), "-----");
    c.Bankruptcy.petitionDate = CTime(100);
    EXPECT_EQ(c.GetKeyDateText(), "破産申立日 T100");
    c.Bankruptcy.commencementDate = CTime(200);
    EXPECT_EQ(c.GetKeyDateText(), "破産決定日 T200");
    c.Bankruptcy.hearingDate = CTime(300);
    EXPECT_EQ(c.GetKeyDateText(), "破産審尋期日 T300");
}

TEST_F(CaseOpsTest, ProgressList) {
    // The comparison is exact, so the spaces at the end of many texts belong to the result. In
    // stages 0 and 4 set bits take away "not yet done" entries: flags 0 lists three for stage 0,
    // and 0x7 none. A hearing at 1000 lies before the fixed clock of 1700000000 and gives
    // "awaiting the decision", while one at 1800000000 is announced.
    struct {
        int stage;
        DWORD flags;
        std::vector<DWORD> claims;
        LONGLONG hearing, commencement;
        const char* expected;
    } cases[] = {
        {0, 0, {}, 0, 0, "債権者未入力 家計の状況未入力 手数料支払確約書未作成"},
        {0, 0x1 | 0x2 | 0x4, {0x2, 0x6}, 0, 0, "債権調査票回収段階 "},
        {0, 0x1 | 0x2 | 0x4, {0x2, 0x4}, 0, 0, "受任通知未発送あり "},
        {0, 0x7, {}, 0, 0, ""},
        {1, 0, {}, 0, 0, "返済計画案未作成 "},
        {1, 0x10, {0x20, 0x20000000}, 0, 0, "和解交渉中 調停（債務弁済協定） "},
        {1, 0x10, {0x60, 0x30000000}, 0, 0, "返済中調停（債務不存在） "},
        {1, 0x10, {0x0, 0x40000000}, 0, 0, "和解案未送付 その他事件"},
        {1, 0x10, {}, 0, 0, "返済中"},
        {4, 0, {}, 0, 0,
         "破産申立段階：委任状未作成 債権者一覧未作成 陳述書（前半）未作成 陳述書（後半）未作成 家計の状況未作成 "
         "財産目録未作成 添付書類未確認 破産申立書未作成"},
        {4, 0x2000, {}, 0, 0, "破産事件番号未入力："},
        {4, 0x12000, {}, 0, 5, "破産決定後：免責申立未作成 "},
        {4, 0x12000, {}, 0, 0, "破産申立後：破産事件番号未通知 破産審尋期日未定 "},
        {4, 0x32000, {}, 1000, 0, "破産申立後：期日請書未送付 破産決定待ち "},
        {4, 0x72000, {}, 1800000000, 0, "破産申立後：T1800000000に破産事件の審尋があります "},
        {5, 0, {}, 0, 0, "免責申立未作成 "},
        {5, 0x80000, {}, 0, 0, "免責事件番号未入力 "},
        {5, 0x180000, {}, 0, 0, "免責申立：免責審尋期日未定 "},
        {7, 0, {}, 0, 0, "処理完了"},
        {6, 0, {}, 0, 0, ""},
    };
    for (auto& k : cases) {
        CCust c;
        c.flags = k.flags;
        c.SetStage(k.stage);
        for (DWORD f : k.claims) Claim(c, 1, 1, f);
        // A time of 0 acts as no date here: the rows with hearing 0 and flags 0x12000 report the
        // hearing as not yet set.
        c.Bankruptcy.hearingDate = CTime(k.hearing);
        c.Bankruptcy.commencementDate = CTime(k.commencement);
        EXPECT_EQ(c.BuildProgressList(), k.expected) << k.stage << " " << std::hex << k.flags;
    }
    CCust d;
    d.SetStage(5);
    // The bits are or-ed in because the stage is already set; a plain assignment would drop any
    // flag the record holds by then.
    d.flags |= 0x180000;
    d.Bankruptcy.dischargeHearingDate = CTime(1800000000);
    d.Bankruptcy.dischargeDate = CTime(5);
    EXPECT_EQ(d.BuildProgressList(), "免責申立：T1800000000に免責事件の審尋があります 免責決定の通知未送付");
}

TEST_F(CaseOpsTest, ClaimStatusText) {
    // Rows with several signs set fix their order: a note goes before the settled bit 0x40, a
    // court case or repayment (0x100) goes before it too, and 0x40 goes before a negative
    // recalculated principal. That negative amount alone means an overpayment case; 500 does not.
    struct {
        DWORD flags;
        int recalculated, heard;
        const char* note;
        const char* caseName;
        const char* expected;
    } cases[] = {
        {0x40, 0, 0, "個別メモ", "", "個別メモ"},
        {0x40000000, 0, 0, "", "事件名", "事件名"},
        {0x30000000, 0, 0, "", "", "債務不存在確認"},
        {0x20000000 | 0x40, 0, 0, "", "", "債務弁済協定"},
        {0x100 | 0x40, 0, 0, "", "", "返済中"},
        {0x40, -100, 0, "", "", "和解成立"},
        {0x20, 0, 0, "", "", "和解交渉中"},
        {0x2000, 0, 0, "", "", "和解案作成中"},
        {0, -100, 0, "", "", "過払案件"},
        {0x4, 0, 0, "", "", "債権調査中"},
        {0, 0, 5, "", "", "不開示"},
        {0x2, 0, 0, "", "", "未処理"},
        {0, 0, 0, "", "", "受任通知未発送"},
        {0x10, 0, 0, "", "", "和解案未作成"},
        {0, 500, 0, "", "", "和解案未作成"},
    };
    for (auto& k : cases) {
        CSaikens s;
        s.flags = k.flags;
        s.recalculatedPrincipal = k.recalculated;
        s.heardAmount = k.heard;
        s.statusNote = k.note;
        s.caseName = k.caseName;
        EXPECT_EQ(s.GetStatusText(), k.expected) << std::hex << k.flags;
    }
}

TEST_F(CaseOpsTest, ClaimLoanAndPlanComputations) {
    CSaikens s;
    CTime earliest;
    EXPECT_EQ(s.GetFirstBorrowing(earliest), 0);
    // With no loans the date comes back as the far end of the range, so a caller can take the
    // earlier of two dates without a special case.
    EXPECT_EQ(earliest, CTime(2037, 1, 1, 0, 0, 0));

    CTrade* t = Add(s.loans);
    struct {
        int kind;
        LONGLONG date;
        int amount, remaining;
    } lines[] = {{0, 3000, 100, 100}, {1, 4000, 50, 50}, {0, 2000, 70, 120}, {1, 5000, 200, -80}, {1, 6000, 10, -90}};
    // Kind 0 is a borrowing and kind 1 a repayment. The dates are out of order on purpose, to tell
    // list order from date order.
    for (auto& l : lines) {
        CTorihiki* x = Add(t->lines);
        x->kind = (BYTE)l.kind;
        x->date = CTime(l.date);
        x->amount = l.amount;
        x->remainingPrincipal = l.remaining;
    }
    // The sum is that of both borrowings, 100 + 70, and the date is the smallest among them,
    // although that line comes later in the list.
    EXPECT_EQ(s.GetFirstBorrowing(earliest), 170);
    EXPECT_EQ(earliest.GetTime(), 2000);

    t->remainingPrincipal = -90;
    t->remainingInterest = -7;
    CKabaraiSosho k;
    t->GetKeyDates(k);
    // These dates follow the order of the lines, not the calendar: the first borrowing listed is
    // 3000 and the last is 2000. The overpayment starts at 5000, where the remaining principal
    // first falls below zero (-80).
    EXPECT_EQ(k.firstBorrowingAt.GetTime(), 3000);
    EXPECT_EQ(k.lastBorrowingAt.GetTime(), 2000);
    EXPECT_EQ(k.lastRepaymentAt.GetTime(), 6000);
    EXPECT_EQ(k.overpaidSince.GetTime(), 5000);
    // What the loan shows as a negative remainder becomes a positive claim: -90 and -7 give 90 and
    // 7, in all 97.
    EXPECT_EQ(k.principal, 90);
    EXPECT_EQ(k.interest, 7);
    EXPECT_EQ(k.total, 97);

    CHensaiPlan p;
    p.startYear = 2020;
    p.startMonth = 11;
    // The amounts run month by month from the start, here November 2020 to January 2021. January
    // 2021 is at 12 + 1 - 11 = 2, the third amount, and months outside the list give 0.
    for (int a : {100, 200, 300}) p.monthAmounts.Add(a);
    p.state = CHensaiPlan::stateSettled;
    EXPECT_EQ(p.GetAmountForMonth(2020, 10, FALSE), 0);
    EXPECT_EQ(p.GetAmountForMonth(2020, 11, FALSE), 100);
    EXPECT_EQ(p.GetAmountForMonth(2021, 1, TRUE), 300);
    EXPECT_EQ(p.GetAmountForMonth(2021, 2, FALSE), 0);
    p.state = CHensaiPlan::statePending;
    // With TRUE only a settled plan counts, so the same month of a pending plan gives 0 with TRUE
    // and its amount of 200 with FALSE.
    EXPECT_EQ(p.GetAmountForMonth(2020, 12, TRUE), 0);
    EXPECT_EQ(p.GetAmountForMonth(2020, 12, FALSE), 200);
}

TEST_F(CaseOpsTest, PrivateAddressChoice) {
    auto If = [](const char* a, DWORD mask, bool up = true, bool loop = false) {
        CIPv4Interface f;
        unsigned b[4];
        sscanf(a, "%u.%u.%u.%u", &b[0], &b[1], &b[2], &b[3]);
        f.address = b[0] << 24 | b[1] << 16 | b[2] << 8 | b[3];
        f.netmask = mask;
        f.up = up;
        f.loopback = loop;
        return f;
    };
    struct {
        std::vector<CIPv4Interface> list;
        const char* expected;
    } cases[] = {
        {{If("10.0.0.5", 0xFF000000)}, "IPアドレスが不明です"},
        {{If("192.168.1.20", 0xFFFFFF00)}, "192.168.1.20"},
        {{If("192.168.1.20", 0xFF000000)}, "IPアドレスが不明です"},
        {{If("172.16.3.4", 0xFF000000), If("172.32.0.1", 0xFFFF0000)}, "172.16.3.4"},
        {{If("192.168.1.20", 0xFFFFFF00), If("172.31.0.9", 0xFFFF0000)}, "172.31.0.9"},
        {{If("192.168.1.20", 0xFFFFFF00, false)}, "IPアドレスが不明です"},
        {{If("169.254.1.1", 0xFFFF0000)}, "IPアドレスが不明です"},
        {{If("192.168.5.5", 0xFFFF0000, true, true), If("10.1.1.1", 0xFF000000)}, "IPアドレスが不明です"},
        {{If("10.1.1.1", 0xFF000000), If("192.168.5.5", 0xFFFF0000, true, true)}, "192.168.5.5"},
        {{}, "IPアドレスが不明です"},
    };
    for (auto& k : cases) EXPECT_EQ(PickPrivateIPv4(k.list), k.expected);
    EXPECT_EQ(GetLocalIPv4(), 1);
}

// A test fakes one part of the services; the rest stays the installed object's.
TEST_F(CaseOpsTest, OnePartOfTheServicesIsFakedAlone) {
    // One installed object answers for each part of the services, so the accessors must point into
    // app until a part is overridden.
    EXPECT_EQ(&OptionWords(), static_cast<COptionWords*>(&app));
    EXPECT_EQ(&DateWriter(), static_cast<CDateWriter*>(&app));
    struct : CDateWriter {
        CString FormatDateTime(LONGLONG, bool) override { return "令和"; }
    } dates;
    COptionWords options;
    options.extFlags = 0x400;
    options.tantou = "佐藤";
    {
        // The overrides last until the end of this block, and the two fakes are declared outside
        // it so that they outlive them.
        CServiceOverride<CDateWriter> useDates(dates);
        CServiceOverride<COptionWords> useOptions(options);
        CCust c;
        c.AddLogLine("受任");
        CString expect;
        // Date and operator come from the two fakes, while the address is still read from app, as
        // the workstation part was not replaced.
        expect.Format("(令和)に[佐藤(%s)]が受任\r\n", (const char*)Workstation().pcAddress);
        EXPECT_EQ(c.caseLog, expect);
        EXPECT_EQ(app.extFlags, 0u) << "the installed services are not touched";
        EXPECT_EQ(&Workstation(), static_cast<CWorkstation*>(&app));
    }
    // After the block the line has the fixed clock's text and no operator again, which shows that
    // both overrides were undone.
    CCust d;
    d.AddLogLine("受任");
    EXPECT_EQ(d.caseLog, "(T1700000000)に受任\r\n");
}
