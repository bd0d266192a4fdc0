// The two-creditor case billed from its settlement plans and the fee plan, and what each creditor
// must have been sent once every invoice is paid and everything sent: the fixture of the tests of
// 請求予定をクリア and the plans built again.
#pragma once

#include "workflows/billing/tests/MoneyChecked.h"
#include "workflows/billing/InvoiceOps.h"
#include "workflows/billing/LedgerOps.h"
#include "workflows/billing/PlanChanges.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <string>

namespace billingtest {

// The two-creditor case billed from its settlement plans and the fee plan.
class SpentAhead : public MoneyChecked {
public:
    // The steps of the tables below reach the case through these.
    using MoneyChecked::Check;
    using MoneyChecked::cust;
    using MoneyChecked::counter;

protected:
    void SetUp() override {
        MoneyChecked::SetUp();
        TakeSettlementPlans();
    }

public:
    // What was or is to be sent to a claim, over all its remittances.
    LONGLONG SentTo(int claimId) const {
        LONGLONG sum = 0;
        for (INT_PTR i = 0; i < cust.Demand.remittances.GetSize(); ++i)
            if (cust.Demand.remittances[i]->claimId == claimId) sum += cust.Demand.remittances[i]->Val;
        return sum;
    }
    // The claim's October sent, November paid and built, then October's receipt taken back: November's
    // money left with October's remittance, November stays collected without a remittance of its own.
    void SpendAhead(int claimId) {
        ahead = claimId;
        PayMonth(2023, 10);
        ASSERT_TRUE(FlipRemittance(cust, claimId, 2023, 10, today));
        PayMonth(2023, 11);
        ASSERT_TRUE(CancelReceipt(cust, 0));
        ASSERT_EQ(cust.FindRemittance(claimId, 2023, 11), nullptr);
        Check("October reopened");
    }
    using MoneyChecked::Bill;
    INT_PTR BillIndex(int year, int month) const {
        for (INT_PTR i = 0; i < cust.Demand.bills.GetSize(); ++i)
            if (cust.Demand.bills[i]->billMonth.year == year && cust.Demand.bills[i]->billMonth.month == month) return i;
        return -1;
    }
    void DeleteCreditor(int claimId) {
        const CString name = cust.FindSaikensById(claimId)->credit.shortName;
        cust.CreditList.DeleteAt(cust.FindSaikensIndexById(claimId));
        for (INT_PTR i = cust.PlanList.GetSize() - 1; i >= 0; --i)
            if (cust.PlanList[i]->claimId == claimId) cust.PlanList.DeleteAt(i);
        DropClaimBilling(cust, claimId, name);
    }
    // The creditor page replaces a claim's creditor: a new claim id under a new name.
    // A contract of 乙社 settled at amount a month over four months from month start of 2023 (its down
    // payment, if any, billed the month before), with its billing plan as the billing page builds it.
    void Contract(int claimId, int fee, int amount, int start = 10, int down = 0) {
        Account(Claim(claimId, "乙社", fee), claimId == 3 ? "5555555" : claimId == 4 ? "4444444" : "3333333");
        auto* settlement = new CHensaiPlan;
        settlement->CopyFrom(*Plan(claimId, 2023, start, {amount, amount, amount, amount}));
        if (down) {
            settlement->downPayment = down;
            settlement->amount += down;
            CHensaiPlan* p = PlanOf(claimId);
            p->monthAmounts.InsertAt(0, down);
            p->monthFlags.InsertAt(0, (BYTE)0);
            p->amount += down;
            --p->startMonth;
        }
        cust.PlanList.Add(settlement);
    }
    // Claim 3's November line (乙社 with its 440 fee) cut to 12,000 on the open invoice.
    bool CutNovemberLineOfClaim3() {
        CBillMonth* november = cust.FindBillMonth(CDate(2023, 11, 1));
        for (INT_PTR k = 0; november && k < november->lines.GetSize(); ++k)
            if (const CBill* l = november->lines[k]; l->Name == "乙社" && l->Fee == 440)
                return EditInvoiceLine(cust, *november, k, l->Name, 12000, l->Fee, l->Comment);
        return false;
    }
    // The amount of November's line under a name, 0 when none.
    int NovemberLineOf(const char* name) const {
        const CBillMonth* november = cust.FindBillMonth(CDate(2023, 11, 1));
        for (INT_PTR k = 0; november && k < november->lines.GetSize(); ++k)
            if (november->lines[k]->Name == name) return november->lines[k]->Val;
        return 0;
    }
    void ReplaceCreditor(int claimId, int newId, const char* name) {
        CSaikens* c = cust.FindSaikensById(claimId);
        NameClaimLinesBeforeReplace(cust, claimId, name);
        c->claimId = newId;
        c->credit.shortName = name;
        Account(c, "6666666");
        for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i)
            if (cust.PlanList[i]->claimId == claimId) cust.PlanList[i]->claimId = newId;
        MoveClaimBilling(cust, claimId, newId);
        aliases[name] = "";
    }
    // Every invoice paid and everything sent: nothing stays collected, each payee (by the name its
    // lines and remittances carry) was sent what was invoiced for it, fees too, and the deposit holds
    // what the client paid beyond the invoices and beyond extra (the lines of a deleted creditor
    // whose money was never sent). Empty when all holds.
    std::string Close(LONGLONG extra = 0) {
        CDemand& d = cust.Demand;
        std::ostringstream out;
        for (int round = 0; round < 20; ++round) {
            LONGLONG due = -1;
            for (INT_PTR i = 0; i < d.bills.GetSize() && due < 0; ++i)
                if (!d.bills[i]->IsPaid()) due = d.bills[i]->GetTotal(1);
            if (due < 0) break;
            PostReceipt(cust, CDate(2024, 3, 20), (int)std::max<LONGLONG>(due - d.Azukarikin, 1), CObvention::kTransfer, "", "");
            BuildRemittances(cust);
            Check("closing: paid");
        }
        BuildRemittances(cust);
        for (INT_PTR i = 0; i < d.remittances.GetSize(); ++i) {
            const CSendPlan* r = d.remittances[i];
            if (!r->IsSent()) FlipRemittance(cust, r->claimId, r->planMonth.year, r->planMonth.month, CDate(2024, 3, 20));
        }
        Check("closing: sent");
        std::map<std::string, LONGLONG> invoiced, received;
        LONGLONG fees = 0, sentFees = 0, receipts = 0, bills = 0;
        for (INT_PTR i = 0; i < d.bills.GetSize(); ++i) {
            const CBillMonth* b = d.bills[i];
            if (!b->IsPaid()) out << "invoice " << b->billMonth.year << "-" << b->billMonth.month << " open; ";
            bills += b->GetTotal(1);
            for (INT_PTR k = 0; k < b->lines.GetSize(); ++k) {
                const CBill* l = b->lines[k];
                if (l->DummyFlag == 1 || !l->Comment.IsEmpty()) continue;
                invoiced[Alias(l->Name.GetString())] += l->Val;
                fees += l->Fee;
            }
        }
        for (INT_PTR i = 0; i < d.ledger.GetSize(); ++i)
            if (d.ledger[i]->Kind == CDaifuku::kDeposit) receipts += d.ledger[i]->Val;
        for (INT_PTR i = 0; i < d.remittances.GetSize(); ++i) {
            const CSendPlan* r = d.remittances[i];
            received[Alias(GetPlanPayeeName(cust, r->claimId).GetString())] += r->Val;
            sentFees += r->Fee;
        }
        for (INT_PTR i = 0; i < d.creditAccounts.GetSize(); ++i)
            if (d.creditAccounts[i]->collectedAmount != 0)
                out << "claim " << d.creditAccounts[i]->claimId << " holds " << d.creditAccounts[i]->collectedAmount << "; ";
        std::map<std::string, LONGLONG> names = invoiced;
        names.insert(received.begin(), received.end());
        for (const auto& [name, _] : names)
            if (invoiced[name] != received[name] && !(extra && name == "不明"))
                out << name << " sent " << received[name] << " of " << invoiced[name] << "; ";
        if (fees != sentFees && !extra) out << "fees sent " << sentFees << " of " << fees << "; ";
        if (d.Azukarikin != receipts - bills + extra)
            out << "預り金 " << d.Azukarikin << " where the client paid " << receipts - bills + extra << " beyond; ";
        return out.str();
    }
    std::string Alias(const std::string& name) {
        auto it = aliases.find(name);
        return it == aliases.end() || it->second.empty() ? name : it->second;
    }

    int ahead = 0;  // the claim that spent ahead
    std::map<std::string, std::string> aliases;  // a replaced creditor's name to the name it stands for
};

}  // namespace billingtest
