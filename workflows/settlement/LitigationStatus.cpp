#include "workflows/settlement/LitigationStatus.h"

CString LawsuitStatusLabel(const CCust& cust, const CSaikens& claim) {
    const bool specific = (claim.flags & kSpecificConciliation) != 0;
    switch (ClaimProcedureKind(claim)) {
        case 1: {
            const CHensaiPlan* plan = cust.FindHensaiPlanById(claim.claimId);
            if (!plan) return "返済案なし";
            switch (plan->state) {
                case CHensaiPlan::stateSettled: return "和解成立（任意整理）";
                case CHensaiPlan::stateNotNeeded: return "和解不要";
                case CHensaiPlan::statePending: return "和解申込中";
                default: return "";
            }
        }
        case 2: return specific ? "特定調停（債務弁済協定）" : "調停（債務弁済協定）";
        case 3: return specific ? "特定調停（債務不存在）" : "調停（債務不存在）";
        case 4: return CString::Printf("その他(%s)", (const char*)claim.caseName);
        case 5: return "(辞任)";
        case 6: return "過払訴訟";
        default: return "";
    }
}

CString LitigationStatusText(const CCust& cust) {
    CString text;
    for (INT_PTR i = 0; i < cust.CreditList.GetSize(); ++i) {
        const CSaikens& c = *cust.CreditList[i];
        if (c.flags & kSpecificConciliation) continue;
        const int kind = ClaimProcedureKind(c);
        if (kind == 2 || kind == 3 || kind == 6) {
            text += c.credit.shortName + "：";
            if (c.flags & kConciliationFiled) {
                const LONGLONG filed = c.filedAt.GetTime();
                if (filed == -1 || filed == 0)
                    text += "調停申立日が入力されていません";
                else if (c.caseNumber.IsEmpty())
                    text += "事件番号が入力されていません";
                else
                    text += "調停終了";
            } else {
                text += kind == 6 ? "訴訟が行われていません。" : "調停申立が行われていません";
            }
        }
        text += "\r\n";
    }
    return text;
}
