#include "documents/keywords/KeywordFamilies.h"

int CKeywordFamilies::ReplaceDateKeyword(CReplaceDoc&, const CString& field, CString& value) {
    CDate today;
    today.SetToday();
    return ::ReplaceDateKeyword(field, value, today, period);
}

CKeywordFamilies& DefaultKeywordFamilies() {
    static CKeywordFamilies families;
    return families;
}
