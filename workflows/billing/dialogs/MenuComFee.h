// The fee calculation page (tab "報酬計算" of the common workflow) and its dialogs: the success fee
// per creditor, the billing items, the rates, consumption tax and withholding tax.
#pragma once

#include "model/Date.h"

#include <utility>
#include <vector>

#include "controls/FlxGrid.h"
#include "gui/Controls.h"
#include "workflows/common/CommonPage.h"

class CCust;
class CMenuCommon;
struct CFeeSettings;

class CSetRate : public CDialog {
public:
    enum { IDD = 267, IDC_REDUCTION = 1072, IDC_RECOVERY = 1073, IDC_FIXED = 1854, IDC_AMOUNT = 1065 };
    explicit CSetRate(CWnd* parent = nullptr);
    int m_nReduction = 0, m_nRecovery = 0, m_bFixed = 0, m_nAmount = 0;
    bool m_bAllowFixed = false;     // per-fee use
    bool m_bProcedureMode = false;  // the reduction rate is not used

    afx_msg void OnFixed();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()

private:
    CString m_strReduction, m_strRecovery, m_strAmount;
};

class CCostItemDlg : public CDialog {
public:
    enum { IDD = 268, IDC_NAME = 1093, IDC_AMOUNT = 1085, IDC_NOTE = 1183, IDC_WITHHOLDING = 1514, IDC_TAX_IN = 1719 };
    explicit CCostItemDlg(CWnd* parent = nullptr);
    CString m_strName, m_strAmount, m_strNote;
    int m_bWithholding = 0, m_bTaxIncluded = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};

class CSuccessFeeDlg : public CDialog {
public:
    enum {
        IDD = 269,
        IDC_NAME = 1093,
        IDC_INITIAL = 1515,
        IDC_SETTLED = 1516,
        IDC_DATE = 1023,
        IDC_PICK = 1007,
        IDC_STATE = 1221,
        IDC_NOTE = 1183,
        IDC_RATES = 1509,
        IDC_OVERPAYMENT_CASE = 1871,
    };
    explicit CSuccessFeeDlg(CWnd* parent = nullptr) : CSuccessFeeDlg(IDD, parent) {}
    CString m_strName, m_strInitial, m_strSettled, m_strDate, m_strNote;
    int m_nState = 0, m_nReduction = 0, m_nRecovery = 0, m_bFixed = 0, m_nAmount = 0, m_bOverpaymentCase = 0;
    bool m_bOverpaymentCaseAllowed = false;
    // As read on OK: the debts and the payment date (year 0 for none); the dialog stays open on one
    // that does not read.
    int m_nInitial = 0, m_nSettled = 0;
    CDate m_date;

    afx_msg void OnPickDate();
    afx_msg void OnRates();

protected:
    CSuccessFeeDlg(UINT idd, CWnd* parent);
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()
    CComboBox m_state;
};

// The same in the procedure-cost mode.
class CSuccessFeeDlg2 : public CSuccessFeeDlg {
public:
    enum { IDD = 405 };
    explicit CSuccessFeeDlg2(CWnd* parent = nullptr) : CSuccessFeeDlg(IDD, parent) {}
};

class CMenuComFee : public CCommonPage {
public:
    enum {
        IDD = 266,
        IDC_COSTS = 1075,
        IDC_FEES = 1076,
        IDC_PRINT = 1240,
        IDC_REDRAW = 1495,
        IDC_SET_RATES = 1509,
        IDC_REBUILD = 1310,
        IDC_UPDATE = 1165,
        IDC_ADD_COST = 1510,
        IDC_ADD_FEE = 1511,
        IDC_DELETE_COST = 1512,
        IDC_DELETE_FEE = 1513,
        IDC_EDIT_COST = 1380,
        IDC_EDIT_FEE = 1381,
    };
    enum { kCostTimer = 4098, kFeeTimer = 4099 };
    CMenuComFee(CCust& cust, CMenuCommon* host);

    void Redraw();
    void SetupGrids();
    void FillCostGrid();
    void FillFeeGrid();
    void ApplyButtonCaptions();
    CFlxGrid& CostGrid() { return m_costs; }
    CFlxGrid& FeeGrid() { return m_fees; }

    afx_msg void OnPrint();
    afx_msg void OnSetRates();
    afx_msg void RebuildFees();
    afx_msg void UpdateFromClaims();
    afx_msg void AddCostItem();
    afx_msg void EditCostItem();
    afx_msg void DeleteCostItem();
    afx_msg void EditSuccessFee();
    afx_msg void DeleteSuccessFee();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnCostsDblClk(NMHDR* hdr, LRESULT* result);
    afx_msg void OnFeesDblClk(NMHDR* hdr, LRESULT* result);
    afx_msg void OnRightClick();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void RefreshLater(bool costs, bool fees);
    CFlxGrid m_costs, m_fees;
    CRect m_rcInitial, m_rcCosts, m_rcFees;
    // The buttons below the grids, as laid out at first.
    std::vector<std::pair<int, CRect>> m_buttons;
    // The grid the last right click was on.
    CFlxGrid* m_pClicked = nullptr;
    // The last of the grids' menu asks taken (see NextMenuAsk).
    unsigned m_menuAskTaken = 0;
};
