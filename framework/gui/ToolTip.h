// A tooltip control: tools are controls of one window, each with its text; the window relays its
// mouse messages (RelayEvent from PreTranslateMessage) and the text of the tool under the mouse shows.
#pragma once

#include <vector>

#include "gui/Wnd.h"

class CToolTipCtrl {
public:
    CToolTipCtrl() = default;
    ~CToolTipCtrl();
    CToolTipCtrl(const CToolTipCtrl&) = delete;
    CToolTipCtrl& operator=(const CToolTipCtrl&) = delete;

    BOOL Create(CWnd* parent);
    BOOL AddTool(CWnd* tool, const char* text);
    void Activate(BOOL active);
    // A mouse message of the owner: a move over a tool makes its text the current one.
    void RelayEvent(const MSG* msg);
    // The text of the tool the mouse last moved over (empty when none or inactive).
    CString GetCurrentText() const;
    CString GetToolText(CWnd* tool) const;
    void DestroyToolTipCtrl();

private:
    struct Tool {
        HWND hwnd;
        CWnd* wnd;
        CString text;
    };
    CWnd* m_parent = nullptr;
    std::vector<Tool> m_tools;
    bool m_active = false;
    CString m_current;
};
