#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>

#include "model/CaseFiles.h"
#include "model/tests/CustTestUtil.h"

using namespace custtest;

namespace {

class CustFileTest : public ::testing::Test {
protected:
    // A filled case saved to a new debtor file.
    CString SaveFilled(const char* name = "5E1A2B3C.CUS") {
        CString path = dir.Path(name);
        CCust c;
        FillCase(c);
        c.filePath = path;
        EXPECT_TRUE(c.SaveToFile());
        return path;
    }
    TempFolder dir;
};

}  // namespace

TEST_F(CustFileTest, SaveCreatesTheFileAndReloadReadsItBack) {
    CString path = dir.Path("1.CUS");
    CCust c;
    FillCase(c);
    c.SetModified();
    c.filePath = path;
    ASSERT_TRUE(c.SaveToFile());
    EXPECT_TRUE(Ui().MessageBoxes().empty());
    EXPECT_FALSE(c.IsModified());
    EXPECT_EQ(c.Modified.GetTime(), FileTime(path) + 3);

    CCust r;
    r.filePath = path;
    EXPECT_EQ(r.ReloadIfNewer(false), 1);
    EXPECT_EQ(r.Name, c.Name);
    EXPECT_EQ(r.CreditList.GetSize(), 2);
    EXPECT_EQ(r.Modified.GetTime(), FileTime(path) + 3);
    EXPECT_EQ(r.filePath, path);
    // The file holds exactly the record.
    CCust expect;
    FillCase(expect);
    EXPECT_EQ(ReadAll(path), Store(expect));
}

TEST_F(CustFileTest, ReloadOnlyWhenTheFileIsNewer) {
    CString path = SaveFilled();
    CCust c;
    c.filePath = path;
    ASSERT_EQ(c.ReloadIfNewer(false), 1);
    EXPECT_EQ(c.ReloadIfNewer(false), 0) << "right after a load nothing is newer";

    long long stamp = c.Modified.GetTime();
    c.Name = "メモリ上の変更";
    SetFileTime(path, stamp);
    EXPECT_EQ(c.ReloadIfNewer(false), 0);
    EXPECT_EQ(c.Name, "メモリ上の変更");
    SetFileTime(path, stamp + 1);
    EXPECT_EQ(c.ReloadIfNewer(false), 1);
    EXPECT_EQ(c.Name, "山田　太郎");

    SetFileTime(path, stamp - 100);
    c.Name = "x";
    EXPECT_EQ(c.ReloadIfNewer(true), 1) << "force reads even an older file";
    EXPECT_EQ(c.Name, "山田　太郎");

    CCust missing;
    missing.filePath = dir.Path("NONE.CUS");
    EXPECT_EQ(missing.ReloadIfNewer(true), 0);
    EXPECT_TRUE(Ui().MessageBoxes().empty());
}

TEST_F(CustFileTest, SaveAfterReloadIsNotReloadedAgain) {
    CString path = SaveFilled();
    CCust c;
    c.filePath = path;
    c.ReloadIfNewer(true);
    c.PayableOnMonth = 1;
    c.SetModified();
    ASSERT_TRUE(c.SaveToFile());
    EXPECT_EQ(c.ReloadIfNewer(false), 0);
    EXPECT_EQ(c.PayableOnMonth, 1);
}

TEST_F(CustFileTest, ReadErrorsAreReportedAndChangeNothing) {
    CString path = SaveFilled();
    std::vector<BYTE> good = ReadAll(path);
    struct {
        const char* what;
        std::vector<BYTE> bytes;
        bool nameRead;
    } cases[] = {
        {"too new", good, false},
        {"cut inside the header", std::vector<BYTE>(good.begin(), good.begin() + 200), true},
        {"empty", {}, false},
    };
    cases[0].bytes[0] = 13;
    for (auto& k : cases) {
        SCOPED_TRACE(k.what);
        WriteAll(path, k.bytes);
        CCust c;
        c.Name = "元の名前";
        c.filePath = path;
        std::vector<BYTE> before = Store(c);
        Ui().Reset();
        EXPECT_EQ(c.ReloadIfNewer(true), 0);
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
        CString text = Ui().LastMessageBoxText();
        CString expectStart;
        expectStart.Format("債務者[%s]（ファイル名%s）の読み込みエラー:", k.nameRead ? "山田　太郎" : "",
                           (const char*)path);
        EXPECT_EQ(text.Left(expectStart.GetLength()), expectStart);
        EXPECT_GT(text.GetLength(), expectStart.GetLength()) << "the cause follows";
        EXPECT_EQ(Store(c), before);
        EXPECT_EQ(ReadAll(path), k.bytes) << "the file is left as it was";
    }
}

// A case read whole into a new record, for a search that keeps none: the record holds what
// ReloadIfNewer reads, a missing file gives none without a word, and a damaged one says why.
TEST_F(CustFileTest, ReadWholeGivesTheCaseInANewRecord) {
    CString path = SaveFilled();
    CCust loaded;
    loaded.filePath = path;
    ASSERT_EQ(loaded.ReloadIfNewer(true), 1);
    std::unique_ptr<CCust> read = CCust::ReadWhole(path);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(Store(*read), Store(loaded));
    EXPECT_EQ(read->filePath, path);
    EXPECT_EQ(read->Modified, loaded.Modified);
    EXPECT_FALSE(read->IsHeaderOnly());

    EXPECT_EQ(CCust::ReadWhole(dir.Path("NONE.CUS")), nullptr);
    EXPECT_EQ(CCust::ReadWhole(""), nullptr);
    EXPECT_TRUE(Ui().MessageBoxes().empty());
    std::vector<BYTE> cut = ReadAll(path);
    cut.resize(200);
    WriteAll(path, cut);
    EXPECT_EQ(CCust::ReadWhole(path), nullptr);
    ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
    EXPECT_EQ(Ui().LastMessageBoxText().Find("債務者[山田　太郎]（ファイル名"), 0);
}

TEST_F(CustFileTest, SaveWhileAnotherHolderWritesAsksRetryOrCancel) {
    CString path = SaveFilled();
    std::vector<BYTE> before = ReadAll(path);
    auto other = std::make_unique<CFile>();
    ASSERT_TRUE(other->Open(path, CFile::modeWrite | CFile::shareDenyWrite));

    CCust c;
    FillCase(c);
    c.filePath = path;
    c.Name = "変更後";
    c.SetModified();
    Ui().AnswerMessageBox(IDCANCEL);
    EXPECT_FALSE(c.SaveToFile());
    ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
    CString text = Ui().LastMessageBoxText();
    CString head = "ファイルの保存に失敗しました（原因:";
    EXPECT_EQ(text.Left(head.GetLength()), head);
    EXPECT_EQ(text.Right(2), CString("）"));
    EXPECT_EQ(Ui().MessageBoxes()[0].Buttons(), (UINT)MB_RETRYCANCEL);
    EXPECT_TRUE(c.IsModified()) << "a failed save keeps the modified mark";
    EXPECT_EQ(ReadAll(path), before);

    // Retry succeeds once the other holder has let go.
    Ui().Reset();
    Ui().AnswerMessageBox(IDRETRY);
    {
        StepOnMessageBox release([&](const CString&) { other.reset(); });
        EXPECT_TRUE(c.SaveToFile());
    }
    EXPECT_EQ(Ui().MessageBoxes().size(), 1u);
    EXPECT_FALSE(c.IsModified());
    CCust r;
    r.filePath = path;
    r.ReloadIfNewer(true);
    EXPECT_EQ(r.Name, "変更後");
}

TEST_F(CustFileTest, ShorterSaveTruncatesTheFile) {
    CString path = SaveFilled();
    CCust c;
    c.filePath = path;
    c.ReloadIfNewer(true);
    c.CreditList.DeleteAll();
    c.Comment.Empty();
    c.SetModified();
    // The image as the save writes it: the save then moves the kept time to the file's new time.
    std::vector<BYTE> expected = Store(c);
    ASSERT_TRUE(c.SaveToFile());
    EXPECT_EQ(ReadAll(path), expected);
}

TEST_F(CustFileTest, WriteErrorKeepsTheModifiedMark) {
    CString path = SaveFilled();
    std::vector<BYTE> before = ReadAll(path);
    CCust c;
    c.filePath = path;
    ASSERT_EQ(c.ReloadIfNewer(true), 1);
    c.Comment = "書けない変更";
    c.SetModified();
    SetFileFaultForTest([](size_t) { return EIO; });
    EXPECT_THROW(c.SaveToFile(), CFileException);
    SetFileFaultForTest({});
    EXPECT_TRUE(c.IsModified());
    EXPECT_EQ(ReadAll(path), before);
}

TEST_F(CustFileTest, HeaderOnlyAndReadOnlyCasesAreNeverWritten) {
    CString path = SaveFilled();
    std::vector<BYTE> before = ReadAll(path);

    CCust head;
    CString error;
    ASSERT_TRUE(head.LoadHeader(path, &error));
    EXPECT_TRUE(head.IsHeaderOnly());
    EXPECT_TRUE(head.flags & CCust::flagNoBackup);
    EXPECT_EQ(head.Name, "山田　太郎");
    EXPECT_EQ(head.filePath, path);
    EXPECT_EQ(head.CreditList.GetSize(), 0);
    head.SetModified();
    EXPECT_FALSE(head.SaveToFile());
    EXPECT_EQ(ReadAll(path), before);

    // A header-only entry is read in full at its first use, whatever its stamp says.
    head.Modified = CTime(FileTime(path) + 1000);
    EXPECT_EQ(head.ReloadIfNewer(false), 1);
    EXPECT_FALSE(head.IsHeaderOnly());
    EXPECT_EQ(head.CreditList.GetSize(), 2);

    CCust viewed;
    viewed.filePath = path;
    viewed.ReloadIfNewer(true);
    viewed.openedReadOnly = true;
    viewed.Name = "読取専用で変更";
    viewed.SetModified();
    EXPECT_FALSE(viewed.SaveToFile());
    EXPECT_EQ(ReadAll(path), before);

    CCust none;
    EXPECT_FALSE(none.LoadHeader(dir.Path("NONE.CUS"), &error));
    EXPECT_FALSE(error.IsEmpty());
}

TEST_F(CustFileTest, SaveThatCannotCreateTheFileSaysSo) {
    // The name points into a folder that is gone: the file is missing and cannot be made either.
    CString path = dir.Path("DANGLING.CUS");
    ASSERT_EQ(symlink((dir.Native() + "/gone/X.CUS").c_str(), (const char*)path), 0);
    CCust c;
    c.filePath = path;
    c.SetModified();
    EXPECT_FALSE(c.SaveToFile());
    ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
    EXPECT_EQ(Ui().LastMessageBoxText(), "ファイルがオープンできません");
    EXPECT_EQ(Ui().MessageBoxes()[0].Buttons(), (UINT)MB_OK);
    EXPECT_TRUE(c.IsModified());
}

// A case read from one file and saved under a name where no file exists: nothing there to protect,
// the case is written whole as the new file; a file that took the name first keeps its content.
TEST_F(CustFileTest, ACaseReadElsewhereIsSavedWholeWhereNoFileExists) {
    const struct {
        const char* what;
        bool taken;  // a file is at the new name already
    } kCases[] = {
        {"no file at the new name", false},
        {"another file at the new name", true},
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.what);
        Ui().Reset();
        CString from = SaveFilled(k.taken ? "A2.CUS" : "A1.CUS");
        CString to = dir.Path(k.taken ? "B2.CUS" : "B1.CUS");
        std::vector<BYTE> there;
        if (k.taken) there = ReadAll(SaveFilled("B2.CUS"));
        CCust c;
        c.filePath = from;
        ASSERT_EQ(c.ReloadIfNewer(true), 1);
        c.Comment = "移した債務者";
        c.SetModified();
        c.filePath = to;
        std::vector<BYTE> image = Store(c);
        EXPECT_EQ(c.SaveToFile(), !k.taken);
        std::vector<std::string> side;
        for (const auto& e : std::filesystem::directory_iterator(dir.Native()))
            if (e.path().extension() == ".SAV") side.push_back(e.path().filename().string());
        if (!k.taken) {
            EXPECT_TRUE(Ui().MessageBoxes().empty());
            EXPECT_FALSE(c.IsModified());
            EXPECT_EQ(c.Modified.GetTime(), FileTime(to) + 3);
            EXPECT_TRUE(side.empty());
            EXPECT_EQ(ReadAll(to), image);
            CCust r;
            r.filePath = to;
            ASSERT_EQ(r.ReloadIfNewer(true), 1);
            EXPECT_EQ(r.Comment, "移した債務者");
            // The next save goes through the file just written.
            c.Comment = "二度目";
            c.SetModified();
            EXPECT_TRUE(c.SaveToFile());
            EXPECT_TRUE(Ui().MessageBoxes().empty());
        } else {
            EXPECT_EQ(ReadAll(to), there);
            EXPECT_EQ(side.size(), 1u) << "the changes are kept beside it";
        }
        for (const auto& n : side) std::remove((dir.Native() + "/" + n).c_str());
    }
}

// A new case's file is named by its id in lower-case hexadecimal with ".cus" (an import's ids may come
// from elsewhere as long as that holds). A file of the same id in any letter case (the upper-case name
// the debtor list gives a file, or one an earlier build made) counts as taken and is left as it is.
TEST_F(CustFileTest, NewCaseFilesAreNamedInLowerCaseAndTakenNamesInAnyCaseAreSkipped) {
    CCust first;
    first.ID = 0x6B21B74A;
    ASSERT_TRUE(CreateNewCaseFile(first, dir.Path()));
    EXPECT_EQ(first.filePath, dir.Path() + "/6b21b74a.cus");
    EXPECT_EQ(std::set<std::string>{"6b21b74a.cus"}, NamesIn(dir.Native()));

    WriteBytes(dir / "6B21B74B.CUS", "listed under its canonical name");
    WriteBytes(dir / "6B21b74c.Cus", "named by hand");
    CCust second;
    second.ID = 0x6B21B74A;
    ASSERT_TRUE(CreateNewCaseFile(second, dir.Path()));
    EXPECT_EQ(second.ID, 0x6B21B74D);
    EXPECT_EQ(second.filePath, dir.Path() + "/6b21b74d.cus");
    EXPECT_EQ((std::set<std::string>{"6b21b74a.cus", "6B21B74B.CUS", "6B21b74c.Cus", "6b21b74d.cus"}),
              NamesIn(dir.Native()));
    const std::string listed = "listed under its canonical name";
    EXPECT_EQ(ReadAll(dir.Path("6B21B74B.CUS")), std::vector<BYTE>(listed.begin(), listed.end()));
}

// A command may reach one damaged file by two spellings of its path (the list joins with "\\", a
// folder read from disk with "/", letters in another case): the collector names the file once, knows
// it met the file by either spelling, and names it with the debtor a later command gave it.
TEST_F(CustFileTest, ACollectorNamesAFileOnceHoweverItsPathIsSpelled) {
    const CString path = dir.Path("5E1A2B3C.CUS");
    CString slashes = path, backslashes = path;
    slashes.Replace('\\', '/');
    backslashes.Replace('/', '\\');
    CString lower = path;
    lower.Replace("5E1A2B3C.CUS", "5e1a2b3c.cus");
    const struct {
        const char* spelling;
        CString first, second;
    } spellings[] = {{"the same", path, path},
                     {"\\ and /", slashes, backslashes},
                     {"letter case", path, lower}};
    for (const auto& s : spellings) {
        SCOPED_TRACE(s.spelling);
        Ui().Reset();
        {
            CCaseReadErrors unread;
            EXPECT_TRUE(CCaseReadErrors::Take(s.first, "壊れています", false));
            EXPECT_TRUE(CCaseReadErrors::Met(s.second));
            EXPECT_TRUE(CCaseReadErrors::Take(s.second, "", true, "送金二郎"));
        }
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
        const CString text = Ui().LastMessageBoxText();
        int lines = 0;
        for (int at = 0; (at = text.Find('\n', at)) >= 0; ++at) ++lines;
        EXPECT_EQ(lines, 1) << text;
        EXPECT_GE(text.Find("壊れています"), 0) << text;
        EXPECT_GE(text.Find("（送金二郎）"), 0) << text;
    }
}

// A listed entry read again takes every field the file holds, whatever it held before: the same as a
// fresh whole read, list by list and text by text, and again at a second read over the lists it took.
TEST_F(CustFileTest, AnEntryReadAgainHoldsWhatAFreshReadHolds) {
    enum Before { empty, header, other, bigger };
    enum File { filled, plain, grown };
    const struct {
        const char* situation;
        Before before;
        File file;
    } cases[] = {{"空の項目に記入済みのファイル", empty, filled},
                 {"見出しだけの項目", header, filled},
                 {"別の事件を持つ項目", other, filled},
                 {"より多い一覧を持つ項目に既定のファイル", bigger, plain},
                 {"一覧が増えたファイル", other, grown}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        const CString path = dir.Path("5E1A2B3C.CUS");
        CCust onDisk;
        if (c.file != plain) FillCase(onDisk);
        if (c.file == grown) {
            for (int i = 0; i < 3; ++i) Add(onDisk.CreditList)->claimId = 2001 + i;
            Add(onDisk.Demand.bills)->Name = "報酬";
            Add(onDisk.Reschedule.claims)->claimId = 2001;
            Add(onDisk.Bankruptcy.debtItems)->claimId = 2001;
        }
        onDisk.filePath = path;
        ::unlink(path);
        ASSERT_TRUE(onDisk.SaveToFile());

        CCust entry;
        if (c.before == header) {
            ASSERT_TRUE(entry.LoadHeader(path));
        } else {
            if (c.before != empty) FillCase(entry);
            entry.Name = "前の事件";
            entry.Reschedule.Number = "前の番号";
            entry.Bankruptcy.trusteeName = "前の管財人";
            entry.Demand.alertMessage = "前の通知";
            if (c.before == bigger)
                for (int i = 0; i < 5; ++i) {
                    Add(entry.CreditList);
                    Add(entry.Demand.ledger);
                    Add(entry.Reschedule.plans);
                    Add(entry.Bankruptcy.simpleAssets);
                }
            entry.filePath = path;
        }
        entry.rememberedClaimRow = 3;
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            ASSERT_EQ(entry.ReloadIfNewer(true), 1);
            std::unique_ptr<CCust> fresh = CCust::ReadWhole(path);
            ASSERT_NE(fresh, nullptr);
            EXPECT_EQ(Store(entry), Store(*fresh));
            EXPECT_EQ(entry.Modified, fresh->Modified);
            EXPECT_EQ(entry.flags, fresh->flags);
            EXPECT_EQ(entry.filePath, path);
            EXPECT_EQ(entry.rememberedClaimRow, fresh->rememberedClaimRow);
            EXPECT_EQ(entry.receiptDate.IsEmpty(), fresh->receiptDate.IsEmpty());
            EXPECT_EQ(entry.CreditList.GetSize(), onDisk.CreditList.GetSize());
            for (INT_PTR i = 0; i < entry.CreditList.GetSize(); ++i) EXPECT_NE(entry.CreditList[i], nullptr);
        }
    }
    EXPECT_TRUE(Ui().MessageBoxes().empty());
}
