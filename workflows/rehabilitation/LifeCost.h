// Living-cost standards of wage-earner rehabilitation: the four tables read from the OTHER folder,
// the region class and the winter and housing standards of an address (municipal mergers resolved
// through the merger list and a question), and the disposable income of a case.
#pragma once

#include <vector>

#include "core/String.h"
#include "model/Cust.h"
#include "model/Resche.h"
#include "workflows/rehabilitation/RehabPlan.h"

// One region row: a prefecture, a municipality (or 該当無し for the rest of the prefecture), its
// class 1-6 and the housing and winter standards by household size (yen per year).
class CKubunCost {
public:
    CString prefecture;
    CString municipality;
    int regionClass = 0;
    int housing[3] = {};  // 1 person, 2 to 6 persons, 7 or more
    int winter[4] = {};   // 1, 2, 3, 4 or more persons
};

// A row of seven numbers: a key, then the amounts for region classes 1 to 6.
class CCostRow {
public:
    int key = 0;
    int amounts[6] = {};
    // The amount for class 1-6; 0 outside.
    int ForClass(int regionClass) const {
        return regionClass >= 1 && regionClass <= 6 ? amounts[regionClass - 1] : 0;
    }
};
class CPersonCost : public CCostRow {};  // key: the lowest age of the band
class CFamilyCost : public CCostRow {};  // rows for 1, 2, 3, 4 or more persons
class CJobCost : public CCostRow {};     // row 1 below 2,000,000 yen a year, row 3 from it

class CLifeCost {
public:
    // A line, its line end counted as one byte, holds at most this many bytes.
    static constexpr int kMaxLineBytes = 1023;
    static constexpr int kMaxRows = 100000;
    static constexpr long kMaxFileBytes = 16 * 1024 * 1024;

    // Reads KubunCost.csv, PersonCost.csv, FamilyCost.csv and JobCost.csv of folder in this order.
    // A file that cannot be opened is told and stops the reading (the files before stay loaded);
    // a line too long is told with its file and line and not read. False when anything was missed.
    bool Load(const CString& folder, const CAsker& ask);
    // Every table has rows.
    bool IsComplete() const;
    // Loads from the program's OTHER folder when a table is empty (not while a computation that has
    // just tried holds the tables, so a missing file is told once).
    void EnsureLoaded(const CAsker& ask);
    void Clear();
    bool holdLoaded = false;

    std::vector<CKubunCost> kubun;
    std::vector<CPersonCost> person;
    std::vector<CFamilyCost> family;
    std::vector<CJobCost> job;
};

// The tables of the run, read on first use.
CLifeCost& LifeCost();

// The first KubunCost row of the address (its prefecture; the municipality at the start of the
// rest, else the prefecture's 該当無し row); the tables are loaded first when a table is empty.
// Region class 0 without a message when no row matches; the winter and housing standards tell
// "該当するものはありません" and give 0. An address without a prefecture is told and gives 0.
int LookupRegionClass(CLifeCost& costs, const CString& address, const CAsker& ask);
int LookupWinterCost(CLifeCost& costs, const CString& address, int householdSize, const CAsker& ask);
int LookupHousingCost(CLifeCost& costs, const CString& address, int householdSize, const CAsker& ask);

// The same with municipal mergers resolved: where the former municipalities differ, the user
// chooses one (env.chooseCity); the choice is remembered in r for that address until the case is
// closed, and the three resolutions share it.
int ResolveRegionClass(CResche& r, CLifeCost& costs, const CString& address, const CRehabEnv& env);
int ResolveWinterCost(CResche& r, CLifeCost& costs, const CString& address, int householdSize, const CRehabEnv& env);
int ResolveHousingCost(CResche& r, CLifeCost& costs, const CString& address, int householdSize, const CRehabEnv& env);

// Year of the first 1 April on or after the date; 0 for an empty date.
int ReferenceYear(const CDate& petition);
// A year a petition date can bear (1970 to 2100): a text that reads as another year ("8/2/2" is the
// year 8) names no petition date, and the ages counted from it would be below zero or past any table.
bool IsPetitionYear(int year);

// The five cost components and the total of every person for the year and the yearly income.
// False after a message naming the cause (a region class not found, a table too short, a figure
// out of range); the persons are then unchanged.
bool ComputeLivingCosts(CResche& r, int referenceYear, int yearlyIncome, CLifeCost& costs, const CRehabEnv& env);

// The disposable-income sheet's computation: the debtor's entry from the case, the living costs of
// every household at the petition date, the yearly disposable income and twice it as the minimum
// plan total. False when stopped: nothing is stored.
bool ComputeDisposableIncome(CCust& cust, const char* petitionDate, CLifeCost& costs, const CRehabEnv& env);
