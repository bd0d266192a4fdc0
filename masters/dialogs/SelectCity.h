// Dialog 175: picks the name before a merger for an address whose municipality is ambiguous.
#pragma once

#include "core/Collections.h"
#include "gui/Controls.h"
#include "gui/Dialog.h"

class CSelectCity : public CDialog {
public:
    enum { IDD = 175 };
    explicit CSelectCity(CWnd* pParent = nullptr);

    CStringArray m_candidates;  // filled by the caller
    CString m_address;          // shown read-only
    int m_selected = 0;         // -1 when nothing is selected
    CComboBox m_combo;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
