// The month printout on a printer context, and the support mail with the two schedule files.
#pragma once

#include "gui/DC.h"
#include "gui/Wnd.h"
#include "schedule/MonthSheet.h"

// A page of the month printout over a printer context in MM_LOENGLISH (y grows upwards there, so
// every y is negated on the way).
class CDCMonthPage : public IMonthPage {
public:
    explicit CDCMonthPage(CDC& dc) : m_dc(dc) {}
    ~CDCMonthPage() override;
    void FillRect(int left, int top, int right, int bottom, COLORREF colour) override;
    void Line(int x1, int y1, int x2, int y2, int width) override;
    void SetFont(double points) override;
    int TextHeight() override;
    void Text(int left, int top, int right, int bottom, const CString& text, int align) override;

private:
    CDC& m_dc;
    CFont m_font;
    CFont* m_old = nullptr;
};

// Command 32876: the month on one page, on the printer chosen in the print dialog (a PDF file where
// no printer is installed); nothing happens on Cancel.
void PrintMonth(CWnd* parent, int year, int month);
// Command 32792: the support mail with local.sch and share.sch attached as they are.
void SendScheduleToSupport(CWnd* parent);
