// Building the debtor list from the DATA folder: canonical names, completed and deleted folders,
// read errors, refreshes and moves of debtor files with their companions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <memory>
#include <utility>
#include <vector>

#include "app/DataFolder.h"
#include "app/VeltoView.h"
#include "common/PathUtil.h"
#include "core/File.h"
#include "core/Paths.h"
#include "core/SafeFile.h"
#include "model/Cust.h"
#include "testing/MessageBoxDriver.h"
#include "testing/TempFolder.h"
#include "testing/TornWrite.h"
#include "workflows/billing/RemittanceBooking.h"

namespace {

CMessageBoxDriver& Boxes() { return CMessageBoxDriver::Instance(); }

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
        if (f->name == "処理済") {
            EXPECT_EQ(Names(f->children), (Strings({"11.CUS", "13.CUS"})));
        }
        if (f->name == "削除済") {
            EXPECT_EQ(Names(f->children), (Strings({"12.CUS"})));  // 14 neither listed nor moved
        }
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
    CString expected = data.Path() + "/A.CUS:";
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

// Another PC renames a case file in case only ("1a.cus" to "1A.CUS"): a path of this system finds
// the file under either name, yet the listing names it anew. Every command over every debtor takes
// the case once, and not at all once its file is deleted.
TEST_F(DebtorListBuild, AFileRenamedInCaseOnlyIsOneCaseToEveryCommand) {
    for (const std::string folder : {"", "甲"}) {
        SCOPED_TRACE(folder);
        for (const auto& e : std::filesystem::directory_iterator(data / "")) std::filesystem::remove_all(e.path());
        const std::string lower = folder.empty() ? "1a.cus" : folder + "/1a.cus";
        Debtor(lower, 0x1A, "甲野太郎");
        CDebtorList debtors;
        std::vector<CListedDebtor> every;
        ASSERT_TRUE(debtors.EveryDebtor(every));
        ASSERT_EQ(every.size(), 1u);
        const std::string native = Native(lower);
        const std::string upper = native.substr(0, native.size() - 6) + "1A.CUS";
        std::filesystem::rename(native, upper);
        ASSERT_TRUE(debtors.EveryDebtor(every));
        ASSERT_EQ(every.size(), 1u);
        EXPECT_EQ(ToNativePath(every[0].cust->filePath), upper);
        EXPECT_EQ(every[0].cust->Name, CString("甲野太郎"));
        std::filesystem::remove(upper);
        ASSERT_TRUE(debtors.EveryDebtor(every));
        EXPECT_TRUE(every.empty());
    }
}

// Other PCs add, delete, rename (in case only too) and write again case files and make and remove
// folders between readings of every folder. A reading again keeps each level's rows where they
// stood and adds what is new after them in the order a fresh reading gives it (by name, ignoring
// case); every command over every debtor takes the cases it knew in their order and then the new
// ones as the reading reached them; a fresh reading sees the same files.
TEST_F(DebtorListBuild, ReadingsAgainOverRandomChangesAgreeWithAFreshReading) {
    const std::vector<std::string> folders = {"", "甲", "債務者ファイル置き場（東京本店第二分室・個人再生と任意整理の案件）",
                                              "甲/乙"};
    using Tree = std::map<std::string, std::vector<std::string>>;  // a level's path -> its names in order
    const auto relOf = [](const std::string& level, const std::string& name) {
        return level.empty() ? name : level + "/" + name;
    };
    const auto isCase = [](const std::string& name) {
        return name.size() >= 4 && CString(name.substr(name.size() - 4).c_str()).CompareNoCase(".CUS") == 0;
    };
    std::function<void(const CDataFolderArray&, const std::string&, Tree&)> shown =
        [&](const CDataFolderArray& level, const std::string& path, Tree& tree) {
            auto& names = tree[path];
            for (int i = 0; i < level.GetSize(); ++i) {
                names.push_back((const char*)level[i]->name);
                if (level[i]->isFolder) shown(level[i]->children, relOf(path, names.back()), tree);
            }
        };
    // The tree expected after a reading over `before`, and the cases new to it in the order reached.
    std::function<void(const std::string&, const Tree&, Tree&, std::vector<std::string>&)> expect =
        [&](const std::string& level, const Tree& before, Tree& tree, std::vector<std::string>& added) {
            std::vector<std::string> disk, kept, fresh;
            for (const auto& e : std::filesystem::directory_iterator(level.empty() ? data / "" : Native(level))) {
                const std::string name = (const char*)FromNativePath(e.path().filename().string());
                if (e.is_directory() || isCase(name)) disk.push_back(name);
            }
            const std::set<std::string> now(disk.begin(), disk.end());
            std::set<std::string> known;
            if (const auto was = before.find(level); was != before.end())
                for (const auto& name : was->second)
                    if (now.count(name)) kept.push_back(name), known.insert(name);
            for (const auto& name : disk)
                if (!known.count(name)) fresh.push_back(name);
            std::stable_sort(fresh.begin(), fresh.end(), [](const std::string& a, const std::string& b) {
                return CString(a.c_str()).CompareNoCase(CString(b.c_str())) < 0;
            });
            auto& names = tree[level];
            names = kept;
            names.insert(names.end(), fresh.begin(), fresh.end());
            for (const auto& name : fresh)
                if (isCase(name)) added.push_back(relOf(level, name));
            for (const auto& name : names)
                if (!isCase(name)) expect(relOf(level, name), before, tree, added);
        };
    const auto everyDebtor = [&](CDebtorList& debtors) {
        std::vector<CListedDebtor> listed;
        EXPECT_TRUE(debtors.EveryDebtor(listed));
        std::vector<std::string> paths;
        // Compared in the native form: the list joins deeper levels with either separator.
        const size_t root = (data / "").size();
        for (const auto& d : listed) paths.push_back(ToNativePath(d.cust->filePath).substr(root));
        return paths;
    };

    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        for (const auto& e : std::filesystem::directory_iterator(data / "")) std::filesystem::remove_all(e.path());
        CDebtorList walked;
        std::mt19937 random(seed);
        int nextId = 0x10;
        std::set<std::string> files;  // paths below DATA
        const auto pick = [&] {
            auto it = files.begin();
            std::advance(it, (long)(random() % files.size()));
            return *it;
        };
        const auto change = [&] {
            const std::string folder = folders[random() % folders.size()];
            switch (random() % 5) {
            case 0: {  // a new case, its file named by its id in either case
                char name[16];
                const int id = nextId++;
                std::snprintf(name, sizeof name, random() % 2 ? "%X.CUS" : "%x.cus", (unsigned)id);
                Debtor(relOf(folder, name), id, "新規");
                files.insert(relOf(folder, name));
                break;
            }
            case 1:  // deleted
                if (!files.empty()) std::filesystem::remove(Native(pick()));
                break;
            case 2: {  // renamed in case only
                if (files.empty()) break;
                const std::string from = pick();
                std::string to = from;
                const size_t at = to.rfind('/') == std::string::npos ? 0 : to.rfind('/') + 1;
                const bool upper = std::isupper((unsigned char)to.back());
                for (size_t k = at; k < to.size(); ++k)
                    to[k] = (char)(upper ? std::tolower((unsigned char)to[k]) : std::toupper((unsigned char)to[k]));
                // Named natively: a path of this system finds a file whatever the case of its name.
                const std::string native = Native(from);
                std::filesystem::rename(native, native.substr(0, native.size() - (to.size() - at)) + to.substr(at));
                files.erase(from);
                files.insert(to);
                break;
            }
            case 3: {  // written again by another PC: the same case under the same name
                if (files.empty()) break;
                const std::string path = pick();
                const std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
                Debtor(path, (int)std::stoul(name, nullptr, 16), "書き換え");
                break;
            }
            default:  // a folder made or removed
                if (folder.empty()) break;
                if (std::filesystem::exists(Native(folder))) std::filesystem::remove_all(Native(folder));
                else std::filesystem::create_directories(Native(folder));
                break;
            }
            for (auto it = files.begin(); it != files.end();)
                it = std::filesystem::exists(Native(*it)) ? std::next(it) : files.erase(it);
        };
        std::vector<std::string> before;
        for (int round = 0; round < 25; ++round) {
            SCOPED_TRACE(round);
            for (int n = (int)(random() % 5); n >= 0; --n) change();
            Tree was, tree, wanted;
            shown(walked.root, "", was);
            std::vector<std::string> added;
            expect("", was, wanted, added);
            const std::vector<std::string> every = everyDebtor(walked);
            shown(walked.root, "", tree);
            EXPECT_EQ(tree, wanted);
            std::vector<std::string> kept;
            for (const auto& path : before)
                if (files.count(path)) kept.push_back(path);
            kept.insert(kept.end(), added.begin(), added.end());
            before = kept;
            for (auto& path : kept) path = Native(path).substr((data / "").size());
            EXPECT_EQ(every, kept);

            CDebtorList fresh;
            const std::vector<std::string> freshEvery = everyDebtor(fresh);
            Tree freshTree, sorted;
            shown(fresh.root, "", freshTree);
            std::vector<std::string> all;
            expect("", Tree{}, sorted, all);
            for (auto& path : all) path = Native(path).substr((data / "").size());
            EXPECT_EQ(freshTree, sorted);
            EXPECT_EQ(freshEvery, all);
        }
    }
}

// A folder restored alone or copied holds a file of the same name as another folder: a level that
// loses a file keeps each of its rows on its own folder's case.
TEST_F(DebtorListBuild, ALevelReadAgainKeepsEachRowOnItsOwnFoldersCase) {
    Debtor("A/1A.CUS", 0x1A, "甲野一郎");
    Debtor("B/1A.CUS", 0x1A, "乙川二郎");
    Debtor("B/2B.CUS", 0x2B, "丙田三郎");
    list.BuildDebtorList(data.Path(), nullptr, false);
    auto folderNode = [&](const char* name) -> CDataFolder* {
        for (int i = 0; i < list.root.GetSize(); ++i)
            if (list.root[i]->name == name) return list.root[i];
        return nullptr;
    };
    CDataFolder* a = folderNode("A");
    CDataFolder* b = folderNode("B");
    ASSERT_TRUE(a && b);
    list.BuildDebtorList(a->GetPath(), a, false);
    list.BuildDebtorList(b->GetPath(), b, false);
    std::filesystem::remove(data / "B/2B.CUS");
    list.BuildDebtorList(b->GetPath(), b, false);
    ASSERT_EQ(Names(b->children), Strings({"1A.CUS"}));
    EXPECT_EQ(CustOf(b->children[0])->Name, CString("乙川二郎"));
    EXPECT_TRUE(IsSamePath(CustOf(b->children[0])->filePath, data.Path("B/1A.CUS")));
    ASSERT_EQ(a->children.GetSize(), 1);
    EXPECT_EQ(CustOf(a->children[0])->Name, CString("甲野一郎"));
}

TEST_F(DebtorListBuild, FullReadModeLoadsWholeCasesAndShowsProgress) {
    Debtor("5.CUS", 5, "五");
    list.headerOnly = false;
    std::vector<CString> shown;
    list.showProgress = [&shown](const CString& p) { shown.push_back(p); };
    list.BuildDebtorList(data.Path(), nullptr, false);
    ASSERT_EQ(list.custList.GetSize(), 1);
    EXPECT_FALSE(list.custList[0]->IsHeaderOnly());
    // Each file's path as it is read; the bar is cleared when the reading is over.
    EXPECT_EQ(shown, (std::vector<CString>{data.Path() + "/5.CUS", ""}));
}

// Every reading that shows file paths in the status bar clears it when it is over: a folder opened,
// and every folder read for a search over the office (入金の消込).
TEST_F(DebtorListBuild, EveryReadingLeavesTheStatusBarClear) {
    Debtor("5.CUS", 5, "五");
    Debtor("甲/6.CUS", 6, "六");
    Debtor("乙/7.CUS", 7, "七");
    list.headerOnly = false;
    std::vector<CString> shown;
    list.showProgress = [&shown](const CString& p) { shown.push_back(p); };
    list.BuildDebtorList(data.Path(), nullptr, false);
    ASSERT_EQ(list.root.GetSize(), 3);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "");
    shown.clear();
    CDataFolder* first = list.root[0]->isFolder ? list.root[0] : list.root[1];
    list.BuildDebtorList(first->GetPath(), first, false);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown.back(), "");
    shown.clear();
    EXPECT_TRUE(list.ReadEveryFolder([](int, int) { return true; }));
    ASSERT_EQ(shown.size(), 2u);  // the folder not yet read, then the bar cleared
    EXPECT_EQ(shown.back(), "");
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
    EXPECT_TRUE(Boxes().MessageBoxes().empty());

    // The states earlier restores kept aside go along with ".ORG"; a look-alike of another title stays.
    for (const char* f : {"1ABCD.ORG", "1ABCD.20240101-090000.ORG", "1ABCD.20240101-090000-2.ORG", "1ABCD0.20240101-090000.ORG"})
        WriteBytes(data / f, f);
    EXPECT_TRUE(list.MoveDebtorFiles(data.Path() + "\\" + GetFileNameWithExt(src), "削除済", false));
    for (const char* f : {"1ABCD.ORG", "1ABCD.20240101-090000.ORG", "1ABCD.20240101-090000-2.ORG"})
        EXPECT_TRUE(Exists((std::string("削除済/") + f).c_str()) && !Exists(f)) << f;
    EXPECT_TRUE(Exists("1ABCD0.20240101-090000.ORG"));
}

TEST_F(DebtorListBuild, FailedMoveIsReportedAndMovesNothing) {
    WriteBytes(data / "blocker", "x");
    EXPECT_FALSE(list.MoveDebtorFiles(data.Path("9.CUS"), "blocker", false));
    ASSERT_EQ(Boxes().MessageBoxes().size(), 1u);
    EXPECT_EQ(Boxes().LastMessageBoxText(),
              CString("'") + ShownPath(data.Path() + "\\blocker") +
                  "'フォルダが作成できません。手作業でこのフォルダを作成してください。");
    EXPECT_FALSE(list.MoveDebtorFiles(data.Path("9.CUS"), "", false));
    EXPECT_EQ(Boxes().LastMessageBoxText(), CString("ファイルの移動ができません。原因2"));
}

TEST(CompanionPaths, SameFolderAndTitle) {
    EXPECT_EQ(MakeBakPath("D:\\DATA\\sub\\0001abcd.CUS"), CString("D:\\DATA\\sub\\0001abcd.BAK"));
    EXPECT_EQ(MakeOrgPath("D:\\DATA\\0001abcd.CUS"), CString("D:\\DATA\\0001abcd.ORG"));
    EXPECT_EQ(MakeTodPath("/data/1A.CUS"), CString("/data/1A.TOD"));
}

namespace {

// A save of the case at rel killed after its journal went to disk: the file still holds the old
// case, the journal the one named newName.
void LeaveJournal(const TempFolder& data, const std::string& rel, const char* newName) {
    CCust c;
    c.filePath = data.Path(rel.c_str());
    ASSERT_EQ(c.ReloadIfNewer(true), 1);
    c.Name = newName;
    c.SetModified();
    auto left = std::make_shared<int>(4);  // the reservation, the journal's two writes, the overwrite
    SetFileFaultForTest([left](size_t) { return --*left == 0 ? EIO : 0; });
    EXPECT_THROW(c.SaveToFile(), CFileException);
    SetFileFaultForTest({});
    ASSERT_TRUE(std::filesystem::exists(JournalPathOf(ToNativePath(c.filePath))));
}

CString NameIn(const CString& path) {
    CCust c;
    c.filePath = path;
    return c.ReloadIfNewer(true) == 1 ? c.Name : CString("(unreadable)");
}

bool JournalBeside(const CString& path) { return std::filesystem::exists(JournalPathOf(ToNativePath(path))); }

// A save of the case's to-do set killed halfway through its overwrite: the .TOD torn, its journal
// beside it. Returns the image the save meant.
std::vector<BYTE> LeaveTornToDo(const CString& casePath) {
    const CString tod = MakeTodPath(casePath);
    const std::string native = ToNativePath(tod);
    std::vector<BYTE> old(3000), image(4200);
    for (size_t i = 0; i < old.size(); ++i) old[i] = (BYTE)('a' + i % 26);
    for (size_t i = 0; i < image.size(); ++i) image[i] = (BYTE)('A' + i % 23);
    EXPECT_TRUE(tornwrite::WriteInPlace(native, old));
    {
        CFile f(tod, CFile::modeReadWrite | CFile::shareDenyWrite);
        const std::string journal = JournalPathOf(native);
        SetFileFaultForTest([journal](size_t) { return std::filesystem::exists(journal) ? EIO : 0; });
        EXPECT_THROW(RewriteInPlace(f, image.data(), image.size()), CFileException);
        SetFileFaultForTest({});
    }
    EXPECT_TRUE(std::filesystem::exists(JournalPathOf(native)));
    EXPECT_TRUE(tornwrite::WriteInPlace(native, tornwrite::TornOverwrite(old, image, image.size() / 2, true)));
    return image;
}

std::vector<BYTE> BytesOf(const CString& path) {
    const std::string s = ReadBytes(ToNativePath(path));
    return std::vector<BYTE>(s.begin(), s.end());
}

}  // namespace

// Every way a case file moves puts back a save that never finished first, so no journal stays
// behind to land on the next file of that name.
TEST_F(DebtorListBuild, ACaseWithAJournalIsRepairedBeforeItMoves) {
    enum Mover { toDone, toRoot, dragged, listRename };
    const struct {
        const char* what;
        Mover mover;
        const char* from;
        const char* to;
    } kCases[] = {
        {"filed into a sub-folder", toDone, "1ABCD.CUS", "処理済/1ABCD.CUS"},
        {"moved back to the root", toRoot, "sub/1ABCD.CUS", "1ABCD.CUS"},
        {"dragged into a folder", dragged, "1ABCD.CUS", "sub/1ABCD.CUS"},
        {"renamed to its id by the list", listRename, "other name.CUS", "1ABCD.CUS"},
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.what);
        std::filesystem::remove_all(data.Native());
        std::filesystem::create_directories(Native("sub"));
        Debtor(k.from, 0x1abcd, "旧");
        LeaveJournal(data, k.from, "新");
        const CString from = data.Path(k.from), to = data.Path(k.to);
        const std::vector<BYTE> toDo = LeaveTornToDo(from);
        Boxes().Reset();
        switch (k.mover) {
        case toDone: EXPECT_TRUE(list.MoveDebtorFiles(from, "処理済", false)); break;
        case toRoot: EXPECT_TRUE(list.MoveDebtorFiles(from, "", false)); break;
        case dragged: EXPECT_EQ(CVeltoView::MoveDebtorFile(from, to), 1); break;
        case listRename: list.BuildDebtorList(data.Path(), nullptr, false); break;
        }
        EXPECT_FALSE(PathExists(from));
        EXPECT_EQ(NameIn(to), CString("新"));
        EXPECT_FALSE(JournalBeside(from));
        EXPECT_FALSE(JournalBeside(to));
        // Its to-do set's save too: put back before the .TOD goes along.
        EXPECT_EQ(BytesOf(MakeTodPath(to)), toDo);
        EXPECT_FALSE(JournalBeside(MakeTodPath(from)));
        EXPECT_FALSE(JournalBeside(MakeTodPath(to)));
        // The next case given the old name reads as itself.
        Debtor(k.from, 0x2222, "次");
        EXPECT_EQ(NameIn(from), CString("次"));
        list.ClearDebtorList();
    }
}

// A move never replaces a file: a second case with the same id takes the next free name, as a new
// case would.
TEST_F(DebtorListBuild, AMoveNeverReplacesASameNamedFile) {
    Debtor("処理済/1ABCD.CUS", 0x1abcd, "先");
    Debtor("処理済/1ABCE.CUS", 0x1abce, "隣");
    Debtor("1ABCD.CUS", 0x1abcd, "後");
    WriteBytes(Native("1ABCD.BAK"), "bak");
    CString moved, toDoFrom, toDoTo;
    list.moveToDo = [&](const CString& from, const CString& to) {
        toDoFrom = from;
        toDoTo = to;
    };
    EXPECT_TRUE(list.MoveDebtorFiles(data.Path("1ABCD.CUS"), "処理済", false, &moved));
    EXPECT_EQ(moved, data.Path() + "/処理済/1ABCF.CUS");
    // The case's to-do set follows it to the name it took.
    EXPECT_EQ(toDoFrom, data.Path("1ABCD.CUS"));
    EXPECT_EQ(toDoTo, moved);
    EXPECT_EQ(NameIn(data.Path("処理済/1ABCD.CUS")), CString("先"));
    EXPECT_EQ(NameIn(data.Path("処理済/1ABCE.CUS")), CString("隣"));
    EXPECT_EQ(NameIn(moved), CString("後"));
    EXPECT_TRUE(Exists("処理済/1ABCF.BAK"));
    EXPECT_FALSE(Exists("1ABCD.CUS"));
    EXPECT_TRUE(Boxes().MessageBoxes().empty());
}

// A move the transfer files' record cannot follow (another PC holds it) is told, not left silent: the
// record would go on naming a path that is gone, and a case it left out would book as if paid.
TEST_F(DebtorListBuild, AMoveTheTransferRecordCannotFollowIsTold) {
    std::ofstream(Native("TRANSFER.OUT"), std::ios::binary) << "copy.CUS\r\n";
    {
        CFile held;
        ASSERT_TRUE(held.Open(TransferRecordPath(), CFile::modeReadWrite | CFile::shareExclusive | CFile::typeBinary));
        FollowCaseInTransferRecord(data.Path("copy.CUS"), data.Path("1ABCD.CUS"));
        ASSERT_EQ(Boxes().MessageBoxes().size(), 1u);
        EXPECT_EQ(Boxes().MessageBoxes()[0].text.Find(kTransferRecordNotMoved), 0);
        held.Close();
    }
    Boxes().Reset();
    FollowCaseInTransferRecord(data.Path("copy.CUS"), data.Path("1ABCD.CUS"));
    EXPECT_TRUE(Boxes().MessageBoxes().empty());
    std::ifstream in(Native("TRANSFER.OUT"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "1ABCD.CUS\r\n");
}

// A list read that moves many case files while the record cannot be written tells it once, naming
// every move, not one message a file; the files move all the same.
TEST_F(DebtorListBuild, MovesOfOneReadTheRecordCannotFollowAreToldOnce) {
    Debtor("copy.CUS", 0x1A2B, "甲野太郎");
    Debtor("other.CUS", 0x3C4D, "乙山花子");
    Debtor("done.CUS", 0x5E6F, "丙川次郎", 7);
    ASSERT_TRUE(std::filesystem::create_directory(Native("TRANSFER.OUT")));  // a record no PC can write
    list.caseFileMoved = FollowCaseInTransferRecord;
    services.flags |= 0x10;  // show-all: the completed case moves aside too
    list.BuildDebtorList(data.Path(), nullptr, false);
    EXPECT_TRUE(Exists("1A2B.CUS") && Exists("3C4D.CUS") && Exists("処理済/done.CUS"));
    ASSERT_EQ(Boxes().MessageBoxes().size(), 1u);
    const CString told = Boxes().MessageBoxes()[0].text;
    EXPECT_EQ(told.Find(kTransferRecordNotMoved), 0);
    for (const char* moved : {"copy.CUS", "other.CUS", "done.CUS"}) {
        EXPECT_GE(told.Find(data.Path(moved) + " → "), 0) << moved;
    }
}

// The moves of one read that the record could not take are all kept, not only the first: the next
// write of the record (another move) names every case by its new path, and so does the end of the
// run. A record still held at the end is told once, naming each move it never took.
TEST_F(DebtorListBuild, MovesTheRecordCouldNotTakeAreWrittenLater) {
    ForgetPendingTransferMoves();  // what earlier tests' folders left
    for (const bool exitWrites : {false, true}) {
        SCOPED_TRACE(exitWrites ? "written at the end of the run" : "written by the next move");
        Debtor("copy.CUS", 0x1A2B, "甲野太郎");
        Debtor("other.CUS", 0x3C4D, "乙山花子");
        ASSERT_TRUE(std::filesystem::create_directory(Native("TRANSFER.OUT")));  // a record no PC can write
        list.caseFileMoved = FollowCaseInTransferRecord;
        list.BuildDebtorList(data.Path(), nullptr, false);
        ASSERT_TRUE(Exists("1A2B.CUS") && Exists("3C4D.CUS"));
        ASSERT_EQ(Boxes().MessageBoxes().size(), 1u);
        // The record can be written again; it still names the cases by their old paths.
        std::filesystem::remove(Native("TRANSFER.OUT"));
        std::ofstream(Native("TRANSFER.OUT"), std::ios::binary) << "copy.CUS\r\nother.CUS\r\n";
        Boxes().Reset();
        if (exitWrites) {
            WriteTransferRecordMovesAtExit();
        } else {
            FollowCaseInTransferRecord(data.Path("gone.CUS"), data.Path("処理済/gone.CUS"));
        }
        EXPECT_TRUE(Boxes().MessageBoxes().empty());
        std::ifstream in(Native("TRANSFER.OUT"), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "1A2B.CUS\r\n3C4D.CUS\r\n");
        in.close();
        // Nothing is left to tell at the end.
        WriteTransferRecordMovesAtExit();
        EXPECT_TRUE(Boxes().MessageBoxes().empty());
        list.ClearDebtorList();
        for (const char* f : {"1A2B.CUS", "3C4D.CUS", "TRANSFER.OUT"}) std::filesystem::remove(Native(f));
    }
}

TEST_F(DebtorListBuild, MovesTheRecordNeverTookAreToldOnceAtExit) {
    ForgetPendingTransferMoves();
    Debtor("copy.CUS", 0x1A2B, "甲野太郎");
    Debtor("other.CUS", 0x3C4D, "乙山花子");
    ASSERT_TRUE(std::filesystem::create_directory(Native("TRANSFER.OUT")));
    list.caseFileMoved = FollowCaseInTransferRecord;
    list.BuildDebtorList(data.Path(), nullptr, false);
    Boxes().Reset();
    WriteTransferRecordMovesAtExit();
    ASSERT_EQ(Boxes().MessageBoxes().size(), 1u);
    const CString told = Boxes().MessageBoxes()[0].text;
    EXPECT_EQ(told.Find(kTransferRecordNotMoved), 0);
    for (const char* moved : {"copy.CUS", "other.CUS"}) EXPECT_GE(told.Find(data.Path(moved) + " → "), 0) << moved;
    Boxes().Reset();
    WriteTransferRecordMovesAtExit();
    EXPECT_TRUE(Boxes().MessageBoxes().empty());
}

// Every move of a case file is told, whether the case stays in the lists or leaves them: the file
// taking its id's name, a move into 処理済, and one back to DATA itself.
TEST_F(DebtorListBuild, EveryMoveOfACaseFileIsTold) {
    Debtor("copy.CUS", 0x1ABCD, "移動");
    std::vector<std::pair<CString, CString>> told;
    list.caseFileMoved = [&told](const CString& from, const CString& to) { told.emplace_back(from, to); };
    list.BuildDebtorList(data.Path(), nullptr, false);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(IsSamePath(told[0].first, data.Path("copy.CUS")));
    EXPECT_TRUE(IsSamePath(told[0].second, data.Path("1ABCD.CUS")));
    CString moved;
    EXPECT_TRUE(list.MoveDebtorFiles(data.Path("1ABCD.CUS"), "処理済", true, &moved));
    ASSERT_EQ(told.size(), 2u);
    EXPECT_TRUE(IsSamePath(told[1].first, data.Path("1ABCD.CUS")));
    EXPECT_EQ(told[1].second, moved);
    CString back;
    EXPECT_TRUE(list.MoveDebtorFiles(moved, "", false, &back));
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[2].first, moved);
    EXPECT_EQ(told[2].second, back);
}

// The next free name is never another case's id: a case holding it anywhere in the data folder, in
// any letter case, makes the move take the name after it.
TEST_F(DebtorListBuild, AMoveNeverTakesTheIdOfAnotherCase) {
    const struct {
        const char* what;
        const char* other;  // the case that holds the next id
    } kCases[] = {
        {"in the data folder itself", "1ABCE.CUS"},
        {"in lower case", "1abce.cus"},
        {"in another sub-folder", "処理済/1ABCE.CUS"},
        {"in the target folder's own sub-folder", "削除済/古い/1ABCE.CUS"},
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.what);
        std::filesystem::remove_all(data.Native());
        Debtor("削除済/1ABCD.CUS", 0x1abcd, "先");
        Debtor(k.other, 0x1abce, "生きている");
        Debtor("1ABCD.CUS", 0x1abcd, "後");
        CString moved;
        EXPECT_TRUE(list.MoveDebtorFiles(data.Path("1ABCD.CUS"), "削除済", false, &moved));
        EXPECT_EQ(moved, data.Path() + "/削除済/1ABCF.CUS");
        EXPECT_EQ(NameIn(data.Path(k.other)), CString("生きている"));
        EXPECT_EQ(NameIn(moved), CString("後"));
        list.ClearDebtorList();
    }
}

// The sample debtors ship under the names the program gives them: a first start renames nothing, so a
// rebuild that places missing samples never brings a renamed one back beside itself.
TEST_F(DebtorListBuild, SampleDebtorsAlreadyCarryTheirNames) {
    const char* source = std::getenv("VELTO_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::filesystem::copy(std::string(source) + "/data/DATA", Native(""),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    auto files = [&] {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::recursive_directory_iterator(Native("")))
            if (e.is_regular_file()) out.push_back(e.path().lexically_relative(Native("")).string());
        std::sort(out.begin(), out.end());
        return out;
    };
    const std::vector<std::string> before = files();
    ASSERT_GT(before.size(), 5u);
    list.BuildDebtorList(data.Path(), nullptr, false);
    EXPECT_GT(list.custList.GetSize(), 3);
    EXPECT_EQ(files(), before);
}
