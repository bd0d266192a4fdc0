/*
 * Asks for the folder a merge reads from and shows how far its copying has come. The first dialog
 * is modal and closes with OK only on an absolute folder that can be listed. The second is
 * modeless: the copying code sets its texts, ranges and positions, and the progress setters pump
 * waiting messages so that the window repaints and takes clicks in between. A click on 中止 only
 * raises m_bStop, which the copying code has to look at itself.
 */
#include "exchange/dialogs/MergeDialogs.h"

#include <mutex>

#include "controls/FolderDialog.h"
#include "controls/InputEdits.h"
#include "core/Paths.h"
#include "gui/WinApp.h"

void RegisterMergeDialogsResources() {
    static std::once_flag once;
    std::call_once(once, [] {
        AfxRegisterDialogTemplate(CDialogTemplate(CSelectFolder::IDD, "フォルダの指定", 300, 98)
                                      .LText(CSelectFolder::IDC_PROMPT, "", 10, 8, 280, 40)
                                      .LText(-1, "フォルダ：", 10, 54, 40, 12)
                                      .EditText(CSelectFolder::IDC_FOLDER, 52, 52, 180, 13)
                                      .PushButton(CSelectFolder::IDC_BROWSE, "参照...", 240, 51, 50, 14)
                                      .DefPushButton(IDOK, "OK", 180, 76, 50, 14)
                                      .PushButton(IDCANCEL, "キャンセル", 240, 76, 50, 14));
        // SS_NOPREFIX shows an ampersand in a folder or file name as it is, instead of underlining
        // the letter after it.
        AfxRegisterDialogTemplate(CDialogTemplate(CShowMerge::IDD, "別の場所に保存された書類のコピーの進捗状況", 260, 110)
                                      .LText(CShowMerge::IDC_PHASE, "", 10, 8, 240, 10, SS_NOPREFIX)
                                      .LText(CShowMerge::IDC_FOLDER_NAME, "", 10, 24, 240, 10, SS_NOPREFIX)
                                      .Progress(CShowMerge::IDC_FOLDER_BAR, 10, 36, 240, 10)
                                      .LText(CShowMerge::IDC_FILE_NAME, "", 10, 52, 240, 10, SS_NOPREFIX)
                                      .Progress(CShowMerge::IDC_FILE_BAR, 10, 64, 240, 10)
                                      .PushButton(IDCANCEL, "中止", 105, 86, 50, 14));
    });
}

CSelectFolder::CSelectFolder(CWnd* parent) : CDialog(IDD, parent) { RegisterMergeDialogsResources(); }

void CSelectFolder::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // The template leaves the prompt blank; its text comes from m_strPrompt, to be set before the
    // dialog opens.
    DDX_Text(pDX, IDC_PROMPT, m_strPrompt);
    DDX_Text(pDX, IDC_FOLDER, m_strFolder);
    // A root the merge could not list is told in its box, the dialog kept open for another; so is a
    // relative one, which names whatever folder the program runs in.
    if (pDX->m_bSaveAndValidate && (!IsAbsoluteFolder(m_strFolder) || !MergeFolderListable(m_strFolder))) {
        RefuseTypedNumber(GetDlgItem(IDC_FOLDER), "フォルダの指定に誤りがあります");
        pDX->Fail();
    }
}

void CSelectFolder::OnBrowse() {
    // A refusal here does not end the browsing: the result is ignored and the folder dialog opens
    // all the same.
    UpdateData(TRUE);
    // The tree's root holds the debtors' folders, seldom a file: any folder may be chosen.
    CFolderDialog dlg(nullptr, this);
    if (dlg.DoModal() != IDOK) return;
    m_strFolder = dlg.folderPath;
    UpdateData(FALSE);
}

BEGIN_MESSAGE_MAP(CSelectFolder, CDialog)
ON_BN_CLICKED(CSelectFolder::IDC_BROWSE, &CSelectFolder::OnBrowse)
END_MESSAGE_MAP()

CShowMerge::CShowMerge() : CDialog(IDD, nullptr) { RegisterMergeDialogsResources(); }

BOOL CShowMerge::Create() { return CDialog::Create(IDD, m_pParent); }

void CShowMerge::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // The bars are attached to their controls by the exchange, so they can be used only after the
    // first one has run.
    DDX_Control(pDX, IDC_FOLDER_BAR, m_folderBar);
    DDX_Control(pDX, IDC_FILE_BAR, m_fileBar);
    DDX_Text(pDX, IDC_PHASE, m_strPhase);
    DDX_Text(pDX, IDC_FOLDER_NAME, m_strFolder);
    DDX_Text(pDX, IDC_FILE_NAME, m_strFile);
}

BOOL CShowMerge::OnInitDialog() {
    // The base call comes first because its exchange attaches the bars. Ranges set before the
    // window existed were kept in the members and take effect here.
    CDialog::OnInitDialog();
    m_folderBar.SetRange32(0, m_nFolderRange);
    m_fileBar.SetRange32(0, m_nFileRange);
    CenterWindow(nullptr);
    UpdateData(FALSE);
    return TRUE;
}

void CShowMerge::ShowTexts() {
    // Without a window the text just stays in its member, and the first exchange shows it.
    if (GetSafeHwnd()) UpdateData(FALSE);
}

void CShowMerge::SetPhaseText(const char* text) {
    m_strPhase = text;
    ShowTexts();
}

void CShowMerge::SetFolderRange(int upper) {
    m_nFolderRange = upper;
    if (GetSafeHwnd()) m_folderBar.SetRange32(0, upper);
}

void CShowMerge::SetFileRange(int upper) {
    m_nFileRange = upper;
    if (GetSafeHwnd()) m_fileBar.SetRange32(0, upper);
}

// The folder name is shown before the bar moves, so the caller sets m_strFolder first. The pump
// can run OnCancel, so m_bStop may have changed when this returns.
void CShowMerge::SetFolderProgress(int pos) {
    ShowTexts();
    if (GetSafeHwnd()) m_folderBar.SetPos(pos);
    AfxPumpWaitingMessages();
    ShowTexts();
}

void CShowMerge::SetFileProgress(int pos) {
    ShowTexts();
    if (GetSafeHwnd()) m_fileBar.SetPos(pos);
    AfxPumpWaitingMessages();
    ShowTexts();
}

// The base handler is not called, so the window stays open until its owner closes it, and the
// copying can stop at a point of its own choosing.
void CShowMerge::OnCancel() { m_bStop = TRUE; }
