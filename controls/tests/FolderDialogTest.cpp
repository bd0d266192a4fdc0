// Folder dialogs: status text, result, and OK only for a folder with a file of the mask.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "controls/FolderDialog.h"
#include "testing/TempFolder.h"
#include "testing/UiInput.h"

TEST(FolderDialog, MaskDecidesWhetherOkIsEnabled) {
    TempFolder tmp;
    std::filesystem::create_directories(tmp / "BACKUP/old");
    std::ofstream(tmp / "BACKUP/old/a.lzh") << "x";
    std::ofstream(tmp / "BACKUP/readme.txt") << "x";
    std::filesystem::create_directories(tmp / "ARC");
    std::ofstream(tmp / "ARC/2020.LZH") << "x";

    CMyFolderDialog dlg(nullptr, 0, nullptr, "*.lzh");
    // The handler runs inside DoModal, so it has to be set before the call.
    UiInput::OnFolderChooser([&](CFolderChooser& c) {
        EXPECT_EQ(CString("選択状態"), c.Title());
        EXPECT_EQ(CString(), c.GetStatusText());
        c.Choose(tmp.Path("BACKUP"));
        EXPECT_FALSE(c.IsOKEnabled());  // only a sub-folder holds one
        // OK is disabled here, so this press must not close the dialog; the steps after it still
        // run and the result is ARC.
        c.PressOK();
        c.Choose(tmp.Path("ARC"));
        // The file is 2020.LZH and the mask *.lzh: case does not matter.
        EXPECT_TRUE(c.IsOKEnabled());
        c.PressOK();
    });
    // DoModal gives 1 for OK and 2 for Cancel.
    ASSERT_EQ(1, dlg.DoModal());
    EXPECT_EQ(tmp.Path("ARC"), dlg.folderPath);

    // A null mask becomes *.*, so any file enables OK.
    CMyFolderDialog any(tmp.Path("BACKUP"), 0, nullptr, nullptr);
    EXPECT_EQ(CString("*.*"), any.fileMask);
    UiInput::OnFolderChooser([&](CFolderChooser& c) {
        EXPECT_EQ(tmp.Path("BACKUP"), c.Path());
        c.Choose(tmp.Path("BACKUP/old"));
        EXPECT_TRUE(c.IsOKEnabled());
        c.PressCancel();
    });
    EXPECT_EQ(2, any.DoModal());
}

TEST(FolderDialog, LongPathsShowShortened) {
    CFolderDialog dlg("/home/user/documents/backup/2020/march/weekly");
    UiInput::OnFolderChooser([](CFolderChooser& c) {
        // The path has 45 characters; the status keeps the first 35 and adds three dots.
        EXPECT_EQ(CString("/home/user/documents/backup/2020/ma..."), c.GetStatusText());
        c.PressOK();
    });
    EXPECT_EQ(1, dlg.DoModal());
    // Only the status text is cut; the result remains the whole path.
    EXPECT_EQ(CString("/home/user/documents/backup/2020/march/weekly"), dlg.folderPath);
}
