// A small workflow menu and case for the bankruptcy host and its pages, and a recording document
// provider.
#pragma once

#include <memory>
#include <vector>

#include "controls/FlxGrid.h"
#include "recalc/dialogs/HistoryDocuments.h"
#include "workflows/bankruptcy/dialogs/MenuBankraptcy.h"
#include "workflows/common/tests/CommonTestSupport.h"


// Records each document request; answers with `result` (1 made, 0 none).
class RecordingDocuments : public CHistoryDocuments {
public:
    RecordingDocuments() { m_before = SetHistoryDocuments(this); }
    ~RecordingDocuments() override { SetHistoryDocuments(m_before); }
    int MakeCaseDocument(CCust& cust, const CHistoryPrintRequest& r) override {
        requests.push_back(r);
        if (result > 0) cust.AddLogLine(r.buttonTitle + "を作成しました");
        return result;
    }
    void CreateCaseDocument(CCust& cust, const CHistoryPrintRequest& r) override { MakeCaseDocument(cust, r); }
    void ApplyButtonCaptions(CWnd&, unsigned dialogId) override { captions.push_back(dialogId); }

    std::vector<CHistoryPrintRequest> requests;
    std::vector<unsigned> captions;
    int result = 1;

private:
    CHistoryDocuments* m_before = nullptr;
};

inline CSaikens& AddTestClaim(CCust& cust, int id, const char* name) {
    auto* c = new CSaikens;
    c->claimId = id;
    c->credit.code = id;
    c->credit.shortName = name;
    c->credit.officialName = CString(name) + "株式会社";
    c->credit.postalCode = "100-0001";
    c->credit.address1 = "東京都千代田区";
    c->credit.address2 = "1-1";
    c->credit.phone = "03-0000-0000";
    cust.CreditList.Add(c);
    return *c;
}

// The host made as the menu makes it; the page of the current tab.
struct BankHost {
    explicit BankHost(FakeMenu& menu) : host(std::make_unique<CMenuBankraptcy>(menu)) {
        EXPECT_TRUE(host->Create(CMenuBankraptcy::IDD, menu.MenuWindow()));
    }
    ~BankHost() {
        if (host && host->m_hWnd) host->DestroyWindow();
    }
    CTabCtrl& Tabs() { return *static_cast<CTabCtrl*>(host->GetDlgItem(CWorkflowTabHost::IDC_TAB)); }
    void Select(int tab) { CDialogDriver(*host).SelectTab(CWorkflowTabHost::IDC_TAB, tab); }
    template <class Page>
    Page* PageAs() { return dynamic_cast<Page*>(host->CurrentPage()); }
    std::unique_ptr<CMenuBankraptcy> host;
};

// The host widened so that a page's whole list shows, then the page saved as a screenshot.
inline void ShotWide(BankHost& h, CWnd& page, const char* name) {
    h.host->MoveWindow(0, 0, 1180, 560);
    SetProgramFolderForTest("");
    ShotPage(page, name);
}

inline CString GridCell(CFlxGrid& grid, int row, int col) {
    grid.SetRow(row);
    grid.SetCol(col);
    return grid.GetText();
}
