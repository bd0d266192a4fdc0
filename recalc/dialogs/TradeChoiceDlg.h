// Choosing a loan of a claim, and the kind of a new loan.
#pragma once

#include "controls/FlxGrid.h"
#include "gui/Dialog.h"

class CSaikens;

// Ends with the chosen loan's index; -1 without a selection and on Cancel (so that Cancel never
// reads as a loan).
class CSelectTrade : public CDialog {
public:
    enum { IDD = 454, IDC_LIST = 1075 };
    CSelectTrade(CSaikens& claim, CWnd* parent = nullptr);
    int selectedIndex = -1;
    CFlxGrid m_list;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnDblClk(NMHDR* hdr, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    CSaikens& m_claim;
};

// 0 ordinary loan, 1 advance-interest loan.
class CHistoryType : public CDialog {
public:
    enum { IDD = 216, IDC_ORDINARY = 1451, IDC_ADVANCE = 1452 };
    explicit CHistoryType(CWnd* parent = nullptr);
    int type = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
