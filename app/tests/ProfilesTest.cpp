// The operation restriction with its administrator password, and the five user profiles.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "app/AppCommands.h"
#include "app/DataFolder.h"
#include "app/VeltoApp.h"
#include "app/tests/AppFixture.h"
#include "app/options/Permission.h"
#include "app/profile/Profiles.h"
#include "app/profile/UserInfo.h"
#include "common/TextConvert.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "controls/AccountDlg.h"
#include "masters/Masters.h"
#include "model/AdminPassword.h"
#include "model/Cust.h"
#include "model/CustLock.h"
#include "model/Env.h"
#include "testing/TempFolder.h"
#include "testing/UiDriver.h"
#include "testing/UiInput.h"

namespace {

// Runs the operation restriction and the user profiles end to end: each test writes profile files
// or settings, queues answers for the dialogs, calls the command, then checks memory and disk.
// Dialog answers must be queued before the command is called, because the command runs its dialogs
// before it returns. Profile state sits in the shared UserEnv(), the access mask in the app object
// and the settings store, so a test that reuses them in a loop resets them first. Reading a file
// back into a new record is what proves that something was really saved.
class ProfilesTest : public CAppFixture {
public:
    // The base setup has to come first, since starting the app builds on it. The one test that
    // needs address candidates puts its own postal directory in place.
    void SetUp() override {
        CAppFixture::SetUp();
        Start();
        OpenNoPostalDirectory();
    }
    // Writes a profile file for a slot with a name and an office.
    void WriteSlot(int slot, const char* name, const char* office) {
        // The record is local, so UserEnv() still holds its earlier contents afterwards. A test
        // that wants the slot in memory must call LoadUserFile() or SwitchUserSlot() next.
        CEnv env;
        env.Name = name;
        env.OfficeName = office;
        // A failed ASSERT here returns only from this helper; the calling test goes on to its next
        // line.
        ASSERT_TRUE(env.SaveArchive(UserEnv().FilePath(slot)));
    }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Administrator password

TEST(AdminPassword, OnlyASaltedHashIsKept) {
    // The same password is hashed twice so that the two results can be compared with each other;
    // both must still accept it in the table below.
    CString a = HashAdminPassword("kanri-pass-0001");
    CString b = HashAdminPassword("kanri-pass-0001");
    EXPECT_TRUE(IsAdminPasswordHash(a));
    EXPECT_NE(a, b);  // a fresh salt each time
    EXPECT_EQ(a.Find("kanri"), -1);
    struct Case {
        CString stored;
        const char* entered;
        bool ok;
    } cases[] = {
        {a, "kanri-pass-0001", true},
        {b, "kanri-pass-0001", true},
        {a, "kanri-pass-0002", false},
        {a, "", false},
        {"old-clear-text", "old-clear-text", true},  // written by an older program
        {"old-clear-text", "old-clear-tex", false},
        {"$pbkdf2-sha256$x$00$00", "", false},  // damaged fields match nothing
        {"$pbkdf2-sha256$1000$zz$00", "", false},
        {"$pbkdf2-sha256$1000$00$", "", false},
    };
    // The damaged rows are tried with an empty password because that is where a broken check would
    // slip: an empty or unreadable hash field compared with an empty entry must not count as
    // equal.
    for (const Case& c : cases) EXPECT_EQ(CheckAdminPassword(c.stored, c.entered), c.ok) << c.stored << " " << c.entered;
}

// Follows a default password from the setting into a new record, through the save that hashes it,
// and back from disk.
TEST_F(ProfilesTest, NewProfileTakesTheDefaultFromTheSettingAndStoresItHashed) {
    // The setting is written before the record is constructed, so the record can pick it up as its
    // default.
    CSettingsStore::Instance().WriteProfileString("env", "DefaultAdminPassword", "office-secret-01");
    CEnv fresh;
    UserEnv().env.CopyFrom(fresh);
    EXPECT_TRUE(CheckAdminPassword(UserEnv().env.adminPassword, "office-secret-01"));
    ASSERT_TRUE(UserEnv().SaveUserFile());
    // Saving also replaces the password in the live record, not just in the file, so memory holds
    // the hash from here on.
    EXPECT_TRUE(IsAdminPasswordHash(UserEnv().env.adminPassword));
    EXPECT_EQ(ReadBytes(Other("USER.ENV")).find("office-secret"), std::string::npos);
    // A second CUserEnv reads the file, so the check cannot pass merely on what the first one
    // still has in memory.
    CUserEnv again;
    ASSERT_TRUE(again.LoadUserFile());
    EXPECT_TRUE(CheckAdminPassword(again.env.adminPassword, "office-secret-01"));
}

// ---------------------------------------------------------------------------------------------
// Operation restriction

namespace {
// Queues the answer to the password prompt. It must be called again before each run of
// RunOperationRestriction(). The handler also checks that the box opens empty, so nothing entered
// earlier is shown.
void EnterPassword(const char* password) {
    Ui().OnDialog(CCheckPermission::IDD, [password](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), CString("管理者の確認"));
        EXPECT_EQ(d.Text(CCheckPermission::IDC_PASSWORD), CString(""));
        d.SetText(CCheckPermission::IDC_PASSWORD, password);
        d.Click(IDOK);
    });
}
}  // namespace

TEST_F(ProfilesTest, WrongPasswordChangesNothing) {
    EnterPassword("guess");
    RunOperationRestriction(nullptr);
    ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
    EXPECT_EQ(Ui().LastMessageBoxText(), CString("パスワードが違います。不明な場合はサポート係りまでご連絡ください。"));
    // The one dialog is the password prompt itself; the permission dialog never opened.
    EXPECT_EQ(Ui().DialogsShown().size(), 1u);
    EXPECT_EQ(app.m_nPermission, 255);
}

// Each row changes some boxes, ends the dialog with OK or Cancel, and names the mask expected in
// both the app and the stored setting.
TEST_F(ProfilesTest, RestrictionDialogStoresTheMaskItShows) {
    struct Case {
        const char* what;
        std::function<void(CDialogDriver&)> act;
        int result;  // dialog end
        // The starting mask is 255, or 0xFF. OK without any change gives 0x7F, so bit 0x80 is lost
        // just by confirming.
        int mask;    // PERMISSION afterwards
    } cases[] = {
        {"unchanged drops 0x80", [](CDialogDriver&) {}, IDOK, 0x7F},
        {"backup forbidden", [](CDialogDriver& d) { d.Check(CPermissionDlg::IDC_BACKUP, false); }, IDOK, 0x17F},
        {"no bankruptcy, no CSV",
         [](CDialogDriver& d) {
             d.Check(1689, false);
             d.Check(CPermissionDlg::IDC_CSV, false);
         },
         IDOK, 0x37},
        {"cancel", [](CDialogDriver& d) { d.Check(1686, false); }, IDCANCEL, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous row has changed both the running mask and the stored one, so both go back
        // to 255 before the next row.
        app.m_nPermission = 255;
        CSettingsStore::Instance().WriteProfileInt("env", "PERMISSION", 255);
        EnterPassword("velto-admin-pass");
        // The handler keeps a reference to the row, which is sound because the dialog runs and
        // ends inside this pass of the loop.
        Ui().OnDialog(CPermissionDlg::IDD, [&c](CDialogDriver& d) {
            for (int id : {1686, 1687, 1688, 1689, 1691, 1692, 1762, 1763}) EXPECT_TRUE(d.IsChecked(id)) << id;
            EXPECT_FALSE(d.IsChecked(CPermissionDlg::IDC_FORCE_OPEN));
            EXPECT_FALSE(d.IsEnabled(CPermissionDlg::IDC_FORCE_OPEN));
            EXPECT_EQ(d.Text(CPermissionDlg::IDC_PASSWORD), CString(""));  // never shown
            c.act(d);
            d.Click(c.result);
        });
        RunOperationRestriction(nullptr);
        EXPECT_EQ(app.m_nPermission, c.mask);
        // The default of -1 is none of the expected masks, so a missing setting cannot pass for a
        // stored one.
        EXPECT_EQ((int)CSettingsStore::Instance().GetProfileInt("env", "PERMISSION", -1), c.mask);
        EXPECT_FALSE(Exists("USER.ENV"));  // no new password: the profile is not written
        EXPECT_TRUE(Ui().MessageBoxes().empty());
    }
}

// Changes the password through the dialog, then tries the old and the new one in turn to show
// which is in force.
TEST_F(ProfilesTest, NewAdministratorPasswordIsStoredAsAHash) {
    EnterPassword("velto-admin-pass");
    Ui().OnDialog(CPermissionDlg::IDD, [](CDialogDriver& d) {
        d.SetText(CPermissionDlg::IDC_PASSWORD, "atarashii-pass");
        d.Click(IDOK);
    });
    RunOperationRestriction(nullptr);
    EXPECT_TRUE(IsAdminPasswordHash(UserEnv().env.adminPassword));
    std::string file = ReadBytes(Other("USER.ENV"));
    // Guards the next line: searching an empty text finds nothing, so a missing file would
    // otherwise look like a well-kept secret.
    EXPECT_NE(file, std::string());
    EXPECT_EQ(file.find("atarashii"), std::string::npos);
    // The old password no longer opens it; the new one does.
    EnterPassword("velto-admin-pass");
    RunOperationRestriction(nullptr);
    // This box is the refusal of the old password. The count staying at one further down shows
    // that the new password was accepted without a message.
    EXPECT_EQ(Ui().MessageBoxes().size(), 1u);
    EnterPassword("atarashii-pass");
    Ui().OnDialog(CPermissionDlg::IDD, [](CDialogDriver& d) { d.Click(IDCANCEL); });
    RunOperationRestriction(nullptr);
    EXPECT_EQ(Ui().MessageBoxes().size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Profiles

TEST_F(ProfilesTest, SwitchingReadsTheSlotAndAFailedSwitchFallsBackToSlotZero) {
    WriteSlot(0, "山田一郎", "山田法律事務所");
    WriteSlot(2, "佐藤花子", "佐藤司法書士事務所");
    ASSERT_TRUE(UserEnv().LoadUserFile());
    EXPECT_TRUE(SwitchUserSlot(2));
    EXPECT_EQ(UserEnv().current, 2);
    EXPECT_EQ(UserEnv().env.OfficeName, CString("佐藤司法書士事務所"));
    // Unsaved changes of slot 2 go to its own file before the switch.
    UserEnv().env.Fax = "03-0000-0000";
    // Bit 0x1 marks the user record as changed. The switch acts on it by saving slot 2 to its own
    // file, and the last check shows the bit cleared afterwards.
    ListFileMarks().dirtyMask |= 0x1;
    // A leftover name for a slot without a file. The failed switch must clear it, or the slot
    // would go on looking occupied.
    UserEnv().userNames[3] = "古い名前";
    EXPECT_FALSE(SwitchUserSlot(3));  // USER3.ENV is missing
    EXPECT_EQ(UserEnv().current, 0);
    EXPECT_EQ(UserEnv().env.Name, CString("山田一郎"));  // slot 0 read again
    // The fax number typed into slot 2 must not travel into slot 0 when it is read again.
    EXPECT_EQ(UserEnv().env.Fax, CString(""));
    EXPECT_EQ(UserEnv().userNames[3], CString(""));
    EXPECT_FALSE(Exists("USER3.ENV"));
    CEnv two;
    ASSERT_TRUE(two.LoadArchive(UserEnv().FilePath(2)));
    EXPECT_EQ(two.Fax, CString("03-0000-0000"));
    EXPECT_EQ(ListFileMarks().dirtyMask & 0x1, 0u);
}

// The court and creditor searches start from the current user's office: the address follows a
// switch of profile and an edit of the user information.
TEST_F(ProfilesTest, SearchesStartFromTheCurrentUsersOffice) {
    // WriteSlot() sets no address, so these records are written directly, each slot with a
    // different address to tell them apart.
    for (auto [slot, address] : {std::pair{0, "大阪府大阪市北区"}, std::pair{2, "福岡県福岡市中央区"}}) {
        CEnv env;
        env.Name = slot == 0 ? "山田一郎" : "佐藤花子";
        env.Address = address;
        ASSERT_TRUE(env.SaveArchive(UserEnv().FilePath(slot)));
    }
    // The search object is shared beyond this test, so its address is kept here and put back at
    // the end.
    const CString saved = CreditSearch().officeAddress;
    EXPECT_TRUE(SwitchUserSlot(2));
    EXPECT_EQ(CreditSearch().officeAddress, CString("福岡県福岡市中央区"));
    EXPECT_TRUE(SwitchUserSlot(0));
    EXPECT_EQ(CreditSearch().officeAddress, CString("大阪府大阪市北区"));
    Ui().OnDialog(CUserInfo::IDD, [](CDialogDriver& d) {
        d.SetText(CUserInfo::IDC_ADDRESS, "北海道札幌市中央区");
        d.Click(IDOK);
    });
    EditUserInformation(nullptr);
    // No switch happened this time; confirming the user dialog is enough to move the search to the
    // new address.
    EXPECT_EQ(CreditSearch().officeAddress, CString("北海道札幌市中央区"));
    CreditSearch().officeAddress = saved;
}

// Slot 0 has no file here, so the fallback finds nothing to read. The result must be an empty
// record under slot 0, with slot 1's file unchanged byte for byte.
TEST_F(ProfilesTest, FailedSwitchWithoutSlotZeroNeverCarriesAnotherSlotsSettings) {
    WriteSlot(1, "佐藤花子", "佐藤司法書士事務所");
    // The slot number is set before the load because LoadUserFile() reads the file of the current
    // slot.
    UserEnv().current = 1;
    ASSERT_TRUE(UserEnv().LoadUserFile());
    std::string before = ReadBytes(Other("USER1.ENV"));
    EXPECT_FALSE(SwitchUserSlot(4));
    EXPECT_EQ(UserEnv().current, 0);
    EXPECT_EQ(UserEnv().env.OfficeName, CString(""));  // a new record, not slot 1's
    EXPECT_EQ(ReadBytes(Other("USER1.ENV")), before);
}

// UpdateUserSlot() fills in one menu entry: the name found in the slot's file, a tick on the
// current slot, and a greyed "なし" for a slot without a file.
TEST_F(ProfilesTest, SlotMenuShowsNamesFromTheFilesWithoutSwitching) {
    WriteSlot(0, "山田一郎", "山田法律事務所");
    WriteSlot(2, "佐藤花子", "佐藤司法書士事務所");
    ASSERT_TRUE(UserEnv().LoadUserFile());
    struct Case {
        int slot;
        bool hasText;
        const char* text;
        bool enabled;
        int check;
    } cases[] = {
        {0, true, "山田一郎", true, 1},
        {2, true, "佐藤花子", true, 0},
        {3, true, "なし", false, 0},
    };
    for (const Case& c : cases) {
        CCmdUI ui;
        UpdateUserSlot(&ui, c.slot);
        EXPECT_EQ(ui.m_bHasText, c.hasText) << c.slot;
        EXPECT_EQ(ui.m_strText, CString(c.text)) << c.slot;
        EXPECT_EQ(ui.m_bEnabled, c.enabled) << c.slot;
        EXPECT_EQ(ui.m_nCheck, c.check) << c.slot;
    }
    // Slot 2's file was opened for its name, yet the current slot and its loaded record must stay
    // as they were.
    EXPECT_EQ(UserEnv().current, 0);
    EXPECT_EQ(UserEnv().env.OfficeName, CString("山田法律事務所"));
    // Slot 0 without a file keeps its text and is disabled.
    UserEnv().userNames[0].Empty();
    // The remembered name was emptied just above; with the file gone too, nothing is left to take
    // a name from.
    std::remove(Other("USER.ENV").c_str());
    CCmdUI ui;
    UpdateUserSlot(&ui, 0);
    EXPECT_FALSE(ui.m_bHasText);
    EXPECT_FALSE(ui.m_bEnabled);
}

// Adding a user starts from a copy of the current record with the name emptied, saves it to the
// first free slot, here 1, and leaves slot 0's file as it was.
TEST_F(ProfilesTest, AddingAUserCopiesAllButTheNameAndMakesItCurrent) {
    WriteSlot(0, "山田一郎", "山田法律事務所");
    ASSERT_TRUE(UserEnv().LoadUserFile());
    UserEnv().SetMailPassword("mail-pw");
    RegisterAllAppCommands();
    CCmdUI ui;
    // The same command number also carries the menu update: with CN_UPDATE_COMMAND_UI it sets the
    // enabled state in ui rather than opening the dialog.
    ASSERT_TRUE(RouteAppCommand(nullptr, 32809, (int)CN_UPDATE_COMMAND_UI, &ui));
    EXPECT_TRUE(ui.m_bEnabled);
    Ui().OnDialog(CUserInfo::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), CString("利用者情報"));
        EXPECT_EQ(d.Text(CUserInfo::IDC_NAME), CString(""));
        EXPECT_EQ(d.Text(CUserInfo::IDC_OFFICE), CString("山田法律事務所"));
        d.SetText(CUserInfo::IDC_NAME, "田中次郎");
        d.Click(IDOK);
    });
    AddUser(nullptr);
    EXPECT_EQ(UserEnv().current, 1);
    EXPECT_EQ(UserEnv().userNames[1], CString("田中次郎"));
    CEnv added;
    ASSERT_TRUE(added.LoadArchive(UserEnv().FilePath(1)));
    EXPECT_EQ(added.Name, CString("田中次郎"));
    EXPECT_EQ(added.OfficeName, CString("山田法律事務所"));
    EXPECT_EQ(UserEnv().GetMailPassword(), CString("mail-pw"));
    CEnv first;
    ASSERT_TRUE(first.LoadArchive(UserEnv().FilePath(0)));
    EXPECT_EQ(first.Name, CString("山田一郎"));

    // A slot counts as taken by its name, so five names are enough to fill the list without
    // writing any files.
    for (int i = 0; i < 5; ++i) UserEnv().userNames[i] = "名前";
    AddUser(nullptr);
    EXPECT_EQ(Ui().LastMessageBoxText(), CString("５名までしか登録できません。"));
    // The current record now has no name, while the five slot names are still filled; in this
    // state the command is greyed.
    UserEnv().env.Name.Empty();
    CCmdUI off;
    RouteAppCommand(nullptr, 32809, (int)CN_UPDATE_COMMAND_UI, &off);
    EXPECT_FALSE(off.m_bEnabled);
}

// A user is listed in the menu by the name: one added or corrected to nothing (or blanks alone) would
// leave its slot looking free for the next user added to write over. It is refused in its box, the
// text kept; nothing is saved.
TEST_F(ProfilesTest, AUserOfBlankNameIsNeitherAddedNorKept) {
    // Two actions, two ways to confirm and two blank texts give eight rounds. The second text is a
    // full-width space and a tab, which is not empty but still blank.
    for (bool adding : {true, false})
        for (bool byEnter : {false, true})
            for (const char* typed : {"", "　\t"}) {
                SCOPED_TRACE(CString(adding ? "add [" : "edit [") + typed + "]" + (byEnter ? " Enter" : " OK"));
                WriteSlot(0, "山田一郎", "山田法律事務所");
                std::filesystem::remove(std::string(UserEnv().FilePath(1).GetString()));
                ASSERT_TRUE(UserEnv().LoadUserFile());
                for (int i = 1; i < 5; ++i) UserEnv().userNames[i].Empty();
                // Clears the message boxes of earlier rounds; otherwise one old refusal would
                // satisfy the check in every later round. It comes before the handler is queued
                // for this round.
                Ui().Reset();
                bool refusedInBox = false;
                Ui().OnDialog(CUserInfo::IDD, [typed, byEnter, &refusedInBox](CDialogDriver& d) {
                    d.SetText(CUserInfo::IDC_NAME, typed);
                    if (byEnter) {
                        // Enter reaches the dialog as a key press in the name box, a different way
                        // in from the OK button, and must be refused just the same.
                        UiInput::Key(d.Item(CUserInfo::IDC_NAME), VK_RETURN);
                    } else {
                        d.Click(IDOK);
                    }
                    // Refused means both that the box is still open and that it holds exactly what
                    // was typed. If the handler never ran, the flag stays false and the test
                    // fails.
                    refusedInBox = !d.Dialog().IsEnded() && d.Text(CUserInfo::IDC_NAME) == CString(typed);
                    // A refused dialog is still open, so it has to be cancelled or the call under
                    // test would not return.
                    if (!d.Dialog().IsEnded()) d.Click(IDCANCEL);
                });
                if (adding)
                    AddUser(nullptr);
                else
                    EditUserInformation(nullptr, nullptr);
                EXPECT_TRUE(refusedInBox);
                EXPECT_FALSE(Ui().MessageBoxes().empty());
                EXPECT_EQ(UserEnv().current, 0);
                EXPECT_EQ(UserEnv().userNames[0], CString("山田一郎"));
                EXPECT_TRUE(UserEnv().userNames[1].IsEmpty());
                EXPECT_FALSE(std::filesystem::exists(std::string(UserEnv().FilePath(1).GetString())));
                CEnv kept;
                // Reads slot 0 from disk, since a blank name saved by mistake might not show in
                // the names held in memory.
                ASSERT_TRUE(kept.LoadArchive(UserEnv().FilePath(0)));
                EXPECT_EQ(kept.Name, CString("山田一郎"));
            }
}

TEST_F(ProfilesTest, UserInformationFollowsTheProfessionAndStoresHalfWidthNumbers) {
    WriteSlot(0, "山田一郎", "山田法律事務所");
    ASSERT_TRUE(UserEnv().LoadUserFile());
    Ui().OnDialog(CUserInfo::IDD, [](CDialogDriver& d) {
        // A lawyer's boxes stay where they are, greyed under emptied labels; a scrivener's take numbers.
        struct Profession {
            const char* name;
            bool numbers;
            const char* touroku;
            const char* nintei;
        };
        std::map<int, CRect> places;
        // The scrivener comes first and last, so the round also proves that the boxes and labels
        // come back after the lawyer emptied them.
        for (const Profession& p : {Profession{"司法書士", true, "登録番号：", "認定番号："},
                                    Profession{"弁護士", false, "", ""}, Profession{"司法書士", true, "登録番号：", "認定番号："}}) {
            d.SelectString(CUserInfo::IDC_PROFESSION, p.name);
            EXPECT_EQ(d.Text(CUserInfo::IDC_TOUROKU_LABEL), CString(p.touroku)) << p.name;
            EXPECT_EQ(d.Text(CUserInfo::IDC_NINTEI_LABEL), CString(p.nintei)) << p.name;
            for (int id : {CUserInfo::IDC_TOUROKU_LABEL, CUserInfo::IDC_TOUROKU, CUserInfo::IDC_NINTEI_LABEL,
                           CUserInfo::IDC_NINTEI}) {
                EXPECT_TRUE(d.IsVisible(id)) << p.name << " " << id;
                CRect r;
                d.Item(id)->GetWindowRect(&r);
                // The first pass records where each control stands; the later passes compare
                // against that position.
                if (!places.count(id)) places[id] = r;
                EXPECT_EQ(places[id], r) << p.name << " " << id << " moved";
            }
            for (int id : {CUserInfo::IDC_TOUROKU, CUserInfo::IDC_NINTEI})
                EXPECT_EQ(d.IsEnabled(id), p.numbers) << p.name << " " << id;
        }
        // Only the main telephone number is turned into half-width digits on saving; the other two
        // fields are typed full-width to show that they are kept as they are.
        d.SetText(CUserInfo::IDC_TEL, "０３１１１１２２２２");
        d.SetText(CUserInfo::IDC_SAIMU_TEL, "０３９９");
        d.SetText(CUserInfo::IDC_TOUROKU, "第１２３号");
        d.Click(IDOK);
    });
    EditUserInformation(nullptr);
    CEnv saved;
    ASSERT_TRUE(saved.LoadArchive(UserEnv().FilePath(0)));
    EXPECT_EQ(saved.Shokushu, CString("司法書士"));
    EXPECT_EQ(saved.Tel, CString("0311112222"));
    EXPECT_EQ(saved.SaimuTel, CString("０３９９"));  // kept as typed
    EXPECT_EQ(saved.TourokuNo, CString("第１２３号"));
    // The dialog saves the record itself, so nothing may remain marked as unsaved.
    EXPECT_EQ(ListFileMarks().dirtyMask & 0x1, 0u);
}

// Changes the office account in the nested account dialog, agrees to carry it over, and checks the
// debtor files on disk: the two with the old number change, the third does not.
TEST_F(ProfilesTest, ChangedAccountNumberIsCarriedIntoTheDebtorsThatUsedIt) {
    WriteSlot(0, "山田一郎", "山田法律事務所");
    ASSERT_TRUE(UserEnv().LoadUserFile());
    // Bank, branch and number are the same as in the debtors below, except for the one debtor
    // whose number differs.
    UserEnv().env.account.BankName = "見本銀行";
    UserEnv().env.account.SubName = "本店";
    UserEnv().env.account.Number = "1234567";
    // Debtors paying into the office's old account, one in a folder the list has not read yet, and
    // one paying into another account.
    auto debtor = [this](const std::string& rel, int id, const char* number) {
        // Writes one debtor file under the data folder, creating subfolders as needed, and returns
        // its path for reading it back later.
        CCust c;
        c.ID = id;
        c.Name = "債務者";
        c.transferAccount.BankName = "見本銀行";
        c.transferAccount.SubName = "本店";
        c.transferAccount.Number = number;
        const std::string native = dir / ("prog/DATA/" + rel);
        std::filesystem::create_directories(std::filesystem::path(native).parent_path());
        c.filePath = FromNativePath(native);
        EXPECT_TRUE(c.SaveToFile());
        return c.filePath;
    };
    const CString same = debtor("1.CUS", 1, "1234567");
    const CString unread = debtor("A/3.CUS", 3, "1234567");
    const CString other = debtor("2.CUS", 2, "7654321");
    // The raw bytes are kept so that even a rewrite with the same account number would be noticed
    // if it altered anything in the file.
    std::string otherBefore = ReadBytes(ToNativePath(other));
    CDebtorList debtors;
    // The app is pointed at a list and a lock that live on this test's stack. Both pointers must
    // be put back before the test ends, or they would dangle; no ASSERT stands in between that
    // could return early.
    CCustPtrArray* savedList = app.m_services.custList;
    app.m_services.custList = &debtors.custList;
    debtors.BuildDebtorList(FromNativePath(dir / "prog/DATA"), nullptr, false);
    CCustLock lock;
    app.m_services.custLock = &lock;
    Ui().OnDialog(CUserInfo::IDD, [](CDialogDriver& d) {
        // The click opens the account dialog and returns once that has closed, so the next line
        // already sees the new number.
        d.Click(CUserInfo::IDC_ACCOUNT);
        EXPECT_NE(d.Text(CUserInfo::IDC_ACCOUNT_TEXT).Find("9999999"), -1);  // the new one-line text
        d.Click(IDOK);
    });
    // Queued after the outer dialog's handler but still before the command runs, which is what
    // matters, as this dialog opens from within the other.
    Ui().OnDialog(CAccountSmall::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Text(CAccountSmall::IDC_NUMBER), CString("1234567"));
        d.SetText(CAccountSmall::IDC_NUMBER, "9999999");
        d.Click(IDOK);
    });
    Ui().AnswerMessageBox(IDYES);
    EditUserInformation(nullptr, &debtors);
    EXPECT_EQ(Ui().LastMessageBoxText(), CString("債務者のデータに設定されている入金用の口座情報も変更しますか？"));
    for (const CString& path : {same, unread}) {
        CCust changed;
        // A new record with just a path set, then a forced reload, so the values compared come
        // from the file and not from the list.
        changed.filePath = path;
        changed.ReloadIfNewer(true);
        EXPECT_EQ(changed.transferAccount.Number, CString("9999999")) << path;
        EXPECT_NE(changed.caseLog.Find("入金用の口座情報変更"), -1) << path;
    }
    EXPECT_EQ(ReadBytes(ToNativePath(other)), otherBefore);
    app.m_services.custLock = nullptr;
    app.m_services.custList = savedList;
}

namespace {
// Candidates of the postal-code directory as the popups ask for them.
class CFakeDirectory : public CPostalDirectory {
public:
    // Answers with a comma-separated list for one exact text and with nothing for any other.
    CString ListAddressCandidates(const CString& text) override {
        return text == "東京都" ? CString("千代田区,港区") : CString();
    }
};
}  // namespace

TEST_F(ProfilesTest, AddressCandidatesOpenUnderTheAddressAndCloseAgain) {
    CFakeDirectory directory;
    // Declared after the directory, so it is destroyed first, while the directory it refers to
    // still exists.
    CServiceOverride<CPostalDirectory> use(directory);
    Ui().OnDialog(CUserInfo::IDD, [](CDialogDriver& d) {
        d.Click(CUserInfo::IDC_FROM_ADDRESS);  // no address yet
        EXPECT_EQ(Ui().LastMessageBoxText(), CString("住所を先に入力してください"));
        d.SetText(CUserInfo::IDC_ADDRESS, "東京都");
        // While the candidate list is open, the three buttons are disabled, so no second popup or
        // dialog can be opened from them.
        d.Click(CUserInfo::IDC_CANDIDATES);
        for (int id : {CUserInfo::IDC_CANDIDATES, CUserInfo::IDC_FROM_ADDRESS, CUserInfo::IDC_ACCOUNT})
            EXPECT_FALSE(d.IsEnabled(id)) << id;
        // Sends the message that tells the dialog its popup has closed; the buttons are enabled
        // again only through this path.
        d.Dialog().SendMessage(WM_COMMAND, CUserInfo::IDC_POPUP_CLOSED);
        for (int id : {CUserInfo::IDC_CANDIDATES, CUserInfo::IDC_FROM_ADDRESS, CUserInfo::IDC_ACCOUNT})
            EXPECT_TRUE(d.IsEnabled(id)) << id;
        d.Click(IDCANCEL);
    });
    EditUserInformation(nullptr);
    EXPECT_FALSE(Exists("USER.ENV"));
}

TEST_F(ProfilesTest, Screenshots) {
    // The image paths are made while the program folder is cleared, and the test folder is put
    // back before the dialogs open.
    SetProgramFolderForTest("");
    CString userInfo = CUiDriver::ScreenshotPath("userinfo.png");
    CString permission = CUiDriver::ScreenshotPath("permission.png");
    SetProgramFolderForTest((dir / "prog").c_str());
    Ui().OnDialog(CUserInfo::IDD, [&](CDialogDriver& d) {
        d.SelectString(CUserInfo::IDC_PROFESSION, "弁護士");
        EXPECT_TRUE(CUiDriver::SaveWindowImage(&d.Dialog(), userInfo));
        d.Click(IDCANCEL);
    });
    EditUserInformation(nullptr);
    EnterPassword("velto-admin-pass");
    Ui().OnDialog(CPermissionDlg::IDD, [&](CDialogDriver& d) {
        EXPECT_TRUE(CUiDriver::SaveWindowImage(&d.Dialog(), permission));
        d.Click(IDCANCEL);
    });
    RunOperationRestriction(nullptr);
}

// Three attempts without a usable name must each report failure: cancelled, confirmed empty, and
// confirmed with blanks alone. The fourth gives a name and succeeds.
TEST_F(ProfilesTest, FirstRunTakesTheUserFromDialog250AndNeedsAName) {
    Ui().OnDialog(CUserInfo::IDD, [](CDialogDriver& d) { d.Click(IDCANCEL); });
    EXPECT_FALSE(AskFirstRunUser(nullptr));
    Ui().OnDialog(CUserInfo::IDD, [](CDialogDriver& d) { d.Click(IDOK); });  // no name typed
    EXPECT_FALSE(AskFirstRunUser(nullptr));
    Ui().OnDialog(CUserInfo::IDD, [](CDialogDriver& d) {
        d.SetText(CUserInfo::IDC_NAME, "　\t ");  // blanks alone name nobody
        d.Click(IDOK);
    });
    EXPECT_FALSE(AskFirstRunUser(nullptr));
    // The failed attempts must not leave a usable name behind, or the program would seem to have a
    // user already.
    EXPECT_TRUE(IsBlankText(UserEnv().env.Name));
    // The fee account the dialog offers is kept with the rest.
    Ui().OnDialog(CUserInfo::IDD, [](CDialogDriver& d) {
        d.SetText(CUserInfo::IDC_NAME, "山田一郎");
        d.SetText(CUserInfo::IDC_OFFICE, "山田法律事務所");
        // Opens the account dialog, whose answer is queued below, before OK; the number is then
        // expected in the record along with the name.
        d.Click(CUserInfo::IDC_ACCOUNT);
        d.Click(IDOK);
    });
    Ui().OnDialog(CAccountSmall::IDD, [](CDialogDriver& d) {
        d.SetText(CAccountSmall::IDC_NUMBER, "7654321");
        d.Click(IDOK);
    });
    EXPECT_TRUE(AskFirstRunUser(nullptr));
    EXPECT_EQ(UserEnv().env.Name, CString("山田一郎"));
    EXPECT_EQ(UserEnv().env.account.Number, CString("7654321"));
}
