// CAccount: a Japanese bank account (bank, branch, kind, number, holder), embedded in the case,
// in every claim and in the office settings.
#pragma once

#include "core/Archive.h"
#include "core/Object.h"
#include "core/String.h"

class CAccount : public CObject {
    DECLARE_SERIAL(CAccount)
public:
    CAccount() = default;
    CAccount(const CAccount&) = delete;
    CAccount& operator=(const CAccount&) = delete;
    ~CAccount() override = default;

    void CopyFrom(const CAccount& src);
    // As CopyFrom, taking src's texts; src is left to be thrown away.
    void MoveFrom(CAccount& src);
    void Serialize(CArchive& ar) override;

    // 1 when a field needed for a remittance is empty (codes and the extra number are optional).
    int IsIncomplete() const;
    // "bank branch kind number holder" and "(reading)" right after the holder when there is one.
    CString GetDisplayText() const;

    BYTE version = 1;
    CString BankName;
    CString BankYomi;
    CString BankCode;
    CString SubName;
    CString SubYomi;
    CString SubCode;
    CString Kind;
    CString Number;
    CString Meigi;
    CString Yomi;
    BYTE ExtraKind = 0;  // 0 none, 1 受託番号, other 契約者番号
    CString ExtraNumber;
};
