/*
 * Shows an XML export's progress in a modeless dialog without letting the drawing slow the export.
 * CXmlOutProgress hands each report to CXMLOut, which overwrites the previous one in m_reported,
 * and DrawIfDue decides whether it reaches the window now. A report skipped there is shown by a
 * later draw or by ReleaseDrawing, which the reporter's destructor calls. 中止 travels the other
 * way: CancelRequested pumps the queue, OnCancel sets m_bCancel, and the export reads it as the
 * answer.
 */
#include "exchange/dialogs/XmlOutDialog.h"

#include <mutex>

#include "core/Time.h"
#include "gui/WinApp.h"

void RegisterXmlOutTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        AfxRegisterDialogTemplate(CDialogTemplate(CXMLOut::IDD, "債務者データをXML形式で出力", 260, 92)
                                      .LText(CXMLOut::IDC_DEBTOR, "", 10, 8, 240, 10)
                                      .Progress(CXMLOut::IDC_DEBTOR_PROGRESS, 10, 20, 240, 12)
                                      .LText(CXMLOut::IDC_SECTION, "", 10, 38, 240, 10)
                                      .Progress(CXMLOut::IDC_SECTION_PROGRESS, 10, 50, 240, 12)
                                      .PushButton(IDCANCEL, "中止", 105, 70, 50, 14));
    });
}

CXMLOut::CXMLOut(CWnd* parent) : CDialog(IDD, parent), m_pParent(parent) { RegisterXmlOutTemplate(); }

// The reporter holds its own share of this flag, so it can still read it after the dialog has
// deleted itself.
CXMLOut::~CXMLOut() { *m_alive = false; }

// The object must come from new, since PostNcDestroy deletes it.
BOOL CXMLOut::Create() { return CDialog::Create(m_nTemplateId, m_pParent); }

void CXMLOut::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DEBTOR_PROGRESS, m_debtorProgress);
    DDX_Control(pDX, IDC_SECTION_PROGRESS, m_sectionProgress);
    DDX_Text(pDX, IDC_DEBTOR, m_strDebtor);
    DDX_Text(pDX, IDC_SECTION, m_strSection);
}

BOOL CXMLOut::OnInitDialog() {
    CDialog::OnInitDialog();
    // Section positions run from 0 to 1000 whatever the debtor; the debtor bar gets its range in
    // ShowReported, once a count is known.
    m_sectionProgress.SetRange32(0, 1000);
    if (m_pParent) CenterWindow(m_pParent);
    return TRUE;
}

// The dialog stays open: the export looks at the flag after the debtor being written.
void CXMLOut::OnCancel() { m_bCancel = 1; }

void CXMLOut::HoldDrawing() {
    if (m_bHeld) return;
    SetRedraw(FALSE);
    m_bHeld = true;
}

// Draws at the first report, then once 200 ms have passed since the last draw: reports at 0, 150,
// 199 and 210 ms draw at 0 and 210.
void CXMLOut::DrawIfDue() {
    const ULONGLONG now = (ULONGLONG)SystemClock::TickCount();
    if (m_bDrawn && now - m_lastDrawn < kDrawEveryMs) return;
    m_bDrawn = true;
    m_lastDrawn = now;
    ShowReported();
    // Redraw is on just for this paint and off again after it, so the hold lasts until
    // ReleaseDrawing.
    SetRedraw(TRUE);
    UpdateWindow();
    SetRedraw(FALSE);
}

// Does nothing unless a report began a hold. Clearing m_bHeld lets a later report start a new one.
void CXMLOut::ReleaseDrawing() {
    if (!m_bHeld) return;
    m_bHeld = false;
    ShowReported();
    SetRedraw(TRUE);
    Invalidate();
}

CXmlOutProgress::~CXmlOutProgress() {
    if (*m_dialogAlive) dlg.ReleaseDrawing();
}

void CXMLOut::ShowLine(int id, CString& shown, const CString& text) {
    // Only a changed line is set, and each line is looked up among the dialog's children once.
    if (shown == text) return;
    shown = text;
    // A reference, so the lookup below fills the member itself; a failed lookup leaves it null and
    // is tried again at the next change.
    CWnd*& line = id == IDC_DEBTOR ? m_pDebtorLine : m_pSectionLine;
    if (!line) line = GetDlgItem(id);
    if (line) line->SetWindowText(text);
}

void CXMLOut::ShowReported() {
    if (!m_reported.any) return;
    // A count of -1 means no debtor has been reported yet. The range goes first because a progress
    // bar limits SetPos to its range.
    if (m_nDebtors != m_reported.debtorCount && m_reported.debtorCount >= 0) {
        m_nDebtors = m_reported.debtorCount;
        m_debtorProgress.SetRange32(0, m_nDebtors);
    }
    // The name is replaced by its finished line and the flag cleared, so a second call for the
    // same report, as from ReleaseDrawing, doesn't build a line out of a line.
    if (m_reported.debtorNamed) {
        m_reported.debtor = XmlDebtorLineText(m_reported.debtor);
        m_reported.debtorNamed = false;
    }
    ShowLine(IDC_DEBTOR, m_strDebtor, m_reported.debtor);
    m_debtorProgress.SetPos(m_reported.debtorIndex);
    if (m_reported.claimSection) {
        m_reported.section = XmlClaimSectionText(m_reported.section);
        m_reported.claimSection = false;
    }
    ShowLine(IDC_SECTION, m_strSection, m_reported.section);
    m_sectionProgress.SetPos(m_reported.sectionPosition);
}

// The section part of m_reported is untouched, so the former section stays shown until the next
// section report.
void CXMLOut::ReportDebtor(const CString& text, int index, int count) {
    HoldDrawing();
    m_reported.any = true;
    m_reported.debtor = text;
    m_reported.debtorNamed = false;
    m_reported.debtorIndex = index;
    m_reported.debtorCount = count;
    DrawIfDue();
}

void CXMLOut::ReportDebtorNamed(const CString& debtorName, int index, int count) {
    HoldDrawing();
    m_reported.any = true;
    m_reported.debtor = debtorName;
    m_reported.debtorNamed = true;
    m_reported.debtorIndex = index;
    m_reported.debtorCount = count;
    DrawIfDue();
}

void CXMLOut::ReportSection(const CString& text, int position) {
    HoldDrawing();
    m_reported.any = true;
    m_reported.section = text;
    m_reported.claimSection = false;
    m_reported.sectionPosition = position;
    DrawIfDue();
}

void CXMLOut::ReportClaimSection(const CString& creditorName, int position) {
    HoldDrawing();
    m_reported.any = true;
    m_reported.section = creditorName;
    m_reported.claimSection = true;
    m_reported.sectionPosition = position;
    DrawIfDue();
}

void CXmlOutProgress::Section(const CString& text, int position) { dlg.ReportSection(text, position); }

void CXmlOutProgress::ClaimSection(const CString& creditorName, int position) {
    dlg.ReportClaimSection(creditorName, position);
}

void CXmlOutProgress::Debtor(const CString& text, int index, int count) { dlg.ReportDebtor(text, index, count); }

void CXmlOutProgress::DebtorNamed(const CString& debtorName, int index, int count) {
    dlg.ReportDebtorNamed(debtorName, index, count);
}

bool CXmlOutProgress::CancelRequested() {
    // The clicks on 中止 wait in the queue until now.
    const uint64_t now = SystemClock::TickCount();
    // With questions at 0, 5, 19 and 20 ms the queue is pumped at 0 and 20; the others just return
    // the flag.
    if (!m_pumped || now - m_lastPump >= kPumpEveryMs) {
        m_pumped = true;
        m_lastPump = now;
        AfxPumpWaitingMessages();
    }
    // Read after the pump, so a click dispatched just now already counts.
    return dlg.m_bCancel != 0;
}
