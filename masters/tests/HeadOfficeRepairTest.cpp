#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/File.h"
#include "masters/CreditDatabase.h"
#include "masters/HeadOfficeAdjust.h"
#include "masters/HeadOfficeRepair.h"
#include "masters/HontenDatabase.h"
#include "masters/tests/MastersTestSupport.h"
#include "model/Cust.h"
#include "model/CustLock.h"
#include "model/Saikens.h"

namespace {

Bytes H(int id, const std::string& name, const std::string& address) {
    return Bytes().u8(1).i32(id).text(CString(name.c_str()).str()).text(CString(address.c_str()).str()).text("");
}
std::vector<uint8_t> HList(const std::vector<Bytes>& recs) {
    Bytes b;
    b.i32((int32_t)recs.size());
    for (const Bytes& r : recs) b.raw(r);
    return b.b;
}
std::vector<int> Ids(CRecList<CHonten>& l) {
    std::vector<int> out;
    for (INT_PTR i = 0; i < l.GetSize(); ++i) out.push_back(l[i]->id);
    return out;
}

class Repair : public MastersTest {
protected:
    CHontenDatabase honten;
    CCreditDatabase credits;
};

TEST_F(Repair, MergesRemovesRenumbersAndRepointsEverything) {
    WriteBytes(Other("HONTEN.LST"), AsString(HList({H(10, "株式会社甲", "東京都"), H(25, "甲", "東京都"), H(40, "乙", "大阪府")})));
    WriteBytes(Data("UHONTEN.LST"),
               AsString(HList({H(4097, "乙株式会社", "大阪府北区"), H(4100, "丙", "京都府"), H(4100, "丁", "奈良県"),
                               H(4099, "名称", "住所"), H(4098, "戊", "")})));
    CreditRow u{1, 0, "u", "", "", "", "", "", "", "", 10};
    WriteBytes(Data("USER.LST"), AsString(CreditListBytes({u})));
    CreditRow c{5, 0, "c", "", "", "", "東京都", "", "", "", 40};
    WriteBytes(Other("CREDIT.LST"), AsString(CreditListBytes({c})));
    WriteBytes(Data("CREDIT.IDX"), AsString(Bytes().u8(1).i32(0).i32(1).i32(5).u8(0).i32(10).b));
    credits.LoadIndex();

    CCust cust;
    cust.Name = "山田太郎";
    CSaikens* s = new CSaikens;
    s->credit.headOfficeId = 10;
    cust.CreditList.Add(s);
    AppServices().custList->Add(&cust);
    AppServices().custList->Add(&cust);
    int edits = 0;
    auto edit = [&](int index, const CaseTest& affects, const CaseChange& change, CString& name) {
        name = "山田太郎";
        if (index == 1) return false;  // held by another PC
        if (affects(cust)) {
            change(cust);
            ++edits;
        }
        return true;
    };
    CHeadOfficeRepairResult r = RepairHeadOffices(honten, credits, edit);
    AppServices().custList->RemoveAll();

    // 10 went into 25; 乙 of the main list into the user's 乙株式会社; 戊 has no replacement and stays;
    // the header row 名称 is gone; the renumbered 丁 takes an id above every one ever given (4099 and 4100
    // were given), so that no case naming an id freed here ever names 丁.
    EXPECT_EQ(r.merges, (std::vector<std::pair<int, int>>{{10, 25}, {40, 4097}}));
    EXPECT_EQ(Ids(honten.Main()), (std::vector<int>{25}));
    EXPECT_EQ(Ids(honten.User()), (std::vector<int>{4097, 4100, 4101, 4098}));
    EXPECT_EQ(r.renumbered, (std::vector<std::pair<int, int>>{{4100, 4101}}));
    EXPECT_EQ(AppServices().dirtyMask & 0x404u, 0u);  // both lists written
    CHontenDatabase back;
    back.LoadUserHonten();
    EXPECT_EQ(Ids(back.User()), (std::vector<int>{4097, 4100, 4101, 4098}));

    EXPECT_EQ(s->credit.headOfficeId, 25);
    EXPECT_EQ(edits, 1);
    ASSERT_EQ(r.notChanged.GetSize(), 1);
    EXPECT_EQ(r.notChanged[0], "山田太郎");
    CCreditDatabase reread;
    reread.LoadUserCredits();
    reread.LoadAllCredits();
    EXPECT_EQ(reread.UserCredits()[0]->headOfficeId, 25);
    EXPECT_EQ(reread.Credits()[0]->headOfficeId, 4097);
    reread.LoadIndex();
    EXPECT_EQ(reread.FindIndexEntry(5)->headOfficeId, 25);
}

TEST_F(Repair, ChainsOfMergesEndAtTheLastSurvivor) {
    EXPECT_EQ(FollowMerges({{10, 25}, {25, 40}}, 10), 40);
    EXPECT_EQ(FollowMerges({{10, 25}, {25, 40}}, 7), 7);
    // Two user head offices of one company: the earlier goes when the later has an address.
    WriteBytes(Other("HONTEN.LST"), AsString(HList({H(1, "他社", "東京都")})));
    WriteBytes(Data("UHONTEN.LST"), AsString(HList({H(4097, "己", "東京都"), H(4098, "己", "大阪府"), H(4099, "庚", "東京都"), H(4100, "庚", "")})));
    CHeadOfficeRepairResult r = RepairHeadOffices(honten, credits, [](int, const CaseTest&, const CaseChange&, CString&) { return true; });
    EXPECT_EQ(r.merges, (std::vector<std::pair<int, int>>{{4100, 4099}, {4097, 4098}}));
}

// A change meant for every creditor of a kind (a head office remapped after the maker's update, head
// offices merged, a company renamed) reaches the creditor another PC registered after this PC last
// read USER.LST, not only the creditors this PC read.
TEST_F(Repair, ChangesForEveryCreditorOfAKindReachOnesAnotherPcSavedSince) {
    const struct {
        const char* what;
        std::function<void()> before;  // the lists as this PC read them
        std::function<void(CHontenDatabase&, CCreditDatabase&)> change;
        const char* shortName;
        int headOffice;
        int expectedHeadOffice;
        const char* expectedShortName;
    } cases[] = {
        {"remap after an update",
         [this] { WriteBytes(Other("HONTEN.LST"), AsString(HList({H(12, "甲", "東京都")}))); },
         [this](CHontenDatabase& h, CCreditDatabase& c) {
             WriteBytes(Other("HONTEN.LST"), AsString(HList({H(15, "甲", "東京都")})));
             RemapUserCreditHeadOffices(h, c);
         },
         "甲", 12, 15, "甲"},
        {"head offices merged",
         [this] { WriteBytes(Other("HONTEN.LST"), AsString(HList({H(10, "株式会社甲", "東京都"), H(25, "甲", "東京都")}))); },
         [](CHontenDatabase& h, CCreditDatabase& c) {
             RepairHeadOffices(h, c, [](int, const CaseTest&, const CaseChange&, CString&) { return true; });
         },
         "甲", 10, -1, "甲"},
        {"company renamed", [this] { WriteBytes(Other("HONTEN.LST"), AsString(HList({}))); },
         [](CHontenDatabase&, CCreditDatabase& c) { c.RenameCompany("旧名", "新名", "新名株式会社"); }, "旧名", 0, 0,
         "新名"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        WriteBytes(Data("UHONTEN.LST"), AsString(HList({})));
        CreditRow mine{1, 0, c.shortName, "本店", "", "", "東京都", "", "", "", c.headOffice};
        WriteBytes(Data("USER.LST"), AsString(CreditListBytes({mine})));
        CHontenDatabase thisHonten;
        CCreditDatabase thisPc;
        thisHonten.EnsureLoaded();
        ASSERT_TRUE(thisPc.LoadUserCredits());
        {
            CCreditDatabase otherPc;
            ASSERT_TRUE(otherPc.LoadUserCredits());
            auto* theirs = new CCredit;
            theirs->code = otherPc.NewCreditId();
            theirs->shortName = c.shortName;
            theirs->branchName = "新宿支店";
            theirs->headOfficeId = c.headOffice;
            otherPc.UserCredits().Add(theirs);
            AppServices().dirtyMask |= CCreditDatabase::kDirtyUser;
            ASSERT_TRUE(otherPc.SaveUserCredits());
        }
        c.change(thisHonten, thisPc);
        CCreditDatabase onDisk;
        ASSERT_TRUE(onDisk.LoadUserCredits());
        ASSERT_EQ(onDisk.UserCredits().GetSize(), 2);
        const CCredit& a = *onDisk.UserCredits()[0];
        const CCredit& b = *onDisk.UserCredits()[1];
        EXPECT_EQ(b.shortName, c.expectedShortName);
        EXPECT_EQ(a.shortName, c.expectedShortName);
        if (c.expectedHeadOffice >= 0) {
            EXPECT_EQ(a.headOfficeId, c.expectedHeadOffice);
        }
        EXPECT_NE(a.headOfficeId, c.headOffice == 0 ? -1 : c.headOffice);
        EXPECT_EQ(b.headOfficeId, a.headOfficeId);
    }
}

// The changes that write the office's lists first and then follow them into the cases read every
// folder to its end: 中止 pressed wherever the reading offers it leaves no case of a folder never
// opened out (a new code one of them names, a head office merged away that one still names).
TEST_F(Repair, ChangesThatCasesMustFollowReadEveryFolderWhateverTheClerkPresses) {
    const CString below = CString(dir.Path("DATA")) + "/閉じた/J.CUS";
    const struct {
        const char* what;
        std::function<void()> run;
    } rows[] = {
        {"a new creditor code",
         [this] {
             WriteBytes(Data("USER.LST"), AsString(CreditListBytes({CreditRow{1, 0, "共通", "本店", "", "", "東京都", "", "", "", 0}})));
             CCreditDatabase pc;
             ASSERT_TRUE(pc.LoadUserCredits());
             EXPECT_EQ(pc.NewCreditId(), 3);  // 2 is a claim of 下位一郎's
         }},
        {"head offices merged",
         [&] {
             WriteBytes(Other("HONTEN.LST"), AsString(HList({H(10, "株式会社甲", "東京都"), H(25, "甲", "東京都")})));
             WriteBytes(Data("UHONTEN.LST"), AsString(HList({})));
             RepairHeadOffices(honten, credits);
             std::unique_ptr<CCust> c = CCust::ReadWhole(below);
             ASSERT_TRUE(c && c->CreditList.GetSize() == 1);
             EXPECT_EQ(c->CreditList[0]->credit.headOfficeId, 25);
         }},
    };
    std::vector<std::unique_ptr<CCust>> entries;
    DebtorAccess().progress = [](const char*, bool canStop) -> std::function<bool(int, int)> {
        return [canStop](int, int) { return !canStop; };
    };
    DebtorAccess().readEveryFolder = [&](const std::function<bool(int, int)>& step, const std::function<bool(const CString&)>&) {
        if (entries.empty()) {
            entries.push_back(std::make_unique<CCust>());
            EXPECT_TRUE(entries.back()->LoadHeader(below));
            AppServices().custList->Add(entries.back().get());
        }
        return !step || step(1, 1);
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::filesystem::create_directories(ToNativePath(CString(dir.Path("DATA")) + "/閉じた"));
        {
            CCust c;
            c.Name = "下位一郎";
            c.filePath = below;
            auto* s = new CSaikens;
            s->claimId = 2;
            s->credit.code = 1;
            s->credit.shortName = "共通";
            s->credit.headOfficeId = 10;
            c.CreditList.Add(s);
            ASSERT_TRUE(c.SaveToFile());
        }
        AppServices().custList->RemoveAll();
        entries.clear();
        row.run();
    }
    DebtorAccess().progress = nullptr;
    DebtorAccess().readEveryFolder = nullptr;
    AppServices().custList->RemoveAll();
}

// A new HONTEN.LST numbers 甲 25 (was 10) and 乙 10 (was 12). The claims of the office's cases keep
// their head office's id, which documents show: each follows its own head office once, the case listed
// and the case of a folder never opened alike, so that no claim is shown under the other company. A
// case another PC holds keeps its ids and its debtor is named to the clerk.
TEST_F(Repair, ANewMakersHeadOfficeListMovesTheClaimsOfEveryCase) {
    WriteBytes(Other("HONTEN.LST"), AsString(HList({H(10, "甲", "東京都"), H(12, "乙", "大阪府")})));
    WriteBytes(Data("UHONTEN.LST"), AsString(HList({})));
    WriteBytes(Data("USER.LST"), AsString(CreditListBytes({})));
    const CString data = CString(dir.Path("DATA"));
    std::filesystem::create_directories(ToNativePath(data + "/閉じた"));
    const struct {
        const char* name;
        CString path;
        std::vector<int> before, after;
        bool listed;
    } rows[] = {
        {"見本一郎", data + "/A.CUS", {10, 12, 7}, {25, 10, 7}, true},
        {"見本二郎", data + "/閉じた/B.CUS", {12, 10}, {10, 25}, false},
        {"見本三郎", data + "/C.CUS", {10}, {10}, true},  // held by another PC
        {"見本四郎", data + "/D.CUS", {7}, {7}, true},
    };
    std::vector<std::unique_ptr<CCust>> entries;
    for (const auto& row : rows) {
        CCust c;
        c.Name = row.name;
        c.filePath = row.path;
        for (int id : row.before) {
            auto* s = new CSaikens;
            s->claimId = (int)c.CreditList.GetSize() + 1;
            s->credit.code = s->claimId;
            s->credit.headOfficeId = id;
            c.CreditList.Add(s);
        }
        ASSERT_TRUE(c.SaveToFile());
        if (!row.listed) continue;
        entries.push_back(std::make_unique<CCust>());
        ASSERT_TRUE(entries.back()->LoadHeader(row.path));
        AppServices().custList->Add(entries.back().get());
    }
    DebtorAccess().readEveryFolder = [&](const std::function<bool(int, int)>& step, const std::function<bool(const CString&)>&) {
        if (AppServices().custList->GetSize() == 3) {
            entries.push_back(std::make_unique<CCust>());
            EXPECT_TRUE(entries.back()->LoadHeader(rows[1].path));
            AppServices().custList->Add(entries.back().get());
        }
        return !step || step(1, 1);
    };
    DebtorAccess().askWhenHeld = [](const CString&) { return (int)CCustLock::answerCancel; };
    honten.EnsureLoaded();
    WriteBytes(Other("HONTEN.LST"), AsString(HList({H(25, "甲", "東京都"), H(10, "乙", "大阪府")})));
    CMessageBoxDriver::Instance().Reset();
    CStringArray notChanged;
    {
        CFile elsewhere;
        ASSERT_TRUE(elsewhere.Open(rows[2].path, CFile::modeWrite | CFile::shareDenyWrite));
        notChanged.Copy(RemapUserCreditHeadOffices(honten, credits));
    }
    DebtorAccess().readEveryFolder = nullptr;
    DebtorAccess().askWhenHeld = nullptr;
    AppServices().custList->RemoveAll();

    ASSERT_EQ(notChanged.GetSize(), 1);
    EXPECT_EQ(notChanged[0], "見本三郎");
    // A case the clerk chose not to wait for is named once, in the list of the cases left as they were.
    ASSERT_EQ(CMessageBoxDriver::Instance().MessageBoxes().size(), 1u);
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(),
              "次の債務者のデータは開けなかったため，本店情報を変更できませんでした。\n見本三郎");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<CCust> c = CCust::ReadWhole(row.path);
        ASSERT_TRUE(c);
        std::vector<int> ids;
        for (INT_PTR k = 0; k < c->CreditList.GetSize(); ++k) ids.push_back(c->CreditList[k]->credit.headOfficeId);
        EXPECT_EQ(ids, row.after);
    }
}

// The adjustment pass numbers 乙 (4001) and 丁 (4097) of the main list anew, 4 and 5. The claims of the
// office's cases follow 乙 as the creditors do, the case listed and the case of a folder never opened
// alike; a claim at 4097 shows the user head office 丙 of that id and stays. A case another PC holds
// keeps its ids and its debtor is named.
TEST_F(Repair, HeadOfficesNumberedAnewMoveTheClaimsOfEveryCase) {
    WriteBytes(Other("HONTEN.LST"), AsString(HList({H(3, "甲", "東京都"), H(4001, "乙", "大阪府"), H(4097, "丁", "奈良県")})));
    WriteBytes(Data("UHONTEN.LST"), AsString(HList({H(4097, "丙", "京都府")})));
    WriteBytes(Data("USER.LST"), AsString(CreditListBytes({})));
    const CString data = CString(dir.Path("DATA"));
    std::filesystem::create_directories(ToNativePath(data + "/閉じた"));
    const struct {
        const char* name;
        CString path;
        std::vector<int> before, after;
        bool listed;
    } rows[] = {
        {"見本一郎", data + "/A.CUS", {3, 4001, 4097}, {3, 4, 4097}, true},
        {"見本二郎", data + "/閉じた/B.CUS", {4001}, {4}, false},
        {"見本三郎", data + "/C.CUS", {4001}, {4001}, true},  // held by another PC
    };
    std::vector<std::unique_ptr<CCust>> entries;
    for (const auto& row : rows) {
        CCust c;
        c.Name = row.name;
        c.filePath = row.path;
        for (int id : row.before) {
            auto* s = new CSaikens;
            s->claimId = (int)c.CreditList.GetSize() + 1;
            s->credit.code = s->claimId;
            s->credit.headOfficeId = id;
            c.CreditList.Add(s);
        }
        ASSERT_TRUE(c.SaveToFile());
        if (!row.listed) continue;
        entries.push_back(std::make_unique<CCust>());
        ASSERT_TRUE(entries.back()->LoadHeader(row.path));
        AppServices().custList->Add(entries.back().get());
    }
    DebtorAccess().readEveryFolder = [&](const std::function<bool(int, int)>& step, const std::function<bool(const CString&)>&) {
        if (AppServices().custList->GetSize() == 2) {
            entries.push_back(std::make_unique<CCust>());
            EXPECT_TRUE(entries.back()->LoadHeader(rows[1].path));
            AppServices().custList->Add(entries.back().get());
        }
        return !step || step(1, 1);
    };
    DebtorAccess().askWhenHeld = [](const CString&) { return (int)CCustLock::answerCancel; };
    honten.EnsureLoaded();
    for (const auto& [code, name, hid] : {std::tuple{1, "甲", 3}, {2, "乙", 4001}, {3, "丁", 4097}}) {
        auto* c = new CCredit;
        c->code = code;
        c->officialName = name;
        c->headOfficeId = hid;
        c->branchName = "本店";
        credits.Credits().Add(c);
    }
    const std::map<int, int> moved = AdjustHeadOffices(honten, credits, {});
    EXPECT_EQ(moved, (std::map<int, int>{{4001, 4}, {4097, 5}}));
    CStringArray notChanged;
    {
        CFile elsewhere;
        ASSERT_TRUE(elsewhere.Open(rows[2].path, CFile::modeWrite | CFile::shareDenyWrite));
        notChanged.Copy(SaveAdjustedHeadOffices(honten, credits, moved));
    }
    DebtorAccess().readEveryFolder = nullptr;
    DebtorAccess().askWhenHeld = nullptr;
    AppServices().custList->RemoveAll();

    ASSERT_EQ(notChanged.GetSize(), 1);
    EXPECT_EQ(notChanged[0], "見本三郎");
    EXPECT_EQ(CasesNotChangedText(notChanged), "次の債務者のデータは開けなかったため，本店情報を変更できませんでした。\n見本三郎");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<CCust> c = CCust::ReadWhole(row.path);
        ASSERT_TRUE(c);
        std::vector<int> ids;
        for (INT_PTR k = 0; k < c->CreditList.GetSize(); ++k) ids.push_back(c->CreditList[k]->credit.headOfficeId);
        EXPECT_EQ(ids, row.after);
    }
}

// ATK: one case with a claim at 4001; the adjustment numbers 乙 4001 anew as 4 but the main list
// cannot be written (a folder stands where HONTEN.LST is written).
// A list that could not be saved leaves the cases naming the ids it still holds.
TEST_F(Repair, HeadOfficesNotSavedLeaveTheCasesAsTheyWere) {
    WriteBytes(Other("HONTEN.LST"), AsString(HList({H(3, "甲", "東京都"), H(4001, "乙", "大阪府")})));
    WriteBytes(Data("UHONTEN.LST"), AsString(HList({})));
    WriteBytes(Data("USER.LST"), AsString(CreditListBytes({})));
    const CString data = CString(dir.Path("DATA"));
    const CString path = data + "/A.CUS";
    {
        CCust c;
        c.Name = "見本一郎";
        c.filePath = path;
        auto* s = new CSaikens;
        s->claimId = 1;
        s->credit.code = 1;
        s->credit.headOfficeId = 4001;
        c.CreditList.Add(s);
        ASSERT_TRUE(c.SaveToFile());
    }
    CCust entry;
    ASSERT_TRUE(entry.LoadHeader(path));
    AppServices().custList->Add(&entry);
    DebtorAccess().readEveryFolder = [&](const std::function<bool(int, int)>& step, const std::function<bool(const CString&)>&) {
        return !step || step(1, 1);
    };
    honten.EnsureLoaded();
    for (const auto& [code, name, hid] : {std::tuple{1, "甲", 3}, {2, "乙", 4001}}) {
        auto* c = new CCredit;
        c->code = code;
        c->officialName = name;
        c->headOfficeId = hid;
        c->branchName = "本店";
        credits.Credits().Add(c);
    }
    const std::map<int, int> moved = AdjustHeadOffices(honten, credits, {});
    EXPECT_EQ(moved, (std::map<int, int>{{4001, 4}}));
    std::filesystem::remove(Other("HONTEN.LST"));
    std::filesystem::create_directories(Other("HONTEN.LST") + "/x");
    SaveAdjustedHeadOffices(honten, credits, moved);
    DebtorAccess().readEveryFolder = nullptr;
    AppServices().custList->RemoveAll();
    std::filesystem::remove_all(Other("HONTEN.LST"));
    std::unique_ptr<CCust> c = CCust::ReadWhole(path);
    ASSERT_TRUE(c);
    // The list on disk still holds 乙 at 4001: the claim must still say 4001.
    EXPECT_EQ(c->CreditList[0]->credit.headOfficeId, 4001);
}

// The repair (甲 of the maker's list goes into 甲 of the office's) and the adjustment (乙 4001 numbered
// anew as 4) while another PC holds one list they write: the clerk hears that list's own message and one
// saying what the pass left undone, the pass is not reported done, and no creditor on disk names a
// head office the lists on disk lack.
TEST_F(Repair, APassWhoseListIsNotWrittenSaysOnceWhatItLeftUndone) {
    const auto repair = [this] {
        return RepairHeadOffices(honten, credits, [](int, const CaseTest&, const CaseChange&, CString&) { return true; })
            .saved;
    };
    const auto adjust = [this] {
        for (const auto& [code, name, hid] : {std::tuple{1, "甲", 3}, {2, "乙", 4001}}) {
            auto* c = new CCredit;
            c->code = code;
            c->officialName = name;
            c->headOfficeId = hid;
            c->branchName = "本店";
            credits.Credits().Add(c);
        }
        bool saved = true;
        SaveAdjustedHeadOffices(honten, credits, AdjustHeadOffices(honten, credits, {}), nullptr, &saved);
        return saved;
    };
    const struct {
        const char* what;
        std::function<bool()> pass;
        const char* held;
        const char* undone;
    } cases[] = {
        {"the repair, UHONTEN.LST held", repair, "DATA/UHONTEN.LST",
         "本店データベースを保存できなかったため、本店の統合は行っていません。"},
        {"the repair, USER.LST held", repair, "DATA/USER.LST",
         "債権者データベースを保存できなかったため、本店の統合は終わっていません。統合した本店は、本店データベースに残してあります。"},
        {"the adjustment, USER.LST held", adjust, "DATA/USER.LST",
         "USER.LSTを保存できなかったため、本店情報の自動付加は終わっていません。"
         "保存できなかった変更はこのPCに残してあり、プログラムを終了するときに保存します。"},
    };
    DebtorAccess().readEveryFolder = [&](const std::function<bool(int, int)>& step, const std::function<bool(const CString&)>&) {
        return !step || step(1, 1);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CMessageBoxDriver::Instance().Reset();
        AppServices().dirtyMask = 0;
        honten.ForgetMain();
        honten.ForgetUser();
        credits.ClearUserCredits();
        credits.Credits().DeleteAll();
        WriteBytes(Other("HONTEN.LST"), AsString(HList({H(3, "甲", "東京都"), H(4001, "乙", "大阪府")})));
        WriteBytes(Data("UHONTEN.LST"), AsString(HList({H(4097, "甲", "東京都")})));
        CreditRow u{7, 0, "u", "", "乙", "", "", "", "", "", 4001}, v{8, 0, "v", "", "甲", "", "", "", "", "", 3};
        WriteBytes(Data("USER.LST"), AsString(CreditListBytes({u, v})));
        honten.EnsureLoaded();
        CFile other;
        ASSERT_TRUE(other.Open(CString(dir.Path(c.held)), CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
        EXPECT_FALSE(c.pass());
        other.Close();
        const std::vector<CString> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1], c.undone);
        CHontenDatabase onDisk;
        onDisk.EnsureLoaded();
        CCreditDatabase reread;
        ASSERT_TRUE(reread.LoadUserCredits());
        for (INT_PTR i = 0; i < reread.UserCredits().GetSize(); ++i)
            EXPECT_NE(onDisk.FindHonten(reread.UserCredits()[i]->headOfficeId), nullptr) << reread.UserCredits()[i]->shortName.str();
    }
    DebtorAccess().readEveryFolder = nullptr;
    AppServices().dirtyMask = 0;
}

// A pass whose first list save is refused told the clerk it did nothing: the head offices it merged
// away or numbered anew, the moves it noted and the changed marks are as they were, so no later save
// of any list (the office's own head offices, the maker's, CREDIT.LST) sends what the clerk was told
// did not happen, and a case naming a head office the pass touched keeps it.
TEST_F(Repair, APassWhoseFirstSaveIsRefusedLeavesNothingForALaterSave) {
    const auto repair = [this] {
        RepairHeadOffices(honten, credits, [](int, const CaseTest&, const CaseChange&, CString&) { return true; });
    };
    const auto adjust = [this] {
        CAdjustStart start = AdjustStart(honten, credits);
        SaveAdjustedHeadOffices(honten, credits, AdjustHeadOffices(honten, credits, {}), nullptr, nullptr, nullptr, &start);
    };
    const struct {
        const char* what;
        std::function<void()> pass;
        const char* held;
    } passes[] = {
        {"the repair, HONTEN.LST held", repair, "OTHER/HONTEN.LST"},
        {"the repair, UHONTEN.LST held", repair, "DATA/UHONTEN.LST"},
        {"the adjustment, HONTEN.LST held", adjust, "OTHER/HONTEN.LST"},
    };
    const struct {
        const char* what;
        std::function<void()> save;
    } laterSaves[] = {
        {"a head office of the office's own added", [this] {
             auto* h = new CHonten;
             h->name = "戊";
             h->address = "奈良県";
             EXPECT_TRUE(honten.AddUserHonten(h));
         }},
        {"a maker's head office edited", [this] {
             AppServices().dirtyMask |= CHontenDatabase::kDirtyHonten;
             EXPECT_TRUE(honten.SaveHonten());
         }},
        {"CREDIT.LST written", [this] {
             AppServices().dirtyMask |= CCreditDatabase::kDirtyCredit;
             EXPECT_TRUE(credits.WriteCreditList());
         }},
    };
    const std::map<int, CString> listed = {{3, "甲"}, {4001, "乙"}, {4097, "甲"}, {4098, "丙"}, {4099, "丙"}};
    DebtorAccess().readEveryFolder = [&](const std::function<bool(int, int)>& step, const std::function<bool(const CString&)>&) {
        return !step || step(1, 1);
    };
    for (const auto& p : passes)
        for (const auto& later : laterSaves) {
            SCOPED_TRACE(std::string(p.what) + ", then " + later.what);
            AppServices().dirtyMask = 0;
            honten.ForgetMain();
            honten.ForgetUser();
            credits.ClearUserCredits();
            credits.Credits().DeleteAll();
            WriteBytes(Other("HONTEN.LST"), AsString(HList({H(3, "甲", "東京都"), H(4001, "乙", "大阪府")})));
            WriteBytes(Data("UHONTEN.LST"),
                       AsString(HList({H(4097, "甲", "東京都"), H(4098, "丙", "京都府"), H(4099, "丙", "")})));
            WriteBytes(Data("USER.LST"), AsString(CreditListBytes({})));
            CreditRow a{1, 0, "a", "", "甲", "", "", "", "", "", 3}, b{2, 0, "b", "", "乙", "", "", "", "", "", 4001};
            WriteBytes(Other("CREDIT.LST"), AsString(CreditListBytes({a, b})));
            ASSERT_TRUE(credits.LoadAllCredits());
            honten.EnsureLoaded();
            {
                CFile other;
                ASSERT_TRUE(other.Open(CString(dir.Path(p.held)), CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
                p.pass();
            }
            EXPECT_EQ(Ids(honten.Main()), (std::vector<int>{3, 4001}));
            EXPECT_EQ(Ids(honten.User()), (std::vector<int>{4097, 4098, 4099}));
            EXPECT_EQ(AppServices().dirtyMask & (CHontenDatabase::kDirtyHonten | CHontenDatabase::kDirtyUserHonten), 0u);
            later.save();

            CHontenDatabase onDisk;
            onDisk.EnsureLoaded();
            for (const auto& [id, name] : listed) {
                const CHonten* h = onDisk.FindHonten(id);
                ASSERT_NE(h, nullptr) << id;
                EXPECT_EQ(h->name, name) << id;
            }
            CCreditDatabase reread;
            ASSERT_TRUE(reread.LoadAllCredits());
            for (INT_PTR i = 0; i < reread.Credits().GetSize(); ++i) {
                const CHonten* h = onDisk.FindHonten(reread.Credits()[i]->headOfficeId);
                ASSERT_NE(h, nullptr) << reread.Credits()[i]->shortName.str();
                EXPECT_EQ(h->name, reread.Credits()[i]->officialName);
            }
            // No move reached the disk: with the head offices the repair would have merged away let
            // go by a later pass, a case naming them does not follow a merge that did not happen.
            for (CRecList<CHonten>* list : {&onDisk.Main(), &onDisk.User()})
                for (INT_PTR i = list->GetSize() - 1; i >= 0; --i)
                    if (list->GetAt(i)->id == 3 || list->GetAt(i)->id == 4099) list->DeleteAt(i);
            CCust held;
            for (const auto& [id, name] : listed) {
                auto* s = new CSaikens;
                s->credit.headOfficeId = id;
                s->credit.officialName = name;
                held.CreditList.Add(s);
            }
            EXPECT_FALSE(onDisk.FollowMovedHeadOffices(held));
        }
    DebtorAccess().readEveryFolder = nullptr;
    AppServices().dirtyMask = 0;
}

// ATK: a creditor of USER.LST at 4001 (乙 of the main list); the adjustment numbers 乙 anew as 4.
// The office's own creditors follow a head office numbered anew, as the cases do.
TEST_F(Repair, TheOfficesCreditorsFollowAHeadOfficeNumberedAnew) {
    WriteBytes(Other("HONTEN.LST"), AsString(HList({H(3, "甲", "東京都"), H(4001, "乙", "大阪府")})));
    WriteBytes(Data("UHONTEN.LST"), AsString(HList({})));
    CreditRow u{7, 0, "u", "", "乙", "", "", "", "", "", 4001};
    WriteBytes(Data("USER.LST"), AsString(CreditListBytes({u})));
    DebtorAccess().readEveryFolder = [&](const std::function<bool(int, int)>& step, const std::function<bool(const CString&)>&) {
        return !step || step(1, 1);
    };
    honten.EnsureLoaded();
    for (const auto& [code, name, hid] : {std::tuple{1, "甲", 3}, {2, "乙", 4001}}) {
        auto* c = new CCredit;
        c->code = code;
        c->officialName = name;
        c->headOfficeId = hid;
        c->branchName = "本店";
        credits.Credits().Add(c);
    }
    const std::map<int, int> moved = AdjustHeadOffices(honten, credits, {});
    EXPECT_EQ(moved, (std::map<int, int>{{4001, 4}}));
    SaveAdjustedHeadOffices(honten, credits, moved);
    DebtorAccess().readEveryFolder = nullptr;
    CCreditDatabase reread;
    ASSERT_TRUE(reread.LoadUserCredits());
    ASSERT_EQ(reread.UserCredits().GetSize(), 1);
    EXPECT_EQ(reread.UserCredits()[0]->headOfficeId, 4);
}

// ATK: 丸 (4) is used by no creditor of the list but by a case's claim; the adjustment drops 丸 and
// numbers 乙 (4001) anew: the case's claim of 丸 must not come to name 乙.

}  // namespace
