#include "gui/ToolTip.h"

#include <QWidget>

#include "gui/GuiPrivate.h"

using namespace gui;

// The tools' windows may be gone by now: nothing of theirs is touched here.
CToolTipCtrl::~CToolTipCtrl() = default;

BOOL CToolTipCtrl::Create(CWnd* parent) {
    m_parent = parent;
    return parent != nullptr;
}

BOOL CToolTipCtrl::AddTool(CWnd* tool, const char* text) {
    if (!m_parent || !tool) return FALSE;
    m_tools.push_back({tool->m_hWnd, tool, CString(text)});
    if (m_active)
        if (QWidget* w = WidgetOf(tool)) w->setToolTip(ToQ(text));
    return TRUE;
}

void CToolTipCtrl::Activate(BOOL active) {
    m_active = active != FALSE;
    for (const Tool& t : m_tools)
        if (QWidget* w = WidgetOf(CWnd::FromHandle(t.hwnd)))
            w->setToolTip(m_active ? ToQ(t.text) : QString());
    if (!m_active) m_current.Empty();
}

void CToolTipCtrl::RelayEvent(const MSG* msg) {
    if (!msg || msg->message != WM_MOUSEMOVE || !m_active) return;
    m_current.Empty();
    for (const Tool& t : m_tools)
        if (t.hwnd == msg->hwnd) m_current = t.text;
}

CString CToolTipCtrl::GetCurrentText() const { return m_current; }

CString CToolTipCtrl::GetToolText(CWnd* tool) const {
    for (const Tool& t : m_tools)
        if (tool && t.hwnd == tool->m_hWnd) return t.text;
    return CString();
}

void CToolTipCtrl::DestroyToolTipCtrl() {
    for (const Tool& t : m_tools)
        if (CWnd* wnd = CWnd::FromHandle(t.hwnd))
            if (QWidget* w = WidgetOf(wnd)) w->setToolTip(QString());
    m_tools.clear();
    m_current.Empty();
    m_parent = nullptr;
}
