/*
 * Shows four modal dialogs whose layouts are built in code and whose answers travel through public
 * members. RegisterSmallDialogsResources hands the layouts to the framework and has to run before
 * one of the dialogs is shown. A caller sets the members, or calls FillFrom for the file
 * properties, before opening the dialog. DoDataExchange then copies them into the controls and, on
 * OK, back again, refusing blank staff names and unusable folder names on the way back.
 */
#include "app/SmallDialogs.h"

#include "common/Amount.h"
#include "common/PathUtil.h"
#include "common/TextConvert.h"
#include "controls/InputEdits.h"
#include "core/File.h"
#include "core/Paths.h"

namespace {

namespace {
// Every control id used by a DDX call below must appear in its dialog's template here. Plain
// labels take -1 because no code looks them up.
void RegisterSmallDialogsTemplates() {
    // The registrations are chained with &&, so one that returns false keeps those after it from
    // running.
    [[maybe_unused]] const bool s_registered =
        AfxRegisterDialogTemplate(CDialogTemplate(CYomiOption::IDD, "債務者の読みの統一", 200, 110)
                                      .LText(-1, "債務者の読みをカタカナに変換します。", 7, 7, 186, 8)
                                      .LText(-1, "必要なら以下のオプションを指定してください。", 7, 19, 186, 8)
                                      .CheckBox(CYomiOption::IDC_HANKAKU, "半角カタカナに", 14, 33, 120, 10)
                                      .CheckBox(CYomiOption::IDC_LARGE, "ョ，ッ等をヨ，ツ等に変換", 14, 46, 120, 10)
                                      .CheckBox(CYomiOption::IDC_NOSPACE, "スペースを取り除く", 14, 59, 120, 10)
                                      .CheckBox(CYomiOption::IDC_HIRAGANA, "全角ひらがなに", 14, 72, 120, 10, WS_DISABLED)
                                      .DefPushButton(IDOK, "変換開始", 7, 89, 58, 14)
                                      .PushButton(IDCANCEL, "キャンセル", 71, 89, 58, 14)
                                      .PushButton(CYomiOption::IDC_UNDO, "元に戻す", 135, 89, 58, 14)) &&
        AfxRegisterDialogTemplate(CDialogTemplate(CChangeTantou::IDD, "担当者名の変更", 230, 82)
                                      .LText(-1, "スタッフの退社等で，担当者名を一括で変更する場合に使います。", 7, 7, 216, 16)
                                      .LText(-1, "以前のスタッフの名称：", 7, 28, 90, 8)
                                      .EditText(CChangeTantou::IDC_OLD, 100, 26, 123, 12)
                                      .LText(-1, "新しいのスタッフの名称：", 7, 44, 90, 8)
                                      .EditText(CChangeTantou::IDC_NEW, 100, 42, 123, 12)
                                      .DefPushButton(IDOK, "OK", 115, 61, 52, 14)
                                      .PushButton(IDCANCEL, "キャンセル", 171, 61, 52, 14)) &&
        AfxRegisterDialogTemplate(CDialogTemplate(CCreateFolder::IDD, "フォルダの作成", 200, 50)
                                      .LText(-1, "フォルダ名：", 7, 9, 46, 8)
                                      .EditText(CCreateFolder::IDC_NAME, 55, 7, 138, 12)
                                      .DefPushButton(IDOK, "OK", 85, 29, 52, 14)
                                      .PushButton(IDCANCEL, "キャンセル", 141, 29, 52, 14)) &&
        AfxRegisterDialogTemplate(CDialogTemplate(CFileProperty::IDD, "ファイルのプロパティ", 240, 120)
                                      .LText(-1, "ファイル名：", 7, 9, 60, 8)
                                      .EditText(CFileProperty::IDC_NAME, 70, 7, 163, 12, ES_READONLY | ES_AUTOHSCROLL)
                                      .LText(-1, "場所：", 7, 25, 60, 8)
                                      .EditText(CFileProperty::IDC_PLACE, 70, 23, 163, 12, ES_READONLY | ES_AUTOHSCROLL)
                                      .LText(-1, "サイズ：", 7, 41, 60, 8)
                                      .LText(CFileProperty::IDC_SIZE, "", 70, 41, 163, 8)
                                      .LText(-1, "作成日時：", 7, 55, 60, 8)
                                      .LText(CFileProperty::IDC_CREATED, "", 70, 55, 163, 8)
                                      .LText(-1, "更新日時：", 7, 69, 60, 8)
                                      .LText(CFileProperty::IDC_MODIFIED, "", 70, 69, 163, 8)
                                      .LText(-1, "アクセス日時：", 7, 83, 60, 8)
                                      .LText(CFileProperty::IDC_ACCESSED, "", 70, 83, 163, 8)
                                      .DefPushButton(IDOK, "OK", 181, 99, 52, 14));
}
}  // namespace

}  // namespace

// Only the undo button needs an entry; OK and cancel are left to CDialog.
BEGIN_MESSAGE_MAP(CYomiOption, CDialog)
    ON_BN_CLICKED(CYomiOption::IDC_UNDO, &CYomiOption::OnUndo)
END_MESSAGE_MAP()

CYomiOption::CYomiOption(CWnd*) : CDialog(IDD, nullptr) {}

// Each member holds 0 or 1. The hiragana box is created with WS_DISABLED, and nothing in this
// class enables it, so its value stays as the caller set it.
void CYomiOption::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_HANKAKU, hankaku);
    DDX_Check(pDX, IDC_LARGE, largeKana);
    DDX_Check(pDX, IDC_NOSPACE, noSpaces);
    DDX_Check(pDX, IDC_HIRAGANA, hiragana);
}

// Closes with the button's own id, 1721, as the dialog's result, so the caller can tell undo from
// IDOK and IDCANCEL. No exchange is run here, so ticks changed in the dialog do not reach the
// members.
void CYomiOption::OnUndo() { EndDialog(IDC_UNDO); }

CChangeTantou::CChangeTantou(CWnd*) : CDialog(IDD, nullptr) {}

void CChangeTantou::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_OLD, oldName);
    DDX_Text(pDX, IDC_NEW, newName);
    // Both names are needed: an empty one is told in its box, the dialog kept open.
    if (!pDX->m_bSaveAndValidate) return;
    // These checks come after the early return for loading, so the dialog can open with both names
    // empty without a message.
    if (IsBlankText(oldName)) {
        RefuseTypedNumber(GetDlgItem(IDC_OLD), "以前の担当者名が入力されていません");
        pDX->Fail();
    }
    if (IsBlankText(newName)) {
        RefuseTypedNumber(GetDlgItem(IDC_NEW), "新しい担当者名が入力されていません");
        pDX->Fail();
    }
}

CCreateFolder::CCreateFolder(CWnd*) : CDialog(IDD, nullptr) {}

// The name is checked only on the way back from the control, so an empty folderName may be shown
// at opening.
void CCreateFolder::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NAME, folderName);
    // One plain name directly below DATA (no separators, drive letters, "." or "..", not spaces only),
    // told in the box as the new folder's command would tell it.
    if (pDX->m_bSaveAndValidate &&
        (folderName.Find(':') >= 0 || folderName.Find('\\') >= 0 || !IsSinglePathComponent(folderName) ||
         IsBlankText(folderName))) {
        // Find returns a position, so 0 already counts as a hit: "A:" gives 1 for the colon and is
        // refused. Colon and backslash are tested separately, so refusing them does not depend on
        // IsSinglePathComponent.
        RefuseTypedNumber(GetDlgItem(IDC_NAME), "フォルダ名として使用できない文字が含まれています。");
        pDX->Fail();
    }
}

CFileProperty::CFileProperty(CWnd*) : CDialog(IDD, nullptr) {}

// Call this before the dialog opens, since the exchange at opening copies the six texts into the
// controls.
void CFileProperty::FillFrom(const CString& path) {
    CString folder, title, extension;
    SplitPath(path, folder, title, extension);
    // Name and place come from the path alone and are set before the file is queried, so they
    // still show when the query fails.
    fileName.Format("%s.%s", title.GetString(), extension.GetString());
    location = folder;
    CFileStatus status;
    // On failure all four remaining texts get a replacement, so no value from an earlier call is
    // left showing.
    if (!CFile::GetStatus(path, status)) {
        size = "ファイル情報にアクセスできません";
        created = modified = accessed = "不明";
        return;
    }
    size.Format("%sバイト", FormatAmount((LONGLONG)status.m_size).GetString());
    auto moment = [](const CTime& t) {
        CString text;
        // Month and day are not padded but the time is: 5 March 2024, 9:07:03 gives "2024年3月5日
        // 09:07:03".
        text.Format("%d年%d月%d日 %02d:%02d:%02d", t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(), t.GetMinute(),
                    t.GetSecond());
        return text;
    };
    created = moment(status.m_ctime);
    modified = moment(status.m_mtime);
    accessed = moment(status.m_atime);
}

// Name and place sit in read-only edit boxes, where long text can be scrolled and copied; the
// other four are labels. Reading them back on OK therefore changes nothing.
void CFileProperty::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NAME, fileName);
    DDX_Text(pDX, IDC_PLACE, location);
    DDX_Text(pDX, IDC_SIZE, size);
    DDX_Text(pDX, IDC_CREATED, created);
    DDX_Text(pDX, IDC_MODIFIED, modified);
    DDX_Text(pDX, IDC_ACCESSED, accessed);
}

// Gives code outside this unit a way to the registration, which has internal linkage.
void RegisterSmallDialogsResources() { RegisterSmallDialogsTemplates(); }
