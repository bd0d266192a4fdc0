// The calculation settings and entry options: what each choice stores, and which buttons follow which.
#include <gtest/gtest.h>

#include "model/Trade.h"
#include "recalc/dialogs/CalcSettingDlg.h"
#include "testing/UiDriver.h"

// Load fills the dialog from a loan and the options, a script registered with the driver plays the
// user while DoModal runs, and Store writes the answers back; the tests here follow these three
// steps. Choice 0 stands for code 1, choice 1 for 501 and choice 2 for 601. Code 701 is none of
// these, so it is shown as choice 2 and an unchanged OK turns it into 601.
TEST(CalcSetting, UnsetCodeShowsTheEngineRateAndStoresIt) {
    struct {
        int code;
        int kabarai;
        int choice;      // shown
        int storedCode;  // after OK unchanged
    } cases[] = {
        {0, 501, 1, 501},  // unset: the rate the engine would use (KabaraiRate)
        {0, 601, 2, 601},
        {0, 0, 1, 501},    // neither set: 5 %
        {1, 501, 0, 1},
        {501, 501, 1, 501},
        {601, 501, 2, 601},
        {701, 501, 2, 601},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.code);
        CTrade loan;
        loan.overpaymentRateCode = c.code;
        CCalcOptions opt;
        opt.kabaraiRate = c.kabarai;
        CCalcSetting dlg;
        dlg.Load(0, loan, 0, opt);
        // Starts at -1, which no case expects, so a script that did not run fails the comparison.
        int shown = -1;
        CUiDriver::Instance().OnDialog(CCalcSetting::IDD, [&](CDialogDriver& d) {
            shown = dlg.m_rateList.GetCurSel();
            d.Click(IDOK);
        });
        ASSERT_EQ(IDOK, dlg.DoModal());
        EXPECT_EQ(c.choice, shown);
        DWORD flags = 0;
        int firstDay = 0;
        dlg.Store(flags, loan, firstDay);
        EXPECT_EQ(c.storedCode, loan.overpaymentRateCode);
    }
}

TEST(CalcSetting, ChoicesGoToTheirBitsAndButtonsFollow) {
    CTrade loan;
    loan.overpaymentRateCode = 501;
    loan.loanFlags = CTrade::flagAdvanceInterest;
    CCalcSetting dlg;
    // Two bits the dialog has no button for. They go in through Load and must still be set after
    // Store.
    const DWORD other = 0x10000 | 0x8;
    dlg.Load(other | CCalcOptions::flagSimpleOverpayment, loan, 1, CCalcOptions());
    // Each of the three starts at the opposite of what is expected below, so a script that was not
    // run cannot pass.
    bool eachEnabledAfterClear = true, compoundEnabledAfterNone = true, compoundEnabledAfter6 = false;
    CUiDriver::Instance().OnDialog(CCalcSetting::IDD, [&](CDialogDriver& d) {
        EXPECT_TRUE(d.IsChecked(CCalcSetting::IDC_FIRSTDAY));
        EXPECT_TRUE(d.IsChecked(CCalcSetting::IDC_SIMPLE));
        d.Check(CCalcSetting::IDC_FIRSTDAY, false);
        eachEnabledAfterClear = d.IsEnabled(CCalcSetting::IDC_FIRSTDAY_EACH);
        d.Check(CCalcSetting::IDC_FIRSTDAY, true);
        d.Check(CCalcSetting::IDC_FIRSTDAY_FIRST);
        d.Check(CCalcSetting::IDC_CEILING_SERIES);
        // The rate goes to choice 0 first to see the compound button go grey, then to choice 2 to
        // see it come back. The compound box can be checked after that, not before.
        d.Select(CCalcSetting::IDC_OVERPAY_RATE, 0);
        compoundEnabledAfterNone = d.IsEnabled(CCalcSetting::IDC_COMPOUND);
        d.Select(CCalcSetting::IDC_OVERPAY_RATE, 2);
        compoundEnabledAfter6 = d.IsEnabled(CCalcSetting::IDC_COMPOUND);
        d.Check(CCalcSetting::IDC_COMPOUND);
        d.Check(CCalcSetting::IDC_DAMAGES);
        d.Click(IDOK);
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_FALSE(eachEnabledAfterClear);
    EXPECT_FALSE(compoundEnabledAfterNone);
    EXPECT_TRUE(compoundEnabledAfter6);
    DWORD flags = other | CCalcOptions::flagSimpleOverpayment;
    int firstDay = 0;
    dlg.Store(flags, loan, firstDay);
    // Choosing compound has taken the simple-overpayment bit out again, although it was set both
    // in Load and in the word handed to Store.
    EXPECT_EQ(other | CCalcOptions::flagFirstLoanOnly | CCalcOptions::flagSeriesCeiling, flags);
    EXPECT_EQ(1, firstDay);
    EXPECT_EQ(601, loan.overpaymentRateCode);
    EXPECT_EQ(CTrade::flagAdvanceInterest | CTrade::flagLateDamages, (int)loan.loanFlags);
}

TEST(CalcOption, RatesStoreToTheNearestHundredth) {
    struct {
        const char* defaultRate;
        const char* overpayment;
        int rateSetting;
        int code;
    } cases[] = {
        {"18", "5", 1800, 501},
        {"29.2", "5.1", 2920, 511},
        {"18.15", "6", 1815, 601},
        {"20", "0", 2000, 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.overpayment);
        CCalcOption dlg;
        dlg.Load(0, 1800, 501, false);
        CString shownRate, shownCode;
        CUiDriver::Instance().OnDialog(CCalcOption::IDD, [&](CDialogDriver& d) {
            shownRate = d.Text(CCalcOption::IDC_DEFAULT_RATE);
            shownCode = d.Text(CCalcOption::IDC_OVERPAY_RATE);
            d.SetText(CCalcOption::IDC_DEFAULT_RATE, c.defaultRate);
            d.SetText(CCalcOption::IDC_OVERPAY_RATE, c.overpayment);
            d.Check(CCalcOption::IDC_KEEP_MODE);
            d.Check(CCalcOption::IDC_SIGN_KEY);
            d.Click(IDOK);
        });
        ASSERT_EQ(IDOK, dlg.DoModal());
        EXPECT_EQ(CString("18.00"), shownRate);
        EXPECT_EQ(CString("5.00"), shownCode);
        // A bit from elsewhere in the word goes in, to show that Store adds its own bit and leaves
        // this one set.
        DWORD flags = 0x8;
        int rate = 0, code = 0;
        bool sign = false;
        dlg.Store(flags, rate, code, sign);
        EXPECT_EQ(0x8u | CCalcOptions::flagNoAutoRepayment, flags);
        EXPECT_EQ(c.rateSetting, rate);
        EXPECT_EQ(c.code, code);
        EXPECT_TRUE(sign);
    }
}

// What neither rate can hold (letters, a sign, a number too large) is refused in the box, the text
// kept, and Cancel stores nothing; full-width digits read as the digits they are.
TEST(CalcOption, RatesTheOptionsCannotHoldAreRefusedInTheBox) {
    struct {
        int id;
        const char* typed;
        const char* refusal;  // nullptr: stored
        int rate, code;
    } cases[] = {
        {CCalcOption::IDC_DEFAULT_RATE, "99999999999999", "数値が大きすぎます", 0, 0},
        {CCalcOption::IDC_OVERPAY_RATE, "99999999999999", "数値が大きすぎます", 0, 0},
        {CCalcOption::IDC_DEFAULT_RATE, "abc", "数値を入力してください。", 0, 0},
        {CCalcOption::IDC_OVERPAY_RATE, "5%", "数値を入力してください。", 0, 0},
        {CCalcOption::IDC_DEFAULT_RATE, "-18", "数値を入力してください。", 0, 0},
        {CCalcOption::IDC_DEFAULT_RATE, "２９．２", nullptr, 2920, 501},
        {CCalcOption::IDC_OVERPAY_RATE, " ５ ", nullptr, 1800, 501},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The count of message boxes below is meant for one case, so the driver starts each case
        // afresh.
        CUiDriver::Instance().Reset();
        CCalcOption dlg;
        dlg.Load(0, 1800, 501, false);
        CUiDriver::Instance().OnDialog(CCalcOption::IDD, [&](CDialogDriver& d) {
            d.SetText(c.id, c.typed);
            d.Click(IDOK);
            // Where the text is accepted, OK has already ended the dialog. A refused text leaves
            // it open, and the script must then cancel or DoModal would not return.
            if (!c.refusal) return;
            EXPECT_FALSE(d.Dialog().IsEnded());
            EXPECT_EQ(d.Text(c.id), CString(c.typed));
            d.Click(IDCANCEL);
        });
        const INT_PTR answer = dlg.DoModal();
        if (c.refusal) {
            EXPECT_EQ(IDCANCEL, answer);
            ASSERT_EQ(CUiDriver::Instance().MessageBoxes().size(), 1u);
            EXPECT_EQ(CUiDriver::Instance().MessageBoxes()[0].text, CString(c.refusal));
            continue;
        }
        ASSERT_EQ(IDOK, answer);
        EXPECT_TRUE(CUiDriver::Instance().MessageBoxes().empty());
        DWORD flags = 0;
        int rate = 0, code = 0;
        bool sign = false;
        dlg.Store(flags, rate, code, sign);
        // The box the case did not touch stores its loaded value again: typing 29.2 as the default
        // rate leaves the code at 501.
        EXPECT_EQ(c.rate, rate);
        EXPECT_EQ(c.code, code);
    }
}
