// The bulk window's remittance page, its detail dialog and the bank transfer file.
#include "workflows/billing/dialogs/tests/BillingTestSupport.h"

#include "core/CodePage.h"
#include "core/File.h"
#include "core/SafeFile.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Env.h"
#include "workflows/billing/CaseBilling.h"
#include "workflows/billing/RemittanceBooking.h"
#include "workflows/billing/TransferFile.h"
#include "workflows/billing/dialogs/BillingServices.h"
#include "workflows/billing/dialogs/KeshikomiDlg.h"
#include "workflows/billing/dialogs/MenuMain.h"
#include "workflows/billing/dialogs/MenuPage2.h"
#include "workflows/billing/tests/OfficeAccount.h"

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

using namespace billingpages;

namespace {

class RemitPage : public BillingPages {
protected:
    void SetUp() override {
        BillingPages::SetUp();
        savedData = AppFolders().dataFolder;
        AppFolders().dataFolder = folder.Path();
        CMenuMain::ForgetTransferLeftOut();
        CAccount& office = UserEnv().env.account;
        savedOffice.CopyFrom(office);
        office.BankName = "みずほ銀行";
        office.BankCode = "0001";
        office.BankYomi = "ﾐｽﾞﾎ";
        office.SubName = "本店";
        office.SubCode = "001";
        office.SubYomi = "ﾎﾝﾃﾝ";
        office.Kind = "普通";
        office.Number = "1234567";
        office.Yomi = "ｼﾞﾑｼﾖ";
        office.ExtraNumber = "1";
    }
    void TearDown() override {
        UserEnv().env.account.CopyFrom(savedOffice);
        CMenuMain::ForgetTransferLeftOut();
        AppFolders().dataFolder = savedData;
        BillingPages::TearDown();
    }
    // An extended debtor with one unsent remittance to a creditor (and the office fee).
    CCust& Debtor(const char* name, const char* number, const char* creditor, const char* accountNumber,
                  const char* payDay, int val, int fee, int officeFee = 0) {
        auto& c = debtors.emplace_back(std::make_unique<CCust>());
        c->Name = name;
        c->NumberID = number;
        c->Demand.extendedBilling = 1;
        auto* s = new CSaikens;
        s->claimId = 1;
        s->credit.shortName = creditor;
        s->payDay = payDay;
        FillCreditorAccount(s->account, accountNumber, "ｶﾌﾞｼｷｶﾞｲｼﾔ");
        c->CreditList.Add(s);
        auto* p = new CHensaiPlan;
        p->claimId = 1;
        p->startYear = 2024;
        p->startMonth = 3;
        p->monthAmounts.Add(val);
        p->monthFlags.Add(kMonthBilled | kMonthCollected);
        p->times = 1;
        c->Demand.plans.Add(p);
        Entry(*c, 1, val, fee);
        if (officeFee) Entry(*c, 0, officeFee, 0);
        return *c;
    }
    static CSendPlan* Entry(CCust& c, int claimId, int val, int fee) {
        auto* e = new CSendPlan;
        e->claimId = claimId;
        e->planMonth = CDate(2024, 3, 1);
        e->Val = val;
        e->Fee = fee;
        c.Demand.remittances.Add(e);
        return e;
    }
    std::vector<CCust*> List() {
        std::vector<CCust*> list;
        for (auto& c : debtors) list.push_back(c.get());
        return list;
    }
    // Runs the bulk window on its remittance tab.
    void OnRemittancePage(const std::function<void(CMenuPage2&)>& body) {
        CMenuMain dlg(List(), menu.MenuWindow());
        Ui().OnDialog(CMenuMain::IDD, [&](CDialogDriver& d) {
            d.SelectTab(CMenuMain::IDC_TAB, 1);
            auto* page = dynamic_cast<CMenuPage2*>(dlg.CurrentPage());
            ASSERT_NE(page, nullptr);
            body(*page);
            d.Click(IDOK);
        });
        dlg.DoModal();
    }
    // An extended debtor billed 20,000 a month for a creditor from March 2024, nothing collected yet.
    CCust& Billed(const char* name, const char* number, const char* creditor, const char* accountNumber) {
        CCust& c = Debtor(name, number, creditor, accountNumber, "月末", 20000, 440);
        c.Demand.remittances.DeleteAll();
        c.Demand.plans[0]->monthFlags.SetAt(0, 0);
        c.Demand.plans[0]->state = CHensaiPlan::stateSettled;
        c.Demand.plans[0]->remittedByOffice = 1;
        c.Demand.plans[0]->amount = 20000;
        c.Demand.hasFeePlan = 1;
        c.Demand.PayDay = "末";
        c.CreditList[0]->transferFee = 440;
        return c;
    }
    // Every case a command changes is taken as held: the change runs on it as it is.
    static void ChangeCasesInPlace() {
        BillingServices().changeCase = [](CCust& c, const std::function<void(CCust&)>& change) {
            change(c);
            return true;
        };
    }
    std::vector<CString> GridRows(CFlxGrid& g) {
        std::vector<CString> rows;
        for (int r = 1; r < g.rows; ++r) rows.push_back(Cell(g, r, 0) + "|" + Cell(g, r, 2));
        return rows;
    }
    CAccount savedOffice;
    CString savedData;
    std::vector<std::unique_ptr<CCust>> debtors;
};

}  // namespace

TEST_F(RemitPage, RowsGroupByAccountAndThePayDayFilterDropsTheRevenueRow) {
    Debtor("送金一郎", "B-1", "甲社", "7654321", "27日", 20000, 440, 10000);
    Debtor("送金二郎", "B-2", "甲社", "7654321", "27日", 15000, 0);
    Debtor("送金三郎", "B-3", "乙社", "1111111", "月末", 8000, 330);
    CCust& other = Debtor("別口四郎", "B-4", "甲社", "7654321", "27日", 5000, 0);
    other.CreditList[0]->account.SubCode = "222";  // another branch code: another account
    debtors.emplace_back(std::make_unique<CCust>())->Name = "対象外";
    OnRemittancePage([&](CMenuPage2& page) {
        CFlxGrid& g = page.Grid();
        EXPECT_EQ(Cell(g, 0, 2), "送金額");
        EXPECT_EQ(GridRows(g), (std::vector<CString>{"売上|10,770", "甲社|35,000", "乙社|8,000", "甲社|5,000"}));
        EXPECT_EQ(Cell(g, 2, 1), debtors[0]->CreditList[0]->account.GetDisplayText());
        auto* combo = static_cast<CComboBox*>(page.GetDlgItem(CMenuPage2::IDC_PAYDAY));
        ASSERT_EQ(combo->GetCount(), 3);
        EXPECT_EQ(combo->GetLBText(1), "27日");
        EXPECT_EQ(combo->GetLBText(2), "月末");
        SetProgramFolderForTest("");
        ShotPage(page, "menupage2.png");
        CDialogDriver(page).Select(CMenuPage2::IDC_PAYDAY, 2);
        EXPECT_EQ(GridRows(g), std::vector<CString>{"乙社|8,000"});
        CDialogDriver(page).Select(CMenuPage2::IDC_PAYDAY, 0);
        EXPECT_EQ(g.rows, 5);
        // The header row books nothing.
        page.BookRow(0);
        EXPECT_TRUE(Ui().DialogsShown().size() == 1);
    });
}

// 売上 holding only the transfer fees of creditors' remittances has nothing to send of its own: each
// fee is booked with its creditor's row. Double-clicked, it says so and books nothing.
TEST_F(RemitPage, RevenueRowOfFeesOnlySaysTheyGoWithTheirCreditors) {
    Debtor("送金一郎", "B-1", "甲社", "7654321", "27日", 20000, 440);
    OnRemittancePage([&](CMenuPage2& page) {
        EXPECT_EQ(GridRows(page.Grid()), (std::vector<CString>{"売上|440", "甲社|20,000"}));
        Ui().Reset();
        const size_t dialogs = Ui().DialogsShown().size();
        page.BookRow(1);
        EXPECT_EQ(Ui().DialogsShown().size(), dialogs) << "no 送金の明細 for it";
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
        EXPECT_EQ(Ui().MessageBoxes()[0].text, kRevenueRowOfFeesOnly);
    });
    EXPECT_FALSE(debtors[0]->Demand.remittances[0]->IsSent());
    EXPECT_EQ(debtors[0]->Demand.ledger.GetSize(), 0);
}

// A creditor may be named as the office's revenue row is: its detail names the creditor and its
// account, and the revenue row's still names the office.
TEST_F(RemitPage, DetailOfACreditorNamedAsTheRevenueRowNamesTheCreditor) {
    CCust& a = Debtor("送金一郎", "B-1", "売上", "7654321", "27日", 20000, 440, 10000);
    OnRemittancePage([&](CMenuPage2& page) {
        ASSERT_EQ(GridRows(page.Grid()), (std::vector<CString>{"売上|10,440", "売上|20,000"}));
        for (int row : {1, 2}) {
            SCOPED_TRACE(row);
            CString name, account;
            Ui().OnDialog(CSoukinDetail::IDD, [&](CDialogDriver& d) {
                name = d.Text(CSoukinDetail::IDC_NAME);
                account = d.Text(CSoukinDetail::IDC_ACCOUNT);
                d.Click(IDCANCEL);
            });
            page.Grid().SetSelRow(row);
            CDialogDriver(page).DoubleClickRow(CMenuPage2::IDC_GRID, row - 1);
            EXPECT_EQ(name, row == 1 ? CString("事務所の売上") : CString("売上"));
            EXPECT_EQ(account, row == 1 ? CString() : a.CreditList[0]->account.GetDisplayText());
        }
    });
}

TEST_F(RemitPage, BookingARowReloadsEachCaseAndBooksItsEntriesByWhatTheyAre) {
    CCust& a = Debtor("送金一郎", "B-1", "甲社", "7654321", "27日", 20000, 440);
    CCust& b = Debtor("送金二郎", "B-2", "甲社", "7654321", "27日", 15000, 0);
    // Another PC changed a's case since the window opened: its records are new objects and carry a
    // line of their own. Booking must land on those, and keep that line.
    std::vector<CCust*> locked;
    bool refuseB = false;
    BillingServices().changeCase = [&](CCust& c, const std::function<void(CCust&)>& change) {
        if (&c == &b && refuseB) return false;
        if (&c == &a) {
            CCust reloaded;
            reloaded.CopyFrom(a);
            auto* line = new CDaifuku;
            line->Kind = CDaifuku::kDeposit;
            line->Date = CDate(2024, 3, 10);
            line->Val = 1000;
            line->Comment = "別のPCの入金";
            reloaded.Demand.ledger.Add(line);
            a.CopyFrom(reloaded);
        }
        locked.push_back(&c);
        change(c);
        return true;
    };
    OnRemittancePage([&](CMenuPage2& page) {
        // Cancel in the detail dialog changes nothing.
        Ui().OnDialog(CSoukinDetail::IDD, [](CDialogDriver& d) { d.Click(IDCANCEL); });
        page.Grid().SetSelRow(2);
        CDialogDriver(page).DoubleClickRow(CMenuPage2::IDC_GRID, 1);
        EXPECT_TRUE(locked.empty());

        refuseB = true;
        Ui().OnDialog(CSoukinDetail::IDD, [](CDialogDriver& d) {
            EXPECT_EQ(d.Caption(), "送金の明細");
            EXPECT_EQ(d.Text(CSoukinDetail::IDC_NAME), "甲社");
            // Friday the 15th: the transfer file's next bank day, Monday the 18th.
            EXPECT_EQ(d.Text(CSoukinDetail::IDC_DATE), FormatDate(CDate(2024, 3, 18)));
            auto& detail = static_cast<CSoukinDetail&>(d.Dialog());
            EXPECT_EQ(detail.Grid().rows, 3);
            EXPECT_EQ(Cell(detail.Grid(), 1, 0), "B-1");
            EXPECT_EQ(Cell(detail.Grid(), 2, 2), "15,000");
            ShotPage(d.Dialog(), "soukindetail.png");
            d.SetText(CSoukinDetail::IDC_DATE, "2024/3/18");
            d.Click(IDOK);
        });
        page.BookRow(2);
        EXPECT_EQ(Ui().LastMessageBoxText(), "次の債務者のデータを開けなかったため、送金済みにしていません。\r\n送金二郎\r\n");
        // b stays listed; a's entry and its fee are gone from the page.
        EXPECT_EQ(GridRows(page.Grid()), (std::vector<CString>{"売上|0", "甲社|15,000"}));
    });
    ASSERT_EQ(locked.size(), 1u);
    EXPECT_TRUE(a.Demand.remittances[0]->IsSent());
    ASSERT_EQ(a.Demand.ledger.GetSize(), 3);
    EXPECT_EQ(a.Demand.ledger[0]->Comment, "別のPCの入金");
    EXPECT_EQ(a.Demand.ledger[1]->Comment, "甲社(2024-3)");
    EXPECT_TRUE(a.Demand.ledger[1]->Date.IsEqual(CDate(2024, 3, 18)));
    EXPECT_EQ(a.Demand.ledger[2]->Comment, "振込手数料");
    EXPECT_EQ(a.Demand.plans[0]->monthFlags[0] & kMonthRemitted, kMonthRemitted);
    // The booking leaves the case log alone: its first line is the debtor list's remark.
    EXPECT_EQ(a.caseLog, "");
    EXPECT_FALSE(b.Demand.remittances[0]->IsSent());
    EXPECT_EQ(b.Demand.ledger.GetSize(), 0);
}

// A case that cannot be locked because its file cannot be read is named once, by the box that names
// unreadable files, not again among the cases another PC holds; booking and the transfer file alike
// go on without the case, and say so as every command that leaves an unreadable case out does,
// naming the debtor. The transfer file pays the readable cases only: the one left out is neither
// paid nor booked, so that it is paid once, when its file reads again.
TEST_F(RemitPage, ACaseThatCannotBeReadIsNamedOnceAmongTheRefused) {
    CCust& a = Debtor("送金一郎", "B-1", "甲社", "7654321", "27日", 20000, 440);
    CCust& b = Debtor("送金二郎", "B-2", "甲社", "7654321", "27日", 15000, 0);
    a.filePath = folder.Path() + "/1001.CUS";
    b.filePath = folder.Path() + "/1002.CUS";
    BillingServices().changeCase = [&b](CCust& c, const std::function<void(CCust&)>& change) {
        if (&c == &b) {
            CCaseReadErrors::Take(c.filePath, "ファイルが壊れています", false);
            return false;
        }
        change(c);
        return true;
    };
    const CString transferPath = folder.Path() + "/transfer.txt";
    const struct {
        const char* command;
        std::function<void(CMenuPage2&)> run;
        const char* first;  // how the box naming the file begins
        const char* last;   // how the last message begins
        bool debtorNamed;   // the box names the debtor beside the file
    } commands[] = {
        {"振込データ",
         [&transferPath](CMenuPage2& page) {
             Ui().OnDialog(CFurikomibi::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
             Ui().AnswerFileDialog(transferPath);
             CDialogDriver(page).Click(CMenuPage2::IDC_FILE);
         },
         "次の債務者ファイルが読み込めないため、処理の対象から外しました。",
         "次の債務者ファイルが読み込めないため、処理の対象から外しました。", true},
        {"送金済み",
         [](CMenuPage2& page) {
             Ui().OnDialog(CSoukinDetail::IDD, [](CDialogDriver& d) {
                 d.SetText(CSoukinDetail::IDC_DATE, "2024/3/18");
                 d.Click(IDOK);
             });
             page.BookRow(2);
         },
         "次の債務者ファイルが読み込めないため、処理の対象から外しました。",
         "次の債務者ファイルが読み込めないため、処理の対象から外しました。", true},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.command);
        OnRemittancePage([&](CMenuPage2& page) {
            Ui().Reset();
            command.run(page);
            int naming = 0;
            for (const auto& box : Ui().MessageBoxes()) {
                if (box.text.Find("送金二郎") >= 0 || box.text.Find("1002.CUS") >= 0) ++naming;
            }
            EXPECT_EQ(naming, 1) << CodePage::ToUtf8(Ui().LastMessageBoxText());
            ASSERT_FALSE(Ui().MessageBoxes().empty());
            const CString& first = Ui().MessageBoxes().front().text;
            EXPECT_EQ(first.Find(command.first), 0) << CodePage::ToUtf8(first);
            EXPECT_GE(first.Find("1002.CUS"), 0) << CodePage::ToUtf8(first);
            EXPECT_EQ(first.Find("送金二郎") >= 0, command.debtorNamed) << CodePage::ToUtf8(first);
            // The bank master's own notes (its files are not in the test folder) are left aside.
            CString last;
            for (const auto& box : Ui().MessageBoxes())
                if (box.text.Right(10) != "読めません") last = box.text;
            EXPECT_EQ(last.Find(command.last), 0) << CodePage::ToUtf8(last);
        });
        EXPECT_FALSE(b.Demand.remittances[0]->IsSent());
        // No record of that file (an older build made it): booking reaches the damaged case and names it.
        CMenuMain::ForgetTransferLeftOut();
    }
    // 送金一郎's 20,000 alone, though both pay 甲社 at one account.
    const std::string bytes = ReadBytes(std::string(transferPath.GetString()));
    ASSERT_EQ(bytes.size(), 4u * 122u);
    EXPECT_EQ(bytes.substr(122 + 80, 10), "0000020000");
    EXPECT_EQ(bytes.substr(2 * 122, 19), "8000001000000020000");
}

// After a transfer file made without a damaged case, the rows show what the file paid and book only
// that: the case left out, its file read again before the bank's answer (another PC mended it), is
// not booked as sent by the row it was not paid with, nor after another row's booking reads the
// list again. It stays unsent, to be paid by a later file.
TEST_F(RemitPage, RowsAfterAFileWithoutADamagedCaseBookWhatTheFilePaid) {
    CCust& a = Debtor("送金一郎", "B-1", "甲社", "7654321", "27日", 20000, 440);
    CCust& b = Debtor("送金二郎", "B-2", "甲社", "7654321", "27日", 15000, 0);
    CCust& c = Debtor("送金三郎", "B-3", "乙社", "1111111", "27日", 8000, 0);
    b.filePath = folder.Path() + "/1002.CUS";
    bool damaged = true;
    BillingServices().changeCase = [&b, &damaged](CCust& cust, const std::function<void(CCust&)>& change) {
        if (&cust == &b && damaged) {
            CCaseReadErrors::Take(cust.filePath, "ファイルが壊れています", false);
            return false;
        }
        change(cust);
        return true;
    };
    const CString transferPath = folder.Path() + "/transfer.txt";
    OnRemittancePage([&](CMenuPage2& filing) {
        Ui().OnDialog(CFurikomibi::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
        Ui().AnswerFileDialog(transferPath);
        CDialogDriver(filing).Click(CMenuPage2::IDC_FILE);
        EXPECT_EQ(GridRows(filing.Grid()), (std::vector<CString>{"売上|440", "甲社|20,000", "乙社|8,000"}));
        // The other tab and back: the page is made again, and still shows what the file paid.
        auto* window = dynamic_cast<CMenuMain*>(filing.GetParent());
        ASSERT_NE(window, nullptr);
        CDialogDriver(*window).SelectTab(CMenuMain::IDC_TAB, 0);
        CDialogDriver(*window).SelectTab(CMenuMain::IDC_TAB, 1);
        auto* again = dynamic_cast<CMenuPage2*>(window->CurrentPage());
        ASSERT_NE(again, nullptr);
        CMenuPage2& page = *again;
        EXPECT_EQ(GridRows(page.Grid()), (std::vector<CString>{"売上|440", "甲社|20,000", "乙社|8,000"}));
        damaged = false;
        Ui().OnDialog(CSoukinDetail::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
        page.BookRow(3);  // 乙社 first: the list is read again
        EXPECT_EQ(GridRows(page.Grid()), (std::vector<CString>{"売上|440", "甲社|20,000"}));
        Ui().OnDialog(CSoukinDetail::IDD, [](CDialogDriver& d) {
            EXPECT_EQ(static_cast<CSoukinDetail&>(d.Dialog()).Grid().rows, 2);
            d.Click(IDOK);
        });
        page.BookRow(2);
        EXPECT_TRUE(a.Demand.remittances[0]->IsSent());
        EXPECT_TRUE(c.Demand.remittances[0]->IsSent());
        EXPECT_FALSE(b.Demand.remittances[0]->IsSent());
        EXPECT_EQ(b.Demand.ledger.GetSize(), 0);
        const std::string first = ReadBytes(std::string(transferPath.GetString()));
        ASSERT_EQ(first.size(), 5u * 122u);
        EXPECT_EQ(first.substr(3 * 122, 19), "8000002000000028000");
        // The next file, its file read again, pays it, and its row books it.
        Ui().OnDialog(CFurikomibi::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
        Ui().AnswerFileDialog(transferPath);
        CDialogDriver(page).Click(CMenuPage2::IDC_FILE);
        EXPECT_EQ(GridRows(page.Grid()), (std::vector<CString>{"売上|0", "甲社|15,000"}));
        const std::string next = ReadBytes(std::string(transferPath.GetString()));
        ASSERT_EQ(next.size(), 4u * 122u);
        EXPECT_EQ(next.substr(2 * 122, 19), "8000001000000015000");
        Ui().OnDialog(CSoukinDetail::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
        page.BookRow(2);
    });
    EXPECT_TRUE(b.Demand.remittances[0]->IsSent());
}

// The window closed after the file and opened again (the main list read again meanwhile): the case
// the file left out, its file read again since, is still not booked by its row.
TEST_F(RemitPage, ACaseTheFileLeftOutStaysOutOfTheRowsInTheNextWindow) {
    CCust& a = Debtor("送金一郎", "B-1", "甲社", "7654321", "27日", 20000, 440);
    Debtor("送金二郎", "B-2", "甲社", "7654321", "27日", 15000, 0);
    debtors[1]->filePath = folder.Path() + "/1002.CUS";
    bool damaged = true;
    BillingServices().changeCase = [&damaged](CCust& cust, const std::function<void(CCust&)>& change) {
        if (cust.NumberID == "B-2" && damaged) {
            CCaseReadErrors::Take(cust.filePath, "ファイルが壊れています", false);
            return false;
        }
        change(cust);
        return true;
    };
    const CString transferPath = folder.Path() + "/transfer.txt";
    OnRemittancePage([&](CMenuPage2& page) {
        Ui().OnDialog(CFurikomibi::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
        Ui().AnswerFileDialog(transferPath);
        CDialogDriver(page).Click(CMenuPage2::IDC_FILE);
        EXPECT_EQ(GridRows(page.Grid()), (std::vector<CString>{"売上|440", "甲社|20,000"}));
    });
    damaged = false;
    // The main list read again: the same case, another record.
    auto reread = std::make_unique<CCust>();
    reread->CopyFrom(*debtors[1]);
    reread->filePath = debtors[1]->filePath;
    debtors[1] = std::move(reread);
    CCust& b = *debtors[1];
    OnRemittancePage([&](CMenuPage2& page) {
        EXPECT_EQ(GridRows(page.Grid()), (std::vector<CString>{"売上|440", "甲社|20,000"}));
        Ui().OnDialog(CSoukinDetail::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
        page.BookRow(2);
    });
    EXPECT_TRUE(a.Demand.remittances[0]->IsSent());
    EXPECT_FALSE(b.Demand.remittances[0]->IsSent());
    EXPECT_EQ(b.Demand.ledger.GetSize(), 0);
    // A file made in a window over a list without the case did not pay it either.
    {
        CMenuMain without({&a}, menu.MenuWindow());
        Ui().OnDialog(CMenuMain::IDD, [&](CDialogDriver& d) {
            d.SelectTab(CMenuMain::IDC_TAB, 1);
            auto* page = dynamic_cast<CMenuPage2*>(without.CurrentPage());
            ASSERT_NE(page, nullptr);
            Ui().OnDialog(CFurikomibi::IDD, [](CDialogDriver& f) { f.Click(IDOK); });
            Ui().AnswerFileDialog(transferPath);
            CDialogDriver(*page).Click(CMenuPage2::IDC_FILE);
            d.Click(IDOK);
        });
        without.DoModal();
    }
    // The next file over the case pays it, and its row books it.
    OnRemittancePage([&](CMenuPage2& page) {
        EXPECT_EQ(GridRows(page.Grid()), (std::vector<CString>{"売上|0"}));
        Ui().OnDialog(CFurikomibi::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
        Ui().AnswerFileDialog(transferPath);
        CDialogDriver(page).Click(CMenuPage2::IDC_FILE);
        EXPECT_EQ(GridRows(page.Grid()), (std::vector<CString>{"売上|0", "甲社|15,000"}));
        Ui().OnDialog(CSoukinDetail::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
        page.BookRow(2);
    });
    EXPECT_TRUE(b.Demand.remittances[0]->IsSent());
}

// A second file not made (another PC holds a case) leaves the rows as the last file paid them: the
// case that file left out, its file read again meanwhile, is still not booked by its row.
TEST_F(RemitPage, AFileNotMadeLeavesTheRowsAsTheLastFilePaidThem) {
    CCust& a = Debtor("送金一郎", "B-1", "甲社", "7654321", "27日", 20000, 440);
    CCust& b = Debtor("送金二郎", "B-2", "甲社", "7654321", "27日", 15000, 0);
    CCust& c = Debtor("送金三郎", "B-3", "乙社", "1111111", "27日", 8000, 0);
    b.filePath = folder.Path() + "/1002.CUS";
    bool damaged = true, held = false;
    BillingServices().changeCase = [&](CCust& cust, const std::function<void(CCust&)>& change) {
        if (&cust == &b && damaged) {
            CCaseReadErrors::Take(cust.filePath, "ファイルが壊れています", false);
            return false;
        }
        if (&cust == &c && held) return false;
        change(cust);
        return true;
    };
    const CString transferPath = folder.Path() + "/transfer.txt";
    OnRemittancePage([&](CMenuPage2& page) {
        Ui().OnDialog(CFurikomibi::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
        Ui().AnswerFileDialog(transferPath);
        CDialogDriver(page).Click(CMenuPage2::IDC_FILE);
        damaged = false;
        held = true;
        Ui().Reset();
        Ui().OnDialog(CFurikomibi::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
        Ui().AnswerFileDialog(transferPath);
        CDialogDriver(page).Click(CMenuPage2::IDC_FILE);
        EXPECT_EQ(Ui().LastMessageBoxText(), "次の債務者のデータを開けなかったため、振込データを作成していません。\r\n送金三郎\r\n");
        EXPECT_EQ(GridRows(page.Grid()), (std::vector<CString>{"売上|440", "甲社|20,000", "乙社|8,000"}));
        Ui().OnDialog(CSoukinDetail::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
        page.BookRow(2);
    });
    EXPECT_TRUE(a.Demand.remittances[0]->IsSent());
    EXPECT_FALSE(b.Demand.remittances[0]->IsSent());
    EXPECT_FALSE(c.Demand.remittances[0]->IsSent());
    const std::string bytes = ReadBytes(std::string(transferPath.GetString()));
    ASSERT_EQ(bytes.size(), 5u * 122u);
    EXPECT_EQ(bytes.substr(3 * 122, 19), "8000002000000028000");
}

// A transfer file that cannot be written (the disk full at once, or after the first write) is not made,
// and the record of what the files paid stays as the last file left it: the case it left out, read
// again meanwhile, is still left out.
TEST_F(RemitPage, AFileThatCannotBeWrittenLeavesTheRecordAsTheLastFileLeftIt) {
    struct Fault {
        const char* what;
        int writesLet;
    };
    const Fault faults[] = {{"every write fails", 0}, {"every write but the first fails", 1}};
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.what);
        CMenuMain::ForgetTransferLeftOut();
        debtors.clear();
        Debtor("送金一郎", "B-1", "甲社", "7654321", "27日", 20000, 440);
        CCust& b = Debtor("送金二郎", "B-2", "乙社", "1111111", "27日", 15000, 0);
        b.filePath = folder.Path() + "/1002.CUS";
        bool damaged = true;
        BillingServices().changeCase = [&](CCust& cust, const std::function<void(CCust&)>& change) {
            if (&cust == &b && damaged) {
                CCaseReadErrors::Take(cust.filePath, "ファイルが壊れています", false);
                return false;
            }
            change(cust);
            return true;
        };
        const CString transferPath = folder.Path() + "/transfer.txt";
        OnRemittancePage([&](CMenuPage2& page) {
            Ui().OnDialog(CFurikomibi::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
            Ui().AnswerFileDialog(transferPath);
            CDialogDriver(page).Click(CMenuPage2::IDC_FILE);
            damaged = false;
            const std::string lastFile = ReadBytes(std::string(transferPath.GetString()));
            int writes = 0;
            SetFileFaultForTest([&writes, &fault](size_t) { return writes++ < fault.writesLet ? 0 : ENOSPC; });
            Ui().Reset();
            Ui().OnDialog(CFurikomibi::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
            Ui().AnswerFileDialog(transferPath);
            CDialogDriver(page).Click(CMenuPage2::IDC_FILE);
            SetFileFaultForTest({});
            EXPECT_EQ(ReadBytes(std::string(transferPath.GetString())), lastFile);
        });
        CTransferRecord record;
        ASSERT_TRUE(ReadTransferRecord(record));
        EXPECT_TRUE(record.LeftOut(b));
        BillingServices().changeCase = nullptr;
    }
}

// A file that every case to pay was left out of would pay nothing: the file the clerk chose (last
// month's, say) is left as it was, and the clerk is told why no file was made.
TEST_F(RemitPage, NoTransferFileWhenEveryCaseToPayIsLeftOut) {
    Debtor("送金一郎", "B-1", "甲社", "7654321", "27日", 20000, 440);
    Debtor("送金二郎", "B-2", "乙社", "1111111", "27日", 15000, 0);
    debtors[0]->filePath = folder.Path() + "/1001.CUS";
    debtors[1]->filePath = folder.Path() + "/1002.CUS";
    BillingServices().changeCase = [](CCust& cust, const std::function<void(CCust&)>&) {
        CCaseReadErrors::Take(cust.filePath, "ファイルが壊れています", false);
        return false;
    };
    const CString transferPath = folder.Path() + "/transfer.txt";
    ReplaceFileContents(transferPath, "last month", 10);
    OnRemittancePage([&](CMenuPage2& page) {
        Ui().Reset();
        Ui().OnDialog(CFurikomibi::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
        Ui().AnswerFileDialog(transferPath);
        CDialogDriver(page).Click(CMenuPage2::IDC_FILE);
        EXPECT_EQ(Ui().LastMessageBoxText(), "読み込めない債務者ファイルがあるため、振込データを作成していません。");
    });
    EXPECT_EQ(ReadBytes(std::string(transferPath.GetString())), "last month");
}

// The same when the cases to pay are gone (another PC deleted or moved them): one message says what
// became of them and that no file was made, and speaks of files that cannot be read only where one
// could not be (that file is named as well, as such).
TEST_F(RemitPage, NoTransferFileWhenTheCasesToPayAreGoneIsToldInOneMessage) {
    const struct {
        const char* what;
        bool secondUnreadable;
        size_t boxes;
        const char* told;
    } cases[] = {
        {"every case gone", false, 1,
         "債務者'送金一郎'はもう一覧にありません\n債務者'送金二郎'はもう一覧にありません\n振込データを作成していません。"},
        {"one gone, one unreadable", true, 2,
         "債務者'送金一郎'はもう一覧にありません\n読み込めない債務者ファイルがあるため、振込データを作成していません。"},
    };
    const CString transferPath = folder.Path() + "/transfer.txt";
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        CMenuMain::ForgetTransferLeftOut();
        debtors.clear();
        Debtor("送金一郎", "B-1", "甲社", "7654321", "27日", 20000, 440);
        Debtor("送金二郎", "B-2", "乙社", "1111111", "27日", 15000, 0);
        debtors[0]->filePath = folder.Path() + "/gone1.CUS";
        debtors[1]->filePath = folder.Path() + "/gone2.CUS";
        CCust* second = debtors[1].get();
        BillingServices().changeCase = [&k, second](CCust& cust, const std::function<void(CCust&)>&) {
            if (&cust == second && k.secondUnreadable)
                CCaseReadErrors::Take(cust.filePath, "ファイルが壊れています", false);
            else
                SkipGoneCase(cust);
            return false;
        };
        ReplaceFileContents(transferPath, "last month", 10);
        OnRemittancePage([&](CMenuPage2& page) {
            Ui().Reset();
            Ui().OnDialog(CFurikomibi::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
            Ui().AnswerFileDialog(transferPath);
            CDialogDriver(page).Click(CMenuPage2::IDC_FILE);
            const auto& boxes = Ui().MessageBoxes();
            ASSERT_EQ(boxes.size(), k.boxes) << CodePage::ToUtf8(Ui().LastMessageBoxText());
            EXPECT_EQ(boxes.back().text, k.told);
        });
        EXPECT_EQ(ReadBytes(std::string(transferPath.GetString())), "last month");
    }
    BillingServices().changeCase = nullptr;
}

TEST_F(RemitPage, TransferFileProposesTheDateAndAsksBeforeReplacing) {
    Debtor("送金一郎", "B-1", "甲社", "7654321", "月末", 20000, 440);
    const CString path = folder.Path() + "/transfer.txt";
    OnRemittancePage([&](CMenuPage2& page) {
        CDialogDriver(page).Select(CMenuPage2::IDC_PAYDAY, 1);  // 月末: 2024-03-31 is a Sunday
        Ui().OnDialog(CFurikomibi::IDD, [](CDialogDriver& d) {
            EXPECT_EQ(d.Caption(), "振込日指定");
            EXPECT_EQ(d.Text(CFurikomibi::IDC_MONTH), "4");
            EXPECT_EQ(d.Text(CFurikomibi::IDC_DAY), "1");
            d.Click(IDCANCEL);
        });
        CDialogDriver(page).Click(CMenuPage2::IDC_FILE);
        Ui().OnDialog(CFurikomibi::IDD, [](CDialogDriver& d) {
            // Days the month does not have are refused.
            const char* missing[][2] = {{"2", "30"}, {"4", "31"}, {"9", "31"}};
            for (const auto& md : missing) {
                d.SetText(CFurikomibi::IDC_MONTH, md[0]);
                d.SetText(CFurikomibi::IDC_DAY, md[1]);
                d.Click(IDOK);
                EXPECT_EQ(Ui().LastMessageBoxText(), "日付の指定が不正です") << md[0] << "/" << md[1];
                EXPECT_FALSE(d.Dialog().IsEnded()) << md[0] << "/" << md[1];
            }
            d.SetText(CFurikomibi::IDC_MONTH, "4");
            d.SetText(CFurikomibi::IDC_DAY, "2");
            d.Click(IDOK);
        });
        Ui().AnswerFileDialog(path);
        CDialogDriver(page).Click(CMenuPage2::IDC_FILE);
    });
    const std::string bytes = ReadBytes(std::string(path.GetString()));
    ASSERT_EQ(bytes.size(), 4u * 122u);
    EXPECT_EQ(bytes.substr(54, 4), "0402");
    EXPECT_EQ(bytes.substr(122, 1), "2");
    EXPECT_NE(bytes.find("ｶﾌﾞｼｷｶﾞｲｼﾔ"), std::string::npos);
}

// A month and day typed into 振込日指定 is the such day nearest today, a day gone only when it is
// at most two months gone (a transfer entered late), never the same day a year on; 2月29日 is
// February's of the year that day falls in.
TEST(TransferDayTyped, IsTheNearestSuchDayNotLongGone) {
    const struct {
        CDate today;
        int month, day;
        CDate meant;
    } cases[] = {
        {CDate(2027, 1, 10), 12, 28, CDate(2026, 12, 28)},  // the December just gone
        {CDate(2027, 1, 10), 1, 5, CDate(2027, 1, 5)},
        {CDate(2027, 1, 10), 1, 20, CDate(2027, 1, 20)},
        {CDate(2027, 1, 10), 11, 15, CDate(2026, 11, 15)},  // 56 days gone
        {CDate(2027, 1, 10), 11, 1, CDate(2027, 11, 1)},    // 70 days gone: no late entry
        {CDate(2027, 1, 10), 6, 30, CDate(2027, 6, 30)},
        {CDate(2026, 12, 20), 1, 5, CDate(2027, 1, 5)},     // the January to come
        {CDate(2026, 12, 20), 12, 1, CDate(2026, 12, 1)},
        {CDate(2026, 12, 20), 12, 28, CDate(2026, 12, 28)},
        {CDate(2024, 3, 15), 3, 18, CDate(2024, 3, 18)},
        {CDate(2024, 3, 15), 2, 29, CDate(2024, 2, 29)},
        {CDate(2024, 3, 15), 4, 2, CDate(2024, 4, 2)},
        {CDate(2024, 7, 1), 1, 1, CDate(2025, 1, 1)},       // half a year either way: the one to come
        {CDate(2024, 7, 1), 4, 10, CDate(2025, 4, 10)},     // 82 days gone
        {CDate(2024, 7, 1), 5, 10, CDate(2024, 5, 10)},     // 52 days gone
        {CDate(2024, 7, 1), 6, 1, CDate(2024, 6, 1)},
        {CDate(2024, 7, 1), 12, 31, CDate(2024, 12, 31)},
    };
    for (const auto& c : cases) {
        CFurikomibi when;
        when.m_today = c.today;
        const CDate d = when.TransferDate(c.month, c.day);
        EXPECT_TRUE(d.IsEqual(c.meant)) << c.today.year << "/" << c.today.month << "/" << c.today.day << ": " << c.month
                                        << "/" << c.day << " read " << d.year << "/" << d.month << "/" << d.day;
    }
}

// 送金の明細 books on the day the transfer file carries: both offer the next bank day at first, and
// the day the clerk confirms in either is what the other offers next.
TEST_F(RemitPage, DetailAndTransferFileOfferOneDate) {
    Debtor("送金一郎", "B-1", "甲社", "7654321", "月末", 20000, 440);
    Debtor("送金二郎", "B-2", "乙社", "1111111", "月末", 15000, 0);
    ChangeCasesInPlace();
    const CString path = folder.Path() + "/transfer.txt";
    OnRemittancePage([&](CMenuPage2& page) {
        Ui().OnDialog(CFurikomibi::IDD, [](CDialogDriver& d) {
            EXPECT_EQ(d.Text(CFurikomibi::IDC_MONTH), "3");
            EXPECT_EQ(d.Text(CFurikomibi::IDC_DAY), "18");
            d.SetText(CFurikomibi::IDC_DAY, "19");
            d.Click(IDOK);
        });
        Ui().AnswerFileDialog(path);
        CDialogDriver(page).Click(CMenuPage2::IDC_FILE);
        Ui().OnDialog(CSoukinDetail::IDD, [](CDialogDriver& d) {
            EXPECT_EQ(d.Text(CSoukinDetail::IDC_DATE), FormatDate(CDate(2024, 3, 19)));
            d.SetText(CSoukinDetail::IDC_DATE, "2024/3/21");
            d.Click(IDOK);
        });
        page.BookRow(2);
        Ui().OnDialog(CFurikomibi::IDD, [](CDialogDriver& d) {
            EXPECT_EQ(d.Text(CFurikomibi::IDC_MONTH), "3");
            EXPECT_EQ(d.Text(CFurikomibi::IDC_DAY), "21");
            d.Click(IDCANCEL);
        });
        CDialogDriver(page).Click(CMenuPage2::IDC_FILE);
    });
}

// A day confirmed in 送金の明細 before today's month (a transfer booked late) is offered by the file
// and, confirmed there as it is, stays that day: not the same day of the next year.
TEST_F(RemitPage, DayBeforeThisMonthConfirmedInTheFileKeepsItsYear) {
    Debtor("送金一郎", "B-1", "甲社", "7654321", "月末", 20000, 440);
    Debtor("送金二郎", "B-2", "乙社", "1111111", "月末", 15000, 0);
    ChangeCasesInPlace();
    OnRemittancePage([&](CMenuPage2& page) {
        Ui().OnDialog(CSoukinDetail::IDD, [](CDialogDriver& d) {
            d.SetText(CSoukinDetail::IDC_DATE, "2024/2/28");
            d.Click(IDOK);
        });
        page.BookRow(2);
        Ui().OnDialog(CFurikomibi::IDD, [](CDialogDriver& d) {
            EXPECT_EQ(d.Text(CFurikomibi::IDC_MONTH), "2");
            EXPECT_EQ(d.Text(CFurikomibi::IDC_DAY), "28");
            d.Click(IDOK);
        });
        Ui().AnswerFileDialog(CString());
        CDialogDriver(page).Click(CMenuPage2::IDC_FILE);
        Ui().OnDialog(CSoukinDetail::IDD, [](CDialogDriver& d) {
            EXPECT_EQ(d.Text(CSoukinDetail::IDC_DATE), FormatDate(CDate(2024, 2, 28)));
            d.Click(IDCANCEL);
        });
        page.BookRow(1);
    });
}

// 送金の明細 reads its date before anything is booked: a day no month has, a text that is no date
// or none at all keeps the dialog on it with its text and one message; the remittance stays unsent
// and no ledger line is written.
TEST_F(RemitPage, DetailRefusesADateThatDoesNotReadAndBooksNothing) {
    CCust& a = Debtor("送金一郎", "B-1", "甲社", "7654321", "月末", 20000, 440);
    std::vector<CCust*> locked;
    BillingServices().changeCase = [&locked](CCust& c, const std::function<void(CCust&)>& change) {
        locked.push_back(&c);
        change(c);
        return true;
    };
    OnRemittancePage([&](CMenuPage2& page) {
        for (const char* typed : {"2024/2/30", "2024/13/1", "いつか", ""}) {
            SCOPED_TRACE(typed);
            Ui().Reset();
            bool stayed = false;
            Ui().OnDialog(CSoukinDetail::IDD, [&](CDialogDriver& d) {
                d.SetText(CSoukinDetail::IDC_DATE, typed);
                d.Click(IDOK);
                stayed = !d.Dialog().IsEnded();
                EXPECT_EQ(d.Text(CSoukinDetail::IDC_DATE), typed);
                d.Click(IDCANCEL);
            });
            page.BookRow(2);
            EXPECT_TRUE(stayed);
            ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
            EXPECT_EQ(Ui().LastMessageBoxText(), "日付の指定が不正です");
        }
    });
    EXPECT_TRUE(locked.empty());
    EXPECT_FALSE(a.Demand.remittances[0]->IsSent());
    EXPECT_EQ(a.Demand.ledger.GetSize(), 0);
}

// 29 February booked in 送金の明細 in a leap year and offered by the transfer file after that month
// is that day of that year: confirmed as it is, it is taken, not refused as a day of the next year.
TEST_F(RemitPage, LeapDayOfferedAfterItsMonthIsTakenAsItsYear) {
    Debtor("送金一郎", "B-1", "甲社", "7654321", "月末", 20000, 440);
    Debtor("送金二郎", "B-2", "乙社", "1111111", "月末", 15000, 0);
    ChangeCasesInPlace();
    OnRemittancePage([&](CMenuPage2& page) {
        Ui().OnDialog(CSoukinDetail::IDD, [](CDialogDriver& d) {
            d.SetText(CSoukinDetail::IDC_DATE, "2024/2/29");
            d.Click(IDOK);
        });
        page.BookRow(2);
        bool ended = false;
        Ui().OnDialog(CFurikomibi::IDD, [&ended](CDialogDriver& d) {
            EXPECT_EQ(d.Text(CFurikomibi::IDC_MONTH), "2");
            EXPECT_EQ(d.Text(CFurikomibi::IDC_DAY), "29");
            d.Click(IDOK);
            ended = d.Dialog().IsEnded();
            if (!ended) d.Click(IDCANCEL);
        });
        Ui().AnswerFileDialog(CString());
        CDialogDriver(page).Click(CMenuPage2::IDC_FILE);
        EXPECT_TRUE(ended);
        Ui().OnDialog(CSoukinDetail::IDD, [](CDialogDriver& d) {
            EXPECT_EQ(d.Text(CSoukinDetail::IDC_DATE), FormatDate(CDate(2024, 2, 29)));
            d.Click(IDCANCEL);
        });
        page.BookRow(1);
    });
}

// The quick receipt's date (入金日と方法の選択) is read in its dialog: a day no month has keeps the
// dialog on it with its text and one message, and no receipt is posted until a date reads.
TEST_F(RemitPage, QuickReceiptRefusesADayNoMonthHas) {
    CCust& quick = Billed("即時一郎", "1001", "甲社", "7654321");
    ChangeCasesInPlace();
    CMenuMain dlg(List(), menu.MenuWindow());
    Ui().OnDialog(CMenuMain::IDD, [&](CDialogDriver& d) {
        auto* invoices = dynamic_cast<CMenuPage1*>(dlg.CurrentPage());
        ASSERT_NE(invoices, nullptr);
        invoices->Grid().SetSelRow(1);
        Ui().OnDialog(CDateMethod::IDD, [&](CDialogDriver& m) {
            for (const char* typed : {"2024/2/30", "2023/2/29", "いつか", ""}) {
                const size_t boxes = Ui().MessageBoxes().size();
                m.SetText(CDateMethod::IDC_DATE, typed);
                m.Click(IDOK);
                EXPECT_FALSE(m.Dialog().IsEnded()) << typed;
                EXPECT_EQ(m.Text(CDateMethod::IDC_DATE), typed);
                ASSERT_EQ(Ui().MessageBoxes().size(), boxes + 1) << typed;
                EXPECT_EQ(Ui().LastMessageBoxText(), "日付の指定が不正です");
                EXPECT_EQ(quick.Demand.receipts.GetSize(), 0);
            }
            m.SetText(CDateMethod::IDC_DATE, "２０２４／３／１２");
            m.Click(IDOK);
        });
        CDialogDriver(*invoices).Click(CMenuPage1::IDC_MARK_PAID);
        d.Click(IDOK);
    });
    dlg.DoModal();
    ASSERT_EQ(quick.Demand.receipts.GetSize(), 1);
    EXPECT_TRUE(quick.Demand.receipts[0]->Date.IsEqual(CDate(2024, 3, 12)));
}

// Money taken in through the bulk window, by its quick receipt or by a bank statement, is owed to
// the creditor at once: the remittance page lists it and the transfer file pays it.
TEST_F(RemitPage, QuickReceiptAndReconciledDepositReachTheTransferFile) {
    CCust& quick = Billed("即時一郎", "1001", "甲社", "7654321");
    CCust& bank = Billed("消込二郎", "1002", "乙社", "1111111");
    ChangeCasesInPlace();
    BillingServices().csvFolder = [this] { return folder.Path(); };
    {
        CAppInvoiceCounter counter;
        ASSERT_NE(CreateMonthlyBill(bank, CDate(2024, 3, 1), CDate(2024, 3, 1), counter), nullptr);
    }
    const CString statement = folder.Path() + "/statement.csv";
    WriteBytes(std::string(statement.GetString()),
               "1,0,03,20240301,20240331,0001,ﾄｳｻﾞｲｷﾞﾝｺｳ\r\n"
               "2,0001,20240311,20240311,1,11,20440,0,,,,,,0000001002,ｼｮｳｺﾐ ｼﾞﾛｳ,,,,,\r\n"
               "8,1,20440\r\n9\r\n");
    const CString path = folder.Path() + "/transfer.txt";
    CMenuMain dlg(List(), menu.MenuWindow());
    Ui().OnDialog(CMenuMain::IDD, [&](CDialogDriver& d) {
        auto* invoices = dynamic_cast<CMenuPage1*>(dlg.CurrentPage());
        ASSERT_NE(invoices, nullptr);
        invoices->Grid().SetSelRow(1);
        Ui().OnDialog(CDateMethod::IDD, [](CDialogDriver& m) { m.Click(IDOK); });
        CDialogDriver(*invoices).Click(CMenuPage1::IDC_MARK_PAID);
        Ui().OnDialog(CKeshikomiDlg::IDD, [&](CDialogDriver& k) {
            Ui().AnswerFileDialog(statement);
            k.Click(CKeshikomiDlg::IDC_LOAD);
            k.Click(CKeshikomiDlg::IDC_EXECUTE);
            k.Click(IDOK);
        });
        CDialogDriver(*invoices).Click(CMenuPage1::IDC_RECONCILE);

        d.SelectTab(CMenuMain::IDC_TAB, 1);
        auto* page = dynamic_cast<CMenuPage2*>(dlg.CurrentPage());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(GridRows(page->Grid()), (std::vector<CString>{"売上|880", "甲社|20,000", "乙社|20,000"}));
        Ui().OnDialog(CFurikomibi::IDD, [](CDialogDriver& f) { f.Click(IDOK); });
        Ui().AnswerFileDialog(path);
        CDialogDriver(*page).Click(CMenuPage2::IDC_FILE);
        d.Click(IDOK);
    });
    dlg.DoModal();
    ASSERT_EQ(quick.Demand.receipts.GetSize(), 1);
    ASSERT_EQ(bank.Demand.receipts.GetSize(), 1);
    const std::string bytes = ReadBytes(std::string(path.GetString()));
    ASSERT_EQ(bytes.size(), 5u * 122u);
    EXPECT_NE(bytes.find("7654321"), std::string::npos);
    EXPECT_NE(bytes.find("1111111"), std::string::npos);
    EXPECT_NE(bytes.find("00000200000"), std::string::npos);
}

// A case a later file left out (its file damaged then, read again since) still shows, and books, what
// an earlier file paid it and is unsent: hidden until the next file, it would be paid by that file a
// second time. A remittance made since the earlier file is neither shown nor booked.
TEST_F(RemitPage, ACaseALaterFileLeftOutBooksWhatAnEarlierFilePaidIt) {
    CCust& a = Debtor("送金一郎", "B-1", "甲社", "7654321", "27日", 20000, 440);
    CCust& b = Debtor("送金二郎", "B-2", "乙社", "1111111", "27日", 15000, 220);
    b.filePath = folder.Path() + "/1002.CUS";
    bool damaged = false;
    BillingServices().changeCase = [&](CCust& cust, const std::function<void(CCust&)>& change) {
        if (&cust == &b && damaged) {
            CCaseReadErrors::Take(cust.filePath, "ファイルが壊れています", false);
            return false;
        }
        change(cust);
        return true;
    };
    const CString transferPath = folder.Path() + "/transfer.txt";
    auto makeFile = [&transferPath](CMenuPage2& page) {
        Ui().OnDialog(CFurikomibi::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
        Ui().AnswerFileDialog(transferPath);
        CDialogDriver(page).Click(CMenuPage2::IDC_FILE);
    };
    OnRemittancePage([&](CMenuPage2& page) {
        makeFile(page);
        EXPECT_EQ(GridRows(page.Grid()), (std::vector<CString>{"売上|660", "甲社|20,000", "乙社|15,000"}));
        CSendPlan* april = Entry(b, 1, 5000, 0);
        april->planMonth = CDate(2024, 4, 1);
        damaged = true;
        Ui().Reset();
        makeFile(page);
    });
    damaged = false;
    OnRemittancePage([&](CMenuPage2& page) {
        EXPECT_EQ(GridRows(page.Grid()), (std::vector<CString>{"売上|660", "甲社|20,000", "乙社|15,000"}));
        Ui().Reset();
        Ui().OnDialog(CSoukinDetail::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
        page.BookRow(3);
        EXPECT_TRUE(Ui().MessageBoxes().empty());
        EXPECT_EQ(GridRows(page.Grid()), (std::vector<CString>{"売上|440", "甲社|20,000"}));
    });
    EXPECT_FALSE(a.Demand.remittances[0]->IsSent());
    EXPECT_TRUE(b.Demand.remittances[0]->IsSent());
    EXPECT_FALSE(b.Demand.remittances[1]->IsSent());
}
