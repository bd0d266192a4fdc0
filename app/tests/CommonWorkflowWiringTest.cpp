// The common-processing workflow as the program wires it: the hooks its pages call are set, and a
// page's document button reaches the one document engine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/AppCommands.h"
#include "app/DlgMenu.h"
#include "app/NewDebtor.h"
#include "app/VeltoApp.h"
#include "app/memo/MemoDlg.h"
#include "app/search/SearchCust.h"
#include "app/tests/AppFixture.h"
#include "app/tests/TestOffice.h"
#include "core/CodePage.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "core/Time.h"
#include "documents/engine/dialogs/DocumentSession.h"
#include "documents/engine/dialogs/EngineHistoryDocuments.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "recalc/dialogs/HistoryDocuments.h"
#include "testing/TempFolder.h"
#include "testing/UiDriver.h"
#include "common/EraDate.h"
#include "workflows/common/CustInfo.h"
#include "workflows/common/MenuComCust.h"
#include "workflows/common/MenuComLife.h"
#include "workflows/common/MenuCommon.h"
#include "workflows/common/WorkflowServices.h"
#include "workflows/common/tests/CommonTestSupport.h"
#include "workflows/menu/WorkflowMenu.h"

namespace {

class CommonWiring : public ::testing::Test {
protected:
    void SetUp() override {
        CUiDriver::Instance().Reset();
        OpenNoPostalDirectory();
    }
    void TearDown() override { CUiDriver::Instance().Reset(); }

    CTestOffice site;
    TempFolder& dir = site.dir;
};

// The workflow menu shows only hosts that the program's registrars installed: each workflow has one.
TEST(WorkflowHosts, EveryWorkflowHasItsHost) {
    RegisterAllAppCommands();
    for (int w = 0; w < CDlgMenu::kWorkflows; ++w) EXPECT_TRUE((bool)FindWorkflowHost(w)) << w;
}

TEST_F(CommonWiring, EveryLandedHookIsInstalled) {
    RegisterAllAppCommands();
    CCommonWorkflowServices& s = CommonWorkflowServices();
    EXPECT_TRUE(s.readHoushinText);
    EXPECT_TRUE(s.incomeItemsText);
    EXPECT_TRUE(s.expenseItemsText);
    EXPECT_TRUE(s.openMailUrl);
    EXPECT_TRUE(s.addMemo);
    EXPECT_TRUE(s.searchMemo);
    EXPECT_TRUE(s.saveFlags);
    EXPECT_TRUE(s.historySum);
    EXPECT_TRUE(s.ensureTerasuLoaded);
    EXPECT_TRUE((bool)FindWorkflowHost(0));
    EXPECT_NE(dynamic_cast<CEngineHistoryDocuments*>(&HistoryDocuments()), nullptr);

    // The memo dialogs are the shell's: the line composed in 236 comes back; 238 searches the lines.
    CCust cust;
    CUiDriver::Instance().OnDialog(CAddMemoDlg::IDD, [](CDialogDriver& d) {
        d.SetText(CAddMemoDlg::IDC_MEMO, "電話あり");
        d.Click(IDOK);
    });
    CString text;
    ASSERT_TRUE(s.addMemo(cust, nullptr, text));
    EXPECT_EQ(text, "電話あり");
    CUiDriver::Instance().OnDialog(CAddMemoDlg::IDD, [](CDialogDriver& d) { d.Click(IDCANCEL); });
    EXPECT_FALSE(s.addMemo(cust, nullptr, text));

    CUiDriver::Instance().OnDialog(CSearchMemo::IDD, [](CDialogDriver& d) {
        d.SetText(CSearchMemo::IDC_TEXT, "和解");
        d.Click(IDOK);
        EXPECT_EQ(d.Text(CSearchMemo::IDC_RESULT), "和解成立\r\n再和解\r\n");
        d.Click(IDCANCEL);
    });
    s.searchMemo({"和解成立", "受任通知", "再和解"}, nullptr);
    EXPECT_TRUE(CUiDriver::Instance().DialogsShown().size() >= 3u);

    // The policy list from the OTHER folder's file, read afresh; the household items as the
    // application holds them.
    {
        CVeltoApp app;
        WriteBytes(dir / "OTHER/Houshin.TXT", CString("任意整理\r\n破産").str() + '\0');
        EXPECT_EQ(s.readHoushinText(), "任意整理\r\n破産");
        WriteBytes(dir / "OTHER/Houshin.TXT", CString("個人再生").str() + '\0');
        EXPECT_EQ(s.readHoushinText(), "個人再生");
        EXPECT_EQ(app.m_texts.houshinText, "個人再生");
        app.m_texts.expenseRead = true;
        app.m_texts.incomeItems = "給料";
        app.m_texts.expenseItems = "食費,家賃";
        EXPECT_EQ(s.incomeItemsText(), "給料");
        EXPECT_EQ(s.expenseItemsText(), "食費,家賃");
    }

    // The fee-tab choice is kept in the settings store.
    const DWORD before = OptionWords().flags;
    OptionWords().flags = 0x4000000;
    s.saveFlags();
    EXPECT_EQ(CSettingsStore::Instance().GetProfileInt("env", "FLAGS", 0), 0x4000000u);
    OptionWords().flags = before;
}

// The shell's 新規債務者 opens the workflow's debtor dialog, and what it has beyond the plain form's
// controls reaches the new case.
TEST_F(CommonWiring, NewDebtorOpensTheWorkflowsDebtorDialog) {
    RegisterAllAppCommands();
    CNewDebtorValues presets, values;
    presets.controls[CMenuComCust::IDC_ACCEPT] = "2026/12/15";
    presets.controls[CMenuComCust::IDC_REGISTERED] = "2026/12/15";
    presets.controls[CMenuComCust::IDC_STAFF] = "佐藤";
    CUiDriver::Instance().OnDialog(CCustInfo::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Text(CMenuComCust::IDC_STAFF), CString("佐藤"));
        d.SetText(CMenuComCust::IDC_NAME, "新規太郎");
        d.SetText(CMenuComCust::IDC_OLD_NAME_READING, "きゅうせい");
        d.Check(CMenuComCust::IDC_FEMALE, true);
        d.Click(IDOK);
    });
    ASSERT_TRUE(RunNewDebtorDialog(nullptr, presets, values));
    CCust c;
    const LONGLONG now = 1797300000;  // 2026-12-15 10:40 Japan time
    FillNewDebtor(c, values, now);
    EXPECT_EQ(c.Name, CString("新規太郎"));
    EXPECT_EQ(c.oldNameYomi, CString("きゅうせい"));
    EXPECT_EQ(c.Sex, CString("女"));
    EXPECT_EQ(c.staffInCharge, CString("佐藤"));
    EXPECT_EQ(c.Juninbi, CString("2026/12/15"));
    EXPECT_EQ(c.Created.GetTime(), now);  // the unchanged registration date keeps the moment
    EXPECT_NE(c.GetLatestLogLine().Find("債務者登録されました"), -1);
}

// The program's new-debtor dialog takes a mail address typed with the input method on as ASCII,
// shown on leaving the field and kept in the new case also after OK pressed from within it.
TEST_F(CommonWiring, NewDebtorMailIsKeptInAscii) {
    struct {
        bool leaveFirst;
        const char* typed;
        const char* ascii;
    } cases[] = {
        {true, "ｔａｒｏ．ｙ＠ｅｘａｍｐｌｅ．ｊｐ", "taro.y@example.jp"},
        {false, "ｘ＿ｙ＋１＠ｅｘ－ａ．ｊｐ", "x_y+1@ex-a.jp"},
    };
    RegisterAllAppCommands();
    for (auto& c : cases) {
        CNewDebtorValues presets, values;
        CUiDriver::Instance().OnDialog(CCustInfo::IDD, [&](CDialogDriver& d) {
            d.SetText(CMenuComCust::IDC_NAME, "新規太郎");
            d.SetText(CMenuComCust::IDC_EMAIL, c.typed);
            if (c.leaveFirst) {
                d.Dialog().GetDlgItem(CMenuComCust::IDC_EMAIL)->SendMessage(WM_KILLFOCUS);
                EXPECT_EQ(d.Text(CMenuComCust::IDC_EMAIL), CString(c.ascii));
            }
            d.Click(IDOK);
        });
        ASSERT_TRUE(RunNewDebtorDialog(nullptr, presets, values));
        CCust cust;
        FillNewDebtor(cust, values, 1797300000);
        EXPECT_EQ(cust.EMail, CString(c.ascii)) << c.leaveFirst;
    }
}

TEST_F(CommonWiring, HouseholdPrintButtonWritesTheSampleDocument) {
    RegisterAllAppCommands();
    site.CopySample("共通処理_生活の状況_印刷_調停用.TXT");
    site.CopySample("共通処理_生活の状況_印刷_調停用.rtf");
    CDocumentSession* session = DocumentSession();
    ASSERT_NE(session, nullptr);
    CRecordedDocuments documents(*session);
    const std::vector<CString>& opened = documents.opened;

    CCust cust;
    cust.ID = 0x3001;
    cust.Name = "山田太郎";
    FakeMenu menu;
    menu.cust = &cust;
    menu.openAt = true;
    menu.tab = 2;
    std::unique_ptr<CDialog> host = FindWorkflowHost(0)(menu);
    ASSERT_TRUE(host->Create(CMenuCommon::IDD, menu.MenuWindow()));
    auto* page = dynamic_cast<CMenuComLife*>(static_cast<CMenuCommon&>(*host).CurrentPage());
    ASSERT_NE(page, nullptr);
    CUiDriver::Instance().OnDialog(159, [](CDialogDriver& d) {  // 書類の選択: the one sample document
        EXPECT_EQ(d.Caption(), "書類の選択");
        d.Click(IDOK);
    });
    CDialogDriver(*page).Click(CMenuComLife::IDC_PRINT);
    host->DestroyWindow();

    const std::string made = dir / ("DOC/00003001/" + CodePage::ToUtf8("共通処理_生活の状況_印刷_調停用.rtf"));
    ASSERT_TRUE(std::filesystem::exists(made)) << CUiDriver::Instance().LastMessageBoxText();
    EXPECT_GT(std::filesystem::file_size(made), 0u);
    ASSERT_EQ(opened.size(), 1u);
    ASSERT_EQ(cust.documentsMade.GetSize(), 1);
    EXPECT_EQ(cust.documentsMade[0]->title, "印刷（調停用）");
}

}  // namespace

void RegisterCommonWorkflow();

namespace {

// Gives the new-debtor command the workflow's debtor dialog again when a test that took it away ends
// (the program's registration runs once, so later tests would meet the plain form).
struct CWorkflowDialogBack {
    ~CWorkflowDialogBack() { RegisterCommonWorkflow(); }
};

// Without the workflow's debtor dialog, the plain new-debtor form: a registration date typed over
// the one it offers reaches the new case, one left as offered keeps the moment of registering.
TEST_F(CommonWiring, PlainNewDebtorFormHandsOnATypedRegistrationDate) {
    RegisterAllAppCommands();
    const CWorkflowDialogBack back;
    RegisterNewDebtorDialog({});
    const LONGLONG now = 1797300000;  // 2026-12-15 10:40 Japan time
    const struct {
        const char* typed;
        LONGLONG created;
    } cases[] = {{"2026/12/15", now}, {"2026/6/1", JapanMakeTime(2026, 6, 1, 12, 0, 0)}};
    for (const auto& c : cases) {
        CNewDebtorValues presets, values;
        presets.controls[1186] = "2026/12/15";
        CUiDriver::Instance().OnDialog(404, [&c](CDialogDriver& d) {
            d.SetText(1093, "新規花子");
            d.SetText(1186, c.typed);
            d.Click(IDOK);
        });
        ASSERT_TRUE(RunNewDebtorDialog(nullptr, presets, values)) << c.typed;
        CCust cust;
        FillNewDebtor(cust, values, now);
        EXPECT_EQ(cust.Created.GetTime(), c.created) << c.typed;
    }
    RegisterAllAppCommands();
}

}  // namespace

namespace {

// A date typed into a new debtor's 受任日 or 登録日, in the workflow's debtor dialog and in the plain
// form alike: refused in its box with the text kept, or kept so that every reader of the case finds
// the day shown (a registration date left as offered, blanks around it or not, keeps the moment of
// registering).
TEST_F(CommonWiring, BothNewDebtorFormsTakeAndRefuseTheSameDates) {
    const LONGLONG now = 1797300000;  // 2026-12-15 10:40 Japan time
    const LONGLONG june1 = JapanMakeTime(2026, 6, 1, 12, 0, 0);
    enum Outcome { refused, taken };
    const struct {
        int id;
        bool offered;  // the acceptance date offered (an office may have it start empty)
        const char* typed;
        Outcome outcome;
        LONGLONG created;  // a taken 登録日; a taken 受任日 must read back as 2026-06-01
    } cases[] = {
        {1153, false, "2026/6/1", taken, now},
        {1153, false, "令和8年6月1日", taken, now},
        {1153, true, "R8.6.1", taken, now},
        {1153, false, " 2026/6/1 ", taken, now},
        {1153, false, "　2026/6/1　", taken, now},
        {1153, false, "２０２６年６月１日", taken, now},
        {1153, false, "2026/13/5", refused, 0},
        {1153, true, "2026/12/0", refused, 0},
        {1153, false, "1900/1/1", refused, 0},
        {1153, false, "2026/6/1 10:00", refused, 0},
        {1153, false, "令和8年", refused, 0},
        {1186, true, "令和8年6月1日", taken, june1},
        {1186, true, "2026/6/1 10:00", taken, JapanMakeTime(2026, 6, 1, 10, 0, 0)},
        {1186, true, " 2026/12/15 ", taken, now},
        {1186, true, "　2026/12/15　", taken, now},
        {1186, true, "2026/12/15", taken, now},
        {1186, true, "", refused, 0},
        {1186, true, "　", refused, 0},
        {1186, true, "2026/6/1 25:00", refused, 0},
        {1186, true, "9999/12/31", refused, 0},
    };
    RegisterAllAppCommands();
    const CWorkflowDialogBack back;
    for (const bool workflow : {true, false}) {
        if (workflow) {
            RegisterCommonWorkflow();
        } else {
            RegisterNewDebtorDialog({});
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(workflow ? "workflow dialog " : "plain form ") + std::to_string(c.id) + " [" + c.typed + "]");
            CUiDriver::Instance().Reset();
            CNewDebtorValues presets, values;
            if (c.offered) presets.controls[1153] = "2026/12/15";
            presets.controls[1186] = "2026/12/15";
            bool stayed = false;
            CString kept;
            CUiDriver::Instance().OnDialog(404, [&](CDialogDriver& d) {
                EXPECT_EQ(dynamic_cast<CCustInfo*>(&d.Dialog()) != nullptr, workflow);
                d.SetText(1093, "新規花子");
                d.SetText(c.id, c.typed);
                d.Click(IDOK);
                if (d.Dialog().IsEnded()) return;
                stayed = true;
                kept = d.Text(c.id);
                d.Click(IDCANCEL);
            });
            const bool ok = RunNewDebtorDialog(nullptr, presets, values);
            if (c.outcome == refused) {
                EXPECT_FALSE(ok);
                EXPECT_TRUE(stayed);
                EXPECT_EQ(kept, c.typed);
                ASSERT_FALSE(CUiDriver::Instance().MessageBoxes().empty());
                EXPECT_EQ(CUiDriver::Instance().MessageBoxes().front().text, "日付の指定が不正です");
                continue;
            }
            ASSERT_TRUE(ok);
            EXPECT_TRUE(CUiDriver::Instance().MessageBoxes().empty());
            CCust cust;
            FillNewDebtor(cust, values, now);
            EXPECT_EQ(cust.Created.GetTime(), c.created);
            if (c.id == 1153) {
                CDate read(0, 0, 0);
                EXPECT_TRUE(ReadTypedDate(cust.Juninbi, read)) << cust.Juninbi;
                EXPECT_EQ(FormatDate(read), FormatDate(CDate(2026, 6, 1)));
                // Sorting, searching and the documents read the stored text too.
                EXPECT_EQ(FormatDate(ParseDateQuietToCDate(cust.Juninbi)), FormatDate(CDate(2026, 6, 1))) << cust.Juninbi;
            }
        }
    }
    RegisterAllAppCommands();
}

}  // namespace
