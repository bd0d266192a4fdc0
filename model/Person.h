// Records of the rehabilitation data's lists: household members, filed claims and the plan
// schedule of each claim.
#pragma once

#include "core/Archive.h"
#include "core/Collections.h"
#include "core/Object.h"
#include "core/String.h"
#include "model/Date.h"

// One member of the debtor's household for the disposable-income sheet.
class CPerson : public CObject {
    DECLARE_SERIAL(CPerson)
public:
    CPerson() = default;
    ~CPerson() override = default;
    void CopyFrom(const CPerson& src);
    // Written as held; read with no version test.
    void Serialize(CArchive& ar) override;

    // Smallest form on disk: every text empty.
    static constexpr int kMinDiskSize = 61;

    BYTE version = 1;
    CString Name;
    CDate Birthday;
    CString Relation;
    int Bekkyo = 0;  // lives apart: heads a household unit of its own
    CString Address;
    CString Pref;
    CString City;
    int Kubun = 0;
    int CostPerson = 0;
    int CostFamily = 0;
    int CostHeater = 0;
    int HaveHouse = 0;
    int LostHouse = 0;
    int YachinInLaw = 0;
    int YachinAsLoan = 0;
    int YachinAsRent = 0;
    int CostJob = 0;
    int CostSum = 0;
};

// One filed rehabilitation claim with its acknowledgement. Versions 1 to 5 read, 5 written.
class CSaiItem : public CObject {
    DECLARE_SERIAL(CSaiItem)
public:
    CSaiItem();
    ~CSaiItem() override = default;
    void CopyFrom(const CSaiItem& src);
    void Serialize(CArchive& ar) override;

    static constexpr BYTE kVersion = 5;
    static constexpr int kMinDiskSize = 24;  // version 1, texts empty

    BYTE version = kVersion;
    int claimId = 0;
    CString Kind;
    int Val = 0;
    CString OtherVal;
    int Ninpi = 0;
    int Igiari = 0;
    int Iginashi = 0;
    CString Comment;
    // version 2
    BYTE Kubun = 0;  // 0 ordinary, 1 housing loan, 2 with a right of separate satisfaction
    int Mikomarerugaku = 0;
    CString Cause;
    CString MortgageAim;
    int Songai = 0;
    int enforceableTitle = 0;
    CString CreditNumber;
    CString SaikenNumber;
    int Ganpon = 0;
    // version 3
    CString Igiriyu;
    CString Todokedebi;
    // version 4
    CString Igimoushitatebi;
    int objectedAmount = 0;
    CString Keiyakubi;
    int JutakuBetsujo = 0;
    // version 5
    BYTE deleted = 0;
    int checkFlags = 0;
    int spare1 = 0;
    int spare2 = 0;
    CString spareText1;
    CString spareText2;
    CString spareText3;
};

// The repayment schedule of one rehabilitation claim. Versions 1 to 3 read, 3 written.
class CHensaiPlan2 : public CObject {
    DECLARE_SERIAL(CHensaiPlan2)
public:
    CHensaiPlan2() = default;
    ~CHensaiPlan2() override = default;
    void CopyFrom(const CHensaiPlan2& src);
    void Serialize(CArchive& ar) override;

    static constexpr BYTE kVersion = 3;
    static constexpr int kMinDiskSize = 29;  // version 1, both tables empty

    BYTE version = kVersion;
    int claimId = 0;
    int Credit = 0;
    int RepayOnMonth = 0;
    int RepayOnBonus = 0;
    int RepayTimes = 0;
    CArray<int, int> amounts;       // amount of each payment period
    CArray<int, int> bonusAmounts;  // bonus addition of each period, parallel to amounts
    int StartOffset = 0;            // version 2
    int Shougaku = 0;               // version 3
};
