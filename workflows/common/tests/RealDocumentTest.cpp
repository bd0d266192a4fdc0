// One real document per page through the document engine, from small sample templates.
#include "workflows/common/tests/CommonTestSupport.h"

#include "core/CodePage.h"
#include "core/Paths.h"
#include "documents/engine/AssignList.h"
#include "documents/engine/ReplaceDoc.h"
#include "recalc/dialogs/HistoryDocuments.h"
#include "testing/TempFolder.h"
#include "workflows/common/MenuComCredit.h"
#include "workflows/common/MenuComDoc.h"
#include "workflows/common/MenuComLife.h"

namespace {

// The engine behind the document-request interface, as the program puts it there.
class EngineDocuments : public CHistoryDocuments {
public:
    explicit EngineDocuments(CReplaceDoc& engine) : m_engine(engine) {}
    void CreateCaseDocument(CCust& cust, const CHistoryPrintRequest& r) override {
        results.push_back(m_engine.CreateDocument(r.category, r.buttonTitle, r.pattern, &cust, (int)r.dialogId,
                                                  (int)r.controlId, (DWORD)r.creditorFlag, r.litigationDefault,
                                                  r.direct ? 1 : 0, r.data.IsEmpty() ? nullptr : r.data.GetString()));
    }
    std::vector<int> results;

private:
    CReplaceDoc& m_engine;
};

class RealDocuments : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* f : {"TEMPLATE", "DOC", "OTHER"}) std::filesystem::create_directories(dir / f);
        host.templateFolder = dir.Path("TEMPLATE");
        host.docFolder = dir.Path("DOC");
        host.otherFolder = dir.Path("OTHER");
        host.shellExecute = [this](const CString& path, bool) {
            opened.push_back(path);
            return 42;
        };
        host.chooseDocument = [](CSelectDocRequest& r) {
            r.selected = 0;
            return (int)IDOK;
        };
        host.selectCreditors = [](const CStringArray& names, std::vector<int>& selected, bool& print) {
            for (int i = 0; i < (int)names.GetSize(); ++i) selected.push_back(i);
            print = false;
            return true;
        };
        engine.SetAssignList(&assignments);
        before = SetHistoryDocuments(&docs);
        cust.ID = 0x3001;
        cust.Name = "山田太郎";
        menu.cust = &cust;
    }
    void TearDown() override {
        if (hostDlg) hostDlg->DestroyWindow();
        SetHistoryDocuments(before);
    }
    // A definition file and its RTF template, assigned to one button of one page.
    void Sample(const char* screen, const char* button, const char* definition, const char* header,
                const char* rtf) {
        assignments.Add(new CGenItem(screen, button, "標準", definition, "*.TXT", 0));
        WriteBytes(dir / ("TEMPLATE/" + CodePage::ToUtf8(CString(definition))), CString(header).str());
        WriteBytes(dir / ("TEMPLATE/" + std::string(rtf)), std::string("{\\rtf1 sample}"));
    }
    template <class Page>
    Page& Open(int tab) {
        menu.openAt = true;
        menu.tab = tab;
        hostDlg = OpenHost(menu);
        return *static_cast<Page*>(hostDlg->CurrentPage());
    }
    bool Made(const char* file) const {
        return std::filesystem::exists(dir / ("DOC/00003001/" + std::string(file)));
    }

    TempFolder dir;
    CDocumentHost host;
    CReplaceDoc engine{host};
    CAssignList assignments{host};
    EngineDocuments docs{engine};
    CHistoryDocuments* before = nullptr;
    std::vector<CString> opened;
    CCust cust;
    FakeMenu menu;
    std::unique_ptr<CMenuCommon> hostDlg;
};

TEST_F(RealDocuments, HouseholdBudgetFromItsPrintButton) {
    Sample("共通処理/生活の状況", "印刷", "生活_家計.TXT", "共通,家計の状況,life.rtf\r\n", "life.rtf");
    CMenuComLife& page = Open<CMenuComLife>(2);
    CDialogDriver(page).Click(CMenuComLife::IDC_PRINT);
    ASSERT_EQ(docs.results, std::vector<int>{CReplaceDoc::createMade});
    EXPECT_TRUE(Made("life.rtf"));
    EXPECT_NE(cust.caseLog.Find("家計の状況"), -1);
}

TEST_F(RealDocuments, AcceptanceNoticeMarksTheClaimsAndShowsInTheMemo) {
    Sample("共通処理/書類作成", "受任通知（個人）", "受任通知_個人.TXT", "共通,受任通知,notice.rtf,,0,0,1\r\n",
           "notice.rtf");
    auto* claim = new CSaikens;
    claim->claimId = 1;
    claim->credit.shortName = "あおば信販";
    cust.CreditList.Add(claim);
    CMenuComDoc& page = Open<CMenuComDoc>(3);
    CDialogDriver(page).Click(CMenuComDoc::IDC_NOTICE);
    ASSERT_EQ(docs.results, std::vector<int>{CReplaceDoc::createMade});
    EXPECT_TRUE(claim->flags & CSaikens::flagNoticeSent);
    EXPECT_NE(CDialogDriver(page).Text(CDocumentPage::IDC_MEMO).Find("受任通知"), -1);
}

TEST_F(RealDocuments, CreditorListFromTheWordProcessorOutput) {
    Sample("共通処理/債権者情報", "印刷", "債権者一覧_標準.TXT", "共通,債権者一覧,list.rtf\r\n", "list.rtf");
    CMenuComCredit& page = Open<CMenuComCredit>(1);
    CUiDriver::Instance().AnswerPopupMenu(CMenuComCredit::IDC_PRINT_WORD);
    CDialogDriver(page).Click(CMenuComCredit::IDC_PRINT);
    CUiDriver::Pump();
    ASSERT_EQ(docs.results, std::vector<int>{CReplaceDoc::createMade});
    EXPECT_TRUE(Made("list.rtf"));
}

TEST_F(RealDocuments, LegalSupportCentreDocumentByItsAssignedTitle) {
    Sample("共通処理/法テラス", "償還月額について", "償還.TXT", "共通,償還月額について,terasu.rtf\r\n", "terasu.rtf");
    CMenuComTerasu& page = Open<CMenuComTerasu>(4);
    CDialogDriver(page).Click(CMenuComTerasu::IDC_INSTALMENTS);
    ASSERT_EQ(docs.results, std::vector<int>{CReplaceDoc::createMade});
    EXPECT_TRUE(Made("terasu.rtf"));
}

}  // namespace
