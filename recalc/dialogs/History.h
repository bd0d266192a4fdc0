// The transaction-history dialog of one loan: the history in a grid, recomputed after every change,
// with the ceiling on request; rows come from the keypads through AddRow.
#pragma once

#include <vector>

#include "controls/FlxGrid.h"
#include "controls/PaintedControls.h"
#include "controls/ResizeAnchors.h"
#include "gui/Dialog.h"
#include "recalc/HistoryCalc.h"
#include "recalc/HistoryEntry.h"
#include "recalc/dialogs/Keypad.h"

class CCust;
class CSaikens;
class CTrade;

class CHistory : public CDialog, public CKeypadOwner {
public:
    enum {
        IDD = 211,
        IDC_GRID = 1075,
        IDC_ADD = 1230,
        IDC_CHANGE = 1231,
        IDC_DELETE = 1232,
        IDC_DELETE_ALL = 1233,
        IDC_CALC_SETTING = 1234,
        IDC_RECALC = 1235,
        IDC_DETAIL = 1236,
        IDC_PRINT = 1240,
        IDC_CSV_OUT = 1241,
        IDC_CSV_IN = 1242,
        IDC_ERA = 1243,
        IDC_DESCRIPTION = 1244,
        IDC_PRINCIPAL = 1245,
    };
    CHistory(CCust& cust, CSaikens& claim, CTrade& loan, CWnd* parent = nullptr);
    ~CHistory() override;

    // Recomputes the loan (with the statutory ceiling on request) and refills the grid.
    bool Recalculate(bool applyCeiling);
    // A row keyed on a keypad: added, or changing (a row of this loan) changed; false when refused.
    bool AddRow(const CKeyedRow& keyed, CTorihiki* changing = nullptr);
    // 別口登録: the row goes to another ordinary loan of the claim.
    bool AddSeparateLoan(const CKeyedRow& keyed, CTorihiki* changing = nullptr);
    // The keypad's row: added (the keypad then prepares the next one) or the row being changed
    // changed (the keypad is then closed); false when refused.
    bool AddRow(CKeypad& keypad) override;
    bool AddSeparateLoan(CKeypad& keypad) override;
    void CloseKeypad(CKeypad& keypad) override;
    // The open keypad (null when none).
    CKeypad* Keypad() const { return m_keypad.Get(); }
    // History indexes of the selected grid rows, ascending.
    std::vector<int> SelectedRows() const;

    CFlxGrid& Grid() { return m_grid; }
    int FirstDay() const { return m_firstDay; }
    LONGLONG TotalBorrowed() const { return m_totalBorrowed; }
    LONGLONG TotalPaid() const { return m_totalPaid; }

    CString m_description;
    CString m_principalText;
    int m_era = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnAdd();
    afx_msg void OnChange();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info) { m_anchors.GetMinMaxInfo(info); }
    BOOL DestroyWindow() override;
    afx_msg void OnGridDblClk(NMHDR* hdr, LRESULT* result);
    afx_msg void OnDelete();
    afx_msg void OnDeleteAll();
    afx_msg void OnCalcSetting();
    afx_msg void OnRecalc();
    afx_msg void OnDetail();
    afx_msg void OnPrint();
    afx_msg void OnEra();
    afx_msg void OnCsvExport();
    afx_msg void OnCsvImport();
    DECLARE_MESSAGE_MAP()

private:
    bool Advance() const;
    void BuildGrid();
    void FillGrid();
    void ChangeSelected(const std::vector<int>& rows);
    // Opens the loan's keypad; changing: the row it edits (null for new rows).
    void OpenKeypad(CTorihiki* changing);
    void EnableEditing(bool enable);
    // After a refused keypad row: a keypad whose row was deleted meanwhile is closed. Returns false.
    bool CloseIfChangedRowGone(CKeypad& keypad);
    CAsker Asker() const;

    CCust& m_cust;
    CSaikens& m_claim;
    CTrade& m_loan;
    int m_firstDay = 0;
    bool m_ceilingApplied = false;
    LONGLONG m_totalBorrowed = 0, m_totalPaid = 0;
    std::vector<CHistoryRowResult> m_rows;
    CFlxGrid m_grid;
    CGrippie m_grip;
    CKeypadHolder m_keypad;
    CResizeAnchors m_anchors;
};
