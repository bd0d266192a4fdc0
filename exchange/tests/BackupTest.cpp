// Backup and restore: the fixed command lines, a backup restored into empty folders, and the
// restore of single debtor files under their lock.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>

#include "core/File.h"
#include "core/Lha.h"
#include "exchange/Backup.h"
#include "model/CaseFiles.h"
#include "testing/TempFolder.h"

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
    EXPECT_NE(error.Find("00000001.BAK"), -1) << error;
    EXPECT_NE(error.Find("を読めません"), -1) << error;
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
