// The court-date log of a claim: listing, correcting and deleting past hearings.
#include "workflows/common/tests/CommonTestSupport.h"

#include "workflows/settlement/SettlementServices.h"
#include "workflows/settlement/dialogs/AbtTimeLog.h"
#include "workflows/settlement/dialogs/ArbDetail.h"
#include "workflows/settlement/dialogs/KabaraiDetail.h"

namespace {

class CourtLog : public ::testing::Test {
protected:
    void SetUp() override {
        auto* c = new CSaikens;
        c->claimId = 1;
        c->credit.shortName = "甲社";
        cust.CreditList.Add(c);
        claim = c;
    }
    CAbtHis& AddEntry(const CTime& at, const char* content, const char* brief) {
        auto* e = new CAbtHis;
        e->hearingAt = at;
        e->content = content;
        e->briefDeadline = brief;
        claim->courtLog.Add(e);
        return *e;
    }
    CString Cell(CAbtTimeLog& dlg, int row, int col) {
        dlg.m_grid.SetRow(row);
        dlg.m_grid.SetCol(col);
        return dlg.m_grid.GetText();
    }
    CCust cust;
    CSaikens* claim = nullptr;
};

TEST_F(CourtLog, AClaimWithoutEntriesShowsOnlyTheHeader) {
    Ui().OnDialog(CAbtTimeLog::IDD, [&](CDialogDriver& d) {
        auto& dlg = static_cast<CAbtTimeLog&>(d.Dialog());
        EXPECT_EQ(d.Caption(), "過去の裁判のログ");
        EXPECT_EQ(dlg.m_grid.rows, 1);
        EXPECT_EQ(Cell(dlg, 0, 0), "準備書面提出期限");
        EXPECT_EQ(Cell(dlg, 0, 1), "口頭弁論期日");
        EXPECT_EQ(Cell(dlg, 0, 2), "内容");
        d.Click(CAbtTimeLog::IDC_DELETE);
        d.Click(IDOK);
    });
    CAbtTimeLog(cust, *claim).DoModal();
    EXPECT_TRUE(Ui().MessageBoxes().empty());
    EXPECT_FALSE(cust.IsModified());
}

TEST_F(CourtLog, EditsAreCheckedAndStayAfterCancel) {
    AddEntry(CTime(2026, 5, 1, 10, 0, 0), "延期", "R8.4.20");
    AddEntry(CTime(0), "期日なし", "");
    const CString firstDate = FormatDateTime(CTime(2026, 5, 1, 10, 0, 0).GetTime());
    Ui().OnDialog(CAbtTimeLog::IDD, [&](CDialogDriver& d) {
        auto& dlg = static_cast<CAbtTimeLog&>(d.Dialog());
        EXPECT_EQ(dlg.m_grid.rows, 3);
        EXPECT_EQ(Cell(dlg, 1, 0), "R8.4.20");
        EXPECT_EQ(Cell(dlg, 1, 1), firstDate);
        EXPECT_EQ(Cell(dlg, 1, 2), "延期");
        EXPECT_EQ(Cell(dlg, 2, 1), "");

        // A date that cannot be read keeps the editor open; the deadline stays unless changed.
        Ui().OnDialog(CAbtHisDetail::IDD, [&](CDialogDriver& e) {
            EXPECT_EQ(e.Caption(), "詳細");
            EXPECT_EQ(e.Text(CAbtHisDetail::IDC_HEARING), firstDate);
            EXPECT_EQ(e.Text(CAbtHisDetail::IDC_BRIEF), "R8.4.20");
            e.SetText(CAbtHisDetail::IDC_HEARING, "来週の水曜");
            e.Click(IDOK);
            EXPECT_EQ(Ui().MessageBoxes().size(), 1u);
            e.SetText(CAbtHisDetail::IDC_HEARING, "2026/6/2 13:30");
            e.SetText(CAbtHisDetail::IDC_CONTENT, "弁論終結");
            e.Click(IDOK);
        });
        dlg.EditRow(1);
        EXPECT_EQ(Cell(dlg, 1, 2), "弁論終結");
        EXPECT_EQ(Cell(dlg, 1, 0), "R8.4.20");

        // A cleared date stores the entry without one.
        Ui().OnDialog(CAbtHisDetail::IDD, [](CDialogDriver& e) {
            e.SetText(CAbtHisDetail::IDC_HEARING, "");
            e.Click(IDOK);
        });
        dlg.EditRow(1);
        EXPECT_EQ(Cell(dlg, 1, 1), "");
        dlg.EditRow(0);  // the header row edits nothing
        dlg.EditRow(3);  // nor a row beyond the entries
        d.Click(IDCANCEL);
    });
    CAbtTimeLog(cust, *claim).DoModal();
    ASSERT_EQ(claim->courtLog.GetSize(), 2);
    EXPECT_FALSE(MomentSet(claim->courtLog[0]->hearingAt));
    EXPECT_EQ(claim->courtLog[0]->content, "弁論終結");
    EXPECT_EQ(claim->courtLog[0]->briefDeadline, "R8.4.20");
    EXPECT_TRUE(cust.IsModified());
}

// The clerk types the hearing the box showed again, in another form: it names the minute the box
// shows (no seconds), and the entry keeps the moment it held; another minute is read as typed.
TEST_F(CourtLog, AHearingTypedAgainInAnotherFormKeepsItsMoment) {
    const CTime held(2026, 5, 1, 10, 0, 30);
    const struct {
        const char* typed;
        CTime hearing;
    } cases[] = {
        {"令和8年5月1日10時0分", held},
        {"R8.5.1 午前10時0分", held},
        {"２０２６/５/１ １０:００", held},
        {"令和8年5月1日午前10時1分", CTime(2026, 5, 1, 10, 1, 0)},
        {"2026/5/2 10:00", CTime(2026, 5, 2, 10, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Ui().Reset();
        CAbtHis entry;
        entry.hearingAt = held;
        entry.content = "延期";
        CAbtHisDetail dlg(entry);
        Ui().OnDialog(CAbtHisDetail::IDD, [&c](CDialogDriver& e) {
            e.SetText(CAbtHisDetail::IDC_HEARING, c.typed);
            e.Click(IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_TRUE(Ui().MessageBoxes().empty());
        EXPECT_EQ(entry.hearingAt.GetTime(), c.hearing.GetTime());
    }
}

TEST_F(CourtLog, DeletingAsksWithTheHearingDate) {
    AddEntry(CTime(0), "期日なし", "");
    AddEntry(CTime(2026, 5, 1, 10, 0, 0), "延期", "");
    Ui().OnDialog(CAbtTimeLog::IDD, [&](CDialogDriver& d) {
        auto& dlg = static_cast<CAbtTimeLog&>(d.Dialog());
        d.Click(CAbtTimeLog::IDC_DELETE);  // nothing selected
        EXPECT_TRUE(Ui().MessageBoxes().empty());
        dlg.m_grid.SetSelRow(1);
        Ui().AnswerMessageBox(IDNO);
        d.Click(CAbtTimeLog::IDC_DELETE);
        EXPECT_EQ(Ui().LastMessageBoxText(), "を削除してもよろしいですか？");
        dlg.m_grid.SetSelRow(2);
        Ui().AnswerMessageBox(IDYES);
        d.Click(CAbtTimeLog::IDC_DELETE);
        EXPECT_EQ(Ui().LastMessageBoxText(),
                  FormatDateTime(CTime(2026, 5, 1, 10, 0, 0).GetTime()) + "を削除してもよろしいですか？");
        EXPECT_EQ(dlg.m_grid.rows, 2);
        d.Click(IDOK);
    });
    CAbtTimeLog(cust, *claim).DoModal();
    ASSERT_EQ(claim->courtLog.GetSize(), 1);
    EXPECT_EQ(claim->courtLog[0]->content, "期日なし");
}

// 履歴... of the lawsuit state reaches the log through the settlement hooks.
TEST_F(CourtLog, TheLawsuitStateOpensTheLog) {
    AddEntry(CTime(2026, 5, 1, 10, 0, 0), "延期", "");
    SettlementServices().courtLog = [](CCust& c, CSaikens& s, CWnd*) { CAbtTimeLog(c, s).DoModal(); };
    bool shown = false;
    Ui().OnDialog(CArbDetail::IDD, [&](CDialogDriver& d) {
        Ui().OnDialog(CAbtTimeLog::IDD, [&](CDialogDriver& l) {
            shown = static_cast<CAbtTimeLog&>(l.Dialog()).m_grid.rows == 2;
            l.Click(IDOK);
        });
        d.Click(CArbDetail::IDC_COURT_LOG);
        d.Click(IDCANCEL);
    });
    CArbDetail(cust, *claim).DoModal();
    SettlementServices().courtLog = nullptr;
    EXPECT_TRUE(shown);
}

}  // namespace
