// The claim dialogs: CItemInfo (history copy, walking, guarantor offer, usage list) for an ordinary
// case; CItemInfo2 with its claim-kind pages and CItemInfo3 for a trustee case.
#include "workflows/bankruptcy/dialogs/tests/BankruptcyTestSupport.h"

#include <string>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "workflows/bankruptcy/BankruptcyItems.h"
#include "workflows/bankruptcy/BankruptcyLists.h"
#include "workflows/bankruptcy/BankruptcyServices.h"
#include "workflows/bankruptcy/dialogs/ItemInfo.h"
#include "workflows/bankruptcy/dialogs/ItemInfo2.h"
#include "workflows/bankruptcy/dialogs/MenuBankList.h"
#include "common/TypedNumber.h"
#include "controls/tests/TypedFieldEdges.h"
#include "testing/DialogWalk.h"

namespace {

class ClaimDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        Ui().Reset();
        menu.cust = &cust;
        cust.Name = "破産太郎";
        CSaikens& a = AddTestClaim(cust, 1, "甲");
        a.recalculatedPrincipal = 345678;
        auto* loan = new CTrade;
        auto* line = new CTorihiki;
        line->kind = CTorihiki::kindBorrowing;
        line->date = CTime(2015, 4, 10, 0, 0, 0);
        line->amount = 200000;
        loan->lines.Add(line);
        auto* pay = new CTorihiki;
        pay->kind = CTorihiki::kindRepayment;
        pay->date = CTime(2016, 1, 5, 0, 0, 0);
        pay->amount = 15000;
        loan->lines.Add(pay);
        a.loans.Add(loan);
        AddTestClaim(cust, 2, "乙");
        AddTestClaim(cust, 3, "丙");
        RebuildItemsFromClaims(cust);
    }
    void TearDown() override {
        BankruptcyServices().readSpendText = nullptr;
        Ui().ExpectNoLeftovers();
    }
    CMenuBankList& OpenList(BankHost& h) {
        h.Select(1);
        return *h.PageAs<CMenuBankList>();
    }
    CCust cust;
    FakeMenu menu;
};

// A date an older version stored that names no day holds nobody on 次へ while it is left as it was;
// one typed so is refused where it was typed.
TEST_F(ClaimDialogs, ItemInfoLeavesAStoredDateNamingNoDayAsItWas) {
    cust.Bankruptcy.debtItems[0]->borrowDate = "2024/2/30";
    BankHost h(menu);
    CMenuBankList& list = OpenList(h);
    list.m_grid.SetSelRow(1);
    Ui().OnDialog(CItemInfo::IDD, [&](CDialogDriver& d) {
        EXPECT_EQ(d.Text(CItemInfo::IDC_FIRST), "2024/2/30");
        d.Click(CItemInfo::IDC_NEXT);
        EXPECT_EQ(d.Text(CItemInfo::IDC_NAME), "乙株式会社");
        EXPECT_TRUE(Ui().MessageBoxes().empty());
        d.SetText(CItemInfo::IDC_FIRST, "2027/13/5");
        d.Click(CItemInfo::IDC_NEXT);
        EXPECT_EQ(d.Text(CItemInfo::IDC_NAME), "乙株式会社");
        EXPECT_EQ(Ui().LastMessageBoxText(), "日付の指定が不正です");
        d.Click(IDCANCEL);
    });
    CDialogDriver(list).Click(CMenuBankList::IDC_DETAIL);
    EXPECT_EQ(cust.Bankruptcy.debtItems[0]->borrowDate, "2024/2/30");
}

TEST_F(ClaimDialogs, ItemInfoCopiesHistoryWalksAndOffersTheGuarantor) {
    BankruptcyServices().readSpendText = [] { return CString("生活費\r\n\r\n遊興費"); };
    CItem& first = *cust.Bankruptcy.debtItems[0];
    first.initialAmount = 0;
    first.currentAmount = 0;
    first.borrowDate = "";
    first.monthlyRepayment = 0;
    first.totalBorrowed = 0;
    first.hasGuarantor = 1;
    first.guarantorName = "保証花子";
    cust.Bankruptcy.debtItems[2]->excluded = 1;
    BankHost h(menu);
    CMenuBankList& list = OpenList(h);
    list.m_grid.SetSelRow(1);
    Ui().OnDialog(CItemInfo::IDD, [&](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "債権情報");
        EXPECT_EQ(d.Text(CItemInfo::IDC_NAME), "甲株式会社");
        EXPECT_EQ(d.Text(CItemInfo::IDC_ADDRESS), "東京都千代田区1-1");
        auto* spend = static_cast<CComboBox*>(d.Item(CItemInfo::IDC_SPEND));
        ASSERT_EQ(spend->GetCount(), 3);
        EXPECT_EQ(spend->GetLBText(2), "遊興費");
        EXPECT_FALSE(d.IsEnabled(CItemInfo::IDC_TAX_KIND));
        d.Click(CItemInfo::IDC_HISTORY_COPY);
        EXPECT_EQ(d.Text(CItemInfo::IDC_BORROWING), "200,000");
        EXPECT_EQ(d.Text(CItemInfo::IDC_BALANCE), "345,678");
        EXPECT_EQ(d.Text(CItemInfo::IDC_FIRST), FormatDateTime(CTime(2015, 4, 10, 0, 0, 0).GetTime(), 1));
        EXPECT_EQ(d.Text(CItemInfo::IDC_MONTHLY), "15,000");
        EXPECT_EQ(d.Text(CItemInfo::IDC_LAST_PAY_VAL), "15,000");
        // 公租公課 chosen: the tax fields open when the list closes.
        d.Select(CItemInfo::IDC_REASON, 3);
        d.Dialog().SendMessage(WM_COMMAND, MAKEWPARAM(CItemInfo::IDC_REASON, CBN_CLOSEUP), 0);
        EXPECT_TRUE(d.IsEnabled(CItemInfo::IDC_TAX_KIND));
        // 次へ stores the item (and offers its guarantor), skipping nothing to reach 乙.
        Ui().AnswerMessageBox(IDNO);
        d.Click(CItemInfo::IDC_NEXT);
        EXPECT_EQ(d.Text(CItemInfo::IDC_NAME), "乙株式会社");
        // The deleted 丙 is passed over: 次へ comes back to 甲.
        d.Click(CItemInfo::IDC_NEXT);
        EXPECT_EQ(d.Text(CItemInfo::IDC_NAME), "甲株式会社");
        Ui().AnswerMessageBox(IDYES);
        d.Click(IDOK);
    });
    CDialogDriver(list).Click(CMenuBankList::IDC_DETAIL);
    EXPECT_EQ(first.initialAmount, 200000);
    EXPECT_EQ(first.currentAmount, 345678);
    EXPECT_EQ(first.cause, "公租公課");
    EXPECT_EQ(first.version, 9);
    EXPECT_EQ(Ui().LastMessageBoxText(), "保証人'保証花子'を債権者一覧に登録できます。登録しますか？");
    // The accepted guarantor follows the edited item as a creditor of its own.
    ASSERT_EQ(cust.Bankruptcy.debtItems.GetSize(), 4);
    EXPECT_EQ(cust.Bankruptcy.debtItems[1]->kindText, "将来の求償権");
    EXPECT_EQ(cust.CreditList.GetSize(), 4);
    EXPECT_EQ(cust.CreditList[3]->credit.officialName, "保証花子");
}

TEST_F(ClaimDialogs, ItemInfoRefusesAnAmountBeyondItsField) {
    BankHost h(menu);
    CMenuBankList& list = OpenList(h);
    list.m_grid.SetSelRow(2);
    cust.Bankruptcy.debtItems[1]->currentAmount = 10;
    Ui().OnDialog(CItemInfo::IDD, [&](CDialogDriver& d) {
        d.SetText(CItemInfo::IDC_BALANCE, "99,999,999,999");
        d.Click(IDOK);
        // Refused where it was typed: the dialog stays on it.
        EXPECT_FALSE(d.Dialog().IsEnded());
        EXPECT_EQ(d.Text(CItemInfo::IDC_BALANCE), "99,999,999,999");
        d.Click(IDCANCEL);
    });
    CDialogDriver(list).Click(CMenuBankList::IDC_DETAIL);
    EXPECT_EQ(Ui().LastMessageBoxText(), "数値が大きすぎます");
    EXPECT_EQ(cust.Bankruptcy.debtItems[1]->currentAmount, 10);
}

// The claim's amounts over the edges of what the claim holds, in the claim dialog of a debtor, a
// claim-kind page and the unpaid wage entry: refused where they are typed, the claim left as it
// was; full-width digits and spaces around the number read as the number.
TEST_F(ClaimDialogs, AmountsTheClaimCannotHoldAreRefusedWhereTheyAreTyped) {
    CItem& item = *cust.Bankruptcy.debtItems[0];
    auto itemInfo = [this](const std::function<void()>& queue) {
        CItemInfo dlg;
        dlg.m_pCust = &cust;
        dlg.m_nIndex = 0;
        queue();
        dlg.DoModal();
    };
    CItem& tax = *cust.Bankruptcy.debtItems[1];
    tax.claimClass = 1;
    tax.subject = 1;
    auto taxPage = [this, &tax](const std::function<void()>& queue) {
        CItemInfo2 dlg(tax, cust);
        queue();
        dlg.DoModal();
    };
    // The first opening of the tax page settles its kind; the amounts are tried from there.
    Ui().OnDialog(CItemInfo2::IDD, [](CDialogDriver& d) { d.Click(IDCANCEL); });
    taxPage([] {});
    CString wage = "0";
    auto wageEntry = [&wage](const std::function<void()>& queue) {
        CMibaraiDlg dlg;
        dlg.m_date = "2026/3/15";
        dlg.m_amount = wage;
        queue();
        if (dlg.DoModal() == IDOK) wage = dlg.m_amount;
    };
    CItem& labour = *cust.Bankruptcy.debtItems[2];
    labour.claimClass = 1;
    labour.subject = 0;
    auto labourPage = [this, &labour](const std::function<void()>& queue) {
        CItemInfo2 dlg(labour, cust);
        queue();
        dlg.DoModal();
    };
    Ui().OnDialog(CItemInfo2::IDD, [](CDialogDriver& d) { d.Click(IDCANCEL); });
    labourPage([] {});
    auto page = [](CDialogDriver& d) -> CDialog& { return *static_cast<CItemInfo2&>(d.Dialog()).m_pPage; };
    using typedfield::Field;
    const Field fields[] = {
        {"現在の残高", CItemInfo::IDD, CItemInfo::IDC_BALANCE, itemInfo, [&item] { return (long long)item.currentAmount; }},
        {"月々の返済額", CItemInfo::IDD, CItemInfo::IDC_MONTHLY, itemInfo,
         [&item] { return (long long)item.monthlyRepayment; }},
        {"租税の滞納額", CItemInfo2::IDD, CItemTax::IDC_TOTAL, taxPage, [&tax] { return (long long)tax.currentAmount; },
         false, nullptr, false, nullptr, page, false},
        Field{"未払給与", CMibaraiDlg::IDD, CMibaraiDlg::IDC_AMOUNT, wageEntry,
              [&wage] { return (long long)kTypedYen.Value(wage); }}
            .As(typedfield::Kind::YenPositive),
        // Wages and retirement pay owed are never below nothing: a sign would lower the claim.
        Field{"基本給", CItemInfo2::IDD, 1532, labourPage, [&labour] { return (long long)labour.basicWage; }, false,
              nullptr, false, nullptr, page, false}
            .As(typedfield::Kind::YenPositive),
        Field{"退職金", CItemInfo2::IDD, 1533, labourPage, [&labour] { return (long long)labour.retirementAllowance; },
              false, nullptr, false, nullptr, page, false}
            .As(typedfield::Kind::YenPositive),
    };
    for (const Field& f : fields) typedfield::TryField(f, [this, &wage] {
        std::vector<BYTE> b = CaseBytes(cust);
        b.insert(b.end(), wage.GetString(), wage.GetString() + wage.GetLength());
        return b;
    });
}

// The claim-kind page alike: a stored date naming no day, left as it was, holds nobody on OK; one
// typed so is refused in its box.
TEST_F(ClaimDialogs, ItemPageLeavesAStoredDateNamingNoDayAsItWas) {
    CItem& item = *cust.Bankruptcy.debtItems[0];
    item.claimClass = 0;
    item.subject = 0;
    item.borrowDate = "2024/2/30";
    for (const char* typed : {(const char*)nullptr, "2027/13/5"}) {
        SCOPED_TRACE(typed ? typed : "left");
        Ui().Reset();
        bool ended = false;
        Ui().OnDialog(CItemInfo2::IDD, [&](CDialogDriver& d) {
            CDialogDriver page(*static_cast<CItemInfo2&>(d.Dialog()).m_pPage);
            EXPECT_EQ(page.Text(1023), "2024/2/30");
            if (typed) page.SetText(1023, typed);
            d.Click(IDOK);
            ended = d.Dialog().IsEnded();
            if (!ended) {
                d.Click(IDCANCEL);
            }
        });
        CItemInfo2 dlg(item, cust);
        dlg.DoModal();
        EXPECT_EQ(ended, typed == nullptr);
        EXPECT_EQ(Ui().MessageBoxes().empty(), typed == nullptr);
        EXPECT_EQ(item.borrowDate, "2024/2/30");
    }
}

TEST_F(ClaimDialogs, PagePerClassAndKind) {
    struct Case {
        int cls, kind, type;
        UINT page;
    } cases[] = {{0, 0, 0, 338}, {0, 1, 1, 339}, {0, 2, 2, 341}, {0, 3, 3, 340}, {0, 4, 4, 342}, {0, 9, 4, 342},
                 {1, 0, 5, 344}, {2, 1, 6, 343}, {1, 2, 7, 342}, {5, 0, 0, 338}};
    for (const Case& k : cases) {
        EXPECT_EQ(CItemInfo2::GetClaimPageType(k.cls, k.kind), k.type) << k.cls << "/" << k.kind;
        CItem& item = *cust.Bankruptcy.debtItems[0];
        item.claimClass = k.cls;
        item.subject = k.kind;
        Ui().OnDialog(CItemInfo2::IDD, [&](CDialogDriver& d) {
            auto& dlg = static_cast<CItemInfo2&>(d.Dialog());
            ASSERT_NE(dlg.m_pPage, nullptr);
            EXPECT_EQ(dlg.m_pPage->GetTemplateId(), k.page);
            d.Click(IDCANCEL);
        });
        CItemInfo2 dlg(item, cust);
        dlg.DoModal();
    }
}

TEST_F(ClaimDialogs, ClassSwitchCarriesSharedFieldsToTheLabourPage) {
    CItem& item = *cust.Bankruptcy.debtItems[0];
    item.claimClass = 0;
    item.subject = 0;
    Ui().OnDialog(CItemInfo2::IDD, [&](CDialogDriver& d) {
        auto& dlg = static_cast<CItemInfo2&>(d.Dialog());
        EXPECT_EQ(d.Text(CItemInfo2::IDC_NAME), "甲");
        CDialogDriver page(*dlg.m_pPage);
        page.SetText(1183, "引き継ぐ備考");
        page.Check(1395);
        d.Select(CItemInfo2::IDC_CLASS, 1);
        d.Dialog().SendMessage(WM_COMMAND, MAKEWPARAM(CItemInfo2::IDC_CLASS, CBN_CLOSEUP), 0);
        ASSERT_NE(dlg.m_pPage, nullptr);
        EXPECT_EQ(dlg.m_pPage->GetTemplateId(), (UINT)CItemWork::IDD);
        CDialogDriver work(*dlg.m_pPage);
        EXPECT_EQ(work.Text(1183), "引き継ぐ備考");
        EXPECT_TRUE(work.IsChecked(1395));
        EXPECT_FALSE(work.IsEnabled(1088));
        // The labour split: 300,000 a month, 1,000,000 retirement, 300,000 notice allowance.
        work.SetText(1532, "300,000");
        work.SetText(1533, "1,000,000");
        work.SetText(1534, "300,000");
        d.Click(IDOK);
    });
    CItemInfo2 dlg(item, cust);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(item.estatePart, 900000);
    EXPECT_EQ(item.priorityPart, 400000);
    EXPECT_EQ(item.currentAmount, 1300000);
    EXPECT_EQ(item.claimClass, 1);
    EXPECT_EQ(item.subject, 0);
    EXPECT_EQ(item.kindText, "労働債権");
    EXPECT_EQ(item.remarks, "引き継ぐ備考");
}

TEST_F(ClaimDialogs, LabourPageWindowTintAndOrder) {
    CItem& item = *cust.Bankruptcy.debtItems[0];
    item.claimClass = 1;
    item.subject = 0;
    item.referenceDate = FormatDate(CDate(2026, 6, 15));
    const CDate dates[] = {CDate(2026, 3, 16), CDate(2026, 2, 15), CDate(2026, 2, 16), CDate(2026, 3, 15)};
    for (const CDate& dt : dates) {
        auto* e = new CMibarai;
        e->periodStart = dt;
        e->amount = 100000;
        InsertUnpaidWage(item, e);
    }
    item.basicWage = 300000;
    Ui().OnDialog(CItemInfo2::IDD, [&](CDialogDriver& d) {
        auto& dlg = static_cast<CItemInfo2&>(d.Dialog());
        auto& work = static_cast<CItemWork&>(*dlg.m_pPage);
        // Oldest first; 15 Feb lies outside the window (four months), the others inside.
        EXPECT_EQ(GridCell(work.m_grid, 1, 0), FormatDate(CDate(2026, 2, 15)));
        work.m_grid.SetRow(1);
        work.m_grid.SetCol(0);
        EXPECT_EQ(work.m_grid.GetCell()->backColor, 0xFFFFFFu);
        work.m_grid.SetRow(2);
        EXPECT_EQ(work.m_grid.GetCell()->backColor, (COLORREF)RGB(255, 200, 200));
        // A new entry on an existing date goes before it.
        Ui().OnDialog(CMibaraiDlg::IDD, [](CDialogDriver& m) {
            EXPECT_EQ(m.Caption(), "未払給与の明細");
            m.SetText(CMibaraiDlg::IDC_DATE, FormatDate(CDate(2026, 3, 15)));
            m.SetText(CMibaraiDlg::IDC_AMOUNT, "50,000");
            m.SetText(CMibaraiDlg::IDC_REMARK, "追加分");
            m.Click(IDOK);
        });
        CDialogDriver(work).Click(CItemWork::IDC_ADD);
        EXPECT_EQ(item.unpaidWages[2]->remarks, "追加分");
        EXPECT_EQ(GridCell(work.m_grid, 3, 2), "追加分");
        dlg.MoveWindow(0, 0, 700, 560);
        SetProgramFolderForTest("");
        EXPECT_TRUE(CUiDriver::SaveWindowImage(&dlg, CUiDriver::ScreenshotPath("itemwork.png")));
        d.Click(IDOK);
    });
    CItemInfo2 dlg(item, cust);
    dlg.DoModal();
    // W = 16 Feb, 15 Mar (×2), 16 Mar = 350,000; P = 15 Feb = 100,000.
    EXPECT_EQ(item.estatePart, 350000);
    EXPECT_EQ(item.priorityPart, 100000);
}

// An unpaid-wage entry without its start date or with no amount is refused in its box with a word,
// never closed and dropped: the dialog stays open with the text as typed, and the list is as it was.
TEST_F(ClaimDialogs, WageEntryWithoutDateOrAmountIsRefusedInItsBox) {
    CItem& item = *cust.Bankruptcy.debtItems[0];
    item.claimClass = 1;
    item.subject = 0;
    const struct {
        const char* date;
        const char* amount;
        int box;
        const char* told;
    } cases[] = {
        {"", "50,000", CMibaraiDlg::IDC_DATE, "集計開始日を入力してください。"},
        {"2026/3/15", "", CMibaraiDlg::IDC_AMOUNT, "未払額を入力してください。"},
        {"2026/3/15", "0", CMibaraiDlg::IDC_AMOUNT, "未払額を入力してください。"},
        {"2026/3/15", "０", CMibaraiDlg::IDC_AMOUNT, "未払額を入力してください。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.date) + " / " + c.amount);
        Ui().Reset();
        Ui().OnDialog(CItemInfo2::IDD, [&](CDialogDriver& d) {
            auto& dlg = static_cast<CItemInfo2&>(d.Dialog());
            auto& work = static_cast<CItemWork&>(*dlg.m_pPage);
            Ui().OnDialog(CMibaraiDlg::IDD, [&](CDialogDriver& m) {
                m.SetText(CMibaraiDlg::IDC_DATE, c.date);
                m.SetText(CMibaraiDlg::IDC_AMOUNT, c.amount);
                m.Click(IDOK);
                EXPECT_FALSE(m.Dialog().IsEnded());
                EXPECT_EQ(m.Text(c.box), CString(c.box == CMibaraiDlg::IDC_DATE ? c.date : c.amount));
                m.Click(IDCANCEL);
            });
            CDialogDriver(work).Click(CItemWork::IDC_ADD);
            d.Click(IDCANCEL);
        });
        CItemInfo2 dlg(item, cust);
        dlg.DoModal();
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
        EXPECT_EQ(Ui().MessageBoxes()[0].text, CString(c.told));
        EXPECT_EQ(item.unpaidWages.GetSize(), 0);
    }
}

// The priority part is worked out from the two amounts as the page reads them when OK is pressed:
// full-width digits and spaces as typed, and nothing from an amount the page will refuse.
TEST_F(ClaimDialogs, TaxPriorityPartReadsTheAmountsAsTheirBoxes) {
    CItem& item = *cust.Bankruptcy.debtItems[0];
    item.claimClass = 1;
    item.subject = 1;
    struct {
        const char* total;
        const char* estate;
        const char* priority;  // as shown once the estate part is left
    } cases[] = {
        {" 100,000", "30,000", "70,000"},
        {"１００，０００", "３０，０００", "70,000"},
        {"100,000", "　３０，０００ ", "70,000"},
        {"99999999999999", "60,000", "5,000"},
        {"100,000", "abc", "5,000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.total) + " / " + c.estate);
        Ui().Reset();
        Ui().OnDialog(CItemInfo2::IDD, [&](CDialogDriver& d) {
            auto& dlg = static_cast<CItemInfo2&>(d.Dialog());
            CDialogDriver tax(*dlg.m_pPage);
            tax.SetText(CItemTax::IDC_PRIORITY, "5,000");
            tax.SetText(CItemTax::IDC_TOTAL, c.total);
            tax.SetText(CItemTax::IDC_ESTATE, c.estate);
            dlg.m_pPage->SendMessage(WM_COMMAND, MAKEWPARAM(CItemTax::IDC_ESTATE, EN_KILLFOCUS), 0);
            EXPECT_EQ(tax.Text(CItemTax::IDC_PRIORITY), CString(c.priority));
            d.Click(IDCANCEL);
        });
        CItemInfo2 dlg(item, cust);
        dlg.DoModal();
        EXPECT_TRUE(Ui().MessageBoxes().empty()) << CString(Ui().LastMessageBoxText());
    }
}

TEST_F(ClaimDialogs, TaxAndOtherParts) {
    CItem& item = *cust.Bankruptcy.debtItems[0];
    item.claimClass = 1;
    item.subject = 1;
    Ui().OnDialog(CItemInfo2::IDD, [&](CDialogDriver& d) {
        auto& dlg = static_cast<CItemInfo2&>(d.Dialog());
        CDialogDriver tax(*dlg.m_pPage);
        // The two parts, each framed with the rule that puts a tax into it.
        const std::vector<CGroupBoxSeen> groups = tax.GroupBoxes();
        ASSERT_EQ(groups.size(), 3u);
        EXPECT_EQ(groups[0].caption, "財団債権部分");
        EXPECT_EQ(groups[0].labels,
                  (std::vector<CString>{"基準日現在で具体的納期限未到達または具体的納期限から１年経過していない本税及びその延滞税等",
                                        "納付期限", "滞納額"}));
        EXPECT_EQ(groups[0].controls, (std::vector<int>{1115, 1116, CItemTax::IDC_ESTATE}));
        EXPECT_EQ(groups[1].caption, "優先債権部分");
        EXPECT_EQ(groups[1].labels, (std::vector<CString>{"基準日現在で具体的納期限から１年経過している本税及びその延滞税等",
                                                          "納付期限", "滞納額"}));
        EXPECT_EQ(groups[1].controls, (std::vector<int>{1117, 1118, CItemTax::IDC_PRIORITY}));
        EXPECT_EQ(groups[2].caption, "チェック欄");
        EXPECT_TRUE(CUiDriver::SaveWindowImage(&d.Dialog(), CUiDriver::ScreenshotPath("claim-tax-page.png")));
        EXPECT_FALSE(tax.IsEnabled(1090));
        tax.SelectString(CItemTax::IDC_KIND, "住民税（市区町村税）");
        tax.SetText(CItemTax::IDC_TOTAL, "100,000");
        tax.SetText(CItemTax::IDC_ESTATE, "30,000");
        dlg.m_pPage->SendMessage(WM_COMMAND, MAKEWPARAM(CItemTax::IDC_ESTATE, EN_KILLFOCUS), 0);
        EXPECT_EQ(tax.Text(CItemTax::IDC_PRIORITY), "70,000");
        tax.SetText(CItemTax::IDC_TOTAL, "120,000");
        d.Click(IDOK);
    });
    CItemInfo2 dlg(item, cust);
    dlg.DoModal();
    EXPECT_EQ(item.currentAmount, 120000);
    EXPECT_EQ(item.estatePart, 30000);
    EXPECT_EQ(item.priorityPart, 70000);
    EXPECT_EQ(item.kindText, "住民税（市区町村税）");
    EXPECT_EQ(item.cause, "公租公課");

    // その他 under the priority class: 区分 財団債権 moves the amount to the estate part.
    item.subject = 2;
    Ui().OnDialog(CItemInfo2::IDD, [&](CDialogDriver& d) {
        auto& dlg2 = static_cast<CItemInfo2&>(d.Dialog());
        CDialogDriver other(*dlg2.m_pPage);
        other.SetText(1221, "損害賠償");
        other.SetText(1108, "80,000");
        other.Select(CItemOther::IDC_CLASS, 2);
        d.Click(IDOK);
    });
    CItemInfo2 dlg2(item, cust);
    dlg2.DoModal();
    EXPECT_EQ(item.estatePart, 80000);
    EXPECT_EQ(item.priorityPart, 0);
    EXPECT_EQ(item.kindText, "損害賠償");
    EXPECT_EQ(item.claimClass, 1);
    EXPECT_EQ(item.subject, 2);
}

TEST_F(ClaimDialogs, SplitIntoSeveralClaimsThroughTheList) {
    cust.FlagCorva = 1;
    BankHost h(menu);
    CMenuBankList& list = OpenList(h);
    list.m_grid.SetSelRow(1);
    Ui().OnDialog(CItemInfo2::IDD, [](CDialogDriver& d) {
        EXPECT_TRUE(d.IsEnabled(CItemInfo2::IDC_SPLIT));
        d.Click(CItemInfo2::IDC_SPLIT);
    });
    Ui().OnDialog(CItemInfo3::IDD, [&](CDialogDriver& d) {
        Ui().OnDialog(CItemInfo2::IDD, [](CDialogDriver& add) {
            EXPECT_FALSE(add.IsEnabled(CItemInfo2::IDC_SPLIT));
            auto& dlg = static_cast<CItemInfo2&>(add.Dialog());
            CDialogDriver(*dlg.m_pPage).SetText(1108, "40,000");
            add.Click(IDOK);
        });
        d.Click(CItemInfo3::IDC_ADD);
        auto& three = static_cast<CItemInfo3&>(d.Dialog());
        EXPECT_EQ(three.m_grid.rows, 3);
        three.m_grid.SetSelRow(1);
        d.Click(CItemInfo3::IDC_DELETE);
        EXPECT_EQ(Ui().LastMessageBoxText(), "先頭は消すことができません");
        d.Click(IDOK);
    });
    CDialogDriver(list).Click(CMenuBankList::IDC_DETAIL);
    CItem& item = *cust.Bankruptcy.debtItems[0];
    EXPECT_TRUE(item.hasSubItems);
    ASSERT_EQ(item.subItems.GetSize(), 1);
    EXPECT_EQ(item.subItems[0]->currentAmount, 40000);
    EXPECT_EQ(item.subItems[0]->claimId, item.claimId);
}

}  // namespace

// The tax page's three amounts typed and confirmed: what the page stores, or the one refusal on the
// field that cannot hold its text (kept as typed, the claim as it was). No part is below nothing.
TEST_F(ClaimDialogs, TaxAmountsAreStoredAsReadOrRefusedOnTheirField) {
    CItem& item = *cust.Bankruptcy.debtItems[0];
    item.claimClass = 1;
    item.subject = 1;
    item.currentAmount = 11;
    item.estatePart = 5;
    item.priorityPart = 6;
    const char* const kWhole = "整数を入力してください。";
    const char* const kPositive = "正の整数を入力してください。";
    struct {
        const char* total;
        const char* estate;
        const char* priority;
        int refusedOn;        // 0: stored
        const char* refusal;  // the one message of a refusal
        int storedTotal, storedEstate, storedPriority;
    } cases[] = {
        {"100,000", "30,000", "70,000", 0, nullptr, 100000, 30000, 70000},
        {"１００，０００", " 30,000 ", "７０，０００", 0, nullptr, 100000, 30000, 70000},
        {"100,000", "30,000", "-5", CItemTax::IDC_PRIORITY, kPositive, 0, 0, 0},
        {"100,000", "-30,000", "130,000", CItemTax::IDC_ESTATE, kPositive, 0, 0, 0},
        {"-1", "0", "0", CItemTax::IDC_TOTAL, kPositive, 0, 0, 0},
        {"1,00", "0", "0", CItemTax::IDC_TOTAL, kWhole, 0, 0, 0},
        {"100,000", "30,00", "70,000", CItemTax::IDC_ESTATE, kWhole, 0, 0, 0},
        {"100,000", "30,000", "7万", 0, nullptr, 100000, 30000, 70000},
        {"100,000", "30,000", "4294967295", CItemTax::IDC_PRIORITY, "数値が大きすぎます", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.total) + " / " + c.estate + " / " + c.priority);
        Ui().Reset();
        item.currentAmount = 11;
        item.estatePart = 5;
        item.priorityPart = 6;
        bool ended = false;
        CString kept;
        Ui().OnDialog(CItemInfo2::IDD, [&](CDialogDriver& d) {
            auto& dlg = static_cast<CItemInfo2&>(d.Dialog());
            CDialogDriver tax(*dlg.m_pPage);
            tax.SetText(CItemTax::IDC_TOTAL, c.total);
            tax.SetText(CItemTax::IDC_ESTATE, c.estate);
            tax.SetText(CItemTax::IDC_PRIORITY, c.priority);
            d.Click(IDOK);
            ended = d.Dialog().IsEnded();
            if (ended) return;
            kept = tax.Text(c.refusedOn);
            d.Click(IDCANCEL);
        });
        CItemInfo2 dlg(item, cust);
        dlg.DoModal();
        EXPECT_EQ(ended, c.refusedOn == 0);
        if (c.refusedOn == 0) {
            EXPECT_TRUE(Ui().MessageBoxes().empty()) << CString(Ui().LastMessageBoxText());
            EXPECT_EQ(item.currentAmount, c.storedTotal);
            EXPECT_EQ(item.estatePart, c.storedEstate);
            EXPECT_EQ(item.priorityPart, c.storedPriority);
            continue;
        }
        const char* typed = c.refusedOn == CItemTax::IDC_TOTAL    ? c.total
                            : c.refusedOn == CItemTax::IDC_ESTATE ? c.estate
                                                                  : c.priority;
        EXPECT_EQ(kept, typed);
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
        EXPECT_EQ(Ui().MessageBoxes()[0].text, c.refusal);
        EXPECT_EQ(item.currentAmount, 11);
        EXPECT_EQ(item.estatePart, 5);
        EXPECT_EQ(item.priorityPart, 6);
    }
}

// Leaving the estate part works out the priority part only from figures that can be parts of the
// total: an estate part beyond it leaves the priority part as it was, never below nothing.
TEST_F(ClaimDialogs, TaxPriorityPartIsNeverWorkedOutBelowNothing) {
    CItem& item = *cust.Bankruptcy.debtItems[0];
    item.claimClass = 1;
    item.subject = 1;
    struct {
        const char* total;
        const char* estate;
        const char* priority;  // as shown once the estate part is left
    } cases[] = {
        {"100,000", "100,000", "0"},
        {"100,000", "100,001", "5,000"},
        {"0", "2,147,483,647", "5,000"},
        {"100,000", "-1", "5,000"},
        {"-1", "0", "5,000"},
        {"2147483647", "0", "2,147,483,647"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.total) + " / " + c.estate);
        Ui().Reset();
        Ui().OnDialog(CItemInfo2::IDD, [&](CDialogDriver& d) {
            auto& dlg = static_cast<CItemInfo2&>(d.Dialog());
            CDialogDriver tax(*dlg.m_pPage);
            tax.SetText(CItemTax::IDC_PRIORITY, "5,000");
            tax.SetText(CItemTax::IDC_TOTAL, c.total);
            tax.SetText(CItemTax::IDC_ESTATE, c.estate);
            dlg.m_pPage->SendMessage(WM_COMMAND, MAKEWPARAM(CItemTax::IDC_ESTATE, EN_KILLFOCUS), 0);
            EXPECT_EQ(tax.Text(CItemTax::IDC_PRIORITY), CString(c.priority));
            d.Click(IDCANCEL);
        });
        CItemInfo2 dlg(item, cust);
        dlg.DoModal();
        EXPECT_TRUE(Ui().MessageBoxes().empty()) << CString(Ui().LastMessageBoxText());
    }
}

// The labour page's 締日 is a day of a month and its 基準日 a date: one no month has is refused on
// its field with the text kept and the claim as it was; a day typed in full-width digits is kept as
// the day read.
TEST_F(ClaimDialogs, LabourClosingDayAndReferenceDateAreReadWhereTyped) {
    CItem& item = *cust.Bankruptcy.debtItems[0];
    item.claimClass = 1;
    item.subject = 0;
    const char* const kDays = "1 から 31 までの整数を入力してください。";
    const char* const kDate = "日付の指定が不正です";
    struct {
        const char* closing;
        const char* reference;
        int refusedOn;
        const char* refusal;
        const char* storedClosing;
    } cases[] = {
        {"２５", "2024/2/29", 0, nullptr, "25"},
        {"", "", 0, nullptr, ""},
        {" 31 ", "令和6年3月31日", 0, nullptr, "31"},
        {"32", "2024/3/1", CItemWork::IDC_CLOSING, kDays, nullptr},
        {"0", "2024/3/1", CItemWork::IDC_CLOSING, kDays, nullptr},
        {"末", "2024/3/1", CItemWork::IDC_CLOSING, "整数を入力してください。", nullptr},
        {"25", "2023/2/29", CItemWork::IDC_REFERENCE, kDate, nullptr},
        {"25", "2024/4/31", CItemWork::IDC_REFERENCE, kDate, nullptr},
        {"25", "2024/13/1", CItemWork::IDC_REFERENCE, kDate, nullptr},
        {"25", "きのう", CItemWork::IDC_REFERENCE, kDate, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.closing) + " / " + c.reference);
        Ui().Reset();
        item.closingDay = "10";
        item.referenceDate = "2020/1/1";
        item.basicWage = 1;
        bool ended = false;
        CString kept;
        Ui().OnDialog(CItemInfo2::IDD, [&](CDialogDriver& d) {
            auto& dlg = static_cast<CItemInfo2&>(d.Dialog());
            CDialogDriver work(*dlg.m_pPage);
            work.SetText(CItemWork::IDC_CLOSING, c.closing);
            work.SetText(CItemWork::IDC_REFERENCE, c.reference);
            work.SetText(1532, "300,000");
            d.Click(IDOK);
            ended = d.Dialog().IsEnded();
            if (ended) return;
            kept = work.Text(c.refusedOn);
            d.Click(IDCANCEL);
        });
        CItemInfo2 dlg(item, cust);
        dlg.DoModal();
        EXPECT_EQ(ended, c.refusedOn == 0);
        if (c.refusedOn == 0) {
            EXPECT_TRUE(Ui().MessageBoxes().empty()) << CString(Ui().LastMessageBoxText());
            EXPECT_EQ(item.closingDay, c.storedClosing);
            EXPECT_EQ(item.referenceDate, c.reference);
            EXPECT_EQ(item.basicWage, 300000);
            continue;
        }
        EXPECT_EQ(kept, c.refusedOn == CItemWork::IDC_CLOSING ? c.closing : c.reference);
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
        EXPECT_EQ(Ui().MessageBoxes()[0].text, c.refusal);
        EXPECT_EQ(item.closingDay, "10");
        EXPECT_EQ(item.referenceDate, "2020/1/1");
        EXPECT_EQ(item.basicWage, 1);
    }
}

// Another class or kind picked while the page holds a figure it cannot store: the refusal comes on
// that field and the page, with the class, stays as it was.
TEST_F(ClaimDialogs, ASwitchOfClassKeepsAPageWithAFigureItCannotHold) {
    CItem& item = *cust.Bankruptcy.debtItems[0];
    item.claimClass = 0;
    item.subject = 0;
    item.currentAmount = 7;
    Ui().OnDialog(CItemInfo2::IDD, [&](CDialogDriver& d) {
        auto& dlg = static_cast<CItemInfo2&>(d.Dialog());
        CDialogDriver loan(*dlg.m_pPage);
        loan.SetText(1108, "1,00");
        d.Select(CItemInfo2::IDC_CLASS, 1);
        d.Dialog().SendMessage(WM_COMMAND, MAKEWPARAM(CItemInfo2::IDC_CLASS, CBN_CLOSEUP), 0);
        EXPECT_EQ(dlg.m_pPage->GetTemplateId(), (UINT)CItemKariire::IDD);
        EXPECT_EQ(loan.Text(1108), "1,00");
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
        EXPECT_EQ(Ui().MessageBoxes()[0].text, "整数を入力してください。");
        EXPECT_EQ(item.currentAmount, 7);
        loan.SetText(1108, "1,000");
        d.Select(CItemInfo2::IDC_CLASS, 1);
        d.Dialog().SendMessage(WM_COMMAND, MAKEWPARAM(CItemInfo2::IDC_CLASS, CBN_CLOSEUP), 0);
        EXPECT_EQ(dlg.m_pPage->GetTemplateId(), (UINT)CItemWork::IDD);
        EXPECT_EQ(item.currentAmount, 1000);
        d.Click(IDCANCEL);
    });
    CItemInfo2 dlg(item, cust);
    dlg.DoModal();
}

// The split claim's 債権額 is the sum of its claims, worked out from the list: it shows the sum
// and takes no typing, as its creditor's name and address do not; a claim added shows in it.
TEST_F(ClaimDialogs, TheSplitClaimsTotalIsWorkedOutNotTyped) {
    CItem item;
    item.claimId = cust.Bankruptcy.debtItems[0]->claimId;
    item.currentAmount = 500000;
    item.hasSubItems = true;
    auto* nested = new CItem;
    nested->currentAmount = 70000;
    item.subItems.Add(nested);
    Ui().OnDialog(CItemInfo3::IDD, [&](CDialogDriver& d) {
        EXPECT_EQ(d.Text(CItemInfo3::IDC_TOTAL), "570,000");
        EXPECT_TRUE(DialogWalk::ShownTypingEdits(&d.Dialog()).empty());
        Ui().OnDialog(CItemInfo2::IDD, [](CDialogDriver& add) {
            auto& dlg = static_cast<CItemInfo2&>(add.Dialog());
            CDialogDriver(*dlg.m_pPage).SetText(1108, "30,000");
            add.Click(IDOK);
        });
        d.Click(CItemInfo3::IDC_ADD);
        EXPECT_EQ(d.Text(CItemInfo3::IDC_TOTAL), "600,000");
        d.Click(IDOK);
    });
    CItemInfo3 dlg(item, cust);
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

// A claim of a split claim is listed by its kind alone: 追加 refuses OK while the その他 page's 債権の種類
// is empty or blank (in either class), the text kept and no claim added; named, it is added.
TEST_F(ClaimDialogs, ASplitClaimOfAnotherKindIsNotAddedWithoutItsKind) {
    CItem item;
    item.claimId = cust.Bankruptcy.debtItems[0]->claimId;
    item.currentAmount = 500000;
    item.hasSubItems = true;
    const struct {
        int claimClass, kind;
    } others[] = {{0, 4}, {1, 2}};
    for (const auto& o : others)
        for (const char* typed : {"", "  ", "　", " 　 ", "　\t　", "損害賠償"}) {
            SCOPED_TRACE(std::to_string(o.claimClass) + " [" + typed + "]");
            Ui().Reset();
            const INT_PTR before = item.subItems.GetSize();
            const bool named = CString(typed) == "損害賠償";
            bool ended = false;
            CString kept;
            Ui().OnDialog(CItemInfo3::IDD, [&](CDialogDriver& d) {
                Ui().OnDialog(CItemInfo2::IDD, [&](CDialogDriver& add) {
                    auto& dlg = static_cast<CItemInfo2&>(add.Dialog());
                    if (o.claimClass) {
                        add.Select(CItemInfo2::IDC_CLASS, o.claimClass);
                        add.Dialog().SendMessage(WM_COMMAND, MAKEWPARAM(CItemInfo2::IDC_CLASS, CBN_CLOSEUP), 0);
                    }
                    add.Select(CItemInfo2::IDC_KIND, o.kind);
                    add.Dialog().SendMessage(WM_COMMAND, MAKEWPARAM(CItemInfo2::IDC_KIND, CBN_CLOSEUP), 0);
                    ASSERT_EQ(dlg.m_pPage->GetTemplateId(), (UINT)CItemOther::IDD);
                    CDialogDriver page(*dlg.m_pPage);
                    page.SetText(1221, typed);
                    page.SetText(1108, "30,000");
                    add.Click(IDOK);
                    ended = add.Dialog().IsEnded();
                    if (ended) return;
                    kept = page.Text(1221);
                    add.Click(IDCANCEL);
                });
                d.Click(CItemInfo3::IDC_ADD);
                d.Click(IDOK);
            });
            CItemInfo3(item, cust).DoModal();
            EXPECT_EQ(ended, named);
            if (named) {
                EXPECT_TRUE(Ui().MessageBoxes().empty()) << CString(Ui().LastMessageBoxText());
                ASSERT_EQ(item.subItems.GetSize(), before + 1);
                EXPECT_EQ(item.subItems[before]->GetKindText(false), "損害賠償");
                continue;
            }
            EXPECT_EQ(kept, CString(typed));
            ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
            EXPECT_EQ(Ui().MessageBoxes()[0].text, "債権の種類は必ず記載してください。");
            EXPECT_EQ(item.subItems.GetSize(), before);
        }
}
