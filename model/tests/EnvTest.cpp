// The user profile record: byte layout of every version, the slot files and the mail password.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "core/File.h"
#include "core/ReadFaultForTest.h"
#include "core/Settings.h"
#include "model/AppServices.h"
#include "model/Env.h"
#include "model/tests/CustTestUtil.h"
#include "model/tests/LayoutBytes.h"
#include "testing/TempFolder.h"

using layoutbytes::Bytes;
using namespace custtest;

namespace {

// An account record with the six strings a version-1 file carries, in its own layout.
Bytes AccountRecord(const char* bank, const char* branch, const char* kind, const char* number,
                    const char* holder, const char* reading) {
    Bytes b;
    b.u8(1).text(bank).text("").text("").text(branch).text("").text("").text(kind).text(number).text(holder)
        .text(reading).u8(0).text("");
    return b;
}

Bytes PersonalHead(uint8_t version) {
    Bytes b;
    b.u8(version).text("山田一郎").text("やまだいちろう").text("100-0001").text("東京都千代田区").text("")
        .text("山田法律事務所").text("第一東京弁護士会").text("03-1111-2222").text("03-1111-3333");
    return b;
}

// Groups 2 to 9 with the defaults of a new record (administrator password aside).
Bytes NewRecordTail(int version, const std::string& admin) {
    Bytes b;
    if (version >= 2) b.text("").text("").text("").raw(AccountRecord("", "", "", "", "", ""));
    if (version >= 3) b.text("").date(0, 0, 0).text("");
    if (version >= 4) b.text("").text("");
    if (version >= 5) b.text("").text("").text("");
    if (version >= 6) b.i16(20).i16(20).i32(20000).i32(50000);
    if (version >= 7) b.text("").text("").i32(0);
    if (version >= 8) b.text(admin).text("").text("").text("");
    if (version >= 9) b.i32(0).i32(0).i32(0).i32(0);
    return b;
}

class EnvFiles : public ::testing::Test {
protected:
    void SetUp() override {
        services.otherFolder = dir.Path() + "\\";  // a trailing separator must not double
        SetAppServices(&services);
        CSettingsStore::Instance().SetFolder(dir / "config");
    }
    void TearDown() override {
        SetAppServices(nullptr);
        CSettingsStore::Instance().SetFolder(CSettingsStore::DefaultFolder());
    }
    std::vector<uint8_t> FileBytes(const char* name) {
        std::string s = ReadBytes(dir / name);
        return std::vector<uint8_t>(s.begin(), s.end());
    }
    TempFolder dir;
    CAppServices services;
};

}  // namespace

TEST(Env, NewRecordWritesEveryGroupWithItsDefaults) {
    CEnv env;
    env.Name = "山田一郎";
    env.Yomi = "やまだいちろう";
    env.Postcode = "100-0001";
    env.Address = "東京都千代田区";
    env.OfficeName = "山田法律事務所";
    env.Shozoku = "第一東京弁護士会";
    env.Tel = "03-1111-2222";
    env.Fax = "03-1111-3333";
    Bytes want = PersonalHead(9);
    want.i32(0).time(0).raw(NewRecordTail(9, (const char*)env.adminPassword));
    EXPECT_EQ(recio::RoundTrip(env), want.b);
}

TEST(Env, VersionOneKeepsTheAccountStringsBeforeReservedWord) {
    Bytes file = PersonalHead(1);
    file.text("みずほ銀行").text("本店").text("普通").text("1234567").text("山田一郎").text("ヤマダイチロウ");
    file.i32(7).time(1000);
    CEnv env;
    env.retainer = 30000;  // later groups keep what they held
    recio::LoadWhole(env, file.b);
    EXPECT_EQ(env.version, 1);
    EXPECT_EQ(env.account.BankName, CString("みずほ銀行"));
    EXPECT_EQ(env.account.SubName, CString("本店"));
    EXPECT_EQ(env.account.Yomi, CString("ヤマダイチロウ"));
    EXPECT_EQ(env.reservedA, 7);
    EXPECT_EQ(env.reservedB, 1000);
    EXPECT_EQ(env.retainer, 30000);
    EXPECT_EQ(recio::Store(env), file.b);  // its own version writes its own groups
}

TEST(Env, LongTimeFormIsReadAndWrittenBackShort) {
    Bytes file = PersonalHead(2);
    file.i32(0).u32(0x8000000A).i64(5000).text("http://example.jp").text("smtp.example.jp").text("a@example.jp")
        .raw(AccountRecord("", "", "", "", "", ""));
    CEnv env;
    recio::LoadWhole(env, file.b);
    EXPECT_EQ(env.reservedB, 5000);
    EXPECT_EQ(env.HomePage, CString("http://example.jp"));
    Bytes back = PersonalHead(2);
    back.i32(0).time(5000).text("http://example.jp").text("smtp.example.jp").text("a@example.jp")
        .raw(AccountRecord("", "", "", "", "", ""));
    EXPECT_EQ(recio::Store(env), back.b);
}

TEST(Env, VersionNineReaderKeepsTheSecondCopyOfWordI) {
    Bytes file = PersonalHead(9);
    file.i32(0).time(0).raw(NewRecordTail(8, "x"));
    file.i32(1234).i32(5).i32(6).i32(7);
    CEnv env;
    recio::LoadWhole(env, file.b);
    EXPECT_EQ(env.skippedBuild, 1234);
    EXPECT_EQ(env.reservedI, 6);
    EXPECT_EQ(env.reservedJ, 7);
}

TEST(Env, SlotFileNames) {
    EXPECT_EQ(CUserEnv::FileName(0), CString("USER.ENV"));
    EXPECT_EQ(CUserEnv::FileName(3), CString("USER3.ENV"));
    EXPECT_EQ(CUserEnv::FileName(4), CString("USER4.ENV"));
}

TEST_F(EnvFiles, VersionEightFileBecomesNineAndKeepsTheSkippedBuild) {
    // An administrator password already kept as a hash is written back as it is.
    const char* stored = "$pbkdf2-sha256$1$00$00";
    Bytes file = PersonalHead(8);
    file.i32(0).time(0).raw(NewRecordTail(8, stored));
    WriteBytes(dir / "USER2.ENV", std::string(file.b.begin(), file.b.end()));
    CUserEnv users;
    users.current = 2;
    ASSERT_TRUE(users.LoadUserFile());
    EXPECT_EQ(users.userNames[2], CString("山田一郎"));
    users.env.skippedBuild = 77;
    services.dirtyMask = 0x1 | 0x4;
    ASSERT_TRUE(users.SaveUserFile());
    EXPECT_EQ(services.dirtyMask, 0x4u);
    Bytes want = PersonalHead(9);
    want.i32(0).time(0).raw(NewRecordTail(8, stored)).i32(77).i32(0).i32(0).i32(0);
    EXPECT_EQ(FileBytes("USER2.ENV"), want.b);
    CUserEnv again;
    again.current = 2;
    ASSERT_TRUE(again.LoadUserFile());
    EXPECT_EQ(again.env.skippedBuild, 77);
}

TEST_F(EnvFiles, MissingOrDamagedFileFailsWithoutMessage) {
    CUserEnv users;
    EXPECT_FALSE(users.LoadUserFile());
    WriteBytes(dir / "USER.ENV", std::string("\x09\x05" "ab", 4));
    EXPECT_FALSE(users.LoadUserFile());
    EXPECT_TRUE(Ui().MessageBoxes().empty());
}

// A user file that is there but could not be read whole (held by another program, a read failing
// partway) is not a missing one: the record keeps its defaults, not what was read before the failure,
// and no save writes over the file, nor asks again at every exit. Read whole afterwards, it saves.
TEST_F(EnvFiles, AFileNotReadWholeKeepsTheDefaultsAndIsNeverSavedOver) {
    CEnv office;
    office.Name = "山田一郎";
    office.MailAddress = "office@example.jp";
    ASSERT_TRUE(office.SaveArchive((dir / "USER.ENV").c_str()));
    const std::vector<uint8_t> written = FileBytes("USER.ENV");
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "held by another program" : "the read fails");
        CFile holder;
        if (held) {
            ASSERT_TRUE(holder.Open((dir / "USER.ENV").c_str(), CFile::modeRead | CFile::shareExclusive));
        } else {
            SetReadFaultForTest([](const CString& path, unsigned long long) { return path.Right(8) == "USER.ENV" ? EIO : 0; });
        }
        CUserEnv users;
        users.env.Name = "前の記録";
        EXPECT_FALSE(users.LoadUserFile());
        EXPECT_EQ(users.env.Name, CString());
        users.env.Name = "上書き";
        services.dirtyMask = 0x1;
        EXPECT_FALSE(users.SaveUserFile());
        EXPECT_EQ(services.dirtyMask, 0u);
        SetReadFaultForTest(nullptr);
        if (held) holder.Close();
        EXPECT_EQ(FileBytes("USER.ENV"), written);
        EXPECT_TRUE(Ui().MessageBoxes().empty());
        ASSERT_TRUE(users.LoadUserFile());
        EXPECT_EQ(users.env.Name, CString("山田一郎"));
        users.env.Name = "山田二郎";
        EXPECT_TRUE(users.SaveUserFile());
        ASSERT_TRUE(users.LoadUserFile());
        EXPECT_EQ(users.env.Name, CString("山田二郎"));
        ASSERT_TRUE(office.SaveArchive((dir / "USER.ENV").c_str()));
    }
}

// A file of no bytes holds nobody's record: a first run, saved as a missing file is. A file with
// bytes that end before the record does (a writer cut off) is there but not read whole: the record
// keeps its defaults, not the part read, and the file stays as it is.
TEST_F(EnvFiles, AnEmptyFileIsAFirstRunAndACutOffOneIsNotReadWhole) {
    CEnv office;
    office.Name = "山田一郎";
    office.Address = "東京都千代田区";
    ASSERT_TRUE(office.SaveArchive((dir / "USER.ENV").c_str()));
    const std::string whole = ReadBytes(dir / "USER.ENV");
    const struct {
        const char* what;
        const char* bytes;  // null: no file
        size_t size;
        bool notWhole;
    } cases[] = {
        {"no file", nullptr, 0, false},
        {"no bytes", "", 0, false},
        {"cut off after the name", whole.data(), 40, true},
        {"cut off before the last field", whole.data(), whole.size() - 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir / "USER.ENV");
        if (c.bytes) WriteBytes(dir / "USER.ENV", std::string(c.bytes, c.size));
        CUserEnv users;
        EXPECT_FALSE(users.LoadUserFile());
        EXPECT_EQ(users.notReadWhole, c.notWhole);
        EXPECT_EQ(users.env.Name, CString());
        users.env.Name = "新しい人";
        EXPECT_EQ(users.SaveUserFile(), !c.notWhole);
        if (c.notWhole) {
            EXPECT_EQ(ReadBytes(dir / "USER.ENV"), std::string(c.bytes, c.size));
        }
        EXPECT_TRUE(Ui().MessageBoxes().empty());
    }
}

// The file not read whole is one slot's: a user added or switched to meanwhile has a file of its own,
// saved as ever, while the file not read whole stays as it was.
TEST_F(EnvFiles, AnotherSlotIsSavedWhileOneFileIsNotReadWhole) {
    CEnv office;
    office.Name = "山田一郎";
    ASSERT_TRUE(office.SaveArchive((dir / "USER.ENV").c_str()));
    const std::vector<uint8_t> written = FileBytes("USER.ENV");
    CFile holder;
    ASSERT_TRUE(holder.Open((dir / "USER.ENV").c_str(), CFile::modeRead | CFile::shareExclusive));
    CUserEnv users;
    EXPECT_FALSE(users.LoadUserFile());
    ASSERT_TRUE(users.notReadWhole);
    users.current = 1;
    users.env.Name = "追加した人";
    services.dirtyMask = 0x1;
    EXPECT_TRUE(users.SaveUserFile());
    EXPECT_EQ(services.dirtyMask, 0u);
    CEnv added;
    ASSERT_TRUE(added.LoadArchive((dir / "USER1.ENV").c_str()));
    EXPECT_EQ(added.Name, CString("追加した人"));
    users.current = 0;
    EXPECT_FALSE(users.SaveUserFile());
    holder.Close();
    EXPECT_EQ(FileBytes("USER.ENV"), written);
    EXPECT_TRUE(Ui().MessageBoxes().empty());
}

TEST_F(EnvFiles, FailedWriteIsReportedAndKeepsTheDirtyBit) {
    services.otherFolder = dir.Path("missing");
    CUserEnv users;
    services.dirtyMask = 0x1;
    EXPECT_FALSE(users.SaveUserFile());
    EXPECT_EQ(services.dirtyMask, 0x1u);
    ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
}

TEST_F(EnvFiles, MailPasswordLeavesTheSharedFile) {
    CEnv old;
    old.SmtpPasswordField = "secret";
    ASSERT_TRUE(old.SaveArchive(dir.Path("USER.ENV")));
    CUserEnv users;
    ASSERT_TRUE(users.LoadUserFile());
    EXPECT_EQ(users.GetMailPassword(), CString("secret"));
    EXPECT_TRUE(users.env.SmtpPasswordField.IsEmpty());
    EXPECT_EQ(services.dirtyMask & 0x1, 0x1u);  // the next save removes it from the file
    ASSERT_TRUE(users.SaveUserFile());
    EXPECT_EQ(FileBytes("USER.ENV").size(), recio::Store(users.env).size());
    std::string bytes = ReadBytes(dir / "USER.ENV");
    EXPECT_EQ(bytes.find("secret"), std::string::npos);
}
