// The resolver families that are built so far; the others answer every field with the empty text.
#pragma once

#include "documents/keywords/CreditorKeywords.h"
#include "documents/keywords/DateKeywords.h"
#include "documents/keywords/DebtorKeywords.h"
#include "documents/keywords/KeywordRouter.h"

class CKeywordFamilies : public IKeywordFamilies {
public:
    // The signed-in user's settings record and the application's tax option.
    int ReplaceUserKeyword(CReplaceDoc& engine, const CString& field, CString& value) override;
    int ReplaceDebtorKeyword(CReplaceDoc& engine, const CString& field, CString& value, CCust* cust) override;
    int ReplaceCreditorKeyword(CReplaceDoc& engine, const CString& field, CString& value, CCust* cust) override;
    int ReplaceHousingLoanCreditorKeyword(CReplaceDoc& engine, const CString& field, CString& value,
                                          CCust* cust) override;
    // Relative to the document's own day and the engine's report period.
    int ReplaceDateKeyword(CReplaceDoc& engine, const CString& field, CString& value) override;
    // The reports over all debtors, through the debtor writers.
    int ReplaceReportKeyword(CReplaceDoc& engine, const CString& field, CString& value) override;
    CString UserTitle() const override;

    IDebtorWriters* debtorWriters = nullptr;   // not owned; null: the stubs
    ICreditorMasters* creditorMasters = nullptr;  // not owned; null: the master lists
};

// The families the router uses when none are installed.
CKeywordFamilies& DefaultKeywordFamilies();
