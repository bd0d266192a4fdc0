// The user-information dialog (250 "利用者情報"): the office and user data of one profile.
#pragma once

#include "controls/InputEdits.h"
#include "gui/Controls.h"
#include "gui/Dialog.h"
#include "model/Account.h"

class CEnv;

class CUserInfo : public CDialog {
public:
    enum {
        IDD = 250,
        IDC_PROFESSION = 1001,
        IDC_NAME = 1093,
        IDC_YOMI = 1156,
        IDC_POSTCODE = 1094,
        IDC_ADDRESS = 1170,
        IDC_BUILDING = 1097,
        IDC_OFFICE = 1451,
        IDC_SHOZOKU = 1452,
        IDC_TEL = 1105,
        IDC_FAX = 1106,
        IDC_SAIMU_TEL = 1455,
        IDC_TOUROKU_LABEL = 1456,
        IDC_TOUROKU = 1457,
        IDC_NINTEI_LABEL = 1458,
        IDC_NINTEI = 1459,
        IDC_ACCOUNT_TEXT = 1191,
        IDC_ACCOUNT = 1461,
        IDC_FROM_ADDRESS = 1095,
        IDC_CANDIDATES = 1171,
        IDC_POPUP_CHOSE = 1165,
        IDC_POPUP_CLOSED = 1164,
    };
    explicit CUserInfo(CWnd* parent = nullptr);
    ~CUserInfo() override;

    // Copies the record's fields (all, or all but the name and reading) and its account in.
    void CopyFrom(const CEnv& env, bool withName = true);
    // Copies the members and the account back.
    void CopyTo(CEnv& env) const;

    CString m_profession, m_name, m_yomi, m_postcode, m_address, m_building, m_office, m_shozoku, m_tel, m_fax,
        m_saimuTel, m_touroku, m_nintei;
    CAccount m_account;
    // A user added or corrected is listed by the name: OK refuses a blank one in its box. The first
    // run's dialog leaves it off (no name there ends the program).
    bool m_nameRequired = false;
    CComboBox m_professionList;
    CZenEdit m_zenEdits[8];
    CHankakuEdit m_postcodeEdit;
    CHanEdit m_hanEdits[3];

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnProfessionCloseUp();
    afx_msg void OnPostcodeKillFocus();
    afx_msg void OnFromAddress();
    afx_msg void OnCandidates();
    afx_msg void OnAccount();
    // The address popup goes with the dialog's window, which would take it along unseen.
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void ApplyProfessionRule();
    void OpenPopup(const CString& address);
    void ClosePopup();
    void EnablePopupButtons(bool on);
    CDialog* m_popup = nullptr;
    int m_popupMode = 0;  // 0 none, 1 candidate list, 2 keypad
};
