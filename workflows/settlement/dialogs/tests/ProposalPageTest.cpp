// The settlement host and its pages through the UI test driver, on a small case.
#include "workflows/common/tests/CommonTestSupport.h"

#include <cmath>
#include <functional>
#include <tuple>
#include <vector>

#include "common/Amount.h"
#include "controls/Prompts.h"
#include "testing/DialogWalk.h"
#include "testing/UiInput.h"

#include "workflows/settlement/ProposalTable.h"
#include "workflows/settlement/SettlementServices.h"
#include "workflows/settlement/dialogs/MenuUnfAcc.h"
#include "workflows/settlement/dialogs/MenuUnfPlan.h"
#include "workflows/settlement/dialogs/MenuUnforced.h"
#include "workflows/settlement/dialogs/PlanCellEditors.h"
#include "workflows/settlement/dialogs/PlanInfo.h"
#include "workflows/settlement/dialogs/ProposalDialogs.h"

namespace {

class ProposalPage : public ::testing::Test {
protected:
    void SetUp() override {
        savedExt = OptionWords().extFlags;
        OptionWords().extFlags = 0;
        menu.cust = &cust;
        cust.Name = "見本一郎";
        AddClaim(1, "甲社", 300000);
        AddClaim(2, "乙社", 700000);
    }
    void TearDown() override {
        if (host) host->DestroyWindow();
        SettlementServices().readWakaiText = nullptr;
        OptionWords().extFlags = savedExt;
    }
    CSaikens& AddClaim(int id, const char* name, int amount) {
        auto* c = new CSaikens;
        c->claimId = id;
        c->credit.shortName = name;
        c->credit.officialName = CString("株式会社") + name;
        c->recalculatedPrincipal = amount;
        cust.CreditList.Add(c);
        return *c;
    }
    void AddPlan(int id, int times = 0) {
        auto* p = new CHensaiPlan;
        p->claimId = id;
        p->amount = 1000;
        p->startYear = 2026;
        p->startMonth = 6;
        for (int i = 0; i < times; ++i) p->monthAmounts.Add(1), p->monthFlags.Add(0);
        p->times = times;
        cust.PlanList.Add(p);
    }
    void OpenHost(int tab) {
        menu.openAt = tab != 0;
        menu.tab = tab;
        host = std::make_unique<CMenuUnforced>(menu);
        EXPECT_TRUE(host->Create(CMenuUnforced::IDD, menu.MenuWindow()));
    }
    CMenuUnfPlan& Open() {
        OpenHost(0);
        auto* page = dynamic_cast<CMenuUnfPlan*>(host->CurrentPage());
        EXPECT_NE(page, nullptr);
        return *page;
    }
    // The page opened again over the case as it stands (the layout is chosen as it opens).
    CMenuUnfPlan& Reopen() {
        if (host) host->DestroyWindow();
        host.reset();
        Ui().Reset();
        return Open();
    }
    CString Cell(CMenuUnfPlan& page, int row, int col) { return page.Table().At(row, col).text; }
    // Types an amount into the first plan's cell of a row edited in the amount box.
    void TypeAmount(CMenuUnfPlan& page, int row, int amount) {
        Ui().OnDialog(CRepayMonth::IDD, [amount](CDialogDriver& d) {
            d.SetText(CRepayMonth::IDC_NEW, CString::Printf("%d", amount));
            d.Click(IDOK);
        });
        page.OnGridDoubleClick(row, CProposalTable::colFirstPlan);
    }

    CCust cust;
    FakeMenu menu;
    std::unique_ptr<CMenuUnforced> host;
    DWORD savedExt = 0;
};

TEST_F(ProposalPage, InstalmentProposalToSettlementWithStateGuardsAndTabs) {
    CMenuUnfPlan& page = Open();
    EXPECT_FALSE(page.InstalmentLayout());
    EXPECT_TRUE(cust.flags & CCust::flagPlanProposalMade);

    Ui().OnDialog(CInitReschePlan::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "弁済案の初期化");
        EXPECT_FALSE(d.IsEnabled(CInitReschePlan::IDC_LIST));
        d.Check(CInitReschePlan::IDC_INSTALMENTS);
        d.Click(IDOK);
    });
    CDialogDriver(page).Click(CMenuUnfPlan::IDC_MAKE);
    ASSERT_TRUE(page.InstalmentLayout());
    ASSERT_EQ(cust.PlanList.GetSize(), 2);
    EXPECT_EQ(Cell(page, 0, 2), "甲社");
    EXPECT_EQ(Cell(page, 4, 2), "8,000");
    EXPECT_EQ(Cell(page, 4, 3), "19,000");
    EXPECT_EQ(Cell(page, 4, 1), "27,000");
    EXPECT_EQ(page.Grid().rows, page.Table().rows);
    SetProgramFolderForTest("");
    ShotPage(page, "unfplan.png");

    // 和解成立 for 甲社: its log line, then the guards refuse the amount editors.
    Ui().OnDialog(CWakai::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "和解状態の選択");
        EXPECT_FALSE(d.IsEnabled(CWakai::IDC_TEXT));
        d.Check(CWakai::IDC_STATE0 + 1);
        d.Click(IDOK);
    });
    page.OnGridDoubleClick(2, 2);
    EXPECT_EQ(cust.PlanList[0]->state, 1);
    EXPECT_EQ(Cell(page, 2, 2), "和解成立");
    EXPECT_NE(cust.caseLog.Find("株式会社甲社との間で和解成立"), -1);
    EXPECT_TRUE(cust.CreditList[0]->flags & CSaikens::flagPlanSettled);
    page.OnGridDoubleClick(4, 2);
    page.OnGridDoubleClick(13, 2);
    EXPECT_EQ(Ui().MessageBoxes().size(), 2u);
    EXPECT_EQ(Ui().LastMessageBoxText(), "和解成立なので変更できません");

    // A month of 乙社 changed: the tail takes the difference.
    Ui().OnDialog(CPlanMoney::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Text(CPlanMoney::IDC_AMOUNT), "19,000");
        d.SetText(CPlanMoney::IDC_AMOUNT, "9000");
        d.Click(IDOK);
    });
    page.OnGridDoubleClick(13, 3);
    EXPECT_EQ(cust.PlanList[1]->monthAmounts[0], 9000);
    EXPECT_EQ(Cell(page, 13, 3), "9,000");

    // The memo row opens the negotiation status of its creditor.
    Ui().OnDialog(CPlanInfo::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Text(CPlanInfo::IDC_COMPANY), "乙社");
        d.Click(IDCANCEL);
    });
    page.OnGridDoubleClick(1, 3);

    // The remittance tab: billing may start once the proposal page was shown.
    CDialogDriver(*host).SelectTab(CMenuUnforced::IDC_TAB, 1);
    auto* acc = dynamic_cast<CMenuUnfAcc*>(host->CurrentPage());
    ASSERT_NE(acc, nullptr);
    CDialogDriver accDriver(*acc);
    EXPECT_FALSE(accDriver.IsEnabled(CMenuUnfAcc::IDC_SETTLED));
    accDriver.Check(CMenuUnfAcc::IDC_BILL);
    EXPECT_TRUE(accDriver.IsEnabled(CMenuUnfAcc::IDC_SETTLED));
    accDriver.Check(CMenuUnfAcc::IDC_SETTLED);
    ShotPage(*acc, "unfacc.png");
    host->SaveActivePage();
    EXPECT_EQ(cust.StartHensaiFlag, 1);
    EXPECT_EQ(cust.HensaiWakaiOnlyFlag, 1);
    EXPECT_TRUE(cust.IsModified());
}

// The remittance page at every size: the billing choice and 修正... stay below the list and take a
// press; the list reaches down to them.
TEST_F(ProposalPage, RemittanceChoiceStaysBelowTheListAtEverySize) {
    menu.window.MoveWindow(0, 0, 1400, 900);
    OpenHost(1);
    host->ShowWindow(SW_SHOW);
    auto* acc = dynamic_cast<CMenuUnfAcc*>(host->CurrentPage());
    ASSERT_NE(acc, nullptr);
    for (CSize size : {CSize(0, 0), CSize(1300, 800), CSize(800, 500)}) {
        if (size.cx) host->MoveWindow(0, 0, size.cx, size.cy);
        CUiDriver::Pump();
        const std::vector<CLayoutFault> presses = DialogWalk::HitTestWindow(*acc);
        EXPECT_TRUE(presses.empty()) << size.cx << "\n" << DialogWalk::FaultTable(presses);
        CRect list, page, box;
        acc->m_grid.GetWindowRect(&list);
        acc->ScreenToClient(&list);
        acc->GetClientRect(&page);
        for (int id : {CMenuUnfAcc::IDC_BILL, CMenuUnfAcc::IDC_ALL, CMenuUnfAcc::IDC_SETTLED, CMenuUnfAcc::IDC_EDIT}) {
            acc->GetDlgItem(id)->GetWindowRect(&box);
            acc->ScreenToClient(&box);
            EXPECT_GE(box.top, list.bottom) << size.cx << " control " << id;
            EXPECT_LE(box.bottom, page.bottom) << size.cx << " control " << id;
        }
        // Below the list: the choice's rows and a margin, no more.
        EXPECT_LE(page.bottom - list.bottom, 110) << size.cx;
    }
}

// The note above the list widens with the page, and its lines break between its sentences: on a
// wide page it is one line, on a narrow one no word (ダブルクリック) is broken across two lines.
TEST_F(ProposalPage, NoteWidensAndBreaksBetweenSentences) {
    const CString sentences[] = {"※ 任意整理を行う場合は、この表を使って、返済方法を指定します。",
                                 "変更したいセルをダブルクリックしてください。", "なお、和解申込書等は、個別印刷を使います。"};
    CMenuUnfPlan& page = Open();
    host->ShowWindow(SW_SHOW);
    CWnd* note = page.GetDlgItem(CMenuUnfPlan::IDC_NOTE);
    ASSERT_NE(note, nullptr);
    auto widthOf = [](CWnd* w) {
        CRect r;
        w->GetWindowRect(&r);
        return r.Width();
    };
    std::vector<CString> texts;
    // As the page is first laid out, then on a 1366-pixel screen.
    for (CSize size : {CSize(0, 0), CSize(1366, 728)}) {
        if (size.cx) menu.window.MoveWindow(0, 0, size.cx, size.cy), host->MoveWindow(0, 0, size.cx, size.cy);
        CUiDriver::Pump();
        // The note keeps its margins as the list below it does.
        EXPECT_EQ(widthOf(note), widthOf(&page.Grid())) << size.cx;
        CString text;
        note->GetWindowText(text);
        texts.push_back(text);
        const std::vector<CLayoutFault> faults = DialogWalk::MeasureWindow(page);
        EXPECT_TRUE(faults.empty()) << size.cx << "\n" << DialogWalk::FaultTable(faults);
        if (size.cx == 1366) {
            EXPECT_TRUE(CUiDriver::SaveWindowImage(host.get(), CUiDriver::ScreenshotPath("settlement-plan-1366.png")));
        }
    }
    EXPECT_EQ(sentences[0] + sentences[1] + sentences[2], texts[1]);
    // As first laid out: line breaks, where the page is too narrow for one line, between the
    // sentences only.
    CString joined = texts[0];
    joined.Replace("\n", "");
    EXPECT_EQ(sentences[0] + sentences[1] + sentences[2], joined);
    EXPECT_TRUE(texts[0] == joined || texts[0] == sentences[0] + "\n" + sentences[1] + sentences[2] ||
                texts[0] == sentences[0] + "\n" + sentences[1] + "\n" + sentences[2] ||
                texts[0] == sentences[0] + sentences[1] + "\n" + sentences[2])
        << texts[0];
}

TEST_F(ProposalPage, BillingNeedsTheProposalAndClearingKeepsTheMoneyHeld) {
    auto* remit = new CHensaiPlan;
    remit->claimId = 1;
    cust.Demand.plans.Add(remit);
    cust.Demand.receipts.Add(new CObvention);
    cust.Demand.Azukarikin = 5000;
    cust.StartHensaiFlag = 1;
    OpenHost(1);
    auto* acc = dynamic_cast<CMenuUnfAcc*>(host->CurrentPage());
    ASSERT_NE(acc, nullptr);
    CDialogDriver d(*acc);
    Ui().AnswerMessageBox(IDYES);
    d.Check(CMenuUnfAcc::IDC_BILL, false);
    EXPECT_EQ(Ui().LastMessageBoxText(), "請求予定をクリアしますか？");
    EXPECT_EQ(cust.Demand.plans.GetSize(), 0);
    EXPECT_EQ(cust.Demand.receipts.GetSize(), 1);
    EXPECT_EQ(cust.Demand.Azukarikin, 5000);
    d.Check(CMenuUnfAcc::IDC_BILL);
    EXPECT_EQ(Ui().LastMessageBoxText(), "返済案を先に作成してください");
    EXPECT_FALSE(d.IsChecked(CMenuUnfAcc::IDC_BILL));
}

TEST_F(ProposalPage, OpeningRepairs) {
    {
        SCOPED_TRACE("added creditor");
        AddPlan(1);
        AddClaim(3, "丙社", 1);
        Open();
        EXPECT_EQ(Ui().LastMessageBoxText(),
                  "債権者が追加されています。返済案作成ボタンを押して，全体または追加された債権者の返済案を初期化してください。");
        host->DestroyWindow();
        host.reset();
    }
    {
        SCOPED_TRACE("removed creditor, kept");
        cust.PlanList.DeleteAll();
        cust.CreditList.DeleteAt(2);
        AddPlan(1, 2);
        AddPlan(2);
        AddPlan(7, 3);
        Ui().AnswerMessageBox(IDNO);
        CMenuUnfPlan& page = Open();
        EXPECT_EQ(Ui().LastMessageBoxText(), "債権者が削除されています。\n削除した債権者の和解案を削除しますか");
        ASSERT_EQ(cust.CreditList.GetSize(), 3);
        EXPECT_EQ(cust.CreditList[2]->claimId, 7);
        EXPECT_EQ(cust.CreditList[2]->claimedPrincipal, 3);
        EXPECT_EQ(cust.CreditList[2]->flags, 0x10000006u);
        EXPECT_EQ(Cell(page, 0, 4), "");
        host->DestroyWindow();
        host.reset();
    }
    {
        SCOPED_TRACE("removed creditors, deleted; an overlong plan offered by name");
        cust.CreditList.DeleteAt(2);
        cust.PlanList.DeleteAll();
        AddPlan(1, 1001);
        AddPlan(1);
        AddPlan(8);
        AddPlan(9);
        Ui().AnswerMessageBox(IDNO);   // keep the long plan
        Ui().AnswerMessageBox(IDYES);  // delete the orphans
        Open();
        EXPECT_EQ(Ui().MessageBoxes().back().text, "債権者が削除されています。\n削除した債権者の和解案を削除しますか");
        EXPECT_NE(Ui().MessageBoxes()[Ui().MessageBoxes().size() - 2].text.Find("甲社の返済回数が1000回を超えています"), -1);
        ASSERT_EQ(cust.PlanList.GetSize(), 1);  // the duplicate of 甲社 got a free id and went with the orphans
        EXPECT_EQ(cust.PlanList[0]->times, 1001);
    }
}

// Every amount cell of the instalment proposal refuses, where it is typed, a number its plan cannot
// hold: the editor stays open with the text as typed and "数値が大きすぎます", and Cancel leaves every
// plan as it was. Full-width digits read as the digits they are; the largest amount a plan holds is
// taken, and the calculation behind the cell stays within its numbers (run under the sanitizers).
TEST_F(ProposalPage, AmountCellsRefuseNumbersTheirPlansCannotHold) {
    CMenuUnfPlan& page = Open();
    Ui().OnDialog(CInitReschePlan::IDD, [](CDialogDriver& d) {
        d.Check(CInitReschePlan::IDC_INSTALMENTS);
        d.Click(IDOK);
    });
    CDialogDriver(page).Click(CMenuUnfPlan::IDC_MAKE);
    ASSERT_TRUE(page.InstalmentLayout());
    CCust made;
    made.CopyFrom(cust);
    auto plans = [this] {
        CString s = CString::Printf("%d/%d|", cust.PayableOnSummerBonus, cust.PayableOnWinterBonus);
        for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i) {
            const CHensaiPlan& p = *cust.PlanList[i];
            s.AppendFormat("%d %d %d %d %d %d %g:", p.amount, p.monthlyPayment, p.summerBonusPayment,
                           p.winterBonusPayment, p.downPayment, p.times, p.rate);
            for (INT_PTR k = 0; k < p.monthAmounts.GetSize(); ++k) s.AppendFormat(" %d", p.monthAmounts[k]);
            s += "|";
        }
        return s;
    };
    using T = CProposalTable;
    struct Field {
        const char* what;
        int row, col;
        UINT dialog;
        int edit;
        std::function<int(const CCust&)> stored;  // the cell's own value; null for a total spread over the plans
        const char* refusesLargest = nullptr;     // the plan's own refusal of the largest amount, where it has one
    };
    const Field fields[] = {
        // Laid out from its monthly amount, the largest claim takes more months than a schedule holds.
        {"債権額", T::rowBasis, 2, CPlanCredit::IDD, CPlanCredit::IDC_NEW,
         [](const CCust& c) { return c.PlanList[0]->amount; }, "返済回数が多すぎます"},
        {"月々返済額", T::rowMonthly, 2, CRepayMonth::IDD, CRepayMonth::IDC_NEW,
         [](const CCust& c) { return c.PlanList[0]->monthlyPayment; }},
        {"月々返済額合計", T::rowMonthly, 1, CRepayMonth::IDD, CRepayMonth::IDC_NEW, nullptr},
        // An add-on above the claim would be dropped by the schedule.
        {"夏期ボーナス時の加算額", T::rowSummer, 3, CRepayMonth::IDD, CRepayMonth::IDC_NEW,
         [](const CCust& c) { return c.PlanList[1]->summerBonusPayment; },
         "加算額は債権額から頭金を引いた700,000円以下を入力してください。"},
        // A total beyond what the plans have left would give the last an add-on its schedule drops.
        {"冬期ボーナス時の返済額合計", T::rowWinter, 1, CRepayMonth::IDD, CRepayMonth::IDC_NEW, nullptr,
         "返済額合計は債権額から頭金を引いた残りの合計1,000,000円以下を入力してください。"},
        {"頭金", T::rowDown, 3, CRepayMonth::IDD, CRepayMonth::IDC_NEW,
         [](const CCust& c) { return c.PlanList[1]->downPayment; }, "頭金は債権額の700,000円以下を入力してください。"},
        {"最初の月の返済額", T::rowFirstMonth, 3, CPlanMoney::IDD, CPlanMoney::IDC_AMOUNT,
         [](const CCust& c) { return c.PlanList[1]->monthAmounts[0]; }},
    };
    struct Typed {
        const char* text;
        bool taken;
        int stored;  // the cell's value after, when the calculation keeps it (0: its own rules decide)
        const char* refusal = "数値が大きすぎます";
    } typed[] = {{"99999999999999", false, 0},
                 {"2147483648", false, 0},
                 {"-2147483649", false, 0},
                 // No payment is negative.
                 {"-1", false, 0, "正の整数を入力してください。"},
                 {"1o0", false, 0, "整数を入力してください。"},
                 {"９９９９９９９９９９９９９９", false, 0},
                 {"１２，３４５", true, 12345},
                 {"2147483647", true, 0}};
    for (const Field& f : fields) {
        for (const Typed& t : typed) {
            SCOPED_TRACE(CString(f.what) + " " + t.text);
            // The largest amount is the one taken with no value of its own (2147483647).
            const bool largest = t.taken && !t.stored;
            const bool taken = t.taken && !(largest && f.refusesLargest);
            const char* const refusal = taken == t.taken ? t.refusal : f.refusesLargest;
            cust.CopyFrom(made);
            page.LayoutAndFill();
            const CString before = plans();
            Ui().Reset();
            bool ended = true;
            Ui().OnDialog(f.dialog, [&](CDialogDriver& d) {
                d.SetText(f.edit, t.text);
                d.Click(IDOK);
                ended = d.Dialog().IsEnded();
                if (ended) return;
                EXPECT_EQ(d.Text(f.edit), t.text);
                d.Click(IDCANCEL);
            });
            page.OnGridDoubleClick(f.row, f.col);
            EXPECT_EQ(ended, taken);
            const bool refusedHere = !Ui().MessageBoxes().empty() && Ui().MessageBoxes()[0].text == CString(refusal);
            EXPECT_EQ(refusedHere, !taken);
            if (!taken) {
                EXPECT_EQ(Ui().MessageBoxes().size(), 1u);
                EXPECT_EQ(plans(), before);
            } else if (t.stored && f.stored) {
                EXPECT_EQ(f.stored(cust), t.stored);
            } else if (t.stored) {
                EXPECT_NE(plans(), before);  // the total was spread over the plans
            }
        }
    }
    // The rate: full-width digits and point are read; a rate outside 0 to 100, an empty box, or one
    // whose monthly interest passes the monthly payment is refused in the box, the text kept, and the
    // plan keeps its rate and is not marked changed. A rate the box shows alike (two decimals) but that
    // is another number is taken.
    const std::string nines(400, '9');
    const CString range = "0 から 100 までの数値を入力してください。";
    const CString tooHigh = "毎月の返済額以上の利息が発生してしまいます。利率を下げてください";
    const CHensaiPlan& first = *made.PlanList[0];
    const bool passesPayment = std::trunc(100.0 / 1200 * first.amount) > (double)first.monthlyPayment;
    ASSERT_TRUE(passesPayment) << "the sample plan's monthly interest at 100 % does not pass its payment";
    const struct {
        const char* text;
        double stored;  // -1: refused
        CString told;
        // The plan's rate before, when a file holds one the box cannot show as a number (0: the sample's).
        double held = 0;
    } rates[] = {
        {"１５．５", 15.5, ""},  {"0", 0, ""},         {nines.c_str(), -1, range}, {"99999999999999", -1, range},
        {"100.01", -1, range}, {"-1", -1, range},    {"", -1, "数値を入力してください。"},
        {"abc", -1, "数値を入力してください。"},    {"100", -1, tooHigh},     {"0.004", 0.004, ""},
        {"0", 0, "", -1.5},    {"0", 0, "", std::nan("")},
    };
    for (const auto& r : rates) {
        SCOPED_TRACE(CString(r.text) + (r.held != 0 ? CString::Printf(" over %g", r.held) : CString()));
        cust.CopyFrom(made);
        if (r.held != 0) {
            cust.PlanList[0]->rate = r.held;
        }
        cust.flags &= ~CCust::flagModified;
        page.LayoutAndFill();
        Ui().Reset();
        bool ended = true;
        CString kept;
        Ui().OnDialog(CFutureRate::IDD, [&](CDialogDriver& d) {
            d.SetText(CFutureRate::IDC_RATE, r.text);
            d.Click(IDOK);
            ended = d.Dialog().IsEnded();
            if (ended) return;
            kept = d.Text(CFutureRate::IDC_RATE);
            d.Click(IDCANCEL);
        });
        page.OnGridDoubleClick(T::rowRate, 2);
        if (r.stored >= 0) {
            EXPECT_TRUE(ended);
            EXPECT_TRUE(Ui().MessageBoxes().empty()) << CString(Ui().LastMessageBoxText());
            EXPECT_EQ(cust.PlanList[0]->rate, r.stored);
            continue;
        }
        EXPECT_FALSE(ended);
        EXPECT_EQ(kept, CString(r.text));
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
        EXPECT_EQ(Ui().MessageBoxes()[0].text, r.told);
        EXPECT_EQ(cust.PlanList[0]->rate, made.PlanList[0]->rate);
        EXPECT_FALSE(cust.IsModified());
    }
}

// A plan's claim amount holds one at least, and its down payment no more than its amount: a schedule
// laid out from the amount less a larger down payment pays the difference back as months. Either box
// refuses the figure that breaks it where it is typed, the text kept, and the plan stays as it was. A
// lump sum splits its dividends again over the amounts, whatever the one it had.
TEST_F(ProposalPage, AClaimAmountBelowItsDownPaymentIsRefusedInEitherBox) {
    const char* const positive = "正の整数を入力してください。";
    const char* const belowDown = "債権額は頭金の50,000円以上を入力してください。";
    const char* const aboveAmount = "頭金は債権額の300,000円以下を入力してください。";
    const struct {
        const char* what;
        bool instalments;
        int down;     // 甲社's down payment, for instalments
        bool downBox;  // typed as the down payment rather than the claim amount
        const char* typed;
        int taken;  // 0: refused with the message
        const char* message;
    } cases[] = {
        {"instalments, nothing", true, 0, false, "0", 0, positive},
        {"instalments, nothing in full width", true, 0, false, "０", 0, positive},
        {"instalments, nothing signed", true, 0, false, "-0", 0, positive},
        {"instalments, one yen", true, 0, false, "1", 1, nullptr},
        {"instalments, nothing under a down payment", true, 50000, false, "0", 0, positive},
        {"instalments, one yen under a down payment", true, 50000, false, "1", 0, belowDown},
        {"instalments, a yen short of the down payment", true, 50000, false, "49999", 0, belowDown},
        {"instalments, the down payment", true, 50000, false, "50000", 50000, nullptr},
        {"instalments, above the down payment", true, 50000, false, "120,000", 120000, nullptr},
        {"instalments, a down payment a yen above the amount", true, 0, true, "300001", 0, aboveAmount},
        {"instalments, a down payment of the amount", true, 0, true, "300000", 300000, nullptr},
        {"lump sum, nothing", false, 0, false, "0", 0, positive},
        {"lump sum, below its dividend", false, 0, false, "100000", 100000, nullptr},
        {"lump sum, a dividend a yen above the amount", false, 0, true, "300001", 0, aboveAmount},
    };
    CCust made[2];
    for (const bool instalments : {false, true}) {
        cust.CopyFrom(CCust());
        AddClaim(1, "甲社", 300000);
        AddClaim(2, "乙社", 700000);
        CMenuUnfPlan& page = Reopen();
        Ui().OnDialog(CInitReschePlan::IDD, [instalments](CDialogDriver& d) {
            if (instalments) d.Check(CInitReschePlan::IDC_INSTALMENTS);
            d.Click(IDOK);
        });
        Ui().OnDialog(CInputNum::IDD, [](CDialogDriver& d) {
            d.SetText(CInputNum::IDC_VALUE, "500000");
            d.Click(IDOK);
        });
        CDialogDriver(page).Click(CMenuUnfPlan::IDC_MAKE);
        ASSERT_EQ(page.InstalmentLayout(), instalments);
        ASSERT_EQ(cust.PlanList.GetSize(), 2);
        made[instalments].CopyFrom(cust);
    }
    using T = CProposalTable;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        cust.CopyFrom(made[k.instalments]);
        CMenuUnfPlan& page = Reopen();
        CHensaiPlan& plan = *cust.PlanList[0];
        if (k.down) TypeAmount(page, T::rowDown, k.down);
        ASSERT_EQ(plan.downPayment, k.down ? k.down : made[k.instalments].PlanList[0]->downPayment);
        cust.flags &= ~CCust::flagModified;
        ASSERT_EQ(page.InstalmentLayout(), k.instalments);
        const std::vector<BYTE> before = CaseBytes(cust);
        Ui().Reset();
        bool ended = true;
        const UINT dialog = k.downBox ? (UINT)CRepayMonth::IDD : (UINT)CPlanCredit::IDD;
        const int edit = k.downBox ? (int)CRepayMonth::IDC_NEW : (int)CPlanCredit::IDC_NEW;
        Ui().OnDialog(dialog, [&](CDialogDriver& d) {
            d.SetText(edit, k.typed);
            const CString shown = d.Text(edit);
            d.Click(IDOK);
            ended = d.Dialog().IsEnded();
            if (ended) return;
            EXPECT_EQ(d.Text(edit), shown);
            d.Click(IDCANCEL);
        });
        const int row = !k.downBox ? (int)T::rowBasis : k.instalments ? (int)T::rowDown : (int)T::rowDividend;
        page.OnGridDoubleClick(row, T::colFirstPlan);
        EXPECT_EQ(ended, k.taken != 0);
        if (!k.taken) {
            ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
            EXPECT_EQ(Ui().MessageBoxes()[0].text, CString(k.message));
            EXPECT_TRUE(CaseBytes(cust) == before);
            EXPECT_FALSE(cust.IsModified());
            continue;
        }
        EXPECT_TRUE(Ui().MessageBoxes().empty());
        EXPECT_EQ(k.downBox ? plan.downPayment : plan.amount, k.taken);
        // What the plan pays adds up to its amount, no month paying back.
        LONGLONG paid = plan.downPayment;
        for (INT_PTR m = 0; m < plan.monthAmounts.GetSize(); ++m) {
            EXPECT_GE(plan.monthAmounts[m], 0) << "month " << m;
            paid += plan.monthAmounts[m];
        }
        if (k.instalments) {
            EXPECT_EQ(paid, plan.amount);
        } else {
            EXPECT_EQ(plan.times, 0);
            EXPECT_EQ(plan.downPayment + cust.PlanList[1]->downPayment, 500000);
        }
    }
}

// A dividend total beyond the claims would give a claim a dividend above its amount: the prompt
// refuses it where it is typed, the text kept; the claims' total itself is taken.
TEST_F(ProposalPage, ADividendTotalBeyondTheClaimsIsRefusedInThePrompt) {
    const struct {
        const char* typed;
        bool taken;
    } cases[] = {{"1000001", false}, {"１，０００，００１", false}, {"1,000,000", true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.typed);
        cust.PlanList.DeleteAll();
        CMenuUnfPlan& page = Reopen();
        Ui().OnDialog(CInitReschePlan::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
        bool ended = true;
        Ui().OnDialog(CInputNum::IDD, [&](CDialogDriver& d) {
            d.SetText(CInputNum::IDC_VALUE, k.typed);
            d.Click(IDOK);
            ended = d.Dialog().IsEnded();
            if (ended) return;
            EXPECT_EQ(d.Text(CInputNum::IDC_VALUE), CString(k.typed));
            d.Click(IDCANCEL);
        });
        CDialogDriver(page).Click(CMenuUnfPlan::IDC_MAKE);
        EXPECT_EQ(ended, k.taken);
        if (!k.taken) {
            ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
            EXPECT_EQ(Ui().MessageBoxes()[0].text, CString("配当総額は債権額の合計1,000,000円以下を入力してください。"));
            EXPECT_EQ(cust.PlanList.GetSize(), 0);
            continue;
        }
        EXPECT_TRUE(Ui().MessageBoxes().empty());
        ASSERT_EQ(cust.PlanList.GetSize(), 2);
        EXPECT_EQ(cust.PlanList[0]->downPayment, 300000);
        EXPECT_EQ(cust.PlanList[1]->downPayment, 700000);
    }
}

// A lump sum's dividends are shared again over the claims when one changes: a claim lowered so far
// that the claims no longer hold the dividends' total would leave a dividend above its claim, and is
// refused in the box, the text kept, the plans as they were.
TEST_F(ProposalPage, ALumpSumClaimBelowWhatItsDividendsNeedIsRefusedInTheBox) {
    CMenuUnfPlan& page = Reopen();
    Ui().OnDialog(CInitReschePlan::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
    Ui().OnDialog(CInputNum::IDD, [](CDialogDriver& d) {
        d.SetText(CInputNum::IDC_VALUE, "900000");
        d.Click(IDOK);
    });
    CDialogDriver(page).Click(CMenuUnfPlan::IDC_MAKE);
    ASSERT_FALSE(page.InstalmentLayout());
    ASSERT_EQ(cust.PlanList.GetSize(), 2);
    CCust made;
    made.CopyFrom(cust);
    const struct {
        const char* typed;
        int dividends[2];  // 0, 0: refused
        // An overpaid claim that does not take part has an open plan of no dividend (a proposal for
        // chosen claims left it so): it weighs neither on the refusal nor on the shares.
        bool overpaidApart = false;
    } cases[] = {
        {"199999", {0, 0}},
        {"１", {0, 0}},
        {"200000", {200000, 700000}},
        {"400,000", {327272, 572728}},
        {"199999", {0, 0}, true},
        {"200000", {200000, 700000}, true},
        {"400,000", {327272, 572728}, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(CString(k.typed) + (k.overpaidApart ? " beside an overpaid claim" : ""));
        cust.CopyFrom(made);
        if (k.overpaidApart) {
            AddClaim(3, "丙社", -100000);
            auto* overpaid = new CHensaiPlan;
            overpaid->claimId = 3;
            overpaid->amount = -100000;
            overpaid->startYear = 2026;
            overpaid->startMonth = 6;
            cust.PlanList.Add(overpaid);
        }
        CMenuUnfPlan& shown = Reopen();
        cust.flags &= ~CCust::flagModified;
        const std::vector<BYTE> before = CaseBytes(cust);
        bool ended = true;
        Ui().OnDialog(CPlanCredit::IDD, [&](CDialogDriver& d) {
            d.SetText(CPlanCredit::IDC_NEW, k.typed);
            d.Click(IDOK);
            ended = d.Dialog().IsEnded();
            if (ended) return;
            EXPECT_EQ(d.Text(CPlanCredit::IDC_NEW), CString(k.typed));
            d.Click(IDCANCEL);
        });
        shown.OnGridDoubleClick(CProposalTable::rowBasis, CProposalTable::colFirstPlan);
        if (!k.dividends[0]) {
            EXPECT_FALSE(ended);
            ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
            EXPECT_EQ(Ui().MessageBoxes()[0].text, CString("債権額は配当総額が収まる200,000円以上を入力してください。"));
            EXPECT_TRUE(CaseBytes(cust) == before);
            EXPECT_FALSE(cust.IsModified());
            continue;
        }
        EXPECT_TRUE(ended);
        EXPECT_TRUE(Ui().MessageBoxes().empty());
        EXPECT_EQ(cust.PlanList[0]->downPayment, k.dividends[0]);
        EXPECT_EQ(cust.PlanList[1]->downPayment, k.dividends[1]);
        for (INT_PTR i = 0; i < 2; ++i)
            EXPECT_LE(cust.PlanList[i]->downPayment, cust.PlanList[i]->amount) << "plan " << i;
        if (k.overpaidApart) {
            EXPECT_EQ(cust.PlanList[2]->downPayment, 0);
        }
    }
}

// A cell's box closes on the value it opened with: a value left as it was changes nothing, even where
// the plan laid out again from its monthly amount would be too long (a count that rounded its monthly
// amount down).
// A bonus total below the add-on a settled plan keeps is refused in its box, naming the least total,
// and Cancel leaves the case as it was; the least total itself is taken. Neither season's months of the
// open plan ever pay below nothing.
// A bonus total over a plan whose monthly amount is below its interest asks for a monthly amount in
// the run (the trial cannot answer it). Left by Cancel, Esc or the close box, every plan of the spread
// is put back and the case is unmarked; Enter takes the amount the prompt offers, and the add-ons make
// the bonus total typed.
TEST_F(ProposalPage, ABonusTotalsInterestPromptLeftChangesNothing) {
    using T = CProposalTable;
    const struct {
        const char* name;
        std::function<void(CDialogDriver&)> leave;
        bool taken;
    } ways[] = {
        {"キャンセル", [](CDialogDriver& d) { d.Click(IDCANCEL); }, false},
        {"Esc", [](CDialogDriver& d) { UiInput::Key(&d.Dialog(), VK_ESCAPE); }, false},
        {"close box", [](CDialogDriver& d) { UiInput::CloseByDesktop(&d.Dialog()); }, false},
        {"Enter", [](CDialogDriver& d) { UiInput::Key(d.Dialog().GetDlgItem(CInputNum::IDC_VALUE), VK_RETURN); },
         true},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.name);
        CMenuUnfPlan& page = Reopen();
        cust.PlanList.DeleteAll();
        Ui().OnDialog(CInitReschePlan::IDD, [](CDialogDriver& d) {
            d.Check(CInitReschePlan::IDC_INSTALMENTS);
            d.Click(IDOK);
        });
        CDialogDriver(page).Click(CMenuUnfPlan::IDC_MAKE);
        ASSERT_TRUE(page.InstalmentLayout());
        cust.MonthOfSummerBonus = 7;
        CHensaiPlan& plan = *cust.PlanList[0];
        plan.rate = 12;  // 3,000 yen a month on 300,000
        plan.monthlyPayment = 2500;
        page.LayoutAndFill();
        cust.flags &= ~CCust::flagModified;
        const std::vector<BYTE> before = CaseBytes(cust);
        Ui().Reset();
        bool asked = false;
        Ui().OnDialog(CRepayMonth::IDD, [](CDialogDriver& d) {
            d.SetText(CRepayMonth::IDC_NEW, "10000");
            d.Click(IDOK);
            EXPECT_TRUE(d.Dialog().IsEnded());
        });
        Ui().OnDialog(CInputNum::IDD, [&](CDialogDriver& d) {
            asked = true;
            EXPECT_EQ(d.Text(CInputNum::IDC_VALUE), CString("3,000"));
            w.leave(d);
            EXPECT_TRUE(d.Dialog().IsEnded());
        });
        page.OnGridDoubleClick(T::rowSummer, 1);
        EXPECT_TRUE(asked);
        EXPECT_TRUE(Ui().MessageBoxes().empty()) << CString(Ui().LastMessageBoxText());
        if (w.taken) {
            EXPECT_EQ(plan.monthlyPayment, 3000);
            EXPECT_EQ((LONGLONG)plan.summerBonusPayment + cust.PlanList[1]->summerBonusPayment, 10000);
            EXPECT_TRUE(cust.IsModified());
            continue;
        }
        EXPECT_TRUE(CaseBytes(cust) == before);
        EXPECT_FALSE(cust.IsModified());
    }
}

TEST_F(ProposalPage, BonusTotalBelowASettledPlansAddOnIsRefusedInItsBox) {
    using T = CProposalTable;
    const struct {
        const char* name;
        int row;
        const char* typed;
        const char* refusal;  // null: taken
        bool beyondClaims = false;  // refused naming what the open plan has left beside the settled add-on
    } cases[] = {
        {"summer, 2 billion", T::rowSummer, "2,000,000,000", nullptr, true},
        {"summer, below", T::rowSummer, "5000", "返済額合計は和解未成立でない計画の加算額の合計20,000円以上を入力してください。"},
        {"summer, nothing", T::rowSummer, "0", "返済額合計は和解未成立でない計画の加算額の合計20,000円以上を入力してください。"},
        {"summer, the least", T::rowSummer, "20,000", nullptr},
        {"winter, below", T::rowWinter, "9999", "返済額合計は和解未成立でない計画の加算額の合計10,000円以上を入力してください。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMenuUnfPlan& page = Reopen();
        cust.PlanList.DeleteAll();
        Ui().OnDialog(CInitReschePlan::IDD, [](CDialogDriver& d) {
            d.Check(CInitReschePlan::IDC_INSTALMENTS);
            d.Click(IDOK);
        });
        CDialogDriver(page).Click(CMenuUnfPlan::IDC_MAKE);
        ASSERT_TRUE(page.InstalmentLayout());
        CHensaiPlan& settled = *cust.PlanList[0];
        settled.state = CHensaiPlan::stateSettled;
        settled.summerBonusPayment = 20000;
        settled.winterBonusPayment = 10000;
        page.LayoutAndFill();
        cust.flags &= ~CCust::flagModified;
        const std::vector<BYTE> before = CaseBytes(cust);
        Ui().Reset();
        bool ended = true;
        Ui().OnDialog(CRepayMonth::IDD, [&](CDialogDriver& d) {
            d.SetText(CRepayMonth::IDC_NEW, c.typed);
            d.Click(IDOK);
            ended = d.Dialog().IsEnded();
            if (ended) return;
            EXPECT_EQ(d.Text(CRepayMonth::IDC_NEW), c.typed);
            d.Click(IDCANCEL);
        });
        page.OnGridDoubleClick(c.row, 1);
        EXPECT_EQ(ended, c.refusal == nullptr && !c.beyondClaims);
        if (c.refusal || c.beyondClaims) {
            const CHensaiPlan& open = *cust.PlanList[1];
            const CString refusal =
                c.refusal ? CString(c.refusal)
                          : CString::Printf("返済額合計は債権額から頭金を引いた残りの合計%s円以下を入力してください。",
                                            FormatAmount((LONGLONG)open.amount - open.downPayment + 20000).GetString());
            ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
            EXPECT_EQ(Ui().MessageBoxes()[0].text, refusal);
            EXPECT_TRUE(CaseBytes(cust) == before);
            EXPECT_FALSE(cust.IsModified());
        }
        const CHensaiPlan& open = *cust.PlanList[1];
        for (INT_PTR k = 0; k < open.monthAmounts.GetSize(); ++k) EXPECT_GT(open.monthAmounts[k], 0) << k;
    }
}

TEST_F(ProposalPage, AValueLeftAsItWasClosesItsBox) {
    CMenuUnfPlan& page = Open();
    Ui().OnDialog(CInitReschePlan::IDD, [](CDialogDriver& d) {
        d.Check(CInitReschePlan::IDC_INSTALMENTS);
        d.Click(IDOK);
    });
    CDialogDriver(page).Click(CMenuUnfPlan::IDC_MAKE);
    ASSERT_TRUE(page.InstalmentLayout());
    using T = CProposalTable;
    const CHensaiPlan& plan = *cust.PlanList[0];
    for (const auto& [row, dialog, edit, typed] :
         {std::tuple{T::rowBasis, (UINT)CPlanCredit::IDD, (int)CPlanCredit::IDC_NEW, "349000"},
          std::tuple{T::rowTimes, (UINT)CRepayTimes::IDD, (int)CRepayTimes::IDC_TIMES, "1000"}}) {
        Ui().OnDialog(dialog, [edit, typed](CDialogDriver& d) {
            d.SetText(edit, typed);
            d.Click(IDOK);
        });
        page.OnGridDoubleClick(row, T::colFirstPlan);
    }
    ASSERT_TRUE(Ui().MessageBoxes().empty()) << CString(Ui().LastMessageBoxText());
    ASSERT_EQ(plan.amount, 349000);
    ASSERT_EQ(plan.times, 1000);
    ASSERT_EQ(plan.monthlyPayment, 300);
    cust.flags &= ~CCust::flagModified;
    const std::vector<BYTE> before = CaseBytes(cust);
    // Every other editor of the plan's cells closes on the value it opened with too.
    const struct {
        const char* name;
        int row;
        UINT dialog;
        int edit;
        const char* shown;
    } editors[] = {
        {"claim amount", T::rowBasis, CPlanCredit::IDD, CPlanCredit::IDC_NEW, "349,000"},
        {"monthly amount", T::rowMonthly, CRepayMonth::IDD, CRepayMonth::IDC_NEW, "300"},
        {"summer add-on", T::rowSummer, CRepayMonth::IDD, CRepayMonth::IDC_NEW, "0"},
        {"winter add-on", T::rowWinter, CRepayMonth::IDD, CRepayMonth::IDC_NEW, "0"},
        {"down payment", T::rowDown, CRepayMonth::IDD, CRepayMonth::IDC_NEW, "0"},
        {"rate", T::rowRate, CFutureRate::IDD, CFutureRate::IDC_RATE, "0.00"},
        {"count", T::rowTimes, CRepayTimes::IDD, CRepayTimes::IDC_TIMES, "1000"},
    };
    for (const auto& e : editors) {
        SCOPED_TRACE(e.name);
        bool ended = false;
        Ui().OnDialog(e.dialog, [&](CDialogDriver& d) {
            EXPECT_EQ(d.Text(e.edit), e.shown);
            d.Click(IDOK);
            ended = d.Dialog().IsEnded();
            if (!ended) d.Click(IDCANCEL);
        });
        page.OnGridDoubleClick(e.row, T::colFirstPlan);
        EXPECT_TRUE(ended);
        EXPECT_TRUE(Ui().MessageBoxes().empty()) << CString(Ui().LastMessageBoxText());
        EXPECT_TRUE(CaseBytes(cust) == before);
        EXPECT_FALSE(cust.IsModified());
    }
}

// A lump sum closed on the value its box opened with changes nothing either: a dividend of the lump-sum
// layout keeps its dividend without months and the page its layout, and a plan of the instalment layout
// whose count was made nothing stays as it was in every box.
TEST_F(ProposalPage, ALumpSumsValueLeftAsItWasChangesNothing) {
    using T = CProposalTable;
    const auto dividends = [this](CMenuUnfPlan& page) {
        Ui().OnDialog(CInitReschePlan::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
        Ui().OnDialog(CInputNum::IDD, [](CDialogDriver& d) {
            d.SetText(CInputNum::IDC_VALUE, "500000");
            d.Click(IDOK);
        });
        CDialogDriver(page).Click(CMenuUnfPlan::IDC_MAKE);
        ASSERT_FALSE(page.InstalmentLayout());
        ASSERT_EQ(cust.PlanList[0]->downPayment, 150000);
    };
    const auto countOfNothing = [this](CMenuUnfPlan& page) {
        Ui().OnDialog(CInitReschePlan::IDD, [](CDialogDriver& d) {
            d.Check(CInitReschePlan::IDC_INSTALMENTS);
            d.Click(IDOK);
        });
        CDialogDriver(page).Click(CMenuUnfPlan::IDC_MAKE);
        Ui().OnDialog(CRepayTimes::IDD, [](CDialogDriver& d) {
            d.SetText(CRepayTimes::IDC_TIMES, "0");
            d.Click(IDOK);
        });
        page.OnGridDoubleClick(T::rowTimes, T::colFirstPlan);
        ASSERT_TRUE(page.InstalmentLayout());
        ASSERT_EQ(cust.PlanList[0]->times, 0);
    };
    const struct {
        const char* name;
        std::function<void(CMenuUnfPlan&)> make;
        int row;
        UINT dialog;
        int edit;
        const char* shown;
    } cases[] = {
        {"dividend", dividends, T::rowDividend, CRepayMonth::IDD, CRepayMonth::IDC_NEW, "150,000"},
        {"down payment", countOfNothing, T::rowDown, CRepayMonth::IDD, CRepayMonth::IDC_NEW, "300,000"},
        {"count", countOfNothing, T::rowTimes, CRepayTimes::IDD, CRepayTimes::IDC_TIMES, "0"},
        {"monthly amount", countOfNothing, T::rowMonthly, CRepayMonth::IDD, CRepayMonth::IDC_NEW, "0"},
        {"summer add-on", countOfNothing, T::rowSummer, CRepayMonth::IDD, CRepayMonth::IDC_NEW, "0"},
        {"rate", countOfNothing, T::rowRate, CFutureRate::IDD, CFutureRate::IDC_RATE, "0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMenuUnfPlan& page = Reopen();
        cust.PlanList.DeleteAll();
        c.make(page);
        const bool layout = page.InstalmentLayout();
        cust.flags &= ~CCust::flagModified;
        const std::vector<BYTE> before = CaseBytes(cust);
        Ui().Reset();
        bool ended = false;
        Ui().OnDialog(c.dialog, [&](CDialogDriver& d) {
            EXPECT_EQ(d.Text(c.edit), c.shown);
            d.Click(IDOK);
            ended = d.Dialog().IsEnded();
            if (!ended) d.Click(IDCANCEL);
        });
        page.OnGridDoubleClick(c.row, T::colFirstPlan);
        EXPECT_TRUE(ended);
        EXPECT_TRUE(Ui().MessageBoxes().empty()) << CString(Ui().LastMessageBoxText());
        EXPECT_TRUE(CaseBytes(cust) == before);
        EXPECT_FALSE(cust.IsModified());
        EXPECT_EQ(page.InstalmentLayout(), layout);
    }
}

// A plan left without its months (an interest prompt cancelled) is laid out again by OK on the value
// its box opened with: the value is the same, the plan is not.
TEST_F(ProposalPage, AValueLeftAsItWasLaysOutAPlanWithoutMonths) {
    CMenuUnfPlan& page = Open();
    Ui().OnDialog(CInitReschePlan::IDD, [](CDialogDriver& d) {
        d.Check(CInitReschePlan::IDC_INSTALMENTS);
        d.Click(IDOK);
    });
    CDialogDriver(page).Click(CMenuUnfPlan::IDC_MAKE);
    ASSERT_TRUE(page.InstalmentLayout());
    using T = CProposalTable;
    CHensaiPlan& plan = *cust.PlanList[0];
    const int times = plan.times;
    ASSERT_GT(times, 1);
    const struct {
        const char* name;
        int row;
        UINT dialog;
    } editors[] = {
        {"monthly amount", T::rowMonthly, CRepayMonth::IDD},
        {"count", T::rowTimes, CRepayTimes::IDD},
    };
    for (const auto& e : editors) {
        SCOPED_TRACE(e.name);
        plan.monthAmounts.RemoveAll();
        plan.monthFlags.RemoveAll();
        Ui().OnDialog(e.dialog, [](CDialogDriver& d) { d.Click(IDOK); });
        page.OnGridDoubleClick(e.row, T::colFirstPlan);
        EXPECT_EQ(plan.times, times);
        EXPECT_EQ((int)plan.monthAmounts.GetSize(), times);
    }
    EXPECT_TRUE(Ui().MessageBoxes().empty()) << CString(Ui().LastMessageBoxText());
}

// A count of nothing makes the plan a lump sum: its months are cleared, its monthly amount and both
// bonus additions become nothing, and its down payment is its whole amount. The other plans keep their
// instalments.
TEST_F(ProposalPage, ACountOfNothingMakesThePlanALumpSum) {
    CMenuUnfPlan& page = Open();
    Ui().OnDialog(CInitReschePlan::IDD, [](CDialogDriver& d) {
        d.Check(CInitReschePlan::IDC_INSTALMENTS);
        d.Click(IDOK);
    });
    CDialogDriver(page).Click(CMenuUnfPlan::IDC_MAKE);
    ASSERT_TRUE(page.InstalmentLayout());
    using T = CProposalTable;
    const CHensaiPlan& first = *cust.PlanList[0];
    TypeAmount(page, T::rowSummer, 10000);
    TypeAmount(page, T::rowWinter, 20000);
    TypeAmount(page, T::rowDown, 30000);
    ASSERT_EQ(first.summerBonusPayment, 10000);
    ASSERT_EQ(first.winterBonusPayment, 20000);
    ASSERT_EQ(first.downPayment, 30000);
    ASSERT_GT(first.times, 1);
    CCust made;
    made.CopyFrom(cust);
    for (const char* typed : {"0", "０"}) {
        SCOPED_TRACE(typed);
        cust.CopyFrom(made);
        page.LayoutAndFill();
        const CHensaiPlan& plan = *cust.PlanList[0];
        const int otherTimes = cust.PlanList[1]->times, otherMonthly = cust.PlanList[1]->monthlyPayment;
        Ui().Reset();
        Ui().OnDialog(CRepayTimes::IDD, [typed](CDialogDriver& d) {
            d.SetText(CRepayTimes::IDC_TIMES, typed);
            d.Click(IDOK);
            EXPECT_TRUE(d.Dialog().IsEnded());
        });
        page.OnGridDoubleClick(T::rowTimes, T::colFirstPlan);
        EXPECT_TRUE(Ui().MessageBoxes().empty());
        EXPECT_EQ(plan.times, 0);
        EXPECT_EQ(plan.monthAmounts.GetSize(), 0);
        EXPECT_EQ(plan.monthlyPayment, 0);
        EXPECT_EQ(plan.summerBonusPayment, 0);
        EXPECT_EQ(plan.winterBonusPayment, 0);
        EXPECT_EQ(plan.downPayment, 300000);
        EXPECT_EQ(plan.amount, 300000);
        EXPECT_TRUE(cust.IsModified());
        EXPECT_TRUE(page.InstalmentLayout());
        EXPECT_EQ(cust.PlanList[1]->times, otherTimes);
        EXPECT_EQ(cust.PlanList[1]->monthlyPayment, otherMonthly);
    }
}

// Every cell editor of an instalment plan refuses in its box, the text kept, what the plan would refuse
// once the editor closed: the one message is shown there, and the case stays as it was. What the plan
// takes after asking (a monthly amount under the month's interest) is taken, and asked for after.
TEST_F(ProposalPage, EveryCellEditorRefusesInItsBoxWhatThePlanWouldRefuse) {
    CMenuUnfPlan& page = Open();
    Ui().OnDialog(CInitReschePlan::IDD, [](CDialogDriver& d) {
        d.Check(CInitReschePlan::IDC_INSTALMENTS);
        d.Click(IDOK);
    });
    CDialogDriver(page).Click(CMenuUnfPlan::IDC_MAKE);
    ASSERT_TRUE(page.InstalmentLayout());
    cust.MonthOfSummerBonus = 7;
    cust.MonthOfWinterBonus = 12;
    CCust made;
    made.CopyFrom(cust);
    using T = CProposalTable;
    const CString tooMany = "返済回数が多すぎます";
    const CString sign = "月々の返済額の符号を確認してください";
    // 乙社 pays only a bonus a year: a thousand yen of it would take centuries.
    auto onlyBonuses = [](CCust& c) {
        CHensaiPlan& p = *c.PlanList[1];
        p.monthlyPayment = p.summerBonusPayment = p.winterBonusPayment = 0;
    };
    const struct {
        const char* what;
        std::function<void(CCust&)> prepare;
        int row, col;
        UINT dialog;
        int edit;
        const char* typed;
        CString refusal;
        bool later = false;  // the month editor's "この月以降も" ticked
    } cases[] = {
        {"claim amount", nullptr, T::rowBasis, 2, CPlanCredit::IDD, CPlanCredit::IDC_NEW, "100000000", tooMany},
        {"monthly amount", nullptr, T::rowMonthly, 2, CRepayMonth::IDD, CRepayMonth::IDC_NEW, "1", tooMany},
        {"monthly total", [](CCust& c) { c.PlanList[1]->amount = 2000000; }, T::rowMonthly, 1, CRepayMonth::IDD,
         CRepayMonth::IDC_NEW, "2000", tooMany},
        {"monthly total below 1,000 a plan", nullptr, T::rowMonthly, 1, CRepayMonth::IDD, CRepayMonth::IDC_NEW, "1000",
         "月々の返済額合計は返済の残る債権ごとに1,000円以上となるよう入力してください。"},
        // Whatever the interest prompt were answered, the plans would no longer make the total typed.
        {"monthly total with a share below its plan's interest", [](CCust& c) { c.PlanList[1]->rate = 12; },
         T::rowMonthly, 1, CRepayMonth::IDD, CRepayMonth::IDC_NEW, "6000",
         "月々の返済額合計は乙社の月々の返済額が毎月の発生利息7,000円を超えるよう入力してください。"},
        {"summer bonus total", onlyBonuses, T::rowSummer, 1, CRepayMonth::IDD, CRepayMonth::IDC_NEW, "1000", tooMany},
        {"winter bonus total", onlyBonuses, T::rowWinter, 1, CRepayMonth::IDD, CRepayMonth::IDC_NEW, "1000", tooMany},
        {"summer bonus", onlyBonuses, T::rowSummer, 3, CRepayMonth::IDD, CRepayMonth::IDC_NEW, "1000", tooMany},
        {"winter bonus", onlyBonuses, T::rowWinter, 3, CRepayMonth::IDD, CRepayMonth::IDC_NEW, "1000", tooMany},
        {"count the plan cannot pay in hundreds", [](CCust& c) { c.PlanList[0]->amount = 40000; }, T::rowTimes, 2,
         CRepayTimes::IDD, CRepayTimes::IDC_TIMES, "1000", tooMany},
        {"count beyond a schedule", nullptr, T::rowTimes, 2, CRepayTimes::IDD, CRepayTimes::IDC_TIMES, "1001", tooMany},
        {"count whose interest outgrows its instalments", [](CCust& c) { c.PlanList[0]->rate = 30; }, T::rowTimes, 2,
         CRepayTimes::IDD, CRepayTimes::IDC_TIMES, "1000", tooMany},
        {"down payment under a monthly amount of the other sign", [](CCust& c) { c.PlanList[0]->monthlyPayment = -1000; },
         T::rowDown, 2, CRepayMonth::IDD, CRepayMonth::IDC_NEW, "1000", sign},
        {"down payment on an overpaid plan",
         [](CCust& c) {
             OptionWords().extFlags |= CSettlementCalc::extOverpaidTakePart;
             CHensaiPlan& p = *c.PlanList[0];
             p.amount = -300000;
             p.monthlyPayment = -1000;
         },
         T::rowDown, 2, CRepayMonth::IDD, CRepayMonth::IDC_NEW, "1000000", tooMany},
        {"future rate", [](CCust& c) { c.PlanList[0]->monthlyPayment = 1000; }, T::rowRate, 2, CFutureRate::IDD,
         CFutureRate::IDC_RATE, "4", tooMany},
        {"a month as it was", [](CCust& c) { c.PlanList[0]->monthAmounts[0] = 5000; }, T::rowFirstMonth, 2,
         CPlanMoney::IDD, CPlanMoney::IDC_AMOUNT, "5,000", "金額が変更されていません"},
        {"later months of nothing", nullptr, T::rowFirstMonth, 2, CPlanMoney::IDD, CPlanMoney::IDC_AMOUNT, "0",
         "金額は，正の値にしてください。", true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        OptionWords().extFlags = 0;
        cust.CopyFrom(made);
        if (k.prepare) k.prepare(cust);
        page.LayoutAndFill();
        cust.flags &= ~CCust::flagModified;
        const std::vector<BYTE> before = CaseBytes(cust);
        Ui().Reset();
        bool ended = true;
        CString kept;
        Ui().OnDialog(k.dialog, [&](CDialogDriver& d) {
            d.SetText(k.edit, k.typed);
            if (k.later) d.Check(CPlanMoney::IDC_LATER);
            d.Click(IDOK);
            ended = d.Dialog().IsEnded();
            if (ended) return;
            kept = d.Text(k.edit);
            d.Click(IDCANCEL);
        });
        page.OnGridDoubleClick(k.row, k.col);
        EXPECT_FALSE(ended);
        EXPECT_EQ(kept, CString(k.typed));
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u) << CString(Ui().LastMessageBoxText());
        EXPECT_EQ(Ui().MessageBoxes()[0].text, k.refusal);
        EXPECT_TRUE(CaseBytes(cust) == before);
        EXPECT_FALSE(cust.IsModified());
    }
    // A monthly amount under the month's interest, or a down payment that lifts the interest above the
    // monthly amount, is taken without a word; the rebuild then asks for a monthly amount above the
    // interest, and lays the plan out from the answer.
    const struct {
        const char* what;
        int row;
        const char* typed;
        int down;  // 甲社's down payment before
        UINT dialog = CRepayMonth::IDD;
        int edit = CRepayMonth::IDC_NEW;
        const char* interest = "3000";  // the month's interest, which the prompt first asks above
    } asking[] = {
        {"monthly amount under the interest", T::rowMonthly, "1000", 0},
        {"down payment lifting the interest", T::rowDown, "0", 100000},
        // A down payment below nothing (kept from a claim once overpaid) lays out more than the claim:
        // the box, which weighs the rate on the claim, takes a rate whose interest the schedule asks over.
        {"rate over a down payment below nothing", T::rowRate, "10", -100000, CFutureRate::IDD, CFutureRate::IDC_RATE,
         "3333"},
    };
    for (const auto& k : asking) {
        SCOPED_TRACE(k.what);
        OptionWords().extFlags = 0;
        cust.CopyFrom(made);
        CHensaiPlan& plan = *cust.PlanList[0];
        plan.rate = 12;  // 3,000 yen a month on 300,000
        plan.downPayment = k.down;
        plan.monthlyPayment = 2500;
        page.LayoutAndFill();
        Ui().Reset();
        bool asked = false;
        Ui().OnDialog(k.dialog, [&k](CDialogDriver& d) {
            d.SetText(k.edit, k.typed);
            d.Click(IDOK);
            EXPECT_TRUE(d.Dialog().IsEnded());
        });
        Ui().OnDialog(CInputNum::IDD, [&](CDialogDriver& d) {
            asked = true;
            d.SetText(CInputNum::IDC_VALUE, "10000");
            d.Click(IDOK);
        });
        page.OnGridDoubleClick(k.row, 2);
        EXPECT_TRUE(asked);
        EXPECT_TRUE(Ui().MessageBoxes().empty()) << CString(Ui().LastMessageBoxText());
        EXPECT_EQ(plan.monthlyPayment, 10000);
        ASSERT_GT(plan.monthAmounts.GetSize(), 1);
        EXPECT_EQ(plan.monthAmounts[0], 10000);
    }
    // Answered with the month's interest itself, the balance never falls and the rebuild is refused:
    // the plan is as it was before the box, not the typed value beside its old months, and the case is
    // not marked changed.
    for (const auto& k : asking) {
        SCOPED_TRACE(k.what);
        cust.CopyFrom(made);
        CHensaiPlan& plan = *cust.PlanList[0];
        plan.rate = 12;
        plan.downPayment = k.down;
        plan.monthlyPayment = 2500;
        page.LayoutAndFill();
        cust.flags &= ~CCust::flagModified;
        const std::vector<BYTE> before = CaseBytes(cust);
        Ui().Reset();
        const std::vector<int> months(plan.monthAmounts.GetData(),
                                      plan.monthAmounts.GetData() + plan.monthAmounts.GetSize());
        Ui().OnDialog(k.dialog, [&k](CDialogDriver& d) {
            d.SetText(k.edit, k.typed);
            d.Click(IDOK);
        });
        Ui().OnDialog(CInputNum::IDD, [&k](CDialogDriver& d) {
            d.SetText(CInputNum::IDC_VALUE, k.interest);
            d.Click(IDOK);
        });
        page.OnGridDoubleClick(k.row, 2);
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u) << CString(Ui().LastMessageBoxText());
        EXPECT_EQ(Ui().MessageBoxes()[0].text, CSettlementCalc::kTooManyRepaymentsText);
        EXPECT_EQ(plan.monthlyPayment, 2500);
        EXPECT_EQ(plan.downPayment, k.down);
        EXPECT_EQ(std::vector<int>(plan.monthAmounts.GetData(), plan.monthAmounts.GetData() + plan.monthAmounts.GetSize()),
                  months);
        EXPECT_TRUE(CaseBytes(cust) == before);
        EXPECT_FALSE(cust.IsModified());
    }
}

// The dividend a lump-sum proposal asks for: a total the plans cannot hold is refused in the box,
// which stays open; full-width digits, and spaces around the number, reach the split as the number.
TEST_F(ProposalPage, DividendTotalThePlansCannotHoldIsRefusedInTheBox) {
    CMenuUnfPlan& page = Open();
    CCust made;
    made.CopyFrom(cust);
    for (const char* typed : {"１２，３４５円", "　１２，３４５ "}) {
        SCOPED_TRACE(typed);
        cust.CopyFrom(made);
        Ui().Reset();
        Ui().OnDialog(CInitReschePlan::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
        Ui().OnDialog(CInputNum::IDD, [typed](CDialogDriver& d) {
            EXPECT_EQ(d.Text(CInputNum::IDC_PROMPT), "配当総額を入力してください");
            d.SetText(CInputNum::IDC_VALUE, "99999999999999");
            d.Click(IDOK);
            EXPECT_FALSE(d.Dialog().IsEnded());
            EXPECT_EQ(d.Text(CInputNum::IDC_VALUE), "99999999999999");
            d.SetText(CInputNum::IDC_VALUE, typed);
            d.Click(IDOK);
        });
        CDialogDriver(page).Click(CMenuUnfPlan::IDC_MAKE);
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
        EXPECT_EQ(Ui().MessageBoxes()[0].text, "数値が大きすぎます");
        ASSERT_EQ(cust.PlanList.GetSize(), 2);
        EXPECT_EQ(cust.PlanList[0]->downPayment + cust.PlanList[1]->downPayment, 12345);
    }
}

}  // namespace

// An overpaid plan reaches a claim above nothing by its claim amount first: the sign of its monthly
// amount is told and the claim kept, and the monthly amount turned next lays the plan out.
TEST_F(ProposalPage, AnOverpaidPlansClaimRaisedAboveNothingIsKeptWhileItsSignIsTold) {
    CMenuUnfPlan& page = Open();
    Ui().OnDialog(CInitReschePlan::IDD, [](CDialogDriver& d) {
        d.Check(CInitReschePlan::IDC_INSTALMENTS);
        d.Click(IDOK);
    });
    CDialogDriver(page).Click(CMenuUnfPlan::IDC_MAKE);
    ASSERT_TRUE(page.InstalmentLayout());
    OptionWords().extFlags |= CSettlementCalc::extOverpaidTakePart;
    CHensaiPlan& plan = *cust.PlanList[0];
    plan.amount = -300000;
    plan.monthlyPayment = -10000;
    plan.downPayment = 0;
    plan.rate = 0;
    page.LayoutAndFill();
    Ui().Reset();
    Ui().OnDialog(CPlanCredit::IDD, [](CDialogDriver& d) {
        d.SetText(CPlanCredit::IDC_NEW, "300000");
        d.Click(IDOK);
    });
    page.OnGridDoubleClick(CProposalTable::rowBasis, 2);
    EXPECT_EQ(cust.PlanList[0]->amount, 300000);
    ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
    EXPECT_EQ(Ui().MessageBoxes()[0].text, CString("月々の返済額の符号を確認してください"));
    EXPECT_NE(cust.caseLog.Find("の債権額が変更"), -1);
    Ui().Reset();
    Ui().OnDialog(CRepayMonth::IDD, [](CDialogDriver& d) {
        d.SetText(CRepayMonth::IDC_NEW, "10000");
        d.Click(IDOK);
    });
    page.OnGridDoubleClick(CProposalTable::rowMonthly, 2);
    EXPECT_TRUE(Ui().MessageBoxes().empty()) << CString(Ui().LastMessageBoxText());
    EXPECT_EQ(cust.PlanList[0]->monthlyPayment, 10000);
    EXPECT_EQ(cust.PlanList[0]->times, 30);
    OptionWords().extFlags = 0;
}

// Every box of the page either takes what is typed, refuses it in the box with a word (the text kept,
// the plan and the case's changed mark as they were), or is closed on what it held without marking
// the case changed. A plan with nothing left to pay by months holds no monthly amount, no count and no
// add-on (and a rebuild leaves it none); an add-on above what is left would be dropped; an overpaid
// claim takes no dividend above nothing nor below its claim, and takes again the one below nothing it
// holds. The pay day box opens on the day the claims share.
TEST_F(ProposalPage, EveryBoxTakesWhatIsTypedOrRefusesItWithAWord) {
    using T = CProposalTable;
    CMenuUnfPlan& page = Open();
    Ui().OnDialog(CInitReschePlan::IDD, [](CDialogDriver& d) {
        d.Check(CInitReschePlan::IDC_INSTALMENTS);
        d.Click(IDOK);
    });
    CDialogDriver(page).Click(CMenuUnfPlan::IDC_MAKE);
    ASSERT_TRUE(page.InstalmentLayout());
    CCust instalments;
    instalments.CopyFrom(cust);
    Ui().Reset();
    Ui().OnDialog(CInitReschePlan::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
    Ui().OnDialog(CInputNum::IDD, [](CDialogDriver& d) {
        d.SetText(CInputNum::IDC_VALUE, "900000");
        d.Click(IDOK);
    });
    CDialogDriver(page).Click(CMenuUnfPlan::IDC_MAKE);
    ASSERT_FALSE(page.InstalmentLayout());
    CCust lumpSums;
    lumpSums.CopyFrom(cust);

    auto nothingLeft = [](CCust& c) {
        CHensaiPlan& p = *c.PlanList[0];
        p.amount = 0;
        p.downPayment = 0;
        p.monthlyPayment = p.summerBonusPayment = p.winterBonusPayment = 0;
        p.monthAmounts.RemoveAll();
        p.monthFlags.RemoveAll();
        p.times = 0;
    };
    auto paidByDown = [](CCust& c) {
        CHensaiPlan& p = *c.PlanList[0];
        p.downPayment = p.amount;
        p.monthlyPayment = p.summerBonusPayment = p.winterBonusPayment = 0;
        p.monthAmounts.RemoveAll();
        p.monthFlags.RemoveAll();
        p.times = 0;
    };
    auto overpaid = [](CCust& c) {
        CHensaiPlan& p = *c.PlanList[0];
        c.CreditList[0]->recalculatedPrincipal = -100000;
        p.amount = -100000;
        p.downPayment = 0;
    };
    auto overpaidMonths = [](CCust& c) {
        CHensaiPlan& p = *c.PlanList[0];
        c.CreditList[0]->recalculatedPrincipal = -300000;
        p.amount = -300000;
        p.monthlyPayment = -10000;
        p.downPayment = 0;
        p.rate = 0;
    };
    auto nothingLeftHoldingMonthly = [&nothingLeft](CCust& c) {
        nothingLeft(c);
        c.PlanList[0]->monthlyPayment = 5000;  // a damaged file
    };
    auto overpaidDividend = [&overpaid](CCust& c) {
        overpaid(c);
        c.PlanList[0]->downPayment = -40000;
    };
    auto payDays = [](const std::vector<const char*>& days) {
        return [days](CCust& c) {
            for (INT_PTR i = 0; i < c.CreditList.GetSize(); ++i)
                c.CreditList[i]->payDay = days[(size_t)i % days.size()];
        };
    };
    const CString noMonthly = "債権額から頭金を引いた残りがないので，月々の返済額は指定できません。";
    const struct {
        const char* name;
        bool instalment;
        std::function<void(CCust&)> setup;
        DWORD ext;
        int row, col;
        UINT dialog;
        int edit;  // 0: closed on what it opened with
        const char* typed;
        CString refusal;  // empty: taken
        std::function<int(const CCust&)> stored = nullptr;
        int expected = 0;
        bool marks = false;  // what is taken puts right what the case held
    } cases[] = {
        {"monthly of a claim of nothing", true, nothingLeft, 0, T::rowMonthly, 2, CRepayMonth::IDD,
         CRepayMonth::IDC_NEW, "5000", noMonthly},
        {"monthly of a plan paid by its down payment", true, paidByDown, 0, T::rowMonthly, 2, CRepayMonth::IDD,
         CRepayMonth::IDC_NEW, "5000", noMonthly},
        {"monthly of nothing on a claim of nothing", true, nothingLeft, 0, T::rowMonthly, 2, CRepayMonth::IDD,
         CRepayMonth::IDC_NEW, "0", "", [](const CCust& c) { return c.PlanList[0]->monthlyPayment; }, 0},
        {"monthly of nothing on a claim of nothing holding a monthly amount", true, nothingLeftHoldingMonthly, 0,
         T::rowMonthly, 2, CRepayMonth::IDD, CRepayMonth::IDC_NEW, "0", "",
         [](const CCust& c) { return c.PlanList[0]->monthlyPayment; }, 0, true},
        {"count of a claim of nothing", true, nothingLeft, 0, T::rowTimes, 2, CRepayTimes::IDD, CRepayTimes::IDC_TIMES,
         "5", "債権額から頭金を引いた残りがないので，返済回数は指定できません。"},
        {"count of a plan paid by its down payment", true, paidByDown, 0, T::rowTimes, 2, CRepayTimes::IDD,
         CRepayTimes::IDC_TIMES, "5", "債権額から頭金を引いた残りがないので，返済回数は指定できません。"},
        {"summer add-on of a claim of nothing", true, nothingLeft, 0, T::rowSummer, 2, CRepayMonth::IDD,
         CRepayMonth::IDC_NEW, "5000", "加算額は債権額から頭金を引いた0円以下を入力してください。"},
        {"winter add-on above the claim", true, nullptr, 0, T::rowWinter, 2, CRepayMonth::IDD, CRepayMonth::IDC_NEW,
         "400000", "加算額は債権額から頭金を引いた300,000円以下を入力してください。"},
        {"winter add-on of an overpaid plan", true, overpaidMonths, CSettlementCalc::extOverpaidTakePart, T::rowWinter,
         2, CRepayMonth::IDD, CRepayMonth::IDC_NEW, "5000",
         "加算額は債権額から頭金を引いた0円以下を入力してください。"},
        {"winter add-on within the claim", true, nullptr, 0, T::rowWinter, 2, CRepayMonth::IDD, CRepayMonth::IDC_NEW,
         "20000", "", [](const CCust& c) { return c.PlanList[0]->winterBonusPayment; }, 20000},
        {"dividend of an overpaid claim", false, overpaid, 0, T::rowDividend, 2, CRepayMonth::IDD, CRepayMonth::IDC_NEW,
         "1000", "債権額が0円未満なので，配当は0円を入力してください。"},
        {"dividend of an overpaid claim taking part", false, overpaid, CSettlementCalc::extOverpaidTakePart,
         T::rowDividend, 2, CRepayMonth::IDD, CRepayMonth::IDC_NEW, "1000",
         "債権額が0円未満なので，配当は0円を入力してください。"},
        {"stored dividend of an overpaid claim taking part, typed again", false, overpaidDividend,
         CSettlementCalc::extOverpaidTakePart, T::rowDividend, 2, CRepayMonth::IDD, CRepayMonth::IDC_NEW, "-40000", "",
         [](const CCust& c) { return c.PlanList[0]->downPayment; }, -40000},
        {"dividend below an overpaid claim taking part", false, overpaidDividend, CSettlementCalc::extOverpaidTakePart,
         T::rowDividend, 2, CRepayMonth::IDD, CRepayMonth::IDC_NEW, "-150000",
         "頭金は債権額の-100,000円以上を入力してください。"},
        {"stored dividend of an overpaid claim taking part, closed as it was", false, overpaidDividend,
         CSettlementCalc::extOverpaidTakePart, T::rowDividend, 2, CRepayMonth::IDD, 0, "", ""},
        {"dividend of nothing on an overpaid claim", false, overpaid, 0, T::rowDividend, 2, CRepayMonth::IDD,
         CRepayMonth::IDC_NEW, "0", "", [](const CCust& c) { return c.PlanList[0]->downPayment; }, 0},
        {"start month closed as it was", true, nullptr, 0, T::rowYearMonth, 2, CPlanYYMM::IDD, 0, "", ""},
        {"pay day closed as it was", true, nullptr, 0, T::rowPayDay, 1, CPayDayDialog::IDD, 0, "", ""},
        {"pay day closed as it was, the claims sharing one", true, payDays({"25日"}), 0, T::rowPayDay, 1,
         CPayDayDialog::IDD, 0, "", ""},
        {"pay day closed as it was, the claims holding their own", true, payDays({"25日", "月末"}), 0, T::rowPayDay, 1,
         CPayDayDialog::IDD, 0, "", ""},
        {"pay day closed as it was, the claims sharing an older case's month end", true, payDays({"0"}), 0,
         T::rowPayDay, 1, CPayDayDialog::IDD, 0, "", ""},
        {"pay day closed as it was, the claims sharing an older program's text", true, payDays({"翌月10日"}), 0,
         T::rowPayDay, 1, CPayDayDialog::IDD, 0, "", ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(CString(k.name) + " " + k.typed);
        cust.CopyFrom(k.instalment ? instalments : lumpSums);
        if (k.setup) k.setup(cust);
        OptionWords().extFlags = k.ext;
        CMenuUnfPlan& shown = Reopen();
        ASSERT_EQ(shown.InstalmentLayout(), k.instalment);
        cust.flags &= ~CCust::flagModified;
        const std::vector<BYTE> before = CaseBytes(cust);
        bool ended = true;
        CString kept;
        Ui().OnDialog(k.dialog, [&](CDialogDriver& d) {
            if (k.edit) d.SetText(k.edit, k.typed);
            d.Click(IDOK);
            ended = d.Dialog().IsEnded();
            if (ended) return;
            kept = d.Text(k.edit);
            d.Click(IDCANCEL);
        });
        shown.OnGridDoubleClick(k.row, k.col);
        if (!k.refusal.IsEmpty()) {
            EXPECT_FALSE(ended);
            EXPECT_EQ(kept, CString(k.typed));
            EXPECT_EQ(Ui().MessageBoxes().size(), 1u);
            if (!Ui().MessageBoxes().empty()) {
                EXPECT_EQ(Ui().MessageBoxes()[0].text, k.refusal);
            }
            EXPECT_TRUE(CaseBytes(cust) == before);
            EXPECT_FALSE(cust.IsModified());
            continue;
        }
        EXPECT_TRUE(ended);
        EXPECT_TRUE(Ui().MessageBoxes().empty()) << CString(Ui().LastMessageBoxText());
        if (k.stored) {
            EXPECT_EQ(k.stored(cust), k.expected);
        }
        if (k.marks) {
            EXPECT_TRUE(cust.IsModified());
        } else if (!k.edit || (k.stored && k.expected == 0)) {
            EXPECT_TRUE(CaseBytes(cust) == before);
            EXPECT_FALSE(cust.IsModified());
        }
    }
    OptionWords().extFlags = 0;
}
