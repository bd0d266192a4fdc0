// The 住特債権者の keywords: the housing-loan special clause of one housing-loan entry of the case.
#pragma once

#include "core/String.h"

class CCust;
class CReplaceDoc;

// field: the keyword less 住特債権者の. Always plain text (1); empty without housing-loan entries.
// The entry is the engine's chosen one, else the case's first, whose claim then becomes the
// current claim for the rest of the document.
int ReplaceHousingLoanCreditorKeyword(CReplaceDoc& engine, const CString& field, CString& value, CCust* cust);
