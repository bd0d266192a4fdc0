#include "workflows/billing/tests/BillingTestUtil.h"
#include "workflows/billing/tests/OfficeAccount.h"

#include <climits>
#include <string>
#include <vector>

using namespace billingtest;

namespace {

class RemittanceListTest : public BillingFixture {
protected:
    static CSaikens* AddClaim(CCust& c, int id, const char* name, const char* payDay, const char* number, int fee) {
        auto* s = new CSaikens;
        s->claimId = id;
        s->credit.shortName = name;
        s->payDay = payDay;
        s->transferFee = fee;
        s->account.BankName = "東西銀行";
        s->account.SubName = "本店";
        s->account.Number = number;
        s->account.Yomi = "ﾄｳｻﾞｲ";
        c.CreditList.Add(s);
        return s;
    }
    static CSendPlan* Entry(CCust& c, int claimId, int year, int month, int val, int fee) {
        auto* e = new CSendPlan;
        e->claimId = claimId;
        e->planMonth = CDate(year, month, 0);
        e->Val = val;
        e->Fee = fee;
        c.Demand.remittances.Add(e);
        auto* p = new CHensaiPlan;
        p->claimId = claimId;
        p->startYear = year;
        p->startMonth = month;
        p->monthAmounts.Add(val);
        p->monthFlags.Add(kMonthBilled | kMonthCollected);
        c.Demand.plans.Add(p);
        return e;
    }
};

// Cases left out of a transfer file (their files could not be read again) pay nothing in it: a row
// shared with a readable case pays that case's part, a row of left-out cases alone makes no payee.
TEST_F(RemittanceListTest, CasesLeftOutPayNothingInTheTransferFile) {
    CCust a, b;
    a.Demand.extendedBilling = b.Demand.extendedBilling = 1;
    AddClaim(a, 1, "東西ファイナンス", "25日", "1234567", 440);
    AddClaim(b, 7, "東西ファイナンス", "25日", "1234567", 0);
    AddClaim(b, 8, "南北信販", "25日", "7654321", 440);
    Entry(a, 1, 2024, 2, 30000, 440);
    Entry(b, 7, 2024, 2, 10000, 0);
    Entry(b, 8, 2024, 2, 5000, 440);
    CAccount office;
    CRecList<CSoukinList> rows;
    BuildRemittanceList({&a, &b}, office, "すべて", rows);
    const struct {
        std::vector<const CCust*> leftOut;
        std::vector<LONGLONG> paid;
    } cases[] = {
        {{}, {40000, 5000}},
        {{&b}, {30000}},
        {{&a}, {10000, 5000}},
        {{&a, &b}, {}},
    };
    for (const auto& c : cases) {
        std::vector<LONGLONG> paid;
        for (const CTransferPayee& p : TransferPayeesOf(rows, c.leftOut)) paid.push_back(p.amount);
        EXPECT_EQ(paid, c.paid) << c.leftOut.size();
    }
}

TEST_F(RemittanceListTest, GroupedByAccountAndBooked) {
    CCust a, b, plain;
    a.Name = "山田太郎";
    a.NumberID = "A-1";
    b.Name = "鈴木一郎";
    a.Demand.extendedBilling = b.Demand.extendedBilling = 1;
    AddClaim(a, 1, "東西ファイナンス", "25日", "1234567", 440);
    AddClaim(b, 7, "東西ファイナンス", "25日", "1234567", 0);
    AddClaim(b, 8, "南北信販", "月末", "7654321", 440);
    Entry(a, 1, 2024, 2, 30000, 440);
    Entry(a, 0, 2024, 2, 20000, 0);
    Entry(b, 7, 2024, 2, 10000, 0);
    Entry(b, 8, 2024, 2, 5000, 440)->Status = 1;  // already sent
    Entry(b, 8, 2024, 3, 5000, 440);
    Entry(plain, 1, 2024, 2, 99999, 0);
    CAccount office;
    office.BankName = "事務所銀行";
    CRecList<CSoukinList> rows;
    BuildRemittanceList({&a, &b, &plain}, office, "すべて", rows);
    ASSERT_EQ(rows.GetSize(), 3);
    EXPECT_EQ(rows[0]->name, "売上");
    EXPECT_EQ(rows[0]->account.BankName, "事務所銀行");
    EXPECT_EQ(rows[0]->amount, 20000 + 440 + 440);
    EXPECT_EQ(rows[0]->items.GetSize(), 3);
    EXPECT_EQ(rows[1]->name, "東西ファイナンス");
    EXPECT_EQ(rows[1]->amount, 40000) << "one account, two debtors";
    EXPECT_EQ(rows[1]->items.GetSize(), 2);
    EXPECT_EQ(rows[1]->items[0]->numberId, "A-1");
    EXPECT_EQ(rows[2]->amount, 5000);
    EXPECT_EQ(CollectRemittancePayDays(rows), (std::vector<CString>{"25日", "月末"}));
    std::vector<CTransferPayee> payees = TransferPayeesOf(rows);
    ASSERT_EQ(payees.size(), 2u);
    EXPECT_EQ(payees[0].amount, 40000);

    BuildRemittanceList({&a, &b}, office, "月末", rows);
    ASSERT_EQ(rows.GetSize(), 1);
    EXPECT_EQ(rows[0]->name, "南北信販");

    BuildRemittanceList({&a, &b}, office, "すべて", rows);
    std::vector<CCust*> changed = BookRemittanceRow(*rows[1], CDate(2024, 3, 25));
    EXPECT_EQ(changed, (std::vector<CCust*>{&a, &b}));
    ASSERT_EQ(a.Demand.ledger.GetSize(), 2);
    EXPECT_EQ(a.Demand.ledger[0]->Comment, "東西ファイナンス(2024-2)");
    EXPECT_EQ(a.Demand.ledger[1]->Comment, "振込手数料");
    EXPECT_TRUE(a.Demand.remittances[0]->IsSent());
    EXPECT_EQ(a.Demand.plans[0]->monthFlags[0] & kMonthRemitted, kMonthRemitted);

    // The revenue row books the office's fee; the transfer fees were booked with their creditors.
    changed = BookRemittanceRow(*rows[0], CDate(2024, 3, 25));
    EXPECT_EQ(changed, (std::vector<CCust*>{&a}));
    ASSERT_EQ(a.Demand.ledger.GetSize(), 3);
    EXPECT_EQ(a.Demand.ledger[2]->Comment, "債務整理の報酬(2024-2)");
    BuildRemittanceList({&a, &b}, office, "すべて", rows);
    ASSERT_EQ(rows.GetSize(), 2) << "what was booked is no longer listed";
    EXPECT_EQ(rows[0]->amount, 440);
}

}  // namespace

// A creditor whose name reads 売上, as the office's own revenue row does: booked as remitted with its
// row, it must be in the transfer file too, whichever pay days the page shows; the revenue row is
// never a payee, whatever its name.
TEST_F(RemittanceListTest, ACreditorNamedAsTheRevenueRowIsPaid) {
    CCust c;
    c.Name = "山田太郎";
    c.Demand.extendedBilling = 1;
    AddClaim(c, 1, "売上", "25日", "1111111", 0);
    AddClaim(c, 2, "南北信販", "25日", "2222222", 0);
    Entry(c, 1, 2024, 2, 30000, 0);
    Entry(c, 2, 2024, 2, 5000, 0);
    Entry(c, 0, 2024, 2, 20000, 0);
    CAccount office;
    office.BankName = "事務所銀行";
    for (const char* filter : {"すべて", "25日"}) {
        SCOPED_TRACE(filter);
        CRecList<CSoukinList> rows;
        BuildRemittanceList({&c}, office, filter, rows);
        std::vector<LONGLONG> paid;
        for (const CTransferPayee& p : TransferPayeesOf(rows)) paid.push_back(p.amount);
        EXPECT_EQ(paid, (std::vector<LONGLONG>{30000, 5000}));
    }
}

TEST_F(RemittanceListTest, RowsShareAnAccountOnlyWhenEveryPartAgrees) {
    struct Case {
        void (*change)(CAccount&);
        bool shared;
        bool noCodes = false;  // both accounts written without codes
    };
    const Case cases[] = {
        {[](CAccount&) {}, true},
        {[](CAccount& a) { a.BankCode = "0009"; }, false},
        {[](CAccount& a) { a.SubCode = "222"; }, false},
        {[](CAccount& a) { a.Kind = "当座"; }, false},
        {[](CAccount& a) { a.Number = "7654321"; }, false},
        // The kind as the transfer file writes it: "普通" (older files) and "普通預金" (the dialog's
        // item) are one kind, as are an empty kind and 普通, or "当座" and "当座預金".
        {[](CAccount& a) { a.Kind = "普通預金"; }, true},
        {[](CAccount& a) { a.Kind = ""; }, true},
        {[](CAccount& a) { a.Kind = "当座預金"; }, false},
        {[](CAccount& a) { a.Number = "１２３４５６７"; }, true},
        // Codes name the bank and branch whatever names were typed beside them; without codes the
        // names are all that tells two apart.
        {[](CAccount& a) { a.BankName = "東西銀行株式会社"; a.SubName = "本店営業部"; }, true},
        {[](CAccount& a) { a.BankName = "南北銀行"; }, false, true},
        {[](CAccount& a) { a.SubName = "支店"; }, false, true},
        {[](CAccount&) {}, true, true},
        {[](CAccount& a) { a.BankCode = a.SubCode = ""; }, false},
    };
    for (const Case& c : cases) {
        CCust a, b;
        a.Demand.extendedBilling = b.Demand.extendedBilling = 1;
        CAccount& first = AddClaim(a, 1, "東西ファイナンス", "25日", "1234567", 0)->account;
        first.BankCode = "0999", first.SubCode = "001", first.Kind = "普通";
        CAccount& second = AddClaim(b, 1, "東西ファイナンス", "25日", "1234567", 0)->account;
        second.BankCode = "0999", second.SubCode = "001", second.Kind = "普通";
        if (c.noCodes) first.BankCode = first.SubCode = second.BankCode = second.SubCode = "";
        c.change(second);
        Entry(a, 1, 2024, 2, 30000, 0);
        Entry(b, 1, 2024, 2, 10000, 0);
        CRecList<CSoukinList> rows;
        BuildRemittanceList({&a, &b}, CAccount(), "すべて", rows);
        EXPECT_EQ(rows.GetSize(), c.shared ? 2 : 3) << second.BankName << "/" << second.SubName << " "
                                                    << second.Kind << " " << second.Number;
    }
}

// A code stored by an older program ("5", "7") or typed in full-width digits names the same bank
// and branch as the code the account dialog now stores ("0005", "007"): one row, and booking the
// row reaches the claim whichever form it holds.
TEST_F(RemittanceListTest, BankAndBranchCodesAgreeByTheirNumber) {
    const struct {
        const char *bankA, *subA, *bankB, *subB;
        bool shared;
    } cases[] = {
        {"5", "7", "0005", "007", true},
        {"０００５", "００７", "0005", "007", true},
        {" 5", "7 ", "0005", "007", true},
        {"5", "7", "0006", "007", false},
        {"5", "7", "0005", "008", false},
        {"", "7", "0000", "007", false},
        {"5X", "7", "0005", "007", false},
        {"5X", "7", "5X", "7", true},
    };
    for (const auto& c : cases) {
        CCust a, b;
        a.Demand.extendedBilling = b.Demand.extendedBilling = 1;
        CSaikens* first = AddClaim(a, 1, "東西ファイナンス", "25日", "1234567", 0);
        first->account.BankCode = c.bankA;
        first->account.SubCode = c.subA;
        CSaikens* second = AddClaim(b, 1, "東西ファイナンス", "25日", "1234567", 0);
        second->account.BankCode = c.bankB;
        second->account.SubCode = c.subB;
        Entry(a, 1, 2024, 2, 30000, 0);
        Entry(b, 1, 2024, 2, 10000, 0);
        CRecList<CSoukinList> rows;
        BuildRemittanceList({&a, &b}, CAccount(), "すべて", rows);
        EXPECT_EQ(rows.GetSize(), c.shared ? 2 : 3) << c.bankA << "/" << c.subA << " " << c.bankB << "/" << c.subB;
        // The list was made while a held the old form; the dialog since stored the new one.
        const auto keys = RemittanceKeysOfRow(*rows[1]);
        ASSERT_EQ(keys.size(), c.shared ? 2u : 1u);
        ASSERT_EQ(keys[0].first, &a);
        first->account.BankCode = c.bankB;
        first->account.SubCode = c.subB;
        EXPECT_EQ(BookRemittanceKeys(a, keys[0].second, CDate(2024, 3, 25)), c.shared ? 1 : 0) << c.bankA << "/" << c.subA;
    }
}

TEST_F(RemittanceListTest, BookingByKeyFindsTheEntryOnAReloadedCase) {
    CCust a;
    a.Name = "山田太郎";
    a.Demand.extendedBilling = 1;
    AddClaim(a, 1, "東西ファイナンス", "25日", "1234567", 440);
    Entry(a, 1, 2024, 2, 30000, 440);
    Entry(a, 0, 2024, 2, 20000, 0);
    CRecList<CSoukinList> rows;
    BuildRemittanceList({&a}, CAccount(), "すべて", rows);
    // Row 0: the office fee and the creditor's transfer fee, which is booked with its creditor's entry.
    auto revenue = RemittanceKeysOfRow(*rows[0]);
    ASSERT_EQ(revenue.size(), 1u);
    ASSERT_EQ(revenue[0].second.size(), 1u);
    EXPECT_EQ(revenue[0].second[0].claimId, 0);
    auto creditor = RemittanceKeysOfRow(*rows[1]);
    ASSERT_EQ(creditor.size(), 1u);

    // The case as another PC left it: new records, one more entry of another amount.
    CCust reloaded;
    reloaded.CopyFrom(a);
    Entry(reloaded, 1, 2024, 2, 12345, 0);
    EXPECT_EQ(BookRemittanceKeys(reloaded, creditor[0].second, CDate(2024, 3, 5)), 1);
    EXPECT_TRUE(reloaded.Demand.remittances[0]->IsSent());
    EXPECT_FALSE(reloaded.Demand.remittances[2]->IsSent());
    ASSERT_EQ(reloaded.Demand.ledger.GetSize(), 2);
    EXPECT_EQ(reloaded.Demand.ledger[1]->Comment, "振込手数料");
    // Booked once: the same keys find nothing more.
    std::vector<CRemittanceKey> notBooked;
    EXPECT_EQ(BookRemittanceKeys(reloaded, creditor[0].second, CDate(2024, 3, 5), &notBooked), 0);
    ASSERT_EQ(notBooked.size(), 1u);
    EXPECT_EQ(notBooked[0].val, 30000);
    EXPECT_FALSE(a.Demand.remittances[0]->IsSent());
}

// A row of two debtors' entries can pass what the file's amount holds: the file is refused with the
// row's 金額 named, never written with a smaller amount.
TEST_F(RemittanceListTest, ARowBeyondTheTransferFilesAmountRefusesTheFile) {
    CAccount office;
    FillOfficeAccount(office);
    const struct {
        int first, second;
        bool written;
    } cases[] = {{INT_MAX - 1000, 1000, true}, {INT_MAX - 1000, 1001, false}, {2000000000, 1000000000, false}};
    for (const auto& c : cases) {
        CCust a, b;
        a.Demand.extendedBilling = b.Demand.extendedBilling = 1;
        for (CCust* cust : {&a, &b}) {
            CSaikens* s = AddClaim(*cust, 1, "東西ファイナンス", "25日", "1234567", 0);
            s->account.BankCode = "0005";
            s->account.SubCode = "001";
        }
        Entry(a, 1, 2024, 2, c.first, 0);
        Entry(b, 1, 2024, 2, c.second, 0);
        CRecList<CSoukinList> rows;
        BuildRemittanceList({&a, &b}, office, "すべて", rows);
        ASSERT_EQ(rows.GetSize(), 2);
        EXPECT_EQ(rows[1]->amount, (LONGLONG)c.first + c.second);
        CString bytes, problems;
        EXPECT_EQ(BuildTransferFile(office, 3, 25, TransferPayeesOf(rows), {}, bytes, problems), c.written)
            << c.first << "+" << c.second;
        if (c.written) {
            EXPECT_EQ(bytes.Mid(122 + 80, 10), "2147483647");
        } else {
            EXPECT_TRUE(bytes.IsEmpty());
            EXPECT_EQ(problems, "1行目(ﾄｳｻﾞｲ): 金額\r\n");
        }
    }
}

// Two creditors' pay days written two ways for one day share one filter, and either text picks both;
// a text naming no day keeps a filter of its own.
TEST_F(RemittanceListTest, ThePayDayFilterGroupsTheDayATextNames) {
    const struct {
        const char *first, *second;
        bool shared;
    } cases[] = {
        {"15日", "１５日", true},  {"15", "15日", true},    {"１５", "15日", true},   {" 15日", "15日", true},
        {"末", "月末", true},      {"月末", "末日", true},  {"", "月末", true},      {"0", "末", true},
        {"15日", "16日", false},   {"15日", "月末", false}, {"毎月15日", "15日", false},
        {"毎月15日", "毎月15日", true}, {"第3金曜", "第３金曜", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " / " + c.second);
        CCust a;
        a.Demand.extendedBilling = 1;
        AddClaim(a, 1, "東西ファイナンス", c.first, "1111111", 0);
        AddClaim(a, 2, "南北信販", c.second, "2222222", 0);
        AddClaim(a, 3, "北東クレジット", "7日", "3333333", 0);
        Entry(a, 1, 2024, 2, 30000, 0);
        Entry(a, 2, 2024, 2, 5000, 0);
        Entry(a, 3, 2024, 2, 700, 0);
        CRecList<CSoukinList> rows;
        BuildRemittanceList({&a}, CAccount(), "すべて", rows);
        const std::vector<CString> days = CollectRemittancePayDays(rows);
        ASSERT_EQ(days.size(), c.shared ? 2u : 3u);
        EXPECT_EQ(days[0], c.first) << "the text first met names the filter";
        for (const char* filter : {c.first, c.second}) {
            BuildRemittanceList({&a}, CAccount(), filter, rows);
            LONGLONG total = 0;
            for (INT_PTR r = 0; r < rows.GetSize(); ++r) total += rows[r]->amount;
            const bool own = CString(filter) == c.first;
            EXPECT_EQ(total, c.shared ? 35000 : own ? 30000 : 5000) << "filter " << filter;
        }
    }
}
