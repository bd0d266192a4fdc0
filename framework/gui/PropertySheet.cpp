#include "gui/PropertySheet.h"

#include <algorithm>

#include "core/CodePage.h"

// ---- CPropertyPage ----

CPropertyPage::CPropertyPage(UINT idd) : CDialog(idd, nullptr) {}

// ---- CPropertySheet ----

BEGIN_MESSAGE_MAP(CPropertySheet, CDialog)
    ON_NOTIFY(TCN_SELCHANGE, CPropertySheet::IDC_SHEET_TAB, &CPropertySheet::OnTabChange)
END_MESSAGE_MAP()

CPropertySheet::CPropertySheet(UINT sheetId, const char* caption, CWnd* parent, UINT selectPage)
    : CDialog(sheetId, parent), m_strCaption(caption ? caption : ""), m_nActive((int)selectPage) {}

// Pages may be members of a derived sheet, already gone here: their windows went with DestroyWindow.
CPropertySheet::~CPropertySheet() = default;

void CPropertySheet::AddPage(CPropertyPage* page) {
    if (!page) return;
    page->m_pSheet = this;
    m_pages.push_back(page);
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
    return index >= 0 && index < (int)m_pages.size() ? m_pages[(size_t)index] : nullptr;
}

void CPropertySheet::RegisterSheetTemplate() {
    // The page area is as large as the largest page; the tabs above it, the buttons below.
    int cx = 100, cy = 60;
    for (CPropertyPage* p : m_pages) {
        if (const CDialogTemplate* t = AfxFindDialogTemplate(p->GetTemplateId())) {
            cx = std::max(cx, t->m_cx);
            cy = std::max(cy, t->m_cy);
        }
    }
    const DWORD style = m_strCaption.IsEmpty() ? (DWORD)(WS_POPUP | DS_MODALFRAME)
                                                : (DWORD)(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
    const CString cancel = CodePage::FromUtf8(std::u8string_view(u8"キャンセル"));
    AfxRegisterDialogTemplate(CDialogTemplate(m_nIDTemplate, m_strCaption, cx + 14, cy + 48, style)
                                  .TabCtrl(IDC_SHEET_TAB, 4, 4, cx + 6, cy + 20)
                                  .LText(IDC_SHEET_AREA, "", 7, 20, cx, cy)
                                  .DefPushButton(IDOK, "OK", cx + 14 - 110, cy + 29, 50, 14)
                                  .PushButton(IDCANCEL, cancel, cx + 14 - 56, cy + 29, 50, 14));
}

INT_PTR CPropertySheet::DoModal() {
    RegisterSheetTemplate();
    return CDialog::DoModal();
}

void CPropertySheet::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SHEET_TAB, m_tab);
}

BOOL CPropertySheet::OnInitDialog() {
    CDialog::OnInitDialog();
    if (CWnd* area = GetDlgItem(IDC_SHEET_AREA)) area->ShowWindow(SW_HIDE);
    for (size_t i = 0; i < m_pages.size(); ++i) {
        CString caption = m_pages[i]->m_strTabCaption;
        if (caption.IsEmpty())
            if (const CDialogTemplate* t = AfxFindDialogTemplate(m_pages[i]->GetTemplateId())) caption = t->m_caption;
        m_tab.InsertItem((int)i, caption);
    }
    if (m_nActive < 0 || m_nActive >= (int)m_pages.size()) m_nActive = 0;
    if (!m_pages.empty()) {
        m_tab.SetCurSel(m_nActive);
        ShowPage(m_nActive);
    }
    return TRUE;
}

void CPropertySheet::ShowPage(int index) {
    CPropertyPage* page = GetPage(index);
    if (!page) return;
    if (!page->m_hWnd) {
        page->Create(page->GetTemplateId(), this);
        CRect area;
        if (CWnd* a = GetDlgItem(IDC_SHEET_AREA)) {
            a->GetWindowRect(&area);
            ScreenToClient(&area);
        }
        page->MoveWindow(&area);
    }
    for (CPropertyPage* p : m_pages)
        if (p != page && p->m_hWnd) p->ShowWindow(SW_HIDE);
    m_nActive = index;
    page->ShowWindow(SW_SHOW);
    page->OnSetActive();
}

BOOL CPropertySheet::SetActivePage(int index) {
    if (!GetPage(index)) return FALSE;
    if (!m_hWnd) {
        m_nActive = index;
        return TRUE;
    }
    if (index == m_nActive) return TRUE;
    CPropertyPage* current = GetActivePage();
    if (current && current->m_hWnd && !current->OnKillActive()) {
        m_tab.SetCurSel(m_nActive);
        return FALSE;
    }
    m_tab.SetCurSel(index);
    ShowPage(index);
    return TRUE;
}

void CPropertySheet::OnTabChange(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    const int wanted = m_tab.GetCurSel();
    if (wanted == m_nActive) return;
    SetActivePage(wanted);
}

void CPropertySheet::OnOK() {
    CPropertyPage* current = GetActivePage();
    if (current && current->m_hWnd && !current->OnKillActive()) return;
    for (CPropertyPage* p : m_pages)
        if (p->m_hWnd) p->OnOK();
    EndDialog(IDOK);
}

void CPropertySheet::OnCancel() {
    for (CPropertyPage* p : m_pages)
        if (p->m_hWnd) p->OnCancel();
    EndDialog(IDCANCEL);
}

void CPropertySheet::DestroyPages() {
    for (CPropertyPage* p : m_pages)
        if (p->m_hWnd) p->DestroyWindow();
}

BOOL CPropertySheet::DestroyWindow() {
    DestroyPages();
    return CDialog::DestroyWindow();
}
