// The two-creditor case of the remittance tests and the money rules every billing step keeps:
// the cash ledger against the money held, one ledger line per sent remittance, and the bulk window
// and transfer file paying exactly what is unsent.
#pragma once

#include "workflows/billing/tests/BillingTestUtil.h"
#include "workflows/billing/tests/OfficeAccount.h"

#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include <tuple>
#include <utility>

namespace billingtest {

// The case's money and marks without its texts: where the deposit, each collected amount and each
// remittance stand, and which invoices are paid. A voucher number changes none of it.
inline std::string MoneyState(const CCust& cust) {
    const CDemand& d = cust.Demand;
    std::ostringstream out;
    out << "預り金 " << d.Azukarikin;
    for (INT_PTR i = 0; i < d.creditAccounts.GetSize(); ++i)
        out << ", collected " << d.creditAccounts[i]->claimId << ": " << d.creditAccounts[i]->collectedAmount;
    for (INT_PTR i = 0; i < d.remittances.GetSize(); ++i) {
        const CSendPlan& r = *d.remittances[i];
        out << ", remittance " << r.claimId << " " << r.planMonth.year << "-" << r.planMonth.month << " " << r.Val << "+"
            << r.Fee << (r.IsSent() ? " sent" : "");
    }
    for (INT_PTR i = 0; i < d.bills.GetSize(); ++i)
        out << ", invoice " << d.bills[i]->billMonth.year << "-" << d.bills[i]->billMonth.month
            << (d.bills[i]->IsPaid() ? " paid" : " open");
    return out.str();
}


inline const CAccount& OfficeAccount() {
    static CAccount a;
    FillOfficeAccount(a);
    return a;
}

// What the bulk window offers for a case: the revenue row's amount and the creditor rows' amounts.
struct CBulkOffer {
    LONGLONG revenue = 0;
    LONGLONG creditors = 0;
    size_t payees = 0;
};

inline CBulkOffer OfferOf(CCust& cust) {
    CRecList<CSoukinList> rows;
    BuildRemittanceList({&cust}, OfficeAccount(), "すべて", rows);
    CBulkOffer o;
    o.revenue = rows.GetSize() > 0 ? rows[0]->amount : 0;
    for (const CTransferPayee& p : TransferPayeesOf(rows)) {
        o.creditors += p.amount;
        ++o.payees;
    }
    return o;
}

// The case's money after a step, on stderr, for a reader following a sequence by hand.
inline void TraceMoney(const CCust& cust, const char* step) {
    const CDemand& d = cust.Demand;
    std::fprintf(stderr, "-- %s\n   預り金 %d\n", step, d.Azukarikin);
    for (INT_PTR i = 0; i < d.creditAccounts.GetSize(); ++i)
        std::fprintf(stderr, "   collected %d: %d\n", d.creditAccounts[i]->claimId, d.creditAccounts[i]->collectedAmount);
    for (INT_PTR i = 0; i < d.plans.GetSize(); ++i) {
        const CHensaiPlan& p = *d.plans[i];
        std::fprintf(stderr, "   plan %d from %d-%02d:", p.claimId, p.startYear, p.startMonth);
        for (INT_PTR k = 0; k < p.monthAmounts.GetSize(); ++k)
            std::fprintf(stderr, " %d/%d", p.monthAmounts[k], k < p.monthFlags.GetSize() ? p.monthFlags[k] : -1);
        // The line fees its collected months keep.
        if (!p.planText.IsEmpty()) std::fprintf(stderr, " [%s]", p.planText.str().c_str());
        std::fprintf(stderr, "\n");
    }
    for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i) {
        const CHensaiPlan& p = *cust.PlanList[i];
        std::fprintf(stderr, "   settlement %d from %d-%02d%s%s, down %d:", p.claimId, p.startYear, p.startMonth,
                     p.remittedByOffice ? "" : " not remitted", p.state == CHensaiPlan::stateNotNeeded ? " not needed" : "",
                     p.downPayment);
        for (INT_PTR k = 0; k < p.monthAmounts.GetSize(); ++k) std::fprintf(stderr, " %d", p.monthAmounts[k]);
        std::fprintf(stderr, "\n");
    }
    for (INT_PTR i = 0; i < d.remittances.GetSize(); ++i) {
        const CSendPlan& r = *d.remittances[i];
        std::fprintf(stderr, "   remittance %d %d-%02d %d+%d%s\n", r.claimId, r.planMonth.year, r.planMonth.month, r.Val,
                     r.Fee, r.IsSent() ? " sent" : "");
    }
    for (INT_PTR i = 0; i < d.bills.GetSize(); ++i) {
        const CBillMonth& b = *d.bills[i];
        std::fprintf(stderr, "   invoice %d-%02d%s:", b.billMonth.year, b.billMonth.month, b.IsPaid() ? " paid" : "");
        for (INT_PTR k = 0; k < b.lines.GetSize(); ++k)
            std::fprintf(stderr, " [%s %d+%d%s%s]", b.lines[k]->Name.GetString(), b.lines[k]->Val, b.lines[k]->Fee,
                         b.lines[k]->DummyFlag == 1 ? " carried" : "", b.lines[k]->Comment.IsEmpty() ? "" : " remark");
        std::fprintf(stderr, "\n");
    }
    for (INT_PTR i = 0; i < d.ledger.GetSize(); ++i)
        std::fprintf(stderr, "   ledger %s %s %d\n", d.ledger[i]->Kind == CDaifuku::kDeposit ? "in " : "out",
                     d.ledger[i]->Comment.GetString(), d.ledger[i]->Val);
}

// The note a clerk gives a sent remittance's ledger line in the tests.
constexpr const char* kLineNote = "振込済";

// The cash ledger as a file written before its lines named their remittance holds it: lines tell
// their remittance by text and amount only, whatever their spare bytes hold. A remittance whose line was given a note (kLineNote)
// since was corrected by this program, which made its lines name it: they keep that.
inline void ForgetLineKeys(CCust& cust) {
    std::set<std::pair<int, int>> noted;
    for (INT_PTR i = 0; i < cust.Demand.ledger.GetSize(); ++i) {
        const CDaifuku& l = *cust.Demand.ledger[i];
        // So was one whose fee line was set to what the bank charged.
        if (l.Kind == CDaifuku::kWithdrawal && l.spareByte1 != 0 && (l.Comment.Find(kLineNote) >= 0 || l.spareByte2 != 0))
            noted.emplace(l.spare1, l.spare2);
    }
    for (INT_PTR i = 0; i < cust.Demand.ledger.GetSize(); ++i) {
        CDaifuku& l = *cust.Demand.ledger[i];
        if (l.Kind != CDaifuku::kWithdrawal || (l.spareByte1 != 0 && noted.count({l.spare1, l.spare2}))) continue;
        l.spare1 = l.spare2 = 0;
        l.spareByte1 = 0;
        // Another writer's spare byte: it means nothing here.
        l.spareByte2 = 1;
    }
}

inline int Collected(const CCust& cust, int claimId) {
    const CCreditAccount* a = FindCreditAccount(cust, claimId);
    return a ? a->collectedAmount : 0;
}

// A case of two creditors (甲社 with a 440 fee, 乙社 without) and the office fee, billed monthly
// from October 2023.
class RemittanceMoney : public BillingFixture {
protected:
    void SetUp() override {
        BillingFixture::SetUp();
        cust.Demand.extendedBilling = 1;
        cust.Demand.hasFeePlan = 1;
        cust.Demand.PayDay = "末";
        Account(Claim(1, "甲社", 440), "1111111");
        Account(Claim(2, "乙社", 0), "2222222");
        Plan(0, 2023, 10, {10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000});
        Plan(1, 2023, 10, {25000, 25000, 25000, 25000, 25000, 25000, 25000, 25000});
        Plan(2, 2023, 10, {15000, 15000, 15000, 15000, 15000, 15000, 15000, 15000});
    }
    static void Account(CSaikens* claim, const char* number) {
        claim->payDay = "27日";
        FillCreditorAccount(claim->account, number, "ｶﾌﾞｼｷｶﾞｲｼﾔ");
    }
    const CDate today{2024, 3, 15};
};

// The rules every step keeps, and the records they read.
class MoneyChecked : public RemittanceMoney {
protected:
    // The fee plan and the settlement plans the billing plans came from, as a case that pays its
    // creditors through the office holds them.
    void TakeSettlementPlans() {
        cust.Demand.feePlan.CopyFrom(*cust.Demand.plans[0]);
        cust.StartHensaiFlag = 1;
        for (INT_PTR i = 0; i < cust.Demand.plans.GetSize(); ++i) {
            if (cust.Demand.plans[i]->claimId == 0) continue;
            auto* settlement = new CHensaiPlan;
            settlement->CopyFrom(*cust.Demand.plans[i]);
            cust.PlanList.Add(settlement);
        }
    }
    // Every yen of the cash ledger's balance is in the deposit, a collected amount or an unsent
    // remittance (amount and fee), to the yen; corrections of a collected amount move it by their
    // difference. Every sent remittance has exactly one ledger line, and every line that names a
    // remittance belongs to exactly one sent remittance.
    void CheckMoney(const char* step) {
        const CDemand& d = cust.Demand;
        LONGLONG held = d.Azukarikin, ledger = adjusted;
        for (INT_PTR i = 0; i < d.creditAccounts.GetSize(); ++i) held += d.creditAccounts[i]->collectedAmount;
        std::map<std::tuple<int, int, int>, int> seen;
        for (INT_PTR i = 0; i < d.remittances.GetSize(); ++i) {
            const CSendPlan* r = d.remittances[i];
            if (!r->IsSent()) held += (LONGLONG)r->Val + r->Fee;
            const auto key = std::make_tuple(r->claimId, r->planMonth.year, r->planMonth.month);
            EXPECT_EQ(++seen[key], 1) << step << ": one remittance per claim and month";
            int lines = 0;
            for (INT_PTR k = 0; k < d.ledger.GetSize(); ++k) lines += IsLineOfRemittance(cust, *d.ledger[k], *r);
            EXPECT_EQ(lines, r->IsSent() ? 1 : 0)
                << step << ": the lines of " << r->claimId << " " << r->planMonth.year << "-" << r->planMonth.month;
        }
        for (INT_PTR k = 0; k < d.ledger.GetSize(); ++k) {
            const CDaifuku& l = *d.ledger[k];
            ledger += l.Kind == CDaifuku::kDeposit ? l.Val : -(LONGLONG)l.Val;
            int claimId = 0, year = 0, month = 0;
            if (!LineNamesRemittance(l, claimId, year, month)) continue;
            int owners = 0;
            for (INT_PTR i = 0; i < d.remittances.GetSize(); ++i) owners += IsLineOfRemittance(cust, l, *d.remittances[i]);
            EXPECT_EQ(owners, 1) << step << ": the remittance of " << l.Comment.GetString();
        }
        EXPECT_EQ(ledger, held) << step << ": the ledger's balance against the money held";
    }
    // No unsent remittance is more than its month collected, and no collected amount it came from
    // stands below zero while a plan holds its claim (once the plans are cleared, what the claim
    // spent ahead waits for its months to be taken up again).
    void CheckCover(const char* step) {
        const CDemand& d = cust.Demand;
        for (INT_PTR i = 0; i < d.remittances.GetSize(); ++i) {
            const CSendPlan* r = d.remittances[i];
            const int y = r->planMonth.year, m = r->planMonth.month;
            bool planned = false;
            for (INT_PTR k = 0; k < d.plans.GetSize(); ++k) {
                const CHensaiPlan* p = d.plans[k];
                const int idx = p->claimId == r->claimId ? PlanMonthIndex(*p, y, m) : -1;
                if (idx < 0) continue;
                planned = true;
                // A creditor's month is marked remitted when its remittance is sent, a fee month when
                // its remittance is made.
                EXPECT_EQ((p->monthFlags[idx] & kMonthRemitted) != 0, r->claimId == 0 || r->IsSent())
                    << step << ": the remitted mark of " << r->claimId << " " << y << "-" << m;
                if (r->IsSent()) continue;
                EXPECT_TRUE(p->monthFlags[idx] & kMonthCollected) << step << ": unsent " << r->claimId << " " << y << "-" << m;
            }
            if (!r->IsSent() && planned) {
                EXPECT_GE(Collected(cust, r->claimId), 0) << step << ": claim " << r->claimId;
            }
        }
    }
    // The bulk window and its transfer file pay exactly the unsent remittances.
    void CheckTransfer(const char* step) {
        LONGLONG creditors = 0, revenue = 0;
        for (INT_PTR i = 0; i < cust.Demand.remittances.GetSize(); ++i) {
            const CSendPlan* r = cust.Demand.remittances[i];
            if (r->IsSent()) continue;
            (r->claimId == 0 ? revenue : creditors) += r->Val;
            revenue += r->Fee;
        }
        CRecList<CSoukinList> rows;
        BuildRemittanceList({&cust}, OfficeAccount(), "すべて", rows);
        ASSERT_GE(rows.GetSize(), 1);
        EXPECT_EQ(rows[0]->amount, revenue) << step;
        CString bytes, problems;
        ASSERT_TRUE(BuildTransferFile(OfficeAccount(), 3, 27, TransferPayeesOf(rows), {}, bytes, problems))
            << step << ": " << problems;
        // The trailer (type 8) holds the count and the total of the data records.
        const std::string& s = bytes.str();
        const size_t trailer = s.size() - 2 * (CFbRecord::kWidth + 2);
        ASSERT_EQ(s[trailer], '8') << step;
        EXPECT_EQ(std::stoll(s.substr(trailer + 7, 12)), creditors) << step << ": the transfer file's total";
    }
    void Check(const char* step) {
        CheckMoney(step);
        CheckCover(step);
        CheckTransfer(step);
    }
    // A month billed, paid with its invoice's amount and built.
    void PayMonth(int year, int month) {
        if (!cust.FindBillMonth(CDate(year, month, 1))) {
            ASSERT_NE(Bill(year, month), nullptr);
        }
        const CBillMonth* b = cust.FindBillMonth(CDate(year, month, 1));
        ASSERT_EQ(PostReceipt(cust, CDate(year, month, 28), (int)b->GetTotal(1), CObvention::kTransfer, "", ""), 1);
        BuildRemittances(cust);
    }
    CHensaiPlan* PlanOf(int claimId) {
        for (INT_PTR i = 0; i < cust.Demand.plans.GetSize(); ++i)
            if (cust.Demand.plans[i]->claimId == claimId) return cust.Demand.plans[i];
        return nullptr;
    }
    std::vector<int> Amounts(int claimId) {
        const CHensaiPlan* p = PlanOf(claimId);
        return p ? std::vector<int>(p->monthAmounts.GetData(), p->monthAmounts.GetData() + p->monthAmounts.GetSize())
                 : std::vector<int>();
    }

    LONGLONG adjusted = 0;  // corrections of collected amounts
};

}  // namespace billingtest
