#include "printing/dialogs/DirectPrintouts.h"

#include <functional>

#include "gui/PrintPageDC.h"
#include "gui/WinApp.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "printing/dialogs/PrinterChooser.h"

namespace {

bool PrintAndMark(CCust& cust, CWnd* parent, const std::function<bool(IPrintPage&)>& print) {
    std::unique_ptr<CDC> dc = ChoosePrinter(9, 2, parent);
    if (!dc) return false;
    CWaitCursor wait;
    bool ok;
    {
        CDCPrintPage page(*dc);
        ok = print(page);
    }
    dc.reset();
    if (ok) MarkCreditorListMade(cust);
    return ok;
}

}  // namespace

void PrintCommonCreditorListOfCase(CCust& cust, CWnd* parent) {
    PrintAndMark(cust, parent, [&](IPrintPage& page) { return PrintCommonCreditorList(page, cust); });
}

bool PrintCourtCreditorListOfCase(CCust& cust, CourtListLayout layout, CWnd* parent) {
    return PrintAndMark(cust, parent,
                 [&](IPrintPage& page) { return PrintCourtCreditorList(page, cust, layout, OptionWords().flags); });
}
