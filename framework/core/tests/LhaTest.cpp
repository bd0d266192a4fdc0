// The LHA archiver: the codec against itself and against an outside reader, the command lines of
// backup and restore, and archives that try to write outside their folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <new>
#include <random>
#include <thread>

#include "core/CodePage.h"
#include "core/File.h"
#include "core/Lha.h"
#include "core/LhaCodec.h"
#include "core/SafeFile.h"
#include "testing/LhaBlankRun.h"
#include "testing/TempFolder.h"
#include "testing/Waiting.h"

namespace fs = std::filesystem;
using CodePage::FromUtf8;
using CodePage::ToUtf8;

namespace {

// Exercises the LHA code at three levels: codec and pattern functions called directly, an archive
// read through CLhaArchive, and whole command lines given to LhaCommand. Most command tests share
// one path: LhaWrite fills temporary folders, LhaLine builds the line, LhaCommand returns 0 or a
// failure with its text, and LhaTree maps of the folders are compared. Archives with old, odd or
// damaged headers are put together as byte strings, with a zero byte after the last member to end
// the archive. Tests share no files, but the steps inside a test often build on the archive an
// earlier step wrote.
std::string LhaReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Creates the missing parent folders first, because a stream opens no file in a folder that is not
// there. An existing file is replaced whole, which is how the tests make a newer version of a file
// already archived.
void LhaWrite(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every regular file below root, by relative path, with its content.
std::map<std::string, std::string> LhaTree(const std::string& root) {
    // Folders leave no entry, so two trees that differ only in an empty folder compare equal.
    // Tests that must notice such a folder list the directory as well.
    std::map<std::string, std::string> t;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) t[fs::relative(e.path(), root).string()] = LhaReadAll(e.path().string());
    return t;
}

// About one step in five adds a random byte and the others add one of eight words, so the text has
// repeats to compress and stray bytes between them. The same size and seed give the same text
// again, which lets a test state the expected content by repeating the call instead of keeping a
// copy.
std::string LhaRandomText(size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    static const char* words[] = {"債務者", "ABC ", "0123", "\r\n", "利息", "zz", "返済 ", "〒100-0001"};
    std::string s;
    while (s.size() < size) s += (rng() % 5 == 0) ? std::string(1, static_cast<char>(rng())) : words[rng() % 8];
    // The last word may run past size. The cut counts bytes and can split a character, which does
    // not matter to a codec that works on bytes.
    s.resize(size);
    return s;
}

bool LhaHaveTool(const char* tool) {
    std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// A command ended by a signal, or one that could not be started, gives -1, so it cannot be
// mistaken for the 0 of success.
int LhaRun(const std::string& cmd) {
    int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Puts switches in either of two places, before the archive or after the file patterns, and leaves
// out empty parts. For example letter x, archive A.LZH, base out and trailing -y -c give: x
// "A.LZH" "out\" -y -c. The base ends in a backslash inside its quotes, so the command must read
// that backslash as part of the path and not as an escape of the quote.
CString LhaLine(const char* letter, const char* switches, const CString& archive, const CString& base,
                const char* files, const char* trailing) {
    CString line = letter;
    if (*switches) line += CString(" ") + switches;
    line += " \"" + archive + "\" \"" + base + "\\\"";
    if (*files) line += CString(" ") + files;
    if (*trailing) line += CString(" ") + trailing;
    return line;
}

}  // namespace

TEST(LhaCodec, CompressesAndRestoresEveryShapeOfData) {
    std::mt19937 rng(7);
    // Noise has hardly any repeats, so nearly each of its 70,000 bytes becomes a code of its own.
    // That is more than the 65,535 codes a block's 16-bit count can hold, and the data needs a
    // second block.
    std::string noise(70000, '\0');
    for (auto& c : noise) c = static_cast<char>(rng());
    struct Case { const char* what; std::string data; } cases[] = {
        {"empty", ""},
        {"one byte", "x"},
        {"one repeated byte over many blocks", std::string(300000, 'a')},
        {"text", LhaRandomText(50000, 1)},
        {"text over several blocks", LhaRandomText(400000, 2)},
        {"noise", noise},
        {"two symbols", std::string(5000, 'a') + std::string(5000, 'b')},
    };
    for (const auto& c : cases) {
        const auto* p = reinterpret_cast<const unsigned char*>(c.data.data());
        std::vector<unsigned char> packed = LhaCompressLh5(p, c.data.size());
        std::vector<unsigned char> out;
        ASSERT_TRUE(LhaDecompress(13, packed.data(), packed.size(), c.data.size(), out)) << c.what;
        EXPECT_EQ(std::string(out.begin(), out.end()), c.data) << c.what;
    }
    std::string text = LhaRandomText(100000, 3);
    auto packed = LhaCompressLh5(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    // A codec that merely stored its input would pass the round trips above; this makes sure that
    // text really shrinks, here to less than 50,000 bytes.
    EXPECT_LT(packed.size(), text.size() / 2);
}

TEST(LhaCodec, Crc16IsTheArcCrc) {
    const char* s = "123456789";
    // 0xBB3D is the published check value of CRC-16/ARC for these nine digits, so the function is
    // measured against the standard and not against the program's own archives.
    EXPECT_EQ(LhaCrc16(reinterpret_cast<const unsigned char*>(s), 9), 0xBB3D);
}

TEST(LhaPattern, MatchesWithoutCaseAndWholeCharacters) {
    // As on Windows, "*.*" also takes a name without a dot. In the last case "?" has to take both
    // bytes 0x95 0x5C: taking one would leave 0x5C standing where the pattern wants the dot, and
    // the match would fail.
    struct Case { const char* pattern; const char* name; bool match; } cases[] = {
        {"*.CUS", "0001abcd.cus", true}, {"*.CUS", "0001.CUS.bak", false}, {"*.*", "README", true},
        {"local.sch", "LOCAL.SCH", true}, {"*.LST", "USER.LST", true}, {"*.ENV", "USER.LST", false},
        {"?.txt", "\x95\x5C.txt", true},  // one double-byte character ending in 0x5C
    };
    for (const auto& c : cases) EXPECT_EQ(LhaPatternMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(LhaCommand, BackupThenRestoreGivesTheSameTree) {
    TempFolder src, dst, place;
    LhaWrite(src / "0001.CUS", LhaRandomText(30000, 4));
    LhaWrite(src / "0001.TOD", "todo");
    LhaWrite(src / "empty.CUS", "");
    LhaWrite(src / "処理済/0002.CUS", LhaRandomText(20000, 5));
    // A large member two folders down. In code page 932 the second byte of 表 is 0x5C, the
    // backslash, so this path also shows whether stored folder names are split by characters.
    LhaWrite(src / "削除済/表/0003.CUS", std::string(20 * 1024 * 1024, 'z'));
    LhaWrite(src / "USER.LST", "not a debtor");
    // The name contains .CUS but ends in .jnl, so the pattern *.CUS must not pick it up.
    LhaWrite(src / ".0001.CUS.jnl", "journal");

    CString out;
    CString archive = place.Path("VELTO.LZH");
    ASSERT_EQ(LhaCommand(LhaLine("a", "-r2 -x", archive, src.Path(), "*.CUS *.TOD", ""), out), 0) << out;
    ASSERT_EQ(LhaCommand(LhaLine("x", "", archive, dst.Path(), "", "-y -e"), out), 0) << out;

    // The expected tree is the source less the two files that neither pattern matches. Taking it
    // from the disk keeps it in step with the files written above.
    auto want = LhaTree(src.Native());
    want.erase("USER.LST");
    want.erase(".0001.CUS.jnl");
    EXPECT_EQ(LhaTree(dst.Native()), want);
    // Members keep their time.
    struct stat a {}, b {};
    // Only whole seconds are compared, since the archive's time field does not carry the fraction
    // that the file system keeps.
    ASSERT_EQ(stat((dst / "0001.TOD").c_str(), &a), 0);
    ASSERT_EQ(stat((src / "0001.TOD").c_str(), &b), 0);
    EXPECT_EQ(a.st_mtim.tv_sec, b.st_mtim.tv_sec);
    // Nothing of the work is left behind.
    for (const auto& e : fs::directory_iterator(dst.Native())) EXPECT_NE(e.path().filename().string().rfind(".lha-", 0), 0u);

    // The skip comes after the program's own round trip has been checked, and a failure recorded
    // above still fails the test.
    if (!LhaHaveTool("lhasa")) {
        GTEST_SKIP() << "lhasa is not installed: the archive was not checked by an outside reader";
    }
    EXPECT_EQ(LhaRun("cd '" + place.Native() + "' && lhasa t VELTO.LZH >/dev/null"), 0);
    TempFolder peer;
    ASSERT_EQ(LhaRun("cd '" + peer.Native() + "' && lhasa xq '" + place.Native() + "/VELTO.LZH' >/dev/null"), 0);
    // The outside reader writes the stored code page 932 names as they are.
    std::map<std::string, std::string> peerWant;
    // The keys of want are UTF-8 names as this program restores them. They are turned into code
    // page 932 bytes to equal the names the outside reader puts on disk.
    for (const auto& [k, v] : want) peerWant[FromUtf8(k).str()] = v;
    EXPECT_EQ(LhaTree(peer.Native()), peerWant);
}

TEST(LhaCommand, UpdateAddsOnlyNewerFilesAndAddReplaces) {
    TempFolder src, place, dst;
    LhaWrite(src / "a.rtf", "old a");
    LhaWrite(src / "sub/b.rtf", "old b");
    CString out;
    CString archive = place.Path("DOC.LZH");
    ASSERT_EQ(LhaCommand(LhaLine("u", "-d1", archive, src.Path(), "*.*", ""), out), 0) << out;
    LhaWrite(src / "a.rtf", "new a");
    LhaWrite(src / "sub/b.rtf", "new b");
    // a.rtf is newer than its member; b.rtf is made older than its member.
    fs::last_write_time(src / "a.rtf", fs::last_write_time(src / "a.rtf") + std::chrono::hours(1));
    // An hour is far more than any rounding of the stored time, so which side counts as newer does
    // not depend on how fast the test runs.
    fs::last_write_time(src / "sub/b.rtf", fs::last_write_time(src / "sub/b.rtf") - std::chrono::hours(1));
    LhaWrite(src / "c.rtf", "c");
    ASSERT_EQ(LhaCommand(LhaLine("u", "-d1", archive, src.Path(), "*.*", ""), out), 0) << out;
    ASSERT_EQ(LhaCommand(LhaLine("x", "", archive, dst.Path(), "", "-y -c"), out), 0) << out;
    // a.rtf is newer than its member and replaces it, c.rtf has no member yet and is added, and
    // sub/b.rtf is older, so its member keeps the first text although the file on disk now says
    // "new b".
    EXPECT_EQ(LhaTree(dst.Native()), (std::map<std::string, std::string>{{"a.rtf", "new a"}, {"c.rtf", "c"}, {"sub/b.rtf", "old b"}}));

    // "a" replaces whatever the times say.
    ASSERT_EQ(LhaCommand(LhaLine("a", "-d1", archive, src.Path(), "*.*", ""), out), 0) << out;
    // Extracts over the files of the previous restore, so it also shows that existing files are
    // overwritten. Had the older sub/b.rtf been passed over again, "old b" would still be there.
    ASSERT_EQ(LhaCommand(LhaLine("x", "", archive, dst.Path(), "", "-y -c"), out), 0) << out;
    EXPECT_EQ(LhaReadAll(dst / "sub/b.rtf"), "new b");
}

TEST(LhaCommand, ExtractWithoutPathsTakesTheMemberOfTheFilesOwnFolder) {
    TempFolder src, place, dst;
    LhaWrite(src / "x/0001.CUS", "in x");
    LhaWrite(src / "y/0001.CUS", "in y");
    LhaWrite(src / "local.sch", "local");
    CString out;
    CString archive = place.Path("VELTO.LZH");
    ASSERT_EQ(LhaCommand(LhaLine("a", "-r2 -x", archive, src.Path(), "*.CUS *.sch", ""), out), 0) << out;
    fs::create_directories(dst / "y");
    // Two members are called 0001.CUS. The target folder is y, so the member stored under y has to
    // be chosen, and it is written directly into that folder without a further y below it.
    ASSERT_EQ(LhaCommand(LhaLine("e", "", archive, dst.Path("y"), "0001.CUS", "-y -c"), out), 0) << out;
    EXPECT_EQ(LhaReadAll(dst / "y/0001.CUS"), "in y");
    // A member stored without a folder is found from the top folder. The request is in capitals
    // while the member, and the file restored from it, are named local.sch.
    ASSERT_EQ(LhaCommand(LhaLine("e", "", archive, dst.Path(), "LOCAL.SCH", "-y -c"), out), 0) << out;
    EXPECT_EQ(LhaReadAll(dst / "local.sch"), "local");
    // Neither 0001.CUS belongs to the top folder, so none may turn up there.
    EXPECT_FALSE(fs::exists(dst / "0001.CUS"));
}

TEST(LhaCommand, ReportsAMissingFolderOrArchive) {
    TempFolder place;
    CString out;
    EXPECT_NE(LhaCommand(LhaLine("a", "", place.Path("A.LZH"), place.Path("missing"), "*.*", ""), out), 0);
    EXPECT_NE(out.Find(FromUtf8(u8"フォルダがありません")), -1) << out;
    // A failed add must not leave an empty archive. The extract below also counts on the archive
    // being absent.
    EXPECT_FALSE(fs::exists(place / "A.LZH"));
    EXPECT_NE(LhaCommand(LhaLine("x", "", place.Path("A.LZH"), place.Path(), "", "-y -c"), out), 0);
    EXPECT_NE(LhaCommand("q \"a.lzh\"", out), 0);
    EXPECT_NE(LhaCommand(LhaLine("x", "-zz", place.Path("A.LZH"), place.Path(), "", ""), out), 0);
}

namespace {

// A level-0 member by hand (names as old archivers stored them).
std::string LhaLevel0(const std::string& name, const std::string& data, const char* method = "-lh0-") {
    // Holds the header from the method onward; the size and checksum bytes in front of it are
    // worked out last. The fixed fields take 22 bytes, so the eight letters of evil.CUS give a
    // size byte of 30. As the size is a single byte, a name can have at most 233 bytes.
    std::string h;
    h += method;
    // Numbers in the header are stored with their lowest byte first, whatever the byte order of
    // the machine.
    auto put32 = [&](uint32_t x) { for (int i = 0; i < 4; ++i) h += static_cast<char>(x >> (8 * i)); };
    // The packed size comes first and the original size second. They are equal because the data is
    // stored as it is.
    put32(static_cast<uint32_t>(data.size()));
    put32(static_cast<uint32_t>(data.size()));
    // The upper half is an MS-DOS date: years since 1980 in the top seven bits (45), then the
    // month (1) and the day (2). The lower half is the time of day, here midnight.
    put32((45u << 25) | (1u << 21) | (2u << 16));  // 2025-01-02 00:00
    h += '\x20';
    h += '\0';
    h += static_cast<char>(name.size());
    h += name;
    uint16_t crc = LhaCrc16(reinterpret_cast<const unsigned char*>(data.data()), data.size());
    h += static_cast<char>(crc);
    h += static_cast<char>(crc >> 8);
    // The checksum is the sum of the header bytes after the first two, modulo 256; the cast below
    // keeps the low byte.
    unsigned sum = 0;
    for (unsigned char c : h) sum += c;
    return std::string(1, static_cast<char>(h.size())) + static_cast<char>(sum) + h + data;
}

// A level-1 member by hand: the folder in an extended header, the name in the base header.
std::string LhaLevel1(const std::string& folder, const std::string& name, const std::string& data) {
    // The extended header is a type byte, the folder and the two-byte size of the next header.
    // Type 2 marks a folder name, in which the byte 0xFF separates and ends the folders. The next
    // size is zero, which ends the chain.
    std::string ext;
    ext += '\x02';
    ext += folder;
    ext += '\0';
    ext += '\0';
    uint16_t extSize = static_cast<uint16_t>(ext.size());
    std::string h = "-lh0-";
    auto put32 = [&](uint32_t x) { for (int i = 0; i < 4; ++i) h += static_cast<char>(x >> (8 * i)); };
    // At level 1 the first size counts the extended header together with the data. The folder 0x95
    // 0x5C 0xFF makes ext 1 + 3 + 2 = 6 bytes, so the seven bytes of "level 1" are entered as 13
    // here and as 7 in the original size below. With 7 in both places a reader would stop six
    // bytes short of the next member.
    put32(static_cast<uint32_t>(data.size() + ext.size()));
    put32(static_cast<uint32_t>(data.size()));
    put32((45u << 25) | (1u << 21) | (2u << 16));
    h += '\x20';
    h += '\x01';
    h += static_cast<char>(name.size());
    h += name;
    uint16_t crc = LhaCrc16(reinterpret_cast<const unsigned char*>(data.data()), data.size());
    h += static_cast<char>(crc);
    h += static_cast<char>(crc >> 8);
    h += 'M';
    // The base header ends with the size of the first extended header, which is how a reader knows
    // that one follows.
    h += static_cast<char>(extSize);
    h += static_cast<char>(extSize >> 8);
    unsigned sum = 0;
    for (unsigned char c : h) sum += c;
    return std::string(1, static_cast<char>(h.size())) + static_cast<char>(sum) + h + ext + data;
}

std::string LhaLevel2(const std::vector<CString>& components, const std::string& data) {
    // Uses the program's own member writer. Components are passed one by one, so a test can make
    // even ".." a folder of its own, and the fixed time makes the bytes the same on each run.
    auto m = LhaMakeMember(components, reinterpret_cast<const BYTE*>(data.data()), data.size(), 1700000000);
    return std::string(m.begin(), m.end());
}

}  // namespace

TEST(LhaCommand, ReadsOlderHeadersSplittingNamesByWholeCharacters) {
    TempFolder place, dst;
    // 表 is 0x95 0x5C and ソ is 0x83 0x5C: neither ends a folder name.
    const std::string hyo = "\x95\x5C", so = "\x83\x5C";
    // The level-0 name begins with the bytes 95 5C 5C 83 5C 41. Only the third is a separator: the
    // second ends 表 and the fifth ends ソ. A split at each 5C would give other folders and a file
    // named A.CUS.
    std::string archive = LhaLevel0(hyo + "\\" + so + "A.CUS", "level 0") +
                          LhaLevel1(hyo + "\xFF", "B.CUS", "level 1") +
                          LhaLevel2({CString(hyo), CString("C.CUS")}, LhaRandomText(5000, 9)) + std::string(1, '\0');
    LhaWrite(place / "OLD.LZH", archive);
    CString out;
    ASSERT_EQ(LhaCommand(LhaLine("x", "", place.Path("OLD.LZH"), dst.Path(), "", "-y -c"), out), 0) << out;
    // Names on disk are UTF-8, so the code page 932 bytes are converted before the restored files
    // are looked up.
    const std::string nhyo = ToUtf8(CString(hyo)), nso = ToUtf8(CString(so));
    EXPECT_EQ(LhaReadAll(dst / (nhyo + "/" + nso + "A.CUS")), "level 0");
    EXPECT_EQ(LhaReadAll(dst / (nhyo + "/B.CUS")), "level 1");
    EXPECT_EQ(LhaReadAll(dst / (nhyo + "/C.CUS")), LhaRandomText(5000, 9));
}

TEST(LhaCommand, HostileArchivesWriteNothingAndLeaveTheTargetUntouched) {
    // Each member must bring down the whole archive, by a path that leaves the folder, by being a
    // link or by damage. In the first CRC case the last data byte is changed after LhaLevel0 has
    // written the CRC, so the header still adds up and the mismatch shows only when the data is
    // read.
    struct Case { const char* what; std::string member; } cases[] = {
        {"parent folder", LhaLevel0("..\\..\\evil.CUS", "evil")},
        {"absolute path", LhaLevel0("\\tmp\\evil.CUS", "evil")},
        {"drive", LhaLevel0("C:\\evil.CUS", "evil")},
        {"parent folder inside", LhaLevel2({CString("a"), CString(".."), CString(".."), CString("evil.CUS")}, "evil")},
        {"symbolic link", LhaLevel0("link|/etc", "")},
        {"bad CRC", [] { std::string m = LhaLevel0("evil.CUS", "evil"); m.back() ^= 1; return m; }()},
        // Known bad only once the whole run is staged.
        {"bad CRC after a long run", [] { std::string m = LhaBlankRunMember("run.CUS", 24'000'000, 5000); m[21] ^= 1; return m; }()},
    };
    for (const auto& c : cases) {
        TempFolder outer;
        fs::create_directories(outer / "base");
        LhaWrite(outer / "base/keep.CUS", "mine");
        // A good member first: it must not be restored either when another member is bad.
        LhaWrite(outer / "H.LZH", LhaLevel0("keep.CUS", "theirs") + c.member + std::string(1, '\0'));
        // Taken one folder above the target, so the comparison covers the archive, keep.CUS and
        // anything written beside base as well as in it.
        auto before = LhaTree(outer.Native());
        CString out;
        EXPECT_NE(LhaCommand(LhaLine("x", "", outer.Path("H.LZH"), outer.Path("base"), "", "-y -c"), out), 0) << c.what;
        EXPECT_EQ(LhaTree(outer.Native()), before) << c.what;
        EXPECT_NE(out.Find(FromUtf8(u8"何も復元しませんでした")), -1) << c.what << ": " << out;
        // LhaTree sees regular files only. Listing the folder also brings out an empty folder, a
        // link or an unpacking folder left behind.
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(outer / "base")) names.push_back(e.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"keep.CUS"}) << c.what;
    }

    // A folder of the target that is a link leading elsewhere is never written through.
    TempFolder outer, elsewhere;
    fs::create_directories(outer / "base");
    // The stored path sub/evil.CUS has nothing wrong in itself; only a look at the disk shows that
    // sub leads out of the target. If the link were followed, evil.CUS would land in elsewhere.
    fs::create_directory_symlink(elsewhere.Native(), outer / "base/sub");
    LhaWrite(outer / "L.LZH", LhaLevel2({CString("sub"), CString("evil.CUS")}, "evil") + std::string(1, '\0'));
    CString out;
    EXPECT_NE(LhaCommand(LhaLine("x", "", outer.Path("L.LZH"), outer.Path("base"), "", "-y -c"), out), 0);
    EXPECT_TRUE(fs::is_empty(elsewhere.Native()));
}

TEST(LhaCommand, AFileAnotherProgramHoldsIsNotReplaced) {
    TempFolder src, place, dst;
    LhaWrite(src / "held.CUS", "archived");
    LhaWrite(src / "free.CUS", "archived");
    CString out;
    ASSERT_EQ(LhaCommand(LhaLine("a", "", place.Path("V.LZH"), src.Path(), "*.CUS", ""), out), 0) << out;
    LhaWrite(dst / "held.CUS", "open elsewhere");
    LhaWrite(dst / "free.CUS", "old");
    // Stays open to the end of the test, so held.CUS is still in use while the command runs and
    // while the results are read.
    CFile holder(dst.Path("held.CUS"), CFile::modeReadWrite | CFile::shareDenyWrite);
    EXPECT_EQ(LhaCommand(LhaLine("e", "", place.Path("V.LZH"), dst.Path(), "", "-y -c"), out), 1);
    EXPECT_NE(out.Find("held.CUS"), -1) << out;
    EXPECT_EQ(LhaReadAll(dst / "held.CUS"), "open elsewhere");
    // Unlike a damaged member, a file in use holds back only itself: free.CUS is restored in the
    // same run, while the result and the message report held.CUS.
    EXPECT_EQ(LhaReadAll(dst / "free.CUS"), "archived");
}

TEST(LhaCommand, AnotherReaderOfTheFormatReadsOurArchives) {
    if (!LhaHaveTool("bsdtar")) GTEST_SKIP() << "bsdtar is not installed: the archive was not checked by a second reader";
    TempFolder src, place, peer;
    // All names in this test are plain ASCII, so the trees can be compared directly, without the
    // name conversion that the check with lhasa needs.
    LhaWrite(src / "ABC.CUS", LhaRandomText(40000, 11));
    LhaWrite(src / "sub/notes.rtf", LhaRandomText(3000, 12));
    LhaWrite(src / "sub/empty.rtf", "");
    CString out;
    ASSERT_EQ(LhaCommand(LhaLine("a", "-d1", place.Path("DOC.LZH"), src.Path(), "*.*", ""), out), 0) << out;
    ASSERT_EQ(LhaRun("cd '" + peer.Native() + "' && bsdtar -xf '" + place.Native() + "/DOC.LZH'"), 0);
    EXPECT_EQ(LhaTree(peer.Native()), LhaTree(src.Native()));
}

TEST(LhaCommand, WindowsNamesMeetExistingNamesWhateverTheirCase) {
    const std::string kEnd(1, '\0');
    // Our writer marks its archives as made on Windows; an archiver on Unix marks them 'U'.
    auto unixMade = [](std::string m) {
        // Byte 23 of a level-2 header names the system: before it come 2 bytes of header size, 5
        // of method, 4 + 4 of sizes, 4 of time, 1 each for attribute and level, and 2 of CRC.
        m[23] = 'U';
        return m;
    };
    // The target already holds data/a.cus. Names from Windows or MS-DOS meet it in any case, and
    // the spelling on disk stays. For a folder that is new, the first spelling in the archive
    // wins, so new/C.CUS joins NEW. Names made on Unix keep their case apart, and both files exist
    // afterwards.
    struct Case {
        const char* what;
        std::string archive;
        const char* letter;
        std::map<std::string, std::string> want;  // the whole tree afterwards
    } cases[] = {
        {"level 2, Windows", LhaLevel2({CString("DATA"), CString("A.CUS")}, "new"), "x", {{"data/a.cus", "new"}}},
        {"level 0, MS-DOS", LhaLevel0("DATA\\A.CUS", "new"), "x", {{"data/a.cus", "new"}}},
        {"level 1, MS-DOS", LhaLevel1("Data\xFF", "a.Cus", "new"), "x", {{"data/a.cus", "new"}}},
        {"new folder named twice",
         LhaLevel2({CString("NEW"), CString("B.CUS")}, "b") + LhaLevel2({CString("new"), CString("C.CUS")}, "c"), "x",
         {{"data/a.cus", "old"}, {"NEW/B.CUS", "b"}, {"NEW/C.CUS", "c"}}},
        {"made on Unix", unixMade(LhaLevel2({CString("DATA"), CString("A.CUS")}, "new")), "x",
         {{"data/a.cus", "old"}, {"DATA/A.CUS", "new"}}},
    };
    for (const auto& c : cases) {
        TempFolder place, dst;
        LhaWrite(dst / "data/a.cus", "old");
        LhaWrite(place / "V.LZH", c.archive + kEnd);
        CString out;
        EXPECT_EQ(LhaCommand(LhaLine(c.letter, "", place.Path("V.LZH"), dst.Path(), "", "-y -c"), out), 0) << c.what << out;
        EXPECT_EQ(LhaTree(dst.Native()), c.want) << c.what;
    }
    // Without paths into the folder itself: the one file there, whatever its case.
    TempFolder place, dst;
    LhaWrite(dst / "user.lst", "old");
    LhaWrite(place / "C.LZH", LhaLevel2({CString("USER.LST")}, "new") + kEnd);
    CString out;
    EXPECT_EQ(LhaCommand(LhaLine("e", "", place.Path("C.LZH"), dst.Path(), "", "-y -c"), out), 0) << out;
    EXPECT_EQ(LhaTree(dst.Native()), (std::map<std::string, std::string>{{"user.lst", "new"}}));
}

TEST(LhaCommand, AFifoUnderTheArchivesNameIsRefusedWithoutWaiting) {
    TempFolder src, place;
    LhaWrite(src / "A.CUS", "case");
    ASSERT_EQ(mkfifo((place / "VELTO.LZH").c_str(), 0600), 0);
    const CString archive = place.Path("VELTO.LZH");
    // Both commands have to look at the existing archive first, the add because it merges into it.
    // A plain open of a FIFO for reading waits until some process opens it for writing, which
    // would hang either command.
    for (const CString& line : {LhaLine("a", "-r2 -x", archive, src.Path(), "*.CUS", ""),
                                LhaLine("x", "", archive, src.Path(), "", "-y -e")}) {
        // Should an open wait for a writer, the guard becomes one after a while so that the test
        // ends, and says so.
        std::mutex m;
        std::condition_variable cv;
        bool done = false, released = false;
        std::thread guard([&] {
            std::unique_lock<std::mutex> lock(m);
            // The predicate is tested before the first wait and after each wake-up, so a command
            // that finishes before the guard starts waiting, or a spurious wake-up, is handled. A
            // true result means the command came back in time.
            if (cv.wait_for(lock, std::chrono::milliseconds(kEventLimitMs), [&] { return done; })) return;
            released = true;
            // Linux opens a FIFO for reading and writing at once without waiting, and this
            // supplies the missing writer. The pause before the close gives the blocked open time
            // to return.
            int fd = open((place / "VELTO.LZH").c_str(), O_RDWR | O_NONBLOCK);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (fd >= 0) close(fd);
        });
        CString out;
        const int failed = LhaCommand(line, out);
        {
            // Set under the mutex, so that the guard cannot test done, find it false and then miss
            // the notification.
            std::lock_guard<std::mutex> lock(m);
            done = true;
        }
        cv.notify_all();
        // Joined before released is read and before the mutex and the condition variable go out of
        // scope, as the guard uses all three.
        guard.join();
        EXPECT_FALSE(released) << line << ": the open waited for a writer";
        EXPECT_NE(failed, 0) << line;
        EXPECT_NE(out.Find(FromUtf8(u8"アーカイブを開けません")), -1) << out;
        struct stat st {};
        // lstat looks at the name itself: the FIFO must still be there and not have been replaced
        // by a new archive.
        ASSERT_EQ(lstat((place / "VELTO.LZH").c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << line;
    }
    EXPECT_EQ(LhaReadAll(src / "A.CUS"), "case");
}

namespace {

// A level-2 member whose header claims size bytes from packed data that cannot give them.
std::string LhaClaiming(const std::string& name, uint32_t size, const std::string& packed, const char* method = "-lh5-") {
    // LhaLevel2 first gives a well-formed member; then the method at bytes 2 to 6 and the original
    // size at bytes 11 to 14, lowest byte first, are overwritten. The method has to be exactly
    // five characters, or the fields after it would move.
    std::string m = LhaLevel2({CString(name.c_str())}, packed);
    m.replace(2, 5, method);
    for (int i = 0; i < 4; ++i) m[11 + i] = static_cast<char>(size >> (8 * i));
    return m;
}

std::string LhaNoise(size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(size, '\0');
    for (auto& c : s) c = static_cast<char>(rng());
    return s;
}

}  // namespace

TEST(LhaCommand, SizesThatCannotBeOrDoNotFitAreRefusedBeforeAnythingIsWritten) {
    TempFolder probe;
    struct statvfs st {};
    ASSERT_EQ(statvfs(probe.Native().c_str(), &st), 0);
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize. The result stands
    // for the disk of the folders below too, as they are temporary folders like probe.
    const uint64_t free = static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
    // Enough members of 4 GiB each (50,000 packed bytes can plausibly give that much) to pass the free
    // space.
    const uint64_t members = free / 0xFFFFFFFFu + 3;
    std::string overFree;
    // 4000 members already make an archive of 200 MB. On a disk that would need more, overFree
    // stays empty and the loop below reports the case as a failure instead of passing over it.
    if (members <= 4000)
        for (uint64_t i = 0; i < members; ++i) overFree += LhaClaiming("M" + std::to_string(i) + ".CUS", 0xFFFFFFFFu, LhaNoise(50000, 5));
    // The first case asks for over 14 million bytes from each packed byte, which is refused from
    // the header alone. With 7,480 bytes the ratio is about 574,000 to one, so decoding has to be
    // tried. The message expected there depends on the disk: the CRC error needs room for the 4
    // GiB claimed and a further 1 GiB, otherwise the lack of space is reported.
    struct Case { const char* what; std::string archive; const char8_t* message; } cases[] = {
        {"more than its packed data can give", LhaClaiming("BIG.CUS", 0xFFFFFFFFu, LhaNoise(300, 4)),
         u8"ヘッダの元のサイズが圧縮データに合いません"},
        {"a stored member longer than its data", LhaClaiming("BIG.CUS", 9, "abc", "-lh0-"),
         u8"ヘッダの元のサイズが圧縮データに合いません"},
        // 7,480 packed bytes that the format lets give 4 GiB: decoded as far as they go, found damaged,
        // and their staged file discarded (where the disk has the room to try).
        {"a damaged stream claiming 4 GiB", LhaClaiming("BIG.CUS", 0xFFFFFFFFu, LhaNoise(7480, 6)),
         free > 0xFFFFFFFFu + (uint64_t{1} << 30) ? u8"CRCエラー" : u8"ディスクの空き容量が足りません"},
        {"more than the disk holds", overFree, u8"ディスクの空き容量が足りません"},
    };
    for (const auto& c : cases) {
        if (c.archive.empty()) {
            ADD_FAILURE() << c.what << ": " << members << " members would be needed to pass the free space";
            continue;
        }
        TempFolder place, dst;
        LhaWrite(dst / "keep.CUS", "mine");
        // A member that fits comes first: nothing at all is restored.
        LhaWrite(place / "B.LZH", LhaLevel2({CString("NEW.CUS")}, "new") + c.archive + std::string(1, '\0'));
        CString out;
        EXPECT_NE(LhaCommand(LhaLine("x", "", place.Path("B.LZH"), dst.Path(), "", "-y -c"), out), 0) << c.what;
        EXPECT_NE(out.Find(FromUtf8(c.message)), -1) << c.what << ": " << out;
        EXPECT_NE(out.Find(FromUtf8(u8"何も復元しませんでした")), -1) << c.what << ": " << out;
        EXPECT_EQ(LhaTree(dst.Native()), (std::map<std::string, std::string>{{"keep.CUS", "mine"}})) << c.what;
        // keep.CUS has to be the only entry of any kind; a staging folder left empty would not
        // show in the tree compared above.
        EXPECT_EQ(std::distance(fs::directory_iterator(dst.Native()), fs::directory_iterator()), 1) << c.what;
    }
    // What our writer makes of the most compressible data restores: 8 MiB of zeros in a few kB.
    TempFolder place, dst;
    // The guard against impossible sizes must not turn away real data that merely packs very well.
    const std::string zeros(8u << 20, '\0');
    LhaWrite(place / "Z.LZH", LhaLevel2({CString("ZERO.DAT")}, zeros) + std::string(1, '\0'));
    CString out;
    EXPECT_EQ(LhaCommand(LhaLine("x", "", place.Path("Z.LZH"), dst.Path(), "", "-y -c"), out), 0) << out;
    // Compared outside the macro, so that a failure does not print 8 MiB of zeros.
    EXPECT_EQ(LhaReadAll(dst / "ZERO.DAT") == zeros, true);
}


TEST(LhaArchive, AMemberIsHandedOverInBoundedPiecesWhateverItsSize) {
    const std::string blanks(40'000'000, ' '), text = LhaRandomText(3'000'000, 13), noise = LhaNoise(6'000'000, 14);
    // A code covers at most 256 bytes, so 40,000,000 blanks take about 156,250 codes: 32 blocks of
    // 5,000 or 3 of 65,535. This is how the members come down to 221 and 20 bytes. The other two
    // cases only require that packing does not make the data longer.
    struct Case { const char* what; std::string data; std::string member; uint64_t mostPacked; } cases[] = {
        {"blanks in blocks of 5,000 codes", blanks, LhaBlankRunMember("RUN.DAT", 40'000'000, 5000), 221},
        {"blanks in blocks of 65,535 codes", blanks, LhaBlankRunMember("BLANK.DAT", 40'000'000, 65535), 20},
        {"text", text, LhaLevel2({CString("TEXT.DAT")}, text), text.size()},
        {"stored", noise, LhaLevel2({CString("NOISE.DAT")}, noise), noise.size()},
    };
    for (const auto& c : cases) {
        TempFolder place;
        LhaWrite(place / "M.LZH", c.member + std::string(1, '\0'));
        CLhaArchive arc;
        CString err;
        ASSERT_TRUE(arc.Open(place / "M.LZH", err)) << c.what << err;
        ASSERT_EQ(arc.Entries().size(), 1u) << c.what;
        // Checks the test data itself: a member packed more loosely would no longer show how a
        // tiny input that unpacks to 40 MB is handled.
        EXPECT_LE(arc.Entries()[0].packedSize, c.mostPacked) << c.what;
        std::string got;
        size_t largest = 0;
        // The callback receives the data in order and returns true to go on. It records the
        // largest piece and joins them all, so size and content are judged from one reading.
        ASSERT_TRUE(arc.ReadMember(arc.Entries()[0],
                                   [&](const unsigned char* d, size_t n) {
                                       largest = std::max(largest, n);
                                       got.append(reinterpret_cast<const char*>(d), n);
                                       return true;
                                   },
                                   err))
            << c.what << err;
        EXPECT_TRUE(got == c.data) << c.what << ": " << got.size() << " bytes of " << c.data.size();
        // No piece may exceed 1 MiB, so the 40,000,000 blanks have to come in at least 39 pieces
        // and cannot have been handed over as one buffer.
        EXPECT_LE(largest, size_t{1} << 20) << c.what;
    }
}

TEST(LhaCommand, RestoresLongRunsHoweverTightlyAnotherArchiverPackedThem) {
    // A blank file of a backup made elsewhere: 40 MB in a few hundred bytes, far tighter than our
    // own writer packs it.
    const std::string run(40'000'000, ' '), blanks(24'000'000, ' ');
    TempFolder place, dst;
    // The short member comes last, so it is restored only if the reader finds the right place
    // again after both runs.
    LhaWrite(place / "B.LZH", LhaBlankRunMember("RUN.DAT", 40'000'000, 5000) +
                                  LhaBlankRunMember("BLANK.DAT", 24'000'000, 65535) + LhaLevel2({CString("A.CUS")}, "case") +
                                  std::string(1, '\0'));
    CString out;
    EXPECT_EQ(LhaCommand(LhaLine("x", "", place.Path("B.LZH"), dst.Path(), "", "-y -c"), out), 0) << out;
    auto tree = LhaTree(dst.Native());
    // Counted before the lookups below, because operator[] would add an empty entry for a missing
    // name.
    EXPECT_EQ(tree.size(), 3u);
    EXPECT_TRUE(tree["RUN.DAT"] == run) << tree["RUN.DAT"].size();
    EXPECT_TRUE(tree["BLANK.DAT"] == blanks) << tree["BLANK.DAT"].size();
    EXPECT_EQ(tree["A.CUS"], "case");

    if (!LhaHaveTool("lhasa")) GTEST_SKIP() << "lhasa is not installed: the members were not checked by an outside reader";
    // The outside reader finds both members whole and their CRCs right.
    EXPECT_EQ(LhaRun("cd '" + place.Native() + "' && lhasa t B.LZH >/dev/null"), 0);
}

namespace {

// The names in a folder that the work of a command leaves: temporary files and unpacking folders.
std::vector<std::string> LhaLeftovers(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string n = e.path().filename().string();
        // Takes names such as .lha-bbbbbb and .DOC.LZH.aaaaaa.tmp. The length test keeps out a
        // file called just ".tmp".
        if (n.rfind(".lha-", 0) == 0 || (n[0] == '.' && n.size() > 4 && n.compare(n.size() - 4, 4, ".tmp") == 0))
            names.push_back(n);
    }
    // A directory is listed in no particular order; sorting lets callers compare the result with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// Runs a command line in a child process that is killed at its first write (the archive's
// temporary file or an unpacked member), as a program ended from outside halfway through.
bool LhaKilledHalfway(const CString& line) {
    const pid_t pid = fork();
    if (pid == 0) {
        // Set in the child only, so the parent's own file writes go on as usual. SIGKILL cannot be
        // caught: no destructor or handler runs, and whatever was on disk at that moment stays
        // there.
        SetFileFaultForTest([](size_t) -> int {
            raise(SIGKILL);
            return 0;
        });
        CString out;
        LhaCommand(line, out);
        // Reached when the command ended without a write. _exit keeps the child from running the
        // exit handlers and static destructors it inherited, and its normal exit makes the
        // function return false.
        _exit(0);
    }
    int status = 0;
    // Only a death by SIGKILL counts, so a child that finished or crashed in another way does not
    // pass as killed halfway.
    return WaitForChild(pid, &status) && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace

// The work reports how far it has come, from nothing to its whole, and stops when told: a stopped
// add leaves the archive as it was, a stopped extract puts nothing in place, and neither leaves
// anything of its work behind.
TEST(LhaCommand, ProgressIsReportedAndAStopLeavesEverythingAsItWas) {
    TempFolder src, place, dst;
    LhaWrite(src / "big.rtf", LhaRandomText(3 * 1024 * 1024, 7));
    LhaWrite(src / "sub/small.rtf", "small");
    const CString archive = place.Path("DOC.LZH");
    const CString add = LhaLine("u", "-d1", archive, src.Path(), "*.*", "");
    const CString extract = LhaLine("x", "", archive, dst.Path(), "", "-y -c");
    const std::string stopped = ToUtf8(archive) + ": 中止しました";

    // The order matters: the extract reads the archive that the add has just written.
    for (const CString& line : {add, extract}) {
        SCOPED_TRACE(line.GetString());
        // A whole run: the figures only grow, often enough to keep a window painted, and end whole.
        std::vector<std::pair<uint64_t, uint64_t>> seen;
        LhaCommandOptions options;
        options.progress = [&](uint64_t done, uint64_t total) {
            seen.push_back({done, total});
            return true;
        };
        CString out;
        ASSERT_EQ(LhaCommand(line, out, options), 0) << out;
        ASSERT_GE(seen.size(), 10u);
        for (size_t i = 1; i < seen.size(); ++i) {
            // The finished amount may stand still between reports but not fall back, and the total
            // is known from the first report on. A total that changed would make a progress bar
            // jump.
            EXPECT_GE(seen[i].first, seen[i - 1].first) << i;
            EXPECT_EQ(seen[i].second, seen[0].second) << i;
        }
        EXPECT_EQ(seen.back().first, seen.back().second);
        // The total has to cover at least the 3 MiB of big.rtf, so it is measured in bytes of
        // content and not in files.
        EXPECT_GE(seen.back().second, 3u * 1024 * 1024);
    }
    EXPECT_EQ(LhaTree(dst.Native()), LhaTree(src.Native()));

    // Stopped at the first report and halfway through: the archive and the restored files stay.
    LhaWrite(src / "big.rtf", LhaRandomText(3 * 1024 * 1024, 8));
    fs::last_write_time(src / "big.rtf", fs::last_write_time(src / "big.rtf") + std::chrono::hours(1));  // newer
    LhaWrite(src / "new.rtf", "new");
    // Differs from both the archived and the new source text, so a member put in place by a
    // stopped extract would show in the comparison with restored.
    LhaWrite(dst / "big.rtf", "changed since");
    const std::string archived = LhaReadAll(place / "DOC.LZH");
    const auto restored = LhaTree(dst.Native());
    for (bool halfway : {false, true}) {
        for (const CString& line : {add, extract}) {
            SCOPED_TRACE(line.GetString() + CString(halfway ? " halfway" : " at once"));
            LhaCommandOptions options;
            int calls = 0;
            // The first report is let through in both rounds. At once, the second report ends the
            // work; halfway, work goes on until a report reaches half of the total, when part of
            // the output has already been produced.
            options.progress = [&](uint64_t done, uint64_t total) { return ++calls < 2 || (halfway && done < total / 2); };
            CString out;
            EXPECT_NE(LhaCommand(line, out, options), 0);
            EXPECT_NE(ToUtf8(out).find(stopped), std::string::npos) << ToUtf8(out);
            EXPECT_TRUE(LhaReadAll(place / "DOC.LZH") == archived);
            EXPECT_EQ(LhaTree(dst.Native()), restored);
            EXPECT_TRUE(LhaLeftovers(place.Native()).empty());
            EXPECT_TRUE(LhaLeftovers(dst.Native()).empty());
        }
    }
}

// A progress report or a placing step that throws ends the command with the archive and the
// restored files as they were, and leaves no temporary file or unpacking folder behind.
TEST(LhaCommand, AStepThatThrowsLeavesNothingOfTheWorkBehind) {
    TempFolder src, place, dst;
    LhaWrite(src / "letter.rtf", LhaRandomText(300000, 10));
    const CString archive = place.Path("DOC.LZH");
    CString out;
    ASSERT_EQ(LhaCommand(LhaLine("u", "-d1", archive, src.Path(), "*.*", ""), out), 0) << out;
    // New content and a later time give the update something to pack; with an unchanged file it
    // would have no member to renew.
    LhaWrite(src / "letter.rtf", LhaRandomText(300000, 11));
    fs::last_write_time(src / "letter.rtf", fs::last_write_time(src / "letter.rtf") + std::chrono::hours(1));
    const std::string archived = LhaReadAll(place / "DOC.LZH");
    struct Case {
        const char* what;
        CString line;
        bool throwInPlace;
    };
    const Case cases[] = {{"add", LhaLine("u", "-d1", archive, src.Path(), "*.*", ""), false},
                          {"extract", LhaLine("x", "", archive, dst.Path(), "", "-y -c"), false},
                          {"extract placing", LhaLine("x", "", archive, dst.Path(), "", "-y -c"), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LhaCommandOptions options;
        // The place option stands in for the step that moves a finished member to its target, so
        // this case fails only after unpacking. The progress cases fail earlier, at the first
        // report of work done.
        if (c.throwInPlace)
            options.place = [](const std::string&, const std::string&, int64_t) -> int { throw std::bad_alloc(); };
        else
            options.progress = [](uint64_t done, uint64_t) -> bool {
                if (done > 0) throw std::bad_alloc();
                return true;
            };
        // The exception has to reach the caller as it is, not turned into a failure code, with the
        // cleaning up done on the way out.
        EXPECT_THROW(LhaCommand(c.line, out, options), std::bad_alloc);
        EXPECT_TRUE(LhaReadAll(place / "DOC.LZH") == archived);
        // No extract in this test succeeds, so the target must still hold no file at all.
        EXPECT_TRUE(LhaTree(dst.Native()).empty());
        EXPECT_EQ(LhaLeftovers(place.Native()), std::vector<std::string>{});
        EXPECT_EQ(LhaLeftovers(dst.Native()), std::vector<std::string>{});
    }
}

// A program ended from outside while it wrote an archive or unpacked one leaves its temporary file
// or its unpacking folder; the next command on that archive or into that folder removes it, but
// not one whose command still runs (its lock is held).
TEST(LhaCommand, WhatAKilledCommandLeftIsRemovedByTheNextOne) {
    TempFolder src, place, dst;
    LhaWrite(src / "letter.rtf", LhaRandomText(100000, 9));
    const CString archive = place.Path("DOC.LZH");
    const CString add = LhaLine("u", "-d1", archive, src.Path(), "*.*", "");
    const CString extract = LhaLine("x", "", archive, dst.Path(), "", "-y -c");

    ASSERT_TRUE(LhaKilledHalfway(add));
    const std::vector<std::string> left = LhaLeftovers(place.Native());
    ASSERT_EQ(left.size(), 1u);
    // The temporary name is made from the archive's own name, which ties what is left behind to
    // this archive.
    EXPECT_EQ(left[0].rfind(".DOC.LZH.", 0), 0u) << left[0];
    // Another writer's temporary file, still held.
    LhaWrite(place / ".DOC.LZH.aaaaaa.tmp", "");
    // Opened for writing because a write lock requires it.
    const int live = open((place / ".DOC.LZH.aaaaaa.tmp").c_str(), O_RDWR | O_CLOEXEC);
    struct flock fl {};
    // With the start and length left at zero the lock covers the whole file. The zeroed structure
    // also leaves l_pid at 0, which F_OFD_SETLK demands.
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    // This kind of lock belongs to the open file and not to the process. The command runs in this
    // same process, where an ordinary fcntl lock would not stand in its way and the file would
    // look abandoned.
    ASSERT_EQ(fcntl(live, F_OFD_SETLK, &fl), 0);
    CString out;
    ASSERT_EQ(LhaCommand(add, out), 0) << out;
    // The killed command's file has gone because its lock ended with the process; the one still
    // locked stays, although its name has the same pattern.
    EXPECT_EQ(LhaLeftovers(place.Native()), std::vector<std::string>{".DOC.LZH.aaaaaa.tmp"});
    close(live);

    // The add above has completed by now, so there is an archive to unpack and the child is killed
    // at an unpacked member.
    ASSERT_TRUE(LhaKilledHalfway(extract));
    ASSERT_EQ(LhaLeftovers(dst.Native()).size(), 1u);
    // Another restore's unpacking folder, still at work.
    fs::create_directories(dst / ".lha-bbbbbb");
    LhaWrite(dst / ".lha-bbbbbb/0", "staged");
    LhaWrite(dst / ".lha-bbbbbb/.lock", "");
    // For an unpacking folder the lock is held on the file .lock inside it, since what has to be
    // kept is the folder with all it contains.
    const int working = open((dst / ".lha-bbbbbb/.lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_EQ(fcntl(working, F_OFD_SETLK, &fl), 0);
    ASSERT_EQ(LhaCommand(extract, out), 0) << out;
    EXPECT_EQ(LhaLeftovers(dst.Native()), std::vector<std::string>{".lha-bbbbbb"});
    EXPECT_EQ(LhaReadAll(dst / "letter.rtf"), LhaReadAll(src / "letter.rtf"));
    close(working);
}

// Two restores at once into one folder: the second, started while the first unpacks, leaves the
// first's unpacking folder alone and removes only its own; each moves every member in, and nothing
// of either is left behind.
TEST(LhaCommand, TwoRestoresAtOnceIntoOneFolderEachRestoreEverything) {
    TempFolder one, two, place, dst;
    LhaWrite(one / "big.rtf", LhaRandomText(2 * 1024 * 1024, 12));
    LhaWrite(one / "sub/a.rtf", "a");
    LhaWrite(two / "other.rtf", LhaRandomText(200000, 13));
    CString out;
    ASSERT_EQ(LhaCommand(LhaLine("u", "-d1", place.Path("ONE.LZH"), one.Path(), "*.*", ""), out), 0) << out;
    ASSERT_EQ(LhaCommand(LhaLine("u", "-d1", place.Path("TWO.LZH"), two.Path(), "*.*", ""), out), 0) << out;

    bool started = false;
    std::vector<std::string> duringFirst, afterSecond;
    LhaCommandOptions options;
    // The second restore runs inside a progress report of the first, so the two overlap for
    // certain without threads or timing. Reports with nothing done are let pass, as the first may
    // not have unpacked anything yet, and started keeps the second restore from being run again at
    // later reports.
    options.progress = [&](uint64_t done, uint64_t) {
        if (started || done == 0) return true;
        started = true;
        duringFirst = LhaLeftovers(dst.Native());
        CString second;
        EXPECT_EQ(LhaCommand(LhaLine("x", "", place.Path("TWO.LZH"), dst.Path(), "", "-y -c"), second), 0) << second;
        afterSecond = LhaLeftovers(dst.Native());
        return true;
    };
    ASSERT_EQ(LhaCommand(LhaLine("x", "", place.Path("ONE.LZH"), dst.Path(), "", "-y -c"), out, options), 0) << out;
    ASSERT_TRUE(started);
    // The one folder found belongs to the first restore. Without it the comparison below would
    // hold for two empty lists and show nothing.
    ASSERT_EQ(duringFirst.size(), 1u);
    // The same name before and after means that the second restore removed its own folder and left
    // the one still in use.
    EXPECT_EQ(afterSecond, duringFirst);
    auto both = LhaTree(one.Native());
    // The two sources have no path in common, so merge moves all the entries over and the map is
    // the full content expected of both restores.
    both.merge(LhaTree(two.Native()));
    EXPECT_EQ(LhaTree(dst.Native()), both);
    EXPECT_EQ(LhaLeftovers(dst.Native()), std::vector<std::string>{});
}
