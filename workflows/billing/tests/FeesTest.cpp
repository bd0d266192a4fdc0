/*
 * Checks how a case's fee sheet is worked out from its claims, settlement plans and ledger. Apart
 * from the withholding table, each test fills the fixture's case, runs RebuildFees and compares
 * success fees or named cost rows. RebuildFees comes first because RecalcSuccessFees,
 * RecalcTaxItems and UpdateFromClaims are tried on the sheet it leaves. Unless a test changes the
 * settings, the expected fees fit a 20% rate with a minimum of 20000 per creditor.
 */
#include "workflows/billing/tests/BillingTestUtil.h"

using namespace billingtest;

namespace {

class FeesTest : public BillingFixture {
protected:
    // The three amounts feed different results: a rebuild measures the reduction from heard,
    // UpdateFromClaims from claimed, and a negative recalculated is the refund the recovery fee is
    // taken on.
    CSaikens* Creditor(int id, const char* shortName, const char* official, int heard, int claimed, int recalculated) {
        CSaikens* c = Claim(id, shortName, 440);
        c->credit.officialName = official;
        c->heardAmount = heard;
        c->claimedPrincipal = claimed;
        c->recalculatedPrincipal = recalculated;
        return c;
    }
    // The total agreed for one claim. The reduction is the debt less this total, so a claim
    // without a plan counts its whole debt as reduced.
    void CasePlan(int claimId, int total) {
        auto* p = new CHensaiPlan;
        p->claimId = claimId;
        p->amount = total;
        cust.PlanList.Add(p);
    }
    // Val is positive for deposits and withdrawals alike; the kind gives the direction. Both texts
    // matter, since a row may be recognised by either one.
    void Ledger(BYTE kind, int val, const char* comment, const char* title, int advance = 0) {
        auto* l = new CDaifuku;
        l->Kind = kind;
        l->Val = val;
        l->Comment = comment;
        l->kindText = title;
        l->TatekaeFlag = advance;
        cust.Demand.ledger.Add(l);
    }
    // A null result is also used as proof that a row is absent.
    const CCostItem* Item(const char* name) const {
        for (INT_PTR i = 0; i < cust.FeeCalc.costItems.GetSize(); ++i)
            if (cust.FeeCalc.costItems[i]->name == name) return cust.FeeCalc.costItems[i];
        return nullptr;
    }
    // Joins the names in sheet order, so one comparison catches a missing, extra or misplaced row.
    CString ItemNames() const {
        CString s;
        for (INT_PTR i = 0; i < cust.FeeCalc.costItems.GetSize(); ++i) s += cust.FeeCalc.costItems[i]->name + "|";
        return s;
    }
    CFeeSettings settings;
};

TEST_F(FeesTest, Withholding) {
    struct Case {
        LONGLONG base;
        const char* profession;
        int tax;
    };
    // Up to 1000000 the tax is 10.21%, above that 20.42% on the excess: 2000000 gives 102100 +
    // 204200. Fractions are dropped (15000 gives 1531.5, so 1531). For 司法書士 10000 is taken off
    // first: 110000 leaves 100000, and 5000 leaves nothing to tax.
    const Case cases[] = {
        {1000000, "弁護士", 102100}, {1000001, "弁護士", 102100}, {2000000, "弁護士", 306300},
        {15000, "弁護士", 1531},     {110000, "司法書士", 10210}, {5000, "司法書士", 0},
        {-100, "弁護士", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(WithholdingTax(c.base, c.profession), c.tax) << c.base << c.profession;
}

// An additional item of the office's list that names nothing ("-" alone, blank, two commas) is no row.
TEST_F(FeesTest, RebuildAddsNoItemThatNoOneNamed) {
    const struct {
        const char* text;
        const char* names;
    } cases[] = {
        {"実費,-,日当-", "実費|日当|"},
        {"-", ""},
        {" -,実費,,　-", "実費|"},
        {",　,日当-,", "日当|"},
    };
    for (const auto& c : cases) {
        settings.feeItems = c.text;
        RebuildFees(cust, settings);
        CString added;
        for (INT_PTR i = 0; i < cust.FeeCalc.costItems.GetSize(); ++i) {
            const CString& name = cust.FeeCalc.costItems[i]->name;
            // The first four rows are fixed and the three names close the sheet, so what remains
            // came from feeItems. No withholding row shows up here because FlagCorp is not set.
            if (i > 3 && name != "値引き" && name != "郵送料・振込" && name != "消費税") added += name + "|";
        }
        EXPECT_EQ(added, c.names) << c.text;
    }
}

TEST_F(FeesTest, RebuildThenRecalculate) {
    // Without this flag a rebuild makes no withholding row.
    cust.FlagCorp = 1;
    Creditor(1, "東西", "東西ファイナンス株式会社", 500000, 450000, 0);
    Creditor(2, "南北", "南北信販株式会社", 100000, 100000, -50000);
    Creditor(3, "西東", "西東クレジット株式会社", 30000, 30000, 0);
    Creditor(4, "北南", "北南カード株式会社", -10, 0, -10000);
    CasePlan(1, 300000);
    CasePlan(3, 29000);
    Ledger(CDaifuku::kDeposit, 60000, "契約時", "着手金");
    Ledger(CDaifuku::kDeposit, 10000, "前受金", "");
    Ledger(CDaifuku::kWithdrawal, 15000, "訴訟費用", "印紙代");
    Ledger(CDaifuku::kWithdrawal, 1200, "郵券代", "立替金", 1);
    // A trailing "-" is cut from the name and clears the row's flag 2.
    settings.feeItems = "実費,日当-,";
    RebuildFees(cust, settings);
    EXPECT_EQ(cust.version, 12) << "never lowered";
    auto& fees = cust.FeeCalc.successFees;
    ASSERT_EQ(fees.GetSize(), 4);
    EXPECT_EQ(fees[0]->creditorName, "東西ファイナンス株式会社");
    // First, (500000 - 300000) * 20% = 40000. Third, 20% of 1000 is only 200, so the minimum
    // applies. Fourth, the refund fee of 2000 counts towards the minimum, leaving 18000 for the
    // reduction.
    const int reduction[] = {40000, 20000, 20000, 18000}, refund[] = {0, 10000, 0, 2000};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(fees[i]->reductionFee, reduction[i]) << i;
        EXPECT_EQ(fees[i]->recoveryFee, refund[i]) << i;
    }
    EXPECT_EQ(ItemNames(), "債務整理手続費用一式|債務整理成功報酬費用一式|前受金|訴訟費用一式|実費|日当|値引き|郵送料・振込|消費税|源泉所得税|");
    EXPECT_EQ(Item("前受金")->amount, -70000) << "the account title and the text name advances";
    EXPECT_EQ(Item("訴訟費用一式")->amount, 15000);
    EXPECT_EQ(Item("実費")->flags, 2);
    EXPECT_EQ(Item("日当")->flags, 0);
    EXPECT_EQ(Item("郵送料・振込")->amount, 1200);
    // 10% of the 15000 litigation costs; the 1200 postage stays out of the base.
    EXPECT_EQ(Item("消費税")->amount, 1500) << "taxed items only, as every later change computes it";
    EXPECT_EQ(Item("源泉所得税")->amount, -1531);

    // Statuses 1 and 2 count towards the success fee: 40000 + 20000 + 10000 = 70000. Status 4
    // moves a creditor to the 時効援用通知 row instead.
    fees[0]->status = 1;
    fees[1]->status = 2;
    fees[2]->status = 4;
    fees[3]->status = 4;
    RecalcSuccessFees(cust, settings);
    EXPECT_EQ(Item("債務整理成功報酬費用一式")->amount, 70000);
    EXPECT_EQ(ItemNames(), "債務整理手続費用一式|債務整理成功報酬費用一式|前受金|訴訟費用一式|実費|日当|時効援用通知|値引き|郵送料・振込|消費税|源泉所得税|");
    EXPECT_EQ(Item("時効援用通知")->amount, 20000);
    // The taxed base is now 70000 + 15000 + 20000 = 105000; withholding on the same base is
    // 10720.5, cut to 10720.
    EXPECT_EQ(Item("消費税")->amount, 10500);
    EXPECT_EQ(Item("源泉所得税")->amount, -10720);
    EXPECT_EQ(GetCostItemsTotal(cust.FeeCalc, settings), 70000 - 70000 + 15000 + 20000 + 1200 + 10500 - 10720);

    // Leaving status 4 must undo it fully: the notice row goes and both fees return, adding 20000
    // + 18000 + 2000 to the 70000.
    fees[2]->status = 1;
    fees[3]->status = 1;
    RecalcSuccessFees(cust, settings);
    EXPECT_EQ(Item("時効援用通知"), nullptr);
    EXPECT_EQ(fees[2]->reductionFee, 20000);
    EXPECT_EQ(fees[3]->reductionFee, 18000);
    EXPECT_EQ(Item("債務整理成功報酬費用一式")->amount, 110000);

    // A tax recalculation keeps the existing row at zero, whereas a rebuild without the flag has
    // no such row.
    cust.FlagCorp = 0;
    RecalcTaxItems(cust, settings);
    EXPECT_EQ(Item("源泉所得税")->amount, 0);
}

TEST_F(FeesTest, RoundingAndNoClaims) {
    // With the minimum in force, the small fee below would be raised and its rounding hidden.
    settings.minimumFee = 0;
    Creditor(1, "東西", "東西", 61728, 0, 0);
    RebuildFees(cust, settings);
    EXPECT_EQ(cust.FeeCalc.successFees[0]->reductionFee, 12346);
    // 20% of 61728 is 12345.6: rounded to nearest by default, cut down with this bit set.
    settings.extFlags = 0x40;
    RebuildFees(cust, settings);
    EXPECT_EQ(cust.FeeCalc.successFees[0]->reductionFee, 12345);

    cust.CreditList.DeleteAll();
    settings.retainer = 50000;
    RebuildFees(cust, settings);
    EXPECT_EQ(cust.FeeCalc.successFees.GetSize(), 0);
    EXPECT_EQ(Item("前受金")->amount, 0) << "per creditor, and there is none";
    EXPECT_EQ(Item("源泉所得税"), nullptr);
    // A negative retainer is taken as the whole amount, not multiplied by the number of creditors.
    settings.retainer = -80000;
    RebuildFees(cust, settings);
    EXPECT_EQ(Item("前受金")->amount, -80000);
}

TEST_F(FeesTest, UpdateFromClaims) {
    Creditor(1, "東西", "東西ファイナンス株式会社", 500000, 450000, 0);
    Creditor(2, "南北", "南北信販株式会社", 100000, 100000, 0);
    CasePlan(1, 300000);
    RebuildFees(cust, settings);
    auto& fees = cust.FeeCalc.successFees;
    // With no claim id and a name no claim bears, the fee cannot be matched, which forces the
    // question to the user.
    fees[1]->claimId = 0;
    fees[1]->creditorName = "旧南北";
    CSaikens* added = Creditor(3, "西東", "西東クレジット株式会社", 80000, 80000, 50000);
    (void)added;
    std::vector<CString> asked;
    // Answers 2 to the first question, tying the fee to claim 2; the recorded names show that only
    // the unmatched fee was asked about.
    auto choose = [&](const CString& name) {
        asked.push_back(name);
        return asked.size() == 1 ? 2 : 0;
    };
    ASSERT_TRUE(UpdateFromClaims(cust, settings, choose));
    ASSERT_EQ(fees.GetSize(), 3);
    EXPECT_EQ(asked, std::vector<CString>{"旧南北"});
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(),
              "[旧南北]の社名が変更されています。変更後の社名を指定してください");
    EXPECT_EQ(fees[0]->creditorName, "東西");
    EXPECT_EQ(fees[0]->initialDebt, 450000) << "the creditor's claimed principal";
    // (450000 - 300000) * 20%, where the rebuild had used the heard 500000.
    EXPECT_EQ(fees[0]->reductionFee, 30000);
    EXPECT_EQ(fees[1]->claimId, 2);
    EXPECT_EQ(fees[1]->creditorName, "南北");
    EXPECT_EQ(fees[2]->claimId, 3);
    // Even 20% of the full 80000 is 16000, so the minimum applies to the newly added creditor.
    EXPECT_EQ(fees[2]->reductionFee, 20000);

    // Index 1 is claim 2, the one just chosen, so its fee must go and claim 3's move up.
    cust.CreditList.DeleteAt(1);
    ASSERT_TRUE(UpdateFromClaims(cust, settings, choose));
    ASSERT_EQ(fees.GetSize(), 2) << "the vanished creditor's fee goes";
    EXPECT_EQ(fees[1]->claimId, 3);
}

}  // namespace
