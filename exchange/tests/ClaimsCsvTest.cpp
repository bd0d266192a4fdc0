// The claim exports: rows of every format, and files a CSV reader takes back field by field.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "exchange/ClaimsCsv.h"
#include "model/Cust.h"
#include "testing/TempFolder.h"

namespace {

// Two debtors: one with a settled plan, a claim without a plan and an overpaid claim; one without claims.
struct ClaimsCsvFixture {
    CCust a, b;
    // Holds the addresses of a and b, so a copy of the fixture would still point at the debtors of
    // the one it was copied from.
    CCustPtrArray list;
    ClaimsCsvFixture() {
        a.NumberID = "A-1";
        a.Name = "山田　太郎";
        a.Yomi = "ヤマダ タロウ";
        auto add = [&](int id, const char* name, int before, int after) {
            auto* s = new CSaikens;
            s->claimId = id;
            // The two names differ so that the rows show which one a format prints: formats 1 and
            // 2 take the official name, format 3 the short one.
            s->credit.officialName = CString("株式会社") + name;
            s->credit.shortName = name;
            s->claimedPrincipal = before;
            s->recalculatedPrincipal = after;
            a.CreditList.Add(s);
            return s;
        };
        CSaikens* first = add(1, "アコム\"特\"", 500000, 320000);
        first->payDay = "毎月27日";
        first->account.BankName = "みずほ銀行";
        first->account.SubName = "本店";
        first->account.Kind = "普通";
        first->account.Number = "1234567";
        first->account.Meigi = "カ）アコム, 回収";
        add(2, "プロミス", 200000, 0);
        add(3, "レイク", 300000, -120000);
        auto* plan = new CHensaiPlan;
        // Plans are tied to claims by id, not by position; claim 2 gets none.
        plan->claimId = 1;
        plan->state = CHensaiPlan::stateSettled;
        plan->amount = 300000;
        plan->monthlyPayment = 10000;
        plan->times = 30;
        plan->downPayment = 5000;
        plan->rate = 1.5;
        plan->startYear = 2024;
        plan->startMonth = 4;
        plan->monthAmounts.Add(15000);
        a.PlanList.Add(plan);
        // No state is set here, and format 1 shows 和解案作成中 for it, against 和解案未作成 for claim 2,
        // which has no plan at all.
        auto* open = new CHensaiPlan;
        open->claimId = 3;
        a.PlanList.Add(open);
        b.Name = "空の債務者";
        list.Add(&a);
        list.Add(&b);
    }
};

// Splits at every CRLF, quoted or not, so it suits only exports whose values hold no line end.
std::vector<std::string> ClaimsCsvLines(const CString& csv) {
    std::vector<std::string> lines;
    const std::string& s = csv.str();
    size_t pos = 0, end;
    while ((end = s.find("\r\n", pos)) != std::string::npos) {
        lines.push_back(s.substr(pos, end - pos));
        pos = end + 2;
    }
    // After the loop pos stands just past the last CRLF; text left behind it would be in no line
    // and is caught here.
    EXPECT_EQ(pos, s.size()) << "the file ends with a line end";
    return lines;
}

}  // namespace

TEST(ClaimsCsv, FormatOneShowsTheSettlementStateOfEachClaim) {
    ClaimsCsvFixture f;
    auto lines = ClaimsCsvLines(BuildClaimsCsv(1, f.list));
    // The header and the three claims of the first debtor; the debtor without claims adds no row.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "管理番号,債務者名,読み,債権者名,再計算前金額,再計算後金額,和解状態,和解金額,返済回数,口座情報");
    EXPECT_EQ(lines[1], "\"A-1\",\"山田　太郎\",\"ヤマダ タロウ\",\"株式会社アコム\"\"特\"\"\",500000,320000,\"和解成立\",300000,30,"
                        "\"みずほ銀行 本店 普通 1234567 カ）アコム, 回収\"");
    // The five account parts are joined by single spaces even when all are empty, which leaves
    // four blanks.
    EXPECT_EQ(lines[2], "\"A-1\",\"山田　太郎\",\"ヤマダ タロウ\",\"株式会社プロミス\",200000,0,\"和解案未作成\",0,0,\"    \"");
    EXPECT_EQ(lines[3], "\"A-1\",\"山田　太郎\",\"ヤマダ タロウ\",\"株式会社レイク\",300000,-120000,\"和解案作成中\",0,0,\"    \"");
}

TEST(ClaimsCsv, FormatTwoLeavesAClaimWithoutPlanAtZeroAndEmpty) {
    ClaimsCsvFixture f;
    auto lines = ClaimsCsvLines(BuildClaimsCsv(2, f.list));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "\"A-1\",\"山田　太郎\",\"ヤマダ タロウ\",\"株式会社アコム\"\"特\"\"\",300000,10000,0,0,30,\"毎月27日\",5000,1.50,"
                        "\"2024-04\",15000,\"みずほ銀行 本店 普通 1234567 カ）アコム, 回収\"");
    // Without a plan the amounts and counts are 0, but the rate is an empty field without quotes.
    EXPECT_EQ(lines[2], "\"A-1\",\"山田　太郎\",\"ヤマダ タロウ\",\"株式会社プロミス\",0,0,0,0,0,\"\",0,,\"\",0,\"    \"");
}

TEST(ClaimsCsv, FormatThreeListsOnlyOverpaidClaims) {
    ClaimsCsvFixture f;
    auto lines = ClaimsCsvLines(BuildClaimsCsv(3, f.list));
    // Claim 3 at -120000 is listed as 120000; claim 2 at exactly 0 does not count as overpaid.
    EXPECT_EQ(lines, (std::vector<std::string>{"債務者名,債権者名,過払額", "\"山田　太郎\",\"レイク\",120000"}));
}

TEST(ClaimsCsv, ACsvReaderTakesEveryFieldBack) {
    if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
    ClaimsCsvFixture f;
    // A comma, quotes and a CRLF in one value: the reader must still find four rows, with this
    // text as field 9 of row 2.
    f.a.CreditList[1]->payDay = "月末,\"または\"\r\n翌月初";
    TempFolder dir;
    // Binary mode keeps the CRLFs as built, and the temporary stream closes at the end of the
    // statement, before python3 opens the file.
    std::ofstream(dir / "claims.csv", std::ios::binary) << BuildClaimsCsv(2, f.list).str();
    const std::string script = reinterpret_cast<const char*>(
        u8"import csv,sys\n"
        "rows=list(csv.reader(open(sys.argv[1],encoding='cp932',newline='')))\n"
        "assert len(rows)==4 and all(len(r)==15 for r in rows), rows\n"
        "assert rows[1][3]=='株式会社アコム\"特\"', rows[1][3]\n"
        "assert rows[2][9]=='月末,\"または\"\\r\\n翌月初', rows[2][9]\n"
        "assert rows[1][14]=='みずほ銀行 本店 普通 1234567 カ）アコム, 回収'\n");
    std::ofstream(dir / "check.py") << script;
    std::string cmd = "python3 '" + (dir / "check.py") + "' '" + (dir / "claims.csv") + "'";
    // A failed assert ends the script with a nonzero status.
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}
