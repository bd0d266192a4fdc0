// The proposal page's outputs: the settlement documents per creditor and the table printed straight
// to a printer (a PDF here, read back by the PDF peer).
#include "workflows/common/tests/CommonTestSupport.h"

#include "gui/DC.h"
#include "gui/PrintPageDC.h"
#include "printing/dialogs/tests/PrintoutSupport.h"
#include "recalc/dialogs/HistoryDocuments.h"
#include "workflows/settlement/SettlementServices.h"
#include "workflows/settlement/dialogs/MenuUnfPlan.h"
#include "workflows/settlement/dialogs/MenuUnforced.h"

namespace {

// Records each request with the claim the engine would fill, and answers from a script.
class ProposalDocuments : public CHistoryDocuments {
public:
    // One entry per request. All fields but claimRow are copied from the request; claimRow is read
    // from the case at that moment.
    struct Made {
        CString title, pattern, remark;
        unsigned dialogId, controlId;
        int claimRow;
    };
    CCust* cust = nullptr;
    std::vector<Made> made;
    std::vector<int> answers;  // per request; 1 when run out
    // The request is recorded first, so its index also picks its answer: with answers {1, 1, 1, 1,
    // 0} the fifth request reports failure and a sixth would get 1 again.
    int MakeCaseDocument(CCust& c, const CHistoryPrintRequest& r) override {
        EXPECT_EQ(r.category, "任意整理/和解案");
        // The remembered row belongs to the case and changes from one creditor to the next, so it
        // has to be noted now; after the run only the last value would be left.
        made.push_back({r.buttonTitle, r.pattern, r.data, r.dialogId, r.controlId, c.rememberedClaimRow});
        const size_t i = made.size() - 1;
        return i < answers.size() ? answers[i] : 1;
    }
};

class ProposalOutputs : public ::testing::Test {
protected:
    void SetUp() override {
        savedExt = OptionWords().extFlags;
        // Keeps the engine that was set before, so that TearDown can put it back before the
        // documents member is destroyed.
        before = SetHistoryDocuments(&documents);
        menu.cust = &cust;
        cust.Name = "見本一郎";
    }
    void TearDown() override {
        // The window goes first, while the case, the menu and the document engine it works with
        // are still in place.
        if (host) host->DestroyWindow();
        SetHistoryDocuments(before);
        // The tests set functions that refer to their own local variables, so these must not stay
        // set after the test.
        SettlementServices().selectCreditors = nullptr;
        SettlementServices().printDirect = nullptr;
        OptionWords().extFlags = savedExt;
    }
    CSaikens& AddClaim(int id, const char* name) {
        auto* c = new CSaikens;
        c->claimId = id;
        c->credit.shortName = name;
        c->recalculatedPrincipal = 100000;
        cust.CreditList.Add(c);
        return *c;
    }
    // Splits the amount into equal months by whole division, dropping any remainder: 300000 over
    // 10 gives ten months of 30000. With times 0 the plan has no months, and the guard on
    // monthlyPayment avoids dividing by zero. Each month needs an entry in both arrays.
    CHensaiPlan& AddPlan(int id, int amount, int state, int times) {
        auto* p = new CHensaiPlan;
        p->claimId = id;
        p->amount = amount;
        p->state = (BYTE)state;
        p->startYear = 2026;
        p->startMonth = 6;
        for (int i = 0; i < times; ++i) p->monthAmounts.Add(amount / times), p->monthFlags.Add(0);
        p->monthlyPayment = times ? amount / times : 0;
        p->times = times;
        cust.PlanList.Add(p);
        return *p;
    }
    // Claims and plans are added before this call, as the page looks at the case while it opens. A
    // missing page is only an EXPECT here, because ASSERT cannot be used in a function that
    // returns a value.
    CMenuUnfPlan& Open() {
        host = std::make_unique<CMenuUnforced>(menu);
        EXPECT_TRUE(host->Create(CMenuUnforced::IDD, menu.MenuWindow()));
        auto* page = dynamic_cast<CMenuUnfPlan*>(host->CurrentPage());
        EXPECT_NE(page, nullptr);
        return *page;
    }

    CCust cust;
    FakeMenu menu;
    ProposalDocuments documents;
    CHistoryDocuments* before = nullptr;
    // Declared after the case, the menu and the documents, so it is destroyed before them.
    std::unique_ptr<CMenuUnforced> host;
    DWORD savedExt = 0;
};

TEST_F(ProposalOutputs, DocumentsPerCreditorMoveOnlyPlansWhoseDocumentWasMade) {
    OptionWords().extFlags = 0x800;
    AddClaim(1, "甲社");
    AddClaim(2, "乙社");
    AddClaim(3, "丙社");
    // The selection offers this claim by its branch name, while the document's remark still
    // carries the short name.
    AddClaim(4, "個人").credit.branchName = "山田花子";
    AddClaim(5, "戊社").settlementSentDate = "令和 8年 1月 5日";
    AddClaim(6, "己社");
    AddPlan(1, 300000, 0, 10);   // 分割弁済
    AddPlan(2, 50000, 2, 0);     // 和解不要 by its state
    AddPlan(4, 80000, 1, 4);     // settled: the document, the state kept
    AddPlan(5, 60000, 0, 0);     // 一括弁済
    AddPlan(6, 70000, 0, 7);     // its document fails
    CMenuUnfPlan& page = Open();
    // Cleared after opening, so that IsModified at the end tells of the printing and not of the
    // page's opening.
    cust.flags &= ~(DWORD)CCust::flagModified;

    CStringArray offered;
    SettlementServices().selectCreditors = [&](const CStringArray& names, std::vector<int>& chosen, CWnd*) {
        offered.Copy(names);
        chosen = {0, 1, 2, 3, 4, 5};
        return true;
    };
    // Six creditors are chosen but only five answers are needed: 丙社 has no plan, gets the message
    // instead and makes no request. The 0 therefore falls on 己社.
    documents.answers = {1, 1, 1, 1, 0};
    CDialogDriver(page).Click(CMenuUnfPlan::IDC_PRINT_ONE);

    ASSERT_EQ(offered.GetSize(), 6);
    EXPECT_EQ(offered[3], "山田花子");
    EXPECT_EQ(Ui().LastMessageBoxText(), "返済案がありません");  // 丙社
    struct Expected {
        const char* title;
        const char* pattern;
        const char* remark;
        // The row is the claim's place in the credit list, counted from 0; row 2 is absent because
        // 丙社 made no request. A plan with months is titled 分割弁済 and one without 一括弁済, but the
        // state 和解不要 comes before either.
        int row;
    } expected[] = {{"分割弁済", "*.TXT", "甲社", 0},      {"和解不要", "和解*.TXT", "乙社", 1},
                    {"分割弁済", "*.TXT", "個人", 3},      {"一括弁済", "和解*.TXT", "戊社", 4},
                    {"分割弁済", "*.TXT", "己社", 5}};
    ASSERT_EQ(documents.made.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(documents.made[i].title, expected[i].title);
        EXPECT_EQ(documents.made[i].pattern, expected[i].pattern);
        EXPECT_EQ(documents.made[i].remark, expected[i].remark);
        EXPECT_EQ(documents.made[i].claimRow, expected[i].row);
        EXPECT_EQ(documents.made[i].dialogId, 276u);
        EXPECT_EQ(documents.made[i].controlId, 1240u);
    }
    CDate now;
    now.SetToday();
    const CString today = FormatDate(now);
    // Plans and claims are numbered differently from here on: claim 3 has no plan, so PlanList[2]
    // belongs to CreditList[3]. Only the unsettled plans whose document was made move to pending;
    // the failed one stays unsettled.
    EXPECT_EQ(cust.PlanList[0]->state, CHensaiPlan::statePending);
    EXPECT_EQ(cust.PlanList[1]->state, CHensaiPlan::stateNotNeeded);
    EXPECT_EQ(cust.PlanList[2]->state, CHensaiPlan::stateSettled);
    EXPECT_EQ(cust.PlanList[3]->state, CHensaiPlan::statePending);
    EXPECT_EQ(cust.PlanList[4]->state, CHensaiPlan::stateNotSettled);
    // The claims whose document was made. The flag is set on 乙社 and the settled claim as well,
    // although their plans keep their state.
    for (int i : {0, 1, 3, 4}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(cust.CreditList[i]->flags & CSaikens::flagPlanPending);
    }
    // An empty sent date is filled with today's; a date already there is kept, and a failed
    // document leaves it empty.
    EXPECT_EQ(cust.CreditList[0]->settlementSentDate, today);
    EXPECT_EQ(cust.CreditList[4]->settlementSentDate, "令和 8年 1月 5日");
    EXPECT_FALSE(cust.CreditList[5]->flags & CSaikens::flagPlanPending);
    EXPECT_TRUE(cust.CreditList[5]->settlementSentDate.IsEmpty());
    EXPECT_TRUE(cust.IsModified());
    EXPECT_EQ(page.Table().At(CProposalTable::rowState, CProposalTable::colFirstPlan).text, "和解申込中");
}

TEST_F(ProposalOutputs, TheWholeTablePrintsThroughTheChosenPrinter) {
    AddClaim(1, "甲社");
    AddClaim(2, "乙社");
    AddPlan(1, 300000, 0, 10);
    AddPlan(2, 120000, 0, 12);
    CMenuUnfPlan& page = Open();
    const CString pdf = PrintoutPath("proposal.pdf");
    short paper = 0, orientation = 0;
    // Stands in for the printer choice: notes the paper and orientation asked for, then lets the
    // page draw into a PDF. The device context lives only for this call, so all drawing must be
    // done inside draw.
    SettlementServices().printDirect = [&](short p, short o, CWnd*, const std::function<bool(IPrintPage&)>& draw) {
        paper = p;
        orientation = o;
        CDC dc;
        if (!dc.CreatePrinterDC(nullptr, pdf)) return false;
        CDCPrintPage printPage(dc);
        return draw(printPage);
    };
    // The answer is queued before the click, because the click is what brings up the menu.
    Ui().AnswerPopupMenu(CMenuUnfPlan::IDC_DIRECT);
    CDialogDriver(page).Click(CMenuUnfPlan::IDC_PRINT_ALL);
    CUiDriver::Pump();
    ASSERT_FALSE(Ui().PopupMenus().empty());
    EXPECT_EQ(Ui().PopupMenus().back(), (std::vector<CString>{"ワープロ出力", "直接印刷", "CSV出力"}));
    EXPECT_EQ(paper, 9);
    EXPECT_EQ(orientation, 1);
    // The menu, paper and orientation are checked before this point, so they are still tested
    // where the PDF cannot be read.
    if (!HavePdfPeer()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const std::vector<PdfWord> words = ReadPdfWords(pdf);
    const PdfWord* title = FindWord(words, "見本一郎：分割弁済案(全体)");
    ASSERT_NE(title, nullptr);
    const PdfWord* name = FindWord(words, "甲社");
    ASSERT_NE(name, nullptr);
    EXPECT_GT(name->y, title->y);
    // The monthly amount of 甲社: 300000 over 10 months.
    EXPECT_NE(FindWord(words, "30,000"), nullptr);
    EXPECT_EQ(FindWord(words, "交渉メモ"), nullptr);
}

TEST_F(ProposalOutputs, AClaimlessPlanStopsTheWholeOutputs) {
    AddClaim(1, "甲社");
    AddPlan(1, 300000, 0, 10);
    CMenuUnfPlan& page = Open();
    // Changed only after the page is open, because opening has its own question about plans
    // without a creditor. No claim has the id 9.
    cust.PlanList[0]->claimId = 9;
    CDialogDriver(page).Click(CMenuUnfPlan::IDC_PRINT_ALL);
    EXPECT_EQ(Ui().LastMessageBoxText(), "債権者名が不明になっている債権者があります。選択して指定し直してください。");
    // The check comes before the choice of output, so no menu was shown.
    EXPECT_TRUE(Ui().PopupMenus().empty());
}

}  // namespace
