/*
 * Holds the texts of a row keypad and changes them key by key. m_text is indexed by field, and
 * m_active says which field the keys go to, none meaning no field. Each move to a field sets
 * m_fresh, so the next digit replaces the old text instead of extending it; m_refusal holds the
 * reason the last key was not taken. Start and Preset fill the texts, the key methods edit them,
 * Validate checks them and ToKeyedRow hands them over. The variant decides which fields exist, and
 * the kind also shapes the order Next walks.
 */
#include "recalc/KeypadEntry.h"

#include <cmath>
#include <vector>

#include "common/Amount.h"
#include "model/Trade.h"

namespace {

bool IsYear(int f) { return f == CKeypadEntry::year || f == CKeypadEntry::year2; }
bool IsMonthOrDay(int f) {
    return f == CKeypadEntry::month || f == CKeypadEntry::day || f == CKeypadEntry::month2 || f == CKeypadEntry::day2;
}
bool IsAmount(int f) {
    return f == CKeypadEntry::amount || f == CKeypadEntry::repayment || f == CKeypadEntry::advanceAmount;
}
bool IsEra(const CString& t) { return !t.IsEmpty() && (t[0] == 'H' || t[0] == 'R'); }

// Keeps the last n characters, so a further digit pushes out the oldest: month "12" and a 3 become
// "23".
CString Keep(const CString& s, int n) { return s.GetLength() > n ? s.Right(n) : s; }

int KeypadDaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12) return 0;
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

// What the keypad says of a key it does not take, as a box says it of a key it refuses.
const char kNoMoreDigits[] = "これ以上は入力できません。";
const char kPointOnRateOnly[] = "小数点は利率にだけ入力できます。";
const char kPointTwice[] = "小数点はもう入力されています。";
const char kDigitsOnly[] = "ここには数字だけを入力できます。";
const char kNoFieldActive[] = "数字を入れる欄を「次」で選んでください。";

CString Fmt(const char* f, int v) {
    CString s;
    s.Format(f, v);
    return s;
}

}  // namespace

CKeypadEntry::CKeypadEntry(Variant variant) : m_variant(variant) {}

bool CKeypadEntry::Has(int f) const {
    switch (m_variant) {
    case plain: return f == rate || f == year || f == month || f == day || f == amount;
    // Both ranges rest on the order of the field enum: a field placed between their ends joins the
    // variant.
    case agreedDate: return f >= rate && f <= amount;
    default: return f >= rate && f <= advanceAmount;
    }
}

int CKeypadEntry::Step(int from, bool backward) const {
    std::vector<int> order;
    // Advance-interest rows other than borrowings offer only their date and the repayment.
    if (m_variant == advance && m_kind != 0) {
        order = {none, year, month, day, repayment};
    } else {
        for (int f = none; f < fieldCount; ++f)
            if (f == none || Has(f)) order.push_back(f);
        // Repayments and 計算 rows have no rate of their own to key.
        if (m_variant != advance && m_kind != 0) order.erase(order.begin() + 1);
    }
    size_t i = 0;
    while (i < order.size() && order[i] != from) ++i;
    // A field outside the order, such as the rate after the kind became a repayment, leads to
    // none.
    if (i == order.size()) return none;
    size_t n = order.size();
    return order[backward ? (i + n - 1) % n : (i + 1) % n];
}

void CKeypadEntry::Enter(int field) {
    // An empty second date starts as a copy of the first, part by part as each field is entered;
    // texts already keyed stay.
    if (m_variant == agreedDate) {
        if (field == year2 && m_text[year2].IsEmpty()) m_text[year2] = m_text[year];
        if (field == month2 && m_text[month2].IsEmpty()) m_text[month2] = m_text[month];
        if (field == day2 && m_text[day2].IsEmpty()) m_text[day2] = m_text[day];
    }
    m_active = field;
    m_fresh = true;
}

void CKeypadEntry::Start(DWORD flags, int rateSetting) {
    m_western = (flags & 0x8) == 0;
    if (m_text[rate].IsEmpty()) {
        if (m_variant == advance) {
            m_text[rate] = "18";
        } else {
            // rateSetting is in hundredths of a percent: 1800 gives "18.00".
            m_text[rate].Format("%2.2f", rateSetting / 100.0);
        }
    }
    if (m_variant == advance) {
        m_text[year] = ConvertYear(m_text[year], month, m_western);
        m_text[year2] = ConvertYear(m_text[year2], month2, m_western);
    }
    // The advance variant gets no default here; with era years ConvertYear has already made its
    // empty year "H 1".
    if (m_text[year].IsEmpty()) {
        if (m_variant == plain) m_text[year] = m_western ? "2000" : "H 1";
        if (m_variant == agreedDate) m_text[year] = m_western ? "2019" : "R 1";
    }
}

void CKeypadEntry::Preset(const CTorihiki& row, bool eraYears, PresetRate shown) {
    auto yearText = [&](CTime t) {
        int y = t.GetYear();
        // %2d pads a one-digit era year with a blank: 1995 gives "H 7", while 1988 and earlier
        // stay in digits.
        return eraYears && y > 1988 ? Fmt("H%2d", y - 1988) : Fmt("%d", y);
    };
    m_kind = row.kind;
    m_text[year] = yearText(row.date);
    m_text[month] = Fmt("%d", row.date.GetMonth());
    m_text[day] = Fmt("%d", row.date.GetDay());
    // A loan's own edit shows the rate as keyed: a ceiling is no contract. The combined history
    // charges its periods at the applied rates, so there the applied rate keeps them.
    m_text[rate] = FormatRate(shown == appliedRate ? row.rate : row.contractRate);
    m_text[amount] = FormatAmountInt(row.amount);
    // A row without a due date leaves the second date as it was; in the agreed-date variant Enter
    // fills it if empty.
    if (m_variant != plain && row.dueDate.GetTime() > 0) {
        m_text[year2] = yearText(row.dueDate);
        m_text[month2] = Fmt("%d", row.dueDate.GetMonth());
        m_text[day2] = Fmt("%d", row.dueDate.GetDay());
    }
    if (m_variant == advance) {
        m_text[repayment] = FormatAmountInt(row.repaymentPart);
        m_text[advanceAmount] = FormatAmountInt(row.advanceInterest);
    }
    remark = row.remark;
    m_active = rate;
    m_fresh = true;
}

void CKeypadEntry::Digit(int d) {
    m_refusal.Empty();
    if (m_active == none) {
        m_refusal = kNoFieldActive;
        return;
    }
    // Clearing through ClearEntry keeps the era letter of a year, so a fresh "H15" and a 7 become
    // "H7".
    if (m_fresh) {
        ClearEntry();
        m_fresh = false;
    }
    CString& t = m_text[m_active];
    const char c = (char)('0' + d);
    if (m_active == rate) {
        // Point leaves only a flag, so the point is written together with the digit after it:
        // "18", point and 5 give "18.5".
        if (m_pendingPoint) {
            t += ".";
            t += c;
            m_pendingPoint = false;
        } else if (t.Find('.') < 0) {
            // The digit is added to the number, not the text, so the first one takes the place of
            // a 0: 0 * 10 + 1 = 1, then 1 * 10 + 8 = 18.
            if (t.GetLength() < 11) t = FormatRate(ParseDecimal(t) * 10 + d);
            else m_refusal = kNoMoreDigits;
        } else if (t.GetLength() < 6) {
            t += c;
        } else {
            m_refusal = kNoMoreDigits;
        }
    } else if (IsYear(m_active)) {
        if (IsEra(t)) {
            char letter = t[0];
            t = CString(letter) + Keep(t.Mid(1) + c, 2);
        } else {
            t = Keep(t + c, 4);
        }
    } else if (IsMonthOrDay(m_active)) {
        t = Keep(t + c, 2);
    } else if (IsAmount(m_active)) {
        if (t.GetLength() < 11) {
            // The digit joins the magnitude, so a negative amount keeps its sign.
            double v = ParseDecimal(t);
            double magnitude = std::fabs(v) * 10 + d;
            // "-0" is not below zero as a number, so its minus has to be read from the text.
            t = FormatRate(v < 0 || (t.GetLength() && t[0] == '-') ? -magnitude : magnitude);
        } else {
            m_refusal = kNoMoreDigits;
        }
    }
}

void CKeypadEntry::Point() {
    m_refusal.Empty();
    if (m_active == none) {
        m_refusal = kNoFieldActive;
        return;
    }
    if (m_active != rate) {
        m_refusal = kPointOnRateOnly;
        return;
    }
    if (m_text[rate].Find('.') >= 0) {
        m_refusal = kPointTwice;
        return;
    }
    if (m_fresh) {
        // As with a digit, the old text goes: "18" on a fresh field, point and 5 give "0.5".
        m_text[rate] = "0";
        m_fresh = false;
    }
    m_pendingPoint = true;
}

void CKeypadEntry::RefuseCharacter() { m_refusal = m_active == none ? kNoFieldActive : kDigitsOnly; }

void CKeypadEntry::ClearEntry() {
    m_refusal.Empty();
    CString& t = m_text[m_active];
    if (m_active == rate) {
        t = "0";
        m_pendingPoint = false;
    } else if (IsYear(m_active)) {
        t = IsEra(t) ? CString(t[0]) : CString();
    } else if (IsMonthOrDay(m_active)) {
        t.Empty();
    } else if (IsAmount(m_active)) {
        t = "0";
    }
    m_fresh = false;
}

void CKeypadEntry::BackSpace() {
    m_refusal.Empty();
    CString& t = m_text[m_active];
    if (m_active == rate) {
        // A point not yet written is taken back first, with the text unchanged.
        if (m_pendingPoint) {
            m_pendingPoint = false;
        } else if (t.Find('.') < 0) {
            t = FormatAmountInt((int)(std::trunc(ParseDecimal(t)) / 10));
        } else {
            t = t.Left(t.GetLength() - 1);
            if (t == "-0.") t = "0.";
        }
    } else if (IsYear(m_active) && IsEra(t)) {
        CString rest = t.Mid(1);
        rest.TrimLeft();
        t = rest.IsEmpty() ? CString(t[0]) : CString(t[0]) + " " + rest.Left(1);
    } else if (IsYear(m_active) || IsMonthOrDay(m_active)) {
        if (!t.IsEmpty()) t = t.Left(t.GetLength() - 1);
    } else if (IsAmount(m_active)) {
        double v = std::trunc(ParseDecimal(t)) / 10;
        t = FormatAmountInt((int)std::trunc(v));
    }
    m_fresh = false;
}

void CKeypadEntry::Next(bool backward) {
    m_refusal.Empty();
    Enter(Step(m_active, backward));
}

void CKeypadEntry::ClickField(int field) {
    m_refusal.Empty();
    if (field != none && !Has(field)) return;
    Enter(field);
}

void CKeypadEntry::SetKind(int kind) {
    m_refusal.Empty();
    m_kind = kind;
}

void CKeypadEntry::Toggle() {
    m_refusal.Empty();
    // 計算 rows also turn into borrowings: every kind but 0 goes to 0.
    m_kind = m_kind == 0 ? 1 : 0;
}

void CKeypadEntry::Sign() {
    m_refusal.Empty();
    // Acts on the amount whichever field is active.
    CString& t = m_text[amount];
    if (!t.IsEmpty() && t[0] == '-')
        t = t.Mid(1);
    else
        t = "-" + t;
}

CString CKeypadEntry::ConvertYear(const CString& text, int monthField, bool toWestern) const {
    if (toWestern) {
        if (IsEra(text)) return Fmt("%d", YearFromText(text));
        return text;
    }
    if (IsEra(text)) return text;
    if (m_variant == advance && text.IsEmpty()) return "H 1";
    if (text.IsEmpty()) return text;
    int y = ParseDigits(text);
    int m = ParseDigits(m_text[monthField]);
    // 2019 holds two eras: Heisei 31 up to April, Reiwa 1 from May, so the month of the same date
    // decides.
    if (y == 2019 && m < 5) return Fmt("H%2d", 31);
    if (y >= 2019) return Fmt("R%2d", y - 2018);
    if (y < 1989) return m_variant == advance ? text : Fmt("S%2d", y - 1925);
    return Fmt("H%2d", y - 1988);
}

void CKeypadEntry::SetWestern(bool western) {
    m_refusal.Empty();
    m_western = western;
    m_text[year] = ConvertYear(m_text[year], month, western);
    if (m_variant != plain && (m_variant == advance || !m_text[year2].IsEmpty()))
        m_text[year2] = ConvertYear(m_text[year2], month2, western);
    m_fresh = true;
}

// False tells the caller that the key was not used; a digit or point that is refused still returns
// true, with m_refusal set.
bool CKeypadEntry::PressKey(int key, bool shift) {
    if (key >= '0' && key <= '9') {
        Digit(key - '0');
        return true;
    }
    switch (key) {
    case keyBack: BackSpace(); return true;
    case keyTab: Next(shift); return true;
    case keyNumpadPlus:
        if (m_variant == advance) return false;
        Next(shift);
        return true;
    case keyDelete: ClearEntry(); return true;
    case keyPoint:
    case '.': Point(); return true;
    default: return false;
    }
}

CString CKeypadEntry::AmountLabel() const {
    if (m_kind == 0) return "借入金額：";
    if (m_kind == 1) return "返済金額：";
    return CString();
}

// Changes the texts as well: for advance-interest rows it clears amounts the kind does not use, so
// it has to run before ToKeyedRow. message is set only on refusal.
bool CKeypadEntry::Validate(CString& message) {
    m_refusal.Empty();
    auto checkDate = [&](int y, int m, int d, const char* prefix) {
        int yy = YearFromText(m_text[y]), mm = ParseDigits(m_text[m]), dd = ParseDigits(m_text[d]);
        if (yy < 1970 || yy > 2999) {
            message = CString(prefix) + "年を正しく入力してください";
            return false;
        }
        if (mm < 1 || mm > 12) {
            message = CString(prefix) + "月を正しく入力してください";
            return false;
        }
        // 31 February is refused, not taken as 3 March.
        if (dd < 1 || dd > KeypadDaysInMonth(yy, mm)) {
            message = CString(prefix) + "日を正しく入力してください";
            return false;
        }
        return true;
    };
    if (m_variant == advance) {
        if (!checkDate(year, month, day, "取引日の")) return false;
        if (m_kind == 0) {
            if (ParseDecimal(m_text[amount]) != 0 && !checkDate(year2, month2, day2, "返済日の")) return false;
            if (ParseDecimal(m_text[amount]) == 0 && ParseDecimal(m_text[repayment]) == 0 &&
                ParseDecimal(m_text[advanceAmount]) == 0) {
                message = "[借返]の時は、金額を入力してください";
                return false;
            }
        } else if (m_kind == 1) {
            // Values keyed before the kind changed may still be there, and ToKeyedRow would pass
            // them on.
            m_text[amount] = m_text[advanceAmount] = "0";
        } else {
            m_text[amount] = m_text[repayment] = m_text[advanceAmount] = "0";
        }
        return true;
    }
    if (!checkDate(year, month, day, "")) return false;
    if (m_variant == agreedDate && !checkDate(year2, month2, day2, "約定返済日の")) return false;
    double a = ParseDecimal(m_text[amount]);
    // A borrowing may be negative but not zero; a repayment may also be zero.
    if (m_kind == 0 && a == 0) {
        message = "金額が正しくありません";
        return false;
    }
    if (m_kind == 2 && a != 0) {
        message = "[計算]の時は金額は、0にしてください";
        return false;
    }
    return true;
}

void CKeypadEntry::PrepareNextRow(DWORD flags, bool shift) {
    // The year changes after December, so keying then resumes at the year, otherwise at the month.
    int target = ParseDigits(m_text[month]) == 12 ? year : month;
    // Walks under the kind of the row just entered, since the kind changes only below; the guard
    // allows fieldCount + 1 steps, enough for a full round.
    for (int guard = 0; m_active != target && guard < fieldCount + 1; ++guard) Next(shift);
    // 0x200000 is the value of CCalcOptions::flagNoAutoRepayment: when set, the next row starts as
    // a borrowing, otherwise as a repayment.
    if (m_variant != advance) m_kind = (flags & 0x200000) ? 0 : 1;
    m_fresh = true;
}

CKeyedRow CKeypadEntry::ToKeyedRow() const {
    CKeyedRow k;
    k.year = m_text[year];
    k.month = m_text[month];
    k.day = m_text[day];
    k.kind = m_kind;
    k.rate = m_text[rate];
    k.amount = m_text[amount];
    // Also true for the advance variant; FillRow tests advance first, so its own rule for the
    // second date applies there.
    k.hasSecondDate = m_variant != plain;
    k.secondYear = m_text[year2];
    k.secondMonth = m_text[month2];
    k.secondDay = m_text[day2];
    k.advance = m_variant == advance;
    k.repayment = m_text[repayment];
    k.advanceAmount = m_text[advanceAmount];
    k.remark = remark;
    return k;
}
