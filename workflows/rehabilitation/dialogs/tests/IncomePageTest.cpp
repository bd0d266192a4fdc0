// The 可処分所得計算 page: the debtor's entry and today's petition date on a new case, the income and
// the computation over the shipped tables, a person added from a blank column, the dependants list
// (kept when cancelled, the debtor's row not deletable) and the person dialog's enabled fields.
#include "workflows/common/tests/CommonTestSupport.h"

#include <cstdlib>
#include <functional>

#include "core/Time.h"
#include "common/Amount.h"
#include "common/EraDate.h"
#include "model/AppServices.h"
#include "model/Date.h"
#include "model/Person.h"
#include "recalc/dialogs/HistoryDocuments.h"
#include "testing/MessageBoxDriver.h"
#include "workflows/rehabilitation/LifeCost.h"
#include "workflows/rehabilitation/dialogs/HouseholdDialogs.h"
#include "workflows/rehabilitation/dialogs/MenuRescheCalc.h"
#include "workflows/rehabilitation/dialogs/MenuReschedule.h"

namespace {

class IncomePrinter : public CHistoryDocuments {
public:
    void CreateCaseDocument(CCust&, const CHistoryPrintRequest& r) override { requests.push_back(r); }
    std::vector<CHistoryPrintRequest> requests;
};

class IncomePage : public ::testing::Test {
protected:
    void SetUp() override {
        Ui().Reset();
        SystemClock::SetNowForTest([] { return CTime(2026, 5, 15, 10, 0, 0).GetTime(); });
        const char* source = std::getenv("VELTO_SOURCE_DIR");
        folders.otherFolder = CString(source ? source : "..") + "/data/OTHER";
        LifeCost().Clear();
        SetHistoryDocuments(&printer);
        menu.cust = &cust;
        menu.openAt = true;
        menu.tab = CMenuReschedule::kCalc;
        cust.Name = "試験次郎";
        cust.Birthday = "1980/5/6";
        cust.Address1 = "東京都千代田区霞が関１－１";
    }
    void TearDown() override {
        if (host) host->DestroyWindow();
        SystemClock::SetNowForTest(nullptr);
        SetHistoryDocuments(nullptr);
        LifeCost().Clear();
        Ui().ExpectNoLeftovers();
    }
    CMenuRescheCalc& Open() {
        host = std::make_unique<CMenuReschedule>(menu);
        EXPECT_TRUE(host->Create(CMenuReschedule::IDD, menu.MenuWindow()));
        return *static_cast<CMenuRescheCalc*>(host->CurrentPage());
    }
    CString Cell(CMenuRescheCalc& page, int row, int col) {
        page.m_grid.SetRow(row);
        page.m_grid.SetCol(col);
        return page.m_grid.GetText();
    }

    CCust cust;
    CAppFolders folders;
    CServiceOverride<CAppFolders> useFolders{folders};
    FakeMenu menu;
    IncomePrinter printer;
    std::unique_ptr<CMenuReschedule> host;
};

TEST_F(IncomePage, ANewCaseGetsTheDebtorAndTodayThenComputes) {
    CMenuRescheCalc& page = Open();
    ASSERT_EQ(cust.Reschedule.persons.GetSize(), 1);
    EXPECT_TRUE(cust.IsModified());
    EXPECT_EQ(cust.Reschedule.Moushitate.GetMonth(), 5);
    EXPECT_EQ(cust.Reschedule.Moushitate.GetDay(), 15);
    EXPECT_EQ(page.m_grid.cols, 5);
    EXPECT_EQ(page.m_grid.rows, 22);
    EXPECT_EQ(Cell(page, 0, 1), CString("再生債務者"));
    EXPECT_EQ(Cell(page, 0, 4), CString("被扶養者"));
    EXPECT_EQ(Cell(page, 1, 1), CString("試験次郎"));
    // Ages on the first 1 April on or after the petition date (2027-04-01).
    EXPECT_EQ(Cell(page, 2, 1), CString("46歳"));
    EXPECT_EQ(Cell(page, 5, 1), CString("東京都"));

    Ui().OnDialog(CIncomeInfo::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), CString("再生債務者の収入及び税額"));
        d.SetText(CIncomeInfo::IDC_INCOME, "8,000,000");
        d.SetText(CIncomeInfo::IDC_INCOME_TAX, "300,000");
        d.SetText(CIncomeInfo::IDC_CITY_TAX, "400,000");
        d.SetText(CIncomeInfo::IDC_INSURANCE, "1,300,000");
        d.Click(IDOK);
    });
    CDialogDriver(page).Click(CMenuRescheCalc::IDC_INCOME);
    const CResche& r = cust.Reschedule;
    EXPECT_EQ(r.IncomeTwoYear, 8000000);
    EXPECT_EQ(r.RealIncome, 3000000);
    EXPECT_TRUE(r.flags & CResche::kIncomeComputed);
    EXPECT_EQ(Cell(page, 7, 1), CString("1区"));
    EXPECT_EQ(Cell(page, 13, 1), CString("3,000,000"));
    EXPECT_EQ(r.TotalPay, 2 * r.Payable);
    EXPECT_EQ(Cell(page, 21, 1), FormatAmountInt(r.TotalPay));
    EXPECT_FALSE(Cell(page, 19, 1).IsEmpty());
    EXPECT_TRUE(CUiDriver::SaveWindowImage(host.get(), CUiDriver::ScreenshotPath("reschcalc.png")));

    // A later petition date changes the ages on 再描画 and the amounts only on 計算.
    const CString total = Cell(page, 19, 1);
    CDialogDriver(page).SetText(CMenuRescheCalc::IDC_PETITION_DATE, "2027/5/1");
    CDialogDriver(page).Click(CMenuRescheCalc::IDC_REDRAW);
    EXPECT_EQ(Cell(page, 2, 1), CString("47歳"));
    EXPECT_EQ(Cell(page, 19, 1), total);

    CDialogDriver(page).Click(CMenuRescheCalc::IDC_PRINT);
    ASSERT_EQ(printer.requests.size(), 1u);
    EXPECT_EQ(printer.requests[0].category, CString("個人再生/可処分所得"));
    EXPECT_EQ(printer.requests[0].pattern, CString("可処分*.TXT"));
}

// A petition date that cannot be read: 計算 says so once and computes nothing; the box takes back the
// date the case holds, the ages count from it, and leaving the page says nothing more. 再描画 on an
// unreadable text counts from the stored date as well, without a word.
TEST_F(IncomePage, AnUnreadablePetitionDateIsToldOnceAndTheStoredOneStays) {
    CMenuRescheCalc& page = Open();
    ASSERT_EQ(Cell(page, 2, 1), CString("46歳"));
    const CString stored = FormatDate(cust.Reschedule.Moushitate);
    CDialogDriver(page).SetText(CMenuRescheCalc::IDC_PETITION_DATE, "abc");
    CDialogDriver(page).Click(CMenuRescheCalc::IDC_REDRAW);
    EXPECT_EQ(Cell(page, 2, 1), CString("46歳"));
    EXPECT_TRUE(Ui().MessageBoxes().empty());
    CDialogDriver(page).Click(CMenuRescheCalc::IDC_CALC);
    ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
    EXPECT_EQ(Ui().LastMessageBoxText(), CString("日付の指定が不正です"));
    EXPECT_EQ(CDialogDriver(page).Text(CMenuRescheCalc::IDC_PETITION_DATE), stored);
    EXPECT_EQ(Cell(page, 2, 1), CString("46歳"));
    EXPECT_FALSE(cust.Reschedule.flags & CResche::kIncomeComputed);
    host->SaveActivePage();
    EXPECT_EQ(Ui().MessageBoxes().size(), 1u);
    EXPECT_EQ(FormatDate(cust.Reschedule.Moushitate), stored);
}

// Dates that read but name no year a petition bears ("8/2/2" is the year 8), or no day of the
// calendar (2月30日, which the date reader rolls into March): like an unreadable one,
// 再描画 counts the ages from the stored date without a word, 計算 says so once and computes nothing,
// the box takes back the stored date, and leaving the page stores nothing of it. Left without 計算,
// leaving says it once. A case that holds such a year shows no age rather than a negative one.
TEST_F(IncomePage, ADateOfNoPetitionYearIsRefusedAsAnUnreadableOne) {
    for (const char* text : {"8/2/2", "2/2", "1/1/1", "30000/1/1", "令和8年2月30日", "2026/13/1"}) {
        SCOPED_TRACE(text);
        for (bool calc : {true, false}) {
            Ui().Reset();
            cust.Reschedule.flags &= ~CResche::kIncomeComputed;
            CMenuRescheCalc& page = Open();
            ASSERT_EQ(Cell(page, 2, 1), CString("46歳"));
            const CString stored = FormatDate(cust.Reschedule.Moushitate);
            CDialogDriver(page).SetText(CMenuRescheCalc::IDC_PETITION_DATE, text);
            CDialogDriver(page).Click(CMenuRescheCalc::IDC_REDRAW);
            EXPECT_EQ(Cell(page, 2, 1), CString("46歳"));
            EXPECT_TRUE(Ui().MessageBoxes().empty());
            if (calc) {
                CDialogDriver(page).Click(CMenuRescheCalc::IDC_CALC);
                EXPECT_EQ(CDialogDriver(page).Text(CMenuRescheCalc::IDC_PETITION_DATE), stored);
                EXPECT_EQ(Cell(page, 2, 1), CString("46歳"));
                EXPECT_FALSE(cust.Reschedule.flags & CResche::kIncomeComputed);
            }
            host->SaveActivePage();
            ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
            EXPECT_EQ(Ui().LastMessageBoxText(), CString("日付の指定が不正です"));
            EXPECT_EQ(FormatDate(cust.Reschedule.Moushitate), stored);
            host->DestroyWindow();
            host.reset();
        }
    }
    Ui().Reset();
    cust.Reschedule.Moushitate = CDate(8, 2, 2);
    CMenuRescheCalc& page = Open();
    EXPECT_EQ(Cell(page, 2, 1), CString());
}

TEST_F(IncomePage, ABlankColumnAddsAPersonAndTheLabelsDoNothing) {
    CMenuRescheCalc& page = Open();
    page.OnGridDoubleClick(0);  // no dialog
    Ui().OnDialog(CPersonInfo::IDD, [](CDialogDriver& d) {
        EXPECT_TRUE(d.IsEnabled(CPersonInfo::IDC_APART));
        // Living together: no address and no housing answers.
        EXPECT_FALSE(d.IsEnabled(CPersonInfo::IDC_ADDRESS));
        EXPECT_FALSE(d.IsEnabled(CPersonInfo::IDC_OWNED));
        d.SetText(CPersonInfo::IDC_NAME, "試験花子");
        d.SetText(CPersonInfo::IDC_RELATION, "妻");
        d.SetText(CPersonInfo::IDC_BIRTHDAY, "1985/4/2");
        d.Click(IDOK);
    });
    page.OnGridDoubleClick(3);
    ASSERT_EQ(cust.Reschedule.persons.GetSize(), 2);
    const CPerson& wife = *cust.Reschedule.persons[1];
    EXPECT_EQ(wife.Relation, CString("妻"));
    EXPECT_EQ(wife.Birthday.GetDay(), 2);
    EXPECT_EQ(Cell(page, 1, 2), CString("試験花子"));
    EXPECT_EQ(Cell(page, 2, 2), CString("41歳"));
    EXPECT_EQ(Cell(page, 4, 2), CString("同居"));
    EXPECT_TRUE(Cell(page, 15, 2).IsEmpty());
}

// Under the two-digit year option a birthday shown in the person dialog and confirmed untouched keeps
// its year: one before the years two digits name today and after the coming New Year (1938 to 2036 on
// this clock) is shown in full.
TEST_F(IncomePage, AnUntouchedBirthdayKeepsItsYearUnderTheTwoDigitOption) {
    COptionWords words;
    words.flags = 2;
    CServiceOverride<COptionWords> useWords{words};
    CMenuRescheCalc& page = Open();
    ASSERT_EQ(cust.Reschedule.persons.GetSize(), 1);
    auto* wife = new CPerson;
    wife->Name = "試験花子";
    wife->Relation = "妻";
    cust.Reschedule.persons.Add(wife);
    for (const DWORD ext : {0u, 0x400000u}) {
        words.extFlags = ext;
        for (const CDate& born : {CDate(1920, 3, 10), CDate(1936, 12, 31), CDate(1937, 1, 1), CDate(1938, 1, 1), CDate(1985, 4, 2)}) {
            SCOPED_TRACE(testing::Message() << "ext " << ext << " born " << born.GetYear());
            wife->Birthday = born;
            CString shown;
            Ui().OnDialog(CPersonInfo::IDD, [&shown](CDialogDriver& d) {
                shown = d.Text(CPersonInfo::IDC_BIRTHDAY);
                d.Click(IDOK);
            });
            page.OnGridDoubleClick(2);
            EXPECT_EQ(shown, FormatDate(born));
            EXPECT_EQ(shown.Left(1) == "'", born.GetYear() >= 1938);
            EXPECT_TRUE(wife->Birthday.IsEqual(born)) << wife->Birthday.GetYear();
            for (const CMessageBoxRecord& box : Ui().MessageBoxes()) {
                EXPECT_NE(box.text, CString("日付の指定が不正です"));
            }
        }
    }
}

TEST_F(IncomePage, PersonDialogEnablesTheHousingAnswers) {
    // A filed housing loan: the debtor's entry starts as the home's owner.
    auto* loan = new CSaiItem;
    loan->Kubun = 1;
    cust.Reschedule.claims.Add(loan);
    Open();
    Ui().OnDialog(CPersonInfo::IDD, [](CDialogDriver& d) {
        // The debtor: never apart, the address and the home always asked.
        EXPECT_FALSE(d.IsEnabled(CPersonInfo::IDC_APART));
        EXPECT_TRUE(d.IsEnabled(CPersonInfo::IDC_ADDRESS));
        EXPECT_TRUE(d.IsChecked(CPersonInfo::IDC_OWNED));
        EXPECT_TRUE(d.IsEnabled(CPersonInfo::IDC_MAY_LOSE));
        EXPECT_TRUE(d.IsChecked(CPersonInfo::IDC_KEEPS));
        EXPECT_TRUE(d.IsEnabled(CPersonInfo::IDC_LOAN));
        EXPECT_FALSE(d.IsEnabled(CPersonInfo::IDC_RENT));
        d.Check(CPersonInfo::IDC_MAY_LOSE);
        EXPECT_FALSE(d.IsEnabled(CPersonInfo::IDC_LOAN));
        d.Check(CPersonInfo::IDC_KEEPS);
        EXPECT_TRUE(d.IsEnabled(CPersonInfo::IDC_LOAN));
        d.Check(CPersonInfo::IDC_RENTED);
        EXPECT_FALSE(d.IsEnabled(CPersonInfo::IDC_MAY_LOSE));
        EXPECT_FALSE(d.IsEnabled(CPersonInfo::IDC_KEEPS));
        EXPECT_FALSE(d.IsEnabled(CPersonInfo::IDC_LOAN));
        EXPECT_TRUE(d.IsEnabled(CPersonInfo::IDC_RENT));
        d.SetText(CPersonInfo::IDC_RENT, "960,000");
        EXPECT_TRUE(CUiDriver::SaveWindowImage(&d.Dialog(), CUiDriver::ScreenshotPath("reschperson.png")));
        d.Click(IDCANCEL);
    });
    static_cast<CMenuRescheCalc*>(host->CurrentPage())->OnGridDoubleClick(1);
    EXPECT_EQ(cust.Reschedule.persons[0]->HaveHouse, 1);  // cancelled
}

// A person no one named is no member of the household (each counts in the living costs): a blank
// column and 追加 of the dependants' list refuse OK while 氏名 is empty or blank, the text kept, and
// add no one.
TEST_F(IncomePage, NoOneJoinsTheHouseholdWithoutAName) {
    CMenuRescheCalc& page = Open();
    const INT_PTR persons = cust.Reschedule.persons.GetSize();
    ASSERT_GE(persons, 1);
    const std::function<void(const std::function<void()>&)> routes[] = {
        [&](const std::function<void()>& queue) {
            queue();
            page.OnGridDoubleClick(3);
        },
        [&](const std::function<void()>& queue) {
            Ui().OnDialog(CFamilyList::IDD, [&](CDialogDriver& d) {
                queue();
                d.Click(CFamilyList::IDC_ADD);
                d.Click(IDCANCEL);
            });
            CDialogDriver(page).Click(CMenuRescheCalc::IDC_FAMILY);
        },
    };
    for (const auto& route : routes) {
        for (const char* typed : {"", "  ", "　", " 　 "}) {
            SCOPED_TRACE(CString("[") + typed + "]");
            Ui().Reset();
            bool ended = true;
            CString kept;
            route([&] {
                Ui().OnDialog(CPersonInfo::IDD, [&](CDialogDriver& d) {
                    d.SetText(CPersonInfo::IDC_NAME, typed);
                    d.SetText(CPersonInfo::IDC_RELATION, "妻");
                    d.Click(IDOK);
                    ended = d.Dialog().IsEnded();
                    kept = d.Text(CPersonInfo::IDC_NAME);
                    if (!ended) d.Click(IDCANCEL);
                });
            });
            EXPECT_FALSE(ended);
            EXPECT_EQ(kept, typed);
            ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
            EXPECT_EQ(Ui().MessageBoxes()[0].text, "氏名は必ず記載してください。");
            EXPECT_EQ(cust.Reschedule.persons.GetSize(), persons);
        }
    }
}

TEST_F(IncomePage, DependantsListKeepsItsChangesAndTheDebtorsRow) {
    CMenuRescheCalc& page = Open();
    cust.flags &= ~(DWORD)CCust::flagModified;
    Ui().OnDialog(CFamilyList::IDD, [&](CDialogDriver& d) {
        auto& list = static_cast<CFamilyList&>(d.Dialog());
        EXPECT_EQ(list.m_grid.rows, 2);
        // 追加 starts from the last person's address.
        Ui().OnDialog(CPersonInfo::IDD, [](CDialogDriver& p) {
            EXPECT_EQ(p.Text(CPersonInfo::IDC_ADDRESS), CString("東京都千代田区霞が関１－１"));
            p.SetText(CPersonInfo::IDC_NAME, "試験一郎");
            p.Check(CPersonInfo::IDC_APART);
            EXPECT_TRUE(p.IsEnabled(CPersonInfo::IDC_ADDRESS));
            p.SetText(CPersonInfo::IDC_ADDRESS, "大阪府大阪市北区梅田１");
            p.Click(IDOK);
        });
        d.Click(CFamilyList::IDC_ADD);
        EXPECT_EQ(list.m_grid.rows, 3);
        list.m_grid.SetRow(2);
        list.m_grid.SetCol(2);
        EXPECT_EQ(list.m_grid.GetText(), CString("別居"));
        // The debtor's own row stays.
        list.m_grid.SetSelRow(1);
        d.Click(CFamilyList::IDC_DELETE);
        EXPECT_EQ(Ui().LastMessageBoxText(), CString("再生債務者本人は削除できません"));
        EXPECT_EQ(cust.Reschedule.persons.GetSize(), 2);
        // Another row asks first.
        list.m_grid.SetSelRow(2);
        Ui().AnswerMessageBox(IDNO);
        d.Click(CFamilyList::IDC_DELETE);
        EXPECT_EQ(Ui().LastMessageBoxText(), CString("試験一郎を削除してもよろしいですか"));
        EXPECT_EQ(cust.Reschedule.persons.GetSize(), 2);
        d.Click(IDCANCEL);
    });
    CDialogDriver(page).Click(CMenuRescheCalc::IDC_FAMILY);
    // Cancel closes only: the person added stays, the case is modified, nothing was computed.
    EXPECT_EQ(cust.Reschedule.persons.GetSize(), 2);
    EXPECT_TRUE(cust.IsModified());
    EXPECT_FALSE(cust.Reschedule.flags & CResche::kIncomeComputed);
    EXPECT_EQ(Cell(page, 4, 2), CString("別居"));
    EXPECT_EQ(Cell(page, 5, 2), CString("大阪府"));
}

}  // namespace

