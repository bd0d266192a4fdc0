// One month of a settlement case's billing, through the pages as the office works it, the debtor
// file written and read again after every step: the schedule, the invoice, a receipt that pays
// ahead, a remittance flipped on the case, the bulk remittance with its transfer file, the ledger
// and the accounting export.
#include "workflows/billing/dialogs/tests/BillingTestSupport.h"
#include "workflows/billing/tests/OfficeAccount.h"

#include "model/AppServices.h"
#include "model/Env.h"
#include "testing/UiInput.h"
#include "workflows/billing/CaseBilling.h"
#include "workflows/billing/dialogs/BillingDialogs.h"
#include "workflows/billing/dialogs/LedgerDialogs.h"
#include "workflows/billing/dialogs/MenuDemandDemand.h"
#include "workflows/billing/dialogs/MenuDemandLists.h"
#include "workflows/billing/dialogs/MenuDemandReal.h"
#include "workflows/billing/dialogs/MenuMain.h"
#include "workflows/billing/dialogs/MenuPage2.h"

using namespace billingpages;

namespace {

class BillingMonth : public BillingPages {
protected:
    void SetUp() override {
        BillingPages::SetUp();
        cust.ID = 1;
        cust.filePath = folder.Path() + "/00000001.cst";
        office.CopyFrom(UserEnv().env.account);
        FillOfficeAccount(UserEnv().env.account);
        // The bulk window's change as the program makes it: from the file, written back.
        BillingServices().changeCase = [](CCust& c, const std::function<void(CCust&)>& change) {
            c.ReloadIfNewer(true);
            change(c);
            return c.SaveToFile();
        };
        BillingServices().csvFolder = [this] { return folder.Path(); };
    }
    void TearDown() override {
        UserEnv().env.account.CopyFrom(office);
        BillingPages::TearDown();
    }
    // Closes the host as the menu does (the page stores into the case), writes the case and reads it again.
    void Reread() {
        if (host) {
            host->SaveActivePage();
            host->DestroyWindow();
            host.reset();
        }
        ASSERT_TRUE(cust.SaveToFile());
        ASSERT_EQ(cust.ReloadIfNewer(true), 1);
    }
    CAccount office;
};

}  // namespace

TEST_F(BillingMonth, ScheduleInvoiceReceiptRemittanceTransferLedgerAndExport) {
    CSaikens* claim = Claim(1, "甲社", 440);
    claim->payDay = "27日";
    FillCreditorAccount(claim->account, "7654321", "ｺｳｼﾔ");
    auto* settlement = new CHensaiPlan;
    settlement->claimId = 1;
    settlement->startYear = 2024;
    settlement->startMonth = 3;
    settlement->state = CHensaiPlan::stateSettled;
    settlement->remittedByOffice = 1;
    for (int i = 0; i < 3; ++i) settlement->monthAmounts.Add(20000), settlement->monthFlags.Add(0);
    settlement->amount = 60000;
    settlement->times = 3;
    cust.PlanList.Add(settlement);
    cust.StartHensaiFlag = 1;
    cust.Demand.extendedBilling = 1;
    cust.Demand.PayDay = "27";
    Reread();

    // The schedule follows the settlement plan.
    Open<CMenuDemandReal>(0);
    Reread();
    ASSERT_GE(cust.Demand.plans.GetSize(), 1);  // and the office's fee plan, empty here
    EXPECT_EQ(cust.Demand.plans[0]->claimId, 1);
    EXPECT_EQ(cust.Demand.plans[0]->monthAmounts.GetSize(), 3);

    // March's invoice: 20,000 and the transfer fee.
    {
        CMenuDemandDemand& page = Open<CMenuDemandDemand>(1);
        CDialogDriver(page).Click(CMenuDemandDemand::IDC_CREATE);
    }
    Reread();
    ASSERT_EQ(cust.Demand.bills.GetSize(), 1);
    EXPECT_EQ(cust.Demand.bills[0]->GetTotal(1), 20440);

    // 41,000 pays March and April (April's invoice made for it) and keeps 120.
    {
        CMenuDemandDemand& page = Open<CMenuDemandDemand>(1);
        Ui().OnDialog(CReceiptsDlg::IDD, [](CDialogDriver& d) {
            d.SetText(CReceiptsDlg::IDC_DATE, "2024/3/20");
            d.SetText(CReceiptsDlg::IDC_AMOUNT, "41000");
            d.Click(IDOK);
        });
        CDialogDriver(page).Click(CMenuDemandDemand::IDC_RECEIPT);
    }
    Reread();
    ASSERT_EQ(cust.Demand.bills.GetSize(), 2);
    EXPECT_TRUE(cust.Demand.bills[1]->IsPaid());
    EXPECT_EQ(cust.Demand.Azukarikin, 41000 - 2 * 20440);
    ASSERT_EQ(cust.Demand.remittances.GetSize(), 2);

    // April's remittance is flipped to sent on the case's page, and back, and sent again.
    {
        CMenuDemandSend& page = Open<CMenuDemandSend>(4);
        // March and April below the 預り金 and 支払日 rows; 甲社 in the first creditor column.
        ASSERT_EQ(page.Grid().rows, 5);
        EXPECT_EQ(Cell(page.Grid(), 0, 2), "甲社");
        CRect april;
        ASSERT_TRUE(page.Grid().GetSubItemRect(3, 2, LVIR_BOUNDS, april));
        for (int i = 0; i < 3; ++i) {
            UiInput::Mouse(&page.Grid(), MouseAction::DoubleClick, april.CenterPoint());
            CUiDriver::Pump();
            EXPECT_EQ(cust.Demand.remittances[1]->IsSent(), i != 1) << i;
        }
    }
    Reread();
    EXPECT_FALSE(cust.Demand.remittances[0]->IsSent());
    EXPECT_TRUE(cust.Demand.remittances[1]->IsSent());

    // Meanwhile another PC notes a call in the case's file; the bulk booking must keep it.
    {
        CCust other;
        other.filePath = cust.filePath;
        ASSERT_EQ(other.ReloadIfNewer(true), 1);
        other.AddLogLine("別のPCで電話を受けた");
        ASSERT_TRUE(other.SaveToFile());
    }

    // The bulk window: March's remittance, its transfer file, then booked on the case's file.
    const CString transfer = folder.Path() + "/transfer.txt";
    {
        CMenuMain dlg({&cust}, menu.MenuWindow());
        Ui().OnDialog(CMenuMain::IDD, [&](CDialogDriver& d) {
            d.SelectTab(CMenuMain::IDC_TAB, 1);
            auto* page = dynamic_cast<CMenuPage2*>(dlg.CurrentPage());
            ASSERT_NE(page, nullptr);
            ASSERT_EQ(page->Grid().rows, 3);
            EXPECT_EQ(Cell(page->Grid(), 2, 0), "甲社");
            EXPECT_EQ(Cell(page->Grid(), 2, 2), "20,000");
            Ui().OnDialog(CFurikomibi::IDD, [](CDialogDriver& f) { f.Click(IDOK); });
            Ui().AnswerFileDialog(transfer);
            CDialogDriver(*page).Click(CMenuPage2::IDC_FILE);
            Ui().OnDialog(CSoukinDetail::IDD, [](CDialogDriver& s) {
                s.SetText(CSoukinDetail::IDC_DATE, "2024/3/27");
                s.Click(IDOK);
            });
            page->BookRow(2);
            EXPECT_EQ(page->Grid().rows, 2);
            d.Click(IDOK);
        });
        dlg.DoModal();
    }
    const std::string bytes = ReadBytes(std::string(transfer.GetString()));
    ASSERT_EQ(bytes.size(), 4u * 122u);
    EXPECT_NE(bytes.find("00000200000"), std::string::npos);
    ASSERT_EQ(cust.ReloadIfNewer(true), 1);
    EXPECT_TRUE(cust.Demand.remittances[0]->IsSent());
    EXPECT_EQ(cust.Demand.plans[0]->monthFlags[0] & kMonthRemitted, kMonthRemitted);
    EXPECT_NE(cust.caseLog.Find("別のPCで電話を受けた"), -1);

    // The ledger: both remittances with their fees and the receipt, by date.
    {
        CMenuDemandHistory& page = Open<CMenuDemandHistory>(2);
        CFlxGrid& g = page.Grid();
        ASSERT_EQ(g.rows, 6);
        std::vector<CString> texts;
        for (int r = 1; r < g.rows; ++r) texts.push_back(Cell(g, r, 8));
        // April's went out on the 15th, the receipt came on the 20th, March's went out on the 27th.
        EXPECT_EQ(texts, (std::vector<CString>{"甲社(2024-4)", "振込手数料", "令和6年3月分(00000001),令和6年4月分(00000002)",
                                               "甲社(2024-3)", "振込手数料"}));
        CString balance;
        page.GetDlgItemText(CMenuDemandHistory::IDC_BALANCE, balance);
        EXPECT_EQ(balance, "120");

        const CString journal = folder.Path() + "/journal.csv";
        Ui().OnDialog(CExportOption::IDD, [](CDialogDriver& d) {
            d.SetText(CExportOption::IDC_FROM, "2024/3/1");
            d.SetText(CExportOption::IDC_TO, "2024/3/31");
            d.SetText(CExportOption::IDC_VOUCHER, "1");
            d.SetText(CExportOption::IDC_ACCOUNT, "普通預金");
            d.Click(IDOK);
        });
        Ui().AnswerFileDialog(journal);
        CDialogDriver(page).Click(CMenuDemandHistory::IDC_EXPORT);
        const std::string lines = ReadBytes(std::string(journal.GetString()));
        EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 5);
        EXPECT_NE(lines.find("\"2000\",5,"), std::string::npos);
    }
    Reread();
    EXPECT_EQ(cust.Demand.subAccountName, "普通預金");
}
