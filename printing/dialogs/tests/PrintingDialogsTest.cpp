// The printer chooser and the address-label dialogs, driven as the user would, printing into PDF
// files that are read back.
#include <gtest/gtest.h>

#include "core/CodePage.h"
#include "gui/PrintPageDC.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Demand.h"
#include "model/Item.h"
#include "printing/dialogs/DirectPrintouts.h"

#include <fstream>
#include <iterator>
#include "printing/CreditorList.h"
#include "printing/dialogs/Atena.h"
#include "printing/dialogs/PrinterChooser.h"
#include "printing/dialogs/tests/PrintoutSupport.h"
#include "testing/TempFolder.h"
#include "testing/UiDriver.h"

namespace {


class PrintingDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterPrintingDialogsResources();
        folders.otherFolder = dir.Path();
        folders.templateFolder = dir.Path();
        folders.docFolder = dir.Path();
        wait = 3;
        PrintingHooks().waitForWord = [this] { return wait; };
        PrintingHooks().setWaitForWord = [this](int w) { wait = w; };
        PrintingHooks().labelPointSize = [] { return 100; };
    }
    void WriteSheets(int count) {
        CLabelList list;
        for (int i = 0; i < count; ++i) {
            list.push_back(std::make_unique<CLabel>());
            if (i == 0) list[0]->name = "A4 12面";
            else list[(size_t)i]->name.Format("用紙%d", i + 1);
        }
        ASSERT_TRUE(WritePaperList(PaperListPath(), list));
    }
    static void AddClaim(CCust& cust, int k) {
        auto* s = new CSaikens;
        s->claimId = k;
        s->credit.shortName.Format("債権者%d", k);
        s->credit.officialName.Format("株式会社債権者%d", k);
        s->credit.postalCode.Format("100-%04d", k);
        s->credit.address1.Format("東京都千代田区丸の内%d-1", k);
        cust.CreditList.Add(s);
    }
    static CListBox* List(CDialogDriver& d) { return static_cast<CListBox*>(d.Item(CAtena::IDC_LIST)); }

    TempFolder dir;
    CAppFolders folders;
    CServiceOverride<CAppFolders> useFolders{folders};
    int wait = 3;
};

}  // namespace

TEST_F(PrintingDialogs, ChooserStartsFromTheDefaultPrinterEachTime) {
    Ui().AnswerPrintDialog("");
    EXPECT_EQ(ChoosePrinter(12, 2), nullptr);
    ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
    EXPECT_EQ(Ui().LastMessageBoxText(), "印刷を中止しました。");

    Ui().AnswerPrintDialog(PrintoutPath("chooser.pdf"));
    auto dc = ChoosePrinter(9, 1);
    ASSERT_NE(dc, nullptr);
    EXPECT_TRUE(dc->IsPrinting());
    ASSERT_EQ(Ui().PrintDialogsShown().size(), 2u);
    EXPECT_EQ(Ui().PrintDialogsShown()[0].paperSize, 12);
    EXPECT_EQ(Ui().PrintDialogsShown()[0].orientation, 2);
    EXPECT_EQ(Ui().PrintDialogsShown()[0].copies, 1);
    EXPECT_EQ(Ui().PrintDialogsShown()[1].paperSize, 9);
    EXPECT_EQ(Ui().PrintDialogsShown()[1].orientation, 1);
    EXPECT_TRUE(Ui().PrintDialogsShown()[1].outputPdf.IsEmpty());  // nothing carried over
    EXPECT_EQ(Ui().MessageBoxes().size(), 1u);
}

TEST_F(PrintingDialogs, CreditorLabelsOnTheDefaultSheet) {
    WriteSheets(1);
    CCust cust;
    cust.Name = "甲野太郎";
    for (int k = 1; k <= 9; ++k) AddClaim(cust, k);
    const CString pdf = PrintoutPath("labels.pdf");
    Ui().AnswerPrintDialog(pdf);
    Ui().OnDialog(CAtena::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "宛名印刷");
        EXPECT_EQ(d.Text(CAtena::IDC_SHEET), "A4 12面");
        EXPECT_EQ(List(d)->GetCount(), 10);  // nine creditors and 債務者
        for (int i = 0; i < 9; ++i) List(d)->SetSel(i, TRUE);
        d.SetText(CAtena::IDC_START_ROW, "3");
        d.SetText(CAtena::IDC_START_COLUMN, "2");
        EXPECT_EQ(d.Text(CAtena::IDC_ORDER), "横に配置");
        CUiDriver::SaveWindowImage(&d.Dialog(), CUiDriver::ScreenshotPath("atena.png"));
        d.Click(IDOK);
    });
    CAtena dlg;
    dlg.m_pCust = &cust;
    dlg.m_nMode = kModeCommon;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(Ui().PrintDialogsShown().size(), 1u);
    EXPECT_EQ(Ui().PrintDialogsShown()[0].paperSize, 9);
    if (!HavePdfPeer()) GTEST_SKIP() << "pdftotext is not installed";
    const auto words = ReadPdfWords(pdf);
    const PdfWord* first = FindWord(words, "100-0001");
    const PdfWord* second = FindWord(words, "100-0002");
    const PdfWord* third = FindWord(words, "100-0003");
    ASSERT_TRUE(first && second && third);
    EXPECT_GT(first->x, second->x);  // the second column of row 3, then the first column of row 4
    EXPECT_GT(second->y, first->y);
    EXPECT_NEAR(third->y, second->y, 1.0);
    EXPECT_GT(third->x, second->x);
    for (int k = 1; k <= 9; ++k) EXPECT_TRUE(FindWord(words, CString::Printf("100-%04d", k))) << k;
    EXPECT_TRUE(FindWord(words, "株式会社債権者1"));
    EXPECT_FALSE(FindWord(words, "甲野太郎"));
}

TEST_F(PrintingDialogs, SheetButtonsAndChecks) {
    WriteSheets(2);
    CCust cust;
    AddClaim(cust, 1);
    cust.CreditList[0]->credit.branchName = "本店営業部";
    CAtena dlg;
    dlg.m_pCust = &cust;
    Ui().OnDialog(CAtena::IDD, [](CDialogDriver& d) {
        // Register a sheet: it goes to the end, nothing is selected afterwards.
        Ui().OnDialog(CPaperDefine::IDD, [](CDialogDriver& p) {
            EXPECT_EQ(p.Caption(), "ラベル用紙の定義");
            EXPECT_TRUE(p.IsEnabled(CPaperDefine::IDC_WIDTH));
            EXPECT_FALSE(p.IsEnabled(CPaperDefine::IDC_TEMPLATE));
            EXPECT_EQ(p.Text(CPaperDefine::IDC_WAIT), "3");
            p.Check(CPaperDefine::IDC_VIA_WORD);
            EXPECT_FALSE(p.IsEnabled(CPaperDefine::IDC_WIDTH));
            EXPECT_TRUE(p.IsEnabled(CPaperDefine::IDC_BROWSE));
            Ui().AnswerFileDialog("/somewhere/else/LABEL.rtf");
            p.Click(CPaperDefine::IDC_BROWSE);
            EXPECT_EQ(p.Text(CPaperDefine::IDC_TEMPLATE), "LABEL.rtf");
            p.SetText(CPaperDefine::IDC_NAME, "ワード用");
            p.SetText(CPaperDefine::IDC_WAIT, "7");
            CUiDriver::SaveWindowImage(&p.Dialog(), CUiDriver::ScreenshotPath("paperdefine.png"));
            p.Click(IDOK);
        });
        d.Click(CAtena::IDC_REGISTER);
        EXPECT_EQ(static_cast<CComboBox*>(d.Item(CAtena::IDC_SHEET))->GetCount(), 3);
        EXPECT_EQ(static_cast<CComboBox*>(d.Item(CAtena::IDC_SHEET))->GetCurSel(), -1);
        d.Click(CAtena::IDC_DETAILS);
        EXPECT_EQ(Ui().LastMessageBoxText(), "詳細をみたい用紙を選んでください");
        d.Click(CAtena::IDC_DELETE);
        EXPECT_EQ(Ui().LastMessageBoxText(), "削除したい用紙定義を選んでください");

        // Details of the second sheet: a zero width is refused, then changed.
        d.Select(CAtena::IDC_SHEET, 1);
        Ui().OnDialog(CPaperDefine::IDD, [](CDialogDriver& p) {
            EXPECT_EQ(p.Text(CPaperDefine::IDC_WIDTH), "83.8");
            p.SetText(CPaperDefine::IDC_WIDTH, "0");
            p.Click(IDOK);
            EXPECT_EQ(Ui().LastMessageBoxText(), "ラベルの幅と高さには０より大きい値を入力してください。");
            EXPECT_FALSE(p.Dialog().IsEnded());
            p.SetText(CPaperDefine::IDC_WIDTH, "90");
            p.SetText(CPaperDefine::IDC_NAME, "広い用紙");
            p.Click(IDOK);
        });
        d.Click(CAtena::IDC_DETAILS);

        // Delete the first sheet after Yes.
        d.Select(CAtena::IDC_SHEET, 0);
        Ui().AnswerMessageBox(IDYES);
        d.Click(CAtena::IDC_DELETE);
        EXPECT_EQ(Ui().LastMessageBoxText(), "A4 12面を削除してもよろしいですか");

        // 支店名も印刷 rebuilds the list with the branch shown, which clears the choice.
        List(d)->SetSel(0, TRUE);
        d.Check(CAtena::IDC_PRINT_BRANCH);
        EXPECT_EQ(List(d)->GetText(0), "債権者1 本店営業部");
        EXPECT_EQ(List(d)->GetSelCount(), 0);
        List(d)->SetSel(1, TRUE);
        d.Check(CAtena::IDC_PRINT_BRANCH, false);
        EXPECT_EQ(List(d)->GetText(0), "債権者1");
        EXPECT_EQ(List(d)->GetSelCount(), 0);

        d.Select(CAtena::IDC_SHEET, 0);
        d.Click(CAtena::IDC_SELECT_ALL);
        EXPECT_EQ(List(d)->GetSelCount(), 2);

        // Copies 0 is refused; the dialog stays open.
        d.SetText(CAtena::IDC_COPIES, "0");
        d.Click(IDOK);
        EXPECT_EQ(Ui().LastMessageBoxText(), "1 から 99 までの整数を入力してください。");
        EXPECT_FALSE(d.Dialog().IsEnded());
        d.SetText(CAtena::IDC_COPIES, "1");
        d.SetText(CAtena::IDC_START_COLUMN, "3");  // the sheet has two columns
        d.Click(IDOK);
        EXPECT_EQ(Ui().LastMessageBoxText(), "1 から 2 までの整数を入力してください。");
        EXPECT_FALSE(d.Dialog().IsEnded());

        // OK with a sheet but no addressee closes the dialog without printing.
        d.SetText(CAtena::IDC_START_COLUMN, "1");
        List(d)->SetSel(0, FALSE);
        List(d)->SetSel(1, FALSE);
        const size_t boxes = Ui().MessageBoxes().size();
        d.Click(IDOK);
        EXPECT_TRUE(d.Dialog().IsEnded());
        EXPECT_EQ(Ui().MessageBoxes().size(), boxes);
        EXPECT_TRUE(Ui().PrintDialogsShown().empty());
    });
    dlg.DoModal();
    EXPECT_EQ(wait, 7);
    CLabelList saved;
    ASSERT_EQ(ReadPaperList(PaperListPath(), saved), PaperListRead::ok);
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0]->name, "広い用紙");
    EXPECT_EQ(saved[0]->width, 90.0);
    EXPECT_EQ(saved[1]->name, "ワード用");
    EXPECT_EQ(saved[1]->outputMode, 1);
    EXPECT_EQ(saved[1]->templateFile, "LABEL.rtf");
}

// A label sheet's sizes and the word processor's wait as a clerk may type them: letters, a sign or a
// fraction of a second are refused in the definition with one message and the text kept; full-width
// digits are read as the number typed.
TEST_F(PrintingDialogs, PaperDefinitionRefusesWhatItsSizesCannotHold) {
    struct {
        int id;
        bool viaWord;
        const char* typed;
        const char* refusal;  // nullptr: taken
    } cases[] = {
        {CPaperDefine::IDC_WIDTH, false, "8o.5", "数値を入力してください。"},
        {CPaperDefine::IDC_HEIGHT, false, "-42", "数値を入力してください。"},
        {CPaperDefine::IDC_GAP, false, "1e3", "数値を入力してください。"},
        {CPaperDefine::IDC_WIDTH, false, "９０．５", nullptr},
        {CPaperDefine::IDC_WAIT, true, "abc", "整数を入力してください。"},
        {CPaperDefine::IDC_WAIT, true, "1.5", "整数を入力してください。"},
        // The wait after each label: the program waits that long per label, so a day of it is refused.
        {CPaperDefine::IDC_WAIT, true, "-3", "0 から 30 までの整数を入力してください。"},
        {CPaperDefine::IDC_WAIT, true, "2147483647", "0 から 30 までの整数を入力してください。"},
        {CPaperDefine::IDC_WAIT, true, "100000", "0 から 30 までの整数を入力してください。"},
        {CPaperDefine::IDC_WAIT, true, "31", "0 から 30 までの整数を入力してください。"},
        {CPaperDefine::IDC_WAIT, true, "", "整数を入力してください。"},
        {CPaperDefine::IDC_WAIT, true, "９", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Ui().Reset();
        CPaperDefine dlg;
        CLabel sheet;
        sheet.name = "A4";
        sheet.width = 83.8, sheet.height = 42.3;
        sheet.templateFile = "LABEL.rtf";
        dlg.FromSheet(sheet, 3);
        Ui().OnDialog(CPaperDefine::IDD, [&](CDialogDriver& p) {
            if (c.viaWord) p.Check(CPaperDefine::IDC_VIA_WORD);
            p.SetText(c.id, c.typed);
            p.Click(IDOK);
            if (!c.refusal) return;
            EXPECT_FALSE(p.Dialog().IsEnded());
            EXPECT_EQ(p.Text(c.id), CString(c.typed));
            p.Click(IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), c.refusal ? IDCANCEL : IDOK);
        if (c.refusal) {
            ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
            EXPECT_EQ(Ui().MessageBoxes()[0].text, CString(c.refusal));
            continue;
        }
        EXPECT_TRUE(Ui().MessageBoxes().empty()) << CString(Ui().LastMessageBoxText());
        CLabel out;
        dlg.ToSheet(out);
        if (c.viaWord) {
            EXPECT_EQ(dlg.m_nWait, 9);
        } else {
            EXPECT_EQ(out.width, 90.5);
        }
    }
}

TEST_F(PrintingDialogs, EmptySheetListClosesWithoutPrinting) {
    CCust cust;
    AddClaim(cust, 1);
    CAtena dlg;
    dlg.m_pCust = &cust;
    Ui().OnDialog(CAtena::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(static_cast<CComboBox*>(d.Item(CAtena::IDC_SHEET))->GetCount(), 0);
        d.Click(CAtena::IDC_SELECT_ALL);
        d.Click(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(Ui().PrintDialogsShown().empty());
}

TEST_F(PrintingDialogs, CommonCreditorListIntoPdf) {
    CCust cust;
    cust.Name = "甲野太郎";
    const int amounts[3][3] = {{1000000, 0, 800000}, {0, 50000, 40000}, {300000, 0, 0}};
    for (int k = 0; k < 3; ++k) {
        AddClaim(cust, k + 1);
        cust.CreditList[k]->claimedPrincipal = amounts[k][0];
        cust.CreditList[k]->heardAmount = amounts[k][1];
        cust.CreditList[k]->recalculatedPrincipal = amounts[k][2];
    }
    const CString pdf = PrintoutPath("creditors.pdf");
    Ui().AnswerPrintDialog(pdf);
    auto dc = ChoosePrinter(9, 2);
    ASSERT_TRUE(dc);
    {
        CDCPrintPage page(*dc);
        ASSERT_TRUE(PrintCommonCreditorList(page, cust));
    }
    dc.reset();
    if (!HavePdfPeer()) GTEST_SKIP() << "pdftotext is not installed";
    const auto words = ReadPdfWords(pdf);
    EXPECT_TRUE(FindWord(words, "約50,000"));
    EXPECT_TRUE(FindWord(words, "1,000,000"));
    EXPECT_TRUE(FindWord(words, "300,000"));
    EXPECT_TRUE(FindWord(words, "債権者2"));
}

TEST_F(PrintingDialogs, WordDocumentOfFiveLabels) {
    WriteSheets(1);
    CCust cust;
    for (int k = 1; k <= 5; ++k) AddClaim(cust, k);
    CString opened;
    PrintingHooks().openDocument = [&](const CString& path) {
        opened = path;
        return 42;
    };
    std::vector<int> pauses;
    PrintingHooks().pause = [&](int s) { pauses.push_back(s); };
    Ui().OnDialog(CAtena::IDD, [](CDialogDriver& d) {
        for (int i = 0; i < 5; ++i) List(d)->SetSel(i, TRUE);
        d.Check(CAtena::IDC_WORD_DOCUMENT);
        d.Click(IDOK);
    });
    CAtena dlg;
    dlg.m_pCust = &cust;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    PrintingHooks().openDocument = nullptr;
    PrintingHooks().pause = nullptr;
    EXPECT_EQ(opened, dir.Path() + "/ATENA.RTF");
    EXPECT_EQ(pauses, std::vector<int>({2}));
    std::ifstream in(dir / "ATENA.RTF", std::ios::binary);
    const std::string rtf((std::istreambuf_iterator<char>(in)), {});
    std::ofstream(ToNativePath(PrintoutPath("atena.rtf")), std::ios::binary) << rtf;
    for (int k = 1; k <= 5; ++k) EXPECT_NE(rtf.find(CString::Printf("100-%04d", k).GetString()), std::string::npos);
    size_t rows = 0;
    for (size_t at = rtf.find("\\row "); at != std::string::npos; at = rtf.find("\\row ", at + 1)) ++rows;
    EXPECT_EQ(rows, 3u);
    EXPECT_TRUE(Ui().PrintDialogsShown().empty());
}

TEST_F(PrintingDialogs, DebtorLabelsThreeCopies) {
    WriteSheets(1);
    CCust debtors[3];
    CCustPtrArray list;
    for (int k = 0; k < 3; ++k) {
        debtors[k].Name.Format("債務者%d", k + 1);
        debtors[k].Postcode.Format("200-%04d", k + 1);
        debtors[k].Address1 = "横浜市中区";
        debtors[k].sendToPostcode = "999-9999";  // the delivery address is not used here
        list.Add(&debtors[k]);
    }
    CDebtorAccess access;
    access.custList = &list;
    CServiceOverride<CDebtorAccess> useAccess(access);
    const CString pdf = PrintoutPath("debtor-labels.pdf");
    Ui().AnswerPrintDialog(pdf);
    Ui().OnDialog(CAtenaCust::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "宛名印刷");
        EXPECT_EQ(List(d)->GetCount(), 3);
        d.Check(CAtenaCust::IDC_TARGET_IN_ARREARS);
        EXPECT_EQ(List(d)->GetCount(), 0);
        d.Check(CAtenaCust::IDC_TARGET_ALL);
        d.Click(CAtenaCust::IDC_SELECT_ALL);
        d.SetText(CAtenaCust::IDC_COPIES, "3");
        CUiDriver::SaveWindowImage(&d.Dialog(), CUiDriver::ScreenshotPath("atenacust.png"));
        d.Click(IDOK);
    });
    CAtenaCust dlg;
    dlg.m_month = CDate(2026, 12, 1);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    if (!HavePdfPeer()) GTEST_SKIP() << "pdftotext is not installed";
    const auto words = ReadPdfWords(pdf);
    int labels = 0;
    for (const PdfWord& w : words) labels += w.text.Find("200-000") == 0;
    EXPECT_EQ(labels, 9);
    EXPECT_FALSE(FindWord(words, "999-9999"));
    EXPECT_TRUE(FindWord(words, "債務者1"));
}

// 滞納 and 未発行 look at billing, which lies beyond the head the debtor list reads at the start: the
// cases are read from their files, and the list stays as it was.
TEST_F(PrintingDialogs, DebtorLabelTargetsReadCasesListedHeaderOnly) {
    WriteSheets(1);
    CCustPtrArray list;
    const char* names[] = {"滞納一郎", "払済二郎"};
    for (int k = 0; k < 2; ++k) {
        CCust c;
        c.Name = names[k];
        c.filePath = dir.Path(k ? "B.CUS" : "A.CUS");
        c.Demand.feeBillingFlag = 1;
        auto* b = new CBillMonth;
        b->billMonth = CDate(2026, 12, 1);
        b->PayLimit = CDate(2026, 12, 10);
        if (k) b->state |= CBillMonth::kPaid;
        c.Demand.bills.Add(b);
        ASSERT_TRUE(c.SaveToFile());
        auto* entry = new CCust;
        ASSERT_TRUE(entry->LoadHeader(c.filePath));
        list.Add(entry);
    }
    CDebtorAccess access;
    access.custList = &list;
    CServiceOverride<CDebtorAccess> useAccess(access);
    PrintingHooks().today = [] { return CDate(2026, 12, 15); };
    Ui().OnDialog(CAtenaCust::IDD, [](CDialogDriver& d) {
        d.Check(CAtenaCust::IDC_TARGET_IN_ARREARS);
        ASSERT_EQ(List(d)->GetCount(), 1);
        CString name;
        List(d)->GetText(0, name);
        EXPECT_EQ(name, "滞納一郎");
        d.Click(IDCANCEL);
    });
    CAtenaCust dlg;
    dlg.m_month = CDate(2026, 12, 1);
    dlg.DoModal();
    PrintingHooks().today = nullptr;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        EXPECT_TRUE(list[i]->IsHeaderOnly());
        delete list[i];
    }
}

TEST_F(PrintingDialogs, CourtListsIntoPdf) {
    CCust cust;
    cust.Name = "甲野太郎";
    for (int i = 1; i <= 30; ++i) {
        AddClaim(cust, i);
        auto* item = new CItem;
        item->claimId = i;
        item->currentAmount = 10000 * i;
        item->totalBorrowed = 20000 * i;
        item->cause = "現金の借入れ";
        item->excluded = i == 2 || i == 5;
        cust.Bankruptcy.debtItems.Add(item);
    }
    const struct {
        CourtListLayout layout;
        const char* file;
    } layouts[] = {{CourtListLayout::tokyo, "court-tokyo.pdf"},
                   {CourtListLayout::osaka, "court-osaka.pdf"},
                   {CourtListLayout::yokohama, "court-yokohama.pdf"}};
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.file);
        cust.flags = 0;
        const CString pdf = PrintoutPath(l.file);
        Ui().AnswerPrintDialog(pdf);
        PrintCourtCreditorListOfCase(cust, l.layout, nullptr);
        EXPECT_EQ(cust.flags & 0x1000u, 0x1000u);
        EXPECT_TRUE(cust.IsModified());
        if (!HavePdfPeer()) continue;
        const auto words = ReadPdfWords(pdf);
        // The court's list names the creditors as registered.
        EXPECT_TRUE(FindWord(words, "株式会社債権者30"));
        EXPECT_FALSE(FindWord(words, "株式会社債権者2"));
        EXPECT_FALSE(FindWord(words, "株式会社債権者5"));
    }
}
