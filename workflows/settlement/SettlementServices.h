// What the settlement pages need of the application and of subsystems that land later: hooks with
// defaults that run without them. app/CommandsSettlement.cpp installs the real ones; tests install
// fakes.
#pragma once

#include <functional>

#include "core/String.h"

class CCust;
class CSaikens;
class CHensaiPlan;
class CWnd;

struct CSettlementServices {
    // The extra state names of WAKAI.TXT (lines separated by CR LF); empty when none.
    std::function<CString()> readWakaiText;
    // The small memo dialog (dialog 285) opened with text; true with the edited text on OK.
    std::function<bool(CString& text, CWnd* parent)> addMemoSmall;
    // The remittance settings of one creditor (dialog 282 of billing): true after OK, with the plan's
    // transfer agency and the claim's fee and pay day stored. Empty: the page's own small dialog.
    std::function<bool(CCust& cust, CHensaiPlan& plan, CSaikens& claim, CWnd* parent)> remitInfo;
    // Writes the option word EXTFLAGS to the settings store.
    std::function<void()> saveExtFlags;
    // Writes the column width of the proposal table to the settings store.
    std::function<void(int twips)> saveColWidth;
};

// The installed hooks; never null.
CSettlementServices& SettlementServices();
