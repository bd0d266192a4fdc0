#include "app/profile/Profiles.h"

#include <memory>

#include "app/AppCommands.h"
#include "app/DataFolder.h"
#include "app/MainFrame.h"
#include "app/profile/UserInfo.h"
#include "common/TextConvert.h"
#include "controls/ProgressWnd.h"
#include "gui/MessageBox.h"
#include "core/Exception.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/CustLock.h"
#include "model/Env.h"

namespace {
const UINT kFirstSlotCommand = 32804;
const UINT kAddUserCommand = 32809;
const UINT kUserInfoCommand = 32803;

// Unsaved changes belong to the profile they were made in.
void SaveCurrentIfDirty() {
    if (ListFileMarks().dirtyMask & 0x1) UserEnv().SaveUserFile();
}
}  // namespace

namespace {
bool ReadUserSlot(int slot) {
    if (slot < 0 || slot > 4) return false;
    CUserEnv& users = UserEnv();
    SaveCurrentIfDirty();
    const int previous = users.current;
    CEnv kept;
    kept.CopyFrom(users.env);
    users.current = slot;
    if (users.LoadUserFile()) return true;
    if (slot != 0) users.userNames[slot].Empty();
    users.current = 0;
    // A failed read may have left part of the other file in the record: slot 0 is read anew, and
    // when even that fails the record is slot 0's as it was, or a new one.
    if (slot == 0 || !users.LoadUserFile()) {
        if (previous == 0) {
            users.env.CopyFrom(kept);
        } else {
            CEnv fresh;
            users.env.CopyFrom(fresh);
        }
    }
    ListFileMarks().dirtyMask &= ~(DWORD)0x1;
    return false;
}
}  // namespace

void FollowCurrentUserSettings() { CreditSearch().officeAddress = UserEnv().env.Address; }

bool SwitchUserSlot(int slot) {
    const bool switched = ReadUserSlot(slot);
    FollowCurrentUserSettings();
    return switched;
}

void UpdateUserSlot(CCmdUI* ui, int slot) {
    CUserEnv& users = UserEnv();
    if (users.userNames[slot].IsEmpty()) {
        // A slot not seen yet: its name comes from its file, read into a record of its own.
        CEnv other;
        if (other.LoadArchive(users.FilePath(slot))) users.userNames[slot] = other.Name;
    }
    if (!users.userNames[slot].IsEmpty()) {
        ui->SetText(users.userNames[slot]);
        ui->SetCheck(slot == users.current);
        ui->Enable(TRUE);
        return;
    }
    if (slot != 0) ui->SetText("なし");
    ui->SetCheck(0);
    ui->Enable(FALSE);
}

void AddUser(CWnd* parent) {
    CUserEnv& users = UserEnv();
    int slot = -1;
    for (int i = 1; i < 5 && slot < 0; ++i)
        if (users.userNames[i].IsEmpty()) slot = i;
    if (slot < 0) {
        AfxMessageBox("５名までしか登録できません。", MB_OK);
        return;
    }
    CUserInfo dlg(parent);
    dlg.CopyFrom(users.env, false);
    // A slot saved without a name looks free, and the next user added writes over it.
    dlg.m_nameRequired = true;
    if (dlg.DoModal() != IDOK) return;
    SaveCurrentIfDirty();
    // Every other setting, the mail password among them, is the adding user's.
    CString mailPassword = users.GetMailPassword();
    dlg.CopyTo(users.env);
    users.userNames[slot] = dlg.m_name;
    users.current = slot;
    if (!mailPassword.IsEmpty()) users.SetMailPassword(mailPassword);
    ListFileMarks().dirtyMask |= 0x1;
    users.SaveUserFile();
    FollowCurrentUserSettings();
}

void EditUserInformation(CWnd* parent, CDebtorList* debtors) {
    CUserEnv& users = UserEnv();
    CUserInfo dlg(parent);
    dlg.CopyFrom(users.env);
    CAccount oldAccount;
    oldAccount.CopyFrom(users.env.account);
    dlg.m_nameRequired = true;
    if (dlg.DoModal() != IDOK) return;
    dlg.CopyTo(users.env);
    users.userNames[users.current] = users.env.Name;
    ListFileMarks().dirtyMask |= 0x1;
    users.env.version = CEnv::kVersion;
    users.SaveUserFile();
    FollowCurrentUserSettings();
    if (oldAccount.Number.IsEmpty() || oldAccount.Number == users.env.account.Number) return;
    if (AfxMessageBox("債務者のデータに設定されている入金用の口座情報も変更しますか？", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    CarryAccountToDebtors(oldAccount, users.env.account, debtors);
}

namespace {
bool SameAccount(const CAccount& a, const CAccount& b) {
    return a.BankName == b.BankName && a.SubName == b.SubName && a.Number == b.Number;
}
}  // namespace

int CarryAccountToDebtors(const CAccount& oldAccount, const CAccount& newAccount, CDebtorList* debtors) {
    CCustPtrArray* list = DebtorAccess().custList;
    CCustLock* lock = DebtorAccess().custLock;
    if (!list || !lock) return 0;
    // A case file that cannot be read is named once, with the others, when the command ends.
    CCaseReadErrors unread;
    if (debtors) {
        const bool whole = debtors->LoadAllDebtors(FALSE);
        debtors->loadedList.RemoveAll();
        // The office's account is already the new one: the clerk must know that no case took it.
        if (!whole) {
            AfxMessageBox("債務者の読み込みを中止したため、債務者の口座情報は変更していません。", MB_OK | MB_ICONEXCLAMATION);
            return 0;
        }
    }
    int changed = 0;
    // Every debtor's file is read (and the ones with the old account rewritten): the program takes
    // nothing meanwhile. The work runs to its end, so that no case keeps the old account unsaid.
    std::unique_ptr<CProgressWnd> progress;
    if (debtors && debtors->progressOwner && debtors->progressOwner->GetSafeHwnd()) {
        progress = std::make_unique<CProgressWnd>(debtors->progressOwner, "入金用の口座情報を変更しています...",
                                                  (int)list->GetSize(), false);
        progress->Step(0);
    }
    for (int i = 0; i < (int)list->GetSize(); ++i) {
        if (progress) progress->Step(i);
        CCust* entry = list->GetAt(i);
        if (!entry) continue;
        // The list may hold headers only: the account is read from the whole file first, so that
        // only the debtors that change are locked.
        CCust probe;
        probe.filePath = entry->filePath;
        try {
            probe.ReloadIfNewer(true);
        } catch (const CException&) {
            continue;
        }
        if (!SameAccount(probe.transferAccount, oldAccount)) continue;
        CCust* cust = lock->Open(i, true);
        if (!cust) continue;
        if (!lock->readOnly && SameAccount(cust->transferAccount, oldAccount)) {
            cust->transferAccount.CopyFrom(newAccount);
            cust->AddLogLine("入金用の口座情報変更");
            cust->SetModified();
            ++changed;
        }
        lock->Close();
    }
    return changed;
}

bool AskFirstRunUser(CWnd* parent) {
    CUserInfo dlg(parent);
    if (dlg.DoModal() != IDOK || IsBlankText(dlg.m_name)) return false;  // blanks alone name nobody
    // The dialog offers the fee account too: what the user set there is kept, not dropped.
    dlg.CopyTo(UserEnv().env);
    return true;
}

void RegisterProfileCommands() {
    AppHooks().askFirstRunUser = AskFirstRunUser;
    for (int slot = 0; slot < 5; ++slot) {
        RegisterAppCommand(kFirstSlotCommand + slot, [slot](CWnd*) { SwitchUserSlot(slot); });
        RegisterAppCommandUpdate(kFirstSlotCommand + slot, [slot](CCmdUI* ui) { UpdateUserSlot(ui, slot); });
    }
    RegisterAppCommand(kAddUserCommand, CAppCommand{[](CWnd* frame) { AddUser(frame); },
                                                    [] { return !UserEnv().env.Name.IsEmpty(); }});
    RegisterAppCommand(kUserInfoCommand, [](CWnd* frame) {
        auto* main = dynamic_cast<CMainFrame*>(frame);
        EditUserInformation(frame, main ? &main->m_debtors : nullptr);
    });
}
