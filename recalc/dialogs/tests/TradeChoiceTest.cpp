// Choosing a loan of a claim and the kind of a new loan.
#include <gtest/gtest.h>

#include "model/Saikens.h"
#include "model/Trade.h"
#include "recalc/dialogs/TradeChoiceDlg.h"
#include "recalc/InterestCalc.h"
#include "testing/UiDriver.h"

namespace {
// Builds a loan on the heap and hands the bare pointer to the caller. A balance of 0 adds no line,
// so the loan has an empty history, and the list must still show "0" for it.
CTrade* Loan(const char* description, int recalcFlag, int balance) {
    CTrade* t = new CTrade;
    t->description = description;
    t->recalcFlag = recalcFlag;
    if (balance) {
        CTorihiki* r = new CTorihiki;
        r->date = NoonOf(2003, 6, 1);
        r->remainingPrincipal = balance;
        t->lines.Add(r);
    }
    return t;
}
}  // namespace

TEST(SelectTrade, ListAndChoice) {
    CSaikens claim;
    claim.loans.Add(Loan("カードローン", 1, -123456));
    claim.loans.Add(Loan("キャッシング", 0, 0));
    struct {
        int row;       // -1: none selected
        bool dblClick;
        INT_PTR result;
    } cases[] = {{-1, false, -1}, {1, false, 1}, {0, true, 0}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.row);
        CSelectTrade dlg(claim);
        // The handler has to be registered before DoModal, which does not return until the dialog
        // closes. Capturing dlg and c by reference works because both outlive that call.
        CUiDriver::Instance().OnDialog(CSelectTrade::IDD, [&](CDialogDriver& d) {
            CFlxGrid& g = dlg.m_list;
            // Grid row 0 is the heading, so loan n sits in grid row n + 1, while SelectRow and
            // DoubleClickRow below take the loan index itself.
            g.SetRow(1), g.SetCol(2);
            EXPECT_EQ(CString("-123,456"), g.GetText());
            EXPECT_EQ(RGB(255, 255, 255), g.GetCell()->backColor);
            g.SetRow(2), g.SetCol(1);
            EXPECT_EQ(CString(), g.GetText());
            EXPECT_EQ(RGB(255, 220, 220), g.GetCell()->backColor);
            g.SetCol(2);
            EXPECT_EQ(CString("0"), g.GetText());
            g.SetCol(3);
            EXPECT_EQ(CString("キャッシング"), g.GetText());
            if (c.dblClick)
                d.DoubleClickRow(CSelectTrade::IDC_LIST, c.row);
            else {
                if (c.row >= 0) d.SelectRow(CSelectTrade::IDC_LIST, c.row);
                d.Click(IDOK);
            }
        });
        // DoModal returns the loan index, not IDOK. Index 0 is a valid choice and index 1 has the
        // same value as IDOK, so callers must compare with -1.
        EXPECT_EQ(c.result, dlg.DoModal());
        EXPECT_EQ(c.result, dlg.selectedIndex);
    }
    CSelectTrade cancelled(claim);
    CUiDriver::Instance().OnDialog(CSelectTrade::IDD, [](CDialogDriver& d) {
        d.SelectRow(CSelectTrade::IDC_LIST, 1);
        d.Click(IDCANCEL);
    });
    // Cancelling gives -1 even though row 1 was selected.
    EXPECT_EQ(-1, cancelled.DoModal());
}

TEST(HistoryType, ReturnsTheChosenKind) {
    CHistoryType dlg;
    CUiDriver::Instance().OnDialog(CHistoryType::IDD, [](CDialogDriver& d) {
        EXPECT_TRUE(d.IsChecked(CHistoryType::IDC_ORDINARY));
        d.Check(CHistoryType::IDC_ADVANCE);
        d.Click(IDOK);
    });
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(1, dlg.type);
}
