#include "model/Resche.h"

IMPLEMENT_SERIAL(CResche, CObject, 1)

namespace {

constexpr int kNoLimit = 0x7FFFFFFF;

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

void CResche::CopyFrom(const CResche& s) {
    if (&s == this) return;
    version = s.version;
    flags = s.flags;
    RescheType = s.RescheType;
    persons.CopyFrom(s.persons);
    IncomeTwoYear = s.IncomeTwoYear;
    IncomeTax = s.IncomeTax;
    CityTax = s.CityTax;
    InsureTax = s.InsureTax;
    RealIncome = s.RealIncome;
    TotalCost = s.TotalCost;
    Payable = s.Payable;
    TotalPay = s.TotalPay;
    claims.CopyFrom(s.claims);
    Number = s.Number;
    CreditSum = s.CreditSum;
    RealPay = s.RealPay;
    Moushitate = s.Moushitate;
    PayLimit = s.PayLimit;
    HensaiRate = s.HensaiRate;
    plans.CopyFrom(s.plans);
    startYear = s.startYear;
    startMonth = s.startMonth;
    BonusOfSummer = s.BonusOfSummer;
    BonusOfWinter = s.BonusOfWinter;
    Interval = s.Interval;
    liquidationItems.CopyFrom(s.liquidationItems);
    Shougaku = s.Shougaku;
    Hasu = s.Hasu;
    HasuFirst = s.HasuFirst;
    homeLoans.CopyFrom(s.homeLoans);
    KaishiKettei = s.KaishiKettei;
    NinkaKettei = s.NinkaKettei;
    Mendan = s.Mendan;
    Houkokusho = s.Houkokusho;
    TodokedeLimit = s.TodokedeLimit;
    NinpiIchiran = s.NinpiIchiran;
    IgiMoushinobe = s.IgiMoushinobe;
    HyoukaMoushitate = s.HyoukaMoushitate;
    PlanLimit = s.PlanLimit;
    Kaitousho = s.Kaitousho;
    SaiseiKeikakuAn = s.SaiseiKeikakuAn;
    HensaiKaishi = s.HensaiKaishi;
    spareDate1 = s.spareDate1;
    spareDate2 = s.spareDate2;
    spareDate3 = s.spareDate3;
    stepMask = s.stepMask;
    planOptions = s.planOptions;
    commissionerName = s.commissionerName;
    commissionerPostCode = s.commissionerPostCode;
    commissionerAddress1 = s.commissionerAddress1;
    commissionerAddress2 = s.commissionerAddress2;
    commissionerOffice = s.commissionerOffice;
    commissionerTel = s.commissionerTel;
    commissionerFax = s.commissionerFax;
    commissionerMobilePhone = s.commissionerMobilePhone;
    commissionerEMail = s.commissionerEMail;
    commissionerComment = s.commissionerComment;
    spareText1 = s.spareText1;
    spareText2 = s.spareText2;
    spareText3 = s.spareText3;
    spareInt1 = s.spareInt1;
    spareInt2 = s.spareInt2;
    spareInt3 = s.spareInt3;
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
    persons.SerializeList(ar, kNoLimit, CPerson::kMinDiskSize);
    SerializeFields(ar, IncomeTwoYear, IncomeTax, CityTax, InsureTax, RealIncome, TotalCost, Payable, TotalPay);
    claims.SerializeList(ar, kNoLimit, CSaiItem::kMinDiskSize);
    SerializeFields(ar, Number, CreditSum, RealPay, Moushitate, PayLimit, HensaiRate);
    if (ver >= 2) {
        plans.SerializeList(ar, kNoLimit, CHensaiPlan2::kMinDiskSize);
        SerializeFields(ar, startYear, startMonth, BonusOfSummer, BonusOfWinter, Interval);
    }
    if (ver >= 3) liquidationItems.SerializeList(ar, kNoLimit, CSeisanItem::kMinDiskSize);
    if (ver >= 4) SerializeFields(ar, Shougaku, Hasu, HasuFirst);
    if (ver >= 5) {
        homeLoans.SerializeList(ar, kNoLimit, CSaiHome::kMinDiskSize);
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
    for (INT_PTR i = 0; i < homeLoans.GetSize(); ++i) {
        const CSaiHome* loan = homeLoans.GetAt(i);
        if (!loan) continue;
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
