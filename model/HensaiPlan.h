// Records kept in lists of the case: CHensaiPlan (a repayment plan with its monthly amounts),
// CRecPay (a household budget item) and CBunsho (a document made for the case).
#pragma once

#include "core/Archive.h"
#include "core/Collections.h"
#include "core/Object.h"
#include "core/String.h"
#include "model/Date.h"

#include <string>

class CHensaiPlan : public CObject {
    DECLARE_SERIAL(CHensaiPlan)
public:
    enum { stateNotSettled = 0, stateSettled = 1, stateNotNeeded = 2, statePending = 3, stateOther = 4 };

    CHensaiPlan() = default;
    CHensaiPlan(const CHensaiPlan&) = delete;
    CHensaiPlan& operator=(const CHensaiPlan&) = delete;
    ~CHensaiPlan() override = default;

    void CopyFrom(const CHensaiPlan& src);
    // Versions 1 to 3 are read (1 is held as 2); a rate or a version-3 integer forces version 3.
    void Serialize(CArchive& ar) override;
    BYTE GetWriteVersion() const;

    // The planned payment for one calendar month (defined with the case operations).
    int GetAmountForMonth(int year, int month, BOOL settledOnly) const;

    BYTE version = 3;
    int claimId = 0;
    BYTE state = stateNotSettled;
    int startYear = 0;
    int startMonth = 0;
    int amount = 0;
    int monthlyPayment = 0;
    int summerBonusPayment = 0;
    int winterBonusPayment = 0;
    int times = 0;
    int downPayment = 0;
    int remittedByOffice = 0;
    int spareValue = 0;
    CArray<int, int> monthAmounts;
    CByteArray monthFlags;  // parallel to monthAmounts
    CString stateText;
    CString planText;
    double rate = 0.0;
    int spare3a = 0;
    int spare3b = 0;
    int spare3c = 0;

    // A version-1 plan without months.
    static constexpr int kMinDiskSize = 1 + 4 + 1 + 10 * 4 + 4;
    static constexpr int kMaxMonths = 100000;
};

// The records a billing plan keeps in planText of the fee each collected month's invoice line held:
// "YYYYMM=fee;" each, the fee a whole number the int holds (up to ten digits, no sign). The field may
// hold other text beside them (a file of another build). One record (without its ";") read into its
// key "YYYYMM=" and fee; false for any other text.
bool ReadPlanFeeRecord(const std::string& entry, std::string& key, int& fee);
// A moved start 請求予定をクリア keeps in a settlement plan's planText: "S" YYYYMM ">" YYYYMM (the start
// its billing plan is built at, the start it had been moved to), read as year * 12 + month - 1 each;
// false for any other text.
bool ReadPlanMovedStart(const std::string& entry, int& builtStart, int& movedStart);
// A month 請求予定をクリア keeps in a settlement plan's planText: tag ("B" the amount it was billed at,
// "F" the fee a month billed at nothing kept) YYYYMM "=" one to ten digits (no ";"), read into its
// month (year * 12 + month - 1) and figure; false for any other text.
bool ReadPlanKeptMonth(const std::string& entry, char tag, int& ym, int& figure);
// The records alone of a planText (line fees, moved starts and months kept), in their order, each
// ended by ";": the anonymised copy keeps them.
CString PlanFeeRecordsOf(const CString& planText);

class CRecPay : public CObject {
    DECLARE_SERIAL(CRecPay)
public:
    CRecPay() = default;
    CRecPay(const CRecPay&) = delete;
    CRecPay& operator=(const CRecPay&) = delete;
    ~CRecPay() override = default;

    void CopyFrom(const CRecPay& src);
    void Serialize(CArchive& ar) override;
    bool IsIncome() const { return isIncome != 0; }

    BYTE version = 1;
    int isIncome = 0;
    CString name;
    int monthly = 0;
    int summerBonus = 0;
    int winterBonus = 0;

    static constexpr int kMinDiskSize = 1 + 4 + 1 + 3 * 4;
};

class CBunsho : public CObject {
    DECLARE_SERIAL(CBunsho)
public:
    CBunsho() = default;
    CBunsho(const CBunsho&) = delete;
    CBunsho& operator=(const CBunsho&) = delete;
    ~CBunsho() override = default;

    void CopyFrom(const CBunsho& src);
    // Keeps the held version; a note forces version 2.
    void Serialize(CArchive& ar) override;

    BYTE version = 1;
    CDate madeOn;
    CString fileName;
    CString title;
    CString note;

    static constexpr int kMinDiskSize = 1 + 7 + 1 + 1;
};
