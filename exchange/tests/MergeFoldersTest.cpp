// The document-folder merge on temporary trees: what is copied, under which name, what is
// entered in the debtor's documents, a second run that copies nothing, and the stop request.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <vector>

#include "core/CodePage.h"
#include "core/File.h"
#include "core/SafeFile.h"
#include "exchange/MergeFolders.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/CustLock.h"
#include "testing/MessageBoxDriver.h"
#include "testing/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Stands in for the merge's progress window. It keeps the phase texts in call order so a test can
// check how far the merge got, and counts the SetFileText calls, which StopRequested uses to
// choose the moment of the stop.
struct MergeFakeProgress : IMergeProgress {
    void SetPhaseText(const char* text) override { phases.push_back(text); }
    void SetFolderText(const CString&) override {}
    void SetFileText(const CString&) override { ++files; }
    void SetFolderRange(int) override {}
    void SetFileRange(int) override {}
    void SetFolderProgress(int) override {}
    void SetFileProgress(int) override {}
    // With stopAfter at 0 the count plays no part. With stopAfter at 2 the answer is false until
    // the second SetFileText and true from then on; stopAtOnce gives true from the first question.
    bool StopRequested() override { return stopAtOnce || (stopAfter > 0 && files >= stopAfter); }
    std::vector<CString> phases;
    int files = 0;
    int stopAfter = 0;
    bool stopAtOnce = false;
};

// Sets access and modification time to the same whole second, because the merge's records are
// ordered by file date and a file left with the current time would make that order unpredictable.
void MergeWrite(const std::string& path, const std::string& bytes, long long mtime) {
    fs::create_directories(fs::path(path).parent_path());
    WriteBytes(path, bytes);
    struct timespec ts[2] = {{(time_t)mtime, 0}, {(time_t)mtime, 0}};
    utimensat(AT_FDCWD, path.c_str(), ts, 0);
}

// Maps each path relative to root to the file's bytes. The sorted map makes comparisons
// independent of directory order. Folders themselves are not entered, so an empty result means no
// files, not no folders.
std::map<std::string, std::string> MergeTreeOf(const std::string& root) {
    std::map<std::string, std::string> t;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) t[fs::relative(e.path(), root).string()] = ReadBytes(e.path().string());
    return t;
}

// From C++20 a u8 literal has type char8_t and no longer converts to std::string. The cast keeps
// the UTF-8 bytes as they are for use in file system paths.
std::string MergeU8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// Both times are midnight UTC, so the calendar day is the same in UTC and in Tokyo. In a zone west
// of UTC kJune1 would fall on 31 May and the month check further down would fail.
constexpr long long kMay1 = 1588291200;   // 2020-05-01 09:00 in Tokyo
constexpr long long kJune1 = 1590969600;  // 2020-06-01 09:00 in Tokyo

class MergeFoldersTest : public ::testing::Test {
protected:
    // Saves case 1ABCD with one document dated 1 May, then fills the list entry from that same
    // file, so list and disk agree when a test starts. Tests therefore count their new records on
    // top of this one.
    void SetUp() override {
        SetAppServices(&app);
        CMessageBoxDriver::Instance().Reset();
        fs::create_directories(root / "DOC");
        fs::create_directories(root / "OTHER");
        CCust c;
        c.ID = 0x1ABCD;
        c.Name = "山田";
        auto* old = new CBunsho;
        old->fileName = "既存.rtf";
        old->madeOn = CDate(2020, 5, 1);
        c.documentsMade.Add(old);
        c.filePath = root.Path("1ABCD.CUS");
        EXPECT_TRUE(c.SaveToFile());
        auto* entry = new CCust;
        entry->filePath = c.filePath;
        entry->ReloadIfNewer(true);
        app.custList->Add(entry);
    }
    // Deletes whatever the list holds at the end, including entries a test added itself. The
    // global services pointer is cleared because app is a member and dies with the fixture.
    void TearDown() override {
        for (INT_PTR i = 0; i < app.custList->GetSize(); ++i) delete app.custList->GetAt(i);
        app.custList->RemoveAll();
        SetAppServices(nullptr);
    }
    // Reads the case from disk into a new object, so the tests check what was really saved and not
    // what the list entry holds in memory.
    std::unique_ptr<CCust> Saved() {
        auto c = std::make_unique<CCust>();
        c->filePath = root.Path("1ABCD.CUS");
        c->ReloadIfNewer(true);
        return c;
    }
    CMergeOutcome Merge(MergeFakeProgress& progress) {
        return MergeDocumentFolders(root.Path("OTHER"), root.Path("DOC"), progress);
    }
    CAppServices app;
    TempFolder root;
};

}  // namespace

TEST(MergeNames, CaseIdsAndRenamedNames) {
    struct IdCase { const char* name; DWORD id; } ids[] = {
        {"0001ABCD", 0x1ABCD}, {"0001abcd", 0x1ABCD}, {"全体", 0}, {"backup", 0}, {"00000000", 0}, {"", 0}, {"1A-2", 0},
    };
    // The name is read as a hexadecimal number in either letter case, and 0 means the folder
    // belongs to no case. That is why 00000000 gives the same answer as an empty name or one with
    // other characters.
    for (const IdCase& c : ids) EXPECT_EQ(MergeFolderCaseId(c.name), c.id) << c.name;
    struct NameCase { const char* file; int n; const char* want; } names[] = {
        {"通知書.rtf", 0, "通知書A.rtf"}, {"通知書.rtf", 1, "通知書B.rtf"}, {"通知書.rtf", 25, "通知書Z.rtf"},
        {"通知書.rtf", 26, "通知書AA.rtf"}, {"通知書.rtf", 27, "通知書AB.rtf"}, {"a.b.doc", 0, "a.bA.doc"}, {"README", 2, "READMEC"},
    };
    // The suffix counts like spreadsheet columns: 0 to 25 give A to Z, 26 gives AA, 27 gives AB.
    // It goes before the last dot, so a.b.doc becomes a.bA.doc, and at the end when there is no
    // dot.
    for (const NameCase& c : names) EXPECT_EQ(MergeRenamedName(c.file, c.n), CString(c.want)) << c.file << c.n;
}

TEST_F(MergeFoldersTest, CopiesWhatIsMissingAndRenamesWhatDiffers) {
    const std::string tsuchi = MergeU8(u8"通知書.rtf");
    MergeWrite(root / "OTHER/0001ABCD/new.rtf", "new", kJune1);
    // Same name as a file in DOC but other bytes. Suffix A is taken by a file that differs too, so
    // the copy has to become 通知書B.rtf.
    MergeWrite(root / ("OTHER/0001ABCD/" + tsuchi), "other pc", kMay1);
    MergeWrite(root / "OTHER/0001ABCD/same.rtf", "same", kMay1);
    MergeWrite(root / "OTHER/0002/b.rtf", "b", kMay1);
    // Neither this folder, whose name gives id 0, nor the loose file below lies in a case folder,
    // so both must stay out of DOC.
    MergeWrite(root / MergeU8(u8"OTHER/全体/x.rtf"), "x", kMay1);
    MergeWrite(root / "OTHER/loose.rtf", "loose", kMay1);
    MergeWrite(root / ("DOC/0001ABCD/" + tsuchi), "this pc", kMay1);
    MergeWrite(root / MergeU8(u8"DOC/0001ABCD/通知書A.rtf"), "taken", kMay1);
    MergeWrite(root / "DOC/0001ABCD/same.rtf", "same", kMay1);

    MergeFakeProgress progress;
    CMergeOutcome first = Merge(progress);
    EXPECT_EQ(first.result, CMergeOutcome::completed);
    // The three are new.rtf, the renamed 通知書B.rtf and 0002/b.rtf; same.rtf is already there with
    // equal bytes.
    EXPECT_EQ(first.copied, 3);
    EXPECT_EQ(first.failures.GetSize(), 0);
    EXPECT_EQ(progress.phases, (std::vector<CString>{"フォルダの状態を調べます", "移動元のファイルを列挙します",
                                                     "移動先のファイルも列挙します", "ファイルをコピーします"}));
    auto doc = MergeTreeOf(root / "DOC");
    EXPECT_EQ(doc, (std::map<std::string, std::string>{
                       {"0001ABCD/new.rtf", "new"},
                       {"0001ABCD/" + tsuchi, "this pc"},
                       {MergeU8(u8"0001ABCD/通知書A.rtf"), "taken"},
                       {MergeU8(u8"0001ABCD/通知書B.rtf"), "other pc"},
                       {"0001ABCD/same.rtf", "same"},
                       {"0002/b.rtf", "b"},
                   }));
    // The copies keep their time.
    struct stat st {};
    ASSERT_EQ(stat((root / "DOC/0001ABCD/new.rtf").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, kJune1);

    // Entered in date order, an equal date after the existing record.
    auto c = Saved();
    // One record from SetUp plus two copies. The file in 0002 is copied although no listed debtor
    // has that id, and adds nothing here.
    ASSERT_EQ(c->documentsMade.GetSize(), 3);
    EXPECT_EQ(c->documentsMade[0]->fileName, "既存.rtf");
    EXPECT_EQ(c->documentsMade[1]->fileName, "通知書B.rtf");
    EXPECT_EQ(c->documentsMade[1]->title, "通知書B");
    EXPECT_EQ(c->documentsMade[1]->note, "名前を変えて移動");
    EXPECT_EQ(c->documentsMade[2]->fileName, "new.rtf");
    EXPECT_EQ(c->documentsMade[2]->note, "移動");
    EXPECT_EQ(c->documentsMade[2]->madeOn.month, 6);

    // A second run copies nothing and enters nothing.
    MergeFakeProgress again;
    CMergeOutcome second = Merge(again);
    EXPECT_EQ(second.result, CMergeOutcome::completed);
    EXPECT_EQ(second.copied, 0);
    EXPECT_EQ(second.failures.GetSize(), 0);
    // 通知書.rtf still differs between the two trees, but its bytes are now found under 通知書B.rtf, so
    // no 通知書C.rtf may appear.
    EXPECT_EQ(MergeTreeOf(root / "DOC"), doc);
    EXPECT_EQ(Saved()->documentsMade.GetSize(), 3);
}

TEST_F(MergeFoldersTest, StopsBetweenFilesAndListsFailures) {
    for (const char* n : {"a.rtf", "b.rtf", "c.rtf"}) MergeWrite(root / (std::string("OTHER/0001ABCD/") + n), n, kMay1);
    MergeWrite(root / "OTHER/0003/d.rtf", "d", kMay1);
    MergeFakeProgress progress;
    progress.stopAfter = 2;
    CMergeOutcome out = Merge(progress);
    EXPECT_EQ(out.result, CMergeOutcome::stopped);
    EXPECT_EQ(out.copied, 2);
    EXPECT_EQ(MergeTreeOf(root / "DOC").size(), 2u);
    // The one old record plus the two copies: a stopped merge still enters what it had copied
    // before the stop.
    EXPECT_EQ(Saved()->documentsMade.GetSize(), 3);

    // A folder that cannot be made in DOC (a file holds its name) is listed; the rest goes on.
    MergeWrite(root / "DOC/0003", "a file", kMay1);
    MergeFakeProgress rest;
    out = Merge(rest);
    EXPECT_EQ(out.result, CMergeOutcome::completed);
    // Only c.rtf is left to copy, since a.rtf and b.rtf arrived in the first run and d.rtf has no
    // folder to go to.
    EXPECT_EQ(out.copied, 1);
    ASSERT_EQ(out.failures.GetSize(), 1);
    EXPECT_EQ(out.failures[0], "フォルダ[" + root.Path("DOC") + "/0003]が作成できません");
}

// 中止 while the folders are still being read stops there: nothing is copied or entered.
TEST_F(MergeFoldersTest, AStopWhileTheFoldersAreReadCopiesNothing) {
    MergeWrite(root / "OTHER/0001ABCD/a.rtf", "a", kMay1);
    MergeFakeProgress progress;
    progress.stopAtOnce = true;
    const CMergeOutcome out = Merge(progress);
    EXPECT_EQ(out.result, CMergeOutcome::stopped);
    EXPECT_EQ(out.copied, 0);
    EXPECT_TRUE(MergeTreeOf(root / "DOC").empty());
    EXPECT_EQ(Saved()->documentsMade.GetSize(), 1);
    // The last phase announced is the listing of the source, so neither the listing of DOC nor the
    // copying had begun.
    EXPECT_EQ(progress.phases.back(), "移動元のファイルを列挙します");
}

TEST_F(MergeFoldersTest, UnreadableFoldersStopBeforeAnyCopy) {
    MergeFakeProgress progress;
    // A missing source and a missing destination are tried in turn, each with the other folder
    // present, so each check is tested by itself.
    EXPECT_EQ(MergeDocumentFolders(root.Path("none"), root.Path("DOC"), progress).result, CMergeOutcome::badFolder);
    EXPECT_EQ(MergeDocumentFolders(root.Path("OTHER"), root.Path("none"), progress).result, CMergeOutcome::badFolder);
}

// A debtor whose file lies in a folder the list has not read: its copied documents are entered in
// its case as well.
TEST_F(MergeFoldersTest, EntersTheDocumentsOfACaseInAFolderNeverOpened) {
    // This case is saved to disk but not put in custList; only the hook below can bring it there.
    CCust c;
    c.ID = 0x2BEEF;
    c.Name = "下位";
    fs::create_directories(root / MergeU8(u8"閉じた"));
    c.filePath = root.Path("閉じた/2BEEF.CUS");
    ASSERT_TRUE(c.SaveToFile());
    // Plays the reading of all folders. The search comes first so that a repeated call does not
    // list the case twice. The step callback may be empty, and its answer is passed back when it
    // is given.
    app.readEveryFolder = [&](const std::function<bool(int, int)>& step, const std::function<bool(const CString&)>&) {
        for (INT_PTR i = 0; i < app.custList->GetSize(); ++i)
            if (app.custList->GetAt(i)->filePath == c.filePath) return true;
        auto* entry = new CCust;
        EXPECT_TRUE(entry->LoadHeader(c.filePath));
        app.custList->Add(entry);
        return !step || step(1, 1);
    };
    MergeWrite(root / "OTHER/0002BEEF/a.rtf", "a", kMay1);
    MergeFakeProgress progress;
    EXPECT_EQ(Merge(progress).result, CMergeOutcome::completed);
    // The hook refers to the local c, while app lives on until the fixture is destroyed, so it is
    // removed before c goes out of scope.
    app.readEveryFolder = nullptr;
    CCust saved;
    saved.filePath = c.filePath;
    saved.ReloadIfNewer(true);
    ASSERT_EQ(saved.documentsMade.GetSize(), 1);
    EXPECT_EQ(saved.documentsMade[0]->fileName, "a.rtf");
}

// A copy whose writing throws leaves neither its temporary file nor the source's handle behind.
TEST_F(MergeFoldersTest, ACopyThatThrowsLeavesNoFileAndNoHandle) {
    MergeWrite(root / "OTHER/0001ABCD/a.rtf", "a", kMay1);
    auto handles = [] {
        // Iterating the folder opens a handle of its own, but it does so in both counts and
        // cancels out.
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
    };
    const auto before = handles();
    // Set only after the source file is written, so the fault meets the merge's own writing.
    // EXPECT_THROW does not leave the test when it fails, so the reset after it is still reached.
    SetFileFaultForTest([](size_t) -> int { throw std::runtime_error("the writer gave up"); });
    MergeFakeProgress progress;
    EXPECT_THROW(Merge(progress), std::runtime_error);
    SetFileFaultForTest({});
    EXPECT_EQ(handles(), before);
    EXPECT_EQ(MergeTreeOf(root / "DOC"), (std::map<std::string, std::string>{}));
}

// The case whose folder took copies is deleted on the PC that held it while the clerk is asked: the
// clerk is told once that it is gone, not also that it was in use.
TEST_F(MergeFoldersTest, ACaseDeletedWhileTheClerkIsAskedIsToldOnceAsGone) {
    MergeWrite(root / "OTHER/0001ABCD/new.rtf", "new", kJune1);
    CFile held;
    // Holding the case file open for writing, with writing denied to others, is what makes the
    // merge ask the clerk.
    ASSERT_TRUE(held.Open(root.Path("1ABCD.CUS"), CFile::modeWrite | CFile::shareDenyWrite));
    int asked = 0;
    // Releases and deletes the file before answering retry, so the next attempt meets a missing
    // case instead of a held one. A count of 1 shows the question is not repeated.
    app.askWhenHeld = [&](const CString&) {
        ++asked;
        held.Close();
        fs::remove(root / "1ABCD.CUS");
        return (int)CCustLock::answerRetry;
    };
    MergeFakeProgress progress;
    CMergeOutcome out = Merge(progress);
    EXPECT_EQ(asked, 1);
    // The document stays copied and counted even though its case can no longer take the record.
    EXPECT_EQ(out.copied, 1);
    EXPECT_EQ(out.failures.GetSize(), 0) << CodePage::ToUtf8(out.failures.GetSize() ? out.failures[0] : CString());
    std::vector<CString> boxes;
    for (const auto& b : CMessageBoxDriver::Instance().MessageBoxes()) boxes.push_back(b.text);
    // Comparing the whole list proves that this was the only message, with none about the case
    // being in use.
    EXPECT_EQ(boxes, std::vector<CString>{"債務者'山田'はもう一覧にありません"});
}
