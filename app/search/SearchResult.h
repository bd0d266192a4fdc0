// The search results window (dialog 410), the output item chooser (411) and the period dialog
// (491), with the calls they make outside the shell, replaceable in tests.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "app/search/SearchItems.h"
#include "controls/FlxGrid.h"
#include "gui/Controls.h"
#include "gui/Dialog.h"
#include "model/AppServices.h"

class CDC;
class CDebtorList;

struct CSearchHooks {
    // Opens a case for work in the workflow menu; false when it could not be opened.
    std::function<bool(CWnd* parent, const CString& path)> openCase;
    // The printer the user chose (A4 portrait); null when cancelled.
    std::function<std::unique_ptr<CDC>()> choosePrinter;
    // Prints address labels for the claims of a temporary case (the label dialog).
    std::function<void(CWnd* parent, CCust& addressees)> printAddressLabels;
    // Shows a file or a web page with the desktop's program for it.
    std::function<bool(const CString& target)> openWithDesktop;
    // Selects the debtor's row when the debtor list view is the current view.
    std::function<void(CWnd* frame, CCust* record)> selectDebtor;
};
// Defaults: OpenDebtorCase, the default printer, no labels, the desktop opener.
CSearchHooks& SearchHooks();

class CSelectPrintItem : public CDialog {
public:
    enum { IDD = 411, IDC_LIST = 1075 };
    explicit CSelectPrintItem(CWnd* parent = nullptr);
    const char* const* itemTable = kSearchItemNames;
    CListBox list;
    // Table indexes, ascending.
    std::vector<int> selected;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};

class CDateFromTo : public CDialog {
public:
    enum { IDD = 491, IDC_QUESTION = 1082, IDC_FROM = 1786, IDC_TO = 1419, IDC_PICK_FROM = 1815, IDC_PICK_TO = 1816 };
    explicit CDateFromTo(CWnd* parent = nullptr);
    CString fromText, toText, question;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnPickFromDate();
    afx_msg void OnPickToDate();
    void Pick(CString& text);
    DECLARE_MESSAGE_MAP()
};

class CSearchResult : public CDialog {
public:
    enum {
        IDD = 410,
        IDC_MESSAGE = 1146,
        IDC_LIST = 1075,
        IDC_CSV = 1241,
        IDC_NARROW = 1669,
        IDC_LABELS = 1276,
        kDuplicateTimer = 65541,
    };
    explicit CSearchResult(CDebtorList& debtors);

    // Not owning: the marked cases of the debtor list.
    CCustPtrArray resultList;
    int selectedIndex = -1;
    bool movedFiles = false;
    CFlxGrid grid;
    CString messageText;
    CItemTextContext itemContext;

    void FillGrid();
    void OpenSelected();
    // Fills the result list from the debtor list's marked cases.
    void CollectResults();
    // Takes out of resultList the cases the debtor list no longer holds (an open found one gone and
    // the list was made current).
    void DropCasesLeft();
    // The duplicate check of timer 65541.
    void CheckDuplicates();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // Enter anywhere in the dialog, the result list among it, opens the selected case.
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDblClkList(NMHDR* nm, LRESULT* result);
    afx_msg void OnCsvOutput();
    afx_msg void OnNarrow();
    afx_msg void OnAddressLabels();
    DECLARE_MESSAGE_MAP()

private:
    bool ChooseItems(std::vector<int>& items);
    CDebtorList& m_debtors;
    CRect m_initWindow, m_initOk, m_initCsv, m_initNarrow, m_initClose, m_initList;
    bool m_layoutKnown = false;
};
