// Dialog 461, the question the application installs for the debtor lock.
#include <gtest/gtest.h>

#include <memory>

#include "app/CheckRetry.h"
#include "app/VeltoApp.h"
#include "core/File.h"
#include "gui/Wnd.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/CustLock.h"
#include "testing/DialogWalk.h"
#include "testing/TempFolder.h"
#include "testing/UiDriver.h"

namespace {
}  // namespace

// Dialog 461 as the user sees it, and the code each button ends it with.
TEST(CheckRetryTest, TemplateTextsAndAnswers) {
    const CDialogTemplate* t = AfxFindDialogTemplate(CCheckRetry::IDD);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_caption, "確認");
    std::vector<std::pair<int, CString>> items;
    for (const CDlgItem& i : t->m_items) items.emplace_back(i.id, i.caption);
    std::vector<std::pair<int, CString>> expected = {
        {CCheckRetry::IDC_LEAD, "債務者"},
        {1093, ""},
        {CCheckRetry::IDC_TAIL, "は，ネットワーク上の他のユーザーが処理中です。"},
        {1, "再試行"},
        {2, "キャンセル"},
        {1753, "読取専用で開く"},
    };
    EXPECT_EQ(items, expected);

    // Each button's code is the lock's answer.
    struct {
        int button;
        int answer;
    } cases[] = {{IDOK, CCustLock::answerRetry}, {IDCANCEL, CCustLock::answerCancel},
                 {CCheckRetry::IDC_READONLY, CCustLock::answerReadOnly}};
    for (const auto& c : cases) {
        Ui().OnDialog(CCheckRetry::IDD, [&c](CDialogDriver& d) {
            EXPECT_EQ(d.Caption(), "確認");
            EXPECT_EQ(d.Text(CCheckRetry::IDC_NAME), "山田　太郎");
            d.Click(c.button);
        });
        EXPECT_EQ(AskCheckRetry("山田　太郎"), c.answer);
    }
}

// The question reads as one line whatever the name's length: 債務者, the name and the rest side by side,
// each whole, the dialog as wide as the line needs.
TEST(CheckRetryTest, TheQuestionIsOneLine) {
    for (const char* name : {"一", "山田　太郎", "株式会社ながいながいなまえの会社　代表取締役　山田太郎右衛門"}) {
        SCOPED_TRACE(name);
        Ui().OnDialog(CCheckRetry::IDD, [](CDialogDriver& d) {
            CRect lead, shown, tail;
            d.Dialog().GetDlgItem(CCheckRetry::IDC_LEAD)->GetWindowRect(&lead);
            d.Dialog().GetDlgItem(CCheckRetry::IDC_NAME)->GetWindowRect(&shown);
            d.Dialog().GetDlgItem(CCheckRetry::IDC_TAIL)->GetWindowRect(&tail);
            EXPECT_EQ(shown.top, lead.top);
            EXPECT_EQ(tail.top, lead.top);
            EXPECT_LE(lead.right, shown.left);
            EXPECT_LE(shown.right, tail.left);
            const auto faults = DialogWalk::MeasureWindow(d.Dialog());
            EXPECT_TRUE(faults.empty()) << DialogWalk::FaultTable(faults);
            d.Click(IDCANCEL);
        });
        AskCheckRetry(name);
    }
}

// The application installs dialog 461 as the lock's question: a debtor held by another PC shows it.
TEST(CheckRetryTest, TheApplicationsLockAsksWithTheDialog) {
    CVeltoApp velto;
    SetAppServices(&velto.m_services);
    TempFolder dir;
    CCust c;
    c.ID = 0x200;
    c.Name = "一郎";
    c.filePath = dir.Path("200.CUS");
    c.SetModified();
    ASSERT_TRUE(c.SaveToFile());
    auto* entry = new CCust;
    ASSERT_TRUE(entry->LoadHeader(c.filePath));
    velto.m_services.custList->Add(entry);

    auto other = std::make_unique<CFile>();
    ASSERT_TRUE(other->Open(c.filePath, CFile::modeWrite | CFile::shareDenyWrite));
    Ui().OnDialog(CCheckRetry::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Text(CCheckRetry::IDC_NAME), "一郎");
        d.Click(IDOK);
    });
    Ui().OnDialog(CCheckRetry::IDD, [&other](CDialogDriver& d) {
        other.reset();  // the other PC lets go while the question is shown
        d.Click(IDOK);
    });
    {
        CCustLock lock;
        CCust* held = lock.Open(0, true);
        ASSERT_NE(held, nullptr);
        EXPECT_TRUE(lock.IsLocked());
        lock.Close();
    }
    EXPECT_EQ(Ui().DialogsShown(), (std::vector<UINT>{CCheckRetry::IDD, CCheckRetry::IDD}));
    delete velto.m_services.custList->GetAt(0);
    velto.m_services.custList->RemoveAll();
    SetAppServices(nullptr);
}
