// The guarantor list of a claim, edited from the creditor-and-claims dialog. The common-workflow
// pages provide the dialog (their guarantor list); until one is installed the button does nothing.
#pragma once

class CCust;
class CSaikens;
class CWnd;

class IClaimGuarantors {
public:
    virtual ~IClaimGuarantors() = default;
    // Runs the guarantor list dialog for the claim of the case; the claim's guarantors change in
    // place. True when it was closed with OK.
    virtual bool EditClaimGuarantors(CCust& cust, CSaikens& claim, CWnd* parent) = 0;
};

// The installed provider (null when none).
IClaimGuarantors* ClaimGuarantors();
// Installs provider (null: none); returns the one before.
IClaimGuarantors* SetClaimGuarantors(IClaimGuarantors* provider);
