/*
 * Tests for the alert shown for a customer in arrears or with a promise pending. The helpers put
 * unpaid invoices and an alert into the fixture customer's Demand, and Text asks GetAlertText for
 * the message and result under given flags. Further tests cover loading and saving the rule list,
 * the commands that set or clear an alert and write the case log, and the CSV list. Dates count
 * from 2024-03-15, and the expected texts depend on the day limits in the rules.
 */
#include "workflows/billing/tests/BillingTestUtil.h"

#include "common/EraDate.h"

using namespace billingtest;

namespace {

class AlertsTest : public BillingFixture {
protected:
    void SetUp() override {
        BillingFixture::SetUp();
        rules.SetDefaults();
    }
    // An unpaid invoice due the given number of days before today (2024-03-15).
    void Overdue(int days) {
        auto* b = new CBillMonth;
        b->PayLimit = DaysFromToday(-days);
        b->Val = 1000;
        cust.Demand.bills.Add(b);
    }
    // Negative counts are walked back one day at a time, so -14 gives 2024-03-01. GetAlertText is
    // passed no date, so this base has to be the day it takes as today.
    static CDate DaysFromToday(int n) {
        CDate base(2024, 3, 15);
        if (n >= 0) return base.AddDays(n);
        CDate d = base;
        for (int i = 0; i < -n; ++i) d = d.GetPreviousDay();
        return d;
    }
    // Overwrites all four alert fields, so a later call in the same test leaves nothing of the
    // earlier alert, its message included.
    void Alert(BYTE kind, int daysFromToday, const char* message = "") {
        cust.Demand.alertSet = 1;
        cust.Demand.alertKind = kind;
        cust.Demand.alertDate = DaysFromToday(daysFromToday);
        cust.Demand.alertMessage = message;
    }
    // A wrong result is reported without stopping the test, and the text is still returned for the
    // caller's own comparison.
    CString Text(int flags, int expectedResult) {
        CString text;
        EXPECT_EQ(GetAlertText(cust.Demand, rules, text, flags), expectedResult) << text;
        return text;
    }
    CPenaltyRuleList rules;
};

TEST_F(AlertsTest, RulesFileOrBuiltIn) {
    CPenaltyRuleList list;
    list.EnsurePresent(folder.Path());
    ASSERT_EQ(list.rules.GetSize(), 4) << "no ALART.LST: the built-in rules";
    EXPECT_EQ(list.defaultsSet, 1);
    const int kinds[] = {0, 1, 2, 3}, days[] = {7, 7, 7, 10};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list.rules[i]->Kind, kinds[i]);
        EXPECT_EQ(list.rules[i]->Days, days[i]);
    }
    EXPECT_EQ(list.rules[3]->AlertText, "辞任予告をしたのに連絡がありません");
    EXPECT_TRUE(CMessageBoxDriver::Instance().MessageBoxes().empty()) << "a missing file is silent";

    // 3 differs from the built-in 7, so reading it back proves the rules came from the file and
    // not from the defaults.
    list.rules[0]->Days = 3;
    ASSERT_EQ(list.Save(folder.Path()), 1);
    CPenaltyRuleList again;
    ASSERT_EQ(again.Load(folder.Path()), 1);
    ASSERT_EQ(again.rules.GetSize(), 4);
    EXPECT_EQ(again.rules[0]->Days, 3);
    // Comparing the serialized bytes also covers the rule fields that are not checked one by one.
    EXPECT_EQ(again.ToBytes(), list.ToBytes());

    // A damaged file is reported and none of its rules serve.
    WriteBytes(folder / "ALART.LST", std::string("\x02\x00\x00\x00\x01\x00\x05\x00\x00\x00\x01", 11));
    CPenaltyRuleList damaged;
    damaged.EnsurePresent(folder.Path());
    EXPECT_EQ(damaged.rules.GetSize(), 4);
    // The file held 3 before it was overwritten, so 7 shows that the built-in rules replaced the
    // list.
    EXPECT_EQ(damaged.rules[0]->Days, 7);
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(),
              "アラートの設定ファイル(ALART.LST)が壊れているため、標準のアラート設定を使います。");
}

TEST_F(AlertsTest, ArrearsWithinTheRuleSetTheAlert) {
    Overdue(3);
    EXPECT_EQ(Text(3, 1), "支払期限までに入金がありません");
    // Asking for the text has a side effect: three days overdue is within the rule's 7, so
    // GetAlertText itself sets the arrears alert, yet does not mark the customer as modified.
    EXPECT_EQ(cust.Demand.alertSet, 1);
    EXPECT_EQ(cust.Demand.alertKind, CDemand::kAlertArrears);
    EXPECT_TRUE(cust.Demand.alertDate.IsEmpty()) << "the date is not changed";
    EXPECT_FALSE(cust.IsModified());
}

TEST_F(AlertsTest, ArrearsBeyondTheRule) {
    // Eight days is one past the limit of 7, so the arrears are reported but no alert is set.
    Overdue(8);
    EXPECT_EQ(Text(1, 1), "滞納が発生しています");
    EXPECT_EQ(cust.Demand.alertSet, 0);
    Alert(CDemand::kAlertArrears, -14);
    EXPECT_EQ(Text(1, 1), "滞納が発生しています");
    // With the same data, flags 3 gives the waiting text where flags 1 gives the arrears text.
    EXPECT_EQ(Text(3, 1), "（債務者からの入金待ち）");
}

TEST_F(AlertsTest, PaymentPromise) {
    Overdue(8);
    Alert(CDemand::kAlertDemand, 5);
    EXPECT_EQ(Text(3, 1), "（債務者からの入金待ち）") << "the arrears wait for the promised date";
    EXPECT_EQ(Text(1, 0), "特にありません");
    // The promised day itself already counts as missed. That text holds through day -7, the rule's
    // limit, and at -8 the plain arrears text returns.
    Alert(CDemand::kAlertDemand, 0);
    EXPECT_EQ(Text(3, 1), "指定日までに入金がありません");
    Alert(CDemand::kAlertDemand, -7);
    EXPECT_EQ(Text(3, 1), "指定日までに入金がありません");
    Alert(CDemand::kAlertDemand, -8);
    EXPECT_EQ(Text(1, 1), "滞納が発生しています");
    EXPECT_EQ(Text(3, 1), "（債務者からの入金待ち）");
}

TEST_F(AlertsTest, ContactPromiseAndResignation) {
    Alert(CDemand::kAlertNotice, 1, "電話する");
    EXPECT_EQ(Text(3, 1), FormatDate(CDate(2024, 3, 16)) + " 電話する");
    EXPECT_EQ(Text(1, 0), "特にありません");
    Alert(CDemand::kAlertResignation, 10);
    EXPECT_EQ(Text(3, 1), "（辞任予告の反応待ち）");
    // Ten days after the alert date still falls under the resignation rule, whose limit is 10
    // where the other kinds have 7.
    Alert(CDemand::kAlertResignation, -10);
    EXPECT_EQ(Text(2, 1), "辞任予告をしたのに連絡がありません");
    // Kind and date stay filled in; alertSet alone decides whether they count.
    cust.Demand.alertSet = 0;
    EXPECT_EQ(Text(3, 0), "特にありません");
}

TEST_F(AlertsTest, PageCommands) {
    CString line;
    EXPECT_FALSE(ClearAlert(cust.Demand, "T", line));
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(),
              "アラートは設定されていません。\n通常の滞納関係は自動で設定されます。");
    cust.caseLog = "(前)に受任\r\n";
    const CDate promised(2024, 3, 20);
    // The last argument picks the kind: 0 records a payment promise, 1 a promise to make contact.
    // The date pointer may be null, as in the second call.
    RecordPromise(cust, "令和6年3月15日 12:00", "令和6年3月20日", &promised, "5万円", 0);
    // New entries go in front of the existing log, which is why the later check reads only up to
    // the first CRLF.
    EXPECT_EQ(cust.caseLog, "★[債務者](令和6年3月15日 12:00)令和6年3月20日まで5万円支払う。\r\n(前)に受任\r\n");
    EXPECT_EQ(cust.Demand.alertKind, CDemand::kAlertDemand);
    EXPECT_TRUE(cust.Demand.alertDate.IsEqual(promised));
    EXPECT_EQ(cust.Demand.alertMessage, "5万円");
    EXPECT_EQ(cust.Demand.alertSet, 1);
    RecordPromise(cust, "N", "", nullptr, "電話", 1);
    EXPECT_EQ(cust.Demand.alertKind, CDemand::kAlertNotice);
    // A promise without a date leaves the alert without one: the earlier date no longer counts.
    EXPECT_EQ(cust.Demand.alertDate.year, 0);
    EXPECT_EQ(cust.caseLog.Left(cust.caseLog.Find("\r\n")), "★[債務者](N)電話連絡する。");
    ASSERT_TRUE(ClearAlert(cust.Demand, "令和6年3月15日 12:00", line));
    EXPECT_EQ(line, "令和6年3月15日 12:00にアラートを解除\r\n");
    EXPECT_EQ(cust.Demand.alertSet, 0);

    ASSERT_TRUE(SetResignationNotice(cust.Demand, rules, CDate(2024, 3, 15)));
    // 15 March plus the 10 days of the resignation rule gives 25 March. With an empty rule list
    // there is no such number and the call returns false.
    EXPECT_TRUE(cust.Demand.alertDate.IsEqual(CDate(2024, 3, 25)));
    EXPECT_EQ(Text(3, 1), "（辞任予告の反応待ち）");
    CPenaltyRuleList none;
    EXPECT_FALSE(SetResignationNotice(cust.Demand, none, CDate(2024, 3, 15)));
}

TEST_F(AlertsTest, AlertListCsv) {
    CCust other;
    cust.NumberID = "A-001";
    cust.Name = "山田\"太郎\"";
    cust.Yomi = "ヤマダタロウ";
    cust.EMail = "taro@example.jp";
    cust.staffInCharge = "佐藤";
    cust.Demand.PayDay = "27";
    // Two overdue invoices, 12 and 4 days: the line reports 12, the longest delay, not the sum or
    // the latest one.
    Overdue(12);
    Overdue(4);
    other.NumberID = "A-002";
    other.Name = "鈴木一郎";
    // A pay day is set here so that the empty last column is shown to come from having no overdue
    // invoice, not from a missing value.
    other.Demand.PayDay = "末";
    CString csv = kAlertListHeader;
    csv += BuildAlertListLine(cust, "滞納が発生しています", CDate(2024, 3, 15));
    csv += BuildAlertListLine(other, "（辞任予告の反応待ち）", CDate(2024, 3, 15));
    ExpectGolden("alert_list.csv", csv.str());
    EXPECT_NE(csv.Find(",12,\"27\"\r\n"), -1);
    EXPECT_NE(csv.Find(",0,\"\"\r\n"), -1) << "no overdue invoice: 0 days, no pay day";
}

}  // namespace
