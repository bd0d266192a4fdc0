// Dialog 461, the question the application installs for the debtor lock.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "app/CheckRetry.h"
#include "app/VeltoApp.h"
#include "core/File.h"
#include "gui/MiniFrame.h"
#include "gui/Wnd.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/CustLock.h"
#include "testing/DialogWalk.h"
#include "testing/TempFolder.h"
#include "testing/UiDriver.h"
#include "testing/UiInput.h"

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

// The clerk leaves the question by Escape, the close box or the system menu's 閉じる: each is the
// dialog's キャンセル for every way a command takes a case (an opener's Open, a bulk action's fresh
// lock, an import's Open that tells of gone cases itself), and the case's file is left as it was.
TEST(CheckRetryTest, ClosingTheQuestionAnyWayIsItsCancel) {
    CVeltoApp velto;
    SetAppServices(&velto.m_services);
    TempFolder dir;
    CCust c;
    c.ID = 0x201;
    c.Name = "二郎";
    c.filePath = dir.Path("201.CUS");
    c.SetModified();
    ASSERT_TRUE(c.SaveToFile());
    auto* entry = new CCust;
    ASSERT_TRUE(entry->LoadHeader(c.filePath));
    velto.m_services.custList->Add(entry);
    auto bytes = [&c] {
        std::ifstream in(c.filePath.GetString(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = bytes();

    const struct {
        const char* way;
        std::function<void(CDialog&)> close;
    } ways[] = {
        {"Escape", [](CDialog& d) { UiInput::Key(&d, VK_ESCAPE); }},
        {"the close box", [](CDialog& d) { UiInput::CloseByDesktop(&d); }},
        {"the system menu", [](CDialog& d) { d.SendMessage(WM_SYSCOMMAND, SC_CLOSE); }},
    };
    const struct {
        const char* kind;
        std::function<bool(CCustLock&)> take;
    } kinds[] = {
        {"opener", [](CCustLock& lock) { return lock.Open(0, true) != nullptr; }},
        {"bulk action", [entry](CCustLock& lock) { return lock.LockFresh(entry); }},
        {"import",
         [](CCustLock& lock) {
             lock.tellLeft = nullptr;
             return lock.Open(0, true) != nullptr;
         }},
    };
    CFile other;
    ASSERT_TRUE(other.Open(c.filePath, CFile::modeWrite | CFile::shareDenyWrite));
    for (const auto& kind : kinds)
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(kind.kind) + ", " + way.way);
            Ui().Reset();
            int asked = 0;
            Ui().OnDialog(CCheckRetry::IDD, [&](CDialogDriver& d) {
                ++asked;
                way.close(d.Dialog());
            });
            CCustLock lock;
            EXPECT_FALSE(kind.take(lock));
            EXPECT_EQ(asked, 1);
            EXPECT_FALSE(lock.IsLocked());
            EXPECT_FALSE(lock.readOnly);
            EXPECT_FALSE(lock.left);
            EXPECT_TRUE(Ui().MessageBoxes().empty());
            lock.Close();
            EXPECT_EQ(bytes(), before);
        }
    other.Close();
    delete velto.m_services.custList->GetAt(0);
    velto.m_services.custList->RemoveAll();
    SetAppServices(nullptr);
}
