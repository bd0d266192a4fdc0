#include "documents/keywords/TradeTable.h"

#include <climits>
#include <string>

#include "common/Amount.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/keywords/KeywordTable.h"
#include "model/Trade.h"
#include "recalc/InterestCalc.h"

namespace {

constexpr LONGLONG kDay = 86400;

int Clamp(LONGLONG v) { return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : (int)v); }

LONGLONG Interest(LONGLONG principal, bool firstDay, double rate, CTime start, CTime end, bool lastDay,
                  const CCalcOptions& o) {
    return CalcPeriodInterest64(Clamp(principal), firstDay, rate, start, end, lastDay, o);
}

// The overpayment rate at a moment, asked without writing the default code into the history.
double OverpaymentRate(const CTrade& trade, CTime when, const CCalcOptions& o) {
    CTrade probe;
    probe.overpaymentRateCode = trade.overpaymentRateCode;
    return GetOverpaymentRate(probe, when, o);
}

void ComputeNormal(const CTrade& trade, const CCalcOptions& o, CTradeTable& table) {
    const bool firstDayCounts = (trade.loanFlags & CTrade::flagFirstDayCounts) != 0;
    const bool lateDamages = (trade.loanFlags & CTrade::flagLateDamages) != 0;
    const bool overpaymentInterest = (o.flags & CCalcOptions::flagOverpaymentInterest) != 0;
    const bool apart = (o.flags & CCalcOptions::flagSimpleOverpayment) != 0;
    const bool extraDayOnce = (o.flags & CCalcOptions::flagFirstLoanOnly) != 0;
    LONGLONG P = 0, I = 0, C = 0, B = 0, R = 0, T = 0;
    CTime previous;
    bool previousBorrowing = false, extraDayLeft = true;
    const auto& lines = trade.lines;
    for (INT_PTR k = 0; k < lines.GetSize(); ++k) {
        const CTorihiki& l = *lines[k];
        const LONGLONG a = l.amount;
        CTradeTableRow row;
        row.date = l.date.GetTime();
        row.remark = l.remark;
        LONGLONG i = 0;
        if (k > 0) {
            LONGLONG days = (l.date.GetTime() - previous.GetTime()) / kDay;
            bool extra = false, minus = false;
            if (firstDayCounts) {
                if (extraDayOnce) {
                    if (previousBorrowing && extraDayLeft) {
                        ++days;
                        extra = true;
                        extraDayLeft = false;
                        previousBorrowing = false;
                    }
                } else {
                    if (previousBorrowing) {
                        ++days;
                        extra = true;
                        previousBorrowing = false;
                    }
                    if (l.kind == CTorihiki::kindBorrowing && days >= 1) {
                        --days;
                        minus = true;
                    } else if (k + 1 < lines.GetSize() && lines[k + 1]->kind == CTorihiki::kindBorrowing &&
                               (lines[k + 1]->date.GetTime() - l.date.GetTime()) / kDay == 0 && days != 0) {
                        --days;
                        minus = true;
                    }
                }
            }
            row.days = days;
            double r = 0;
            if (P > 0) {
                r = l.rate;
                i = Interest(P, extra, r, previous, l.date, minus, o);
                if (lateDamages && l.IsAfterDueDate()) {
                    LONGLONG d = CalcExtraDamages64(Clamp(a), extra, r, l.dueDate, l.date, minus, o);
                    i += d;
                    if (d > 0 && row.remark.IsEmpty())
                        row.remark = "（うち遅延損害金 " + FormatAmount(d) + "円）";
                }
            } else if (overpaymentInterest) {
                r = OverpaymentRate(trade, l.date, o);
                i = Interest(P, extra, r, previous, l.date, minus, o);
                row.overpaymentInterest = true;
            }
            row.interest = i + C;
            row.rate = r;
            T += i;
        }
        previous = l.date;
        if (l.kind == CTorihiki::kindBorrowing) {
            row.borrowed = a;
            if (apart) {
                P += a;
                if (I < 0 && i > 0) C += i;
                else I += i;
            } else {
                I += i;
                if (P < 0) {
                    if (a < -I) {
                        I += a;
                    } else {
                        P = P + I + a;
                        I = 0;
                    }
                } else {
                    P += a;
                }
            }
            B += a;
            previousBorrowing = true;
        } else if (l.kind == CTorihiki::kindEnd) {
            I += i;
            row.repaid = R;
            row.borrowed = B;
        } else {
            const LONGLONG I0 = I;
            I += i;
            row.repaid = a;
            if (a >= I) {
                if (P < 0) {
                    P -= a;
                } else if (apart && I < i) {
                    P = P + C - a + i;
                    C = 0;
                    I = I0;
                } else {
                    P = P + I - a;
                    I = 0;
                }
            } else if (apart) {
                if (I < i) C += i - a;
                I = I >= i ? I - a : I0;
            } else {
                I -= a;
            }
            R += a;
        }
        row.unpaidInterest = I;
        row.principal = P;
        table.rows.push_back(row);
    }
    table.borrowed = B;
    table.repaid = R;
    table.interest = T;
    table.unpaidInterest = I;
}

void ComputeAdvance(const CTrade& trade, const CCalcOptions& o, CTradeTable& table) {
    const bool overpaymentInterest = (o.flags & CCalcOptions::flagOverpaymentInterest) != 0;
    LONGLONG P = 0, I = 0, sumB = 0, sumP = 0, sumQ = 0;
    const auto& lines = trade.lines;
    for (INT_PTR k = 0; k < lines.GetSize(); ++k) {
        const CTorihiki& l = *lines[k];
        const LONGLONG b = l.amount, p = l.repaymentPart, q = l.advanceInterest;
        CTradeTableRow row;
        row.date = l.date.GetTime();
        row.remark = l.remark;
        const bool plain = !(l.kind == CTorihiki::kindBorrowing && (b != 0 || q != 0));
        if (!plain && b != 0) row.borrowed = b;
        if (p != 0) row.repaid = p;
        if (q != 0) row.advanceInterest = q;
        sumB += b;
        sumP += p;
        sumQ += q;
        if (!plain) row.advanceUntil = l.dueDate.GetTime();
        const CTorihiki* prev = k > 0 ? lines[k - 1] : nullptr;
        if (prev) {
            LONGLONG days = (l.date.GetTime() - prev->date.GetTime()) / kDay;
            if (k == 1 && (trade.loanFlags & CTrade::flagFirstDayCounts)) ++days;
            row.days = days;
        }
        double r = 0;
        LONGLONG x = 0;
        if (q != 0) {
            LONGLONG base = b - p - q + (k > 0 ? P : 0);
            if (base > 0) {
                r = l.rate;
                x = Interest(base, false, r, l.date, l.dueDate, false, o);
                row.ceilingInterest = x;
            } else if (overpaymentInterest) {
                r = OverpaymentRate(trade, l.dueDate, o);
                x = Interest(base, false, r, l.date, l.dueDate, false, o);
                row.ceilingInterest = x;
            }
        }
        LONGLONG y = 0;
        const bool afterPlain = prev && prev->amount == 0 && prev->repaymentPart == 0 && prev->advanceInterest == 0;
        if (l.kind == CTorihiki::kindEnd || afterPlain) {
            // A calculation point as the very first line has no period before it.
            if (prev && P > 0) y = Interest(P, false, prev->rate, prev->date, l.date, false, o);
            row.interest = y;
        }
        if (l.kind == CTorihiki::kindEnd) {
            I += y;
            row.borrowed = sumB;
            row.repaid = sumP;
            row.advanceInterest = sumQ;
        } else {
            LONGLONG s = x + I - q + y;
            I = s >= 0 ? s : 0;
            if (s < 0) P += s;
        }
        row.unpaidInterest = I;
        P = P + b - p;
        row.principal = P;
        row.rate = r;
        table.rows.push_back(row);
    }
}

struct Layout {
    int columns;
    int extraRows;
    int rowLeft;
    DWORD edges[10];
};

const Layout kNormal[] = {
    {9, 2, -99, {1560, 2835, 3969, 4536, 5529, 6946, 8364, 8931, 9781}},
    {8, 1, -99, {1560, 2694, 3828, 4536, 5670, 7088, 8505, 9356}},
    {10, 2, -426, {0, 1574, 2672, 3680, 4252, 5254, 6684, 8052, 8624, 9452}},
};
const DWORD kAdvanceEdges[] = {2127, 3218, 4309, 5401, 6492, 7230, 8364, 9498, 10773, 12049, 12758, 15235};

class CCells {
public:
    explicit CCells(CTableItem& t) : m_t(t) {}
    void Text(int c, int r, const char* text, int align) {
        At(c, r);
        m_t.SetText(text);
        m_t.SetAlign(align);
    }
    void Amount(int c, int r, const std::optional<LONGLONG>& v, int size = 18) {
        At(c, r);
        if (v) m_t.SetAmount(*v);
        else m_t.SetText("");
        m_t.SetAlign(1);
        m_t.SetFontSize(size);
    }
    void Date(int c, int r, const std::optional<__time64_t>& v) {
        At(c, r);
        if (v) m_t.SetTime(*v);
        else m_t.SetText("");
        m_t.SetAlign(3);
    }
    void Color(int c, int r, int color) {
        At(c, r);
        m_t.SetTextColor(color);
    }

private:
    void At(int c, int r) {
        m_t.SelectRow(r);
        m_t.SelectColumn(c);
        m_t.SetFontSize(18);
    }
    CTableItem& m_t;
};

CString RateText(const std::optional<double>& r) { return r ? FormatRate(*r) : CString(); }
CString DaysText(const std::optional<LONGLONG>& d) { return d ? CString(std::to_string(*d)) : CString(); }

}  // namespace

CTradeTable ComputeTradeTable(const CTrade& trade, const CCalcOptions& options) {
    CTradeTable table;
    table.advance = (trade.loanFlags & CTrade::flagAdvanceInterest) != 0;
    if (table.advance) ComputeAdvance(trade, options, table);
    else ComputeNormal(trade, options, table);
    return table;
}

int WriteTradeTable(CReplaceDoc& engine, const CTrade* trade, TradeTableVariant variant, CString& value) {
    value.Empty();
    if (!trade) return 1;
    const CTradeTable table = ComputeTradeTable(*trade, CCalcOptions::Current());
    const int lines = (int)table.rows.size();
    // The table model counts rows in 16 bits.
    if (lines > 32000) return 1;
    CTableItem& t = engine.m_table;
    CCells cells(t);
    if (table.advance) {
        PrepareKeywordTable(engine, 12, lines + 1);
        t.SetCellGap(99);
        t.SetRowLeft(-99);
        for (int c = 0; c < 12; ++c) t.SetColumnEdge(c, kAdvanceEdges[c]);
        const char* heads[] = {"年月日", "借入額", "返済額", "前取利息", "前取期間", "日数",
                               "制限利息", "発生利息", "未払残利息", "未払残元本", "利率", "備考"};
        for (int c = 0; c < 12; ++c) cells.Text(c, 0, heads[c], 3);
        for (int k = 0; k < lines; ++k) {
            const CTradeTableRow& row = table.rows[(size_t)k];
            const int r = k + 1;
            cells.Date(0, r, row.date);
            cells.Amount(1, r, row.borrowed);
            cells.Amount(2, r, row.repaid);
            cells.Amount(3, r, row.advanceInterest);
            cells.Date(4, r, row.advanceUntil);
            cells.Text(5, r, row.days ? IntToTextOrEmpty((int)Clamp(*row.days)) : CString(), 1);
            cells.Amount(6, r, row.ceilingInterest);
            cells.Amount(7, r, row.interest);
            cells.Amount(8, r, row.unpaidInterest);
            cells.Amount(9, r, row.principal);
            cells.Text(10, r, RateText(row.rate), 1);
            cells.Text(11, r, row.remark, 0);
        }
        return FinishKeywordTable(engine, value);
    }
    const Layout& layout = kNormal[(int)variant];
    const bool numbered = variant == TradeTableVariant::numbered;
    const bool remarks = variant != TradeTableVariant::guarantor;
    PrepareKeywordTable(engine, layout.columns, lines + layout.extraRows);
    t.SetCellGap(99);
    t.SetRowLeft(layout.rowLeft);
    for (int c = 0; c < layout.columns; ++c) t.SetColumnEdge(c, layout.edges[c]);
    const int o = numbered ? 1 : 0;  // the first column after the running number
    const char* heads[] = {"年月日", "借入額", "支払額", "日数", "発生利息", "未払残利息計", "未払残元本", "年利", "備考"};
    if (numbered) cells.Text(0, 0, "", 3);
    for (int c = 0; c < (remarks ? 9 : 8); ++c) cells.Text(o + c, 0, heads[c], 3);
    const int red = engine.FindColorIndex(255);
    for (int k = 0; k < lines; ++k) {
        const CTradeTableRow& row = table.rows[(size_t)k];
        const int r = k + 1;
        if (numbered) cells.Text(0, r, std::to_string(k + 1).c_str(), 3);
        cells.Date(o, r, row.date);
        cells.Amount(o + 1, r, row.borrowed);
        cells.Amount(o + 2, r, row.repaid);
        cells.Text(o + 3, r, DaysText(row.days), 1);
        cells.Amount(o + 4, r, row.interest);
        cells.Amount(o + 5, r, row.unpaidInterest);
        cells.Amount(o + 6, r, row.principal);
        cells.Text(o + 7, r, RateText(row.rate), 1);
        if (row.overpaymentInterest) {
            cells.Color(o + 4, r, red);
            cells.Color(o + 7, r, red);
        }
        if (remarks) cells.Text(o + 8, r, row.remark, 0);
    }
    if (remarks) {
        const int r = lines + 1;
        cells.Text(o, r, "合計", 3);
        cells.Amount(o + 1, r, table.borrowed, 16);
        cells.Amount(o + 2, r, table.repaid, 16);
        cells.Text(o + 3, r, "", 1);
        cells.Amount(o + 4, r, table.interest);
        cells.Amount(o + 5, r, table.unpaidInterest);
        for (int c = 6; c < 9; ++c) cells.Text(o + c, r, "", 0);
    }
    return FinishKeywordTable(engine, value);
}
