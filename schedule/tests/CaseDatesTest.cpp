/*
 * Checks how the dates in a debtor's case reach the calendar, the court overview and its CSV
 * export. Each test fills a CCust by hand, adds claims with AddClaim where needed, and passes
 * Courts as the lookup from court id to name. AddCaseDates turns the dates into schedule items,
 * MakeCourtRow picks the nearest coming one for a row, and BuildCourtCsv writes a line per
 * lawsuit. The message box driver is shared by all tests, so it is reset before its boxes are
 * inspected.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include "common/EraDate.h"
#include "core/Paths.h"
#include "core/SafeFile.h"
#include "schedule/CaseDates.h"
#include "schedule/tests/ScheduleTestUtil.h"
#include "testing/MessageBoxDriver.h"
#include "testing/TempFolder.h"

namespace {
// Knows court 3 only; any other id gives an empty name, which stands for a court missing from the
// list.
CString Courts(int id) { return id == 3 ? CString("東京地方裁判所") : CString(); }

// The kind is shifted into the procedure bits of the flags, where 0 means the claim is not a
// lawsuit. Ids count up from 100 by the number of claims already present, so they stay distinct
// within one debtor.
CSaikens* AddClaim(CCust& c, int kind, int courtId = 3) {
    auto* s = new CSaikens;
    s->claimId = 100 + (int)c.CreditList.GetSize();
    s->flags = (DWORD)kind << CSaikens::procedureShift;
    s->courtId = courtId;
    c.CreditList.Add(s);
    return s;
}

std::vector<CString> Titles(const CScheduleStore& store) {
    std::vector<CString> t;
    for (const CScheduleItem* item : store.Items()) t.push_back(item->m_strTitle);
    return t;
}
}  // namespace

TEST(CaseDates, BankruptcyRehabilitationAndLawsuitDates) {
    CMessageBoxDriver::Instance().Reset();
    CCust c;
    c.ID = 7;
    c.Name = "山田太郎";
    c.SetStage(4);
    c.Bankruptcy.courtId = 99;  // not in the list
    c.Bankruptcy.petitionDate = CTime(At(2024, 3, 11, 10));
    CScheduleStore store;
    AddCaseDates(store, c, false, Courts);
    ASSERT_EQ(store.Items().size(), 1u);
    const CScheduleItem& item = *store.Items()[0];
    EXPECT_EQ(item.m_strTitle, CString("破産申立"));
    EXPECT_EQ(item.m_nAlarmLead, 120);
    EXPECT_EQ(item.m_dwFlags, (DWORD)CScheduleItem::flagCaseDate);
    EXPECT_EQ(item.m_crBack, (COLORREF)0xDEDEFF);
    EXPECT_EQ(item.m_nOwnerDebtorID, 7);
    // The unknown court 99 adds no line to the memo; compare the lawsuit below, whose memo names
    // court 3.
    EXPECT_EQ(item.m_strMemo, CString("債務者名：山田太郎"));

    CCust r;
    r.Name = "再生";
    r.SetStage(6);
    r.Reschedule.Kaitousho = CDate(2024, 3, 12);
    r.Reschedule.Mendan = CDate(2024, 3, 0);  // day 0: left out
    // A real day, but one before 1970 is left off the calendar as well.
    r.Reschedule.Moushitate = CDate(1960, 3, 1);
    CSaikens* suit = AddClaim(r, 6);
    suit->hearingAt = CTime(At(2024, 3, 14, 13, 30));
    suit->answerDeadline = "2024/3/8";
    suit->briefDeadline = "not a date";
    // A lawsuit without any date must add no item.
    CSaikens* none = AddClaim(r, 4);
    none->caseName = "損害賠償";
    AddClaim(r, 0)->hearingAt = CTime(At(2024, 3, 15));  // not a lawsuit
    CScheduleStore withOption;
    CMessageBoxDriver::Instance().Reset();
    AddCaseDates(withOption, r, true, Courts);
    // The option adds the deadlines of lawsuits: with it the answer deadline appears, without it
    // only the hearing and the rehabilitation date remain. The brief deadline is missing in both
    // cases because its text names no day.
    EXPECT_EQ(Titles(withOption), (std::vector<CString>{"回答書提出期限", "口頭弁論期日", "答弁書提出期限"}));
    EXPECT_EQ(withOption.Items()[1]->m_strMemo, CString("債務者名：再生\n\r裁判所:東京地方裁判所\n\r過払返還訴訟"));
    EXPECT_EQ(withOption.Items()[2]->m_tStart, At(2024, 3, 8));
    // A deadline that names no day is left out without a word: the calendar is built again on every
    // opening, and the box it was typed into is where it is refused.
    EXPECT_TRUE(CMessageBoxDriver::Instance().MessageBoxes().empty());
    CScheduleStore without;
    AddCaseDates(without, r, false, Courts);
    EXPECT_EQ(Titles(without), (std::vector<CString>{"回答書提出期限", "口頭弁論期日"}));
}

// A deadline text is read as a typed date is: a month or a day no calendar has names no day, and is
// never moved onto another one.
TEST(CaseDates, DeadlineTextsNameTheirDayOrNone) {
    const struct {
        const char* text;
        __time64_t day;  // 0: not on the calendar
    } cases[] = {
        {"2024/3/8", At(2024, 3, 8)},  {"２０２４／３／９", At(2024, 3, 9)}, {"令和6年3月10日", At(2024, 3, 10)},
        {"2024/3/11 10:00", At(2024, 3, 11)},
        {"2027/13/5", 0},              {"2026/12/0", 0},                 {"2023/2/29", 0},
        {"1969/12/31", 0},             {"9999/12/31", 0},                {"3/8", 0},
        {"not a date", 0},             {"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CMessageBoxDriver::Instance().Reset();
        CCust r;
        r.SetStage(6);
        CSaikens* suit = AddClaim(r, 6);
        suit->answerDeadline = c.text;
        // The same text goes into both deadlines, so a valid one must give two items on that day
        // and an invalid one none. A time after the date is dropped: 2024/3/11 10:00 counts as
        // midnight of March 11.
        suit->briefDeadline = c.text;
        CScheduleStore store;
        AddCaseDates(store, r, true, Courts);
        std::vector<__time64_t> days;
        for (const CScheduleItem* item : store.Items()) days.push_back(item->m_tStart);
        const std::vector<__time64_t> want = c.day ? std::vector<__time64_t>{c.day, c.day} : std::vector<__time64_t>{};
        EXPECT_EQ(days, want);
        EXPECT_TRUE(CMessageBoxDriver::Instance().MessageBoxes().empty());
        // The overview's nearest date reads them alike.
        const CCourtRow row = MakeCourtRow(r, At(2024, 1, 1));
        EXPECT_EQ(row.label.IsEmpty(), c.day == 0) << CString(row.label);
    }
}

TEST(CourtDates, NearestDatesLabelsAndColours) {
    const __time64_t now = At(2024, 3, 1, 12);
    CString label;
    // A best of 0 means nothing found yet. Unset and past dates leave it at 0.
    EXPECT_EQ(PickNearestDate(0, -1, "a", label, now), 0);
    EXPECT_EQ(PickNearestDate(0, now - 1, "past", label, now), 0);
    __time64_t best = PickNearestDate(0, now + 100, "first", label, now);
    // On a tie the earlier candidate keeps its label, so the order of the calls decides which text
    // is shown.
    best = PickNearestDate(best, now + 100, "second", label, now);
    EXPECT_EQ(label, CString("first"));
    // A calendar date of today counts as midnight: already past.
    EXPECT_EQ(PickNearestCDate(best, CDate(2024, 3, 1), "today", label, now), best);
    // Colours go by whole days left, and COLORREF keeps red in the low byte. 3 days 23 hours
    // counts as 3 and is light red, 4 to 6 days are light yellow, 7 days are light blue, and no
    // date is white.
    struct {
        __time64_t best;
        COLORREF colour;
    } colours[] = {{0, 0xFFFFFF}, {now + 3 * 86400 + 23 * 3600, 0xDEDEFF}, {now + 4 * 86400, 0xDEFFFF},
                   {now + 6 * 86400 + 3600, 0xDEFFFF}, {now + 7 * 86400, 0xFFDEDE}};
    for (const auto& c : colours) EXPECT_EQ(CourtRowColour(c.best, now), c.colour);
}

TEST(CourtDates, RowsOfTheOverview) {
    const __time64_t now = At(2024, 3, 1, 12);
    CCust past;
    past.SetStage(4);
    past.Name = "過去";
    past.Bankruptcy.petitionDate = CTime(At(2024, 2, 1));
    EXPECT_TRUE(IsCourtListed(past));
    // The debtor stays listed because of the stage, although the only date is over and the row
    // shows none.
    CCourtRow row = MakeCourtRow(past, now);
    EXPECT_EQ(row.dateText, CString("設定されていません"));
    EXPECT_EQ(row.colour, (COLORREF)0xFFFFFF);
    EXPECT_EQ(row.kind, CString("破産"));

    CCust both;
    both.SetStage(4);
    both.Bankruptcy.hearingDate = CTime(At(2024, 3, 20, 10));
    // This hearing comes before the bankruptcy one of March 20 and so supplies the label. From
    // March 1 12:00 to March 6 10:00 is 4 days 22 hours, hence light yellow.
    AddClaim(both, 2)->hearingAt = CTime(At(2024, 3, 6, 10));
    AddClaim(both, 4)->caseName = "請求異議";
    row = MakeCourtRow(both, now);
    EXPECT_EQ(row.kind, CString("破産・債務弁済協定,請求異議"));
    EXPECT_EQ(row.label, CString("口頭弁論期日"));
    EXPECT_EQ(row.colour, (COLORREF)0xDEFFFF);

    CCust plain;
    // Without a matching stage, a debtor is listed only once a claim is a lawsuit.
    EXPECT_FALSE(IsCourtListed(plain));
    AddClaim(plain, 3);
    EXPECT_TRUE(IsCourtListed(plain));
    EXPECT_EQ(MakeCourtRow(plain, now).kind, CString("債務不存在確認"));
}

TEST(CourtDates, CsvBytes) {
    CCust a;
    a.NumberID = "A-1";
    a.Name = "山田";
    a.Yomi = "ヤマダ";
    CSaikens* s = AddClaim(a, 6);
    s->credit.shortName = "アコム";
    s->caseNumber = "令和6年(ワ)第1号";
    s->caseName = "不当利得";
    // Holds a comma, quotes and a line break, so the field must be quoted as a whole and its inner
    // quotes doubled.
    s->memo = "電話, \"至急\"\n確認";
    s->briefDeadline = "3/8";
    // Four logged hearings widen the header to four hearing columns. They are added from January 1
    // to 4 and expected in the reverse order.
    for (int d : {1, 2, 3, 4}) {
        auto* h = new CAbtHis;
        h->hearingAt = CTime(At(2024, 1, d, 10));
        s->courtLog.Add(h);
    }
    // An unknown court leaves its column empty, and unused hearing columns are still filled with
    // commas so that the line keeps all 14 fields.
    CSaikens* other = AddClaim(a, 2, 99);
    other->answerByDebtor = 1;
    AddClaim(a, 0);  // not a lawsuit: no line
    const CString csv = BuildCourtCsv({&a}, Courts);
    const CString want =
        "管理番号,依頼者名,フリガナ,相手方,管轄裁判所,事件番号・事件名,答弁書作成,口頭弁論期日(1回目),口頭弁論期日(2回目),"
        "口頭弁論期日(3回目),口頭弁論期日(4回目),準備書面作成,準備書面提出,メモ\r\n"
        "A-1,山田,ヤマダ,アコム,東京地方裁判所,令和6年(ワ)第1号不当利得,事務所," +
        FormatDateTime(At(2024, 1, 4, 10), 0) + "," + FormatDateTime(At(2024, 1, 3, 10), 0) + "," +
        FormatDateTime(At(2024, 1, 2, 10), 0) + "," + FormatDateTime(At(2024, 1, 1, 10), 0) +
        ",,3/8,\"電話, \"\"至急\"\"\n確認\"\r\n"
        "A-1,山田,ヤマダ,,,,本人,,,,,,,\r\n";
    EXPECT_EQ(csv, want);

    CCust none;
    none.SetStage(4);
    // With no lawsuit only the header is written, and it still has two hearing columns.
    EXPECT_EQ(BuildCourtCsv({&none}, Courts),
              CString("管理番号,依頼者名,フリガナ,相手方,管轄裁判所,事件番号・事件名,答弁書作成,口頭弁論期日(1回目),"
                      "口頭弁論期日(2回目),準備書面作成,準備書面提出,メモ\r\n"));

    TempFolder dir;
    CMessageBoxDriver::Instance().Reset();
    EXPECT_TRUE(WriteCourtCsv(dir.Path("裁判日程.CSV"), {&a}, Courts));
    EXPECT_FALSE(WriteCourtCsv(dir.Path("missing/裁判日程.CSV"), {&a}, Courts));
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), CString("ファイルが作成できません"));
    // Makes file writes fail as if the disk were full. The fault applies beyond this call, so it
    // is cleared right after.
    SetFileFaultForTest([](size_t) { return ENOSPC; });
    EXPECT_FALSE(WriteCourtCsv(dir.Path("裁判日程.CSV"), {&none}, Courts));
    SetFileFaultForTest({});
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), CString("データが書きこめません"));
    // The failed write was for a different list, so finding the first CSV here proves that the old
    // file survived it.
    EXPECT_EQ(ReadBytes(ToNativePath(dir.Path("裁判日程.CSV"))), std::string(csv.GetString()));
}
