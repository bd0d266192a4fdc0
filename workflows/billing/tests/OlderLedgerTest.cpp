// The cash ledger's commands on a case read from a file of an older version, whose ledger lines name
// no kind: each pairs a receipt or a remittance with its line as in a case of this version, and the
// money ends where it ends there.
#include "workflows/billing/tests/MoneyChecked.h"

#include <string>
#include <vector>

#include "core/Archive.h"
#include "core/File.h"
#include "model/RecordList.h"
#include "workflows/billing/LedgerOps.h"
#include "workflows/billing/MoneyMoves.h"

using namespace billingtest;

namespace {

// Each ledger line as a file of the second version holds it (no kind, account, counterparty or
// statement mark; the spare fields an older program left empty), read back by the case model.
void ReadLedgerAsOlderFile(CCust& cust) {
    for (INT_PTR i = 0; i < cust.Demand.ledger.GetSize(); ++i) {
        CDaifuku& l = *cust.Demand.ledger[i];
        CMemFile out;
        {
            CArchive ar(&out, CArchive::store);
            BYTE version = 2;
            int spare = 0;
            ar << version;
            SerializeFields(ar, l.Kind, l.Date, l.Val, l.Comment);
            SerializeFields(ar, l.TatekaeFlag, l.TenkiFlag, l.Liquidation, spare, l.MyOrder, spare);
            ar.Close();
        }
        const std::vector<BYTE> bytes = out.Data();
        CMemFile in(bytes.data(), bytes.size());
        CArchive ar(&in, CArchive::load);
        l.Serialize(ar);
    }
}

enum class Command { kAmount, kDate, kDelete, kTakeBack, kPlainDeposit, kReceiptKindNamed };
enum class Target { kFirstOfDay, kSecondOfDay, kSentRemittance, kSentRemittanceRenamed };

const char* CommandName(Command c) {
    switch (c) {
    case Command::kAmount: return "amount corrected";
    case Command::kDate: return "date corrected";
    case Command::kDelete: return "deleted";
    case Command::kTakeBack: return "receipt taken back";
    case Command::kPlainDeposit: return "made a plain deposit";
    default: return "given the kind of a receipt's line";
    }
}

const char* TargetName(Target t) {
    switch (t) {
    case Target::kFirstOfDay: return "first receipt of 2023-11-28";
    case Target::kSecondOfDay: return "second receipt of 2023-11-28, same amount";
    case Target::kSentRemittance: return "the first creditor's sent remittance";
    default: return "the first creditor's sent remittance, the creditor renamed since";
    }
}

class OlderLedger : public MoneyChecked {
protected:
    // October paid and 甲社's remittance of it sent; November and December billed and paid by two
    // receipts of one day and amount.
    void Build() {
        TakeSettlementPlans();
        PayMonth(2023, 10);
        CSendPlan* r = cust.FindRemittance(1, 2023, 10);
        ASSERT_NE(r, nullptr);
        MarkRemittanceSent(cust, *r, CDate(2023, 11, 5));
        ASSERT_NE(Bill(2023, 11), nullptr);
        ASSERT_NE(Bill(2023, 12), nullptr);
        const int total = (int)cust.FindBillMonth(CDate(2023, 11, 1))->GetTotal(1);
        ASSERT_EQ(total, (int)cust.FindBillMonth(CDate(2023, 12, 1))->GetTotal(1));
        for (int k = 0; k < 2; ++k) ASSERT_EQ(PostReceipt(cust, CDate(2023, 11, 28), total, CObvention::kTransfer, "", ""), 1);
        BuildRemittances(cust);
    }
    // The line a target names, found without the pairing under test: the case's ledger is the same
    // line for line in both versions.
    INT_PTR LineOf(Target t) const {
        const auto& ledger = cust.Demand.ledger;
        int seen = 0;
        for (INT_PTR i = 0; i < ledger.GetSize(); ++i) {
            const CDaifuku& l = *ledger[i];
            if (t == Target::kFirstOfDay || t == Target::kSecondOfDay) {
                if (l.Kind == CDaifuku::kDeposit && l.Date.IsEqual(CDate(2023, 11, 28)) &&
                    seen++ == (t == Target::kSecondOfDay ? 1 : 0))
                    return i;
            } else if (l.Kind == CDaifuku::kWithdrawal && l.Val == 25000) {
                return i;
            }
        }
        return -1;
    }
    // Every receipt owns one line and that line names it back.
    void CheckPairs(const char* step) {
        const CDemand& d = cust.Demand;
        for (INT_PTR r = 0; r < d.receipts.GetSize(); ++r) {
            const INT_PTR line = FindReceiptLedgerLine(cust, *d.receipts[r]);
            EXPECT_GE(line, 0) << step << ": the line of receipt " << r;
            if (line >= 0) {
                EXPECT_EQ(FindReceiptOfLedgerLine(cust, line), r) << step << ": the receipt of line " << line;
            }
        }
    }
    // The command on the target; what the case then holds, money and records.
    std::string Run(Command c, Target t, bool older) {
        Build();
        if (t == Target::kSentRemittanceRenamed) cust.FindSaikensById(1)->credit.shortName = "丙社";
        if (older) ReadLedgerAsOlderFile(cust);
        Check("before");
        CheckPairs("before");
        const INT_PTR at = LineOf(t);
        EXPECT_GE(at, 0);
        if (at < 0) return {};
        CDaifuku v;
        v.CopyFrom(*cust.Demand.ledger[at]);
        bool done = true;
        switch (c) {
        case Command::kAmount: v.Val -= 1000; done = CorrectLedgerLine(cust, at, v, false); break;
        case Command::kDate: v.Date = CDate(2023, 11, 29); done = CorrectLedgerLine(cust, at, v, false); break;
        case Command::kDelete: done = DeleteLedgerLine(cust, at, false); break;
        case Command::kTakeBack: {
            const INT_PTR receipt = FindReceiptOfLedgerLine(cust, at);
            EXPECT_GE(receipt, 0);
            done = receipt >= 0 && CancelReceipt(cust, receipt, false);
            break;
        }
        case Command::kPlainDeposit: v.kindText = "預り金"; done = CorrectLedgerLine(cust, at, v, false); break;
        case Command::kReceiptKindNamed: v.kindText = "返済原資"; done = CorrectLedgerLine(cust, at, v, false); break;
        }
        EXPECT_TRUE(done);
        Check("after");
        CheckPairs("after");
        return MoneyState(cust) + ", receipts " + std::to_string(cust.Demand.receipts.GetSize()) + ", lines " +
               std::to_string(cust.Demand.ledger.GetSize());
    }
};

}  // namespace

// Every command of the cash ledger on a receipt's line (two receipts of one day and amount among
// them) and on a sent remittance's line, on a case of this version and on one read from an older
// file: the money balances after each, and the older case ends where this version's does.
TEST_F(OlderLedger, EveryLedgerCommandKeepsTheMoneyOfAnOlderCase) {
    const Command onReceipts[] = {Command::kAmount,   Command::kDate,         Command::kDelete,
                                  Command::kTakeBack, Command::kPlainDeposit, Command::kReceiptKindNamed};
    const Command onRemittances[] = {Command::kDate, Command::kDelete};
    struct Row {
        Command command;
        Target target;
    };
    CCust pristine;
    pristine.CopyFrom(cust);
    std::vector<Row> rows;
    for (Target t : {Target::kFirstOfDay, Target::kSecondOfDay})
        for (Command c : onReceipts) rows.push_back({c, t});
    for (Target t : {Target::kSentRemittance, Target::kSentRemittanceRenamed})
        for (Command c : onRemittances) rows.push_back({c, t});
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(TargetName(row.target)) + ", " + CommandName(row.command));
        std::string state[2];
        for (const bool older : {false, true}) {
            SCOPED_TRACE(older ? "read from an older file" : "this version");
            cust.CopyFrom(pristine);
            state[older] = Run(row.command, row.target, older);
        }
        EXPECT_EQ(state[1], state[0]);
    }
}
