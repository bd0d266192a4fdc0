/*
 * Copies and serializes the four record types of a case's ledger side, each through a
 * field-by-field CopyFrom and a Serialize that handles both directions. Three of them pass their
 * version along as an ordinary field and read one fixed layout. CDaifuku instead branches on the
 * stored version, so records of older layouts still load. The order of the fields passed to
 * SerializeFields is the file layout.
 */
#include "model/Daifuku.h"

#include "model/RecordList.h"

IMPLEMENT_SERIAL(CObvention, CObject, 1)
IMPLEMENT_SERIAL(CSendPlan, CObject, 1)
IMPLEMENT_SERIAL(CCreditAccount, CObject, 1)
IMPLEMENT_SERIAL(CDaifuku, CObject, 1)

// ---- CObvention ----

void CObvention::CopyFrom(const CObvention& s) {
    if (&s == this) return;
    version = s.version;
    Number = s.Number;
    Name = s.Name;
    Method = s.Method;
    Date = s.Date;
    Val = s.Val;
    Delay = s.Delay;
    Comment = s.Comment;
    ProcessTime = s.ProcessTime;
}

void CObvention::Serialize(CArchive& ar) {
    SerializeFields(ar, version, Number, Name, Method, Date, Val, Delay, Comment, ProcessTime);
}

// ---- CSendPlan ----

void CSendPlan::CopyFrom(const CSendPlan& s) {
    if (&s == this) return;
    version = s.version;
    Status = s.Status;
    claimId = s.claimId;
    planMonth = s.planMonth;
    Val = s.Val;
    Fee = s.Fee;
    Comment = s.Comment;
}

void CSendPlan::Serialize(CArchive& ar) {
    SerializeFields(ar, version, Status, claimId, planMonth, Val, Fee, Comment);
}

// ---- CCreditAccount ----

void CCreditAccount::CopyFrom(const CCreditAccount& s) {
    if (&s == this) return;
    version = s.version;
    claimId = s.claimId;
    collectedAmount = s.collectedAmount;
}

void CCreditAccount::Serialize(CArchive& ar) {
    SerializeFields(ar, version, claimId, collectedAmount);
}

// ---- CDaifuku ----

void CDaifuku::CopyFrom(const CDaifuku& s) {
    // A new field must be added here too: loading resets the record through this method, so a
    // field left out would keep its old value.
    if (&s == this) return;
    version = s.version;
    Kind = s.Kind;
    Date = s.Date;
    Val = s.Val;
    Comment = s.Comment;
    TatekaeFlag = s.TatekaeFlag;
    TenkiFlag = s.TenkiFlag;
    Liquidation = s.Liquidation;
    spare1 = s.spare1;
    MyOrder = s.MyOrder;
    spare2 = s.spare2;
    Account = s.Account;
    spareByte1 = s.spareByte1;
    spareByte2 = s.spareByte2;
    Aite = s.Aite;
    kindText = s.kindText;
    rowMark = s.rowMark;
}

void CDaifuku::Serialize(CArchive& ar) {
    BYTE ver = kVersion;
    if (ar.IsStoring()) {
        version = kVersion;
        ar << version;
    } else {
        // Clears what the record held before, since an older layout does not fill the later
        // fields.
        CopyFrom(CDaifuku());
        ar >> ver;
    }
    SerializeFields(ar, Kind, Date, Val, Comment);
    // A version 1 record stops after Comment; version 2 adds this group, version 3 the next.
    if (ver >= 2) SerializeFields(ar, TatekaeFlag, TenkiFlag, Liquidation, spare1, MyOrder, spare2);
    if (ver >= 3) {
        SerializeFields(ar, Account, spareByte1, spareByte2, Aite, kindText, rowMark);
    } else {
        // Older ledgers knew only the bank account, apart from advances paid out in cash.
        Account = (Kind == kWithdrawal && TatekaeFlag != 0) ? kCash : kBank;
    }
    // Whatever layout was read, the record in memory now counts as current.
    version = kVersion;
}
