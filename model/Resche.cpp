#include "model/Resche.h"

#include <algorithm>
#include <climits>
#include <unordered_map>

#include "core/Archive.h"
#include "core/File.h"
#include "model/AppServices.h"

IMPLEMENT_SERIAL(CResche, CObject, 1)

namespace {

constexpr int kPersonsNoLimit = 0x7FFFFFFF;

}  // namespace

CResche::CResche() : Number("令和  年（再  ）第    号") {}

CResche::~CResche() { ClearLists(); }

void CResche::ClearLists() {
    persons.DeleteAll();
    claims.DeleteAll();
    plans.DeleteAll();
    liquidationItems.DeleteAll();
    homeLoans.DeleteAll();
}

namespace {

// Copied from a record kept, or moved from one about to go (its lists change hands).
template <class Source>
void AssignResche(CResche& to, Source& o) {
    AssignField(to.version, o.version);
    AssignField(to.flags, o.flags);
    AssignField(to.RescheType, o.RescheType);
    AssignField(to.persons, o.persons);
    AssignField(to.IncomeTwoYear, o.IncomeTwoYear);
    AssignField(to.IncomeTax, o.IncomeTax);
    AssignField(to.CityTax, o.CityTax);
    AssignField(to.InsureTax, o.InsureTax);
    AssignField(to.RealIncome, o.RealIncome);
    AssignField(to.TotalCost, o.TotalCost);
    AssignField(to.Payable, o.Payable);
    AssignField(to.TotalPay, o.TotalPay);
    AssignField(to.claims, o.claims);
    AssignField(to.Number, o.Number);
    AssignField(to.CreditSum, o.CreditSum);
    AssignField(to.RealPay, o.RealPay);
    AssignField(to.Moushitate, o.Moushitate);
    AssignField(to.PayLimit, o.PayLimit);
    AssignField(to.HensaiRate, o.HensaiRate);
    AssignField(to.plans, o.plans);
    AssignField(to.startYear, o.startYear);
    AssignField(to.startMonth, o.startMonth);
    AssignField(to.BonusOfSummer, o.BonusOfSummer);
    AssignField(to.BonusOfWinter, o.BonusOfWinter);
    AssignField(to.Interval, o.Interval);
    AssignField(to.liquidationItems, o.liquidationItems);
    AssignField(to.Shougaku, o.Shougaku);
    AssignField(to.Hasu, o.Hasu);
    AssignField(to.HasuFirst, o.HasuFirst);
    AssignField(to.homeLoans, o.homeLoans);
    AssignField(to.KaishiKettei, o.KaishiKettei);
    AssignField(to.NinkaKettei, o.NinkaKettei);
    AssignField(to.Mendan, o.Mendan);
    AssignField(to.Houkokusho, o.Houkokusho);
    AssignField(to.TodokedeLimit, o.TodokedeLimit);
    AssignField(to.NinpiIchiran, o.NinpiIchiran);
    AssignField(to.IgiMoushinobe, o.IgiMoushinobe);
    AssignField(to.HyoukaMoushitate, o.HyoukaMoushitate);
    AssignField(to.PlanLimit, o.PlanLimit);
    AssignField(to.Kaitousho, o.Kaitousho);
    AssignField(to.SaiseiKeikakuAn, o.SaiseiKeikakuAn);
    AssignField(to.HensaiKaishi, o.HensaiKaishi);
    AssignField(to.spareDate1, o.spareDate1);
    AssignField(to.spareDate2, o.spareDate2);
    AssignField(to.spareDate3, o.spareDate3);
    AssignField(to.stepMask, o.stepMask);
    AssignField(to.planOptions, o.planOptions);
    AssignField(to.commissionerName, o.commissionerName);
    AssignField(to.commissionerPostCode, o.commissionerPostCode);
    AssignField(to.commissionerAddress1, o.commissionerAddress1);
    AssignField(to.commissionerAddress2, o.commissionerAddress2);
    AssignField(to.commissionerOffice, o.commissionerOffice);
    AssignField(to.commissionerTel, o.commissionerTel);
    AssignField(to.commissionerFax, o.commissionerFax);
    AssignField(to.commissionerMobilePhone, o.commissionerMobilePhone);
    AssignField(to.commissionerEMail, o.commissionerEMail);
    AssignField(to.commissionerComment, o.commissionerComment);
    AssignField(to.spareText1, o.spareText1);
    AssignField(to.spareText2, o.spareText2);
    AssignField(to.spareText3, o.spareText3);
    AssignField(to.spareInt1, o.spareInt1);
    AssignField(to.spareInt2, o.spareInt2);
    AssignField(to.spareInt3, o.spareInt3);
}

}  // namespace

void CResche::CopyFrom(const CResche& o) {
    if (&o != this) AssignResche(*this, o);
}

void CResche::MoveFrom(CResche& o) {
    if (&o != this) AssignResche(*this, o);
}

void CResche::Serialize(CArchive& ar) {
    BYTE ver = kVersion;
    if (ar.IsStoring()) {
        version = kVersion;
        ar << version;
    } else {
        ar >> ver;
        // Fields the read version lacks take the defaults, also when this record held data before.
        CopyFrom(CResche());
        version = ver;
    }
    SerializeFields(ar, flags);
    persons.SerializeList(ar, kPersonsNoLimit, CPerson::kMinDiskSize);
    SerializeFields(ar, IncomeTwoYear, IncomeTax, CityTax, InsureTax, RealIncome, TotalCost, Payable, TotalPay);
    claims.SerializeList(ar, kPersonsNoLimit, CSaiItem::kMinDiskSize);
    SerializeFields(ar, Number, CreditSum, RealPay, Moushitate, PayLimit, HensaiRate);
    if (ver >= 2) {
        plans.SerializeList(ar, kPersonsNoLimit, CHensaiPlan2::kMinDiskSize);
        SerializeFields(ar, startYear, startMonth, BonusOfSummer, BonusOfWinter, Interval);
    }
    if (ver >= 3) liquidationItems.SerializeList(ar, kPersonsNoLimit, CSeisanItem::kMinDiskSize);
    if (ver >= 4) SerializeFields(ar, Shougaku, Hasu, HasuFirst);
    if (ver >= 5) {
        homeLoans.SerializeList(ar, kPersonsNoLimit, CSaiHome::kMinDiskSize);
        SerializeFields(ar, RescheType);
    }
    if (ver >= 6) SerializeFields(ar, KaishiKettei, NinkaKettei);
    if (ver >= 7) {
        SerializeFields(ar, Mendan, Houkokusho, TodokedeLimit, NinpiIchiran, IgiMoushinobe, HyoukaMoushitate, PlanLimit, Kaitousho,
           SaiseiKeikakuAn, HensaiKaishi, spareDate1, spareDate2, spareDate3, stepMask, planOptions);
    }
    if (ver >= 8) {
        SerializeFields(ar, commissionerName, commissionerPostCode, commissionerAddress1, commissionerAddress2,
           commissionerOffice, commissionerTel, commissionerFax, commissionerMobilePhone, commissionerEMail,
           commissionerComment, spareText1, spareText2, spareText3, spareInt1, spareInt2, spareInt3);
    }
    if (!ar.IsStoring()) BringBaseAndMinimumInStep();
}

void CResche::BringBaseAndMinimumInStep() {
    // Older versions summed every filing of a claim filed twice into the base amount, and worked the
    // minimum from it; others stored a base without its minimum. Read again, both follow the claims as
    // the claims list would store them; the plan's total stays the clerk's.
    const LONGLONG base = FiledClaimBase(*this);
    const bool filedTwice = (INT_PTR)LiveClaimsOnce(*this).size() != CountActiveSaiItems();
    // A base that differs for another reason is the claims list's to store when it opens.
    if (base != CreditSum && !filedTwice) return;
    StoreClaimBase(*this, base, OptionWords().extFlags);  // a base the file cannot hold stays
}

CString CResche::PeriodText(int months) {
    CString s;
    if (months % 12 == 0) {
        s.Format("%d", months / 12);
    } else {
        s.Format("%d年%dヶ月", months / 12, months % 12);
    }
    return s;
}

bool CResche::SummarizeHomeLoanPlans(CString& period, CString& total, CString& perYear,
                                     const AmountWriter& formatAmount) const {
    period.Empty();
    total.Empty();
    perYear.Empty();
    if (homeLoans.IsEmpty()) return false;
    LONGLONG sum = 0;
    int longest = 0;
    for (const CSaiHome* loan : HomeLoansOnce(*this)) {  // a claim's entry made twice counts once
        int n = loan->Times;
        int month = loan->SaiseiKettei.month;
        for (int k = 0; k < n; ++k) {
            sum += loan->NewMonthInSaisei;
            if (month == loan->MonthOfSummerBonus || month == loan->MonthOfWinterBonus) sum += loan->NewBonusInSaisei;
            month = month >= 12 ? 1 : month + 1;
        }
        if (n > longest) longest = n;
    }
    if (longest <= 0) return false;
    period = PeriodText(longest);
    total = formatAmount(sum);
    perYear = formatAmount(sum * 12 / longest);
    return true;
}

bool CResche::SummarizeRentPayments(CString& period, CString& total, CString& perYear,
                                    const AmountWriter& formatAmount) const {
    period.Empty();
    total.Empty();
    perYear.Empty();
    int longest = 0;
    for (INT_PTR i = 0; i < plans.GetSize(); ++i) {
        const CHensaiPlan2* plan = plans.GetAt(i);
        if (plan && plan->RepayTimes > longest) longest = plan->RepayTimes;
    }
    period = PeriodText(longest);
    if (persons.IsEmpty()) return false;
    LONGLONG rent = 0;
    for (INT_PTR i = 0; i < persons.GetSize(); ++i) {
        const CPerson* p = persons.GetAt(i);
        if (!p) continue;
        bool headsUnit = i == 0 || p->Bekkyo != 0;
        if (headsUnit && p->HaveHouse == 0) rent += p->YachinAsRent;
    }
    if (rent == 0) return false;
    total = formatAmount(longest * rent / 12);
    perYear = formatAmount(rent);
    return true;
}

int CResche::FindSaiItemIndexForPlan(int planIndex) const {
    const CHensaiPlan2* plan = plans.GetAt(planIndex);
    if (!plan) return -1;
    for (INT_PTR i = 0; i < claims.GetSize(); ++i) {
        const CSaiItem* item = claims.GetAt(i);
        if (item && item->claimId == plan->claimId) return (int)i;
    }
    return -1;
}

int CResche::CountActiveSaiItems() const {
    int n = 0;
    for (INT_PTR i = 0; i < claims.GetSize(); ++i) {
        const CSaiItem* item = claims.GetAt(i);
        if (item && item->deleted == 0) ++n;
    }
    return n;
}

CHensaiPlan2* CResche::FindHensaiPlan2ById(int key) const {
    for (INT_PTR i = 0; i < plans.GetSize(); ++i) {
        CHensaiPlan2* plan = plans.GetAt(i);
        if (!plan) continue;
        bool match = key < 0 ? plan->claimId == key : (plan->claimId & 0xFFFFFF) == (key & 0xFFFFFF);
        if (match) return plan;
    }
    return nullptr;
}

int AcknowledgedAmount(const CSaiItem& claim) { return std::max(claim.Iginashi, 0); }

bool IsActiveClaim(const CSaiItem& claim) { return claim.deleted == 0 && claim.Kubun != 1; }

std::vector<const CSaiItem*> LiveClaimsOnce(const CResche& r) {
    std::vector<const CSaiItem*> once;
    std::unordered_map<int, size_t> at;  // claim id -> its place in once
    for (INT_PTR i = 0; i < r.claims.GetSize(); ++i) {
        const CSaiItem* c = r.claims[i];
        if (!c || c->deleted) continue;
        const auto [place, first] = at.emplace(c->claimId, once.size());
        if (first) once.push_back(c);
        else once[place->second] = c;
    }
    return once;
}

const char FiledAgainRemark[] = "重複届出のため計算から除外";

bool IsSupersededFiling(const CResche& r, const CSaiItem& claim) {
    if (claim.deleted) return false;
    bool filed = false;  // a filing of this case at all (lists pass an empty one for a creditor without)
    for (INT_PTR i = 0; i < r.claims.GetSize() && !filed; ++i) filed = r.claims[i] == &claim;
    const std::vector<const CSaiItem*> once = LiveClaimsOnce(r);
    return filed && std::find(once.begin(), once.end(), &claim) == once.end();
}

const CSaiItem* CountedFiling(const CResche& r, int claimId) {
    for (const CSaiItem* c : LiveClaimsOnce(r))
        if (c->claimId == claimId) return c;
    return nullptr;
}

std::vector<const CSaiItem*> PlannedClaims(const CResche& r) {
    // The later filing decides the class too: a claim filed again as a housing loan leaves the plan.
    std::vector<const CSaiItem*> planned = LiveClaimsOnce(r);
    planned.erase(std::remove_if(planned.begin(), planned.end(), [](const CSaiItem* c) { return !IsActiveClaim(*c); }),
                  planned.end());
    return planned;
}

const CSaiItem* ScheduledClaim(const CResche& r, int claimId) {
    for (const CSaiItem* c : PlannedClaims(r))
        if (c->claimId == claimId) return c;
    return nullptr;
}

namespace {
std::vector<BYTE> HomeEntryBytes(const CSaiHome& h) {
    CSaiHome copy;
    copy.CopyFrom(h);
    CMemFile f;
    CArchive ar(&f, CArchive::store);
    copy.Serialize(ar);
    ar.Close();
    return f.Data();
}

bool AsMadeFrom(const CSaiItem& c, const std::vector<BYTE>& bytes) {
    CSaiHome made;
    made.claimId = c.claimId;
    made.Zandaka = c.Ganpon;
    made.HensaiInSaisei = (int)std::clamp<LONGLONG>((LONGLONG)c.Val - c.Ganpon, INT_MIN, INT_MAX);
    made.SongaiInSaisei = c.Songai;
    return HomeEntryBytes(made) == bytes;
}

// How strongly an entry stands for its claim: 2 worked on (as 初期化 makes it from none of the claim's
// filings), 1 as made from the filing the claim counts by, 0 as made only from a filing since
// replaced or marked: a leftover of an older 初期化 that never stands in for the claim's own entry.
int Standing(const CResche& r, const CSaiHome& h) {
    const std::vector<BYTE> bytes = HomeEntryBytes(h);
    const CSaiItem* counted = CountedFiling(r, h.claimId);
    if (counted && AsMadeFrom(*counted, bytes)) return 1;
    for (INT_PTR i = 0; i < r.claims.GetSize(); ++i) {
        const CSaiItem* c = r.claims[i];
        if (c && c != counted && c->claimId == h.claimId && AsMadeFrom(*c, bytes)) return 0;
    }
    return 2;
}
}  // namespace

std::vector<CSaiHome*> HomeLoansOnce(const CResche& r) {
    std::vector<CSaiHome*> once;
    std::unordered_map<int, size_t> at;  // claim id -> its place in once
    for (INT_PTR i = 0; i < r.homeLoans.GetSize(); ++i) {
        CSaiHome* h = r.homeLoans[i];
        if (!h) continue;
        if (h->claimId == 0) {
            once.push_back(h);
            continue;
        }
        const auto [place, first] = at.emplace(h->claimId, once.size());
        if (first) {
            once.push_back(h);
            continue;
        }
        // A later entry takes the place of one that stands less for the claim: worked on over as
        // made, and as made from the claim's counted filing over as made from one it replaced.
        CSaiHome*& standing = once[place->second];
        if (Standing(r, *h) > Standing(r, *standing)) standing = h;
    }
    return once;
}

CSaiHome* HomeLoanOf(const CResche& r, int claimId) {
    for (CSaiHome* h : HomeLoansOnce(r))
        if (h->claimId == claimId) return h;
    return nullptr;
}

LONGLONG FiledClaimBase(const CResche& r) {
    LONGLONG s = 0;
    // A claim filed twice is one claim: its later filing counts, as in the plan.
    for (const CSaiItem* c : LiveClaimsOnce(r)) {
        // A negative amount is an overpayment owed to the debtor, whatever its mark: older files
        // filed it without the deletion mark.
        if (c->Val < 0) continue;
        if (c->Kubun == 0)
            s += c->Val;
        else if (c->Kubun == 2)
            s += (LONGLONG)c->Val - c->Mikomarerugaku;
    }
    return s;
}

LONGLONG LiquidationValue(const CResche& r, DWORD extFlags) {
    LONGLONG sum = 0;
    for (INT_PTR i = 0; i < r.liquidationItems.GetSize(); ++i)
        if (r.liquidationItems[i]->IsCategoryLine()) sum += r.liquidationItems[i]->CleanupPrice;
    if (extFlags & kExtDeduct990k) sum -= 990000;
    return std::max<LONGLONG>(sum, 0);
}

LONGLONG MinimumRepaymentOver(const CResche& r, LONGLONG b, DWORD extFlags) {
    LONGLONG m;
    if (b <= 1000000)
        m = b;
    else if (b <= 5000000)
        m = 1000000;
    else if (b <= 15000000)
        m = (b + 4) / 5;
    else if (b <= 30000000)
        m = 3000000;
    else
        m = (b + 9) / 10;
    if (r.RescheType == 0 && m < r.TotalPay) m = r.TotalPay;
    const LONGLONG liquidation = LiquidationValue(r, extFlags);
    if (m < liquidation) m = liquidation;
    return m;
}

bool StoreClaimBase(CResche& r, LONGLONG base, DWORD extFlags) {
    if (base > INT_MAX || base < INT_MIN) return false;
    const int minimum = (int)std::min<LONGLONG>(MinimumRepaymentOver(r, base, extFlags), INT_MAX);
    if (r.CreditSum == base && r.PayLimit == minimum) return false;
    r.CreditSum = (int)base;
    r.PayLimit = minimum;
    return true;
}
