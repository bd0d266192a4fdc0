// The what-if histories of a claim: several loans combined into one (一本化試算) and every loan
// recalculated with overpayments carried sideways into loans still owing (横飛ばし計算).
#pragma once

#include <memory>
#include <vector>

#include "controls/FlxGrid.h"
#include "controls/PaintedControls.h"
#include "controls/ResizeAnchors.h"
#include "gui/Dialog.h"
#include "recalc/CarriedHistory.h"
#include "recalc/CombinedHistory.h"
#include "recalc/dialogs/Keypad.h"

class CCust;
class CSaikens;
class CTrade;

class CSumHistory : public CDialog, public CKeypadOwner {
public:
    enum {
        IDD = 218,
        IDC_GRID = 1075,
        IDC_CHANGE = 1231,
        IDC_CALC_SETTING = 1234,
        IDC_RECALC = 1235,
        IDC_DETAIL = 1236,
        IDC_PRINT = 1240,
        IDC_CSV_OUT = 1241,
        IDC_PRINCIPAL = 1245,
    };
    CSumHistory(CCust& cust, CSaikens& claim, CWnd* parent = nullptr);

    // Loan positions to combine; empty: all loans.
    std::vector<int> selection;

    // Merges the loans; false (after the engine's message) when they cannot be combined, and the
    // dialog is then not shown.
    bool Build();
    bool Recalculate(bool applyCeiling);
    bool AddRow(CKeypad& keypad) override;
    bool AddSeparateLoan(CKeypad&) override { return false; }
    void CloseKeypad(CKeypad& keypad) override;
    double GetOverpaymentRate(CTime date) { return m_combined.GetOverpaymentRate(date); }

    CFlxGrid& Grid() { return m_grid; }
    CCombinedHistory& Combined() { return m_combined; }
    CKeypad* Keypad() const { return m_keypad.Get(); }
    CString m_principalText;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;
    afx_msg void OnChange();
    afx_msg void OnGridDblClk(NMHDR* hdr, LRESULT* result);
    afx_msg void OnCalcSetting();
    afx_msg void OnRecalc();
    afx_msg void OnDetail();
    afx_msg void OnPrint();
    afx_msg void OnCsvExport();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info) { m_anchors.GetMinMaxInfo(info); }
    DECLARE_MESSAGE_MAP()

private:
    void EnableButtons(bool enable);
    bool Advance() const;

    CCust& m_cust;
    CSaikens& m_claim;
    CCombinedHistory m_combined;
    CFlxGrid m_grid;
    CGrippie m_grip;
    CResizeAnchors m_anchors;
    CKeypadHolder m_keypad;
    bool m_built = false;
};

class CSumHistoryYoko : public CDialog {
public:
    enum { IDD = 496, IDC_TABS = 1501, IDC_GRID = 1075, IDC_CARRY = 1502, IDC_PRINT = 1240, IDC_PRINCIPAL = 1245 };
    explicit CSumHistoryYoko(CCust& cust, CWnd* parent = nullptr);

    // The copies of the loans in tab order (not owned).
    std::vector<CTrade*> loans;

    void Recalculate();
    void CarryOverpayments();
    LONGLONG GetTotalBalance() const { return m_carried ? m_carried->GetTotalBalance() : 0; }
    // The tab shown and its loan made current.
    void SelectLoan(int i);
    int Current() const { return m_current; }
    CFlxGrid& Grid() { return m_grid; }
    CString m_principalText;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnTabChange(NMHDR* hdr, LRESULT* result);
    afx_msg void OnCarry();
    afx_msg void OnPrint();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info) { m_anchors.GetMinMaxInfo(info); }
    DECLARE_MESSAGE_MAP()

private:
    void ShowTotal();
    CCust& m_cust;
    std::unique_ptr<CCarriedHistory> m_carried;
    int m_current = 0;
    CTabCtrl m_tabs;
    CFlxGrid m_grid;
    CGrippie m_grip;
    CResizeAnchors m_anchors;
};
