// Building the debtor list from the DATA folder: canonical names, completed and deleted folders,
// read errors, refreshes and moves of debtor files with their companions.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/DataFolder.h"
#include "common/PathUtil.h"
#include "core/File.h"
#include "core/Paths.h"
#include "model/Cust.h"
#include "testing/MessageBoxDriver.h"
#include "testing/TempFolder.h"

namespace {

CMessageBoxDriver& Ui() { return CMessageBoxDriver::Instance(); }

class DebtorListBuild : public ::testing::Test {
protected:
    void SetUp() override {
        services.dataFolder = data.Path();
        SetAppServices(&services);
    }
    void TearDown() override { SetAppServices(nullptr); }

    // A debtor file written by the case model.
    void Debtor(const std::string& rel, int id, const char* name, int stage = 1, DWORD extraFlags = 0) {
        std::filesystem::create_directories(std::filesystem::path(Native(rel)).parent_path());
        CCust c;
        c.ID = id;
        c.Name = name;
        c.SetStage(stage);
        c.flags |= extraFlags;
        c.filePath = data.Path(rel.c_str());
        ASSERT_TRUE(c.SaveToFile());
    }
    // Test texts are code page 932: the native (UTF-8) path of one below DATA.
    std::string Native(const std::string& rel) { return ToNativePath(data.Path(rel.c_str())); }
    bool Exists(const std::string& rel) { return std::filesystem::exists(Native(rel)); }
    std::vector<std::string> Names(const CDataFolderArray& level) {
        std::vector<std::string> out;
        for (int i = 0; i < level.GetSize(); ++i) out.push_back((const char*)level[i]->name);
        std::sort(out.begin(), out.end());
        return out;
    }
    CCust* CustOf(const CDataFolder* node) { return list.custList[node->debtorIndex]; }

    TempFolder data;
    CAppServices services;
    CDebtorList list;
};

// Listing order is the system's: compare sorted.
std::vector<std::string> Strings(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

}  // namespace

TEST_F(DebtorListBuild, EmptyFolderGivesAnEmptyList) {
    list.BuildDebtorList(data.Path(), nullptr, false);
    list.BuildDebtorList(data.Path(), nullptr, false);
    EXPECT_EQ(list.custList.GetSize(), 0);
    EXPECT_EQ(list.root.GetSize(), 0);
}

TEST_F(DebtorListBuild, FilesTakeTheNameOfTheirCaseWithCompanions) {
    Debtor("copy.CUS", 0x1A2B, "甲野太郎");
    WriteBytes(data / "copy.BAK", "b");
    WriteBytes(data / "copy.TOD", "t");
    Debtor("c3d4.cus", 0xC3D4, "乙山花子");  // differs only in case: stays
    WriteBytes(data / "note.CUSX", "x");
    WriteBytes(data / "old.BAK", "x");
    list.BuildDebtorList(data.Path(), nullptr, false);
    EXPECT_EQ(Names(list.root), (Strings({"1A2B.CUS", "c3d4.cus"})));
    EXPECT_TRUE(Exists("1A2B.CUS") && Exists("1A2B.BAK") && Exists("1A2B.TOD"));
    EXPECT_FALSE(Exists("copy.CUS") || Exists("copy.BAK") || Exists("copy.TOD"));
    for (int i = 0; i < list.root.GetSize(); ++i) {
        CCust* c = CustOf(list.root[i]);
        EXPECT_TRUE(c->IsHeaderOnly());
        EXPECT_EQ(GetFileNameWithExt(c->filePath), list.root[i]->name);
    }
}

TEST_F(DebtorListBuild, RenameOntoAnExistingFileIsLeftAlone) {
    Debtor("1A2B.CUS", 0x1A2B, "甲野太郎");
    Debtor("copy.CUS", 0x1A2B, "甲野太郎");
    WriteBytes(data / "copy.BAK", "b");
    list.BuildDebtorList(data.Path(), nullptr, false);
    EXPECT_EQ(Names(list.root), (Strings({"1A2B.CUS", "copy.CUS"})));
    EXPECT_TRUE(Exists("copy.BAK"));
}

TEST_F(DebtorListBuild, CompletedAndDeletedFoldersFollowShowAll) {
    Debtor("10.CUS", 0x10, "未処理");
    Debtor("11.CUS", 0x11, "完了", 7);
    Debtor("12.CUS", 0x12, "重複", 1, CCust::flagWithdrawn);
    Debtor("処理済/13.CUS", 0x13, "完了済", 7);
    Debtor("削除済/14.CUS", 0x14, "削除", 7);
    std::filesystem::create_directories(Native("処理済2019"));

    list.BuildDebtorList(data.Path(), nullptr, false);  // show-all off: hidden, nothing moves
    EXPECT_EQ(Names(list.root), (Strings({"10.CUS", "処理済2019"})));
    EXPECT_TRUE(Exists("11.CUS") && Exists("12.CUS"));

    services.flags |= 0x10;
    list.ClearDebtorList();
    list.BuildDebtorList(data.Path(), nullptr, false);
    EXPECT_EQ(Names(list.root), (Strings({"10.CUS", "処理済", "処理済2019", "削除済"})));
    EXPECT_TRUE(Exists("処理済/11.CUS"));
    EXPECT_TRUE(Exists("削除済/12.CUS"));
    CCust moved;
    moved.filePath = data.Path("削除済/12.CUS");
    ASSERT_EQ(moved.ReloadIfNewer(true), 1);
    EXPECT_EQ(moved.flags & CCust::flagWithdrawn, 0u);  // the mark was cleared before the move

    for (int i = 0; i < list.root.GetSize(); ++i) {
        CDataFolder* f = list.root[i];
        if (!f->isFolder || f->name == "処理済2019") continue;
        list.BuildDebtorList(f->GetPath(), f, false);
        EXPECT_TRUE(f->contentsRead);
        if (f->name == "処理済") EXPECT_EQ(Names(f->children), (Strings({"11.CUS", "13.CUS"})));
        if (f->name == "削除済") EXPECT_EQ(Names(f->children), (Strings({"12.CUS"})));  // 14 neither listed nor moved
    }
    EXPECT_TRUE(Exists("削除済/14.CUS"));
}

TEST_F(DebtorListBuild, NoMovesOptionStillRenames) {
    services.flags |= 0x10;
    services.extFlags |= 0x20;
    Debtor("done.CUS", 0x11, "完了", 7);
    list.BuildDebtorList(data.Path(), nullptr, false);
    EXPECT_EQ(Names(list.root), (Strings({"11.CUS"})));
}

TEST_F(DebtorListBuild, UnreadableFilesLeaveOneLineEach) {
    WriteBytes(data / "A.CUS", "");
    list.BuildDebtorList(data.Path(), nullptr, false);
    EXPECT_EQ(list.root.GetSize(), 0);
    CString expected = data.Path() + "\\A.CUS(債務者名 不明):";
    EXPECT_EQ(list.readError.Left(expected.GetLength()), expected);
    EXPECT_LT(list.readError.GetLength(), 300);
    WriteBytes(data / "B.CUS", "");
    list.BuildDebtorList(data.Path(), nullptr, false);
    EXPECT_EQ(list.readError.Find('\n') > 0, true);  // two lines, one separator
    EXPECT_EQ(list.readError.Find('\n', list.readError.Find('\n') + 1), -1);
}

TEST_F(DebtorListBuild, RefreshReadsOnlyNewFilesAndDropsVanishedOnes) {
    Debtor("1.CUS", 1, "一");
    Debtor("2.CUS", 2, "二");
    Debtor("3.CUS", 3, "三");
    list.BuildDebtorList(data.Path(), nullptr, false);
    ASSERT_EQ(list.custList.GetSize(), 3);
    std::filesystem::remove(data / "1.CUS");
    std::filesystem::remove(data / "2.CUS");
    Debtor("4.CUS", 4, "四");
    list.BuildDebtorList(data.Path(), nullptr, false);
    EXPECT_EQ(Names(list.root), (Strings({"3.CUS", "4.CUS"})));
    EXPECT_EQ(list.custList.GetSize(), 4);  // records are only appended
    for (int i = 0; i < list.root.GetSize(); ++i)
        EXPECT_EQ(GetFileNameWithExt(CustOf(list.root[i])->filePath), list.root[i]->name);
}

TEST_F(DebtorListBuild, FullReadModeLoadsWholeCasesAndShowsProgress) {
    Debtor("5.CUS", 5, "五");
    list.headerOnly = false;
    std::vector<CString> shown;
    list.showProgress = [&shown](const CString& p) { shown.push_back(p); };
    list.BuildDebtorList(data.Path(), nullptr, false);
    ASSERT_EQ(list.custList.GetSize(), 1);
    EXPECT_FALSE(list.custList[0]->IsHeaderOnly());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], data.Path() + "\\5.CUS");
}

TEST_F(DebtorListBuild, MovesCarryCompanionsAndReplace) {
    Debtor("0001abcd.CUS", 0x1abcd, "移動");
    for (const char* ext : {".BAK", ".ORG", ".TOD"}) WriteBytes(data / (std::string("0001abcd") + ext), ext);
    std::filesystem::create_directories(Native("処理済"));
    WriteBytes(Native("処理済/0001abcd.CUS"), "old");
    list.BuildDebtorList(data.Path(), nullptr, false);
    ASSERT_EQ(list.custList.GetSize(), 1);
    CString src = list.custList[0]->filePath;
    EXPECT_TRUE(list.MoveDebtorFiles(src, "処理済", true));
    EXPECT_EQ(list.custList[0], nullptr);  // the slot stays, so node indices remain valid
    CString moved = data.Path() + "\\処理済\\" + GetFileNameWithExt(src);
    EXPECT_TRUE(PathExists(moved));
    EXPECT_TRUE(Exists("処理済/1ABCD.BAK") && Exists("処理済/1ABCD.TOD"));
    EXPECT_TRUE(Exists("0001abcd.ORG"));  // the build renames only .BAK and .TOD with the case file
    EXPECT_GT(std::filesystem::file_size(ToNativePath(moved)), 3u);  // replaced the old file

    // Back to DATA itself.
    list.custList[0] = nullptr;
    EXPECT_TRUE(list.MoveDebtorFiles(moved, "", false));
    EXPECT_TRUE(PathExists(data.Path() + "\\" + GetFileNameWithExt(src)));
    EXPECT_TRUE(Ui().MessageBoxes().empty());
}

TEST_F(DebtorListBuild, FailedMoveIsReportedAndMovesNothing) {
    WriteBytes(data / "blocker", "x");
    EXPECT_FALSE(list.MoveDebtorFiles(data.Path("9.CUS"), "blocker", false));
    ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
    EXPECT_EQ(Ui().LastMessageBoxText(),
              CString("'") + data.Path() + "\\blocker'フォルダが作成できません。手作業でこのフォルダを作成してください。");
    EXPECT_FALSE(list.MoveDebtorFiles(data.Path("9.CUS"), "", false));
    EXPECT_EQ(Ui().LastMessageBoxText(), CString("ファイルの移動ができません。原因2"));
}

TEST(CompanionPaths, SameFolderAndTitle) {
    EXPECT_EQ(MakeBakPath("D:\\DATA\\sub\\0001abcd.CUS"), CString("D:\\DATA\\sub\\0001abcd.BAK"));
    EXPECT_EQ(MakeOrgPath("D:\\DATA\\0001abcd.CUS"), CString("D:\\DATA\\0001abcd.ORG"));
    EXPECT_EQ(MakeTodPath("/data/1A.CUS"), CString("/data/1A.TOD"));
}
