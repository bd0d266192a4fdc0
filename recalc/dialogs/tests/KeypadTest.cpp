// The keypad windows: key sequences typed on the keyboard and on the keys, rows handed to the
// history, change mode, remarks and the window's picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Saikens.h"
#include "model/Trade.h"
#include "recalc/dialogs/CalcSettingDlg.h"
#include "recalc/dialogs/History.h"
#include "recalc/dialogs/HistoryDocuments.h"
#include "recalc/dialogs/Keypad.h"
#include "core/Settings.h"
#include "testing/UiDriver.h"
#include "testing/UiInput.h"
#include "gui/Bitmap.h"
#include "gui/Controls.h"

namespace {

using E = CKeypadEntry;

// Sets up a case with one loan and opens its history dialog, from which the tests reach the
// keypad. The shared option words and the document interface are swapped in SetUp and put back in
// TearDown, so the order of the tests does not matter.
struct KeypadFixture : testing::Test {
    CCust cust;
    CSaikens* claim = new CSaikens;
    CTrade* loan = new CTrade;
    COptionWords saved;
    CHistoryDocuments* docsBefore = nullptr;
    CHistoryDocuments quietDocs;

    void SetUp() override {
        saved = OptionWords();
        OptionWords().flags = 1;  // western dates, automatic switch to 返済
        OptionWords().extFlags = 0;
        // The default rate lives in the settings store, in hundredths of a percent, and the keypad
        // offers it as 18.00. It is written before each test because the options test leaves 1500
        // there and TearDown does not restore it.
        CSettingsStore::Instance().WriteProfileInt("env", "RATE", 1800);
        cust.Name = "見本　太郎";
        claim->credit.shortName = "見本信販";
        claim->loans.Add(loan);
        cust.CreditList.Add(claim);
        docsBefore = SetHistoryDocuments(&quietDocs);
    }
    void TearDown() override {
        SetHistoryDocuments(docsBefore);
        OptionWords() = saved;
    }
    INT_PTR Run(const std::function<void(CHistory&, CDialogDriver&)>& script) {
        CHistory dlg(cust, *claim, *loan);
        CUiDriver::Instance().OnDialog(CHistory::IDD, [&](CDialogDriver& d) { script(dlg, d); });
        return dlg.DoModal();
    }
    // Opens the keypad for a new row of a loan with these flags (FLAGS as given), runs the script on
    // it and closes it.
    void OnNewRow(BYTE loanFlags, DWORD flags, const std::function<void(CKeypad&)>& script) {
        // Both words are set before the dialog is built, since the loan's flags decide which
        // keypad opens and the option word decides how it shows years.
        loan->loanFlags = loanFlags;
        OptionWords().flags = flags;
        Run([&](CHistory& h, CDialogDriver& d) {
            // The click returns with the keypad still open, so the script can work on it while the
            // history dialog waits behind.
            d.Click(CHistory::IDC_ADD);
            ASSERT_NE(nullptr, h.Keypad());
            script(*h.Keypad());
            // The keypad is closed before the history dialog, and the pointer the dialog holds
            // must be null afterwards. The script's reference to the keypad is no longer valid
            // from here on.
            CDialogDriver(*h.Keypad()).Click(IDCANCEL);
            EXPECT_EQ(nullptr, h.Keypad());
            d.End(IDCANCEL);
        });
    }
};

// Keys as typed: digits, "." and names of the other keys; "S-" holds Shift.
void Type(CKeypad& k, std::initializer_list<const char*> keys) {
    // The keys go to one button throughout. Where a digit ends up depends on the keypad's active
    // field, not on the window that receives the key.
    CWnd* at = k.GetDlgItem(CKeypad::IDC_NEXT);
    for (const char* key : keys) {
        CString s(key);
        UINT flags = 0;
        if (s.Left(2) == "S-") flags = MK_SHIFT, s = s.Mid(2);
        UINT vk = 0;
        // "KP+" and "KP." have to be recognised before the general "KP" case, which takes the
        // third character for a digit. In the last case the character itself serves as the key
        // code, which holds for the digits 0 to 9.
        if (s == "Tab") vk = VK_TAB;
        else if (s == "BS") vk = VK_BACK;
        else if (s == "Del") vk = VK_DELETE;
        else if (s == "KP+") vk = VK_ADD;
        else if (s == "KP.") vk = VK_DECIMAL;
        else if (s.Left(2) == "KP") vk = VK_NUMPAD0 + (UINT)(s[2] - '0');
        else if (s == ".") vk = VK_OEM_PERIOD;
        else vk = (UINT)s[0];
        UiInput::Key(at, vk, flags);
    }
}

CString Shown(CKeypad& k, int field) { return k.Display(field).text; }

}  // namespace

// Each case starts a keypad for a new row, sets the active field as the user would reach it and
// types; the displays then show the texts. Figures as the key grammar has them.
TEST_F(KeypadFixture, KeySequencesOnTheKeyboard) {
    struct Case {
        const char* what;
        BYTE loanFlags;
        DWORD flags;  // FLAGS (0x8: era years)
        std::initializer_list<const char*> keys;
        int field;
        const char* shown;
        int active;
    };
    // Years and amounts treat a digit too many differently. A year drops its oldest digit: 2, 3, 4
    // gives H34, and 2, 0, 1, 9, 5 gives 0195. An amount stays as it is, so a tenth 9 leaves
    // 999,999,999. A value not yet typed over is fresh, and the first digit replaces it whole. Tab
    // from no field starts at the rate, Shift+Tab at the last field.
    const Case cases[] = {
        {"Tab from no field goes to the rate of a borrowing", 0, 1, {"Tab"}, E::rate, "18.00", E::rate},
        {"a fresh rate is replaced by the digits", 0, 1, {"Tab", "2", "9", ".", "2"}, E::rate, "29.2", E::rate},
        {"back-space over the point", 0, 1, {"Tab", "2", "9", ".", "2", "BS"}, E::rate, "29.", E::rate},
        {"back-space over the whole part", 0, 1, {"Tab", "2", "9", ".", "2", "BS", "BS", "BS"}, E::rate, "2", E::rate},
        {"point twice sets it once", 0, 1, {"Tab", "5", "KP.", ".", "2"}, E::rate, "5.2", E::rate},
        {"a point on a fresh 18.00 does nothing", 0, 1, {"Tab", ".", "5"}, E::rate, "5", E::rate},
        {"a fresh point clears the rate", CTrade::flagAdvanceInterest, 1, {"Tab", ".", "5"}, E::rate, "0.5", E::rate},
        {"era year keeps two digits", 0, 1 | 0x8, {"Tab", "Tab", "2", "3", "4"}, E::year, "H34", E::year},
        {"CE keeps the era letter", 0, 1 | 0x8, {"Tab", "Tab", "2", "Del", "1"}, E::year, "H1", E::year},
        {"Reiwa of the late-damages keypad", CTrade::flagLateDamages, 1 | 0x8, {"Tab", "Tab", "2", "3", "4"}, E::year,
         "R34", E::year},
        {"western year keeps four digits", 0, 1, {"Tab", "Tab", "2", "0", "1", "9", "5"}, E::year, "0195", E::year},
        {"numpad digits and numpad plus", 0, 1, {"KP+", "KP+", "KP2", "KP0", "KP2", "KP0", "KP+", "KP1", "KP1"},
         E::month, "11", E::month},
        {"Shift+Tab goes back", 0, 1, {"Tab", "Tab", "Tab", "S-Tab"}, E::year, "2000", E::year},
        {"digits after Shift+Tab go to the display stepped back to", 0, 1, {"Tab", "Tab", "S-Tab", "2", "5"}, E::rate,
         "25", E::rate},
        {"the largest amount", 0, 1,
         {"S-Tab", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9"}, E::amount, "999,999,999", E::amount},
        {"back-space on an amount", 0, 1,
         {"S-Tab", "9", "9", "9", "9", "9", "9", "9", "9", "9", "BS"}, E::amount, "99,999,999", E::amount},
        {"agreed date copied from the transaction date", CTrade::flagLateDamages, 1,
         {"Tab", "Tab", "2", "0", "2", "0", "Tab", "4", "Tab", "1", "0", "Tab"}, E::year2, "2020", E::year2},
        {"advance keypad starts at 18", CTrade::flagAdvanceInterest, 1, {"Tab"}, E::rate, "18", E::rate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new keypad is opened for each case, so that fresh values and the active field do not
        // carry over from the case before.
        OnNewRow(c.loanFlags, c.flags, [&](CKeypad& k) {
            Type(k, c.keys);
            EXPECT_EQ(CString(c.shown), Shown(k, c.field));
            EXPECT_EQ(c.active, k.entry.Active());
            EXPECT_EQ(1, k.Display(c.active).active) << "the active field's display is highlighted";
            // The point key follows the active field: enabled on the rate and disabled on the
            // others.
            EXPECT_EQ(c.active == E::rate, k.GetDlgItem(CKeypad::IDC_POINT)->IsWindowEnabled() != FALSE);
        });
    }
}

// A laptop without a numeric pad: the characters the main keys type press the keys of their
// mnemonics. "+" and "*" need Shift on a Japanese and a US layout ("S+", "S*"): the character counts,
// not the key, so Shift+"+" moves forward. "KP-" is the numeric pad's "-"; "Tab" the tab key.
void TypeOnLaptop(CKeypad& k, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        // Lengths tell the names apart: three characters starting with KP are a numeric-pad key,
        // two starting with S a character typed with Shift, and anything else is sent as its first
        // character.
        const std::string s(key);
        CWnd* at = k.GetDlgItem(CKeypad::IDC_NEXT);
        if (s == "Tab") UiInput::Key(at, VK_TAB);
        else if (s.size() == 3 && s.rfind("KP", 0) == 0) UiInput::TypeChar(at, s[2], 0, true);
        else if (s.size() == 2 && s[0] == 'S') UiInput::TypeChar(at, s[1], MK_SHIFT);
        else UiInput::TypeChar(at, s[0]);
    }
}

TEST_F(KeypadFixture, CharactersOfTheMainKeysPressTheirKeys) {
    struct Case {
        const char* what;
        BYTE loanFlags;
        DWORD flags;
        std::initializer_list<const char*> keys;
        // The displays to check, as pairs of field and text. It is empty where the case is about
        // the active field or the kind alone.
        std::vector<std::pair<int, const char*>> shown;
        int active;
        int kind;
    };
    // The kinds are 0 borrowing, 1 repayment and 2 calculation. Switching western years off shows
    // the year 2000 the keypad starts with as H12, Heisei 12. "*" empties the western year, and
    // "-" takes the last digit, turning 2016 into 201.
    const Case cases[] = {
        {"2016, Shift+\"+\", 3: the year stays whole and 3 is the month", 0, 1,
         {"Tab", "Tab", "2", "0", "1", "6", "S+", "3"}, {{E::year, "2016"}, {E::month, "3"}}, E::month, 0},
        {"25+2004+6+15 fills the rate and the date", 0, 1,
         {"Tab", "2", "5", "S+", "2", "0", "0", "4", "S+", "6", "S+", "1", "5"},
         {{E::rate, "25"}, {E::year, "2004"}, {E::month, "6"}, {E::day, "15"}}, E::day, 0},
        {"a \"+\" key of its own (no Shift) moves forward too", 0, 1, {"Tab", "+"}, {}, E::year, 0},
        {"\"-\" is the back-space", 0, 1, {"Tab", "Tab", "2", "0", "1", "6", "-"}, {{E::year, "201"}}, E::year, 0},
        {"the numeric pad's \"-\" as well", 0, 1, {"Tab", "Tab", "2", "0", "1", "6", "KP-"}, {{E::year, "201"}}, E::year,
         0},
        {"Shift+\"*\" is CE", 0, 1, {"Tab", "Tab", "2", "0", "S*"}, {{E::year, ""}}, E::year, 0},
        {"\"/\" switches a borrowing to a repayment", 0, 1, {"/"}, {}, E::none, 1},
        {"p, c and r choose the kind", 0, 1, {"p", "c"}, {}, E::none, 2},
        {"r after p is a borrowing again", 0, 1, {"p", "r"}, {}, E::none, 0},
        {"s turns western years off", 0, 1, {"s"}, {{E::year, "H12"}}, E::none, 0},
        {"the advance keypad moves on by \"+\"", CTrade::flagAdvanceInterest, 1, {"Tab", "S+"}, {}, E::year, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OnNewRow(c.loanFlags, c.flags, [&](CKeypad& k) {
            TypeOnLaptop(k, c.keys);
            // The displays come first, then the active field and the kind: a "+" that was taken as
            // a digit or lost would show up in the year as well as in the field reached.
            for (const auto& [field, text] : c.shown) EXPECT_EQ(CString(text), Shown(k, field)) << "field " << field;
            EXPECT_EQ(c.active, k.entry.Active());
            EXPECT_EQ(c.kind, k.entry.Kind());
        });
    }
}

// A key the keypad does not take is told beside the field, never dropped without a word: a tenth
// digit of an amount (on the keyboard or the "００" key), a point off the rate, a letter with no
// button of its own. A character that presses a button is taken, and so is the next key that
// changes the field, which puts the word away. "S-Tab" steps back, "00" is the "００" key, the
// rest are characters typed on the main keys.
TEST_F(KeypadFixture, KeysTheFieldsDoNotTakeAreTold) {
    // The four messages expected beside the field. An empty text in a case means that the last key
    // was taken and nothing is told.
    const CString noMore = "これ以上は入力できません。";
    const CString rateOnly = "小数点は利率にだけ入力できます。";
    const CString digitsOnly = "ここには数字だけを入力できます。";
    const CString noField = "数字を入れる欄を「次」で選んでください。";
    // "9*9": nine 9s, each taken without a word.
    struct Case {
        const char* what;
        BYTE loanFlags;
        std::vector<const char*> keys;
        int field;
        // Null where no field is active, since there is no display to read then.
        const char* shown;
        CString told;
        int kind;
    };
    // On the advance keypad Shift+Tab reaches the advance first and, pressed again, the repayment.
    // In the back-space case the tenth 9 is refused and the "-" then removes one of the nine,
    // which leaves 99,999,999 and clears the message.
    const Case cases[] = {
        {"a tenth digit of an amount", 0, {"S-Tab", "9*9", "9"}, E::amount, "999,999,999", noMore, 0},
        {"the ００ key past the amount", 0, {"S-Tab", "9*9", "00"}, E::amount, "999,999,999", noMore, 0},
        {"a tenth digit of the agreed keypad's amount", CTrade::flagLateDamages, {"S-Tab", "9*9", "1"}, E::amount,
         "999,999,999", noMore, 0},
        {"a tenth digit of a repayment", CTrade::flagAdvanceInterest, {"S-Tab", "S-Tab", "9*9", "1"}, E::repayment,
         "999,999,999", noMore, 0},
        {"a tenth digit of an advance", CTrade::flagAdvanceInterest, {"S-Tab", "9*9", "5"}, E::advanceAmount,
         "999,999,999", noMore, 0},
        {"back-space after it takes the key and the word away", 0, {"S-Tab", "9*9", "9", "-"}, E::amount,
         "99,999,999", CString(), 0},
        {"a point on an amount", 0, {"S-Tab", "5", "."}, E::amount, "5", rateOnly, 0},
        {"a letter on an amount", 0, {"S-Tab", "5", "a"}, E::amount, "5", digitsOnly, 0},
        {"a comma on an advance", CTrade::flagAdvanceInterest, {"S-Tab", "5", ","}, E::advanceAmount, "5", digitsOnly,
         0},
        {"\"/\" on the advance keypad, which has no 切替", CTrade::flagAdvanceInterest, {"S-Tab", "5", "/"},
         E::advanceAmount, "5", digitsOnly, 0},
        {"a letter on a year", 0, {"Tab", "Tab", "x"}, E::year, "2000", digitsOnly, 0},
        {"a mnemonic is taken: p chooses 返済", 0, {"S-Tab", "5", "p"}, E::amount, "5", CString(), 1},
        {"a digit with no field", 0, {"7"}, E::none, nullptr, noField, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OnNewRow(c.loanFlags, 1, [&](CKeypad& k) {
            CWnd* at = k.GetDlgItem(CKeypad::IDC_NEXT);
            for (const char* key : c.keys) {
                const std::string s(key);
                if (s == "S-Tab") {
                    UiInput::Key(at, VK_TAB, MK_SHIFT);
                } else if (s == "Tab") {
                    UiInput::Key(at, VK_TAB);
                } else if (s == "00") {
                    // "00" is clicked as a button, because the main keys have no character for it.
                    CDialogDriver(k).Click(CKeypad::IDC_DOUBLE_ZERO);
                } else if (s == "9*9") {
                    for (int i = 0; i < 9; ++i) {
                        UiInput::TypeChar(at, '9');
                        // Checked after each of the nine digits, so a message that came too early
                        // is caught along with the digit that caused it.
                        EXPECT_EQ(CString(), EditKeyRefusal(&k)) << "9 number " << i + 1;
                    }
                } else {
                    UiInput::TypeChar(at, s[0]);
                }
                // Pending messages are worked off after each key, before the next key is sent or
                // the refusal is read.
                CUiDriver::Pump();
            }
            EXPECT_EQ(c.field, k.entry.Active());
            if (c.shown) {
                EXPECT_EQ(CString(c.shown), Shown(k, c.field));
            }
            EXPECT_EQ(c.told, EditKeyRefusal(&k));
            EXPECT_EQ(c.kind, k.entry.Kind());
        });
    }
}

TEST_F(KeypadFixture, RowsKeyedOneAfterAnother) {
    Run([&](CHistory& h, CDialogDriver& d) {
        d.Click(CHistory::IDC_ADD);
        CKeypad& k = *h.Keypad();
        EXPECT_EQ(CString("取引履歴の登録"), k.GetWindowText());
        // While the keypad is open the history dialog can neither start a second one nor be ended
        // with OK. Both come back when the keypad closes.
        EXPECT_FALSE(d.IsEnabled(CHistory::IDC_ADD));
        EXPECT_FALSE(d.IsEnabled(IDOK));
        CDialogDriver kd(k);
        EXPECT_EQ(CString("借入金額："), kd.Text(CKeypad::IDC_AMOUNT_LABEL));
        // A borrowing of 500,000 at 18 % on 2020-04-01, typed on the keys.
        kd.Click(CKeypad::IDC_NEXT);  // rate
        kd.Click(CKeypad::IDC_NEXT);  // year
        // The digit buttons have consecutive ids, so IDC_DIGIT0 + n is the key n. The first digit
        // replaces the year offered, and the others follow it.
        for (int id : {2, 0, 2, 0}) kd.Click(CKeypad::IDC_DIGIT0 + id);
        kd.Click(CKeypad::IDC_NEXT);
        kd.Click(CKeypad::IDC_DIGIT0 + 4);
        kd.Click(CKeypad::IDC_NEXT);
        kd.Click(CKeypad::IDC_DIGIT0 + 1);
        kd.Click(CKeypad::IDC_NEXT);
        // 5, then 00 twice, then 0 builds 500,000 in four clicks.
        kd.Click(CKeypad::IDC_DIGIT0 + 5);
        kd.Click(CKeypad::IDC_DOUBLE_ZERO);
        kd.Click(CKeypad::IDC_DOUBLE_ZERO);
        kd.Click(CKeypad::IDC_DIGIT0);
        EXPECT_EQ(CString("500,000"), Shown(k, E::amount));
        // For a new row 決定 enters the row and leaves the keypad open, ready for another.
        kd.Click(IDOK);
        ASSERT_EQ(1, loan->lines.GetSize());
        EXPECT_EQ(500000, loan->lines[0]->amount);
        EXPECT_EQ(CTorihiki::kindBorrowing, loan->lines[0]->kind);
        // The rate was passed over without typing, so the row carries the default of 18.00.
        EXPECT_EQ(18.0, loan->lines[0]->rate);
        // Ready for the next row: on the month, now a repayment.
        EXPECT_EQ(E::month, k.entry.Active());
        // The switch to repayment happens because the option word set in SetUp leaves the
        // automatic change of kind on.
        EXPECT_EQ(1, k.entry.Kind());
        EXPECT_EQ(CString("返済金額："), kd.Text(CKeypad::IDC_AMOUNT_LABEL));
        // Typing 5 replaces the month 4 left from the first row. Two Tabs pass the day, which
        // stays as it was, and reach the amount.
        Type(k, {"5", "Tab", "Tab", "2", "0", "0", "0", "0"});
        kd.Click(IDOK);
        ASSERT_EQ(2, loan->lines.GetSize());
        EXPECT_EQ(20000, loan->lines[1]->amount);
        EXPECT_EQ(5, loan->lines[1]->date.GetMonth());
        // A December row lands on the year next.
        Type(k, {"1", "2", "Tab", "Tab", "Tab", "0"});
        kd.Click(IDOK);
        // After December the next monthly row belongs to another year, so the keypad goes to the
        // year instead of the month.
        EXPECT_EQ(E::year, k.entry.Active());
        // The keypad's own check: a calculation row with an amount.
        kd.Check(CKeypad::IDC_KIND_CALC);
        EXPECT_EQ(2, k.entry.Kind());
        // Three Tabs lead from the year over the month and the day to the amount.
        Type(k, {"Tab", "Tab", "Tab", "5"});
        EXPECT_EQ(E::amount, k.entry.Active());
        EXPECT_EQ(CString("5"), Shown(k, E::amount));
        kd.Click(IDOK);
        EXPECT_EQ(CString("[計算]の時は金額は、0にしてください"), CUiDriver::Instance().LastMessageBoxText());
        // Two rows and the December one. The refused calculation row was not added, and the keypad
        // is still open for a correction.
        EXPECT_EQ(3, loan->lines.GetSize());
        kd.Click(IDCANCEL);
        EXPECT_TRUE(d.IsEnabled(CHistory::IDC_ADD));
        d.End(IDOK);
    });
}

TEST_F(KeypadFixture, ChangeModeEditsOneRowAndCloses) {
    CTorihiki* row = new CTorihiki;
    row->date = NoonOf(2005, 6, 10);
    row->kind = CTorihiki::kindBorrowing;
    row->rate = row->contractRate = 29.2;
    row->amount = 300000;
    loan->lines.Add(row);
    OptionWords().flags = 1 | 0x8;  // the keypad shows era years
    Run([&](CHistory& h, CDialogDriver& d) {
        h.Grid().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        // With a single row selected, 修正 opens the keypad on it; the bulk boxes are for several
        // rows.
        d.Click(CHistory::IDC_CHANGE);
        ASSERT_NE(nullptr, h.Keypad());
        CKeypad& k = *h.Keypad();
        // 2005 is Heisei 17. The rate is active at once in change mode, while a keypad for a new
        // row starts with no field active.
        EXPECT_EQ(CString("H17"), Shown(k, E::year));
        EXPECT_EQ(CString("29.2"), Shown(k, E::rate));
        EXPECT_EQ(E::rate, k.entry.Active());
        // 備考記入 through its small dialog.
        CUiDriver::Instance().OnDialog(CEnterComment::IDD, [](CDialogDriver& c) {
            EXPECT_EQ(CString("備考記入"), c.Caption());
            c.SetText(CEnterComment::IDC_COMMENT_TEXT, "店頭で借入");
            c.Click(IDOK);
        });
        CDialogDriver kd(k);
        kd.Click(CKeypad::IDC_COMMENT);
        EXPECT_EQ(CString("店頭で借入"), kd.Text(CKeypad::IDC_REMARK));
        // The 29.2 counts as fresh, so 1 and 8 replace it instead of being added to it.
        Type(k, {"1", "8"});
        kd.Click(IDOK);
        EXPECT_EQ(nullptr, h.Keypad()) << "a changed row closes the keypad";
        // Still one row: the change went into the row itself. The year comes back as 2005,
        // although the keypad showed it as an era year.
        ASSERT_EQ(1, loan->lines.GetSize());
        EXPECT_EQ(18.0, loan->lines[0]->rate);
        EXPECT_EQ(CString("店頭で借入"), loan->lines[0]->remark);
        EXPECT_EQ(2005, loan->lines[0]->date.GetYear());
        d.End(IDOK);
    });
}

// After 再計算 a row holds the ceiling as its applied rate; 修正 shows the rate as keyed and 決定
// keeps it as the contract rate.
TEST_F(KeypadFixture, ChangeAfterARecalculationKeepsTheKeyedRate) {
    // A borrowing of 500,000 in January and a repayment of 20,000 in February, both at 29.2 %,
    // which is above the 18 % ceiling for this principal.
    for (auto [y, m, kind, amount] : {std::tuple{2005, 1, 0, 500000}, std::tuple{2005, 2, 1, 20000}}) {
        CTorihiki* row = new CTorihiki;
        row->date = NoonOf(y, m, 10);
        row->kind = (BYTE)kind;
        row->rate = row->contractRate = 29.2;
        row->amount = amount;
        loan->lines.Add(row);
    }
    Run([&](CHistory& h, CDialogDriver& d) {
        d.Click(CHistory::IDC_RECALC);
        // The recalculation lowers the applied rate alone; the contract rate keeps what was keyed.
        EXPECT_EQ(18.0, loan->lines[1]->rate);
        h.Grid().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        d.Click(CHistory::IDC_CHANGE);
        ASSERT_NE(nullptr, h.Keypad());
        CKeypad& k = *h.Keypad();
        EXPECT_EQ(CString("29.2"), Shown(k, E::rate));
        // Nothing is typed before 決定. If the keypad had shown the applied 18, this click would
        // write it back and the keyed 29.2 would be lost.
        CDialogDriver(k).Click(IDOK);
        EXPECT_EQ(nullptr, h.Keypad());
        EXPECT_EQ(29.2, loan->lines[1]->contractRate);
        d.End(IDOK);
    });
}

// While a keypad changes a row, nothing in the history dialog may delete rows under it; a forced
// 全てを削除 is refused too, and 決定 after it writes into no freed row.
TEST_F(KeypadFixture, RowsCannotBeDeletedUnderAChangeKeypad) {
    for (int day : {10, 20}) {
        CTorihiki* row = new CTorihiki;
        row->date = NoonOf(2005, 6, day);
        row->kind = day == 10 ? CTorihiki::kindBorrowing : CTorihiki::kindRepayment;
        row->rate = row->contractRate = 18;
        row->amount = day == 10 ? 300000 : 10000;
        loan->lines.Add(row);
    }
    Run([&](CHistory& h, CDialogDriver& d) {
        // The repayment, item 1, is the row the keypad now holds on to. Deleting it from the
        // history would leave the keypad with a row that no longer exists.
        h.Grid().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        d.Click(CHistory::IDC_CHANGE);
        ASSERT_NE(nullptr, h.Keypad());
        CKeypad& k = *h.Keypad();
        for (int id : {CHistory::IDC_DELETE, CHistory::IDC_DELETE_ALL})
            EXPECT_FALSE(d.IsEnabled(id)) << id;
        // A command that reaches the dialog anyway (an accelerator) asks nothing and deletes nothing.
        d.Item(CHistory::IDC_DELETE_ALL)->NotifyCommand(BN_CLICKED);
        d.Item(CHistory::IDC_DELETE)->NotifyCommand(BN_CLICKED);
        ASSERT_EQ(2, loan->lines.GetSize());
        // The amount is set in the entry directly, since this test is about the row being written
        // and not about the keys.
        k.entry.SetText(E::amount, "5000");
        CDialogDriver(k).Click(IDOK);
        EXPECT_EQ(nullptr, h.Keypad());
        ASSERT_EQ(2, loan->lines.GetSize());
        EXPECT_EQ(5000, loan->lines[1]->amount);
        for (int id : {CHistory::IDC_DELETE, CHistory::IDC_DELETE_ALL})
            EXPECT_TRUE(d.IsEnabled(id)) << id;
        d.End(IDOK);
    });
}

TEST_F(KeypadFixture, Screenshot) {
    Run([&](CHistory& h, CDialogDriver& d) {
        d.Click(CHistory::IDC_ADD);
        CKeypad& k = *h.Keypad();
        // Stops on the day, so that the picture shows filled displays and an active one together.
        Type(k, {"Tab", "Tab", "2", "0", "2", "0", "Tab", "4", "Tab"});
        EXPECT_TRUE(CUiDriver::SaveWindowImage(&k, CUiDriver::ScreenshotPath("calculator.png")));
        // The keys wear the faces of bitmap 213.
        CBitmap faces;
        ASSERT_TRUE(faces.LoadBitmap(CKeyButton::IDB_KEY_FACES));
        EXPECT_EQ(faces.GetPixel(10, 10), CUiDriver::WindowPixel(k.GetDlgItem(CKeypad::IDC_DIGIT0 + 7), 6, 5));
        // The second face starts one face width to the right. If the two faces had the same colour
        // at this point, the comparison above could not tell a released key from a pressed one.
        EXPECT_NE(faces.GetPixel(10, 10), faces.GetPixel(CKeyButton::kFaceWidth + 10, 10)) << "pressed differs";
        CDialogDriver(k).Click(IDCANCEL);
        d.End(IDCANCEL);
    });
}

TEST_F(KeypadFixture, OptionsEscapeAndTheAdvanceKeypad) {
    Run([&](CHistory& h, CDialogDriver& d) {
        d.Click(CHistory::IDC_ADD);
        CKeypad& k = *h.Keypad();
        CDialogDriver kd(k);
        EXPECT_FALSE(kd.IsVisible(CKeypad::IDC_SIGN));
        CUiDriver::Instance().OnDialog(CCalcOption::IDD, [](CDialogDriver& o) {
            EXPECT_EQ(CString("18.00"), o.Text(CCalcOption::IDC_DEFAULT_RATE));
            o.SetText(CCalcOption::IDC_DEFAULT_RATE, "15");
            o.SetText(CCalcOption::IDC_OVERPAY_RATE, "6");
            o.Check(CCalcOption::IDC_KEEP_MODE);
            o.Check(CCalcOption::IDC_SIGN_KEY);
            o.Click(IDOK);
        });
        kd.Click(CKeypad::IDC_OPTIONS);
        // The options take effect while the keypad stays open: 15 is stored as 1500, 6 becomes the
        // loan's code 601, and the sign key appears without the keypad being opened again.
        EXPECT_EQ(1500u, CSettingsStore::Instance().GetProfileInt("env", "RATE", 0));
        EXPECT_EQ(601, loan->overpaymentRateCode);
        EXPECT_NE(0u, OptionWords().flags & 0x200000);
        EXPECT_TRUE(kd.IsVisible(CKeypad::IDC_SIGN));
        // Esc closes the keypad as 閉じる does.
        UiInput::Key(k.GetDlgItem(CKeypad::IDC_NEXT), VK_ESCAPE);
        EXPECT_EQ(nullptr, h.Keypad());
        EXPECT_TRUE(d.IsEnabled(CHistory::IDC_ADD));
        d.End(IDCANCEL);
    });
    // The advance keypad: a 借返 row with its prepaid period, then a repayment with the borrowing
    // displays disabled.
    loan->loanFlags = CTrade::flagAdvanceInterest;
    // The options dialog above changed the option word, so it is set again before the second run.
    OptionWords().flags = 1;
    Run([&](CHistory& h, CDialogDriver& d) {
        d.Click(CHistory::IDC_ADD);
        CKeypad& k = *h.Keypad();
        CDialogDriver kd(k);
        EXPECT_EQ(CString("取引履歴の登録（利息天引）"), k.GetWindowText());
        EXPECT_EQ(CString("借返(&R)"), kd.Item(CKeypad::IDC_KIND_BORROW)->GetWindowText());
        // The order of the fields is rate, date, due date, amount, repayment, advance. This keys
        // 2020-04-01 to 2020-05-01 with 100,000 borrowed; the two Tabs after it pass the
        // repayment, and 1,500 goes to the advance.
        Type(k, {"Tab", "Tab", "2", "0", "2", "0", "Tab", "4", "Tab", "1", "Tab", "2", "0", "2", "0", "Tab", "5", "Tab",
                 "1", "Tab", "1", "0", "0", "0", "0", "0", "Tab", "Tab", "1", "5", "0", "0"});
        EXPECT_EQ(E::advanceAmount, k.entry.Active());
        kd.Click(IDOK);
        // The advance rules may add the period's own rows; the keyed 借返 row is the first.
        EXPECT_GE(loan->lines.GetSize(), 1);
        const CTorihiki& row = *loan->lines[0];
        EXPECT_EQ(100000, row.amount);
        EXPECT_EQ(1500, row.advanceInterest);
        EXPECT_EQ(5, row.dueDate.GetMonth());
        EXPECT_EQ(E::month, k.entry.Active()) << "the history moved it to the month";
        kd.Check(CKeypad::IDC_KIND_REPAY);
        // A repayment has no use for the borrowed amount or the rate, so both displays are greyed
        // while the repayment's own stays open.
        EXPECT_FALSE(k.Display(E::amount).IsWindowEnabled());
        EXPECT_FALSE(k.Display(E::rate).IsWindowEnabled());
        EXPECT_TRUE(k.Display(E::repayment).IsWindowEnabled());
        kd.Click(IDCANCEL);
        d.End(IDCANCEL);
    });
}

// No key or button of a keypad lies over another: 閉じる once hid under オプション... on the keypads
// whose right column is longer than the keys.
TEST_F(KeypadFixture, ButtonsDoNotOverlap) {
    // Opens whichever keypad the loan's flags call for and compares its buttons pairwise. The id
    // passed in must be the template of that same keypad, as the list of controls is read from it.
    auto check = [&](UINT idd, const char* shot) {
        Run([&](CHistory& h, CDialogDriver& d) {
            d.Click(CHistory::IDC_ADD);
            CKeypad& k = *h.Keypad();
            const CDialogTemplate* tpl = AfxFindDialogTemplate(idd);
            ASSERT_NE(tpl, nullptr);
            std::vector<std::pair<int, CRect>> buttons;
            for (const CDlgItem& it : tpl->m_items) {
                // Labels and displays are left out; the check is about what can be clicked.
                if (it.kind != CtlKind::Button) continue;
                CWnd* b = k.GetDlgItem(it.id);
                ASSERT_NE(b, nullptr) << it.id;
                CRect r;
                b->GetWindowRect(&r);
                buttons.emplace_back(it.id, r);
            }
            // The pairs are collected as text, so a failure names each overlapping pair at once
            // instead of stopping at the first.
            std::string overlaps;
            for (size_t i = 0; i < buttons.size(); ++i)
                for (size_t j = i + 1; j < buttons.size(); ++j) {
                    const CRect &a = buttons[i].second, &b = buttons[j].second;
                    // Two rectangles overlap when they share an area in both directions. The
                    // comparison is strict, so buttons that touch do not count: a right edge at 60
                    // against a left edge at 60 is fine.
                    if (std::max(a.left, b.left) < std::min(a.right, b.right) &&
                        std::max(a.top, b.top) < std::min(a.bottom, b.bottom))
                        overlaps += std::to_string(buttons[i].first) + "/" + std::to_string(buttons[j].first) + " ";
                }
            EXPECT_EQ("", overlaps) << "keypad " << idd;
            CRect client, close;
            k.GetClientRect(&client);
            k.GetDlgItem(IDCANCEL)->GetWindowRect(&close);
            // GetWindowRect gives screen coordinates. They are turned into the keypad's own before
            // the lower edge is compared with its client area.
            k.ScreenToClient(&close);
            EXPECT_LE(close.bottom, client.bottom) << "閉じる inside the window";
            if (shot) {
                EXPECT_TRUE(CUiDriver::SaveWindowImage(&k, CUiDriver::ScreenshotPath(shot)));
            }
            CDialogDriver(k).Click(IDCANCEL);
            d.End(IDCANCEL);
        });
    };
    check(CCalculator::IDD, "keypad.png");
    // This flag makes the next run open the advance keypad, which is the one CCalc2's template
    // describes.
    loan->loanFlags = CTrade::flagAdvanceInterest;
    check(CCalc2::IDD, nullptr);
}
