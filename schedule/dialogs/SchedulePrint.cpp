/*
 * Prints a month of the schedule on one page and opens the mail dialog with the schedule files
 * attached. PrintMonth takes a printer from the print dialog, measures its page in hundredths of
 * an inch and hands a CDCMonthPage to PrintMonthPage, which draws through it. Neither entry point
 * does anything without a current schedule frame.
 */
#include "schedule/dialogs/SchedulePrint.h"

#include <memory>

#include "core/File.h"
#include "gui/PrintDialog.h"
#include "online/dialogs/MailDialogs.h"
#include "schedule/dialogs/ScheduleFrame.h"

CDCMonthPage::~CDCMonthPage() {
    if (m_old) m_dc.SelectObject(m_old);
}

void CDCMonthPage::FillRect(int left, int top, int right, int bottom, COLORREF colour) {
    CBrush brush(colour);
    CRect r(left, -top, right, -bottom);
    m_dc.FillRect(&r, &brush);
}

void CDCMonthPage::Line(int x1, int y1, int x2, int y2, int width) {
    CPen pen(PS_SOLID, width, 0);
    CPen* old = m_dc.SelectObject(&pen);
    m_dc.MoveTo(x1, -y1);
    m_dc.LineTo(x2, -y2);
    m_dc.SelectObject(old);
}

void CDCMonthPage::SetFont(double points) {
    // The earlier font goes back into the context first, since a font must not be deleted while it
    // is selected. CreatePointFont counts tenths of a point, so 10.5 points becomes 105.
    if (m_old) m_dc.SelectObject(m_old);
    m_old = nullptr;
    m_font.DeleteObject();
    m_font.CreatePointFont((int)(points * 10), "ＭＳ ゴシック", &m_dc);
    m_old = m_dc.SelectObject(&m_font);
}

int CDCMonthPage::TextHeight() {
    const CSize size = m_dc.GetTextExtent("0");
    return size.cy < 0 ? -size.cy : size.cy;
}

void CDCMonthPage::Text(int left, int top, int right, int bottom, const CString& text, int align) {
    CRect r(left, -top, right, -bottom);
    m_dc.DrawText(text, &r, (align == 1 ? DT_CENTER : DT_LEFT) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void PrintMonth(CWnd* parent, int year, int month) {
    CScheduleFrame* frame = CScheduleFrame::Current();
    if (!frame) return;
    // The print dialog as for the other direct printouts, from the default printer; where no
    // printer is installed it offers a PDF file instead. Cancel prints nothing, without a word.
    CPrintDialog dlg(FALSE, PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIESANDCOLLATE | PD_HIDEPRINTTOFILE, parent);
    dlg.GetDefaults();
    if (dlg.DoModal() != IDOK) return;
    std::unique_ptr<CDC> printer(dlg.GetPrinterDC());
    if (!printer) return;
    CDC& dc = *printer;
    dc.SetMapMode(MM_LOENGLISH);
    // MM_LOENGLISH units are hundredths of an inch: 4800 pixels at 600 per inch give 4799 * 100 /
    // 600 = 799.
    const int w = (dc.GetDeviceCaps(HORZRES) - 1) * 100 / dc.GetDeviceCaps(LOGPIXELSX);
    const int h = (dc.GetDeviceCaps(VERTRES) - 1) * 100 / dc.GetDeviceCaps(LOGPIXELSY);
    dc.StartDoc("月刊予定表");
    dc.StartPage();
    dc.SetBkMode(TRANSPARENT);
    {
        // The page object must end, putting the original font back, before the context is deleted.
        CDCMonthPage page(dc);
        PrintMonthPage(page, frame->m_store, year, month, w, h);
    }
    dc.EndPage();
    dc.EndDoc();
    dc.DeleteDC();
}

void SendScheduleToSupport(CWnd* parent) {
    CScheduleFrame* frame = CScheduleFrame::Current();
    if (!frame) return;
    frame->TakeFolders();
    CSendMail dlg(parent);
    for (const CString& path : {frame->m_store.LocalPath(), frame->m_store.SharedPath()})
        if (PathExists(path)) dlg.m_arrAttachments.Add(path);
    dlg.DoModal();
}
