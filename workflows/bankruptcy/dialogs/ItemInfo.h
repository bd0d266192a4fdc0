// 債権情報 (dialog 331): one debt item of a case that is not a trustee case: dates, cause, amounts,
// use, security, guarantors, seizure, last repayment and borrowing, remark, the statement's reason
// and a lawsuit; it walks forward and back through the creditor list without closing.
#pragma once

#include "gui/Controls.h"
#include "gui/Dialog.h"
#include "gui/ToolTip.h"
#include "model/Item.h"

class CCust;
class CItem;

class CItemInfo : public CDialog {
public:
    enum {
        IDD = 331, IDC_NAME = 1281, IDC_ADDRESS = 1096, IDC_FIRST = 1023, IDC_FIRST_PICK = 1007, IDC_REASON = 1299,
        IDC_TAX_KIND = 1221, IDC_BORROWING = 1106, IDC_FISCAL_YEAR = 1387, IDC_TOTAL = 1107, IDC_LIMIT = 1115,
        IDC_LIMIT_PICK = 32817, IDC_MONTHLY = 1112, IDC_BALANCE = 1108, IDC_BALANCE_COPY = 1778, IDC_SPEND = 1300,
        IDC_SECURITY = 1301, IDC_GUARANTOR = 1476, IDC_GUARANTORS = 1712, IDC_G_POSTCODE = 1479, IDC_G_ADDRESS = 1389,
        IDC_SEIZE = 1398, IDC_LAST_PAY = 1477, IDC_LAST_PAY_PICK = 1500, IDC_LAST_PAY_VAL = 1502,
        IDC_LAST_BORROW = 1478, IDC_LAST_BORROW_PICK = 32818, IDC_LAST_BORROW_VAL = 1503, IDC_REMARK = 1183,
        IDC_CAUSE = 1325, IDC_TEIKEI = 1127, IDC_LAWSUIT = 1089, IDC_LAWSUIT_TEXT = 1508, IDC_LAWSUIT_DETAIL = 1522,
        IDC_HISTORY_COPY = 1566, IDC_NEXT = 1338, IDC_PREV = 1339,
    };
    explicit CItemInfo(CWnd* opener = nullptr);

    // Asks whether to register the item's guarantors that are no creditors yet (see BankruptcyItems.h).
    static void OfferGuarantorsAsCreditors(CItem& item, CCust& cust, int position);

    CCust* m_pCust = nullptr;
    int m_nIndex = 0;
    // One text per edit and combo, in the order of kTextFields.
    CString m_texts[20];
    int m_seize = 0;
    int m_lawsuit = 0;
    CString m_name, m_address, m_lawsuitText;
    CSosho m_sosho;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override;
    afx_msg void OnNext();
    afx_msg void OnPrev();
    afx_msg void OnReasonCloseUp();
    afx_msg void OnPick(UINT id);
    afx_msg void OnGuarantors();
    afx_msg void OnTeikei();
    afx_msg void OnLawsuitDetail();
    afx_msg void OnLawsuitCheck();
    afx_msg void OnHistoryCopy();
    afx_msg void OnBalanceCopy();
    DECLARE_MESSAGE_MAP()

private:
    CItem& Current();
    void Load();
    void Store();
    void Move(int step);

    CWnd* m_pOpener;
    CToolTipCtrl m_tips;
    int m_claimId = 0;
};
