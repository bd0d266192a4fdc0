// Real-estate rows of the 財産・清算価値 page: a new row opens as land and is named by its type, a type
// change keeps the shared register entries (also after キャンセル), the category row offers the two
// register documents, and mortgages are added, edited and deleted on the row itself.
#include "workflows/common/tests/CommonTestSupport.h"

#include "model/AppServices.h"
#include "recalc/dialogs/HistoryDocuments.h"
#include "workflows/rehabilitation/Liquidation.h"
#include "workflows/rehabilitation/dialogs/MenuReschedule.h"
#include "workflows/rehabilitation/dialogs/RescheCleanUp.h"
#include "workflows/rehabilitation/dialogs/SeisanEstate.h"

namespace {

class EstatePrinter : public CHistoryDocuments {
public:
    void CreateCaseDocument(CCust&, const CHistoryPrintRequest& r) override { requests.push_back(r); }
    std::vector<CHistoryPrintRequest> requests;
};

class EstateRows : public ::testing::Test {
protected:
    void SetUp() override {
        Ui().Reset();
        SetHistoryDocuments(&printer);
        cust.Name = "試験次郎";
        for (int id : {1, 2}) {
            auto* c = new CSaikens;
            c->claimId = id;
            c->credit.shortName = id == 1 ? "甲" : "乙";
            c->credit.officialName = id == 1 ? "甲銀行株式会社" : "乙保証株式会社";
            cust.CreditList.Add(c);
            auto* s = new CSaiItem;
            s->claimId = id;
            cust.Reschedule.claims.Add(s);
        }
        auto* orphan = new CSaiItem;  // its creditor is gone: not offered
        orphan->claimId = 9;
        cust.Reschedule.claims.Add(orphan);
        menu.cust = &cust;
        menu.openAt = true;
        menu.tab = CMenuReschedule::kCleanUp;
        host = std::make_unique<CMenuReschedule>(menu);
        EXPECT_TRUE(host->Create(CMenuReschedule::IDD, menu.MenuWindow()));
        page = static_cast<CRescheCleanUp*>(host->CurrentPage());
        category = RowOf(0xFA);
        detail = category + 1;
    }
    void TearDown() override {
        if (host) host->DestroyWindow();
        SetHistoryDocuments(nullptr);
        Ui().ExpectNoLeftovers();
    }
    int RowOf(int kind) {
        const CResche& r = cust.Reschedule;
        for (INT_PTR i = 0; i < r.liquidationItems.GetSize(); ++i)
            if (r.liquidationItems[i]->kindCode == kind) return (int)i + 1;
        return -1;
    }
    CSeisanItem& Item(int row) { return *cust.Reschedule.liquidationItems[row - 1]; }
    CString Cell(int row, int col) {
        page->m_grid.SetRow(row);
        page->m_grid.SetCol(col);
        return page->m_grid.GetText();
    }
    static CSeisanEstate& Estate(CDialogDriver& d) { return static_cast<CSeisanEstate&>(d.Dialog()); }

    CCust cust;
    FakeMenu menu;
    EstatePrinter printer;
    std::unique_ptr<CMenuReschedule> host;
    CRescheCleanUp* page = nullptr;
    int category = 0, detail = 0;
};

TEST_F(EstateRows, ANewRowOpensAsLandAndIsNamedByItsType) {
    ASSERT_GT(category, 0);
    ASSERT_TRUE(Item(detail).Name.IsEmpty());
    Ui().OnDialog(CSeisanEstate::IDD, [](CDialogDriver& d) {
        CSeisanEstate& dlg = Estate(d);
        EXPECT_EQ(d.Caption(), CString("不動産の詳細"));
        EXPECT_EQ(d.Text(CSeisanEstate::IDC_TYPE), CString("土地"));
        EXPECT_EQ(dlg.CurrentPage(), CSeisanEstate::kPageLand);
        EXPECT_TRUE(d.IsEnabled(CSeisanEstate::IDC_ADD));
        CDialogDriver land(*dlg.Page());
        EXPECT_EQ(land.Id(), (UINT)CSeisanLand::IDD);
        auto* owner = static_cast<CComboBox*>(land.Item(1676));
        ASSERT_EQ(owner->GetCount(), 2);
        CString text;
        owner->GetLBText(0, text);
        EXPECT_EQ(text, CString("試験次郎【再生債務者】"));
        owner->GetLBText(1, text);
        EXPECT_EQ(text, CString("乙【物上保証人】"));
        land.SetText(1032, "東京都新宿区西新宿一丁目");
        land.SetText(1213, "１２番");
        land.Select(1674, 0);
        land.SetText(1673, "120.50");
        land.Select(1676, 0);
        d.SetText(CSeisanEstate::IDC_PRICE, "12,000,000");
        d.SetText(CSeisanEstate::IDC_CLEANUP, "12,000,000");
        EXPECT_TRUE(CUiDriver::SaveWindowImage(&d.Dialog(), CUiDriver::ScreenshotPath("reschestate.png")));
        d.Click(IDOK);
    });
    page->OnGridDoubleClick(detail);
    const CSeisanItem& item = Item(detail);
    EXPECT_EQ(item.Name, CString("土地"));
    EXPECT_EQ(item.LandPlace, CString("東京都新宿区西新宿一丁目"));
    EXPECT_EQ(item.Tiban, CString("１２番"));
    EXPECT_EQ(item.Timoku, CString("宅　地"));
    EXPECT_EQ(item.Tiseki, CString("120.50"));
    EXPECT_EQ(item.LandOwner, CString("試験次郎【再生債務者】"));
    EXPECT_EQ(item.Price, 12000000);
    EXPECT_TRUE(cust.IsModified());
    page->SendMessage(WM_TIMER, CRescheCleanUp::kRefreshTimer);
    EXPECT_EQ(Cell(detail, 1), CString("土地"));
    EXPECT_EQ(Item(category).Price, 12000000);
    EXPECT_TRUE(Item(detail + 1).Name.IsEmpty());  // an empty row is kept ready
}

TEST_F(EstateRows, ATypeChangeKeepsTheSharedEntriesEvenWhenCancelled) {
    CSeisanItem& item = Item(detail);
    item.Name = "一戸建て";
    item.detail1 = "東京都新宿区西新宿一丁目";
    item.detail2 = "１２番３";
    item.LandPlace = "東京都新宿区西新宿一丁目１２番";
    item.Tiban = "１２番";
    item.Timoku = "宅　地";
    item.Tiseki = "100.00";
    item.LandOwner = "試験次郎【再生債務者】";
    item.Price = 5000000;
    cust.flags &= ~CCust::flagModified;
    Ui().OnDialog(CSeisanEstate::IDD, [](CDialogDriver& d) {
        CSeisanEstate& dlg = Estate(d);
        EXPECT_EQ(dlg.CurrentPage(), CSeisanEstate::kPageHouse);
        CDialogDriver house(*dlg.Page());
        EXPECT_EQ(house.Text(1002), CString("東京都新宿区西新宿一丁目"));
        EXPECT_EQ(static_cast<CComboBox*>(house.Item(1678))->GetCount(), 10);
        house.SetText(1003, "１２番４");
        d.Select(CSeisanEstate::IDC_TYPE, 2);
        EXPECT_EQ(dlg.CurrentPage(), CSeisanEstate::kPageMansion);
        CDialogDriver unit(*dlg.Page());
        EXPECT_EQ(unit.Id(), (UINT)CSeisanMansion::IDD);
        EXPECT_EQ(unit.Text(1002), CString("東京都新宿区西新宿一丁目"));
        EXPECT_EQ(unit.Text(1003), CString("１２番４"));
        EXPECT_EQ(unit.Text(1032), CString("東京都新宿区西新宿一丁目１２番"));
        EXPECT_EQ(unit.Text(1674), CString("宅　地"));
        EXPECT_EQ(unit.Text(1673), CString("100.00"));
        EXPECT_EQ(unit.Text(1676), CString("試験次郎【再生債務者】"));
        unit.SetText(1680, "西新宿ハイツ");
        EXPECT_TRUE(CUiDriver::SaveWindowImage(&d.Dialog(), CUiDriver::ScreenshotPath("reschmansion.png")));
        d.Click(IDCANCEL);
    });
    page->OnGridDoubleClick(detail);
    // What the type change committed stays; what was typed after it and the new type do not.
    EXPECT_EQ(item.Name, CString("一戸建て"));
    EXPECT_EQ(item.detail2, CString("１２番４"));
    EXPECT_TRUE(item.MansionName.IsEmpty());
    EXPECT_EQ(item.Tiban, CString("１２番"));
    EXPECT_EQ(item.Price, 5000000);
    EXPECT_TRUE(cust.IsModified());
}

TEST_F(EstateRows, TheCategoryRowOffersTheRegisterDocuments) {
    Item(category).Price = 3000000;
    Item(category).CleanupPrice = 3000000;
    Ui().OnDialog(CSeisanEstate::IDD, [](CDialogDriver& d) {
        CSeisanEstate& dlg = Estate(d);
        EXPECT_EQ(dlg.CurrentPage(), CSeisanEstate::kPageDocuments);
        for (int id : {CSeisanEstate::IDC_TYPE, CSeisanEstate::IDC_MORTGAGES, CSeisanEstate::IDC_ADD,
                       CSeisanEstate::IDC_EDIT, CSeisanEstate::IDC_DELETE})
            EXPECT_FALSE(d.IsEnabled(id)) << id;
        EXPECT_EQ(d.Text(CSeisanEstate::IDC_PRICE), CString("3,000,000"));
        CDialogDriver docs(*dlg.Page());
        EXPECT_EQ(docs.Text(CSeisanDoc::IDC_PROPERTY_LIST), CString("物件目録"));
        docs.Click(CSeisanDoc::IDC_PROPERTY_LIST);
        docs.Click(CSeisanDoc::IDC_MORTGAGE_LIST);
        d.SetText(CSeisanEstate::IDC_CLEANUP, "2,500,000");
        d.Click(IDOK);
    });
    page->OnGridDoubleClick(category);
    ASSERT_EQ(printer.requests.size(), 2u);
    const struct {
        const char* title;
        const char* pattern;
        unsigned control;
    } expected[] = {{"物件目録", "*物件目録.TXT", 1608}, {"抵当権目録", "*抵当権目録*.TXT", 1609}};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(printer.requests[i].category, CString("個人再生/財産・清算価値"));
        EXPECT_EQ(printer.requests[i].buttonTitle, CString(expected[i].title));
        EXPECT_EQ(printer.requests[i].pattern, CString(expected[i].pattern));
        EXPECT_EQ(printer.requests[i].dialogId, 317u);
        EXPECT_EQ(printer.requests[i].controlId, expected[i].control);
    }
    EXPECT_EQ(Item(category).CleanupPrice, 2500000);
    EXPECT_TRUE(Item(category).Name.IsEmpty());
}

// A mortgage is listed and deleted by its holder: 追加 refuses OK while 現在の抵当権者 is empty or
// blank, the text kept, and the row gains no mortgage.
TEST_F(EstateRows, NoMortgageIsAddedWithoutItsHolder) {
    CSeisanItem& item = Item(detail);
    item.Name = "土地";
    for (const char* typed : {"", "  ", "　", " 　 "}) {
        SCOPED_TRACE(CString("[") + typed + "]");
        Ui().Reset();
        bool ended = true;
        CString kept;
        Ui().OnDialog(CSeisanEstate::IDD, [&](CDialogDriver& d) {
            Ui().OnDialog(CTeitoukenInfo::IDD, [&](CDialogDriver& m) {
                m.SetText(CTeitoukenInfo::IDC_MORTGAGEE, typed);
                m.SetText(CTeitoukenInfo::IDC_AMOUNT, "30,000,000");
                m.Click(IDOK);
                ended = m.Dialog().IsEnded();
                kept = m.Text(CTeitoukenInfo::IDC_MORTGAGEE);
                if (!ended) m.Click(IDCANCEL);
            });
            d.Click(CSeisanEstate::IDC_ADD);
            d.Click(IDOK);
        });
        page->OnGridDoubleClick(detail);
        EXPECT_FALSE(ended);
        EXPECT_EQ(kept, typed);
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
        EXPECT_EQ(Ui().MessageBoxes()[0].text, "現在の抵当権者は必ず記載してください。");
        EXPECT_EQ(item.mortgages.GetSize(), 0);
    }
}

TEST_F(EstateRows, MortgagesAreEditedOnTheRowAndSurviveCancel) {
    CSeisanItem& item = Item(detail);
    item.Name = "土地";
    cust.flags &= ~CCust::flagModified;
    Ui().OnDialog(CSeisanEstate::IDD, [this](CDialogDriver& d) {
        CSeisanEstate& dlg = Estate(d);
        // Nothing for the header row.
        dlg.m_grid.SetSelRow(0);
        d.Click(CSeisanEstate::IDC_EDIT);
        d.Click(CSeisanEstate::IDC_DELETE);
        Ui().OnDialog(CTeitoukenInfo::IDD, [](CDialogDriver& m) {
            EXPECT_EQ(m.Caption(), CString("抵当権の詳細"));
            auto* mortgagee = static_cast<CComboBox*>(m.Item(CTeitoukenInfo::IDC_MORTGAGEE));
            ASSERT_EQ(mortgagee->GetCount(), 2);
            CString text;
            mortgagee->GetLBText(1, text);
            EXPECT_EQ(text, CString("乙保証株式会社"));
            EXPECT_FALSE(m.IsEnabled(CTeitoukenInfo::IDC_FORMER));
            m.Check(CTeitoukenInfo::IDC_SUBROGATED);
            EXPECT_TRUE(m.IsEnabled(CTeitoukenInfo::IDC_FORMER));
            m.Select(CTeitoukenInfo::IDC_MORTGAGEE, 1);
            m.Select(CTeitoukenInfo::IDC_FORMER, 0);
            m.SetText(CTeitoukenInfo::IDC_CONTRACT_DATE, "平成20年4月1日");
            m.SetText(CTeitoukenInfo::IDC_AMOUNT, "30,000,000");
            m.SetText(CTeitoukenInfo::IDC_INTEREST, "2.5");
            m.Select(CTeitoukenInfo::IDC_INTEREST_DAYS, 0);
            m.SetText(CTeitoukenInfo::IDC_DAMAGES, "14");
            m.Select(CTeitoukenInfo::IDC_DEBTOR, 0);
            m.SetText(CTeitoukenInfo::IDC_REGISTRATION, "東京法務局新宿出張所平成20年4月1日受付第1234号");
            EXPECT_TRUE(CUiDriver::SaveWindowImage(&m.Dialog(), CUiDriver::ScreenshotPath("reschmortgage.png")));
            m.Click(IDOK);
        });
        d.Click(CSeisanEstate::IDC_ADD);
        EXPECT_EQ(dlg.m_grid.rows, 2);
        dlg.m_grid.SetRow(1);
        dlg.m_grid.SetCol(1);
        EXPECT_EQ(dlg.m_grid.GetText(), CString("平成20年4月1日金銭消費貸借契約により同日設定した抵当権"));
        // Edited: the dialog opens with the mortgage.
        Ui().OnDialog(CTeitoukenInfo::IDD, [](CDialogDriver& m) {
            EXPECT_TRUE(m.IsChecked(CTeitoukenInfo::IDC_SUBROGATED));
            EXPECT_EQ(m.Text(CTeitoukenInfo::IDC_FORMER), CString("甲銀行株式会社"));
            EXPECT_EQ(m.Text(CTeitoukenInfo::IDC_DEBTOR), CString("試験次郎"));
            m.SetText(CTeitoukenInfo::IDC_CONTRACT_DATE, "平成21年5月1日");
            m.Click(IDOK);
        });
        dlg.m_grid.SetSelRow(1);
        d.Click(CSeisanEstate::IDC_EDIT);
        d.Click(IDCANCEL);
    });
    page->OnGridDoubleClick(detail);
    ASSERT_EQ(item.mortgages.GetSize(), 1);
    const CMortgage& m = *item.mortgages[0];
    EXPECT_EQ(m.Daiben, 1);
    EXPECT_EQ(m.Name, CString("乙保証株式会社"));
    EXPECT_EQ(m.formerCreditor, CString("甲銀行株式会社"));
    EXPECT_EQ(m.Keiyakubi, CString("平成21年5月1日"));
    EXPECT_EQ(m.Saikengaku, CString("30,000,000"));
    EXPECT_EQ(m.Risoku, CString("2.5"));
    EXPECT_EQ(m.RisokuDesc, CString("年365日の日割計算による。"));
    EXPECT_EQ(m.Songaikin, CString("14"));
    EXPECT_EQ(m.securedDebtor, CString("試験次郎"));
    EXPECT_TRUE(cust.IsModified());

    // Deleted after the question; No keeps it.
    cust.flags &= ~CCust::flagModified;
    Ui().OnDialog(CSeisanEstate::IDD, [](CDialogDriver& d) {
        CSeisanEstate& dlg = Estate(d);
        dlg.m_grid.SetSelRow(1);
        Ui().AnswerMessageBox(IDNO);
        d.Click(CSeisanEstate::IDC_DELETE);
        EXPECT_EQ(Ui().LastMessageBoxText(), CString("債権者乙保証株式会社の抵当権を削除しても構いませんか？"));
        EXPECT_EQ(dlg.m_grid.rows, 2);
        Ui().AnswerMessageBox(IDYES);
        d.Click(CSeisanEstate::IDC_DELETE);
        EXPECT_EQ(dlg.m_grid.rows, 1);
        d.Click(IDOK);
    });
    page->OnGridDoubleClick(detail);
    EXPECT_EQ(item.mortgages.GetSize(), 0);
    EXPECT_TRUE(cust.IsModified());
}

}  // namespace
