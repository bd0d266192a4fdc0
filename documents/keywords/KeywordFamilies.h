// The resolver families that are built so far; the others answer every field with the empty text.
#pragma once

#include "documents/keywords/DateKeywords.h"
#include "documents/keywords/DebtorKeywords.h"
#include "documents/keywords/KeywordRouter.h"

class CKeywordFamilies : public IKeywordFamilies {
public:
    int ReplaceDebtorKeyword(CReplaceDoc& engine, const CString& field, CString& value, CCust* cust) override;
    int ReplaceDateKeyword(CReplaceDoc& engine, const CString& field, CString& value) override;

    CReportPeriod period;
    IDebtorWriters* debtorWriters = nullptr;  // not owned; null: the stubs
};

// The families the router uses when none are installed.
CKeywordFamilies& DefaultKeywordFamilies();
