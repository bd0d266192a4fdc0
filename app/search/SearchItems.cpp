/*
 * Turns one debtor's case into the text of a named output item, such as the number of creditors or
 * the fee billed in a period. GetItemText looks the name up in a map built once and calls the
 * function stored there with the case and a context. The helpers before the map walk the case's
 * fee plans, bills, receipts, cost items and claims, skipping null entries. Values are computed
 * afresh at each call; the context alone carries state from one call to the next, namely the
 * chosen period.
 */
#include "app/search/SearchItems.h"

#include <cstring>
#include <map>
#include <string>

#include "common/EraDate.h"
#include "common/TextConvert.h"
#include "core/Numbers.h"
#include "core/Time.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "workflows/billing/CaseBilling.h"

// Each name has to match a key in Items() byte for byte; a name with no entry there yields an
// empty text, not an error.
const char* const kSearchItemNames[76] = {
    "管理番号", "読み", "氏名", "旧姓", "性別", "代表者名", "郵便番号", "住所１", "住所２", "旧住所",
    "本籍地", "生年月日", "電話", "携帯電話", "メールアドレス", "紹介者", "聴取担当", "登録日", "担当", "種別",
    "処理方針", "処理段階", "受付窓口", "契約方法", "確認者", "保証人", "緊急時連絡先住所", "緊急時電話番号",
    "緊急時勤務先名", "緊急時勤務先電話番号", "債権調査の締切日", "受任日", "債権者数", "債権者", "再計算元本額",
    "過払債権者数", "未計算債権者数", "和解未成立債権者数", "和解成立債権者数", "和解未成立", "和解成立",
    "和解申込中", "和解その他", "和解状況", "破産事件番号", "破産申立日", "破産決定日", "破産審尋期日",
    "再生事件番号", "再生手続申立日", "報酬計算合計額", "請求計算合計額", "請求入金報酬額", "今月請求額",
    "大福帳残高", "支払期限", "入金済", "入金総額", "最終入金日", "報酬未入金", "立替金", "預り金", "費用延滞回数",
    "報酬支払残回数", "次回報酬請求額", "期間報酬請求額", "最終請求年月", "毎月支払日", "最終報酬入金日",
    "入金口座情報", "事件終了日", "辞任日", "備考", "ID", "確認", ""};

namespace {

CDate Today() {
    CTime now = CTime::GetCurrentTime();
    return CDate(now.GetYear(), now.GetMonth(), now.GetDay());
}

CString Pad(const CString& s) { return " " + s + " "; }
CString Num(LONGLONG v) {
    CString s;
    s.Format(" %lld ", (long long)v);
    return s;
}
CString Slashed(int y, int m, int d) {
    CString s;
    s.Format(" %d/%d/%d ", y, m, d);
    return s;
}
// A moment's local date; 0/0/0 for a moment that is not set.
CString SlashedMoment(const CTime& t) {
    if (t.GetTime() <= 0) return Slashed(0, 0, 0);
    return Slashed(t.GetYear(), t.GetMonth(), t.GetDay());
}

// Items that ask this first return only blanks when extended billing is off, even if plans or
// bills exist.
bool Billing(const CCust& c) { return c.Demand.extendedBilling != 0; }

// Calls f for each plan with claimId 0, the ones the fee items use; the plan of a claim is found
// by the claim's id through FindHensaiPlanById. f cannot stop the loop, so callers wanting only
// the first result keep a done flag.
template <class F>
void ForFeePlans(const CCust& c, F f) {
    for (int i = 0; i < c.Demand.plans.GetSize(); ++i)
        if (const CHensaiPlan* p = c.Demand.plans[i]; p && p->claimId == 0) f(*p);
}

// Adds up the cost items, taking off prepayments and discounts whatever sign they were stored
// with: 300000 with a 値引 of 20000 or of -20000 gives 280000 either way. Other items keep their own
// sign, so a negative one lowers the total.
LONGLONG CostTotal(const CCust& c) {
    LONGLONG total = 0;
    // With bit 0x4 clear, 着手金 is taken off like 前受金; with the bit set it is added like an ordinary
    // cost item.
    const bool retainerIsDeposit = (OptionWords().extFlags & 0x4) == 0;
    for (int i = 0; i < c.FeeCalc.costItems.GetSize(); ++i) {
        const CCostItem* item = c.FeeCalc.costItems[i];
        if (!item) continue;
        const LONGLONG a = item->amount, abs = a < 0 ? -a : a;
        if (StartsWith(item->name, "前受金") || StartsWith(item->name, "値引") ||
            (retainerIsDeposit && StartsWith(item->name, "着手金")))
            total -= abs;
        else
            total += a;
    }
    return total;
}

// Goes from the end, so if several bills carry the current month the last one in the list is used.
// The result is null when there is none, which callers have to test.
const CBillMonth* TodaysInvoice(const CCust& c) {
    const CDate today = Today();
    for (int i = (int)c.Demand.bills.GetSize() - 1; i >= 0; --i) {
        const CBillMonth* b = c.Demand.bills[i];
        if (b && b->billMonth.GetYear() == today.GetYear() && b->billMonth.GetMonth() == today.GetMonth()) return b;
    }
    return nullptr;
}

// The day of the month the instalment falls due, read as billing reads the stored pay day.
int PaymentDay(const CCust& c, int year, int month) { return GetDueDate(c.Demand, CDate(year, month, 1)).GetDay(); }

// Sums the instalments of a fee plan that fall due from ctx.from to ctx.to, both days included.
// Only the first plan with a sum other than zero counts; later plans are not added.
CString PeriodSum(const CCust& c, const CItemTextContext& ctx) {
    // Months are numbered year * 12 + month with month 1 to 12, so they compare across years:
    // December 2024 is 24300 and January 2025 is 24301.
    const int fromMonth = ctx.from.GetYear() * 12 + ctx.from.GetMonth();
    const int toMonth = ctx.to.GetYear() * 12 + ctx.to.GetMonth();
    LONGLONG result = 0;
    bool done = false;
    ForFeePlans(c, [&](const CHensaiPlan& p) {
        if (done) return;
        LONGLONG sum = 0;
        for (int k = 0; k < p.monthAmounts.GetSize(); ++k) {
            const int mn = p.startYear * 12 + p.startMonth + k;
            if (mn < fromMonth || mn > toMonth) continue;
            // One is taken off before dividing, because December would otherwise come out as month
            // 0 of the next year: 24300 becomes 24299, which gives 2024 and 11 + 1 = 12.
            const int year = (mn - 1) / 12, month = (mn - 1) % 12 + 1;
            const int day = PaymentDay(c, year, month);
            // The day matters only in the two end months. For 15 April to 10 June with pay day 12,
            // April is dropped as 12 < 15, May counts, and June is dropped as 12 > 10.
            if (mn == fromMonth && day < ctx.from.GetDay()) continue;
            if (mn == toMonth && day > ctx.to.GetDay()) continue;
            sum += p.monthAmounts[k];
        }
        if (sum != 0) result = sum, done = true;
    });
    return Num(result);
}

// Finds the last month of a fee plan with bit 0x2 set and gives the date of the first listed
// receipt in that month, or dashes. Each fee plan with months overwrites the text, so the last
// such plan decides; with no such plan the text stays empty.
CString LastFeeReceipt(const CCust& c) {
    CString text;
    ForFeePlans(c, [&](const CHensaiPlan& p) {
        const int n = (int)p.monthAmounts.GetSize();
        if (n < 1) return;
        // monthFlags may be shorter than monthAmounts; a missing flag counts as 0 instead of being
        // read past the end.
        auto flag = [&p](int k) { return k < p.monthFlags.GetSize() ? p.monthFlags[k] : 0; };
        int pos = n - 1;
        // The search goes back from the final month and stops at an unflagged month whose amount
        // is not above zero. With flags 2, 2, 0, 0 and positive amounts it ends at position 1.
        bool found = (flag(pos) & 0x2) != 0;
        while (!found && pos > 0 && p.monthAmounts[pos] > 0) found = (flag(--pos) & 0x2) != 0;
        if (!found) {
            text = "---";
            return;
        }
        // The month is zero-based here, unlike in PeriodSum: a start in November 2024 and position
        // 1 give 24288 + 10 + 1 = 24299, so 2024 and 11 + 1 = 12.
        const int mn = p.startYear * 12 + (p.startMonth - 1) + pos;
        const int year = mn / 12, month = mn % 12 + 1;
        text = "---";
        for (int i = 0; i < c.Demand.receipts.GetSize(); ++i) {
            const CObvention* r = c.Demand.receipts[i];
            if (r && r->Date.GetYear() == year && r->Date.GetMonth() == month) {
                text.Format(" %d年%d月%d日 ", r->Date.GetYear(), r->Date.GetMonth(), r->Date.GetDay());
                break;
            }
        }
    });
    return text;
}

// Gives one bracket per claim in list order, holding the creditor's short name, a colon and the
// state of the plan, for example [A:和解案なし] for a claim without a plan. A date follows in
// parentheses only if it is filled in.
CString SettlementStatus(const CCust& c) {
    CString text = " ";
    for (int i = 0; i < c.CreditList.GetSize(); ++i) {
        const CSaikens* s = c.CreditList[i];
        if (!s) continue;
        text += "[" + s->credit.shortName + ":";
        const CHensaiPlan* p = c.FindHensaiPlanById(s->claimId);
        if (!p) {
            text += "和解案なし";
        } else {
            switch (p->state) {
            case 0: text += "和解案作成中"; break;
            case 1:
                text += "和解成立";
                if (!s->settlementReceivedDate.IsEmpty()) text += "(受領日:" + s->settlementReceivedDate + ")";
                break;
            // States 2 and 3 differ only in the wording; both show the sent date, where state 1
            // shows the received date.
            case 2:
            case 3:
                text += p->state == 2 ? "過払案件" : "和解案送付";
                if (!s->settlementSentDate.IsEmpty()) text += "(発送日:" + s->settlementSentDate + ")";
                break;
            case 4: text += "和解その他(" + p->stateText + ")"; break;
            default: break;
            }
        }
        text += "]";
    }
    return text + " ";
}

using ItemFn = CString (*)(const CCust&, CItemTextContext&);
// Wraps a body in a lambda without captures, which converts to the plain function pointer ItemFn.
// The macro is variadic because commas in a body would otherwise split it into several arguments;
// the stated return type lets a body return a literal.
#define ITEM(...) [](const CCust& c, CItemTextContext& ctx) -> CString { (void)ctx; __VA_ARGS__ }

// pred gets a null plan for a claim without one and has to allow for it. Similar items differ
// here: of three claims with no plan, state 0 and state 3, 和解未成立 counts the first two and
// 和解未成立債権者数 the last two.
template <class Pred>
CString CountClaims(const CCust& c, Pred pred) {
    int n = 0;
    for (int i = 0; i < c.CreditList.GetSize(); ++i)
        if (const CSaikens* s = c.CreditList[i]) n += pred(*s, c.FindHensaiPlanById(s->claimId)) ? 1 : 0;
    return Num(n);
}

// The map is built on the first call and kept for the run. It holds functions, not values, so a
// changed case shows its new data at the next lookup.
const std::map<std::string, ItemFn>& Items() {
    static const std::map<std::string, ItemFn> items = {
        {"管理番号", ITEM(return Pad(c.NumberID);)},
        {"読み", ITEM(return Pad(c.Yomi);)},
        {"氏名", ITEM(return Pad(c.Name);)},
        {"旧姓", ITEM(return Pad(c.OldName);)},
        {"性別", ITEM(return Pad(c.FlagCorp == 0 ? c.Sex : CString());)},
        {"代表者名", ITEM(return Pad(c.PresidentName);)},
        {"郵便番号", ITEM(return Pad(c.Postcode);)},
        {"住所１", ITEM(return Pad(c.Address1);)},
        {"住所２", ITEM(return Pad(c.Address2);)},
        {"旧住所", ITEM(return Pad(c.OldAddress);)},
        {"本籍地", ITEM(return Pad(c.Born);)},
        {"生年月日", ITEM(return Pad(c.Birthday);)},
        {"電話", ITEM(return Pad(c.Tel);)},
        {"携帯電話", ITEM(return Pad(c.MobilePhone);)},
        {"メールアドレス", ITEM(return Pad(c.EMail);)},
        {"紹介者", ITEM(return Pad(c.Introduce);)},
        {"聴取担当", ITEM(return Pad(c.ChoushuTantou);)},
        {"登録日", ITEM(return SlashedMoment(c.Created);)},
        {"担当", ITEM(return Pad(c.staffInCharge);)},
        {"種別", ITEM({
             static const char* const kinds[8] = {" 未定 ", " 任意整理 ", " 調停 ", "", " 破産 ", " 免責 ", " 個人再生 ", " 処理完了 "};
             return kinds[c.GetStage()];
         })},
        {"処理方針", ITEM(return Pad(c.Houshin);)},
        {"処理段階", ITEM({
             static const char* const stages[8] = {"共通処理", "任意整理", "", "", "破産処理", "免責処理", "再生手続", "処理完了"};
             return Pad(stages[c.GetStage()]);
         })},
        {"受付窓口", ITEM(return Pad(c.Counter);)},
        {"契約方法", ITEM(return Pad(c.KeiyakuMethod);)},
        {"確認者", ITEM(return Pad(c.checker);)},
        {"保証人", ITEM({
             CString s;
             for (int i = 0; i < c.CreditList.GetSize(); ++i)
                 if (const CSaikens* k = c.CreditList[i])
                     for (int g = 0; g < k->guarantors.GetSize(); ++g)
                         if (k->guarantors[g]) s += "<" + k->guarantors[g]->name + ">";
             return Pad(s);
         })},
        {"緊急時連絡先住所", ITEM(return Pad(c.EmergencyAddress);)},
        {"緊急時電話番号", ITEM(return Pad(c.EmergencyTel);)},
        {"緊急時勤務先名", ITEM(return Pad(c.OfficeName);)},
        {"緊急時勤務先電話番号", ITEM(return Pad(c.OfficeTel);)},
        {"債権調査の締切日", ITEM({
             CString s;
             const CTime& t = c.investigationDeadline;
             if (t.GetTime() <= 0)
                 s = " 0年0月0日 ";
             else
                 s.Format(" %d年%d月%d日 ", t.GetYear(), t.GetMonth(), t.GetDay());
             return s;
         })},
        {"受任日", ITEM(return Pad(c.Juninbi);)},
        {"債権者数", ITEM(return Num(c.CreditList.GetSize());)},
        {"債権者", ITEM({
             CString s;
             for (int i = 0; i < c.CreditList.GetSize(); ++i)
                 if (c.CreditList[i]) s += "<" + c.CreditList[i]->credit.shortName + ">";
             return Pad(s);
         })},
        {"再計算元本額", ITEM({
             LONGLONG sum = 0;
             for (int i = 0; i < c.CreditList.GetSize(); ++i)
                 if (c.CreditList[i]) sum += c.CreditList[i]->recalculatedPrincipal;
             return Num(sum);
         })},
        {"過払債権者数", ITEM(return CountClaims(c, [](const CSaikens& s, const CHensaiPlan*) { return s.recalculatedPrincipal < 0; });)},
        {"未計算債権者数", ITEM(return CountClaims(c, [](const CSaikens& s, const CHensaiPlan*) { return s.recalculatedPrincipal == 0; });)},
        {"和解未成立債権者数", ITEM(return CountClaims(c, [](const CSaikens&, const CHensaiPlan* p) { return p && p->state != 1; });)},
        {"和解成立債権者数", ITEM(return CountClaims(c, [](const CSaikens&, const CHensaiPlan* p) { return p && p->state == 1; });)},
        {"和解未成立", ITEM(return CountClaims(c, [](const CSaikens&, const CHensaiPlan* p) { return !p || p->state == 0; });)},
        {"和解成立", ITEM(return CountClaims(c, [](const CSaikens&, const CHensaiPlan* p) { return p && p->state == 1; });)},
        {"和解申込中", ITEM(return CountClaims(c, [](const CSaikens&, const CHensaiPlan* p) { return p && p->state == 3; });)},
        {"和解その他", ITEM(return CountClaims(c, [](const CSaikens&, const CHensaiPlan* p) { return p && p->state == 4; });)},
        {"和解状況", ITEM(return SettlementStatus(c);)},
        {"破産事件番号", ITEM(return Pad(c.Bankruptcy.caseNumber);)},
        {"破産申立日", ITEM(return SlashedMoment(c.Bankruptcy.petitionDate);)},
        {"破産決定日", ITEM(return SlashedMoment(c.Bankruptcy.commencementDate);)},
        {"破産審尋期日", ITEM(return SlashedMoment(c.Bankruptcy.hearingDate);)},
        {"再生事件番号", ITEM(return Pad(c.Reschedule.Number);)},
        {"再生手続申立日", ITEM({
             const CDate& d = c.Reschedule.Moushitate;
             return Slashed(d.GetYear(), d.GetMonth(), d.GetDay());
         })},
        {"報酬計算合計額", ITEM({
             LONGLONG sum = 0;
             for (int i = 0; i < c.FeeCalc.successFees.GetSize(); ++i)
                 if (const CSuccessFee* f = c.FeeCalc.successFees[i]) sum += (LONGLONG)f->reductionFee + f->recoveryFee;
             return Num(sum);
         })},
        {"請求計算合計額", ITEM(return Num(CostTotal(c));)},
        {"請求入金報酬額", ITEM({
             if (!Billing(c)) return "  ";
             LONGLONG last = 0;
             ForFeePlans(c, [&](const CHensaiPlan& p) { last = p.amount; });
             return Num(last);
         })},
        {"今月請求額", ITEM({
             const CBillMonth* b = Billing(c) ? TodaysInvoice(c) : nullptr;
             if (!b) return "  ";
             LONGLONG sum = 0;
             for (int i = 0; i < b->lines.GetSize(); ++i)
                 if (b->lines[i]) sum += (LONGLONG)b->lines[i]->Val + b->lines[i]->Fee;
             return Num(sum);
         })},
        {"大福帳残高", ITEM({
             LONGLONG sum = 0;
             for (int i = 0; i < c.Demand.ledger.GetSize(); ++i)
                 if (const CDaifuku* d = c.Demand.ledger[i])
                     sum += d->Kind == CDaifuku::kDeposit ? d->Val : d->Kind == CDaifuku::kWithdrawal ? -(LONGLONG)d->Val : 0;
             return Num(sum);
         })},
        {"支払期限", ITEM({
             const CBillMonth* b = Billing(c) ? TodaysInvoice(c) : nullptr;
             return b ? Pad(FormatDate(b->PayLimit)) : CString("  ");
         })},
        {"入金済", ITEM({
             const CBillMonth* b = Billing(c) ? TodaysInvoice(c) : nullptr;
             return b && (b->state & CBillMonth::kPaid) ? " 済 " : " 　 ";
         })},
        {"入金総額", ITEM({
             if (!Billing(c)) return " ";
             LONGLONG sum = 0;
             for (int i = 0; i < c.Demand.ledger.GetSize(); ++i)
                 if (const CDaifuku* d = c.Demand.ledger[i]; d && d->Kind == CDaifuku::kDeposit) sum += d->Val;
             return Num(sum);
         })},
        {"最終入金日", ITEM({
             if (!Billing(c)) return " ";
             CDate last(1970, 1, 1);
             for (int i = 0; i < c.Demand.ledger.GetSize(); ++i)
                 if (const CDaifuku* d = c.Demand.ledger[i]; d && d->Kind == CDaifuku::kDeposit && last.IsBefore(d->Date))
                     last = d->Date;
             return Pad(FormatDate(last));
         })},
        {"報酬未入金", ITEM({
             if (!Billing(c)) return " ";
             LONGLONG sum = CostTotal(c);
             for (int i = 0; i < c.Demand.ledger.GetSize(); ++i) {
                 // The cost total is settled against the ledger: 300000 in costs, 200000 deposited
                 // and 50000 paid back to the 依頼者 leave 150000. Withdrawals to anyone but the two
                 // parties named below do not change the sum.
                 const CDaifuku* d = c.Demand.ledger[i];
                 if (!d) continue;
                 if (d->Kind == CDaifuku::kDeposit) sum -= d->Val;
                 if (d->Kind == CDaifuku::kWithdrawal && (d->Aite == "依頼者" || d->Aite == "債務者")) sum += d->Val;
             }
             return Num(sum);
         })},
        {"立替金", ITEM({
             if (!Billing(c)) return " ";
             LONGLONG sum = 0;
             for (int i = 0; i < c.Demand.ledger.GetSize(); ++i)
                 if (const CDaifuku* d = c.Demand.ledger[i]; d && d->TatekaeFlag && !d->Liquidation) sum += d->Val;
             return Num(sum);
         })},
        {"預り金", ITEM(return Num(c.Demand.Azukarikin);)},
        {"費用延滞回数", ITEM({
             if (!Billing(c)) return " ";
             const CDate today = Today();
             int n = 0;
             for (int i = 0; i < c.Demand.bills.GetSize(); ++i)
                 if (const CBillMonth* b = c.Demand.bills[i]; b && !(b->state & CBillMonth::kPaid) && b->PayLimit.IsBefore(today)) ++n;
             return Num(n);
         })},
        {"報酬支払残回数", ITEM({
             if (!Billing(c)) return " ";
             int n = 0;
             ForFeePlans(c, [&](const CHensaiPlan& p) {
                 for (int k = 0; k < p.monthAmounts.GetSize(); ++k) {
                     const BYTE f = k < p.monthFlags.GetSize() ? p.monthFlags[k] : 0;
                     // Months with amount zero are not counted as open instalments, whatever their
                     // flag.
                     if (!(f & 0x2) && p.monthAmounts[k] != 0) ++n;
                 }
             });
             return Num(n);
         })},
        {"次回報酬請求額", ITEM({
             if (!Billing(c)) return " ";
             LONGLONG found = 0;
             bool done = false;
             ForFeePlans(c, [&](const CHensaiPlan& p) {
                 if (done) return;
                 for (int k = 0; k < p.monthAmounts.GetSize(); ++k) {
                     // A month with any flag bit is passed over, not only bit 0x2 as in the count
                     // above. Flags 2, 1, 0 with amounts 10000, 10000, 20000 give 20000.
                     if ((k < p.monthFlags.GetSize() ? p.monthFlags[k] : 0) != 0) continue;
                     if (p.monthAmounts[k] != 0) found = p.monthAmounts[k], done = true;
                     // This plan's search ends at its first unflagged month even when the amount
                     // there is zero; the next fee plan is then tried.
                     break;
                 }
             });
             return Num(found);
         })},
        {"期間報酬請求額", ITEM({
             if (!Billing(c)) return " ";
             if (!ctx.periodChosen && ctx.askPeriod) ctx.periodChosen = ctx.askPeriod(ctx.from, ctx.to);
             return PeriodSum(c, ctx);
         })},
        {"最終請求年月", ITEM({
             if (!Billing(c)) return "  ";
             int best = 0;
             for (int i = 0; i < c.Demand.plans.GetSize(); ++i)
                 if (const CHensaiPlan* p = c.Demand.plans[i]) {
                     // The last month of the plan, zero-based: a start in November 2024 with three
                     // months gives 24288 + 11 - 2 + 3 = 24300, printed as 2025 and 0 + 1 = 1.
                     // Plans of claims count here as well as fee plans.
                     const int v = p->startYear * 12 + p->startMonth - 2 + (int)p->monthAmounts.GetSize();
                     if (v > best) best = v;
                 }
             CString s;
             s.Format(" %d年%2d月 ", best / 12, best % 12 + 1);
             return s;
         })},
        {"毎月支払日", ITEM(return Billing(c) ? Pad(c.Demand.PayDay) : CString(" ");)},
        {"最終報酬入金日", ITEM(return Billing(c) ? LastFeeReceipt(c) : CString("  ");)},
        {"入金口座情報", ITEM(return Pad(c.transferAccount.GetDisplayText());)},
        {"事件終了日", ITEM(return Pad(c.caseEndDate);)},
        {"辞任日", ITEM(return Pad(c.Jininbi);)},
        {"備考", ITEM(return Pad(c.Comment);)},
        {"ID", ITEM({
             CString s;
             s.Format(" %08X ", (unsigned)c.ID);
             return s;
         })},
        {"確認", ITEM({
             if (!(c.flags & CCust::flagCheckMark)) return "  ";
             return Pad(c.CheckMark.IsEmpty() ? CString("◎") : c.CheckMark);
         })},
    };
    return items;
}

}  // namespace

// The period is today alone until askPeriod has set it. Once periodChosen is true it is not asked
// for again, so one context passed along for a whole list of cases asks once, while a fresh
// context asks anew.
CItemTextContext::CItemTextContext() : from(Today()), to(Today()) {}

// Returns 0 only when there is no case, with text already emptied. An unknown name returns 1 with
// an empty text, so the return value does not tell whether the item exists.
int GetItemText(const char* itemName, CString& text, const CCust* cust, CItemTextContext& context) {
    text.Empty();
    if (!cust) return 0;
    // A null name is replaced first, since std::string cannot be built from a null pointer.
    auto it = Items().find(itemName ? itemName : "");
    if (it != Items().end()) text = it->second(*cust, context);
    return 1;
}
