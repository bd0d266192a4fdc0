/*
 * Drives the creditor dialogs through a scripted UI driver and checks the messages, control states
 * and values they leave in their members or in the creditor database. A test queues a script with
 * OnDialog, keyed by dialog id, before it calls DoModal; the script then types and clicks inside
 * the running dialog and has to bring it to an end itself. Tests that need creditors write list
 * files into the temporary folders with LoadLists and load them into the shared Masters().credits.
 * That database outlives a test, so the fixture empties it afterwards.
 */
#include <gtest/gtest.h>

#include "core/File.h"
#include "masters/Masters.h"
#include "masters/dialogs/CreditDialogs.h"
#include "masters/dialogs/tests/DialogTestSupport.h"
#include "masters/tests/MastersTestSupport.h"
#include "model/Cust.h"
#include "model/Saikens.h"

namespace {

// The creditor lists, the name maps and the head-office picker hook are shared by all the tests
// here, so TearDown puts each of them back to empty before the base class cleans up.
class CreditDialogs : public MastersTest {
protected:
    void TearDown() override {
        // Both lists are emptied before the maps are rebuilt, so that the maps end up without
        // names from this test's records.
        Masters().credits.ClearCredits();
        Masters().credits.ClearUserCredits();
        Masters().credits.BuildCompanyNameMaps();
        // The picker hook is reached through a static function and outlives the dialog. A lambda
        // left in it would be called by whichever test next opens the picker from CViewCredit.
        CViewCredit::PickHeadOffice() = nullptr;
        MastersTest::TearDown();
    }
    // Loads the lists written into the temporary OTHER folder.
    void LoadLists(const std::vector<CreditRow>& maker, const std::vector<CreditRow>& user) {
        // The maker's list goes into the Other folder and the user's list into the Data folder;
        // the two loads below read them separately.
        WriteBytes(Other("CREDIT.LST"), AsString(CreditListBytes(maker)));
        WriteBytes(Data("USER.LST"), AsString(CreditListBytes(user)));
        CCreditDatabase& db = Masters().credits;
        // Clearing first lets a test call LoadLists repeatedly, as the branch-name test does for
        // each of its rows, and see only the rows of the last call.
        db.ClearCredits();
        db.ClearUserCredits();
        ASSERT_TRUE(db.LoadAllCredits());
        ASSERT_TRUE(db.LoadUserCredits());
        // The maps are built last because they have to cover the names of both lists.
        db.BuildCompanyNameMaps();
    }
};

// Each name asked for on the box that lacks it, the clerk's cursor put there.
TEST_F(CreditDialogs, NewCreditAsksForTheRequiredFieldsInOrder) {
    // The first row leaves all three names empty and expects only the official name to be asked
    // for, which pins that check as the first. The rows after it spoil one field at a time, and
    // the last one is complete and closes with OK.
    struct Case {
        const char *official, *branch, *shortName;
        const char* message;  // nullptr: closes with OK
        int box;              // where the cursor goes
    } cases[] = {
        {"", "", "", "会社正式名称は必ず登録してください", CCreditForm::IDC_OFFICIAL},
        {"株式会社テスト", "", "テスト", "支店名は必ず登録してください", CCreditForm::IDC_BRANCH},
        {"株式会社テスト", "本店", "", "会社名（略称）は必ず登録してください", CCreditForm::IDC_SHORT},
        // Blanks alone (full-width ones and tabs too) name nothing.
        {"　", "本店", "テスト", "会社正式名称は必ず登録してください", CCreditForm::IDC_OFFICIAL},
        {"株式会社テスト", " \t　", "テスト", "支店名は必ず登録してください", CCreditForm::IDC_BRANCH},
        {"株式会社テスト", "本店", "　 ", "会社名（略称）は必ず登録してください", CCreditForm::IDC_SHORT},
        {"株式会社テスト", "本店", "テスト", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.official + std::string("/") + c.branch + "/" + c.shortName);
        // Done for each row, so that the last message box read below belongs to this row and not
        // to the one before.
        CUiDriver::Instance().Reset();
        CNewCredit dlg;
        CUiDriver::Instance().OnDialog(CNewCredit::IDD, [&](CDialogDriver& d) {
            EXPECT_EQ(d.Caption(), "新規債権者（金融機関）登録");
            // A new creditor starts out to be registered, with no head office to choose: the id is
            // hidden and the selection controls are disabled.
            EXPECT_TRUE(d.IsChecked(CCreditForm::IDC_REGISTER));
            EXPECT_FALSE(d.IsVisible(CCreditForm::IDC_HONTEN_ID));
            EXPECT_FALSE(d.IsEnabled(CCreditForm::IDC_HONTEN_SELECT));
            EXPECT_FALSE(d.IsEnabled(CCreditForm::IDC_HONTEN_NAME));
            d.SetText(CCreditForm::IDC_OFFICIAL, c.official);
            d.SetText(CCreditForm::IDC_BRANCH, c.branch);
            d.SetText(CCreditForm::IDC_SHORT, c.shortName);
            d.SetText(CCreditForm::IDC_PHONE, "０３－１２３４－５６７８");
            d.Click(IDOK);
            // Pending messages are run before the focus is read, so the check sees where the
            // cursor finally rests.
            CUiDriver::Pump();
            if (c.message) {
                EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), c.message);
                EXPECT_EQ(CWnd::GetFocus(), d.Item(c.box));
                // A refused OK leaves the dialog open. Without this Cancel the script would finish
                // with DoModal still waiting; the complete row has already closed by itself.
                d.Click(IDCANCEL);
            }
        });
        EXPECT_EQ(dlg.DoModal(), c.message ? IDCANCEL : IDOK);
        if (!c.message) {
            // The typed phone number was full-width; OK brings it to half-width digits and
            // hyphens, so ０３－１２３４－５６７８ comes back as 03-1234-5678.
            EXPECT_EQ(dlg.m_phone, "03-1234-5678");
            // 65535 is the id for having no head office; the picker returns the same number when
            // none is chosen.
            EXPECT_EQ(dlg.m_hontenId, 65535);
        }
    }
}

TEST_F(CreditDialogs, PostalCodeFromAddressNeedsAnAddressAndKeepsACodeItCannotReplace) {
    CNewCredit dlg;
    // Set before DoModal so that there is a code to lose. Both failed searches below, the one
    // without an address and the one whose address is not found, have to leave it in the box.
    dlg.m_postalCode = "100-0001";
    CUiDriver::Instance().OnDialog(CNewCredit::IDD, [&](CDialogDriver& d) {
        d.Click(CCreditForm::IDC_POSTAL_FIND);
        EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), "住所を先に入力してください");
        d.SetText(CCreditForm::IDC_ADDRESS, "どこにもない町１－２");
        d.Click(CCreditForm::IDC_POSTAL_FIND);
        EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), "郵便番号が見つかりませんでした");
        EXPECT_EQ(d.Text(CCreditForm::IDC_POSTAL), "100-0001");
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// The mode decides the caption and which controls work: 0 only shows the creditor, 1 lets the
// clerk correct it, and 7 carries the caption of a new registration with everything listed here
// disabled. OK closes the dialog in all three.
TEST_F(CreditDialogs, ViewCreditModes) {
    struct Case {
        int mode;
        const char* caption;
        bool fieldsEnabled, branchEditEnabled;
    } cases[] = {
        {0, "債権者情報の確認", false, true},
        {1, "債権者情報の修正", true, false},
        {7, "新規債権者（金融機関）登録", false, false},
    };
    // These controls are enabled or disabled together. The branch button is checked apart from
    // them because it goes the other way in modes 0 and 1 and is off along with them in mode 7.
    const int fields[] = {CCreditForm::IDC_SHORT,      CCreditForm::IDC_BRANCH,  CCreditForm::IDC_OFFICIAL,
                          CCreditForm::IDC_POSTAL,     CCreditForm::IDC_ADDRESS, CCreditForm::IDC_BUILDING,
                          CCreditForm::IDC_PHONE,      CCreditForm::IDC_FAX,     CCreditForm::IDC_POSTAL_FIND,
                          CCreditForm::IDC_HONTEN_EDIT, CCreditForm::IDC_DELETE, CCreditForm::IDC_REGISTER};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CViewCredit dlg;
        dlg.m_mode = c.mode;
        dlg.m_shortName = "テスト";
        dlg.m_address = "東京都台東区上野９丁目";
        // Full-width on purpose. If OK converted fields nobody touched, this would come back as
        // 03-1 and the last check would notice; the full-width ９ in the address serves the same
        // end.
        dlg.m_fax = "０３－１";
        CUiDriver::Instance().OnDialog(CViewCredit::IDD, [&](CDialogDriver& d) {
            EXPECT_EQ(d.Caption(), c.caption);
            EXPECT_EQ(d.Text(CCreditForm::IDC_SHORT), "テスト");
            EXPECT_FALSE(d.IsChecked(CCreditForm::IDC_REGISTER));
            for (int id : fields) EXPECT_EQ(d.IsEnabled(id), c.fieldsEnabled) << id;
            EXPECT_EQ(d.IsEnabled(CCreditForm::IDC_BRANCH_EDIT), c.branchEditEnabled);
            if (c.mode == 1) {
                EXPECT_TRUE(SaveDialogShot(d, "CViewCredit"));
                // Only mode 1 has these boxes enabled, so only there is something typed. The typed
                // values are converted on OK: ０６１２３４ becomes 061234 and ５３０－０００１ becomes 530-0001.
                d.SetText(CCreditForm::IDC_PHONE, "０６１２３４");
                d.SetText(CCreditForm::IDC_POSTAL, "５３０－０００１");
            }
            d.Click(IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        if (c.mode == 1) {
            EXPECT_EQ(dlg.m_phone, "061234");
            EXPECT_EQ(dlg.m_postalCode, "530-0001");
        }
        // What the clerk did not touch comes back as it was given.
        EXPECT_EQ(dlg.m_address, "東京都台東区上野９丁目");
        EXPECT_EQ(dlg.m_fax, "０３－１");
    }
}

TEST_F(CreditDialogs, ViewCreditDeletesOnlyWhenConfirmed) {
    for (int answer : {IDYES, IDNO}) {
        CViewCredit dlg;
        dlg.m_mode = 1;
        // The answer has to be queued before the click, since the question opens and is answered
        // while Click is still running.
        CUiDriver::Instance().AnswerMessageBox(answer);
        CUiDriver::Instance().OnDialog(CViewCredit::IDD, [&](CDialogDriver& d) {
            d.Click(CCreditForm::IDC_DELETE);
            EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), "この金融業者を削除しますか？");
            // After Yes the dialog ends on its own, so only the No case needs a Cancel to get out.
            if (answer == IDNO) d.Click(IDCANCEL);
        });
        // A confirmed deletion ends with 1078, a result different from both IDOK and IDCANCEL, by
        // which the caller can tell it apart.
        EXPECT_EQ(dlg.DoModal(), answer == IDYES ? 1078 : IDCANCEL);
    }
}

TEST_F(CreditDialogs, ViewCreditTakesTheHeadOfficeThePickerChose) {
    WriteBytes(Other("HONTEN.LST"),
               AsString(Bytes().i32(1).u8(3).i32(7).text("本店株式会社").text("東京都千代田区1").text("代表太郎")
                            .text("").text("100-0001").b));
    // Emptied before loading so that the record just written to HONTEN.LST is the only one in the
    // main list.
    Masters().honten.Main().DeleteAll();
    ASSERT_TRUE(Masters().honten.LoadHonten());
    // The picker gets the current id by reference, overwrites it with the chosen one and returns
    // true. It is handed 3, the id the dialog was opened with, and answers 7, the id of the loaded
    // head office.
    CViewCredit::PickHeadOffice() = [](int& id) {
        EXPECT_EQ(id, 3);
        id = 7;
        return true;
    };
    CViewCredit dlg;
    dlg.m_mode = 1;
    dlg.m_hontenId = 3;
    CUiDriver::Instance().OnDialog(CViewCredit::IDD, [&](CDialogDriver& d) {
        d.Click(CCreditForm::IDC_HONTEN_EDIT);
        // The picker returned nothing but the id 7, so these four texts have to come from looking
        // that id up in Masters().honten.
        EXPECT_EQ(d.Text(CCreditForm::IDC_HONTEN_NAME), "本店株式会社");
        EXPECT_EQ(d.Text(CCreditForm::IDC_HONTEN_POSTAL), "100-0001");
        EXPECT_EQ(d.Text(CCreditForm::IDC_HONTEN_ADDRESS), "東京都千代田区1");
        EXPECT_EQ(d.Text(CCreditForm::IDC_HONTEN_REP), "代表太郎");
        d.Click(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_hontenId, 7);
    // The fixture's own TearDown deals with creditors, so the head office loaded here is removed
    // by the test.
    Masters().honten.Main().DeleteAll();
}

TEST_F(CreditDialogs, ChangeAddressListsEachBranchOnceAndPrefersTheUserRecord) {
    // Six rows come down to two branches. Codes 12 and 4098 have a nonzero second field and are
    // left out, 13 has another short name, and 10 and 4097 share the branch 新宿支店 and make one
    // entry; 11 is the other.
    LoadLists({{10, 0, "アコム", "新宿支店", "アコム株式会社 新宿", "", "東京都新宿区1", "", "03-1", "", 0},
               {11, 0, "アコム", "渋谷支店", "アコム株式会社", "", "東京都渋谷区2", "", "03-2", "", 0},
               {12, 1, "アコム", "消えた支店", "", "", "東京都", "", "", "", 0},
               {13, 0, "プロミス", "池袋支店", "", "", "東京都豊島区", "", "", "", 0}},
              {{4097, 0, "アコム", "新宿支店", "アコム株式会社（利用者）", "", "東京都新宿区9", "ビル", "03-9", "", 0},
               {4098, 2, "アコム", "削除支店", "", "", "", "", "", "", 0}});
    CChangeAddress dlg;
    dlg.m_shortName = "アコム";
    CUiDriver::Instance().OnDialog(CChangeAddress::IDD, [&](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "担当窓口の変更");
        EXPECT_EQ(d.Text(CChangeAddress::IDC_NAME), "アコム");
        // OK stays disabled until a branch is selected, so the dialog cannot close with OK and no
        // creditor.
        EXPECT_FALSE(d.IsEnabled(IDOK));
        EXPECT_EQ(dlg.m_list.GetCount(), 2);
        d.SelectString(CChangeAddress::IDC_BRANCHES, "新宿支店");
        // The text shows which record won: the name, 東京都新宿区9 and 03-9 are those of user record
        // 4097, while maker record 10 has 東京都新宿区1 and 03-1. The building follows the address
        // without a space.
        EXPECT_EQ(d.Text(CChangeAddress::IDC_INFO), "アコム株式会社（利用者）\n東京都新宿区9ビル\n(TEL:03-9)");
        EXPECT_TRUE(d.IsEnabled(IDOK));
        EXPECT_TRUE(SaveDialogShot(d, "CChangeAddress"));
        d.Click(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_NE(dlg.m_pCredit, nullptr);
    EXPECT_EQ(dlg.m_pCredit->code, 4097);
}

// A CREDIT.LST import the other PC's hold kept from the file: its rows still waiting for their codes
// (one without a code, a later one of a code) are not among the branches offered; the row naming its
// own code is.
TEST_F(CreditDialogs, ChangeAddressOffersNoImportedRowWaitingForItsCode) {
    LoadLists({{10, 0, "アコム", "新宿支店", "アコム株式会社", "", "東京都新宿区1", "", "03-1", "", 0}}, {});
    // The first row names its own code 10, the second has no code, and the third repeats 10 with a
    // different branch. Only the first is complete without a new code being given out.
    WriteBytes(dir / "in.csv", CString("10,0,アコム株式会社,新宿支店,アコム,東京都,,東京都新宿区1,,03-1,,0\r\n"
                                       ",0,アコム株式会社,渋谷支店,アコム,東京都,,東京都渋谷区2,,03-2,,0\r\n"
                                       "10,0,アコム株式会社,池袋支店,アコム,東京都,,東京都豊島区3,,03-3,,0\r\n")
                                   .str());
    {
        // Denying writes to others makes the import fail at saving, which is why it returns false.
        // The inner block ends the hold before the dialog opens.
        CFile hold;
        ASSERT_TRUE(hold.Open(CString(Other("CREDIT.LST").c_str()), CFile::modeRead | CFile::shareDenyWrite));
        CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
        EXPECT_FALSE(Masters().credits.ImportCreditCsv(dir.Path("in.csv")));
    }
    CChangeAddress dlg;
    dlg.m_shortName = "アコム";
    CUiDriver::Instance().OnDialog(CChangeAddress::IDD, [&](CDialogDriver& d) {
        EXPECT_EQ(dlg.m_list.GetCount(), 1);
        // The count alone would not show which row survived; this makes sure it is the branch of
        // code 10.
        EXPECT_GE(dlg.m_list.FindStringExact(-1, "新宿支店"), 0);
        d.Click(IDCANCEL);
    });
    dlg.DoModal();
}

TEST_F(CreditDialogs, NewBranchProposesTheNameBeforeAHalfWidthSpace) {
    struct Case {
        // Only a half-width space separates the company from the branch. With a full-width space
        // the whole official name is proposed unchanged.
        const char* official;
        const char* proposed;
    } cases[] = {{"アコム株式会社 新宿", "アコム株式会社"}, {"アコム株式会社　新宿", "アコム株式会社　新宿"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.official);
        LoadLists({{10, 0, "アコム", "新宿支店", c.official, "", "東京都新宿区1", "", "", "", 0}}, {});
        CChangeAddress dlg;
        dlg.m_shortName = "アコム";
        // The click on the new-branch button runs the CNewCredit script below to its end before it
        // returns, so the Cancel that follows closes the outer dialog after the inner one.
        CUiDriver::Instance().OnDialog(CChangeAddress::IDD, [&](CDialogDriver& d) { d.Click(CChangeAddress::IDC_NEW_BRANCH); d.Click(IDCANCEL); });
        CUiDriver::Instance().OnDialog(CNewCredit::IDD, [&](CDialogDriver& d) {
            EXPECT_EQ(d.Text(CCreditForm::IDC_OFFICIAL), c.proposed);
            EXPECT_EQ(d.Text(CCreditForm::IDC_SHORT), "アコム");
            EXPECT_EQ(d.Text(CCreditForm::IDC_HONTEN_ID), "65535");
            d.Click(IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        // Cancelling both dialogs hands over no creditor.
        EXPECT_EQ(dlg.m_pCredit, nullptr);
    }
}

TEST_F(CreditDialogs, NewBranchForThisCaseOnlyTakesTheNextFreeNegativeId) {
    LoadLists({}, {});
    CCust cust;
    // The case already uses the ids -1 and -2, so the next free one is -3. Negative ids belong to
    // creditors known to this case alone.
    for (int id : {-1, -2}) {
        auto* s = new CSaikens;
        s->claimId = id;
        s->credit.code = id;
        cust.CreditList.Add(s);
    }
    CChangeAddress dlg;
    dlg.m_shortName = "個人";
    dlg.m_pCust = &cust;
    CUiDriver::Instance().OnDialog(CChangeAddress::IDD, [&](CDialogDriver& d) {
        d.Click(CChangeAddress::IDC_NEW_BRANCH);
        // Coming back from a finished CNewCredit is enough to enable OK; no branch has to be
        // picked from the list.
        EXPECT_TRUE(d.IsEnabled(IDOK));
        d.Click(IDOK);
    });
    CUiDriver::Instance().OnDialog(CNewCredit::IDD, [&](CDialogDriver& d) {
        d.SetText(CCreditForm::IDC_OFFICIAL, "山田太郎");
        d.SetText(CCreditForm::IDC_BRANCH, "山田太郎");
        // Clearing this box is what keeps the creditor in the case. Left checked, as in the next
        // test, it would go into the user list.
        d.Check(CCreditForm::IDC_REGISTER, false);
        d.Click(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_NE(dlg.m_pCredit, nullptr);
    EXPECT_EQ(dlg.m_pCredit->code, -3);
    EXPECT_EQ(dlg.m_pCredit->flags, 0x800000);
    EXPECT_EQ(Masters().credits.UserCredits().GetSize(), 0);
    EXPECT_EQ(AppServices().dirtyMask & 0x200, 0u);
    // The user list stayed empty, so nothing else in the database holds this record and the test
    // has to delete it.
    delete dlg.m_pCredit;
}

TEST_F(CreditDialogs, NewBranchRegisteredGoesIntoTheUserList) {
    LoadLists({{10, 0, "アコム", "新宿支店", "アコム株式会社", "", "東京都新宿区1", "", "", "", 0}}, {});
    CChangeAddress dlg;
    dlg.m_shortName = "アコム";
    CUiDriver::Instance().OnDialog(CChangeAddress::IDD, [&](CDialogDriver& d) {
        d.Click(CChangeAddress::IDC_NEW_BRANCH);
        d.Click(IDOK);
    });
    CUiDriver::Instance().OnDialog(CNewCredit::IDD, [&](CDialogDriver& d) {
        // The official name is not typed, yet OK goes through, because the dialog opens with the
        // name proposed from the company's existing branch.
        d.SetText(CCreditForm::IDC_BRANCH, "上野支店");
        d.SetText(CCreditForm::IDC_ADDRESS, "東京都台東区１");
        d.Click(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_NE(dlg.m_pCredit, nullptr);
    CCreditDatabase& db = Masters().credits;
    ASSERT_EQ(db.UserCredits().GetSize(), 1);
    // The dialog hands out the very record the user list holds, not a copy, so unlike in the test
    // before it must not be deleted here.
    EXPECT_EQ(db.UserCredits()[0], dlg.m_pCredit);
    EXPECT_EQ(dlg.m_pCredit->branchName, "上野支店");
    // The full-width １ typed in the address is stored as a half-width 1.
    EXPECT_EQ(dlg.m_pCredit->address1, "東京都台東区1");
    // A registered branch gets a positive code of its own and does not reuse the 10 of the branch
    // it was proposed from.
    EXPECT_NE(dlg.m_pCredit->code, 10);
    EXPECT_GT(dlg.m_pCredit->code, 0);
    EXPECT_TRUE(std::filesystem::exists(Data("USER.LST")));
    // Saved: reading the file back finds the new branch.
    db.ClearUserCredits();
    ASSERT_TRUE(db.LoadUserCredits());
    ASSERT_EQ(db.UserCredits().GetSize(), 1);
    EXPECT_EQ(db.UserCredits()[0]->branchName, "上野支店");
}

}  // namespace
