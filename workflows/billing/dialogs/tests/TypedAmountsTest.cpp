// Every amount a clerk types on the billing pages, over the edges of what its field holds: a number the
// field cannot hold is refused where it is typed (the dialog stays open on it with "数値が大きすぎます"
// and the case is left as it was), and full-width digits read as the digits they are.
#include "workflows/billing/dialogs/tests/BillingTestSupport.h"

#include "controls/Prompts.h"
#include "workflows/billing/CaseBilling.h"
#include "workflows/billing/InvoiceCounter.h"
#include "workflows/billing/InvoiceOps.h"
#include "workflows/billing/MoneyMoves.h"
#include "workflows/billing/dialogs/BillingDialogs.h"
#include "workflows/billing/dialogs/FeeDetail.h"
#include "workflows/billing/dialogs/LedgerDialogs.h"
#include "workflows/billing/dialogs/MenuComFee.h"
#include "workflows/billing/dialogs/MenuDemandAlart.h"
#include "workflows/billing/dialogs/MenuDemandDemand.h"
#include "workflows/billing/dialogs/MenuDemandLists.h"
#include "workflows/billing/dialogs/MenuDemandReal.h"
#include "workflows/billing/dialogs/MenuPage2.h"
#include "workflows/billing/dialogs/RemitInfo.h"
#include "workflows/common/MenuCommon.h"
#include "controls/tests/TypedFieldEdges.h"
#include "workflows/settlement/SettlementServices.h"
#include "workflows/settlement/dialogs/PlanCellEditors.h"

using namespace billingpages;

using typedfield::Field;
using typedfield::Kind;
using typedfield::Typed;

class TypedAmounts : public FeePages {
protected:
    void TryField(const Field& f) {
        typedfield::TryField(f, [this] { return CaseBytes(cust); });
    }
    LONGLONG LedgerSum(int kind) const {
        LONGLONG s = 0;
        for (INT_PTR i = 0; i < cust.Demand.ledger.GetSize(); ++i)
            if (cust.Demand.ledger[i]->Kind == kind) s += cust.Demand.ledger[i]->Val;
        return s;
    }
};

TEST_F(TypedAmounts, ScheduleInvoiceAndReceiptAmounts) {
    CSaikens* claim = Claim(1, "甲社");
    Plan(1, 2026, 7, {10000, 10000, 10000, 10000, 10000, 10000});
    Claim(2, "乙社");
    CAccount& account = cust.transferAccount;
    account.BankName = "見本銀行", account.SubName = "本店", account.Kind = "普通", account.Number = "1234567";
    account.Meigi = account.Yomi = "ミホン";
    Plan(2, 2026, 7, {10000});
    cust.Demand.extendedBilling = 1;
    CAppInvoiceCounter counter;
    CBillMonth* bill = CreateMonthlyBill(cust, CDate(2026, 7, 5), CDate(2026, 7, 1), counter);
    ASSERT_NE(bill, nullptr);
    auto lineSum = [bill](bool fee) {
        LONGLONG s = 0;
        for (INT_PTR i = 0; i < bill->lines.GetSize(); ++i) s += fee ? bill->lines[i]->Fee : bill->lines[i]->Val;
        return s;
    };
    auto addLine = [this, bill](const std::function<void()>& queue) {
        Ui().OnDialog(CBillMonthDlg::IDD, [&queue](CDialogDriver& d) {
            queue();
            d.Click(CBillMonthDlg::IDC_ADD);
            d.Click(IDOK);
        });
        CBillMonthDlg dlg(cust, *bill);
        dlg.DoModal();
    };
    // A command of the 大福帳 tab, clicked once the field's dialog is queued.
    auto onLedger = [this](int button) {
        return [this, button](const std::function<void()>& queue) {
            CMenuDemandHistory& page = Open<CMenuDemandHistory>(2);
            queue();
            CDialogDriver(page).Click(button);
        };
    };
    const Field fields[] = {
        Field{"請求総額", CChangeCredit::IDD, CChangeCredit::IDC_TOTAL,
         [this](const std::function<void()>& queue) {
             CMenuDemandReal& page = Open<CMenuDemandReal>(0);
             queue();
             page.OnGridDoubleClick(1, 2);
         },
         [this] {
             LONGLONG s = 0;
             const CHensaiPlan& p = *cust.Demand.plans[0];
             for (INT_PTR k = 0; k < p.monthAmounts.GetSize(); ++k) s += p.monthAmounts[k];
             return s;
         }}.As(Kind::Count),
        {"請求項目の金額", CBillDlg::IDD, CBillDlg::IDC_AMOUNT, addLine, [lineSum] { return lineSum(false); }, true,
         [](CDialogDriver& d) { d.SetText(CBillDlg::IDC_NAME, "郵送料"); }},
        Field{"請求項目の手数料", CBillDlg::IDD, CBillDlg::IDC_FEE, addLine, [lineSum] { return lineSum(true); }, true,
              [](CDialogDriver& d) { d.SetText(CBillDlg::IDC_NAME, "郵送料"); }}
            .As(Kind::Count),
        {"入金処理", CReceiptsDlg::IDD, CReceiptsDlg::IDC_AMOUNT,
         [this](const std::function<void()>& queue) {
             CMenuDemandDemand& page = Open<CMenuDemandDemand>(1);
             queue();
             CDialogDriver(page).Click(CMenuDemandDemand::IDC_RECEIPT);
         },
         [this] {
             LONGLONG s = 0;
             for (INT_PTR i = 0; i < cust.Demand.receipts.GetSize(); ++i) s += cust.Demand.receipts[i]->Val;
             return s;
         },
         true, [](CDialogDriver& d) { d.Check(CReceiptsDlg::IDC_RECEIPT_DOC, false); }, true},
        Field{"大福帳の入金", CNyukinDlg::IDD, CNyukinDlg::IDC_AMOUNT, onLedger(CMenuDemandHistory::IDC_DEPOSIT),
              [this] { return LedgerSum(CDaifuku::kDeposit); }, true}
            .As(Kind::Count),
        Field{"大福帳の送金", CSoukinDlg::IDD, CSoukinDlg::IDC_AMOUNT, onLedger(CMenuDemandHistory::IDC_PAYMENT),
              [this] { return LedgerSum(CDaifuku::kWithdrawal); }, true}
            .As(Kind::Count),
        Field{"大福帳の振替", CFurikae::IDD, CFurikae::IDC_AMOUNT, onLedger(CMenuDemandHistory::IDC_TRANSFER),
              [this] { return LedgerSum(CDaifuku::kFromBank); }, true,
              [](CDialogDriver& d) { d.SetText(CFurikae::IDC_DATE, "2024/3/10"); }}
            .As(Kind::Count),
        {"預り金の変更", CRepayMonth::IDD, CRepayMonth::IDC_NEW,
         [this](const std::function<void()>& queue) {
             CMenuDemandSend& page = Open<CMenuDemandSend>(4);
             queue();
             page.OnCell(CMenuDemandSend::kRowHeld, CMenuDemandSend::kFirstPlanCol + 1, false);
         },
         [this] { return (LONGLONG)CollectedInstalments(cust, 1) + CollectedInstalments(cust, 2); }},
        Field{"振込手数料", CRemitInfo::IDD, CRemitInfo::IDC_FEE,
              [this, claim](const std::function<void()>& queue) {
                  queue();
                  EditRemitInfo(cust, *cust.Demand.plans[0], *claim, nullptr);
              },
              [claim] { return (LONGLONG)claim->transferFee; }, false,
              [](CDialogDriver& d) { d.Check(CRemitInfo::IDC_AGENCY, true); }}
            .As(Kind::Count),
    };
    for (const Field& f : fields) TryField(f);
}

// A pay day an older program stored in a form the box now refuses never keeps the clerk on the
// page: left as it was, it is stored as it was, and the invoices fall due as before. One that names
// no day is told as the page opens (its invoices fall due at the month's end); 0 is the month's end.
TEST_F(TypedAmounts, StoredPayDayLeftAsItWasNeverBlocksThePage) {
    const struct {
        const char* stored;
        int due;  // in April 2024
        bool told;
    } cases[] = {{"0", 30, false}, {"00", 30, false}, {"32", 30, true}, {"1o", 30, true},
                 {"15日", 15, false}, {"-1", 30, true}, {"１５日", 15, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        cust.Demand.PayDay = c.stored;
        EXPECT_EQ(GetDueDate(cust.Demand, CDate(2024, 4, 1)).day, c.due);
        Ui().Reset();
        CMenuDemandReal& page = Open<CMenuDemandReal>(0);
        if (c.told) {
            ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
            EXPECT_EQ(Ui().MessageBoxes()[0].text, CString::Printf(kPayDayUnread, c.stored));
        } else {
            EXPECT_TRUE(Ui().MessageBoxes().empty()) << CString(Ui().LastMessageBoxText());
        }
        Ui().Reset();
        EXPECT_TRUE(host->CanLeavePage());
        page.SaveToCase();
        EXPECT_TRUE(Ui().MessageBoxes().empty()) << CString(Ui().LastMessageBoxText());
        EXPECT_EQ(cust.Demand.PayDay, CString(c.stored));
        EXPECT_EQ(GetDueDate(cust.Demand, CDate(2024, 4, 1)).day, c.due);
        // Another text the box cannot hold is refused as ever; the stored one put back is taken.
        CDialogDriver(page).SetText(CMenuDemandReal::IDC_PAYDAY, "abc");
        EXPECT_FALSE(host->CanLeavePage());
        CDialogDriver(page).SetText(CMenuDemandReal::IDC_PAYDAY, c.stored);
        EXPECT_TRUE(host->CanLeavePage());
        EXPECT_EQ(cust.Demand.PayDay, CString(c.stored));
    }
}

TEST_F(TypedAmounts, FeePlanAndFeeCalculationFigures) {
    CSaikens* a = Claim(1, "甲社");
    a->heardAmount = 500000;
    a->recalculatedPrincipal = 300000;
    Ui().AnswerMessageBox(IDYES);  // the fees built from the claims on first opening
    CMenuComFee& page = OpenFeeTab();
    ASSERT_EQ(cust.FeeCalc.successFees.GetSize(), 1);
    CHensaiPlan& fee = cust.Demand.feePlan;
    // A row of 報酬の支払方法の明細, edited in its own box.
    auto detailRow = [this](int row) {
        return [this, row](const std::function<void()>& queue) {
            Ui().OnDialog(CFeeDetail::IDD, [&queue, row](CDialogDriver& d) {
                queue();
                static_cast<CFeeDetail&>(d.Dialog()).EditRow(row);
                d.Click(IDOK);
            });
            CFeeDetail dlg(cust);
            dlg.DoModal();
        };
    };
    // 初期化... of the same dialog: the quick terms, whose other figures follow a figure left.
    auto quickTerms = [this, &fee](const std::function<void()>& queue) {
        fee.CopyFrom(CHensaiPlan());  // each figure tried from the same empty terms
        Ui().OnDialog(CFeeDetail::IDD, [&queue](CDialogDriver& d) {
            queue();
            d.Click(CFeeDetail::IDC_QUICK);
            d.Click(IDOK);
        });
        CFeeDetail dlg(cust);
        dlg.DoModal();
    };
    auto startRead = [](CDialogDriver& d) { d.SetText(CPayDialog::IDC_START, "2024/4/1"); };
    const Field fields[] = {
        Field{"報酬", CInputNum::IDD, CInputNum::IDC_VALUE, detailRow(CFeeDetail::rowFee),
              [&fee] { return (LONGLONG)fee.amount; }}
            .As(Kind::Count),
        Field{"月々の支払額", CRepayMonth::IDD, CRepayMonth::IDC_NEW, detailRow(CFeeDetail::rowMonthly),
              [&fee] { return (LONGLONG)fee.monthlyPayment; }}
            .As(Kind::Count),
        Field{"頭金", CRepayMonth::IDD, CRepayMonth::IDC_NEW, detailRow(CFeeDetail::rowDown),
              [&fee] { return (LONGLONG)fee.downPayment; }}
            .As(Kind::Count),
        Field{"ある月の支払額", CPlanMoney::IDD, CPlanMoney::IDC_AMOUNT,
              [&fee, detailRow](const std::function<void()>& queue) {
                  // Three months of 10,000 from April: the first one is changed, the last one follows.
                  fee.CopyFrom(CHensaiPlan());
                  fee.startYear = 2024;
                  fee.startMonth = 4;
                  fee.amount = 30000;
                  fee.monthlyPayment = 10000;
                  fee.times = 3;
                  for (int i = 0; i < 3; ++i) {
                      fee.monthAmounts.Add(10000);
                      fee.monthFlags.Add(0);
                  }
                  detailRow(CFeeDetail::rowFirstMonth)(queue);
              },
              [&fee] { return fee.monthAmounts.GetSize() ? (LONGLONG)fee.monthAmounts[0] : 0; }}
            .As(Kind::Count),
        Field{"返済回数", CRepayTimes::IDD, CRepayTimes::IDC_TIMES, detailRow(CFeeDetail::rowCount),
              [&fee] { return (LONGLONG)fee.times; }}
            .As(Kind::Count),
        Field{"簡易指定の請求額", CPayDialog::IDD, CPayDialog::IDC_TOTAL, quickTerms,
              [&fee] { return (LONGLONG)fee.amount; }, false,
              [](CDialogDriver& d) {
                  d.SetText(CPayDialog::IDC_DOWN, "12345");
                  d.SetText(CPayDialog::IDC_MONTHLY, "0");
                  d.SetText(CPayDialog::IDC_COUNT, "0");
                  d.SetText(CPayDialog::IDC_START, "2024/4/1");
              }}
            .As(Kind::Count),
        Field{"簡易指定の回数", CPayDialog::IDD, CPayDialog::IDC_COUNT, quickTerms,
              [&fee] { return (LONGLONG)fee.times; }, false, startRead}
            .As(Kind::Count),
        Field{"簡易指定の月々の支払", CPayDialog::IDD, CPayDialog::IDC_MONTHLY, quickTerms,
              [&fee] { return (LONGLONG)fee.monthlyPayment; }, false, startRead}
            .As(Kind::Count),
        {"実費の金額", CCostItemDlg::IDD, CCostItemDlg::IDC_AMOUNT,
         [&page](const std::function<void()>& queue) {
             queue();
             page.AddCostItem();
         },
         [this] {
             LONGLONG s = 0;
             for (INT_PTR i = 0; i < cust.FeeCalc.costItems.GetSize(); ++i) s += cust.FeeCalc.costItems[i]->amount;
             return s;
         },
         true, [](CDialogDriver& d) { d.SetText(CCostItemDlg::IDC_NAME, "交通費"); }},
        {"成功報酬の当初債務額", CSuccessFeeDlg::IDD, CSuccessFeeDlg::IDC_INITIAL,
         [&page](const std::function<void()>& queue) {
             queue();
             page.FeeGrid().SetSelRow(1);
             page.EditSuccessFee();
         },
         [this] { return (LONGLONG)cust.FeeCalc.successFees[0]->initialDebt; }},
        {"成功報酬の和解額", CSuccessFeeDlg::IDD, CSuccessFeeDlg::IDC_SETTLED,
         [&page](const std::function<void()>& queue) {
             queue();
             page.FeeGrid().SetSelRow(1);
             page.EditSuccessFee();
         },
         [this] { return (LONGLONG)cust.FeeCalc.successFees[0]->settledAmount; }},
    };
    for (const Field& f : fields) TryField(f);
}

// The deposit box of the invoice page is stored when the page is left: a deposit the case cannot hold
// keeps the page with its one message and the text, and the one held stays; full-width digits and
// spaces read as the number.
TEST_F(TypedAmounts, InvoicePageDepositBox) {
    cust.Demand.Azukarikin = 5000;
    CMenuDemandDemand& page = Open<CMenuDemandDemand>(1);
    CDialogDriver d(page);
    for (const Typed& t : typedfield::kYenEdges) {
        SCOPED_TRACE(t.text);
        cust.Demand.Azukarikin = 5000;
        Ui().Reset();
        d.SetText(CMenuDemandDemand::IDC_DEPOSIT, t.text);
        EXPECT_EQ(host->CanLeavePage(), t.taken);
        if (t.taken) page.SaveToCase();
        EXPECT_EQ(cust.Demand.Azukarikin, t.taken ? 12345 : 5000);
        if (t.taken) {
            EXPECT_TRUE(Ui().MessageBoxes().empty());
        } else {
            ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
            EXPECT_EQ(Ui().MessageBoxes()[0].text, t.refusal);
            EXPECT_EQ(d.Text(CMenuDemandDemand::IDC_DEPOSIT), t.text);
        }
    }
}

// 請求予定's 支払期日 holds a day of a month or 末: anything else keeps the page with the field's one
// message and the text; a day in full-width digits or between spaces is stored as its digits.
TEST_F(TypedAmounts, ScheduleDueDay) {
    cust.Demand.PayDay = "27";
    CMenuDemandReal& page = Open<CMenuDemandReal>(0);
    CDialogDriver d(page);
    std::vector<Typed> edges(std::begin(typedfield::kDayEdges), std::end(typedfield::kDayEdges));
    edges.push_back({"1a", false, nullptr});
    edges.push_back({"0", false, nullptr});
    edges.push_back({"-1", false, nullptr});
    edges.push_back({"+15", true, nullptr});
    edges.push_back({"末", true, nullptr});
    for (const Typed& t : edges) {
        SCOPED_TRACE(t.text);
        cust.Demand.PayDay = "27";
        Ui().Reset();
        d.SetText(CMenuDemandReal::IDC_PAYDAY, t.text);
        EXPECT_EQ(host->CanLeavePage(), t.taken);
        if (t.taken) {
            page.SaveToCase();
            EXPECT_EQ(cust.Demand.PayDay, CString(t.text) == "末" ? CString("末") : CString("15"));
            // The invoice falls due on the day stored, never at the month's end for a day typed.
            EXPECT_EQ(GetDueDate(cust.Demand, CDate(2024, 3, 1)).day, CString(t.text) == "末" ? 31 : 15);
            EXPECT_TRUE(Ui().MessageBoxes().empty());
        } else {
            EXPECT_EQ(cust.Demand.PayDay, CString("27"));
            ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
            EXPECT_EQ(Ui().MessageBoxes()[0].text, kPayDayRefused);
            EXPECT_EQ(d.Text(CMenuDemandReal::IDC_PAYDAY), t.text);
        }
    }
}

// 振込日指定's month and day: each read by its kind, a number outside it refused in the dialog with
// the month's or the day's range, the transfer date left as it was.
TEST_F(TypedAmounts, TransferDayMonthAndDay) {
    std::unique_ptr<CFurikomibi> when;
    auto open = [&when](const std::function<void()>& queue) {
        when = std::make_unique<CFurikomibi>();
        when->m_today = CDate(2024, 3, 15);
        when->m_offered = CDate(2024, 3, 18);
        when->m_nMonth = 3;
        when->m_nDay = 1;
        queue();
        when->DoModal();
    };
    const Field fields[] = {
        Field{"振込日指定の月", CFurikomibi::IDD, CFurikomibi::IDC_MONTH, open, [&when] { return (long long)when->m_nMonth; }}
            .As(Kind::Month, "1 から 12 までの整数を入力してください。"),
        Field{"振込日指定の日", CFurikomibi::IDD, CFurikomibi::IDC_DAY, open, [&when] { return (long long)when->m_nDay; }}
            .As(Kind::Day, "1 から 31 までの整数を入力してください。"),
    };
    for (const Field& f : fields) TryField(f);
}

namespace {

// A date as typed and the day it is, or {} when the field refuses it.
struct TypedDate {
    const char* text;
    CDate date;
};

// The edges of a date field: a month or day no calendar has, a month without its day, a text that is
// no date, and a day typed in full-width digits, between spaces or in the era form.
const TypedDate kDateEdges[] = {
    {"2024/2/30", {}},  {"2023/2/29", {}},          {"2024/4/31", {}},          {"2024/13/1", {}},
    {"2024/3/0", {}},   {"2024/3/32", {}},          {"2024/3", {}},             {"いつか", {}},
    {"2024/3/10x", {}}, {"2024/2/29", {2024, 2, 29}}, {"２０２４／３／１０", {2024, 3, 10}}, {" 2024/3/10 ", {2024, 3, 10}},
    {"令和6年3月10日", {2024, 3, 10}}, {"24/3/10", {}},
};

struct DateField {
    const char* what;
    UINT dialog;
    int edit;
    // Opens the field's dialog the way the clerk does; queue() queues its script.
    Field::Open open;
    // The date the case keeps from the field.
    std::function<CDate()> stored;
    Field::Fill fill;
    // An empty field is no date (the record may lack one); otherwise it is refused as any text, or
    // with the field's own message.
    bool mayBeEmpty = false;
    const char* emptyRefusal = "日付の指定が不正です";
};

}  // namespace

// Every date a clerk types on the billing pages: a day no month has, or a text that is no date, keeps
// the dialog open on the field with "日付の指定が不正です" and the text as typed, the case as it
// was; a date that reads is stored as that day.
TEST_F(TypedAmounts, EveryTypedDate) {
    Claim(1, "甲社");
    Plan(1, 2024, 3, {10000});
    CSaikens* a = Claim(2, "乙社");
    a->heardAmount = 500000;
    CAppInvoiceCounter counter;
    CBillMonth* bill = CreateMonthlyBill(cust, CDate(2024, 3, 5), CDate(2024, 3, 1), counter);
    ASSERT_NE(bill, nullptr);
    auto lastLedgerDate = [this] {
        return cust.Demand.ledger.GetSize() == 1 ? CDate(cust.Demand.ledger[0]->Date) : CDate();
    };
    // A ledger entry, from an empty ledger each time.
    auto onLedger = [this](int button) {
        return [this, button](const std::function<void()>& queue) {
            cust.Demand.ledger.DeleteAll();
            CMenuDemandHistory& page = Open<CMenuDemandHistory>(2);
            queue();
            CDialogDriver(page).Click(button);
        };
    };
    auto amount = [](int id) { return [id](CDialogDriver& d) { d.SetText(id, "1,000"); }; };
    auto onBill = [this, bill](const std::function<void()>& queue) {
        queue();
        CBillMonthDlg dlg(cust, *bill);
        dlg.DoModal();
    };
    Ui().AnswerMessageBox(IDYES);  // the fees built from the claims on first opening
    OpenFeeTab();
    ASSERT_GE(cust.FeeCalc.successFees.GetSize(), 1);
    const DateField fields[] = {
        {"大福帳の入金日", CNyukinDlg::IDD, CNyukinDlg::IDC_DATE, onLedger(CMenuDemandHistory::IDC_DEPOSIT), lastLedgerDate,
         amount(CNyukinDlg::IDC_AMOUNT)},
        {"大福帳の送金日", CSoukinDlg::IDD, CSoukinDlg::IDC_DATE, onLedger(CMenuDemandHistory::IDC_PAYMENT), lastLedgerDate,
         amount(CSoukinDlg::IDC_AMOUNT)},
        {"大福帳の振替日", CFurikae::IDD, CFurikae::IDC_DATE, onLedger(CMenuDemandHistory::IDC_TRANSFER), lastLedgerDate,
         amount(CFurikae::IDC_AMOUNT)},
        {"入金処理の入金日", CReceiptsDlg::IDD, CReceiptsDlg::IDC_DATE,
         [this](const std::function<void()>& queue) {
             cust.Demand.receipts.DeleteAll();
             CMenuDemandDemand& page = Open<CMenuDemandDemand>(1);
             queue();
             CDialogDriver(page).Click(CMenuDemandDemand::IDC_RECEIPT);
         },
         [this] {
             const auto& r = cust.Demand.receipts;
             return r.GetSize() == 1 ? CDate(r[0]->Date) : CDate();
         },
         [](CDialogDriver& d) {
             d.SetText(CReceiptsDlg::IDC_AMOUNT, "1,000");
             d.Check(CReceiptsDlg::IDC_RECEIPT_DOC, false);
         }},
        {"約束の期日", CAddMemoCust::IDD, CAddMemoCust::IDC_DATE,
         [this](const std::function<void()>& queue) {
             cust.Demand.alertDate = CDate(2024, 1, 31);  // an earlier promise's
             CMenuDemandAlart& page = Open<CMenuDemandAlart>(5);
             queue();
             page.OnAddMemo();
         },
         [this] { return CDate(cust.Demand.alertDate); }, [](CDialogDriver& d) { d.SetText(CAddMemoCust::IDC_MEMO, "電話"); },
         true},
        {"成功報酬の支払日", CSuccessFeeDlg::IDD, CSuccessFeeDlg::IDC_DATE,
         [this](const std::function<void()>& queue) {
             cust.FeeCalc.successFees[0]->paymentDate = CDate(2024, 1, 5);
             CMenuComFee& page = OpenFeeTab();
             queue();
             page.FeeGrid().SetSelRow(1);
             page.EditSuccessFee();
         },
         [this] { return CDate(cust.FeeCalc.successFees[0]->paymentDate); }, {}, true},
        {"簡易指定の支払開始日", CPayDialog::IDD, CPayDialog::IDC_START,
         [this](const std::function<void()>& queue) {
             cust.Demand.instalmentStartText.Empty();
             CFeeDetail detail(cust);
             Ui().OnDialog(CFeeDetail::IDD, [&queue](CDialogDriver& d) {
                 queue();
                 d.Click(CFeeDetail::IDC_QUICK);
                 d.Click(IDOK);
             });
             detail.DoModal();
         },
         [this] {
             const CString& text = cust.Demand.instalmentStartText;
             CDate read;
             return text.IsEmpty() || !ReadEntryDate(text, read) ? CDate() : read;
         },
         [](CDialogDriver& d) {
             d.SetText(CPayDialog::IDC_TOTAL, "120000");
             d.SetText(CPayDialog::IDC_DOWN, "0");
             d.SetText(CPayDialog::IDC_MONTHLY, "10000");
             d.SetText(CPayDialog::IDC_COUNT, "12");
         },
         false, "返済開始日を入力してください"},
        {"請求書の処理日", CBillMonthDlg::IDD, CBillMonthDlg::IDC_ISSUED, onBill, [bill] { return CDate(bill->TimeStamp); },
         {}, true},
        {"請求書の支払期限", CBillMonthDlg::IDD, CBillMonthDlg::IDC_DUE, onBill, [bill] { return CDate(bill->PayLimit); }, {},
         true},
    };
    std::vector<TypedDate> edges(std::begin(kDateEdges), std::end(kDateEdges));
    edges.push_back({"", {}});
    for (const DateField& f : fields) {
        for (const TypedDate& t : edges) {
            SCOPED_TRACE(CString(f.what) + " [" + t.text + "]");
            const bool empty = *t.text == 0;
            const bool taken = t.date.year > 0 || (empty && f.mayBeEmpty);
            std::vector<BYTE> before;
            bool ended = false, kept = false;
            Ui().Reset();
            f.open([&] {
                before = CaseBytes(cust);
                Ui().OnDialog(f.dialog, [&](CDialogDriver& d) {
                    d.SetText(f.edit, t.text);
                    if (f.fill) f.fill(d);
                    d.Click(IDOK);
                    CUiDriver::Pump();
                    ended = d.Dialog().IsEnded();
                    if (ended) return;
                    kept = d.Text(f.edit) == t.text;
                    d.End(IDCANCEL);
                });
            });
            EXPECT_EQ(ended, taken);
            if (taken) {
                EXPECT_TRUE(Ui().MessageBoxes().empty()) << CString(Ui().LastMessageBoxText());
                // An empty date is none, a promise's as a record's.
                const CDate expected = empty ? CDate() : t.date;
                EXPECT_TRUE(f.stored().IsEqual(expected)) << f.stored().year << "/" << f.stored().month << "/" << f.stored().day;
                continue;
            }
            EXPECT_TRUE(kept);
            ASSERT_EQ(Ui().MessageBoxes().size(), 1u) << CString(Ui().LastMessageBoxText());
            EXPECT_EQ(Ui().MessageBoxes()[0].text, empty ? f.emptyRefusal : "日付の指定が不正です");
            EXPECT_TRUE(CaseBytes(cust) == before);
        }
    }
}

// A sign typed into the fee of a line whose remittance went out is refused for the sign, where it was
// typed, before the line's own rule of what was sent is asked; the invoice stays as it was.
TEST_F(TypedAmounts, SignedFeeOnASentLineIsRefusedForItsSign) {
    Claim(1, "甲社");
    CHensaiPlan* plan = Plan(1, 2024, 3, {10000});
    CAppInvoiceCounter counter;
    CBillMonth* bill = CreateMonthlyBill(cust, CDate(2024, 3, 5), CDate(2024, 3, 1), counter);
    ASSERT_NE(bill, nullptr);
    ASSERT_GE(bill->lines.GetSize(), 1);
    plan->monthFlags[0] = (BYTE)(plan->monthFlags[0] | kMonthRemitted);
    const std::vector<BYTE> before = CaseBytes(cust);
    bool stayed = false;
    Ui().OnDialog(CBillMonthDlg::IDD, [&](CDialogDriver& d) {
        Ui().OnDialog(CBillDlg::IDD, [&](CDialogDriver& line) {
            line.SetText(CBillDlg::IDC_FEE, "-100");
            line.Click(IDOK);
            stayed = !line.Dialog().IsEnded();
            EXPECT_EQ(line.Text(CBillDlg::IDC_FEE), "-100");
            // A fee without a sign reaches the line's rule, which keeps what was sent: told in the
            // dialog too, which stays open on the fee typed.
            line.SetText(CBillDlg::IDC_FEE, "100");
            line.Click(IDOK);
            EXPECT_FALSE(line.Dialog().IsEnded());
            if (!line.Dialog().IsEnded()) {
                EXPECT_EQ(line.Text(CBillDlg::IDC_FEE), "100");
                line.End(IDCANCEL);
            }
        });
        static_cast<CBillMonthDlg&>(d.Dialog()).Lines().SetSelRow(1);
        d.Click(CBillMonthDlg::IDC_EDIT);
        d.Click(IDCANCEL);
    });
    CBillMonthDlg dlg(cust, *bill);
    dlg.DoModal();
    EXPECT_TRUE(stayed);
    ASSERT_EQ(Ui().MessageBoxes().size(), 2u);
    EXPECT_EQ(Ui().MessageBoxes()[0].text, kNotPositiveNumber);
    EXPECT_EQ(Ui().MessageBoxes()[1].text, "既に送金しているため，金額は変更できません");
    EXPECT_TRUE(CaseBytes(cust) == before);
}

// An invoice line whose fee an older program stored below zero is corrected like any other: the fee
// left as shown stays the line's while its note changes.
TEST_F(TypedAmounts, LineFeeStoredBelowZeroLeftAsShownKeepsTheLine) {
    Claim(1, "甲社");
    Plan(1, 2024, 3, {10000});
    CAppInvoiceCounter counter;
    CBillMonth* bill = CreateMonthlyBill(cust, CDate(2024, 3, 5), CDate(2024, 3, 1), counter);
    ASSERT_NE(bill, nullptr);
    ASSERT_GE(bill->lines.GetSize(), 1);
    auto* postage = new CBill;
    postage->Name = "郵送料";
    postage->Val = 820;
    postage->Fee = -100;
    bill->lines.Add(postage);
    const int row = (int)bill->lines.GetSize();
    bool ended = false;
    Ui().OnDialog(CBillMonthDlg::IDD, [&](CDialogDriver& d) {
        Ui().OnDialog(CBillDlg::IDD, [&](CDialogDriver& line) {
            EXPECT_EQ(line.Text(CBillDlg::IDC_FEE), "-100");
            line.SetText(CBillDlg::IDC_COMMENT, "備考を直した");
            line.Click(IDOK);
            ended = line.Dialog().IsEnded();
            if (!ended) line.End(IDCANCEL);
        });
        static_cast<CBillMonthDlg&>(d.Dialog()).Lines().SetSelRow(row);
        d.Click(CBillMonthDlg::IDC_EDIT);
        d.Click(IDOK);
    });
    CBillMonthDlg dlg(cust, *bill);
    dlg.DoModal();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(Ui().MessageBoxes().empty()) << CString(Ui().LastMessageBoxText());
    ASSERT_EQ(bill->lines.GetSize(), row);
    EXPECT_EQ(bill->lines[row - 1]->Fee, -100);
    EXPECT_EQ(bill->lines[row - 1]->Val, 820);
    EXPECT_EQ(bill->lines[row - 1]->Comment, "備考を直した");
}
