// Every figure summed or printed from the filed rehabilitation claims, in the documents and on the
// rehabilitation pages, counts a claim by one rule: a claim filed twice once, by its later filing,
// and an acknowledged amount below zero (files of older versions) as none.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TablesFixture.h"
#include "common/Amount.h"
#include "core/CodePage.h"
#include "documents/engine/MyTable.h"
#include "documents/keywords/CreditorProceedings.h"
#include "documents/keywords/DebtorKeywords.h"
#include "documents/keywords/UserList.h"
#include "documents/tables/RehabTables.h"
#include "model/Person.h"
#include "model/RecordList.h"
#include "model/Resche.h"
#include "workflows/rehabilitation/FiledClaims.h"
#include "workflows/rehabilitation/FiledClaimsCsv.h"
#include "workflows/rehabilitation/RehabPlan.h"

namespace {

using namespace tables_test;

class FiledClaimSumsTest : public TablesTest {
protected:
    CSaiItem& File(int id, int filed, int acknowledged, int deleted = 0) {
        if (!cust.FindSaikensById(id)) AddClaim(cust, id, "株式会社債権者");
        auto* s = new CSaiItem;
        s->claimId = id;
        s->Val = filed;
        s->Iginashi = acknowledged;
        s->Igiari = filed - acknowledged;
        s->Ninpi = 1;
        s->deleted = (BYTE)deleted;
        cust.Reschedule.claims.Add(s);
        return *s;
    }
    // Claim 1 as filed; claim 2 acknowledged below zero by an older version; claim 3 filed twice,
    // the later filing counting; claim 4 filed twice, the later filing deleted; claim 5 deleted.
    void MakeClaims() {
        File(1, 1000000, 800000);
        File(2, 300000, -50000);
        File(3, 500000, 400000);
        File(4, 200000, 100000);
        File(3, 600000, 450000);
        File(4, 900000, 700000, 1);
        File(5, 999999, 999999, 1);
        // One schedule a claim repaid, as the initial plan builds them.
        for (int id : {1, 2, 3, 4}) {
            auto* p = new CHensaiPlan2;
            p->claimId = id;
            cust.Reschedule.plans.Add(p);
        }
    }
    CString Table(const char* name) {
        CString v;
        pages.clear();
        WriteRehabTables(engine, name, v, &cust);
        return v;
    }
    CString Keyword(const char* name) {
        CString v;
        ReplaceDebtorKeyword(engine, name, v, &cust, nullptr);
        return v;
    }
    CString Total(const char* column) {
        CUserListState st;
        st.listCase = &cust;
        st.rowType = (int)UserListRowType::RehabClaims;
        return GetTotalColumn(st, column);
    }
    // A user-defined list of every filed claim, one column of the acknowledged amounts summed below:
    // that sum as printed.
    CString ColumnTotal() {
        auto part = [](CMySubTable& p, const char* text) {
            p.rows = p.columns = 1;
            auto* cell = new CMyCell;
            cell->text = text;
            p.cells.push_back(cell);
            p.rowHeights.assign(1, 0);
        };
        auto* list = new CMyTable;
        part(list->header, "異議無額");
        part(list->item, "[異議無額]");
        part(list->footer, "[列0の累計]");
        list->columnWidths = {2000};
        list->itemsPerPage = 20;
        list->rowSource = (BYTE)UserListRowType::RehabClaims;
        engine.m_script.tables[engine.m_script.tableCount] = list;
        engine.m_script.tableNames[engine.m_script.tableCount++] = "再生債権.TBL";
        CString out;
        if (WriteUserCreditorList(engine, "債権者一覧ユーザー定義１", out, &cust) != 0) return "not written";
        return engine.m_table.GetCell(0, engine.m_table.rows - 1)->text;
    }
};

// Each summer, acknowledged or filed amounts, against the sum of its kind.
TEST_F(FiledClaimSumsTest, EverySumCountsEachClaimOnceAndNoAcknowledgementBelowZero) {
    MakeClaims();
    const CString acknowledged = FormatAmount(800000 + 0 + 450000 + 100000);
    const CString filed = FormatAmount(1000000 + 300000 + 600000 + 200000);
    struct Summer {
        const char* name;
        const CString& expected;
        std::function<CString()> figure;
    } summers[] = {
        {"the plan's acknowledged sum", acknowledged, [&] { return FormatAmount(AcknowledgedSum(cust.Reschedule)); }},
        {"the claims list's acknowledged total", acknowledged, [&] { return BuildFiledClaimsGrid(cust).At(8, 5).text; }},
        {"再生債権異議無額", acknowledged, [&] { return Table("再生債権異議無額"); }},
        {"債権認否一覧表's acknowledged total", acknowledged, [&] {
             Keyword("債権認否一覧表");
             return Cell(4, 10);
         }},
        {"残債務合計 of a list of the filed claims", acknowledged, [&] { return Total("[残債務合計]"); }},
        {"a column's 累計 on a list of the filed claims", acknowledged, [&] { return ColumnTotal(); }},
        {"再生返済一覧's total row", acknowledged, [&] {
             Table("再生返済一覧");
             return Cell(2, (int)cust.Reschedule.plans.GetSize() + 2);
         }},
        {"the claim base amount", filed, [&] { return FormatAmount(ClaimBaseAmount(cust.Reschedule)); }},
        {"the claims list's filed total", filed, [&] { return BuildFiledClaimsGrid(cust).At(8, 4).text; }},
        {"再生債権額", filed, [&] { return Table("再生債権額"); }},
        {"再生債権正味額", filed, [&] { return Table("再生債権正味額"); }},
        {"債権認否一覧表's filed total", filed, [&] {
             Keyword("債権認否一覧表");
             return Cell(3, 10);
         }},
    };
    for (const Summer& s : summers) EXPECT_EQ(s.figure(), s.expected) << CodePage::ToUtf8(CString(s.name));
}

TEST_F(FiledClaimSumsTest, AnAcknowledgementBelowZeroPrintsAsNothing) {
    MakeClaims();
    const CSaiItem& negative = *cust.Reschedule.claims[1];
    CUserListState st;
    st.listCase = &cust;
    struct Printer {
        const char* name;
        std::function<bool()> printsNothing;
    } printers[] = {
        {"債権認否一覧表's row", [&] {
             Keyword("債権認否一覧表");
             return Cell(4, 3) == "0";
         }},
        {"the user list's 異議無額", [&] { return GetRehabClaimColumn(st, "[異議無額]", &negative, 2, 2) == "0"; }},
        {"the creditor's 認める額", [&] {
             CString v;
             ReplaceRehabFilingKeyword("認める額", v, *cust.FindSaikensById(2), cust);
             return v == "0";
         }},
        {"the creditor's 異議部分", [&] {
             CString v;
             ReplaceRehabFilingKeyword("異議部分", v, *cust.FindSaikensById(2), cust);
             return v == "全部";
         }},
        {"再生返済一覧's row", [&] {
             Table("再生返済一覧");
             return Cell(2, 3) == "0";
         }},
        {"the CSV export", [&] {
             const std::string csv = BuildFiledClaimsCsv(cust).str();
             return csv.find("-50000") == std::string::npos && csv.find(" 300000, \"\", 0, ") != std::string::npos;
         }},
    };
    for (const Printer& p : printers) EXPECT_TRUE(p.printsNothing()) << CodePage::ToUtf8(CString(p.name));
}

// The list of the accounts the plan pays into names a claim filed twice once.
TEST_F(FiledClaimSumsTest, TheTransferListNamesEachClaimOnce) {
    MakeClaims();
    Table("再生振込先一覧");
    ASSERT_EQ(pages.size(), 1u);
    const std::string name = CodePage::ToUtf8(CString("株式会社債権者"));
    int named = 0;
    for (size_t at = pages[0].find(name); at != std::string::npos; at = pages[0].find(name, at + 1)) ++named;
    EXPECT_EQ(named, 4);  // claims 1 to 4; claim 5 is deleted
}

// A creditor's documents name the filing the plan counts: the later of two, unless that one is deleted.
TEST_F(FiledClaimSumsTest, ACreditorsDocumentsTakeTheFilingThePlanCounts) {
    MakeClaims();
    struct Case {
        int claim;
        const char* field;
        const char* value;
    } cases[] = {
        {3, "届出額", "600,000"}, {3, "認める額", "450,000"}, {4, "届出額", "200,000"}, {4, "認める額", "100,000"},
    };
    CUserListState st;
    st.listCase = &cust;
    st.rowType = (int)UserListRowType::CreditorsByFlags;
    st.columnFamily = 1;
    for (const Case& k : cases) {
        const CSaikens& creditor = *cust.FindSaikensById(k.claim);
        CString v;
        EXPECT_TRUE(ReplaceRehabFilingKeyword(k.field, v, creditor, cust));
        EXPECT_EQ(v, CString(k.value)) << k.claim;
        // A list of the creditors shows the same filing.
        const CString column = CString("[") + (CString(k.field) == "届出額" ? "債権の金額" : "異議無額") + "]";
        EXPECT_EQ(GetUserListColumn(st, column, &creditor), CString(k.value)) << k.claim;
    }
}

// A creditor whose only filing was deleted has no filing on any list: its documents and a list of
// the creditors with the filed claim's columns show it as a creditor that never filed.
TEST_F(FiledClaimSumsTest, ACreditorsDeletedFilingLeavesItsDocumentsAndListsAlike) {
    MakeClaims();
    AddClaim(cust, 6, "株式会社債権者");  // never filed
    CUserListState st;
    st.listCase = &cust;
    st.rowType = (int)UserListRowType::CreditorsByFlags;
    st.columnFamily = 1;
    // The pages of a repayment table over one schedule, the creditor's alone.
    auto scheduleOf = [&](const char* table) {
        return [this, table](const CSaikens& c) {
            CRecList<CHensaiPlan2> kept;
            for (INT_PTR i = 0; i < cust.Reschedule.plans.GetSize(); ++i) kept.Add(cust.Reschedule.plans[i]);
            cust.Reschedule.plans.RemoveAll();
            auto* p = new CHensaiPlan2;
            p->claimId = c.claimId;
            p->Credit = 120000;
            cust.Reschedule.plans.Add(p);
            Table(table);
            cust.Reschedule.plans.DeleteAll();
            for (INT_PTR i = 0; i < kept.GetSize(); ++i) cust.Reschedule.plans.Add(kept[i]);
            kept.RemoveAll();
            std::string all;
            for (const std::string& page : pages) all += page;
            return CString(all.c_str());
        };
    };
    const struct {
        const char* name;
        std::function<CString(const CSaikens&)> shown;
    } views[] = {
        {"the creditor's 届出額", [&](const CSaikens& c) {
             CString v;
             ReplaceRehabFilingKeyword("届出額", v, c, cust);
             return v;
         }},
        {"the creditor's 認める額", [&](const CSaikens& c) {
             CString v;
             ReplaceRehabFilingKeyword("認める額", v, c, cust);
             return v;
         }},
        {"the creditor's 届出日付", [&](const CSaikens& c) {
             CString v;
             ReplaceRehabFilingKeyword("届出日付", v, c, cust);
             return v;
         }},
        {"a list's 債権の金額", [&](const CSaikens& c) { return GetUserListColumn(st, "[債権の金額]", &c); }},
        {"a list's 異議無額", [&](const CSaikens& c) { return GetUserListColumn(st, "[異議無額]", &c); }},
        {"a list's 債権の種類", [&](const CSaikens& c) { return GetUserListColumn(st, "[債権の種類]", &c); }},
        {"再生返済一覧", scheduleOf("再生返済一覧")},
        {"再生返済詳細１", scheduleOf("再生返済詳細１")},
        {"再生返済詳細８", scheduleOf("再生返済詳細８")},
    };
    cust.Reschedule.claims[6]->Kind = "貸金";
    cust.Reschedule.claims[6]->Todokedebi = "令和5年1月1日";
    cust.Reschedule.claims[6]->CreditNumber = "D-5";
    cust.Reschedule.claims[6]->Comment = "取下げ";
    const CSaikens& deleted = *cust.FindSaikensById(5);
    const CSaikens& never = *cust.FindSaikensById(6);
    for (const auto& v : views) EXPECT_EQ(v.shown(deleted), v.shown(never)) << CodePage::ToUtf8(CString(v.name));
}

// A claim filed again counts by its later filing wherever that filing stands: as a housing loan it
// leaves the plan and the base amount together, deleted it gives the claim back to its first filing.
TEST_F(FiledClaimSumsTest, TheLaterFilingDecidesForThePlanAndTheFiguresAlike) {
    struct Case {
        const char* name;
        int kind, filed, acknowledged, deleted;
        LONGLONG planned, base;
        const char* documents;
        std::vector<int> schedules;
    } cases[] = {
        {"filed again as a housing loan", 1, 3000000, 3000000, 0, 400000, 500000, "3,400,000", {2}},
        {"filed again, that filing deleted", 0, 9000000, 9000000, 1, 1200000, 1500000, "1,200,000", {1, 2}},
        {"filed again with nothing acknowledged", 0, 1000000, 0, 0, 400000, 1500000, "400,000", {1, 2}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        cust.Reschedule.claims.DeleteAll();
        cust.Reschedule.plans.DeleteAll();
        File(1, 1000000, 800000);
        File(2, 500000, 400000);
        File(1, k.filed, k.acknowledged, k.deleted).Kubun = (BYTE)k.kind;
        EXPECT_EQ(AcknowledgedSum(cust.Reschedule), k.planned);
        EXPECT_EQ(ClaimBaseAmount(cust.Reschedule), k.base);
        EXPECT_EQ(Table("再生債権異議無額"), k.documents);
        cust.Reschedule.RescheType = 1;
        cust.Reschedule.CreditSum = 0;
        cust.Reschedule.HensaiRate = 50;
        CRehabEnv env;
        ASSERT_TRUE(CRehabPlanCalc(cust, env).BuildInitialPlan());
        std::vector<int> ids;
        for (INT_PTR i = 0; i < cust.Reschedule.plans.GetSize(); ++i) ids.push_back(cust.Reschedule.plans[i]->claimId);
        EXPECT_EQ(ids, k.schedules);
        EXPECT_EQ(cust.Reschedule.RealPay, k.planned / 2);
        // The page opening on the plan finds it in step with the claims.
        cust.flags &= ~CCust::flagModified;
        EXPECT_TRUE(CRehabPlanCalc(cust, env).FitPlansToClaims());
        EXPECT_FALSE(cust.IsModified());
    }
}

// A claim filed again in another class counts in the class of its later filing for every figure and
// list that goes by class, as it does for the plan.
TEST_F(FiledClaimSumsTest, TheLaterFilingsClassDecidesTheFiguresByClass) {
    struct Case {
        const char* name;
        int first, later;
        const char* mark;
        const char* housing;
        const char* secured;
        const char* securedRow;  // the secured list's first row: expected recovery
    } cases[] = {
        {"a housing loan filed again as an ordinary claim", 1, 0, "□あり　　　■なし", "0", "0", ""},
        {"an ordinary claim filed again as a housing loan", 0, 1, "■あり　　　□なし", "900,000", "0", ""},
        {"a secured claim filed again as an ordinary claim", 2, 0, "□あり　　　■なし", "0", "0", ""},
        {"an ordinary claim filed again as a secured claim", 0, 2, "□あり　　　■なし", "0", "300,000", "300,000"},
        {"a secured claim filed again as a secured claim", 2, 2, "□あり　　　■なし", "0", "300,000", "300,000"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        cust.Reschedule.claims.DeleteAll();
        CSaiItem& first = File(1, 1000000, 800000);
        first.Kubun = (BYTE)k.first;
        first.Mikomarerugaku = k.first == 2 ? 200000 : 0;
        File(2, 500000, 400000);
        CSaiItem& later = File(1, 900000, 700000);
        later.Kubun = (BYTE)k.later;
        later.Mikomarerugaku = k.later == 2 ? 300000 : 0;
        EXPECT_EQ(Table("再生債権住特記号"), CString(k.mark));
        EXPECT_EQ(Table("住特条項合計"), CString(k.housing));
        EXPECT_EQ(Table("別除権見込合計"), CString(k.secured));
        Table("別除権付債権一覧");
        EXPECT_EQ(Cell(2, 1), CString(k.securedRow));
        EXPECT_EQ(Cell(2, 2), CString(""));  // the earlier filing is no second secured claim
    }
}

// The printed lists of the filed claims give the filing the totals leave out the claims list's remark.
TEST_F(FiledClaimSumsTest, TheFilingTheTotalsLeaveOutIsMarkedSoOnEveryList) {
    MakeClaims();
    const CString remark = "重複届出のため計算から除外";
    const CRehabPlanGrid grid = BuildFiledClaimsGrid(cust);
    EXPECT_EQ(grid.At(3, 7).text, remark);
    // A deleted filing is no filing made again: claim 4's later filing, claim 5.
    for (int row : {1, 2, 4, 5, 6, 7}) EXPECT_NE(grid.At(row, 7).text, remark) << row;
    Keyword("債権認否一覧表");
    EXPECT_EQ(Cell(6, 4), remark);  // claim 3's first filing
    EXPECT_EQ(Cell(6, 5), CString(""));  // claim 4's first filing counts: its later one is deleted
    // The objections list names a claim by the filing the plan counts, never by the one replaced.
    Keyword("異議一覧表");
    EXPECT_EQ(Cell(0, 2), CString("2"));
    EXPECT_EQ(Cell(0, 3), CString("4"));
    EXPECT_EQ(Cell(0, 4), CString("5"));
    Table("再生債権一覧表");  // two lines a filing from the third line
    EXPECT_EQ(Cell(4, 6), remark);
    EXPECT_EQ(Cell(4, 8), CString(""));
    // A user list of the filed claims, its 備考 column; a filing of no case is none made again.
    CUserListState st;
    st.listCase = &cust;
    st.rowType = (int)UserListRowType::RehabClaims;
    EXPECT_EQ(GetRehabClaimColumn(st, "[備考]", cust.Reschedule.claims[2], 3, 3), remark);
    EXPECT_EQ(GetRehabClaimColumn(st, "[備考]", cust.Reschedule.claims[3], 4, 4), CString(""));
    const CSaiItem none;
    EXPECT_EQ(GetRehabClaimColumn(st, "[備考]", &none, 1, 1), CString(""));
    const std::string csv = BuildFiledClaimsCsv(cust).str();
    const std::string mark = remark.str();
    const size_t line = csv.find("\" 3\","), at = csv.find(mark);
    ASSERT_NE(line, std::string::npos);
    EXPECT_EQ(at, csv.find("\r\n", line) - mark.size() - 1);  // the third row's 備考, and no other's
    EXPECT_EQ(csv.find(mark, at + 1), std::string::npos);
}

// A claim whose first filing was deleted and which was filed again is repaid by the plan, and the
// documents' figures of the plan's schedules take it as the plan does.
TEST_F(FiledClaimSumsTest, AClaimFiledAgainAfterItsFirstFilingWasDeletedStaysInThePlansFigures) {
    File(1, 1000000, 800000, 1);
    File(1, 1000000, 600000);
    cust.Reschedule.RescheType = 1;
    cust.Reschedule.HensaiRate = 50;
    CRehabEnv env;
    ASSERT_TRUE(CRehabPlanCalc(cust, env).BuildInitialPlan());
    ASSERT_EQ(cust.Reschedule.plans.GetSize(), 1);
    EXPECT_EQ(cust.Reschedule.plans[0]->Credit, 300000);
    EXPECT_EQ(Table("再生毎月回数"), "36");
    EXPECT_EQ(Table("再生毎月期間"), "3年");
}

}  // namespace
