// The litigation host, the lawsuit list and the lawsuit-state dialog on a small case.
#include "workflows/common/tests/CommonTestSupport.h"

#include <functional>
#include <string>
#include <vector>

#include "controls/FlxGrid.h"
#include "controls/Prompts.h"
#include "core/CodePage.h"
#include "core/Time.h"
#include "masters/Masters.h"
#include "masters/dialogs/CourtDialogs.h"
#include "model/AppServices.h"
#include "model/Comaker.h"
#include "model/Trade.h"
#include "testing/DialogWalk.h"
#include "testing/TempFolder.h"
#include "testing/UiInput.h"
#include "workflows/settlement/dialogs/AbtTimeLog.h"
#include "recalc/dialogs/TradeChoiceDlg.h"
#include "workflows/settlement/dialogs/ArbDetail.h"
#include "workflows/settlement/dialogs/KabaraiDetail.h"
#include "controls/tests/TypedFieldEdges.h"
#include "common/TypedNumber.h"
#include "workflows/settlement/dialogs/MenuArbit.h"

namespace {

class Litigation : public ::testing::Test {
protected:
    void SetUp() override {
        savedOther = AppFolders().otherFolder;
        savedOffice = CreditSearch().officeAddress;
        AppFolders().otherFolder = folder.Path();
        CreditSearch().officeAddress = "東京都千代田区";
        CRecList<CCourt>& courts = Masters().courts.Courts();
        courts.DeleteAll();
        AddCourt(1, "東京地方裁判所", "東京都千代田区霞が関");
        AddCourt(2, "東京簡易裁判所", "東京都千代田区霞が関");
        AddCourt(3, "大阪地方裁判所", "大阪府大阪市北区");
        menu.cust = &cust;
        CSaikens& a = AddClaim(1, "甲社", 6);
        a.courtId = 1;
        a.caseNumber = "令和8年(ワ)第1号";
        a.filedAt = CTime(2026, 4, 1, 10, 0, 0);
        a.answerDeadline = "R8.5.1";
        auto* loan = new CTrade;
        loan->loanId = 0;
        a.loans.Add(loan);
        AddClaim(2, "乙社", 1);
        AddClaim(3, "丙社", 5).courtId = 3;
    }
    void TearDown() override {
        if (host) host->DestroyWindow();
        Masters().courts.Courts().DeleteAll();
        AppFolders().otherFolder = savedOther;
        CreditSearch().officeAddress = savedOffice;
        CMenuArbCourt::ArbDetail() = nullptr;
    }
    void AddCourt(int id, const char* name, const char* address) {
        auto* c = new CCourt;
        c->id = id;
        c->name = name;
        c->address = address;
        Masters().courts.Courts().Add(c);
    }
    CSaikens& AddClaim(int id, const char* name, int kind) {
        auto* c = new CSaikens;
        c->claimId = id;
        c->credit.shortName = name;
        c->flags = (DWORD)kind << CSaikens::procedureShift;
        cust.CreditList.Add(c);
        return *c;
    }
    CMenuArbCourt& Open() {
        host = std::make_unique<CMenuArbit>(menu);
        EXPECT_TRUE(host->Create(CMenuArbit::IDD, menu.MenuWindow()));
        return *static_cast<CMenuArbCourt*>(host->CurrentPage());
    }
    CString Cell(CMenuArbCourt& page, int row, int col) {
        page.m_grid.SetRow(row);
        page.m_grid.SetCol(col);
        return page.m_grid.GetText();
    }

    TempFolder folder;
    CCust cust;
    FakeMenu menu;
    std::unique_ptr<CMenuArbit> host;
    CString savedOther, savedOffice;
};

TEST_F(Litigation, StatusListAndTheDocumentsTab) {
    CMenuArbCourt& page = Open();
    EXPECT_EQ(page.m_grid.rows, 4);
    EXPECT_EQ(Cell(page, 1, 1), "過払訴訟");
    EXPECT_EQ(Cell(page, 1, 2), "東京地方裁判所 令和8年(ワ)第1号");
    EXPECT_EQ(Cell(page, 1, 4), "R8.5.1");
    EXPECT_FALSE(Cell(page, 1, 3).IsEmpty());
    EXPECT_EQ(Cell(page, 2, 1), "返済案なし");
    EXPECT_EQ(Cell(page, 2, 2), " ------ ");
    EXPECT_EQ(Cell(page, 3, 1), "(辞任)");
    EXPECT_EQ(Cell(page, 3, 3), "");
    SetProgramFolderForTest("");
    ShotPage(page, "arbcourt.png");
    page.OpenRow(0);
    EXPECT_EQ(Ui().LastMessageBoxText(), "訴訟（調停）の状態を見たい債権者が選択されていません");

    // The documents tab stores its memo when it is left.
    CDialogDriver(*host).SelectTab(CWorkflowTabHost::IDC_TAB, 1);
    auto* doc = dynamic_cast<CMenuArbDoc*>(host->CurrentPage());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->m_strStatus, "甲社：訴訟が行われていません。\r\n\r\n\r\n");
    CDialogDriver(*doc).SetText(CMenuArbDoc::IDC_MEMO, "打合せ済み\r\n");
    CDialogDriver(*host).SelectTab(CWorkflowTabHost::IDC_TAB, 0);
    EXPECT_EQ(cust.caseLog, "打合せ済み\r\n");
    EXPECT_TRUE(cust.IsModified());
}

// The dated columns show their dates whole whatever the list's width; the court column takes what
// is left, and the list scrolls sideways when the page is narrower than all of them; the buttons
// stay below the list, within reach.
TEST_F(Litigation, DatesShowWholeAtEveryListWidth) {
    cust.CreditList[0]->hearingAt = CTime(2026, 10, 20, 10, 30, 0);
    cust.CreditList[0]->filedAt = CTime(2026, 12, 25, 11, 45, 0);
    menu.window.MoveWindow(0, 0, 1400, 700);
    CMenuArbCourt& page = Open();
    host->ShowWindow(SW_SHOW);
    for (int width : {1300, 700, 400}) {
        host->MoveWindow(0, 0, width, 500);
        CUiDriver::Pump();
        for (int r = 0; r < page.m_grid.rows; ++r)
            for (int c : {0, 1, 3, 4, 5})
                EXPECT_TRUE(page.m_grid.CellFits(r, c)) << width << " px, row " << r << " col " << c << ": "
                                                       << Cell(page, r, c);
        EXPECT_GE(page.m_grid.GetColumnWidth(2), 2500 / 15) << width;
        const std::vector<CLayoutFault> presses = DialogWalk::HitTestWindow(page);
        EXPECT_TRUE(presses.empty()) << width << " px\n" << DialogWalk::FaultTable(presses);
    }
    host->MoveWindow(0, 0, 1300, 500);
    CUiDriver::Pump();
    for (int r = 0; r < page.m_grid.rows; ++r) EXPECT_TRUE(page.m_grid.CellFits(r, 2)) << Cell(page, r, 2);
    ShotPage(page, "arbcourt-wide.png");
}

TEST_F(Litigation, ArbDetailBuildsRecordsRefusesBadDatesAndEndsTheLawsuit) {
    CSaikens& claim = *cust.CreditList[0];
    Ui().OnDialog(CArbDetail::IDD, [&](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "訴訟の状態");
        EXPECT_EQ(d.Text(CArbDetail::IDC_OPPONENT), "甲社");
        EXPECT_EQ(d.Text(CArbDetail::IDC_COURT), "東京地方裁判所");
        EXPECT_TRUE(d.IsEnabled(CArbDetail::IDC_RECORDS));
        auto* courts = static_cast<CComboBox*>(d.Item(CArbDetail::IDC_COURT));
        EXPECT_EQ(courts->GetCount(), 2);  // the office's prefecture only
        // A filing date that cannot be read keeps the dialog open.
        d.SetText(CArbDetail::IDC_FILED, "あいう");
        d.Click(IDOK);
        EXPECT_TRUE(d.Dialog().GetSafeHwnd() != nullptr);
        // So does a day no month has, which the reader would carry into March, with one message.
        d.SetText(CArbDetail::IDC_FILED, "令和8年2月30日");
        const size_t shown = Ui().MessageBoxes().size();
        d.Click(IDOK);
        EXPECT_TRUE(d.Dialog().GetSafeHwnd() != nullptr);
        EXPECT_EQ(Ui().MessageBoxes().size(), shown + 1);
        EXPECT_EQ(d.Text(CArbDetail::IDC_FILED), "令和8年2月30日");
        Ui().AnswerMessageBox(IDYES);
        d.Click(CArbDetail::IDC_END);
        EXPECT_EQ(d.Text(CArbDetail::IDC_COURT), "");
        d.Click(IDCANCEL);
    });
    CArbDetail dlg(cust, claim);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // The record built from the loan and the end of the lawsuit stay after Cancel.
    EXPECT_EQ(claim.lawsuits.GetSize(), 1);
    EXPECT_EQ(claim.stampFee, 1000);
    EXPECT_EQ(claim.courtId, 0);
    EXPECT_EQ(claim.flags & CSaikens::procedureMask, 0u);
    EXPECT_EQ(claim.caseNumber, "令和8年(ワ)第1号");
    EXPECT_TRUE(cust.IsModified());
    bool refused = false;
    for (const auto& box : Ui().MessageBoxes()) refused = refused || box.text.Find("日付の指定が不正です") >= 0;
    EXPECT_TRUE(refused);
}

// 訴訟終了 changes the claim even when the dialog is then cancelled, so the list shows it as it is.
TEST_F(Litigation, TheListShowsAnEndedLawsuitAfterCancel) {
    CMenuArbCourt::ArbDetail() = RunArbDetail;
    CMenuArbCourt& page = Open();
    ASSERT_EQ(Cell(page, 1, 1), "過払訴訟");
    Ui().OnDialog(CArbDetail::IDD, [](CDialogDriver& d) {
        Ui().AnswerMessageBox(IDYES);
        d.Click(CArbDetail::IDC_END);
        d.Click(IDCANCEL);
    });
    page.OpenRow(1);
    UiInput::FireTimers(&page);
    EXPECT_EQ(Cell(page, 1, 1), "");
    EXPECT_EQ(Cell(page, 1, 2), " ------ ");
    EXPECT_EQ(Cell(page, 1, 3), "");
}

TEST_F(Litigation, ArbDetailOkStoresKindCourtAndHistory) {
    CSaikens& claim = *cust.CreditList[1];
    cust.caseLog = "乙社と電話\r\n丙社へ送付\r\n";
    Ui().OnDialog(CArbDetail::IDD, [&](CDialogDriver& d) {
        EXPECT_EQ(d.Text(CArbDetail::IDC_HISTORY), "乙社と電話\r\n");
        SetProgramFolderForTest("");
        EXPECT_TRUE(CUiDriver::SaveWindowImage(&d.Dialog(), Shot("arbdetail.png")));
        EXPECT_FALSE(d.IsEnabled(CArbDetail::IDC_RECORDS));
        d.SetText(CArbDetail::IDC_COURT, "東京簡易裁判所");
        d.SetText(CArbDetail::IDC_KIND, "支払督促");
        d.SetText(CArbDetail::IDC_HEARING, "2026/6/1 10:30");
        d.SetText(CArbDetail::IDC_MEMO, "第1回");
        d.Click(IDOK);
    });
    CArbDetail dlg(cust, claim);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(claim.courtId, 2);
    EXPECT_EQ(claim.caseName, "支払督促");
    EXPECT_EQ((claim.flags & CSaikens::procedureMask) >> CSaikens::procedureShift, 4u);
    EXPECT_NE(claim.hearingAt.GetTime(), -1);
    EXPECT_EQ(claim.courtMemo, "第1回");

    // A court name that finds no court keeps the dialog open.
    Ui().OnDialog(CArbDetail::IDD, [&](CDialogDriver& d) {
        d.SetText(CArbDetail::IDC_COURT, "どこにもない裁判所");
        d.Click(IDOK);
        EXPECT_EQ(Ui().LastMessageBoxText(), "裁判所が見つかりません。");
        d.Click(IDCANCEL);
    });
    CArbDetail again(cust, claim);
    EXPECT_EQ(again.DoModal(), IDCANCEL);
}

// A court added from the claim's detail takes the departments typed into it; one cancelled (after
// its name was refused) takes them away again, none left for a court that is not there.
TEST_F(Litigation, ANewCourtFromTheClaimKeepsItsDepartmentsOnlyWhenAdded) {
    CSaikens& claim = *cust.CreditList[1];
    CRecList<CCourtSub>& subs = Masters().courts.Subs();
    subs.DeleteAll();
    for (const bool add : {false, true}) {
        Ui().OnDialog(CArbDetail::IDD, [&](CDialogDriver& d) {
            d.Click(CArbDetail::IDC_NEW_COURT);
            d.Click(IDCANCEL);
        });
        Ui().OnDialog(CCourtInfo::IDD, [&](CDialogDriver& d) {
            d.Click(CCourtInfo::IDC_ADD);
            d.Click(IDOK);
            EXPECT_FALSE(d.Dialog().IsEnded()) << "a court without a name is refused in its box";
            if (!add) {
                d.Click(IDCANCEL);
                return;
            }
            d.SetText(CCourtInfo::IDC_NAME, "横浜地方裁判所");
            d.Click(IDOK);
        });
        Ui().OnDialog(CCourtSubInfo::IDD, [&](CDialogDriver& d) {
            d.SetText(CCourtSubInfo::IDC_NAME, "民事部");
            d.Click(IDOK);
        });
        CArbDetail dlg(cust, claim);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        const CCourt* added = nullptr;
        for (INT_PTR i = 0; i < Masters().courts.Courts().GetSize(); ++i)
            if (Masters().courts.Courts()[i]->name == "横浜地方裁判所") added = Masters().courts.Courts()[i];
        EXPECT_EQ(added != nullptr, add);
        ASSERT_EQ(subs.GetSize(), add ? 1 : 0) << add;
        if (add) {
            ASSERT_NE(added, nullptr);
            EXPECT_EQ(subs[0]->courtId, added->id);
            EXPECT_EQ(subs[0]->name, "民事部");
        }
    }
    subs.DeleteAll();
}

// The totals can be corrected by hand: leaving either one reformats both and the grand total follows.
TEST_F(Litigation, HandCorrectedTotalsReformatAndSum) {
    CSaikens& claim = *cust.CreditList[0];
    Ui().OnDialog(CArbDetail::IDD, [&](CDialogDriver& d) {
        auto leave = [&](int id) { static_cast<CEdit*>(d.Item(id))->NotifyCommand(EN_KILLFOCUS); };
        d.SetText(CArbDetail::IDC_PRINCIPAL, "1234567");
        leave(CArbDetail::IDC_PRINCIPAL);
        EXPECT_EQ(d.Text(CArbDetail::IDC_PRINCIPAL), "1,234,567");
        EXPECT_EQ(d.Text(CArbDetail::IDC_INTEREST), "0");
        EXPECT_EQ(d.Text(CArbDetail::IDC_TOTAL), "1,234,567");
        d.SetText(CArbDetail::IDC_INTEREST, "3,500円");
        leave(CArbDetail::IDC_INTEREST);
        EXPECT_EQ(d.Text(CArbDetail::IDC_INTEREST), "3,500");
        EXPECT_EQ(d.Text(CArbDetail::IDC_TOTAL), "1,238,067");
        d.Click(IDOK);
    });
    CArbDetail dlg(cust, claim);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(claim.suitPrincipal, 1234567);
    EXPECT_EQ(claim.suitInterest, 3500);
    EXPECT_EQ(claim.suitTotal, 1238067);
}

TEST_F(Litigation, AMovedHearingIsArchivedInTheCourtLog) {
    CSaikens& claim = *cust.CreditList[0];
    claim.hearingAt = CTime(2026, 5, 1, 10, 0, 0);
    claim.briefDeadline = "R8.4.20";
    CMenuArbCourt::ArbDetail() = [](CCust&, CSaikens& c, CWnd*) {
        c.hearingAt = CTime(2026, 6, 1, 10, 0, 0);
        CMenuArbCourt::CArbDetailResult r;
        r.code = IDOK;
        r.nextHearingText = "R8.6.1 10:00";
        r.memo = "延期";
        return r;
    };
    CMenuArbCourt& page = Open();
    page.OpenRow(1);
    ASSERT_EQ(claim.courtLog.GetSize(), 1);
    EXPECT_EQ(claim.courtLog[0]->hearingAt.GetTime(), CTime(2026, 5, 1, 10, 0, 0).GetTime());
    EXPECT_EQ(claim.courtLog[0]->briefDeadline, "R8.4.20");
    EXPECT_EQ(claim.courtLog[0]->content, "延期");
    page.OpenRow(1);  // the same date again archives nothing
    EXPECT_EQ(claim.courtLog.GetSize(), 1);
}

// A date the clerk leaves as the dialog showed it keeps the moment the claim held: the filing date
// shows without its time (午前11時40分 stays, not 12:00 read back), the hearing without its seconds
// (so OK alone archives no hearing). A date the clerk changes is read as typed; a date-only text is
// read at noon, and the list shows it as the day typed, with no time the clerk never gave.
TEST_F(Litigation, DatesLeftAsShownKeepWhatTheClaimHeld) {
    CSaikens& claim = *cust.CreditList[0];
    claim.filedAt = CTime(2026, 2, 2, 11, 40, 0);
    claim.hearingAt = CTime(2026, 5, 1, 10, 0, 30);
    CMenuArbCourt::ArbDetail() = RunArbDetail;  // as the program opens it from the list
    CMenuArbCourt& page = Open();
    ASSERT_EQ(Cell(page, 1, 3), "令和8年2月2日午前11時40分");
    Ui().OnDialog(CArbDetail::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Text(CArbDetail::IDC_FILED), "令和8年2月2日");
        d.Click(IDOK);
    });
    page.OpenRow(1);
    EXPECT_EQ(claim.filedAt.GetTime(), CTime(2026, 2, 2, 11, 40, 0).GetTime());
    EXPECT_EQ(claim.hearingAt.GetTime(), CTime(2026, 5, 1, 10, 0, 30).GetTime());
    EXPECT_EQ(claim.courtLog.GetSize(), 0);

    Ui().OnDialog(CArbDetail::IDD, [](CDialogDriver& d) {
        d.SetText(CArbDetail::IDC_HEARING, "令和8年6月1日午後1時0分");
        d.Click(IDOK);
    });
    page.OpenRow(1);
    EXPECT_EQ(claim.filedAt.GetTime(), CTime(2026, 2, 2, 11, 40, 0).GetTime());
    EXPECT_EQ(claim.hearingAt.GetTime(), CTime(2026, 6, 1, 13, 0, 0).GetTime());
    EXPECT_EQ(claim.courtLog.GetSize(), 1);
    page.FillList();
    EXPECT_EQ(Cell(page, 1, 3), "令和8年2月2日午前11時40分");

    Ui().OnDialog(CArbDetail::IDD, [](CDialogDriver& d) {
        d.SetText(CArbDetail::IDC_FILED, "令和8年2月3日");
        d.Click(IDOK);
    });
    page.OpenRow(1);
    EXPECT_EQ(claim.filedAt.GetTime(), CTime(2026, 2, 3, 12, 0, 0).GetTime());
    EXPECT_EQ(claim.hearingAt.GetTime(), CTime(2026, 6, 1, 13, 0, 0).GetTime());
    page.FillList();
    EXPECT_EQ(Cell(page, 1, 3), "令和8年2月3日");
    EXPECT_TRUE(Ui().MessageBoxes().empty());
}

// The clerk types a date the box showed again, in another form: the filing date names its day (the
// box shows no time), the hearing its minute (the box shows no seconds). The claim keeps the moment it
// held and no hearing is archived; a time typed, or another day, is read as typed.
TEST_F(Litigation, ADateTypedAgainInAnotherFormKeepsWhatTheClaimHeld) {
    CSaikens& claim = *cust.CreditList[0];
    const CTime filedHeld(2026, 2, 2, 11, 40, 0), hearingHeld(2026, 5, 1, 10, 0, 30);
    CMenuArbCourt::ArbDetail() = RunArbDetail;
    const struct {
        const char* filedText;  // nullptr: left as shown
        const char* hearingText;
        CTime filed, hearing;
        int archived;
    } cases[] = {
        {"R8.2.2", nullptr, filedHeld, hearingHeld, 0},
        {"2026/2/2", nullptr, filedHeld, hearingHeld, 0},
        {"令和８年２月２日", nullptr, filedHeld, hearingHeld, 0},
        {"令和8年2月2日午後1時0分", nullptr, CTime(2026, 2, 2, 13, 0, 0), hearingHeld, 0},
        {"令和8年2月3日", nullptr, CTime(2026, 2, 3, 12, 0, 0), hearingHeld, 0},
        {nullptr, "令和8年5月1日10時0分", filedHeld, hearingHeld, 0},
        {nullptr, "R8.5.1 午前10時0分", filedHeld, hearingHeld, 0},
        {nullptr, "令和8年5月1日午前10時30分", filedHeld, CTime(2026, 5, 1, 10, 30, 0), 1},
    };
    CMenuArbCourt& page = Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filedText ? c.filedText : c.hearingText);
        claim.filedAt = filedHeld;
        claim.hearingAt = hearingHeld;
        claim.courtLog.DeleteAll();
        Ui().OnDialog(CArbDetail::IDD, [&c](CDialogDriver& d) {
            if (c.filedText) d.SetText(CArbDetail::IDC_FILED, c.filedText);
            if (c.hearingText) d.SetText(CArbDetail::IDC_HEARING, c.hearingText);
            d.Click(IDOK);
        });
        page.OpenRow(1);
        EXPECT_EQ(claim.filedAt.GetTime(), c.filed.GetTime());
        EXPECT_EQ(claim.hearingAt.GetTime(), c.hearing.GetTime());
        EXPECT_EQ(claim.courtLog.GetSize(), c.archived);
        EXPECT_TRUE(Ui().MessageBoxes().empty()) << CodePage::ToUtf8(Ui().LastMessageBoxText());
    }
}

// Several FAX numbers recorded for the court and department in other cases: the user picks one;
// Cancel takes none.
TEST_F(Litigation, FaxSearchLetsTheUserPickAmongTheNumbersFound) {
    CCust others[2];
    const char* faxes[] = {"03-1111-0001", "03-2222-0002"};
    CCustPtrArray list;
    for (int i = 0; i < 2; ++i) {
        auto* c = new CSaikens;
        c->courtId = 1;
        c->courtSection = "民事1部";
        c->courtClerkFax = faxes[i];
        others[i].CreditList.Add(c);
        list.Add(&others[i]);
    }
    CCustPtrArray* savedList = DebtorAccess().custList;
    DebtorAccess().custList = &list;
    CSaikens& claim = *cust.CreditList[0];
    Ui().OnDialog(CArbDetail::IDD, [&](CDialogDriver& d) {
        d.SetText(CArbDetail::IDC_DEPARTMENT, "民事1部");
        Ui().OnDialog(CSelectKouho::IDD, [&](CDialogDriver& pick) {
            auto* rows = static_cast<CListBox*>(pick.Item(CSelectKouho::IDC_LIST));
            ASSERT_EQ(rows->GetCount(), 2);
            EXPECT_EQ(rows->GetText(1), faxes[1]);
            pick.Select(CSelectKouho::IDC_LIST, 1);
            pick.Click(IDOK);
        });
        d.Click(CArbDetail::IDC_FAX_SEARCH);
        EXPECT_EQ(d.Text(CArbDetail::IDC_FAX), faxes[1]);
        Ui().OnDialog(CSelectKouho::IDD, [](CDialogDriver& pick) { pick.Click(IDCANCEL); });
        d.Click(CArbDetail::IDC_FAX_SEARCH);
        EXPECT_EQ(d.Text(CArbDetail::IDC_FAX), faxes[1]);
        EXPECT_EQ(Ui().LastMessageBoxText(), "この裁判所のFAX番号は過去に登録されていません");
        d.Click(IDCANCEL);
    });
    CArbDetail dlg(cust, claim);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    DebtorAccess().custList = savedList;
    list.RemoveAll();
}

TEST(SuitAmount, QuoteAlternatesBetweenTheTwoTotals) {
    CSogakuDetail dlg;
    dlg.m_principal = 300000;
    dlg.m_consolidated = 450000;
    dlg.m_strOverpaid = "300,000";
    dlg.m_strDamages = "30000";
    dlg.Recompute();
    Ui().OnDialog(CSogakuDetail::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Text(CSogakuDetail::IDC_SUIT), "330,000");
        d.Click(CSogakuDetail::IDC_QUOTE);
        EXPECT_EQ(d.Text(CSogakuDetail::IDC_OVERPAID), "450,000");
        EXPECT_EQ(d.Text(CSogakuDetail::IDC_SUIT), "480,000");
        d.Click(CSogakuDetail::IDC_QUOTE);
        EXPECT_EQ(d.Text(CSogakuDetail::IDC_OVERPAID), "300,000");
        d.Click(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

}  // namespace

// A sum shown beside its parts (a record's 元金＋利息, the suit's 訴額 the stamp fee is worked out
// from, the lawsuit's 元金＋利息合計) follows the part the clerk typed however the dialog is closed: by Enter in the part's box,
// which leaves no box, as by clicking OK.
TEST_F(Litigation, SumsFollowTheirPartsWhenEnterCloses) {
    CSaikens& claim = *cust.CreditList[0];
    auto* rec = new CKabaraiSosho;
    rec->principal = 100000;
    rec->interest = 20000;
    rec->total = 120000;
    rec->contractNumber = "A-1";
    claim.lawsuits.Add(rec);
    CString suit;
    const struct {
        const char* what;
        UINT dialog;
        int box;
        const char* typed;
        std::function<void()> open;
        std::function<long long()> sum;
        long long expected;
    } sums[] = {
        {"元金", CKabaraiDetail::IDD, CKabaraiDetail::IDC_PRINCIPAL, "300,000",
         [&] { CKabaraiDetail(claim, (int)claim.lawsuits.GetSize() - 1).DoModal(); }, [&] { return (long long)rec->total; },
         320000},
        {"利息", CKabaraiDetail::IDD, CKabaraiDetail::IDC_INTEREST, "５万",
         [&] { CKabaraiDetail(claim, (int)claim.lawsuits.GetSize() - 1).DoModal(); }, [&] { return (long long)rec->total; },
         150000},
        {"損害金", CSogakuDetail::IDD, CSogakuDetail::IDC_DAMAGES, "500,000",
         [&] {
             CSogakuDetail dlg;
             dlg.m_strOverpaid = "1,000,000";
             dlg.m_strDamages = dlg.m_strConsolation = "0";
             dlg.Recompute();
             if (dlg.DoModal() == IDOK) suit = dlg.m_strSuit;
         },
         [&] { return (long long)kTypedYen.Value(suit); }, 1500000},
        {"元金合計", CArbDetail::IDD, CArbDetail::IDC_PRINCIPAL, "300,000", [&] { CArbDetail(cust, claim).DoModal(); },
         [&] { return (long long)claim.suitTotal; }, 320000},
    };
    for (bool enter : {true, false})
        for (const auto& c : sums) {
            SCOPED_TRACE(CString(c.what) + (enter ? " Enter" : " OK"));
            Ui().Reset();
            rec->principal = 100000, rec->interest = 20000, rec->total = 120000;
            claim.suitPrincipal = 100000, claim.suitInterest = 20000, claim.suitTotal = 120000;
            suit.Empty();
            Ui().OnDialog(c.dialog, [&](CDialogDriver& d) {
                d.Item(c.box)->SetFocus();
                CUiDriver::Pump();
                d.SetText(c.box, c.typed);
                if (enter)
                    UiInput::Key(d.Item(c.box), VK_RETURN);
                else
                    d.Click(IDOK);
                CUiDriver::Pump();
                if (!d.Dialog().IsEnded()) d.Click(IDCANCEL);
            });
            c.open();
            EXPECT_TRUE(Ui().MessageBoxes().empty()) << CString(Ui().LastMessageBoxText());
            EXPECT_EQ(c.sum(), c.expected);
        }
    // A sum kept apart from its parts (a file of an older version) stays while no part is typed.
    Ui().Reset();
    rec->total = 999;
    claim.suitTotal = 999;
    Ui().OnDialog(CKabaraiDetail::IDD, [](CDialogDriver& d) { UiInput::Key(d.Item(CKabaraiDetail::IDC_CONTRACT), VK_RETURN); });
    EXPECT_EQ(CKabaraiDetail(claim, (int)claim.lawsuits.GetSize() - 1).DoModal(), IDOK);
    Ui().OnDialog(CArbDetail::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
    EXPECT_EQ(CArbDetail(cust, claim).DoModal(), IDOK);
    EXPECT_TRUE(Ui().MessageBoxes().empty()) << CString(Ui().LastMessageBoxText());
    EXPECT_EQ(rec->total, 999);
    EXPECT_EQ(claim.suitTotal, 999);
}

// Two parts that each fit but whose sum does not: however the dialog is closed (Enter in either part's
// box, or OK), the sum is refused and nothing of the record or the lawsuit is kept.
TEST_F(Litigation, APairOfPartsWhoseSumOverflowsIsRefusedHoweverClosed) {
    CSaikens& claim = *cust.CreditList[0];
    auto* rec = new CKabaraiSosho;
    rec->principal = 100000, rec->interest = 20000, rec->total = 120000;
    rec->contractNumber = "A-1";
    claim.lawsuits.Add(rec);
    claim.suitPrincipal = 100000, claim.suitInterest = 20000, claim.suitTotal = 120000;
    const struct {
        const char* what;
        UINT dialog;
        int principal, interest;
        std::function<void()> open;
    } dialogs[] = {
        {"過払金", CKabaraiDetail::IDD, CKabaraiDetail::IDC_PRINCIPAL, CKabaraiDetail::IDC_INTEREST,
         [&] { CKabaraiDetail(claim, (int)claim.lawsuits.GetSize() - 1).DoModal(); }},
        {"訴訟", CArbDetail::IDD, CArbDetail::IDC_PRINCIPAL, CArbDetail::IDC_INTEREST,
         [&] { CArbDetail(cust, claim).DoModal(); }},
    };
    for (const auto& c : dialogs)
        for (int how : {0, 1, 2}) {  // Enter in 元金, Enter in 利息, OK
            SCOPED_TRACE(CString(c.what) + (how == 0 ? " Enter in 元金" : how == 1 ? " Enter in 利息" : " OK"));
            Ui().Reset();
            bool stayed = false;
            Ui().OnDialog(c.dialog, [&](CDialogDriver& d) {
                d.SetText(c.principal, "2,000,000,000");
                d.SetText(c.interest, "2,000,000,000");
                const int box = how == 1 ? c.interest : c.principal;
                d.Item(box)->SetFocus();
                CUiDriver::Pump();
                if (how < 2)
                    UiInput::Key(d.Item(box), VK_RETURN);
                else
                    d.Click(IDOK);
                CUiDriver::Pump();
                stayed = !d.Dialog().IsEnded();
                if (stayed) d.Click(IDCANCEL);
            });
            c.open();
            EXPECT_TRUE(stayed);
            EXPECT_FALSE(Ui().MessageBoxes().empty());
            EXPECT_EQ(rec->principal, 100000);
            EXPECT_EQ(rec->interest, 20000);
            EXPECT_EQ(rec->total, 120000);
            EXPECT_EQ(claim.suitPrincipal, 100000);
            EXPECT_EQ(claim.suitInterest, 20000);
            EXPECT_EQ(claim.suitTotal, 120000);
        }
}

// The lawsuit's amounts over the edges of what the claim holds: refused where they are typed, the
// claim left as it was; full-width digits and spaces around the number read as the number.
TEST_F(Litigation, AmountsTheClaimCannotHoldAreRefusedWhereTheyAreTyped) {
    CSaikens& claim = *cust.CreditList[0];
    // The first opening works out the suit from the records; the amounts are tried from there.
    Ui().OnDialog(CArbDetail::IDD, [](CDialogDriver& d) { d.Click(IDCANCEL); });
    CArbDetail(cust, claim).DoModal();
    auto arb = [this, &claim](const std::function<void()>& queue) {
        CArbDetail dlg(cust, claim);
        queue();
        dlg.DoModal();
    };
    auto record = [&claim](const std::function<void()>& queue) {
        CKabaraiDetail dlg(claim, claim.lawsuits.GetSize() ? 0 : -1);
        queue();
        dlg.DoModal();
    };
    auto recorded = [&claim](int CKabaraiSosho::*field) {
        return [&claim, field] { return claim.lawsuits.GetSize() ? (long long)(claim.lawsuits[0]->*field) : 0LL; };
    };
    // The suit's parts, each kept as the page keeps them after OK.
    CString damages = "0";
    auto sogaku = [&damages](const std::function<void()>& queue) {
        CSogakuDetail dlg;
        dlg.m_strDamages = damages;
        dlg.m_strOverpaid = dlg.m_strConsolation = "0";
        dlg.Recompute();
        queue();
        if (dlg.DoModal() == IDOK) damages = dlg.m_strDamages;
    };
    using typedfield::Field;
    const Field fields[] = {
        {"訴額の元本", CArbDetail::IDD, CArbDetail::IDC_PRINCIPAL, arb, [&claim] { return (long long)claim.suitPrincipal; }},
        {"訴額の利息", CArbDetail::IDD, CArbDetail::IDC_INTEREST, arb, [&claim] { return (long long)claim.suitInterest; }},
        {"印紙代", CArbDetail::IDD, CArbDetail::IDC_STAMP, arb, [&claim] { return (long long)claim.stampFee; }},
        {"過払金の元本", CKabaraiDetail::IDD, CKabaraiDetail::IDC_PRINCIPAL, record, recorded(&CKabaraiSosho::principal)},
        {"過払金の利息", CKabaraiDetail::IDD, CKabaraiDetail::IDC_INTEREST, record, recorded(&CKabaraiSosho::interest)},
        {"損害金", CSogakuDetail::IDD, CSogakuDetail::IDC_DAMAGES, sogaku, [&damages] { return (long long)kTypedYen.Value(damages); }},
    };
    for (const Field& f : fields) typedfield::TryField(f, [this, &damages] {
        std::vector<BYTE> b = CaseBytes(cust);
        b.insert(b.end(), damages.GetString(), damages.GetString() + damages.GetLength());
        return b;
    });
}

// The deadlines are notes as the court gave them, read by the calendar as dates: one written as a date
// must name a day the calendar can show (2027/13/5 and 2026/12/0 would be moved onto another day),
// refused in its box with the text kept and the claim as it was; any other note is kept as typed.
TEST_F(Litigation, DeadlineNotesWrittenAsDatesMustNameADay) {
    CSaikens& claim = *cust.CreditList[0];
    Ui().OnDialog(CArbDetail::IDD, [](CDialogDriver& d) { d.Click(IDCANCEL); });
    CArbDetail(cust, claim).DoModal();
    auto* entry = new CAbtHis;
    entry->briefDeadline = "R8.4.20";
    claim.courtLog.Add(entry);
    struct Box {
        const char* what;
        UINT dialog;
        int edit;
        std::function<void()> open;
        std::function<CString()> stored;
    } const boxes[] = {
        {"答弁書提出期限", CArbDetail::IDD, CArbDetail::IDC_ANSWER, [&] { CArbDetail(cust, claim).DoModal(); },
         [&] { return claim.answerDeadline; }},
        {"準備書面提出期限", CArbDetail::IDD, CArbDetail::IDC_BRIEF, [&] { CArbDetail(cust, claim).DoModal(); },
         [&] { return claim.briefDeadline; }},
        {"ログの準備書面提出期限", CAbtHisDetail::IDD, CAbtHisDetail::IDC_BRIEF, [&] { CAbtHisDetail(*entry).DoModal(); },
         [&] { return entry->briefDeadline; }},
    };
    const struct {
        const char* typed;
        bool taken;
    } notes[] = {
        {"2027/13/5", false}, {"2026/12/0", false}, {"2023/2/29", false}, {"9999/12/31", false},
        {"1969/12/31", false}, {"２０２７／１３／５", false}, {"2027/1/5", true}, {"令和9年1月5日", true},
        {"追って指定", true}, {"", true},
    };
    for (const Box& b : boxes)
        for (const auto& n : notes) {
            SCOPED_TRACE(CString(b.what) + " [" + n.typed + "]");
            Ui().Reset();
            const CString before = b.stored();
            bool ended = true;
            CString kept;
            Ui().OnDialog(b.dialog, [&](CDialogDriver& d) {
                d.SetText(b.edit, n.typed);
                d.Click(IDOK);
                ended = d.Dialog().IsEnded();
                if (ended) return;
                kept = d.Text(b.edit);
                d.Click(IDCANCEL);
            });
            b.open();
            EXPECT_EQ(ended, n.taken);
            if (n.taken) {
                EXPECT_TRUE(Ui().MessageBoxes().empty()) << CString(Ui().LastMessageBoxText());
                EXPECT_EQ(b.stored(), CString(n.typed));
                continue;
            }
            EXPECT_EQ(kept, CString(n.typed));
            ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
            EXPECT_EQ(Ui().MessageBoxes()[0].text, "日付の指定が不正です");
            EXPECT_EQ(b.stored(), before);
        }
}

// A hearing or filing moment that names none is refused in the box it was typed into, wherever the
// box is (the lawsuit's own, or an entry of its log): one message, the text kept, the clerk's cursor
// on it, nothing stored.
TEST_F(Litigation, MomentsThatNameNoneAreRefusedInTheirBoxes) {
    CSaikens& claim = *cust.CreditList[0];
    auto* entry = new CAbtHis;
    entry->hearingAt = CTime(JapanMakeTime(2026, 11, 10, 13, 30, 0));
    claim.courtLog.Add(entry);
    const struct {
        UINT dialog;
        int edit;
        std::function<void()> open;
    } boxes[] = {
        {CArbDetail::IDD, CArbDetail::IDC_FILED, [&] { CArbDetail(cust, claim).DoModal(); }},
        {CArbDetail::IDD, CArbDetail::IDC_HEARING, [&] { CArbDetail(cust, claim).DoModal(); }},
        {CAbtHisDetail::IDD, CAbtHisDetail::IDC_HEARING, [&] { CAbtHisDetail(*entry).DoModal(); }},
    };
    for (const auto& b : boxes)
        for (const char* typed : {"abc", "0", "2027/13/5", "2026/12/0"}) {
            SCOPED_TRACE(std::to_string(b.edit) + " [" + typed + "]");
            Ui().Reset();
            const __time64_t filed = claim.filedAt.GetTime(), hearing = claim.hearingAt.GetTime(),
                             logged = entry->hearingAt.GetTime();
            bool ended = true, focused = false;
            CString kept;
            Ui().OnDialog(b.dialog, [&](CDialogDriver& d) {
                d.SetText(b.edit, typed);
                d.Click(IDOK);
                CUiDriver::Pump();
                ended = d.Dialog().IsEnded();
                if (ended) return;
                kept = d.Text(b.edit);
                focused = CWnd::GetFocus() == d.Dialog().GetDlgItem(b.edit);
                d.Click(IDCANCEL);
            });
            b.open();
            EXPECT_FALSE(ended);
            EXPECT_EQ(kept, CString(typed));
            EXPECT_TRUE(focused);
            EXPECT_EQ(Ui().MessageBoxes().size(), 1u);
            EXPECT_EQ(claim.filedAt.GetTime(), filed);
            EXPECT_EQ(claim.hearingAt.GetTime(), hearing);
            EXPECT_EQ(entry->hearingAt.GetTime(), logged);
        }
}

// The dates of an overpayment record are read as every typed date is: one that names no day (a lone
// 0, a month 13, a day 0) is refused in its box with one message and the text kept; the record keeps
// what it held.
TEST_F(Litigation, RecordDatesThatNameNoDayAreRefusedInTheirBoxes) {
    CSaikens& claim = *cust.CreditList[0];
    Ui().OnDialog(CArbDetail::IDD, [](CDialogDriver& d) { d.Click(IDCANCEL); });
    CArbDetail(cust, claim).DoModal();
    ASSERT_GE(claim.lawsuits.GetSize(), 1);
    const int boxes[] = {CKabaraiDetail::IDC_FIRST, CKabaraiDetail::IDC_LAST_BORROWING,
                         CKabaraiDetail::IDC_LAST_REPAYMENT, CKabaraiDetail::IDC_OVERPAID};
    for (int box : boxes)
        for (const char* typed : {"0", "2027/13/5", "2026/12/0", "abc"}) {
            SCOPED_TRACE(std::to_string(box) + " [" + typed + "]");
            Ui().Reset();
            const std::vector<BYTE> before = CaseBytes(cust);
            bool ended = true;
            CString kept;
            Ui().OnDialog(CKabaraiDetail::IDD, [&](CDialogDriver& d) {
                d.SetText(box, typed);
                d.Click(IDOK);
                ended = d.Dialog().IsEnded();
                if (ended) return;
                kept = d.Text(box);
                d.Click(IDCANCEL);
            });
            CKabaraiDetail(claim, 0).DoModal();
            EXPECT_FALSE(ended);
            EXPECT_EQ(kept, CString(typed));
            ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
            EXPECT_EQ(Ui().MessageBoxes()[0].text, "日付の指定が不正です");
            EXPECT_TRUE(CaseBytes(cust) == before);
        }
}

// The four dates of an overpayment record show their day alone: a date left as shown, or its day typed
// again in another form, keeps the moment the record held (a loan's midnight, a time an older file
// kept); another day, or a time typed, is read as typed.
TEST_F(Litigation, RecordDatesLeftAsShownKeepWhatTheRecordHeld) {
    CSaikens& claim = *cust.CreditList[0];
    auto* rec = new CKabaraiSosho;
    rec->contractNumber = "A-1";
    claim.lawsuits.Add(rec);
    CTime CKabaraiSosho::*const fields[] = {&CKabaraiSosho::firstBorrowingAt, &CKabaraiSosho::lastBorrowingAt,
                                            &CKabaraiSosho::lastRepaymentAt, &CKabaraiSosho::overpaidSince};
    const int boxes[] = {CKabaraiDetail::IDC_FIRST, CKabaraiDetail::IDC_LAST_BORROWING,
                         CKabaraiDetail::IDC_LAST_REPAYMENT, CKabaraiDetail::IDC_OVERPAID};
    const CTime held[] = {CTime(2019, 3, 4, 0, 0, 0), CTime(2021, 7, 8, 9, 30, 0), CTime(2024, 1, 31, 23, 59, 59),
                          CTime(2025, 6, 2, 0, 0, 0)};
    const struct {
        const char* typed;  // nullptr: left as shown
        int box;
        CTime expected;     // CTime(-1): the held moment
    } cases[] = {
        {nullptr, 0, CTime(-1)},
        {nullptr, 3, CTime(-1)},
        {"2019/3/4", 0, CTime(-1)},
        {"R3.7.8", 1, CTime(-1)},
        {"令和６年１月３１日", 2, CTime(-1)},
        {"2025/6/3", 3, CTime(2025, 6, 3, 12, 0, 0)},
        {"2021/7/8 15:00", 1, CTime(2021, 7, 8, 15, 0, 0)},
    };
    for (const DWORD shortYear : {0u, 2u}) {
        COptionWords words;
        words.flags = shortYear;
        CServiceOverride<COptionWords> useWords{words};
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "flags " << shortYear << " box " << c.box << " ["
                                            << (c.typed ? c.typed : "as shown") << "]");
            for (int i = 0; i < 4; ++i) rec->*fields[i] = held[i];
            Ui().Reset();
            Ui().OnDialog(CKabaraiDetail::IDD, [&](CDialogDriver& d) {
                if (c.typed) d.SetText(boxes[c.box], c.typed);
                d.Click(IDOK);
                if (!d.Dialog().IsEnded()) d.Click(IDCANCEL);
            });
            EXPECT_EQ(CKabaraiDetail(claim, 0).DoModal(), IDOK);
            for (int i = 0; i < 4; ++i) {
                const CTime want = i == c.box && c.expected.GetTime() != -1 ? c.expected : held[i];
                EXPECT_EQ((rec->*fields[i]).GetTime(), want.GetTime()) << "date " << i;
            }
            EXPECT_TRUE(Ui().MessageBoxes().empty()) << CodePage::ToUtf8(Ui().LastMessageBoxText());
        }
    }
}

// A new overpayment record is listed by its 契約番号, the only text of its row: 追加 refuses OK while
// the box is empty or blank (a tab between full-width blanks too), the text kept and the claim as it
// was; a record already kept without one (built from a loan with no remark) still takes a change.
TEST_F(Litigation, ANewRecordIsNotAddedWithoutItsContractNumber) {
    CSaikens& claim = *cust.CreditList[0];
    Ui().OnDialog(CArbDetail::IDD, [](CDialogDriver& d) { d.Click(IDCANCEL); });
    CArbDetail(cust, claim).DoModal();
    ASSERT_GE(claim.lawsuits.GetSize(), 1);
    for (const char* principal : {"", "100,000"})
        for (const char* typed : {"", "  ", "　", " 　 ", "　\t　"}) {
            SCOPED_TRACE(CString("[") + principal + "][" + typed + "]");
            Ui().Reset();
            const std::vector<BYTE> before = CaseBytes(cust);
            bool ended = true;
            CString kept;
            Ui().OnDialog(CKabaraiDetail::IDD, [&](CDialogDriver& d) {
                d.SetText(CKabaraiDetail::IDC_PRINCIPAL, principal);
                d.SetText(CKabaraiDetail::IDC_CONTRACT, typed);
                d.Click(IDOK);
                ended = d.Dialog().IsEnded();
                if (ended) return;
                kept = d.Text(CKabaraiDetail::IDC_CONTRACT);
                d.Click(IDCANCEL);
            });
            CKabaraiDetail(claim, -1).DoModal();
            EXPECT_FALSE(ended);
            EXPECT_EQ(kept, CString(typed));
            ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
            EXPECT_EQ(Ui().MessageBoxes()[0].text, "契約番号は必ず記載してください。");
            EXPECT_TRUE(CaseBytes(cust) == before);
        }
    Ui().Reset();
    CKabaraiSosho& kept = *claim.lawsuits[0];
    kept.contractNumber = "";
    for (INT_PTR i = 0; i < claim.loans.GetSize(); ++i) claim.loans[i]->description = "";
    Ui().OnDialog(CKabaraiDetail::IDD, [](CDialogDriver& d) {
        d.SetText(CKabaraiDetail::IDC_PRINCIPAL, "12,345");
        d.Click(IDOK);
    });
    EXPECT_EQ(CKabaraiDetail(claim, 0).DoModal(), IDOK);
    EXPECT_TRUE(Ui().MessageBoxes().empty()) << CString(Ui().LastMessageBoxText());
    EXPECT_EQ(kept.principal, 12345);
    // A kept record that has its number is not blanked by 修正 either.
    kept.contractNumber = "A-100";
    for (const char* typed : {"", "  ", "　", " 　 ", "　\t　"}) {
        SCOPED_TRACE(CString("kept [") + typed + "]");
        Ui().Reset();
        const std::vector<BYTE> before = CaseBytes(cust);
        bool ended = true;
        Ui().OnDialog(CKabaraiDetail::IDD, [&](CDialogDriver& d) {
            d.SetText(CKabaraiDetail::IDC_CONTRACT, typed);
            d.Click(IDOK);
            ended = d.Dialog().IsEnded();
            if (!ended) d.Click(IDCANCEL);
        });
        CKabaraiDetail(claim, 0).DoModal();
        EXPECT_FALSE(ended);
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
        EXPECT_EQ(Ui().MessageBoxes()[0].text, "契約番号は必ず記載してください。");
        EXPECT_EQ(kept.contractNumber, "A-100");
        EXPECT_TRUE(CaseBytes(cust) == before);
    }
}

// A lawsuit's boxes closed on nothing new leave the case unmarked: a record box cancelled, and the
// suit's parts closed on the figures they opened with, a record's box closed on what it held.
TEST_F(Litigation, ALawsuitsBoxesClosedOnNothingNewMarkNothing) {
    CSaikens& claim = *cust.CreditList[0];
    const struct {
        const char* name;
        int button;
        UINT dialog;
        int close;
        int selected = 0;  // the record row chosen before the button
    } cases[] = {
        {"record added and cancelled", CArbDetail::IDC_REC_ADD, CKabaraiDetail::IDD, IDCANCEL},
        {"suit's parts closed as they were", CArbDetail::IDC_STAMP_CALC, CSogakuDetail::IDD, IDOK},
        {"record edited and closed as it was", CArbDetail::IDC_REC_EDIT, CKabaraiDetail::IDD, IDOK, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Ui().Reset();
        bool marked = true;
        bool asked = false;
        INT_PTR records = -1;  // as the lawsuit opened (its records follow its loans)
        Ui().OnDialog(CArbDetail::IDD, [&](CDialogDriver& d) {
            records = claim.lawsuits.GetSize();
            if (k.selected) {
                ASSERT_GE(records, k.selected);
                static_cast<CFlxGrid*>(d.Dialog().GetDlgItem(CArbDetail::IDC_RECORDS))->SetSelRow(k.selected);
            }
            cust.flags &= ~CCust::flagModified;
            d.Click(k.button);
            marked = cust.IsModified();
            d.Click(IDCANCEL);
        });
        Ui().OnDialog(k.dialog, [&](CDialogDriver& d) {
            asked = true;
            d.Click(k.close);
        });
        CArbDetail(cust, claim).DoModal();
        EXPECT_TRUE(asked);
        EXPECT_FALSE(marked);
        EXPECT_EQ(claim.lawsuits.GetSize(), records);
    }
}

// A record typed by hand tied to its loan by the auto button is a change even when the loan's figures
// are the ones it held: the tie is kept with the case. Cancelled, the record and the loan are as they were.
TEST_F(Litigation, TheAutoButtonTiesARecordToItsLoanOnOkAlone) {
    CSaikens& claim = *cust.CreditList[0];
    const struct {
        const char* name;
        int close;
        int principal;  // as typed in the record (the loan gives 0)
        bool tied;
    } cases[] = {
        {"closed with the loan's figures", IDOK, 0, true},
        {"cancelled", IDCANCEL, 5000, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Ui().Reset();
        claim.lawsuits.DeleteAll();
        claim.loans[0]->loanId = 0;
        auto* rec = new CKabaraiSosho;
        rec->contractNumber = "A-1";
        claim.loans[0]->GetKeyDates(*rec);
        rec->principal = rec->total = k.principal;
        rec->loanId = 0;
        claim.lawsuits.Add(rec);
        bool marked = !k.tied;
        Ui().OnDialog(CArbDetail::IDD, [&](CDialogDriver& d) {
            static_cast<CFlxGrid*>(d.Dialog().GetDlgItem(CArbDetail::IDC_RECORDS))->SetSelRow(1);
            cust.flags &= ~CCust::flagModified;
            d.Click(CArbDetail::IDC_REC_EDIT);
            marked = cust.IsModified();
            d.Click(IDCANCEL);
        });
        Ui().OnDialog(CKabaraiDetail::IDD, [&](CDialogDriver& d) {
            d.Click(CKabaraiDetail::IDC_AUTO);
            d.Click(k.close);
        });
        Ui().OnDialog(CSelectTrade::IDD, [&](CDialogDriver& d) {
            d.SelectRow(CSelectTrade::IDC_LIST, 0);  // the first loan
            d.Click(IDOK);
        });
        CArbDetail(cust, claim).DoModal();
        ASSERT_EQ(claim.lawsuits.GetSize(), 1);
        EXPECT_EQ(claim.lawsuits[0]->loanId != 0, k.tied);
        EXPECT_EQ(claim.loans[0]->loanId != 0, k.tied);
        EXPECT_EQ(claim.lawsuits[0]->loanId, claim.loans[0]->loanId);
        EXPECT_EQ(claim.lawsuits[0]->principal, k.principal);
        EXPECT_EQ(marked, k.tied);
    }
}

// The auto button fills a record that already holds days, typed or left blank, with the loan's days
// alone: a last borrowing or repayment typed later than the loan's, or a blank box, is not kept.
TEST_F(Litigation, TheAutoButtonGivesARecordHoldingDaysTheLoansDays) {
    CSaikens& claim = *cust.CreditList[0];
    CTrade& loan = *claim.loans[0];
    const struct {
        BYTE kind;
        CTime date;
        int remaining;
    } lines[] = {
        {CTorihiki::kindBorrowing, CTime(2010, 4, 1, 12, 0, 0), 100000},
        {CTorihiki::kindRepayment, CTime(2012, 4, 1, 12, 0, 0), 50000},
        {CTorihiki::kindRepayment, CTime(2014, 4, 1, 12, 0, 0), 10000},
    };
    for (const auto& l : lines) {
        auto* t = new CTorihiki;
        t->kind = l.kind;
        t->date = l.date;
        t->remainingPrincipal = l.remaining;
        loan.lines.Add(t);
    }
    loan.remainingPrincipal = -3000;
    CKabaraiSosho fresh;
    loan.GetKeyDates(fresh);
    const struct {
        const char* name;
        CTime held;  // every day the record held before the button
    } cases[] = {
        {"typed later than the loan's", CTime(2020, 1, 1, 12, 0, 0)},
        {"left blank", CTime(-1)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Ui().Reset();
        claim.lawsuits.DeleteAll();
        loan.loanId = 0;
        auto* rec = new CKabaraiSosho;
        rec->contractNumber = "A-1";
        rec->firstBorrowingAt = rec->lastBorrowingAt = rec->lastRepaymentAt = rec->overpaidSince = k.held;
        claim.lawsuits.Add(rec);
        Ui().OnDialog(CArbDetail::IDD, [&](CDialogDriver& d) {
            static_cast<CFlxGrid*>(d.Dialog().GetDlgItem(CArbDetail::IDC_RECORDS))->SetSelRow(1);
            d.Click(CArbDetail::IDC_REC_EDIT);
            d.Click(IDCANCEL);
        });
        Ui().OnDialog(CKabaraiDetail::IDD, [&](CDialogDriver& d) {
            d.Click(CKabaraiDetail::IDC_AUTO);
            d.Click(IDOK);
        });
        Ui().OnDialog(CSelectTrade::IDD, [&](CDialogDriver& d) {
            d.SelectRow(CSelectTrade::IDC_LIST, 0);
            d.Click(IDOK);
        });
        CArbDetail(cust, claim).DoModal();
        ASSERT_EQ(claim.lawsuits.GetSize(), 1);
        const CKabaraiSosho& r = *claim.lawsuits[0];
        EXPECT_EQ(r.firstBorrowingAt.GetTime(), fresh.firstBorrowingAt.GetTime());
        EXPECT_EQ(r.lastBorrowingAt.GetTime(), fresh.lastBorrowingAt.GetTime());
        EXPECT_EQ(r.lastRepaymentAt.GetTime(), fresh.lastRepaymentAt.GetTime());
        EXPECT_EQ(r.overpaidSince.GetTime(), fresh.overpaidSince.GetTime());
        EXPECT_EQ(r.principal, 3000);
    }
    claim.lawsuits.DeleteAll();
}

// The loan gives days and amounts, not a contract number: one the clerk typed before the auto button
// stays in its box and is kept; one left as opened follows the loan as before.
TEST_F(Litigation, TheAutoButtonKeepsAContractNumberTypedBeforeIt) {
    CSaikens& claim = *cust.CreditList[0];
    claim.loans[0]->description = "ローン契約";
    const struct {
        const char* held;
        const char* typed;  // nullptr: the box left as opened
        const char* kept;
    } cases[] = {
        {"A-1", "A-2", "A-2"},
        {"", "B-9", "B-9"},
        {"A-1", nullptr, "A-1"},
        {"", nullptr, "ローン契約"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.held) + " / " + (k.typed ? k.typed : "-"));
        Ui().Reset();
        claim.lawsuits.DeleteAll();
        claim.loans[0]->loanId = 0;
        auto* rec = new CKabaraiSosho;
        rec->contractNumber = k.held;
        claim.lawsuits.Add(rec);
        CString shown;
        Ui().OnDialog(CArbDetail::IDD, [&](CDialogDriver& d) {
            static_cast<CFlxGrid*>(d.Dialog().GetDlgItem(CArbDetail::IDC_RECORDS))->SetSelRow(1);
            d.Click(CArbDetail::IDC_REC_EDIT);
            d.Click(IDCANCEL);
        });
        Ui().OnDialog(CKabaraiDetail::IDD, [&](CDialogDriver& d) {
            if (k.typed) d.SetText(CKabaraiDetail::IDC_CONTRACT, k.typed);
            d.Click(CKabaraiDetail::IDC_AUTO);
            shown = d.Text(CKabaraiDetail::IDC_CONTRACT);
            d.Click(IDOK);
        });
        Ui().OnDialog(CSelectTrade::IDD, [&](CDialogDriver& d) {
            d.SelectRow(CSelectTrade::IDC_LIST, 0);
            d.Click(IDOK);
        });
        CArbDetail(cust, claim).DoModal();
        ASSERT_EQ(claim.lawsuits.GetSize(), 1);
        EXPECT_EQ(shown, k.kept);
        EXPECT_EQ(claim.lawsuits[0]->contractNumber, k.kept);
    }
    claim.lawsuits.DeleteAll();
}
