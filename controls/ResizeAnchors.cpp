/*
 * Keeps a dialog's controls in place as it is resized. Start records the first client size, Add
 * each control's rectangle at that time, and Apply works from both.
 */
#include "controls/ResizeAnchors.h"

void CResizeAnchors::Start(CWnd& dialog) {
    m_dialog = &dialog;
    CRect client;
    dialog.GetClientRect(&client);
    m_start = client.Size();
}

void CResizeAnchors::GetMinMaxInfo(MINMAXINFO* info) const {
    if (!m_dialog) return;
    info->ptMinTrackSize = POINT{m_start.cx, m_start.cy};
}

void CResizeAnchors::Add(int id, unsigned how) {
    CWnd* w = m_dialog ? m_dialog->GetDlgItem(id) : nullptr;
    if (!w) return;
    CRect r;
    w->GetWindowRect(&r);
    m_dialog->ScreenToClient(&r);
    m_entries.push_back({id, how, r});
}

void CResizeAnchors::Apply(int cx, int cy) {
    if (!m_dialog) return;
    const int dx = cx - m_start.cx, dy = cy - m_start.cy;
    for (const Entry& e : m_entries) {
        CWnd* w = m_dialog->GetDlgItem(e.id);
        if (!w) continue;
        // Always starts from the recorded rectangle, so repeated resizing adds no drift. From 400
        // to 500 wide, dx is 100: right shifts the control by 100, growWidth widens it by 100.
        CRect r = e.rect;
        if (e.how & right) r.OffsetRect(dx, 0);
        if (e.how & bottom) r.OffsetRect(0, dy);
        if (e.how & growWidth) r.right += dx;
        if (e.how & growHeight) r.bottom += dy;
        w->MoveWindow(&r);
    }
}
