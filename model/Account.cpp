/*
 * Copies, moves, stores and prints one bank account record. CopyFrom, MoveFrom and Serialize each
 * list the fields by hand, so a new field has to be added to all three or it is silently lost on
 * that path.
 */
#include "model/Account.h"

#include <utility>

IMPLEMENT_SERIAL(CAccount, CObject, 1)

void CAccount::CopyFrom(const CAccount& src) {
    if (&src == this) return;
    version = src.version;
    BankName = src.BankName;
    BankYomi = src.BankYomi;
    BankCode = src.BankCode;
    SubName = src.SubName;
    SubYomi = src.SubYomi;
    SubCode = src.SubCode;
    Kind = src.Kind;
    Number = src.Number;
    Meigi = src.Meigi;
    Yomi = src.Yomi;
    ExtraKind = src.ExtraKind;
    ExtraNumber = src.ExtraNumber;
}

void CAccount::MoveFrom(CAccount& src) {
    // Moving a string onto itself may leave it with unspecified content, so self-moves stop here.
    if (&src == this) return;
    version = src.version;
    BankName = std::move(src.BankName);
    BankYomi = std::move(src.BankYomi);
    BankCode = std::move(src.BankCode);
    SubName = std::move(src.SubName);
    SubYomi = std::move(src.SubYomi);
    SubCode = std::move(src.SubCode);
    Kind = std::move(src.Kind);
    Number = std::move(src.Number);
    Meigi = std::move(src.Meigi);
    Yomi = std::move(src.Yomi);
    ExtraKind = src.ExtraKind;
    ExtraNumber = std::move(src.ExtraNumber);
}

void CAccount::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // This order is the file layout; the reading branch must name the same fields in the same
        // order.
        ar << version << BankName << BankYomi << BankCode << SubName << SubYomi << SubCode << Kind
           << Number << Meigi << Yomi << ExtraKind << ExtraNumber;
    } else {
        ar >> version >> BankName >> BankYomi >> BankCode >> SubName >> SubYomi >> SubCode >> Kind >>
            Number >> Meigi >> Yomi >> ExtraKind >> ExtraNumber;
        // Only one layout exists; whatever byte was stored, the record is version 1 from now on.
        version = 1;
    }
}

int CAccount::IsIncomplete() const {
    return (BankName.IsEmpty() || SubName.IsEmpty() || Kind.IsEmpty() || Number.IsEmpty() ||
            Meigi.IsEmpty() || Yomi.IsEmpty())
               ? 1
               : 0;
}

CString CAccount::GetDisplayText() const {
    // Empty fields keep their separators, so a blank account gives four spaces, not an empty text.
    CString s = BankName + " " + SubName + " " + Kind + " " + Number + " " + Meigi;
    if (!Yomi.IsEmpty()) s += "(" + Yomi + ")";
    return s;
}
