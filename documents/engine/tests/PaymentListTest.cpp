#include <gtest/gtest.h>

#include <string>

#include "documents/engine/PaymentList.h"
#include "documents/engine/ReplaceDoc.h"

namespace {

// "bank/branch/number" of every item, then its debtor.
std::string Order(const CPaymentList& list) {
    std::string out;
    for (int i = 0; i < list.GetSize(); ++i) {
        const CPaymentItem& p = *list.GetAt(i);
        out += std::string(p.account.BankName) + "/" + p.account.SubName.GetString() + "/" +
               p.account.Number.GetString() + ":" + p.debtorName.GetString() + " ";
    }
    return out;
}

void Add(CPaymentList& list, const char* bank, const char* branch, const char* number, const char* debtor) {
    CAccount a;
    a.BankName = bank;
    a.SubName = branch;
    a.Number = number;
    list.AddPaymentItemSorted(a, 100, "creditor", debtor);
}

TEST(PaymentListTest, GroupsBanksBranchesAndAccountsInFirstArrivalOrder) {
    CPaymentList list;
    Add(list, "A", "x", "1", "d1");
    Add(list, "B", "y", "9", "d2");
    Add(list, "A", "z", "5", "d3");  // a new branch of A: after A's run
    Add(list, "A", "x", "2", "d4");  // a new account of A/x: after A/x's run
    Add(list, "A", "x", "1", "d5");  // the account of d1: right after it
    Add(list, "C", "", "", "d6");    // a new bank: at the end
    Add(list, "B", "y", "9", "d7");
    Add(list, "A", "z", "5", "d8");
    EXPECT_EQ(Order(list), "A/x/1:d1 A/x/1:d5 A/x/2:d4 A/z/5:d3 A/z/5:d8 B/y/9:d2 B/y/9:d7 C//:d6 ");
    const CPaymentItem& first = *list.GetAt(0);
    EXPECT_EQ(first.amount, 100);
    EXPECT_EQ(first.creditorName, "creditor");
    EXPECT_TRUE(first.note.IsEmpty());
    list.RemoveAll();
    EXPECT_EQ(list.GetSize(), 0);
    Add(list, "A", "x", "1", "d1");  // left for the destructor to delete
}

TEST(PaymentListTest, TheEngineOwnsItsList) {
    CDocumentHost host;
    CReplaceDoc engine(host);
    EXPECT_EQ(engine.GetPaymentList().GetSize(), 0);
    Add(engine.GetPaymentList(), "A", "x", "1", "d1");
    EXPECT_EQ(engine.GetPaymentList().GetSize(), 1);
}

}  // namespace

#include "EngineFixture.h"

namespace {

class DocumentDateTest : public EngineTest {
protected:
    // Notes the document's day at each keyword.
    class DayResolver : public FakeResolver {
    public:
        std::vector<CDate> days;
        int ResolveKeyword(CReplaceDoc& engine, const CString& keyword, CString& value, CCust* cust) override {
            days.push_back(engine.DocumentDate());
            return FakeResolver::ResolveKeyword(engine, keyword, value, cust);
        }
    };
};

TEST_F(DocumentDateTest, ACallersDayHoldsForTheNextDocumentOnly) {
    DayResolver days;
    days.values = resolver.values;
    engine.SetResolver(&days);
    Template("r.rtf", CString("{\\rtf1 ") + RtfEscape("債務者の氏名") + "}");
    engine.m_script.templateName = "r.rtf";
    engine.SetDocumentDate(CDate(2019, 4, 30));
    EXPECT_EQ(engine.DocumentDate().GetDay(), 30);  // read before the document by the collection
    engine.GenerateDocument(nullptr, 0, nullptr);
    ASSERT_EQ(days.days.size(), 1u);
    EXPECT_EQ(days.days[0].GetYear(), 2019);
    EXPECT_EQ(days.days[0].GetMonth(), 4);
    EXPECT_EQ(days.days[0].GetDay(), 30);
    // The next document takes the clock's day again.
    engine.GenerateDocument(nullptr, 0, nullptr);
    ASSERT_EQ(days.days.size(), 2u);
    struct tm now;
    ASSERT_TRUE(JapanBreakDown(SystemClock::Now(), &now));
    EXPECT_EQ(days.days[1].GetYear(), now.tm_year + 1900);
    EXPECT_EQ(days.days[1].GetDay(), now.tm_mday);
}

}  // namespace
