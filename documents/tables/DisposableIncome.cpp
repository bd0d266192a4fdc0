/*
 * Fills the table 可処分所得表 cell by cell from one CCust record and supplies the rules the other
 * disposable-income sheets call: base year, ages, housing cost, loan and rent texts, the household
 * list. WriteDisposableIncome picks the sheet by name and, for a name other than its own, asks the
 * questionnaire writer and then the form 3 writer. WriteSheet builds the household, starts the
 * table page, writes the rows and finishes the page. The table remembers a selected cell, and
 * border, shading and spacing calls act on the cell selected last, so the order of calls matters.
 */
#include "documents/tables/DisposableIncome.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "documents/engine/ReplaceDoc.h"
#include "model/Cust.h"
#include "model/Person.h"
#include "model/Resche.h"
#include "documents/keywords/KeywordTable.h"

// 1 April still belongs to its own year and the next day moves on: 1 April 2024 gives 2024, 2
// April 2024 gives 2025. The caption and age functions test for the 0 of a missing year.
int DisposableBaseYear(const CDate& d) {
    if (d.GetYear() <= 0) return 0;
    return d.GetYear() + (d.GetMonth() > 4 || (d.GetMonth() == 4 && d.GetDay() > 1) ? 1 : 0);
}

// The caption names a 1 April, and Reiwa began on 1 May 2019. So 2019 still prints as 平成31 (2019 -
// 1988), and 2020 is the first Reiwa year here, 令和2 (2020 - 2018).
CString DisposableYearCaption(int y) {
    if (y <= 0) return "令和　　年４月１日現在";
    if (y >= 2020) return CString::Printf("令和%d年４月１日現在", y - 2018);
    return CString::Printf("平成%d年４月１日現在", y - 1988);
}

CString DisposableAgeText(const CPerson& m, int y) {
    // Without a birth year (or a base year) there is no age to print.
    if (m.Birthday.GetYear() <= 0 || y <= 0) return CString();
    return IntToTextOrEmpty(AgeOnApril1(m.Birthday, y)) + "歳";
}

// An owner takes the lower of (A) and (B), an owner marked LostHouse the full (A), and a non-owner
// the lower of (A) and (C). With (A) 500,000 and (B) 300,000 the cost is 300,000, or 500,000 once
// LostHouse is set.
int DisposableHousingCost(const CPerson& m) {
    if (m.HaveHouse) return m.LostHouse ? m.YachinInLaw : std::min(m.YachinInLaw, m.YachinAsLoan);
    return std::min(m.YachinInLaw, m.YachinAsRent);
}

CString DisposableLoanMark(const CResche& r, const CPerson& debtor) {
    return r.homeLoans.GetSize() > 0 || debtor.HaveHouse ? "有" : "無";
}

// The home-loan plans take precedence over the debtor's own figure. Period and total are filled by
// the same call but not used here.
CString DisposableLoanText(const CResche& r, const CPerson& debtor) {
    CString period, total, perYear;
    if (r.SummarizeHomeLoanPlans(period, total, perYear, [](LONGLONG v) { return FormatAmount(v); }))
        return perYear + "円(B)";
    if (debtor.HaveHouse) return FormatAmountInt(debtor.YachinAsLoan) + "円(B)";
    return "　　　　　　円(B)";
}

// A null member counts as no rent, so the rows of the separate dependant can be written whether or
// not there is one.
CString DisposableRentMark(const CPerson* m) { return m && m->YachinAsRent != 0 ? "有" : "無"; }

CString DisposableRentText(const CPerson* m) {
    if (m && m->YachinAsRent != 0) return FormatAmountInt(m->YachinAsRent) + "円(C)";
    return "　　　　　　円(C)";
}

// Null entries are skipped, so the first record present becomes the debtor. The static blank keeps
// members non-empty, which Debtor() relies on. The list holds plain pointers, so the CResche must
// outlive the household.
CDisposableHousehold::CDisposableHousehold(const CResche& r) {
    static const CPerson blank;
    for (INT_PTR i = 0; i < r.persons.GetSize(); ++i)
        if (r.persons[i]) members.push_back(r.persons[i]);
    if (members.empty()) members.push_back(&blank);
    columns = std::max((int)members.size(), 4);
}

bool CDisposableHousehold::IsSeparate(int i) const { return i > 0 && At(i) && At(i)->Bekkyo; }

// Starts at 1 because the debtor never counts as separate, whatever his flag says. Null means that
// no dependant lives apart.
const CPerson* CDisposableHousehold::FirstSeparate() const {
    for (size_t i = 1; i < members.size(); ++i)
        if (members[i]->Bekkyo) return members[i];
    return nullptr;
}

// The range test guards the narrowing cast: a doubled amount such as 3,000,000,000 does not fit an
// int and goes to the LONGLONG formatter.
CString DisposableYen(LONGLONG v, const char* suffix) {
    if (v >= INT_MIN && v <= INT_MAX) return FormatAmountInt((int)v) + suffix;
    return FormatAmount(v) + suffix;
}

namespace {

class CSheet {
public:
    CSheet(CTableItem& t) : t(t) {}
    CCellItem* At(int c, int r) {
        t.SelectRow(r);
        return t.SelectColumn(c);
    }
    // Leaves the cell selected, so border, shading or hiding calls straight after a Put refine
    // that same cell.
    void Put(int c, int r, const CString& text, int align) {
        At(c, r);
        t.SetText(text);
        t.SetAlign(align);
        t.SetFontSize(20);
    }
    CTableItem& t;
};

// 可処分所得表: 32 rows, the mark column, the caption and n' member columns.
void WriteSheet(CReplaceDoc& engine, const CCust& cust, CString& value) {
    const CResche& r = cust.Reschedule;
    const CDisposableHousehold h(r);
    const int np = h.columns, cols = np + 3, last = cols - 1, first = 3;
    std::vector<DWORD> edges((size_t)cols);
    edges[0] = 360;
    edges[1] = 720;
    edges[2] = 3200;
    // Multiplying before dividing keeps the last edge at 10116 for any number of columns. Four
    // columns give 4929, 6658, 8387 and 10116.
    for (int k = 3; k < cols; ++k) edges[(size_t)k] = 3200 + (DWORD)((k - 2) * 6916 / np);
    CTableItem& t = engine.m_table;
    StartTablePage(engine, CTableGeometry{0, 0, edges.data(), cols}, 32);
    CSheet s(t);
    const int y = DisposableBaseYear(r.Moushitate);

    static const int kSpacers[] = {7, 14, 29};
    auto spacer = [&](int row) { return std::find(std::begin(kSpacers), std::end(kSpacers), row) != std::end(kSpacers); };
    for (int row = 0; row < 32; ++row) {
        s.At(0, row);
        t.SetRowHeight(spacer(row) ? -141 : -453);
    }

    // Column 0 and the caption of a row; the caption spans columns 1 and 2 outside the housing block.
    auto caption = [&](int row, const CString& text, bool mark, int align) {
        s.Put(0, row, mark ? "※" : "", kAlignCentre);
        t.SetBorders(0, 0, 0, 0);
        // In rows 19 to 25 column 1 is a cell of its own without a bottom line, so it reads as one
        // strip beside the housing rows.
        if (row >= 19 && row <= 25) {
            s.Put(1, row, "※", kAlignCentre);
            t.SetLeftBorder(1);
            t.SetBottomBorder(0);
        } else {
            s.Put(1, row, "", align);
            t.HideCell(1);
        }
        // Written last so that the caption cell stays selected; the line spacing set after some
        // captions depends on it.
        s.Put(2, row, text, align);
    };
    auto members = [&](int row, auto text, int align) {
        // Columns beyond the last member still get an empty text and the alignment; the text
        // function runs for existing members only.
        for (int i = 0; i < np; ++i) s.Put(first + i, row, h.At(i) ? text(i, *h.At(i)) : CString(), align);
    };
    auto householdLevel = [&](int row, auto text) {
        for (int i = 0; i < np; ++i) s.Put(first + i, row, h.HouseholdLevel(i) ? text(*h.At(i)) : CString(), kAlignRight);
    };
    // Columns from..to-1 empty, merged into column to, which shows text.
    auto span = [&](int row, int from, const CString& text, int align) {
        for (int c = from; c < last; ++c) {
            s.Put(c, row, "", align);
            if (c == from) t.SetLeftBorder(0);
            t.HideCell(1);
        }
        s.Put(last, row, text, align);
    };
    auto openRight = [&](int row, int from) {
        for (int c = from; c < cols; ++c) {
            s.At(c, row);
            t.SetBottomBorder(0);
            t.SetRightBorder(0);
        }
    };
    auto spacerRow = [&](int row) {
        for (int c = 0; c < cols; ++c) {
            s.At(c, row);
            t.SetText("");
            t.SetLeftBorder(0);
            t.SetRightBorder(0);
        }
        s.At(0, row);
        t.SetTopBorder(0);
        t.SetBottomBorder(0);
    };

    // Rows 0 to 6: who the members are, all centred.
    caption(0, "", false, kAlignCentre);
    for (int i = 0; i < np; ++i) s.Put(first + i, 0, i == 0 ? "再生債務者" : "被扶養者", kAlignCentre);
    // Runs after the cells of row 0 are written, and replaces the borders there in every column
    // but the mark column.
    for (int c = 1; c < cols; ++c) {
        s.At(c, 0);
        t.SetBorders(1, 1, 4, 1);
    }
    caption(1, "氏　　　　　名", false, kAlignCentre);
    members(1, [](int, const CPerson& m) { return m.Name; }, kAlignCentre);
    caption(2, "年　　　　　齢\r" + DisposableYearCaption(y), false, kAlignCentre);
    members(2, [y](int, const CPerson& m) { return DisposableAgeText(m, y); }, kAlignCentre);
    caption(3, "続　　　　　柄", false, kAlignCentre);
    members(3, [](int, const CPerson& m) { return m.Relation; }, kAlignCentre);
    caption(4, "同居・別居の別", false, kAlignCentre);
    members(4, [](int i, const CPerson& m) { return i == 0 ? CString() : CString(m.Bekkyo ? "別居" : "同居"); }, kAlignCentre);
    // The debtor's cell has no answer in this row and the next, so it is shaded.
    s.At(first, 4);
    t.SetShading(10);
    caption(5, "居住地（別居の被扶養者のみ）", true, kAlignCentre);
    members(5, [](int i, const CPerson& m) { return i > 0 && m.Bekkyo ? m.Pref + "\r" + m.City : CString(); }, kAlignCentre);
    s.At(first, 5);
    t.SetShading(10);
    caption(6, "居住地域の区分", true, kAlignCentre);
    members(6, [](int, const CPerson& m) { return "第" + IntToText(m.Kubun) + "区"; }, kAlignCentre);

    spacerRow(7);
    // Row 8 has boxes up to column 5 only, so the line under the spacer must stop there.
    for (int c = 6; c < cols; ++c) {
        s.At(c, 7);
        t.SetBottomBorder(0);
    }

    // Rows 8 to 13: the income.
    const LONGLONG deducted = (LONGLONG)r.IncomeTax + r.CityTax + r.InsureTax;
    caption(8, "① 過去２年間の収入合計額", true, kAlignLeft);
    s.Put(first, 8, DisposableYen(r.IncomeTwoYear), kAlignRight);
    s.Put(4, 8, "①÷２＝", kAlignCentre);
    t.SetRightBorder(0);
    s.Put(5, 8, DisposableYen(r.IncomeTwoYear / 2), kAlignRight);
    for (int c = 6; c < cols; ++c) s.Put(c, 8, "", kAlignCentre);
    openRight(8, 6);
    // Only the deduction is added up here. Step ⑥ prints the stored RealIncome; the formula beside
    // it is a label and calculates nothing.
    const struct {
        int row;
        const char* caption;
        LONGLONG amount;
        const char* note;
    } kIncome[] = {
        {9, "② 上記期間の所得税額相当額", r.IncomeTax, ""},
        {10, "③ 上記期間の住民税額相当額", r.CityTax, ""},
        {11, "④ 上記期間の社会保険料相当額", r.InsureTax, ""},
        {12, "⑤ 収入合計額から控除する額", deducted, "← ②＋③＋④"},
        {13, "⑥ １年間当たりの手取り収入額", r.RealIncome, "← （①－⑤）÷２"},
    };
    for (const auto& k : kIncome) {
        caption(k.row, k.caption, false, kAlignLeft);
        s.Put(first, k.row, DisposableYen(k.amount), kAlignRight);
        for (int c = 4; c < cols; ++c) s.Put(c, k.row, c == 4 ? k.note : "", c == 4 ? kAlignLeft : kAlignCentre);
        openRight(k.row, 4);
    }

    spacerRow(14);
    // The income rows above are open from column 4 on, so the spacer's top line is removed there
    // as well.
    for (int c = 4; c < cols; ++c) {
        s.At(c, 14);
        t.SetTopBorder(0);
    }

    // Rows 15 to 25: the costs and the housing block.
    caption(15, "⑦ 個人別生活費の額", true, kAlignLeft);
    members(15, [](int, const CPerson& m) { return DisposableYen(m.CostPerson); }, kAlignRight);
    for (int c = 1; c < cols; ++c) {
        s.At(c, 15);
        t.SetTopBorder(1);
    }
    caption(16, "⑧ 世帯別生活費の額", true, kAlignLeft);
    householdLevel(16, [](const CPerson& m) { return DisposableYen(m.CostFamily); });
    caption(17, "⑨ 冬期特別生活費の額", true, kAlignLeft);
    householdLevel(17, [](const CPerson& m) { return DisposableYen(m.CostHeater); });
    caption(18, "⑩ 住宅費の額", true, kAlignLeft);
    householdLevel(18, [](const CPerson& m) { return DisposableYen(DisposableHousingCost(m), "円(D)"); });
    caption(19, "政令別表第６の住居費の額\r\n(政令５条１項の額)", false, kAlignCentre);
    t.SetLineSpacing(-200);
    householdLevel(19, [](const CPerson& m) { return DisposableYen(m.YachinInLaw, "円(A)"); });

    const CPerson& debtor = h.Debtor();
    const CPerson* separate = h.FirstSeparate();
    // Rows 20 to 22 describe the debtor, rows 23 to 25 the first dependant living apart. Rows 23
    // and 24 print both choices unfilled, while row 25 is filled from that dependant's rent.
    const struct {
        int row;
        const char* caption;
        bool tight;
        CString mark;
        CString text;
    } kHousing[] = {
        {20, "再生債務者居住建物\r\nの所有", true, debtor.HaveHouse ? "有" : "無", ""},
        {21, "法１９６条３号の\r\nローン弁済の有無", true, DisposableLoanMark(r, debtor),
         "1年間の弁済見込総額" + DisposableLoanText(r, debtor)},
        {22, "賃料支払の有無", false, DisposableRentMark(&debtor), "年間の支払見込総額" + DisposableRentText(&debtor)},
        {23, "別居被扶養者居住建物\r\nの所有", true, "有・無", ""},
        {24, "法１９６条３号の\r\nローン弁済の有無", true, "有・無", "年間の弁済見込総額　　　　　　円(B)"},
        {25, "賃料支払の有無", false, DisposableRentMark(separate), "年間の支払見込総額" + DisposableRentText(separate)},
    };
    for (const auto& k : kHousing) {
        caption(k.row, k.caption, false, kAlignCentre);
        if (k.tight) t.SetLineSpacing(-200);
        s.Put(first, k.row, k.mark, kAlignCentre);
        t.SetRightBorder(0);
        span(k.row, 4, k.text, k.text.IsEmpty() ? kAlignCentre : kAlignRight);
    }

    // Rows 26 to 31: the totals.
    caption(26, "⑪ 勤労必要経費の額", true, kAlignLeft);
    s.Put(first, 26, DisposableYen(debtor.CostJob), kAlignRight);
    // Work expenses are printed for the debtor alone, so the remaining columns are shaded.
    for (int c = 4; c < cols; ++c) {
        s.Put(c, 26, "", kAlignCentre);
        t.SetShading(10);
    }
    caption(27, "⑫ 上記合計額（１年分の費用額）", false, kAlignLeft);
    members(27, [](int, const CPerson& m) { return DisposableYen(m.CostSum); }, kAlignRight);
    caption(28, "⑬ ⑫の合計額", false, kAlignLeft);
    // The inner lines are removed so that the row reads as one wide cell with the total framed at
    // its right end.
    for (int c = first; c < last; ++c) {
        s.Put(c, 28, "", kAlignCentre);
        t.SetLeftBorder(0);
        t.SetRightBorder(0);
    }
    s.Put(last, 28, DisposableYen(r.TotalCost), kAlignRight);
    t.SetBorders(17, 17, 17, 17);

    spacerRow(29);

    // These captions are too long for column 2, so they start in the first member column and the
    // cells up to the amount lose their inner lines. Payable is widened before doubling to keep
    // the product in 64 bits.
    const struct {
        int row;
        const char* caption;
        LONGLONG amount;
    } kResult[] = {
        {30, "⑭ １年間当たりの可処分所得額（⑥－⑬）", r.Payable},
        {31, "⑮ 可処分所得額の２年分（⑭×２）", (LONGLONG)r.Payable * 2},
    };
    for (const auto& k : kResult) {
        caption(k.row, "", false, kAlignLeft);
        s.At(2, k.row);
        t.HideCell(1);
        s.Put(first, k.row, k.caption, kAlignLeft);
        t.SetRightBorder(0);
        for (int c = 4; c < last; ++c) {
            s.Put(c, k.row, "", kAlignCentre);
            t.SetLeftBorder(0);
            t.SetRightBorder(0);
        }
        s.Put(last, k.row, DisposableYen(k.amount), kAlignRight);
        t.SetBorders(17, 17, 17, 17);
    }
    FinishTablePage(engine, value);
}

}  // namespace

TableResult WriteDisposableIncome(CReplaceDoc& engine, const CString& name, CString& value, CCust* cust) {
    static const CCust none;
    // Without a customer the sheets are written from a default record, so a null pointer never
    // reaches the writers.
    const CCust& c = cust ? *cust : none;
    if (name == "可処分所得表") {
        WriteSheet(engine, c, value);
        return TableResult::table;
    }
    if (WriteDisposableQuestionnaireSheet(engine, name, value, c)) return TableResult::table;
    if (WriteDisposableForm3(engine, name, value, c)) return TableResult::table;
    return TableResult::notMine;
}
