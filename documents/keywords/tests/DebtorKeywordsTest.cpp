#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/KeywordCatalogSource.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/keywords/DebtorKeywords.h"
#include "documents/keywords/KeywordFamilies.h"
#include "model/Cust.h"

namespace {

class SpyWriters : public IDebtorWriters {
public:
    struct Call {
        DebtorWriter writer;
        CString field;
    };
    std::vector<Call> calls;
    int answer = 0;
    int Write(DebtorWriter writer, CReplaceDoc&, const CString& field, CString& value, CCust*) override {
        calls.push_back({writer, field});
        value = "written";
        return answer;
    }
};

class DebtorKeywordsTest : public ::testing::Test {
protected:
    CDocumentHost host;
    CReplaceDoc engine{host};
    SpyWriters spy;
    CCust cust;
};

TEST_F(DebtorKeywordsTest, HandOversInOrderWithTheFieldTheyNeed) {
    struct Case {
        const char* field;
        DebtorWriter writer;
        const char* passed;
    };
    const Case cases[] = {
        {"再生委員の氏名", DebtorWriter::rehabTables, "再生委員の氏名"},
        {"住特の返済", DebtorWriter::rehabTables, "住特の返済"},
        {"別除権一覧", DebtorWriter::rehabTables, "別除権一覧"},
        {"破産財産の評価非上場株式", DebtorWriter::bankruptcyAsset, "破産財産の評価非上場株式"},
        {"破産債権の一般債権額", DebtorWriter::bankruptcyClaim, "破産債権の一般債権額"},
        {"管財債権一覧表の１", DebtorWriter::trusteeCreditorList, "１"},
        {"管財財産の一覧", DebtorWriter::trusteeInventory, "一覧"},
        {"管財の労働債権日", DebtorWriter::trusteeDate, "管財の労働債権日"},
        {"保証人表１", DebtorWriter::guarantorTable, "保証人表１"},
        {"保証人一覧", DebtorWriter::guarantorTable, "保証人一覧"},
        {"清算価値", DebtorWriter::liquidationValueTable, "清算価値"},
        {"清算価５", DebtorWriter::liquidationValueTable, "清算価５"},
        {"債権者一覧ユーザー定義３", DebtorWriter::userCreditorList, "債権者一覧ユーザー定義３"},
        {"債権者一覧表Ｄ", DebtorWriter::creditorList, "債権者一覧表Ｄ"},
        {"債務一覧表", DebtorWriter::creditorList, "債務一覧表"},
        {"債権者名簿訂正", DebtorWriter::creditorList, "債権者名簿訂正"},
        {"債権者一覧簡易", DebtorWriter::creditorList, "債権者一覧簡易"},
        {"和解案一覧表２", DebtorWriter::settlementProposalList, "和解案一覧表２"},
        {"弁済案一覧表１", DebtorWriter::repaymentProposalList, "弁済案一覧表１"},
        {"家計収支２", DebtorWriter::householdBudget, "家計収支２"},
        {"家計状況", DebtorWriter::householdBudget, "家計状況"},
        {"可処分所得", DebtorWriter::disposableIncome, "可処分所得"},
    };
    for (const Case& c : cases) {
        spy.calls.clear();
        CString v;
        EXPECT_EQ(ReplaceDebtorKeyword(engine, c.field, v, &cust, &spy), 0) << c.field;
        ASSERT_EQ(spy.calls.size(), 1u) << c.field;
        EXPECT_EQ(spy.calls[0].writer, c.writer) << c.field;
        EXPECT_EQ(spy.calls[0].field, c.passed) << c.field;
        EXPECT_EQ(v, "written");
    }
}

TEST_F(DebtorKeywordsTest, ListWritersThatWriteNoTableLetTheLaterTestsRun) {
    spy.answer = 1;
    for (const char* field : {"債権者一覧ユーザー定義１", "債権者一覧表１"}) {
        spy.calls.clear();
        CString v;
        EXPECT_EQ(ReplaceDebtorKeyword(engine, field, v, &cust, &spy), 1) << field;
        EXPECT_EQ(spy.calls.size(), 1u) << field;  // no later test holds for these names
        EXPECT_EQ(v, "written") << field;          // what the writer left stays
    }
}

TEST_F(DebtorKeywordsTest, OtherWritersResultsPassOnUnchanged) {
    spy.answer = 7;
    CString v;
    EXPECT_EQ(ReplaceDebtorKeyword(engine, "再生計画", v, &cust, &spy), 7);
}

TEST_F(DebtorKeywordsTest, FieldsNothingAnswersAreEmpty) {
    for (const char* field : {"債権額正合計", "報酬一般１の税込額", "滞納税金の所得税の備考", "存在しない", ""}) {
        spy.calls.clear();
        CString v;
        EXPECT_EQ(ReplaceDebtorKeyword(engine, field, v, &cust, &spy), 1) << field;
        EXPECT_TRUE(v.IsEmpty()) << field;
        EXPECT_TRUE(spy.calls.empty()) << field;
    }
}

TEST_F(DebtorKeywordsTest, StubWritersMakeTableKeywordsVanish) {
    CKeywordFamilies families;
    InstallKeywordServices(engine, &families);
    for (const char* keyword : {"債務者の債権者一覧表１", "再生債務者の再生計画", "債務者の清算価値"}) {
        CString v("x");
        EXPECT_EQ(engine.ResolveKeyword(keyword, v, &cust), 1) << keyword;
        EXPECT_TRUE(v.IsEmpty()) << keyword;
    }
    families.debtorWriters = &spy;
    CString v;
    EXPECT_EQ(engine.ResolveKeyword("債務者の債権者一覧表１", v, &cust), 0);
    EXPECT_EQ(v, "written");
    SetKeywordCatalogSource(nullptr);
}

}  // namespace
