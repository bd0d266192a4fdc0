// Two PCs over one OTHER folder write the maker's creditors (CREDIT.LST): whatever this PC's pass
// writes, what the other PC saved between this PC's read and its write stays, field by field, both
// PCs are told of what gave way, and a code never comes to name another creditor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Collections.h"
#include "core/File.h"
#include "core/Paths.h"
#include "core/SafeFile.h"
#include "core/Time.h"
#include "masters/CreditDatabase.h"
#include "masters/HeadOfficeAdjust.h"
#include "masters/ListFile.h"
#include "masters/HeadOfficeRepair.h"
#include "masters/HontenDatabase.h"
#include "masters/Masters.h"
#include "masters/tests/MastersTestSupport.h"
#include "model/Credit.h"
#include "model/MasterRecords.h"
#include "model/AppServices.h"
#include "model/Saikens.h"
#include "model/Cust.h"

namespace {

Bytes MakerCreditHonten(int id, const std::string& name) {
    return Bytes().u8(4).i32(id).text(name).text("東京").text("代表").text("").text("").u8(0);
}

std::vector<uint8_t> MakerCreditHontenFile(const std::vector<Bytes>& recs) {
    Bytes b;
    b.i32((int32_t)recs.size());
    for (const Bytes& r : recs) b.raw(r);
    return b.b;
}

CCredit* MakerCreditNamed(CCreditDatabase& pc, const char* official) {
    for (INT_PTR i = 0; i < pc.Credits().GetSize(); ++i)
        if (pc.Credits()[i]->officialName == official) return pc.Credits()[i];
    return nullptr;
}

CreditRow MakerCreditRow(int code, const char* official, int headOffice) {
    CreditRow r;
    r.code = code;
    r.shortName = official;
    r.branch = "本店";
    r.official = official;
    r.headOffice = headOffice;
    return r;
}

class SharedCreditList : public MastersTest {
protected:
    void SetUp() override {
        MastersTest::SetUp();
        CMessageBoxDriver::Instance().Reset();
    }
    // Start: CREDIT.LST 1 A社, 2 B社 (their head offices 1 and 2), 3 C社 whose head office is not
    // resolved yet; HONTEN.LST 1 A社, 2 B社.
    void WriteStart(const char* code3Named = "C社") {
        WriteBytes(Other("CREDIT.LST"), AsString(CreditListBytes({MakerCreditRow(1, "A社", 1), MakerCreditRow(2, "B社", 2),
                                                                   MakerCreditRow(3, code3Named, 65535)})));
        WriteBytes(Other("HONTEN.LST"),
                   AsString(MakerCreditHontenFile({MakerCreditHonten(1, "A社"), MakerCreditHonten(2, "B社")})));
        WriteBytes(Data("UHONTEN.LST"), AsString(MakerCreditHontenFile({})));
        WriteBytes(Data("USER.LST"), AsString(CreditListBytes({})));
        std::remove(Other("CREDIT.LST.CLASH").c_str());
        SetFileTime(Other("CREDIT.LST"), 1700000000);
        SetFileTime(Other("HONTEN.LST"), 1700000000);
    }
    // Both PCs read the lists as they start; this PC reads the head offices too.
    void StartAndRead(CHontenDatabase& honten, CCreditDatabase& thisPc, CCreditDatabase& otherPc,
                      const char* code3Named = "C社") {
        CMessageBoxDriver::Instance().Reset();
        WriteStart(code3Named);
        honten.EnsureLoaded();
        ASSERT_TRUE(thisPc.LoadAllCredits());
        ASSERT_TRUE(otherPc.LoadAllCredits());
    }
    // code -> "official phone fax headOffice" as the file holds them.
    std::map<int, std::string> InFile() const {
        CCreditDatabase reader;
        reader.LoadAllCredits();
        std::map<int, std::string> out;
        for (INT_PTR i = 0; i < reader.Credits().GetSize(); ++i) {
            const CCredit& c = *reader.Credits()[i];
            out[c.code] = c.officialName.str() + " " + c.phone.str() + " " + c.fax.str() + " " +
                          std::to_string(c.headOfficeId);
        }
        return out;
    }
    std::vector<int> CodesInFile() const {
        CCreditDatabase reader;
        reader.LoadAllCredits();
        std::vector<int> out;
        for (INT_PTR i = 0; i < reader.Credits().GetSize(); ++i) out.push_back(reader.Credits()[i]->code);
        return out;
    }
    std::vector<CString> TheirBoxes() const {
        std::vector<CString> out;
        for (const CString& b : Boxes())
            if (b.Find("他のPC") >= 0) out.push_back(b);
        return out;
    }
};

// This PC's writers of CREDIT.LST x the other PC's save between this PC's read and its write.
TEST_F(SharedCreditList, EveryWriterOfTheMakersCreditorsMeetsTheOtherPcsSave) {
    enum Writer { typed, adjust, roster };
    const struct {
        const char* name;
        Writer kind;
    } writers[] = {
        {"a creditor's phone typed", typed},
        {"本店の調整 gives C社 a head office", adjust},
        {"債権者DBの本店情報を自動修正 drops C社 and adds 新社", roster},
    };
    const struct {
        const char* name;
        std::function<void(CCreditDatabase&)> run;
    } others[] = {
        {"nothing", [](CCreditDatabase&) {}},
        {"changes B社's fax", [](CCreditDatabase& pc) { MakerCreditNamed(pc, "B社")->fax = "FAX"; }},
        {"changes C社's phone", [](CCreditDatabase& pc) { MakerCreditNamed(pc, "C社")->phone = "他PC"; }},
        {"changes A社's phone", [](CCreditDatabase& pc) { MakerCreditNamed(pc, "A社")->phone = "他PC電話"; }},
        {"adds 他社 under code 4",
         [](CCreditDatabase& pc) {
             auto* c = new CCredit;
             c->code = 4;
             c->officialName = c->shortName = "他社";
             c->branchName = "本店";
             pc.Credits().Add(c);
         }},
        {"registers 自社 in USER.LST under code 4",
         [](CCreditDatabase& pc) {
             pc.LoadUserCredits();
             auto* c = new CCredit;
             c->code = 4;
             c->officialName = c->shortName = "自社";
             c->branchName = "本店";
             pc.UserCredits().Add(c);
             AppServices().dirtyMask |= CCreditDatabase::kDirtyUser;
             ASSERT_TRUE(pc.SaveUserCredits());
         }},
    };
    for (const auto& w : writers)
        for (const auto& o : others) {
            SCOPED_TRACE(std::string(w.name) + " / the other PC " + o.name);
            CHontenDatabase honten;
            CCreditDatabase thisPc, otherPc;
            ASSERT_NO_FATAL_FAILURE(StartAndRead(honten, thisPc, otherPc));
            o.run(otherPc);
            ASSERT_TRUE(otherPc.WriteCreditList());
            SetFileTime(Other("CREDIT.LST"), 1700000010);

            const std::string other = o.name;
            if (w.kind == typed) {
                MakerCreditNamed(thisPc, "A社")->phone = "03-1";
                AppServices().dirtyMask |= CCreditDatabase::kDirtyCredit;
                ASSERT_TRUE(thisPc.SaveCreditList());
            } else if (w.kind == adjust) {
                CHeadOfficeAdjustHooks hooks;
                hooks.stillExists = [](const CString&) { return true; };
                bool saved = false;
                SaveAdjustedHeadOffices(honten, thisPc, AdjustHeadOffices(honten, thisPc, hooks), nullptr, &saved);
                ASSERT_TRUE(saved);
            } else {
                CMeiboMemberArray members;
                for (const char* n : {"A社", "B社", "新社"}) {
                    auto* m = new CMeiboMember;
                    m->companyName = n;
                    members.Add(m);
                }
                ApplyRoster(honten, thisPc, members);
                for (INT_PTR i = 0; i < members.GetSize(); ++i) delete members[i];
                ASSERT_TRUE(honten.SaveHonten());
                ASSERT_TRUE(thisPc.WriteCreditList());
            }

            // What either PC did is in the file; where both changed one field, this PC's value.
            std::map<int, std::string> expected = {{1, "A社   1"}, {2, "B社   2"}, {3, "C社   65535"}};
            if (other == "changes B社's fax") expected[2] = "B社  FAX 2";
            if (other == "changes A社's phone") expected[1] = "A社 他PC電話  1";
            if (w.kind == typed) expected[1] = "A社 03-1  1";
            if (w.kind == adjust) expected[3] = "C社   3";
            if (other == "changes C社's phone") expected[3] = w.kind == adjust ? "C社 他PC  3" : "C社 他PC  65535";
            else if (w.kind == roster) expected.erase(3);
            if (other == "adds 他社 under code 4") expected[4] = "他社   0";
            // A code the office's own creditor holds in USER.LST is not given to the maker's list either.
            const bool fourTaken = other == "adds 他社 under code 4" || other == "registers 自社 in USER.LST under code 4";
            if (w.kind == roster) expected[fourTaken ? 5 : 4] = "新社   3";
            EXPECT_EQ(InFile(), expected);
            // The file's order stays, what it did not hold follows.
            std::vector<int> order;
            for (const auto& [code, text] : expected) order.push_back(code);
            EXPECT_EQ(CodesInFile(), order);

            // This PC is told of what gave way.
            std::vector<CString> told;
            if (w.kind == typed && other == "changes A社's phone")
                told.push_back("A社 本店の電話番号は他のPCでも変更されていました。このPCで入力した「03-1」を保存し、他のPCの「他PC電話」は保存していません。");
            if (w.kind == roster && other == "changes C社's phone")
                told.push_back("C社 本店は他のPCで変更されていたため、このPCでの削除（名前の変更）は保存せず、他のPCの変更を残しました。");
            // The pass itself passes by code 4, which the file holds when it gives 新社 its code: nothing moves.
            EXPECT_EQ(TheirBoxes(), told);

            // The other PC, whose value gave way, is told at its next read of the list.
            CMessageBoxDriver::Instance().Reset();
            otherPc.LoadAllCredits();
            told.clear();
            if (w.kind == typed && other == "changes A社's phone")
                told.push_back("A社 本店の電話番号は他のPCでも変更されていました。他のPCで入力した「03-1」を保存し、このPCで入力した「他PC電話」は保存していません。");
            EXPECT_EQ(TheirBoxes(), told);
        }
}

// 本店の調整 writes HONTEN.LST, then finds CREDIT.LST held by the other PC, which is saving its own
// change of B社. Where the other PC lets go while the pass waits, the pass's creditors are written
// with the other PC's change; where it holds on, the clerk is told which list was saved and which
// was not, and the next pass on this PC writes the creditors first.
TEST_F(SharedCreditList, APassWhoseCreditorsAreHeldWaitsAndSaysWhatWasSaved) {
    static const char kHalfSaved[] =
        "本店データベース（HONTEN.LST）は保存しましたが、債権者データベース（CREDIT.LST）は保存できませんでした。"
        "債権者の本店情報の変更はこのPCに残してあり、もう一度本店情報の自動付加を行うときか、"
        "プログラムを終了するときに保存します。";
    for (bool letsGo : {true, false}) {
        SCOPED_TRACE(letsGo ? "the other PC lets go while the pass waits" : "the other PC holds on");
        CHontenDatabase honten;
        CCreditDatabase thisPc, otherPc;
        ASSERT_NO_FATAL_FAILURE(StartAndRead(honten, thisPc, otherPc));
        MakerCreditNamed(otherPc, "B社")->fax = "FAX";
        const std::string before = ReadBytes(Other("CREDIT.LST"));
        auto hold = std::make_unique<CFile>();
        ASSERT_TRUE(hold->Open(CString(Other("CREDIT.LST").c_str()), CFile::modeRead | CFile::shareDenyWrite));
        int waits = 0;
        SystemClock::SetSleepForTest([&](unsigned) {
            if (++waits > 1 || !letsGo) return;
            // The other PC's save ends: its change is in the file, and the file is free.
            hold.reset();
            EXPECT_TRUE(otherPc.WriteCreditList());
        });
        CHeadOfficeAdjustHooks hooks;
        hooks.stillExists = [](const CString&) { return true; };
        bool saved = true;
        SaveAdjustedHeadOffices(honten, thisPc, AdjustHeadOffices(honten, thisPc, hooks), nullptr, &saved);
        SystemClock::SetSleepForTest(nullptr);
        hold.reset();
        EXPECT_EQ(saved, letsGo);
        // HONTEN.LST holds C社's head office either way.
        CHontenDatabase reader;
        reader.EnsureLoaded();
        ASSERT_NE(reader.FindHonten(3), nullptr);
        EXPECT_EQ(reader.FindHonten(3)->name, "C社");
        if (letsGo) {
            EXPECT_EQ(InFile(), (std::map<int, std::string>{{1, "A社   1"}, {2, "B社  FAX 2"}, {3, "C社   3"}}));
            EXPECT_TRUE(Boxes().empty());
        } else {
            EXPECT_EQ(ReadBytes(Other("CREDIT.LST")), before);
            ASSERT_FALSE(Boxes().empty());
            EXPECT_EQ(Boxes().back(), kHalfSaved);
            // The refusal is told once, at the last try.
            EXPECT_EQ(Boxes().size(), 2u);
            // The next pass on this PC, once the file is free, writes the creditors first (as 開始 does),
            // and finds C社's head office in use.
            ASSERT_TRUE(AppServices().dirtyMask & CCreditDatabase::kDirtyCredit);
            CMessageBoxDriver::Instance().Reset();
            ASSERT_TRUE(thisPc.SaveCreditList());
            thisPc.ClearCredits();
            ASSERT_TRUE(thisPc.LoadAllCredits());
            saved = false;
            SaveAdjustedHeadOffices(honten, thisPc, AdjustHeadOffices(honten, thisPc, hooks), nullptr, &saved);
            EXPECT_TRUE(saved);
            EXPECT_TRUE(Boxes().empty());
            EXPECT_EQ(InFile(), (std::map<int, std::string>{{1, "A社   1"}, {2, "B社   2"}, {3, "C社   3"}}));
        }
    }
}

// The pass numbers 乙 (4001) anew as 2 and saves HONTEN.LST; CREDIT.LST stays held by the other PC.
// The case naming 4001 follows the head office HONTEN.LST now holds at 2, as the creditors will when
// this PC writes them: the next pass would find 乙 by name and number nothing anew.
TEST_F(SharedCreditList, ACaseFollowsTheHeadOfficesSavedWhenTheCreditorsCouldNotBe) {
    WriteBytes(Other("CREDIT.LST"), AsString(CreditListBytes({MakerCreditRow(1, "A社", 1), MakerCreditRow(2, "乙", 4001)})));
    WriteBytes(Other("HONTEN.LST"),
               AsString(MakerCreditHontenFile({MakerCreditHonten(1, "A社"), MakerCreditHonten(4001, "乙")})));
    WriteBytes(Data("UHONTEN.LST"), AsString(MakerCreditHontenFile({})));
    WriteBytes(Data("USER.LST"), AsString(CreditListBytes({})));
    const CString path = CString(dir.Path("DATA")) + "/A.CUS";
    {
        CCust c;
        c.Name = "見本一郎";
        c.filePath = path;
        auto* claim = new CSaikens;
        claim->claimId = 1;
        claim->credit.code = 2;
        claim->credit.officialName = "乙";
        claim->credit.headOfficeId = 4001;
        c.CreditList.Add(claim);
        ASSERT_TRUE(c.SaveToFile());
    }
    CCust entry;
    ASSERT_TRUE(entry.LoadHeader(path));
    AppServices().custList->Add(&entry);
    DebtorAccess().readEveryFolder = [](const std::function<bool(int, int)>& step,
                                        const std::function<bool(const CString&)>&) { return !step || step(1, 1); };
    CHontenDatabase honten;
    CCreditDatabase thisPc;
    honten.EnsureLoaded();
    ASSERT_TRUE(thisPc.LoadAllCredits());
    const std::map<int, int> moved = AdjustHeadOffices(honten, thisPc, {});
    EXPECT_EQ(moved, (std::map<int, int>{{4001, 2}}));
    bool saved = true;
    {
        CFile hold;
        ASSERT_TRUE(hold.Open(CString(Other("CREDIT.LST").c_str()), CFile::modeRead | CFile::shareDenyWrite));
        SystemClock::SetSleepForTest([](unsigned) {});
        SaveAdjustedHeadOffices(honten, thisPc, moved, nullptr, &saved);
        SystemClock::SetSleepForTest(nullptr);
    }
    DebtorAccess().readEveryFolder = nullptr;
    AppServices().custList->RemoveAll();
    EXPECT_FALSE(saved);
    std::unique_ptr<CCust> c = CCust::ReadWhole(path);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->CreditList[0]->credit.headOfficeId, 2);
    // This PC writes the creditors later (the exit, or the next pass): 乙 names 2 there too.
    ASSERT_TRUE(thisPc.SaveCreditList());
    EXPECT_EQ(InFile().at(2), "乙   2");
}

// An import replaces CREDIT.LST whole. One the other PC's hold kept from the file, then read over
// (the list read again, as a change of folder does), replaces nothing: this PC's next save still
// keeps what the other PC saved after that read.
TEST_F(SharedCreditList, AnImportReadOverBeforeItWasSavedReplacesNothingLater) {
    CHontenDatabase honten;
    CCreditDatabase thisPc, otherPc;
    ASSERT_NO_FATAL_FAILURE(StartAndRead(honten, thisPc, otherPc));
    WriteBytes(dir / "in.csv", CString("7,0,輸入社,本店,輸入社,東京都,,,,,,\r\n").str());
    {
        CFile hold;
        ASSERT_TRUE(hold.Open(CString(Other("CREDIT.LST").c_str()), CFile::modeRead | CFile::shareDenyWrite));
        CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
        EXPECT_FALSE(thisPc.ImportCreditCsv(dir.Path("in.csv")));
    }
    thisPc.ClearCredits();
    ASSERT_TRUE(thisPc.LoadAllCredits());
    AppServices().dirtyMask &= ~CCreditDatabase::kDirtyCredit;
    MakerCreditNamed(otherPc, "B社")->fax = "FAX";
    ASSERT_TRUE(otherPc.WriteCreditList());
    SetFileTime(Other("CREDIT.LST"), 1700000010);

    MakerCreditNamed(thisPc, "A社")->phone = "03-1";
    AppServices().dirtyMask |= CCreditDatabase::kDirtyCredit;
    ASSERT_TRUE(thisPc.SaveCreditList());
    EXPECT_EQ(InFile(), (std::map<int, std::string>{{1, "A社 03-1  1"}, {2, "B社  FAX 2"}, {3, "C社   65535"}}));
}

// An import gives its rows without a code their codes under the list's lock: a creditor the other PC
// saves while this PC looks through the cases for free codes never comes to share its code with an
// imported row, neither in the file the import writes nor after the other PC's next save.
TEST_F(SharedCreditList, AnImportGivesItsNewCodesUnderTheListsLock) {
    CHontenDatabase honten;
    CCreditDatabase thisPc, otherPc;
    ASSERT_NO_FATAL_FAILURE(StartAndRead(honten, thisPc, otherPc));
    WriteBytes(dir / "in.csv", CString("1,0,A社,本店,A社,東京都,,,,,,1\r\n輸入社,本店,輸入社,,東京都,,,,0\r\n").str());
    int otherCode = 0;
    bool looked = false, otherSaved = false;
    DebtorAccess().readEveryFolder = [&](const std::function<bool(int, int)>& step,
                                         const std::function<bool(const CString&)>&) {
        if (!looked) {
            looked = true;
            otherCode = otherPc.NewMakerCodes(1).at(0);
            auto* r = new CCredit;
            r->code = otherCode;
            r->officialName = "他社";
            r->shortName = "他社";
            r->branchName = "本店";
            otherPc.Credits().Add(r);
            otherSaved = otherPc.WriteCreditList() != FALSE;
        }
        return !step || step(1, 1);
    };
    CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
    const BOOL imported = thisPc.ImportCreditCsv(dir.Path("in.csv"));
    DebtorAccess().readEveryFolder = nullptr;
    ASSERT_TRUE(imported);
    ASSERT_TRUE(looked);
    const auto codeOf = [](const std::map<int, std::string>& file, const std::string& name) {
        std::vector<int> codes;
        for (const auto& [code, text] : file)
            if (text.rfind(name + " ", 0) == 0) codes.push_back(code);
        return codes;
    };
    const std::vector<int> importedCodes = codeOf(InFile(), CString("輸入社").str());
    ASSERT_EQ(importedCodes.size(), 1u);
    if (otherSaved) {
        EXPECT_NE(importedCodes[0], otherCode);
    }
    // The other PC saves its creditor (again): each keeps a code of its own.
    AppServices().dirtyMask |= CCreditDatabase::kDirtyCredit;
    ASSERT_TRUE(otherPc.WriteCreditList());
    const std::map<int, std::string> after = InFile();
    const std::vector<int> others = codeOf(after, CString("他社").str());
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(codeOf(after, CString("輸入社").str()), importedCodes);
    EXPECT_NE(others[0], importedCodes[0]);
}

// An import that found CREDIT.LST held by the other PC keeps its rows until a later save gives the rows
// without a code, and the later rows of a code, their codes under the list's lock. Until then they name
// code 0 or another row's code: no picker offers them (neither the company nor the branch), while a row
// naming its own code is offered; once the save went out, every row is, each under a code of its own.
TEST_F(SharedCreditList, AnImportsRowsWaitingForTheirCodesAreNotOfferedUntilTheyHaveThem) {
    CHontenDatabase honten;
    CCreditDatabase thisPc, otherPc;
    ASSERT_NO_FATAL_FAILURE(StartAndRead(honten, thisPc, otherPc));
    const struct {
        const char* name;
        const char* row;
        bool offeredAtOnce;
    } rows[] = {
        {"自番社", "5,0,自番社,本店,自番社,東京都,,,,,,0", true},
        {"空番社", ",0,空番社,本店,空番社,東京都,,,,,,0", false},
        {"無番社", "無番社,本店,無番社,,東京都,,,,0", false},
        {"重番社", "5,0,重番社,本店,重番社,東京都,,,,,,0", false},
    };
    std::string text;
    for (const auto& r : rows) text += CString(r.row).str() + "\r\n";
    WriteBytes(dir / "in.csv", text);
    {
        CFile hold;
        ASSERT_TRUE(hold.Open(CString(Other("CREDIT.LST").c_str()), CFile::modeRead | CFile::shareDenyWrite));
        CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
        EXPECT_FALSE(thisPc.ImportCreditCsv(dir.Path("in.csv")));
    }
    const auto offered = [&](const char* name) {
        const CCredit* c = MakerCreditNamed(thisPc, name);
        CString value;
        return c && !thisPc.AwaitsCode(*c) && thisPc.CompanyNames().Lookup(c->shortName, value);
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(MakerCreditNamed(thisPc, r.name));
        EXPECT_EQ(offered(r.name), r.offeredAtOnce);
    }
    // The other PC let go: the import's save goes out, and every row has a code of its own.
    AppServices().dirtyMask |= CCreditDatabase::kDirtyCredit;
    ASSERT_TRUE(thisPc.SaveCreditList());
    // The save that gave the codes offers them at once (it may go out with any list save).
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_TRUE(offered(r.name));
    }
    thisPc.BuildCompanyNameMaps();
    std::set<int> codes;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_TRUE(offered(r.name));
        EXPECT_GE(MakerCreditNamed(thisPc, r.name)->code, 1);
        codes.insert(MakerCreditNamed(thisPc, r.name)->code);
    }
    EXPECT_EQ(codes.size(), std::size(rows));
    EXPECT_EQ(MakerCreditNamed(thisPc, "自番社")->code, 5);
}

// An import still waiting for the file (the other PC held it) is the list this PC writes next: a reading
// of the list meanwhile (the pickers' choice of prefectures, a whole reading before a company is renamed)
// keeps it, and the next save writes every imported row, each under a code of its own, not the list the
// file held before.
TEST_F(SharedCreditList, AReadingWhileAnImportWaitsKeepsTheImport) {
    const struct {
        const char* name;
        std::function<void(CCreditDatabase&)> read;
    } reads[] = {
        {"the prefectures' reading", [](CCreditDatabase& pc) { pc.LoadCreditList(); }},
        {"the whole list's reading", [](CCreditDatabase& pc) { pc.LoadAllCredits(); }},
        {"a company renamed", [](CCreditDatabase& pc) { pc.RenameCompany("無い社", "無い社", "無い社"); }},
        // A second import of more rows than a list holds replaces nothing: the first still waits.
        {"an import refused for its size",
         [this](CCreditDatabase& pc) {
             std::string many;
             for (int c = 1; c <= CCreditDatabase::kMaxCredits + 1; ++c) many += std::to_string(c) + ",0,社,本店,社,東京都,,,,,,0\r\n";
             WriteBytes(dir / "many.csv", CString(many.c_str()).str());
             CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
             EXPECT_FALSE(pc.ImportCreditCsv(dir.Path("many.csv")));
         }},
    };
    const char* const imported[] = {"自番社", "空番社", "重番社"};
    for (const auto& r : reads) {
        SCOPED_TRACE(r.name);
        CHontenDatabase honten;
        CCreditDatabase thisPc, otherPc;
        ASSERT_NO_FATAL_FAILURE(StartAndRead(honten, thisPc, otherPc));
        WriteBytes(dir / "in.csv", CString("5,0,自番社,本店,自番社,東京都,,,,,,0\r\n"
                                           ",0,空番社,本店,空番社,東京都,,,,,,0\r\n"
                                           "5,0,重番社,本店,重番社,東京都,,,,,,0\r\n")
                                       .str());
        {
            CFile hold;
            ASSERT_TRUE(hold.Open(CString(Other("CREDIT.LST").c_str()), CFile::modeRead | CFile::shareDenyWrite));
            CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
            EXPECT_FALSE(thisPc.ImportCreditCsv(dir.Path("in.csv")));
        }
        r.read(thisPc);
        AppServices().dirtyMask |= CCreditDatabase::kDirtyCredit;
        ASSERT_TRUE(thisPc.SaveCreditList());
        CCreditDatabase reader;
        ASSERT_TRUE(reader.LoadAllCredits());
        std::set<int> codes;
        for (const char* name : imported) {
            SCOPED_TRACE(name);
            const CCredit* c = MakerCreditNamed(reader, name);
            ASSERT_TRUE(c);
            EXPECT_GE(c->code, 1);
            codes.insert(c->code);
        }
        EXPECT_EQ(codes.size(), std::size(imported));
        EXPECT_EQ(reader.Credits().GetSize(), (INT_PTR)std::size(imported));
    }
}

// An import's write that gave the waiting rows their codes and then failed (a full disk) wrote nothing:
// the rows wait still, offered by no picker, and take their codes at the write that goes out, above
// what the other PC gave its new creditor meanwhile, never that creditor's code.
TEST_F(SharedCreditList, AnImportsWriteThatFailedLeavesItsRowsWaiting) {
    CHontenDatabase honten;
    CCreditDatabase thisPc, otherPc;
    ASSERT_NO_FATAL_FAILURE(StartAndRead(honten, thisPc, otherPc));
    WriteBytes(dir / "in.csv", CString("1,0,自番社,本店,自番社,東京都,,,,,,0\r\n"
                                       ",0,空番社,本店,空番社,東京都,,,,,,0\r\n"
                                       "1,0,重番社,本店,重番社,東京都,,,,,,0\r\n")
                                   .str());
    SetFileFaultForTest([](size_t) { return ENOSPC; });
    CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
    const BOOL imported = thisPc.ImportCreditCsv(dir.Path("in.csv"));
    SetFileFaultForTest(nullptr);
    EXPECT_FALSE(imported);
    const char* const waiting[] = {"空番社", "重番社"};
    for (const char* name : waiting) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(MakerCreditNamed(thisPc, name));
        EXPECT_TRUE(thisPc.AwaitsCode(*MakerCreditNamed(thisPc, name)));
    }
    // The other PC gives a new creditor the next code and saves; then this PC's import goes out.
    const int otherCode = otherPc.NewMakerCodes(1).at(0);
    auto* r = new CCredit;
    r->code = otherCode;
    r->officialName = "他社";
    r->shortName = "他社";
    r->branchName = "本店";
    otherPc.Credits().Add(r);
    ASSERT_TRUE(otherPc.WriteCreditList());
    AppServices().dirtyMask |= CCreditDatabase::kDirtyCredit;
    ASSERT_TRUE(thisPc.SaveCreditList());
    std::set<int> codes;
    for (const char* name : waiting) {
        SCOPED_TRACE(name);
        const CCredit* c = MakerCreditNamed(thisPc, name);
        EXPECT_FALSE(thisPc.AwaitsCode(*c));
        EXPECT_GT(c->code, otherCode);
        codes.insert(c->code);
    }
    EXPECT_EQ(codes.size(), std::size(waiting));
    EXPECT_EQ(MakerCreditNamed(thisPc, "自番社")->code, 1);
}

// Where the office has no CREDIT.LST yet, an import's write puts the list in only if no other PC made
// one meanwhile; when one did (the other PC saved its new creditor while this PC wrote), the write goes
// again over that list, and the rows waiting for codes take theirs above what it gave, never the code
// of the other PC's creditor.
TEST_F(SharedCreditList, AnImportsWriteThatMeetsAListMadeMeanwhileGivesCodesAboveIt) {
    CHontenDatabase honten;
    CCreditDatabase thisPc, otherPc;
    ASSERT_NO_FATAL_FAILURE(StartAndRead(honten, thisPc, otherPc));
    std::remove(Other("CREDIT.LST").c_str());
    WriteBytes(dir / "in.csv", CString(",0,空番社,本店,空番社,東京都,,,,,,0\r\n"
                                       ",0,無番社,本店,無番社,東京都,,,,,,0\r\n")
                                   .str());
    int otherCode = 0;
    bool otherSaved = false;
    SetFileFaultForTest([&](size_t) {
        if (otherSaved) return 0;
        otherSaved = true;
        otherCode = otherPc.NewMakerCodes(1).at(0);
        auto* r = new CCredit;
        r->code = otherCode;
        r->officialName = "他社";
        r->shortName = "他社";
        r->branchName = "本店";
        otherPc.Credits().Add(r);
        EXPECT_TRUE(otherPc.WriteCreditList());
        return 0;
    });
    CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
    const BOOL imported = thisPc.ImportCreditCsv(dir.Path("in.csv"));
    SetFileFaultForTest(nullptr);
    ASSERT_TRUE(otherSaved);
    EXPECT_TRUE(imported);
    CCreditDatabase reader;
    ASSERT_TRUE(reader.LoadAllCredits());
    std::set<int> codes;
    for (const char* name : {"空番社", "無番社"}) {
        SCOPED_TRACE(name);
        const CCredit* c = MakerCreditNamed(reader, name);
        ASSERT_TRUE(c);
        EXPECT_GT(c->code, otherCode);
        codes.insert(c->code);
    }
    EXPECT_EQ(codes.size(), 2u);
}

// One save that meets the other PC's changes on many creditors tells the clerk in one box, not one box
// per creditor: the maker's list and the office's, each PC giving 40 creditors its own phone or
// registering 40 creditors under the codes the other PC gives meanwhile. Where the other PC's value
// gave way, that PC is told in one box too, at its next read.
TEST_F(SharedCreditList, ManyClashesAreToldInOneBox) {
    enum Change { phones, registers };
    struct Row {
        bool userList;  // USER.LST, else CREDIT.LST
        Change change;
        const char* firstTold;  // how this PC's box begins
    };
    const Row rows[] = {
        {false, phones, "社1 本店の電話番号は他のPCでも変更されていました。"},
        {false, registers, "債権者コード41は他のPCで別の債権者に使われていたため、"},
        {true, phones, "社1 本店の電話番号は他のPCでも変更されていました。"},
        {true, registers, "債権者コード41は他のPCで別の債権者に使われていたため、"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.userList ? "USER.LST" : "CREDIT.LST") + (row.change == phones ? " phones" : " registers"));
        std::vector<CreditRow> list;
        for (int code = 1; code <= 40; ++code)
            list.push_back(MakerCreditRow(code, ("社" + std::to_string(code)).c_str(), 0));
        WriteBytes(Other("CREDIT.LST"), AsString(CreditListBytes(row.userList ? std::vector<CreditRow>() : list)));
        WriteBytes(Data("USER.LST"), AsString(CreditListBytes(row.userList ? list : std::vector<CreditRow>())));
        for (const char* clash : {"CREDIT.LST.CLASH", "USER.LST.CLASH"}) {
            std::remove(Other(clash).c_str());
            std::remove(Data(clash).c_str());
        }
        SetFileTime(Other("CREDIT.LST"), 1700000000);
        SetFileTime(Data("USER.LST"), 1700000000);
        CCreditDatabase thisPc, otherPc;
        auto read = [&](CCreditDatabase& pc) { return row.userList ? pc.LoadUserCredits() : pc.LoadAllCredits(); };
        auto change = [&](CCreditDatabase& pc, const char* value) {
            CRecList<CCredit>& held = row.userList ? pc.UserCredits() : pc.Credits();
            if (row.change == phones) {
                for (INT_PTR i = 0; i < held.GetSize(); ++i) held[i]->phone = value;
                return;
            }
            for (int i = 0; i < 40; ++i) {
                auto* c = new CCredit;
                c->code = row.userList ? pc.NewCreditId() : 41 + i;
                c->officialName = c->shortName = CString(value) + std::to_string(i).c_str();
                c->branchName = "本店";
                c->address1 = "東京都";
                held.Add(c);
            }
        };
        auto save = [&](CCreditDatabase& pc) {
            AppServices().dirtyMask |= row.userList ? CCreditDatabase::kDirtyUser : CCreditDatabase::kDirtyCredit;
            return row.userList ? pc.SaveUserCredits() : pc.WriteCreditList();
        };
        CMessageBoxDriver::Instance().Reset();
        ASSERT_TRUE(read(thisPc));
        ASSERT_TRUE(read(otherPc));
        // Both change the list before either saves: each gives the same codes.
        change(otherPc, row.change == phones ? "06-1" : "他社");
        change(thisPc, row.change == phones ? "03-1" : "自社");
        ASSERT_TRUE(save(otherPc));
        SetFileTime(row.userList ? Data("USER.LST") : Other("CREDIT.LST"), 1700000010);
        CMessageBoxDriver::Instance().Reset();
        ASSERT_TRUE(save(thisPc));
        EXPECT_EQ(TheirBoxes().size(), 1u);
        if (!TheirBoxes().empty()) {
            EXPECT_EQ(TheirBoxes()[0].Find(row.firstTold), 0) << TheirBoxes()[0];
            EXPECT_GE(TheirBoxes()[0].Find("ほか30件"), 0);
        }
        if (!row.userList && row.change == phones) {
            EXPECT_EQ(InFile().at(40), "社40 03-1  0");
        }

        CMessageBoxDriver::Instance().Reset();
        read(otherPc);
        EXPECT_EQ(TheirBoxes().size(), row.change == phones ? 1u : 0u);
        if (row.change == phones && !TheirBoxes().empty()) {
            EXPECT_GE(TheirBoxes()[0].Find("ほか30件"), 0);
        }
    }
}

}  // namespace

namespace {

// A list of creditors whose clash notes go beside it, as the program reads, saves and lets it go.
struct NotedCreditList {
    const char* name;
    const char* folder;  // "OTHER" or "DATA"
    const char* file;
    std::function<CRecList<CCredit>&(CCreditDatabase&)> records;
    std::function<BOOL(CCreditDatabase&)> read, save;
    // The folder changed in the options, then the exit.
    std::function<void(CCreditDatabase&)> switchAway, exit;
};

// The other PC's save kept its value over this PC's while the notes file was busy; then its folder
// changed and it exited. The note still goes beside the list it was meant for, and this PC is told
// when it next reads it; the folder switched to gets none.
TEST_F(SharedCreditList, ANoteHeldBackGoesBesideItsListWhenTheFolderChanged) {
    std::filesystem::create_directories(dir / "OTHER2");
    std::filesystem::create_directories(dir / "DATA2");
    const std::vector<NotedCreditList> lists = {
        {"CREDIT.LST", "OTHER", "CREDIT.LST", [](CCreditDatabase& pc) -> CRecList<CCredit>& { return pc.Credits(); },
         [](CCreditDatabase& pc) { return pc.LoadAllCredits(); },
         [](CCreditDatabase& pc) { return pc.WriteCreditList(); },
         [this](CCreditDatabase& pc) {
             AppServices().otherFolder = dir.Path("OTHER2");
             pc.ClearCredits();
         },
         [](CCreditDatabase& pc) {
             pc.ReleaseCreditList();
             pc.ClearCredits();
         }},
        {"USER.LST", "DATA", "USER.LST", [](CCreditDatabase& pc) -> CRecList<CCredit>& { return pc.UserCredits(); },
         [](CCreditDatabase& pc) { return pc.LoadUserCredits(); },
         [](CCreditDatabase& pc) {
             AppServices().dirtyMask |= CCreditDatabase::kDirtyUser;
             return pc.SaveUserCredits();
         },
         [this](CCreditDatabase& pc) {
             AppServices().dataFolder = dir.Path("DATA2");
             pc.ClearUserCredits();
             pc.LoadUserCredits();
         },
         [](CCreditDatabase& pc) { pc.ClearUserCredits(); }},
    };
    const CString other = AppServices().otherFolder, data = AppServices().dataFolder;
    for (const NotedCreditList& l : lists) {
        SCOPED_TRACE(l.name);
        [&] {
            CMessageBoxDriver::Instance().Reset();
            const std::string list = (dir / (std::string(l.folder) + "/" + l.file));
            const std::string notes = list + ".CLASH";
            const std::string away = (dir / (std::string(l.folder) + "2/" + l.file + ".CLASH"));
            WriteBytes(Other("CREDIT.LST"), AsString(CreditListBytes({MakerCreditRow(1, "甲", 0)})));
            WriteBytes(Data("USER.LST"), AsString(CreditListBytes({MakerCreditRow(1, "甲", 0)})));
            for (const std::string& n : {notes, away}) std::remove(n.c_str());
            SetFileTime(list, 1700000000);
            CCreditDatabase pcA, pcB;
            ASSERT_TRUE(l.read(pcA));
            ASSERT_TRUE(l.read(pcB));
            l.records(pcA)[0]->phone = "03-A";
            ASSERT_TRUE(l.save(pcA));
            l.records(pcB)[0]->phone = "03-B";
            {
                // Another PC writes the notes file meanwhile.
                CFile held;
                ASSERT_TRUE(held.Open(notes.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite |
                                                         CFile::shareDenyWrite));
                ASSERT_TRUE(l.save(pcB));
            }
            l.switchAway(pcB);
            l.exit(pcB);
            AppServices().otherFolder = other;
            AppServices().dataFolder = data;

            CMessageBoxDriver::Instance().Reset();
            l.read(pcA);
            EXPECT_EQ(Boxes(), (std::vector<CString>{"甲 本店の電話番号は他のPCでも変更されていました。"
                                                     "他のPCで入力した「03-B」を保存し、このPCで入力した「03-A」は保存していません。"}));
            EXPECT_FALSE(std::filesystem::exists(away));
        }();
    }
}

}  // namespace

namespace {

// Codes 3, 4, 5 and 7 each name a creditor somewhere: given by an earlier pass that dropped them (also
// where an older build wrote the list since without the highest code given, after both PCs read it),
// named by a case, or held by USER.LST. A new maker creditor never takes one, whether the roster pass gives its
// code or the merge with the other PC's pass, saved between this pass and its save, moves it to a fresh
// one. Nor does it take the code the other PC's pass gave meanwhile, also where its next pass dropped
// that creditor again before this PC saved: the other PC's cases may name it.
TEST_F(SharedCreditList, ANewMakersCodeNeverTakesACodeGivenOrUsed) {
    const std::vector<int> taken = {3, 4, 5, 7};
    enum Taken { droppedEarlier, droppedThenOlderBuild, namedByACase, heldByUserList };
    const struct {
        const char* name;
        Taken kind;
    } takens[] = {
        {"given by an earlier pass that dropped them", droppedEarlier},
        {"given by an earlier pass that dropped them, the list written since by an older build", droppedThenOlderBuild},
        {"named by a case", namedByACase},
        {"held by USER.LST", heldByUserList},
    };
    const auto pass = [](CHontenDatabase& honten, CCreditDatabase& pc, std::vector<const char*> names) {
        CMeiboMemberArray members;
        for (const char* n : names) {
            auto* m = new CMeiboMember;
            m->companyName = n;
            members.Add(m);
        }
        ApplyRoster(honten, pc, members);
        for (INT_PTR i = 0; i < members.GetSize(); ++i) delete members[i];
    };
    const auto save = [](CHontenDatabase& honten, CCreditDatabase& pc) {
        ASSERT_TRUE(honten.SaveHonten());
        ASSERT_TRUE(pc.WriteCreditList());
    };
    const auto roster = [&](CHontenDatabase& honten, CCreditDatabase& pc, std::vector<const char*> names) {
        pass(honten, pc, names);
        ASSERT_NO_FATAL_FAILURE(save(honten, pc));
    };
    enum OtherPc { none, adds, addsThenDrops };
    for (OtherPc otherPass : {none, adds, addsThenDrops})
        for (const auto& t : takens) {
            const bool otherPcToo = otherPass != none;
            SCOPED_TRACE(std::string(t.name) + (otherPass == adds           ? " / the other PC's pass adds 他社 first"
                                                : otherPass == addsThenDrops ? " / the other PC's passes add 他社, then drop it"
                                                                             : ""));
            [&] {
                CMessageBoxDriver::Instance().Reset();
                AppServices().custList->RemoveAll();
                std::vector<CreditRow> makers = {MakerCreditRow(1, "A社", 1), MakerCreditRow(2, "B社", 2)};
                std::vector<CreditRow> users;
                for (int code : taken) {
                    const std::string name = "社" + std::to_string(code);
                    if (t.kind == droppedEarlier || t.kind == droppedThenOlderBuild)
                        makers.push_back(MakerCreditRow(code, name.c_str(), 65535));
                    if (t.kind == heldByUserList) users.push_back(MakerCreditRow(code, name.c_str(), 0));
                }
                WriteBytes(Other("CREDIT.LST"), AsString(CreditListBytes(makers)));
                WriteBytes(Other("HONTEN.LST"),
                           AsString(MakerCreditHontenFile({MakerCreditHonten(1, "A社"), MakerCreditHonten(2, "B社")})));
                WriteBytes(Data("UHONTEN.LST"), AsString(MakerCreditHontenFile({})));
                WriteBytes(Data("USER.LST"), AsString(CreditListBytes(users)));
                std::remove(Other("CREDIT.LST.CLASH").c_str());
                SetFileTime(Other("CREDIT.LST"), 1700000000);
                SetFileTime(Other("HONTEN.LST"), 1700000000);
                CCust onDisk;
                CCust entry;
                if (t.kind == namedByACase) {
                    onDisk.Name = "見本一郎";
                    onDisk.filePath = CString(dir.Path("DATA")) + "/A.CUS";
                    for (int code : taken) {
                        auto* claim = new CSaikens;
                        claim->credit.code = code;
                        claim->credit.shortName = ("社" + std::to_string(code)).c_str();
                        claim->credit.branchName = "本店";
                        onDisk.CreditList.Add(claim);
                    }
                    ASSERT_TRUE(onDisk.SaveToFile());
                    ASSERT_TRUE(entry.LoadHeader(onDisk.filePath));
                    AppServices().custList->Add(&entry);
                }
                if (t.kind == droppedEarlier || t.kind == droppedThenOlderBuild) {
                    // The earlier pass drops 社3..社5: no head office stands for them.
                    CHontenDatabase honten;
                    CCreditDatabase earlier;
                    honten.EnsureLoaded();
                    ASSERT_TRUE(earlier.LoadAllCredits());
                    ASSERT_NO_FATAL_FAILURE(roster(honten, earlier, {"A社", "B社"}));
                    ASSERT_EQ(CodesInFile(), (std::vector<int>{1, 2}));
                    SetFileTime(Other("CREDIT.LST"), 1700000005);
                    SetFileTime(Other("HONTEN.LST"), 1700000005);
                }
                CHontenDatabase thisHonten, otherHonten;
                CCreditDatabase thisPc, otherPc;
                thisHonten.EnsureLoaded();
                otherHonten.EnsureLoaded();
                if (t.kind == droppedThenOlderBuild) {
                    // Both PCs read the list the pass wrote; then an older build writes the records alone.
                    ASSERT_TRUE(thisPc.LoadAllCredits());
                    ASSERT_TRUE(otherPc.LoadAllCredits());
                    WriteBytes(Other("CREDIT.LST"), AsString(CreditListBytes({MakerCreditRow(1, "A社", 1),
                                                                               MakerCreditRow(2, "B社", 2)})));
                    SetFileTime(Other("CREDIT.LST"), 1700000007);
                }
                ASSERT_TRUE(thisPc.LoadAllCredits());
                ASSERT_TRUE(otherPc.LoadAllCredits());
                pass(thisHonten, thisPc, {"A社", "B社", "新社"});
                int theirs = 0;
                if (otherPcToo) {
                    ASSERT_NO_FATAL_FAILURE(roster(otherHonten, otherPc, {"A社", "B社", "他社"}));
                    SetFileTime(Other("CREDIT.LST"), 1700000010);
                    SetFileTime(Other("HONTEN.LST"), 1700000010);
                    ASSERT_NE(MakerCreditNamed(otherPc, "他社"), nullptr);
                    theirs = MakerCreditNamed(otherPc, "他社")->code;
                }
                if (otherPass == addsThenDrops) {
                    ASSERT_NO_FATAL_FAILURE(roster(otherHonten, otherPc, {"A社", "B社"}));
                    SetFileTime(Other("CREDIT.LST"), 1700000015);
                    SetFileTime(Other("HONTEN.LST"), 1700000015);
                }
                ASSERT_NO_FATAL_FAILURE(save(thisHonten, thisPc));

                std::map<int, std::string> named;
                CCreditDatabase reader;
                ASSERT_TRUE(reader.LoadAllCredits());
                for (INT_PTR i = 0; i < reader.Credits().GetSize(); ++i) {
                    const CCredit& c = *reader.Credits()[i];
                    EXPECT_TRUE(named.emplace(c.code, c.officialName.str()).second) << c.code;
                }
                for (const char* added : {"新社", "他社"}) {
                    if (otherPass != adds && std::string(added) == "他社") continue;
                    const auto at = std::find_if(named.begin(), named.end(), [&](const auto& n) { return n.second == added; });
                    ASSERT_NE(at, named.end()) << added;
                    EXPECT_GT(at->first, 2) << added;
                    for (int code : taken) EXPECT_NE(at->first, code) << added;
                    if (std::string(added) == "新社") {
                        EXPECT_NE(at->first, theirs);
                    }
                }
            }();
        }
}

}  // namespace

namespace {

// CREDIT.LST held by the other PC while the pass saves: the pass waits through the window's wait
// (which keeps the program painted and offers 中止), never by sleeping, and the wait window goes
// once the tries end.
TEST_F(SharedCreditList, APassWaitsForTheCreditorsThroughTheWindowsWait) {
    enum Clerk { otherLetsGo, clerkStops, otherHoldsOn };
    const struct {
        const char* name;
        Clerk kind;
        bool saved;
        int waits;  // before the tries end
    } cases[] = {
        {"the other PC lets go at the first wait", otherLetsGo, true, 1},
        {"the clerk presses 中止 at the first wait", clerkStops, false, 1},
        {"the other PC holds on", otherHoldsOn, false, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMessageBoxDriver::Instance().Reset();
        CHontenDatabase honten;
        CCreditDatabase thisPc, otherPc;
        ASSERT_NO_FATAL_FAILURE(StartAndRead(honten, thisPc, otherPc));
        auto hold = std::make_unique<CFile>();
        ASSERT_TRUE(hold->Open(CString(Other("CREDIT.LST").c_str()), CFile::modeRead | CFile::shareDenyWrite));
        int slept = 0;
        SystemClock::SetSleepForTest([&](unsigned) { ++slept; });
        std::vector<unsigned> waits;
        const auto wait = [&](unsigned ms) {
            waits.push_back(ms);
            if (ms == 0) return true;
            if (c.kind == otherLetsGo) hold.reset();
            return c.kind != clerkStops;
        };
        CHeadOfficeAdjustHooks hooks;
        hooks.stillExists = [](const CString&) { return true; };
        bool saved = !c.saved;
        SaveAdjustedHeadOffices(honten, thisPc, AdjustHeadOffices(honten, thisPc, hooks), nullptr, &saved, wait);
        SystemClock::SetSleepForTest(nullptr);
        hold.reset();
        EXPECT_EQ(saved, c.saved);
        EXPECT_EQ(slept, 0);
        ASSERT_EQ(waits.size(), (size_t)c.waits + 1);
        for (int i = 0; i < c.waits; ++i) EXPECT_GT(waits[(size_t)i], 0u);
        EXPECT_EQ(waits.back(), 0u);
        EXPECT_EQ(InFile().at(3), c.saved ? "C社   3" : "C社   65535");
        // Not saved, the creditors stay this PC's to write.
        EXPECT_EQ((AppServices().dirtyMask & CCreditDatabase::kDirtyCredit) != 0, !c.saved);
        AppServices().dirtyMask = 0;
    }
}

}  // namespace

namespace {

// The pass writes HONTEN.LST and CREDIT.LST: stopped before any write, the files leave no creditor
// naming a head office HONTEN.LST lacks, whether the pass added a head office, dropped one or
// numbered one anew.
TEST_F(SharedCreditList, APassStoppedBetweenItsWritesLeavesTheListsNamingEachOtherRightly) {
    const struct {
        const char* name;
        std::vector<CreditRow> credits;
        std::vector<Bytes> heads;
        bool roster;
    } passes[] = {
        {"the roster adds 新社 and drops B社", {MakerCreditRow(1, "A社", 1), MakerCreditRow(2, "B社", 2)},
         {MakerCreditHonten(1, "A社"), MakerCreditHonten(2, "B社")}, true},
        {"the adjustment numbers 乙 anew", {MakerCreditRow(1, "A社", 1), MakerCreditRow(2, "乙", 4001)},
         {MakerCreditHonten(1, "A社"), MakerCreditHonten(4001, "乙")}, false},
    };
    for (const auto& p : passes) {
        SCOPED_TRACE(p.name);
        CMessageBoxDriver::Instance().Reset();
        WriteBytes(Other("CREDIT.LST"), AsString(CreditListBytes(p.credits)));
        WriteBytes(Other("HONTEN.LST"), AsString(MakerCreditHontenFile(p.heads)));
        WriteBytes(Data("UHONTEN.LST"), AsString(MakerCreditHontenFile({})));
        WriteBytes(Data("USER.LST"), AsString(CreditListBytes({})));
        SetFileTime(Other("CREDIT.LST"), 1700000000);
        SetFileTime(Other("HONTEN.LST"), 1700000000);
        CHontenDatabase honten;
        CCreditDatabase pc;
        honten.EnsureLoaded();
        ASSERT_TRUE(pc.LoadAllCredits());
        std::map<int, int> moved;
        if (p.roster) {
            CMeiboMemberArray members;
            for (const char* n : {"A社", "新社"}) {
                auto* m = new CMeiboMember;
                m->companyName = n;
                members.Add(m);
            }
            ApplyRoster(honten, pc, members);
            for (INT_PTR i = 0; i < members.GetSize(); ++i) delete members[i];
        } else {
            CHeadOfficeAdjustHooks hooks;
            hooks.stillExists = [](const CString&) { return true; };
            moved = AdjustHeadOffices(honten, pc, hooks);
        }
        std::vector<std::string> dangling;
        int stops = 0;
        const auto onDisk = [&](const std::string& when) {
            CHontenDatabase heads;
            heads.LoadHonten();
            std::set<int> ids;
            for (INT_PTR i = 0; i < heads.Main().GetSize(); ++i) ids.insert(heads.Main()[i]->id);
            CCreditDatabase reader;
            reader.LoadAllCredits();
            for (INT_PTR i = 0; i < reader.Credits().GetSize(); ++i) {
                const CCredit& c = *reader.Credits()[i];
                if (c.headOfficeId != 0 && c.headOfficeId != 65535 && !ids.count(c.headOfficeId))
                    dangling.push_back(when + ": " + c.officialName.str() + " names " + std::to_string(c.headOfficeId));
            }
        };
        SetTempCreatedHookForTest([&](const std::string& name) { onDisk("stop " + std::to_string(++stops) + " before " + name); });
        bool saved = false;
        SaveAdjustedHeadOffices(honten, pc, moved, nullptr, &saved);
        SetTempCreatedHookForTest(nullptr);
        onDisk("after the pass");
        EXPECT_TRUE(saved);
        EXPECT_EQ(dangling, std::vector<std::string>{});
    }
}

}  // namespace

namespace {

// An import brought a creditor under the highest code there is. The roster's new lender, and the one
// the merge moves where the other PC's pass gave the same code meanwhile, take codes nothing holds,
// never one past the end of the range.
TEST_F(SharedCreditList, ANewMakersCodeAfterOneAtTheTopOfTheRangeIsOneNothingHolds) {
    constexpr int kTop = 0x7FFFFFFF;
    for (bool otherPcToo : {false, true}) {
        SCOPED_TRACE(otherPcToo ? "the other PC's pass adds 他社 first" : "this PC's pass alone");
        CMessageBoxDriver::Instance().Reset();
        AppServices().custList->RemoveAll();
        WriteBytes(Other("CREDIT.LST"),
                   AsString(CreditListBytes({MakerCreditRow(1, "A社", 1), MakerCreditRow(kTop, "Z社", 2)})));
        WriteBytes(Other("HONTEN.LST"),
                   AsString(MakerCreditHontenFile({MakerCreditHonten(1, "A社"), MakerCreditHonten(2, "Z社")})));
        WriteBytes(Data("UHONTEN.LST"), AsString(MakerCreditHontenFile({})));
        WriteBytes(Data("USER.LST"), AsString(CreditListBytes({MakerCreditRow(2, "U社", 0)})));
        std::remove(Other("CREDIT.LST.CLASH").c_str());
        SetFileTime(Other("CREDIT.LST"), 1700000000);
        SetFileTime(Other("HONTEN.LST"), 1700000000);
        const auto pass = [](CHontenDatabase& honten, CCreditDatabase& pc, const char* added) {
            CMeiboMemberArray members;
            for (const char* n : {"A社", "Z社", added}) {
                auto* m = new CMeiboMember;
                m->companyName = n;
                members.Add(m);
            }
            ApplyRoster(honten, pc, members);
            for (INT_PTR i = 0; i < members.GetSize(); ++i) delete members[i];
        };
        CHontenDatabase thisHonten, otherHonten;
        CCreditDatabase thisPc, otherPc;
        thisHonten.EnsureLoaded();
        otherHonten.EnsureLoaded();
        ASSERT_TRUE(thisPc.LoadAllCredits());
        ASSERT_TRUE(otherPc.LoadAllCredits());
        pass(thisHonten, thisPc, "新社");
        if (otherPcToo) {
            pass(otherHonten, otherPc, "他社");
            ASSERT_TRUE(otherHonten.SaveHonten());
            ASSERT_TRUE(otherPc.WriteCreditList());
            SetFileTime(Other("CREDIT.LST"), 1700000010);
            SetFileTime(Other("HONTEN.LST"), 1700000010);
        }
        ASSERT_TRUE(thisHonten.SaveHonten());
        ASSERT_TRUE(thisPc.WriteCreditList());

        std::map<std::string, int> codeOf;
        std::set<int> codes = {2};  // U社's, in USER.LST
        CCreditDatabase reader;
        ASSERT_TRUE(reader.LoadAllCredits());
        for (INT_PTR i = 0; i < reader.Credits().GetSize(); ++i) {
            const CCredit& c = *reader.Credits()[i];
            codeOf[c.officialName.str()] = c.code;
            EXPECT_GT(c.code, 0) << c.officialName.str();
            EXPECT_TRUE(codes.insert(c.code).second) << c.officialName.str() << " " << c.code;
        }
        EXPECT_EQ(codeOf.count("新社"), 1u);
        EXPECT_EQ(codeOf.count("他社"), otherPcToo ? 1u : 0u);
        EXPECT_EQ(codeOf["Z社"], kTop);
    }
}

}  // namespace

namespace {

// This PC read a list whose highest code given (50) lies above its records; an older build wrote the
// records alone since. However this PC takes the list in again, read (also after the options went to
// another OTHER folder and back) or imported from CSV, a creditor it adds next takes a code above 50, and
// the list it writes carries 50 for the PCs that read it later.
TEST_F(SharedCreditList, TheHighestCodeThisPcKnewOutlivesAnImportOverAnOlderBuildsList) {
    enum Again { readAgain, readAfterAnotherFolder, imported };
    for (Again again : {readAgain, readAfterAnotherFolder, imported}) {
        SCOPED_TRACE(again == readAgain ? "read again" : again == imported ? "imported from CSV" : "read after another folder");
        CMessageBoxDriver::Instance().Reset();
        AppServices().custList->RemoveAll();
        WriteBytes(Other("CREDIT.LST"), AsString(CreditListBytes({MakerCreditRow(1, "A社", 1), MakerCreditRow(2, "B社", 2),
                                                                   MakerCreditRow(50, "社50", 65535)})));
        WriteBytes(Data("USER.LST"), AsString(CreditListBytes({})));
        std::remove(Other("CREDIT.LST.CLASH").c_str());
        SetFileTime(Other("CREDIT.LST"), 1700000000);
        {
            CCreditDatabase earlier;  // drops 社50: the list keeps 50 as given
            ASSERT_TRUE(earlier.LoadAllCredits());
            ASSERT_EQ(earlier.Credits().GetSize(), 3);
            earlier.Credits().DeleteAt(2);
            ASSERT_TRUE(earlier.WriteCreditList());
        }
        SetFileTime(Other("CREDIT.LST"), 1700000005);
        CCreditDatabase thisPc;
        ASSERT_TRUE(thisPc.LoadAllCredits());
        WriteBytes(Other("CREDIT.LST"), AsString(CreditListBytes({MakerCreditRow(1, "A社", 1), MakerCreditRow(2, "B社", 2)})));
        SetFileTime(Other("CREDIT.LST"), 1700000010);
        if (again == readAfterAnotherFolder) {
            const CString other = AppServices().otherFolder;
            std::filesystem::create_directories(dir / "OTHER2");
            WriteBytes(dir / "OTHER2/CREDIT.LST", AsString(CreditListBytes({MakerCreditRow(1, "A社", 1)})));
            AppServices().otherFolder = dir.Path("OTHER2");
            thisPc.ClearCredits();
            ASSERT_TRUE(thisPc.LoadAllCredits());
            AppServices().otherFolder = other;
        }
        if (again != imported) {
            thisPc.ClearCredits();
            ASSERT_TRUE(thisPc.LoadAllCredits());
            ASSERT_TRUE(thisPc.WriteCreditList());
        } else {
            WriteBytes(dir / "in.csv", CString("1,0,A社,本店,A社,東京都,,,,,,1\r\n2,0,B社,本店,B社,東京都,,,,,,2\r\n").str());
            CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
            ASSERT_TRUE(thisPc.ImportCreditCsv(dir.Path("in.csv")));
        }
        EXPECT_GT(thisPc.NewMakerCodes(1).at(0), 50);
        CCreditDatabase later;
        ASSERT_TRUE(later.LoadAllCredits());
        EXPECT_GT(later.NewMakerCodes(1).at(0), 50);
    }
}

}  // namespace

namespace {

// The maker's update replaces CREDIT.LST whole: x where the highest code given so far lies. A new
// code given after the update lies above every code the list there ever gave and the new list's,
// and the list's records are the new list's; also where an update before put a list that cannot be
// read there in between.
TEST_F(SharedCreditList, TheMakersUpdateKeepsTheHighestCodeGiven) {
    const auto withGiven = [](std::vector<uint8_t> list, int given) {
        const char mark[] = "IDSGIVEN";
        list.insert(list.end(), mark, mark + 8);
        const std::vector<uint8_t> n = Bytes().i32(given).b;
        list.insert(list.end(), n.begin(), n.end());
        return list;
    };
    const std::vector<uint8_t> three =
        CreditListBytes({MakerCreditRow(1, "A社", 1), MakerCreditRow(2, "B社", 2), MakerCreditRow(3, "C社", 65535)});
    std::vector<uint8_t> damaged = CreditListBytes(
        {MakerCreditRow(1, "A社", 1), MakerCreditRow(8, "H社", 65535), MakerCreditRow(9, "I社", 65535)});
    damaged.resize(damaged.size() - 3);
    const struct {
        const char* name;
        bool listThere;
        std::vector<uint8_t> there, maker;
        std::vector<int> codes;
        int highest;
        std::vector<uint8_t> unreadableBefore;  // installed first where not empty
    } cases[] = {
        {"codes the list there gave and dropped", true,
         withGiven(CreditListBytes({MakerCreditRow(1, "A社", 1), MakerCreditRow(2, "B社", 2)}), 9), three, {1, 2, 3}, 9,
         {}},
        {"a code the list there holds and the new list lacks", true,
         CreditListBytes({MakerCreditRow(1, "A社", 1), MakerCreditRow(8, "H社", 65535)}), three, {1, 2, 3}, 8, {}},
        {"the new list's own codes lie higher", true, withGiven(CreditListBytes({MakerCreditRow(1, "A社", 1)}), 4),
         CreditListBytes({MakerCreditRow(1, "A社", 1), MakerCreditRow(12, "L社", 65535)}), {1, 12}, 12, {}},
        {"the new list carries its own highest code given", true, CreditListBytes({MakerCreditRow(1, "A社", 1)}),
         withGiven(three, 20), {1, 2, 3}, 20, {}},
        {"no list there yet", false, {}, three, {1, 2, 3}, 3, {}},
        {"a damaged list there: the codes before the damage", true, damaged, three, {1, 2, 3}, 8, {}},
        {"a list that cannot be read came in between", true,
         withGiven(CreditListBytes({MakerCreditRow(1, "A社", 1), MakerCreditRow(2, "B社", 2)}), 9), three, {1, 2, 3}, 9,
         std::vector<uint8_t>{'n', 'o', 't', ' ', 'a', ' ', 'l', 'i', 's', 't'}},
    };
    int folder = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case in an OTHER folder of its own: the program remembers what each list gave.
        const std::string other = dir / ("OTHER-update" + std::to_string(++folder));
        std::filesystem::create_directories(other);
        AppServices().otherFolder = dir.Path(("OTHER-update" + std::to_string(folder)).c_str());
        const std::string list = other + "/CREDIT.LST";
        if (c.listThere) WriteBytes(list, AsString(c.there));
        if (!c.unreadableBefore.empty()) {
            ASSERT_TRUE(InstallMakerCredits(list.c_str(), std::vector<BYTE>(c.unreadableBefore.begin(), c.unreadableBefore.end())));
            EXPECT_EQ(ReadBytes(list), AsString(c.unreadableBefore));
        }
        ASSERT_TRUE(InstallMakerCredits(list.c_str(), std::vector<BYTE>(c.maker.begin(), c.maker.end())));
        EXPECT_EQ(CodesInFile(), c.codes);
        CCreditDatabase pc;
        ASSERT_TRUE(pc.LoadAllCredits());
        EXPECT_EQ(pc.NewMakerCodes(1), std::vector<int>{c.highest + 1});
    }
}

}  // namespace

namespace {

// The maker's update replaces HONTEN.LST whole: the ids the list there gave stay given, also where
// an update before it could not be read as the list, or the list there is damaged (the ids before
// the damage). A head office the office adds to the maker's list later takes an id above them.
TEST_F(SharedCreditList, TheMakersHeadOfficeUpdateKeepsTheHighestIdGiven) {
    const auto withGiven = [](std::vector<uint8_t> list, int given) {
        const char mark[] = "IDSGIVEN";
        list.insert(list.end(), mark, mark + 8);
        const std::vector<uint8_t> n = Bytes().i32(given).b;
        list.insert(list.end(), n.begin(), n.end());
        return list;
    };
    const std::vector<uint8_t> maker =
        MakerCreditHontenFile({MakerCreditHonten(1, "A社"), MakerCreditHonten(2, "B社"), MakerCreditHonten(3, "C社")});
    std::vector<uint8_t> damaged =
        MakerCreditHontenFile({MakerCreditHonten(1, "A社"), MakerCreditHonten(8, "H社"), MakerCreditHonten(9, "I社")});
    damaged.resize(damaged.size() - 3);
    const std::vector<uint8_t> notAList = {'n', 'o', 't', ' ', 'a', ' ', 'l', 'i', 's', 't'};
    const struct {
        const char* name;
        std::vector<uint8_t> there, unreadableBefore;
        int highest;
    } cases[] = {
        {"ids the list there gave and dropped", withGiven(MakerCreditHontenFile({MakerCreditHonten(1, "A社")}), 9), {}, 9},
        {"an update that cannot be read came in between",
         withGiven(MakerCreditHontenFile({MakerCreditHonten(1, "A社")}), 9), notAList, 9},
        {"a damaged list there", damaged, {}, 8},
        {"a damaged list there, then an update that cannot be read", damaged, notAList, 8},
    };
    const masters::CListKeys<CHonten> keys = {&CHonten::id, &CHonten::name, {}, {}, 1, nullptr, kMakerHontenIdLimit};
    int folder = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string other = dir / ("OTHER-honten" + std::to_string(++folder));
        std::filesystem::create_directories(other);
        const std::string list = other + "/HONTEN.LST";
        WriteBytes(list, AsString(c.there));
        if (!c.unreadableBefore.empty()) {
            ASSERT_TRUE(InstallMakerHeadOffices(list.c_str(), std::vector<BYTE>(c.unreadableBefore.begin(), c.unreadableBefore.end())));
            EXPECT_EQ(ReadBytes(list), AsString(c.unreadableBefore));
        }
        ASSERT_TRUE(InstallMakerHeadOffices(list.c_str(), std::vector<BYTE>(maker.begin(), maker.end())));
        masters::CListFile<CHonten> read;
        read.keys = &keys;
        ASSERT_TRUE(read.Load(list.c_str(), CHontenDatabase::kMaxHonten));
        std::vector<int> ids;
        for (INT_PTR i = 0; i < read.list.GetSize(); ++i) ids.push_back(read.list[i]->id);
        EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(read.NewId(), c.highest + 1);
    }
}

}  // namespace

// The ids HONTEN.LST gave as this PC read it stay given when this PC reads the list again after a
// build that writes the records alone rewrote it: the next id lies above them, and the list's next
// save says so.
TEST_F(SharedCreditList, TheHeadOfficeIdsThisPcKnewStayGivenOverAListRewrittenWithoutThem) {
    const std::string other = dir / "OTHER-rewritten";
    std::filesystem::create_directories(other);
    AppServices().otherFolder = CString(other.c_str());
    const std::string list = other + "/HONTEN.LST";
    std::vector<uint8_t> read = MakerCreditHontenFile({MakerCreditHonten(1, "A社")});
    const char mark[] = "IDSGIVEN";
    read.insert(read.end(), mark, mark + 8);
    const std::vector<uint8_t> given = Bytes().i32(9).b;
    read.insert(read.end(), given.begin(), given.end());
    WriteBytes(list, AsString(read));
    CHontenDatabase& thisPc = Masters().honten;
    thisPc.ForgetMain();
    thisPc.LoadHonten();
    ASSERT_EQ(thisPc.MakerIdsGiven(), 9);
    WriteBytes(list, AsString(MakerCreditHontenFile({MakerCreditHonten(1, "A社"), MakerCreditHonten(2, "B社")})));
    thisPc.ForgetMain();
    thisPc.LoadHonten();
    EXPECT_EQ(thisPc.MakerIdsGiven(), 9);
    thisPc.Main()[1]->address = "東京都";
    AppServices().dirtyMask |= CHontenDatabase::kDirtyHonten;
    ASSERT_TRUE(thisPc.SaveHonten());
    thisPc.ForgetMain();
    const masters::CListKeys<CHonten> keys = {&CHonten::id, &CHonten::name, {}, {}, 1, nullptr, kMakerHontenIdLimit};
    masters::CListFile<CHonten> after;
    after.keys = &keys;
    ASSERT_TRUE(after.Load(list.c_str(), CHontenDatabase::kMaxHonten));
    EXPECT_EQ(after.NewId(), 10);
}

// The ids HONTEN.LST gave as this PC read or wrote the list stay given when this PC installs the
// maker's update over a file the other PC's update left unreadable meanwhile.
TEST_F(SharedCreditList, TheHeadOfficeIdsThisPcKnewStayGivenOverAnUnreadableListBetween) {
    const auto withGiven = [](std::vector<uint8_t> list, int given) {
        const char mark[] = "IDSGIVEN";
        list.insert(list.end(), mark, mark + 8);
        const std::vector<uint8_t> n = Bytes().i32(given).b;
        list.insert(list.end(), n.begin(), n.end());
        return list;
    };
    const std::vector<uint8_t> notAList = {'n', 'o', 't', ' ', 'a', ' ', 'l', 'i', 's', 't'};
    const std::vector<uint8_t> maker =
        MakerCreditHontenFile({MakerCreditHonten(1, "A社"), MakerCreditHonten(2, "B社"), MakerCreditHonten(3, "C社")});
    const struct {
        const char* name;
        std::vector<uint8_t> read;
        bool giveOne;  // this PC adds a head office to the maker's list and saves it
        int highest;
    } cases[] = {
        {"the ids the list said it gave", withGiven(MakerCreditHontenFile({MakerCreditHonten(1, "A社")}), 9), false, 9},
        {"the highest id the list held",
         MakerCreditHontenFile({MakerCreditHonten(1, "A社"), MakerCreditHonten(7, "G社")}), false, 7},
        {"an id this PC gave", MakerCreditHontenFile({MakerCreditHonten(1, "A社"), MakerCreditHonten(6, "F社")}), true, 7},
    };
    const masters::CListKeys<CHonten> keys = {&CHonten::id, &CHonten::name, {}, {}, 1, nullptr, kMakerHontenIdLimit};
    CHontenDatabase& thisPc = Masters().honten;
    int folder = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string other = dir / ("OTHER-read" + std::to_string(++folder));
        std::filesystem::create_directories(other);
        AppServices().otherFolder = CString(other.c_str());
        const std::string list = other + "/HONTEN.LST";
        WriteBytes(list, AsString(c.read));
        thisPc.ForgetMain();
        thisPc.LoadHonten();
        if (c.giveOne) {
            auto* h = new CHonten;
            h->id = thisPc.MakerIdsGiven() + 1;
            h->name = "新社";
            thisPc.Main().Add(h);
            AppServices().dirtyMask |= CHontenDatabase::kDirtyHonten;
            ASSERT_TRUE(thisPc.SaveHonten());
        }
        // The other PC's update could not be read as the list; it stands there as it came.
        WriteBytes(list, AsString(notAList));
        ASSERT_TRUE(InstallMakerHeadOffices(list.c_str(), std::vector<BYTE>(maker.begin(), maker.end())));
        thisPc.ForgetMain();
        masters::CListFile<CHonten> read;
        read.keys = &keys;
        ASSERT_TRUE(read.Load(list.c_str(), CHontenDatabase::kMaxHonten));
        EXPECT_EQ(read.NewId(), c.highest + 1);
    }
}

namespace {

Bytes RepairHonten(int id, const std::string& name, const std::string& address) {
    return Bytes().u8(4).i32(id).text(name).text(address).text("代表").text("").text("").u8(0);
}

// The head-office repair writes HONTEN.LST, UHONTEN.LST, USER.LST and CREDIT.LST: stopped before
// any write, no creditor on disk names a head office the head-office lists lack, whichever list the
// merged-away head office was in.
TEST_F(SharedCreditList, ARepairStoppedBetweenItsWritesLeavesTheListsNamingEachOtherRightly) {
    const struct {
        const char* name;
        std::vector<Bytes> main, user;
        int named;
        // CREDIT.LST cannot be read whole: it is never written, so what it names stays.
        bool makerDamaged = false;
    } repairs[] = {
        {"two P社 of HONTEN.LST", {RepairHonten(1, "P社", "東京"), RepairHonten(2, "P社", "東京")}, {}, 1},
        {"P社 of HONTEN.LST into the office's own",
         {RepairHonten(1, "P社", "東京")},
         {RepairHonten(4097, "P社", "大阪")},
         1},
        {"the office's P社 without an address into the one with",
         {},
         {RepairHonten(4097, "P社", "大阪"), RepairHonten(4098, "P社", "")},
         4098},
        {"two P社 of HONTEN.LST, CREDIT.LST damaged",
         {RepairHonten(1, "P社", "東京"), RepairHonten(2, "P社", "東京")},
         {},
         1,
         true},
    };
    for (const auto& r : repairs) {
        SCOPED_TRACE(r.name);
        CMessageBoxDriver::Instance().Reset();
        std::vector<uint8_t> makers = CreditListBytes({MakerCreditRow(1, "P社", r.named)});
        if (r.makerDamaged) {
            makers = CreditListBytes({MakerCreditRow(1, "P社", r.named), MakerCreditRow(2, "Q社", 0)});
            makers.resize(makers.size() - 3);
        }
        WriteBytes(Other("CREDIT.LST"), AsString(makers));
        WriteBytes(Other("HONTEN.LST"), AsString(MakerCreditHontenFile(r.main)));
        WriteBytes(Data("UHONTEN.LST"), AsString(MakerCreditHontenFile(r.user)));
        WriteBytes(Data("USER.LST"), AsString(CreditListBytes({MakerCreditRow(5001, "P社", r.named)})));
        SetFileTime(Other("CREDIT.LST"), 1700000000);
        SetFileTime(Other("HONTEN.LST"), 1700000000);
        CHontenDatabase honten;
        CCreditDatabase pc;
        std::vector<std::string> dangling;
        int stops = 0;
        const auto onDisk = [&](const std::string& when) {
            CHontenDatabase heads;
            heads.EnsureLoaded();
            std::set<int> ids;
            for (CRecList<CHonten>* l : {&heads.Main(), &heads.User()})
                for (INT_PTR i = 0; i < l->GetSize(); ++i) ids.insert((*l)[i]->id);
            CCreditDatabase reader;
            reader.LoadAllCredits();
            reader.LoadUserCredits();
            for (CRecList<CCredit>* l : {&reader.Credits(), &reader.UserCredits()})
                for (INT_PTR i = 0; i < l->GetSize(); ++i) {
                    const CCredit& c = *(*l)[i];
                    if (c.headOfficeId != 0 && c.headOfficeId != 65535 && !ids.count(c.headOfficeId))
                        dangling.push_back(when + ": " + std::to_string(c.code) + " names " + std::to_string(c.headOfficeId));
                }
        };
        SetTempCreatedHookForTest([&](const std::string& name) { onDisk("stop " + std::to_string(++stops) + " before " + name); });
        const CHeadOfficeRepairResult result = RepairHeadOffices(honten, pc, nullptr);
        SetTempCreatedHookForTest(nullptr);
        onDisk("after the repair");
        EXPECT_EQ(result.merges.size(), 1u);
        EXPECT_EQ(dangling, std::vector<std::string>{});
        CHontenDatabase heads;
        heads.EnsureLoaded();
        EXPECT_EQ(heads.Main().GetSize() + heads.User().GetSize(),
                  (INT_PTR)(r.main.size() + r.user.size() - (r.makerDamaged ? 0 : 1)));
    }
}

}  // namespace

namespace {

// CREDIT.LST or USER.LST gave code 50 and dropped it (its records 1 and 2, 50 after them). This PC
// reads it and the program ends; an older build then writes the records alone. At the next starts this
// PC still gives codes above 50 (also after reading the list without 50 again), and the list it writes
// carries 50 for the other PC. What this PC knew of one folder's list never counts for another's.
TEST_F(SharedCreditList, TheHighestCodeThisPcKnewOutlivesARestart) {
    struct ListCase {
        const char* file;
        std::function<std::string()> path;
        std::function<BOOL(CCreditDatabase&)> read;
        std::function<int(CCreditDatabase&)> next;
        std::function<BOOL(CCreditDatabase&, int code)> addAndWrite;
        std::function<void(const CString& folder)> switchFolder;
        std::function<CString()> folder;
    };
    const ListCase lists[] = {
        {"CREDIT.LST", [&] { return Other("CREDIT.LST"); }, [](CCreditDatabase& pc) { return pc.LoadAllCredits(); },
         [](CCreditDatabase& pc) { return pc.NewMakerCodes(1).at(0); },
         [](CCreditDatabase& pc, int code) {
             auto* c = new CCredit;
             c->code = code;
             c->officialName = c->shortName = "丙社";
             pc.Credits().Add(c);
             return pc.WriteCreditList();
         },
         [](const CString& folder) { AppServices().otherFolder = folder; }, [] { return AppServices().otherFolder; }},
        {"USER.LST", [&] { return Data("USER.LST"); }, [](CCreditDatabase& pc) { return pc.LoadUserCredits(); },
         [](CCreditDatabase& pc) { return pc.NewCreditId(); },
         [](CCreditDatabase& pc, int code) {
             auto* c = new CCredit;
             c->code = code;
             c->officialName = c->shortName = "丙社";
             pc.UserCredits().Add(c);
             AppServices().dirtyMask |= CCreditDatabase::kDirtyUser;
             return pc.SaveUserCredits();
         },
         [](const CString& folder) { AppServices().dataFolder = folder; }, [] { return AppServices().dataFolder; }},
    };
    auto listBytes = [](int given) {
        std::vector<uint8_t> b = CreditListBytes({MakerCreditRow(1, "A社", 1), MakerCreditRow(2, "B社", 2)});
        if (given) {
            const char mark[] = "IDSGIVEN";
            b.insert(b.end(), mark, mark + 8);
            for (int k = 0; k < 4; ++k) b.push_back((uint8_t)((unsigned)given >> (8 * k)));
        }
        return AsString(b);
    };
    for (const ListCase& l : lists) {
        SCOPED_TRACE(l.file);
        CMessageBoxDriver::Instance().Reset();
        WriteBytes(Other("CREDIT.LST"), AsString(CreditListBytes({})));
        WriteBytes(Data("USER.LST"), AsString(CreditListBytes({})));
        const std::string thisPcSettings = dir / (std::string(l.file) + "-thisPc");
        const std::string otherPcSettings = dir / (std::string(l.file) + "-otherPc");
        auto start = [](CCreditDatabase& pc, const std::string& settings) {
            pc.keepFolder = [settings] { return settings; };
            pc.codesGivenFile = [settings] { return settings + "/CODES.GIVEN"; };
        };
        WriteBytes(l.path(), listBytes(50));
        SetFileTime(l.path(), 1700000000);
        {
            CCreditDatabase first;
            start(first, thisPcSettings);
            ASSERT_TRUE(l.read(first));
        }
        WriteBytes(l.path(), listBytes(0));  // an older build's
        SetFileTime(l.path(), 1700000005);
        {
            CCreditDatabase again;
            start(again, thisPcSettings);
            ASSERT_TRUE(l.read(again));
            EXPECT_GT(l.next(again), 50);
        }
        // The same folder typed another way at the next start: what this PC knew of its list holds.
        {
            const CString folder = l.folder();
            const std::string native = ToNativePath(folder);
            const std::string last = std::filesystem::path(native).filename().string();
            const std::string relative = std::filesystem::relative(native).string();
            for (const std::string& typed :
                 {native + "/.", native + "/../" + last, native + "//", relative, "./" + relative}) {
                SCOPED_TRACE(typed);
                l.switchFolder(CString(typed.c_str()));
                CCreditDatabase typedAnotherWay;
                start(typedAnotherWay, thisPcSettings);
                ASSERT_TRUE(l.read(typedAnotherWay));
                EXPECT_GT(l.next(typedAnotherWay), 50);
            }
            l.switchFolder(folder);
        }
        // A record an earlier build wrote under the path as it was typed then (from the current
        // folder, with "." or "..", or through a link to the folder): found whichever way the folder
        // is typed now.
        {
            const CString folder = l.folder();
            const std::string native = ToNativePath(folder);
            const std::string last = std::filesystem::path(native).filename().string();
            const std::string link = dir / (std::string(l.file) + "-link");
            std::filesystem::remove(link);
            std::filesystem::create_directory_symlink(native, link);
            const std::string relative = std::filesystem::relative(native).string();
            for (const std::string& then : {relative, native + "/.", native + "/../" + last, link}) {
                for (const std::string& now : {native, then}) {
                    SCOPED_TRACE("then " + then + ", now " + now);
                    const std::string settings = dir / (std::string(l.file) + "-earlierBuild");
                    std::filesystem::create_directories(settings);
                    WriteBytes(settings + "/CODES.GIVEN",
                               "50\t" + ToNativePath(FileInFolder(CString(then.c_str()), l.file)) + "\n");
                    l.switchFolder(CString(now.c_str()));
                    CCreditDatabase earlier;
                    start(earlier, settings);
                    ASSERT_TRUE(l.read(earlier));
                    EXPECT_GT(l.next(earlier), 50);
                }
            }
            l.switchFolder(folder);
        }
        int given = 0;
        {
            CCreditDatabase third;
            start(third, thisPcSettings);
            ASSERT_TRUE(l.read(third));
            given = l.next(third);
            EXPECT_GT(given, 50);
            ASSERT_TRUE(l.addAndWrite(third, given));
        }
        {
            CCreditDatabase otherPc;
            start(otherPc, otherPcSettings);
            ASSERT_TRUE(l.read(otherPc));
            EXPECT_GT(l.next(otherPc), given);
        }
        // Another folder's list, as an older build wrote it: its own codes alone count.
        const CString was = l.folder();
        std::filesystem::create_directories(dir / (std::string(l.file) + "-elsewhere"));
        l.switchFolder(dir.Path((std::string(l.file) + "-elsewhere").c_str()));
        WriteBytes(dir / (std::string(l.file) + "-elsewhere/" + l.file), listBytes(0));
        {
            CCreditDatabase elsewhere;
            start(elsewhere, thisPcSettings);
            ASSERT_TRUE(l.read(elsewhere));
            EXPECT_EQ(l.next(elsewhere), 3);
        }
        l.switchFolder(was);
    }
}

}  // namespace

namespace {

std::string CodesGivenListBytes(const std::vector<CreditRow>& rows, int given) {
    std::vector<uint8_t> b = CreditListBytes(rows);
    if (given) {
        const char mark[] = "IDSGIVEN";
        b.insert(b.end(), mark, mark + 8);
        for (int k = 0; k < 4; ++k) b.push_back((uint8_t)((unsigned)given >> (8 * k)));
    }
    return AsString(b);
}

// CREDIT.LST gave code 50 and dropped it; this PC read it so, then an older build wrote the records
// alone. The maker's update run on this PC, in the same run or after a restart, keeps 50 given: the
// other PC, which never knew 50, reads the new list and gives codes above it.
TEST_F(SharedCreditList, TheMakersUpdateKeepsTheCodeThisPcKnewGiven) {
    const std::vector<CreditRow> two = {MakerCreditRow(1, "A社", 1), MakerCreditRow(2, "B社", 2)};
    const std::vector<CreditRow> three = {MakerCreditRow(1, "A社", 1), MakerCreditRow(2, "B社", 2),
                                          MakerCreditRow(3, "C社", 65535)};
    CCreditDatabase& program = Masters().credits;
    const auto savedFile = program.codesGivenFile;
    for (const bool restarted : {false, true}) {
        SCOPED_TRACE(restarted ? "after a restart" : "in the run that read the list");
        const std::string settings = dir / (restarted ? "restarted" : "same-run");
        const auto codesGiven = [settings] { return settings + "/CODES.GIVEN"; };
        std::filesystem::create_directories(settings);
        WriteBytes(Other("CREDIT.LST"), CodesGivenListBytes(two, 50));
        SetFileTime(Other("CREDIT.LST"), 1700000000);
        if (restarted) {
            CCreditDatabase earlierRun;
            earlierRun.codesGivenFile = codesGiven;
            ASSERT_TRUE(earlierRun.LoadAllCredits());
        }
        program.codesGivenFile = codesGiven;
        program.ClearCredits();
        if (!restarted) {
            ASSERT_TRUE(program.LoadAllCredits());
        }
        WriteBytes(Other("CREDIT.LST"), CodesGivenListBytes(two, 0));  // an older build's
        SetFileTime(Other("CREDIT.LST"), 1700000005);
        const std::string maker = CodesGivenListBytes(three, 0);
        EXPECT_TRUE(InstallMakerCredits(Other("CREDIT.LST").c_str(), std::vector<BYTE>(maker.begin(), maker.end())));
        program.ClearCredits();
        program.codesGivenFile = savedFile;
        EXPECT_EQ(CodesInFile(), (std::vector<int>{1, 2, 3}));
        CCreditDatabase otherPc;
        otherPc.codesGivenFile = [this] { return dir / "otherPc/CODES.GIVEN"; };
        ASSERT_TRUE(otherPc.LoadAllCredits());
        EXPECT_GT(otherPc.NewMakerCodes(1).at(0), 50);
    }
    program.codesGivenFile = savedFile;
}

// USER.LST gave 50 (records 1 and 2); this PC reads it, then an older build writes the records alone.
// Whether this PC's record of codes given is there to be written or cannot be read at all (a folder
// stands in its place), the run still knows 50: the creditor it adds next takes a code above it.
TEST_F(SharedCreditList, WhatThisRunKnewGivenOutlivesARecordThatCannotBeRead) {
    const std::vector<CreditRow> two = {MakerCreditRow(1, "A社", 1), MakerCreditRow(2, "B社", 2)};
    for (const bool readable : {true, false}) {
        SCOPED_TRACE(readable ? "a record to write" : "a record that cannot be read");
        const std::string settings = dir / (readable ? "recordOk" : "recordFolder");
        std::filesystem::create_directories(settings);
        if (!readable) std::filesystem::create_directories(settings + "/CODES.GIVEN");
        WriteBytes(Data("USER.LST"), CodesGivenListBytes(two, 50));
        SetFileTime(Data("USER.LST"), 1700000000);
        CCreditDatabase pc;
        pc.codesGivenFile = [settings] { return settings + "/CODES.GIVEN"; };
        ASSERT_TRUE(pc.LoadUserCredits());
        WriteBytes(Data("USER.LST"), CodesGivenListBytes(two, 0));  // an older build's
        SetFileTime(Data("USER.LST"), 1700000005);
        pc.ClearUserCredits();
        ASSERT_TRUE(pc.LoadUserCredits());
        EXPECT_GT(pc.NewCreditId(), 50);
    }
}

// This PC's record of codes given holds more than a megabyte of other lists' lines before the one of
// this CREDIT.LST (given 50, which an older build dropped from the file): it still counts, and the
// record this PC writes next keeps every other list's line.
TEST_F(SharedCreditList, ARecordOfCodesGivenOfAnySizeIsReadWhole) {
    const std::string settings = dir / "bigRecord";
    std::filesystem::create_directories(settings);
    std::string record;
    const std::string padding(60, 'x');
    for (int i = 0; i < 20000; ++i)
        record += "7\t/elsewhere/" + padding + std::to_string(i) + "/CREDIT.LST\n";
    ASSERT_GT(record.size(), 1u << 20);
    const std::string first = record.substr(0, record.find('\n') + 1);
    record += "50\t" + ToNativePath(FileInFolder(AppServices().otherFolder, "CREDIT.LST")) + "\n";
    WriteBytes(settings + "/CODES.GIVEN", record);
    WriteBytes(Other("CREDIT.LST"), CodesGivenListBytes({MakerCreditRow(1, "A社", 1), MakerCreditRow(2, "B社", 2)}, 0));
    CCreditDatabase pc;
    pc.codesGivenFile = [settings] { return settings + "/CODES.GIVEN"; };
    ASSERT_TRUE(pc.LoadAllCredits());
    const int given = pc.NewMakerCodes(1).at(0);
    EXPECT_GT(given, 50);
    auto* c = new CCredit;
    c->code = given;
    c->officialName = c->shortName = "丙社";
    pc.Credits().Add(c);
    ASSERT_TRUE(pc.WriteCreditList());
    const std::string after = ReadBytes(settings + "/CODES.GIVEN");
    EXPECT_NE(after.find(first), std::string::npos);
    EXPECT_NE(after.find("/elsewhere/" + padding + "19999/CREDIT.LST\n"), std::string::npos);
    EXPECT_NE(after.find(std::to_string(given) + "\t"), std::string::npos);
}

}  // namespace

namespace {

// This PC registers a creditor and has not saved it when the other PC gives a new creditor of the
// maker's list the same code and writes CREDIT.LST. At this PC's save its creditor takes the next
// free code and the clerk is told; a creditor of the maker's list corrected here keeps the maker's
// code, and nothing is told.
TEST_F(SharedCreditList, ANewCreditorWhoseCodeTheOtherPcGaveTheMakersListTakesAFreeOneAtItsSave) {
    const struct {
        const char* what;
        bool makersOwn;
        bool restarted = false;  // its save failed, it was kept on this PC, and the program started again
        bool noUserList = false;  // USER.LST is not there yet: the save makes it
    } cases[] = {
        {"registered here", false},
        {"the maker's creditor corrected here", true},
        {"registered here and kept over a restart", false, true},
        {"the maker's creditor corrected here and kept over a restart", true, true},
        {"registered here, USER.LST not there yet", false, false, true},
        {"the maker's creditor corrected here, USER.LST not there yet", true, false, true},
    };
    const std::string keep = dir / "pc";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CHontenDatabase honten;
        auto started = std::make_unique<CCreditDatabase>();
        CCreditDatabase& thisPc = *started;
        CCreditDatabase otherPc;
        thisPc.keepFolder = [keep] { return keep; };
        ASSERT_NO_FATAL_FAILURE(StartAndRead(honten, thisPc, otherPc));
        if (c.noUserList) {
            std::remove(Data("USER.LST").c_str());
        }
        EXPECT_EQ(thisPc.LoadUserCredits(), !c.noUserList);
        auto* mine = new CCredit;
        if (c.makersOwn) {
            mine->CopyFrom(*MakerCreditNamed(thisPc, "A社"));
            mine->phone = "03-1111";
        } else {
            mine->code = thisPc.NewCreditId();
            mine->officialName = mine->shortName = "新規社";
            mine->branchName = "本店";
        }
        const int before = mine->code;
        thisPc.UserCredits().Add(mine);
        if (c.restarted) {
            {
                CFile saving;  // another PC holds USER.LST
                ASSERT_TRUE(saving.Open(Data("USER.LST").c_str(), CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
                AppServices().dirtyMask |= CCreditDatabase::kDirtyUser;
                EXPECT_FALSE(thisPc.SaveUserCredits());
            }
            ASSERT_TRUE(thisPc.UnsavedCreditorsKept());
            started.reset();
        }
        const int otherCode = otherPc.NewMakerCodes(1).at(0);
        if (!c.makersOwn) {
            ASSERT_EQ(otherCode, before);
        }
        auto* theirs = new CCredit;
        theirs->code = otherCode;
        theirs->officialName = theirs->shortName = "他社";
        theirs->branchName = "本店";
        otherPc.Credits().Add(theirs);
        ASSERT_TRUE(otherPc.WriteCreditList());
        CMessageBoxDriver::Instance().Reset();
        int savedAs = 0;
        if (c.restarted) {
            // The start takes back what was kept and saves it.
            CCreditDatabase again;
            again.keepFolder = [keep] { return keep; };
            again.EnsureLoaded();
            EXPECT_FALSE(again.UnsavedCreditorsKept());
            for (INT_PTR i = 0; i < again.UserCredits().GetSize(); ++i) savedAs = again.UserCredits()[i]->code;
        } else {
            AppServices().dirtyMask |= CCreditDatabase::kDirtyUser;
            ASSERT_TRUE(thisPc.SaveUserCredits());
            savedAs = mine->code;
        }
        CCreditDatabase reader;
        ASSERT_TRUE(reader.LoadUserCredits());
        ASSERT_EQ(reader.UserCredits().GetSize(), 1);
        const CCredit& saved = *reader.UserCredits()[0];
        EXPECT_EQ(savedAs, saved.code);
        // The start names what it saved of what was kept.
        std::vector<CString> told;
        for (const CString& b : Boxes())
            if (!c.restarted || b.Find("前回USER.LSTに保存できなかった") == -1) told.push_back(b);
        if (c.makersOwn) {
            EXPECT_EQ(saved.code, 1);
            EXPECT_EQ(told, std::vector<CString>());
            continue;
        }
        EXPECT_EQ(saved.officialName, "新規社");
        EXPECT_GT(saved.code, otherCode);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].Find(CString::Printf("%d", otherCode)), -1) << told[0].str();
        EXPECT_NE(told[0].Find("新規社"), -1) << told[0].str();
    }
}

}  // namespace

namespace {

// A CREDIT.LST import waits for the file (its write failed: a full disk), its rows waiting for codes,
// when the maker's update is installed: 1 gets a phone number and 4 新社 comes in. The import's write
// then goes over the list as the update left it: the import's own changes stand (1 renamed, B社 and
// C社 left out), 新社 stays under its code, and the waiting rows take codes above it.
TEST_F(SharedCreditList, AnImportsWriteAfterTheMakersUpdateKeepsWhatTheUpdateBrought) {
    CHontenDatabase honten;
    CCreditDatabase thisPc, otherPc;
    ASSERT_NO_FATAL_FAILURE(StartAndRead(honten, thisPc, otherPc));
    WriteBytes(dir / "in.csv", CString("1,0,自番社,本店,自番社,東京都,,,,,,0\r\n"
                                       ",0,空番社,本店,空番社,東京都,,,,,,0\r\n"
                                       ",0,無番社,本店,無番社,東京都,,,,,,0\r\n"
                                       "1,0,重番社,本店,重番社,東京都,,,,,,0\r\n")
                                   .str());
    SetFileFaultForTest([](size_t) { return ENOSPC; });
    CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
    EXPECT_FALSE(thisPc.ImportCreditCsv(dir.Path("in.csv")));
    SetFileFaultForTest(nullptr);
    ASSERT_TRUE(thisPc.AwaitsCode(*MakerCreditNamed(thisPc, "空番社")));
    CreditRow phoned = MakerCreditRow(1, "A社", 1);
    phoned.phone = "03-9999";
    const std::vector<uint8_t> maker = CreditListBytes(
        {phoned, MakerCreditRow(2, "B社", 2), MakerCreditRow(3, "C社", 65535), MakerCreditRow(4, "新社", 65535)});
    ASSERT_TRUE(InstallMakerCredits(Other("CREDIT.LST").c_str(), std::vector<BYTE>(maker.begin(), maker.end())));
    SetFileTime(Other("CREDIT.LST"), 1700000010);
    AppServices().dirtyMask |= CCreditDatabase::kDirtyCredit;
    ASSERT_TRUE(thisPc.SaveCreditList());
    const std::map<int, std::string> file = InFile();
    std::map<std::string, int> codeOf;
    for (const auto& [code, text] : file) codeOf[text.substr(0, text.find(' '))] = code;
    EXPECT_EQ(codeOf.size(), 5u) << ::testing::PrintToString(file);
    EXPECT_EQ(codeOf["自番社"], 1);
    EXPECT_EQ(codeOf["新社"], 4);
    EXPECT_GT(codeOf["空番社"], 4);
    EXPECT_GT(codeOf["重番社"], 4);
    EXPECT_GT(codeOf["無番社"], 4);
    EXPECT_EQ((std::set<int>{codeOf["空番社"], codeOf["重番社"], codeOf["無番社"]}).size(), 3u);
    EXPECT_EQ(codeOf.count("B社") + codeOf.count("C社"), 0u);
}

}  // namespace

namespace {

// This PC handed out a code it did not register a creditor under (a case's own creditor took it, or
// the clerk's registration was refused as a duplicate), or registered one under it in the list of the
// DATA folder the clerk has since left; the other PC then gives a new creditor of the maker's list that
// code. This PC's clerk, having read the list again, corrects that creditor's names: the correction is
// of the maker's creditor and keeps its code, and nothing is told.
TEST_F(SharedCreditList, ACorrectionOfTheMakersCreditorUnderACodeHandedOutHereKeepsItsCode) {
    const struct {
        const char* what;
        bool otherFolder;
    } cases[] = {
        {"handed out for no creditor", false},
        {"handed out to a creditor of the DATA folder the clerk left", true},
    };
    const CString data = AppServices().dataFolder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AppServices().dataFolder = data;
        CHontenDatabase honten;
        CCreditDatabase thisPc, otherPc;
        ASSERT_NO_FATAL_FAILURE(StartAndRead(honten, thisPc, otherPc));
        ASSERT_TRUE(thisPc.LoadUserCredits());
        const int handedOut = thisPc.NewCreditId();
        if (c.otherFolder) {
            auto* mine = new CCredit;
            mine->code = handedOut;
            mine->officialName = mine->shortName = "自社";
            mine->branchName = "本店";
            thisPc.UserCredits().Add(mine);
        }
        ASSERT_EQ(otherPc.NewMakerCodes(1).at(0), handedOut);
        auto* theirs = new CCredit;
        theirs->code = handedOut;
        theirs->officialName = theirs->shortName = "他社";
        theirs->branchName = "本店";
        otherPc.Credits().Add(theirs);
        ASSERT_TRUE(otherPc.WriteCreditList());
        SetFileTime(Other("CREDIT.LST"), 1700000010);
        ASSERT_TRUE(thisPc.LoadAllCredits());
        if (c.otherFolder) {
            std::filesystem::create_directories(dir / "DATA2");
            WriteBytes(dir / "DATA2/USER.LST", AsString(CreditListBytes({})));
            thisPc.ClearUserCredits();
            AppServices().dataFolder = dir.Path("DATA2");
            ASSERT_TRUE(thisPc.LoadUserCredits());
        }
        CCredit* read = MakerCreditNamed(thisPc, "他社");
        ASSERT_NE(read, nullptr);
        auto* corrected = new CCredit;
        corrected->CopyFrom(*read);
        corrected->officialName = "他社ホールディングス";
        thisPc.UserCredits().Add(corrected);
        CMessageBoxDriver::Instance().Reset();
        AppServices().dirtyMask |= CCreditDatabase::kDirtyUser;
        ASSERT_TRUE(thisPc.SaveUserCredits());
        CCreditDatabase reader;
        ASSERT_TRUE(reader.LoadUserCredits());
        ASSERT_EQ(reader.UserCredits().GetSize(), 1);
        EXPECT_EQ(reader.UserCredits()[0]->code, handedOut);
        EXPECT_EQ(reader.UserCredits()[0]->officialName, "他社ホールディングス");
        EXPECT_EQ(Boxes(), std::vector<CString>());
    }
    AppServices().dataFolder = data;
}

}  // namespace

namespace {

// The office chose A社's head office (1, a holding company's) for C社's code 3, which the maker's list
// gives none, and hid the maker's record of C社 (as where its clerk deleted it). The maker's
// update keeps both while code 3 stays C社 (however its name is written), and lets them go when code
// 3 comes to name another company, which the clerk then finds in the list: this PC, the other PC that
// read the index before the update and saves it after, and a PC starting afresh all see the same. The
// other PC may have made those choices after this PC read the index, and this PC install the update.
TEST_F(SharedCreditList, TheOfficesHeadOfficeOfACodeGoesOnlyWhenTheMakerGivesTheCodeAnotherCompany) {
    const struct {
        const char* what;
        const char* nowNamed;
        int headOffice;  // GetCreditHontenId of code 3 after the update
        bool hidden;     // the maker's record of code 3 after the update
        bool otherPcChose = false;
        const char* wasNamed = "C社";  // code 3 in the list the update replaces
    } cases[] = {
        {"the same company", "C社", 1, true},
        {"the same company written another way", "Ｃ社", 1, true},
        {"another company", "D社", 0, false},
        {"the same company, chosen on the other PC", "C社", 1, true, true},
        {"another company, chosen on the other PC", "D社", 0, false, true},
        {"the same company, its kana in half width", "ｱｲ信販", 1, true, false, "アイ信販"},
        {"the same company, its kana in full width again", "アイ信販", 1, true, false, "ｱｲ信販"},
        {"the same company, (株) in half width", "(株)アイ信販", 1, true, false, "株式会社アイ信販"},
        {"the same company, voiced kana in half width", "ｶﾞｲｱ", 1, true, false, "ガイア"},
        {"another company, its kana in half width", "ｱｵ信販", 0, false, false, "アイ信販"},
    };
    CCreditDatabase& program = Masters().credits;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        program.ClearCredits();
        program.ForgetIndex();
        std::remove(Data("CREDIT.IDX").c_str());
        CHontenDatabase honten;
        CCreditDatabase otherPc;
        ASSERT_NO_FATAL_FAILURE(StartAndRead(honten, program, otherPc, c.wasNamed));
        CCreditDatabase& chooser = c.otherPcChose ? otherPc : program;
        ASSERT_NE(chooser.FindIndexEntry(3), nullptr);
        chooser.FindIndexEntry(3)->headOfficeId = 1;
        chooser.FindIndexEntry(3)->mark = 1;
        AppServices().dirtyMask |= CCreditDatabase::kDirtyIndex;
        ASSERT_TRUE(chooser.SaveIndex());
        if (c.otherPcChose) {
            SetFileTime(Data("CREDIT.IDX"), 1700000005);
        } else {
            ASSERT_TRUE(otherPc.LoadIndex());
        }
        const std::vector<uint8_t> maker =
            CreditListBytes({MakerCreditRow(1, "A社", 1), MakerCreditRow(2, "B社", 2), MakerCreditRow(3, c.nowNamed, 65535)});
        ASSERT_TRUE(InstallMakerCredits(Other("CREDIT.LST").c_str(), std::vector<BYTE>(maker.begin(), maker.end())));
        SetFileTime(Other("CREDIT.LST"), 1700000010);
        CCredit code3;
        code3.code = 3;
        code3.headOfficeId = 65535;
        const auto headOfficeOf3 = [&](const CCreditDatabase& db) {
            const int id = GetCreditHontenId(code3, db);
            return id == 65535 ? 0 : id;
        };
        ASSERT_TRUE(otherPc.LoadAllCredits());
        const int otherBeforeItsSave = headOfficeOf3(otherPc);
        AppServices().dirtyMask |= CCreditDatabase::kDirtyIndex;
        ASSERT_TRUE(otherPc.SaveIndex());
        CCreditDatabase afresh;
        ASSERT_TRUE(afresh.LoadAllCredits());
        EXPECT_EQ(otherBeforeItsSave, c.headOffice) << "the other PC, having read the new list";
        const struct {
            const char* who;
            const CCreditDatabase& db;
        } pcs[] = {{"this PC", program}, {"the other PC", otherPc}, {"a PC starting afresh", afresh}};
        for (const auto& pc : pcs) {
            SCOPED_TRACE(pc.who);
            EXPECT_EQ(headOfficeOf3(pc.db), c.headOffice);
            ASSERT_NE(pc.db.FindIndexEntry(3), nullptr);
            EXPECT_EQ(pc.db.FindIndexEntry(3)->mark == 1, c.hidden);
        }
        afresh.BuildCompanyNameMaps();
        CString listed;
        EXPECT_EQ(afresh.CompanyNames().Lookup(c.nowNamed, listed) != 0, !c.hidden);
    }
    program.ClearCredits();
    program.ForgetIndex();
}

}  // namespace

namespace {

// Before the maker's update the other PC chose head office 2 for C社's code 3 and hid its record, not
// saved yet; this PC may have chosen head office 1 for it and saved before. This PC installs the update,
// in which code 3 names D社: the office's choices for code 3 go. The other PC's were made for C社, against
// the older list: when it saves (having read the new list first or not), code 3 shows D社 under the
// maker's head office on every PC, and the other PC's clerk hears that those choices were not saved.
TEST_F(SharedCreditList, AChoiceHeldForARenamedCodeGivesWayToTheUpdatesReset) {
    const struct {
        const char* what;
        bool thisPcChose, readsNewList;
    } cases[] = {
        {"the other PC saves without reading the new list", true, false},
        {"the other PC reads the new list, then saves", true, true},
        {"no choice saved before, the other PC saves without reading the new list", false, false},
        {"no choice saved before, the other PC reads the new list, then saves", false, true},
    };
    CCreditDatabase& program = Masters().credits;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        program.ClearCredits();
        program.ForgetIndex();
        std::remove(Data("CREDIT.IDX").c_str());
        std::remove(Data("CREDIT.IDX.CLASH").c_str());
        CHontenDatabase honten;
        CCreditDatabase otherPc;
        ASSERT_NO_FATAL_FAILURE(StartAndRead(honten, program, otherPc));
        if (c.thisPcChose) program.FindIndexEntry(3)->headOfficeId = 1;
        AppServices().dirtyMask |= CCreditDatabase::kDirtyIndex;
        ASSERT_TRUE(program.SaveIndex());
        ASSERT_TRUE(otherPc.LoadIndex());
        otherPc.FindIndexEntry(3)->headOfficeId = 2;
        otherPc.FindIndexEntry(3)->mark = 1;
        const std::vector<uint8_t> maker =
            CreditListBytes({MakerCreditRow(1, "A社", 1), MakerCreditRow(2, "B社", 2), MakerCreditRow(3, "D社", 65535)});
        ASSERT_TRUE(InstallMakerCredits(Other("CREDIT.LST").c_str(), std::vector<BYTE>(maker.begin(), maker.end())));
        SetFileTime(Data("CREDIT.IDX"), 1700000010);
        CMessageBoxDriver::Instance().Reset();
        if (c.readsNewList) {
            ASSERT_TRUE(otherPc.LoadAllCredits());
        }
        AppServices().dirtyMask |= CCreditDatabase::kDirtyIndex;
        ASSERT_TRUE(otherPc.SaveIndex());
        EXPECT_EQ(Boxes(), (std::vector<CString>{"C社 本店の表示は他のPCでも変更されていました。他のPCで入力した「表示」を"
                                                 "保存し、このPCで入力した「非表示」は保存していません。",
                                                 "C社 本店の本店IDは他のPCでも変更されていました。他のPCで入力した「65535」"
                                                 "を保存し、このPCで入力した「2」は保存していません。"}));
        CCreditDatabase afresh;
        ASSERT_TRUE(afresh.LoadAllCredits());
        CCredit code3;
        code3.code = 3;
        code3.headOfficeId = 65535;
        for (const CCreditDatabase* pc : {&otherPc, &afresh}) {
            ASSERT_NE(pc->FindIndexEntry(3), nullptr);
            EXPECT_EQ(GetCreditHontenId(code3, *pc), 65535);
            EXPECT_EQ(pc->FindIndexEntry(3)->mark, 0);
        }
    }
    program.ClearCredits();
    program.ForgetIndex();
}

}  // namespace

namespace {

// This PC holds the office's choice for code 3 (head office 1) when CREDIT.IDX is left cut short on disk
// and the maker's list changes: its next read of the list keeps the choice it holds and says nothing of
// the cut index (its save writes the index whole again).
TEST_F(SharedCreditList, ACutIndexOnDiskDoesNotTakeTheChoicesThisPcHolds) {
    CHontenDatabase honten;
    CCreditDatabase thisPc, otherPc;
    std::remove(Data("CREDIT.IDX").c_str());
    ASSERT_NO_FATAL_FAILURE(StartAndRead(honten, thisPc, otherPc));
    ASSERT_NE(thisPc.FindIndexEntry(3), nullptr);
    thisPc.FindIndexEntry(3)->headOfficeId = 1;
    AppServices().dirtyMask |= CCreditDatabase::kDirtyIndex;
    ASSERT_TRUE(thisPc.SaveIndex());
    std::string index = ReadBytes(Data("CREDIT.IDX"));
    index.resize(index.size() - 4);
    WriteBytes(Data("CREDIT.IDX"), index);
    SetFileTime(Data("CREDIT.IDX"), 1700000020);
    WriteBytes(Other("CREDIT.LST"), AsString(CreditListBytes({MakerCreditRow(1, "A社", 1), MakerCreditRow(2, "B社", 2),
                                                               MakerCreditRow(3, "C社", 65535), MakerCreditRow(4, "D社", 65535)})));
    SetFileTime(Other("CREDIT.LST"), 1700000030);
    CMessageBoxDriver::Instance().Reset();
    ASSERT_TRUE(thisPc.LoadAllCredits());
    CCredit code3;
    code3.code = 3;
    code3.headOfficeId = 65535;
    EXPECT_EQ(GetCreditHontenId(code3, thisPc), 1);
    EXPECT_TRUE(Boxes().empty());
}

}  // namespace
