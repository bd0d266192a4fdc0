#include "workflows/billing/LedgerOps.h"
#include "common/Amount.h"
#include "workflows/billing/BillingUtil.h"
#include "workflows/billing/DepositReconcile.h"
#include "workflows/billing/MoneyMoves.h"
#include "workflows/billing/RemittanceBooking.h"

#include <climits>
#include <optional>
#include <set>

#include "core/MessageBox.h"

namespace {


CDaifuku* LineAt(CCust& cust, INT_PTR index) {
    auto& ledger = cust.Demand.ledger;
    return index >= 0 && index < ledger.GetSize() ? ledger[index] : nullptr;
}

// The fee line written right after a remittance's line that lost its remittance record: of its day,
// and not one typed by hand.
bool IsFeeLineAfter(const CDaifuku* line, const CDaifuku* next) {
    return next && next->Comment == "振込手数料" && next->Date.IsEqual(line->Date) && !IsLineOfNoRemittance(*next);
}

CString PlanCreditorName(const CCust& cust, int claimId) {
    if (claimId == 0) return "債務整理の報酬";
    const CCredit* credit = cust.FindCreditBySaikensId(claimId);
    return credit ? credit->shortName : CString();
}

// The plan and month whose remittance wrote a ledger text. The text is never parsed back (a
// creditor's name may hold brackets): each plan month's text is composed and compared.
CHensaiPlan* FindRemittedPlanMonth(CCust& cust, const CString& text, int& year, int& month) {
    auto& plans = cust.Demand.plans;
    for (INT_PTR i = 0; i < plans.GetSize(); ++i) {
        CHensaiPlan* p = plans[i];
        if (!p) continue;
        int y = p->startYear, m = p->startMonth;
        for (INT_PTR k = 0; k < p->monthFlags.GetSize() && k < p->monthAmounts.GetSize(); ++k) {
            if (RemittanceLedgerText(cust, p->claimId, y, m) == text) {
                year = y;
                month = m;
                return p;
            }
            if (++m > 12) {
                m = 1;
                ++y;
            }
        }
    }
    return nullptr;
}

}  // namespace

const char* const kSentAdvanceRefused =
    "送金した行のため，立替払いには変更できません。変更するときは，先に送金のページで送金を取り消してください。";

void ReturnToUnsent(CCust& cust, int claimId, int year, int month) {
    CSendPlan* r = cust.FindRemittance(claimId, year, month);
    if (r) r->Status &= (BYTE)~1;
    // A fee month stays marked while its remittance stands.
    if (claimId != 0 || !r) SetMonthRemitted(cust, claimId, year, month, false);
    cust.SetModified();
    if (!r) return;
    // Owed again for a month whose receipt was taken back since: the money never came.
    bool collected = false;
    for (INT_PTR i = 0; i < cust.Demand.plans.GetSize() && !collected; ++i) {
        const CHensaiPlan* p = cust.Demand.plans[i];
        const int idx = p && p->claimId == claimId ? PlanMonthIndex(*p, year, month) : -1;
        collected = idx >= 0 && idx < p->monthFlags.GetSize() && (p->monthFlags[idx] & kMonthCollected);
    }
    // A remittance kept over 請求予定をクリア holds its paid line's money without a plan month.
    collected = collected || HoldsLineWithoutPlan(cust, *r);
    // Nor is one to a creditor no longer on the list: its money waits for the claim its plan is tied to next.
    if (!collected || (claimId != 0 && !cust.FindSaikensById(claimId))) TakeBackMonthRemittance(cust, claimId, year, month);
    TakeBackUncoveredRemittances(cust);
}

bool DeleteLedgerLine(CCust& cust, INT_PTR index, bool warnSent) {
    UpgradeCollectedFees(cust);
    CDaifuku* line = LineAt(cust, index);
    if (!line) return false;
    CDemand& d = cust.Demand;
    if (line->Kind == CDaifuku::kDeposit) {
        INT_PTR receipt = FindReceiptOfLedgerLine(cust, index);
        if (receipt >= 0) return CancelReceipt(cust, receipt, warnSent);  // removes the line with the receipt
        if (!HeldMoneyCanTake(cust, -(LONGLONG)line->Val)) {
            AfxMessageBox(kTakeBackRefused, MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        d.Azukarikin = (int)((LONGLONG)d.Azukarikin - line->Val);
        // A statement row's money that stayed held when its receipt was taken back leaves as well.
        if (!line->rowMark.IsEmpty()) cust.AddLogLine(DepositTakenBackLogLine(line->Val, line->rowMark));
    } else if (line->Kind == CDaifuku::kWithdrawal) {
        int claimId = 0, year = 0, month = 0;
        if (CSendPlan* r = SentRemittanceOfLine(cust, *line)) {
            // Its fee's line alone: the bank charged nothing. The remittance stays sent with its own
            // line; the fee it carried is the client's money again.
            if (!IsLineOfRemittance(cust, *line, *r)) return ChargeSentFee(cust, *r, 0, true);
            claimId = r->claimId;
            year = r->planMonth.year;
            month = r->planMonth.month;
            // Its lines go, amount and fee, and the money is back with the remittance; what the bank
            // did not charge leaves the held money.
            if (!HeldMoneyTakes(cust, -(LONGLONG)FeeHeldOfSentRemittance(cust, *r))) return false;
            UnsendRemittance(cust, *r);
            ReturnToUnsent(cust, claimId, year, month);
            cust.SetModified();
            return true;
        }
        // A line whose remittance record is gone: the month is unmarked. One of a month whose
        // remittance stands (its own line elsewhere) is a line written by hand.
        if (const CHensaiPlan* p = FindRemittedPlanMonth(cust, line->Comment, year, month);
            p && !cust.FindRemittance(p->claimId, year, month)) {
            claimId = p->claimId;
            const CDaifuku* next = LineAt(cust, index + 1);
            if (IsFeeLineAfter(line, next)) d.ledger.DeleteAt(index + 1);
            d.ledger.DeleteAt(index);
            NumberLedgerLinesPerDay(d);
            ReturnToUnsent(cust, claimId, year, month);
            cust.SetModified();
            return true;
        }
    }
    d.ledger.DeleteAt(index);
    NumberLedgerLinesPerDay(d);
    cust.SetModified();
    return true;
}

std::vector<INT_PTR> LinesDeletedWith(CCust& cust, INT_PTR index) {
    const CDaifuku* line = LineAt(cust, index);
    if (!line) return {};
    std::vector<INT_PTR> lines{index};
    if (line->Kind != CDaifuku::kWithdrawal) return lines;
    if (const CSendPlan* r = SentRemittanceOfLine(cust, *line)) {
        if (!IsLineOfRemittance(cust, *line, *r)) return lines;
        if (const INT_PTR fee = FeeLineOfRemittance(cust, *r); fee >= 0) lines.push_back(fee);
        return lines;
    }
    int year = 0, month = 0;
    if (const CHensaiPlan* p = FindRemittedPlanMonth(cust, line->Comment, year, month);
        p && !cust.FindRemittance(p->claimId, year, month)) {
        const CDaifuku* next = LineAt(cust, index + 1);
        if (IsFeeLineAfter(line, next)) lines.push_back(index + 1);
    }
    return lines;
}

CString SentMonthsUndoneByCorrection(const CCust& cust, INT_PTR index, const CDaifuku& v) {
    const CDaifuku* line = index >= 0 && index < cust.Demand.ledger.GetSize() ? cust.Demand.ledger[index] : nullptr;
    if (!line || line->Kind != CDaifuku::kDeposit) return CString();
    const INT_PTR receipt = FindReceiptOfLedgerLine(cust, index);
    if (receipt < 0) return CString();
    if (IsOtherItemThanReceipt(line->kindText, v.kindText)) return SentMonthsUndoneByReceipt(cust, receipt, 0, true);
    return v.Val != line->Val ? SentMonthsUndoneByReceipt(cust, receipt, v.Val, false) : CString();
}

bool CorrectLedgerLine(CCust& cust, INT_PTR index, const CDaifuku& v, bool warnSent) {
    UpgradeCollectedFees(cust);
    CDaifuku* line = LineAt(cust, index);
    if (!line) return false;
    CDemand& d = cust.Demand;
    switch (line->Kind) {
    case CDaifuku::kDeposit: {
        INT_PTR receipt = FindReceiptOfLedgerLine(cust, index);
        // Corrected to another item, the line is no longer the receipt's: the receipt is taken back
        // and its money stays held with the line. Both are tried on a copy first: a refusal of
        // either leaves the receipt where it was.
        if (receipt >= 0 && IsOtherItemThanReceipt(line->kindText, v.kindText)) {
            CCust after;
            after.CopyFrom(cust);
            if (!CancelReceiptKeepingLine(after, receipt, false)) return false;  // told
            if (!HeldMoneyTakes(after, (LONGLONG)v.Val - line->Val)) return false;
            if (!CancelReceiptKeepingLine(cust, receipt, warnSent)) return false;
            receipt = -1;
        } else if (receipt < 0 && !HeldMoneyTakes(cust, (LONGLONG)v.Val - line->Val)) {
            return false;
        }
        const LONGLONG held = (LONGLONG)d.Azukarikin + v.Val - line->Val;
        if (receipt >= 0) {
            // The receipt's invoices are settled again against its new amount.
            if (v.Val != line->Val && !CorrectReceiptAmount(cust, receipt, v.Val, warnSent)) return false;
            d.receipts[receipt]->Date = v.Date;
        } else {
            d.Azukarikin = (int)held;
        }
        line->Val = v.Val;
        line->Date = v.Date;
        line->Comment = v.Comment;
        line->Account = v.Account;
        line->Aite = v.Aite;
        line->kindText = v.kindText;
        break;
    }
    case CDaifuku::kWithdrawal:
        if (CSendPlan* r = SentRemittanceOfLine(cust, *line)) {
            // What went out is the remittance's: its amount, item and advance mark change only with it.
            // A line changed by hand before that was refused may be set back to what the remittance wrote.
            // Its fee's line takes what the bank charged.
            const bool own = IsLineOfRemittance(cust, *line, *r);
            const bool amount = own ? v.Val == line->Val || v.Val == r->Val : v.Val >= 0;
            const bool advance = (v.TatekaeFlag != 0) == (line->TatekaeFlag != 0) || v.TatekaeFlag == 0;
            if (!advance) {
                AfxMessageBox(kSentAdvanceRefused);
                return false;
            }
            if (!amount || v.kindText != line->kindText) {
                AfxMessageBox("既に送金しているため，金額は変更できません");
                return false;
            }
            // Its lines keep naming it whatever note the clerk writes in them.
            KeyRemittanceLines(cust, *r);
            if (!own && !ChargeSentFee(cust, *r, v.Val, false)) return false;
        }
        line->Val = v.Val;
        line->TatekaeFlag = v.TatekaeFlag;
        line->Date = v.Date;
        line->Comment = v.Comment;
        line->Account = v.Account;
        line->Aite = v.Aite;
        break;
    default: {
        const bool into = v.Kind == CDaifuku::kToBank;
        line->Date = v.Date;
        line->Comment = v.Comment;
        line->Val = v.Val;
        line->Kind = into ? CDaifuku::kToBank : CDaifuku::kFromBank;
        line->kindText = into ? "預け入れ" : "引き出し";
        break;
    }
    }
    SortLedger(cust);
    cust.SetModified();
    return true;
}

void SetLedgerMark(CCust& cust, INT_PTR index, bool billedMark, bool on) {
    CDaifuku* line = LineAt(cust, index);
    if (!line) return;
    (billedMark ? line->TenkiFlag : line->Liquidation) = on ? 1 : 0;
    cust.SetModified();
}

bool MoveLedgerLineWithinDay(CCust& cust, INT_PTR index, bool up) {
    CDaifuku* line = LineAt(cust, index);
    const INT_PTR other = up ? index - 1 : index + 1;
    CDaifuku* neighbour = LineAt(cust, other);
    if (!line || !neighbour || !line->Date.IsEqual(neighbour->Date)) return false;
    if (line->MyOrder == neighbour->MyOrder) NumberLedgerLinesPerDay(cust.Demand);
    std::swap(line->MyOrder, neighbour->MyOrder);
    cust.Demand.ledger.SetAt(index, neighbour);
    cust.Demand.ledger.SetAt(other, line);
    cust.SetModified();
    return true;
}

CString RemittanceLedgerText(const CCust& cust, int claimId, int year, int month) {
    CString text;
    // A creditor whose claim is gone keeps a readable text that a deletion can still match.
    CString name = claimId == 0 ? CString("債務整理の報酬") : PlanCreditorName(cust, claimId);
    if (name.IsEmpty()) name = "不明";
    text.Format("%s(%d-%d)", (const char*)name, year, month);
    return text;
}

const char kTransferFilesDidNotPay[] = "この送金は最後の振込データに含まれていないため、送金済みにしていません。";

CString CFlipRefusals::Message() const {
    if (asked <= 1)
        return !unread.IsEmpty()      ? CString(kTransferRecordUnread)
               : !unpaid.IsEmpty()    ? CString(kTransferFilesDidNotPay)
               : !held.IsEmpty()      ? CString(kHeldMoneyRefused)
               : !collected.IsEmpty() ? CString(kCollectedRefused)
                                      : CString();
    CString text;
    auto section = [&text](const char* reason, const CString& lines) {
        if (!lines.IsEmpty()) text += CString(reason) + "\r\n" + lines;
    };
    section("振込データの記録（TRANSFER.OUT）を読めないため、次の送金を送金済みにしていません。", unread);
    section("次の送金は最後の振込データに含まれていないため、送金済みにしていません。", unpaid);
    section("預り金が大きすぎるため、次の送金を切り替えていません。", held);
    section("債権者の預り金が大きすぎるため、次の送金のお金を債権者の預り金に戻していません。", collected);
    return text + CString::Printf("（%d件中%d件を切り替えました）", asked, flipped);
}

void CFlipRefusals::TakeMoneyRefusals(CHeldMoneyRefusals& gathered) {
    for (const auto& [reason, names] : gathered.TakeByReason()) (reason == kCollectedRefused ? collected : held) += names;
}

const char kUnsendUntilFilePays[] =
    "この送金を未送金に戻すと、振込データで送金されるまで送金済みにできません。未送金に戻してもよろしいですか？";

bool FlipRemittance(CCust& cust, int claimId, int year, int month, const CDate& today, CFlipRefusals* refused) {
    UpgradeCollectedFees(cust);
    CSendPlan* r = cust.FindRemittance(claimId, year, month);
    if (!r) return false;
    const CString name = RemittanceLedgerText(cust, claimId, year, month) + " " + FormatAmount(r->Val) + "\r\n";
    if (refused) ++refused->asked;
    if (!r->IsSent()) {
        // Marked by hand as a row's booking would be: what the transfer files did not pay stays unsent,
        // or the next file would pay it a second time. A record that cannot be read may say the case
        // was left out: nothing is marked on a guess, and a record found so is not waited for again
        // in the same click.
        CTransferLet let = CTransferLet::kLet;
        if ((LONGLONG)r->Val + r->Fee != 0)
            let = refused && refused->recordUnread ? CTransferLet::kRecordUnread : TransferFilesLetSend(cust, *r);
        if (let != CTransferLet::kLet) {
            if (refused) {
                refused->recordUnread |= let == CTransferLet::kRecordUnread;
                (let == CTransferLet::kRecordUnread ? refused->unread : refused->unpaid) += name;
            }
            return false;
        }
        MarkRemittanceSent(cust, *r, today);
    } else {
        // Refused by the held money, the clerk is told with the others of the click.
        std::optional<CHeldMoneyRefusals> gathered;
        if (refused) gathered.emplace();
        if (!HeldMoneyTakes(cust, -(LONGLONG)FeeHeldOfSentRemittance(cust, *r), name.Left(name.GetLength() - 2))) {
            if (refused) refused->TakeMoneyRefusals(*gathered);
            return false;
        }
        // Unsent, it is marked sent again only as the files let it: one sent long ago, unsent by a
        // slip, would wait for the next file and be paid a second time. The clerk is asked once a
        // click; a record that cannot be read says nothing (nor is it waited for again once found so).
        if ((LONGLONG)r->Val + r->Fee != 0 && !(refused && refused->recordUnread)) {
            const CTransferLet let = TransferFilesLetSend(cust, *r);
            if (refused) refused->recordUnread |= let == CTransferLet::kRecordUnread;
            if (let == CTransferLet::kNotPaid) {
                int answer = refused ? refused->unsendAnswer : 0;
                if (answer == 0) answer = AfxMessageBox(kUnsendUntilFilePays, MB_YESNO | MB_ICONQUESTION);
                if (refused) refused->unsendAnswer = answer;
                if (answer != IDYES) return false;
            }
        }
        UnsendRemittance(cust, *r);
        ReturnToUnsent(cust, claimId, year, month);
        if (refused) refused->TakeMoneyRefusals(*gathered);
    }
    if (refused) ++refused->flipped;
    cust.SetModified();
    return true;
}

void MarkRemittanceSent(CCust& cust, CSendPlan& r, const CDate& date) {
    if (r.IsSent()) return;
    SendRemittance(cust, r, date);
    SetMonthRemitted(cust, r.claimId, r.planMonth.year, r.planMonth.month, true);
}

int FlipRemittanceMonth(CCust& cust, int year, int month, const CDate& today, CFlipRefusals* refused) {
    // The month is one click: what the held money refuses over its remittances is told once.
    CFlipRefusals own;
    if (!refused) refused = &own;
    // One remittance per creditor and month: a creditor with several plans is flipped once, not back again.
    int flipped = 0;
    std::set<int> seen;
    auto& plans = cust.Demand.plans;
    for (INT_PTR i = 0; i < plans.GetSize(); ++i)
        if (plans[i] && seen.insert(plans[i]->claimId).second &&
            FlipRemittance(cust, plans[i]->claimId, year, month, today, refused))
            ++flipped;
    if (refused == &own && (!own.held.IsEmpty() || !own.collected.IsEmpty()))
        AfxMessageBox(own.Message(), MB_OK | MB_ICONEXCLAMATION);
    return flipped;
}

void RebuildClaimRemittances(CCust& cust, int claimId) {
    UpgradeCollectedFees(cust);
    CDemand& d = cust.Demand;
    // Unsent remittances give their money back and are made again from it as the build makes them;
    // sent ones stay, the record of what was paid out. The collected amount is asked for all of it
    // at once: refused, the clerk is told once and nothing is made again.
    auto givenBack = [&](const CSendPlan* r) {
        return r && r->claimId == claimId && !r->IsSent() && !HoldsLineWithoutPlan(cust, *r);
    };
    LONGLONG back = 0;
    for (INT_PTR i = 0; i < d.remittances.GetSize(); ++i)
        if (givenBack(d.remittances[i])) back += (LONGLONG)d.remittances[i]->Val + d.remittances[i]->Fee;
    if (!CollectedTakes(cust, claimId, back)) return;
    for (INT_PTR i = d.remittances.GetSize() - 1; i >= 0; --i) {
        CSendPlan* r = d.remittances[i];
        // One kept over 請求予定をクリア has no plan month to be made again from.
        if (!givenBack(r)) continue;
        SetMonthRemitted(cust, claimId, r->planMonth.year, r->planMonth.month, false);
        TakeBackRemittance(cust, i);
    }
    for (INT_PTR i = 0; i < d.plans.GetSize(); ++i)
        if (d.plans[i] && d.plans[i]->claimId == claimId) RemitPlanMonths(cust, *d.plans[i], true);
    TakeBackUncoveredRemittances(cust);
    cust.SetModified();
}

bool CorrectCollected(CCust& cust, int claimId, int amount) {
    UpgradeCollectedFees(cust);
    // The fees of the months held stay with them.
    const LONGLONG collected = (LONGLONG)amount + CollectedFeeShare(cust, claimId);
    if (!MoneyMoveTakes(FitsInt(collected), kCollectedRefused, ClaimMoveText(cust, claimId, amount))) return false;
    GetCreditAccount(cust, claimId).collectedAmount = (int)collected;
    TakeBackUncoveredRemittances(cust);
    cust.SetModified();
    return true;
}
