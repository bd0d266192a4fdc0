// The documents page (court gate, titles by type, the power of attorney, state bits only for a
// document made, memo, commissioner, read-only) and the plan settings dialog.
#include "workflows/common/tests/CommonTestSupport.h"

#include <algorithm>
#include <vector>

#include "common/Amount.h"
#include "testing/MessageBoxDriver.h"
#include "testing/UiInput.h"

#include "masters/Masters.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Env.h"
#include "masters/dialogs/CourtDialogs.h"
#include "recalc/dialogs/HistoryDocuments.h"
#include "workflows/rehabilitation/dialogs/MenuRescheDoc.h"
#include "workflows/rehabilitation/dialogs/MenuReschedule.h"
#include "workflows/rehabilitation/RehabPlan.h"
#include "workflows/rehabilitation/dialogs/RescheInit.h"

namespace {

class RecordingDocuments : public CHistoryDocuments {
public:
    int MakeCaseDocument(CCust& cust, const CHistoryPrintRequest& r) override {
        requests.push_back(r);
        cust.AddLogLine("書類を作成しました");
        return result;
    }
    std::vector<CHistoryPrintRequest> requests;
    int result = 1;
};

class DocumentsPage : public ::testing::Test {
protected:
    void SetUp() override {
        Ui().Reset();
        savedProfession = UserEnv().env.Shokushu;
        UserEnv().env.Shokushu = "弁護士";
        SetHistoryDocuments(&docs);
        menu.cust = &cust;
        menu.openAt = true;
        menu.tab = CMenuReschedule::kDoc;
        cust.caseLog = "受任\r\n";
    }
    // The plan over one claim of 5,000,000 yen (minimum repayment 1,000,000), acknowledged as given.
    CResche& OneClaimOfFiveMillion(int type, int acknowledged) {
        CResche& r = cust.Reschedule;
        r.claims.DeleteAll();
        r.CreditSum = 5000000;
        r.RescheType = (BYTE)type;
        auto* a = new CSaiItem;
        a->claimId = 1;
        a->Iginashi = acknowledged;
        a->Val = 5000000;
        r.claims.Add(a);
        return r;
    }
    void TearDown() override {
        if (host) host->DestroyWindow();
        SetHistoryDocuments(nullptr);
        UserEnv().env.Shokushu = savedProfession;
        Masters().courts.Courts().DeleteAll();
        Ui().ExpectNoLeftovers();
    }
    CMenuRescheDoc& Open() {
        host = std::make_unique<CMenuReschedule>(menu);
        EXPECT_TRUE(host->Create(CMenuReschedule::IDD, menu.MenuWindow()));
        return *static_cast<CMenuRescheDoc*>(host->CurrentPage());
    }

    CCust cust;
    FakeMenu menu;
    RecordingDocuments docs;
    std::unique_ptr<CMenuReschedule> host;
    CString savedProfession;
};

TEST_F(DocumentsPage, CourtGateStateBitsAndMemo) {
    CMenuRescheDoc& page = Open();
    CDialogDriver d(page);
    EXPECT_EQ(d.Text(CMenuRescheDoc::IDC_MEMO), CString("受任\r\n"));
    EXPECT_FALSE(d.IsVisible(1404));
    d.Click(1527);
    EXPECT_EQ(Ui().LastMessageBoxText(), CString("先に再生手続開始申立を行う裁判所を選んでください"));
    EXPECT_TRUE(docs.requests.empty());
    // Buttons without the court work; the memo typed so far is stored first.
    d.SetText(CMenuRescheDoc::IDC_MEMO, "電話あり\r\n受任\r\n");
    d.Click(1399);
    ASSERT_EQ(docs.requests.size(), 1u);
    EXPECT_EQ(docs.requests[0].category, CString("個人再生/書類作成"));
    EXPECT_EQ(docs.requests[0].buttonTitle, CString("FAX送付状"));
    EXPECT_EQ(docs.requests[0].dialogId, 294u);
    EXPECT_EQ(docs.requests[0].controlId, 1399u);
    EXPECT_LT(d.Text(CMenuRescheDoc::IDC_MEMO).Find("書類を作成しました"), d.Text(CMenuRescheDoc::IDC_MEMO).Find("電話あり"));
    EXPECT_NE(d.Text(CMenuRescheDoc::IDC_MEMO).Find("書類を作成しました"), -1);
    EXPECT_NE(cust.caseLog.Find("電話あり"), -1);

    cust.Reschedule.flags |= CResche::kCourtChosen;
    cust.Reschedule.RescheType = 1;
    d.Click(1527);
    EXPECT_EQ(docs.requests.back().buttonTitle, CString("小規模個人再生手続開始申立書"));
    EXPECT_TRUE(cust.Reschedule.flags & CResche::kPetitionMade);
    // A request that made nothing records nothing.
    docs.result = 0;
    d.Click(1205);
    EXPECT_FALSE(cust.Reschedule.flags & CResche::kPlanProposalMade);
    d.Click(1571);
    EXPECT_FALSE(cust.flags & 0x10);
    docs.result = 1;
    d.Click(1571);
    EXPECT_TRUE(cust.flags & 0x10);
    docs.result = -1;
    d.Click(1256);
    EXPECT_FALSE(cust.Reschedule.flags & CResche::kNinpiListMade);
}

TEST_F(DocumentsPage, PowerOfAttorneyOnlyForLawyersAndReadOnlyMemo) {
    UserEnv().env.Shokushu = "司法書士";
    menu.readOnly = true;
    CMenuRescheDoc& page = Open();
    CDialogDriver d(page);
    EXPECT_FALSE(d.IsEnabled(CMenuRescheDoc::IDC_POWER_OF_ATTORNEY));
    EXPECT_FALSE(d.IsEnabled(CMenuRescheDoc::IDC_ADD_MEMO));
    d.Click(1681);  // documents can still be requested
    EXPECT_EQ(docs.requests.size(), 1u);
}

TEST_F(DocumentsPage, Commissioner) {
    CMenuRescheDoc& page = Open();
    Ui().OnDialog(CIinInfo::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), CString("再生委員の情報"));
        d.SetText(CIinInfo::IDC_NAME, "委員一郎");
        d.SetText(CIinInfo::IDC_TEL, "03-1111-2222");
        d.SetText(CIinInfo::IDC_COMMENT, "面談は火曜");
        d.Click(IDOK);
    });
    CDialogDriver(page).Click(CMenuRescheDoc::IDC_EDIT_COMMISSIONER);
    EXPECT_EQ(cust.Reschedule.commissionerName, CString("委員一郎"));
    EXPECT_EQ(cust.Reschedule.commissionerTel, CString("03-1111-2222"));
    EXPECT_EQ(cust.Reschedule.commissionerComment, CString("面談は火曜"));
    EXPECT_EQ(CDialogDriver(page).Text(CMenuRescheDoc::IDC_COMMISSIONER), CString("委員一郎"));
    Ui().OnDialog(CIinInfo::IDD, [](CDialogDriver& d) {
        d.SetText(CIinInfo::IDC_NAME, "別人");
        d.Click(IDCANCEL);
    });
    CDialogDriver(page).Click(CMenuRescheDoc::IDC_EDIT_COMMISSIONER);
    EXPECT_EQ(cust.Reschedule.commissionerName, CString("委員一郎"));
}

TEST_F(DocumentsPage, SettingsComputeTheRatioAndChooseTheCourt) {
    auto* court = new CCourt;
    court->id = 7;
    court->name = "東京地方裁判所";
    Masters().courts.Courts().Add(court);
    CResche& r = cust.Reschedule;
    r.CreditSum = 5000000;  // minimum 1,000,000
    auto* a = new CSaiItem;
    a->claimId = 1;
    a->Iginashi = 4000000;
    a->Val = 5000000;
    r.claims.Add(a);
    r.RescheType = 1;
    CMenuRescheDoc& page = Open();

    // Opening stores the ratio and the amount; Cancel keeps them.
    Ui().OnDialog(CRescheInit::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), CString("個人再生の設定"));
        EXPECT_EQ(d.Text(CRescheInit::IDC_RATIO), CString("25.00"));
        EXPECT_EQ(d.Text(CRescheInit::IDC_AMOUNT), CString("1,250,000"));
        EXPECT_TRUE(d.IsChecked(CRescheInit::IDC_SMALL));
        d.Click(IDCANCEL);
    });
    CDialogDriver(page).Click(CMenuRescheDoc::IDC_SETTINGS);
    EXPECT_EQ(r.PayLimit, 1000000);
    EXPECT_DOUBLE_EQ(r.HensaiRate, 25.0);
    EXPECT_EQ(r.RealPay, 1250000);

    // The court is stored at once, with the stage and the log line, even when cancelled.
    Ui().OnDialog(CRescheInit::IDD, [](CDialogDriver& d) {
        d.Click(CRescheInit::IDC_SELECT_COURT);
        EXPECT_EQ(d.Text(CRescheInit::IDC_COURT), CString("東京地方裁判所 民事第20部"));
        d.Click(IDCANCEL);
    });
    Ui().OnDialog(CSelCourt3::IDD, [](CDialogDriver& d) {
        auto& dlg = static_cast<CSelCourt3&>(d.Dialog());
        dlg.m_courtId = 7;
        dlg.m_department = "民事第20部";
        d.End(IDOK);
    });
    CDialogDriver(page).Click(CMenuRescheDoc::IDC_SETTINGS);
    EXPECT_EQ(cust.Bankruptcy.courtId, 7);
    EXPECT_EQ(cust.GetStage(), 6);
    EXPECT_TRUE(r.flags & CResche::kCourtChosen);
    EXPECT_NE(cust.caseLog.Find("個人債務者再生手続事件に変更"), -1);

    // The wage-earner radio warns without a computed income; a changed ratio marks the plan.
    Ui().OnDialog(CRescheInit::IDD, [](CDialogDriver& d) {
        d.Click(CRescheInit::IDC_WAGE);
        d.SetText(CRescheInit::IDC_RATIO, "25.5");
        static_cast<CEdit*>(d.Item(CRescheInit::IDC_RATIO))->NotifyCommand(EN_KILLFOCUS);
        EXPECT_EQ(d.Text(CRescheInit::IDC_AMOUNT), CString("1,275,000"));
        d.Click(IDOK);
    });
    CDialogDriver(page).Click(CMenuRescheDoc::IDC_SETTINGS);
    EXPECT_EQ(Ui().LastMessageBoxText(), CString("可処分所得の算出を行ってください"));
    EXPECT_EQ(r.RescheType, 0);
    EXPECT_DOUBLE_EQ(r.HensaiRate, 25.5);
    EXPECT_EQ(r.RealPay, 1275000);
    EXPECT_TRUE(r.flags & CResche::kRateChanged);

    // OK with the ratio as it stands leaves the bit alone.
    r.flags &= ~(DWORD)CResche::kRateChanged;
    Ui().OnDialog(CRescheInit::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
    CDialogDriver(page).Click(CMenuRescheDoc::IDC_SETTINGS);
    EXPECT_FALSE(r.flags & CResche::kRateChanged);
}

// The total the settings work out (on opening and on a change of type) is the statutory minimum where
// the ratio gives less (nothing acknowledged yet: no ratio, never 0), but never more than the whole
// of the claims: a minimum above the acknowledged claims repays them in full (100%), not the minimum.
TEST_F(DocumentsPage, SettingsKeepTheWorkedOutTotalBetweenTheMinimumAndTheClaims) {
    const struct {
        const char* situation;
        int creditSum, acknowledged, totalPay;
        // Shown and kept for 給与所得者等 (0) and 小規模個人 (1).
        const char* minimum[2];
        const char* amount[2];
    } situations[] = {
        {"認否額なし", 5000000, 0, 0, {"1,000,000", "1,000,000"}, {"1,000,000", "1,000,000"}},
        // Two years' disposable income above every claim: the wage earner repays the claims in full.
        {"最低弁済額が認否額を超える", 800000, 800000, 1500000, {"1,500,000", "800,000"}, {"800,000", "800,000"}},
    };
    const struct {
        const char* step;
        int type;  // the type stored before the dialog opens
        int click;
        int shownType;
    } steps[] = {{"開く", 1, 0, 1},
                 {"開く（給与所得者等）", 0, 0, 0},
                 {"給与所得者等に変える", 1, CRescheInit::IDC_WAGE, 0},
                 {"小規模個人に変える", 0, CRescheInit::IDC_SMALL, 1}};
    for (const auto& s : situations) {
        for (const auto& step : steps) {
            SCOPED_TRACE(CString(s.situation) + " / " + step.step);
            CResche& r = cust.Reschedule;
            r.claims.DeleteAll();
            r.CreditSum = s.creditSum;
            r.TotalPay = s.totalPay;
            r.HensaiRate = 0;
            r.RealPay = 0;
            r.RescheType = (BYTE)step.type;
            r.flags |= CResche::kIncomeComputed;
            auto* a = new CSaiItem;
            a->claimId = 1;
            a->Val = s.creditSum;
            a->Iginashi = s.acknowledged;
            r.claims.Add(a);
            Ui().OnDialog(CRescheInit::IDD, [&](CDialogDriver& d) {
                if (step.click) d.Click(step.click);
                EXPECT_EQ(d.Text(CRescheInit::IDC_MINIMUM), CString(s.minimum[step.shownType]));
                EXPECT_EQ(d.Text(CRescheInit::IDC_AMOUNT), CString(s.amount[step.shownType]));
                d.Click(IDOK);
            });
            CRescheInit dlg(cust);
            EXPECT_EQ(dlg.DoModal(), IDOK);
            EXPECT_EQ(FormatAmount(r.PayLimit), CString(s.minimum[step.shownType]));
            EXPECT_EQ(FormatAmount(r.RealPay), CString(s.amount[step.shownType]));
        }
    }
}

// A total typed below the statutory minimum (or, where the minimum passes the claims, below the claims
// in full) is refused in its box, the text kept and nothing stored; a total at or above it is kept.
// So also where the ratio box was emptied and the total left, the ratio worked out filling it.
TEST_F(DocumentsPage, SettingsRefuseATypedTotalBelowTheMinimum) {
    const struct {
        const char* typed;
        const char* refusal;  // nullptr: stored as typed
        // A wage earner whose two years' disposable income (1,500,000) passes the claims (800,000): the
        // floor is the claims in full.
        bool minimumAboveClaims = false;
        bool ratioCleared = false;  // the ratio box emptied and the total left before OK
        int acknowledged = 4000000;
    } cases[] = {{"999,999", "弁済額は最低弁済額の1,000,000円以上を入力してください。"},
                 {"0", "弁済額は最低弁済額の1,000,000円以上を入力してください。"},
                 {"1", "弁済額は最低弁済額の1,000,000円以上を入力してください。"},
                 {"1,000,000", nullptr},
                 {"1,200,000", nullptr},
                 {"700,000", "弁済額は債権の全額の800,000円以上を入力してください。", true},
                 {"800,000", nullptr, true},
                 {"999,999", "弁済額は最低弁済額の1,000,000円以上を入力してください。", false, true},
                 // Nothing acknowledged: the ratio worked out is 0, whose total is 0.
                 {"0", "弁済額は最低弁済額の1,000,000円以上を入力してください。", false, true, 0},
                 {"1,100,000", nullptr, false, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CResche& r = OneClaimOfFiveMillion(c.minimumAboveClaims ? 0 : 1, c.acknowledged);
        if (c.minimumAboveClaims) {
            r.CreditSum = 800000;
            r.claims[0]->Val = r.claims[0]->Iginashi = 800000;
            r.TotalPay = 1500000;
            r.flags |= CResche::kIncomeComputed;
        }
        r.HensaiRate = c.minimumAboveClaims ? 100 : 25;
        r.RealPay = c.minimumAboveClaims ? 800000 : 1250000;  // the claims in full stay so on opening
        const int held = r.RealPay;
        const size_t boxesBefore = Ui().MessageBoxes().size();
        Ui().OnDialog(CRescheInit::IDD, [&](CDialogDriver& d) {
            if (c.ratioCleared) {
                d.SetText(CRescheInit::IDC_RATIO, "");
            }
            d.SetText(CRescheInit::IDC_AMOUNT, c.typed);
            if (c.ratioCleared) {
                static_cast<CEdit*>(d.Item(CRescheInit::IDC_AMOUNT))->NotifyCommand(EN_KILLFOCUS);
                EXPECT_FALSE(d.Text(CRescheInit::IDC_RATIO).IsEmpty());
            }
            d.Click(IDOK);
            if (c.refusal) {
                EXPECT_FALSE(d.Dialog().IsEnded());
                EXPECT_EQ(d.Text(CRescheInit::IDC_AMOUNT), CString(c.typed));
                d.Click(IDCANCEL);
            }
        });
        CRescheInit dlg(cust);
        EXPECT_EQ(dlg.DoModal(), c.refusal ? IDCANCEL : IDOK);
        const std::vector<CMessageBoxRecord>& boxes = Ui().MessageBoxes();
        if (c.refusal) {
            EXPECT_EQ(r.RealPay, held);
            ASSERT_EQ(boxes.size(), boxesBefore + 1);
            EXPECT_EQ(boxes.back().text, CString(c.refusal));
        } else {
            EXPECT_EQ(FormatAmountInt(r.RealPay), CString(c.typed));
            EXPECT_EQ(boxes.size(), boxesBefore);
        }
    }
}

// A ratio box the clerk passes through without changing it leaves the total alone, also where the
// ratio worked out over the acknowledged claims gives less than the minimum over the claims' base (a
// claim with a right of separate satisfaction counts only its shortfall in the base): leaving it by
// Tab or by clicking OK does not put a total below the minimum in the box for OK to refuse. A ratio
// typed whose total falls short is refused in its box, also where a total was typed after it: the
// plan page builds the plan from the ratio kept.
TEST_F(DocumentsPage, SettingsLeaveTheTotalWhereTheRatioIsPassedUnchanged) {
    const struct {
        const char* situation;
        const char* ratioTyped;  // nullptr: the ratio shown is left as it is
        const char* amountAfter;
        bool stored;
        const char* totalTyped = nullptr;  // after leaving the ratio
    } cases[] = {{"比率を変えずに通過", nullptr, "1,000,000", true},
                 {"比率を入力", "20", "1,000,000", true},
                 {"最低弁済額を下回る比率を入力", "10", "500,000", false},
                 {"最低弁済額を下回る比率の後で弁済額を入力", "10", "500,000", false, "1,100,000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        CResche& r = cust.Reschedule;
        r.claims.DeleteAll();
        r.RescheType = 1;
        r.HensaiRate = 0;
        r.RealPay = 0;
        auto* plain = new CSaiItem;
        plain->claimId = 1;
        plain->Val = plain->Iginashi = 4000000;
        r.claims.Add(plain);
        auto* secured = new CSaiItem;
        secured->claimId = 2;
        secured->Kubun = 2;
        secured->Val = secured->Iginashi = 3000000;
        secured->Mikomarerugaku = 2000000;
        r.claims.Add(secured);
        r.CreditSum = ClaimBaseAmount(r);  // 5,000,000: minimum 1,000,000
        Ui().OnDialog(CRescheInit::IDD, [&](CDialogDriver& d) {
            EXPECT_EQ(d.Text(CRescheInit::IDC_MINIMUM), CString("1,000,000"));
            EXPECT_EQ(d.Text(CRescheInit::IDC_AMOUNT), CString("1,000,000"));
            if (c.ratioTyped) d.SetText(CRescheInit::IDC_RATIO, c.ratioTyped);
            static_cast<CEdit*>(d.Item(CRescheInit::IDC_RATIO))->NotifyCommand(EN_KILLFOCUS);
            EXPECT_EQ(d.Text(CRescheInit::IDC_AMOUNT), CString(c.amountAfter));
            if (c.totalTyped) d.SetText(CRescheInit::IDC_AMOUNT, c.totalTyped);
            d.Click(IDOK);
            if (!c.stored) {
                EXPECT_FALSE(d.Dialog().IsEnded());
                d.Click(IDCANCEL);
            }
        });
        const size_t boxesBefore = Ui().MessageBoxes().size();
        CRescheInit dlg(cust);
        EXPECT_EQ(dlg.DoModal(), c.stored ? IDOK : IDCANCEL);
        EXPECT_EQ(r.RealPay, 1000000);
        if (!c.stored) {
            ASSERT_EQ(Ui().MessageBoxes().size(), boxesBefore + 1);
            EXPECT_EQ(Ui().MessageBoxes().back().text,
                      CString("この弁済割合では弁済計画案の返済対象額が合計700,000円となり、最低弁済額の1,000,000円に届きません。"
                              "弁済割合を上げてください。"));
        }
    }
}

// Opening works the minimum out afresh from the claims and raises a total below it: a case whose
// figures moved so is marked changed (they are what OK would keep and what the documents read); one
// whose figures stand is not. With nothing acknowledged there is no ratio to work a total from: the
// total kept stays, raised only to the minimum.
TEST_F(DocumentsPage, SettingsOpeningMarksTheCaseChangedOnlyWhereItMovedTheFigures) {
    const struct {
        const char* situation;
        int payLimit, realPay;
        bool changed;
        int acknowledged = 4000000;
        double ratio = 25;  // held, and kept
    } cases[] = {{"最低弁済額も弁済額もそのまま", 1000000, 1250000, false},
                 {"弁済額が最低弁済額を下回る", 1000000, 900000, true},
                 {"最低弁済額が古い", 800000, 1250000, true},
                 {"認否額なしで入力した弁済額", 1000000, 1200000, false, 0, 0},
                 {"認否額なしで弁済額が最低弁済額を下回る", 1000000, 900000, true, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        CResche& r = OneClaimOfFiveMillion(1, c.acknowledged);  // minimum 1,000,000
        r.HensaiRate = c.ratio;
        r.PayLimit = c.payLimit;
        r.RealPay = c.realPay;
        cust.flags &= ~(DWORD)CCust::flagModified;
        Ui().OnDialog(CRescheInit::IDD, [](CDialogDriver& d) { d.Click(IDCANCEL); });
        CRescheInit dlg(cust);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(r.PayLimit, 1000000);
        EXPECT_EQ(r.RealPay, std::max(c.realPay, 1000000));
        EXPECT_DOUBLE_EQ(r.HensaiRate, c.ratio);
        EXPECT_EQ(cust.IsModified(), c.changed);
    }
}

// The settings left by the keyboard keep what the boxes show: Enter in the ratio box stores the total
// that ratio gives (as leaving the box would have shown it), Esc stores nothing, and OK with nothing
// typed keeps the plan as it was to the last figure and flag, also a ratio held with more decimals
// than the box shows.
TEST_F(DocumentsPage, SettingsLeftByTheKeyboardKeepWhatTheBoxesShow) {
    const struct {
        const char* situation;
        double heldRatio;
        int heldTotal;
        int box;             // typed into, and the key pressed there (0: OK clicked); 0: nothing typed
        const char* typed;
        UINT key;
        double ratio;        // stored
        int total;           // stored
        bool rateChanged;
        const char* ratioFirst = nullptr;  // a ratio typed and left before
        int typeClicked = 0;               // a type chosen (again) before
    } cases[] = {
        {"比率を入力してEnter", 25, 1250000, CRescheInit::IDC_RATIO, "30", VK_RETURN, 30, 1500000, true},
        {"比率を入力してEsc", 25, 1250000, CRescheInit::IDC_RATIO, "30", VK_ESCAPE, 25, 1250000, false},
        {"弁済額を入力してEnter", 25, 1250000, CRescheInit::IDC_AMOUNT, "1,300,000", VK_RETURN, 25, 1300000, false},
        {"何も入力せずにEnter", 25, 1250000, CRescheInit::IDC_RATIO, nullptr, VK_RETURN, 25, 1250000, false},
        {"桁の多い比率のまま", 25.123456, 1256173, 0, nullptr, 0, 25.123456, 1256173, false},
        {"桁の多い比率のままEnter", 25.123456, 1256173, CRescheInit::IDC_RATIO, nullptr, VK_RETURN, 25.123456, 1256173, false},
        {"桁の多い比率を表示どおりに入力してEnter", 25.123456, 1256173, CRescheInit::IDC_RATIO, "25.12", VK_RETURN, 25.123456,
         1256173, false},
        // Typed back after another ratio, the total is the one the typed ratio gives: so is the ratio kept.
        {"別の比率の後で表示どおりに戻してEnter", 25.123456, 1256173, CRescheInit::IDC_RATIO, "25.12", VK_RETURN, 25.12, 1256000,
         true, "30"},
        {"別の比率の後で表示どおりに戻してOK", 25.123456, 1256173, CRescheInit::IDC_RATIO, "25.12", 0, 25.12, 1256000, true,
         "30"},
        // The type chosen again shows the ratio and total worked out for it: they are kept.
        {"種類を選び直して表示の同じ比率", 25.001, 1250050, 0, nullptr, 0, 25, 1250000, true, nullptr, CRescheInit::IDC_SMALL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        CResche& r = OneClaimOfFiveMillion(1, 4000000);
        r.PayLimit = 1000000;
        r.HensaiRate = c.heldRatio;
        r.RealPay = c.heldTotal;
        r.flags = 0;
        Ui().OnDialog(CRescheInit::IDD, [&](CDialogDriver& d) {
            if (c.typeClicked) d.Click(c.typeClicked);
            if (c.ratioFirst) {
                d.SetText(CRescheInit::IDC_RATIO, c.ratioFirst);
                static_cast<CEdit*>(d.Item(CRescheInit::IDC_RATIO))->NotifyCommand(EN_KILLFOCUS);
            }
            if (c.typed) d.SetText(c.box, c.typed);
            if (c.key) {
                UiInput::Key(d.Item(c.box), c.key);
            } else {
                d.Click(IDOK);
            }
            EXPECT_TRUE(d.Dialog().IsEnded());
            if (!d.Dialog().IsEnded()) d.Click(IDCANCEL);
        });
        CRescheInit dlg(cust);
        EXPECT_EQ(dlg.DoModal(), c.key == VK_ESCAPE ? IDCANCEL : IDOK);
        EXPECT_DOUBLE_EQ(r.HensaiRate, c.ratio);
        EXPECT_EQ(r.RealPay, c.total);
        EXPECT_EQ(r.PayLimit, 1000000);
        EXPECT_EQ((r.flags & CResche::kRateChanged) != 0, c.rateChanged);
    }
}

}  // namespace
