#include "workflows/bankruptcy/BankruptcyLists.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>

#include "common/Amount.h"
#include "common/Csv.h"
#include "common/EraDate.h"
#include "common/TextConvert.h"
#include "model/Cust.h"
#include "workflows/bankruptcy/BankruptcyItems.h"

namespace {

int ClampToInt(LONGLONG v) {
    if (v > 0x7FFFFFFFLL) return 0x7FFFFFFF;
    if (v < -0x7FFFFFFFLL - 1) return (int)(-0x7FFFFFFFLL - 1);
    return (int)v;
}

// Bits 16 to 19 of a claim: the creditor is still to be listed.
constexpr DWORD kListingMarks = 0xF0000;

}  // namespace

// ---------------- creditor list ----------------

void CopyGuarantors(const CSaikens& claim, CItem& item) {
    if (claim.guarantors.GetSize() == 0) return;
    const CComaker& first = *claim.guarantors[0];
    item.guarantorName = first.name;
    item.guarantorPostCode = first.postalCode;
    item.guarantorAddress = first.address;
    item.guarantorRelation = first.relation;
    item.guarantorRemarks = first.remarks;
    item.guarantorPhone = first.phone;
    item.guarantorFax = first.fax;
    for (INT_PTR i = 1; i < claim.guarantors.GetSize(); ++i) {
        auto* copy = new CComaker;
        copy->CopyFrom(*claim.guarantors[i]);
        item.guarantors.Add(copy);
    }
}

void AddItemFromClaim(CCust& cust, int claimIndex) {
    if (claimIndex < 0 || claimIndex >= (int)cust.CreditList.GetSize()) return;
    const CSaikens& claim = *cust.CreditList[claimIndex];
    const CClaimHistory h = WalkClaimHistory(claim);
    auto* item = new CItem;
    item->claimId = claim.claimId;
    item->cause = "借入";
    item->security = "無";
    item->claimClass = 0;
    item->subject = 0;
    if (h.firstAmount != 0) {
        item->initialAmount = h.firstAmount;
        item->currentAmount = ClampToInt(h.current);
        if (h.lastBorrowAmount != 0) {
            item->lastBorrowDate = FormatDateTime(h.lastBorrowDate, 1);
            item->lastBorrowAmount = FormatAmountInt(h.lastBorrowAmount);
        }
        if (h.lastPayAmount != 0) item->lastRepaymentAmount = FormatAmountInt(h.lastPayAmount);
        item->borrowDate = FormatDateTime(h.firstDate, 1);
        item->totalBorrowed = ClampToInt(h.totalBorrowed);
    } else {
        const LONGLONG withInterest = (LONGLONG)claim.recalculatedPrincipal + claim.unpaidInterest;
        const LONGLONG largest = std::max({(LONGLONG)claim.heardAmount, (LONGLONG)claim.claimedPrincipal, withInterest});
        item->initialAmount = item->currentAmount = ClampToInt(largest);
    }
    cust.Bankruptcy.debtItems.Add(item);
    CopyGuarantors(claim, *item);
}

void RebuildItemsFromClaims(CCust& cust) {
    cust.Bankruptcy.debtItems.DeleteAll();
    for (int i = 0; i < (int)cust.CreditList.GetSize(); ++i) AddItemFromClaim(cust, i);
}

void UpdateItemsFromClaims(CCust& cust) {
    CRecList<CItem>& items = cust.Bankruptcy.debtItems;
    auto findItem = [&](int claimId) -> CItem* {
        for (INT_PTR i = 0; i < items.GetSize(); ++i) {
            if (items[i]->claimId == claimId) return items[i];
        }
        return nullptr;
    };
    for (int c = 0; c < (int)cust.CreditList.GetSize(); ++c) {
        CSaikens& claim = *cust.CreditList[c];
        if (findItem(claim.claimId)) continue;
        if (claim.flags & CSaikens::flagReplacedInBankruptcy) {
            if (CItem* old = findItem(claim.previousClaimId)) {
                old->claimId = claim.claimId;
                for (INT_PTR s = 0; s < old->subItems.GetSize(); ++s) old->subItems[s]->claimId = claim.claimId;
                claim.flags &= ~(DWORD)CSaikens::flagReplacedInBankruptcy;
                continue;
            }
        }
        AddItemFromClaim(cust, c);
    }
    // Each claim keeps the last item that names it; earlier duplicates and orphans go.
    std::vector<bool> matched((size_t)cust.CreditList.GetSize(), false);
    for (INT_PTR i = items.GetSize() - 1; i >= 0; --i) {
        bool found = false;
        for (size_t c = 0; c < matched.size(); ++c) {
            if (!matched[c] && cust.CreditList[(INT_PTR)c]->claimId == items[i]->claimId) {
                matched[c] = true;
                found = true;
                break;
            }
        }
        if (!found) items.DeleteAt(i);
    }
}

void SortItemsByFirstBorrowing(CCust& cust) {
    CRecList<CItem>& items = cust.Bankruptcy.debtItems;
    // Empty first, then by the day named, a text naming no day last.
    std::vector<std::pair<long long, CItem*>> keyed;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) keyed.emplace_back(StoredDateOrder(items[i]->borrowDate), items[i]);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i) items.SetAt((INT_PTR)i, keyed[i].second);
}

CString BuildBankruptcyCreditorCsv(const CCust& cust) {
    CString out = "番号,〒,住所,債権者名,TEL,借入／購入の年月日,最後の弁済日,最後の借入日,最後の返済額,最後の借入額,"
                  "原因,金額,月々の返済額,現在の金額,使途,担保の有無,保証人,備考\r\n";
    const CRecList<CItem>& items = cust.Bankruptcy.debtItems;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        const CItem& item = *items[i];
        const CCredit* credit = cust.FindCreditBySaikensId(item.claimId);
        if (!credit || item.excluded) continue;
        char number[16];
        std::snprintf(number, sizeof number, "%2d", (int)i + 1);
        const CString fields[] = {
            number,
            credit->postalCode,
            credit->address1 + credit->address2,
            credit->officialName,
            credit->phone,
            item.borrowDate,
            item.lastRepaymentDate,
            item.lastBorrowDate,
            item.lastRepaymentAmount,
            item.lastBorrowAmount,
            item.cause,
            item.initialAmount < 0 ? CString() : FormatAmountInt(item.initialAmount),
            FormatAmountInt(item.monthlyRepayment),
            FormatAmountInt(item.currentAmount),
            item.purpose,
            item.security,
            item.guarantorName,
            item.remarks,
        };
        bool first = true;
        for (const CString& f : fields) {
            if (!first) out += ",";
            first = false;
            out += CsvQuotedField(f);
        }
        out += "\r\n";
    }
    return out;
}

bool MoveItem(CCust& cust, int from, int to) {
    CRecList<CItem>& items = cust.Bankruptcy.debtItems;
    const int n = (int)items.GetSize();
    if (from < 0 || from >= n || to < 0 || to >= n || from == to) return false;
    CItem* item = items[from];
    items.RemoveAt(from);
    items.InsertAt(to, item);
    return true;
}

bool DropItemRow(CCust& cust, int draggedRow, int dropRow) {
    const int n = (int)cust.Bankruptcy.debtItems.GetSize();
    if (dropRow < 1 || dropRow > n || draggedRow == dropRow) return false;
    if (draggedRow < 1 || draggedRow - 1 >= n) return false;
    return MoveItem(cust, draggedRow - 1, dropRow - 1);
}

const std::vector<CCreditorListColumn>& CreditorListColumns(bool trustee) {
    static const std::vector<CCreditorListColumn> plain = {
        {"No.", 21, kCreditorAlignRight},          {"債権者名", 110, kCreditorAlignLeft},
        {"〒", 56, kCreditorAlignLeft},            {"住所", 110, kCreditorAlignLeft},
        {"電話番号", 77, kCreditorAlignLeft},      {"借入/購入年月日", 99, kCreditorAlignLeft},
        {"原因", 44, kCreditorAlignCentre},        {"金額", 63, kCreditorAlignRight},
        {"月々の返済額", 63, kCreditorAlignRight}, {"現在の金額", 63, kCreditorAlignRight},
        {"使途", 44, kCreditorAlignLeft},          {"担保", 44, kCreditorAlignLeft},
    };
    static const std::vector<CCreditorListColumn> corva = {
        {"No.", 21, kCreditorAlignRight},     {"債権者名", 110, kCreditorAlignLeft},
        {"〒", 56, kCreditorAlignLeft},       {"住所", 110, kCreditorAlignLeft},
        {"電話番号", 77, kCreditorAlignLeft}, {"債権の種類", 99, kCreditorAlignLeft},
        {"金額", 63, kCreditorAlignRight},    {"保証人", 44, kCreditorAlignCentre},
        {"別除権", 44, kCreditorAlignCentre}, {"訴訟等", 44, kCreditorAlignCentre},
        {"調査表", 44, kCreditorAlignCentre}, {"契約書", 44, kCreditorAlignCentre},
        {"備考", 110, kCreditorAlignCentre},
    };
    return trustee ? corva : plain;
}

namespace {

// ○ when set, △ when a nested item disagrees with the item's own flag.
CString MarkText(const CItem& item, int CItem::*flag) {
    const bool own = item.*flag != 0;
    if (item.hasSubItems) {
        for (INT_PTR i = 0; i < item.subItems.GetSize(); ++i) {
            if ((item.subItems[i]->*flag != 0) != own) return "△";
        }
    }
    return own ? "○" : "";
}

LONGLONG ItemAmountWithNested(const CItem& item) {
    LONGLONG sum = item.currentAmount;
    if (item.hasSubItems) {
        for (INT_PTR i = 0; i < item.subItems.GetSize(); ++i) sum += item.subItems[i]->currentAmount;
    }
    return sum;
}

}  // namespace

std::vector<CCreditorListRow> BuildCreditorListRows(const CCust& cust) {
    const bool trustee = cust.FlagCorva != 0;
    const size_t columns = CreditorListColumns(trustee).size();
    const CRecList<CItem>& items = cust.Bankruptcy.debtItems;
    std::vector<CCreditorListRow> rows;
    LONGLONG sumBorrowing = 0, sumMonthly = 0, sumBalance = 0;
    CCredit unknown;
    unknown.officialName = unknown.shortName = "不明";
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        const CItem& item = *items[i];
        const CCredit* found = cust.FindCreditBySaikensId(item.claimId);
        const CSaikens* claim = cust.FindSaikensById(item.claimId);
        const CCredit& credit = (found && claim) ? *found : unknown;
        CCreditorListRow row;
        row.cells.assign(columns, CString());
        char number[16];
        std::snprintf(number, sizeof number, "%d", (int)i + 1);
        row.cells[0] = number;
        row.cells[1] = credit.officialName;
        if (item.excluded) {
            row.background = 0xC0C0C0;
            rows.push_back(std::move(row));
            continue;
        }
        row.cells[2] = credit.postalCode;
        row.cells[3] = credit.address1 + credit.address2;
        row.cells[4] = credit.phone;
        if (trustee) {
            row.cells[5] = item.GetKindText(true);
            const LONGLONG amount = ItemAmountWithNested(item);
            row.cells[6] = FormatAmount(amount);
            sumBalance += amount;
            row.cells[7] = MarkText(item, &CItem::hasGuarantor);
            row.cells[8] = MarkText(item, &CItem::separateSatisfaction);
            row.cells[9] = MarkText(item, &CItem::hasLawsuit);
            row.cells[10] = MarkText(item, &CItem::investigationForm);
            row.cells[11] = MarkText(item, &CItem::contractDocuments);
            row.cells[12] = item.remarks;
            row.background = item.claimClass == 0 ? 0xFFFFFF : item.claimClass == 1 ? 0xC0FFFF : 0xC0C0FF;
        } else {
            row.cells[5] = item.borrowDate;
            row.cells[6] = item.cause;
            if (item.initialAmount > 0) {
                row.cells[7] = FormatAmountInt(item.initialAmount);
                sumBorrowing += item.initialAmount;
            }
            if (item.monthlyRepayment > 0) {
                row.cells[8] = FormatAmountInt(item.monthlyRepayment);
                sumMonthly += item.monthlyRepayment;
            }
            row.cells[9] = FormatAmountInt(item.currentAmount);
            sumBalance += item.currentAmount;
            row.cells[10] = item.purpose;
            row.cells[11] = item.security;
            if (!item.borrowReason.IsEmpty()) {
                row.background = 0xC0C0FF;
            } else if (claim && (claim->flags & kListingMarks)) {
                row.background = 0xC0FFFF;
            }
        }
        rows.push_back(std::move(row));
    }
    CCreditorListRow total;
    total.cells.assign(columns, CString());
    total.background = 0x00FFFF;
    if (trustee) {
        total.cells[5] = "合計";
        total.cells[6] = FormatAmount(sumBalance);
    } else {
        total.cells[1] = "合計";
        total.cells[7] = FormatAmount(sumBorrowing);
        total.cells[8] = FormatAmount(sumMonthly);
        total.cells[9] = FormatAmount(sumBalance);
    }
    rows.push_back(std::move(total));
    return rows;
}

// ---------------- trustee data ----------------

namespace {
CString CExtra::*const kTrusteeFields[10] = {
    &CExtra::trusteeName,   &CExtra::trusteePostCode, &CExtra::trusteeAddress1, &CExtra::trusteeAddress2,
    &CExtra::trusteeOfficeName, &CExtra::trusteePhone, &CExtra::trusteeFax,   &CExtra::trusteeMobile,
    &CExtra::trusteeMail,   &CExtra::trusteeRemarks,
};
}  // namespace

CString& TrusteeField(CExtra& extra, int index) { return extra.*kTrusteeFields[index]; }
const CString& TrusteeField(const CExtra& extra, int index) { return extra.*kTrusteeFields[index]; }

CString BuildTrusteeClipboardText(const CExtra& extra) {
    CString text;
    for (int i = 0; i < 10; ++i) {
        if (i) text += "\t";
        text += extra.*kTrusteeFields[i];
    }
    return text;
}

void ReadTrusteeClipboardText(const CString& text, CExtra& extra) {
    const char* p = text;
    for (int i = 0; i < 10; ++i) {
        if (!p) {
            extra.*kTrusteeFields[i] = CString();
            continue;
        }
        const char* tab = std::strchr(p, '\t');
        if (tab) {
            extra.*kTrusteeFields[i] = CString(p, (int)(tab - p));
            p = tab + 1;
        } else {
            extra.*kTrusteeFields[i] = CString(p);
            p = nullptr;
        }
    }
}

// ---------------- asset inventory ----------------

namespace {

// A sum of amounts that notices when it leaves the 64-bit range; it then keeps the side it left by.
struct CInventorySum {
    LONGLONG value = 0;
    int overflow = 0;  // +1 above, -1 below the range

    void Add(LONGLONG x) {
        if (overflow) return;
        if (__builtin_add_overflow(value, x, &value)) overflow = x > 0 ? 1 : -1;
    }
    void Add(const CInventorySum& s) {
        if (s.overflow && !overflow) overflow = s.overflow;
        Add(s.value);
    }
    LONGLONG Saturated() const { return overflow > 0 ? LLONG_MAX : overflow < 0 ? LLONG_MIN : value; }
    // The figure of a grid cell; a sum that does not fit is never shown as a wrong number.
    CString Text() const { return overflow ? CString("桁あふれ") : FormatAmount(value); }
};

CInventorySum AssetValuationSum(const CStockItem2& row) {
    CInventorySum sum;
    sum.Add(row.appraisedValue.amount);
    if (row.kind == 30) {
        sum.Add(row.realisationValue.amount);
        sum.Add(row.extraValue3.amount);
    }
    return sum;
}

}  // namespace

LONGLONG AssetValuation(const CStockItem2& row) { return AssetValuationSum(row).Saturated(); }

namespace {

void TrimTrailingLineEnds(CString& text) {
    int n = text.GetLength();
    const char* s = text;
    while (n >= 2 && s[n - 2] == '\r' && s[n - 1] == '\n') n -= 2;
    if (n != text.GetLength()) text = CString(s, n);
}

}  // namespace

std::vector<CInventoryRow> BuildInventoryRows(CCust& cust, LONGLONG& bookTotal, LONGLONG& valueTotal) {
    CRecList<CStockItem2>& list = cust.stockItems;
    std::vector<CInventoryRow> rows;
    CInventorySum bookSum, valueSum;
    int running = 1;
    auto numberText = [](int n) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%d", n);
        return CString(buf);
    };
    const INT_PTR n = list.GetSize();
    INT_PTR i = 0;
    while (i < n) {
        CStockItem2& r = *list[i];
        CInventoryRow row;
        row.listIndex = (int)i;
        if (r.kind == 1) {
            row.look = CInventoryRow::lookCategory;
            if (r.appraisedValue.amount != 0) {
                r.headingNumber = running;
                row.cells[0] = numberText(running++);
            } else {
                r.headingNumber = 0;
            }
            row.cells[1] = r.name;
            row.cells[2] = FormatAmount(r.bookValue.amount);
            row.cells[3] = FormatAmount(r.appraisedValue.amount);
            row.cells[4] = JoinLinesWithSlash(r.remarks);
            bookSum.Add(r.bookValue.amount);
            valueSum.Add(r.appraisedValue.amount);
            rows.push_back(row);
            ++i;
            continue;
        }
        if (r.isHeading) {
            row.look = CInventoryRow::lookCategory;
            INT_PTR end = i + 1;
            while (end < n && list[end]->kind == r.kind && !list[end]->isHeading) ++end;
            if (!r.headingToggle) {
                CInventorySum book, value;
                bool named = false;
                for (INT_PTR g = i + 1; g < end; ++g) {
                    book.Add(list[g]->bookValue.amount);
                    value.Add(AssetValuationSum(*list[g]));
                    if (!list[g]->name.IsEmpty()) named = true;
                    list[g]->headingNumber = 0;
                }
                if (named) {
                    r.headingNumber = running;
                    row.cells[0] = numberText(running++);
                } else {
                    r.headingNumber = 0;
                }
                row.cells[1] = "＋" + r.name;
                row.cells[2] = book.Text();
                row.cells[3] = value.Text();
                row.cells[4] = JoinLinesWithSlash(r.remarks);
                bookSum.Add(book);
                valueSum.Add(value);
                rows.push_back(row);
                i = end;
                continue;
            }
            row.openCategory = true;
            r.headingNumber = 0;
            row.cells[1] = "－" + r.name;
            row.cells[4] = JoinLinesWithSlash(r.remarks);
            rows.push_back(row);
            ++i;
            continue;
        }
        if (!r.name.IsEmpty()) {
            r.headingNumber = running;
            row.cells[0] = numberText(running++);
        } else {
            r.headingNumber = 0;
        }
        TrimTrailingLineEnds(r.remarks);
        const CInventorySum value = AssetValuationSum(r);
        row.cells[1] = "　" + r.name;
        row.cells[2] = FormatAmount(r.bookValue.amount);
        row.cells[3] = value.Text();
        row.cells[4] = JoinLinesWithSlash(r.remarks);
        bookSum.Add(r.bookValue.amount);
        valueSum.Add(value);
        rows.push_back(row);
        ++i;
    }
    CInventoryRow total;
    total.look = CInventoryRow::lookTotal;
    total.cells[1] = "合計";
    total.cells[2] = bookSum.Text();
    total.cells[3] = valueSum.Text();
    bookTotal = bookSum.Saturated();
    valueTotal = valueSum.Saturated();
    rows.push_back(total);
    return rows;
}

void NumberInventory(CCust& cust, LONGLONG& bookTotal, LONGLONG& valueTotal) {
    BuildInventoryRows(cust, bookTotal, valueTotal);
}

int CompareMultiByte(const char* a, const char* b) {
    const unsigned char* p = (const unsigned char*)(a ? a : "");
    const unsigned char* q = (const unsigned char*)(b ? b : "");
    for (;;) {
        if (!*p || !*q) return (*p ? 1 : 0) - (*q ? 1 : 0);
        unsigned cp = *p, cq = *q;
        if (SjisCharLength((const char*)p) == 2) {
            cp = (cp << 8) | p[1];
            p += 2;
        } else {
            ++p;
        }
        if (SjisCharLength((const char*)q) == 2) {
            cq = (cq << 8) | q[1];
            q += 2;
        } else {
            ++q;
        }
        if (cp != cq) return cp < cq ? -1 : 1;
    }
}

void SortAssets(CCust& cust, int firstIndex, int command) {
    CRecList<CStockItem2>& list = cust.stockItems;
    const int n = (int)list.GetSize();
    if (firstIndex < 0 || firstIndex >= n) return;
    const CStockItem2& start = *list[firstIndex];
    if (start.isHeading || start.name.IsEmpty()) return;
    int last = firstIndex;
    while (last + 1 < n && list[last + 1]->kind == start.kind && !list[last + 1]->isHeading &&
           !list[last + 1]->name.IsEmpty())
        ++last;
    if (last == firstIndex) return;
    std::function<bool(const CStockItem2*, const CStockItem2*)> before;
    switch (command) {
        case kSortAssetName:
            before = [](auto* x, auto* y) { return CompareMultiByte(x->name, y->name) < 0; };
            break;
        case kSortAssetBookAscending:
            before = [](auto* x, auto* y) { return x->bookValue.amount < y->bookValue.amount; };
            break;
        case kSortAssetBookDescending:
            before = [](auto* x, auto* y) { return x->bookValue.amount > y->bookValue.amount; };
            break;
        case kSortAssetValueAscending:
            before = [](auto* x, auto* y) { return AssetValuation(*x) < AssetValuation(*y); };
            break;
        case kSortAssetValueDescending:
            before = [](auto* x, auto* y) { return AssetValuation(*x) > AssetValuation(*y); };
            break;
        case kSortAssetComment:
            before = [](auto* x, auto* y) { return CompareMultiByte(x->remarks, y->remarks) < 0; };
            break;
        default:
            return;
    }
    std::vector<CStockItem2*> run;
    for (int i = firstIndex; i <= last; ++i) run.push_back(list[i]);
    std::stable_sort(run.begin(), run.end(), before);
    for (int i = firstIndex; i <= last; ++i) list.SetAt(i, run[(size_t)(i - firstIndex)]);
    cust.SetModified();
}
