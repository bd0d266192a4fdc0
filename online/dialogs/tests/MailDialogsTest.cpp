// The fault report and the mail account dialogs, sending to an SMTP server started on 127.0.0.1.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Archive.h"
#include "core/CodePage.h"
#include "core/File.h"
#include "core/Settings.h"
#include "controls/ProgressWnd.h"
#include "gui/LongWork.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Env.h"
#include "model/tests/CustTestUtil.h"
#include "online/dialogs/MailDialogs.h"
#include "online/tests/Peer.h"
#include "testing/UiDriver.h"
#include "testing/UiInput.h"
#include "testing/Waiting.h"

namespace {

// Expected header values pass through here because the parsed report holds UTF-8 text; it also
// makes Japanese box texts readable in failure output.
std::string Utf8(const CString& s) { return CodePage::ToUtf8(s); }

// Gives each test a data folder of its own, a temp folder of its own and a blank mail account.
// Tests that send fill the account themselves or derive from the fixture that does.
class MailDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        CUiDriver::Instance().Reset();
        std::filesystem::create_directories(m_dir / "OTHER");
        std::filesystem::create_directories(m_dir / "tmp");
        // Process-wide settings outlive a test, so the old value is kept for TearDown to put back.
        m_savedOther = AppServices().otherFolder;
        // The account dialog's OK writes USER.ENV into this folder, so the settings a test saves
        // stay inside m_dir, where the test can read them.
        AppServices().otherFolder = m_dir.Path("OTHER");
        const char* tmp = std::getenv("TMPDIR");
        m_savedTmp = tmp ? tmp : "";
        // The send makes its working copies under TMPDIR. Pointing it at an empty folder of the
        // test's own lets TempFolderEmpty tell whether a copy was left behind; the final 1
        // replaces a value already set.
        setenv("TMPDIR", (m_dir / "tmp").c_str(), 1);
        CEnv& env = UserEnv().env;
        env.OfficeName = "山田法律事務所";
        // The blank address and server are what make the send dialog ask for an account, so a test
        // that wants to send has to fill them after this.
        env.MailAddress.Empty();
        env.SmtpServer.Empty();
        env.SmtpAuth = FALSE;
        env.SmtpPort.Empty();
        env.SmtpUser.Empty();
        UserEnv().SetMailPassword("");
        // The clerk's name follows the office name in the sender: the two give the From text that
        // the anonymised send checks.
        AppServices().tantou = "鈴木";
    }
    // Googletest runs this even when SetUp skipped the test, so it relies only on what the base
    // SetUp saved.
    void TearDown() override {
        AppServices().otherFolder = m_savedOther;
        // An unset TMPDIR was saved as an empty string, so an empty value is turned back into no
        // variable at all.
        if (m_savedTmp.empty()) unsetenv("TMPDIR");
        else setenv("TMPDIR", m_savedTmp.c_str(), 1);
        // Only the sending fixture sets this; removing a variable that is not there does nothing,
        // so the other tests are unaffected.
        unsetenv("SSL_CERT_FILE");
    }
    // A debtor file of a full case, its to-do file when todo is set; its path as the debtor list
    // gives it (the data folder, then the file's name after a "\").
    CString Debtor(const char* title, bool todo) {
        CCust c;
        custtest::FillCase(c);
        CMemFile mem;
        {
            // The archive buffers what it writes. Close pushes the rest into mem, and the block
            // ends the archive's life before mem's bytes are read for the file.
            CArchive ar(&mem, CArchive::store);
            c.Serialize(ar);
            ar.Close();
        }
        WriteBytes(m_dir / (std::string(title) + ".CUS"), std::string(mem.Data().begin(), mem.Data().end()));
        if (todo) WriteBytes(m_dir / (std::string(title) + ".TOD"), "todo of " + std::string(title));
        return m_dir.Path() + "\\" + title + ".CUS";
    }
    // Meaningful after a send has ended: true then means the copies made for it were deleted,
    // whether it succeeded, failed or was stopped.
    bool TempFolderEmpty() { return std::filesystem::is_empty(m_dir / "tmp"); }

    TempFolder m_dir;
    CString m_savedOther;
    // Empty stands for a TMPDIR that was not set before the test.
    std::string m_savedTmp;
};

// Three debtors, two of them with a to-do file. Checking the box appends 1A.TOD and 2B.TOD after
// all the debtor files, nothing is listed for 3C, and clearing the box brings the first list back.
TEST_F(MailDialogs, ToDoBoxAddsAndRemovesTheCompanionsThatExist) {
    CSendMail dlg;
    dlg.m_arrAttachments.Add(Debtor("1A", true));
    dlg.m_arrAttachments.Add(Debtor("2B", true));
    dlg.m_arrAttachments.Add(Debtor("3C", false));
    const CString a = m_dir.Path("1A.CUS"), b = m_dir.Path("2B.CUS"), c = m_dir.Path("3C.CUS");
    // DoModal does not return until the dialog closes, so the handler is installed beforehand and
    // every check on the open dialog runs inside it. The handler must also close the dialog.
    CUiDriver::Instance().OnDialog(CSendMail::IDD, [&](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "サポート係りにメールで送信");
        EXPECT_EQ(d.Text(CSendMail::IDC_SUBJECT), "障害調査報告書");
        EXPECT_EQ(d.Text(CSendMail::IDC_BODY), "ここに具体的な症状を記入してください。");
        EXPECT_TRUE(d.IsChecked(CSendMail::IDC_ANONYMISE));
        EXPECT_EQ(d.Text(CSendMail::IDC_ATTACHMENTS), a + "," + b + "," + c);
        d.Check(CSendMail::IDC_TODO);
        EXPECT_EQ(d.Text(CSendMail::IDC_ATTACHMENTS),
                  a + "," + b + "," + c + "," + m_dir.Path("1A.TOD") + "," + m_dir.Path("2B.TOD"));
        EXPECT_TRUE(CUiDriver::SaveWindowImage(&d.Dialog(), CUiDriver::ScreenshotPath("sendmail.png")));
        d.Check(CSendMail::IDC_TODO, false);
        EXPECT_EQ(d.Text(CSendMail::IDC_ATTACHMENTS), a + "," + b + "," + c);
        // An empty recipient is refused before anything is sent and the dialog stays open, which
        // is why it still has to be cancelled afterwards.
        d.SetText(CSendMail::IDC_RECIPIENT, "");
        d.Click(IDOK);
        EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), "送信先を指定してください");
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// Pressing OK with no account leads through a message into the account dialog. The values typed
// there must reach the user settings, while the password must not be readable in the saved file or
// shown again.
TEST_F(MailDialogs, MissingAccountOpensTheAccountDialogAndThePasswordStaysPrivate) {
    CSendMail dlg;
    CUiDriver::Instance().OnDialog(CSendMail::IDD, [&](CDialogDriver& d) {
        // The account dialog opens inside this click, so its handler has run by the time the click
        // returns.
        d.Click(IDOK);
        // The first box is the one that counts here; looking at the first rather than the last
        // keeps the check independent of boxes that come after it.
        EXPECT_EQ(CUiDriver::Instance().MessageBoxes().front().text,
                  "メールアカウント情報が登録されていません。メールアカウント情報を登録してください");
        d.Click(IDCANCEL);
    });
    // Handlers are matched by dialog number, so this one waits for 399 while the one for 395 is
    // still running.
    CUiDriver::Instance().OnDialog(CMailAccountDlg::IDD, [&](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "メールアカウント情報");
        EXPECT_EQ(d.Text(CMailAccountDlg::IDC_PASSWORD), "");
        d.SetText(CMailAccountDlg::IDC_ADDRESS, "office@example.jp");
        d.SetText(CMailAccountDlg::IDC_SERVER, "smtp.example.jp");
        d.Check(CMailAccountDlg::IDC_AUTH);
        d.SetText(CMailAccountDlg::IDC_ACCOUNT, "office");
        d.SetText(CMailAccountDlg::IDC_PASSWORD, "secret-pass");
        d.Check(CMailAccountDlg::IDC_PORT587);
        EXPECT_TRUE(CUiDriver::SaveWindowImage(&d.Dialog(), CUiDriver::ScreenshotPath("mailaccount.png")));
        d.Click(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    const CEnv& env = UserEnv().env;
    EXPECT_EQ(env.MailAddress, "office@example.jp");
    EXPECT_EQ(env.SmtpServer, "smtp.example.jp");
    // The port is stored as text: the checked box becomes "587", and clearing it later in this
    // test gives "25".
    EXPECT_EQ(env.SmtpPort, "587");
    EXPECT_TRUE(env.SmtpAuth);
    EXPECT_EQ(UserEnv().GetMailPassword(), "secret-pass");
    const std::string saved = ReadBytes((m_dir / "OTHER/USER.ENV"));
    // A search in an empty file would find no password either, so the file must first be shown to
    // hold something.
    EXPECT_FALSE(saved.empty());
    EXPECT_EQ(saved.find("secret-pass"), std::string::npos);

    // Opened again: the stored password is not put on screen; the port box follows the port text.
    CSendMail again;
    CUiDriver::Instance().OnDialog(CSendMail::IDD, [&](CDialogDriver& d) {
        // The account button reaches the account dialog without starting a send.
        d.Click(CSendMail::IDC_ACCOUNT);
        d.Click(IDCANCEL);
    });
    CUiDriver::Instance().OnDialog(CMailAccountDlg::IDD, [&](CDialogDriver& d) {
        EXPECT_EQ(d.Text(CMailAccountDlg::IDC_PASSWORD), "");
        EXPECT_TRUE(d.IsChecked(CMailAccountDlg::IDC_PORT587));
        // Only the port box is changed and the password field is left empty, so OK has to store
        // the new port and keep the old password.
        d.Check(CMailAccountDlg::IDC_PORT587, false);
        d.Click(IDOK);
    });
    again.DoModal();
    EXPECT_EQ(UserEnv().env.SmtpPort, "25");
    EXPECT_EQ(UserEnv().GetMailPassword(), "secret-pass");
}

// The port box shows 587 only for a stored port that reads as 587: letters or decimals after it
// are no port, and the usual one is meant.
TEST_F(MailDialogs, PortBoxFollowsThePortTheTextNames) {
    // Full-width digits and surrounding blanks still read as 587, while a sign, a comma, decimals
    // or letters do not. 65536587 is 1000 × 65536 + 587, so it would pass for 587 if the number
    // were cut to 16 bits before the range was checked.
    struct {
        const char* stored;
        bool port587;
    } cases[] = {{"587", true}, {"５８７", true}, {" 587 ", true}, {"25", false},       {"", false},
                 {"587abc", false}, {"587.9", false}, {"-587", false}, {"65536587", false}, {"5,87", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        CEnv& env = UserEnv().env;
        env.MailAddress = "office@example.jp";
        env.SmtpServer = "smtp.example.jp";
        env.SmtpPort = c.stored;
        CSendMail dlg;
        // Starts as the opposite of the expected answer, so the case fails if the account dialog
        // never opens and nothing is read from its box.
        bool checked = !c.port587;
        CUiDriver::Instance().OnDialog(CSendMail::IDD, [&](CDialogDriver& d) {
            d.Click(CSendMail::IDC_ACCOUNT);
            d.Click(IDCANCEL);
        });
        CUiDriver::Instance().OnDialog(CMailAccountDlg::IDD, [&](CDialogDriver& d) {
            checked = d.IsChecked(CMailAccountDlg::IDC_PORT587);
            d.Click(IDCANCEL);
        });
        dlg.DoModal();
        EXPECT_EQ(checked, c.port587);
        // Cancel must leave the stored text exactly as it was: the full-width "５８７", for one, is
        // not rewritten as "587".
        EXPECT_EQ(env.SmtpPort, c.stored);
    }
}

// Follows the path from profiles.ini to the profile folder and its prefs.js, then repeats the read
// with a home folder that does not exist.
TEST_F(MailDialogs, ReadsTheMailProgramsAccount) {
    std::filesystem::create_directories(m_dir / "home/.thunderbird/abc.default");
    // With IsRelative=1 the Path is taken from the folder profiles.ini lies in, so it leads to the
    // abc.default folder created above.
    WriteBytes(m_dir / "home/.thunderbird/profiles.ini", "[General]\nStartWithLastProfile=1\n\n[Profile0]\nName=default\nIsRelative=1\nPath=abc.default\n");
    WriteBytes(m_dir / "home/.thunderbird/abc.default/prefs.js",
               "user_pref(\"mail.identity.id1.fullName\", \"X\");\n"
               "user_pref(\"mail.identity.id1.useremail\", \"me@example.jp\");\n"
               "user_pref(\"mail.smtpserver.smtp1.hostname\", \"smtp.example.jp\");\n");
    // In the second round nothing can be read and both fields must end up empty: the old address
    // filled in below is cleared, not kept as though it had been found.
    for (bool found : {true, false}) {
        CMailAccountDlg dlg;
        dlg.m_strHome = found ? m_dir.Path("home") : m_dir.Path("nobody");
        dlg.m_strAddress = "old@example.jp";
        CUiDriver::Instance().OnDialog(CMailAccountDlg::IDD, [&](CDialogDriver& d) {
            d.Click(CMailAccountDlg::IDC_READ_SETTINGS);
            EXPECT_EQ(d.Text(CMailAccountDlg::IDC_ADDRESS), found ? "me@example.jp" : "");
            EXPECT_EQ(d.Text(CMailAccountDlg::IDC_SERVER), found ? "smtp.example.jp" : "");
            d.Click(IDCANCEL);
        });
        dlg.DoModal();
    }
}

// Adds what a real send needs: a complete account, certificates for the TLS peer and a trust file
// naming their authority.
class MailSend : public MailDialogs {
protected:
    void SetUp() override {
        // The base part comes first because it blanks the account; run later, it would wipe the
        // values set below.
        MailDialogs::SetUp();
        // Skipping here leaves the test body unrun, so machines without these tools report a skip
        // and not a failure.
        if (!PeersAvailable()) GTEST_SKIP() << "python3 with ssl, or the openssl tool, is not installed";
        ASSERT_TRUE(MakeTestCertificates(m_certs.Native()));
        // OpenSSL takes its default trust file from this variable, so the test's own authority is
        // accepted in place of the system's list.
        setenv("SSL_CERT_FILE", (m_certs / "ca.pem").c_str(), 1);
        CEnv& env = UserEnv().env;
        env.MailAddress = "office@example.jp";
        env.SmtpServer = "127.0.0.1";
        env.SmtpAuth = TRUE;
        env.SmtpUser = "office";
        // The space shows that the password arrives whole. It must match the "office:pa ss" the
        // peers are started with.
        UserEnv().SetMailPassword("pa ss");
    }
    TempFolder m_certs;
};

// Sends one debtor file and its to-do file through TLS and a login, then takes the received
// message apart. The debtor file must arrive as an anonymised .CSS copy, the to-do file unchanged
// after the clerk's consent.
TEST_F(MailSend, SendsAnonymisedCopiesAndDeletesThem) {
    Peer peer(PeerScript("smtp_peer.py"), {"--transcript", m_dir / "transcript", "--message", m_dir / "message",
                                           "--tls-cert", m_certs / "server.pem", "--tls-key", m_certs / "server.key",
                                           "--auth", "office:pa ss"});
    ASSERT_NE(peer.Port(), 0u);
    // The port is known only once the peer runs, so the setting is written here and not in SetUp.
    UserEnv().env.SmtpPort.Format("%u", peer.Port());
    CSendMail dlg;
    dlg.m_arrAttachments.Add(Debtor("1A", true));
    // The question comes up in the middle of the OK click, so its answer has to be waiting before
    // the dialog opens.
    CUiDriver::Instance().AnswerMessageBox(IDYES);  // the to-do file goes as it is
    CUiDriver::Instance().OnDialog(CSendMail::IDD, [&](CDialogDriver& d) {
        d.Check(CSendMail::IDC_TODO);
        d.SetText(CSendMail::IDC_BODY, "一覧が表示されません。");
        d.Click(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The message file is read only after the peer has finished, so that it is complete.
    ASSERT_TRUE(peer.Wait());
    // The single box is the consent question: a send that succeeds closes the dialog without a box
    // of its own.
    EXPECT_EQ(CUiDriver::Instance().MessageBoxes().size(), 1u);
    EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(),
              "次のファイルは個人情報を消さずにそのまま送信されます。送信してもよろしいですか？\n" + m_dir.Path("1A.TOD"));
    EXPECT_TRUE(TempFolderEmpty());

    ASSERT_TRUE(RunQuietly(PythonCommand() + " " + PeerScript("parse_mail.py") + " " + m_dir / "message" + " " +
                           m_dir / "report"));
    auto report = ReadReport(m_dir / "report");
    EXPECT_EQ(ReportValue(report, "defects"), "0");
    EXPECT_EQ(ReportValue(report, "subject"), Utf8("障害調査報告書"));
    EXPECT_EQ(ReportValue(report, "from"), Utf8("山田法律事務所　鈴木 <office@example.jp>"));
    // No recipient was set or typed in this test, so this is the address the dialog itself starts
    // with.
    EXPECT_EQ(ReportValue(report, "to"), "support@example.jp");
    std::vector<std::string> names;
    // The report can hold several entries under one key; the two bounds span all of them in order.
    // Each value starts with the file name, which is cut at the first blank.
    for (auto it = report.lower_bound("attachment"); it != report.upper_bound("attachment"); ++it)
        names.push_back(it->second.substr(0, it->second.find(' ')));
    EXPECT_EQ(names, (std::vector<std::string>{"1A.CSS", "1A.TOD"}));
    // The first attachment's bytes are searched with str(), the text as CString holds it, where
    // the header values above go through Utf8.
    const std::string copy = ReadBytes(m_dir / "report.att0");
    EXPECT_EQ(copy.find(CString("山田　太郎").str()), std::string::npos);
    // The replacement word must be there as well; otherwise an empty attachment would pass the
    // check that the debtor's name is gone.
    EXPECT_NE(copy.find(CString("匿名").str()), std::string::npos);
}

// Debtor files of one name from two folders: each goes as its own copy under a name of its own.
TEST_F(MailSend, DebtorFilesOfOneNameFromTwoFoldersGoEachAsItsOwnCopy) {
    Peer peer(PeerScript("smtp_peer.py"), {"--transcript", m_dir / "transcript", "--message", m_dir / "message",
                                           "--tls-cert", m_certs / "server.pem", "--tls-key", m_certs / "server.key",
                                           "--auth", "office:pa ss"});
    ASSERT_NE(peer.Port(), 0u);
    UserEnv().env.SmtpPort.Format("%u", peer.Port());
    CSendMail dlg;
    dlg.m_arrAttachments.Add(Debtor("1A", false));
    // The other folder's file of that name, a case of its own.
    std::filesystem::create_directories(m_dir / "other");
    {
        CCust c;
        custtest::FillCase(c);
        // The two cases are filled alike, so this one amount is what makes their copies differ and
        // lets the last check notice one copy sent twice.
        c.Demand.Azukarikin = 123456;
        CMemFile mem;
        {
            CArchive ar(&mem, CArchive::store);
            c.Serialize(ar);
            ar.Close();
        }
        WriteBytes(m_dir / "other/1A.CUS", std::string(mem.Data().begin(), mem.Data().end()));
    }
    // The same form Debtor returns: the folder, then the file name after a "\".
    dlg.m_arrAttachments.Add(m_dir.Path() + "/other\\1A.CUS");
    CUiDriver::Instance().OnDialog(CSendMail::IDD, [&](CDialogDriver& d) {
        d.SetText(CSendMail::IDC_BODY, "一覧が表示されません。");
        d.Click(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_TRUE(peer.Wait());
    EXPECT_TRUE(TempFolderEmpty());
    ASSERT_TRUE(RunQuietly(PythonCommand() + " " + PeerScript("parse_mail.py") + " " + m_dir / "message" + " " +
                           m_dir / "report"));
    auto report = ReadReport(m_dir / "report");
    std::vector<std::string> names;
    for (auto it = report.lower_bound("attachment"); it != report.upper_bound("attachment"); ++it)
        names.push_back(it->second.substr(0, it->second.find(' ')));
    // Both copies would be named 1A.CSS; the second takes "_2" before its extension, so neither
    // the file nor the attachment name collides.
    EXPECT_EQ(names, (std::vector<std::string>{"1A.CSS", "1A_2.CSS"}));
    // Compared inside EXPECT_TRUE so that a failure prints the short message and not the bytes of
    // two binary files.
    EXPECT_TRUE(ReadBytes(m_dir / "report.att0") != ReadBytes(m_dir / "report.att1")) << "one case's copy sent twice";
}

// A refused connection must be reported with its reason, leave the typed body in the open dialog
// and still delete the copy made for the send.
TEST_F(MailSend, AFailedSendKeepsTheDialogAndItsText) {
    UserEnv().env.SmtpPort = "1";  // nothing listens there
    CSendMail dlg;
    dlg.m_arrAttachments.Add(Debtor("1A", false));
    CUiDriver::Instance().OnDialog(CSendMail::IDD, [&](CDialogDriver& d) {
        d.SetText(CSendMail::IDC_BODY, "保存できません。");
        d.Click(IDOK);
        EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), "送信できません。(Must be connected)");
        EXPECT_EQ(d.Text(CSendMail::IDC_BODY), "保存できません。");
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(TempFolderEmpty());
}

// A mail server that takes the connection and never greets: the send waits on it until stopped.
class SilentMailServer {
public:
    // Port 0, left by the zeroed address, makes the system pick a free port, so tests running side
    // by side do not clash. The address is loopback only.
    SilentMailServer() {
        // SOCK_CLOEXEC keeps the socket out of programs started later, which would otherwise hold
        // the port open after close.
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_fd, (sockaddr*)&a, sizeof(a));
        // The system completes connections for a listening socket by itself. With no accept
        // anywhere the client is connected and then hears nothing, which is the silence the test
        // needs.
        listen(m_fd, 4);
        // getsockname reads len as the size of the buffer, so it is set before the call; the call
        // then fills in the port that was picked.
        socklen_t len = sizeof(a);
        getsockname(m_fd, (sockaddr*)&a, &len);
        m_port = ntohs(a.sin_port);
    }
    ~SilentMailServer() { close(m_fd); }
    unsigned Port() const { return m_port; }
    // Whether a caller has connected (and waits for the greeting), within a bound no loaded machine reaches.
    bool CallerWaiting() const {
        pollfd p{m_fd, POLLIN, 0};
        // A listening socket turns readable when a connection waits to be accepted, and stays so
        // because none is. The bound is 60 × 1000 ms, one minute; a timeout (0) or an error (-1)
        // both give false.
        return poll(&p, 1, 60 * 1000) == 1;
    }

private:
    int m_fd = -1;
    unsigned m_port = 0;
};

// 中止 in the send's progress window while the server keeps it waiting: the send stops then, the
// clerk is told so (not that it failed), and the dialog keeps what was typed for another try.
TEST_F(MailDialogs, StopBreaksOffASendTheServerKeepsWaiting) {
    // The server stays silent from the first moment, before TLS or a login, so the plain fixture
    // is enough and the test runs without Python or certificates.
    SilentMailServer server;
    CEnv& env = UserEnv().env;
    env.MailAddress = "office@example.jp";
    env.SmtpServer = "127.0.0.1";
    env.SmtpAuth = TRUE;
    env.SmtpUser = "office";
    env.SmtpPort.Format("%u", server.Port());
    UserEnv().SetMailPassword("pa ss");
    const int showAfter = CProgressWnd::s_showAfterMs;
    // With no delay the progress window shows at once, however short the wait. The value is shared
    // by the whole process, so the old one is put back at the end.
    CProgressWnd::s_showAfterMs = 0;
    bool stopShown = false;
    // Called when the window shows, which is during the OK click further down; it first looks at
    // the button as the clerk would see it, then stops the send.
    CProgressWnd::s_onShownForTest = [&](CProgressWnd& window) {
        CWnd* stop = window.GetDlgItem(IDCANCEL);
        stopShown = stop && stop->IsWindowVisible() && stop->GetWindowText() == "中止";
        // Stopped once the send waits on the server, as the clerk would.
        EXPECT_TRUE(server.CallerWaiting());
        window.SendMessage(WM_COMMAND, IDCANCEL, 0);
    };
    CSendMail dlg;
    dlg.m_arrAttachments.Add(Debtor("1A", false));
    CUiDriver::Instance().OnDialog(CSendMail::IDD, [&](CDialogDriver& d) {
        d.SetText(CSendMail::IDC_BODY, "保存できません。");
        d.Click(IDOK);
        EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(),
                  "メールの送信を中止しました。中止の前に送信が済んでいた場合は、メールが届いていることがあります。");
        EXPECT_EQ(d.Text(CSendMail::IDC_BODY), "保存できません。");
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // The hook refers to this test's local variables and must be gone before they are.
    CProgressWnd::s_onShownForTest = nullptr;
    CProgressWnd::s_showAfterMs = showAfter;
    // Still false if the progress window never showed, in which case nothing above would have
    // tested the button.
    EXPECT_TRUE(stopShown);
    EXPECT_FALSE(CLongWork::Running());
    EXPECT_TRUE(TempFolderEmpty());
}

// The send stopped at each step the server can keep it waiting at, by 中止 (once or twice), by Esc
// and by the close box: stopped before the server confirmed the message, the clerk is told so and the
// dialog keeps what was typed, to send again; stopped after (the server keeping the session's end
// waiting), the mail went and is told as sent.
TEST_F(MailSend, StopAtEachStepTellsWhetherTheMailWent) {
    // Each name is handed to the peer as the point where it stops answering. QUIT follows the
    // server's confirmation of the message, so it is the one step where a stop comes too late and
    // the mail counts as sent.
    const struct {
        const char* hang;
        bool sent;
    } steps[] = {{"STARTTLS", false}, {"EHLO-DRIP", false}, {"AUTH", false}, {"DATA", false}, {"QUIT", true}};
    // Four ways for each of the five steps, 20 runs in all. The second press in "twice" comes when
    // the stop has already been asked for and must change nothing.
    const struct {
        const char* name;
        void (*stop)(CProgressWnd& window);
    } ways[] = {
        {"中止", [](CProgressWnd& w) { w.SendMessage(WM_COMMAND, IDCANCEL, 0); }},
        {"中止 twice",
         [](CProgressWnd& w) {
             w.SendMessage(WM_COMMAND, IDCANCEL, 0);
             w.SendMessage(WM_COMMAND, IDCANCEL, 0);
         }},
        {"Esc", [](CProgressWnd& w) { UiInput::Key(&w, VK_ESCAPE); }},
        {"the close box",
         [](CProgressWnd& w) {
             // A Yes is queued ahead of the close, for a question asked before running work is
             // given up.
             CUiDriver::Instance().AnswerMessageBox(IDYES);
             UiInput::CloseByDesktop(&w);
         }},
    };
    const int showAfter = CProgressWnd::s_showAfterMs;
    CProgressWnd::s_showAfterMs = 0;
    for (const auto& step : steps) {
        for (const auto& way : ways) {
            SCOPED_TRACE(::testing::Message() << step.hang << ", " << way.name);
            // The loop over the message boxes below looks at each one recorded, so those of the
            // previous run have to go first.
            CUiDriver::Instance().Reset();
            const std::string transcript = m_dir / "transcript";
            // The hook waits for "HANG" in this file. One left from the run before would satisfy
            // it at once, and the stop would come before the server had reached its step.
            std::filesystem::remove(transcript);
            Peer peer(PeerScript("smtp_peer.py"),
                      {"--transcript", transcript, "--message", m_dir / "message", "--tls-cert", m_certs / "server.pem",
                       "--tls-key", m_certs / "server.key", "--auth", "office:pa ss", "--hang", step.hang});
            ASSERT_NE(peer.Port(), 0u);
            UserEnv().env.SmtpPort.Format("%u", peer.Port());
            // Stays false when the window never shows or the peer never reaches its step, so a run
            // that stopped nothing cannot pass.
            bool hung = false;
            CProgressWnd::s_onShownForTest = [&](CProgressWnd& window) {
                // Stopped once the server keeps the send waiting at its step.
                hung = WaitUntil([&] { return ReadBytes(transcript).find("HANG") != std::string::npos; });
                way.stop(window);
            };
            CSendMail dlg;
            dlg.m_arrAttachments.Add(Debtor("1A", false));
            CUiDriver::Instance().OnDialog(CSendMail::IDD, [&](CDialogDriver& d) {
                d.SetText(CSendMail::IDC_BODY, "保存できません。");
                d.Click(IDOK);
                // After a stop at QUIT the OK click has already closed the dialog, so only the
                // other steps go on using it.
                if (!step.sent) {
                    EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(),
                              "メールの送信を中止しました。中止の前に送信が済んでいた場合は、メールが届いていることがあります。");
                    EXPECT_EQ(d.Text(CSendMail::IDC_BODY), "保存できません。");
                    // Sent again from the same dialog, to a server that answers, it goes.
                    EXPECT_TRUE(peer.Wait());
                    // Left in place, the hook would find the old transcript's "HANG" and stop the
                    // second send too.
                    CProgressWnd::s_onShownForTest = nullptr;
                    // Started without a hang point, and with files of its own so the stopped run's
                    // transcript and message are not mixed with this one's.
                    Peer answering(PeerScript("smtp_peer.py"),
                                   {"--transcript", m_dir / "transcript2", "--message", m_dir / "message2",
                                    "--tls-cert", m_certs / "server.pem", "--tls-key", m_certs / "server.key", "--auth",
                                    "office:pa ss"});
                    ASSERT_NE(answering.Port(), 0u);
                    UserEnv().env.SmtpPort.Format("%u", answering.Port());
                    d.Click(IDOK);
                    EXPECT_TRUE(answering.Wait());
                    EXPECT_NE(ReadBytes(m_dir / "message2").find("Subject:"), std::string::npos);
                }
            });
            // IDOK for each step: at QUIT from the first click, at the others from the second
            // send.
            EXPECT_EQ(dlg.DoModal(), IDOK);
            CProgressWnd::s_onShownForTest = nullptr;
            EXPECT_TRUE(hung);
            // The closing way may bring a question of its own, so the boxes are judged by their
            // text and not by their number. Find gives -1 when the text is absent.
            for (const CMessageBoxRecord& box : CUiDriver::Instance().MessageBoxes()) {
                EXPECT_EQ(box.text.Find("送信できません"), -1) << Utf8(box.text);
                if (step.sent) {
                    EXPECT_EQ(box.text.Find("中止しました"), -1) << Utf8(box.text);
                }
            }
            // For the unsent steps this peer was already waited for inside the dialog's handler.
            if (step.sent) {
                EXPECT_TRUE(peer.Wait());
            }
            EXPECT_FALSE(CLongWork::Running());
            EXPECT_TRUE(TempFolderEmpty());
        }
    }
    CProgressWnd::s_showAfterMs = showAfter;
}

}  // namespace

// An address typed with the input method on is shown and kept in ASCII, whether the field is left
// first or OK is pressed from within it; the server keeps the half-width edit's rule.
TEST_F(MailDialogs, AccountFieldsGiveHalfWidthText) {
    // Each row names the field, what is typed, what it must turn into and the member that receives
    // it. The second row covers the signs: full-width "＋" and "－" become "+" and "-". The server
    // row keeps its capitals.
    struct {
        int id;
        const char* typed;
        const char* shown;
        CString CMailAccountDlg::*stored;
    } cases[] = {
        {CMailAccountDlg::IDC_ADDRESS, "ｏｆｆｉｃｅ＿１＠ｅｘａｍｐｌｅ．ｊｐ", "office_1@example.jp",
         &CMailAccountDlg::m_strAddress},
        {CMailAccountDlg::IDC_ADDRESS, "ａ．ｂ＋ｃ＠ｅｘ－ａ．ｊｐ", "a.b+c@ex-a.jp", &CMailAccountDlg::m_strAddress},
        {CMailAccountDlg::IDC_SERVER, "ＳＭＴＰ１", "SMTP1", &CMailAccountDlg::m_strServer},
    };
    for (auto& c : cases) {
        // Without leaving first, the edit gets no focus message from the test, so the conversion
        // has to happen on the way through OK.
        for (bool leaveFirst : {true, false}) {
            CMailAccountDlg dlg;
            CUiDriver::Instance().OnDialog(CMailAccountDlg::IDD, [&](CDialogDriver& d) {
                d.SetText(c.id, c.typed);
                if (leaveFirst) {
                    // Sent straight to the edit, so the conversion is seen in the field itself
                    // while the dialog is still open.
                    d.Dialog().GetDlgItem(c.id)->SendMessage(WM_KILLFOCUS);
                    EXPECT_EQ(d.Text(c.id), c.shown) << c.typed;
                }
                d.Click(IDOK);
            });
            EXPECT_EQ(dlg.DoModal(), IDOK);
            // The member access binds tighter than ".*", so this reads dlg.*(c.stored): the
            // dialog's member named by the row, filled when OK took the fields over.
            EXPECT_EQ(dlg.*c.stored, c.shown) << c.typed << (leaveFirst ? " left" : " OK");
        }
    }
}
