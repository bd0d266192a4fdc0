// The transaction-history dialog: the grid filled from a run, 再計算 with its marks, era dates, rows
// keyed in, deletions, bulk changes, the settings and printing through the document interface.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/EraDate.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Saikens.h"
#include "model/Trade.h"
#include "recalc/dialogs/CalcSettingDlg.h"
#include "recalc/dialogs/History.h"
#include "recalc/dialogs/HistoryDocuments.h"
#include "recalc/HistoryCsv.h"
#include "core/Settings.h"
#include "testing/TempFolder.h"
#include "testing/UiDriver.h"

namespace {

// Builds a row as if it had just been keyed: the applied rate and the contract rate start equal,
// and a recalculation may later lower the applied one. Kind 0 is a borrowing and 1 a repayment.
// The row comes from new and is handed to a loan's lines; nothing here deletes it.
CTorihiki* Row(int y, int m, int d, int kind, double rate, int amount) {
    CTorihiki* r = new CTorihiki;
    r->date = NoonOf(y, m, d);
    r->kind = (BYTE)kind;
    r->rate = r->contractRate = rate;
    r->amount = amount;
    return r;
}

// Stands in for the document interface and records what the dialog asks of it, so printing can be
// checked without producing a document.
class CRecordingDocuments : public CHistoryDocuments {
public:
    void CreateDocument(CCust&, CTrade& loan, const CHistoryPrintRequest& r) override {
        requests.push_back(r);
        // The flags are copied during the call, because the test wants them as the print saw them,
        // whatever the dialog does with the loan afterwards.
        loanFlagsAtPrint = loan.loanFlags;
    }
    void ApplyButtonCaptions(CWnd&, unsigned dialogId) override { captionCalls.push_back(dialogId); }
    std::vector<CHistoryPrintRequest> requests;
    std::vector<unsigned> captionCalls;
    // -1 means that no print took place, which a loan without flags (0) could not tell.
    int loanFlagsAtPrint = -1;
};

// A case with one claim of one loan; the option words of an office that computes overpayment interest.
struct Fixture : testing::Test {
    CCust cust;
    CSaikens* claim = new CSaikens;
    CTrade* loan = new CTrade;
    CRecordingDocuments docs;
    CHistoryDocuments* before = nullptr;
    COptionWords saved;

    void SetUp() override {
        // OptionWords() hands out one shared object that the dialogs read and write. The whole of
        // it is kept here and put back in TearDown, so no test passes its settings on to the next.
        saved = OptionWords();
        OptionWords().flags = CCalcOptions::flagOverpaymentInterest | 1;  // western dates
        OptionWords().extFlags = CCalcOptions::extLowerOfEntered;
        OptionWords().kabaraiRate = 501;
        cust.Name = "見本　太郎";
        claim->credit.shortName = "見本信販";
        claim->loans.Add(loan);
        cust.CreditList.Add(claim);
        loan->overpaymentRateCode = 501;
        // The call returns the interface that was in place before. TearDown must put it back,
        // since docs is a member and goes away with the fixture.
        before = SetHistoryDocuments(&docs);
    }
    void TearDown() override {
        SetHistoryDocuments(before);
        OptionWords() = saved;
    }
    // 500,000 at 29.2 % (400 yen a day in a year of 365 days) from 2001-04-10, then 20,000 on the 10th of each month.
    void Overpaid(int repayments = 60) {
        loan->lines.Add(Row(2001, 4, 10, 0, 29.2, 500000));
        // Month 3 + i counts from January 2001 as 0. For i = 8 this is 11, December 2001; for i =
        // 9 it is 12, so the year goes up by one and the month is January; i = 60 ends on
        // 2006-04-10.
        for (int i = 1; i <= repayments; ++i)
            loan->lines.Add(Row(2001 + (3 + i) / 12, (3 + i) % 12 + 1, 10, 1, 29.2, 20000));
    }
    // Runs the dialog with script in place of the user.
    INT_PTR Run(const std::function<void(CHistory&, CDialogDriver&)>& script) {
        // The script captures the dialog by reference. That holds because DoModal runs it and
        // returns before this function's locals go away.
        CHistory dlg(cust, *claim, *loan);
        CUiDriver::Instance().OnDialog(CHistory::IDD, [&](CDialogDriver& d) { script(dlg, d); });
        return dlg.DoModal();
    }
};

// Reading a cell moves the grid's current cell. Row 0 is the header, so line k of the loan stands
// in grid row k + 1.
CString Cell(CFlxGrid& g, int r, int c) {
    g.SetRow(r), g.SetCol(c);
    return g.GetText();
}
bool Red(CFlxGrid& g, int r, int c) {
    g.SetRow(r), g.SetCol(c);
    return g.GetCell()->foreColor == RGB(255, 0, 0);
}
// Takes indexes of the loan's lines, not grid rows: the header is no list item, so item 0 is the
// first line. The old selection is cleared first, otherwise it would join the new one.
void Select(CFlxGrid& g, const std::vector<int>& historyRows) {
    for (int i = 0; i < g.GetItemCount(); ++i) g.SetItemState(i, 0, LVIS_SELECTED);
    for (int k : historyRows) g.SetItemState(k, LVIS_SELECTED, LVIS_SELECTED);
}

// The fields stay texts, as a user would type them, so that reading era years, commas and
// impossible dates is left to AddRow.
CKeyedRow Keyed(const char* y, const char* m, const char* d, int kind, const char* rate, const char* amount) {
    CKeyedRow k;
    k.year = y, k.month = m, k.day = d;
    k.kind = kind;
    k.rate = rate, k.amount = amount;
    return k;
}

}  // namespace

// Columns: 0 年月日, 1 借入額, 2 支払額, 3 日数, 4 発生利息, 5 未払残利息計, 6 未払残元本, 7 年利, 8 備考.
TEST_F(Fixture, GridShowsTheRunAndRecalcAppliesTheCeiling) {
    Overpaid();
    Run([&](CHistory& h, CDialogDriver& d) {
        EXPECT_EQ(CString("取引履歴 （債務者名 見本　太郎　債権者名　見本信販）"), d.Caption());
        CFlxGrid& g = h.Grid();
        EXPECT_EQ(9, g.GetColumnCount());
        EXPECT_EQ(CString("未払残元本"), g.GetColumnText(6));
        // Integer division cuts at each step, from left to right: 98 x 1440 = 141,120, divided by
        // 92 gives 1,533, divided by 15 gives 102.
        EXPECT_EQ(98 * 1440 / 92 / 15, g.GetColumnWidth(0));
        // The 61 lines and 102 further rows make 163 grid rows. The header is not an item, which
        // leaves 162.
        EXPECT_EQ(61 + 101, g.GetItemCount());  // grown to the history plus 102 grid rows
        // Entered rates: 30 days at 400 yen a day.
        EXPECT_EQ(CString("500,000"), Cell(g, 1, 1));
        EXPECT_EQ(CString("20,000"), Cell(g, 2, 2));
        EXPECT_EQ(CString("30"), Cell(g, 2, 3));
        EXPECT_EQ(CString("12,000"), Cell(g, 2, 4));
        // Of the 20,000 paid, 12,000 goes to interest and the remaining 8,000 lowers the principal
        // from 500,000 to 492,000.
        EXPECT_EQ(CString("492,000"), Cell(g, 2, 6));
        EXPECT_EQ(CString("29.2"), Cell(g, 2, 7));
        EXPECT_EQ(CString(), Cell(g, 63, 0));

        d.Click(CHistory::IDC_RECALC);
        // Ceiling 18 %: 500,000 x 0.18 x 30 / 365 = 7,397.26.
        EXPECT_EQ(CString("7,397"), Cell(g, 2, 4));
        // With less interest more of the payment reaches the principal: 20,000 - 7,397 = 12,603,
        // and 500,000 - 12,603 = 487,397. The fraction of a yen in the interest is dropped.
        EXPECT_EQ(CString("487,397"), Cell(g, 2, 6));
        EXPECT_EQ(CString("18"), Cell(g, 2, 7));
        EXPECT_FALSE(Red(g, 2, 7));
        // Overpaid at the end: the overpayment rate and negative interest are red.
        const int last = 61;
        EXPECT_EQ(CString("5"), Cell(g, last, 7));
        EXPECT_TRUE(Red(g, last, 7));
        EXPECT_TRUE(Red(g, last, 4));
        EXPECT_EQ(CString("-"), Cell(g, last, 6).Left(1));
        EXPECT_EQ(Cell(g, last, 6), d.Text(CHistory::IDC_PRINCIPAL));
        // EnsureVisible counts items without the header, hence last - 1. Pumping afterwards lets
        // the scrolled grid paint before its picture is taken.
        g.EnsureVisible(last - 1, FALSE);
        CUiDriver::Pump();
        EXPECT_TRUE(CUiDriver::SaveWindowImage(&h, CUiDriver::ScreenshotPath("history.png")));
        d.Click(IDCANCEL);
    });
    // The dialog was cancelled, yet the results of the recalculation stay on the loan, the claim
    // and the case, and the case counts as modified.
    EXPECT_EQ(1, loan->recalcFlag);
    EXPECT_LT(loan->remainingPrincipal, 0);
    EXPECT_TRUE(claim->flags & CSaikens::flagPrincipalLeft);
    EXPECT_TRUE(cust.IsModified());
    EXPECT_NE(-1, cust.caseLog.Find("利息制限法による残元本が計算されました"));
}

// The grid's last column (備考) fills the rows' width inside the grid's frame and vertical scroll
// bar: while every column fits there is nothing to scroll sideways, as laid out, grown to a
// 1366×768 screen and back.
TEST_F(Fixture, GridFillsItsRowsWithoutScrollingSideways) {
    Overpaid();
    Run([&](CHistory& h, CDialogDriver& d) {
        CFlxGrid& g = h.Grid();
        // The size is taken once, before any resizing, so that the third pass returns to the size
        // the dialog opened with.
        CRect window;
        h.GetWindowRect(&window);
        for (CSize size : {window.Size(), CSize(1366, 728), window.Size()}) {
            SCOPED_TRACE(size.cx);
            h.MoveWindow(0, 0, size.cx, size.cy);
            CUiDriver::Pump();
            int total = 0;
            for (int c = 0; c < g.GetColumnCount(); ++c) total += g.GetColumnWidth(c);
            // Without this check a grid of no width would pass the next comparison as 0 = 0.
            ASSERT_GT(g.GetViewWidth(), 0);
            EXPECT_EQ(g.GetViewWidth(), total);
            EXPECT_EQ(0, g.GetHorzScrollLimit());
            if (size.cx == 1366) {
                EXPECT_TRUE(CUiDriver::SaveWindowImage(&h, CUiDriver::ScreenshotPath("history-1366.png")));
            }
        }
        d.Click(IDCANCEL);
    });
}

TEST_F(Fixture, EraBoxSwitchesTheDateStyle) {
    Overpaid(2);
    Run([&](CHistory& h, CDialogDriver& d) {
        CFlxGrid& g = h.Grid();
        EXPECT_FALSE(d.IsChecked(CHistory::IDC_ERA));
        const CString western = Cell(g, 1, 0);
        EXPECT_NE(-1, western.Find("2001"));
        d.Check(CHistory::IDC_ERA, true);
        // The low three bits of the option word carry the date style: 0 for era dates, 1 for
        // western ones. The box writes them at once, without waiting for OK.
        EXPECT_EQ(0u, OptionWords().flags & 7);
        EXPECT_EQ(FormatDateTime(NoonOf(2001, 4, 10).GetTime(), 1), Cell(g, 1, 0));
        EXPECT_NE(western, Cell(g, 1, 0));
        d.Check(CHistory::IDC_ERA, false);
        EXPECT_EQ(1u, OptionWords().flags & 7);
        EXPECT_EQ(western, Cell(g, 1, 0));
        d.Click(IDCANCEL);
    });
}

TEST_F(Fixture, KeyedRowsEnterInDateOrderAndRefusalsChangeNothing) {
    Run([&](CHistory& h, CDialogDriver& d) {
        CFlxGrid& g = h.Grid();
        EXPECT_TRUE(h.AddRow(Keyed("2001", "5", "10", 1, "29.2", "20,000")));
        // H13 is Heisei 13, the year 2001. The row is keyed second but dated a month earlier, so
        // it must go in front, and the repayment then has 30 days of interest to show.
        EXPECT_TRUE(h.AddRow(Keyed("H13", "4", "10", 0, "29.2", "500,000")));  // before the repayment
        EXPECT_EQ(CString("500,000"), Cell(g, 1, 1));
        EXPECT_EQ(CString("12,000"), Cell(g, 2, 4));
        EXPECT_EQ(CString("492,000"), Cell(g, 2, 6));
        EXPECT_TRUE(claim->flags & CSaikens::flagNoticeSent2);
        // A calculation point, then a row after it: refused with the message.
        EXPECT_TRUE(h.AddRow(Keyed("R2", "1", "10", 2, "29.2", "")));
        // R2 is Reiwa 2, the year 2020. The calculation point is the latest row and therefore
        // stands last, at index 2.
        EXPECT_EQ(NoonOf(2020, 1, 10), loan->lines[2]->date);
        EXPECT_FALSE(h.AddRow(Keyed("2020", "2", "1", 1, "29.2", "1000")));
        EXPECT_EQ(CString("計算日を超えて、取引履歴は設定できません"), CUiDriver::Instance().LastMessageBoxText());
        // 31 February does not exist.
        EXPECT_FALSE(h.AddRow(Keyed("2001", "2", "31", 1, "29.2", "1000")));
        // Still the three rows accepted so far: neither the date past the calculation point nor
        // the impossible one left anything behind.
        EXPECT_EQ(3, (int)loan->lines.GetSize());
        // Changing the repayment's amount keeps its place.
        EXPECT_TRUE(h.AddRow(Keyed("2001", "5", "10", 1, "29.2", "30000"), loan->lines[1]));
        EXPECT_EQ(CString("482,000"), Cell(g, 2, 6));
        d.SetText(CHistory::IDC_DESCRIPTION, "カードローン");
        d.Click(IDCANCEL);
    });
    // Cancel keeps the rows but not the description.
    EXPECT_EQ(3, (int)loan->lines.GetSize());
    EXPECT_EQ(CString(), loan->description);
}

TEST_F(Fixture, DeletingSelectedRowsAndAll) {
    // Ten days in a row: a borrowing of 100,000, then repayments of 1,000 to 9,000. The amounts
    // all differ, so they show later which rows are left.
    for (int i = 0; i < 10; ++i) loan->lines.Add(Row(2001, 1, 1 + i, i ? 1 : 0, 18, i ? i * 1000 : 100000));
    Run([&](CHistory& h, CDialogDriver& d) {
        CFlxGrid& g = h.Grid();
        d.Click(CHistory::IDC_CHANGE);
        EXPECT_EQ(CString("修正するﾃﾞｰﾀを選択してください"), CUiDriver::Instance().LastMessageBoxText());
        Select(g, {1, 4});  // rows 2 and 5
        // The answer is set before the click, because the message box opens and closes inside it.
        // After No the loan keeps its ten rows.
        CUiDriver::Instance().AnswerMessageBox(IDNO);
        d.Click(CHistory::IDC_DELETE);
        EXPECT_EQ(10, (int)loan->lines.GetSize());
        Select(g, {1, 4});
        CUiDriver::Instance().AnswerMessageBox(IDYES);
        d.Click(CHistory::IDC_DELETE);
        EXPECT_EQ(CString("削除してもよろしいですか？"), CUiDriver::Instance().LastMessageBoxText());
        ASSERT_EQ(8, (int)loan->lines.GetSize());
        const int left[] = {100000, 2000, 3000, 5000, 6000, 7000, 8000, 9000};
        for (int k = 0; k < 8; ++k) EXPECT_EQ(left[k], loan->lines[k]->amount) << k;
        // Grid row 9 showed the ninth line before. With eight lines left it must be blanked, not
        // keep its old text.
        EXPECT_EQ(CString(), Cell(g, 9, 0));
        CUiDriver::Instance().AnswerMessageBox(IDYES);
        d.Click(CHistory::IDC_DELETE_ALL);
        EXPECT_EQ(CString("取引履歴を全て消してもよろしいですか？"), CUiDriver::Instance().LastMessageBoxText());
        EXPECT_EQ(0, (int)loan->lines.GetSize());
        d.Click(IDCANCEL);
    });
    EXPECT_FALSE(claim->flags & CSaikens::flagNoticeSent2);
    EXPECT_EQ(0, loan->recalcFlag);
}

TEST_F(Fixture, BulkChangesOfSeveralRows) {
    Overpaid(3);
    Run([&](CHistory& h, CDialogDriver& d) {
        CFlxGrid& g = h.Grid();
        // Same kind: kind, rate and amount.
        Select(g, {1, 2});
        // The selected kinds decide which box 修正 opens: two repayments get the one with kind, rate
        // and amount, while a borrowing with a repayment gets the one for the rate alone.
        CUiDriver::Instance().OnDialog(CChangeTori::IDD, [](CDialogDriver& t) {
            EXPECT_TRUE(t.IsChecked(CChangeTori::IDC_REPAYMENT));
            t.SetText(CChangeTori::IDC_RATE, "18");
            t.SetText(CChangeTori::IDC_AMOUNT, "10,000");
            t.Click(IDOK);
        });
        d.Click(CHistory::IDC_CHANGE);
        EXPECT_EQ(10000, loan->lines[1]->amount);
        EXPECT_EQ(18.0, loan->lines[2]->contractRate);
        EXPECT_EQ(20000, loan->lines[3]->amount);
        // Mixed kinds: the rate only.
        Select(g, {0, 3});
        CUiDriver::Instance().OnDialog(CChangeRate::IDD, [](CDialogDriver& t) {
            t.SetText(CChangeRate::IDC_RATE, "21.9");
            t.Click(IDOK);
        });
        d.Click(CHistory::IDC_CHANGE);
        EXPECT_EQ(21.9, loan->lines[0]->rate);
        EXPECT_EQ(21.9, loan->lines[3]->contractRate);
        EXPECT_EQ(18.0, loan->lines[1]->rate);
        EXPECT_EQ(CString("10,000"), Cell(g, 2, 2));
        d.Click(IDCANCEL);
    });
}

// The bulk change's rate, in both boxes: letters, nothing where a rate is asked, a sign or a rate no
// row can hold are refused in the box with the text kept, and Cancel leaves every row's rate;
// full-width digits read as the digits they are.
TEST_F(Fixture, BulkRateTheRowsCannotHoldIsRefusedInTheBox) {
    Overpaid(3);
    Run([&](CHistory& h, CDialogDriver& d) {
        CFlxGrid& g = h.Grid();
        // "1e14" is among the refused texts because common number parsers read it as a power of
        // ten, while the box must treat the e as a letter. An empty rate is tried where the rate
        // is the one thing asked for.
        struct {
            std::vector<int> rows;
            UINT box;
            int edit;
            const char* typed;
            const char* refusal;  // nullptr: taken
            double rate;
        } cases[] = {
            {{1, 2}, CChangeTori::IDD, CChangeTori::IDC_RATE, "abc", "数値を入力してください。", 0},
            {{1, 2}, CChangeTori::IDD, CChangeTori::IDC_RATE, "1e14", "数値を入力してください。", 0},
            {{1, 2}, CChangeTori::IDD, CChangeTori::IDC_RATE, "99999999999999", "数値が大きすぎます", 0},
            {{1, 2}, CChangeTori::IDD, CChangeTori::IDC_RATE, "-15", "数値を入力してください。", 0},
            {{0, 3}, CChangeRate::IDD, CChangeRate::IDC_RATE, "abc", "数値を入力してください。", 0},
            {{0, 3}, CChangeRate::IDD, CChangeRate::IDC_RATE, "", "数値を入力してください。", 0},
            {{0, 3}, CChangeRate::IDD, CChangeRate::IDC_RATE, "1e14", "数値を入力してください。", 0},
            {{0, 3}, CChangeRate::IDD, CChangeRate::IDC_RATE, "99999999999999", "数値が大きすぎます", 0},
            {{0, 3}, CChangeRate::IDD, CChangeRate::IDC_RATE, "１５", nullptr, 15.0},
            {{1, 2}, CChangeTori::IDD, CChangeTori::IDC_RATE, "　２１．９ ", nullptr, 21.9},
        };
        for (auto& c : cases) {
            SCOPED_TRACE(CString(c.typed));
            CUiDriver::Instance().Reset();
            // Taken anew for each case, since a case whose rate is accepted changes the rows for
            // those after it.
            std::vector<double> before;
            for (int k : c.rows) before.push_back(loan->lines[k]->rate);
            Select(g, c.rows);
            CUiDriver::Instance().OnDialog(c.box, [&](CDialogDriver& t) {
                t.SetText(c.edit, c.typed);
                t.Click(IDOK);
                if (!c.refusal) return;
                EXPECT_FALSE(t.Dialog().IsEnded());
                EXPECT_EQ(t.Text(c.edit), CString(c.typed));
                t.Click(IDCANCEL);
            });
            d.Click(CHistory::IDC_CHANGE);
            for (size_t i = 0; i < c.rows.size(); ++i) {
                // One saved value serves for both rates, because the fixture's rows and the bulk
                // change give them the same figure.
                EXPECT_EQ(loan->lines[c.rows[i]]->rate, c.refusal ? before[i] : c.rate);
                EXPECT_EQ(loan->lines[c.rows[i]]->contractRate, c.refusal ? before[i] : c.rate);
            }
            if (c.refusal) {
                ASSERT_EQ(CUiDriver::Instance().MessageBoxes().size(), 1u);
                EXPECT_EQ(CUiDriver::Instance().MessageBoxes()[0].text, CString(c.refusal));
            } else {
                EXPECT_TRUE(CUiDriver::Instance().MessageBoxes().empty());
            }
        }
        d.Click(IDCANCEL);
    });
}

// The bulk change's amount: one the rows cannot hold is refused in the box, which stays open with the
// text as typed, and Cancel leaves the rows; full-width digits read as the digits they are.
TEST_F(Fixture, BulkAmountTheRowsCannotHoldIsRefusedInTheBox) {
    Overpaid(3);
    Run([&](CHistory& h, CDialogDriver& d) {
        CFlxGrid& g = h.Grid();
        const int before1 = loan->lines[1]->amount, before2 = loan->lines[2]->amount;
        // 2147483648 is one more than a 32-bit int can hold and -2147483649 one less, so these two
        // lie just outside the range of a row's amount.
        for (const char* typed : {"99999999999999", "2147483648", "-2147483649", "９９９９９９９９９９９"}) {
            SCOPED_TRACE(typed);
            CUiDriver::Instance().Reset();
            Select(g, {1, 2});
            CUiDriver::Instance().OnDialog(CChangeTori::IDD, [typed](CDialogDriver& t) {
                t.SetText(CChangeTori::IDC_AMOUNT, typed);
                t.Click(IDOK);
                EXPECT_FALSE(t.Dialog().IsEnded());
                EXPECT_EQ(t.Text(CChangeTori::IDC_AMOUNT), CString(typed));
                t.Click(IDCANCEL);
            });
            d.Click(CHistory::IDC_CHANGE);
            ASSERT_EQ(CUiDriver::Instance().MessageBoxes().size(), 1u);
            EXPECT_EQ(CUiDriver::Instance().MessageBoxes()[0].text, CString("数値が大きすぎます"));
            EXPECT_EQ(loan->lines[1]->amount, before1);
            EXPECT_EQ(loan->lines[2]->amount, before2);
        }
        Select(g, {1, 2});
        CUiDriver::Instance().OnDialog(CChangeTori::IDD, [](CDialogDriver& t) {
            t.SetText(CChangeTori::IDC_AMOUNT, "１２，３４５");
            t.Click(IDOK);
        });
        d.Click(CHistory::IDC_CHANGE);
        EXPECT_EQ(loan->lines[1]->amount, 12345);
        EXPECT_EQ(loan->lines[2]->amount, 12345);
        d.Click(IDCANCEL);
    });
}

TEST_F(Fixture, SettingsDetailPrintAndOk) {
    Overpaid(2);
    // The code starts as unset (0), so the 1 found after the settings dialog must have come from
    // its choice 0.
    loan->overpaymentRateCode = 0;
    Run([&](CHistory& h, CDialogDriver& d) {
        CUiDriver::Instance().OnDialog(CCalcSetting::IDD, [](CDialogDriver& s) {
            s.Check(CCalcSetting::IDC_FIRSTDAY, true);
            s.Check(CCalcSetting::IDC_FIRSTDAY_FIRST);
            s.Select(CCalcSetting::IDC_OVERPAY_RATE, 0);
            s.Click(IDOK);
        });
        d.Click(CHistory::IDC_CALC_SETTING);
        EXPECT_EQ(1, h.FirstDay());
        EXPECT_EQ(1, loan->overpaymentRateCode);
        EXPECT_TRUE(OptionWords().flags & CCalcOptions::flagFirstLoanOnly);
        // The first day counts now: 31 days at 400 yen.
        EXPECT_EQ(CString("31"), Cell(h.Grid(), 2, 3));
        EXPECT_EQ(CString("12,400"), Cell(h.Grid(), 2, 4));

        CUiDriver::Instance().OnDialog(CCalcDetail::IDD, [](CDialogDriver& s) {
            EXPECT_EQ(CString("500,000"), s.Text(CCalcDetail::IDC_BORROWED));
            // Two repayments of 20,000 each.
            EXPECT_EQ(CString("40,000"), s.Text(CCalcDetail::IDC_PAID));
            s.Click(IDOK);
        });
        d.Click(CHistory::IDC_DETAIL);

        d.Click(CHistory::IDC_PRINT);
        ASSERT_EQ(1u, docs.requests.size());
        const CHistoryPrintRequest& r = docs.requests[0];
        EXPECT_EQ(CString("取引履歴"), r.category);
        EXPECT_EQ(CString("印刷"), r.buttonTitle);
        EXPECT_EQ(CString("取引履歴*.TXT"), r.pattern);
        EXPECT_EQ(211u, r.dialogId);
        EXPECT_EQ(1240u, r.controlId);
        EXPECT_EQ(CString("見本信販(0.00)"), r.data);
        // The first-day choice was made in the settings dialog; by the time of printing it has to
        // be in the loan's flags, which is where the document side finds it.
        EXPECT_EQ(CTrade::flagFirstDayCounts, docs.loanFlagsAtPrint);
        EXPECT_EQ((std::vector<unsigned>{211, 211}), docs.captionCalls);

        d.SetText(CHistory::IDC_DESCRIPTION, "カードローン");
        d.Click(IDOK);
    });
    EXPECT_EQ(CString("カードローン"), loan->description);
    EXPECT_TRUE(cust.IsModified());
}

TEST_F(Fixture, CsvExportImportsBackToTheSameFigures) {
    Overpaid(12);
    TempFolder tmp;
    const CString path = tmp.Path("取引履歴.CSV");
    std::vector<CString> shown;
    Run([&](CHistory& h, CDialogDriver& d) {
        // Recalculating first puts the applied rates into the rows, and these are the rates the
        // file will carry.
        d.Click(CHistory::IDC_RECALC);
        CUiDriver::Instance().AnswerFileDialog(path);
        d.Click(CHistory::IDC_CSV_OUT);
        for (int r = 1; r <= 13; ++r) shown.push_back(Cell(h.Grid(), r, 6));
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(tmp.Path(), CSettingsStore::Instance().GetProfileString("env", "CSV_OUT_DIR", ""));
    // Into an empty loan of another claim: the rates of the file are the applied ones of the run.
    CTrade* second = new CTrade;
    second->overpaymentRateCode = 501;
    claim->loans.Add(second);
    // Built by hand because Run opens the dialog on the fixture's own loan.
    CHistory dlg(cust, *claim, *second);
    CUiDriver::Instance().OnDialog(CHistory::IDD, [&](CDialogDriver& d) {
        CUiDriver::Instance().AnswerFileDialog(path);
        d.Click(CHistory::IDC_CSV_IN);
        ASSERT_EQ(13, (int)second->lines.GetSize());
        // 再計算 is not pressed here: the rates from the file are already the applied ones, so the
        // plain run must arrive at the same principals.
        for (int r = 1; r <= 13; ++r) EXPECT_EQ(shown[(size_t)r - 1], Cell(dlg.Grid(), r, 6)) << r;
        d.Click(IDCANCEL);
    });
    dlg.DoModal();
    for (int k = 0; k < 13; ++k) {
        EXPECT_EQ(loan->lines[k]->date, second->lines[k]->date);
        EXPECT_EQ(loan->lines[k]->kind, second->lines[k]->kind);
        EXPECT_EQ(loan->lines[k]->amount, second->lines[k]->amount);
    }
    // An advance-interest loan refuses the import.
    second->loanFlags = CTrade::flagAdvanceInterest;
    // No file is offered this time, as the message has to come in place of the import.
    CHistory adv(cust, *claim, *second);
    CUiDriver::Instance().OnDialog(CHistory::IDD, [&](CDialogDriver& d) {
        d.Click(CHistory::IDC_CSV_IN);
        EXPECT_EQ(CString(kCsvAdvanceNotReady), CUiDriver::Instance().LastMessageBoxText());
        d.Click(IDCANCEL);
    });
    adv.DoModal();
}
