/*
 * Checks the disposable income sheets and the small rules they share, such as base year, age,
 * housing cost, and loan and rent texts. MakeHousehold or AddMember fills cust, DumpOf runs the
 * writer for one sheet name, and Cell and Shown then read the table left in engine.m_table. Each
 * DumpOf replaces that table, so case data and fonts must be set before it and cells read before
 * the next one. Golden files hold whole layouts, and the cell checks pin the figures and wording
 * that differ between sheets.
 */
#include <gtest/gtest.h>

#include "TablesFixture.h"
#include "documents/tables/DisposableIncome.h"
#include "model/Person.h"
#include "model/SaiHome.h"

namespace {

using namespace tables_test;

// Gives each member the same costs, with three different housing figures, 600,000, 480,000 and
// 720,000, so that a result shows which of them was taken. The member is returned so that a caller
// can change single fields.
CPerson& AddMember(CCust& c, const char* name, const char* relation, CDate birth, int separate = 0) {
    auto* p = new CPerson;
    p->Name = name;
    p->Relation = relation;
    p->Birthday = birth;
    p->Bekkyo = separate;
    p->Kubun = 1;
    p->CostPerson = 500000;
    p->CostFamily = 300000;
    p->CostHeater = 20000;
    p->YachinInLaw = 600000;
    p->YachinAsLoan = 480000;
    p->YachinAsRent = 720000;
    p->CostSum = 1000000;
    c.Reschedule.persons.Add(p);
    return *p;
}

// The debtor (renting), a co-resident wife and a son living apart in 大阪府大阪市.
void MakeHousehold(CCust& c) {
    CResche& r = c.Reschedule;
    // One day after 1 April, which moves the base year on to 2022.
    r.Moushitate = CDate(2021, 4, 2);
    // Odd on purpose for the checks: half of it is printed as 1,500,000, the remainder dropped.
    r.IncomeTwoYear = 3000001;
    r.IncomeTax = 100000;
    r.CityTax = 200000;
    r.InsureTax = 300000;
    // These three are stored results and agree with each other: (3,000,001 − 600,000) / 2 =
    // 1,200,000, and 1,200,000 − 2,500,000 = −1,300,000. The total is not the sum of the members'
    // costs, so a sheet printing 2,500,000 shows the stored value.
    r.RealIncome = 1200000;
    r.TotalCost = 2500000;
    r.Payable = -1300000;
    AddMember(c, "山田太郎", "本人", CDate(1980, 4, 1)).CostJob = 120000;
    AddMember(c, "山田花子", "妻", CDate(1980, 4, 2));
    CPerson& son = AddMember(c, "山田一郎", "長男", CDate(2005, 1, 10), 1);
    son.Pref = "大阪府";
    son.City = "大阪市";
    // With a rent of 0 the lower of the limit and the rent is 0, so his housing cost is 0 too.
    son.YachinAsRent = 0;
}

class DisposableIncomeTest : public TablesTest {
protected:
    std::string DumpOf(const char* name) {
        // Emptied so that the returned text can only come from this call; it is an empty string if
        // no table was written.
        pages.clear();
        CString value;
        EXPECT_EQ(WriteDisposableIncome(engine, name, value, &cust), TableResult::table);
        return pages.empty() ? std::string() : pages.back();
    }
    // The text a member column shows: the hidden cells in front of the visible one.
    CString Shown(int column, int row) {
        CString s;
        // The asked cell is taken whatever its flag. The walk then goes left, putting each hidden
        // cell's text in front to keep the reading order, and ends at the first cell that is not
        // hidden, which belongs to other text.
        for (int c = column; c >= 0; --c) {
            if (c < column && !engine.m_table.GetCell(c, row)->hidden) break;
            s = Cell(c, row) + s;
        }
        return s;
    }
};

TEST_F(DisposableIncomeTest, SharedRules) {
    struct Year {
        CDate date;
        int year;
        const char* caption;
    } years[] = {
        {CDate(2021, 4, 1), 2021, "令和3年４月１日現在"},
        {CDate(2021, 4, 2), 2022, "令和4年４月１日現在"},
        {CDate(2019, 3, 10), 2019, "平成31年４月１日現在"},
        {CDate(2020, 1, 31), 2020, "令和2年４月１日現在"},
        {CDate(), 0, "令和　　年４月１日現在"},
    };
    // The base year is that of the first 1 April on or after the date: 1 April 2021 stays in 2021,
    // 2 April goes to 2022. The caption takes the era of that 1 April, hence 平成31年 for 2019, and
    // an empty date gives year 0 and a blank to fill in.
    for (const Year& k : years) {
        EXPECT_EQ(DisposableBaseYear(k.date), k.year);
        EXPECT_EQ(DisposableYearCaption(k.year), k.caption);
    }
    CPerson a, b, unknown, baby;
    // Ages count on 1 April of the base year: born on 1 April 1980 is 42 in 2022, born a day later
    // still 41.
    a.Birthday = CDate(1980, 4, 1);
    b.Birthday = CDate(1980, 4, 2);
    baby.Birthday = CDate(2021, 5, 1);
    EXPECT_EQ(DisposableAgeText(a, 2022), "42歳");
    EXPECT_EQ(DisposableAgeText(b, 2022), "41歳");
    EXPECT_EQ(DisposableAgeText(unknown, 2022), "");  // no "2022歳"
    // Not yet one year old on 1 April 2022: an age of 0 prints no digit.
    EXPECT_EQ(DisposableAgeText(baby, 2022), "歳");

    CPerson h;
    h.YachinInLaw = 600000;
    h.YachinAsLoan = 480000;
    h.YachinAsRent = 720000;
    EXPECT_EQ(DisposableHousingCost(h), 600000);  // renting: min(A, C)
    h.HaveHouse = 1;
    EXPECT_EQ(DisposableHousingCost(h), 480000);  // owned: min(A, B)
    // HaveHouse is still set, so this shows that LostHouse wins over it: the full 600,000 counts
    // although the loan figure is lower.
    h.LostHouse = 1;
    EXPECT_EQ(DisposableHousingCost(h), 600000);  // may be lost: A

    CResche r;
    CPerson debtor;
    EXPECT_EQ(DisposableLoanMark(r, debtor), "無");
    EXPECT_EQ(DisposableLoanText(r, debtor), "　　　　　　円(B)");
    debtor.HaveHouse = 1;
    debtor.YachinAsLoan = 480000;
    EXPECT_EQ(DisposableLoanMark(r, debtor), "有");
    EXPECT_EQ(DisposableLoanText(r, debtor), "480,000円(B)");
    // Home-loan plans win over the debtor's own figure, owned or not.
    auto* loan = new CSaiHome;
    // One year of the plan: 12 × 80,000 + 2 × 150,000 = 1,260,000.
    loan->Times = 60;
    loan->NewMonthInSaisei = 80000;
    loan->NewBonusInSaisei = 150000;
    loan->SaiseiKettei = CDate(2021, 4, 1);
    r.homeLoans.Add(loan);
    debtor.HaveHouse = 0;
    EXPECT_EQ(DisposableLoanMark(r, debtor), "有");
    EXPECT_EQ(DisposableLoanText(r, debtor), "1,260,000円(B)");

    EXPECT_EQ(DisposableRentMark(nullptr), "無");
    EXPECT_EQ(DisposableRentText(nullptr), "　　　　　　円(C)");
    // h still has HaveHouse and LostHouse set, yet its rent is shown. Having no renter is passed
    // as a null pointer, which gives the blank form above.
    EXPECT_EQ(DisposableRentMark(&h), "有");
    EXPECT_EQ(DisposableRentText(&h), "720,000円(C)");
}

TEST_F(DisposableIncomeTest, SheetMatchesItsGoldenDumps) {
    ExpectGolden("disposable-empty.txt", DumpOf("可処分所得表"));
    MakeHousehold(cust);
    ExpectGolden("disposable-3.txt", DumpOf("可処分所得表"));
    // Six members need more than the four member columns that the sheet has even for a single
    // debtor.
    for (int k = 0; k < 3; ++k) AddMember(cust, "子", "子", CDate(2010, 6, 1));
    ExpectGolden("disposable-6.txt", DumpOf("可処分所得表"));
}

TEST_F(DisposableIncomeTest, SheetColumnsAndFigures) {
    CString value;
    EXPECT_EQ(WriteDisposableIncome(engine, "可処分所得７", value, &cust), TableResult::notMine);

    // The debtor alone: four member columns, headings over the blank ones.
    AddMember(cust, "山田太郎", "本人", CDate(1980, 4, 1));
    DumpOf("可処分所得表");
    ASSERT_EQ(engine.m_table.columns, 7);
    // The four member columns are equally wide, 1,729 each from 3200 on.
    EXPECT_EQ(engine.m_table.columnEdges, (std::vector<DWORD>{360, 720, 3200, 4929, 6658, 8387, 10116}));
    EXPECT_EQ(Cell(6, 0), "被扶養者");
    EXPECT_EQ(Cell(6, 1), "");

    cust.Reschedule.persons.DeleteAll();
    MakeHousehold(cust);
    DumpOf("可処分所得表");
    EXPECT_EQ(Shown(2, 2), "年　　　　　齢\r令和4年４月１日現在");
    EXPECT_EQ(Cell(3, 2), "42歳");
    EXPECT_EQ(Cell(4, 2), "41歳");
    EXPECT_EQ(Cell(4, 4), "同居");
    EXPECT_EQ(Cell(5, 4), "別居");
    EXPECT_EQ(Cell(5, 5), "大阪府\r大阪市");
    EXPECT_EQ(Cell(3, 6), "第1区");
    EXPECT_EQ(Cell(6, 6), "");
    EXPECT_EQ(Cell(5, 8), "1,500,000円");
    // The three levies together: 100,000 + 200,000 + 300,000.
    EXPECT_EQ(Cell(3, 12), "600,000円");
    // The co-resident wife shows her own costs only; the son living apart all of them.
    EXPECT_EQ(Cell(4, 15), "500,000円");
    EXPECT_EQ(Cell(4, 16), "");
    EXPECT_EQ(Cell(4, 18), "");
    EXPECT_EQ(Cell(5, 16), "300,000円");
    EXPECT_EQ(Cell(5, 18), "0円(D)");
    EXPECT_EQ(Cell(3, 18), "600,000円(D)");
    EXPECT_EQ(Cell(3, 19), "600,000円(A)");
    EXPECT_EQ(Cell(3, 22), "有");
    EXPECT_EQ(Cell(6, 22), "年間の支払見込総額720,000円(C)");
    EXPECT_EQ(Cell(3, 25), "無");
    EXPECT_EQ(Cell(6, 25), "年間の支払見込総額　　　　　　円(C)");
    EXPECT_EQ(Cell(3, 26), "120,000円");
    EXPECT_EQ(Cell(6, 28), "2,500,000円");
    // Two years of the stored Payable: 2 × −1,300,000.
    EXPECT_EQ(Cell(6, 31), "-2,600,000円");

    // Halving drops the fraction towards zero: −3 / 2 gives −1, not −2.
    cust.Reschedule.IncomeTwoYear = -3;
    DumpOf("可処分所得表");
    EXPECT_EQ(Cell(5, 8), "-1円");
}

TEST_F(DisposableIncomeTest, QuestionnaireSheetsMatchTheirGoldenDumps) {
    // The empty forms are dumped before MakeHousehold, since members added to cust stay there for
    // the later dumps.
    ExpectGolden("disposable-form2-empty.txt", DumpOf("可処分所得２"));
    ExpectGolden("disposable-form1-empty.txt", DumpOf("可処分所得１"));
    MakeHousehold(cust);
    ExpectGolden("disposable-form1.txt", DumpOf("可処分所得１"));
    ExpectGolden("disposable-form2.txt", DumpOf("可処分所得２"));
    ExpectGolden("disposable-form5.txt", DumpOf("可処分所得５"));
    ExpectGolden("disposable-form4.txt", DumpOf("可処分所得４"));
    ExpectGolden("disposable-form6.txt", DumpOf("可処分所得６"));
    for (int k = 0; k < 3; ++k) AddMember(cust, "子", "子", CDate(2010, 6, 1));
    ExpectGolden("disposable-form6-six-members.txt", DumpOf("可処分所得６"));
}

TEST_F(DisposableIncomeTest, QuestionnaireSheetsTwoFiveAndFour) {
    MakeHousehold(cust);
    // A seven-digit amount beside six-digit ones and a 0 shows the padding: 3, 5 and 11 spaces
    // fill them up to twelve characters.
    cust.Reschedule.persons[0]->YachinAsLoan = 1234567;
    cust.Reschedule.persons[2]->Birthday = CDate();
    DumpOf("可処分所得２");
    // A reference, not a copy: after each further DumpOf, t shows the new sheet.
    const CTableItem& t = engine.m_table;
    ASSERT_EQ(t.rows, 37);
    ASSERT_EQ(t.columns, 7);
    EXPECT_EQ(t.columnEdges, (std::vector<DWORD>{360, 720, 3441, 5170, 6899, 8628, 10357}));
    EXPECT_EQ(Shown(2, 2), "年　　　　　齢\n\r令和4年４月１日現在");
    EXPECT_EQ(Cell(2, 3), "生　年　月　日");
    EXPECT_EQ(Cell(5, 3), "");  // no birth date
    EXPECT_EQ(Cell(3, 4), "本人");
    EXPECT_EQ(Cell(0, 6), "※");
    EXPECT_EQ(Cell(5, 9), "1,500,000円");
    EXPECT_EQ(Cell(2, 22), " (1) 再生債務者が所有しているか");
    EXPECT_EQ(t.GetCell(2, 22)->fontSize, 15);
    EXPECT_EQ(t.GetCell(3, 9)->fontSize, 16);
    // The debtor's (B) right-aligned in twelve characters; no separate dependant's (B): the blank form.
    EXPECT_EQ(Shown(6, 24), "　は　い・いいえ　 　　　１年間の弁済見込総額　　　　　　　   1,234,567円(B)");
    EXPECT_EQ(Shown(6, 25), "　は　い・いいえ　　　　 １年間の支払見込総額　　　　　　　     720,000円(C)");
    // Rows 29 and 30 take the figures of the son living apart: his loan figure of 480,000 and his
    // rent of 0, which is printed as an amount and not left blank.
    EXPECT_EQ(Shown(6, 29), "　は　い・いいえ　 　　　１年間の弁済見込総額　　　　　　　     480,000円(B)");
    EXPECT_EQ(Shown(6, 30), "　は　い・いいえ　　　 　１年間の支払見込総額　　　　　　　           0円(C)");
    EXPECT_EQ(Shown(6, 21), "再　　　生　　　債　　　務　　　者　　　居　　　住　　　建　　　物");
    EXPECT_EQ(Shown(3, 36), " ⑮ 計画弁済総額の最低基準額（⑭×２）");
    EXPECT_EQ(Cell(6, 36), "-2,600,000円");
    EXPECT_EQ(t.rowHeights[3], -226);
    EXPECT_EQ(t.rowHeights[8], -56);
    EXPECT_EQ(t.rowHeights[21], -283);

    // ５: one row less from the relationship row on, the era in parentheses, one-line questions.
    DumpOf("可処分所得５");
    ASSERT_EQ(t.rows, 36);
    EXPECT_EQ(Shown(2, 2), "年　　　　　齢\n\r(令和4年４月１日現在)");
    EXPECT_EQ(Cell(3, 3), "本人");
    EXPECT_EQ(Cell(2, 23), " (3) 一般弁済期間の全期間を通じてローンの弁済をする予定があるか");
    EXPECT_EQ(t.GetCell(3, 5)->shading, 20);
    EXPECT_EQ(t.GetCell(2, 22)->top, 5);
    EXPECT_EQ(t.GetCell(2, 22)->bottom, 5);

    // ４: check boxes; without a separate dependant the blank forms.
    cust.Reschedule.persons[2]->Bekkyo = 0;
    DumpOf("可処分所得４");
    ASSERT_EQ(t.rows, 37);
    EXPECT_EQ(Shown(6, 22), " □　は　い　→　(2)へ進む　　　　　　　 □　いいえ　→　(4)へ進む");
    EXPECT_EQ(Shown(6, 29), " □　は　い・□　いいえ　　 １年間の弁済見込総額・・・　　　　            円　(B)");
    EXPECT_EQ(Shown(6, 30), " □　は　い・□　いいえ　　 １年間の支払見込総額・・・　　　　            円　(C)");
    EXPECT_TRUE(t.GetCell(1, 22)->hidden);
}

TEST_F(DisposableIncomeTest, QuestionnaireSheetSixHasNoMarkColumn) {
    MakeHousehold(cust);
    // Exactly 1 April, so the caption checked below stays in 令和3年.
    cust.Reschedule.Moushitate = CDate(2021, 4, 1);
    engine.m_gothicFont = 2;
    DumpOf("可処分所得６");
    const CTableItem& t = engine.m_table;
    ASSERT_EQ(t.rows, 36);
    ASSERT_EQ(t.columns, 6);
    // The edges of sheet ２ without the one at 720: a column here has an index one lower than
    // there.
    EXPECT_EQ(t.columnEdges, (std::vector<DWORD>{360, 3441, 5170, 6899, 8628, 10357}));
    for (int r = 0; r < t.rows; ++r) {
        // Only in these rows is column 0 a cell of its own; in the others it is hidden and joined
        // to the cell on its right.
        const bool open = r == 7 || r == 14 || r == 33 || (r >= 19 && r <= 29);
        EXPECT_EQ(t.GetCell(0, r)->hidden != 0, !open) << "row " << r;
        // Hidden cells are checked as well, so a mark or a wrong font cannot stay behind in a
        // joined cell.
        for (int c = 0; c < t.columns; ++c) {
            EXPECT_EQ(Cell(c, r).Find("※"), -1) << c << "," << r;
            EXPECT_EQ(t.GetCell(c, r)->fontSize, 18);
            EXPECT_EQ(t.GetCell(c, r)->font, 2);
        }
    }
    EXPECT_EQ(Shown(1, 2), "年　　　　　齢\n\r(令和3年４月１日現在)");
    // The row holds the full income, the label for halving it, and the half without its remainder.
    EXPECT_EQ(Cell(2, 8), "3,000,001円");
    EXPECT_EQ(Cell(3, 8), "①÷２＝");
    EXPECT_EQ(Cell(4, 8), "1,500,000円");
    EXPECT_EQ(Cell(1, 17), " ⑨ 冬季特別生活費の額");
    EXPECT_EQ(Cell(1, 19), "政令の住居費の額");
    EXPECT_EQ(Cell(1, 22), " (2) 競売又は任意売却により建物の\n     所有権を失う可能性があるか");
    EXPECT_EQ(Shown(5, 22), "　は　い　→(3)・(4)は記載しない　　　　　いいえ→(3)へ進む（(4)は記載しない）");
    EXPECT_EQ(t.GetCell(1, 22)->right, 5);
    EXPECT_EQ(t.GetCell(2, 22)->left, 5);
    EXPECT_EQ(t.rowHeights[0], -419);
    EXPECT_EQ(t.rowHeights[20], -283);
}

TEST_F(DisposableIncomeTest, FramedSheetOne) {
    MakeHousehold(cust);
    cust.Reschedule.persons[0]->Relation = "";
    // Must be set before DumpOf, as the cells take the font number while the sheet is written; the
    // check on font 3 below relies on it.
    engine.m_gothicFont = 3;
    DumpOf("可処分所得１");
    const CTableItem& t = engine.m_table;
    ASSERT_EQ(t.rows, 46);
    EXPECT_EQ(t.columnEdges, (std::vector<DWORD>{351, 975, 3641, 5276, 6912, 8547, 10183}));
    EXPECT_EQ(Cell(0, 2), "※");
    EXPECT_EQ(Shown(2, 2), "年齢（令和4年４月１日現在）");
    EXPECT_EQ(Cell(3, 3), "本　人");  // whatever the debtor's relationship text
    EXPECT_EQ(t.GetCell(3, 4)->diagonalUp, 1);
    EXPECT_EQ(Cell(2, 13), "⑥ １年間当たりの手取収入額");
    EXPECT_EQ(Cell(4, 13), "←（①－⑤）÷２");
    // This sheet letters the resulting housing cost (C), where the first sheet has (D) for the
    // same 600,000.
    EXPECT_EQ(Cell(3, 18), "600,000円(C)");
    EXPECT_EQ(Shown(6, 20), "再　生　債　務　者　居　住　建　物（(A),(B)の低い方の額を(C)に記載する。）");
    EXPECT_EQ(Cell(1, 22), "※(1)");
    // The debtor's loan figure is printed beside a box that stays unticked, although he is not
    // marked as owning a house.
    EXPECT_EQ(Shown(6, 25), "　　　　　　　　　　　　　□はい→１年間の弁済見込額　480,000円(B)");
    // The rent sentences end in 円(B) as the form has them; the son living apart pays no rent.
    EXPECT_EQ(Shown(6, 28), "　　　　　　　　　　　　　□はい→１年間の支払見込総額　720,000円(B)");
    EXPECT_EQ(Shown(6, 38), "　　　　　　　　　　　　　□はい→１年間の支払見込総額　0円(B)");
    EXPECT_EQ(Shown(3, 45), "⑮ 可処分所得額の２年分（⑭×２）");
    EXPECT_EQ(Cell(6, 45), "-2,600,000円");
    EXPECT_TRUE(t.GetCell(3, 45)->style & 1);   // ⑮'s caption bold
    EXPECT_FALSE(t.GetCell(3, 44)->style & 1);  // ⑭'s not
    // The outer frame: the left side of column 0 and the right side of the last column both have
    // 17.
    EXPECT_EQ(t.GetCell(0, 0)->left, 17);
    EXPECT_EQ(t.GetCell(6, 30)->right, 17);
    EXPECT_EQ(t.GetCell(0, 30)->font, 3);

    // Without a separate dependant: the blank amount forms.
    cust.Reschedule.persons[2]->Bekkyo = 0;
    DumpOf("可処分所得１");
    EXPECT_EQ(Shown(6, 35), "　　　　　　　　　　　　　□はい→１年間の弁済見込額　　　　　　　円(B)");
    EXPECT_EQ(Shown(6, 38), "　　　　　　　　　　　　　□はい→１年間の支払見込総額　　　　　　円(B)");
}

}  // namespace
