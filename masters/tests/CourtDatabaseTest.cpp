#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "core/File.h"
#include "core/SafeFile.h"
#include "masters/CourtDatabase.h"
#include "masters/Masters.h"
#include "masters/tests/MastersTestSupport.h"
#include "model/Cust.h"
#include "testing/MessageBoxDriver.h"
#include "testing/TempFolder.h"

namespace {

Bytes CourtBytes(int id, const std::string& name) { return Bytes().u8(1).i32(id).text(name).texts(4); }
Bytes SubBytes(int court, const std::string& name, const std::string& fax) {
    return Bytes().u8(1).i32(court).text(name).text("").text(fax);
}
std::vector<uint8_t> List(const std::vector<Bytes>& recs) {
    Bytes b;
    b.i32((int32_t)recs.size());
    for (const Bytes& r : recs) b.raw(r);
    return b.b;
}

class Courts : public MastersTest {
protected:
    CCourtDatabase db;
};

TEST_F(Courts, NamelessCourtIsDroppedAndTheFileRewrittenAtTheNextLookup) {
    WriteBytes(Other("COURT.LST"), AsString(List({CourtBytes(1, "東京地方裁判所"), CourtBytes(2, ""), CourtBytes(1, "二番目")})));
    SetFileTime(Other("COURT.LST"), 1700000000);
    EXPECT_EQ(db.FindCourt(1)->name, "東京地方裁判所");  // loads, first of a shared id
    EXPECT_EQ(db.Courts().GetSize(), 2);
    EXPECT_TRUE(AppServices().dirtyMask & CCourtDatabase::kDirtyCourt);
    db.FindCourt(1);
    EXPECT_EQ(ReadBytes(Other("COURT.LST")), AsString(List({CourtBytes(1, "東京地方裁判所"), CourtBytes(1, "二番目")})));
    EXPECT_EQ(db.FindCourtId("東京地方裁判所"), 1);
    EXPECT_EQ(db.FindCourtId("東京地方裁判所 "), 0);
    EXPECT_EQ(db.NewCourtId(), 4096);
}

// A court or department change whose save another PC's lock refused, as the dialogs leave it.
struct WaitingCourtChange {
    const char* file;
    std::function<void(CCourtDatabase&)> change;
    int CCourtDatabase::*pending;
};
std::vector<WaitingCourtChange> WaitingCourtChanges() {
    return {
        {"COURT.LST",
         [](CCourtDatabase& pc) {
             pc.FindCourt(1)->phone = "03-9";
             EXPECT_FALSE(pc.SaveCourts());  // the clerk's own save is told
         },
         &CCourtDatabase::courtsPending},
        {"COURTSUB.LST",
         [](CCourtDatabase& pc) {
             pc.Subs()[0]->fax = "03-9";
             pc.subsPending = 1;  // as the department dialogs leave it
             // The court dialog's OK then saves the courts, which another PC does not hold.
             AppServices().dirtyMask |= CCourtDatabase::kDirtyCourt;
             EXPECT_TRUE(pc.SaveCourts());
         },
         &CCourtDatabase::subsPending},
        {"COURTSUB.LST",
         [](CCourtDatabase& pc) {
             pc.Subs()[0]->fax = "03-9";
             EXPECT_FALSE(pc.SaveCourtSubs());  // a court's deletion saves its departments at once
         },
         &CCourtDatabase::subsPending},
    };
}

// A change whose save another PC's lock refused waits for the next lookup, which writes it. While
// the other PC still holds the file the lookups (a schedule or an export runs one per case) show no
// box each: the change waits on, and the first lookup after the other PC let go writes it.
TEST_F(Courts, LookupsWhileAnotherPcHoldsTheFileWaitWithoutABoxEach) {
    for (const WaitingCourtChange& row : WaitingCourtChanges()) {
        SCOPED_TRACE(row.file);
        WriteBytes(Other("COURT.LST"), AsString(List({CourtBytes(1, "東京地方裁判所")})));
        WriteBytes(Other("COURTSUB.LST"), AsString(List({SubBytes(1, "民事第1部", "")})));
        CCourtDatabase pc;
        ASSERT_TRUE(pc.LoadCourts());
        ASSERT_TRUE(pc.LoadCourtSubs());
        {
            CFile held;  // another PC's long save
            ASSERT_TRUE(held.Open(Other(row.file).c_str(), CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
            row.change(pc);
            CMessageBoxDriver::Instance().Reset();
            for (int i = 0; i < 3; ++i) EXPECT_NE(pc.FindCourt(1), nullptr);
            EXPECT_EQ(Boxes(), std::vector<CString>());
            EXPECT_EQ(pc.*row.pending, 1);
            // The close writes what still waits.
            EXPECT_TRUE(AppServices().dirtyMask & CCourtDatabase::kDirtyCourt);
        }
        pc.FindCourt(1);
        EXPECT_EQ(pc.*row.pending, 0);
        EXPECT_FALSE(AppServices().dirtyMask & CCourtDatabase::kDirtyCourt);
        EXPECT_NE(ReadBytes(Other(row.file)).find("03-9"), std::string::npos);
    }
}

// The other PC let go of the file damaged (its write broke off): the lookups neither write over it
// nor show its boxes each; the change waits on, and the close's save tells the clerk.
TEST_F(Courts, LookupsOverAFileLeftDamagedWaitWithoutABoxEach) {
    for (const WaitingCourtChange& row : WaitingCourtChanges()) {
        SCOPED_TRACE(row.file);
        WriteBytes(Other("COURT.LST"), AsString(List({CourtBytes(1, "東京地方裁判所")})));
        WriteBytes(Other("COURTSUB.LST"), AsString(List({SubBytes(1, "民事第1部", "")})));
        CCourtDatabase pc;
        ASSERT_TRUE(pc.LoadCourts());
        ASSERT_TRUE(pc.LoadCourtSubs());
        {
            CFile held;
            ASSERT_TRUE(held.Open(Other(row.file).c_str(), CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
            row.change(pc);
        }
        std::vector<uint8_t> damaged =
            std::string(row.file) == "COURT.LST"
                ? List({CourtBytes(1, "東京地方裁判所"), CourtBytes(2, "大阪地方裁判所")})
                : List({SubBytes(1, "民事第1部", ""), SubBytes(1, "民事第2部", "")});
        damaged.resize(damaged.size() - 3);
        WriteBytes(Other(row.file), AsString(damaged));
        CMessageBoxDriver::Instance().Reset();
        for (int i = 0; i < 3; ++i) EXPECT_NE(pc.FindCourt(1), nullptr);
        EXPECT_EQ(Boxes(), std::vector<CString>());
        EXPECT_EQ(pc.*row.pending, 1);
        EXPECT_EQ(ReadBytes(Other(row.file)), AsString(damaged));
        // The close's save is told.
        EXPECT_FALSE(std::string(row.file) == "COURT.LST" ? pc.SaveCourts() : pc.SaveCourtSubs());
        EXPECT_FALSE(Boxes().empty());
        EXPECT_EQ(ReadBytes(Other(row.file)), AsString(damaged));
    }
}

TEST_F(Courts, DepartmentsRoundTripFieldByField) {
    std::vector<uint8_t> subs = List({SubBytes(1, "民事第1部", "03-1"), SubBytes(4096, "破産係", "")});
    WriteBytes(Other("COURTSUB.LST"), AsString(subs));
    ASSERT_TRUE(db.LoadCourtSubs());
    ASSERT_EQ(db.Subs().GetSize(), 2);
    EXPECT_EQ(db.Subs()[1]->courtId, 4096);
    db.subsPending = 1;
    db.FindCourt(5);  // writes the pending departments first
    EXPECT_EQ(db.subsPending, 0);
    EXPECT_EQ(ReadBytes(Other("COURTSUB.LST")), AsString(subs));
}

TEST_F(Courts, FaxSearchOverTheDebtorsClaims) {
    CCust cust;
    auto claim = [&](int court, const char* dept, const char* fax) {
        CSaikens* s = new CSaikens;
        s->courtId = court;
        s->courtSection = dept;
        s->courtClerkFax = fax;
        cust.CreditList.Add(s);
    };
    claim(1, "民事1部", "03-1");
    claim(1, "民事1部", "03-1");
    claim(1, "民事2部", "03-2");
    claim(1, "民事3部", "03-2");
    claim(2, "民事1部", "06-1");
    AppServices().custList->Add(&cust);
    std::vector<std::vector<CString>> asked;
    auto pick = [&](const std::vector<CString>& items) {
        asked.push_back(items);
        return (int)items.size() - 1;
    };
    EXPECT_EQ(PickCourtFaxFromOtherCases(1, "民事1部", pick), "03-1");
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(PickCourtFaxFromOtherCases(1, "執行部", pick), "03-2");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], (std::vector<CString>{"03-1(民事1部)", "03-2(民事2部)"}));
    EXPECT_EQ(PickCourtFaxFromOtherCases(9, "民事1部", pick), "");
    EXPECT_EQ(asked.size(), 1u);
    AppServices().custList->RemoveAll();
}

}  // namespace

namespace {

// What one PC does to COURT.LST between its read and its save.
struct CourtStep {
    const char* name;
    std::function<void(CCourtDatabase&)> run;
};

CCourt* CourtNamed(CCourtDatabase& pc, const char* name) {
    for (INT_PTR i = 0; i < pc.Courts().GetSize(); ++i)
        if (pc.Courts()[i]->name == name) return pc.Courts()[i];
    return nullptr;
}

// Two PCs write the courts: whatever this PC writes and whatever the other PC saved since this PC
// read the list, both reach the file, and the court a case on the other PC names by id is still that
// court.
TEST_F(Courts, EveryWriterOfTheCourtsMeetsTheOtherPcsChange) {
    auto registers = [](const char* name) {
        return [=](CCourtDatabase& pc) {
            auto* c = new CCourt;
            c->id = pc.NewCourtId();
            c->name = name;
            pc.Courts().Add(c);
            ASSERT_TRUE(pc.SaveCourts());
        };
    };
    const std::vector<CourtStep> writers = {
        {"registers 甲簡易裁判所", registers("甲簡易裁判所")},
        {"changes 東京's phone",
         [](CCourtDatabase& pc) {
             CourtNamed(pc, "東京地方裁判所")->phone = "03-9";
             ASSERT_TRUE(pc.SaveCourts());
         }},
        {"changes 東京's phone, the next lookup meets the file held",
         [](CCourtDatabase& pc) {
             CourtNamed(pc, "東京地方裁判所")->phone = "03-9";
             pc.courtsPending = 1;
             {
                 // Another PC's long save holds the file: the lookup's save of the change cannot go.
                 CFile held;
                 ASSERT_TRUE(held.Open(pc.CourtPath(), CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
                 pc.FindCourt(1);
             }
             ASSERT_TRUE(pc.SaveCourts());
         }},
        {"changes 東京's phone, its own save meets the file held, then a lookup",
         [](CCourtDatabase& pc) {
             // The court dialogs save at once; a save another PC's lock refuses keeps the change for
             // the next save, and a lookup never reads the file again over it.
             CourtNamed(pc, "東京地方裁判所")->phone = "03-9";
             {
                 CFile held;
                 ASSERT_TRUE(held.Open(pc.CourtPath(), CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
                 EXPECT_FALSE(pc.SaveCourts());
             }
             pc.FindCourt(1);
             ASSERT_TRUE(pc.SaveCourts());
         }},
    };
    const std::vector<CourtStep> others = {
        {"nothing", [](CCourtDatabase&) {}},
        {"registers 乙簡易裁判所", registers("乙簡易裁判所")},
        {"changes 東京's address",
         [](CCourtDatabase& pc) {
             CourtNamed(pc, "東京地方裁判所")->address = "霞が関";
             ASSERT_TRUE(pc.SaveCourts());
         }},
    };
    for (const CourtStep& writer : writers)
        for (const CourtStep& other : others) {
            SCOPED_TRACE(std::string(writer.name) + " / the other PC " + other.name);
            [&] {
                CMessageBoxDriver::Instance().Reset();
                WriteBytes(Other("COURT.LST"), AsString(List({CourtBytes(1, "東京地方裁判所"), CourtBytes(4096, "事務所登録")})));
                SetFileTime(Other("COURT.LST"), 1700000000);
                CCourtDatabase pcA, pcB;
                ASSERT_TRUE(pcA.LoadCourts());
                ASSERT_TRUE(pcB.LoadCourts());
                other.run(pcB);
                SetFileTime(Other("COURT.LST"), 1700000010);
                // A case on the other PC names the court it registered.
                const CCourt* theirs = CourtNamed(pcB, "乙簡易裁判所");
                const int caseNames = theirs ? theirs->id : 0;
                writer.run(pcA);

                CCourtDatabase reader;
                ASSERT_TRUE(reader.LoadCourts());
                std::set<int> ids;
                std::set<std::string> names;
                for (INT_PTR i = 0; i < reader.Courts().GetSize(); ++i) {
                    EXPECT_TRUE(ids.insert(reader.Courts()[i]->id).second) << reader.Courts()[i]->id;
                    names.insert(reader.Courts()[i]->name.str());
                }
                if (caseNames) {
                    ASSERT_NE(reader.FindCourt(caseNames), nullptr);
                    EXPECT_EQ(reader.FindCourt(caseNames)->name, "乙簡易裁判所");
                }
                if (std::string(writer.name) == "registers 甲簡易裁判所") {
                    EXPECT_TRUE(names.count("甲簡易裁判所"));
                    // This PC's court carries the id the file gives it.
                    ASSERT_NE(CourtNamed(pcA, "甲簡易裁判所"), nullptr);
                    EXPECT_EQ(reader.FindCourt(CourtNamed(pcA, "甲簡易裁判所")->id)->name, "甲簡易裁判所");
                }
                const CCourt* tokyo = CourtNamed(reader, "東京地方裁判所");
                ASSERT_NE(tokyo, nullptr);
                EXPECT_EQ(tokyo->phone, std::string(writer.name).rfind("changes 東京's phone", 0) == 0 ? "03-9" : "");
                EXPECT_EQ(tokyo->address, std::string(other.name) == "changes 東京's address" ? "霞が関" : "");
            }();
        }
}

}  // namespace

namespace {

Bytes MakerCourtBytes(int id, const std::string& name, const std::string& phone) {
    return Bytes().u8(1).i32(id).text(name).texts(3).text(phone);
}

std::vector<BYTE> AsRecordBytes(const std::vector<uint8_t>& b) { return std::vector<BYTE>(b.begin(), b.end()); }

// The maker's update brings new COURT.LST and COURTSUB.LST while the other PC registered a court
// before it, or holds the list and registers after it. The maker's courts and departments replace the
// maker's; the office's own courts stay under the ids its cases and departments name, with their
// departments; no id given before is given again.
TEST_F(Courts, TheMakersUpdateKeepsTheCourtsTheOfficeAdded) {
    const struct {
        const char* what;
        bool registersBefore, registersAfter;
    } others[] = {
        {"the other PC does nothing", false, false},
        {"the other PC registered a court before the update", true, false},
        {"the other PC holds the list and registers a court after the update", false, true},
    };
    for (const auto& o : others) {
        SCOPED_TRACE(o.what);
        CMessageBoxDriver::Instance().Reset();
        // 4097 was given and its court removed: the file remembers it after the records.
        std::vector<uint8_t> courts = List({MakerCourtBytes(1, "東京地方裁判所", "03-1"), MakerCourtBytes(2, "旧簡易裁判所", ""),
                                            MakerCourtBytes(4096, "事務所登録", "")});
        for (char c : std::string("IDSGIVEN")) courts.push_back((uint8_t)c);
        for (uint8_t b : {0x01, 0x10, 0, 0}) courts.push_back(b);
        WriteBytes(Other("COURT.LST"), AsString(courts));
        WriteBytes(Other("COURTSUB.LST"), AsString(List({SubBytes(1, "民事1部", ""), SubBytes(4096, "第1係", "06-1")})));
        // Each case starts from a list no update has noted yet.
        std::remove(Other("COURTSUB.LST.MAKER").c_str());
        SetFileTime(Other("COURT.LST"), 1700000000);
        SetFileTime(Other("COURTSUB.LST"), 1700000000);
        CCourtDatabase otherPc;
        ASSERT_TRUE(otherPc.LoadCourts());
        ASSERT_TRUE(otherPc.LoadCourtSubs());
        auto registers = [&] {
            auto* c = new CCourt;
            c->id = otherPc.NewCourtId();
            c->name = "他PC登録";
            otherPc.Courts().Add(c);
            EXPECT_TRUE(otherPc.SaveCourts());
            return c->id;
        };
        int registered = 0;
        if (o.registersBefore) registered = registers();
        SetFileTime(Other("COURT.LST"), 1700000010);

        ASSERT_TRUE(InstallMakerCourts(Other("COURT.LST").c_str(),
                                       AsRecordBytes(List({MakerCourtBytes(1, "東京地方裁判所", "03-9"),
                                                           MakerCourtBytes(3, "新簡易裁判所", "")}))));
        ASSERT_TRUE(InstallMakerCourtSubs(Other("COURTSUB.LST").c_str(), AsRecordBytes(List({SubBytes(1, "民事2部", "")}))));
        SetFileTime(Other("COURT.LST"), 1700000020);
        if (o.registersAfter) registered = registers();

        CCourtDatabase reader;
        ASSERT_TRUE(reader.LoadCourts());
        ASSERT_TRUE(reader.LoadCourtSubs());
        std::set<std::string> file;
        for (INT_PTR i = 0; i < reader.Courts().GetSize(); ++i) {
            const CCourt& c = *reader.Courts()[i];
            file.insert(std::to_string(c.id) + " " + c.name.str() + " " + c.phone.str());
        }
        std::set<std::string> expected = {"1 東京地方裁判所 03-9", "3 新簡易裁判所 ", "4096 事務所登録 "};
        if (registered) {
            EXPECT_GT(registered, 4097);
            expected.insert(std::to_string(registered) + " 他PC登録 ");
        }
        EXPECT_EQ(file, expected);
        std::set<std::string> subs;
        for (INT_PTR i = 0; i < reader.Subs().GetSize(); ++i)
            subs.insert(std::to_string(reader.Subs()[i]->courtId) + " " + reader.Subs()[i]->name.str());
        // No update noted the maker's departments before: 民事1部 may be one the office added, and stays.
        EXPECT_EQ(subs, (std::set<std::string>{"1 民事1部", "1 民事2部", "4096 第1係"}));
        // The ids given stay given.
        EXPECT_GT(reader.NewCourtId(), std::max(4097, registered));
        EXPECT_TRUE(Boxes().empty());
    }
}

// Two updates of the maker's departments: between them the office adds 破産係 to the maker's court 1
// and 第1係 to its own court 4096, and the maker drops 民事2部 and adds 民事3部. The office's own
// departments stay; the one the maker dropped goes.
TEST_F(Courts, TheMakersUpdateKeepsTheDepartmentsTheOfficeAddedToTheMakersCourts) {
    WriteBytes(Other("COURTSUB.LST"), AsString(List({SubBytes(1, "民事1部", ""), SubBytes(1, "民事2部", "")})));
    SetFileTime(Other("COURTSUB.LST"), 1700000000);
    ASSERT_TRUE(InstallMakerCourtSubs(Other("COURTSUB.LST").c_str(),
                                      AsRecordBytes(List({SubBytes(1, "民事1部", ""), SubBytes(1, "民事2部", "")}))));
    SetFileTime(Other("COURTSUB.LST"), 1700000010);
    ASSERT_TRUE(db.LoadCourtSubs());
    for (const auto& [court, name] : {std::pair{1, "破産係"}, std::pair{4096, "第1係"}}) {
        auto* s = new CCourtSub;
        s->courtId = court;
        s->name = name;
        db.Subs().Add(s);
    }
    ASSERT_TRUE(db.SaveCourtSubs());
    SetFileTime(Other("COURTSUB.LST"), 1700000020);
    ASSERT_TRUE(InstallMakerCourtSubs(Other("COURTSUB.LST").c_str(),
                                      AsRecordBytes(List({SubBytes(1, "民事1部", ""), SubBytes(1, "民事3部", "")}))));
    CCourtDatabase reader;
    ASSERT_TRUE(reader.LoadCourtSubs());
    std::set<std::string> subs;
    for (INT_PTR i = 0; i < reader.Subs().GetSize(); ++i)
        subs.insert(std::to_string(reader.Subs()[i]->courtId) + " " + reader.Subs()[i]->name.str());
    EXPECT_EQ(subs, (std::set<std::string>{"1 民事1部", "1 民事3部", "1 破産係", "4096 第1係"}));
    EXPECT_TRUE(Boxes().empty());
}

}  // namespace

namespace {

// This PC read COURT.LST holding the office's courts 4096 and 4097; then the list there is left cut
// inside 4097 (another PC's write broke off), or an update that cannot be read as the list replaced
// it, or it was put back from a copy made before 4097. The maker's update keeps the office's courts it
// can read, and 4097 stays given: no court takes it again, here after a restart or on another PC.
TEST_F(Courts, TheMakersUpdateOverAListThatCannotBeReadKeepsTheOfficesCourtsAndTheIdsGiven) {
    const std::vector<uint8_t> whole =
        List({MakerCourtBytes(1, "東京地方裁判所", "03-1"), MakerCourtBytes(4096, "事務所登録", ""), MakerCourtBytes(4097, "他PC登録", "")});
    const std::vector<uint8_t> notAList = {'n', 'o', 't', ' ', 'a', ' ', 'l', 'i', 's', 't'};
    const std::vector<uint8_t> maker = List({MakerCourtBytes(1, "東京地方裁判所", "03-9"), MakerCourtBytes(3, "新簡易裁判所", "")});
    // Damage before an office's court that still reads whole: a count no list has, or a court cut
    // short (4096, its last fields gone) with 4097 and the ids given after it.
    std::vector<uint8_t> countDamaged = whole;
    for (size_t i = 0; i < 4; ++i) countDamaged[i] = i == 3 ? 0x7F : 0xFF;
    Bytes cut4096 = MakerCourtBytes(4096, "事務所登録", "");
    cut4096.b.resize(cut4096.b.size() - 3);
    std::vector<uint8_t> cutBefore4097 =
        List({MakerCourtBytes(1, "東京地方裁判所", "03-1"), cut4096, MakerCourtBytes(4097, "他PC登録", "")});
    for (char c : std::string("IDSGIVEN")) cutBefore4097.push_back((uint8_t)c);
    for (uint8_t b : {0x01, 0x10, 0, 0}) cutBefore4097.push_back(b);
    // Two stretches of bytes that are no court, one before each office's court.
    const std::vector<uint8_t> junk = {0xFF, 0xFE, 0xFD, 0xFC, 0xFB};
    std::vector<uint8_t> twoStretches = List({MakerCourtBytes(1, "東京地方裁判所", "03-1")});
    twoStretches[0] = 3;
    for (const Bytes& r : {MakerCourtBytes(4096, "事務所登録", ""), MakerCourtBytes(4097, "他PC登録", "")}) {
        twoStretches.insert(twoStretches.end(), junk.begin(), junk.end());
        twoStretches.insert(twoStretches.end(), r.b.begin(), r.b.end());
    }
    // A count that reads, yet tells fewer courts than stand there (zeroed, or one bit gone).
    std::vector<uint8_t> countNone = whole, countShort = whole;
    countNone[0] = 0;
    countShort[0] = 2;
    // An older build wrote the list over a longer one without shortening the file: the end of that
    // list stays behind the courts (a court's last bytes, or a whole court read already).
    std::vector<uint8_t> staleTail = whole, staleCourt = whole;
    const Bytes gone = MakerCourtBytes(4097, "他PC登録", "");
    staleTail.insert(staleTail.end(), gone.b.end() - 9, gone.b.end());
    staleCourt.insert(staleCourt.end(), gone.b.begin(), gone.b.end());
    const struct {
        const char* what;
        std::vector<uint8_t> there, unreadableUpdate;
        bool installs;
        std::set<std::string> kept;
        bool otherPcKnows;  // the file itself still tells that 4097 was given
        // The list there as the update met it, kept beside it where some of it could not be read.
        std::vector<uint8_t> aside;
    } cases[] = {
        {"cut inside the last court", std::vector<uint8_t>(whole.begin(), whole.end() - 3), {}, true,
         {"1 東京地方裁判所 03-9", "3 新簡易裁判所 ", "4096 事務所登録 "}, true,
         std::vector<uint8_t>(whole.begin(), whole.end() - 3)},
        {"an update that cannot be read came first", whole, notAList, true, {"1 東京地方裁判所 03-9", "3 新簡易裁判所 "}, true,
         notAList},
        {"a count no list has", countDamaged, {}, true,
         {"1 東京地方裁判所 03-9", "3 新簡易裁判所 ", "4096 事務所登録 ", "4097 他PC登録 "}, true, {}},
        {"a court cut short before the office's next", cutBefore4097, {}, true,
         {"1 東京地方裁判所 03-9", "3 新簡易裁判所 ", "4097 他PC登録 "}, true, cutBefore4097},
        {"two damaged stretches", twoStretches, {}, true,
         {"1 東京地方裁判所 03-9", "3 新簡易裁判所 ", "4096 事務所登録 ", "4097 他PC登録 "}, true, twoStretches},
        {"a count of none", countNone, {}, true,
         {"1 東京地方裁判所 03-9", "3 新簡易裁判所 ", "4096 事務所登録 ", "4097 他PC登録 "}, true, {}},
        {"a count short of the courts", countShort, {}, true,
         {"1 東京地方裁判所 03-9", "3 新簡易裁判所 ", "4096 事務所登録 ", "4097 他PC登録 "}, true, countShort},
        {"the end of a longer list behind the courts", staleTail, {}, true,
         {"1 東京地方裁判所 03-9", "3 新簡易裁判所 ", "4096 事務所登録 ", "4097 他PC登録 "}, true, {}},
        {"a court read already behind the courts", staleCourt, {}, true,
         {"1 東京地方裁判所 03-9", "3 新簡易裁判所 ", "4096 事務所登録 ", "4097 他PC登録 "}, true, {}},
        {"put back from an older copy", List({MakerCourtBytes(1, "東京地方裁判所", "03-1"), MakerCourtBytes(4096, "事務所登録", "")}),
         {}, false, {"1 東京地方裁判所 03-1", "4096 事務所登録 "}, false, {}},
    };
    CCreditDatabase& record = Masters().credits;
    const auto savedRecordFile = record.codesGivenFile;
    const std::string recordFile = dir / "settings/CODES.GIVEN";
    record.codesGivenFile = [recordFile] { return recordFile; };
    int folder = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CMessageBoxDriver::Instance().Reset();
        AppServices().otherFolder = dir.Path(("OTHER" + std::to_string(++folder)).c_str());
        std::filesystem::create_directories(dir / ("OTHER" + std::to_string(folder)));
        const std::string path = dir / ("OTHER" + std::to_string(folder) + "/COURT.LST");
        WriteBytes(path, AsString(whole));
        SetFileTime(path, 1700000000);
        {
            CCourtDatabase thisPc;
            thisPc.idsRecord = &record;
            ASSERT_TRUE(thisPc.LoadCourts());
        }
        WriteBytes(path, AsString(c.there));
        SetFileTime(path, 1700000010);
        if (!c.unreadableUpdate.empty()) {
            ASSERT_TRUE(InstallMakerCourts(path.c_str(), AsRecordBytes(c.unreadableUpdate)));
        }
        if (c.installs) {
            ASSERT_TRUE(InstallMakerCourts(path.c_str(), AsRecordBytes(maker)));
        }
        const std::string side = path + ".DAMAGED";
        if (c.aside.empty()) {
            EXPECT_FALSE(std::filesystem::exists(side));
            EXPECT_TRUE(Boxes().empty());
        } else {
            EXPECT_EQ(ReadBytes(side), AsString(c.aside));
            EXPECT_EQ(Boxes(), std::vector<CString>{"COURT.LSTの一部が壊れていて読めなかったため、読めた裁判所を残して更新しました。"
                                                    "壊れていたファイルはCOURT.LST.DAMAGEDとして残してあります。"});
        }
        CCourtDatabase restarted, otherPc;
        restarted.idsRecord = &record;
        restarted.LoadCourts();
        otherPc.LoadCourts();
        std::set<std::string> file;
        for (INT_PTR i = 0; i < otherPc.Courts().GetSize(); ++i) {
            const CCourt& k = *otherPc.Courts()[i];
            file.insert(std::to_string(k.id) + " " + k.name.str() + " " + k.phone.str());
        }
        EXPECT_EQ(file, c.kept);
        EXPECT_EQ(restarted.NewCourtId(), 4098);
        if (c.otherPcKnows) {
            EXPECT_EQ(otherPc.NewCourtId(), 4098);
        }
    }
    record.codesGivenFile = savedRecordFile;
}

// Three updates over a court list left damaged: each list there that could not be read is kept
// beside it, an earlier one kept before is never written over, and the same damaged list met again
// is not kept twice. The clerk hears each time under which name.
TEST_F(Courts, ADamagedCourtListKeptAsideNeverGoesOverOneKeptBefore) {
    const std::vector<uint8_t> maker = List({MakerCourtBytes(1, "東京地方裁判所", "03-9")});
    const std::vector<uint8_t> first = List({MakerCourtBytes(1, "東京地方裁判所", "03-1"), MakerCourtBytes(4096, "事務所登録", "")});
    const std::vector<uint8_t> second = List({MakerCourtBytes(1, "東京地方裁判所", "03-1"), MakerCourtBytes(4097, "他PC登録", "")});
    const struct {
        std::vector<uint8_t> there;
        const char* keptAs;
    } steps[] = {
        {std::vector<uint8_t>(first.begin(), first.end() - 2), "COURT.LST.DAMAGED"},
        {std::vector<uint8_t>(second.begin(), second.end() - 2), "COURT.LST.DAMAGED2"},
        {std::vector<uint8_t>(second.begin(), second.end() - 2), "COURT.LST.DAMAGED2"},
    };
    const std::string path = Other("COURT.LST");
    for (const auto& step : steps) {
        SCOPED_TRACE(step.keptAs);
        CMessageBoxDriver::Instance().Reset();
        WriteBytes(path, AsString(step.there));
        ASSERT_TRUE(InstallMakerCourts(path.c_str(), AsRecordBytes(maker)));
        EXPECT_EQ(ReadBytes(Other(step.keptAs)), AsString(step.there));
        EXPECT_EQ(Boxes(), std::vector<CString>{CString("COURT.LSTの一部が壊れていて読めなかったため、読めた裁判所を残して更新しました。"
                                                        "壊れていたファイルは") + step.keptAs + "として残してあります。"});
    }
    EXPECT_EQ(ReadBytes(Other("COURT.LST.DAMAGED")), AsString(std::vector<uint8_t>(first.begin(), first.end() - 2)));
    EXPECT_FALSE(std::filesystem::exists(Other("COURT.LST.DAMAGED3")));
}

// A court list left damaged that cannot be kept aside (every side name holds another list, or the disk
// is full): the update does not go over it, and the clerk is told why, not that a download failed.
TEST_F(Courts, ADamagedCourtListThatCannotBeKeptAsideStaysAndTheClerkIsTold) {
    const std::vector<uint8_t> maker = List({MakerCourtBytes(1, "東京地方裁判所", "03-9")});
    const std::vector<uint8_t> whole = List({MakerCourtBytes(1, "東京地方裁判所", "03-1"), MakerCourtBytes(4096, "事務所登録", "")});
    const std::vector<uint8_t> damaged(whole.begin(), whole.end() - 2);
    const struct {
        const char* what;
        bool namesTaken, diskFull;
    } cases[] = {{"every side name taken", true, false}, {"the disk full", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CMessageBoxDriver::Instance().Reset();
        const std::string path = Other("COURT.LST");
        WriteBytes(path, AsString(damaged));
        for (int n = 1; n < 100; ++n) {
            const std::string side = path + ".DAMAGED" + (n > 1 ? std::to_string(n) : std::string());
            if (c.namesTaken) {
                WriteBytes(side, "another list " + std::to_string(n));
            } else {
                std::remove(side.c_str());
            }
        }
        if (c.diskFull) SetFileFaultForTest([](size_t) { return ENOSPC; });
        EXPECT_FALSE(InstallMakerCourts(path.c_str(), AsRecordBytes(maker)));
        SetFileFaultForTest(nullptr);
        EXPECT_EQ(ReadBytes(path), AsString(damaged));
        EXPECT_EQ(Boxes(), std::vector<CString>{"COURT.LSTの一部が壊れていて読めませんでした。壊れたファイルを残せなかったため、"
                                                "裁判所データは更新していません。"});
    }
}


}  // namespace

namespace {

struct DepartmentClashCase {
    const char* name;
    std::function<void(CCourtDatabase&)> other, here;
    const char* told;
};

CCourtSub* DepartmentNamed(CCourtDatabase& pc, const char* name) {
    for (INT_PTR i = 0; i < pc.Subs().GetSize(); ++i)
        if (pc.Subs()[i]->name == name) return pc.Subs()[i];
    return nullptr;
}

void RemoveDepartment(CCourtDatabase& pc, const char* name) {
    for (INT_PTR i = 0; i < pc.Subs().GetSize(); ++i)
        if (pc.Subs()[i]->name == name) {
            pc.Subs().DeleteAt(i);
            return;
        }
}

// Every message about a department names its court too: two courts may each have a 民事1部.
TEST_F(Courts, DepartmentMessagesNameTheCourtWithTheDepartment) {
    const auto phone = [](const char* value) {
        return [=](CCourtDatabase& pc) { DepartmentNamed(pc, "民事1部")->phone = value; };
    };
    const std::vector<DepartmentClashCase> cases = {
        {"both change its phone", phone("03-1"), phone("03-2"),
         "東京地方裁判所 民事1部の電話番号は他のPCでも変更されていました。このPCで入力した「03-2」を保存し、"
         "他のPCの「03-1」は保存していません。"},
        {"removed here, changed there", phone("03-1"), [](CCourtDatabase& pc) { RemoveDepartment(pc, "民事1部"); },
         "東京地方裁判所 民事1部は他のPCで変更されていたため、このPCでの削除（名前の変更）は保存せず、"
         "他のPCの変更を残しました。"},
        {"changed here, removed there", [](CCourtDatabase& pc) { RemoveDepartment(pc, "民事1部"); }, phone("03-2"),
         "東京地方裁判所 民事1部は他のPCで削除（名前の変更）されていましたが、このPCで変更したため残しました。"},
        {"added here to a court deleted there",
         [](CCourtDatabase& pc) {
             pc.Courts().DeleteAt(0);
             ASSERT_TRUE(pc.SaveCourts());
         },
         [](CCourtDatabase& pc) {
             auto* s = new CCourtSub;
             s->courtId = 1;
             s->name = "破産係";
             pc.Subs().Add(s);
         },
         "東京地方裁判所 破産係は、裁判所が他のPCまたはこのPCで削除されているため保存していません。"},
    };
    for (const DepartmentClashCase& c : cases) {
        SCOPED_TRACE(c.name);
        [&] {
            CMessageBoxDriver::Instance().Reset();
            for (const char* notes : {"COURT.LST.CLASH", "COURTSUB.LST.CLASH"}) std::remove(Other(notes).c_str());
            WriteBytes(Other("COURT.LST"), AsString(List({CourtBytes(1, "東京地方裁判所"), CourtBytes(2, "大阪地方裁判所")})));
            WriteBytes(Other("COURTSUB.LST"), AsString(List({SubBytes(1, "民事1部", ""), SubBytes(2, "民事1部", "")})));
            SetFileTime(Other("COURT.LST"), 1700000000);
            SetFileTime(Other("COURTSUB.LST"), 1700000000);
            CCourtDatabase pcA, pcB;
            for (CCourtDatabase* pc : {&pcA, &pcB}) {
                ASSERT_TRUE(pc->LoadCourts());
                ASSERT_TRUE(pc->LoadCourtSubs());
            }
            c.other(pcB);
            ASSERT_TRUE(pcB.SaveCourtSubs());
            SetFileTime(Other("COURT.LST"), 1700000010);
            SetFileTime(Other("COURTSUB.LST"), 1700000010);
            c.here(pcA);
            ASSERT_TRUE(pcA.SaveCourtSubs());
            EXPECT_EQ(Boxes(), std::vector<CString>{CString(c.told)});
        }();
    }
}

}  // namespace

namespace {

// The first update after a build that noted nothing of the maker's departments: a department the
// office added to a maker's court is not taken for the maker's, whatever the maker's new list lacks.
TEST_F(Courts, TheFirstMakersUpdateWithoutANoteKeepsTheDepartmentsTheOfficeAdded) {
    WriteBytes(Other("COURTSUB.LST"),
               AsString(List({SubBytes(1, "民事1部", ""), SubBytes(1, "破産係", "03-5"), SubBytes(4096, "第1係", "")})));
    SetFileTime(Other("COURTSUB.LST"), 1700000000);
    ASSERT_TRUE(InstallMakerCourtSubs(Other("COURTSUB.LST").c_str(),
                                      AsRecordBytes(List({SubBytes(1, "民事1部", ""), SubBytes(1, "民事3部", "")}))));
    CCourtDatabase reader;
    ASSERT_TRUE(reader.LoadCourtSubs());
    std::set<std::string> subs;
    for (INT_PTR i = 0; i < reader.Subs().GetSize(); ++i)
        subs.insert(std::to_string(reader.Subs()[i]->courtId) + " " + reader.Subs()[i]->name.str() + " " +
                    reader.Subs()[i]->fax.str());
    EXPECT_EQ(subs, (std::set<std::string>{"1 民事1部 ", "1 民事3部 ", "1 破産係 03-5", "4096 第1係 "}));
    EXPECT_TRUE(Boxes().empty());
}

}  // namespace

namespace {

// A court registered with a department while another PC held COURT.LST, and that PC then registered
// a court of its own under the same id: once the held file is let go the next lookup writes this
// PC's court under a fresh id, and its department goes with it, never to the other PC's court.
TEST_F(Courts, ADepartmentOfACourtWhoseSaveWaitedFollowsTheCourtsFreshId) {
    WriteBytes(Other("COURT.LST"), AsString(List({CourtBytes(1, "東京地方裁判所"), CourtBytes(4096, "事務所登録")})));
    WriteBytes(Other("COURTSUB.LST"), AsString(List({SubBytes(1, "民事1部", "")})));
    SetFileTime(Other("COURT.LST"), 1700000000);
    SetFileTime(Other("COURTSUB.LST"), 1700000000);
    CCourtDatabase pcA, pcB;
    for (CCourtDatabase* pc : {&pcA, &pcB}) {
        ASSERT_TRUE(pc->LoadCourts());
        ASSERT_TRUE(pc->LoadCourtSubs());
    }
    // As the court dialog leaves it: the court added, its department pointing at it, the save refused.
    auto* court = new CCourt;
    court->id = pcA.NewCourtId();
    court->name = "甲簡易裁判所";
    pcA.Courts().Add(court);
    auto* sub = new CCourtSub;
    sub->courtId = court->id;
    sub->name = "甲の民事係";
    pcA.Subs().Add(sub);
    pcA.subsPending = 1;
    AppServices().dirtyMask |= CCourtDatabase::kDirtyCourt;
    {
        CFile held;  // the other PC's long save
        ASSERT_TRUE(held.Open(Other("COURT.LST").c_str(), CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
        EXPECT_FALSE(pcA.SaveCourts());
        // Lookups while the file is held write what they can.
        pcA.FindCourt(1);
    }
    auto* theirs = new CCourt;
    theirs->id = pcB.NewCourtId();
    theirs->name = "乙簡易裁判所";
    pcB.Courts().Add(theirs);
    ASSERT_EQ(theirs->id, court->id) << "both PCs gave the same id";
    ASSERT_TRUE(pcB.SaveCourts());
    SetFileTime(Other("COURT.LST"), 1700000010);
    pcA.FindCourt(1);
    pcA.FindCourt(1);
    EXPECT_EQ(pcA.courtsPending, 0);
    EXPECT_EQ(pcA.subsPending, 0);
    CCourtDatabase reader;
    ASSERT_TRUE(reader.LoadCourts());
    ASSERT_TRUE(reader.LoadCourtSubs());
    const CCourt* ours = CourtNamed(reader, "甲簡易裁判所");
    ASSERT_NE(ours, nullptr);
    ASSERT_NE(ours->id, theirs->id);
    std::set<std::string> subs;
    for (INT_PTR i = 0; i < reader.Subs().GetSize(); ++i) {
        const CCourt* c = reader.FindCourt(reader.Subs()[i]->courtId);
        subs.insert((c ? c->name.str() : std::string("?")) + " " + reader.Subs()[i]->name.str());
    }
    EXPECT_EQ(subs, (std::set<std::string>{"東京地方裁判所 民事1部", "甲簡易裁判所 甲の民事係"}));
}

}  // namespace

namespace {

// While a court added here waits for its save, a dialog that finds no departments held reads them
// (as the settlement and bankruptcy pages do): another PC's department of a court under the id the
// waiting court holds for now stays with that PC's court when the waiting court moves to a fresh id.
TEST_F(Courts, DepartmentsReadWhileACourtWaitsStayWithTheirOwnCourt) {
    WriteBytes(Other("COURT.LST"), AsString(List({CourtBytes(1, "東京地方裁判所"), CourtBytes(4096, "事務所登録")})));
    WriteBytes(Other("COURTSUB.LST"), AsString(List({})));
    SetFileTime(Other("COURT.LST"), 1700000000);
    SetFileTime(Other("COURTSUB.LST"), 1700000000);
    CCourtDatabase pcA, pcB;
    for (CCourtDatabase* pc : {&pcA, &pcB}) {
        ASSERT_TRUE(pc->LoadCourts());
        ASSERT_TRUE(pc->LoadCourtSubs());
    }
    auto* court = new CCourt;
    court->id = pcA.NewCourtId();
    court->name = "甲簡易裁判所";
    pcA.Courts().Add(court);
    AppServices().dirtyMask |= CCourtDatabase::kDirtyCourt;
    {
        CFile held;  // the other PC's long save
        ASSERT_TRUE(held.Open(Other("COURT.LST").c_str(), CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
        EXPECT_FALSE(pcA.SaveCourts());
    }
    auto* theirs = new CCourt;
    theirs->id = pcB.NewCourtId();
    theirs->name = "乙簡易裁判所";
    pcB.Courts().Add(theirs);
    ASSERT_EQ(theirs->id, court->id) << "both PCs gave the same id";
    ASSERT_TRUE(pcB.SaveCourts());
    auto* sub = new CCourtSub;
    sub->courtId = theirs->id;
    sub->name = "乙の民事係";
    pcB.Subs().Add(sub);
    ASSERT_TRUE(pcB.SaveCourtSubs());
    SetFileTime(Other("COURT.LST"), 1700000010);
    SetFileTime(Other("COURTSUB.LST"), 1700000010);
    ASSERT_EQ(pcA.Subs().GetSize(), 0);
    pcA.LoadCourtSubs();
    pcA.FindCourt(1);
    pcA.FindCourt(1);
    EXPECT_EQ(pcA.courtsPending, 0);
    EXPECT_EQ(pcA.subsPending, 0);
    CCourtDatabase reader;
    ASSERT_TRUE(reader.LoadCourts());
    ASSERT_TRUE(reader.LoadCourtSubs());
    ASSERT_NE(CourtNamed(reader, "甲簡易裁判所"), nullptr);
    std::set<std::string> subs;
    for (INT_PTR i = 0; i < reader.Subs().GetSize(); ++i) {
        const CCourt* c = reader.FindCourt(reader.Subs()[i]->courtId);
        subs.insert((c ? c->name.str() : std::string("?")) + " " + reader.Subs()[i]->name.str());
    }
    EXPECT_EQ(subs, (std::set<std::string>{"乙簡易裁判所 乙の民事係"}));
}

}  // namespace

namespace {

// A list written by an older version held a court without a name: its drop makes the courts wait
// for their save from the first read, so the pages read no department yet. A department the clerk
// adds meanwhile is saved with every department the file held, and the lookup shows them all.
TEST_F(Courts, ADepartmentAddedBeforeTheDepartmentsWereReadKeepsTheFilesOwn) {
    WriteBytes(Other("COURT.LST"), AsString(List({CourtBytes(1, "東京地方裁判所"), CourtBytes(2, "")})));
    WriteBytes(Other("COURTSUB.LST"), AsString(List({SubBytes(1, "民事第1部", "03-1"), SubBytes(1, "破産係", "")})));
    SetFileTime(Other("COURT.LST"), 1700000000);
    SetFileTime(Other("COURTSUB.LST"), 1700000000);
    db.LoadCourts();
    ASSERT_EQ(db.courtsPending, 1);
    db.LoadCourtSubs();
    ASSERT_EQ(db.Subs().GetSize(), 0);
    auto* sub = new CCourtSub;
    sub->courtId = 1;
    sub->name = "民事第2部";
    db.Subs().Add(sub);
    db.subsPending = 1;
    ASSERT_NE(db.FindCourt(1), nullptr);
    EXPECT_EQ(db.courtsPending, 0);
    EXPECT_EQ(db.subsPending, 0);
    auto names = [](CCourtDatabase& pc) {
        std::set<std::string> out;
        for (INT_PTR i = 0; i < pc.Subs().GetSize(); ++i) out.insert(pc.Subs()[i]->name.str());
        return out;
    };
    const std::set<std::string> all{"民事第1部", "民事第2部", "破産係"};
    EXPECT_EQ(names(db), all);
    CCourtDatabase reader;
    ASSERT_TRUE(reader.LoadCourts());
    ASSERT_TRUE(reader.LoadCourtSubs());
    EXPECT_EQ(names(reader), all);
}

// The other PC's write of COURT.LST broke off after a court without a name: the damaged file takes no
// change, the drop of that court among them, so nothing of the courts waits. The departments are read
// as ever, and one the clerk adds is saved with them; COURT.LST is left as it is.
TEST_F(Courts, ADamagedCourtListWithANamelessCourtHoldsNoDepartmentBack) {
    std::vector<uint8_t> courts = List({CourtBytes(1, "東京地方裁判所"), CourtBytes(2, ""), CourtBytes(3, "大阪地方裁判所")});
    courts.resize(courts.size() - 3);
    WriteBytes(Other("COURT.LST"), AsString(courts));
    WriteBytes(Other("COURTSUB.LST"), AsString(List({SubBytes(1, "民事第1部", "03-1"), SubBytes(1, "破産係", "")})));
    SetFileTime(Other("COURT.LST"), 1700000000);
    SetFileTime(Other("COURTSUB.LST"), 1700000000);
    EXPECT_FALSE(db.LoadCourts());
    EXPECT_EQ(db.courtsPending, 0);
    ASSERT_TRUE(db.LoadCourtSubs());
    ASSERT_EQ(db.Subs().GetSize(), 2);
    auto* sub = new CCourtSub;
    sub->courtId = 1;
    sub->name = "民事第2部";
    db.Subs().Add(sub);
    db.subsPending = 1;
    ASSERT_NE(db.FindCourt(1), nullptr);
    EXPECT_EQ(db.subsPending, 0);
    CCourtDatabase reader;
    ASSERT_TRUE(reader.LoadCourtSubs());
    std::set<std::string> names;
    for (INT_PTR i = 0; i < reader.Subs().GetSize(); ++i) names.insert(reader.Subs()[i]->name.str());
    EXPECT_EQ(names, (std::set<std::string>{"民事第1部", "民事第2部", "破産係"}));
    EXPECT_EQ(ReadBytes(Other("COURT.LST")), AsString(courts));
}

// A third PC's write of COURT.LST broke off before a court whose department was added (here, or on
// the other PC that read the courts whole). What cannot be read tells nothing of a court's deletion:
// the department is saved, not dropped as without its court.
TEST_F(Courts, ADepartmentOfACourtPastTheDamageOfTheCourtListIsKept) {
    for (const bool addedHere : {true, false}) {
        SCOPED_TRACE(addedHere ? "added here" : "added on the other PC");
        const std::vector<uint8_t> whole =
            List({CourtBytes(1, "東京地方裁判所"), CourtBytes(2, ""), CourtBytes(3, "大阪地方裁判所")});
        WriteBytes(Other("COURT.LST"), AsString(List({CourtBytes(1, "東京地方裁判所"), CourtBytes(3, "大阪地方裁判所")})));
        WriteBytes(Other("COURTSUB.LST"), AsString(List({SubBytes(1, "民事第1部", "03-1")})));
        SetFileTime(Other("COURT.LST"), 1700000000);
        SetFileTime(Other("COURTSUB.LST"), 1700000000);
        CCourtDatabase here, other;
        for (CCourtDatabase* pc : {&here, &other}) {
            ASSERT_TRUE(pc->LoadCourts());
            ASSERT_TRUE(pc->LoadCourtSubs());
        }
        CCourtDatabase& adder = addedHere ? here : other;
        auto* sub = new CCourtSub;
        sub->courtId = 3;
        sub->name = "破産係";
        adder.Subs().Add(sub);
        if (!addedHere) {
            ASSERT_TRUE(other.SaveCourtSubs());
            SetFileTime(Other("COURTSUB.LST"), 1700000010);
            auto* mine = new CCourtSub;
            mine->courtId = 1;
            mine->name = "民事第2部";
            here.Subs().Add(mine);
        }
        std::vector<uint8_t> damaged = whole;
        damaged.resize(damaged.size() - 3);
        WriteBytes(Other("COURT.LST"), AsString(damaged));
        SetFileTime(Other("COURT.LST"), 1700000020);
        here.SaveCourtSubs();
        CCourtDatabase reader;
        ASSERT_TRUE(reader.LoadCourtSubs());
        std::set<std::string> names;
        for (INT_PTR i = 0; i < reader.Subs().GetSize(); ++i)
            names.insert(std::to_string(reader.Subs()[i]->courtId) + " " + reader.Subs()[i]->name.str());
        std::set<std::string> expected{"1 民事第1部", "3 破産係"};
        if (!addedHere) expected.insert("1 民事第2部");
        EXPECT_EQ(names, expected);
        EXPECT_EQ(ReadBytes(Other("COURT.LST")), AsString(damaged));
    }
}

}  // namespace

namespace {

// The court list is damaged: a court the clerk adds cannot be written to it, and its id may be one a
// court past the damage holds. The new court's departments are not written either: once the list is
// whole again they would name that other court.
TEST_F(Courts, ADepartmentOfACourtTheDamagedListCouldNotTakeIsNotWritten) {
    const std::vector<uint8_t> whole =
        List({CourtBytes(4096, "甲簡易裁判所"), CourtBytes(2, ""), CourtBytes(4097, "乙簡易裁判所")});
    std::vector<uint8_t> damaged = whole;
    damaged.resize(damaged.size() - 3);
    WriteBytes(Other("COURT.LST"), AsString(damaged));
    WriteBytes(Other("COURTSUB.LST"), AsString(List({SubBytes(4096, "民事係", "")})));
    SetFileTime(Other("COURT.LST"), 1700000000);
    SetFileTime(Other("COURTSUB.LST"), 1700000000);
    EXPECT_FALSE(db.LoadCourts());
    ASSERT_TRUE(db.LoadCourtSubs());
    // As the new-court dialog leaves it: the departments typed with the court, then the court's save.
    auto* court = new CCourt;
    court->id = db.NewCourtId();
    court->name = "丙簡易裁判所";
    db.Courts().Add(court);
    auto* sub = new CCourtSub;
    sub->courtId = court->id;
    sub->name = "丙の破産係";
    db.Subs().Add(sub);
    db.subsPending = 1;
    AppServices().dirtyMask |= CCourtDatabase::kDirtyCourt;
    EXPECT_FALSE(db.SaveCourts());
    // A department of a court of the file is still written.
    auto* known = new CCourtSub;
    known->courtId = 4096;
    known->name = "甲の破産係";
    db.Subs().Add(known);
    db.FindCourt(4096);
    EXPECT_EQ(db.subsPending, 0);
    WriteBytes(Other("COURT.LST"), AsString(List({CourtBytes(4096, "甲簡易裁判所"), CourtBytes(4097, "乙簡易裁判所")})));
    SetFileTime(Other("COURT.LST"), 1700000010);  // repaired from a copy
    CCourtDatabase reader;
    ASSERT_TRUE(reader.LoadCourts());
    ASSERT_TRUE(reader.LoadCourtSubs());
    std::set<std::string> names;
    for (INT_PTR i = 0; i < reader.Subs().GetSize(); ++i) {
        const CCourt* c = reader.FindCourt(reader.Subs()[i]->courtId);
        names.insert((c ? c->name.str() : std::string("?")) + " " + reader.Subs()[i]->name.str());
    }
    EXPECT_EQ(names, (std::set<std::string>{"甲簡易裁判所 民事係", "甲簡易裁判所 甲の破産係"}));
}

// The court list is damaged when a court and its department are added here; neither is written. The
// list is then read again, as another PC left it: whole (repaired from a copy) or cut in another place.
// The new court is gone with the read, and so is its department: the clerk's next save of departments
// does not write it under the court that holds its id in the file.
TEST_F(Courts, ADepartmentOfACourtTheDamagedListCouldNotTakeGoesWhenTheListIsReadAgain) {
    const std::vector<uint8_t> whole = List({CourtBytes(4096, "甲簡易裁判所"), CourtBytes(4097, "乙簡易裁判所")});
    const struct {
        const char* what;
        std::vector<uint8_t> readAgain;
    } cases[] = {
        {"repaired", whole},
        {"cut in the last court", std::vector<uint8_t>(whole.begin(), whole.end() - 8)},
        {"cut after the first court", std::vector<uint8_t>(whole.begin(), whole.begin() + 4 + CourtBytes(4096, "甲簡易裁判所").b.size())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> damaged = whole;
        damaged.resize(damaged.size() - 3);
        WriteBytes(Other("COURT.LST"), AsString(damaged));
        WriteBytes(Other("COURTSUB.LST"), AsString(List({SubBytes(4096, "民事係", "")})));
        SetFileTime(Other("COURT.LST"), 1700000000);
        SetFileTime(Other("COURTSUB.LST"), 1700000000);
        CCourtDatabase pc;
        EXPECT_FALSE(pc.LoadCourts());
        ASSERT_TRUE(pc.LoadCourtSubs());
        auto* court = new CCourt;
        court->id = pc.NewCourtId();
        court->name = "丙簡易裁判所";
        pc.Courts().Add(court);
        auto* sub = new CCourtSub;
        sub->courtId = court->id;
        sub->name = "丙の破産係";
        pc.Subs().Add(sub);
        pc.subsPending = 1;
        EXPECT_FALSE(pc.SaveCourts());
        pc.FindCourt(4096);
        WriteBytes(Other("COURT.LST"), AsString(c.readAgain));
        SetFileTime(Other("COURT.LST"), 1700000010);
        ASSERT_NE(pc.FindCourt(4096), nullptr);
        auto* later = new CCourtSub;
        later->courtId = 4096;
        later->name = "甲の執行係";
        pc.Subs().Add(later);
        pc.SaveCourtSubs();
        CCourtDatabase reader;
        ASSERT_TRUE(reader.LoadCourtSubs());
        std::set<std::string> written;
        for (INT_PTR i = 0; i < reader.Subs().GetSize(); ++i)
            written.insert(std::to_string(reader.Subs()[i]->courtId) + " " + reader.Subs()[i]->name.str());
        EXPECT_EQ(written, (std::set<std::string>{"4096 民事係", "4096 甲の執行係"}));
    }
}

}  // namespace

namespace {

// A court added while the court list is damaged cannot be written, nor can its department: when the
// run ends (or the OTHER folder changes) with the list still damaged, the clerk is told once which
// are not stored. Added while the list is whole, they are stored and nothing is told.
TEST_F(Courts, TheClerkIsToldAtTheEndOfTheCourtsAndDepartmentsTheDamagedListCouldNotTake) {
    const std::vector<uint8_t> whole = List({CourtBytes(4096, "甲簡易裁判所"), CourtBytes(4097, "乙簡易裁判所")});
    const struct {
        const char* what;
        bool damaged;
        std::function<void(CCourtDatabase&)> end;
        bool readDamaged = false;
    } cases[] = {
        {"the run ends", true, [](CCourtDatabase& pc) { pc.Release(); }},
        {"the OTHER folder changes", true, [](CCourtDatabase& pc) { pc.Forget(); }},
        {"the list was whole", false, [](CCourtDatabase& pc) { pc.Release(); }},
        // Read again before the end, repaired from a copy or cut elsewhere: the courts go with the read.
        {"the list is read again repaired", true,
         [this, &whole](CCourtDatabase& pc) {
             WriteBytes(Other("COURT.LST"), AsString(whole));
             SetFileTime(Other("COURT.LST"), 1700000010);
             EXPECT_NE(pc.FindCourt(4096), nullptr);
             pc.Release();
         }},
        {"the list is read again cut elsewhere", true,
         [this, &whole](CCourtDatabase& pc) {
             WriteBytes(Other("COURT.LST"), AsString(std::vector<uint8_t>(whole.begin(), whole.end() - 8)));
             SetFileTime(Other("COURT.LST"), 1700000010);
             EXPECT_NE(pc.FindCourt(4096), nullptr);
             pc.Release();
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> there = whole;
        if (c.damaged) there.resize(there.size() - 3);
        WriteBytes(Other("COURT.LST"), AsString(there));
        WriteBytes(Other("COURTSUB.LST"), AsString(List({SubBytes(4096, "民事係", "")})));
        SetFileTime(Other("COURT.LST"), 1700000000);
        SetFileTime(Other("COURTSUB.LST"), 1700000000);
        CCourtDatabase pc;
        EXPECT_EQ(pc.LoadCourts(), !c.damaged);
        ASSERT_TRUE(pc.LoadCourtSubs());
        auto* court = new CCourt;
        court->id = pc.NewCourtId();
        court->name = "丙簡易裁判所";
        pc.Courts().Add(court);
        auto* sub = new CCourtSub;
        sub->courtId = court->id;
        sub->name = "丙の破産係";
        pc.Subs().Add(sub);
        pc.subsPending = 1;
        CMessageBoxDriver::Instance().Reset();
        EXPECT_EQ(pc.SaveCourts(), !c.damaged);
        // The clerk's save is told at once that it did not go, as any list's is.
        const std::vector<CString> atSave = Boxes();
        if (c.damaged) {
            EXPECT_EQ(atSave.size(), 1u);
            for (const CString& t : atSave) EXPECT_NE(t.Find("COURT.LST"), -1) << t.str();
        } else {
            EXPECT_EQ(atSave, std::vector<CString>());
        }
        // So is a department the clerk adds to that court afterwards.
        auto* later = new CCourtSub;
        later->courtId = court->id;
        later->name = "丙の執行係";
        pc.Subs().Add(later);
        CMessageBoxDriver::Instance().Reset();
        EXPECT_TRUE(pc.SaveCourtSubs());
        const std::vector<CString> atSubSave = Boxes();
        if (c.damaged) {
            EXPECT_EQ(atSubSave.size(), 1u);
            for (const CString& t : atSubSave) EXPECT_NE(t.Find("COURT.LST"), -1) << t.str();
        } else {
            EXPECT_EQ(atSubSave, std::vector<CString>());
        }
        pc.FindCourt(4096);
        CMessageBoxDriver::Instance().Reset();
        c.end(pc);
        pc.Forget();  // the exit lets go of the lists, then forgets them
        const std::vector<CString> told = Boxes();
        if (!c.damaged) {
            EXPECT_EQ(told, std::vector<CString>());
            continue;
        }
        // Besides, a read of a list still damaged reports the damage.
        std::vector<CString> unstored;
        for (const CString& t : told)
            if (t.Find("丙簡易裁判所") != -1) unstored.push_back(t);
        EXPECT_EQ(told.size(), unstored.size() + (c.readDamaged ? 1u : 0u));
        ASSERT_EQ(unstored.size(), 1u);
        EXPECT_NE(unstored[0].Find("COURT.LST"), -1) << unstored[0].str();
        EXPECT_NE(unstored[0].Find("\n丙簡易裁判所\n"), -1) << unstored[0].str();
        EXPECT_NE(unstored[0].Find("\n丙簡易裁判所 丙の破産係"), -1) << unstored[0].str();
        EXPECT_EQ(unstored[0].Find("甲簡易裁判所"), -1) << unstored[0].str();
    }
}

}  // namespace
