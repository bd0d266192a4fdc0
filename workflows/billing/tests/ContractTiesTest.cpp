// A creditor with several contracts: 乙社's first (no fee), a second at the same amount with a 440
// fee, and a third without a fee that ended in November. Every step that ties invoice lines,
// collected months and remittances to contracts again keeps the money to the yen after each step,
// and once every invoice is paid and everything sent each payee was sent what was invoiced for it.
#include "workflows/billing/tests/SpentAhead.h"
#include "workflows/billing/CaseBilling.h"
#include "workflows/billing/InvoiceOps.h"
#include "workflows/billing/LedgerOps.h"
#include "workflows/billing/PlanChanges.h"
#include "workflows/billing/PlanLayout.h"
#include "common/EraDate.h"
#include "core/Archive.h"
#include "core/File.h"

#include <functional>
#include <map>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

using namespace billingtest;

namespace {

// Fixture for a payee with several contracts. The tests share one path: SetUp adds the contracts,
// Invoice bills and pays, a step ties the lines to contracts again, Check looks at the money after
// it, and Close settles the rest. ByContract then asks what Close does not split out: whether the
// money of a name went to the right fee. The redraw helpers change cust.PlanList, while the plans
// the invoices run on stand in cust.Demand.plans, so a redrawn plan counts only once a later step
// takes it up.
class ContractTies : public SpentAhead {
public:
    // The base case must stand first, since the contracts are added to its client. Claim 4 has the
    // name, amount and fee of claim 2, and its two amounts of 15,000 cover October and November.
    // In those months two lines of 乙社 at fee 0 are alike in name, amount and fee; in December
    // claim 4 bills nothing.
    void SetUp() override {
        SpentAhead::SetUp();
        Contract(3, 440, 15000);
        Account(Claim(4, "乙社", 0), "4444444");
        auto* ended = new CHensaiPlan;
        // The plan has two amounts from October 2023, so it ends in November, before the December
        // that Invoice bills. That gives the steps a contract which must not be handed a December
        // line.
        ended->CopyFrom(*Plan(4, 2023, 10, {15000, 15000}));
        cust.PlanList.Add(ended);
    }
    // A claim's creditor replaced: the new claim stands for the contract it replaced.
    void Replace(int claimId, int newId, const char* name) {
        // Without this entry ByContract would read 0 for the new claim, as a map does for a
        // missing key. Claim 3 replaced by claim 9 would then have its 440 lines counted as
        // invoiced at 440 but sent at 0, and the test would fail on correct money.
        feeOf[newId] = feeOf[claimId];
        ReplaceCreditor(claimId, newId, name);
    }
    // Once everything is sent: what went to the contracts of a name and fee (the fee each contract
    // billed its lines with) is what the lines of that name and fee invoiced. A line sent to a
    // contract of the name at another fee went to the wrong contract.
    std::string ByContract() {
        // Both sides are summed under the pair of name and fee, with names passed through Alias,
        // and a pair that differs is reported. Should one 15,000 line of claim 2 go to claim 3,
        // fee 0 comes out 15,000 short and fee 440 comes out 15,000 over, although the total for
        // 乙社 is right. Claims 2 and 4 share one pair, so a line exchanged between those two does
        // not show here.
        const CDemand& d = cust.Demand;
        std::map<std::pair<std::string, int>, LONGLONG> invoiced, sent;
        for (INT_PTR i = 0; i < d.bills.GetSize(); ++i)
            for (INT_PTR k = 0; k < d.bills[i]->lines.GetSize(); ++k)
                if (const CBill* l = d.bills[i]->lines[k]; l->DummyFlag != 1 && l->Comment.IsEmpty())
                    invoiced[{Alias(l->Name.GetString()), l->Fee}] += l->Val;
        // The fee is taken from feeOf and not from the claim's transferFee, because several steps
        // change transferFee after the lines were billed. With claim 3's fee dropped to 0, its
        // lines still bill 440 and its remittances must still be counted under 440.
        for (INT_PTR i = 0; i < d.remittances.GetSize(); ++i) {
            const CSendPlan* r = d.remittances[i];
            sent[{Alias(GetPlanPayeeName(cust, r->claimId).GetString()), feeOf[r->claimId]}] += r->Val;
        }
        std::string out;
        // The keys of both maps are joined, so money sent under a name and fee that was never
        // invoiced is reported too, as sent against 0. Insert leaves a key already present as it
        // is, and a key missing on one side reads as 0 in the comparison.
        auto keys = invoiced;
        keys.insert(sent.begin(), sent.end());
        for (const auto& [key, _] : keys)
            if (invoiced[key] != sent[key])
                out += key.first + " at fee " + std::to_string(key.second) + " sent " + std::to_string(sent[key]) + " of " +
                       std::to_string(invoiced[key]) + "; ";
        return out;
    }
    // The fee each claim's lines are billed with, by claim id. An id that is not listed reads as
    // 0, which is right for claim 6 but not for claim 7, so a step that adds claim 7 must enter
    // its fee itself.
    std::map<int, int> feeOf{{0, 0}, {1, 440}, {2, 0}, {3, 440}, {4, 0}, {5, 440}};

    // October paid and claim 3's October sent, November paid and built, December invoiced.
    void Invoice() {
        // The order fixes what the steps refer to by index: receipt 0 is October's and receipt 1
        // is November's. Claim 3's October is sent before November is paid, so each case starts
        // with one month already gone out, two months paid and December still open.
        PayMonth(2023, 10);
        ASSERT_TRUE(FlipRemittance(cust, 3, 2023, 10, today));
        PayMonth(2023, 11);
        ASSERT_NE(Bill(2023, 12), nullptr);
        Check("invoiced");
    }
    CHensaiPlan* SettlementOf(int claimId) {
        // Looks in the settlement plans and returns the first one of the claim. The redraw helpers
        // use the result without testing for null, so they are only for claims that were given a
        // settlement plan, such as 3 and, where the twin was added, 5.
        for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i)
            if (cust.PlanList[i]->claimId == claimId) return cust.PlanList[i];
        return nullptr;
    }
    // Claim 3's settlement plan redrawn months shorter.
    void RedrawShorter(int months = 1) {
        // The amounts, the flags, the count of months and the total describe one plan and must
        // change together. Each round takes the last month off all four, so two rounds lower the
        // total by 30,000. The 15,000 is the monthly amount claim 3 was set up with, and the plan
        // must have at least as many months as are taken off.
        CHensaiPlan* s = SettlementOf(3);
        for (int i = 0; i < months; ++i) {
            s->monthAmounts.RemoveAt(s->monthAmounts.GetSize() - 1);
            s->monthFlags.RemoveAt(s->monthFlags.GetSize() - 1);
            --s->times;
            s->amount -= 15000;
        }
    }
    // Claim 3's and its twin's (claim 5) settlement plans redrawn to end in November.
    void RedrawBothToNovember() {
        for (int id : {3, 5}) {
            CHensaiPlan* s = SettlementOf(id);
            // Cuts to a fixed length and not by a number of months, so both plans end alike
            // whatever length they had. Two amounts from October are October and November;
            // December, already invoiced, is then covered by neither.
            while (s->monthAmounts.GetSize() > 2) {
                s->monthAmounts.RemoveAt(s->monthAmounts.GetSize() - 1);
                s->monthFlags.RemoveAt(s->monthFlags.GetSize() - 1);
                --s->times;
                s->amount -= 15000;
            }
        }
    }
    // Claim 3's settlement plan redrawn to start a month earlier, a month longer.
    void RedrawEarlierAndLonger() {
        CHensaiPlan* s = SettlementOf(3);
        // The start moves from October to September and one month is added, so the last month
        // stays where it was and only September is new. Adding the amount at the end is the same
        // as putting it in front, because the months are all 15,000.
        s->startMonth = 9;
        s->monthAmounts.Add(15000);
        s->monthFlags.Add(0);
        ++s->times;
        s->amount += 15000;
    }
    // Claim 2's line of a month (乙社 at 15,000 without a fee) raised on the invoice.
    void RaiseLineOfClaim2(int year, int month, int amount) {
        CBillMonth* bill = cust.FindBillMonth(CDate(year, month, 1));
        ASSERT_NE(bill, nullptr);
        // Name and amount do not tell claim 2's line from the other contracts' lines, so the line
        // is asked for through claim 2's plan. The plan is used without a null test, so this must
        // run before the plans are cleared. Which state to ask for depends on the invoice:
        // collected once it is paid, billed while it is open.
        const CBill* own = InstalmentLineOfPlan(cust, *PlanOf(2), year, month, bill->IsPaid() ? kMonthCollected : kMonthBilled);
        ASSERT_NE(own, nullptr);
        INT_PTR at = 0;
        while (at < bill->lines.GetSize() && bill->lines[at] != own) ++at;
        ASSERT_TRUE(EditInvoiceLine(cust, *bill, at, own->Name, amount, own->Fee, own->Comment));
    }
    // A third contract of 乙社 at claim 2's amount, at a fee of its own.
    void Contract770() {
        Contract(7, 770, 15000);
        // The fee must be entered because feeOf has no claim 7. The third fee makes three
        // different fees for the name 乙社 at the same 15,000, so a line swapped between any two of
        // them shows up in ByContract.
        feeOf[7] = 770;
    }
    // The case written to its file and read back.
    void SaveAndReadBack() {
        CMemFile out;
        {
            // The inner block ends the writing archive before the bytes are taken, so nothing it
            // still buffers is missing from them. The bytes are kept in a local vector because the
            // reading file is laid over them until the end of the method. The case is read into a
            // fresh object first, so what reaches cust comes from the file alone and not from
            // values left in memory.
            CArchive ar(&out, CArchive::store);
            cust.Serialize(ar);
            ar.Close();
        }
        const std::vector<BYTE> bytes = out.Data();
        CMemFile in(bytes.data(), bytes.size());
        CArchive ar(&in, CArchive::load);
        CCust read;
        read.Serialize(ar);
        cust.CopyFrom(read);
    }
    // A claim's November line taken off the paid invoice.
    void TakeOffNovemberLine(int claimId) {
        CBillMonth* november = cust.FindBillMonth(CDate(2023, 11, 1));
        ASSERT_NE(november, nullptr);
        // Asks for the collected state only, so November's receipt must still stand, and the
        // claim's plan must exist. After this the paid invoice is one line short of what the
        // client paid, until a case types a line again or closes without it.
        const CBill* own = InstalmentLineOfPlan(cust, *PlanOf(claimId), 2023, 11, kMonthCollected);
        ASSERT_NE(own, nullptr);
        INT_PTR at = 0;
        while (at < november->lines.GetSize() && november->lines[at] != own) ++at;
        DeleteInvoiceLine(cust, *november, at);
    }
    // A month's line of claim 2 (乙社 at 15,000 without a fee) taken off and typed again: it now
    // stands after the other contracts' lines of the name.
    void RetypeLineOfClaim2(int year, int month) {
        CBillMonth* bill = cust.FindBillMonth(CDate(year, month, 1));
        ASSERT_NE(bill, nullptr);
        const CBill* own = InstalmentLineOfPlan(cust, *PlanOf(2), year, month, bill->IsPaid() ? kMonthCollected : kMonthBilled);
        ASSERT_NE(own, nullptr);
        INT_PTR at = 0;
        while (at < bill->lines.GetSize() && bill->lines[at] != own) ++at;
        // The new line has the same name, amount and fee as the one removed, so the invoice total
        // ends where it began and only the position changes. A tie made by counting lines of 乙社 in
        // order would now give claim 2's line to another contract; the fee has to decide. Used on
        // November it changes a paid invoice, and on December an open one.
        DeleteInvoiceLine(cust, *bill, at);
        Check("taken off");
        ASSERT_TRUE(AddInvoiceLine(cust, *bill, "乙社", 15000, 0, ""));
    }
};

// One row of the table: parts run in order with a check after each, and before runs ahead of
// Invoice so that a contract added there is billed from the start. A row sets feesTell to false
// when a line's fee no longer points to its contract, and ByContract is then left out because it
// would compare by a fee that means nothing.
struct CRetie {
    const char* step;
    std::vector<std::function<void(ContractTies&)>> parts;
    bool feesTell = true;  // each line still bills its contract's fee (none typed otherwise)
    std::function<void(ContractTies&)> before = nullptr;  // done before anything is invoiced
};

// CancelReceipt takes a position in the receipts. Index 1 and then 0 takes back November and then
// October; index 0 twice takes back October and then November, because November moves to the front
// once October is gone. Results of ReplaceWithLatestPlans are not asserted here, since one row
// expects it to refuse and the money must be right either way.
const CRetie kReties[] = {
    {"最新の返済計画案に置き換え", {[](ContractTies& t) { ReplaceWithLatestPlans(t.cust); }}},
    {"置き換え after claim 3's settlement was redrawn shorter",
     {[](ContractTies& t) { t.RedrawShorter(); }, [](ContractTies& t) { ReplaceWithLatestPlans(t.cust); }}},
    {"claim 3's settlement redrawn to end before December, 置き換え (refused), 請求予定をクリア and built again",
     {[](ContractTies& t) { t.RedrawShorter(2); }, [](ContractTies& t) { ReplaceWithLatestPlans(t.cust); },
      [](ContractTies& t) { ClearCreditorPlans(t.cust); }, [](ContractTies& t) { BuildBillingPattern(t.cust); }}},
    {"claim 3's settlement redrawn to start earlier and bill more, 置き換え",
     {[](ContractTies& t) { t.RedrawEarlierAndLonger(); }, [](ContractTies& t) { ReplaceWithLatestPlans(t.cust); }}},
    {"claim 3's settlement redrawn to start earlier and bill more, 請求予定をクリア and built again",
     {[](ContractTies& t) { t.RedrawEarlierAndLonger(); }, [](ContractTies& t) { ClearCreditorPlans(t.cust); },
      [](ContractTies& t) { BuildBillingPattern(t.cust); }}},
    {"claim 3's settlement redrawn to end before December, its creditor replaced while the plans stand cleared",
     {[](ContractTies& t) { t.RedrawShorter(2); }, [](ContractTies& t) { ClearCreditorPlans(t.cust); },
      [](ContractTies& t) { t.Replace(3, 9, "丁社"); }, [](ContractTies& t) { BuildBillingPattern(t.cust); }}},
    {"請求予定をクリア and built again",
     {[](ContractTies& t) { ClearCreditorPlans(t.cust); }, [](ContractTies& t) { BuildBillingPattern(t.cust); }}},
    {"claim 3's settlement redrawn shorter, 請求予定をクリア and built again",
     {[](ContractTies& t) { t.RedrawShorter(); }, [](ContractTies& t) { ClearCreditorPlans(t.cust); },
      [](ContractTies& t) { BuildBillingPattern(t.cust); }}},
    {"claim 3's fee now claim 2's",
     {[](ContractTies& t) {
          // From here claims 2, 3 and 4 agree in name, amount and current fee, and only the 440 on
          // the lines already billed sets claim 3 apart. The remittances are built again at once,
          // so that the tie has to be made in this state.
          t.cust.FindSaikensById(3)->transferFee = 0;
          BuildRemittances(t.cust);
      }}},
    {"claim 2's fee now claim 3's, then 請求予定をクリア and built again",
     {[](ContractTies& t) { t.cust.FindSaikensById(2)->transferFee = 440; },
      [](ContractTies& t) { ClearCreditorPlans(t.cust); }, [](ContractTies& t) { BuildBillingPattern(t.cust); }}},
    {"claim 2's November line given claim 3's fee while the plans stand cleared",
     {[](ContractTies& t) { ClearCreditorPlans(t.cust); },
      [](ContractTies& t) {
          CBillMonth* november = t.cust.FindBillMonth(CDate(2023, 11, 1));
          // Both claim 2 and claim 4 have a line at fee 0 in November, so the loop stops after the
          // first. Going on would give claim 4's line the 440 as well. The amount is passed on
          // unchanged, so only the fee on the line is wrong for its contract, which is why this
          // row sets feesTell to false.
          for (INT_PTR k = 0; k < november->lines.GetSize(); ++k)
              if (const CBill* l = november->lines[k]; l->Name == "乙社" && l->Fee == 0) {
                  EditInvoiceLine(t.cust, *november, k, l->Name, l->Val, 440, l->Comment);
                  break;
              }
      },
      [](ContractTies& t) { BuildBillingPattern(t.cust); }},
     false},
    {"October's receipt taken back", {[](ContractTies& t) { CancelReceipt(t.cust, 0); }}},
    {"November's receipt taken back", {[](ContractTies& t) { CancelReceipt(t.cust, 1); }}},
    {"November's receipt taken back, then October's",
     {[](ContractTies& t) { CancelReceipt(t.cust, 1); }, [](ContractTies& t) { CancelReceipt(t.cust, 0); }}},
    {"October's receipt taken back, then November's",
     {[](ContractTies& t) { CancelReceipt(t.cust, 0); }, [](ContractTies& t) { CancelReceipt(t.cust, 0); }}},
    {"claim 3's fee dropped after its October was sent, then 請求予定をクリア and built again",
     {[](ContractTies& t) { t.cust.FindSaikensById(3)->transferFee = 0; },
      [](ContractTies& t) { ClearCreditorPlans(t.cust); }, [](ContractTies& t) { BuildBillingPattern(t.cust); }}},
    {"claim 2's fee raised after October was sent, then October's receipt taken back",
     {[](ContractTies& t) { t.cust.FindSaikensById(2)->transferFee = 440; },
      [](ContractTies& t) { CancelReceipt(t.cust, 0); }, [](ContractTies& t) { BuildRemittances(t.cust); }}},
    {"claim 3's fee dropped, November's receipt taken back, 請求予定をクリア and built again",
     {[](ContractTies& t) { t.cust.FindSaikensById(3)->transferFee = 0; },
      [](ContractTies& t) { CancelReceipt(t.cust, 1); }, [](ContractTies& t) { ClearCreditorPlans(t.cust); },
      [](ContractTies& t) { BuildBillingPattern(t.cust); }}},
    {"October's receipt taken back while the plans stand cleared, then built again",
     {[](ContractTies& t) { ClearCreditorPlans(t.cust); }, [](ContractTies& t) { CancelReceipt(t.cust, 0); },
      [](ContractTies& t) { BuildBillingPattern(t.cust); }}},
    {"claim 3's settlement redrawn to end in November, 請求予定をクリア, then October's receipt taken back and built again",
     {[](ContractTies& t) { t.RedrawShorter(2); }, [](ContractTies& t) { ClearCreditorPlans(t.cust); },
      [](ContractTies& t) { CancelReceipt(t.cust, 0); }, [](ContractTies& t) { BuildBillingPattern(t.cust); }}},
    {"a twin of claim 3 from November, claim 3's settlement redrawn to end in November, 置き換え",
     {[](ContractTies& t) { t.RedrawShorter(2); }, [](ContractTies& t) { ReplaceWithLatestPlans(t.cust); }},
     true,
     [](ContractTies& t) { t.Contract(5, 440, 15000, 11); }},
    {"a twin of claim 3 from November, claim 3's settlement redrawn to end in November, 請求予定をクリア and built again",
     {[](ContractTies& t) { t.RedrawShorter(2); }, [](ContractTies& t) { ClearCreditorPlans(t.cust); },
      [](ContractTies& t) { BuildBillingPattern(t.cust); }},
     true,
     [](ContractTies& t) { t.Contract(5, 440, 15000, 11); }},
    {"a twin of claim 3 from November, its receipts taken back newest first, 請求予定をクリア and built again",
     {[](ContractTies& t) { CancelReceipt(t.cust, 1); }, [](ContractTies& t) { CancelReceipt(t.cust, 0); },
      [](ContractTies& t) { ClearCreditorPlans(t.cust); }, [](ContractTies& t) { BuildBillingPattern(t.cust); }},
     true,
     [](ContractTies& t) { t.Contract(5, 440, 15000, 11); }},
    {"a twin of claim 3 from November with claim 3's fee dropped, 請求予定をクリア and built again",
     {[](ContractTies& t) { t.cust.FindSaikensById(3)->transferFee = 0; }, [](ContractTies& t) { ClearCreditorPlans(t.cust); },
      [](ContractTies& t) { BuildBillingPattern(t.cust); }},
     false,
     [](ContractTies& t) { t.Contract(5, 440, 15000, 11); }},
    {"claim 3's creditor replaced", {[](ContractTies& t) { t.Replace(3, 9, "丁社"); }}},
    {"claim 2's creditor replaced", {[](ContractTies& t) { t.Replace(2, 9, "丁社"); }}},
    {"claim 3's creditor replaced while the plans stand cleared",
     {[](ContractTies& t) { ClearCreditorPlans(t.cust); }, [](ContractTies& t) { t.Replace(3, 9, "丁社"); },
      [](ContractTies& t) { BuildBillingPattern(t.cust); }}},
    {"claim 2's lines typed again after the other contracts'",
     {[](ContractTies& t) { t.RetypeLineOfClaim2(2023, 11); }, [](ContractTies& t) { t.RetypeLineOfClaim2(2023, 12); },
      [](ContractTies& t) { BuildRemittances(t.cust); }}},
    {"November sent to claim 3, claim 2's November line typed again after it, both sent and flipped back unsent, "
     "then November's receipt taken back",
     {[](ContractTies& t) { ASSERT_TRUE(FlipRemittance(t.cust, 3, 2023, 11, CDate(2024, 3, 15))); },
      [](ContractTies& t) { t.RetypeLineOfClaim2(2023, 11); },
      [](ContractTies& t) { ASSERT_TRUE(FlipRemittance(t.cust, 2, 2023, 11, CDate(2024, 3, 15))); },
      [](ContractTies& t) { ASSERT_TRUE(FlipRemittance(t.cust, 3, 2023, 11, CDate(2024, 3, 15))); },
      [](ContractTies& t) { ASSERT_TRUE(FlipRemittance(t.cust, 2, 2023, 11, CDate(2024, 3, 15))); },
      [](ContractTies& t) { CancelReceipt(t.cust, 1); }}},
    {"claim 2's November line typed again, claim 2's October sent, October's receipt taken back (both give back "
     "their November remittances), then November's",
     {[](ContractTies& t) { t.RetypeLineOfClaim2(2023, 11); },
      [](ContractTies& t) { ASSERT_TRUE(FlipRemittance(t.cust, 2, 2023, 10, CDate(2024, 3, 15))); },
      [](ContractTies& t) { CancelReceipt(t.cust, 0); }, [](ContractTies& t) { CancelReceipt(t.cust, 0); }}},
    {"claim 2's November line typed again, claim 2's October sent, October's receipt taken back, then "
     "請求予定をクリア and built again",
     {[](ContractTies& t) { t.RetypeLineOfClaim2(2023, 11); },
      [](ContractTies& t) { ASSERT_TRUE(FlipRemittance(t.cust, 2, 2023, 10, CDate(2024, 3, 15))); },
      [](ContractTies& t) { CancelReceipt(t.cust, 0); }, [](ContractTies& t) { ClearCreditorPlans(t.cust); },
      [](ContractTies& t) { BuildBillingPattern(t.cust); }}},
    {"claim 3's November line taken off and typed again after claim 2's, 請求予定をクリア and built again, then "
     "claim 2's October sent, October's receipt taken back (claims 2 and 3 give back their November remittances)",
     {[](ContractTies& t) { t.TakeOffNovemberLine(3); },
      [](ContractTies& t) { ASSERT_TRUE(AddInvoiceLine(t.cust, *t.cust.FindBillMonth(CDate(2023, 11, 1)), "乙社", 15000, 440, "")); },
      [](ContractTies& t) { ClearCreditorPlans(t.cust); }, [](ContractTies& t) { BuildBillingPattern(t.cust); },
      [](ContractTies& t) { ASSERT_TRUE(FlipRemittance(t.cust, 2, 2023, 10, CDate(2024, 3, 15))); },
      [](ContractTies& t) { CancelReceipt(t.cust, 0); }}},
    {"claim 2's lines typed again, then 請求予定をクリア and built again",
     {[](ContractTies& t) { t.RetypeLineOfClaim2(2023, 11); }, [](ContractTies& t) { t.RetypeLineOfClaim2(2023, 12); },
      [](ContractTies& t) { ClearCreditorPlans(t.cust); }, [](ContractTies& t) { BuildBillingPattern(t.cust); }}},
    {"claim 2's lines typed again, then claim 2's creditor replaced while the plans stand cleared",
     {[](ContractTies& t) { t.RetypeLineOfClaim2(2023, 12); }, [](ContractTies& t) { ClearCreditorPlans(t.cust); },
      [](ContractTies& t) { t.Replace(2, 9, "丁社"); }, [](ContractTies& t) { BuildBillingPattern(t.cust); }}},
    {"contracts at claim 2's fee and claim 3's after it, claim 2's December line raised, 請求予定をクリア and built again",
     {[](ContractTies& t) { t.RaiseLineOfClaim2(2023, 12, 20000); }, [](ContractTies& t) { ClearCreditorPlans(t.cust); },
      [](ContractTies& t) { BuildBillingPattern(t.cust); }},
     true,
     [](ContractTies& t) {
         // Claim 6 repeats claim 2 and claim 7 repeats claim 3. With claim 2's December line
         // raised from 15,000 to 20,000, neither the amount nor the fee alone names its contract:
         // claim 6 has the same fee and the plain 15,000. In this row claim 7 is at 440, not the
         // 770 that Contract770 gives it.
         t.Contract(6, 0, 15000);
         t.Contract(7, 440, 15000);
         // Claim 6 needs no entry, since a missing id reads as 0 and 0 is its fee. Claim 7 without
         // one would be counted at 0 and its 440 lines reported as unsent.
         t.feeOf[7] = 440;
     }},
    {"a third contract at a 770 fee, claim 2's lines typed again, November's receipt taken back, 請求予定をクリア and "
     "built again",
     {[](ContractTies& t) { t.RetypeLineOfClaim2(2023, 11); }, [](ContractTies& t) { t.RetypeLineOfClaim2(2023, 12); },
      [](ContractTies& t) { CancelReceipt(t.cust, 1); }, [](ContractTies& t) { ClearCreditorPlans(t.cust); },
      [](ContractTies& t) { BuildBillingPattern(t.cust); }},
     true, [](ContractTies& t) { t.Contract770(); }},
    {"a third contract at a 770 fee, its November sent, claim 2's lines typed again, October's receipt taken back, then "
     "November's",
     {[](ContractTies& t) { ASSERT_TRUE(FlipRemittance(t.cust, 7, 2023, 11, CDate(2024, 3, 15))); },
      [](ContractTies& t) { t.RetypeLineOfClaim2(2023, 11); }, [](ContractTies& t) { CancelReceipt(t.cust, 0); },
      [](ContractTies& t) { CancelReceipt(t.cust, 0); }},
     true, [](ContractTies& t) { t.Contract770(); }},
    {"a third contract at a 770 fee, claim 3's creditor replaced while the plans stand cleared",
     {[](ContractTies& t) { ClearCreditorPlans(t.cust); }, [](ContractTies& t) { t.Replace(3, 9, "丁社"); },
      [](ContractTies& t) { BuildBillingPattern(t.cust); }},
     true, [](ContractTies& t) { t.Contract770(); }},
    {"a third contract at a 770 fee, 最新の返済計画案に置き換え after claim 2's lines were typed again, then November's "
     "receipt taken back",
     {[](ContractTies& t) { t.RetypeLineOfClaim2(2023, 11); }, [](ContractTies& t) { ReplaceWithLatestPlans(t.cust); },
      [](ContractTies& t) { CancelReceipt(t.cust, 1); }},
     true, [](ContractTies& t) { t.Contract770(); }},
    {"a third contract at a 770 fee, the case saved and read back after claim 2's November line was typed again, then "
     "November's receipt taken back, 請求予定をクリア and built again",
     {[](ContractTies& t) { t.RetypeLineOfClaim2(2023, 11); }, [](ContractTies& t) { t.SaveAndReadBack(); },
      [](ContractTies& t) { CancelReceipt(t.cust, 1); }, [](ContractTies& t) { ClearCreditorPlans(t.cust); },
      [](ContractTies& t) { BuildBillingPattern(t.cust); }},
     true, [](ContractTies& t) { t.Contract770(); }},
    {"a third contract at a 770 fee, claim 3's and its November lines taken off the paid invoice, typed again 770 "
     "first, then November's receipt taken back",
     {[](ContractTies& t) { t.TakeOffNovemberLine(3); }, [](ContractTies& t) { t.TakeOffNovemberLine(7); },
      [](ContractTies& t) { ASSERT_TRUE(AddInvoiceLine(t.cust, *t.cust.FindBillMonth(CDate(2023, 11, 1)), "乙社", 15000, 770, "")); },
      [](ContractTies& t) { ASSERT_TRUE(AddInvoiceLine(t.cust, *t.cust.FindBillMonth(CDate(2023, 11, 1)), "乙社", 15000, 440, "")); },
      [](ContractTies& t) { CancelReceipt(t.cust, 1); }},
     true, [](ContractTies& t) { t.Contract770(); }},
    {"a third contract at a 770 fee, claim 3's and its November lines trading fees while the plans stand cleared, "
     "built again, then November's receipt taken back",
     {[](ContractTies& t) { ClearCreditorPlans(t.cust); },
      [](ContractTies& t) {
          CBillMonth* november = t.cust.FindBillMonth(CDate(2023, 11, 1));
          // The name is tested as well as the fee because 甲社 also bills 440. The first match is
          // claim 3's line, and after this part two lines of 乙社 stand at 770.
          for (INT_PTR k = 0; k < november->lines.GetSize(); ++k)
              if (const CBill* l = november->lines[k]; l->Name == "乙社" && l->Fee == 440) {
                  EditInvoiceLine(t.cust, *november, k, l->Name, l->Val, 770, l->Comment);
                  break;
              }
      },
      [](ContractTies& t) {
          CBillMonth* november = t.cust.FindBillMonth(CDate(2023, 11, 1));
          // Runs from the end so that it meets the line that was 770 from the start. The fees go
          // from 440, 770 to 770, 770 and then to 770, 440. Run from the front, it would find the
          // line just changed and put it back to 440, and nothing would have been traded.
          for (INT_PTR k = november->lines.GetSize() - 1; k >= 0; --k)
              if (const CBill* l = november->lines[k]; l->Name == "乙社" && l->Fee == 770) {
                  EditInvoiceLine(t.cust, *november, k, l->Name, l->Val, 440, l->Comment);
                  break;
              }
      },
      [](ContractTies& t) { BuildBillingPattern(t.cust); }, [](ContractTies& t) { CancelReceipt(t.cust, 1); }},
     false, [](ContractTies& t) { t.Contract770(); }},
    {"a third contract at a 770 fee, 請求予定をクリア and built twice, claim 3's November sent and flipped back, then "
     "November's receipt taken back",
     {[](ContractTies& t) { ClearCreditorPlans(t.cust); }, [](ContractTies& t) { BuildBillingPattern(t.cust); },
      [](ContractTies& t) { ClearCreditorPlans(t.cust); }, [](ContractTies& t) { BuildBillingPattern(t.cust); },
      [](ContractTies& t) { ASSERT_TRUE(FlipRemittance(t.cust, 3, 2023, 11, CDate(2024, 3, 15))); },
      [](ContractTies& t) { ASSERT_TRUE(FlipRemittance(t.cust, 3, 2023, 11, CDate(2024, 3, 15))); },
      [](ContractTies& t) { CancelReceipt(t.cust, 1); }},
     true, [](ContractTies& t) { t.Contract770(); }},
    {"a third contract at a 770 fee, claim 3's fee raised to 770 and its November sent and flipped back while the "
     "plans stand cleared, built again, then November's receipt taken back",
     {[](ContractTies& t) { ClearCreditorPlans(t.cust); },
      [](ContractTies& t) { t.cust.FindSaikensById(3)->transferFee = 770; },
      [](ContractTies& t) { ASSERT_TRUE(FlipRemittance(t.cust, 3, 2023, 11, CDate(2024, 3, 15))); },
      [](ContractTies& t) { ASSERT_TRUE(FlipRemittance(t.cust, 3, 2023, 11, CDate(2024, 3, 15))); },
      [](ContractTies& t) { BuildBillingPattern(t.cust); }, [](ContractTies& t) { CancelReceipt(t.cust, 1); }},
     false, [](ContractTies& t) { t.Contract770(); }},
    {"a third contract at a 770 fee, its November sent while the plans stand cleared, claim 3's November line taken "
     "off and typed again, built again, then October's receipt taken back, then November's",
     {[](ContractTies& t) { ClearCreditorPlans(t.cust); },
      [](ContractTies& t) { ASSERT_TRUE(FlipRemittance(t.cust, 7, 2023, 11, CDate(2024, 3, 15))); },
      [](ContractTies& t) { BuildBillingPattern(t.cust); }, [](ContractTies& t) { t.TakeOffNovemberLine(3); },
      [](ContractTies& t) { ASSERT_TRUE(AddInvoiceLine(t.cust, *t.cust.FindBillMonth(CDate(2023, 11, 1)), "乙社", 15000, 440, "")); },
      [](ContractTies& t) { ClearCreditorPlans(t.cust); }, [](ContractTies& t) { BuildBillingPattern(t.cust); },
      [](ContractTies& t) { CancelReceipt(t.cust, 0); }, [](ContractTies& t) { CancelReceipt(t.cust, 0); }},
     true, [](ContractTies& t) { t.Contract770(); }},
    {"a third contract at a 770 fee, claim 3's November sent and its fee line corrected to 110 while the plans "
     "stand cleared, flipped back, built again, then November's receipt taken back",
     {[](ContractTies& t) { ClearCreditorPlans(t.cust); },
      [](ContractTies& t) { ASSERT_TRUE(FlipRemittance(t.cust, 3, 2023, 11, CDate(2024, 3, 15))); },
      [](ContractTies& t) {
          auto& ledger = t.cust.Demand.ledger;
          // Searches from the newest line back, because claim 3's October also went out at a fee
          // of 440 and an older line could match first. The one wanted belongs to the November
          // sending made in the part before.
          for (INT_PTR i = ledger.GetSize() - 1; i >= 0; --i)
              if (ledger[i]->Comment == "振込手数料" && ledger[i]->Val == 440) {
                  CDaifuku v;
                  // The whole line is copied and only its amount changed, so the correction leaves
                  // its date, text and other fields alone. The fee in the ledger is now 110 while
                  // the invoice line still bills 440, and the flip back that follows has to bring
                  // the money out right across that difference of 330.
                  v.CopyFrom(*ledger[i]);
                  v.Val = 110;
                  ASSERT_TRUE(CorrectLedgerLine(t.cust, i, v));
                  break;
              }
      },
      [](ContractTies& t) { ASSERT_TRUE(FlipRemittance(t.cust, 3, 2023, 11, CDate(2024, 3, 15))); },
      [](ContractTies& t) { BuildBillingPattern(t.cust); }, [](ContractTies& t) { CancelReceipt(t.cust, 1); }},
     true, [](ContractTies& t) { t.Contract770(); }},
    {"a third contract at a 770 fee, claim 3's and its November sent the same day while the plans stand cleared, "
     "claim 3's fee line deleted, both flipped back, built again, then November's receipt taken back",
     {[](ContractTies& t) { ClearCreditorPlans(t.cust); },
      [](ContractTies& t) { ASSERT_TRUE(FlipRemittance(t.cust, 3, 2023, 11, CDate(2024, 3, 15))); },
      [](ContractTies& t) { ASSERT_TRUE(FlipRemittance(t.cust, 7, 2023, 11, CDate(2024, 3, 15))); },
      [](ContractTies& t) {
          auto& ledger = t.cust.Demand.ledger;
          // Claim 7 was sent last, so the newest fee line is not the one wanted; the amount of 440
          // passes over its 770. With the line deleted, one fee line is left for two sendings of
          // the same day. Claim 7 is flipped back first, and claim 3 then has no fee line of its
          // own to be found.
          for (INT_PTR i = ledger.GetSize() - 1; i >= 0; --i)
              if (ledger[i]->Comment == "振込手数料" && ledger[i]->Val == 440) {
                  ASSERT_TRUE(DeleteLedgerLine(t.cust, i));
                  break;
              }
      },
      [](ContractTies& t) { ASSERT_TRUE(FlipRemittance(t.cust, 7, 2023, 11, CDate(2024, 3, 15))); },
      [](ContractTies& t) { ASSERT_TRUE(FlipRemittance(t.cust, 3, 2023, 11, CDate(2024, 3, 15))); },
      [](ContractTies& t) { BuildBillingPattern(t.cust); }, [](ContractTies& t) { CancelReceipt(t.cust, 1); }},
     true, [](ContractTies& t) { t.Contract770(); }},
};

// WithParamInterface is added beside ContractTies because the fixture already brings in the test
// base class. Each row gets a fixture of its own, so no row sees money or plans left by another.
class ContractRetie : public ContractTies, public ::testing::WithParamInterface<CRetie> {};

}  // namespace

TEST_P(ContractRetie, EachLineStaysWithOneContract) {
    const CRetie& r = GetParam();
    SCOPED_TRACE(r.step);
    // Contracts added here must exist before Invoice bills the months. Added afterwards, they
    // would have no line in October to December and the row would test nothing about telling lines
    // apart.
    if (r.before) r.before(*this);
    Invoice();
    int n = 0;
    for (const auto& part : r.parts) {
        CMessageBoxDriver::Instance().Reset();
        part(*this);
        // The number in the label tells which part first put the money wrong; the last check alone
        // would only show that one of them did. An ASSERT that fails inside a part leaves that
        // part only, and the loop goes on with the next, so the first failure reported is the one
        // to read.
        Check(("step " + std::to_string(++n)).c_str());
    }
    EXPECT_EQ(Close(), "");
    if (r.feesTell) {
        // Comes after Close because it compares everything invoiced with everything sent. Before
        // that, the open December would be reported as unsent for each contract that bills it.
        EXPECT_EQ(ByContract(), "");
    }
}

// The names are built from the row's index because the step texts hold spaces and Japanese, which
// a test name may not. A row put in the middle of the table therefore renumbers the ones after it;
// new rows at the end leave the names as they are.
INSTANTIATE_TEST_SUITE_P(Steps, ContractRetie, ::testing::ValuesIn(kReties),
                         [](const auto& info) { return "Step" + std::to_string(info.index); });

// The fee of the line a month took is kept in the plan's second text beside whatever else it holds.
TEST(KeptLineFees, KeepEachMonthBesideOtherText) {
    CHensaiPlan plan;
    plan.planText = "メモ";
    // A month that is not kept reads as -1 and not 0, because 0 is a real fee: claim 2 bills with
    // it. A caller that took 0 for nothing kept would lose that difference.
    EXPECT_EQ(KeptLineFee(plan, 2023, 11), -1);
    EXPECT_TRUE(KeepLineFee(plan, 2023, 11, 440));
    EXPECT_TRUE(KeepLineFee(plan, 2023, 12, 0));
    // The result says whether the text changed. Keeping 0 for December a second time changes
    // nothing and gives false, as does forgetting a month that is no longer there at the end of
    // this test.
    EXPECT_FALSE(KeepLineFee(plan, 2023, 12, 0));
    EXPECT_EQ(KeptLineFee(plan, 2023, 11), 440);
    EXPECT_EQ(KeptLineFee(plan, 2023, 12), 0);
    EXPECT_EQ(KeptLineFee(plan, 2024, 1), -1);
    EXPECT_TRUE(KeepLineFee(plan, 2023, 11, 0));
    EXPECT_EQ(KeptLineFee(plan, 2023, 11), 0);
    // A fee of -1 forgets the month. Once both months are forgotten the text must be メモ again,
    // with no separator left behind.
    EXPECT_TRUE(KeepLineFee(plan, 2023, 11, -1));
    EXPECT_TRUE(KeepLineFee(plan, 2023, 12, -1));
    EXPECT_EQ(plan.planText, "メモ");
    EXPECT_FALSE(KeepLineFee(plan, 2023, 12, -1));
}

// Every fee the field holds reads back as kept, nine digits or ten; a figure beyond what it holds, or
// not a whole number, is no month's fee and stays as other text.
TEST(KeptLineFees, EveryFeeTheFieldHoldsReadsBack) {
    // The values are the edges: zero, the longest figure of nine digits, the shortest of ten, and
    // the largest a 32-bit int holds. A reader that stopped at nine digits would pass the first
    // three and fail the last two.
    for (const int fee : {0, 440, 999999999, 1000000000, 2147483647}) {
        SCOPED_TRACE(fee);
        CHensaiPlan plan;
        EXPECT_TRUE(KeepLineFee(plan, 2023, 11, fee));
        EXPECT_EQ(KeptLineFee(plan, 2023, 11), fee);
        EXPECT_FALSE(KeepLineFee(plan, 2023, 11, fee));
        EXPECT_TRUE(KeepLineFee(plan, 2023, 11, -1));
        EXPECT_EQ(plan.planText, "");
    }
    // Each text looks like a kept month but must not be read as one: one above the int limit,
    // eleven digits, a sign, a space, no figure, and 440 padded to eleven digits. The last has a
    // valid value, so the form of the figure counts and not only its size.
    for (const char* text : {"202311=2147483648;", "202311=99999999999;", "202311=-1;", "202311=+5;", "202311= 5;",
                             "202311=;", "202311=00000000440;"}) {
        SCOPED_TRACE(text);
        CHensaiPlan plan;
        plan.planText = text;
        EXPECT_EQ(KeptLineFee(plan, 2023, 11), -1);
        EXPECT_TRUE(KeepLineFee(plan, 2023, 11, 440));
        EXPECT_EQ(KeptLineFee(plan, 2023, 11), 440);
        // The new entry goes in front and the unreadable text stays behind it. For the first text
        // the result is 202311=440;202311=2147483648; and the month reads 440, so the lookalike
        // neither hides the real entry nor is replaced by it.
        EXPECT_EQ(plan.planText, CString("202311=440;") + text);
    }
}

// Whatever text the field held before (a file of another build may hold any) is left to the byte
// once the months kept beside it are forgotten, and a month kept beside it reads back as kept.
TEST(KeptLineFees, LeaveOtherTextAsItWas) {
    // The texts cover the ways the separator can mislead: none at all, one at the end, two in a
    // row, one alone, a real entry before or after other text, and a month with no equals sign.
    // Joining or splitting at the separator carelessly would add or drop one of them.
    for (const char* before : {"", "メモ", "メモ;", "a;;b", ";", "202310=0;", "メモ;202310=0;", "202310=0;メモ", "x;202311"}) {
        SCOPED_TRACE(before);
        CHensaiPlan plan;
        plan.planText = before;
        // October's reading is recorded and not assumed, since it depends on the text: 202310=0;
        // gives 0 and メモ gives -1. What matters is that keeping November and December beside it
        // does not change the answer.
        const int october = KeptLineFee(plan, 2023, 10);
        EXPECT_TRUE(KeepLineFee(plan, 2023, 11, 440));
        EXPECT_EQ(KeptLineFee(plan, 2023, 11), 440);
        EXPECT_TRUE(KeepLineFee(plan, 2023, 11, 770));
        EXPECT_EQ(KeptLineFee(plan, 2023, 11), 770);
        EXPECT_TRUE(KeepLineFee(plan, 2023, 12, 0));
        EXPECT_EQ(KeptLineFee(plan, 2023, 10), october);
        EXPECT_TRUE(KeepLineFee(plan, 2023, 11, -1));
        EXPECT_TRUE(KeepLineFee(plan, 2023, 12, -1));
        EXPECT_EQ(KeptLineFee(plan, 2023, 11), -1);
        // November was written twice and December once, so both a replaced entry and a new one
        // have to be gone completely for the text to match.
        EXPECT_EQ(plan.planText, before);
    }
}

// A creditor's line edited down to nothing still bills its month: the creditor replaced, the line
// takes the new name with the month, not left under a name no payee has as the office's charge.
TEST_F(ContractTies, LineEditedToNothingTakesTheReplacingCreditorsName) {
    Invoice();
    CBillMonth* december = cust.FindBillMonth(CDate(2023, 12, 1));
    INT_PTR at = 0;
    while (at < december->lines.GetSize() && december->lines[at]->Name != "甲社") ++at;
    // Stops the test if 甲社 has no line in December, since the position is used below to edit the
    // line and to read it back.
    ASSERT_LT(at, december->lines.GetSize());
    ASSERT_TRUE(EditInvoiceLine(cust, *december, at, "甲社", 0, 0, ""));
    Check("edited to nothing");
    Replace(1, 9, "丁社");
    Check("replaced");
    // Read at the same position as before the edit, so this also shows that a line of 0 yen stays
    // on the invoice and is not dropped. With no amount and no fee left on it, only its name ties
    // it to the creditor being replaced.
    EXPECT_EQ(december->lines[at]->Name, "丁社");
    EXPECT_EQ(Close(), "");
}

namespace {

// A step that cannot tie each invoiced line to one contract: it returns the message it refused with.
struct CRefusedRetie {
    const char* step;
    std::function<void(ContractTies&)> before;    // before anything is invoiced
    std::function<void(ContractTies&)> setUp;     // once invoiced, before the step
    std::function<CString(ContractTies&)> refused;
};

// The twin of claim 3 (乙社 at the same amount and fee) and claim 3 both redrawn to end in November
// while December is invoiced: two lines of one name, amount and fee that no contract runs to.
const CRefusedRetie kRefusedReties[] = {
    {"最新の返済計画案に置き換え", [](ContractTies& t) { t.Contract(5, 440, 15000, 10); },
     [](ContractTies& t) { t.RedrawBothToNovember(); },
     [](ContractTies& t) {
         CString refusal;
         // EXPECT and not ASSERT, because an ASSERT returns without a value and cannot stand in a
         // function that returns the message.
         EXPECT_FALSE(ReplaceWithLatestPlans(t.cust, &refusal));
         return refusal;
     }},
    {"the plans built again after 請求予定をクリア", [](ContractTies& t) { t.Contract(5, 440, 15000, 10); },
     [](ContractTies& t) {
         // Here the plans are already cleared when the step runs, so a refusal has to leave the
         // case without creditor plans. In the row above they still stand, and a refusal has to
         // leave them as they were.
         t.RedrawBothToNovember();
         ClearCreditorPlans(t.cust);
     },
     [](ContractTies& t) {
         CString refusal;
         EXPECT_EQ(BuildBillingPattern(t.cust, true, &refusal), 0);
         return refusal;
     }},
};

class ContractRefusal : public ContractTies, public ::testing::WithParamInterface<CRefusedRetie> {
public:
    // The plans and the money, as a text to compare.
    std::string State() const {
        // Writes out what a half-done step could have changed: the billing plans month by month,
        // the deposit, what each claim holds, and the remittances with their fees. Invoices and
        // ledger lines are not in it. A plan of two months reads as 3@2023-10:15000/0 15000/0 and
        // so on, so a single moved month or yen makes the texts differ.
        std::ostringstream out;
        const CDemand& d = cust.Demand;
        for (INT_PTR i = 0; i < d.plans.GetSize(); ++i) {
            const CHensaiPlan* p = d.plans[i];
            out << p->claimId << "@" << p->startYear << "-" << p->startMonth << ":";
            for (INT_PTR k = 0; k < p->monthAmounts.GetSize(); ++k)
                out << p->monthAmounts[k] << "/" << (int)p->monthFlags[k] << " ";
            out << "; ";
        }
        out << "預り金 " << d.Azukarikin << "; ";
        for (INT_PTR i = 0; i < d.creditAccounts.GetSize(); ++i)
            out << "claim " << d.creditAccounts[i]->claimId << " holds " << d.creditAccounts[i]->collectedAmount << "; ";
        for (INT_PTR i = 0; i < d.remittances.GetSize(); ++i)
            out << "remit " << d.remittances[i]->claimId << " " << d.remittances[i]->planMonth.month << " "
                << d.remittances[i]->Val << "+" << d.remittances[i]->Fee << "; ";
        return out.str();
    }
};

}  // namespace

TEST_P(ContractRefusal, RefusesNamingTheMonthAndLeavesTheCase) {
    const CRefusedRetie& r = GetParam();
    SCOPED_TRACE(r.step);
    r.before(*this);
    Invoice();
    r.setUp(*this);
    Check("set up");
    // Taken after setUp, since setUp may itself clear the plans. Taken earlier, the comparison
    // would blame the refusal for that change.
    const std::string before = State();
    CMessageBoxDriver::Instance().Reset();
    const CString refusal = r.refused(*this);
    // Find gives -1 when the text is absent. December is the month that neither redrawn plan
    // reaches, and the clerk has to be told which month to extend the plans to.
    EXPECT_NE(refusal.Find(FormatMonth(2023, 12) + "分"), -1) << refusal.GetString();
    EXPECT_EQ(State(), before);
    Check("refused");
}

INSTANTIATE_TEST_SUITE_P(Steps, ContractRefusal, ::testing::ValuesIn(kRefusedReties),
                         [](const auto& info) { return "Step" + std::to_string(info.index); });

// The clerk's way out of the refusal above: 返済計画案 redrawn to run over the months invoiced again,
// the plans are built and every invoiced line reaches its contract.
TEST_F(ContractTies, RefusedPlansAreBuiltOnceTheSettlementsRunOverTheInvoicedMonths) {
    Contract(5, 440, 15000, 10);
    Invoice();
    RedrawBothToNovember();
    ClearCreditorPlans(cust);
    CString refusal;
    // The refusal has to happen first, or the test would only show that plans with enough months
    // can be built. An ASSERT is used because the rest means nothing without it.
    ASSERT_EQ(BuildBillingPattern(cust, true, &refusal), 0);
    ASSERT_FALSE(refusal.IsEmpty());
    for (int id : {3, 5}) {
        CHensaiPlan* s = SettlementOf(id);
        // One month is put back on each plan, from two to three, so they run from October to
        // December, the last month invoiced. Amounts, flags, count and total change together, as
        // in the helpers that shorten them.
        s->monthAmounts.Add(15000);
        s->monthFlags.Add(0);
        ++s->times;
        s->amount += 15000;
    }
    // Emptied so that the check below sees only what the second build says. The text of the first
    // refusal would otherwise still be there if a successful build leaves the string alone.
    refusal.Empty();
    EXPECT_GT(BuildBillingPattern(cust, true, &refusal), 0);
    EXPECT_TRUE(refusal.IsEmpty()) << refusal.GetString();
    Check("built");
    EXPECT_EQ(Close(), "");
    // Claims 3 and 5 share name and fee, so this compares their lines together. It shows that
    // their money reached contracts at 440 and none of it the contracts at 0, not how it was
    // divided between the two.
    EXPECT_EQ(ByContract(), "");
}
