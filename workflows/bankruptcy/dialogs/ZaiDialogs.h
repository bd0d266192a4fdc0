// The asset item dialogs: cash and one dialog per asset kind, all built from the table of
// workflows/bankruptcy/AssetKinds.h; each carries the free-property block (申立, 金額).
#pragma once

#include <initializer_list>

#include <memory>
#include <vector>

#include "controls/InputEdits.h"
#include "gui/Dialog.h"
#include "workflows/bankruptcy/AssetKinds.h"

class CAddressAid;

class CZaiDialog : public CDialog {
public:
    CZaiDialog(const CAssetDialogForm& form, CWnd* parent);
    ~CZaiDialog() override;

    const CAssetDialogForm& PageField() const { return m_form; }
    // One text per field of the form, then 申立 ("1"/"0") and 金額.
    std::vector<CString> m_texts;
    // The texts as given: a date an older version stored naming no day is kept while left so.
    std::vector<CString> m_loaded;
    int m_flagCorp = 0;
    // The caption of 350's 内容 label (empty: the template's).
    CString m_otherLabel;
    CString& Text(int id);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Closes only when no amount is negative: an asset is never worth less than nothing.
    void OnOK() override;
    afx_msg void OnPetitionClicked();
    afx_msg void OnSecuredClaimKillFocus();
    afx_msg void OnArrearsKillFocus();
    afx_msg void OnRestorationKillFocus();
    // Whether each of the amounts reads as OK reads it (the worked-out amount waits for them).
    bool AmountsRead(std::initializer_list<int> ids);
    afx_msg void OnPostcodeKillFocus();
    afx_msg void OnPostcodeButton();
    afx_msg void OnAddressButton();
    afx_msg void OnAddressChosen();
    afx_msg void CloseAddressPopup();
    DECLARE_MESSAGE_MAP()

    const CAssetDialogForm& m_form;
    std::vector<std::unique_ptr<CNumEdit>> m_numEdits;
    std::unique_ptr<CAddressAid> m_aid;
};

#define VELTO_ZAI_DIALOG(Class, Id)                                       \
    class Class : public CZaiDialog {                                     \
    public:                                                               \
        enum { IDD = Id };                                                \
        explicit Class(CWnd* parent = nullptr)                            \
            : CZaiDialog(AssetDialogFormById(IDD), parent) {}             \
    };

const CAssetDialogForm& AssetDialogFormById(UINT idd);

VELTO_ZAI_DIALOG(CZaiGenkinDlg, 345)
VELTO_ZAI_DIALOG(CZaiYokin, 357)
VELTO_ZAI_DIALOG(CZaiStock, 352)
VELTO_ZAI_DIALOG(CZaiHoken, 346)
VELTO_ZAI_DIALOG(CZaiClass, 475)
VELTO_ZAI_DIALOG(CZaiEstate, 349)
VELTO_ZAI_DIALOG(CZaiZaiko, 358)
VELTO_ZAI_DIALOG(CZaiCar, 347)
VELTO_ZAI_DIALOG(CZaiTel, 354)
VELTO_ZAI_DIALOG(CZaiTegata, 353)
VELTO_ZAI_DIALOG(CZaiUrikake, 355)
VELTO_ZAI_DIALOG(CZaiShussi, 474)
VELTO_ZAI_DIALOG(CZaiShikikin, 351)
VELTO_ZAI_DIALOG(CZaiEntire, 348)
VELTO_ZAI_DIALOG(CZaiKabarai, 465)
VELTO_ZAI_DIALOG(CZaiStock2, 473)

// 350 refuses to close with an empty 内容.
class CZaiOtherDlg : public CZaiDialog {
public:
    enum { IDD = 350 };
    explicit CZaiOtherDlg(CWnd* parent = nullptr);

protected:
    void OnOK() override;
};

#undef VELTO_ZAI_DIALOG

// The dialog of a row's kind, made for the page.
std::unique_ptr<CZaiDialog> MakeAssetDialog(int kind, CWnd* parent);
