// The office and user keywords (利用者の, and 弁護士の / 司法書士の after the router's profession
// test), and the account and court sub-keywords that several groups share.
#pragma once

#include "core/String.h"

class CAccount;
class CCourt;
class CEnv;

// field: the keyword less its group prefix; taxRate the application's consumption-tax option
// (0: none). A field it does not know leaves value empty. Always plain text (1).
int ReplaceUserKeyword(const CString& field, CString& value, const CEnv& env, int taxRate);
// field: the sub-keyword after 口座の. Always plain text (1).
int ReplaceAccountKeyword(const CString& field, CString& value, const CAccount& account);
// field: the sub-keyword after 裁判所の. Always plain text (1).
int ReplaceCourtFieldKeyword(const CString& field, CString& value, const CCourt& court);
