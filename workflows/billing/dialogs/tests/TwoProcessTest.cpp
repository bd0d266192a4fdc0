// Two PCs on the same debtor files (another process, or a second open of the files in this one): a
// bulk remittance booked while another PC holds one case and has changed another loses neither PC's
// change, and the locked-out case is named; what the bulk window books or pays is the files' money
// at that moment, not the records it loaded when it opened.
#include "workflows/billing/dialogs/tests/BillingTestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/CodePage.h"
#include "core/File.h"
#include "core/Paths.h"
#include "core/SafeFile.h"
#include "core/Time.h"
#include "model/AppServices.h"
#include "model/CustLock.h"
#include "model/Env.h"
#include "model/tests/CustTestUtil.h"
#include "workflows/billing/CaseBilling.h"
#include "workflows/billing/RemittanceBooking.h"
#include "workflows/billing/dialogs/BillingServices.h"
#include "workflows/billing/dialogs/MenuMain.h"
#include "workflows/billing/dialogs/MenuPage2.h"
#include "workflows/billing/tests/OfficeAccount.h"

using namespace billingpages;

namespace {

class TwoProcesses : public BillingPages {
protected:
    void SetUp() override {
        BillingPages::SetUp();
        savedData = AppFolders().dataFolder;
        AppFolders().dataFolder = folder.Path();
        CMenuMain::ForgetTransferLeftOut();
        BillingServices().changeCase = ChangeCaseInFile;
        office.CopyFrom(UserEnv().env.account);
        FillOfficeAccount(UserEnv().env.account);
        WriteCases();
        // The bulk window's records, as loaded when it opened.
        loaded = Load();
    }
    void TearDown() override {
        UserEnv().env.account.CopyFrom(office);
        CMenuMain::ForgetTransferLeftOut();
        AppFolders().dataFolder = savedData;
        BillingPages::TearDown();
    }
    // Two debtors paying 甲社 at one account: March 2024, 10,000 and 20,000, unsent.
    void WriteCases() {
        paths.clear();
        for (int i = 0; i < 2; ++i) {
            CCust c;
            c.ID = i + 1;
            c.Name = i == 0 ? "二重一郎" : "二重二郎";
            c.NumberID = i == 0 ? "D-1" : "D-2";
            c.filePath = folder.Path() + (i == 0 ? "/00000001.cst" : "/00000002.cst");
            c.Demand.extendedBilling = 1;
            auto* s = new CSaikens;
            s->claimId = 1;
            s->credit.shortName = "甲社";
            FillCreditorAccount(s->account, "7654321", "ｺｳｼﾔ");
            c.CreditList.Add(s);
            auto* e = new CSendPlan;
            e->claimId = 1;
            e->planMonth = CDate(2024, 3, 1);
            e->Val = 10000 * (i + 1);
            c.Demand.remittances.Add(e);
            c.SetModified();
            ASSERT_TRUE(c.SaveToFile());
            paths.push_back(c.filePath);
        }
    }
    // A bulk window's records of the two cases, read from their files now.
    std::vector<std::unique_ptr<CCust>> Load() {
        std::vector<std::unique_ptr<CCust>> records;
        for (const CString& p : paths) records.push_back(Read(p));
        return records;
    }
    // Runs a bulk window over records on its remittance tab.
    void OnRemittancePage(std::vector<std::unique_ptr<CCust>>& records, const std::function<void(CMenuPage2&)>& body) {
        std::vector<CCust*> list;
        for (auto& c : records) list.push_back(c.get());
        CMenuMain dlg(list, menu.MenuWindow());
        Ui().OnDialog(CMenuMain::IDD, [&](CDialogDriver& d) {
            d.SelectTab(CMenuMain::IDC_TAB, 1);
            auto* page = dynamic_cast<CMenuPage2*>(dlg.CurrentPage());
            ASSERT_NE(page, nullptr);
            body(*page);
            d.Click(IDOK);
        });
        dlg.DoModal();
    }
    // Books the creditor's row of the remittance page as sent on 2024/3/27.
    void BookTheCreditorRow() { BookTheCreditorRow(loaded); }
    void BookTheCreditorRow(std::vector<std::unique_ptr<CCust>>& records) {
        OnRemittancePage(records, [](CMenuPage2& page) {
            ASSERT_EQ(Cell(page.Grid(), 2, 0), "甲社");
            Ui().OnDialog(CSoukinDetail::IDD, [](CDialogDriver& s) {
                s.SetText(CSoukinDetail::IDC_DATE, "2024/3/27");
                s.Click(IDOK);
            });
            page.BookRow(2);
        });
    }
    // Another PC's change to a case: its file read, changed and written.
    static void OnOtherPc(const CString& path, const std::function<void(CCust&)>& change) {
        CCust other;
        other.filePath = path;
        ASSERT_EQ(other.ReloadIfNewer(true), 1);
        change(other);
        other.SetModified();
        ASSERT_TRUE(other.SaveToFile());
    }
    static std::vector<CString> GridRows(CFlxGrid& g) {
        std::vector<CString> rows;
        for (int r = 1; r < g.rows; ++r) rows.push_back(Cell(g, r, 0) + "|" + Cell(g, r, 2));
        return rows;
    }
    static std::unique_ptr<CCust> Read(const CString& path) {
        auto c = std::make_unique<CCust>();
        c->filePath = path;
        EXPECT_EQ(c->ReloadIfNewer(true), 1);
        return c;
    }
    std::vector<CString> paths;
    std::vector<std::unique_ptr<CCust>> loaded;
    CAccount office;
    CString savedData;
};

// The child stands for another PC: it holds the first case open for editing and notes a call in the
// second case's file; later it notes a deposit in the first case and lets it go.
void OtherPc(const std::vector<CString>& paths, int toParent, int fromParent) {
    CCust first, second;
    first.filePath = paths[0];
    second.filePath = paths[1];
    CCustLock lock;
    char b = 'x';
    if (first.ReloadIfNewer(true) == 1 && lock.Lock(&first) && second.ReloadIfNewer(true) == 1) {
        second.AddLogLine("別のPCで電話を受けた");
        if (second.SaveToFile()) b = 'L';
    }
    if (write(toParent, &b, 1) != 1 || read(fromParent, &b, 1) != 1) _exit(2);
    first.AddLogLine("別のPCで入金を確認した");
    lock.Close();
    b = 'C';
    if (write(toParent, &b, 1) != 1) _exit(3);
    _exit(lock.IsLocked() ? 4 : 0);
}

}  // namespace

TEST_F(TwoProcesses, ABulkBookingKeepsTheOtherPcsChangesAndNamesTheCaseItCouldNotOpen) {
    int toParent[2], toChild[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toChild), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) OtherPc(paths, toParent[1], toChild[0]);
    char b = 0;
    ASSERT_EQ(read(toParent[0], &b, 1), 1);
    ASSERT_EQ(b, 'L');

    // The first case is held by the other PC: キャンセル leaves it unsent; the second is booked on
    // its file as the other PC left it.
    Ui().AnswerMessageBox(IDCANCEL);
    BookTheCreditorRow();
    ASSERT_GE(Ui().MessageBoxes().size(), 2u);
    const auto& boxes = Ui().MessageBoxes();
    EXPECT_EQ(boxes[boxes.size() - 2].text, "債務者二重一郎は，ネットワーク上の他のユーザーが処理中です。");
    EXPECT_EQ(boxes.back().text, "次の債務者のデータを開けなかったため、送金済みにしていません。\r\n二重一郎\r\n");
    {
        const auto second = Read(paths[1]);
        EXPECT_TRUE(second->Demand.remittances[0]->IsSent());
        EXPECT_NE(second->caseLog.Find("別のPCで電話を受けた"), -1);
        EXPECT_EQ(second->caseLog.Find("送金処理を行った"), -1);
        EXPECT_EQ(second->Demand.ledger.GetSize(), 1);
    }

    // The other PC lets the first case go with its own change; booking again keeps that change.
    b = 'G';
    ASSERT_EQ(write(toChild[1], &b, 1), 1);
    ASSERT_EQ(read(toParent[0], &b, 1), 1);
    EXPECT_EQ(b, 'C');
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) close(fd);

    const size_t shown = Ui().MessageBoxes().size();
    BookTheCreditorRow();
    EXPECT_EQ(Ui().MessageBoxes().size(), shown);
    const auto first = Read(paths[0]);
    EXPECT_TRUE(first->Demand.remittances[0]->IsSent());
    EXPECT_NE(first->caseLog.Find("別のPCで入金を確認した"), -1);
    EXPECT_EQ(first->Demand.ledger.GetSize(), 1);
    // The second case is not booked twice.
    EXPECT_EQ(Read(paths[1])->Demand.ledger.GetSize(), 1);
}

// The row as the window listed it went to the bank; another PC took 二重一郎's remittance back, made
// it again at another amount, or gave its claim another account (corrected, or the claim now another
// creditor's), before 送金 was pressed. Only what is still as listed is booked, and the rest is named
// with what it was, so that the clerk sees a payment the cases no longer hold.
TEST_F(TwoProcesses, ABulkBookingNamesTheRemittancesAnotherPcChangedSinceTheWindowOpened) {
    const struct {
        const char* what;
        std::function<void(CCust&)> change;
        int leftUnsent;  // 二重一郎's March amount left unsent, 0 for none
    } cases[] = {
        {"taken back", [](CCust& c) { c.Demand.remittances.DeleteAt(0); }, 0},
        {"made again at 8,000",
         [](CCust& c) {
             c.Demand.remittances.DeleteAt(0);
             auto* e = new CSendPlan;
             e->claimId = 1;
             e->planMonth = CDate(2024, 3, 1);
             e->Val = 8000;
             c.Demand.remittances.Add(e);
         },
         8000},
        {"its account corrected", [](CCust& c) { c.CreditList[0]->account.Number = "7654320"; }, 10000},
        {"its claim now 丁社's",
         [](CCust& c) {
             c.CreditList[0]->credit.shortName = "丁社";
             FillCreditorAccount(c.CreditList[0]->account, "1111111", "ﾃｲｼﾔ");
         },
         10000},
    };
    for (const auto& c : cases) {
        WriteCases();
        loaded = Load();
        Ui().Reset();
        OnOtherPc(paths[0], c.change);
        BookTheCreditorRow();
        EXPECT_EQ(Ui().LastMessageBoxText(),
                  "次の送金はネットワーク上の他のユーザーが変更したため、送金済みにしていません。\r\n"
                  "二重一郎 甲社(2024-3) 10,000\r\n")
            << c.what;
        const auto first = Read(paths[0]);
        EXPECT_EQ(first->Demand.ledger.GetSize(), 0) << c.what;
        ASSERT_EQ(first->Demand.remittances.GetSize(), c.leftUnsent ? 1 : 0) << c.what;
        if (c.leftUnsent) {
            EXPECT_FALSE(first->Demand.remittances[0]->IsSent()) << c.what;
            EXPECT_EQ(first->Demand.remittances[0]->Val, c.leftUnsent) << c.what;
        }
        const auto second = Read(paths[1]);
        EXPECT_TRUE(second->Demand.remittances[0]->IsSent()) << c.what;
        EXPECT_EQ(second->Demand.ledger.GetSize(), 1) << c.what;
    }
}

// 二重一郎's case is booked and locked, but its file cannot be written (the disk full) and the clerk
// gives up: the file still holds the remittance unsent, so the page lists it unsent and names the
// case, as it does one it could not open; 二重二郎's is booked.
TEST_F(TwoProcesses, ABulkBookingWhoseCaseCannotBeWrittenLeavesItsRowUnsent) {
    bool full = false;
    SetFileFaultForTest([&full](size_t) { return full ? ENOSPC : 0; });
    BillingServices().changeCase = [&](CCust& c, const std::function<void(CCust&)>& change) {
        const bool booked = ChangeCaseInFile(c, [&](CCust& x) {
            change(x);
            full = x.Name == "二重一郎";
        });
        full = false;
        return booked;
    };
    Ui().AnswerMessageBox(IDCANCEL);
    OnRemittancePage(loaded, [&](CMenuPage2& page) {
        Ui().OnDialog(CSoukinDetail::IDD, [](CDialogDriver& s) {
            s.SetText(CSoukinDetail::IDC_DATE, "2024/3/27");
            s.Click(IDOK);
        });
        page.BookRow(2);
        EXPECT_EQ(GridRows(page.Grid()), (std::vector<CString>{"売上|0", "甲社|10,000"}));
    });
    SetFileFaultForTest({});
    const auto& boxes = Ui().MessageBoxes();
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_EQ(boxes[boxes.size() - 2].text, "債務者[二重一郎]の変更は保存されていません。");
    EXPECT_EQ(boxes.back().text, "次の債務者のデータを開けなかったため、送金済みにしていません。\r\n二重一郎\r\n");
    EXPECT_FALSE(loaded[0]->Demand.remittances[0]->IsSent());
    EXPECT_FALSE(loaded[0]->IsModified());
    EXPECT_FALSE(loaded[0]->Demand.remittances[0]->IsSent());
    EXPECT_EQ(Read(paths[0])->Demand.ledger.GetSize(), 0);
    EXPECT_TRUE(Read(paths[1])->Demand.remittances[0]->IsSent());
}

// Two bulk windows on the same files: window B's transfer file pays what the files owe when it is
// written, not what B listed when it opened. A case another PC holds refuses the file.
TEST_F(TwoProcesses, ATransferFilePaysTheUnsentRemittancesOfTheFilesAsTheyAreNow) {
    auto windowB = Load();
    const CString transfer = folder.Path() + "/transfer.txt";
    auto writeFile = [&](CMenuPage2& page) {
        Ui().OnDialog(CFurikomibi::IDD, [](CDialogDriver& f) { f.Click(IDOK); });
        Ui().AnswerFileDialog(transfer);
        CDialogDriver(page).Click(CMenuPage2::IDC_FILE);
    };
    OnRemittancePage(windowB, [&](CMenuPage2& page) {
        EXPECT_EQ(GridRows(page.Grid()), (std::vector<CString>{"売上|0", "甲社|30,000"}));

        // Another PC has 二重一郎's case open: no file, and the case is named.
        {
            CCust held;
            held.filePath = paths[0];
            CCustLock lock;
            ASSERT_TRUE(lock.LockFresh(&held));
            Ui().AnswerMessageBox(IDCANCEL);
            writeFile(page);
            lock.Close();
        }
        EXPECT_EQ(Ui().LastMessageBoxText(),
                  "次の債務者のデータを開けなかったため、振込データを作成していません。\r\n二重一郎\r\n");
        EXPECT_FALSE(PathExists(transfer));

        // Window A books 甲社; then another PC makes April's 5,000 for 二重二郎.
        BookTheCreditorRow(loaded);
        OnOtherPc(paths[1], [](CCust& c) {
            auto* e = new CSendPlan;
            e->claimId = 1;
            e->planMonth = CDate(2024, 4, 1);
            e->Val = 5000;
            c.Demand.remittances.Add(e);
        });
        const size_t shown = Ui().MessageBoxes().size();
        writeFile(page);
        // Only the bank master's own notes (its files are not in the test folder) may follow.
        for (size_t i = shown; i < Ui().MessageBoxes().size(); ++i)
            EXPECT_EQ(Ui().MessageBoxes()[i].text.Right(10), "読めません");
        // The page shows what the file pays.
        EXPECT_EQ(GridRows(page.Grid()), (std::vector<CString>{"売上|0", "甲社|5,000"}));
    });
    const std::string bytes = ReadBytes(std::string(transfer.GetString()));
    ASSERT_EQ(bytes.size(), 4u * 122u);
    EXPECT_EQ(bytes.substr(122 + 80, 10), "0000005000");
    EXPECT_EQ(bytes.substr(2 * 122, 19), "8000001000000005000");
}

// A case whose file another PC left damaged after the bulk window read it is named once, among the
// files that cannot be read, not again among the cases held elsewhere: the transfer file and booking
// alike go on without the case, naming its debtor; the file pays the readable case alone and the
// damaged one's entry stays unsent.
TEST_F(TwoProcesses, ACaseLeftDamagedIsNamedOnceByBookingAndByTheTransferFile) {
    {
        std::vector<BYTE> bytes = custtest::ReadAll(paths[0]);
        bytes.resize(bytes.size() / 2);
        custtest::WriteAll(paths[0], bytes);
    }
    const CString transfer = folder.Path() + "/transfer.txt";
    // Last month's file, at the place the clerk chooses again.
    ReplaceFileContents(transfer, "last month", 10);
    const struct {
        const char* command;
        std::function<void(CMenuPage2&)> run;
        const char* first;    // how the message naming the file begins
        const char* closing;  // a message after the one naming the file, or null
    } commands[] = {
        {"振込データ",
         [&transfer](CMenuPage2& page) {
             Ui().OnDialog(CFurikomibi::IDD, [](CDialogDriver& f) { f.Click(IDOK); });
             Ui().AnswerFileDialog(transfer);
             CDialogDriver(page).Click(CMenuPage2::IDC_FILE);
         },
         "次の債務者ファイルが読み込めないため、処理の対象から外しました。\n", nullptr},
        {"送金済み",
         [](CMenuPage2& page) {
             Ui().OnDialog(CSoukinDetail::IDD, [](CDialogDriver& s) {
                 s.SetText(CSoukinDetail::IDC_DATE, "2024/3/27");
                 s.Click(IDOK);
             });
             page.BookRow(2);
         },
         "次の債務者ファイルが読み込めないため、処理の対象から外しました。\n", nullptr},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.command);
        OnRemittancePage(loaded, [&](CMenuPage2& page) {
            Ui().Reset();
            command.run(page);
            // The bank master's own notes (its files are not in the test folder) are left aside.
            std::vector<CString> boxes;
            for (const auto& box : Ui().MessageBoxes())
                if (box.text.Right(10) != "読めません") boxes.push_back(box.text);
            ASSERT_EQ(boxes.size(), command.closing ? 2u : 1u) << CodePage::ToUtf8(Ui().LastMessageBoxText());
            EXPECT_EQ(boxes[0].Find(command.first), 0) << CodePage::ToUtf8(boxes[0]);
            EXPECT_GE(boxes[0].Find("00000001.cst"), 0) << CodePage::ToUtf8(boxes[0]);
            EXPECT_GE(boxes[0].Find("二重一郎"), 0) << CodePage::ToUtf8(boxes[0]);
            if (command.closing) {
                EXPECT_EQ(boxes[1], command.closing);
            }
        });
        // No record of that file (an older build made it): booking reaches the damaged case and names it.
        CMenuMain::ForgetTransferLeftOut();
    }
    // 二重二郎's 20,000 alone: one record, and the trailer counts it.
    const std::string bytes = ReadBytes(std::string(transfer.GetString()));
    ASSERT_EQ(bytes.size(), 4u * 122u);
    EXPECT_EQ(bytes.substr(122 + 80, 10), "0000020000");
    EXPECT_EQ(bytes.substr(2 * 122, 19), "8000001000000020000");
    EXPECT_FALSE(loaded[0]->Demand.remittances[0]->IsSent());
    EXPECT_TRUE(Read(paths[1])->Demand.remittances[0]->IsSent());
}

// A case a transfer file left out (its file damaged) is left out wherever the data folder is read
// from: the program started again, or another PC reaching the folder by another path, once the case
// reads again, shows no row of it and 送金済み books nothing of it; the next file pays it.
TEST_F(TwoProcesses, ACaseTheFileLeftOutStaysUnpaidOnAnotherPcAndAfterARestart) {
    const std::vector<BYTE> whole = custtest::ReadAll(paths[0]);
    {
        std::vector<BYTE> half = whole;
        half.resize(half.size() / 2);
        custtest::WriteAll(paths[0], half);
    }
    const CString transfer = folder.Path() + "/transfer.txt";
    auto writeFile = [&transfer](CMenuPage2& page) {
        Ui().OnDialog(CFurikomibi::IDD, [](CDialogDriver& f) { f.Click(IDOK); });
        Ui().AnswerFileDialog(transfer);
        CDialogDriver(page).Click(CMenuPage2::IDC_FILE);
    };
    OnRemittancePage(loaded, [&](CMenuPage2& page) {
        writeFile(page);
        EXPECT_EQ(GridRows(page.Grid()), (std::vector<CString>{"売上|0", "甲社|20,000"}));
    });
    // Another PC mends the case.
    custtest::WriteAll(paths[0], whole);
    // The other PC reaches the data folder by another path.
    const CString otherPc = folder.Path() + "/pc2";
    ASSERT_EQ(symlink(folder.Path().GetString(), otherPc.GetString()), 0);
    AppFolders().dataFolder = otherPc;
    std::vector<std::unique_ptr<CCust>> there;
    for (const CString& p : paths) there.push_back(Read(otherPc + p.Mid(folder.Path().GetLength())));
    OnRemittancePage(there, [&](CMenuPage2& page) {
        EXPECT_EQ(GridRows(page.Grid()), (std::vector<CString>{"売上|0", "甲社|20,000"}));
        Ui().OnDialog(CSoukinDetail::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
        page.BookRow(2);
    });
    EXPECT_FALSE(Read(paths[0])->Demand.remittances[0]->IsSent());
    EXPECT_TRUE(Read(paths[1])->Demand.remittances[0]->IsSent());
    // The next file, the case read, pays it; booked, it is sent.
    OnRemittancePage(there, [&](CMenuPage2& page) {
        writeFile(page);
        EXPECT_EQ(GridRows(page.Grid()), (std::vector<CString>{"売上|0", "甲社|10,000"}));
        Ui().OnDialog(CSoukinDetail::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
        page.BookRow(2);
    });
    EXPECT_TRUE(Read(paths[0])->Demand.remittances[0]->IsSent());
    const std::string bytes = ReadBytes(std::string(transfer.GetString()));
    ASSERT_EQ(bytes.size(), 4u * 122u);
    EXPECT_EQ(bytes.substr(2 * 122, 19), "8000001000000010000");
}

// Rows listed before another PC's file left a case out book nothing of that case: its entries stay
// unsent and are named. A record that cannot be read (another PC holds it) books nothing at all.
TEST_F(TwoProcesses, ARowListedBeforeAnotherPcsFileLeftItsCaseOutBooksNothingOfIt) {
    OnRemittancePage(loaded, [&](CMenuPage2& page) {
        EXPECT_EQ(GridRows(page.Grid()), (std::vector<CString>{"売上|0", "甲社|30,000"}));
        {
            // The record held elsewhere: nothing is booked, and the clerk is told.
            CFile held;
            ASSERT_TRUE(held.Open(TransferRecordPath(), CFile::modeReadWrite | CFile::modeCreate | CFile::shareExclusive));
            SystemClock::SetSleepForTest([](unsigned) {});
            Ui().OnDialog(CSoukinDetail::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
            page.BookRow(2);
            SystemClock::SetSleepForTest({});
            EXPECT_EQ(Ui().LastMessageBoxText(), kTransferRecordUnread);
            held.Close();
        }
        EXPECT_FALSE(Read(paths[0])->Demand.remittances[0]->IsSent());
        EXPECT_FALSE(Read(paths[1])->Demand.remittances[0]->IsSent());
        // Another PC's file, 二重一郎's case damaged there.
        auto there = Load();
        ASSERT_TRUE(KeepTransferRecord({there[0].get(), there[1].get()}, {there[0].get()}, {}));
        Ui().OnDialog(CSoukinDetail::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
        page.BookRow(2);
        EXPECT_EQ(Ui().LastMessageBoxText(), CString(kTransferLeftOutNotBooked) + "二重一郎 甲社(2024-3) 10,000\r\n");
        EXPECT_EQ(GridRows(page.Grid()), (std::vector<CString>{"売上|0"}));
    });
    EXPECT_FALSE(Read(paths[0])->Demand.remittances[0]->IsSent());
    EXPECT_EQ(Read(paths[0])->Demand.ledger.GetSize(), 0);
    EXPECT_TRUE(Read(paths[1])->Demand.remittances[0]->IsSent());
}

// 送金済み books what the transfer file paid: a remittance another PC made after the file, in the
// creditor's row with what the file paid, stays unsent and is named, in a window opened after the file
// (the program started again) as in the file's own. Once all the file paid the case is booked, the
// file has no more to say of it, and the row books it as any row.
TEST_F(TwoProcesses, ARemittanceMadeAfterTheFileIsNotBookedWithWhatTheFilePaid) {
    const CString transfer = folder.Path() + "/transfer.txt";
    OnRemittancePage(loaded, [&](CMenuPage2& page) {
        Ui().OnDialog(CFurikomibi::IDD, [](CDialogDriver& f) { f.Click(IDOK); });
        Ui().AnswerFileDialog(transfer);
        CDialogDriver(page).Click(CMenuPage2::IDC_FILE);
    });
    OnOtherPc(paths[1], [](CCust& c) {
        auto* e = new CSendPlan;
        e->claimId = 1;
        e->planMonth = CDate(2024, 4, 1);
        e->Val = 5000;
        c.Demand.remittances.Add(e);
    });
    auto later = Load();
    OnRemittancePage(later, [&](CMenuPage2& page) {
        EXPECT_EQ(GridRows(page.Grid()), (std::vector<CString>{"売上|0", "甲社|35,000"}));
        Ui().OnDialog(CSoukinDetail::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
        page.BookRow(2);
        EXPECT_EQ(Ui().LastMessageBoxText(), CString(kTransferLeftOutNotBooked) + "二重二郎 甲社(2024-4) 5,000\r\n");
        EXPECT_EQ(GridRows(page.Grid()), (std::vector<CString>{"売上|0", "甲社|5,000"}));
    });
    EXPECT_TRUE(Read(paths[0])->Demand.remittances[0]->IsSent());
    std::unique_ptr<CCust> second = Read(paths[1]);
    EXPECT_TRUE(second->Demand.remittances[0]->IsSent());
    EXPECT_FALSE(second->Demand.remittances[1]->IsSent());
    OnRemittancePage(later, [&](CMenuPage2& page) {
        Ui().OnDialog(CSoukinDetail::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
        page.BookRow(2);
    });
    EXPECT_TRUE(Read(paths[1])->Demand.remittances[1]->IsSent());
}

// A row of the invoices page whose case another PC deleted, moved, renamed, or replaced at its path by
// another case's file, since the window opened: every action over the row leaves that case (and the
// file now at its path) alone, tells once that it is gone, and still does the other rows.
TEST_F(TwoProcesses, EveryInvoicesPageActionLeavesACaseWhoseFileLeftAlone) {
    std::filesystem::create_directories(ToNativePath(folder.Path() + "/処理済"));
    std::vector<CString> reached, documents;
    BillingServices().changeCase = [&reached](CCust& c, const std::function<void(CCust&)>& change) {
        const bool done = ChangeCaseInFile(c, change);
        if (done) reached.push_back(c.Name);
        return done;
    };
    BillingServices().createDocument = [&documents](const CBillingDocument& doc) {
        documents.push_back(doc.cust ? doc.cust->Name : CString());
        return 1;
    };
    auto selectBoth = [](CMenuPage1& page) {
        for (int row = 1; row <= 2; ++row) {
            page.Grid().SetRow(row);
            page.Grid().SetCol(0);
            page.Grid().GetCell()->selected = true;
        }
    };
    const struct {
        const char* name;
        std::function<void(CMenuPage1&)> run;
        bool reachesOther;  // the action goes on to 二重二郎's row
    } actions[] = {
        {"未発行", [&](CMenuPage1& p) { selectBoth(p); CDialogDriver(p).Click(CMenuPage1::IDC_MARK_UNISSUED); }, true},
        {"発行済", [&](CMenuPage1& p) { selectBoth(p); CDialogDriver(p).Click(CMenuPage1::IDC_MARK_ISSUED); }, true},
        {"入金済",
         [&](CMenuPage1& p) {
             selectBoth(p);
             Ui().OnDialog(CDateMethod::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
             CDialogDriver(p).Click(CMenuPage1::IDC_MARK_PAID);
         },
         true},
        {"全て請求済み",
         [](CMenuPage1& p) {
             // Asked of 二重二郎 only.
             Ui().OnDialog(CPaymentDone::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
             CDialogDriver(p).Click(CMenuPage1::IDC_MARK_ALL);
         },
         true},
        {"印刷 (one row)", [](CMenuPage1& p) { EXPECT_FALSE(p.PrintFor(0, true)); }, false},
        {"Ctrl+double-click", [](CMenuPage1& p) { p.OpenRow(1, true); }, false},
    };
    const CString gone = folder.Path() + "/00000001.cst";
    const struct {
        const char* name;
        const char* to;  // where the file went; null: deleted
        bool replaced;   // another case's file now at its path
    } ways[] = {
        {"deleted", nullptr, false},
        {"moved to 処理済", "/処理済/00000001.cst", false},
        {"renamed", "/D-1.cst", false},
        {"another case at its path", "/処理済/00000001.cst", true},
    };
    auto bytes = [](const CString& path) {
        std::ifstream in(ToNativePath(path), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    for (const auto& w : ways)
        for (const auto& a : actions) {
            SCOPED_TRACE(std::string(a.name) + " / " + w.name);
            for (const auto& left : ways)
                if (left.to) std::filesystem::remove(ToNativePath(folder.Path() + left.to));
            WriteCases();
            loaded = Load();
            if (w.to)
                std::filesystem::rename(ToNativePath(gone), ToNativePath(folder.Path() + w.to));
            else
                std::filesystem::remove(ToNativePath(gone));
            if (w.replaced) {
                CCust other;
                other.ID = 9;
                other.Name = "別人九郎";
                other.filePath = gone;
                other.SetModified();
                ASSERT_TRUE(other.SaveToFile());
            }
            const std::string there = w.to ? bytes(folder.Path() + w.to) : std::string();
            const std::string atPath = w.replaced ? bytes(gone) : std::string();
            reached.clear();
            documents.clear();
            Ui().Reset();
            std::vector<CCust*> list{loaded[0].get(), loaded[1].get()};
            CMenuMain dlg(list, menu.MenuWindow());
            Ui().OnDialog(CMenuMain::IDD, [&](CDialogDriver& d) {
                auto* page = dynamic_cast<CMenuPage1*>(dlg.CurrentPage());
                ASSERT_NE(page, nullptr);
                a.run(*page);
                d.Click(IDOK);
            });
            dlg.DoModal();
            const auto& boxes = Ui().MessageBoxes();
            ASSERT_EQ(boxes.size(), 1u) << CodePage::ToUtf8(Ui().LastMessageBoxText());
            EXPECT_EQ(boxes[0].text, "債務者'二重一郎'はもう一覧にありません");
            EXPECT_EQ(reached, a.reachesOther ? std::vector<CString>{"二重二郎"} : std::vector<CString>{});
            EXPECT_TRUE(documents.empty());
            if (w.to) {
                EXPECT_EQ(bytes(folder.Path() + w.to), there);
            }
            if (w.replaced) {
                EXPECT_EQ(bytes(gone), atPath);
            } else {
                EXPECT_FALSE(PathExists(gone));
            }
        }
}

namespace {

// The child stands for another PC holding the first case open; told to let go, it moves the case to
// 処理済 and files another case (another id) at its path, then says so.
void HolderThatFilesAnotherCase(const CString& path, const CString& movedTo, int toParent, int fromParent) {
    CCust held;
    held.filePath = path;
    CCustLock lock;
    char b = 'x';
    if (held.ReloadIfNewer(true) == 1 && lock.Lock(&held)) b = 'L';
    if (write(toParent, &b, 1) != 1 || read(fromParent, &b, 1) != 1) _exit(2);
    lock.Close();
    std::error_code ec;
    std::filesystem::rename(ToNativePath(path), ToNativePath(movedTo), ec);
    CCust other;
    other.ID = 9;
    other.Name = "別人九郎";
    other.filePath = path;
    other.Demand.extendedBilling = 1;
    other.SetModified();
    b = !ec && other.SaveToFile() ? 'R' : 'x';
    if (write(toParent, &b, 1) != 1) _exit(3);
    _exit(0);
}

}  // namespace

// Another PC holds 二重一郎's case when an action reaches it; while the clerk reads the question, that
// PC moves the case away and files another case at its path, and the clerk presses 再試行. The action
// must not take the file now at the path for 二重一郎's: neither file is written, the window's record
// stays 二重一郎's, and the case is told as gone.
TEST_F(TwoProcesses, AnActionWaitingOnAHeldCaseLeavesTheCaseFiledAtItsPathMeanwhileAlone) {
    std::filesystem::create_directories(ToNativePath(folder.Path() + "/処理済"));
    auto selectBoth = [](CMenuPage1& page) {
        for (int row = 1; row <= 2; ++row) {
            page.Grid().SetRow(row);
            page.Grid().SetCol(0);
            page.Grid().GetCell()->selected = true;
        }
    };
    auto onInvoices = [this](const std::function<void(CMenuPage1&)>& body) {
        std::vector<CCust*> list{loaded[0].get(), loaded[1].get()};
        CMenuMain dlg(list, menu.MenuWindow());
        Ui().OnDialog(CMenuMain::IDD, [&](CDialogDriver& d) {
            auto* page = dynamic_cast<CMenuPage1*>(dlg.CurrentPage());
            ASSERT_NE(page, nullptr);
            body(*page);
            d.Click(IDOK);
        });
        dlg.DoModal();
    };
    const struct {
        const char* name;
        std::function<void()> run;
    } actions[] = {
        {"発行済",
         [&] { onInvoices([&](CMenuPage1& p) { selectBoth(p); CDialogDriver(p).Click(CMenuPage1::IDC_MARK_ISSUED); }); }},
        {"入金済",
         [&] {
             onInvoices([&](CMenuPage1& p) {
                 selectBoth(p);
                 Ui().OnDialog(CDateMethod::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
                 CDialogDriver(p).Click(CMenuPage1::IDC_MARK_PAID);
             });
         }},
        {"Ctrl+double-click",
         [&] {
             onInvoices([](CMenuPage1& p) {
                 Ui().OnDialog(CDateMethod::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
                 p.OpenRow(1, true);
             });
         }},
        {"送金", [&] { BookTheCreditorRow(); }},
    };
    const CString movedTo = folder.Path() + "/処理済/00000001.cst";
    for (const auto& a : actions) {
        SCOPED_TRACE(a.name);
        std::filesystem::remove(ToNativePath(movedTo));
        WriteCases();
        loaded = Load();
        Ui().Reset();
        int toParent[2], toChild[2];
        ASSERT_EQ(pipe(toParent), 0);
        ASSERT_EQ(pipe(toChild), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) HolderThatFilesAnotherCase(paths[0], movedTo, toParent[1], toChild[0]);
        char b = 0;
        ASSERT_EQ(read(toParent[0], &b, 1), 1);
        ASSERT_EQ(b, 'L');
        bool letGo = false;
        Ui().Boxes().OnEachMessageBox([&](const CString& text) {
            if (letGo || text.Find("処理中") < 0) return;
            letGo = true;
            char c = 'G';
            EXPECT_EQ(write(toChild[1], &c, 1), 1);
            EXPECT_EQ(read(toParent[0], &c, 1), 1);
            EXPECT_EQ(c, 'R');
        });
        Ui().AnswerMessageBox(IDRETRY);
        a.run();
        Ui().Boxes().OnEachMessageBox(nullptr);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) close(fd);
        ASSERT_TRUE(letGo);
        const auto there = Read(paths[0]);
        EXPECT_EQ(there->ID, 9);
        EXPECT_TRUE(there->caseLog.IsEmpty());
        EXPECT_EQ(there->Demand.bills.GetSize(), 0);
        EXPECT_EQ(there->Demand.ledger.GetSize(), 0);
        const auto away = Read(movedTo);
        EXPECT_EQ(away->ID, 1);
        EXPECT_EQ(away->Demand.ledger.GetSize(), 0);
        EXPECT_FALSE(away->Demand.remittances[0]->IsSent());
        EXPECT_EQ(loaded[0]->ID, 1);
        EXPECT_EQ(loaded[0]->Name, "二重一郎");
        bool told = false;
        for (const auto& box : Ui().MessageBoxes()) told = told || box.text.Find("債務者'二重一郎'はもう一覧にありません") >= 0;
        EXPECT_TRUE(told) << CodePage::ToUtf8(Ui().LastMessageBoxText());
    }
}

// Cases of an older version (no case id) are told apart by their file's place first: another PC that
// renamed 二重一郎 (before the action, or while the clerk read the question of a case it held) left
// the same case at its path, which the action changes under its new name. A case that went (deleted
// while the question waited, or moved away with another such case filed at its path) is told as gone,
// never as a file that cannot be read, and neither file is written.
TEST_F(TwoProcesses, AnActionKnowsAnOldCaseAtItsPathAndTellsOneThatWentAsGone) {
    std::filesystem::create_directories(ToNativePath(folder.Path() + "/処理済"));
    std::vector<CString> reached;
    BillingServices().changeCase = [&reached](CCust& c, const std::function<void(CCust&)>& change) {
        const bool done = ChangeCaseInFile(c, change);
        if (done) reached.push_back(c.Name);
        return done;
    };
    const CString path = folder.Path() + "/00000001.cst", movedTo = folder.Path() + "/処理済/00000001.cst";
    auto renamed = [path] { OnOtherPc(path, [](CCust& c) { c.Name = "改名一郎"; }); };
    auto deleted = [path] { std::filesystem::remove(ToNativePath(path)); };
    auto movedAndRefiled = [path, movedTo] {
        std::filesystem::rename(ToNativePath(path), ToNativePath(movedTo));
        CCust other;
        other.Name = "別人九郎";
        other.filePath = path;
        other.Demand.extendedBilling = 1;
        other.SetModified();
        ASSERT_TRUE(other.SaveToFile());
    };
    const struct {
        const char* name;
        std::function<void()> change;
        bool whileAsked;  // while the clerk reads the question of a case another PC holds
        const char* told;  // null: the case is changed
    } ways[] = {
        {"renamed", renamed, false, nullptr},
        {"renamed while asked", renamed, true, nullptr},
        {"moved, another case at its path", movedAndRefiled, false, "債務者'二重一郎'はもう一覧にありません"},
        {"moved, another case at its path while asked", movedAndRefiled, true, "債務者'二重一郎'はもう一覧にありません"},
        {"deleted while asked", deleted, true, "債務者'二重一郎'はもう一覧にありません"},
    };
    auto bytes = [](const CString& p) {
        std::ifstream in(ToNativePath(p), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.name);
        std::filesystem::remove(ToNativePath(movedTo));
        WriteCases();
        for (const CString& p : paths) OnOtherPc(p, [](CCust& c) { c.ID = 0; });
        loaded = Load();
        reached.clear();
        Ui().Reset();
        // The files as the other PC left them, before the action.
        std::string atPath, away;
        auto change = [&] {
            w.change();
            atPath = bytes(path);
            away = bytes(movedTo);
        };
        auto holder = std::make_unique<CFile>();
        if (w.whileAsked) {
            ASSERT_TRUE(holder->Open(path, CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
            Ui().Boxes().OnEachMessageBox([&](const CString& text) {
                if (!holder || text.Find("処理中") < 0) return;
                holder.reset();
                change();
            });
            Ui().AnswerMessageBox(IDRETRY);
        } else {
            change();
        }
        std::vector<CCust*> list{loaded[0].get(), loaded[1].get()};
        CMenuMain dlg(list, menu.MenuWindow());
        Ui().OnDialog(CMenuMain::IDD, [&](CDialogDriver& d) {
            auto* page = dynamic_cast<CMenuPage1*>(dlg.CurrentPage());
            ASSERT_NE(page, nullptr);
            for (int row = 1; row <= 2; ++row) {
                page->Grid().SetRow(row);
                page->Grid().SetCol(0);
                page->Grid().GetCell()->selected = true;
            }
            CDialogDriver(*page).Click(CMenuPage1::IDC_MARK_ISSUED);
            d.Click(IDOK);
        });
        dlg.DoModal();
        Ui().Boxes().OnEachMessageBox(nullptr);
        std::vector<CString> told;
        for (const auto& box : Ui().MessageBoxes())
            if (box.text.Find("処理中") < 0) told.push_back(box.text);
        if (w.told) {
            EXPECT_EQ(told, std::vector<CString>{w.told});
            EXPECT_EQ(reached, std::vector<CString>{"二重二郎"});
            EXPECT_EQ(loaded[0]->Name, "二重一郎");
            if (PathExists(path)) {
                EXPECT_EQ(bytes(path), atPath);
            }
            EXPECT_EQ(bytes(movedTo), away);
        } else {
            EXPECT_EQ(told, std::vector<CString>{});
            EXPECT_EQ(reached, (std::vector<CString>{"改名一郎", "二重二郎"}));
            EXPECT_EQ(loaded[0]->Name, "改名一郎");
            EXPECT_EQ(Read(path)->Name, "改名一郎");
        }
    }
}
