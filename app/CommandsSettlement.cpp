// Workflows 1 and 2: the voluntary-settlement host and the hooks its pages reach the shell through.
#include "app/memo/MemoDlg.h"
#include "app/options/OptionTexts.h"
#include "core/Settings.h"
#include "model/AppServices.h"
#include "workflows/settlement/SettlementServices.h"
#include "workflows/settlement/dialogs/MenuUnforced.h"

void RegisterSettlementWorkflow() {
    CMenuUnforced::Register();
    CSettlementServices& s = SettlementServices();
    // WAKAI.TXT is read again each time the state dialog opens.
    s.readWakaiText = [] {
        COptionTexts texts;
        texts.ReadWakaiText();
        return texts.wakaiText;
    };
    s.addMemoSmall = [](CString& text, CWnd* parent) {
        CAddMemoSmall dlg(parent);
        dlg.memo = text;
        if (dlg.DoModal() != IDOK) return false;
        text = dlg.memo;
        return true;
    };
    s.saveExtFlags = [] {
        CSettingsStore::Instance().WriteProfileInt("env", "EXTFLAGS", (int)OptionWords().extFlags);
    };
    s.saveColWidth = [](int twips) { CSettingsStore::Instance().WriteProfileInt("env", "ColWidth", twips); };
}
