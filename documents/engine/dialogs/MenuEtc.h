// Workflow 6 "その他" of the workflow menu: the tab host (dialog 376), the page of the documents made
// for the debtor (dialog 378) with the folder-name dialog (dialog 493), and the page of every
// document of the template folder (dialog 377).
#pragma once

#include <memory>
#include <vector>

#include "controls/FlxGrid.h"
#include "documents/engine/DefinitionFile.h"
#include "documents/engine/DocFolder.h"
#include "gui/Controls.h"
#include "gui/Dialog.h"
#include "workflows/menu/WorkflowMenu.h"

class CCust;
class CDocumentSession;

class CMenuEtc : public CDialog, public IWorkflowHost {
public:
    enum { IDD = 376, IDC_TAB = 1148, IDC_FRAME = 1149, kFilterPage = 378, kDocPage = 377 };
    CMenuEtc(IWorkflowMenu& menu, CDocumentSession& session);
    ~CMenuEtc() override;

    // IWorkflowHost
    void SaveActivePage() override {}
    int CurrentTab() const override { return m_tab; }
    CDialog* CurrentPage() const override { return m_page.get(); }

    // F1 to F8 go to the workflow menu; TRUE when it used the key.
    BOOL HandleKey(MSG* msg);
    IWorkflowMenu& Menu() { return m_menu; }
    CDocumentSession& Session() { return m_session; }
    CCust* Case() const { return m_cust; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override {}
    void OnCancel() override {}
    void ShowTab(int tab);
    void PlacePage();
    afx_msg void OnTabChange(NMHDR* hdr, LRESULT* result);
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

    IWorkflowMenu& m_menu;
    CDocumentSession& m_session;
    CCust* m_cust = nullptr;
    int m_tab = 0;
    const int m_pageIds[2] = {kFilterPage, kDocPage};
    std::unique_ptr<CDialog> m_page;
    CTabCtrl m_tabs;
};

// A page of the host: Enter and Escape close nothing, F1 to F8 go to the host.
class CMenuEtcPage : public CDialog {
public:
    CMenuEtcPage(UINT id, CMenuEtc* host) : CDialog(id, host), m_host(host) {}

protected:
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override {}
    void OnCancel() override {}
    CMenuEtc* m_host;
};

class CMenuEtcDoc : public CMenuEtcPage {
public:
    enum { IDD = 377, IDC_CATEGORIES = 1075, IDC_DOCUMENTS = 1076, IDC_STATUS = 1183, IDC_CREATE = 1610,
           IDC_DOWNLOAD = 1758 };
    CMenuEtcDoc(CMenuEtc* host, CCust* cust);
    ~CMenuEtcDoc() override;

    void LoadTemplates();
    std::vector<CDocMain*> m_categories;
    CListBox m_categoryList, m_documentList;
    CString m_status;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void Generate(CReplaceDoc& engine, const CDocSub& doc);
    afx_msg void OnCategory();
    afx_msg void OnDocument();
    afx_msg void OnCreate();
    afx_msg void OnDownloadTemplates();
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()
    void FitColumns();
    CCust* m_cust;
};

class CMenuEtcFilter : public CMenuEtcPage {
public:
    enum {
        IDD = 378,
        IDC_GRID = 1146,
        IDC_OPEN = 1601,
        IDC_DELETE = 1602,
        IDC_EXPLORE = 1603,
        IDC_SYNC = 1604,
        IDC_REFRESH = 1605,
        IDC_SETTING = 1606,
        IDC_ADD = 1607,
        IDC_NOTE = 1165,  // the hidden "U"
    };
    CMenuEtcFilter(CMenuEtc* host, CCust* cust);

    void FillList();
    CString Folder() const;
    CFlxGrid m_grid;
    CSortParameter m_sort;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // The record of a list row (1-based), or null.
    CBunsho* RecordOfRow(int row) const;
    std::vector<int> SelectedRows() const;
    afx_msg void OnOpen();
    afx_msg void OnDelete();
    afx_msg void OnExplore();
    afx_msg void OnSync();
    afx_msg void OnSetting();
    afx_msg void OnAdd();
    afx_msg void OnNote();
    afx_msg void OnRightClick();
    afx_msg void OnHeaderClick();
    afx_msg void OnDblClk(NMHDR* hdr, LRESULT* result);
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()
    void FitColumns();
    CCust* m_cust;
};

class CUserDocFolderDlg : public CDialog {
public:
    enum { IDD = 493, IDC_CURRENT = 1093, IDC_NEW = 1094 };
    explicit CUserDocFolderDlg(CWnd* parent = nullptr);
    CString m_current, m_new;
    // The DOC folder the case's folder is in: a new name taken there is refused in the box.
    CString m_docFolder;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// Registers CMenuEtc as the host of workflow 6.
void RegisterOtherDocumentsWorkflow();
