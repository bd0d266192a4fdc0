// Dialog 485: the progress of the XML export of all debtors (modeless; "中止" stops the export
// after the debtor being written).
#pragma once

#include "exchange/DebtorXml.h"
#include "gui/Controls.h"
#include "gui/Dialog.h"

class CXMLOut : public CDialog {
public:
    enum { IDD = 485, IDC_DEBTOR = 1093, IDC_SECTION = 1561, IDC_DEBTOR_PROGRESS = 1616, IDC_SECTION_PROGRESS = 1794 };
    explicit CXMLOut(CWnd* parent);
    // Creates the window; the object deletes itself when the window is destroyed.
    BOOL Create();

    CWnd* m_pParent;
    UINT m_nTemplateId = IDD;
    BYTE m_bCancel = 0;
    CString m_strDebtor;
    CString m_strSection;
    CProgressCtrl m_debtorProgress;
    CProgressCtrl m_sectionProgress;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void PostNcDestroy() override { delete this; }
};

// Reports an export to an open CXMLOut and lets the waiting window messages through between
// debtors.
class CXmlOutProgress : public IXmlExportProgress {
public:
    explicit CXmlOutProgress(CXMLOut& dialog) : dlg(dialog) {}
    void Section(const CString& text, int position) override;
    void Debtor(const CString& text, int index, int count) override;
    bool CancelRequested() override;

private:
    CXMLOut& dlg;
};

void RegisterXmlOutTemplate();
