// The master databases of the application, one object for the whole run.
#pragma once

#include "masters/BankDatabase.h"
#include "masters/CourtDatabase.h"
#include "masters/CreditDatabase.h"
#include "masters/HontenDatabase.h"
#include "masters/SmallLists.h"

class CMasters {
public:
    CCreditDatabase credits;
    CHontenDatabase honten;
    CCourtDatabase courts;
    CBankDatabase banks;
    CComakerDatabase comakers;
    CGappeiList gappei;
    CTerasuDatabase terasu;

    // Writes every list whose dirty bit is set (closing the document, exit).
    void SaveDirty();
};

CMasters& Masters();
