// The 債権者の keywords: the current claim of the case (the engine sets it before it fills a
// template for one creditor), its creditor and head office, amounts, history summaries, account,
// guarantors and the lawsuit of the bankruptcy data.
#pragma once

#include "core/String.h"

class CCust;
class CCourt;
class CHonten;
class CReplaceDoc;
class CSaikens;

// The master records the creditor keywords look up. The default asks the master lists (which
// reload a list whose file changed).
class ICreditorMasters {
public:
    virtual ~ICreditorMasters() = default;
    // The creditor's head office, through the creditor list.
    virtual const CHonten* FindHeadOffice(const CSaikens& claim);
    virtual const CCourt* FindCourt(int courtId);
};

// field: the keyword less 債権者の. 1 plain text; 0 with an empty value when the case has no
// current claim. masters may be null (the master lists).
int ReplaceCreditorKeyword(CReplaceDoc& engine, const CString& field, CString& value, CCust* cust,
                           ICreditorMasters* offices = nullptr);
// 名称, 郵便番号, 住所, 代表者名, 登録番号 of a head office; other fields empty. Always 1.
int ReplaceHeadOfficeKeyword(const CString& field, CString& value, const CHonten& office);
