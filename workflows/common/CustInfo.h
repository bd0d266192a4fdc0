// Dialog 404 "債務者情報": a new debtor entered before the case exists. The caller presets a few
// fields, runs it and builds the case from the fields after OK.
#pragma once

#include <memory>

#include "controls/InputEdits.h"
#include "controls/PaintedControls.h"
#include "gui/Dialog.h"
#include "workflows/common/AddressAid.h"
#include "workflows/common/DebtorFields.h"

class CCustInfo : public CDialog {
public:
    enum { IDD = 404 };
    explicit CCustInfo(CWnd* parent = nullptr);
    ~CCustInfo() override;
    BOOL DestroyWindow() override;

    // The fields of the debtor page this dialog has (sex: 0 "男", 1 "女"); photo is the image path.
    CDebtorFields m_fields;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnPostalFind();
    afx_msg void OnPostalKillFocus();
    afx_msg void OnAddressPopup();
    afx_msg void OnBornPopup();
    afx_msg void OnOldAddressPopup();
    afx_msg void OnPopupChosen();
    afx_msg void OnPopupClosed();
    afx_msg void OnBirthPick();
    afx_msg void OnPhoto();
    afx_msg void OnPhotoClear();
    afx_msg void OnMail();
    afx_msg void OnCompany();
    DECLARE_MESSAGE_MAP()

private:
    void EnableByCompany();
    std::unique_ptr<CAddressAid> m_aid;
    CZenEdit m_editName, m_editDesk, m_editStaff, m_editReading, m_editBirth, m_editOldName, m_editOldReading,
        m_editAddress, m_editBuilding, m_editBorn, m_editOldAddress, m_editIntroduce, m_editRemarks, m_editPresident;
    CHanEdit m_editPostal, m_editTel;
    CMailEdit m_editEmail;
    CColorEdit m_editAttention;
    CImageBox m_photo;
};
