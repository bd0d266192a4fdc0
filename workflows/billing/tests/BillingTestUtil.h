// A case with billing plans, claims and a counter in a temporary OTHER folder, and the deposit
// invariant every billing test checks after each step.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>

#include "core/Paths.h"
#include "core/Time.h"
#include "testing/MessageBoxDriver.h"
#include "testing/TempFolder.h"
#include "workflows/billing/BillingEngine.h"
#include "workflows/billing/BillingUtil.h"

namespace billingtest {

// Compares bytes with a file of tests/data; VELTO_UPDATE_GOLDEN=1 rewrites the file instead.
inline void ExpectGolden(const char* name, const std::string& bytes) {
    const char* dir = std::getenv("VELTO_TEST_DATA");
    std::string path = std::string(dir ? dir : "data") + "/" + name;
    if (const char* update = std::getenv("VELTO_UPDATE_GOLDEN"); update && *update == '1') {
        WriteBytes(path, bytes);
        return;
    }
    EXPECT_EQ(ReadBytes(path), bytes) << "golden file " << name;
}

// A sample case of data/DATA read through the case model (never written back).
inline std::unique_ptr<CCust> ReadBillingSample(const char* file) {
    const char* source = std::getenv("VELTO_SOURCE_DIR");
    auto c = std::make_unique<CCust>();
    c->filePath = FromNativePath(std::string(source ? source : "../../..") + "/data/DATA/" + file);
    EXPECT_EQ(c->ReloadIfNewer(true), 1) << file;
    c->filePath = "";
    return c;
}

// 2024-03-15 12:00 in Japan.
constexpr __time64_t kNow = 1710471600;

class BillingFixture : public ::testing::Test {
protected:
    void SetUp() override { SystemClock::SetNowForTest([] { return kNow; }); }
    void TearDown() override { SystemClock::SetNowForTest({}); }

    CSaikens* Claim(int id, const char* name, int fee) {
        auto* s = new CSaikens;
        s->claimId = id;
        s->credit.shortName = name;
        s->transferFee = fee;
        cust.CreditList.Add(s);
        return s;
    }
    CHensaiPlan* Plan(int claimId, int year, int month, std::initializer_list<int> amounts,
                      int state = CHensaiPlan::stateSettled, int byOffice = 1) {
        auto* p = new CHensaiPlan;
        p->claimId = claimId;
        p->startYear = year;
        p->startMonth = month;
        p->state = (BYTE)state;
        p->remittedByOffice = byOffice;
        for (int a : amounts) {
            p->monthAmounts.Add(a);
            p->monthFlags.Add(0);
            p->amount = ClampToInt((LONGLONG)p->amount + a);
        }
        cust.Demand.plans.Add(p);
        return p;
    }
    // Deposit held minus what the ledger's deposits have not yet paid for: no operation may move it.
    LONGLONG Invariant() const {
        const CDemand& d = cust.Demand;
        LONGLONG deposits = 0, paid = 0;
        for (INT_PTR i = 0; i < d.ledger.GetSize(); ++i)
            if (d.ledger[i]->Kind == CDaifuku::kDeposit) deposits += d.ledger[i]->Val;
        for (INT_PTR i = 0; i < d.bills.GetSize(); ++i)
            if (d.bills[i]->IsPaid()) paid += d.bills[i]->GetTotal(1);
        return d.Azukarikin - (deposits - paid);
    }
    CBillMonth* Bill(int year, int month) { return CreateMonthlyBill(cust, CDate(2024, 3, 15), CDate(year, month, 1), counter); }

    TempFolder folder;
    CInvoiceCounter counter{folder.Path(), 1};
    CCust cust;
};

}  // namespace billingtest
