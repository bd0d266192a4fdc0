// 入金消し込み: a bank deposit statement read into a list, each deposit posted as a receipt of the
// debtor whose management number it names (once), the result written to KESHIKOMI.CSV; beside it
// the debtors waiting for a payment.
#pragma once

#include <vector>

#include "controls/FlxGrid.h"
#include "controls/PaintedControls.h"
#include "gui/Dialog.h"
#include "model/RecordList.h"
#include "workflows/billing/DepositReconcile.h"

class CCust;

class CKeshikomiDlg : public CDialog {
public:
    enum { IDD = 418, IDC_DATA = 1075, IDC_WAITING = 1076, IDC_WAITING_LABEL = 1146, IDC_LOAD = 1671, IDC_EXECUTE = 1672,
           IDC_SEPARATOR = 1673 };
    // debtors: the debtors to match (records borrowed), with what was read of their cases.
    CKeshikomiDlg(std::vector<CReconcileDebtor> debtors, CWnd* parent = nullptr);
    // Debtors whose records hold their whole cases.
    CKeshikomiDlg(const std::vector<CCust*>& debtors, CWnd* parent = nullptr);

    void FillDataList();
    void FillWaitingList();
    void FitColumns();
    CFlxGrid& DataGrid() { return m_data; }
    CFlxGrid& WaitingGrid() { return m_waiting; }
    const CRecList<CFbVirtDataRecord>& Records() const { return m_records; }

    afx_msg void OnLoadFile();
    afx_msg void OnExecute();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    std::vector<CReconcileDebtor> m_debtors;
    CRecList<CFbVirtDataRecord> m_records;
    CFlxGrid m_data, m_waiting;
    CGrippie m_grip;
    CRect m_rcInitial, m_rcData, m_rcWaiting, m_rcLabel, m_rcSeparator, m_rcOk;
};
