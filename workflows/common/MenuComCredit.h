// Tab 1 "債権者情報": the claims of the case with their creditors, amounts and dates. The page
// changes the case at once; registration from the creditor database runs in CSelCredit.
#pragma once

#include "controls/FlxGrid.h"
#include "workflows/common/CommonPage.h"

class CCredit;
class CSaikens;
class CSelCredit;

class CMenuComCredit : public CCommonPage {
public:
    BOOL DestroyWindow() override;
    enum {
        IDD = 200,
        IDC_DETAIL = 1130, IDC_ADD = 1076, IDC_DELETE = 1078, IDC_PRINT = 1240, IDC_CSV = 1241,
        IDC_REDRAW = 1751, IDC_GRID = 1075, IDC_NET_TOTAL = 1776, IDC_OVERPAID_TOTAL = 1777,
        IDC_CSV_EXPORT = 1242, IDC_CSV_IMPORT = 1243, IDC_UP = 1135, IDC_DOWN = 1136, IDC_SORT = 1245,
        IDC_PRINT_DIRECT = 1246, IDC_PRINT_WORD = 1247, IDC_CHANGE_BRANCH = 1248, IDC_CHANGE_ADDRESS = 1249,
        IDC_MARK_SENT = 1250, IDC_SEARCH = 1244, IDC_DROP = 1251,
    };
    enum { kRefreshTimer = 4098, kResultNegotiate = 1826 };

    explicit CMenuComCredit(CMenuCommon* host);
    ~CMenuComCredit() override;

    void FillList();
    void EnableButtons(bool enabled);
    // The registration dialog chose record: add a claim (add mode) or replace the target's creditor.
    void RegisterChosenCreditor(CCredit* record);
    void ReplaceClaimId(int oldId, int newId);
    void ExportCsv();
    void ImportCsv();
    // Closes an open registration dialog (the host leaving the page).
    void StoreBeforeLeaving() override;
    void OnPrintDirect();

    // Called by the registration dialog when its window goes.
    void RegistrationClosed(CSelCredit* dlg);
    CSelCredit* Registration() const { return m_pSelCredit; }
    bool IsAddMode() const { return m_bAddMode; }
    CSaikens* TargetClaim() const { return m_pTarget; }
    CFlxGrid& Grid() { return m_grid; }
    // The claim of grid row r (1-based), or null for the header and totals rows.
    CSaikens* ClaimOfRow(int row) const;
    // Opens the registration dialog; replace: for target.
    void OpenRegistration(CSaikens* target);
    // The claim the last registration added or replaced.
    CSaikens* LastRegistered() const { return m_lastRegistered; }
    // The creditor-and-claims dialog of a claim, then the negotiation when it asks for it.
    void OpenHistory(CSaikens* claim);

    CString m_netTotal, m_overpaidTotal;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnDetail();
    afx_msg void OnAdd();
    afx_msg void OnDelete();
    afx_msg void OnPrint();
    afx_msg void OnCsv();
    afx_msg void OnUp();
    afx_msg void OnDown();
    afx_msg void OnSort();
    afx_msg void OnPrintWord();
    afx_msg void OnChangeBranch();
    afx_msg void OnChangeAddress();
    afx_msg void OnMarkSent();
    afx_msg void OnSearch();
    afx_msg void OnDrop();
    afx_msg void OnRightClick();
    afx_msg void OnGridDblClk(NMHDR* hdr, LRESULT* result);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    int SelectedClaimIndex() const;
    void SetCell(int row, int col, const CString& text, int align, COLORREF back);
    void PopupAt(CWnd* button, std::initializer_list<std::pair<UINT, const char*>> items);
    void AfterClaimAdded(CSaikens* claim);

    CSelCredit* m_pSelCredit = nullptr;
    bool m_bAddMode = true;
    CSaikens* m_pTarget = nullptr;
    CSaikens* m_lastRegistered = nullptr;
    CRect m_rcInitial;
    CRect m_rcList;
    CFlxGrid m_grid;
};
