// Debt items of a bankruptcy petition: CItem (one debt, with guarantors, an optional lawsuit,
// unpaid wages of a labour claim and nested items), CSosho (the lawsuit) and CMibarai (an unpaid wage).
#pragma once


#include "core/Archive.h"
#include "core/Object.h"
#include "core/String.h"
#include "core/Time.h"
#include "model/Comaker.h"
#include "model/Credit.h"
#include "model/Date.h"
#include "model/MasterRecords.h"
#include "model/RecordList.h"

class CCust;

class CSosho : public CObject {
    DECLARE_SERIAL(CSosho)
public:
    CSosho() = default;
    void CopyFrom(const CSosho& o);
    // Every version holds the same fields.
    void Serialize(CArchive& ar) override;
    // "case name, opponent, court, case number" joined by single blanks (empty parts stay empty).
    CString GetSummaryText() const;

    BYTE version = 2;
    CString caseName;
    CCredit opponent;
    CCourt court;
    CString caseNumber;
    CString content;
    CString progress;
    CString remarks;
};

class CMibarai : public CObject {
    DECLARE_SERIAL(CMibarai)
public:
    CMibarai() = default;
    void CopyFrom(const CMibarai& o);
    void Serialize(CArchive& ar) override;

    static constexpr int kMinDiskSize = 1 + 7 + 4 + 1;

    BYTE version = 1;
    CDate periodStart;
    int amount = 0;
    CString remarks;
};

class CItem : public CObject {
    DECLARE_SERIAL(CItem)
public:
    CItem() = default;
    void CopyFrom(const CItem& o);
    // Writes the held version, raised to the smallest one that holds every filled field.
    void Serialize(CArchive& ar) override;
    // The smallest version whose form holds every field that is not at its default.
    BYTE NeededVersion() const;

    CString GetKindText(bool withSubItems) const;
    int GetTotalAmount() const;
    int SumAmountByKind(int claimClass, int subject) const;
    int SumPriorityPart(int subject) const;
    int SumEstatePart(int subject) const;
    int SumPriorityAndEstateParts(int subject) const;
    CString GetGuarantorNames() const;
    // The first guarantor as held in the item's own fields.
    void GetFirstGuarantor(CComaker& out) const;
    // Splits a labour claim into its estate and priority parts and sets the amounts.
    // `reference` is the parsed reference date, empty when none is set.
    void ComputeLabourSplit(const CDate& reference);
    // Registers the guarantor as a new creditor of the case and inserts a future-indemnity item
    // for it into the case's debt items at `index` (-1 appends). Returns 1.
    int AddGuarantorAsCreditor(CCust& cust, const CComaker& guarantor, int index) const;

    static constexpr int kMinDiskSize = 1 + 4 + 1 + 1 + 3 * 4 + 1 + 1;
    // Nested items deeper than this are taken for a damaged file.
    static constexpr int kMaxNesting = 16;

    BYTE version = 9;
    int claimId = 65535;
    CString borrowDate;
    CString cause;
    int initialAmount = 0;
    int monthlyRepayment = 0;
    int currentAmount = 0;
    CString purpose;
    CString security;
    CString borrowReason;  // version 2
    int totalBorrowed = 0;  // version 4
    CString guarantorName;
    CString remarks;
    CString lastRepaymentDate;
    CString kindText;  // version 5
    CString fiscalYear;  // version 6
    CString dueDate;
    CString guarantorAddress;
    CString lastBorrowDate;  // version 7
    CString lastRepaymentAmount;
    CString lastBorrowAmount;
    int seized = 0;
    int excluded = 0;
    int claimClass = 0;  // version 8: 0 一般債権, 1 優先債権, 2 財団債権
    int subject = 0;
    int separateSatisfaction = 0;
    int investigationForm = 0;
    int hasGuarantor = 0;
    int contractDocuments = 0;
    int futureIndemnity = 0;
    int hasLawsuit = 0;
    int balanceCertificate = 0;
    int hasSubItems = 0;
    int miscInt1 = 0;
    int miscInt2 = 0;
    CSosho lawsuit;
    CString detailText1;
    CString detailText2;
    int leaseReturned = 0;
    int estatePart = 0;
    int priorityPart = 0;
    CString guarantorPostCode;
    CString guarantorRelation;
    CString creditorRelation;
    CString guarantorRemarks;
    CString guarantorPhone;
    CString guarantorFax;
    CString guarantorBirthDate;
    CString guarantorReading;
    CString dismissalDate;
    CString referenceDate;
    CString closingDay;
    int basicWage = 0;
    int retirementAllowance = 0;
    int dismissalNoticeAllowance = 0;
    CRecList<CMibarai> unpaidWages;
    CRecList<CComaker> guarantors;  // version 9
    CRecList<CItem> subItems;       // whenever hasSubItems is set

private:
    void SerializeBody(CArchive& ar, int depth);
};

// Whole months from an unpaid wage's date to a labour claim's reference date (a month less while the
// reference day is earlier in its month): up to 3 the wage is recent, beyond it older.
int WageMonthsBefore(const CDate& reference, const CDate& wageDate);

// False for an empty name or one that a creditor of the case already bears as its official name.
bool IsGuarantorNotYetCreditor(const CString& name, const CCust& cust);
