// The master databases of the application, one object for the whole run.
#pragma once

#include "common/CommonServices.h"
#include "masters/BankDatabase.h"
#include "masters/CourtDatabase.h"
#include "masters/CreditDatabase.h"
#include "masters/HontenDatabase.h"
#include "masters/PostCodeDirectory.h"
#include "masters/SmallLists.h"

class CMasters {
public:
    // The head offices and the courts keep what HONTEN.LST and COURT.LST gave in the creditors' record of codes given. Set here, not
    // through Masters(): that would call it again while its object is still being made.
    CMasters() {
        honten.idsRecord = &credits;
        courts.idsRecord = &credits;
    }
    CCreditDatabase credits;
    CHontenDatabase honten;
    CCourtDatabase courts;
    CBankDatabase banks;
    CComakerDatabase comakers;
    CGappeiList gappei;
    CTerasuDatabase terasu;
    CPostCodeDirectory postCodes;
};

CMasters& Masters();

// The signed-in user's office address: the shell's setting, else the address of the user's USER.ENV.
CString OfficeAddress();

// The application's services backed by the master databases (the application installs them).
class CMasterAppServices : public CCommonAppServices {
public:
    int NewCreditId() override;
    // Both use the postal-code directory only when it is already open; they never open it.
    bool AddPrefecture(CString& address, CString& prefecture) override;
    CString ListAddressCandidates(const CString& text) override;
};
