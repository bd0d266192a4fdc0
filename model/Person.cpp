/*
 * Copies and stores household members, filed claims and their repayment schedules. CPerson has one
 * fixed layout, while CSaiItem and CHensaiPlan2 are layered by version, each layout starting with
 * the fields of the one before. Both load by resetting to defaults, reading the version into a
 * local and taking just the blocks that version has. Storing runs through the same blocks with the
 * current version, so all of them are written.
 */
#include "model/Person.h"

#include "model/RecordList.h"

IMPLEMENT_SERIAL(CPerson, CObject, 1)
IMPLEMENT_SERIAL(CSaiItem, CObject, 1)
IMPLEMENT_SERIAL(CHensaiPlan2, CObject, 1)

namespace {

// A counted table of int32. A negative count reads as an empty table; a count the rest of the
// stream cannot hold is damage.
void IoTable(CArchive& ar, CArray<int, int>& table) {
    if (ar.IsStoring()) {
        ar << (int)table.GetSize();
        for (int v : table) ar << v;
        return;
    }
    table.RemoveAll();
    int n;
    ar >> n;
    // Must come before the size test, where a negative count cast to unsigned would look huge and
    // be taken for damage.
    if (n < 0) n = 0;
    // Tested before SetSize so that a damaged count allocates nothing: 12 values need 48 bytes
    // left. The product is 64-bit because 0x40000000 * 4 would wrap to 0 in 32 bits.
    if ((ULONGLONG)n * 4 > ar.BytesLeft()) ar.ThrowGeneric();
    table.SetSize(n);
    for (int i = 0; i < n; ++i) ar >> table[i];
}

}  // namespace

// ---- CPerson ----

void CPerson::CopyFrom(const CPerson& s) {
    if (&s == this) return;
    version = s.version;
    Name = s.Name;
    Birthday = s.Birthday;
    Relation = s.Relation;
    Bekkyo = s.Bekkyo;
    Address = s.Address;
    Pref = s.Pref;
    City = s.City;
    Kubun = s.Kubun;
    CostPerson = s.CostPerson;
    CostFamily = s.CostFamily;
    CostHeater = s.CostHeater;
    HaveHouse = s.HaveHouse;
    LostHouse = s.LostHouse;
    YachinInLaw = s.YachinInLaw;
    YachinAsLoan = s.YachinAsLoan;
    YachinAsRent = s.YachinAsRent;
    CostJob = s.CostJob;
    CostSum = s.CostSum;
}

// kMinDiskSize follows from this list: one version byte, twelve ints (48), five empty texts of one
// byte each and 7 bytes for the date make 61. CResche bounds the member count by it, so the two
// must change together.
void CPerson::Serialize(CArchive& ar) {
    SerializeFields(ar, version, Name, Birthday, Relation, Bekkyo, Address, Pref, City, Kubun, CostPerson, CostFamily,
       CostHeater, HaveHouse, LostHouse, YachinInLaw, YachinAsLoan, YachinAsRent, CostJob, CostSum);
}

// ---- CSaiItem ----

CSaiItem::CSaiItem() : Kind("貸金") {}

void CSaiItem::CopyFrom(const CSaiItem& s) {
    if (&s == this) return;
    version = s.version;
    claimId = s.claimId;
    Kind = s.Kind;
    Val = s.Val;
    OtherVal = s.OtherVal;
    Ninpi = s.Ninpi;
    Igiari = s.Igiari;
    Iginashi = s.Iginashi;
    Comment = s.Comment;
    Kubun = s.Kubun;
    Mikomarerugaku = s.Mikomarerugaku;
    Cause = s.Cause;
    MortgageAim = s.MortgageAim;
    Songai = s.Songai;
    enforceableTitle = s.enforceableTitle;
    CreditNumber = s.CreditNumber;
    SaikenNumber = s.SaikenNumber;
    Ganpon = s.Ganpon;
    Igiriyu = s.Igiriyu;
    Todokedebi = s.Todokedebi;
    Igimoushitatebi = s.Igimoushitatebi;
    objectedAmount = s.objectedAmount;
    Keiyakubi = s.Keiyakubi;
    JutakuBetsujo = s.JutakuBetsujo;
    deleted = s.deleted;
    checkFlags = s.checkFlags;
    spare1 = s.spare1;
    spare2 = s.spare2;
    spareText1 = s.spareText1;
    spareText2 = s.spareText2;
    spareText3 = s.spareText3;
}

void CSaiItem::Serialize(CArchive& ar) {
    BYTE ver = kVersion;
    if (ar.IsStoring()) {
        version = kVersion;
        ar << version;
    } else {
        CopyFrom(CSaiItem());  // fields an older version lacks read as defaults
        ar >> ver;
    }
    SerializeFields(ar, claimId, Kind, Val, OtherVal, Ninpi, Igiari, Iginashi, Comment);
    if (ver >= 2) {
        SerializeFields(ar, Kubun, Mikomarerugaku, Cause, MortgageAim, Songai, enforceableTitle, CreditNumber, SaikenNumber,
           Ganpon);
    }
    if (ver >= 3) SerializeFields(ar, Igiriyu, Todokedebi);
    // A version 3 record ends before this block, so its objectedAmount and deleted both stay 0
    // from the reset above.
    if (ver >= 4) SerializeFields(ar, Igimoushitatebi, objectedAmount, Keiyakubi, JutakuBetsujo);
    if (ver >= 5) SerializeFields(ar, deleted, checkFlags, spare1, spare2, spareText1, spareText2, spareText3);
    version = kVersion;
}

// ---- CHensaiPlan2 ----

void CHensaiPlan2::CopyFrom(const CHensaiPlan2& s) {
    if (&s == this) return;
    version = s.version;
    claimId = s.claimId;
    Credit = s.Credit;
    RepayOnMonth = s.RepayOnMonth;
    RepayOnBonus = s.RepayOnBonus;
    RepayTimes = s.RepayTimes;
    amounts.Copy(s.amounts);
    bonusAmounts.Copy(s.bonusAmounts);
    StartOffset = s.StartOffset;
    Shougaku = s.Shougaku;
}

void CHensaiPlan2::Serialize(CArchive& ar) {
    BYTE ver = kVersion;
    if (ar.IsStoring()) {
        version = kVersion;
        ar << version;
    } else {
        CopyFrom(CHensaiPlan2());
        ar >> ver;
    }
    // The version 1 layout is this block and the two tables: 1 + 5 * 4 + two 4-byte counts = 29,
    // the kMinDiskSize. Later fields go after the tables, or older records would be read out of
    // step.
    SerializeFields(ar, claimId, Credit, RepayOnMonth, RepayOnBonus, RepayTimes);
    IoTable(ar, amounts);
    IoTable(ar, bonusAmounts);
    if (ver >= 2) SerializeFields(ar, StartOffset);
    if (ver >= 3) SerializeFields(ar, Shougaku);
    version = kVersion;
}
