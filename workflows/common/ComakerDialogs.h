// The guarantors of a claim or of a bankruptcy debt item: the list (224), the form (225), the form
// for a database entry (228) and the picker of known guarantors (227).
#pragma once

#include <memory>
#include <vector>

#include "controls/FlxGrid.h"
#include "gui/Controls.h"
#include "gui/Dialog.h"
#include "workflows/common/AddressAid.h"

class CComaker;
class CComaker2;
class CCust;
class CItem;
class CSaikens;

// The nine texts of a guarantor.
struct CGuarantorTexts {
    CString name, reading, postcode, address, relation, birth, tel, fax, remark;
    static CGuarantorTexts From(const CComaker& c);
    static CGuarantorTexts FromItem(const CItem& item);
    static CGuarantorTexts From(const CComaker2& c);
    void To(CComaker& c) const;
    void ToItem(CItem& item) const;
    // The database keeps no relation.
    void To(CComaker2& c) const;
};

class CComakerForm : public CDialog {
public:
    enum {
        IDC_NAME = 1093, IDC_READING = 1156, IDC_POSTAL = 1094, IDC_POSTAL_FIND = 1095, IDC_ADDRESS = 1096,
        IDC_ADDRESS_POPUP = 1171, IDC_RELATION = 1364, IDC_BIRTH = 1161, IDC_BIRTH_PICK = 1172, IDC_TEL = 1105,
        IDC_FAX = 1106, IDC_REMARK = 1183, IDC_REGISTER = 1369, IDC_PICK = 1370,
        IDC_POPUP_CLOSED = 1164, IDC_POPUP_CHOSEN = 1165,
    };
    CComakerForm(UINT idd, CWnd* parent);
    ~CComakerForm() override;
    BOOL DestroyWindow() override;

    CGuarantorTexts m_texts;
    // The birth date as given (or picked from the list): an older version's that names no day is kept
    // while it is left as it was.
    CString m_birthLoaded;
    int m_register = 0;
    CCust* m_pCust = nullptr;

    void OnFindPostCode();
    void OnPostCodeKillFocus();
    void OnAddressCandidates();
    void OnAddressChosen();
    void CloseAddressPopup();
    void OnBirthDate();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()
    std::unique_ptr<CAddressAid> m_aid;
};

class CComakerDlg : public CComakerForm {
public:
    enum { IDD = 225 };
    explicit CComakerDlg(CWnd* parent = nullptr);
    void OnPickFromList();
    // The known guarantors, in the order the picker shows them (owned by the caller).
    static std::vector<std::unique_ptr<CComaker>> GatherCandidates(const CCust* cust);

protected:
    void OnOK() override;
    DECLARE_MESSAGE_MAP()
};

class CComakerEdit : public CComakerForm {
public:
    enum { IDD = 228 };
    explicit CComakerEdit(CWnd* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};

class CSelectComaker : public CDialog {
public:
    enum { IDD = 227, IDC_LIST = 1075, IDC_DELETE = 1113, IDC_MODIFY = 1092 };
    explicit CSelectComaker(CWnd* parent = nullptr);

    std::vector<std::unique_ptr<CComaker>>* m_candidates = nullptr;
    int m_chosen = -1;
    CCust* m_pCust = nullptr;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnDelete();
    afx_msg void OnModify();
    DECLARE_MESSAGE_MAP()

private:
    void FillList();
    // The database entry of the line: one the picker puts on it, of the line's name and address as
    // spelled (a namesake is someone else); with anySpelling, failing that, one spelled otherwise.
    CComaker2* FindEntry(int line, bool anySpelling = false) const;
    CListBox m_list;
};

class CComakerList : public CDialog {
public:
    enum { IDD = 224, IDC_GRID = 1075, IDC_ADD = 1076, IDC_MODIFY = 1092, IDC_DELETE = 1078 };
    explicit CComakerList(CWnd* parent = nullptr);

    CCust* m_pCust = nullptr;
    bool m_itemMode = false;
    CItem* m_pItem = nullptr;
    CSaikens* m_pClaim = nullptr;

    void FillList();
    void OnAdd();
    void OnModify();
    void OnDelete();
    CFlxGrid& Grid() { return m_grid; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnGridDblClk(NMHDR* hdr, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    // The guarantor texts of grid row r, or false when the row is no guarantor.
    bool RowTexts(int row, CGuarantorTexts& texts) const;
    void SetRowTexts(int row, const CGuarantorTexts& texts);
    void RegisterInDatabase(const CComakerDlg& dlg);
    int GuarantorRows() const;
    CFlxGrid m_grid;
};

// What the creditor-and-claims dialog and the debt-item dialogs call: the guarantor list of a claim
// or of a debt item; true when it was closed with OK.
class IGuarantorList {
public:
    virtual ~IGuarantorList() = default;
    virtual bool EditClaimGuarantors(CCust& cust, CSaikens& claim, CWnd* parent) = 0;
    virtual bool EditItemGuarantors(CCust& cust, CItem& item, CWnd* parent) = 0;
};
// The provider backed by CComakerList.
IGuarantorList& GuarantorList();
