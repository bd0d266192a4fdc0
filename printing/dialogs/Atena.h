// The address-label dialogs: the creditor labels of one case (CAtena, dialog 239), the debtor labels
// of the bulk window (CAtenaCust, dialog 382), and the label-sheet dialog (CPaperDefine, 243). Both
// label dialogs share the sheet list and its buttons, the start place and copies, and the
// straight printing onto the sheet.
#pragma once

#include <vector>

#include "gui/Controls.h"
#include "gui/Dialog.h"
#include "model/Cust.h"
#include "model/Date.h"
#include "printing/Addressees.h"
#include "printing/Label.h"
#include "printing/LabelDraw.h"

class CCust;

class CPaperDefine : public CDialog {
public:
    enum {
        IDD = 243,
        IDC_NAME = 1093,
        IDC_DIRECT = 1026,  // radio group: straight onto the sheet / through the word processor
        IDC_VIA_WORD = 1027,
        IDC_WIDTH = 1428,
        IDC_HEIGHT = 1429,
        IDC_GAP = 1430,
        IDC_TOP = 1431,
        IDC_LEFT = 1432,
        IDC_PAPER = 1810,
        IDC_ORIENTATION = 1811,
        IDC_TEMPLATE = 1434,
        IDC_BROWSE = 1435,
        IDC_WAIT = 1724,
    };
    explicit CPaperDefine(CWnd* parent = nullptr);

    CString m_name;
    int m_nOutputMode = 0;
    CString m_width, m_height, m_gap, m_top, m_left;
    int m_nPaperSize = 0;
    int m_nOrientation = 0;
    CString m_template;
    int m_nWait = 0;

    // The sheet's values into the fields, and back (lengths through the decimal reader).
    void FromSheet(const CLabel& sheet, int wait);
    void ToSheet(CLabel& sheet) const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnOutputMode();
    afx_msg void OnBrowse();
    void EnableByMode();
    DECLARE_MESSAGE_MAP()
};

// What the two label dialogs share.
class CLabelSheetDialog : public CDialog {
public:
    enum {
        IDC_SHEET = 1417,
        IDC_DETAILS = 1418,
        IDC_LIST = 1419,
        IDC_START_ROW = 1420,
        IDC_START_COLUMN = 1421,
        IDC_COPIES = 1222,
        IDC_ORDER = 1422,
        IDC_SELECT_ALL = 1423,
        IDC_REGISTER = 1424,
        IDC_DELETE = 1113,
    };
    CLabelSheetDialog(UINT id, CWnd* parent);

    int m_nSheet = 0;
    int m_nStartRow = 1;
    int m_nStartColumn = 1;
    int m_nCopies = 1;
    int m_nOrder = 0;
    CLabelList m_sheets;
    CComboBox m_sheetBox;
    CListBox m_list;

    void LoadPaperList();
    void SavePaperList();
    // The chosen sheet, null when none.
    CLabel* ChosenSheet();
    // The selected list positions in list order (at most 1000).
    std::vector<int> SelectedPositions();
    // Straight printing of resolved entries on the chosen sheet: asks for the printer, then runs the
    // placement with draw; false when nothing was printed.
    bool PrintOnSheet(const std::vector<LabelEntry>& entries, const LabelDrawFn& draw);
    LabelDrawOptions DrawOptions() const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Reads the controls with their checks; false (dialog stays open) when one failed.
    bool ReadControls();
    void FillSheetBox();
    afx_msg void OnRegisterPaper();
    afx_msg void OnPaperDetails();
    afx_msg void OnDeletePaper();
    afx_msg void OnSelectAll();
    DECLARE_MESSAGE_MAP()
};

class CAtena : public CLabelSheetDialog {
public:
    enum {
        IDD = 239,
        IDC_PRINT_BRANCH = 1426,
        IDC_PRINT_REPRESENTATIVE = 1427,
        IDC_WORD_DOCUMENT = 1684,
        IDC_NUMBER = 1761,
    };
    explicit CAtena(CWnd* parent = nullptr);

    // Set by the caller: the case (not owned), the list mode and the debtor entry.
    CCust* m_pCust = nullptr;
    int m_nMode = 0;
    BOOL m_bDebtorEntry = TRUE;

    int m_bPrintBranch = 0;
    int m_bPrintRepresentative = 0;
    int m_bWordDocument = 0;
    int m_bNumber = 0;
    CAddresseeList m_addressees;
    // The RTF document of the last WriteRtfLabels.
    CString m_rtf;

    void FillAddresseeList();
    void PrintLabelsDirect();
    void WriteRtfLabels();
    int PrintViaTemplate(const CString& templateFile);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnPrintBranch();
    DECLARE_MESSAGE_MAP()
};

// The debtor labels of the bulk window's invoice page for its billing month.
class CAtenaCust : public CLabelSheetDialog {
public:
    enum {
        IDD = 382,
        IDC_TARGET_ALL = 1026,  // radio group: 全て / 未発行 / 滞納
        IDC_TARGET_NOT_ISSUED = 1027,
        IDC_TARGET_IN_ARREARS = 1028,
    };
    explicit CAtenaCust(CWnd* parent = nullptr);

    CDate m_month;  // the bulk page's billing month
    int m_nTarget = 0;
    // The debtors of the destination list: line k stands for entry k (not owned).
    std::vector<const CCust*> m_listed;
    // A case file the list cannot read is named once while the dialog is open, not at each refill.
    CCaseReadErrors m_unread;

    void FillDestinationList();
    void PrintLabelsDirect();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnTargetAll();
    afx_msg void OnTargetNotIssued();
    afx_msg void OnTargetInArrears();
    DECLARE_MESSAGE_MAP()

private:
    void FillDestinations();
};

// Prints each label through the template; false when a document failed (the rest are not printed).
bool RunLabelTemplates(const CString& templateFile, const std::vector<LabelFields>& labels, bool debtors);

void RegisterPrintingDialogsResources();
