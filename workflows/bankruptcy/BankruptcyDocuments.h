// The document buttons of the three bankruptcy document pages as one table: caption, guards, the
// button title and definition-file pattern by company and trustee case, the progress bit a made
// document sets and when the button is enabled. The pages read it; the guards are checked here.
#pragma once

#include <vector>

#include "core/AfxTypes.h"
#include "core/String.h"

class CCust;

enum : unsigned {
    kGuardCourt = 0x1,         // A: a bankruptcy court was chosen
    kGuardNumber = 0x2,        // B: the case number holds a number
    kGuardNumberDischarge = 0x4,  // B': as B, worded for the discharge page
    kGuardPetition = 0x8,      // C: 破産申立日 is set
    kGuardHearing = 0x10,      // D: 審尋期日 is set
};

enum BankDocEnable { enableAlways, enableNotCompany, enableLawyerOnly, enableTrusteeOnly };

struct CBankDocButton {
    UINT dialogId;
    UINT controlId;
    const char* caption;
    unsigned guards;
    // Titles and patterns by variant: [person, person trustee, company, company trustee].
    const char* titles[4];
    const char* patterns[4];
    DWORD progressBit;
    BankDocEnable enable;
};

// Progress bits of the case flag word.
enum : DWORD {
    kBankCourtChosen = 0x200,
    kBankPetitionMade = 0x2000,
    kBankStatementMade = 0x4000,
    kBankHouseholdMade = 0x8000,
    kBankHearingAcceptanceMade = 0x40000,
    kBankDischargePetitionMade = 0x80000,
    kBankHearingNoticeMade = 0x400000,
    kBankEndNoticeMade = 0x800000,
};

// Every document button of dialogs 327, 328 and 329.
const std::vector<CBankDocButton>& BankDocButtons();
// The buttons of one page, in table order.
std::vector<const CBankDocButton*> BankDocButtonsOf(UINT dialogId);
const CBankDocButton* FindBankDocButton(UINT dialogId, UINT controlId);

// The variant index of a case: company 2, trustee case 1.
int BankDocVariant(const CCust& cust);
// "破産/破産書類作成" for 327 and 328, "破産/免責書類作成" for 329.
CString BankDocCategory(UINT dialogId);
// The message of the first guard that fails, empty when every guard holds.
CString BankDocGuardMessage(const CCust& cust, unsigned guards);
// Whether the button is enabled for the case and the user's profession.
bool BankDocEnabled(const CBankDocButton& button, const CCust& cust, const CString& profession);

// 裁判所選択 confirmed: the court and department, the stage 破産処理, the court bit and a log line.
void ChooseBankruptcyCourt(CCust& cust, int courtId, const CString& section);
