// Controls that follow a resizable dialog: each keeps its distance from the edges it is anchored
// to, measured when the dialog was laid out first; the dialog cannot be made smaller than that.
#pragma once

#include <vector>

#include "gui/Wnd.h"

class CResizeAnchors {
public:
    enum : unsigned { right = 1, bottom = 2, growWidth = 4, growHeight = 8 };
    // Remembers the client size of dialog, the smallest it can take.
    void Start(CWnd& dialog);
    // The dialog's WM_GETMINMAXINFO: the size it was laid out with is the minimum.
    void GetMinMaxInfo(MINMAXINFO* info) const;
    // A control of the dialog and how it follows; call after Start.
    void Add(int id, unsigned how);
    // Moves the controls for a client area of cx x cy.
    void Apply(int cx, int cy);
    bool IsStarted() const { return m_dialog != nullptr; }

private:
    struct Entry {
        int id;
        unsigned how;
        CRect rect;  // at Start, client coordinates
    };
    CWnd* m_dialog = nullptr;
    CSize m_start;
    std::vector<Entry> m_entries;
};
