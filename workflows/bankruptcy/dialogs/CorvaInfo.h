// 破産管財人の情報 (dialog 360): the trustee's name, address, office and contacts, with a copy to
// and a paste from the clipboard as one TAB-separated line.
#pragma once

#include "controls/InputEdits.h"
#include "gui/Dialog.h"

class CExtra;

class CCorvaInfo : public CDialog {
public:
    enum { IDD = 360, IDC_COPY = 1848, IDC_PASTE = 1849 };
    explicit CCorvaInfo(CWnd* parent = nullptr);
    // The ten fields to and from the case's bankruptcy data.
    void LoadFrom(const CExtra& extra);
    void StoreTo(CExtra& extra) const;

    CString m_fields[10];

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnCopyToClipboard();
    afx_msg void OnPasteFromClipboard();
    DECLARE_MESSAGE_MAP()

private:
    CZenEdit m_zenEdits[4];  // name, both address lines, office
    CHanEdit m_hanEdits[4];  // postal code, telephone, fax, mobile
    CMailEdit m_mailEdit;
};
