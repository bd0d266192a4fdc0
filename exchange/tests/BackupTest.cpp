// Backup and restore: the fixed command lines, a backup restored into empty folders, and the
// restore of single debtor files under their lock.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>

#include "core/File.h"
#include "core/Lha.h"
#include "core/SafeFile.h"
#include "exchange/Backup.h"
#include "model/AppServices.h"
#include "model/CaseFiles.h"
#include "model/tests/CustTestUtil.h"
#include "testing/TempFolder.h"
#include "testing/TornWrite.h"
#include "testing/Waiting.h"

namespace fs = std::filesystem;

namespace {

std::string BackupReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void BackupWrite(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::map<std::string, std::string> BackupTree(const std::string& root) {
    std::map<std::string, std::string> t;
    if (!fs::exists(root)) return t;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) t[fs::relative(e.path(), root).string()] = BackupReadAll(e.path().string());
    return t;
}

// A native name from a UTF-8 literal (this file's narrow literals are code page 932).
std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

CBackupFolders OfficeFolders(const TempFolder& root) {
    CBackupFolders f;
    f.data = root.Path("DATA");
    f.sch = root.Path("SCH");
    f.schShare = root.Path("SCH_SHARE");
    f.doc = root.Path("DOC");
    f.templ = root.Path("TEMPLATE");
    f.other = root.Path("OTHER");
    for (const char* n : {"DATA", "SCH", "SCH_SHARE", "DOC", "TEMPLATE", "OTHER"}) fs::create_directories(root / n);
    return f;
}

}  // namespace

TEST(BackupCalls, AreTheFixedCommandLinesInTheirOrder) {
    CBackupFolders f;
    f.data = "C:\\office\\DATA";
    f.sch = "C:\\office\\SCH";
    f.schShare = "S:\\share\\";
    f.doc = "C:\\office\\DOC";
    f.templ = "C:\\office\\TEMPLATE";
    f.other = "C:\\office";
    CBackupChoice c;
    c.location = "E:";
    std::vector<CString> lines;
    for (const auto& call : BuildBackupCalls(c, f)) lines.push_back(call.commandLine);
    EXPECT_EQ(lines, (std::vector<CString>{
                         "a -r2 -x \"E:\\VELTO.LZH\" \"C:\\office\\DATA\\\" *.CUS *.TOD",
                         "a \"E:\\SCHEDULE.LZH\" \"C:\\office\\SCH\\\" local.sch",
                         "a \"E:\\SCHEDULE.LZH\" \"S:\\share\\\" share.sch",
                         "u -d1 \"E:\\DOC.LZH\" \"C:\\office\\DOC\\\" *.*",
                         "u -d1 \"E:\\TEMPLATE.LZH\" \"C:\\office\\TEMPLATE\\\" *.*",
                         "a \"E:\\CREDIT.LZH\" \"C:\\office\\DATA\\\" *.LST",
                         "a \"E:\\OTHER.LZH\" \"C:\\office\\\" *.ENV *.LST",
                     }));

    c.mode = 1;
    c.location = "E:\\";
    lines.clear();
    std::vector<CBackupCall> calls = BuildBackupCalls(c, f);
    for (const auto& call : calls) lines.push_back(call.commandLine);
    EXPECT_EQ(lines, (std::vector<CString>{
                         "x \"E:\\VELTO.LZH\" \"C:\\office\\DATA\\\" -y -e",
                         "e \"E:\\SCHEDULE.LZH\" \"C:\\office\\SCH\\\" local.sch -y -c",
                         "e \"E:\\SCHEDULE.LZH\" \"S:\\share\\\" share.sch -y -c",
                         "x \"E:\\DOC.LZH\" \"C:\\office\\DOC\\\" -y -c",
                         "x \"E:\\TEMPLATE.LZH\" \"C:\\office\\TEMPLATE\\\" -y -c",
                         "e \"E:\\CREDIT.LZH\" \"C:\\office\\DATA\\\" -y -c",
                         "e \"E:\\OTHER.LZH\" \"C:\\office\\\" -y -c",
                     }));
    EXPECT_TRUE(calls[0].restoresDebtors);
    EXPECT_TRUE(calls[0].takeNow && calls[2].takeNow && calls[5].takeNow);
    EXPECT_FALSE(calls[1].takeNow || calls[3].takeNow);

    // Only the schedules: both files from the one archive, no rebuild of the debtor list.
    c.debtors = c.documents = c.creditors = c.other = c.templates = 0;
    calls = BuildBackupCalls(c, f);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FALSE(calls[0].restoresDebtors || calls[1].restoresDebtors);
    c.schedules = 0;
    EXPECT_TRUE(BuildBackupCalls(c, f).empty());
}

TEST(BackupCalls, AppendBackslashKeepsAFinalDoubleByteCharacter) {
    EXPECT_EQ(AppendBackslash("E:"), CString("E:\\"));
    EXPECT_EQ(AppendBackslash("E:\\"), CString("E:\\"));
    // 表 ends in the byte 0x5C and still needs its separator.
    EXPECT_EQ(AppendBackslash("E:\\\x95\x5C"), CString("E:\\\x95\x5C\\"));
}

TEST(BackupLocation, DefaultIsAnExistingFolderAMountedDriveFirst) {
    TempFolder media, emptyRoot;
    fs::create_directories(media / "USB-B");
    fs::create_directories(media / "USB-A");
    BackupWrite(media / "a-file", "not a drive");
    const std::string missing = emptyRoot / "none";
    EXPECT_EQ(DefaultBackupLocation({missing, emptyRoot.Native(), media.Native()}), media.Path("USB-A"));
    // Nothing mounted: the home folder, never a bare drive letter.
    const CString home = DefaultBackupLocation({missing, emptyRoot.Native()});
    EXPECT_EQ(home, GetHomeFolder());
    EXPECT_TRUE(BackupLocationExists(home));
    EXPECT_TRUE(BackupLocationExists(DefaultBackupLocation()));
    // What a location stands for, as the user is told after a backup.
    EXPECT_EQ(BackupLocationShown("C:"), GetHomeFolder());
    EXPECT_EQ(BackupLocationShown(media.Path("USB-A/")), media.Path("USB-A"));
}

TEST(BackupRun, BackupThenRestoreIntoEmptyFoldersIsByteIdentical) {
    TempFolder office, usb, restored;
    CBackupFolders from = OfficeFolders(office);
    BackupWrite(office / "DATA/00000001.CUS", "case one");
    BackupWrite(office / "DATA/00000001.TOD", "todo one");
    BackupWrite(office / U8(u8"DATA/処理済/00000002.CUS"), "case two");
    BackupWrite(office / "DATA/USER.LST", "creditors");
    BackupWrite(office / "DATA/UHONTEN.LST", "head offices");
    BackupWrite(office / "SCH/local.sch", "mine");
    BackupWrite(office / "SCH_SHARE/share.sch", "ours");
    BackupWrite(office / "DOC/00000001/letter.rtf", "{\\rtf1 letter}");
    BackupWrite(office / U8(u8"TEMPLATE/委任状.rtf"), "{\\rtf1 template}");
    BackupWrite(office / "OTHER/velto.ENV", "environment");
    BackupWrite(office / "OTHER/MAKER.LST", "makers");
    BackupWrite(office / "OTHER/notes.txt", "not backed up");

    CBackupChoice save;
    save.location = usb.Path();
    CBackupOutcome out = RunBackup(save, from);
    ASSERT_EQ(out.failures, 0) << out.failureText;
    EXPECT_GT(out.calls, 0);
    for (const char* a : {"VELTO.LZH", "SCHEDULE.LZH", "DOC.LZH", "TEMPLATE.LZH", "CREDIT.LZH", "OTHER.LZH"})
        EXPECT_TRUE(fs::exists(usb / a)) << a;

    CBackupFolders to = OfficeFolders(restored);
    CBackupChoice restore = save;
    restore.mode = 1;
    out = RunBackup(restore, to);
    ASSERT_EQ(out.failures, 0) << out.failureText;
    EXPECT_TRUE(out.debtorsRestored);
    for (const char* folder : {"DATA", "SCH", "SCH_SHARE", "DOC", "TEMPLATE"})
        EXPECT_EQ(BackupTree(restored / folder), BackupTree(office / folder)) << folder;
    auto other = BackupTree(office / "OTHER");
    other.erase("notes.txt");
    EXPECT_EQ(BackupTree(restored / "OTHER"), other);
}

TEST(BackupRun, AMissingLocationRunsNothingAndFailuresAreListedByArchive) {
    TempFolder office;
    CBackupFolders f = OfficeFolders(office);
    CBackupChoice c;
    c.location = office.Path("no such drive");
    CBackupOutcome out = RunBackup(c, f);
    EXPECT_TRUE(out.locationMissing);

    c.location = office.Path();
    c.mode = 1;  // nothing was ever saved there
    out = RunBackup(c, f);
    EXPECT_FALSE(out.locationMissing);
    EXPECT_EQ(out.failures, 7);
    EXPECT_NE(out.failureText.Find("VELTO.LZH"), -1);
    EXPECT_NE(out.failureText.Find("OTHER.LZH"), -1);
}

namespace {
void SetFileTimes(const fs::path& p, time_t t) {
    struct timespec ts[2] = {{t, 0}, {t, 0}};
    utimensat(AT_FDCWD, p.c_str(), ts, 0);
}
}  // namespace

namespace {
// The temporary files and unpacking folders that a backup's work leaves in a folder.
std::vector<std::string> BackupLeftovers(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string n = e.path().filename().string();
        if (n.rfind(".lha-", 0) == 0 || (n[0] == '.' && n.size() > 4 && n.compare(n.size() - 4, 4, ".tmp") == 0))
            names.push_back(n);
    }
    return names;
}
}  // namespace

// The work reports each archiver call in turn with how far it has come; stopped halfway through the
// documents, the archive being written stays as it was, the parts after it do not run, and each part
// not done is named.
TEST(BackupRun, ProgressGoesCallByCallAndAStopLeavesTheArchivesAsTheyWere) {
    TempFolder office, usb, restored;
    CBackupFolders from = OfficeFolders(office);
    BackupWrite(office / "DATA/00000001.CUS", "case one");
    BackupWrite(office / "DOC/00000001/big.rtf", std::string(2 * 1024 * 1024, 'd') + "end");
    BackupWrite(office / "TEMPLATE/form.rtf", "form");
    CBackupChoice save;
    save.location = usb.Path();
    std::vector<int> callsSeen;
    CBackupOutcome out = RunBackup(save, from, [&](int call, int calls, uint64_t done, uint64_t total) {
        EXPECT_EQ(calls, 7);
        EXPECT_LE(done, total);
        if (callsSeen.empty() || callsSeen.back() != call) callsSeen.push_back(call);
        return true;
    });
    ASSERT_EQ(out.failures, 0) << out.failureText;
    EXPECT_EQ(callsSeen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));

    // The documents change; the backup is stopped while it packs them.
    BackupWrite(office / "DOC/00000001/big.rtf", std::string(2 * 1024 * 1024, 'e') + "end");
    SetFileTimes(office / "DOC/00000001/big.rtf", time(nullptr) + 3600);
    BackupWrite(office / "TEMPLATE/new.rtf", "new form");
    std::map<std::string, std::string> archives;
    for (const char* a : {"VELTO.LZH", "SCHEDULE.LZH", "DOC.LZH", "TEMPLATE.LZH", "CREDIT.LZH", "OTHER.LZH"})
        archives[a] = BackupReadAll(usb / a);
    out = RunBackup(save, from, [&](int call, int, uint64_t done, uint64_t total) { return call < 3 || total == 0 || done < total / 2; });
    EXPECT_TRUE(out.stopped);
    EXPECT_EQ(out.failures, 4);
    for (const char* a : {"DOC.LZH", "TEMPLATE.LZH", "CREDIT.LZH", "OTHER.LZH"}) EXPECT_NE(out.failureText.Find(a), -1) << a;
    EXPECT_EQ(out.failureText.Find("VELTO.LZH"), -1) << out.failureText;
    EXPECT_NE(out.failureText.Find("中止しました"), -1) << out.failureText;
    // The archive stopped in names its place as every path on screen does, in one form.
    EXPECT_NE(out.failureText.Find(usb.Path("DOC.LZH") + ": 中止しました\r\n"), -1) << out.failureText;
    EXPECT_EQ(out.failureText.Find("\\"), -1) << out.failureText;
    for (const auto& [name, bytes] : archives) EXPECT_TRUE(BackupReadAll(usb / name) == bytes) << name;
    EXPECT_TRUE(BackupLeftovers(usb.Native()).empty());

    // Stopped before the schedules: their one archive (the local and the shared schedule go into
    // it) is named once.
    out = RunBackup(save, from, [&](int call, int, uint64_t, uint64_t) { return call < 1; });
    EXPECT_TRUE(out.stopped);
    const int first = out.failureText.Find("SCHEDULE.LZH");
    EXPECT_NE(first, -1) << out.failureText;
    EXPECT_EQ(out.failureText.Find("SCHEDULE.LZH", first + 1), -1) << out.failureText;

    // A restore stopped while it unpacks the debtors puts none of them in place.
    CBackupFolders to = OfficeFolders(restored);
    BackupWrite(restored / "DATA/00000001.CUS", "kept");
    CBackupChoice restore = save;
    restore.mode = 1;
    out = RunBackup(restore, to, [](int call, int, uint64_t done, uint64_t) { return call > 0 || done == 0; });
    EXPECT_TRUE(out.stopped);
    EXPECT_FALSE(out.debtorsRestored);
    EXPECT_EQ(out.failures, 7);
    EXPECT_EQ(BackupTree(restored / "DATA"), (std::map<std::string, std::string>{{"00000001.CUS", "kept"}}));
    EXPECT_TRUE(BackupLeftovers(restored / "DATA").empty());
}

// A program ended while it wrote the documents' archive leaves its temporary file on the backup
// place; the next backup removes it.
TEST(BackupRun, WhatAKilledBackupLeftIsRemovedByTheNextOne) {
    TempFolder office, usb;
    CBackupFolders from = OfficeFolders(office);
    BackupWrite(office / "DOC/00000001/letter.rtf", "letter");
    CBackupChoice save;
    save.location = usb.Path();
    save.debtors = save.creditors = save.other = save.schedules = save.templates = 0;
    const pid_t pid = fork();
    if (pid == 0) {
        SetFileFaultForTest([](size_t) -> int {
            raise(SIGKILL);
            return 0;
        });
        RunBackup(save, from);
        _exit(0);
    }
    int status = 0;
    ASSERT_TRUE(WaitForChild(pid, &status));
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(BackupLeftovers(usb.Native()).size(), 1u);
    EXPECT_EQ(fs::file_size(usb / BackupLeftovers(usb.Native())[0]), 0u);
    const CBackupOutcome out = RunBackup(save, from);
    EXPECT_EQ(out.failures, 0) << out.failureText;
    EXPECT_TRUE(BackupLeftovers(usb.Native()).empty());
    EXPECT_TRUE(fs::exists(usb / "DOC.LZH"));
}

TEST(SingleRestore, TakesTheBakCopyOrTheArchiveMemberAndKeepsTheOldStateInOrg) {
    TempFolder office, usb;
    CBackupFolders f = OfficeFolders(office);
    const CString path = office.Path("DATA") + "\\sub\\00000001.CUS";
    BackupWrite(office / "DATA/sub/00000001.CUS", "archived state");
    CBackupChoice save;
    save.location = usb.Path();
    save.documents = save.templates = save.other = save.schedules = save.creditors = 0;
    ASSERT_EQ(RunBackup(save, f).failures, 0);

    BackupWrite(office / "DATA/sub/00000001.CUS", "current state");
    BackupWrite(office / "DATA/sub/00000001.BAK", "state when opened");
    CString error;
    auto noAsk = [](const CString&) { ADD_FAILURE() << "asked"; return 2; };
    EXPECT_EQ(RestoreDebtorFile(path, FromAutoBackup(path), noAsk, "一郎", error), SingleRestoreResult::restored) << error;
    EXPECT_EQ(BackupReadAll(office / "DATA/sub/00000001.CUS"), "state when opened");
    EXPECT_EQ(BackupReadAll(office / "DATA/sub/00000001.ORG"), "current state");

    // A second restore keeps both earlier states: the one it replaces in ".ORG", the first one
    // moved aside under the time it was kept, whatever names that time has taken already.
    SetFileTimes(office / "DATA/sub/00000001.ORG", 1700000000);  // 2023-11-15 07:13:20 in Japan
    BackupWrite(office / "DATA/sub/00000001.20231115-071320.ORG", "someone else's");
    EXPECT_EQ(RestoreDebtorFile(path, FromBackupArchive(usb.Path(), path), noAsk, "一郎", error), SingleRestoreResult::restored) << error;
    EXPECT_EQ(BackupReadAll(office / "DATA/sub/00000001.CUS"), "archived state");
    EXPECT_EQ(BackupReadAll(office / "DATA/sub/00000001.ORG"), "state when opened");
    EXPECT_EQ(BackupReadAll(office / "DATA/sub/00000001.20231115-071320.ORG"), "someone else's");
    EXPECT_EQ(BackupReadAll(office / "DATA/sub/00000001.20231115-071320-2.ORG"), "current state");
    EXPECT_EQ(CompanionSuffixes(path), (std::vector<CString>{".BAK", ".ORG", ".20231115-071320-2.ORG", ".20231115-071320.ORG"}));

    // Nothing to restore: no ".BAK", no member; the file stays as it is.
    const CString other = office.Path("DATA") + "\\00000009.CUS";
    BackupWrite(office / "DATA/00000009.CUS", "nine");
    EXPECT_EQ(RestoreDebtorFile(other, FromAutoBackup(other), noAsk, "九郎", error), SingleRestoreResult::nothingToRestore);
    EXPECT_EQ(RestoreDebtorFile(other, FromBackupArchive(usb.Path(), other), noAsk, "九郎", error),
              SingleRestoreResult::nothingToRestore);
    EXPECT_EQ(BackupReadAll(office / "DATA/00000009.CUS"), "nine");
}

TEST(SingleRestore, ACaseAnotherPcHoldsIsAskedAboutAndLeftWhenReadOnly) {
    TempFolder office;
    BackupWrite(office / "DATA/00000001.CUS", "held");
    BackupWrite(office / "DATA/00000001.BAK", "older");
    const CString path = office.Path("DATA") + "\\00000001.CUS";
    CFile holder(path, CFile::modeWrite | CFile::shareDenyWrite);
    std::vector<CString> asked;
    std::vector<int> answers = {1, 1753};  // retry, then read-only
    CString error;
    auto ask = [&](const CString& name) {
        asked.push_back(name);
        int a = answers.front();
        answers.erase(answers.begin());
        return a;
    };
    EXPECT_EQ(RestoreDebtorFile(path, FromAutoBackup(path), ask, "一郎", error), SingleRestoreResult::readOnly);
    EXPECT_EQ(asked, (std::vector<CString>{"一郎", "一郎"}));
    EXPECT_EQ(BackupReadAll(office / "DATA/00000001.CUS"), "held");
    EXPECT_FALSE(fs::exists(office / "DATA/00000001.ORG"));
    holder.Close();
    EXPECT_EQ(RestoreDebtorFile(path, FromAutoBackup(path), [](const CString&) { return 2; }, "一郎", error),
              SingleRestoreResult::restored);
    EXPECT_EQ(BackupReadAll(office / "DATA/00000001.CUS"), "older");
}

TEST(SingleRestore, ACopyThatCannotBeReadIsReportedAndTheCaseIsLetGo) {
    TempFolder office;
    BackupWrite(office / "DATA/00000001.CUS", "current");
    // A folder under the copy's name: it exists, and reading it fails.
    fs::create_directories(office / "DATA/00000001.BAK");
    const CString path = office.Path("DATA") + "\\00000001.CUS";
    CString error;
    auto noAsk = [](const CString&) { ADD_FAILURE() << "asked"; return 2; };
    EXPECT_EQ(RestoreDebtorFile(path, FromAutoBackup(path), noAsk, "一郎", error), SingleRestoreResult::failed);
    // The copy is named as one path of this machine, though the case's path came with "\\".
    EXPECT_EQ(error.Find(office.Path("DATA") + "/00000001.BAKを読めません\n"), 0) << error;
    EXPECT_EQ(BackupReadAll(office / "DATA/00000001.CUS"), "current");
    EXPECT_FALSE(fs::exists(office / "DATA/00000001.ORG"));
    // The case is no longer held: the editing lock takes it at once.
    CFile lock;
    EXPECT_TRUE(lock.Open(path, CFile::modeReadWrite | CFile::shareDenyWrite));
}

// Files restored into DATA and SCH_SHARE, which other PCs reload when they change, take the moment of
// the restore; the others keep the time they were archived with. Both for new files and for files
// that the restore replaces.
TEST(BackupRun, RestoredSharedFilesTakeTheRestoresMoment) {
    TempFolder office, usb, restored;
    CBackupFolders from = OfficeFolders(office);
    const std::map<std::string, bool> files = {
        {"DATA/00000001.CUS", true}, {"DATA/00000001.TOD", true}, {U8(u8"DATA/処理済/00000002.CUS"), true},
        {"DATA/USER.LST", true},     {"SCH_SHARE/share.sch", true}, {"SCH/local.sch", false},
        {"DOC/00000001/letter.rtf", false}, {"TEMPLATE/form.rtf", false}, {"OTHER/MAKER.LST", false},
    };
    const time_t archived = 1577836800;  // 2020-01-01
    for (const auto& [path, shared] : files) {
        BackupWrite(office / path, path);
        const struct timespec times[2] = {{archived, 0}, {archived, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, (office / path).c_str(), times, 0), 0) << path;
    }
    CBackupChoice save;
    save.location = usb.Path();
    ASSERT_EQ(RunBackup(save, from).failures, 0);

    CBackupFolders to = OfficeFolders(restored);
    CBackupChoice restore = save;
    restore.mode = 1;
    for (const char* round : {"into empty folders", "over the files"}) {
        const time_t before = time(nullptr);
        CBackupOutcome out = RunBackup(restore, to);
        ASSERT_EQ(out.failures, 0) << out.failureText;
        for (const auto& [path, shared] : files) {
            struct stat st {};
            ASSERT_EQ(stat((restored / path).c_str(), &st), 0) << path;
            if (shared)
                EXPECT_GE(st.st_mtime, before) << round << ": " << path;
            else
                EXPECT_EQ(st.st_mtime, archived) << round << ": " << path;
        }
    }
}

// ---- a restore and the journal of the case it writes over ----

namespace {

// Fails the n-th write or reservation of exactly bytes bytes (the image's: its reservation, its
// journal, its overwrite), once, with err.
void FailNthOfSize(size_t bytes, std::vector<int> errs) {
    auto left = std::make_shared<std::vector<int>>(std::move(errs));
    auto seen = std::make_shared<size_t>(0);
    SetFileFaultForTest([bytes, left, seen](size_t n) {
        if (n != bytes) return 0;
        size_t k = (*seen)++;
        return k < left->size() ? (*left)[k] : 0;
    });
}

bool RestoreBoxHas(const char* text) {
    for (const auto& box : custtest::Ui().MessageBoxes())
        if (box.text.Find(text) >= 0) return true;
    return false;
}

class RestoreJournal : public ::testing::Test {
protected:
    void SetUp() override {
        SetAppServices(&app);
        fs::create_directories(office / "DATA");
        custtest::Ui().Reset();
    }
    void TearDown() override {
        SetFileFaultForTest({});
        SetAppServices(nullptr);
    }
    // The bytes of a version of the case: its comment marks the version and sets the length.
    std::vector<BYTE> CaseVersion(int version, int commentLength, int id = 0) {
        CCust c;
        custtest::FillCase(c);
        if (id) c.ID = id;
        c.Comment = CString(std::string((size_t)commentLength, (char)('a' + version)).c_str());
        c.filePath = office.Path("scratch.CUS");
        EXPECT_TRUE(c.SaveToFile());
        std::vector<BYTE> bytes = custtest::ReadAll(c.filePath);
        for (const CString& suffix : CompanionSuffixes(c.filePath)) std::remove(ToNativePath(CompanionPath(c.filePath, suffix)).c_str());
        std::remove(ToNativePath(c.filePath).c_str());
        return bytes;
    }
    // A restore from the ".BAK" copy.
    SingleRestoreResult Restore(CString& error) {
        auto noAsk = [](const CString&) {
            ADD_FAILURE() << "asked";
            return 2;
        };
        return RestoreDebtorFile(path, FromAutoBackup(path), noAsk, "一郎", error);
    }
    // The case as the program reads it next: 1 when it reads whole.
    int ReadCase(CString* comment = nullptr) {
        CCust c;
        c.filePath = path;
        int r = c.ReloadIfNewer(true);
        if (comment) *comment = c.Comment;
        return r;
    }
    // Leaves the case at current with a save of a longer comment killed halfway through its
    // overwrite: the torn file and the journal beside it. What the save meant.
    std::vector<BYTE> KillASaveHalfway(const std::vector<BYTE>& current) {
        custtest::WriteAll(path, current);
        CCust c;
        c.filePath = path;
        EXPECT_EQ(c.ReloadIfNewer(true), 1);
        c.Comment = CString(std::string(2000, 'c').c_str());
        c.SetModified();
        auto left = std::make_shared<int>(4);  // the reservation, the journal twice, the overwrite
        SetFileFaultForTest([left](size_t) { return --*left == 0 ? EIO : 0; });
        EXPECT_THROW(c.SaveToFile(), CFileException);
        SetFileFaultForTest({});
        std::vector<BYTE> saved;
        EXPECT_EQ(ReadJournal(ToNativePath(path), saved), JournalState::complete);
        custtest::WriteAll(path, tornwrite::TornOverwrite(current, saved, saved.size() / 2, true));
        return saved;
    }
    std::vector<std::string> KeptJournals() {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(office / "DATA")) {
            std::string n = e.path().filename().string();
            if (n.rfind("5E1A2B3C.CUS.", 0) == 0 && n.size() > 4 && n.compare(n.size() - 4, 4, ".jnl") == 0) out.push_back(n);
        }
        return out;
    }
    TempFolder office;
    CAppServices app;
    const CString path = office.Path("DATA/5E1A2B3C.CUS");
    const std::string journal = JournalPathOf(ToNativePath(path));
};

}  // namespace

// A restore killed inside its overwrite, at any byte, larger or smaller than the case it replaces,
// with room reserved or on a file system that refuses it: the next read puts the restored case
// back, as it does for a save.
TEST_F(RestoreJournal, ARestoreKilledAtAnyByteOfItsOverwriteIsPutBack) {
    const struct {
        const char* what;
        int current, restored;  // comment lengths
        bool refused;
    } kCases[] = {
        {"the restored case is larger", 300, 2500, false},
        {"the restored case is smaller", 2500, 300, false},
        {"larger, the reservation refused", 300, 2500, true},
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.what);
        const std::vector<BYTE> current = CaseVersion(1, k.current), restored = CaseVersion(2, k.restored);
        custtest::WriteAll(path, current);
        custtest::WriteAll(MakeBakPath(path), restored);
        std::remove(ToNativePath(MakeOrgPath(path)).c_str());
        // The reservation, the journal's image, the overwrite.
        FailNthOfSize(restored.size(), {k.refused ? EOPNOTSUPP : 0, 0, EIO});
        CString error;
        EXPECT_EQ(Restore(error), SingleRestoreResult::failed);
        SetFileFaultForTest({});
        EXPECT_EQ(custtest::ReadAll(MakeOrgPath(path)), current);
        const std::vector<BYTE> kept = custtest::ReadAll(journal.c_str());
        ASSERT_FALSE(kept.empty()) << "the restore's journal";
        size_t putBack = 0, cuts = 0;
        for (size_t cut : tornwrite::CutPoints(current.size(), restored.size(), 23)) {
            ++cuts;
            ASSERT_TRUE(tornwrite::WriteInPlace(ToNativePath(path), tornwrite::TornOverwrite(current, restored, cut, !k.refused)));
            ASSERT_TRUE(tornwrite::WriteInPlace(journal, kept));
            custtest::Ui().Reset();
            CString comment;
            const bool ok = ReadCase(&comment) == 1 && comment[0] == 'c' && custtest::ReadAll(path) == restored &&
                            !PathExists(journal.c_str()) && RestoreBoxHas("保存しようとしていた内容に復元しました") &&
                            !RestoreBoxHas("別のファイル");
            if (ok) ++putBack;
            else if (cuts - putBack <= 3) ADD_FAILURE() << "cut at " << cut << " of " << restored.size();
            for (const std::string& n : KeptJournals()) fs::remove(office / ("DATA/" + n));
        }
        EXPECT_EQ(putBack, cuts);
    }
}

// A restore over a case whose last save never finished: the save is put back (or its journal kept
// aside, the user told) before anything else touches the case, so that ".ORG" holds a state that
// reads; a journal that can be neither stops the restore and stays.
TEST_F(RestoreJournal, ARestoreOverASaveThatNeverFinishedPutsItBackFirst) {
    enum Left { halfSaved, anotherCasesJournal, cannotBePutBack };
    const struct {
        const char* what;
        Left left;
    } kCases[] = {
        {"a save killed halfway through its overwrite", halfSaved},
        {"the journal of another case's save", anotherCasesJournal},
        {"a save killed halfway that the full disk keeps from being put back", cannotBePutBack},
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.what);
        for (const std::string& n : KeptJournals()) fs::remove(office / ("DATA/" + n));
        std::remove(ToNativePath(MakeOrgPath(path)).c_str());
        const std::vector<BYTE> current = CaseVersion(1, 1500), backup = CaseVersion(3, 900);
        std::vector<BYTE> saved;  // what the killed save wrote
        if (k.left == anotherCasesJournal) {
            // Written for another case that once had this name.
            const std::vector<BYTE> other = CaseVersion(4, 1500, 0x77);
            custtest::WriteAll(path, other);
            CCust c;
            c.filePath = path;
            ASSERT_EQ(c.ReloadIfNewer(true), 1);
            c.Comment = "x";
            c.SetModified();
            auto left = std::make_shared<int>(4);
            SetFileFaultForTest([left](size_t) { return --*left == 0 ? EIO : 0; });
            EXPECT_THROW(c.SaveToFile(), CFileException);
            SetFileFaultForTest({});
            custtest::WriteAll(path, current);
        } else {
            saved = KillASaveHalfway(current);
        }
        const std::vector<BYTE> journalBytes = custtest::ReadAll(journal.c_str());
        ASSERT_FALSE(journalBytes.empty());
        const std::vector<BYTE> before = custtest::ReadAll(path);
        custtest::WriteAll(MakeBakPath(path), backup);
        custtest::Ui().Reset();
        if (k.left == cannotBePutBack) SetFileFaultForTest([](size_t) { return ENOSPC; });
        CString error;
        SingleRestoreResult r = Restore(error);
        SetFileFaultForTest({});
        switch (k.left) {
        case halfSaved:
            EXPECT_EQ(r, SingleRestoreResult::restored) << error;
            EXPECT_EQ(custtest::ReadAll(MakeOrgPath(path)), saved) << "the current state, put back";
            EXPECT_TRUE(RestoreBoxHas("保存しようとしていた内容に復元しました"));
            EXPECT_TRUE(KeptJournals().empty());
            break;
        case anotherCasesJournal: {
            EXPECT_EQ(r, SingleRestoreResult::restored) << error;
            EXPECT_EQ(custtest::ReadAll(MakeOrgPath(path)), current);
            std::vector<std::string> kept = KeptJournals();
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_EQ(custtest::ReadAll((office / ("DATA/" + kept[0])).c_str()), journalBytes);
            EXPECT_TRUE(RestoreBoxHas("別のファイルのものです"));
            EXPECT_TRUE(RestoreBoxHas(kept[0].c_str()));
            break;
        }
        case cannotBePutBack:
            EXPECT_EQ(r, SingleRestoreResult::failed);
            EXPECT_FALSE(error.IsEmpty());
            EXPECT_EQ(custtest::ReadAll(path), before) << "left as it was";
            EXPECT_EQ(custtest::ReadAll(journal.c_str()), journalBytes) << "the only copy of that save stays";
            EXPECT_FALSE(PathExists(MakeOrgPath(path)));
            break;
        }
        if (r == SingleRestoreResult::restored) {
            EXPECT_EQ(custtest::ReadAll(path), backup);
            EXPECT_FALSE(PathExists(journal.c_str()));
            EXPECT_EQ(ReadCase(), 1);
        }
        std::remove(journal.c_str());
    }
}

// ---- a backup or a full restore and the journals of the files it takes or replaces ----

namespace {

// Leaves the file at path torn halfway through a rewrite in place from old to image, with the
// journal of that rewrite beside it, as a save killed inside its overwrite does.
void TearRewrite(const CString& path, const std::vector<BYTE>& old, const std::vector<BYTE>& image) {
    custtest::WriteAll(path, old);
    const std::string native = ToNativePath(path), journal = JournalPathOf(native);
    {
        CFile file(path, CFile::modeReadWrite | CFile::shareDenyWrite);
        SetFileFaultForTest([journal](size_t) { return fs::exists(journal) ? EIO : 0; });
        EXPECT_THROW(RewriteInPlace(file, image.data(), image.size()), CFileException);
        SetFileFaultForTest({});
    }
    std::vector<BYTE> journalled;
    ASSERT_EQ(ReadJournal(native, journalled), JournalState::complete);
    ASSERT_EQ(journalled, image);
    ASSERT_TRUE(tornwrite::WriteInPlace(native, tornwrite::TornOverwrite(old, image, image.size() / 2, true)));
}

std::vector<BYTE> PatternBytes(size_t n, int seed) {
    std::vector<BYTE> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = (BYTE)((i * 7 + (size_t)seed * 13 + i / 251) & 0xFF);
    return out;
}

}  // namespace

// A backup taken while saves of a case, its to-do set and the shared schedule lie killed halfway:
// each is put back before it is archived, so the archive holds what the saves meant; a journal that
// cannot be put back (the file held elsewhere) leaves its file archived as it is, and the backup
// says so.
TEST_F(RestoreJournal, ABackupPutsBackSavesThatNeverFinishedBeforeArchiving) {
    TempFolder usb, restored;
    CBackupFolders from = OfficeFolders(office);
    const std::vector<BYTE> saved = KillASaveHalfway(CaseVersion(1, 1500));
    const CString tod = MakeTodPath(path), share = office.Path("SCH_SHARE/share.sch");
    const std::vector<BYTE> todNew = PatternBytes(3000, 1), shareNew = PatternBytes(5000, 2);
    TearRewrite(tod, PatternBytes(2000, 3), todNew);
    TearRewrite(share, PatternBytes(4000, 4), shareNew);

    CBackupChoice save;
    save.location = usb.Path();
    save.documents = save.templates = save.other = save.creditors = 0;
    custtest::Ui().Reset();
    CBackupOutcome out = RunBackup(save, from);
    EXPECT_EQ(out.failures, 0) << out.failureText;
    for (const CString& p : {path, tod, share}) EXPECT_FALSE(PathExists(JournalPathOf(ToNativePath(p)).c_str())) << p;
    EXPECT_TRUE(RestoreBoxHas("保存しようとしていた内容に復元しました"));

    CBackupFolders to = OfficeFolders(restored);
    CBackupChoice restore = save;
    restore.mode = 1;
    out = RunBackup(restore, to);
    ASSERT_EQ(out.failures, 0) << out.failureText;
    EXPECT_EQ(custtest::ReadAll((restored / "DATA/5E1A2B3C.CUS").c_str()), saved);
    EXPECT_EQ(custtest::ReadAll((restored / "DATA/5E1A2B3C.TOD").c_str()), todNew);
    EXPECT_EQ(custtest::ReadAll((restored / "SCH_SHARE/share.sch").c_str()), shareNew);
    {
        CCust c;
        c.filePath = restored.Path("DATA/5E1A2B3C.CUS");
        ASSERT_EQ(c.ReloadIfNewer(true), 1);
        EXPECT_EQ(c.Comment, CString(std::string(2000, 'c').c_str()));
    }

    // Held elsewhere: nothing is written under its holder; the file goes as it is, the journal
    // stays beside it, and the backup names the file.
    const std::vector<BYTE> shareOld = PatternBytes(4000, 5), shareTorn = [&] {
        TearRewrite(share, shareOld, shareNew);
        return custtest::ReadAll(share);
    }();
    CFile holder(share, CFile::modeReadWrite | CFile::shareDenyWrite);
    save.debtors = 0;
    out = RunBackup(save, from);
    holder.Close();
    EXPECT_EQ(out.failures, 1);
    EXPECT_NE(out.failureText.Find("SCHEDULE.LZH"), -1) << out.failureText;
    EXPECT_NE(out.failureText.Find(share), -1) << out.failureText;
    EXPECT_NE(out.failureText.Find("保存の途中"), -1) << out.failureText;
    EXPECT_EQ(custtest::ReadAll(share), shareTorn);
    EXPECT_TRUE(PathExists(JournalPathOf(ToNativePath(share)).c_str()));
}

// A full restore over a case whose last save never finished: the save is put back before the
// archive's member replaces the case, so no journal is left to meet the restored case (and be
// kept aside as another file's at its next read).
TEST_F(RestoreJournal, AFullRestorePutsBackSavesThatNeverFinishedBeforeReplacing) {
    TempFolder usb;
    CBackupFolders folders = OfficeFolders(office);
    const std::vector<BYTE> archived = CaseVersion(3, 900);
    custtest::WriteAll(path, archived);
    CBackupChoice save;
    save.location = usb.Path();
    save.documents = save.templates = save.other = save.creditors = save.schedules = 0;
    ASSERT_EQ(RunBackup(save, folders).failures, 0);

    KillASaveHalfway(CaseVersion(1, 1500));
    const CString tod = MakeTodPath(path);
    TearRewrite(tod, PatternBytes(2000, 6), PatternBytes(3000, 7));

    CBackupChoice restore = save;
    restore.mode = 1;
    custtest::Ui().Reset();
    CBackupOutcome out = RunBackup(restore, folders);
    ASSERT_EQ(out.failures, 0) << out.failureText;
    EXPECT_TRUE(RestoreBoxHas("保存しようとしていた内容に復元しました"));
    EXPECT_FALSE(PathExists(journal.c_str()));
    EXPECT_FALSE(PathExists(JournalPathOf(ToNativePath(tod)).c_str()));
    custtest::Ui().Reset();
    CString comment;
    EXPECT_EQ(ReadCase(&comment), 1);
    EXPECT_EQ(comment[0], 'd');
    EXPECT_EQ(custtest::ReadAll(path), archived);
    EXPECT_TRUE(KeptJournals().empty());
    EXPECT_FALSE(RestoreBoxHas("別のファイル"));
}
