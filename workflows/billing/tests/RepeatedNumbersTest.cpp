// Files holding one voucher number on several invoices of a case (written before a new invoice
// skipped its case's numbers): each step on them moves the money it moves on a twin case whose
// every invoice has a number of its own.
#include "workflows/billing/tests/MoneyChecked.h"

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "workflows/billing/InvoiceOps.h"
#include "workflows/billing/LedgerOps.h"

using namespace billingtest;

namespace {

// One of the two cases.
class Side : public MoneyChecked {
public:
    void TestBody() override {}
    using MoneyChecked::Check;
    using MoneyChecked::cust;
    using MoneyChecked::PayMonth;
    using MoneyChecked::SetUp;
    using MoneyChecked::TearDown;
    using MoneyChecked::today;
    CBillMonth* Make(int year, int month) { return Bill(year, month); }
    CInvoiceCounter& Counter() { return counter; }
    // A receipt's cash-ledger line corrected to another amount.
    bool CorrectReceipt(INT_PTR receipt, int amount) {
        const INT_PTR line = FindReceiptLedgerLine(cust, *cust.Demand.receipts[receipt]);
        if (line < 0) return false;
        CDaifuku v;
        v.CopyFrom(*cust.Demand.ledger[line]);
        v.Val = amount;
        return CorrectLedgerLine(cust, line, v);
    }

    std::string MoneyState() const { return billingtest::MoneyState(cust); }
};

struct Twins {
    Side own, repeated;
    Twins() {
        own.SetUp();
        repeated.SetUp();
    }
    ~Twins() {
        repeated.TearDown();
        own.TearDown();
    }
    // A step on both cases; the money must stand alike after it.
    void Do(const char* step, const std::function<void(Side&)>& f) {
        f(own);
        f(repeated);
        own.Check(step);
        repeated.Check(step);
        EXPECT_EQ(repeated.MoneyState(), own.MoneyState()) << step;
    }
    // The repeated case's invoice of a month takes the number of another month's.
    void Repeat(int year, int month, int ofYear, int ofMonth) {
        CCust& c = repeated.cust;
        c.FindBillMonth(CDate(year, month, 1))->Number = c.FindBillMonth(CDate(ofYear, ofMonth, 1))->Number;
    }
    // The repeated case's receipts name no month (their invoices renamed since, or a file of
    // another program).
    void NameNoMonth() {
        for (INT_PTR i = 0; i < repeated.cust.Demand.receipts.GetSize(); ++i) repeated.cust.Demand.receipts[i]->Name = "振込";
    }
};

}  // namespace

// October, November and December under one number, each paid by its own receipt and November sent:
// the receipts taken back in every order reopen each its own invoice, also where the receipts name
// no month (their dates and their order tell).
TEST(RepeatedNumbers, ThreeInvoicesOfOneNumberTakenBackInTurn) {
    for (bool noMonth : {false, true})
        for (int order = 0; order < 6; ++order) {
            Twins t;
            for (int m : {10, 11, 12}) {
                t.Do("billed", [m](Side& s) { ASSERT_NE(s.Make(2023, m), nullptr); });
                if (m != 10) t.Repeat(2023, m, 2023, 10);
                t.Do("paid", [m](Side& s) { s.PayMonth(2023, m); });
            }
            t.Do("sent", [](Side& s) { FlipRemittanceMonth(s.cust, 2023, 11, s.today); });
            if (noMonth) t.NameNoMonth();
            static const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
            std::vector<int> left{0, 1, 2};
            for (int k = 0; k < 3; ++k) {
                const int which = orders[order][k];
                const INT_PTR index = std::find(left.begin(), left.end(), which) - left.begin();
                left.erase(left.begin() + index);
                SCOPED_TRACE(testing::Message() << "noMonth " << noMonth << " order " << order << " step " << k);
                t.Do("taken back", [index](Side& s) { ASSERT_TRUE(CancelReceipt(s.cust, index)); });
            }
        }
}

// One receipt paid November to February, November and February (and December and January) under one
// number: its amount cut reopens the newest first, raised settles them again, taken back reopens all.
TEST(RepeatedNumbers, OneReceiptPaysTwoInvoicesOfOneNumber) {
    for (int variant = 0; variant < 4; ++variant) {
        SCOPED_TRACE(variant);
        Twins t;
        t.Do("oct", [](Side& s) { s.PayMonth(2023, 10); });
        for (int m : {11, 12, 1, 2})
            t.Do("billed", [m](Side& s) { ASSERT_NE(s.Make(m > 9 ? 2023 : 2024, m), nullptr); });
        t.Repeat(2024, 2, 2023, 11);
        if (variant & 2) t.Repeat(2024, 1, 2023, 12);
        t.Do("paid at once", [](Side& s) {
            ASSERT_EQ(PostReceipt(s.cust, CDate(2024, 3, 1), 4 * 50440, CObvention::kTransfer, "", ""), 1);
            BuildRemittances(s.cust);
        });
        if (variant & 1) t.NameNoMonth();
        t.Do("cut", [](Side& s) { ASSERT_TRUE(s.CorrectReceipt(1, 2 * 50440 + 100)); });
        t.Do("raised", [](Side& s) { ASSERT_TRUE(s.CorrectReceipt(1, 3 * 50440)); });
        t.Do("taken back", [](Side& s) { ASSERT_TRUE(CancelReceipt(s.cust, 1)); });
    }
}

// November reopened (its receipt taken back) and paid again after February, of its number, was
// paid: the newest receipt paid the older invoice, and taken back reopens November, not February.
TEST(RepeatedNumbers, OlderInvoicePaidAgainAfterANewerOfItsNumber) {
    for (bool noMonth : {false, true}) {
        SCOPED_TRACE(noMonth);
        Twins t;
        for (int m : {10, 11, 12, 1, 2}) {
            const int y = m > 9 ? 2023 : 2024;
            t.Do("billed", [m, y](Side& s) { ASSERT_NE(s.Make(y, m), nullptr); });
            if (m == 2) t.Repeat(2024, 2, 2023, 11);
            t.Do("paid", [m, y](Side& s) { s.PayMonth(y, m); });
        }
        t.Do("sent", [](Side& s) { FlipRemittanceMonth(s.cust, 2023, 11, s.today); });
        t.Do("november taken back", [](Side& s) { ASSERT_TRUE(CancelReceipt(s.cust, 1)); });
        t.Do("november paid again", [](Side& s) {
            ASSERT_EQ(PostReceipt(s.cust, CDate(2024, 3, 10), 50440, CObvention::kTransfer, "", ""), 1);
            BuildRemittances(s.cust);
        });
        if (noMonth) t.NameNoMonth();
        t.Do("november's new receipt taken back", [](Side& s) { ASSERT_TRUE(CancelReceipt(s.cust, 4)); });
        t.Do("february's taken back", [](Side& s) { ASSERT_TRUE(CancelReceipt(s.cust, 3)); });
    }
}

// The invoice page's commands over a number held twice: 入金済みにする on December, a payment
// paying January (November's number) and this month ahead with the remark it composes, December's
// receipt line corrected to another item and then deleted, November's receipt taken back.
TEST(RepeatedNumbers, InvoicePageCommandsOverANumberHeldTwice) {
    for (bool noMonth : {false, true}) {
        SCOPED_TRACE(noMonth);
        Twins t;
        for (int m : {10, 11}) t.Do("paid", [m](Side& s) { s.PayMonth(2023, m); });
        t.Do("sent", [](Side& s) { FlipRemittanceMonth(s.cust, 2023, 11, s.today); });
        for (int m : {12, 1}) t.Do("billed", [m](Side& s) { ASSERT_NE(s.Make(m > 9 ? 2023 : 2024, m), nullptr); });
        t.Repeat(2024, 1, 2023, 11);
        t.Do("入金済みにする", [](Side& s) {
            ASSERT_EQ(MarkInvoicesPaid(s.cust, {2}), 1);
            BuildRemittances(s.cust);
        });
        t.Do("paying ahead", [](Side& s) {
            const CString remark = ComposeReceiptRemark(s.cust, 2 * 50440);
            EXPECT_FALSE(remark.IsEmpty());
            ASSERT_GE(PostReceiptPayingAhead(s.cust, CDate(2024, 3, 15), 2 * 50440, CObvention::kBroughtIn, remark, s.Counter()), 0);
            BuildRemittances(s.cust);
        });
        if (noMonth) t.NameNoMonth();
        t.Do("december's line to another item", [](Side& s) {
            const INT_PTR line = FindReceiptLedgerLine(s.cust, *s.cust.Demand.receipts[2]);
            ASSERT_GE(line, 0);
            CDaifuku v;
            v.CopyFrom(*s.cust.Demand.ledger[line]);
            v.kindText = "雑収入";
            ASSERT_TRUE(CorrectLedgerLine(s.cust, line, v));
        });
        t.Do("that line deleted", [](Side& s) {
            for (INT_PTR i = 0; i < s.cust.Demand.ledger.GetSize(); ++i)
                if (s.cust.Demand.ledger[i]->kindText == "雑収入") {
                    ASSERT_TRUE(DeleteLedgerLine(s.cust, i));
                    return;
                }
            FAIL() << "no line of 雑収入";
        });
        t.Do("november's receipt taken back", [](Side& s) { ASSERT_TRUE(CancelReceipt(s.cust, 1)); });
        t.Do("paid up", [](Side& s) {
            for (INT_PTR i = 0; i < s.cust.Demand.bills.GetSize(); ++i)
                if (!s.cust.Demand.bills[i]->IsPaid()) {
                    ASSERT_EQ(MarkInvoicesPaid(s.cust, {i}), 1);
                }
            BuildRemittances(s.cust);
        });
    }
}

// October paid by R0, its 甲社 line raised on the invoice page (open again, R0's money held) and
// paid again by R1 of 5,000 with that money; November paid by R2 under October's number. R0 owns no
// invoice any more but its money paid October: taken back, it follows no later receipt's invoice.
TEST(RepeatedNumbers, ReceiptWhoseInvoiceWasPaidAgainTakenBack) {
    for (bool noMonth : {false, true}) {
        SCOPED_TRACE(noMonth);
        Twins t;
        t.Do("october", [](Side& s) { s.PayMonth(2023, 10); });
        t.Do("raised", [](Side& s) {
            CBillMonth& oct = *s.cust.Demand.bills[0];
            ASSERT_TRUE(EditInvoiceLine(s.cust, oct, 1, oct.lines[1]->Name, oct.lines[1]->Val + 5000, oct.lines[1]->Fee, ""));
            ASSERT_FALSE(oct.IsPaid());
        });
        t.Do("paid again", [](Side& s) {
            ASSERT_EQ(PostReceipt(s.cust, CDate(2023, 11, 5), 5000, CObvention::kTransfer, "", ""), 1);
            BuildRemittances(s.cust);
        });
        t.Do("billed", [](Side& s) { ASSERT_NE(s.Make(2023, 11), nullptr); });
        t.Repeat(2023, 11, 2023, 10);
        t.Do("november", [](Side& s) { s.PayMonth(2023, 11); });
        if (noMonth) t.NameNoMonth();
        t.Do("R0 taken back", [](Side& s) { ASSERT_TRUE(CancelReceipt(s.cust, 0)); });
    }
}

// A receipt naming no month (its invoice renamed since) raised on the cash ledger settles December
// too and names it: November, of February's number, which it paid first, is still its own, and
// taken back while money is held it reopens both.
TEST(RepeatedNumbers, ReceiptNamingNoMonthRaisedThenTakenBack) {
    Twins t;
    for (int m : {10, 11}) t.Do("paid", [m](Side& s) { s.PayMonth(2023, m); });
    for (int m : {12, 1, 2}) t.Do("billed", [m](Side& s) { ASSERT_NE(s.Make(m > 9 ? 2023 : 2024, m), nullptr); });
    t.Repeat(2024, 2, 2023, 11);
    t.NameNoMonth();
    t.Do("raised", [](Side& s) { ASSERT_TRUE(s.CorrectReceipt(1, 2 * 50440)); });
    t.Do("sent", [](Side& s) { FlipRemittanceMonth(s.cust, 2023, 12, s.today); });
    t.Do("money held", [](Side& s) {
        ASSERT_TRUE(AddLedgerDeposit(s.cust, CDate(2024, 3, 1), 60000, "預り金", CDaifuku::kBank, "預り金", "債務者"));
    });
    t.Do("taken back", [](Side& s) { ASSERT_TRUE(CancelReceipt(s.cust, 1)); });
}
