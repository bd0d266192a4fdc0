/*
 * Decides which cases meet a search condition and marks them. Prepare turns the typed inputs into
 * a pattern, day keys or month numbers and refuses unusable ones; Test, valid after Prepare
 * returned true, checks one case against them; RunSearchPass applies it to a list. The same mark
 * bit is used in two words of a case: flags holds the hits of the running pass, flags2 those of
 * the pass before. ShiftSearchMarks must run between two passes, and ClearSearchMarks removes both
 * marks.
 */
#include "app/search/SearchConditions.h"

#include "app/DebtorSort.h"
#include "common/EraDate.h"
#include "common/TextConvert.h"
#include "core/MessageBox.h"
#include "core/Time.h"
#include "model/Cust.h"
#include "model/Date.h"

namespace {

// Applied to the typed term and to the stored reading alike, so that spaces and the kind of kana
// make no difference.
CString Katakana(const CString& text) {
    CString s = RemoveSpaces(text);
    ToKatakana(s);
    return s;
}

// A date typed as a search term, read as every typed date is (a day up to the end of 3000, never
// moved onto another day): the invalid moment for an empty term, without a word, and for one that
// names no day, told once.
LONGLONG TypedTerm(const CString& text, bool* told = nullptr) {
    // A blank term gives no message because its meaning depends on the condition: an open end for
    // some, a refusal for others.
    if (CString(text).Trim().IsEmpty()) return kInvalidMoment;
    __time64_t t = 0;
    if (ReadTypedMoment(text, t)) return t;
    AfxMessageBox("日付の指定が不正です", MB_OK);
    // Lets a caller tell a mistyped date from a blank one, as both return the invalid moment.
    if (told) *told = true;
    return kInvalidMoment;
}

void ReportBadClaim(const CCust& c, int position) {
    CString msg;
    msg.Format("債務者%sの%d番目の債権者の登録が不良です。", (const char*)c.Name, position);
    AfxMessageBox(msg, MB_OK);
}

LONGLONG CreationDay(const CCust& c) { return CalendarDay(c.Created.GetTime()); }

// Packs a date into one number that sorts as the calendar does: a day fits below 32, and month and
// day together reach at most 12 * 32 + 31 = 415, below 512. 2024/3/5 gives 1036288 + 96 + 5 =
// 1036389. Keys are for comparing only: 2024/2/29 and 2024/3/1 are 4 apart.
LONGLONG DayKey(int year, int month, int day) { return (LONGLONG)year * 512 + month * 32 + day; }

// The day a date the case keeps as text names: each form the date options write (a two-digit year
// among them), any year a date shows, a month or a year alone as its first day. False for a text
// naming no day (one written in full, 2026/2/30, among them).
bool StoredDay(const CString& text, LONGLONG& day) {
    // On failure day is left as the caller set it.
    CDate date;
    if (!ReadStoredDate(text, date)) return false;
    day = DayKey(date.year, date.month, date.day);
    return true;
}

}  // namespace

// An empty pattern matches any text, an empty one too. Conditions that must not find everything on
// an empty term have to refuse it in Prepare.
bool ContainsText(const CString& text, const CString& pattern) {
    return pattern.IsEmpty() || text.Find(pattern) >= 0;
}

// Drops the time of day, so that two moments of one local day compare equal.
LONGLONG CalendarDay(LONGLONG moment) {
    CTime t((__time64_t)moment);
    return DayKey(t.GetYear(), t.GetMonth(), t.GetDay());
}

// These conditions go through the whole list even in a narrowing pass, where the others look at
// the cases found before.
bool LooksAtEveryCase(int condition) { return condition == 15 || condition == 16 || condition == 23; }

bool CSearchCondition::Prepare(const CSearchInputs& in) {
    m_in = in;
    // One object is prepared again for each narrowing pass, so the bounds of the last condition
    // must not stay.
    m_hasFrom = m_hasTo = false;
    switch (in.condition) {
    case 0:
        m_pattern = Katakana(in.reading);
        return true;
    case 1:
        m_pattern = RemoveSpaces(in.name);
        return true;
    case 4: {
        LONGLONG t = TypedTerm(in.noticeDate);
        if (t == kInvalidMoment) return false;
        m_notice = CalendarDay(t);
        return true;
    }
    case 5:
        // An empty term is refused here and in the next three conditions, since ContainsText would
        // find it in every case.
        return !in.data.IsEmpty();
    case 6:
        return !in.policy.IsEmpty();
    case 7:
        return !in.account.IsEmpty();
    case 8:
        return !in.attention.IsEmpty();
    case 10: {
        // Dates compare as calendar days; a to-date given alone bounds the acceptance date too.
        if (!in.acceptFrom.IsEmpty() || in.acceptTo.IsEmpty()) {
            // Also reached with both ends empty: TypedTerm then returns the invalid moment and the
            // search is refused without a message.
            LONGLONG from = TypedTerm(in.acceptFrom);
            if (from == kInvalidMoment) return false;
            m_from = CalendarDay(from);
            m_hasFrom = true;
        }
        if (!in.acceptTo.IsEmpty()) {
            LONGLONG to = TypedTerm(in.acceptTo);
            if (to == kInvalidMoment) return false;
            m_to = CalendarDay(to);
            m_hasTo = true;
        }
        return true;
    }
    case 13:
        m_pattern = RemoveSpaces(in.introducer);
        return true;
    case 14: {
        // Months read as the debtor list reads a stored one (a day of it too); a month no calendar
        // has is refused, never taken as the next one. An empty end searches the one month.
        CDate from, to;
        const bool hasTo = !TypedDateText(in.repayTo).IsEmpty();
        if (!ReadStoredDate(in.repayFrom, from) || (hasTo && !ReadStoredDate(in.repayTo, to))) {
            AfxMessageBox("返済開始年月が正しくありません", MB_OK);
            return false;
        }
        // Months are numbered through, so that a range may cross a year: 2024/12 is 24300 and
        // 2025/1 is 24301. Test numbers the start of a plan in the same way.
        m_monthFrom = from.GetYear() * 12 + from.GetMonth();
        m_monthRange = hasTo;
        // Without an end month this comes from an unread date; m_monthRange keeps Test from using
        // it.
        m_monthTo = to.GetYear() * 12 + to.GetMonth();
        return true;
    }
    case 19: {
        // Either end may be empty, and with both empty each case with a readable end date is
        // found. A text of blanks is not empty here and refuses the search.
        for (int k = 0; k < 2; ++k) {
            const CString& text = k == 0 ? in.endFrom : in.endTo;
            if (text.IsEmpty()) continue;
            LONGLONG t = TypedTerm(text);
            if (t == kInvalidMoment) return false;
            (k == 0 ? m_from : m_to) = CalendarDay(t);
            (k == 0 ? m_hasFrom : m_hasTo) = true;
        }
        return true;
    }
    case 20: {
        // Without a date the condition finds all settlements sent and not yet received back.
        if (in.docSent.IsEmpty()) return true;
        LONGLONG t = TypedTerm(in.docSent);
        if (t == kInvalidMoment) return false;
        m_from = CalendarDay(t);
        m_hasFrom = true;
        return true;
    }
    case 21: {
        // A birthday may be before 1970: a typed date, not a moment.
        m_birthday = CDate(0, 0, 0);
        if (CString(in.birthday).Trim().IsEmpty()) return false;
        if (ReadTypedDate(in.birthday, m_birthday)) return true;
        AfxMessageBox("日付の指定が不正です", MB_OK);
        return false;
    }
    case 22:
        m_pattern = RemoveSpaces(in.interviewer);
        return true;
    case 23: {
        bool told = false;
        LONGLONG from = TypedTerm(in.registeredFrom, &told), to = TypedTerm(in.registeredTo, &told);
        // One blank end leaves that side open, but a mistyped one refuses the search even when the
        // other end is good.
        if (told || (from == kInvalidMoment && to == kInvalidMoment)) return false;
        if ((m_hasFrom = from != kInvalidMoment)) m_from = CalendarDay(from);
        if ((m_hasTo = to != kInvalidMoment)) m_to = CalendarDay(to);
        return true;
    }
    default:
        // The remaining conditions (2, 3, 9, 11, 12 and 15 to 18) use the inputs as typed; a
        // number outside 0 to 23 is refused.
        return in.condition >= 0 && in.condition <= 23;
    }
}

// Leaves the case unchanged but may show a message about a bad record. counted is written for
// condition 15 alone, so the caller has to start it at 0.
bool CSearchCondition::Test(const CCust& c, int* counted) const {
    const CSearchInputs& in = m_in;
    const auto& claims = c.CreditList;
    const int n = (int)claims.GetSize();
    // The plan is found by the claim's id and may be missing; each use checks for null.
    auto plan = [&c](const CSaikens* s) { return c.FindHensaiPlanById(s->claimId); };
    switch (in.condition) {
    case 0:
        // The checks for empty keep a case without a reading out when the term is empty too.
        return (!c.Yomi.IsEmpty() && ContainsText(Katakana(c.Yomi), m_pattern)) ||
               (!c.oldNameYomi.IsEmpty() && ContainsText(Katakana(c.oldNameYomi), m_pattern));
    case 1: {
        CString name = RemoveSpaces(c.Name);
        if (!name.IsEmpty() && ContainsText(name, m_pattern)) return true;
        return ContainsText(RemoveSpaces(c.OldName), m_pattern);
    }
    case 2:
        for (int i = 0; i < n; ++i) {
            const CSaikens* s = claims[i];
            // An empty entry ends the test of this case with a message, unless an earlier claim
            // has matched already.
            if (!s) {
                ReportBadClaim(c, i);
                return false;
            }
            if (ContainsText(s->credit.shortName, in.creditor) || ContainsText(s->credit.officialName, in.creditor)) return true;
        }
        return false;
    case 3:
        return ContainsText(c.staffInCharge, in.person);
    case 4:
        for (int i = 0; i < n; ++i)
            if (claims[i] && claims[i]->noticeSentAt.GetTime() > 0 &&
                CalendarDay(claims[i]->noticeSentAt.GetTime()) == m_notice)
                return true;
        return false;
    case 5: {
        // A text field of the case is found by this search only when it is listed here.
        const CString* fields[] = {&c.Name,        &c.Yomi,          &c.Address1,     &c.Address2,
                                   &c.Tel,         &c.Comment,       &c.Born,         &c.PresidentName,
                                   &c.OldAddress,  &c.OldName,       &c.Houshin,      &c.MobilePhone,
                                   &c.EMail,       &c.EmergencyAddress, &c.EmergencyTel, &c.OfficeName,
                                   &c.Attention,   &c.Agreement,     &c.Counter,      &c.staffInCharge,
                                   &c.caseLog,     &c.ChoushuTantou, &c.Bankruptcy.trusteeName};
        for (const CString* f : fields)
            if (ContainsText(*f, in.data)) return true;
        for (int i = 0; i < n; ++i) {
            const CSaikens* s = claims[i];
            if (!s) continue;
            for (int g = 0; g < s->guarantors.GetSize(); ++g) {
                const CComaker* m = s->guarantors[g];
                if (m && (ContainsText(m->name, in.data) || ContainsText(m->reading, in.data))) return true;
            }
            if (ContainsText(s->caseNumber, in.data)) return true;
        }
        return false;
    }
    case 6:
        return ContainsText(c.Houshin, in.policy);
    case 7:
        return ContainsText(c.transferAccount.Number, in.account);
    case 8:
        return ContainsText(c.Attention, in.attention);
    case 9:
        for (int i = 0; i < n; ++i) {
            const CSaikens* s = claims[i];
            if (!s) continue;
            const int r = s->recalculatedPrincipal, cl = s->claimedPrincipal;
            bool hit = false;
            // One matching claim is enough. Choices 4 and 5 divide choice 0 by the sign of the
            // claimed principal: with r = -50000, a cl of 300000 matches 0, 4 and 6, and a cl of
            // -20000 matches 0, 5 and 7.
            switch (in.overpayChoice) {
            case 0: hit = r < 0; break;
            case 1: {
                const CHensaiPlan* p = plan(s);
                hit = p && p->stateText.Find("過払") >= 0;
                break;
            }
            // Bits 28 to 30 hold a number from 0 to 7. The mask drops bit 31, so 0x60000000 and
            // 0xE0000000 both give 6.
            case 2: hit = ((s->flags >> 28) & 7) == 6; break;
            case 3: hit = r > 0; break;
            case 4: hit = r < 0 && cl >= 0; break;
            case 5: hit = r < 0 && cl < 0; break;
            case 6: hit = cl > 0; break;
            case 7: hit = cl < 0; break;
            default: break;
            }
            if (hit) return true;
        }
        return false;
    case 10: {
        if (!ContainsText(c.Counter, in.desk)) return false;
        const DWORD ext = OptionWords().extFlags;
        LONGLONG day = 0;
        if (c.Juninbi.IsEmpty()) {
            // Without both bounds (from alone) either option skips a case without a date.
            if (m_hasFrom && !m_hasTo ? (ext & (0x800000 | 0x10000000)) != 0 : (ext & 0x800000) != 0) return false;
            // A case without an acceptance date that no option skips is judged by the day it was
            // created.
            day = CreationDay(c);
        } else if (!StoredDay(c.Juninbi, day)) {
            // Unreadable: before every from-date, and not inside a range that has only an end.
            if (!m_hasFrom) return false;
            day = CalendarDay(0);
        }
        // Both bounds are inclusive, and a missing one lets any day pass on its side.
        return (!m_hasFrom || day >= m_from) && (!m_hasTo || day <= m_to);
    }
    case 11:
        return ContainsText(c.Address1, in.address) || ContainsText(c.Address2, in.address);
    case 12: {
        // Done means at least one claim and none with a recalculated principal of 0. A case
        // without claims is therefore not done and is found by choice 1.
        bool done = n > 0;
        for (int i = 0; i < n && done; ++i)
            if (claims[i] && claims[i]->recalculatedPrincipal == 0) done = false;
        return in.recalcChoice == 1 ? !done : done;
    }
    case 13:
        return ContainsText(RemoveSpaces(c.Introduce), m_pattern);
    case 14:
        for (int i = 0; i < c.PlanList.GetSize(); ++i) {
            const CHensaiPlan* p = c.PlanList[i];
            if (!p || p->state != CHensaiPlan::stateSettled || p->times < 1) continue;
            const int start = p->startYear * 12 + p->startMonth;
            // Both end months belong to the range: 2024/11 to 2025/2 is 24299 to 24302, and a plan
            // starting in 2025/1 (24301) is inside.
            if (m_monthRange ? (start >= m_monthFrom && start <= m_monthTo) : start == m_monthFrom) return true;
        }
        return false;
    case 15: {
        // All claims are counted instead of stopping at the first match, because the result
        // message also gives the number of creditors. A claim without a plan counts for choice 1
        // alone.
        int count = 0;
        for (int i = 0; i < n; ++i) {
            const CSaikens* s = claims[i];
            if (!s) continue;
            const CHensaiPlan* p = plan(s);
            switch (in.claimStateChoice) {
            case 0: count += p && p->amount < 0; break;
            case 1: count += s->recalculatedPrincipal == 0; break;
            case 2: count += p && p->state == CHensaiPlan::stateNotSettled; break;
            case 3: count += p && p->state == CHensaiPlan::stateSettled; break;
            default: break;
            }
        }
        if (counted) *counted = count;
        return count > 0;
    }
    case 16:
        return ContainsText(c.NumberID, in.number);
    case 17:
        for (int i = 0; i < n; ++i) {
            const CHensaiPlan* p = claims[i] ? plan(claims[i]) : nullptr;
            if (p && ContainsText(p->stateText, in.otherSettlement)) return true;
        }
        return false;
    case 18:
        for (int i = 0; i < n; ++i) {
            if (!claims[i]) {
                ReportBadClaim(c, i);
                return false;
            }
            if (claims[i]->payDay == in.payDay) return true;
        }
        return false;
    case 19: {
        if (c.caseEndDate.IsEmpty()) return false;
        LONGLONG day = 0;
        // A missing end date just leaves the case out, but an unreadable one is told with the
        // debtor's name so that it can be set again.
        if (!StoredDay(c.caseEndDate, day)) {
            CString msg;
            msg.Format("%sの事件終了日が読めません。設定し直してください", (const char*)c.Name);
            AfxMessageBox(msg, MB_OK);
            return false;
        }
        return (!m_hasFrom || day >= m_from) && (!m_hasTo || day <= m_to);
    }
    case 20:
        for (int i = 0; i < n; ++i) {
            const CSaikens* s = claims[i];
            // Looks for a settlement sent and not yet received back; one such claim is enough.
            if (!s || s->settlementSentDate.IsEmpty() || !s->settlementReceivedDate.IsEmpty()) continue;
            // A sent date naming no day is before every from-date.
            LONGLONG day = 0;
            if (!m_hasFrom || (StoredDay(s->settlementSentDate, day) && day >= m_from)) return true;
        }
        return false;
    case 21: {
        CDate d(0, 0, 0);
        // A stored birthday that cannot be read matches nothing and gives no message.
        return ReadTypedDate(c.Birthday, d) && d.IsEqual(m_birthday);
    }
    case 22:
        return ContainsText(RemoveSpaces(c.ChoushuTantou), m_pattern);
    case 23: {
        const LONGLONG day = CalendarDay(c.Created.GetTime());
        return (!m_hasFrom || day >= m_from) && (!m_hasTo || day <= m_to);
    }
    default:
        return false;
    }
}

CSearchCounts RunSearchPass(const CCustPtrArray& cases, const CSearchCondition& condition, bool firstPass) {
    CSearchCounts counts;
    // The first pass takes the whole list; a later one takes the cases marked in flags2, which
    // ShiftSearchMarks must have filled before.
    const bool everyCase = firstPass || LooksAtEveryCase(condition.Condition());
    for (int i = 0; i < cases.GetSize(); ++i) {
        CCust* c = cases[i];
        if (!c) continue;
        if (!everyCase && !(c->flags2 & CCust::flagSearchMark)) continue;
        int counted = 0;
        if (condition.Test(*c, &counted)) {
            // Hits are added to flags but old ones are not removed here, so flags has to be free
            // of marks when a pass starts.
            c->flags |= CCust::flagSearchMark;
            ++counts.found;
        }
        if (condition.Condition() == 15) counts.creditors += counted;
    }
    return counts;
}

// Both words are cleared, so that the next search starts with no trace of this one.
void ClearSearchMarks(const CCustPtrArray& cases) {
    for (int i = 0; i < cases.GetSize(); ++i) {
        if (!cases[i]) continue;
        cases[i]->flags &= ~(DWORD)CCust::flagSearchMark;
        cases[i]->flags2 &= ~(DWORD)CCust::flagSearchMark;
    }
}

void ShiftSearchMarks(const CCustPtrArray& cases) {
    for (int i = 0; i < cases.GetSize(); ++i) {
        CCust* c = cases[i];
        if (!c) continue;
        // The mark in flags2 is replaced, not added to. If the first pass finds A and B and the
        // second only B, the next shift takes the mark from A, and a third pass looks at B alone.
        // The other bits of both words stay.
        c->flags2 = (c->flags2 & ~(DWORD)CCust::flagSearchMark) | (c->flags & CCust::flagSearchMark);
        c->flags &= ~(DWORD)CCust::flagSearchMark;
    }
}

CString SearchMessage(int condition, const CSearchCounts& counts) {
    CString msg;
    // Condition 15 is the one for which RunSearchPass adds up creditors, so its message has a
    // second number.
    if (condition == 15)
        msg.Format("%d件の債務者が見つかりました（%dの債権者が該当しました）", counts.found, counts.creditors);
    else
        msg.Format("%d件の債務者が見つかりました。", counts.found);
    return msg;
}
