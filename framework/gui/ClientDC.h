// A device context of a window's client area outside painting: it measures text in the window's font.
// What it draws lands on a canvas of the client's size; the screen is drawn on only when the window paints.
#pragma once

#include "gui/DC.h"

struct CClientDCImage;
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;
    CWnd* m_pWnd;

private:
    std::unique_ptr<CClientDCImage> m_image;
};
