// The document-folder merge's dialogs: the folder asked for, and the progress window whose 中止
// stops the merge between files while the window stays open.
#include <gtest/gtest.h>

#include <filesystem>

#include "exchange/dialogs/MergeDialogs.h"
#include "model/AppServices.h"
#include "testing/TempFolder.h"
#include "testing/UiDriver.h"

TEST(SelectFolder, ShowsThePromptAndTakesTheFolder) {
    TempFolder root;
    std::filesystem::create_directories(root / "other/DOC");
    const CString folder = root.Path("other/DOC");
    Ui().OnDialog(CSelectFolder::IDD, [&](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "フォルダの指定");
        EXPECT_EQ(d.Text(CSelectFolder::IDC_PROMPT), "別のPCのルートを指定してください。");
        EXPECT_EQ(d.Text(CSelectFolder::IDC_FOLDER), "");
        d.SetText(CSelectFolder::IDC_FOLDER, folder);
        d.Click(IDOK);
    });
    CSelectFolder dlg;
    dlg.m_strPrompt = "別のPCのルートを指定してください。";
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strFolder, folder);
}

// A root the merge could not list (none typed, no such folder, a file) or a relative one (whatever
// folder the program runs in, which it can list) is told in its box, the dialog kept open on what was
// typed.
TEST(SelectFolder, ARootThatCannotBeListedIsToldInItsBox) {
    TempFolder root;
    WriteBytes(root / "a.txt", "a");
    for (const CString& typed : {CString(""), CString("  "), root.Path("なし"), root.Path("a.txt"), CString("."), CString("..")}) {
        Ui().Reset();
        bool open = false;
        Ui().OnDialog(CSelectFolder::IDD, [&](CDialogDriver& d) {
            d.SetText(CSelectFolder::IDC_FOLDER, typed);
            d.Click(IDOK);
            open = !d.Dialog().IsEnded();
            if (open) {
                EXPECT_EQ(d.Text(CSelectFolder::IDC_FOLDER), typed);
                d.End(IDCANCEL);
            }
        });
        CSelectFolder dlg;
        dlg.DoModal();
        EXPECT_TRUE(open) << typed.GetString();
        EXPECT_EQ(Ui().MessageBoxes().size(), 1u) << typed.GetString();
        EXPECT_EQ(Ui().LastMessageBoxText(), "フォルダの指定に誤りがあります");
    }
}

namespace {

// Presses 中止 while the merge shows its first file, as the user would.
class CMergeStoppingWindow : public CShowMerge {
public:
    void SetFileProgress(int pos) override {
        CShowMerge::SetFileProgress(pos);
        if (!m_bStop) CDialogDriver(*this).Click(IDCANCEL);
        shownFiles.push_back(m_strFile);
    }
    std::vector<CString> shownFiles;
};

}  // namespace

TEST(ShowMerge, StopsBetweenFilesAndStaysOpen) {
    TempFolder root;
    for (const char* f : {"OTHER/0000000A/a.rtf", "OTHER/0000000A/b.rtf", "OTHER/0000000B/c.rtf"}) {
        std::filesystem::create_directories(std::filesystem::path(root / f).parent_path());
        WriteBytes(root / f, f);
    }
    std::filesystem::create_directories(root / "DOC");
    CCustPtrArray none;
    CCustPtrArray* before = DebtorAccess().custList;
    DebtorAccess().custList = &none;

    CMergeStoppingWindow progress;
    progress.m_strPhase = "フォルダの状態を調べます";
    ASSERT_TRUE(progress.Create());
    progress.ShowWindow(SW_SHOW);
    CMergeOutcome outcome = MergeDocumentFolders(root.Path("OTHER"), root.Path("DOC"), progress);
    EXPECT_EQ(outcome.result, CMergeOutcome::stopped);
    EXPECT_EQ(outcome.copied, 1);
    EXPECT_EQ(progress.shownFiles, (std::vector<CString>{"a.rtf"}));
    EXPECT_TRUE(progress.IsWindowVisible());
    CDialogDriver d(progress);
    EXPECT_EQ(d.Caption(), "別の場所に保存された書類のコピーの進捗状況");
    EXPECT_EQ(d.Text(CShowMerge::IDC_PHASE), "ファイルをコピーします");
    EXPECT_EQ(d.Text(CShowMerge::IDC_FOLDER_NAME), "0000000A");
    EXPECT_EQ(d.Text(CShowMerge::IDC_FILE_NAME), "a.rtf");
    CUiDriver::SaveWindowImage(&progress, CUiDriver::ScreenshotPath("merge.png"));
    progress.DestroyWindow();
    DebtorAccess().custList = before;
}
