// Property sheets: a modal dialog with one tab per page, OK and キャンセル below. A page is made
// when it is first shown; leaving a page asks it (OnKillActive) and a refusing page keeps the sheet
// on it; OK asks the shown page and then lets every page made store itself (OnOK).
#pragma once

#include <vector>

#include "gui/Controls.h"
#include "gui/Dialog.h"

class CPropertySheet;

class CPropertyPage : public CDialog {
public:
    // idd names a child template (WS_CHILD) registered as any dialog's.
    explicit CPropertyPage(UINT idd);
    // The page becomes the shown one.
    virtual BOOL OnSetActive() { return TRUE; }
    // The page is about to be left or the sheet closed with OK: FALSE keeps the sheet on it.
    virtual BOOL OnKillActive() { return UpdateData(TRUE); }
    // The sheet closed with OK: the page stores what it edits (every page made gets it).
    void OnOK() override {}
    // The sheet was cancelled.
    void OnCancel() override {}
    CPropertySheet* GetSheet() const { return m_pSheet; }
    // The caption of the page's tab: the template's caption unless set before the sheet opens.
    CString m_strTabCaption;

private:
    friend class CPropertySheet;
    CPropertySheet* m_pSheet = nullptr;
};

class CPropertySheet : public CDialog {
public:
    enum { IDC_SHEET_TAB = 12320, IDC_SHEET_AREA = 12321 };
    // sheetId is the id the sheet's template is registered under (tests address the sheet by it);
    // an empty caption gives a sheet without a title.
    CPropertySheet(UINT sheetId, const char* caption, CWnd* parent = nullptr, UINT selectPage = 0);
    ~CPropertySheet() override;

    // The sheet does not own its pages.
    void AddPage(CPropertyPage* page);
    int GetPageCount() const { return (int)m_pages.size(); }
    CPropertyPage* GetPage(int index) const;
    CPropertyPage* GetActivePage() const { return GetPage(m_nActive); }
    int GetActiveIndex() const { return m_nActive; }
    // Shows the page (made first when needed) after the shown one agreed to be left.
    BOOL SetActivePage(int index);

    INT_PTR DoModal() override;
    BOOL DestroyWindow() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnTabChange(NMHDR* hdr, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    void RegisterSheetTemplate();
    void ShowPage(int index);
    void DestroyPages();

    CString m_strCaption;
    std::vector<CPropertyPage*> m_pages;
    int m_nActive = 0;
    CTabCtrl m_tab;
};
