// The document choice of a document button (dialog 159) with its per-button editing, and the
// button rename (dialog 257).
#pragma once

#include <vector>

#include "core/Collections.h"
#include "documents/engine/DocumentHost.h"
#include "gui/Controls.h"
#include "gui/Dialog.h"

class CDocumentSession;

class CSelectDoc : public CDialog {
public:
    enum {
        IDD = 159,
        IDC_LIST = 1075,
        IDC_NEW = 1076,
        IDC_TEMPLATE = 1077,
        IDC_DEFINITION = 1078,
        IDC_RENAME = 1079,
        IDC_DELETE = 1080,
        IDC_PICK_SINGLE = 1081,
        IDC_MORE = 1083,
        IDC_RESEARCH = 1745,  // the hidden "R"
        ID_RESEARCH_OPEN = 1744,
    };
    CSelectDoc(CDocumentSession& session, CWnd* parent = nullptr);

    CString m_preselect;
    CStringArray m_names;
    std::vector<int> m_positions;
    CString m_screen, m_titles, m_patterns;
    short m_dialogId = 0, m_controlId = 0;
    BOOL m_changed = FALSE;
    CListBox m_list;
    int m_selected = -1;
    int m_pickSingle = 0;

    // The assignment of the selected line (null when none or when the line no longer names it).
    const CGenItem* Chosen() const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void FillList();
    // The lines again from the assignment list, in its order, after the list changed.
    void CollectLines();
    // The selected line's assignment position; -1 after the message of a missing one.
    int SelectedPosition(const char* noSelectionText);
    afx_msg void OnNew();
    afx_msg void OnTemplate();
    afx_msg void OnDefinition();
    afx_msg void OnRename();
    afx_msg void OnDelete();
    afx_msg void OnMore();
    afx_msg void OnResearch();
    DECLARE_MESSAGE_MAP()
    CDocumentSession& m_session;
};

// Shows dialog 159 for a request of CAssignList::ChooseDocument; the end code.
int RunSelectDoc(CDocumentSession& session, CSelectDocRequest& request);

class CRenameButtonName : public CDialog {
public:
    enum { IDD = 257, IDC_FORMER = 1093, IDC_CAPTION = 1094 };
    explicit CRenameButtonName(CWnd* parent = nullptr);
    CString m_former, m_caption;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// The definition-file edit of an assignment (dialog 253 over the file); true after a save, with the
// document name written.
bool EditDefinitionFile(CDocumentSession& session, int assignment, CString& documentName);
