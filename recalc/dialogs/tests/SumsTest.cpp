// The creditor-and-claims dialog with its loan list, the combined history and the carried-over
// recalculation, through the UI driver.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "controls/AccountDlg.h"
#include "controls/ControlServices.h"
#include "model/AppServices.h"
#include "model/CustLock.h"
#include "model/tests/CustTestUtil.h"
#include "model/tests/RecordIo.h"
#include "testing/TempFolder.h"
#include "model/Cust.h"
#include "model/Saikens.h"
#include "model/Trade.h"
#include "masters/Masters.h"
#include "masters/dialogs/CreditDialogs.h"
#include "recalc/dialogs/CalcSettingDlg.h"
#include "recalc/dialogs/ClaimGuarantors.h"
#include "recalc/dialogs/History.h"
#include "recalc/dialogs/HistoryDocuments.h"
#include "recalc/dialogs/HistorySum.h"
#include "recalc/dialogs/SumHistory.h"
#include "recalc/dialogs/TradeChoiceDlg.h"
#include "recalc/HistoryCalc.h"
#include "recalc/HistoryCsv.h"
#include "gui/Wnd.h"
#include "testing/DialogWalk.h"
#include "testing/UiDriver.h"
#include "controls/tests/TypedFieldEdges.h"
#include "testing/UiInput.h"

namespace {

// Builds one history row as a loan holds it after a calculation. The keyed rate and the applied
// rate start out equal, so a test can later see which of the two a calculation changed. In these
// tests kind 0 is a borrowing and kind 1 a repayment. Balance and unpaid interest are simply
// written in, so the list and its totals have figures to show without any calculation being run.
CTorihiki* SumsRow(int y, int m, int d, int kind, double rate, int amount, int balance = 0, int unpaid = 0) {
    auto* r = new CTorihiki;
    // Noon keeps the date clear of both midnights, and two rows of one day compare as equal, which
    // the merge test relies on.
    r->date = NoonOf(y, m, d);
    r->kind = (BYTE)kind;
    r->rate = r->contractRate = rate;
    r->amount = amount;
    r->remainingPrincipal = balance;
    r->remainingInterest = unpaid;
    return r;
}

// Puts the rows in exactly as given, without sorting them, so a test must list them in date order
// itself. The caller passes raw pointers made by SumsRow and hands the finished loan on to a
// claim; an empty list gives a loan without rows.
CTrade* Loan(std::initializer_list<CTorihiki*> rows, const char* description = "") {
    auto* t = new CTrade;
    for (CTorihiki* r : rows) t->lines.Add(r);
    t->description = description;
    return t;
}

// Stands in for the printing of histories. Each request is written down, and nothing reaches a
// printer or opens a window. The three vectors grow together, so index n in each of them describes
// the same document.
class CRecordingPrints : public CHistoryDocuments {
public:
    void CreateDocument(CCust&, CTrade& loan, const CHistoryPrintRequest& r) override {
        requests.push_back(r);
        // The row count is taken at the time of the call, because the loan passed in may be a
        // dialog's working copy that is gone once the dialog closes.
        rowsPrinted.push_back((int)loan.lines.GetSize());
        // Notes whether this document was asked for between the begin and end calls, which is how
        // the carried-over test proves that several documents share a single choice.
        keptChoice.push_back(keeping);
    }
    void BeginKeepFirstChoice() override { keeping = true; }
    void EndKeepFirstChoice() override { keeping = false; }
    std::vector<CHistoryPrintRequest> requests;
    std::vector<int> rowsPrinted;
    std::vector<bool> keptChoice;
    bool keeping = false;
};

// Stands in for the guarantor editor: it adds one named guarantor to the claim and reports a
// change, so the calling dialog has something new to show.
class CFakeComakers : public IClaimGuarantors {
public:
    bool EditClaimGuarantors(CCust&, CSaikens& claim, CWnd*) override {
        ++calls;
        claim.guarantors.Add(new CComaker);
        claim.guarantors[claim.guarantors.GetSize() - 1]->name = "保証　一郎";
        return true;
    }
    int calls = 0;
};

// Holds one case with one claim and drives the creditor dialog on it. The option words and the
// print handler are global, so they are saved in SetUp and put back in TearDown; without that, one
// test's settings would reach the next.
struct SumsFixture : testing::Test {
    CCust cust;
    // Made here and handed to the case's credit list in SetUp. Tests use this pointer as a
    // shortcut and don't delete it.
    CSaikens* claim = new CSaikens;
    COptionWords saved;
    CRecordingPrints prints;
    // The print handler that was set before the test. It has to go back in TearDown, because the
    // recorder is a member and dies with the fixture.
    CHistoryDocuments* before = nullptr;

    void SetUp() override {
        saved = OptionWords();
        OptionWords().flags = 1;
        OptionWords().extFlags = 0;
        // Chosen to differ from the case's own code, 601, set below. A test can then tell from the
        // value alone whether the global setting or the case's setting is in force.
        OptionWords().kabaraiRate = 501;
        cust.Name = "見本　太郎";
        cust.overpaymentRateCode = 601;
        claim->credit.shortName = "見本信販";
        claim->credit.officialName = "見本信販株式会社";
        claim->credit.branchName = "本店";
        claim->credit.phone = "03-0000-0000";
        claim->contactPerson = "山田";
        cust.CreditList.Add(claim);
        before = SetHistoryDocuments(&prints);
    }
    void TearDown() override {
        SetHistoryDocuments(before);
        OptionWords() = saved;
    }
    // Opens the creditor dialog on the claim, runs the script inside it and returns the dialog's
    // result code. The script has to end the dialog, by a button or by End, or DoModal would not
    // come back.
    INT_PTR RunSum(const std::function<void(CHistorySum&, CDialogDriver&)>& script) {
        CHistorySum dlg(cust, *claim);
        // Registered before DoModal, which blocks until the dialog closes. Capturing by reference
        // is fine here, as the dialog and the script both outlive that call.
        CUiDriver::Instance().OnDialog(CHistorySum::IDD, [&](CDialogDriver& d) { script(dlg, d); });
        return dlg.DoModal();
    }
};

// Reads a cell by making it the current one, so the grid's current row and column are moved
// afterwards. Row 0 is the heading and data starts at row 1, while the list-view calls count data
// rows from 0: SumsCell(g, 3, 4) is the same cell as GetItemText(2, 4).
CString SumsCell(CFlxGrid& g, int r, int c) {
    g.SetRow(r), g.SetCol(c);
    return g.GetText();
}

// Right-clicks a data row, counted from 0, and picks a command from the menu that opens. The point
// lies 5 pixels inside the left edge of column 1 and halfway down the row.
void RightClickRow(CFlxGrid& g, int item, UINT command) {
    CRect r;
    g.GetSubItemRect(item, 1, LVIR_BOUNDS, r);
    // The answer is queued before the click, because the menu waits for a choice as soon as it
    // opens.
    CUiDriver::Instance().AnswerPopupMenu(command);
    UiInput::Mouse(&g, MouseAction::RightClick, CPoint(r.left + 5, (r.top + r.bottom) / 2));
    CUiDriver::Pump();
}

}  // namespace

// Walks the loan list through its menu and buttons in one session. The steps build on each other:
// the sort fixes the order that the copy and the move up then count on, so a step put in between
// changes the indices expected below.
TEST_F(SumsFixture, LoanListTotalsSortAndFields) {
    // The list and the totals take a loan's balance from its last row: 120,000 and 3,000 here,
    // -30,000 and -500 for the next loan. The loans are added out of date order on purpose, so
    // that the sort has work to do.
    claim->loans.Add(Loan({SumsRow(2001, 7, 10, 0, 18, 300000), SumsRow(2002, 1, 10, 1, 18, 50000, 120000, 3000)}, "二口目"));
    claim->loans.Add(Loan({SumsRow(1998, 4, 1, 0, 18, 100000), SumsRow(1999, 4, 1, 1, 18, 150000, -30000, -500)}, "一口目"));
    claim->loans.Add(Loan({}, "空"));
    // Marks just this loan as recalculated, so the list must give it another colour than the
    // second one.
    claim->loans[0]->recalcFlag = 1;
    CFakeComakers comakers;
    IClaimGuarantors* oldComakers = SetClaimGuarantors(&comakers);
    const INT_PTR result = RunSum([&](CHistorySum& s, CDialogDriver& d) {
        EXPECT_EQ(CString("債権者と債権の情報"), d.Caption());
        EXPECT_EQ(CString("見本信販株式会社 本店"), d.Text(CHistorySum::IDC_CREDITOR));
        EXPECT_EQ(CString("山田"), d.Text(CHistorySum::IDC_CONTACT));
        CFlxGrid& g = s.List();
        // Three loans and one empty row at the end. The heading is not counted, so the empty row
        // is row 4 for SetRow.
        EXPECT_EQ(4, g.GetItemCount());
        EXPECT_EQ(FormatDateTime(NoonOf(2001, 7, 10).GetTime(), 1), SumsCell(g, 1, 1));
        EXPECT_EQ(CString("120,000"), SumsCell(g, 1, 2));
        EXPECT_EQ(CString("-30,000"), SumsCell(g, 2, 2));
        EXPECT_EQ(CString("一口目"), SumsCell(g, 2, 3));
        g.SetRow(1), g.SetCol(0);
        EXPECT_EQ(RGB(255, 255, 255), g.GetCell()->backColor) << "recalculated";
        g.SetRow(2);
        EXPECT_EQ(RGB(255, 220, 220), g.GetCell()->backColor);
        g.SetRow(4);
        EXPECT_EQ(RGB(255, 255, 0), g.GetCell()->backColor) << "the empty row";
        // 合計記入: 120,000 - 30,000 + 0.
        d.Click(CHistorySum::IDC_TOTALS);
        EXPECT_EQ(CString("90,000"), d.Text(CHistorySum::IDC_RECALCULATED));
        // 3,000 - 500 + 0: a negative unpaid amount lowers the total instead of being dropped.
        EXPECT_EQ(CString("2,500"), d.Text(CHistorySum::IDC_UNPAID));
        d.Click(CHistorySum::IDC_FIRST_BORROWING);
        // The earliest first row among the loans, taken from the second loan in the list; the
        // first loan starts in 2001. The loan without rows must not disturb the search.
        EXPECT_EQ(FormatDateTime(NoonOf(1998, 4, 1).GetTime(), 1), d.Text(CHistorySum::IDC_CONTRACT));
        d.Click(CHistorySum::IDC_GUARANTOR_SET);
        EXPECT_EQ(1, comakers.calls);
        EXPECT_EQ(CString("保証　一郎"), d.Text(CHistorySum::IDC_GUARANTORS));
        // Sorted by their first rows; the loan without rows goes last.
        RightClickRow(g, 0, CHistorySum::ID_SORT_LOANS);
        EXPECT_EQ(CString("一口目"), claim->loans[0]->description);
        EXPECT_EQ(CString("二口目"), claim->loans[1]->description);
        EXPECT_EQ(CString("空"), claim->loans[2]->description);
        // PopupMenus keeps the entries of the menus that were shown, the latest last. The ASSERT
        // guards the call to back(), which must not be made on an empty vector.
        ASSERT_FALSE(CUiDriver::Instance().PopupMenus().empty());
        const std::vector<CString> items = CUiDriver::Instance().PopupMenus().back();
        EXPECT_EQ(CString("他の債権者へ移管"), items.front());
        // Without a selection the copy names what is missing.
        g.ClearSelection();
        // The selected state is taken off row by row as well, so that no row still counts as
        // selected when the copy looks for one.
        for (int i = 0; i < g.GetItemCount(); ++i) g.SetItemState(i, 0, LVIS_SELECTED);
        CUiDriver::Instance().AnswerPopupMenu(CHistorySum::ID_COPY_LOAN);
        // The command is sent directly, without a mouse click, so the selection set up above stays
        // as it is.
        s.SendMessage(WM_COMMAND, IDC_FLXGRID_RCLICK);
        EXPECT_EQ(CString("複製する取引履歴が一覧で選択されていません"), CUiDriver::Instance().LastMessageBoxText());
        // Item 1 is the second loan after the sort, 二口目. Its copy goes to the end of the list, at
        // index 3, and the original stays where it was.
        g.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        CUiDriver::Instance().AnswerPopupMenu(CHistorySum::ID_COPY_LOAN);
        s.SendMessage(WM_COMMAND, IDC_FLXGRID_RCLICK);
        ASSERT_EQ(4, claim->loans.GetSize());
        EXPECT_EQ(CString("二口目"), claim->loans[3]->description);
        // Compares the addresses of the first rows. If the two loans shared a row, a change in the
        // copy would change the original too.
        EXPECT_NE(claim->loans[1]->lines[0], claim->loans[3]->lines[0]) << "a deep copy";
        CUiDriver::Instance().AnswerPopupMenu(CHistorySum::ID_LOAN_UP);
        s.SendMessage(WM_COMMAND, IDC_FLXGRID_RCLICK);
        // The selection is still on the original at index 1, so it changes places with the first
        // loan. Had the copy at index 3 been moved, the first place would still hold 一口目.
        EXPECT_EQ(CString("二口目"), claim->loans[0]->description);
        EXPECT_TRUE(CUiDriver::SaveWindowImage(&s, CUiDriver::ScreenshotPath("historysum.png")));
        d.SetText(CHistorySum::IDC_CLAIMED, "450,000");
        // This button closes the dialog with a result code of its own, which the caller gets from
        // DoModal and which is checked below.
        d.Click(CHistorySum::IDC_NEGOTIATE);
    });
    // Put back before the test ends, because the fake is a local object.
    SetClaimGuarantors(oldComakers);
    EXPECT_EQ(CHistorySum::ID_NEGOTIATE_RESULT, result);
    // The amount was typed with a comma and arrives as a plain number. The 90,000 below was not
    // typed: it is the total the button wrote into the box, so this also proves that filled-in
    // figures are stored on leaving.
    EXPECT_EQ(450000, claim->claimedPrincipal);
    EXPECT_EQ(90000, claim->recalculatedPrincipal);
    EXPECT_NE(0u, claim->flags & CSaikens::flagPrincipalLeft);
}

// Follows the overpayment rate from the case into the history and back, then deletes the only loan
// and adds a new one. There is a single loan throughout, so the buttons work without a selection.
TEST_F(SumsFixture, DetailOpensTheOnlyLoanWithTheCaseRate) {
    claim->loans.Add(Loan({SumsRow(2001, 4, 10, 0, 18, 100000)}));
    RunSum([&](CHistorySum&, CDialogDriver& d) {
        // Set up before the click on the detail button, since that click does not return until the
        // history has closed.
        CUiDriver::Instance().OnDialog(CHistory::IDD, [&](CDialogDriver& h) {
            EXPECT_EQ(601, OptionWords().kabaraiRate) << "the history computes with the case's rate";
            OptionWords().kabaraiRate = 501;  // as if the history's settings changed it
            h.End(IDOK);
        });
        d.Click(CHistorySum::IDC_DETAIL);
        // The rate left in the options when the history closed has been taken over into the case:
        // it went in as 601 and comes back as 501.
        EXPECT_EQ(501, cust.overpaymentRateCode);
        EXPECT_EQ(0, claim->selectedLoanIndex);
        // Deleting the only loan needs no selection.
        CUiDriver::Instance().AnswerMessageBox(IDYES);
        d.Click(CHistorySum::IDC_DELETE);
        EXPECT_EQ(0, claim->loans.GetSize());
        // 別口追加: a new advance-interest loan opens in the history.
        CUiDriver::Instance().OnDialog(CHistoryType::IDD, [](CDialogDriver& t) {
            t.Check(CHistoryType::IDC_ADVANCE);
            t.Click(IDOK);
        });
        // Leaving the history by cancel does not take back the new loan: the claim holds it
        // afterwards, with the type chosen in the dialog before.
        CUiDriver::Instance().OnDialog(CHistory::IDD, [](CDialogDriver& h) { h.End(IDCANCEL); });
        d.Click(CHistorySum::IDC_ADD_LOAN);
        ASSERT_EQ(1, claim->loans.GetSize());
        EXPECT_EQ(CTrade::flagAdvanceInterest, claim->loans[0]->loanFlags);
        // An advance-interest loan cannot be combined.
        d.Click(CHistorySum::IDC_COMBINE);
        EXPECT_EQ(CString("利息天引きの取引は，合算方法が不明なため，一本化できません。\n"
                          "（方法の分かる方は，ぜひ弊社まで連絡をください）"),
                  CUiDriver::Instance().LastMessageBoxText());
        d.End(IDCANCEL);
    });
}

// Opens the combined history of two loans, checks its figures before and after 再計算 and prints it.
// The merged rows belong to the dialog, so the claim's loans have to come out untouched.
TEST_F(SumsFixture, CombinedHistoryMergesInDateOrderAndRecalculates) {
    // Loan 1: 500,000 on 2001-04-10; loan 2: 100,000 the same day and a repayment; own balances
    // 400,000 and 50,000 as last recalculated on their own.
    claim->loans.Add(Loan({SumsRow(2001, 4, 10, 0, 29.2, 500000), SumsRow(2002, 4, 10, 1, 29.2, 20000, 400000)}));
    claim->loans.Add(Loan({SumsRow(2001, 4, 10, 0, 29.2, 100000), SumsRow(2001, 5, 10, 1, 29.2, 10000, 50000)}));
    RunSum([&](CHistorySum&, CDialogDriver& d) {
        CUiDriver::Instance().OnDialog(CSumHistory::IDD, [&](CDialogDriver& c) {
            auto& sum = static_cast<CSumHistory&>(c.Dialog());
            EXPECT_EQ(CString("取引履歴 （債務者名 見本　太郎　債権者名　見本信販）一本化試算"), c.Caption());
            // The sum of the loans' last balances, 400,000 + 50,000. Until 再計算 is pressed the box
            // shows this sum, not a balance worked out over the merged rows.
            EXPECT_EQ(CString("450,000"), c.Text(CSumHistory::IDC_PRINCIPAL));
            CFlxGrid& g = sum.Grid();
            // Equal dates keep the loans' order: 500,000 first.
            EXPECT_EQ(CString("500,000"), SumsCell(g, 1, 1));
            EXPECT_EQ(CString("100,000"), SumsCell(g, 2, 1));
            // Here the loans interleave: the repayment of 2001-05-10 from loan 2 comes before that
            // of 2002-04-10 from loan 1, although loan 1 was added first.
            EXPECT_EQ(CString("10,000"), SumsCell(g, 3, 2));
            EXPECT_EQ(CString("20,000"), SumsCell(g, 4, 2));
            // 600,000 at 29.2 % for 30 days (480 yen a day), then 10,000 paid: interest 14,400 unpaid.
            EXPECT_EQ(CString("14,400"), SumsCell(g, 3, 4));
            // 再計算 with the ceiling, entered rates kept: 600,000 is at least 100,000, so 18 %.
            CUiDriver::Instance().AnswerMessageBox(IDNO);
            c.Click(CSumHistory::IDC_RECALC);
            EXPECT_EQ(CString("18"), SumsCell(g, 2, 7));
            // After 再計算 the box must follow the merged calculation, so it is compared with the
            // combined trade itself and no longer with the sum of the loans.
            EXPECT_EQ(FormatAmountInt(sum.Combined().Trade().remainingPrincipal), c.Text(CSumHistory::IDC_PRINCIPAL));
            c.Click(CSumHistory::IDC_PRINT);
            c.Click(IDCANCEL);
        });
        d.Click(CHistorySum::IDC_COMBINE);
        EXPECT_EQ(2, claim->loans[0]->lines.GetSize()) << "the loans themselves never change";
        d.End(IDCANCEL);
    });
    ASSERT_EQ(1u, prints.requests.size());
    EXPECT_EQ(218u, prints.requests[0].dialogId);
    // Two rows from each of the two loans. A count of two would mean that one of the loans had
    // been printed instead.
    EXPECT_EQ(4, prints.rowsPrinted[0]) << "the combined history is printed";
}

// 一本化試算 and 横飛ばし計算, on the smallest screen a clerk may meet (800×600) and on a common laptop's
// (1366×768): each window fits the screen and nothing in it overlaps, is cut or lies past its edge.
TEST_F(SumsFixture, CombinedHistoriesFitAnEightHundredPixelScreen) {
    claim->loans.Add(Loan({SumsRow(2001, 4, 10, 0, 29.2, 500000), SumsRow(2002, 4, 10, 1, 29.2, 20000, 400000)}));
    claim->loans.Add(Loan({SumsRow(2001, 4, 10, 0, 29.2, 100000), SumsRow(2001, 5, 10, 1, 29.2, 10000, 50000)}));
    // Each entry names a window, the button of the creditor dialog that opens it and the dialog to
    // expect. The name also goes into the failure trace and the picture's file name, such as
    // sum-history-800.png.
    const struct {
        const char* name;
        int button;
        UINT dialog;
    } windows[] = {{"sum-history", CHistorySum::IDC_COMBINE, CSumHistory::IDD},
                   {"sum-history-carried", CHistorySum::IDC_CARRY, CSumHistoryYoko::IDD}};
    // The work area is 40 pixels lower than the screen in both cases, and it is the work area the
    // windows are measured against: a window 580 high would fit the 600 of the screen but fail on
    // the 560.
    const struct {
        const char* name;
        RECT screen, work;
    } screens[] = {{"800", {0, 0, 800, 600}, {0, 0, 800, 560}}, {"1366", {0, 0, 1366, 768}, {0, 0, 1366, 728}}};
    // The frame the test platform draws: the window is fitted to the screen frame and all.
    AfxSetFrameMarginsForTest(2, 2, 2, 2);
    for (const auto& s : screens) {
        AfxSetScreenForTest(&s.screen, &s.work);
        const CRect work(s.work);
        for (const auto& w : windows) {
            SCOPED_TRACE(::testing::Message() << w.name << " on " << s.name);
            // Set inside the nested script. If the button failed to open the window, none of the
            // checks in there would run and the test would pass without having looked at anything.
            bool walked = false;
            RunSum([&](CHistorySum&, CDialogDriver& d) {
                CUiDriver::Instance().OnDialog(w.dialog, [&](CDialogDriver& c) {
                    walked = true;
                    // Lets the waiting messages run first, so that the window is measured and
                    // drawn in its finished layout.
                    CUiDriver::Pump();
                    CRect window;
                    c.Dialog().GetWindowRect(&window);
                    EXPECT_LE(window.Width(), work.Width());
                    EXPECT_LE(window.Height(), work.Height());
                    const std::vector<CLayoutFault> faults = DialogWalk::WalkWindow(&c.Dialog(), work);
                    EXPECT_TRUE(faults.empty()) << DialogWalk::FaultTable(faults);
                    EXPECT_TRUE(CUiDriver::SaveWindowImage(
                        &c.Dialog(), CUiDriver::ScreenshotPath((std::string(w.name) + "-" + s.name + ".png").c_str())));
                    // The inner window is closed first, then the creditor dialog. The loans are
                    // unchanged afterwards, so the next round can use the same claim.
                    c.Click(IDCANCEL);
                });
                d.Click(w.button);
                d.End(IDCANCEL);
            });
            EXPECT_TRUE(walked);
        }
    }
    // The screen and the frame margins are global settings of the test platform. Left in place,
    // they would change the layout of tests that run later.
    AfxSetScreenForTest(nullptr, nullptr);
    AfxSetFrameMarginsForTest(0, 0, 0, 0);
}

// 一本化試算 and 横飛ばし計算 dragged by their frame as narrow and as low as they go: the buttons that
// follow the right edge never come over the principal box, and nothing else overlaps or is cut.
TEST_F(SumsFixture, CombinedHistoriesDraggedSmallKeepTheirControlsApart) {
    claim->loans.Add(Loan({SumsRow(2001, 4, 10, 0, 29.2, 500000), SumsRow(2002, 4, 10, 1, 29.2, 20000, 400000)}));
    claim->loans.Add(Loan({SumsRow(2001, 4, 10, 0, 29.2, 100000), SumsRow(2001, 5, 10, 1, 29.2, 10000, 50000)}));
    const struct {
        const char* name;
        int button;
        UINT dialog;
    } windows[] = {{"sum-history", CHistorySum::IDC_COMBINE, CSumHistory::IDD},
                   {"sum-history-carried", CHistorySum::IDC_CARRY, CSumHistoryYoko::IDD}};
    // One screen is enough here: it is wide enough not to limit the windows, so the size under
    // test is the one they allow themselves.
    const RECT screen{0, 0, 1366, 768}, work{0, 0, 1366, 728};
    AfxSetScreenForTest(&screen, &work);
    for (const auto& w : windows) {
        SCOPED_TRACE(w.name);
        bool walked = false;
        RunSum([&](CHistorySum&, CDialogDriver& d) {
            CUiDriver::Instance().OnDialog(w.dialog, [&](CDialogDriver& c) {
                walked = true;
                CUiDriver::Pump();
                CRect window;
                c.Dialog().GetWindowRect(&window);
                // Asks for 200 by 150, far less than the controls need. The window's own lower
                // limit decides the size it really gets, and the layout is checked at that size.
                c.Dialog().MoveWindow(window.left, window.top, 200, 150);
                // The controls are moved by messages that follow the resize, so these have to be
                // handled before the walk looks at positions.
                CUiDriver::Pump();
                const std::vector<CLayoutFault> faults = DialogWalk::WalkWindow(&c.Dialog(), work);
                EXPECT_TRUE(faults.empty()) << DialogWalk::FaultTable(faults);
                c.Click(IDCANCEL);
            });
            d.Click(w.button);
            d.End(IDCANCEL);
        });
        EXPECT_TRUE(walked);
    }
    AfxSetScreenForTest(nullptr, nullptr);
}

// While 計算設定 is open, the combined history behind it keeps showing its figures.
TEST_F(SumsFixture, CombinedHistoryKeepsItsFiguresWhileItsSettingsAreOpen) {
    claim->loans.Add(Loan({SumsRow(2001, 4, 10, 0, 29.2, 500000), SumsRow(2002, 4, 10, 1, 29.2, 20000, 400000)}));
    claim->loans.Add(Loan({SumsRow(2001, 4, 10, 0, 29.2, 100000), SumsRow(2001, 5, 10, 1, 29.2, 10000, 50000)}));
    RunSum([&](CHistorySum&, CDialogDriver& d) {
        CUiDriver::Instance().OnDialog(CSumHistory::IDD, [&](CDialogDriver& c) {
            CFlxGrid& g = static_cast<CSumHistory&>(c.Dialog()).Grid();
            ASSERT_EQ(CString("14,400"), SumsCell(g, 3, 4));
            // Proves that the settings really opened, as the checks inside their script would
            // otherwise be skipped without notice.
            bool opened = false;
            CUiDriver::Instance().OnDialog(CCalcSetting::IDD, [&](CDialogDriver& s) {
                opened = true;
                // Gives the window behind a chance to handle its waiting messages, since that is
                // when it could lose its figures.
                CUiDriver::Pump();
                EXPECT_EQ(CString("500,000"), SumsCell(g, 1, 1));
                EXPECT_EQ(CString("14,400"), SumsCell(g, 3, 4));
                // The same cell read the other way, by item counted from 0 and without moving the
                // current cell, so both ways of reading must give the figure.
                EXPECT_EQ(g.GetItemText(2, 4), CString("14,400"));
                s.End(IDCANCEL);
            });
            c.Click(CSumHistory::IDC_CALC_SETTING);
            EXPECT_TRUE(opened);
            EXPECT_EQ(CString("14,400"), SumsCell(g, 3, 4));
            c.Click(IDCANCEL);
        });
        d.Click(CHistorySum::IDC_COMBINE);
        d.End(IDCANCEL);
    });
}

// One loan as its own 再計算 left it: 90,000 at 29.2 % from 2005-01-10, 1,528 repaid, 60,000 borrowed
// on 03-10 after that repayment, 20,000 repaid. Combined on its own, 再計算 charges the period to the
// second borrowing at the 20 % of the loan's run (1,380, not 2,016 at the keyed rate), and the CSV
// export is the loan's own, byte for byte.
TEST_F(SumsFixture, CombinedHistoryOfOneLoanGivesItsOwnFiguresAndCsv) {
    CTrade* loan = Loan({SumsRow(2005, 1, 10, 0, 29.2, 90000), SumsRow(2005, 2, 10, 1, 29.2, 1528),
                         SumsRow(2005, 3, 10, 0, 29.2, 60000), SumsRow(2005, 4, 10, 1, 29.2, 20000)});
    claim->loans.Add(loan);
    // This run must come before the dialog opens, because its results are written into the loan
    // and the combined history copies its rows from there.
    CHistoryCalc own(*loan, CCalcOptions::Current(), 0);
    ASSERT_TRUE(own.Recalculate(true));
    ASSERT_EQ(1380, own.Rows()[2].interest);
    const CString ownCsv = HistoryCsvText(*loan, CCalcOptions::Current(), 0, CHistoryMode(), true, nullptr);
    TempFolder tmp;
    const CString path = tmp.Path("取引履歴.CSV");
    RunSum([&](CHistorySum&, CDialogDriver& d) {
        CUiDriver::Instance().OnDialog(CSumHistory::IDD, [&](CDialogDriver& c) {
            CFlxGrid& g = static_cast<CSumHistory&>(c.Dialog()).Grid();
            CUiDriver::Instance().AnswerMessageBox(IDNO);
            c.Click(CSumHistory::IDC_RECALC);
            EXPECT_EQ(CString("1,380"), SumsCell(g, 3, 4));
            EXPECT_EQ(CString("20"), SumsCell(g, 3, 7));
            // The 1,528 repaid just covers the first 31 days at 20 %, so the principal stays at
            // 90,000. After the second borrowing, 150,000 at 18 % for 31 days gives 2,293. With
            // the 1,380 before it, 3,673 of the last 20,000 goes to interest and 16,327 to
            // principal: 150,000 - 16,327 = 133,673.
            EXPECT_EQ(CString("133,673"), c.Text(CSumHistory::IDC_PRINCIPAL));
            // The file dialog's answer is queued before the export button is pressed, for the
            // click waits in that dialog.
            CUiDriver::Instance().AnswerFileDialog(path);
            c.Click(CSumHistory::IDC_CSV_OUT);
            c.Click(IDCANCEL);
        });
        d.Click(CHistorySum::IDC_COMBINE);
        d.End(IDCANCEL);
    });
    CString written;
    // The file is read back by the program's own reader, and the text is then compared as a whole
    // with the one made before the dialog opened.
    ASSERT_TRUE(ReadHistoryCsvFile(path, written, nullptr));
    EXPECT_EQ(ownCsv, written);
}

// The combined history keeps the rates its rows were copied with, so 修正 shows a row's applied
// rate: 決定 with nothing changed, on any row, before and after 再計算, keeps every figure (the
// second borrowing's period stays at the loan's 20 %, not the keyed 29.2 %). The loan comes as its
// own 再計算 leaves it, and as a case file holds it after a 再計算 by the rule that wrote each
// borrowing's ceiling into its own row (applied 20, 20, 20, 18).
TEST_F(SumsFixture, CombinedHistoryUnchangedEditKeepsEveryFigure) {
    // Returns a new loan on each call, so the calculation run on one does not reach the other.
    auto keyedLoan = [] {
        return Loan({SumsRow(2005, 1, 10, 0, 29.2, 90000), SumsRow(2005, 2, 10, 1, 29.2, 1528),
                     SumsRow(2005, 3, 10, 0, 29.2, 60000), SumsRow(2005, 4, 10, 1, 29.2, 20000)});
    };
    CTrade* recalculated = keyedLoan();
    CHistoryCalc own(*recalculated, CCalcOptions::Current(), 0);
    ASSERT_TRUE(own.Recalculate(true));
    // Just a source for the stored bytes. It is not added to the claim, so the unique_ptr has to
    // free it.
    std::unique_ptr<CTrade> written(keyedLoan());
    const double storedRates[] = {20, 20, 20, 18};
    // The last balance charges the second period at the keyed rate, 2,016, plus 2,293 for the
    // third: 150,000 - (20,000 - 4,309) = 134,309. It differs from the 133,673 expected after 再計算,
    // so the test would notice if the stored figure were simply carried through.
    const int storedBalances[] = {90000, 90000, 150000, 134309};
    for (int k = 0; k < 4; ++k) {
        written->lines[k]->rate = storedRates[k];
        written->lines[k]->remainingPrincipal = storedBalances[k];
    }
    written->recalcFlag = 1;
    CTrade* fromFile = new CTrade;
    // Storing and loading again gives the loan just what a case file keeps of it, so anything that
    // is not stored is missing here as it would be in use.
    recio::LoadWhole(*fromFile, recio::Store(*written));
    ASSERT_DOUBLE_EQ(20.0, fromFile->lines[2]->rate);

    for (CTrade* loan : {recalculated, fromFile}) {
        const char* source = loan == fromFile ? "from the file" : "after its own run";
        // Each round works on one loan alone. A loan left over from the round before would be
        // merged in and would change the row count and every balance.
        claim->loans.DeleteAll();
        claim->loans.Add(loan);
        RunSum([&](CHistorySum&, CDialogDriver& d) {
            CUiDriver::Instance().OnDialog(CSumHistory::IDD, [&](CDialogDriver& c) {
                auto& sum = static_cast<CSumHistory&>(c.Dialog());
                CFlxGrid& g = sum.Grid();
                CTrade& combined = sum.Combined().Trade();
                const int rows = (int)combined.lines.GetSize();
                ASSERT_EQ(4, rows);
                // Takes a picture of all that an edit could change: 4 rows of 9 cells, the 4
                // applied rates and the principal, 41 strings in all. The rates are read from the
                // trade as well, so a changed rate is caught even where the cell text stays the
                // same.
                auto figures = [&] {
                    std::vector<CString> cells;
                    for (int r = 1; r <= rows; ++r)
                        for (int col = 0; col < 9; ++col) cells.push_back(SumsCell(g, r, col));
                    for (int r = 0; r < rows; ++r) cells.push_back(FormatRate(combined.lines[r]->rate));
                    cells.push_back(c.Text(CSumHistory::IDC_PRINCIPAL));
                    return cells;
                };
                // Opens one row, counted from 0, in the keypad and confirms it with nothing
                // changed. Other rows are deselected first so that the change button has exactly
                // one row to work on.
                auto editUnchanged = [&](int row) {
                    for (int i = 0; i < g.GetItemCount(); ++i) g.SetItemState(i, 0, LVIS_SELECTED);
                    g.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
                    c.Click(CSumHistory::IDC_CHANGE);
                    // The keypad stays open beside the window after the click returns, unlike the
                    // modal dialogs above, so it is driven here and not by a registered script. A
                    // failed ASSERT leaves just this lambda.
                    ASSERT_NE(nullptr, sum.Keypad());
                    // Valid only until OK is clicked; after that the window has no keypad, as the
                    // last check confirms.
                    CKeypad& k = *sum.Keypad();
                    EXPECT_EQ(FormatRate(combined.lines[row]->rate), k.Display(CKeypadEntry::rate).text)
                        << source << ", row " << row;
                    CDialogDriver(k).Click(IDOK);
                    EXPECT_EQ(nullptr, sum.Keypad()) << source << ", row " << row;
                };
                // The round without 再計算 has to come first, because pressing it replaces the
                // figures of the combined rows for the rest of the session.
                for (bool ceiling : {false, true}) {
                    if (ceiling) {
                        CUiDriver::Instance().AnswerMessageBox(IDNO);
                        c.Click(CSumHistory::IDC_RECALC);
                        // 再計算 after the edits gives the loan's own result, as without them.
                        EXPECT_EQ(CString("133,673"), c.Text(CSumHistory::IDC_PRINCIPAL)) << source;
                    }
                    EXPECT_EQ(CString("1,380"), SumsCell(g, 3, 4)) << source << ", ceiling " << ceiling;
                    // Row 2, the second borrowing, goes first, while the rows are still as they
                    // were copied: its period is the one that a wrong rate would turn from 1,380
                    // into 2,016.
                    for (int row : {2, 0, 1, 3}) {
                        const std::vector<CString> before = figures();
                        editUnchanged(row);
                        EXPECT_EQ(before, figures()) << source << ", row " << row << ", ceiling " << ceiling;
                    }
                }
                c.Click(IDCANCEL);
            });
            d.Click(CHistorySum::IDC_COMBINE);
            d.End(IDCANCEL);
        });
        EXPECT_EQ(29.2, loan->lines[2]->contractRate) << source << ": the loan itself never changes";
    }
}

// Opens the carried-over recalculation, moves loan 1's overpayment into loan 2 and prints both.
// Each loan gains one row: loan 1 a borrowing that takes the money out, loan 2 a payment that
// brings the same amount in.
TEST_F(SumsFixture, CarriedRecalculationMovesTheOverpayment) {
    // Loan 1: 100,000 at 18 % for 365 days (18,000 interest), then 150,000 paid: overpaid by 32,000 on
    // 2002-01-10, while loan 2 (200,000 from 2001-06-01) still owes.
    claim->loans.Add(Loan({SumsRow(2001, 1, 10, 0, 18, 100000), SumsRow(2002, 1, 10, 1, 18, 150000)}));
    claim->loans.Add(Loan({SumsRow(2001, 6, 1, 0, 18, 200000), SumsRow(2003, 1, 1, 1, 18, 10000)}));
    RunSum([&](CHistorySum&, CDialogDriver& d) {
        CUiDriver::Instance().OnDialog(CSumHistoryYoko::IDD, [&](CDialogDriver& c) {
            auto& yoko = static_cast<CSumHistoryYoko&>(c.Dialog());
            EXPECT_EQ(CString("取引履歴（横飛ばし計算をした場合）"), c.Caption());
            EXPECT_EQ(2u, yoko.loans.size());
            c.Click(CSumHistoryYoko::IDC_CARRY);
            CTrade& one = *yoko.loans[0];
            CTrade& two = *yoko.loans[1];
            // The references are taken after the first carry and point at the dialog's own copies,
            // not at the claim's loans.
            ASSERT_EQ(3, one.lines.GetSize());
            EXPECT_EQ(CTorihiki::kindBorrowing, one.lines[2]->kind);
            EXPECT_EQ(32000, one.lines[2]->amount);
            // The remarks number the loans from 1, while the code's indices start at 0.
            EXPECT_EQ(CString("過払金32000円を取引2に移動"), one.lines[2]->remark);
            ASSERT_EQ(3, two.lines.GetSize());
            // The payment is dated between loan 2's rows of 2001-06-01 and 2003-01-01, so it has
            // to stand at index 1. At the end of the list it would come too late to lower the
            // interest in between.
            EXPECT_EQ(32000, two.lines[1]->amount);
            EXPECT_EQ(CString("取引1の過払金を入金"), two.lines[1]->remark);
            EXPECT_EQ(0, yoko.Current());
            EXPECT_EQ(FormatAmount(yoko.GetTotalBalance()), c.Text(CSumHistoryYoko::IDC_PRINCIPAL));
            // Nothing is left to carry.
            c.Click(CSumHistoryYoko::IDC_CARRY);
            // The borrowing of 32,000 has used up the overpayment, so a second press must not add
            // another pair of rows.
            EXPECT_EQ(3, one.lines.GetSize());
            c.Click(CSumHistoryYoko::IDC_PRINT);
            c.Click(IDCANCEL);
        });
        d.Click(CHistorySum::IDC_CARRY);
        EXPECT_EQ(2, claim->loans[0]->lines.GetSize()) << "the carry works on copies";
        d.End(IDCANCEL);
    });
    ASSERT_EQ(2u, prints.requests.size()) << "one document per loan";
    EXPECT_EQ(211u, prints.requests[1].dialogId);
    // Both documents were asked for between the begin and end calls. The check below makes sure
    // that the end call came, or later prints would go on reusing the choice.
    EXPECT_EQ((std::vector<bool>{true, true}), prints.keptChoice) << "after a single choice";
    EXPECT_FALSE(prints.keeping);
}

// Resizes the history window larger and then far too small, comparing positions before and after.
// The dialog is opened directly here, without the creditor dialog around it.
TEST_F(SumsFixture, HistoryResizesAndKeepsItsMinimumSize) {
    CTrade* loan = Loan({SumsRow(2001, 4, 10, 0, 18, 100000)});
    claim->loans.Add(loan);
    CHistory dlg(cust, *claim, *loan);
    CUiDriver::Instance().OnDialog(CHistory::IDD, [&](CDialogDriver& d) {
        CRect client, okBefore, gridBefore;
        dlg.GetClientRect(&client);
        d.Item(IDOK)->GetWindowRect(&okBefore);
        d.Item(CHistory::IDC_GRID)->GetWindowRect(&gridBefore);
        CRect window;
        dlg.GetWindowRect(&window);
        // The upper left corner stays where it is, so the screen positions taken before and after
        // can be compared directly.
        dlg.MoveWindow(window.left, window.top, window.Width() + 100, window.Height() + 40);
        CRect okAfter, gridAfter, grown;
        d.Item(IDOK)->GetWindowRect(&okAfter);
        d.Item(CHistory::IDC_GRID)->GetWindowRect(&gridAfter);
        dlg.GetClientRect(&grown);
        // The growth is measured on the client area, which is what the controls follow, and not
        // taken from the 100 and 40 asked for.
        const int dx = grown.Width() - client.Width(), dy = grown.Height() - client.Height();
        // Makes sure that the window really grew. With a growth of 0 the equations below would
        // hold without any control having moved.
        EXPECT_GT(dx, 90);
        EXPECT_EQ(okBefore.left + dx, okAfter.left) << "buttons keep their distance from the right edge";
        EXPECT_EQ(okBefore.top, okAfter.top);
        EXPECT_EQ(gridBefore.Width() + dx, gridAfter.Width());
        EXPECT_EQ(gridBefore.Height() + dy, gridAfter.Height());
        // Never smaller than laid out.
        dlg.MoveWindow(window.left, window.top, 100, 100);
        CRect small;
        dlg.GetClientRect(&small);
        // Asked for 100 by 100, the window goes back to the client size it opened with, which is
        // its lower limit.
        EXPECT_EQ(client.Size(), small.Size());
        d.End(IDCANCEL);
    });
    dlg.DoModal();
}

// Edits the creditor from the dialog without registering the change: the new phone number reaches
// the claim and the dialog's own field, and the creditor's code stays 77.
TEST_F(SumsFixture, CreditorChangedFromTheDialog) {
    // The stage is what leads to the mark on the claim that the last check looks for, so it has to
    // be set before the dialog opens.
    cust.SetStage(4);
    claim->credit.code = 77;
    RunSum([&](CHistorySum&, CDialogDriver& d) {
        CUiDriver::Instance().OnDialog(CViewCredit::IDD, [](CDialogDriver& v) {
            EXPECT_EQ(CString("債権者情報の修正"), v.Caption());
            EXPECT_EQ(CString("見本信販"), v.Text(CViewCredit::IDC_SHORT));
            v.SetText(CViewCredit::IDC_PHONE, "03-1111-2222");
            // Without registration the correction belongs to this claim alone.
            v.Check(CViewCredit::IDC_REGISTER, false);
            v.Click(IDOK);
        });
        d.Click(CHistorySum::IDC_CREDITOR_EDIT);
        EXPECT_EQ(CString("03-1111-2222"), d.Text(CHistorySum::IDC_PHONE));
        d.End(IDCANCEL);
    });
    EXPECT_EQ(CString("03-1111-2222"), claim->credit.phone);
    EXPECT_EQ(77, claim->credit.code);
    EXPECT_NE(0, claim->flags & 0x10000) << "changed in the bankruptcy stage";
}

// The claim still names 見本信販 under a code a save has since moved: the code now belongs to another
// PC's creditor. Registering the corrected phone writes 見本信販's own record and the claim takes its
// code; the other creditor stays as it was.
TEST_F(SumsFixture, ARegisteredCorrectionUnderAMovedCodeKeepsTheOtherCreditor) {
    TempFolder dir;
    std::filesystem::create_directories(dir / "DATA");
    const CString savedData = AppServices().dataFolder;
    AppServices().dataFolder = dir.Path("DATA");
    CCreditDatabase& db = Masters().credits;
    db.ClearUserCredits();
    auto add = [&](int code, const char* name) {
        auto* c = new CCredit;
        c->code = code;
        c->shortName = name;
        c->branchName = "本店";
        db.UserCredits().Add(c);
    };
    add(77, "六号ローン");
    add(78, "見本信販");
    // The records were added straight to the list, so the change mark is set by hand before
    // saving.
    ListFileMarks().dirtyMask |= CCreditDatabase::kDirtyUser;
    ASSERT_TRUE(db.SaveUserCredits());
    // The claim's name belongs to code 78, but its code points at 六号ローン. Going by the code alone
    // would write the phone number into the wrong record.
    claim->credit.code = 77;
    RunSum([&](CHistorySum&, CDialogDriver& d) {
        CUiDriver::Instance().OnDialog(CViewCredit::IDD, [](CDialogDriver& v) {
            v.SetText(CViewCredit::IDC_PHONE, "03-1111-2222");
            v.Check(CViewCredit::IDC_REGISTER, true);
            v.Click(IDOK);
        });
        d.Click(CHistorySum::IDC_CREDITOR_EDIT);
        d.End(IDCANCEL);
    });
    EXPECT_EQ(claim->credit.code, 78);
    // A separate database object, so the check sees what was written to the file and not what is
    // still in memory.
    CCreditDatabase onDisk;
    ASSERT_TRUE(onDisk.LoadUserCredits());
    std::vector<std::string> file;
    for (INT_PTR i = 0; i < onDisk.UserCredits().GetSize(); ++i) {
        const CCredit& c = *onDisk.UserCredits()[i];
        file.push_back(std::to_string(c.code) + " " + c.shortName.str() + " " + c.phone.str());
    }
    // Each entry reads code, name, phone. The first ends in a space because that creditor still
    // has no phone number, which shows that it was left alone.
    EXPECT_EQ(file, (std::vector<std::string>{"77 六号ローン ", "78 見本信販 03-1111-2222"}));
    db.ClearUserCredits();
    AppServices().dataFolder = savedData;
}

namespace {
// Answers the question for another debtor with list position 1, the second of the two cases that
// the test below creates.
class CFakeDebtorPicker : public IDebtorPicker {
public:
    int PickDebtor(CWnd*) override { return 1; }
};
}  // namespace

// Writes two cases to files, moves a loan from the first to the second through the dialogs and
// reads both files again. It runs without the fixture, so it sets up its own application services
// and has to take them down itself.
TEST(HistorySumMove, LoanMovesToAnotherDebtorAndBothFilesAreWritten) {
    TempFolder dir;
    CAppServices app;
    SetAppServices(&app);
    for (int i = 0; i < 2; ++i) {
        CCust c;
        custtest::FillCase(c);
        c.ID = 0x200 + i;
        c.Name = i ? "受取　次郎" : "移管　一郎";
        CString path;
        // The file name is the case number in hexadecimal: 200.CUS for the first case and 201.CUS
        // for the second.
        path.Format("%X.CUS", c.ID);
        c.filePath = dir.Path(path);
        // Added after the filled-in case data, so the loan to be moved is the last one of the
        // claim, and the first case alone has it.
        if (i == 0) c.CreditList[0]->loans.Add(Loan({SumsRow(2001, 4, 10, 0, 18, 100000)}, "移管する取引"));
        ASSERT_TRUE(c.SaveToFile());
        auto* entry = new CCust;
        // The list entry takes just the header from the file saved a moment before, so the save
        // must come first.
        ASSERT_TRUE(entry->LoadHeader(c.filePath));
        app.custList->Add(entry);
    }
    CCustLock own;
    app.custLock = &own;
    CCust* mine = own.Open(0, true);
    ASSERT_NE(nullptr, mine);
    CSaikens& claim = *mine->CreditList[0];
    // Counted instead of assumed, as the filled-in case may bring loans of its own. The loan to be
    // moved is at this count minus one.
    const INT_PTR loansBefore = claim.loans.GetSize();
    ASSERT_EQ(CString("移管する取引"), claim.loans[loansBefore - 1]->description);
    CFakeDebtorPicker picker;
    ControlServices().debtorPicker = &picker;
    {
        CHistorySum dlg(*mine, claim);
        CUiDriver::Instance().OnDialog(CHistorySum::IDD, [&](CDialogDriver& d) {
            CFlxGrid& g = dlg.List();
            for (int r = 0; r < g.GetItemCount(); ++r) g.SetItemState(r, 0, LVIS_SELECTED);
            g.SetItemState((int)loansBefore - 1, LVIS_SELECTED, LVIS_SELECTED);
            // The move asks for the receiving claim in a dialog of its own. There the button for
            // another debtor must come before the selection, since the list has to show that
            // debtor's claims by then.
            CUiDriver::Instance().OnDialog(CSelCredit2::IDD, [](CDialogDriver& s) {
                s.Click(CSelCredit2::IDC_OTHER);
                s.Select(CSelCredit2::IDC_LIST, 0);
                s.Click(IDOK);
            });
            CUiDriver::Instance().AnswerPopupMenu(CHistorySum::ID_MOVE_LOAN);
            dlg.SendMessage(WM_COMMAND, IDC_FLXGRID_RCLICK);
            EXPECT_EQ(loansBefore - 1, claim.loans.GetSize());
            d.End(IDCANCEL);
        });
        dlg.DoModal();
    }
    // The picker is a local object, so the shared pointer to it is cleared before the test ends.
    ControlServices().debtorPicker = nullptr;
    // Read back from the files: the loan is in the other debtor's claim only, with both log lines.
    CCust other, back;
    other.filePath = app.custList->GetAt(1)->filePath;
    back.filePath = app.custList->GetAt(0)->filePath;
    ASSERT_TRUE(other.ReloadIfNewer(true));
    ASSERT_TRUE(back.ReloadIfNewer(true));
    const CSaikens& received = *other.CreditList[0];
    EXPECT_EQ(CString("移管する取引"), received.loans[received.loans.GetSize() - 1]->description);
    // Find returns -1 when the text is missing, so 0 or more means that the line is in the log.
    EXPECT_GE(other.caseLog.Find("取引履歴が他債務者から移管された"), 0);
    EXPECT_EQ(loansBefore - 1, back.CreditList[0]->loans.GetSize());
    EXPECT_GE(back.caseLog.Find("取引履歴を他債務者へ移動"), 0);
    own.file.Abort();
    // The entries were made with new above and are deleted one by one here; the list is then
    // emptied so that no dead pointers stay in it.
    for (INT_PTR i = 0; i < app.custList->GetSize(); ++i) delete app.custList->GetAt(i);
    app.custList->RemoveAll();
    SetAppServices(nullptr);
}

// The claim's four amounts over the edges of what the claim holds: refused where they are typed, the
// claim left as it was; full-width digits and spaces around the number read as the number.
TEST_F(SumsFixture, AmountsTheClaimCannotHoldAreRefusedWhereTheyAreTyped) {
    // Builds the dialog, lets the caller queue its input and then runs it. The queue has to be
    // filled before DoModal, which does not return until the dialog closes.
    auto sum = [this](const std::function<void()>& queue) {
        CHistorySum dlg(cust, *claim);
        queue();
        dlg.DoModal();
    };
    using typedfield::Field;
    // Each entry joins a control to the claim amount it fills, so the shared edge tests can type
    // into the one and read the other. The amounts are widened to long long, which lets them be
    // compared with values beyond the range of an int.
    const Field fields[] = {
        {"聴取額", CHistorySum::IDD, CHistorySum::IDC_HEARD, sum, [this] { return (long long)claim->heardAmount; }},
        {"請求元本", CHistorySum::IDD, CHistorySum::IDC_CLAIMED, sum,
         [this] { return (long long)claim->claimedPrincipal; }},
        {"再計算元本", CHistorySum::IDD, CHistorySum::IDC_RECALCULATED, sum,
         [this] { return (long long)claim->recalculatedPrincipal; }},
        {"未払利息", CHistorySum::IDD, CHistorySum::IDC_UNPAID, sum, [this] { return (long long)claim->unpaidInterest; }},
    };
    // The second argument gives the whole state as one text: the four amounts and whether the case
    // counts as modified. Comparing it shows a refused entry that still changed a neighbouring
    // amount or marked the case as changed.
    for (const Field& f : fields) typedfield::TryField(f, [this] {
        return CString::Printf("%d %d %d %d %d", claim->heardAmount, claim->claimedPrincipal,
                               claim->recalculatedPrincipal, claim->unpaidInterest, cust.IsModified() ? 1 : 0);
    });
}
