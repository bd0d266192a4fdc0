// Head offices: the picker (205), the name search (207), the editor (420), the auto-fix (457).
#pragma once

#include <functional>

#include "controls/FlxGrid.h"
#include "gui/Controls.h"
#include "gui/Dialog.h"
#include "masters/HeadOfficeAdjust.h"
#include "masters/HeadOfficeRepair.h"
#include "model/MasterRecords.h"

class CAddressChoice1Dlg;
class CAddressChoice2Dlg;

// The postal-code and address-candidate buttons and the address popups that 205 and 420 share
// (postal-code edit 1254, address edit 1255, buttons 1095 and 1171).
class CHontenAddressEntry {
public:
    enum { IDC_POSTAL = 1254, IDC_ADDRESS = 1255, IDC_POSTAL_FIND = 1095, IDC_CANDIDATES = 1171 };
    CHontenAddressEntry(CDialog& host, CString& postalCode, CString& address)
        : m_host(host), m_postal(postalCode), m_address(address) {}
    ~CHontenAddressEntry() { ClosePopup(); }
    CHontenAddressEntry(const CHontenAddressEntry&) = delete;
    CHontenAddressEntry& operator=(const CHontenAddressEntry&) = delete;

    void PostalFromAddress();
    void ShowCandidates();
    void OnPopupChoice();
    void OnPopupClosed();
    void OnPostalKillFocus();
    void ClosePopup();
    // The popups' notifications (1165, 1164); false for another command.
    bool OnCommand(WPARAM wParam);
    // 0 none, 1 candidate list open, 2 keypad open.
    int PopupState() const { return m_state; }
    CAddressChoice1Dlg* CandidatePopup() const { return m_list; }
    CAddressChoice2Dlg* KeypadPopup() const { return m_keypad; }

private:
    void OpenKeypad();
    void PlacePopup(CWnd* popup);
    void EnableButtons(BOOL enable);

    CDialog& m_host;
    CString& m_postal;
    CString& m_address;
    CAddressChoice1Dlg* m_list = nullptr;
    CAddressChoice2Dlg* m_keypad = nullptr;
    int m_state = 0;
};

class CSelectOne : public CDialog {
public:
    enum { IDD = 207, IDC_TEXT = 1093, IDC_SEARCH = 1109, IDC_LIST = 1075 };
    explicit CSelectOne(CWnd* pParent = nullptr);

    CStringArray m_lines;  // candidates "name\tnumber"
    CString m_search;
    CString m_chosen;      // the chosen line after OK; empty when none was selected

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnSearch();
    afx_msg void OnDoubleClick();
    DECLARE_MESSAGE_MAP()
    CListBox m_list;
};

class CModifyHonten : public CDialog {
public:
    enum { IDD = 420, IDC_NAME = 1253, IDC_REP = 1256, IDC_LICENCE = 1222 };
    explicit CModifyHonten(CWnd* pParent = nullptr);

    CString m_name, m_postalCode, m_address, m_representative, m_licence;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL DestroyWindow() override;
    afx_msg void OnPostalFromAddress() { m_entry.PostalFromAddress(); }
    afx_msg void OnCandidates() { m_entry.ShowCandidates(); }
    afx_msg void OnPostalKillFocus() { m_entry.OnPostalKillFocus(); }
    DECLARE_MESSAGE_MAP()
    CHontenAddressEntry m_entry;
};

class CSelHonten : public CDialog {
public:
    enum {
        IDD = 205, IDC_MODE_NONE = 1026, IDC_MODE_SELECT = 1027, IDC_MODE_NEW = 1028, IDC_LIST = 1087,
        IDC_SEARCH = 1109, IDC_EDIT = 1092, IDC_REPAIR = 1745, IDC_NAME = 1253, IDC_POSTAL = 1254,
        IDC_ADDRESS = 1255, IDC_REP = 1256
    };
    static constexpr int kNoHonten = 65535;
    explicit CSelHonten(CWnd* pParent = nullptr);

    int m_hontenId = kNoHonten;
    int m_mode = 0;
    CString m_name, m_postalCode, m_address, m_representative;
    CHeadOfficeRepairResult m_repair;  // the last repair's merges and renumberings

    // The repair of button 1745 without its questions.
    void RepairHeadOffices();
    CHontenAddressEntry& AddressEntry() { return m_entry; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL DestroyWindow() override;
    afx_msg void OnModeNone();
    afx_msg void OnModeSelect();
    afx_msg void OnModeNew();
    afx_msg void OnSelectEntry();
    afx_msg void OnSearch();
    afx_msg void OnEdit();
    afx_msg void OnRepair();
    afx_msg void OnPostalFromAddress() { m_entry.PostalFromAddress(); }
    afx_msg void OnCandidates() { m_entry.ShowCandidates(); }
    afx_msg void OnPostalKillFocus() { m_entry.OnPostalKillFocus(); }
    DECLARE_MESSAGE_MAP()

    void FillList();
    void EnableFields(BOOL list, BOOL edits, BOOL buttons);
    void Fill(const CHonten& h);
    // The head office of list entry i (main list, then user list); null outside.
    CHonten* EntryAt(int i);
    CComboBox m_list;
    CHontenAddressEntry m_entry;
};

// Picks a head office with dialog 205: in with the current id, out with the chosen one.
bool PickHeadOfficeWithDialog(int& hontenId, CWnd* owner);

class CAdjustHonten : public CDialog {
public:
    enum { IDD = 457, IDC_GRID = 1075, IDC_STATUS = 1143 };
    explicit CAdjustHonten(CWnd* pParent = nullptr);

    CMeiboMemberArray m_members;  // the roster while its pass runs

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    // The roster pass runs when Shift is held while "開始" is pressed.
    virtual bool ShiftHeld() const;
    void SetStatus(const CString& text);
    void FillGrid();
    CFlxGrid m_grid;
};

// Menu 32891.
void RunAdjustHeadOffices(CWnd* owner);
