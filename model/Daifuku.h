// Receipts, remittances, collected amounts and the cash ledger of the fee billing data.
#pragma once

#include "core/Archive.h"
#include "core/Object.h"
#include "core/String.h"
#include "core/Time.h"
#include "model/Date.h"

// One payment received from the client. Written as held; read with no version test.
class CObvention : public CObject {
    DECLARE_SERIAL(CObvention)
public:
    CObvention() = default;
    ~CObvention() override = default;
    void CopyFrom(const CObvention& src);
    void Serialize(CArchive& ar) override;

    enum { kBroughtIn = 0, kTransfer = 1, kOther = 2 };
    static constexpr int kMinDiskSize = 22;

    BYTE version = 1;
    CString Number;  // voucher numbers of the settled invoices, comma separated
    CString Name;
    BYTE Method = kBroughtIn;
    CDate Date;
    int Val = 0;
    short Delay = 0;  // days late against the earliest settled invoice
    CString Comment;
    CTime ProcessTime;  // 0: not set
};

// One remittance to a creditor. Written as held; read with no version test.
class CSendPlan : public CObject {
    DECLARE_SERIAL(CSendPlan)
public:
    CSendPlan() = default;
    ~CSendPlan() override = default;
    void CopyFrom(const CSendPlan& src);
    void Serialize(CArchive& ar) override;

    bool IsSent() const { return (Status & 1) != 0; }
    static constexpr int kMinDiskSize = 22;

    BYTE version = 1;
    BYTE Status = 0;  // bit 0: remitted
    int claimId = 0;  // 0: the office's fee
    CDate planMonth;
    int Val = 0;
    int Fee = 0;
    CString Comment;
};

// Money collected for one claim and not yet remitted. Written as held; read with no version test.
class CCreditAccount : public CObject {
    DECLARE_SERIAL(CCreditAccount)
public:
    CCreditAccount() = default;
    ~CCreditAccount() override = default;
    void CopyFrom(const CCreditAccount& src);
    void Serialize(CArchive& ar) override;

    static constexpr int kMinDiskSize = 9;
    // 2: the collected amount holds the transfer fee invoiced with each instalment; 1 (files
    // written before) holds the instalments alone. Written back as held.
    static constexpr BYTE kVersion = 2;

    BYTE version = kVersion;
    int claimId = 0;
    int collectedAmount = 0;
};

// One line of the cash ledger. Versions 1 to 3 read, 3 written.
class CDaifuku : public CObject {
    DECLARE_SERIAL(CDaifuku)
public:
    CDaifuku() = default;
    ~CDaifuku() override = default;
    void CopyFrom(const CDaifuku& src);
    void Serialize(CArchive& ar) override;

    enum { kDeposit = 0, kWithdrawal = 1, kFromBank = 2, kToBank = 3 };
    enum { kCash = 0, kBank = 1, kPostage = 2, kRevenueStamps = 3 };
    static constexpr BYTE kVersion = 3;
    static constexpr int kMinDiskSize = 14;  // version 1, empty comment

    BYTE version = kVersion;
    BYTE Kind = kDeposit;
    CDate Date;
    int Val = 0;
    CString Comment;
    // version 2
    int TatekaeFlag = 0;
    int TenkiFlag = 0;
    int Liquidation = 0;
    int spare1 = 0;
    int MyOrder = 0;
    int spare2 = 0;
    // version 3
    BYTE Account = kCash;
    // On a withdrawal: what wrote it (a remittance's line or fee line naming it through spare1 and
    // spare2, or a line of no remittance), set by billing; 0 in files written before.
    BYTE spareByte1 = 0;
    BYTE spareByte2 = 0;
    CString Aite;
    CString kindText;
    // A deposit line of a receipt posted from a bank statement (入金消込): the mark of its statement row
    // (DepositRowMark), kept whatever the clerk corrects. Empty on every other line and in files written
    // before it was used (the field was spare).
    CString rowMark;
};

// The texts the cash ledger offers a payment where KAMOKU.LST is missing.
inline constexpr const char* kLedgerBuiltInItems[] = {"返済", "振込手数料", "報酬", "切手代", "印紙代", "予納金"};
// The words the accounting export sorts a ledger line by wherever they stand in its text: a fee, postage
// and revenue stamps, the office's fee.
inline constexpr char kLedgerFeeWord[] = "手数料";
inline constexpr char kLedgerPostageWord[] = "切手";
inline constexpr char kLedgerStampWord[] = "印紙";
inline constexpr char kLedgerOfficeFeeWord[] = "報酬";
inline constexpr const char* kLedgerSortWords[] = {kLedgerFeeWord, kLedgerPostageWord, kLedgerStampWord,
                                                   kLedgerOfficeFeeWord};
