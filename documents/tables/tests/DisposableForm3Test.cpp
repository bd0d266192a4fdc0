#include <gtest/gtest.h>

#include "TablesFixture.h"
#include "common/Amount.h"
#include "common/TemplateText.h"
#include "documents/tables/DisposableIncome.h"
#include "model/Person.h"

namespace form3_test {

using namespace tables_test;

CPerson& AddForm3Member(CCust& c, const char* name, const char* relation, int separate, const char* address) {
    auto* p = new CPerson;
    p->Name = name;
    p->Relation = relation;
    p->Birthday = CDate(1980, 4, 1);
    p->Bekkyo = separate;
    p->Address = address;
    p->Pref = "東京都";
    p->City = "千代田区";
    p->Kubun = 1;
    p->CostPerson = 500000;
    p->CostFamily = 300000;
    p->CostHeater = 20000;
    p->YachinInLaw = 600000;
    p->YachinAsLoan = 480000;
    p->YachinAsRent = 720000;
    c.Reschedule.persons.Add(p);
    return *p;
}

// The debtor, his wife living with him (her address text left empty, as the member page keeps it)
// and a son living apart in 大阪市 without rent. The stored ⑥ deliberately disagrees with ① to ④.
void MakeForm3Household(CCust& c) {
    CResche& r = c.Reschedule;
    r.Moushitate = CDate(2024, 5, 10);
    r.IncomeTwoYear = 8000001;
    r.IncomeTax = 300000;
    r.CityTax = 400000;
    r.InsureTax = 900000;
    r.RealIncome = 1;
    AddForm3Member(c, "山田太郎", "本人", 0, "東京都千代田区1-1").CostJob = 120000;
    AddForm3Member(c, "山田花子", "妻", 0, "");
    CPerson& son = AddForm3Member(c, "山田一郎", "長男", 1, "大阪府大阪市北区1-1");
    son.Pref = "大阪府";
    son.City = "大阪市";
    son.Kubun = 2;
    son.YachinAsRent = 0;
    son.Birthday = CDate(2005, 1, 10);
}

class DisposableForm3Test : public TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        engine.m_minchoFont = 0;
        engine.m_gothicFont = 2;
    }
    // Every table of the form, one after another; the value as plain text in text.
    std::string Write() {
        pages.clear();
        value.Empty();
        EXPECT_EQ(WriteDisposableIncome(engine, "可処分所得３", value, &cust), TableResult::table);
        text = RtfUnescapeText(value);
        std::string out;
        for (size_t k = 0; k < pages.size(); ++k) out += "--- table " + std::to_string(k + 1) + "\n" + pages[k];
        return out;
    }
    bool InValue(const char* s) const { return text.Find(s) >= 0; }

    CString value, text;
};

TEST_F(DisposableForm3Test, MatchesItsGoldenDumps) {
    ExpectGolden("disposable-form3-empty.txt", Write());
    MakeForm3Household(cust);
    ExpectGolden("disposable-form3.txt", Write());
    // Seven living together: eight columns of 9085 / 8 twips.
    for (int k = 0; k < 5; ++k) AddForm3Member(cust, "子", "子", 0, "");
    ExpectGolden("disposable-form3-seven.txt", Write());
    ASSERT_EQ(pages.size(), 9u);
    EXPECT_NE(pages[0].find("1135 2270 3405 4540 5675 6810 7945 9080"), std::string::npos) << pages[0];
    EXPECT_EQ(engine.m_table.columnEdges.size(), 6u);  // the attachment's own columns
    EXPECT_TRUE(InValue("合計［　7　］名"));
}

TEST_F(DisposableForm3Test, FiguresAreRecomputedFromTheStoredIncome) {
    MakeForm3Household(cust);
    Write();
    ASSERT_EQ(pages.size(), 9u);  // six tables and one attachment of three
    // T3: ① and its half, ②+③+④ and the income half (8,000,001 − 1,600,000) / 2, not the stored ⑥.
    EXPECT_NE(pages[2].find(CodePage::ToUtf8("⊂②\\n⊃8,000,001円")), std::string::npos) << pages[2];
    EXPECT_NE(pages[2].find(CodePage::ToUtf8("⊂③\\n⊃4,000,000円")), std::string::npos);
    EXPECT_NE(pages[2].find(CodePage::ToUtf8("⊂④\\n⊃1,600,000円")), std::string::npos);
    EXPECT_NE(pages[2].find(CodePage::ToUtf8("⊂⑤\\n⊃3,200,000円")), std::string::npos);
    // T4 never prints amounts.
    EXPECT_EQ(pages[3].find(CodePage::ToUtf8("0円")), std::string::npos) << pages[3];
    EXPECT_NE(pages[3].find(CodePage::ToUtf8("\"⊂⑤\\n⊃円\"")), std::string::npos) << pages[3];
    // S6: the debtor 1,540,000 and the wife 1,420,000; S7: the son 820,000 (no rent, housing 0).
    EXPECT_NE(pages[4].find(CodePage::ToUtf8("⊂⑥\\n⊃2,960,000円")), std::string::npos) << pages[4];
    EXPECT_NE(pages[4].find(CodePage::ToUtf8("⊂⑦\\n⊃820,000円")), std::string::npos);
    EXPECT_NE(pages[4].find(CodePage::ToUtf8("⊂⑧\\n⊃3,780,000円")), std::string::npos);
    EXPECT_NE(pages[5].find(CodePage::ToUtf8("⊂⑨\\n⊃-580,000円")), std::string::npos) << pages[5];
    EXPECT_NE(pages[5].find(CodePage::ToUtf8("\\n⊃-1,160,000円")), std::string::npos);
    EXPECT_NE(pages[8].find(CodePage::ToUtf8("⊃820,000円")), std::string::npos) << pages[8];
    // The wife lives with the debtor whatever her address text says.
    EXPECT_TRUE(InValue("　同居者（再生債務者＋被扶養者）合計［　2　］名\\par"));
    EXPECT_TRUE(InValue("別紙[ 1]　　"));
    EXPECT_TRUE(InValue("　別居者（被扶養者）合計［　1　］名"));
    EXPECT_NE(pages[6].find(CodePage::ToUtf8("大阪府\\n大阪市")), std::string::npos) << pages[6];
    EXPECT_NE(pages[6].find(CodePage::ToUtf8("第　2　区")), std::string::npos);
}

TEST_F(DisposableForm3Test, FurtherAddressesNumberUpToThreeButEachGetsItsAttachment) {
    const struct {
        int further;
        const char* line;
    } cases[] = {
        {0, "別居者（被扶養者）の有無　■無　　□有⇒別紙［　　］・［　　］・［　　］参照"},
        {1, "別居者（被扶養者）の有無　□無　　■有⇒別紙［  1 ］・［　　］・［　　］参照"},
        {2, "別居者（被扶養者）の有無　□無　　■有⇒別紙［  1 ］・［  2 ］・［　　］参照"},
        {3, "別居者（被扶養者）の有無　□無　　■有⇒別紙［  1 ］・［  2 ］・［  3 ］参照"},
        {4, "別居者（被扶養者）の有無　□無　　■有⇒別紙［  1 ］・［  2 ］・［  3 ］参照"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.further);
        cust.Reschedule.persons.DeleteAll();
        AddForm3Member(cust, "本人", "本人", 0, "東京");
        for (int a = 0; a < k.further; ++a) {
            // Two members at each further address share one attachment.
            const CString address = CString("住所") + IntToText(a);
            AddForm3Member(cust, "甲", "子", 1, address);
            AddForm3Member(cust, "乙", "子", 1, address);
        }
        Write();
        EXPECT_TRUE(InValue(k.line)) << CodePage::ToUtf8(text);
        EXPECT_EQ(pages.size(), 6u + 3u * (size_t)k.further);
        for (int a = 1; a <= k.further; ++a) EXPECT_TRUE(InValue(CString("別紙[ ") + IntToText(a) + "]"));
        if (k.further) {
            EXPECT_TRUE(InValue("合計［　2　］名"));
        }
    }
}

TEST_F(DisposableForm3Test, EachOutputKindGetsItsOwnParagraphs) {
    MakeForm3Household(cust);
    Write();
    // RTF: the Mincho font 0 is written as \f0, the Gothic one as \f2.
    EXPECT_EQ(value.Find("\\pard\\f0\\fs18\\ql "), 0);
    EXPECT_GE(value.Find("\\pard\\f2\\fs18\\ql "), 0);
    EXPECT_GE(value.Find("\\page\r\n"), 0);
    EXPECT_GE(value.Find("\\ql "), 0);

    engine.m_outputKind = 1;
    Write();
    EXPECT_LT(value.Find("\\pard"), 0);
    EXPECT_LT(value.Find("\\par"), 0);
    EXPECT_LT(value.Find("⊂"), 0);
    EXPECT_LT(value.Find("⊃"), 0);
    EXPECT_EQ(value.Find("<w:p><w:pPr><w:jc w:val=\"left\" /></w:pPr><w:r><w:rPr><w:rFonts w:ascii=\"ＭＳ 明朝\""), 0);
    EXPECT_GE(value.Find("<w:rFonts w:ascii=\"ＭＳ ゴシック\" w:eastAsia=\"ＭＳ ゴシック\" w:hAnsi=\"ＭＳ ゴシック\" />"
                         "<w:sz w:val=\"24\" /><w:szCs w:val=\"24\" /></w:rPr><w:t xml:space=\"preserve\">別紙[ 1]　　</w:t>"),
              0);
    EXPECT_GE(value.Find(TablePageBreak(1)), 0);
    int tables = 0;
    for (int at = value.Find("<w:tbl>"); at >= 0; at = value.Find("<w:tbl>", at + 1)) ++tables;
    EXPECT_EQ(tables, 9);
}

TEST_F(DisposableForm3Test, DwellingTableShowsTheHomeLoanAndRentOrTheBlankForms) {
    MakeForm3Household(cust);
    Write();
    EXPECT_NE(pages[1].find(CodePage::ToUtf8("■無　　　□有⇒法１９６Ⅲの住宅ローン該当性　□無　　　□有\\n"
                                             "[※　　]年間の弁済見込額[　　　　]円÷[※　　]年＝[①　　　　]円")),
              std::string::npos)
        << pages[1];
    // The debtor rents: the attachment shows the case's rent with its own label.
    EXPECT_NE(pages[7].find(CodePage::ToUtf8("年間の支払見込額[ 0 ]円÷")), std::string::npos) << pages[7];
    EXPECT_NE(pages[7].find(CodePage::ToUtf8("年＝[Ａ 720,000 ]円")), std::string::npos) << pages[7];
    // Once he owns his home nobody heading a household pays rent.
    cust.Reschedule.persons[0]->HaveHouse = 1;
    Write();
    EXPECT_NE(pages[1].find(CodePage::ToUtf8("居住建物\\nの所有")), std::string::npos);
    EXPECT_NE(pages[1].find(CodePage::ToUtf8("□無　　　■有")), std::string::npos);
    EXPECT_NE(pages[7].find(CodePage::ToUtf8("[※　　]年間の支払見込額[　　　　]円÷[※　　]年＝[Ａ　　　　]円")),
              std::string::npos)
        << pages[7];
}

}  // namespace form3_test
