/*
 * Checks which message boxes the date, amount, file and recycle bin functions raise, with their
 * wording, their buttons and how many appear. CMessageBoxDriver stands in for the user: it records
 * every box in order, and answers queued with AnswerMessageBox are handed out in turn. Box counts
 * build up within a test until Reset, so an expected size is the running total and each index
 * refers to that sequence. File tests work in temporary folders, and sleeps are logged rather than
 * waited out.
 */
#include <gtest/gtest.h>

#include <vector>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "common/PathUtil.h"
#include "common/TemplateText.h"
#include "common/tests/CommonTestSupport.h"
#include "core/File.h"
#include "core/Paths.h"
#include "testing/TempFolder.h"
#include "testing/MessageBoxDriver.h"

namespace {

const std::vector<CMessageBoxRecord>& Boxes() { return CMessageBoxDriver::Instance().MessageBoxes(); }

// Records the program's sleeps instead of waiting.
class SleepLog {
public:
    SleepLog() {
        SystemClock::SetSleepForTest([this](unsigned ms) { sleeps.push_back(ms); });
    }
    // The hook captures this object's address, so it is removed before the vector goes; a later
    // sleep would otherwise write to a dead object.
    ~SleepLog() { SystemClock::SetSleepForTest({}); }
    std::vector<unsigned> sleeps;
};

}  // namespace

TEST(MessageTexts, DateTimeCheckedMessages) {
    // A null caption gives the bare message. "期日" is put on its own line before the date format
    // message, but the year range message stays the same with or without it.
    struct {
        const char* text;
        const char* caption;
        const char* message;
    } cases[] = {
        {"2019/5/1(水)", nullptr, "日時の指定が不正です"},
        {"12:30", nullptr, "Windowsで扱える年は1970～2037年です"},
        {"1969/12/31", nullptr, "Windowsで扱える年は1970～2037年です"},
        {"2038/1/1", nullptr, "Windowsで扱える年は1970～2037年です"},
        {"19/5/1", "期日", "Windowsで扱える年は1970～2037年です"},
        {"令和元年", nullptr, "日付の指定が不正です"},
        {"令和元年", "期日", "期日\n日付の指定が不正です"},
        {"1980年5月1日x", nullptr, "日付の指定が不正です"},
        {"2019年99999999999月", nullptr, "日付の指定が不正です"},
    };
    for (auto& c : cases) {
        // Without this reset the second case would find two boxes, and index 0 would still be the
        // first case's.
        CMessageBoxDriver::Instance().Reset();
        EXPECT_EQ(kInvalidMoment, ParseDateTimeChecked(c.text, c.caption)) << CString(c.text);
        ASSERT_EQ(1u, Boxes().size()) << CString(c.text);
        EXPECT_EQ(CString(c.message), Boxes()[0].text);
        EXPECT_EQ(MB_OK, Boxes()[0].Buttons());
    }
}


TEST(MessageTexts, DateReadersShowTheirMessageOnlyWhenAsked) {
    // A recognisable start value, so the last check can show that a refused text leaves the
    // caller's date untouched.
    CDate date(2000, 1, 1);
    EXPECT_FALSE(ParseDateToCDate("令和元年", date, false));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(ParseDateToCDate("令和元年", date, true));
    ASSERT_EQ(1u, Boxes().size());
    EXPECT_EQ(CString("日付の指定が不正です"), Boxes()[0].text);
    EXPECT_TRUE(date.IsEqual(CDate(2000, 1, 1)));

    CMessageBoxDriver::Instance().Reset();
    // The checked parser raises no box for an empty string or a lone ")". The quiet one stays
    // silent even for "令和元年" and "2019/5/1(水)", which the checked one reports.
    for (const char* fine : {"令和元年5月1日午後3時30分", "", ")", "2019年5月1日(水)"}) ParseDateTimeChecked(fine);
    for (const char* quiet : {"令和元年", "2019/5/1(水)", "x"}) ParseDateTimeQuiet(quiet);
    EXPECT_TRUE(Boxes().empty());
}

TEST(MessageTexts, NumbersTooLargeAreRefused) {
    // 3,000,000,000 is above the 32-bit maximum of 2,147,483,647, so the result is 0 plus a box.
    EXPECT_EQ(0, ParseAmountText("3,000,000,000円"));
    ASSERT_EQ(1u, Boxes().size());
    EXPECT_EQ(CString("金額が正しくありません"), Boxes()[0].text);
    EXPECT_EQ(0, ParseDigits("99999999999"));
    ASSERT_EQ(2u, Boxes().size());
    EXPECT_EQ(CString("数値が大きすぎます"), Boxes()[1].text);
    // 21×100,000,000 + 4748×10,000 + 3648 = 2,147,483,648, which negated is the lowest 32-bit
    // value and still accepted, so the count stays at 2. The expected value is written as a
    // subtraction because 2147483648 does not fit an int.
    EXPECT_EQ(-2147483647 - 1, ParseAmountText("-21億4748万3648円"));
    EXPECT_EQ(2u, Boxes().size());
}

TEST(MessageTexts, TemplateFiles) {
    TempFolder tmp;
    CString text("kept");
    EXPECT_FALSE(LoadTextFile(tmp.Path("none.rtf"), text));
    EXPECT_EQ(CString("kept"), text);
    ASSERT_EQ(1u, Boxes().size());
    EXPECT_EQ(CString("ﾃﾝﾌﾟﾚｰﾄが見つかりません。オプション・全般・フォルダで確認してください\r\n") + tmp.Path("none.rtf"),
              Boxes()[0].text);

    RtfUnescapeFile(tmp.Path("none.rtf"));
    RtfEscapeFile(tmp.Path("none.rtf"));
    // One box from the load plus one from each of the two calls; neither call may create the
    // missing file.
    ASSERT_EQ(3u, Boxes().size());
    EXPECT_EQ(CString("指定したファイルは開くことができません"), Boxes()[1].text);
    EXPECT_FALSE(PathExists(tmp.Path("none.rtf")));

    // A folder that does not exist: the cause is kept and the user may retry or cancel.
    CString bad = tmp.Path("no/such.rtf");
    // Retry leads to a second failed attempt and cancel ends the loop, so two boxes join the
    // earlier three.
    CMessageBoxDriver::Instance().AnswerMessageBox(IDRETRY);
    CMessageBoxDriver::Instance().AnswerMessageBox(IDCANCEL);
    EXPECT_FALSE(SaveTextFile(bad, "x"));
    ASSERT_EQ(5u, Boxes().size());
    // Find returning 0 means the text starts this way; the system's reason that follows is not
    // compared.
    EXPECT_EQ(0, Boxes()[3].text.Find(CString("ファイル[") + bad + "]の保存に失敗しました\n理由："));
    EXPECT_EQ(MB_RETRYCANCEL, Boxes()[3].Buttons());
    EXPECT_NE(0, LastSaveErrorCode);
}

TEST(MessageTexts, SaveAsksWhileAnotherProgramUsesTheFile) {
    OptionsGuard guard;
    TempFolder tmp;
    // Joined as the program joins a folder and a name: shown as one path of this machine.
    CString path = tmp.Path() + "\\文書.rtf";
    SleepLog sleeps;
    {
        // Keeps the file open exclusively until the block ends, which is what makes the save below
        // find it in use.
        CFile other;
        ASSERT_TRUE(other.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive));
        other.Write("old", 3);
        // The box asks whether to stop, so each "no" means wait 300 ms and try again, and "yes"
        // gives up: three boxes but only two sleeps.
        CMessageBoxDriver::Instance().AnswerMessageBox(IDNO);
        CMessageBoxDriver::Instance().AnswerMessageBox(IDNO);
        CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
        EXPECT_FALSE(SaveTextFile(path, "new"));
        ASSERT_EQ(3u, Boxes().size());
        for (auto& b : Boxes()) {
            EXPECT_EQ(ShownPath(path) + "は使用中です。処理を中止しますか", b.text);
            EXPECT_EQ(MB_YESNO, b.Buttons());
        }
        EXPECT_EQ((std::vector<unsigned>{300, 300}), sleeps.sleeps);
    }
    CString text;
    // The abandoned save must not have truncated or replaced the old contents.
    ASSERT_TRUE(LoadTextFile(path, text));
    EXPECT_EQ(CString("old"), text);

    // The guard against delayed writes waits 2 seconds after a save.
    AppServices().extFlags = 0x1000;
    // Drops the two 300 ms entries so that only this save's sleep is compared.
    sleeps.sleeps.clear();
    EXPECT_TRUE(SaveTextFile(path, "new"));
    EXPECT_EQ((std::vector<unsigned>{2000}), sleeps.sleeps);
}

TEST(MessageTexts, RecycleBinFailureNamesThePath) {
    TempFolder tmp, data;
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer from getenv; afterwards the pointer only
    // tells whether the variable was set.
    std::string saved = old ? old : "";
    // Points the trash at a temporary folder, so the test does not touch the user's own.
    setenv("XDG_DATA_HOME", data.Native().c_str(), 1);
    CStringArray list;
    list.Add(tmp.Path("無い.rtf"));
    EXPECT_FALSE(DeleteToRecycleBin(list));
    ASSERT_EQ(1u, Boxes().size());
    EXPECT_EQ(CString("'") + tmp.Path("無い.rtf") + "'が削除できませんでした。原因 2", Boxes()[0].text);
    // A trash that cannot take the file reports the move's own cause (ENOTDIR here).
    ASSERT_TRUE(CreateDirectory(FromNativePath(data.Native() + "/Trash")));
    // A plain file where the trash needs a directory makes the move fail with 20, whereas the
    // missing file above gave 2 (ENOENT).
    CFile(FromNativePath(data.Native() + "/Trash/files"), CFile::modeCreate | CFile::modeWrite).Close();
    CFile(tmp.Path("有る.rtf"), CFile::modeCreate | CFile::modeWrite).Close();
    list[0] = tmp.Path("有る.rtf");
    EXPECT_FALSE(DeleteToRecycleBin(list));
    ASSERT_EQ(2u, Boxes().size());
    EXPECT_EQ(CString("'") + tmp.Path("有る.rtf") + "'が削除できませんでした。原因 20", Boxes()[1].text);
    EXPECT_TRUE(PathExists(tmp.Path("有る.rtf")));
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}
