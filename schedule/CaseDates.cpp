/*
 * Turns the court dates of debtors and their claims into schedule items, rows of a court list and
 * a CSV export. The debtor's stage selects the bankruptcy dates (4) or the rehabilitation dates
 * (6), and claims with a lawsuit kind add their own dates whatever the stage. For the calendar,
 * ReplaceAllCaseDates clears the old case items and then has AddCaseDates append new ones under
 * one shared run of ids. For the list, MakeCourtRow passes every candidate through
 * PickNearestDate, which carries the earliest date not yet past and its label. Dates kept as time,
 * as CDate or as text are all brought to a time value first, with 0 standing for none.
 */
#include "schedule/CaseDates.h"

#include "common/Csv.h"
#include "common/EraDate.h"
#include "core/MessageBox.h"
#include "core/SafeFile.h"
#include "masters/Masters.h"
#include "schedule/ScheduleDays.h"

namespace {
constexpr COLORREF kCaseDateColour = 0xDEDEFF;

// Gates both the calendar items and the nearest-date search, so a date with month 0, for example,
// appears in neither.
bool IsValidCDate(const CDate& d) {
    return d.GetYear() >= 1970 && d.GetMonth() >= 1 && d.GetMonth() <= 12 && d.GetDay() >= 1 && d.GetDay() <= 31;
}

__time64_t CDateMidnight(const CDate& d) { return JapanMakeTime(d.GetYear(), d.GetMonth(), d.GetDay(), 0, 0, 0); }

// A deadline kept as text, read by the reader of typed dates: its day at 00:00, or 0 when it names
// no day (a free note, or a month 13 or a day 0 written before the box refused them), which no
// calendar shows.
__time64_t TextDay(const CString& text) {
    __time64_t t = 0;
    if (!ReadTypedMoment(text, t)) return 0;
    return MidnightOf(LocalDayOf(t));
}

// The same with the time of day written after the date, if any.
__time64_t TextMoment(const CString& text) {
    __time64_t t = 0;
    return ReadTypedMoment(text, t) ? t : 0;
}

CString HearingText(__time64_t t) { return IsTimeSet(t) ? FormatDateTime(t, 0) : CString(); }
}  // namespace

// An id the masters don't hold gives an empty name, and AddCaseDateItem then leaves the court line
// out of the memo.
CString CourtNameFromMasters(int courtId) {
    CCourt* court = Masters().courts.FindCourt(courtId);
    return court ? court->name : CString();
}

// Both 0 and -1 count as unset; -1 is also what the C time functions return on failure.
bool IsTimeSet(__time64_t t) { return t != 0 && t != -1; }

// The kind sits in three bits of the flags. Only 2, 3, 4 and 6 are lawsuits; 0, 1, 5 and 7 all
// come back as 0, which callers read as "no suit" and skip the claim.
int LawsuitKind(const CSaikens& claim) {
    const int kind = (int)((claim.flags >> CSaikens::procedureShift) & 7);
    return kind == 6 || kind == 2 || kind == 3 || kind == 4 ? kind : 0;
}

CString LawsuitKindName(const CSaikens& claim) {
    switch (LawsuitKind(claim)) {
    case 6: return "過払返還訴訟";
    case 2: return "債務弁済協定";
    case 3: return "債務不存在確認";
    // Kind 4 has no fixed name: it shows the claim's own case name, which may be empty.
    case 4: return claim.caseName;
    default: return "";
    }
}

// A null claim marks a date of the debtor's own procedure: the item gets claim id 0, the court
// comes from the Bankruptcy record, and no lawsuit kind is written to the memo.
void AddCaseDateItem(CScheduleStore& store, const CCust& cust, const CSaikens* claim, __time64_t start,
                     __time64_t end, const char* title, const CourtNameLookup& courtName,
                     CIdRun* usedIds) {
    auto* item = new CScheduleItem;
    item->m_dwFlags = CScheduleItem::flagCaseDate;
    item->m_crBack = kCaseDateColour;
    // Two hours before the start. A deadline stored as 00:00 therefore rings at 22:00 on the day
    // before.
    item->m_nAlarmLead = 120;
    item->m_nCaseMarker = 1;
    item->m_nDebtorID = item->m_nOwnerDebtorID = cust.ID;
    item->m_nClaimID = claim ? claim->claimId : 0;
    // A batch passes its run so that ids come from one set gathered beforehand; a single addition
    // asks the store for an id instead.
    if (usedIds) {
        item->m_nID = usedIds->Take();
    } else {
        item->m_nID = store.NewId();
    }
    item->m_strTitle = title;
    item->m_tStart = start;
    item->m_tEnd = end;
    const CString court = courtName ? courtName(claim ? claim->courtId : cust.Bankruptcy.courtId) : CString();
    if (court.IsEmpty())
        item->m_strMemo.Format("債務者名：%s", (const char*)cust.Name);
    else
        item->m_strMemo.Format("債務者名：%s\n\r裁判所:%s", (const char*)cust.Name, (const char*)court);
    // The lawsuit's kind tells the staff which suit the date belongs to.
    if (claim) {
        const CString kind = LawsuitKindName(*claim);
        if (!kind.IsEmpty()) item->m_strMemo += "\n\r" + kind;
    }
    store.Append(item);
}

// Both dates are converted without a check here, so the caller tests them with IsValidCDate first,
// as AddCaseDates does.
void AddProcedureDateItem(CScheduleStore& store, const CCust& cust, const CDate& start, const CDate& end,
                          const char* title, const CourtNameLookup& courtName, CIdRun* usedIds) {
    AddCaseDateItem(store, cust, nullptr, CDateMidnight(start), CDateMidnight(end), title, courtName, usedIds);
}

void ReplaceAllCaseDates(CScheduleStore& store, const std::vector<const CCust*>& debtors, bool withBriefDeadlines,
                         const CourtNameLookup& courtName) {
    // Deletion comes first so that old case dates don't remain beside the new ones, and so that
    // the run below is built from the ids of the items that stay.
    store.DeleteWhere([](const CScheduleItem& item) { return item.IsCaseDate(); });
    CIdRun run{store.UsedIds()};
    for (const CCust* c : debtors) AddCaseDates(store, *c, withBriefDeadlines, courtName, &run);
}

// Appends without looking for case dates already in the store, so calling it twice for one debtor
// adds the dates twice. ReplaceAllCaseDates avoids this by clearing them first.
void AddCaseDates(CScheduleStore& store, const CCust& cust, bool withBriefDeadlines, const CourtNameLookup& courtName,
                  CIdRun* usedIds) {
    const int stage = cust.GetStage();
    if (stage == 4) {
        const struct {
            const char* title;
            __time64_t t;
        } rows[] = {{"免責審尋期日", cust.Bankruptcy.dischargeHearingDate.GetTime()},
                    {"破産審尋期日", cust.Bankruptcy.hearingDate.GetTime()},
                    {"破産申立", cust.Bankruptcy.petitionDate.GetTime()}};
        for (const auto& row : rows)
            if (IsTimeSet(row.t)) AddCaseDateItem(store, cust, nullptr, row.t, row.t, row.title, courtName, usedIds);
    }
    if (stage == 6) {
        const CResche& r = cust.Reschedule;
        const struct {
            const char* title;
            const CDate* date;
        } rows[] = {{"回答書提出期限", &r.Kaitousho},
                    {"再生計画案提出期限", &r.PlanLimit},
                    {"評価申立期限", &r.HyoukaMoushitate},
                    {"債権認否一覧表・報告書の提出期限", &r.NinpiIchiran},
                    {"財産目録・報告書の提出期限", &r.Houkokusho},
                    {"債権届出期限", &r.TodokedeLimit},
                    {"再生委員と面談", &r.Mendan},
                    {"再生申立・予納金納付", &r.Moushitate}};
        for (const auto& row : rows)
            if (IsValidCDate(*row.date)) AddProcedureDateItem(store, cust, *row.date, *row.date, row.title, courtName, usedIds);
    }
    // Claims are walked at every stage, so a debtor in bankruptcy can also have lawsuit dates.
    for (int i = 0; i < cust.CreditList.GetSize(); ++i) {
        const CSaikens* claim = cust.CreditList.GetAt(i);
        if (!LawsuitKind(*claim)) continue;
        const __time64_t hearing = claim->hearingAt.GetTime();
        if (IsTimeSet(hearing)) AddCaseDateItem(store, cust, claim, hearing, hearing, "口頭弁論期日", courtName, usedIds);
        // The hearing is entered either way; the flag governs only the two deadlines kept as text.
        if (!withBriefDeadlines) continue;
        // TextDay drops a written time of day, so the item starts at 00:00; text that names no day
        // gives 0 and adds nothing.
        if (__time64_t t = TextDay(claim->answerDeadline))
            AddCaseDateItem(store, cust, claim, t, t, "答弁書提出期限", courtName, usedIds);
        if (__time64_t t = TextDay(claim->briefDeadline))
            AddCaseDateItem(store, cust, claim, t, t, "準備書面提出期限", courtName, usedIds);
    }
}

bool IsCourtListed(const CCust& cust) {
    const int stage = cust.GetStage();
    if (stage == 4 || stage == 6) return true;
    for (int i = 0; i < cust.CreditList.GetSize(); ++i)
        if (LawsuitKind(*cust.CreditList.GetAt(i))) return true;
    return false;
}

// One step of a running minimum, where best 0 means nothing found yet. With now = 100, candidates
// 150, 90 and 120 give 150, 150 and 120. The label changes only together with the date, and on
// equal dates the earlier call keeps its label.
__time64_t PickNearestDate(__time64_t best, __time64_t candidate, const char* label, CString& bestLabel,
                           __time64_t now) {
    if (!IsTimeSet(candidate)) return best;
    if (candidate >= now && (best == 0 || candidate < best)) {
        bestLabel = label;
        return candidate;
    }
    return best;
}

__time64_t PickNearestCDate(__time64_t best, const CDate& date, const char* label, CString& bestLabel,
                            __time64_t now) {
    if (!IsValidCDate(date)) return best;
    return PickNearestDate(best, CDateMidnight(date), label, bestLabel, now);
}

COLORREF CourtRowColour(__time64_t best, __time64_t now) {
    if (!IsTimeSet(best)) return 0xFFFFFF;
    // Whole days, rounded down: 3 days 23 hours counts as 3 and is light red, exactly 4 days is
    // light yellow, and 7 days is light blue. COLORREF holds blue in the high byte and red in the
    // low one.
    const int64_t days = (best - now) / 86400;
    if (days <= 3) return 0xDEDEFF;
    if (days <= 6) return 0xDEFFFF;
    return 0xFFDEDE;
}

CCourtRow MakeCourtRow(const CCust& cust, __time64_t now) {
    CCourtRow row;
    row.name = cust.Name;
    row.staff = cust.staffInCharge;
    CString stageText;
    // One running best serves the stage's dates and the claims' dates, so the row shows the
    // nearest of them all. row.label is filled by reference along the way.
    __time64_t best = 0;
    const int stage = cust.GetStage();
    if (stage == 4) {
        stageText = "破産";
        const CExtra& b = cust.Bankruptcy;
        best = PickNearestDate(best, TextMoment(b.dischargeFinalDate), "免責確定", row.label, now);
        best = PickNearestDate(best, TextMoment(b.dischargeOpinionPeriod), "免責についての意見申述期間", row.label, now);
        best = PickNearestDate(best, b.dischargeDate.GetTime(), "免責決定日", row.label, now);
        best = PickNearestDate(best, b.dischargeHearingDate.GetTime(), "免責審尋期日", row.label, now);
        best = PickNearestDate(best, b.abolitionDate.GetTime(), "破産廃止決定日", row.label, now);
        best = PickNearestDate(best, b.hearingDate.GetTime(), "審尋期日", row.label, now);
        best = PickNearestDate(best, b.commencementDate.GetTime(), "開始決定日", row.label, now);
        best = PickNearestDate(best, b.petitionDate.GetTime(), "破産申立日", row.label, now);
    } else if (stage == 6) {
        stageText = "個人再生";
        const CResche& r = cust.Reschedule;
        const struct {
            const char* label;
            const CDate* date;
        } dates[] = {{"再生計画の認可決定", &r.NinkaKettei},
                     {"回答書提出期限", &r.Kaitousho},
                     {"再生計画案提出期限", &r.PlanLimit},
                     {"評価申立期限", &r.HyoukaMoushitate},
                     {"一般異議申述期限", &r.IgiMoushinobe},
                     {"債権認否一覧表・報告書の提出期限", &r.NinpiIchiran},
                     {"財産目録・報告書の提出期限", &r.Houkokusho},
                     {"債権届出期限", &r.TodokedeLimit},
                     {"開始決定", &r.KaishiKettei},
                     {"再生委員と面談", &r.Mendan},
                     {"再生申立・予納金納付", &r.Moushitate}};
        for (const auto& d : dates) best = PickNearestCDate(best, *d.date, d.label, row.label, now);
    }
    CString kinds;
    for (int i = 0; i < cust.CreditList.GetSize(); ++i) {
        const CSaikens* claim = cust.CreditList.GetAt(i);
        if (!LawsuitKind(*claim)) continue;
        if (!kinds.IsEmpty()) kinds += ",";
        kinds += LawsuitKindName(*claim);
        // TextMoment keeps a written time of day, unlike the calendar items, which put these
        // deadlines at 00:00.
        best = PickNearestDate(best, TextMoment(claim->answerDeadline), "答弁書提出", row.label, now);
        best = PickNearestDate(best, claim->hearingAt.GetTime(), "口頭弁論期日", row.label, now);
        best = PickNearestDate(best, TextMoment(claim->briefDeadline), "準備書面提出期日", row.label, now);
    }
    // Stage and suits are joined only when both exist, as in "破産・過払返還訴訟,債務弁済協定"; otherwise the one
    // present stands alone.
    if (!stageText.IsEmpty() && !kinds.IsEmpty())
        row.kind = stageText + "・" + kinds;
    else
        row.kind = stageText.IsEmpty() ? kinds : stageText;
    row.best = best;
    row.colour = CourtRowColour(best, now);
    if (IsTimeSet(best))
        row.dateText.Format("%s(%s)", (const char*)FormatDateTime(best, 0), (const char*)row.label);
    else
        row.dateText = "設定されていません";
    return row;
}

CString BuildCourtCsv(const std::vector<const CCust*>& debtors, const CourtNameLookup& courtName) {
    // Every row needs the same number of hearing columns, so the longest court log among the
    // listed suits sets it, with two as the minimum because the fixed heading already names two.
    int hearings = 2;
    for (const CCust* c : debtors)
        for (int i = 0; i < c->CreditList.GetSize(); ++i)
            if (LawsuitKind(*c->CreditList.GetAt(i)) && c->CreditList.GetAt(i)->courtLog.GetSize() > hearings)
                hearings = (int)c->CreditList.GetAt(i)->courtLog.GetSize();
    CString out = "管理番号,依頼者名,フリガナ,相手方,管轄裁判所,事件番号・事件名,答弁書作成,口頭弁論期日(1回目),口頭弁論期日(2回目)";
    for (int k = 3; k <= hearings; ++k) {
        CString column;
        column.Format(",口頭弁論期日(%d回目)", k);
        out += column;
    }
    out += ",準備書面作成,準備書面提出,メモ\r\n";
    for (const CCust* c : debtors) {
        for (int i = 0; i < c->CreditList.GetSize(); ++i) {
            const CSaikens& claim = *c->CreditList.GetAt(i);
            if (!LawsuitKind(claim)) continue;
            std::vector<CString> texts;
            for (int h = 0; h < claim.courtLog.GetSize(); ++h) texts.push_back(HearingText(claim.courtLog.GetAt(h)->hearingAt.GetTime()));
            // A claim without a court log still shows its own hearing date, in the first hearing
            // column.
            if (texts.empty()) texts.push_back(HearingText(claim.hearingAt.GetTime()));
            CStringArray fields;
            fields.Add(c->NumberID);
            fields.Add(c->Name);
            fields.Add(c->Yomi);
            fields.Add(claim.credit.shortName);
            fields.Add(courtName ? courtName(claim.courtId) : CString());
            fields.Add(claim.caseNumber + claim.caseName);
            fields.Add(claim.answerByDebtor ? "本人" : "事務所");
            const int n = (int)texts.size();
            // The log is written from its end: with 3 entries and 4 columns the fields are
            // texts[2], texts[1], texts[0] and an empty one, so the last entry stands under 1回目.
            for (int k = 1; k <= hearings; ++k) fields.Add(k <= n ? texts[n - k] : CString());
            // 準備書面作成 has a heading but no value; the empty field keeps the last two columns under
            // theirs.
            fields.Add("");
            fields.Add(claim.briefDeadline);
            fields.Add(claim.memo);
            out += CsvRow(fields) + "\r\n";
        }
    }
    return out;
}

// When no debtor has a lawsuit, the text handed on is the heading row alone.
bool WriteCourtCsv(const char* path, const std::vector<const CCust*>& debtors, const CourtNameLookup& courtName) {
    return WriteCsvExport(path, BuildCourtCsv(debtors, courtName));
}
