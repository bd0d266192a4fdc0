// Two processes on the same debtor files: a bulk remittance booked while another process holds one
// case and has changed another loses neither process's change, and the locked-out case is named.
#include "workflows/billing/dialogs/tests/BillingTestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include "model/AppServices.h"
#include "model/CustLock.h"
#include "model/Env.h"
#include "workflows/billing/CaseBilling.h"
#include "workflows/billing/dialogs/MenuMain.h"
#include "workflows/billing/dialogs/MenuPage2.h"
#include "workflows/billing/tests/OfficeAccount.h"

using namespace billingpages;

namespace {

class TwoProcesses : public BillingPages {
protected:
    void SetUp() override {
        BillingPages::SetUp();
        BillingServices().changeCase = ChangeCaseInFile;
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
        // The bulk window's records, as loaded when it opened.
        for (const CString& p : paths) {
            auto& c = loaded.emplace_back(std::make_unique<CCust>());
            c->filePath = p;
            ASSERT_EQ(c->ReloadIfNewer(true), 1);
        }
    }
    // Books the creditor's row of the remittance page as sent on 2024/3/27.
    void BookTheCreditorRow() {
        std::vector<CCust*> list;
        for (auto& c : loaded) list.push_back(c.get());
        CMenuMain dlg(list, menu.MenuWindow());
        Ui().OnDialog(CMenuMain::IDD, [&](CDialogDriver& d) {
            d.SelectTab(CMenuMain::IDC_TAB, 1);
            auto* page = dynamic_cast<CMenuPage2*>(dlg.CurrentPage());
            ASSERT_NE(page, nullptr);
            ASSERT_EQ(Cell(page->Grid(), 2, 0), "甲社");
            Ui().OnDialog(CSoukinDetail::IDD, [](CDialogDriver& s) {
                s.SetText(CSoukinDetail::IDC_DATE, "2024/3/27");
                s.Click(IDOK);
            });
            page->BookRow(2);
            d.Click(IDOK);
        });
        dlg.DoModal();
    }
    static std::unique_ptr<CCust> Read(const CString& path) {
        auto c = std::make_unique<CCust>();
        c->filePath = path;
        EXPECT_EQ(c->ReloadIfNewer(true), 1);
        return c;
    }
    std::vector<CString> paths;
    std::vector<std::unique_ptr<CCust>> loaded;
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
