// The bank accounts of the billing tests: the office's own (the payer of the transfer files they make)
// and a creditor's at one sample branch.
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

inline void FillCreditorAccount(CAccount& a, const char* number, const char* yomi) {
    a.BankName = "三井住友銀行";
    a.BankCode = "0009";
    a.SubName = "新宿支店";
    a.SubCode = "221";
    a.Kind = "普通";
    a.Number = number;
    a.Yomi = yomi;
}
