#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/SafeFile.h"
#include "masters/CreditDatabase.h"
#include "masters/HontenDatabase.h"
#include "masters/ListFile.h"
#include "masters/tests/MastersTestSupport.h"
#include "model/AppServices.h"
#include "model/Credit.h"
#include "testing/MessageBoxDriver.h"

namespace {

// A version-4 head office as the list files store it.
Bytes HontenBytes(int id, const std::string& name, const std::string& address = "") {
    return Bytes().u8(4).i32(id).text(name).text(address).text("").text("").text("").u8(0);
}

std::vector<uint8_t> HontenList(const std::vector<Bytes>& recs) {
    Bytes b;
    b.i32((int32_t)recs.size());
    for (const Bytes& r : recs) b.raw(r);
    return b.b;
}

class Honten : public MastersTest {
protected:
    CHontenDatabase db;
};

TEST_F(Honten, LookupSearchesTheUserListFirstAndIgnoresNoIds) {
    WriteBytes(Other("HONTEN.LST"), AsString(HontenList({HontenBytes(12, "主"), HontenBytes(0, "零"), HontenBytes(65535, "無")})));
    WriteBytes(Data("UHONTEN.LST"), AsString(HontenList({HontenBytes(12, "利用者")})));
    ASSERT_NE(db.FindHonten(12), nullptr);
    EXPECT_EQ(db.FindHonten(12)->name, "利用者");
    EXPECT_EQ(db.FindHonten(0), nullptr);
    EXPECT_EQ(db.FindHonten(65535), nullptr);
    EXPECT_EQ(db.FindHonten(13), nullptr);
}

TEST_F(Honten, RoundTripShrinkAndReloadByFileTime) {
    std::vector<uint8_t> two = HontenList({HontenBytes(1, "一", "東京都"), HontenBytes(2, "二")});
    WriteBytes(Other("HONTEN.LST"), AsString(two));
    ASSERT_TRUE(db.LoadHonten());
    ASSERT_TRUE(db.SaveHonten());
    EXPECT_EQ(ReadBytes(Other("HONTEN.LST")), AsString(two));
    db.Main().DeleteAt(1);
    ASSERT_TRUE(db.SaveHonten());
    // After the records, the highest id given: 2 is not given again.
    std::vector<uint8_t> shrunk = HontenList({HontenBytes(1, "一", "東京都")});
    for (char c : std::string("IDSGIVEN")) shrunk.push_back((uint8_t)c);
    for (uint8_t b : {2, 0, 0, 0}) shrunk.push_back(b);
    EXPECT_EQ(ReadBytes(Other("HONTEN.LST")), AsString(shrunk));
    // Own save: no reload. Another PC's save later: reload.
    db.Main()[0]->name = "読み直していない";
    db.FindHonten(1);
    EXPECT_EQ(db.FindHonten(1)->name, "読み直していない");
    WriteBytes(Other("HONTEN.LST"), AsString(HontenList({HontenBytes(1, "他PC")})));
    SetFileTime(Other("HONTEN.LST"), GetFileTime(Other("HONTEN.LST")) + 4);
    EXPECT_EQ(db.FindHonten(1)->name, "他PC");
}

// Two PCs register head offices in UHONTEN.LST: A saves, B reads A's and saves its own a second
// later or within the same second. A then finds B's head office: B's save is never taken for A's
// own, and A's next save keeps it.
TEST_F(Honten, AHeadOfficeTheOtherPcSavedJustAfterIsFound) {
    for (time_t gap : {1, 0}) {
        SCOPED_TRACE(gap);
        WriteBytes(Data("UHONTEN.LST"), AsString(HontenList({HontenBytes(4097, "共通")})));
        SetFileTime(Data("UHONTEN.LST"), 1700000000);
        CHontenDatabase pcA, pcB;
        ASSERT_TRUE(pcA.LoadUserHonten());
        ASSERT_TRUE(pcB.LoadUserHonten());
        auto add = [](CHontenDatabase& pc, int id, const char* name) {
            auto* h = new CHonten;
            h->id = id;
            h->name = name;
            pc.User().Add(h);
            return pc.SaveUserHonten();
        };
        ASSERT_TRUE(add(pcA, 4098, "一号本店"));
        const time_t savedByA = GetFileTime(Data("UHONTEN.LST"));
        ASSERT_NE(pcB.FindHonten(4098), nullptr);
        ASSERT_TRUE(add(pcB, 4099, "二号本店"));
        SetFileTime(Data("UHONTEN.LST"), savedByA + gap);
        ASSERT_NE(pcA.FindHonten(4099), nullptr);
        EXPECT_EQ(pcA.FindHonten(4099)->name, "二号本店");
        ASSERT_TRUE(add(pcA, 4100, "三号本店"));
        CHontenDatabase onDisk;
        ASSERT_TRUE(onDisk.LoadUserHonten());
        EXPECT_EQ(onDisk.User().GetSize(), 4);
    }
}

TEST_F(Honten, CreditHeadOfficeId) {
    CCreditDatabase credits;
    WriteBytes(Data("CREDIT.IDX"), AsString(Bytes().u8(1).i32(0).i32(1).i32(500).u8(0).i32(33).b));
    credits.LoadIndex();
    struct Case {
        int code, stored, expected;
    } cases[] = {
        {(int)0xFFFF0003, 65535, 65535},  // one-case creditor: as stored
        {500, 7, 7},
        {500, 65535, 33},  // from the index
        {501, 65535, 0},
    };
    for (const Case& c : cases) {
        CCredit cr;
        cr.code = c.code;
        cr.headOfficeId = c.stored;
        EXPECT_EQ(GetCreditHontenId(cr, credits), c.expected) << c.code;
    }
}

TEST_F(Honten, CsvImports) {
    std::string csv = dir / "h.csv";
    WriteBytes(csv, CString("本店ID,名称,郵便番号,住所,代表者名,登録番号\r\n"
                            "5,甲,１００-０００１,東京都千代田区１,代表,関東(1)第1号\r\n"
                            "5,重複,,,,\r\n"
                            "x,番号なし,,,,\r\n")
                        .str());
    CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
    ASSERT_TRUE(db.ImportHontenCsv(CString(dir.Path("h.csv"))));
    ASSERT_EQ(db.Main().GetSize(), 1);
    EXPECT_EQ(db.Main()[0]->postalCode, "100-0001");
    EXPECT_EQ(db.Main()[0]->address, "東京都千代田区1");
    EXPECT_EQ(db.Main()[0]->registrationNumber, "関東(1)第1号");

    // User import: the header is skipped, an empty id takes the first id no list uses.
    CHonten* taken = new CHonten;
    taken->id = 4097;
    db.Main().Add(taken);
    WriteBytes(csv, CString("本店ID,名称,郵便番号,住所,代表者名,登録番号\r\n,新規,,,,\r\n4097,同番号,,,,\r\n").str());
    CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
    ASSERT_TRUE(db.ImportUserHontenCsv(CString(dir.Path("h.csv"))));
    ASSERT_EQ(db.User().GetSize(), 2);
    EXPECT_EQ(db.User()[0]->id, 4098);
    EXPECT_EQ(db.User()[1]->id, 4097);

    ASSERT_TRUE(db.ExportUserHontenCsv(CString(dir.Path("out.csv"))));
    EXPECT_EQ(ReadBytes(dir / "out.csv"),
              CString("本店ID,名称,郵便番号,住所,代表者名,登録番号\r\n4098,新規,,,,\r\n4097,同番号,,,,\r\n").str());

    // A row naming an id keeps it over a row without one before it: the latter takes the next id
    // nothing holds, in the file's order.
    WriteBytes(csv, CString(",新規,,,,\r\n4099,名指し,,,,\r\n,新規2,,,,\r\n").str());
    CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
    ASSERT_TRUE(db.ImportUserHontenCsv(CString(dir.Path("h.csv"))));
    std::vector<std::pair<int, std::string>> read;
    for (INT_PTR i = 0; i < db.User().GetSize(); ++i) read.push_back({db.User()[i]->id, db.User()[i]->name.str()});
    EXPECT_EQ(read, (std::vector<std::pair<int, std::string>>{
                        {4100, CString("新規").str()}, {4099, CString("名指し").str()}, {4101, CString("新規2").str()}}));
}

// 65535 names no head office: an office's head office never takes it, however its id is given.
TEST_F(Honten, AFreshUserIdIsNever65535) {
    const std::string csv = dir / "top.csv";
    const struct Route {
        const char* how;
        std::function<int(CHontenDatabase&)> give;
    } routes[] = {
        {"import row without an id",
         [&](CHontenDatabase& h) {
             WriteBytes(csv, CString("65534,上端,,,,\r\n,次,,,,\r\n").str());
             CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
             EXPECT_TRUE(h.ImportUserHontenCsv(CString(dir.Path("top.csv"))));
             EXPECT_EQ(h.User().GetSize(), 2);
             return h.User().GetSize() == 2 ? h.User()[1]->id : 0;
         }},
        {"new head office",
         [&](CHontenDatabase& h) {
             auto* top = new CHonten;
             top->id = 65534;
             top->name = "上端";
             h.User().Add(top);
             return h.NewUserId();
         }},
    };
    for (const Route& r : routes) {
        SCOPED_TRACE(r.how);
        WriteBytes(Data("UHONTEN.LST"), AsString(HontenList({})));
        CHontenDatabase here;
        here.EnsureLoaded();
        const int id = r.give(here);
        EXPECT_NE(id, 65535);
        EXPECT_GT(id, 65534);
    }
}

// No id is left above the top one an import named: a row without an id takes a low one, never one
// the list there holds (cases may name those).
TEST_F(Honten, AnIdGivenPastTheTopIsNoneTheListThereHolds) {
    WriteBytes(Data("UHONTEN.LST"),
               AsString(HontenList({HontenBytes(4097, "前"), HontenBytes(4098, "次"), HontenBytes(0x7FFFFFFF, "上端")})));
    const std::string csv = dir / "wrap.csv";
    WriteBytes(csv, CString("2147483647,上端,,,,\r\n,新,,,,\r\n").str());
    CHontenDatabase here;
    here.EnsureLoaded();
    CMessageBoxDriver::Instance().Reset();
    CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
    ASSERT_TRUE(here.ImportUserHontenCsv(CString(dir.Path("wrap.csv"))));
    ASSERT_EQ(here.User().GetSize(), 2);
    const int id = here.User()[1]->id;
    EXPECT_NE(id, 4097);
    EXPECT_NE(id, 4098);
    EXPECT_NE(id, 0x7FFFFFFF);
    EXPECT_GE(id, CHontenDatabase::kFirstUserId);
    // No other PC gave an id meanwhile: the import numbers past the list there, nothing to tell.
    for (const auto& box : CMessageBoxDriver::Instance().MessageBoxes())
        EXPECT_LT(box.text.Find("他のPCで別の本店に使われていた"), 0) << box.text.str();
}

// Past the top, a head office registered or imported on this PC takes a low id: never one the other
// PC gave (its save merged here, or read before the import), nor one the file says went into another
// head office (cases naming it follow there).
TEST_F(Honten, AnIdGivenPastTheTopIsNoneAnotherPcGaveOrAMoveNames) {
    constexpr int kTop = 0x7FFFFFFF;
    const struct {
        const char* what;
        std::vector<std::string> otherPcAdds;  // registered and saved on the other PC meanwhile
        std::vector<std::pair<int, int>> moved;  // recorded in the file: id -> where it went
        bool otherPcMergesThem = false;          // then puts what it registered into 甲, and saves
    } cases[] = {
        {"the other PC registered two", {"他一", "他二"}, {}},
        {"the other PC registered one", {"他一"}, {}},
        {"4098 went into 4097", {}, {{4098, 4097}}},
        {"4098 and 4099 went into 4097", {}, {{4098, 4097}, {4099, 4097}}},
        {"the other PC registered one and put it into 甲", {"他一"}, {}, true},
        {"the other PC registered two and put them into 甲", {"他一", "他二"}, {}, true},
    };
    const std::string csv = dir / "top.csv";
    for (const bool imported : {false, true})
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(imported ? "imported: " : "registered: ") + c.what);
        CMessageBoxDriver::Instance().Reset();
        std::vector<uint8_t> file = HontenList({HontenBytes(4097, "甲"), HontenBytes(kTop, "上端")});
        if (!c.moved.empty()) {
            Bytes after;
            for (char ch : std::string("IDSGIVEN")) after.u8((uint8_t)ch);
            after.i32(kTop);
            for (char ch : std::string("IDSMOVED")) after.u8((uint8_t)ch);
            after.i32((int32_t)c.moved.size());
            for (const auto& [from, to] : c.moved) after.i32(from).i32(to);
            file.insert(file.end(), after.b.begin(), after.b.end());
        }
        WriteBytes(Data("UHONTEN.LST"), AsString(file));
        SetFileTime(Data("UHONTEN.LST"), 1700000000);
        auto add = [](CHontenDatabase& pc, const std::string& name) {
            auto* h = new CHonten;
            h->id = pc.NewUserId();
            h->name = name.c_str();
            pc.User().Add(h);
            return h;
        };
        CHontenDatabase here, other;
        here.EnsureLoaded();
        other.EnsureLoaded();
        std::set<int> taken = {4097, kTop};
        for (const auto& [from, to] : c.moved) taken.insert(from);
        if (!c.otherPcAdds.empty()) {
            for (const std::string& n : c.otherPcAdds) taken.insert(add(other, n)->id);
            ASSERT_TRUE(other.SaveUserHonten());
            SetFileTime(Data("UHONTEN.LST"), 1700000010);
        }
        if (c.otherPcMergesThem) {
            std::vector<std::pair<int, int>> into;
            for (INT_PTR i = other.User().GetSize() - 1; i >= 0; --i) {
                if (other.User()[i]->id == 4097 || other.User()[i]->id == kTop) continue;
                into.push_back({other.User()[i]->id, 4097});
                other.User().DeleteAt(i);
            }
            other.RecordMoves(into);
            ASSERT_TRUE(other.SaveUserHonten());
            SetFileTime(Data("UHONTEN.LST"), 1700000020);
        }
        CHonten* mine = nullptr;
        if (imported) {
            WriteBytes(csv, CString("2147483647,上端,,,,\r\n4097,甲,,,,\r\n,新,,,,\r\n").str());
            CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
            ASSERT_TRUE(here.ImportUserHontenCsv(CString(dir.Path("top.csv"))));
            for (INT_PTR i = 0; i < here.User().GetSize(); ++i)
                if (here.User()[i]->name == "新") mine = here.User()[i];
            ASSERT_NE(mine, nullptr);
        } else {
            mine = add(here, "新");
            ASSERT_TRUE(here.SaveUserHonten());
        }
        EXPECT_EQ(taken.count(mine->id), 0u) << mine->id;
        EXPECT_GE(mine->id, CHontenDatabase::kFirstUserId);
        CHontenDatabase reader;
        ASSERT_TRUE(reader.LoadUserHonten());
        std::set<int> ids;
        for (INT_PTR i = 0; i < reader.User().GetSize(); ++i)
            EXPECT_TRUE(ids.insert(reader.User()[i]->id).second) << reader.User()[i]->id;
        // An import replaces the list: the other PC's head offices go, their ids stay theirs.
        const size_t theirsLeft = c.otherPcMergesThem ? 0 : c.otherPcAdds.size();
        EXPECT_EQ(reader.User().GetSize(), (INT_PTR)(imported ? 3 : 2 + theirsLeft + 1));
    }
}

// A head office registered here and not yet saved goes into 甲 (the repair writes it once more with
// the move recorded). Another PC's save meanwhile does not make the move this PC recorded read as an id
// the other PC gave: the head office keeps its id, and nothing is told.
TEST_F(Honten, AHeadOfficeThisPcPutIntoAnotherKeepsItsIdAtTheSave) {
    WriteBytes(Data("UHONTEN.LST"), AsString(HontenList({HontenBytes(4097, "甲")})));
    SetFileTime(Data("UHONTEN.LST"), 1700000000);
    CHontenDatabase here, other;
    here.EnsureLoaded();
    other.EnsureLoaded();
    auto* mine = new CHonten;
    mine->id = here.NewUserId();
    mine->name = "乙";
    here.User().Add(mine);
    const int given = mine->id;
    here.RecordMoves({{given, 4097}});
    other.FindHonten(4097)->address = "東京都";
    ASSERT_TRUE(other.SaveUserHonten());
    SetFileTime(Data("UHONTEN.LST"), 1700000010);
    CMessageBoxDriver::Instance().Reset();
    ASSERT_TRUE(here.SaveUserHonten());
    EXPECT_EQ(mine->id, given);
    EXPECT_TRUE(here.UserMoves().empty());
    EXPECT_EQ(here.FollowUserMove(given), given);
}

const masters::CListKeys<CHonten> kPastTopReplacingKeys = {
    &CHonten::id, &CHonten::name, {{"名称", &CHonten::name}}, {}, CHontenDatabase::kFirstUserId};

// A list replacing the file past the top (an import) numbers a row with the lowest free id; another PC
// registers the same id meanwhile, and may put that head office into 甲 before the import's save. The
// row goes to an id neither held nor recorded as moved there. Where this PC recorded a move of its row
// as well, that move goes along with the row, and what the other PC recorded of the id stands.
TEST_F(Honten, AListReplacingTheFilePastTheTopTakesNoIdTheOtherPcGaveMeanwhile) {
    constexpr int kTop = 0x7FFFFFFF;
    for (const bool movedHereToo : {false, true})
    for (const bool merged : {false, true}) {
        SCOPED_TRACE(merged ? "then put into 甲" : "still there");
        SCOPED_TRACE(movedHereToo ? "this PC put its row into 丙" : "");
        CMessageBoxDriver::Instance().Reset();
        WriteBytes(Data("UHONTEN.LST"), AsString(HontenList({HontenBytes(4097, "甲"), HontenBytes(kTop, "上端")})));
        SetFileTime(Data("UHONTEN.LST"), 1700000000);
        masters::CListFile<CHonten> importing;
        importing.keys = &kPastTopReplacingKeys;
        ASSERT_TRUE(importing.Load(Data("UHONTEN.LST").c_str(), 1000));
        importing.list.DeleteAll();
        for (const auto& [id, name] : {std::pair<int, const char*>{kTop, "上端"}, {4097, "甲"}, {0, "新"}}) {
            auto* h = new CHonten;
            h->id = id != 0 ? id : importing.NewId();
            h->name = name;
            importing.list.Add(h);
        }
        CHonten* mine = importing.list[2];
        CHontenDatabase other;
        other.EnsureLoaded();
        auto* theirs = new CHonten;
        theirs->id = other.NewUserId();
        theirs->name = "乙";
        other.User().Add(theirs);
        const int otherGave = theirs->id;
        ASSERT_EQ(otherGave, mine->id);
        ASSERT_TRUE(other.SaveUserHonten());
        if (merged) {
            for (INT_PTR i = 0; i < other.User().GetSize(); ++i)
                if (other.User()[i]->id == otherGave) {
                    other.User().DeleteAt(i);
                    break;
                }
            other.RecordMoves({{otherGave, 4097}});
            ASSERT_TRUE(other.SaveUserHonten());
        }
        SetFileTime(Data("UHONTEN.LST"), 1700000010);
        if (movedHereToo) importing.movedIds[otherGave] = 4099;
        importing.replaceWhole = true;
        ASSERT_TRUE(importing.Save(Data("UHONTEN.LST").c_str()));
        if (movedHereToo) {
            EXPECT_EQ(importing.movedIds.count(mine->id) ? importing.movedIds.at(mine->id) : 0, 4099);
            EXPECT_EQ(importing.movedIds.count(otherGave) ? importing.movedIds.at(otherGave) : 0, merged ? 4097 : 0);
        }
        EXPECT_NE(mine->id, otherGave);
        EXPECT_NE(mine->id, 4097);
        EXPECT_NE(mine->id, kTop);
        EXPECT_GE(mine->id, CHontenDatabase::kFirstUserId);
        ASSERT_EQ(importing.moves.size(), 1u);
        EXPECT_EQ(importing.moves[0].to, mine->id);
    }
}

TEST_F(Honten, RemapMovesEachCreditorOnce) {
    // Old: A=12, B=15. New: A=15, B=20. A creditor of A goes to 15 and stays there.
    WriteBytes(Other("HONTEN.LST"), AsString(HontenList({HontenBytes(12, "A"), HontenBytes(15, "B")})));
    CreditRow a{1, 0, "a", "", "", "", "", "", "", "", 12};
    CreditRow b{2, 0, "b", "", "", "", "", "", "", "", 15};
    CreditRow c{3, 0, "c", "", "", "", "", "", "", "", 99};
    WriteBytes(Data("USER.LST"), AsString(CreditListBytes({a, b, c})));
    CCreditDatabase credits;
    db.EnsureLoaded();
    WriteBytes(Other("HONTEN.LST"), AsString(HontenList({HontenBytes(15, "A"), HontenBytes(20, "B")})));
    RemapUserCreditHeadOffices(db, credits);
    a.headOffice = 15;
    b.headOffice = 20;
    EXPECT_EQ(ReadBytes(Data("USER.LST")), AsString(CreditListBytes({a, b, c})));
    EXPECT_EQ(db.Main()[1]->id, 20);
}

// The maker's new list gives id 12 to another company and no longer holds A: A's creditor was to
// follow A to a head office of the office's own under a fresh id. Another PC holds UHONTEN.LST
// meanwhile, so that head office is on no disk: no creditor is saved naming it (A's keeps 12), B's
// still follows B to its new id, and the clerk is told once.
TEST_F(Honten, ARemapWhoseKeptHeadOfficeIsNotWrittenSavesNoCreditorNamingIt) {
    WriteBytes(Other("HONTEN.LST"), AsString(HontenList({HontenBytes(12, "A"), HontenBytes(15, "B")})));
    WriteBytes(Data("UHONTEN.LST"), AsString(HontenList({})));
    CreditRow a{1, 0, "a", "", "", "", "", "", "", "", 12};
    CreditRow b{2, 0, "b", "", "", "", "", "", "", "", 15};
    WriteBytes(Data("USER.LST"), AsString(CreditListBytes({a, b})));
    CCreditDatabase credits;
    db.EnsureLoaded();
    WriteBytes(Other("HONTEN.LST"), AsString(HontenList({HontenBytes(12, "C"), HontenBytes(20, "B")})));
    CFile other;
    ASSERT_TRUE(other.Open(CString(dir.Path("DATA/UHONTEN.LST")),
                           CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
    RemapUserCreditHeadOffices(db, credits);
    other.Close();
    b.headOffice = 20;
    EXPECT_EQ(ReadBytes(Data("USER.LST")), AsString(CreditListBytes({a, b})));
    EXPECT_EQ(Boxes(), std::vector<CString>{"UHONTEN.LSTに保存できなかったため、新しい本店データベースにない本店（A）は"
                                            "登録しておらず、その本店の債権者と債務者のデータは本店情報を変更していません。"});
    // What this PC writes next names no head office the creditors do not.
    ASSERT_TRUE(db.SaveUserHonten());
    CHontenDatabase afresh;
    afresh.EnsureLoaded();
    EXPECT_EQ(afresh.User().GetSize(), 0);
}

// A new HONTEN.LST numbers head office A 15 (was 12) and B 20 (was 15). The head offices the office
// chose for creditors of the maker's list live in CREDIT.IDX: they follow as USER.LST's do, whether
// this PC read the index before or not, so that no maker's creditor is then shown under another
// head office. Another PC hid a creditor since this PC read the index: that stays hidden.
TEST_F(Honten, RemapMovesTheMakersCreditorsInTheIndexToo) {
    auto index = [](const std::vector<std::tuple<int, int, int>>& entries) {
        Bytes b = Bytes().u8(1).i32(1700000000).i32((int32_t)entries.size());
        for (const auto& [code, mark, head] : entries) b.i32(code).u8((uint8_t)mark).i32(head);
        return AsString(b.b);
    };
    for (bool readBefore : {false, true}) {
        SCOPED_TRACE(readBefore ? "index read before" : "index not read yet");
        WriteBytes(Other("HONTEN.LST"), AsString(HontenList({HontenBytes(12, "A"), HontenBytes(15, "B")})));
        WriteBytes(Data("USER.LST"), AsString(CreditListBytes({})));
        WriteBytes(Data("CREDIT.IDX"), index({{500, 0, 12}, {501, 0, 15}, {502, 0, 99}}));
        SetFileTime(Data("CREDIT.IDX"), 1700000000);
        CHontenDatabase honten;
        CCreditDatabase credits;
        honten.EnsureLoaded();
        if (readBefore) {
            ASSERT_TRUE(credits.LoadIndex());
        }
        {
            CCreditDatabase otherPc;
            ASSERT_TRUE(otherPc.LoadIndex());
            otherPc.FindIndexEntry(502)->mark = 1;
            ASSERT_TRUE(otherPc.SaveIndex());
            SetFileTime(Data("CREDIT.IDX"), 1700000010);
        }
        WriteBytes(Other("HONTEN.LST"), AsString(HontenList({HontenBytes(15, "A"), HontenBytes(20, "B")})));
        RemapUserCreditHeadOffices(honten, credits);
        CCreditDatabase onDisk;
        ASSERT_TRUE(onDisk.LoadIndex());
        for (CCreditDatabase* pc : {&onDisk, &credits}) {
            EXPECT_EQ(pc->FindIndexEntry(500)->headOfficeId, 15);
            EXPECT_EQ(pc->FindIndexEntry(501)->headOfficeId, 20);
            EXPECT_EQ(pc->FindIndexEntry(502)->headOfficeId, 99);
            EXPECT_EQ(pc->FindIndexEntry(502)->mark, 1);
        }
        EXPECT_EQ(AppServices().dirtyMask & CCreditDatabase::kDirtyIndex, 0u);
    }
}

}  // namespace

namespace {

// The other PC registered 丙 after this PC read UHONTEN.LST; this PC's 乙 is added and its write does not
// go (a full disk) after the save read 丙 in. 乙 is not registered; with or without an edit of 甲 waiting
// here, what this PC holds and writes next holds 甲 (as edited here) and 丙 once each, and no 乙.
TEST_F(Honten, AHeadOfficeNotWrittenAfterTheSaveReadTheOtherPcsLeavesTheListWhole) {
    for (const bool editWaiting : {false, true}) {
        SCOPED_TRACE(editWaiting ? "an edit of 甲 waiting" : "nothing else waiting");
        CMessageBoxDriver::Instance().Reset();
        AppServices().dirtyMask &= ~CHontenDatabase::kDirtyUserHonten;
        WriteBytes(Data("UHONTEN.LST"), AsString(HontenList({HontenBytes(4097, "甲")})));
        SetFileTime(Data("UHONTEN.LST"), 1700000000);
        CHontenDatabase here, other;
        here.EnsureLoaded();
        other.EnsureLoaded();
        auto* theirs = new CHonten;
        theirs->id = other.NewUserId();
        theirs->name = "丙";
        other.User().Add(theirs);
        AppServices().dirtyMask |= CHontenDatabase::kDirtyUserHonten;
        ASSERT_TRUE(other.SaveUserHonten());
        SetFileTime(Data("UHONTEN.LST"), 1700000010);
        if (editWaiting) {
            here.FindHonten(4097)->address = "東京都";
            AppServices().dirtyMask |= CHontenDatabase::kDirtyUserHonten;
        }
        auto* mine = new CHonten;
        mine->id = here.NewUserId();
        mine->name = "乙";
        SetFileFaultForTest([](size_t) { return ENOSPC; });
        EXPECT_FALSE(here.AddUserHonten(mine));
        SetFileFaultForTest(nullptr);
        EXPECT_EQ((AppServices().dirtyMask & CHontenDatabase::kDirtyUserHonten) != 0, editWaiting);
        if (editWaiting) {
            EXPECT_TRUE(here.SaveUserHonten());
        }
        const auto names = [](CHontenDatabase& db) {
            db.FindHonten(0);
            std::multiset<std::string> out;
            for (INT_PTR i = 0; i < db.User().GetSize(); ++i)
                out.insert(std::to_string(db.User()[i]->id) + " " + db.User()[i]->name.str() + " " + db.User()[i]->address.str());
            return out;
        };
        const std::multiset<std::string> expected = {editWaiting ? "4097 甲 東京都" : "4097 甲 ", "4098 丙 "};
        CHontenDatabase afresh;
        afresh.EnsureLoaded();
        EXPECT_EQ(names(here), expected);
        EXPECT_EQ(names(afresh), expected);
    }
    AppServices().dirtyMask &= ~CHontenDatabase::kDirtyUserHonten;
}

}  // namespace

namespace {

// A maker's creditor of 架空組合株式会社 for whose code the office chose no head office: 新規支店 is
// offered the head office the lists name as the company, one whose address is known before a
// provisional one of the office's (made by an earlier 新規支店, no address), the office's first.
TEST_F(Honten, ANewBranchWithoutAChoiceIsOfferedTheCompanysHeadOfficeWithAnAddress) {
    const struct {
        const char* what;
        std::vector<Bytes> maker, office;
        int offered;
    } cases[] = {
        {"a provisional one of the office's and the maker's", {HontenBytes(5, "架空組合株式会社", "東京都千代田区")},
         {HontenBytes(4097, "架空組合")}, 5},
        {"the provisional one alone", {}, {HontenBytes(4097, "架空組合")}, 4097},
        {"the office's with an address and the maker's", {HontenBytes(5, "架空組合株式会社", "東京都千代田区")},
         {HontenBytes(4097, "架空組合"), HontenBytes(4098, "㈱架空組合", "大阪府")}, 4098},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(Other("HONTEN.LST"), AsString(HontenList(c.maker)));
        WriteBytes(Data("UHONTEN.LST"), AsString(HontenList(c.office)));
        CHontenDatabase honten;
        honten.EnsureLoaded();
        CCreditDatabase credits;
        CCredit maker;
        maker.code = 10;
        maker.shortName = "架空組合";
        maker.officialName = "架空組合株式会社";
        maker.headOfficeId = 65535;
        const CHonten* offered = honten.HeadOfficeOfNewBranch(maker, credits, "架空組合株式会社");
        ASSERT_NE(offered, nullptr);
        EXPECT_EQ(offered->id, c.offered);
    }
}

}  // namespace
