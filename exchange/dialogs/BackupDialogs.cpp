/*
 * Asks what to back up or restore and where, then runs chosen work under a progress window. Both
 * dialogs open on the place stored in the settings under env/BACKUP; only the first writes it
 * back, once the place is found to exist. Typed values pass between the boxes and the members
 * through DoDataExchange. The first dialog checks the place in OnOK, the second inside the
 * exchange itself. The run at the end takes its choice and folders from the caller, not from the
 * dialogs.
 */
#include "exchange/dialogs/BackupDialogs.h"

#include <algorithm>
#include <mutex>

#include <sys/stat.h>

#include "controls/FolderDialog.h"
#include "controls/InputEdits.h"
#include "controls/ProgressWnd.h"
#include "common/PathUtil.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "exchange/Backup.h"
#include "exchange/dialogs/ChangeFolder.h"

namespace {

// Until a place is chosen, one that exists here is offered: a bare drive letter would quietly mean
// the home folder.
CString BackupStoredLocation() {
    return CSettingsStore::Instance().GetProfileString("env", "BACKUP", DefaultBackupLocation());
}

// A relative place (".", "..", a name) is whatever folder the program runs in, never the disk the
// office keeps its backup on: refused in its box. True when refused.
bool RefusedRelativePlace(CWnd* box, const CString& place) {
    // An empty place is not refused here: it goes on to the existence check that follows in both
    // callers.
    if (place.IsEmpty() || IsAbsoluteFolder(place)) return false;
    RefuseTypedNumber(box, "外部ディスクの場所は完全なパスで入力してください。相対パスはプログラムの作業フォルダを指します。");
    return true;
}

void RegisterBackupTemplates() {
    AfxRegisterDialogTemplate(
        CDialogTemplate(CBackupDir::IDD, "データのバックアップと復旧", 300, 214)
            .RadioButton(CBackupDir::IDC_MODE_SAVE, "ハードディスク内のデータを外部ディスクに保存する（通常）", 12, 10, 270, 12, WS_GROUP)
            .RadioButton(CBackupDir::IDC_MODE_RESTORE, "外部ディスクのデータをハードディスク内に戻す（復旧）", 12, 24, 270, 12)
            .LText(-1, "外部ディスクの場所：", 12, 44, 80, 12)
            .EditText(CBackupDir::IDC_LOCATION, 92, 42, 140, 13)
            .PushButton(CBackupDir::IDC_BROWSE, "参照...", 238, 41, 50, 14)
            .LText(-1, "通常はUSBメモリを接続したドライブ（E: など）を指定します。", 22, 60, 270, 10)
            .LText(-1, "LAN上の共有フォルダは，フルパスで指定してください。", 22, 71, 270, 10)
            .GroupBox(-1, "対象", 12, 86, 276, 96)
            .CheckBox(CBackupDir::IDC_DEBTORS, "債務者データ（*.CUS）", 22, 98, 250, 12)
            .CheckBox(CBackupDir::IDC_DOCUMENTS, "作成した文書（RTFファイル他）", 22, 111, 250, 12)
            .CheckBox(CBackupDir::IDC_CREDITORS, "債権者情報（USER.LST,UHONTEN.LST）", 22, 124, 250, 12)
            .CheckBox(CBackupDir::IDC_OTHER, "その他", 22, 137, 250, 12)
            .CheckBox(CBackupDir::IDC_SCHEDULES, "スケジュール（*.SCH）", 22, 150, 250, 12)
            .CheckBox(CBackupDir::IDC_TEMPLATES, "文書のひな型(TEMPLATEフォルダ）", 22, 163, 250, 12)
            .DefPushButton(IDOK, "OK", 178, 192, 50, 14)
            .PushButton(IDCANCEL, "キャンセル", 238, 192, 50, 14));
    AfxRegisterDialogTemplate(
        CDialogTemplate(CBackupPlace::IDD, "バックアップファイルの指定", 260, 80)
            .LText(-1, "VELTO.LZHの保管されている場所を指定してください。", 10, 10, 240, 12)
            .LText(-1, "場所：", 10, 32, 28, 12)
            .EditText(CBackupPlace::IDC_LOCATION, 42, 30, 148, 13)
            .PushButton(CBackupPlace::IDC_BROWSE, "参照...", 198, 29, 50, 14)
            .DefPushButton(IDOK, "OK", 138, 58, 50, 14)
            .PushButton(IDCANCEL, "キャンセル", 198, 58, 50, 14));
}

}  // namespace

// The dialog constructors call this, so the templates are there whichever dialog comes first; the
// flag makes later calls do nothing.
void RegisterExchangeDialogsResources() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterBackupTemplates();
        RegisterChangeFolderTemplate();
    });
}

CBackupDir::CBackupDir(CWnd* parent) : CDialog(IDD, parent) { RegisterExchangeDialogsResources(); }

void CBackupDir::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // The radio buttons are read as one group, begun by WS_GROUP in the template: 0 is saving, 1
    // is restoring.
    DDX_Radio(pDX, IDC_MODE_SAVE, m_nMode);
    DDX_Text(pDX, IDC_LOCATION, m_strLocation);
    DDX_Check(pDX, IDC_DEBTORS, m_bDebtors);
    DDX_Check(pDX, IDC_DOCUMENTS, m_bDocuments);
    DDX_Check(pDX, IDC_CREDITORS, m_bCreditors);
    DDX_Check(pDX, IDC_OTHER, m_bOther);
    DDX_Check(pDX, IDC_SCHEDULES, m_bSchedules);
    DDX_Check(pDX, IDC_TEMPLATES, m_bTemplates);
}

BOOL CBackupDir::OnInitDialog() {
    // Set before the base call, whose first exchange copies the members into the boxes. A location
    // the caller put in the member beforehand is replaced.
    m_strLocation = BackupStoredLocation();
    return CDialog::OnInitDialog();
}

// The place is stored only after both checks pass, so a refused one never becomes the next
// default. It is stored for a restore as well as for a backup.
void CBackupDir::OnOK() {
    if (!UpdateData(TRUE)) return;
    if (RefusedRelativePlace(GetDlgItem(IDC_LOCATION), m_strLocation)) return;
    // A place that is not there is told in its box, the dialog kept open for another.
    if (!BackupLocationExists(m_strLocation)) {
        RefuseTypedNumber(GetDlgItem(IDC_LOCATION), "外部ディスクの場所が見つかりません：" + m_strLocation);
        return;
    }
    CSettingsStore::Instance().WriteProfileString("env", "BACKUP", m_strLocation);
    EndDialog(IDOK);
}

void CBackupDir::OnBrowse() {
    // The boxes are read first because UpdateData(FALSE) below rewrites them all: without this,
    // ticks and the mode changed since the dialog opened would fall back to the old member values.
    UpdateData(TRUE);
    CMyFolderDialog dlg(nullptr, 0, this, "*.*");
    if (dlg.DoModal() != IDOK) return;
    m_strLocation = dlg.folderPath;
    UpdateData(FALSE);
}

BEGIN_MESSAGE_MAP(CBackupDir, CDialog)
ON_BN_CLICKED(CBackupDir::IDC_BROWSE, &CBackupDir::OnBrowse)
END_MESSAGE_MAP()

CBackupPlace::CBackupPlace(CWnd* parent) : CDialog(IDD, parent) { RegisterExchangeDialogsResources(); }

// The checks run only when the boxes are read, so the dialog can still open on a stored place that
// holds no VELTO.LZH. The member already has the typed text when a check refuses it.
void CBackupPlace::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_LOCATION, m_strLocation);
    // The place must hold the backup: one without it is told in its box, the dialog kept open.
    if (pDX->m_bSaveAndValidate && RefusedRelativePlace(GetDlgItem(IDC_LOCATION), m_strLocation)) pDX->Fail();
    struct stat st {};
    if (pDX->m_bSaveAndValidate && stat(ToNativePath(AppendBackslash(m_strLocation) + "VELTO.LZH").c_str(), &st) != 0) {
        RefuseTypedNumber(GetDlgItem(IDC_LOCATION), "VELTO.LZHがありません");
        pDX->Fail();
    }
}

BOOL CBackupPlace::OnInitDialog() {
    m_strLocation = BackupStoredLocation();
    return CDialog::OnInitDialog();
}

void CBackupPlace::OnBrowse() {
    // The result is not looked at: a place the exchange refuses must not keep the user from
    // picking another folder.
    UpdateData(TRUE);
    CMyFolderDialog dlg(nullptr, 0, this, "*.lzh");
    if (dlg.DoModal() != IDOK) return;
    m_strLocation = dlg.folderPath;
    UpdateData(FALSE);
}

BEGIN_MESSAGE_MAP(CBackupPlace, CDialog)
ON_BN_CLICKED(CBackupPlace::IDC_BROWSE, &CBackupPlace::OnBrowse)
END_MESSAGE_MAP()

CBackupOutcome RunBackupShowingProgress(CWnd* owner, const CBackupChoice& choice, const CBackupFolders& folders) {
    // Each archiver call takes an equal stretch of the bar, filled as the call takes its bytes.
    constexpr int kPerCall = 1000;
    // The range given here is only a start, since the number of archiver calls is not known yet;
    // each Step below passes the full length along with the position.
    CProgressWnd progress(owner, choice.mode == 0 ? "データをバックアップしています..." : "データを復旧しています...", kPerCall);
    return RunBackup(choice, folders, [&](int call, int calls, uint64_t done, uint64_t total) {
        // With 1000 of 4000 bytes done, within is 250; for call 2 of 4 the bar then stands at 2250
        // of 4000. Capping done at total keeps a call inside its own stretch, and a total of 0
        // counts as no progress instead of dividing by zero.
        const int within = total > 0 ? static_cast<int>(std::min<uint64_t>(done, total) * kPerCall / total) : 0;
        return progress.Step(call * kPerCall + within, calls * kPerCall);
    });
}
