// The sample debtors of data/DATA as a clerk meets them: every plan's monthly payment agrees with its
// schedule and total, every creditor carries its official name, and the rehabilitation sample's plan
// repays the minimum its settings page shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/EraDate.h"
#include "core/Archive.h"
#include "core/CodePage.h"
#include "core/File.h"
#include "core/Paths.h"
#include "model/Cust.h"
#include "model/Saikens.h"
#include "workflows/billing/PlanLayout.h"
#include "workflows/rehabilitation/Liquidation.h"
#include "workflows/rehabilitation/RehabPlan.h"

namespace {

struct SampleCase {
    std::string file;  // below data/DATA
    std::unique_ptr<CCust> cust;
};

std::vector<SampleCase> ReadSampleCases() {
    const char* source = std::getenv("VELTO_SOURCE_DIR");
    const std::filesystem::path data = std::filesystem::path(source ? source : "../..") / "data" / "DATA";
    std::vector<SampleCase> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(data)) {
        std::string ext = e.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return (char)std::toupper(ch); });
        if (!e.is_regular_file() || ext != ".CUS") continue;
        SampleCase s;
        s.file = std::filesystem::relative(e.path(), data).string();
        s.cust = std::make_unique<CCust>();
        s.cust->filePath = FromNativePath(e.path().string());
        EXPECT_EQ(s.cust->ReloadIfNewer(true), 1) << s.file;
        out.push_back(std::move(s));
    }
    std::sort(out.begin(), out.end(), [](const SampleCase& a, const SampleCase& b) { return a.file < b.file; });
    return out;
}

// A plan with payments promises its monthly payment: every instalment but the last is that payment
// (with the bonus addition in a bonus month), and the instalments with the down payment make the total.
void ExpectConsistentPlan(const CHensaiPlan& p, const CCust& c, const std::string& what) {
    SCOPED_TRACE(what);
    const INT_PTR n = p.monthAmounts.GetSize();
    if (n == 0) return;  // a lump sum, or nothing to pay
    LONGLONG sum = p.downPayment;
    for (INT_PTR i = 0; i < n; ++i) sum += p.monthAmounts[i];
    EXPECT_EQ(sum, p.amount);
    EXPECT_NE(p.monthlyPayment, 0);
    EXPECT_EQ(p.times, n);
    EXPECT_EQ(p.monthFlags.GetSize(), n);
    INT_PTR differing = -1;
    for (INT_PTR i = 0; i + 1 < n && differing < 0; ++i) {
        const int month = (int)((p.startMonth - 1 + i) % 12) + 1;
        if (p.monthAmounts[i] != RegularAmount(p, month, c.MonthOfSummerBonus, c.MonthOfWinterBonus)) differing = i;
    }
    EXPECT_EQ(differing, -1) << "instalment " << differing << " is " << (differing < 0 ? 0 : p.monthAmounts[differing])
                             << ", the monthly payment " << p.monthlyPayment;
}

TEST(SampleCases, EveryPlanPromisesTheMonthlyPaymentItsScheduleHolds) {
    std::vector<SampleCase> samples = ReadSampleCases();
    ASSERT_GE(samples.size(), 9u);
    int plansWithPayments = 0;
    for (const SampleCase& s : samples) {
        SCOPED_TRACE(s.file);
        const CCust& c = *s.cust;
        for (INT_PTR i = 0; i < c.PlanList.GetSize(); ++i) {
            ExpectConsistentPlan(*c.PlanList[i], c, "settlement plan " + std::to_string(i));
            plansWithPayments += c.PlanList[i]->monthAmounts.GetSize() > 0;
        }
        for (INT_PTR i = 0; i < c.Demand.plans.GetSize(); ++i) {
            ExpectConsistentPlan(*c.Demand.plans[i], c, "billing plan " + std::to_string(i));
            plansWithPayments += c.Demand.plans[i]->monthAmounts.GetSize() > 0;
        }
        if (c.Demand.hasFeePlan) ExpectConsistentPlan(c.Demand.feePlan, c, "fee plan");
        for (INT_PTR i = 0; i < c.Reschedule.plans.GetSize(); ++i) {
            SCOPED_TRACE("rehabilitation plan " + std::to_string(i));
            const CHensaiPlan2& p = *c.Reschedule.plans[i];
            LONGLONG sum = 0;
            for (INT_PTR k = 0; k < p.amounts.GetSize(); ++k) sum += p.amounts[k];
            for (INT_PTR k = 0; k < p.bonusAmounts.GetSize(); ++k) sum += p.bonusAmounts[k];
            EXPECT_EQ(sum, p.Credit);
            if (p.amounts.GetSize() > 0) {
                EXPECT_GT(p.RepayOnMonth, 0);
            }
        }
    }
    // The settlement, billing and rehabilitation samples all hold instalment plans.
    EXPECT_GE(plansWithPayments, 4);
}

TEST(SampleCases, EveryCreditorCarriesItsOfficialName) {
    for (const SampleCase& s : ReadSampleCases()) {
        const CCust& c = *s.cust;
        ASSERT_GT(c.CreditList.GetSize(), 0) << s.file;
        for (INT_PTR i = 0; i < c.CreditList.GetSize(); ++i) {
            const CCredit& credit = c.CreditList[i]->credit;
            EXPECT_FALSE(credit.shortName.IsEmpty()) << s.file << " claim " << i;
            EXPECT_FALSE(credit.officialName.IsEmpty())
                << s.file << " claim " << i << " " << CodePage::ToUtf8(credit.shortName);
        }
    }
}

// The settings page shows the minimum the engine computes from the case; the plan page's total repays
// it and is the repayment amount the settings page shows; the minimum never exceeds the claims the
// plan repays (a house under a larger loan adds nothing to the liquidation value).
TEST(SampleCases, TheRehabilitationPlanRepaysTheMinimumItsSettingsShow) {
    int rehabilitation = 0;
    for (const SampleCase& s : ReadSampleCases()) {
        CCust& c = *s.cust;
        CResche& r = c.Reschedule;
        if (r.plans.GetSize() == 0) continue;
        SCOPED_TRACE(s.file);
        ++rehabilitation;
        const int stored = r.PayLimit, amount = r.RealPay;
        EXPECT_EQ(r.CreditSum, ClaimBaseAmount(r));
        UpdateMinimumRepayment(r, 0);
        EXPECT_EQ(r.PayLimit, stored);
        EXPECT_LE((LONGLONG)r.PayLimit, AcknowledgedSum(r));
        EXPECT_LE(LiquidationTotal(r, 0), r.PayLimit);
        LONGLONG planTotal = 0;
        for (INT_PTR i = 0; i < r.plans.GetSize(); ++i) planTotal += r.plans[i]->Credit;
        EXPECT_GE(planTotal, r.PayLimit);
        EXPECT_EQ(planTotal, amount);
    }
    EXPECT_EQ(rehabilitation, 1);
}

// Each sample read again into an entry that held another sample takes every field of its file: the
// entry stores as a fresh whole read of the file does, and again at a second read over what it took.
TEST(SampleCases, AnEntryReadAgainOverAnotherSampleHoldsTheFileAsAFreshReadDoes) {
    std::vector<SampleCase> samples = ReadSampleCases();
    ASSERT_GE(samples.size(), 2u);
    auto stored = [](CCust& c) {
        CMemFile f;
        CArchive ar(&f, CArchive::store);
        c.Serialize(ar);
        ar.Close();
        return f.Data();
    };
    for (size_t i = 0; i < samples.size(); ++i) {
        const SampleCase& from = samples[(i + 1) % samples.size()];
        SCOPED_TRACE(samples[i].file + " <- " + from.file);
        CCust& entry = *samples[i].cust;
        entry.filePath = from.cust->filePath;
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            ASSERT_EQ(entry.ReloadIfNewer(true), 1);
            std::unique_ptr<CCust> fresh = CCust::ReadWhole(entry.filePath);
            ASSERT_NE(fresh, nullptr);
            EXPECT_EQ(stored(entry), stored(*fresh));
            EXPECT_EQ(entry.Modified, fresh->Modified);
            EXPECT_EQ(entry.flags, fresh->flags);
        }
    }
}

}  // namespace

// The case log a clerk reads writes every moment as the program's own log lines do (the date
// formatter of the date options, era dates by default), so a new line never stands beside another style.
TEST(SampleCases, EveryLogLineWritesItsMomentAsTheProgramDoes) {
    std::vector<SampleCase> samples = ReadSampleCases();
    ASSERT_GE(samples.size(), 9u);
    int lines = 0;
    for (const SampleCase& s : samples) {
        SCOPED_TRACE(s.file);
        const CString& log = s.cust->caseLog;
        for (int at = 0; at < log.GetLength();) {
            int end = log.Find("\r\n", at);
            if (end < 0) end = log.GetLength();
            const CString line = log.Mid(at, end - at);
            const int close = line.Find(")に");
            ASSERT_TRUE(line.Left(1) == "(" && close > 1) << CodePage::ToUtf8(line);
            const CString moment = line.Mid(1, close - 1);
            EXPECT_EQ(moment, FormatDateTime(ParseDateTimeQuiet(moment), 0)) << CodePage::ToUtf8(line);
            ++lines;
            at = end + 2;
        }
    }
    EXPECT_GE(lines, 8);
}
