// A bar of controls laid out by a dialog template and docked at an edge of a frame. Its controls'
// commands go to the frame, which routes them to the active view as menu commands.
#pragma once

#include "gui/Dialog.h"
#include "gui/Frame.h"

class CDialogBar : public CDialog {
public:
    CDialogBar();
    // Creates the bar from template nIDTemplate on the frame's edge given by nStyle (CBRS_TOP,
    // CBRS_BOTTOM, CBRS_LEFT) with the control id nID, by which the frame finds it
    // (CFrameWnd::GetControlBar). A bar made with new and bAutoDelete deletes itself with its window.
    BOOL Create(CFrameWnd* parent, UINT nIDTemplate, UINT nStyle, UINT nID);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Enter and Escape leave a bar open.
    void OnOK() override {}
    void OnCancel() override {}
    void PostNcDestroy() override;

    BOOL m_bAutoDelete = FALSE;

private:
    CFrameWnd* m_pDockFrame = nullptr;
};
