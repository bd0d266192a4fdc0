// The 債権者情報 page: filed claims made from the case on opening, the claim sheet (numbering, class
// fields, 全額異議無し, the objection document made and cancelled), the order and marks, the latest
// state, re-initialisation and the CSV export.
#include "workflows/common/tests/CommonTestSupport.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "common/Amount.h"
#include "core/Time.h"
#include "model/AppServices.h"
#include "recalc/dialogs/HistoryDocuments.h"
#include "testing/TempFolder.h"
#include "workflows/rehabilitation/FiledClaimsCsv.h"
#include "workflows/rehabilitation/RehabPlan.h"
#include "workflows/rehabilitation/dialogs/MenuRescheList.h"
#include "workflows/rehabilitation/dialogs/MenuReschedule.h"
#include "workflows/rehabilitation/dialogs/RehabServices.h"
#include "workflows/rehabilitation/dialogs/SaiItemInfo.h"

namespace {

class ClaimDocuments : public CHistoryDocuments {
public:
    int MakeCaseDocument(CCust& cust, const CHistoryPrintRequest& r) override {
        requests.push_back(r);
        rows.push_back(cust.rememberedClaimRow);
        return result;
    }
    void CreateCaseDocument(CCust&, const CHistoryPrintRequest& r) override { requests.push_back(r); }
    std::vector<CHistoryPrintRequest> requests;
    std::vector<int> rows;
    int result = 1;
};

class ClaimsPage : public ::testing::Test {
protected:
    void SetUp() override {
        Ui().Reset();
        SystemClock::SetNowForTest([] { return CTime(2026, 5, 15, 10, 0, 0).GetTime(); });
        SetHistoryDocuments(&docs);
        menu.cust = &cust;
        menu.openAt = true;
        menu.tab = CMenuReschedule::kList;
        cust.Name = "試験次郎";
        AddCase(1, "甲", 500000);
        AddCase(2, "乙", 300000);
        AddCase(3, "丙", 200000);
    }
    void TearDown() override {
        if (host) host->DestroyWindow();
        SystemClock::SetNowForTest(nullptr);
        SetHistoryDocuments(nullptr);
        RehabServices().csvFolder = nullptr;
        Ui().ExpectNoLeftovers();
    }
    CSaikens& AddCase(int id, const char* name, int claimed) {
        auto* c = new CSaikens;
        c->claimId = id;
        c->credit.shortName = name;
        c->credit.officialName = CString(name) + "信販株式会社";
        c->claimedPrincipal = claimed;
        cust.CreditList.Add(c);
        return *c;
    }
    // The kinds the claim's detail offers while the office's list is text (none: no list).
    std::vector<CString> KindsOffered(CMenuRescheList& page, const char* text) {
        if (text) {
            RehabServices().claimKinds = [text] { return CString(text); };
        } else {
            RehabServices().claimKinds = nullptr;
        }
        std::vector<CString> kinds;
        Ui().OnDialog(CSaiItemSheet::kSheetId, [&](CDialogDriver& d) {
            auto* combo = static_cast<CComboBox*>(Page(d).Dialog().GetDlgItem(CSaiItemInfo1::IDC_KIND));
            for (int i = 0; combo && i < combo->GetCount(); ++i) kinds.push_back(combo->GetLBText(i));
            d.Click(IDCANCEL);
        });
        page.m_grid.SetSelRow(2);
        CDialogDriver(page).Click(CMenuRescheList::IDC_DETAIL);
        RehabServices().claimKinds = nullptr;
        return kinds;
    }
    CMenuRescheList& Open() {
        host = std::make_unique<CMenuReschedule>(menu);
        EXPECT_TRUE(host->Create(CMenuReschedule::IDD, menu.MenuWindow()));
        return *static_cast<CMenuRescheList*>(host->CurrentPage());
    }
    CString Cell(CMenuRescheList& page, int row, int col) {
        page.m_grid.SetRow(row);
        page.m_grid.SetCol(col);
        return page.m_grid.GetText();
    }
    void Redraw(CMenuRescheList& page) { page.SendMessage(WM_TIMER, CMenuRescheList::kRefreshTimer); }
    CSaiItem& Filed(int i) { return *cust.Reschedule.claims[i]; }
    static CDialogDriver Page(CDialogDriver& sheet) {
        return CDialogDriver(*static_cast<CPropertySheet&>(sheet.Dialog()).GetActivePage());
    }

    CCust cust;
    FakeMenu menu;
    ClaimDocuments docs;
    std::unique_ptr<CMenuReschedule> host;
};

TEST_F(ClaimsPage, OpeningMakesFiledClaimsAndShowsTheList) {
    CMenuRescheList& page = Open();
    ASSERT_EQ(cust.Reschedule.claims.GetSize(), 3);
    EXPECT_TRUE(cust.IsModified());
    EXPECT_EQ(page.m_grid.rows, 5);
    EXPECT_EQ(Cell(page, 0, 1), CString("債権者名"));
    EXPECT_EQ(Cell(page, 1, 1), CString("甲信販株式会社"));
    EXPECT_EQ(Cell(page, 1, 2), CString("通常債権"));
    EXPECT_EQ(Cell(page, 1, 4), CString("500,000"));
    EXPECT_EQ(Cell(page, 1, 7), CString("認否留保"));
    EXPECT_EQ(Cell(page, 4, 1), CString("合計"));
    EXPECT_EQ(Cell(page, 4, 4), CString("1,000,000"));
    EXPECT_EQ(CDialogDriver(page).Text(CMenuRescheList::IDC_BASE_AMOUNT), CString("1,000,000"));
    EXPECT_EQ(cust.Reschedule.CreditSum, 1000000);
    EXPECT_TRUE(CUiDriver::SaveWindowImage(host.get(), CUiDriver::ScreenshotPath("reschlist.png")));
}

// The base amount the list stores brings the minimum repayment along at once, by the rule the
// settings dialog shows it: documents printed before that dialog opens name the minimum of these claims.
TEST_F(ClaimsPage, TheMinimumFollowsTheBaseAsTheListStoresIt) {
    struct Step {
        const char* name;
        std::function<void(CResche&)> change;
        int base, minimum;
    };
    const std::vector<Step> steps = {
        {"opening", [](CResche&) {}, 1000000, 1000000},
        {"a claim deleted", [](CResche& r) { r.claims[0]->deleted = 1; }, 500000, 500000},
        {"a filed amount raised", [](CResche& r) { r.claims[1]->Val = 6300000; }, 6500000, 1300000},
        {"a minimum left stale by an older version", [](CResche& r) { r.PayLimit = 500000; }, 6500000, 1300000},
    };
    cust.Reschedule.RescheType = 1;
    CMenuRescheList* page = nullptr;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (!page) {
            page = &Open();
        } else {
            s.change(cust.Reschedule);
            cust.flags &= ~(DWORD)CCust::flagModified;
            Redraw(*page);
            EXPECT_TRUE(cust.IsModified());
        }
        EXPECT_EQ(cust.Reschedule.CreditSum, s.base);
        EXPECT_EQ(cust.Reschedule.PayLimit, s.minimum);
        EXPECT_EQ(cust.Reschedule.RealPay, 0);  // the plan's total is the plan page's to change
    }
}

// A claim marked deleted and the page left before its redraw came: the base and minimum stored are
// those of the claims as they now stand, so the plan page does not hold the plan to the old minimum.
TEST_F(ClaimsPage, LeavingThePageStoresTheBaseOfAClaimJustMarked) {
    struct Way {
        const char* name;
        std::function<void(CMenuReschedule&)> leave;
    };
    const std::vector<Way> ways = {
        {"to the plan page",
         [](CMenuReschedule& h) { CDialogDriver(h).SelectTab(CWorkflowTabHost::IDC_TAB, CMenuReschedule::kPlan); }},
        {"the case stored", [](CMenuReschedule& h) { h.SaveActivePage(); }},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        cust.CreditList.DeleteAll();
        cust.Reschedule.claims.DeleteAll();
        cust.Reschedule.plans.DeleteAll();
        AddCase(1, "甲", 5000000);
        AddCase(2, "乙", 800000);
        AddCase(3, "丙", 200000);
        cust.Reschedule.RescheType = 1;
        cust.Reschedule.HensaiRate = 20;
        Open();
        for (INT_PTR i = 0; i < cust.Reschedule.claims.GetSize(); ++i) Filed((int)i).Iginashi = Filed((int)i).Val;
        ASSERT_EQ(cust.Reschedule.PayLimit, 1200000);
        CDialogDriver(*host).SelectTab(CWorkflowTabHost::IDC_TAB, CMenuReschedule::kPlan);  // the plan made
        ASSERT_EQ(cust.Reschedule.RealPay, 1200000);
        CDialogDriver(*host).SelectTab(CWorkflowTabHost::IDC_TAB, CMenuReschedule::kList);
        auto& page = *static_cast<CMenuRescheList*>(host->CurrentPage());
        page.m_grid.SetSelRow(2);
        CDialogDriver(page).Click(CMenuRescheList::IDC_DELETE);
        ASSERT_EQ(Filed(1).deleted, 1);

        const size_t told = Ui().MessageBoxes().size();
        w.leave(*host);
        EXPECT_EQ(cust.Reschedule.CreditSum, 5200000);
        EXPECT_EQ(cust.Reschedule.PayLimit, 1040000);
        // The 1,040,000 left in the plan keeps the minimum of the claims left.
        EXPECT_EQ(Ui().MessageBoxes().size(), told) << CString(Ui().LastMessageBoxText());
        host->DestroyWindow();
        host.reset();
    }
}

// An overpaid case claim enters excluded with its reason; the base amount is the other claims' sum.
TEST_F(ClaimsPage, OverpaidClaimEntersExcluded) {
    CSaikens& overpaid = AddCase(4, "丁", 0);
    overpaid.recalculatedPrincipal = -400000;
    overpaid.unpaidInterest = -26127;
    CMenuRescheList& page = Open();
    ASSERT_EQ(cust.Reschedule.claims.GetSize(), 4);
    EXPECT_EQ(Filed(3).deleted, 1);
    const char* const row[] = {"4", "丁信販株式会社", "", "", "(426,127)", "", "", "過払のため除外"};
    for (int c = 0; c < 8; ++c) EXPECT_EQ(Cell(page, 4, c), CString(row[c])) << c;
    EXPECT_EQ(Cell(page, 5, 4), CString("1,000,000"));
    EXPECT_EQ(CDialogDriver(page).Text(CMenuRescheList::IDC_BASE_AMOUNT), CString("1,000,000"));
    EXPECT_EQ(cust.Reschedule.CreditSum, 1000000);
}

// A case written before overpaid claims entered excluded: its negative filed claim is unmarked and
// its stored base amount was lowered by it. Opening the page gives the base of the debts alone and
// leaves the filed row as it was.
TEST_F(ClaimsPage, AnOlderFilesNegativeClaimNoLongerLowersTheBase) {
    TempFolder folder;
    CSaikens& overpaid = AddCase(4, "丁", 0);
    overpaid.recalculatedPrincipal = -400000;
    overpaid.unpaidInterest = -26127;
    const int filed[] = {500000, 300000, 200000, -426127};
    for (int i = 0; i < 4; ++i) {
        auto* s = new CSaiItem;
        s->claimId = i + 1;
        s->Val = filed[i];
        cust.Reschedule.claims.Add(s);
    }
    cust.Reschedule.CreditSum = 573873;
    cust.Reschedule.RescheType = 1;
    cust.ID = 0x5e1a2b3c;
    cust.filePath = folder.Path("5E1A2B3C.CUS");
    cust.SetModified();
    ASSERT_TRUE(cust.SaveToFile());

    CCust older;
    older.filePath = cust.filePath;
    ASSERT_EQ(older.ReloadIfNewer(true), 1);
    ASSERT_EQ(older.Reschedule.claims.GetSize(), 4);
    ASSERT_EQ(older.Reschedule.claims[3]->deleted, 0);
    ASSERT_EQ(older.Reschedule.CreditSum, 573873);
    menu.cust = &older;
    CMenuRescheList& page = Open();
    EXPECT_EQ(CDialogDriver(page).Text(CMenuRescheList::IDC_BASE_AMOUNT), CString("1,000,000"));
    EXPECT_EQ(older.Reschedule.CreditSum, 1000000);
    EXPECT_EQ(older.Reschedule.claims[3]->Val, -426127);
    EXPECT_EQ(older.Reschedule.claims[3]->deleted, 0);
    UpdateMinimumRepayment(older.Reschedule, 0);
    EXPECT_EQ(older.Reschedule.PayLimit, 1000000);
    host->DestroyWindow();
    host.reset();
}

// A base amount beyond what the case file keeps for it (32 bits) shows whole and is told once; the
// figure stored stays as it was rather than a capped one.
TEST_F(ClaimsPage, BaseAmountBeyondTheFilesFieldIsShownAndTold) {
    AddCase(4, "丁", 2000000000);
    AddCase(5, "戊", 2000000000);
    cust.Reschedule.CreditSum = 1000000;
    CMenuRescheList& page = Open();
    EXPECT_EQ(CDialogDriver(page).Text(CMenuRescheList::IDC_BASE_AMOUNT), CString("4,001,000,000"));
    EXPECT_EQ(Cell(page, 6, 4), CString("4,001,000,000"));
    EXPECT_EQ(cust.Reschedule.CreditSum, 1000000);
    Redraw(page);
    ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
    EXPECT_EQ(Ui().LastMessageBoxText(), CString("債権基準額が大きすぎるため保存できません"));
    // Brought back within the field, the base is stored again.
    cust.Reschedule.claims[4]->deleted = 1;
    Redraw(page);
    EXPECT_EQ(cust.Reschedule.CreditSum, 2001000000);
    EXPECT_EQ(CDialogDriver(page).Text(CMenuRescheList::IDC_BASE_AMOUNT), CString("2,001,000,000"));
    EXPECT_EQ(Ui().MessageBoxes().size(), 1u);
}

// The office's claim kinds replace the built-in ones; a list naming nothing (blank lines alone) is
// read as no list, and the box keeps the built-in kinds.
TEST_F(ClaimsPage, ClaimKindsNamingNothingLeaveTheBuiltInKinds) {
    CMenuRescheList& page = Open();
    const auto kindsFor = [&](const char* text) { return KindsOffered(page, text); };
    EXPECT_EQ(kindsFor("貸付金\r\n\r\n　\r\n求償権\r\n"), (std::vector<CString>{"貸付金", "求償権"}));
    const std::vector<CString> builtIn = kindsFor(nullptr);
    EXPECT_GT(builtIn.size(), 1u);
    for (const char* blank : {"", "\r\n", " \r\n　\r\n\t"}) EXPECT_EQ(kindsFor(blank), builtIn) << blank;
}

// A list of kinds edited elsewhere ends its lines with LF or CR alone: each line is still one kind.
TEST_F(ClaimsPage, ClaimKindsAreCutAtEveryLineEnd) {
    CMenuRescheList& page = Open();
    for (const char* text : {"貸付金\n求償権\n立替金", "貸付金\r求償権\r立替金\r", "貸付金\r\n求償権\n\n立替金\r\r\n"})
        EXPECT_EQ(KindsOffered(page, text), (std::vector<CString>{"貸付金", "求償権", "立替金"})) << text;
}

TEST_F(ClaimsPage, SheetNumbersClassesAndAcknowledges) {
    CMenuRescheList& page = Open();
    page.m_grid.SetSelRow(2);
    Ui().AnswerMessageBox(IDYES);  // number the rest too
    Ui().OnDialog(CSaiItemSheet::kSheetId, [&](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), CString("届出債権の詳細"));
        CDialogDriver p1 = Page(d);
        EXPECT_EQ(p1.Text(CSaiItemInfo1::IDC_NAME), CString("乙"));
        EXPECT_EQ(p1.Text(CSaiItemInfo1::IDC_KIND), CString("貸付金"));
        EXPECT_TRUE(CUiDriver::SaveWindowImage(&d.Dialog(), CUiDriver::ScreenshotPath("reschclaim1.png")));
        EXPECT_FALSE(p1.IsEnabled(CSaiItemInfo1::IDC_RECOVERY));
        p1.Click(CSaiItemInfo1::IDC_AUTO_NUMBER);
        EXPECT_EQ(p1.Text(CSaiItemInfo1::IDC_CREDITOR_NO), CString("1"));
        EXPECT_EQ(p1.Text(CSaiItemInfo1::IDC_CLAIM_NO), CString("1"));
        // Numbered at once, the rest as well: a filled number sets the counter.
        EXPECT_EQ(Filed(0).CreditNumber, CString("1"));
        EXPECT_EQ(Filed(2).CreditNumber, CString("2"));
        // A secured claim opens its fields; its amount and recovery go in.
        p1.Check(CSaiItemInfo1::IDC_SECURED);
        EXPECT_TRUE(p1.IsEnabled(CSaiItemInfo1::IDC_RECOVERY));
        p1.SetText(CSaiItemInfo1::IDC_AMOUNT, "1,000,000");
        p1.SetText(CSaiItemInfo1::IDC_RECOVERY, "300,000");
        p1.Click(CSaiItemInfo1::IDC_AUTO_NUMBER);  // numbers filled: told, nothing else
        EXPECT_EQ(Ui().LastMessageBoxText(), CString("債権者番号が空欄でない場合は、計算しません"));
        d.SelectTab(CPropertySheet::IDC_SHEET_TAB, 1);
        EXPECT_EQ(Filed(1).Val, 1000000);  // stored on leaving page 1
        CDialogDriver p2 = Page(d);
        EXPECT_FALSE(p2.IsEnabled(CSaiItemInfo2::IDC_REASON));
        // Recovery is stored only on OK: the acknowledged amount uses the claim's (0) until then.
        p2.Click(CSaiItemInfo2::IDC_FULL_OBJECTION);
        EXPECT_EQ(p2.Text(CSaiItemInfo2::IDC_OBJECTED), CString("1,000,000"));
        EXPECT_TRUE(p2.IsEnabled(CSaiItemInfo2::IDC_REASON));
        EXPECT_TRUE(p2.IsChecked(CSaiItemInfo2::IDC_COMPLETED));
        d.Click(IDOK);
    });
    CDialogDriver(page).Click(CMenuRescheList::IDC_DETAIL);
    EXPECT_EQ(Filed(1).Kubun, 2);
    EXPECT_EQ(Filed(1).Mikomarerugaku, 300000);
    EXPECT_EQ(Filed(1).Ninpi, 1);
    EXPECT_EQ(Filed(1).Igiari, 1000000);
    Redraw(page);
    EXPECT_EQ(Cell(page, 2, 2), CString("別除権付債権"));
    // 500,000 + (1,000,000 - 300,000) + 200,000
    EXPECT_EQ(CDialogDriver(page).Text(CMenuRescheList::IDC_BASE_AMOUNT), CString("1,400,000"));

    // 全額異議無し on the secured claim acknowledges the amount less the recovery.
    Ui().OnDialog(CSaiItemSheet::kSheetId, [&](CDialogDriver& d) {
        d.SelectTab(CPropertySheet::IDC_SHEET_TAB, 1);
        CDialogDriver p2 = Page(d);
        p2.Click(CSaiItemInfo2::IDC_NO_OBJECTION);
        EXPECT_EQ(p2.Text(CSaiItemInfo2::IDC_ACKNOWLEDGED), CString("700,000"));
        EXPECT_TRUE(CUiDriver::SaveWindowImage(&d.Dialog(), CUiDriver::ScreenshotPath("reschclaim2.png")));
        EXPECT_EQ(p2.Text(CSaiItemInfo2::IDC_OBJECTED), CString("0"));
        EXPECT_FALSE(p2.IsEnabled(CSaiItemInfo2::IDC_REASON));
        d.Click(IDOK);
    });
    page.m_grid.SetSelRow(2);
    CDialogDriver(page).Click(CMenuRescheList::IDC_DETAIL);
    EXPECT_EQ(Filed(1).Iginashi, 700000);
    EXPECT_EQ(Filed(1).Igiari, 0);
}

// An acknowledged amount below zero, kept by a file of an older version, stands out in the list and
// stays as stored until the clerk corrects it in the sheet, which takes no amount below zero.
TEST_F(ClaimsPage, NegativeAcknowledgedAmountIsShownAndCorrectedInTheSheet) {
    CMenuRescheList& page = Open();
    Filed(1).Ninpi = 1;
    Filed(1).Iginashi = -50000;
    Redraw(page);
    EXPECT_EQ(Cell(page, 2, 5), CString("-50,000"));
    EXPECT_EQ(Cell(page, 2, 7), CString("認める額が負のため0円として計算"));
    EXPECT_EQ(Cell(page, 4, 5), CString("0"));
    for (const char* typed : {"", "-1"}) {
        SCOPED_TRACE(typed);
        Ui().Reset();
        Ui().OnDialog(CSaiItemSheet::kSheetId, [&](CDialogDriver& d) {
            d.SelectTab(CPropertySheet::IDC_SHEET_TAB, 1);
            CDialogDriver p2 = Page(d);
            EXPECT_EQ(p2.Text(CSaiItemInfo2::IDC_ACKNOWLEDGED), CString("-50,000"));
            if (*typed) p2.SetText(CSaiItemInfo2::IDC_ACKNOWLEDGED, typed);
            d.Click(IDOK);
            EXPECT_FALSE(d.Dialog().IsEnded());
            d.Click(IDCANCEL);
        });
        page.m_grid.SetSelRow(2);
        CDialogDriver(page).Click(CMenuRescheList::IDC_DETAIL);
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
        EXPECT_EQ(Ui().LastMessageBoxText(), CString("正の整数を入力してください。"));
        EXPECT_EQ(Filed(1).Iginashi, -50000);
    }
    Ui().Reset();
    Ui().OnDialog(CSaiItemSheet::kSheetId, [&](CDialogDriver& d) {
        d.SelectTab(CPropertySheet::IDC_SHEET_TAB, 1);
        Page(d).SetText(CSaiItemInfo2::IDC_ACKNOWLEDGED, "150,000");
        d.Click(IDOK);
    });
    page.m_grid.SetSelRow(2);
    CDialogDriver(page).Click(CMenuRescheList::IDC_DETAIL);
    EXPECT_EQ(Filed(1).Iginashi, 150000);
    Redraw(page);
    EXPECT_EQ(Cell(page, 2, 7), CString(""));
}

// 全額異議無し and 全額異議あり fill figures the sheet then takes: never below zero (a secured claim
// expecting more than its amount, an older file's overpaid claim) nor above the filed amount; and
// 認めない額 takes no amount below zero either.
TEST_F(ClaimsPage, SheetButtonsAndObjectedAmountStayWithinTheClaim) {
    CMenuRescheList& page = Open();
    struct Case {
        const char* name;
        int kind, filed, expected;
        UINT button;
        const char* acknowledged;
        const char* objected;
    } cases[] = {
        {"secured beyond its amount", 2, 100000, 300000, CSaiItemInfo2::IDC_NO_OBJECTION, "0", "0"},
        {"secured expecting below nothing", 2, 100000, -2000000000, CSaiItemInfo2::IDC_NO_OBJECTION, "100,000", "0"},
        {"overpaid, no objection", 0, -50000, 0, CSaiItemInfo2::IDC_NO_OBJECTION, "0", "0"},
        {"overpaid, full objection", 0, -50000, 0, CSaiItemInfo2::IDC_FULL_OBJECTION, "0", "0"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Filed(1).Kubun = (BYTE)k.kind;
        Filed(1).Val = k.filed;
        Filed(1).Mikomarerugaku = k.expected;
        Filed(1).Iginashi = Filed(1).Igiari = 12345;
        Ui().Reset();
        Ui().OnDialog(CSaiItemSheet::kSheetId, [&](CDialogDriver& d) {
            d.SelectTab(CPropertySheet::IDC_SHEET_TAB, 1);
            CDialogDriver p2 = Page(d);
            p2.Click(k.button);
            EXPECT_EQ(p2.Text(CSaiItemInfo2::IDC_ACKNOWLEDGED), CString(k.acknowledged));
            EXPECT_EQ(p2.Text(CSaiItemInfo2::IDC_OBJECTED), CString(k.objected));
            d.Click(IDOK);
            EXPECT_TRUE(d.Dialog().IsEnded());
        });
        page.m_grid.SetSelRow(2);
        CDialogDriver(page).Click(CMenuRescheList::IDC_DETAIL);
        EXPECT_TRUE(Ui().MessageBoxes().empty());
        EXPECT_EQ(FormatAmountInt(Filed(1).Iginashi), CString(k.acknowledged));
        EXPECT_EQ(FormatAmountInt(Filed(1).Igiari), CString(k.objected));
    }
    Ui().Reset();
    Ui().OnDialog(CSaiItemSheet::kSheetId, [&](CDialogDriver& d) {
        d.SelectTab(CPropertySheet::IDC_SHEET_TAB, 1);
        Page(d).SetText(CSaiItemInfo2::IDC_OBJECTED, "-1");
        d.Click(IDOK);
        EXPECT_FALSE(d.Dialog().IsEnded());
        d.Click(IDCANCEL);
    });
    page.m_grid.SetSelRow(2);
    CDialogDriver(page).Click(CMenuRescheList::IDC_DETAIL);
    ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
    EXPECT_EQ(Ui().LastMessageBoxText(), CString("正の整数を入力してください。"));
    EXPECT_EQ(Filed(1).Igiari, 0);
}

// Each cell of the filed-claims list shows whole (the housing-loan class among them), also in a
// larger grid font.
TEST_F(ClaimsPage, EveryCellShowsWholeAtEveryGridFontSize) {
    const int savedPoint = AppServices().gridPoint;
    for (int point : {12, 16}) {
        AppServices().gridPoint = point;
        CMenuRescheList& page = Open();
        Filed(0).Kubun = 1;
        Filed(1).Kubun = 2;
        Redraw(page);
        ASSERT_EQ(Cell(page, 1, 2), CString("住宅資金貸付債権"));
        for (int r = 0; r < page.m_grid.rows; ++r)
            for (int c = 0; c < page.m_grid.cols; ++c)
                EXPECT_TRUE(page.m_grid.CellFits(r, c)) << point << " pt: " << Cell(page, r, c);
    }
    AppServices().gridPoint = savedPoint;
}

TEST_F(ClaimsPage, HousingLoanRemarksSurviveOkAndCancelKeepsOnlyDirectWrites) {
    CMenuRescheList& page = Open();
    page.m_grid.SetSelRow(1);
    Ui().OnDialog(CSaiItemSheet::kSheetId, [&](CDialogDriver& d) {
        CDialogDriver p1 = Page(d);
        p1.Check(CSaiItemInfo1::IDC_HOUSING);
        EXPECT_FALSE(p1.IsEnabled(CSaiItemInfo1::IDC_SECURITY));
        p1.Check(CSaiItemInfo1::IDC_SECURED_CHECK);
        EXPECT_TRUE(p1.IsEnabled(CSaiItemInfo1::IDC_SECURITY));
        d.SelectTab(CPropertySheet::IDC_SHEET_TAB, 1);
        EXPECT_EQ(Page(d).Text(CSaiItemInfo2::IDC_REMARKS), CString("別紙記載のとおり"));
        d.Click(IDOK);
    });
    CDialogDriver(page).Click(CMenuRescheList::IDC_DETAIL);
    EXPECT_EQ(Filed(0).Kubun, 1);
    EXPECT_EQ(Filed(0).JutakuBetsujo, 1);
    EXPECT_EQ(Filed(0).Comment, CString("別紙記載のとおり"));

    // Cancelled: the cause typed is lost, the filed amount stored on leaving page 1 stays.
    Ui().OnDialog(CSaiItemSheet::kSheetId, [&](CDialogDriver& d) {
        CDialogDriver p1 = Page(d);
        p1.SetText(CSaiItemInfo1::IDC_CAUSE, "消える");
        p1.SetText(CSaiItemInfo1::IDC_AMOUNT, "450,000");
        d.SelectTab(CPropertySheet::IDC_SHEET_TAB, 1);
        d.Click(IDCANCEL);
    });
    CDialogDriver(page).Click(CMenuRescheList::IDC_DETAIL);
    EXPECT_TRUE(Filed(0).Cause.IsEmpty());
    EXPECT_EQ(Filed(0).Val, 450000);
}

TEST_F(ClaimsPage, ExampleSentencesAndCaseClaimQuotes) {
    CSaikens& first = *cust.CreditList[0];
    first.recalculatedPrincipal = 420000;
    auto* loan = new CTrade;
    auto* line = new CTorihiki;
    line->kind = CTorihiki::kindBorrowing;
    line->date = CTime(2012, 4, 2, 0, 0, 0);
    line->amount = 500000;
    loan->lines.Add(line);
    first.loans.Add(loan);
    CMenuRescheList& page = Open();
    page.m_grid.SetSelRow(1);
    Ui().AnswerMessageBox(IDNO);   // do not overwrite
    Ui().OnDialog(CSaiItemSheet::kSheetId, [&](CDialogDriver& d) {
        CDialogDriver p1 = Page(d);
        p1.Click(CSaiItemInfo1::IDC_TAKE_AMOUNT);
        EXPECT_EQ(p1.Text(CSaiItemInfo1::IDC_AMOUNT), CString("420,000"));
        const CString date = p1.Text(CSaiItemInfo1::IDC_CONTRACT_DATE);
        EXPECT_FALSE(date.IsEmpty());
        p1.Click(CSaiItemInfo1::IDC_EXAMPLE);
        EXPECT_EQ(p1.Text(CSaiItemInfo1::IDC_CAUSE),
                  date + "付けカードローン契約に基づき，利息○○％，遅延損害金○○％の約定で借り入れた金員");
        p1.Click(CSaiItemInfo1::IDC_EXAMPLE);
        EXPECT_EQ(Ui().LastMessageBoxText(), CString("記入されているものを上書きしてもよろしいですか？"));
        p1.SetText(CSaiItemInfo1::IDC_KIND, "公租公課");
        p1.Click(CSaiItemInfo1::IDC_EXAMPLE);
        EXPECT_EQ(Ui().LastMessageBoxText(), CString("種類[公租公課]の例文は登録されていません"));
        d.SelectTab(CPropertySheet::IDC_SHEET_TAB, 1);
        CDialogDriver p2 = Page(d);
        p2.Click(CSaiItemInfo2::IDC_EXAMPLE);
        EXPECT_NE(p2.Text(CSaiItemInfo2::IDC_REASON).Find("平成　年　月　日までに合計　万　"), -1);
        d.Click(IDCANCEL);
    });
    CDialogDriver(page).Click(CMenuRescheList::IDC_DETAIL);
    // A case claim without histories cannot be quoted.
    page.m_grid.SetSelRow(2);
    Ui().OnDialog(CSaiItemSheet::kSheetId, [&](CDialogDriver& d) {
        Page(d).Click(CSaiItemInfo1::IDC_QUOTE);
        EXPECT_EQ(Ui().LastMessageBoxText(), CString("取引履歴が入力されていません"));
        d.Click(IDCANCEL);
    });
    CDialogDriver(page).Click(CMenuRescheList::IDC_DETAIL);
}

TEST_F(ClaimsPage, ObjectionDocumentMadeOrNot) {
    cust.rememberedClaimRow = 0;
    CMenuRescheList& page = Open();
    page.m_grid.SetSelRow(3);
    docs.result = 0;  // the user cancelled the document
    Ui().OnDialog(CSaiItemSheet::kSheetId, [&](CDialogDriver& d) {
        d.SelectTab(CPropertySheet::IDC_SHEET_TAB, 1);
        CDialogDriver p2 = Page(d);
        p2.Click(CSaiItemInfo2::IDC_FULL_OBJECTION);
        p2.SetText(CSaiItemInfo2::IDC_REMARKS, "全部争う");
        p2.Click(CSaiItemInfo2::IDC_OBJECTION_DOC);
        // Page 2's fields went in; no date and no amount at objection without a document.
        EXPECT_EQ(Filed(2).Igiari, 200000);
        EXPECT_EQ(Filed(2).Comment, CString("全部争う"));
        EXPECT_TRUE(Filed(2).Igimoushitatebi.IsEmpty());
        EXPECT_EQ(Filed(2).objectedAmount, 0);
        EXPECT_TRUE(p2.Text(CSaiItemInfo2::IDC_OBJECTION_DATE).IsEmpty());
        docs.result = 1;
        p2.Click(CSaiItemInfo2::IDC_OBJECTION_DOC);
        EXPECT_FALSE(Filed(2).Igimoushitatebi.IsEmpty());
        EXPECT_EQ(p2.Text(CSaiItemInfo2::IDC_OBJECTION_DATE), Filed(2).Igimoushitatebi);
        EXPECT_EQ(Filed(2).objectedAmount, 200000);
        p2.Click(CSaiItemInfo2::IDC_WITHDRAWAL_DOC);
        d.Click(IDCANCEL);
    });
    CDialogDriver(page).Click(CMenuRescheList::IDC_DETAIL);
    ASSERT_EQ(docs.requests.size(), 3u);
    EXPECT_EQ(docs.requests[0].category, CString("個人再生/債権者情報"));
    EXPECT_EQ(docs.requests[0].buttonTitle, CString("異議書"));
    EXPECT_EQ(docs.requests[0].pattern, CString("再生異議*.TXT"));
    EXPECT_EQ(docs.requests[0].dialogId, 298u);
    EXPECT_EQ(docs.requests[0].controlId, 1572u);
    EXPECT_EQ(docs.requests[2].buttonTitle, CString("異議撤回書"));
    EXPECT_EQ(docs.requests[2].controlId, 1573u);
    // The document read the third creditor; the case's own choice is back.
    EXPECT_EQ(docs.rows, (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(cust.rememberedClaimRow, 0);
}

TEST_F(ClaimsPage, OrderMarksAndDetailGuards) {
    CMenuRescheList& page = Open();
    page.m_grid.SetSelRow(1);
    Ui().AnswerPopupMenu(CMenuRescheList::IDC_DELETE);
    page.SendMessage(WM_COMMAND, IDC_FLXGRID_RCLICK, 0);
    CUiDriver::Pump();
    ASSERT_FALSE(Ui().PopupMenus().empty());
    EXPECT_EQ(Ui().PopupMenus().back(),
              (std::vector<CString>{"上へ", "下へ", "当初契約日の古い順に並替", "削除"}));
    EXPECT_EQ(Filed(0).deleted, 1);
    Redraw(page);
    EXPECT_EQ(Cell(page, 1, 1), CString("甲信販株式会社"));
    EXPECT_TRUE(Cell(page, 1, 4).IsEmpty());
    EXPECT_EQ(CDialogDriver(page).Text(CMenuRescheList::IDC_BASE_AMOUNT), CString("500,000"));
    CDialogDriver(page).Click(CMenuRescheList::IDC_DETAIL);
    EXPECT_EQ(Ui().LastMessageBoxText(),
              CString("削除にマークされた債権者は修正できません。\r\n変更する場合は右クリックして削除マークを解除してください"));
    CDialogDriver(page).Click(CMenuRescheList::IDC_UNDELETE);
    EXPECT_EQ(Filed(0).deleted, 0);

    // 下へ, 上へ at the top does nothing, the total row is no claim.
    CDialogDriver(page).Click(CMenuRescheList::IDC_DOWN);
    EXPECT_EQ(Filed(1).claimId, 1);
    EXPECT_EQ(page.m_grid.GetSelRow(), 1);
    CDialogDriver(page).Click(CMenuRescheList::IDC_UP);
    EXPECT_EQ(Filed(0).claimId, 2);
    page.m_grid.SetSelRow(4);
    CDialogDriver(page).Click(CMenuRescheList::IDC_DOWN);
    EXPECT_EQ(Ui().LastMessageBoxText(), CString("一覧の下に移動する債権者を選択してから行ってください"));
    CDialogDriver(page).Click(CMenuRescheList::IDC_UP);
    EXPECT_EQ(Ui().LastMessageBoxText(), CString("一覧の上に移動する債権者を選択してから行ってください"));
    // Drag of the third row onto the first.
    page.m_grid.draggedRows = {2};
    page.m_grid.dropRow = 0;
    CDialogDriver(page).Click(CMenuRescheList::IDC_DROP);
    EXPECT_EQ(Filed(0).claimId, 3);
    EXPECT_EQ(page.m_grid.GetSelRow(), 1);
    // Sorting: the empty date first, then the oldest.
    Filed(0).Keiyakubi = "2015/1/1";
    Filed(1).Keiyakubi = "2010/1/1";
    CDialogDriver(page).Click(CMenuRescheList::IDC_SORT);
    EXPECT_EQ(Filed(0).claimId, 1);
    EXPECT_EQ(Filed(1).claimId, 2);

    // A claim whose creditor is gone asks for it again; No leaves it.
    Filed(0).claimId = 99;
    page.m_grid.SetSelRow(1);
    Ui().AnswerMessageBox(IDNO);
    CDialogDriver(page).Click(CMenuRescheList::IDC_DETAIL);
    EXPECT_EQ(Ui().LastMessageBoxText(), CString("債権者が不明です。選択し直してください"));
}

TEST_F(ClaimsPage, LatestStateReinitialisationPrintAndCsv) {
    CMenuRescheList& page = Open();
    AddCase(4, "丁", 100000);
    delete cust.CreditList[0];  // 甲 goes
    cust.CreditList.RemoveAt(0);
    CDialogDriver(page).Click(CMenuRescheList::IDC_REFRESH);
    ASSERT_EQ(cust.Reschedule.claims.GetSize(), 3);
    EXPECT_EQ(Filed(2).claimId, 4);
    EXPECT_EQ(Filed(0).claimId, 2);
    Filed(0).Comment = "x";
    Ui().AnswerMessageBox(IDYES);
    CDialogDriver(page).Click(CMenuRescheList::IDC_REINIT);
    EXPECT_EQ(Ui().LastMessageBoxText(), CString("債権者情報を初期化してもよろしいですか"));
    EXPECT_TRUE(Filed(0).Comment.IsEmpty());

    CDialogDriver(page).Click(CMenuRescheList::IDC_PRINT);
    ASSERT_EQ(docs.requests.size(), 1u);
    EXPECT_EQ(docs.requests[0].buttonTitle, CString("印刷|債権者一覧表|届出債権者一覧表"));
    EXPECT_EQ(docs.requests[0].pattern, CString("再生債権者*.txt"));

    TempFolder folder;
    RehabServices().csvFolder = [&] { return CString(folder.Path()); };
    const CString path = CString(folder.Path()) + "/list.CSV";
    Ui().AnswerFileDialog(path);
    CDialogDriver(page).Click(CMenuRescheList::IDC_CSV);
    std::ifstream in(std::string((const char*)path), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes, std::string((const char*)BuildFiledClaimsCsv(cust)));
    Ui().AnswerFileDialog(CString(folder.Path()) + "/missing/list.CSV");
    CDialogDriver(page).Click(CMenuRescheList::IDC_CSV);
    EXPECT_EQ(Ui().LastMessageBoxText(), CString("ファイルが作成できません"));
}

}  // namespace
