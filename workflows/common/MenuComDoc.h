// Tab 3 "書類作成" (the intake documents, the memo, closing the case) and tab 4 "法テラス" (the
// legal-support-centre documents and the memo).
#pragma once

#include "workflows/common/CommonPage.h"

struct CHistoryPrintRequest;

// The memo and the document buttons both document pages share.
class CDocumentPage : public CCommonPage {
public:
    enum { IDC_LABELS = 1146, IDC_MEMO_ADD = 1410, IDC_MEMO_FIND = 1411, IDC_MEMO = 1412 };
    CDocumentPage(UINT idd, CMenuCommon* host);
    void RefreshButtonCaptions();
    CString m_memo;

protected:
    BOOL OnInitDialog() override;
    // Controls read; the memo into the case log; the case marked modified.
    virtual void StoreMemo();
    // Makes the documents of a button and reloads the memo.
    void MakeDocument(const CHistoryPrintRequest& request);
    void ReloadMemo();
    afx_msg void OnMemoAdd();
    afx_msg void OnMemoFind();
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

    CRect m_rcInitial, m_rcMemo, m_rcProgress;
};

class CMenuComDoc : public CDocumentPage {
public:
    enum {
        IDD = 235, IDC_FEE = 1065, IDC_DEADLINE = 1115, IDC_DEADLINE_PICK = 1007, IDC_NOTICE = 1393,
        IDC_HISTORY_REQUEST = 1394, IDC_INVESTIGATION = 1395, IDC_TO_DEBTOR = 1396, IDC_TO_CREDITOR = 1397,
        IDC_RESIGN = 1398, IDC_FAX = 1399, IDC_CONTRACT = 1400, IDC_CLOSE_CASE = 1401, IDC_USER1 = 1402,
        IDC_USER7 = 1408, IDC_PROGRESS = 1143,
    };
    explicit CMenuComDoc(CMenuCommon* host);
    void SaveToCase();
    void StoreBeforeLeaving() override { SaveToCase(); }
    // A changed deadline no date reader reads is refused where it was typed: the message, the text
    // kept and selected, and the page stays.
    bool CanLeave() override;

    CString m_deadline, m_progress;
    // The deadline as loaded: an unchanged text keeps the stored moment.
    CString m_deadlineLoaded;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void StoreMemo() override { SaveToCase(); }
    afx_msg void OnDocument(UINT id);
    afx_msg void OnFee();
    afx_msg void OnDeadlinePick();
    afx_msg void OnLabels();
    afx_msg void OnCloseCase();
    DECLARE_MESSAGE_MAP()

private:
    bool AskResignationDate();
};

class CMenuComTerasu : public CDocumentPage {
public:
    enum { IDD = 265, IDC_APPLICATION = 1506, IDC_INSTALMENTS = 1507, IDC_HOUSEHOLD = 1508, IDC_DEBTS = 1509,
           IDC_OTHER = 1510, IDC_USER1 = 1402, IDC_USER4 = 1405 };
    explicit CMenuComTerasu(CMenuCommon* host);
    void StoreBeforeLeaving() override { StoreMemo(); }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnDocument(UINT id);
    afx_msg void OnLabels();
    DECLARE_MESSAGE_MAP()
};
