// The sheet of one filed claim: 届出債権の情報 (the claim, its class, numbers and cause) and 債権認否
// (acknowledgement, objection and its documents). Both pages work on the case's claim; the filed amount,
// the numbers and page 2's fields at a document request go into the claim at once, the rest on OK.
#pragma once

#include <vector>

#include "gui/PropertySheet.h"

class CCust;
class CSaiItem;

// The kinds a claim's kind box offers out of the office's list (one a line, whatever ends its lines):
// the built-in kinds where the list names nothing.
std::vector<CString> ClaimKindsOffered(const CString& office);

class CSaiItemPage : public CPropertyPage {
public:
    CSaiItemPage(UINT idd, CCust& cust, int index);
    CSaiItem& Item() const;

protected:
    CCust& m_cust;
    int m_nIndex;
};

class CSaiItemInfo1 : public CSaiItemPage {
public:
    enum {
        IDD = 297, IDC_NAME = 1093, IDC_CREDITOR_NO = 1002, IDC_CLAIM_NO = 1222, IDC_AUTO_NUMBER = 1282,
        IDC_KIND = 1221, IDC_AMOUNT = 1255, IDC_TAKE_AMOUNT = 1791, IDC_PRINCIPAL = 1262, IDC_INTEREST_BEFORE = 1263,
        IDC_INTEREST_AFTER = 1265, IDC_ORDINARY = 1026, IDC_HOUSING = 1027, IDC_SECURED = 1028,
        IDC_SECURED_CHECK = 1665, IDC_RECOVERY = 1264, IDC_SECURITY = 1284, IDC_CONTRACT_DATE = 1579,
        IDC_PICK_DATE = 1007, IDC_CAUSE = 1325, IDC_EXAMPLE = 1287, IDC_QUOTE = 1844,
        IDC_FILING_DATE = 1378, IDC_RECALCULATED = 1839, IDC_WITHIN_LAW = 1840,
    };
    CSaiItemInfo1(CCust& cust, int index);

    // Loaded from the claim before the sheet opens; stored back by Store on OK.
    CString m_strName, m_strCreditorNo, m_strClaimNo, m_strKind, m_strAmount, m_strPrincipal, m_strInterestBefore,
        m_strInterestAfter, m_strRecovery, m_strSecurity, m_strContractDate, m_strCause, m_strFilingDate;
    int m_nClass = 0;
    int m_bSecured = 0, m_bRecalculated = 0, m_bWithinLaw = 0;
    void Load();
    void Store();

    afx_msg void OnAutoNumber();
    afx_msg void OnTakeCaseAmount();
    afx_msg void OnClassOrdinary();
    afx_msg void OnClassHousing();
    afx_msg void OnClassSecured();
    afx_msg void OnSecuredCheck();
    afx_msg void OnPickContractDate();
    afx_msg void OnExampleCause();
    afx_msg void OnQuoteCaseClaim();
    BOOL OnKillActive() override;
    void OnOK() override { Store(); }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()

private:
    void EnableSecurityFields();
    int CheckedClass() const;
};

class CSaiItemInfo2 : public CSaiItemPage {
public:
    enum {
        IDD = 298, IDC_WITHHELD = 1256, IDC_COMPLETED = 1257, IDC_ACKNOWLEDGED = 1258, IDC_OBJECTED = 1259,
        IDC_NO_OBJECTION = 1260, IDC_FULL_OBJECTION = 1261, IDC_REASON = 1377, IDC_EXAMPLE = 1288, IDC_REMARKS = 1183,
        IDC_OBJECTION_DATE = 1574, IDC_OBJECTION_DOC = 1572, IDC_WITHDRAWAL_DOC = 1573, IDC_TITLE = 1286,
    };
    CSaiItemInfo2(CCust& cust, int index);

    CString m_strAcknowledged, m_strObjected, m_strReason, m_strRemarks, m_strObjectionDate;
    int m_nState = 0, m_bTitle = 0;
    void Load();
    void Store();

    afx_msg void OnNoObjection();
    afx_msg void OnFullObjection();
    afx_msg void OnExampleReason();
    afx_msg void OnObjectionDocument();
    afx_msg void OnWithdrawalDocument();
    afx_msg void OnAcknowledgedLeave();
    BOOL OnKillActive() override;
    void OnOK() override { Store(); }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()

private:
    void EnableReason();
    // Writes the page into the claim and asks for the document; 1 when one was made.
    int RequestDocument(const char* title, const char* pattern, UINT controlId);
};

// The sheet over both pages; OK writes both pages into the claim and marks the case modified.
class CSaiItemSheet : public CPropertySheet {
public:
    // The sheet's template is made from its pages when it opens.
    enum { kSheetId = 2297 };
    CSaiItemSheet(CCust& cust, int index, CWnd* parent);
    CSaiItemInfo1 m_page1;
    CSaiItemInfo2 m_page2;
};
