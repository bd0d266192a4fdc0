/*
 * Turns a plan's negotiation state into display text, carries out a change of state and lists the
 * choices for the free-text state. A change is judged against the state still held in the plan, so
 * the flags, dates and log line are handled first and the plan's state is overwritten last.
 */
#include "workflows/settlement/SettlementState.h"

#include "common/EraDate.h"
#include "common/TextConvert.h"

CString PlanStateText(const CHensaiPlan& plan) {
    switch (plan.state) {
        case CHensaiPlan::stateNotSettled: return "和解未成立";
        case CHensaiPlan::stateSettled: return "和解成立";
        case CHensaiPlan::stateNotNeeded: return "和解不要";
        case CHensaiPlan::statePending: return "和解申込中";
        case CHensaiPlan::stateOther: return plan.stateText;
        default: return "";
    }
}

void ApplyPlanState(CCust& cust, CHensaiPlan& plan, CSaikens& claim, int s, const CString& text, bool allPlans,
                    bool autoDates, const CDate& today) {
    const int c = plan.state;
    const CString name = claim.credit.officialName;
    auto log = [&](const CString& line) { cust.AddLogLine(line); };
    switch (s) {
        case CHensaiPlan::stateSettled:
            if (c == s) break;
            log(CString::Printf("%sとの間で和解成立", (const char*)name));
            claim.flags |= CSaikens::flagPlanSettled;
            // A received date already present is kept; today's date only fills an empty one.
            if (autoDates && claim.settlementReceivedDate.IsEmpty()) claim.settlementReceivedDate = FormatDate(today);
            break;
        case CHensaiPlan::stateNotSettled:
            if (c == s) break;
            log(CString::Printf("%sとの間の和解解除", (const char*)name));
            claim.flags &= ~(DWORD)(allPlans ? CSaikens::flagPlanSettled
                                             : CSaikens::flagPlanSettled | CSaikens::flagPlanPending);
            if (autoDates) claim.settlementReceivedDate.Empty();
            break;
        case CHensaiPlan::statePending:
            if (c == s) break;
            log(CString::Printf("%sとの間の和解申込中に変更", (const char*)name));
            claim.flags |= CSaikens::flagPlanPending;
            if (autoDates && claim.settlementSentDate.IsEmpty()) claim.settlementSentDate = FormatDate(today);
            break;
        case CHensaiPlan::stateOther:
            if (text == plan.stateText) break;
            plan.stateText = text;
            log(CString::Printf("%sとの間の和解状態を%sに変更", (const char*)name, (const char*)text));
            claim.flags &= ~(DWORD)(CSaikens::flagPlanSettled | CSaikens::flagPlanPending);
            if (autoDates) claim.settlementReceivedDate.Empty();
            break;
        default: break;
    }
    // Any other number leaves the plan's state as it was, though the case is still marked
    // modified.
    if (s >= 0 && s <= 4) plan.state = (BYTE)s;
    cust.SetModified();
}

std::vector<CString> WakaiChoices(const CString& stateText, const CString& fileText) {
    std::vector<CString> items;
    if (!stateText.IsEmpty()) items.push_back(stateText);
    for (CString line : ListLinesOfText(fileText)) {
        line.Trim();
        // The current text already heads the list, so its own line in the file is passed over:
        // text B with lines A, B, C gives B, A, C.
        if (line != stateText) items.push_back(line);
    }
    return items;
}
