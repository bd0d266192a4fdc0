// A billing case on a fixed clock (2024-03-15 12:00 in Japan), a temporary OTHER folder for the
// invoice numbers, the workflow menu stand-in and a recorder of the documents requested.
#pragma once

#include "workflows/common/tests/CommonTestSupport.h"

#include "controls/FlxGrid.h"
#include "core/Time.h"
#include "recalc/dialogs/HistoryDocuments.h"
#include "testing/TempFolder.h"
#include "workflows/billing/BillingEngine.h"
#include "workflows/billing/dialogs/BillingServices.h"
#include "workflows/billing/dialogs/MenuComFee.h"
#include "workflows/billing/dialogs/MenuDemand.h"
#include "workflows/settlement/SettlementServices.h"

namespace billingpages {


constexpr __time64_t kNow = 1710471600;  // 2024-03-15 12:00 JST

// Stands in for the document creator: each request is kept as one "category|buttonTitle|pattern"
// string, so a test can compare it whole. Both vectors grow together, so requests[i] and dates[i]
// describe the same call.
class RecordedDocuments : public CHistoryDocuments {
public:
    void CreateCaseDocument(CCust& cust, const CHistoryPrintRequest& r) override {
        requests.push_back(r.category + "|" + r.buttonTitle + "|" + r.pattern);
        // Stored by value at the time of the call, so a later change to the customer's receipt
        // date does not alter the record.
        dates.push_back(cust.receiptDate);
    }
    std::vector<CString> requests;
    std::vector<CDate> dates;
};

// Replaces process-wide state (clock, folder, bill number services, document creator) with members
// of the fixture. The installed lambdas capture this, so TearDown must remove them before the
// fixture goes away.
class BillingPages : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda reads now on each call, so a test can move the clock mid-run by assigning to
        // the member.
        SystemClock::SetNowForTest([this] { return now; });
        savedOther = AppFolders().otherFolder;
        AppFolders().otherFolder = folder.Path();
        BillingServices().nextBill = [this] { return nextBill; };
        BillingServices().setNextBill = [this](int n) { nextBill = n; };
        // The previous creator is kept so that TearDown can put it back.
        before = SetHistoryDocuments(&docs);
        menu.cust = &cust;
        cust.Name = "見本一郎";
    }
    void TearDown() override {
        // The window goes first, while the menu, customer and services it was opened with are
        // still in place.
        if (host) host->DestroyWindow();
        host.reset();
        SetHistoryDocuments(before);
        // Goes back to default-constructed services, not to whatever was installed before SetUp.
        BillingServices() = CBillingServices();
        AppFolders().otherFolder = savedOther;
        SystemClock::SetNowForTest({});
    }
    CSaikens* Claim(int id, const char* name, int fee = 525) {
        auto* s = new CSaikens;
        s->claimId = id;
        s->credit.shortName = name;
        s->credit.officialName = CString("株式会社") + name;
        s->transferFee = fee;
        cust.CreditList.Add(s);
        return s;
    }
    // Takes one amount per month, starting at year/month. For example, {10000, 10000, 5000} from
    // January 2024 covers January to March, adds 25000 to amount and sets times to 3.
    CHensaiPlan* Plan(int claimId, int year, int month, std::initializer_list<int> amounts, int byOffice = 1) {
        auto* p = new CHensaiPlan;
        p->claimId = claimId;
        p->startYear = year;
        p->startMonth = month;
        p->state = CHensaiPlan::stateSettled;
        p->remittedByOffice = byOffice;
        for (int a : amounts) {
            p->monthAmounts.Add(a);
            // Flags run parallel to the amounts, so every month needs its own entry.
            p->monthFlags.Add(0);
            p->amount += a;
        }
        p->times = (int)p->monthAmounts.GetSize();
        cust.Demand.plans.Add(p);
        return p;
    }
    // Opens workflow 5's host at a tab as the menu does.
    template <class Page>
    Page& Open(int tab) {
        // Tab 0 clears openAt, so the menu asks for a particular tab only when the number is
        // nonzero.
        menu.openAt = tab != 0;
        menu.tab = tab;
        host = std::make_unique<CMenuDemand>(menu);
        EXPECT_TRUE(host->Create(CMenuDemand::IDD, menu.MenuWindow()));
        // The cast checks that the tab really shows the page type the test named.
        auto* page = dynamic_cast<Page*>(host->CurrentPage());
        EXPECT_NE(page, nullptr);
        return *page;
    }
    // Reading moves the grid's current cell to row/col and leaves it there, so a test that depends
    // on the selection must set it again afterwards.
    static CString Cell(CFlxGrid& g, int row, int col) {
        g.SetRow(row);
        g.SetCol(col);
        return g.GetText();
    }
    static COLORREF Back(CFlxGrid& g, int row, int col) {
        g.SetRow(row);
        g.SetCol(col);
        return g.GetCell()->backColor;
    }

    __time64_t now = kNow;
    TempFolder folder;
    int nextBill = 1;
    RecordedDocuments docs;
    CHistoryDocuments* before = nullptr;
    CString savedOther;
    CCust cust;
    FakeMenu menu;
    // Declared after cust and menu, so it is destroyed before them.
    std::unique_ptr<CMenuDemand> host;
};

// Debtors of a bulk list, each extended and billed 10,000 a month from January 2024 (with a fee plan).
class BulkDebtors : public BillingPages {
protected:
    // Builds a settled plan of six months, January to June 2024: 6 x 10000 = 60000. Passing
    // extended = false gives a debtor without extended billing. Only the hasFeePlan mark is set
    // here; feePlan itself is not filled in.
    CCust& Debtor(const char* name, const char* number, bool extended = true) {
        auto& c = debtors.emplace_back(std::make_unique<CCust>());
        c->Name = name;
        c->NumberID = number;
        c->Demand.extendedBilling = extended ? 1 : 0;
        c->Demand.hasFeePlan = 1;
        c->Demand.PayDay = "末";
        auto* p = new CHensaiPlan;
        p->startYear = 2024;
        p->startMonth = 1;
        p->state = CHensaiPlan::stateSettled;
        for (int i = 0; i < 6; ++i) p->monthAmounts.Add(10000), p->monthFlags.Add(0);
        p->amount = 60000;
        p->times = 6;
        c->Demand.plans.Add(p);
        return *c;
    }
    // Gives non-owning pointers in order of creation. Debtors added afterwards are not in a list
    // already taken.
    std::vector<CCust*> List() {
        std::vector<CCust*> list;
        for (auto& c : debtors) list.push_back(c.get());
        return list;
    }
    // Held through unique_ptr so that references returned by Debtor stay valid when the vector
    // reallocates.
    std::vector<std::unique_ptr<CCust>> debtors;
};

// The fee tab of the common workflow opened as the menu opens it, the fee tab enabled.
class FeePages : public BillingPages {
protected:
    void SetUp() override {
        BillingPages::SetUp();
        savedFlags = OptionWords().flags;
        savedExt = OptionWords().extFlags;
        // Assigned rather than OR-ed in, so no other option bit from the surrounding process
        // affects the test.
        OptionWords().flags = CMenuCommon::kFlagFeeTab;
        OptionWords().extFlags = 0;
        InstallBillingHooks();
    }
    // Undoes SetUp in reverse: the window closes while the hooks still exist, then the hooks and
    // options are reset, and the base fixture comes last.
    void TearDown() override {
        if (common) common->DestroyWindow();
        common.reset();
        CommonFeePageFactory() = nullptr;
        CommonWorkflowServices().feeDetail = nullptr;
        SettlementServices().remitInfo = nullptr;
        OptionWords().flags = savedFlags;
        OptionWords().extFlags = savedExt;
        BillingPages::TearDown();
    }
    CMenuComFee& OpenFeeTab() {
        menu.openAt = true;
        menu.tab = CMenuCommon::kFeeTab;
        common = OpenHost(menu);
        auto* page = dynamic_cast<CMenuComFee*>(common->CurrentPage());
        EXPECT_NE(page, nullptr);
        return *page;
    }
    // Copies the monthly amounts of the fee plan, not of the plans that Plan() adds. An empty
    // array gives an empty vector.
    std::vector<int> Months() const {
        const CHensaiPlan& p = cust.Demand.feePlan;
        return std::vector<int>(p.monthAmounts.GetData(), p.monthAmounts.GetData() + p.monthAmounts.GetSize());
    }

    std::unique_ptr<CMenuCommon> common;
    DWORD savedFlags = 0, savedExt = 0;
};

}  // namespace billingpages
