/*
 * Builds a dialog from a template, docks it at a frame's edge and passes its commands to that
 * frame while the frame has a window.
 */
#include "gui/DialogBar.h"

CDialogBar::CDialogBar() : CDialog(0u, nullptr) {}

BOOL CDialogBar::Create(CFrameWnd* parent, UINT nIDTemplate, UINT nStyle, UINT nID) {
    if (!parent || !CDialog::Create(nIDTemplate, parent)) return FALSE;
    m_pDockFrame = parent;
    SetDlgCtrlID((int)nID);
    parent->AttachBar(this, nStyle);
    ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CDialogBar::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (m_pDockFrame && m_pDockFrame->GetSafeHwnd()) {
        m_pDockFrame->SendMessage(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CDialogBar::PostNcDestroy() {
    // The pointer is cleared first, since the delete may leave no object.
    m_pDockFrame = nullptr;
    if (m_bAutoDelete) delete this;
}
