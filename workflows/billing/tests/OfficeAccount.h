// The office's own bank account of the billing tests: the payer of the transfer files they make.
#pragma once

#include "model/Account.h"

inline void FillOfficeAccount(CAccount& a) {
    a.BankName = "みずほ銀行";
    a.BankCode = "0001";
    a.BankYomi = "ﾐｽﾞﾎ";
    a.SubName = "本店";
    a.SubCode = "001";
    a.SubYomi = "ﾎﾝﾃﾝ";
    a.Kind = "普通";
    a.Number = "1234567";
    a.Yomi = "ｼﾞﾑｼﾖ";
    a.ExtraNumber = "1";
}
