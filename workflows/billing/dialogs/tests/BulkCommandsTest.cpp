// The bulk invoices page's commands: mark all billed, notices per debtor, the overall schedule,
// labels, search, the schedule CSV, the deposit reconciliation and the deposit list report.
#include <algorithm>
#include <cerrno>
#include <functional>

#include "core/SafeFile.h"
#include "workflows/billing/dialogs/tests/BillingTestSupport.h"

#include <climits>

#include "controls/ProgressWnd.h"
#include "core/Settings.h"
#include "model/AppServices.h"
#include "printing/dialogs/Atena.h"
#include "testing/UiInput.h"
#include "workflows/billing/BulkDocuments.h"
#include "workflows/billing/CaseBilling.h"
#include "workflows/billing/DepositReconcile.h"
#include "workflows/billing/dialogs/KeshikomiDlg.h"
#include "workflows/billing/dialogs/MenuMain.h"

using namespace billingpages;

namespace {

class BulkCommands : public BulkDebtors {
protected:
    void SetUp() override {
        BulkDebtors::SetUp();
        BillingServices().csvFolder = [this] { return folder.Path(); };
        BillingServices().createDocument = [this](const CBillingDocument& d) {
            made.push_back(d);
            return 1;
        };
    }
    // Every case changed under its lock is named here, in order; the list starts empty.
    const std::vector<CString>& RecordLocks() {
        m_locked.clear();
        BillingServices().changeCase = [this](CCust& c, const std::function<void(CCust&)>& change) {
            m_locked.push_back(c.Name);
            change(c);
            return true;
        };
        return m_locked;
    }
    std::vector<CString> m_locked;
    void OnInvoicesPage(const std::function<void(CMenuPage1&)>& body) {
        CMenuMain dlg(List(), menu.MenuWindow());
        Ui().OnDialog(CMenuMain::IDD, [&](CDialogDriver& d) {
            auto* page = dynamic_cast<CMenuPage1*>(dlg.CurrentPage());
            ASSERT_NE(page, nullptr);
            body(*page);
            d.Click(IDOK);
        });
        dlg.DoModal();
    }
    // 入金の消込 from the invoices page of a bulk window over bulk, the office's debtor list being
    // mainList; body works in the reconciliation dialog, which then closes.
    void ReconcileOver(CCustPtrArray& mainList, std::vector<CCust*> bulk,
                       const std::function<void(CKeshikomiDlg&, CDialogDriver&)>& body) {
        CCustPtrArray* savedList = DebtorAccess().custList;
        DebtorAccess().custList = &mainList;
        CMenuMain dlg(std::move(bulk), menu.MenuWindow());
        Ui().OnDialog(CMenuMain::IDD, [&](CDialogDriver& d) {
            Ui().OnDialog(CKeshikomiDlg::IDD, [&](CDialogDriver& k) {
                body(static_cast<CKeshikomiDlg&>(k.Dialog()), k);
                k.Click(IDOK);
            });
            auto* page = dynamic_cast<CMenuPage1*>(dlg.CurrentPage());
            ASSERT_NE(page, nullptr);
            CDialogDriver(*page).Click(CMenuPage1::IDC_RECONCILE);
            d.Click(IDOK);
        });
        dlg.DoModal();
        DebtorAccess().custList = savedList;
    }
    std::vector<CBillingDocument> made;
};

}  // namespace

TEST_F(BulkCommands, MarkAllBilledAsksUntilRemainingAllUnderTheLock) {
    Debtor("一括一郎", "A-1");
    Debtor("一括二郎", "A-2");
    Debtor("一括三郎", "A-3");
    Debtor("対象外", "A-4", false);
    const std::vector<CString>& locked = RecordLocks();
    OnInvoicesPage([&](CMenuPage1& page) {
        Ui().OnDialog(CPaymentDone::IDD, [](CDialogDriver& d) {
            EXPECT_EQ(d.Caption(), "確認");
            EXPECT_EQ(d.Text(CPaymentDone::IDC_TEXT), "一括一郎を請求済みに変更します。");
            d.Click(CPaymentDone::IDC_BILL_ONE);  // 請求済みに: ask again
        });
        Ui().OnDialog(CPaymentDone::IDD, [](CDialogDriver& d) {
            EXPECT_EQ(d.Text(CPaymentDone::IDC_TEXT), "一括二郎を請求済みに変更します。");
            d.Click(IDOK);  // 残り全て
        });
        CDialogDriver(page).Click(CMenuPage1::IDC_MARK_ALL);
    });
    EXPECT_EQ(locked, (std::vector<CString>{"一括一郎", "一括二郎", "一括三郎"}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(debtors[i]->FindBillMonth(CDate(2024, 3, 1)), nullptr) << i;
        EXPECT_NE(debtors[i]->caseLog.Find("請求書済みに変更"), -1) << i;
    }
    EXPECT_EQ(debtors[3]->Demand.bills.GetSize(), 0);
}

// The close box and Esc of a question back out of the command: the case asked about and those after it
// stay as they were; a case billed by an earlier answer stays billed.
TEST_F(BulkCommands, MarkAllBilledBacksOutOnCloseOrEsc) {
    struct Way {
        const char* name;
        std::function<void(CDialogDriver&)> leave;
    };
    const Way ways[] = {
        {"close box", [](CDialogDriver& d) { UiInput::CloseByDesktop(&d.Dialog()); }},
        {"Esc", [](CDialogDriver& d) { UiInput::Key(&d.Dialog(), VK_ESCAPE); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        debtors.clear();
        Debtor("一括一郎", "A-1");
        Debtor("一括二郎", "A-2");
        Debtor("一括三郎", "A-3");
        const std::vector<CString>& locked = RecordLocks();
        OnInvoicesPage([&](CMenuPage1& page) {
            Ui().OnDialog(CPaymentDone::IDD, [](CDialogDriver& d) { d.Click(CPaymentDone::IDC_BILL_ONE); });
            Ui().OnDialog(CPaymentDone::IDD, [&](CDialogDriver& d) {
                EXPECT_EQ(d.Text(CPaymentDone::IDC_TEXT), "一括二郎を請求済みに変更します。");
                way.leave(d);
            });
            CDialogDriver(page).Click(CMenuPage1::IDC_MARK_ALL);
        });
        EXPECT_EQ(locked, (std::vector<CString>{"一括一郎"}));
        EXPECT_NE(debtors[0]->FindBillMonth(CDate(2024, 3, 1)), nullptr);
        for (int i = 1; i < 3; ++i) {
            EXPECT_EQ(debtors[i]->Demand.bills.GetSize(), 0) << i;
            EXPECT_EQ(debtors[i]->caseLog.Find("請求書済みに変更"), -1) << i;
        }
        // The clerk learns what the answers before the back-out changed.
        EXPECT_EQ(Ui().LastMessageBoxText(), "請求済みへの変更を中止しました（3件中1件を変更）。");

        // Backing out at the first question changed nothing and has nothing to tell.
        debtors.clear();
        Debtor("一括四郎", "A-4");
        const size_t boxesBefore = Ui().MessageBoxes().size();
        OnInvoicesPage([&](CMenuPage1& page) {
            Ui().OnDialog(CPaymentDone::IDD, [&](CDialogDriver& d) { way.leave(d); });
            CDialogDriver(page).Click(CMenuPage1::IDC_MARK_ALL);
        });
        EXPECT_EQ(debtors[0]->Demand.bills.GetSize(), 0);
        EXPECT_EQ(Ui().MessageBoxes().size(), boxesBefore);

        // Cases passed that changed nothing (billed before, held by another PC) are told as passed,
        // none as changed.
        debtors.clear();
        CCust& billedBefore = Debtor("一括五郎", "A-5");
        CAppInvoiceCounter counter;
        ASSERT_NE(CreateMonthlyBill(billedBefore, CDate(2024, 3, 1), CDate(2024, 3, 1), counter), nullptr);
        const INT_PTR billsBefore = billedBefore.Demand.bills.GetSize();
        Debtor("一括六郎", "A-6");
        Debtor("一括七郎", "A-7");
        BillingServices().changeCase = [](CCust& c, const std::function<void(CCust&)>& change) {
            if (c.Name == "一括六郎") return false;  // held by another PC
            change(c);
            return true;
        };
        OnInvoicesPage([&](CMenuPage1& page) {
            Ui().OnDialog(CPaymentDone::IDD, [](CDialogDriver& d) { d.Click(CPaymentDone::IDC_BILL_ONE); });
            Ui().OnDialog(CPaymentDone::IDD, [](CDialogDriver& d) { d.Click(CPaymentDone::IDC_BILL_ONE); });
            Ui().OnDialog(CPaymentDone::IDD, [&](CDialogDriver& d) { way.leave(d); });
            CDialogDriver(page).Click(CMenuPage1::IDC_MARK_ALL);
        });
        EXPECT_EQ(debtors[0]->Demand.bills.GetSize(), billsBefore);
        for (int i = 1; i < 3; ++i) {
            EXPECT_EQ(debtors[i]->Demand.bills.GetSize(), 0) << i;
        }
        EXPECT_EQ(Ui().LastMessageBoxText(), "請求済みへの変更を中止しました（3件中0件を変更）。");
    }
}

TEST_F(BulkCommands, NoticesPerDebtorPrintForExactlyTheChosenOnes) {
    Debtor("通知一郎", "A-1");
    CCust& quiet = Debtor("支払済", "A-2");
    quiet.Demand.plans[0]->monthAmounts.SetAt(2, 0);  // nothing due in March
    quiet.Demand.plans[0]->monthAmounts.SetAt(1, 0);
    quiet.Demand.plans[0]->monthAmounts.SetAt(0, 0);
    Debtor("通知三郎", "A-3");
    Debtor("計画四郎", "A-4", false);
    OnInvoicesPage([&](CMenuPage1& page) {
        Ui().OnDialog(CSelectCust::IDD, [](CDialogDriver& d) {
            EXPECT_EQ(d.Caption(), "書類を作成する債務者の選択");
            auto* list = dynamic_cast<CListBox*>(d.Item(CSelectCust::IDC_LIST));
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->GetCount(), 3);
            EXPECT_EQ(list->GetText(1), "通知三郎");
            for (int i = 0; i < 3; ++i) d.Click(CSelectCust::IDC_SELECT_ALL);
            EXPECT_EQ(d.Text(CSelectCust::IDC_SELECT_ALL), "全て解除");
            EXPECT_EQ(list->GetSelCount(), 3);
            list->SetSel(0, FALSE);
            d.Check(CSelectCust::IDC_AT_ONCE);
            d.Click(IDOK);
        });
        CDialogDriver(page).Click(CMenuPage1::IDC_PRINT_EACH);
    });
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].cust, debtors[2].get());
    EXPECT_EQ(made[0].category, "請求処理");
    EXPECT_TRUE(made[0].printAtOnce);
    EXPECT_TRUE(made[0].date.IsEqual(CDate(2024, 3, 15)));
    EXPECT_EQ(made[1].cust, debtors[3].get());
    EXPECT_EQ(made[1].category, "振込通知書");
    EXPECT_EQ(made[1].title, "請求書");
    // The notice's invoice was made first.
    EXPECT_NE(debtors[2]->FindBillMonth(CDate(2024, 3, 1)), nullptr);
    EXPECT_NE(debtors[2]->caseLog.Find("請求書発行"), -1);
    EXPECT_EQ(debtors[0]->FindBillMonth(CDate(2024, 3, 1)), nullptr);
}

TEST_F(BulkCommands, OneCandidatePrintsAtOnceNoneSaysSo) {
    OnInvoicesPage([&](CMenuPage1& page) {
        CDialogDriver(page).Click(CMenuPage1::IDC_PRINT_EACH);
        EXPECT_EQ(Ui().LastMessageBoxText(), "通知書を作成する債務者はいません。");
    });
    Debtor("通知一郎", "A-1");
    OnInvoicesPage([&](CMenuPage1& page) { CDialogDriver(page).Click(CMenuPage1::IDC_PRINT_EACH); });
    ASSERT_EQ(made.size(), 1u);
    EXPECT_FALSE(made[0].printAtOnce);
    EXPECT_EQ(made[0].pattern, "請求*.TXT");
}

TEST_F(BulkCommands, OverallScheduleSearchCsvAndLabels) {
    Debtor("検索一郎", "A-0001");
    Debtor("検索二郎", "A-0002");
    const CString csv = folder.Path() + "/schedule.csv";
    OnInvoicesPage([&](CMenuPage1& page) {
        CDialogDriver(page).Click(CMenuPage1::IDC_PRINT_ALL);
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0].title, "支払予定");
        EXPECT_EQ(made[0].cust, nullptr);

        struct Search {
            const char* key;
            int row;
        };
        for (Search s : {Search{"０００２", 2}, Search{"検索一", 1}, Search{"該当なし", -1}}) {
            Ui().OnDialog(161, [&](CDialogDriver& d) {
                d.SetText(1084, s.key);
                d.Click(IDOK);
            });
            page.Grid().SetSelRow(0);
            CDialogDriver(page).Click(CMenuPage1::IDC_SEARCH);
            if (s.row > 0)
                EXPECT_EQ(page.Grid().GetSelRow(), s.row) << s.key;
            else
                EXPECT_EQ(Ui().LastMessageBoxText(), "条件に該当する債務者は見つかりませんでした。");
        }

        Ui().AnswerFileDialog(csv);
        CDialogDriver(page).Click(CMenuPage1::IDC_CSV);
        // A full disk is told as data not written; the file written before stays.
        Ui().AnswerFileDialog(csv);
        SetFileFaultForTest([](size_t) { return ENOSPC; });
        CDialogDriver(page).Click(CMenuPage1::IDC_CSV);
        SetFileFaultForTest({});
        EXPECT_EQ(Ui().LastMessageBoxText(), "データが書きこめません");

        Ui().OnDialog(CAtenaCust::IDD, [](CDialogDriver& d) {
            EXPECT_EQ(d.Caption(), "宛名印刷");
            EXPECT_TRUE(static_cast<CAtenaCust&>(d.Dialog()).m_month.IsEqual(CDate(2024, 3, 15)));
            d.End(IDCANCEL);
        });
        CDialogDriver(page).Click(CMenuPage1::IDC_LABELS);
    });
    std::vector<CString> problems;
    const std::vector<CCust*> list = List();
    std::vector<const CCust*> all(list.begin(), list.end());
    const CString expected = BuildPaymentScheduleCsv(all, CDate(2024, 3, 15), problems);
    EXPECT_EQ(ReadBytes(std::string(csv.GetString())), std::string(expected.GetString()));
}

TEST_F(BulkCommands, DepositListAsksThePeriod) {
    Ui().OnDialog(CGetFrom::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "集計の期間の指定");
        EXPECT_EQ(d.Text(CGetFrom::IDC_FROM), FormatDate(CDate(2024, 2, 15)));
        EXPECT_EQ(d.Text(CGetFrom::IDC_TO), FormatDate(CDate(2024, 3, 15)));
        d.SetText(CGetFrom::IDC_FROM, "2024/3/1");
        d.Click(IDOK);
    });
    RunDepositListReport(menu.MenuWindow());
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].category, "管理報告書");
    EXPECT_EQ(made[0].pattern, "入金一覧表*.TXT");
    EXPECT_TRUE(made[0].periodStart.IsEqual(CDate(2024, 3, 1)));
    EXPECT_TRUE(made[0].periodEnd.IsEqual(CDate(2024, 3, 15)));
    // A period that does not read keeps the dialog on it, its text as typed; nothing is made.
    for (const char* typed : {"そのうち", "2024/2/30"}) {
        Ui().Reset();
        Ui().OnDialog(CGetFrom::IDD, [typed](CDialogDriver& d) {
            d.SetText(CGetFrom::IDC_TO, typed);
            d.Click(IDOK);
            EXPECT_FALSE(d.Dialog().IsEnded()) << typed;
            EXPECT_EQ(d.Text(CGetFrom::IDC_TO), typed);
            d.Click(IDCANCEL);
        });
        RunDepositListReport(menu.MenuWindow());
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u) << typed;
        EXPECT_EQ(Ui().LastMessageBoxText(), "日付の指定が不正です");
        EXPECT_EQ(made.size(), 1u);
    }
}

TEST_F(BulkCommands, ReconciliationPostsEachDepositOnceAndWritesItsResult) {
    CCust& a = Debtor("消込一郎", "1001");
    CCust& b = Debtor("消込二郎", "1002");
    Debtor("待機三郎", "1003");
    CAppInvoiceCounter counter;
    for (CCust* c : {&a, &b}) ASSERT_NE(CreateMonthlyBill(*c, CDate(2024, 3, 1), CDate(2024, 3, 1), counter), nullptr);
    const CString statement = folder.Path() + "/statement.csv";
    WriteBytes(std::string(statement.GetString()),
               "1,0,03,20240301,20240331,0001,ﾄｳｻﾞｲｷﾞﾝｺｳ\r\n"
               "2,0001,20240310,20240310,1,11,10000,0,,,,,,0000001001,ｼｮｳｺﾐ ｲﾁﾛｳ,,,,,\r\n"
               "2,0002,20240311,20240311,1,11,10000,0,,,,,,0000001002,ｼｮｳｺﾐ ｼﾞﾛｳ,,,,,\r\n"
               "2,0003,20240312,20240312,1,11,5000,0,,,,,,0000009999,ﾐｱﾀﾘ,,,,,\r\n"
               "8,3,25000\r\n9\r\n");
    std::vector<CString> locked;
    bool refuseB = true;
    BillingServices().changeCase = [&](CCust& c, const std::function<void(CCust&)>& change) {
        if (&c == &b && refuseB) return false;
        locked.push_back(c.Name);
        change(c);
        return true;
    };
    OnInvoicesPage([&](CMenuPage1& page) {
        Ui().OnDialog(CKeshikomiDlg::IDD, [&](CDialogDriver& d) {
            EXPECT_EQ(d.Caption(), "入金消し込み");
            auto& dlg = static_cast<CKeshikomiDlg&>(d.Dialog());
            ASSERT_EQ(dlg.WaitingGrid().rows, 3);
            EXPECT_EQ(Cell(dlg.WaitingGrid(), 1, 0), "消込一郎");
            EXPECT_EQ(Back(dlg.WaitingGrid(), 1, 0), (COLORREF)0x9999FF);
            Ui().AnswerFileDialog(statement);
            d.Click(CKeshikomiDlg::IDC_LOAD);
            ASSERT_EQ(dlg.DataGrid().rows, 4);
            EXPECT_EQ(Cell(dlg.DataGrid(), 1, 0), "ｼｮｳｺﾐ ｲﾁﾛｳ");
            d.Click(CKeshikomiDlg::IDC_EXECUTE);
            EXPECT_EQ(Cell(dlg.DataGrid(), 1, 4), "処理済み");
            EXPECT_EQ(Back(dlg.DataGrid(), 1, 0), (COLORREF)0xC0FF40);
            EXPECT_EQ(Cell(dlg.DataGrid(), 2, 4), "ロック中");
            EXPECT_EQ(Cell(dlg.DataGrid(), 3, 4), "該当する債務者が見つかりません");
            EXPECT_EQ(Back(dlg.DataGrid(), 3, 0), (COLORREF)0x808080);
            EXPECT_EQ(Back(dlg.WaitingGrid(), 1, 0), (COLORREF)0xFFFF99);  // paid now
            SetProgramFolderForTest("");
            ShotPage(d.Dialog(), "keshikomi.png");
            // A second run posts only what was not posted; the same file again adds nothing.
            refuseB = false;
            Ui().AnswerFileDialog(statement);
            d.Click(CKeshikomiDlg::IDC_LOAD);
            EXPECT_EQ(dlg.DataGrid().rows, 4);
            d.Click(CKeshikomiDlg::IDC_EXECUTE);
            EXPECT_EQ(Cell(dlg.DataGrid(), 2, 4), "処理済み");
            d.Click(CKeshikomiDlg::IDC_EXECUTE);
            d.Click(IDOK);
        });
        CDialogDriver(page).Click(CMenuPage1::IDC_RECONCILE);
    });
    EXPECT_EQ(locked, (std::vector<CString>{"消込一郎", "消込二郎"}));
    EXPECT_EQ(a.Demand.receipts.GetSize(), 1);
    EXPECT_EQ(b.Demand.receipts.GetSize(), 1);
    EXPECT_TRUE(a.Demand.bills[0]->IsPaid());
    const std::string result = ReadBytes(std::string((folder.Path() + "/KESHIKOMI.CSV").GetString()));
    EXPECT_NE(result.find("2,20240310,10000,0001001,ｼｮｳｺﾐ ｲﾁﾛｳ,処理済み,0\r\n"), std::string::npos);
    EXPECT_EQ(std::count(result.begin(), result.end(), '\n'), 3);
}

// Two rows of a statement equal in every field are two deposits: each is posted once though its case
// is held for the second at the first run, the run is asked again, and the statement is loaded again
// (in the window, and in the window opened again).
TEST_F(BulkCommands, ReconciliationPostsEqualRowsEachOnce) {
    const CString statement = folder.Path() + "/statement.csv";
    WriteBytes(std::string(statement.GetString()),
               "1,0,03,20240301,20240331,0001,ﾄｳｻﾞｲｷﾞﾝｺｳ\r\n"
               "2,,20240310,20240310,1,11,10000,0,,,,,,0000001001,ｼｮｳｺﾐ ｲﾁﾛｳ,,,,,\r\n"
               "2,,20240310,20240310,1,11,10000,0,,,,,,0000001001,ｼｮｳｺﾐ ｲﾁﾛｳ,,,,,\r\n"
               "8,2,20000\r\n9\r\n");
    // The case is held elsewhere at the first run's first posting, or its second.
    for (int held : {1, 2}) {
        SCOPED_TRACE(::testing::Message() << "held at posting " << held);
        debtors.clear();
        CCust& a = Debtor("消込一郎", "1001");
        CAppInvoiceCounter counter;
        ASSERT_NE(CreateMonthlyBill(a, CDate(2024, 3, 1), CDate(2024, 3, 1), counter), nullptr);
        int posts = 0;
        BillingServices().changeCase = [&](CCust& c, const std::function<void(CCust&)>& change) {
            if (++posts == held) return false;
            change(c);
            return true;
        };
        for (int window = 0; window < 2; ++window) {
            SCOPED_TRACE(window == 0 ? "the first window" : "the window opened again");
            OnInvoicesPage([&](CMenuPage1& page) {
                Ui().OnDialog(CKeshikomiDlg::IDD, [&](CDialogDriver& d) {
                    auto& dlg = static_cast<CKeshikomiDlg&>(d.Dialog());
                    Ui().AnswerFileDialog(statement);
                    d.Click(CKeshikomiDlg::IDC_LOAD);
                    ASSERT_EQ(dlg.DataGrid().rows, 3);
                    d.Click(CKeshikomiDlg::IDC_EXECUTE);
                    d.Click(CKeshikomiDlg::IDC_EXECUTE);
                    Ui().AnswerFileDialog(statement);
                    d.Click(CKeshikomiDlg::IDC_LOAD);
                    EXPECT_EQ(dlg.DataGrid().rows, 3);
                    d.Click(CKeshikomiDlg::IDC_EXECUTE);
                    d.Click(IDOK);
                });
                CDialogDriver(page).Click(CMenuPage1::IDC_RECONCILE);
            });
            ASSERT_EQ(a.Demand.receipts.GetSize(), 2);
            EXPECT_NE(a.Demand.receipts[0]->Comment, a.Demand.receipts[1]->Comment);
        }
    }
}

// A debtor outside the bulk list (a folder kept out of bulk work, or neither extended nor billed by
// plan) is still one of the office's: its deposit is posted and, when it waits for a payment, it
// is listed among those waiting.
TEST_F(BulkCommands, ReconciliationSearchesTheMainDebtorList) {
    CCust& inBulk = Debtor("一括一郎", "1001");
    CCust& outside = Debtor("除外二郎", "1002");
    CAppInvoiceCounter counter;
    for (CCust* c : {&inBulk, &outside})
        ASSERT_NE(CreateMonthlyBill(*c, CDate(2024, 3, 1), CDate(2024, 3, 1), counter), nullptr);
    CCustPtrArray mainList;
    for (CCust* c : List()) mainList.Add(c);
    const CString statement = folder.Path() + "/statement.csv";
    WriteBytes(std::string(statement.GetString()),
               "2,0001,20240311,20240311,1,11,10000,0,,,,,,0000001002,ｼﾞｮｶﾞｲ ｼﾞﾛｳ,,,,,\r\n");
    ReconcileOver(mainList, {&inBulk}, [&](CKeshikomiDlg& keshikomi, CDialogDriver& k) {
        ASSERT_EQ(keshikomi.WaitingGrid().rows, 3);
        EXPECT_EQ(Cell(keshikomi.WaitingGrid(), 2, 0), "除外二郎");
        Ui().AnswerFileDialog(statement);
        k.Click(CKeshikomiDlg::IDC_LOAD);
        k.Click(CKeshikomiDlg::IDC_EXECUTE);
        EXPECT_EQ(Cell(keshikomi.DataGrid(), 1, 4), "処理済み");
    });
    EXPECT_EQ(outside.Demand.receipts.GetSize(), 1);
    EXPECT_EQ(inBulk.Demand.receipts.GetSize(), 0);
}

// A statement loaded again after the clerk took back a row's receipt: the row is not posted again,
// its status says its receipt was taken back, and the clerk is told which rows to post by hand.
TEST_F(BulkCommands, ReconciliationNamesARowWhoseReceiptWasTakenBack) {
    CCust& a = Debtor("取消一郎", "1001");
    CCustPtrArray mainList;
    for (CCust* c : List()) mainList.Add(c);
    const CString statement = folder.Path() + "/statement.csv";
    WriteBytes(std::string(statement.GetString()),
               "2,0001,20240310,20240310,1,11,10000,0,,,,,,0000001001,ﾄﾘｹｼ ｲﾁﾛｳ,,,,,\r\n");
    for (const int pass : {1, 2}) {
        SCOPED_TRACE(pass);
        const size_t boxes = Ui().MessageBoxes().size();
        ReconcileOver(mainList, {&a}, [&](CKeshikomiDlg& keshikomi, CDialogDriver& k) {
            Ui().AnswerFileDialog(statement);
            k.Click(CKeshikomiDlg::IDC_LOAD);
            k.Click(CKeshikomiDlg::IDC_EXECUTE);
            EXPECT_EQ(Cell(keshikomi.DataGrid(), 1, 4), pass == 1 ? "処理済み" : "取り消された入金");
        });
        if (pass == 1) {
            EXPECT_EQ(Ui().MessageBoxes().size(), boxes);
            ASSERT_EQ(a.Demand.receipts.GetSize(), 1);
            ASSERT_TRUE(CancelReceipt(a, 0, false));
        } else {
            EXPECT_EQ(Ui().MessageBoxes().size(), boxes + 1);
            EXPECT_EQ(Ui().LastMessageBoxText(),
                      CString(kDepositsTakenBackTold) + "ﾄﾘｹｼ ｲﾁﾛｳ 20240310 10,000円\r\n");
        }
    }
    EXPECT_EQ(a.Demand.receipts.GetSize(), 0);
    EXPECT_EQ(a.Demand.Azukarikin, 0);
}

// A debtor the list knows only by its head is shown among those waiting as its file holds it now,
// as a full read of the case finds it: its name with its invoice and number, also where another PC
// changed the case after the list read the head. The list keeps the head it read.
TEST_F(BulkCommands, ReconciliationShowsACaseKnownByItsHeadAsItsFileHoldsIt) {
    CCust& other = Debtor("消込一郎", "1001");
    CAppInvoiceCounter counter;
    ASSERT_NE(CreateMonthlyBill(other, CDate(2024, 3, 1), CDate(2024, 3, 1), counter), nullptr);
    other.filePath = folder.Path() + "/A1.CUS";
    ASSERT_TRUE(other.SaveToFile());
    auto head = std::make_unique<CCust>();
    ASSERT_TRUE(head->LoadHeader(other.filePath));
    // Another PC corrects the name and the number and bills again.
    other.Name = "消込一太郎";
    other.NumberID = "2001";
    other.Demand.bills[0]->Val = 12345;
    ASSERT_TRUE(other.SaveToFile());
    CCust whole;
    whole.filePath = other.filePath;
    ASSERT_EQ(whole.ReloadIfNewer(true), 1);

    CCustPtrArray mainList;
    mainList.Add(head.get());
    ReconcileOver(mainList, {}, [&](CKeshikomiDlg& keshikomi, CDialogDriver&) {
        CFlxGrid& waiting = keshikomi.WaitingGrid();
        ASSERT_EQ(waiting.rows, 2);
        EXPECT_EQ(Cell(waiting, 1, 0), whole.Name);
        EXPECT_EQ(Cell(waiting, 1, 2), whole.NumberID);
        EXPECT_EQ(Cell(waiting, 1, 3), "12,345");
    });
    EXPECT_TRUE(head->IsHeaderOnly());
    EXPECT_EQ(head->Name, "消込一郎");
}

// The search before the dialog reads every debtor's case: its progress window shows while it reads,
// and 中止 there opens no dialog (a search over part of the office would call deposits unmatched).
TEST_F(BulkCommands, ReconciliationShowsItsProgressAndAStopOpensNothing) {
    CCust& billed = Debtor("消込一郎", "1001");
    Debtor("消込二郎", "1002");
    CAppInvoiceCounter counter;
    ASSERT_NE(CreateMonthlyBill(billed, CDate(2024, 3, 1), CDate(2024, 3, 1), counter), nullptr);
    const int showAfter = CProgressWnd::s_showAfterMs;
    CProgressWnd::s_showAfterMs = 0;
    for (bool stop : {false, true}) {
        std::vector<CString> shown;
        CProgressWnd::s_onShownForTest = [&](CProgressWnd& w) {
            CString text;
            w.GetDlgItemText(CProgressWnd::IDC_TEXT, text);
            shown.push_back(text);
            if (stop) static_cast<CButton*>(w.GetDlgItem(IDCANCEL))->Click();
        };
        OnInvoicesPage([&](CMenuPage1& page) {
            if (!stop)
                Ui().OnDialog(CKeshikomiDlg::IDD, [&](CDialogDriver& k) {
                    EXPECT_EQ(static_cast<CKeshikomiDlg&>(k.Dialog()).WaitingGrid().rows, 2);
                    k.Click(IDOK);
                });
            CDialogDriver(page).Click(CMenuPage1::IDC_RECONCILE);
        });
        EXPECT_EQ(shown, std::vector<CString>{"債務者のデータを読み込んでいます..."}) << stop;
    }
    const std::vector<UINT>& dialogs = Ui().DialogsShown();
    EXPECT_EQ(std::count(dialogs.begin(), dialogs.end(), (UINT)CKeshikomiDlg::IDD), 1) << "none after 中止";
    CProgressWnd::s_onShownForTest = nullptr;
    CProgressWnd::s_showAfterMs = showAfter;
}

// A deposit the case refuses (the money held would pass the int range) is told, stays open in
// KESHIKOMI.CSV and is posted by a later run once the case can take it.
TEST_F(BulkCommands, ReconciliationLeavesARefusedDepositOpen) {
    CCust& a = Debtor("消込一郎", "1001");
    a.Demand.Azukarikin = INT_MAX - 5000;
    const CString statement = folder.Path() + "/statement.csv";
    WriteBytes(std::string(statement.GetString()),
               "2,0001,20240310,20240310,1,11,10000,0,,,,,,0000001001,ｼｮｳｺﾐ ｲﾁﾛｳ,,,,,\r\n");
    const std::string keshikomi = std::string((folder.Path() + "/KESHIKOMI.CSV").GetString());
    CKeshikomiDlg dlg(List(), menu.MenuWindow());
    Ui().OnDialog(CKeshikomiDlg::IDD, [&](CDialogDriver& d) {
        auto& grid = static_cast<CKeshikomiDlg&>(d.Dialog()).DataGrid();
        Ui().AnswerFileDialog(statement);
        d.Click(CKeshikomiDlg::IDC_LOAD);
        d.Click(CKeshikomiDlg::IDC_EXECUTE);
        EXPECT_EQ(Ui().LastMessageBoxText(), "預り金が大きすぎるため、入金を記録できません。");
        EXPECT_EQ(Cell(grid, 1, 4), "入金を記録できません");
        EXPECT_EQ(Back(grid, 1, 0), (COLORREF)0x808080);
        EXPECT_EQ(ReadBytes(keshikomi), "2,20240310,10000,0001001,ｼｮｳｺﾐ ｲﾁﾛｳ,入金を記録できません,1\r\n");
        EXPECT_EQ(a.Demand.receipts.GetSize(), 0);

        a.Demand.Azukarikin = 0;
        d.Click(CKeshikomiDlg::IDC_EXECUTE);
        EXPECT_EQ(Cell(grid, 1, 4), "処理済み");
        EXPECT_EQ(ReadBytes(keshikomi), "2,20240310,10000,0001001,ｼｮｳｺﾐ ｲﾁﾛｳ,処理済み,0\r\n");
        d.Click(IDOK);
    });
    dlg.DoModal();
    EXPECT_EQ(a.Demand.receipts.GetSize(), 1);
    EXPECT_EQ(a.Demand.Azukarikin, 10000);
}

// The invoices page grows with the window: the grid to 8 pixels from the page's edges, its last
// column filling it, the commands above it moving right; the window comes back where it was closed.
TEST_F(BulkCommands, GrowingTheWindowWidensTheGridAndRemembersThePlace) {
    Debtor("一括一郎", "A-1");
    auto rectOf = [](CWnd* w) {
        CRect r;
        w->GetWindowRect(&r);
        return r;
    };
    CRect closedAt;
    {
        CMenuMain dlg(List(), menu.MenuWindow());
        Ui().OnDialog(CMenuMain::IDD, [&](CDialogDriver& d) {
            auto* page = dynamic_cast<CMenuPage1*>(dlg.CurrentPage());
            ASSERT_NE(page, nullptr);
            const CRect window = rectOf(&dlg), grid = rectOf(&page->Grid());
            const CRect search = rectOf(page->GetDlgItem(CMenuPage1::IDC_SEARCH));
            const CRect markAll = rectOf(page->GetDlgItem(CMenuPage1::IDC_MARK_ALL));
            dlg.MoveWindow(window.left, window.top, window.Width() + 200, window.Height() + 150);
            CUiDriver::Pump();
            const CRect grown = rectOf(&page->Grid());
            CRect client;
            page->GetClientRect(&client);
            page->ClientToScreen(&client);
            EXPECT_EQ(grown.right, client.right - 8);
            EXPECT_EQ(grown.bottom, client.bottom - 8);
            EXPECT_EQ(rectOf(page->GetDlgItem(CMenuPage1::IDC_MARK_ALL)).left, markAll.left + grown.Width() - grid.Width());
            EXPECT_EQ(rectOf(page->GetDlgItem(CMenuPage1::IDC_SEARCH)), search);
            int columns = 0;
            for (int c = 0; c < 5; ++c) columns += page->Grid().GetColumnWidth(c);
            EXPECT_EQ(columns, page->Grid().GetViewWidth());
            EXPECT_EQ(page->Grid().GetColumnWidth(0), 2700 / 15);
            CRect desk;
            AfxGetDesktopRect(&desk);
            closedAt = CRect(desk.left + 20, desk.top + 20, desk.right - 8, desk.bottom - 60);
            dlg.MoveWindow(closedAt);
            d.Click(IDOK);
        });
        dlg.DoModal();
    }
    CMenuMain again(List(), menu.MenuWindow());
    Ui().OnDialog(CMenuMain::IDD, [&](CDialogDriver& d) {
        const CRect r = rectOf(&again);
        EXPECT_TRUE(r == closedAt) << r.left << "," << r.top << "," << r.right << "," << r.bottom << " / "
                                   << closedAt.left << "," << closedAt.top << "," << closedAt.right << ","
                                   << closedAt.bottom;
        d.Click(IDOK);
    });
    again.DoModal();
    EXPECT_EQ((int)CSettingsStore::Instance().GetProfileInt("MENU", "LEFT", -1), closedAt.left);
}

// Each mark and quick receipt leaves one line in the case's log.
TEST_F(BulkCommands, MarksLogOnceEach) {
    CCust& c = Debtor("記録一郎", "A-1");
    auto count = [&c](const char* text) {
        int n = 0;
        for (int at = c.caseLog.Find(text); at >= 0; at = c.caseLog.Find(text, at + 1)) ++n;
        return n;
    };
    OnInvoicesPage([&](CMenuPage1& page) {
        page.Grid().SetSelRow(1);
        CDialogDriver(page).Click(CMenuPage1::IDC_MARK_ISSUED);
        EXPECT_EQ(count("請求済みに変更"), 1);
        CDialogDriver(page).Click(CMenuPage1::IDC_MARK_UNISSUED);
        EXPECT_EQ(count("請求書削除"), 1);
        Ui().OnDialog(CDateMethod::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
        CDialogDriver(page).Click(CMenuPage1::IDC_MARK_PAID);
        EXPECT_EQ(count("入金処理を行った"), 1);
        EXPECT_EQ(c.Demand.receipts.GetSize(), 1);
    });
}

// The reconciliation's grids share the height gained and both fill the waiting grid's width.
// At its first size, with more debtors waiting than the list shows at once, every column of both
// lists shows whole beside the scroll bar, 請求額 among them, on the office's smallest screen: neither
// list scrolls sideways.
TEST_F(BulkCommands, ReconciliationGridsShowEveryColumnWholeAtTheirFirstSize) {
    CAppInvoiceCounter counter;
    for (int i = 0; i < 30; ++i) {
        CCust& c = Debtor("消込待ち太郎", CString::Printf("%d", 2000 + i));
        ASSERT_NE(CreateMonthlyBill(c, CDate(2024, 3, 1), CDate(2024, 3, 1), counter), nullptr);
    }
    RECT screen{0, 0, 1366, 768}, work{0, 0, 1366, 728};
    AfxSetScreenForTest(&screen, &work);
    CKeshikomiDlg dlg(List(), menu.MenuWindow());
    Ui().OnDialog(CKeshikomiDlg::IDD, [&](CDialogDriver& d) {
        CFlxGrid& waiting = dlg.WaitingGrid();
        ASSERT_EQ(waiting.rows, 31);
        CUiDriver::Pump();
        CRect client;
        for (CFlxGrid* g : {&dlg.DataGrid(), &waiting}) {
            g->GetClientRect(&client);
            int sum = 0;
            for (int c = 0; c < g->cols; ++c) sum += g->GetColumnWidth(c);
            EXPECT_LE(sum, client.Width());
            EXPECT_EQ(g->GetHorzScrollLimit(), 0);
        }
        for (int r = 0; r < waiting.rows; ++r)
            for (int c = 0; c < waiting.cols; ++c) EXPECT_TRUE(waiting.CellFits(r, c)) << r << "," << c;
        ShotPage(d.Dialog(), "keshikomi-first-size.png");
        d.Click(IDOK);
    });
    dlg.DoModal();
    AfxSetScreenForTest(nullptr, nullptr);
}

TEST_F(BulkCommands, ReconciliationGridsFillTheWidthWhenGrown) {
    Debtor("消込一郎", "1001");
    CKeshikomiDlg dlg(List(), menu.MenuWindow());
    Ui().OnDialog(CKeshikomiDlg::IDD, [&](CDialogDriver& d) {
        CRect window, data, waiting;
        dlg.GetWindowRect(&window);
        dlg.DataGrid().GetWindowRect(&data);
        dlg.WaitingGrid().GetWindowRect(&waiting);
        dlg.MoveWindow(window.left, window.top, window.Width() + 300, window.Height() + 100);
        CUiDriver::Pump();
        CRect data2, waiting2;
        dlg.DataGrid().GetWindowRect(&data2);
        dlg.WaitingGrid().GetWindowRect(&waiting2);
        EXPECT_EQ(data2.Height(), data.Height() + 50);
        EXPECT_EQ(waiting2.top, waiting.top + 50);
        EXPECT_EQ(waiting2.Width(), waiting.Width() + 300);
        for (CFlxGrid* g : {&dlg.DataGrid(), &dlg.WaitingGrid()}) {
            int sum = 0;
            for (int c = 0; c < g->cols; ++c) sum += g->GetColumnWidth(c);
            // The rows' whole width: inside the frame, beside a scroll bar when one shows.
            EXPECT_EQ(sum, g->GetViewWidth());
            EXPECT_EQ(g->GetHorzScrollLimit(), 0);
        }
        EXPECT_EQ(dlg.DataGrid().GetColumnWidth(0), 2000 / 15);
        d.Click(IDOK);
    });
    dlg.DoModal();
}

// Quick receipts over many cases: those the held money refuses are named in one message when all are
// done, each left as it was (no invoice made for it, no receipt, no log line); the others are posted.
TEST_F(BulkCommands, QuickReceiptsTheHeldMoneyRefusesAreNamedOnce) {
    CCust& full1 = Debtor("満額一郎", "A-1");
    CCust& plain = Debtor("普通二郎", "A-2");
    CCust& full2 = Debtor("満額三郎", "A-3");
    full1.Demand.Azukarikin = INT_MAX - 500;
    full2.Demand.Azukarikin = INT_MAX - 500;
    OnInvoicesPage([&](CMenuPage1& page) {
        for (int row = 1; row <= 3; ++row) {
            page.Grid().SetRow(row);
            page.Grid().SetCol(0);
            page.Grid().GetCell()->selected = true;
        }
        Ui().OnDialog(CDateMethod::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
        const size_t told = Ui().MessageBoxes().size();
        CDialogDriver(page).Click(CMenuPage1::IDC_MARK_PAID);
        ASSERT_EQ(Ui().MessageBoxes().size(), told + 1);
        EXPECT_EQ(Ui().LastMessageBoxText(), CString(kHeldMoneyRefused) + "\n満額一郎\n満額三郎");
    });
    for (CCust* refused : {&full1, &full2}) {
        SCOPED_TRACE(refused->Name.GetString());
        EXPECT_EQ(refused->Demand.bills.GetSize(), 0);
        EXPECT_EQ(refused->Demand.receipts.GetSize(), 0);
        EXPECT_EQ(refused->Demand.Azukarikin, INT_MAX - 500);
        EXPECT_EQ(refused->caseLog.Find("入金処理を行った"), -1);
    }
    EXPECT_EQ(plain.Demand.receipts.GetSize(), 1);
}
