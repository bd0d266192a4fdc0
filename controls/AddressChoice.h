// Address popups under an address edit: a list of candidates (prefectures, municipalities,
// districts) and a keypad of digits and address words. They keep their own copy of the address and
// tell the host by posted commands: 1165 the address changed, 1164 close me.
#pragma once

#include <vector>

#include "gui/Controls.h"
#include "gui/Dialog.h"
#include "gui/PopupWindows.h"

enum {
    IDC_ADDRESS_CHANGED = 1165,
    IDC_ADDRESS_CLOSE = 1164,
};

// The candidate list: a click or Enter chooses the selected row; the arrow keys only move.
class CCandidateList : public CListBox {
public:
    afx_msg void OnLButtonUp(UINT flags, CPoint p);
    BOOL PreTranslateMessage(MSG* msg) override;
    class CAddressChoice1Dlg* popup = nullptr;

protected:
    DECLARE_MESSAGE_MAP()
};

class CAddressChoice1Dlg : public CDialog {
public:
    enum { IDD = 192, IDC_LIST = 1075 };
    explicit CAddressChoice1Dlg(CWnd* host);
    BOOL Create() { return CDialog::Create(templateId, ownerWnd); }
    BOOL DestroyWindow() override;
    void FillCandidateList();
    // Appends the selected candidate and tells the host; nothing without a selected row.
    void ChooseSelected();

    UINT templateId = IDD;
    CWnd* ownerWnd;
    CString candidateText;
    CString addressText;
    std::vector<CString> candidates;
    int closing = 0;
    CCandidateList list;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void PostNcDestroy() override { delete this; }
    void OnOK() override { ChooseSelected(); }
    void OnCancel() override;
    afx_msg void OnActivate(UINT state, UINT, UINT);
    DECLARE_MESSAGE_MAP()
};

class CAddressChoice2Dlg : public CDialog {
public:
    enum { IDD = 193 };
    explicit CAddressChoice2Dlg(CWnd* host);
    BOOL Create() { return CDialog::Create(templateId, ownerWnd); }

    UINT templateId = IDD;
    CWnd* ownerWnd;
    CString addressText;

protected:
    BOOL OnInitDialog() override;
    void PostNcDestroy() override { delete this; }
    void OnOK() override;
    void OnCancel() override { OnOK(); }
    afx_msg void OnKey(UINT id);
    afx_msg void OnClose1164();
    afx_msg void OnActivate(UINT state, UINT, UINT);
    DECLARE_MESSAGE_MAP()
};

// Moves a popup (size unchanged) so that its top-left lies at the left and bottom of a screen rectangle.
void PlaceUnder(CWnd* popup, const CRect& screenRect);
