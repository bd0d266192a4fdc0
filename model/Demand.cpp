/*
 * Copies, moves, stores and loads the billing data of a case, and renames invoice lines when a
 * creditor's name changes. A CDemand holds lists of records, and its invoices hold a further list
 * of lines, so copying and serializing pass down from the case to the invoice to the line. Most
 * fields go through one call for both storing and loading, which makes the order of the arguments
 * the file layout. CDemand alone here picks its fields by the version read.
 */
#include "model/Demand.h"

IMPLEMENT_SERIAL(CBill, CObject, 1)
IMPLEMENT_SERIAL(CBillMonth, CObject, 1)
IMPLEMENT_SERIAL(CDemand, CObject, 1)

namespace {

// The largest int, passed to the list calls below so that they set no smaller limit of their own.
constexpr int kNoLimit = 0x7FFFFFFF;

}  // namespace

// ---- CBill ----

void CBill::CopyFrom(const CBill& s) {
    if (&s == this) return;
    version = s.version;
    DummyFlag = s.DummyFlag;
    Name = s.Name;
    Val = s.Val;
    Fee = s.Fee;
    Comment = s.Comment;
}

void CBill::Serialize(CArchive& ar) {
    // This order is the disk layout. The fixed fields take 10 bytes and two empty strings one
    // each, which gives the 12 of kMinDiskSize; a field added here changes that figure too.
    SerializeFields(ar, version, DummyFlag, Name, Val, Fee, Comment);
}

// ---- CBillMonth ----

void CBillMonth::CopyFrom(const CBillMonth& s) {
    if (&s == this) return;
    version = s.version;
    caseId = s.caseId;
    TimeStamp = s.TimeStamp;
    billMonth = s.billMonth;
    PayLimit = s.PayLimit;
    state = s.state;
    Number = s.Number;
    Name = s.Name;
    Val = s.Val;
    Comment = s.Comment;
    lines.CopyFrom(s.lines);
}

void CBillMonth::Serialize(CArchive& ar) {
    SerializeFields(ar, version, caseId, TimeStamp, billMonth, PayLimit, state, Number, Name, Val, Comment);
    lines.SerializeList(ar, kNoLimit, CBill::kMinDiskSize);
}

// ---- CDemand ----

CDemand::CDemand() : PayDay("末") {}

// The list elements belong to the record, so a pointer taken from one of its lists must not
// outlive it.
CDemand::~CDemand() { ClearLists(); }

void CDemand::ClearLists() {
    bills.DeleteAll();
    receipts.DeleteAll();
    plans.DeleteAll();
    remittances.DeleteAll();
    creditAccounts.DeleteAll();
    ledger.DeleteAll();
}

namespace {

// Copied from a record kept, or moved from one about to go (its lists change hands).
template <class Source>
void AssignDemand(CDemand& to, Source& o) {
    // Source is const when called from CopyFrom and not const from MoveFrom, and that selects
    // copying or taking over. A new field of CDemand needs a line here, or both would lose it.
    AssignField(to.version, o.version);
    AssignField(to.extendedBilling, o.extendedBilling);
    AssignField(to.feeBillingFlag, o.feeBillingFlag);
    AssignField(to.hasFeePlan, o.hasFeePlan);
    AssignField(to.feePlan, o.feePlan);
    AssignField(to.PayDay, o.PayDay);
    AssignField(to.bills, o.bills);
    AssignField(to.receipts, o.receipts);
    AssignField(to.Azukarikin, o.Azukarikin);
    AssignField(to.plans, o.plans);
    AssignField(to.remittances, o.remittances);
    AssignField(to.creditAccounts, o.creditAccounts);
    AssignField(to.alertSet, o.alertSet);
    AssignField(to.alertDate, o.alertDate);
    AssignField(to.alertKind, o.alertKind);
    AssignField(to.ledger, o.ledger);
    AssignField(to.alertMessage, o.alertMessage);
    AssignField(to.subAccountName, o.subAccountName);
    AssignField(to.downPaymentText, o.downPaymentText);
    AssignField(to.instalmentStartText, o.instalmentStartText);
}

}  // namespace

void CDemand::CopyFrom(const CDemand& o) {
    if (&o != this) AssignDemand(*this, o);
}

void CDemand::MoveFrom(CDemand& o) {
    if (&o != this) AssignDemand(*this, o);
}

void CDemand::Serialize(CArchive& ar) {
    BYTE ver = kVersion;
    if (ar.IsStoring()) {
        version = kVersion;
        ar << version;
    } else {
        // Fields and the fee plan that the stream does not carry read as defaults.
        CopyFrom(CDemand());
        // Only the local ver takes the stored number; when storing it stays at kVersion, so the
        // version 2 fields are written.
        ar >> ver;
    }
    SerializeFields(ar, extendedBilling, feeBillingFlag, hasFeePlan);
    // The flag has just been read or written above; it decides whether plan bytes follow, so it
    // must come first.
    if (hasFeePlan != 0) feePlan.Serialize(ar);
    SerializeFields(ar, PayDay);
    bills.SerializeList(ar, kNoLimit, CBillMonth::kMinDiskSize);
    receipts.SerializeList(ar, kNoLimit, CObvention::kMinDiskSize);
    SerializeFields(ar, Azukarikin);
    plans.SerializeList(ar, kNoLimit, CHensaiPlan::kMinDiskSize);
    remittances.SerializeList(ar, kNoLimit, CSendPlan::kMinDiskSize);
    creditAccounts.SerializeList(ar, kNoLimit, CCreditAccount::kMinDiskSize);
    SerializeFields(ar, alertSet, alertDate, alertKind);
    ledger.SerializeList(ar, kNoLimit, CDaifuku::kMinDiskSize);
    // A version 1 stream ends with the ledger. Reading on would take bytes that belong to whatever
    // follows, so these texts keep their defaults.
    if (ver >= 2) SerializeFields(ar, alertMessage, subAccountName, downPaymentText, instalmentStartText);
    version = kVersion;
}

bool CDemand::RenameInstalmentLines(const CString& from, const CString& to) {
    bool changed = false;
    // An empty old name would otherwise match lines that have no name.
    if (from == to || from.IsEmpty()) return false;
    for (INT_PTR i = 0; i < bills.GetSize(); ++i) {
        CBillMonth* bill = bills[i];
        for (INT_PTR k = 0; bill && k < bill->lines.GetSize(); ++k) {
            CBill* l = bill->lines[k];
            // The name must match exactly. Carried-over lines and lines with a remark keep the old
            // name, as does the invoice's own Name.
            if (l && l->DummyFlag != 1 && l->Comment.IsEmpty() && l->Name == from) {
                l->Name = to;
                changed = true;
            }
        }
    }
    return changed;
}
