// The resolver families that are built so far; the others answer every field with the empty text.
#pragma once

#include "documents/keywords/DateKeywords.h"
#include "documents/keywords/KeywordRouter.h"

class CKeywordFamilies : public IKeywordFamilies {
public:
    int ReplaceDateKeyword(CReplaceDoc& engine, const CString& field, CString& value) override;

    CReportPeriod period;
};

// The families the router uses when none are installed.
CKeywordFamilies& DefaultKeywordFamilies();
