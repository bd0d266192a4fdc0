// The disposable-income sheets with the housing questionnaire of the court forms: ２, ５ and ４ in
// 8-point type, ６ in the Gothic font without the mark column (one row scheme serves these four; they
// differ in texts, shading, the birth-date row and the borders of the questions), and the framed
// sheet １ with the questionnaire written out as sentences.
#include <algorithm>
#include <vector>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/tables/DisposableIncome.h"
#include "model/Cust.h"
#include "model/Person.h"
#include "model/Resche.h"

namespace disposable_sheets {

// Selects texts, rows, columns, borders and shading throughout CQuestionSheet. The order of the
// values carries no meaning; the code compares for equality only.
enum class Form { two, five, four, six };

// The captions are indexed by question number from 0, so captions[2] is the printed question (3).
struct QuestionSet {
    const char* captions[4];
    const char* answer1;
    const char* answer2;
    // (3) and (4): the debtor's, the separate dependant's and the form without such a dependant.
    const char* loanDebtor;
    const char* loanSeparate;
    // The two forms for a missing dependant have their blanks typed in and no %12s, so they are
    // printed as they stand.
    const char* loanNone;
    const char* rentDebtor;
    const char* rentSeparate;
    const char* rentNone;
};

// Sets ５ and ６ copy pointers from this one, so it must stay defined above them, and a change to
// its amount texts changes those sheets too.
const QuestionSet kQuestions2 = {
    {" (1) 再生債務者が所有しているか", " (2) 競売又は任意売却により建物の所\r\n     有権を失う可能性があるか",
     " (3) 一般弁済期間の全期間を通じてロ\r\n     ーンの弁済をする予定があるか",
     " (4) 一般弁済期間の全期間を通じて賃\r\n     料の弁済をする予定があるか"},
    "　は　い　→　(2)へ進む　　　　　　　　 いいえ　→(4)へ進む",
    "　は　い　→(3)(4)は記載しない　　　　　いいえ→(3)へ進む（(4)は記載しない）",
    "　は　い・いいえ　 　　　１年間の弁済見込総額　　　　　　　%12s円(B)",
    "　は　い・いいえ　 　　　１年間の弁済見込総額　　　　　　　%12s円(B)",
    "　は　い・いいえ　　　　 １年間の弁済見込総額　　　　　　　            円(B)",
    "　は　い・いいえ　　　　 １年間の支払見込総額　　　　　　　%12s円(C)",
    "　は　い・いいえ　　　 　１年間の支払見込総額　　　　　　　%12s円(C)",
    "　は　い・いいえ　　　　 １年間の支払見込総額　　　　　　　            円(C)",
};

// Only the captions are its own: here each fits on one line, without the breaks of set ２.
const QuestionSet kQuestions5 = {
    {" (1) 再生債務者が所有しているか", " (2) 競売又は任意売却により建物の所有権を失う可能性があるか",
     " (3) 一般弁済期間の全期間を通じてローンの弁済をする予定があるか",
     " (4) 一般弁済期間の全期間を通じて賃料の弁済をする予定があるか"},
    kQuestions2.answer1, kQuestions2.answer2, kQuestions2.loanDebtor, kQuestions2.loanSeparate, kQuestions2.loanNone,
    kQuestions2.rentDebtor, kQuestions2.rentSeparate, kQuestions2.rentNone,
};

// Shares nothing with set ２, because its answers carry check boxes and a different spacing before
// the unit.
const QuestionSet kQuestions4 = {
    {" (1)　再生債務者が所有しているか", " (2)　競売又は任意売却により建物の\r\n    　所有権を失う可能性があるか",
     " (3)　一般弁済期間の全期間を通じて\r\n    　ローンの弁済をする予定があるか",
     " (4)　一般弁済期間の全期間を通じて\r\n    　賃料の弁済をする予定があるか"},
    " □　は　い　→　(2)へ進む　　　　　　　 □　いいえ　→　(4)へ進む",
    " □　は　い　→　(3)(4)は記載しない　　　□　いいえ　→　(3)へ進む（(4)は記載しない）",
    " □　は　い・□　いいえ　 　 １年間の弁済見込総額・・・　　　　%12s円　(B)",
    " □　は　い・□　いいえ　 　１年間の弁済見込総額・・・　　　　%12s円　(B)",
    " □　は　い・□　いいえ　　 １年間の弁済見込総額・・・　　　　            円　(B)",
    " □　は　い・□　いいえ　　　１年間の支払見込総額・・・　　　　%12s円　(C)",
    " □　は　い・□　いいえ　　 １年間の支払見込総額・・・　　　　%12s円　(C)",
    " □　は　い・□　いいえ　　 １年間の支払見込総額・・・　　　　            円　(C)",
};

// Caption (4) says 支払 where the other sets say 弁済, and the second answer is punctuated
// differently, so these texts stay separate. The amount forms come from set ２.
const QuestionSet kQuestions6 = {
    {" (1) 再生債務者が所有しているか", " (2) 競売又は任意売却により建物の\r\n     所有権を失う可能性があるか",
     " (3) 一般弁済期間の全期間を通じて\r\n     ローンの弁済をする予定があるか",
     " (4) 一般弁済期間の全期間を通じて\r\n     賃料の支払をする予定があるか"},
    "　は　い　→　(2)へ進む　　　　　　　　 いいえ　→(4)へ進む",
    "　は　い　→(3)・(4)は記載しない　　　　　いいえ→(3)へ進む（(4)は記載しない）",
    kQuestions2.loanDebtor, kQuestions2.loanSeparate, kQuestions2.loanNone,
    kQuestions2.rentDebtor, kQuestions2.rentSeparate, kQuestions2.rentNone,
};

// An answer with the amount right-aligned in twelve characters (a longer one printed whole).
CString QuestionAmount(const char* form, int amount) {
    // Replaces the marker by hand instead of formatting: a seven-character amount gets five
    // leading spaces, and the 4 skipped after the marker's position is the length of %12s. A form
    // without the marker comes back unchanged.
    const CString text = FormatAmountInt(amount);
    const CString padded = text.GetLength() < 12 ? CString(std::string((size_t)(12 - text.GetLength()), ' ')) + text : text;
    CString s(form);
    const int at = s.Find("%12s");
    return at < 0 ? s : s.Left(at) + padded + s.Mid(at + 4);
}

// Borders (top, left, bottom, right) of layout ４'s question cells; -1 keeps the single line.
struct FourBorders {
    int caption[4];
    int answer[4];
};
// One entry for each question. Border 1 forms the outside of the block, at the top of the first
// entry, the bottom of the last and the right of the answers; 5 separates the questions inside.
const FourBorders kFourDebtor[4] = {
    {{1, 5, 5, 5}, {1, 5, 5, 1}}, {{5, 1, 5, 5}, {5, 5, 5, 1}}, {{5, 5, 5, 5}, {5, 5, 5, 1}}, {{5, 5, 1, 5}, {5, 5, 1, 1}}};
// The answer borders equal the debtor's; the captions of the first, third and fourth questions
// differ in their left or right line.
const FourBorders kFourSeparate[4] = {
    {{1, 1, 5, 5}, {1, 5, 5, 1}}, {{5, 1, 5, 5}, {5, 5, 5, 1}}, {{5, 5, 5, 1}, {5, 5, 5, 1}}, {{5, 5, 1, 1}, {5, 5, 1, 1}}};

// Writes sheets ２, ５, ４ and ６ with one set of logical coordinates: rows 0 to 36, column 0 the
// marks, column 2 the captions, members from column 3. At turns them into real positions, so cells
// should be reached through At or Put and not by selecting on the table directly. Write must run
// first, since it sets np and last, on which the row methods depend.
class CQuestionSheet {
public:
    CQuestionSheet(CReplaceDoc& engine, const CCust& cust, Form form)
        : engine(engine), t(engine.m_table), r(cust.Reschedule), h(cust.Reschedule), form(form) {}

    void Write(CString& value);

private:
    bool Six() const { return form == Form::six; }
    bool Birth() const { return form == Form::two || form == Form::four; }
    // Grey level of the cells that do not apply, used for the debtor's residence rows and the
    // work-expense row.
    int Shading() const { return form == Form::five || form == Form::six ? 20 : 10; }
    // 0 means that no size is set on the cell, so ６ keeps the table default that Write sets to 18.
    int Size() const { return Six() ? 0 : 16; }
    // Logical columns are those of the sheets with the mark column; ６ has none.
    int Col(int logical) const { return Six() ? logical - 1 : logical; }
    // Without a birth-date row everything below moves up by one: logical row 9 becomes 8. Logical
    // row 3 would then land on row 2, the ages, so callers must skip it when Birth() is false.
    int Row(int logical) const { return Birth() || logical < 3 ? logical : logical - 1; }

    CCellItem* At(int c, int row) {
        t.SelectRow(Row(row));
        return t.SelectColumn(Col(c));
    }
    // A negative size takes the form's own, 0 leaves the size alone, and a positive one is set as
    // given. The cell stays selected for further calls.
    void Put(int c, int row, const CString& text, int align, int size = -1) {
        At(c, row);
        t.SetText(text);
        t.SetAlign(align);
        const int s = size < 0 ? Size() : size;
        if (s) t.SetFontSize(s);
    }
    // Returns without selecting anything on ６, where column 0 would map to -1. Code after a Mark
    // must therefore select its own cell before changing borders.
    void Mark(int row, bool mark) {
        if (Six()) return;
        Put(0, row, mark ? "※" : "", kAlignCentre);
        t.SetBorders(0, 0, 0, 0);
    }
    // The caption of a step row: the mark, column 1 merged into the caption.
    void Caption(int row, const CString& text, bool mark, int align) {
        // The caption cell is written last and stays selected, which the spacing call after the
        // age caption uses.
        Mark(row, mark);
        Put(1, row, "", align);
        t.HideCell(1);
        Put(2, row, text, align);
    }
    // Pads the columns beyond the household with empty cells, so the text function is never given
    // a missing member.
    template <class F>
    void Members(int row, F text, int align) {
        for (int i = 0; i < np; ++i) Put(first + i, row, h.At(i) ? text(i, *h.At(i)) : CString(), align);
    }
    // Dependants living with the debtor get an empty cell, because these costs belong to the
    // household and not to the person.
    template <class F>
    void HouseholdLevel(int row, F text) {
        for (int i = 0; i < np; ++i) Put(first + i, row, h.HouseholdLevel(i) ? text(*h.At(i)) : CString(), kAlignRight);
    }
    void Spacer(int row) {
        // Starts at logical column 1 on ６, which has no mark column. Top and bottom lines stay,
        // except in the mark column, which is left without any border.
        for (int c = Six() ? 1 : 0; c <= last; ++c) {
            At(c, row);
            t.SetText("");
            t.SetLeftBorder(0);
            t.SetRightBorder(0);
        }
        if (Six()) return;
        At(0, row);
        t.SetTopBorder(0);
        t.SetBottomBorder(0);
    }
    // Removes the lines around the free space to the right of the figures, where the notes stand
    // outside the grid.
    void OpenRight(int row, int from) {
        for (int c = from; c <= last; ++c) {
            At(c, row);
            t.SetBottomBorder(0);
            t.SetRightBorder(0);
        }
    }
    // Columns from..last - 1 merged into the last one, which shows text.
    void Span(int row, int from, const CString& text, int align, int size = -1) {
        for (int c = from; c < last; ++c) {
            // The text goes into the first cell of the run; the last cell stays empty unless the
            // run is a single column.
            Put(c, row, c == from ? text : CString(), align, size);
            t.HideCell(1);
        }
        Put(last, row, from == last ? text : CString(), align, size);
    }
    void UpperRows();
    void IncomeRows();
    void CostRows();
    void Heading(int row, const char* text);
    void Question(int row, int question, bool separate, const CString& answer);
    void ResultRows();

    CReplaceDoc& engine;
    CTableItem& t;
    const CResche& r;
    // Holds pointers into the customer's person list, so the customer must outlive this object.
    const CDisposableHousehold h;
    const Form form;
    int np = 0, last = 0;
    const int first = 3;
};

// Fills logical rows 0 to 8, from the column titles to the spacer above the income.
void CQuestionSheet::UpperRows() {
    const int y = DisposableBaseYear(r.Moushitate);
    Caption(0, "", false, kAlignCentre);
    for (int i = 0; i < np; ++i) Put(first + i, 0, i == 0 ? "再生債務者" : "被扶養者", kAlignCentre);
    // On ６ the border change leaves the caption cells alone and starts at the first member column.
    for (int c = Six() ? 3 : 1; c <= last; ++c) {
        At(c, 0);
        t.SetBorders(1, 1, 4, 1);
    }
    Caption(1, "氏　　　　　名", false, kAlignCentre);
    Members(1, [](int, const CPerson& m) { return m.Name; }, kAlignCentre);
    const CString era = DisposableYearCaption(y);
    // Sheets ５ and ６ put the reference date in brackets; the other two print it bare.
    const bool parenthesised = form == Form::five || form == Form::six;
    Caption(2, "年　　　　　齢\n\r" + (parenthesised ? "(" + era + ")" : era), false, kAlignCentre);
    t.SetLineSpacing(-200);
    Members(2, [y](int, const CPerson& m) { return DisposableAgeText(m, y); }, kAlignCentre);
    // The row exists only on ２ and ４. Its top border 5 sets it off from the age row above, and the
    // tighter spacing suits its lower height.
    if (Birth()) {
        Caption(3, "生　年　月　日", false, kAlignCentre);
        Members(3, [](int, const CPerson& m) { return FormatDate(m.Birthday); }, kAlignCentre);
        for (int c = 1; c <= last; ++c) {
            At(c, 3);
            t.SetTopBorder(5);
            t.SetLineSpacing(-200);
        }
    }
    Caption(4, "続　　　　　柄", false, kAlignCentre);
    Members(4, [](int, const CPerson& m) { return m.Relation; }, kAlignCentre);
    Caption(5, "同居・別居の別", false, kAlignCentre);
    Members(5, [this](int i, const CPerson&) { return i == 0 ? CString() : CString(h.IsSeparate(i) ? "別居" : "同居"); },
            kAlignCentre);
    // The debtor's cell is empty in this row and the next, and is shaded to show that no entry is
    // expected.
    At(first, 5);
    t.SetShading(Shading());
    Caption(6, "居住地（別居の被扶養者のみ）", true, kAlignCentre);
    Members(6, [this](int i, const CPerson& m) { return h.IsSeparate(i) ? m.Pref + "\r" + m.City : CString(); },
            kAlignCentre);
    At(first, 6);
    t.SetShading(Shading());
    Caption(7, "居住地域の区分", true, kAlignCentre);
    Members(7, [](int, const CPerson& m) { return "第" + IntToText(m.Kubun) + "区"; }, kAlignCentre);
    Spacer(8);
    // The row below has boxes up to column 5 only, so the spacer's bottom line ends there.
    for (int c = 6; c <= last; ++c) {
        At(c, 8);
        t.SetBottomBorder(0);
    }
    // Logical column 1 is the leftmost column of ６, and its bottom line is removed too.
    if (Six()) {
        At(1, 8);
        t.SetBottomBorder(0);
    }
}

void CQuestionSheet::IncomeRows() {
    // The cast on the first term carries the whole sum in 64 bits.
    const LONGLONG deducted = (LONGLONG)r.IncomeTax + r.CityTax + r.InsureTax;
    Caption(9, " ① 過去２年間の収入合計額", true, kAlignLeft);
    Put(first, 9, DisposableYen(r.IncomeTwoYear), kAlignRight);
    Put(4, 9, "①÷２＝", kAlignCentre);
    t.SetRightBorder(0);
    // The half is cut to whole yen: 7,000,001 prints as 3,500,000.
    Put(5, 9, DisposableYen(r.IncomeTwoYear / 2), kAlignRight);
    for (int c = 6; c <= last; ++c) Put(c, 9, "", kAlignCentre);
    OpenRight(9, 6);
    // The amounts are stored figures except the deduction ⑤. The note goes into column 4, where
    // the grid is already open.
    const struct {
        int row;
        const char* caption;
        LONGLONG amount;
        const char* note;
    } kIncome[] = {
        {10, " ② 上記期間の所得税額相当額", r.IncomeTax, ""},
        {11, " ③ 上記期間の住民税額相当額", r.CityTax, ""},
        {12, " ④ 上記期間の社会保険料相当額", r.InsureTax, ""},
        {13, " ⑤ 収入合計額から控除する額", deducted, "← ②＋③＋④"},
        {14, Six() ? " ⑥ １年間当たりの手取収入額" : " ⑥ １年間当たりの手取り収入額", r.RealIncome, "← （①－⑤）÷２"},
    };
    for (const auto& k : kIncome) {
        Caption(k.row, k.caption, false, kAlignLeft);
        Put(first, k.row, DisposableYen(k.amount), kAlignRight);
        for (int c = 4; c <= last; ++c) Put(c, k.row, c == 4 ? k.note : "", c == 4 ? kAlignLeft : kAlignCentre);
        OpenRight(k.row, 4);
    }
    Spacer(15);
    // Matches the open right side of the income rows, which have no lines from column 4 on.
    for (int c = 4; c <= last; ++c) {
        At(c, 15);
        t.SetTopBorder(0);
    }
}

void CQuestionSheet::CostRows() {
    Caption(16, " ⑦ 個人別生活費の額", true, kAlignLeft);
    Members(16, [](int, const CPerson& m) { return DisposableYen(m.CostPerson); }, kAlignRight);
    // Gives the cost block its own top line, including the columns where the spacer above has none
    // at its top.
    for (int c = 1; c <= last; ++c) {
        At(c, 16);
        t.SetTopBorder(1);
    }
    Caption(17, " ⑧ 世帯別生活費の額", true, kAlignLeft);
    HouseholdLevel(17, [](const CPerson& m) { return DisposableYen(m.CostFamily); });
    Caption(18, Six() ? " ⑨ 冬季特別生活費の額" : " ⑨ 冬期特別生活費の額", true, kAlignLeft);
    HouseholdLevel(18, [](const CPerson& m) { return DisposableYen(m.CostHeater); });
    Caption(19, Six() ? " ⑩ 住居費の額" : " ⑩ 住宅費の額", true, kAlignLeft);
    HouseholdLevel(19, [](const CPerson& m) { return DisposableYen(DisposableHousingCost(m), "円(D)"); });
    // The ordinance's housing cost: column 1 a cell of its own, except in ４.
    Mark(20, true);
    // Sheet ４ boxes the caption on all sides. On the others column 1 has no bottom line, so it
    // continues as a strip into the questions below.
    if (form == Form::four) {
        Put(1, 20, "", kAlignCentre);
        t.HideCell(1);
        Put(2, 20, "政令の住居費の額", kAlignCentre);
        t.SetBorders(1, 1, 1, 1);
    } else {
        Put(1, 20, "", kAlignCentre);
        t.SetLeftBorder(1);
        t.SetBottomBorder(0);
        Put(2, 20, "政令の住居費の額", kAlignCentre);
    }
    // Applies to the caption in column 2, which both branches leave selected.
    t.SetLineSpacing(-200);
    HouseholdLevel(20, [](const CPerson& m) { return DisposableYen(m.YachinInLaw, "円(A)"); });
}

// Sheet ４ runs the heading from column 1. The others keep column 1 apart with side lines only, so
// the strip beside the questions is not interrupted.
void CQuestionSheet::Heading(int row, const char* text) {
    if (!Six()) {
        Put(0, row, "", kAlignCentre);
        t.SetBorders(0, 0, 0, 0);
    }
    if (form == Form::four) {
        Span(row, 1, text, kAlignCentre);
        return;
    }
    Put(1, row, "", kAlignCentre);
    t.SetBorders(0, 1, 0, 1);
    Span(row, 2, text, kAlignCentre);
}

// Writes one question row: q from 0 to 3 picks the caption and the border entry, and separate
// tells the dependant's block from the debtor's. The answer arrives complete, with any amount
// already inserted.
void CQuestionSheet::Question(int row, int q, bool separate, const CString& answer) {
    // Any form not tested falls through to the texts of ６. Write makes the same choice for the
    // answers, so a new form has to be added in both places.
    const QuestionSet& set = form == Form::two ? kQuestions2 : form == Form::five ? kQuestions5
                             : form == Form::four ? kQuestions4 : kQuestions6;
    Mark(row, true);
    const bool four = form == Form::four;
    Put(1, row, "", kAlignCentre);
    if (four) {
        t.HideCell(1);
    } else if (q == 0 && !separate) {
        t.SetBorders(0, 1, 0, 1);
    } else {
        t.SetLeftBorder(1);
        t.SetBottomBorder(0);
    }
    // Captions are one step smaller than the rest of the sheet, 15 against 16, while 0 keeps the
    // default on ６.
    Put(2, row, set.captions[q], kAlignLeft, Six() ? 0 : 15);
    t.SetLineSpacing(Six() ? -180 : -160);
    if (!four) t.SetRightBorder(5);
    // The answer is one text across all member columns: it is put into the first and the cells up
    // to the last are merged. With at least four members' columns, last is 6 or more, so the final
    // cell stays empty.
    for (int c = first; c < last; ++c) {
        Put(c, row, c == first ? answer : CString(), kAlignLeft);
        t.HideCell(1);
    }
    Put(last, row, first == last ? answer : CString(), kAlignLeft);
    // Leaves a single border 5 between caption and answer and removes the lines inside the answer.
    if (Six()) {
        At(first, row);
        t.SetLeftBorder(5);
        for (int c = first + 1; c <= last; ++c) {
            At(c, row);
            t.SetLeftBorder(0);
        }
    }
    // Draws border 5 between neighbouring questions but not above the first or below the last,
    // where the block keeps its normal edge.
    if (form == Form::five) {
        const bool top = q > 0, bottom = q < 3;
        for (int c = 2; c <= last; ++c) {
            At(c, row);
            if (top) t.SetTopBorder(5);
            if (bottom) t.SetBottomBorder(5);
        }
    }
    // Comes after the cells are written and replaces all four borders at once, so any border set
    // earlier on these cells would be lost.
    if (four) {
        const FourBorders& b = (separate ? kFourSeparate : kFourDebtor)[q];
        At(2, row);
        t.SetBorders(b.caption[0], b.caption[1], b.caption[2], b.caption[3]);
        for (int c = first; c <= last; ++c) {
            At(c, row);
            t.SetBorders(b.answer[0], b.answer[1], b.answer[2], b.answer[3]);
        }
    }
}

// Fills logical rows 31 to 36. The totals are taken from the record and not added up from the
// columns printed above.
void CQuestionSheet::ResultRows() {
    const CPerson& debtor = h.Debtor();
    Caption(31, " ⑪ 勤労必要経費の額", true, kAlignLeft);
    Put(first, 31, DisposableYen(debtor.CostJob), kAlignRight);
    for (int c = 4; c <= last; ++c) {
        Put(c, 31, "", kAlignCentre);
        t.SetShading(Shading());
    }
    Caption(32, Six() ? " ⑫ 上記合計額(１年分の費用額)" : " ⑫ 上記(⑦～⑪)合計額(１年分の費用額)", false, kAlignLeft);
    Members(32, [](int, const CPerson& m) { return DisposableYen(m.CostSum); }, kAlignRight);
    Caption(33, " ⑬ ⑫の合計額", false, kAlignLeft);
    // Only the last column shows the overall total; the empty cells before it lose their inner
    // lines so that the row reads as one.
    for (int c = first; c < last; ++c) {
        Put(c, 33, "", kAlignRight);
        t.SetLeftBorder(0);
        t.SetRightBorder(0);
    }
    Put(last, 33, DisposableYen(r.TotalCost), kAlignRight);
    t.SetBorders(17, 17, 17, 17);
    Spacer(34);
    // ⑮ is twice Payable, widened first so that the product is calculated in 64 bits. A Payable of
    // 600,000 prints 1,200,000.
    const struct {
        int row;
        const char* caption;
        LONGLONG amount;
    } kResult[] = {
        {35, " ⑭ １年間当たりの可処分所得額（⑥－⑬）", r.Payable},
        {36, " ⑮ 計画弁済総額の最低基準額（⑭×２）", (LONGLONG)r.Payable * 2},
    };
    for (const auto& k : kResult) {
        Caption(k.row, "", false, kAlignLeft);
        // The caption cell is left blank and merged, because the long text begins in the first
        // member column.
        At(2, k.row);
        t.HideCell(1);
        Put(first, k.row, k.caption, kAlignLeft);
        t.SetRightBorder(0);
        for (int c = 4; c < last; ++c) {
            Put(c, k.row, "", kAlignCentre);
            t.SetLeftBorder(0);
            t.SetRightBorder(0);
        }
        Put(last, k.row, DisposableYen(k.amount), kAlignRight);
        t.SetBorders(17, 17, 17, 17);
    }
}

// The order matters: the counts come first because Col, Row and the row methods use them, then the
// page is started, then fonts and heights are set, then the rows are written, and the page is
// finished last.
void CQuestionSheet::Write(CString& value) {
    np = h.columns;
    const int cols = np + (Six() ? 2 : 3);
    // Holds for all four sheets, because Col takes one off on ６. With four member columns last is
    // 6, which is real column 6 of seven, or real column 5 of six on ６.
    last = np + 2;  // the last logical column
    std::vector<DWORD> edges((size_t)cols);
    int k = 0;
    if (!Six()) edges[(size_t)k++] = 360;
    edges[(size_t)k++] = Six() ? 360 : 720;
    edges[(size_t)k++] = 3441;
    // m counts member columns separately from k, which starts one lower on ６. Both layouts
    // therefore end at 10357; four columns give 5170, 6899, 8628 and 10357.
    for (int m = 1; k < cols; ++k, ++m) edges[(size_t)k] = 3441 + (DWORD)(m * 6916 / np);
    const int rows = Birth() ? 37 : 36;
    CTableDefaults defaults;
    // Goes together with Size() returning 0: cells of ６ get their size from here alone.
    if (Six()) defaults.size = 18;
    StartTablePage(engine, CTableGeometry{0, 0, edges.data(), cols}, rows, defaults);
    if (Six()) {
        // The Gothic font throughout.
        t.defaultFont = (short)engine.m_gothicFont;
        // The cells already exist once the page is started, so the font is set on them as well as
        // on the table default.
        for (CCellItem* cell : t.cells) cell->font = (short)engine.m_gothicFont;
    }
    for (int row = 0; row < 37; ++row) {
        // Row 3 would map to the age row here and overwrite its height.
        if (row == 3 && !Birth()) continue;
        int height = Six() ? -419 : -377;
        if (row == 3) height = -226;
        // Later tests override the general height: narrow spacers first, then the income spacer
        // and the two block headings.
        if (row == 8 || row == 34) height = -56;
        if (row == 15) height = -141;
        if (row == 21 || row == 26) height = -283;
        At(Six() ? 1 : 0, row);
        t.SetRowHeight(height);
    }
    UpperRows();
    IncomeRows();
    CostRows();

    const CPerson& debtor = h.Debtor();
    const CPerson* separate = h.FirstSeparate();
    const QuestionSet& set = form == Form::two ? kQuestions2 : form == Form::five ? kQuestions5
                             : form == Form::four ? kQuestions4 : kQuestions6;
    Heading(21, "再　　　生　　　債　　　務　　　者　　　居　　　住　　　建　　　物");
    Question(22, 0, false, set.answer1);
    Question(23, 1, false, set.answer2);
    Question(24, 2, false, QuestionAmount(set.loanDebtor, debtor.YachinAsLoan));
    Question(25, 3, false, QuestionAmount(set.rentDebtor, debtor.YachinAsRent));
    Heading(26, "別　　　居　　　被　　　扶　　　養　　　者　　　居　　　住　　　建　　　物");
    Question(27, 0, true, set.answer1);
    // Cleared after the question is written, since it refines that caption cell. Sheet ４ is left
    // out because its border table already decides this line.
    if (form != Form::four) {
        At(2, 27);
        t.SetTopBorder(0);
    }
    Question(28, 1, true, set.answer2);
    // Without a separate dependant the form with typed blanks is used, so the null pointer is
    // never followed.
    Question(29, 2, true, separate ? QuestionAmount(set.loanSeparate, separate->YachinAsLoan) : CString(set.loanNone));
    Question(30, 3, true, separate ? QuestionAmount(set.rentSeparate, separate->YachinAsRent) : CString(set.rentNone));
    ResultRows();
    FinishTablePage(engine, value);
}

// 可処分所得１: one framed table, the questionnaire written out as sentences with check boxes.
class CFramedSheet {
public:
    // Works with real row and column numbers, without the mapping of CQuestionSheet, as this sheet
    // has a single layout. Border 17 forms its outer frame.
    CFramedSheet(CReplaceDoc& engine, const CCust& cust) : engine(engine), t(engine.m_table), r(cust.Reschedule), h(cust.Reschedule) {}

    void Write(CString& value) {
        np = h.columns;
        cols = np + 3;
        last = cols - 1;
        std::vector<DWORD> edges((size_t)cols);
        edges[0] = 351;
        edges[1] = 975;
        edges[2] = 3641;
        // The division drops fractions, but the last edge is exact: four columns give 5276, 6912,
        // 8547 and 10183.
        for (int k = 3; k < cols; ++k) edges[(size_t)k] = 3641 + (DWORD)((k - 2) * 6542 / np);
        StartTablePage(engine, CTableGeometry{0, 0, edges.data(), cols}, 46);
        t.defaultFont = (short)engine.m_gothicFont;
        for (CCellItem* cell : t.cells) cell->font = (short)engine.m_gothicFont;
        for (int row = 0; row < 46; ++row) {
            At(0, row);
            // The block headings in rows 20 and 30 are not sentences and keep the normal height.
            const bool sentence = (row >= 21 && row <= 29) || (row >= 31 && row <= 39);
            t.SetRowHeight(row == 7 || row == 14 || row == 43 ? -141 : sentence ? -284 : -340);
        }
        StepRows();
        Questionnaire();
        ResultRows();
        FinishTablePage(engine, value);
    }

private:
    CCellItem* At(int c, int row) {
        t.SelectRow(row);
        return t.SelectColumn(c);
    }
    void Put(int c, int row, const CString& text, int align) {
        At(c, row);
        t.SetText(text);
        t.SetAlign(align);
        t.SetFontSize(20);
    }
    // Changes the cell selected at that moment; c only decides whether a side lies on the frame.
    // Call it right after selecting the same column.
    void Outer(int c, int top, int bottom) { t.SetBorders(top, c == 0 ? 17 : 1, bottom, c == last ? 17 : 1); }
    // Step row F(top, bottom): the mark and the caption read as one cell.
    void Step(int row, int top, int bottom, const char* mark, const CString& caption, int captionAlign = kAlignLeft) {
        // Clears and reborders the whole row, so it must come before the member texts are written
        // into it. It ends on the caption cell, which stays selected.
        for (int c = 0; c < cols; ++c) {
            Put(c, row, "", kAlignCentre);
            Outer(c, top, bottom);
        }
        At(0, row);
        t.SetText(mark);
        t.SetRightBorder(0);
        At(1, row);
        t.HideCell(1);
        t.SetLeftBorder(0);
        t.SetRightBorder(0);
        Put(2, row, caption, captionAlign);
        t.SetLeftBorder(0);
    }
    // Questionnaire row Q(top, bottom, align): full (label null) or labelled.
    void Sentence(int row, int top, int bottom, int align, const char* label, const CString& text) {
        for (int c = 0; c < cols; ++c) {
            Put(c, row, "", align);
            Outer(c, top, bottom);
        }
        At(0, row);
        t.SetBorders(0, 17, 0, 1);
        // An empty label is not a null one: the text still starts in column 2 and lines up under
        // the labelled row above. Without a label the text starts in column 1.
        const int from = label ? 2 : 1;
        if (label) {
            At(1, row);
            t.SetText(label);
        }
        for (int c = from; c < last; ++c) {
            At(c, row);
            t.HideCell(1);
        }
        At(from, row);
        t.SetText(text);
    }
    // Sets text and alignment only; the font size and borders are those that Step gave the row
    // beforehand.
    template <class F>
    void Members(int row, F text, int align) {
        for (int i = 0; i < np; ++i) {
            At(3 + i, row);
            t.SetText(h.At(i) ? text(i, *h.At(i)) : CString());
            t.SetAlign(align);
        }
    }
    template <class F>
    void HouseholdLevel(int row, F text) {
        for (int i = 0; i < np; ++i) {
            At(3 + i, row);
            t.SetText(h.HouseholdLevel(i) ? text(*h.At(i)) : CString());
            t.SetAlign(kAlignRight);
        }
    }
    // A negative top leaves the existing top line as it is.
    void SpacerRow(int row, int top) {
        for (int c = 0; c < cols; ++c) {
            At(c, row);
            t.SetText("");
            t.SetLeftBorder(0);
            t.SetRightBorder(0);
            if (top >= 0) t.SetTopBorder(top);
        }
    }
    void StepRows();
    void Questionnaire();
    void ResultRows();

    CReplaceDoc& engine;
    CTableItem& t;
    const CResche& r;
    const CDisposableHousehold h;
    int np = 0, cols = 0, last = 0;
};

void CFramedSheet::StepRows() {
    const int y = DisposableBaseYear(r.Moushitate);
    Step(0, 17, 4, "", "", kAlignCentre);
    for (int i = 0; i < np; ++i) {
        Put(3 + i, 0, i == 0 ? "再生債務者" : "被扶養者", kAlignCentre);
        Outer(3 + i, 17, 4);
    }
    Step(1, 4, 1, "", "氏　　　　　名", kAlignCentre);
    Members(1, [](int, const CPerson& m) { return m.Name; }, kAlignCentre);
    Step(2, 1, 1, "※", "年齢（" + DisposableYearCaption(y) + "）", kAlignCentre);
    Members(2, [y](int, const CPerson& m) { return DisposableAgeText(m, y); }, kAlignCentre);
    Step(3, 1, 1, "", "続　　　　　柄", kAlignCentre);
    Members(3, [](int i, const CPerson& m) { return i == 0 ? CString("本　人") : m.Relation; }, kAlignCentre);
    Step(4, 1, 1, "※", "同居・別居の別", kAlignCentre);
    Members(4, [this](int i, const CPerson&) { return i == 0 ? CString() : CString(h.IsSeparate(i) ? "別居" : "同居"); },
            kAlignCentre);
    At(3, 4);
    // This sheet crosses out the debtor's cell with a diagonal where the others shade it.
    t.SetDiagonals(1, 0);
    Step(5, 1, 1, "※", "居住地（別居の被扶養者のみ）", kAlignCentre);
    Members(5, [this](int i, const CPerson& m) { return h.IsSeparate(i) ? m.Pref + "\r" + m.City : CString(); },
            kAlignCentre);
    At(3, 5);
    t.SetDiagonals(1, 0);
    Step(6, 1, 17, "※", "居住地域の区分", kAlignCentre);
    Members(6, [](int, const CPerson& m) { return "第" + IntToText(m.Kubun) + "区"; }, kAlignCentre);
    SpacerRow(7, 17);
    for (int c = 6; c < cols; ++c) {
        At(c, 7);
        t.SetBottomBorder(0);
    }

    // ① to ⑥, bordered cell by cell.
    const LONGLONG deducted = (LONGLONG)r.IncomeTax + r.CityTax + r.InsureTax;
    const struct {
        const char* caption;
        LONGLONG amount;
        const char* note;
    } kIncome[] = {
        {"① 過去２年間の収入合計額", r.IncomeTwoYear, ""},
        {"② 上記期間の所得税額相当額", r.IncomeTax, ""},
        {"③ 上記期間の住民税額相当額", r.CityTax, ""},
        {"④ 上記期間の社会保険料相当額", r.InsureTax, ""},
        {"⑤ 収入合計額から控除する額", deducted, "← ②＋③＋④"},
        {"⑥ １年間当たりの手取収入額", r.RealIncome, "←（①－⑤）÷２"},
    };
    // Rows 8 to 13 form one frame: the first gets border 17 on top, the last at the bottom, and
    // the amount column on its right. The columns after it are opened for the notes.
    for (int k = 0; k < 6; ++k) {
        const int row = 8 + k, top = k == 0 ? 17 : 1, bottom = k == 5 ? 17 : 1;
        Put(0, row, k == 0 ? "※" : "", kAlignCentre);
        t.SetBorders(top, 17, bottom, 0);
        Put(1, row, "", kAlignLeft);
        t.HideCell(1);
        t.SetBorders(top, 0, bottom, 0);
        Put(2, row, kIncome[k].caption, kAlignLeft);
        t.SetBorders(top, 0, bottom, 1);
        Put(3, row, DisposableYen(kIncome[k].amount), kAlignRight);
        t.SetBorders(top, 1, bottom, 17);
        for (int c = 4; c < cols; ++c) {
            Put(c, row, c == 4 ? kIncome[k].note : "", c == 4 ? kAlignLeft : kAlignCentre);
            t.SetBottomBorder(0);
            t.SetRightBorder(0);
        }
    }
    // Must follow the loop, which has just blanked these two cells and removed their lines.
    // Together they form a framed box for the halved income.
    Put(4, 8, "①÷２＝", kAlignCentre);
    t.SetBorders(17, 17, 17, 0);
    Put(5, 8, DisposableYen(r.IncomeTwoYear / 2), kAlignRight);
    t.SetBorders(17, 0, 17, 17);
    SpacerRow(14, -1);
    for (int c = 4; c < cols; ++c) {
        At(c, 14);
        t.SetTopBorder(0);
    }

    Step(15, 17, 1, "※", "⑦ 個人別生活費の額");
    Members(15, [](int, const CPerson& m) { return DisposableYen(m.CostPerson); }, kAlignRight);
    Step(16, 1, 1, "※", "⑧ 世帯別生活費の額");
    HouseholdLevel(16, [](const CPerson& m) { return DisposableYen(m.CostFamily); });
    Step(17, 1, 1, "※", "⑨ 冬期特別生活費の額");
    HouseholdLevel(17, [](const CPerson& m) { return DisposableYen(m.CostHeater); });
    Step(18, 1, 1, "※", "⑩ 住宅費の額");
    At(0, 18);
    t.SetBottomBorder(0);
    // The suffix is (C) and not (D) because this sheet calls both the loan and the rent (B), and
    // (C) is the lower of (A) and (B).
    HouseholdLevel(18, [](const CPerson& m) { return DisposableYen(DisposableHousingCost(m), "円(C)"); });
    Step(19, 1, 4, "", "※　政令の住居費の額");
    // The mark cells of rows 18 and 19 lose the line between them and join the unlined strip
    // beside the questionnaire.
    At(0, 19);
    t.SetTopBorder(0);
    t.SetBottomBorder(0);
    HouseholdLevel(19, [](const CPerson& m) { return DisposableYen(m.YachinInLaw, "円(A)"); });
}

void CFramedSheet::Questionnaire() {
    static const char* const kNo = "　　　　　　　　　　　　　□いいえ→□全く支払わない　０円(B)／□その他 　　　　　　　円(B)";
    // The member pointer chooses between the loan and the rent figure, so one function serves both
    // questions. A null person gives the blank wording. The boxes stay unticked in either case.
    auto yes = [](const char* what, const CPerson* m, int CPerson::*figure, const char* blank) {
        return m ? CString("　　　　　　　　　　　　　□はい→") + what + "　" + FormatAmountInt(m->*figure) + "円(B)" : CString(blank);
    };
    const CPerson& debtor = h.Debtor();
    const CPerson* separate = h.FirstSeparate();
    // Both blocks have the same ten rows, from 20 for the debtor and from 30 for the dependant.
    // Question numbers continue from (1)-(3) to (4)-(6), and the jump targets in the texts must
    // follow them.
    for (int block = 0; block < 2; ++block) {
        const int base = block == 0 ? 20 : 30;
        const CPerson* who = block == 0 ? &debtor : separate;
        Sentence(base, 4, 1, kAlignCentre, nullptr,
                 block == 0 ? "再　生　債　務　者　居　住　建　物（(A),(B)の低い方の額を(C)に記載する。）"
                            : "別　居　被　扶　養　者　居　住　建　物（(A),(B)の低い方の額を(C)に記載する。）");
        Sentence(base + 1, 1, 0, kAlignLeft, nullptr,
                 block == 0 ? "※　再生債務者が所有しているか：　　□はい→(1)へ進む／　□いいえ→(3)へ進む"
                            : "※　再生債務者が所有しているか：　　□はい→(4)へ進む／　□いいえ→(6)へ進む");
        Sentence(base + 2, 1, 0, kAlignLeft, block == 0 ? "※(1)" : "※(4)",
                 "　競売又は任意売却により建物の所有権を失う可能性があるか：");
        // Only the label cell loses its top line, so it joins the cell of the ownership question
        // above.
        At(1, base + 2);
        t.SetTopBorder(0);
        Sentence(base + 3, 0, 1, kAlignLeft, "",
                 block == 0 ? "　　　　　　　　　　　　　□はい→（(A)の額が(C)の額） ／□いいえ→(2)へ進む"
                            : "　　　　　　　　　　　　　□はい→（(A)の額が(C)の額） ／□いいえ→(5)へ進む");
        Sentence(base + 4, 1, 0, kAlignLeft, block == 0 ? "※(2)" : "※(5)",
                 "　一般弁済期間の全期間を通じてローンの弁済をする予定があるか：");
        Sentence(base + 5, 0, 0, kAlignLeft, "",
                 yes("１年間の弁済見込額", who, &CPerson::YachinAsLoan,
                     "　　　　　　　　　　　　　□はい→１年間の弁済見込額　　　　　　　円(B)"));
        Sentence(base + 6, 0, 1, kAlignLeft, "", kNo);
        Sentence(base + 7, 1, 0, kAlignLeft, block == 0 ? "※(3)" : "※(6)",
                 "　一般弁済期間の全期間を通じて賃料の支払いをする予定があるか：");
        Sentence(base + 8, 0, 0, kAlignLeft, "",
                 yes("１年間の支払見込総額", who, &CPerson::YachinAsRent,
                     "　　　　　　　　　　　　　□はい→１年間の支払見込総額　　　　　　円(B)"));
        Sentence(base + 9, 0, 4, kAlignLeft, "", kNo);
    }
}

void CFramedSheet::ResultRows() {
    Step(40, 1, 1, "※", "⑪ 勤労必要経費の額");
    Put(3, 40, DisposableYen(h.Debtor().CostJob), kAlignRight);
    Outer(3, 1, 1);
    // The expense applies to the debtor alone, so the dependants' cells are crossed out.
    for (int c = 4; c < cols; ++c) {
        At(c, 40);
        t.SetDiagonals(1, 0);
    }
    Step(41, 1, 1, "", "⑫ 上記合計額（１年分の費用額）");
    Members(41, [](int, const CPerson& m) { return DisposableYen(m.CostSum); }, kAlignRight);
    Step(42, 1, 17, "", "⑬ ⑫の合計額");
    // Step has left the caption cell selected, and this opens it towards the empty cells that
    // follow.
    t.SetRightBorder(0);
    for (int c = 3; c < last; ++c) {
        Put(c, 42, "", kAlignRight);
        t.SetLeftBorder(0);
        t.SetRightBorder(0);
    }
    Put(last, 42, DisposableYen(r.TotalCost), kAlignRight);
    t.SetBorders(17, 17, 17, 17);
    SpacerRow(43, -1);
    const struct {
        int row, top, bottom;
        const char* caption;
        LONGLONG amount;
        bool bold;
    } kResult[] = {
        {44, 17, 1, "⑭ １年間当たりの可処分所得額（⑥－⑬）", r.Payable, false},
        {45, 1, 17, "⑮ 可処分所得額の２年分（⑭×２）", (LONGLONG)r.Payable * 2, true},
    };
    // The caption moves into the first member column because it is too long for column 2. Lines
    // between the cells up to the amount are removed, and ⑮ has bold caption text and border 17 on
    // all sides of its amount.
    for (const auto& k : kResult) {
        Step(k.row, k.top, k.bottom, "", "");
        At(2, k.row);
        t.HideCell(1);
        Put(3, k.row, k.caption, kAlignLeft);
        for (int c = 3; c < last; ++c) {
            At(c, k.row);
            if (c > 3) t.SetAlign(kAlignCentre);
            t.SetLeftBorder(c == 3 ? 1 : 0);
            t.SetRightBorder(0);
            if (k.bold) t.SetBold();
        }
        Put(last, k.row, DisposableYen(k.amount), kAlignRight);
        t.SetBorders(17, k.bold ? 17 : 1, 17, 17);
    }
}

}  // namespace disposable_sheets

// Returns false before touching the engine when the name is not one of its five, so the caller can
// try the next writer.
bool WriteDisposableQuestionnaireSheet(CReplaceDoc& engine, const CString& name, CString& value, const CCust& cust) {
    using disposable_sheets::Form;
    if (name == "可処分所得１") {
        disposable_sheets::CFramedSheet(engine, cust).Write(value);
        return true;
    }
    // Has no initial value; each branch below either sets it or returns.
    Form form;
    if (name == "可処分所得２") form = Form::two;
    else if (name == "可処分所得５") form = Form::five;
    else if (name == "可処分所得４") form = Form::four;
    else if (name == "可処分所得６") form = Form::six;
    else return false;
    disposable_sheets::CQuestionSheet(engine, cust, form).Write(value);
    return true;
}
