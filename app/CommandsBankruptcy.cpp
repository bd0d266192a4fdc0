// Workflow 4: the bankruptcy host and the hooks its pages reach the shell through.
#include "app/VeltoApp.h"
#include "model/AppServices.h"
#include "app/memo/MemoDlg.h"
#include "app/options/OptionTexts.h"
#include "gui/WinApp.h"
#include "printing/dialogs/DirectPrintouts.h"
#include "workflows/bankruptcy/BankruptcyServices.h"
#include "workflows/bankruptcy/dialogs/MenuBankraptcy.h"

void RegisterBankruptcyWorkflow() {
    CMenuBankraptcy::Register();
    CBankruptcyServices& s = BankruptcyServices();
    // SPEND.TXT is read again each time the claim dialog opens.
    s.readSpendText = [] {
        COptionTexts texts;
        texts.ReadSpendText();
        return texts.spendText;
    };
    s.selectTeikei = [](CWnd* parent, CString& sentence) {
        CSelectTeikei dlg(parent);
        if (dlg.DoModal() != IDOK) return false;
        sentence = dlg.chosen;
        return true;
    };
    s.csvFolder = [] { return OptionWords().csvOut; };
    s.printCreditorList = [](CCust& cust, int court, CWnd* parent) {
        const CourtListLayout layout =
            court == 1 ? CourtListLayout::osaka : court == 2 ? CourtListLayout::yokohama : CourtListLayout::tokyo;
        return PrintCourtCreditorListOfCase(cust, layout, parent);
    };
}
