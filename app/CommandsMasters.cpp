// The master lists' menu commands (補助 ▸ 債権者データベース) and the pickers the lists' dialogs need.
#include "app/AppCommands.h"
#include "masters/Masters.h"
#include "masters/dialogs/CreditDialogs.h"
#include "masters/dialogs/HeadOfficeDialogs.h"
#include "masters/dialogs/ListCommands.h"
#include "masters/dialogs/PostalLookup.h"

void RegisterMasterCommands() {
    for (UINT id : {ID_CREDIT_LST_TO_CSV, ID_HONTEN_LST_TO_CSV, ID_USER_LST_TO_CSV, ID_UHONTEN_LST_TO_CSV,
                    ID_CSV_TO_CREDIT_LST, ID_CSV_TO_HONTEN_LST, ID_CSV_TO_USER_LST, ID_CSV_TO_UHONTEN_LST,
                    ID_CSV_TO_TERASU_LST})
        RegisterAppCommand(id, [id](CWnd* frame) { RunListCommand(id, frame); });
    RegisterAppCommand(ID_AUTO_FIX_HEAD_OFFICES, [](CWnd* frame) { RunAdjustHeadOffices(frame); });
    CViewCredit::PickHeadOffice() = [](int& id) { return PickHeadOfficeWithDialog(id, AfxGetMainWnd()); };
    Masters().postCodes.chooseFile = ChoosePostalDirectoryFile;
}
