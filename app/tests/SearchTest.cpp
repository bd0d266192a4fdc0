// The debtor search: conditions and narrowing as tables of cases, whole-list loads, the output
// items, the result CSV's bytes, the printed list, and the dialogs through the UI driver.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/DataFolder.h"
#include "app/search/SearchCommand.h"
#include "app/search/SearchConditions.h"
#include "app/search/SearchCust.h"
#include "app/search/SearchDlg.h"
#include "app/search/SearchItems.h"
#include "app/search/SearchOutput.h"
#include "app/search/SearchResult.h"
#include "app/ShellWindows.h"
#include "app/tests/Programs.h"
#include "controls/ProgressWnd.h"
#include "core/CodePage.h"
#include "core/SafeFile.h"
#include "core/Settings.h"
#include "gui/DC.h"
#include "model/Cust.h"
#include "testing/DialogWalk.h"
#include "testing/TempFolder.h"
#include "testing/TestSupport.h"
#include "testing/UiDriver.h"
#include "testing/UiInput.h"

namespace {

// Local time, at noon unless the caller gives an hour, so a stored moment sits well inside its
// calendar day. Tests about day comparison pass 9 or 13 to put moments on either side of noon.
LONGLONG Local(int y, int m, int d, int h = 12) { return CTime(y, m, d, h, 0, 0).GetTime(); }

// A case in memory with the fields the tests set.
struct Case {
    // Held by pointer so that the CCust keeps its address when a Case is moved into a vector; the
    // pointer lists of the tests refer to that address.
    std::unique_ptr<CCust> c = std::make_unique<CCust>();
    Case(const char* name, const char* yomi = "") {
        c->Name = name;
        c->Yomi = yomi;
        // Every case starts out registered on 1 April 2024 at noon. A test that sets no other date
        // relies on it: 鈴木一郎 falls before a to-date of 15 May 2024 only because of this line.
        c->Created = CTime(Local(2024, 4, 1));
    }
    // Adds a claim and, unless planState stays at -1, a repayment plan tied to it by claim id.
    // State 0 is a real state and does make a plan, so "no plan" and "plan in state 0" are
    // different test data. Returning the case lets calls be chained.
    Case& Claim(const char* shortName, int recalculated = 100, int claimed = 100, int planState = -1, int planAmount = 0) {
        auto* s = new CSaikens;
        // Taken before the claim is added, so ids run 1, 2, 3 in list order. The plan below copies
        // the id, which is its link to the claim; its place in PlanList is no guide, since a claim
        // without a plan leaves no gap there.
        s->claimId = (int)c->CreditList.GetSize() + 1;
        s->credit.shortName = shortName;
        s->recalculatedPrincipal = recalculated;
        s->claimedPrincipal = claimed;
        c->CreditList.Add(s);
        if (planState >= 0) {
            auto* p = new CHensaiPlan;
            p->claimId = s->claimId;
            p->state = (BYTE)planState;
            p->amount = planAmount;
            c->PlanList.Add(p);
        }
        return *this;
    }
};

// The vector owns the cases, while the list holds plain pointers to them in the form the search
// functions take. Both must live as long as the search under test.
struct Cases {
    std::vector<Case> all;
    CCustPtrArray list;
    void Add(Case&& c) {
        // The pointer has to be taken before the move: afterwards c.c is empty and the list would
        // receive null.
        list.Add(c.c.get());
        all.push_back(std::move(c));
    }
};

// The names a condition accepts, in list order.
CString Accepted(const CCustPtrArray& list, const CSearchInputs& in) {
    CSearchCondition cond;
    if (!cond.Prepare(in)) return "(ended)";
    CString names;
    for (int i = 0; i < list.GetSize(); ++i)
        if (cond.Test(*list[i])) names += (names.IsEmpty() ? "" : ",") + list[i]->Name;
    return names;
}

}  // namespace

// Three cases are built so that each condition has something to accept and something to pass over,
// then a table runs the conditions one by one through Accepted. A new condition needs a field set
// on one of the cases and a row in the table.
TEST(SearchConditions, EachConditionAcceptsItsCases) {
    Cases cs;
    {
        Case a("山田太郎", "やまだ たろう");
        a.c->OldName = "旧山田";
        a.c->staffInCharge = "田中";
        a.c->Address1 = "東京都千代田区";
        // The spaces between the characters are deliberate: the introducer row types "介者" without
        // spaces and must still find this text. The interviewer 佐 藤 below serves the same purpose.
        a.c->Introduce = "紹 介 者A";
        a.c->NumberID = "A-001";
        a.c->Houshin = "任意整理";
        a.c->transferAccount.Number = "1234567";
        a.c->Attention = "電話不可";
        a.c->Counter = "本店窓口";
        // This date has to win over the registration date. The case was registered on 1 April,
        // outside the row asking for 1 to 15 May, and is accepted there only because its
        // acceptance date is 10 May.
        a.c->Juninbi = "2024年5月10日";
        a.c->ChoushuTantou = "佐 藤";
        a.c->Birthday = "1980年1月2日";
        // The first claim has a recalculated principal of -50, which serves the overpayment row.
        // The second has 0, which is why this case is expected under "recalculation not done"
        // although its first claim has a figure.
        a.Claim("アコム", -50, 10, 1, -50).Claim("プロミス", 0, 0, 0);
        a.c->CreditList[0]->payDay = "25";
        a.c->CreditList[0]->noticeSentAt = CTime(Local(2024, 5, 12, 9));
        // Only the sent date is set and the received date stays empty, which is the state
        // condition 20 looks for.
        a.c->CreditList[1]->settlementSentDate = "2024年6月1日";
        cs.Add(std::move(a));
    }
    {
        // The name has a space inside and the reading is half-width katakana, so the name and
        // reading rows show that spaces and kana forms don't matter: "や ま だ" has to find this case
        // as well as the hiragana one.
        Case b("山 田花子", "ﾔﾏﾀﾞﾊﾅｺ");
        b.c->Address2 = "大阪市";
        b.c->Counter = "支店";
        b.c->Created = CTime(Local(2024, 5, 20, 9));  // no acceptance date: the registration date counts
        b.c->caseEndDate = "2024年7月1日";
        // Both recalculated principals are other than 0, so this is the one case the
        // "recalculation done" row expects. The -5 is a claimed amount, not a recalculated one,
        // and so answers to overpayment choice 7 and not to choice 0.
        b.Claim("レイク", 30, 40, 4).Claim("アイフル", 20, -5);
        b.c->PlanList[0]->stateText = "過払金返還";
        // Differs from the other case's "25" by the 日 alone. Condition 18 compares the whole text,
        // so typing 25 must not find this one.
        b.c->CreditList[0]->payDay = "25日";
        cs.Add(std::move(b));
    }
    cs.Add(Case("鈴木一郎"));  // no reading, no claims

    // Builds the inputs of a row: the condition number, then whatever the row fills in. Without a
    // setter the other inputs keep their defaults, which is how the rows for empty terms are
    // written.
    auto in = [](int condition, std::function<void(CSearchInputs&)> set = {}) {
        CSearchInputs i;
        i.condition = condition;
        if (set) set(i);
        return i;
    };
    // Names are expected in list order, joined by commas. An empty string means the search ran and
    // found nothing, as for the birthday of another year, while "(ended)" means Prepare refused
    // the inputs.
    struct {
        const char* what;
        CSearchInputs inputs;
        const char* accepted;
    } cases[] = {
        {"empty reading: every case with a reading", in(0), "山田太郎,山 田花子"},
        {"reading in hiragana finds katakana and half width", in(0, [](auto& i) { i.reading = "や ま だ"; }), "山田太郎,山 田花子"},
        {"empty name: every case", in(1), "山田太郎,山 田花子,鈴木一郎"},
        {"name without spaces", in(1, [](auto& i) { i.name = "山田"; }), "山田太郎,山 田花子"},
        {"former name", in(1, [](auto& i) { i.name = "旧山"; }), "山田太郎"},
        {"creditor: never a case without claims", in(2), "山田太郎,山 田花子"},
        {"creditor short name", in(2, [](auto& i) { i.creditor = "レイ"; }), "山 田花子"},
        {"person in charge", in(3, [](auto& i) { i.person = "田中"; }), "山田太郎"},
        {"notice date: same calendar day", in(4, [](auto& i) { i.noticeDate = "2024年5月12日"; }), "山田太郎"},
        {"notice date empty ends the search", in(4), "(ended)"},
        {"data: remarks and all the texts", in(5, [](auto& i) { i.data = "大阪"; }), "山 田花子"},
        {"data empty ends the search", in(5), "(ended)"},
        {"policy", in(6, [](auto& i) { i.policy = "任意"; }), "山田太郎"},
        {"account number", in(7, [](auto& i) { i.account = "345"; }), "山田太郎"},
        {"attention", in(8, [](auto& i) { i.attention = "電話"; }), "山田太郎"},
        {"overpayment: recalculated below 0", in(9, [](auto& i) { i.overpayChoice = 0; }), "山田太郎"},
        {"overpayment in the other state text", in(9, [](auto& i) { i.overpayChoice = 1; }), "山 田花子"},
        {"creditor-claimed below 0", in(9, [](auto& i) { i.overpayChoice = 7; }), "山 田花子"},
        {"acceptance from a day: calendar days", in(10, [](auto& i) { i.acceptFrom = "2024年5月10日"; }), "山田太郎,山 田花子"},
        {"acceptance range", in(10, [](auto& i) { i.acceptFrom = "2024年5月1日"; i.acceptTo = "2024年5月15日"; }), "山田太郎"},
        {"a to-date alone applies", in(10, [](auto& i) { i.acceptTo = "2024年5月15日"; }), "山田太郎,鈴木一郎"},
        {"desk with the dates", in(10, [](auto& i) { i.acceptFrom = "2024年1月1日"; i.desk = "支店"; }), "山 田花子"},
        {"address 1 or 2", in(11, [](auto& i) { i.address = "大阪"; }), "山 田花子"},
        {"recalculation done", in(12, [](auto& i) { i.recalcChoice = 0; }), "山 田花子"},
        {"recalculation not done, also without claims", in(12, [](auto& i) { i.recalcChoice = 1; }), "山田太郎,鈴木一郎"},
        {"introducer without spaces", in(13, [](auto& i) { i.introducer = "介者"; }), "山田太郎"},
        {"repayment start month without a year ends", in(14, [](auto& i) { i.repayFrom = "5月"; }), "(ended)"},
        {"claim state settled", in(15, [](auto& i) { i.claimStateChoice = 3; }), "山田太郎"},
        {"claim state not calculated", in(15, [](auto& i) { i.claimStateChoice = 1; }), "山田太郎"},
        {"management number", in(16, [](auto& i) { i.number = "A-0"; }), "山田太郎"},
        {"other settlement text", in(17, [](auto& i) { i.otherSettlement = "返還"; }), "山 田花子"},
        {"payment day equals, 25 is not 25日", in(18, [](auto& i) { i.payDay = "25"; }), "山田太郎"},
        {"end date range", in(19, [](auto& i) { i.endFrom = "2024年7月1日"; i.endTo = "2024年7月1日"; }), "山 田花子"},
        {"settlement document sent, not received", in(20, [](auto& i) { i.docSent = "2024年5月1日"; }), "山田太郎"},
        {"birthday in the same year", in(21, [](auto& i) { i.birthday = "1980年1月2日"; }), "山田太郎"},
        {"birthday of another year", in(21, [](auto& i) { i.birthday = "1981年1月2日"; }), ""},
        {"interviewer without spaces", in(22, [](auto& i) { i.interviewer = "佐藤"; }), "山田太郎"},
        {"registration to a day includes that day", in(23, [](auto& i) { i.registeredTo = "2024年5月20日"; }), "山田太郎,山 田花子,鈴木一郎"},
        {"registration from a day", in(23, [](auto& i) { i.registeredFrom = "2024年5月20日"; }), "山 田花子"},
        {"registration without dates ends", in(23), "(ended)"},
    };
    for (auto& c : cases) EXPECT_EQ(CString(c.accepted), Accepted(cs.list, c.inputs)) << c.what;
    // Four rows end the search, but only the repayment start month shows a message. The rows for
    // the empty notice date, the empty data term and the missing registration dates end without a
    // word, so a second box here would be a change in behaviour.
    ASSERT_EQ(1u, Ui().MessageBoxes().size());
    EXPECT_EQ(CString("返済開始年月が正しくありません"), Ui().LastMessageBoxText());
}

// Neither case has an acceptance date, so the registration date stands in for it. The test then
// switches on option bits that stop this substitution when only a from-date is given.
TEST(SearchConditions, AcceptanceDateOptionsSkipCasesWithoutADate) {
    Cases cs;
    Case early("朝登録");
    early.c->Created = CTime(Local(2024, 5, 10, 9));
    cs.Add(std::move(early));
    Case late("夕登録");
    late.c->Created = CTime(Local(2024, 5, 10, 13));
    cs.Add(std::move(late));
    CAppServices services;
    // The services are a local object known globally by pointer, so the pointer is cleared again
    // at the end of the test, before the object goes away.
    SetAppServices(&services);
    CSearchInputs in;
    in.condition = 10;
    in.acceptFrom = "2024年5月10日";
    // The from-date compares whole days, so a case registered in the morning of that day counts.
    EXPECT_EQ(CString("朝登録,夕登録"), Accepted(cs.list, in));
    // Each bit is tried by itself, and either is enough to leave out both cases. The inputs are
    // those that found both just before, so the bit alone makes the difference.
    for (DWORD bit : {0x800000u, 0x10000000u}) {
        services.extFlags = bit;
        EXPECT_EQ(CString(), Accepted(cs.list, in)) << bit;
    }
    // With a to-date as well, bit 0x10000000 no longer leaves out cases lacking an acceptance
    // date: both registrations of 10 May lie between 10 and 31 May and count again.
    in.acceptTo = "2024年5月31日";
    services.extFlags = 0x10000000;
    EXPECT_EQ(CString("朝登録,夕登録"), Accepted(cs.list, in));
    SetAppServices(nullptr);
}

// The dates typed as search terms are read as every typed date is: a day up to the end of 3000
// (beyond 2037 too) is a day, in full-width digits as well; a day no calendar has is never moved onto
// another one but told once, and ends the search.
TEST(SearchConditions, TypedDateTermsReadAsEveryTypedDate) {
    Cases cs;
    Case a("甲野");
    a.c->Juninbi = "2024年5月10日";
    a.c->caseEndDate = "2024年7月1日";
    a.c->Birthday = "1980年1月2日";
    a.c->Created = CTime(Local(2024, 5, 20, 9));
    a.Claim("アコム", 0, 0, 0);
    a.c->CreditList[0]->noticeSentAt = CTime(Local(2024, 5, 12, 9));
    a.c->CreditList[0]->settlementSentDate = "2024年6月1日";
    cs.Add(std::move(a));
    const CString bad = "日付の指定が不正です";
    using Set = void (*)(CSearchInputs&, const char*);
    // The rows for "acceptance to" and "registered to" also fill a good from-date, so that only
    // the typed text can end the search. The setters capture nothing, which lets them be stored as
    // plain function pointers.
    const struct {
        const char* what;
        int condition;
        Set set;
    } terms[] = {
        {"notice date", 4, [](CSearchInputs& i, const char* t) { i.noticeDate = t; }},
        {"acceptance from", 10, [](CSearchInputs& i, const char* t) { i.acceptFrom = t; }},
        {"acceptance to", 10, [](CSearchInputs& i, const char* t) { i.acceptFrom = "2024/1/1"; i.acceptTo = t; }},
        {"end from", 19, [](CSearchInputs& i, const char* t) { i.endFrom = t; }},
        {"end to", 19, [](CSearchInputs& i, const char* t) { i.endTo = t; }},
        {"document sent", 20, [](CSearchInputs& i, const char* t) { i.docSent = t; }},
        {"registered from", 23, [](CSearchInputs& i, const char* t) { i.registeredFrom = t; }},
        {"registered to", 23, [](CSearchInputs& i, const char* t) { i.registeredFrom = "2024/1/1"; i.registeredTo = t; }},
    };
    // The pairs sit at the edges: 3000/12/31 is the last day taken and 3001/1/1 the first refused,
    // while 1969/12/31 is the day before the count of moments begins in 1970. 2024/2/30 is refused
    // even though 2024 is a leap year, as February then ends on the 29th.
    const struct {
        const char* text;
        bool names;  // names a day: the search runs without a word
    } typed[] = {
        {"2038/1/1", true}, {"3000/12/31", true}, {"２０２４／５／１２", true},
        {"2024/2/30", false}, {"2024/13/1", false}, {"2024/5/0", false}, {"3001/1/1", false}, {"1969/12/31", false},
    };
    for (const auto& term : terms)
        for (const auto& t : typed) {
            SCOPED_TRACE(CString(term.what) + " " + t.text);
            // Forgets the boxes of the previous pair; without it the count of exactly one message
            // below would add up over the loop.
            Ui().Reset();
            CSearchInputs in;
            in.condition = term.condition;
            term.set(in, t.text);
            const CString accepted = Accepted(cs.list, in);
            if (t.names) {
                // Whether 甲野 is found depends on the term: 2038/1/1 as a from-date leaves it out
                // and as a to-date takes it in. So the check is only that the search was not
                // ended.
                EXPECT_NE(accepted, CString("(ended)"));
                EXPECT_TRUE(Ui().MessageBoxes().empty());
            } else {
                EXPECT_EQ(accepted, CString("(ended)"));
                ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
                EXPECT_EQ(Ui().LastMessageBoxText(), bad);
            }
        }
    // A birthday is a day before moments too: 1969 reads, a day its month lacks is told.
    const struct {
        const char* text;
        const char* accepted;
        bool told;
    } birthdays[] = {{"1980/1/2", "甲野", false}, {"１９８０年１月２日", "甲野", false}, {"1969/12/31", "", false},
                     {"1980/2/30", "(ended)", true}, {"1980/13/2", "(ended)", true}};
    // A birthday of 1969/12/31 is a valid term that matches nobody, so an empty result without a
    // message is expected, unlike the other date terms, which refuse that day.
    for (const auto& b : birthdays) {
        SCOPED_TRACE(b.text);
        Ui().Reset();
        CSearchInputs in;
        in.condition = 21;
        in.birthday = b.text;
        EXPECT_EQ(Accepted(cs.list, in), CString(b.accepted));
        EXPECT_EQ(Ui().MessageBoxes().size(), b.told ? 1u : 0u);
        if (b.told) {
            EXPECT_EQ(Ui().LastMessageBoxText(), bad);
        }
    }
}

// The repayment start month typed as a search term is read as the debtor list reads a stored month:
// a month in each form the program writes one, or a day of it; a month or a day no calendar has is
// told once and ends the search, never taken as a neighbouring month.
TEST(SearchConditions, RepaymentStartMonthIsReadExactly) {
    Cases cs;
    Case a("甲野");
    // The start month is looked up in the repayment plan of a settled claim, so the claim is given
    // that state here before the plan's year and month are filled in.
    a.Claim("アコム", 0, 0, CHensaiPlan::stateSettled);
    CHensaiPlan& plan = *a.c->PlanList[0];
    plan.times = 36;
    plan.startYear = 2027;
    plan.startMonth = 12;
    cs.Add(std::move(a));
    // With no to-month the from-month is matched alone: 2027/11 does not find December 2027. With
    // both, the end month is included, so 2027/1 to 2027/12 finds it and 2027/1 to 2027/11 does
    // not. 令和9年 and R9 are 2018 + 9 = 2027, and R9.2.30 fails because February 2027 has 28 days.
    // 9999/12/31 is a month like any other, so it finds nothing but is not refused.
    const struct {
        const char* from;
        const char* to;
        const char* accepted;  // "(ended)": told and ended
    } rows[] = {
        {"2027/12", "", "甲野"},
        {"2027年12月", "", "甲野"},
        {"令和9年12月", "", "甲野"},
        {"R9.12", "", "甲野"},
        {"２０２７／１２", "", "甲野"},
        {"2027/12/15", "", "甲野"},
        {"2027/11", "", ""},
        {"2027/1", "2027/12", "甲野"},
        {"2027/1", "2027/11", ""},
        {"9999/12/31", "", ""},
        {"2027/13", "", "(ended)"},
        {"2027/12/0", "", "(ended)"},
        {"R9.2.30", "", "(ended)"},
        {"2027/1", "2027/13", "(ended)"},
        {"2027/1", "読めない", "(ended)"},
        {"", "", "(ended)"},
        {"12月", "", "(ended)"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(CString(r.from) + " - " + r.to);
        Ui().Reset();
        CSearchInputs in;
        in.condition = 14;
        in.repayFrom = r.from;
        in.repayTo = r.to;
        EXPECT_EQ(Accepted(cs.list, in), CString(r.accepted));
        // An ended search and a message go together in each row, the one with nothing typed
        // included, so the expected number of boxes follows from the expected result.
        const bool told = CString(r.accepted) == "(ended)";
        EXPECT_EQ(Ui().MessageBoxes().size(), told ? 1u : 0u);
        if (told && !Ui().MessageBoxes().empty()) {
            EXPECT_EQ(Ui().LastMessageBoxText(), CString("返済開始年月が正しくありません"));
        }
    }
}

// Damaged data must not stop a search or pass unnoticed: the case is left out and a message names
// the debtor.
TEST(SearchConditions, DamagedClaimsAndUnreadableEndDatesAreReported) {
    Cases cs;
    Case a("甲");
    // A null entry stands for a claim that could not be read. The creditor condition with an empty
    // term would accept a case with a sound claim, so the empty result comes from the damage.
    a.c->CreditList.Add(nullptr);
    a.c->caseEndDate = "いつか";
    cs.Add(std::move(a));
    CSearchInputs in;
    in.condition = 2;
    EXPECT_EQ(CString(), Accepted(cs.list, in));
    // No dates are typed, and condition 19 still runs, unlike condition 23, which ends without
    // any. It has to read the end date of the case, and "いつか" is none.
    in.condition = 19;
    EXPECT_EQ(CString(), Accepted(cs.list, in));
    ASSERT_EQ(2u, Ui().MessageBoxes().size());
    // The claim is named by its index counted from 0, so the first claim is reported as 0番目.
    EXPECT_EQ(CString("債務者甲の0番目の債権者の登録が不良です。"), Ui().MessageBoxes()[0].text);
    EXPECT_EQ(CString("甲の事件終了日が読めません。設定し直してください"), Ui().MessageBoxes()[1].text);
}

// Runs several passes over one list the way the search command does, checking both the count and
// the marks after each pass, since the marks are what the next pass narrows.
TEST(SearchPasses, NarrowingKeepsThePreviousPassExceptForEveryCaseConditions) {
    Cases cs;
    const char* names[] = {"山田一", "山田二", "山本三", "川田四"};
    const char* numbers[] = {"A1", "B2", "A3", "A4"};
    for (int i = 0; i < 4; ++i) {
        Case c(names[i]);
        c.c->NumberID = numbers[i];
        c.c->staffInCharge = i % 2 ? "田中" : "佐藤";
        cs.Add(std::move(c));
    }
    struct Pass {
        int condition;
        const char* text;
        int found;
        const char* marked;
    };
    // Plays one search from its first pass to its last. The marks are cleared at the start, so
    // that one run leaves nothing for the next to narrow.
    auto run = [&](std::vector<Pass> passes) {
        ClearSearchMarks(cs.list);
        bool first = true;
        for (const Pass& p : passes) {
            // Must come between two passes: it turns the marks of the last pass into the previous
            // result and makes room for new ones. The first pass has no previous result, so it is
            // skipped there and RunSearchPass is told so by its last argument.
            if (!first) ShiftSearchMarks(cs.list);
            CSearchInputs in;
            // The text goes into the input that belongs to the condition: the name for 1, the
            // person in charge for 3 and the management number for 16.
            in.condition = p.condition;
            (p.condition == 1 ? in.name : p.condition == 3 ? in.person : in.number) = p.text;
            CSearchCondition cond;
            ASSERT_TRUE(cond.Prepare(in));
            CSearchCounts counts = RunSearchPass(cs.list, cond, first);
            first = false;
            CString marked;
            for (int i = 0; i < cs.list.GetSize(); ++i)
                if (cs.list[i]->flags & CCust::flagSearchMark) marked += (marked.IsEmpty() ? "" : ",") + cs.list[i]->Name;
            EXPECT_EQ(p.found, counts.found) << p.text;
            EXPECT_EQ(CString(p.marked), marked) << p.text;
        }
    };
    // 川田四 contains 田 but was not found by 山, so the second pass leaves it out. 山本三 has 佐藤 in
    // charge, yet the second pass dropped it, which leaves 山田一 for the third.
    run({{1, "山", 3, "山田一,山田二,山本三"}, {1, "田", 2, "山田一,山田二"}, {3, "佐藤", 1, "山田一"}});
    // Condition 16 looks at every case again, whatever the pass before found.
    run({{1, "山本", 1, "山本三"}, {16, "A", 3, "山田一,山本三,川田四"}});
    // The second number counts claims and is told only for a condition that looks at single
    // claims, such as 15; for condition 1 the message names the cases alone.
    EXPECT_EQ(CString("3件の債務者が見つかりました。"), SearchMessage(1, {3, 0}));
    EXPECT_EQ(CString("2件の債務者が見つかりました（5の債権者が該当しました）"), SearchMessage(15, {2, 5}));
    ClearSearchMarks(cs.list);
    // Marks are held in two flag words, one for the current and one for the previous pass, and
    // clearing must empty the bit in both.
    for (int i = 0; i < cs.list.GetSize(); ++i) EXPECT_EQ(0u, (cs.list[i]->flags | cs.list[i]->flags2) & 0x800);
}

// ---------------------------------------------------------------------------------------------

namespace {

// Gives each test a data folder and a settings folder of its own on disk, with the global services
// and the settings store pointed at them. Tests write debtor files with Debtor, read them through
// the list and compare names.
class WholeListLoad : public ::testing::Test {
protected:
    void SetUp() override {
        services.dataFolder = data.Path();
        SetAppServices(&services);
        CSettingsStore::Instance().SetFolder(config.Native());
    }
    // Both globals are set back here because this runs before the members are destroyed: the
    // services object and the temporary settings folder are still there, and later tests don't see
    // them.
    void TearDown() override {
        SetAppServices(nullptr);
        CSettingsStore::Instance().SetFolder(CSettingsStore::DefaultFolder());
    }
    // Writes a real debtor file below the data folder, making its folders first. The path is
    // relative and decides the folder the debtor belongs to. The ASSERT leaves only this helper,
    // but it still marks the test as failed.
    void Debtor(const std::string& rel, int id, const char* name) {
        std::filesystem::create_directories(std::filesystem::path(ToNativePath(data.Path(rel.c_str()))).parent_path());
        CCust c;
        c.ID = id;
        c.Name = name;
        c.SetStage(1);
        // A marker for full reading: a record of which only the head was read does not carry this
        // text, so tests can tell that the whole file was loaded.
        c.Comment = "全体読み込み";
        c.filePath = data.Path(rel.c_str());
        ASSERT_TRUE(c.SaveToFile());
    }
    // Sorted, because the order in which folders are read is not part of what is tested. Expected
    // lists must be written in the sort order of the characters, for example 一, 三, 二.
    std::vector<CString> LoadedNames() {
        std::vector<CString> out;
        for (int i = 0; i < list.loadedList.GetSize(); ++i) out.push_back(list.loadedList[i]->Name);
        std::sort(out.begin(), out.end());
        return out;
    }
    TempFolder data, config;
    CAppServices services;
    CDebtorList list;
};

}  // namespace

TEST_F(WholeListLoad, ReadsEveryFolderExceptTheExcludedOnes) {
    Debtor("10.CUS", 0x10, "直下");
    Debtor("A/11.CUS", 0x11, "フォルダA");
    Debtor("A/B/12.CUS", 0x12, "フォルダB");
    Debtor("Old削除済Cases/13.CUS", 0x13, "削除済の中");
    Debtor("古い/14.CUS", 0x14, "除外");
    // Written before the load, which takes the excluded folder names from the settings. 削除済 needs
    // no entry here: it is excluded in any case, and as a part of the name too, since Old削除済Cases
    // is left out.
    CSettingsStore::Instance().WriteProfileString("env", "Exclude", "古い,,X");
    list.BuildDebtorList(data.Path(), nullptr, false);
    list.LoadAllDebtors(FALSE);
    EXPECT_EQ((std::vector<CString>{"フォルダA", "フォルダB", "直下"}), LoadedNames());
    for (int i = 0; i < list.loadedList.GetSize(); ++i) {
        EXPECT_FALSE(list.loadedList[i]->IsHeaderOnly());
        EXPECT_EQ(CString("全体読み込み"), list.loadedList[i]->Comment);
    }
    EXPECT_FALSE(list.headerOnly);
    // A second load reads nothing new and gives the same list.
    list.LoadAllDebtors(FALSE);
    EXPECT_EQ(3, list.loadedList.GetSize());

    list.BuildExclusionList(false);
    EXPECT_EQ(4, list.exclusions.GetSize());  // 古い, the empty entry, X, 削除済
    // The empty entry between the two commas is kept in the list but must match nothing; taken as
    // a part of a name it would fit each folder and leave out the whole office.
    EXPECT_FALSE(list.IsExcludedFolder("普通"));
    // A trailing comma adds no empty entry: "A," gives A, and with 削除済 that makes 2. Passing true
    // to BuildExclusionList adds one more entry, which makes 3.
    CSettingsStore::Instance().WriteProfileString("env", "Exclude", "A,");
    list.BuildExclusionList(false);
    EXPECT_EQ(2, list.exclusions.GetSize());
    list.BuildExclusionList(true);
    EXPECT_EQ(3, list.exclusions.GetSize());
    CSettingsStore::Instance().WriteProfileString("env", "Exclude", "処理済,処理済2");
    // With this flag on, the entries 処理済 and 処理済2 are dropped from the exclusions although the
    // settings name them, and only 削除済 remains.
    services.flags |= 0x10;
    list.BuildExclusionList(false);
    ASSERT_EQ(1, list.exclusions.GetSize());
    EXPECT_EQ(CString("削除済"), list.exclusions[0]);
}

// 中止 in the progress window of a whole-list load ends the load; the search then searches nothing.
TEST_F(WholeListLoad, StoppedWithCancelTheLoadEndsEarly) {
    Debtor("30.CUS", 0x30, "一");
    Debtor("31.CUS", 0x31, "二");
    Debtor("32.CUS", 0x32, "三");
    list.BuildDebtorList(data.Path(), nullptr, false);
    CAboutDlg owner;
    ASSERT_TRUE(owner.Create(CAboutDlg::IDD, nullptr));
    list.progressOwner = &owner;
    const int showAfter = CProgressWnd::s_showAfterMs;
    // Zero makes the window appear at once, since three small files would be read before any delay
    // was over. The value is static and shared by all tests, so it is saved first and put back at
    // the end.
    CProgressWnd::s_showAfterMs = 0;
    int shown = 0;
    // Called when the progress window appears; clicking its cancel button here is how the test
    // stops a load that is still running inside LoadAllDebtors.
    CProgressWnd::s_onShownForTest = [&shown](CProgressWnd& w) {
        ++shown;
        static_cast<CButton*>(w.GetDlgItem(IDCANCEL))->Click();
    };
    EXPECT_FALSE(list.LoadAllDebtors(FALSE));
    EXPECT_EQ(1, shown);
    // A stopped load leaves an empty list, not the part read so far, so that a search can't take a
    // few cases for the whole office.
    EXPECT_EQ(0, list.loadedList.GetSize());
    // The owner must accept input again after a stopped load, or the main window would stay
    // locked.
    EXPECT_TRUE(owner.IsWindowEnabled());
    // Has to be removed before the next load: the hook would cancel that one too, and it refers to
    // the local counter. The second load then shows that a stop does not keep a later load from
    // finishing.
    CProgressWnd::s_onShownForTest = nullptr;
    EXPECT_TRUE(list.LoadAllDebtors(FALSE));
    EXPECT_EQ((std::vector<CString>{"一", "三", "二"}), LoadedNames());
    CProgressWnd::s_showAfterMs = showAfter;
    list.progressOwner = nullptr;
    owner.DestroyWindow();
}

// Reading every folder tells each debtor file it reaches with the files listed so far, and 中止
// takes effect once the level being read is whole: no level counts as read with files missing.
TEST_F(WholeListLoad, EveryFolderIsReadCountingItsFilesAndAStopWaitsForTheLevel) {
    Debtor("10.CUS", 0x10, "直下");
    Debtor("A/11.CUS", 0x11, "A一");
    Debtor("A/12.CUS", 0x12, "A二");
    Debtor("A/B/13.CUS", 0x13, "B一");
    Debtor("C/14.CUS", 0x14, "C一");
    auto names = [this] {
        std::vector<CString> out;
        for (int i = 0; i < list.custList.GetSize(); ++i) out.push_back(list.custList[i]->Name);
        std::sort(out.begin(), out.end());
        return out;
    };
    auto folder = [this](const char* name) -> CDataFolder* {
        for (int i = 0; i < list.root.GetSize(); ++i)
            if (list.root[i]->name == name) return list.root[i];
        return nullptr;
    };
    list.BuildDebtorList(data.Path(), nullptr, false);
    // Building the list reads the top folder only; the debtors in A, B and C are not listed until
    // ReadEveryFolder goes down to them.
    ASSERT_EQ(1, list.custList.GetSize());
    std::vector<std::pair<int, int>> steps;
    EXPECT_FALSE(list.ReadEveryFolder([&steps](int read, int listed) {
        steps.emplace_back(read, listed);
        return false;  // 中止 at the first file
    }));
    // Each pair is files read and files listed so far. Folder A lists 2 files, so the steps are 1
    // of 2 and 2 of 2. The first step already asks to stop, yet the second file is still read; B
    // and C are then not started.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 2}, {2, 2}}), steps) << "the level A is read to its end";
    EXPECT_EQ((std::vector<CString>{"A一", "A二", "直下"}), names());
    ASSERT_NE(folder("A"), nullptr);
    ASSERT_NE(folder("C"), nullptr);
    // This flag tells a later call what it may skip. A was finished and is marked, while C was
    // never begun and must stay unmarked, or its debtor would be missing for good.
    EXPECT_TRUE(folder("A")->contentsRead);
    EXPECT_FALSE(folder("C")->contentsRead);
    // Walking the folders reads the heads of the files only; loading whole cases is the work of
    // LoadAllDebtors.
    for (int i = 0; i < list.custList.GetSize(); ++i) EXPECT_TRUE(list.custList[i]->IsHeaderOnly()) << i;

    steps.clear();
    EXPECT_TRUE(list.ReadEveryFolder([&steps](int read, int listed) {
        steps.emplace_back(read, listed);
        return true;
    }));
    // The counts start again with each call. B lists its one file, giving 1 of 1, then C adds
    // another, giving 2 of 2; A is not read again.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 1}, {2, 2}}), steps) << "only the levels not read yet";
    EXPECT_EQ((std::vector<CString>{"A一", "A二", "B一", "C一", "直下"}), names());
    // With nothing left to read the call succeeds and adds no debtor a second time. It also shows
    // that the step function may be left out.
    EXPECT_TRUE(list.ReadEveryFolder());
    EXPECT_EQ(5, list.custList.GetSize());
}

TEST_F(WholeListLoad, AFileThatCannotBeLoadedInFullIsLeftOutAndNamedByEachLoad) {
    Debtor("20.CUS", 0x20, "読める");
    Debtor("21.CUS", 0x21, "消える");
    list.BuildDebtorList(data.Path(), nullptr, false);
    // Damaged after its head was listed (a file gone is no debtor any more: it leaves the list).
    std::ofstream(ToNativePath(data.Path("21.CUS")), std::ios::binary | std::ios::trunc) << "not a case";
    // Each load that leaves it out names it at its end (after the reader's own word): its result is
    // not the whole office.
    for (int load = 0; load < 2; ++load) {
        // Emptied for each round, so that the second load has to show its own message and can't
        // pass on the one left by the first.
        Ui().Reset();
        list.LoadAllDebtors(FALSE);
        EXPECT_EQ((std::vector<CString>{"読める"}), LoadedNames());
        EXPECT_NE(Ui().LastMessageBoxText().Find("処理の対象から外しました"), -1) << load;
        EXPECT_NE(Ui().LastMessageBoxText().Find("21.CUS"), -1) << load;
    }
}

TEST_F(WholeListLoad, BatchFilterTakesOnlyBillingCases) {
    Debtor("30.CUS", 0x30, "拡張");
    Debtor("31.CUS", 0x31, "計画");
    Debtor("32.CUS", 0x32, "なし");
    list.BuildDebtorList(data.Path(), nullptr, false);
    list.LoadAllDebtors(FALSE);
    for (int i = 0; i < list.loadedList.GetSize(); ++i) {
        CCust* c = list.loadedList[i];
        // Set in memory only and never saved, so the filtered load has to work on the cases
        // already loaded; reading the files again would lose these values and find nobody.
        if (c->Name == "拡張") c->Demand.extendedBilling = 1;
        if (c->Name == "計画") c->StartHensaiFlag = 1;
    }
    list.LoadAllDebtors(TRUE);
    EXPECT_EQ((std::vector<CString>{"拡張", "計画"}), LoadedNames());
    // With this setting on, the repayment start flag alone no longer qualifies a case and only
    // extended billing does, so 計画 drops out.
    CSettingsStore::Instance().WriteProfileInt("env", "ExtraOnly", 1);
    list.LoadAllDebtors(TRUE);
    EXPECT_EQ((std::vector<CString>{"拡張"}), LoadedNames());
}

// ---------------------------------------------------------------------------------------------

TEST(SearchItems, TextsOfTheOutputItems) {
    Case a("山田\"太郎\"", "やまだ");
    a.c->ID = 0x1A2B;
    // Stored with its own spaces, which the item text keeps and pads once more, giving two on
    // either side. The CSV trims them later; this function does not.
    a.c->NumberID = " A-1 ";
    a.c->Created = CTime(Local(2024, 4, 5));
    a.c->flags |= CCust::flagCheckMark;
    a.c->SetStage(4);
    // The first claim is overpaid by 30 and settled, the second is at 0 and has no plan. So the
    // overpaid creditors count 1, the unsettled ones count 1 and the recalculated sum is -30 + 0 =
    // -30.
    a.Claim("アコム", -30, 10, 1).Claim("プロミス", 0, 0);
    a.c->CreditList[0]->settlementReceivedDate = "R6.5.1";
    auto* g = new CComaker;
    g->name = "保証一";
    a.c->CreditList[1]->guarantors.Add(g);
    CItemTextContext ctx;
    // The ID is written as eight hex digits, so 0x1A2B becomes 00001A2B. An unknown item name
    // gives an empty text but still returns 1; the return value tells only whether there was a
    // case.
    struct {
        const char* item;
        const char* text;
    } cases[] = {
        {"管理番号", "  A-1  "},
        {"氏名", " 山田\"太郎\" "},
        {"登録日", " 2024/4/5 "},
        {"種別", " 破産 "},
        {"処理段階", " 破産処理 "},
        {"保証人", " <保証一> "},
        {"債権者数", " 2 "},
        {"債権者", " <アコム><プロミス> "},
        {"再計算元本額", " -30 "},
        {"過払債権者数", " 1 "},
        {"和解未成立", " 1 "},
        {"和解状況", " [アコム:和解成立(受領日:R6.5.1)][プロミス:和解案なし] "},
        {"請求計算合計額", " 0 "},
        {"請求入金報酬額", "  "},
        {"入金済", " 　 "},
        {"入金総額", " "},
        {"最終請求年月", "  "},
        {"ID", " 00001A2B "},
        {"確認", " ◎ "},
        {"知らない項目", ""},
    };
    for (auto& c : cases) {
        CString text;
        EXPECT_EQ(1, GetItemText(c.item, text, a.c.get(), ctx));
        EXPECT_EQ(CString(c.text), text) << c.item;
    }
    // Filled beforehand to show that a missing case empties the text rather than leaving the value
    // of an earlier call in it.
    CString text = "x";
    EXPECT_EQ(0, GetItemText("氏名", text, nullptr, ctx));
    EXPECT_EQ(CString(), text);
    EXPECT_EQ(CString("管理番号"), CString(kSearchItemNames[0]));
    EXPECT_EQ(CString("確認"), CString(kSearchItemNames[74]));
    // The table holds 75 names, index 0 to 74, and the entry after them ends it. Item numbers used
    // elsewhere in these tests, such as 0 and 2, are indexes into it.
    EXPECT_EQ(CString(), CString(kSearchItemNames[75]));
}

// One case with three fee items and a four-month plan is used to check the billing sums, and to
// show that the billing period is asked for once per context, not once per item.
TEST(SearchItems, BillingTotalsAndThePeriodAskedOnce) {
    Case a("請求");
    a.c->Demand.extendedBilling = 1;
    a.c->Demand.PayDay = "末";
    auto cost = [&](const char* name, int amount) {
        auto* item = new CCostItem;
        item->name = name;
        item->amount = amount;
        a.c->FeeCalc.costItems.Add(item);
    };
    cost("報酬", 100000);
    cost("着手金", 30000);
    cost("値引き", -5000);
    auto* plan = new CHensaiPlan;
    plan->startYear = 2024;
    plan->startMonth = 1;
    // The months January to April 2024 get 10000, 20000, 30000 and 40000. Only January carries
    // flags, which leaves 3 payments to go, February's 20000 as the next one and April as the last
    // billing month.
    for (int m = 0; m < 4; ++m) {
        plan->monthAmounts.Add(10000 * (m + 1));
        plan->monthFlags.Add(m == 0 ? 0x3 : 0);
    }
    a.c->Demand.plans.Add(plan);
    CItemTextContext ctx;
    int asked = 0;
    // Stands in for the period dialog. February and March fall inside, so the period's fee is
    // 20000 + 30000 = 50000.
    ctx.askPeriod = [&](CDate& from, CDate& to) {
        ++asked;
        from = CDate(2024, 2, 1);
        to = CDate(2024, 3, 31);
        return true;
    };
    // The total is the fee less the retainer and the discount: 100000 - 30000 - 5000 = 65000.
    struct {
        const char* item;
        const char* text;
    } cases[] = {
        {"請求計算合計額", " 65000 "}, {"報酬支払残回数", " 3 "}, {"次回報酬請求額", " 20000 "},
        {"期間報酬請求額", " 50000 "}, {"最終請求年月", " 2024年 4月 "}, {"毎月支払日", " 末 "},
    };
    for (auto& c : cases) {
        CString text;
        GetItemText(c.item, text, a.c.get(), ctx);
        EXPECT_EQ(CString(c.text), text) << c.item;
    }
    CString again;
    // The same context still holds the period, so asking for the item again must not call the
    // function a second time.
    GetItemText("期間報酬請求額", again, a.c.get(), ctx);
    EXPECT_EQ(1, asked);
    COptionWords options;
    // With this option the retainer is added instead of taken off: 100000 + 30000 - 5000 = 125000.
    options.extFlags = 0x4;  // the retainer is not a deposit: it adds
    CServiceOverride<COptionWords> use(options);
    GetItemText("請求計算合計額", again, a.c.get(), ctx);
    EXPECT_EQ(CString(" 125000 "), again);
}

// The period's sum counts a month's instalment when its pay day falls in the period: the pay day is
// read as billing reads it (a day past the month's end, nothing or an unreadable one: the month's end).
TEST(SearchItems, PeriodSumReadsThePayDayAsBillingDoes) {
    // Both ends of the period count: pay day 15 takes in 15 February and 10 takes in 10 March,
    // while 10 February and 15 March lie outside. Full-width ５ gives 5 March. ３１ is cut to 29
    // February, the end of that month in 2024, which lies inside, whereas 31 March does not.
    struct {
        const char* payDay;
        const char* sum;  // 2/15 to 3/10: February's instalment (20000) or March's (30000)
    } cases[] = {
        {"末", " 20000 "}, {"15", " 20000 "}, {"10", " 30000 "}, {"５", " 30000 "},
        {"３１", " 20000 "}, {"", " 20000 "},  {"1o", " 20000 "},
    };
    for (auto& c : cases) {
        Case a("請求");
        a.c->Demand.extendedBilling = 1;
        a.c->Demand.PayDay = c.payDay;
        auto* plan = new CHensaiPlan;
        plan->startYear = 2024;
        plan->startMonth = 1;
        for (int m = 0; m < 4; ++m) {
            plan->monthAmounts.Add(10000 * (m + 1));
            plan->monthFlags.Add(0);
        }
        a.c->Demand.plans.Add(plan);
        auto* item = new CCostItem;
        item->name = "報酬";
        item->amount = 100000;
        a.c->FeeCalc.costItems.Add(item);
        // A new context for each row, so the period is asked for afresh and nothing is carried
        // over from the row before.
        CItemTextContext ctx;
        ctx.askPeriod = [](CDate& from, CDate& to) {
            from = CDate(2024, 2, 15);
            to = CDate(2024, 3, 10);
            return true;
        };
        CString text;
        GetItemText("期間報酬請求額", text, a.c.get(), ctx);
        EXPECT_EQ(CString(c.sum), text) << "pay day \"" << c.payDay << "\"";
    }
}

TEST(SearchOutput, ResultCsvBytes) {
    Case a("山田\"太郎\"", "やまだ");
    a.c->NumberID = "  A-1 ";
    Case b("鈴木, 花子");
    CCustPtrArray list;
    list.Add(a.c.get());
    // A null entry must be passed over without leaving an empty row: the expected file has the
    // header and two rows.
    list.Add(nullptr);
    list.Add(b.c.get());
    TempFolder dir;
    CItemTextContext ctx;
    ASSERT_EQ(CsvWriteResult::ok, WriteSearchCsv(dir.Path("result.csv"), {0, 2}, list, ctx));
    std::ifstream in(dir / "result.csv", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // Each field is quoted, a quote inside is doubled, a comma needs nothing more, and lines end
    // in CR LF. The management number is trimmed, so "  A-1 " is written as A-1, and an empty one
    // becomes a pair of quotes.
    const CString expected = "\"管理番号\",\"氏名\"\r\n"
                             "\"A-1\",\"山田\"\"太郎\"\"\"\r\n"
                             "\"\",\"鈴木, 花子\"\r\n";
    EXPECT_EQ(std::string(expected.GetString(), (size_t)expected.GetLength()), ss.str());
    // The folder "none" does not exist, so the file can't even be created. That is reported
    // differently from a write that fails later on.
    EXPECT_EQ(CsvWriteResult::cannotCreate, WriteSearchCsv(dir.Path("none/result.csv"), {0}, list, ctx));
    // A failed write leaves the earlier file as it was.
    SetFileFaultForTest([](size_t) { return ENOSPC; });
    EXPECT_EQ(CsvWriteResult::cannotWrite, WriteSearchCsv(dir.Path("result.csv"), {2}, list, ctx));
    // The fault applies to file writes in the whole program, so it is removed as soon as the
    // failing write is done.
    SetFileFaultForTest(nullptr);
    std::ifstream again(dir / "result.csv", std::ios::binary);
    std::stringstream kept;
    kept << again.rdbuf();
    EXPECT_EQ(ss.str(), kept.str());
}

TEST(SearchOutput, PrintedListReadsBackFromPdf) {
    std::vector<Case> cases;
    CCustPtrArray list;
    for (int i = 0; i < 60; ++i) {
        Case c(i % 2 ? "債務者乙" : "債務者甲");
        c.c->NumberID.Format("K%02d", i);
        // The pointer stays good although the vector grows and moves its elements, because each
        // Case holds its CCust on the heap.
        list.Add(c.c.get());
        cases.push_back(std::move(c));
    }
    const std::string pdf = testing::TempDir() + "velto_search_print.pdf";
    // A PDF left by an earlier run would satisfy the check that the file exists, so it is deleted
    // first.
    std::remove(pdf.c_str());
    CItemTextContext ctx;
    {
        // The printer context lives in a block of its own, so that it is closed and the PDF
        // complete before the file is read back.
        CDC dc;
        ASSERT_TRUE(dc.CreatePrinterDC(nullptr, pdf.c_str()));
        EXPECT_EQ(PrintResult::printed, PrintSearchResult(dc, {0, 2}, list, ctx));
    }
    ASSERT_TRUE(std::filesystem::exists(pdf));
    if (!OnPath("pdftotext")) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed: the printed text is not read back";
    const std::string txt = pdf + ".txt";
    ASSERT_TRUE(RunProgram({"pdftotext", "-layout", pdf, txt}));
    std::ifstream in(txt);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    // pdftotext writes UTF-8, whereas the texts of the program are in its own code page, so the
    // search text is converted first.
    EXPECT_NE(text.find(CodePage::ToUtf8("債務者甲")), std::string::npos) << text;
    // Sixty rows take more than one page, each with its header row.
    EXPECT_NE(text.find('\f'), std::string::npos);
    size_t headers = 0;
    // Each hit of the first column's title is one header row; two or more show that the header was
    // repeated on a later page.
    for (size_t p = 0; (p = text.find(CodePage::ToUtf8("管理番号"), p)) != std::string::npos; ++p) ++headers;
    EXPECT_GE(headers, 2u);

    // Every item at once cannot shrink below the smallest font: nothing is printed.
    for (int i = 0; i < 3000; ++i) cases[0].c->Name += "長";
    // Two hundred columns, each the name item, whose first row has just grown by 3000 characters.
    // The round brackets matter: in braces this would be the two items 200 and 2.
    std::vector<int> many(200, 2);
    CDC small;
    ASSERT_TRUE(small.CreatePrinterDC(nullptr, (pdf + "2.pdf").c_str()));
    EXPECT_EQ(PrintResult::tooSmall, PrintSearchResult(small, many, list, ctx));
}

// ---------------------------------------------------------------------------------------------

TEST_F(WholeListLoad, SearchCommandNarrowsAndWritesTheResultCsv) {
    Debtor("40.CUS", 0x40, "山田太郎");
    Debtor("41.CUS", 0x41, "山本次郎");
    Debtor("42.CUS", 0x42, "川田三郎");
    list.BuildDebtorList(data.Path(), nullptr, false);
    const CString csv = config.Path("out/result.csv");
    std::filesystem::create_directories(config / "out");

    Ui().OnDialog(CSearch::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(CString("債務者検索"), d.Caption());
        EXPECT_TRUE(d.IsEnabled(1156));
        EXPECT_FALSE(d.IsEnabled(1093));
        // Radio 1027 stands for the name condition and 1026 for the reading. Choosing one enables
        // its input, 1093 or 1156, and disables the other.
        d.Check(1027);
        EXPECT_TRUE(d.IsEnabled(1093));
        EXPECT_FALSE(d.IsEnabled(1156));
        d.SetText(1093, "山");
        d.Click(IDOK);
    });
    Ui().OnDialog(CSearchResult::IDD, [](CDialogDriver& d) {
        auto& r = static_cast<CSearchResult&>(d.Dialog());
        EXPECT_EQ(CString("2件の債務者が見つかりました。"), d.Text(CSearchResult::IDC_MESSAGE));
        ASSERT_EQ(2, r.resultList.GetSize());
        CUiDriver::SaveWindowImage(&r, CUiDriver::ScreenshotPath("searchresult.png"));
        d.Click(CSearchResult::IDC_NARROW);
    });
    // The narrowing pass shows the inputs of the pass before.
    Ui().OnDialog(CSearch::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(CString("山"), d.Text(1093));
        // The radio of the last pass is still shown, but only the reading input is enabled.
        EXPECT_TRUE(d.IsChecked(1027));
        EXPECT_FALSE(d.IsEnabled(1093));
        // Moves to the other radio and back, since it is the change of choice that enables the
        // name input again. 田 then has to narrow the first result: 川田三郎 contains it too but did
        // not match 山.
        d.Check(1026);
        d.Check(1027);
        d.SetText(1093, "田");
        d.Click(IDOK);
    });
    Ui().OnDialog(CSearchResult::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(CString("1件の債務者が見つかりました。"), d.Text(CSearchResult::IDC_MESSAGE));
        d.Click(CSearchResult::IDC_CSV);
    });
    Ui().OnDialog(CSelectPrintItem::IDD, [](CDialogDriver& d) {
        auto& s = static_cast<CSelectPrintItem&>(d.Dialog());
        EXPECT_EQ(75, s.list.GetCount());
        d.Click(IDOK);  // nothing chosen: stays open
        EXPECT_FALSE(d.Dialog().IsEnded());
        // The name is chosen before the management number, yet the CSV has the number first: the
        // columns follow the order of the list, not the order of choosing.
        s.list.SetSel(2);
        s.list.SetSel(0);
        d.Click(IDOK);
    });
    Ui().AnswerFileDialog(csv);
    list.LoadAllDebtors(FALSE);
    RunDebtorSearch(list, nullptr);
    std::ifstream in(ToNativePath(csv), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const CString expected = "\"管理番号\",\"氏名\"\r\n\"\",\"山田太郎\"\r\n";
    EXPECT_EQ(std::string(expected.GetString(), (size_t)expected.GetLength()), ss.str());
    // The chosen items are saved by name, quoted and separated by commas. The next chooser reads
    // them back to preselect the same ones.
    EXPECT_EQ(CString("\"管理番号\",\"氏名\""), CSettingsStore::Instance().GetProfileString("env", "Result Items", ""));
    for (int i = 0; i < list.custList.GetSize(); ++i)
        EXPECT_EQ(0u, (list.custList[i]->flags | list.custList[i]->flags2) & 0x800) << "marks removed";

    // The chooser preselects the items written last time.
    Ui().OnDialog(CSelectPrintItem::IDD, [](CDialogDriver& d) {
        auto& s = static_cast<CSelectPrintItem&>(d.Dialog());
        EXPECT_EQ(2, s.list.GetSelCount());
        EXPECT_GT(s.list.GetSel(2), 0);
        d.Click(IDCANCEL);
    });
    CSelectPrintItem again;
    EXPECT_EQ(IDCANCEL, again.DoModal());
}

TEST_F(WholeListLoad, CsvNeedsThePermissionAndClosingSelectsTheDebtor) {
    Debtor("50.CUS", 0x50, "山田太郎");
    list.BuildDebtorList(data.Path(), nullptr, false);
    CSettingsStore::Instance().WriteProfileInt("env", "PERMISSION", 0x3F);
    CCust* selected = nullptr;
    // The hooks are global and the functions put in below refer to local variables, so the old
    // ones are kept and put back once the command has ended.
    CSearchHooks saved = SearchHooks();
    SearchHooks().selectDebtor = [&](CWnd*, CCust* c) { selected = c; };
    CString opened;
    int opens = 0;
    SearchHooks().openCase = [&](CWnd*, const CString& path) {
        opened = path;
        ++opens;
        return true;
    };
    Ui().OnDialog(CSearch::IDD, [](CDialogDriver& d) {
        // Only the condition is chosen and no name is typed, which accepts every case, so the
        // single debtor is sure to be in the result.
        d.Check(1027);
        d.Click(IDOK);
    });
    Ui().OnDialog(CSearchResult::IDD, [](CDialogDriver& d) {
        auto& r = static_cast<CSearchResult&>(d.Dialog());
        d.Click(CSearchResult::IDC_CSV);
        EXPECT_EQ(CString("操作権限がありません"), CUiDriver::Instance().LastMessageBoxText());
        r.grid.SetSelRow(1);
        d.DoubleClickRow(CSearchResult::IDC_LIST, 0);
        UiInput::Key(&r.grid, VK_RETURN);  // Enter anywhere opens the selected case, too
        d.Click(IDCANCEL);
    });
    RunDebtorSearch(list, nullptr);
    SearchHooks() = saved;
    ASSERT_NE(nullptr, selected);
    EXPECT_EQ(CString("山田太郎"), selected->Name);
    EXPECT_EQ(list.custList[0]->filePath, opened);
    // One opening comes from the double click and one from the Enter key. Neither closes the
    // result window, which is still there to be cancelled.
    EXPECT_EQ(2, opens);
}

TEST(SearchDialogs, DebtorByNameFragmentAndMemoLines) {
    Cases cs;
    cs.Add(Case("山田太郎", "ヤマダ"));
    cs.Add(Case("鈴木花子", "すずき"));
    CSearchCust pick;
    pick.debtors = &cs.list;
    Ui().OnDialog(CSearchCust::IDD, [&](CDialogDriver& d) {
        EXPECT_EQ(CString("債務者の選択"), d.Caption());
        // The fragment is compared as typed here, whereas the reading condition of the search
        // ignores the kind of kana. すず below is found because that reading is stored in hiragana.
        d.SetText(CSearchCust::IDC_FRAGMENT, "やま");  // hiragana does not find a katakana reading
        d.Click(CSearchCust::IDC_SEARCH);
        EXPECT_EQ(CString("指定された文字列を名前に含む債務者は登録されていません。"), CUiDriver::Instance().LastMessageBoxText());
        d.SetText(CSearchCust::IDC_FRAGMENT, "すず");
        d.Click(CSearchCust::IDC_SEARCH);
        EXPECT_EQ(1, pick.list.GetCount());
        d.SetText(CSearchCust::IDC_FRAGMENT, "");
        d.Click(CSearchCust::IDC_SEARCH);
        EXPECT_EQ(2, pick.list.GetCount());
        d.Click(IDOK);  // nothing selected: stays open
        EXPECT_FALSE(d.Dialog().IsEnded());
        // The empty fragment has just listed both debtors, so row 1 is also the second debtor in
        // the list handed in, and chosenIndex must be 1.
        d.Select(CSearchCust::IDC_LIST, 1);
        d.Click(IDOK);
    });
    ASSERT_EQ(IDOK, pick.DoModal());
    EXPECT_EQ(1, pick.chosenIndex);

    CSearchMemo memo;
    // The first line contains the search text twice and must still appear once in the result, in
    // the order of the lines.
    memo.lines = {"和解案を送付 送付済", "電話あり", "再送付"};
    Ui().OnDialog(CSearchMemo::IDD, [](CDialogDriver& d) {
        d.SetText(CSearchMemo::IDC_TEXT, "送付");
        d.Click(IDOK);
        EXPECT_EQ(CString("和解案を送付 送付済\r\n再送付\r\n"), d.Text(CSearchMemo::IDC_RESULT));
        d.SetText(CSearchMemo::IDC_TEXT, "");
        d.Click(IDOK);
        EXPECT_EQ(CString("検索用の文字列を入力してください"), CUiDriver::Instance().LastMessageBoxText());
        // An empty search text is refused with a message, and the result of the search before
        // stays on show.
        EXPECT_EQ(CString("和解案を送付 送付済\r\n再送付\r\n"), d.Text(CSearchMemo::IDC_RESULT));
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, memo.DoModal());
}

#include "testing/UiInput.h"

// Two files of the same debtor and one other are put straight into the result window, which should
// offer to move the smaller copy, adapt to a new size, and print both the address labels and the
// list.
TEST_F(WholeListLoad, ResultWindowPrintsLabelsAndMovesTheSmallerDuplicate) {
    Debtor("60.CUS", 0x60, "山田太郎");
    Debtor("A/60.CUS", 0x60, "山田太郎");
    {
        // The copy in A holds more data: the one in DATA is the smaller file.
        CCust big;
        big.filePath = data.Path("A/60.CUS");
        // Read whole before it is saved again, so that saving adds the long log to the existing
        // case and does not replace it with an almost empty one.
        ASSERT_EQ(1, big.ReloadIfNewer(true));
        big.caseLog = CString("長い記録\r\n") + CString("x");
        for (int i = 0; i < 200; ++i) big.caseLog += "追加の記録\r\n";
        ASSERT_TRUE(big.SaveToFile());
    }
    Debtor("61.CUS", 0x61, "鈴木花子");
    // Set before the window opens, which is then expected to have started the timer that looks for
    // duplicates.
    services.extFlags |= 0x100000;
    list.BuildDebtorList(data.Path(), nullptr, false);
    list.LoadAllDebtors(FALSE);
    for (int i = 0; i < list.loadedList.GetSize(); ++i) {
        CCust* c = list.loadedList[i];
        // No search is run here. The marks set by hand are what the window collects its result
        // from.
        c->flags |= CCust::flagSearchMark;
        if (c->Name == "鈴木花子") {
            c->sendToPostcode = "100-0001";
            c->sendToAddress = "東京都千代田区 ビル３Ｆ";
        }
    }
    CSearchHooks saved = SearchHooks();
    std::vector<CString> labels;
    // The addressees arrive as the claims of one CCust, a creditor record for each label. Their
    // texts are copied into strings at once, so the test does not depend on how long that object
    // lives.
    SearchHooks().printAddressLabels = [&](CWnd*, CCust& addressees) {
        for (int i = 0; i < addressees.CreditList.GetSize(); ++i) {
            const CCredit& r = addressees.CreditList[i]->credit;
            labels.push_back(r.officialName + "|" + r.postalCode + "|" + r.address1 + "|" + r.address2);
        }
    };
    const std::string pdf = testing::TempDir() + "velto_search_result_print.pdf";
    std::remove(pdf.c_str());
    SearchHooks().choosePrinter = [&]() {
        auto dc = std::make_unique<CDC>();
        dc->CreatePrinterDC(nullptr, pdf.c_str());
        return dc;
    };
    CSearchResult result(list);
    result.messageText = "3件の債務者が見つかりました。";
    Ui().AnswerMessageBox(IDYES);
    Ui().OnDialog(CSearchResult::IDD, [&](CDialogDriver& d) {
        ASSERT_EQ(3, result.resultList.GetSize());
        EXPECT_TRUE(UiInput::HasTimer(&result, CSearchResult::kDuplicateTimer));
        // Fires the timer directly instead of waiting for it. The Yes answer was queued before the
        // window opened, because the question appears inside this call.
        UiInput::FireTimers(&result);
        EXPECT_EQ(CString("同じ債務者が存在します。データ量が少ないほうを削除済フォルダに移動しますか？"),
                  CUiDriver::Instance().LastMessageBoxText());
        EXPECT_TRUE(result.movedFiles);
        EXPECT_EQ(2, result.resultList.GetSize());
        // Moving a file shortens the list to 2, but the message still tells what the search found.
        EXPECT_EQ(CString("3件の債務者が見つかりました。"), d.Text(CSearchResult::IDC_MESSAGE));

        // Wider by about 300 pixels: the right-hand buttons move, the list widens, 宛名印刷 stays.
        CRect before, list0, labels0, after, list1, labels1;
        d.Item(IDCANCEL)->GetWindowRect(&before);
        d.Item(CSearchResult::IDC_LIST)->GetWindowRect(&list0);
        d.Item(CSearchResult::IDC_LABELS)->GetWindowRect(&labels0);
        CRect win, client0, client1;
        result.GetWindowRect(&win);
        result.GetClientRect(&client0);
        result.MoveWindow(win.left, win.top, win.right - win.left + 300, win.bottom - win.top);
        CUiDriver::Pump();
        result.GetClientRect(&client1);
        // The growth is measured and not taken to be 300, so that the checks below hold with
        // whatever width the window really received.
        const int dx = (client1.right - client1.left) - (client0.right - client0.left);
        EXPECT_GE(dx, 290);
        d.Item(IDCANCEL)->GetWindowRect(&after);
        d.Item(CSearchResult::IDC_LIST)->GetWindowRect(&list1);
        d.Item(CSearchResult::IDC_LABELS)->GetWindowRect(&labels1);
        EXPECT_EQ(before.left + dx, after.left);
        EXPECT_EQ(list0.right - list0.left + dx, list1.right - list1.left);
        EXPECT_EQ(labels0.left, labels1.left);

        d.Click(CSearchResult::IDC_LABELS);
        d.Click(IDOK);
    });
    Ui().OnDialog(CSelectPrintItem::IDD, [](CDialogDriver& d) {
        auto& s = static_cast<CSelectPrintItem&>(d.Dialog());
        s.list.SetSel(2);
        s.list.SetSel(7);
        d.Click(IDOK);
    });
    EXPECT_EQ(IDOK, result.DoModal());
    SearchHooks() = saved;
    // The copy from the top folder has gone to 削除済 and the larger one in A is untouched. Two
    // debtors are left, so two labels are expected.
    EXPECT_TRUE(std::filesystem::exists(ToNativePath(data.Path("削除済/60.CUS"))));
    EXPECT_TRUE(std::filesystem::exists(data / "A/60.CUS"));
    EXPECT_FALSE(std::filesystem::exists(data / "60.CUS"));
    ASSERT_EQ(2u, labels.size());
    // The address was stored as one text with a space in it, and the label has it split there into
    // two address lines.
    EXPECT_NE(std::find(labels.begin(), labels.end(), CString("鈴木花子|100-0001|東京都千代田区|ビル３Ｆ")), labels.end());
    EXPECT_TRUE(std::filesystem::exists(pdf));
}

TEST(SearchDialogs, ConditionDialogScreenshot) {
    CSearch dlg;
    Ui().OnDialog(CSearch::IDD, [&](CDialogDriver& d) {
        d.Check(1580);
        EXPECT_TRUE(d.IsEnabled(1786) && d.IsEnabled(1419) && d.IsEnabled(1788) && d.IsEnabled(1635));
        EXPECT_TRUE(d.IsEnabled(1892) && d.IsEnabled(1790));  // conditions 22 and 23 stay enabled
        CUiDriver::SaveWindowImage(&dlg, CUiDriver::ScreenshotPath("search.png"));
        // The date button fills its edit from the picker.
        d.SetText(1786, "2024年5月1日");
        // Registered before the button is clicked, as the picker opens inside that click. It is
        // closed with OK unchanged, so the day typed into the edit should come back.
        CUiDriver::Instance().OnDialog(139, [](CDialogDriver& picker) { picker.Click(IDOK); });
        d.Click(1635);
        EXPECT_NE(d.Text(1786).Find("5月1日"), -1) << d.Text(1786);
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
}

// A laptop's 1366×768 less its panel, with room to spare for a window manager's frame (up to 60
// pixels of title bar, borders and resize handle): every condition and the buttons show without
// scrolling, and the window lies inside the work area.
TEST(SearchDialogs, ConditionDialogFitsTheLaptopWorkAreaWithoutScrolling) {
    const RECT screen{0, 0, 1366, 768}, work{0, 0, 1366, 728};
    AfxSetScreenForTest(&screen, &work);
    // The second and fourth margins make up the 60 pixels of frame height, which the dialog has to
    // allow for within the 728 pixels of the work area.
    AfxSetFrameMarginsForTest(4, 40, 4, 20);
    CSearch dlg;
    Ui().OnDialog(CSearch::IDD, [&](CDialogDriver& d) {
        dlg.ShowWindow(SW_SHOW);
        CUiDriver::Pump();
        CRect outer, client;
        dlg.GetWindowRect(&outer);
        dlg.GetClientRect(&client);
        // Converted to screen coordinates because the control rectangles below are measured on the
        // screen; compared with an unconverted client area they would seem to lie outside.
        dlg.ClientToScreen(&client);
        EXPECT_TRUE(CRect(work).PtInRect(outer.TopLeft()) && outer.right <= work.right && outer.bottom <= work.bottom)
            << outer.left << "," << outer.top << " " << outer.Width() << "x" << outer.Height();
        EXPECT_FALSE(DialogWalk::Scrolls(dlg)) << "the dialog scrolls in " << client.Width() << "x" << client.Height();
        for (int id : {IDOK, IDCANCEL, 1641, 1638, 1637, 1640, 1892}) {
            CRect r;
            d.Item(id)->GetWindowRect(&r);
            EXPECT_TRUE(r.left >= client.left && r.top >= client.top && r.right <= client.right && r.bottom <= client.bottom)
                << "control " << id << " at " << r.left << "," << r.top << " " << r.Width() << "x" << r.Height()
                << " outside the shown " << client.Width() << "x" << client.Height();
        }
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    // These overrides apply to the whole program, so they are cleared for the tests that follow.
    AfxSetScreenForTest(nullptr, nullptr);
    AfxSetFrameMarginsForTest(0, 0, 0, 0);
}

TEST_F(WholeListLoad, EndDateSearchListsTheCompletedFolderForTheCommandOnly) {
    Debtor("70.CUS", 0x70, "進行中");
    Debtor("処理済/71.CUS", 0x71, "完了");
    {
        // Debtor writes a case at stage 1 without an end date, so the file is read back, completed
        // and saved before the list is built from it.
        CCust done;
        done.filePath = data.Path("処理済/71.CUS");
        ASSERT_EQ(1, done.ReloadIfNewer(true));
        done.SetStage(7);
        done.caseEndDate = "2024年3月31日";
        ASSERT_TRUE(done.SaveToFile());
    }
    list.BuildDebtorList(data.Path(), nullptr, false);
    ASSERT_EQ(1, list.root.GetSize());  // show-all off: the completed folder is hidden
    CSettingsStore::Instance().WriteProfileString("env", "Exclude", "");
    Ui().OnDialog(CSearch::IDD, [](CDialogDriver& d) {
        d.Check(1581);
        d.SetText(1787, "2024年3月1日");
        // The same day as the end date of the case, so the test also shows that the last day of
        // the range counts.
        d.SetText(1420, "2024年3月31日");
        d.Click(IDOK);
    });
    Ui().OnDialog(CSearchResult::IDD, [](CDialogDriver& d) {
        auto& r = static_cast<CSearchResult&>(d.Dialog());
        EXPECT_EQ(CString("1件の債務者が見つかりました。"), d.Text(CSearchResult::IDC_MESSAGE));
        ASSERT_EQ(1, r.resultList.GetSize());
        EXPECT_EQ(CString("完了"), r.resultList[0]->Name);
        d.Click(CSearchResult::IDC_NARROW);
    });
    Ui().OnDialog(CSearch::IDD, [](CDialogDriver& d) { d.Click(IDCANCEL); });
    RunDebtorSearch(list, nullptr);
    // The search has to list the hidden folder to find the case. Afterwards the flag is off and
    // the top level has one folder again, so the main window looks as it did before, even though
    // the narrowing was cancelled.
    EXPECT_EQ(0u, services.flags & 0x10);
    EXPECT_EQ(1, list.root.GetSize());
}

TEST_F(WholeListLoad, ToDoLoadReadsTheClosedRootFolders) {
    Debtor("A/80.CUS", 0x80, "甲");
    Debtor("B/81.CUS", 0x81, "乙");
    Debtor("削除済/82.CUS", 0x82, "丙");
    services.flags |= 0x10;
    list.BuildDebtorList(data.Path(), nullptr, false);
    // B is marked as open in the tree, so the to-do load is expected to ask for the files of A
    // alone. 削除済 is passed over as an excluded folder.
    for (int i = 0; i < list.root.GetSize(); ++i)
        if (list.root[i]->name == "B") list.root[i]->expanded = TRUE;
    std::vector<CString> todo;
    list.loadToDoFiles = [&](const CString& folder) { todo.push_back(folder); };
    // The to-do view loads the cases first; the to-do load then walks them again and holds each once.
    list.LoadAllDebtors(FALSE);
    list.LoadAllDebtorsWithToDo();
    EXPECT_EQ((std::vector<CString>{"A"}), todo);
    EXPECT_EQ((std::vector<CString>{"乙", "甲"}), LoadedNames());
}

TEST(SearchOutput, APrinterThatFailsIsReported) {
    Case a("甲");
    CCustPtrArray list;
    list.Add(a.c.get());
    CItemTextContext ctx;
    CDC dc;
    // Creating the context succeeds although the folder does not exist. The failure comes up only
    // while printing, so the result of PrintSearchResult is the place to notice it.
    ASSERT_TRUE(dc.CreatePrinterDC(nullptr, "/nonexistent-folder/velto.pdf"));
    EXPECT_EQ(PrintResult::printerError, PrintSearchResult(dc, {2}, list, ctx));
}

TEST_F(WholeListLoad, PeriodIsAskedOnceForThePeriodFeeColumn) {
    Debtor("90.CUS", 0x90, "請求甲");
    Debtor("91.CUS", 0x91, "請求乙");
    list.BuildDebtorList(data.Path(), nullptr, false);
    list.LoadAllDebtors(FALSE);
    for (int i = 0; i < list.loadedList.GetSize(); ++i) {
        CCust* c = list.loadedList[i];
        // Marked by hand as if a search had found both. Each then gets a plan of one month, April
        // 2024, with 30000 to bill.
        c->flags |= CCust::flagSearchMark;
        c->Demand.extendedBilling = 1;
        auto* plan = new CHensaiPlan;
        plan->startYear = 2024;
        plan->startMonth = 4;
        plan->monthAmounts.Add(30000);
        plan->monthFlags.Add(0);
        c->Demand.plans.Add(plan);
    }
    const CString csv = config.Path("period.csv");
    CSearchResult result(list);
    // Nothing but the CSV button is clicked: once the file is written the window closes by itself
    // with IDOK.
    Ui().OnDialog(CSearchResult::IDD, [](CDialogDriver& d) { d.Click(CSearchResult::IDC_CSV); });
    Ui().OnDialog(CSelectPrintItem::IDD, [](CDialogDriver& d) {
        auto& s = static_cast<CSelectPrintItem&>(d.Dialog());
        s.list.SetSel(2);
        s.list.SetSel(65);
        d.Click(IDOK);
    });
    Ui().AnswerFileDialog(csv);
    Ui().OnDialog(CDateFromTo::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(CString("日付指定"), d.Caption());
        EXPECT_EQ(CString("集計を行う報酬額は，いつからいつまでですか？"), d.Text(CDateFromTo::IDC_QUESTION));
        d.SetText(CDateFromTo::IDC_FROM, "2024年4月1日");
        // A day April lacks is refused in the dialog, its text kept, rather than read as another day.
        d.SetText(CDateFromTo::IDC_TO, "2024年4月31日");
        const size_t before = Ui().MessageBoxes().size();
        d.Click(IDOK);
        EXPECT_EQ(before + 1, Ui().MessageBoxes().size());
        EXPECT_EQ(CString("日付の指定が不正です"), Ui().LastMessageBoxText());
        EXPECT_EQ(CString("2024年4月31日"), d.Text(CDateFromTo::IDC_TO));
        d.SetText(CDateFromTo::IDC_TO, "2024年4月30日");
        d.Click(IDOK);
    });
    EXPECT_EQ(IDOK, result.DoModal());
    // Two debtors need the period for their rows, but the question may come up only once for the
    // whole file.
    EXPECT_EQ(1u, std::count(Ui().DialogsShown().begin(), Ui().DialogsShown().end(), (UINT)CDateFromTo::IDD));
    std::ifstream in(ToNativePath(csv), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // The payment day "末" lies inside the period's last month.
    EXPECT_NE(ss.str().find("\"30000\""), std::string::npos) << ss.str();
}

// ---------------------------------------------------------------------------------------------

// Every command meant for the office walks the debtors through one reading of the data folder on
// disk, after the list was read once at the start: each data state below must be reached (or, where
// a case cannot be read, named), by the walk the rewrites and exports take and by the whole-list
// load the search, memo list and batch window take.
TEST_F(WholeListLoad, EveryDebtorReachesEachStateOfTheDataFolderOnDisk) {
    // Connects the walk used by EveryDebtor to the list of this fixture, so both walks below read
    // the same folder through the same list.
    services.readEveryFolder = [this](const std::function<bool(int, int)>& step,
                                      const std::function<bool(const CString&)>& leaveOut) {
        return list.ReadEveryFolder(step, leaveOut);
    };
    services.custList = &list.custList;
    // Declared outside the table so that the file opened by one state stays open while the walks
    // run, as it would if another PC were using it.
    std::unique_ptr<CFile> held;
    // Each state has two steps: what is on disk when the list is first read, and what changes
    // afterwards without the list being told. The walks must work from the disk as it is then, not
    // from the list.
    const struct {
        const char* state;
        std::function<void()> before;  // the disk as the list is first read
        std::function<void()> after;   // what changes on disk after that
        const char* reached;           // the debtor every walk must give ("" none)
        const char* named;             // a path the walk must name as left out ("" none)
    } states[] = {
        {"a folder never opened", [&] { Debtor("A/2.CUS", 0x2, "未開"); }, [] {}, "未開", ""},
        {"a folder nested two deep", [&] { Debtor("A/B/3.CUS", 0x3, "二段"); }, [] {}, "二段", ""},
        {"an empty sub-folder",
         [&] { std::filesystem::create_directories(ToNativePath(data.Path("空"))); }, [] {}, "", ""},
        {"a folder made after the list was read", [] {}, [&] { Debtor("新設/4.CUS", 0x4, "新設"); }, "新設", ""},
        {"a folder made two deep inside one already read",
         [&] { Debtor("A/5.CUS", 0x5, "既読"); }, [&] { Debtor("A/C/6.CUS", 0x6, "後から二段"); }, "後から二段", ""},
        {"a case added to a folder already read",
         [&] { Debtor("A/7.CUS", 0x7, "先"); }, [&] { Debtor("A/8.CUS", 0x8, "後"); }, "後", ""},
        {"a case another PC moved to another folder after the list was read",
         [&] {
             Debtor("A/11.CUS", 0x11, "移動");
             std::filesystem::create_directories(ToNativePath(data.Path("B")));
         },
         [&] { std::filesystem::rename(ToNativePath(data.Path("A/11.CUS")), ToNativePath(data.Path("B/11.CUS"))); },
         "移動", ""},
        {"a case another PC holds", [&] { Debtor("A/10.CUS", 0x10, "使用中"); },
         [&] {
             held = std::make_unique<CFile>();
             ASSERT_TRUE(held->Open(data.Path("A/10.CUS"), CFile::modeWrite | CFile::shareDenyWrite));
         },
         "使用中", ""},
        {"a damaged case file",
         [&] { std::filesystem::create_directories(ToNativePath(data.Path("A"))); },
         [&] { std::ofstream(ToNativePath(data.Path("A/9.CUS")), std::ios::binary) << "not a case"; }, "",
         "A/9.CUS"},
    };
    const struct {
        const char* walk;
        std::function<std::vector<CString>()> names;
    } walks[] = {
        {"EveryDebtor",
         [] {
             std::vector<CListedDebtor> all;
             EXPECT_TRUE(EveryDebtor(all, [](int, int) { return true; }));
             std::vector<CString> out;
             // The comma expression adds the name and then returns true, which tells the walk to
             // go on to the next case.
             EXPECT_TRUE(EachWholeCase(
                 all, [&out](const CListedDebtor&, const CCust& whole) { return out.push_back(whole.Name), true; }, {},
                 [](int, int) { return true; }));
             return out;
         }},
        {"LoadAllDebtors",
         [this] {
             EXPECT_TRUE(list.LoadAllDebtors(FALSE));
             return LoadedNames();
         }},
    };
    // Whether a message box named the path (below DATA; none wanted when empty).
    const auto namedLeftOut = [&](const char* rel) {
        // With nothing to name the answer is true from the start. The path is looked for in two
        // spellings, since a message may join folder and file in either way.
        bool named = !*rel;
        for (const auto& box : Ui().MessageBoxes())
            named = named || box.text.Find(data.Path(rel)) >= 0 || box.text.Find(data.Path() + "/" + rel) >= 0;
        return named;
    };
    for (const auto& state : states) {
        for (const auto& walk : walks) {
            SCOPED_TRACE(CString(state.state) + " / " + walk.walk);
            // Each state and walk starts from an empty folder and a cleared list, so that no round
            // finds files or listed debtors of the one before. The list is also set back to heads
            // only, because a whole load switches that off.
            std::filesystem::remove_all(ToNativePath(data.Path()));
            std::filesystem::create_directories(ToNativePath(data.Path()));
            list.ClearDebtorList();
            list.headerOnly = true;
            Debtor("1.CUS", 0x1, "直下");
            state.before();
            list.BuildDebtorList(data.Path(), nullptr, false);
            ASSERT_TRUE(list.ReadEveryFolder());
            state.after();
            // Messages shown while the state was set up are dropped, so that those checked below
            // come from the walk itself.
            Ui().Reset();
            std::vector<CString> names = walk.names();
            std::sort(names.begin(), names.end());
            EXPECT_NE(std::find(names.begin(), names.end(), CString("直下")), names.end());
            if (*state.reached) {
                // Exactly once: a case moved to another folder must be found in its new place and
                // not be given a second time from the old one.
                EXPECT_EQ(std::count(names.begin(), names.end(), CString(state.reached)), 1);
            }
            if (!*state.named) {
                EXPECT_TRUE(Ui().MessageBoxes().empty()) << Ui().LastMessageBoxText();
            }
            EXPECT_TRUE(namedLeftOut(state.named))
                << (Ui().MessageBoxes().empty() ? CString("no message") : Ui().LastMessageBoxText());
            // A second command over the office meets the same disk: it reaches and names the same.
            Ui().Reset();
            std::vector<CString> again = walk.names();
            std::sort(again.begin(), again.end());
            EXPECT_EQ(again, names);
            EXPECT_TRUE(namedLeftOut(state.named)) << "the second command";
            // Closes the file a state may have held open, before the next round deletes the
            // folder.
            held.reset();
        }
    }
}
