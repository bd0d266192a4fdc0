// A date text kept with a two-digit year ("'37/01/05", as the date writer puts it under the
// two-digit year option) names the year it named when it was written: the case file's save stamp
// tells that year, so that reading the file in a later year never moves the date a century.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Archive.h"
#include "core/File.h"
#include "core/String.h"
#include "common/EraDate.h"
#include "core/Time.h"
#include "model/Comaker.h"
#include "model/Cust.h"
#include "model/Date.h"
#include "model/Item.h"
#include "model/Person.h"
#include "model/Saikens.h"
#include "model/SeisanItem.h"
#include "testing/TempFolder.h"

namespace two_digit_year {
namespace {

TEST(TwoDigitYear, TextsGetTheYearTheyNamedWhenWritten) {
    const struct {
        const char* text;
        int writtenIn;
        const char* full;  // nullptr: left as it is
    } rows[] = {
        {"'37/01/05", 2026, "1937/01/05"},  // the window's first year
        {"'36/12/31", 2026, "2036/12/31"},  // its last
        {"'37/01/05", 2027, "2037/01/05"},  // a year on, the same digits name the next century
        {"'89/1/1", 2000, "1989/1/1"},
        {"'89/1/1", 2026, "1989/1/1"},
        {"' 5年3月1日", 2026, "2005年3月1日"},
        {"'26/06", 2026, "2026/06"},
        {" '26.06.01 10:00", 2026, " 2026.06.01 10:00"},
        {"’３７．１．５", 2026, "1937．１．５"},
        {"＇89年", 2026, "1989年"},
        {"'123/1/1", 2026, nullptr},
        {"'/1/1", 2026, nullptr},
        {"2027/13/5", 2026, nullptr},
        {"R9.2.30", 2026, nullptr},
        {"", 2026, nullptr},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.text) + " in " + std::to_string(r.writtenIn));
        CString text(r.text);
        EXPECT_EQ(WriteTwoDigitYearInFull(text, r.writtenIn), r.full != nullptr);
        EXPECT_EQ(std::string(text.str()), std::string(r.full ? r.full : r.text));
    }
}

std::vector<uint8_t> Stored(CCust& c) {
    CMemFile f;
    CArchive ar(&f, CArchive::store);
    c.Serialize(ar);
    ar.Close();
    return f.Data();
}

void Load(CCust& c, const std::vector<uint8_t>& bytes, bool headerOnly = false) {
    CMemFile f(bytes.data(), bytes.size());
    CArchive ar(&f, CArchive::load);
    if (headerOnly)
        c.SerializeHeader(ar);
    else
        c.Serialize(ar);
}

struct Clock {
    explicit Clock(int year) { SystemClock::SetNowForTest([year] { return JapanMakeTime(year, 6, 1, 12, 0, 0); }); }
    ~Clock() { SystemClock::SetNowForTest({}); }
};

// Every date field a clerk types into, each holding '37/01/05 (1937 when saved in 2026).
std::vector<CString*> DateFields(CCust& c) {
    CSaikens& s = *c.CreditList[0];
    CItem& it = *c.Bankruptcy.debtItems[0];
    CSaiItem& filed = *c.Reschedule.claims[0];
    return {&c.Birthday, &c.Chousabi1, &c.Chousabi2, &c.Jininbi, &c.Juninbi, &c.caseEndDate, &c.staffStartDate,
            &c.Bankruptcy.dischargeOpinionPeriod, &c.Bankruptcy.dischargeFinalDate, &c.Successor.birthDate,
            &c.Successor.inheritanceDate, &s.contractDateText, &s.nextNegotiationDate, &s.settlementSentDate,
            &s.settlementReceivedDate, &s.overpaymentReceipt, &s.answerDeadline, &s.briefDeadline,
            &s.guarantors[0]->birthday, &s.courtLog[0]->briefDeadline, &it.borrowDate, &it.lastRepaymentDate,
            &it.dueDate, &it.lastBorrowDate, &it.guarantorBirthDate, &it.dismissalDate, &it.referenceDate,
            &filed.Todokedebi, &filed.Igimoushitatebi, &filed.Keiyakubi,
            &c.Reschedule.liquidationItems[0]->mortgages[0]->Keiyakubi};
}

CCust* CaseWithDates(const char* text, __time64_t saved) {
    auto* c = new CCust;
    c->Modified = CTime(saved);
    auto* s = new CSaikens;
    s->guarantors.Add(new CComaker);
    s->courtLog.Add(new CAbtHis);
    c->CreditList.Add(s);
    c->Bankruptcy.debtItems.Add(new CItem);
    c->Reschedule.claims.Add(new CSaiItem);
    auto* line = new CSeisanItem;
    line->mortgages.Add(new CMortgage);
    c->Reschedule.liquidationItems.Add(line);
    for (CString* f : DateFields(*c)) *f = text;
    c->Comment = text;  // not a date: kept as written
    return c;
}

// A case saved in 2026 with a 1937 birthday written '37: read on in 2026, 2027 and 2040 (where the
// window of the day no longer holds 1937), and saved again in 2040 and read in 2050, every date
// still names 1937. A file whose stamp was never set reads such a year in today's window, as before.
TEST(TwoDigitYear, ACaseReadInALaterYearKeepsTheYearItWasSavedWith) {
    const struct {
        const char* what;
        int savedIn;  // 0: no stamp in the file
        int readIn;
        const char* expected;
    } rows[] = {
        {"read the same year", 2026, 2026, "1937/01/05"},
        {"read a year later", 2026, 2027, "1937/01/05"},
        {"read fourteen years later", 2026, 2040, "1937/01/05"},
        {"saved later, digits of the next century", 2027, 2027, "2037/01/05"},
        {"no stamp: today's window", 0, 2026, "1937/01/05"},
        {"no stamp: today's window a year on", 0, 2027, "2037/01/05"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        std::unique_ptr<CCust> written(CaseWithDates("'37/01/05", r.savedIn ? JapanMakeTime(r.savedIn, 3, 1, 9, 0, 0) : 0));
        const std::vector<uint8_t> bytes = Stored(*written);
        Clock clock(r.readIn);
        CCust read;
        Load(read, bytes);
        for (CString* f : DateFields(read)) EXPECT_EQ(std::string(f->str()), r.expected);
        EXPECT_EQ(std::string(read.Comment.str()), "'37/01/05");
        // The date reader of the day takes the birthday as the year it was saved as.
        CDate day;
        EXPECT_TRUE(ReadTypedDate(read.Birthday, day));
        EXPECT_EQ(day.year, std::stoi(std::string(r.expected).substr(0, 4)));
        CCust head;
        Load(head, bytes, true);
        EXPECT_EQ(std::string(head.Birthday.str()), r.expected);
    }
    // Saved again years later (its stamp moves on): the full year was written, so it stays.
    std::vector<uint8_t> bytes;
    {
        std::unique_ptr<CCust> first(CaseWithDates("'37/01/05", JapanMakeTime(2026, 3, 1, 9, 0, 0)));
        bytes = Stored(*first);
    }
    {
        Clock clock(2040);
        CCust again;
        Load(again, bytes);
        again.Modified = CTime(JapanMakeTime(2040, 6, 1, 12, 0, 0));
        bytes = Stored(again);
    }
    Clock clock(2050);
    CCust last;
    Load(last, bytes);
    for (CString* f : DateFields(last)) EXPECT_EQ(std::string(f->str()), "1937/01/05");
}


// A stamp no save of this office can have written: one after today (a clock set ahead), or one in the
// first year of moments or of archive times (a clock never set, a file time lost in a copy). Its
// window would move the date a century; such a text is read in today's window, as before stamps were
// read. A stamp of an earlier year is still the year the text was written in.
TEST(TwoDigitYear, AStampNoSaveCanHaveWrittenIsNotTheYearOfTheTexts) {
    const struct {
        const char* what;
        __time64_t stamp;
        const char* text;
        const char* expected;
    } rows[] = {
        {"a stamp in 2100", JapanMakeTime(2100, 3, 1, 9, 0, 0), "'05/03/01", "2005/03/01"},
        {"a stamp next year", JapanMakeTime(2027, 3, 1, 9, 0, 0), "'37/01/05", "1937/01/05"},
        {"three seconds into 1970", 3, "'81/01/01", "1981/01/01"},
        {"the first day of archive times", JapanMakeTime(1980, 1, 1, 0, 0, 0), "'95/01/01", "1995/01/01"},
        {"a stamp ten years back", JapanMakeTime(2016, 3, 1, 9, 0, 0), "'30/01/01", "1930/01/01"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        std::unique_ptr<CCust> written(CaseWithDates(r.text, r.stamp));
        const std::vector<uint8_t> bytes = Stored(*written);
        Clock clock(2026);
        CCust read;
        Load(read, bytes);
        EXPECT_EQ(std::string(read.Birthday.str()), r.expected);
        CCust head;
        Load(head, bytes, true);
        EXPECT_EQ(std::string(head.Birthday.str()), r.expected);
    }
}

// A case last written in 2016 is opened in 2026 and a date ten years ahead is put in it with the
// two-digit year ('36, as the date writer puts 2036 this year). The saves that keep the file's old
// stamp (the case's own save, as a lost lock and the save that keeps the lock write it) still read
// it back as 2036, not 1936: the file holds the year in full.
TEST(TwoDigitYear, ADatePutInSinceTheCaseWasReadKeepsItsYearWhateverTheStamp) {
    TempFolder dir;
    const CString path = dir.Path("1.CUS");
    {
        Clock clock(2016);
        CCust c;
        c.Name = "試験";
        c.filePath = path;
        c.Modified = CTime(SystemClock::Now());
        ASSERT_TRUE(c.SaveToFile());
    }
    const __time64_t written2016 = JapanMakeTime(2016, 6, 1, 12, 0, 0);
    struct timespec times[2] = {{(time_t)written2016, 0}, {(time_t)written2016, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.GetString(), times, 0), 0);
    {
        Clock clock(2026);
        std::unique_ptr<CCust> c = CCust::ReadWhole(path);
        ASSERT_TRUE(c);
        c->caseEndDate = "'36/04/01";
        c->SetModified();
        ASSERT_TRUE(c->SaveToFile());
    }
    Clock clock(2026);
    std::unique_ptr<CCust> back = CCust::ReadWhole(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(std::string(back->caseEndDate.str()), "2036/04/01");
    std::vector<BYTE> bytes;
    {
        CFile f(path, CFile::modeRead);
        bytes.resize((size_t)f.GetLength());
        f.Read(bytes.data(), (UINT)bytes.size());
    }
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()).find("'36"), std::string::npos);
}

}  // namespace
}  // namespace two_digit_year
