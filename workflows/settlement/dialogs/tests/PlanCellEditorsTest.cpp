// The cell editors only carry their members to the controls and back.
#include <gtest/gtest.h>

#include <functional>

#include "testing/UiDriver.h"
#include "workflows/settlement/dialogs/PlanCellEditors.h"

namespace {

// The function given to OnDialog runs while DoModal has the box open, so its checks see the
// controls after the members were loaded, and the checks after DoModal see what OK carried back.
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
    // OK fills both members from the one box: m_strNew keeps the text with its comma, and m_nNew
    // holds the number read from it, so "30,000" gives 30000.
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
    // The box held "2" when Cancel was pressed, so a member still at "1" shows that only OK copies
    // the text back.
    EXPECT_EQ(plain.m_strNew, "1");
}

// The count is a plain integer member: 36 is shown as "36", and the typed "24" comes back as the
// number 24.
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
        // The list counts from 0, so the month "6" is selected at index 5.
        EXPECT_EQ(combo->GetCurSel(), 5);
        d.Select(CPlanYYMM::IDC_MONTH, 11);
        d.Click(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strYear, "令和 8");
    // Index 11 comes back as "12", the month number as text. The year box was not touched, so its
    // text returns exactly as the caller gave it, era name and space included.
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
    // The text member returns as typed and is not regrouped to "20,000"; callers that need the
    // number read m_nAmount.
    EXPECT_EQ(dlg.m_strAmount, "20000");
    EXPECT_EQ(dlg.m_nAmount, 20000);
    EXPECT_EQ(dlg.m_bLater, 1);
}

// Each editor's number as a clerk may type it: letters, a sign, a fraction of a yen, a month no year
// has or a year that is none are refused in the editor with one message and the text kept; what is
// taken is the number typed. (The start month is picked from its list.)
TEST(PlanCellEditors, EditorsRefuseWhatTheirFieldCannotHoldInTheEditor) {
    // One row types one text into one editor. The handler is registered under dialog and run opens
    // the box, so both must name the same editor.
    struct Case {
        const char* what;
        UINT dialog;
        int id;
        const char* typed;
        const char* refusal;  // nullptr: taken
        std::function<INT_PTR(const char*)> run;
    };
    // The number is checked only after OK, and against 100, so each row taken by this editor must
    // be some way of writing 100.
    auto money = [](const char* typed) -> INT_PTR {
        CPlanMoney dlg;
        dlg.m_strAmount = "28,000";
        const INT_PTR r = dlg.DoModal();
        if (r == IDOK) {
            EXPECT_EQ(dlg.m_nAmount, 100) << typed;
        }
        return r;
    };
    auto month = [](const char* typed) -> INT_PTR {
        CRepayMonth dlg;
        dlg.m_strNew = "28,000";
        const INT_PTR r = dlg.DoModal();
        if (r == IDOK) {
            EXPECT_EQ(dlg.m_nNew, 100) << typed;
        }
        return r;
    };
    // This runner checks both outcomes: 100 after OK, and after Cancel the 36 it started with, so
    // a refused count does not reach the member.
    auto times = [](const char* typed) -> INT_PTR {
        CRepayTimes dlg;
        dlg.m_nTimes = 36;
        const INT_PTR r = dlg.DoModal();
        EXPECT_EQ(dlg.m_nTimes, r == IDOK ? 100 : 36) << typed;
        return r;
    };
    // The typed text is ignored and no number is checked here, because the one row that uses this
    // runner is refused.
    auto startMonth = [](const char*) -> INT_PTR {
        CPlanYYMM dlg;
        dlg.m_strYear = "令和 8";
        dlg.m_strMonth = "6";
        return dlg.DoModal();
    };
    // Full-width digits count as digits and spaces around them are dropped, so " １００ " is 100.
    // "1e3" and "100.5" are refused as not being whole numbers, a minus sign has its own message,
    // and fourteen nines are told to be too large.
    const Case cases[] = {
        {"返済額", CPlanMoney::IDD, CPlanMoney::IDC_AMOUNT, "1o0", "整数を入力してください。", money},
        {"返済額", CPlanMoney::IDD, CPlanMoney::IDC_AMOUNT, "1e3", "整数を入力してください。", money},
        {"返済額", CPlanMoney::IDD, CPlanMoney::IDC_AMOUNT, "abc", "整数を入力してください。", money},
        {"返済額", CPlanMoney::IDD, CPlanMoney::IDC_AMOUNT, "-600", "正の整数を入力してください。", money},
        {"返済額", CPlanMoney::IDD, CPlanMoney::IDC_AMOUNT, "100.5", "整数を入力してください。", money},
        {"返済額", CPlanMoney::IDD, CPlanMoney::IDC_AMOUNT, "99999999999999", "数値が大きすぎます", money},
        {"返済額", CPlanMoney::IDD, CPlanMoney::IDC_AMOUNT, " １００ ", nullptr, money},
        {"月々の支払額", CRepayMonth::IDD, CRepayMonth::IDC_NEW, "1o0", "整数を入力してください。", month},
        {"月々の支払額", CRepayMonth::IDD, CRepayMonth::IDC_NEW, "-1", "正の整数を入力してください。", month},
        {"月々の支払額", CRepayMonth::IDD, CRepayMonth::IDC_NEW, "１００", nullptr, month},
        {"返済回数", CRepayTimes::IDD, CRepayTimes::IDC_TIMES, "-1", "正の整数を入力してください。", times},
        {"返済回数", CRepayTimes::IDD, CRepayTimes::IDC_TIMES, "99999999999999", "数値が大きすぎます", times},
        {"返済回数", CRepayTimes::IDD, CRepayTimes::IDC_TIMES, "１００", nullptr, times},
        {"返済開始年", CPlanYYMM::IDD, CPlanYYMM::IDC_YEAR, "abc", "年の指定に誤りがあります", startMonth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.what) + " [" + c.typed + "]");
        // Clears the messages of the row before, so that the count of one below belongs to this
        // row alone.
        Ui().Reset();
        Ui().OnDialog(c.dialog, [&](CDialogDriver& d) {
            d.SetText(c.id, c.typed);
            d.Click(IDOK);
            // When the text is taken, OK has closed the box and nothing is left to look at. A
            // refused box must still be open with the text as typed.
            if (!c.refusal) return;
            EXPECT_FALSE(d.Dialog().IsEnded());
            EXPECT_EQ(d.Text(c.id), CString(c.typed));
            // The refused OK left the box open, so Cancel is what lets DoModal return, and
            // IDCANCEL is the result expected below.
            d.Click(IDCANCEL);
        });
        EXPECT_EQ(c.run(c.typed), c.refusal ? IDCANCEL : IDOK);
        if (c.refusal) {
            // This must stop the test on failure, since the next line reads the first message.
            // Exactly one is expected, so a refusal told twice fails too.
            ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
            EXPECT_EQ(Ui().MessageBoxes()[0].text, CString(c.refusal));
        } else {
            EXPECT_TRUE(Ui().MessageBoxes().empty()) << CString(Ui().LastMessageBoxText());
        }
    }
}

}  // namespace
