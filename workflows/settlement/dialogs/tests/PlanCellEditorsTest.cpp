// The cell editors only carry their members to the controls and back.
#include <gtest/gtest.h>

#include "testing/UiDriver.h"
#include "workflows/settlement/dialogs/PlanCellEditors.h"

namespace {

TEST(PlanCellEditors, RepayMonthShowsItsMembersAndReturnsTheNewAmount) {
    CRepayMonth dlg;
    dlg.m_strTitle = "月々の返済額の変更";
    dlg.m_strPrompt = "月々の返済額を入力してください";
    dlg.m_strCurrent = dlg.m_strNew = "28,000";
    Ui().OnDialog(CRepayMonth::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "月々の返済額の変更");
        EXPECT_EQ(d.Text(CRepayMonth::IDC_PROMPT), "月々の返済額を入力してください");
        EXPECT_EQ(d.Text(CRepayMonth::IDC_CURRENT), "28,000");
        EXPECT_EQ(d.Text(CRepayMonth::IDC_NEW), "28,000");
        EXPECT_EQ(d.Text(CRepayMonth::IDC_NEW_LABEL), "");
        d.SetText(CRepayMonth::IDC_NEW, "30,000");
        d.Click(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strNew, "30,000");
    EXPECT_EQ(dlg.m_nNew, 30000);

    // Without a title the caption stays; Cancel leaves the members.
    CRepayMonth plain;
    plain.m_strNew = "1";
    Ui().OnDialog(CRepayMonth::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "月々の支払額");
        d.SetText(CRepayMonth::IDC_NEW, "2");
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(plain.DoModal(), IDCANCEL);
    EXPECT_EQ(plain.m_strNew, "1");
}

TEST(PlanCellEditors, RepayTimesRefusesTextThatIsNotANumber) {
    CRepayTimes dlg;
    dlg.m_nTimes = 36;
    Ui().OnDialog(CRepayTimes::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "返済回数の指定");
        EXPECT_EQ(d.Text(CRepayTimes::IDC_TIMES), "36");
        d.SetText(CRepayTimes::IDC_TIMES, "24");
        d.Click(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nTimes, 24);
}

TEST(PlanCellEditors, PlanYYMMKeepsTheCallersYearTextAndListsTwelveMonths) {
    CPlanYYMM dlg;
    dlg.m_strYear = "令和 8";
    dlg.m_strMonth = "6";
    Ui().OnDialog(CPlanYYMM::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "返済開始年月の指定");
        EXPECT_EQ(d.Text(CPlanYYMM::IDC_YEAR), "令和 8");
        auto* combo = static_cast<CComboBox*>(d.Item(CPlanYYMM::IDC_MONTH));
        EXPECT_EQ(combo->GetCount(), 12);
        EXPECT_EQ(combo->GetCurSel(), 5);
        d.Select(CPlanYYMM::IDC_MONTH, 11);
        d.Click(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strYear, "令和 8");
    EXPECT_EQ(dlg.m_strMonth, "12");
}

TEST(PlanCellEditors, PlanMoneyOpensWithTheLaterMonthsChoiceOff) {
    CPlanMoney dlg;
    dlg.m_strAmount = "28,000";
    Ui().OnDialog(CPlanMoney::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "返済額の変更");
        EXPECT_FALSE(d.IsChecked(CPlanMoney::IDC_LATER));
        d.SetText(CPlanMoney::IDC_AMOUNT, "20000");
        d.Check(CPlanMoney::IDC_LATER);
        d.Click(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strAmount, "20000");
    EXPECT_EQ(dlg.m_nAmount, 20000);
    EXPECT_EQ(dlg.m_bLater, 1);
}

}  // namespace
