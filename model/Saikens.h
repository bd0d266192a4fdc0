// CSaikens: one creditor's claim inside a debtor case, with the creditor as registered, the
// remittance account, the loans, guarantors, overpayment lawsuits and the court log.
#pragma once

#include "core/Archive.h"
#include "core/Object.h"
#include "core/String.h"
#include "core/Time.h"
#include "model/Account.h"
#include "model/Comaker.h"
#include "model/Credit.h"
#include "model/RecordList.h"
#include "model/Trade.h"

class CSaikens : public CObject {
    DECLARE_SERIAL(CSaikens)
public:
    // Bits of `flags`.
    enum : DWORD {
        flagNoticeSent = 0x2,
        flagNoticeSent2 = 0x4,
        flagPrincipalLeft = 0x10,
        flagPlanPending = 0x20,
        flagPlanSettled = 0x40,
        flagRemitMarked = 0x100,
        flagPlanMade = 0x2000,
        flagAddedInBankruptcy = 0x10000,
        flagReplacedInBankruptcy = 0x80000,
        flagLitigationUnconfirmed = 0x08000000,
        procedureMask = 0x70000000,
    };
    enum { procedureShift = 28 };

    CSaikens();
    CSaikens(const CSaikens&) = delete;
    CSaikens& operator=(const CSaikens&) = delete;
    ~CSaikens() override;

    // Deletes every loan, guarantor, lawsuit line and court-log entry.
    void ClearLists();
    void CopyFrom(const CSaikens& src);
    // Reads versions 1 to 10 (older loan forms included); writes the version chosen by content.
    void Serialize(CArchive& ar) override;
    // The version the next write uses: the rules for the claim, raised so no filled field is dropped.
    BYTE GetWriteVersion() const;

    // The claim amount in use: the recalculated principal (an overpaid claim counts as 0), else the
    // claimed principal, else the amount heard from the debtor.
    int GetCurrentBalance() const;
    // Replaces the first "[債権者名]" in text by the creditor's short name.
    void ExpandCreditorName(CString& text) const;
    // The first guarantor's name, with "他" when there are more; empty without guarantors.
    CString GetGuarantorSummary() const;

    // Defined with the case operations.
    CString GetStatusText() const;
    int GetFirstBorrowing(CTime& earliest) const;

    BYTE version = 7;
    int claimId = 0;
    CString contactPerson;
    CString memo;
    DWORD flags = 0;
    CTime noticeSentAt = CTime(-1);
    CTime limitAt = CTime(-1);
    int heardAmount = 0;
    int claimedPrincipal = 0;
    int recalculatedPrincipal = 0;
    int unpaidInterest = 0;
    int courtId = 0;
    CString caseNumber;
    CTime filedAt = CTime(-1);
    CRecList<CTrade> loans;
    int previousClaimId = 0;
    CCredit credit;
    CAccount account;
    int transferFee = 525;
    CTime hearingAt = CTime(-1);
    CString courtSection;
    // version 6
    CString memberNumber;
    CString cardNumber;
    CString payDay;
    CString rating;
    CString remarks;
    CString caseName;
    CString courtClerk;
    CRecList<CComaker> guarantors;
    // version 7
    CString contactFax;
    CString contractDateText;
    CString courtClerkFax;
    CString consolationClaim;
    CString damagesClaim;
    CString plaintiffAgent;
    CString statusNote;
    CString nextNegotiationDate;
    CString settlementSentDate;
    CString settlementReceivedDate;
    // version 8
    CRecList<CKabaraiSosho> lawsuits;
    int stampFee = 0;
    int historySum = 0;
    CRecList<CAbtHis> courtLog;
    // version 9
    int suitPrincipal = 0;
    int suitInterest = 0;
    int suitTotal = 0;
    int instance = 0;
    int answerByDebtor = 0;
    int spare9 = 0;
    // version 10
    CString overpaymentReceipt;
    CString answerDeadline;
    CString briefDeadline;
    CString courtMemo;
    CString spare10a;
    CString spare10b;

    // Not stored: the loan documents describe when none was chosen; -1 the first.
    int selectedLoanIndex = -1;

    // A version-1 claim: 9 int/time fields, 3 empty texts and an empty line count.
    static constexpr int kMinDiskSize = 1 + 4 + 1 + 1 + 4 + 4 + 4 + 4 * 5 + 1 + 4;
    // Bounds on the lists of one claim read from a file.
    static constexpr int kMaxLoans = 100000;
    static constexpr int kMaxGuarantors = 100000;
    static constexpr int kMaxLawsuits = 100000;
    static constexpr int kMaxCourtLog = 100000;
};
