#include "online/dialogs/MailDialogs.h"

#include <atomic>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "common/PathUtil.h"
#include "common/TextConvert.h"
#include "common/TypedNumber.h"
#include "controls/ProgressWnd.h"
#include "core/File.h"
#include "core/MessageBox.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "model/AppServices.h"
#include "model/Env.h"
#include "online/AnonymisedCopy.h"
#include "online/AppOctetStream.h"
#include "online/BesideWork.h"
#include "online/JisText.h"
#include "online/MIMEMessage.h"
#include "online/MailClientAccount.h"
#include "online/SMTP.h"

namespace {
namespace {
void RegisterMailDialogsTemplates() {
    [[maybe_unused]] const bool s_templates =
        AfxRegisterDialogTemplate(
            CDialogTemplate(CMailAccountDlg::IDD, "メールアカウント情報")
                .LText(-1, "サポート係りへの報告はメールで送信します。プロバイダから届いたアカウント情報を記入してください。")
                .LText(-1, "ファイアウォールをお使いの場合は，このプログラムのメール送信を許可してください。")
                .RText(-1, "メールアドレス：").EditText(CMailAccountDlg::IDC_ADDRESS)
                .LText(-1, "※ 半角英数字で記入してください。")
                .RText(-1, "送信メールサーバー名：（SMTPサーバー名）").EditText(CMailAccountDlg::IDC_SERVER)
                .LText(-1, "※ 一般にはsmtp.またはmail.で始まります。")
                .PushButton(CMailAccountDlg::IDC_READ_SETTINGS, "OLの設定を読む")
                .GroupBox(-1, "送信でエラーで出る場合は，下記の情報も記入してください。")
                .CheckBox(CMailAccountDlg::IDC_AUTH, "メール送信にはSMTP_AUTH認証が必要")
                .RText(-1, "認証用アカウント：").EditText(CMailAccountDlg::IDC_ACCOUNT)
                .RText(-1, "認証用パスワード：").EditText(CMailAccountDlg::IDC_PASSWORD, 0, 0, 0, 0, ES_AUTOHSCROLL | ES_PASSWORD)
                .LText(CMailAccountDlg::IDC_PASSWORD_NOTE, "")
                .CheckBox(CMailAccountDlg::IDC_PORT587, "代替ポート587を使う（OP25B対策）")
                .DefPushButton(IDOK, "OK")
                .PushButton(IDCANCEL, "キャンセル")) &&
        AfxRegisterDialogTemplate(
            CDialogTemplate(CSendMail::IDD, "サポート係りにメールで送信")
                .RText(-1, "送信先：").ComboBox(CSendMail::IDC_RECIPIENT, 0, 0, 0, 0, CBS_DROPDOWN)
                .RText(-1, "件名：").EditText(CSendMail::IDC_SUBJECT)
                .LText(-1, "具体的な症状を下記に記入してください。")
                .EditText(CSendMail::IDC_BODY, 0, 0, 0, 0, ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL)
                .CheckBox(CSendMail::IDC_ANONYMISE, "債務者データ内の個人情報を消して送信")
                .CheckBox(CSendMail::IDC_TODO, "ToDoファイルも添付する")
                .CheckBox(CSendMail::IDC_BACKUP, "自動バックアップファイルも添付（データ復旧依頼）")
                .RText(-1, "添付ファイル：")
                .EditText(CSendMail::IDC_ATTACHMENTS, 0, 0, 0, 0, ES_MULTILINE | ES_READONLY | WS_VSCROLL)
                .PushButton(CSendMail::IDC_ACCOUNT, "アカウント情報...")
                .DefPushButton(IDOK, "送信")
                .PushButton(IDCANCEL, "キャンセル"));
}
}  // namespace

CString SupportAddress() { return CSettingsStore::Instance().GetProfileString("env", "SUPPORT", "support@example.jp"); }

// Removes the private folder of the anonymised copies when the send is over, whichever way it ends.
class CPrivateCopies {
public:
    ~CPrivateCopies() { RemoveFolderTree(m_folder); }
    const CString& Folder() {
        if (m_folder.IsEmpty()) m_folder = MakePrivateTempFolder();
        return m_folder;
    }

private:
    CString m_folder;
};
}  // namespace

// ---- 399 ----

BEGIN_MESSAGE_MAP(CMailAccountDlg, CDialog)
    ON_BN_CLICKED(CMailAccountDlg::IDC_READ_SETTINGS, &CMailAccountDlg::OnReadAccountSettings)
END_MESSAGE_MAP()

CMailAccountDlg::CMailAccountDlg(CWnd* pParent) : CDialog(IDD, pParent), m_strHome(GetHomeFolder()) {}

BOOL CMailAccountDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (CWnd* note = GetDlgItem(IDC_PASSWORD_NOTE))
        note->SetWindowText(m_bPasswordStored ? "（登録済み：変更するときだけ入力してください）" : "");
    return TRUE;
}

void CMailAccountDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ADDRESS, m_editAddress);
    DDX_Control(pDX, IDC_SERVER, m_editServer);
    DDX_Text(pDX, IDC_ADDRESS, m_strAddress);
    DDX_Text(pDX, IDC_SERVER, m_strServer);
    DDX_Check(pDX, IDC_AUTH, m_bAuth);
    DDX_Text(pDX, IDC_ACCOUNT, m_strAccount);
    DDX_Text(pDX, IDC_PASSWORD, m_strPassword);
    DDX_Check(pDX, IDC_PORT587, m_bPort587);
    // OK pressed from within a field comes before the field converts it.
    if (pDX->m_bSaveAndValidate) {
        ToHankakuAscii(m_strAddress);
        ToHankakuAlnum(m_strServer);
    }
}

void CMailAccountDlg::OnReadAccountSettings() {
    UpdateData(TRUE);
    ReadMailClientAccount(m_strHome, m_strServer, m_strAddress);
    UpdateData(FALSE);
}

// ---- 395 ----

BEGIN_MESSAGE_MAP(CSendMail, CDialog)
    ON_BN_CLICKED(CSendMail::IDC_TODO, &CSendMail::OnAttachTodo)
    ON_BN_CLICKED(CSendMail::IDC_BACKUP, &CSendMail::OnAttachBackup)
    ON_BN_CLICKED(CSendMail::IDC_ACCOUNT, &CSendMail::OnAccountInfo)
END_MESSAGE_MAP()

CSendMail::CSendMail(CWnd* pParent) : CDialog(IDD, pParent), m_strRecipient(SupportAddress()) {}

void CSendMail::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_CBString(pDX, IDC_RECIPIENT, m_strRecipient);
    DDX_Text(pDX, IDC_SUBJECT, m_strSubject);
    DDX_Text(pDX, IDC_BODY, m_strBody);
    DDX_Text(pDX, IDC_ATTACHMENTS, m_strAttachmentText);
    DDX_Check(pDX, IDC_ANONYMISE, m_bAnonymise);
    DDX_Check(pDX, IDC_TODO, m_bAttachToDo);
    DDX_Check(pDX, IDC_BACKUP, m_bAttachBackup);
}

BOOL CSendMail::OnInitDialog() {
    CDialog::OnInitDialog();
    if (auto* box = static_cast<CComboBox*>(GetDlgItem(IDC_RECIPIENT))) box->AddString(SupportAddress());
    RebuildAttachmentText();
    UpdateData(FALSE);
    return TRUE;
}

void CSendMail::RebuildAttachmentText() {
    m_strAttachmentText.Empty();
    for (INT_PTR i = 0; i < m_arrAttachments.GetSize(); ++i) {
        if (i) m_strAttachmentText += ",";
        m_strAttachmentText += ShownPath(m_arrAttachments[i]);
    }
}

void CSendMail::ToggleCompanions(int checked, const char* ext) {
    if (checked) {
        const INT_PTR count = m_arrAttachments.GetSize();
        for (INT_PTR i = 0; i < count; ++i) {
            CString folder, title, e;
            SplitPath(m_arrAttachments[i], folder, title, e);
            if (e.CompareNoCase("CUS") != 0) continue;
            CString companion = folder + title + "." + ext;
            if (PathExists(companion)) m_arrAttachments.Add(companion);
        }
    } else {
        for (INT_PTR i = m_arrAttachments.GetSize() - 1; i >= 0; --i) {
            CString folder, title, e;
            SplitPath(m_arrAttachments[i], folder, title, e);
            if (e.CompareNoCase(ext) == 0) m_arrAttachments.RemoveAt(i);
        }
    }
    RebuildAttachmentText();
    UpdateData(FALSE);
}

void CSendMail::OnAttachTodo() {
    UpdateData(TRUE);
    ToggleCompanions(m_bAttachToDo, "TOD");
}

void CSendMail::OnAttachBackup() {
    UpdateData(TRUE);
    ToggleCompanions(m_bAttachBackup, "BAK");
}

void CSendMail::OnAccountInfo() {
    CUserEnv& users = UserEnv();
    CEnv& env = users.env;
    CMailAccountDlg dlg(this);
    dlg.m_strAddress = env.MailAddress;
    dlg.m_strServer = env.SmtpServer;
    dlg.m_strAccount = env.SmtpUser;
    dlg.m_bAuth = env.SmtpAuth ? 1 : 0;
    dlg.m_bPort587 = kTypedPort.Value(env.SmtpPort) == 587;
    dlg.m_bPasswordStored = !users.GetMailPassword().IsEmpty();
    if (dlg.DoModal() != IDOK) return;
    env.MailAddress = dlg.m_strAddress;
    env.SmtpServer = dlg.m_strServer;
    env.SmtpUser = dlg.m_strAccount;
    env.SmtpAuth = dlg.m_bAuth ? TRUE : FALSE;
    env.SmtpPort = dlg.m_bPort587 ? "587" : "25";
    // The password goes only to the user's private settings, never into USER.ENV.
    if (!dlg.m_strPassword.IsEmpty()) users.SetMailPassword(dlg.m_strPassword);
    ListFileMarks().dirtyMask |= 0x1;
    users.SaveUserFile();
}

void CSendMail::OnOK() {
    if (!UpdateData(TRUE)) return;
    if (m_strRecipient.IsEmpty()) {
        AfxMessageBox("送信先を指定してください");
        return;
    }
    const CEnv& env = UserEnv().env;
    if (env.SmtpServer.IsEmpty() || env.MailAddress.IsEmpty()) {
        AfxMessageBox("メールアカウント情報が登録されていません。メールアカウント情報を登録してください");
        OnAccountInfo();
        return;
    }
    // A failed send keeps the dialog and everything typed in it.
    if (Send()) EndDialog(IDOK);
}

bool CSendMail::Send() {
    CUserEnv& users = UserEnv();
    const CEnv& env = users.env;
    CPrivateCopies copies;
    std::vector<CString> paths;
    std::set<std::string> copyNames;
    CString unchanged;
    for (INT_PTR i = 0; i < m_arrAttachments.GetSize(); ++i) {
        const CString& path = m_arrAttachments[i];
        if (!m_bAnonymise) {
            paths.push_back(path);
        } else if (IsDebtorFile(path)) {
            if (copies.Folder().IsEmpty()) {
                AfxMessageBox("個人情報を消したファイルを作る一時フォルダが作成できません。");
                return false;
            }
            // A debtor file of the name another folder's file gave its copy goes in a folder of its
            // own, under its own name: it would overwrite that copy.
            CString into = copies.Folder();
            if (!copyNames.insert(AnonymisedCopyName(path).str()).second) {
                into += CString::Printf("/%d", (int)i);
                if (!CreateDirectory(into)) {
                    AfxMessageBox("個人情報を消したファイルを作る一時フォルダが作成できません。");
                    return false;
                }
            }
            CString copy;
            if (WriteAnonymisedDebtorCopy(path, into, copy) != 0) return false;
            paths.push_back(copy);
        } else {
            // To-do and schedule files have no personal fields to blank: they go as they are, if the user agrees.
            unchanged += "\n" + ShownPath(path);
            paths.push_back(path);
        }
    }
    if (!unchanged.IsEmpty() &&
        AfxMessageBox("次のファイルは個人情報を消さずにそのまま送信されます。送信してもよろしいですか？" + unchanged,
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;

    CMIMEMessage message;
    CSMTP smtp;
    smtp.m_strServer = env.SmtpServer;
    smtp.m_nPort = 25;
    if (env.SmtpAuth) {
        // A stored port that names none (letters, beyond 65535, 587 with more after it) is the usual one.
        int port = 25;
        kTypedPort.Read(env.SmtpPort, port);
        smtp.m_nPort = (UINT)port;
        smtp.m_strAccount = env.SmtpUser;
        smtp.m_strPassword = users.GetMailPassword();
    }
    CString displayName = env.OfficeName;
    if (!AppServices().tantou.IsEmpty()) displayName += "　" + AppServices().tantou;
    message.m_strFrom = MakeSenderText(displayName, env.MailAddress);
    message.m_strSubject = EncodeMimeHeaderWord(m_strSubject);
    CString text;
    ConvertSjisToJis(m_strBody, text);
    message.m_body.Append(text);
    message.AddRecipients(m_strRecipient);
    // Two files of one name (from two folders) go each under a name of its own: the receiver saves both.
    const std::vector<CString> names = AttachmentNames(paths);
    for (size_t i = 0; i < paths.size(); ++i)
        message.AddPart(paths[i], CMIMEMessage::APPLICATION_OCTETSTREAM,
                        CAppOctetStream::FILE_NAME | CAppOctetStream::NAME_IN_PARAMETERS, names[i]);
    bool sent = smtp.FormatMailMessage(&message);
    if (sent) {
        // The talk with the mail server is long work beside the windows: the program takes no other
        // command meanwhile. Each of its steps waits a bounded time, and 中止 breaks off the wait it
        // is in (the message may have gone all the same where the server had taken it whole).
        CProgressWnd progress(this, "メールを送信しています...", 0);
        bool connected = false;
        const bool returned = RunBeside(
            [&](const std::atomic<bool>& stop) {
                // The flag lives only as long as this work: the socket lets go of it however the work ends.
                struct CancelFlagHeld {
                    CSMTP& smtp;
                    ~CancelFlagHeld() { smtp.m_socket.SetCancelFlag(nullptr); }
                } held{smtp};
                smtp.m_socket.SetCancelFlag(&stop);
                connected = smtp.Connect();
                if (connected) sent = smtp.SendMessage(&message);
                smtp.Disconnect();
            },
            [&progress] { return progress.Step(0); });
        // A send the server confirmed before 中止 took effect has gone: it is told as sent.
        if (returned && progress.Cancelled() && !(connected && sent)) {
            AfxMessageBox("メールの送信を中止しました。中止の前に送信が済んでいた場合は、メールが届いていることがあります。");
            return false;
        }
        if (!returned) {
            smtp.m_strError = "Must be connected";
            sent = false;
        } else if (!connected) {
            // A refused certificate or a server without STARTTLS keeps its cause: the user must see why.
            if (smtp.m_strError.Find("TLS") < 0) smtp.m_strError = "Must be connected";
            sent = false;
        }
    }
    if (!sent) {
        CString msg;
        msg.Format("送信できません。(%s)", smtp.m_strError.GetString());
        AfxMessageBox(msg);
    }
    return sent;
}

void RunSendMail(CWnd* owner, const CStringArray& attachments) {
    CSendMail dlg(owner);
    dlg.m_arrAttachments.Copy(attachments);
    dlg.DoModal();
}

std::function<bool(CStringArray& files)>& SelectedDebtorFilesForMail() {
    static std::function<bool(CStringArray&)> provider;
    return provider;
}

void RegisterMailDialogsResources() { RegisterMailDialogsTemplates(); }
