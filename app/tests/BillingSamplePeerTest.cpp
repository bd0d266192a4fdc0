// The billing documents made from the shipped sample templates for a billing case, as the pages ask
// for them: this month's invoice, a receipt, the fee payment pledge and the month's payment schedule
// over all debtors. The office suite opens each, no keyword is left and the amounts are there. Runs
// on its own (label "peer"); without an office suite the conversion is skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/AppCommands.h"
#include "app/tests/TestOffice.h"
#include "core/CodePage.h"
#include "core/Paths.h"
#include "core/Time.h"
#include "documents/engine/dialogs/DocumentSession.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "testing/OfficePeer.h"
#include "testing/TempFolder.h"
#include "workflows/billing/CaseBilling.h"
#include "workflows/billing/dialogs/BillingDialogs.h"
#include "workflows/billing/dialogs/FeeDetail.h"
#include "workflows/billing/dialogs/MenuDemand.h"
#include "workflows/billing/dialogs/MenuDemandDemand.h"
#include "workflows/billing/dialogs/MenuMain.h"
#include "workflows/common/tests/CommonTestSupport.h"

namespace {

// A settlement case billed by the office: 甲社 is paid 20,000 a month from March 2024 (transfer fee
// 440), the office's fee of 300,000 in ten monthly payments from April.
void MakeBillingSampleCase(CCust& cust) {
    // The ID is written in hex because the file path set in the test spells it the same way, as
    // eight digits: 0x3005 becomes 00003005.cst.
    cust.ID = 0x3005;
    cust.Name = "請求花子";
    cust.Address1 = "東京都千代田区霞が関１－１－１";
    cust.StartHensaiFlag = 1;
    auto* claim = new CSaikens;
    claim->claimId = 1;
    claim->credit.shortName = "甲社";
    claim->credit.officialName = "株式会社甲社";
    claim->transferFee = 440;
    claim->payDay = "27日";
    claim->account.BankName = "三井住友銀行";
    claim->account.SubName = "新宿支店";
    claim->account.Kind = "普通";
    claim->account.Number = "7654321";
    cust.CreditList.Add(claim);
    // Builds one settled plan on the heap. Each call gives a new object, so the debtor's own list
    // and the billing list never share one, even where their figures are equal.
    auto plan = [](int claimId, int year, int month, int amount, int times) {
        auto* p = new CHensaiPlan;
        p->claimId = claimId;
        p->startYear = year;
        p->startMonth = month;
        p->state = CHensaiPlan::stateSettled;
        p->remittedByOffice = 1;
        p->monthlyPayment = amount;
        // The comma joins both Adds into the loop body, so amounts and flags each get one entry
        // per payment and stay as long as the times field says.
        for (int i = 0; i < times; ++i) p->monthAmounts.Add(amount), p->monthFlags.Add(0);
        // The total is derived, never passed in: 30000 in 10 payments gives the 300,000 that the
        // pledge is searched for.
        p->amount = amount * times;
        p->times = times;
        return p;
    };
    cust.PlanList.Add(plan(1, 2024, 3, 20000, 3));
    CDemand& d = cust.Demand;
    d.extendedBilling = 1;
    d.hasFeePlan = 1;
    d.PayDay = "27";
    d.plans.Add(plan(1, 2024, 3, 20000, 3));
    // Claim 0 marks the office's own fee here, against claim 1 for the creditor. It starts in
    // April, so the March invoice comes to 20,000 + 440 = 20,440 with no fee in it.
    CHensaiPlan* fee = plan(0, 2024, 4, 30000, 10);
    // The fee plan is held twice, as a member of its own here and as a pointer in the plans list.
    // A change to its figures must reach both, which is why they are copied from the one object.
    d.feePlan.claimId = 0;
    d.feePlan.startYear = fee->startYear;
    d.feePlan.startMonth = fee->startMonth;
    d.feePlan.monthlyPayment = fee->monthlyPayment;
    d.feePlan.amount = fee->amount;
    d.feePlan.times = fee->times;
    d.feePlan.monthAmounts.Copy(fee->monthAmounts);
    d.feePlan.monthFlags.Copy(fee->monthFlags);
    d.instalmentStartText = "令和6年4月";
    d.plans.Add(fee);
}

TEST(BillingSamplePeer, InvoiceReceiptPledgeAndScheduleOpenWithTheirAmounts) {
    RegisterAllAppCommands();
    CUiDriver& ui = CUiDriver::Instance();
    // The clock decides what "this month" is. March 2024 is the first month of the creditor's plan
    // and comes out as 令和6年3月 in the documents.
    SystemClock::SetNowForTest([] { return (__time64_t)1710471600; });  // 2024-03-15 12:00 JST
    CTestOffice site;
    TempFolder& dir = site.dir;
    for (const char* base : {"請求入金_今月請求_請求書_標準", "請求入金_今月請求_領収書_標準",
                             "共通処理_書類作成_手数料支払確約書_手数料支払確約書", "振込通知書_支払予定_当月の支払予定"})
        for (const char* ext : {".TXT", ".rtf"}) site.CopySample(CString(base) + ext);
    CDocumentSession* session = DocumentSession();
    ASSERT_NE(session, nullptr);
    CRecordedDocuments documents(*session);
    // Documents are recorded in the order they are opened, and the expected texts at the end are
    // matched to them by that position.
    std::vector<CString>& opened = documents.opened;
    // The answer has to be queued before the click that brings up the choice, as the click does
    // not return until the dialog is closed. Each queued answer serves one dialog, so this is
    // called again for every document.
    auto chooseTheSample = [&ui] { ui.OnDialog(159, [](CDialogDriver& d) { d.Click(IDOK); }); };

    CCust cust;
    MakeBillingSampleCase(cust);
    cust.filePath = dir.Path("DATA") + "/00003005.cst";
    CCustPtrArray all;
    all.Add(&cust);
    CDebtorAccess access;
    access.custList = &all;
    CServiceOverride<CDebtorAccess> useAccess{access};

    // 今月請求: this month's invoice, then a receipt of it with its document.
    {
        FakeMenu menu;
        menu.cust = &cust;
        menu.openAt = true;
        menu.tab = 1;
        CMenuDemand host(menu);
        ASSERT_TRUE(host.Create(CMenuDemand::IDD, menu.MenuWindow()));
        auto* page = dynamic_cast<CMenuDemandDemand*>(host.CurrentPage());
        ASSERT_NE(page, nullptr);
        chooseTheSample();
        CDialogDriver(*page).Click(CMenuDemandDemand::IDC_CREATE);
        ASSERT_EQ(opened.size(), 1u) << ui.LastMessageBoxText();
        // Two dialogs follow one click on the receipt button, this one and the template choice, so
        // both answers are queued first. The amount typed is the invoice's full total, 20,000 +
        // 440.
        ui.OnDialog(CReceiptsDlg::IDD, [](CDialogDriver& d) {
            d.SetText(CReceiptsDlg::IDC_DATE, "2024/3/20");
            d.SetText(CReceiptsDlg::IDC_AMOUNT, "20440");
            d.Check(CReceiptsDlg::IDC_RECEIPT_DOC);
            d.Click(IDOK);
        });
        chooseTheSample();
        CDialogDriver(*page).Click(CMenuDemandDemand::IDC_RECEIPT);
        ASSERT_EQ(opened.size(), 2u) << ui.LastMessageBoxText();
        // The host was created modeless, so nothing else closes it before the menu it refers to
        // goes out of scope.
        host.DestroyWindow();
    }
    // 手数料支払確約書 from the fee payment plan.
    {
        CFeeDetail pledge(cust);
        // The handler runs while DoModal is waiting. It must end the dialog itself after printing,
        // or DoModal would not return.
        ui.OnDialog(CFeeDetail::IDD, [&](CDialogDriver& d) {
            chooseTheSample();
            d.Click(CFeeDetail::IDC_PRINT);
            d.End(IDCANCEL);
        });
        pledge.DoModal();
        ASSERT_EQ(opened.size(), 3u) << ui.LastMessageBoxText();
    }
    // 全体印刷 of the bulk window: the month's payments over all debtors.
    {
        CMenuMain bulk({&cust});
        ui.OnDialog(CMenuMain::IDD, [&](CDialogDriver& d) {
            // The page is looked up inside the handler because it is there only while the window
            // is up. A failed ASSERT in here leaves just the handler, not the test.
            auto* page = dynamic_cast<CMenuPage1*>(bulk.CurrentPage());
            ASSERT_NE(page, nullptr);
            chooseTheSample();
            CDialogDriver(*page).Click(CMenuPage1::IDC_PRINT_ALL);
            d.Click(IDOK);
        });
        bulk.DoModal();
        ASSERT_EQ(opened.size(), 4u) << ui.LastMessageBoxText();
    }
    // The array holds the address of a local debtor, so it is only emptied and nothing is deleted.
    all.RemoveAll();
    SystemClock::SetNowForTest({});

    // The four counts above are already checked by now, so a machine without an office suite still
    // tests that the documents are made and skips only the reading of their text.
    const std::string office = FindOfficeSuite();
    if (office.empty())
        GTEST_SKIP() << "No office suite (soffice) installed: the billing documents are not opened. "
                        "Install libreoffice-writer.";
    std::vector<std::string> files;
    for (const CString& o : opened) files.push_back(ToNativePath(o));
    const std::vector<std::string> made = ConvertWithOfficeSuite(office, files, "txt:Text (encoded):UTF8", dir / "out");
    // Guards the indexing below: four documents were opened, so four texts line up with the four
    // expected rows.
    ASSERT_EQ(made.size(), files.size());
    const std::vector<std::vector<const char*>> expected = {
        {"請求書", "令和6年3月分", "甲社", "20,000", "440", "20,440", "令和6年3月27日"},
        {"領収書", "令和6年3月20日", "20,440"},
        {"手数料支払確約書", "300,000", "30,000"},
        {"6年3月分", "債務者名：請求花子", "甲社", "三井住友銀行", "20,000"},
    };
    for (size_t i = 0; i < made.size(); ++i) {
        // The conversion writes UTF-8, so every string searched for is converted to UTF-8 first.
        const std::string text = ReadBytes(made[i]);
        SCOPED_TRACE(text);
        EXPECT_NE(text.find(CodePage::ToUtf8("請求花子")), std::string::npos);
        for (const char* value : expected[i]) EXPECT_NE(text.find(CodePage::ToUtf8(value)), std::string::npos) << value;
        // A match here means that a template keyword reached the finished document without being
        // replaced by its value.
        for (const char* keyword : {"債務者の", "一覧表の", "利用者の", "日付の"})
            EXPECT_EQ(text.find(CodePage::ToUtf8(keyword)), std::string::npos) << keyword;
    }
}

}  // namespace
