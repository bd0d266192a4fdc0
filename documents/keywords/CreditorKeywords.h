// The 債権者の keywords: the current claim of the case (the engine sets it before it fills a
// template for one creditor), its creditor and head office, amounts, history summaries, account,
// guarantors and the lawsuit of the bankruptcy data.
#pragma once

#include "core/String.h"

class CCust;
class CHonten;
class CReplaceDoc;
class CSaikens;

// The head office of a creditor, for the keywords that look one up. The default asks the master
// lists (head-office list through the creditor list).
class IHeadOfficeFinder {
public:
    virtual ~IHeadOfficeFinder() = default;
    virtual const CHonten* FindHeadOffice(const CSaikens& claim);
};

// field: the keyword less 債権者の. 1 plain text; 0 with an empty value when the case has no
// current claim. offices may be null (the master lists).
int ReplaceCreditorKeyword(CReplaceDoc& engine, const CString& field, CString& value, CCust* cust,
                           IHeadOfficeFinder* offices = nullptr);
// 名称, 郵便番号, 住所, 代表者名, 登録番号 of a head office; other fields empty. Always 1.
int ReplaceHeadOfficeKeyword(const CString& field, CString& value, const CHonten& office);
