// Two PCs over one DATA folder write the office's head offices (UHONTEN.LST): whatever this PC
// writes, and whatever the other PC saved between this PC's read and its save, the file holds both
// PCs' changes, an id the other PC's cases name keeps naming that PC's company, and no id once given
// to a company names another.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "masters/CreditDatabase.h"
#include "masters/HeadOfficeAdjust.h"
#include "masters/HeadOfficeRepair.h"
#include "masters/HontenDatabase.h"
#include "masters/SmallLists.h"
#include "masters/tests/MastersTestSupport.h"
#include "model/Cust.h"
#include "model/MasterRecords.h"
#include "model/Saikens.h"

namespace {

Bytes SharedHontenRecord(int id, const std::string& name, const std::string& address) {
    return Bytes().u8(4).i32(id).text(name).text(address).text("代表").text("").text("").u8(0);
}

std::vector<uint8_t> SharedHontenFile(const std::vector<Bytes>& recs) {
    Bytes b;
    b.i32((int32_t)recs.size());
    for (const Bytes& r : recs) b.raw(r);
    return b.b;
}

CHonten* HontenNamed(CHontenDatabase& pc, const char* name) {
    for (INT_PTR i = 0; i < pc.User().GetSize(); ++i)
        if (pc.User()[i]->name == name) return pc.User()[i];
    return nullptr;
}

// What the registration of a head office does, up to the save.
void RegisterHeadOffice(CHontenDatabase& pc, const char* name, const char* address, const char* representative = "") {
    auto* h = new CHonten;
    h->id = pc.NewUserId();
    h->name = name;
    h->address = address;
    h->representative = representative;
    pc.User().Add(h);
    ASSERT_TRUE(pc.SaveUserHonten());
}

// What one PC does to UHONTEN.LST between its read and its save.
struct SharedListStep {
    const char* name;
    std::function<void(CHontenDatabase&)> run;
};

class SharedLists : public MastersTest {
protected:
    void SetUp() override {
        MastersTest::SetUp();
        CMessageBoxDriver::Instance().Reset();
    }
    // Head offices as the file holds them: id -> "name address representative".
    std::map<int, std::string> InFile() const {
        CHontenDatabase reader;
        reader.LoadUserHonten();
        std::map<int, std::string> out;
        for (INT_PTR i = 0; i < reader.User().GetSize(); ++i) {
            const CHonten& h = *reader.User()[i];
            out[h.id] = h.name.str() + " " + h.address.str() + " " + h.representative.str();
        }
        return out;
    }
};

// Writers of this PC x the other PC's change between this PC's read and its save x a case open on
// the other PC naming the head office that PC registered. Start: 4097 甲 (address 東京), 4098 乙,
// and 4099 乙 (a second record of 乙 without address, which the repair merges away: its id is freed),
// the highest id given so far.
TEST_F(SharedLists, EveryWriterOfTheHeadOfficesMeetsTheOtherPcsChange) {
    const std::vector<SharedListStep> writers = {
        {"a head office registered", [](CHontenDatabase& pc) { RegisterHeadOffice(pc, "丙", "大阪"); }},
        {"an address changed",
         [](CHontenDatabase& pc) {
             HontenNamed(pc, "甲")->address = "横浜";
             ASSERT_TRUE(pc.SaveUserHonten());
         }},
        {"an address changed, a lookup before the save",
         [](CHontenDatabase& pc) {
             // As the head-office dialog leaves it: written at the next save of the list.
             HontenNamed(pc, "甲")->address = "横浜";
             AppServices().dirtyMask |= CHontenDatabase::kDirtyUserHonten;
             ASSERT_NE(pc.FindHonten(4098), nullptr);
             ASSERT_TRUE(pc.SaveUserHonten());
         }},
        {"the repair merges",
         [](CHontenDatabase& pc) {
             CCreditDatabase credits;
             RepairHeadOffices(pc, credits);
         }},
        {"the repair merges, then a head office is registered",
         [](CHontenDatabase& pc) {
             CCreditDatabase credits;
             RepairHeadOffices(pc, credits);
             RegisterHeadOffice(pc, "丙", "大阪");
         }},
    };
    const std::vector<SharedListStep> others = {
        {"nothing", [](CHontenDatabase&) {}},
        {"registers a head office", [](CHontenDatabase& pc) { RegisterHeadOffice(pc, "丁", "名古屋", "代表"); }},
        {"changes another field of 甲",
         [](CHontenDatabase& pc) {
             HontenNamed(pc, "甲")->representative = "新代表";
             ASSERT_TRUE(pc.SaveUserHonten());
         }},
        {"changes 甲's address too",
         [](CHontenDatabase& pc) {
             HontenNamed(pc, "甲")->address = "千葉";
             ASSERT_TRUE(pc.SaveUserHonten());
         }},
    };
    for (const SharedListStep& writer : writers)
        for (const SharedListStep& other : others)
            for (bool caseOpen : {false, true}) {
                SCOPED_TRACE(std::string(writer.name) + " / the other PC " + other.name +
                             (caseOpen ? " / a case open there" : ""));
                [&] {
                CMessageBoxDriver::Instance().Reset();
                std::remove(Data("UHONTEN.LST.CLASH").c_str());
                WriteBytes(Data("UHONTEN.LST"),
                           AsString(SharedHontenFile({SharedHontenRecord(4097, "甲", "東京"),
                                                      SharedHontenRecord(4098, "乙", "札幌"),
                                                      SharedHontenRecord(4099, "乙", "")})));
                SetFileTime(Data("UHONTEN.LST"), 1700000000);
                CHontenDatabase pcA, pcB;
                ASSERT_TRUE(pcA.LoadUserHonten());
                ASSERT_TRUE(pcB.LoadUserHonten());
                // The other PC's save; the case it holds names its head office by id.
                other.run(pcB);
                SetFileTime(Data("UHONTEN.LST"), 1700000010);
                int caseNames = 0;
                if (CHonten* mine = HontenNamed(pcB, "丁")) caseNames = mine->id;
                writer.run(pcA);
                if (caseOpen) {
                    // The other PC saves again with its case still open: nothing of this PC's goes.
                    ASSERT_TRUE(pcB.SaveUserHonten());
                }
                const std::map<int, std::string> file = InFile();
                // The other PC's head office keeps the id its case names.
                if (caseNames) {
                    ASSERT_TRUE(file.count(caseNames));
                    EXPECT_EQ(file.at(caseNames), "丁 名古屋 代表");
                }
                // No id that named one company names another; a freed id is not given again.
                const std::map<int, std::string> before = {{4097, "甲"}, {4098, "乙"}, {4099, "乙"}};
                for (const auto& [id, text] : file) {
                    auto was = before.find(id);
                    if (was != before.end()) {
                        EXPECT_EQ(text.substr(0, was->second.size()), was->second) << id;
                    }
                }
                std::set<std::string> names;
                for (const auto& [id, text] : file) names.insert(text.substr(0, text.find(' ')));
                if (std::string(writer.name).find("registered") != std::string::npos) {
                    int cId = 0;
                    for (const auto& [id, text] : file)
                        if (text.rfind("丙", 0) == 0) cId = id;
                    ASSERT_NE(cId, 0);
                    EXPECT_GT(cId, 4099);
                    EXPECT_NE(cId, caseNames);
                    // This PC's own records follow where its save moved them.
                    ASSERT_NE(pcA.FindHonten(cId), nullptr);
                    EXPECT_EQ(pcA.FindHonten(cId)->name, "丙");
                }
                if (caseNames) {
                    EXPECT_TRUE(names.count("丁"));
                }
                // 甲: each PC's field stays; where both changed its address, this PC's stays and it is told.
                const std::string addressHere = std::string(writer.name).rfind("an address changed", 0) == 0 ? "横浜" : "";
                const std::string addressThere = std::string(other.name) == "changes 甲's address too" ? "千葉" : "";
                const std::string address = !addressHere.empty() ? addressHere : !addressThere.empty() ? addressThere : "東京";
                const std::string rep = std::string(other.name) == "changes another field of 甲" ? "新代表" : "代表";
                EXPECT_EQ(file.at(4097), "甲 " + address + " " + rep);
                std::vector<CString> told;
                if (!addressHere.empty() && !addressThere.empty())
                    told.push_back("甲の住所は他のPCでも変更されていました。このPCで入力した「横浜」を保存し、他のPCの「千葉」は保存していません。");
                // The repair's own save took in the other PC's head office before this PC gave an id.
                if (caseNames && std::string(writer.name) == "a head office registered")
                    told.push_back("本店ID4100は他のPCで別の本店に使われていたため、丙の本店IDを4101に変更しました。");
                // The other PC, whose address gave way, is told at its next save.
                if (caseOpen && !addressHere.empty() && !addressThere.empty())
                    told.push_back("甲の住所は他のPCでも変更されていました。他のPCで入力した「横浜」を保存し、このPCで入力した「千葉」は保存していません。");
                EXPECT_EQ(Boxes(), told);
                // A PC that reads the file now gives an id above every one ever given, 4099 among them.
                CHontenDatabase later;
                ASSERT_TRUE(later.LoadUserHonten());
                EXPECT_GT(later.NewUserId(), std::max(4099, file.rbegin()->first));
                }();
            }
}

// Every writer that numbers the maker's head offices anew or drops one: a case of the office naming a
// head office by id, and the office's own creditor naming it, still name that company afterwards,
// whatever id the maker's list now gives to another.
TEST_F(SharedLists, AHeadOfficeIdNeverComesToNameAnotherCompany) {
    const struct {
        const char* what;
        std::vector<Bytes> mainBefore, userList;
        int named;             // the id the case and the creditor name
        const char* company;   // the company it names
        bool mayGo;            // the writer may drop that head office
        std::function<void(CHontenDatabase&, CCreditDatabase&)> run;
    } writers[] = {
        {"the maker's new list gives the id of a company it dropped to another",
         {SharedHontenRecord(10, "P社", "東京"), SharedHontenRecord(11, "Q社", "大阪")},
         {},
         10,
         "P社",
         false,
         [this](CHontenDatabase& h, CCreditDatabase& c) {
             WriteBytes(Other("HONTEN.LST"), AsString(SharedHontenFile({SharedHontenRecord(10, "Q社", "大阪")})));
             RemapUserCreditHeadOffices(h, c);
         }},
        {"the maker's new list gives the id of a company it dropped to another, while another PC registers",
         {SharedHontenRecord(10, "P社", "東京"), SharedHontenRecord(11, "Q社", "大阪")},
         {SharedHontenRecord(4097, "U社", "札幌")},
         10,
         "P社",
         false,
         [this](CHontenDatabase& h, CCreditDatabase& c) {
             CHontenDatabase otherPc;
             ASSERT_TRUE(otherPc.LoadUserHonten());
             RegisterHeadOffice(otherPc, "他PC社", "那覇");
             WriteBytes(Other("HONTEN.LST"), AsString(SharedHontenFile({SharedHontenRecord(10, "Q社", "大阪")})));
             RemapUserCreditHeadOffices(h, c);
         }},
        {"the maker's new list moves a maker id the office's own head office also holds",
         {SharedHontenRecord(10, "P社", "東京"), SharedHontenRecord(4100, "M社", "福岡")},
         {SharedHontenRecord(4100, "U社", "札幌")},
         4100,
         "U社",
         false,
         [this](CHontenDatabase& h, CCreditDatabase& c) {
             WriteBytes(Other("HONTEN.LST"),
                        AsString(SharedHontenFile({SharedHontenRecord(10, "P社", "東京"), SharedHontenRecord(20, "M社", "福岡")})));
             RemapUserCreditHeadOffices(h, c);
         }},
        {"the adjustment drops the top id, then adds a company",
         {SharedHontenRecord(1, "A社", "東京"), SharedHontenRecord(2, "B社", "大阪")},
         {},
         2,
         "B社",
         true,
         [](CHontenDatabase& h, CCreditDatabase& c) {
             h.LoadHonten();
             auto* a = new CCredit;
             a->code = 1;
             a->officialName = "A社";
             a->headOfficeId = 1;
             c.Credits().Add(a);
             auto* n = new CCredit;
             n->code = 2;
             n->officialName = "新社";
             n->headOfficeId = 65535;
             c.Credits().Add(n);
             CHeadOfficeAdjustHooks hooks;
             hooks.stillExists = [](const CString&) { return true; };
             const std::map<int, int> moved = AdjustHeadOffices(h, c, hooks);
             SaveAdjustedHeadOffices(h, c, moved);
         }},
        {"the roster rebuild drops a company, then adds one",
         {SharedHontenRecord(1, "A社", "東京"), SharedHontenRecord(2, "B社", "大阪")},
         {},
         2,
         "B社",
         true,
         [](CHontenDatabase& h, CCreditDatabase& c) {
             h.LoadHonten();
             for (int code : {1, 2}) {
                 auto* r = new CCredit;
                 r->code = code;
                 r->officialName = code == 1 ? "A社" : "B社";
                 r->headOfficeId = code;
                 c.Credits().Add(r);
             }
             CMeiboMemberArray members;
             for (const char* name : {"A社", "C社"}) {
                 auto* m = new CMeiboMember;
                 m->companyName = name;
                 members.Add(m);
             }
             ApplyRoster(h, c, members);
             // A maker's creditor code the rebuild freed is not given to the new lender either.
             for (INT_PTR i = 0; i < c.Credits().GetSize(); ++i)
                 if (c.Credits()[i]->officialName == "C社") {
                     EXPECT_GT(c.Credits()[i]->code, 2);
                 }
             for (INT_PTR i = 0; i < members.GetSize(); ++i) delete members[i];
             ASSERT_TRUE(h.SaveHonten());
         }},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.what);
        CMessageBoxDriver::Instance().Reset();
        AppServices().custList->RemoveAll();
        WriteBytes(Other("HONTEN.LST"), AsString(SharedHontenFile(w.mainBefore)));
        WriteBytes(Data("UHONTEN.LST"), AsString(SharedHontenFile(w.userList)));
        CreditRow own{1, 0, "自社登録", "本店", "", "", "東京都", "", "", "", w.named};
        WriteBytes(Data("USER.LST"), AsString(CreditListBytes({own})));
        CCust onDisk;
        onDisk.Name = "見本一郎";
        onDisk.filePath = CString(dir.Path("DATA")) + "/A.CUS";
        auto* claim = new CSaikens;
        claim->credit.code = 1;
        claim->credit.shortName = "自社登録";
        claim->credit.branchName = "本店";
        claim->credit.headOfficeId = w.named;
        onDisk.CreditList.Add(claim);
        ASSERT_TRUE(onDisk.SaveToFile());
        CCust entry;
        ASSERT_TRUE(entry.LoadHeader(onDisk.filePath));
        AppServices().custList->Add(&entry);
        CHontenDatabase honten;
        CCreditDatabase credits;
        honten.EnsureLoaded();
        ASSERT_TRUE(credits.LoadUserCredits());
        w.run(honten, credits);
        AppServices().custList->RemoveAll();

        CHontenDatabase after;
        CCreditDatabase creditsAfter;
        ASSERT_TRUE(creditsAfter.LoadUserCredits());
        CCust back;
        back.filePath = onDisk.filePath;
        ASSERT_TRUE(back.ReloadIfNewer(true));
        // What named the company names it still, or (a head office dropped as unused) none: never another.
        for (int id : {back.CreditList[0]->credit.headOfficeId, creditsAfter.UserCredits()[0]->headOfficeId}) {
            const CHonten* h = after.FindHonten(id);
            if (w.mayGo && !h) continue;
            ASSERT_NE(h, nullptr) << id;
            EXPECT_EQ(h->name, w.company) << id;
        }
    }
}

}  // namespace

namespace {

// What one PC does to COMAKER.LST between its read and its save.
struct GuarantorStep {
    const char* name;
    std::function<void(CComakerDatabase&)> run;
};

CComaker2* GuarantorNamed(CComakerDatabase& pc, const char* name) {
    for (INT_PTR i = 0; i < pc.List().GetSize(); ++i)
        if (pc.List()[i]->name == name) return pc.List()[i];
    return nullptr;
}

// The office's guarantors (COMAKER.LST) on two PCs: this PC adds, changes or removes a guarantor
// while the other PC saved its own change since this PC read the list. Both changes reach the file,
// field by field, and a guarantor both PCs added is there once.
TEST_F(SharedLists, EveryWriterOfTheGuarantorsMeetsTheOtherPcsChange) {
    auto add = [](const char* name, const char* phone) {
        return [=](CComakerDatabase& pc) {
            CComaker2 r;
            r.name = name;
            r.address = "東京都";
            r.phone = phone;
            ASSERT_NE(pc.Add(r), nullptr);
        };
    };
    const std::vector<GuarantorStep> writers = {
        {"adds 丙", add("丙", "03-3")},
        {"changes 甲's phone", [](CComakerDatabase& pc) { GuarantorNamed(pc, "甲")->phone = "03-9"; }},
        {"removes 乙",
         [](CComakerDatabase& pc) {
             for (INT_PTR i = 0; i < pc.List().GetSize(); ++i)
                 if (pc.List()[i]->name == "乙") pc.List().DeleteAt(i--);
         }},
    };
    const std::vector<GuarantorStep> others = {
        {"nothing", [](CComakerDatabase&) {}},
        {"adds 丁", add("丁", "03-4")},
        {"adds 丙 too", add("丙", "03-3")},
        {"adds 丙 too, with remarks and another phone",
         [=](CComakerDatabase& pc) {
             add("丙", "03-5")(pc);
             GuarantorNamed(pc, "丙")->remarks = "他PC";
         }},
        {"changes 甲's remarks", [](CComakerDatabase& pc) { GuarantorNamed(pc, "甲")->remarks = "他PC"; }},
        // The picker shows this as 丙 at 東京都: one person, whatever the spaces.
        {"adds 丙 too, spaced otherwise",
         [](CComakerDatabase& pc) {
             CComaker2 r;
             r.name = "丙　";
             r.address = "東京 都";
             r.phone = "03-3";
             ASSERT_NE(pc.Add(r), nullptr);
         }},
    };
    for (const GuarantorStep& writer : writers)
        for (const GuarantorStep& other : others) {
            SCOPED_TRACE(std::string(writer.name) + " / the other PC " + other.name);
            [&] {
                CMessageBoxDriver::Instance().Reset();
                std::remove(Data("COMAKER.LST").c_str());
                {
                    CComakerDatabase first;
                    add("甲", "03-1")(first);
                    add("乙", "03-2")(first);
                    ASSERT_TRUE(first.Save());
                }
                SetFileTime(Data("COMAKER.LST"), 1700000000);
                CComakerDatabase pcA, pcB;
                ASSERT_TRUE(pcA.EnsureLoaded());
                ASSERT_TRUE(pcB.EnsureLoaded());
                other.run(pcB);
                ASSERT_TRUE(pcB.Save());
                SetFileTime(Data("COMAKER.LST"), 1700000010);
                writer.run(pcA);
                ASSERT_TRUE(pcA.Save());

                CComakerDatabase reader;
                ASSERT_TRUE(reader.EnsureLoaded());
                std::map<std::string, std::string> file;
                std::set<int> ids;
                for (INT_PTR i = 0; i < reader.List().GetSize(); ++i) {
                    const CComaker2& g = *reader.List()[i];
                    EXPECT_TRUE(ids.insert(g.id).second) << "two guarantors under id " << g.id;
                    // Another PC's spelling of one person is no second person.
                    const std::string name = g.name == "丙　" ? "丙" : g.name.str();
                    EXPECT_FALSE(file.count(name)) << name << " twice";
                    file[name] = g.phone.str() + " " + g.remarks.str();
                }
                const std::string w = writer.name, o = other.name;
                std::map<std::string, std::string> expected = {{"甲", "03-1 "}, {"乙", "03-2 "}};
                if (w == "changes 甲's phone") expected["甲"] = "03-9 ";
                if (o == "changes 甲's remarks") expected["甲"] = expected["甲"].substr(0, expected["甲"].size() - 1) + " 他PC";
                if (w == "removes 乙") expected.erase("乙");
                if (w == "adds 丙" || o == "adds 丙 too" || o == "adds 丙 too, spaced otherwise") expected["丙"] = "03-3 ";
                // Both added 丙: what either typed stays, this PC's phone where both typed one.
                const bool bothAdded = w == "adds 丙" && o == "adds 丙 too, with remarks and another phone";
                if (o == "adds 丙 too, with remarks and another phone") expected["丙"] = bothAdded ? "03-3 他PC" : "03-5 他PC";
                if (o == "adds 丁") expected["丁"] = "03-4 ";
                EXPECT_EQ(file, expected);
                std::vector<CString> told;
                if (bothAdded)
                    told.push_back("丙の電話番号は他のPCでも変更されていました。このPCで入力した「03-3」を保存し、他のPCの「03-5」は保存していません。");
                // Both registered 丙, each spelled its own way: this PC's spelling stays, and it is told.
                if (w == "adds 丙" && o == "adds 丙 too, spaced otherwise") {
                    told.push_back("丙の氏名は他のPCでも変更されていました。このPCで入力した「丙」を保存し、他のPCの「丙　」は保存していません。");
                    told.push_back("丙の住所は他のPCでも変更されていました。このPCで入力した「東京都」を保存し、他のPCの「東京 都」は保存していません。");
                }
                EXPECT_EQ(Boxes(), told);
            }();
        }
}

}  // namespace

namespace {

// A case the other PC holds while a head office it names goes into another (so that the pass cannot
// change it) follows that head office when it is next opened, on either PC.
TEST_F(SharedLists, ACaseHeldWhileItsHeadOfficeMovedFollowsItWhenNextOpened) {
    // Each writer moves head office `from` (of company `company`) to another id.
    const struct {
        const char* what;
        std::vector<Bytes> mainBefore, userList;
        int from;
        const char* company;
        std::function<void(CHontenDatabase&, CCreditDatabase&, const EditCaseFn&)> run;
    } writers[] = {
        {"the head-office merge",
         {},
         {SharedHontenRecord(4097, "甲商事", "東京"), SharedHontenRecord(4098, "甲商事", "")},
         4098,
         "甲商事",
         [](CHontenDatabase& h, CCreditDatabase& c, const EditCaseFn& held) {
             RepairHeadOffices(h, c, held);
         }},
        {"the maker's new list",
         {SharedHontenRecord(10, "P社", "東京")},
         {},
         10,
         "P社",
         [this](CHontenDatabase& h, CCreditDatabase& c, const EditCaseFn& held) {
             WriteBytes(Other("HONTEN.LST"), AsString(SharedHontenFile({SharedHontenRecord(20, "P社", "東京")})));
             RemapUserCreditHeadOffices(h, c, held);
         }},
        {"the adjustment's renumbering",
         {SharedHontenRecord(1, "A社", "東京"), SharedHontenRecord(4500, "R社", "大阪")},
         {},
         4500,
         "R社",
         [](CHontenDatabase& h, CCreditDatabase& c, const EditCaseFn& held) {
             h.LoadHonten();
             for (int code : {1, 2}) {
                 auto* r = new CCredit;
                 r->code = code;
                 r->officialName = code == 1 ? "A社" : "R社";
                 r->headOfficeId = code == 1 ? 1 : 4500;
                 c.Credits().Add(r);
             }
             CHeadOfficeAdjustHooks hooks;
             hooks.stillExists = [](const CString&) { return true; };
             SaveAdjustedHeadOffices(h, c, AdjustHeadOffices(h, c, hooks), held);
         }},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.what);
        CMessageBoxDriver::Instance().Reset();
        WriteBytes(Other("HONTEN.LST"), AsString(SharedHontenFile(w.mainBefore)));
        WriteBytes(Data("UHONTEN.LST"), AsString(SharedHontenFile(w.userList)));
        WriteBytes(Data("USER.LST"), AsString(CreditListBytes({})));
        CCust held;
        auto* claim = new CSaikens;
        claim->credit.code = 7;
        claim->credit.shortName = "取引先";
        claim->credit.headOfficeId = w.from;
        held.CreditList.Add(claim);
        CCust entry;
        AppServices().custList->Add(&entry);
        int refused = 0;
        const EditCaseFn otherPcHoldsIt = [&](int, const CaseTest& affects, const CaseChange&, CString& name) {
            name = "見本一郎";
            if (!affects(held)) return true;
            ++refused;
            return false;
        };
        CHontenDatabase thisPc;
        CCreditDatabase credits;
        thisPc.EnsureLoaded();
        w.run(thisPc, credits, otherPcHoldsIt);
        AppServices().custList->RemoveAll();
        EXPECT_EQ(refused, 1);
        EXPECT_EQ(held.CreditList[0]->credit.headOfficeId, w.from);
        CHontenDatabase otherPc;
        for (CHontenDatabase* pc : {&thisPc, &otherPc}) {
            SCOPED_TRACE(pc == &thisPc ? "opened here" : "opened on the other PC");
            CCust opened;
            auto* c = new CSaikens;
            c->credit.CopyFrom(claim->credit);
            opened.CreditList.Add(c);
            EXPECT_TRUE(pc->FollowMovedHeadOffices(opened));
            const CHonten* h = pc->FindHonten(opened.CreditList[0]->credit.headOfficeId);
            ASSERT_NE(h, nullptr);
            EXPECT_EQ(h->name, w.company);
            EXPECT_NE(opened.CreditList[0]->credit.headOfficeId, w.from);
            // Once followed, nothing more to do.
            EXPECT_FALSE(pc->FollowMovedHeadOffices(opened));
        }
    }
}

}  // namespace

namespace {

// An import of the office's head offices replaces the list, yet a head office it brings without an id
// never takes one given before: not one the file held when this PC read it (or never read it), nor one
// another PC gave since. Cases of the office may still name those.
TEST_F(SharedLists, AnImportedHeadOfficeNeverTakesAnIdGivenBefore) {
    const struct {
        const char* what;
        bool readFirst;          // this PC read the list before the import
        bool otherRegisters;     // the other PC registered a head office since
    } states[] = {
        {"a PC that never read the list", false, false},
        {"a PC that read the list", true, false},
        {"a PC that read the list, the other PC registered since", true, true},
        {"a PC that never read the list, the other PC registered since", false, true},
    };
    for (const auto& s : states) {
        SCOPED_TRACE(s.what);
        CMessageBoxDriver::Instance().Reset();
        // 4099 was given and its record merged away: the file remembers it after the records.
        {
            WriteBytes(Data("UHONTEN.LST"),
                       AsString(SharedHontenFile({SharedHontenRecord(4097, "甲", "東京"),
                                                  SharedHontenRecord(4098, "乙", "札幌"),
                                                  SharedHontenRecord(4099, "乙", "")})));
            CHontenDatabase first;
            CCreditDatabase credits;
            RepairHeadOffices(first, credits);
        }
        SetFileTime(Data("UHONTEN.LST"), 1700000000);
        CHontenDatabase pcA, pcB;
        if (s.readFirst) {
            ASSERT_TRUE(pcA.LoadUserHonten());
        }
        ASSERT_TRUE(pcB.LoadUserHonten());
        std::set<int> given = {4097, 4098, 4099};
        if (s.otherRegisters) {
            RegisterHeadOffice(pcB, "丁", "名古屋");
            given.insert(HontenNamed(pcB, "丁")->id);
        }
        SetFileTime(Data("UHONTEN.LST"), 1700000010);
        WriteBytes(dir / "import.csv", CString("本店ID,名称,郵便番号,住所,代表者名,登録番号\r\n,丙,,大阪,,\r\n").str());
        CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
        ASSERT_TRUE(pcA.ImportUserHontenCsv(CString(dir.Path("import.csv"))));
        CHontenDatabase reader;
        ASSERT_TRUE(reader.LoadUserHonten());
        ASSERT_EQ(reader.User().GetSize(), 1);
        const int id = reader.User()[0]->id;
        EXPECT_EQ(reader.User()[0]->name, "丙");
        EXPECT_GT(id, *given.rbegin());
        // And the next id given, on any PC, is above all of them.
        EXPECT_GT(reader.NewUserId(), id);
        // The import reads the list as it is before it numbers: no id to move, nothing to tell.
        for (const CString& box : Boxes()) EXPECT_LT(box.Find("他のPCで別の本店に使われていた"), 0) << box.str();
    }
}

}  // namespace

namespace {

// A head office imported under the highest id a number holds leaves no id above it: a new one still
// gets an id of its own, never a negative one nor one a head office holds.
TEST_F(SharedLists, ANewHeadOfficeGetsAnIdOfItsOwnAfterOneAtTheTopOfTheRange) {
    for (const int top : {2147483647, 2147483646}) {
        SCOPED_TRACE(top);
        WriteBytes(Data("UHONTEN.LST"), AsString(SharedHontenFile({SharedHontenRecord(4097, "甲", "東京"),
                                                                   SharedHontenRecord(top, "乙", "札幌")})));
        CHontenDatabase pc;
        ASSERT_TRUE(pc.LoadUserHonten());
        std::set<int> held = {4097, top};
        for (int n = 0; n < 3; ++n) {
            const int id = pc.NewUserId();
            EXPECT_GE(id, CHontenDatabase::kFirstUserId);
            EXPECT_TRUE(held.insert(id).second) << id;
            auto* h = new CHonten;
            h->id = id;
            h->name = "丙";
            pc.User().Add(h);
        }
    }
}

}  // namespace

namespace {

const masters::CListKeys<CHonten> kReplacingListKeys = {
    &CHonten::id, &CHonten::name, {{"名称", &CHonten::name}}, {}, CHontenDatabase::kFirstUserId};

// A list that replaces the file (an import) while another PC saves between its numbering and its
// save: the record it numbered with an id the other PC gave goes to a fresh one, the clerk is told,
// and the file still remembers every id given.
TEST_F(SharedLists, AListReplacingTheFileKeepsTheIdsTheOtherPcGaveMeanwhile) {
    WriteBytes(Data("UHONTEN.LST"), AsString(SharedHontenFile({SharedHontenRecord(4097, "甲", "東京")})));
    SetFileTime(Data("UHONTEN.LST"), 1700000000);
    masters::CListFile<CHonten> importing;
    importing.keys = &kReplacingListKeys;
    ASSERT_TRUE(importing.Load(Data("UHONTEN.LST").c_str(), 1000));
    importing.list.DeleteAll();
    auto* h = new CHonten;
    h->id = importing.NewId();
    h->name = "丙";
    importing.list.Add(h);
    // The other PC registers meanwhile, and its case names the id it gave.
    CHontenDatabase other;
    ASSERT_TRUE(other.LoadUserHonten());
    RegisterHeadOffice(other, "丁", "名古屋");
    const int otherGave = HontenNamed(other, "丁")->id;
    SetFileTime(Data("UHONTEN.LST"), 1700000010);
    ASSERT_EQ(otherGave, h->id);
    importing.replaceWhole = true;
    ASSERT_TRUE(importing.Save(Data("UHONTEN.LST").c_str()));
    EXPECT_GT(h->id, otherGave);
    ASSERT_EQ(importing.moves.size(), 1u);
    EXPECT_EQ(importing.moves[0].from, otherGave);
    EXPECT_EQ(importing.moves[0].to, h->id);
    CHontenDatabase later;
    ASSERT_TRUE(later.LoadUserHonten());
    EXPECT_GT(later.NewUserId(), h->id);
}

}  // namespace

namespace {

// A build that knows nothing of what follows the records rewrites UHONTEN.LST with its records only,
// dropping what this PC had read there: the top head office (removed there) or the ids given and
// moved recorded after the records. A PC that read the file before still gives ids above every one
// given, the file remembers them again at its save, and a case it opens follows a moved head office.
TEST_F(SharedLists, APcThatReadTheIdsGivenKeepsThemWhenAnOlderBuildDropsThem) {
    const struct {
        const char* what;
        std::vector<Bytes> rewritten;  // what the older build writes
    } rewrites[] = {
        {"the top head office removed", {SharedHontenRecord(4097, "甲", "東京")}},
        {"the records written again as they were",
         {SharedHontenRecord(4097, "甲", "東京"), SharedHontenRecord(4100, "丙", "大阪")}},
    };
    for (const auto& r : rewrites) {
        SCOPED_TRACE(r.what);
        CMessageBoxDriver::Instance().Reset();
        // 4098 went into 4097 (a merge); 4101 was given, then freed.
        std::vector<uint8_t> file = SharedHontenFile({SharedHontenRecord(4097, "甲", "東京"), SharedHontenRecord(4100, "丙", "大阪")});
        Bytes after;
        for (char c : std::string("IDSGIVEN")) after.u8((uint8_t)c);
        after.i32(4101);
        for (char c : std::string("IDSMOVED")) after.u8((uint8_t)c);
        after.i32(1).i32(4098).i32(4097);
        file.insert(file.end(), after.b.begin(), after.b.end());
        WriteBytes(Data("UHONTEN.LST"), AsString(file));
        SetFileTime(Data("UHONTEN.LST"), 1700000000);
        CHontenDatabase pcA;
        ASSERT_TRUE(pcA.LoadUserHonten());
        WriteBytes(Data("UHONTEN.LST"), AsString(SharedHontenFile(r.rewritten)));
        SetFileTime(Data("UHONTEN.LST"), 1700000010);
        // This PC reads the file again, then opens a case naming the merged head office and registers one.
        pcA.FindHonten(0);
        CCust opened;
        auto* claim = new CSaikens;
        claim->credit.headOfficeId = 4098;
        opened.CreditList.Add(claim);
        EXPECT_TRUE(pcA.FollowMovedHeadOffices(opened));
        EXPECT_EQ(opened.CreditList[0]->credit.headOfficeId, 4097);
        RegisterHeadOffice(pcA, "己", "広島");
        EXPECT_GT(HontenNamed(pcA, "己")->id, 4101);
        CHontenDatabase later;
        ASSERT_TRUE(later.LoadUserHonten());
        EXPECT_GT(later.NewUserId(), HontenNamed(pcA, "己")->id);
    }
}

}  // namespace

namespace {

// 4098 went into 4097 (a merge) as this PC knows; a build that knows nothing of moves rewrites the list
// with its records alone and gives 4098 to a new company, 丁. Whether this PC reads the list again or
// first saves an edit it held, a claim naming 4098 reads as 丁, never as the merged 甲 (even where its
// creditor bears 甲's name: the office chose 丁 as its head office), on this PC and on a PC that reads
// the file afterwards, and no id this PC gives is one given before.
TEST_F(SharedLists, AMergedIdAnOlderBuildGivesAgainNamesTheNewCompany) {
    // Whether this PC read the records alone once before the id was given again.
    for (const auto& [editHeld, readBetween] : {std::pair{false, false}, {true, false}, {true, true}}) {
        SCOPED_TRACE(std::string(editHeld ? "an edit held, then saved" : "the list read again") +
                     (readBetween ? ", the records alone read before" : ""));
        CMessageBoxDriver::Instance().Reset();
        AppServices().dirtyMask = 0;
        std::vector<uint8_t> file = SharedHontenFile({SharedHontenRecord(4097, "甲", "東京")});
        Bytes after;
        for (char c : std::string("IDSGIVEN")) after.u8((uint8_t)c);
        after.i32(4098);
        for (char c : std::string("IDSMOVED")) after.u8((uint8_t)c);
        after.i32(1).i32(4098).i32(4097);
        file.insert(file.end(), after.b.begin(), after.b.end());
        WriteBytes(Data("UHONTEN.LST"), AsString(file));
        SetFileTime(Data("UHONTEN.LST"), 1700000000);
        CHontenDatabase pcA;
        ASSERT_TRUE(pcA.LoadUserHonten());
        if (readBetween) {
            WriteBytes(Data("UHONTEN.LST"), AsString(SharedHontenFile({SharedHontenRecord(4097, "甲", "東京")})));
            SetFileTime(Data("UHONTEN.LST"), 1700000005);
            ASSERT_TRUE(pcA.LoadUserHonten());
        }
        WriteBytes(Data("UHONTEN.LST"),
                   AsString(SharedHontenFile({SharedHontenRecord(4097, "甲", "東京"), SharedHontenRecord(4098, "丁", "福岡")})));
        SetFileTime(Data("UHONTEN.LST"), 1700000010);
        if (editHeld) {
            HontenNamed(pcA, "甲")->address = "横浜";
            AppServices().dirtyMask |= CHontenDatabase::kDirtyUserHonten;
            ASSERT_TRUE(pcA.SaveUserHonten());
        }
        CHontenDatabase later;
        for (CHontenDatabase* pc : {&pcA, &later}) {
            CCust opened;
            auto* claim = new CSaikens;
            claim->credit.officialName = "甲";
            claim->credit.headOfficeId = 4098;
            opened.CreditList.Add(claim);
            pc->FollowMovedHeadOffices(opened);
            EXPECT_EQ(opened.CreditList[0]->credit.headOfficeId, 4098);
            ASSERT_NE(pc->FindHonten(4098), nullptr);
            EXPECT_EQ(pc->FindHonten(4098)->name, "丁");
        }
        RegisterHeadOffice(pcA, "己", "広島");
        EXPECT_EQ(HontenNamed(pcA, "己")->id, 4099);
        EXPECT_EQ(InFile().at(4098), "丁 福岡 代表");
    }
    AppServices().dirtyMask = 0;
}

// UHONTEN.LST as an older build left it: two head offices under one id. One PC changes one of them
// while the other PC removed one: each head office keeps its own name and fields, never another's.
TEST_F(SharedLists, TwoHeadOfficesUnderOneIdKeepTheirOwnFields) {
    const struct {
        const char* what;
        const char* removedThere;
        const char* changedHere;
    } steps[] = {
        {"the other PC removed the one changed here", "乙", "乙"},
        {"the other PC removed the other one", "乙", "丙"},
        {"the other PC removed the second, this PC changed the first", "丙", "乙"},
    };
    for (const auto& st : steps) {
        SCOPED_TRACE(st.what);
        CMessageBoxDriver::Instance().Reset();
        WriteBytes(Data("UHONTEN.LST"),
                   AsString(SharedHontenFile({SharedHontenRecord(4097, "甲", "東京"), SharedHontenRecord(4099, "乙", "札幌"),
                                              SharedHontenRecord(4099, "丙", "仙台")})));
        SetFileTime(Data("UHONTEN.LST"), 1700000000);
        CHontenDatabase pcA, pcB;
        ASSERT_TRUE(pcA.LoadUserHonten());
        ASSERT_TRUE(pcB.LoadUserHonten());
        for (INT_PTR i = 0; i < pcB.User().GetSize(); ++i)
            if (pcB.User()[i]->name == st.removedThere) pcB.User().DeleteAt(i--);
        ASSERT_TRUE(pcB.SaveUserHonten());
        SetFileTime(Data("UHONTEN.LST"), 1700000010);
        HontenNamed(pcA, st.changedHere)->address = "横浜";
        ASSERT_TRUE(pcA.SaveUserHonten());
        std::multiset<std::string> file;
        CHontenDatabase reader;
        ASSERT_TRUE(reader.LoadUserHonten());
        for (INT_PTR i = 0; i < reader.User().GetSize(); ++i)
            file.insert(reader.User()[i]->name.str() + " " + reader.User()[i]->address.str());
        std::multiset<std::string> expected = {"甲 東京"};
        for (const char* name : {"乙", "丙"}) {
            const bool changed = std::string(name) == st.changedHere;
            if (std::string(name) == st.removedThere && !changed) continue;
            expected.insert(std::string(name) + " " + (changed ? "横浜" : std::string(name) == "乙" ? "札幌" : "仙台"));
        }
        EXPECT_EQ(file, expected);
    }
}

}  // namespace

namespace {

// One writer of the maker's head offices (HONTEN.LST) on this PC; held: the edit of the cases, which a
// case the other PC holds refuses.
struct MakerHeadOfficeWriter {
    const char* name;
    // The writer may drop P社 (id 3) as unused, leaving the id naming nothing.
    bool mayDropP;
    std::function<void(CHontenDatabase&, CCreditDatabase&, const EditCaseFn&)> run;
};

void AddMakerCredit(CCreditDatabase& c, int code, const char* official, int headOffice) {
    auto* r = new CCredit;
    r->code = code;
    r->officialName = official;
    r->branchName = "本店";
    r->headOfficeId = headOffice;
    c.Credits().Add(r);
}

// The adjustment pass as 開始 runs it: the creditors given, a new lender, then both lists saved.
void AdjustPass(CHontenDatabase& h, CCreditDatabase& c, const EditCaseFn& edit) {
    CHeadOfficeAdjustHooks hooks;
    hooks.stillExists = [](const CString&) { return true; };
    SaveAdjustedHeadOffices(h, c, AdjustHeadOffices(h, c, hooks), edit);
}

// Writers of HONTEN.LST x the other PC's change between this PC's read and its save x a case the other
// PC holds naming P社 by id 3. Start: HONTEN.LST 1 A社, 2 B社, 3 P社 (no creditor uses P社);
// UHONTEN.LST 4097 U社, 4098 P社 (福岡). Whatever the writer does, the other PC's change reaches the
// files, id 3 never comes to name another company for the case (it follows P社 where P社 went), and a
// later pass on any PC never gives an id given before.
TEST_F(SharedLists, EveryWriterOfTheMakersHeadOfficesMeetsTheOtherPcsChangeAndAHeldCase) {
    const std::vector<MakerHeadOfficeWriter> writers = {
        {"the maker's update gives P社's id to Q社", false,
         [this](CHontenDatabase& h, CCreditDatabase& c, const EditCaseFn& edit) {
             const std::vector<uint8_t> maker =
                 SharedHontenFile({SharedHontenRecord(1, "A社", "東京"), SharedHontenRecord(2, "B社", "大阪"),
                                   SharedHontenRecord(3, "Q社", "仙台")});
             ASSERT_TRUE(InstallMakerHeadOffices(Other("HONTEN.LST").c_str(), std::vector<BYTE>(maker.begin(), maker.end())));
             RemapUserCreditHeadOffices(h, c, edit);
         }},
        {"本店の調整 drops the unused P社 and adds 自社新規", true,
         [](CHontenDatabase& h, CCreditDatabase& c, const EditCaseFn& edit) {
             AddMakerCredit(c, 1, "A社", 1);
             AddMakerCredit(c, 2, "B社", 2);
             AddMakerCredit(c, 3, "自社新規", 65535);
             AdjustPass(h, c, edit);
         }},
        {"DB修正 merges P社 into the office's own", false,
         [](CHontenDatabase& h, CCreditDatabase& c, const EditCaseFn& edit) { RepairHeadOffices(h, c, edit); }},
        {"債権者DBの本店情報を自動修正 (roster) drops P社", true,
         [](CHontenDatabase& h, CCreditDatabase& c, const EditCaseFn&) {
             AddMakerCredit(c, 1, "A社", 1);
             AddMakerCredit(c, 2, "B社", 2);
             CMeiboMemberArray members;
             for (const char* n : {"A社", "B社"}) {
                 auto* m = new CMeiboMember;
                 m->companyName = n;
                 members.Add(m);
             }
             ApplyRoster(h, c, members);
             for (INT_PTR i = 0; i < members.GetSize(); ++i) delete members[i];
             ASSERT_TRUE(h.SaveHonten());
             ASSERT_TRUE(c.WriteCreditList());
         }},
    };
    const struct {
        const char* name;
        bool changesB, changesBsAddress, registers, adjusts;
    } others[] = {
        {"nothing", false, false, false, false},
        {"changes B社's representative in HONTEN.LST", true, false, false, false},
        {"changes B社's address in HONTEN.LST", false, true, false, false},
        {"registers a head office of the office's own", false, false, true, false},
        {"runs 本店の調整, which drops P社 and adds 他社", false, false, false, true},
    };
    static const char kGaveWayThere[] =
        "B社の住所は他のPCでも変更されていました。他のPCで入力した「」を保存し、このPCで入力した「神戸」は保存していません。";
    for (const MakerHeadOfficeWriter& w : writers)
        for (const auto& o : others)
            for (bool held : {false, true}) {
                SCOPED_TRACE(std::string(w.name) + " / the other PC " + o.name + (held ? " / a case held there" : ""));
                [&] {
                    CMessageBoxDriver::Instance().Reset();
                    AppServices().custList->RemoveAll();
                    std::remove(Other("CREDIT.LST").c_str());
                    WriteBytes(Other("HONTEN.LST"),
                               AsString(SharedHontenFile({SharedHontenRecord(1, "A社", "東京"), SharedHontenRecord(2, "B社", "大阪"),
                                                          SharedHontenRecord(3, "P社", "福岡")})));
                    WriteBytes(Data("UHONTEN.LST"), AsString(SharedHontenFile({SharedHontenRecord(4097, "U社", "札幌"),
                                                                                SharedHontenRecord(4098, "P社", "福岡")})));
                    WriteBytes(Data("USER.LST"), AsString(CreditListBytes({})));
                    SetFileTime(Other("HONTEN.LST"), 1700000000);
                    SetFileTime(Data("UHONTEN.LST"), 1700000000);
                    // The case names P社 by id 3.
                    CCust theCase;
                    auto* claim = new CSaikens;
                    claim->credit.code = 7;
                    claim->credit.officialName = "P社";
                    claim->credit.headOfficeId = 3;
                    theCase.CreditList.Add(claim);
                    CCust entry;
                    AppServices().custList->Add(&entry);
                    const EditCaseFn edit = [&](int, const CaseTest& affects, const CaseChange& change, CString& name) {
                        name = "見本一郎";
                        if (!affects(theCase)) return true;
                        if (held) return false;
                        change(theCase);
                        return true;
                    };
                    CHontenDatabase thisPc;
                    CCreditDatabase credits;
                    thisPc.EnsureLoaded();
                    // The other PC's save between this PC's read and its own.
                    CHontenDatabase otherPc;
                    otherPc.EnsureLoaded();
                    if (o.changesB || o.changesBsAddress) {
                        for (INT_PTR i = 0; i < otherPc.Main().GetSize(); ++i)
                            if (otherPc.Main()[i]->name == "B社") {
                                if (o.changesB) otherPc.Main()[i]->representative = "他PC代表";
                                if (o.changesBsAddress) otherPc.Main()[i]->address = "神戸";
                            }
                        ASSERT_TRUE(otherPc.SaveHonten());
                        SetFileTime(Other("HONTEN.LST"), 1700000010);
                    }
                    int otherGave = 0;
                    if (o.adjusts) {
                        CCreditDatabase otherCredits;
                        AddMakerCredit(otherCredits, 1, "A社", 1);
                        AddMakerCredit(otherCredits, 2, "B社", 2);
                        AddMakerCredit(otherCredits, 4, "他社", 65535);
                        AdjustPass(otherPc, otherCredits, edit);
                        otherGave = otherCredits.Credits()[2]->headOfficeId;
                        SetFileTime(Other("HONTEN.LST"), 1700000010);
                    }
                    int registered = 0;
                    if (o.registers) {
                        RegisterHeadOffice(otherPc, "他PC社", "那覇");
                        registered = HontenNamed(otherPc, "他PC社")->id;
                        SetFileTime(Data("UHONTEN.LST"), 1700000010);
                    }
                    w.run(thisPc, credits, edit);
                    AppServices().custList->RemoveAll();

                    // What the other PC saved is in the files.
                    CHontenDatabase reader;
                    reader.EnsureLoaded();
                    const bool maker = std::string(w.name).find("maker") != std::string::npos;
                    const bool roster = std::string(w.name).find("roster") != std::string::npos;
                    std::vector<CString> told;
                    if (o.changesB || o.changesBsAddress) {
                        CHonten* b = nullptr;
                        for (INT_PTR i = 0; i < reader.Main().GetSize(); ++i)
                            if (reader.Main()[i]->name == "B社") b = reader.Main()[i];
                        ASSERT_NE(b, nullptr);
                        // The maker's new list replaces the maker's head offices; any other writer keeps the
                        // change, but where it changed the field too (the roster writes the address), its own
                        // value stays and the clerk is told.
                        EXPECT_EQ(b->representative, o.changesB && !maker ? "他PC代表" : "代表");
                        EXPECT_EQ(b->address, o.changesBsAddress && !maker && !roster ? "神戸" : maker ? "大阪" : roster ? "" : "大阪");
                        if (o.changesBsAddress && roster)
                            told.push_back("B社の住所は他のPCでも変更されていました。このPCで入力した「」を保存し、他のPCの「神戸」は保存していません。");
                    }
                    // The other PC's pass keeps the id it gave (the maker's new list aside); this PC's creditors
                    // name their own head offices, whatever id the save gave them.
                    if (otherGave && !maker) {
                        ASSERT_NE(reader.FindHonten(otherGave), nullptr);
                        EXPECT_EQ(reader.FindHonten(otherGave)->name, "他社");
                    }
                    for (INT_PTR i = 0; i < credits.Credits().GetSize(); ++i) {
                        const CCredit& c = *credits.Credits()[i];
                        const CHonten* h = reader.FindHonten(c.headOfficeId);
                        ASSERT_NE(h, nullptr) << c.officialName.str();
                        EXPECT_EQ(h->name, c.officialName) << c.headOfficeId;
                    }
                    const bool adjust = std::string(w.name).find("本店の調整") != std::string::npos;
                    if (otherGave && adjust)
                        told.push_back(CString::Printf("本店ID%dは他のPCで別の本店に使われていたため、自社新規の本店IDを%dに変更しました。",
                                                       otherGave, otherGave + 1));
                    // The maker's update keeps P社 as the office's own under the next id, which the other PC gave.
                    if (registered && maker)
                        told.push_back(CString::Printf("本店ID%dは他のPCで別の本店に使われていたため、P社の本店IDを%dに変更しました。",
                                                       registered, registered + 1));
                    // Nothing else gave way.
                    std::vector<CString> boxes;
                    for (const CString& box : Boxes())
                        if (box.Find("他のPCで") >= 0 && box != kGaveWayThere) boxes.push_back(box);
                    EXPECT_EQ(boxes, told);
                    if (registered) {
                        ASSERT_NE(reader.FindHonten(registered), nullptr);
                        EXPECT_EQ(reader.FindHonten(registered)->name, "他PC社");
                    }
                    // The case, opened (or saved) on the other PC, names P社 or (P社 dropped as unused) none.
                    otherPc.FollowMovedHeadOffices(theCase);
                    auto namesP = [&](CHontenDatabase& pc) {
                        const CHonten* h = pc.FindHonten(theCase.CreditList[0]->credit.headOfficeId);
                        if (!h) {
                            EXPECT_TRUE(w.mayDropP) << theCase.CreditList[0]->credit.headOfficeId;
                            return;
                        }
                        EXPECT_EQ(h->name, "P社") << theCase.CreditList[0]->credit.headOfficeId;
                    };
                    namesP(otherPc);
                    // A later adjustment pass, on a PC that reads the lists now, adds a lender: it takes an id
                    // never given before, and the case still names P社 or none.
                    CHontenDatabase later;
                    CCreditDatabase laterCredits;
                    later.LoadHonten();
                    int top = 3;
                    for (INT_PTR i = 0; i < later.Main().GetSize(); ++i) {
                        const CHonten& h = *later.Main()[i];
                        AddMakerCredit(laterCredits, 100 + (int)i, h.name.GetString(), h.id);
                        top = std::max(top, h.id);
                    }
                    AddMakerCredit(laterCredits, 999, "新社", 65535);
                    AdjustPass(later, laterCredits, [](int, const CaseTest&, const CaseChange&, CString&) { return true; });
                    for (INT_PTR i = 0; i < laterCredits.Credits().GetSize(); ++i)
                        if (laterCredits.Credits()[i]->officialName == "新社") {
                            EXPECT_GT(laterCredits.Credits()[i]->headOfficeId, top);
                        }
                    CHontenDatabase last;
                    namesP(last);
                }();
                // The other PC, whose address gave way to the roster's, is told once: at its next read of
                // the list or when it lets the list go.
                const auto& all = Boxes();
                EXPECT_EQ(std::count(all.begin(), all.end(), CString(kGaveWayThere)),
                          o.changesBsAddress && std::string(w.name).find("roster") != std::string::npos ? 1 : 0);
            }
}

}  // namespace

namespace {

// Just below 65535 (names no head office), so that the lowest free ids cross it.
const masters::CListKeys<CHonten> kNearNoneListKeys = {&CHonten::id, &CHonten::name, {{"名称", &CHonten::name}}, {}, 65530};

// Rows numbered at once take the ids that numbering them one by one gives, over random lists at or
// near the top of the range: never an id a row holds, one recorded as moved, one taken elsewhere
// (65535 among them), nor one given twice.
TEST_F(SharedLists, RowsNumberedAtOnceTakeTheIdsNumberingThemOneByOneGives) {
    constexpr int kTop = 0x7FFFFFFF;
    std::mt19937 random(20261218);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        std::vector<Bytes> rows;
        std::set<int> held, moved, taken{65535};
        for (int id = 65530; id < 65560; ++id) {
            const int pick = (int)(random() % 6);
            if (pick < 3) {
                held.insert(id);
                rows.push_back(SharedHontenRecord(id, "甲" + std::to_string(id), ""));
            } else if (pick == 3) {
                moved.insert(id);
            } else if (pick == 4 && random() % 2) {
                taken.insert(id);
            }
        }
        const int highest = kTop - (int)(random() % 3);
        held.insert(highest);
        rows.push_back(SharedHontenRecord(highest, "上端", ""));
        if (random() % 2) taken.insert(kTop);
        WriteBytes(Data("UHONTEN.LST"), AsString(SharedHontenFile(rows)));
        masters::CListFile<CHonten> atOnce, oneByOne;
        for (masters::CListFile<CHonten>* l : {&atOnce, &oneByOne}) {
            l->keys = &kNearNoneListKeys;
            ASSERT_TRUE(l->Load(Data("UHONTEN.LST").c_str(), 1000));
            for (const int id : moved) l->movedIds[id] = *held.begin();
            l->takenElsewhere = [&taken](int id) { return taken.count(id) > 0; };
        }
        const int before = (int)(random() % 3), count = 1 + (int)(random() % 8);
        std::vector<int> given;
        for (int i = 0; i < before; ++i) {
            given.push_back(atOnce.NewId());
            EXPECT_EQ(oneByOne.NewId(), given.back());
        }
        const std::vector<int> ids = atOnce.NewIds(count);
        std::vector<int> expected;
        for (int i = 0; i < count; ++i) expected.push_back(oneByOne.NewId());
        EXPECT_EQ(ids, expected);
        given.insert(given.end(), ids.begin(), ids.end());
        std::set<int> seen;
        for (const int id : given) {
            EXPECT_TRUE(seen.insert(id).second) << id;
            EXPECT_FALSE(held.count(id) || moved.count(id) || taken.count(id)) << id;
            EXPECT_GE(id, 65530);
        }
    }
}

}  // namespace

namespace {

// Past the top both PCs give the same low id: the other PC registers 丙 under it, saves, then puts 丙
// into another head office and records the move; this PC, before its save, puts its own 乙 of that id
// into 甲. The id was 丙's in the file: a case of 丙's held elsewhere follows where the other PC put
// 丙, never to 乙; 乙, which no file held, goes to a fresh id and takes its move along.
TEST_F(SharedLists, AMoveBothPcsRecordedForOneIdFollowsTheHeadOfficeTheFileHeld) {
    constexpr int kTop = 0x7FFFFFFF;
    const struct {
        const char* what;
        int otherPutsItInto;
        const char* casesFollowTo;
    } cases[] = {
        {"both into 甲", 4097, "甲"},
        {"丙 into 丁", 4099, "丁"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CMessageBoxDriver::Instance().Reset();
        WriteBytes(Other("HONTEN.LST"), AsString(SharedHontenFile({})));
        WriteBytes(Data("UHONTEN.LST"),
                   AsString(SharedHontenFile({SharedHontenRecord(4097, "甲", "東京"), SharedHontenRecord(4099, "丁", "大阪"),
                                              SharedHontenRecord(kTop, "上端", "")})));
        SetFileTime(Data("UHONTEN.LST"), 1700000000);
        CHontenDatabase here, other;
        here.EnsureLoaded();
        other.EnsureLoaded();
        auto* mine = new CHonten;
        mine->id = here.NewUserId();
        mine->name = "乙";
        here.User().Add(mine);
        const int low = mine->id;
        RegisterHeadOffice(other, "丙", "");
        ASSERT_EQ(HontenNamed(other, "丙")->id, low);
        SetFileTime(Data("UHONTEN.LST"), 1700000010);
        for (INT_PTR i = other.User().GetSize() - 1; i >= 0; --i)
            if (other.User()[i]->id == low) other.User().DeleteAt(i);
        other.RecordMoves({{low, c.otherPutsItInto}});
        ASSERT_TRUE(other.SaveUserHonten());
        SetFileTime(Data("UHONTEN.LST"), 1700000020);
        here.RecordMoves({{low, 4097}});
        ASSERT_TRUE(here.SaveUserHonten());
        EXPECT_NE(mine->id, low);
        EXPECT_EQ(here.FollowUserMove(low), mine->id);
        CHontenDatabase reader;
        reader.EnsureLoaded();
        std::set<int> ids;
        for (INT_PTR i = 0; i < reader.User().GetSize(); ++i)
            EXPECT_TRUE(ids.insert(reader.User()[i]->id).second) << reader.User()[i]->id;
        for (const auto& [id, company] : {std::pair<int, const char*>{low, "丙"}, {mine->id, "乙"}}) {
            SCOPED_TRACE(company);
            CCust opened;
            auto* claim = new CSaikens;
            claim->credit.code = 7;
            claim->credit.officialName = company;
            claim->credit.headOfficeId = id;
            opened.CreditList.Add(claim);
            reader.FollowMovedHeadOffices(opened);
            const CHonten* h = reader.FindHonten(opened.CreditList[0]->credit.headOfficeId);
            ASSERT_NE(h, nullptr);
            EXPECT_EQ(h->name, std::string(company) == "丙" ? c.casesFollowTo : "乙");
        }
    }
}

}  // namespace

namespace {

// Both PCs put one saved head office, 甲, into another: the other PC into 乙 and saves first, this PC
// into 丙 (or into 乙 as well) and saves after. This PC's merge is what the file records; where the
// two differ this PC's clerk is told at the save which merge stood, naming both head offices.
TEST_F(SharedLists, TheSecondPcToPutOneHeadOfficeIntoAnotherIsToldWhichMergeStood) {
    const struct {
        const char* what;
        int hereInto;
        bool told;
    } cases[] = {
        {"into different head offices", 4099, true},
        {"both into the same", 4098, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CMessageBoxDriver::Instance().Reset();
        WriteBytes(Other("HONTEN.LST"), AsString(SharedHontenFile({})));
        WriteBytes(Data("UHONTEN.LST"), AsString(SharedHontenFile({SharedHontenRecord(4097, "甲", "東京"),
                                                                   SharedHontenRecord(4098, "乙", "大阪"),
                                                                   SharedHontenRecord(4099, "丙", "京都")})));
        SetFileTime(Data("UHONTEN.LST"), 1700000000);
        CHontenDatabase here, other;
        here.EnsureLoaded();
        other.EnsureLoaded();
        const auto putInto = [](CHontenDatabase& pc, int into) {
            for (INT_PTR i = pc.User().GetSize() - 1; i >= 0; --i)
                if (pc.User()[i]->id == 4097) pc.User().DeleteAt(i);
            pc.RecordMoves({{4097, into}});
            EXPECT_TRUE(pc.SaveUserHonten());
        };
        putInto(other, 4098);
        SetFileTime(Data("UHONTEN.LST"), 1700000010);
        EXPECT_EQ(Boxes(), std::vector<CString>());
        putInto(here, c.hereInto);
        EXPECT_EQ(here.FollowUserMove(4097), 4097);  // no record of this PC moved
        CHontenDatabase reader;
        reader.EnsureLoaded();
        CCust opened;
        auto* claim = new CSaikens;
        claim->credit.code = 7;
        claim->credit.officialName = "甲";
        claim->credit.headOfficeId = 4097;
        opened.CreditList.Add(claim);
        reader.FollowMovedHeadOffices(opened);
        EXPECT_EQ(opened.CreditList[0]->credit.headOfficeId, c.hereInto);
        const std::vector<CString> told = Boxes();
        if (!c.told) {
            EXPECT_EQ(told, std::vector<CString>());
            continue;
        }
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].Find("4097"), -1) << told[0].str();
        EXPECT_NE(told[0].Find("乙"), -1) << told[0].str();
        EXPECT_NE(told[0].Find("丙"), -1) << told[0].str();
    }
}

}  // namespace

namespace {

// PCs that read UHONTEN.LST together each put one head office into another and save in turn. Where
// the merges make a chain, all of it ends in the one head office left. Where they close a circle (the
// other PC put 乙 into 甲, this PC 甲 into 乙), no head office of it would be left: the last save's
// merge stands, the head office it put the other into stays, and its clerk is told. A PC whose merge
// gave way saves again later (its clerk registers a head office): the merge it let go stays let go.
TEST_F(SharedLists, MergesOfHeadOfficesThatSeveralPcsMadeEndInAHeadOfficeLeft) {
    struct Merge {
        int pc, from, into;
        bool saved = true;  // false: the PC merges on before it saves
    };
    const struct {
        const char* what;
        std::vector<Merge> merges;
        std::set<int> left;
        int endsAt;
        const char* kept;  // named to the last PC's clerk as the head office that stays; null: nothing told
        int registersAfter = -1;  // the PC whose clerk then registers 己
    } cases[] = {
        {"甲 into 乙, then 乙 into 丙", {{1, 4097, 4098}, {0, 4098, 4099}}, {4099, 4100}, 4099, nullptr},
        {"乙 into 丙, then 甲 into 乙", {{1, 4098, 4099}, {0, 4097, 4098}}, {4099, 4100}, 4099, nullptr},
        {"乙 into 甲, then 甲 into 乙", {{1, 4098, 4097}, {0, 4097, 4098}}, {4098, 4099, 4100}, 4098, "乙"},
        {"three PCs in a circle", {{1, 4097, 4098}, {2, 4098, 4099}, {0, 4099, 4097}}, {4097, 4100}, 4097, "甲"},
        {"four PCs in a circle", {{1, 4097, 4098}, {2, 4098, 4099}, {3, 4099, 4100}, {0, 4100, 4097}}, {4097}, 4097, "甲"},
        {"乙 into 甲, then 甲 into 乙, then the first PC saves again", {{1, 4098, 4097}, {0, 4097, 4098}},
         {4098, 4099, 4100}, 4098, "乙", 1},
        {"three PCs in a circle, then the second saves again", {{1, 4097, 4098}, {2, 4098, 4099}, {0, 4099, 4097}},
         {4097, 4100}, 4097, "甲", 2},
        // The second PC's merge of 丁 gives way to its own of 丙, which it then puts into 甲.
        {"丙 into 丁, then 丁 into 丙 and 丙 into 甲, then 乙 into 甲 on the first PC",
         {{0, 4099, 4100}, {1, 4100, 4099}, {1, 4099, 4097}, {0, 4098, 4097}}, {4097}, 4097, nullptr},
        // The first PC's 丙 into 丁 meets the other's 丁 into 甲: the circle closes at its 丁 into 甲.
        {"丁 into 甲 and 甲 into 丙, then 丙 into 丁 and 丁 into 甲 before a save",
         {{1, 4100, 4097}, {1, 4097, 4099}, {0, 4099, 4100, false}, {0, 4100, 4097}}, {4097, 4098}, 4097, "甲"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(Other("HONTEN.LST"), AsString(SharedHontenFile({})));
        WriteBytes(Data("UHONTEN.LST"), AsString(SharedHontenFile({SharedHontenRecord(4097, "甲", "東京"),
                                                                   SharedHontenRecord(4098, "乙", "大阪"),
                                                                   SharedHontenRecord(4099, "丙", "京都"),
                                                                   SharedHontenRecord(4100, "丁", "福岡")})));
        SetFileTime(Data("UHONTEN.LST"), 1700000000);
        CHontenDatabase pcs[4];
        for (CHontenDatabase& pc : pcs) pc.EnsureLoaded();
        time_t stamp = 1700000000;
        for (const Merge& m : c.merges) {
            CMessageBoxDriver::Instance().Reset();
            CHontenDatabase& pc = pcs[m.pc];
            for (INT_PTR i = pc.User().GetSize() - 1; i >= 0; --i)
                if (pc.User()[i]->id == m.from) pc.User().DeleteAt(i);
            pc.RecordMoves({{m.from, m.into}});
            if (!m.saved) continue;
            EXPECT_TRUE(pc.SaveUserHonten());
            SetFileTime(Data("UHONTEN.LST"), stamp += 10);
        }
        if (c.registersAfter >= 0) {
            RegisterHeadOffice(pcs[c.registersAfter], "己", "那覇");
            SetFileTime(Data("UHONTEN.LST"), stamp += 10);
        }
        CHontenDatabase reader;
        reader.EnsureLoaded();
        std::set<int> left;
        for (INT_PTR i = 0; i < reader.User().GetSize(); ++i)
            if (reader.User()[i]->name != "己") left.insert(reader.User()[i]->id);
        EXPECT_EQ(left, c.left);
        std::set<int> merged;
        for (const Merge& m : c.merges) merged.insert({m.from, m.into});
        // A claim of 甲, and one of the company the id was first given to.
        const std::map<int, const char*> firstNamed = {{4097, "甲"}, {4098, "乙"}, {4099, "丙"}, {4100, "丁"}};
        for (int id : merged) {
            for (const char* company : {"甲", firstNamed.at(id)}) {
                CCust opened;
                auto* claim = new CSaikens;
                claim->credit.code = 7;
                claim->credit.officialName = company;
                claim->credit.headOfficeId = id;
                opened.CreditList.Add(claim);
                reader.FollowMovedHeadOffices(opened);
                EXPECT_EQ(opened.CreditList[0]->credit.headOfficeId, c.endsAt) << id << " " << company;
            }
        }
        const std::vector<CString> told = Boxes();
        if (!c.kept) {
            EXPECT_EQ(told, std::vector<CString>());
            continue;
        }
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].Find(c.kept), -1) << told[0].str();
        EXPECT_NE(told[0].Find(CString::Printf("%d", c.merges.back().from)), -1) << told[0].str();
    }
}

}  // namespace

namespace {

// This PC put 甲 into 乙 and, before saving, imports the office's head offices as its clerk now keeps
// them (乙 and 丙), while another PC put 乙 into 甲 and saved meanwhile. A case held elsewhere that
// names 甲 or 乙 still finds the head office the list holds: 乙.
TEST_F(SharedLists, AnImportAfterOppositeMergesLeavesTheMergedHeadOfficesAHeadOfficeToFollow) {
    WriteBytes(Other("HONTEN.LST"), AsString(SharedHontenFile({})));
    WriteBytes(Data("UHONTEN.LST"), AsString(SharedHontenFile({SharedHontenRecord(4097, "甲", "東京"),
                                                               SharedHontenRecord(4098, "乙", "大阪"),
                                                               SharedHontenRecord(4099, "丙", "京都")})));
    SetFileTime(Data("UHONTEN.LST"), 1700000000);
    CHontenDatabase here, other;
    here.EnsureLoaded();
    other.EnsureLoaded();
    const auto merge = [](CHontenDatabase& pc, int from, int into) {
        for (INT_PTR i = pc.User().GetSize() - 1; i >= 0; --i)
            if (pc.User()[i]->id == from) pc.User().DeleteAt(i);
        pc.RecordMoves({{from, into}});
    };
    merge(here, 4097, 4098);
    merge(other, 4098, 4097);
    EXPECT_TRUE(other.SaveUserHonten());
    SetFileTime(Data("UHONTEN.LST"), 1700000010);
    WriteBytes(dir / "import.csv",
               CString("本店ID,名称,郵便番号,住所,代表者名,登録番号\r\n4098,乙,,大阪,,\r\n4099,丙,,京都,,\r\n").str());
    CMessageBoxDriver::Instance().Reset();
    CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
    ASSERT_TRUE(here.ImportUserHontenCsv(CString(dir.Path("import.csv"))));
    // The other PC's next save merges with the imported list.
    SetFileTime(Data("UHONTEN.LST"), 1700000020);
    RegisterHeadOffice(other, "丁", "名古屋");
    SetFileTime(Data("UHONTEN.LST"), 1700000030);
    CHontenDatabase reader;
    reader.EnsureLoaded();
    std::set<int> left;
    for (INT_PTR i = 0; i < reader.User().GetSize(); ++i) left.insert(reader.User()[i]->id);
    left.erase(HontenNamed(reader, "丁")->id);
    EXPECT_EQ(left, (std::set<int>{4098, 4099}));
    // A claim of 乙, and one of 甲 (its head office went into 乙).
    for (const auto& [id, company] : {std::pair{4097, "乙"}, {4098, "乙"}, {4097, "甲"}}) {
        CCust opened;
        auto* claim = new CSaikens;
        claim->credit.code = 7;
        claim->credit.officialName = company;
        claim->credit.headOfficeId = id;
        opened.CreditList.Add(claim);
        reader.FollowMovedHeadOffices(opened);
        EXPECT_EQ(opened.CreditList[0]->credit.headOfficeId, 4098) << id << " " << company;
    }
}

}  // namespace
