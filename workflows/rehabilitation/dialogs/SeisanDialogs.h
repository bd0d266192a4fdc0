// The liquidation page's item dialogs (財産項目の詳細): an asset or a category with its labels, and the
// telephone rights (the number of lines in place of an appraised amount).
#pragma once

#include "controls/InputEdits.h"
#include "gui/Dialog.h"

class CSeisanItemInfo : public CDialog {
public:
    enum {
        IDD = 310, IDC_CATEGORY = 1288, IDC_NAME_LABEL = 1001, IDC_NAME = 1093, IDC_LABEL1 = 1363, IDC_DETAIL1 = 1002,
        IDC_LABEL2 = 1364, IDC_DETAIL2 = 1003, IDC_LABEL3 = 1365, IDC_DETAIL3 = 1004, IDC_PRICE_LABEL = 1146,
        IDC_PRICE = 1290, IDC_CLEANUP = 1291,
    };
    explicit CSeisanItemInfo(CWnd* parent = nullptr);

    // Filled by the caller before the dialog runs, read back after OK.
    CString m_strCategory, m_strNameLabel, m_strLabels[3];
    bool m_bCategoryRow = false;
    CString m_strName, m_strDetails[3];
    int m_nPrice = 0, m_nCleanup = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

private:
    CZenEdit m_editName;
    CNumEdit m_editPrice, m_editCleanup;
};

class CSeisanTel : public CDialog {
public:
    enum { IDD = 311, IDC_LINES = 1290, IDC_CLEANUP = 1291 };
    explicit CSeisanTel(CWnd* parent = nullptr);
    int m_nLines = 0, m_nCleanup = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CNumEdit m_editLines, m_editCleanup;
};
