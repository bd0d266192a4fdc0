/*
 * Copies, stores and totals the debt items of a case. Saving and loading both go through
 * SerializeBody, which walks the fields in version order and calls itself for nested items; a new
 * field has to be added to both halves, to NeededVersion and to CopyFrom alike. The kind text and
 * the sums descend the same tree of sub-items. ComputeLabourSplit fills the estate and priority
 * parts that the sums read later, and AddGuarantorAsCreditor ties a new claim to a new item by one
 * shared id.
 */
#include "model/Item.h"

#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/RecordList.h"
#include "model/Saikens.h"

IMPLEMENT_SERIAL(CSosho, CObject, 1)
IMPLEMENT_SERIAL(CMibarai, CObject, 1)
IMPLEMENT_SERIAL(CItem, CObject, 1)

namespace {
// The file keeps 32-bit amounts; a sum beyond them stays at the limit rather than wrapping.
int ClampToInt(long long v) { return v > 0x7FFFFFFF ? 0x7FFFFFFF : v < -0x7FFFFFFF - 1 ? -0x7FFFFFFF - 1 : (int)v; }
}  // namespace

// ---- CSosho ----

CString CSosho::GetSummaryText() const {
    return caseName + " " + opponent.shortName + " " + court.name + " " + caseNumber;
}

// The opponent and the court are whole records and copy themselves. The version comes along, so
// the copy is saved in the same form as its source.
void CSosho::CopyFrom(const CSosho& o) {
    version = o.version;
    caseName = o.caseName;
    opponent.CopyFrom(o.opponent);
    court.CopyFrom(o.court);
    caseNumber = o.caseNumber;
    content = o.content;
    progress = o.progress;
    remarks = o.remarks;
}

// One argument list serves both saving and loading, so its order is the file layout: moving a
// field here changes how existing files are read.
void CSosho::Serialize(CArchive& ar) {
    SerializeFields(ar, version, caseName, opponent, court, caseNumber, content, progress, remarks);
}

// ---- CMibarai ----

void CMibarai::CopyFrom(const CMibarai& o) {
    version = o.version;
    periodStart.CopyFrom(o.periodStart);
    amount = o.amount;
    remarks = o.remarks;
}

void CMibarai::Serialize(CArchive& ar) {
    SerializeFields(ar, version, periodStart, amount, remarks);
}

// ---- CItem ----

void CItem::CopyFrom(const CItem& o) {
    // Copying an item onto itself stops here, before the lists at the end are asked to copy from
    // themselves.
    if (&o == this) return;
    version = o.version;
    claimId = o.claimId;
    borrowDate = o.borrowDate;
    cause = o.cause;
    initialAmount = o.initialAmount;
    monthlyRepayment = o.monthlyRepayment;
    currentAmount = o.currentAmount;
    purpose = o.purpose;
    security = o.security;
    borrowReason = o.borrowReason;
    totalBorrowed = o.totalBorrowed;
    guarantorName = o.guarantorName;
    remarks = o.remarks;
    lastRepaymentDate = o.lastRepaymentDate;
    kindText = o.kindText;
    fiscalYear = o.fiscalYear;
    dueDate = o.dueDate;
    guarantorAddress = o.guarantorAddress;
    lastBorrowDate = o.lastBorrowDate;
    lastRepaymentAmount = o.lastRepaymentAmount;
    lastBorrowAmount = o.lastBorrowAmount;
    seized = o.seized;
    excluded = o.excluded;
    claimClass = o.claimClass;
    subject = o.subject;
    separateSatisfaction = o.separateSatisfaction;
    investigationForm = o.investigationForm;
    hasGuarantor = o.hasGuarantor;
    contractDocuments = o.contractDocuments;
    futureIndemnity = o.futureIndemnity;
    hasLawsuit = o.hasLawsuit;
    balanceCertificate = o.balanceCertificate;
    hasSubItems = o.hasSubItems;
    miscInt1 = o.miscInt1;
    miscInt2 = o.miscInt2;
    lawsuit.CopyFrom(o.lawsuit);
    detailText1 = o.detailText1;
    detailText2 = o.detailText2;
    leaseReturned = o.leaseReturned;
    estatePart = o.estatePart;
    priorityPart = o.priorityPart;
    guarantorPostCode = o.guarantorPostCode;
    guarantorRelation = o.guarantorRelation;
    creditorRelation = o.creditorRelation;
    guarantorRemarks = o.guarantorRemarks;
    guarantorPhone = o.guarantorPhone;
    guarantorFax = o.guarantorFax;
    guarantorBirthDate = o.guarantorBirthDate;
    guarantorReading = o.guarantorReading;
    dismissalDate = o.dismissalDate;
    referenceDate = o.referenceDate;
    closingDay = o.closingDay;
    basicWage = o.basicWage;
    retirementAllowance = o.retirementAllowance;
    dismissalNoticeAllowance = o.dismissalNoticeAllowance;
    unpaidWages.CopyFrom(o.unpaidWages);
    guarantors.CopyFrom(o.guarantors);
    // The sub-items are copied whatever hasSubItems says; the flag itself was copied above.
    subItems.CopyFrom(o.subItems);
}

// Tests run from the newest fields to the oldest and the first hit decides. An item with just a
// dueDate needs 6; give it a basicWage as well and it needs 8. A new field must be tested here, or
// an item held at an older version would be saved without it. Nested items are not looked at,
// because each one works out its own version when it is written.
BYTE CItem::NeededVersion() const {
    if (guarantors.GetSize() > 0) return 9;
    bool v8 = claimClass || subject || separateSatisfaction || investigationForm || hasGuarantor ||
              contractDocuments || futureIndemnity || hasLawsuit || balanceCertificate || hasSubItems ||
              miscInt1 || miscInt2 || !IsDefaultRecord(lawsuit) || !detailText1.IsEmpty() ||
              !detailText2.IsEmpty() || leaseReturned || estatePart || priorityPart ||
              !guarantorPostCode.IsEmpty() || !guarantorRelation.IsEmpty() || !creditorRelation.IsEmpty() ||
              !guarantorRemarks.IsEmpty() || !guarantorPhone.IsEmpty() || !guarantorFax.IsEmpty() ||
              !guarantorBirthDate.IsEmpty() || !guarantorReading.IsEmpty() || !dismissalDate.IsEmpty() ||
              !referenceDate.IsEmpty() || !closingDay.IsEmpty() || basicWage || retirementAllowance ||
              dismissalNoticeAllowance || unpaidWages.GetSize() > 0;
    if (v8) return 8;
    if (!lastBorrowDate.IsEmpty() || !lastRepaymentAmount.IsEmpty() || !lastBorrowAmount.IsEmpty() || seized ||
        excluded)
        return 7;
    if (!fiscalYear.IsEmpty() || !dueDate.IsEmpty() || !guarantorAddress.IsEmpty()) return 6;
    if (!kindText.IsEmpty()) return 5;
    if (totalBorrowed || !guarantorName.IsEmpty() || !remarks.IsEmpty() || !lastRepaymentDate.IsEmpty()) return 4;
    // 3 is never returned: it adds no field to version 2 and differs in the form of the borrowing
    // date.
    if (!borrowReason.IsEmpty()) return 2;
    return 1;
}

void CItem::Serialize(CArchive& ar) { SerializeBody(ar, 0); }

// Depth is 0 for the item Serialize is called on and grows by one for each level of sub-items. It
// is checked when loading.
void CItem::SerializeBody(CArchive& ar, int depth) {
    if (ar.IsStoring()) {
        BYTE need = NeededVersion();
        // The version is only ever raised, and the item keeps the raised value: held 7 with need 4
        // stays 7, held 5 with need 8 becomes 8.
        if (version < need) version = need;
        // Version 2 keeps the borrowing date as a moment; a text is written in the version-3 form.
        if (version == 2) version = 3;
        ar << version << claimId << borrowDate << cause << initialAmount << monthlyRepayment << currentAmount
           << purpose << security;
        if (version >= 2) ar << borrowReason;
        if (version >= 4) ar << totalBorrowed << guarantorName << remarks << lastRepaymentDate;
        if (version >= 5) ar << kindText;
        if (version >= 6) ar << fiscalYear << dueDate << guarantorAddress;
        if (version >= 7) ar << lastBorrowDate << lastRepaymentAmount << lastBorrowAmount << seized << excluded;
        if (version >= 8) {
            ar << claimClass << subject << separateSatisfaction << investigationForm << hasGuarantor
               << contractDocuments << futureIndemnity << hasLawsuit << balanceCertificate << hasSubItems
               << miscInt1 << miscInt2;
            lawsuit.Serialize(ar);
            ar << detailText1 << detailText2 << leaseReturned << estatePart << priorityPart << guarantorPostCode
               << guarantorRelation << creditorRelation << guarantorRemarks << guarantorPhone << guarantorFax
               << guarantorBirthDate << guarantorReading << dismissalDate << referenceDate << closingDay
               << basicWage << retirementAllowance << dismissalNoticeAllowance;
            unpaidWages.SerializeList(ar);
        }
        if (version >= 9) guarantors.SerializeList(ar);
        // A set flag has already raised the version to at least 8, so the flag itself was written
        // before this count and the reader knows that a count follows. It stands outside the
        // version blocks and comes last, after the guarantors.
        if (hasSubItems) {
            ar << (int)subItems.GetSize();
            for (INT_PTR i = 0; i < subItems.GetSize(); ++i) subItems.GetAt(i)->SerializeBody(ar, depth + 1);
        }
        return;
    }

    // The lists are emptied first because the loop below only adds; an item loaded twice would
    // otherwise keep its former sub-items.
    unpaidWages.DeleteAll();
    guarantors.DeleteAll();
    subItems.DeleteAll();
    ar >> version >> claimId;
    // Version 2 holds the date as a time value. Zero means no date and becomes an empty text; any
    // other value is formatted, since borrowDate is held as text.
    if (version == 2) {
        __time64_t t = ar.ReadTime();
        borrowDate = t == 0 ? CString() : DateWriter().FormatDateTime(t, true);
    } else {
        ar >> borrowDate;
    }
    ar >> cause >> initialAmount >> monthlyRepayment >> currentAmount >> purpose >> security;
    if (version >= 2) ar >> borrowReason;
    if (version >= 4) {
        ar >> totalBorrowed >> guarantorName >> remarks >> lastRepaymentDate;
    } else {
        // Forms before version 4 have no total borrowed, so the initial amount stands in for it.
        totalBorrowed = initialAmount;
    }
    if (version >= 5) ar >> kindText;
    if (version >= 6) ar >> fiscalYear >> dueDate >> guarantorAddress;
    if (version >= 7) ar >> lastBorrowDate >> lastRepaymentAmount >> lastBorrowAmount >> seized >> excluded;
    if (version >= 8) {
        ar >> claimClass >> subject >> separateSatisfaction >> investigationForm >> hasGuarantor >>
            contractDocuments >> futureIndemnity >> hasLawsuit >> balanceCertificate >> hasSubItems >> miscInt1 >>
            miscInt2;
        lawsuit.Serialize(ar);
        ar >> detailText1 >> detailText2 >> leaseReturned >> estatePart >> priorityPart >> guarantorPostCode >>
            guarantorRelation >> creditorRelation >> guarantorRemarks >> guarantorPhone >> guarantorFax >>
            guarantorBirthDate >> guarantorReading >> dismissalDate >> referenceDate >> closingDay >> basicWage >>
            retirementAllowance >> dismissalNoticeAllowance;
        unpaidWages.SerializeList(ar, 0x7FFFFFFF, CMibarai::kMinDiskSize);
    }
    if (version >= 9) guarantors.SerializeList(ar, 0x7FFFFFFF, CComaker::kMinDiskSize);
    // The topmost item has depth 0, so items load down to depth 16; one at depth 16 that claims
    // sub-items of its own ends the loading.
    if (hasSubItems) {
        // Each level costs stack; a damaged file must not nest without end.
        if (depth >= kMaxNesting) ar.ThrowGeneric();
        // kMinDiskSize is 21 bytes, the size of a version-1 item whose texts are all empty: 1 + 4
        // + 1 + 1 + 12 + 1 + 1.
        int n = ar.ReadCount(0x7FFFFFFF, kMinDiskSize);
        for (int i = 0; i < n; ++i) {
            CItem* sub = new CItem;
            // The sub-item joins the list before it is read, so if reading throws part way the
            // list already holds it and it is not lost.
            subItems.Add(sub);
            sub->SerializeBody(ar, depth + 1);
        }
    }
    // Items read as version 1 to 4 are held as 5. Their next save therefore writes the date as
    // text, and includes totalBorrowed and the kind text.
    if (version <= 5) version = 5;
}

// The meaning of subject depends on claimClass: 0 is a loan in class 0 and a labour claim in the
// other classes. Class 1, subject 1 with the kind text 市税 gives 公租公課(市税); a loan below it makes
// that 公租公課(市税)/借入金. A subject outside the tables gives an empty text.
CString CItem::GetKindText(bool withSubItems) const {
    CString s;
    if (claimClass == 0) {
        switch (subject) {
            case 0: s = "借入金"; break;
            case 1: s = "手形・小切手"; break;
            case 2: s = "買掛金"; break;
            case 3: s = "リース"; break;
            case 4: s = kindText; break;
            default: break;
        }
    } else {
        switch (subject) {
            case 0: s = "労働債権"; break;
            case 1: s = "公租公課(" + kindText + ")"; break;
            case 2: s = kindText; break;
            default: break;
        }
    }
    if (withSubItems && hasSubItems) {
        for (INT_PTR i = 0; i < subItems.GetSize(); ++i) {
            if (subItems.GetAt(i)) s += "/" + subItems.GetAt(i)->GetKindText(true);
        }
    }
    return s;
}

// Adds the current amounts of the whole tree. Sub-items count only while hasSubItems is set.
int CItem::GetTotalAmount() const {
    int total = currentAmount;
    if (hasSubItems) {
        for (INT_PTR i = 0; i < subItems.GetSize(); ++i) {
            if (subItems.GetAt(i)) total += subItems.GetAt(i)->GetTotalAmount();
        }
    }
    return total;
}

// An item of another kind adds 0 for itself, but its sub-items are still searched, so a match at
// any depth counts.
int CItem::SumAmountByKind(int cls, int subj) const {
    int total = (claimClass == cls && subject == subj) ? currentAmount : 0;
    for (INT_PTR i = 0; i < subItems.GetSize(); ++i) {
        if (subItems.GetAt(i)) total += subItems.GetAt(i)->SumAmountByKind(cls, subj);
    }
    return total;
}

int CItem::SumPriorityPart(int subj) const {
    int total = (claimClass == 1 && subject == subj) ? priorityPart : 0;
    for (INT_PTR i = 0; i < subItems.GetSize(); ++i) {
        if (subItems.GetAt(i)) total += subItems.GetAt(i)->SumPriorityPart(subj);
    }
    return total;
}

int CItem::SumEstatePart(int subj) const {
    int total = (claimClass == 1 && subject == subj) ? estatePart : 0;
    for (INT_PTR i = 0; i < subItems.GetSize(); ++i) {
        if (subItems.GetAt(i)) total += subItems.GetAt(i)->SumEstatePart(subj);
    }
    return total;
}

// Both parts are taken from class 1 items, where a labour claim keeps them side by side: an estate
// part of 600000 and a priority part of 200000 give 800000.
int CItem::SumPriorityAndEstateParts(int subj) const { return SumPriorityPart(subj) + SumEstatePart(subj); }

// The item's own guarantor comes first, then the list. Missing entries and empty names are
// skipped, and a comma is set only after a name: A, an empty name and B give "A,B".
CString CItem::GetGuarantorNames() const {
    CString s = guarantorName;
    for (INT_PTR i = 0; i < guarantors.GetSize(); ++i) {
        const CComaker* g = guarantors.GetAt(i);
        if (!g || g->name.IsEmpty()) continue;
        if (!s.IsEmpty()) s += ",";
        s += g->name;
    }
    return s;
}

// Sets just the fields the item holds itself; anything else in the record passed in stays as it
// was.
void CItem::GetFirstGuarantor(CComaker& out) const {
    out.name = guarantorName;
    out.postalCode = guarantorPostCode;
    out.address = guarantorAddress;
    out.relation = guarantorRelation;
    out.remarks = guarantorRemarks;
    out.phone = guarantorPhone;
    out.fax = guarantorFax;
    out.birthday = guarantorBirthDate;
    out.reading = guarantorReading;
}

// With a reference of 10 May, a wage of 20 January gives 4 - 1 = 3 and one of 10 January gives 4.
// A wage dated after the reference can give a negative number, which the caller counts as recent.
int WageMonthsBefore(const CDate& reference, const CDate& wageDate) {
    int months = (reference.year - wageDate.year) * 12 + (reference.month - wageDate.month);
    if (reference.day < wageDate.day) --months;
    return months;
}

// Retirement allowance up to three months of basic wage goes to the estate part, the rest to the
// priority part. With a basic wage of 300000, an allowance of 1000000, a notice allowance of
// 300000, recent wages of 500000 and old ones of 200000, the estate part is 500000 + 900000 =
// 1400000 and the priority part 200000 + 100000 + 300000 = 600000. The three amounts and the
// borrowing date are overwritten.
void CItem::ComputeLabourSplit(const CDate& reference) {
    long long recent = 0, old = 0;
    bool haveRef = !reference.IsEmpty();
    for (INT_PTR i = 0; i < unpaidWages.GetSize(); ++i) {
        const CMibarai* w = unpaidWages.GetAt(i);
        if (!w) continue;
        // Without a reference date every wage counts as old and so goes to the priority part.
        bool isOld = true;
        if (haveRef) {
            isOld = WageMonthsBefore(reference, w->periodStart) > 3;
        }
        (isOld ? old : recent) += w->amount;
    }
    // 3LL makes this a 64-bit product; in int it would overflow for a basic wage above 715827882.
    long long limit = 3LL * basicWage;
    long long allowance = retirementAllowance;
    long long estate = recent + (allowance < limit ? allowance : limit);
    long long priority = old + (allowance > limit ? allowance - limit : 0) + dismissalNoticeAllowance;
    estatePart = ClampToInt(estate);
    priorityPart = ClampToInt(priority);
    // The total is taken from the unclamped sums, then clamped once itself, so at the limit it can
    // be less than the two stored parts together.
    currentAmount = initialAmount = totalBorrowed = ClampToInt(estate + priority);
    borrowDate = dismissalDate;
}

// ---- guarantors as creditors ----

bool IsGuarantorNotYetCreditor(const CString& name, const CCust& cust) {
    // An empty name is refused here, so no nameless creditor gets registered. Only officialName is
    // compared; a match with a short name does not count.
    if (name.IsEmpty()) return false;
    for (INT_PTR i = 0; i < cust.CreditList.GetSize(); ++i) {
        const CSaikens* claim = cust.CreditList.GetAt(i);
        if (claim && claim->credit.officialName == name) return false;
    }
    return true;
}

// Does not look for an existing creditor of that name, so a second call adds a second one;
// IsGuarantorNotYetCreditor is the test to make beforehand. From this item only the borrowing date
// is used.
int CItem::AddGuarantorAsCreditor(CCust& cust, const CComaker& guarantor, int index) const {
    CSaikens* claim = new CSaikens;
    CCredit& credit = claim->credit;
    credit.shortName = guarantor.name;
    credit.officialName = guarantor.name;
    credit.branchName.Empty();
    credit.postalCode = guarantor.postalCode;
    credit.address1 = guarantor.address;
    credit.address2.Empty();
    credit.phone = guarantor.phone;
    credit.fax = guarantor.fax;
    int id = CreditorIds().NewCreditId();
    // The same id goes into the credit, the claim and the new debt item; it is what links the
    // three.
    credit.code = id;
    claim->claimId = id;
    cust.CreditList.Add(claim);

    CItem* item = new CItem;
    item->claimId = id;
    // Class 0 with subject 4 is the pair for which GetKindText returns kindText as it stands.
    item->claimClass = 0;
    item->subject = 4;
    item->kindText = "将来の求償権";
    item->futureIndemnity = 1;
    item->borrowDate = borrowDate;
    CRecList<CItem>& items = cust.Bankruptcy.debtItems;
    // An index past the end appends rather than leaving empty slots.
    if (index < 0 || index > items.GetSize()) {
        items.Add(item);
    } else {
        // With 5 items, 0 to 5 insert at that place (5 being the end), while -1 or 6 append.
        items.InsertAt(index, item);
    }
    return 1;
}
