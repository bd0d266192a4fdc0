#include "documents/keywords/KeywordFamilies.h"

#include "documents/engine/ReplaceDoc.h"
#include "documents/keywords/HousingLoanKeywords.h"
#include "documents/keywords/UserKeywords.h"
#include "model/AppServices.h"
#include "model/Env.h"

int CKeywordFamilies::ReplaceUserKeyword(CReplaceDoc&, const CString& field, CString& value) {
    return ::ReplaceUserKeyword(field, value, UserEnv().env, OptionWords().tax);
}

CString CKeywordFamilies::UserTitle() const { return UserEnv().env.Shokushu; }

int CKeywordFamilies::ReplaceDateKeyword(CReplaceDoc& engine, const CString& field, CString& value) {
    CDate today;
    struct tm t = {};
    if (JapanBreakDown(engine.DocumentNow(), &t)) today = CDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return ::ReplaceDateKeyword(field, value, today, CReportPeriod{engine.m_periodStart, engine.m_periodEnd});
}

int CKeywordFamilies::ReplaceDebtorKeyword(CReplaceDoc& engine, const CString& field, CString& value, CCust* cust) {
    return ::ReplaceDebtorKeyword(engine, field, value, cust, debtorWriters, creditorMasters);
}

int CKeywordFamilies::ReplaceReportKeyword(CReplaceDoc& engine, const CString& field, CString& value) {
    static IDebtorWriters stubs;
    return (debtorWriters ? *debtorWriters : stubs).WriteReport(engine, field, value);
}

int CKeywordFamilies::ReplaceCreditorKeyword(CReplaceDoc& engine, const CString& field, CString& value, CCust* cust) {
    return ::ReplaceCreditorKeyword(engine, field, value, cust, creditorMasters);
}

int CKeywordFamilies::ReplaceHousingLoanCreditorKeyword(CReplaceDoc& engine, const CString& field, CString& value,
                                                         CCust* cust) {
    return ::ReplaceHousingLoanCreditorKeyword(engine, field, value, cust);
}

CKeywordFamilies& DefaultKeywordFamilies() {
    static CKeywordFamilies families;
    return families;
}
