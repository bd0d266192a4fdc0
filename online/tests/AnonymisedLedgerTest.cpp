// The anonymised copy of a case whose cash ledger was written before its lines named their
// remittance: the lines are told by their texts, and the copy's money reads as the case's.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/Archive.h"
#include "core/CodePage.h"
#include "core/File.h"
#include "core/Time.h"
#include "model/Cust.h"
#include "model/Daifuku.h"
#include "model/tests/CustTestUtil.h"
#include "online/AnonymisedCopy.h"
#include "testing/TempFolder.h"
#include "workflows/billing/AccountingExport.h"
#include "workflows/billing/CaseBilling.h"
#include "workflows/billing/DepositReconcile.h"
#include "workflows/billing/InvoiceOps.h"
#include "workflows/billing/LedgerOps.h"
#include "workflows/billing/MoneyMoves.h"
#include "workflows/billing/PlanChanges.h"
#include "workflows/billing/PlanLayout.h"
#include "workflows/billing/tests/MoneyChecked.h"

namespace {

// A row here becomes a CSendPlan with Status 1. claimId need not have a creditor in the case: 3 is
// given no CSaikens, which makes it the deleted creditor, and 0 goes with the office's own fee
// text 債務整理の報酬. A fee of 0 means the table lists no 振込手数料 line for it.
struct LedgerRemittance {
    int claimId, year, month, amount, fee;
};

// One withdrawal as a clerk or the program left it. Only the text, the amount and, where given,
// the item differ between lines, because the test dates all of them the same day.
struct LedgerLineShape {
    const char* text;
    int amount;
    const char* kind = "";  // the line's account title; lines of older files name none
};

// Loads a new object from disk on each call and gives null when the file can't be opened, so
// callers assert on the pointer first. The sequences below change the case they run on, so each of
// them needs its own freshly read pair.
std::unique_ptr<CCust> ReadCaseAt(const CString& path) {
    auto cust = std::make_unique<CCust>();
    CFile file;
    if (!file.Open(path, CFile::modeRead)) return nullptr;
    CArchive ar(&file, CArchive::load);
    cust->Serialize(ar);
    return cust;
}

// Where the money of a case stands and which ledger lines its sent remittances read as theirs.
std::string LedgerMoneyOf(CCust& cust) {
    // The result is a plain string so that two cases can be compared whole. Lines are named by
    // their index and remittances by claim and month, never by text, since the copy's texts differ
    // from the case's by design while the positions must not.
    const CDemand& d = cust.Demand;
    std::ostringstream out;
    // The sum is kept in 64 bits, and a withdrawal is widened before it is negated. Every kind
    // other than kDeposit counts as money out.
    LONGLONG balance = 0;
    for (INT_PTR i = 0; i < d.ledger.GetSize(); ++i)
        balance += d.ledger[i]->Kind == CDaifuku::kDeposit ? d.ledger[i]->Val : -(LONGLONG)d.ledger[i]->Val;
    out << "ledger " << balance << ", 預り金 " << d.Azukarikin;
    for (INT_PTR i = 0; i < d.creditAccounts.GetSize(); ++i)
        out << ", collected " << d.creditAccounts[i]->claimId << ": " << d.creditAccounts[i]->collectedAmount;
    for (INT_PTR i = 0; i < d.remittances.GetSize(); ++i) {
        const CSendPlan& r = *d.remittances[i];
        out << ", remittance " << r.claimId << " " << r.planMonth.year << "-" << r.planMonth.month << " " << r.Val
            << "+" << r.Fee;
        // An unsent remittance is shown by its claim, month and amounts alone. A step that takes
        // one back to unsent therefore shows as the loss of this whole tail.
        if (!r.IsSent()) continue;
        out << " sent, line";
        // All matching indices are listed, not just the first, so a line wrongly read as belonging
        // to two remittances, or a remittance with two lines, changes the string.
        for (INT_PTR k = 0; k < d.ledger.GetSize(); ++k)
            if (IsLineOfRemittance(cust, *d.ledger[k], r)) out << " " << k;
        // A negative index means no fee line was found. The ledger is then not indexed and 0 is
        // printed as the amount, while the index itself still shows that the line is missing.
        const INT_PTR fee = FeeLineOfRemittance(cust, r);
        out << ", fee line " << fee << " of " << (fee >= 0 ? d.ledger[fee]->Val : 0) << ", fee held "
            << FeeHeldOfSentRemittance(cust, r);
    }
    return out.str();
}

// Each line deleted in turn from one end: a remittance's line takes its remittance back to unsent,
// a fee line alone leaves its fee to the client; the money after each step.
std::vector<std::string> DeletedLineByLine(CCust& cust, bool fromTheTop) {
    // The first entry is the state before anything is deleted, so a difference already present in
    // the files shows up apart from one that a deletion causes.
    std::vector<std::string> steps{LedgerMoneyOf(cust)};
    while (cust.Demand.ledger.GetSize() > 0) {
        const INT_PTR at = fromTheTop ? 0 : cust.Demand.ledger.GetSize() - 1;
        // A refused deletion ends the run instead of looping for ever on the same line. If only
        // one of the two cases refuses, their lists differ in length and the comparison fails.
        if (!DeleteLedgerLine(cust, at, false)) break;
        steps.push_back(LedgerMoneyOf(cust));
    }
    return steps;
}

// A step on each sent remittance in turn, in the order they were built: the money after each, with
// the remittance each ledger line is read as.
std::vector<std::string> EachSentRemittance(CCust& cust, const std::function<void(CSendPlan&)>& step) {
    // LedgerMoneyOf asks which lines a remittance has; this adds the opposite question, which
    // remittance a line has, answered by SentRemittanceOfLine. Both directions have to agree
    // between case and copy. A line that belongs to none prints as " -".
    auto state = [&cust] {
        std::string s = LedgerMoneyOf(cust) + ", lines of";
        for (INT_PTR i = 0; i < cust.Demand.ledger.GetSize(); ++i) {
            const CSendPlan* r = SentRemittanceOfLine(cust, *cust.Demand.ledger[i]);
            s += r ? " " + std::to_string(r->claimId) + "-" + std::to_string(r->planMonth.month) : " -";
        }
        return s;
    };
    std::vector<std::string> steps{state()};
    // The claims and months are noted before the first step, because a step may change the
    // remittances or their sent state while the loop runs. Each one is then looked up afresh. The
    // year is not part of the key, so a table must not hold two remittances of one claim in the
    // same month of different years.
    std::vector<std::pair<int, int>> sent;
    for (INT_PTR i = 0; i < cust.Demand.remittances.GetSize(); ++i)
        if (cust.Demand.remittances[i]->IsSent())
            sent.emplace_back(cust.Demand.remittances[i]->claimId, cust.Demand.remittances[i]->planMonth.month);
    for (const auto& [claimId, month] : sent) {
        for (INT_PTR i = 0; i < cust.Demand.remittances.GetSize(); ++i) {
            CSendPlan& r = *cust.Demand.remittances[i];
            // A remittance that an earlier step made unsent is passed over. The state is still
            // recorded for it below, so the list always has one entry more than there were sent
            // remittances at the start.
            if (r.claimId != claimId || r.planMonth.month != month || !r.IsSent()) continue;
            // The step may rebuild or reorder what r refers to, so the loop is left straight after
            // it and r is not used again.
            step(r);
            break;
        }
        steps.push_back(state());
    }
    return steps;
}

// The steps one a line, readable in a failure.
std::string Shown(const std::vector<std::string>& steps) {
    // Joins with line breaks, so that a failed EXPECT_EQ on two such strings can show which step
    // is the first to differ, and turns the whole into UTF-8 for the terminal.
    std::string all;
    for (const std::string& s : steps) all += s + "\n";
    return CodePage::ToUtf8(CString(all.c_str()));
}

// Holds the clock still for its tests, so that nothing that reads the current time can differ
// between the run on the case and the run on the copy.
class AnonymisedLedger : public ::testing::Test {
protected:
    void SetUp() override {
        // 1710471600 seconds is 03:00 UTC on 15 March 2024, the day that the FlipRemittance step
        // below passes as its date.
        SystemClock::SetNowForTest([] { return (__time64_t)1710471600; });
    }
    // The setting belongs to SystemClock and not to the fixture, so it would outlast the test; an
    // empty function is handed over in its place.
    void TearDown() override { SystemClock::SetNowForTest({}); }
};

// Runs nine ledgers through five forms and seven sequences of edits, 315 comparisons in all. Each
// writes the case, makes the copy, does the same edits on both and compares the money after every
// step. The expected side is what the case itself does, not a fixed figure, so the test holds the
// copy to the case's behaviour whatever that is.
TEST_F(AnonymisedLedger, TheCopysMoneyReadsAsTheCases) {
    const struct {
        const char* name;
        // Remittances are listed in the order they are built and lines in ledger order, and the
        // two need not agree. In the deleted creditor's case claim 3 is built first while its
        // line, 丙社(2023-10), stands third, so matching by position alone would give the wrong
        // pairs.
        std::vector<LedgerRemittance> sent;
        std::vector<LedgerLineShape> lines;
    } cases[] = {
        {"lines of their remittances' texts, a fee line after one",
         {{1, 2023, 10, 25000, 440}, {2, 2023, 10, 15000, 0}, {0, 2023, 10, 10000, 0}},
         {{"甲社(2023-10)", 25000}, {"振込手数料", 440}, {"乙社(2023-10)", 15000}, {"債務整理の報酬(2023-10)", 10000}}},
        {"a creditor renamed since its line was written",
         {{1, 2023, 10, 25000, 440}},
         {{"甲ファイナンス(2023-10)", 25000}, {"振込手数料", 440}}},
        {"a creditor deleted since",
         {{3, 2023, 10, 20000, 440}, {1, 2023, 10, 20000, 440}},
         {{"甲社(2023-10)", 20000}, {"振込手数料", 440}, {"丙社(2023-10)", 20000}, {"振込手数料", 440}}},
        {"a clerk's line between a remittance's line and its fee, two remittances of one fee",
         {{1, 2023, 10, 25000, 440}, {1, 2023, 11, 25000, 440}},
         {{"甲社(2023-10)", 25000},
          {"山田　太郎様へ返金", 3000},
          {"甲社(2023-11)", 25000},
          {"振込手数料", 440},
          {"振込手数料", 440}}},
        {"a clerk's line of a renamed creditor's month and amount before its line",
         {{2, 2023, 10, 15000, 0}},
         {{"山田様分(2023-10)", 15000, "切手代"}, {"乙ファイナンス(2023-10)", 15000}}},
        {"a clerk's line of a remittance's month and amount after its line, the creditor renamed",
         {{2, 2023, 10, 15000, 0}},
         {{"乙ファイナンス(2023-10)", 15000}, {"山田様分(2023-10)", 15000}}},
        {"a renamed creditor's line whose month was written with a leading zero",
         {{1, 2023, 9, 25000, 440}},
         {{"甲ファイナンス(2023-09)", 25000}, {"振込手数料", 440}}},
        {"two remittances of one amount, fee and day, their fee lines after both",
         {{1, 2023, 10, 20000, 440}, {1, 2023, 11, 20000, 440}},
         {{"甲社(2023-10)", 20000}, {"甲社(2023-11)", 20000}, {"振込手数料", 440}, {"振込手数料", 440}}},
        {"a creditor whose name holds brackets",
         {{4, 2023, 10, 30000, 440}, {1, 2023, 10, 30000, 440}},
         {{"甲社(2023-10)", 30000}, {"丁社(東京)(2023-10)", 30000}, {"振込手数料", 440}, {"振込手数料", 440}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case is built once for each table row and serialised to base below; the forms then
        // change loaded copies of it and never this object.
        CCust original;
        // Claim 3 is left out on purpose: its remittance and its line 丙社 stay, but no creditor
        // bears the name any more. Renamed creditors work the same way, with the present name here
        // and the old one, such as 甲ファイナンス, in the line's text.
        for (const auto& [id, name] :
             std::initializer_list<std::pair<int, const char*>>{{1, "甲社"}, {2, "乙社"}, {4, "丁社(東京)"}}) {
            auto* claim = new CSaikens;
            claim->claimId = id;
            claim->credit.shortName = name;
            claim->transferFee = 440;
            original.CreditList.Add(claim);
        }
        original.Demand.Azukarikin = 5000;
        for (const LedgerRemittance& s : c.sent) {
            auto* r = new CSendPlan;
            r->claimId = s.claimId;
            // The day is given as 0, as a remittance is for a month; the helpers above read only
            // its year and month.
            r->planMonth = CDate(s.year, s.month, 0);
            r->Val = s.amount;
            r->Fee = s.fee;
            // The state is set directly and not through MarkRemittanceSent, so that the ledger
            // holds exactly the table's lines, with texts as an older file would have them.
            r->Status = 1;
            original.Demand.remittances.Add(r);
        }
        // All lines share one date, so this running number, starting at 1, is what records their
        // order within the day. The case with two equal fee lines after both remittances depends
        // on it.
        int order = 0;
        for (const LedgerLineShape& shape : c.lines) {
            auto* line = new CDaifuku;
            line->Kind = CDaifuku::kWithdrawal;
            line->Date = CDate(2023, 11, 5);
            line->Val = shape.amount;
            line->Comment = shape.text;
            line->kindText = shape.kind;
            line->MyOrder = ++order;
            original.Demand.ledger.Add(line);
        }
        CMemFile base;
        {
            // The inner block ends the archive before its bytes are read, here and wherever a case
            // is stored below; Close comes first so that nothing is left in the archive's buffer.
            CArchive ar(&base, CArchive::store);
            original.Serialize(ar);
            ar.Close();
        }
        // The ledger as this version and other writers leave it besides: lines keyed to their
        // remittance, some of them, or spare bytes another writer set.
        const struct {
            // Each form is the same ledger as another writer could have left it. A null shape
            // leaves the lines with their texts as the only tie to their remittances.
            const char* name;
            std::function<void(CCust&)> shape;
        } forms[] = {
            {"lines as an older file holds them", nullptr},
            {"every sent remittance's lines keyed",
             [](CCust& k) {
                 // With keys on all lines the texts are no longer the only evidence, so the copy
                 // has to carry the keys as well as the texts.
                 for (INT_PTR i = 0; i < k.Demand.remittances.GetSize(); ++i) KeyRemittanceLines(k, *k.Demand.remittances[i]);
             }},
            {"the last sent remittance's lines keyed",
             [](CCust& k) {
                 // Mixes keyed and unkeyed lines in one ledger: with two remittances, the first
                 // must still be told by text among lines of which some are already taken. Where
                 // the case has a single remittance this equals the form before it.
                 if (const INT_PTR last = k.Demand.remittances.GetSize() - 1; last >= 0)
                     KeyRemittanceLines(k, *k.Demand.remittances[last]);
             }},
            {"the ledger sorted, lines of a day apart from their fee lines",
             [](CCust& k) {
                 // The last line, a fee line in most of the cases, is moved to 4 November while
                 // the others stay on the 5th. Sorting can then put it ahead of the remittance
                 // line it belongs to, so a reading that expects the fee directly after its line
                 // is put to the test.
                 k.Demand.ledger[k.Demand.ledger.GetSize() - 1]->Date = CDate(2023, 11, 4);
                 SortLedger(k);
             }},
            {"spare bytes another writer set",
             [](CCust& k) {
                 // Every line gets the byte, so no line can be picked out by it; the copy must
                 // read the ledger as the case does with the byte set throughout.
                 for (INT_PTR i = 0; i < k.Demand.ledger.GetSize(); ++i) k.Demand.ledger[i]->spareByte2 = 1;
             }},
        };
        for (const auto& form : forms) {
            SCOPED_TRACE(form.name);
            TempFolder dir;
            // Loaded from base for each form, so a form's keys, dates or spare bytes don't carry
            // over into the next one.
            CCust shaped;
            {
                CMemFile in(base.Data().data(), base.Data().size());
                CArchive ar(&in, CArchive::load);
                shaped.Serialize(ar);
            }
            if (form.shape) form.shape(shaped);
            CMemFile mem;
            {
                CArchive ar(&mem, CArchive::store);
                shaped.Serialize(ar);
                ar.Close();
            }
            // The case stays on disk beside its copy, which goes to the same folder under another
            // name, 1A.CSS. Both files are read again for each sequence.
            WriteBytes(dir / "1A.CUS", std::string(mem.Data().begin(), mem.Data().end()));
            CString copyPath;
            ASSERT_EQ(WriteAnonymisedDebtorCopy(dir.Path("1A.CUS"), dir.Path(), copyPath), 0);
            // Searches the raw bytes and not the loaded fields, so that a name left in a field
            // that no comparison reads would be found too. Only some of the tables hold the name;
            // for the others the check passes trivially.
            EXPECT_EQ(ReadBytes(copyPath.str()).find(CString("山田").str()), std::string::npos);
            const struct {
                const char* name;
                // Each sequence takes a case, changes it step by step and returns the money after
                // each step. It has to be deterministic, since it runs once on the case and once
                // on the copy.
                std::function<std::vector<std::string>(CCust&)> steps;
            } sequences[] = {
                {"lines deleted from the top", [](CCust& k) { return DeletedLineByLine(k, true); }},
                {"lines deleted from the bottom", [](CCust& k) { return DeletedLineByLine(k, false); }},
                {"each sent remittance flipped back to unsent",
                 [](CCust& k) { return EachSentRemittance(k, [&k](CSendPlan& r) {
                       // The flip has to succeed on both sides. Without this expectation, a
                       // refusal on case and copy alike would leave two equal lists and pass
                       // unnoticed.
                       EXPECT_TRUE(FlipRemittance(k, r.claimId, r.planMonth.year, r.planMonth.month, CDate(2024, 3, 15)));
                   }); }},
                {"each sent remittance's fee line corrected to 330",
                 [](CCust& k) { return EachSentRemittance(k, [&k](CSendPlan& r) {
                       // A remittance without a fee line, such as one of fee 0, is left alone, and
                       // its unchanged state is still recorded.
                       const INT_PTR fee = FeeLineOfRemittance(k, r);
                       if (fee < 0) return;
                       // The whole line is copied first, so that the correction changes the amount
                       // from 440 to 330 and nothing else: the same text, date and any key go back
                       // in.
                       CDaifuku charged;
                       charged.CopyFrom(*k.Demand.ledger[fee]);
                       charged.Val = 330;
                       EXPECT_TRUE(CorrectLedgerLine(k, fee, charged, false));
                   }); }},
                {"each sent remittance's fee line deleted",
                 [](CCust& k) { return EachSentRemittance(k, [&k](CSendPlan& r) {
                       // Only the fee line goes while its remittance line stays. What then becomes
                       // of the fee shows in the "fee held" part of the state.
                       if (const INT_PTR fee = FeeLineOfRemittance(k, r); fee >= 0) {
                           EXPECT_TRUE(DeleteLedgerLine(k, fee, false));
                       }
                   }); }},
                {"each sent remittance's line given a note",
                 [](CCust& k) { return EachSentRemittance(k, [&k](CSendPlan& r) {
                       // Takes the first line that reads as the remittance's and adds to its text,
                       // so 甲社(2023-10) becomes 甲社(2023-10)振込済 and the month no longer stands at
                       // the end. Whether the line still counts as the remittance's afterwards is
                       // left to the code; case and copy only have to agree.
                       for (INT_PTR i = 0; i < k.Demand.ledger.GetSize(); ++i) {
                           if (!IsLineOfRemittance(k, *k.Demand.ledger[i], r)) continue;
                           CDaifuku noted;
                           noted.CopyFrom(*k.Demand.ledger[i]);
                           noted.Comment += "振込済";
                           EXPECT_TRUE(CorrectLedgerLine(k, i, noted, false));
                           // One line for each remittance is enough, and the ledger has just been
                           // changed under the loop.
                           break;
                       }
                   }); }},
                {"each sent remittance's lines keyed",
                 [](CCust& k) { return EachSentRemittance(k, [&k](CSendPlan& r) { KeyRemittanceLines(k, r); }); }},
            };
            for (const auto& sequence : sequences) {
                SCOPED_TRACE(sequence.name);
                // Read again for every sequence, because the one before has used up its pair:
                // after the deletions, for example, the ledger may be empty.
                std::unique_ptr<CCust> held = ReadCaseAt(dir.Path("1A.CUS"));
                std::unique_ptr<CCust> copy = ReadCaseAt(copyPath);
                ASSERT_TRUE(held && copy);
                const std::vector<std::string> want = sequence.steps(*held);
                const std::vector<std::string> got = sequence.steps(*copy);
                EXPECT_EQ(Shown(got), Shown(want));
            }
        }
    }
}

// What the copy keeps of each ledger line's text and item: what this program wrote and reads back or
// offers, the month at the end of a withdrawal's text, and nothing a clerk typed.
TEST_F(AnonymisedLedger, KeepsTheTextsTheMoneyReadsAndNoOther) {
    // A withdrawal's text stays whole when it is a fixed text or a creditor's name, with or
    // without a month. Otherwise just a month at its very end is kept: 甲ファイナンス(2023-10) becomes
    // (2023-10), while 山田(2023-10)様 and 山田(10) become empty. A deposit loses the month too. An
    // item that the program doesn't offer turns into 科目, and an empty one stays empty.
    const struct {
        BYTE kind;
        const char *text, *item, *keptText, *keptItem;
    } lines[] = {
        {CDaifuku::kWithdrawal, "振込手数料", "支払手数料", "振込手数料", "支払手数料"},
        {CDaifuku::kWithdrawal, "甲社(2023-10)", "返済", "甲社(2023-10)", "返済"},
        {CDaifuku::kWithdrawal, "丁社(東京)(2023-10)", "", "丁社(東京)(2023-10)", ""},
        {CDaifuku::kWithdrawal, "債務整理の報酬(2023-11)", "売上高", "債務整理の報酬(2023-11)", "売上高"},
        {CDaifuku::kWithdrawal, "不明(2023-9)", "", "不明(2023-9)", ""},
        {CDaifuku::kWithdrawal, "甲ファイナンス(2023-10)", "", "(2023-10)", ""},
        {CDaifuku::kWithdrawal, "山田様分(2023-10)", "切手代", "(2023-10)", "切手代"},
        {CDaifuku::kWithdrawal, "山田　太郎様へ返金", "山田様", "", "科目"},
        {CDaifuku::kWithdrawal, "山田(2023-10)様", "", "", ""},
        {CDaifuku::kWithdrawal, "山田(10)", "", "", ""},
        {CDaifuku::kWithdrawal, "甲社", "", "甲社", ""},
        {CDaifuku::kDeposit, "前受金", "前受金", "前受金", "前受金"},
        {CDaifuku::kDeposit, "山田(2023-10)", "返済原資", "", "返済原資"},
        {CDaifuku::kDeposit, "山田様の報酬", "", "", ""},
    };
    TempFolder dir;
    CCust original;
    // These two names decide which rows keep their text. 丁社(東京) has brackets of its own, so
    // 丁社(東京)(2023-10) survives only if the month is cut at the last bracket and not the first.
    for (const auto& [id, name] : std::initializer_list<std::pair<int, const char*>>{{1, "甲社"}, {4, "丁社(東京)"}}) {
        auto* claim = new CSaikens;
        claim->claimId = id;
        claim->credit.shortName = name;
        original.CreditList.Add(claim);
    }
    for (const auto& l : lines) {
        auto* line = new CDaifuku;
        line->Kind = l.kind;
        line->Date = CDate(2023, 11, 5);
        // Date and amount are the same for all lines, so the texts alone can account for the
        // different results.
        line->Val = 1000;
        line->Comment = l.text;
        line->kindText = l.item;
        original.Demand.ledger.Add(line);
    }
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        original.Serialize(ar);
        ar.Close();
    }
    WriteBytes(dir / "1A.CUS", std::string(mem.Data().begin(), mem.Data().end()));
    CString copyPath;
    ASSERT_EQ(WriteAnonymisedDebtorCopy(dir.Path("1A.CUS"), dir.Path(), copyPath), 0);
    EXPECT_EQ(ReadBytes(copyPath.str()).find(CString("山田").str()), std::string::npos);
    std::unique_ptr<CCust> copy = ReadCaseAt(copyPath);
    ASSERT_TRUE(copy);
    // Asserted before the loop, which pairs line i of the copy with row i of the table. It relies
    // on the copy neither dropping nor reordering lines, since the clerk's lines that lose their
    // text must still be there.
    ASSERT_EQ(copy->Demand.ledger.GetSize(), (INT_PTR)std::size(lines));
    for (size_t i = 0; i < std::size(lines); ++i) {
        const CDaifuku& line = *copy->Demand.ledger[(INT_PTR)i];
        EXPECT_EQ(line.Comment, lines[i].keptText) << CodePage::ToUtf8(lines[i].text);
        EXPECT_EQ(line.kindText, lines[i].keptItem) << CodePage::ToUtf8(lines[i].text);
    }
}

// The accounting export sorts each of the copy's ledger lines to the accounts it sorts the case's to:
// the items the ledger offers stay, and a typed text keeps the words the export sorts by.
TEST_F(AnonymisedLedger, TheCopysAccountingExportSortsAsTheCases) {
    // The text and the advance flag are what the rows vary; the kind is a withdrawal unless a row
    // says otherwise.
    struct Line {
        const char* text;
        bool advance;
        BYTE kind = CDaifuku::kWithdrawal;
    };
    const Line table[] = {
        {"切手代", true},         {"印紙代", true},          {"報酬", false},
        {"予納金", false},        {"振込手数料", false},     {"返済", false},
        {"山田様切手代(2023-10)", true}, {"山田様印紙代", true}, {"山田様振込手数料", true},
        {"山田様の手数料と切手", true}, {"山田様報酬", false},   {"山田様手数料(2023-10)", false},
        {"山田様交通費", true},   {"山田様へ返金", false},
        // A kind byte no version writes (a damaged file): the export reads the line as a withdrawal.
        {"山田様切手代", true, 4}, {"山田様報酬", false, 0xFF}, {"山田様印紙代", false, 4},
        {"山田様切手代", true, CDaifuku::kFromBank}, {"山田様報酬", false, CDaifuku::kDeposit},
    };
    // Holds the 19 rows above and then 256 kinds times 6 texts times 2 flags, 3072 more, so one
    // ledger of 3091 lines covers every kind byte with and without the advance flag. The kind is
    // counted in an int because a BYTE can't go past 0xFF, and the loop would never end.
    std::vector<Line> lines(std::begin(table), std::end(table));
    // Texts of each sorting under every kind byte a file may hold.
    for (int kind = 0; kind <= 0xFF; ++kind)
        for (const char* text : {"山田様切手代", "山田様報酬", "山田様手数料(2023-10)", "甲社(2023-10)", "甲社", "振込手数料"})
            for (const bool advance : {false, true}) lines.push_back({text, advance, (BYTE)kind});
    TempFolder dir;
    CCust original;
    // 甲社 is the only creditor, so the texts 甲社 and 甲社(2023-10) are kept as names, whereas the 山田様
    // texts must be replaced by something the export sorts alike.
    auto* claim = new CSaikens;
    claim->claimId = 1;
    claim->credit.shortName = "甲社";
    original.CreditList.Add(claim);
    for (const auto& l : lines) {
        auto* line = new CDaifuku;
        line->Kind = l.kind;
        line->Date = CDate(2023, 11, 5);
        line->Val = 1000;
        line->Comment = l.text;
        line->TatekaeFlag = l.advance ? 1 : 0;
        original.Demand.ledger.Add(line);
    }
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        original.Serialize(ar);
        ar.Close();
    }
    WriteBytes(dir / "1A.CUS", std::string(mem.Data().begin(), mem.Data().end()));
    CString copyPath;
    ASSERT_EQ(WriteAnonymisedDebtorCopy(dir.Path("1A.CUS"), dir.Path(), copyPath), 0);
    EXPECT_EQ(ReadBytes(copyPath.str()).find(CString("山田").str()), std::string::npos);
    std::unique_ptr<CCust> copy = ReadCaseAt(copyPath);
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->Demand.ledger.GetSize(), (INT_PTR)lines.size());
    // Every column but the entry's text, which the copy does not keep.
    auto accounts = [](const CDaifuku& line) {
        // The number, the name and the account are the same constants for both sides, so a
        // difference can come only from the ledger line.
        std::istringstream row(BuildAccountingLine(line, 1, "債務者", "普通預金").str());
        std::string kept;
        int column = 0;
        // Columns count from 0, so 16 is the seventeenth field, blanked because the copy replaces
        // typed texts. The row is split at each comma, which works as long as no field holds one.
        // The bar after each field keeps empty columns visible, so a value that moves to the next
        // column still shows as a difference.
        for (std::string field; std::getline(row, field, ','); ++column) kept += (column == 16 ? "" : field) + "|";
        return CodePage::ToUtf8(CString(kept.c_str()));
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(CodePage::ToUtf8(lines[i].text) + " of kind " + std::to_string(lines[i].kind));
        // The object still in memory serves as the case here, as nothing has changed it since it
        // was stored.
        EXPECT_EQ(accounts(*copy->Demand.ledger[(INT_PTR)i]), accounts(*original.Demand.ledger[(INT_PTR)i]));
    }
}

// What the copy keeps of each invoice line's name and remark: the payees' names, the advance remark
// and, for an advance, the stand-in its ledger line has; a typed remark stays a remark of no words.
TEST_F(AnonymisedLedger, KeepsWhatInvoiceLinesAreReadBy) {
    // A typed remark turns into 摘要 rather than nothing, since having a remark at all carries
    // meaning, and 立替分 stays. 山田様切手代(2023-10) becomes 立替0001切手(2023-10): a numbered name, the word
    // the export sorts by, and the month. 山田様郵送費 is no advance, so its name is simply emptied.
    const struct {
        const char *name, *remark, *keptName, *keptRemark;
    } lines[] = {
        {"甲社", "", "甲社", ""},
        {"債務整理の報酬", "", "債務整理の報酬", ""},
        {"不明", "", "不明", ""},
        {"甲ファイナンス", "", "", ""},
        {"甲社", "山田様書類代", "甲社", "摘要"},
        {"山田様郵送費", "実費", "", "摘要"},
        {"訴訟費用", "立替分", "訴訟費用", "立替分"},
        {"山田様切手代(2023-10)", "立替分", "立替0001切手(2023-10)", "立替分"},
        {"山田様印紙代", "立替分", "立替0002印紙", "立替分"},
    };
    TempFolder dir;
    CCust original;
    auto* claim = new CSaikens;
    claim->claimId = 1;
    claim->credit.shortName = "甲社";
    original.CreditList.Add(claim);
    // The advances the lines billed, on the ledger.
    for (const char* text : {"山田様切手代(2023-10)", "山田様印紙代", "訴訟費用"}) {
        auto* advance = new CDaifuku;
        advance->Kind = CDaifuku::kWithdrawal;
        advance->Date = CDate(2023, 11, 5);
        advance->Val = 1000;
        advance->Comment = text;
        advance->TatekaeFlag = 1;
        advance->TenkiFlag = 1;
        original.Demand.ledger.Add(advance);
    }
    auto* bill = new CBillMonth;
    bill->billMonth = CDate(2023, 11, 1);
    for (const auto& l : lines) {
        auto* line = new CBill;
        line->Name = l.name;
        line->Val = 1000;
        line->Comment = l.remark;
        bill->lines.Add(line);
    }
    original.Demand.bills.Add(bill);
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        original.Serialize(ar);
        ar.Close();
    }
    WriteBytes(dir / "1A.CUS", std::string(mem.Data().begin(), mem.Data().end()));
    CString copyPath;
    ASSERT_EQ(WriteAnonymisedDebtorCopy(dir.Path("1A.CUS"), dir.Path(), copyPath), 0);
    EXPECT_EQ(ReadBytes(copyPath.str()).find(CString("山田").str()), std::string::npos);
    std::unique_ptr<CCust> copy = ReadCaseAt(copyPath);
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->Demand.bills.GetSize(), 1);
    ASSERT_EQ(copy->Demand.bills[0]->lines.GetSize(), (INT_PTR)std::size(lines));
    for (size_t i = 0; i < std::size(lines); ++i) {
        const CBill& line = *copy->Demand.bills[0]->lines[(INT_PTR)i];
        EXPECT_EQ(CodePage::ToUtf8(line.Name), CodePage::ToUtf8(lines[i].keptName)) << CodePage::ToUtf8(lines[i].name);
        EXPECT_EQ(CodePage::ToUtf8(line.Comment), CodePage::ToUtf8(lines[i].keptRemark)) << CodePage::ToUtf8(lines[i].name);
    }
    // Each advance's ledger line has the name of the invoice line that billed it.
    ASSERT_EQ(copy->Demand.ledger.GetSize(), 3);
    // The same strings as in the invoice table above. If ledger and invoice were numbered
    // separately, an advance could no longer be found from the line that billed it.
    EXPECT_EQ(copy->Demand.ledger[0]->Comment, CString("立替0001切手(2023-10)"));
    EXPECT_EQ(copy->Demand.ledger[1]->Comment, CString("立替0002印紙"));
    EXPECT_EQ(copy->Demand.ledger[2]->Comment, CString("訴訟費用"));
}

// Receipts taken back on the copy reopen what they reopen on the case: the invoices their voucher
// numbers and months name, and the remittances of those months.
class AnonymisedReceipts : public billingtest::MoneyChecked {};

TEST_F(AnonymisedReceipts, ReceiptsTakenBackReadAsInTheCase) {
    // The case, the clock and the billing helpers come from the inherited fixture. The settlement
    // plans have to be taken first, as the months paid and billed below are made from them.
    TakeSettlementPlans();
    PayMonth(2023, 10);
    CSendPlan* sent = cust.FindRemittance(1, 2023, 10);
    ASSERT_NE(sent, nullptr);
    // One remittance is marked sent and so has a line in the ledger. Taking receipts back then
    // meets both a sent remittance and unsent ones.
    MarkRemittanceSent(cust, *sent, CDate(2023, 11, 5));
    PayMonth(2023, 11);
    ASSERT_NE(Bill(2023, 12), nullptr);
    const int total = (int)cust.FindBillMonth(CDate(2023, 12, 1))->GetTotal(1);
    // December is paid in two parts. The first post is expected to return 0 and the second, which
    // completes the invoice, 1. Its amount is total - total / 2, so an odd total also comes out in
    // full: 25001 is paid as 12500 and 12501. The payer's name on the first part is text that the
    // copy must drop.
    ASSERT_EQ(PostReceipt(cust, CDate(2023, 12, 20), total / 2, CObvention::kTransfer, "山田　太郎", ""), 0);
    ASSERT_EQ(PostReceipt(cust, CDate(2023, 12, 28), total - total / 2, CObvention::kTransfer, "", ""), 1);
    BuildRemittances(cust);
    enum { kAsWritten, kTyped, kNumberReused };
    // The three forms build on each other, since each changes cust itself: the last one starts
    // from the typed names and numbers that the second left.
    for (const int form : {kAsWritten, kTyped, kNumberReused}) {
        SCOPED_TRACE(form == kTyped         ? "invoice names and numbers typed"
                     : form == kNumberReused ? "one typed number on every invoice (the counter set back)"
                                             : "invoice names and numbers as written");
        if (form != kAsWritten) {
            // Names and numbers other than this program's, each one where it stands in the receipts.
            for (INT_PTR i = 0; i < cust.Demand.bills.GetSize(); ++i) {
                // The receipts are changed before the invoice, because the invoice's old name and
                // number are what is searched for in them. Set the other way round, there would be
                // nothing left to find and the receipts would keep naming invoices that no longer
                // exist. In the last form A-0 and A-2 both become A-1, so a number alone no longer
                // points to one invoice.
                CBillMonth& b = *cust.Demand.bills[i];
                const CString name = CString::Printf("山田様%d", (int)i);
                const CString number = form == kNumberReused ? CString("A-1") : CString::Printf("A-%d", (int)i);
                for (INT_PTR k = 0; k < cust.Demand.receipts.GetSize(); ++k) {
                    cust.Demand.receipts[k]->Name.Replace(b.Name, name);
                    cust.Demand.receipts[k]->Number.Replace(b.Number, number);
                }
                b.Name = name;
                b.Number = number;
            }
        }
        TempFolder dir;
        CMemFile mem;
        {
            CArchive ar(&mem, CArchive::store);
            cust.Serialize(ar);
            ar.Close();
        }
        WriteBytes(dir / "1A.CUS", std::string(mem.Data().begin(), mem.Data().end()));
        CString copyPath;
        ASSERT_EQ(WriteAnonymisedDebtorCopy(dir.Path("1A.CUS"), dir.Path(), copyPath), 0);
        EXPECT_EQ(ReadBytes(copyPath.str()).find(CString("山田").str()), std::string::npos);
        // Both directions are run because the invoice paid in two parts is then reopened from
        // different sides: by the rest first, or by the first part.
        for (const bool newestFirst : {true, false}) {
            SCOPED_TRACE(newestFirst ? "newest receipt first" : "oldest receipt first");
            auto takenBack = [&](CCust& c) {
                std::vector<std::string> steps{billingtest::MoneyState(c) + "; " + LedgerMoneyOf(c)};
                while (c.Demand.receipts.GetSize() > 0) {
                    // A refused cancellation ends the run, as the same receipt would come up
                    // again; the shorter list then shows the refusal.
                    if (!CancelReceipt(c, newestFirst ? c.Demand.receipts.GetSize() - 1 : 0, false)) break;
                    steps.push_back(billingtest::MoneyState(c) + "; " + LedgerMoneyOf(c));
                }
                return steps;
            };
            std::unique_ptr<CCust> held = ReadCaseAt(dir.Path("1A.CUS"));
            std::unique_ptr<CCust> copy = ReadCaseAt(copyPath);
            ASSERT_TRUE(held && copy);
            EXPECT_EQ(Shown(takenBack(*copy)), Shown(takenBack(*held)));
        }
    }
}


// The invoices' lines as the money reads them on the copy: a remark makes a line the office's
// charge, an advance line frees the ledger advance of its text when its invoice goes, and the
// office fee's line is an instalment's. Receipts taken back, then invoices deleted and billed again.
TEST_F(AnonymisedReceipts, InvoiceLinesReadAsInTheCase) {
    // Either hook may be null. Both act on the case before the copy is made, so what they set up
    // has to pass through the file on both sides.
    const struct {
        const char* name;
        std::function<void(CCust&)> beforeNovember;  // the ledger before November is billed
        std::function<void(CCust&, CBillMonth&)> november;  // November's invoice once billed
    } cases[] = {
        {"a charge under a creditor's name, its remark typed", nullptr,
         [](CCust& c, CBillMonth& b) { ASSERT_TRUE(AddInvoiceLine(c, b, "甲社", 3000, 0, "山田様書類代")); }},
        {"a charge under the office fee's name, of the fee's amount", nullptr,
         [](CCust& c, CBillMonth& b) { ASSERT_TRUE(AddInvoiceLine(c, b, "債務整理の報酬", 10000, 440, "山田様")); }},
        {"a charge of a typed name and a creditor's amount", nullptr,
         [](CCust& c, CBillMonth& b) { ASSERT_TRUE(AddInvoiceLine(c, b, "山田様郵送費", 15000, 0, "実費")); }},
        {"the office fee's line, its month's amount changed since", nullptr,
         [](CCust& c, CBillMonth&) {
             // The plans start in October, so index 1 is November. Claim 0 is the office fee. With
             // the plan now at 12000 and the billed line unchanged, the line can't be recognised
             // by its amount.
             for (INT_PTR i = 0; i < c.Demand.plans.GetSize(); ++i)
                 if (c.Demand.plans[i]->claimId == 0) c.Demand.plans[i]->monthAmounts[1] = 12000;
         }},
        {"advances of typed texts, one ending in a month",
         [](CCust& c) {
             AddLedgerWithdrawal(c, CDate(2023, 11, 2), 1200, "山田様切手代(2023-10)", 0, 1, "", "");
             AddLedgerWithdrawal(c, CDate(2023, 11, 2), 800, "山田様印紙代", 0, 1, "", "");
         },
         nullptr},
        {"advances of a creditor's name and a fixed text",
         [](CCust& c) {
             AddLedgerWithdrawal(c, CDate(2023, 11, 2), 1200, "甲社", 0, 1, "", "");
             AddLedgerWithdrawal(c, CDate(2023, 11, 2), 800, "訴訟費用", 0, 1, "", "");
         },
         nullptr},
        {"an advance billed under a text like a stand-in, its ledger text corrected since",
         [](CCust& c) {
             AddLedgerWithdrawal(c, CDate(2023, 11, 2), 1200, "立替0001", 0, 1, "", "");
             AddLedgerWithdrawal(c, CDate(2023, 11, 2), 1200, "山田様切手代", 0, 1, "", "");
         },
         [](CCust& c, CBillMonth&) {
             // Changes the ledger's text after billing, so the invoice line still says 立替0001
             // while no ledger line does. On the copy that must stay so: a line whose advance is
             // no longer found may not find one by chance.
             for (INT_PTR i = 0; i < c.Demand.ledger.GetSize(); ++i)
                 if (c.Demand.ledger[i]->Comment == "立替0001") c.Demand.ledger[i]->Comment = "山田様交通費";
         }},
    };
    TakeSettlementPlans();
    PayMonth(2023, 10);
    CSendPlan* sent = cust.FindRemittance(1, 2023, 10);
    ASSERT_NE(sent, nullptr);
    MarkRemittanceSent(cust, *sent, CDate(2023, 11, 5));
    // The state after October is stored once and loaded anew for each case, so the invoices and
    // advances of one case don't reach the next.
    CMemFile base;
    {
        CArchive ar(&base, CArchive::store);
        cust.Serialize(ar);
        ar.Close();
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CCust k;
        {
            CMemFile mem(base.Data().data(), base.Data().size());
            CArchive ar(&mem, CArchive::load);
            k.Serialize(ar);
        }
        // Has to run before November is billed, because billing is what takes the ledger's
        // advances up as invoice lines.
        if (c.beforeNovember) c.beforeNovember(k);
        CBillMonth* november = CreateMonthlyBill(k, today, CDate(2023, 11, 1), counter);
        ASSERT_NE(november, nullptr);
        if (c.november) c.november(k, *november);
        // The total is taken after the hook, so charges it added are paid as well and the post
        // completes the invoice.
        ASSERT_EQ(PostReceipt(k, CDate(2023, 11, 28), (int)november->GetTotal(1), CObvention::kTransfer, "", ""), 1);
        BuildRemittances(k);
        // With December billed too, the steps below delete a later invoice before they reach
        // November's.
        ASSERT_NE(CreateMonthlyBill(k, today, CDate(2023, 12, 1), counter), nullptr);
        TempFolder dir;
        CMemFile mem;
        {
            CArchive ar(&mem, CArchive::store);
            k.Serialize(ar);
            ar.Close();
        }
        WriteBytes(dir / "1A.CUS", std::string(mem.Data().begin(), mem.Data().end()));
        CString copyPath;
        ASSERT_EQ(WriteAnonymisedDebtorCopy(dir.Path("1A.CUS"), dir.Path(), copyPath), 0);
        const std::string copied = ReadBytes(copyPath.str());
        for (const char* personal : {"山田", "書類代", "郵送費", "印紙代", "切手代"})
            EXPECT_EQ(copied.find(CString(personal).str()), std::string::npos) << CodePage::ToUtf8(personal);
        // Adds the invoice totals, so a line that changes between instalment and charge shows even
        // where the balances happen to agree.
        auto state = [](CCust& x) {
            std::string s = billingtest::MoneyState(x) + "; " + LedgerMoneyOf(x);
            for (INT_PTR i = 0; i < x.Demand.bills.GetSize(); ++i)
                s += ", total " + std::to_string(x.Demand.bills[i]->GetTotal(0));
            return s;
        };
        // Receipts go first and then the invoices, the last of each list first, and each loop
        // stops at a refusal without recording a state. Billing November again at the end shows
        // which advances the deletion freed: one that was not freed is missing from the new
        // invoice's total.
        auto steps = [&](CCust& x) {
            std::vector<std::string> all{state(x)};
            while (x.Demand.receipts.GetSize() > 0 && CancelReceipt(x, x.Demand.receipts.GetSize() - 1, false))
                all.push_back(state(x));
            while (x.Demand.bills.GetSize() > 0 && DeleteInvoice(x, x.Demand.bills.GetSize() - 1)) all.push_back(state(x));
            if (CreateMonthlyBill(x, today, CDate(2023, 11, 1), counter)) all.push_back(state(x));
            return all;
        };
        std::unique_ptr<CCust> held = ReadCaseAt(dir.Path("1A.CUS"));
        std::unique_ptr<CCust> copy = ReadCaseAt(copyPath);
        ASSERT_TRUE(held && copy);
        EXPECT_EQ(Shown(steps(*copy)), Shown(steps(*held)));
    }
}


// Two contracts of 乙社 at no fee (and a third at a fee), each October line of the two given the
// other's amount, the plans cleared:
// the months the settlement plans keep read on the copy as on the case, with the clerk's text in
// those plans gone. Built again (and, where the case was built and cleared once more before the
// copy, built and cleared again) and October paid, each contract is sent what the case sends it.
TEST_F(AnonymisedReceipts, MonthsKeptOverAClearReadAsInTheCase) {
    TakeSettlementPlans();
    // Claim 3 shares the name 乙社 but has a fee of 440, so the fee sets it apart. Claim 4 has no
    // fee, like claim 2, which leaves the amount as the difference between those two.
    Account(Claim(3, "乙社", 440), "3333333");
    Account(Claim(4, "乙社", 0), "4444444");
    for (const auto& [claimId, amount] : {std::pair{3, 15000}, std::pair{4, 20000}}) {
        // The same eight months go into the settlement plans as well, because clearing removes the
        // billing plans and BuildBillingPattern needs something to build them from.
        auto* settlement = new CHensaiPlan;
        settlement->CopyFrom(*Plan(claimId, 2023, 10, {amount, amount, amount, amount, amount, amount, amount, amount}));
        cust.PlanList.Add(settlement);
    }
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    // EditInvoiceLine wants an index while the lookup gives a pointer, so the position is searched
    // for. If the plan has no line, the result is the number of lines.
    auto lineAt = [&](int claimId) {
        const CBill* line = InstalmentLineOfPlan(cust, *PlanOf(claimId), 2023, 10, kMonthBilled);
        INT_PTR at = 0;
        while (at < october->lines.GetSize() && october->lines[at] != line) ++at;
        return at;
    };
    // Both positions are found before either line is edited. After the first edit both lines would
    // read 乙社, 20000, no fee, and could not be told apart.
    const INT_PTR second = lineAt(2), fourth = lineAt(4);
    ASSERT_TRUE(EditInvoiceLine(cust, *october, second, "乙社", 20000, 0, ""));
    ASSERT_TRUE(EditInvoiceLine(cust, *october, fourth, "乙社", 15000, 0, ""));
    // Confirms that an edit reaches the billing plan behind the line; otherwise there would be no
    // exchanged amounts for the clear to keep.
    ASSERT_EQ(PlanOf(2)->monthAmounts[0], 20000);
    ASSERT_EQ(PlanOf(4)->monthAmounts[0], 15000);
    // Text a clerk's older program left in the settlement plans, kept month entries among it.
    for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i)
        cust.PlanList[i]->planText = "山田様;B2023;山田B202310=1;B202310=1山田;";
    // Kept entries must survive a single clear and also a rebuild followed by another clear, where
    // they are read back and written anew.
    for (const bool builtOnce : {false, true}) {
        SCOPED_TRACE(builtOnce ? "built and cleared again before the copy" : "cleared before the copy");
        // A store and a load make an independent copy of the case, so cust stays uncleared for the
        // second pass.
        CCust k;
        {
            CMemFile mem;
            CArchive out(&mem, CArchive::store);
            cust.Serialize(out);
            // Closed by hand because the archive lives on in the same block as the reader, which
            // takes its bytes from mem right below.
            out.Close();
            CMemFile in(mem.Data().data(), mem.Data().size());
            CArchive ar(&in, CArchive::load);
            k.Serialize(ar);
        }
        // The clear leaves the exchanged months in the settlement plans' text, next to the clerk's
        // parts. None of those is a whole entry: B2023 has no month or figure, and the others have
        // 山田 stuck to the front or the back, so the copy must drop them and keep only the real
        // ones.
        ClearCreditorPlans(k);
        if (builtOnce) {
            BuildBillingPattern(k);
            ClearCreditorPlans(k);
        }
        TempFolder dir;
        CMemFile mem;
        {
            CArchive ar(&mem, CArchive::store);
            k.Serialize(ar);
            ar.Close();
        }
        WriteBytes(dir / "1A.CUS", std::string(mem.Data().begin(), mem.Data().end()));
        CString copyPath;
        ASSERT_EQ(WriteAnonymisedDebtorCopy(dir.Path("1A.CUS"), dir.Path(), copyPath), 0);
        EXPECT_EQ(ReadBytes(copyPath.str()).find(CString("山田").str()), std::string::npos);
        // Builds the plans, notes October's amount for claims 2, 3 and 4, then pays October and
        // adds the money. That is four entries, or three when the invoice is missing or the
        // payment doesn't complete it.
        auto steps = [&](CCust& x) {
            std::vector<std::string> all;
            BuildBillingPattern(x);
            for (const int claimId : {2, 3, 4}) {
                const CHensaiPlan* p = nullptr;
                for (INT_PTR i = 0; i < x.Demand.plans.GetSize(); ++i)
                    if (x.Demand.plans[i]->claimId == claimId) p = x.Demand.plans[i];
                all.push_back("claim " + std::to_string(claimId) + " October " +
                              (p && p->monthAmounts.GetSize() > 0 ? std::to_string(p->monthAmounts[0]) : "none"));
            }
            const CBillMonth* b = x.FindBillMonth(CDate(2023, 10, 1));
            if (b && PostReceipt(x, CDate(2023, 10, 28), (int)b->GetTotal(1), CObvention::kTransfer, "", "") == 1) {
                BuildRemittances(x);
                all.push_back(billingtest::MoneyState(x) + "; " + LedgerMoneyOf(x));
            }
            return all;
        };
        std::unique_ptr<CCust> held = ReadCaseAt(dir.Path("1A.CUS"));
        std::unique_ptr<CCust> copy = ReadCaseAt(copyPath);
        ASSERT_TRUE(held && copy);
        const std::vector<std::string> onTheCase = steps(*held);
        EXPECT_EQ(Shown(steps(*copy)), Shown(onTheCase));
        // A fixed expectation besides the comparison, since case and copy could agree on a wrong
        // result. Claims 2 and 4 keep the exchanged 20000 and 15000 instead of falling back to the
        // settlement's amounts, and claim 3 has its own 15000.
        EXPECT_EQ(Shown({onTheCase.begin(), onTheCase.begin() + 3}),
                  Shown({"claim 2 October 20000", "claim 3 October 15000", "claim 4 October 15000"}));
        // Shows that the payment branch really ran on the case, so the money of the paid October
        // was compared and not skipped on both sides.
        EXPECT_EQ(onTheCase.size(), 4u);
    }
}

// A receipt a bank statement posted is known as one on the copy: a row of its amount posted on the
// copy is a receipt of its own where on the case it is, and is taken for an earlier program's
// receipt where on the case it is.
TEST_F(AnonymisedReceipts, StatementReceiptsStayKnown) {
    // marked matters only where fromStatement is true; a receipt posted by hand takes the other
    // branch.
    const struct {
        const char* name;
        bool fromStatement, marked;
    } receipts[] = {
        {"a statement row's receipt, its line marked", true, true},
        {"a statement row's receipt posted before lines were marked", true, false},
        {"a receipt an earlier program posted with no remark", false, false},
    };
    TakeSettlementPlans();
    ASSERT_NE(Bill(2023, 10), nullptr);
    const int total = (int)cust.FindBillMonth(CDate(2023, 10, 1))->GetTotal(1);
    CMemFile base;
    {
        CArchive ar(&base, CArchive::store);
        cust.Serialize(ar);
        ar.Close();
    }
    for (const auto& r : receipts) {
        SCOPED_TRACE(r.name);
        CCust k;
        {
            CMemFile mem(base.Data().data(), base.Data().size());
            CArchive ar(&mem, CArchive::load);
            k.Serialize(ar);
        }
        // The amount is the whole of October's total, so one row settles the invoice. The remark
        // carries the date, a reference and the payer's name in half-width kana, and that name is
        // what must not reach the copy.
        const CDepositRow posted{CDate(2023, 10, 27), total, "入金消込 20231027 照会0001 ﾔﾏﾀﾞ ﾀﾛｳ"};
        if (r.fromStatement) {
            ASSERT_EQ(PostDeposit(k, CDate(2023, 10, 28), posted), CDepositPosting::kPosted);
            if (!r.marked) {
                // Emptying the mark on all ledger lines gives the file the look of one from before
                // lines were marked, where the receipt can be known only by its other traces.
                for (INT_PTR i = 0; i < k.Demand.ledger.GetSize(); ++i) k.Demand.ledger[i]->rowMark.Empty();
            }
        } else {
            ASSERT_EQ(PostReceipt(k, CDate(2023, 10, 28), total, CObvention::kTransfer, "", ""), 1);
        }
        TempFolder dir;
        CMemFile mem;
        {
            CArchive ar(&mem, CArchive::store);
            k.Serialize(ar);
            ar.Close();
        }
        WriteBytes(dir / "1A.CUS", std::string(mem.Data().begin(), mem.Data().end()));
        CString copyPath;
        ASSERT_EQ(WriteAnonymisedDebtorCopy(dir.Path("1A.CUS"), dir.Path(), copyPath), 0);
        EXPECT_EQ(ReadBytes(copyPath.str()).find(CString("ﾔﾏﾀﾞ").str()), std::string::npos);
        // Posts a second row of the same date and amount with another reference and payer. Whether
        // it counts as new money or as the receipt already there shows in the returned code, the
        // balances and the number of receipts. The code is printed as a number and only compared,
        // so no outcome is fixed here.
        auto another = [&](CCust& x) {
            const CDepositRow row{CDate(2023, 10, 27), total, "入金消込 20231027 照会0002 ｽｽﾞｷ ｲﾁﾛｳ"};
            const int result = (int)PostDeposit(x, CDate(2023, 10, 28), row);
            return std::to_string(result) + "; " + billingtest::MoneyState(x) + "; " + LedgerMoneyOf(x) + ", receipts " +
                   std::to_string(x.Demand.receipts.GetSize());
        };
        std::unique_ptr<CCust> held = ReadCaseAt(dir.Path("1A.CUS"));
        std::unique_ptr<CCust> copy = ReadCaseAt(copyPath);
        ASSERT_TRUE(held && copy);
        EXPECT_EQ(CodePage::ToUtf8(CString(another(*copy).c_str())), CodePage::ToUtf8(CString(another(*held).c_str())));
    }
}


// A voucher number is held by its value: one written with blanks or leading zeros holds it on the
// copy as on the case, so that a number typed on the copy is refused as on the case.
TEST_F(AnonymisedReceipts, VoucherNumbersHeldAsInTheCase) {
    TakeSettlementPlans();
    PayMonth(2023, 10);
    // With October's this makes four invoices, one for each of the numbers below.
    ASSERT_NE(Bill(2023, 11), nullptr);
    ASSERT_NE(Bill(2023, 12), nullptr);
    ASSERT_NE(Bill(2024, 1), nullptr);
    // Covers a leading blank, leading zeros, a number with letters in front and a trailing blank,
    // all of which a clerk can type.
    const char* const numbers[] = {" 12", "0013", "A-14", "15 "};
    for (INT_PTR i = 0; i < cust.Demand.bills.GetSize() && i < (INT_PTR)std::size(numbers); ++i)
        cust.Demand.bills[i]->Number = numbers[i];
    // One receipt may name several vouchers separated by commas. Here both have an odd form, a
    // blank before the comma in the first and leading zeros in the second.
    cust.Demand.receipts[0]->Number = "16 ,0017";
    TempFolder dir;
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        cust.Serialize(ar);
        ar.Close();
    }
    WriteBytes(dir / "1A.CUS", std::string(mem.Data().begin(), mem.Data().end()));
    CString copyPath;
    ASSERT_EQ(WriteAnonymisedDebtorCopy(dir.Path("1A.CUS"), dir.Path(), copyPath), 0);
    std::unique_ptr<CCust> held = ReadCaseAt(dir.Path("1A.CUS"));
    std::unique_ptr<CCust> copy = ReadCaseAt(copyPath);
    ASSERT_TRUE(held && copy);
    // The probes are written differently from what is stored: 13 against 0013, 015 against "15 ",
    // 17 against the second number of the receipt. 18 is in none of them, so a copy that made up
    // numbers of its own and hit on it would show.
    for (const char* probe : {"12", "13", "015", "16", "17", "18"}) {
        SCOPED_TRACE(probe);
        // The check is asked for the last invoice of the list, in each case taken from the object
        // being asked, because the function is given a reference to one of that case's own
        // invoices.
        const CBillMonth& newest = *held->Demand.bills[held->Demand.bills.GetSize() - 1];
        const CBillMonth& newestCopied = *copy->Demand.bills[copy->Demand.bills.GetSize() - 1];
        EXPECT_EQ(IsVoucherNumberHeld(*copy, probe, newestCopied), IsVoucherNumberHeld(*held, probe, newest));
    }
}

}  // namespace
