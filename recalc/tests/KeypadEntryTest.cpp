// The keypad key grammar as key sequences.
#include <gtest/gtest.h>

#include <string>

#include "core/MessageBox.h"
#include "model/Cust.h"
#include "model/Saikens.h"
#include "recalc/HistoryEntry.h"
#include "recalc/KeypadEntry.h"
#include "recalc/tests/HistoryTestUtil.h"

namespace {

using K = CKeypadEntry;

// Presses a sequence: digits, '.', 'B' back-space, 'C' CE, 'N' next, 'P' previous.
void Press(K& k, const char* keys) {
    // Four letters and the point are taken out first; the rest reaches Digit as its distance from
    // '0', so '7' sends 7 but a stray space would send -16.
    for (const char* p = keys; *p; ++p) {
        switch (*p) {
        case 'B': k.BackSpace(); break;
        case 'C': k.ClearEntry(); break;
        case 'N': k.Next(); break;
        case 'P': k.Next(true); break;
        case '.': k.Point(); break;
        default: k.Digit(*p - '0');
        }
    }
}

// start is the text already in the field. fresh says whether the first key finds the field as just
// clicked, where a digit replaces the old text instead of adding to it.
struct KeyCase {
    int field;
    const char* start;
    bool fresh;
    const char* keys;
    const char* shows;
};

TEST(KeypadEntry, KeySequences) {
    // A full year or month drops its oldest digit: 2, 3, 4 leave "R34", and "12" plus 3 gives
    // "23". An era year keeps its letter when it is replaced or cleared. An amount does not roll:
    // a tenth digit is ignored. In the rate, back-space takes the point as a character of its own,
    // so "29.2" needs two to reach "29", and a fourth decimal is not taken.
    const KeyCase cases[] = {
        {K::year, "R 1", true, "2", "R2"},
        {K::year, "R 1", true, "23", "R23"},
        {K::year, "R 1", true, "234", "R34"},
        {K::year, "R 1", true, "234C", "R"},
        {K::year, "R 1", true, "234C1", "R1"},
        {K::year, "R3", false, "0", "R30"},
        {K::year, "R30", false, "1", "R01"},
        {K::year, "H30", false, "B", "H 3"},
        {K::year, "H3", false, "B", "H 3"},
        {K::year, "2000", true, "20195", "0195"},
        {K::month, "1", true, "12", "12"},
        {K::month, "12", false, "3", "23"},
        {K::day, "31", false, "B", "3"},
        {K::amount, "99,999,999", false, "9", "999,999,999"},
        {K::amount, "99,999,999", false, "99", "999,999,999"},
        {K::amount, "99,999,999", false, "9B", "99,999,999"},
        {K::amount, "5,000", true, "12", "12"},
        {K::amount, "5,000", true, "C", "0"},
        {K::rate, "18.00", true, "29.2", "29.2"},
        {K::rate, "18.00", true, "29.2B", "29."},
        {K::rate, "18.00", true, "29.2BB", "29"},
        {K::rate, "18.00", true, "29.2BBB", "2"},
        {K::rate, "18.00", true, ".5", "5"},  // the point does nothing on a rate holding one
        {K::rate, "18", true, ".5", "0.5"},
        {K::rate, "18", true, "..5", "0.5"},
        {K::rate, "18.00", true, "5", "5"},
        {K::rate, "1,234", false, "5", "12,345"},
        {K::rate, "29.25", false, "1", "29.251"},
        {K::rate, "29.251", false, "1", "29.251"},
        {K::rate, "29.2", false, "5", "29.25"},
    };
    for (const KeyCase& c : cases) {
        K k(K::plain);
        k.SetKind(0);
        k.ClickField(c.field);
        // ClickField marks the field fresh and SetText leaves that mark alone, so the text is put
        // in after the click and the first key still replaces it.
        k.SetText(c.field, c.start);
        // The comma chain is one statement under the if. Its Digit(0) ends the fresh state but
        // also spoils the text, so the start text must be set again last; without the digit the
        // next key would replace it.
        if (!c.fresh) k.Point(), k.BackSpace(), k.ClickField(c.field), k.Digit(0), k.SetText(c.field, c.start);
        Press(k, c.keys);
        EXPECT_EQ(CString(c.shows), k.Text(c.field)) << c.start << " + " << c.keys;
    }
}

// A row being changed shows the rate as keyed, not the ceiling a 再計算 left in it, so that 決定
// keeps the contract rate.
TEST(KeypadEntry, ChangeShowsTheKeyedRate) {
    std::unique_ptr<CTorihiki> row(MakeRow(Noon(2005, 2, 10), 1, 29.2, 20000));
    row->rate = 18.0;
    K k(K::plain);
    k.Preset(*row, false, K::keyedRate);
    EXPECT_EQ(CString("29.2"), k.Text(K::rate));
    EXPECT_EQ(CString("20,000"), k.Text(K::amount));
}

// A history whose runs keep the applied rates (the combined history) has its change keypad show
// the applied rate, whichever keypad it is; the rest of the preset is the same either way.
TEST(KeypadEntry, ChangeShowsTheRateTheOwnerAsksFor) {
    std::unique_ptr<CTorihiki> row(MakeRow(Noon(2005, 2, 10), 0, 29.2, 20000));
    row->rate = 18.0;
    row->dueDate = Noon(2005, 3, 10);
    for (K::Variant v : {K::plain, K::agreedDate, K::advance}) {
        K keyed(v), applied(v);
        keyed.Preset(*row, true, K::keyedRate);
        applied.Preset(*row, true, K::appliedRate);
        EXPECT_EQ(CString("29.2"), keyed.Text(K::rate)) << v;
        EXPECT_EQ(CString("18"), applied.Text(K::rate)) << v;
        // The comparison starts at year and so leaves out rate, the one field the two are meant to
        // differ in.
        for (int f = K::year; f < K::fieldCount; ++f) EXPECT_EQ(keyed.Text(f), applied.Text(f)) << v << " " << f;
        EXPECT_EQ(K::rate, applied.Active());
        EXPECT_EQ(0, applied.Kind());
    }
}

TEST(KeypadEntry, PointKeyOnlyOnTheRate) {
    K k(K::plain);
    k.ClickField(K::rate);
    EXPECT_TRUE(k.PointEnabled());
    // The point has no digit after it yet, so it is held as pending and the second press changes
    // nothing. The 7 then writes both with a leading zero: "0.7".
    k.Point();
    k.Point();
    EXPECT_TRUE(k.PendingPoint());
    k.Digit(7);
    EXPECT_EQ(CString("0.7"), k.Text(K::rate));
    k.Point();
    EXPECT_FALSE(k.PendingPoint());
    k.ClickField(K::amount);
    EXPECT_FALSE(k.PointEnabled());
}

TEST(KeypadEntry, NextFollowsTheKind) {
    K plain(K::plain);
    plain.SetKind(0);
    const int borrowing[] = {K::rate, K::year, K::month, K::day, K::amount, K::none, K::rate};
    for (int f : borrowing) {
        plain.Next();
        EXPECT_EQ(f, plain.Active());
    }
    plain.Toggle();
    EXPECT_EQ(1, plain.Kind());
    EXPECT_EQ(CString("返済金額："), plain.AmountLabel());
    // Kind 1 has no rate stop. Clicking none puts the walk back at its start, so the next press
    // shows the first field of the new kind, year, and a backward press from there returns to
    // none.
    plain.ClickField(K::none);
    plain.Next();
    EXPECT_EQ(K::year, plain.Active());
    plain.Next(true);
    EXPECT_EQ(K::none, plain.Active());

    K adv(K::advance);
    adv.SetKind(1);
    // In the advance variant a repayment keys its figure in repayment, where the plain one uses
    // amount. The list ends on none, so the borrowing walk below starts from the beginning without
    // a click.
    const int repayment[] = {K::year, K::month, K::day, K::repayment, K::none};
    for (int f : repayment) {
        adv.Next();
        EXPECT_EQ(f, adv.Active());
    }
    adv.SetKind(0);
    const int borrowAdv[] = {K::rate, K::year, K::month, K::day, K::year2, K::month2, K::day2, K::amount,
                             K::repayment, K::advanceAmount, K::none};
    for (int f : borrowAdv) {
        adv.Next();
        EXPECT_EQ(f, adv.Active());
    }
}

TEST(KeypadEntry, AgreedDateIsCopiedWhenEntered) {
    K k(K::agreedDate);
    // The second argument is the rate in hundredths of a percent: 1800 shows as "18.00".
    k.Start(0, 1800);
    EXPECT_EQ(CString("18.00"), k.Text(K::rate));
    EXPECT_EQ(CString("2019"), k.Text(K::year));
    k.SetText(K::month, "4");
    k.SetText(K::day, "30");
    k.SetText(K::amount, "1,000");
    CString message;
    // SetText filled the first date only; nothing copies it into the agreed date until the keys
    // move there, so the check stops at the second year.
    EXPECT_FALSE(k.Validate(message));
    EXPECT_EQ(CString("約定返済日の年を正しく入力してください"), message);
    k.ClickField(K::day);
    // Three steps lead from day through year2 and month2 to day2. By then each blank part has
    // taken its counterpart, 2019, 4 and 30, and the same Validate passes.
    k.Next();
    k.Next();
    k.Next();
    EXPECT_EQ(K::day2, k.Active());
    EXPECT_EQ(CString("2019"), k.Text(K::year2));
    EXPECT_EQ(CString("4"), k.Text(K::month2));
    EXPECT_EQ(CString("30"), k.Text(K::day2));
    EXPECT_TRUE(k.Validate(message)) << message;
}

TEST(KeypadEntry, Checks) {
    // An empty message means the entry must pass. Dates are checked against the calendar, so 29
    // February passes in 2020 but not in 2019. A zero amount is refused for kind 0, allowed for
    // kind 1 and required for kind 2.
    struct {
        const char *year, *month, *day;
        int kind;
        const char* amount;
        const char* message;
    } cases[] = {
        {"2019", "5", "1", 0, "1,000", ""},
        {"R34", "5", "1", 0, "1,000", ""},  // 2052
        {"0195", "5", "1", 0, "1,000", "年を正しく入力してください"},
        {"S60", "5", "1", 0, "1,000", "年を正しく入力してください"},
        {"2019", "13", "1", 0, "1,000", "月を正しく入力してください"},
        {"2019", "2", "29", 0, "1,000", "日を正しく入力してください"},
        {"2020", "2", "29", 0, "1,000", ""},
        {"2019", "2", "31", 0, "1,000", "日を正しく入力してください"},
        {"2019", "4", "31", 0, "1,000", "日を正しく入力してください"},
        {"2019", "5", "0", 0, "1,000", "日を正しく入力してください"},
        {"2019", "5", "1", 0, "0", "金額が正しくありません"},
        {"2019", "5", "1", 1, "0", ""},
        {"2019", "5", "1", 2, "0", ""},
        {"2019", "5", "1", 2, "1", "[計算]の時は金額は、0にしてください"},
    };
    for (auto& c : cases) {
        K k(K::plain);
        k.SetText(K::year, c.year);
        k.SetText(K::month, c.month);
        k.SetText(K::day, c.day);
        k.SetKind(c.kind);
        k.SetText(K::amount, c.amount);
        CString message;
        EXPECT_EQ(*c.message == 0, k.Validate(message)) << c.year << "/" << c.month << "/" << c.day;
        EXPECT_EQ(CString(c.message), message);
    }
    K adv(K::advance);
    adv.Start(0, 1800);
    EXPECT_EQ(CString("18"), adv.Text(K::rate));
    EXPECT_TRUE(adv.Text(K::year).IsEmpty());
    adv.SetText(K::year, "2005");
    adv.SetText(K::month, "1");
    adv.SetText(K::day, "10");
    CString message;
    // The checks run in order: the first date is complete, so the missing amount is told first,
    // and the second date comes up only once the amount is there.
    EXPECT_FALSE(adv.Validate(message));
    EXPECT_EQ(CString("[借返]の時は、金額を入力してください"), message);
    adv.SetText(K::amount, "100,000");
    EXPECT_FALSE(adv.Validate(message));
    EXPECT_EQ(CString("返済日の年を正しく入力してください"), message);
    // Under kind 2 the blank second date no longer stops the check, and the 5 is not refused but
    // reads back as 0.
    adv.SetKind(2);
    adv.SetText(K::repayment, "5");
    EXPECT_TRUE(adv.Validate(message));
    EXPECT_EQ(CString("0"), adv.Text(K::repayment));
}

TEST(KeypadEntry, WesternYearSwitch) {
    // The month decides where two eras share a year: April 2019 is H31, May is R 1. The advance
    // variant leaves 1985 as it is and turns a blank year into H 1.
    struct {
        int variant;
        const char *year, *month, *era;
    } cases[] = {
        {K::plain, "2019", "4", "H31"}, {K::plain, "2019", "5", "R 1"}, {K::plain, "1985", "5", "S60"},
        {K::plain, "2005", "5", "H17"}, {K::advance, "1985", "5", "1985"}, {K::advance, "", "5", "H 1"},
        {K::agreedDate, "2020", "1", "R 2"},
    };
    for (auto& c : cases) {
        K k((K::Variant)c.variant);
        k.SetText(K::year, c.year);
        k.SetText(K::month, c.month);
        k.SetWestern(false);
        EXPECT_EQ(CString(c.era), k.Text(K::year)) << c.year;
        EXPECT_TRUE(k.Fresh());
        k.SetWestern(true);
        // Only years that became H or R are taken back. The blank one returns as 1989, because H 1
        // is 1989, and not as blank.
        if (CString(c.era)[0] == 'H' || CString(c.era)[0] == 'R') {
            EXPECT_EQ(CString(*c.year ? c.year : "1989"), k.Text(K::year));
        }
    }
    K era(K::plain);
    era.Start(0x8, 1800);
    EXPECT_FALSE(era.Western());
    EXPECT_EQ(CString("H 1"), era.Text(K::year));
}

TEST(KeypadEntry, PrepareNextRow) {
    K k(K::plain);
    k.Start(0, 1800);
    k.SetText(K::month, "11");
    k.ClickField(K::amount);
    // Month 11 with 0 leads to month and kind 1; month 12 with 0x200000 leads to year and kind 0.
    // The click on amount before each call makes sure that a move of the active field can be seen.
    k.PrepareNextRow(0);
    EXPECT_EQ(K::month, k.Active());
    EXPECT_EQ(1, k.Kind());
    EXPECT_TRUE(k.Fresh());
    k.SetText(K::month, "12");
    k.ClickField(K::amount);
    k.PrepareNextRow(0x200000);
    EXPECT_EQ(K::year, k.Active());
    EXPECT_EQ(0, k.Kind());
    EXPECT_EQ(CString("借入金額："), k.AmountLabel());
}

TEST(KeypadEntry, KeyboardKeys) {
    K k(K::plain);
    k.ClickField(K::rate);
    // A true result means the keypad used the key; 'A' below gets false, as does the numpad plus
    // in the advance variant, while in the plain one it moves on like Tab.
    EXPECT_TRUE(k.PressKey('1', false));
    EXPECT_TRUE(k.PressKey(K::keyPoint, false));
    EXPECT_TRUE(k.PressKey('5', false));
    EXPECT_EQ(CString("1.5"), k.Text(K::rate));
    EXPECT_TRUE(k.PressKey(K::keyBack, false));
    EXPECT_EQ(CString("1."), k.Text(K::rate));
    EXPECT_TRUE(k.PressKey(K::keyTab, false));
    EXPECT_EQ(K::year, k.Active());
    EXPECT_TRUE(k.PressKey(K::keyTab, true));
    EXPECT_EQ(K::rate, k.Active());
    EXPECT_TRUE(k.PressKey(K::keyNumpadPlus, false));
    EXPECT_EQ(K::year, k.Active());
    EXPECT_TRUE(k.PressKey(K::keyDelete, false));
    EXPECT_FALSE(k.PressKey('A', false));
    K adv(K::advance);
    EXPECT_FALSE(adv.PressKey(K::keyNumpadPlus, false));
}

// A key the grammar does not take is told, never dropped without a word: a digit past what a field
// holds, a point anywhere but on a rate without one, a digit or a character with no field to take it.
// The texts stay as the grammar leaves them; the next key taken puts the word away.
TEST(KeypadEntry, KeysNotTakenAreTold) {
    const char* const noMore = "これ以上は入力できません。";
    const char* const rateOnly = "小数点は利率にだけ入力できます。";
    const char* const pointOnce = "小数点はもう入力されています。";
    const char* const digitsOnly = "ここには数字だけを入力できます。";
    const char* const noField = "数字を入れる欄を「次」で選んでください。";
    // The limit depends on the text: an amount takes nine digits, but with a minus sign only
    // eight, and 999,999,999 and -99,999,999 are both eleven characters long. A rate stops after
    // three decimals.
    struct Case {
        K::Variant variant;
        int field;          // K::none: no field active
        const char* start;
        const char* keys;   // digits, '.', 'B' back-space, 'a' a letter
        const char* shows;
        const char* told;   // after the last key; null: nothing
    } cases[] = {
        {K::plain, K::amount, "99,999,999", "9", "999,999,999", nullptr},
        {K::plain, K::amount, "999,999,999", "9", "999,999,999", noMore},
        {K::plain, K::amount, "99,999,999", "99", "999,999,999", noMore},
        {K::plain, K::amount, "-99,999,999", "9", "-99,999,999", noMore},
        {K::plain, K::amount, "999,999,999", "9B", "99,999,999", nullptr},
        {K::agreedDate, K::amount, "999,999,999", "0", "999,999,999", noMore},
        {K::advance, K::amount, "999,999,999", "1", "999,999,999", noMore},
        {K::advance, K::repayment, "999,999,999", "1", "999,999,999", noMore},
        {K::advance, K::advanceAmount, "999,999,999", "1", "999,999,999", noMore},
        {K::plain, K::amount, "5", ".", "5", rateOnly},
        {K::plain, K::amount, "5", "a", "5", digitsOnly},
        {K::agreedDate, K::amount, "5", ".", "5", rateOnly},
        {K::advance, K::repayment, "5", ".", "5", rateOnly},
        {K::advance, K::advanceAmount, "5", "a", "5", digitsOnly},
        {K::plain, K::day, "3", ".", "3", rateOnly},
        {K::plain, K::year, "2000", "a", "2000", digitsOnly},
        {K::plain, K::month, "1", "2", "12", nullptr},
        {K::plain, K::rate, "123,456,789", "1", "123,456,789", noMore},
        {K::plain, K::rate, "29.251", "1", "29.251", noMore},
        {K::plain, K::rate, "29.2", ".", "29.2", pointOnce},
        {K::plain, K::rate, "29", ".", "29", nullptr},
        {K::plain, K::rate, "29", "a", "29", digitsOnly},
        {K::plain, K::none, "", "5", "", noField},
        {K::plain, K::none, "", "a", "", noField},
    };
    for (const Case& c : cases) {
        K k(c.variant);
        k.SetKind(0);
        k.ClickField(c.field);
        // With no field active a preliminary digit would itself be refused and there is no text to
        // set, so those cases go straight to their keys.
        if (c.field != K::none) {
            k.Digit(0);  // no longer fresh
            k.SetText(c.field, c.start);
        }
        for (const char* p = c.keys; *p; ++p) {
            if (*p == 'B') k.BackSpace();
            else if (*p == '.') k.Point();
            else if (*p == 'a') k.RefuseCharacter();
            else k.Digit(*p - '0');
        }
        const std::string what = std::string(c.start) + " + " + c.keys + " in " + std::to_string(c.field);
        if (c.field != K::none) {
            // A point pending on "29" is not part of the text yet, which is why that case still
            // shows "29" and is told nothing.
            EXPECT_EQ(CString(c.shows), k.Text(c.field)) << what;
        }
        // Refusal is read once, after the last key: in "9B" the 9 is refused, but the back-space
        // is taken and clears the message.
        EXPECT_EQ(CString(c.told ? c.told : ""), k.Refusal()) << what;
    }
}

TEST(KeypadEntry, SignKeepsNegativeAmounts) {
    K k(K::plain);
    k.ClickField(K::amount);
    Press(k, "5");
    // Sign turns the text over without making the field fresh again, so the 3 that follows is
    // appended: -5, -53, then 53.
    k.Sign();
    EXPECT_EQ(CString("-5"), k.Text(K::amount));
    Press(k, "3");
    EXPECT_EQ(CString("-53"), k.Text(K::amount));
    k.Sign();
    EXPECT_EQ(CString("53"), k.Text(K::amount));
}

// ---- Keyed rows entering a history ----

TEST(HistoryEntry, YearTexts) {
    // The era bases are 2018 for R and 1988 for H: R1 and H31 both give 2019, R34 gives 2018 + 34
    // = 2052.
    EXPECT_EQ(2019, YearFromText("R1"));
    EXPECT_EQ(2019, YearFromText("R 1"));
    EXPECT_EQ(2019, YearFromText("H31"));
    EXPECT_EQ(2019, YearFromText("2019"));
    EXPECT_EQ(2052, YearFromText("R34"));
    CTime t;
    // 31 February must fail and not roll over; February 2005 has 28 days, so a normalised date
    // would be 3 March, the very day the next line accepts.
    EXPECT_FALSE(KeyedDate("2005", "2", "31", t));
    EXPECT_TRUE(KeyedDate("H17", "3", "3", t));
    EXPECT_EQ(Noon(2005, 3, 3), t);
}

CKeyedRow Keyed(const char* y, const char* m, const char* d, int kind, const char* rate, const char* amount) {
    CKeyedRow k;
    k.year = y;
    k.month = m;
    k.day = d;
    k.kind = kind;
    k.rate = rate;
    k.amount = amount;
    return k;
}

TEST(HistoryEntry, AddAndChangeRows) {
    CCust cust;
    CSaikens claim;
    CTrade* loan = new CTrade;
    claim.loans.Add(loan);
    loan->recalcFlag = 1;
    claim.flags = CSaikens::flagPrincipalLeft;
    std::vector<CString> told;
    CAsker asker = [&](const CString& t, UINT) {
        told.push_back(t);
        return IDOK;
    };
    ASSERT_TRUE(EnterKeyedRow(*loan, Keyed("H17", "3", "1", 1, "18", "10,000"), nullptr, &claim, &cust, asker));
    ASSERT_TRUE(EnterKeyedRow(*loan, Keyed("2005", "1", "1", 0, "29.2", "300,000"), nullptr, &claim, &cust, asker));
    ASSERT_TRUE(EnterKeyedRow(*loan, Keyed("2005", "6", "1", 2, "18", "0"), nullptr, &claim, &cust, asker));
    ASSERT_EQ(3, loan->lines.GetSize());
    EXPECT_EQ(300000, loan->lines[0]->amount);
    EXPECT_EQ(29.2, loan->lines[0]->contractRate);
    EXPECT_EQ(0, loan->recalcFlag);
    EXPECT_EQ((DWORD)CSaikens::flagNoticeSent2, claim.flags);
    EXPECT_TRUE(cust.IsModified());
    EXPECT_TRUE(told.empty());

    // After the 計算 row: refused, nothing changes; a changed row keeps its old values.
    CTorihiki* repay = loan->lines[1];
    repay->remark = "old";
    // 1 July lies behind the kind 2 row of 1 June, and no row may follow that one. repay is the
    // March row, and neither its values nor its place may change when the entry is refused.
    EXPECT_FALSE(EnterKeyedRow(*loan, Keyed("2005", "7", "1", 1, "18", "5"), repay, &claim, &cust, asker));
    EXPECT_EQ(CString(kRowAfterCalcRow), told.back());
    EXPECT_EQ(10000, repay->amount);
    EXPECT_EQ(repay, loan->lines[1]);
    EXPECT_FALSE(EnterKeyedRow(*loan, Keyed("2005", "2", "31", 1, "18", "5"), repay, &claim, &cust, asker));
    EXPECT_EQ(CString("日を正しく入力してください"), told.back());

    // A change moves the row into date order.
    CKeyedRow moved = Keyed("2004", "12", "1", 1, "18", "7,000");
    moved.remark = "new";
    ASSERT_TRUE(EnterKeyedRow(*loan, moved, repay, &claim, &cust, asker));
    // The same object moves from index 1 to 0, since 2004-12-01 is before the January borrowing. A
    // pointer to the row stays valid through the change.
    EXPECT_EQ(repay, loan->lines[0]);
    EXPECT_EQ(7000, repay->amount);
    EXPECT_EQ(CString("new"), repay->remark);

    // 別口登録: a new ordinary loan takes the row.
    CTrade* other = EnterSeparateLoanRow(claim, *loan, Keyed("2005", "3", "1", 0, "18", "1,000"), nullptr, &cust,
                                         asker);
    ASSERT_NE(nullptr, other);
    EXPECT_NE(loan, other);
    EXPECT_EQ(2, claim.loans.GetSize());
    EXPECT_EQ(1, other->lines.GetSize());
    // No row was given as changed, so the old loan keeps its three rows and the new one holds only
    // the keyed row.
    EXPECT_EQ(3, loan->lines.GetSize());
}

// A row under change that is no longer in the loan (deleted meanwhile) is never written into nor put
// back: the keyed row is refused and the loan stays as it is.
TEST(HistoryEntry, ARowNoLongerInTheLoanIsNotChanged) {
    CSaikens claim;
    CTrade* loan = new CTrade;
    claim.loans.Add(loan);
    std::vector<CString> told;
    CAsker asker = [&](const CString& t, UINT) {
        told.push_back(t);
        return IDOK;
    };
    ASSERT_TRUE(EnterKeyedRow(*loan, Keyed("2005", "1", "1", 0, "29.2", "300,000"), nullptr, &claim, nullptr, asker));
    // This row was never in loan->lines and stands for one deleted while its keypad was open. Its
    // 123 would show a write into it.
    CTorihiki gone;
    gone.amount = 123;
    EXPECT_FALSE(EnterKeyedRow(*loan, Keyed("2005", "2", "1", 1, "18", "5,000"), &gone, &claim, nullptr, asker));
    EXPECT_EQ(CString(kChangedRowGone), told.back());
    EXPECT_EQ(123, gone.amount);
    ASSERT_EQ(1, loan->lines.GetSize());
    EXPECT_EQ(300000, loan->lines[0]->amount);
    told.clear();
    // A refusal returns null and leaves no empty loan behind in the claim.
    EXPECT_EQ(nullptr, EnterSeparateLoanRow(claim, *loan, Keyed("2005", "2", "1", 1, "18", "5,000"), &gone, nullptr,
                                            asker));
    EXPECT_EQ(CString(kChangedRowGone), told.back());
    EXPECT_EQ(1, claim.loans.GetSize());
    EXPECT_EQ(1, loan->lines.GetSize());
}

TEST(HistoryEntry, AdvanceLoanRows) {
    CTrade loan;
    loan.loanFlags = CTrade::flagAdvanceInterest;
    std::vector<CString> told;
    CAsker asker = [&](const CString& t, UINT) {
        told.push_back(t);
        return IDOK;
    };
    CKeyedRow b = Keyed("2005", "1", "10", 0, "29.2", "1,000,000");
    b.advance = true;
    b.hasSecondDate = true;
    b.secondYear = "2005";
    b.secondMonth = "4";
    b.secondDay = "10";
    b.advanceAmount = "60,000";
    ASSERT_TRUE(EnterKeyedRow(loan, b, nullptr, nullptr, nullptr, asker));
    // The period end is added.
    ASSERT_EQ(2, loan.lines.GetSize());
    EXPECT_EQ(Noon(2005, 4, 10), loan.lines[1]->date);
    EXPECT_EQ(Noon(2005, 4, 10), loan.lines[0]->dueDate);
    // A new borrowing inside the period is refused.
    CKeyedRow inside = b;
    // The second period would run from 10 February to 10 May and so start inside the first, 10
    // January to 10 April.
    inside.month = "2";
    inside.secondMonth = "5";
    EXPECT_FALSE(EnterKeyedRow(loan, inside, nullptr, nullptr, nullptr, asker));
    EXPECT_EQ(CString(kBorrowingInAdvancePeriod), told.back());
    // A borrowing at the period end replaces the empty period-end row.
    CKeyedRow next = b;
    // This one starts on 10 April, exactly where the first period ends, which is allowed. Two
    // rows, less the replaced one, plus the new borrowing and its own end on 10 July make three.
    next.month = "4";
    next.secondMonth = "7";
    ASSERT_TRUE(EnterKeyedRow(loan, next, nullptr, nullptr, nullptr, asker));
    ASSERT_EQ(3, loan.lines.GetSize());
    EXPECT_EQ(0, loan.lines[1]->kind);
    EXPECT_EQ(Noon(2005, 7, 10), loan.lines[2]->date);
}

}  // namespace
