// The four small editors of a repayment-schedule cell, shared by every page with such a table
// (settlement proposal, rehabilitation plan, fee and remittance plans). They carry texts and
// numbers only: the caller fills the members, shows the dialog and checks and computes after OK. An
// amount the plan cannot hold (beyond 32 bits) is refused in the dialog, which stays open.
#pragma once

#include <functional>

#include "controls/InputEdits.h"
#include "gui/Controls.h"
#include "gui/Dialog.h"

// An amount: current (read-only) and new.
class CRepayMonth : public CDialog {
public:
    enum { IDD = 260, IDC_PROMPT = 1146, IDC_CURRENT = 1289, IDC_NEW = 1290, IDC_NEW_LABEL = 1502 };
    explicit CRepayMonth(CWnd* parent = nullptr);

    CString m_strTitle;     // replaces the caption when not empty
    CString m_strPrompt;
    CString m_strCurrent;
    CString m_strNew;
    int m_nNew = 0;         // the new amount as read on OK
    CString m_strNewLabel;  // shown before the new amount; empty unless the caller gives one
    bool m_bSigned = false;  // takes amounts below nothing too (an overpaid claim's figures)
    // What the plan says to the amount read (empty: the plan takes it); an amount it refuses is refused
    // in the box with that message.
    std::function<CString(int amount)> m_planRefusal;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    CNumEdit m_editNew;
};

// The number of repayments.
class CRepayTimes : public CDialog {
public:
    enum { IDD = 261, IDC_TIMES = 1501 };
    explicit CRepayTimes(CWnd* parent = nullptr);
    int m_nTimes = 0;
    // What the plan says to the count read (empty: the plan takes it); a count it refuses is refused
    // in the box with that message.
    std::function<CString(int count)> m_planRefusal;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};

// The start of a plan: a year text as typed and a month 1-12.
class CPlanYYMM : public CDialog {
public:
    enum { IDD = 262, IDC_YEAR = 1020, IDC_MONTH = 1022 };
    explicit CPlanYYMM(CWnd* parent = nullptr);
    CString m_strYear;
    CString m_strMonth;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    CComboBox m_comboMonth;
};

// One month's amount, optionally for the later months alike.
class CPlanMoney : public CDialog {
public:
    enum { IDD = 264, IDC_AMOUNT = 1263, IDC_LATER = 1503 };
    explicit CPlanMoney(CWnd* parent = nullptr);
    CString m_strAmount;
    int m_nAmount = 0;  // as read on OK
    int m_bLater = 0;
    // What the plan says to the amount read and the check box (empty: the plan takes them); an amount
    // it refuses is refused in the box with that message.
    std::function<CString(int amount, bool later)> m_planRefusal;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
