// The asset inventory page and the asset dialogs: the default inventory, registering through an
// adding row, cancel, refusals, sorting, the free-property block, computed amounts, 350's label.
#include "workflows/bankruptcy/dialogs/tests/BankruptcyTestSupport.h"

#include <climits>
#include <memory>
#include <string>

#include "controls/Bitmaps.h"
#include "gui/Controls.h"
#include "gui/WinApp.h"
#include "workflows/bankruptcy/AssetKinds.h"
#include "workflows/bankruptcy/BankruptcyServices.h"
#include "workflows/bankruptcy/BankruptcyLists.h"
#include "workflows/bankruptcy/dialogs/MenuBankZaisan.h"
#include "workflows/bankruptcy/dialogs/ZaiDialogs.h"
#include "controls/tests/TypedFieldEdges.h"

namespace {

// An asset is registered only with its name: the dialogs a test opens on a blank row are given one.
void NameTheAsset(CDialogDriver& d) {
    const int box = AssetNameBox(AssetDialogFormById(d.Id()));
    if (box && d.Text(box).IsEmpty()) d.SetText(box, "見本");
}

class InventoryPage : public ::testing::Test {
protected:
    void SetUp() override {
        Ui().Reset();
        menu.cust = &cust;
        cust.Name = "破産太郎";
        cust.FlagCorva = 1;
        cust.version = 9;
    }
    void TearDown() override { Ui().ExpectNoLeftovers(); }
    CMenuBankZaisan& Open(BankHost& h) {
        h.Select(2);
        return *h.PageAs<CMenuBankZaisan>();
    }
    // The grid row that shows list index i.
    int RowOf(CMenuBankZaisan& page, int index) {
        for (int r = 1; r <= (int)page.m_rowMap.size(); ++r)
            if (page.ListIndexOfRow(r) == index) return r;
        return -1;
    }
    int IndexOfHeading(int kind) {
        for (int i = 0; i < (int)cust.stockItems.GetSize(); ++i)
            if (cust.stockItems[i]->isHeading && cust.stockItems[i]->kind == kind) return i;
        return -1;
    }
    CCust cust;
    FakeMenu menu;
};

TEST_F(InventoryPage, DefaultInventoryAndRegisteringThroughTheAddingRow) {
    BankHost h(menu);
    CMenuBankZaisan& page = Open(h);
    ASSERT_EQ(cust.stockItems.GetSize(), 27 + 26);
    EXPECT_TRUE(cust.IsModified());
    EXPECT_EQ(cust.version, 12);
    EXPECT_EQ(page.m_grid.rows, 27 + 2);
    EXPECT_EQ(GridCell(page.m_grid, 0, 3), "評価額");
    EXPECT_EQ(GridCell(page.m_grid, 2, 1), "＋預金");
    EXPECT_EQ(GridCell(page.m_grid, 28, 1), "合計");

    // Opening 預金 adds nothing (it has its adding row); the adding row registers a deposit.
    page.m_grid.SetSelRow(2);
    CDialogDriver(page).Click(CMenuBankZaisan::IDC_EDIT);
    EXPECT_EQ(GridCell(page.m_grid, 2, 1), "－預金");
    const int adding = IndexOfHeading(2) + 1;
    page.m_grid.SetSelRow(RowOf(page, adding));
    Ui().OnDialog(357, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "財産項目（預貯金）");
        d.SetText(1093, "みずほ銀行");
        d.SetText(1289, "1,200,000");
        d.SetText(1290, "1,200,000");
        d.Click(1346);
        EXPECT_TRUE(d.IsChecked(1346));
        EXPECT_EQ(d.Text(1292), "1,200,000");
        d.Click(1346);
        EXPECT_EQ(d.Text(1292), "0");
        d.Click(IDOK);
    });
    CDialogDriver(page).Click(CMenuBankZaisan::IDC_EDIT);
    const CStockItem2& row = *cust.stockItems[adding];
    EXPECT_EQ(row.name, "みずほ銀行");
    EXPECT_EQ(row.appraisedValue.amount, 1200000);
    ASSERT_TRUE(cust.stockItems[adding + 1]->IsAddingRow());
    EXPECT_EQ(cust.stockItems[adding + 1]->isAddRow, 2);
    EXPECT_NE(cust.caseLog.Find("財産（預金）を登録しました。"), -1);
    EXPECT_EQ(GridCell(page.m_grid, RowOf(page, adding), 0), "1");
    // A second edit logs the correction.
    page.m_grid.SetSelRow(RowOf(page, adding));
    Ui().OnDialog(357, [](CDialogDriver& d) { d.Click(IDOK); });
    CDialogDriver(page).Click(CMenuBankZaisan::IDC_EDIT);
    EXPECT_NE(cust.caseLog.Find("財産(預金）を修正しました。"), -1);
}

TEST_F(InventoryPage, CancelPresetRefusalsAndDelete) {
    BankHost h(menu);
    CMenuBankZaisan& page = Open(h);
    CDialogDriver(page).Click(CMenuBankZaisan::IDC_EXPAND);  // only categories with named rows open
    EXPECT_EQ(GridCell(page.m_grid, 3, 1), "＋有価証券");
    const int stocks = IndexOfHeading(3);
    ToggleAssetCategory(cust, stocks);
    page.UpdateList();
    page.m_grid.SetSelRow(RowOf(page, stocks + 1));
    Ui().OnDialog(352, [](CDialogDriver& d) {
        EXPECT_EQ(d.Text(1093), "株式");  // the preset name of a new row
        d.Click(IDCANCEL);
    });
    CDialogDriver(page).Click(CMenuBankZaisan::IDC_EDIT);
    EXPECT_EQ(cust.stockItems[stocks + 1]->name, "");
    // Refusals.
    CDialogDriver(page).Click(CMenuBankZaisan::IDC_DELETE);
    EXPECT_EQ(Ui().LastMessageBoxText(), "追加用の欄なので削除できません");
    page.m_grid.SetSelRow(1);
    CDialogDriver(page).Click(CMenuBankZaisan::IDC_DELETE);
    EXPECT_EQ(Ui().LastMessageBoxText(), "項目は削除できません。");
    // 350 for 家財道具類: its label by kind, an empty 内容 refused.
    const int goods = IndexOfHeading(18);
    ToggleAssetCategory(cust, goods);
    page.UpdateList();
    page.m_grid.SetSelRow(RowOf(page, goods + 1));
    Ui().OnDialog(350, [](CDialogDriver& d) {
        EXPECT_EQ(d.Text(kAssetOtherLabel), "品名：");
        d.Click(IDOK);
        EXPECT_EQ(Ui().LastMessageBoxText(), "内容は必ず記載してください。");
        // Blanks alone (full-width, a tab among them) say nothing either.
        const size_t told = Ui().MessageBoxes().size();
        d.SetText(1093, "　\t　");
        d.Click(IDOK);
        EXPECT_FALSE(d.Dialog().IsEnded());
        EXPECT_EQ(Ui().MessageBoxes().size(), told + 1);
        EXPECT_EQ(Ui().LastMessageBoxText(), "内容は必ず記載してください。");
        d.SetText(1093, "テレビ");
        d.Click(IDOK);
    });
    CDialogDriver(page).Click(CMenuBankZaisan::IDC_EDIT);
    EXPECT_EQ(cust.stockItems[goods + 1]->name, "テレビ");
    page.m_grid.SetSelRow(RowOf(page, goods + 1));
    Ui().AnswerMessageBox(IDYES);
    CDialogDriver(page).Click(CMenuBankZaisan::IDC_DELETE);
    EXPECT_EQ(Ui().LastMessageBoxText(), "テレビを削除してもよろしいですか？");
    EXPECT_TRUE(cust.stockItems[goods + 1]->IsAddingRow());
}

TEST_F(InventoryPage, ComputedAmountsAndCorporateDisabling) {
    cust.FlagCorp = 1;
    // What a box works out, OK takes: the dialog never offers a figure it then refuses.
    struct Case {
        UINT idd;
        int leave;
        std::vector<std::pair<int, const char*>> texts;
        const char* expected;
        bool worked;  // the dialog worked the figure out (else the box keeps what it held)
    } cases[] = {
        {349, 1615, {{1289, "3,000,000"}, {1615, "2,500,000"}}, "500,000", true},
        {349, 1615, {{1289, "3,000,000"}, {1615, "3,500,000"}}, "0", true},
        {354, 1615, {{1289, "70,000"}, {1615, "70,000"}}, "0", true},
        {351, 1615, {{1289, "100,000"}, {1615, "30,000"}, {1646, "90,000"}}, "0", true},
        // The restoration costs past the deposit leave nothing to recover.
        {351, 1646, {{1289, "100,000"}, {1615, "30,000"}, {1646, "90,000"}}, "0", true},
        {351, 1646, {{1289, "100,000"}, {1615, "30,000"}, {1646, "50,000"}}, "20,000", true},
        {351, 1646, {{1289, "0"}, {1615, "30,000"}, {1646, "90,000"}}, "0", true},
        // The amounts as OK reads them: full-width digits and spaces as typed; one OK will refuse
        // works out nothing.
        {351, 1646, {{1289, "１００，０００"}, {1615, "30,000"}, {1646, "90,000"}}, "0", true},
        {351, 1646, {{1289, " 100,000 "}, {1615, "３０，０００"}, {1646, "9,000"}}, "61,000", true},
        {351, 1646, {{1290, "5"}, {1289, "abc"}, {1615, "30,000"}, {1646, "90,000"}}, "5", false},
        {351, 1615, {{1290, "5"}, {1289, "100,000"}, {1615, "3o,000"}, {1646, "0"}}, "5", false},
        {349, 1615, {{1290, "5"}, {1289, "3,000,000"}, {1615, "2.5"}}, "5", false},
    };
    for (const Case& k : cases) {
        Ui().OnDialog(k.idd, [&](CDialogDriver& d) {
            for (auto [id, text] : k.texts) d.SetText(id, text);
            d.Dialog().SendMessage(WM_COMMAND, MAKEWPARAM(k.leave, EN_KILLFOCUS), 0);
            EXPECT_EQ(d.Text(1290), k.expected) << k.idd << "/" << k.leave;
            if (!k.worked) {
                d.Click(IDCANCEL);
                return;
            }
            const size_t before = Ui().MessageBoxes().size();
            NameTheAsset(d);
            d.Click(IDOK);
            EXPECT_EQ(Ui().MessageBoxes().size(), before) << k.idd << "/" << k.leave << ": " << Ui().LastMessageBoxText();
            if (!d.Dialog().IsEnded()) d.Click(IDCANCEL);
        });
        CZaiDialog dlg(AssetDialogFormById(k.idd), nullptr);
        dlg.m_flagCorp = 1;
        dlg.DoModal();
    }
    for (UINT idd : {347u, 465u, 357u}) {
        Ui().OnDialog(idd, [&](CDialogDriver& d) {
            EXPECT_EQ(d.IsEnabled(kAssetPetition), idd == 357) << idd;
            EXPECT_EQ(d.IsEnabled(kAssetFree), idd == 357) << idd;
            d.Click(IDCANCEL);
        });
        CZaiDialog dlg(AssetDialogFormById(idd), nullptr);
        dlg.m_flagCorp = 1;
        dlg.DoModal();
    }
    // 465: 申立 copies 回収済み残額; OK writes the company as the row's name.
    CStockItem2 row;
    row.kind = 30;
    CZaiKabarai kabarai;
    kabarai.m_texts = LoadAssetTexts(row, kabarai.PageField());
    Ui().OnDialog(465, [](CDialogDriver& d) {
        d.SetText(1244, "アコム");
        d.SetText(1128, "250,000");
        d.SetText(1130, "90,000");
        d.Click(IDOK);
    });
    ASSERT_EQ(kabarai.DoModal(), IDOK);
    ASSERT_TRUE(StoreAssetTexts(row, kabarai.PageField(), kabarai.m_texts));
    EXPECT_EQ(row.name, "アコム");
    EXPECT_EQ(AssetValuation(row), 340000);
}

// The frames the user sees around the fields, and the look-up buttons: pictures in 465, the
// template's words in 355 and 474.
TEST_F(InventoryPage, AssetDialogFramesAndLookUpButtons) {
    RegisterControlBitmaps();
    const CGroupBoxSeen petition{"自由財産拡張", {kAssetPetition, kAssetFree}, {}};
    struct Case {
        UINT idd;
        std::vector<CGroupBoxSeen> groups;
        bool pictures;
    } cases[] = {
        {355,
         {{"売掛先（貸付先）の情報", {1244, 1093, 1094, 1095, 1170, 1171, 1097, 1220, 1105, 1106}, {}},
          {"売掛金（貸付金）の詳細", {1017, 1126, 1183, 1590}, {}},
          petition},
         false},
        {474,
         {{"出資（積立）先の情報", {1244, 1093, 1094, 1095, 1170, 1171, 1105}, {}},
          {"出資金（積立金）の詳細", {1017, 1126, 1183, 1590}, {}},
          petition},
         false},
        {465,
         {{"売掛先（貸付先）の情報", {1244, 1094, 1095, 1170, 1171, 1097, 1220, 1105, 1106}, {}},
          {"過払金の詳細", {1017, 1760, 1127, 1128, 1129, 1759, 1130, 1183, 1590}, {}},
          {"いずれかを記入", {1128, 1129, 1759, 1130}, {}},
          petition},
         true},
        {351, {{"追加情報", {1244, 1094, 1096, 1105, 1583, 1584}, {}}, petition}, false},
    };
    for (const Case& k : cases) {
        Ui().OnDialog(k.idd, [&](CDialogDriver& d) {
            const std::vector<CGroupBoxSeen> seen = d.GroupBoxes();
            ASSERT_EQ(seen.size(), k.groups.size()) << k.idd;
            for (size_t i = 0; i < seen.size(); ++i) {
                EXPECT_EQ(seen[i].caption, k.groups[i].caption) << k.idd;
                EXPECT_EQ(seen[i].controls, k.groups[i].controls) << k.idd << " " << seen[i].caption;
            }
            if (k.idd != 351) {
                auto* postcode = dynamic_cast<CButton*>(d.Item(1095));
                auto* address = dynamic_cast<CButton*>(d.Item(1171));
                ASSERT_TRUE(postcode && address);
                EXPECT_EQ(postcode->HasBitmap(), k.pictures) << k.idd;
                EXPECT_EQ(address->HasBitmap(), k.pictures) << k.idd;
                EXPECT_EQ(d.Text(1095), k.pictures ? "〒" : "Button1") << k.idd;
                EXPECT_EQ(d.Text(1171), k.pictures ? "▼" : "Button2") << k.idd;
            }
            if (k.idd == 465) {
                EXPECT_TRUE(CUiDriver::SaveWindowImage(&d.Dialog(), CUiDriver::ScreenshotPath("asset-overpayment.png")));
            }
            d.Click(IDCANCEL);
        });
        CZaiDialog dlg(AssetDialogFormById(k.idd), nullptr);
        dlg.DoModal();
    }
}

// A negative amount would lower the estate's total: every asset dialog refuses it on OK.
TEST_F(InventoryPage, NegativeAmountsAreRefusedOnOk) {
    struct Case {
        UINT idd;
        std::vector<std::pair<int, const char*>> texts;
        int refused;
        const char* message;
    } cases[] = {
        // 351's recoverable amount computed below zero.
        {351, {{1289, "100,000"}, {1615, "30,000"}, {1646, "90,000"}, {1290, "-20,000"}}, 1290,
         "回収見込額にはマイナスの金額を入力できません。"},
        {465, {{1244, "甲社"}, {1130, "-100,000"}}, 1130, "回収見込額にはマイナスの金額を入力できません。"},
        {357, {{1093, "乙銀行"}, {1290, "10,000"}, {kAssetFree, "-1"}}, kAssetFree,
         "金額にはマイナスの金額を入力できません。"},
        {350, {{1093, "テレビ"}, {1126, "-5,000"}}, 1126, "回収見込額にはマイナスの金額を入力できません。"},
    };
    for (const Case& k : cases) {
        Ui().OnDialog(k.idd, [&](CDialogDriver& d) {
            for (auto [id, text] : k.texts) d.SetText(id, text);
            NameTheAsset(d);
            d.Click(IDOK);
            EXPECT_EQ(Ui().LastMessageBoxText(), k.message) << k.idd;
            EXPECT_FALSE(d.Dialog().IsEnded()) << k.idd;
            d.SetText(k.refused, "0");
            d.Click(IDOK);
        });
        std::unique_ptr<CZaiDialog> dlg;
        if (k.idd == CZaiOtherDlg::IDD)
            dlg = std::make_unique<CZaiOtherDlg>();
        else
            dlg = std::make_unique<CZaiDialog>(AssetDialogFormById(k.idd), nullptr);
        EXPECT_EQ(dlg->DoModal(), IDOK) << k.idd;
    }
}

TEST_F(InventoryPage, SortMenuAndScreenshot) {
    BankHost h(menu);
    CMenuBankZaisan& page = Open(h);
    const int deposits = IndexOfHeading(2);
    const char* names[] = {"う銀行", "あ銀行", "い銀行"};
    const LONGLONG books[] = {300, 100, 200};
    for (int i = 0; i < 3; ++i) {
        CStockItem2& r = *cust.stockItems[deposits + 1 + i];
        r.name = names[i];
        r.bookValue.amount = r.appraisedValue.amount = books[i];
        AddNextAddingRow(cust, deposits + 1 + i);
    }
    CStockItem2& over = *cust.stockItems[IndexOfHeading(30) + 1];
    over.name = "過払い先";
    over.appraisedValue.amount = 100000;
    AddNextAddingRow(cust, IndexOfHeading(30) + 1);
    cust.stockItems[0]->bookValue.amount = cust.stockItems[0]->appraisedValue.amount = 50000;
    ToggleAssetCategory(cust, deposits);
    page.UpdateList();
    page.m_grid.SetSelRow(RowOf(page, deposits + 1));
    Ui().AnswerPopupMenu(kSortAssetName);
    page.SendMessage(WM_COMMAND, IDC_FLXGRID_RCLICK, 0);
    CUiDriver::Pump();
    ASSERT_FALSE(Ui().PopupMenus().empty());
    EXPECT_EQ(Ui().PopupMenus().back().size(), 6u);
    EXPECT_EQ(cust.stockItems[deposits + 1]->name, "あ銀行");
    EXPECT_EQ(cust.stockItems[deposits + 3]->name, "う銀行");
    EXPECT_TRUE(cust.stockItems[deposits + 4]->IsAddingRow());
    // Over a heading no menu opens.
    page.m_grid.SetSelRow(RowOf(page, deposits));
    page.SendMessage(WM_COMMAND, IDC_FLXGRID_RCLICK, 0);
    CUiDriver::Pump();
    EXPECT_EQ(Ui().PopupMenus().size(), 1u);
    EXPECT_EQ(GridCell(page.m_grid, RowOf(page, IndexOfHeading(30)), 3), "100,000");
    EXPECT_EQ(GridCell(page.m_grid, (int)page.m_rowMap.size() + 1, 3), "150,600");
    ShotWide(h, page, "bankzaisan.png");
}

}  // namespace

// 1278 writes the case for the trustee program; with Shift held it takes an inventory in and the
// list shows what came.
TEST_F(InventoryPage, TheExchangeButtonExportsAndWithShiftImports) {
    std::vector<std::string> calls;
    const CBankruptcyServices saved = BankruptcyServices();
    BankruptcyServices().exportInventoryXml = [&](CCust&, CWnd*) { calls.push_back("export"); };
    BankruptcyServices().importInventoryXml = [&](CCust& c, CWnd*) {
        calls.push_back("import");
        c.stockItems[0]->bookValue.amount = 500;
        return true;
    };
    BankHost h(menu);
    CMenuBankZaisan& page = Open(h);
    CDialogDriver(page).Click(CMenuBankZaisan::IDC_EXCHANGE);
    AfxSetKeyHeldForTest(VK_SHIFT, true);
    CDialogDriver(page).Click(CMenuBankZaisan::IDC_EXCHANGE);
    AfxSetKeyHeldForTest(VK_SHIFT, false);
    BankruptcyServices() = saved;
    EXPECT_EQ(calls, (std::vector<std::string>{"export", "import"}));
    EXPECT_EQ(GridCell(page.m_grid, 1, 2), "500");
}

// An asset's amounts hold 64 bits: one beyond them is refused where it is typed and the row keeps
// what it held; full-width digits and spaces around the number read as the number; the largest
// amount is kept, and a recoverable amount worked out beyond 64 bits is refused in its own field.
TEST_F(InventoryPage, AmountsAnAssetCannotHoldAreRefusedWhereTheyAreTyped) {
    const CAssetDialogForm& form = AssetDialogFormById(349);
    struct Case {
        int id;
        const char* typed;
        bool taken;
        LONGLONG kept;  // the free property amount after OK
        const char* refusal = "数値が大きすぎます";
    } cases[] = {
        {kAssetFree, "9223372036854775808", false, 0},
        {kAssetFree, "99999999999999999999", false, 0},
        {kAssetFree, "９２２３３７２０３６８５４７７５８０８", false, 0},
        {kAssetFree, "１２，３４５", true, 12345},
        {kAssetFree, " 12,345 ", true, 12345},
        {kAssetFree, "9,223,372,036,854,775,807", true, LLONG_MAX},
        {1289, "9223372036854775808", false, 0},
        // Stored as the dialog read it: ten thousand yen, not 1.
        {kAssetFree, "1万", true, 10000},
        {kAssetFree, "１億２，３４５万円", true, 123450000},
        {kAssetFree, "1,00", false, 0, "整数を入力してください。"},
        {kAssetFree, "12a", false, 0, "整数を入力してください。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CStockItem2 row;
        row.kind = 2;
        Ui().Reset();
        bool ended = false;
        Ui().OnDialog(form.idd, [&](CDialogDriver& d) {
            d.SetText(c.id, c.typed);
            typedfield::LeaveField(d, c.id);
            EXPECT_TRUE(Ui().MessageBoxes().empty());
            NameTheAsset(d);
            d.Click(IDOK);
            ended = d.Dialog().IsEnded();
            if (!ended) {
                EXPECT_EQ(d.Text(c.id), c.typed);
                d.Click(IDCANCEL);
            }
        });
        CZaiDialog dlg(form, nullptr);
        dlg.m_texts = LoadAssetTexts(row, form);
        if (dlg.DoModal() == IDOK) {
            EXPECT_TRUE(StoreAssetTexts(row, form, dlg.m_texts, nullptr));
        }
        EXPECT_EQ(ended, c.taken);
        EXPECT_EQ(row.freePropertyAmount.amount, c.kept);
        if (!c.taken) {
            ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
            EXPECT_EQ(Ui().MessageBoxes()[0].text, c.refusal);
        }
    }
    // The secured claim's recoverable amount, worked out when the claim is left: the value less a
    // negative claim goes beyond 64 bits and is shown as it is; OK then refuses the negative claim.
    Ui().Reset();
    Ui().OnDialog(form.idd, [](CDialogDriver& d) {
        d.SetText(1289, "9223372036854775807");
        d.SetText(1615, "-1");
        d.Dialog().SendMessage(WM_COMMAND, MAKEWPARAM(1615, EN_KILLFOCUS), 0);
        EXPECT_EQ(d.Text(1290), "9223372036854775808");
        NameTheAsset(d);
        d.Click(IDOK);
        EXPECT_FALSE(d.Dialog().IsEnded());
        d.Click(IDCANCEL);
    });
    CZaiDialog dlg(form, nullptr);
    dlg.DoModal();
    ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
    EXPECT_EQ(Ui().MessageBoxes()[0].text, "被担保債権額にはマイナスの金額を入力できません。");
}

// Every amount box of the asset dialogs opened from the inventory's rows reads what OK takes: an
// amount beyond 32 bits is shown again in its groups when the box is left and taken on OK, with no
// word; full-width digits and spaces around the number read as the number.
TEST_F(InventoryPage, AnAssetsAmountBoxesReadWhatItsOkTakes) {
    struct Case {
        UINT idd;
        int id;
        const char* typed;
        const char* shown;  // when the box is left
    } cases[] = {
        {345, 1263, "99999999999999", "99,999,999,999,999"},
        {345, kAssetFree, "99999999999999", "99,999,999,999,999"},
        {345, 1263, "１２", "12"},
        {345, 1263, " 12 ", "12"},
        {349, 1289, "99999999999999", "99,999,999,999,999"},
        {349, 1290, "99999999999999", "99,999,999,999,999"},
        {349, 1615, "99999999999999", "99,999,999,999,999"},
        {349, kAssetFree, "9,223,372,036,854,775,807", "9,223,372,036,854,775,807"},
        {352, 1289, "99999999999999", "99,999,999,999,999"},
        {352, 1290, "99999999999999", "99,999,999,999,999"},
        {352, kAssetFree, "１２，３４５", "12,345"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.idd) + " " + std::to_string(c.id) + " " + c.typed);
        Ui().Reset();
        bool ended = false;
        Ui().OnDialog(c.idd, [&](CDialogDriver& d) {
            d.SetText(c.id, c.typed);
            typedfield::LeaveField(d, c.id);
            EXPECT_EQ(d.Text(c.id), c.shown);
            NameTheAsset(d);
            d.Click(IDOK);
            ended = d.Dialog().IsEnded();
            if (!ended) d.Click(IDCANCEL);
        });
        CZaiDialog dlg(AssetDialogFormById(c.idd), nullptr);
        dlg.DoModal();
        EXPECT_TRUE(ended);
        EXPECT_TRUE(Ui().MessageBoxes().empty());
    }
}

// An asset's name box left empty or blank is refused where it was typed, with the text kept: a row
// without a name stays the adding row, so an OK on it would log a registration of nothing and add a
// second adding row.
TEST_F(InventoryPage, AnAssetIsNotRegisteredWithoutItsName) {
    for (const CAssetDialogForm& form : AssetDialogs()) {
        const int box = AssetNameBox(form);
        if (!box) continue;
        CString label;
        for (const CAssetField& f : form.fields)
            if (f.id == box) label = f.label;
        label.Replace("：", "");
        for (const char* typed : {"", "  ", "　", " 　 ", "　\t　"}) {
            SCOPED_TRACE(std::to_string(form.idd) + " [" + typed + "]");
            Ui().Reset();
            bool ended = true;
            CString kept;
            Ui().OnDialog(form.idd, [&](CDialogDriver& d) {
                d.SetText(box, typed);
                d.Click(IDOK);
                ended = d.Dialog().IsEnded();
                kept = d.Text(box);
                if (!ended) d.Click(IDCANCEL);
            });
            std::unique_ptr<CZaiDialog> dlg;
            if (form.idd == CZaiOtherDlg::IDD)
                dlg = std::make_unique<CZaiOtherDlg>();
            else
                dlg = std::make_unique<CZaiDialog>(form, nullptr);
            EXPECT_EQ(dlg->DoModal(), IDCANCEL);
            EXPECT_FALSE(ended);
            EXPECT_EQ(kept, typed);
            ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
            EXPECT_EQ(Ui().MessageBoxes()[0].text, label + "は必ず記載してください。");
        }
    }
    // On the page, an adding row's dialog refused and cancelled leaves the row as it was.
    BankHost h(menu);
    CMenuBankZaisan& page = Open(h);
    const int deposits = IndexOfHeading(2);
    if (!cust.stockItems[deposits]->headingToggle) ToggleAssetCategory(cust, deposits);
    page.UpdateList();
    const INT_PTR rows = cust.stockItems.GetSize();
    page.m_grid.SetSelRow(RowOf(page, deposits + 1));
    Ui().Reset();
    Ui().OnDialog(357, [](CDialogDriver& d) {
        d.Click(IDOK);
        EXPECT_FALSE(d.Dialog().IsEnded());
        d.Click(IDCANCEL);
    });
    CDialogDriver(page).Click(CMenuBankZaisan::IDC_EDIT);
    EXPECT_EQ(cust.stockItems.GetSize(), rows);
    EXPECT_TRUE(cust.stockItems[deposits + 1]->IsAddingRow());
    EXPECT_EQ(cust.caseLog.Find("登録しました"), -1);
}

// A 過払金 row kept with its name but no company (written before the company named the row) opens
// with that name in the company box: an OK without a change keeps the row as it was listed.
TEST_F(InventoryPage, AnOverpaymentRowWithoutItsCompanyOpensWithItsName) {
    BankHost h(menu);
    CMenuBankZaisan& page = Open(h);
    const int heading = IndexOfHeading(30);
    ASSERT_GE(heading, 0);
    if (!cust.stockItems[heading]->headingToggle) ToggleAssetCategory(cust, heading);
    CStockItem2& row = *cust.stockItems[heading + 1];
    ASSERT_TRUE(row.IsAddingRow());
    row.name = "アコム";
    row.companyName = "";
    AddNextAddingRow(cust, heading + 1);
    page.UpdateList();
    const INT_PTR rows = cust.stockItems.GetSize();
    page.m_grid.SetSelRow(RowOf(page, heading + 1));
    Ui().Reset();
    bool ended = false;
    Ui().OnDialog(465, [&](CDialogDriver& d) {
        EXPECT_EQ(d.Text(1244), "アコム");
        d.Click(IDOK);
        ended = d.Dialog().IsEnded();
        if (!ended) d.Click(IDCANCEL);
    });
    CDialogDriver(page).Click(CMenuBankZaisan::IDC_EDIT);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(Ui().MessageBoxes().empty()) << Ui().LastMessageBoxText();
    EXPECT_EQ(cust.stockItems.GetSize(), rows);
    EXPECT_EQ(row.name, "アコム");
    EXPECT_EQ(row.companyName, "アコム");
}

// OK while an address aid is open beside the dialog: refused for the missing name with the aid kept,
// then taken with the aid closed.
TEST_F(InventoryPage, AnAssetsOkWithItsAddressAidOpen) {
    for (UINT idd : {355u, 465u, 474u}) {
        SCOPED_TRACE(idd);
        const CAssetDialogForm& form = AssetDialogFormById(idd);
        const int box = AssetNameBox(form);
        Ui().Reset();
        bool refusedOpen = false, ended = false;
        Ui().OnDialog(idd, [&](CDialogDriver& d) {
            d.SetText(1170, "東京都千代田区");
            d.Click(1171);
            EXPECT_FALSE(d.IsEnabled(1171));  // locked while the aid is open
            d.SetText(box, "");
            d.Click(IDOK);
            refusedOpen = !d.Dialog().IsEnded();
            d.SetText(box, "見本");
            d.Click(IDOK);
            ended = d.Dialog().IsEnded();
            if (!ended) d.Click(IDCANCEL);
        });
        std::unique_ptr<CZaiDialog> dlg = std::make_unique<CZaiDialog>(form, nullptr);
        EXPECT_EQ(dlg->DoModal(), IDOK);
        EXPECT_TRUE(refusedOpen);
        EXPECT_TRUE(ended);
    }
}
