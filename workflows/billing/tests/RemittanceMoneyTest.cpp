// The money behind the remittances: what a taken-back receipt, a deleted ledger line, a flip, a
// rebuild or a correction leaves owed to the creditors and the office, checked as invariants over
// seeded sequences of the billing operations and on the demo's billing sample.
#include "workflows/billing/tests/MoneyChecked.h"
#include "core/Archive.h"
#include "core/File.h"
#include "workflows/billing/CaseBilling.h"
#include "workflows/billing/InvoiceOps.h"
#include "workflows/billing/LedgerOps.h"
#include "workflows/billing/MoneyMoves.h"
#include "workflows/billing/PlanChanges.h"
#include "workflows/billing/PlanLayout.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace billingtest;

namespace {

// The demo's billing sample: 甲信販 25,000 (fee 440) and the office 10,000 a month from September
// 2026; one receipt of 72,080 paid September and October; September went out, October did not.
class BillingSample : public ::testing::Test {
protected:
    void SetUp() override {
        cust = ReadBillingSample("1007.CUS");
        ASSERT_NE(cust->FindRemittance(1, 2026, 10), nullptr);
        ASSERT_FALSE(cust->FindRemittance(1, 2026, 10)->IsSent());
        ASSERT_TRUE(cust->FindRemittance(1, 2026, 9)->IsSent());
        ASSERT_EQ(cust->Demand.receipts.GetSize(), 1);
    }
    std::unique_ptr<CCust> cust;
};

}  // namespace

// Taking the receipt back leaves nothing unsent of the money it brought, on either page.
TEST_F(BillingSample, TakenBackReceiptLeavesNoRemittanceToPay) {
    const CBulkOffer before = OfferOf(*cust);
    EXPECT_EQ(before.creditors, 25000);
    EXPECT_EQ(before.revenue, 10440);
    const struct {
        const char* path;
        std::function<bool(CCust&)> takeBack;
    } paths[] = {
        {"receipt page", [](CCust& c) { return CancelReceipt(c, 0); }},
        {"cash ledger", [](CCust& c) { return DeleteLedgerLine(c, FindReceiptLedgerLine(c, *c.Demand.receipts[0])); }},
    };
    for (const auto& p : paths) {
        SetUp();
        CMessageBoxDriver::Instance().Reset();
        ASSERT_TRUE(p.takeBack(*cust)) << p.path;
        EXPECT_EQ(cust->FindRemittance(1, 2026, 10), nullptr) << p.path;
        EXPECT_EQ(cust->FindRemittance(0, 2026, 10), nullptr) << p.path;
        const CBulkOffer after = OfferOf(*cust);
        EXPECT_EQ(after.creditors, 0) << p.path;
        EXPECT_EQ(after.payees, 0u) << p.path;
        EXPECT_EQ(after.revenue, 0) << p.path;
        // September's money and its fee went out before the receipt was taken back: the office paid them.
        EXPECT_EQ(Collected(*cust, 1), -25440) << p.path;
        EXPECT_EQ(Collected(*cust, 0), -10000) << p.path;
        EXPECT_TRUE(cust->FindRemittance(1, 2026, 9)->IsSent()) << p.path;
        // Only what went out is named: October's fee was never sent.
        EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(),
                  "取り消した入金で支払われていた次の月分は、既に送金しています。\n"
                  "令和8年9月分 甲信販\n令和8年9月分 債務整理の報酬\n" "これらの月分は未入金に戻りました。依頼者から改めて入金を受けてください。実際には送金していない場合は、送金のページで送金済みを取り消してください。")
            << p.path;
    }
}

// Rebuilding the fee column keeps October's unsent fee unsent, with no ledger line written.
TEST_F(BillingSample, RebuildingTheFeeColumnSendsNothing) {
    const INT_PTR lines = cust->Demand.ledger.GetSize();
    RebuildClaimRemittances(*cust, 0);
    ASSERT_NE(cust->FindRemittance(0, 2026, 10), nullptr);
    EXPECT_FALSE(cust->FindRemittance(0, 2026, 10)->IsSent());
    EXPECT_TRUE(cust->FindRemittance(0, 2026, 9)->IsSent());
    EXPECT_EQ(cust->Demand.ledger.GetSize(), lines);
    EXPECT_EQ(OfferOf(*cust).revenue, 10440);
    EXPECT_EQ(Collected(*cust, 0), 0);
    RebuildClaimRemittances(*cust, 1);
    EXPECT_FALSE(cust->FindRemittance(1, 2026, 10)->IsSent());
    EXPECT_EQ(Collected(*cust, 1), 0);
    EXPECT_EQ(OfferOf(*cust).creditors, 25000);
}

// A sent remittance whose ledger line is deleted is owed again from the same money: the money held
// and the collected amount are as before it was sent, and sending it again takes nothing twice.
class SentLineDeleted : public RemittanceMoney, public ::testing::WithParamInterface<bool> {};

TEST_P(SentLineDeleted, OwesItOnceAgain) {
    const bool receiptTakenBack = GetParam();
    {
        Bill(2023, 10);
        ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), 50440, CObvention::kTransfer, "", ""), 1);
        BuildRemittances(cust);
        const int held = cust.Demand.Azukarikin, collected = Collected(cust, 1);
        const CBulkOffer offered = OfferOf(cust);
        ASSERT_EQ(offered.creditors, 40000);
        ASSERT_TRUE(FlipRemittance(cust, 1, 2023, 10, today));
        if (receiptTakenBack) {
            ASSERT_TRUE(CancelReceipt(cust, 0));
        }
        INT_PTR line = -1;
        for (INT_PTR i = 0; i < cust.Demand.ledger.GetSize(); ++i)
            if (cust.Demand.ledger[i]->Comment == "甲社(2023-10)") line = i;
        ASSERT_GE(line, 0);
        ASSERT_TRUE(DeleteLedgerLine(cust, line));
        if (!receiptTakenBack) {
            EXPECT_EQ(cust.Demand.Azukarikin, held);
            EXPECT_EQ(Collected(cust, 1), collected);
            ASSERT_NE(cust.FindRemittance(1, 2023, 10), nullptr);
            EXPECT_FALSE(cust.FindRemittance(1, 2023, 10)->IsSent());
            EXPECT_EQ(OfferOf(cust).creditors, offered.creditors);
            ASSERT_TRUE(FlipRemittance(cust, 1, 2023, 10, today));
            EXPECT_EQ(cust.Demand.Azukarikin, held);
            EXPECT_EQ(Collected(cust, 1), collected);
            EXPECT_EQ(OfferOf(cust).creditors, 15000);
        } else {
            // The money never came: nothing is owed for it and nothing stands short.
            EXPECT_EQ(cust.FindRemittance(1, 2023, 10), nullptr);
            EXPECT_EQ(Collected(cust, 1), 0);
            EXPECT_EQ(Collected(cust, 2), 0);
            EXPECT_EQ(OfferOf(cust).creditors, 0);
            EXPECT_EQ(cust.Demand.Azukarikin, 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ReceiptKeptOrTakenBack, SentLineDeleted, ::testing::Bool());

// A fee remittance is sent only when it is booked or flipped: made, its month is marked remitted
// while the remittance itself stays unsent.
TEST_F(RemittanceMoney, FeeRemittanceIsUnsentUntilBooked) {
    Bill(2023, 10);
    ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), 50440, CObvention::kTransfer, "", ""), 1);
    BuildRemittances(cust);
    const CHensaiPlan* fee = cust.Demand.plans[0];
    EXPECT_EQ(fee->monthFlags[0], kMonthBilled | kMonthCollected | kMonthRemitted);
    ASSERT_NE(cust.FindRemittance(0, 2023, 10), nullptr);
    EXPECT_FALSE(cust.FindRemittance(0, 2023, 10)->IsSent());
    CMessageBoxDriver::Instance().Reset();
    ASSERT_TRUE(CancelReceipt(cust, 0));
    EXPECT_TRUE(CMessageBoxDriver::Instance().MessageBoxes().empty()) << "nothing had been sent";
    EXPECT_EQ(cust.Demand.remittances.GetSize(), 0);
}

namespace {

class RemittanceSequence : public MoneyChecked, public ::testing::WithParamInterface<unsigned> {
protected:
    void SetUp() override {
        MoneyChecked::SetUp();
        TakeSettlementPlans();
    }
    // A creditor claim of the case, or 0 when there is none.
    int AnyCreditor(int pick) {
        std::vector<int> ids;
        for (INT_PTR i = 0; i < cust.CreditList.GetSize(); ++i) ids.push_back(cust.CreditList[i]->claimId);
        return ids.empty() ? 0 : ids[(size_t)pick % ids.size()];
    }
    // A plan whose claim is no longer on the list.
    CHensaiPlan* OrphanPlan() {
        for (INT_PTR i = 0; i < cust.Demand.plans.GetSize(); ++i) {
            CHensaiPlan* p = cust.Demand.plans[i];
            if (p->claimId != 0 && !cust.FindSaikensById(p->claimId)) return p;
        }
        return nullptr;
    }
    int nextId = 10;
    std::map<int, std::string> names;  // of deleted creditors, registered again under that name
};

}  // namespace

TEST_P(RemittanceSequence, EveryStepKeepsTheMoneyAndTheTransferFileTrue) {
    const unsigned seed = GetParam();
    {
        std::mt19937 rng(seed);
        auto pick = [&rng](int n) { return (int)(rng() % (unsigned)n); };
        int billed = 0;  // months invoiced from October 2023
        for (int step = 0; step < 60; ++step) {
            const int op = pick(25);
            std::string name = "seed " + std::to_string(seed) + " step " + std::to_string(step) + " op " + std::to_string(op);
            CDemand& d = cust.Demand;
            switch (op) {
            case 0:  // the next month's invoice
                if (billed < 8) Bill(2023 + (9 + billed) / 12, (9 + billed) % 12 + 1), ++billed;
                break;
            case 1: {  // a receipt on the invoice page: the oldest open invoice, or a little more or less
                LONGLONG due = 0;
                for (INT_PTR i = 0; i < d.bills.GetSize() && due == 0; ++i)
                    if (!d.bills[i]->IsPaid()) due = d.bills[i]->GetTotal(1);
                const int amount = (int)due + (pick(3) - 1) * 5000;
                if (amount > 0) PostReceipt(cust, CDate(2024, 3, 1 + pick(14)), amount, CObvention::kTransfer, "", "");
                BuildRemittances(cust);
                break;
            }
            case 2:  // the bulk window's quick receipt of the month
                if (billed > 0)
                    QuickReceipt(cust, CDate(2023 + (8 + billed) / 12, (8 + billed) % 12 + 1, 1), today,
                                 CObvention::kTransfer, counter);
                break;
            case 3:  // 入金済みにする on an invoice
                if (d.bills.GetSize() > 0 && MarkInvoicesPaid(cust, {(INT_PTR)pick((int)d.bills.GetSize())}) > 0)
                    BuildRemittances(cust);
                break;
            case 4:  // a payment that pays months ahead
                PostReceiptPayingAhead(cust, today, 20000 + pick(6) * 20000, CObvention::kBroughtIn, "", counter);
                BuildRemittances(cust);
                break;
            case 5:  // the receipt page takes one back
                if (d.receipts.GetSize() > 0) CancelReceipt(cust, pick((int)d.receipts.GetSize()));
                break;
            case 6: {  // the cash ledger deletes a receipt's or a remittance's line
                std::vector<INT_PTR> lines;
                for (INT_PTR i = 0; i < d.ledger.GetSize(); ++i)
                    if (d.ledger[i]->Comment != "振込手数料") lines.push_back(i);
                if (!lines.empty()) {
                    const INT_PTR at = lines[pick((int)lines.size())];
                    DeleteLedgerLine(cust, at);
                }
                break;
            }
            case 7:  // a remittance flipped on the remittance page
                if (d.remittances.GetSize() > 0) {
                    const CSendPlan* r = d.remittances[pick((int)d.remittances.GetSize())];
                    FlipRemittance(cust, r->claimId, r->planMonth.year, r->planMonth.month, today);
                }
                break;
            case 8: {  // a month flipped
                const int m = 9 + pick(8);
                FlipRemittanceMonth(cust, 2023 + m / 12, m % 12 + 1, today);
                break;
            }
            case 9:  // Ctrl+double-click on a column's 預り金
                RebuildClaimRemittances(cust, pick(3));
                break;
            case 10: {  // the amount held for a claim corrected
                const int claim = pick(3), now = CollectedInstalments(cust, claim), to = now + (pick(5) - 2) * 10000;
                CorrectCollected(cust, claim, to);
                adjusted += (LONGLONG)to - now;
                break;
            }
            case 11: {  // the bulk window books a row
                CRecList<CSoukinList> rows;
                BuildRemittanceList({&cust}, OfficeAccount(), "すべて", rows);
                BookRemittanceRow(*rows[pick((int)rows.GetSize())], today);
                break;
            }
            case 12:  // the remittance page opened
                BuildRemittances(cust);
                break;
            case 14:  // 報酬の請求方法を変更, 閉じる
                RebuildFeePlan(cust);
                break;
            case 15: {  // the fee registered twice by mistake under a creditor, or that plan deleted
                INT_PTR copy = -1;
                for (INT_PTR i = 0; i < d.plans.GetSize(); ++i)
                    if (d.plans[i]->claimId != 0 && IsCopyOfFeePlan(*d.plans[i], d.feePlan)) copy = i;
                if (copy >= 0) {
                    DeleteDuplicateFeePlan(cust, copy);
                } else {
                    const int claim = nextId++;
                    Account(Claim(claim, ("丙社" + std::to_string(claim)).c_str(), 0), "3333333");
                    auto* p = new CHensaiPlan;
                    p->CopyFrom(d.feePlan);
                    p->claimId = claim;
                    for (INT_PTR k = 0; k < p->monthFlags.GetSize(); ++k) p->monthFlags[k] = 0;
                    d.plans.Add(p);
                }
                break;
            }
            case 16:  // a creditor deleted on the creditor list
                if (const int claim = AnyCreditor(pick(8)); claim != 0) {
                    names[claim] = cust.FindSaikensById(claim)->credit.shortName.GetString();
                    cust.CreditList.DeleteAt(cust.FindSaikensIndexById(claim));
                    DropClaimBilling(cust, claim, names[claim].c_str());
                }
                break;
            case 17:  // registered again, the orphaned plan tied to it (to a claim with a plan or without)
                if (CHensaiPlan* orphan = OrphanPlan()) {
                    const int id = nextId++;
                    Account(Claim(id, names[orphan->claimId].c_str(), pick(2) ? 0 : 440), "4444444");
                    names[id] = names[orphan->claimId];
                    if (pick(2)) Plan(id, 2023, 9 + pick(6), {15000, 15000, 15000});
                    RetieBillingPlan(cust, *orphan, id);
                }
                break;
            case 18:  // 最新の返済計画案に置き換え
                ReplaceWithLatestPlans(cust);
                break;
            case 19:  // 返済計画案に従って請求 off, 請求予定をクリア, and on again
                ClearCreditorPlans(cust);
                if (pick(2)) BuildBillingPattern(cust);
                break;
            case 20: {  // 請求総額 changed
                if (d.plans.GetSize() == 0) break;
                CHensaiPlan& p = *d.plans[pick((int)d.plans.GetSize())];
                LONGLONG sum = 0;
                for (INT_PTR k = 0; k < p.monthAmounts.GetSize(); ++k) sum += p.monthAmounts[k];
                const int totals[] = {0, (int)sum - 15000, (int)sum + 10000, (int)sum / 2};
                SetPlanTotal(cust, p, totals[pick(4)]);
                break;
            }
            case 21:  // a claim's creditor changed: its id replaced
                if (const int claim = AnyCreditor(pick(8)); claim != 0) {
                    const int id = nextId++;
                    cust.FindSaikensById(claim)->claimId = id;
                    for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i)
                        if (cust.PlanList[i]->claimId == claim) cust.PlanList[i]->claimId = id;
                    MoveClaimBilling(cust, claim, id);
                }
                break;
            case 22: {  // a month not yet billed changed on the schedule page; the end of the plan follows
                if (d.plans.GetSize() == 0) break;
                CHensaiPlan& p = *d.plans[pick((int)d.plans.GetSize())];
                std::vector<int> open;
                for (INT_PTR k = 0; k + 1 < p.monthFlags.GetSize(); ++k)
                    if (!(p.monthFlags[k] & kMonthBilled)) open.push_back((int)k);
                if (open.empty()) break;
                CPlanMonthsKept kept(cust);
                RebalanceAfterChange(p, open[(size_t)pick((int)open.size())], (pick(2) ? 1 : -1) * 5000, 0, 0);
                break;
            }
            case 23:  // a creditor renamed on the creditor master: its claims and invoice lines follow
                if (const int claim = AnyCreditor(pick(8)); claim != 0) {
                    CSaikens* c = cust.FindSaikensById(claim);
                    const CString from = c->credit.shortName, to = from + "改";
                    c->credit.shortName = to;
                    bool left = false;
                    for (INT_PTR i = 0; i < cust.CreditList.GetSize(); ++i) left |= cust.CreditList[i]->credit.shortName == from;
                    if (!left) d.RenameInstalmentLines(from, to);
                }
                break;
            case 24:  // a second contract with a creditor of the case, under the same name
                if (const int claim = AnyCreditor(pick(8)); claim != 0) {
                    const int id = nextId++;
                    Account(Claim(id, cust.FindSaikensById(claim)->credit.shortName.GetString(), pick(2) ? 0 : 440), "5555555");
                    Plan(id, 2023, 10 + pick(3), {15000, 15000, 15000, 15000});
                }
                break;
            default:  // the transfer file alone: checked below
                break;
            }
            Check(name.c_str());
            if (HasFailure()) return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RemittanceSequence, ::testing::Range(1u, 61u));

namespace {

// October billed, paid and its remittances built (甲社 25,000 + 440, 乙社 15,000, 報酬 10,000), sent
// or not; then a step that removes, rebuilds or re-ties plans or claims, and the remittance page
// opened again.
class PlanChangeSteps : public MoneyChecked, public ::testing::WithParamInterface<std::tuple<int, bool>> {
public:
    using BillingFixture::Claim;
    using BillingFixture::Plan;
    using BillingFixture::cust;
    using RemittanceMoney::Account;

    void SetUp() override {
        MoneyChecked::SetUp();
        TakeSettlementPlans();
    }
    void PayOctober() {
        ASSERT_NE(Bill(2023, 10), nullptr);
        LONGLONG due = 0;
        for (INT_PTR i = 0; i < cust.Demand.bills.GetSize(); ++i) due += cust.Demand.bills[i]->GetTotal(1);
        ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), (int)due, CObvention::kTransfer, "", ""), 1);
        BuildRemittances(cust);
        if (std::get<1>(GetParam())) {
            EXPECT_GE(FlipRemittanceMonth(cust, 2023, 10, today), 3);
        }
    }
    using MoneyChecked::PlanOf;
    // The creditor list deletes a claim.
    void DeleteClaim(int claimId) {
        const INT_PTR at = cust.FindSaikensIndexById(claimId);
        ASSERT_GE(at, 0);
        const CString name = cust.CreditList[at]->credit.shortName;
        cust.CreditList.DeleteAt(at);
        DropClaimBilling(cust, claimId, name);
    }
    // Every collected yen of a creditor that exists is in a remittance, sent or not.
    void CheckNothingStranded(const char* step) {
        const CDemand& d = cust.Demand;
        for (INT_PTR i = 0; i < d.creditAccounts.GetSize(); ++i) {
            const CCreditAccount* a = d.creditAccounts[i];
            if (a->claimId == 0 || cust.FindSaikensById(a->claimId)) {
                EXPECT_EQ(a->collectedAmount, 0) << step << ": collected for " << a->claimId;
            }
        }
        for (INT_PTR i = 0; i < d.plans.GetSize(); ++i) {
            const CHensaiPlan* p = d.plans[i];
            if (p->claimId != 0 && !cust.FindSaikensById(p->claimId)) continue;
            for (INT_PTR k = 0; k < p->monthFlags.GetSize(); ++k) {
                const int ym = p->startYear * 12 + p->startMonth - 1 + (int)k;
                if ((p->monthFlags[k] & kMonthCollected) && p->monthAmounts[k] > 0) {
                    EXPECT_NE(cust.FindRemittance(p->claimId, ym / 12, ym % 12 + 1), nullptr)
                        << step << ": " << p->claimId << " " << ym / 12 << "-" << ym % 12 + 1;
                }
            }
        }
    }
};

struct CPlanStep {
    const char* name;
    std::function<void(PlanChangeSteps&)> prepare;  // before October is billed
    std::function<void(PlanChangeSteps&)> step;
    LONGLONG creditors, revenue, held;  // what the bulk window then pays, and the deposit held, when
                                        // October had not gone out
};

}  // namespace

namespace {

const std::vector<CPlanStep>& PlanSteps() {
    const auto none = [](PlanChangeSteps&) {};
    static const std::vector<CPlanStep> steps = {
        {"報酬の請求方法を変更", none, [](PlanChangeSteps& t) { RebuildFeePlan(t.cust); }, 40000, 10440, 0},
        {"報酬が間違って二重に登録",
         [](PlanChangeSteps& t) {
             t.Account(t.Claim(3, "丙社", 0), "3333333");
             t.Plan(3, 2023, 10, {10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000});
         },
         [](PlanChangeSteps& t) {
             ASSERT_TRUE(IsCopyOfFeePlan(*t.PlanOf(3), t.cust.Demand.feePlan));
             DeleteDuplicateFeePlan(t.cust, t.cust.Demand.plans.GetSize() - 1);
         },
         40000, 10440, 10000},
        {"債権者を登録しなおして請求予定を付け替え", none,
         [](PlanChangeSteps& t) {
             t.DeleteClaim(2);
             t.Account(t.Claim(7, "乙社", 0), "2222222");
             EXPECT_FALSE(RetieBillingPlan(t.cust, *t.PlanOf(2), 7));
         },
         40000, 10440, 0},
        {"付け替え先に請求予定があるとき", none,
         [](PlanChangeSteps& t) {
             t.DeleteClaim(2);
             t.Account(t.Claim(7, "乙社", 0), "2222222");
             t.Plan(7, 2024, 1, {15000, 15000});
             EXPECT_TRUE(RetieBillingPlan(t.cust, *t.PlanOf(2), 7));
         },
         40000, 10440, 0},
        {"最新の返済計画案に置き換え",
         [](PlanChangeSteps& t) {
             t.Account(t.Claim(3, "丙社", 0), "3333333");
             t.Plan(3, 2024, 6, {5000, 5000});
         },
         [](PlanChangeSteps& t) {
             t.DeleteClaim(3);
             ReplaceWithLatestPlans(t.cust);
         },
         40000, 10440, 0},
        // The creditor's money waits for the claim its plan is tied to next.
        {"債権者を削除", none, [](PlanChangeSteps& t) { t.DeleteClaim(2); }, 25000, 10440, 0},
        {"債権者を変更", none,
         [](PlanChangeSteps& t) {
             t.cust.FindSaikensById(2)->claimId = 8;
             MoveClaimBilling(t.cust, 2, 8);
         },
         40000, 10440, 0},
        // The remittances built stay owed, and the plans built again take up October.
        {"請求予定をクリア", none,
         [](PlanChangeSteps& t) {
             ClearCreditorPlans(t.cust);
             BuildBillingPattern(t.cust);
         },
         40000, 10440, 0},
        // October is invoiced: the total reaches only the months after it.
        {"請求総額を請求済みの月まで", none,
         [](PlanChangeSteps& t) { EXPECT_TRUE(SetPlanTotal(t.cust, *t.PlanOf(2), 15000)); }, 40000, 10440, 0},
    };
    return steps;
}

}  // namespace

TEST_P(PlanChangeSteps, KeepTheMoneyCollected) {
    const bool sent = std::get<1>(GetParam());
    {
        const CPlanStep& s = PlanSteps()[(size_t)std::get<0>(GetParam())];
        s.prepare(*this);
        PayOctober();
        Check((std::string(s.name) + " before").c_str());
        s.step(*this);
        Check(s.name);
        BuildRemittances(cust);
        Check(s.name);
        CheckNothingStranded(s.name);
        const CBulkOffer offer = OfferOf(cust);
        EXPECT_EQ(offer.creditors, sent ? 0 : s.creditors) << s.name;
        EXPECT_EQ(offer.revenue, sent ? 0 : s.revenue) << s.name;
        EXPECT_EQ(cust.Demand.Azukarikin, sent ? 0 : s.held) << s.name;
    }
}

INSTANTIATE_TEST_SUITE_P(UnsentOrSent, PlanChangeSteps,
                         ::testing::Combine(::testing::Range(0, (int)PlanSteps().size()), ::testing::Bool()));

namespace {

// October billed, paid and built, written under one of the fee-month rules: a fee month is marked
// remitted when its remittance is made (and kept that mark when a receipt was taken back, the
// remittance left standing), or, as the last release wrote, only when it is sent (and a taken-back
// receipt lost the remittance but kept the mark).
enum EFeeFile { kMadeMarked, kMadeUnmarked, kTakenBackKeepingRemittance, kTakenBackKeepingMark };

class FeeMonthMarks : public MoneyChecked, public ::testing::WithParamInterface<std::tuple<int, int>> {
protected:
    void Write(EFeeFile file) {
        ASSERT_NE(Bill(2023, 10), nullptr);
        ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), 50440, CObvention::kTransfer, "", ""), 1);
        BuildRemittances(cust);
        CDemand& d = cust.Demand;
        ASSERT_EQ(d.remittances.GetSize(), 3);
        CHensaiPlan& fee = *d.plans[0];
        fee.monthFlags[0] = file == kMadeUnmarked ? kMonthBilled | kMonthCollected
                                                  : kMonthBilled | kMonthCollected | kMonthRemitted;
        if (file == kMadeMarked || file == kMadeUnmarked) return;
        // The receipt taken back: its invoice open, its months no longer collected, the money
        // collected for them gone; the receipt and its ledger line removed.
        d.bills[0]->state = 0;
        for (INT_PTR i = 0; i < d.plans.GetSize(); ++i) {
            CHensaiPlan& p = *d.plans[i];
            p.monthFlags[0] = (BYTE)(p.monthFlags[0] & ~kMonthCollected);
            GetCreditAccount(cust, p.claimId).collectedAmount -= p.monthAmounts[0];
        }
        d.ledger.DeleteAt(FindReceiptLedgerLine(cust, *d.receipts[0]));
        d.receipts.DeleteAt(0);
        if (file == kTakenBackKeepingMark) {
            while (d.remittances.GetSize() > 0) TakeBackRemittance(cust, 0);
            fee.monthFlags[0] = kMonthBilled | kMonthRemitted;
        }
        // That release lowered the collected amounts without the transfer fee: the 440 it left
        // stays with the file, and no step may add to it.
        adjusted += 440;
    }
    bool TakeBack(int path) {
        CMessageBoxDriver::Instance().Reset();
        if (path == 0) return CancelReceipt(cust, 0);
        return DeleteLedgerLine(cust, FindReceiptLedgerLine(cust, *cust.Demand.receipts[0]));
    }
    int FeeRemittances() const {
        int n = 0;
        for (INT_PTR i = 0; i < cust.Demand.remittances.GetSize(); ++i)
            n += cust.Demand.remittances[i]->claimId == 0 && cust.Demand.remittances[i]->planMonth.month == 10;
        return n;
    }
    int FeeLedgerLines() const {
        int n = 0;
        for (INT_PTR i = 0; i < cust.Demand.ledger.GetSize(); ++i) n += cust.Demand.ledger[i]->Comment == "債務整理の報酬(2023-10)";
        return n;
    }
    // One fee remittance for October, unsent, its month marked remitted, nothing of it left held.
    void ExpectFeeOwedOnce(const char* step) {
        Check(step);
        EXPECT_EQ(FeeRemittances(), 1) << step;
        ASSERT_NE(cust.FindRemittance(0, 2023, 10), nullptr) << step;
        EXPECT_FALSE(cust.FindRemittance(0, 2023, 10)->IsSent()) << step;
        EXPECT_EQ(FeeLedgerLines(), 0) << step;
        EXPECT_EQ(cust.Demand.plans[0]->monthFlags[0], kMonthBilled | kMonthCollected | kMonthRemitted) << step;
        EXPECT_EQ(Collected(cust, 0), 0) << step;
        EXPECT_EQ(OfferOf(cust).revenue, 10440) << step << ": the 売上 row";
    }
};

}  // namespace

TEST_P(FeeMonthMarks, TakenBackPaidAgainBuiltAndRebuiltTheFeeIsRemittedOnce) {
    const EFeeFile file = (EFeeFile)std::get<0>(GetParam());
    const int path = std::get<1>(GetParam());
    Write(file);
    if (file == kMadeMarked || file == kMadeUnmarked) {
        ASSERT_TRUE(TakeBack(path));
        EXPECT_TRUE(CMessageBoxDriver::Instance().MessageBoxes().empty()) << "nothing had gone out";
        EXPECT_EQ(FeeRemittances(), 0);
        EXPECT_EQ(cust.Demand.plans[0]->monthFlags[0], kMonthBilled) << "the taken-back remittance's mark goes with it";
        Check("taken back");
    }
    // The client pays the same again, and the remittance page opens.
    ASSERT_EQ(PostReceipt(cust, CDate(2023, 11, 5), 50440, CObvention::kTransfer, "", ""), 1);
    BuildRemittances(cust);
    ExpectFeeOwedOnce("built");
    EXPECT_EQ(OfferOf(cust).creditors, 40000);
    RebuildClaimRemittances(cust, 0);
    ExpectFeeOwedOnce("報酬 column rebuilt");
    BuildRemittances(cust);
    ExpectFeeOwedOnce("built again");

    // Sent, it has its ledger line; the receipt taken back names it as gone out, and only it.
    ASSERT_TRUE(FlipRemittance(cust, 0, 2023, 10, today));
    EXPECT_EQ(FeeLedgerLines(), 1);
    Check("sent");
    RebuildClaimRemittances(cust, 0);
    EXPECT_EQ(FeeRemittances(), 1);
    EXPECT_EQ(FeeLedgerLines(), 1);
    ASSERT_TRUE(TakeBack(path));
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(),
              "取り消した入金で支払われていた次の月分は、既に送金しています。\n" "令和5年10月分 債務整理の報酬\n" "これらの月分は未入金に戻りました。依頼者から改めて入金を受けてください。実際には送金していない場合は、送金のページで送金済みを取り消してください。");
    ASSERT_NE(cust.FindRemittance(0, 2023, 10), nullptr);
    EXPECT_TRUE(cust.FindRemittance(0, 2023, 10)->IsSent());
    EXPECT_EQ(OfferOf(cust).revenue, 0);
    Check("taken back after it went out");
}

// A fee month marked remitted with no remittance is no sign that it went out: taking its receipt
// back warns of nothing.
TEST_F(RemittanceMoney, FeeMarkWithoutRemittanceIsNotSent) {
    Bill(2023, 10);
    ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), 50440, CObvention::kTransfer, "", ""), 1);
    cust.Demand.plans[0]->monthFlags[0] |= kMonthRemitted;
    CMessageBoxDriver::Instance().Reset();
    ASSERT_TRUE(CancelReceipt(cust, 0));
    EXPECT_TRUE(CMessageBoxDriver::Instance().MessageBoxes().empty());
    EXPECT_EQ(cust.Demand.plans[0]->monthFlags[0] & kMonthRemitted, 0);
}

INSTANTIATE_TEST_SUITE_P(FilesAndPaths, FeeMonthMarks, ::testing::Combine(::testing::Range(0, 4), ::testing::Range(0, 2)));

namespace {

// 乙社's settlement plan removed and the billing plans replaced by the latest ones: refused, as
// October is invoiced for 乙社, which stays on the list.
void ReplaceWithoutOtsu(PlanChangeSteps& t) {
    for (INT_PTR i = t.cust.PlanList.GetSize() - 1; i >= 0; --i)
        if (t.cust.PlanList[i]->claimId == 2) t.cust.PlanList.DeleteAt(i);
    EXPECT_FALSE(ReplaceWithLatestPlans(t.cust));
}

// Plan changes around October's 乙社 instalment: the creditor deleted and the plans replaced leave it
// to no plan; the plans replaced without it are refused, also before the creditor is replaced or
// deleted; the clear's pattern built again takes October up.
const struct {
    const char* name;
    std::function<void(PlanChangeSteps&)> change;
    int held, creditors;  // the deposit and what the bulk window pays once the open invoice is paid
} kInstalmentDropped[] = {
    {"乙社のない返済計画案に置き換え", ReplaceWithoutOtsu, 0, 40000},
    {"請求予定をクリア", [](PlanChangeSteps& t) { ClearCreditorPlans(t.cust); BuildBillingPattern(t.cust); }, 0, 40000},
    {"債権者を削除して最新の返済計画案に置き換え",
     [](PlanChangeSteps& t) {
         t.DeleteClaim(2);
         for (INT_PTR i = t.cust.PlanList.GetSize() - 1; i >= 0; --i)
             if (t.cust.PlanList[i]->claimId == 2) t.cust.PlanList.DeleteAt(i);
         ReplaceWithLatestPlans(t.cust);
     },
     15000, 25000},
    // The claim's creditor replaced (its id and name): October's money follows it.
    {"置き換えてから債権者を変更",
     [](PlanChangeSteps& t) {
         ReplaceWithoutOtsu(t);
         CSaikens* claim = t.cust.FindSaikensById(2);
         claim->credit.shortName = "丁社";
         claim->claimId = 8;
         t.cust.Demand.RenameInstalmentLines("乙社", "丁社");
         MoveClaimBilling(t.cust, 2, 8);
     },
     0, 40000},
    // The deleted creditor's money waits for the claim its plan is tied to next.
    {"置き換えてから債権者を削除",
     [](PlanChangeSteps& t) {
         ReplaceWithoutOtsu(t);
         t.DeleteClaim(2);
     },
     0, 25000},
};

class InstalmentDropped : public PlanChangeSteps {};

}  // namespace

// October paid and built, then the plan change: taking the receipt back takes 乙社's money once,
// wherever the change left it, not again with the invoice.
TEST_P(InstalmentDropped, ReceiptTakenBackAfterThePlanChangeTakesTheMoneyOnce) {
    const auto& c = kInstalmentDropped[std::get<0>(GetParam())];
    const bool ledger = std::get<1>(GetParam());
    ASSERT_NE(Bill(2023, 10), nullptr);
    ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), 50440, CObvention::kTransfer, "", ""), 1);
    BuildRemittances(cust);
    c.change(*this);
    BuildRemittances(cust);
    Check(c.name);
    if (ledger) {
        ASSERT_TRUE(DeleteLedgerLine(cust, FindReceiptLedgerLine(cust, *cust.Demand.receipts[0]))) << c.name;
    } else {
        ASSERT_TRUE(CancelReceipt(cust, 0)) << c.name;
    }
    Check(c.name);
    EXPECT_EQ(cust.Demand.remittances.GetSize(), 0) << c.name;
    EXPECT_FALSE(cust.Demand.bills[0]->IsPaid()) << c.name;
}

// October billed, then the plan change while its invoice is open: the client pays the invoice as
// it stands, and the money of an instalment no plan collects stays in the deposit.
TEST_P(InstalmentDropped, OpenInvoicePaidAfterThePlanChangeKeepsTheDroppedInstalmentHeld) {
    const auto& c = kInstalmentDropped[std::get<0>(GetParam())];
    ASSERT_NE(Bill(2023, 10), nullptr);
    c.change(*this);
    Check(c.name);
    ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), 50440, CObvention::kTransfer, "", ""), 1);
    EXPECT_TRUE(cust.Demand.bills[0]->IsPaid());
    Check(c.name);
    EXPECT_EQ(cust.Demand.Azukarikin, c.held) << c.name;
    BuildRemittances(cust);
    Check(c.name);
    EXPECT_EQ(OfferOf(cust).creditors, c.creditors) << c.name;
    if (std::get<1>(GetParam())) {
        ASSERT_TRUE(CancelReceipt(cust, 0));
        Check(c.name);
        EXPECT_EQ(cust.Demand.Azukarikin, 0) << c.name << ": the invoice open again";
    }
}

// A line added by hand to the open invoice is the office's charge, whatever the plans do: its
// money leaves the deposit when the invoice is paid and comes back when the receipt is taken back.
TEST_P(InstalmentDropped, LineAddedByHandIsPaidFromTheDeposit) {
    const auto& c = kInstalmentDropped[std::get<0>(GetParam())];
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    AddInvoiceLine(cust, *october, "追加費用", 1000, 440, "");
    if (std::get<1>(GetParam())) c.change(*this);
    ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), 51880, CObvention::kTransfer, "", ""), 1);
    EXPECT_EQ(cust.Demand.Azukarikin, std::get<1>(GetParam()) ? c.held : 0) << c.name;
    if (!std::get<1>(GetParam())) c.change(*this);
    BuildRemittances(cust);
    ASSERT_TRUE(CancelReceipt(cust, 0));
    EXPECT_EQ(cust.Demand.Azukarikin, 0) << c.name;
    EXPECT_EQ(cust.Demand.remittances.GetSize(), 0) << c.name;
    for (INT_PTR i = 0; i < cust.Demand.creditAccounts.GetSize(); ++i)
        EXPECT_EQ(cust.Demand.creditAccounts[i]->collectedAmount, 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(ChangesAndPaths, InstalmentDropped,
                         ::testing::Combine(::testing::Range(0, 5), ::testing::Bool()));

// The fee plan's total cut after December's fee went out: a cut into the months invoiced is
// refused, one after them keeps December and its mark.
TEST_F(MoneyChecked, PlanTotalCutKeepsASentMonth) {
    for (int month : {10, 11, 12}) {
        ASSERT_NE(Bill(2023, month), nullptr);
        ASSERT_EQ(PostReceipt(cust, CDate(2023, month, 28), 50440, CObvention::kTransfer, "", ""), 1);
    }
    BuildRemittances(cust);
    ASSERT_TRUE(FlipRemittance(cust, 0, 2023, 12, today));
    Check("sent");
    CHensaiPlan& fee = *cust.Demand.plans[0];
    EXPECT_FALSE(SetPlanTotal(cust, fee, 20000));
    ASSERT_EQ(PlanMonthIndex(fee, 2023, 12), 2);
    Check("cut refused");
    EXPECT_TRUE(SetPlanTotal(cust, fee, 40000));
    EXPECT_EQ(fee.monthAmounts.GetSize(), 4);
    ASSERT_EQ(PlanMonthIndex(fee, 2023, 12), 2);
    EXPECT_TRUE(fee.monthFlags[2] & kMonthRemitted);
    Check("cut after December");
}

namespace {

// October billed, paid in full (50,440) and its remittances built; the billing plans taken from the
// settlement plans and the fee plan.
class InvoicedMonths : public MoneyChecked {
protected:
    void SetUp() override {
        MoneyChecked::SetUp();
        TakeSettlementPlans();
    }
    // What the creditor was or is to be sent, over all its remittances.
    LONGLONG Remitted(int claimId) const {
        LONGLONG sum = 0;
        for (INT_PTR i = 0; i < cust.Demand.remittances.GetSize(); ++i)
            if (cust.Demand.remittances[i]->claimId == claimId) sum += cust.Demand.remittances[i]->Val;
        return sum;
    }
};

class PlanTotalOverInvoicedMonths : public InvoicedMonths, public ::testing::WithParamInterface<int> {};

const struct {
    int total;
    bool taken;
    std::vector<int> amounts;
} kTotalsOverInvoiced[] = {
    {0, false, std::vector<int>(8, 25000)},
    {35000, false, std::vector<int>(8, 25000)},
    {50000, true, {25000, 25000}},
    {60000, true, {25000, 25000, 10000}},
    {225000, true, std::vector<int>(9, 25000)},
};

}  // namespace

// 請求総額 changed while November's invoice is open: October and November keep what was invoiced; a
// total below them is refused; November, paid as invoiced, goes to 甲社 whole.
TEST_P(PlanTotalOverInvoicedMonths, ReachesOnlyMonthsNotInvoiced) {
    const auto& c = kTotalsOverInvoiced[GetParam()];
    PayMonth(2023, 10);
    ASSERT_NE(Bill(2023, 11), nullptr);
    EXPECT_EQ(SetPlanTotal(cust, *PlanOf(1), c.total), c.taken) << c.total;
    EXPECT_EQ(Amounts(1), c.amounts) << c.total;
    EXPECT_EQ(PlanOf(1)->monthFlags[1], kMonthBilled) << c.total;
    Check("total changed");
    PayMonth(2023, 11);
    Check("November paid");
    ASSERT_NE(cust.FindRemittance(1, 2023, 11), nullptr) << c.total;
    EXPECT_EQ(cust.FindRemittance(1, 2023, 11)->Val, 25000) << c.total;
    EXPECT_EQ(cust.Demand.Azukarikin, 0) << c.total;
    EXPECT_EQ(OfferOf(cust).creditors, 80000) << c.total;
}

INSTANTIATE_TEST_SUITE_P(Totals, PlanTotalOverInvoicedMonths, ::testing::Range(0, (int)std::size(kTotalsOverInvoiced)));

// A plan whose every month is invoiced grows by new months at its regular amount: the last
// invoiced month keeps its own.
TEST_F(InvoicedMonths, PlanTotalGrowsAfterItsLastInvoicedMonth) {
    ASSERT_TRUE(SetPlanTotal(cust, *PlanOf(2), 30000));
    PayMonth(2023, 10);
    PayMonth(2023, 11);
    EXPECT_FALSE(SetPlanTotal(cust, *PlanOf(2), 20000));
    ASSERT_TRUE(SetPlanTotal(cust, *PlanOf(2), 55000));
    EXPECT_EQ(Amounts(2), (std::vector<int>{15000, 15000, 15000, 10000}));
    Check("grown");
    PayMonth(2023, 12);
    EXPECT_EQ(Remitted(2), 45000);
    Check("December paid");
}

namespace {

class ClearedAndRebuilt : public InvoicedMonths, public ::testing::WithParamInterface<bool> {};

}  // namespace

// 返済計画案に従って請求 off, 請求予定をクリア → はい, on again; November and December billed and paid
// in full: October's remittances stay as built, the plans made again show October as collected,
// and each creditor is owed every month paid, nothing left in the deposit.
TEST_P(ClearedAndRebuilt, CreditorsAreOwedEveryMonthPaid) {
    const bool sent = GetParam();
    PayMonth(2023, 10);
    if (sent) {
        ASSERT_EQ(FlipRemittanceMonth(cust, 2023, 10, today), 3);
    }
    ClearCreditorPlans(cust);
    Check("cleared");
    for (int claim : {1, 2}) {
        ASSERT_NE(cust.FindRemittance(claim, 2023, 10), nullptr) << claim;
        EXPECT_EQ(cust.FindRemittance(claim, 2023, 10)->IsSent(), sent) << claim;
    }
    EXPECT_EQ(OfferOf(cust).creditors, sent ? 0 : 40000);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
    BuildBillingPattern(cust);
    Check("built again");
    for (int claim : {1, 2}) {
        ASSERT_NE(PlanOf(claim), nullptr) << claim;
        EXPECT_EQ(PlanOf(claim)->monthFlags[0], kMonthBilled | kMonthCollected | (sent ? kMonthRemitted : 0)) << claim;
    }
    PayMonth(2023, 11);
    PayMonth(2023, 12);
    Check("November and December paid");
    EXPECT_EQ(Remitted(1), 75000);
    EXPECT_EQ(Remitted(2), 45000);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
    EXPECT_EQ(OfferOf(cust).creditors, sent ? 80000 : 120000);
}

// The fee plan edited to a new monthly amount after October was invoiced and paid: October keeps
// its 10,000, its marks and its remittance; the months to come take 8,000.
TEST_P(ClearedAndRebuilt, FeePlanEditedKeepsTheMonthInvoiced) {
    const bool sent = GetParam();
    PayMonth(2023, 10);
    if (sent) {
        ASSERT_EQ(FlipRemittanceMonth(cust, 2023, 10, today), 3);
    }
    CHensaiPlan& feePlan = cust.Demand.feePlan;
    for (INT_PTR k = 0; k < feePlan.monthAmounts.GetSize(); ++k) feePlan.monthAmounts[k] = 8000;
    feePlan.monthlyPayment = 8000;
    RebuildFeePlan(cust);
    Check("fee plan edited");
    EXPECT_EQ(Amounts(0), (std::vector<int>{10000, 8000, 8000, 8000, 8000, 8000, 8000, 8000}));
    EXPECT_EQ(PlanOf(0)->monthFlags[0], kMonthBilled | kMonthCollected | kMonthRemitted);
    ASSERT_NE(cust.FindRemittance(0, 2023, 10), nullptr);
    EXPECT_EQ(cust.FindRemittance(0, 2023, 10)->Val, 10000);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
    PayMonth(2023, 11);
    Check("November paid");
    EXPECT_EQ(Remitted(0), 18000);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

// 乙社's October changed to 20,000 on the schedule page (its last month takes 10,000), October
// invoiced, paid before or after 請求予定をクリア and the rebuild: the plan built again from the
// settlement plan keeps October at what was invoiced, and 乙社 is owed the 20,000.
TEST_P(ClearedAndRebuilt, MonthChangedBeforeItsInvoiceKeepsTheAmountInvoiced) {
    const bool paidBeforeClear = GetParam();
    {
        CPlanMonthsKept kept(cust);
        RebalanceAfterChange(*PlanOf(2), 0, 5000, 0, 0);
    }
    ASSERT_NE(Bill(2023, 10), nullptr);
    if (paidBeforeClear) PayMonth(2023, 10);
    ClearCreditorPlans(cust);
    BuildBillingPattern(cust);
    Check("built again");
    EXPECT_EQ(Amounts(2), (std::vector<int>{20000, 15000, 15000, 15000, 15000, 15000, 15000, 10000}));
    ASSERT_NE(PlanOf(2), nullptr);
    EXPECT_TRUE(PlanOf(2)->monthFlags[0] & kMonthBilled);
    if (!paidBeforeClear) PayMonth(2023, 10);
    Check("October paid");
    EXPECT_EQ(Remitted(2), 20000);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

INSTANTIATE_TEST_SUITE_P(UnsentOrSent, ClearedAndRebuilt, ::testing::Bool());

// As above with the receipt taken back before the clear: June is invoiced, not paid. The plan built
// again still bills June as invoiced, and 乙社 is owed it once it is paid.
TEST_F(InvoicedMonths, RebuiltPlanReachesAMonthBilledAfterItsEnd) {
    ASSERT_TRUE(SetPlanTotal(cust, *PlanOf(2), 130000));
    ASSERT_EQ(PostReceiptPayingAhead(cust, today, 161320, CObvention::kBroughtIn, "", counter), 1);
    BuildRemittances(cust);
    ASSERT_TRUE(CancelReceipt(cust, 0));
    ClearCreditorPlans(cust);
    BuildBillingPattern(cust);
    Check("built again");
    ASSERT_EQ(Amounts(2), (std::vector<int>{15000, 15000, 15000, 15000, 5000, 15000, 15000, 15000, 10000}));
    EXPECT_EQ(PlanOf(2)->monthFlags[8], kMonthBilled);
    for (int month : {3, 4, 5, 6}) PayMonth(2024, month);
    Check("paid again");
    EXPECT_EQ(Remitted(2), 55000);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}


// 乙社's 請求総額 raised by 10,000 (a ninth month, June); March to June paid ahead and built. The
// plan built again from the settlement plan ends in May: it takes June up at what was invoiced,
// the months not invoiced giving back the difference, and June's remittance stays owed.
TEST_F(InvoicedMonths, RebuiltPlanReachesAMonthInvoicedAfterItsEnd) {
    ASSERT_TRUE(SetPlanTotal(cust, *PlanOf(2), 130000));
    ASSERT_EQ(Amounts(2).size(), 9u);
    ASSERT_EQ(PostReceiptPayingAhead(cust, today, 161320, CObvention::kBroughtIn, "", counter), 1);
    ASSERT_EQ(cust.Demand.bills.GetSize(), 4);
    BuildRemittances(cust);
    ASSERT_NE(cust.FindRemittance(2, 2024, 6), nullptr);
    ClearCreditorPlans(cust);
    BuildBillingPattern(cust);
    Check("built again");
    ASSERT_EQ(Amounts(2), (std::vector<int>{15000, 15000, 15000, 15000, 5000, 15000, 15000, 15000, 10000}));
    EXPECT_EQ(PlanOf(2)->monthFlags[8], kMonthBilled | kMonthCollected);
    RebuildClaimRemittances(cust, 0);
    Check("remittances rebuilt");
    ASSERT_NE(cust.FindRemittance(2, 2024, 6), nullptr);
    EXPECT_EQ(Remitted(2), 55000);
    EXPECT_EQ(Collected(cust, 2), 0);
}


// 甲社's October sent; its fee raised to 880 and November paid; October's receipt taken back, so that
// October's remittance went out on November's money and 440 of it is still collected. Cleared and
// built again, November is taken up from that remittance: nothing moves out of the deposit, and
// October paid again goes to 甲社 once more.
TEST_F(InvoicedMonths, RebuiltPlanTakesUpAMonthSentOnItsMoneyAtAnotherFee) {
    PayMonth(2023, 10);
    ASSERT_TRUE(FlipRemittance(cust, 1, 2023, 10, today));
    cust.FindSaikensById(1)->transferFee = 880;
    PayMonth(2023, 11);
    ASSERT_TRUE(CancelReceipt(cust, 0));
    Check("October's receipt taken back");
    ASSERT_EQ(cust.Demand.Azukarikin, 0);
    ASSERT_EQ(Collected(cust, 1), 440);
    ClearCreditorPlans(cust);
    BuildBillingPattern(cust);
    Check("built again");
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
    EXPECT_EQ(Collected(cust, 1), 440);
    EXPECT_EQ(PlanOf(1)->monthFlags[1], kMonthBilled | kMonthCollected);
    PayMonth(2023, 10);
    Check("October paid again");
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
    EXPECT_EQ(Remitted(1), 50000);
}


// March to May paid ahead and built; April's 甲社 line edited to 20,000 on the invoice page. Built
// again, April keeps 20,000 and May, invoiced at 25,000 and the plan's last, keeps it too: the
// 5,000 becomes a month after it, and every remittance stays owed.
TEST_F(InvoicedMonths, RebuiltPlanKeepsLaterMonthsInvoicedWhereOneWasInvoicedLess) {
    ASSERT_EQ(PostReceiptPayingAhead(cust, today, 151320, CObvention::kBroughtIn, "", counter), 1);
    ASSERT_EQ(cust.Demand.bills.GetSize(), 3);
    BuildRemittances(cust);
    CBillMonth& april = *cust.Demand.bills[1];
    ASSERT_EQ(april.lines[1]->Name, "甲社");
    ASSERT_TRUE(EditInvoiceLine(cust, april, 1, "甲社", 20000, 440, ""));
    Check("April's line edited");
    ClearCreditorPlans(cust);
    BuildBillingPattern(cust);
    Check("built again");
    EXPECT_EQ(Amounts(1), (std::vector<int>{25000, 25000, 25000, 25000, 25000, 25000, 20000, 25000, 5000}));
    for (int k : {5, 6, 7}) EXPECT_EQ(PlanOf(1)->monthFlags[k], kMonthBilled | kMonthCollected) << k;
    RebuildClaimRemittances(cust, 0);
    Check("remittances rebuilt");
    EXPECT_EQ(Remitted(1), 70000);
    EXPECT_EQ(Collected(cust, 1), 0);
}


// 乙社's December cut by 5,000 on the schedule page (its last month, May, takes 20,000); March to
// May paid ahead and built. The plan built again from the settlement plan has December at 15,000
// (never invoiced) and May at what was invoiced: the months not invoiced before May give back
// the difference, and May's remittance stays owed.
TEST_F(InvoicedMonths, RebuiltPlanKeepsItsLastMonthInvoicedAboveTheSettlement) {
    {
        CPlanMonthsKept kept(cust);
        RebalanceAfterChange(*PlanOf(2), 2, -5000, 0, 0);
    }
    ASSERT_EQ(Amounts(2), (std::vector<int>{15000, 15000, 10000, 15000, 15000, 15000, 15000, 20000}));
    ASSERT_EQ(PostReceiptPayingAhead(cust, today, 156320, CObvention::kBroughtIn, "", counter), 1);
    ASSERT_EQ(cust.Demand.bills.GetSize(), 3);
    BuildRemittances(cust);
    ASSERT_NE(cust.FindRemittance(2, 2024, 5), nullptr);
    Check("paid ahead");
    ClearCreditorPlans(cust);
    BuildBillingPattern(cust);
    Check("built again");
    EXPECT_EQ(Amounts(2), (std::vector<int>{15000, 15000, 15000, 15000, 10000, 15000, 15000, 20000}));
    EXPECT_EQ(PlanOf(2)->monthFlags[7], kMonthBilled | kMonthCollected);
    RebuildClaimRemittances(cust, 0);
    Check("remittances rebuilt");
    ASSERT_NE(cust.FindRemittance(2, 2024, 5), nullptr);
    EXPECT_EQ(cust.FindRemittance(2, 2024, 5)->Val, 20000);
    EXPECT_EQ(Collected(cust, 2), 0);
}


namespace {

// A case without a fee plan (as the rehabilitation pattern leaves one): 甲社 and 乙社 only.
class NoFeePlan : public InvoicedMonths {
protected:
    void SetUp() override {
        InvoicedMonths::SetUp();
        cust.Demand.plans.DeleteAt(0);
        const CHensaiPlan none;
        cust.Demand.feePlan.CopyFrom(none);
        cust.Demand.feeBillingFlag = 0;
    }
};

}  // namespace

// October billed, paid and sent; 請求予定をクリア empties the list and the pattern is built again:
// October's invoice, receipt and sent remittances stay, November alone is billed next, and each
// creditor is paid October once.
TEST_F(NoFeePlan, ClearedAndBuiltAgainKeepsWhatWasInvoicedPaidAndSent) {
    PayMonth(2023, 10);
    ASSERT_EQ(FlipRemittanceMonth(cust, 2023, 10, today), 2);
    Check("October sent");
    ClearCreditorPlans(cust);
    EXPECT_EQ(cust.Demand.plans.GetSize(), 0);
    EXPECT_EQ(cust.Demand.bills.GetSize(), 1);
    EXPECT_EQ(cust.Demand.remittances.GetSize(), 2);
    Check("cleared");
    BuildBillingPattern(cust);
    Check("built again");
    for (int claim : {1, 2}) {
        ASSERT_NE(PlanOf(claim), nullptr) << claim;
        EXPECT_EQ(PlanOf(claim)->monthFlags[0], kMonthBilled | kMonthCollected | kMonthRemitted) << claim;
    }
    // November to February: up to the month before today's.
    ASSERT_EQ(CreateMissingBills(cust, counter), 4);
    EXPECT_EQ(cust.Demand.bills.GetSize(), 5);
    EXPECT_EQ(cust.Demand.bills[1]->GetTotal(1), 40440);
    PayMonth(2023, 11);
    Check("November paid");
    EXPECT_EQ(Remitted(1), 50000);
    EXPECT_EQ(Remitted(2), 30000);
    EXPECT_EQ(OfferOf(cust).creditors, 40000);
}

namespace {

class ClearedBeforeTheRebuild : public InvoicedMonths, public ::testing::WithParamInterface<bool> {};

}  // namespace

// October's receipt taken back between 請求予定をクリア and the rebuild: the remittances kept from it
// are owed no more, or, sent, are named and left to the office to recover; nothing is paid from
// money that never came, and October paid again after the rebuild is owed once.
TEST_P(ClearedBeforeTheRebuild, ReceiptTakenBackLeavesNothingPayable) {
    const bool sent = GetParam();
    PayMonth(2023, 10);
    if (sent) {
        ASSERT_EQ(FlipRemittanceMonth(cust, 2023, 10, today), 3);
    }
    ClearCreditorPlans(cust);
    CMessageBoxDriver::Instance().Reset();
    ASSERT_TRUE(CancelReceipt(cust, 0));
    Check("taken back");
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
    EXPECT_EQ(OfferOf(cust).creditors, 0);
    EXPECT_EQ(OfferOf(cust).revenue, 0);
    if (sent) {
        EXPECT_EQ(Collected(cust, 1), -25440);
        EXPECT_EQ(Collected(cust, 2), -15000);
        EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(),
                  "取り消した入金で支払われていた次の月分は、既に送金しています。\n"
                  "令和5年10月分 甲社\n令和5年10月分 乙社\n令和5年10月分 債務整理の報酬\n" "これらの月分は未入金に戻りました。依頼者から改めて入金を受けてください。実際には送金していない場合は、送金のページで送金済みを取り消してください。");
    } else {
        EXPECT_EQ(cust.Demand.remittances.GetSize(), 0);
        EXPECT_TRUE(CMessageBoxDriver::Instance().MessageBoxes().empty());
    }
    BuildBillingPattern(cust);
    Check("built again");
    PayMonth(2023, 10);
    Check("paid again");
    EXPECT_EQ(Remitted(1), 25000);
    EXPECT_EQ(Remitted(2), 15000);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
    EXPECT_EQ(OfferOf(cust).creditors, sent ? 0 : 40000);
}

// November's invoice, made before 請求予定をクリア, paid while no creditor plan exists: the plans built
// again take November up as collected, and each creditor is paid what was invoiced for it.
TEST_P(ClearedBeforeTheRebuild, InvoicePaidWithoutPlansIsPaidToTheCreditors) {
    const bool sent = GetParam();
    PayMonth(2023, 10);
    if (sent) {
        ASSERT_EQ(FlipRemittanceMonth(cust, 2023, 10, today), 3);
    }
    ASSERT_NE(Bill(2023, 11), nullptr);
    ClearCreditorPlans(cust);
    ASSERT_EQ(PostReceipt(cust, CDate(2023, 11, 20), 50440, CObvention::kTransfer, "", ""), 1);
    const CBillMonth* november = cust.FindBillMonth(CDate(2023, 11, 1));
    ASSERT_TRUE(november && november->IsPaid());
    Check("cleared");
    BuildBillingPattern(cust);
    Check("built again");
    for (int claim : {1, 2}) {
        ASSERT_NE(PlanOf(claim), nullptr) << claim;
        EXPECT_EQ(PlanOf(claim)->monthFlags[1], kMonthBilled | kMonthCollected) << claim;
    }
    BuildRemittances(cust);
    Check("November built");
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
    EXPECT_EQ(Remitted(1), 50000);
    EXPECT_EQ(Remitted(2), 30000);
    PayMonth(2023, 12);
    Check("December paid");
    EXPECT_EQ(Remitted(1), 75000);
    EXPECT_EQ(Remitted(2), 45000);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
    EXPECT_EQ(OfferOf(cust).creditors, sent ? 80000 : 120000);
}

INSTANTIATE_TEST_SUITE_P(UnsentOrSent, ClearedBeforeTheRebuild, ::testing::Bool());

namespace {

// Steps that build plans anew which no longer cover October, invoiced for 甲社 and the office.
const struct {
    const char* name;
    std::function<bool(CCust&)> step;
} kOctoberUncovered[] = {
    {"甲社の返済計画案が11月から",
     [](CCust& c) {
         for (INT_PTR i = 0; i < c.PlanList.GetSize(); ++i)
             if (c.PlanList[i]->claimId == 1) c.PlanList[i]->startMonth = 11;
         return ReplaceWithLatestPlans(c);
     }},
    {"報酬の請求開始が11月から",
     [](CCust& c) {
         c.Demand.feePlan.startMonth = 11;
         return RebuildFeePlan(c);
     }},
};

class OctoberUncovered : public InvoicedMonths, public ::testing::WithParamInterface<std::tuple<int, int>> {};

}  // namespace

// October invoiced (open, paid, or paid and sent) and the plans built anew without it: refused,
// October keeps its plan months and its money, and once every invoice is paid each payee is owed
// what was invoiced for it.
TEST_P(OctoberUncovered, InvoicedMonthStaysPayable) {
    const auto& c = kOctoberUncovered[std::get<0>(GetParam())];
    const int state = std::get<1>(GetParam());  // 0 open, 1 paid, 2 sent
    if (state == 0) {
        ASSERT_NE(Bill(2023, 10), nullptr);
    } else {
        PayMonth(2023, 10);
    }
    if (state == 2) {
        ASSERT_EQ(FlipRemittanceMonth(cust, 2023, 10, today), 3);
    }
    EXPECT_FALSE(c.step(cust)) << c.name;
    Check(c.name);
    for (int claim : {0, 1}) {
        ASSERT_NE(PlanOf(claim), nullptr) << c.name;
        EXPECT_EQ(PlanMonthIndex(*PlanOf(claim), 2023, 10), 0) << c.name << ": " << claim;
    }
    if (state == 0) PayMonth(2023, 10);
    PayMonth(2023, 11);
    Check(c.name);
    EXPECT_EQ(cust.Demand.Azukarikin, 0) << c.name;
    EXPECT_EQ(Remitted(0), 20000) << c.name;
    EXPECT_EQ(Remitted(1), 50000) << c.name;
    EXPECT_EQ(Remitted(2), 30000) << c.name;
}

INSTANTIATE_TEST_SUITE_P(StepsAndStates, OctoberUncovered,
                         ::testing::Combine(::testing::Range(0, (int)std::size(kOctoberUncovered)), ::testing::Range(0, 3)));

// November paid while no creditor plan existed, taken up by the plans built again and built: its
// receipt taken back leaves nothing of it owed and nothing short in the deposit.
TEST_F(InvoicedMonths, MonthTakenUpThenReceiptTakenBack) {
    PayMonth(2023, 10);
    ASSERT_NE(Bill(2023, 11), nullptr);
    ClearCreditorPlans(cust);
    ASSERT_EQ(PostReceipt(cust, CDate(2023, 11, 20), 50440, CObvention::kTransfer, "", ""), 1);
    BuildBillingPattern(cust);
    BuildRemittances(cust);
    ASSERT_NE(cust.FindRemittance(1, 2023, 11), nullptr);
    ASSERT_TRUE(CancelReceipt(cust, 1));
    Check("taken back");
    EXPECT_EQ(cust.FindRemittance(1, 2023, 11), nullptr);
    EXPECT_EQ(cust.FindRemittance(2, 2023, 11), nullptr);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
    EXPECT_EQ(OfferOf(cust).creditors, 40000);
}

namespace {

class SentMonthReopened : public MoneyChecked {
protected:
    void SetUp() override {
        MoneyChecked::SetUp();
        TakeSettlementPlans();
    }
    BYTE MonthOf(int claimId, int k) {
        for (INT_PTR i = 0; i < cust.Demand.plans.GetSize(); ++i)
            if (cust.Demand.plans[i]->claimId == claimId) return cust.Demand.plans[i]->monthFlags[k];
        return 0xff;
    }
};

}  // namespace

// November went out for 乙社 and its receipt was taken back: the shortfall took October's unsent
// remittance. The plans cleared and built again leave November uncollected and collect October
// once, not again from the deposit.
TEST_F(SentMonthReopened, ClearedAndBuiltAgainCollectsNothingTwice) {
    Bill(2023, 10);
    ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), 50440, CObvention::kTransfer, "", ""), 1);
    BuildRemittances(cust);
    Bill(2023, 11);
    ASSERT_EQ(PostReceipt(cust, CDate(2023, 11, 30), 50440, CObvention::kTransfer, "", ""), 1);
    BuildRemittances(cust);
    ASSERT_TRUE(FlipRemittance(cust, 2, 2023, 11, today));
    ASSERT_TRUE(CancelReceipt(cust, 1));
    ASSERT_EQ(cust.FindRemittance(2, 2023, 10), nullptr);
    Check("receipt taken back");
    const int held = cust.Demand.Azukarikin, collected = Collected(cust, 2);
    ClearCreditorPlans(cust);
    BuildBillingPattern(cust);
    Check("cleared and built again");
    EXPECT_EQ(cust.Demand.Azukarikin, held);
    EXPECT_EQ(Collected(cust, 2), collected);
    EXPECT_EQ(MonthOf(2, 0), kMonthBilled | kMonthCollected);
    EXPECT_EQ(MonthOf(2, 1), kMonthBilled | kMonthRemitted);
}

namespace {

// 乙社 holds a second contract, claim 3 (a 440 transfer fee), settled from October over four
// months of 15,000; both claims' lines read "乙社".
class SecondContract : public InvoicedMonths {
protected:
    void AddSecondContract(int startMonth = 10) {
        Account(Claim(3, "乙社", 440), "5555555");
        CHensaiPlan* p = Plan(3, 2023, startMonth, {15000, 15000, 15000, 15000});
        auto* settlement = new CHensaiPlan;
        settlement->CopyFrom(*p);
        cust.PlanList.Add(settlement);
    }
    void ClearAndRebuild() {
        ClearCreditorPlans(cust);
        BuildBillingPattern(cust);
        Check("cleared and built again");
    }
};

}  // namespace

namespace {

class ChangedMonthOpen : public SecondContract, public ::testing::WithParamInterface<int> {};

}  // namespace

// 乙社's November changed to 20,000, October and November invoiced and still open, then the second
// contract added (its fee 440 or, telling nothing, 0): the plans built again tie November's 20,000
// line to claim 2, whose month it was, the first of the name where the fee tells nothing, and not
// to none of them.
TEST_P(ChangedMonthOpen, RebuiltPlansTieTheLineToOneClaimOfTheName) {
    {
        CPlanMonthsKept kept(cust);
        RebalanceAfterChange(*PlanOf(2), 1, 5000, 0, 0);
    }
    ASSERT_NE(Bill(2023, 10), nullptr);
    ASSERT_NE(Bill(2023, 11), nullptr);
    AddSecondContract();
    cust.FindSaikensById(3)->transferFee = GetParam();
    ClearAndRebuild();
    EXPECT_EQ(Amounts(2), (std::vector<int>{15000, 20000, 15000, 15000, 15000, 15000, 15000, 10000}));
    EXPECT_EQ(PlanOf(2)->monthFlags[1], kMonthBilled);
    EXPECT_EQ(PlanOf(3)->monthFlags[1], 0);
    PayMonth(2023, 10);
    PayMonth(2023, 11);
    Check("October and November paid");
    EXPECT_EQ(Remitted(2), 35000);
    EXPECT_EQ(Remitted(3), 0);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

INSTANTIATE_TEST_SUITE_P(SecondFees, ChangedMonthOpen, ::testing::Values(440, 0));

// 丙社's billing plan moved to start in October, after October was invoiced, and a line of 5,000
// added to October's invoice under its name: the plan built again from its settlement plan
// (November on) starts in October again, keeps October at the 5,000 invoiced, and 丙社 is owed it.
TEST_F(SecondContract, MovedStartKeepsALineAddedAtAnotherAmount) {
    Account(Claim(3, "丙社", 0), "5555555");
    auto* settlement = new CHensaiPlan;
    settlement->CopyFrom(*Plan(3, 2023, 11, {15000, 15000, 15000, 15000}));
    cust.PlanList.Add(settlement);
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    PlanOf(3)->startMonth = 10;
    ASSERT_TRUE(AddInvoiceLine(cust, *october, "丙社", 5000, 0, ""));
    ClearAndRebuild();
    ASSERT_NE(PlanOf(3), nullptr);
    EXPECT_EQ(PlanOf(3)->startMonth, 10);
    EXPECT_EQ(Amounts(3), (std::vector<int>{5000, 15000, 15000, 25000}));
    EXPECT_EQ(PlanOf(3)->monthFlags[0], kMonthBilled);
    PayMonth(2023, 10);
    Check("October paid");
    EXPECT_EQ(Remitted(3), 5000);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

namespace {

// Both contracts of 乙社 (no fee either) changed for October before it was invoiced: two lines no
// plan built again holds, alike or not; a claim's fee changed after, so that it bills the lines'
// fee no longer.
struct COctoberChanges {
    int difference[2], feeAfter[2];
};
constexpr COctoberChanges kOctoberChanges[] = {
    {{5000, 5000}, {0, 0}}, {{5000, -5000}, {0, 0}}, {{5000, -5000}, {0, 880}}, {{5000, -5000}, {440, 0}}};

class ChangedLinesOfOneName : public SecondContract, public ::testing::WithParamInterface<int> {};

}  // namespace

// Each plan of the name missing October takes one of them, in the invoice's order, and 乙社 is
// owed both once October is paid.
TEST_P(ChangedLinesOfOneName, GoOneToEachClaimOfTheName) {
    const COctoberChanges& c = kOctoberChanges[GetParam()];
    AddSecondContract();
    cust.FindSaikensById(3)->transferFee = 0;
    for (int i : {0, 1}) {
        CPlanMonthsKept kept(cust);
        RebalanceAfterChange(*PlanOf(2 + i), 0, c.difference[i], 0, 0);
    }
    ASSERT_NE(Bill(2023, 10), nullptr);
    for (int i : {0, 1}) cust.FindSaikensById(2 + i)->transferFee = c.feeAfter[i];
    ClearAndRebuild();
    for (int i : {0, 1}) {
        EXPECT_EQ(PlanOf(2 + i)->monthAmounts[0], 15000 + c.difference[i]) << i;
        EXPECT_EQ(PlanOf(2 + i)->monthFlags[0], kMonthBilled) << i;
    }
    PayMonth(2023, 10);
    Check("October paid");
    EXPECT_EQ(Remitted(2) + Remitted(3), 30000 + c.difference[0] + c.difference[1]);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

INSTANTIATE_TEST_SUITE_P(AlikeOrNot, ChangedLinesOfOneName, ::testing::Range(0, (int)std::size(kOctoberChanges)));

namespace {

// 甲社 holds a second contract, claim 3 (no fee), settled from October over four months of 15,000;
// October invoiced, then both of 甲社's lines edited on the invoice page to 20,000 (a fee of 440,
// or of 880 that no claim bills) and 10,000 (no fee); a third contract of 甲社 (no fee, its plan
// from October too) added after, where given.
struct CEditedLines {
    int firstFee;
    bool thirdContract;
};
constexpr CEditedLines kEditedLines[] = {{440, false}, {440, true}, {880, false}};

class EditedLinesOfOneName : public SecondContract, public ::testing::WithParamInterface<int> {};

}  // namespace

// The plans built again tie each line to one claim of the name, the fee telling them apart where
// it can: 甲社 is owed both once October is paid, its third contract none.
TEST_P(EditedLinesOfOneName, GoOneToEachClaimByTheirFee) {
    const CEditedLines& c = kEditedLines[GetParam()];
    Account(Claim(3, "甲社", 0), "5555555");
    auto* settlement = new CHensaiPlan;
    settlement->CopyFrom(*Plan(3, 2023, 10, {15000, 15000, 15000, 15000}));
    cust.PlanList.Add(settlement);
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    for (INT_PTR k = 0; k < october->lines.GetSize(); ++k) {
        const CBill& l = *october->lines[k];
        if (l.Name != "甲社") continue;
        const bool first = l.Val == 25000;
        ASSERT_TRUE(EditInvoiceLine(cust, *october, k, l.Name, first ? 20000 : 10000, first ? c.firstFee : 0, l.Comment));
    }
    if (c.thirdContract) {
        Account(Claim(4, "甲社", 0), "6666666");
        auto* third = new CHensaiPlan;
        third->CopyFrom(*Plan(4, 2023, 10, {15000, 15000, 15000, 15000}));
        cust.PlanList.Add(third);
    }
    ClearAndRebuild();
    EXPECT_EQ(PlanOf(1)->monthAmounts[0], 20000);
    EXPECT_EQ(PlanOf(1)->monthFlags[0], kMonthBilled);
    EXPECT_EQ(PlanOf(3)->monthAmounts[0], 10000);
    EXPECT_EQ(PlanOf(3)->monthFlags[0], kMonthBilled);
    PayMonth(2023, 10);
    Check("October paid");
    EXPECT_EQ(Remitted(1), 20000);
    EXPECT_EQ(Remitted(3), 10000);
    EXPECT_EQ(Remitted(4), 0);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

INSTANTIATE_TEST_SUITE_P(FeesAndContracts, EditedLinesOfOneName, ::testing::Range(0, (int)std::size(kEditedLines)));

namespace {

class AddedLinesOfOneName : public SecondContract, public ::testing::WithParamInterface<int> {};

}  // namespace

// Both contracts of 乙社 (fees 0 and 440) have October's line taken off and typed again, 20,000
// then 10,000, the fees typed either way round: plans built again give each claim the line it
// billed, in the invoice's order, and 乙社 is owed both once October is paid.
TEST_P(AddedLinesOfOneName, GoBackToTheClaimsTheyBilled) {
    const int fees[2] = {GetParam(), 440 - GetParam()};
    AddSecondContract();
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    for (INT_PTR k = october->lines.GetSize() - 1; k >= 0; --k)
        if (october->lines[k]->Name == "乙社") DeleteInvoiceLine(cust, *october, k);
    ASSERT_TRUE(AddInvoiceLine(cust, *october, "乙社", 20000, fees[0], ""));
    ASSERT_TRUE(AddInvoiceLine(cust, *october, "乙社", 10000, fees[1], ""));
    ASSERT_EQ(PlanOf(2)->monthAmounts[0], 20000);
    ASSERT_EQ(PlanOf(3)->monthAmounts[0], 10000);
    ClearAndRebuild();
    EXPECT_EQ(PlanOf(2)->monthAmounts[0], 20000);
    EXPECT_EQ(PlanOf(3)->monthAmounts[0], 10000);
    for (int claim : {2, 3}) EXPECT_EQ(PlanOf(claim)->monthFlags[0], kMonthBilled) << claim;
    PayMonth(2023, 10);
    Check("October paid");
    EXPECT_EQ(Remitted(2), 20000);
    EXPECT_EQ(Remitted(3), 10000);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

INSTANTIATE_TEST_SUITE_P(FeesEitherWay, AddedLinesOfOneName, ::testing::Values(0, 440));


namespace {

// The second contract's month changed on the schedule page before October to December were
// invoiced for it (they never are: its contract came after); January, its last month, invoiced at
// what the change left it.
struct CLastMonthChange {
    int entry, difference, january;
};
constexpr CLastMonthChange kLastMonthChanges[] = {{2, 5000, 10000}, {0, -5000, 20000}};

class LastMonthInvoiced : public SecondContract, public ::testing::WithParamInterface<int> {};

}  // namespace

// The plan built again keeps its last month at the amount invoiced, lower or higher than its
// settlement plan's, and 乙社's second contract is paid it.
TEST_P(LastMonthInvoiced, KeepsTheAmountInvoiced) {
    const auto& c = kLastMonthChanges[GetParam()];
    PayMonth(2023, 10);
    PayMonth(2023, 11);
    PayMonth(2023, 12);
    AddSecondContract();
    {
        CPlanMonthsKept kept(cust);
        RebalanceAfterChange(*PlanOf(3), c.entry, c.difference, 0, 0);
    }
    ASSERT_NE(Bill(2024, 1), nullptr);
    ClearAndRebuild();
    ASSERT_NE(PlanOf(3), nullptr);
    EXPECT_EQ(PlanOf(3)->monthAmounts[3], c.january);
    EXPECT_TRUE(PlanOf(3)->monthFlags[3] & kMonthBilled);
    PayMonth(2024, 1);
    Check("January paid");
    EXPECT_EQ(Remitted(3), c.january);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

INSTANTIATE_TEST_SUITE_P(LowerOrHigher, LastMonthInvoiced, ::testing::Range(0, (int)std::size(kLastMonthChanges)));

// The second contract's billing plan started in November (its settlement plan in October) and
// claim 2's cut to four months: February bills only claim 3, paid and built. Built again, claim
// 2's plan covers February again and claim 3's no longer: February's line stays with claim 3's
// remittance, claim 2 takes none of it from the deposit.
TEST_F(SecondContract, RemittanceOfTheOtherClaimHoldsItsLineWhenBuiltAgain) {
    AddSecondContract();
    PlanOf(3)->startMonth = 11;
    ASSERT_TRUE(SetPlanTotal(cust, *PlanOf(2), 60000));
    for (int m : {10, 11, 12}) PayMonth(2023, m);
    for (int m : {1, 2}) PayMonth(2024, m);
    ASSERT_NE(cust.FindRemittance(3, 2024, 2), nullptr);
    const int held = cust.Demand.Azukarikin;
    ClearAndRebuild();
    EXPECT_EQ(cust.Demand.Azukarikin, held);
    EXPECT_EQ(PlanOf(2)->monthFlags[4], 0);
    EXPECT_EQ(Remitted(2), 60000);
    EXPECT_EQ(Remitted(3), 60000);
    EXPECT_EQ(Collected(cust, 2), 0);
}

// The second contract's plan moved to start in October, a month before its settlement plan, and
// October and November invoiced: the plan built again starts where its invoiced months are, and
// 乙社's second contract is paid both.
TEST_P(ClearedAndRebuilt, MovedStartKeepsTheSecondContractsInvoicedMonths) {
    const bool paidBeforeClear = GetParam();
    Account(Claim(3, "乙社", 440), "5555555");
    auto* settlement = new CHensaiPlan;
    settlement->CopyFrom(*Plan(3, 2023, 11, {15000, 15000, 15000, 15000}));
    cust.PlanList.Add(settlement);
    PlanOf(3)->startMonth = 10;
    for (int m : {10, 11}) {
        ASSERT_NE(Bill(2023, m), nullptr);
        if (paidBeforeClear) PayMonth(2023, m);
    }
    ClearCreditorPlans(cust);
    BuildBillingPattern(cust);
    Check("built again");
    ASSERT_NE(PlanOf(3), nullptr);
    EXPECT_EQ(PlanOf(3)->startMonth, 10);
    EXPECT_EQ(Amounts(3), (std::vector<int>{15000, 15000, 15000, 15000}));
    if (!paidBeforeClear) {
        PayMonth(2023, 10);
        PayMonth(2023, 11);
    }
    Check("October and November paid");
    EXPECT_EQ(Remitted(3), 30000);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

namespace {

// The second contract's billing plan moved on the schedule page away from its settlement plan's
// start, later or more than a month earlier, and the months it bills there invoiced.
class MovedStart : public InvoicedMonths, public ::testing::WithParamInterface<int> {
protected:
    // The second contract's settlement and billing plans, and its months invoiced.
    template <typename Case>
    void MoveAndBill(const Case& c) {
        Account(Claim(3, "乙社", 440), "5555555");
        auto* settlement = new CHensaiPlan;
        settlement->CopyFrom(*Plan(3, 2023, c.settlementStart, {15000, 15000, 15000, 15000}));
        cust.PlanList.Add(settlement);
        PlanOf(3)->startYear = 2023 + (c.movedStart - 1) / 12;
        PlanOf(3)->startMonth = (c.movedStart - 1) % 12 + 1;
        for (int m : c.billed) ASSERT_NE(Bill(2023 + (m - 1) / 12, (m - 1) % 12 + 1), nullptr);
    }
};

const struct {
    int settlementStart, movedStart;  // months of 2023 (13: January 2024)
    std::vector<int> billed;          // invoices made, months as above
    int owed;                         // what the second contract is invoiced over them
} kMovedStarts[] = {
    {10, 11, {10, 11, 12, 13, 14}, 60000},  // a month later: February bills it, its plan's last month
    {10, 12, {12, 13}, 30000},              // two months later, the months before never invoiced
    {12, 10, {10}, 15000},                  // two months earlier, November never invoiced
};

}  // namespace

// Cleared and built again from the settlement plan: the plan holds its invoiced months again, and
// once they are paid the second contract has received every line invoiced for it.
TEST_P(MovedStart, PlanBuiltAgainHoldsItsInvoicedMonths) {
    const auto& c = kMovedStarts[GetParam()];
    MoveAndBill(c);
    ClearCreditorPlans(cust);
    BuildBillingPattern(cust);
    Check("built again");
    ASSERT_NE(PlanOf(3), nullptr);
    for (int m : c.billed) PayMonth(2023 + (m - 1) / 12, (m - 1) % 12 + 1);
    Check("paid");
    EXPECT_EQ(Remitted(3), c.owed);
    EXPECT_EQ(Collected(cust, 3), 0);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

// The same, the plans cleared and then replaced by the latest ones (最新の返済計画案に置き換え).
TEST_P(MovedStart, PlansReplacedAfterTheClearHoldTheInvoicedMonths) {
    const auto& c = kMovedStarts[GetParam()];
    MoveAndBill(c);
    ClearCreditorPlans(cust);
    ASSERT_TRUE(ReplaceWithLatestPlans(cust));
    Check("replaced");
    for (int m : c.billed) PayMonth(2023 + (m - 1) / 12, (m - 1) % 12 + 1);
    Check("paid");
    EXPECT_EQ(Remitted(3), c.owed);
    EXPECT_EQ(Collected(cust, 3), 0);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

INSTANTIATE_TEST_SUITE_P(LaterOrEarlier, MovedStart, ::testing::Range(0, (int)std::size(kMovedStarts)));

namespace {

// 乙社's October sent and then reopened (its receipt taken back), its remittance going on
// November's money, October and November at another amount or fee.
class ReopenedThenCleared : public InvoicedMonths, public ::testing::WithParamInterface<int> {};

const struct {
    int octoberAmount, octoberFee, novemberAmount, novemberFee;
} kReopenedMonths[] = {
    {15000, 440, 15000, 0},
    {15000, 0, 15000, 440},
    {20000, 0, 15000, 0},
    {15000, 0, 20000, 0},
};

}  // namespace

// 請求予定をクリア and the plans built again: November, paid while October's remittance went out on
// its money, moves nothing from the deposit, and once October is paid again 乙社 is owed both
// months and holds nothing.
TEST_P(ReopenedThenCleared, PaidMonthTakesUpTheReopenedRemittanceAsItStands) {
    const auto& c = kReopenedMonths[GetParam()];
    for (int k : {0, 1}) {
        const int raise = (k == 0 ? c.octoberAmount : c.novemberAmount) - 15000;
        if (raise == 0) continue;
        CPlanMonthsKept kept(cust);
        RebalanceAfterChange(*PlanOf(2), k, raise, 0, 0);
    }
    cust.FindSaikensById(2)->transferFee = c.octoberFee;
    PayMonth(2023, 10);
    ASSERT_TRUE(FlipRemittance(cust, 2, 2023, 10, today));
    cust.FindSaikensById(2)->transferFee = c.novemberFee;
    PayMonth(2023, 11);
    ASSERT_TRUE(CancelReceipt(cust, 0));
    Check("October reopened");
    const int deposit = cust.Demand.Azukarikin, collected = Collected(cust, 2);
    ClearCreditorPlans(cust);
    BuildBillingPattern(cust);
    Check("built again");
    EXPECT_EQ(cust.Demand.Azukarikin, deposit) << GetParam();
    EXPECT_EQ(Collected(cust, 2), collected) << GetParam();
    PayMonth(2023, 10);
    Check("October paid again");
    EXPECT_EQ(Remitted(2), c.octoberAmount + c.novemberAmount) << GetParam();
    EXPECT_EQ(Collected(cust, 2), 0) << GetParam();
    EXPECT_EQ(cust.Demand.Azukarikin, 0) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(AmountsAndFees, ReopenedThenCleared, ::testing::Range(0, (int)std::size(kReopenedMonths)));

namespace {

// 乙社's amount held corrected below zero: November's money then leaves it below zero, or covers
// the deficit with some left.
class AmountCorrectedBelowZero : public InvoicedMonths, public ::testing::WithParamInterface<int> {};

}  // namespace

// 乙社's amount held corrected below zero on the remittance page, November paid, then 請求予定をクリア
// and the plans built again: no money came in or went out, so 預り金 and 乙社's collected amount
// stay as they were.
TEST_P(AmountCorrectedBelowZero, ClearAndRebuildLeaveIt) {
    PayMonth(2023, 10);
    ASSERT_TRUE(FlipRemittance(cust, 2, 2023, 10, today));
    const int now = CollectedInstalments(cust, 2);
    CorrectCollected(cust, 2, GetParam());
    adjusted += GetParam() - now;
    PayMonth(2023, 11);
    Check("November paid");
    const int deposit = cust.Demand.Azukarikin, collected = Collected(cust, 2);
    ClearCreditorPlans(cust);
    BuildBillingPattern(cust);
    Check("built again");
    EXPECT_EQ(cust.Demand.Azukarikin, deposit) << GetParam();
    EXPECT_EQ(Collected(cust, 2), collected) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Corrections, AmountCorrectedBelowZero, ::testing::Values(-20000, -5000));

namespace {

// 乙社 with three contracts (claims 2 and 4 without a fee, claim 3 with 440), each settled from
// October at 15,000 a month.
class ThreeContractsOfOneName : public SecondContract {
protected:
    void SetUp() override {
        SecondContract::SetUp();
        AddSecondContract();
        Account(Claim(4, "乙社", 0), "6666666");
        auto* settlement = new CHensaiPlan;
        settlement->CopyFrom(*Plan(4, 2023, 10, {15000, 15000, 15000, 15000}));
        cust.PlanList.Add(settlement);
    }
    const CBill* LineOf(int claimId) {
        const CBillMonth* october = cust.FindBillMonth(CDate(2023, 10, 1));
        return october ? InstalmentLineOfPlan(cust, *PlanOf(claimId), 2023, 10, kMonthBilled) : nullptr;
    }
    INT_PTR At(const CBill* line) {
        const CBillMonth* october = cust.FindBillMonth(CDate(2023, 10, 1));
        INT_PTR at = 0;
        while (at < october->lines.GetSize() && october->lines[at] != line) ++at;
        return at;
    }
};

}  // namespace

// Claim 3's October line edited to 12,000 where it stands, claim 2's taken off and typed again at
// 11,000: the plans built again keep each claim the month it was invoiced for, and each is sent it.
TEST_F(ThreeContractsOfOneName, LineTypedAgainAndLineEditedKeepTheirClaims) {
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    ASSERT_TRUE(EditInvoiceLine(cust, *october, At(LineOf(3)), "乙社", 12000, 440, ""));
    DeleteInvoiceLine(cust, *october, At(LineOf(2)));
    ASSERT_TRUE(AddInvoiceLine(cust, *october, "乙社", 11000, 0, ""));
    ASSERT_EQ(PlanOf(2)->monthAmounts[0], 11000);
    ASSERT_EQ(PlanOf(3)->monthAmounts[0], 12000);
    ClearAndRebuild();
    EXPECT_EQ(PlanOf(2)->monthAmounts[0], 11000);
    EXPECT_EQ(PlanOf(3)->monthAmounts[0], 12000);
    EXPECT_EQ(PlanOf(4)->monthAmounts[0], 15000);
    PayMonth(2023, 10);
    Check("October paid");
    EXPECT_EQ(Remitted(2), 11000);
    EXPECT_EQ(Remitted(3), 12000);
    EXPECT_EQ(Remitted(4), 15000);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

// 甲社's October line given 乙社's name where 乙社's second contract's line was taken off, then the
// plans built again: the line bills claim 3's October, whose fee it carries.
TEST_F(ThreeContractsOfOneName, LineRenamedThenRebuiltBillsTheFreeContract) {
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    DeleteInvoiceLine(cust, *october, At(LineOf(3)));
    ASSERT_TRUE(EditInvoiceLine(cust, *october, At(LineOf(1)), "乙社", 15000, 440, ""));
    Check("renamed");
    const CBill* renamed = LineOf(3);
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed->Fee, 440);
    EXPECT_EQ(LineOf(2)->Fee, 0);
    EXPECT_EQ(PlanOf(1)->monthFlags[0] & kMonthBilled, 0);
    ClearAndRebuild();
    EXPECT_EQ(PlanOf(1)->monthFlags[0] & kMonthBilled, 0);
    PayMonth(2023, 10);
    Check("October paid");
    EXPECT_EQ(Remitted(1), 0);
    EXPECT_EQ(Remitted(2), 15000);
    EXPECT_EQ(Remitted(3), 15000);
    EXPECT_EQ(Remitted(4), 15000);
    const CSendPlan* r = cust.FindRemittance(3, 2023, 10);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Fee, 440);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

// October paid and built, claim 2's remittance sent; claim 3's line taken off and 甲社's given
// 乙社's name: claim 2 keeps the line it was sent on, as it does when the line is typed again.
TEST_F(ThreeContractsOfOneName, LineRenamedLeavesASentContractItsLine) {
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    PayMonth(2023, 10);
    ASSERT_TRUE(FlipRemittance(cust, 2, 2023, 10, today));
    const CBill* sent = InstalmentLineOfPlan(cust, *PlanOf(2), 2023, 10, kMonthCollected);
    const CBill* third = InstalmentLineOfPlan(cust, *PlanOf(3), 2023, 10, kMonthCollected);
    DeleteInvoiceLine(cust, *october, At(third));
    Check("taken off");
    const CBill* first = InstalmentLineOfPlan(cust, *PlanOf(1), 2023, 10, kMonthCollected);
    CMessageBoxDriver::Instance().Reset();
    EXPECT_TRUE(EditInvoiceLine(cust, *october, At(first), "乙社", 15000, 440, ""));
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), "");
    Check("renamed");
    EXPECT_EQ(InstalmentLineOfPlan(cust, *PlanOf(2), 2023, 10, kMonthCollected), sent);
    EXPECT_EQ(InstalmentLineOfPlan(cust, *PlanOf(3), 2023, 10, kMonthCollected), first);
}

// 甲社's October sent and then reopened, its remittance going on November's money: November stays
// collected without a remittance of its own. 請求予定をクリア gives November back whole, its 440 fee
// with it; built again, November is taken up as it stood and, once October is paid again, 甲社 is
// owed both months and holds nothing.
TEST_F(InvoicedMonths, ClearGivesAMonthWithoutItsRemittanceBackWithItsFee) {
    PayMonth(2023, 10);
    ASSERT_TRUE(FlipRemittance(cust, 1, 2023, 10, today));
    PayMonth(2023, 11);
    ASSERT_TRUE(CancelReceipt(cust, 0));
    ASSERT_EQ(cust.FindRemittance(1, 2023, 11), nullptr);
    Check("October reopened");
    const int deposit = cust.Demand.Azukarikin, collected = Collected(cust, 1);
    ClearCreditorPlans(cust);
    Check("cleared");
    BuildBillingPattern(cust);
    Check("built again");
    EXPECT_EQ(Collected(cust, 1), collected);
    EXPECT_EQ(cust.Demand.Azukarikin, deposit);
    PayMonth(2023, 10);
    Check("October paid again");
    EXPECT_EQ(Remitted(1), 50000);
    EXPECT_EQ(Collected(cust, 1), 0);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

namespace {

// What follows 請求予定をクリア: the plans built again, made again from the latest plans, the fee
// plans made again first, or the clear given again.
const struct {
    const char* name;
    void (*after)(CCust&);
} kAfterTheClear[] = {
    {"built again", [](CCust& c) { BuildBillingPattern(c); }},
    {"latest plans", [](CCust& c) { ReplaceWithLatestPlans(c); }},
    {"fee plans first", [](CCust& c) { RebuildFeePlan(c); BuildBillingPattern(c); }},
    {"cleared twice", [](CCust& c) { ClearCreditorPlans(c); BuildBillingPattern(c); }},
    {"built, cleared and built", [](CCust& c) { BuildBillingPattern(c); ClearCreditorPlans(c); BuildBillingPattern(c); }},
};

class ClearedWithAMonthHeldUnsent : public InvoicedMonths, public ::testing::WithParamInterface<int> {};

}  // namespace

// 甲社's October sent, November and December paid, then October reopened: one collected month keeps
// an unsent remittance, the other has none. Whatever follows the clear, 甲社 is sent each month once.
TEST_P(ClearedWithAMonthHeldUnsent, EachMonthIsSentOnce) {
    const auto& s = kAfterTheClear[GetParam()];
    PayMonth(2023, 10);
    ASSERT_TRUE(FlipRemittance(cust, 1, 2023, 10, today));
    PayMonth(2023, 11);
    PayMonth(2023, 12);
    ASSERT_TRUE(CancelReceipt(cust, 0));
    Check("October reopened");
    ClearCreditorPlans(cust);
    Check("cleared");
    s.after(cust);
    Check(s.name);
    PayMonth(2023, 10);
    Check("October paid again");
    EXPECT_EQ(Remitted(1), 75000) << s.name;
    EXPECT_EQ(Remitted(2), 45000) << s.name;
    EXPECT_EQ(Collected(cust, 1), 0) << s.name;
    EXPECT_EQ(cust.Demand.Azukarikin, 0) << s.name;
}

INSTANTIATE_TEST_SUITE_P(Steps, ClearedWithAMonthHeldUnsent, ::testing::Range(0, (int)std::size(kAfterTheClear)));

namespace {

class LinesOfOneNameAndFeeCleared : public ThreeContractsOfOneName,
                                    public ::testing::WithParamInterface<std::tuple<int, const char*>> {};

}  // namespace

// As LineTypedAgainAndLineEditedKeepTheirClaims, whatever follows the clear, beside whatever text
// the settlement plans hold (another build's file may hold any): each claim keeps the month it was
// invoiced for, the texts stay as they were and the plans built carry nothing the clear kept.
TEST_P(LinesOfOneNameAndFeeCleared, EachClaimIsSentItsOwnLine) {
    const auto& s = kAfterTheClear[std::get<0>(GetParam())];
    const CString text = std::get<1>(GetParam());
    for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i) cust.PlanList[i]->planText = text;
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    ASSERT_TRUE(EditInvoiceLine(cust, *october, At(LineOf(3)), "乙社", 12000, 440, ""));
    DeleteInvoiceLine(cust, *october, At(LineOf(2)));
    ASSERT_TRUE(AddInvoiceLine(cust, *october, "乙社", 11000, 0, ""));
    ClearCreditorPlans(cust);
    Check("cleared");
    s.after(cust);
    Check(s.name);
    for (int claim : {2, 3, 4}) {
        ASSERT_NE(PlanOf(claim), nullptr) << s.name;
        EXPECT_EQ(WithoutBilledAmounts(PlanOf(claim)->planText), PlanOf(claim)->planText) << s.name << " " << claim;
    }
    for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i)
        EXPECT_EQ(WithoutBilledAmounts(cust.PlanList[i]->planText), text) << s.name << " " << i;
    PayMonth(2023, 10);
    Check("October paid");
    EXPECT_EQ(Remitted(2), 11000) << s.name;
    EXPECT_EQ(Remitted(3), 12000) << s.name;
    EXPECT_EQ(Remitted(4), 15000) << s.name;
    EXPECT_EQ(cust.Demand.Azukarikin, 0) << s.name;
}

INSTANTIATE_TEST_SUITE_P(StepsAndTexts, LinesOfOneNameAndFeeCleared,
                         ::testing::Combine(::testing::Range(0, (int)std::size(kAfterTheClear)),
                                            ::testing::Values("", "メモ;x", "B2023", "B202310=x;F2023", "S202310>2023")));

// Claim 4 at 20,000 a month, claims 2 and 4 (乙社, no fee) each given the other's October amount on
// the invoice: the plans built again from the settlement plans hold the amounts the other way round,
// and each claim is still sent what its own line invoiced.
TEST_F(ThreeContractsOfOneName, LinesOfOneNameAndFeeSwappedKeepTheirClaimsOverTheClear) {
    for (CHensaiPlan* p : {PlanOf(4), cust.PlanList[cust.PlanList.GetSize() - 1]})
        for (INT_PTR k = 0; k < p->monthAmounts.GetSize(); ++k) p->monthAmounts[k] = 20000;
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    const CBill* second = LineOf(2);
    const CBill* fourth = LineOf(4);
    ASSERT_TRUE(EditInvoiceLine(cust, *october, At(second), "乙社", 20000, 0, ""));
    ASSERT_TRUE(EditInvoiceLine(cust, *october, At(fourth), "乙社", 15000, 0, ""));
    ASSERT_EQ(PlanOf(2)->monthAmounts[0], 20000);
    ASSERT_EQ(PlanOf(4)->monthAmounts[0], 15000);
    Check("swapped");
    ClearAndRebuild();
    PayMonth(2023, 10);
    Check("October paid");
    EXPECT_EQ(Remitted(2), 20000);
    EXPECT_EQ(Remitted(3), 15000);
    EXPECT_EQ(Remitted(4), 15000);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

namespace {

class LinesOfOneNameAndFeeRotated
    : public ThreeContractsOfOneName,
      public ::testing::WithParamInterface<std::tuple<std::tuple<int, int, int>, std::pair<int, int>>> {};

}  // namespace

// Claims 2, 3 and 4 of 乙社 at 15,000, 20,000 and 25,000 a month, claim 2 at no fee and claims 3 and
// 4 at no fee or at 440 (all three of one name and fee, or two and one of another fee), their
// October lines given the amounts round in a ring (each the next one's, either way round), or along a
// chain ending in a third amount: the plans built again keep each claim the line it was invoiced, and
// each is sent it.
TEST_P(LinesOfOneNameAndFeeRotated, EachClaimKeepsItsLineOverTheClear) {
    const auto& [amounts, fees] = GetParam();
    cust.FindSaikensById(3)->transferFee = fees.first;
    cust.FindSaikensById(4)->transferFee = fees.second;
    const std::pair<int, int> monthly[] = {{3, 20000}, {4, 25000}};
    for (const auto& [claim, amount] : monthly) {
        for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i)
            if (cust.PlanList[i]->claimId == claim)
                for (INT_PTR k = 0; k < cust.PlanList[i]->monthAmounts.GetSize(); ++k) cust.PlanList[i]->monthAmounts[k] = amount;
        for (INT_PTR k = 0; k < PlanOf(claim)->monthAmounts.GetSize(); ++k) PlanOf(claim)->monthAmounts[k] = amount;
    }
    // Claim 2's line, claim 3's and claim 4's, as given, each at its claim's fee.
    const std::map<int, int> given{{2, std::get<0>(amounts)}, {3, std::get<1>(amounts)}, {4, std::get<2>(amounts)}};
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    std::map<int, const CBill*> lines;
    for (const auto& [claim, amount] : given) lines[claim] = LineOf(claim);
    for (const auto& [claim, amount] : given) {
        ASSERT_TRUE(EditInvoiceLine(cust, *october, At(lines[claim]), "乙社", amount, lines[claim]->Fee, ""));
    }
    for (const auto& [claim, amount] : given) {
        ASSERT_EQ(PlanOf(claim)->monthAmounts[0], amount) << claim;
    }
    Check("rotated");
    ClearAndRebuild();
    PayMonth(2023, 10);
    Check("October paid");
    for (const auto& [claim, amount] : given) EXPECT_EQ(Remitted(claim), amount) << claim;
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

INSTANTIATE_TEST_SUITE_P(Rings, LinesOfOneNameAndFeeRotated,
                         ::testing::Combine(::testing::Values(std::tuple{20000, 25000, 15000}, std::tuple{25000, 15000, 20000},
                                                              std::tuple{20000, 25000, 17000}, std::tuple{17000, 15000, 20000}),
                                            ::testing::Values(std::pair{0, 0}, std::pair{440, 0}, std::pair{0, 440},
                                                              std::pair{440, 440})));

namespace {

// Claims 2, 3 and 4 of 乙社 at 15,000, 20,000 and 25,000 a month and at the fees of one setup;
// their October lines each given one of 15,000, 20,000, 25,000 or 17,000 (every combination, the
// first claim's amount the lowest figure of the index in fours).
const int kOctoberAmounts[] = {15000, 20000, 25000, 17000};
const std::tuple<int, int, int> kFeesOfTheName[] = {{0, 220, 440}, {440, 0, 220}, {0, 0, 440}};

class LinesOfOneNameAtAnyFee : public ThreeContractsOfOneName, public ::testing::WithParamInterface<std::tuple<int, int>> {};

}  // namespace

// Whatever fee each contract of the name bills, a line's amount does not take it to another claim
// over the clear: each claim keeps the line it was invoiced, and each is sent it.
TEST_P(LinesOfOneNameAtAnyFee, EachClaimKeepsItsLineOverTheClear) {
    const auto [combination, setup] = GetParam();
    const auto [fee2, fee3, fee4] = kFeesOfTheName[setup];
    const std::map<int, int> fees{{2, fee2}, {3, fee3}, {4, fee4}};
    for (const auto& [claim, fee] : fees) cust.FindSaikensById(claim)->transferFee = fee;
    const std::pair<int, int> monthly[] = {{3, 20000}, {4, 25000}};
    for (const auto& [claim, amount] : monthly) {
        for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i)
            if (cust.PlanList[i]->claimId == claim)
                for (INT_PTR k = 0; k < cust.PlanList[i]->monthAmounts.GetSize(); ++k) cust.PlanList[i]->monthAmounts[k] = amount;
        for (INT_PTR k = 0; k < PlanOf(claim)->monthAmounts.GetSize(); ++k) PlanOf(claim)->monthAmounts[k] = amount;
    }
    const std::map<int, int> given{{2, kOctoberAmounts[combination % 4]},
                                   {3, kOctoberAmounts[combination / 4 % 4]},
                                   {4, kOctoberAmounts[combination / 16 % 4]}};
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    std::map<int, const CBill*> lines;
    for (const auto& [claim, amount] : given) lines[claim] = LineOf(claim);
    for (const auto& [claim, amount] : given) {
        ASSERT_NE(lines[claim], nullptr) << claim;
        ASSERT_EQ(lines[claim]->Fee, fees.at(claim)) << claim;
        ASSERT_TRUE(EditInvoiceLine(cust, *october, At(lines[claim]), "乙社", amount, lines[claim]->Fee, ""));
    }
    for (const auto& [claim, amount] : given) {
        ASSERT_EQ(PlanOf(claim)->monthAmounts[0], amount) << claim;
    }
    Check("edited");
    ClearAndRebuild();
    for (const auto& [claim, amount] : given) {
        ASSERT_NE(PlanOf(claim), nullptr) << claim;
        EXPECT_EQ(PlanOf(claim)->monthAmounts[0], amount) << claim;
    }
    PayMonth(2023, 10);
    Check("October paid");
    for (const auto& [claim, amount] : given) EXPECT_EQ(Remitted(claim), amount) << claim;
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

INSTANTIATE_TEST_SUITE_P(AmountsAndFees, LinesOfOneNameAtAnyFee,
                         ::testing::Combine(::testing::Range(0, 64), ::testing::Range(0, (int)std::size(kFeesOfTheName))));

namespace {

// Claims 2, 3 and 4 of 乙社 at 0, 220 and 440, at 15,000, 20,000 and 25,000 a month, claims 2 and 3
// given each other's amount on their October line; then what else a clerk does before the clear.
struct CSwappedThen {
    const char* name;
    std::function<void(class LinesSwappedAtOtherFees&)> then;
    int months;      // the months whose lines are swapped (October, or October and November)
    int charge = 0;  // the office's own charge billed beside them
};

class LinesSwappedAtOtherFees : public ThreeContractsOfOneName, public ::testing::WithParamInterface<int> {
public:
    using MoneyChecked::cust;
    using MoneyChecked::PayMonth;
    using MoneyChecked::today;
    void Swap(int month) {
        CBillMonth* bill = cust.FindBillMonth(CDate(2023, month, 1));
        if (!bill) bill = Bill(2023, month);
        ASSERT_NE(bill, nullptr);
        const CBill* second = InstalmentLineOfPlan(cust, *PlanOf(2), 2023, month, kMonthBilled);
        const CBill* third = InstalmentLineOfPlan(cust, *PlanOf(3), 2023, month, kMonthBilled);
        ASSERT_NE(second, nullptr);
        ASSERT_NE(third, nullptr);
        auto at = [&](const CBill* l) {
            INT_PTR k = 0;
            while (k < bill->lines.GetSize() && bill->lines[k] != l) ++k;
            return k;
        };
        ASSERT_TRUE(EditInvoiceLine(cust, *bill, at(second), "乙社", 20000, 0, ""));
        ASSERT_TRUE(EditInvoiceLine(cust, *bill, at(third), "乙社", 15000, 220, ""));
    }
    void SetSettlement(int claimId, int amount) {
        for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i)
            if (cust.PlanList[i]->claimId == claimId)
                for (INT_PTR k = 0; k < cust.PlanList[i]->monthAmounts.GetSize(); ++k) cust.PlanList[i]->monthAmounts[k] = amount;
    }
};

const CSwappedThen kSwappedThen[] = {
    {"nothing more", [](LinesSwappedAtOtherFees&) {}, 1},
    {"October paid", [](LinesSwappedAtOtherFees& t) { t.PayMonth(2023, 10); }, 1},
    {"October paid and sent",
     [](LinesSwappedAtOtherFees& t) {
         t.PayMonth(2023, 10);
         for (int claim : {2, 3, 4}) {
             ASSERT_TRUE(FlipRemittance(t.cust, claim, 2023, 10, t.today)) << claim;
         }
     },
     1},
    {"November swapped too", [](LinesSwappedAtOtherFees& t) { t.Swap(11); }, 2},
    {"November swapped and October paid",
     [](LinesSwappedAtOtherFees& t) {
         t.PayMonth(2023, 10);
         t.Swap(11);
     },
     2},
    {"settlement amounts changed since",
     [](LinesSwappedAtOtherFees& t) {
         t.SetSettlement(2, 18000);
         t.SetSettlement(3, 30000);
     },
     1},
    {"a remark line of the name at a swapped amount",
     [](LinesSwappedAtOtherFees& t) {
         ASSERT_TRUE(AddInvoiceLine(t.cust, *t.cust.FindBillMonth(CDate(2023, 10, 1)), "乙社", 20000, 0, "立替"));
     },
     1, 20000},
};

}  // namespace

// Whatever followed the swap, the plans built again after the clear keep each claim the lines it was
// invoiced, and once every month is paid each is sent them.
TEST_P(LinesSwappedAtOtherFees, EachClaimKeepsItsLinesOverTheClear) {
    const CSwappedThen& c = kSwappedThen[GetParam()];
    const std::tuple<int, int, int> setup[] = {{2, 0, 15000}, {3, 220, 20000}, {4, 440, 25000}};
    for (const auto& [claim, fee, amount] : setup) {
        cust.FindSaikensById(claim)->transferFee = fee;
        SetSettlement(claim, amount);
        for (INT_PTR k = 0; k < PlanOf(claim)->monthAmounts.GetSize(); ++k) PlanOf(claim)->monthAmounts[k] = amount;
    }
    Swap(10);
    c.then(*this);
    if (HasFatalFailure()) return;
    Check(c.name);
    ClearAndRebuild();
    for (int m = 10; m < 10 + c.months; ++m) {
        const CBillMonth* b = cust.FindBillMonth(CDate(2023, m, 1));
        ASSERT_NE(b, nullptr);
        if (!b->IsPaid()) PayMonth(2023, m);
    }
    // Once paid, the office's charge stays in the ledger beside what the case holds.
    adjusted -= c.charge;
    BuildRemittances(cust);
    Check("paid");
    EXPECT_EQ(Remitted(2), 20000 * c.months) << c.name;
    EXPECT_EQ(Remitted(3), 15000 * c.months) << c.name;
    EXPECT_EQ(Remitted(4), 25000 * c.months) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Steps, LinesSwappedAtOtherFees, ::testing::Range(0, (int)std::size(kSwappedThen)));

// Two contracts of 乙社 alone at no fee, claim 3 at 20,000 a month, their October lines given each
// other's amount: the plans built again hold the amounts the other way round, and each claim is
// still sent what its own line invoiced.
TEST_F(SecondContract, LinesOfOneNameAndFeeSwappedKeepTheirClaimsOverTheClear) {
    AddSecondContract();
    cust.FindSaikensById(3)->transferFee = 0;
    for (CHensaiPlan* p : {PlanOf(3), cust.PlanList[cust.PlanList.GetSize() - 1]})
        for (INT_PTR k = 0; k < p->monthAmounts.GetSize(); ++k) p->monthAmounts[k] = 20000;
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    auto at = [&](int claimId) {
        const CBill* line = InstalmentLineOfPlan(cust, *PlanOf(claimId), 2023, 10, kMonthBilled);
        INT_PTR i = 0;
        while (i < october->lines.GetSize() && october->lines[i] != line) ++i;
        return i;
    };
    const INT_PTR second = at(2), third = at(3);
    ASSERT_TRUE(EditInvoiceLine(cust, *october, second, "乙社", 20000, 0, ""));
    ASSERT_TRUE(EditInvoiceLine(cust, *october, third, "乙社", 15000, 0, ""));
    ASSERT_EQ(PlanOf(2)->monthAmounts[0], 20000);
    ASSERT_EQ(PlanOf(3)->monthAmounts[0], 15000);
    Check("swapped");
    ClearAndRebuild();
    PayMonth(2023, 10);
    Check("October paid");
    EXPECT_EQ(Remitted(2), 20000);
    EXPECT_EQ(Remitted(3), 15000);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

namespace {

class LinesOfOneNameAndFeeEdited : public SecondContract, public ::testing::WithParamInterface<std::pair<int, int>> {};

}  // namespace

// Two contracts of 乙社 alone at no fee, claim 2 at 15,000 a month and claim 3 at 20,000, their
// October lines edited to each other's amount, to a third, or one to the other's and one to a third:
// the plans built again give each claim the line it was invoiced, and each is sent it.
TEST_P(LinesOfOneNameAndFeeEdited, EachClaimKeepsItsLineOverTheClear) {
    AddSecondContract();
    cust.FindSaikensById(3)->transferFee = 0;
    for (CHensaiPlan* p : {PlanOf(3), cust.PlanList[cust.PlanList.GetSize() - 1]})
        for (INT_PTR k = 0; k < p->monthAmounts.GetSize(); ++k) p->monthAmounts[k] = 20000;
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    auto at = [&](int claimId) {
        const CBill* line = InstalmentLineOfPlan(cust, *PlanOf(claimId), 2023, 10, kMonthBilled);
        INT_PTR i = 0;
        while (i < october->lines.GetSize() && october->lines[i] != line) ++i;
        return i;
    };
    const auto [second, third] = GetParam();
    const INT_PTR atSecond = at(2), atThird = at(3);
    ASSERT_TRUE(EditInvoiceLine(cust, *october, atSecond, "乙社", second, 0, ""));
    ASSERT_TRUE(EditInvoiceLine(cust, *october, atThird, "乙社", third, 0, ""));
    ASSERT_EQ(PlanOf(2)->monthAmounts[0], second);
    ASSERT_EQ(PlanOf(3)->monthAmounts[0], third);
    Check("edited");
    ClearAndRebuild();
    PayMonth(2023, 10);
    Check("October paid");
    EXPECT_EQ(Remitted(2), second);
    EXPECT_EQ(Remitted(3), third);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

INSTANTIATE_TEST_SUITE_P(Amounts, LinesOfOneNameAndFeeEdited,
                         ::testing::Values(std::pair{20000, 15000}, std::pair{20000, 20000}, std::pair{15000, 15000},
                                           std::pair{17000, 17000}, std::pair{20000, 17000}, std::pair{17000, 15000},
                                           std::pair{15000, 17000}, std::pair{17000, 20000}));

// As ClearGivesAMonthWithoutItsRemittanceBackWithItsFee with December invoiced before the clear and
// October paid again before the plans are built again: November's money left with October's
// remittance, so the clear gives none of it to the deposit to pay December with.
TEST_F(InvoicedMonths, MonthPaidWhileTheClaimStandsBelowZeroIsSentOnce) {
    PayMonth(2023, 10);
    ASSERT_TRUE(FlipRemittance(cust, 1, 2023, 10, today));
    PayMonth(2023, 11);
    ASSERT_NE(Bill(2023, 12), nullptr);
    ASSERT_TRUE(CancelReceipt(cust, 0));
    ClearCreditorPlans(cust);
    Check("cleared");
    ASSERT_EQ(PostReceipt(cust, CDate(2023, 12, 28), 50440, CObvention::kTransfer, "", ""), 1);
    BuildRemittances(cust);
    Check("October paid again without plans");
    // The money given back for November left with October's remittance: it pays no other invoice.
    EXPECT_FALSE(cust.FindBillMonth(CDate(2023, 12, 1))->IsPaid());
    BuildBillingPattern(cust);
    Check("built again");
    BuildRemittances(cust);
    Check("remittances built");
    if (!cust.FindBillMonth(CDate(2023, 12, 1))->IsPaid()) PayMonth(2023, 12);
    Check("December paid");
    EXPECT_EQ(Remitted(1), 75000);
    EXPECT_EQ(Remitted(2), 45000);
    EXPECT_EQ(Collected(cust, 1), 0);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

namespace {

class RenamedBesideASentContract : public ThreeContractsOfOneName,
                                   public ::testing::WithParamInterface<std::tuple<int, int, int>> {};

}  // namespace

// October paid and built, one contract of 乙社 sent, another's line taken off, 甲社's line given 乙社's
// name: each contract is sent its 15,000 with the fee of its line, 甲社 nothing.
TEST_P(RenamedBesideASentContract, EachContractKeepsItsFee) {
    const auto [sentClaim, freedClaim, fee] = GetParam();
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    PayMonth(2023, 10);
    ASSERT_TRUE(FlipRemittance(cust, sentClaim, 2023, 10, today));
    DeleteInvoiceLine(cust, *october, At(InstalmentLineOfPlan(cust, *PlanOf(freedClaim), 2023, 10, kMonthCollected)));
    Check("taken off");
    const CBill* first = InstalmentLineOfPlan(cust, *PlanOf(1), 2023, 10, kMonthCollected);
    ASSERT_NE(first, nullptr);
    const bool renamed = EditInvoiceLine(cust, *october, At(first), "乙社", 15000, fee, "");
    Check("renamed");
    if (!renamed) return;
    BuildRemittances(cust);
    Check("built");
    FlipRemittanceMonth(cust, 2023, 10, today);
    Check("sent");
    EXPECT_EQ(Remitted(1), 0);
    for (int claim : {2, 3, 4}) {
        const CSendPlan* r = cust.FindRemittance(claim, 2023, 10);
        ASSERT_NE(r, nullptr) << claim;
        EXPECT_EQ(r->Val, 15000) << claim;
        EXPECT_EQ(r->Fee, claim == freedClaim ? fee : claim == 3 ? 440 : 0) << claim;
    }
}

INSTANTIATE_TEST_SUITE_P(Contracts, RenamedBesideASentContract,
                         ::testing::Values(std::make_tuple(2, 3, 440), std::make_tuple(2, 4, 0), std::make_tuple(3, 2, 0),
                                           std::make_tuple(3, 4, 0), std::make_tuple(4, 2, 0), std::make_tuple(4, 3, 440),
                                           std::make_tuple(2, 4, 440), std::make_tuple(4, 3, 0)));

// October paid and every contract of 乙社 sent, November paid by a second receipt: 甲社's October line
// given 乙社's name finds no month of 乙社 to bill and is refused; the second receipt taken back and
// paid again, each creditor is sent exactly both months.
TEST_F(ThreeContractsOfOneName, RenameRefusedBesideASecondReceiptMovesNothing) {
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    PayMonth(2023, 10);
    for (int claim : {2, 3, 4}) ASSERT_TRUE(FlipRemittance(cust, claim, 2023, 10, today));
    PayMonth(2023, 11);
    Check("November paid");
    const int deposit = cust.Demand.Azukarikin, collected = Collected(cust, 1);
    const CBill* first = InstalmentLineOfPlan(cust, *PlanOf(1), 2023, 10, kMonthCollected);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(EditInvoiceLine(cust, *cust.FindBillMonth(CDate(2023, 10, 1)), At(first), "乙社", 25000, 440, ""));
    Check("refused");
    EXPECT_EQ(cust.Demand.Azukarikin, deposit);
    EXPECT_EQ(Collected(cust, 1), collected);
    EXPECT_EQ(InstalmentLineOfPlan(cust, *PlanOf(1), 2023, 10, kMonthCollected), first);
    ASSERT_TRUE(CancelReceipt(cust, 1));
    Check("November reopened");
    const CBillMonth* november = cust.FindBillMonth(CDate(2023, 11, 1));
    ASSERT_EQ(PostReceipt(cust, CDate(2023, 11, 28), (int)november->GetTotal(1), CObvention::kTransfer, "", ""), 1);
    BuildRemittances(cust);
    FlipRemittanceMonth(cust, 2023, 10, today);
    FlipRemittanceMonth(cust, 2023, 11, today);
    Check("all sent");
    EXPECT_EQ(Remitted(1), 50000);
    for (int claim : {2, 3, 4}) EXPECT_EQ(Remitted(claim), 30000) << claim;
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

// 乙社's October line edited to 20,000 with a 440 fee and paid, its November sent and then taken
// back (October's money went out with it), a second contract of 乙社 with that fee added and the
// plans cleared and built again: October's line goes to the new contract, and once November is paid
// again each contract has received what was invoiced for it and nothing stays collected.
TEST_F(SecondContract, MonthSpentAheadOfItsPaymentIsOwedOverTheClear) {
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    INT_PTR at = 0;
    while (at < october->lines.GetSize() && october->lines[at]->Name != "乙社") ++at;
    ASSERT_TRUE(EditInvoiceLine(cust, *october, at, "乙社", 20000, 440, ""));
    PayMonth(2023, 10);
    PayMonth(2023, 11);
    ASSERT_TRUE(FlipRemittance(cust, 2, 2023, 11, today));
    ASSERT_TRUE(CancelReceipt(cust, 1));
    Check("November taken back");
    ASSERT_EQ(Collected(cust, 2), 5440);
    AddSecondContract();
    ClearAndRebuild();
    PayMonth(2023, 11);
    Check("November paid again");
    for (INT_PTR i = cust.Demand.remittances.GetSize() - 1; i >= 0; --i) {
        const CSendPlan* r = cust.Demand.remittances[i];
        if (!r->IsSent()) {
            ASSERT_TRUE(FlipRemittance(cust, r->claimId, r->planMonth.year, r->planMonth.month, today));
        }
    }
    Check("everything sent");
    for (int claim : {1, 2, 3}) EXPECT_EQ(Collected(cust, claim), 0) << claim;
    EXPECT_EQ(Remitted(2) + Remitted(3), 20000 + 15000);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

// Claim 4's billing plan moved a month later, October to February invoiced, then its fee changed
// (振込代行) and the plans cleared and built again: February's line, after the end of claim 4's
// settlement plan and of claim 3's, with a fee claim 4 no longer bills, is claim 4's still, and
// once everything is paid each contract has received every line invoiced for it.
TEST_F(ThreeContractsOfOneName, MovedLaterKeepsItsLastMonthWhenTheFeeChanged) {
    PlanOf(4)->startMonth = 11;
    for (int m : {10, 11, 12}) ASSERT_NE(Bill(2023, m), nullptr);
    for (int m : {1, 2}) ASSERT_NE(Bill(2024, m), nullptr);
    cust.FindSaikensById(4)->transferFee = 440;
    ClearAndRebuild();
    for (int m : {10, 11, 12}) PayMonth(2023, m);
    for (int m : {1, 2}) PayMonth(2024, m);
    Check("paid");
    EXPECT_EQ(Remitted(4), 60000);
    EXPECT_EQ(Remitted(2) + Remitted(3) + Remitted(4), 15000 * 5 + 15000 * 4 + 60000);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

// 甲社's second contract (fee 440) moved a month earlier and billed in November, claim 1's March
// line edited to 30,000, then claim 1's fee changed (振込代行) and the plans cleared and built again:
// the second contract's plan goes back to November, letting March's line go to claim 1 again, and
// once paid 甲社 has received every line invoiced for it.
TEST_F(SecondContract, MovedStartLetsAnotherContractsEditedLineGo) {
    Account(Claim(3, "甲社", 440), "5555555");
    auto* settlement = new CHensaiPlan;
    settlement->CopyFrom(*Plan(3, 2023, 12, {15000, 15000, 15000, 15000}));
    cust.PlanList.Add(settlement);
    PlanOf(3)->startMonth = 11;
    for (int m : {10, 11}) ASSERT_NE(Bill(2023, m), nullptr);
    CBillMonth* march = Bill(2024, 3);
    ASSERT_NE(march, nullptr);
    INT_PTR at = 0;
    while (at < march->lines.GetSize() && march->lines[at]->Name != "甲社") ++at;
    ASSERT_TRUE(EditInvoiceLine(cust, *march, at, "甲社", 30000, 440, ""));
    cust.FindSaikensById(1)->transferFee = 0;
    ClearAndRebuild();
    for (int m : {10, 11}) PayMonth(2023, m);
    PayMonth(2024, 3);
    Check("paid");
    EXPECT_EQ(Remitted(1) + Remitted(3), 25000 + 25000 + 15000 + 30000);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

// October to December invoiced and open, 請求予定をクリア, and a receipt of two months posted before
// the plans are built again: the creditors' lines no plan holds yet wait in the deposit for their
// plans, so that receipt pays October and November only; built again, the creditors are owed both.
TEST_F(InvoicedMonths, ReceiptWhileThePlansAreClearedPaysNoMoreThanItBrings) {
    for (int m : {10, 11, 12}) ASSERT_NE(Bill(2023, m), nullptr);
    ClearCreditorPlans(cust);
    ASSERT_EQ(PostReceipt(cust, CDate(2023, 12, 28), 2 * 50440, CObvention::kTransfer, "", ""), 1);
    Check("paid without plans");
    EXPECT_TRUE(cust.FindBillMonth(CDate(2023, 11, 1))->IsPaid());
    EXPECT_FALSE(cust.FindBillMonth(CDate(2023, 12, 1))->IsPaid());
    BuildBillingPattern(cust);
    BuildRemittances(cust);
    Check("built again");
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
    EXPECT_EQ(Remitted(1), 50000);
    EXPECT_EQ(Remitted(2), 30000);
    PayMonth(2023, 12);
    Check("December paid");
    EXPECT_EQ(Remitted(1), 75000);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

namespace {

// A file in which one case holds a voucher number twice (its counter was set back: BILL.TXT lost,
// reset or restored from a backup, or the case came with invoices of another office): February's
// invoice took November's 00000002. October to February are each paid by a receipt of their own
// (R0 to R4, 50,440 each) and November went out to the creditors and the office. Half the runs on
// a file whose receipts name no month (their invoices renamed since): the order of the receipts
// tells the invoices apart.
class RepeatedNumber : public MoneyChecked, public ::testing::WithParamInterface<std::tuple<int, bool>> {
public:
    using MoneyChecked::cust;

protected:
    void SetUp() override {
        MoneyChecked::SetUp();
        for (const CDate& m : {CDate(2023, 10, 1), CDate(2023, 11, 1), CDate(2023, 12, 1), CDate(2024, 1, 1), CDate(2024, 2, 1)}) {
            ASSERT_NE(Bill(m.year, m.month), nullptr);
            if (m.year == 2024 && m.month == 2) cust.Demand.bills[4]->Number = cust.Demand.bills[1]->Number;
            PayMonth(m.year, m.month);
            if (m.month == 11) {
                ASSERT_EQ(FlipRemittanceMonth(cust, 2023, 11, today), 3);
            }
        }
        ASSERT_EQ(cust.Demand.receipts[4]->Number, "00000002");
        ASSERT_EQ(cust.Demand.receipts[1]->Number, "00000002");
        if (std::get<1>(GetParam()))
            for (INT_PTR i = 0; i < cust.Demand.receipts.GetSize(); ++i) cust.Demand.receipts[i]->Name = "振込";
        Check("set up");
        ASSERT_EQ(cust.Demand.Azukarikin, 0);
        CMessageBoxDriver::Instance().Reset();
    }
    bool Paid(int year, int month) { return cust.FindBillMonth(CDate(year, month, 1))->IsPaid(); }

public:
    INT_PTR ReceiptLineOf(INT_PTR receipt) { return FindReceiptLedgerLine(cust, *cust.Demand.receipts[receipt]); }
    CDaifuku LineOf(INT_PTR receipt) {
        CDaifuku v;
        v.CopyFrom(*cust.Demand.ledger[ReceiptLineOf(receipt)]);
        return v;
    }
};

const struct {
    const char* step;
    std::function<bool(RepeatedNumber&)> takeBack;
    bool novemberPaid, februaryPaid;
    int held;  // 預り金 afterwards
} kRepeatedNumberTakeBacks[] = {
    {"February's receipt taken back", [](RepeatedNumber& t) { return CancelReceipt(t.cust, 4); }, true, false, 0},
    {"February's receipt line deleted", [](RepeatedNumber& t) { return DeleteLedgerLine(t.cust, t.ReceiptLineOf(4)); },
     true, false, 0},
    // The line stays as a plain deposit: its money stays held.
    {"February's receipt line corrected to another item",
     [](RepeatedNumber& t) {
         CDaifuku v = t.LineOf(4);
         v.kindText = "雑収入";
         return CorrectLedgerLine(t.cust, t.ReceiptLineOf(4), v);
     },
     true, false, 50440},
    // November went out: its creditors and the office are owed what the client no longer paid.
    {"November's receipt taken back", [](RepeatedNumber& t) { return CancelReceipt(t.cust, 1); }, false, true, 0},
    {"November's receipt line cut to 440",
     [](RepeatedNumber& t) {
         CDaifuku v = t.LineOf(1);
         v.Val = 440;
         return CorrectLedgerLine(t.cust, t.ReceiptLineOf(1), v);
     },
     false, true, 440},
};

}  // namespace

// A receipt taken back reopens exactly the invoices it paid, whichever of the two invoices of one
// number that is: the other stays paid and its money stays where it went.
TEST_P(RepeatedNumber, TakeBackReopensOnlyTheInvoiceItsReceiptPaid) {
    const auto& t = kRepeatedNumberTakeBacks[std::get<0>(GetParam())];
    ASSERT_TRUE(t.takeBack(*this)) << t.step;
    BuildRemittances(cust);
    Check(t.step);
    EXPECT_EQ(Paid(2023, 11), t.novemberPaid) << t.step;
    EXPECT_EQ(Paid(2024, 2), t.februaryPaid) << t.step;
    EXPECT_TRUE(Paid(2023, 10) && Paid(2023, 12) && Paid(2024, 1)) << t.step;
    EXPECT_EQ(cust.Demand.Azukarikin, t.held) << t.step;
    for (int claim : {0, 1, 2}) {
        EXPECT_TRUE(cust.FindRemittance(claim, 2023, 11)->IsSent()) << t.step << ": November stays sent, " << claim;
        // February reopened owes nothing for it.
        if (!t.februaryPaid) {
            EXPECT_EQ(cust.FindRemittance(claim, 2024, 2), nullptr) << t.step << ": " << claim;
        }
    }
    // What the client still owes is asked once: November's or February's invoice, at its own amount.
    CDate due;
    EXPECT_EQ(GetMonthlyBillAmount(cust, CDate(2024, 2, 1), due), 50440 + 50440 - t.held) << t.step;
}

INSTANTIATE_TEST_SUITE_P(TakeBacks, RepeatedNumber,
                         ::testing::Combine(::testing::Range(0, (int)std::size(kRepeatedNumberTakeBacks)),
                                            ::testing::Bool()));
namespace {

// October paid and sent to 甲社 (25,000 and its 440 fee), 乙社 and the office; on a file written
// before ledger lines named their remittance when the parameter says so.
class SentLineCorrected : public MoneyChecked {
protected:
    void Send(bool writtenBefore) {
        PayMonth(2023, 10);
        ASSERT_EQ(FlipRemittanceMonth(cust, 2023, 10, today), 3);
        if (writtenBefore) ForgetLineKeys(cust);
        Check("sent");
        CMessageBoxDriver::Instance().Reset();
    }
    INT_PTR LineIndex(const char* text) const {
        for (INT_PTR i = 0; i < cust.Demand.ledger.GetSize(); ++i)
            if (cust.Demand.ledger[i]->Comment == text) return i;
        return -1;
    }
    int LinesOf(const CSendPlan& r) const {
        int n = 0;
        for (INT_PTR i = 0; i < cust.Demand.ledger.GetSize(); ++i) n += IsLineOfRemittance(cust, *cust.Demand.ledger[i], r);
        return n;
    }
    int CountOf(const char* text) const {
        int n = 0;
        for (INT_PTR i = 0; i < cust.Demand.ledger.GetSize(); ++i) n += cust.Demand.ledger[i]->Comment == text;
        return n;
    }
};

const struct {
    const char* text;
    const char* note;
} kSentLineNotes[] = {{"甲社(2023-10)", "甲社(2023-10) 振込済"}, {"振込手数料", "甲社分の手数料"}};

class SentLineNoted : public SentLineCorrected, public ::testing::WithParamInterface<std::tuple<int, bool>> {};

}  // namespace

// A note given to 甲社's line or to its fee's line leaves both that remittance's: flipped back to
// unsent, both lines go and the bulk window owes 甲社 once; sent again, one line of each is written.
TEST_P(SentLineNoted, KeepsTheLinesTheRemittances) {
    const auto& n = kSentLineNotes[std::get<0>(GetParam())];
    Send(std::get<1>(GetParam()));
    const INT_PTR at = LineIndex(n.text);
    ASSERT_GE(at, 0);
    CDaifuku v;
    v.CopyFrom(*cust.Demand.ledger[at]);
    v.Comment = n.note;
    ASSERT_TRUE(CorrectLedgerLine(cust, at, v));
    EXPECT_TRUE(CMessageBoxDriver::Instance().MessageBoxes().empty());
    Check(n.note);
    EXPECT_EQ(LinesOf(*cust.FindRemittance(1, 2023, 10)), 1);
    ASSERT_TRUE(FlipRemittance(cust, 1, 2023, 10, today));
    Check("flipped to unsent");
    EXPECT_EQ(LineIndex(n.note), -1);
    EXPECT_EQ(LineIndex("甲社(2023-10)"), -1);
    EXPECT_EQ(LineIndex("振込手数料"), -1);
    EXPECT_EQ(OfferOf(cust).creditors, 25000);
    ASSERT_TRUE(FlipRemittance(cust, 1, 2023, 10, today));
    Check("sent again");
    EXPECT_EQ(OfferOf(cust).creditors, 0);
    EXPECT_EQ(CountOf("甲社(2023-10)"), 1);
    EXPECT_EQ(CountOf("振込手数料"), 1);
}

INSTANTIATE_TEST_SUITE_P(NotesKeyedOrWrittenBefore, SentLineNoted,
                         ::testing::Combine(::testing::Range(0, (int)std::size(kSentLineNotes)), ::testing::Bool()));

namespace {

constexpr const char* kAmountRefused = "既に送金しているため，金額は変更できません";

const struct {
    const char* step;
    const char* text;
    void (*change)(CDaifuku&);
    const char* message;
} kSentLineRefusals[] = {
    {"amount 25,000 → 24,000", "甲社(2023-10)", [](CDaifuku& v) { v.Val = 24000; }, kAmountRefused},
    {"amount with a note", "甲社(2023-10)",
     [](CDaifuku& v) {
         v.Val = 24000;
         v.Comment = "甲社(2023-10) 銀行で24,000";
     },
     kAmountRefused},
    {"立替 ticked", "甲社(2023-10)", [](CDaifuku& v) { v.TatekaeFlag = 1; }, kSentAdvanceRefused},
    {"another item", "乙社(2023-10)", [](CDaifuku& v) { v.kindText = "雑費"; }, kAmountRefused},
    {"the office fee's amount", "債務整理の報酬(2023-10)", [](CDaifuku& v) { v.Val = 9000; }, kAmountRefused},
    {"the transfer fee below 0", "振込手数料", [](CDaifuku& v) { v.Val = -1; }, kAmountRefused},
    {"the transfer fee as 立替", "振込手数料", [](CDaifuku& v) { v.TatekaeFlag = 1; }, kSentAdvanceRefused},
};

class SentLineRefused : public SentLineCorrected, public ::testing::WithParamInterface<std::tuple<int, bool>> {};
class SentLineDated : public SentLineCorrected, public ::testing::WithParamInterface<bool> {};

}  // namespace

// A sent remittance's line keeps its amount, item and 立替 mark: a correction of any of them (a note
// typed with it or not) is refused with the words a sent month's invoice line gets and changes
// nothing; the next invoice bills no advance.
TEST_P(SentLineRefused, AmountItemAndAdvanceChangeOnlyWithTheRemittance) {
    const auto& c = kSentLineRefusals[std::get<0>(GetParam())];
    Send(std::get<1>(GetParam()));
    const INT_PTR at = LineIndex(c.text);
    ASSERT_GE(at, 0);
    CDaifuku before, v;
    before.CopyFrom(*cust.Demand.ledger[at]);
    v.CopyFrom(before);
    c.change(v);
    EXPECT_FALSE(CorrectLedgerLine(cust, at, v));
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), c.message);
    const CDaifuku& line = *cust.Demand.ledger[at];
    EXPECT_EQ(line.Val, before.Val);
    EXPECT_EQ(line.TatekaeFlag, before.TatekaeFlag);
    EXPECT_EQ(line.kindText, before.kindText);
    EXPECT_EQ(line.Comment, before.Comment);
    Check(c.step);
    CDate due;
    EXPECT_EQ(GetMonthlyBillAmount(cust, CDate(2023, 11, 1), due), 50440) << "no advance billed";
}

INSTANTIATE_TEST_SUITE_P(CorrectionsKeyedOrWrittenBefore, SentLineRefused,
                         ::testing::Combine(::testing::Range(0, (int)std::size(kSentLineRefusals)), ::testing::Bool()));

// The date and the counterparty of the line are the clerk's to correct: the line stays its remittance's.
TEST_P(SentLineDated, DateAndCounterpartyAreCorrected) {
    Send(GetParam());
    const INT_PTR at = LineIndex("甲社(2023-10)");
    ASSERT_GE(at, 0);
    CDaifuku v;
    v.CopyFrom(*cust.Demand.ledger[at]);
    v.Date = CDate(2024, 3, 14);
    v.Aite = "甲社 本店";
    ASSERT_TRUE(CorrectLedgerLine(cust, at, v));
    Check("dated the day before");
    EXPECT_EQ(LinesOf(*cust.FindRemittance(1, 2023, 10)), 1);
    ASSERT_TRUE(FlipRemittance(cust, 1, 2023, 10, today));
    Check("flipped to unsent");
    EXPECT_EQ(CountOf("甲社(2023-10)"), 0);
    EXPECT_EQ(CountOf("振込手数料"), 0);
}

INSTANTIATE_TEST_SUITE_P(KeyedOrWrittenBefore, SentLineDated, ::testing::Bool());

namespace {

class SentLineSetBack : public SentLineCorrected, public ::testing::WithParamInterface<bool> {};

}  // namespace

// A file whose sent lines were changed by hand before such changes were refused: 甲社's 25,000 made
// 24,000 and ticked 立替, its fee 440 made 330. Each may be set back to what the remittance wrote,
// which brings the ledger back to the money held; a change of the amount away from it stays refused.
TEST_P(SentLineSetBack, ToWhatTheRemittanceWrote) {
    Send(GetParam());
    CDaifuku& line = *cust.Demand.ledger[LineIndex("甲社(2023-10)")];
    CDaifuku& fee = *cust.Demand.ledger[LineIndex("振込手数料")];
    line.Val = 24000;
    line.TatekaeFlag = 1;
    fee.Val = 330;
    auto correct = [this](const char* text, const std::function<void(CDaifuku&)>& change) {
        const INT_PTR at = LineIndex(text);
        CDaifuku v;
        v.CopyFrom(*cust.Demand.ledger[at]);
        change(v);
        return CorrectLedgerLine(cust, at, v);
    };
    EXPECT_FALSE(correct("甲社(2023-10)", [](CDaifuku& v) { v.Val = 23000; }));
    EXPECT_TRUE(correct("甲社(2023-10)", [](CDaifuku& v) {
        v.Val = 25000;
        v.TatekaeFlag = 0;
    }));
    EXPECT_TRUE(correct("振込手数料", [](CDaifuku& v) { v.Val = 440; }));
    Check("set back");
    CDate due;
    EXPECT_EQ(GetMonthlyBillAmount(cust, CDate(2023, 11, 1), due), 50440) << "no advance billed";
    EXPECT_FALSE(correct("甲社(2023-10)", [](CDaifuku& v) { v.TatekaeFlag = 1; }));
    ASSERT_TRUE(FlipRemittance(cust, 1, 2023, 10, today));
    Check("flipped to unsent");
    EXPECT_EQ(OfferOf(cust).creditors, 25000);
}

INSTANTIATE_TEST_SUITE_P(KeyedOrWrittenBefore, SentLineSetBack, ::testing::Bool());

namespace {

class SentFeeLineDeleted : public SentLineCorrected, public ::testing::WithParamInterface<std::tuple<bool, bool>> {};

}  // namespace

// 甲社's fee line deleted on the cash ledger, bare or given a note first (the bank charged no fee):
// only that line goes. The remittance stays sent with its own line, the bulk window owes 甲社
// nothing, and the 440 is the client's money held.
TEST_P(SentFeeLineDeleted, LeavesTheRemittanceSentAndItsFeeHeld) {
    const auto [writtenBefore, noted] = GetParam();
    Send(writtenBefore);
    const char* note = noted ? "手数料 振込済" : "振込手数料";
    if (noted) {
        const INT_PTR fee = LineIndex("振込手数料");
        ASSERT_GE(fee, 0);
        CDaifuku v;
        v.CopyFrom(*cust.Demand.ledger[fee]);
        v.Comment = note;
        ASSERT_TRUE(CorrectLedgerLine(cust, fee, v));
        if (writtenBefore) ForgetLineKeys(cust);
    }
    const INT_PTR fee = LineIndex(note);
    ASSERT_GE(fee, 0);
    const INT_PTR lines = cust.Demand.ledger.GetSize();
    ASSERT_TRUE(DeleteLedgerLine(cust, fee));
    Check("deleted");
    EXPECT_EQ(cust.Demand.ledger.GetSize(), lines - 1);
    EXPECT_TRUE(cust.FindRemittance(1, 2023, 10)->IsSent());
    EXPECT_EQ(CountOf("甲社(2023-10)"), 1);
    EXPECT_EQ(OfferOf(cust).creditors, 0);
    EXPECT_EQ(cust.Demand.Azukarikin, 440);
    EXPECT_TRUE(cust.FindRemittance(2, 2023, 10)->IsSent());
}

INSTANTIATE_TEST_SUITE_P(KeyedOrWrittenBefore, SentFeeLineDeleted, ::testing::Combine(::testing::Bool(), ::testing::Bool()));

namespace {

class SentFeeLineTypedAgain : public SentLineCorrected, public ::testing::WithParamInterface<bool> {};

}  // namespace

// 甲社's fee line deleted (the 440 held), then a fee line of 440 typed on that day by hand and
// deleted again: the typed line held no money and belongs to no remittance, so it just goes and
// the client's money stays the 440 held once.
TEST_P(SentFeeLineTypedAgain, DeletedAgainHoldsTheFeeOnce) {
    Send(GetParam());
    ASSERT_TRUE(DeleteLedgerLine(cust, LineIndex("振込手数料")));
    Check("deleted");
    ASSERT_EQ(cust.Demand.Azukarikin, 440);
    AddLedgerWithdrawal(cust, today, 440, "振込手数料", CDaifuku::kBank, 0, "支払手数料", "銀行");
    adjusted += 440;
    Check("typed");
    ASSERT_TRUE(DeleteLedgerLine(cust, LineIndex("振込手数料")));
    adjusted -= 440;
    Check("typed line deleted");
    EXPECT_EQ(cust.Demand.Azukarikin, 440);
    EXPECT_EQ(CountOf("振込手数料"), 0);
    EXPECT_TRUE(cust.FindRemittance(1, 2023, 10)->IsSent());
    EXPECT_EQ(CountOf("甲社(2023-10)"), 1);
}

INSTANTIATE_TEST_SUITE_P(KeyedOrWrittenBefore, SentFeeLineTypedAgain, ::testing::Bool());

namespace {

// How 甲社's 振込手数料 line came to be: written when 甲社 was sent, written so by an earlier program
// (no key), or typed by hand after the bank's line was deleted (its 440 held for the client) and
// moved to just after 甲社's line, in a case sent by this program or by an earlier one.
enum class CFeeLineOrigin { kCharged, kWrittenBefore, kTyped, kTypedBesideWrittenBefore };
// What the clerk does to it then.
enum class CFeeLineStep { kDeleted, kCorrected, kMoved };

class FeeLineOfEachOrigin : public SentLineCorrected,
                            public ::testing::WithParamInterface<std::tuple<CFeeLineOrigin, CFeeLineStep>> {
protected:
    bool Typed() const {
        const CFeeLineOrigin o = std::get<0>(GetParam());
        return o == CFeeLineOrigin::kTyped || o == CFeeLineOrigin::kTypedBesideWrittenBefore;
    }
    // Every ledger line written to a file and read back, as the next start reads the case.
    void ReadLinesBack() {
        for (INT_PTR i = 0; i < cust.Demand.ledger.GetSize(); ++i) {
            CMemFile mem;
            {
                CArchive ar(&mem, CArchive::store);
                cust.Demand.ledger[i]->Serialize(ar);
                ar.Close();
            }
            CMemFile in(mem.Data().data(), mem.Data().size());
            CArchive ar(&in, CArchive::load);
            cust.Demand.ledger[i]->Serialize(ar);
        }
    }
};

}  // namespace

// The bank's fee line, whichever program wrote it, deleted holds its 440 for the client, corrected to
// 110 holds 330, moved within its day stays 甲社's. A line typed by hand is never taken for the fee,
// wherever it stands: deleted, corrected or moved, it holds nothing and the 440 stays held once.
TEST_P(FeeLineOfEachOrigin, HoldsTheFeeOnlyForTheBanksLine) {
    const auto [origin, step] = GetParam();
    Send(origin == CFeeLineOrigin::kWrittenBefore || origin == CFeeLineOrigin::kTypedBesideWrittenBefore);
    const CSendPlan& ko = *cust.FindRemittance(1, 2023, 10);
    auto& ledger = cust.Demand.ledger;
    int held = 0;
    if (Typed()) {
        ASSERT_TRUE(DeleteLedgerLine(cust, LineIndex("振込手数料")));
        held = 440;
        AddLedgerWithdrawal(cust, today, 440, "振込手数料", CDaifuku::kBank, 0, "支払手数料", "銀行");
        adjusted += 440;
        for (INT_PTR at = LineIndex("振込手数料"); at - 1 != LineIndex("甲社(2023-10)");)
            ASSERT_TRUE(MoveLedgerLineWithinDay(cust, at--, true));
        ReadLinesBack();
        Check("typed beside 甲社's line");
        EXPECT_EQ(FeeLineOfRemittance(cust, ko), -1);
        EXPECT_EQ(FeeHeldOfSentRemittance(cust, ko), 440);
        EXPECT_EQ(SentRemittanceOfLine(cust, *ledger[LineIndex("振込手数料")]), nullptr);
    } else {
        EXPECT_GE(FeeLineOfRemittance(cust, ko), 0);
    }
    const INT_PTR fee = LineIndex("振込手数料");
    ASSERT_GE(fee, 0);
    switch (step) {
    case CFeeLineStep::kDeleted:
        ASSERT_TRUE(DeleteLedgerLine(cust, fee));
        if (Typed()) adjusted -= 440;
        held = 440;
        break;
    case CFeeLineStep::kCorrected: {
        CDaifuku v;
        v.CopyFrom(*ledger[fee]);
        v.Val = 110;
        ASSERT_TRUE(CorrectLedgerLine(cust, fee, v));
        if (Typed()) {
            adjusted -= 330;
        } else {
            held = 330;
        }
        break;
    }
    case CFeeLineStep::kMoved:
        // Up before 甲社's line and down again, then deleted.
        ASSERT_TRUE(MoveLedgerLineWithinDay(cust, fee, true));
        Check("moved up");
        ASSERT_TRUE(MoveLedgerLineWithinDay(cust, fee - 1, false));
        Check("moved back");
        ASSERT_TRUE(DeleteLedgerLine(cust, LineIndex("振込手数料")));
        if (Typed()) adjusted -= 440;
        held = 440;
        break;
    }
    Check("then");
    EXPECT_EQ(cust.Demand.Azukarikin, held);
    EXPECT_EQ(FeeHeldOfSentRemittance(cust, ko), held);
    EXPECT_EQ(CountOf("振込手数料"), step == CFeeLineStep::kCorrected ? 1 : 0);
    EXPECT_TRUE(ko.IsSent());
    EXPECT_EQ(CountOf("甲社(2023-10)"), 1);
    EXPECT_EQ(OfferOf(cust).creditors, 0);
    // Unsent, the remittance carries its whole fee again and the money held goes back with it.
    ASSERT_TRUE(FlipRemittance(cust, 1, 2023, 10, today));
    Check("flipped to unsent");
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
    EXPECT_EQ(OfferOf(cust).creditors, 25000);
}

INSTANTIATE_TEST_SUITE_P(OriginsAndSteps, FeeLineOfEachOrigin,
                         ::testing::Combine(::testing::Values(CFeeLineOrigin::kCharged, CFeeLineOrigin::kWrittenBefore,
                                                              CFeeLineOrigin::kTyped,
                                                              CFeeLineOrigin::kTypedBesideWrittenBefore),
                                            ::testing::Values(CFeeLineStep::kDeleted, CFeeLineStep::kCorrected,
                                                              CFeeLineStep::kMoved)));

namespace {

// A line typed by hand with 甲社's text and amount, dated the day before 甲社 was sent (the clerk
// entering the transfer from the bank book, or a line entered twice).
class SentLineTypedAlike : public SentLineCorrected, public ::testing::WithParamInterface<bool> {};

}  // namespace

// Whichever program wrote 甲社's lines, a line typed by hand alike is never taken for them: deleted, it
// takes its own money back and 甲社 stays sent with its lines; flipped back, 甲社's own lines go.
TEST_P(SentLineTypedAlike, IsNeverTheRemittancesLine) {
    Send(GetParam());
    const CSendPlan& ko = *cust.FindRemittance(1, 2023, 10);
    const int amount = ko.Val;
    AddLedgerWithdrawal(cust, CDate(2024, 3, 14), amount, "甲社(2023-10)", CDaifuku::kBank, 0, "返済", "甲社");
    adjusted += amount;
    Check("typed alike");
    auto& ledger = cust.Demand.ledger;
    INT_PTR typed = -1;
    for (INT_PTR i = 0; i < ledger.GetSize() && typed < 0; ++i)
        if (ledger[i]->Comment == "甲社(2023-10)" && ledger[i]->Date.IsEqual(CDate(2024, 3, 14))) typed = i;
    ASSERT_GE(typed, 0);
    EXPECT_FALSE(IsLineOfRemittance(cust, *ledger[typed], ko));
    EXPECT_EQ(SentRemittanceOfLine(cust, *ledger[typed]), nullptr);
    EXPECT_EQ(LinesDeletedWith(cust, typed), std::vector<INT_PTR>{typed});
    ASSERT_TRUE(DeleteLedgerLine(cust, typed));
    adjusted -= amount;
    Check("typed line deleted");
    EXPECT_TRUE(ko.IsSent());
    EXPECT_EQ(CountOf("甲社(2023-10)"), 1);
    EXPECT_EQ(CountOf("振込手数料"), 1);
    EXPECT_EQ(OfferOf(cust).creditors, 0);
    ASSERT_TRUE(FlipRemittance(cust, 1, 2023, 10, today));
    Check("flipped to unsent");
    EXPECT_EQ(CountOf("甲社(2023-10)"), 0);
    EXPECT_EQ(CountOf("振込手数料"), 0);
    EXPECT_EQ(OfferOf(cust).creditors, 25000);
}

INSTANTIATE_TEST_SUITE_P(KeyedOrWrittenBefore, SentLineTypedAlike, ::testing::Bool());

namespace {

// 乙社 charged the same 440 fee as 甲社; both sent the same day, their lines written before lines
// named their remittance, and the day sorted 乙社's line first: 乙社, 甲社, 甲社's fee, 乙社's fee.
class SentFeeLineDeletedBesideAnother : public SentLineCorrected, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        SentLineCorrected::SetUp();
        for (INT_PTR i = 0; i < cust.CreditList.GetSize(); ++i)
            if (cust.CreditList[i]->claimId == 2) cust.CreditList[i]->transferFee = 440;
        Send(true);
        auto& ledger = cust.Demand.ledger;
        const INT_PTR own = LineIndex("乙社(2023-10)"), first = LineIndex("甲社(2023-10)");
        ASSERT_GT(own, first);
        CDaifuku* line = ledger[own];
        ledger.RemoveAt(own);
        ledger.InsertAt(first, line);
        NumberLedgerLinesPerDay(cust.Demand);
        ASSERT_EQ(CountOf("振込手数料"), 2);
        Check("sorted");
    }
};

}  // namespace

// 甲社's fee line deleted (the bank charged no fee) leaves 甲社 without one: 乙社's fee line, now
// right after 甲社's line, stays 乙社's. 甲社's own line deleted next, or 甲社 flipped back to
// unsent, takes only 甲社's line; 乙社 stays sent with both its lines.
TEST_P(SentFeeLineDeletedBesideAnother, LeavesTheOthersFeeLineItsOwn) {
    const CSendPlan& ko = *cust.FindRemittance(1, 2023, 10);
    const CSendPlan& otsu = *cust.FindRemittance(2, 2023, 10);
    const INT_PTR otsuFee = FeeLineOfRemittance(cust, otsu);
    ASSERT_GE(otsuFee, 0);
    const INT_PTR koFee = FeeLineOfRemittance(cust, ko);
    ASSERT_GE(koFee, 0);
    ASSERT_NE(koFee, otsuFee);
    ASSERT_TRUE(DeleteLedgerLine(cust, koFee));
    Check("甲社's fee line deleted");
    EXPECT_EQ(FeeLineOfRemittance(cust, ko), -1);
    EXPECT_EQ(cust.Demand.Azukarikin, 440);
    const int step = GetParam();
    if (step == 1) {
        ASSERT_TRUE(DeleteLedgerLine(cust, LineIndex("甲社(2023-10)")));
    } else if (step == 2) {
        ASSERT_TRUE(FlipRemittance(cust, 1, 2023, 10, today));
    }
    Check("then");
    EXPECT_EQ(ko.IsSent(), step == 0);
    EXPECT_TRUE(otsu.IsSent());
    EXPECT_EQ(CountOf("乙社(2023-10)"), 1);
    EXPECT_EQ(CountOf("振込手数料"), 1);
    EXPECT_GE(FeeLineOfRemittance(cust, otsu), 0);
}

INSTANTIATE_TEST_SUITE_P(LeftDeletedOrFlipped, SentFeeLineDeletedBesideAnother, ::testing::Range(0, 3));

namespace {

// 甲社's months 2023-10 to 2023-12 sent the same day, one amount and one fee each, their lines written
// before lines named their remittance: the day laid out in an order ('a' to 'c' the months' lines,
// 'f' a fee line, 'h' a fee line of the same amount a clerk typed that day), one fee line deleted as
// not charged, then the day laid out again.
struct CFeeLinesOrder {
    const char* sent;     // the day as sent
    int deleted;          // which fee line of the day is deleted
    const char* after;    // the day after the deletion
};

class SentFeeLinesOfOneAmount : public SentLineCorrected, public ::testing::WithParamInterface<CFeeLinesOrder> {
protected:
    // Lays 甲社's lines and the fee lines out in the given order where the first of them stood.
    void LayOut(const char* order) {
        auto& ledger = cust.Demand.ledger;
        std::vector<CDaifuku*> months(3, nullptr), fees;
        CDaifuku* typed = nullptr;
        INT_PTR first = -1;
        for (INT_PTR i = 0; i < ledger.GetSize();) {
            CDaifuku* l = ledger[i];
            const int m = l->Comment == "甲社(2023-10)" ? 0 : l->Comment == "甲社(2023-11)" ? 1 : l->Comment == "甲社(2023-12)" ? 2 : -1;
            if (m < 0 && l->Comment != "振込手数料") {
                ++i;
                continue;
            }
            if (first < 0) first = i;
            (m >= 0 ? months[(size_t)m] : l == typed_ ? typed : fees.emplace_back()) = l;
            ledger.RemoveAt(i);
        }
        ASSERT_GE(first, 0);
        size_t f = 0;
        for (const char* c = order; *c; ++c) {
            CDaifuku* l = *c == 'f' ? (f < fees.size() ? fees[f++] : nullptr) : *c == 'h' ? typed : months[(size_t)(*c - 'a')];
            ASSERT_NE(l, nullptr) << order;
            ledger.InsertAt(first++, l);
        }
        ASSERT_EQ(f, fees.size()) << order;
        NumberLedgerLinesPerDay(cust.Demand);
    }
    // Lines written before lines named their remittance; the one the clerk typed keeps its mark.
    void ForgetKeys() {
        ForgetLineKeys(cust);
        if (typed_) MarkLineOfNoRemittance(*typed_);
    }
    CDaifuku* typed_ = nullptr;
};

}  // namespace

// However the day lies, each fee line is the fee of one remittance alone; the one deleted leaves its
// fee with the client, and the fees the lines show and the one held make up what was sent.
TEST_P(SentFeeLinesOfOneAmount, GivesEachFeeLineToOneRemittance) {
    for (int m : {10, 11, 12}) PayMonth(2023, m);
    for (int m : {10, 11, 12}) ASSERT_EQ(FlipRemittanceMonth(cust, 2023, m, today), 3);
    ForgetLineKeys(cust);
    if (std::strchr(GetParam().sent, 'h')) {
        AddLedgerWithdrawal(cust, today, 440, "振込手数料", 0, 0, "", "");
        cust.Demand.Azukarikin -= 440;
        for (INT_PTR i = 0; i < cust.Demand.ledger.GetSize(); ++i)
            if (IsLineOfNoRemittance(*cust.Demand.ledger[i]) && cust.Demand.ledger[i]->Comment == "振込手数料") {
                typed_ = cust.Demand.ledger[i];
            }
        ASSERT_NE(typed_, nullptr);
    }
    LayOut(GetParam().sent);
    Check("laid out");
    INT_PTR fee = -1;
    for (INT_PTR i = 0, n = 0; i < cust.Demand.ledger.GetSize() && fee < 0; ++i)
        if (const CDaifuku& l = *cust.Demand.ledger[i]; l.Comment == "振込手数料" && !IsLineOfNoRemittance(l) && n++ == GetParam().deleted) {
            fee = i;
        }
    ASSERT_GE(fee, 0);
    const int deposit = cust.Demand.Azukarikin;
    ASSERT_TRUE(DeleteLedgerLine(cust, fee));
    ForgetKeys();
    EXPECT_EQ(cust.Demand.Azukarikin, deposit + 440);
    LayOut(GetParam().after);
    Check("laid out again");
    std::set<INT_PTR> lines;
    int notCharged = 0;
    for (int m : {10, 11, 12}) {
        const CSendPlan& r = *cust.FindRemittance(1, 2023, m);
        ASSERT_TRUE(r.IsSent());
        const INT_PTR its = FeeLineOfRemittance(cust, r);
        notCharged += r.Fee - (its >= 0 ? cust.Demand.ledger[its]->Val : 0);
        if (its < 0) continue;
        EXPECT_TRUE(lines.insert(its).second) << "month " << m << " takes another's fee line";
        EXPECT_EQ(SentRemittanceOfLine(cust, *cust.Demand.ledger[its]), &r) << "month " << m;
    }
    EXPECT_EQ(notCharged, 440);
    EXPECT_EQ(FeeHeldOfSentRemittance(cust, *cust.FindRemittance(1, 2023, 10)) +
                  FeeHeldOfSentRemittance(cust, *cust.FindRemittance(1, 2023, 11)) +
                  FeeHeldOfSentRemittance(cust, *cust.FindRemittance(1, 2023, 12)),
              440);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, SentFeeLinesOfOneAmount,
    ::testing::Values(CFeeLinesOrder{"afbfcf", 0, "afbfc"}, CFeeLinesOrder{"afbfcf", 1, "afbcf"},
                      CFeeLinesOrder{"afbfcf", 2, "afbfc"}, CFeeLinesOrder{"afbfcf", 0, "bafcf"},
                      CFeeLinesOrder{"afbfcf", 1, "cafbf"}, CFeeLinesOrder{"afbfcf", 2, "bcaff"},
                      CFeeLinesOrder{"abfcff", 0, "abfcf"}, CFeeLinesOrder{"bafcff", 1, "abcff"},
                      CFeeLinesOrder{"fafbcf", 2, "afbfc"}, CFeeLinesOrder{"abcfff", 1, "cfabf"},
                      CFeeLinesOrder{"afbfcf", 0, "ffabc"}, CFeeLinesOrder{"afbfcf", 2, "bafcf"},
                      CFeeLinesOrder{"afbfcfh", 0, "ahbfcf"}, CFeeLinesOrder{"afbfcfh", 1, "afbhcf"},
                      CFeeLinesOrder{"ahfbfcf", 2, "afbfch"}, CFeeLinesOrder{"hafbfcf", 0, "hfabcf"},
                      CFeeLinesOrder{"abchfff", 1, "ahbcff"}));

namespace {

// What another writer left in a line's spare byte, and a clerk's step over the sent 甲社 then; with
// the line also marked as this program marks a remittance's line.
class SpareByteOfAnOlderFile : public SentLineCorrected,
                               public ::testing::WithParamInterface<std::tuple<int, int, bool>> {};

}  // namespace

// A file written before lines named their remittance may hold anything in their spare bytes: 甲社's
// line holding 1, 2 or 255 there says nothing of its fee, nor does a mark another program set as this
// one marks a remittance's line while the fee line beside it has none. Its own line deleted, or the
// remittance flipped back, both its lines go and the deposit is untouched (the fee is not taken from
// the client twice); its fee line corrected to 330, the 110 the bank did not charge is held.
TEST_P(SpareByteOfAnOlderFile, SaysNothingOfTheFee) {
    const auto [stored, step, marked] = GetParam();
    Send(true);
    CDaifuku& own = *cust.Demand.ledger[LineIndex("甲社(2023-10)")];
    own.spareByte2 = (BYTE)stored;
    if (marked) {
        own.spareByte1 = 1;
        own.spare1 = 1;
        own.spare2 = 202310;
    }
    if (step == 2) {
        const INT_PTR fee = LineIndex("振込手数料");
        CDaifuku v;
        v.CopyFrom(*cust.Demand.ledger[fee]);
        v.Val = 330;
        ASSERT_TRUE(CorrectLedgerLine(cust, fee, v));
        Check("fee corrected");
        EXPECT_EQ(cust.Demand.Azukarikin, 110);
        EXPECT_EQ(CountOf("振込手数料"), 1);
        return;
    }
    if (step == 0)
        ASSERT_TRUE(DeleteLedgerLine(cust, LineIndex("甲社(2023-10)")));
    else
        ASSERT_TRUE(FlipRemittance(cust, 1, 2023, 10, today));
    Check("unsent");
    EXPECT_FALSE(cust.FindRemittance(1, 2023, 10)->IsSent());
    EXPECT_EQ(CountOf("甲社(2023-10)"), 0);
    EXPECT_EQ(CountOf("振込手数料"), 0);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
    EXPECT_EQ(OfferOf(cust).creditors, 25000);
}

INSTANTIATE_TEST_SUITE_P(DeletedFlippedOrFeeCorrected, SpareByteOfAnOlderFile,
                         ::testing::Combine(::testing::Values(1, 2, 255), ::testing::Range(0, 3), ::testing::Bool()));

namespace {

// October paid by R0; its 甲社 line raised by 5,000 on the invoice page (the money held no longer
// covers it: it is open again, R0's money held) and paid again by R1 of 5,000 with that money;
// November paid by R2, under October's number when the parameter says so.
class ReopenedThenNumberRepeated : public MoneyChecked, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        MoneyChecked::SetUp();
        PayMonth(2023, 10);
        CBillMonth& oct = *cust.Demand.bills[0];
        ASSERT_TRUE(EditInvoiceLine(cust, oct, 1, oct.lines[1]->Name, oct.lines[1]->Val + 5000, oct.lines[1]->Fee, ""));
        ASSERT_FALSE(oct.IsPaid());
        ASSERT_EQ(PostReceipt(cust, CDate(2023, 11, 5), 5000, CObvention::kTransfer, "", ""), 1);
        BuildRemittances(cust);
        ASSERT_NE(Bill(2023, 11), nullptr);
        if (GetParam()) cust.Demand.bills[1]->Number = oct.Number;
        PayMonth(2023, 11);
        Check("set up");
    }
};

}  // namespace

// R0 no longer owns October (R1 paid it again) but its money paid most of it: taken back, October
// opens, November (R2's own money) stays paid, and the deposit holds what R1 brought, as when
// every number is the case's own.
TEST_P(ReopenedThenNumberRepeated, TakeBackFollowsTheSameMoney) {
    ASSERT_TRUE(CancelReceipt(cust, 0));
    BuildRemittances(cust);
    Check("taken back");
    EXPECT_FALSE(cust.FindBillMonth(CDate(2023, 10, 1))->IsPaid());
    EXPECT_TRUE(cust.FindBillMonth(CDate(2023, 11, 1))->IsPaid());
    EXPECT_EQ(cust.Demand.Azukarikin, 5000);
}

INSTANTIATE_TEST_SUITE_P(OwnOrRepeatedNumber, ReopenedThenNumberRepeated, ::testing::Bool());

// R0 pays October and November; November's 甲社 line raised by 5,000 (November open again, R0's
// money for it held) and paid by R1, the client bringing only what was asked beyond it. R0 taken
// back: its money paid October and most of November, so both open, and the deposit holds what R1
// brought; the bulk window pays nobody.
TEST_F(MoneyChecked, TakeBackAfterALaterReceiptPaidAReopenedMonth) {
    ASSERT_NE(Bill(2023, 10), nullptr);
    CBillMonth* nov = Bill(2023, 11);
    ASSERT_NE(nov, nullptr);
    ASSERT_EQ(PostReceipt(cust, CDate(2023, 11, 28), 100880, CObvention::kTransfer, "", ""), 1);
    BuildRemittances(cust);
    ASSERT_TRUE(EditInvoiceLine(cust, *nov, 1, nov->lines[1]->Name, nov->lines[1]->Val + 5000, nov->lines[1]->Fee, ""));
    ASSERT_FALSE(nov->IsPaid());
    const int asked = (int)(nov->GetTotal(1) - cust.Demand.Azukarikin);
    ASSERT_EQ(PostReceipt(cust, CDate(2023, 12, 5), asked, CObvention::kTransfer, "", ""), 1);
    BuildRemittances(cust);
    Check("paid again");
    ASSERT_TRUE(CancelReceipt(cust, 0));
    BuildRemittances(cust);
    Check("R0 taken back");
    EXPECT_FALSE(cust.FindBillMonth(CDate(2023, 10, 1))->IsPaid());
    EXPECT_FALSE(nov->IsPaid());
    EXPECT_EQ(cust.Demand.Azukarikin, asked);
    EXPECT_EQ(OfferOf(cust).creditors, 0);
}

namespace {

class PaidUnderOneNumber : public MoneyChecked, public ::testing::WithParamInterface<int> {};

}  // namespace

// A file whose October and November invoices share one number, both paid by R0; then one of them
// raised by 5,000 and paid again by R1 with the money R0 left held, and December paid by R2. R0
// taken back reopens both its months (each named once), not December, and the deposit keeps what
// R1 brought.
TEST_P(PaidUnderOneNumber, TakeBackReopensEachMonthOnce) {
    CBillMonth* oct = Bill(2023, 10);
    CBillMonth* nov = Bill(2023, 11);
    ASSERT_TRUE(oct && nov);
    nov->Number = oct->Number;
    ASSERT_EQ(PostReceipt(cust, CDate(2023, 11, 28), 100880, CObvention::kTransfer, "", ""), 1);
    BuildRemittances(cust);
    ASSERT_EQ(cust.Demand.receipts[0]->Number, oct->Number + "," + oct->Number);
    CBillMonth* raised = GetParam() == 0 ? oct : nov;
    ASSERT_TRUE(EditInvoiceLine(cust, *raised, 1, raised->lines[1]->Name, raised->lines[1]->Val + 5000, raised->lines[1]->Fee, ""));
    ASSERT_FALSE(raised->IsPaid());
    const int asked = (int)(raised->GetTotal(1) - cust.Demand.Azukarikin);
    ASSERT_EQ(PostReceipt(cust, CDate(2023, 12, 5), asked, CObvention::kTransfer, "", ""), 1);
    BuildRemittances(cust);
    PayMonth(2023, 12);
    Check("paid again");
    ASSERT_TRUE(CancelReceipt(cust, 0));
    BuildRemittances(cust);
    Check("R0 taken back");
    EXPECT_FALSE(oct->IsPaid());
    EXPECT_FALSE(nov->IsPaid());
    EXPECT_TRUE(cust.FindBillMonth(CDate(2023, 12, 1))->IsPaid());
    EXPECT_EQ(cust.Demand.Azukarikin, asked);
    EXPECT_EQ(OfferOf(cust).creditors, 40000) << "December's alone";
}

INSTANTIATE_TEST_SUITE_P(OctoberOrNovemberRaised, PaidUnderOneNumber, ::testing::Range(0, 2));

namespace {

// 乙社 charged the same 440 fee as 甲社; October sent to the office, 甲社 and 乙社 the same day, their
// lines written before lines named their remittance, and the day sorted in the order a row gives.
const struct {
    const char* name;
    std::vector<const char*> day;
} kDaysOfTwoFees[] = {
    {"乙社 first, each fee after a line", {"乙社(2023-10)", "甲社(2023-10)", "振込手数料", "振込手数料", "債務整理の報酬(2023-10)"}},
    {"both lines, then both fees", {"甲社(2023-10)", "乙社(2023-10)", "振込手数料", "振込手数料", "債務整理の報酬(2023-10)"}},
    {"the office's line between the lines and the fees",
     {"甲社(2023-10)", "乙社(2023-10)", "債務整理の報酬(2023-10)", "振込手数料", "振込手数料"}},
};

class TwoFeeLinesOfADay : public SentLineCorrected, public ::testing::WithParamInterface<std::tuple<int, int>> {
protected:
    // October sent with 乙社 at 甲社's fee, its lines without keys, the day in the row's order.
    void SendInOrder(const std::vector<const char*>& day) {
        for (INT_PTR i = 0; i < cust.CreditList.GetSize(); ++i)
            if (cust.CreditList[i]->claimId == 2) cust.CreditList[i]->transferFee = 440;
        Send(true);
        auto& ledger = cust.Demand.ledger;
        std::vector<INT_PTR> slots;
        std::vector<CDaifuku*> lines;
        for (INT_PTR i = 0; i < ledger.GetSize(); ++i)
            if (ledger[i]->Kind == CDaifuku::kWithdrawal && ledger[i]->Date.IsEqual(today)) {
                slots.push_back(i);
                lines.push_back(ledger[i]);
            }
        ASSERT_EQ(lines.size(), day.size());
        for (size_t k = 0; k < day.size(); ++k) {
            auto it = std::find_if(lines.begin(), lines.end(), [&](const CDaifuku* l) { return l && l->Comment == day[k]; });
            ASSERT_NE(it, lines.end()) << day[k];
            ledger[slots[k]] = *it;
            *it = nullptr;
        }
        NumberLedgerLinesPerDay(cust.Demand);
        Check("sorted");
    }
};

}  // namespace

// Either fee line of the day deleted (the bank charged no fee), then the other: each takes one
// remittance's fee, held for the client; every remittance stays sent with its own line.
TEST_P(TwoFeeLinesOfADay, EachDeletedHoldsOneFee) {
    const auto& row = kDaysOfTwoFees[std::get<0>(GetParam())];
    SCOPED_TRACE(row.name);
    SendInOrder(row.day);
    if (HasFatalFailure()) return;
    auto& ledger = cust.Demand.ledger;
    const int first = std::get<1>(GetParam());
    for (int n = 1; n <= 2; ++n) {
        INT_PTR fee = -1;
        for (INT_PTR i = 0, seen = 0; i < ledger.GetSize() && fee < 0; ++i)
            if (ledger[i]->Comment == "振込手数料" && seen++ == (n == 1 ? first : 0)) fee = i;
        ASSERT_GE(fee, 0);
        ASSERT_TRUE(DeleteLedgerLine(cust, fee));
        Check(n == 1 ? "one fee line deleted" : "both deleted");
        EXPECT_EQ(cust.Demand.Azukarikin, 440 * n);
        EXPECT_EQ(CountOf("振込手数料"), 2 - n);
        for (int claim : {0, 1, 2}) {
            EXPECT_TRUE(cust.FindRemittance(claim, 2023, 10)->IsSent()) << claim;
            EXPECT_EQ(LinesOf(*cust.FindRemittance(claim, 2023, 10)), 1) << claim;
        }
    }
}

// Either fee line of the day corrected to what the bank charged (110), then the other: each
// holds one remittance's 330 for the client; every remittance stays sent with its own line.
TEST_P(TwoFeeLinesOfADay, EachCorrectedHoldsWhatWasNotCharged) {
    const auto& row = kDaysOfTwoFees[std::get<0>(GetParam())];
    SCOPED_TRACE(row.name);
    SendInOrder(row.day);
    if (HasFatalFailure()) return;
    auto& ledger = cust.Demand.ledger;
    const int first = std::get<1>(GetParam());
    for (int n = 1; n <= 2; ++n) {
        INT_PTR fee = -1;
        for (INT_PTR i = 0, seen = 0; i < ledger.GetSize() && fee < 0; ++i)
            if (ledger[i]->Comment == "振込手数料" && ledger[i]->Val == 440 && seen++ == (n == 1 ? first : 0)) fee = i;
        ASSERT_GE(fee, 0);
        CDaifuku v;
        v.CopyFrom(*ledger[fee]);
        v.Val = 110;
        ASSERT_TRUE(CorrectLedgerLine(cust, fee, v));
        Check(n == 1 ? "one fee line corrected" : "both corrected");
        EXPECT_EQ(cust.Demand.Azukarikin, 330 * n);
        EXPECT_EQ(CountOf("振込手数料"), 2);
        for (int claim : {0, 1, 2}) {
            EXPECT_TRUE(cust.FindRemittance(claim, 2023, 10)->IsSent()) << claim;
            EXPECT_EQ(LinesOf(*cust.FindRemittance(claim, 2023, 10)), 1) << claim;
        }
    }
}

// Either creditor's October flipped back to unsent, then the other: each takes its own fee line
// with its line, and the bulk window owes it its 25,000 again.
TEST_P(TwoFeeLinesOfADay, EachFlippedTakesItsOwnFeeLine) {
    const auto& row = kDaysOfTwoFees[std::get<0>(GetParam())];
    SCOPED_TRACE(row.name);
    SendInOrder(row.day);
    if (HasFatalFailure()) return;
    const int first = std::get<1>(GetParam()) + 1;
    for (int claim : {first, 3 - first}) {
        ASSERT_TRUE(FlipRemittance(cust, claim, 2023, 10, today)) << claim;
        Check(claim == first ? "one flipped" : "both flipped");
        EXPECT_FALSE(cust.FindRemittance(claim, 2023, 10)->IsSent()) << claim;
        EXPECT_EQ(CountOf("振込手数料"), claim == first ? 1 : 0);
        EXPECT_EQ(cust.Demand.Azukarikin, 0);
    }
    EXPECT_EQ(LinesOf(*cust.FindRemittance(0, 2023, 10)), 1);
}

// Either fee line of the day corrected (its remittances' lines keyed by the look), then every
// receipt taken back, newest first: the money holds after each step, and the correction's 330
// stays the client's.
TEST_P(TwoFeeLinesOfADay, CorrectedThenReceiptsTakenBack) {
    const auto& row = kDaysOfTwoFees[std::get<0>(GetParam())];
    SCOPED_TRACE(row.name);
    SendInOrder(row.day);
    if (HasFatalFailure()) return;
    auto& ledger = cust.Demand.ledger;
    INT_PTR fee = -1;
    for (INT_PTR i = 0, seen = 0; i < ledger.GetSize() && fee < 0; ++i)
        if (ledger[i]->Comment == "振込手数料" && ledger[i]->Val == 440 && seen++ == std::get<1>(GetParam())) fee = i;
    ASSERT_GE(fee, 0);
    CDaifuku v;
    v.CopyFrom(*ledger[fee]);
    v.Val = 110;
    ASSERT_TRUE(CorrectLedgerLine(cust, fee, v));
    Check("corrected");
    while (cust.Demand.receipts.GetSize() > 0) {
        CMessageBoxDriver::Instance().Reset();
        ASSERT_TRUE(CancelReceipt(cust, cust.Demand.receipts.GetSize() - 1));
        Check("receipt taken back");
    }
    EXPECT_EQ(CountOf("振込手数料"), 2);
}

INSTANTIATE_TEST_SUITE_P(DaysAndFirstDeleted, TwoFeeLinesOfADay,
                         ::testing::Combine(::testing::Range(0, (int)std::size(kDaysOfTwoFees)), ::testing::Range(0, 2)));

namespace {

// 甲社's months 2023-10 to 2023-12 sent the same day (one amount and one fee each), their lines
// written before lines named their remittance, laid out in an order: 'a' to 'c' the months' lines,
// 'f' a fee line (those left out are deleted), 'h' a line typed by hand alike to 2023-10's, 'm' one
// marked as typed by hand, 'g' a fee line marked as typed by hand. The owners say, line by line, whose
// line it is: 'a' to 'c' a month's own line, 'A' to 'C' its fee line, '-' no remittance's. The day is
// then laid out again under the same reader of the lines.
struct CSentDayOwners {
    const char* order;
    const char* owners;
    const char* orderAfter;
    const char* ownersAfter;
};

void PrintTo(const CSentDayOwners& day, std::ostream* os) {
    *os << day.order << " " << day.owners << ", then " << day.orderAfter << " " << day.ownersAfter;
}

class SentDayRead : public SentLineCorrected, public ::testing::WithParamInterface<CSentDayOwners> {
protected:
    void SetUp() override {
        SentLineCorrected::SetUp();
        for (int m : {10, 11, 12}) PayMonth(2023, m);
        for (int m : {10, 11, 12}) ASSERT_EQ(FlipRemittanceMonth(cust, 2023, m, today), 3);
        ForgetLineKeys(cust);
    }
    void TearDown() override {
        for (CDaifuku* l : gone_) delete l;
        SentLineCorrected::TearDown();
    }
    // Lays the day out where its first line stood; returns that index.
    INT_PTR LayOut(const char* order) {
        auto& ledger = cust.Demand.ledger;
        std::vector<CDaifuku*> months(3, nullptr), fees;
        INT_PTR first = -1;
        for (INT_PTR i = 0; i < ledger.GetSize();) {
            CDaifuku* l = ledger[i];
            const bool typed = typed_.count(l) > 0;
            const int m = typed                             ? -1
                          : l->Comment == "甲社(2023-10)" ? 0
                          : l->Comment == "甲社(2023-11)" ? 1
                          : l->Comment == "甲社(2023-12)" ? 2
                                                            : -1;
            if (!typed && m < 0 && l->Comment != "振込手数料") {
                ++i;
                continue;
            }
            if (first < 0) first = i;
            (typed ? gone_.emplace_back() : m >= 0 ? months[(size_t)m] : fees.emplace_back()) = l;
            ledger.RemoveAt(i);
        }
        EXPECT_GE(first, 0);
        size_t f = 0;
        INT_PTR at = first;
        for (const char* c = order; *c; ++c) {
            CDaifuku* l = nullptr;
            if (*c >= 'a' && *c <= 'c') {
                l = months[(size_t)(*c - 'a')];
            } else if (*c == 'f') {
                l = f < fees.size() ? fees[f++] : nullptr;
            } else {
                l = new CDaifuku;
                l->CopyFrom(*months[0]);
                l->spareByte1 = l->spareByte2 = 0;
                l->spare1 = l->spare2 = 0;
                if (*c == 'g') {
                    l->Comment = "振込手数料";
                    l->Val = 440;
                    l->kindText = "支払手数料";
                }
                if (*c != 'h') MarkLineOfNoRemittance(*l);
                typed_.insert(l);
            }
            EXPECT_NE(l, nullptr) << order;
            if (!l) return first;
            ledger.InsertAt(at++, l);
        }
        gone_.insert(gone_.end(), fees.begin() + (std::ptrdiff_t)f, fees.end());
        NumberLedgerLinesPerDay(cust.Demand);
        return first;
    }
    // Each line of the day and each month's remittance as the owners say, asked of the reader held
    // and of the functions that work the lines out afresh.
    void ExpectOwners(const CSentRemittanceLines& lines, INT_PTR first, const char* owners, const char* step) {
        const auto& ledger = cust.Demand.ledger;
        for (int m = 0; m < 3; ++m) {
            const CSendPlan& r = *cust.FindRemittance(1, 2023, 10 + m);
            const char* own = std::strchr(owners, 'a' + m);
            const char* fee = std::strchr(owners, 'A' + m);
            const INT_PTR ownAt = own ? first + (own - owners) : -1, feeAt = fee ? first + (fee - owners) : -1;
            EXPECT_EQ(lines.LineOf(r), ownAt) << step << ": month " << 10 + m;
            EXPECT_EQ(lines.FeeLineOf(r), feeAt) << step << ": month " << 10 + m;
            EXPECT_EQ(FeeLineOfRemittance(cust, r), feeAt) << step << ": month " << 10 + m;
        }
        for (const char* c = owners; *c; ++c) {
            const CDaifuku& l = *ledger[first + (c - owners)];
            const CSendPlan* r = *c == '-' ? nullptr : cust.FindRemittance(1, 2023, 10 + (std::tolower(*c) - 'a'));
            EXPECT_EQ(lines.RemittanceOf(l), r) << step << ": line " << c - owners;
            for (int m = 0; m < 3; ++m) {
                const CSendPlan& o = *cust.FindRemittance(1, 2023, 10 + m);
                const bool own = &o == r && std::islower(*c);
                EXPECT_EQ(lines.IsLineOf(l, o), own) << step << ": line " << c - owners << ", month " << 10 + m;
                EXPECT_EQ(IsLineOfRemittance(cust, l, o), own) << step << ": line " << c - owners << ", month " << 10 + m;
            }
        }
    }

    std::set<const CDaifuku*> typed_;
    std::vector<CDaifuku*> gone_;
};

}  // namespace

// However the day of an older file lies, its lines go to the remittances they were written for, a
// fee line to at most one; and a reader of the lines kept over a change of the day answers for the
// day as it is now.
TEST_P(SentDayRead, GivesEachLineItsOwner) {
    const CSentDayOwners& day = GetParam();
    INT_PTR first = LayOut(day.order);
    const CSentRemittanceLines lines(cust);
    ExpectOwners(lines, first, day.owners, day.order);
    first = LayOut(day.orderAfter);
    ExpectOwners(lines, first, day.ownersAfter, day.orderAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Days, SentDayRead,
    ::testing::Values(CSentDayOwners{"afbfcf", "aAbBcC", "bfafc", "bBaAc"},
                      CSentDayOwners{"abcfff", "abcCBA", "cfabff", "cCabBA"},
                      CSentDayOwners{"afhbfcf", "aA-bBcC", "hafbcff", "a-AbcCB"},
                      CSentDayOwners{"mafbfcf", "-aAbBcC", "afbfcm", "aAbBc-"},
                      CSentDayOwners{"agbfcf", "a-bBcC", "abgfcf", "ab-BcC"},
                      CSentDayOwners{"afbcf", "aAbcC", "fabcf", "AabcC"}));

namespace {

// A change of one thing the owners of 甲社's lines hang on, made after the reader answered: prepare
// (when given) sets the case up before the reader is made, so that the change moves an answer.
struct CHeldReaderChange {
    const char* name;
    std::function<void(CCust&, CSendPlan&, CDaifuku&)> prepare, change;
};

void RenameKosha(CCust& cust, CSendPlan&, CDaifuku&) {
    cust.FindCreditBySaikensId(1)->shortName = "乙社";
}

const CHeldReaderChange kHeldReaderChanges[] = {
    {"remittance unsent", nullptr, [](CCust&, CSendPlan& r, CDaifuku&) { r.Status &= (BYTE)~1; }},
    {"remittance amount", RenameKosha, [](CCust&, CSendPlan& r, CDaifuku&) { r.Val += 1000; }},
    {"remittance fee", nullptr, [](CCust&, CSendPlan& r, CDaifuku&) { r.Fee = 0; }},
    {"remittance month", nullptr, [](CCust&, CSendPlan& r, CDaifuku&) { r.planMonth = CDate(2023, 9, 1); }},
    {"remittance claim", nullptr, [](CCust&, CSendPlan& r, CDaifuku&) { r.claimId = 0; }},
    {"creditor renamed", [](CCust&, CSendPlan&, CDaifuku& l) { l.kindText = "振込"; }, RenameKosha},
    {"creditor replaced",
     [](CCust& c, CSendPlan&, CDaifuku& l) {
         l.kindText = "振込";
         c.CreditList[0]->claimId = 7;
         c.CreditList[0]->previousClaimId = 1;
     },
     [](CCust& c, CSendPlan&, CDaifuku&) { c.CreditList[0]->previousClaimId = 0; }},
    {"line amount", RenameKosha, [](CCust&, CSendPlan&, CDaifuku& l) { l.Val += 1; }},
    {"line kind text", RenameKosha, [](CCust&, CSendPlan&, CDaifuku& l) { l.kindText = "振込"; }},
    {"line text", nullptr, [](CCust&, CSendPlan&, CDaifuku& l) { l.Comment = "甲社 10月分"; }},
    {"fee line day", nullptr,
     [](CCust& c, CSendPlan&, CDaifuku& l) {
         for (INT_PTR i = 0; i < c.Demand.ledger.GetSize(); ++i)
             if (c.Demand.ledger[i] == &l) c.Demand.ledger[i + 1]->Date = CDate(2024, 3, 16);
     }},
};

class HeldSentLinesRead : public SentLineCorrected, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        SentLineCorrected::SetUp();
        for (int m : {10, 11, 12}) PayMonth(2023, m);
        for (int m : {10, 11, 12}) ASSERT_EQ(FlipRemittanceMonth(cust, 2023, m, today), 3);
        ForgetLineKeys(cust);
    }
    // Every answer of a reader about the sent months and the ledger's lines.
    std::vector<INT_PTR> Answers(const CSentRemittanceLines& lines) const {
        std::vector<INT_PTR> out;
        const auto& list = cust.Demand.remittances;
        const auto& ledger = cust.Demand.ledger;
        for (INT_PTR i = 0; i < list.GetSize(); ++i) {
            out.insert(out.end(), {lines.LineOf(*list[i]), lines.FeeLineOf(*list[i]), lines.FeeHeld(*list[i])});
            for (INT_PTR k = 0; k < ledger.GetSize(); ++k) out.push_back(lines.IsLineOf(*ledger[k], *list[i]));
        }
        for (INT_PTR k = 0; k < ledger.GetSize(); ++k) {
            INT_PTR owner = -1;
            for (INT_PTR i = 0; i < list.GetSize(); ++i)
                if (lines.RemittanceOf(*ledger[k]) == list[i]) owner = i;
            out.push_back(owner);
        }
        return out;
    }
};

}  // namespace

// A reader of the lines kept over a change of a remittance, of a creditor or of a line answers for
// the case as it is now, as one made afresh does.
TEST_P(HeldSentLinesRead, AnswersForTheCaseAsItIsNow) {
    const CHeldReaderChange& c = kHeldReaderChanges[GetParam()];
    CSendPlan& r = *cust.FindRemittance(1, 2023, 10);
    const INT_PTR at = LineIndex("甲社(2023-10)");
    ASSERT_GE(at, 0);
    ASSERT_EQ(cust.Demand.ledger[at + 1]->Comment, "振込手数料");
    CDaifuku& line = *cust.Demand.ledger[at];
    if (c.prepare) c.prepare(cust, r, line);
    const CSentRemittanceLines held(cust);
    const std::vector<INT_PTR> before = Answers(held);
    c.change(cust, r, line);
    const std::vector<INT_PTR> now = Answers(CSentRemittanceLines(cust));
    EXPECT_NE(now, before) << c.name << ": the change moves no answer";
    EXPECT_EQ(Answers(held), now) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Changes, HeldSentLinesRead, ::testing::Range(0, (int)std::size(kHeldReaderChanges)),
                         [](const ::testing::TestParamInfo<int>& info) {
                             std::string name = kHeldReaderChanges[info.param].name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });
