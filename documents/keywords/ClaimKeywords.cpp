/*
 * Turns a field name into text that sums up the claims of one case. ReplaceClaimKeyword compares
 * the name with a fixed chain of names and computes the answer directly from the case, so nothing
 * is kept between calls. The court counts and balances share CountCourt, which sorts the claims by
 * the flag test in IsSpecifiedConciliation. Some branches append to value or leave it untouched,
 * so the caller has to pass it in empty.
 */
#include "documents/keywords/ClaimKeywords.h"

#include <string>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "documents/engine/ReplaceDoc.h"
#include "model/Cust.h"
#include "model/Extra.h"
#include "model/Resche.h"

bool IsSpecifiedConciliation(const CSaikens& s) {
    // Bits 28 to 30 hold the stage, and bit 27 must be set as well: 0x28000000 gives stage 2 and
    // passes, while 0x20000000 has the same stage but fails.
    DWORD stage = (s.flags >> 28) & 7;
    return (s.flags & 0x08000000) != 0 && (stage == 2 || stage == 3 || stage == 6);
}

namespace {

bool IsConciliation(const CSaikens& s) { return IsSpecifiedConciliation(s); }

enum class Courts { same, other, none };

// The count and the present balance of the claims that are before the reference court, before
// another court, or under no conciliation.
void CountCourt(const CCust& cust, Courts which, int reference, int& count, LONGLONG& balance) {
    count = 0;
    balance = 0;
    for (INT_PTR i = 0; i < cust.CreditList.GetSize(); ++i) {
        const CSaikens& s = *cust.CreditList[i];
        // Comparing the two booleans serves both kinds: same keeps claims whose court equals the
        // reference, other keeps those where it differs. With none the reference is not looked at.
        bool taken = which == Courts::none ? !IsConciliation(s)
                                           : IsConciliation(s) && ((s.courtId == reference) == (which == Courts::same));
        if (!taken) continue;
        ++count;
        balance += s.GetCurrentBalance();
    }
}

}  // namespace

bool ReplaceClaimKeyword(const CReplaceDoc& engine, const CString& field, CString& value, const CCust& cust) {
    const auto& claims = cust.CreditList;
    if (field == "受任通知日") {
        // Starting from the document's date means that later notices are ignored and that this
        // date is printed when no claim has a usable one; -1 and 0 count as unset.
        __time64_t kept = engine.DocumentNow();
        for (INT_PTR i = 0; i < claims.GetSize(); ++i) {
            __time64_t t = claims[i]->noticeSentAt.GetTime();
            if (t != -1 && t != 0 && t < kept) kept = t;
        }
        value = FormatDateTime(kept, 1);
    } else if (field == "現在額") {
        LONGLONG sum = 0;
        for (INT_PTR i = 0; i < claims.GetSize(); ++i) {
            const CSaikens& s = *claims[i];
            // The first non-zero figure wins: recalculated, then claimed, then heard. A negative
            // recalculated principal is non-zero, so it lowers the sum.
            sum += s.recalculatedPrincipal ? s.recalculatedPrincipal
                                           : (s.claimedPrincipal ? s.claimedPrincipal : s.heardAmount);
        }
        value = FormatAmount(sum);
    } else if (field == "債権者主張元本額") {
        LONGLONG sum = 0;
        bool estimated = false;
        for (INT_PTR i = 0; i < claims.GetSize(); ++i) {
            const CSaikens& s = *claims[i];
            // One claim without a claimed principal marks the whole total with 約, whatever figure
            // stands in for it.
            if (s.claimedPrincipal == 0) estimated = true;
            sum += s.claimedPrincipal ? s.claimedPrincipal : (s.heardAmount ? s.heardAmount : s.recalculatedPrincipal);
        }
        value = (estimated ? "約" : "") + FormatYenLong(sum);
    } else if (field == "再計算元本額" || field == "再計算正元本額") {
        bool positiveOnly = field == "再計算正元本額";
        LONGLONG sum = 0;
        for (INT_PTR i = 0; i < claims.GetSize(); ++i) {
            int p = claims[i]->recalculatedPrincipal;
            if (!positiveOnly || p > 0) sum += p;
        }
        value = FormatYenLong(sum);
    } else if (field == "債権者数") {
        int n = 0;
        if (engine.m_procedureKind == 1) n = cust.Bankruptcy.CountActiveItems();
        else if (engine.m_procedureKind == 2) n = cust.Reschedule.CountActiveSaiItems();
        else n = (int)claims.GetSize();
        value = IntToTextOrEmpty(n);
    } else if (field == "債権者列挙") {
        for (INT_PTR i = 0; i < claims.GetSize(); ++i) {
            if (i > 0) value += "，";
            value += claims[i]->credit.officialName;
        }
    } else if (field == "当簡裁件数" || field == "他簡裁件数" || field == "非特定件数" || field == "当簡裁残高" ||
               field == "他簡裁残高" || field == "非特定残高") {
        // The lengths 6 and 4 fit names in which a character takes two units of CString length:
        // three characters for the group, two for count or balance.
        const CString kind = field.Left(6);
        const bool balance = field.Right(4) == "残高";
        Courts which = kind == "当簡裁" ? Courts::same : (kind == "他簡裁" ? Courts::other : Courts::none);
        int reference = 0;
        if (which != Courts::none) {
            int index = cust.rememberedClaimRow;
            if (index < 0 || index >= claims.GetSize()) return true;  // no reference court: empty
            reference = claims[index]->courtId;
        }
        int count;
        LONGLONG sum;
        CountCourt(cust, which, reference, count, sum);
        if (balance) {
            // Rounds to the nearest 10,000 yen: 1,234,567 becomes 123 and 1,235,000 becomes 124. A
            // result of zero leaves the digits out.
            LONGLONG manYen = (sum + 5000) / 10000;
            value = "約" + (manYen == 0 ? CString() : CString(std::to_string(manYen))) + "万円";
        } else {
            value = IntToTextOrEmpty(count) + "件";
        }
    } else if (field == "債権調査締切日") {
        __time64_t t = cust.investigationDeadline.GetTime();
        if (t > 0) value = FormatDateTime(t, 1);
    } else if (field == "最終過払入金日") {
        CDate kept(1970, 1, 1);
        for (INT_PTR i = 0; i < claims.GetSize(); ++i) {
            const CString& text = claims[i]->overpaymentReceipt;
            if (text.IsEmpty()) continue;
            CDate d;
            if (!ReadStoredDate(text, d)) continue;
            if (kept.IsBefore(d)) kept = d;
        }
        value = FormatDate(kept);
    } else {
        return false;
    }
    return true;
}
