// The repayment ratio the plan settings accept, against the plan the plan page then builds from it.
// The ratio is worked over the acknowledged claims and the total shown beside it over the claims'
// base; where the two differ (a base above the acknowledged claims, or below them where a claim with
// a right of separate satisfaction counts only its shortfall) a ratio is accepted exactly when the
// plan page's initial plan with it repays the minimum, however the clerk leaves the box.
#include "workflows/common/tests/CommonTestSupport.h"

#include <memory>
#include <vector>

#include "common/Amount.h"
#include "common/TypedNumber.h"
#include "gui/Controls.h"
#include "model/Cust.h"
#include "testing/UiDriver.h"
#include "testing/UiInput.h"
#include "workflows/rehabilitation/RehabPlan.h"
#include "workflows/rehabilitation/dialogs/MenuReschedule.h"
#include "workflows/rehabilitation/dialogs/RescheInit.h"

namespace {

struct CRatioClaim {
    int filed, acknowledged;
    BYTE kind;     // 0 ordinary, 2 with a right of separate satisfaction
    int recovery;  // what the security is expected to bring (kind 2)
};

// Each situation's base lies between 1,000,000 and 5,000,000: the minimum is 1,000,000.
struct CRatioSituation {
    const char* name;
    CRatioClaim claims[2];
    int claimCount;
    double workedOut;  // the ratio the dialog works out and stores on opening
    int heldTotal;     // the total stored with it
};

const CRatioSituation kRatioSituations[] = {
    // Base 5,000,000, acknowledged 4,000,000: the base's threshold 20.00, the worked-out one 25.00.
    {"債権総額が認否額を上回る", {{5000000, 4000000, 0, 0}}, 1, 25, 1250000},
    // Both 5,000,000: both thresholds 20.00.
    {"債権総額が認否額と同じ", {{5000000, 5000000, 0, 0}}, 1, 20, 1000000},
    // Base 2,000,000 + 3,000,000 - 1,000,000 = 4,000,000, acknowledged 5,000,000: the worked-out
    // threshold 20.00, the base's 25.00. The total worked out is raised to the minimum.
    {"債権総額が認否額を下回る", {{2000000, 2000000, 0, 0}, {3000000, 3000000, 2, 1000000}}, 2, 20, 1000000},
};

enum CRatioKey { kLeaveByTab, kEnter, kClickOK };
enum CRatioOutcome { kKept, kRatioShort, kTotalShort };
const char* const kRatioKeyNames[] = {"Tab", "Enter", "OK"};

class SettingsRatio : public ::testing::Test {
protected:
    void SetUp() override {
        Ui().Reset();
        menu.cust = &cust;
        menu.openAt = true;
        menu.tab = CMenuReschedule::kPlan;
    }
    void TearDown() override {
        if (host) host->DestroyWindow();
        Ui().ExpectNoLeftovers();
    }
    CResche& Situation(const CRatioSituation& s) {
        CResche& r = cust.Reschedule;
        r.claims.DeleteAll();
        r.plans.DeleteAll();
        for (int i = 0; i < s.claimCount; ++i) {
            auto* c = new CSaiItem;
            c->claimId = i + 1;
            c->Val = s.claims[i].filed;
            c->Iginashi = s.claims[i].acknowledged;
            c->Kubun = s.claims[i].kind;
            c->Mikomarerugaku = s.claims[i].recovery;
            r.claims.Add(c);
        }
        r.CreditSum = ClaimBaseAmount(r);
        r.RescheType = 1;
        r.HensaiRate = 0;
        r.RealPay = 0;
        r.PayLimit = 0;
        r.flags = 0;
        return r;
    }
    // The plan page opened as the tab host opens it: with no schedules yet it builds the initial plan.
    void OpenPlanPage() {
        host = std::make_unique<CMenuReschedule>(menu);
        EXPECT_TRUE(host->Create(CMenuReschedule::IDD, menu.MenuWindow()));
        host->DestroyWindow();
        host.reset();
    }
    // The clerk clicks into box and types text.
    static void TypeInto(CDialogDriver& d, int box, const char* text) {
        d.Item(box)->SetFocus();
        CUiDriver::Pump();
        d.SetText(box, text);
    }
    // Leaves box as key does; Tab shows the total before OK is clicked.
    static void Leave(CDialogDriver& d, int box, CRatioKey key, const char* shown) {
        if (key == kLeaveByTab) {
            UiInput::Key(d.Item(box), VK_TAB);
            EXPECT_EQ(d.Text(CRescheInit::IDC_AMOUNT), CString(shown));
            d.Click(IDOK);
        } else if (key == kEnter) {
            UiInput::Key(d.Item(box), VK_RETURN);
        } else {
            d.Click(IDOK);
        }
    }

    CCust cust;
    FakeMenu menu;
    std::unique_ptr<CMenuReschedule> host;
};

// Every situation × a ratio typed below, at, between and above the thresholds (and with the ratio
// box emptied and a total typed, the ratio then worked out) × the box left by Tab, by Enter or by
// clicking OK. A refused ratio stays in its box with the total it gives; the plan page then builds
// from the ratio kept, and its plan repays at least the minimum in every row.
TEST_F(SettingsRatio, AcceptedExactlyWhereThePlanPageRepaysTheMinimum) {
    const struct {
        int situation;
        const char* ratio;  // nullptr: the ratio box emptied and total typed
        const char* total;
        const char* shown;  // the total box once the typed box is left
        int typedPlan;      // the total repayment of the plan the ratio typed (or worked out) gives
        CRatioOutcome outcome = kKept;
    } rows[] = {
        {0, "15", nullptr, "750,000", 600000, kRatioShort},
        {0, "19.99", nullptr, "999,500", 799600, kRatioShort},
        {0, "20", nullptr, "1,000,000", 800000, kRatioShort},
        {0, "22.5", nullptr, "1,125,000", 900000, kRatioShort},
        {0, "24.99", nullptr, "1,249,500", 999600, kRatioShort},
        {0, "25", nullptr, "1,250,000", 1000000},
        {0, "30", nullptr, "1,500,000", 1200000},
        {0, nullptr, "1,300,000", "1,300,000", 1000000},
        {0, nullptr, "999,999", "999,999", 1000000, kTotalShort},
        {1, "15", nullptr, "750,000", 750000, kRatioShort},
        {1, "19.99", nullptr, "999,500", 999500, kRatioShort},
        {1, "20", nullptr, "1,000,000", 1000000},
        {1, "22.5", nullptr, "1,125,000", 1125000},
        {1, "25", nullptr, "1,250,000", 1250000},
        {1, "30", nullptr, "1,500,000", 1500000},
        {1, nullptr, "1,000,000", "1,000,000", 1000000},
        {2, "15", nullptr, "600,000", 750000, kRatioShort},
        {2, "19.99", nullptr, "799,600", 999500, kRatioShort},
        {2, "20", nullptr, "1,000,000", 1000000},
        {2, "22.5", nullptr, "1,000,000", 1125000},
        {2, "24.99", nullptr, "1,000,000", 1249500},
        {2, "25", nullptr, "1,000,000", 1250000},
        {2, "30", nullptr, "1,200,000", 1500000},
        {2, nullptr, "1,100,000", "1,100,000", 1000000},
    };
    for (const auto& row : rows) {
        for (CRatioKey key : {kLeaveByTab, kEnter, kClickOK}) {
            const CRatioSituation& s = kRatioSituations[row.situation];
            SCOPED_TRACE(CString(s.name) + " / " + (row.ratio ? row.ratio : "比率を空にして") + " / " +
                         (row.total ? row.total : "") + " / " + kRatioKeyNames[key]);
            CResche& r = Situation(s);
            const bool refused = row.outcome != kKept;
            const CString refusal = row.outcome == kRatioShort
                                        ? CString::Printf(
                                              "この弁済割合では弁済計画案の返済対象額が合計%s円となり、最低弁済額の1,"
                                              "000,000円に届きません。"
                                              "弁済割合を上げてください。",
                                              FormatAmountInt(row.typedPlan).GetString())
                                        : CString("弁済額は最低弁済額の1,000,000円以上を入力してください。");
            double typedRatio = s.workedOut;
            if (row.ratio) {
                ASSERT_TRUE(ReadTypedDecimal(row.ratio, typedRatio, false));
            }
            Ui().OnDialog(CRescheInit::IDD, [&](CDialogDriver& d) {
                EXPECT_EQ(d.Text(CRescheInit::IDC_MINIMUM), CString("1,000,000"));
                EXPECT_EQ(d.Text(CRescheInit::IDC_RATIO), CRescheInit::RatioText(s.workedOut));
                EXPECT_EQ(d.Text(CRescheInit::IDC_AMOUNT), FormatAmountInt(s.heldTotal));
                int box = CRescheInit::IDC_RATIO;
                if (row.ratio) {
                    TypeInto(d, CRescheInit::IDC_RATIO, row.ratio);
                } else {
                    TypeInto(d, CRescheInit::IDC_RATIO, "");
                    UiInput::Key(d.Item(CRescheInit::IDC_RATIO), VK_TAB);
                    EXPECT_EQ(CWnd::GetFocus(), d.Item(CRescheInit::IDC_AMOUNT));
                    d.SetText(CRescheInit::IDC_AMOUNT, row.total);
                    box = CRescheInit::IDC_AMOUNT;
                }
                Leave(d, box, key, row.shown);
                EXPECT_EQ(d.Dialog().IsEnded(), !refused);
                if (refused) {
                    EXPECT_EQ(d.Text(box), CString(row.ratio ? row.ratio : row.total));
                    EXPECT_EQ(d.Text(CRescheInit::IDC_AMOUNT), CString(row.shown));
                    d.Click(IDCANCEL);
                }
            });
            const size_t boxesBefore = Ui().MessageBoxes().size();
            CRescheInit dlg(cust);
            EXPECT_EQ(dlg.DoModal(), refused ? IDCANCEL : IDOK);
            const std::vector<CMessageBoxRecord>& boxes = Ui().MessageBoxes();
            EXPECT_EQ(boxes.size(), boxesBefore + (refused ? 1 : 0));
            if (refused && boxes.size() == boxesBefore + 1) {
                EXPECT_EQ(boxes.back().text, refusal);
            }

            // Kept: the typed ratio (or, emptied, the one worked out) with its total; refused: the
            // ratio and total stored on opening.
            EXPECT_EQ(r.PayLimit, 1000000);
            EXPECT_DOUBLE_EQ(r.HensaiRate, refused ? s.workedOut : typedRatio);
            EXPECT_EQ(FormatAmountInt(r.RealPay), refused ? FormatAmountInt(s.heldTotal) : CString(row.shown));

            OpenPlanPage();
            EXPECT_EQ(r.plans.GetSize(), s.claimCount);
            EXPECT_EQ(r.RealPay, refused ? 1000000 : row.typedPlan);
            EXPECT_GE(r.RealPay, r.PayLimit);
            EXPECT_FALSE(r.flags & CResche::kRateChanged);
        }
    }
}

// Where the plan cannot reach the minimum at all the refusal says what it lacks: with nothing
// acknowledged yet the plan page builds no plan (a ratio typed then would reach the plan unchecked once
// claims are acknowledged), and a minimum above the acknowledged claims (a wage earner's two years of
// disposable income) is met by repaying them in full.
TEST_F(SettingsRatio, ARatioThePlanCannotKeepIsToldWhy) {
    const struct {
        const char* situation;
        int acknowledged;
        int disposableIncome;  // two years of it, for a wage earner; 0: small-scale
        const char* typed;
        const char* refusal;  // nullptr: kept
        double ratio;         // held before and after
    } cases[] = {
        {"認否額なし", 0, 0, "25", "先に債権者情報で，各債権の債権認否を行ってください。", 0},
        {"最低弁済額が認否額を超える", 800000, 1500000, "99.99",
         "この弁済割合では弁済計画案の返済対象額が合計799,920円となり、債権の全額の800,"
         "000円に届きません。弁済割合を上げてください。",
         100},
        {"最低弁済額が認否額を超えて全額", 800000, 1500000, "100", nullptr, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        const CRatioSituation s = {c.situation, {{800000, c.acknowledged, 0, 0}}, 1, 0, 0};
        CResche& r = Situation(s);
        if (c.disposableIncome) {
            r.RescheType = 0;
            r.TotalPay = c.disposableIncome;
            r.flags |= CResche::kIncomeComputed;
        }
        r.HensaiRate = c.ratio;
        Ui().OnDialog(CRescheInit::IDD, [&](CDialogDriver& d) {
            TypeInto(d, CRescheInit::IDC_RATIO, c.typed);
            UiInput::Key(d.Item(CRescheInit::IDC_RATIO), VK_RETURN);
            EXPECT_EQ(d.Dialog().IsEnded(), c.refusal == nullptr);
            if (c.refusal) {
                EXPECT_EQ(d.Text(CRescheInit::IDC_RATIO), CString(c.typed));
                d.Click(IDCANCEL);
            }
        });
        const size_t boxesBefore = Ui().MessageBoxes().size();
        CRescheInit dlg(cust);
        EXPECT_EQ(dlg.DoModal(), c.refusal ? IDCANCEL : IDOK);
        if (c.refusal) {
            EXPECT_EQ(Ui().LastMessageBoxText(), CString(c.refusal));
        } else {
            EXPECT_EQ(Ui().MessageBoxes().size(), boxesBefore);
        }
        EXPECT_DOUBLE_EQ(r.HensaiRate, c.ratio);
    }
}

// The ratio worked out beside a total typed with the ratio box emptied is the one for the minimum the
// box shows: after the other type is chosen, that type's minimum, which OK then keeps with it.
TEST_F(SettingsRatio, ARatioWorkedOutBesideATypedTotalIsForTheMinimumShown) {
    for (CRatioKey key : {kLeaveByTab, kEnter, kClickOK}) {
        SCOPED_TRACE(kRatioKeyNames[key]);
        CResche& r = Situation(kRatioSituations[0]);  // small-scale: minimum 1,000,000, ratio 25.00
        r.TotalPay = 1500000;                         // two years of disposable income
        r.flags |= CResche::kIncomeComputed;
        Ui().OnDialog(CRescheInit::IDD, [&](CDialogDriver& d) {
            d.Click(CRescheInit::IDC_WAGE);
            EXPECT_EQ(d.Text(CRescheInit::IDC_MINIMUM), CString("1,500,000"));
            EXPECT_EQ(d.Text(CRescheInit::IDC_RATIO), CRescheInit::RatioText(37.5));
            TypeInto(d, CRescheInit::IDC_RATIO, "");
            UiInput::Key(d.Item(CRescheInit::IDC_RATIO), VK_TAB);
            d.SetText(CRescheInit::IDC_AMOUNT, "2,000,000");
            if (key == kLeaveByTab) {
                UiInput::Key(d.Item(CRescheInit::IDC_AMOUNT), VK_TAB);
                EXPECT_EQ(d.Text(CRescheInit::IDC_RATIO), CRescheInit::RatioText(37.5));
                d.Click(IDOK);
            } else if (key == kEnter) {
                UiInput::Key(d.Item(CRescheInit::IDC_AMOUNT), VK_RETURN);
            } else {
                d.Click(IDOK);
            }
            EXPECT_TRUE(d.Dialog().IsEnded());
            if (!d.Dialog().IsEnded()) d.Click(IDCANCEL);
        });
        CRescheInit dlg(cust);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(r.RescheType, 0);
        EXPECT_EQ(r.PayLimit, 1500000);
        EXPECT_DOUBLE_EQ(r.HensaiRate, 37.5);
        EXPECT_EQ(r.RealPay, 2000000);
        OpenPlanPage();
        EXPECT_EQ(r.RealPay, 1500000);
    }
}

// A ratio held from the file is kept on OK only where the plan page's plan with it still repays the
// minimum: one an older version let through (over the base, not the acknowledged claims), one whose
// claims were acknowledged lower or whose minimum rose since, and one shown rounded to fewer decimals
// than it holds are refused as a typed one is, however the box is left. With nothing acknowledged
// there is no plan yet to hold it against; it stays.
TEST_F(SettingsRatio, AHeldRatioIsKeptOnlyWhereThePlanStillRepaysTheMinimum) {
    const struct {
        const char* situation;
        int filed, acknowledged;
        double held;
        int disposableIncome;  // two years of it, for a wage earner; 0: small-scale
        const char* refusal;   // nullptr: kept
    } cases[] = {
        {"そのまま弁済できる比率", 4000000, 4000000, 25, 0, nullptr},
        {"旧版で債権総額に対して入れた比率", 5000000, 4000000, 20, 0,
         "この弁済割合では弁済計画案の返済対象額が合計800,000円となり、最低弁済額の1,000,000円に届きません。"
         "弁済割合を上げてください。"},
        {"設定の後で認否額を下げた", 4000000, 3600000, 25, 0,
         "この弁済割合では弁済計画案の返済対象額が合計900,000円となり、最低弁済額の1,000,000円に届きません。"
         "弁済割合を上げてください。"},
        {"設定の後で可処分所得が上がった", 4000000, 4000000, 25, 1500000,
         "この弁済割合では弁済計画案の返済対象額が合計1,000,000円となり、最低弁済額の1,500,000円に届きません。"
         "弁済割合を上げてください。"},
        {"表示より細かい比率", 4000000, 4000000, 24.999, 0,
         "この弁済割合では弁済計画案の返済対象額が合計999,960円となり、最低弁済額の1,000,000円に届きません。"
         "弁済割合を上げてください。"},
        {"認否額なし", 4000000, 0, 20, 0, nullptr},
    };
    for (const auto& c : cases) {
        for (CRatioKey key : {kLeaveByTab, kEnter, kClickOK}) {
            SCOPED_TRACE(CString(c.situation) + " / " + kRatioKeyNames[key]);
            const CRatioSituation s = {c.situation, {{c.filed, c.acknowledged, 0, 0}}, 1, 0, 0};
            CResche& r = Situation(s);
            if (c.disposableIncome) {
                r.RescheType = 0;
                r.TotalPay = c.disposableIncome;
                r.flags |= CResche::kIncomeComputed;
            }
            r.HensaiRate = c.held;
            Ui().OnDialog(CRescheInit::IDD, [&](CDialogDriver& d) {
                d.Item(CRescheInit::IDC_RATIO)->SetFocus();
                CUiDriver::Pump();
                if (key == kLeaveByTab) {
                    UiInput::Key(d.Item(CRescheInit::IDC_RATIO), VK_TAB);
                    d.Click(IDOK);
                } else if (key == kEnter) {
                    UiInput::Key(d.Item(CRescheInit::IDC_RATIO), VK_RETURN);
                } else {
                    d.Click(IDOK);
                }
                EXPECT_EQ(d.Dialog().IsEnded(), c.refusal == nullptr);
                if (!d.Dialog().IsEnded()) {
                    EXPECT_EQ(d.Text(CRescheInit::IDC_RATIO), CRescheInit::RatioText(c.held));
                    d.Click(IDCANCEL);
                }
            });
            const size_t boxesBefore = Ui().MessageBoxes().size();
            CRescheInit dlg(cust);
            EXPECT_EQ(dlg.DoModal(), c.refusal ? IDCANCEL : IDOK);
            if (c.refusal) {
                EXPECT_EQ(Ui().LastMessageBoxText(), CString(c.refusal));
            } else {
                EXPECT_EQ(Ui().MessageBoxes().size(), boxesBefore);
            }
            EXPECT_DOUBLE_EQ(r.HensaiRate, c.held);
            EXPECT_FALSE(r.flags & CResche::kRateChanged);
            if (!c.refusal && c.acknowledged) {
                OpenPlanPage();
                EXPECT_GE(r.RealPay, r.PayLimit);
            }
        }
    }
}

// After a held ratio is refused the box holds what OK keeps: the clerk who types back the ratio as it is
// shown (rounded to the decimals the options show) keeps that ratio where the plan repays the minimum
// with it, as a ratio typed anew; one that still falls short is refused again.
TEST_F(SettingsRatio, ARefusedHeldRatioTypedBackAsShownIsTheOneKept) {
    const struct {
        const char* situation;
        int filed;
        double held;
        double kept;  // 0: refused again
    } cases[] = {
        {"表示より細かい比率", 4000000, 24.999, 25},
        {"旧版で債権総額に対して入れた比率", 5000000, 20, 0},
    };
    for (const auto& c : cases) {
        for (CRatioKey key : {kLeaveByTab, kEnter, kClickOK}) {
            SCOPED_TRACE(CString(c.situation) + " / " + kRatioKeyNames[key]);
            const CRatioSituation s = {c.situation, {{c.filed, 4000000, 0, 0}}, 1, 0, 0};
            CResche& r = Situation(s);
            r.HensaiRate = c.held;
            const CString shown = CRescheInit::RatioText(c.held);
            Ui().OnDialog(CRescheInit::IDD, [&](CDialogDriver& d) {
                d.Click(IDOK);
                EXPECT_FALSE(d.Dialog().IsEnded());
                TypeInto(d, CRescheInit::IDC_RATIO, shown);
                if (key == kLeaveByTab) {
                    UiInput::Key(d.Item(CRescheInit::IDC_RATIO), VK_TAB);
                    d.Click(IDOK);
                } else if (key == kEnter) {
                    UiInput::Key(d.Item(CRescheInit::IDC_RATIO), VK_RETURN);
                } else {
                    d.Click(IDOK);
                }
                EXPECT_EQ(d.Dialog().IsEnded(), c.kept != 0);
                if (!d.Dialog().IsEnded()) d.Click(IDCANCEL);
            });
            CRescheInit dlg(cust);
            EXPECT_EQ(dlg.DoModal(), c.kept != 0 ? IDOK : IDCANCEL);
            EXPECT_DOUBLE_EQ(r.HensaiRate, c.kept != 0 ? c.kept : c.held);
            EXPECT_EQ((r.flags & CResche::kRateChanged) != 0, c.kept != 0);
            if (c.kept != 0) {
                OpenPlanPage();
                EXPECT_GE(r.RealPay, r.PayLimit);
            }
        }
    }
}

}  // namespace
