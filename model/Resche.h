// CResche: the individual-rehabilitation data of a case (household, income, filed claims, plan
// schedules, liquidation inventory, housing loans, procedure dates and the commissioner).
#pragma once

#include <functional>
#include <vector>

#include "core/Archive.h"
#include "core/Object.h"
#include "core/String.h"
#include "model/Date.h"
#include "model/Person.h"
#include "model/RecordList.h"
#include "model/SaiHome.h"
#include "model/SeisanItem.h"

class CResche : public CObject {
    DECLARE_SERIAL(CResche)
public:
    CResche();
    ~CResche() override;
    CResche(const CResche&) = delete;
    CResche& operator=(const CResche&) = delete;

    // Deep copy of every stored field; the region cache is not copied.
    void CopyFrom(const CResche& src);
    // As CopyFrom, taking o's lists instead of copying them; o is left to be thrown away.
    void MoveFrom(CResche& o);
    // Reads versions 1 to 8 (no range check); always writes 8.
    void Serialize(CArchive& ar) override;
    // Deletes the elements of the five lists.
    void ClearLists();

    // Amount texts come from the caller's amount writer: this library sits below the helpers.
    using AmountWriter = std::function<CString(LONGLONG)>;
    // Months as "5" for whole years, else "3年4ヶ月".
    static CString PeriodText(int months);
    // Housing-loan payments during the plan period; false when there is nothing to sum.
    bool SummarizeHomeLoanPlans(CString& period, CString& total, CString& perYear,
                                const AmountWriter& formatAmount) const;
    // Rent paid during the plan period by the household units that rent their home.
    bool SummarizeRentPayments(CString& period, CString& total, CString& perYear,
                               const AmountWriter& formatAmount) const;

    // Index in claims of the first claim with the id of plans[planIndex]; -1 when none.
    // A planIndex outside plans raises the framework's bounds error.
    int FindSaiItemIndexForPlan(int planIndex) const;
    // Claims not marked deleted.
    int CountActiveSaiItems() const;
    // The schedule whose id matches the key on the low 24 bits (a negative key matches whole).
    CHensaiPlan2* FindHensaiPlan2ById(int key) const;

    enum : DWORD {
        kIncomeComputed = 0x1,
        kCourtChosen = 0x2,
        kPetitionMade = 0x4,
        kNinpiListMade = 0x20,
        kReportMade = 0x80,
        kPlanProposalMade = 0x200,
        kAttachmentListMade = 0x400,
        kRateChanged = 0x800,
    };
    enum : DWORD {
        kOptRemitByOffice = 0x1,
        kOptRoundDown = 0x2,
        kOptKeepStartMonth = 0x4,
        kOptLumpUnderThousand = 0x8,
        kOptFiveYears = 0x10,
        kOptRecalcEachTime = 0x20,
    };

    static constexpr BYTE kVersion = 8;

    BYTE version = kVersion;
    DWORD flags = 0;
    CRecList<CPerson> persons;  // the first one is the debtor
    int IncomeTwoYear = 0;
    int IncomeTax = 0;
    int CityTax = 0;
    int InsureTax = 0;
    int RealIncome = 0;
    int TotalCost = 0;
    int Payable = 0;
    int TotalPay = 0;
    CRecList<CSaiItem> claims;
    CString Number;
    int CreditSum = 0;
    int RealPay = 0;
    CDate Moushitate;
    int PayLimit = 0;
    double HensaiRate = 0.0;
    // version 2
    CRecList<CHensaiPlan2> plans;
    short startYear = 0;
    short startMonth = 0;
    short BonusOfSummer = 6;
    short BonusOfWinter = 12;
    short Interval = 1;
    // version 3
    CRecList<CSeisanItem> liquidationItems;
    // version 4
    int Shougaku = 0;
    short Hasu = 100;
    int HasuFirst = 0;
    // version 5
    CRecList<CSaiHome> homeLoans;
    BYTE RescheType = 0;  // 0 salary earner, otherwise small scale
    // version 6
    CDate KaishiKettei;
    CDate NinkaKettei;
    // version 7
    CDate Mendan;
    CDate Houkokusho;
    CDate TodokedeLimit;
    CDate NinpiIchiran;
    CDate IgiMoushinobe;
    CDate HyoukaMoushitate;
    CDate PlanLimit;
    CDate Kaitousho;
    CDate SaiseiKeikakuAn;
    CDate HensaiKaishi;
    CDate spareDate1;
    CDate spareDate2;
    CDate spareDate3;
    DWORD stepMask = 0;
    DWORD planOptions = 0;
    // version 8
    CString commissionerName;
    CString commissionerPostCode;
    CString commissionerAddress1;
    CString commissionerAddress2;
    CString commissionerOffice;
    CString commissionerTel;
    CString commissionerFax;
    CString commissionerMobilePhone;
    CString commissionerEMail;
    CString commissionerComment;
    CString spareText1;
    CString spareText2;
    CString spareText3;
    int spareInt1 = 0;
    int spareInt2 = 0;
    int spareInt3 = 0;

    // Living-cost region lookup cache: never stored, never copied.
    CString regionKey;
    CString regionFormerName;
    int regionClass = -1;

private:
    // After a read: a base amount and minimum an older version worked with a claim filed twice counted
    // twice are worked again over the claims as counted now, and a minimum left stale under a base that
    // is right is worked again from it. Does not mark the case modified.
    void BringBaseAndMinimumInStep();
};

// What a filed claim's acknowledgement counts for wherever acknowledged amounts are summed or shown
// as money owed: an amount below zero (kept by files of older versions) is none. The stored figure
// stays as it is until the clerk corrects it.
int AcknowledgedAmount(const CSaiItem& claim);
// A filed claim the plan repays: not marked deleted and not a housing-loan claim.
bool IsActiveClaim(const CSaiItem& claim);
// The filed claims not marked deleted, each claim once: what every sum over the filed claims counts.
// A claim filed more than once counts by its later filing (the one its schedule takes its total
// from), at the place of its first.
std::vector<const CSaiItem*> LiveClaimsOnce(const CResche& r);
// Whether claim is a live filing that a later filing of the same claim replaces in every sum; the
// lists of the filed claims show it with FiledAgainRemark.
bool IsSupersededFiling(const CResche& r, const CSaiItem& claim);
extern const char FiledAgainRemark[];
// The filing a claim's own documents name, of LiveClaimsOnce; null when the claim has no live filing.
const CSaiItem* CountedFiling(const CResche& r, int claimId);
// The filed claims the plan repays, each claim once: of LiveClaimsOnce, the active ones (a claim
// filed again as a housing loan is repaid under its own clause).
std::vector<const CSaiItem*> PlannedClaims(const CResche& r);
// The filed claim a schedule of claimId repays (of PlannedClaims); null when the plan repays none.
const CSaiItem* ScheduledClaim(const CResche& r, int claimId);

// The housing-loan entries, one a claim: an older 初期化 made one for each filing of a claim filed
// twice, and the first of them stands for the claim until the next 初期化, unless it is still as
// 初期化 made it and a later one was worked on: that one then stands. An entry that names no claim (0)
// stands by itself. In stored order.
std::vector<CSaiHome*> HomeLoansOnce(const CResche& r);
// The entry that stands for claimId among HomeLoansOnce; null where the claim has none.
CSaiHome* HomeLoanOf(const CResche& r, int claimId);

// EXTFLAGS bit: 990,000 yen is deducted from the liquidation total.
enum : DWORD { kExtDeduct990k = 0x4000 };

// The claim base amount of the filed claims, each claim once (LiveClaimsOnce): filed amounts of the
// ordinary claims plus the filed amounts less the expected recovery of the secured ones; housing-loan
// claims, and claims filed with a negative amount (marked or not), add nothing.
LONGLONG FiledClaimBase(const CResche& r);
// Sum of the categories' liquidation amounts, less 990,000 with kExtDeduct990k; never below 0.
LONGLONG LiquidationValue(const CResche& r, DWORD extFlags);
// The minimum repayment over a claim base amount: the statutory bands, the disposable income (wage
// earners) and the liquidation total.
LONGLONG MinimumRepaymentOver(const CResche& r, LONGLONG base, DWORD extFlags);
// Stores a claim base amount into CreditSum and, by the same rule, the minimum repayment over it into
// PayLimit (capped at the field): the two never part, so documents read the minimum of the base they
// print. A base the file's 32 bits cannot hold stores nothing. True where either figure changed.
bool StoreClaimBase(CResche& r, LONGLONG base, DWORD extFlags);
