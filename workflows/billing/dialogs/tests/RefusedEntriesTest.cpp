// Entries a billing dialog cannot take: a receipt of no amount, an invoice stripped of its voucher
// number, a pay day no month has, a bank or branch code that is no code. Each is refused in its
// dialog with the one message of its field, the text stays as typed, and the case is as it was.
#include "workflows/billing/dialogs/tests/BillingTestSupport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/AccountDlg.h"
#include "workflows/billing/CaseBilling.h"
#include "workflows/billing/InvoiceCounter.h"
#include "workflows/billing/dialogs/BillingDialogs.h"
#include "workflows/billing/dialogs/LedgerDialogs.h"
#include "workflows/billing/dialogs/MenuDemandLists.h"
#include "workflows/billing/dialogs/RemitInfo.h"
#include "workflows/settlement/dialogs/ProposalDialogs.h"

using namespace billingpages;

namespace {

class RefusedEntries : public BillingPages {};

struct RefusedEntry {
    const char* what;
    UINT dialog;
    int edit;
    const char* typed;
    const char* message;  // nullptr: taken
    // The clerk's action that opens the dialog, once its script is queued.
    std::function<void()> open;
    // What else the dialog needs before OK.
    std::function<void(CDialogDriver&)> fill;
};

}  // namespace

TEST_F(RefusedEntries, EachFieldRefusesWhatItCannotHoldWhereItWasTyped) {
    CSaikens* claim = Claim(1, "甲社");
    claim->payDay = "25日";
    claim->account.BankName = "見本銀行", claim->account.BankCode = "0999";
    claim->account.SubName = "本店", claim->account.SubCode = "001";
    CAccount& paying = cust.transferAccount;
    paying.BankName = "見本銀行", paying.SubName = "本店", paying.Kind = "普通", paying.Number = "1234567";
    paying.Meigi = paying.Yomi = "ミホン";
    CHensaiPlan* plan = Plan(1, 2024, 2, {10000, 10000});
    cust.Demand.extendedBilling = 1;
    CAppInvoiceCounter counter;
    CBillMonth* bill = CreateMonthlyBill(cust, CDate(2024, 2, 5), CDate(2024, 2, 1), counter);
    ASSERT_NE(bill, nullptr);
    ASSERT_FALSE(bill->Number.IsEmpty());
    auto ledgerDeposit = [this] {
        CMenuDemandHistory& page = Open<CMenuDemandHistory>(2);
        CDialogDriver(page).Click(CMenuDemandHistory::IDC_DEPOSIT);
    };
    auto billDetail = [this, bill] {
        CBillMonthDlg dlg(cust, *bill);
        dlg.DoModal();
    };
    auto remitInfo = [this, plan, claim] { EditRemitInfo(cust, *plan, *claim, nullptr); };
    auto payDays = [this] {
        CPayDayDialog dlg;
        if (dlg.DoModal() == IDOK)
            for (INT_PTR i = 0; i < cust.CreditList.GetSize(); ++i) cust.CreditList[i]->payDay = dlg.m_strPayDay;
    };
    auto account = [claim] {
        CAccountLarge dlg;
        dlg.account = &claim->account;
        dlg.DoModal();
    };
    auto dated = [](CDialogDriver& d) { d.SetText(CNyukinDlg::IDC_DATE, "2024/3/10"); };
    const RefusedEntry entries[] = {
        {"大福帳の入金額", CNyukinDlg::IDD, CNyukinDlg::IDC_AMOUNT, "", kDepositAmountMissing, ledgerDeposit, dated},
        {"大福帳の入金額", CNyukinDlg::IDD, CNyukinDlg::IDC_AMOUNT, "0", kDepositAmountMissing, ledgerDeposit, dated},
        {"大福帳の入金額", CNyukinDlg::IDD, CNyukinDlg::IDC_AMOUNT, "１", nullptr, ledgerDeposit, dated},
        {"請求書の伝票番号", CBillMonthDlg::IDD, CBillMonthDlg::IDC_NUMBER, "", kVoucherNumberMissing, billDetail, {}},
        {"請求書の伝票番号", CBillMonthDlg::IDD, CBillMonthDlg::IDC_NUMBER, "　", kVoucherNumberMissing, billDetail, {}},
        {"口座情報の支払日", CRemitInfo::IDD, CRemitInfo::IDC_PAYDAY, "35日", kClaimPayDayRefused, remitInfo, {}},
        {"口座情報の支払日", CRemitInfo::IDD, CRemitInfo::IDC_PAYDAY, "0日", kClaimPayDayRefused, remitInfo, {}},
        {"口座情報の支払日", CRemitInfo::IDD, CRemitInfo::IDC_PAYDAY, "abc", kClaimPayDayRefused, remitInfo, {}},
        {"口座情報の支払日", CRemitInfo::IDD, CRemitInfo::IDC_PAYDAY, "１５日", nullptr, remitInfo, {}},
        {"口座情報の支払日", CRemitInfo::IDD, CRemitInfo::IDC_PAYDAY, "月末", nullptr, remitInfo, {}},
        {"全債権者の支払日", CPayDayDialog::IDD, CPayDayDialog::IDC_PAYDAY, "35日", kClaimPayDayRefused, payDays, {}},
        {"全債権者の支払日", CPayDayDialog::IDD, CPayDayDialog::IDC_PAYDAY, "-1", kClaimPayDayRefused, payDays, {}},
        {"全債権者の支払日", CPayDayDialog::IDD, CPayDayDialog::IDC_PAYDAY, "31日", nullptr, payDays, {}},
        {"銀行コード", CAccountLarge::IDD, CAccountLarge::IDC_BANK_CODE, "-1", "銀行コードは4桁までの数字で入力してください。",
         account, {}},
        {"銀行コード", CAccountLarge::IDD, CAccountLarge::IDC_BANK_CODE, "abc", "銀行コードは4桁までの数字で入力してください。",
         account, {}},
        {"銀行コード", CAccountLarge::IDD, CAccountLarge::IDC_BANK_CODE, "12345", "銀行コードは4桁までの数字で入力してください。",
         account, {}},
        {"支店コード", CAccountLarge::IDD, CAccountLarge::IDC_BRANCH_CODE, "-1", "支店コードは3桁までの数字で入力してください。",
         account, {}},
        {"支店コード", CAccountLarge::IDD, CAccountLarge::IDC_BRANCH_CODE, "x1", "支店コードは3桁までの数字で入力してください。",
         account, {}},
        // Read as numbers these would fit, yet the transfer file writes a code's digits as typed.
        {"銀行コード", CAccountLarge::IDD, CAccountLarge::IDC_BANK_CODE, "00005", "銀行コードは4桁までの数字で入力してください。",
         account, {}},
        {"銀行コード", CAccountLarge::IDD, CAccountLarge::IDC_BANK_CODE, "1,234", "銀行コードは4桁までの数字で入力してください。",
         account, {}},
        {"銀行コード", CAccountLarge::IDD, CAccountLarge::IDC_BANK_CODE, "+12", "銀行コードは4桁までの数字で入力してください。",
         account, {}},
        {"支店コード", CAccountLarge::IDD, CAccountLarge::IDC_BRANCH_CODE, "0001", "支店コードは3桁までの数字で入力してください。",
         account, {}},
        {"銀行コード", CAccountLarge::IDD, CAccountLarge::IDC_BANK_CODE, "０００５", nullptr, account, {}},
    };
    for (const RefusedEntry& e : entries) {
        SCOPED_TRACE(CString(e.what) + " [" + e.typed + "]");
        std::vector<BYTE> before;
        bool ended = false, kept = false;
        Ui().Reset();
        Ui().OnDialog(e.dialog, [&](CDialogDriver& d) {
            before = CaseBytes(cust);
            if (e.fill) e.fill(d);
            d.SetText(e.edit, e.typed);
            d.Click(IDOK);
            CUiDriver::Pump();
            ended = d.Dialog().IsEnded();
            if (ended) return;
            kept = d.Text(e.edit) == e.typed;
            d.End(IDCANCEL);
        });
        e.open();
        if (!e.message) {
            EXPECT_TRUE(ended);
            EXPECT_TRUE(Ui().MessageBoxes().empty()) << CString(Ui().LastMessageBoxText());
            continue;
        }
        EXPECT_FALSE(ended);
        EXPECT_TRUE(kept);
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u) << CString(Ui().LastMessageBoxText());
        EXPECT_EQ(Ui().MessageBoxes()[0].text, e.message);
        EXPECT_TRUE(CaseBytes(cust) == before);
    }
    // What the taken ones stored.
    EXPECT_EQ(claim->payDay, "31日");
    EXPECT_EQ(claim->account.BankCode, "０００５");
}

// A line no one named is no line of the invoice: 追加... refuses OK while 適要 is empty or blank, the
// text kept, and the invoice keeps its lines.
TEST_F(RefusedEntries, AnInvoiceLineIsNotAddedWithoutItsName) {
    Claim(1, "甲社");
    Plan(1, 2024, 2, {10000});
    CAppInvoiceCounter counter;
    CBillMonth* bill = CreateMonthlyBill(cust, CDate(2024, 2, 5), CDate(2024, 2, 1), counter);
    ASSERT_NE(bill, nullptr);
    for (const char* typed : {"", "  ", "　", " 　 "}) {
        SCOPED_TRACE(CString("[") + typed + "]");
        Ui().Reset();
        const std::vector<BYTE> before = CaseBytes(cust);
        bool ended = true;
        CString kept;
        Ui().OnDialog(CBillMonthDlg::IDD, [&](CDialogDriver& d) {
            Ui().OnDialog(CBillDlg::IDD, [&](CDialogDriver& line) {
                line.SetText(CBillDlg::IDC_NAME, typed);
                line.SetText(CBillDlg::IDC_AMOUNT, "1,000");
                line.Click(IDOK);
                ended = line.Dialog().IsEnded();
                kept = line.Text(CBillDlg::IDC_NAME);
                if (!ended) line.End(IDCANCEL);
            });
            d.Click(CBillMonthDlg::IDC_ADD);
            d.Click(IDOK);
        });
        CBillMonthDlg dlg(cust, *bill);
        dlg.DoModal();
        EXPECT_FALSE(ended);
        EXPECT_EQ(kept, typed);
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
        EXPECT_EQ(Ui().MessageBoxes()[0].text, "適要は必ず記載してください。");
        EXPECT_TRUE(CaseBytes(cust) == before);
    }
}

// A creditor kept without a short name bills its month on a line without 適要: the line is kept by
// that blank name, so 修正 takes a new amount for it (the creditor's month follows) where it still
// refuses a named line emptied (told first what the invoice refuses, where it does).
TEST_F(RefusedEntries, AnInvoiceLineKeptWithoutANameTakesAnotherAmount) {
    Claim(1, "");
    CHensaiPlan* plan = Plan(1, 2024, 2, {10000});
    Claim(2, "乙社");
    Plan(2, 2024, 2, {20000});
    CAppInvoiceCounter counter;
    CBillMonth* bill = CreateMonthlyBill(cust, CDate(2024, 2, 5), CDate(2024, 2, 1), counter);
    ASSERT_NE(bill, nullptr);
    ASSERT_EQ(bill->lines.GetSize(), 2);
    ASSERT_EQ(bill->lines[0]->Name, "");
    const struct {
        int row;
        const char* name;
        bool taken;
    } edits[] = {{2, "", false}, {2, "　", false}, {1, "　", false}, {1, "\t", false}, {1, "", true}};
    for (const auto& e : edits) {
        SCOPED_TRACE(std::to_string(e.row) + " [" + e.name + "]");
        Ui().Reset();
        bool ended = false;
        Ui().OnDialog(CBillMonthDlg::IDD, [&](CDialogDriver& d) {
            Ui().OnDialog(CBillDlg::IDD, [&](CDialogDriver& line) {
                line.SetText(CBillDlg::IDC_NAME, e.name);
                line.SetText(CBillDlg::IDC_AMOUNT, "8,000");
                line.Click(IDOK);
                ended = line.Dialog().IsEnded();
                if (!ended) line.End(IDCANCEL);
            });
            static_cast<CBillMonthDlg&>(d.Dialog()).Lines().SetSelRow(e.row);
            d.Click(CBillMonthDlg::IDC_EDIT);
            d.Click(IDOK);
        });
        CBillMonthDlg dlg(cust, *bill);
        dlg.DoModal();
        EXPECT_EQ(ended, e.taken);
        if (e.taken) {
            EXPECT_TRUE(Ui().MessageBoxes().empty()) << Ui().LastMessageBoxText();
            EXPECT_EQ(bill->lines[0]->Val, 8000);
            EXPECT_EQ(plan->monthAmounts[0], 8000);
            continue;
        }
        EXPECT_FALSE(Ui().MessageBoxes().empty());
        EXPECT_EQ(bill->lines[1]->Name, "乙社");
        EXPECT_EQ(bill->lines[1]->Val, 20000);
        // The blank line keeps its own blank name, so it stays the creditor's month.
        EXPECT_EQ(bill->lines[0]->Name, "");
        EXPECT_EQ(bill->lines[0]->Val, 10000);
        EXPECT_EQ(plan->monthAmounts[0], 10000);
    }
}
