// The automatic version-up over a fake web server whose files are signed.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SignedServer.h"
#include "core/File.h"
#include "core/FileTime.h"
#include "model/tests/LayoutBytes.h"
#include "online/AutoVersionUp.h"
#include "testing/Waiting.h"

namespace {

class AutoVersionUp : public SignedServerTest {
protected:
    void SetUp() override {
        SignedServerTest::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the
        // folders and hooks would still be set up for a skipped test.
        if (IsSkipped()) return;
        ASSERT_EQ(mkdir((m_dir / "OTHER").c_str(), 0755), 0);
        ASSERT_EQ(mkdir((m_dir / "PROGRAM").c_str(), 0755), 0);
        WriteBytes(m_dir / "OTHER/credit.lst", "old credit");
        WriteBytes(m_dir / "OTHER/honten.lst", "old honten");
        WriteBytes(m_dir / "OTHER/court.lst", "old court");
        hooks.log = [this](const CString& s) { log += s.str(); };
        // Waiting does nothing here, so the tests don't spend real time on it.
        hooks.wait = [](int) {};
        hooks.stopRequested = [this] { return stop; };
        // The answer has two parts: the return value says whether to download credit.lst, and
        // never carries the tick in the box.
        hooks.askCreditList = [this](bool& never) {
            ++asked;
            never = neverAgain;
            return download;
        };
        hooks.saveExtFlags = [this](DWORD f) { saved = f; };
        hooks.afterHonten = [this] { ++remaps; };
        hooks.handOver = [this] { ++handOvers; };
    }
    // Each call makes a new server. The build number is set against the velto.exe row of
    // files.csv: with 4125 running, a row of 4125 hands nothing over, while 4126 does.
    AutoVersionUpEnd Run(int running = 4125) {
        CUpdateServer server(kBase, m_key, Fetch());
        return RunAutoVersionUp(server, m_dir.Path("PROGRAM"), m_dir.Path("OTHER"), running, flags, hooks);
    }
    std::string Other(const char* name) { return ReadBytes(m_dir / (std::string("OTHER/") + name)); }
    static constexpr const char* kBase = "http://127.0.0.1:9";
    CAutoVersionUpHooks hooks;
    std::string log;
    // The hooks read these through this at the moment they are called, so a test can change them
    // between runs or even during a fetch. The log and the counters add up over several runs;
    // clear the log before comparing it whole.
    bool stop = false, download = true, neverAgain = false;
    int asked = 0, remaps = 0, handOvers = 0;
    DWORD flags = 0, saved = 0;
};

TEST_F(AutoVersionUp, ReplacesNewerListsVerifiedAndKeepsOldCopies) {
    // SetUp has just written the local lists, so they carry the present time: a row of 2030 counts
    // as newer and one of 2001 as older. The velto.exe row equals the running build.
    Publish(std::string(kBase) + "/velto4/files.csv",
            "velto.exe,4125\r\ncredit.lst,,2030/01/01 10:20:00\r\nhonten.lst,,2030/01/01\r\ncourt.lst,,2001/01/01\r\n"
            "USER.LST,,2030/01/01\r\n");
    Publish(std::string(kBase) + "/velto4/credit.lst", "new credit");
    Publish(std::string(kBase) + "/velto4/honten.lst", "new honten");
    // Stored directly, without Publish, because the row for this name must not lead to any
    // request; the loop over m_requests below checks that.
    m_files[std::string(kBase) + "/velto4/USER.LST"] = "never fetched";
    EXPECT_EQ(Run(), AutoVersionUpEnd::finished);
    EXPECT_EQ(Other("credit.lst"), "new credit");
    EXPECT_EQ(Other("credit.old"), "old credit");
    EXPECT_EQ(Other("honten.lst"), "new honten");
    EXPECT_EQ(Other("honten.old"), "old honten");
    EXPECT_EQ(Other("court.lst"), "old court");  // the local copy is newer
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(remaps, 1);
    EXPECT_EQ(handOvers, 0);
    CFileStatus st;
    ASSERT_TRUE(CFile::GetStatus(m_dir.Path("OTHER/credit.lst"), st));
    // The row says 10:20:00 but the replaced file is expected at 10:20:58, so the seconds of the
    // stamp are not those of the row.
    EXPECT_EQ(st.m_mtime.GetSecond(), 58);
    EXPECT_EQ(st.m_mtime.GetMinute(), 20);
    for (const std::string& r : m_requests) EXPECT_EQ(r.find("USER.LST"), std::string::npos) << r;
    EXPECT_NE(log.find(CString("credit.lst，honten.lstを更新しました。").str()), std::string::npos);
}

TEST_F(AutoVersionUp, ATamperedFileFailsAndLeavesTheOldListInPlace) {
    Publish(std::string(kBase) + "/velto4/files.csv", "honten.lst,,2030/01/01\r\n");
    Publish(std::string(kBase) + "/velto4/honten.lst", "new honten");
    // Overwriting the bytes after Publish leaves the signature made for "new honten" beside other
    // content, so verification has to fail.
    m_files[std::string(kBase) + "/velto4/honten.lst"] = "tampered";
    EXPECT_EQ(Run(), AutoVersionUpEnd::failed);
    EXPECT_EQ(Other("honten.lst"), "old honten");
    EXPECT_NE(log.find(CString("失敗しました。").str()), std::string::npos);
    EXPECT_EQ(remaps, 0);
}

TEST_F(AutoVersionUp, DecliningTheCreditListCanSkipBothForGood) {
    Publish(std::string(kBase) + "/velto4/files.csv", "credit.lst,,2030/01/01\r\nhonten.lst,,2030/01/01\r\n");
    Publish(std::string(kBase) + "/velto4/credit.lst", "new credit");
    Publish(std::string(kBase) + "/velto4/honten.lst", "new honten");
    download = false;
    neverAgain = true;
    EXPECT_EQ(Run(), AutoVersionUpEnd::finished);
    // One refusal with the box ticked keeps both credit.lst and honten.lst from being replaced,
    // and the choice goes out through saveExtFlags.
    EXPECT_EQ(saved, kExtNoCreditListDownload);
    EXPECT_EQ(Other("credit.lst"), "old credit");
    EXPECT_EQ(Other("honten.lst"), "old honten");
    EXPECT_NE(log.find(CString("更新されたファイルはありません").str()), std::string::npos);
    // Declining without the box skips credit.lst only.
    flags = 0;
    neverAgain = false;
    log.clear();
    // The first run left both lists untouched, so their rows are still newer and only the answer
    // differs this time.
    EXPECT_EQ(Run(), AutoVersionUpEnd::finished);
    EXPECT_EQ(Other("credit.lst"), "old credit");
    EXPECT_EQ(Other("honten.lst"), "new honten");
}

// 中止 pressed while a fetch waits breaks the fetch off: that is the update stopped, not failed,
// and every file stays as it was.
TEST_F(AutoVersionUp, AFetchBrokenOffByStopEndsTheUpdateStopped) {
    Publish(std::string(kBase) + "/velto4/files.csv", "court.lst,,2030/01/01\r\n");
    Publish(std::string(kBase) + "/velto4/court.lst", "new court");
    struct Case {
        const char* brokenOff;  // the fetch during which 中止 is pressed
        const char* log;
    };
    // The three cases break off at the list, at the file and at its signature. In the first no row
    // has been reached, so no download line is logged; in the last the new bytes have already
    // arrived, yet the old list must remain.
    for (const Case c :
         {Case{"/velto4/files.csv", "更新を中止しました。\r\n"},
          Case{"/velto4/court.lst", "court.lstをダウンロードします・・・\r\n更新を中止しました。\r\n"},
          Case{"/velto4/court.lst.sig", "court.lstをダウンロードします・・・\r\n更新を中止しました。\r\n"}}) {
        SCOPED_TRACE(c.brokenOff);
        stop = false;
        log.clear();
        CUpdateServer::FetchFunction files = Fetch();
        CUpdateServer server(kBase, m_key, [&](const CString& url, std::string& bytes) {
            if (url.str() == std::string(kBase) + c.brokenOff) {
                // A broken-off fetch returns false just like a failed one; only the stop flag, set
                // before returning, lets the update end as stopped instead of failed.
                stop = true;
                return false;
            }
            return files(url, bytes);
        });
        EXPECT_EQ(RunAutoVersionUp(server, m_dir.Path("PROGRAM"), m_dir.Path("OTHER"), 4125, flags, hooks),
                  AutoVersionUpEnd::stopped);
        EXPECT_EQ(log, CString(c.log).str());
        EXPECT_EQ(Other("court.lst"), "old court");
    }
}

TEST_F(AutoVersionUp, NewerProgramHandsOverAndStopEndsBeforeTheNextRow) {
    Publish(std::string(kBase) + "/velto4/files.csv", "court.lst,,2030/01/01\r\nvelto.exe,4126\r\n");
    Publish(std::string(kBase) + "/velto4/court.lst", "new court");
    EXPECT_EQ(Run(), AutoVersionUpEnd::handedOver);
    EXPECT_EQ(handOvers, 1);
    EXPECT_EQ(Run(4126), AutoVersionUpEnd::finished);  // same build: nothing to hand over

    WriteBytes(m_dir / "OTHER/court.lst", "old court");
    // With the old content back and a time far before 2030, the row counts as newer again, so it
    // is the stop alone that keeps the file from being replaced.
    SetFileModifiedTime(m_dir.Path("OTHER/court.lst"), 0);
    stop = true;
    log.clear();
    EXPECT_EQ(Run(), AutoVersionUpEnd::stopped);
    EXPECT_EQ(Other("court.lst"), "old court");
    EXPECT_EQ(log, CString("更新を中止しました。\r\n").str());

    // The list itself must verify.
    stop = false;
    // The signature still belongs to the earlier files.csv, which gives listUnreadable; with
    // nothing left on the server, the next run gives listNotFetched instead.
    m_files[std::string(kBase) + "/velto4/files.csv"] = "court.lst,,2030/01/01\r\n";
    EXPECT_EQ(Run(), AutoVersionUpEnd::listUnreadable);
    m_files.clear();
    EXPECT_EQ(Run(), AutoVersionUpEnd::listNotFetched);
}

TEST(Downloader, StartsTheProgramOfTheFolderWithItsSwitchAndFolder) {
    TempFolder dir;
    EXPECT_FALSE(StartDownloader(dir.Path()));  // no downloader there
    // The script writes to started.tmp and then renames it, so the waiting test never sees a
    // half-written line.
    WriteBytes(dir / "download", "#!/bin/sh\necho \"$1 $(pwd)\" > started.tmp\nmv started.tmp started\n");
    ASSERT_EQ(chmod((dir / "download").c_str(), 0755), 0);
    ASSERT_TRUE(StartDownloader(dir.Path()));
    // The script runs as its own process, hence the wait. The expected folder is made canonical so
    // that a symbolic link in the temporary path does not spoil the comparison.
    EXPECT_EQ(WaitForLine(dir / "started"), "-4 " + std::filesystem::canonical(dir.Native()).string() + "\n");
}

}  // namespace

namespace {

using layoutbytes::Bytes;

// Lays out a list file: a 32-bit record count, the records, and, if idsGiven is not 0, the eight
// letters IDSGIVEN without a terminator followed by that number.
std::string ListOf(const std::vector<Bytes>& records, int idsGiven = 0) {
    Bytes b;
    b.i32((int32_t)records.size());
    for (const Bytes& r : records) b.raw(r);
    if (idsGiven) {
        for (char c : std::string("IDSGIVEN")) b.u8((uint8_t)c);
        b.i32(idsGiven);
    }
    return std::string(b.b.begin(), b.b.end());
}
Bytes Court(int id, const std::string& name, const std::string& phone) {
    return Bytes().u8(1).i32(id).text(name).texts(3).text(phone);
}
// The number is the id of the court the department belongs to, not an id of its own.
Bytes Department(int court, const std::string& name) { return Bytes().u8(1).i32(court).text(name).texts(2); }
Bytes HeadOffice(int id, const std::string& name) { return Bytes().u8(4).i32(id).text(name).texts(4).u8(0); }

// The maker's new lists take the place of the maker's part only: the courts the office added stay
// under their ids with their departments, and the head-office ids given stay given.
TEST_F(AutoVersionUp, TheMakersNewListsKeepWhatTheOfficeAdded) {
    // In court.lst, court 1 takes the new phone number, court 2 goes because the new list lacks
    // it, court 3 comes in, and 4096 stays behind the maker's records. In honten.lst, record 2
    // goes, but the trailer keeps the number 2.
    const struct {
        const char* name;
        std::string local, published, expected;
    } lists[] = {
        {"court.lst", ListOf({Court(1, "東京地方裁判所", "03-1"), Court(2, "旧簡易裁判所", ""), Court(4096, "事務所登録", "")}),
         ListOf({Court(1, "東京地方裁判所", "03-9"), Court(3, "新簡易裁判所", "")}),
         ListOf({Court(1, "東京地方裁判所", "03-9"), Court(3, "新簡易裁判所", ""), Court(4096, "事務所登録", "")})},
        // No earlier update noted the maker's departments: 民事1部 may be the office's, and stays.
        {"courtsub.lst", ListOf({Department(1, "民事1部"), Department(4096, "第1係")}), ListOf({Department(1, "民事2部")}),
         ListOf({Department(1, "民事2部"), Department(1, "民事1部"), Department(4096, "第1係")})},
        {"honten.lst", ListOf({HeadOffice(1, "A社"), HeadOffice(2, "B社")}), ListOf({HeadOffice(1, "A社")}),
         ListOf({HeadOffice(1, "A社")}, 2)},
    };
    // All three rows go into one files.csv, so a single run has to merge every list by its own
    // rules.
    std::string rows;
    for (const auto& l : lists) {
        WriteBytes(m_dir / (std::string("OTHER/") + l.name), l.local);
        Publish(std::string(kBase) + "/velto4/" + l.name, l.published);
        rows += std::string(l.name) + ",,2030/01/01\r\n";
    }
    Publish(std::string(kBase) + "/velto4/files.csv", rows);
    EXPECT_EQ(Run(), AutoVersionUpEnd::finished);
    for (const auto& l : lists) EXPECT_EQ(Other(l.name), l.expected) << l.name;
}

}  // namespace
