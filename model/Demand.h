// CDemand: the fee billing and payment data of a case (fee plan, collection plans, invoices,
// receipts, remittances, collected amounts, cash ledger, money held and one alert).
#pragma once

#include "core/Archive.h"
#include "core/Object.h"
#include "core/String.h"
#include "model/Daifuku.h"
#include "model/Date.h"
#include "model/HensaiPlan.h"
#include "model/RecordList.h"

// One invoice line. Written as held; read with no version test.
class CBill : public CObject {
    DECLARE_SERIAL(CBill)
public:
    CBill() = default;
    ~CBill() override = default;
    void CopyFrom(const CBill& src);
    void Serialize(CArchive& ar) override;

    static constexpr int kMinDiskSize = 12;

    BYTE version = 1;
    BYTE DummyFlag = 0;  // 1: carries over an earlier unpaid invoice
    CString Name;
    int Val = 0;
    int Fee = 0;  // transfer fee charged with the line
    CString Comment;
};

// One monthly invoice. Written as held; read with no version test.
class CBillMonth : public CObject {
    DECLARE_SERIAL(CBillMonth)
public:
    CBillMonth() = default;
    ~CBillMonth() override = default;
    CBillMonth(const CBillMonth&) = delete;
    CBillMonth& operator=(const CBillMonth&) = delete;
    void CopyFrom(const CBillMonth& src);
    void Serialize(CArchive& ar) override;

    enum : BYTE { kPaid = 0x4 };
    bool IsPaid() const { return (state & kPaid) != 0; }
    // Amount plus transfer fee over the lines, without the carried-over arrears lines when
    // withoutArrears is 1; summed in 64 bits and held to the int range.
    int GetTotal(int withoutArrears) const;
    static constexpr int kMinDiskSize = 38;

    BYTE version = 1;
    int caseId = 0;
    CDate TimeStamp;
    CDate billMonth;
    CDate PayLimit;
    BYTE state = 0;
    CString Number;
    CString Name;
    int Val = 0;
    CString Comment;
    CRecList<CBill> lines;
};

// Versions 1 and 2 read, 2 written.
class CDemand : public CObject {
    DECLARE_SERIAL(CDemand)
public:
    CDemand();
    ~CDemand() override;
    CDemand(const CDemand&) = delete;
    CDemand& operator=(const CDemand&) = delete;
    void CopyFrom(const CDemand& src);
    // As CopyFrom, taking o's lists instead of copying them; o is left to be thrown away.
    void MoveFrom(CDemand& o);
    void Serialize(CArchive& ar) override;
    // Deletes the elements of the six lists.
    void ClearLists();
    // Invoice lines billed under a creditor's name (no arrears, no remark) take its new name when
    // the creditor is renamed or replaced, so that they are still known from lines added by hand.
    // Returns whether a line changed.
    bool RenameInstalmentLines(const CString& from, const CString& to);

    enum { kAlertArrears = 0, kAlertNotice = 1, kAlertDemand = 2, kAlertResignation = 3 };
    static constexpr BYTE kVersion = 2;

    BYTE version = kVersion;
    int extendedBilling = 0;
    int feeBillingFlag = 0;
    int hasFeePlan = 0;
    CHensaiPlan feePlan;  // on disk only when hasFeePlan is set
    CString PayDay;       // a day number or "末"
    CRecList<CBillMonth> bills;
    CRecList<CObvention> receipts;
    int Azukarikin = 0;
    CRecList<CHensaiPlan> plans;
    CRecList<CSendPlan> remittances;
    CRecList<CCreditAccount> creditAccounts;
    int alertSet = 0;
    CDate alertDate;
    BYTE alertKind = kAlertArrears;
    CRecList<CDaifuku> ledger;  // in date order
    // version 2
    CString alertMessage;
    CString subAccountName;
    CString downPaymentText;
    CString instalmentStartText;
};
