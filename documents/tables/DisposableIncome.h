// The disposable-income sheets of wage-earner rehabilitation: the numbered steps from the income of
// two years to the disposable income, one column per household member.
#pragma once

#include <vector>

#include "core/String.h"
#include "documents/tables/TableFrame.h"

class CCust;
class CDate;
class CPerson;
class CReplaceDoc;
class CResche;

// 可処分所得表, １ to ６; any other name is not the writer's.
TableResult WriteDisposableIncome(CReplaceDoc& engine, const CString& name, CString& value, CCust* cust);

// The household as the sheets see it: the debtor first (a blank record for an empty list).
struct CDisposableHousehold {
    std::vector<const CPerson*> members;
    int columns = 4;  // n', at least 4

    explicit CDisposableHousehold(const CResche& r);
    const CPerson* At(int i) const { return i < (int)members.size() ? members[(size_t)i] : nullptr; }
    const CPerson& Debtor() const { return *members[0]; }
    // The debtor and the dependants living apart carry the household's own costs.
    bool HouseholdLevel(int i) const { return At(i) && (i == 0 || IsSeparate(i)); }
    bool IsSeparate(int i) const;
    const CPerson* FirstSeparate() const;
};

// The amount text of a figure with its suffix ("円", "円(D)", ...).
CString DisposableYen(LONGLONG v, const char* suffix = "円");

// 可処分所得１, ２, ５, ４ and ６: the sheets with the housing questionnaire; false for another name.
bool WriteDisposableQuestionnaireSheet(CReplaceDoc& engine, const CString& name, CString& value, const CCust& cust);

// 可処分所得３: paragraphs and small tables, one attachment per further household; false for
// another name.
bool WriteDisposableForm3(CReplaceDoc& engine, const CString& name, CString& value, const CCust& cust);

// The rules every sheet shares.
// The year of the next 1 April on or after the planned submission date; 0 without a date.
int DisposableBaseYear(const CDate& submission);
// "令和%d年４月１日現在" (from 2020) or "平成%d年４月１日現在"; the era year left blank without a year.
CString DisposableYearCaption(int baseYear);
// The age on 1 April of the base year and "歳"; empty without a birth year or base year.
CString DisposableAgeText(const CPerson& member, int baseYear);
// The housing cost of a household-level member from (A), (B), (C) and its ownership flags.
int DisposableHousingCost(const CPerson& member);
// "有" with a home-loan plan or an owned dwelling, else "無".
CString DisposableLoanMark(const CResche& resche, const CPerson& debtor);
// The yearly loan repayment with "円(B)": the home-loan plans' yearly average, the debtor's (B)
// when he owns the dwelling, or the blank form.
CString DisposableLoanText(const CResche& resche, const CPerson& debtor);
// Rent: "有" / "無" and the yearly rent with "円(C)" or the blank form; member may be null.
CString DisposableRentMark(const CPerson* member);
CString DisposableRentText(const CPerson* member);
