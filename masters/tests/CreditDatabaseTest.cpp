#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>

#include "core/File.h"
#include "core/Paths.h"
#include "core/SafeFile.h"
#include "core/Time.h"
#include "masters/CreditDatabase.h"
#include "masters/HeadOfficeRepair.h"
#include "masters/tests/MastersTestSupport.h"
#include "model/CaseFiles.h"
#include "model/Cust.h"
#include "model/CustLock.h"
#include "model/Saikens.h"
#include "model/Env.h"

namespace {

class CreditDb : public MastersTest {
protected:
    void WriteCredits(const std::vector<CreditRow>& rows, time_t mtime = 1700000000) {
        WriteBytes(Other("CREDIT.LST"), AsString(CreditListBytes(rows)));
        SetFileTime(Other("CREDIT.LST"), mtime);
    }
    void WriteUsers(const std::vector<CreditRow>& rows) { WriteBytes(Data("USER.LST"), AsString(CreditListBytes(rows))); }
    static std::vector<int> Codes(CRecList<CCredit>& list) {
        std::vector<int> out;
        for (INT_PTR i = 0; i < list.GetSize(); ++i) out.push_back(list[i]->code);
        return out;
    }
    static CreditRow Row(int code, const char* address, const char* shortName = "") {
        CreditRow r;
        r.code = code;
        r.address1 = address;
        r.shortName = shortName;
        return r;
    }
    CCreditDatabase db;
};

const std::vector<CreditRow> kMixed = {
    CreditRow{1, 0, "アコム", "新宿支店", "アコム株式会社", "160-0022", "東京都新宿区新宿1-1", "ビル2F", "03-1111-2222", "03-1111-3333 ", 12},
    CreditRow{2, 0, "千葉信販", "", "千葉信販株式会社", "", "千葉県千葉市中央区", "", "", "", 0},
    CreditRow{3, 0, "横浜ローン", "", "", "", "神奈川県横浜市西区", "", "", "", 7},
    CreditRow{4, 0, "区名だけ", "", "", "", "新宿区西新宿", "", "", "", 0},
    CreditRow{5, 0, "大阪金融", "", "", "", "大阪府大阪市北区", "", "", "", 0},
};

TEST_F(CreditDb, WholeListRoundTripsByteForByte) {
    WriteCredits(kMixed);
    ASSERT_TRUE(db.LoadAllCredits());
    EXPECT_TRUE(db.IsAllLoaded());
    ASSERT_EQ(db.Credits().GetSize(), 5);
    EXPECT_EQ(db.Credits()[0]->fax, "03-1111-3333 ");
    ASSERT_TRUE(db.WriteCreditList());
    EXPECT_EQ(ReadBytes(Other("CREDIT.LST")), AsString(CreditListBytes(kMixed)));
}

TEST_F(CreditDb, PartialLoadKeepsTheSearchTargetsOnly) {
    struct Case {
        std::vector<const char*> targets;
        const char* office;
        std::vector<int> kept;
    } cases[] = {
        {{"東京都", "神奈川県"}, "", {1, 3}},
        {{"その他"}, "", {4}},
        {{}, "大阪府堺市", {5}},
        {{}, "どこか", {}},
    };
    WriteCredits(kMixed);
    for (const Case& c : cases) {
        AppServices().searchTargets.RemoveAll();
        for (const char* t : c.targets) AppServices().searchTargets.Add(t);
        AppServices().officeAddress = c.office;
        CCreditDatabase d;
        ASSERT_TRUE(d.LoadCreditList());
        EXPECT_EQ(Codes(d.Credits()), c.kept) << c.office;
        EXPECT_FALSE(d.IsAllLoaded());
    }
    EXPECT_EQ(AppServices().searchTargets.GetSize(), 0);  // the last office has no prefecture
    AppServices().officeAddress = "大阪府堺市";
    CCreditDatabase d;
    d.LoadCreditList();
    ASSERT_EQ(AppServices().searchTargets.GetSize(), 1);
    EXPECT_EQ(AppServices().searchTargets[0], "大阪府");
    EXPECT_EQ(AppServices().searchTargetText, "大阪府");

    // Before the shell has put the office address into the services, the user's USER.ENV gives it.
    AppServices().officeAddress.Empty();
    AppServices().searchTargets.RemoveAll();
    UserEnv().env.Address = "東京都千代田区";
    CCreditDatabase fromEnv;
    fromEnv.LoadCreditList();
    UserEnv().env.Address.Empty();
    ASSERT_EQ(AppServices().searchTargets.GetSize(), 1);
    EXPECT_EQ(AppServices().searchTargets[0], "東京都");
}

TEST_F(CreditDb, SavingAPartialListWritesEveryRecordOnce) {
    WriteCredits(kMixed);
    Targets({"東京都", "神奈川県"});
    ASSERT_TRUE(db.LoadCreditList());
    db.Credits()[0]->phone = "03-9999-9999";
    AppServices().dirtyMask = CCreditDatabase::kDirtyCredit;
    ASSERT_TRUE(db.SaveCreditList());
    EXPECT_EQ(AppServices().dirtyMask, 0u);
    std::vector<CreditRow> expected = {kMixed[0], kMixed[2], kMixed[1], kMixed[3], kMixed[4]};
    expected[0].phone = "03-9999-9999";
    EXPECT_EQ(ReadBytes(Other("CREDIT.LST")), AsString(CreditListBytes(expected)));
}

TEST_F(CreditDb, AbsurdCountOrMissingFileLoadsNothing) {
    EXPECT_FALSE(db.LoadCreditList());
    EXPECT_TRUE(Boxes().empty());
    WriteBytes(Other("CREDIT.LST"), AsString(Bytes().i32(200001).b));
    EXPECT_FALSE(db.LoadAllCredits());
    EXPECT_EQ(db.Credits().GetSize(), 0);
    WriteBytes(Other("CREDIT.LST"), AsString(Bytes().i32(-1).b));
    EXPECT_FALSE(db.LoadAllCredits());
}

TEST_F(CreditDb, DamagedListIsReportedAndNeverWrittenOver) {
    std::vector<uint8_t> bytes = CreditListBytes({kMixed[0], kMixed[1], kMixed[2]});
    bytes.resize(bytes.size() - 3);  // the third record is cut short
    WriteBytes(Other("CREDIT.LST"), AsString(bytes));
    EXPECT_FALSE(db.LoadAllCredits());
    EXPECT_EQ(Codes(db.Credits()), (std::vector<int>{1, 2}));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].Find("CREDIT.LST"), -1);
    AppServices().dirtyMask = CCreditDatabase::kDirtyCredit;
    EXPECT_FALSE(db.WriteCreditList());
    EXPECT_EQ(ReadBytes(Other("CREDIT.LST")), AsString(bytes));
    EXPECT_EQ(AppServices().dirtyMask, CCreditDatabase::kDirtyCredit);
}

TEST_F(CreditDb, UserListReloadsOnlyAfterAnotherSave) {
    WriteUsers({Row(1, "東京都", "自社登録")});
    ASSERT_TRUE(db.LoadUserCredits());
    db.UserCredits()[0]->phone = "1";
    ASSERT_TRUE(db.SaveUserCredits());
    EXPECT_FALSE(db.ReloadUserCreditsIfChanged());
    // Another PC saves 4 seconds later.
    WriteUsers({Row(1, "東京都", "自社登録"), Row(2, "東京都", "他PC")});
    SetFileTime(Data("USER.LST"), GetFileTime(Data("USER.LST")) + 4);
    EXPECT_TRUE(db.ReloadUserCreditsIfChanged());
    EXPECT_EQ(db.UserCredits().GetSize(), 2);
}

TEST_F(CreditDb, NeverReadUserListIsNotWrittenOver) {
    WriteUsers({Row(1, "東京都", "既存")});
    AppServices().dirtyMask = CCreditDatabase::kDirtyUser;
    EXPECT_TRUE(db.SaveUserCredits());
    EXPECT_EQ(AppServices().dirtyMask, CCreditDatabase::kDirtyUser);
    EXPECT_EQ(ReadBytes(Data("USER.LST")), AsString(CreditListBytes({Row(1, "東京都", "既存")})));
}

// ---- two PCs over one DATA folder ----

// Two holders of USER.LST over one DATA folder, as two PCs of an office.
class TwoPcs : public CreditDb {
protected:
    void SetUp() override {
        CreditDb::SetUp();
        AppServices().custLock = nullptr;
    }
    void TearDown() override {
        AppServices().custLock = nullptr;
        CreditDb::TearDown();
    }
    // What a creditor page does to register a creditor, up to the save.
    static CCredit* Take(CCreditDatabase& pc, const char* name) {
        if (pc.UserCredits().GetSize() == 0) pc.LoadUserCredits();
        auto* rec = new CCredit;
        rec->code = pc.NewCreditId();
        rec->shortName = name;
        rec->address1 = "東京都";
        pc.UserCredits().Add(rec);
        return rec;
    }
    static BOOL Save(CCreditDatabase& pc) {
        AppServices().dirtyMask |= CCreditDatabase::kDirtyUser;
        return pc.SaveUserCredits();
    }
    // (code, short name, phone) of every record of USER.LST as it is.
    std::vector<std::string> InFile() const {
        CCreditDatabase reader;
        reader.LoadUserCredits();
        std::vector<std::string> out;
        for (INT_PTR i = 0; i < reader.UserCredits().GetSize(); ++i) {
            const CCredit& c = *reader.UserCredits()[i];
            out.push_back(std::to_string(c.code) + " " + c.shortName.str() + (c.phone.IsEmpty() ? "" : " " + c.phone.str()));
        }
        return out;
    }
    void StampFile(time_t t) { SetFileTime(Data("USER.LST"), t); }
    static constexpr time_t kStart = 1700000000;
};

// Both PCs take the same next code before either saves. The second save finds the clash: its
// creditor moves to a code of its own, with the claim that already names it, and the clerk is told
// so. Neither later save drops the other PC's creditor, whether it comes within the slack of the
// last save or long after it.
TEST_F(TwoPcs, CreditorsRegisteredAtOnceKeepCodesOfTheirOwn) {
    for (time_t gap : {0, 2, 3, 10}) {
        SCOPED_TRACE(gap);
        CMessageBoxDriver::Instance().Reset();
        WriteUsers({Row(1, "東京都", "共通")});
        StampFile(kStart);
        CCreditDatabase pc1, pc2;
        ASSERT_TRUE(pc1.LoadUserCredits());
        ASSERT_TRUE(pc2.LoadUserCredits());
        CCredit* first = Take(pc1, "一号ファイナンス");
        CCredit* second = Take(pc2, "二号ファイナンス");
        const int taken = first->code;
        ASSERT_EQ(second->code, taken);
        // The second PC's open case already names its creditor.
        CCust cust;
        auto* claim = new CSaikens;
        claim->claimId = taken;
        claim->credit.CopyFrom(*second);
        cust.CreditList.Add(claim);
        auto* other = new CSaikens;  // a claim on another creditor of the same code stays
        other->claimId = 9;
        other->credit.code = taken;
        other->credit.shortName = "別件";
        cust.CreditList.Add(other);
        CCustLock lock;
        lock.cust = &cust;

        ASSERT_TRUE(Save(pc1));
        StampFile(kStart + 100);
        AppServices().custLock = &lock;
        ASSERT_TRUE(Save(pc2));
        AppServices().custLock = nullptr;
        StampFile(kStart + 100 + gap);
        const int moved = second->code;
        EXPECT_NE(moved, taken);
        EXPECT_NE(moved, 1);
        EXPECT_EQ(claim->credit.code, moved);
        EXPECT_EQ(claim->claimId, taken);
        EXPECT_EQ(other->credit.code, taken);
        EXPECT_TRUE(cust.IsModified());
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0], CString::Printf("債権者コード%dは他のPCで別の債権者に使われていたため、"
                                              "二号ファイナンスの債権者コードを%dに変更しました。",
                                              taken, moved));

        // The first PC edits its own creditor and saves; then the second PC saves once more.
        first->phone = "03-1";
        ASSERT_TRUE(Save(pc1));
        ASSERT_TRUE(Save(pc2));
        const std::vector<std::string> all = {"1 共通", std::to_string(taken) + " 一号ファイナンス 03-1",
                                              std::to_string(moved) + " 二号ファイナンス"};
        EXPECT_EQ(InFile(), all);
        EXPECT_EQ(Boxes().size(), 1u);
        // Each PC holds what the file holds.
        EXPECT_EQ(Codes(pc1.UserCredits()), (std::vector<int>{1, taken, moved}));
        EXPECT_EQ(Codes(pc2.UserCredits()), (std::vector<int>{1, taken, moved}));
    }
}

// USER.LST gave codes up to 50 and holds code 1 alone now (an import dropped the rest; a case another
// PC has open may still name one). Both PCs take the next code; the second save's creditor moves to a
// code above every code given, as a new creditor's is, never to a low one given before.
TEST_F(TwoPcs, ACreditorMovedByTheMergeTakesACodeAboveEveryCodeGiven) {
    std::vector<uint8_t> users = CreditListBytes({Row(1, "東京都", "共通")});
    const char mark[] = "IDSGIVEN";
    users.insert(users.end(), mark, mark + 8);
    for (int b = 0; b < 4; ++b) users.push_back((uint8_t)(50u >> (8 * b)));
    WriteBytes(Data("USER.LST"), AsString(users));
    StampFile(kStart);
    CCreditDatabase pc1, pc2;
    ASSERT_TRUE(pc1.LoadUserCredits());
    ASSERT_TRUE(pc2.LoadUserCredits());
    CCredit* first = Take(pc1, "一号ファイナンス");
    CCredit* second = Take(pc2, "二号ファイナンス");
    ASSERT_EQ(first->code, 51);
    ASSERT_EQ(second->code, 51);
    ASSERT_TRUE(Save(pc1));
    StampFile(kStart + 100);
    ASSERT_TRUE(Save(pc2));
    EXPECT_GT(second->code, 51);
    EXPECT_EQ(InFile(), (std::vector<std::string>{"1 共通", "51 一号ファイナンス",
                                                  std::to_string(second->code) + " 二号ファイナンス"}));
}

// A code is taken from the file as it is: a PC that has not read the other PC's save yet still
// takes a code of its own.
TEST_F(TwoPcs, ANewCodeAvoidsWhatTheFileHolds) {
    WriteUsers({Row(1, "東京都", "共通")});
    CCreditDatabase pc1, pc2;
    pc1.LoadUserCredits();
    pc2.LoadUserCredits();
    CCredit* first = Take(pc1, "一号ファイナンス");
    ASSERT_TRUE(Save(pc1));
    CCredit* second = Take(pc2, "二号ファイナンス");
    EXPECT_NE(second->code, first->code);
    ASSERT_TRUE(Save(pc2));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(InFile().size(), 3u);
}

// Edits of different creditors on the two PCs both reach the file; a record this PC did not change
// takes the other PC's edit instead of writing its old copy back.
TEST_F(TwoPcs, EditsOfBothPcsMeetInTheFile) {
    WriteUsers({Row(1, "東京都", "甲"), Row(2, "東京都", "乙"), Row(3, "東京都", "丙")});
    CCreditDatabase pc1, pc2;
    pc1.LoadUserCredits();
    pc2.LoadUserCredits();
    pc1.UserCredits()[0]->phone = "03-1";
    ASSERT_TRUE(Save(pc1));
    pc2.UserCredits()[1]->phone = "06-2";
    pc2.UserCredits()[2]->flags |= 0x2;  // deleted on the second PC
    ASSERT_TRUE(Save(pc2));
    ASSERT_TRUE(Save(pc1));
    EXPECT_EQ(InFile(), (std::vector<std::string>{"1 甲 03-1", "2 乙 06-2", "3 丙"}));
    EXPECT_EQ(pc1.UserCredits()[2]->flags & 0x2, 0x2);
    EXPECT_EQ(pc1.UserCredits()[1]->phone, "06-2");
    EXPECT_TRUE(Boxes().empty());
}

// A file written before with one code on two creditors keeps both through saves of either PC.
TEST_F(TwoPcs, ACodeHeldTwiceInTheFileKeepsBothCreditors) {
    WriteUsers({Row(15, "東京都", "一号"), Row(15, "東京都", "二号")});
    CCreditDatabase pc1, pc2;
    pc1.LoadUserCredits();
    pc2.LoadUserCredits();
    Take(pc2, "三号");
    ASSERT_TRUE(Save(pc2));
    pc1.UserCredits()[1]->phone = "03-2";
    ASSERT_TRUE(Save(pc1));
    std::vector<std::string> file = InFile();
    ASSERT_EQ(file.size(), 3u);
    EXPECT_EQ(file[0], "15 一号");
    EXPECT_EQ(file[1], "15 二号 03-2");
    EXPECT_NE(file[2].find("三号"), std::string::npos);
    EXPECT_TRUE(Boxes().empty());
}

// PC A saves, PC B saves a second later (or within the same second): each PC's company names then
// hold the other's creditor, B's after its own save (which merged A's), A's after a reload. A creditor
// B has not been able to save yet survives A's later save and B's reload, and goes out with B's save.
TEST_F(TwoPcs, EachPcsCompanyNamesShowTheOtherPcsCreditors) {
    auto names = [](CCreditDatabase& pc) {
        std::vector<std::string> out;
        for (INT_PTR i = 0; i < pc.UserCredits().GetSize(); ++i) {
            CString v;
            if (pc.CompanyNames().Lookup(pc.UserCredits()[i]->shortName, v)) out.push_back(v.str());
        }
        return out;
    };
    for (time_t gap : {1, 0}) {
        SCOPED_TRACE(gap);
        CMessageBoxDriver::Instance().Reset();
        WriteUsers({Row(1, "東京都", "共通")});
        StampFile(kStart);
        CCreditDatabase pcA, pcB;
        pcA.Load();
        pcB.Load();
        Take(pcA, "一号ファイナンス");
        ASSERT_TRUE(Save(pcA));
        const time_t savedByA = GetFileTime(Data("USER.LST"));
        Take(pcB, "二号ファイナンス");
        ASSERT_TRUE(Save(pcB));
        StampFile(savedByA + gap);
        EXPECT_EQ(names(pcB), (std::vector<std::string>{"共通", "一号ファイナンス", "二号ファイナンス"}));
        EXPECT_TRUE(pcA.ReloadUserCreditsIfChanged());
        EXPECT_EQ(names(pcA), (std::vector<std::string>{"共通", "一号ファイナンス", "二号ファイナンス"}));
        EXPECT_FALSE(pcA.ReloadUserCreditsIfChanged());

        // B's next creditor finds USER.LST busy; A saves another one meanwhile.
        CCredit* third = Take(pcB, "三号ファイナンス");
        {
            CFile saving;
            ASSERT_TRUE(saving.Open(CString(dir.Path("DATA/USER.LST")), CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
            EXPECT_FALSE(Save(pcB));
        }
        Take(pcA, "四号ファイナンス");
        ASSERT_TRUE(Save(pcA));
        StampFile(savedByA + 10);
        // Both took the same next code: B's creditor moves when B reads A's save.
        const int taken = third->code;
        EXPECT_TRUE(pcB.ReloadUserCreditsIfChanged());
        const int moved = third->code;
        EXPECT_NE(moved, taken);
        EXPECT_EQ(names(pcB), (std::vector<std::string>{"共通", "一号ファイナンス", "二号ファイナンス",
                                                        "四号ファイナンス", "三号ファイナンス"}));
        ASSERT_TRUE(Save(pcB));
        EXPECT_EQ(InFile().size(), 5u);
        ASSERT_EQ(Boxes().size(), 2u);
        EXPECT_EQ(Boxes()[1], CString::Printf("債権者コード%dは他のPCで別の債権者に使われていたため、"
                                              "三号ファイナンスの債権者コードを%dに変更しました。",
                                              taken, moved));
    }
}

// One creditor edited on both PCs: A changes 甲's 電話番号, B 1.5 s later its FAX番号. The file keeps
// both changes, and each PC's list shows the merged record (A's after it reads B's save). Where both
// changed one field (乙's 電話番号), B's value stays and B's clerk is told which value A had; A's clerk
// is told that A's value gave way when A next meets the file, by a reload or by its own next save,
// and only once.
TEST_F(TwoPcs, OneCreditorEditedOnBothPcsKeepsEachPcsChange) {
    for (bool aSavesAgain : {false, true}) {
        SCOPED_TRACE(aSavesAgain ? "A saves again" : "A reloads");
        CMessageBoxDriver::Instance().Reset();
        std::remove(Data("USER.LST.CLASH").c_str());
        CreditRow a = Row(1, "東京都", "甲"), b = Row(2, "東京都", "乙");
        a.branch = b.branch = "本店";
        WriteUsers({a, b});
        StampFile(kStart);
        CCreditDatabase pcA, pcB;
        ASSERT_TRUE(pcA.LoadUserCredits());
        ASSERT_TRUE(pcB.LoadUserCredits());
        pcA.UserCredits()[0]->phone = "03-1111-1111";
        pcA.UserCredits()[1]->phone = "06-1111-1111";
        ASSERT_TRUE(Save(pcA));
        const time_t savedByA = GetFileTime(Data("USER.LST"));
        pcB.UserCredits()[0]->fax = "03-2222-2222";
        pcB.UserCredits()[1]->phone = "06-2222-2222";
        pcB.UserCredits()[1]->address2 = "乙ビル";
        ASSERT_TRUE(Save(pcB));
        StampFile(savedByA + 1);
        auto fields = [](CRecList<CCredit>& list) {
            std::vector<std::string> out;
            for (INT_PTR i = 0; i < list.GetSize(); ++i)
                out.push_back(list[i]->shortName.str() + "|" + list[i]->phone.str() + "|" + list[i]->fax.str() + "|" +
                              list[i]->address2.str());
            return out;
        };
        const std::vector<std::string> merged = {"甲|03-1111-1111|03-2222-2222|", "乙|06-2222-2222||乙ビル"};
        CCreditDatabase onDisk;
        ASSERT_TRUE(onDisk.LoadUserCredits());
        EXPECT_EQ(fields(onDisk.UserCredits()), merged);
        EXPECT_EQ(fields(pcB.UserCredits()), merged);
        const CString toB = "乙 本店の電話番号は他のPCでも変更されていました。"
                            "このPCで入力した「06-2222-2222」を保存し、他のPCの「06-1111-1111」は保存していません。";
        const CString toA = "乙 本店の電話番号は他のPCでも変更されていました。"
                            "他のPCで入力した「06-2222-2222」を保存し、このPCで入力した「06-1111-1111」は保存していません。";
        EXPECT_EQ(Boxes(), (std::vector<CString>{toB}));
        if (aSavesAgain)
            EXPECT_TRUE(Save(pcA));
        else
            EXPECT_TRUE(pcA.ReloadUserCreditsIfChanged());
        EXPECT_EQ(fields(pcA.UserCredits()), merged);
        EXPECT_EQ(Boxes(), (std::vector<CString>{toB, toA}));
        // Told once; B never hears of its own note.
        EXPECT_TRUE(Save(pcA));
        EXPECT_TRUE(Save(pcB));
        StampFile(savedByA + 20);
        pcA.ReloadUserCreditsIfChanged();
        EXPECT_EQ(Boxes().size(), 2u);
    }
}

// Cases on disk in DATA that the debtor list lists header-only, as the main frame holds them.
class TwoPcsWithCases : public TwoPcs {
protected:
    void TearDown() override {
        DebtorAccess().askWhenHeld = nullptr;
        DebtorAccess().readEveryFolder = nullptr;
        TwoPcs::TearDown();
        for (auto& c : cases) delete c;
    }
    // A case whose claims name these creditors (code, short name; branch 本店).
    void AddCase(const char* file, const char* name, const std::vector<std::pair<int, const char*>>& claims,
                 const char* branch = "本店") {
        CCust c;
        c.Name = name;
        c.filePath = CString(dir.Path("DATA")) + "/" + file;
        for (const auto& [code, shortName] : claims) {
            auto* s = new CSaikens;
            s->claimId = code;
            s->credit.code = code;
            s->credit.shortName = shortName;
            s->credit.branchName = branch;
            c.CreditList.Add(s);
        }
        ASSERT_TRUE(c.SaveToFile());
        auto* entry = new CCust;
        ASSERT_TRUE(entry->LoadHeader(c.filePath));
        cases.push_back(entry);
        AppServices().custList->Add(entry);
    }
    // (code, short name) of each claim of the case file as it is.
    std::vector<std::string> ClaimsOnDisk(int i) const { return ClaimsOnDisk(cases[(size_t)i]->filePath); }
    static std::vector<std::string> ClaimsOnDisk(const CString& path) {
        CCust c;
        c.filePath = path;
        c.ReloadIfNewer(true);
        std::vector<std::string> out;
        for (INT_PTR k = 0; k < c.CreditList.GetSize(); ++k)
            out.push_back(std::to_string(c.CreditList[k]->credit.code) + " " + c.CreditList[k]->credit.shortName.str());
        return out;
    }
    std::vector<CCust*> cases;
};

// PC B registers 五号商事 while USER.LST is held by another PC's save: the creditor stays on B, the
// clerk is told so, and a later save takes it out. PC A meanwhile registered 六号ローン under the same
// code. B's later save moves 五号商事 to a new code, and the move reaches every case that names it:
// the case B holds (written when B lets it go) and the cases on disk; a case another PC holds keeps
// the old code, with a word to the clerk.
TEST_F(TwoPcsWithCases, AMovedCodeReachesEveryCaseThatNamesTheCreditor) {
    WriteUsers({Row(1, "東京都", "共通")});
    CCreditDatabase pcA, pcB;
    ASSERT_TRUE(pcA.LoadUserCredits());
    ASSERT_TRUE(pcB.LoadUserCredits());
    CCredit* mine = Take(pcB, "五号商事");
    mine->branchName = "本店";
    const int taken = mine->code;
    AddCase("H.CUS", "見本花子", {{taken, "五号商事"}});
    AddCase("J.CUS", "見本次郎", {{taken, "五号商事"}, {taken, "別件"}});
    AddCase("K.CUS", "見本三郎", {{taken, "五号商事"}});
    AddCase("L.CUS", "見本四郎", {{1, "共通"}});
    AddCase("M.CUS", "見本五郎", {{taken, "別件"}});
    AddCase("N.CUS", "見本六郎", {{1, "五号商事"}});
    {
        CFile saving;
        ASSERT_TRUE(saving.Open(CString(dir.Path("DATA/USER.LST")), CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
        EXPECT_FALSE(Save(pcB));
    }
    EXPECT_EQ(Boxes(), (std::vector<CString>{"USER.LSTは他のPCが使用中のため、保存できませんでした。"
                                             "登録・修正した債権者はこのPCに残し、後で保存します。"}));
    EXPECT_EQ(AppServices().dirtyMask & CCreditDatabase::kDirtyUser, CCreditDatabase::kDirtyUser);
    EXPECT_EQ(Codes(pcB.UserCredits()), (std::vector<int>{1, taken}));

    auto* theirs = new CCredit;
    theirs->code = taken;
    theirs->shortName = "六号ローン";
    theirs->branchName = "本店";
    pcA.UserCredits().Add(theirs);
    ASSERT_TRUE(Save(pcA));

    // B holds 見本花子; another PC holds 見本三郎, and the clerk does not wait for it.
    CCustLock lock;
    ASSERT_NE(lock.Open(0, true), nullptr);
    AppServices().custLock = &lock;
    CFile elsewhere;
    ASSERT_TRUE(elsewhere.Open(cases[2]->filePath, CFile::modeWrite | CFile::shareDenyWrite));
    std::vector<CString> asked;
    DebtorAccess().askWhenHeld = [&](const CString& name) {
        asked.push_back(name);
        return (int)CCustLock::answerCancel;
    };
    CMessageBoxDriver::Instance().Reset();
    ASSERT_TRUE(Save(pcB));
    const int moved = mine->code;
    EXPECT_NE(moved, taken);
    EXPECT_EQ(Boxes(), (std::vector<CString>{
                           CString::Printf("債権者コード%dは他のPCで別の債権者に使われていたため、"
                                           "五号商事 本店の債権者コードを%dに変更しました。",
                                           taken, moved),
                           CString::Printf("債務者[見本三郎]は他のPCで使用中のため、五号商事 本店の債権者コードを%dに"
                                           "変更できませんでした。",
                                           moved)}));
    EXPECT_EQ(asked, (std::vector<CString>{"見本三郎"}));
    lock.Close();
    AppServices().custLock = nullptr;
    elsewhere.Close();
    const std::string m = std::to_string(moved), t = std::to_string(taken);
    EXPECT_EQ(ClaimsOnDisk(0), (std::vector<std::string>{m + " 五号商事"}));
    EXPECT_EQ(ClaimsOnDisk(1), (std::vector<std::string>{m + " 五号商事", t + " 別件"}));
    EXPECT_EQ(ClaimsOnDisk(2), (std::vector<std::string>{t + " 五号商事"}));
    EXPECT_EQ(InFile(), (std::vector<std::string>{"1 共通", t + " 六号ローン", m + " 五号商事"}));
    // The cases that never named the creditor under that code were not read in full.
    EXPECT_TRUE(cases[3]->IsHeaderOnly());
    EXPECT_TRUE(cases[4]->IsHeaderOnly());
    EXPECT_TRUE(cases[5]->IsHeaderOnly());
    EXPECT_EQ(ClaimsOnDisk(4), (std::vector<std::string>{t + " 別件"}));
    EXPECT_EQ(ClaimsOnDisk(5), (std::vector<std::string>{"1 五号商事"}));
}

// A case another PC holds while a command over every case reaches it may leave its path while the
// clerk reads the question (deleted, moved away, moved with another case filed there): the clerk,
// answering 再試行, hears once that it is gone, never also that it is in use or could not be opened,
// and nothing is written to either file.
TEST_F(TwoPcsWithCases, ACaseThatLeftWhileTheClerkWasAskedIsToldOnceAsGone) {
    namespace fs = std::filesystem;
    const struct {
        const char* fate;
        std::function<void(const fs::path& at, const fs::path& away)> leave;
        const char* told;
    } fates[] = {
        {"deleted", [](const fs::path& at, const fs::path&) { fs::remove(at); }, "債務者'見本三郎'はもう一覧にありません"},
        {"moved", [](const fs::path& at, const fs::path& away) { fs::rename(at, away); },
         "債務者'見本三郎'は'処理済'フォルダに移動されています"},
        {"replaced",
         [](const fs::path& at, const fs::path& away) {
             fs::rename(at, away);
             CCust other;
             other.ID = 0x77;
             other.Name = "別件太郎";
             other.filePath = FromNativePath(at.string());
             ASSERT_TRUE(other.SaveToFile());
         },
         "債務者'見本三郎'は'処理済'フォルダに移動されています"},
    };
    const struct {
        const char* caller;
        // Runs the command over every case; returns the names it reports as not changed.
        std::function<std::vector<CString>()> run;
    } callers[] = {
        {"creditor code move",
         [this] {
             WriteUsers({Row(1, "東京都", "共通")});
             CCreditDatabase pcA, pcB;
             EXPECT_TRUE(pcA.LoadUserCredits());
             EXPECT_TRUE(pcB.LoadUserCredits());
             CCredit* mine = Take(pcB, "五号商事");
             mine->branchName = "本店";
             mine->code = 2;
             auto* theirs = new CCredit;
             theirs->code = 2;
             theirs->shortName = "六号ローン";
             theirs->branchName = "本店";
             pcA.UserCredits().Add(theirs);
             EXPECT_TRUE(Save(pcA));
             EXPECT_TRUE(Save(pcB));
             EXPECT_NE(mine->code, 2);
             return std::vector<CString>{};
         }},
        {"head-office repair",
         [] {
             const CStringArray names = RepointCaseHeadOffices([](int id) { return id == 0 ? 5 : id; });
             std::vector<CString> out;
             for (INT_PTR i = 0; i < names.GetSize(); ++i) out.push_back(names[i]);
             return out;
         }},
    };
    for (const auto& caller : callers)
        for (const auto& fate : fates) {
            SCOPED_TRACE(std::string(caller.caller) + ", " + fate.fate);
            for (auto& c : cases) delete c;
            cases.clear();
            AppServices().custList->RemoveAll();
            fs::remove_all(Data(""));
            const CString awayPath = CString(dir.Path("DATA")) + "/処理済/K.CUS";
            const fs::path away(ToNativePath(awayPath));
            fs::create_directories(away.parent_path());
            AddCase("K.CUS", "見本三郎", {{2, "五号商事"}});
            const fs::path at(ToNativePath(cases[0]->filePath));
            // The case's last backup, left beside its path when the case went.
            const fs::path bak(ToNativePath(MakeBakPath(cases[0]->filePath)));
            fs::copy_file(at, bak);
            auto bakBytes = [&bak] {
                std::ifstream in(bak, std::ios::binary);
                return std::string(std::istreambuf_iterator<char>(in), {});
            };
            const std::string bakBefore = bakBytes();
            auto elsewhere = std::make_unique<CFile>();
            ASSERT_TRUE(elsewhere->Open(cases[0]->filePath, CFile::modeWrite | CFile::shareDenyWrite));
            int asked = 0;
            DebtorAccess().askWhenHeld = [&](const CString&) {
                // The other PC lets the case go from its path while the question is up.
                if (asked++ == 0) {
                    elsewhere.reset();
                    fate.leave(at, away);
                }
                return (int)CCustLock::answerRetry;
            };
            CMessageBoxDriver::Instance().Reset();
            const std::vector<CString> notChanged = caller.run();
            EXPECT_EQ(asked, 1);
            std::vector<CString> told;
            for (const CString& b : Boxes())
                if (b.Find("債権者コード") != 0) told.push_back(b);  // the move's own report aside
            EXPECT_EQ(told, (std::vector<CString>{fate.told}));
            EXPECT_TRUE(notChanged.empty());
            // Nothing reached the case where it went, nor the other case at its path.
            if (fs::exists(away)) {
                EXPECT_EQ(ClaimsOnDisk(awayPath), (std::vector<std::string>{"2 五号商事"}));
            }
            if (fs::exists(at)) {
                EXPECT_EQ(ClaimsOnDisk(cases[0]->filePath), (std::vector<std::string>{}));
            }
            EXPECT_TRUE(bakBytes() == bakBefore) << "the backup of the case was written over";
            DebtorAccess().askWhenHeld = nullptr;
        }
}

// The save looks for the moved creditor in the same reading of the cases as for the free code; a
// case changed after that reading, while the clerk reads of the move, is read again and follows the
// creditor: a case written whole (the same length as before, another creditor's name replaced) and a
// case whose save was cut short after its journal (the file as it was, the journal naming the
// creditor).
TEST_F(TwoPcsWithCases, AMoveReachesACaseWrittenAfterTheLookForAFreeCode) {
    struct Change {
        const char* how;
        bool cutShort;
    } const changes[] = {{"written whole", false}, {"save cut short after its journal", true}};
    for (const Change& change : changes) {
        SCOPED_TRACE(change.how);
        // Each change over an office of its own.
        AppServices().custList->RemoveAll();
        for (auto* c : cases) delete c;
        cases.clear();
        for (const auto& e : std::filesystem::directory_iterator(dir / "DATA")) std::filesystem::remove_all(e);
        CMessageBoxDriver::Instance().Reset();
        WriteUsers({Row(1, "東京都", "共通")});
        CCreditDatabase pcA, pcB;
        ASSERT_TRUE(pcA.LoadUserCredits());
        ASSERT_TRUE(pcB.LoadUserCredits());
        CCredit* mine = Take(pcB, "五号商事");
        mine->branchName = "本店";
        const int taken = mine->code;
        AddCase("H.CUS", "見本花子", {{taken, "五号商事"}});
        AddCase("P.CUS", "見本七郎", {{taken, "四号商事"}});
        AddCase("Q.CUS", "見本八郎", {{1, "共通"}});
        auto* theirs = new CCredit;
        theirs->code = taken;
        theirs->shortName = "六号ローン";
        theirs->branchName = "本店";
        pcA.UserCredits().Add(theirs);
        ASSERT_TRUE(Save(pcA));
        bool rewritten = false;
        CMessageBoxDriver::Instance().OnEachMessageBox([&](const CString&) {
            if (rewritten) return;
            rewritten = true;
            CCust c;
            c.Name = "見本七郎";
            c.filePath = cases[1]->filePath;
            auto* s = new CSaikens;
            s->claimId = taken;
            s->credit.code = taken;
            s->credit.shortName = "五号商事";
            s->credit.branchName = "本店";
            c.CreditList.Add(s);
            if (!change.cutShort) {
                ASSERT_TRUE(c.SaveToFile());
                return;
            }
            // A file system that cannot reserve (the case file untouched), the journal's head and
            // image written, then the overwrite fails.
            auto step = std::make_shared<int>(0);
            SetFileFaultForTest([step](size_t) {
                ++*step;
                return *step == 1 ? EOPNOTSUPP : *step == 4 ? EIO : 0;
            });
            EXPECT_THROW(c.SaveToFile(), CFileException);
            SetFileFaultForTest({});
            ASSERT_TRUE(HasJournal(ToNativePath(c.filePath)));
        });
        ASSERT_TRUE(Save(pcB));
        CMessageBoxDriver::Instance().OnEachMessageBox({});
        ASSERT_TRUE(rewritten);
        const int moved = mine->code;
        EXPECT_NE(moved, taken);
        const std::string m = std::to_string(moved);
        EXPECT_EQ(ClaimsOnDisk(0), (std::vector<std::string>{m + " 五号商事"}));
        EXPECT_EQ(ClaimsOnDisk(1), (std::vector<std::string>{m + " 五号商事"}));
        EXPECT_EQ(ClaimsOnDisk(2), (std::vector<std::string>{"1 共通"}));
        EXPECT_TRUE(cases[2]->IsHeaderOnly());
    }
}

// The move reaches a case whose file time lies before this PC registered the creditor (a file
// server whose clock runs behind, a case copied with its time kept) and a case in a folder the debtor
// list has not read.
TEST_F(TwoPcsWithCases, AMovedCodeReachesCasesWhateverTheirTimeAndFolder) {
    WriteUsers({Row(1, "東京都", "共通")});
    CCreditDatabase pcA, pcB;
    ASSERT_TRUE(pcA.LoadUserCredits());
    ASSERT_TRUE(pcB.LoadUserCredits());
    CCredit* mine = Take(pcB, "五号商事");
    mine->branchName = "本店";
    const int taken = mine->code;
    {
        CFile saving;
        ASSERT_TRUE(saving.Open(CString(dir.Path("DATA/USER.LST")), CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
        EXPECT_FALSE(Save(pcB));
    }
    AddCase("H.CUS", "見本花子", {{taken, "五号商事"}});
    const std::string stamped = ToNativePath(cases[0]->filePath);
    const struct timespec yearAgo[2] = {{time(nullptr) - 365 * 24 * 3600, 0}, {time(nullptr) - 365 * 24 * 3600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, stamped.c_str(), yearAgo, 0), 0);
    // 支店 is a folder the list has not read: the program's reading adds its case to the list.
    const CString below = CString(dir.Path("DATA")) + "/支店/I.CUS";
    std::filesystem::create_directories(ToNativePath(CString(dir.Path("DATA")) + "/支店"));
    {
        CCust c;
        c.Name = "見本一郎";
        c.filePath = below;
        auto* s = new CSaikens;
        s->claimId = taken;
        s->credit.code = taken;
        s->credit.shortName = "五号商事";
        s->credit.branchName = "本店";
        c.CreditList.Add(s);
        ASSERT_TRUE(c.SaveToFile());
    }
    DebtorAccess().readEveryFolder = [&](const std::function<bool(int, int)>& step, const std::function<bool(const CString&)>&) {
        for (const CCust* c : cases)
            if (c->filePath == below) return true;
        auto* entry = new CCust;
        EXPECT_TRUE(entry->LoadHeader(below));
        cases.push_back(entry);
        AppServices().custList->Add(entry);
        return !step || step(1, 1);
    };
    auto* theirs = new CCredit;
    theirs->code = taken;
    theirs->shortName = "六号ローン";
    theirs->branchName = "本店";
    pcA.UserCredits().Add(theirs);
    ASSERT_TRUE(Save(pcA));

    CMessageBoxDriver::Instance().Reset();
    ASSERT_TRUE(Save(pcB));
    const int moved = mine->code;
    EXPECT_NE(moved, taken);
    EXPECT_EQ(Boxes(), (std::vector<CString>{CString::Printf("債権者コード%dは他のPCで別の債権者に使われていたため、"
                                                             "五号商事 本店の債権者コードを%dに変更しました。",
                                                             taken, moved)}));
    EXPECT_EQ(ClaimsOnDisk(0), (std::vector<std::string>{std::to_string(moved) + " 五号商事"})) << "a file time a year back";
    EXPECT_EQ(ClaimsOnDisk(below), (std::vector<std::string>{std::to_string(moved) + " 五号商事"})) << "a folder not read";
}

// A code given anew is none that a case names where this PC has read only the case's head: one at the
// top and one in a folder nobody opened, each naming the next codes as a claim or as a creditor.
TEST_F(TwoPcsWithCases, ANewCodeIsNoneThatACaseReadHeaderOnlyNames) {
    WriteUsers({Row(1, "東京都", "共通")});
    const CString below = CString(dir.Path("DATA")) + "/閉じた/J.CUS";
    std::filesystem::create_directories(ToNativePath(CString(dir.Path("DATA")) + "/閉じた"));
    {
        CCust c;
        c.Name = "下位一郎";
        c.filePath = below;
        auto* s = new CSaikens;
        s->claimId = 3;  // on a creditor of another code
        s->credit.code = 5;
        s->credit.shortName = "他社";
        c.CreditList.Add(s);
        ASSERT_TRUE(c.SaveToFile());
    }
    DebtorAccess().readEveryFolder = [&](const std::function<bool(int, int)>& step, const std::function<bool(const CString&)>&) {
        for (const CCust* c : cases)
            if (c->filePath == below) return true;
        auto* entry = new CCust;
        EXPECT_TRUE(entry->LoadHeader(below));
        cases.push_back(entry);
        AppServices().custList->Add(entry);
        return !step || step(1, 1);
    };
    AddCase("T.CUS", "上位花子", {{2, "古い債権者"}});
    {
        CCreditDatabase pc;
        ASSERT_TRUE(pc.LoadUserCredits());
        EXPECT_EQ(pc.NewCreditId(), 4);
    }
    // Another PC takes this PC's code 4 meanwhile: the save moves this PC's creditor past 5.
    CCreditDatabase pcA, pcB;
    ASSERT_TRUE(pcA.LoadUserCredits());
    ASSERT_TRUE(pcB.LoadUserCredits());
    CCredit* mine = Take(pcB, "五号商事");
    ASSERT_EQ(mine->code, 4);
    Take(pcA, "六号ローン");
    ASSERT_TRUE(Save(pcA));
    ASSERT_TRUE(Save(pcB));
    EXPECT_EQ(mine->code, 6);
}

// This PC registers 青山 本店 in 見本一郎 while another PC's save holds USER.LST: the save is refused,
// the claim takes the next code, the case is written naming 青山 under it, and the close's save is
// refused again. Then the program is killed. The other PC registered 赤羽 本店 before the case was
// written, which took the same code. This PC starts again, opens the case and registers a new 電話番号 for 青山 (住所変更 with
// 債権者データベースに登録する). Kept on this PC, 青山 comes back and is saved under a code of its own
// with the case following it; with nothing kept, the case open registers 青山 again from the claim.
// Either way 赤羽's record stays as the other PC saved it and the correction reaches 青山's.
TEST_F(TwoPcsWithCases, ACreditorLeftUnsavedOutlivesACrashAndNeverBecomesAnother) {
    for (bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "kept on this PC" : "nothing kept");
        CMessageBoxDriver::Instance().Reset();
        AppServices().custList->RemoveAll();
        for (auto& c : cases) delete c;
        cases.clear();
        WriteUsers({Row(1, "東京都", "共通")});
        const std::string thisPc = dir / (kept ? "pc-kept" : "pc-none");
        auto startThisPc = [&](CCreditDatabase& pc) {
            if (kept) pc.keepFolder = [thisPc] { return thisPc; };
        };
        int taken = 0;
        CCreditDatabase otherPc;
        {
            CCreditDatabase pc;
            startThisPc(pc);
            ASSERT_TRUE(pc.LoadUserCredits());
            CFile saving;
            ASSERT_TRUE(saving.Open(CString(dir.Path("DATA/USER.LST")),
                                    CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
            CCredit* mine = Take(pc, "青山");
            mine->branchName = "本店";
            taken = mine->code;
            EXPECT_FALSE(Save(pc));
            // Before the case naming 青山 is written, nothing on disk tells the other PC of its code.
            ASSERT_TRUE(otherPc.LoadUserCredits());
            CCredit* theirs = Take(otherPc, "赤羽");
            theirs->branchName = "本店";
            ASSERT_EQ(theirs->code, taken);
            AddCase("A.CUS", "見本一郎", {{taken, "青山"}});
            EXPECT_FALSE(Save(pc));
            EXPECT_EQ(pc.UnsavedCreditorsKept(), kept);
        }  // killed
        ASSERT_TRUE(Save(otherPc));
        CMessageBoxDriver::Instance().Reset();
        CCreditDatabase pc;
        startThisPc(pc);
        CCustLock lock;
        CCust* c = lock.Open(0, true);
        ASSERT_NE(c, nullptr);
        AppServices().custLock = &lock;
        pc.FollowMovedCodes(*c);
        EXPECT_TRUE(c->IsModified());
        CCredit& claimed = c->CreditList[0]->credit;
        const int own = claimed.code;
        EXPECT_NE(own, taken);
        CCredit before;
        before.CopyFrom(claimed);
        claimed.phone = "03-3333-9999";
        EXPECT_TRUE(pc.TakeClaimCorrection(before, claimed));
        EXPECT_EQ(claimed.code, own);
        ASSERT_TRUE(Save(pc));
        lock.Close();
        AppServices().custLock = nullptr;

        const std::string t = std::to_string(taken), o = std::to_string(own);
        EXPECT_EQ(InFile(), (std::vector<std::string>{"1 共通", t + " 赤羽", o + " 青山 03-3333-9999"}));
        EXPECT_EQ(ClaimsOnDisk(0), (std::vector<std::string>{o + " 青山"}));
        if (kept)
            EXPECT_EQ(Boxes(), (std::vector<CString>{
                                   CString::Printf("債権者コード%dは他のPCで別の債権者に使われていたため、"
                                                   "青山 本店の債権者コードを%dに変更しました。",
                                                   taken, own),
                                   "前回USER.LSTに保存できなかった次の債権者を保存しました。\n\n青山 本店（新規登録）"}));
        else
            EXPECT_EQ(Boxes(), (std::vector<CString>{CString::Printf(
                                   "債権者コード%dは別の債権者（赤羽 本店）の登録に使われているため、"
                                   "青山 本店を債権者コード%dで登録し直しました。",
                                   taken, own)}));
        EXPECT_FALSE(pc.UnsavedCreditorsKept());
        EXPECT_TRUE(!std::filesystem::exists(thisPc) || std::filesystem::is_empty(thisPc));
    }
}

// The user record a correction of a claim is registered in. A code that names another creditor is
// a moved code while this creditor's own record stands under another code. With no record of its
// name and branch at all, the code's record is this creditor renamed on another PC only where
// nothing but the names tells them apart, or where the code is the maker's; otherwise the code went
// to another creditor (a registration here never reached USER.LST) and the claim's creditor has no
// record: it is to be registered again.
TEST_F(TwoPcs, AClaimsCorrectionFindsItsCreditorMovedOrRenamed) {
    struct Case {
        const char* what;
        std::vector<CreditRow> file;
        const char* claimPhone;
        int found;  // code of the record found; 0 none
        bool moved;
        bool makerCode = false;
    };
    const char* const phone = "03-5555-0001";
    auto row = [&](int code, const char* name, const char* address = "東京都港区芝1-1", int flags = 0,
                   const char* tel = "03-5555-0001") {
        CreditRow r = Row(code, address, name);
        r.branch = "本店";
        r.flags = flags;
        r.phone = tel;
        return r;
    };
    const Case cases[] = {
        {"same", {row(18, "五号商事")}, phone, 18, false},
        {"moved", {row(18, "六号ローン"), row(19, "五号商事")}, phone, 19, true},
        {"moved, then deleted", {row(18, "六号ローン"), row(19, "五号商事", "東京都港区芝1-1", 0x2)}, phone, 0, true},
        {"renamed on the other PC", {row(18, "五号ファイナンス")}, phone, 18, false},
        {"another creditor under the code", {row(18, "赤羽", "東京都北区赤羽1-1", 0, "03-9999-0001")}, phone, 0, true},
        {"another creditor of the same building, no numbers", {row(18, "赤羽", "東京都港区芝1-1", 0, "")}, "", 0, true},
        {"the maker's code, renamed and moved by the office", {row(18, "五号ファイナンス", "大阪府大阪市", 0, "06-1")}, phone, 18, false, true},
        {"code unknown", {row(17, "共通")}, phone, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteUsers(c.file);
        std::remove(Other("CREDIT.LST").c_str());
        if (c.makerCode) WriteCredits({Row(18, "東京都港区芝1-1", "五号商事")});
        CCreditDatabase pc;
        ASSERT_TRUE(pc.LoadUserCredits());
        CCredit claim;
        claim.code = 18;
        claim.shortName = "五号商事";
        claim.branchName = "本店";
        claim.address1 = "東京都港区芝1-1";
        claim.phone = c.claimPhone;
        bool moved = !c.moved;
        const CCredit* found = pc.FindUserCreditForClaim(claim, &moved);
        EXPECT_EQ(found ? found->code : 0, c.found);
        EXPECT_EQ(moved, c.moved);
    }
}

// The maker's update dropped code 18 from CREDIT.LST and the office's own 赤羽 本店 took it, while
// CREDIT.IDX still describes the CREDIT.LST before the update. A claim naming 青山 本店 under 18 (its
// registration lost) is not taken for 赤羽 renamed: 18 is no maker's code any more.
TEST_F(TwoPcs, ACodeTheMakersListNoLongerHoldsNamesNoRenamedCreditor) {
    WriteBytes(Data("CREDIT.IDX"), AsString(Bytes().u8(1).i32(1600000000).i32(1).i32(18).u8(0).i32(0).b));
    WriteCredits({Row(19, "東京都", "他社")}, 1700000000);
    CreditRow akabane = Row(18, "東京都北区赤羽1-1", "赤羽");
    akabane.branch = "本店";
    akabane.phone = "03-9999-0001";
    WriteUsers({akabane});
    CCreditDatabase pc;
    ASSERT_TRUE(pc.LoadUserCredits());
    CCredit claim;
    claim.code = 18;
    claim.shortName = "青山";
    claim.branchName = "本店";
    claim.address1 = "東京都港区芝1-1";
    claim.phone = "03-5555-0001";
    bool moved = false;
    EXPECT_EQ(pc.FindUserCreditForClaim(claim, &moved), nullptr);
    EXPECT_TRUE(moved);
}

// A creditor kept on this PC because USER.LST could not be made at all (the DATA folder was out of
// reach) comes back at the next read and goes out with it, once the folder takes the file.
TEST_F(TwoPcs, AKeptCreditorComesBackWhereUserLstIsMissing) {
    const std::string thisPc = dir / "pc";
    AppServices().dataFolder = dir.Path("SHARE/DATA");
    {
        CCreditDatabase pc;
        pc.keepFolder = [thisPc] { return thisPc; };
        CCredit* mine = Take(pc, "青山");
        mine->branchName = "本店";
        EXPECT_FALSE(Save(pc));
        EXPECT_TRUE(pc.UnsavedCreditorsKept());
        EXPECT_EQ(pc.UnsavedCreditors(), (std::vector<CString>{"青山 本店（新規登録）"}));
    }
    std::filesystem::create_directories(dir / "SHARE/DATA");
    CMessageBoxDriver::Instance().Reset();
    CCreditDatabase pc;
    pc.keepFolder = [thisPc] { return thisPc; };
    pc.EnsureLoaded();
    ASSERT_EQ(InFile().size(), 1u);
    EXPECT_NE(InFile()[0].find("青山"), std::string::npos);
    EXPECT_EQ(Boxes(), (std::vector<CString>{"前回USER.LSTに保存できなかった次の債権者を保存しました。\n\n青山 本店（新規登録）"}));
    EXPECT_TRUE(std::filesystem::is_empty(thisPc));
}

// The clash notes beside USER.LST are cut short, are not notes at all, or are far larger than any
// notes can be. Neither PC's save stops at them, nor reads more of them than notes can hold: the
// next note takes their place, and the PC whose value gave way is told as always.
TEST_F(TwoPcs, ClashNotesThatCannotBeReadStopNoSave) {
    const struct {
        const char* what;
        std::string bytes;
        uintmax_t size;  // 0: as the bytes are
    } cases[] = {
        {"cut short", std::string("\x01\x05\x00\x00\x00\x02\x00\x00", 8), 0},
        {"not notes", "USER.LST.CLASH", 0},
        {"far too large", std::string("\x01\x01\x00\x00\x00", 5), 15ull << 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CMessageBoxDriver::Instance().Reset();
        std::remove(Data("USER.LST.CLASH").c_str());
        CreditRow a = Row(1, "東京都", "甲"), b = Row(2, "東京都", "乙");
        a.branch = b.branch = "本店";
        WriteUsers({a, b});
        StampFile(kStart);
        CCreditDatabase pcA, pcB;
        ASSERT_TRUE(pcA.LoadUserCredits());
        ASSERT_TRUE(pcB.LoadUserCredits());
        pcA.UserCredits()[1]->phone = "06-1111-1111";
        ASSERT_TRUE(Save(pcA));
        const time_t savedByA = GetFileTime(Data("USER.LST"));
        WriteBytes(Data("USER.LST.CLASH"), c.bytes);
        if (c.size) {
            // Where the file system refuses so large a file, one just past what notes can take.
            std::error_code ec;
            std::filesystem::resize_file(Data("USER.LST.CLASH"), c.size, ec);
            if (ec) std::filesystem::resize_file(Data("USER.LST.CLASH"), (16ull << 20) + 1);
        }
        pcB.UserCredits()[1]->phone = "06-2222-2222";
        ASSERT_TRUE(Save(pcB));
        StampFile(savedByA + 1);
        EXPECT_TRUE(pcA.ReloadUserCreditsIfChanged());
        EXPECT_EQ(Boxes(), (std::vector<CString>{
                               "乙 本店の電話番号は他のPCでも変更されていました。"
                               "このPCで入力した「06-2222-2222」を保存し、他のPCの「06-1111-1111」は保存していません。",
                               "乙 本店の電話番号は他のPCでも変更されていました。"
                               "他のPCで入力した「06-2222-2222」を保存し、このPCで入力した「06-1111-1111」は保存していません。"}));
        EXPECT_LT(std::filesystem::file_size(Data("USER.LST.CLASH")), 4096u);
    }
}

// ---- what this PC keeps of a list USER.LST could not take ----

// The one file a keep folder holds (native path); empty when none.
std::string KeptFileIn(const std::string& folder) {
    std::error_code ec;
    std::string found;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.is_regular_file()) found = e.path().string();
    return found;
}

// A file's size, time and first bytes: what tells that nobody wrote it.
std::string Fingerprint(const std::string& native) {
    std::ifstream in(native, std::ios::binary);
    std::string head(4096, '\0');
    in.read(head.data(), (std::streamsize)head.size());
    head.resize((size_t)in.gcount());
    std::error_code ec;
    return std::to_string(std::filesystem::file_size(native, ec)) + "@" + std::to_string(GetFileTime(native)) + ":" + head;
}

// This PC registers 青山 本店 while another PC's save holds USER.LST: the save is refused and the
// creditor is kept in thisPc. Then the program is killed. Returns the creditor's code.
int KeepAoyamaOnThisPc(const std::string& thisPc, const std::string& userLst) {
    CCreditDatabase pc;
    pc.keepFolder = [thisPc] { return thisPc; };
    pc.LoadUserCredits();
    CFile saving;
    EXPECT_TRUE(saving.Open(FromNativePath(userLst), CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
    auto* rec = new CCredit;
    rec->code = pc.NewCreditId();
    rec->shortName = "青山";
    rec->branchName = "本店";
    rec->officialName = "青山株式会社";
    pc.UserCredits().Add(rec);
    AppServices().dirtyMask |= CCreditDatabase::kDirtyUser;
    EXPECT_FALSE(pc.SaveUserCredits());
    EXPECT_TRUE(pc.UnsavedCreditorsKept());
    return rec->code;
}

// The file this PC kept cannot be taken back: cut short, not a kept list at all, kept for another
// DATA folder, or larger than any kept list can be. The clerk is told at the first read, and the
// file stays as it is through a save that goes out and one that is refused: nothing is merged from
// it and nothing is written over it.
TEST_F(TwoPcs, AKeptFileThatCannotBeTakenBackIsReportedAndLeftAsItIs) {
    enum Damage { cutShort, cutInCodesMark, notAKeptList, anotherDataFolder, tooLarge };
    const struct {
        const char* what;
        Damage damage;
    } cases[] = {
        {"cut short", cutShort},
        // What is left after the lists is too short to be the codes this PC handed out.
        {"cut inside the mark of the codes handed out here", cutInCodesMark},
        {"not a kept list", notAKeptList},
        {"kept for another DATA folder", anotherDataFolder},
        {"larger than any kept list", tooLarge},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CMessageBoxDriver::Instance().Reset();
        WriteUsers({Row(1, "東京都", "共通")});
        const std::string thisPc = dir / ("pc" + std::to_string(n++));
        KeepAoyamaOnThisPc(thisPc, Data("USER.LST"));
        const std::string kept = KeptFileIn(thisPc);
        ASSERT_FALSE(kept.empty());
        switch (c.damage) {
        case cutShort:
            std::filesystem::resize_file(kept, std::filesystem::file_size(kept) - 3);
            break;
        case cutInCodesMark:
            std::filesystem::resize_file(kept, std::filesystem::file_size(kept) - 9);
            break;
        case notAKeptList: {
            std::string bytes = ReadBytes(kept);
            bytes[0] = 7;
            WriteBytes(kept, bytes);
            break;
        }
        case anotherDataFolder: {
            // Kept by this PC for another office's DATA folder, under this folder's name.
            const CString ours = AppServices().dataFolder;
            std::filesystem::create_directories(dir / "DATA2");
            AppServices().dataFolder = dir.Path("DATA2");
            const std::string elsewhere = dir / ("pc-elsewhere" + std::to_string(n));
            WriteBytes(dir / "DATA2/USER.LST", AsString(CreditListBytes({Row(1, "東京都", "共通")})));
            KeepAoyamaOnThisPc(elsewhere, dir / "DATA2/USER.LST");
            AppServices().dataFolder = ours;
            std::filesystem::copy_file(KeptFileIn(elsewhere), kept, std::filesystem::copy_options::overwrite_existing);
            break;
        }
        case tooLarge:
            std::filesystem::resize_file(kept, 300ull << 20);
            break;
        }
        const std::string before = Fingerprint(kept);
        CMessageBoxDriver::Instance().Reset();
        CCreditDatabase pc;
        pc.keepFolder = [thisPc] { return thisPc; };
        ASSERT_TRUE(pc.LoadUserCredits());
        EXPECT_EQ(Boxes(), (std::vector<CString>{CString::Printf(
                               "前回USER.LSTに保存できなかった債権者を%sから読み込めませんでした。このファイルはそのまま残します。",
                               FromNativePath(kept).GetString())}));
        EXPECT_EQ(InFile(), (std::vector<std::string>{"1 共通"}));
        Take(pc, "丙");
        EXPECT_TRUE(Save(pc));
        EXPECT_EQ(Fingerprint(kept), before);
        {
            CFile saving;
            ASSERT_TRUE(saving.Open(Data("USER.LST").c_str(), CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
            Take(pc, "丁");
            EXPECT_FALSE(Save(pc));
        }
        EXPECT_EQ(Fingerprint(kept), before);
        EXPECT_FALSE(pc.UnsavedCreditorsKept());
        ASSERT_EQ(InFile().size(), 2u);
        std::filesystem::remove(kept);
    }
}

// This PC kept 青山; it starts again while USER.LST is damaged and registers 丙, whose save the
// damaged list refuses. The file kept from the run before is not written over: once USER.LST is
// whole again, the next start saves 青山.
TEST_F(TwoPcs, AKeptListOutlivesAStartThatFindsUserLstDamaged) {
    WriteUsers({Row(1, "東京都", "共通")});
    const std::string thisPc = dir / "pc";
    const int code = KeepAoyamaOnThisPc(thisPc, Data("USER.LST"));
    std::vector<uint8_t> damaged = CreditListBytes({Row(1, "東京都", "共通"), Row(2, "東京都", "乙")});
    damaged.resize(damaged.size() - 3);
    WriteBytes(Data("USER.LST"), AsString(damaged));
    {
        CCreditDatabase pc;
        pc.keepFolder = [thisPc] { return thisPc; };
        EXPECT_FALSE(pc.LoadUserCredits());
        Take(pc, "丙");
        EXPECT_FALSE(Save(pc));
        EXPECT_FALSE(pc.UnsavedCreditorsKept());
    }
    WriteUsers({Row(1, "東京都", "共通")});
    CCreditDatabase pc;
    pc.keepFolder = [thisPc] { return thisPc; };
    ASSERT_TRUE(pc.LoadUserCredits());
    EXPECT_EQ(InFile(), (std::vector<std::string>{"1 共通", std::to_string(code) + " 青山"}));
}

// This PC corrected 甲's 電話番号 and registered 青山 while USER.LST was held; the program is killed.
// It starts again while the share is out of reach (no DATA folder, no USER.LST), and is killed once
// more. Back on the share, another PC meanwhile gave 甲 a FAX番号. The next start keeps both PCs'
// changes of 甲 in its one record and registers 青山 once.
TEST_F(TwoPcs, AKeptListOutlivesAStartWhileTheShareIsOutOfReach) {
    CreditRow ko = Row(1, "東京都", "甲");
    ko.branch = "本店";
    ko.official = "甲株式会社";
    WriteUsers({ko});
    const std::string thisPc = dir / "pc";
    {
        CCreditDatabase pc;
        pc.keepFolder = [thisPc] { return thisPc; };
        ASSERT_TRUE(pc.LoadUserCredits());
        pc.UserCredits()[0]->phone = "03-1";
        CFile saving;
        ASSERT_TRUE(saving.Open(Data("USER.LST").c_str(), CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
        Take(pc, "青山")->branchName = "本店";
        EXPECT_FALSE(Save(pc));
        EXPECT_TRUE(pc.UnsavedCreditorsKept());
    }
    std::filesystem::rename(dir / "DATA", dir / "DATA-away");
    {
        CCreditDatabase pc;
        pc.keepFolder = [thisPc] { return thisPc; };
        pc.EnsureLoaded();
        EXPECT_EQ(pc.UserCredits().GetSize(), 2);
    }
    std::filesystem::rename(dir / "DATA-away", dir / "DATA");
    {
        CCreditDatabase otherPc;
        ASSERT_TRUE(otherPc.LoadUserCredits());
        otherPc.UserCredits()[0]->fax = "03-2";
        ASSERT_TRUE(Save(otherPc));
    }
    CMessageBoxDriver::Instance().Reset();
    CCreditDatabase pc;
    pc.keepFolder = [thisPc] { return thisPc; };
    pc.EnsureLoaded();
    CCreditDatabase onDisk;
    ASSERT_TRUE(onDisk.LoadUserCredits());
    std::vector<std::string> records;
    for (INT_PTR i = 0; i < onDisk.UserCredits().GetSize(); ++i) {
        const CCredit& r = *onDisk.UserCredits()[i];
        records.push_back(r.shortName.str() + "|" + r.phone.str() + "|" + r.fax.str());
    }
    EXPECT_EQ(records, (std::vector<std::string>{"甲|03-1|03-2", "青山||"}));
    EXPECT_EQ(Boxes(), (std::vector<CString>{"前回USER.LSTに保存できなかった次の債権者を保存しました。\n\n"
                                             "甲 本店（電話番号の修正）\n青山 本店（新規登録）"}));
    EXPECT_TRUE(std::filesystem::is_empty(thisPc));
}

// This PC's save of 青山 went out, and the program was killed before the file it had kept could go.
// Another PC then gave 青山 a 電話番号. The next start finds 青山 in USER.LST under its code: the
// file's record stands, with the other PC's 電話番号, and there is nothing to tell.
TEST_F(TwoPcs, AKeptCreditorThatWentOutBeforeTheCrashKeepsWhatAnotherPcChangedSince) {
    WriteUsers({Row(1, "東京都", "共通")});
    const std::string thisPc = dir / "pc";
    int code = 0;
    {
        CCreditDatabase pc;
        pc.keepFolder = [thisPc] { return thisPc; };
        ASSERT_TRUE(pc.LoadUserCredits());
        std::string kept;
        {
            CFile saving;
            ASSERT_TRUE(saving.Open(Data("USER.LST").c_str(), CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
            CCredit* mine = Take(pc, "青山");
            mine->branchName = "本店";
            code = mine->code;
            EXPECT_FALSE(Save(pc));
            kept = ReadBytes(KeptFileIn(thisPc));
        }
        const std::string keptAt = KeptFileIn(thisPc);
        ASSERT_TRUE(Save(pc));
        ASSERT_FALSE(std::filesystem::exists(keptAt));
        WriteBytes(keptAt, kept);  // killed before it went
    }
    {
        CCreditDatabase otherPc;
        ASSERT_TRUE(otherPc.LoadUserCredits());
        otherPc.UserCredits()[1]->phone = "03-9";
        ASSERT_TRUE(Save(otherPc));
    }
    CMessageBoxDriver::Instance().Reset();
    CCreditDatabase pc;
    pc.keepFolder = [thisPc] { return thisPc; };
    ASSERT_TRUE(pc.LoadUserCredits());
    EXPECT_EQ(InFile(), (std::vector<std::string>{"1 共通", std::to_string(code) + " 青山 03-9"}));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(std::filesystem::is_empty(thisPc));
}

// This PC registered 青山 本店 while USER.LST was held (kept); a later save is under way when the
// program is killed: after the file was written, or before. Another PC then renames the creditor
// under its code (the save went out), or registers 赤羽 there (it did not). The next start tells
// its own creditor renamed from another one: 青山 is never registered a second time, and 赤羽 never
// becomes 青山.
TEST_F(TwoPcs, AKeptCreditorThatWentOutAndWasRenamedThereIsNotRegisteredAgain) {
    const struct {
        const char* what;
        bool written;
        const char* theirName;
        const char* theirPhone;
    } cases[] = {
        {"written, then renamed there", true, "青山ファイナンス", "03-3333-1111"},
        {"not written, the code taken there", false, "赤羽", "03-9999-0000"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteUsers({Row(1, "東京都", "共通")});
        const std::string thisPc = dir / ("pc" + std::to_string(n++));
        int code = 0;
        {
            CCreditDatabase pc;
            pc.keepFolder = [thisPc] { return thisPc; };
            ASSERT_TRUE(pc.LoadUserCredits());
            CCredit* mine = Take(pc, "青山");
            mine->branchName = "本店";
            mine->phone = "03-3333-1111";
            code = mine->code;
            {
                CFile saving;
                ASSERT_TRUE(saving.Open(Data("USER.LST").c_str(), CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
                EXPECT_FALSE(Save(pc));
            }
            const std::string keptAt = KeptFileIn(thisPc);
            std::string atTheKill;
            bool writing = false;
            SetTempCreatedHookForTest([&](const std::string& name) {
                if (name.find("/.USER.LST.") == std::string::npos) return;
                atTheKill = ReadBytes(keptAt);
                writing = true;
            });
            SetFileFaultForTest([&](size_t) { return writing && !c.written ? EIO : 0; });
            CMessageBoxDriver::Instance().Reset();
            EXPECT_EQ(Save(pc), (BOOL)c.written);
            SetTempCreatedHookForTest(nullptr);
            SetFileFaultForTest(nullptr);
            ASSERT_FALSE(atTheKill.empty());
            WriteBytes(keptAt, atTheKill);  // killed
        }
        {
            CCreditDatabase otherPc;
            ASSERT_TRUE(otherPc.LoadUserCredits());
            CCredit* theirs = otherPc.UserCredits().GetSize() == 2 ? otherPc.UserCredits()[1] : Take(otherPc, "");
            ASSERT_EQ(theirs->code, code);
            theirs->shortName = c.theirName;
            theirs->branchName = "本店";
            theirs->phone = c.theirPhone;
            ASSERT_TRUE(Save(otherPc));
        }
        CMessageBoxDriver::Instance().Reset();
        CCreditDatabase pc;
        pc.keepFolder = [thisPc] { return thisPc; };
        ASSERT_TRUE(pc.LoadUserCredits());
        const std::vector<std::string> file = InFile();
        const std::string at = std::to_string(code);
        if (c.written) {
            EXPECT_EQ(file, (std::vector<std::string>{"1 共通", at + " 青山ファイナンス 03-3333-1111"}));
            EXPECT_TRUE(Boxes().empty());
        } else {
            ASSERT_EQ(file.size(), 3u);
            const std::string moved = file[2].substr(0, file[2].find(' '));
            EXPECT_EQ(file, (std::vector<std::string>{"1 共通", at + " 赤羽 03-9999-0000", moved + " 青山 03-3333-1111"}));
            EXPECT_EQ(Boxes(), (std::vector<CString>{
                                   CString::Printf("債権者コード%dは他のPCで別の債権者に使われていたため、"
                                                   "青山 本店の債権者コードを%sに変更しました。",
                                                   code, moved.c_str()),
                                   "前回USER.LSTに保存できなかった次の債権者を保存しました。\n\n青山 本店（新規登録）"}));
        }
        EXPECT_TRUE(std::filesystem::is_empty(thisPc));
    }
}

// This PC corrected 甲's 電話番号 and 建物名 while USER.LST was held (kept). A later save is under
// way when the program is killed: after the file was written, or before (the write fails), with the
// kept file as the save left it. Another PC then corrects 甲's 電話番号 (or nobody saves meanwhile).
// The next start never writes this PC's old 電話番号 over the later one, and says so; a field nobody
// else changed is saved; a save that never went out, with nobody saving since, is taken back whole.
TEST_F(TwoPcs, AKeptEditThatWentOutIsNeverWrittenBackOverALaterOne) {
    const CString gaveWay = "甲 本店の電話番号はUSER.LSTで「03-2」に変更されていました。前回このPCで入力した「03-1」は保存し直していません。";
    const struct {
        const char* what;
        bool written, otherPcSaves;
        const char* phone;
        std::vector<CString> boxes;
    } cases[] = {
        {"written, then corrected there", true, true, "03-2", {gaveWay}},
        {"written, nobody saved since", true, false, "03-1", {}},
        {"not written, then corrected there", false, true, "03-2",
         {gaveWay, "前回USER.LSTに保存できなかった次の債権者を保存しました。\n\n甲 本店（建物名の修正）"}},
        {"not written, nobody saved since", false, false, "03-1",
         {"前回USER.LSTに保存できなかった次の債権者を保存しました。\n\n甲 本店（建物名・電話番号の修正）"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CreditRow ko = Row(1, "東京都", "甲");
        ko.branch = "本店";
        ko.phone = "03-0";
        WriteUsers({ko});
        const std::string thisPc = dir / ("pc" + std::to_string(n++));
        {
            CCreditDatabase pc;
            pc.keepFolder = [thisPc] { return thisPc; };
            ASSERT_TRUE(pc.LoadUserCredits());
            pc.UserCredits()[0]->phone = "03-1";
            pc.UserCredits()[0]->address2 = "甲ビル";
            {
                CFile saving;
                ASSERT_TRUE(saving.Open(Data("USER.LST").c_str(), CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
                EXPECT_FALSE(Save(pc));
            }
            const std::string keptAt = KeptFileIn(thisPc);
            std::string atTheKill;
            bool writing = false;
            SetTempCreatedHookForTest([&](const std::string& name) {
                if (name.find("/.USER.LST.") == std::string::npos) return;
                atTheKill = ReadBytes(keptAt);
                writing = true;
            });
            SetFileFaultForTest([&](size_t) { return writing && !c.written ? EIO : 0; });
            CMessageBoxDriver::Instance().Reset();
            EXPECT_EQ(Save(pc), (BOOL)c.written);
            SetTempCreatedHookForTest(nullptr);
            SetFileFaultForTest(nullptr);
            ASSERT_FALSE(atTheKill.empty());
            WriteBytes(keptAt, atTheKill);  // killed
        }
        if (c.otherPcSaves) {
            CCreditDatabase otherPc;
            ASSERT_TRUE(otherPc.LoadUserCredits());
            otherPc.UserCredits()[0]->phone = "03-2";
            ASSERT_TRUE(Save(otherPc));
        }
        CMessageBoxDriver::Instance().Reset();
        CCreditDatabase pc;
        pc.keepFolder = [thisPc] { return thisPc; };
        ASSERT_TRUE(pc.LoadUserCredits());
        CCreditDatabase onDisk;
        ASSERT_TRUE(onDisk.LoadUserCredits());
        ASSERT_EQ(onDisk.UserCredits().GetSize(), 1);
        EXPECT_EQ(onDisk.UserCredits()[0]->phone, c.phone);
        EXPECT_EQ(onDisk.UserCredits()[0]->address2, "甲ビル");
        EXPECT_EQ(Boxes(), c.boxes);
        EXPECT_TRUE(std::filesystem::is_empty(thisPc));
    }
}

// A kept file of an earlier build: the first layout notes no save under way and neither layout holds
// the codes handed out here after the lists. Its creditor is saved at the next start.
TEST_F(TwoPcs, AKeptFileOfAnEarlierBuildIsTakenBack) {
    const struct {
        const char* what;
        bool firstLayout;
    } cases[] = {
        {"the first layout", true},
        {"the layout with the save mark", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteUsers({Row(1, "東京都", "共通")});
        const std::string thisPc = dir / ("pc" + std::to_string(n++));
        const int code = KeepAoyamaOnThisPc(thisPc, Data("USER.LST"));
        const std::string kept = KeptFileIn(thisPc);
        std::string bytes = ReadBytes(kept);
        // The codes handed out here: a mark, a count and the one code.
        ASSERT_GE(bytes.size(), 16u);
        bytes.resize(bytes.size() - 16);
        if (c.firstLayout) {
            const CString user = AppServices().dataFolder + "\\USER.LST";
            ASSERT_LT(user.GetLength(), 0xFF);
            const size_t mark = 1 + 1 + (size_t)user.GetLength() + 8 + 1;
            bytes[0] = 1;
            bytes.erase(mark, 1 + 4 * 8);  // the first layout has no save mark
        }
        WriteBytes(kept, bytes);
        CMessageBoxDriver::Instance().Reset();
        CCreditDatabase pc;
        pc.keepFolder = [thisPc] { return thisPc; };
        ASSERT_TRUE(pc.LoadUserCredits());
        EXPECT_EQ(InFile(), (std::vector<std::string>{"1 共通", std::to_string(code) + " 青山"}));
        EXPECT_EQ(Boxes(), (std::vector<CString>{"前回USER.LSTに保存できなかった次の債権者を保存しました。\n\n青山 本店（新規登録）"}));
    }
}

// A CSV import replaces USER.LST whole; its save is refused and the program is killed. Another PC
// then registers 赤羽 本店, which a case may name. The next start writes no import over that list:
// the import is not kept on this PC (the clerk imports the file again).
TEST_F(TwoPcs, AnImportUserLstCouldNotTakeNeverReplacesALaterList) {
    WriteUsers({Row(1, "東京都", "共通")});
    WriteBytes(dir / "in.csv", CString("ID,フラグ,正式名称,支店名,略称,都道府県,郵便番号,住所１,住所２,電話番号,ファックス番号,フラグ,本店ID\r\n"
                                       "23,0,追加株式会社,,追加,東京都,,東京都,,,,0,0\r\n")
                                   .str());
    const std::string thisPc = dir / "pc";
    {
        CCreditDatabase pc;
        pc.keepFolder = [thisPc] { return thisPc; };
        ASSERT_TRUE(pc.LoadUserCredits());
        CFile saving;
        ASSERT_TRUE(saving.Open(Data("USER.LST").c_str(), CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
        CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
        EXPECT_FALSE(pc.ImportUserCreditCsv(dir.Path("in.csv")));
        EXPECT_FALSE(pc.UnsavedCreditorsKept());
    }
    int code = 0;
    {
        CCreditDatabase otherPc;
        CCredit* theirs = Take(otherPc, "赤羽");
        code = theirs->code;
        ASSERT_TRUE(Save(otherPc));
    }
    CCreditDatabase pc;
    pc.keepFolder = [thisPc] { return thisPc; };
    ASSERT_TRUE(pc.LoadUserCredits());
    EXPECT_EQ(InFile(), (std::vector<std::string>{"1 共通", std::to_string(code) + " 赤羽"}));
}

// The CSV import replaces USER.LST as this PC read it. Where another PC saved since (赤羽 registered
// after this PC's read, or while the import's save was refused and the list waited for the next
// save), nothing is replaced and the clerk is told; the list is the file's again, and an import
// tried once more replaces it. A PC that had not read USER.LST yet reads it as the import begins.
TEST_F(TwoPcs, AnImportNeverReplacesAListAnotherPcSavedSinceThisPcReadIt) {
    WriteBytes(dir / "in.csv", CString("ID,フラグ,正式名称,支店名,略称,都道府県,郵便番号,住所１,住所２,電話番号,ファックス番号,フラグ,本店ID\r\n"
                                       "23,0,追加株式会社,,追加,東京都,,東京都,,,,0,0\r\n")
                                   .str());
    const CString refused = "USER.LSTは、このPCで読み込んだ後に他のPCで保存されています。"
                            "置き換えると他のPCの変更が失われるため、取り込んだデータでは置き換えませんでした。"
                            "USER.LSTを確かめてから、もう一度取り込んでください。";
    const CString question = "1件のデータでUSER.LSTを置き換えます。よろしいですか？", done = "ファイルからの読み込みが終わりました";
    enum When { beforeTheImport, whileItsSaveWaits, never };
    const struct {
        const char* what;
        When otherPcSaves;
    } cases[] = {
        {"another PC saved before the import", beforeTheImport},
        {"another PC saved while the import's save waited", whileItsSaveWaits},
        {"nobody saved; this PC had not read the list", never},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteUsers({Row(1, "東京都", "共通")});
        CMessageBoxDriver::Instance().Reset();
        CCreditDatabase pc;
        if (c.otherPcSaves != never) {
            ASSERT_TRUE(pc.LoadUserCredits());
        }
        auto otherPcRegisters = [&] {
            CCreditDatabase otherPc;
            Take(otherPc, "赤羽");
            ASSERT_TRUE(Save(otherPc));
        };
        if (c.otherPcSaves == beforeTheImport) otherPcRegisters();
        CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
        if (c.otherPcSaves == whileItsSaveWaits) {
            {
                CFile saving;
                ASSERT_TRUE(saving.Open(Data("USER.LST").c_str(), CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
                EXPECT_FALSE(pc.ImportUserCreditCsv(dir.Path("in.csv")));
            }
            otherPcRegisters();
            CMessageBoxDriver::Instance().Reset();
            EXPECT_FALSE(Save(pc));
            EXPECT_EQ(Boxes(), (std::vector<CString>{refused}));
        } else if (c.otherPcSaves == beforeTheImport) {
            EXPECT_FALSE(pc.ImportUserCreditCsv(dir.Path("in.csv")));
            EXPECT_EQ(Boxes(), (std::vector<CString>{question, refused, done}));
        }
        if (c.otherPcSaves != never) {
            ASSERT_EQ(InFile().size(), 2u);
            EXPECT_EQ(Codes(pc.UserCredits()), (std::vector<int>{1, pc.UserCredits()[1]->code}));
            EXPECT_EQ(pc.UserCredits()[1]->shortName, "赤羽");
            EXPECT_EQ(AppServices().dirtyMask & CCreditDatabase::kDirtyUser, 0u);
            CMessageBoxDriver::Instance().Reset();
            CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
        }
        EXPECT_TRUE(pc.ImportUserCreditCsv(dir.Path("in.csv")));
        EXPECT_EQ(Boxes(), (std::vector<CString>{question, done}));
        EXPECT_EQ(InFile(), (std::vector<std::string>{"23 追加"}));
    }
}

// An import that another PC's save since this PC's read refused holds nothing of the CSV: the clerk
// is not told of fresh codes for rows repeating a code. The import tried again gives them and says so.
TEST_F(TwoPcs, AnImportAnotherPcRefusedTellsOfNoRenumberedRow) {
    WriteBytes(dir / "in.csv", CString("ID,フラグ,正式名称,支店名,略称,都道府県,郵便番号,住所１,住所２,電話番号,ファックス番号,フラグ,本店ID\r\n"
                                       "23,0,追加株式会社,,追加,東京都,,東京都,,,,0,0\r\n"
                                       "23,0,重複株式会社,,重複,東京都,,東京都,,,,0,0\r\n")
                                   .str());
    const CString question = "2件のデータでUSER.LSTを置き換えます。よろしいですか？", done = "ファイルからの読み込みが終わりました";
    WriteUsers({Row(1, "東京都", "共通")});
    CCreditDatabase pc;
    ASSERT_TRUE(pc.LoadUserCredits());
    {
        CCreditDatabase otherPc;
        Take(otherPc, "赤羽");
        ASSERT_TRUE(Save(otherPc));
    }
    CMessageBoxDriver::Instance().Reset();
    CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
    EXPECT_FALSE(pc.ImportUserCreditCsv(dir.Path("in.csv")));
    ASSERT_EQ(Boxes().size(), 3u);
    EXPECT_EQ(Boxes()[0], question);
    EXPECT_EQ(Boxes()[2], done);
    EXPECT_EQ(InFile().size(), 2u);
    CMessageBoxDriver::Instance().Reset();
    CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
    EXPECT_TRUE(pc.ImportUserCreditCsv(dir.Path("in.csv")));
    EXPECT_EQ(Boxes(), (std::vector<CString>{question, done + "\n債権者コードが重複していた1件には、新しい債権者コードを付けました"}));
    EXPECT_EQ(InFile().size(), 2u);
}

// A head-office remap gave 25 creditors a new 本店ID while USER.LST was held: the save is refused,
// and the list kept. What the clerk reads of them (at the exit, and when the next start saves them)
// names twenty and counts the rest, so that the message stays on the screen.
TEST_F(TwoPcs, ManyUnsavedCreditorsAreNamedTwentyAndCounted) {
    std::vector<CreditRow> rows;
    for (int i = 1; i <= 25; ++i) rows.push_back(Row(i, "東京都", CString::Printf("債権者%02d", i).GetString()));
    WriteUsers(rows);
    const std::string thisPc = dir / "pc";
    std::vector<CString> expected;
    for (int i = 1; i <= 20; ++i) expected.push_back(CString::Printf("債権者%02d（本店IDの修正）", i));
    expected.push_back("ほか5件");
    {
        CCreditDatabase pc;
        pc.keepFolder = [thisPc] { return thisPc; };
        ASSERT_TRUE(pc.LoadUserCredits());
        for (INT_PTR i = 0; i < pc.UserCredits().GetSize(); ++i) pc.UserCredits()[i]->headOfficeId = 15;
        CFile saving;
        ASSERT_TRUE(saving.Open(Data("USER.LST").c_str(), CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
        EXPECT_FALSE(Save(pc));
        EXPECT_EQ(pc.UnsavedCreditors(), expected);
    }
    CMessageBoxDriver::Instance().Reset();
    CCreditDatabase pc;
    pc.keepFolder = [thisPc] { return thisPc; };
    ASSERT_TRUE(pc.LoadUserCredits());
    CString told = "前回USER.LSTに保存できなかった次の債権者を保存しました。\n";
    for (const CString& line : expected) told += "\n" + line;
    EXPECT_EQ(Boxes(), (std::vector<CString>{told}));
}

// Two copies of the program run side by side on this PC (started with /m), over one settings folder
// and one DATA folder. The first keeps 青山, which USER.LST refused. The second's refused save and
// its next save that goes out leave that kept file alone (the second copy keeps nothing: its clerk
// hears so at the exit). The first is then killed: the next start saves 青山.
TEST_F(TwoPcs, TwoCopiesOnOnePcNeverDropEachOthersKeptCreditor) {
    WriteUsers({Row(1, "東京都", "共通")});
    const std::string thisPc = dir / "pc";
    auto first = std::make_unique<CCreditDatabase>();
    CCreditDatabase second;
    first->keepFolder = second.keepFolder = [thisPc] { return thisPc; };
    ASSERT_TRUE(first->LoadUserCredits());
    ASSERT_TRUE(second.LoadUserCredits());
    {
        CFile saving;
        ASSERT_TRUE(saving.Open(Data("USER.LST").c_str(), CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
        Take(*first, "青山")->branchName = "本店";
        EXPECT_FALSE(Save(*first));
        EXPECT_TRUE(first->UnsavedCreditorsKept());
        Take(second, "丙");
        EXPECT_FALSE(Save(second));
        EXPECT_FALSE(second.UnsavedCreditorsKept());
    }
    EXPECT_TRUE(Save(second));
    first.reset();  // killed
    CCreditDatabase pc;
    pc.keepFolder = [thisPc] { return thisPc; };
    ASSERT_TRUE(pc.LoadUserCredits());
    // 丙 went out first under the code both copies took; 青山 moved to one of its own.
    const std::vector<std::string> file = InFile();
    ASSERT_EQ(file.size(), 3u);
    EXPECT_EQ(file[1], "2 丙");
    EXPECT_EQ(file[2].substr(file[2].find(' ')), " 青山");
}

// This PC registers 青山 本店 on day 0 while USER.LST is held; the save is refused and a case is written
// naming 青山 under its code a minute later. The program is killed, starts again on day 3 (the save is
// refused again) and is killed once more. Another PC then registers 赤羽 本店 under the same code. The
// start on day 6 moves 青山 to a code of its own, and the move still reaches the case written on day 0:
// what the kept file says of when this PC first held 青山 unsaved outlives both starts.
TEST_F(TwoPcsWithCases, AMoveAfterTwoCrashesReachesACaseWrittenBeforeTheFirst) {
    constexpr __time64_t kDay0 = 1900000000, kDay = 24 * 60 * 60;
    __time64_t now = kDay0;
    SystemClock::SetNowForTest([&now] { return now; });
    WriteUsers({Row(1, "東京都", "共通")});
    const std::string thisPc = dir / "pc";
    const int taken = KeepAoyamaOnThisPc(thisPc, Data("USER.LST"));
    AddCase("A.CUS", "見本一郎", {{taken, "青山"}});
    const CString caseFile = cases[0]->filePath;
    SetFileTime(ToNativePath(caseFile), kDay0 + 60);
    ASSERT_TRUE(cases[0]->LoadHeader(caseFile));
    now = kDay0 + 3 * kDay;
    {
        CFile saving;
        ASSERT_TRUE(saving.Open(Data("USER.LST").c_str(), CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
        CCreditDatabase pc;
        pc.keepFolder = [thisPc] { return thisPc; };
        pc.LoadUserCredits();
        EXPECT_TRUE(pc.UnsavedCreditorsKept());
    }
    {
        CCreditDatabase otherPc;
        ASSERT_TRUE(otherPc.LoadUserCredits());
        auto* theirs = new CCredit;
        theirs->code = taken;  // its lists gave it the same next code
        theirs->shortName = "赤羽";
        theirs->branchName = "本店";
        otherPc.UserCredits().Add(theirs);
        ASSERT_TRUE(Save(otherPc));
    }
    now = kDay0 + 6 * kDay;
    CMessageBoxDriver::Instance().Reset();
    {
        CCreditDatabase pc;
        pc.keepFolder = [thisPc] { return thisPc; };
        ASSERT_TRUE(pc.LoadUserCredits());
    }
    SystemClock::SetNowForTest({});
    const std::vector<std::string> file = InFile();
    ASSERT_EQ(file.size(), 3u);
    const std::string own = file[2].substr(0, file[2].find(' '));
    EXPECT_EQ(file[2], own + " 青山");
    EXPECT_EQ(ClaimsOnDisk(0), (std::vector<std::string>{own + " 青山"}));
}

// The case's last save was cut short after its journal: the file still holds the case as it was
// (written long ago, not naming 青山), the journal beside it the case naming 青山 under this PC's
// unsaved code. The save that moves 青山 reaches the case as it is meant to be.
TEST_F(TwoPcsWithCases, AMoveReachesACaseWhoseLastSaveWasCutShort) {
    WriteUsers({Row(1, "東京都", "共通")});
    CCreditDatabase pc;
    ASSERT_TRUE(pc.LoadUserCredits());
    CCredit* mine = Take(pc, "青山");
    mine->branchName = "本店";
    const int taken = mine->code;
    AddCase("A.CUS", "見本一郎", {{1, "共通"}});
    {
        CCust whole;
        whole.filePath = cases[0]->filePath;
        ASSERT_EQ(whole.ReloadIfNewer(true), 1);
        auto* s = new CSaikens;
        s->claimId = taken;
        s->credit.code = taken;
        s->credit.shortName = "青山";
        s->credit.branchName = "本店";
        whole.CreditList.Add(s);
        whole.SetModified();
        auto left = std::make_shared<int>(4);  // the reservation, the journal's head and image, then the overwrite
        SetFileFaultForTest([left](size_t) { return --*left == 0 ? EIO : 0; });
        EXPECT_THROW(whole.SaveToFile(), CFileException);
        SetFileFaultForTest({});
    }
    ASSERT_TRUE(HasJournal(ToNativePath(cases[0]->filePath)));
    SetFileTime(ToNativePath(cases[0]->filePath), kStart);
    {
        CCreditDatabase otherPc;
        ASSERT_TRUE(otherPc.LoadUserCredits());
        auto* theirs = new CCredit;
        theirs->code = taken;
        theirs->shortName = "赤羽";
        theirs->branchName = "本店";
        otherPc.UserCredits().Add(theirs);
        ASSERT_TRUE(Save(otherPc));
    }
    CMessageBoxDriver::Instance().Reset();
    ASSERT_TRUE(Save(pc));
    const int own = mine->code;
    ASSERT_NE(own, taken);
    EXPECT_EQ(ClaimsOnDisk(0), (std::vector<std::string>{"1 共通", std::to_string(own) + " 青山"}));
}

// Case files named with "\" as stored, and with "/": a case written under a folder whose name ends in
// a double-byte character with a 0x5C trail byte (表) is reached all the same, and the case this PC
// holds is moved in place, also where a second entry of the list names its file the other way; the
// clerk hears of no case "held elsewhere".
TEST_F(TwoPcsWithCases, AMoveReachesCasesNamedWithEitherSeparator) {
    WriteUsers({Row(1, "東京都", "共通")});
    CCreditDatabase pc;
    ASSERT_TRUE(pc.LoadUserCredits());
    CCredit* mine = Take(pc, "青山");
    mine->branchName = "本店";
    const int taken = mine->code;
    const CString folder = CString(dir.Path("DATA")) + "\\表";
    std::filesystem::create_directories(ToNativePath(folder));
    auto addCase = [&](const CString& path, const char* name) {
        CCust c;
        c.Name = name;
        c.filePath = path;
        auto* s = new CSaikens;
        s->claimId = taken;
        s->credit.code = taken;
        s->credit.shortName = "青山";
        s->credit.branchName = "本店";
        c.CreditList.Add(s);
        ASSERT_TRUE(c.SaveToFile());
        auto* entry = new CCust;
        ASSERT_TRUE(entry->LoadHeader(path));
        cases.push_back(entry);
        AppServices().custList->Add(entry);
    };
    addCase(folder + "\\B.CUS", "見本二郎");
    addCase(CString(dir.Path("DATA")) + "/C.CUS", "見本三郎");
    addCase(CString(dir.Path("DATA")) + "\\C.CUS", "見本三郎");  // the same file, named the other way
    {
        CCreditDatabase otherPc;
        ASSERT_TRUE(otherPc.LoadUserCredits());
        auto* theirs = new CCredit;
        theirs->code = taken;
        theirs->shortName = "赤羽";
        theirs->branchName = "本店";
        otherPc.UserCredits().Add(theirs);
        ASSERT_TRUE(Save(otherPc));
    }
    CCustLock lock;
    CCust* held = lock.Open(1, true);
    ASSERT_NE(held, nullptr);
    ASSERT_TRUE(lock.IsLocked());
    AppServices().custLock = &lock;
    CMessageBoxDriver::Instance().Reset();
    ASSERT_TRUE(Save(pc));
    const int own = mine->code;
    ASSERT_NE(own, taken);
    EXPECT_EQ(held->CreditList[0]->credit.code, own);
    lock.Close();
    AppServices().custLock = nullptr;
    const std::string o = std::to_string(own);
    EXPECT_EQ(ClaimsOnDisk(0), (std::vector<std::string>{o + " 青山"}));
    EXPECT_EQ(ClaimsOnDisk(1), (std::vector<std::string>{o + " 青山"}));
    EXPECT_EQ(Boxes(), (std::vector<CString>{CString::Printf(
                           "債権者コード%dは他のPCで別の債権者に使われていたため、青山 本店の債権者コードを%dに変更しました。",
                           taken, own)}));
}

// Two PCs each keep a creditor of their own under the same code while a third PC's save holds
// USER.LST, each with a case naming it; both are killed. The first to start again saves its creditor
// under the code; the second moves its own to a free code, and its case follows. Neither case is
// given the other PC's creditor.
TEST_F(TwoPcsWithCases, TwoPcsEachWithAKeptCreditorUnderOneCode) {
    WriteUsers({Row(1, "東京都", "共通")});
    const std::string pcA = dir / "pcA", pcB = dir / "pcB";
    int taken = 0;
    {
        CFile saving;
        ASSERT_TRUE(saving.Open(Data("USER.LST").c_str(), CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
        CCreditDatabase a, b;
        a.keepFolder = [pcA] { return pcA; };
        b.keepFolder = [pcB] { return pcB; };
        CCredit* aoyama = Take(a, "青山");
        aoyama->branchName = "本店";
        CCredit* akabane = Take(b, "赤羽");
        akabane->branchName = "本店";
        taken = aoyama->code;
        ASSERT_EQ(akabane->code, taken);
        EXPECT_FALSE(Save(a));
        EXPECT_FALSE(Save(b));
    }
    AddCase("A.CUS", "見本一郎", {{taken, "青山"}});
    AddCase("B.CUS", "見本二郎", {{taken, "赤羽"}});
    CMessageBoxDriver::Instance().Reset();
    {
        CCreditDatabase a;
        a.keepFolder = [pcA] { return pcA; };
        ASSERT_TRUE(a.LoadUserCredits());
    }
    {
        CCreditDatabase b;
        b.keepFolder = [pcB] { return pcB; };
        ASSERT_TRUE(b.LoadUserCredits());
    }
    const std::vector<std::string> file = InFile();
    ASSERT_EQ(file.size(), 3u);
    const std::string t = std::to_string(taken), own = file[2].substr(0, file[2].find(' '));
    EXPECT_EQ(file, (std::vector<std::string>{"1 共通", t + " 青山", own + " 赤羽"}));
    EXPECT_EQ(ClaimsOnDisk(0), (std::vector<std::string>{t + " 青山"}));
    EXPECT_EQ(ClaimsOnDisk(1), (std::vector<std::string>{own + " 赤羽"}));
    EXPECT_TRUE(std::filesystem::is_empty(pcA));
    EXPECT_TRUE(std::filesystem::is_empty(pcB));
}

// 青山, kept on this PC, is moved once while the PC runs (another PC took its code) and once more
// after a crash (a third creditor took the code it was moved to): the case follows it both times,
// and USER.LST holds each creditor once.
TEST_F(TwoPcsWithCases, ACodeMovedTwiceAcrossACrash) {
    WriteUsers({Row(1, "東京都", "共通")});
    const std::string thisPc = dir / "pc";
    auto registerElsewhere = [&](int code, const char* name) {
        CCreditDatabase otherPc;
        ASSERT_TRUE(otherPc.LoadUserCredits());
        auto* theirs = new CCredit;
        theirs->code = code;
        theirs->shortName = name;
        theirs->branchName = "本店";
        otherPc.UserCredits().Add(theirs);
        ASSERT_TRUE(Save(otherPc));
    };
    int taken = 0, first = 0;
    {
        CCreditDatabase pc;
        pc.keepFolder = [thisPc] { return thisPc; };
        ASSERT_TRUE(pc.LoadUserCredits());
        CFile saving;
        ASSERT_TRUE(saving.Open(Data("USER.LST").c_str(), CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
        CCredit* mine = Take(pc, "青山");
        mine->branchName = "本店";
        taken = mine->code;
        EXPECT_FALSE(Save(pc));
        AddCase("A.CUS", "見本一郎", {{taken, "青山"}});
        saving.Close();
        registerElsewhere(taken, "赤羽");
        StampFile(GetFileTime(Data("USER.LST")) + 10);
        CFile again;
        ASSERT_TRUE(again.Open(Data("USER.LST").c_str(), CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
        ASSERT_TRUE(pc.ReloadUserCreditsIfChanged());
        first = mine->code;
        ASSERT_NE(first, taken);
        EXPECT_TRUE(pc.UnsavedCreditorsKept());
    }  // killed
    EXPECT_EQ(ClaimsOnDisk(0), (std::vector<std::string>{std::to_string(first) + " 青山"}));
    registerElsewhere(first, "黒田");
    CMessageBoxDriver::Instance().Reset();
    {
        CCreditDatabase pc;
        pc.keepFolder = [thisPc] { return thisPc; };
        ASSERT_TRUE(pc.LoadUserCredits());
    }
    const std::vector<std::string> file = InFile();
    ASSERT_EQ(file.size(), 4u);
    const std::string second = file[3].substr(0, file[3].find(' '));
    EXPECT_EQ(file, (std::vector<std::string>{"1 共通", std::to_string(taken) + " 赤羽", std::to_string(first) + " 黒田",
                                              second + " 青山"}));
    EXPECT_EQ(ClaimsOnDisk(0), (std::vector<std::string>{second + " 青山"}));
}

// PC A corrects 甲 本店's phone and saves; PC B, which read USER.LST before that, then changes the
// same phone on each path that writes a creditor: 修正… on the list, a claim's correction registered
// in the list (住所変更, the history's correction), and its own correction kept over a refused save
// and taken back at its next start. Each goes through the one merge: B's value stays, B is told
// which value gave way, and A hears of it at its next read, or, where it reads USER.LST no more, as
// it lets the list go at its exit. The address B never touched stays as the file holds it.
TEST_F(TwoPcs, EveryWriterOfACreditorMergesAgainstWhatThisPcLastRead) {
    const std::string thisPc = dir / "pc-b";
    const std::vector<std::pair<const char*, std::function<void(CCreditDatabase&)>>> writers = {
        {"修正…", [](CCreditDatabase& b) {
             b.UserCredits()[0]->phone = "03-2222-2222";
             EXPECT_TRUE(Save(b));
         }},
        {"a claim's correction", [](CCreditDatabase& b) {
             b.ReloadUserCreditsIfChanged();
             CCredit before, after;
             before.CopyFrom(*b.UserCredits()[0]);
             before.phone = "03-0000-0000";  // as the case showed it
             after.CopyFrom(before);
             after.phone = "03-2222-2222";
             EXPECT_TRUE(b.TakeClaimCorrection(before, after));
             EXPECT_TRUE(Save(b));
         }},
        {"kept and taken back", [thisPc](CCreditDatabase& b) {
             b.ClearUserCredits();
             b.keepFolder = [thisPc] { return thisPc; };
             EXPECT_TRUE(b.LoadUserCredits());
             EXPECT_TRUE(b.UserCredits().GetSize() == 1);
         }},
    };
    for (const auto& [what, write] : writers)
    for (bool atExit : {false, true}) {
        SCOPED_TRACE(std::string(what) + (atExit ? ", A exits" : ", A reads again"));
        std::filesystem::remove_all(thisPc);
        std::remove(Data("USER.LST.CLASH").c_str());
        CreditRow kou = Row(1, "東京都台東区上野９丁目", "甲");
        kou.branch = "本店";
        kou.phone = "03-0000-0000";
        WriteUsers({kou});
        StampFile(kStart);
        CCreditDatabase pcA, pcB;
        ASSERT_TRUE(pcA.LoadUserCredits());
        ASSERT_TRUE(pcB.LoadUserCredits());
        if (std::string(what) == "kept and taken back") {
            pcB.keepFolder = [thisPc] { return thisPc; };
            CFile saving;
            ASSERT_TRUE(saving.Open(Data("USER.LST").c_str(), CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
            pcB.UserCredits()[0]->phone = "03-2222-2222";
            EXPECT_FALSE(Save(pcB));
            ASSERT_TRUE(pcB.UnsavedCreditorsKept());
        }
        pcA.UserCredits()[0]->phone = "03-1111-1111";
        ASSERT_TRUE(Save(pcA));
        const time_t savedByA = GetFileTime(Data("USER.LST"));
        CMessageBoxDriver::Instance().Reset();
        write(pcB);
        StampFile(savedByA + 1);
        EXPECT_EQ(InFile(), (std::vector<std::string>{"1 甲 03-2222-2222"}));
        CCreditDatabase onDisk;
        ASSERT_TRUE(onDisk.LoadUserCredits());
        EXPECT_EQ(onDisk.UserCredits()[0]->address1, "東京都台東区上野９丁目");
        const std::vector<CString> toB = Boxes();
        ASSERT_FALSE(toB.empty());
        EXPECT_EQ(toB[0], "甲 本店の電話番号は他のPCでも変更されていました。"
                          "このPCで入力した「03-2222-2222」を保存し、他のPCの「03-1111-1111」は保存していません。");
        CMessageBoxDriver::Instance().Reset();
        if (atExit) {
            pcA.ClearUserCredits();
        } else {
            EXPECT_TRUE(pcA.ReloadUserCreditsIfChanged());
        }
        EXPECT_EQ(Boxes(), (std::vector<CString>{"甲 本店の電話番号は他のPCでも変更されていました。"
                                                 "他のPCで入力した「03-2222-2222」を保存し、このPCで入力した「03-1111-1111」は保存していません。"}));
        // Told once: letting the list go then says nothing more.
        CMessageBoxDriver::Instance().Reset();
        pcA.ClearUserCredits();
        EXPECT_EQ(Boxes(), std::vector<CString>{});
    }
}

// PC A keeps サクラ商事 本店 unsaved (USER.LST held) and is killed. PC B registers モミジ under the code A
// had taken (A's case naming it not written yet), and then サクラ商事 again (a case naming it opened there) under the next one. A's next
// start finds B's サクラ商事: A's creditor and its case go to that record, and USER.LST holds it once.
TEST_F(TwoPcsWithCases, AKeptCreditorGoesToTheSameCreditorAnotherPcRegistered) {
    WriteUsers({Row(1, "東京都", "共通")});
    const std::string thisPc = dir / "pc";
    int taken = 0;
    {
        CCreditDatabase pc;
        pc.keepFolder = [thisPc] { return thisPc; };
        ASSERT_TRUE(pc.LoadUserCredits());
        CFile saving;
        ASSERT_TRUE(saving.Open(Data("USER.LST").c_str(), CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
        CCredit* mine = Take(pc, "サクラ商事");
        mine->branchName = "本店";
        mine->phone = "03-1234-5678";
        taken = mine->code;
        EXPECT_FALSE(Save(pc));
    }
    int again = 0;
    {
        CCreditDatabase otherPc;
        ASSERT_TRUE(otherPc.LoadUserCredits());
        Take(otherPc, "モミジ")->branchName = "本店";
        AddCase("A.CUS", "見本一郎", {{taken, "サクラ商事"}});
        CCredit* twin = Take(otherPc, "サクラ商事");
        twin->branchName = "本店";
        twin->phone = "03-1234-5678";
        again = twin->code;
        ASSERT_TRUE(Save(otherPc));
    }
    CMessageBoxDriver::Instance().Reset();
    CCreditDatabase pc;
    pc.keepFolder = [thisPc] { return thisPc; };
    ASSERT_TRUE(pc.LoadUserCredits());
    const std::string t = std::to_string(taken), a = std::to_string(again);
    EXPECT_EQ(InFile(), (std::vector<std::string>{"1 共通", t + " モミジ", a + " サクラ商事 03-1234-5678"}));
    EXPECT_EQ(ClaimsOnDisk(0), (std::vector<std::string>{a + " サクラ商事"}));
    EXPECT_EQ(Boxes(), (std::vector<CString>{CString::Printf("債権者コード%dは他のPCで別の債権者に使われていたため、"
                                                             "サクラ商事 本店の債権者コードを%dに変更しました。",
                                                             taken, again)}));
}

// PC B registers 甲 駅前支店 and saves after PC A read USER.LST; A then adds the same creditor under
// a code the file leaves free, on each path that adds one: registered from the list, a claim's
// correction registered in the list, and a registration kept over a refused save (then a kill)
// and taken back at A's next start. A's creditor goes to B's record, the case naming it follows,
// and USER.LST holds it once, as B's record has it. The company and the branch tell the creditor:
// B's record at another address or under another telephone number is the same creditor. What A
// typed where B's record is empty (the fax) joins it; where B typed another value, A hears that its
// value gave way.
TEST_F(TwoPcsWithCases, ANewCreditorAnotherPcRegisteredSinceGoesToThatRecord) {
    enum Path { registered, corrected, kept };
    const struct {
        const char* what;
        Path path;
        const char* address;
        const char* phoneOnB;
    } paths[] = {
        {"registered", registered, "東京都新宿区西新宿1-1", "03-1111-2222"},
        {"registered, another address", registered, "大阪府大阪市北区梅田1-1", "03-1111-2222"},
        {"registered, B changed the phone", registered, "東京都新宿区西新宿1-1", "03-5555-6666"},
        {"a claim's correction", corrected, "東京都新宿区西新宿1-1", "03-1111-2222"},
        {"a claim's correction, another address", corrected, "大阪府大阪市北区梅田1-1", "03-1111-2222"},
        {"a claim's correction, B changed the phone", corrected, "東京都新宿区西新宿1-1", "03-5555-6666"},
        {"kept and taken back", kept, "東京都新宿区西新宿1-1", "03-1111-2222"},
        {"kept and taken back, another address", kept, "大阪府大阪市北区梅田1-1", "03-1111-2222"},
        {"kept and taken back, B changed the phone", kept, "東京都新宿区西新宿1-1", "03-5555-6666"},
    };
    const std::string thisPc = dir / "pc";
    for (const auto& c : paths) {
        SCOPED_TRACE(c.what);
        AppServices().custList->RemoveAll();
        for (auto& k : cases) delete k;
        cases.clear();
        std::filesystem::remove_all(thisPc);
        WriteUsers({Row(1, "東京都", "共通")});
        const bool joins = true;
        auto particulars = [](CCredit& r, const char* address) {
            r.shortName = "甲";
            r.branchName = "駅前支店";
            r.officialName = "甲株式会社";
            r.address1 = address;
            r.phone = "03-1111-2222";
        };
        auto pcA = std::make_unique<CCreditDatabase>();
        if (c.path == kept) pcA->keepFolder = [thisPc] { return thisPc; };
        ASSERT_TRUE(pcA->LoadUserCredits());
        int mine = 0;
        auto addMine = [&] {
            auto* rec = new CCredit;
            particulars(*rec, c.address);
            rec->fax = "03-1111-3333";
            rec->code = mine = pcA->NewCreditId();
            pcA->UserCredits().Add(rec);
        };
        if (c.path == kept) {
            CFile saving;
            ASSERT_TRUE(saving.Open(Data("USER.LST").c_str(), CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
            addMine();
            EXPECT_FALSE(Save(*pcA));
            pcA.reset();  // killed
        }
        int twin = 0;
        {
            CCreditDatabase pcB;
            ASSERT_TRUE(pcB.LoadUserCredits());
            auto* rec = new CCredit;
            particulars(*rec, "東京都新宿区西新宿1-1");
            rec->phone = c.phoneOnB;
            rec->code = twin = pcB.NewCreditId() + 3;  // B's cases hold the codes between
            pcB.UserCredits().Add(rec);
            ASSERT_TRUE(Save(pcB));
        }
        CMessageBoxDriver::Instance().Reset();
        if (c.path == registered) {
            addMine();
            AddCase("A.CUS", "見本一郎", {{mine, "甲"}}, "駅前支店");
            ASSERT_TRUE(Save(*pcA));
        } else if (c.path == corrected) {
            CCredit before, after;
            particulars(before, c.address);
            before.code = 900;  // the case's own code for a creditor it does not know
            before.phone.Empty();
            after.CopyFrom(before);
            after.phone = "03-1111-2222";
            after.fax = "03-1111-3333";
            EXPECT_FALSE(pcA->TakeClaimCorrection(before, after));
            mine = pcA->UserCredits()[pcA->UserCredits().GetSize() - 1]->code;
            ASSERT_TRUE(Save(*pcA));
        } else {
            AddCase("A.CUS", "見本一郎", {{mine, "甲"}}, "駅前支店");
            pcA = std::make_unique<CCreditDatabase>();
            pcA->keepFolder = [thisPc] { return thisPc; };
            ASSERT_TRUE(pcA->LoadUserCredits());
        }
        const std::string t = std::to_string(twin), m = std::to_string(mine);
        std::vector<std::string> file = {"1 共通", t + " 甲 " + c.phoneOnB};
        if (!joins) file.push_back(m + " 甲 03-1111-2222");
        EXPECT_EQ(InFile(), file);
        if (c.path != corrected) {
            EXPECT_EQ(ClaimsOnDisk(0), (std::vector<std::string>{(joins ? t : m) + " 甲"}));
        }
        {
            CCreditDatabase reader;
            ASSERT_TRUE(reader.LoadUserCredits());
            const CCredit* joined = nullptr;
            for (INT_PTR i = 0; i < reader.UserCredits().GetSize(); ++i)
                if (reader.UserCredits()[i]->code == twin) joined = reader.UserCredits()[i];
            ASSERT_NE(joined, nullptr);
            EXPECT_EQ(joined->fax, "03-1111-3333");
            EXPECT_EQ(joined->address1, "東京都新宿区西新宿1-1");
        }
        std::vector<CString> boxes;
        if (joins)
            boxes.push_back(CString::Printf("甲 駅前支店は他のPCでも登録されていたため、債権者コードを%dから%dに変更しました。",
                                            mine, twin));
        if (CString(c.address) != "東京都新宿区西新宿1-1")
            boxes.push_back(CString::Printf("甲 駅前支店の住所は他のPCでも登録されていました。"
                                            "他のPCで入力した「東京都新宿区西新宿1-1」を保存し、このPCで入力した「%s」は保存していません。",
                                            c.address));
        if (CString(c.phoneOnB) != "03-1111-2222")
            boxes.push_back(CString::Printf("甲 駅前支店の電話番号は他のPCでも登録されていました。"
                                            "他のPCで入力した「%s」を保存し、このPCで入力した「03-1111-2222」は保存していません。",
                                            c.phoneOnB));
        if (!joins && c.path == kept)
            boxes.push_back("前回USER.LSTに保存できなかった次の債権者を保存しました。\n\n甲 駅前支店（新規登録）");
        // The kept registration reached B's record through the fax.
        if (joins && c.path == kept)
            boxes.push_back("前回USER.LSTに保存できなかった次の債権者を保存しました。\n\n甲 駅前支店（FAX番号の修正）");
        EXPECT_EQ(Boxes(), boxes);
        EXPECT_EQ(pcA->UserCredits().GetSize(), (INT_PTR)file.size());
    }
}

// Both PCs add one creditor under one code before either saves: each corrects the same creditor of
// the maker's list (修正… copies it into USER.LST under its maker code), one of them renaming it, or
// each registers the same creditor and both got the next free code. USER.LST then holds it once, with
// what each PC typed: a field only one PC changed keeps that change; where both typed one field
// differently the later save's value stays and its clerk is told. A maker's code names one creditor
// whatever its name: it is never moved to a code of its own.
TEST_F(TwoPcs, OneCreditorAddedOnBothPcsUnderOneCodeKeepsWhatEachTyped) {
    CreditRow maker = Row(5, "東京都千代田区丸の内1-1", "甲");
    maker.branch = "本店";
    maker.official = "甲株式会社";
    maker.phone = "03-0000-0000";
    maker.fax = "03-9999-9999";
    using Edit = std::function<void(CCredit&)>;
    const Edit phone = [](CCredit& c) { c.phone = "03-1111-1111"; };
    const Edit fax = [](CCredit& c) { c.fax = "03-8888-8888"; };
    const struct {
        const char* what;
        bool fromMaker;
        Edit onA, onB;
        const char* name;  // in the file
        const char* phone;
        const char* fax;
        std::vector<CString> boxes;
    } cases[] = {
        {"a maker's creditor corrected on both", true, phone, fax, "甲", "03-1111-1111", "03-8888-8888", {}},
        {"a maker's creditor renamed on one, corrected on the other", true,
         [](CCredit& c) { c.shortName = "甲ファイナンス"; }, fax, "甲ファイナンス", "03-0000-0000", "03-8888-8888", {}},
        {"a maker's creditor, one field typed on both", true, phone, [](CCredit& c) { c.phone = "03-2222-2222"; }, "甲",
         "03-2222-2222", "03-9999-9999",
         {"甲 本店の電話番号は他のPCでも変更されていました。"
          "このPCで入力した「03-2222-2222」を保存し、他のPCの「03-1111-1111」は保存していません。"}},
        {"registered on both", false, phone, fax, "甲", "03-1111-1111", "03-8888-8888", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CMessageBoxDriver::Instance().Reset();
        std::remove(Data("USER.LST.CLASH").c_str());
        WriteCredits({maker});
        WriteUsers({Row(1, "東京都", "共通")});
        CCreditDatabase pcA, pcB;
        ASSERT_TRUE(pcA.LoadUserCredits());
        ASSERT_TRUE(pcB.LoadUserCredits());
        auto add = [&](CCreditDatabase& pc, const Edit& edit) {
            auto* rec = new CCredit;
            if (c.fromMaker) {
                // As 修正… does: the maker's record on screen takes the clerk's values, and a copy of
                // it goes into USER.LST.
                pc.LoadAllCredits();
                CCredit& shown = *pc.Credits()[0];
                edit(shown);
                rec->CopyFrom(shown);
            } else {
                rec->code = pc.NewCreditId();
                rec->shortName = maker.shortName.c_str();
                rec->branchName = maker.branch.c_str();
                rec->officialName = maker.official.c_str();
                rec->address1 = maker.address1.c_str();
                edit(*rec);
            }
            pc.UserCredits().Add(rec);
            return rec->code;
        };
        const int codeA = add(pcA, c.onA), codeB = add(pcB, c.onB);
        ASSERT_EQ(codeA, codeB);
        ASSERT_TRUE(Save(pcA));
        StampFile(kStart);
        ASSERT_TRUE(Save(pcB));
        StampFile(kStart + 10);
        CCreditDatabase onDisk;
        ASSERT_TRUE(onDisk.LoadUserCredits());
        ASSERT_EQ(onDisk.UserCredits().GetSize(), 2);
        const CCredit& one = *onDisk.UserCredits()[1];
        EXPECT_EQ(one.code, codeA);
        EXPECT_EQ(one.shortName, c.name);
        EXPECT_EQ(one.phone, c.phone);
        EXPECT_EQ(one.fax, c.fax);
        EXPECT_EQ(Boxes(), c.boxes);
        EXPECT_TRUE(pcA.ReloadUserCreditsIfChanged());
        EXPECT_EQ(pcA.UserCredits().GetSize(), 2);
        EXPECT_EQ(pcA.UserCredits()[1]->phone, c.phone);
        EXPECT_EQ(pcA.UserCredits()[1]->fax, c.fax);
    }
}

// This PC corrects 甲 本店 of the maker's list (or registers it under the next free code) while another
// PC's save holds USER.LST: the save is refused, the creditor kept, and the program is killed. Another
// PC then adds the same creditor under the same code with a FAX番号 of its own. The next start joins
// the two: this PC's 電話番号 is saved with the other PC's FAX番号, never dropped for the other PC's
// copy as if this PC's save had gone out.
TEST_F(TwoPcs, AKeptCreditorAnotherPcAddedUnderItsCodeSinceKeepsWhatThisPcTyped) {
    CreditRow maker = Row(5, "東京都千代田区丸の内1-1", "甲");
    maker.branch = "本店";
    maker.phone = "03-0000-0000";
    const std::string thisPc = dir / "pc";
    for (bool fromMaker : {true, false}) {
        SCOPED_TRACE(fromMaker ? "a maker's creditor corrected" : "registered");
        std::filesystem::remove_all(thisPc);
        WriteCredits({maker});
        WriteUsers({Row(1, "東京都", "共通")});
        auto add = [&](CCreditDatabase& pc, bool mine) {
            auto* rec = new CCredit;
            rec->code = fromMaker ? maker.code : pc.NewCreditId();
            rec->shortName = "甲";
            rec->branchName = "本店";
            rec->address1 = maker.address1.c_str();
            rec->phone = mine ? "03-1111-1111" : fromMaker ? "03-0000-0000" : "";
            if (!mine) rec->fax = "03-8888-8888";
            pc.UserCredits().Add(rec);
            return rec->code;
        };
        int code = 0;
        {
            CCreditDatabase pc;
            pc.keepFolder = [thisPc] { return thisPc; };
            ASSERT_TRUE(pc.LoadUserCredits());
            CFile saving;
            ASSERT_TRUE(saving.Open(Data("USER.LST").c_str(), CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
            code = add(pc, true);
            EXPECT_FALSE(Save(pc));
            ASSERT_TRUE(pc.UnsavedCreditorsKept());
        }
        {
            CCreditDatabase otherPc;
            ASSERT_TRUE(otherPc.LoadUserCredits());
            ASSERT_EQ(add(otherPc, false), code);
            ASSERT_TRUE(Save(otherPc));
        }
        CMessageBoxDriver::Instance().Reset();
        CCreditDatabase pc;
        pc.keepFolder = [thisPc] { return thisPc; };
        ASSERT_TRUE(pc.LoadUserCredits());
        CCreditDatabase onDisk;
        ASSERT_TRUE(onDisk.LoadUserCredits());
        ASSERT_EQ(onDisk.UserCredits().GetSize(), 2);
        EXPECT_EQ(onDisk.UserCredits()[1]->code, code);
        EXPECT_EQ(onDisk.UserCredits()[1]->phone, "03-1111-1111");
        EXPECT_EQ(onDisk.UserCredits()[1]->fax, "03-8888-8888");
        EXPECT_EQ(Boxes(), (std::vector<CString>{"前回USER.LSTに保存できなかった次の債権者を保存しました。\n\n甲 本店（電話番号の修正）"}));
    }
}

// An office creditor's code is never given again once USER.LST lost it (an import of a list
// without it): a case on another PC not saved yet, or a backup restored later, may name it. Where
// the list lost it (this PC, the other PC) x who gives the next code (this PC, having read the
// list before; a later start) x how (a new creditor; an imported row without a code).
TEST_F(CreditDb, AnOfficeCreditorsCodeIsNeverGivenAgain) {
    const struct {
        const char* name;
        bool importedHere, laterStart;
        // An older build rewrote the list after the import, without the highest code given: this PC
        // still knows it.
        bool olderBuildAfter = false;
    } cases[] = {
        {"imported here, given here", true, false},
        {"imported here, given at a later start", true, true},
        {"imported on the other PC, given here", false, false},
        {"imported on the other PC, given at a later start", false, true},
        {"imported here, rewritten by an older build, given here", true, false, true},
        {"imported on the other PC, rewritten by an older build, given here", false, false, true},
    };
    WriteBytes(dir / "lacks3.csv", CString("ID,フラグ,正式名称,支店名,略称,都道府県,郵便番号,住所１,住所２,電話番号,ファックス番号,フラグ,本店ID\r\n"
                                           "1,0,甲株式会社,,甲,東京都,,東京都,,,,0,0\r\n"
                                           "2,0,乙株式会社,,乙,東京都,,東京都,,,,0,0\r\n")
                                       .str());
    WriteBytes(dir / "nocode.csv", CString("正式名称,支店名,略称,郵便番号,住所１,住所２,電話番号,ファックス番号,フラグ,本店ID\r\n"
                                           "丁株式会社,,丁,,東京都,,,,0,0\r\n")
                                       .str());
    for (const auto& c : cases)
        for (bool byImport : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (byImport ? " / an imported row" : " / a new creditor"));
            CMessageBoxDriver::Instance().Reset();
            WriteCredits({});
            WriteUsers({Row(1, "東京都", "甲"), Row(2, "東京都", "乙"), Row(3, "東京都", "丙")});
            CCreditDatabase here, there;
            ASSERT_TRUE(here.LoadUserCredits());
            ASSERT_TRUE(there.LoadUserCredits());
            CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
            ASSERT_TRUE((c.importedHere ? here : there).ImportUserCreditCsv(dir.Path("lacks3.csv")));
            if (c.olderBuildAfter) WriteUsers({Row(1, "東京都", "甲"), Row(2, "東京都", "乙")});
            CCreditDatabase later;
            CCreditDatabase& giver = c.laterStart ? later : here;
            if (c.laterStart) ASSERT_TRUE(later.LoadUserCredits());
            else here.BringUserCreditsUpToDate();
            ASSERT_EQ(Codes(giver.UserCredits()), (std::vector<int>{1, 2}));
            if (!byImport) {
                EXPECT_EQ(giver.NewCreditId(), 4);
                continue;
            }
            CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
            ASSERT_TRUE(giver.ImportUserCreditCsv(dir.Path("nocode.csv")));
            ASSERT_EQ(giver.UserCredits().GetSize(), 1);
            EXPECT_EQ(giver.UserCredits()[0]->code, 4);
        }
}

// USER.LST whose highest code given is the last an int holds (a row imported with it): the next
// code is still one no creditor holds. Where it lies (a record; after the records) x how the code
// is given (a new creditor; an imported row without a code).
TEST_F(CreditDb, ACodeAfterTheLastOneAnIntHoldsIsOneNoCreditorHolds) {
    constexpr int kLast = 0x7FFFFFFF;
    WriteBytes(dir / "nocode2.csv",
               CString("正式名称,支店名,略称,郵便番号,住所１,住所２,電話番号,ファックス番号,フラグ,本店ID\r\n"
                       "丁株式会社,,丁,,東京都,,,,0,0\r\n")
                   .str());
    for (bool inTrailer : {false, true})
        for (bool byImport : {false, true}) {
            SCOPED_TRACE(std::string(inTrailer ? "after the records" : "a record") +
                         (byImport ? " / an imported row" : " / a new creditor"));
            CMessageBoxDriver::Instance().Reset();
            WriteCredits({});
            std::vector<uint8_t> users =
                CreditListBytes({Row(1, "東京都", "甲"), Row(inTrailer ? 2 : kLast, "東京都", "乙")});
            if (inTrailer) {
                const char mark[] = "IDSGIVEN";
                users.insert(users.end(), mark, mark + 8);
                for (int b = 0; b < 4; ++b) users.push_back((uint8_t)((unsigned)kLast >> (8 * b)));
            }
            WriteBytes(Data("USER.LST"), AsString(users));
            CCreditDatabase pc;
            ASSERT_TRUE(pc.LoadUserCredits());
            const std::set<int> held = {1, inTrailer ? 2 : kLast};
            if (!byImport) {
                const int code = pc.NewCreditId();
                EXPECT_GE(code, 1);
                EXPECT_FALSE(held.count(code));
                continue;
            }
            CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
            ASSERT_TRUE(pc.ImportUserCreditCsv(dir.Path("nocode2.csv")));
            ASSERT_EQ(pc.UserCredits().GetSize(), 1);
            EXPECT_GE(pc.UserCredits()[0]->code, 1);
        }
}

TEST_F(CreditDb, NewCreditIdAvoidsEveryKnownCode) {
    for (int i = 0; i < 3; ++i) db.UserCredits().Add(new CCredit);
    for (int i = 0; i < 10; ++i) db.Credits().Add(new CCredit);
    EXPECT_EQ(db.NewCreditId(), 14);
    db.UserCredits()[0]->code = 15;
    db.Credits()[0]->code = 14;
    EXPECT_EQ(db.NewCreditId(), 16);
    // A maker code of another prefecture (only in the file) and a claim of a case.
    WriteCredits({Row(16, "沖縄県")});
    EXPECT_EQ(db.NewCreditId(), 17);
    CCust cust;
    cust.Name = "山田太郎";
    CSaikens* s = new CSaikens;
    s->claimId = 17;
    cust.CreditList.Add(s);
    cust.CreditList.Add(nullptr);
    AppServices().custList->Add(&cust);
    EXPECT_EQ(db.NewCreditId(), 18);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "山田太郎の共通処理・債権者情報が破損しています。");
    AppServices().custList->RemoveAll();
}

TEST_F(CreditDb, NameMapsPreferTheUserRecordAndSkipHiddenOnes) {
    WriteCredits({Row(1, "東京都", "同名"), Row(2, "東京都", "隠す"), Row(3, "東京都", "消した")});
    Targets({"東京都"});
    db.LoadCreditList();
    db.Credits()[2]->flags = 0x2;
    db.FindIndexEntry(2)->mark = 1;
    CreditRow u = Row(100, "東京都", "同名");
    u.flags = 0x40;
    WriteUsers({u});
    db.LoadUserCredits();
    db.BuildCompanyNameMaps();
    CString v;
    EXPECT_TRUE(db.CompanyNames().Lookup("同名", v));
    EXPECT_FALSE(db.CompanyNames().Lookup("隠す", v));
    EXPECT_TRUE(db.DeletedNames().Lookup("消した", v));
    int flags = 0;
    ASSERT_TRUE(db.NameFlags().Lookup("同名", flags));
    EXPECT_EQ(flags, 0x40);
}

TEST_F(CreditDb, RenameCompanyRenamesBothListsAndWritesBoth) {
    WriteCredits({Row(1, "東京都", "旧名"), Row(2, "大阪府", "旧名")});
    WriteUsers({Row(50, "東京都", "旧名")});
    Targets({"東京都"});
    db.LoadCreditList();
    db.LoadUserCredits();
    db.RenameCompany("旧名", "新名", "新名株式会社");
    CCreditDatabase back;
    back.LoadAllCredits();
    back.LoadUserCredits();
    ASSERT_EQ(back.Credits().GetSize(), 2);
    EXPECT_EQ(back.Credits()[1]->shortName, "新名");
    EXPECT_EQ(back.Credits()[1]->officialName, "新名株式会社");
    EXPECT_EQ(back.UserCredits()[0]->shortName, "新名");
    EXPECT_TRUE(db.IsAllLoaded());
}

// ---- index ----

class CreditIndex : public CreditDb {};

TEST_F(CreditIndex, EighteenByteFileRoundTrips) {
    Bytes file = Bytes().u8(1).i32(1700000000).i32(1).i32(500).u8(1).i32(12);
    ASSERT_EQ(file.b.size(), 18u);
    WriteBytes(Data("CREDIT.IDX"), AsString(file.b));
    ASSERT_TRUE(db.LoadIndex());
    CMyIndex* e = db.FindIndexEntry(500);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->mark, 1);
    EXPECT_EQ(e->headOfficeId, 12);
    EXPECT_EQ(db.Index().sourceTime.GetTime(), 1700000000);
    std::remove(Data("CREDIT.IDX").c_str());
    ASSERT_TRUE(db.SaveIndex());
    EXPECT_EQ(ReadBytes(Data("CREDIT.IDX")), AsString(file.b));
    EXPECT_FALSE(db.ReloadIndexIfChanged());
}

TEST_F(CreditIndex, DuplicatesLongTimesAndDamage) {
    // The later entry of a code wins; the extended time form is read.
    WriteBytes(Data("CREDIT.IDX"),
               AsString(Bytes().u8(1).u32(0x8000000A).i64(1700000001).i32(2).i32(500).u8(0).i32(1).i32(500).u8(1).i32(2).b));
    ASSERT_TRUE(db.LoadIndex());
    EXPECT_EQ(db.FindIndexEntry(500)->headOfficeId, 2);
    EXPECT_EQ(db.Index().sourceTime.GetTime(), 1700000001);
    EXPECT_TRUE(Boxes().empty());
    // Cut inside the second entry: the first stays, a rebuild is flagged.
    WriteBytes(Data("CREDIT.IDX"), AsString(Bytes().u8(1).i32(5).i32(2).i32(7).u8(0).i32(1).i32(8).u8(0).b));
    ASSERT_TRUE(db.LoadIndex());
    EXPECT_EQ(db.Index().entries.GetSize(), 1);
    EXPECT_TRUE(db.RebuildIndexFlagged());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "CREDIT.IDXが破損していました。");
}

TEST_F(CreditIndex, RebuildKeepsTheOfficesDecisions) {
    WriteBytes(Data("CREDIT.IDX"),
               AsString(Bytes().u8(1).i32(1600000000).i32(2).i32(5).u8(1).i32(77).i32(9).u8(0).i32(3).b));
    CreditRow five = Row(5, "東京都");
    five.headOffice = 1;
    CreditRow six = Row(6, "大阪府");
    six.headOffice = 44;
    WriteCredits({five, six}, 1700000000);
    Targets({"東京都"});
    db.Load();
    ASSERT_EQ(db.Index().entries.GetSize(), 2);
    EXPECT_EQ(db.FindIndexEntry(5)->mark, 1);
    EXPECT_EQ(db.FindIndexEntry(5)->headOfficeId, 77);
    EXPECT_EQ(db.FindIndexEntry(6)->headOfficeId, 44);
    EXPECT_EQ(db.FindIndexEntry(9), nullptr);
    EXPECT_EQ(db.Index().sourceTime.GetTime(), 1700000000);
    EXPECT_TRUE(AppServices().dirtyMask & CCreditDatabase::kDirtyIndex);
    EXPECT_FALSE(db.RebuildIndexFlagged());
}

// Two PCs hide maker creditors in CREDIT.IDX: A saves, B reads A's and saves its own a second later
// or within the same second. A then reads B's: a creditor hidden on B never shows again on A, nor
// comes back with A's next save.
TEST_F(CreditIndex, AnIndexTheOtherPcSavedJustAfterIsRead) {
    for (time_t gap : {1, 0}) {
        SCOPED_TRACE(gap);
        WriteBytes(Data("CREDIT.IDX"),
                   AsString(Bytes().u8(1).i32(0).i32(2).i32(500).u8(0).i32(0).i32(501).u8(0).i32(0).b));
        SetFileTime(Data("CREDIT.IDX"), 1700000000);
        CCreditDatabase pcA, pcB;
        ASSERT_TRUE(pcA.LoadIndex());
        ASSERT_TRUE(pcB.LoadIndex());
        pcA.FindIndexEntry(500)->mark = 1;
        ASSERT_TRUE(pcA.SaveIndex());
        const time_t savedByA = GetFileTime(Data("CREDIT.IDX"));
        EXPECT_TRUE(pcB.ReloadIndexIfChanged());
        pcB.FindIndexEntry(501)->mark = 1;
        ASSERT_TRUE(pcB.SaveIndex());
        SetFileTime(Data("CREDIT.IDX"), savedByA + gap);
        EXPECT_TRUE(pcA.ReloadIndexIfChanged());
        EXPECT_EQ(pcA.FindIndexEntry(501)->mark, 1);
        EXPECT_FALSE(pcA.ReloadIndexIfChanged());
    }
}

// PC A and PC B read CREDIT.IDX; A then changes an entry and saves. B, which has not read A's save,
// changes an entry of its own: a maker creditor deleted (hidden) or corrected (hidden, its head
// office set), another's head office, or A's own entry in its other field. B saves, or first meets
// A's file by a reload and then saves. The file and both PCs keep both changes: a decision of one PC
// is never written back over by another PC's older copy. Where both set one field, B's stays.
TEST_F(CreditIndex, DecisionsOfTwoPcsMeetInTheIndex) {
    struct Entry {
        int code, mark, head;
    };
    auto file = [](const std::vector<Entry>& entries) {
        Bytes b = Bytes().u8(1).i32(1700000000).i32((int32_t)entries.size());
        for (const Entry& e : entries) b.i32(e.code).u8((uint8_t)e.mark).i32(e.head);
        return AsString(b.b);
    };
    auto entries = [](CCreditDatabase& pc) {
        // "code mark head office" of each entry, "code -" where it is gone.
        std::vector<std::string> out;
        for (int code : {500, 501, 502}) {
            const CMyIndex* e = pc.FindIndexEntry(code);
            out.push_back(std::to_string(code) +
                          (e ? " " + std::to_string(e->mark) + " " + std::to_string(e->headOfficeId) : " -"));
        }
        return out;
    };
    using Change = std::function<void(CCreditDatabase&)>;
    const Change hide500 = [](CCreditDatabase& pc) { pc.FindIndexEntry(500)->mark = 1; };
    const struct {
        const char* what;
        Change onA, onB;
        std::vector<std::string> both;
    } cases[] = {
        {"each hides a creditor", hide500, [](CCreditDatabase& pc) { pc.FindIndexEntry(501)->mark = 1; },
         {"500 1 3", "501 1 4", "502 0 5"}},
        {"B corrects another", hide500,
         [](CCreditDatabase& pc) {
             pc.FindIndexEntry(502)->mark = 1;
             pc.FindIndexEntry(502)->headOfficeId = 9;
         },
         {"500 1 3", "501 0 4", "502 1 9"}},
        {"A's head office, B hides the same", [](CCreditDatabase& pc) { pc.FindIndexEntry(500)->headOfficeId = 7; },
         hide500, {"500 1 7", "501 0 4", "502 0 5"}},
        {"both set one head office", [](CCreditDatabase& pc) { pc.FindIndexEntry(501)->headOfficeId = 7; },
         [](CCreditDatabase& pc) { pc.FindIndexEntry(501)->headOfficeId = 8; },
         {"500 0 3", "501 0 8", "502 0 5"}},
    };
    for (bool reloadFirst : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (reloadFirst ? ", B reloads first" : ""));
            WriteBytes(Data("CREDIT.IDX"), file({{500, 0, 3}, {501, 0, 4}, {502, 0, 5}}));
            SetFileTime(Data("CREDIT.IDX"), 1700000000);
            CCreditDatabase pcA, pcB;
            ASSERT_TRUE(pcA.LoadIndex());
            ASSERT_TRUE(pcB.LoadIndex());
            c.onA(pcA);
            ASSERT_TRUE(pcA.SaveIndex());
            SetFileTime(Data("CREDIT.IDX"), 1700000010);
            c.onB(pcB);
            if (reloadFirst) {
                EXPECT_TRUE(pcB.ReloadIndexIfChanged());
                EXPECT_EQ(entries(pcB), c.both);
            }
            ASSERT_TRUE(pcB.SaveIndex());
            SetFileTime(Data("CREDIT.IDX"), 1700000020);
            CCreditDatabase onDisk;
            ASSERT_TRUE(onDisk.LoadIndex());
            EXPECT_EQ(entries(onDisk), c.both);
            EXPECT_EQ(entries(pcB), c.both);
            EXPECT_TRUE(pcA.ReloadIndexIfChanged());
            EXPECT_EQ(entries(pcA), c.both);
        }
    }
}

// No CREDIT.IDX yet: both PCs build one from the maker's list. B saves its own first; A then hides
// a creditor (or gives it a head office) in the index it built and saves: A's decision stands beside
// B's index, and what B decided meanwhile for another creditor stays too.
TEST_F(CreditIndex, ADecisionInAnIndexThisPcBuiltMeetsOneAnotherPcSaved) {
    CreditRow five = Row(500, "東京都", "甲"), six = Row(501, "東京都", "乙");
    five.headOffice = 3;
    six.headOffice = 4;
    WriteCredits({five, six});
    Targets({"東京都"});
    CCreditDatabase pcA, pcB;
    pcA.Load();
    pcB.Load();
    ASSERT_NE(pcA.FindIndexEntry(500), nullptr);
    pcB.FindIndexEntry(501)->mark = 1;
    ASSERT_TRUE(pcB.SaveIndex());
    SetFileTime(Data("CREDIT.IDX"), 1700000010);
    pcA.FindIndexEntry(500)->mark = 1;
    pcA.FindIndexEntry(500)->headOfficeId = 7;
    ASSERT_TRUE(pcA.SaveIndex());
    CCreditDatabase onDisk;
    ASSERT_TRUE(onDisk.LoadIndex());
    ASSERT_NE(onDisk.FindIndexEntry(500), nullptr);
    EXPECT_EQ(onDisk.FindIndexEntry(500)->mark, 1);
    EXPECT_EQ(onDisk.FindIndexEntry(500)->headOfficeId, 7);
    EXPECT_EQ(onDisk.FindIndexEntry(501)->mark, 1);
    EXPECT_EQ(onDisk.FindIndexEntry(501)->headOfficeId, 4);
}

// Three PCs and the maker's update: PC A read CREDIT.IDX as the old list left it and chose a head office
// for code 500; the maker's new CREDIT.LST arrives, and PC C, which read it, chooses another for 500 and
// saves. A saves afterwards, having read the new list in between or not, and whether C saved before or
// after A read it. A's choice was made against the older list: C's, made against the newer one, holds in
// the file and on both PCs, and A's clerk is told that A's choice was not saved.
TEST_F(CreditIndex, AChoiceMadeAgainstAnOlderListGivesWayToOneMadeAgainstTheNewer) {
    const auto indexFile = [](time_t source, int head) {
        return AsString(Bytes().u8(1).i32((int32_t)source).i32(2).i32(500).u8(0).i32(head).i32(501).u8(0).i32(4).b);
    };
    const struct {
        const char* what;
        bool readsNewList, cSavesFirst;
    } cases[] = {
        {"A saves without reading the new list", false, true},
        {"A reads the new list after C saved", true, true},
        {"A reads the new list before C saves", true, false},
    };
    CreditRow five = Row(500, "東京都", "甲"), six = Row(501, "東京都", "乙");
    five.headOffice = 3;
    six.headOffice = 4;
    Targets({"東京都"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CMessageBoxDriver::Instance().Reset();
        std::remove(Data("CREDIT.IDX.CLASH").c_str());
        WriteCredits({five, six}, 1700000000);
        WriteBytes(Data("CREDIT.IDX"), indexFile(1700000000, 3));
        SetFileTime(Data("CREDIT.IDX"), 1700000000);
        CCreditDatabase pcA;
        pcA.Load();
        pcA.FindIndexEntry(500)->headOfficeId = 7;
        // The maker's update: a new CREDIT.LST.
        WriteCredits({five, six}, 1700100000);
        const auto cChooses = [&] {
            CCreditDatabase pcC;
            pcC.Load();
            ASSERT_EQ(pcC.Index().sourceTime.GetTime(), 1700100000);
            pcC.FindIndexEntry(500)->headOfficeId = 8;
            ASSERT_TRUE(pcC.SaveIndex());
            SetFileTime(Data("CREDIT.IDX"), GetFileTime(Data("CREDIT.IDX")) + 10);
        };
        if (c.cSavesFirst) cChooses();
        if (c.readsNewList) pcA.Load();
        if (!c.cSavesFirst) cChooses();
        ASSERT_TRUE(pcA.SaveIndex());
        CCreditDatabase onDisk;
        ASSERT_TRUE(onDisk.LoadIndex());
        EXPECT_EQ(onDisk.FindIndexEntry(500)->headOfficeId, 8);
        EXPECT_EQ(onDisk.FindIndexEntry(501)->headOfficeId, 4);
        EXPECT_EQ(pcA.FindIndexEntry(500)->headOfficeId, 8);
        EXPECT_EQ(Boxes(), std::vector<CString>{"甲の本店IDは他のPCでも変更されていました。他のPCで入力した「8」を保存し、"
                                                "このPCで入力した「7」は保存していません。"});
    }
}

// The other way about: C chose a head office for 500 against the old list and saved; A, which read the
// maker's new list, chooses another and saves. A's choice holds and A's clerk is told; C's clerk hears at
// C's next read of the index that C's choice was not saved.
TEST_F(CreditIndex, AChoiceMadeAgainstTheNewerListHoldsAndBothPcsAreTold) {
    CreditRow five = Row(500, "東京都", "甲"), six = Row(501, "東京都", "乙");
    five.headOffice = 3;
    six.headOffice = 4;
    Targets({"東京都"});
    WriteCredits({five, six}, 1700000000);
    WriteBytes(Data("CREDIT.IDX"),
               AsString(Bytes().u8(1).i32(1700000000).i32(2).i32(500).u8(0).i32(3).i32(501).u8(0).i32(4).b));
    SetFileTime(Data("CREDIT.IDX"), 1700000000);
    CCreditDatabase pcC, pcA;
    pcC.Load();
    WriteCredits({five, six}, 1700100000);
    pcA.Load();
    pcC.FindIndexEntry(500)->headOfficeId = 8;
    ASSERT_TRUE(pcC.SaveIndex());
    SetFileTime(Data("CREDIT.IDX"), GetFileTime(Data("CREDIT.IDX")) + 10);
    pcA.FindIndexEntry(500)->headOfficeId = 7;
    ASSERT_TRUE(pcA.SaveIndex());
    SetFileTime(Data("CREDIT.IDX"), GetFileTime(Data("CREDIT.IDX")) + 10);
    CCreditDatabase onDisk;
    ASSERT_TRUE(onDisk.LoadIndex());
    EXPECT_EQ(onDisk.FindIndexEntry(500)->headOfficeId, 7);
    EXPECT_EQ(Boxes(), std::vector<CString>{"甲の本店IDは他のPCでも変更されていました。このPCで入力した「7」を保存し、"
                                            "他のPCの「8」は保存していません。"});
    CMessageBoxDriver::Instance().Reset();
    EXPECT_TRUE(pcC.ReloadIndexIfChanged());
    EXPECT_EQ(pcC.FindIndexEntry(500)->headOfficeId, 7);
    EXPECT_EQ(Boxes(), std::vector<CString>{"甲の本店IDは他のPCでも変更されていました。他のPCで入力した「7」を保存し、"
                                            "このPCで入力した「8」は保存していません。"});
}

TEST_F(CreditIndex, SaveAsksWhileAnotherPcWrites) {
    CFile other;
    WriteBytes(Data("CREDIT.IDX"), AsString(Bytes().u8(1).i32(0).i32(0).b));
    ASSERT_TRUE(other.Open(CString(dir.Path("DATA/CREDIT.IDX")), CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
    AppServices().dirtyMask = CCreditDatabase::kDirtyIndex;
    CMessageBoxDriver::Instance().AnswerMessageBox(IDRETRY);
    CMessageBoxDriver::Instance().AnswerMessageBox(IDCANCEL);
    EXPECT_FALSE(db.SaveIndex());
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0], "CREDIT.IDXは、他のユーザーが保存処理中です。しばらく待って再試行してください");
    EXPECT_EQ(CMessageBoxDriver::Instance().MessageBoxes()[0].Buttons(), (UINT)MB_RETRYCANCEL);
    EXPECT_EQ(AppServices().dirtyMask, CCreditDatabase::kDirtyIndex);
    other.Close();
    EXPECT_TRUE(db.SaveIndex());
    EXPECT_EQ(AppServices().dirtyMask, 0u);
}

}  // namespace

// PC B registers 五号商事 while PC A registered it too under another code; B's save joins B's
// creditor to A's record while another PC holds a case naming B's code, which keeps it. No record
// holds that code any more: the case follows the creditor to A's record when it is next opened, and
// a correction of its particulars then reaches that record instead of registering a third one.
TEST_F(TwoPcsWithCases, ACaseHeldAtAJoiningFollowsTheCreditorWhenNextOpened) {
    WriteUsers({Row(1, "東京都", "共通")});
    CCreditDatabase pcA, pcB;
    ASSERT_TRUE(pcA.LoadUserCredits());
    ASSERT_TRUE(pcB.LoadUserCredits());
    auto* twin = new CCredit;
    twin->code = 50;
    twin->shortName = "五号商事";
    twin->branchName = "本店";
    twin->address1 = "東京都";
    pcA.UserCredits().Add(twin);
    ASSERT_TRUE(Save(pcA));
    CCredit* mine = Take(pcB, "五号商事");
    mine->branchName = "本店";
    const int taken = mine->code;
    ASSERT_NE(taken, 50);
    AddCase("H.CUS", "見本花子", {{taken, "五号商事"}});
    {
        CFile elsewhere;
        ASSERT_TRUE(elsewhere.Open(cases[0]->filePath, CFile::modeWrite | CFile::shareDenyWrite));
        DebtorAccess().askWhenHeld = [](const CString&) { return (int)CCustLock::answerCancel; };
        ASSERT_TRUE(Save(pcB));
    }
    EXPECT_EQ(InFile(), (std::vector<std::string>{"1 共通", "50 五号商事"}));
    EXPECT_EQ(ClaimsOnDisk(0), (std::vector<std::string>{std::to_string(taken) + " 五号商事"}));
    for (CCreditDatabase* pc : {&pcA, &pcB}) {
        SCOPED_TRACE(pc == &pcA ? "opened on A" : "opened on B");
        CCust c;
        c.filePath = cases[0]->filePath;
        ASSERT_TRUE(c.ReloadIfNewer(true));
        EXPECT_TRUE(pc->FollowMovedCodes(c));
        CCredit& claimed = c.CreditList[0]->credit;
        EXPECT_EQ(claimed.code, 50);
        CCredit before;
        before.CopyFrom(claimed);
        before.code = taken;  // as the case held it
        claimed.phone = "03-5555-0000";
        EXPECT_TRUE(pc->TakeClaimCorrection(before, claimed));
        EXPECT_EQ(claimed.code, 50);
        ASSERT_TRUE(Save(*pc));
    }
    EXPECT_EQ(InFile(), (std::vector<std::string>{"1 共通", "50 五号商事 03-5555-0000"}));
}
