// Court dates and procedure deadlines of the debtors' cases: as calendar items, and as the nearest
// date of the court-date overview with its CSV export.
#pragma once

#include <functional>
#include <unordered_set>
#include <vector>

#include "model/Cust.h"
#include "schedule/ScheduleStore.h"

// The name of a court by id; the empty text when there is none.
// The ids in use while many items are made in a row.
struct CIdRun {
    std::unordered_set<int> used;
    int from = 0;
    int Take() {
        const int id = CScheduleStore::NewIdAmong(used, from);
        used.insert(id);
        return id;
    }
};

using CourtNameLookup = std::function<CString(int courtId)>;
// The program's court list.
CString CourtNameFromMasters(int courtId);

bool IsTimeSet(__time64_t t);
// Lawsuit kind of a claim (bits 28 to 30): 6 overpayment suit, 2 debt settlement, 3 non-existence
// of debt, 4 another lawsuit; 0 when the claim is under none of them.
int LawsuitKind(const CSaikens& claim);
// "過払返還訴訟", "債務弁済協定", "債務不存在確認", or the claim's case name for another lawsuit.
CString LawsuitKindName(const CSaikens& claim);

// Appends every case-date item of the case; withBriefDeadlines adds the answer and preparatory-
// brief deadlines of lawsuits (the calendar option 0x200000 of EXTFLAGS).
// usedIds, when given, holds every id of the store and takes the new ones (a caller adding the
// dates of many debtors keeps one set instead of collecting the ids for each item).
void AddCaseDates(CScheduleStore& store, const CCust& cust, bool withBriefDeadlines, const CourtNameLookup& courtName,
                  CIdRun* usedIds = nullptr);
void AddCaseDateItem(CScheduleStore& store, const CCust& cust, const CSaikens* claim, __time64_t start,
                     __time64_t end, const char* title, const CourtNameLookup& courtName,
                     CIdRun* usedIds = nullptr);
void AddProcedureDateItem(CScheduleStore& store, const CCust& cust, const CDate& start, const CDate& end,
                          const char* title, const CourtNameLookup& courtName, CIdRun* usedIds = nullptr);
// Drops every case-date item and adds the dates of all the debtors again.
void ReplaceAllCaseDates(CScheduleStore& store, const std::vector<const CCust*>& debtors, bool withBriefDeadlines,
                         const CourtNameLookup& courtName);

// ---- the court-date overview ----
// A debtor is listed when its case is in bankruptcy or rehabilitation, or a claim is under a lawsuit.
bool IsCourtListed(const CCust& cust);

struct CCourtRow {
    CString name, staff, kind, dateText;
    COLORREF colour = 0xFFFFFF;
    __time64_t best = 0;
    CString label;
};
// The earliest candidate not before now; of equal ones the first keeps its label.
__time64_t PickNearestDate(__time64_t best, __time64_t candidate, const char* label, CString& bestLabel, __time64_t now);
__time64_t PickNearestCDate(__time64_t best, const CDate& date, const char* label, CString& bestLabel, __time64_t now);
COLORREF CourtRowColour(__time64_t best, __time64_t now);
CCourtRow MakeCourtRow(const CCust& cust, __time64_t now);

// The lawsuit dates of the listed debtors as the CSV file's bytes (CR LF lines, RFC 4180 fields).
CString BuildCourtCsv(const std::vector<const CCust*>& debtors, const CourtNameLookup& courtName);
// Writes it whole or not at all; false after the message.
bool WriteCourtCsv(const char* path, const std::vector<const CCust*>& debtors, const CourtNameLookup& courtName);
