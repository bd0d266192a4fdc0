#include "documents/keywords/KeywordFamilies.h"

int CKeywordFamilies::ReplaceDateKeyword(CReplaceDoc&, const CString& field, CString& value) {
    CDate today;
    today.SetToday();
    return ::ReplaceDateKeyword(field, value, today, period);
}

int CKeywordFamilies::ReplaceDebtorKeyword(CReplaceDoc& engine, const CString& field, CString& value, CCust* cust) {
    return ::ReplaceDebtorKeyword(engine, field, value, cust, debtorWriters);
}

CKeywordFamilies& DefaultKeywordFamilies() {
    static CKeywordFamilies families;
    return families;
}
