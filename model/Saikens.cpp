/*
 * Copies a creditor's claim, stores and loads it in a versioned form, and derives a few values and
 * texts from it. The form written depends on content: GetWriteVersion weighs the version last read
 * or written against the filled fields, and Serialize stores only the blocks that version
 * includes. Loading accepts the older layouts, turning bare history lines into loans, and keeps
 * the file's version in the object, where it influences the next write.
 */
#include "model/Saikens.h"

#include <algorithm>

IMPLEMENT_SERIAL(CSaikens, CObject, 1)

namespace {

// A counted run of history lines without the loan record around them (versions before 5).
void ReadBareLines(CArchive& ar, CTrade& loan) {
    int nLines = ar.ReadCount(CTrade::kMaxLines, CTorihiki::kMinDiskSize);
    for (int j = 0; j < nLines; ++j) {
        CTorihiki* line = new CTorihiki;
        loan.lines.Add(line);  // owned before reading, so a failed read frees it with the loan
        line->Serialize(ar);
    }
}

}  // namespace

CSaikens::CSaikens() = default;

CSaikens::~CSaikens() { ClearLists(); }

void CSaikens::ClearLists() {
    loans.DeleteAll();
    guarantors.DeleteAll();
    lawsuits.DeleteAll();
    courtLog.DeleteAll();
}

void CSaikens::CopyFrom(const CSaikens& src) {
    if (&src == this) return;
    // The version is copied as well, so the copy is written in the same form as its source.
    // selectedLoanIndex comes along too, though Serialize never stores it.
    version = src.version;
    claimId = src.claimId;
    contactPerson = src.contactPerson;
    memo = src.memo;
    flags = src.flags;
    noticeSentAt = src.noticeSentAt;
    limitAt = src.limitAt;
    heardAmount = src.heardAmount;
    claimedPrincipal = src.claimedPrincipal;
    recalculatedPrincipal = src.recalculatedPrincipal;
    unpaidInterest = src.unpaidInterest;
    courtId = src.courtId;
    caseNumber = src.caseNumber;
    filedAt = src.filedAt;
    previousClaimId = src.previousClaimId;
    credit.CopyFrom(src.credit);
    account.CopyFrom(src.account);
    transferFee = src.transferFee;
    selectedLoanIndex = src.selectedLoanIndex;
    hearingAt = src.hearingAt;
    courtSection = src.courtSection;
    memberNumber = src.memberNumber;
    cardNumber = src.cardNumber;
    payDay = src.payDay;
    rating = src.rating;
    remarks = src.remarks;
    caseName = src.caseName;
    courtClerk = src.courtClerk;
    contactFax = src.contactFax;
    contractDateText = src.contractDateText;
    courtClerkFax = src.courtClerkFax;
    consolationClaim = src.consolationClaim;
    damagesClaim = src.damagesClaim;
    plaintiffAgent = src.plaintiffAgent;
    statusNote = src.statusNote;
    nextNegotiationDate = src.nextNegotiationDate;
    settlementSentDate = src.settlementSentDate;
    settlementReceivedDate = src.settlementReceivedDate;
    stampFee = src.stampFee;
    historySum = src.historySum;
    suitPrincipal = src.suitPrincipal;
    suitInterest = src.suitInterest;
    suitTotal = src.suitTotal;
    instance = src.instance;
    answerByDebtor = src.answerByDebtor;
    spare9 = src.spare9;
    overpaymentReceipt = src.overpaymentReceipt;
    answerDeadline = src.answerDeadline;
    briefDeadline = src.briefDeadline;
    courtMemo = src.courtMemo;
    spare10a = src.spare10a;
    spare10b = src.spare10b;
    loans.CopyFrom(src.loans);
    guarantors.CopyFrom(src.guarantors);
    lawsuits.CopyFrom(src.lawsuits);
    courtLog.CopyFrom(src.courtLog);
}

// Works out two numbers and returns the larger: v from the rules for the claim, need from the
// newest field that is filled. A claim read as version 7 with only courtMemo filled gives v = 7
// and need = 10, so it is written as 10. One read as version 3 with none of the tested fields
// filled is written as 6, the lowest form still produced.
BYTE CSaikens::GetWriteVersion() const {
    // The rules the pages rely on first.
    int v;
    if (!overpaymentReceipt.IsEmpty()) {
        v = 10;
    } else if (lawsuits.GetSize() > 0) {
        // Lawsuits are stored from version 8 on, so the 9 given here, or the 10 above, already
        // covers them. That is why the checks on need leave out both lawsuits and
        // overpaymentReceipt.
        v = 9;
    } else if (version >= 7) {
        // From 7 upwards a claim keeps the form it had, so 8 stays 8; the cap holds it at 10, the
        // newest block Serialize knows.
        v = std::min<int>(version, 10);
    } else if (!contactFax.IsEmpty() || !contractDateText.IsEmpty() || !plaintiffAgent.IsEmpty()) {
        v = 7;
    } else {
        v = 6;
    }
    // Then never a form that would drop a filled field.
    int need = 6;
    if (!contactFax.IsEmpty() || !contractDateText.IsEmpty() || !courtClerkFax.IsEmpty() ||
        !consolationClaim.IsEmpty() || !damagesClaim.IsEmpty() || !plaintiffAgent.IsEmpty() ||
        !statusNote.IsEmpty() || !nextNegotiationDate.IsEmpty() || !settlementSentDate.IsEmpty() ||
        !settlementReceivedDate.IsEmpty())
        need = 7;
    // The checks run from old to new and each overwrites need, so the newest filled block decides.
    // Reordering them could let a lower number win and drop a field.
    if (stampFee != 0 || historySum != 0 || courtLog.GetSize() > 0) need = 8;
    if (suitPrincipal != 0 || suitInterest != 0 || suitTotal != 0 || instance != 0 || answerByDebtor != 0 ||
        spare9 != 0)
        need = 9;
    if (!answerDeadline.IsEmpty() || !briefDeadline.IsEmpty() || !courtMemo.IsEmpty() || !spare10a.IsEmpty() ||
        !spare10b.IsEmpty())
        need = 10;
    return (BYTE)std::max(v, need);
}

void CSaikens::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // GetWriteVersion reads the old version, so the member is replaced only with its result.
        // The blocks below then test the same number that goes into the file.
        version = GetWriteVersion();
        ar << version << claimId << contactPerson << memo << flags << noticeSentAt << limitAt << heardAmount
           << claimedPrincipal << recalculatedPrincipal << unpaidInterest << courtId << caseNumber << filedAt;
        loans.SerializeList(ar);
        ar << previousClaimId;
        credit.Serialize(ar);
        account.Serialize(ar);
        ar << transferFee << hearingAt << courtSection;
        ar << memberNumber << cardNumber << payDay << rating << remarks << caseName << courtClerk;
        guarantors.SerializeList(ar);
        // Each version block needs its twin in the loading half, with the same test and the same
        // field order, or all that follows is read out of step.
        if (version >= 7)
            ar << contactFax << contractDateText << courtClerkFax << consolationClaim << damagesClaim
               << plaintiffAgent << statusNote << nextNegotiationDate << settlementSentDate
               << settlementReceivedDate;
        if (version >= 8) {
            lawsuits.SerializeList(ar);
            ar << stampFee << historySum;
            courtLog.SerializeList(ar);
        }
        if (version >= 9) ar << suitPrincipal << suitInterest << suitTotal << instance << answerByDebtor << spare9;
        if (version >= 10)
            ar << overpaymentReceipt << answerDeadline << briefDeadline << courtMemo << spare10a << spare10b;
        return;
    }

    // Fields newer than the file's version are not read and keep what the object held, which for a
    // new object is the defaults in the header.
    ar >> version >> claimId >> contactPerson >> memo >> flags >> noticeSentAt >> limitAt >> heardAmount >>
        claimedPrincipal >> recalculatedPrincipal >> unpaidInterest >> courtId >> caseNumber;
    if (version >= 2) ar >> filedAt;
    // Emptied before any list is read: the older branches add to loans directly, and lists the
    // file's version lacks must not keep earlier elements.
    ClearLists();
    if (version >= 5) {
        loans.SerializeList(ar, kMaxLoans, CTrade::kMinDiskSize);
    } else if (version == 4) {
        // Loan groups of bare lines, each followed by its flags byte.
        int nLoans = ar.ReadCount(kMaxLoans, 4 + 1);
        for (int i = 0; i < nLoans; ++i) {
            CTrade* loan = new CTrade;
            // Added before its lines are read, so the list already owns the loan if that read
            // fails.
            loans.Add(loan);
            ReadBareLines(ar, *loan);
            ar >> loan->loanFlags;
        }
    } else {
        // One history of bare lines: always one loan, even without lines.
        CTrade* loan = new CTrade;
        loans.Add(loan);
        ReadBareLines(ar, *loan);
    }
    // Sits after the loans in the stored order, so it cannot be read together with the leading
    // fields.
    if (version >= 3) ar >> previousClaimId;
    if (version >= 5) {
        credit.Serialize(ar);
        account.Serialize(ar);
        ar >> transferFee >> hearingAt >> courtSection;
    }
    if (version >= 6) {
        ar >> memberNumber >> cardNumber >> payDay >> rating >> remarks >> caseName >> courtClerk;
        guarantors.SerializeList(ar, kMaxGuarantors, CComaker::kMinDiskSize);
    }
    if (version >= 7)
        ar >> contactFax >> contractDateText >> courtClerkFax >> consolationClaim >> damagesClaim >> plaintiffAgent >>
            statusNote >> nextNegotiationDate >> settlementSentDate >> settlementReceivedDate;
    if (version >= 8) {
        lawsuits.SerializeList(ar, kMaxLawsuits, CKabaraiSosho::kMinDiskSize);
        ar >> stampFee >> historySum;
        courtLog.SerializeList(ar, kMaxCourtLog, CAbtHis::kMinDiskSize);
    }
    if (version >= 9) ar >> suitPrincipal >> suitInterest >> suitTotal >> instance >> answerByDebtor >> spare9;
    if (version >= 10)
        ar >> overpaymentReceipt >> answerDeadline >> briefDeadline >> courtMemo >> spare10a >> spare10b;
}

int CSaikens::GetCurrentBalance() const {
    // Zero means not filled in and falls through to the next amount, while a negative figure ends
    // the search. With -50,000 recalculated and 300,000 claimed the result is 0; with 0
    // recalculated it is 300,000.
    if (recalculatedPrincipal != 0) return recalculatedPrincipal < 0 ? 0 : recalculatedPrincipal;
    if (claimedPrincipal != 0) return claimedPrincipal;
    return heardAmount;
}

void CSaikens::ExpandCreditorName(CString& text) const {
    static const CString marker("[債権者名]");
    int pos = text.Find(marker);
    // Text without the marker is left as it was.
    if (pos < 0) return;
    text = text.Left(pos) + credit.shortName + text.Mid(pos + marker.GetLength());
}

CString CSaikens::GetGuarantorSummary() const {
    if (guarantors.GetSize() == 0) return CString();
    const CComaker* first = guarantors.GetAt(0);
    // A null first entry gives an empty name, yet the suffix is still added when there are two or
    // more entries.
    CString s = first ? first->name : CString();
    if (guarantors.GetSize() >= 2) s += "他";
    return s;
}
