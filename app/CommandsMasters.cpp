// The master lists' menu commands (補助 ▸ 債権者データベース) and the pickers the lists' dialogs need.
#include "app/AppCommands.h"
#include "controls/ControlServices.h"
#include "core/SafeFile.h"
#include "core/Settings.h"
#include "masters/Masters.h"
#include "masters/dialogs/CreditDialogs.h"
#include "masters/dialogs/HeadOfficeDialogs.h"
#include "masters/dialogs/ListCommands.h"
#include "masters/dialogs/PostalLookup.h"

namespace {

// The account editors' bank and branch lists: the master bank lists of the OTHER folder, copied
// into the controls' form when their row counts differ or the masters let them go (the masters read
// them once, on first use of a folder).
class CMasterBankList : public IBankList {
public:
    void EnsureLoaded() override { Masters().banks.Load(); }
    const std::vector<CBankEntry>& Banks() const override {
        CRecList<CGinkou>& source = Masters().banks.Banks();
        if ((size_t)source.GetSize() != m_banks.size() || m_banksOf != Masters().banks.Forgotten()) {
            m_banksOf = Masters().banks.Forgotten();
            m_banks.clear();
            for (INT_PTR i = 0; i < source.GetSize(); ++i)
                if (const CGinkou* g = source.GetAt(i)) m_banks.push_back({g->code, g->name});
        }
        return m_banks;
    }
    const std::vector<CBranchEntry>& Branches() const override {
        CRecList<CSiten>& source = Masters().banks.Branches();
        if ((size_t)source.GetSize() != m_branches.size() || m_branchesOf != Masters().banks.Forgotten()) {
            m_branchesOf = Masters().banks.Forgotten();
            m_branches.clear();
            for (INT_PTR i = 0; i < source.GetSize(); ++i)
                if (const CSiten* s = source.GetAt(i)) m_branches.push_back({s->bankCode, s->code, s->name});
        }
        return m_branches;
    }

private:
    mutable std::vector<CBankEntry> m_banks;
    mutable std::vector<CBranchEntry> m_branches;
    // The lists of the masters' folder these copies were made from.
    mutable int m_banksOf = 0;
    mutable int m_branchesOf = 0;
};

}  // namespace

void RegisterMasterCommands() {
    static CMasterBankList bankLists;
    ControlServices().banks = &bankLists;
    for (UINT id : {ID_CREDIT_LST_TO_CSV, ID_HONTEN_LST_TO_CSV, ID_USER_LST_TO_CSV, ID_UHONTEN_LST_TO_CSV,
                    ID_CSV_TO_CREDIT_LST, ID_CSV_TO_HONTEN_LST, ID_CSV_TO_USER_LST, ID_CSV_TO_UHONTEN_LST,
                    ID_CSV_TO_TERASU_LST})
        RegisterAppCommand(id, [id](CWnd* frame) { RunListCommand(id, frame); });
    RegisterAppCommand(ID_AUTO_FIX_HEAD_OFFICES, [](CWnd* frame) { RunAdjustHeadOffices(frame); });
    CViewCredit::PickHeadOffice() = [](int& id) { return PickHeadOfficeWithDialog(id, AfxGetMainWnd()); };
    Masters().postCodes.chooseFile = ChoosePostalDirectoryFile;
    // Creditors USER.LST could not take yet wait beside this PC's private settings.
    Masters().credits.keepFolder = [] { return NativeDirOf(CSettingsStore::Instance().GetFilePath()); };
    // So does the highest code each creditor list gave as far as this PC knows.
    Masters().credits.codesGivenFile = [] {
        return NativeDirOf(CSettingsStore::Instance().GetFilePath()) + "/CODES.GIVEN";
    };
}
