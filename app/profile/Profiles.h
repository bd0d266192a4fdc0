// The five user profiles of this PC: switching (32804 to 32808), adding (32809) and editing the
// current one (32803).
#pragma once

class CWnd;
class CCmdUI;
class CDebtorList;

// Makes slot the current profile and reads its file. When that fails the profile of slot 0 is read
// again (a slot 1 to 4 also loses its name), so the live record never holds another slot's data.
// Unsaved changes of the profile left are written to its own file first. False when it failed.
bool SwitchUserSlot(int slot);
// What starts from the current user's settings follows them (the court and creditor searches
// start from the user's office address); called whenever the current record is read or changed.
void FollowCurrentUserSettings();
// The menu state of a slot's item: the user's name, the check mark of the current one.
void UpdateUserSlot(CCmdUI* ui, int slot);
// 追加: a new profile from the current one's settings with a new name.
void AddUser(CWnd* parent);
// 利用者情報: edits the current profile. A changed fee account may be carried into the debtors of
// debtors (every folder read first) or, without it, of the debtors listed now.
void EditUserInformation(CWnd* parent, CDebtorList* debtors = nullptr);
// The first run's user information on the current record: nothing copied in, everything (the fee
// account too) copied back on OK. True when the user gave a name.
bool AskFirstRunUser(CWnd* parent);

class CAccount;
// Gives every debtor whose deposit account is the old one (bank, branch and number) the new one,
// with a line in its log. With debtors, every folder not read yet is read first, so that no case
// keeps the old account; a load the user stops changes nothing. Returns how many debtors changed.
int CarryAccountToDebtors(const CAccount& oldAccount, const CAccount& newAccount, CDebtorList* debtors = nullptr);

void RegisterProfileCommands();
