// What the settlement pages need of the application and of subsystems that land later: hooks with
// defaults that run without them. app/CommandsSettlement.cpp installs the real ones; tests install
// fakes.
#pragma once

#include <functional>
#include <vector>

#include "core/Collections.h"
#include "core/PrintPage.h"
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
    // Keeps a new column width as the option ColWidth and writes it to the settings store.
    std::function<void(int twips)> saveColWidth;
    // The court-date log of a claim (dialog 452), modal.
    std::function<void(CCust& cust, CSaikens& claim, CWnd* parent)> courtLog;
    // The creditor choice of the document engine (dialog 160) over the names: true on OK with the
    // chosen positions ascending.
    std::function<bool(const CStringArray& names, std::vector<int>& chosen, CWnd* parent)> selectCreditors;
    // Asks for a printer preset to the paper (9: A4) and orientation (1: portrait) and prints
    // through draw on it; true when the job ended well. Empty: nothing is printed.
    std::function<bool(short paper, short orientation, CWnd* parent, const std::function<bool(IPrintPage&)>& draw)>
        printDirect;
};

// The installed hooks; never null.
CSettlementServices& SettlementServices();

