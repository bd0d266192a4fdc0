// Dialog 485: the progress of the XML export of all debtors (modeless; "中止" stops the export
// after the debtor being written).
#pragma once

#include <cstdint>
#include <memory>

#include "exchange/DebtorXml.h"
#include "gui/Controls.h"
#include "gui/Dialog.h"

class CXMLOut : public CDialog {
public:
    enum { IDD = 485, IDC_DEBTOR = 1093, IDC_SECTION = 1561, IDC_DEBTOR_PROGRESS = 1616, IDC_SECTION_PROGRESS = 1794 };
    explicit CXMLOut(CWnd* parent);
    ~CXMLOut() override;
    // Creates the window; the object deletes itself when the window is destroyed.
    BOOL Create();

    CWnd* m_pParent;
    UINT m_nTemplateId = IDD;
    BYTE m_bCancel = 0;
    CString m_strDebtor;
    CString m_strSection;
    CProgressCtrl m_debtorProgress;
    CProgressCtrl m_sectionProgress;

    // While an export reports, the dialog keeps the latest report and puts it on its lines and bars
    // when it draws, at the first report and then at most every kDrawEveryMs: the clerk sees the
    // same, and the export does not pay for a hundred thousand lines and bars nobody saw.
    static constexpr ULONGLONG kDrawEveryMs = 200;
    void ReportDebtor(const CString& text, int index, int count);
    // A debtor by name: its line is made only when it is shown.
    void ReportDebtorNamed(const CString& debtorName, int index, int count);
    void ReportSection(const CString& text, int position);
    // A claim's part: its line is made only when it is shown.
    void ReportClaimSection(const CString& creditorName, int position);
    // The window shows the latest report and draws every change again (the export's end).
    void ReleaseDrawing();
    // False once the dialog is gone (a report may outlive it).
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void PostNcDestroy() override { delete this; }

private:
    void HoldDrawing();
    void DrawIfDue();
    // Puts the latest report on the lines and bars.
    void ShowReported();
    // Sets the line id to text where it shows another (shown: the member that holds its text).
    void ShowLine(int id, CString& shown, const CString& text);

    struct Reported {
        CString debtor, section;
        int debtorIndex = 0, debtorCount = -1, sectionPosition = 0;
        bool any = false;
        // section holds a creditor's name, the line still to be made of it.
        bool claimSection = false;
        // debtor holds the debtor's name, the line still to be made of it.
        bool debtorNamed = false;
    } m_reported;
    int m_nDebtors = -1;
    CWnd* m_pDebtorLine = nullptr;
    CWnd* m_pSectionLine = nullptr;
    bool m_bHeld = false;
    bool m_bDrawn = false;
    ULONGLONG m_lastDrawn = 0;
};

// Reports an export to an open CXMLOut and lets the waiting window messages through between
// debtors.
class CXmlOutProgress : public IXmlExportProgress {
public:
    explicit CXmlOutProgress(CXMLOut& dialog) : dlg(dialog), m_dialogAlive(dialog.m_alive) {}
    ~CXmlOutProgress() override;
    CXmlOutProgress(const CXmlOutProgress&) = delete;
    CXmlOutProgress& operator=(const CXmlOutProgress&) = delete;
    void Section(const CString& text, int position) override;
    void ClaimSection(const CString& creditorName, int position) override;
    void Debtor(const CString& text, int index, int count) override;
    void DebtorNamed(const CString& debtorName, int index, int count) override;
    // The waiting messages are let through at the first question, then at most every
    // kPumpEveryMs: a look at the queue after each of 10,000 debtors cost more than the
    // writing of many of them, and a click on 中止 waits no longer than that.
    static constexpr uint64_t kPumpEveryMs = 20;
    bool CancelRequested() override;

private:
    CXMLOut& dlg;
    std::shared_ptr<bool> m_dialogAlive;
    bool m_pumped = false;
    uint64_t m_lastPump = 0;
};

void RegisterXmlOutTemplate();
