#include "gui/PrintDialog.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "gui/DC.h"
#include "gui/Dialog.h"
#include "gui/GuiPrivate.h"
#include "gui/TestHooks.h"

using namespace gui;

CPrintDialog::CPrintDialog(BOOL printSetupOnly, DWORD flags, CWnd* parent)
    : m_setupOnly(printSetupOnly), m_flags(flags), m_pParent(parent) {}

BOOL CPrintDialog::GetDefaults() {
    m_settings = CPrinterSettings();
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) return FALSE;
    m_settings.printerName = FromQ(info.printerName());
    const QPageSize size = info.defaultPageSize();
    if (size.id() == QPageSize::JisB4) m_settings.paperSize = DMPAPER_B4;
    return TRUE;
}

bool PrintDialogOffersFile(DWORD flags, bool havePrinter) { return !havePrinter || (flags & PD_HIDEPRINTTOFILE) == 0; }

INT_PTR CPrintDialog::DoModal() {
    m_ok = false;
    if (CUiTestHooks* hooks = AfxGetUiTestHooks()) {
        const INT_PTR r = hooks->OnPrintDialog(*this);
        m_ok = r == IDOK;
        return r;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!m_settings.printerName.IsEmpty()) printer.setPrinterName(ToQ(m_settings.printerName));
    if (!m_settings.outputPdf.IsEmpty() || !printer.isValid()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        if (!m_settings.outputPdf.IsEmpty()) printer.setOutputFileName(ToQ(m_settings.outputPdf));
    }
    printer.setPageSize(QPageSize(m_settings.paperSize == DMPAPER_B4 ? QPageSize::JisB4 : QPageSize::A4));
    printer.setPageOrientation(m_settings.orientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                            : QPageLayout::Portrait);
    printer.setCopyCount(m_settings.copies);
    QPrintDialog dlg(&printer, WidgetOf(m_pParent));
    QAbstractPrintDialog::PrintDialogOptions opts = dlg.options();
    if (m_flags & PD_NOSELECTION) opts &= ~QAbstractPrintDialog::PrintSelection;
    if (m_flags & PD_NOPAGENUMS) opts &= ~QAbstractPrintDialog::PrintPageRange;
    if (PrintDialogOffersFile(m_flags, !QPrinterInfo::availablePrinters().isEmpty()))
        opts |= QAbstractPrintDialog::PrintToFile;
    else
        opts &= ~QAbstractPrintDialog::PrintToFile;
    dlg.setOptions(opts);
    if (dlg.exec() != QDialog::Accepted) return IDCANCEL;
    m_settings.printerName = FromQ(printer.printerName());
    m_settings.outputPdf = printer.outputFormat() == QPrinter::PdfFormat ? FromQ(printer.outputFileName()) : CString();
    m_settings.paperSize = printer.pageLayout().pageSize().id() == QPageSize::JisB4 ? DMPAPER_B4 : DMPAPER_A4;
    m_settings.orientation =
        printer.pageLayout().orientation() == QPageLayout::Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    m_settings.copies = (short)printer.copyCount();
    m_ok = true;
    return IDOK;
}

CDC* CPrintDialog::GetPrinterDC() const {
    if (!m_ok || m_setupOnly) return nullptr;
    auto* dc = new CDC;
    if (!dc->CreatePrinterDC(m_settings)) {
        delete dc;
        return nullptr;
    }
    return dc;
}
