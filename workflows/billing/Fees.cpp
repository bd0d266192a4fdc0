/*
 * Works out a case's fees and the cost items of its bill from the creditors' claims, the ledger
 * and the fee settings. RebuildFees starts from nothing, while UpdateFromClaims pairs the existing
 * fees with the claims again and refreshes those with status 0. RecalcSuccessFees then turns the
 * fees into cost items, and RecalcTaxItems derives the tax items from whatever items stand, so it
 * has to run last. All of them work on cust.FeeCalc, where a fee finds its claim by claimId or,
 * failing that, by the creditor's name. A settled amount below zero is treated throughout as a
 * refund, with a fee of its own.
 */
#include "workflows/billing/Fees.h"
#include "workflows/billing/BillingUtil.h"

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/TextConvert.h"
#include "core/File.h"
#include "core/MessageBox.h"
#include "model/AppServices.h"
#include "model/Env.h"

namespace {

constexpr int kFeeVersion = 11;
constexpr int kTimeBarredNotice = 10000;

// (amount × rate + R) / 100, toward zero.
int Percent(LONGLONG amount, int rate, int r) { return ClampToInt((amount * rate + r) / 100); }
// (R − amount × rate) / 100 for a refund (amount < 0).
int RefundPercent(LONGLONG amount, int rate, int r) { return ClampToInt((r - amount * rate) / 100); }

// The low three bits select the fee rule: 0 is left out of the sums unless an option says
// otherwise, 4 is charged as a time-barred notice. A status of 12 gives 4.
int State(const CSuccessFee& f) { return f.status & 0x7; }

bool Contains(const CString& s, const char* part) { return s.Find(part) >= 0; }

// Only ever raises the number, so a case already at a higher version keeps it.
void RaiseVersion(CCust& cust) {
    if (cust.version < kFeeVersion) cust.version = kFeeVersion;
}

// The settlement of a claim: its plan's total, else the recalculated principal.
int SettledAmount(const CCust& cust, const CSaikens& claim) {
    // The plan wins even when its amount is 0; the recalculated principal counts only where the
    // claim has no plan.
    const CHensaiPlan* plan = cust.FindHensaiPlanById(claim.claimId);
    return plan ? plan->amount : claim.recalculatedPrincipal;
}

// The fee of a new or refreshed creditor: the reduction and refund fees with the minimum.
void ComputeFreshFee(CSuccessFee& f, int r1, int r2, const CFeeSettings& s) {
    const int r = s.Rounding();
    const LONGLONG o = f.initialDebt, settled = f.settledAmount;
    // In this mode the minimum is the flat fee per creditor whatever the debt, and only a refund
    // adds a percentage.
    if (s.ProcedureCostMode()) {
        f.reductionFee = s.minimumFee;
        f.recoveryFee = settled < 0 ? RefundPercent(settled, r2, r) : 0;
        return;
    }
    LONGLONG reduction, refund;
    if (settled < 0) {
        // With a refund the whole initial debt counts as reduced. A negative initial debt earns no
        // reduction fee.
        reduction = o < 0 ? 0 : Percent(o, r1, r);
        refund = RefundPercent(settled, r2, r);
    } else {
        reduction = Percent(o - settled, r1, r);
        refund = 0;
    }
    // The minimum applies to both fees together and the shortfall goes on the reduction fee. With
    // rates 10 and 20, rounding 0 and a minimum of 30000, a debt of 100000 settled at -50000 gives
    // 10000 + 10000, so the reduction fee becomes 20000.
    if (reduction + refund < s.minimumFee) {
        if (refund < 0) refund = 0;
        reduction = s.minimumFee - refund;
    }
    f.reductionFee = ClampToInt(reduction);
    f.recoveryFee = ClampToInt(refund);
}

// The signed sum of ledger lines: money received counts negative.
LONGLONG LedgerSum(const CCust& cust, const std::function<bool(const CDaifuku&)>& take) {
    // The sum is kept in 64 bits, and AddItem clamps it only when it becomes an item. A deposit of
    // 50000 and a charge of 20000 give -30000.
    LONGLONG sum = 0;
    const auto& ledger = cust.Demand.ledger;
    for (INT_PTR i = 0; i < ledger.GetSize(); ++i) {
        const CDaifuku* l = ledger[i];
        if (l && take(*l)) sum += l->Kind == CDaifuku::kDeposit ? -(LONGLONG)l->Val : l->Val;
    }
    return sum;
}

// The flags steer RecalcTaxItems: bit 1 puts an item in the withholding base and, unless bit 2 is
// set too, in the consumption tax base. With 0 or 2 an item reaches the withholding base only
// through its name.
void AddItem(CExtendFee& fee, const CString& name, LONGLONG amount, BYTE flags) {
    auto* item = new CCostItem;
    item->name = name;
    item->amount = ClampToInt(amount);
    item->flags = flags;
    fee.costItems.Add(item);
}

// Returns an empty text when the folder is not set or the file cannot be opened, so a missing file
// just means no extra items.
CString ReadOtherText(const char* name) {
    if (AppFolders().otherFolder.IsEmpty()) return CString();
    const CString path = OtherFilePath(AppFolders().otherFolder, name);
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) return CString();
    std::string text;
    char buf[4096];
    try {
        for (UINT n; (n = file.Read(buf, sizeof buf)) > 0;) text.append(buf, n);
    } catch (const CFileException&) {
        // A failed read drops what was read so far; half a list would yield cut-off item names.
        text.clear();
    }
    file.Abort();
    size_t zero = text.find('\0');
    if (zero != std::string::npos) text.resize(zero);
    return CString(text);
}

}  // namespace

CFeeSettings CFeeSettings::Current() {
    CFeeSettings s;
    const CEnv& env = UserEnv().env;
    // An empty profession leaves the default of CFeeSettings, which matters because WithholdingTax
    // compares the text exactly.
    if (!env.Shokushu.IsEmpty()) s.profession = env.Shokushu;
    s.reductionRate = env.feeRateReduced;
    s.overpaymentRate = env.feeRateReturned;
    s.minimumFee = env.feeMinimum;
    s.retainer = env.retainer;
    s.taxRate = OptionWords().tax;
    s.flags = OptionWords().flags;
    s.extFlags = OptionWords().extFlags;
    s.feeItems = ReadOtherText("FEE.TXT");
    return s;
}

// For 弁護士 the rate doubles above 1000000: 1500000 gives 102100 + 102100 = 204200. Otherwise 10000
// is deducted first, so 110000 gives 10210, and a base below 10000 would go negative and is
// returned as 0.
int WithholdingTax(LONGLONG base, const CString& profession) {
    LONGLONG w;
    if (profession == "弁護士")
        w = base <= 1000000 ? base * 1021 / 10000 : 102100 + (base - 1000000) * 2042 / 10000;
    else
        w = (base - 10000) * 1021 / 10000;
    return w < 0 ? 0 : ClampToInt(w);
}

// Makes one fee for each claim and the standard list of items, replacing what was there. The rates
// are copied into the case, and RecalcSuccessFees reads them from there, so a later change of the
// settings does not reach this case until it is rebuilt.
void RebuildFees(CCust& cust, const CFeeSettings& s) {
    CExtendFee& fee = cust.FeeCalc;
    fee.RemoveAll();
    fee.reductionFeeRate = s.reductionRate;
    fee.recoveryFeeRate = s.overpaymentRate;
    const auto& claims = cust.CreditList;
    for (INT_PTR i = 0; i < claims.GetSize(); ++i) {
        const CSaikens* claim = claims[i];
        if (!claim) continue;
        auto* f = new CSuccessFee;
        f->claimId = claim->claimId;
        f->creditorName = claim->credit.officialName;
        f->initialDebt = claim->heardAmount;
        f->settledAmount = SettledAmount(cust, *claim);
        ComputeFreshFee(*f, s.reductionRate, s.overpaymentRate, s);
        fee.successFees.Add(f);
    }
    LONGLONG procedure = 0, success = 0, total = 0;
    for (INT_PTR i = 0; i < fee.successFees.GetSize(); ++i) {
        const CSuccessFee* f = fee.successFees[i];
        if (State(*f) == 0) continue;
        procedure += f->reductionFee;
        success += s.ProcedureCostMode() ? (LONGLONG)f->recoveryFee : (LONGLONG)f->reductionFee + f->recoveryFee;
    }
    // Outside procedure cost mode the reduction fees are already in the success sum, so this item
    // must be 0 or they would be billed twice.
    if (!s.ProcedureCostMode()) procedure = 0;
    AddItem(fee, "債務整理手続費用一式", procedure, 1);
    total += procedure;
    AddItem(fee, "債務整理成功報酬費用一式", success, 1);
    total += success;

    // Advances received: the ledger's account title names them; older lines only in the text.
    const bool retainerIsAdvance = !(s.extFlags & 0x4);
    auto isAdvance = [&](const CString& t) { return t == "前受金" || (retainerIsAdvance && t == "着手金"); };
    // The title and the text are tested in one condition, so a line naming the advance in both
    // counts once.
    LONGLONG received = LedgerSum(cust, [&](const CDaifuku& l) { return isAdvance(l.kindText) || isAdvance(l.Comment); });
    // With no advance in the ledger, or one that sums to 0, the retainer setting stands in. A
    // positive one is per claim: 20000 with 3 claims gives -60000. Zero or a negative one is taken
    // as it is, once for the case.
    if (received == 0) received = s.retainer > 0 ? -(LONGLONG)s.retainer * claims.GetSize() : s.retainer;
    AddItem(fee, "前受金", received, 0);
    total -= received < 0 ? -received : received;
    LONGLONG lawsuit = LedgerSum(cust, [](const CDaifuku& l) { return l.Comment == "訴訟費用"; });
    AddItem(fee, "訴訟費用一式", lawsuit, 1);
    total += lawsuit;
    for (const CString& piece : ListItemsOfText(s.feeItems, ",")) {
        // A closing "-" marks an untaxed item; it is no name of its own.
        const bool plain = piece[piece.GetLength() - 1] == '-';
        const CString name = plain ? piece.Left(piece.GetLength() - 1) : piece;
        if (!IsBlankText(name)) AddItem(fee, name, 0, plain ? 0 : 2);
    }
    AddItem(fee, "値引き", 0, 1);
    LONGLONG postage = LedgerSum(cust, [](const CDaifuku& l) { return l.TatekaeFlag != 0; });
    AddItem(fee, "郵送料・振込", postage, 2);
    total += postage;
    // This amount and the withholding below are provisional, since RecalcTaxItems overwrites both
    // at the end. What counts is that the items exist: it sets amounts but never adds an item.
    AddItem(fee, "消費税", (LONGLONG)s.taxRate * total / 100, 0);
    if (cust.FlagCorp) AddItem(fee, "源泉所得税", -(LONGLONG)WithholdingTax(total, s.profession), 2);
    RaiseVersion(cust);
    // The tax items follow the items as they stand, as after every other change.
    RecalcTaxItems(cust, s);
    cust.SetModified();
}

// Recomputes each fee by its status and writes the sums into the existing items. Amounts of other
// items stay, apart from the time-barred notice and the taxes.
void RecalcSuccessFees(CCust& cust, const CFeeSettings& s) {
    CExtendFee& fee = cust.FeeCalc;
    const int r = s.Rounding();
    LONGLONG procedure = 0, success = 0;
    int timeBarred = 0;
    for (INT_PTR i = 0; i < fee.successFees.GetSize(); ++i) {
        CSuccessFee* f = fee.successFees[i];
        if (!f) continue;
        int r1 = f->ownReductionFeeRate, r2 = f->ownRecoveryFeeRate;
        // Own rates replace the case's as a pair. With own rates of 15 and 0, the refund rate is 0
        // and not the case's.
        if (r1 == 0 && r2 == 0) {
            r1 = fee.reductionFeeRate;
            r2 = fee.recoveryFeeRate;
        }
        const LONGLONG o = f->initialDebt, settled = f->settledAmount;
        const int state = State(*f);
        if (state == 0) {
            // A fee with status 0 counts only with this option and its own flag set, and is then
            // charged on the whole initial debt, at least the minimum. Otherwise its amounts stay
            // as they are and enter no sum.
            if ((s.extFlags & 0x40000) && (f->feeFlags & 2)) {
                f->recoveryFee = 0;
                LONGLONG reduction = Percent(o, r1, r);
                f->reductionFee = ClampToInt(reduction < s.minimumFee ? s.minimumFee : reduction);
                success += f->reductionFee;
            }
        } else if (state == 4) {
            f->reductionFee = f->recoveryFee = 0;
            ++timeBarred;
        } else if ((f->feeFlags & 1) || s.ProcedureCostMode()) {
            // Bit 1 of feeFlags protects the fee's own reductionFee; only the refund fee is
            // computed for it.
            if (!(f->feeFlags & 1)) f->reductionFee = s.minimumFee;
            f->recoveryFee = settled < 0 ? RefundPercent(settled, r2, r) : 0;
            procedure += f->reductionFee;
            success += f->recoveryFee;
        } else {
            LONGLONG reduction, refund = 0;
            if (settled < 0) {
                reduction = o < 0 ? 0 : Percent(o, r1, r);
                refund = RefundPercent(settled, r2, r);
                if (reduction + refund < s.minimumFee) reduction = s.minimumFee - refund;
            } else {
                reduction = Percent(o - settled, r1, r);
                if (reduction < s.minimumFee) reduction = s.minimumFee;
            }
            f->reductionFee = ClampToInt(reduction);
            f->recoveryFee = ClampToInt(refund);
            success += (LONGLONG)f->reductionFee + f->recoveryFee;
        }
    }
    // kSuccess stops short of 一式 so that the prefix test also finds the item RebuildFees names
    // with that ending.
    static const CString kProcedure("債務整理手続費用一式"), kSuccess("債務整理成功報酬費用");
    for (INT_PTR i = 0; i < fee.costItems.GetSize(); ++i) {
        CCostItem* item = fee.costItems[i];
        if (s.ProcedureCostMode() && item->name.Left(kProcedure.GetLength()) == kProcedure) item->amount = ClampToInt(procedure);
        if (item->name.Left(kSuccess.GetLength()) == kSuccess) item->amount = ClampToInt(success);
    }
    // One notice item covers all time-barred claims at 10000 each, so three give 30000. An
    // existing item is updated in place; a new one goes before the discount, or to the end when
    // there is none.
    if (timeBarred > 0) {
        CCostItem* notice = nullptr;
        INT_PTR discount = -1;
        for (INT_PTR i = 0; i < fee.costItems.GetSize(); ++i) {
            if (!notice && fee.costItems[i]->name == "時効援用通知") notice = fee.costItems[i];
            if (discount < 0 && fee.costItems[i]->name == "値引き") discount = i;
        }
        if (notice) {
            notice->amount = ClampToInt((LONGLONG)timeBarred * kTimeBarredNotice);
        } else {
            auto* item = new CCostItem;
            item->name = "時効援用通知";
            item->amount = ClampToInt((LONGLONG)timeBarred * kTimeBarredNotice);
            item->flags = 1;
            if (discount >= 0)
                fee.costItems.InsertAt(discount, item);
            else
                fee.costItems.Add(item);
        }
    } else {
        // Runs backwards because DeleteAt moves the later items down.
        for (INT_PTR i = fee.costItems.GetSize() - 1; i >= 0; --i)
            if (fee.costItems[i]->name == "時効援用通知") fee.costItems.DeleteAt(i);
    }
    RecalcTaxItems(cust, s);
    cust.SetModified();
}

// Works in two passes: the bases are summed first, then the tax items are set. A fee of 300000 and
// a discount of 20000, both with flags 1, give bases of 280000: 28000 at a tax rate of 10, and
// -28588 withheld for 弁護士.
void RecalcTaxItems(CCust& cust, const CFeeSettings& s) {
    CExtendFee& fee = cust.FeeCalc;
    LONGLONG withholdingBase = 0, taxBase = 0;
    for (INT_PTR i = 0; i < fee.costItems.GetSize(); ++i) {
        const CCostItem* item = fee.costItems[i];
        if (!item || item->amount == 0) continue;
        const CString& name = item->name;
        const LONGLONG amount = item->amount;
        const LONGLONG magnitude = amount < 0 ? -amount : amount;
        // A discount lowers the bases whether it was entered as 20000 or -20000.
        const bool discount = StartsWith(name, "値引");
        const bool feeItem = Contains(name, "成功報酬") || Contains(name, "手続費用") || StartsWith(name, "訴訟費用") ||
                             discount || (item->flags & 1);
        if (feeItem && name != "源泉所得税") withholdingBase += discount ? -magnitude : amount;
        if (name != "消費税" && (item->flags & 1) && !(item->flags & 2) && name != "源泉所得税")
            taxBase += discount ? -magnitude : amount;
    }
    for (INT_PTR i = 0; i < fee.costItems.GetSize(); ++i) {
        CCostItem* item = fee.costItems[i];
        if (!item) continue;
        if (item->name == "消費税") item->amount = ClampToInt((LONGLONG)s.taxRate * taxBase / 100);
        // Without FlagCorp the item stays in the list with amount 0.
        if (StartsWith(item->name, "源泉所得"))
            item->amount = cust.FlagCorp ? -WithholdingTax(withholdingBase, s.profession) : 0;
    }
    cust.SetModified();
}

LONGLONG GetCostItemsTotal(const CExtendFee& fee, const CFeeSettings& s) {
    LONGLONG total = 0;
    for (INT_PTR i = 0; i < fee.costItems.GetSize(); ++i) {
        const CCostItem* item = fee.costItems[i];
        if (!item) continue;
        const LONGLONG amount = item->amount;
        // Advances and discounts are subtracted by magnitude, whatever their sign. 着手金 follows the
        // same option bit as in RebuildFees. Withholding is stored negative, so plain addition
        // already lowers the total.
        bool subtract = StartsWith(item->name, "前受金") || StartsWith(item->name, "値引") ||
                        (StartsWith(item->name, "着手金") && !(s.extFlags & 0x4));
        total += subtract ? -(amount < 0 ? -amount : amount) : amount;
    }
    return total;
}

// Finds the claim by id, or by either creditor name when the fee has no id yet. It also writes to
// the fee: a hit by id refreshes the name, a hit by name records the id. An id that no longer
// exists is not retried by name; with ask set the clerk picks a claim, and 0 or an unset choose
// gives null.
CSaikens* FindClaimOfFee(CCust& cust, CSuccessFee& fee, bool ask, const CChooseClaim& choose) {
    if (fee.claimId != 0) {
        if (CSaikens* claim = cust.FindSaikensById(fee.claimId)) {
            fee.creditorName = claim->credit.shortName;
            return claim;
        }
    } else {
        for (INT_PTR i = 0; i < cust.CreditList.GetSize(); ++i) {
            CSaikens* claim = cust.CreditList[i];
            if (claim && (claim->credit.officialName == fee.creditorName || claim->credit.shortName == fee.creditorName)) {
                fee.claimId = claim->claimId;
                return claim;
            }
        }
    }
    if (!ask) return nullptr;
    CString message;
    message.Format("[%s]の社名が変更されています。変更後の社名を指定してください", (const char*)fee.creditorName);
    AfxMessageBox(message, MB_OK | MB_ICONINFORMATION);
    const int picked = choose ? choose(fee.creditorName) : 0;
    CSaikens* claim = picked ? cust.FindSaikensById(picked) : nullptr;
    if (!claim) return nullptr;
    fee.claimId = claim->claimId;
    fee.creditorName = claim->credit.shortName;
    return claim;
}

// Ids are tried over the whole list before any name, so a fee that merely shares the name cannot
// win over the one linked to the claim. The name pass ignores ids and may return a fee linked
// elsewhere, which is why UpdateFromClaims checks for pairs already made.
CSuccessFee* FindFeeOfClaim(CCust& cust, const CSaikens& claim) {
    const auto& fees = cust.FeeCalc.successFees;
    for (INT_PTR i = 0; i < fees.GetSize(); ++i)
        if (fees[i] && fees[i]->claimId != 0 && fees[i]->claimId == claim.claimId) return fees[i];
    for (INT_PTR i = 0; i < fees.GetSize(); ++i)
        if (fees[i] && (fees[i]->creditorName == claim.credit.shortName || fees[i]->creditorName == claim.credit.officialName))
            return fees[i];
    return nullptr;
}

void RefreshFeeFromClaim(CCust& cust, CSuccessFee& fee, const CSaikens& claim, const CFeeSettings& s) {
    // Any other status freezes the fee: neither its link nor its amounts follow the claim.
    if (State(fee) != 0) return;
    // Here each rate falls back to the case's by itself, so one own rate can be combined with one
    // of the case's.
    const int r1 = fee.ownReductionFeeRate ? fee.ownReductionFeeRate : cust.FeeCalc.reductionFeeRate;
    const int r2 = fee.ownRecoveryFeeRate ? fee.ownRecoveryFeeRate : cust.FeeCalc.recoveryFeeRate;
    fee.claimId = claim.claimId;
    fee.creditorName = claim.credit.shortName;
    fee.initialDebt = claim.claimedPrincipal;
    fee.settledAmount = SettledAmount(cust, claim);
    if (fee.feeFlags & 1)
        fee.recoveryFee = fee.settledAmount < 0 ? RefundPercent(fee.settledAmount, r2, s.Rounding()) : 0;
    else
        ComputeFreshFee(fee, r1, r2, s);
    cust.SetModified();
}

// Brings the fees in line with the claims without touching the cost items, which RecalcSuccessFees
// sums. False means the counts could not be made equal and a rebuild is needed; fees added or
// deleted by then stay so.
bool UpdateFromClaims(CCust& cust, const CFeeSettings& s, const CChooseClaim& choose) {
    auto& fees = cust.FeeCalc.successFees;
    auto& claims = cust.CreditList;
    // Asking comes first, because a fee still without a claim would be deleted below when the
    // counts differ.
    for (INT_PTR i = 0; i < fees.GetSize(); ++i)
        if (fees[i]) FindClaimOfFee(cust, *fees[i], true, choose);
    if (claims.GetSize() != fees.GetSize()) {
        for (INT_PTR i = 0; i < claims.GetSize(); ++i) {
            if (!claims[i] || FindFeeOfClaim(cust, *claims[i])) continue;
            auto* f = new CSuccessFee;
            fees.Add(f);
            RefreshFeeFromClaim(cust, *f, *claims[i], s);
        }
        for (INT_PTR i = fees.GetSize() - 1; i >= 0; --i)
            if (!fees[i] || !FindClaimOfFee(cust, *fees[i], false, nullptr)) fees.DeleteAt(i);
        cust.SetModified();
        // The counts can still differ, for instance when two fees point to the same claim.
        if (claims.GetSize() != fees.GetSize()) {
            AfxMessageBox("債権者が追加または削除・変更されています。初期化を行ってください。", MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    }
    // Sized only now, since the lists no longer change from here on and the flags go by index.
    std::vector<bool> feePaired((size_t)fees.GetSize(), false), claimPaired((size_t)claims.GetSize(), false);
    for (INT_PTR c = 0; c < claims.GetSize(); ++c) {
        CSuccessFee* f = claims[c] ? FindFeeOfClaim(cust, *claims[c]) : nullptr;
        if (!f) continue;
        INT_PTR k = 0;
        while (k < fees.GetSize() && fees[k] != f) ++k;
        // Two claims of one name can lead to the same fee; the first keeps it and the second stays
        // unpaired.
        if (feePaired[(size_t)k]) continue;
        feePaired[(size_t)k] = claimPaired[(size_t)c] = true;
        RefreshFeeFromClaim(cust, *f, *claims[c], s);
    }
    for (INT_PTR k = 0; k < fees.GetSize(); ++k) {
        if (feePaired[(size_t)k]) continue;
        INT_PTR last = -1;
        for (INT_PTR c = 0; c < claims.GetSize(); ++c)
            if (!claimPaired[(size_t)c]) last = c;
        // A leftover fee takes the last unpaired claim's id, but its amounts are not refreshed
        // here. All claims then count as paired, so a further leftover fee gets the message
        // instead.
        if (last >= 0) {
            fees[k]->claimId = claims[last]->claimId;
            std::fill(claimPaired.begin(), claimPaired.end(), true);
        } else {
            CString message;
            message.Format("'%s'の債権情報が不明です\n報酬の表を作りなおすために初期化を実行してください。",
                           (const char*)fees[k]->creditorName);
            AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        }
    }
    cust.SetModified();
    return true;
}
