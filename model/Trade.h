// CTrade: one loan of a claim with its transaction history; CTorihiki: one line of that history.
#pragma once

#include "core/Archive.h"
#include "core/Object.h"
#include "core/String.h"
#include "core/Time.h"
#include "model/RecordList.h"

class CKabaraiSosho;

class CTorihiki : public CObject {
    DECLARE_SERIAL(CTorihiki)
public:
    enum { kindBorrowing = 0, kindRepayment = 1, kindEnd = 2 };

    CTorihiki() = default;
    CTorihiki(const CTorihiki&) = delete;
    CTorihiki& operator=(const CTorihiki&) = delete;
    ~CTorihiki() override = default;

    void CopyFrom(const CTorihiki& src);
    // Versions 1 to 5 are read; the line is held and written as version 5. A date read is moved to
    // noon of its local day.
    void Serialize(CArchive& ar) override;

    // True when the repayment fell after its agreed date (a due date from 1971 on).
    bool IsAfterDueDate() const;

    BYTE version = 5;
    BYTE kind = kindBorrowing;
    CTime date = CTime(0);
    double rate = 0.0;
    int amount = 0;
    CTime dueDate = CTime(-1);
    int repaymentPart = 0;
    int advanceInterest = 0;
    int remainingPrincipal = 0;
    int remainingInterest = 0;
    CString remark;
    double contractRate = 0.0;

    // Every line takes at least this many bytes on disk (a version-1 line with no remark).
    static constexpr int kMinDiskSize = 1 + 1 + 4 + 8 + 4;
};

class CTrade : public CObject {
    DECLARE_SERIAL(CTrade)
public:
    enum { flagAdvanceInterest = 0x1, flagFirstDayCounts = 0x2, flagLateDamages = 0x4 };

    CTrade() = default;
    CTrade(const CTrade&) = delete;
    CTrade& operator=(const CTrade&) = delete;
    ~CTrade() override = default;

    void CopyFrom(const CTrade& src);
    // Lines whose date is not set are dropped on reading; written as version 2.
    void Serialize(CArchive& ar) override;

    // Key dates and amounts of an overpayment-lawsuit line (defined with the case operations).
    void GetKeyDates(CKabaraiSosho& line) const;

    BYTE version = 2;
    BYTE loanFlags = 0;
    int recalcFlag = 0;
    int remainingPrincipal = 0;
    int remainingInterest = 0;
    CString description;
    CRecList<CTorihiki> lines;
    int interestSum = 0;
    int overpaymentRateCode = 0;  // percent * 100 + 1; 0 not chosen yet
    int loanId = 0;

    // A version-1 loan with an empty description and no lines.
    static constexpr int kMinDiskSize = 1 + 1 + 4 + 4 + 4 + 1 + 4;
    // Bound on the lines of one loan read from a file.
    static constexpr int kMaxLines = 1000000;
};
