#include "printing/dialogs/PrinterChooser.h"

#include <unistd.h>

#include "core/DesktopOpen.h"
#include "core/MessageBox.h"
#include "core/Settings.h"
#include "gui/PrintDialog.h"
#include "gui/WinApp.h"
#include "printing/LabelTemplate.h"

namespace {

const DWORD kFlags = PD_NOPAGENUMS | PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE | PD_HIDEPRINTTOFILE;

// The application's printer settings (a stand-in while no application object exists, as in tests).
CPrinterSettings& AppPrinterSettings() {
    static CPrinterSettings spare;
    CWinApp* app = AfxGetApp();
    if (!app) return spare;
    app->m_hasPrinterSettings = true;
    return app->m_printerSettings;
}

}  // namespace

std::unique_ptr<CDC> ChoosePrinter(short paperSize, short orientation, CWnd* parent) {
    // Every printout starts again from the default printer: a choice made for one never carries over.
    CPrintDialog setup(TRUE, kFlags, parent);
    setup.GetDefaults();
    CPrinterSettings& settings = AppPrinterSettings();
    settings = setup.m_settings;
    settings.paperSize = paperSize;
    settings.orientation = orientation;
    settings.copies = 1;

    CPrintDialog dlg(FALSE, kFlags, parent);
    dlg.m_settings = settings;
    const INT_PTR result = dlg.DoModal();
    settings = dlg.m_settings;
    if (result == IDOK) {
        std::unique_ptr<CDC> dc(dlg.GetPrinterDC());
        if (dc) return dc;
    }
    AfxMessageBox("印刷を中止しました。", MB_OK);
    return nullptr;
}

CPrintingHooks& PrintingHooks() {
    static CPrintingHooks hooks = [] {
        CPrintingHooks h;
        h.labelPointSize = [] { return (int)CSettingsStore::Instance().GetProfileInt("env", "POINT", 100); };
        h.waitForWord = [] { return LabelWaitSeconds(CSettingsStore::Instance().GetProfileInt("env", "WaitForWord", 3)); };
        h.setWaitForWord = [](int seconds) { CSettingsStore::Instance().WriteProfileInt("env", "WaitForWord", seconds); };
        h.openDocument = [](const CString& path) { return DesktopOpen(path, DesktopVerb::open); };
        h.printDocument = [](const CString& path, int seconds) { return DesktopPrintWithin(path, seconds); };
        h.pause = [](int seconds) { sleep((unsigned)(seconds > 0 ? seconds : 0)); };
        h.today = [] {
            CDate d;
            d.SetToday();
            return d;
        };
        return h;
    }();
    return hooks;
}
