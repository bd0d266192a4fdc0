/*
 * Exercises the head-office picker with its name search, editor and repair, the automatic
 * assignment of head offices to creditors, and the postal lookup behind the address entry. The
 * fixture puts known head offices into the shared Masters().honten and saves them, so a test can
 * compare memory with what a freshly loaded database reads from disk. Scripts and message answers
 * are queued before DoModal and used up by the dialogs as they open, nested ones included. Tests
 * of the automatic assignment also hold, damage or remove CREDIT.LST, and those that replace the
 * sleep, progress or message hooks must put them back themselves.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "controls/AddressChoice.h"
#include "controls/ProgressWnd.h"
#include "core/File.h"
#include "core/Time.h"
#include "gui/LongWork.h"
#include "masters/CreditDatabase.h"
#include "masters/HontenDatabase.h"
#include "masters/Masters.h"
#include "masters/dialogs/HeadOfficeDialogs.h"
#include "masters/dialogs/PostalLookup.h"
#include "masters/dialogs/tests/DialogTestSupport.h"
#include "masters/tests/MastersTestSupport.h"
#include "masters/tests/PostCodeFixture.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "testing/MessageBoxDriver.h"
#include "testing/TempFolder.h"
#include "testing/UiDriver.h"

namespace {

// The record is allocated for the caller, who hands it to one of the head-office lists; the
// fixture later empties those with DeleteAll. The registration number is not set here.
CHonten* MakeHonten(int id, const char* name, const char* address, const char* rep, const char* postal) {
    auto* h = new CHonten;
    h->id = id;
    h->name = name;
    h->address = address;
    h->representative = rep;
    h->postalCode = postal;
    return h;
}

// Each test starts with the ids 1 and 2 in the main list and 4097 in the user list. Many expected
// numbers follow from this: the next free user id is 4098, and the user record stands third in the
// picker.
class HeadOfficeDialogs : public MastersTest {
protected:
    void SetUp() override {
        MastersTest::SetUp();
        CHontenDatabase& db = Masters().honten;
        db.Main().Add(MakeHonten(1, "甲銀行", "東京都千代田区1-1", "甲野一郎", "100-0001"));
        db.Main().Add(MakeHonten(2, "乙信販", "大阪府大阪市北区1", "乙野二郎", "530-0001"));
        db.User().Add(MakeHonten(4097, "丙銀行", "京都府京都市1", "丙野三郎", "600-0001"));
        // Written to disk as well, because several tests read HONTEN.LST or the user list back and
        // compare it with what the dialog did.
        ASSERT_TRUE(db.SaveHonten());
        ASSERT_TRUE(db.SaveUserHonten());
    }
    void TearDown() override {
        // The dialogs change the shared lists directly, so head offices and creditors are emptied
        // here whatever the test did to them.
        Masters().honten.Main().DeleteAll();
        Masters().honten.User().DeleteAll();
        Masters().credits.ClearCredits();
        Masters().credits.ClearUserCredits();
        MastersTest::TearDown();
    }
    // Gives the names in list order, so comparing the result checks the order and the number of
    // records too.
    static std::vector<CString> Names(CRecList<CHonten>& list) {
        std::vector<CString> out;
        for (INT_PTR i = 0; i < list.GetSize(); ++i) out.push_back(list[i]->name);
        return out;
    }
};

TEST_F(HeadOfficeDialogs, NoHeadOfficeStartsInModeZeroAndReturnsNone) {
    // Both 0 and 65535 mean no head office on the way in, but the dialog always gives back 65535.
    for (int start : {0, 65535}) {
        CSelHonten dlg;
        dlg.m_hontenId = start;
        CUiDriver::Instance().OnDialog(CSelHonten::IDD, [&](CDialogDriver& d) {
            EXPECT_EQ(d.Caption(), "本店選択");
            EXPECT_TRUE(d.IsChecked(CSelHonten::IDC_MODE_NONE));
            EXPECT_FALSE(d.IsEnabled(CSelHonten::IDC_LIST));
            EXPECT_FALSE(d.IsEnabled(CSelHonten::IDC_NAME));
            EXPECT_EQ(d.Text(CSelHonten::IDC_NAME), "");
            EXPECT_FALSE(d.IsVisible(IDC_ADDRESS_CHANGED));
            d.Click(IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_hontenId, 65535);
    }
}

TEST_F(HeadOfficeDialogs, OpensOnTheCurrentHeadOfficeAndPicksUserEntriesBehindTheMainList) {
    CSelHonten dlg;
    // An id that is found opens the picker in select mode with that record's fields filled in.
    dlg.m_hontenId = 2;
    CUiDriver::Instance().OnDialog(CSelHonten::IDD, [&](CDialogDriver& d) {
        EXPECT_TRUE(d.IsChecked(CSelHonten::IDC_MODE_SELECT));
        EXPECT_EQ(d.Text(CSelHonten::IDC_NAME), "乙信販");
        EXPECT_EQ(d.Text(CSelHonten::IDC_ADDRESS), "大阪府大阪市北区1");
        EXPECT_EQ(d.Text(CSelHonten::IDC_POSTAL), "530-0001");
        EXPECT_TRUE(d.IsEnabled(CSelHonten::IDC_LIST));
        EXPECT_TRUE(SaveDialogShot(d, "CSelHonten"));
        d.Select(CSelHonten::IDC_LIST, 2);  // behind the two main names: the user list's first
        EXPECT_EQ(d.Text(CSelHonten::IDC_NAME), "丙銀行");
        EXPECT_EQ(d.Text(CSelHonten::IDC_REP), "丙野三郎");
        d.Click(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The list runs through the main records and then the user records: position 2 less the two
    // main records is position 0 of the user list, which is id 4097.
    EXPECT_EQ(dlg.m_hontenId, 4097);
}

TEST_F(HeadOfficeDialogs, NameSearchListsMatchingNamesAndHidesTheNumber) {
    CSelHonten dlg;
    CUiDriver::Instance().OnDialog(CSelHonten::IDD, [&](CDialogDriver& d) {
        // The click returns only after the CSelectOne script further down has finished, so the
        // checks that follow already see the name chosen there.
        d.Click(CSelHonten::IDC_SEARCH);
        EXPECT_TRUE(d.IsChecked(CSelHonten::IDC_MODE_SELECT));
        EXPECT_EQ(d.Text(CSelHonten::IDC_NAME), "丙銀行");
        auto* combo = static_cast<CComboBox*>(d.Item(CSelHonten::IDC_LIST));
        // The choice is also carried over to the picker's own list, where the user record stands
        // behind the two main ones.
        EXPECT_EQ(combo->GetCurSel(), 2);
        d.Click(IDOK);
    });
    CUiDriver::Instance().OnDialog(CSelectOne::IDD, [&](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "本店検索");
        auto* list = static_cast<CListBox*>(d.Item(CSelectOne::IDC_LIST));
        // Nothing is listed until a search is run.
        EXPECT_EQ(list->GetCount(), 0);
        d.SetText(CSelectOne::IDC_TEXT, "銀行");
        d.Click(CSelectOne::IDC_SEARCH);
        // 銀行 occurs in 甲銀行 and 丙銀行 but not in 乙信販. The user list is searched along with the main
        // one.
        ASSERT_EQ(list->GetCount(), 2);
        for (int i = 0; i < 2; ++i) {
            // A tab would mean that something besides the name shows in the row.
            EXPECT_EQ(list->GetText(i).Find('\t'), -1);
            EXPECT_NE(list->GetText(i).Find("銀行"), -1);
        }
        // Looked up by its text, so the test does not depend on the order in which the matches are
        // listed.
        d.Select(CSelectOne::IDC_LIST, list->FindStringExact(-1, "丙銀行"));
        d.Click(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_hontenId, 4097);
}

TEST_F(HeadOfficeDialogs, OkChecksTheFieldsInOrder) {
    // Each row leaves exactly one field empty, so the message tells which check refused the OK.
    struct Case {
        const char *name, *address, *rep, *message;
    } cases[] = {
        {"新会社", "", "代表", "本店所在地が未入力です"},
        {"", "東京都", "代表", "商号（本店名）が不明です"},
        {"新会社", "東京都", "", "代表取締役が不明です"},
    };
    for (const Case& c : cases) {
        CSelHonten dlg;
        CUiDriver::Instance().OnDialog(CSelHonten::IDD, [&](CDialogDriver& d) {
            // The mode is switched before anything is typed; a new head office is entered through
            // these same boxes, and the address helpers are enabled with them.
            d.Check(CSelHonten::IDC_MODE_NEW);
            EXPECT_TRUE(d.IsEnabled(CHontenAddressEntry::IDC_CANDIDATES));
            d.SetText(CSelHonten::IDC_NAME, c.name);
            d.SetText(CSelHonten::IDC_ADDRESS, c.address);
            d.SetText(CSelHonten::IDC_REP, c.rep);
            d.Click(IDOK);
            EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), c.message);
            // The dialog is still open after the refusal and has to be closed by the script.
            d.Click(IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
}

TEST_F(HeadOfficeDialogs, NewRegistrationTakesAFreeUserIdAndOverwritesOnlyWhenAsked) {
    CSelHonten dlg;
    CUiDriver::Instance().OnDialog(CSelHonten::IDD, [&](CDialogDriver& d) {
        d.Check(CSelHonten::IDC_MODE_NEW);
        d.SetText(CSelHonten::IDC_NAME, "丁ファイナンス");
        d.SetText(CSelHonten::IDC_ADDRESS, "東京都港区芝１－２");
        d.SetText(CSelHonten::IDC_REP, "丁野四郎");
        d.Click(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // 4097 is taken by the fixture's user record, so the new one gets 4098.
    EXPECT_EQ(dlg.m_hontenId, 4098);
    // A separate database reads the file, which shows that OK saved the new record and did not
    // just add it in memory.
    CHontenDatabase back;
    back.LoadUserHonten();
    ASSERT_EQ(Names(back.User()), (std::vector<CString>{"丙銀行", "丁ファイナンス"}));
    // The address is stored with half-width digits and hyphen: １－２ becomes 1-2.
    EXPECT_EQ(back.User()[1]->address, "東京都港区芝1-2");

    // The same name again: No keeps the dialog open, Yes overwrites the main list's record.
    CSelHonten again;
    // The answers are used in the order they are queued: No goes to the first OK and Yes to the
    // second.
    CUiDriver::Instance().AnswerMessageBox(IDNO);
    CUiDriver::Instance().AnswerMessageBox(IDYES);
    CUiDriver::Instance().OnDialog(CSelHonten::IDD, [&](CDialogDriver& d) {
        d.Check(CSelHonten::IDC_MODE_NEW);
        d.SetText(CSelHonten::IDC_NAME, "甲銀行");
        d.SetText(CSelHonten::IDC_ADDRESS, "東京都中央区1");
        d.SetText(CSelHonten::IDC_REP, "新代表");
        d.Click(IDOK);
        EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), "[甲銀行]は既に登録されています。上書きしますか？");
        d.Click(IDOK);
    });
    EXPECT_EQ(again.DoModal(), IDOK);
    // Overwriting keeps the existing id 1, so creditors that refer to this head office still find
    // it; no user record is made for it.
    EXPECT_EQ(again.m_hontenId, 1);
    CHontenDatabase main;
    main.LoadHonten();
    EXPECT_EQ(main.Main()[0]->representative, "新代表");
}

TEST_F(HeadOfficeDialogs, SelectModeOffersToRegisterAnUnknownName) {
    CSelHonten dlg;
    // Starts on a known company so that there is an old id that could be returned by mistake once
    // the name is typed over.
    dlg.m_hontenId = 1;
    CUiDriver::Instance().AnswerMessageBox(IDNO);
    CUiDriver::Instance().AnswerMessageBox(IDYES);
    CUiDriver::Instance().OnDialog(CSelHonten::IDD, [&](CDialogDriver& d) {
        d.SetText(CSelHonten::IDC_NAME, "どこにもない会社");
        d.Click(IDOK);  // No: the dialog stays, the old company's id is not kept silently
        EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), "[どこにもない会社]は登録されていません。新規登録しますか？");
        d.Click(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // After Yes the unknown name is registered in the user list with the next free id, 4098, and
    // that id replaces the 1 the dialog was opened with.
    EXPECT_EQ(dlg.m_hontenId, 4098);
    CHontenDatabase back;
    back.LoadUserHonten();
    EXPECT_EQ(Names(back.User()), (std::vector<CString>{"丙銀行", "どこにもない会社"}));
}

TEST_F(HeadOfficeDialogs, EditorChangesTheRecordAndMarksItsList) {
    CSelHonten dlg;
    dlg.m_hontenId = 4097;
    CUiDriver::Instance().OnDialog(CSelHonten::IDD, [&](CDialogDriver& d) {
        // The editor runs inside this click. The next line shows that the picker's boxes are
        // refreshed from the changed record as soon as it closes.
        d.Click(CSelHonten::IDC_EDIT);
        EXPECT_EQ(d.Text(CSelHonten::IDC_REP), "丙野新");
        d.Click(IDCANCEL);
    });
    CUiDriver::Instance().OnDialog(CModifyHonten::IDD, [&](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "本店情報の修正");
        EXPECT_EQ(d.Text(CModifyHonten::IDC_NAME), "丙銀行");
        d.SetText(CModifyHonten::IDC_REP, "丙野新");
        d.SetText(CModifyHonten::IDC_LICENCE, "近畿(1)第1号");
        d.Click(IDOK);
    });
    // Cancelling the picker does not undo the editor: its OK has already changed the record, as
    // the next check shows.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(Masters().honten.User()[0]->registrationNumber, "近畿(1)第1号");
    // Both bits are looked at together, so the check fails if 0x400 is missing and also if 0x004
    // is set. The changed record is in the user list.
    EXPECT_EQ(AppServices().dirtyMask & 0x404u, 0x400u);

    CSelHonten none;
    // With no head office there is nothing to correct: the button answers with a message, and no
    // editor script is queued because none may open.
    none.m_hontenId = 0;
    CUiDriver::Instance().OnDialog(CSelHonten::IDD, [&](CDialogDriver& d) {
        d.Click(CSelHonten::IDC_EDIT);
        EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), "本店が登録されていません");
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(none.DoModal(), IDCANCEL);
}

// A head office is known by its name: correcting one (or entering a new one) with the name emptied
// or blanks alone is refused with the message for a missing name, the dialog open on the name box
// and the record as it was.
TEST_F(HeadOfficeDialogs, AHeadOfficeKeepsAName) {
    const CHonten* h = Masters().honten.FindHonten(4097);
    ASSERT_NE(h, nullptr);
    // A copy, so that the comparison after each dialog is with the name the record had before any
    // of them ran.
    const CString name = h->name;
    using Script = std::function<void(CDialogDriver&)>;
    // The same checks run over both places where a name can be emptied. Each entry says which
    // dialog the script runs in, which box holds the name there, and how to get to that dialog.
    const struct {
        UINT dialog;
        int box;
        std::function<void(Script)> open;  // runs the script on the dialog
    } ways[] = {
        {CModifyHonten::IDD, CModifyHonten::IDC_NAME,
         [](Script script) {
             // The editor is reached only through the picker, so two scripts are queued: the outer
             // one clicks Edit and then cancels, and the one under test runs in between.
             CSelHonten dlg;
             dlg.m_hontenId = 4097;
             CUiDriver::Instance().OnDialog(CSelHonten::IDD, [](CDialogDriver& d) {
                 d.Click(CSelHonten::IDC_EDIT);
                 d.Click(IDCANCEL);
             });
             CUiDriver::Instance().OnDialog(CModifyHonten::IDD, script);
             dlg.DoModal();
         }},
        {CSelHonten::IDD, CSelHonten::IDC_NAME,
         [](Script script) {
             CSelHonten dlg;
             CUiDriver::Instance().OnDialog(CSelHonten::IDD, script);
             dlg.DoModal();
         }},
    };
    for (const auto& w : ways)
        for (const char* typed : {"", "　", " \t　"}) {
            SCOPED_TRACE("dialog " + std::to_string(w.dialog) + " [" + typed + "]");
            CUiDriver::Instance().Reset();
            const INT_PTR heads = Masters().honten.User().GetSize();
            // Starts as true so that a script that never ran fails the check below instead of
            // passing unnoticed.
            bool ended = true, focused = false;
            CString kept;
            w.open([&](CDialogDriver& d) {
                if (w.dialog == CSelHonten::IDD) {
                    // The other two fields are filled in so that the name is the only thing OK can
                    // refuse.
                    d.Check(CSelHonten::IDC_MODE_NEW);
                    d.SetText(CSelHonten::IDC_ADDRESS, "東京都千代田区");
                    d.SetText(CSelHonten::IDC_REP, "代表者");
                }
                d.SetText(w.box, typed);
                d.Click(IDOK);
                CUiDriver::Pump();
                ended = d.Dialog().IsEnded();
                // If the dialog did end, its boxes are not touched any more; ended is then
                // reported as the failure.
                if (ended) return;
                kept = d.Text(w.box);
                focused = CWnd::GetFocus() == d.Item(w.box);
                d.Click(IDCANCEL);
            });
            EXPECT_FALSE(ended);
            // The refused text stays in the box exactly as typed; the blanks are not trimmed away.
            EXPECT_EQ(kept, CString(typed));
            EXPECT_TRUE(focused);
            EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), "商号（本店名）が不明です");
            EXPECT_EQ(Masters().honten.FindHonten(4097)->name, name);
            // An unchanged count shows that the refused entry was not added, and the line before
            // that the existing record kept its name.
            EXPECT_EQ(Masters().honten.User().GetSize(), heads);
        }
}

// A new head office's address and representative are asked for as its name is: blanks alone (a tab
// among full-width blanks too) are refused like nothing typed, and no head office is added.
TEST_F(HeadOfficeDialogs, ANewHeadOfficeOfBlankAddressOrRepresentativeIsRefused) {
    // One row for each of the two fields, with the message that belongs to it; every row is tried
    // with nothing typed and with two kinds of blanks.
    const struct {
        int box;
        const char* message;
    } boxes[] = {{CSelHonten::IDC_ADDRESS, "本店所在地が未入力です"}, {CSelHonten::IDC_REP, "代表取締役が不明です"}};
    for (const auto& b : boxes)
        for (const char* typed : {"", "　", " \t　"}) {
            SCOPED_TRACE(std::to_string(b.box) + " [" + typed + "]");
            CUiDriver::Instance().Reset();
            const INT_PTR heads = Masters().honten.User().GetSize();
            // True until the script says otherwise, so the test cannot pass without the script
            // having run.
            bool ended = true;
            CSelHonten dlg;
            CUiDriver::Instance().OnDialog(CSelHonten::IDD, [&](CDialogDriver& d) {
                d.Check(CSelHonten::IDC_MODE_NEW);
                d.SetText(CSelHonten::IDC_NAME, "株式会社空白商事");
                d.SetText(CSelHonten::IDC_ADDRESS, "東京都千代田区");
                d.SetText(CSelHonten::IDC_REP, "代表者");
                // Overwrites one of the boxes filled just above. The other two stay valid, so the
                // message can only come from the box being tried.
                d.SetText(b.box, typed);
                d.Click(IDOK);
                CUiDriver::Pump();
                ended = d.Dialog().IsEnded();
                // Needed only when OK was refused; a dialog that accepted the entry is already
                // over.
                if (!ended) d.Click(IDCANCEL);
            });
            dlg.DoModal();
            EXPECT_FALSE(ended);
            EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), b.message);
            EXPECT_EQ(Masters().honten.User().GetSize(), heads);
        }
}

TEST_F(HeadOfficeDialogs, AddressPopupsOpenAndCloseWithTheirButtons) {
    CSelHonten dlg;
    CUiDriver::Instance().OnDialog(CSelHonten::IDD, [&](CDialogDriver& d) {
        d.Check(CSelHonten::IDC_MODE_NEW);
        // The postal search needs an address and says so. The candidates button below works
        // without one.
        d.Click(CHontenAddressEntry::IDC_POSTAL_FIND);
        EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), "住所を先に入力してください");
        d.Click(CHontenAddressEntry::IDC_CANDIDATES);
        // An empty address is offered the prefectures.
        EXPECT_EQ(dlg.AddressEntry().PopupState(), 1);
        // While a popup is open both buttons are disabled, so a second popup cannot be started
        // over the first.
        EXPECT_FALSE(d.IsEnabled(CHontenAddressEntry::IDC_CANDIDATES));
        EXPECT_FALSE(d.IsEnabled(CHontenAddressEntry::IDC_POSTAL_FIND));
        CAddressChoice1Dlg* popup = dlg.AddressEntry().CandidatePopup();
        ASSERT_NE(popup, nullptr);
        // Stands in for a choice made in the popup: the text is set there, and the notification
        // makes the dialog copy it into its address box.
        popup->addressText = "東京都";
        d.Dialog().SendMessage(WM_COMMAND, IDC_ADDRESS_CHANGED, 0);
        EXPECT_EQ(d.Text(CSelHonten::IDC_ADDRESS), "東京都");
        // Closing also goes through a notification to the dialog, which sets the state back to 0
        // and enables the buttons again.
        d.Dialog().SendMessage(WM_COMMAND, IDC_ADDRESS_CLOSE, 0);
        EXPECT_EQ(dlg.AddressEntry().PopupState(), 0);
        EXPECT_TRUE(d.IsEnabled(CHontenAddressEntry::IDC_CANDIDATES));
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(HeadOfficeDialogs, RepairButtonAsksRunsAndReports) {
    // Differs from the fixture's 甲銀行 only by the 株式会社 in front, which makes the two candidates for
    // merging. It also brings the main list to three records.
    Masters().honten.Main().Add(MakeHonten(10, "株式会社甲銀行", "東京都", "代表", ""));
    ASSERT_TRUE(Masters().honten.SaveHonten());
    CSelHonten dlg;
    // No is for the first click on the repair button and Yes for the second.
    CUiDriver::Instance().AnswerMessageBox(IDNO);
    CUiDriver::Instance().AnswerMessageBox(IDYES);
    CUiDriver::Instance().OnDialog(CSelHonten::IDD, [&](CDialogDriver& d) {
        d.Click(CSelHonten::IDC_REPAIR);  // declined: nothing runs
        EXPECT_EQ(Masters().honten.Main().GetSize(), 3);
        d.Click(CSelHonten::IDC_REPAIR);
        EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), "処理完了");
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // 甲銀行 (1) and 株式会社甲銀行 (10) name one company: the smaller id goes into the larger.
    EXPECT_EQ(dlg.m_repair.merges, (std::vector<std::pair<int, int>>{{1, 10}}));
    CHontenDatabase back;
    back.LoadHonten();
    // Read back from disk: of the three records the one with id 1 is gone, and the other two keep
    // their order.
    EXPECT_EQ(Names(back.Main()), (std::vector<CString>{"乙信販", "株式会社甲銀行"}));
}

// A case the repair cannot open is named once, in the picker's warning; the cases it only reads to
// see whether they use a merged head office say nothing.
TEST_F(HeadOfficeDialogs, RepairNamesACaseItCouldNotOpenOnce) {
    Masters().honten.Main().Add(MakeHonten(10, "株式会社甲銀行", "東京都", "代表", ""));
    ASSERT_TRUE(Masters().honten.SaveHonten());
    // Makes a case with a single creditor at the given head office, saves it under the temporary
    // folder and adds it to the global case list, where the repair looks for users of a merged
    // head office.
    auto debtor = [&](const char* file, const char* name, int headOffice) {
        auto* c = new CCust;
        c->Name = name;
        c->filePath = dir.Path(file);
        auto* s = new CSaikens;
        s->credit.headOfficeId = headOffice;
        c->CreditList.Add(s);
        EXPECT_TRUE(c->SaveToFile());
        AppServices().custList->Add(c);
        return c;
    };
    // Head office 1 is merged into 10, so the three cases differ in what the repair has to do: the
    // first uses 2 and is not concerned, the second has to be moved, and the third uses 1 but is
    // withdrawn.
    debtor("DATA/A.CUS", "他社一郎", 2);
    CCust* moved = debtor("DATA/B.CUS", "付替二郎", 1);
    CCust* gone = debtor("DATA/C.CUS", "削除三郎", 1);
    gone->flags |= CCust::flagWithdrawn;
    // Saved again so that the flag is in the file too and not only in memory.
    ASSERT_TRUE(gone->SaveToFile());
    CSelHonten dlg;
    CUiDriver::Instance().AnswerMessageBox(IDYES);
    CUiDriver::Instance().OnDialog(CSelHonten::IDD, [&](CDialogDriver& d) {
        // Only the boxes shown after this point are compared, so the list below is exactly what
        // the repair itself said.
        const size_t before = CUiDriver::Instance().MessageBoxes().size();
        d.Click(CSelHonten::IDC_REPAIR);
        std::vector<CString> texts;
        const auto& boxes = CUiDriver::Instance().MessageBoxes();
        for (size_t i = before; i < boxes.size(); ++i) texts.push_back(boxes[i].text);
        // Three boxes in this order: the question, one warning that names only the withdrawn case,
        // and the closing word. The case at head office 2 is not mentioned.
        EXPECT_EQ(texts, (std::vector<CString>{
                             "仮登録されている本店が登録されていないか調査し，設定を行います。\n処理には少し時間がかかります。開始してもよろしいですか？",
                             "次の債務者のデータは開けなかったため，本店情報を変更できませんでした。\n削除三郎", "処理完了"}));
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    CCust reread;
    // A fresh object reads the file, which shows that the creditor's move from head office 1 to 10
    // was saved and not just made in memory.
    reread.filePath = moved->filePath;
    ASSERT_EQ(reread.ReloadIfNewer(true), 1);
    ASSERT_EQ(reread.CreditList.GetSize(), 1);
    EXPECT_EQ(reread.CreditList[0]->credit.headOfficeId, 10);
    // The case list holds the pointers made by debtor, and the test deletes them itself.
    for (INT_PTR i = 0; i < AppServices().custList->GetSize(); ++i) delete AppServices().custList->GetAt(i);
}

// Replaces the reading of the Shift key by a member, so a test picks the pass without a keyboard:
// false runs the adjustment and true the pass over the roster file.
class ScriptedAdjust : public CAdjustHonten {
public:
    bool shift = false;

protected:
    bool ShiftHeld() const override { return shift; }
};

TEST_F(HeadOfficeDialogs, AutoFixShowsTheMainListAndRunsEitherPass) {
    // The first creditor belongs to head office 1; the second has none, and no head office bears
    // its name, so the adjustment has to ask about it.
    WriteBytes(Other("CREDIT.LST"),
               AsString(CreditListBytes({{1, 0, "甲", "本店", "甲銀行", "", "", "", "", "", 1},
                                         {2, 0, "未知", "本店", "未知の社", "", "", "", "", "", 65535}})));
    // The order matters: the roster pass works on the lists the adjustment has left behind, and
    // the checks at the end are on the outcome of both.
    for (bool shift : {false, true}) {
        SCOPED_TRACE(shift);
        ScriptedAdjust dlg;
        dlg.shift = shift;
        // Only the adjustment asks a question here. No means the lender no longer exists, and its
        // creditor is dropped.
        if (!shift) CUiDriver::Instance().AnswerMessageBox(IDNO);
        CUiDriver::Instance().OnDialog(CAdjustHonten::IDD, [&](CDialogDriver& d) {
            EXPECT_EQ(d.Caption(), "本店情報の自動付加");
            EXPECT_EQ(d.Text(CAdjustHonten::IDC_STATUS), "開始ボタンを押してください");
            EXPECT_EQ(d.Item(IDOK)->GetWindowText(), "開始");
            if (!shift) {
                auto* grid = static_cast<CFlxGrid*>(d.Item(CAdjustHonten::IDC_GRID));
                // The grid holds the two main records; the user record 4097 is not among them. It
                // is counted only before the adjustment, which removes one.
                EXPECT_EQ(grid->GetItemCount(), 2);
                EXPECT_TRUE(SaveDialogShot(d, "CAdjustHonten"));
            }
            d.Click(IDOK);
            // What the pass asked or said comes before the word that it is done.
            const auto& boxes = CUiDriver::Instance().MessageBoxes();
            ASSERT_GE(boxes.size(), 2u);
            // The last box is the closing word, so the one before it is what the pass itself asked
            // or complained of.
            EXPECT_EQ(boxes[boxes.size() - 2].text,
                      shift ? "日本貸金業協会名簿.TXTが読めません" : "未知の社は現在も存在していますか？");
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
    }
    // The adjustment dropped 乙信販 (no creditor) and the unknown lender; the roster pass without its
    // file changed nothing more; both lists were written.
    CHontenDatabase back;
    back.LoadHonten();
    EXPECT_EQ(Names(back.Main()), (std::vector<CString>{"甲銀行"}));
    CCreditDatabase credits;
    credits.LoadAllCredits();
    // The creditor without a head office went with the answer No; the one at 甲銀行 is left.
    ASSERT_EQ(credits.Credits().GetSize(), 1);
    EXPECT_EQ(credits.Credits()[0]->officialName, "甲銀行");
}

// Either pass reads the creditor list and works over every creditor as long work: the dialog
// takes nothing meanwhile, what the pass asks is asked while it runs, and the dialog closes saying
// how many creditors the pass changed.
TEST_F(HeadOfficeDialogs, AutoFixRunsAsLongWorkAndSaysWhatItDid) {
    const std::vector<CreditRow> usual = {{1, 0, "甲", "本店", "甲銀行", "", "", "", "", "", 1},
                                          {2, 0, "未知", "本店", "未知の社", "", "", "", "", "", 65535}};
    // The entries run one after the other on the same head offices, while CREDIT.LST is written
    // anew for each. In the first entry both creditors of code 5 sit at the other's head office,
    // hence two changes, and the unknown lender makes the one deletion. The later entries need
    // only 甲銀行, which the first leaves in place.
    const struct {
        const char* name;
        bool shift;
        std::vector<CreditRow> credits;
        const char* asked;
        const char* told;
    } passes[] = {
        // Two creditors sharing a code trade head offices (1 -> 2 and 2 -> 1): each of them changed
        // (first: the head offices are as the fixture gave them).
        {"the adjustment moving two creditors of one code onto each other's head office", false,
         {{5, 0, "乙", "本店", "乙信販", "", "", "", "", "", 1},
          {5, 0, "甲", "本店", "甲銀行", "", "", "", "", "", 2},
          {2, 0, "未知", "本店", "未知の社", "", "", "", "", "", 65535}},
         "未知の社は現在も存在していますか？",
         "本店情報の自動付加が終わりました。債権者の本店情報を変更したもの2件、追加したもの0件、削除したもの1件です。"},
        {"the adjustment", false, usual, "未知の社は現在も存在していますか？",
         "本店情報の自動付加が終わりました。債権者の本店情報を変更したもの0件、追加したもの0件、削除したもの1件です。"},
        {"the roster", true, usual, "日本貸金業協会名簿.TXTが読めません",
         "本店情報の自動付加が終わりました。債権者の本店情報を変更したもの0件、追加したもの0件、削除したもの0件です。"},
        // Two creditors of an older list share a code: each is counted once.
        {"the adjustment over two creditors sharing a code", false,
         {{1, 0, "甲", "本店", "甲銀行", "", "", "", "", "", 1},
          {1, 0, "甲", "支店", "甲銀行", "", "", "", "", "", 1},
          {2, 0, "未知", "本店", "未知の社", "", "", "", "", "", 65535}},
         "未知の社は現在も存在していますか？",
         "本店情報の自動付加が終わりました。債権者の本店情報を変更したもの0件、追加したもの0件、削除したもの1件です。"},
    };
    for (const auto& pass : passes) {
        SCOPED_TRACE(pass.name);
        CUiDriver::Instance().Reset();
        WriteBytes(Other("CREDIT.LST"), AsString(CreditListBytes(pass.credits)));
        ScriptedAdjust dlg;
        dlg.shift = pass.shift;
        // Both are set from hooks while the pass runs, since neither fact can be seen once DoModal
        // has returned.
        bool pumped = false, askedWhileRunning = false;
        // Called at the first moment the pass lets events through; the dialog has to be held by
        // the long work by then.
        CLongWork::OnFirstPumpForTest([&] { pumped = CLongWork::Holds(&dlg); });
        CMessageBoxDriver::Instance().OnEachMessageBox([&](const CString& text) {
            if (text == pass.asked) askedWhileRunning = CLongWork::Running();
        });
        if (!pass.shift) CUiDriver::Instance().AnswerMessageBox(IDNO);
        CUiDriver::Instance().OnDialog(CAdjustHonten::IDD, [&](CDialogDriver& d) { d.Click(IDOK); });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        // Both hooks capture local variables by reference, so they are taken out before those go
        // out of scope.
        CLongWork::OnFirstPumpForTest(nullptr);
        CMessageBoxDriver::Instance().OnEachMessageBox(nullptr);
        EXPECT_TRUE(pumped) << "the pass let no event through";
        EXPECT_TRUE(askedWhileRunning);
        // The long work has to be over once the dialog has closed, or later dialogs would still be
        // held.
        EXPECT_FALSE(CLongWork::Running());
        EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), pass.told);
    }
}

// The creditor list held by another PC when the pass writes it: the clerk is told why it could not
// be written and is not told the pass is done.
TEST_F(HeadOfficeDialogs, AutoFixWhoseCreditListCannotBeWrittenDoesNotSayItIsDone) {
    WriteBytes(Other("CREDIT.LST"),
               AsString(CreditListBytes({{1, 0, "甲", "本店", "甲銀行", "", "", "", "", "", 1},
                                         {2, 0, "未知", "本店", "未知の社", "", "", "", "", "", 65535}})));
    // Taken before the pass so that the file can be compared byte for byte afterwards.
    const std::string credits = ReadBytes(Other("CREDIT.LST"));
    CFile other;
    // Plays the other PC: the file can still be read, so the pass starts, but it cannot be opened
    // for writing.
    ASSERT_TRUE(other.Open(CString(Other("CREDIT.LST").c_str()), CFile::modeRead | CFile::shareDenyWrite));
    ScriptedAdjust dlg;
    // No drops the unknown creditor, so the pass has a change that it must try to write.
    CUiDriver::Instance().AnswerMessageBox(IDNO);
    CUiDriver::Instance().OnDialog(CAdjustHonten::IDD, [&](CDialogDriver& d) { d.Click(IDOK); });
    dlg.DoModal();
    other.Close();
    EXPECT_EQ(ReadBytes(Other("CREDIT.LST")), credits);
    // All boxes are searched and not only the last, so the word of completion may not appear
    // anywhere along the way.
    for (const auto& box : CUiDriver::Instance().MessageBoxes())
        EXPECT_EQ(box.text.Find("本店情報の自動付加が終わりました"), -1);
    // Which list was saved and which was not, and when the creditors go out.
    EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(),
              "本店データベース（HONTEN.LST）は保存しましたが、債権者データベース（CREDIT.LST）は保存できませんでした。"
              "債権者の本店情報の変更はこのPCに残してあり、もう一度本店情報の自動付加を行うときか、"
              "プログラムを終了するときに保存します。");
}

// CREDIT.LST held by another PC: the pass waits for it in a window of its own, whose 中止 ends the
// waiting at once; the clerk is told the creditors were not saved.
TEST_F(HeadOfficeDialogs, AutoFixWaitsForTheCreditListInAWindowWithStop) {
    WriteBytes(Other("CREDIT.LST"),
               AsString(CreditListBytes({{1, 0, "甲", "本店", "甲銀行", "", "", "", "", "", 1},
                                         {2, 0, "未知", "本店", "未知の社", "", "", "", "", "", 65535}})));
    const std::string credits = ReadBytes(Other("CREDIT.LST"));
    CFile other;
    ASSERT_TRUE(other.Open(CString(Other("CREDIT.LST").c_str()), CFile::modeRead | CFile::shareDenyWrite));
    // The delay is a static shared with later tests, so its value is kept here and put back below.
    const int showAfter = CProgressWnd::s_showAfterMs;
    // With no delay the window appears at once, however short the wait is.
    CProgressWnd::s_showAfterMs = 0;
    std::vector<CString> shown;
    // Each progress window is noted, but the stop button is pressed only in the one that names
    // CREDIT.LST; stopping another would end a different step of the pass.
    CProgressWnd::s_onShownForTest = [&](CProgressWnd& w) {
        shown.push_back(w.GetDlgItem(CProgressWnd::IDC_TEXT)->GetWindowText());
        if (shown.back().Find("CREDIT.LST") >= 0) static_cast<CButton*>(w.GetDlgItem(IDCANCEL))->Click();
    };
    int slept = 0;
    // Counts the sleeps instead of waiting, which makes it possible to check how soon the stop
    // took effect.
    SystemClock::SetSleepForTest([&](unsigned) { ++slept; });
    ScriptedAdjust dlg;
    CUiDriver::Instance().AnswerMessageBox(IDNO);
    CUiDriver::Instance().OnDialog(CAdjustHonten::IDD, [&](CDialogDriver& d) { d.Click(IDOK); });
    dlg.DoModal();
    // The hooks refer to shown and slept on this stack, so they are removed before the test ends.
    SystemClock::SetSleepForTest(nullptr);
    CProgressWnd::s_onShownForTest = nullptr;
    CProgressWnd::s_showAfterMs = showAfter;
    other.Close();
    std::vector<CString> waits;
    // Other steps may show windows too, so only the texts about this file are kept; there has to
    // be exactly one.
    for (const CString& t : shown)
        if (t.Find("CREDIT.LST") >= 0) waits.push_back(t);
    EXPECT_EQ(waits, std::vector<CString>{"他のPCが債権者データベース（CREDIT.LST）を保存し終わるのを待っています..."});
    // Stopped at once: no sleep past the first slice.
    EXPECT_LE(slept, 1);
    EXPECT_FALSE(CLongWork::Running());
    // Stopping the wait leaves the held file as it was.
    EXPECT_EQ(ReadBytes(Other("CREDIT.LST")), credits);
    EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(),
              "本店データベース（HONTEN.LST）は保存しましたが、債権者データベース（CREDIT.LST）は保存できませんでした。"
              "債権者の本店情報の変更はこのPCに残してあり、もう一度本店情報の自動付加を行うときか、"
              "プログラムを終了するときに保存します。");
}

// The pass again while the creditors of the one before are still unsaved here and CREDIT.LST is
// still held: the pass would read the list afresh without them and drop the head office it just
// gave 未知の社 as used by no creditor. It does nothing, and the creditors stay this PC's to write.
TEST_F(HeadOfficeDialogs, AutoFixAgainWhileItsCreditorsAreStillUnsavedChangesNothing) {
    WriteBytes(Other("CREDIT.LST"),
               AsString(CreditListBytes({{1, 0, "甲", "本店", "甲銀行", "", "", "", "", "", 1},
                                         {2, 0, "未知", "本店", "未知の社", "", "", "", "", "", 65535}})));
    const std::string credits = ReadBytes(Other("CREDIT.LST"));
    CFile other;
    ASSERT_TRUE(other.Open(CString(Other("CREDIT.LST").c_str()), CFile::modeRead | CFile::shareDenyWrite));
    // Waiting for the held file would otherwise take real time; here each sleep returns at once.
    SystemClock::SetSleepForTest([](unsigned) {});
    {
        ScriptedAdjust dlg;
        // Yes keeps the unknown lender and gives it a head office of its own. HONTEN.LST can be
        // written with it, while the creditor that refers to it cannot.
        CUiDriver::Instance().AnswerMessageBox(IDYES);
        CUiDriver::Instance().OnDialog(CAdjustHonten::IDD, [&](CDialogDriver& d) { d.Click(IDOK); });
        dlg.DoModal();
    }
    const std::string honten = ReadBytes(Other("HONTEN.LST"));
    // Makes sure the first pass did add the head office; without it the comparison after the
    // second pass would prove nothing.
    ASSERT_NE(honten.find(CString("未知の社").str()), std::string::npos);
    CUiDriver::Instance().Reset();
    {
        ScriptedAdjust dlg;
        // No answer is queued this time, because the pass has to stop before it comes to its
        // question.
        CUiDriver::Instance().OnDialog(CAdjustHonten::IDD, [&](CDialogDriver& d) { d.Click(IDOK); });
        dlg.DoModal();
    }
    SystemClock::SetSleepForTest(nullptr);
    other.Close();
    EXPECT_EQ(ReadBytes(Other("HONTEN.LST")), honten) << "the head office given before was dropped";
    EXPECT_EQ(ReadBytes(Other("CREDIT.LST")), credits);
    for (const auto& box : CUiDriver::Instance().MessageBoxes())
        EXPECT_EQ(box.text.Find("本店情報の自動付加が終わりました"), -1);
    EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(),
              "債権者データベース（CREDIT.LST）を保存できないため、本店情報の自動付加を行いませんでした。");
    // The creditors are still marked as unsaved, so the save below has something to write.
    EXPECT_TRUE(AppServices().dirtyMask & CCreditDatabase::kDirtyCredit);
    // Once the file is free, the creditors written carry the head office HONTEN.LST holds.
    ASSERT_TRUE(Masters().credits.SaveCreditList());
    // New databases read both files, so the check is on what reached the disk and not on the
    // shared lists.
    CCreditDatabase reader;
    ASSERT_TRUE(reader.LoadAllCredits());
    ASSERT_EQ(reader.Credits().GetSize(), 2);
    CHontenDatabase hontenReader;
    hontenReader.EnsureLoaded();
    // The second creditor is the one that started with 65535. Its saved id has to lead to a head
    // office in the saved list, which shows that the two files agree again.
    const CHonten* h = hontenReader.FindHonten(reader.Credits()[1]->headOfficeId);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->name, "未知の社");
}

// A creditor list that cannot be read whole (damaged midway, or gone) gives no pass: the head
// offices of the creditors not read would pass for unused and leave HONTEN.LST. Both lists stay as
// they are, the creditors at hand stay as far as the list could be read, and the clerk is told
// that nothing was done.
TEST_F(HeadOfficeDialogs, AutoFixOverACreditListNotReadWholeChangesNothing) {
    // Both creditors use a head office of the fixture, so a list cut short in the second one would
    // make 乙信販 look unused.
    const std::string whole = AsString(CreditListBytes({{1, 0, "甲", "本店", "甲銀行", "", "", "", "", "", 1},
                                                        {2, 0, "乙", "本店", "乙信販", "", "", "", "", "", 2}}));
    const struct {
        const char* name;
        bool shift;
        const char* credits;  // CREDIT.LST's bytes, or none
        // A damaged list leaves the one creditor that could be read before the damage; a missing
        // file leaves the two read earlier.
        INT_PTR atHand;       // the creditors of the list at hand afterwards
    } lists[] = {
        {"the adjustment over a list damaged in its second creditor", false, "damaged", 1},
        {"the roster over a list damaged in its second creditor", true, "damaged", 1},
        // Gone since it was read (another PC replacing it): what was read stays at hand.
        {"the adjustment with no creditor list", false, nullptr, 2},
    };
    const std::string honten = ReadBytes(Other("HONTEN.LST"));
    for (const auto& list : lists) {
        SCOPED_TRACE(list.name);
        CUiDriver::Instance().Reset();
        WriteBytes(Other("CREDIT.LST"), whole);
        // Loaded while still whole, so that two creditors are at hand before the file is damaged
        // or removed.
        ASSERT_TRUE(Masters().credits.LoadAllCredits());
        std::filesystem::remove(Other("CREDIT.LST"));
        // The text in the table only says that there is a file; what gets written is the whole
        // list without its last three bytes, which cuts into the second creditor.
        if (list.credits) WriteBytes(Other("CREDIT.LST"), whole.substr(0, whole.size() - 3));
        ScriptedAdjust dlg;
        dlg.shift = list.shift;
        CUiDriver::Instance().OnDialog(CAdjustHonten::IDD, [&](CDialogDriver& d) { d.Click(IDOK); });
        dlg.DoModal();
        EXPECT_FALSE(CLongWork::Running());
        EXPECT_EQ(ReadBytes(Other("HONTEN.LST")), honten) << "a head office was dropped";
        if (list.credits) {
            // The damaged file must not be replaced by the shorter list that was read from it.
            EXPECT_EQ(ReadBytes(Other("CREDIT.LST")), whole.substr(0, whole.size() - 3));
        } else {
            // A missing file must not be created by a pass that did nothing.
            EXPECT_FALSE(std::filesystem::exists(Other("CREDIT.LST")));
        }
        EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(),
                  "債権者データベースを読み込めないため、本店情報の自動付加を行いませんでした。");
        EXPECT_EQ(Masters().credits.Credits().GetSize(), list.atHand);
    }
}

}  // namespace

namespace {

TEST_F(HeadOfficeDialogs, PostalDirectoryAsksForAMissingFileUntilCancelled) {
    CPostCodeDirectory directory;
    // Connects the directory to the file dialog, so Open can ask for the place of a file it does
    // not find.
    directory.chooseFile = ChoosePostalDirectoryFile;
    // The first answer names a file that is not there, so the question comes again; the empty
    // second answer is the cancel that makes Open give up and return 0.
    CUiDriver::Instance().AnswerFileDialog(CString(Other("elsewhere/PostCode.idx").c_str()));
    CUiDriver::Instance().AnswerFileDialog(CString());
    EXPECT_EQ(directory.Open(CString(Other("PostCode.IDX").c_str())), 0);
    // No answer may be left over, which proves that the question was asked both times.
    EXPECT_TRUE(CUiDriver::Instance().Leftovers().empty());
    EXPECT_FALSE(directory.HasIndex());
}

}  // namespace

namespace {

TEST_F(HeadOfficeDialogs, AddressEntryUsesThePostalDirectory) {
    // Three codes of one municipality: one for the municipality itself and one for each of two
    // towns. They are given as seven digits, and the dialog shows 1000001 as 100-0001.
    postcodetest::WriteDirectory(dir, {{0, "千代田区", {{"", "", "1000000"}, {"千代田", "", "1000001"}, {"丸の内", "", "1000005"}}}});
    ASSERT_EQ(Masters().postCodes.Open(CString(Other("PostCode.idx").c_str())), 1);
    CSelHonten dlg;
    CUiDriver::Instance().OnDialog(CSelHonten::IDD, [&](CDialogDriver& d) {
        d.Check(CSelHonten::IDC_MODE_NEW);
        // Leaving the postal code with no address fills the address; an address already there stays.
        d.SetText(CSelHonten::IDC_POSTAL, "100-0001");
        // Sends the notification of a box losing the cursor directly, so the test does not depend
        // on moving the real focus.
        d.Dialog().SendMessage(WM_COMMAND, MAKEWPARAM(CSelHonten::IDC_POSTAL, EN_KILLFOCUS), 0);
        EXPECT_EQ(d.Text(CSelHonten::IDC_ADDRESS), "東京都千代田区千代田");
        d.SetText(CSelHonten::IDC_POSTAL, "100-0005");
        d.Dialog().SendMessage(WM_COMMAND, MAKEWPARAM(CSelHonten::IDC_POSTAL, EN_KILLFOCUS), 0);
        // 100-0005 belongs to 丸の内, but the address filled in before is kept, so a code typed later
        // does not overwrite an address.
        EXPECT_EQ(d.Text(CSelHonten::IDC_ADDRESS), "東京都千代田区千代田");
        // The code of a typed address, the prefecture put in front.
        d.SetText(CSelHonten::IDC_ADDRESS, "千代田区丸の内１－１");
        d.Click(CHontenAddressEntry::IDC_POSTAL_FIND);
        EXPECT_EQ(d.Text(CSelHonten::IDC_POSTAL), "100-0005");
        // Only the prefecture is added. The house number stays full-width here, as the clerk typed
        // it.
        EXPECT_EQ(d.Text(CSelHonten::IDC_ADDRESS), "東京都千代田区丸の内１－１");
        // Candidates of the municipality, then the keypad once a town leaves nothing more to offer.
        d.SetText(CSelHonten::IDC_ADDRESS, "東京都千代田区");
        d.Click(CHontenAddressEntry::IDC_CANDIDATES);
        // An ASSERT because the next line uses the popup, which exists only in this state.
        ASSERT_EQ(dlg.AddressEntry().PopupState(), 1);
        dlg.AddressEntry().CandidatePopup()->addressText = "東京都千代田区丸の内";
        d.Dialog().SendMessage(WM_COMMAND, IDC_ADDRESS_CHANGED, 0);
        EXPECT_EQ(d.Text(CSelHonten::IDC_ADDRESS), "東京都千代田区丸の内");
        // One notification takes the entry from candidates (1) to keypad (2): 丸の内 has nothing
        // below it to offer, so only the number remains to be entered.
        EXPECT_EQ(dlg.AddressEntry().PopupState(), 2);
        EXPECT_NE(dlg.AddressEntry().KeypadPopup(), nullptr);
        // The same close notification that ended the candidates in the earlier test also ends the
        // keypad.
        d.Dialog().SendMessage(WM_COMMAND, IDC_ADDRESS_CLOSE, 0);
        EXPECT_EQ(dlg.AddressEntry().PopupState(), 0);
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

}  // namespace
