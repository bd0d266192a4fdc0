// The rehabilitation keywords: every debtor keyword beginning with 再生, 住特 or 別除. One resolver
// looks the name up in the keyword groups (property, claims, repayment figures and clauses,
// repayment lists, case figures) and ends it with a text or a table.
#pragma once

#include <vector>

#include "core/String.h"
#include "documents/tables/TableFrame.h"

class CCust;
class CDate;
class CReplaceDoc;
class CResche;

// What a rehabilitation keyword is given: the engine, the case, its rehabilitation data and the
// value to fill; variant tells apart the names one writer serves.
struct CRehabCall {
    CReplaceDoc& engine;
    const CCust& cust;
    const CResche& resche;
    CString& value;
    int variant;
    int family = 0;  // the pattern members: 1 after 再生小額毎月の, 2 after 再生小額隔月の
};
using RehabWriter = TableResult (*)(CRehabCall& call);

struct CRehabKeyword {
    const char* name;
    RehabWriter write;
    int variant;
};

// The keyword groups in the resolver's order; each ends with {nullptr}.
const CRehabKeyword* RehabPropertyKeywords();     // after "再生財産の"
const CRehabKeyword* RehabClaimKeywords();        // claim totals and the secured-claim lists
const CRehabKeyword* RehabRepaymentKeywords();    // the repayment figures and clauses
const CRehabKeyword* RehabPatternMembers();       // after "再生小額毎月の" / "再生小額隔月の"
const CRehabKeyword* RehabPatternKeywords();      // intervals, bonuses, the method clauses
const CRehabKeyword* RehabListKeywords();         // the repayment list and its variants
const CRehabKeyword* RehabDetailKeywords();       // the repayment detail tables 8, 1, 7, 2, 3, 6 and 9
const CRehabKeyword* RehabCreditorTableKeywords(); // transfer list, repayment table, claim list
const CRehabKeyword* RehabCaseKeywords();         // case figures, rates, dates, commissioner
const CRehabKeyword* RehabInventoryKeywords();    // the property and mortgage inventories

// Property list layout k (0 預金一覧１ ... 15 不動産一覧２) of the case into the engine's table model.
void WriteRehabPropertyTable(CReplaceDoc& engine, const CCust& cust, int layout);
// The active claims (no deleted mark) among the first n of the case's rehabilitation claims.
int CountActiveClaimsBefore(const CCust& cust, int n);
// The decimals of the rate keywords: the RateKeta option word.
int RehabRateDecimals();
// A rate with 2 to 10 decimals (fewer asked give 2, more give 10).
CString FormatRehabRate(double rate, int decimals);
// A procedure date by the date style, or the blank form for an unset one.
CString RehabDateText(const CDate& date);

// Names of every group (the prefix families with their prefix), for the catalogue checks.
std::vector<CString> RehabKeywordNames();

// The resolver: a table (the value holds it), a text (the value), or, for an unknown name, a text
// left empty.
TableResult WriteRehabTables(CReplaceDoc& engine, const CString& name, CString& value, CCust* cust);
