// The bulk window's remittance page (送金関係): the collected, unsent remittances of every extended
// debtor grouped by the creditor's bank account, recorded as sent row by row, the remittance
// report and the bank transfer file; with its detail dialog and the transfer date dialog.
#pragma once

#include <vector>

#include "controls/FlxGrid.h"
#include "gui/Controls.h"
#include "gui/Dialog.h"
#include "model/RecordList.h"
#include "workflows/billing/RemittanceList.h"

class CMenuMain;

class CMenuPage2 : public CDialog {
public:
    enum { IDD = 386, IDC_PAYDAY = 1087, IDC_GRID = 1075, IDC_FILE = 1749, IDC_PRINT = 1240 };
    explicit CMenuPage2(CMenuMain* owner);
    ~CMenuPage2() override;

    void BuildRemittanceList();
    void FillGrid();
    void ClearRemittanceList();
    // Records a grid row as remitted (its detail dialog first); nothing for the header row.
    void BookRow(int row);
    CFlxGrid& Grid() { return m_grid; }
    const CRecList<CSoukinList>& Rows() const { return m_rows; }
    CString m_strFilter = "すべて";

    afx_msg void OnCloseupPayDay();
    afx_msg void OnPrint();
    // The bank transfer file of the rows, made from the cases read again under their locks (the list
    // and grid are rebuilt from them); refused, naming them, when a case cannot be locked.
    afx_msg void OnWriteTransferFile();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnDblclkList(NMHDR* hdr, LRESULT* result);
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    // The day the money leaves: what the transfer file proposes, until the clerk confirms another in
    // the file's dialog or in 送金の明細; both offer it.
    CDate TransferDateDefault() const;
    CDate m_transferDate;
    CMenuMain* m_pOwner;
    CRecList<CSoukinList> m_rows;
    // The window's cases the transfer files left out (TRANSFER.OUT), whatever tab was shown meanwhile
    // and wherever the file was made: the rows list of them only what an earlier file paid, so that a
    // row books what the files paid and no more. False when the record cannot be read.
    bool LeftOut(std::vector<const CCust*>& leftOut) const;
    // The rows, of the cases leftOut only what an earlier file paid them and is unsent.
    void BuildRows(const std::vector<const CCust*>& leftOut);
    std::vector<CString> m_payDays;
    CFlxGrid m_grid;
    CComboBox m_combo;
    CRect m_rcInitial, m_rcGrid, m_rcFile, m_rcPrint;
};

// 送金の明細: a row's items and the transfer date; "送金" records the row.
class CSoukinDetail : public CDialog {
public:
    enum { IDD = 387, IDC_NAME = 1281, IDC_ACCOUNT = 1191, IDC_DATE = 1023, IDC_PICK = 1007, IDC_GRID = 1075 };
    CSoukinDetail(const CSoukinList& row, CWnd* parent = nullptr);
    void FillGrid();
    CFlxGrid& Grid() { return m_grid; }
    CString m_strName, m_strAccount, m_strDate;
    // The transfer date as read on "送金": the dialog stays open on one that does not read.
    CDate m_date;

    afx_msg void OnDateButton();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()

private:
    const CSoukinList& m_row;
    CFlxGrid m_grid;
};

// Told when 売上 holding only creditors' transfer fees is double-clicked.
extern const char kRevenueRowOfFeesOnly[];
// Told, then a line each, of the entries 送金済み left unsent because the transfer file did not pay them
// (their case left out, or made since the file).
extern const char kTransferLeftOutNotBooked[];
// Told when 送金済み cannot read which cases the transfer files left out: nothing is booked.
extern const char kTransferRecordUnread[];

// 振込日指定: the month and day of the transfer.
class CFurikomibi : public CDialog {
public:
    enum { IDD = 459, IDC_MONTH = 1022, IDC_DAY = 1023 };
    explicit CFurikomibi(CWnd* parent = nullptr);
    int m_nMonth = 1, m_nDay = 1;
    // The transfer falls on the day offered (m_offered, when its month and day are confirmed as they
    // are) or on the such month and day nearest m_today, not more than two months gone (ties go
    // forward); a day that month does not have in that
    // year (2月30日, 4月31日, 2月29日 of a common year) is refused. Year 0 lets any day up to the 31st
    // through.
    CDate m_today;
    CDate m_offered;
    // The day meant by a month and day as confirmed.
    CDate TransferDate(int month, int day) const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
