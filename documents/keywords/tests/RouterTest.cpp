/*
 * Checks how a keyword is split into a group prefix and a field and handed to a keyword family,
 * and how $SZ calls pick a value from the liquidation items. In the router tests SpyFamilies
 * stands in for the real families: it notes each request and echoes family and field as the value.
 * InstallKeywordServices connects it to the engine and also provides the shared catalogue source,
 * which has to be cleared when a test ends. The $SZ tests need no engine; they call EvaluateSzCall
 * on the items that FillAssets puts into a case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/KeywordCatalogSource.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/keywords/KeywordCatalog.h"
#include "documents/keywords/KeywordRouter.h"
#include "model/Cust.h"

namespace {

// Records which family was asked, for which field, and with which case.
class SpyFamilies : public IKeywordFamilies {
public:
    // cust stays null for the user, report and date families, whose methods receive no case.
    struct Call {
        std::string family;
        CString field;
        CCust* cust = nullptr;
    };
    std::vector<Call> calls;
    CString title;
    // The code handed back by the family methods; TableResultPassesThrough sets it to 0.
    int answer = 1;

    // Family and field both go into the value, so 債務者の氏名 yields "debtor:氏名" and a wrong route
    // shows in the text as well as in calls.
    int Record(const char* family, const CString& field, CString& value, CCust* cust) {
        calls.push_back({family, field, cust});
        value = CString(family) + ":" + field;
        return answer;
    }
    int ReplaceUserKeyword(CReplaceDoc&, const CString& f, CString& v) override { return Record("user", f, v, nullptr); }
    int ReplaceDebtorKeyword(CReplaceDoc&, const CString& f, CString& v, CCust* c) override {
        return Record("debtor", f, v, c);
    }
    int ReplaceCreditorKeyword(CReplaceDoc&, const CString& f, CString& v, CCust* c) override {
        return Record("creditor", f, v, c);
    }
    int ReplaceReportKeyword(CReplaceDoc&, const CString& f, CString& v) override {
        return Record("report", f, v, nullptr);
    }
    int ReplaceHousingLoanCreditorKeyword(CReplaceDoc&, const CString& f, CString& v, CCust* c) override {
        return Record("housing", f, v, c);
    }
    int ReplaceDateKeyword(CReplaceDoc&, const CString& f, CString& v) override { return Record("date", f, v, nullptr); }
    CString UserTitle() const override { return title; }
};

class RouterTest : public ::testing::Test {
protected:
    void SetUp() override { InstallKeywordServices(engine, &spy); }
    // The catalogue source is shared beyond this fixture, so it is cleared here and not left set
    // for later tests.
    void TearDown() override { SetKeywordCatalogSource(nullptr); }
    int Resolve(const char* keyword, CString& value) { return engine.ResolveKeyword(keyword, value, &cust); }

    CDocumentHost host;
    CReplaceDoc engine{host};
    SpyFamilies spy;
    CCust cust;
};

// Goes through the whole catalogue and expects one request to the right family for each keyword
// outside the heir group. The spy's title is empty here, so a 弁護士の or 司法書士の keyword has to reach
// the user family even when the title does not match.
TEST_F(RouterTest, EveryCatalogueKeywordReachesItsGroupsFamily) {
    struct Group {
        std::string prefix, family;
        bool getsCase;
    };
    const std::vector<Group> groups = {
        {"利用者の", "user", false},       {"弁護士の", "user", false},       {"司法書士の", "user", false},
        {"債務者の", "debtor", true},      {"債権者の", "creditor", true},    {"一覧表の", "report", false},
        {"住特債権者の", "housing", true}, {"日付の", "date", false},         {"再生債務者の", "debtor", true},
    };
    std::vector<CString> keywords = CatalogKeywords(KeywordCatalogSource());
    // The exact size is fixed on purpose of the count at the end: a keyword added to or removed
    // from the catalogue changes both numbers.
    ASSERT_EQ(keywords.size(), 976u);
    int routed = 0;
    for (const CString& k : keywords) {
        const std::string& s = k.str();
        // Cleared for each keyword, so that the size check below speaks of this one alone.
        spy.calls.clear();
        CString value("stale");
        EXPECT_EQ(Resolve(s.c_str(), value), 1) << k;
        EXPECT_EQ(engine.GetCurrentKeyword(), k);
        if (s.rfind("相続人の", 0) == 0) {
            EXPECT_TRUE(spy.calls.empty()) << k;
            continue;
        }
        const Group* g = nullptr;
        // Prefixes are compared at the start of the keyword, so 再生債務者の is not taken for 債務者の, nor
        // 住特債権者の for 債権者の.
        for (const auto& candidate : groups)
            if (s.rfind(candidate.prefix, 0) == 0) {
                g = &candidate;
                break;
            }
        ASSERT_NE(g, nullptr) << k;
        ASSERT_EQ(spy.calls.size(), 1u) << k;
        EXPECT_EQ(spy.calls[0].family, g->family) << k;
        EXPECT_EQ(spy.calls[0].field, s.substr(g->prefix.size()).c_str()) << k;
        EXPECT_EQ(spy.calls[0].cust, g->getsCase ? &cust : nullptr) << k;
        ++routed;
    }
    // The eight heir keywords leave the loop before the counter, which makes 968.
    EXPECT_EQ(routed, 976 - 8);
}

TEST_F(RouterTest, RehabDebtorAsksTheDebtorFamilyForTheSameField) {
    CString a, b;
    Resolve("債務者の氏名", a);
    Resolve("再生債務者の氏名", b);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, "debtor:氏名");
}

// A family's 0 has to reach the caller unchanged and not be turned into the 1 of a plain text.
TEST_F(RouterTest, TableResultPassesThrough) {
    spy.answer = 0;
    CString v;
    EXPECT_EQ(Resolve("債務者の債権者一覧表１", v), 0);
}

// 弁護士の and 司法書士の give text just when the user's title is that very word; a trailing space is
// enough to empty them. 利用者の does not look at the title. The keyword counts as handled either way,
// so Resolve returns 1.
TEST_F(RouterTest, ProfessionGroupsNeedTheExactTitle) {
    struct Case {
        const char* title;
        const char* keyword;
        bool filled;
    };
    const Case cases[] = {
        {"弁護士", "弁護士の氏名", true},     {"司法書士", "弁護士の氏名", false},  {"", "弁護士の氏名", false},
        {"弁護士 ", "弁護士の氏名", false},   {"司法書士", "司法書士の氏名", true}, {"弁護士", "司法書士の氏名", false},
        {"司法書士 ", "司法書士の氏名", false}, {"", "利用者の肩書", true},        {"司法書士", "利用者の肩書", true},
    };
    for (const Case& c : cases) {
        spy.title = c.title;
        CString v;
        EXPECT_EQ(Resolve(c.keyword, v), 1);
        EXPECT_EQ(!v.IsEmpty(), c.filled) << c.title << " / " << c.keyword;
    }
}

// Heir fields come straight from cust.Successor without asking a family, and dates are not parsed:
// 令和元年５月１日頃 comes out as typed. An unknown field, a bare prefix, an unknown group and an empty
// keyword all clear the old value and return 1.
TEST_F(RouterTest, HeirFieldsAsTypedAndUnknownsEmpty) {
    CSuccessor& h = cust.Successor;
    h.name = "山田花子";
    h.reading = "ヤマダハナコ";
    h.postCode = "100-0001";
    h.address = "東京都千代田区";
    h.birthDate = "S50.1.2";
    h.inheritanceDate = "令和元年５月１日頃";
    h.phone = "03-1111-2222";
    h.mobile = "090-3333-4444";
    const std::pair<const char*, const char*> cases[] = {
        {"相続人の氏名", "山田花子"},          {"相続人の読み", "ヤマダハナコ"},   {"相続人の郵便番号", "100-0001"},
        {"相続人の住所", "東京都千代田区"},    {"相続人の誕生日", "S50.1.2"},       {"相続人の相続日", "令和元年５月１日頃"},
        {"相続人の電話番号", "03-1111-2222"}, {"相続人の携帯電話", "090-3333-4444"}, {"相続人の年齢", ""},
        {"相続人の", ""},                     {"不明の氏名", ""},                  {"", ""},
    };
    for (const auto& [keyword, expected] : cases) {
        CString v("x");
        EXPECT_EQ(Resolve(keyword, v), 1) << keyword;
        EXPECT_EQ(v, expected) << keyword;
    }
    EXPECT_TRUE(spy.calls.empty());
}

// The base class's own methods answer with empty text and 1. Heir keywords are skipped because no
// family serves them. Without the fixture, the catalogue source has to be cleared by hand at the
// end.
TEST(KeywordRouterDefaults, UninstalledFamiliesLeaveEveryKeywordEmpty) {
    CDocumentHost host;
    CReplaceDoc engine{host};
    IKeywordFamilies stubs;
    InstallKeywordServices(engine, &stubs);
    CCust cust;
    for (const CString& k : CatalogKeywords(KeywordCatalogSource())) {
        if (k.str().rfind("相続人の", 0) == 0) continue;
        CString v("x");
        EXPECT_EQ(engine.ResolveKeyword(k, v, &cust), 1) << k;
        EXPECT_TRUE(v.IsEmpty()) << k;
    }
    SetKeywordCatalogSource(nullptr);
}

// A category row of kind 1, three deposits, then a category row of kind 2 with one item.
void FillAssets(CCust& cust) {
    // Appends in call order, which matters because $SZ counts the rows of a kind in list order.
    // The item is returned so that more of its fields can be set.
    auto add = [&](BYTE kind, const char* name, int price, int cleanup) {
        auto* item = new CSeisanItem(kind);
        item->Name = name;
        item->Price = price;
        item->CleanupPrice = cleanup;
        cust.Reschedule.liquidationItems.Add(item);
        return item;
    };
    // 0x11 has the low four bits 1, so this row is number 0 of kind 1 and the deposits are numbers
    // 1 to 3.
    add(0x11, "", 600000, 550000);
    CSeisanItem* first = add(1, "普通預金", 100000, 90000);
    first->detail1 = "補足1";
    first->detail2 = "補足2";
    first->detail3 = "補足3";
    first->Yukamenseki = "文字列4";
    const CString further[] = {"追1", "追2", "追3", "追4", "追5", "追6", "追7", "追8", "追9", "追10", "追11"};
    // The order follows the $SZ field numbers from 7 on: 7 reads Kouzo (追1) and 15 reads PartName
    // (追9). Both 16 and 17 read LandMark (追10), which moves LandRight (追11) to 18.
    CString* slots[] = {&first->Kouzo,     &first->HouseOwner, &first->LandPlace, &first->Tiban,
                        &first->Timoku,    &first->Tiseki,     &first->LandOwner, &first->MansionName,
                        &first->PartName,  &first->LandMark,   &first->LandRight};
    for (int i = 0; i < 11; ++i) *slots[i] = further[i];
    first->LandRate = "追12";
    add(1, "定期預金", 200000, 180000);
    add(1, "積立預金", 300000, 280000);
    add(0x12, "", 0, 0);
    add(2, "保険", 1234567, 7654321);
}

// The arguments are kind, row number within the kind, and field. For $SZ(17,3,0), 17 is reduced to
// kind 1, whose row 3 is 積立預金. The row is looked up before the field is checked, so field 19 gives
// パラメータ不正 on an existing row but empty text where the kind has none.
TEST(SzCallTest, SelectsByKindCountAndField) {
    CCust cust;
    FillAssets(cust);
    const std::pair<const char*, const char*> cases[] = {
        {"$SZ(1,1,0)", "普通預金"},
        {"$SZ( 1 , 1 , 0 )", "普通預金"},
        {"$SZ(17,3,0)", "積立預金"},  // kinds compare by their low four bits
        {"$SZ(1,0,0)", ""},            // the category row has no name
        {"$SZ(1,5,0)", ""},
        {"$SZ(2,1,0)", "保険"},
        {"$SZ(1,1,3)", "補足1"},
        {"$SZ(1,1,5)", "補足3"},
        {"$SZ(1,1,6)", "文字列4"},
        {"$SZ(1,1,7)", "追1"},
        {"$SZ(1,1,15)", "追9"},
        {"$SZ(1,1,16)", "追10"},
        {"$SZ(1,1,17)", "追10"},
        {"$SZ(1,1,18)", "追11"},
        {"$SZ(1,0,19)", "パラメータ不正"},
        {"$SZ(1,1,-1)", "パラメータ不正"},
        {"$SZ(3,0,19)", ""},  // nothing of kind 3: the field is never looked at
        {"$SZ(1,x,0)", ""},   // no digits count as 0: the category row
        {"$SZ(1,1,0,9)", "普通預金"},
        {"XSZ(1,1,0)", ""},
        {"$SZ(1,99999999999999,0)", ""},
    };
    for (const auto& [call, expected] : cases) {
        CString v("stale");
        // True even for an unknown name, a missing row or a bad field; the value tells these
        // apart.
        EXPECT_TRUE(EvaluateSzCall(call, v, &cust)) << call;
        EXPECT_EQ(v, expected) << call;
    }
}

// Field 1 is Price and field 2 is CleanupPrice. The two differ in both rows, so a mix-up would
// show.
TEST(SzCallTest, AmountsGoThroughTheAmountFormat) {
    CCust cust;
    FillAssets(cust);
    CString appraised, liquidation;
    ASSERT_TRUE(EvaluateSzCall("$SZ(1,0,1)", appraised, &cust));
    ASSERT_TRUE(EvaluateSzCall("$SZ(2,1,2)", liquidation, &cust));
    EXPECT_EQ(appraised, "600,000");
    EXPECT_EQ(liquidation, "7,654,321");
}

// Too few arguments is the case that returns false, with the value left empty; a fourth argument,
// by contrast, is ignored.
TEST(SzCallTest, FewerThanThreeArgumentsIsMalformed) {
    CCust cust;
    FillAssets(cust);
    for (const char* call : {"$SZ()", "$SZ(1)", "$SZ(1,2)", "$SZ(1,2"}) {
        CString v;
        EXPECT_FALSE(EvaluateSzCall(call, v, &cust)) << call;
        EXPECT_TRUE(v.IsEmpty()) << call;
    }
}

}  // namespace
