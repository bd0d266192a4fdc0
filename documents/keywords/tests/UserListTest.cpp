/*
 * Checks user-defined lists, from a table definition to the finished rows and totals.
 * WriteUserCreditorList picks a definition by the number in the keyword, pages the rows of the
 * case and leaves the last page in engine.m_table, where the fixture tests read it. Other tests go
 * below that level: they fill a CUserListState by hand and call the row walk or the column
 * functions, which replace bracketed references in a text. The state needs listCase set before
 * rows or columns are asked for. Changes to the case itself wait until RunDeferredCaseChanges.
 */
#include <gtest/gtest.h>

#include <climits>

#include "common/KeywordCatalogSource.h"
#include "documents/engine/MyTable.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/keywords/DebtorKeywords.h"
#include "documents/keywords/KeywordFamilies.h"
#include "documents/keywords/UserList.h"
#include "model/Cust.h"
#include "model/HensaiPlan.h"
#include "model/Item.h"
#include "model/Resche.h"
#include "model/SaiHome.h"
#include "model/SeisanItem.h"
#include "model/StockItem.h"
#include "model/Successor.h"
#include "testing/MessageBoxDriver.h"

namespace {

// Fills the cells row by row from the left, so texts[4] of a three-column part lands in column 1
// of row 1. A short list is allowed: the remaining cells keep their default text, and an empty one
// gives a part with borders alone.
void Part(CMySubTable& part, int rows, int columns, std::initializer_list<const char*> texts) {
    part.rows = (short)rows;
    part.columns = (short)columns;
    auto it = texts.begin();
    for (int i = 0; i < rows * columns; ++i) {
        auto* c = new CMyCell;
        if (it != texts.end()) c->text = *it++;
        c->topBorder = c->bottomBorder = c->leftBorder = c->rightBorder = 1;
        part.cells.push_back(c);
    }
    part.rowHeights.assign((size_t)rows, 0);
}

// A two-column creditor list: number and name, the recalculated principal summed in the footer.
CMyTable* CreditorList(int perPage) {
    auto* t = new CMyTable;
    Part(t->header, 1, 3, {"番号", "会社名", "元本"});
    Part(t->item, 1, 3, {"[番号]", "[会社名]様", "[$再計算元本額]"});
    // Columns count from 0, so 列2 is the principal. 累計 runs on over the pages, while 小計 and 小件数
    // cover the current page.
    Part(t->footer, 1, 3, {"[件数]件", "[小件数]", "[列2の累計]/[列2の小計]"});
    t->columnWidths = {500, 3000, 1500};
    t->itemsPerPage = (short)perPage;
    return t;
}

class UserListTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 1; i <= 3; ++i) {
            auto* s = new CSaikens;
            s->claimId = i;
            s->credit.shortName = CString("社") + CString(std::to_string(i).c_str());
            // Principals of 100,000, 200,000 and 300,000, which the [$...] form prints as 10, 20
            // and 30.
            s->recalculatedPrincipal = i * 100000;
            // Both bits lie inside the mask 0x000F0000 that the deferred step clears.
            s->flags = 0x00030000;
            cust.CreditList.Add(s);
        }
    }
    // The order of calls decides the number in the keyword: the first table added answers to １,
    // the second to ２. A null table still takes up a slot.
    void Use(CMyTable* t, const char* name = "債権者.TBL") {
        engine.m_script.tables[engine.m_script.tableCount] = t;
        engine.m_script.tableNames[engine.m_script.tableCount++] = name;
    }
    // Takes the column first, then the row. The row counts from the top of the last page written,
    // header included.
    CString Cell(int c, int r) { return engine.m_table.GetCell(c, r)->text; }

    CDocumentHost host;
    CReplaceDoc engine{host};
    CCust cust;
};

TEST(UserListPagingTest, PagesAndSlots) {
    // P is the size of the first page and Q, when set, that of the following ones: 25 rows with P
    // = 10 and Q = 20 fill 10 slots and then need one page of 20. With fit, the last page shrinks
    // to its rows, so 45 rows at 20 end in 5 slots, but not below R: no rows with R = 25 still
    // give one page of 25 slots.
    const struct {
        int rows, P, Q, R;
        bool fit;
        std::vector<int> slots;
    } cases[] = {
        {0, 20, 0, 0, false, {20}},
        {0, 20, 0, 25, true, {25}},
        {45, 20, 0, 0, false, {20, 20, 20}},
        {45, 20, 0, 0, true, {20, 20, 5}},
        {37, 20, 15, 0, false, {20, 20, 20}},
        {25, 10, 20, 0, false, {10, 20}},
        {5, 0, 0, 0, false, {0}},
    };
    for (const auto& c : cases) {
        CMyTable t;
        t.itemsPerPage = (short)c.P;
        t.secondPageSize = (short)c.Q;
        t.minPageItems = (short)c.R;
        t.shrinkLastPage = c.fit;
        const int pages = UserListPageCount(c.rows, c.P, c.Q, c.fit);
        // Must be an ASSERT, since the loop below indexes slots by page number.
        ASSERT_EQ(pages, (int)c.slots.size()) << c.rows << " " << c.P << " " << c.Q;
        // With P = 0 the page count alone is checked; the slot function is not called.
        for (int k = 0; k < pages && c.P > 0; ++k) {
            EXPECT_EQ(UserListPageSlots(k, pages, c.rows, t), c.slots[(size_t)k]) << c.rows << " page " << k;
        }
    }
}

TEST_F(UserListTest, CreditorListOverTwoPagesWithFillerAndTotals) {
    // Three claims at two to a page: two on the first page, one and a filler on the second.
    Use(CreditorList(2));
    CString out;
    ASSERT_EQ(WriteUserCreditorList(engine, "債権者一覧ユーザー定義１", out, &cust), 0);
    const int pageBreak = out.Find("\\page");
    EXPECT_GE(pageBreak, 0);
    EXPECT_EQ(out.Find("\\page", pageBreak + 1), -1);  // between the pages only
    // The last page: its one row, a filler slot still numbered, and the totals of both pages.
    EXPECT_EQ(engine.m_table.rows, 4);
    EXPECT_EQ(Cell(0, 1), "3");
    EXPECT_EQ(Cell(1, 1), "社3様");
    EXPECT_EQ(Cell(2, 1), "30");  // the ten-thousand prefix
    EXPECT_EQ(Cell(0, 2), "4");
    EXPECT_EQ(Cell(1, 2), "様");
    // 件数 counts the claims of the whole list, 小件数 the one on this page without its filler.
    EXPECT_EQ(Cell(0, 3), "3件");
    EXPECT_EQ(Cell(1, 3), "1");
    // The totals add the amounts as printed: 10 + 20 + 30 = 60 over both pages, 30 on this one.
    EXPECT_EQ(Cell(2, 3), "60/30");
    // The correction marks are spent once the document is stored, and the case is to be saved.
    EXPECT_FALSE(cust.IsModified());
    engine.RunDeferredCaseChanges(&cust);
    for (INT_PTR i = 0; i < cust.CreditList.GetSize(); ++i) EXPECT_EQ(cust.CreditList[i]->flags & 0x000F0000, 0u);
    EXPECT_TRUE(cust.IsModified());
}

TEST_F(UserListTest, MarksUntouchedLeaveTheCaseUnmodified) {
    // With no mark set there is nothing to clear, so the deferred step must not flag the case as
    // changed.
    for (INT_PTR i = 0; i < cust.CreditList.GetSize(); ++i) cust.CreditList[i]->flags = 0;
    Use(CreditorList(5));
    CString out;
    ASSERT_EQ(WriteUserCreditorList(engine, "債権者一覧ユーザー定義１", out, &cust), 0);
    engine.RunDeferredCaseChanges(&cust);
    EXPECT_FALSE(cust.IsModified());
}

TEST_F(UserListTest, KeywordsAndSlotsNotHandled) {
    Use(CreditorList(5));
    Use(nullptr);  // a file that could not be read
    // The preset text tells two refusals apart, as both return 1. A keyword that is not recognised
    // leaves out alone; a recognised one without a usable table puts the keyword itself there.
    CString out = "x";
    EXPECT_EQ(WriteUserCreditorList(engine, "債権者一覧ユーザー定義６", out, &cust), 1);
    EXPECT_EQ(out, "x");
    // The number has to be a full-width digit, so the ASCII 1 is not recognised.
    EXPECT_EQ(WriteUserCreditorList(engine, "債権者一覧ユーザー定義1", out, &cust), 1);
    // Slot ２ holds the null table, and slot ３ lies past the last table added. Both end the same
    // way.
    EXPECT_EQ(WriteUserCreditorList(engine, "債権者一覧ユーザー定義２", out, &cust), 1);
    EXPECT_EQ(out, "債権者一覧ユーザー定義２");
    EXPECT_EQ(WriteUserCreditorList(engine, "債権者一覧ユーザー定義３", out, &cust), 1);
    EXPECT_EQ(out, "債権者一覧ユーザー定義３");
}

TEST_F(UserListTest, BrokenDefinitionsAreRefusedByName) {
    struct Break {
        const char* what;
        void (*apply)(CMyTable&);
    };
    // Each entry spoils one thing in an otherwise valid definition, so a refusal can be put down
    // to that rule alone. The fourth also sets a second page size, which does not make up for a
    // missing first one.
    const Break breaks[] = {
        {"narrow item", [](CMyTable& t) { t.item.columns = 2; }},
        {"few widths", [](CMyTable& t) { t.columnWidths.pop_back(); }},
        {"no header rows", [](CMyTable& t) { t.header.rows = 0; }},
        {"no items per page", [](CMyTable& t) { t.itemsPerPage = 0, t.secondPageSize = 5; }},
        {"row type", [](CMyTable& t) { t.rowSource = 11; }},
        {"column family", [](CMyTable& t) { t.rowSource = 4, t.stageOption = 2; }},
    };
    for (const Break& b : breaks) {
        // Without this the first, already broken table would stay in slot １ and be tested again.
        engine.m_script.ClearTables();
        CMyTable* t = CreditorList(5);
        b.apply(*t);
        Use(t, "壊れた.TBL");
        // Clears the message of the round before, which names the same table and would satisfy the
        // last check.
        CMessageBoxDriver::Instance().Reset();
        CString out;
        EXPECT_EQ(WriteUserCreditorList(engine, "債権者一覧ユーザー定義１", out, &cust), 1) << b.what;
        EXPECT_EQ(out, "債権者一覧ユーザー定義１") << b.what;
        EXPECT_GE(CMessageBoxDriver::Instance().LastMessageBoxText().Find("「壊れた.TBL」"), 0) << b.what;
    }
}

TEST_F(UserListTest, RowSources) {
    CUserListState st;
    st.listCase = &cust;
    // Walks from a fresh position at every call, so a change to st between calls takes effect from
    // the first claim.
    auto rows = [&]() {
        std::vector<int> ids;
        CListPosition pos;
        while (const CObject* o = NextUserListRow(st, pos)) ids.push_back(static_cast<const CSaikens*>(o)->claimId);
        return ids;
    };
    // Overpaid claims only: a negative plan, or without a plan a negative principal.
    auto* plan = new CHensaiPlan;
    plan->claimId = 2;
    plan->amount = -1;
    cust.PlanList.Add(plan);
    // Claim 3 has no plan, so its own principal decides and -5 lets it in. Claim 2 gets in by its
    // plan of -1 although its principal is 200,000, and claim 1 has neither.
    cust.CreditList[2]->recalculatedPrincipal = -5;
    st.rowFilter = 1;
    EXPECT_EQ(rows(), (std::vector<int>{2, 3}));
    st.rowType = (int)UserListRowType::CreditorsByStage;
    // Puts 6 in the top four bits, where the stage is read; rowFilter is still 1 and now selects
    // claims by that stage. The assignment also wipes the bits 0x00030000 of claim 1, which the
    // flag test further down relies on.
    cust.CreditList[0]->flags = 6u << 28;
    EXPECT_EQ(rows(), (std::vector<int>{1}));
    st.invert = 1;
    EXPECT_EQ(rows(), (std::vector<int>{2, 3}));
    st.rowType = (int)UserListRowType::CreditorsByFlags;
    // invert is still 1, yet the claims that hold the bit are taken, so it has no effect on this
    // row type.
    st.flagMask = 0x00020000;
    EXPECT_EQ(rows(), (std::vector<int>{2, 3}));
    // An empty mask selects no claim rather than the whole list.
    st.flagMask = 0;
    EXPECT_EQ(rows(), (std::vector<int>{}));
}

TEST_F(UserListTest, TrusteeClaimsWalkItemsAndTheirSubItems) {
    CUserListState st;
    st.listCase = &cust;
    st.rowType = (int)UserListRowType::TrusteeClaims;
    // More than 255 items: the position holds them all.
    for (int i = 0; i < 300; ++i) {
        auto* item = new CItem;
        item->claimId = i;
        cust.Bankruptcy.debtItems.Add(item);
    }
    // The last item is the parent, so the walk has to go into sub-items at an index beyond 255.
    CItem& parent = *cust.Bankruptcy.debtItems[299];
    parent.hasSubItems = 1;
    for (int k = 1; k <= 3; ++k) {
        auto* sub = new CItem;
        sub->claimId = 1000 + k;
        sub->claimClass = k == 2 ? 1 : 0;
        sub->subject = k == 2 ? 1 : 0;  // a tax under a priority class: not in filter 0
        parent.subItems.Add(sub);
    }
    std::vector<int> ids;
    CListPosition pos;
    while (const CObject* o = NextUserListRow(st, pos)) ids.push_back(static_cast<const CItem*>(o)->claimId);
    // 300 items and two of the three sub-items: 1002 drops out because of its class. The parent
    // comes first, followed directly by its sub-items.
    ASSERT_EQ(ids.size(), 302u);
    EXPECT_EQ(ids[299], 299);
    EXPECT_EQ(ids[300], 1001);
    EXPECT_EQ(ids[301], 1003);
    // This filter gives 300, the number of items in the list itself, with no sub-items added.
    st.rowFilter = 9;
    EXPECT_EQ(CountUserListRows(st), 300);
}

TEST(UserListBordersTest, MergedRunsAndColumns) {
    CMySubTable part;
    // Part gives each cell a border of style 1 on its four sides, so a 0 expected below comes from
    // the merging and not from a missing border.
    Part(part, 2, 3, {});
    CMyCell* a = part.GetCell(0, 0);
    CMyCell* b = part.GetCell(1, 0);
    CMyCell* c = part.GetCell(2, 0);
    // hidden joins a cell to its right neighbour, so the cell at the left end is the origin of the
    // run.
    a->hidden = b->hidden = 1;  // a run of three cells
    a->topBorder = 2;
    a->leftBorder = 4;
    // Only the first cell was given style 2, yet the three columns must report the same top line,
    // as they form one cell.
    for (int col = 0; col < 3; ++col) EXPECT_EQ(GetColumnTopBorder(part, col, 0), 17) << col;
    // Inside the run no vertical line may appear, though the cells there have side borders of
    // their own.
    EXPECT_EQ(GetColumnLeftBorder(part, 1, 0), 0);
    EXPECT_EQ(GetColumnLeftBorder(part, 2, 0), 4);
    EXPECT_EQ(GetColumnRightBorder(part, 0, 0), 0);
    EXPECT_EQ(FindMergeOriginCell(part, 2, 0), a);
    EXPECT_EQ(IsMergedWithLeft(part, 0, 0), 0);
    (void)c;
    // A vertical run: the lower cell has no top, takes its sides from the upper one.
    CMyCell* up = part.GetCell(2, 0);
    CMyCell* down = part.GetCell(2, 1);
    up->mergedBelow = 1;
    up->rightBorder = 3;
    down->mergeWithAbove = 1;
    down->rightBorder = 0;
    // The upper cell has a bottom border, but drawing it would cut the merged cell in two.
    EXPECT_EQ(GetColumnBottomBorder(part, 2, 0), 0);
    EXPECT_EQ(GetColumnTopBorder(part, 2, 1), 0);
    EXPECT_EQ(GetColumnRightBorder(part, 2, 1), 5);
    // Styles beyond 4 draw nothing.
    part.GetCell(0, 1)->bottomBorder = 7;
    EXPECT_EQ(GetColumnBottomBorder(part, 0, 1), 0);
}

TEST_F(UserListTest, SpreadsheetCellsTakeNumbersAndDates) {
    engine.m_outputKind = 2;
    CMyCell cell;
    const struct {
        const char* value;
        int type;
    } cases[] = {{"1,234", 1}, {"-", 1}, {"-5", 1}, {"5-", 0}, {"１２３", 0}, {"2020/4/1", 10}, {"", 0}};
    // The table has to exist and a row and column be selected first, because the text goes to the
    // selected cell.
    engine.m_table.Reset(2);
    engine.m_table.Create(1, 1);
    engine.m_table.SelectRow(0);
    engine.m_table.SelectColumn(0);
    // The same target cell serves for the whole loop. The last case therefore also shows that an
    // empty text takes away the date type set just before it.
    for (const auto& c : cases) {
        SetCellFromColumn(engine, cell, c.value);
        const int type = engine.m_table.GetCell(0, 0)->valueType;
        // Folds the value types into three groups for the comparison: 0 for text, 1 for the
        // numeric types below 10, and 10 for the date types from 10 up.
        EXPECT_EQ(type == 0 ? 0 : (type >= 10 ? 10 : 1), c.type) << c.value;
    }
}

TEST_F(UserListTest, ColumnTextsExpandByTheRules) {
    CUserListState st;
    st.listCase = &cust;
    st.rowNumber = 7;
    CSaikens& s = *cust.CreditList[0];
    s.noticeSentAt = CTime(JapanMakeTime(2020, 4, 1, 12, 0, 0));
    s.account.SubName = "梅田支店";
    // A reference that is not known stays in the text with its brackets but loses a leading *, and
    // a bracket that is never closed stays as typed. * and $ do not combine: the * is dropped and
    // the rest is left as an unknown reference.
    const std::pair<const char*, const char*> cases[] = {
        {"[番号]番", "7番"},
        {"[未知]", "[未知]"},
        {"[*未知]", "[未知]"},
        {"[会社名", "[会社名"},
        {"前[", "前["},
        {"[銀行支店名]", "梅田"},
        {"[$再計算元本額]万円", "10万円"},
        {"[*$再計算元本額]", "[$再計算元本額]"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(GetCreditorColumn(st, text, s), expected) << text;
    // The short form of a date, with the literal text before it.
    EXPECT_EQ(GetCreditorColumn(st, "通知[*受任通知発送日]", s), "通知R2.4.1");
}

}  // namespace

namespace {

TEST(UserListColumnsTest, StageSelectedCreditorColumns) {
    CCust cust;
    auto* s = new CSaikens;
    s->claimId = 9;
    s->credit.shortName = "甲";
    s->caseNumber = "令和2年(ノ)第1号";
    // This bit is what makes [再計算の有無] answer 済み.
    s->flags = 0x10;
    cust.CreditList.Add(s);
    CUserListState st;
    st.listCase = &cust;
    EXPECT_EQ(GetCreditorCaseColumn(st, "[会社名]/[事件番号]/[再計算の有無]", *s), "甲/令和2年(ノ)第1号/済み");
    // A reference this set of columns does not know stays as written, while the known but empty
    // 裁判所名 below becomes an empty text.
    EXPECT_EQ(GetCreditorCaseColumn(st, "[$現在額]", *s), "[$現在額]");
    EXPECT_EQ(GetCreditorCaseColumn(st, "[裁判所名]", *s), "");
    // A filler claim of no creditor: the placeholders.
    CSaikens filler;
    EXPECT_EQ(GetCreditorCaseColumn(st, "[会社名][保証人氏名]", filler), "　　　　　");
    EXPECT_EQ(GetCreditorCaseColumn(st, "[当初契約日]", filler), "　・　　・　　");
}

TEST(UserListColumnsTest, DebtItemCodesAndCheckBoxes) {
    CCust cust;
    CUserListState st;
    st.listCase = &cust;
    auto* tax = new CItem;
    tax->cause = "公租公課";
    auto* gone = new CItem;
    gone->excluded = 1;
    auto* plain = new CItem;
    auto* item = new CItem;
    // The order matters for the number checked at the end: tax and gone are passed over, plain is
    // 1 and item is 2.
    for (CItem* i : {tax, gone, plain, item}) cust.Bankruptcy.debtItems.Add(i);
    auto col = [&](const char* text) { return GetDebtItemColumn(st, text, *item); };
    item->cause = "借入 保証";
    EXPECT_EQ(col("[原因記号]"), "A･C");
    EXPECT_EQ(col("[原因記号名古屋]"), "Ｄ");
    // The separator counts: with the ideographic comma D is added, which the blank above did not
    // give.
    item->cause = "借入、保証";
    EXPECT_EQ(col("[原因記号]"), "A･C･D");
    // Known words are found inside a longer text, and each adds its sign. A purpose with no known
    // word, such as 旅行, gets the sign for others, and an empty one gets none.
    item->purpose = "生活費と住宅";
    EXPECT_EQ(col("[使途記号和歌山]"), "ﾛ･ﾍ");
    item->purpose = "旅行";
    EXPECT_EQ(col("[使途記号和歌山]"), "ﾄ");
    EXPECT_EQ(col("[使途番号]"), "旅行");
    EXPECT_EQ(col("[□その他]"), "■ その他（旅行）");
    EXPECT_EQ(col("[□生活費]"), "□ 生活費");
    item->purpose.Empty();
    EXPECT_EQ(col("[使途記号和歌山]"), "");
    item->security = "有(抵当権)";
    EXPECT_EQ(col("[担保の種類]"), "抵当権");
    // Only half-width parentheses are read; with full-width ones the kind of security comes out
    // empty.
    item->security = "有（抵当権）";
    EXPECT_EQ(col("[担保の種類]"), "");
    item->security.Empty();
    EXPECT_EQ(col("[□担保無有]/[担保の有無]"), "□無■有/無");
    // Tax items and deleted items in front do not count.
    EXPECT_EQ(col("第[保証人債権者番号]号"), "第2号");
}

}  // namespace

namespace {

TEST(UserListColumnsTest, SuccessFeeAndCostItemColumns) {
    CCust cust;
    auto* claim = new CSaikens;
    claim->claimId = 4;
    claim->transferFee = 440;
    cust.CreditList.Add(claim);
    auto* plan = new CHensaiPlan;
    plan->claimId = 4;
    // The single month amount is read as a lump-sum settlement, which is why 一括和解額 is 300,000 and
    // the down payment 0.
    plan->monthAmounts.Add(300000);
    cust.PlanList.Add(plan);
    CUserListState st;
    st.listCase = &cust;
    st.rowNumber = 2;
    CSuccessFee fee;
    fee.claimId = 4;
    fee.initialDebt = 500000;
    // A negative settlement is money coming back to the client. 受領過払額 keeps the sign, 過払返還額 turns
    // it round, and 債務減少額 stays at the initial 500,000 instead of growing to 700,000.
    fee.settledAmount = -200000;
    // 報酬額 adds the two fees: 123,456 + 50,000 = 173,456, or 17 in units of ten thousand.
    fee.reductionFee = 123456;
    fee.recoveryFee = 50000;
    fee.status = 2;
    const std::pair<const char*, const char*> cases[] = {
        {"No.[番号]", "No.2"},
        {"[$報酬額]", "17"},
        {"[$報酬額]/[報酬額]", "17/173,456"},
        {"[受領過払額]", "-200,000"},
        {"[過払返還額]", "200,000"},
        {"[一括和解額]/[分割和解頭金]", "300,000/0"},
        {"[振込手数料]", "440"},
        {"[支払状態]", "入金済"},
        {"[債務減少額]", "500,000"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(GetSuccessFeeColumn(st, text, &fee), expected) << text;
    fee.status = 0;
    EXPECT_EQ(GetSuccessFeeColumn(st, "[和解額]", &fee), "0");
    // A status without a text of its own gives an empty column.
    fee.status = 5;
    EXPECT_EQ(GetSuccessFeeColumn(st, "[支払状態]", &fee), "");
    // Without a fee the references become empty, but the literal text round them is kept.
    EXPECT_EQ(GetSuccessFeeColumn(st, "前[報酬額]後", nullptr), "前後");

    CCostItem cost;
    cost.name = "交通費";
    cost.amount = 123456;
    EXPECT_EQ(GetCostItemColumn(st, "[項目名] [$金額] [金額]", &cost), "交通費 12 123,456");
}

TEST(UserListColumnsTest, GuarantorRowsCarryTheirDebtNumbers) {
    CCust cust;
    for (int i = 0; i < 2; ++i) cust.Bankruptcy.debtItems.Add(new CItem);
    auto* third = new CItem;
    // The item's own guarantor and the two in its list make three rows, which share number 3
    // because the item is third in the case.
    third->guarantorName = "保証　一";
    for (const char* name : {"連帯　二", "連帯　三"}) {
        auto* g = new CComaker;
        g->name = name;
        third->guarantors.Add(g);
    }
    cust.Bankruptcy.debtItems.Add(third);
    CUserListState st;
    st.listCase = &cust;
    CollectGuarantorRows(st);
    ASSERT_EQ(st.guarantorRows.size(), 3u);
    for (const auto& g : st.guarantorRows) EXPECT_EQ(g->claimNumber, "3");
    EXPECT_EQ(GetGuarantorColumn(st, "[氏名]([債権番号])", st.guarantorRows[2].get()), "連帯　三(3)");

    // With sub-items: the item is 3-1, its second sub-item 3-3.
    third->hasSubItems = 1;
    third->subItems.Add(new CItem);
    auto* second = new CItem;
    auto* co = new CComaker;
    co->name = "副　保証";
    second->guarantors.Add(co);
    third->subItems.Add(second);
    // Collecting again starts afresh: four rows, not the three from before plus four. The first
    // sub-item takes number 3-2 but has no guarantor and so gives no row.
    CollectGuarantorRows(st);
    ASSERT_EQ(st.guarantorRows.size(), 4u);
    EXPECT_EQ(st.guarantorRows[0]->claimNumber, "3-1");
    EXPECT_EQ(st.guarantorRows[3]->claimNumber, "3-3");
    EXPECT_EQ(st.guarantorRows[3]->name, "副　保証");
    ClearGuarantorRows(st);
    EXPECT_TRUE(st.guarantorRows.empty());
}

TEST(UserListColumnsTest, PropertyItemsOfOneCategory) {
    CCust cust;
    auto add = [&](BYTE kind, const char* name) {
        auto* i = new CSeisanItem;
        i->kindCode = kind;
        i->Name = name;
        i->detail2 = "101号";
        i->Price = 1234567;
        cust.Reschedule.liquidationItems.Add(i);
        return i;
    };
    // 0x1A has the same low four bits as 10 but is another category, so the count below must be 2
    // and not 3.
    add(0x1A, "不動産");
    add(10, "自宅");
    add(3, "預金");
    add(10, "別荘");
    CUserListState st;
    st.listCase = &cust;
    st.rowType = (int)UserListRowType::PropertyItems;
    // Filter 9 selects kind code 10 here.
    st.rowFilter = 9;
    EXPECT_EQ(CountUserListRows(st), 2);
    CListPosition pos;
    const auto* first = static_cast<const CSeisanItem*>(NextUserListRow(st, pos));
    ASSERT_NE(first, nullptr);
    // 家屋番号 and 部屋番号 both read detail2, hence 101号 twice.
    EXPECT_EQ(GetPropertyItemColumn(st, "[名称]:[家屋番号]/[部屋番号]:[評価額]", first), "自宅:101号/101号:1,234,567");
    st.rowFilter = 5;
    EXPECT_EQ(CountUserListRows(st), 0);
}

}  // namespace

namespace {

TEST(UserListColumnsTest, RehabClaimColumns) {
    CCust cust;
    auto* creditor = new CSaikens;
    creditor->claimId = 7;
    creditor->credit.officialName = "株式会社甲";
    cust.CreditList.Add(creditor);
    auto* home = new CSaiHome;
    // The creditor's name and the property number are found through the shared claimId, as the
    // claim holds neither.
    home->claimId = 7;
    home->BukkenNumber = 2;
    cust.Reschedule.homeLoans.Add(home);
    CUserListState st;
    st.listCase = &cust;
    CSaiItem claim;
    claim.claimId = 7;
    claim.Kind = "貸付金";
    claim.Val = 400000;
    // An objection equal to the claim amount counts as one to the whole claim. Lowered to 200,000
    // of 400,000 further down, it becomes a partial one and its amount is printed.
    claim.Igiari = 400000;
    claim.Cause = "借入";
    claim.checkFlags = 1;
    claim.Keiyakubi = "平成20年4月1日";
    // 3 is the number that [番号] prints and 5 the one for [行番号]; both are handed in by the caller,
    // not worked out from the claim.
    auto col = [&](const char* text) { return GetRehabClaimColumn(st, text, &claim, 3, 5); };
    const std::pair<const char*, const char*> cases[] = {
        {"[正式名称]", "株式会社甲"},
        {"[番号]-[行番号]", "3-5"},
        {"[認否]", "認否保留"},
        {"[区分]/[別除権の有無]", "/無"},
        {"[発生原因記号]", "Ａ"},
        {"[原因番号]", "１"},
        {"[物件目録番号]/[抵当権目録番号]", "2/"},
        {"[□異議全額]", "■再生債権の全額につき異議がある。"},
        {"[□異議一部]", "□再生債権のうち金　　　　　　円につき異議がある。"},
        {"[□異議その他]", "■"},
        {"[*未知]", "[未知]"},
        // The markers after the last reference are checked; those before it are not.
        {"□引直し計算済[番号]□引直し計算済□別紙記載のとおり", "□引直し計算済3■引直し計算済□別紙記載のとおり"},
        {"契約日[*当初契約日]", "契約H20.4.1日"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(col(text), expected) << text;
    claim.Igiari = 200000;
    claim.Ninpi = 1;
    EXPECT_EQ(col("[□異議一部]"), "■再生債権のうち金200,000円につき異議がある。");
    // The form of the number depends on Kubun: the same cause changes from a full-width １ to a
    // circled one.
    claim.Kubun = 1;
    EXPECT_EQ(col("[原因番号]"), "①");
    EXPECT_EQ(GetRehabClaimColumn(st, "前[正式名称]後", nullptr, 0, 0), "前後");
}

}  // namespace

namespace {

TEST(UserListColumnsTest, BankruptcyAssetColumns) {
    CUserListState st;
    // A filler row: an empty asset.
    EXPECT_EQ(GetBankruptcyAssetColumn(st, "[拡張申立][証拠■]/[自由財産額]/[項目名]", nullptr), "□□ 有/0/");
    EXPECT_EQ(GetBankruptcyAssetColumn(st, "[ＦＡＸ番号]", nullptr), "[ＦＡＸ番号]");
    CStockItem2 shares;
    shares.kind = 31;
    shares.name = "甲社株式";
    // Differs from name on purpose of the comparison: for this kind 有価証券会社名 prints name, not this
    // field.
    shares.companyName = "証券会社";
    shares.expansionRequest = 1;
    EXPECT_EQ(GetBankruptcyAssetColumn(st, "[有価証券種類]:[有価証券会社名]:[拡張申立]", &shares), "株式（非上場）:甲社株式:■");
    // Kind 2 is no security, so the column gives the blank form with its boxes unticked.
    shares.kind = 2;
    EXPECT_EQ(GetBankruptcyAssetColumn(st, "[有価証券種類]", &shares),
              "□株式(上場)\r\n□株式(非上場)\r\n□ゴルフ会員権 □出資金\r\n□その他(:　　　）");
}

}  // namespace

namespace {

TEST(UserListColumnsTest, TrusteeClaimColumns) {
    CCust cust;
    CUserListState st;
    st.listCase = &cust;
    auto* loan = new CItem;
    loan->purpose = "生活費と返済";
    loan->hasGuarantor = 1;
    loan->hasSubItems = 1;
    auto* bill = new CItem;
    bill->subject = 1;
    auto* lease = new CItem;
    lease->subject = 3;
    lease->hasGuarantor = 1;
    loan->subItems.Add(bill);
    loan->subItems.Add(lease);
    auto* tax = new CItem;
    tax->claimClass = 1;
    tax->subject = 1;
    tax->estatePart = 100;
    tax->priorityPart = 200;
    cust.Bankruptcy.debtItems.Add(loan);
    cust.Bankruptcy.debtItems.Add(tax);
    auto col = [&](const char* text, const CItem* item) { return GetTrusteeClaimColumn(st, text, item); };
    // The list gathers the item and its sub-items: subjects 1 and 3 of the bill and the lease
    // appear as 2 and 4 beside the loan's own 1.
    EXPECT_EQ(col("[種類番号大阪列挙]", loan), "１，２，４");
    EXPECT_EQ(col("[使途記号名古屋]", loan), "ア イ ");
    // The triangle stands for some but not all: the loan and the lease have a guarantor, the bill
    // has none.
    EXPECT_EQ(col("[保証人○]", loan), "△");
    // Both parts of the tax item hold an amount, so both classes are named.
    EXPECT_EQ(col("[債権分類]", tax), "優先債権・財団債権");
    // Sub-items take numbers of their own: the loan is 1, the bill 2 and the lease 3.
    EXPECT_EQ(col("[債権者番号]", lease), "3");
    EXPECT_EQ(col("[債権者番号]", tax), "4");  // after every general item
    // Another class standing before a general item still comes after all of them.
    auto* later = new CItem;
    cust.Bankruptcy.debtItems.Add(later);
    EXPECT_EQ(col("[債権者番号]", tax), "5");
    EXPECT_EQ(col("[債権者番号]", later), "4");
    // Unlinked before it is deleted, so the list never holds a dead pointer, and the numbering
    // goes back to what it was.
    cust.Bankruptcy.debtItems.RemoveAt(cust.Bankruptcy.debtItems.GetSize() - 1);
    delete later;
    EXPECT_EQ(col("前[番号]", nullptr), "前");

    auto* labour = new CItem;
    labour->claimClass = 1;
    // The wages split at three months before this date, 15 March: the period from 25 May is an
    // estate claim of 250,000, the one from 15 February a priority claim of 270,000.
    labour->referenceDate = "2020/6/15";
    labour->basicWage = 300000;
    // Three months of the basic wage are 900,000, which covers the 800,000, so nothing is left for
    // the priority part.
    labour->retirementAllowance = 800000;
    for (auto [date, amount] : {std::pair{CDate(2020, 5, 25), 250000}, std::pair{CDate(2020, 2, 15), 270000}}) {
        auto* w = new CMibarai;
        w->periodStart = date;
        w->amount = amount;
        labour->unpaidWages.Add(w);
    }
    cust.Bankruptcy.debtItems.Add(labour);
    EXPECT_EQ(col("[未払０]/[財団給与]/[優先給与]", labour), "250,000/250,000/270,000");
    EXPECT_EQ(col("[優先退職金]/[財団退職金]", labour), "0/800,000");

    // A future indemnity claim of a creditor that guarantees the third item.
    auto* s = new CSaikens;
    s->claimId = 77;
    s->credit.officialName = "保証会社";
    cust.CreditList.Add(s);
    labour->hasGuarantor = 1;
    labour->guarantorName = "保証会社";
    // Leads from claimId 77 to the creditor's official name and from there to the item guaranteed
    // under that name. The 3 in the text is that item's place in the list itself, with the loan's
    // sub-items not counted.
    auto* future = new CItem;
    future->claimId = 77;
    future->subject = 4;
    future->kindText = "将来の求償権";
    cust.Bankruptcy.debtItems.Add(future);
    EXPECT_EQ(FormatGuarantorClaimText(&cust, *future), "６：将来の求償権（3番保証人）");
}

}  // namespace

namespace {
// A list of the deposits: book value and 拡張申立, the book values and the free amounts summed below.
CMyTable* DepositList() {
    auto* t = new CMyTable;
    Part(t->header, 1, 2, {"簿価", "拡張"});
    Part(t->item, 1, 2, {"[簿価]", "[拡張申立]"});
    // The first total adds up the printed column 0, the second the free amounts, which no column
    // shows.
    Part(t->footer, 1, 2, {"[列0の累計]", "[自由財産合計]"});
    t->columnWidths = {2000, 2000};
    t->itemsPerPage = 5;
    t->rowSource = (BYTE)UserListRowType::BankruptcyAssets;
    t->rowFilter = 0;
    return t;
}
}  // namespace

// The sums a user list writes of asset amounts (64-bit fields) are exact: beyond the 32-bit range
// without a word to the clerk, beyond 64 bits whole.
TEST_F(UserListTest, SumsOfAssetAmountsAreWrittenWhole) {
    const struct {
        const char* amounts;
        LONGLONG each;
        const char* sum;
    } cases[] = {
        {"above the 32-bit range", 3000000000LL, "6,000,000,000"},
        {"the largest", LLONG_MAX, "18,446,744,073,709,551,614"},
        {"the most negative a list reads back", -LLONG_MAX, "-18,446,744,073,709,551,614"},
    };
    Use(DepositList(), "預金.TBL");
    for (const auto& c : cases) {
        // Drops the deposits of the case before, which would otherwise be summed too.
        cust.stockItems.DeleteAll();
        for (const char* name : {"普通預金", "定期預金"}) {
            auto* s = new CStockItem2;
            s->kind = 2;
            s->name = name;
            s->bookValue.amount = c.each;
            s->freePropertyAmount.amount = c.each;
            cust.stockItems.Add(s);
        }
        CMessageBoxDriver::Instance().Reset();
        CString out;
        ASSERT_EQ(WriteUserCreditorList(engine, "債権者一覧ユーザー定義１", out, &cust), 0) << c.amounts;
        // The footer is a single row, so it is the last one of the page.
        const int footer = engine.m_table.rows - 1;
        EXPECT_EQ(Cell(0, footer), c.sum) << c.amounts;
        EXPECT_EQ(Cell(1, footer), c.sum) << c.amounts;
        EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), "") << c.amounts;
    }

    // A column whose cell is no amount that 64 bits hold (an item named by 20 digits) has no sum: its
    // total is refused with the message and left empty, never written without the cell.
    engine.m_script.ClearTables();
    CMyTable* names = DepositList();
    // The footer still asks for the total of column 0, which now holds names. The deposits
    // themselves are left over from the last round above.
    names->item.cells[0]->text = "[項目名]";
    Use(names, "預金.TBL");
    cust.stockItems[0]->name = "99999999999999999999";
    CMessageBoxDriver::Instance().Reset();
    CString out;
    // A refused total does not stop the list: it is still written and returns 0.
    ASSERT_EQ(WriteUserCreditorList(engine, "債権者一覧ユーザー定義１", out, &cust), 0);
    EXPECT_EQ(Cell(0, engine.m_table.rows - 1), "");
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), "金額が正しくありません");
}
