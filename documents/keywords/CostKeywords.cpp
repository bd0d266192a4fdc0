/*
 * Answers the field names for a case's fees and costs from two lists in its fee record: the cost
 * items and the success fees. Cost items are classified by words in their names, flag bit 0 and a
 * few option bits, and Items finds or sums those that a predicate accepts. ReplaceCostKeyword
 * tries the item fields first; a name that matches none of them reaches the last branch, which
 * totals the success fees and then tests the remaining names. Value is not cleared here, so a
 * known field without a matching item leaves it as it came.
 */
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/Amount.h"
#include "documents/keywords/FeeKeywords.h"
#include "documents/keywords/KeywordText.h"
#include "model/AppServices.h"
#include "model/Cust.h"

namespace {

// A name shorter than word simply does not match, so no length check is needed.
bool Begins(const CString& name, const char* word) { return name.str().compare(0, std::strlen(word), word) == 0; }
bool Contains(const CString& name, const char* word) { return name.Find(word) >= 0; }
// Taking the value in 64 bits keeps the negation from overflowing for the smallest 32-bit amount.
LONGLONG Abs(LONGLONG v) { return v < 0 ? -v : v; }

// With this option bit set, a 着手金 item is counted as a fee; otherwise it is an advance that
// reduces what is billed.
bool RetainerIsFee() { return (OptionWords().extFlags & 0x4) != 0; }

// Names that are none of the special charges.
bool Plain(const CCostItem& i) {
    // 消費税 and 着手金 must match exactly, while the other words also exclude longer names that contain
    // or begin with them. 手続費用 is not excluded here; IsOther decides on it by an option.
    const CString& n = i.name;
    return !Contains(n, "成功報酬") && !Begins(n, "訴訟費用") && !Begins(n, "値引") && n != "消費税" && n != "着手金" &&
           !Begins(n, "前受金") && !Begins(n, "源泉所得");
}
bool IsGeneral(const CCostItem& i) { return Plain(i) && (i.flags & 1) != 0; }
// Flag bit 0 splits the plain items between IsGeneral and IsOther, so no item is in both. With
// option bit 0x80000 a 手続費用 item with the bit clear is in neither.
bool IsOther(const CCostItem& i) {
    if (!Plain(i) || (i.flags & 1) != 0) return false;
    return !((OptionWords().flags & 0x80000) && Contains(i.name, "手続費用"));
}
bool IsAdvance(const CCostItem& i) { return Begins(i.name, "前受金") || (Begins(i.name, "着手金") && !RetainerIsFee()); }

int PaymentState(const CSuccessFee& f) { return f.status & 0x7; }

// The success filter: every record, or with the option only the processed ones (and, where asked,
// those whose flag bit 1 is set).
bool Passes(const CSuccessFee& f, bool flagCounts) {
    if ((OptionWords().extFlags & 0x40000) == 0) return true;
    return PaymentState(f) != 0 || (flagCounts && (f.feeFlags & 0x2) != 0);
}

// A view over the list for one call: it holds a reference, so the list must outlive it, and the
// pointers it returns point into that list. Entries are dereferenced unchecked and must not be
// null.
struct Items {
    const CRecList<CCostItem>& list;

    template <class Pred>
    const CCostItem* First(Pred p) const {
        for (INT_PTR i = 0; i < list.GetSize(); ++i)
            if (p(*list[i])) return list[i];
        return nullptr;
    }
    template <class Pred>
    const CCostItem* Last(Pred p) const {
        for (INT_PTR i = list.GetSize() - 1; i >= 0; --i)
            if (p(*list[i])) return list[i];
        return nullptr;
    }
    template <class Pred>
    const CCostItem* Nth(Pred p, int n) const {
        // n is zero-based and drops only on items that match, because && skips the decrement for
        // the others.
        for (INT_PTR i = 0; i < list.GetSize(); ++i)
            if (p(*list[i]) && n-- == 0) return list[i];
        return nullptr;
    }
    // The sum of what part gives each item (nothing when it gives no value).
    template <class Part>
    LONGLONG Sum(Part part) const {
        LONGLONG s = 0;
        for (INT_PTR i = 0; i < list.GetSize(); ++i) {
            // Reset for each item, so that a value from the item before cannot leak into the sum.
            LONGLONG v = 0;
            if (part(*list[i], v)) s += v;
        }
        return s;
    }
};

// A missing item or an unknown sub-field leaves value untouched. Where withAmount is false, 金額 is
// treated as unknown too.
void ItemField(const CString& sub, CString& value, const CCostItem* item, bool withAmount) {
    if (!item) return;
    if (sub == "項目名") value = item->name;
    else if (sub == "備考") value = item->remarks;
    else if (sub == "金額" && withAmount) value = FormatAmountInt(item->amount);
}

// The named cost items (報酬交通費の …): the first item whose name begins with the word.
bool NamedItem(const CString& rest, CString& value, const Items& items) {
    static const char* const kNamed[] = {"書類作成費用", "基本報酬", "高額オプション", "事務手数料",
                                         "完済口座",     "交通費",   "調査費",         "破産申立費用"};
    for (const char* word : kNamed) {
        CString sub;
        // The caller has already removed 報酬, so 報酬交通費の金額 arrives as 交通費の金額 and gives the amount of
        // the first item that begins with 交通費.
        if (!TakePrefix(rest, (std::string(word) + "の").c_str(), sub)) continue;
        ItemField(sub, value, items.First([&](const CCostItem& i) { return Begins(i.name, word); }), true);
        return true;
    }
    // Returning false lets the caller go on to fields such as 報酬立替金, which begin with 報酬 but name
    // no item.
    return false;
}

// 報酬一般N の / 報酬その他N の: N in full-width digits, 1 to 10.
bool Numbered(const CString& field, const char* prefix, int max, int& n, CString& rest) {
    static const char* const kDigits[] = {"１", "２", "３", "４", "５", "６", "７", "８", "９", "１０"};
    // max must not exceed the ten entries of kDigits. 報酬その他３の金額 sets n to 3 and rest to 金額; the
    // callers pass n - 1 to Nth.
    for (int k = max; k >= 1; --k) {  // １０ before １
        if (TakePrefix(field, (std::string(prefix) + kDigits[k - 1] + "の").c_str(), rest)) {
            n = k;
            return true;
        }
    }
    return false;
}

}  // namespace

bool ReplaceCostKeyword(const CString& field, CString& value, const CCust& cust) {
    const CExtendFee& fee = cust.FeeCalc;
    const Items items{fee.costItems};
    const auto& fees = fee.successFees;
    // A missing item gives empty text, which keeps it apart from an item whose amount is zero.
    auto amount = [](const CCostItem* i) { return i ? FormatAmountInt(i->amount) : CString(); };
    CString rest;
    int n = 0;
    if (field == "債務減少報酬割合") value.Format("%d%%", fee.reductionFeeRate);
    else if (field == "過払返還報酬割合") value.Format("%d%%", fee.recoveryFeeRate);
    else if (field == "成功報酬額")
        value = FormatAmount(items.Sum([](const CCostItem& i, LONGLONG& v) { return Contains(i.name, "成功報酬") && (v = i.amount, true); }));
    else if (field == "債務整理手続費用額")
        value = FormatAmount(items.Sum([](const CCostItem& i, LONGLONG& v) { return Contains(i.name, "手続費用") && (v = i.amount, true); }));
    else if (field == "訴訟費用") value = amount(items.First([](const CCostItem& i) { return Begins(i.name, "訴訟費用"); }));
    else if (field == "報酬値引") {
        // Shown as a deduction whichever sign the amount was stored with.
        if (const CCostItem* i = items.First([](const CCostItem& c) { return Begins(c.name, "値引"); })) value = FormatAmount(-Abs(i->amount));
    } else if (field == "源泉所得税額") {
        // Only the sign is flipped here, so a negative stored amount comes out positive. The cast
        // comes first so that the negation runs in 64 bits.
        if (const CCostItem* i = items.First([](const CCostItem& c) { return Begins(c.name, "源泉所得"); })) value = FormatAmount(-(LONGLONG)i->amount);
    } else if (field == "前受金") {
        const CCostItem* i = items.First([](const CCostItem& c) { return Begins(c.name, "前受金") || (c.name == "着手金" && !RetainerIsFee()); });
        if (i) value = FormatAmount(Abs(i->amount));
    } else if (field == "報酬その他額") {
        // The comma expression stores the amount and yields true, so test and assignment fit in
        // one return.
        value = FormatAmount(items.Sum([](const CCostItem& i, LONGLONG& v) { return IsOther(i) && (v = i.amount, true); }));
    } else if (field == "請求消費税額") {
        value = amount(items.Last([](const CCostItem& i) { return i.name == "消費税"; }));
    } else if (field == "報酬一般額") {
        value = FormatAmount(items.Sum([](const CCostItem& i, LONGLONG& v) {
            const CString& nm = i.name;
            // The order of the tests matters: the discount and the excluded names are settled
            // before flag bit 0 is looked at. With 成功報酬 100,000, 値引 5,000 and 消費税 10,000 the total
            // is 95,000.
            if (Contains(nm, "成功報酬") || Begins(nm, "訴訟費用")) v = i.amount;
            else if (Begins(nm, "値引")) v = -Abs(i.amount);
            else if (Contains(nm, "手続費用")) v = i.amount;
            else if (nm == "消費税" || nm == "着手金" || Begins(nm, "前受金") || Begins(nm, "源泉所得")) return false;
            else if (i.flags & 1) v = i.amount;
            else return false;
            return true;
        }));
    } else if (TakePrefix(field, "成功報酬の", rest)) {
        // The last matching item is used here, and false keeps 金額 from being answered through this
        // prefix.
        ItemField(rest, value, items.Last([](const CCostItem& i) { return Contains(i.name, "成功報酬"); }), false);
    } else if (TakePrefix(field, "訴訟費の", rest)) {
        ItemField(rest, value, items.Last([](const CCostItem& i) { return Begins(i.name, "訴訟費用"); }), false);
    } else if (TakePrefix(field, "報酬引の", rest)) {
        ItemField(rest, value, items.Last([](const CCostItem& i) { return Begins(i.name, "値引"); }), false);
    } else if (Numbered(field, "報酬一般", 5, n, rest)) {
        ItemField(rest, value, items.Nth(IsGeneral, n - 1), true);
    } else if (Numbered(field, "報酬その他", 10, n, rest)) {
        ItemField(rest, value, items.Nth(IsOther, n - 1), true);
    } else if (TakePrefix(field, "報酬", rest) && NamedItem(rest, value, items)) {
    } else if (field == "請求一般合計１" || field == "請求その他合計１") {
        // Shared by both totals: one sums what this accepts, the other starts from what it
        // refuses, so an item cannot be in both.
        auto general = [](const CCostItem& i, LONGLONG& v) {
            const CString& nm = i.name;
            if (Contains(nm, "成功報酬") || Begins(nm, "書類作成費用") || Begins(nm, "基本報酬") ||
                Begins(nm, "高額オプション") || Begins(nm, "事務手数料") || Begins(nm, "完済口座") || Contains(nm, "手続費用"))
                v = i.amount;
            else if (Begins(nm, "値引")) v = -Abs(i.amount);
            else return false;
            return true;
        };
        if (field == "請求一般合計１") {
            value = FormatAmount(items.Sum(general));
        } else {
            value = FormatAmount(items.Sum([&](const CCostItem& i, LONGLONG& v) {
                // Only the verdict of general matters here; the amount it writes is thrown away.
                // 交通費 and 訴訟費用 items, for example, end up in this total.
                LONGLONG unused = 0;
                if (general(i, unused)) return false;
                for (const char* w : {"値引", "前受金", "着手金", "消費税", "源泉所得"})
                    if (Begins(i.name, w)) return false;
                v = i.amount;
                return true;
            }));
        }
    } else if (field == "請求税抜額") {
        LONGLONG first = items.Sum([](const CCostItem& i, LONGLONG& v) {
            const CString& nm = i.name;
            if (Begins(nm, "訴訟費用")) v = i.amount;
            else if (Begins(nm, "値引")) v = -Abs(i.amount);
            else if (Contains(nm, "成功報酬") || Contains(nm, "手続費用")) v = i.amount;
            else if (i.flags & 1) v = i.amount;
            else return false;
            return true;
        });
        // Takes up the plain items that the first sum left out. Its conditions exclude whatever
        // the first one accepts, so nothing is added twice.
        LONGLONG second = items.Sum([](const CCostItem& i, LONGLONG& v) {
            return Plain(i) && !Contains(i.name, "手続費用") && (i.flags & 1) == 0 && (v = i.amount, true);
        });
        value = FormatAmount(first + second);
    } else if (field == "請求税込額") {
        // Items count with their stored sign, except advances and discounts, which are subtracted:
        // 基本報酬 200,000, 消費税 20,000 and 前受金 50,000 give 170,000.
        value = FormatAmount(items.Sum([](const CCostItem& i, LONGLONG& v) {
            if (Begins(i.name, "前受金") || Begins(i.name, "値引") || (Begins(i.name, "着手金") && !RetainerIsFee()))
                v = -Abs(i.amount);
            else v = i.amount;
            return true;
        }));
    } else if (field == "報酬立替金") {
        value = FormatAmount(items.Sum([](const CCostItem& i, LONGLONG& v) {
            if (IsAdvance(i)) return false;
            v = Begins(i.name, "値引") ? -Abs(i.amount) : i.amount;
            return true;
        }));
    } else {
        // The success-fee totals.
        LONGLONG refunds = 0, initial = 0, settled = 0, benefit = 0, paid = 0, billed = 0, payable = 0;
        // One pass builds the totals before the field name is tested, so an unknown name also
        // costs this pass.
        for (INT_PTR i = 0; i < fees.GetSize(); ++i) {
            const CSuccessFee& f = *fees[i];
            const int state = PaymentState(f);
            // A negative settled amount is money coming back. It counts as refunded only in state
            // 2, and the option filter does not apply.
            if (f.settledAmount < 0 && state == 2) refunds += -(LONGLONG)f.settledAmount;
            if (Passes(f, true)) {
                initial += f.initialDebt;
                // With flag bit 1 the whole initial debt is the benefit. Otherwise 500,000 settled
                // at 300,000 gives 200,000, and settled at -100,000 gives 600,000.
                benefit += f.initialDebt - ((f.feeFlags & 0x2) ? 0 : (LONGLONG)f.settledAmount);
            }
            if (Passes(f, false)) {
                settled += f.settledAmount;
                // Leaves out a positive settlement whose state is neither 1 nor 2.
                if (f.settledAmount < 0 || state == 2 || (f.settledAmount > 0 && state == 1)) billed += f.settledAmount;
                payable += (f.settledAmount < 0 ? (LONGLONG)f.settledAmount : 0) - f.recoveryFee - f.reductionFee;
            }
            if (f.settledAmount > 0 && state == 1) paid += f.settledAmount;
        }
        auto advances = items.Sum([](const CCostItem& i, LONGLONG& v) { return IsAdvance(i) && (v = Abs(i.amount), true); });
        auto spent = items.Sum([](const CCostItem& i, LONGLONG& v) {
            if (IsAdvance(i)) return false;
            v = Begins(i.name, "値引") ? -Abs(i.amount) : i.amount;
            return true;
        });
        // The next field, 過払金返還実額, takes off the fee and its tax: refunds of 1,000,000 at a rate
        // of 20 with tax 10 lose 220,000 and leave 780,000. Dividing by 10,000 undoes both
        // percentages at once.
        if (field == "過払金返還額") {
            value = FormatAmount(refunds);
        } else if (field == "過払金返還実額") {
            // The refund fee with the consumption tax in force.
            value = FormatAmount(refunds - (LONGLONG)fee.recoveryFeeRate * refunds * (100 + OptionWords().tax) / 10000);
        } else if (field == "当初債務額") {
            value = FormatAmount(initial);
        } else if (field == "和解総額") {
            value = FormatAmount(settled);
        } else if (field == "経済的利益") {
            value = FormatAmount(benefit);
        } else if (field == "和解金支払額") {
            value = FormatAmount(paid);
        } else if (field == "差引請求額") {
            LONGLONG s = billed + items.Sum([](const CCostItem& i, LONGLONG& v) {
                v = IsAdvance(i) || Begins(i.name, "値引") ? -Abs(i.amount) : i.amount;
                return true;
            });
            // The sum runs from the billing side, so the sign is turned: -300,000 billed plus
            // 100,000 of costs less a 20,000 advance is -220,000 and prints as 220,000.
            value = FormatAmount(-s);
        } else if (field == "差引支払額") {
            for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i) {
                const CHensaiPlan& p = *cust.PlanList[i];
                // A plan with exactly one monthly amount is paid by that amount; any other plan
                // contributes its down payment.
                const LONGLONG pay = p.monthAmounts.GetSize() == 1 ? p.monthAmounts[0] : p.downPayment;
                // Skipping a zero payment also skips its transfer fee, which is otherwise taken
                // once per plan.
                if (pay == 0) continue;
                const CSaikens* s = cust.FindSaikensById(p.claimId);
                payable -= pay + (s ? s->transferFee : 0);
            }
            value = FormatAmount(payable);
        } else if (field == "支出合計") {
            value = FormatAmount(paid + spent);
        } else if (field == "収入合計") {
            value = FormatAmount(refunds + advances);
        } else {
            // Nothing has been written to value at this point, so the caller can offer the field
            // elsewhere.
            return false;
        }
    }
    return true;
}
