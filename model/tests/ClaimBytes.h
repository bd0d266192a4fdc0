// Builds claim-record byte streams straight from the file layouts, without the record classes, so
// that older versions and pinned forms are checked against an independent writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/tests/LayoutBytes.h"

namespace claimbytes {

using layoutbytes::Bytes;

// One history line in the form of the given version (1 to 5).
struct Line {
    // The fields stand in the order they are written, and those that came with later versions are
    // simply left out of older forms, whatever value they hold.
    uint8_t kind = 0;
    int64_t date = 0;
    double rate = 0;
    int32_t amount = 0;
    int64_t dueDate = -1;
    int32_t repaymentPart = 0, advanceInterest = 0, remainingPrincipal = 0, remainingInterest = 0;
    std::string remark;
    double contractRate = 0;
};

// Each version adds its fields behind those of the one before, so the order of these calls is the
// layout. Version 1 ends after the amount; version 3 has the due date group and the two remainders
// but no remark.
inline Bytes LineBytes(int version, const Line& l) {
    Bytes o;
    o.u8((uint8_t)version).u8(l.kind).time(l.date).f64(l.rate).i32(l.amount);
    if (version >= 2) o.time(l.dueDate).i32(l.repaymentPart).i32(l.advanceInterest);
    if (version >= 3) o.i32(l.remainingPrincipal).i32(l.remainingInterest);
    if (version >= 4) o.text(l.remark);
    if (version >= 5) o.f64(l.contractRate);
    return o;
}

struct Loan {
    uint8_t loanFlags = 0;
    int32_t recalcFlag = 0, remainingPrincipal = 0, remainingInterest = 0;
    std::string description;
    std::vector<Line> lines;
    int32_t interestSum = 0, overpaymentRateCode = 0, loanId = 0;
};

// The lines inside a loan are written in version 5 form whichever loan version is asked for;
// version 2 only adds three numbers at the end.
inline Bytes LoanBytes(int version, const Loan& l) {
    Bytes o;
    o.u8((uint8_t)version).u8(l.loanFlags).i32(l.recalcFlag).i32(l.remainingPrincipal).i32(l.remainingInterest);
    o.text(l.description).i32((int32_t)l.lines.size());
    for (const Line& x : l.lines) o.raw(LineBytes(5, x));
    if (version >= 2) o.i32(l.interestSum).i32(l.overpaymentRateCode).i32(l.loanId);
    return o;
}

// Holds no real values, but its length matters: the fields that follow it in a claim can be read
// only if all eight texts are present, even empty.
inline Bytes DefaultCredit() {
    Bytes o;
    o.u8(1).i32(0).i32(0);
    for (int i = 0; i < 8; ++i) o.text("");
    return o.i32(0);
}

inline Bytes DefaultAccount() {
    Bytes o;
    o.u8(1);
    for (int i = 0; i < 10; ++i) o.text("");
    return o.u8(0).text("");
}

// A guarantor in the form of the given version (texts in layout order; missing ones are empty).
inline Bytes GuarantorBytes(int version, const std::vector<std::string>& texts) {
    Bytes o;
    o.u8((uint8_t)version);
    // The number of texts is fixed by the version, 5, 7 or 11. Three texts given for version 3 are
    // followed by eight empty ones, and any beyond the number are dropped.
    int n = version >= 3 ? 11 : version == 2 ? 7 : 5;
    for (int i = 0; i < n; ++i) o.text(i < (int)texts.size() ? texts[i] : "");
    return o;
}

// A claim's fields that the fixtures set; the rest are written at their defaults.
struct Claim {
    // A field is written only from the version that introduced it, so setting filedAt has no
    // effect on a version 1 claim.
    int32_t claimId = 0;
    std::string contactPerson, memo;
    uint32_t flags = 0;
    int64_t noticeSentAt = -1, limitAt = -1;
    int32_t heardAmount = 0, claimedPrincipal = 0, recalculatedPrincipal = 0, unpaidInterest = 0, courtId = 0;
    std::string caseNumber;
    int64_t filedAt = -1;
    std::vector<Loan> loans;  // for versions 1 to 3 the first loan's lines are the history
    int32_t previousClaimId = 0;
    int32_t transferFee = 525;
    int64_t hearingAt = -1;
    std::string courtSection;
    std::string v6Texts[7];
    std::vector<std::vector<std::string>> guarantors;  // written as version-3 guarantors
    std::string v7Texts[10];
    int32_t stampFee = 0, historySum = 0;
    // This date decides whether there is a log entry at all; with 0 here, logContent is not
    // written.
    int64_t logHearingAt = 0;  // one court-log entry when not 0
    std::string logContent;
    int32_t v9[6] = {0, 0, 0, 0, 0, 0};
    std::string v10Texts[6];
};

// Most parts are added from a certain version on, but the history has three forms that exclude
// each other, and it sits in the middle, before the previous claim id.
inline Bytes ClaimBytes(int version, const Claim& c) {
    Bytes o;
    o.u8((uint8_t)version).i32(c.claimId).text(c.contactPerson).text(c.memo).u32(c.flags);
    o.time(c.noticeSentAt).time(c.limitAt).i32(c.heardAmount).i32(c.claimedPrincipal);
    o.i32(c.recalculatedPrincipal).i32(c.unpaidInterest).i32(c.courtId).text(c.caseNumber);
    if (version >= 2) o.time(c.filedAt);
    if (version >= 5) {
        o.i32((int32_t)c.loans.size());
        for (const Loan& l : c.loans) o.raw(LoanBytes(2, l));
    } else if (version == 4) {
        o.i32((int32_t)c.loans.size());
        // Version 4 keeps a loan as a line count, version 1 lines and then the flag byte; the
        // loan's other fields are lost.
        for (const Loan& l : c.loans) {
            o.i32((int32_t)l.lines.size());
            for (const Line& x : l.lines) o.raw(LineBytes(1, x));
            o.u8(l.loanFlags);
        }
    } else {
        // Without loans the history is written as a count of zero; loans after the first are left
        // out.
        size_t n = c.loans.empty() ? 0 : c.loans[0].lines.size();
        o.i32((int32_t)n);
        for (size_t i = 0; i < n; ++i) o.raw(LineBytes(1, c.loans[0].lines[i]));
    }
    if (version >= 3) o.i32(c.previousClaimId);
    if (version >= 5) o.raw(DefaultCredit()).raw(DefaultAccount()).i32(c.transferFee).time(c.hearingAt).text(c.courtSection);
    if (version >= 6) {
        for (const std::string& s : c.v6Texts) o.text(s);
        o.i32((int32_t)c.guarantors.size());
        for (const auto& g : c.guarantors) o.raw(GuarantorBytes(3, g));
    }
    if (version >= 7)
        for (const std::string& s : c.v7Texts) o.text(s);
    if (version >= 8) {
        o.i32(0).i32(c.stampFee).i32(c.historySum);
        // The entry count comes first, 1 or 0, and must agree with what follows, or the reader
        // would take the next fields for an entry.
        if (c.logHearingAt != 0) {
            o.i32(1).u8(1).time(c.logHearingAt).text(c.logContent).text("").text("").text("");
        } else {
            o.i32(0);
        }
    }
    if (version >= 9)
        for (int32_t v : c.v9) o.i32(v);
    if (version >= 10)
        for (const std::string& s : c.v10Texts) o.text(s);
    return o;
}

}  // namespace claimbytes
