// Tab 0 "債務者情報": the debtor's particulars, with the heir and the document addressee dialogs.
#pragma once

#include <memory>

#include "controls/InputEdits.h"
#include "controls/PaintedControls.h"
#include "workflows/common/AddressAid.h"
#include "workflows/common/CommonPage.h"
#include "workflows/common/DebtorFields.h"

class CSuccessor;

class CMenuComCust : public CCommonPage {
public:
    enum {
        IDD = 190,
        IDC_NAME = 1093, IDC_DESK = 1154, IDC_POLICY = 1155, IDC_READING = 1156, IDC_ACCEPT = 1153,
        IDC_REGISTERED = 1186, IDC_STAFF = 1127, IDC_STAFF_START = 1865, IDC_BIRTH = 1161, IDC_BIRTH_PICK = 1007,
        IDC_OLD_NAME = 1157, IDC_OLD_NAME_READING = 1158, IDC_MALE = 1736, IDC_FEMALE = 1737, IDC_HEARING = 1738,
        IDC_MARK = 1755, IDC_POSTAL = 1166, IDC_POSTAL_FIND = 1095, IDC_NUMBER_ID = 1617, IDC_ADDRESS = 1170,
        IDC_ADDRESS_POPUP = 1171, IDC_BUILDING = 1097, IDC_BORN = 1173, IDC_BORN_POPUP = 1184, IDC_OLD_ADDRESS = 1172,
        IDC_OLD_ADDRESS_POPUP = 1185, IDC_TEL = 1174, IDC_MOBILE = 1175, IDC_EMAIL = 1176, IDC_MAIL = 1381,
        IDC_INTRODUCE = 1382, IDC_ATTENTION = 1182, IDC_HEIR = 1159, IDC_HEIR_SET = 1160,
        IDC_EMERGENCY_ADDRESS = 1189, IDC_EMERGENCY_TEL = 1188, IDC_OFFICE = 1187, IDC_OFFICE_TEL = 1192,
        IDC_AGREEMENT = 1190, IDC_ACCOUNT = 1191, IDC_ACCOUNT_SET = 1193, IDC_BALANCE = 1194, IDC_COMPANY = 1195,
        IDC_PRESIDENT = 1196, IDC_TRUSTEE = 1197, IDC_NO_NOTICE = 1830, IDC_PHOTO = 1180, IDC_PHOTO_SET = 1178,
        IDC_PHOTO_CLEAR = 1179, IDC_REMARKS_LABEL = 1850, IDC_REMARKS = 1183, IDC_CASE_END = 1739,
        IDC_RESIGN = 1740, IDC_CONTRACT = 1741, IDC_CHECKER = 1742, IDC_SEND_TO = 1877,
        IDC_POPUP_CLOSED = 1164, IDC_POPUP_CHOSEN = 1165,
    };
    // The menu's check box whose caption names the list mark.
    enum { IDC_MENU_MARK = 1148 };

    explicit CMenuComCust(CMenuCommon* host);
    BOOL DestroyWindow() override;
    ~CMenuComCust() override;

    // Reads the controls and stores every field into the case.
    void SaveToCase();
    void StoreBeforeLeaving() override { SaveToCase(); }
    bool CanLeave() override;

    CDebtorFields m_fields;
    CAddressAid& Aid() { return *m_aid; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPostalFind();
    afx_msg void OnPostalKillFocus();
    afx_msg void OnAddressPopup();
    afx_msg void OnBornPopup();
    afx_msg void OnOldAddressPopup();
    afx_msg void OnPopupChosen();
    afx_msg void OnPopupClosed();
    afx_msg void OnBirthPick();
    afx_msg void OnAccount();
    afx_msg void OnHeir();
    afx_msg void OnPhoto();
    afx_msg void OnPhotoClear();
    afx_msg void OnMail();
    afx_msg void OnCompany();
    afx_msg void OnMarkCloseUp();
    afx_msg void OnSendTo();
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void EnableByCompany();

    std::unique_ptr<CAddressAid> m_aid;
    CZenEdit m_editName, m_editReading, m_editStaff, m_editOldName, m_editOldNameReading, m_editAddress,
        m_editBuilding, m_editBorn, m_editOldAddress, m_editRemarks;
    CHanEdit m_editPostal, m_editTel;
    CMailEdit m_editEmail;
    CNumEdit m_editBalance;
    CColorEdit m_editAttention;
    CImageBox m_photo;
    CRect m_rcInitial;
};

// The two columns of debtor fields the page and the new-debtor dialog share (page: with the page's
// own fields), and their data exchange.
void AddDebtorColumns(CDialogTemplate& t, bool page);
void ExchangeDebtorFields(CDataExchange* pDX, CDebtorFields& f, bool page);
// The acceptance and registration dates typed into a debtor's fields (the page's or the new debtor's
// dialog's): each changed from what was loaded must name a day, the registration one a moment holds;
// the birth date (where not greyed) may be any note, but one written as a date must name a day.
// Refused in its box ("日付の指定が不正です"); false after the refusal.
bool CheckDebtorDates(CWnd* dlg, const CDebtorFields& loaded);
// Told in a debtor's name box left empty or blank.
inline constexpr const char kNoDebtorName[] = "債務者の名前が入力されていません。";

// Dialog 196: the heir's nine texts.
class CSuccessorDlg : public CDialog {
public:
    enum {
        IDD = 196, IDC_NAME = 1093, IDC_READING = 1156, IDC_POSTAL = 1094, IDC_POSTAL_FIND = 1095,
        IDC_ADDRESS = 1096, IDC_ADDRESS_POPUP = 1171, IDC_BIRTH = 1161, IDC_BIRTH_PICK = 1172,
        IDC_INHERITED = 1232, IDC_INHERITED_PICK = 1173, IDC_TEL = 1105, IDC_MOBILE = 1175, IDC_REMARKS = 1183,
    };
    explicit CSuccessorDlg(CWnd* parent = nullptr);
    ~CSuccessorDlg() override;
    void Load(const CSuccessor& heir);
    void Store(CSuccessor& heir) const;

    CString m_name, m_reading, m_postal, m_address, m_birth, m_inherited, m_tel, m_mobile, m_remarks;
    // The dates as loaded: one an older version stored naming no day is kept until it is changed.
    CString m_birthLoaded, m_inheritedLoaded;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;
    void OnOK() override;
    afx_msg void OnPostalFind();
    afx_msg void OnPostalKillFocus();
    afx_msg void OnAddressPopup();
    afx_msg void OnPopupChosen();
    afx_msg void OnPopupClosed();
    afx_msg void OnBirthPick();
    afx_msg void OnInheritedPick();
    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<CAddressAid> m_aid;
};

// Dialog 498: where documents go when that is not the current address.
class CSendToDlg : public CDialog {
public:
    enum { IDD = 498, IDC_POSTAL = 1878, IDC_ADDRESS = 1879 };
    explicit CSendToDlg(CWnd* parent = nullptr);
    CString m_postal, m_address;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
