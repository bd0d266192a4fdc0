// Two small search dialogs other parts open: a debtor by a fragment of the name or reading (171)
// and the lines of a memo that contain a text (238).
#pragma once

#include <vector>

#include "controls/ControlServices.h"
#include "gui/Controls.h"
#include "gui/Dialog.h"
#include "model/AppServices.h"
#include "model/Cust.h"

class CSearchCust : public CDialog {
public:
    enum { IDD = 171, IDC_FRAGMENT = 1093, IDC_SEARCH = 1109, IDC_LIST = 1075 };
    CSearchCust();
    // Valid after IDOK: the chosen debtor's position in the debtor list.
    int chosenIndex = -1;
    std::vector<CString> foundNames;
    std::vector<UINT> foundIndexes;
    CListBox list;
    CString fragment;
    // The debtor list searched; DebtorAccess().custList when not set.
    const CCustPtrArray* debtors = nullptr;
    // A case file the search cannot read is named once while the dialog is open, not at each search.
    CCaseReadErrors m_unread;

    afx_msg void OnSearchButton();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnDblClkList() {}
    DECLARE_MESSAGE_MAP()
};

// The controls' debtor picker: dialog 171 over the main frame's debtor list.
class CSearchCustPicker : public IDebtorPicker {
public:
    int PickDebtor(CWnd* parent) override;
};

class CSearchMemo : public CDialog {
public:
    enum { IDD = 238, IDC_TEXT = 1415, IDC_RESULT = 1416 };
    explicit CSearchMemo(CWnd* parent = nullptr);
    std::vector<CString> lines;
    CString searchText;
    CString resultText;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
