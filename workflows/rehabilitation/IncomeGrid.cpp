/*
 * Fills a household's first entry and place names, and lays the stored income and cost figures out
 * as a grid of texts. Apart from the yearly net income, the deduction sum and the housing cost
 * after the answers, the grid recomputes no amounts: it shows what the living-cost computation
 * left in the persons and the case. Person i stands in column i + 1, and entry 0 is treated as the
 * debtor throughout. Row numbers are written out as literals, so the label table and the cell
 * assignments must change together.
 */
#include "workflows/rehabilitation/IncomeGrid.h"

#include <algorithm>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "common/Prefecture.h"
#include "common/TextConvert.h"
#include "model/Cust.h"

namespace {

struct IncomeRow {
    const char* label;
    COLORREF colour;
};

// The position in this table is the grid row: entry 8 labels the cells written by g.At(8, c). A
// row inserted here shifts every later literal in BuildDisposableIncomeGrid, including the limit
// of 7 that separates centred texts from right-aligned amounts.
const IncomeRow kIncomeRows[kIncomeGridRows] = {
    {"", RGB(0, 128, 255)},
    {"氏名", RGB(0, 128, 255)},
    {"年齢", RGB(0, 128, 255)},
    {"続柄", RGB(0, 128, 255)},
    {"同居/別居", RGB(0, 128, 255)},
    {"都道府県", RGB(0, 128, 255)},
    {"市町村名", RGB(0, 128, 255)},
    {"区分", RGB(0, 128, 255)},
    {"過去２年の収入合計額", RGB(255, 255, 128)},
    {"上記期間の所得税相当額", RGB(255, 255, 128)},
    {"上記期間の住民税相当額", RGB(255, 255, 128)},
    {"上記期間の社会保険料相当額", RGB(255, 255, 128)},
    {"収入合計から控除する額", RGB(255, 255, 128)},
    {"１年間あたりの手取り収入額", RGB(255, 255, 128)},
    {"個人別生活費", RGB(128, 255, 128)},
    {"世帯別生活費", RGB(128, 255, 128)},
    {"冬期特別生活費", RGB(128, 255, 128)},
    {"住居費", RGB(128, 255, 128)},
    {"勤労必要経費の額", RGB(128, 255, 128)},
    {"１年分の費用額", RGB(128, 255, 128)},
    {"１年あたりの可処分所得", RGB(255, 128, 128)},
    {"計画弁済総額の最低基準額", RGB(255, 128, 128)},
};

CString IncomeAmount(LONGLONG v) { return FormatAmount(v); }

}  // namespace

int AgeOnReferenceDate(const CDate& birth, int referenceYear) {
    int age = referenceYear - birth.GetYear();
    // Born on 1 April 1980, a person is 40 for the reference year 2020; born on 2 April 1980, 39.
    if (birth.GetMonth() > 4 || (birth.GetMonth() == 4 && birth.GetDay() > 1)) --age;
    return age;
}

void DeriveHouseholdPlaces(CResche& r) {
    for (INT_PTR i = 0; i < r.persons.GetSize(); ++i) {
        CPerson& p = *r.persons[i];
        // Declared inside the loop, so no place found for one person can carry over to the next.
        CString prefecture, municipality;
        FindMunicipality(p.Address, prefecture, municipality);
        p.Pref = prefecture;
        p.City = municipality;
    }
}

void EnsureDebtorEntry(CCust& cust) {
    CResche& r = cust.Reschedule;
    if (r.persons.GetSize() > 0) return;
    auto* p = new CPerson;
    p->Name = cust.Name;
    p->Bekkyo = 0;
    // The debtor owns the home only where a housing loan was filed against them.
    p->HaveHouse = 0;
    // Claims marked deleted do not count, and the loop ends at the first housing loan it finds.
    for (INT_PTR i = 0; i < r.claims.GetSize() && !p->HaveHouse; ++i)
        if (r.claims[i]->deleted == 0 && r.claims[i]->Kubun == 1) p->HaveHouse = 1;
    p->LostHouse = 0;
    p->YachinAsLoan = 0;
    // Read as the case keeps it (full-width figures among them): the case's text is the clerk's.
    CDate birth;
    // When the stored text is no date, the birthday stays as the new entry was constructed.
    if (ReadStoredDate(cust.Birthday, birth)) p->Birthday = birth;
    p->Address = cust.Address1;
    p->Relation = "本人";
    r.persons.Add(p);
}

// With a standard of 600,000 and a rent of 480,000 a tenant is left 480,000; with a rent of
// 700,000, the standard. ComputeCosts in LifeCost.cpp applies the same rule to the yearly total,
// so a change to one needs the other, or the housing row no longer adds up to the total shown.
int HousingCostAfterAnswers(int standard, int ownsHome, int mayLose, int loan, int rent) {
    if (ownsHome == 0) return std::min(standard, rent);
    if (mayLose == 0) return std::min(standard, loan);
    return standard;
}

CRehabPlanGrid BuildDisposableIncomeGrid(const CCust& cust, int referenceYear) {
    const CResche& r = cust.Reschedule;
    const int persons = (int)r.persons.GetSize();
    CRehabPlanGrid g;
    g.rows = kIncomeGridRows;
    g.cols = 1 + std::max(persons, (int)kIncomeGridMinPersons);
    g.cells.resize((size_t)g.rows * (size_t)g.cols);
    for (int row = 0; row < g.rows; ++row) {
        CRehabGridCell& label = g.At(row, 0);
        label.text = kIncomeRows[row].label;
        label.back = kIncomeRows[row].colour;
        label.align = CRehabGridCell::alignCentre;
        for (int c = 1; c < g.cols; ++c)
            g.At(row, c).align = row <= 7 ? CRehabGridCell::alignCentre : CRehabGridCell::alignRight;
    }
    for (int c = 1; c < g.cols; ++c) g.At(0, c).text = c == 1 ? "再生債務者" : "被扶養者";
    const LONGLONG deductions = (LONGLONG)r.IncomeTax + r.CityTax + r.InsureTax;
    // The figures cover two years, so the deductions come off before halving: 8,000,000 less
    // 1,400,000 gives 6,600,000, shown as 3,300,000 a year.
    const LONGLONG net = ((LONGLONG)r.IncomeTwoYear - r.InsureTax - r.CityTax - r.IncomeTax) / 2;
    for (int i = 0; i < persons; ++i) {
        const CPerson& p = *r.persons[i];
        const int c = i + 1;
        const bool debtor = i == 0;
        const bool apart = !debtor && p.Bekkyo != 0;
        g.At(1, c).text = p.Name;
        const int age = AgeOnReferenceDate(p.Birthday, referenceYear);
        // No age outside a life: a reference year the petition date cannot have, or a birth after it.
        if (age >= 0 && age < 130) g.At(2, c).text = age == 0 ? CString("歳") : CString::Printf("%d歳", age);
        g.At(3, c).text = p.Relation;
        if (!debtor) g.At(4, c).text = apart ? "別居" : "同居";
        // Row 4 must be filled before this test. The debtor's cell was left blank and so passes,
        // as does a person living apart; only those sharing the debtor's home get no place of
        // their own.
        if (g.At(4, c).text != "同居") {
            g.At(5, c).text = p.Pref;
            CString city = p.City;
            // A merger the user resolved for this address shows the former municipality chosen.
            if (!r.regionFormerName.IsEmpty() && r.regionKey == p.Address) city += "(旧" + r.regionFormerName + ")";
            g.At(6, c).text = city;
        }
        // A class of 0 means that none has been stored yet, so the unit appears without a number.
        g.At(7, c).text = p.Kubun == 0 ? CString("区") : CString::Printf("%d区", p.Kubun);
        if (debtor) {
            g.At(8, c).text = IncomeAmount(r.IncomeTwoYear);
            g.At(9, c).text = IncomeAmount(r.IncomeTax);
            g.At(10, c).text = IncomeAmount(r.CityTax);
            g.At(11, c).text = IncomeAmount(r.InsureTax);
            g.At(12, c).text = IncomeAmount(deductions);
            g.At(13, c).text = IncomeAmount(net);
        }
        g.At(14, c).text = IncomeAmount(p.CostPerson);
        // These costs arise once per household, so they appear for the debtor and for each person
        // living apart, the same condition under which ComputeCosts fills them.
        if (debtor || apart) {
            g.At(15, c).text = IncomeAmount(p.CostFamily);
            g.At(16, c).text = IncomeAmount(p.CostHeater);
            g.At(17, c).text = IncomeAmount(
                HousingCostAfterAnswers(p.YachinInLaw, p.HaveHouse, p.LostHouse, p.YachinAsLoan, p.YachinAsRent));
        }
        if (debtor) g.At(18, c).text = IncomeAmount(p.CostJob);
        g.At(19, c).text = IncomeAmount(p.CostSum);
        if (debtor) g.At(20, c).text = IncomeAmount(r.Payable);
        // The plan minimum goes into the last person's column, which is the debtor's own when the
        // household has one entry.
        if (i == persons - 1) g.At(21, c).text = IncomeAmount(r.TotalPay);
    }
    return g;
}
