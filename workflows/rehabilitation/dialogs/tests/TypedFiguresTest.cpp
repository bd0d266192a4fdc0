// The figures typed into the rehabilitation dialogs, over the edges of what their fields hold: a
// number the field cannot hold is refused where it is typed and nothing is kept; full-width digits
// and spaces around the number read as the number.
#include "workflows/common/tests/CommonTestSupport.h"

#include "gui/PropertySheet.h"
#include "controls/tests/TypedFieldEdges.h"
#include "model/Date.h"
#include "model/Person.h"
#include "workflows/rehabilitation/dialogs/HouseholdDialogs.h"
#include "workflows/rehabilitation/dialogs/HousingLoanPages.h"
#include "workflows/rehabilitation/dialogs/RescheInit.h"
#include "workflows/rehabilitation/dialogs/SaiItemInfo.h"
#include "workflows/rehabilitation/dialogs/SeisanDialogs.h"
#include "workflows/rehabilitation/dialogs/SeisanEstate.h"

using typedfield::Field;

namespace {

class TypedFigures : public ::testing::Test {
protected:
    void SetUp() override {
        Ui().Reset();
        auto* c = new CSaikens;
        c->claimId = 1;
        c->credit.shortName = "甲";
        cust.CreditList.Add(c);
        auto* s = new CSaiItem;
        s->claimId = 1;
        s->Val = 500000;
        cust.Reschedule.claims.Add(s);
        cust.Reschedule.CreditSum = 500000;
    }
    void TearDown() override { Ui().ExpectNoLeftovers(); }
    // A dialog shown by itself, its figure kept as the page keeps it after OK.
    template <class Dialog, class Show, class Keep>
    static std::function<void(const std::function<void()>&)> Shown(Show show, Keep keep) {
        return [show, keep](const std::function<void()>& queue) {
            Dialog dlg;
            show(dlg);
            queue();
            if (dlg.DoModal() == IDOK) keep(dlg);
        };
    }
    static CDialog& ActivePage(CDialogDriver& sheet) {
        return *static_cast<CPropertySheet&>(sheet.Dialog()).GetActivePage();
    }
    std::vector<BYTE> Bytes() { return CaseBytes(cust); }

    CCust cust;
};

}  // namespace

TEST_F(TypedFigures, LiquidationAndHouseholdAmounts) {
    int price = 0, cleanup = 0, lines = 0, income = 0, rent = 0, estatePrice = 0;
    CSeisanItem estate;
    const Field fields[] = {
        {"財産の評価額", CSeisanItemInfo::IDD, CSeisanItemInfo::IDC_PRICE,
         Shown<CSeisanItemInfo>([&](CSeisanItemInfo& d) { d.m_nPrice = price; },
                                [&](CSeisanItemInfo& d) { price = d.m_nPrice; }),
         [&] { return (long long)price; }},
        {"財産の清算額", CSeisanItemInfo::IDD, CSeisanItemInfo::IDC_CLEANUP,
         Shown<CSeisanItemInfo>([&](CSeisanItemInfo& d) { d.m_nCleanup = cleanup; },
                                [&](CSeisanItemInfo& d) { cleanup = d.m_nCleanup; }),
         [&] { return (long long)cleanup; }},
        {"電話加入権の本数", CSeisanTel::IDD, CSeisanTel::IDC_LINES,
         Shown<CSeisanTel>([&](CSeisanTel& d) { d.m_nLines = lines; }, [&](CSeisanTel& d) { lines = d.m_nLines; }),
         [&] { return (long long)lines; }},
        {"収入", CIncomeInfo::IDD, CIncomeInfo::IDC_INCOME,
         Shown<CIncomeInfo>([&](CIncomeInfo& d) { d.m_nIncome = income; }, [&](CIncomeInfo& d) { income = d.m_nIncome; }),
         [&] { return (long long)income; }},
        {"家賃", CPersonInfo::IDD, CPersonInfo::IDC_RENT,
         Shown<CPersonInfo>(
             [&](CPersonInfo& d) {
                 CPerson p;
                 p.HaveHouse = 0;  // rented: the rent is asked
                 p.YachinAsRent = rent;
                 d.m_bDebtor = true;
                 d.Load(p);
             },
             [&](CPersonInfo& d) {
                 CPerson p;
                 d.Store(p);
                 rent = p.YachinAsRent;
             }),
         [&] { return (long long)rent; }},
        {"不動産の評価額", CSeisanEstate::IDD, CSeisanEstate::IDC_PRICE,
         [&](const std::function<void()>& queue) {
             CSeisanEstate dlg(estate, &cust);
             dlg.m_nPrice = estatePrice;
             queue();
             if (dlg.DoModal() == IDOK) estatePrice = dlg.m_nPrice;
         },
         [&] { return (long long)estatePrice; }},
    };
    for (const Field& f : fields) typedfield::TryField(f, [&] { return Bytes(); });
}

TEST_F(TypedFigures, PlanBasisClaimAndHousingLoanSheets) {
    CResche& r = cust.Reschedule;
    CSaiHome loan;
    loan.claimId = 1;
    // Opening works out the minimum, the ratio and the amount from what the case holds; each figure
    // is tried from there.
    auto rescheInit = [this](const std::function<void()>& queue) {
        Ui().OnDialog(CRescheInit::IDD, [](CDialogDriver& d) { d.Click(IDCANCEL); });
        CRescheInit(cust).DoModal();
        CRescheInit dlg(cust);
        queue();
        dlg.DoModal();
    };
    auto claimSheet = [this](const std::function<void()>& queue) {
        CSaiItemSheet sheet(cust, 0, nullptr);
        queue();
        sheet.DoModal();
    };
    auto loanSheet = [this, &loan](const std::function<void()>& queue) {
        CSaiHome copy;
        copy.CopyFrom(loan);
        CLoanSheet sheet(copy, &cust, nullptr);
        queue();
        if (sheet.DoModal() == IDOK) loan.CopyFrom(copy);
    };
    // The total is tried on a case whose minimum is the figure the edges stand for: a total below the
    // minimum is raised to it on OK.
    auto rescheInitAtEdgeMinimum = [this, rescheInit](const std::function<void()>& queue) {
        cust.Reschedule.CreditSum = (int)typedfield::Taken(typedfield::Kind::Yen);
        rescheInit(queue);
    };
    // Without a ratio the amount is the plan's own.
    auto noRatio = [](CDialogDriver& d) { d.SetText(CRescheInit::IDC_RATIO, ""); };
    const Field fields[] = {
        {"最低弁済額", CRescheInit::IDD, CRescheInit::IDC_MINIMUM, rescheInit, [&r] { return (long long)r.PayLimit; }},
        {"計画弁済総額", CRescheInit::IDD, CRescheInit::IDC_AMOUNT, rescheInitAtEdgeMinimum, [&r] { return (long long)r.RealPay; }, false,
         noRatio},
        {"届出債権額", CSaiItemSheet::kSheetId, CSaiItemInfo1::IDC_AMOUNT, claimSheet,
         [&r] { return (long long)r.claims[0]->Val; }, false, nullptr, false, nullptr, ActivePage, false},
        {"届出債権の元本", CSaiItemSheet::kSheetId, CSaiItemInfo1::IDC_PRINCIPAL, claimSheet,
         [&r] { return (long long)r.claims[0]->Ganpon; }, false, nullptr, false, nullptr, ActivePage, false},
        {"住宅ローンの月々の返済額", CLoanSheet::kSheetId, CLoanPage1::IDC_MONTHLY, loanSheet,
         [&loan] { return (long long)loan.RepayOnMonthBefore; }, false, nullptr, false, nullptr, ActivePage, false},
        Field{"住宅ローンの支払日", CLoanSheet::kSheetId, CLoanPage1::IDC_PAY_DAY, loanSheet,
              [&loan] { return (long long)loan.PayDay; }, false, nullptr, false, nullptr, ActivePage, false}
            .As(typedfield::Kind::Day, "0 から 31 までの整数を入力してください。"),
        Field{"住宅ローンの夏のボーナス月", CLoanSheet::kSheetId, CLoanPage1::IDC_BONUS_MONTH1, loanSheet,
              [&loan] { return (long long)loan.MonthOfSummerBonus; }, false, nullptr, false, nullptr, ActivePage, false}
            .As(typedfield::Kind::Month, "1 から 12 までの整数を入力してください。"),
        Field{"住宅ローンの物件番号", CLoanSheet::kSheetId, CLoanPage1::IDC_PROPERTY_NO, loanSheet,
              [&loan] { return (long long)loan.BukkenNumber; }, false, nullptr, false, nullptr, ActivePage, false}
            .As(typedfield::Kind::Count),
    };
    for (const Field& f : fields) typedfield::TryField(f, [&] {
        std::vector<BYTE> b = Bytes();
        b.push_back((BYTE)loan.RepayOnMonthBefore);
        b.push_back((BYTE)loan.PayDay);
        b.push_back((BYTE)loan.MonthOfSummerBonus);
        b.push_back((BYTE)loan.BukkenNumber);
        return b;
    });
}

// A ratio no number holds (400 digits read as infinity) is refused where it is typed, and the amount
// beside it is not worked out from it when the field is left.
TEST_F(TypedFigures, RatioNoNumberHolds) {
    CResche& r = cust.Reschedule;
    r.HensaiRate = 20;
    r.RealPay = 100000;
    // Opening works out the ratio and the amount once.
    Ui().OnDialog(CRescheInit::IDD, [](CDialogDriver& d) { d.Click(IDCANCEL); });
    CRescheInit(cust).DoModal();
    const std::vector<BYTE> before = Bytes();
    const double ratio = r.HensaiRate;
    const std::string nines(400, '9');
    Ui().OnDialog(CRescheInit::IDD, [&](CDialogDriver& d) {
        const CString amount = d.Text(CRescheInit::IDC_AMOUNT);
        d.SetText(CRescheInit::IDC_RATIO, nines.c_str());
        typedfield::LeaveField(d, CRescheInit::IDC_RATIO);
        EXPECT_EQ(d.Text(CRescheInit::IDC_AMOUNT), amount);
        d.Click(IDOK);
        EXPECT_FALSE(d.Dialog().IsEnded());
        d.Click(IDCANCEL);
    });
    CRescheInit dlg(cust);
    dlg.DoModal();
    ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
    EXPECT_EQ(Ui().MessageBoxes()[0].text, "0 から 100 までの数値を入力してください。");
    EXPECT_EQ(r.HensaiRate, ratio);
    EXPECT_TRUE(Bytes() == before);
}

// The plan's figures hold no sign, a ratio no more than the claims, and neither the ratio nor the
// total is left empty: each is refused in its box with the text as typed, and the plan keeps what it
// held (an empty ratio kept as 0 would be worked out again over the total on the next opening).
TEST_F(TypedFigures, PlanFiguresBelowZeroAreRefused) {
    CResche& r = cust.Reschedule;
    r.HensaiRate = 20;
    r.RealPay = 100000;
    struct Case {
        int box;
        const char* typed;
        const char* told;
    };
    const Case cases[] = {
        {CRescheInit::IDC_MINIMUM, "-5", "正の整数を入力してください。"},
        {CRescheInit::IDC_RATIO, "-5", "0 から 100 までの数値を入力してください。"},
        {CRescheInit::IDC_RATIO, "－１２．５", "0 から 100 までの数値を入力してください。"},
        {CRescheInit::IDC_AMOUNT, "-5", "正の整数を入力してください。"},
        {CRescheInit::IDC_AMOUNT, "－１２，３４５", "正の整数を入力してください。"},
        {CRescheInit::IDC_RATIO, "", "数値を入力してください。"},
        {CRescheInit::IDC_RATIO, "　", "数値を入力してください。"},
        {CRescheInit::IDC_RATIO, "100.01", "0 から 100 までの数値を入力してください。"},
        {CRescheInit::IDC_RATIO, "99999999999999", "0 から 100 までの数値を入力してください。"},
        {CRescheInit::IDC_AMOUNT, "", "整数を入力してください。"},
    };
    Ui().OnDialog(CRescheInit::IDD, [](CDialogDriver& d) { d.Click(IDCANCEL); });
    CRescheInit(cust).DoModal();
    const std::vector<BYTE> before = Bytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.box) + " " + c.typed);
        Ui().Reset();
        Ui().OnDialog(CRescheInit::IDD, [&](CDialogDriver& d) {
            d.SetText(CRescheInit::IDC_RATIO, "");
            d.SetText(c.box, c.typed);
            d.Click(IDOK);
            EXPECT_FALSE(d.Dialog().IsEnded());
            EXPECT_EQ(d.Text(c.box), CString(c.typed));
            d.Click(IDCANCEL);
        });
        CRescheInit(cust).DoModal();
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
        EXPECT_EQ(Ui().MessageBoxes()[0].text, CString(c.told));
        EXPECT_TRUE(Bytes() == before);
    }
}

// What the dialog works out as it is used (the ratio beside a total left with an empty ratio, the
// minimum, ratio and total of the other kind of plan) is shown in its boxes but kept only on OK:
// Cancel leaves the plan and the case as they were.
TEST_F(TypedFigures, FiguresWorkedOutAreKeptOnlyOnOk) {
    CResche& r = cust.Reschedule;
    using Act = void (*)(CDialogDriver&);
    using Kept = void (*)(const CResche&);
    const struct {
        const char* what;
        Act act;
        Kept kept;  // after OK
    } cases[] = {
        {"a total left beside an empty ratio",
         [](CDialogDriver& d) {
             d.SetText(CRescheInit::IDC_RATIO, "");
             d.SetText(CRescheInit::IDC_AMOUNT, "700,000");
             typedfield::LeaveField(d, CRescheInit::IDC_AMOUNT);
             EXPECT_FALSE(d.Text(CRescheInit::IDC_RATIO).IsEmpty());
         },
         [](const CResche& k) { EXPECT_EQ(k.RealPay, 700000); }},
        {"the other kind of plan",
         [](CDialogDriver& d) {
             d.Click(CRescheInit::IDC_WAGE);
             EXPECT_EQ(d.Text(CRescheInit::IDC_MINIMUM), CString("800,000"));
         },
         [](const CResche& k) {
             EXPECT_EQ(k.RescheType, 0);
             EXPECT_EQ(k.PayLimit, 800000);
         }},
    };
    for (const auto& c : cases)
        for (const int end : {IDCANCEL, IDOK}) {
            SCOPED_TRACE(CString(c.what) + (end == IDOK ? " OK" : " Cancel"));
            Ui().Reset();
            r.RescheType = 1;
            r.TotalPay = 800000;  // the wage earner's plan pays at least this
            r.HensaiRate = 20;
            r.RealPay = 100000;
            r.PayLimit = 0;
            Ui().OnDialog(CRescheInit::IDD, [](CDialogDriver& d) { d.Click(IDCANCEL); });
            CRescheInit(cust).DoModal();
            cust.flags &= ~(DWORD)CCust::flagModified;
            const std::vector<BYTE> before = Bytes();
            Ui().OnDialog(CRescheInit::IDD, [&](CDialogDriver& d) {
                c.act(d);
                d.Click(end);
            });
            CRescheInit(cust).DoModal();
            if (end == IDCANCEL) {
                EXPECT_FALSE(cust.IsModified());
                EXPECT_TRUE(Bytes() == before);
            } else {
                c.kept(r);
                EXPECT_TRUE(cust.IsModified());
            }
        }
}

// A housing loan page with one figure too large beside one that fits keeps neither: OK, turning to
// the other page or the trial calculation is refused in that box, with the text as typed, and the
// sheet stays on the page; once it fits both are kept.
TEST_F(TypedFigures, HousingLoanPageKeepsNoFigureBesideOneTooLarge) {
    using Figure = long long (*)(const CSaiHome&);
    struct Case {
        const char* what;
        int page, fits, tooLarge;
        Figure fitsFigure, tooLargeFigure;
    };
    const Case cases[] = {
        {"1ページの金額", 0, CLoanPage1::IDC_MONTHLY, CLoanPage1::IDC_BALANCE,
         [](const CSaiHome& h) { return (long long)h.RepayOnMonthBefore; }, [](const CSaiHome& h) { return (long long)h.Zandaka; }},
        {"1ページの回数", 0, CLoanPage1::IDC_BONUS, CLoanPage1::IDC_PROPERTY_NO,
         [](const CSaiHome& h) { return (long long)h.RepayOnBonusBefore; }, [](const CSaiHome& h) { return (long long)h.BukkenNumber; }},
        {"2ページの金額", 1, CLoanPage2::IDC_MONTHLY_DURING, CLoanPage2::IDC_BONUS_AFTER,
         [](const CSaiHome& h) { return (long long)h.NewMonthInSaisei; }, [](const CSaiHome& h) { return (long long)h.RepayOnBonusAfter; }},
        {"2ページの期間", 1, CLoanPage2::IDC_MONTHLY_AFTER, CLoanPage2::IDC_PERIOD,
         [](const CSaiHome& h) { return (long long)h.RepayOnMonthAfter; }, [](const CSaiHome& h) { return (long long)h.Times; }},
    };
    enum class Leave { OkButton, OtherPage, Trial };
    for (const Case& c : cases) {
        for (Leave leave : {Leave::OkButton, Leave::OtherPage, Leave::Trial}) {
            if (leave == Leave::Trial && c.page != 1) continue;
            SCOPED_TRACE(CString(c.what) + " " + std::to_string((int)leave).c_str());
            Ui().Reset();
            CSaiHome loan;
            loan.claimId = 1;
            CLoanSheet sheet(loan, &cust, nullptr);
            Ui().OnDialog(CLoanSheet::kSheetId, [&](CDialogDriver& d) {
                if (c.page) d.SelectTab(CPropertySheet::IDC_SHEET_TAB, c.page);
                CDialog& page = ActivePage(d);
                CDialogDriver p(page);
                p.SetText(c.fits, "１２，３４５");
                p.SetText(c.tooLarge, "99999999999999");
                if (leave == Leave::OkButton)
                    d.Click(IDOK);
                else if (leave == Leave::OtherPage)
                    d.SelectTab(CPropertySheet::IDC_SHEET_TAB, 1 - c.page);
                else
                    p.Click(CLoanPage2::IDC_TRIAL);
                CUiDriver::Pump();
                EXPECT_FALSE(d.Dialog().IsEnded());
                if (d.Dialog().IsEnded()) return;
                EXPECT_EQ(&ActivePage(d), &page);
                EXPECT_EQ(CWnd::GetFocus(), p.Item(c.tooLarge));
                EXPECT_EQ(p.Text(c.tooLarge), CString("99999999999999"));
                EXPECT_EQ(c.fitsFigure(loan), 0);
                EXPECT_EQ(c.tooLargeFigure(loan), 0);
                EXPECT_EQ(Ui().LastMessageBoxText(), CString("数値が大きすぎます"));
                p.SetText(c.tooLarge, " 7 ");
                d.Click(IDOK);
            });
            EXPECT_EQ(sheet.DoModal(), IDOK);
            EXPECT_EQ(Ui().MessageBoxes().size(), 1u);
            EXPECT_EQ(c.fitsFigure(loan), 12345);
            EXPECT_EQ(c.tooLargeFigure(loan), 7);
        }
    }
}

// A birthday typed into the household's person: refused in its box, with one message and the text
// kept, when it is no date or one the page cannot write back (a bare year before the eras); the
// birthday as it was is kept then. An emptied box clears it.
TEST_F(TypedFigures, BirthdayIsRefusedInItsBoxUnlessThePageShowsItAgain) {
    const struct {
        const char* typed;
        bool refused;
        CDate stored;
    } cases[] = {
        {"abc", true, CDate(1980, 1, 2)},          {"1o0", true, CDate(1980, 1, 2)},
        {"12", true, CDate(1980, 1, 2)},           {"１２", true, CDate(1980, 1, 2)},
        {"12.5", true, CDate(1980, 1, 2)},         {"1000", true, CDate(1980, 1, 2)},
        {"-5", true, CDate(1980, 1, 2)},           {"1975年4月1日", false, CDate(1975, 4, 1)},
        {"昭和50年4月1日", false, CDate(1975, 4, 1)}, {"", false, CDate()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Ui().Reset();
        CPerson person;
        person.Name = "試験花子";  // a person of the household is named
        person.Birthday = CDate(1980, 1, 2);
        CPersonInfo dlg;
        dlg.Load(person);
        bool stayed = false;
        CString kept;
        Ui().OnDialog(CPersonInfo::IDD, [&](CDialogDriver& d) {
            d.SetText(CPersonInfo::IDC_BIRTHDAY, c.typed);
            d.Click(IDOK);
            stayed = !d.Dialog().IsEnded();
            kept = d.Text(CPersonInfo::IDC_BIRTHDAY);
            if (stayed) d.End(IDCANCEL);
        });
        if (dlg.DoModal() == IDOK) dlg.Store(person);
        EXPECT_EQ(stayed, c.refused);
        if (c.refused) {
            ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
            EXPECT_EQ(Ui().LastMessageBoxText(), CString("日付の指定が不正です"));
            EXPECT_EQ(kept, CString(c.typed));
        } else {
            EXPECT_TRUE(Ui().MessageBoxes().empty());
        }
        EXPECT_EQ(person.Birthday.GetYear(), c.stored.GetYear());
        EXPECT_EQ(person.Birthday.GetMonth(), c.stored.GetMonth());
        EXPECT_EQ(person.Birthday.GetDay(), c.stored.GetDay());
    }
}
