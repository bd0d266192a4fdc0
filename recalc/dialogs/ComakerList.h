// The guarantor list of a claim, edited from the creditor-and-claims dialog. The common-workflow
// pages provide the dialog; until they install it the button does nothing.
#pragma once

class CCust;
class CSaikens;
class CWnd;

class CComakerList {
public:
    virtual ~CComakerList() = default;
    // Runs the guarantor list dialog for the claim of the case; the claim's guarantors change in place.
    virtual void Edit(CCust& cust, CSaikens& claim, CWnd* parent) = 0;
};

// The installed provider (null when none).
CComakerList* ComakerList();
// Installs provider (null: none); returns the one before.
CComakerList* SetComakerList(CComakerList* provider);
