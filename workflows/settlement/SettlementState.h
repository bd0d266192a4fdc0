// The negotiation state of a settlement plan: what a change of state writes into the plan, the
// claim's flags and dates and the case log, and the choices of the state dialog.
#pragma once

#include <vector>

#include "core/String.h"
#include "model/Cust.h"
#include "model/Date.h"

// The state's name as the proposal table shows it (state 4: the plan's own text).
CString PlanStateText(const CHensaiPlan& plan);

// Moves plan (whose claim is claim) to state s; text is the chosen その他 text. allPlans: the change
// was made for every plan at once (then 和解未成立 keeps the claim's offer bit). autoDates: EXTFLAGS
// 0x800, the sent and received dates follow the state. Effects run only when the state (for その他
// its text) changes; the plan's state becomes s in any case. Marks the case modified.
void ApplyPlanState(CCust& cust, CHensaiPlan& plan, CSaikens& claim, int s, const CString& text, bool allPlans,
                    bool autoDates, const CDate& today);

// The items of the その他 combo: a non-empty current text first, then every non-empty trimmed line
// of WAKAI.TXT that differs from it.
std::vector<CString> WakaiChoices(const CString& stateText, const CString& fileText);
