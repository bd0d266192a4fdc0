// The small dialogs of the invoice and schedule pages: an invoice and its lines, one line, a
// payment of the client, a plan's new total, and the choice of plan that seeds a billing plan.
#pragma once

#include <functional>

#include "controls/FlxGrid.h"
#include "controls/InputEdits.h"
#include "gui/Controls.h"
#include "gui/Dialog.h"
#include "model/Date.h"

class CCust;
class CBillMonth;

// Today as a date of the billing records.
CDate TodayDate();

// The date typed into the dialog's field id, read by ReadEntryDate into date; one that does not read
// (no day, a month or day no calendar has) is refused where it was typed: "日付の指定が不正です", then
// the focus back on the field with its text kept. False after the refusal. emptyIsNone: an empty
// field is no date (year 0), for the dates a record may lack.
bool CheckEntryDate(CWnd& dlg, int id, CDate& date, bool emptyIsNone = false);

// The amount a correction shows as its record holds it. An older program may have stored a figure
// the field now refuses (below zero): left as shown it stays the record's, so that the date or the
// note can be corrected; an amount typed is read by the field's kind.
struct CShownAmount {
    CString text;
    int value = 0;
    bool shown = false;
    // Sets the field's text to the stored figure and remembers both.
    void Show(CString& fieldText, int stored);
};
void DDX_ShownAmount(CDataExchange* pDX, int id, CString& text, int& value, const CTypedNumber& kind,
                     const CShownAmount& shown);

class CBillDlg : public CDialog {
public:
    enum { IDD = 375, IDC_NAME = 1093, IDC_AMOUNT = 1085, IDC_FEE = 1065, IDC_COMMENT = 1183 };
    explicit CBillDlg(CWnd* parent = nullptr);
    CString m_strName, m_strAmount, m_strFee, m_strComment;
    int m_nAmount = 0, m_nFee = 0;  // as read on OK; one the invoice cannot hold is refused there
    CShownAmount m_shownFee;  // a correction's fee as the line holds it
    // Why the invoice refuses what was read on OK, told in the box changed first with the dialog kept
    // open; empty (or none given) when it takes it.
    std::function<CString(const CBillDlg&)> refusalOf;
    // A line corrected: the 適要 it holds may stay as it is, even none (the line of a creditor kept
    // without a short name bills its month by that blank name).
    bool m_correcting = false;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    CString m_shown[4];  // the boxes' texts as the dialog opened: name, amount, fee, remark
};

// 請求書の明細 confirmed with its voucher number emptied.
extern const char kVoucherNumberMissing[];

class CBillMonthDlg : public CDialog {
public:
    enum {
        IDD = 370,
        IDC_LINES = 1075,
        IDC_NUMBER = 1222,
        IDC_NAME = 1093,
        IDC_ISSUED = 1022,
        IDC_MONTH = 1424,
        IDC_DUE = 1115,
        IDC_TOTAL = 1607,
        IDC_COMMENT = 1183,
        IDC_PAID = 1429,
        IDC_ADD = 1076,
        IDC_EDIT = 1130,
        IDC_DELETE = 1078,
    };
    CBillMonthDlg(CCust& cust, CBillMonth& bill, CWnd* parent = nullptr);
    void FillLines();
    CFlxGrid& Lines() { return m_grid; }

    afx_msg void OnAddLine();
    afx_msg void OnEditLine();
    afx_msg void OnDeleteLine();
    afx_msg void OnRclickLines();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnDblclkLines(NMHDR* hdr, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    void LineChanged();

    CCust& m_cust;
    CBillMonth& m_bill;
    CFlxGrid m_grid;
    CString m_strNumber, m_strName, m_strIssued, m_strMonth, m_strDue, m_strTotal, m_strComment;
    int m_bPaid = 0;
    bool m_wasPaid = false;  // before the last line command
};

class CReceiptsDlg : public CDialog {
public:
    enum {
        IDD = 373,
        IDC_DATE = 1023,
        IDC_PICK = 1007,
        IDC_AMOUNT = 1085,
        IDC_BROUGHT = 1026,
        IDC_TRANSFER = 1027,
        IDC_REMARK = 1433,
        IDC_RECEIPT_DOC = 1090,
    };
    explicit CReceiptsDlg(CWnd* parent = nullptr);

    CCust* m_pCust = nullptr;
    CString m_strDate, m_strAmount, m_strRemark;
    int m_nMethod = 0;
    int m_bReceiptDoc = 0;
    // As read on OK: the dialog stays open on a date that does not read.
    CDate m_date;

    afx_msg void OnDateButton();
    afx_msg void OnKillfocusAmount();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()
};

class CChangeCredit : public CDialog {
public:
    enum { IDD = 372, IDC_TOTAL = 1478, IDC_FEES = 1065 };
    explicit CChangeCredit(CWnd* parent = nullptr);
    CString m_strTotal, m_strFees;
    int m_nTotal = 0;  // as read on OK; one the plan cannot hold is refused there
    // Asked on OK with the total read and its text: the message refusing it (the dialog stays open on
    // the text typed), or null to take it.
    std::function<const char*(int total, const CString& typed)> m_refusal;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};

// Which repayment plans seed a billing plan: 0 the settlement's, 1 the rehabilitation's.
class CRescheFrom : public CDialog {
public:
    enum { IDD = 487, IDC_SETTLEMENT = 1813, IDC_REHABILITATION = 1814 };
    explicit CRescheFrom(CWnd* parent = nullptr);
    int m_nChoice = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// The billed month as typed (with or without a day) into month, day 1; a text that does not read
// shows the date message and leaves month as it was.
bool ReadBilledMonth(const CString& text, CDate& month);
