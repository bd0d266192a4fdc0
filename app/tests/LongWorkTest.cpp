// Long work driven through the program with a few hundred debtors: whatever the clerk does while it
// runs (the close box, Alt+F4, keys and a double click before its window shows, a command again or
// another one), the program takes no other command, keeps its window and ends the work whole.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/AppCommands.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "app/SmallDialogs.h"
#include "app/CheckRetry.h"
#include "app/DataFolder.h"
#include "app/profile/Profiles.h"
#include "app/profile/UserInfo.h"
#include "controls/AccountDlg.h"
#include "core/File.h"
#include "app/VeltoApp.h"
#include "app/VeltoView.h"
#include "controls/TreeList.h"
#include "documents/engine/dialogs/DocumentSession.h"
#include "documents/engine/dialogs/SearchDoc.h"
#include "schedule/dialogs/CourtView.h"
#include "schedule/dialogs/ScheduleFrame.h"
#include "schedule/dialogs/ToDoListView.h"
#include "app/tests/AppFixture.h"
#include "controls/ProgressWnd.h"
#include "controls/Prompts.h"
#include "core/CodePage.h"
#include "core/Paths.h"
#include "core/SafeFile.h"
#include "core/Settings.h"
#include "exchange/dialogs/BackupDialogs.h"
#include "exchange/dialogs/MergeDialogs.h"
#include "exchange/dialogs/XmlOutDialog.h"
#include "gui/LongWork.h"
#include "gui/WinApp.h"
#include "app/tests/HeadOfficeMerge.h"
#include "online/dialogs/MailDialogs.h"
#include "online/dialogs/UpdateDialogs.h"
#include "online/tests/Peer.h"
#include "exchange/XmlUpload.h"
#include "online/HttpFormPost.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Daifuku.h"
#include "masters/dialogs/HeadOfficeDialogs.h"
#include "masters/dialogs/ListCommands.h"
#include "model/CaseFiles.h"
#include "model/Env.h"
#include "testing/TempFolder.h"
#include "testing/UiDriver.h"
#include "testing/UiInput.h"
#include "core/Time.h"
#include "workflows/billing/dialogs/KeshikomiDlg.h"
#include "workflows/billing/dialogs/MenuMain.h"

namespace {

const char kCloseRefused[] = "処理中のため終了できません。処理が終わるか中止されるまでお待ちください。";
// Work without a 中止 does not offer one.
const char kCloseRefusedUntilDone[] = "処理中のため終了できません。処理が終わるまでお待ちください。";
constexpr int kTopDebtors = 240;

class LongWork : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = testing::TempDir() + "velto_longwork_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::system(("rm -rf '" + m_root + "' && mkdir -p '" + m_root + "/prog/DATA' '" + m_root + "/config'").c_str());
        SetProgramFolderForTest((m_root + "/prog").c_str());
        CSettingsStore::Instance().SetFolder(m_root + "/config");
        CSettingsStore::Instance().WriteProfileString("env", "SCH", (m_root + "/home/SCH").c_str());
        m_data = m_root + "/prog/DATA";
        OpenNoPostalDirectory();
        // The work's window stays hidden: what the clerk does lands in its first moments.
        m_showAfter = CProgressWnd::s_showAfterMs;
        CProgressWnd::s_showAfterMs = 1 << 30;
        WriteOffice();
    }
    void TearDown() override {
        CLongWork::OnFirstPumpForTest(nullptr);
        SystemClock::SetSleepForTest(nullptr);
        CProgressWnd::s_showAfterMs = m_showAfter;
        if (m_app) {
            if (m_app->m_pMainWnd) m_app->m_pMainWnd->DestroyWindow();
            m_app->ExitInstance();
            CUiDriver::Pump();
            m_app.reset();
        }
        SetAppServices(nullptr);
        SetProgramFolderForTest("");
        CSettingsStore::Instance().SetFolder(CSettingsStore::DefaultFolder());
    }
    // repaying: a debtor 一括処理 lists (repayment started).
    // extended: billed monthly by the office (the bulk window's 全て請求済み and 消込 work on it).
    void Debtor(const std::string& rel, int id, const CString& name, bool repaying = false, bool extended = false) {
        CCust c;
        c.ID = id;
        c.Name = name;
        c.StartHensaiFlag = repaying ? 1 : 0;
        c.Demand.extendedBilling = extended ? 1 : 0;
        c.Yomi = "ちょうぼ";
        c.SetStage(1);
        c.CreditList.Add(new CSaikens);
        c.filePath = (m_data + "/" + rel).c_str();
        ASSERT_TRUE(c.SaveToFile());
    }
    // A few hundred debtors at the top and two in the folder 支店.
    void WriteOffice() {
        std::filesystem::create_directories(ToNativePath(CString(m_data.c_str()) + "/支店"));
        for (int i = 0; i < kTopDebtors; ++i) Debtor(std::to_string(1000 + i) + ".CUS", 1000 + i, CString::Printf("債務者%03d", i));
        Debtor("支店/E5.CUS", 0xE5, "江藤五郎");
        Debtor("支店/F6.CUS", 0xF6, "藤田六郎");
        UserEnv().env.Name = "見本一郎";
        UserEnv().current = 0;
        CAppFolders saved = AppFolders();
        AppFolders().otherFolder = (m_root + "/prog").c_str();
        ASSERT_TRUE(UserEnv().SaveUserFile());
        AppFolders() = saved;
    }
    void Start() {
        m_app = std::make_unique<CVeltoApp>();
        char prog[] = "velto", s[] = "/s", x[] = "/x";
        char* argv[] = {prog, s, x};
        m_app->SetCommandLine(3, argv);
        ASSERT_TRUE(m_app->InitInstance());
        m_frame = dynamic_cast<CMainFrame*>(m_app->m_pMainWnd);
        ASSERT_NE(m_frame, nullptr);
        m_view = dynamic_cast<CVeltoView*>(m_frame->GetActiveView());
        ASSERT_NE(m_view, nullptr);
    }
    CListCtrl& List() { return m_view->GetListCtrl(); }
    int RowOf(const char* text) {
        for (int r = 0; r < List().GetItemCount(); ++r)
            if (m_view->ItemOfRow(r)->texts[0] == text) return r;
        return -1;
    }
    CPoint PointOfRow(int row) {
        CRect r;
        List().GetItemRect(row, &r, LVIR_LABEL);
        return r.CenterPoint();
    }

    std::string m_root, m_data;
    std::unique_ptr<CVeltoApp> m_app;
    CMainFrame* m_frame = nullptr;
    CVeltoView* m_view = nullptr;
    int m_showAfter = 0;
    // What the clerk does in the middle of the work at hand.
    std::function<void()> m_act;
};

// The web server the update commands ask: at 127.0.0.1 on port, with a publisher's key (no file
// from there is ever accepted: nothing signs for it). Port 0: none.
void LongWorkWebServer(unsigned port) {
    CSettingsStore::Instance().WriteProfileString("env", "WebServer", port ? CString::Printf("http://127.0.0.1:%u", port) : CString());
    CSettingsStore::Instance().WriteProfileString("env", "PublisherKey", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=");
}

// One long work: it queues what its dialogs are answered, then gives its command.
struct Work {
    const char* name;
    std::function<void(LongWork&, CMainFrame&, CVeltoView&)> run;
    // Whether the work has a 中止, as the refused close says.
    bool canStop = true;
};

// What the clerk does in the middle of the work.
enum class Act { CloseBox, AltF4, KeysAndDoubleClick, Backup, Batch, LeftBar, EnterOnDebtor };

const char* NameOf(Act a) {
    switch (a) {
        case Act::CloseBox: return "the close box";
        case Act::AltF4: return "Alt+F4";
        case Act::KeysAndDoubleClick: return "keys and a double click";
        case Act::Backup: return "バックアップ on the toolbar";
        case Act::Batch: return "一括処理 on the toolbar";
        case Act::LeftBar: return "進捗管理 on the left bar";
        case Act::EnterOnDebtor: return "Enter on a debtor";
    }
    return "";
}

}  // namespace

TEST_F(LongWork, EveryLongWorkTakesNoOtherCommandWhileItRuns) {
    const std::string backupPlace = m_root + "/backup", mergeFrom = m_root + "/otherdoc";
    for (int i = 0; i < 30; ++i) std::filesystem::create_directories(mergeFrom + "/" + std::to_string(1000 + i) + "_x");
    for (int i = 0; i < 30; ++i) std::system(("echo a > '" + mergeFrom + "/" + std::to_string(1000 + i) + "_x/a.txt'").c_str());
    std::filesystem::create_directories(backupPlace);
    // Three debtors the office bills monthly, for the bulk window's own work.
    for (int i = 0; i < 3; ++i) Debtor(std::to_string(1000 + i) + ".CUS", 1000 + i, CString::Printf("債務者%03d", i), true, true);
    // And two who repay by themselves: the bulk window makes each a notice.
    for (int i = 3; i < 5; ++i) Debtor(std::to_string(1000 + i) + ".CUS", 1000 + i, CString::Printf("債務者%03d", i), true);
    // Work done in the bulk window: only what happens in that work's first moments counts, not the
    // reading of every debtor before the window opens (another row). press arms the act itself.
    auto inBulkWindow = [&](std::function<void(CMenuPage1&)> press) {
        return [&, press](LongWork&, CMainFrame& frame, CVeltoView&) {
            CLongWork::OnFirstPumpForTest(nullptr);
            Ui().OnDialog(CMenuMain::IDD, [&, press](CDialogDriver& d) {
                auto* page = dynamic_cast<CMenuPage1*>(static_cast<CMenuMain&>(d.Dialog()).CurrentPage());
                ASSERT_NE(page, nullptr);
                press(*page);
                d.End(IDCANCEL);
            });
            frame.SendMessage(WM_COMMAND, ID_BATCH);
        };
    };
    std::vector<Work> works = {
        {"最新の状態に更新", [](LongWork&, CMainFrame&, CVeltoView& view) { view.SendMessage(WM_COMMAND, ID_RELOAD_LIST); },
         false},
        {"一括処理",
         [](LongWork&, CMainFrame& frame, CVeltoView&) {
             Ui().OnDialog(0, [](CDialogDriver& d) { d.End(IDCANCEL); });
             frame.SendMessage(WM_COMMAND, ID_BATCH);
         }},
        {"読みの統一",
         [](LongWork&, CMainFrame& frame, CVeltoView&) {
             Ui().OnDialog(CYomiOption::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
             frame.SendMessage(WM_COMMAND, ID_UNIFY_READINGS);
         }},
        {"XML出力",
         [&](LongWork&, CMainFrame& frame, CVeltoView&) {
             Ui().OnDialog(161, [&](CDialogDriver& d) {
                 d.SetText(1084, (m_root + "/all.xml").c_str());
                 d.Click(IDOK);
             });
             frame.SendMessage(WM_COMMAND, 32907);
         }},
        {"バックアップ",
         [&](LongWork&, CMainFrame& frame, CVeltoView&) {
             Ui().OnDialog(CBackupDir::IDD, [&](CDialogDriver& d) {
                 d.SetText(CBackupDir::IDC_LOCATION, backupPlace.c_str());
                 for (int id : {CBackupDir::IDC_DOCUMENTS, CBackupDir::IDC_CREDITORS, CBackupDir::IDC_OTHER,
                                CBackupDir::IDC_SCHEDULES, CBackupDir::IDC_TEMPLATES})
                     d.Check(id, false);
                 d.Click(IDOK);
             });
             frame.SendMessage(WM_COMMAND, ID_BACKUP);
         }},
        {"復旧",
         [&](LongWork&, CMainFrame& frame, CVeltoView&) {
             Ui().OnDialog(CBackupDir::IDD, [&](CDialogDriver& d) {
                 d.Check(CBackupDir::IDC_MODE_RESTORE);
                 d.SetText(CBackupDir::IDC_LOCATION, backupPlace.c_str());
                 for (int id : {CBackupDir::IDC_DOCUMENTS, CBackupDir::IDC_CREDITORS, CBackupDir::IDC_OTHER,
                                CBackupDir::IDC_SCHEDULES, CBackupDir::IDC_TEMPLATES})
                     d.Check(id, false);
                 d.Click(IDOK);
             });
             frame.SendMessage(WM_COMMAND, ID_BACKUP);
         }},
        {"入金の消込",
         [&](LongWork&, CMainFrame& frame, CVeltoView&) {
             // In the bulk window: what the clerk does lands in the search's first moments.
             Ui().OnDialog(CMenuMain::IDD, [&](CDialogDriver& d) {
                 auto* page = dynamic_cast<CMenuPage1*>(static_cast<CMenuMain&>(d.Dialog()).CurrentPage());
                 ASSERT_NE(page, nullptr);
                 CLongWork::OnFirstPumpForTest(m_act);
                 Ui().OnDialog(CKeshikomiDlg::IDD, [](CDialogDriver& k) { k.End(IDCANCEL); });
                 CDialogDriver(*page).Click(CMenuPage1::IDC_RECONCILE);
                 d.End(IDCANCEL);
             });
             frame.SendMessage(WM_COMMAND, ID_BATCH);
         }},
        {"全て請求済み in the bulk window", inBulkWindow([&](CMenuPage1& page) {
             Ui().OnDialog(CPaymentDone::IDD, [](CDialogDriver& q) { q.Click(IDOK); });
             CLongWork::OnFirstPumpForTest(m_act);
             CDialogDriver(page).Click(CMenuPage1::IDC_MARK_ALL);
         })},
        {"印刷 of each chosen debtor in the bulk window", inBulkWindow([&](CMenuPage1& page) {
             Ui().OnDialog(CSelectCust::IDD, [&](CDialogDriver& c) {
                 CLongWork::OnFirstPumpForTest(m_act);
                 c.Click(CSelectCust::IDC_SELECT_ALL);
                 c.Check(CSelectCust::IDC_AT_ONCE);
                 c.Click(IDOK);
             });
             // Each notice asks for its form; none is chosen.
             for (int i = 0; i < 2; ++i) Ui().OnDialog(159, [](CDialogDriver& f) { f.End(IDCANCEL); });
             CDialogDriver(page).Click(CMenuPage1::IDC_PRINT_EACH);
         })},
        {"消込実行 in the bulk window", inBulkWindow([&](CMenuPage1& page) {
             Ui().OnDialog(CKeshikomiDlg::IDD, [&](CDialogDriver& k) {
                 CLongWork::OnFirstPumpForTest(m_act);
                 k.Click(CKeshikomiDlg::IDC_EXECUTE);
                 k.End(IDCANCEL);
             });
             CDialogDriver(page).Click(CMenuPage1::IDC_RECONCILE);
         }), false},
        {"書類の保存先フォルダの結合",
         [&](LongWork&, CMainFrame& frame, CVeltoView&) {
             Ui().OnDialog(CSelectFolder::IDD, [&](CDialogDriver& d) {
                 d.SetText(CSelectFolder::IDC_FOLDER, mergeFrom.c_str());
                 d.Click(IDOK);
             });
             frame.SendMessage(WM_COMMAND, 32932);
         }},
        {"WEBサーバーに送信",
         [](LongWork&, CMainFrame& frame, CVeltoView&) {
             // Nobody listens there: the first debtor's post fails and the upload ends.
             CSettingsStore::Instance().WriteProfileString("env", "UploadUrl", "http://127.0.0.1:1/parsexml.php");
             frame.SendMessage(WM_COMMAND, 32897);
         }},
        {"WEBサーバーに送信 to a server that takes every debtor",
         [&](LongWork&, CMainFrame& frame, CVeltoView&) {
             const std::string script = PeerScript("../../../exchange/tests/peers/upload_peer.py");
             Peer peer(script, {"--report", m_root + "/upload", "--count", std::to_string(kTopDebtors + 2)});
             ASSERT_NE(peer.Port(), 0u);
             CSettingsStore::Instance().WriteProfileString("env", "UploadUrl",
                                                          CString::Printf("http://127.0.0.1:%u/parsexml.php", peer.Port()));
             frame.SendMessage(WM_COMMAND, 32897);
             CSettingsStore::Instance().WriteProfileString("env", "UploadUrl", "http://127.0.0.1:1/parsexml.php");
         }},
        {"本店の統合",
         // The merge reads every debtor to move their claims.
         [](LongWork&, CMainFrame& frame, CVeltoView&) { RunHeadOfficeMerge(&frame); }, false},
        {"強制バージョンアップ",
         [](LongWork&, CMainFrame& frame, CVeltoView&) {
             // Its pauses let events through without waiting on the clock; no downloader is there to start.
             SystemClock::SetSleepForTest([](unsigned) {});
             frame.SendMessage(WM_COMMAND, 32938);
             SystemClock::SetSleepForTest(nullptr);
         }},
        {"本店の調査 with nothing to merge",
         // Every pair of head offices is compared, and nothing found: no case is read.
         [](LongWork&, CMainFrame& frame, CVeltoView&) {
             Ui().AnswerMessageBox(IDYES);
             Ui().OnDialog(CSelHonten::IDD, [](CDialogDriver& d) {
                 d.Click(CSelHonten::IDC_REPAIR);
                 d.End(IDCANCEL);
             });
             int chosen = CSelHonten::kNoHonten;
             PickHeadOfficeWithDialog(chosen, &frame);
         }, false},
        {"自動バージョンアップ's question to a web server that is not there",
         [](LongWork&, CMainFrame& frame, CVeltoView&) {
             LongWorkWebServer(1);
             Ui().OnDialog(CVersionUpDlg::IDD, [](CDialogDriver& d) { d.End(IDCANCEL); });
             frame.SendMessage(WM_COMMAND, 32858);
             LongWorkWebServer(0);
         }},
        {"サポート係りに送信 to a mail server that is not there",
         [&](LongWork&, CMainFrame& frame, CVeltoView&) {
             CEnv& env = UserEnv().env;
             env.MailAddress = "office@example.jp";
             env.SmtpServer = "127.0.0.1";
             env.SmtpAuth = TRUE;
             env.SmtpPort = "1";  // nobody listens there
             Ui().OnDialog(CSendMail::IDD, [](CDialogDriver& d) {
                 d.Check(CSendMail::IDC_ANONYMISE, false);
                 d.Click(IDOK);  // the send fails and the dialog stays
                 d.End(IDCANCEL);
             });
             CStringArray files;
             files.Add((m_data + "/1000.CUS").c_str());
             RunSendMail(&frame, files);
             env.SmtpServer.Empty();
         }},
        {"債権者DB強制更新 from a web server that is not there",
         [](LongWork&, CMainFrame& frame, CVeltoView&) {
             LongWorkWebServer(1);
             Ui().AnswerMessageBox(IDYES);
             frame.SendMessage(WM_COMMAND, 32936);
             LongWorkWebServer(0);
         }},
    };
    // Work that follows another guarded step of its command (the reading of every debtor, the list
    // built again): the act waits for the pump at which the work's own window shows its text.
    const char* awaited = nullptr;
    std::function<void()> whenShowing = [&] {
        CWnd* window = CLongWork::ShownWindow();
        CString text;
        if (window) window->GetDlgItemText(CProgressWnd::IDC_TEXT, text);
        if (!window || text != awaited) {
            CLongWork::OnFirstPumpForTest(whenShowing);
            return;
        }
        m_act();
    };
    auto actWhenShowing = [&](const char* text, std::function<void(CMainFrame&)> give) {
        return [&, text, give](LongWork&, CMainFrame& frame, CVeltoView&) {
            awaited = text;
            CProgressWnd::s_showAfterMs = 0;
            CLongWork::OnFirstPumpForTest(whenShowing);
            give(frame);
            CProgressWnd::s_showAfterMs = 1 << 30;
        };
    };
    const std::string debtorsCsv = m_root + "/debtors.csv", memoCsv = m_root + "/memo.csv", ledgerCsv = m_root + "/ledger.csv";
    std::ofstream(debtorsCsv, std::ios::binary) << (const char*)CString("債務者名,管理番号\r\n新規　太郎,900\r\n");
    std::ofstream(memoCsv, std::ios::binary) << (const char*)CString("管理番号\r\n003\r\n");
    std::ofstream(ledgerCsv, std::ios::binary) << "2024/1/10,500,,001,\r\n";
    // Last: they add debtors and folders the works above do not expect.
    const std::vector<Work> imports = {
        {"債務者のインポート", actWhenShowing("債務者を取り込んでいます...", [&](CMainFrame& frame) {
             Ui().AnswerFileDialog(debtorsCsv.c_str());
             frame.SendMessage(WM_COMMAND, 32937);
         }), false},
        {"メモ欄への文章の挿入", actWhenShowing("メモ欄に文章を挿入しています...", [&](CMainFrame& frame) {
             Ui().AnswerFileDialog(memoCsv.c_str());
             Ui().OnDialog(CInputBox::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
             frame.SendMessage(WM_COMMAND, 32902);
         }), false},
        {"入出金履歴のインポート", actWhenShowing("入出金の履歴を取り込んでいます...", [&](CMainFrame& frame) {
             Ui().AnswerFileDialog(ledgerCsv.c_str());
             frame.SendMessage(WM_COMMAND, 32916);
         }), false},
        {"サポート操作", actWhenShowing("データフォルダを作り直しています...", [&](CMainFrame& frame) {
             Ui().AnswerMessageBox(IDYES);
             Ui().AnswerMessageBox(IDYES);
             Ui().OnDialog(CInputBox::IDD, [&](CDialogDriver& d) {
                 d.SetText(CInputBox::IDC_VALUE, (m_root + "/update").c_str());
                 d.Click(IDOK);
             });
             frame.SendMessage(WM_COMMAND, 32934);
         }), false},
        {"本店情報の自動付加", actWhenShowing("本店情報を付加しています...", [](CMainFrame& frame) {
             Ui().OnDialog(CAdjustHonten::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
             frame.SendMessage(WM_COMMAND, ID_AUTO_FIX_HEAD_OFFICES);
         }), false},
        {"the office's account carried to every debtor", actWhenShowing("入金用の口座情報を変更しています...", [](CMainFrame& frame) {
             UserEnv().env.account.Number = "1234567";
             Ui().OnDialog(CUserInfo::IDD, [](CDialogDriver& d) {
                 d.Click(CUserInfo::IDC_ACCOUNT);
                 d.Click(IDOK);
             });
             Ui().OnDialog(CAccountSmall::IDD, [](CDialogDriver& d) {
                 d.SetText(CAccountSmall::IDC_NUMBER, "9999999");
                 d.Click(IDOK);
             });
             Ui().AnswerMessageBox(IDYES);
             frame.SendMessage(WM_COMMAND, 32803);  // 使用者情報
         }), false},
        {"単独復元 of several debtors", actWhenShowing("債務者を復活しています...", [&](CMainFrame& frame) {
             // Five debtors with an automatic backup, chosen beside the row at hand.
             for (int i = 1; i <= 5; ++i) {
                 const int row = RowOf(CString::Printf("債務者%03d", i));
                 ASSERT_GE(row, 0);
                 const CString file = static_cast<CDataFolder*>(m_view->ItemOfRow(row)->data)->GetPath();
                 std::filesystem::copy_file(ToNativePath(file), ToNativePath(MakeBakPath(file)),
                                            std::filesystem::copy_options::overwrite_existing);
                 List().SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
             }
             Ui().AnswerMessageBox(IDYES);
             frame.SendMessage(WM_COMMAND, ID_RESTORE_AUTO);
         })},
    };
    works.insert(works.end(), imports.begin(), imports.end());
    const Act acts[] = {Act::CloseBox, Act::AltF4, Act::KeysAndDoubleClick, Act::Backup, Act::Batch, Act::LeftBar,
                        Act::EnterOnDebtor};
    Start();
    for (const Work& work : works) {
        for (Act act : acts) {
            SCOPED_TRACE(CodePage::ToUtf8(CString(work.name)) + " x " + CodePage::ToUtf8(CString(NameOf(act))));
            Ui().Reset();
            // Enter is pressed on a debtor (it opens the case), the other keys on the folder.
            const int current = RowOf(act == Act::EnterOnDebtor ? "債務者000" : "支店");
            ASSERT_GE(current, 0);
            List().SetItemState(current, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            bool acted = false;
            m_act = [&] {
                acted = true;
                switch (act) {
                    case Act::CloseBox: UiInput::CloseByDesktop(m_frame); break;
                    case Act::AltF4: m_frame->SendMessage(WM_SYSCOMMAND, SC_CLOSE); break;
                    case Act::KeysAndDoubleClick: {
                        const CPoint at = PointOfRow(RowOf("支店"));
                        UiInput::Key(&List(), VK_RIGHT);
                        UiInput::Key(&List(), VK_LEFT);
                        UiInput::Key(&List(), VK_RIGHT);
                        UiInput::Mouse(&List(), MouseAction::DoubleClick, at);
                        break;
                    }
                    case Act::Backup: ASSERT_TRUE(UiInput::ClickToolbarCommand(m_frame, ID_BACKUP)); break;
                    case Act::Batch: ASSERT_TRUE(UiInput::ClickToolbarCommand(m_frame, ID_BATCH)); break;
                    case Act::LeftBar: {
                        CWnd* chart = m_frame->m_wndNavigation.GetDlgItem(1004);
                        ASSERT_NE(chart, nullptr);
                        CRect r;
                        chart->GetClientRect(&r);
                        UiInput::Mouse(chart, MouseAction::Click, r.CenterPoint());
                        break;
                    }
                    case Act::EnterOnDebtor: UiInput::Key(&List(), VK_RETURN); break;
                }
            };
            CLongWork::OnFirstPumpForTest(m_act);
            work.run(*this, *m_frame, *m_view);
            CLongWork::OnFirstPumpForTest(nullptr);
            CUiDriver::Pump();
            EXPECT_TRUE(acted) << "the work never let events through";
            EXPECT_FALSE(CLongWork::Running());
            ASSERT_EQ(m_app->m_pMainWnd, m_frame) << "the program closed in the middle of the work";
            EXPECT_TRUE(m_frame->IsWindowEnabled());
            bool told = false;
            const CString refused = work.canStop ? kCloseRefused : kCloseRefusedUntilDone;
            for (const CMessageBoxRecord& box : Ui().MessageBoxes()) told = told || box.text == refused;
            EXPECT_EQ(told, act == Act::CloseBox || act == Act::AltF4);
            // No key or click reached the list: 支店 is still closed, the list is still shown.
            EXPECT_LT(RowOf("江藤五郎"), 0);
            EXPECT_EQ(m_app->m_nView, 0);
            EXPECT_EQ(m_frame->GetActiveView(), m_view);
            Ui().ExpectNoLeftovers();
        }
    }
    // The program is whole afterwards: the folder opens, and the close box closes it.
    m_view->OnToggleItem(m_view->ItemOfRow(RowOf("支店")));
    EXPECT_GE(RowOf("江藤五郎"), 0);
}

// The close of the work's own window, by the desktop or by Alt+F4 (the system menu's 閉じる), asks
// before it stops the work; No lets it run on.
TEST_F(LongWork, ClosingTheProgressWindowAsksBeforeItStops) {
    Start();
    const std::vector<std::pair<const char*, std::function<void(CProgressWnd&)>>> closes = {
        {"the close box", [](CProgressWnd& p) { UiInput::CloseByDesktop(&p); }},
        {"Alt+F4", [](CProgressWnd& p) { p.SendMessage(WM_SYSCOMMAND, SC_CLOSE); }},
    };
    for (const auto& [how, close] : closes) {
        for (int answer : {IDNO, IDYES}) {
            SCOPED_TRACE(std::string(how) + (answer == IDYES ? ", Yes" : ", No"));
            Ui().Reset();
            CProgressWnd::s_showAfterMs = 0;
            bool stopped = false;
            int reached = 0;
            {
                CProgressWnd progress(m_frame, "債務者のデータを読み込んでいます...", 100);
                for (int i = 1; i <= 100 && !stopped; ++i) {
                    if (i == 5) {
                        Ui().AnswerMessageBox(answer);
                        close(progress);
                    }
                    stopped = !progress.Step(i);
                    reached = i;
                }
            }
            ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
            EXPECT_EQ(Ui().MessageBoxes()[0].text, CString("処理を中止しますか？"));
            EXPECT_EQ(stopped, answer == IDYES);
            EXPECT_EQ(reached, answer == IDYES ? 5 : 100);
        }
        // Work that cannot stop says so and runs on.
        Ui().Reset();
        {
            CProgressWnd progress(m_frame, "債務者一覧を読み込んでいます...", 10, false);
            progress.Step(1);
            close(progress);
            EXPECT_TRUE(progress.Step(2));
        }
        EXPECT_EQ(Ui().LastMessageBoxText(), "この処理は中止できません。処理が終わるまでお待ちください。");
    }
}

// Keys on the work's own window: Enter does not take the window away from the work it shows, Esc
// is 中止 (asked nothing: the clerk pressed it on the window of the work).
TEST_F(LongWork, KeysOnTheProgressWindowKeepItWithItsWork) {
    Start();
    CProgressWnd::s_showAfterMs = 0;
    for (UINT key : {(UINT)VK_RETURN, (UINT)VK_ESCAPE}) {
        SCOPED_TRACE(key == VK_RETURN ? "Enter" : "Esc");
        bool stopped = false;
        int reached = 0;
        {
            CProgressWnd progress(m_frame, "債務者のデータを読み込んでいます...", 100);
            for (int i = 1; i <= 100 && !stopped; ++i) {
                if (i == 5) {
                    UiInput::Key(&progress, key);
                    EXPECT_TRUE(progress.IsWindowVisible());
                }
                stopped = !progress.Step(i);
                reached = i;
            }
        }
        EXPECT_EQ(stopped, key == VK_ESCAPE);
        EXPECT_EQ(reached, key == VK_ESCAPE ? 5 : 100);
    }
}

// The forced update hands over to the downloader and closes the program: the close it posts from
// inside the work is taken once the work has ended, not refused as a close in the middle of it.
TEST_F(LongWork, TheForcedUpdateClosesTheProgramOnceItHasHandedOver) {
    const std::string downloader = m_root + "/prog/download";
    std::ofstream(downloader) << "#!/bin/sh\nexit 0\n";
    std::filesystem::permissions(downloader, std::filesystem::perms::owner_all);
    Start();
    SystemClock::SetSleepForTest([](unsigned) {});
    m_frame->SendMessage(WM_COMMAND, 32938);
    EXPECT_TRUE(CUiDriver::PumpUntil([&] { return m_app->m_pMainWnd == nullptr; }, 10000));
    for (const CMessageBoxRecord& box : Ui().MessageBoxes()) EXPECT_NE(box.text, kCloseRefused);
}

namespace {

// Every node of the debtor tree.
void CollectNodes(const CDataFolderArray& level, std::set<const void*>& out) {
    for (int i = 0; i < level.GetSize(); ++i) {
        out.insert(level[i]);
        CollectNodes(level[i]->children, out);
    }
}

}  // namespace

// Every rebuild of the debtor list reaches the view that shows its rows, the debtor list or the
// progress chart, in the same call: afterwards every row stands for a node of the new tree, and
// opening a folder there works on the new nodes.
TEST_F(LongWork, EveryRebuildOfTheDebtorListReachesTheShownViewsRows) {
    Start();
    struct Rebuild {
        const char* name;
        std::function<void(CMainFrame&)> run;
    };
    const std::vector<Rebuild> rebuilds = {
        {"すべてを表示", [](CMainFrame& f) { f.SendMessage(WM_COMMAND, ID_SHOW_ALL); }},
        {"未処理の債務者のみ", [](CMainFrame& f) { f.SendMessage(WM_COMMAND, ID_SHOW_UNPROCESSED); }},
        {"a data-folder change", [](CMainFrame& f) { f.RebuildDebtorList(); }},
        {"a restore of every debtor",
         [](CMainFrame& f) { f.m_debtors.RebuildDebtorList(AppFolders().dataFolder, true); }},
    };
    for (int viewIndex : {0, 2}) {
        m_app->SwitchView(viewIndex);
        for (const Rebuild& rebuild : rebuilds) {
            SCOPED_TRACE(CodePage::ToUtf8(CString(rebuild.name)) + (viewIndex ? " on the chart" : " on the list"));
            auto* view = dynamic_cast<CTreeListView*>(m_frame->GetActiveView());
            ASSERT_NE(view, nullptr);
            auto* shown = dynamic_cast<CTreeListBase*>(view);
            rebuild.run(*m_frame);
            std::set<const void*> nodes;
            CollectNodes(m_frame->m_debtors.root, nodes);
            const int rows = view->GetListCtrl().GetItemCount();
            ASSERT_EQ(rows, m_frame->m_debtors.root.GetSize());
            for (int r = 0; r < rows; ++r) ASSERT_TRUE(nodes.count(shown->ItemOfRow(r)->data)) << r;
            // Opening 支店 there reads the new node.
            int branch = -1;
            for (int r = 0; r < rows; ++r)
                if (shown->ItemOfRow(r)->texts[0] == "支店") branch = r;
            ASSERT_GE(branch, 0);
            view->OnToggleItem(shown->ItemOfRow(branch));
            EXPECT_EQ(view->GetListCtrl().GetItemCount(), rows + 2);
        }
    }
    m_app->SwitchView(0);
}

// ToDo, then 進捗管理 before the to-do list has loaded: the second switch waits for the first.
TEST_F(LongWork, AViewSwitchDuringAnotherViewsLoadWaitsForIt) {
    Start();
    bool acted = false;
    CLongWork::OnFirstPumpForTest([&] {
        acted = true;
        m_app->SwitchView(2);
    });
    m_app->SwitchView(3);
    EXPECT_TRUE(acted);
    EXPECT_EQ(m_app->m_nView, 2);
    EXPECT_NE(dynamic_cast<CChartView*>(m_frame->GetActiveView()), nullptr);
    m_app->SwitchView(0);
    EXPECT_NE(dynamic_cast<CVeltoView*>(m_frame->GetActiveView()), nullptr);
}

// The XML export walks a list of its own: another command emptying the shared list of loaded
// debtors, or a second XML出力, in the middle of the writing leaves the file whole.
TEST_F(LongWork, TheXmlExportWritesEveryDebtorWhateverHappensToTheSharedList) {
    Start();
    const std::string out = m_root + "/all.xml";
    Ui().OnDialog(161, [&](CDialogDriver& d) {
        d.SetText(1084, out.c_str());
        d.Click(IDOK);
    });
    bool acted = false;
    std::function<void()> whileWriting = [&] {
        if (!m_view->m_pXmlOut || m_view->m_pXmlOut->m_strDebtor.IsEmpty()) {
            CLongWork::OnFirstPumpForTest(whileWriting);  // still loading: look again at the next pump
            return;
        }
        acted = true;
        m_frame->m_debtors.loadedList.RemoveAll();  // as 一括処理 leaves it
        m_frame->SendMessage(WM_COMMAND, 32907);  // no second export starts: its name is not even asked
    };
    CLongWork::OnFirstPumpForTest(whileWriting);
    m_frame->SendMessage(WM_COMMAND, 32907);
    CLongWork::OnFirstPumpForTest(nullptr);
    EXPECT_TRUE(acted);
    std::ifstream in(out, std::ios::binary);
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t cases = 0;
    for (size_t at = xml.find("<Cust ID='"); at != std::string::npos; at = xml.find("<Cust ID='", at + 1)) ++cases;
    EXPECT_EQ(cases, (size_t)kTopDebtors + 2);
    EXPECT_NE(xml.find("</velto>"), std::string::npos);
    EXPECT_EQ(Ui().MessageBoxes().size(), 0u) << Ui().LastMessageBoxText();
}

// The bulk window works on the main window's loaded debtors while it is open: closing the main
// window then is refused as during long work, and the bulk window goes on with its rows; once it
// has closed, the program closes.
TEST_F(LongWork, TheProgramsCloseWaitsForTheBulkWindow) {
    Start();
    const std::vector<std::pair<const char*, std::function<void()>>> closes = {
        {"the close box", [&] { UiInput::CloseByDesktop(m_frame); }},
        {"Alt+F4", [&] { m_frame->SendMessage(WM_SYSCOMMAND, SC_CLOSE); }},
        {"Veltoraの終了", [&] { m_frame->SendMessage(WM_COMMAND, ID_APP_EXIT); }},
    };
    for (const auto& [how, close] : closes) {
        SCOPED_TRACE(how);
        Ui().Reset();
        bool shown = false;
        Ui().OnDialog(CMenuMain::IDD, [&](CDialogDriver& d) {
            auto& bulk = static_cast<CMenuMain&>(d.Dialog());
            const size_t rows = bulk.Debtors().size();
            close();
            CUiDriver::Pump();
            ASSERT_EQ(m_app->m_pMainWnd, m_frame) << "the program closed under the bulk window";
            ASSERT_EQ(bulk.Debtors().size(), rows);
            // The rows the window borrowed are still the frame's.
            auto* page = dynamic_cast<CMenuPage1*>(bulk.CurrentPage());
            ASSERT_NE(page, nullptr);
            page->RefreshList();
            shown = true;
            d.End(IDCANCEL);
        });
        m_frame->SendMessage(WM_COMMAND, ID_BATCH);
        CUiDriver::Pump();
        EXPECT_TRUE(shown);
        ASSERT_EQ(m_app->m_pMainWnd, m_frame);
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
        EXPECT_EQ(Ui().MessageBoxes()[0].text, kCloseRefused);
    }
    UiInput::CloseByDesktop(m_frame);
    EXPECT_TRUE(CUiDriver::PumpUntil([&] { return m_app->m_pMainWnd == nullptr; }, 10000));
}

// A command that reached the main window while 一括処理 read every debtor (a key the list had
// queued) waits for the bulk window too: 最新の状態に更新 then would free the rows the window works on.
// It comes once the bulk window has closed.
TEST_F(LongWork, ACommandQueuedForTheMainWindowWaitsForTheBulkWindow) {
    for (int i = 0; i < 3; ++i) Debtor(std::to_string(1000 + i) + ".CUS", 1000 + i, CString::Printf("債務者%03d", i), true);
    Start();
    bool posted = false, shown = false, rowsKept = false, reloadedAfter = false;
    CLongWork::OnFirstPumpForTest([&] {
        posted = true;
        m_view->PostMessage(WM_COMMAND, ID_RELOAD_LIST);
    });
    const CString unread = "読み直す前";
    auto marked = [&] {
        size_t n = 0;
        for (INT_PTR i = 0; i < m_frame->m_debtors.custList.GetSize(); ++i) n += m_frame->m_debtors.custList[i]->Name == unread;
        return n;
    };
    Ui().OnDialog(CMenuMain::IDD, [&](CDialogDriver& d) {
        auto& bulk = static_cast<CMenuMain&>(d.Dialog());
        // A name only the rows in memory hold: a reading of the list from disk takes it away.
        for (CCust* c : bulk.Debtors()) c->Name = unread;
        CUiDriver::Pump();  // what the window's own loop would let through
        rowsKept = bulk.Debtors().size() == 3 && marked() == 3;
        shown = true;
        d.End(IDCANCEL);
    });
    m_frame->SendMessage(WM_COMMAND, ID_BATCH);
    CLongWork::OnFirstPumpForTest(nullptr);
    CUiDriver::Pump();
    reloadedAfter = marked() == 0;
    ASSERT_TRUE(posted);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(rowsKept) << "the list was read again under the bulk window";
    EXPECT_TRUE(reloadedAfter) << "the queued command never came";
    Ui().ExpectNoLeftovers();
}

// Only the program's close says why it waits: the close box or Alt+F4 of another window held by the
// work (a dialog open when it began, the case window) does nothing and says nothing, and the work
// ends whole with that window still open.
TEST_F(LongWork, OnlyTheProgramsCloseSaysTheWorkIsRunning) {
    Start();
    const std::vector<std::pair<const char*, std::function<void(CWnd&)>>> closes = {
        {"the close box", [](CWnd& w) { UiInput::CloseByDesktop(&w); }},
        {"Alt+F4", [](CWnd& w) { w.SendMessage(WM_SYSCOMMAND, SC_CLOSE); }},
    };
    for (const auto& [how, close] : closes) {
        SCOPED_TRACE(how);
        Ui().Reset();
        bool acted = false, stillOpen = false;
        // A modeless window of the main window, open before the work: a dialog of the program.
        CDialog other(CYomiOption::IDD, m_frame);
        ASSERT_TRUE(other.Create(CYomiOption::IDD, m_frame));
        other.ShowWindow(SW_SHOW);
        CLongWork::OnFirstPumpForTest([&] {
            acted = true;
            close(other);
            CUiDriver::Pump();
            stillOpen = other.GetSafeHwnd() != nullptr;
        });
        m_view->SendMessage(WM_COMMAND, ID_RELOAD_LIST);
        CLongWork::OnFirstPumpForTest(nullptr);
        CUiDriver::Pump();
        EXPECT_TRUE(acted);
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(Ui().MessageBoxes().size(), 0u) << Ui().LastMessageBoxText();
        if (other.GetSafeHwnd()) other.DestroyWindow();
        Ui().ExpectNoLeftovers();
    }
}

// Another PC holds a case that long work over every debtor must rewrite: the question it asks in
// the middle of the work takes the clerk's answer, whether or not the work's window has shown yet,
// while the program's own windows still take nothing.
TEST_F(LongWork, AQuestionAskedInTheMiddleOfTheWorkTakesTheClerksAnswer) {
    Start();
    // Each rewrite's own question comes first, then the command is given.
    const struct {
        const char* name;
        std::function<void()> answerItsDialog;
        UINT command;
        const char* what;
    } rewrites[] = {
        {"読みの統一", [] { Ui().OnDialog(CYomiOption::IDD, [](CDialogDriver& d) { d.Click(IDOK); }); },
         ID_UNIFY_READINGS, "読み"},
        {"担当者名の変更",
         [] {
             Ui().OnDialog(CChangeTantou::IDD, [](CDialogDriver& d) {
                 d.SetText(CChangeTantou::IDC_OLD, "田中");
                 d.SetText(CChangeTantou::IDC_NEW, "鈴木");
                 d.Click(IDOK);
             });
         },
         ID_CHANGE_TANTOU, "担当者名"},
    };
    for (const auto& rewrite : rewrites) {
        for (int shownAfter : {1 << 30, 0}) {
            SCOPED_TRACE(CodePage::ToUtf8(CString(rewrite.name)) +
                         (shownAfter ? ", before the work's window shows" : ", with the work's window shown"));
            Ui().Reset();
            CProgressWnd::s_showAfterMs = shownAfter;
            CFile elsewhere;
            // The list named the file after its case (0x3ED).
            ASSERT_TRUE(elsewhere.Open((m_data + "/3ED.CUS").c_str(), CFile::modeWrite | CFile::shareDenyWrite));
            int asked = 0;
            bool answered = false;
            rewrite.answerItsDialog();
            Ui().OnDialog(CCheckRetry::IDD, [&](CDialogDriver& d) {
                ++asked;
                EXPECT_TRUE(d.Dialog().IsWindowEnabled()) << "the question takes no answer";
                EXPECT_TRUE(CLongWork::Running());
                EXPECT_FALSE(m_frame->IsWindowEnabled());
                // The clerk tries the list first, and a command a key had queued comes due; then the
                // clerk answers.
                UiInput::Key(&List(), VK_RETURN);
                m_frame->PostMessage(WM_COMMAND, ID_BACKUP);
                CUiDriver::Pump();
                d.Click(IDCANCEL);
                answered = true;
            });
            bool backupAfter = false;
            Ui().OnDialog(CBackupDir::IDD, [&](CDialogDriver& d) {
                backupAfter = answered && !CLongWork::Running();
                d.End(IDCANCEL);
            });
            m_frame->SendMessage(WM_COMMAND, rewrite.command);
            elsewhere.Close();
            CUiDriver::Pump();
            EXPECT_EQ(asked, 1);
            EXPECT_TRUE(backupAfter) << "the queued command ran in the middle of the work";
            EXPECT_FALSE(CLongWork::Running());
            EXPECT_TRUE(m_frame->IsWindowEnabled());
            EXPECT_EQ(Ui().LastMessageBoxText(),
                      CString("次の債務者は他のPCで使用中などのため、") + rewrite.what + "を変更していません。\n債務者005");
            Ui().ExpectNoLeftovers();
        }
    }
}

// The close of the program while a view's load runs (the main window is between its views then) is
// refused and says why, as during any other long work.
TEST_F(LongWork, TheProgramsCloseDuringAViewsLoadSaysWhy) {
    Start();
    bool acted = false;
    CLongWork::OnFirstPumpForTest([&] {
        acted = true;
        UiInput::CloseByDesktop(m_frame);
    });
    m_app->SwitchView(3);
    CLongWork::OnFirstPumpForTest(nullptr);
    CUiDriver::Pump();
    EXPECT_TRUE(acted);
    ASSERT_EQ(m_app->m_pMainWnd, m_frame);
    EXPECT_EQ(Ui().LastMessageBoxText(), kCloseRefused);
    m_app->SwitchView(0);
}

namespace {

// A listening socket nobody serves: a post connects and waits for an answer that never comes.
struct StalledServer {
    StalledServer() {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof at;
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&at), size) != 0 || listen(fd, 16) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size) != 0)
            return;
        port = ntohs(at.sin_port);
    }
    ~StalledServer() {
        if (fd >= 0) close(fd);
    }
    bool Waiting() const {
        pollfd p{fd, POLLIN, 0};
        return poll(&p, 1, 0) > 0;
    }
    int Posts() const {
        fcntl(fd, F_SETFL, O_NONBLOCK);
        int posts = 0;
        for (int c; (c = accept(fd, nullptr, nullptr)) >= 0; ++posts) close(c);
        return posts;
    }
    int fd = -1;
    unsigned port = 0;
};

std::string LongWorkRead(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> LongWorkFilesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// One work stopped with 中止 in its middle: how it starts, when the clerk stops it (true once the
// work is where the stop is meant to land), what it must leave, and what it says.
struct StoppedWork {
    const char* name;
    std::function<void()> arrange;
    std::function<bool()> stopNow;
    std::function<void()> run;
    std::function<void()> check;
    const char* told;  // the start of what the clerk is told
};

}  // namespace

// Whatever the work, 中止 in its middle leaves the earlier result (or none where there was none)
// and says how far the work got: the XML export over an earlier full one, the upload to a server
// that keeps the post waiting, the court-date overview's and the to-do list's loads of every
// debtor, the merge of the document folders while it still reads them. What it says it did counts
// only what was done: not a case another PC held, nor a notice whose form the clerk left unchosen.
TEST_F(LongWork, AStoppedWorkLeavesTheEarlierResultAndSaysHowFarItGot) {
    const std::string out = m_root + "/all.xml", config = m_root + "/config", mergeFrom = m_root + "/otherdoc";
    // The bulk window's own work has begun (its button was pressed).
    bool inBulkWork = false;
    // A case another PC holds open; whether the work asked the question at which the clerk stops it.
    std::unique_ptr<CFile> held;
    bool askedHere = false;
    // The to-do view's rebuilds before the work.
    int rebuildsBefore = 0;
    StalledServer server;
    ASSERT_NE(server.port, 0u);
    Start();
    const std::vector<StoppedWork> works = {
        {"XML出力 once writing has begun",
         [&] {
             std::ofstream(out, std::ios::binary) << "earlier";
             Ui().OnDialog(161, [&](CDialogDriver& d) {
                 d.SetText(1084, out.c_str());
                 d.Click(IDOK);
             });
         },
         [&] { return m_view->m_pXmlOut && !m_view->m_pXmlOut->m_strDebtor.IsEmpty(); },
         [&] { m_frame->SendMessage(WM_COMMAND, 32907); },
         [&] {
             EXPECT_EQ(LongWorkRead(out), "earlier");
             for (const std::string& name : LongWorkFilesIn(m_root)) EXPECT_FALSE(IsReplacementTempName(name)) << name;
             EXPECT_NE(Ui().LastMessageBoxText().Find("出力先のファイルは変更していません。"), -1);
         },
         "XML出力を中止しました（242件中"},
        {"WEBサーバーに送信 to a server that keeps the post waiting",
         [&] {
             std::ofstream(config + "/velto.xml", std::ios::binary) << "earlier";
             CSettingsStore::Instance().WriteProfileString("env", "UploadUrl",
                                                          CString::Printf("http://127.0.0.1:%u/parsexml.php", server.port));
         },
         [&] { return server.Waiting(); },
         [&] { m_frame->SendMessage(WM_COMMAND, 32897); },
         [&] {
             // One debtor's post reached the server, no second one; the copy of the last one sent
             // stays, and no waiting file is left.
             EXPECT_EQ(server.Posts(), 1);
             EXPECT_EQ(LongWorkRead(config + "/velto.xml"), "earlier");
             for (const std::string& name : LongWorkFilesIn(config)) EXPECT_EQ(name.find("velto-upload-"), std::string::npos) << name;
             CSettingsStore::Instance().WriteProfileString("env", "UploadUrl", "http://127.0.0.1:1/parsexml.php");
         },
         "WEBサーバーへの送信を中止しました（242件中0件を送信）。"},
        {"最新版の確認 of 自動バージョンアップ while the server keeps the question waiting",
         [&] {
             LongWorkWebServer(server.port);
             CProgressWnd::s_showAfterMs = 0;
             Ui().OnDialog(CVersionUpDlg::IDD, [](CDialogDriver& d) {
                 EXPECT_EQ(d.Text(CVersionUpDlg::IDC_TEXT),
                           "更新情報の取得に失敗しました。電話で問い合わせるか，後でやり直してください。");
                 d.End(IDCANCEL);
             });
         },
         [&] { return server.Waiting(); },
         [&] { m_frame->SendMessage(WM_COMMAND, 32858); },
         [&] {
             EXPECT_EQ(server.Posts(), 1);
             EXPECT_TRUE(Ui().MessageBoxes().empty()) << Ui().LastMessageBoxText();
             LongWorkWebServer(0);
         },
         ""},
        {"債権者DB強制更新 while the server keeps the list waiting",
         [&] {
             LongWorkWebServer(server.port);
             std::ofstream(ToNativePath(AppServices().otherFolder + "/Credit.lst"), std::ios::binary) << "earlier";
             Ui().AnswerMessageBox(IDYES);
             CProgressWnd::s_showAfterMs = 0;
         },
         [&] { return server.Waiting(); },
         [&] { m_frame->SendMessage(WM_COMMAND, 32936); },
         [&] {
             EXPECT_EQ(server.Posts(), 1);
             EXPECT_EQ(LongWorkRead(ToNativePath(AppServices().otherFolder + "/Credit.lst")), "earlier");
             // The question alone: a stop is no failure of the connection.
             EXPECT_EQ(Ui().MessageBoxes().size(), 1u) << Ui().LastMessageBoxText();
             LongWorkWebServer(0);
         },
         "債権者データベースCredit.lstを新しいものに置き換えます。"},
        {"裁判日程一覧's load",
         [&] {
             CProgressWnd::s_showAfterMs = 0;
             Ui().OnDialog(CCourtView::IDD, [](CDialogDriver& d) {
                 ADD_FAILURE() << "a list of part of the debtors was shown";
                 d.End(IDOK);
             });
         },
         [] { return true; },
         [&] { m_frame->SendMessage(WM_COMMAND, ID_SCHEDULE_COURT_LIST); },
         [&] { Ui().Reset(); },
         "債務者の読み込みを中止したため、裁判日程一覧は表示しません。"},
        {"書類の保存先フォルダの結合 while it reads the folders",
         [&] {
             for (int i = 0; i < 30; ++i) {
                 std::filesystem::create_directories(mergeFrom + "/" + std::to_string(1000 + i));
                 std::ofstream(mergeFrom + "/" + std::to_string(1000 + i) + "/a.txt") << "a";
             }
             Ui().OnDialog(CSelectFolder::IDD, [&](CDialogDriver& d) {
                 d.SetText(CSelectFolder::IDC_FOLDER, mergeFrom.c_str());
                 d.Click(IDOK);
             });
         },
         [] { return true; },
         [&] { m_frame->SendMessage(WM_COMMAND, 32932); },
         [&] {
             std::error_code ec;
             for (auto it = std::filesystem::recursive_directory_iterator(m_root + "/prog", ec);
                  !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
                 EXPECT_NE(it->path().filename(), "a.txt") << it->path();
         },
         "中止しました。それまでに0件のファイルをコピーしました。"},
        {"全て請求済み in the bulk window",
         [&] {
             for (int i = 0; i < 3; ++i)
                 Debtor(std::to_string(1000 + i) + ".CUS", 1000 + i, CString::Printf("債務者%03d", i), true, true);
             CProgressWnd::s_showAfterMs = 0;
         },
         [&] { return inBulkWork; },
         [&] {
             Ui().OnDialog(CMenuMain::IDD, [&](CDialogDriver& d) {
                 auto* page = dynamic_cast<CMenuPage1*>(static_cast<CMenuMain&>(d.Dialog()).CurrentPage());
                 ASSERT_NE(page, nullptr);
                 inBulkWork = true;
                 CDialogDriver(*page).Click(CMenuPage1::IDC_MARK_ALL);
                 inBulkWork = false;
                 d.End(IDCANCEL);
             });
             m_frame->SendMessage(WM_COMMAND, ID_BATCH);
         },
         [&] {
             // Stopped before the first debtor: none was billed.
             for (int i = 0; i < 3; ++i) {
                 CCust c;
                 c.filePath = (m_data + "/" + std::to_string(1000 + i) + ".CUS").c_str();
                 ASSERT_EQ(c.ReloadIfNewer(true), 1);
                 EXPECT_EQ(c.Demand.bills.GetSize(), 0) << i;
             }
         },
         "請求済みへの変更を中止しました（3件中0件を変更）。"},
        {"印刷 of each chosen debtor in the bulk window",
         [&] {
             for (int i = 3; i < 5; ++i)
                 Debtor(std::to_string(1000 + i) + ".CUS", 1000 + i, CString::Printf("債務者%03d", i), true);
             CProgressWnd::s_showAfterMs = 0;
         },
         [&] { return inBulkWork; },
         [&] {
             Ui().OnDialog(CMenuMain::IDD, [&](CDialogDriver& d) {
                 auto* page = dynamic_cast<CMenuPage1*>(static_cast<CMenuMain&>(d.Dialog()).CurrentPage());
                 ASSERT_NE(page, nullptr);
                 Ui().OnDialog(CSelectCust::IDD, [&](CDialogDriver& c) {
                     c.Click(CSelectCust::IDC_SELECT_ALL);
                     inBulkWork = true;
                     c.Click(IDOK);
                 });
                 CDialogDriver(*page).Click(CMenuPage1::IDC_PRINT_EACH);
                 inBulkWork = false;
                 d.End(IDCANCEL);
             });
             m_frame->SendMessage(WM_COMMAND, ID_BATCH);
         },
         [] {},  // no form was asked for: no notice was begun
         "通知書の作成を中止しました（2件中0件を作成）。"},
        {"全て請求済み stopped at a case another PC holds",
         [&] {
             // Each of the three has an advance to bill.
             for (int i = 0; i < 3; ++i) {
                 CCust c;
                 c.filePath = (m_data + "/" + std::to_string(1000 + i) + ".CUS").c_str();
                 ASSERT_EQ(c.ReloadIfNewer(true), 1);
                 auto* advance = new CDaifuku;
                 advance->Val = 1200;
                 advance->Comment = "切手代";
                 advance->TatekaeFlag = 1;
                 c.Demand.ledger.Add(advance);
                 c.SetModified();
                 ASSERT_TRUE(c.SaveToFile());
             }
             held = std::make_unique<CFile>();
             ASSERT_TRUE(held->Open((m_data + "/1001.CUS").c_str(), CFile::modeWrite | CFile::shareDenyWrite));
             CProgressWnd::s_showAfterMs = 0;
         },
         [&] { return askedHere; },
         [&] {
             Ui().OnDialog(CMenuMain::IDD, [&](CDialogDriver& d) {
                 auto* page = dynamic_cast<CMenuPage1*>(static_cast<CMenuMain&>(d.Dialog()).CurrentPage());
                 ASSERT_NE(page, nullptr);
                 Ui().OnDialog(CPaymentDone::IDD, [](CDialogDriver& c) { c.Click(IDOK); });
                 // The clerk gives up on the held case, then presses 中止.
                 Ui().OnDialog(CCheckRetry::IDD, [&](CDialogDriver& c) {
                     askedHere = true;
                     AfxPumpWaitingMessages();
                     c.Click(IDCANCEL);
                 });
                 CDialogDriver(*page).Click(CMenuPage1::IDC_MARK_ALL);
                 d.End(IDCANCEL);
             });
             m_frame->SendMessage(WM_COMMAND, ID_BATCH);
         },
         [&] {
             held.reset();
             askedHere = false;
             // The first case was billed, the held one was not, the third was not reached.
             for (int i = 0; i < 3; ++i) {
                 CCust c;
                 c.filePath = (m_data + "/" + std::to_string(1000 + i) + ".CUS").c_str();
                 ASSERT_EQ(c.ReloadIfNewer(true), 1);
                 EXPECT_EQ(c.Demand.bills.GetSize(), i == 0 ? 1 : 0) << i;
             }
         },
         "請求済みへの変更を中止しました（3件中1件を変更）。"},
        {"印刷 stopped after the clerk chose no form for the first debtor",
         [&] { CProgressWnd::s_showAfterMs = 0; },
         [&] { return askedHere; },
         [&] {
             Ui().OnDialog(CMenuMain::IDD, [&](CDialogDriver& d) {
                 auto* page = dynamic_cast<CMenuPage1*>(static_cast<CMenuMain&>(d.Dialog()).CurrentPage());
                 ASSERT_NE(page, nullptr);
                 Ui().OnDialog(CSelectCust::IDD, [&](CDialogDriver& c) {
                     c.Click(CSelectCust::IDC_SELECT_ALL);
                     c.Click(IDOK);
                 });
                 // The first one's form: the clerk chooses none (no notice is made), then presses 中止.
                 Ui().OnDialog(159, [&](CDialogDriver& c) {
                     askedHere = true;
                     AfxPumpWaitingMessages();
                     c.End(IDCANCEL);
                 });
                 CDialogDriver(*page).Click(CMenuPage1::IDC_PRINT_EACH);
                 d.End(IDCANCEL);
             });
             m_frame->SendMessage(WM_COMMAND, ID_BATCH);
         },
         [&] { askedHere = false; },
         "通知書の作成を中止しました（3件中0件を作成）。"},
        {"メモ欄への文章の挿入 while it reads the debtors",
         [&] {
             std::ofstream(m_root + "/memo.csv", std::ios::binary) << (const char*)CString("管理番号\r\n003\r\n");
             Ui().AnswerFileDialog((m_root + "/memo.csv").c_str());
             Ui().OnDialog(CInputBox::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
             CProgressWnd::s_showAfterMs = 0;
         },
         [] { return true; },
         [&] { m_frame->SendMessage(WM_COMMAND, 32902); },
         [] {},
         "債務者の読み込みを中止したため、取り込んでいません。"},
        {"入出金履歴のインポート while it reads the debtors",
         [&] {
             std::ofstream(m_root + "/ledger.csv", std::ios::binary) << "2024/1/10,500,,001,\r\n";
             Ui().AnswerFileDialog((m_root + "/ledger.csv").c_str());
             CProgressWnd::s_showAfterMs = 0;
         },
         [] { return true; },
         [&] { m_frame->SendMessage(WM_COMMAND, 32916); },
         [] {},
         "債務者の読み込みを中止したため、取り込んでいません。"},
        {"the office's new account carried to every debtor while it reads the debtors",
         [&] {
             UserEnv().env.account.Number = "1234567";
             Ui().OnDialog(CUserInfo::IDD, [](CDialogDriver& d) {
                 d.Click(CUserInfo::IDC_ACCOUNT);
                 d.Click(IDOK);
             });
             Ui().OnDialog(CAccountSmall::IDD, [](CDialogDriver& d) {
                 d.SetText(CAccountSmall::IDC_NUMBER, "9999999");
                 d.Click(IDOK);
             });
             Ui().AnswerMessageBox(IDYES);
             CProgressWnd::s_showAfterMs = 0;
         },
         [] { return true; },
         [&] { m_frame->SendMessage(WM_COMMAND, 32803); },  // 使用者情報
         [] {},
         "債務者の読み込みを中止したため、債務者の口座情報は変更していません。"},
        {"単独復元 of five debtors",
         [&] {
             // Each backup holds another name than its case.
             for (int i = 1; i <= 5; ++i) {
                 const int row = RowOf(CString::Printf("債務者%03d", i));
                 ASSERT_GE(row, 0);
                 const CString file = static_cast<CDataFolder*>(m_view->ItemOfRow(row)->data)->GetPath();
                 CCust c;
                 c.ID = 1000 + i;
                 c.Name = "復活前";
                 c.CreditList.Add(new CSaikens);
                 c.filePath = MakeBakPath(file);
                 ASSERT_TRUE(c.SaveToFile());
                 List().SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
             }
             Ui().AnswerMessageBox(IDYES);
             CProgressWnd::s_showAfterMs = 0;
         },
         [&] {
             CString text;
             if (CWnd* w = CLongWork::ShownWindow()) w->GetDlgItemText(CProgressWnd::IDC_TEXT, text);
             return text == "債務者を復活しています...";
         },
         [&] { m_frame->SendMessage(WM_COMMAND, ID_RESTORE_AUTO); },
         [&] {
             for (int i = 1; i <= 5; ++i) EXPECT_GE(RowOf(CString::Printf("債務者%03d", i)), 0) << i;
             for (int r = 0; r < List().GetItemCount(); ++r) List().SetItemState(r, 0, LVIS_SELECTED);
         },
         "債務者の復活を中止しました（5件中0件を処理）。"},
        {"ToDo's load of every debtor",
         [&] { CProgressWnd::s_showAfterMs = 0; },
         [] { return true; },
         [&] { m_app->SwitchView(3); },
         [&] {
             auto* todo = dynamic_cast<CToDoListView*>(m_frame->GetActiveView());
             ASSERT_NE(todo, nullptr);
             EXPECT_TRUE(todo->m_items.empty()) << "the tasks of part of the office were listed";
             EXPECT_EQ(todo->m_list.GetItemCount(), 0);
             m_app->SwitchView(0);
             m_view = dynamic_cast<CVeltoView*>(m_frame->GetActiveView());
             ASSERT_NE(m_view, nullptr);
         },
         "債務者の読み込みを中止したため、ToDoリストは表示しません。"},
        {"一括処理's reading after the to-do list's load was stopped, with a case another PC made",
         [&] {
             // The to-do list shows nothing after its load was stopped; then another PC registers a
             // case, which the reading of every folder of 一括処理 meets.
             CProgressWnd::s_showAfterMs = 0;
             CLongWork::OnFirstPumpForTest([] {
                 CWnd* button = CLongWork::ShownWindow() ? CLongWork::ShownWindow()->GetDlgItem(IDCANCEL) : nullptr;
                 ASSERT_NE(button, nullptr);
                 CRect r;
                 button->GetClientRect(&r);
                 UiInput::Mouse(button, MouseAction::Click, r.CenterPoint());
             });
             m_app->SwitchView(3);
             auto* todo = dynamic_cast<CToDoListView*>(m_frame->GetActiveView());
             ASSERT_NE(todo, nullptr);
             ASSERT_EQ(Ui().LastMessageBoxText(), "債務者の読み込みを中止したため、ToDoリストは表示しません。");
             Ui().Reset();
             rebuildsBefore = todo->m_rebuilds;
             Debtor("1997.CUS", 1997, "久保九郎");
             Ui().OnDialog(CMenuMain::IDD, [](CDialogDriver& d) { d.End(IDCANCEL); });
         },
         [&] {
             auto* todo = dynamic_cast<CToDoListView*>(m_frame->GetActiveView());
             return todo && todo->m_rebuilds > rebuildsBefore;
         },
         [&] { m_frame->SendMessage(WM_COMMAND, ID_BATCH); },
         [&] {
             // Nobody stopped the to-do list's load this time.
             for (const auto& box : Ui().MessageBoxes())
                 EXPECT_EQ(box.text.Find("ToDoリストは表示しません"), -1) << CodePage::ToUtf8(box.text);
             m_app->SwitchView(0);
             m_view = dynamic_cast<CVeltoView*>(m_frame->GetActiveView());
             ASSERT_NE(m_view, nullptr);
         },
         ""},
        {"ToDo's load after a case another PC made meanwhile remade its rows",
         [&] {
             // Registered by the other PC since this one read the list: the load's reading of the
             // folders tells the view its rows changed.
             Debtor("1998.CUS", 1998, "後藤八郎");
             CProgressWnd::s_showAfterMs = 0;
         },
         [&] {
             auto* todo = dynamic_cast<CToDoListView*>(m_frame->GetActiveView());
             return todo && todo->m_rebuilds > 0;
         },
         [&] { m_app->SwitchView(3); },
         [&] {
             auto* todo = dynamic_cast<CToDoListView*>(m_frame->GetActiveView());
             ASSERT_NE(todo, nullptr);
             EXPECT_TRUE(todo->m_items.empty()) << "the tasks of part of the office were listed";
             EXPECT_EQ(todo->m_list.GetItemCount(), 0);
             m_app->SwitchView(0);
             m_view = dynamic_cast<CVeltoView*>(m_frame->GetActiveView());
             ASSERT_NE(m_view, nullptr);
         },
         "債務者の読み込みを中止したため、ToDoリストは表示しません。"},
        // Last: its folder adds debtors the counts above do not expect.
        {"XML出力 while it reads a folder another PC made",
         [&] {
             std::ofstream(out, std::ios::binary) << "earlier";
             std::filesystem::create_directories(ToNativePath(CString(m_data.c_str()) + "/後から"));
             for (int i = 0; i < 30; ++i)
                 Debtor("後から/" + std::to_string(2000 + i) + ".CUS", 2000 + i, CString::Printf("後から%03d", i));
             Ui().OnDialog(161, [&](CDialogDriver& d) {
                 d.SetText(1084, out.c_str());
                 d.Click(IDOK);
             });
             CProgressWnd::s_showAfterMs = 0;
         },
         [&] {
             return m_view->m_pXmlOut && m_view->m_pXmlOut->m_strDebtor.IsEmpty() &&
                    dynamic_cast<CProgressWnd*>(CLongWork::ShownWindow());
         },
         [&] { m_frame->SendMessage(WM_COMMAND, 32907); },
         [&] {
             EXPECT_EQ(LongWorkRead(out), "earlier");
             for (const std::string& name : LongWorkFilesIn(m_root)) EXPECT_FALSE(IsReplacementTempName(name)) << name;
             EXPECT_EQ(Ui().MessageBoxes().size(), 0u) << CodePage::ToUtf8(Ui().LastMessageBoxText());
         },
         ""},
    };
    for (const StoppedWork& work : works) {
        SCOPED_TRACE(CodePage::ToUtf8(CString(work.name)));
        Ui().Reset();
        CProgressWnd::s_showAfterMs = 1 << 30;
        work.arrange();
        bool stopped = false;
        std::function<void()> stop = [&] {
            CWnd* window = CLongWork::ShownWindow();
            if (!window || !work.stopNow()) {
                CLongWork::OnFirstPumpForTest(stop);  // not there yet: look again at the next pump
                return;
            }
            // The clerk presses 中止 on the work's window.
            CWnd* button = window->GetDlgItem(IDCANCEL);
            ASSERT_NE(button, nullptr);
            CRect r;
            button->GetClientRect(&r);
            UiInput::Mouse(button, MouseAction::Click, r.CenterPoint());
            stopped = true;
        };
        CLongWork::OnFirstPumpForTest(stop);
        work.run();
        CLongWork::OnFirstPumpForTest(nullptr);
        CUiDriver::Pump();
        EXPECT_TRUE(stopped) << "the work let no event through";
        EXPECT_FALSE(CLongWork::Running());
        EXPECT_TRUE(m_frame->IsWindowEnabled());
        EXPECT_EQ(Ui().LastMessageBoxText().Left((int)strlen(work.told)), CString(work.told));
        work.check();
    }
}

// A web upload that fails, whichever way (nobody listens, the post throws on its thread, whatever
// it throws), keeps the copy of the last document sent, leaves no waiting file and tells the clerk
// it failed.
TEST_F(LongWork, AFailedUploadKeepsTheLastDocumentSentAndSaysItFailed) {
    const std::string config = m_root + "/config";
    Start();
    struct Failure {
        const char* name;
        std::function<bool(CHttpFormPost&)> post;  // empty: the real post
        const char* told;
    };
    const std::vector<Failure> failures = {
        {"nobody listens", {}, "WEBサーバーに接続できません。"},
        {"the post throws an exception",
         [](CHttpFormPost&) -> bool { throw std::runtime_error("the transport gave up"); },
         "WEBサーバーとの通信に失敗しました。"},
        {"the post throws something that is no exception", [](CHttpFormPost&) -> bool { throw 7; },
         "WEBサーバーとの通信に失敗しました。"},
    };
    CSettingsStore::Instance().WriteProfileString("env", "UploadUrl", "http://127.0.0.1:1/parsexml.php");
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.name);
        Ui().Reset();
        std::ofstream(config + "/velto.xml", std::ios::binary) << "earlier";
        SetXmlPostForTest(failure.post);
        m_frame->SendMessage(WM_COMMAND, 32897);
        SetXmlPostForTest({});
        CUiDriver::Pump();
        EXPECT_FALSE(CLongWork::Running());
        EXPECT_TRUE(m_frame->IsWindowEnabled());
        EXPECT_EQ(LongWorkRead(config + "/velto.xml"), "earlier");
        for (const std::string& name : LongWorkFilesIn(config)) EXPECT_EQ(name.find("velto-upload-"), std::string::npos) << name;
        EXPECT_EQ(Ui().LastMessageBoxText(), CString(failure.told));
    }
}

namespace {

// Takes the connection waiting at the listening fd and reads one whole request from it, each wait
// bounded by ms; the connection stays open in held (closed by the caller).
bool LongWorkReadWholeRequest(int fd, int& held, int ms) {
    pollfd waiting{fd, POLLIN, 0};
    if (poll(&waiting, 1, ms) <= 0 || (held = accept(fd, nullptr, nullptr)) < 0) return false;
    std::string request;
    char buffer[4096];
    for (;;) {
        const size_t head = request.find("\r\n\r\n");
        if (head != std::string::npos) {
            const size_t at = request.find("Content-Length: ");
            const size_t length = at == std::string::npos ? 0 : std::stoul(request.substr(at + 16));
            if (request.size() >= head + 4 + length) return true;
        }
        pollfd more{held, POLLIN, 0};
        if (poll(&more, 1, ms) <= 0) return false;
        const ssize_t got = read(held, buffer, sizeof buffer);
        if (got <= 0) return false;
        request.append(buffer, (size_t)got);
    }
}

}  // namespace

// The template catalogue is fetched beside the windows: while its window lets events through
// (however long the clerk's doings there take), the question still goes on to the server, and 中止
// then ends the wait without a word.
TEST_F(LongWork, TheTemplateCatalogueFetchGoesOnWhileItsWindowTakesEvents) {
    StalledServer server;
    ASSERT_NE(server.port, 0u);
    Start();
    LongWorkWebServer(server.port);
    bool arrived = false, pressed = false;
    int held = -1;
    CLongWork::OnFirstPumpForTest([&] {
        arrived = LongWorkReadWholeRequest(server.fd, held, 20000);
        if (CWnd* window = CLongWork::ShownWindow()) {
            pressed = true;
            window->SendMessage(WM_COMMAND, MAKEWPARAM(CConnectShorui::IDC_STOP, BN_CLICKED), 0);
        }
    });
    std::vector<CKouho*> rows;
    EXPECT_FALSE(FetchCatalogue(*DocumentSession(), m_frame, rows));
    CLongWork::OnFirstPumpForTest(nullptr);
    if (held >= 0) close(held);
    LongWorkWebServer(0);
    EXPECT_TRUE(arrived) << "the question stood still while the window took events";
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(Ui().MessageBoxes().empty()) << Ui().LastMessageBoxText();
    EXPECT_FALSE(CLongWork::Running());
}

// What another PC does to a case while XML出力 writes reaches the file at the case's turn: a case
// saved since goes out as saved then, one whose file is gone (deleted, or its folder taken away) is
// left out and named once after the file is in place, and every other case goes out whole. A case
// whose head cannot be read when its folder is read is named in the same one list.
TEST_F(LongWork, TheXmlExportTakesEachCaseAsAnotherPcLeftItAtItsTurn) {
    const std::string out = m_root + "/all.xml";
    const std::string f6 = m_data + "/支店/F6.CUS", e5 = m_data + "/支店/E5.CUS";
    const struct {
        const char* what;
        std::function<void()> otherPc;
        std::vector<const char*> present, absent, named;
        const char* brokenHead;  // a file whose head cannot be read, there before the program starts
    } changes[] = {
        {"saves F6 under a new name",
         [&] {
             CCust c;
             c.ID = 0xF6;
             c.Name = "別のPCで保存";
             c.Yomi = "ちょうぼ";
             c.SetStage(1);
             c.CreditList.Add(new CSaikens);
             c.CreditList.Add(new CSaikens);
             c.filePath = f6.c_str();
             ASSERT_TRUE(c.SaveToFile());
         },
         {"<Cust ID='e5'>", "<Cust ID='f6'>", "別のPCで保存", "<Cust ID='3e8'>"},
         {"藤田六郎"},
         {},
         nullptr},
        {"deletes F6", [&] { ASSERT_TRUE(std::filesystem::remove(ToNativePath(f6.c_str()))); },
         {"<Cust ID='e5'>", "<Cust ID='3e8'>"}, {"<Cust ID='f6'>"}, {"F6.CUS"}, nullptr},
        {"takes the folder 支店 away",
         [&] { std::filesystem::rename(ToNativePath((m_data + "/支店").c_str()), ToNativePath((m_root + "/支店").c_str())); },
         {"<Cust ID='3e8'>"}, {"<Cust ID='e5'>", "<Cust ID='f6'>"}, {"E5.CUS", "F6.CUS"}, nullptr},
        {"deletes F6 beside a head that cannot be read",
         [&] { ASSERT_TRUE(std::filesystem::remove(ToNativePath(f6.c_str()))); },
         {"<Cust ID='e5'>", "<Cust ID='3e8'>"}, {"<Cust ID='f6'>"}, {"F6.CUS", "G7.CUS"}, "支店/G7.CUS"},
        // A folder the list read at the start: its head failed then, and the export still names it.
        {"leaves all as they are beside a head the start could not read", [] {},
         {"<Cust ID='e5'>", "<Cust ID='f6'>", "<Cust ID='3e8'>"}, {}, {"H8.CUS"}, "H8.CUS"},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        TearDown();
        SetUp();
        if (change.brokenHead) WriteBytes(ToNativePath((m_data + "/" + change.brokenHead).c_str()), "not a case");
        Start();
        // What the start met is told by the start (before any command), not by the export.
        Ui().AnswerMessageBox(IDOK);
        m_view->RunPendingStartup();
        Ui().Reset();
        Ui().OnDialog(161, [&](CDialogDriver& d) {
            d.SetText(1084, out.c_str());
            d.Click(IDOK);
        });
        bool acted = false;
        std::function<void()> whileWriting = [&] {
            if (!m_view->m_pXmlOut || m_view->m_pXmlOut->m_strDebtor.IsEmpty()) {
                CLongWork::OnFirstPumpForTest(whileWriting);  // still reading the folders
                return;
            }
            acted = true;
            change.otherPc();
        };
        CLongWork::OnFirstPumpForTest(whileWriting);
        m_frame->SendMessage(WM_COMMAND, 32907);
        CLongWork::OnFirstPumpForTest(nullptr);
        ASSERT_TRUE(acted);
        // With /s the values are UTF-8.
        const std::string xml = LongWorkRead(out);
        EXPECT_EQ(xml.rfind("<?xml", 0), 0u);
        EXPECT_NE(xml.find("</velto>\r\n"), std::string::npos);
        for (const char* text : change.present) {
            EXPECT_NE(xml.find(CodePage::ToUtf8(text)), std::string::npos) << CodePage::ToUtf8(text);
        }
        for (const char* text : change.absent) {
            EXPECT_EQ(xml.find(CodePage::ToUtf8(text)), std::string::npos) << CodePage::ToUtf8(text);
        }
        size_t cases = 0;
        for (size_t at = xml.find("<Cust ID='"); at != std::string::npos; at = xml.find("<Cust ID='", at + 1)) ++cases;
        EXPECT_EQ(cases, (size_t)kTopDebtors + 2 - change.named.size() + (change.brokenHead ? 1 : 0));
        if (change.named.empty()) {
            EXPECT_EQ(Ui().MessageBoxes().size(), 0u) << CodePage::ToUtf8(Ui().LastMessageBoxText());
        } else {
            ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
            const CString& text = Ui().MessageBoxes()[0].text;
            EXPECT_EQ(text.Find("次の債務者ファイルが読み込めないため、処理の対象から外しました。\n"), 0) << CodePage::ToUtf8(text);
            for (const char* name : change.named) EXPECT_GE(text.Find(name), 0) << name << " " << CodePage::ToUtf8(text);
        }
    }
}
