// The proposal CSV's bytes against a reviewed file (code page 932, CR LF, every cell quoted).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "workflows/settlement/ProposalCsv.h"

namespace {

// Binary mode keeps CR LF untranslated. A file that can't be opened reads as an empty string, so
// the comparison fails instead of the test crashing.
std::string ReadFixture(const char* name) {
    const char* dir = std::getenv("VELTO_TEST_DATA");
    std::ifstream in(std::string(dir ? dir : "data") + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

CSaikens& AddClaim(CCust& cust, int id, const char* name, const char* payDay) {
    auto* c = new CSaikens;
    c->claimId = id;
    c->credit.shortName = name;
    c->payDay = payDay;
    c->transferFee = 440;
    cust.CreditList.Add(c);
    return *c;
}

CHensaiPlan& AddPlan(CCust& cust, int id, int basis, int state, std::vector<int> months) {
    auto* p = new CHensaiPlan;
    p->claimId = id;
    p->amount = basis;
    p->state = (BYTE)state;
    p->startYear = 2020;
    p->startMonth = 4;
    p->monthlyPayment = months.empty() ? 0 : months[0];
    // monthFlags gets one entry per amount, keeping the two arrays the same length.
    for (int m : months) p->monthAmounts.Add(m), p->monthFlags.Add(0);
    p->times = (int)months.size();
    cust.PlanList.Add(p);
    return *p;
}

TEST(ProposalCsvTest, BytesOfTheInstalmentTable) {
    CCust cust;
    AddClaim(cust, 1, "甲\"社", "");
    AddClaim(cust, 2, "乙社", "25日");
    AddClaim(cust, 3, "丙社", "10日");
    // The three plans differ on purpose: a name holding a double quote with no months at all, an
    // uneven last instalment remitted by the office, and a single payment in state 1.
    AddPlan(cust, 1, 60000, 2, {});
    AddPlan(cust, 2, 50000, 0, {20000, 20000, 10000}).remittedByOffice = 1;
    AddPlan(cust, 3, 1000, 1, {1000});
    const CString csv = ProposalCsvText(cust, BuildProposalTable(cust, true));
    EXPECT_EQ(std::string(csv.GetString(), (size_t)csv.GetLength()), ReadFixture("proposal.csv"));
}

TEST(ProposalCsvTest, WithoutAPayDayTheMonthsLastDay) {
    CCust cust;
    AddClaim(cust, 1, "甲社", "");
    AddPlan(cust, 1, 2000, 0, {1000, 1000});
    const CString csv = ProposalCsvText(cust, BuildProposalTable(cust, true));
    // With payDay empty the dates fall on 30 April and 31 May 2020 (令和 2年), so the day must come
    // from each month's own length.
    EXPECT_NE(csv.Find("\"令和 2年 4月30日\""), -1);
    EXPECT_NE(csv.Find("\"令和 2年 5月31日\""), -1);
    EXPECT_EQ(csv.Find("交渉メモ"), -1);
}

}  // namespace
