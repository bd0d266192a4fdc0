/*
 * Prints the creditor lists that users lay out themselves: a table definition chosen by keyword is
 * checked, its rows are drawn from the case, and pages are written into the output. Row sources
 * walk one collection with a cursor the caller owns, so the same walk first counts rows for paging
 * and then prints them. A column provider chosen by row type expands the bracketed names in a
 * cell's text. One state object carries filters, numbers and sums; guarantor rows must be
 * collected before counting, and a page's footer comes after its items because it reads their
 * sums.
 */
#include "documents/keywords/UserList.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "common/Prefecture.h"
#include "common/TextConvert.h"
#include "core/MessageBox.h"
#include "documents/keywords/CreditorProceedings.h"
#include "documents/engine/MyTable.h"
#include "documents/engine/ReplaceDoc.h"
#include "masters/Masters.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Extra.h"
#include "model/HensaiPlan.h"
#include "model/Item.h"
#include "model/Person.h"
#include "model/Resche.h"
#include "model/SaiHome.h"
#include "model/StockItem.h"
#include "model/SeisanItem.h"
#include "model/Successor.h"

namespace {

// Steps over one whole multi-byte character, so that a second byte which happens to equal a
// bracket is not taken for one. A result of zero or less from MbCharLen counts as one byte, which
// keeps the scanning loops moving forward.
size_t CharLen(const std::string& s, size_t i) {
    int n = MbCharLen(s.c_str() + i);
    return n > 0 ? (size_t)n : 1;
}

// Border styles 0 to 4 of a definition as table-model codes; any other style draws no line.
int BorderCode(int style) {
    // The position in the array is the style, the number there is the code the table model gets:
    // style 2 becomes 17 and style 4 becomes 4. Both ends are tested because the style comes from
    // a user's definition.
    static const int kCodes[] = {0, 1, 17, 5, 4};
    return style >= 0 && style <= 4 ? kCodes[style] : 0;
}

// The stage is a three-bit number in bits 28 to 30, and stages 2, 3 and 6 count. Flags of
// 0x30000000 shift down to 3 and match; the mask with 7 drops bit 31, so it cannot disturb the
// number.
bool IsConciliationStage(DWORD flags) {
    DWORD stage = (flags >> 28) & 7;
    return stage == 2 || stage == 3 || stage == 6;
}

// "X xor invert".
bool Xor(bool x, BYTE invert) { return invert ? !x : x; }

// Moves the cursor before testing a claim, so the next call goes on behind the row returned here.
// Null means that the end of the claims was reached.
const CObject* NextCreditor(CUserListState& st, const CCust& c, CListPosition& pos) {
    const auto& claims = c.CreditList;
    while (pos.index < claims.GetSize()) {
        const int i = pos.index++;
        const CSaikens* s = claims[i];
        switch ((UserListRowType)st.rowType) {
            case UserListRowType::Creditors: {
                st.currentRowIndex = i;
                // Filter 0 takes each claim. Any other value keeps claims with a negative plan
                // amount or a negative recalculated principal; a claim without a plan is judged by
                // its principal alone.
                if (st.rowFilter == 0) return s;
                const CHensaiPlan* plan = c.FindHensaiPlanById(s->claimId);
                if ((plan && plan->amount < 0) || s->recalculatedPrincipal < 0) return s;
                break;
            }
            case UserListRowType::CreditorsByStage:
                if (Xor(IsConciliationStage(s->flags), st.invert)) return s;
                st.currentRowIndex = pos.index;
                break;
            default:  // by flags
                // A mask of 0 selects no claim at all, so a definition without a mask prints an
                // empty list. With several bits set, one matching bit is enough.
                if (st.flagMask != 0 && (s->flags & (DWORD)st.flagMask) != 0) return s;
                st.currentRowIndex = pos.index;
                break;
        }
    }
    return nullptr;
}

// Decides whether a debt item that is not excluded becomes a row. Filter 0 with invert set takes
// nothing, and an unknown filter takes nothing whatever invert says. Filter 1 has two meanings:
// with creditKind 0 it picks the 公租公課 items, and with kinds 1 and 2 it splits the items by the
// kind of creditor, where invert plays no part.
bool DebtItemTaken(const CUserListState& st, const CCust& c, const CItem& item) {
    switch (st.rowFilter) {
        case 0: return !st.invert;
        case 1: {
            if (st.creditKind == 0) return Xor(item.cause == "公租公課", st.invert);
            // These two groups leave the list before the creditor's name is looked at, so they
            // appear under neither kind 1 nor kind 2. The rest falls into exactly one of the two.
            if (item.claimClass == 1 && (item.subject == 0 || item.subject == 1)) return false;
            if (item.claimClass == 0 && item.subject == 3) return false;
            const CCredit* credit = c.FindCreditBySaikensId(item.claimId);
            const CString name = credit ? credit->officialName : CString();
            // Without a callback no creditor counts as a financial institution: kind 1 then lists
            // nothing and kind 2 lists whatever passed the class tests. An item whose creditor is
            // not found is asked about with an empty name.
            const bool financial = st.isFinancialInstitution && st.isFinancialInstitution(name);
            if (st.creditKind == 1) return financial;
            if (st.creditKind == 2) return !financial;
            return true;
        }
        case 2: return Xor(item.cause == "保証", st.invert);
        case 3: return Xor(item.cause == "公租公課" || item.cause == "保証", st.invert);
        case 4: return Xor(!item.guarantorName.IsEmpty(), st.invert);
        default: return false;
    }
}

// Filters 1 to 3 stand for Kubun 0 to 2, one less than the filter number, and filter 4 looks for
// an objection amount. Filters above 4 return before invert is applied, so inverting them still
// gives no rows. The totals row uses the same test, which keeps its sums in step with the rows.
bool RehabClaimTaken(BYTE filter, BYTE invert, const CSaiItem& claim) {
    switch (filter) {
        case 0: return !invert;
        case 1: return Xor(claim.Kubun == 0, invert);
        case 2: return Xor(claim.Kubun == 1, invert);
        case 3: return Xor(claim.Kubun == 2, invert);
        case 4: return Xor(claim.objectedAmount != 0, invert);
        default: return false;
    }
}

// Turns one filter number into a pair of class and subject. Filters 1 to 4 are class 0 with
// subjects 0 to 3, so filter 3 means subject 2; filters 5 and 6 are classes 1 and 2 with subjects
// 0 and 1. Filter 0 leaves out subject 1 of classes 1 and 2, and filters 8, 10 and 11 go by the
// lawsuit flag.
bool TrusteeRowTaken(BYTE filter, const CItem& item) {
    const bool general = item.claimClass == 0, other = item.claimClass == 1 || item.claimClass == 2;
    switch (filter) {
        case 0: return !(other && item.subject == 1);
        case 1: case 2: case 3: case 4: return general && item.subject == filter - 1;
        case 5: case 6: return other && item.subject == filter - 5;
        case 7: return (general && item.subject == 4) || (other && item.subject == 2);
        case 8: return item.hasLawsuit != 0;
        case 9: return true;
        case 10: return general && item.hasLawsuit != 0;
        case 11: return other && item.hasLawsuit != 0;
        default: return false;
    }
}

// The filter is the position in kKinds, 0 to 17, so new groups belong at the end or stored
// definitions change their meaning. A kind may stand in several groups: kind 3 is taken by filter
// 10 and by filter 17. The size test guards the array access, and a filter of 18 or more takes
// nothing.
bool AssetTaken(BYTE filter, int kind) {
    static const std::vector<int> kKinds[] = {
        {2},  {21, 22}, {23}, {13, 14}, {24}, {11, 12}, {15}, {17, 18}, {16},
        {20}, {3, 5},   {27, 28}, {4}, {29}, {30}, {31}, {25, 26, 255}, {3, 5, 10, 25, 31}};
    if (filter >= sizeof kKinds / sizeof kKinds[0]) return false;
    for (int k : kKinds[filter])
        if (k == kind) return true;
    return false;
}

// The text of a column with the field names of one provider. lookup answers a name (false: not
// one of its fields); tenThousand: the provider knows the "$" prefix; firstPrefixOnly: only one of
// "*" and "$" is looked for, on the first character.
using Lookup = std::function<bool(const std::string& name, bool tenThousand, CString& value)>;

// tail, when given, may rewrite the literal text after the last reference (only for a real row).
CString Expand(const CString& text, bool rowPresent, bool tenThousand, bool firstPrefixOnly, const Lookup& lookup,
               const std::function<void(std::string&)>& tail = {}) {
    // Copies the text piece by piece: literal text as it is, each bracketed name through lookup. A
    // name that lookup refuses is written back in its brackets, so a misspelt field shows up in
    // the printed document. Without a row the names vanish and the literal text stays. With 番号 at
    // 3 and x unknown, "[番号]/[x]" gives "3/[x]", and for an empty row it gives "/".
    const std::string& s = text.str();
    std::string out;
    size_t i = 0;
    while (i < s.size()) {
        size_t open = i;
        while (open < s.size() && s[open] != '[') open += CharLen(s, open);
        if (open >= s.size()) {
            // No further reference follows, so this is the literal end of the text, or the whole
            // text when it holds no bracket. The tail works on a copy and therefore cannot touch
            // values already written.
            std::string rest = s.substr(i);
            if (tail && rowPresent) tail(rest);
            out += rest;
            break;
        }
        out += s.substr(i, open - i);
        size_t close = open + 1;
        while (close < s.size() && s[close] != ']') close += CharLen(s, close);
        // An opening bracket without a closing one is ordinary text: it is copied with everything
        // behind it and the expansion ends. The tail is not run on such a remainder.
        if (open + 1 >= s.size() || close >= s.size()) {
            out += s.substr(open);
            break;
        }
        std::string name = s.substr(open + 1, close - open - 1);
        bool shortDate = false, manYen = false;
        // Takes the mark off the name when it stands in front and reports whether it did. Since
        // the name itself changes, each later test sees what the earlier one left, and the order
        // of the calls below matters.
        auto strip = [&](const char* mark) {
            const size_t n = std::strlen(mark);
            if (name.compare(0, n, mark) != 0) return false;
            name.erase(0, n);
            return true;
        };
        // Half-width and full-width marks count alike. When firstPrefixOnly is set, a name gets
        // one mark at most: in "[*$x]" the star is taken off and "$x" is looked up, dollar sign
        // included.
        if (strip("*") || strip("＊")) shortDate = true;
        else if (tenThousand && firstPrefixOnly && (strip("$") || strip("＄"))) manYen = true;
        // Here both marks may stand together, but only with the star first, because the star has
        // already been tried. "[*$x]" looks up x with both effects, while "[$*x]" looks up "*x".
        if (tenThousand && !firstPrefixOnly && (strip("$") || strip("＄"))) manYen = true;
        // A refused name is printed without the marks taken off above, so "[*foo]" comes back as
        // "[foo]".
        if (rowPresent) {
            CString v;
            if (lookup(name, manYen, v)) out += v.str();
            else out += "[" + name + "]";
        }
        // The short era form is applied to everything built so far, literal text and earlier
        // values included, and not just to the value of this name.
        if (shortDate) out = ShortEraDate(CString(out)).str();
        i = close + 1;
    }
    return CString(out);
}

// The division drops the remainder and rounds towards zero: 19,999 yen becomes 1 and -19,999
// becomes -1. It is done in 64 bits, so sums of several amounts can be passed in.
CString Amount(LONGLONG v, bool manYen) { return FormatAmount(manYen ? v / 10000 : v); }

// A month and the payment day of a plan, in the short era form (H30.3.31).
CString DueDate(int year, int month, const CString& payDay) {
    // The date stands on the first of the month because just the month matters here; the day comes
    // from payDay. For 月末 the last day of that month is worked out, 31 for March and 28 or 29 for
    // February. Any other payDay is text that is appended as it stands.
    CDate d(year, month, 1);
    CString s = FormatDate(d, 1);
    if (payDay == "月末") s += IntToTextOrEmpty(d.GetDaysInMonth()) + "日";
    else s += payDay;
    return ShortEraDate(s);
}

}  // namespace

// ---- definitions and pages ----

bool CheckUserListDefinition(const CMyTable& t, CString& reason) {
    // The header sets the number of columns for the whole table, and the driver walks that many in
    // each part. The tests run in order and the first one that fails gives the reason; reason is
    // left alone when the definition passes. The driver relies on this check when it reads
    // columnWidths by column without testing the size again.
    const int columns = t.header.columns;
    // A part without rows may have any number of columns, since nothing of it is written. The
    // continuation parts are tested just when their switch is on.
    auto narrow = [&](const CMySubTable& part, bool used) { return used && part.rows > 0 && part.columns < columns; };
    if (t.rowSource > 10) reason = "行の種類が正しくありません";
    else if (columns <= 0) reason = "見出しの列がありません";
    else if (narrow(t.footer, true) || narrow(t.item, true) || narrow(t.continuationHeader, t.hasContinuationHeader != 0) ||
             narrow(t.continuationFooter, t.hasContinuationFooter != 0))
        reason = "列の数が見出しより少ない部分があります";
    else if ((int)t.columnWidths.size() < columns) reason = "列幅の数が列の数より少なくなっています";
    else if (t.itemsPerPage < 0 || t.secondPageSize < 0 || t.minPageItems < 0) reason = "ページの件数が正しくありません";
    else if (t.itemsPerPage == 0 && (t.secondPageSize != 0 || t.shrinkLastPage != 0))
        reason = "１ページの件数が０です";
    else if (t.itemsPerPage > 0 && t.item.rows > 0 && t.header.rows == 0) reason = "見出しの行がありません";
    else if (t.rowSource == 4 && t.stageOption > 1) reason = "列の種類が正しくありません";
    else return true;
    return false;
}

// Clears bits 16 to 19 in the flags of each claim and leaves the other bits alone. The case is
// marked as modified just when a bit was really set, so printing a list does not make an unmarked
// case look changed.
bool ClearCorrectionMarks(CCust& cust) {
    bool cleared = false;
    for (INT_PTR i = 0; i < cust.CreditList.GetSize(); ++i) {
        DWORD& f = cust.CreditList[i]->flags;
        if (f & 0x000F0000) {
            f &= ~(DWORD)0x000F0000;
            cleared = true;
        }
    }
    if (cleared) cust.SetModified();
    return cleared;
}

// Computes how many pages the rows need from P slots on the first page and a second size Q.
// Without a page size there is one page, and zero rows still give one page, so that header and
// footer are printed.
int UserListPageCount(int rows, int P, int Q, bool fitLastPage) {
    (void)fitLastPage;
    if (P <= 0) return 1;
    // Here the later pages are larger than the first. With P 10 and Q 20, 25 rows leave 15 after
    // the first page; (15 + 19) / 20 is 1, so there are 2 pages.
    if (P < Q) return rows <= P ? 1 : 1 + (rows - P + Q - 1) / Q;
    int pages = rows == 0 ? 1 : (rows + P - 1) / P;
    // Here Q is the most rows the last page may hold. With P 10 and Q 5, 18 rows make 2 pages with
    // a remainder of 8, which is more than 5, so a third page is added. A full last page has
    // remainder 0 and adds none, and a Q of 0 sets no limit.
    if (Q != 0 && rows % P > Q) ++pages;
    return pages;
}

// Gives the number of item slots on page k, counted from 0. Slots without a row are filled by the
// driver, so the result may be larger than the rows left. The caller must ask only with
// itemsPerPage above 0, because the remainder below divides by it.
int UserListPageSlots(int k, int pages, int rows, const CMyTable& t) {
    (void)pages;
    const int P = t.itemsPerPage, Q = t.secondPageSize, R = t.minPageItems;
    int S = P;
    if (P < Q) {
        if (k > 0) S = Q;
    } else if (t.shrinkLastPage) {
        // Pages stay full while rows remain behind them. With 18 rows and P 10, page 0 has 10
        // slots and page 1 has 8; a remainder of 0 means a full page, not an empty one, and so
        // does a list without rows. The product is taken in 64 bits so a large page size cannot
        // overflow it.
        S = (long long)rows > (long long)(k + 1) * P ? P : (rows % P == 0 ? P : rows % P);
    }
    // The minimum counts just when the last page may shrink: with a remainder of 2 and a minimum
    // of 5 the page gets 5 slots, 3 of them fillers.
    if (t.shrinkLastPage && R != 0 && S < R) S = R;
    return S;
}

// ---- row sources ----

CUserListState::CUserListState() = default;
CUserListState::~CUserListState() = default;

// The state owns these rows, so any pointer NextUserListRow returned for the guarantor type is
// dead after this call.
void ClearGuarantorRows(CUserListState& st) { st.guarantorRows.clear(); }

// Makes one flat list of guarantors from the debt items, because the row source needs single rows
// while the items hold them nested. It must run before the first count or walk of guarantor rows.
// Clearing first lets it be called again without doubling the list, and without a case the list
// stays empty. Excluded items are not filtered out here and keep their place in the numbering.
void CollectGuarantorRows(CUserListState& st) {
    ClearGuarantorRows(st);
    if (!st.listCase) return;
    // An item can name one guarantor in its own fields and further ones in its list. The one from
    // the fields comes first and is skipped when its name is empty; those from the list are taken
    // as they are.
    auto add = [&](const CItem& item, const CString& number) {
        if (!item.guarantorName.IsEmpty()) {
            auto g = std::make_unique<CComaker>();
            g->name = item.guarantorName;
            g->reading = item.guarantorReading;
            g->postalCode = item.guarantorPostCode;
            g->address = item.guarantorAddress;
            g->relation = item.guarantorRelation;
            g->birthday = item.guarantorBirthDate;
            g->phone = item.guarantorPhone;
            g->fax = item.guarantorFax;
            g->remarks = item.guarantorRemarks;
            g->claimNumber = number;
            st.guarantorRows.push_back(std::move(g));
        }
        for (INT_PTR k = 0; k < item.guarantors.GetSize(); ++k) {
            auto g = std::make_unique<CComaker>();
            // The number is set after the copy, so that a claim number copied from the source
            // cannot replace it.
            g->CopyFrom(*item.guarantors[k]);
            g->claimNumber = number;
            st.guarantorRows.push_back(std::move(g));
        }
    };
    const auto& items = st.listCase->Bankruptcy.debtItems;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        const CItem& item = *items[i];
        const int n = (int)i + 1;
        CString number;
        // An item with sub-items counts as number 1 of its group. The third item is "3" on its
        // own, but "3-1" when it has sub-items.
        if (item.hasSubItems) number.Format("%d-1", n);
        else number.Format("%d", n);
        add(item, number);
        if (!item.hasSubItems) continue;
        for (INT_PTR j = 0; j < item.subItems.GetSize(); ++j) {
            CString sub;
            // The item itself has taken number 1, so the first sub-item is number 2: for the third
            // item the sub-items are "3-2", "3-3" and so on.
            sub.Format("%d-%d", n, (int)j + 2);
            add(*item.subItems[j], sub);
        }
    }
}

// Returns the next row that passes the filter and moves the cursor behind it, or null at the end
// or without a case. The cursor belongs to the caller, so counting and printing do not disturb
// each other, but currentRowIndex in the state changes as a side effect. The real type of the
// returned object follows from rowType, and GetUserListColumn casts by the same rule; both
// switches must be changed together.
const CObject* NextUserListRow(CUserListState& st, CListPosition& pos) {
    const CCust* c = st.listCase;
    if (!c) return nullptr;
    switch ((UserListRowType)st.rowType) {
        case UserListRowType::Creditors:
        case UserListRowType::CreditorsByStage:
        case UserListRowType::CreditorsByFlags: return NextCreditor(st, *c, pos);
        case UserListRowType::DebtItems: {
            const auto& items = c->Bankruptcy.debtItems;
            while (pos.index < items.GetSize()) {
                const CItem* item = items[pos.index++];
                // Holds the item's place in the full list counted from 1, because the cursor has
                // already moved on. Items that the filter drops are counted too, so this can run
                // ahead of the printed row number.
                st.currentRowIndex = pos.index;
                if (item->excluded == 0 && DebtItemTaken(st, *c, *item)) return item;
            }
            return nullptr;
        }
        case UserListRowType::RehabClaims: {
            const auto& claims = c->Reschedule.claims;
            while (pos.index < claims.GetSize()) {
                const CSaiItem* claim = claims[pos.index++];
                // The place in the full list of claims, deleted and filtered ones included. It is
                // what 番号 prints in the claim columns, while 行番号 prints the running number of the
                // row.
                st.currentRowIndex = pos.index;
                if (claim->deleted == 0 && RehabClaimTaken(st.rowFilter, st.invert, *claim)) return claim;
            }
            return nullptr;
        }
        case UserListRowType::TrusteeClaims: {
            const auto& items = c->Bankruptcy.debtItems;
            st.currentRowIndex = pos.index;
            while (pos.index < items.GetSize()) {
                const CItem* item = items[pos.index];
                const CItem* row = nullptr;
                // A sub position of 0 is the item itself and k is its sub-item k - 1. An item with
                // two sub-items gives three steps: sub 0 the item, sub 1 the first, sub 2 the
                // second, after which the cursor goes to the next item.
                if (pos.sub == 0) {
                    row = item;
                } else if (pos.sub - 1 < item->subItems.GetSize()) {
                    row = item->subItems[pos.sub - 1];
                }
                // Sub-items follow their item (not with filter 9); then the next item.
                if (row && st.rowFilter != 9 && item->hasSubItems && pos.sub < item->subItems.GetSize()) {
                    ++pos.sub;
                } else {
                    // The cursor moves before the row is tested below, so a row that is excluded
                    // or filtered out is passed over and cannot be met again. The test is made for
                    // each row on its own: sub-items of an excluded item can still be listed.
                    ++pos.index;
                    pos.sub = 0;
                }
                if (row && row->excluded == 0 && TrusteeRowTaken(st.rowFilter, *row)) return row;
            }
            return nullptr;
        }
        case UserListRowType::BankruptcyAssets: {
            const auto& assets = c->stockItems;
            while (pos.index < assets.GetSize()) {
                const CStockItem2* a = assets[pos.index++];
                st.currentRowIndex = pos.index;
                // Headings and assets without a name are no rows, whichever group the filter asks
                // for.
                if (!a->isHeading && !a->name.IsEmpty() && AssetTaken(st.rowFilter, a->kind)) return a;
            }
            return nullptr;
        }
        case UserListRowType::SuccessFees: {
            // Fees have no filter and leave currentRowIndex alone, and the cost items below work
            // the same way.
            const auto& fees = c->FeeCalc.successFees;
            return pos.index < fees.GetSize() ? fees[pos.index++] : nullptr;
        }
        case UserListRowType::CostItems: {
            const auto& items = c->FeeCalc.costItems;
            return pos.index < items.GetSize() ? items[pos.index++] : nullptr;
        }
        case UserListRowType::Guarantors:
            // The pointer is lent from the state's own list, so it is good until that list is
            // cleared or collected again.
            return pos.index < (int)st.guarantorRows.size() ? st.guarantorRows[(size_t)pos.index++].get() : nullptr;
        case UserListRowType::PropertyItems: {
            const auto& items = c->Reschedule.liquidationItems;
            while (pos.index < items.GetSize()) {
                const CSeisanItem* item = items[pos.index++];
                // The filter counts from 0 and the kind from 1: filter 0 takes kind 1 and filter
                // 14 takes kind 15. Kind 0 and kinds of 16 or more are never listed.
                if (item->kindCode < 16 && item->kindCode != 0 && item->kindCode == st.rowFilter + 1) {
                    st.currentRowIndex = pos.index;
                    return item;
                }
            }
            return nullptr;
        }
        default: return nullptr;
    }
}

// Walks the whole row source with a cursor of its own and puts currentRowIndex back, so that the
// printing walk starts from an unchanged state. The paging depends on this count, so it has to use
// the same filters as the printing.
int CountUserListRows(CUserListState& st) {
    CListPosition pos;
    int n = 0;
    const int saved = st.currentRowIndex;
    while (NextUserListRow(st, pos)) ++n;
    st.currentRowIndex = saved;
    return n;
}

// ---- column providers ----

namespace {

// The creditor's address fields and its head office's, which several providers share.
bool CreditorRecordField(const CString& n, const CCredit& cr, CString& v) {
    // Returns false for a name it does not know, which lets the provider go on to its own names.
    // Providers call this first, so a name listed here hides the same name further down in them.
    if (n == "会社名") v = cr.shortName;
    else if (n == "正式名称") v = cr.officialName;
    else if (n == "支店名") v = cr.branchName;
    else if (n == "郵便番号") v = cr.postalCode;
    else if (n == "住所１") v = cr.address1;
    else if (n == "住所２") v = cr.address2;
    else if (n == "所在地") v = StripPrefecture(cr.address1);
    else if (n == "電話番号") v = cr.phone;
    else if (n == "ＦＡＸ番号") v = cr.fax;
    else if (n == "本店名" || n == "本店住所" || n == "代表者名" || n == "本店郵便番号" || n == "登録番号") {
        // The head office is looked up just when one of its five names is asked for. If none is
        // found the blank record answers, so the name counts as known and prints nothing instead
        // of coming back in brackets.
        static const CHonten empty;
        CMasters& m = Masters();
        const CHonten* found = m.honten.FindHonten(GetCreditHontenId(cr, m.credits));
        const CHonten& h = found ? *found : empty;
        v = n == "本店名" ? h.name : n == "本店住所" ? h.address : n == "代表者名" ? h.representative
            : n == "本店郵便番号" ? h.postalCode : h.registrationNumber;
    } else return false;
    return true;
}

// The claim's amounts as the creditor rows write them.
bool ClaimAmountField(const CString& n, const CSaikens& s, bool man, CString& v) {
    // 現在額 takes the first amount that is not 0, in the order recalculated, claimed, heard: with 0,
    // 500,000 and 600,000 it shows 500,000. It ignores the ten-thousand mark, which the other
    // amounts here obey.
    if (n == "担当者名") v = s.contactPerson;
    else if (n == "聞取り債権額") v = Amount(s.heardAmount, man);
    else if (n == "債権者主張元本額") v = Amount(s.claimedPrincipal, man);
    else if (n == "再計算元本額") v = Amount(s.recalculatedPrincipal, man);
    else if (n == "再計算未払い利息") v = Amount(s.unpaidInterest, man);
    else if (n == "現在額")
        v = FormatAmountInt(s.recalculatedPrincipal ? s.recalculatedPrincipal
                                                    : (s.claimedPrincipal ? s.claimedPrincipal : s.heardAmount));
    else return false;
    return true;
}

}  // namespace

// Expands a cell for the plain creditor rows, reading the creditor data stored in the claim
// itself. It tells Expand that a row is present even for a filler, whose empty record then prints
// labels and blank values. The plan is found by claim id and may be missing, so each field that
// needs it has an answer for that case.
CString GetCreditorColumn(const CUserListState& st, const CString& columnText, const CSaikens& s) {
    const CCredit& cr = s.credit;
    const CCust* cust = st.listCase;
    const CHensaiPlan* plan = cust ? cust->FindHensaiPlanById(s.claimId) : nullptr;
    return Expand(columnText, true, true, true, [&](const std::string& name, bool man, CString& v) {
        const CString n(name);
        if (CreditorRecordField(n, cr, v) || ClaimAmountField(n, s, man, v)) return true;
        if (n == "番号") v = IntToTextOrEmpty(st.rowNumber);
        else if (n == "和解額") v = Amount(plan ? plan->amount : s.recalculatedPrincipal, man);
        else if (n == "経済的利益")
            v = Amount((LONGLONG)s.claimedPrincipal - (plan ? plan->amount : s.recalculatedPrincipal), man);
        else if (n == "和解状況") {
            // The position is the plan's state, 0 to 3. State 4 prints the plan's own text, and
            // higher states leave the cell empty.
            static const char* const kStates[] = {"和解未申込", "和解成立", "和解不要", "和解申込中"};
            if (!plan) v = "和解案未作成";
            else if (plan->state <= 3) v = kStates[plan->state];
            else if (plan->state == 4) v = plan->stateText;
        } else if (n == "判定") v = s.rating;
        else if (n == "最初の借入日" || n == "最初の借入額") {
            // Compares the first line of each history, not each line, and so relies on the first
            // line being the earliest of its history. On equal dates the history that comes first
            // in the list wins.
            const CTorihiki* first = nullptr;
            for (INT_PTR i = 0; i < s.loans.GetSize(); ++i) {
                const auto& lines = s.loans[i]->lines;  // a history without lines adds nothing
                if (lines.GetSize() > 0 && (!first || lines[0]->date.GetTime() < first->date.GetTime())) first = lines[0];
            }
            if (n == "最初の借入額") {
                if (first) v = FormatAmountInt(first->amount);
            } else if (!first) {
                // With no lines at all the date prints as blank places around 年 and 月, while the
                // amount stays empty.
                v = "   年  月";
            } else {
                CTime t = first->date;
                v = AbbreviateEraLetters(FormatDate(CDate(t.GetYear(), t.GetMonth(), t.GetDay()), 1));
            }
        } else if (n == "保証人の有無") v = s.guarantors.GetSize() > 0 ? "有" : "無";
        else if (n == "銀行名") v = s.account.BankName;
        else if (n == "銀行支店名") {
            // The 4 is the byte length of 支店 at two bytes a character. A name that ends in the
            // word loses it, so a template can write 支店 itself without doubling it.
            v = s.account.SubName;
            if (v.GetLength() >= 4 && v.Right(4) == "支店") v = v.Left(v.GetLength() - 4);
        } else if (n == "口座種別") v = s.account.Kind;
        else if (n == "口座番号") v = s.account.Number;
        else if (n == "口座名義") v = s.account.Meigi;
        else if (n == "弁済方法") v = !plan ? "未定" : (plan->times > 0 ? "分割" : "一括");
        else if (n == "支払回数") {
            if (!plan) v = "未定";
            else if (plan->times <= 0) v = "一括";
            else v.Format("%d回", plan->times);
        } else if (n == "初回期日" || n == "最終期日") {
            // Due dates are worked out as a running month number, year times 12 plus month less 1,
            // so that year ends need no special care. For a start in November 2018 and 6 monthly
            // amounts the last offset is 5: 2018 * 12 + 10 + 5 is 24231, which is year 2019,
            // remainder 3, hence April. A plan without monthly amounts would give offset -1, which
            // is raised to 0.
            if (plan) {
                long long offset = n == "初回期日" ? 0 : (long long)plan->monthAmounts.GetSize() - 1;
                long long index = (long long)plan->startYear * 12 + (plan->startMonth - 1) + (offset < 0 ? 0 : offset);
                v = DueDate((int)(index / 12), (int)(index % 12) + 1, s.payDay);
            }
        } else if (n == "初回額") {
            // A plan with times of 0 or less is a lump sum, so its first payment is the down
            // payment; otherwise it is the first monthly amount.
            if (plan && plan->times <= 0) v = FormatAmountInt(plan->downPayment);
            else if (plan && plan->monthAmounts.GetSize() > 0) v = FormatAmountInt(plan->monthAmounts[0]);
        } else if (n == "返済期日") v = "毎月 " + s.payDay;
        else if (n == "返済額") {
            // The second month is shown as the regular instalment, since the first and the last
            // month have fields of their own. A plan with fewer than two months leaves it empty,
            // and 最終額 follows the same rule.
            if (plan && plan->monthAmounts.GetSize() >= 2) v = FormatAmountInt(plan->monthAmounts[1]);
        } else if (n == "最終額") {
            if (plan && plan->monthAmounts.GetSize() >= 2) v = FormatAmountInt(plan->monthAmounts[plan->monthAmounts.GetSize() - 1]);
        } else if (n == "初回借入日付" || n == "当初借入金額" || n == "最後の返済日" || n == "最後の返済額" ||
                   n == "最後の借入日" || n == "最後の借入額") {
            const bool earliest = n == "初回借入日付" || n == "当初借入金額";
            const bool repayment = n == "最後の返済日" || n == "最後の返済額";
            // One search serves six fields: earliest borrowing, latest repayment or latest
            // borrowing. It goes through each line of each history, so their order does not matter
            // here. On equal dates the line met first is kept, because both comparisons are
            // strict.
            const CTorihiki* found = nullptr;
            for (INT_PTR i = 0; i < s.loans.GetSize(); ++i) {
                const auto& lines = s.loans[i]->lines;
                for (INT_PTR k = 0; k < lines.GetSize(); ++k) {
                    const CTorihiki* l = lines[k];
                    const int kind = earliest ? CTorihiki::kindBorrowing : (repayment ? CTorihiki::kindRepayment : CTorihiki::kindBorrowing);
                    if (l->kind != kind) continue;
                    if (earliest ? (!found || l->date.GetTime() < found->date.GetTime())
                                 : (!found || l->date.GetTime() > found->date.GetTime()))
                        found = l;
                }
            }
            const bool dateField = n == "初回借入日付" || n == "最後の返済日" || n == "最後の借入日";
            // Without a matching line a date field stays empty, while an amount field is formatted
            // from 0.
            if (dateField) v = found ? FormatDateTime(found->date.GetTime(), 1) : CString();
            else v = FormatAmountInt(found ? found->amount : 0);
        } else if (n == "過払入金日") {
            // The receipt date is stored as text. When it cannot be read as a date, the text is
            // printed as the user entered it.
            CDate d(0, 0, 0);
            v = ReadStoredDate(s.overpaymentReceipt, d) ? FormatDate(d) : s.overpaymentReceipt;
        } else if (n == "受任通知発送日") {
            // A time of 0 or less means that no sending date is recorded, and the cell stays
            // empty.
            if (s.noticeSentAt.GetTime() > 0) v = FormatDateTime(s.noticeSentAt.GetTime(), 1);
        } else {
            return false;
        }
        return true;
    });
}

// Expands a cell for the creditor rows chosen by stage. Unlike the plain creditor rows it takes
// the creditor from the case by claim id and falls back to a blank record. The ten-thousand mark
// is not known here, so "$" stays part of the name and such a reference comes back in brackets.
CString GetCreditorCaseColumn(const CUserListState& st, const CString& columnText, const CSaikens& s) {
    static const CCredit noCredit;
    const CCust* cust = st.listCase;
    const CCredit* found = cust ? cust->FindCreditBySaikensId(s.claimId) : nullptr;
    const CCredit& cr = found ? *found : noCredit;
    return Expand(columnText, true, false, false, [&](const std::string& name, bool, CString& v) {
        const CString n(name);
        if (CreditorRecordField(n, cr, v) || ClaimAmountField(n, s, false, v)) return true;
        const CComaker* g = s.guarantors.GetSize() > 0 ? s.guarantors[0] : nullptr;
        const char kNone[] = "　　　　　";
        // Wrapped in a function so the court is looked up just when a court field is asked for. A
        // court id of 0 and an id that is not found both give the blank court, so the fields print
        // empty.
        auto court = [&]() -> const CCourt& {
            static const CCourt empty;
            const CCourt* c = s.courtId ? Masters().courts.FindCourt(s.courtId) : nullptr;
            return c ? *c : empty;
        };
        if (n == "当初契約日") {
            // Takes the first line of the first history, without comparing it with the other
            // histories. If there is none, blank places for a date are printed instead.
            const bool any = s.loans.GetSize() > 0 && s.loans[0]->lines.GetSize() > 0;
            v = any ? FormatDateTime(s.loans[0]->lines[0]->date.GetTime(), 1) : CString("　・　　・　　");
        } else if (n == "保証人氏名") v = g ? g->name : CString(kNone);
        else if (n == "保証人住所") v = g ? g->address : CString(kNone);
        else if (n == "保証人関係") v = g ? g->relation : CString(kNone);
        else if (n == "裁判所名") v = court().name;
        else if (n == "裁判所住所１") v = court().address;
        else if (n == "裁判所住所２") v = court().building;
        else if (n == "裁判所郵便番号") v = court().postalCode;
        else if (n == "裁判所電話番号") v = court().phone;
        else if (n == "担当部署") v = s.courtSection;
        else if (n == "事件番号") v = s.caseNumber;
        else if (n == "再計算の有無") v = (s.flags & 0x10) ? "済み" : "";
        else if (n == "番号") v = IntToTextOrEmpty(st.rowNumber);
        else return false;
        return true;
    });
}

// Removes the first occurrence of the word, then one of each kind of separator, wherever it stands
// in the text. Taking 借入 out of "借入・購入" leaves "・購入" and then "購入". The separators go even when
// the word was not found. CauseLetters relies on this to see whether any real text is left over.
void RemoveWordAndSeparators(CString& text, const char* word) {
    auto removeFirst = [&](const char* w) {
        if (!w || !*w) return;
        const int at = text.Find(w);
        if (at >= 0) text = text.Left(at) + text.Mid(at + (int)std::strlen(w));
    };
    removeFirst(word);
    for (const char* sep : {" ", "　", "，", ",", "・", "･"}) removeFirst(sep);
}

namespace {

bool Has(const CString& text, const char* word) { return text.Find(word) >= 0; }
bool HasAny(const CString& text, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (Has(text, w)) return true;
    return false;
}

// Gives one letter for each kind of cause found, A for borrowing, B for purchase, C for guarantee,
// and takes the words it has recognised out of a copy. "借入・保証" gives A, loses 借入 and the dot, then
// gives C and is empty, so the result is "A･C".
CString CauseLetters(const CString& cause) {
    CString copy = cause, result;
    auto append = [&](const char* letter) {
        if (!result.IsEmpty()) result += "･";
        result += letter;
    };
    if (HasAny(copy, {"借入", "住宅ローン"})) {
        append("A");
        // The longer forms come first. If 借入 were removed before 借入れ, a lone れ would remain and
        // wrongly add a D at the end.
        for (const char* w : {"現金の借入れ", "現金の借入", "借入れ", "借り入れ", "借入", "住宅ローン"}) RemoveWordAndSeparators(copy, w);
    }
    if (HasAny(copy, {"購入", "クレジット"})) {
        append("B");
        for (const char* w : {"物品購入", "購入", "クレジット"}) RemoveWordAndSeparators(copy, w);
    }
    if (Has(copy, "保証")) {
        append("C");
        RemoveWordAndSeparators(copy, "保証");
    }
    // Whatever no step above recognised counts as another cause. The test needs the copy to be
    // really empty, which is why separators are removed along with the words.
    if (!copy.IsEmpty()) append("D");
    return result;
}

// Collects a code for each table entry the text matches, in table order and not in the order of
// the text; an entry may have a second word. A text with 交際 and 生活費 gives "ﾛ･ﾊ". Text without a
// match gives ﾄ, and empty text gives nothing.
CString WakayamaLetters(const CString& use) {
    if (use.IsEmpty()) return CString();
    static const struct {
        const char* words[2];
        const char* code;
    } kCodes[] = {{{"購入", nullptr}, "ｲ"}, {{"生活費", nullptr}, "ﾛ"}, {{"飲食", "交際"}, "ﾊ"},
                  {{"返済", nullptr}, "ﾆ"}, {{"保証", nullptr}, "ﾎ"}, {{"住宅", nullptr}, "ﾍ"}};
    CString result;
    for (const auto& c : kCodes) {
        if (!Has(use, c.words[0]) && !(c.words[1] && Has(use, c.words[1]))) continue;
        if (!result.IsEmpty()) result += "･";
        result += c.code;
    }
    return result.IsEmpty() ? CString("ﾄ") : result;
}

// The first of the words the text holds gives its code; none gives fallback.
CString CodeByWords(const CString& text, std::initializer_list<std::pair<std::initializer_list<const char*>, const char*>> codes,
                    const CString& fallback) {
    // Empty text gives an empty cell and not the fallback, so an item without an entry is not
    // coded as other. The order of the table decides, not the order in the text: with 生活費 listed
    // ahead of 返済, "返済と生活費" gets the code for 生活費.
    if (text.IsEmpty()) return CString();
    for (const auto& [words, code] : codes)
        if (HasAny(text, words)) return code;
    return fallback;
}

CString CheckBox(bool on, const char* label) { return CString(on ? "■" : "□") + label; }

}  // namespace

// Expands a cell for a debt item. The creditor and the claim are found through the item's claim
// id; without them the creditor fields are blank and the fields taken from the claim stay empty. A
// filler passes an empty item, so yes-or-no fields still print their answer for empty data, such
// as 無 for 保証人の有無.
CString GetDebtItemColumn(const CUserListState& st, const CString& columnText, const CItem& item) {
    static const CCredit noCredit;
    const CCust* cust = st.listCase;
    const CCredit* found = cust ? cust->FindCreditBySaikensId(item.claimId) : nullptr;
    const CCredit& cr = found ? *found : noCredit;
    const CSaikens* claim = cust ? cust->FindSaikensById(item.claimId) : nullptr;
    return Expand(columnText, true, false, false, [&](const std::string& name, bool, CString& v) {
        const CString n(name);
        if (CreditorRecordField(n, cr, v)) return true;
        const CString& use = item.purpose;
        const CString& cause = item.cause;
        const CString& security = item.security;
        // The two lists belong together by position: the first holds the word searched for in the
        // item's purpose, the second the label in the field name and beside the box. They differ
        // in 名義貸, which is cut short so that it also matches 名義貸し. The loop at the end of this
        // function counts on 9 entries in both.
        static const char* const kUses[] = {"購入", "生活費", "事業資金", "接待費", "飲食費", "債務返済", "保証", "名義貸", "遊興費"};
        static const char* const kLabels[] = {"購入", "生活費", "事業資金", "接待費", "飲食費", "債務返済", "保証", "名義貸し", "遊興費"};
        if (n == "初回借入日付") v = item.borrowDate;
        else if (n == "原因") v = cause;
        else if (n == "当初借入金額") v = FormatAmountInt(item.initialAmount);
        else if (n == "借入総額") v = FormatAmountInt(item.totalBorrowed);
        else if (n == "月々の返済額") v = FormatAmountInt(item.monthlyRepayment);
        else if (n == "最後の返済日") v = item.lastRepaymentDate;
        else if (n == "最後の借入日") v = item.lastBorrowDate;
        else if (n == "最後の返済額") v = item.lastRepaymentAmount;
        else if (n == "最後の借入額") v = item.lastBorrowAmount;
        else if (n == "現在の金額") v = FormatAmountInt(item.currentAmount);
        else if (n == "使途") v = use;
        else if (n == "担保の有無") v = security.IsEmpty() || security == "無" || security == "無し" || security == "なし" ? "無" : "有";
        else if (n == "担保の種類") {
            // The text may be 有 with the kind in half-width brackets, so "有(不動産)" gives 不動産, and 有
            // without brackets gives nothing. Text starting with 無 gives nothing either, and any
            // other text is taken to be the kind itself.
            const std::string& t = security.str();
            if (t.compare(0, CString("有").str().size(), CString("有").str()) == 0) {
                const int open = security.Find('('), close = security.Find(')');
                if (open >= 0 && close > open) v = security.Mid(open + 1, close - open - 1);
            } else if (t.compare(0, CString("無").str().size(), CString("無").str()) != 0) {
                v = security;
            }
        } else if (n == "担保") v = security;
        else if (n == "原因記号") v = CauseLetters(cause);
        else if (n == "原因記号名古屋") {
            // The order of the tests settles causes that hold several words: a guarantee for a
            // borrowing has both 保証 and 借入 and gets Ｄ, because 保証 is tested first.
            v = Has(cause, "保証") ? "Ｄ" : HasAny(cause, {"購入", "クレジット"}) ? "Ｂ" : Has(cause, "借入") ? "Ａ"
                : HasAny(cause, {"飲酒", "飲食"}) ? CString("Ｃ") : "Ｅ（" + cause + "）";
        } else if (n == "使途記号") v = CodeByWords(use, {{{"生活費"}, "ア"}, {{"返済"}, "イ"}, {{"購入"}, "ウ"}}, "エ");
        else if (n == "使途記号名古屋")
            v = CodeByWords(use, {{{"生活費"}, "ア"}, {{"返済"}, "イ"}, {{"遊興"}, "ウ"}, {{"購入"}, "エ"}, {{"保証"}, "オ"}},
                            "カ（" + use + "）");
        else if (n == "使途記号和歌山") v = WakayamaLetters(use);
        else if (n == "使途番号")
            v = CodeByWords(use, {{{"生活費"}, "１"}, {{"遊興"}, "２"}, {{"購入"}, "３"}, {{"返済"}, "４"}, {{"保証"}, "５"}}, use);
        else if (n == "使途番号八王子")
            v = CodeByWords(use, {{{"生活費"}, "２"}, {{"遊興"}, "１"}, {{"購入"}, "３"}, {{"返済"}, "４"}, {{"保証"}, "５"}}, use);
        else if (n == "使途番号徳島")
            v = CodeByWords(use, {{{"生活費"}, "１"}, {{"遊興"}, "２"}, {{"返済"}, "３"}, {{"保証"}, "４"}}, "５");
        else if (n == "使途番号徳島その他") {
            // Tests the same four words as 使途番号徳島 above, so the text appears exactly when that
            // field gives its fallback ５. A word added to one list has to be added to the other.
            if (!use.IsEmpty() && !HasAny(use, {"生活費", "遊興", "返済", "保証"})) v = use;
        } else if (n == "原因番号")
            v = CodeByWords(cause, {{{"借入", "貸付"}, "１"}, {{"購入", "クレジット", "立替"}, "２"}, {{"保証"}, "３"}}, "４");
        else if (n == "原因番号その他") {
            if (!item.kindText.IsEmpty() && !HasAny(item.kindText, {"借入", "貸付", "保証", "購入", "クレジット", "立替"})) v = item.kindText;
        } else if (n == "保証人の有無") v = item.guarantorName.IsEmpty() ? "無" : "有";
        else if (n == "保証人氏名") v = item.GetGuarantorNames();
        else if (n == "保証人住所") v = item.guarantorAddress;
        else if (n == "保証人郵便番号") v = item.guarantorPostCode;
        else if (n == "保証人債権者番号") {
            if (cust) {
                // Numbers the item among the debt items that are neither excluded nor 公租公課. With
                // such a tax item in second place, the third item gets number 2. The item is
                // recognised by its address, so it must be the object in the case's own list; a
                // sub-item or a filler is not found and the cell stays empty.
                const auto& items = cust->Bankruptcy.debtItems;
                int before = 0;
                for (INT_PTR i = 0; i < items.GetSize(); ++i) {
                    if (items[i] == &item) {
                        v = IntToText(before + 1);
                        break;
                    }
                    if (items[i]->excluded == 0 && items[i]->cause != "公租公課") ++before;
                }
            }
        } else if (n == "保証人の備考") v = item.guarantorRemarks;
        else if (n == "保証人関係") v = item.guarantorRelation;
        else if (n == "滞納年度") v = item.fiscalYear;
        else if (n == "納期限") v = item.dueDate;
        else if (n == "備考") v = item.remarks;
        else if (n == "公租公課の種類") v = item.kindText;
        else if (n == "番号") v = IntToTextOrEmpty(st.rowNumber);
        else if (n == "差押の有無") v = item.seized ? "有" : "無";
        else if (n == "受任通知発送日") {
            if (claim && claim->noticeSentAt.GetTime() > 0) v = FormatDateTime(claim->noticeSentAt.GetTime(), 1);
        } else if (n == "債権者主張金額") {
            if (claim) v = FormatAmountInt(claim->claimedPrincipal);
        } else if (n == "再計算金額") {
            if (claim) v = FormatAmountInt(claim->recalculatedPrincipal);
        } else if (n == "□その他") {
            // The box is ticked when the purpose has text but none of the nine search words. The
            // text itself is printed between the brackets in either case.
            bool none = true;
            for (const char* w : kUses) none = none && !Has(use, w);
            v = CheckBox(!use.IsEmpty() && none, " その他（") + use + "）";
        } else if (n == "□原因金沢") {
            // The first three boxes are independent, so a cause with several words ticks several
            // of them. The fourth is ticked just when the cause has text that matches none of the
            // words the first three look for, so both word lists must be kept the same.
            v = CheckBox(HasAny(cause, {"借入", "貸付"}), "借　入\r\n") + CheckBox(Has(cause, "保証"), "保　証\r\n") +
                CheckBox(HasAny(cause, {"購入", "クレジット", "立替"}), "購　入\r\n");
            v += cause.IsEmpty() || HasAny(cause, {"借入", "貸付", "保証", "購入", "クレジット", "立替"})
                     ? CString("□その他\r\n（　　　）")
                     : "■その他\r\n（" + cause + "）";
        } else if (n == "□保証人無有") v = item.guarantorName.IsEmpty() ? "■無\r\n\r\n□有" : "□無\r\n\r\n■有";
        else if (n == "■保証人無有") v = item.guarantorName.IsEmpty() ? "■無\r\n□有" : "□無\r\n■有";
        else if (n == "□保証人有無") v = item.guarantorName.IsEmpty() ? "■無□有" : "□無■有";
        else if (n == "□差押無有") v = item.seized == 0 ? "■無□有" : "□無■有";
        else if (n == "□担保無有") v = security == "無" ? "■無□有" : "□無■有";
        else {
            // These field names are built from a box and a label, so they are compared in a loop
            // after the fixed names have failed. 9 is the length of both lists above.
            for (int k = 0; k < 9; ++k) {
                if (n == CString("□") + kLabels[k]) {
                    v = CheckBox(Has(use, kUses[k]), " ") + kLabels[k];
                    return true;
                }
            }
            return false;
        }
        return true;
    });
}

// Expands a cell for a rehabilitation claim. A null claim is a filler: Expand then calls neither
// the lookup nor the tail, which is why both may use the claim without testing it. The creditor
// and the housing-loan entry are found through the claim id and can be missing.
CString GetRehabClaimColumn(const CUserListState& st, const CString& columnText, const CSaiItem* claim, int listPosition,
                            int rowNumber) {
    static const CCredit noCredit;
    const CCust* c = st.listCase;
    const CCredit* found = claim && c ? c->FindCreditBySaikensId(claim->claimId) : nullptr;
    const CCredit& cr = found ? *found : noCredit;
    // The claim's entry as the housing-loan list shows it.
    const CSaiHome* home = claim && c ? HomeLoanOf(c->Reschedule, claim->claimId) : nullptr;
    // Ticks boxes that the template has written as plain text after its last reference. Just the
    // box character is exchanged and the label stays, and for each marker the first occurrence is
    // changed. A marker that stands ahead of a reference is not seen here, because Expand passes
    // on nothing but the closing text.
    auto marks = [&](std::string& rest) {
        const std::pair<const char*, bool> markers[] = {{"□引直し計算済", (claim->checkFlags & 1) != 0},
                                                        {"□利息制限法内取引", (claim->checkFlags & 2) != 0},
                                                        {"□別紙記載のとおり", claim->Kubun != 0}};
        for (const auto& [marker, on] : markers) {
            CString text(rest);
            const int at = text.Find(marker);
            if (!on || at < 0) continue;
            rest.replace((size_t)at, CString("□").str().size(), CString("■").str());
        }
    };
    return Expand(columnText, claim != nullptr, false, false, [&](const std::string& name, bool, CString& v) {
        const CString n(name);
        if (CreditorRecordField(n, cr, v)) return true;
        const CSaiItem& s = *claim;
        // Kubun 2 rows fill the 別除権 amounts and Kubun 1 rows with JutakuBetsujo set fill the 抵当
        // amounts, so a claim shows one group at most and the other stays empty. The shortfall
        // fields widen to 64 bits before subtracting.
        const bool secured = s.Kubun == 2, housingSecured = s.Kubun == 1 && s.JutakuBetsujo != 0;
        // The objection covers the whole claim when both amounts are equal. It decides between the
        // two objection boxes below, so exactly one of them is ticked.
        const bool all = s.Igiari == s.Val;
        if (n == "債権の種類") v = s.Kind;
        else if (n == "債権の金額") v = FormatAmountInt(s.Val);
        else if (n == "元本額") v = FormatAmountInt(s.Ganpon);
        else if (n == "未払利息の額") v = FormatAmountInt(s.Songai);
        else if (n == "以後の債権") v = s.OtherVal;
        else if (n == "認否") v = s.Ninpi == 0 ? "認否保留" : "";
        else if (n == "異議額") v = FormatAmountInt(s.Igiari);
        else if (n == "異議無額") v = FormatAmountInt(AcknowledgedAmount(s));
        else if (n == "備考")  // a filing a later one replaces says so, as on the claims list
            v = st.listCase && IsSupersededFiling(st.listCase->Reschedule, s) ? CString(FiledAgainRemark) : s.Comment;
        else if (n == "区分") v = s.Kubun == 1 ? "住宅貸付債権" : s.Kubun == 2 ? "別除権付債権" : "";
        else if (n == "別除権の有無") v = secured ? "有" : "無";
        else if (n == "別除権見込額") v = secured ? FormatAmountInt(s.Mikomarerugaku) : CString();
        else if (n == "担保不足見込額") v = secured ? FormatAmount((LONGLONG)s.Val - s.Mikomarerugaku) : CString();
        else if (n == "抵当見込額") v = housingSecured ? FormatAmountInt(s.Mikomarerugaku) : CString();
        else if (n == "抵当不足額") v = housingSecured ? FormatAmount((LONGLONG)s.Val - s.Mikomarerugaku) : CString();
        else if (n == "抵当目的") v = housingSecured ? s.MortgageAim : CString();
        else if (n == "当初契約日") v = s.Keiyakubi;
        else if (n == "発生原因") v = s.Cause;
        else if (n == "発生原因記号") {
            // Borrowing and purchase are recognised by the cause or by the kind of claim, the rest
            // by the cause alone. Borrowing is tested first, so a loan claim gets Ａ even when its
            // cause also mentions a purchase. An empty cause gives no letter.
            if (!s.Cause.IsEmpty())
                v = Has(s.Cause, "借入") || Has(s.Kind, "貸付") ? CString("Ａ")
                    : Has(s.Cause, "購入") || Has(s.Kind, "クレジット") ? CString("Ｂ")
                    : Has(s.Cause, "飲") ? CString("Ｃ") : Has(s.Cause, "保証") ? CString("Ｄ") : "Ｅ（" + s.Cause + "）";
        } else if (n == "別除権の目的") v = s.MortgageAim;
        else if (n == "債務名義の有無") v = s.enforceableTitle ? "有" : "無";
        else if (n == "番号") v = IntToTextOrEmpty(listPosition);
        else if (n == "行番号") v = IntToTextOrEmpty(rowNumber);
        else if (n == "債権者番号") v = s.CreditNumber;
        else if (n == "債権番号") v = s.SaikenNumber;
        else if (n == "原因番号") {
            // Claims of Kubun 1 get the circled digit and others the plain one, but the number is
            // chosen by the same words: 借入 gives ① or １, and a kind without any of the words gives
            // ④ or ４.
            const bool h = s.Kubun == 1;
            v = HasAny(s.Kind, {"借入", "貸付"}) ? (h ? "①" : "１")
                : HasAny(s.Kind, {"購入", "クレジット", "立替"}) ? (h ? "②" : "２")
                : Has(s.Kind, "保証") ? (h ? "③" : "３") : (h ? "④" : "４");
        } else if (n == "債務名義○") v = s.enforceableTitle ? "○" : "";
        else if (n == "住特条項○") v = s.Kubun == 1 ? "○" : "";
        else if (n == "異議留保○") v = s.Ninpi == 0 ? "○" : "";
        else if (n == "異議留保あり□") v = s.Ninpi == 0 ? "■あり" : "□あり";
        else if (n == "異議留保なし□") v = s.Ninpi == 0 ? "□なし" : "■なし";
        else if (n == "物件目録番号") v = home ? IntToTextOrEmpty(home->BukkenNumber) : CString();
        else if (n == "抵当権目録番号") v = home ? IntToTextOrEmpty(home->TeitouNumber) : CString();
        else if (n == "異議理由") v = s.Igiriyu;
        else if (n == "□異議全額") v = CheckBox(all, "再生債権の全額につき異議がある。");
        else if (n == "□異議一部")
            v = CheckBox(!all, "再生債権のうち金") + (all ? CString("　　　　　　") : FormatAmountInt(s.Igiari)) + "円につき異議がある。";
        else if (n == "□異議非開示") v = CheckBox(Has(s.Igiriyu, "開示"), "取引履歴の開示がない。");
        else if (n == "□異議利息") v = CheckBox(Has(s.Igiriyu, "利息"), "利息制限法違反である。");
        else if (n == "□異議その他") v = HasAny(s.Igiriyu, {"開示", "利息"}) ? CString("□") : "■" + s.Igiriyu;
        else if (n == "□住宅資金貸付債権") v = CheckBox(Has(s.Kind, "住宅"), "　住宅資金貸付債権");
        else if (n == "□債務名義あり") v = CheckBox(s.enforceableTitle != 0, "　債務名義あり");
        else return false;
        return true;
    }, marks);
}

// Expands a cell for an asset. Since a filler reads an empty asset and Expand is told that a row
// is present, fillers print their labels, unticked boxes and amounts formatted from 0, not just
// bare text.
CString GetBankruptcyAssetColumn(const CUserListState& st, const CString& columnText, const CStockItem2* asset) {
    // A filler row reads an empty asset.
    static const CStockItem2 empty;
    const CStockItem2& a = asset ? *asset : empty;
    return Expand(columnText, true, false, false, [&](const std::string& name, bool, CString& v) {
        const CString n(name);
        auto mark = [](int flag, const char* label) { return CString(flag ? "■" : "□") + label; };
        if (n == "項目名") v = a.name;
        else if (n == "番号") v = IntToTextOrEmpty(st.rowNumber);
        else if (n == "簿価") v = FormatAmount(a.bookValue.amount);
        else if (n == "評価額") v = FormatAmount(a.appraisedValue.amount);
        else if (n == "換価額") v = FormatAmount(a.realisationValue.amount);
        else if (n == "備考") v = a.remarks;
        else if (n == "郵便番号") v = a.postCode;
        else if (n == "住所１") v = a.address1;
        else if (n == "住所２") v = a.address2;
        else if (n == "会社名") v = a.companyName;
        else if (n == "支店名") v = a.branchName;
        else if (n == "電話番号") v = a.phone;
        else if (n == "FAX番号") v = a.fax;
        else if (n == "自由財産額") v = FormatAmount(a.freePropertyAmount.amount);
        else if (n == "拡張申立") v = mark(a.expansionRequest, "");
        else if (n == "証拠■") v = mark(a.hasEvidence, " 有");
        else if (n == "追加１") v = a.extraInfo1;
        else if (n == "追加２") v = a.extraInfo2;
        else if (n == "追加３") v = a.extraInfo3;
        else if (n == "値１") v = FormatAmount(a.extraValue1.amount);
        else if (n == "値２") v = FormatAmount(a.extraValue2.amount);
        else if (n == "値３") v = FormatAmount(a.extraValue3.amount);
        else if (n == "フラグ１■") v = mark(a.extraFlag1, " 有");
        else if (n == "フラグ２■") v = mark(a.extraFlag2, " 有");
        else if (n == "□１") v = mark(a.extraFlag1, "");
        else if (n == "有価証券種類") {
            // A kind outside the five securities prints the whole list with open boxes, so that
            // the cell can be filled in by hand.
            switch (a.kind) {
                case 3: v = "株式（上場）"; break;
                case 31: v = "株式（非上場）"; break;
                case 5: v = "ゴルフ会員権"; break;
                case 25: v = "出資金"; break;
                case 10: v = "その他：（会員権）"; break;
                default: v = "□株式(上場)\r\n□株式(非上場)\r\n□ゴルフ会員権 □出資金\r\n□その他(:　　　）";
            }
        } else if (n == "有価証券会社名") {
            // For kind 31 the company stands in the asset's name, for the other four kinds in the
            // company field. Kinds outside the securities leave the cell empty.
            if (a.kind == 3 || a.kind == 5 || a.kind == 10 || a.kind == 25) v = a.companyName;
            else if (a.kind == 31) v = a.name;
        } else return false;
        return true;
    });
}

namespace {

// Class 0 maps subjects 0 to 4 to 1, 2, 3, 4 and 6. The 5 is skipped because it belongs to subject
// 0 of the other classes, whose remaining subjects give 6 as well. A class 0 subject outside 0 to
// 4 gives nothing.
CString KindDigit(const CItem& i) {
    if (i.claimClass == 0) {
        static const char* const kDigits[] = {"１", "２", "３", "４", "６"};
        return i.subject >= 0 && i.subject <= 4 ? CString(kDigits[i.subject]) : CString();
    }
    return i.subject == 0 ? "５" : "６";
}

// Adds the letter of each word found, in table order: "返済と生活費" gives "ア イ ". The space after each
// letter lets the caller append the letters of the sub-items directly. キ stands for text in which
// no word matched, and empty text gives nothing.
CString UseLetters(const CString& use) {
    static const std::pair<const char*, const char*> kLetters[] = {{"生活費", "ア"}, {"返済", "イ"}, {"遊興", "ウ"},
                                                                   {"購入", "エ"},   {"保証", "オ"}, {"事業資金", "カ"}};
    CString v;
    for (const auto& [word, letter] : kLetters)
        if (Has(use, word)) v += CString(letter) + " ";
    if (v.IsEmpty() && !use.IsEmpty()) v = "キ ";
    return v;
}

// "○" when the flag is set, "△" when the sub-items disagree with the item, else nothing.
CString CheckMark(const CItem& item, int CItem::*flag) {
    // Flags are compared as set or not set, so values 1 and 2 agree. One sub-item that differs is
    // enough for △, also when the item's own flag is off and the sub-item's is on.
    const bool on = item.*flag != 0;
    if (item.hasSubItems)
        for (INT_PTR k = 0; k < item.subItems.GetSize(); ++k)
            if ((item.subItems[k]->*flag != 0) != on) return "△";
    return on ? "○" : "";
}

CString GuarantorList(const CItem& item) {
    // The label is written even when there is no name to follow it, so callers test hasGuarantor
    // first.
    CString v = "保証人：" + item.guarantorName;
    for (INT_PTR k = 0; k < item.guarantors.GetSize(); ++k) v += "，" + item.guarantors[k]->name;
    return v;
}

}  // namespace

// Makes the guarantee note for one trustee row. Most items give their list of guarantors. An item
// of class 0 with subject 4 gives its kind text behind "６：", and if that text speaks of a future
// claim for reimbursement, the numbers of the debts this creditor guarantees are put in right
// behind the phrase.
CString FormatGuarantorClaimText(const CCust* cust, const CItem& item) {
    if (!(item.claimClass == 0 && item.subject == 4)) return item.hasGuarantor ? GuarantorList(item) : CString();
    CString v = "６：";
    static const char kWord[] = "将来の求償権";
    const int at = item.kindText.Find(kWord);
    if (at < 0) return v + item.kindText;
    const int end = at + (int)std::strlen(kWord);
    v += item.kindText.Left(end);
    const CCredit* credit = cust ? cust->FindCreditBySaikensId(item.claimId) : nullptr;
    const CString creditor = credit ? credit->officialName : CString();
    int written = 0, number = 0;
    for (INT_PTR i = 0; cust && i < cust->Bankruptcy.debtItems.GetSize(); ++i) {
        const CItem& other = *cust->Bankruptcy.debtItems[i];
        // Excluded items are passed over before counting, so they use up no number. Sub-items are
        // not counted here either; the number is the place among the remaining top-level items.
        if (other.excluded == 1) continue;
        ++number;
        if (!other.hasGuarantor) continue;
        // The first number opens the bracket and the later ones add a comma; the closing word is
        // added after the loop, and just when something was written. A creditor who guarantees
        // items 2 and 5 gives "（2番，5番保証人）".
        auto write = [&]() {
            v += written++ == 0 ? "（" : "，";
            v += IntToText(number) + "番";
        };
        if (other.guarantorName == creditor) write();
        for (INT_PTR k = 0; k < other.guarantors.GetSize(); ++k)
            if (other.guarantors[k]->name == creditor) write();
    }
    if (written > 0) v += "保証人）";
    // The text behind the phrase follows the inserted numbers, so nothing of the kind text is
    // lost.
    return v + item.kindText.Mid(end);
}

// Expands a cell for a row of the trustee's table, which can be an item or one of its sub-items.
// With a null item Expand never calls the lookup, so the code below may use the item without
// testing it. The 合計 and 列挙 fields add the sub-items to the item's own values, the other amounts
// show the item alone.
CString GetTrusteeClaimColumn(const CUserListState& st, const CString& columnText, const CItem* item) {
    static const CCredit noCredit;
    const CCust* c = st.listCase;
    const CCredit* found = item && c ? c->FindCreditBySaikensId(item->claimId) : nullptr;
    const CCredit& cr = found ? *found : noCredit;
    return Expand(columnText, item != nullptr, false, false, [&](const std::string& name, bool, CString& v) {
        const CString n(name);
        if (CreditorRecordField(n, cr, v)) return true;
        const CItem& i = *item;
        // The member pointer chooses which amount is added up. The sum runs in 64 bits because
        // several amounts are added, and sub-items count just when the item's switch says it has
        // them.
        auto withSubs = [&](int CItem::*field) {
            LONGLONG sum = i.*field;
            if (i.hasSubItems)
                for (INT_PTR k = 0; k < i.subItems.GetSize(); ++k) sum += i.subItems[k]->*field;
            return FormatAmount(sum);
        };
        // For such a row dueDate is printed as 財団納付期限 and detailText1 as 優先納付期限. Other rows leave
        // both empty, because they use the same two members for other things.
        const bool tax = i.claimClass != 0 && i.subject == 1;
        CDate base(0, 0, 0);
        // The wage fields that depend on age count back from this date. If it cannot be read they
        // stay empty, while 未払給与合計 needs no date and is still printed.
        const bool hasBase = ReadStoredDate(i.referenceDate, base);
        // Adds up the wage lines whose distance in months from the reference date passes the given
        // test. The two callers split at 3, one taking up to 3 and the other above 3, so each line
        // falls in exactly one of them and the two sums together make the full total.
        auto wages = [&](auto taken) {
            LONGLONG sum = 0;
            for (INT_PTR k = 0; k < i.unpaidWages.GetSize(); ++k)
                if (taken(WageMonthsBefore(base, i.unpaidWages[k]->periodStart))) sum += i.unpaidWages[k]->amount;
            return FormatAmount(sum);
        };
        if (n == "番号") v = IntToTextOrEmpty(st.rowNumber);
        else if (n == "債権者番号") {
            // Counts the class 0 entries ahead of this one, with each item's sub-items directly
            // behind it. After an item with two sub-items, all three in class 0, the next one gets
            // number 4. A row of another class never matches and gets one more than the count of
            // all class 0 entries.
            int before = 0;
            bool met = false;
            if (c) {
                for (INT_PTR k = 0; k < c->Bankruptcy.debtItems.GetSize() && !met; ++k) {
                    const CItem* top = c->Bankruptcy.debtItems[k];
                    // Puts the item and its sub-items in one sequence so that a single loop can
                    // count them in printed order.
                    std::vector<const CItem*> walk{top};
                    if (top->hasSubItems)
                        for (INT_PTR j = 0; j < top->subItems.GetSize(); ++j) walk.push_back(top->subItems[j]);
                    for (const CItem* w : walk) {
                        if (w->claimClass != 0) continue;
                        // Only a general item is met: any other class follows every general item.
                        if (w == &i) {
                            met = true;
                            break;
                        }
                        ++before;
                    }
                }
            }
            v = IntToText(before + 1);
        } else if (n == "初回借入日付") v = i.borrowDate;
        else if (n == "受任通知発送日") {
            const CSaikens* claim = c ? c->FindSaikensById(i.claimId) : nullptr;
            if (claim && claim->noticeSentAt.GetTime() > 0) v = FormatDateTime(claim->noticeSentAt.GetTime(), 1);
        } else if (n == "原因") v = i.cause;
        else if (n == "当初借入金額") v = FormatAmountInt(i.initialAmount);
        else if (n == "当初借入金額合計") v = withSubs(&CItem::initialAmount);
        else if (n == "借入総額") v = FormatAmountInt(i.totalBorrowed);
        else if (n == "借入総額合計") v = withSubs(&CItem::totalBorrowed);
        else if (n == "月々の返済額") v = FormatAmountInt(i.monthlyRepayment);
        else if (n == "最後の返済日") v = i.lastRepaymentDate;
        else if (n == "最後の借入日") v = i.lastBorrowDate;
        else if (n == "最後の返済額") v = i.lastRepaymentAmount;
        else if (n == "最後の借入額") v = i.lastBorrowAmount;
        else if (n == "現在の金額") v = FormatAmountInt(i.currentAmount);
        else if (n == "現在の金額合計") v = withSubs(&CItem::currentAmount);
        else if (n == "使途") v = i.purpose;
        else if (n == "債権分類") {
            // Class 1 can be divided between two parts: no estate part means 優先債権, no priority
            // part means 財団債権, and amounts in both give both words. The estate part is tested
            // first, so a row with neither amount reads 優先債権.
            if (i.claimClass == 0) v = "一般債権";
            else if (i.claimClass == 1) v = i.estatePart == 0 ? "優先債権" : i.priorityPart == 0 ? "財団債権" : "優先債権・財団債権";
            else if (i.claimClass == 2) v = "財団債権";
        } else if (n == "科目") v = i.GetKindText(true);
        else if (n == "種類番号大阪") v = KindDigit(i);
        else if (n == "種類番号大阪列挙") {
            v = KindDigit(i);
            if (i.hasSubItems)
                for (INT_PTR k = 0; k < i.subItems.GetSize(); ++k) v += "，" + KindDigit(*i.subItems[k]);
        } else if (n == "使途記号名古屋") {
            v = UseLetters(i.purpose);
            if (i.hasSubItems)
                for (INT_PTR k = 0; k < i.subItems.GetSize(); ++k) v += UseLetters(i.subItems[k]->purpose);
        } else if (n == "保証人○") v = CheckMark(i, &CItem::hasGuarantor);
        else if (n == "別除権○") v = CheckMark(i, &CItem::separateSatisfaction);
        else if (n == "訴訟○") v = CheckMark(i, &CItem::hasLawsuit);
        else if (n == "調査票○") v = CheckMark(i, &CItem::investigationForm);
        else if (n == "契約書○") v = CheckMark(i, &CItem::contractDocuments);
        else if (n == "求償権○") v = CheckMark(i, &CItem::futureIndemnity);
        else if (n == "証明○") v = CheckMark(i, &CItem::balanceCertificate);
        else if (n == "返却○") v = CheckMark(i, &CItem::leaseReturned);
        else if (n == "手形番号" || n == "識別名") v = i.detailText1;
        else if (n == "裏書関係" || n == "保管場所") v = i.detailText2;
        else if (n == "支払期日") v = i.dueDate;
        else if (n == "財団納付期限") v = tax ? i.dueDate : CString();
        else if (n == "優先納付期限") v = tax ? i.detailText1 : CString();
        else if (n == "名称") v = i.kindText;
        else if (n == "事件名") v = i.lawsuit.caseName;
        else if (n == "裁判所") v = i.lawsuit.court.name;
        else if (n == "事件番号") v = i.lawsuit.caseNumber;
        else if (n == "訴訟内容") v = i.lawsuit.content;
        else if (n == "訴訟進捗") v = i.lawsuit.progress;
        else if (n == "優先債権額") v = FormatAmountInt(i.claimClass == 1 ? i.priorityPart : 0);
        else if (n == "財団債権額") v = FormatAmountInt(i.claimClass == 1 || i.claimClass == 2 ? i.estatePart : 0);
        else if (n == "基準日") v = i.referenceDate;
        else if (n == "解雇日") v = i.dismissalDate;
        else if (n == "給与締日") v = i.closingDay;
        else if (n == "未払給与合計") {
            LONGLONG sum = 0;
            for (INT_PTR k = 0; k < i.unpaidWages.GetSize(); ++k) sum += i.unpaidWages[k]->amount;
            v = FormatAmount(sum);
        } else if (n == "給与未払開始") {
            if (i.unpaidWages.GetSize() > 0) v = FormatDate(i.unpaidWages[0]->periodStart);
        } else if (n == "退職金") v = FormatAmountInt(i.retirementAllowance);
        else if (n == "解雇予告手当") v = FormatAmountInt(i.dismissalNoticeAllowance);
        else if (n == "未払０" || n == "未払１" || n == "未払２" || n == "未払３") {
            // The digit in the name is the number of months before the reference date. The first
            // wage line at that distance is printed; the loop does not run at all without a
            // readable date.
            const int want = n == "未払０" ? 0 : n == "未払１" ? 1 : n == "未払２" ? 2 : 3;
            for (INT_PTR k = 0; hasBase && k < i.unpaidWages.GetSize(); ++k) {
                if (WageMonthsBefore(base, i.unpaidWages[k]->periodStart) == want) {
                    v = FormatAmountInt(i.unpaidWages[k]->amount);
                    break;
                }
            }
        } else if (n == "財団給与") {
            if (hasBase) v = wages([](int m) { return m <= 3; });
        } else if (n == "優先給与") {
            if (hasBase) v = wages([](int m) { return m > 3; });
        } else if (n == "財団退職金") {
            // Up to three basic wages of the retirement allowance go into this part and the rest
            // into 優先退職金 below. With a wage of 200,000 and an allowance of 1,000,000 the parts are
            // 600,000 and 400,000; an allowance of 500,000 gives 500,000 and 0. A basic wage of 0
            // leaves both cells empty. The factor 3LL makes the product 64 bits wide.
            if (i.basicWage != 0) v = FormatAmount(std::min<LONGLONG>(3LL * i.basicWage, i.retirementAllowance));
        } else if (n == "優先退職金") {
            const LONGLONG rest = (LONGLONG)i.retirementAllowance - 3LL * i.basicWage;
            if (i.basicWage != 0) v = rest > 0 ? FormatAmount(rest) : CString("0");
        } else if (n == "保証人氏名") v = i.GetGuarantorNames();
        else if (n == "保証人住所") v = i.guarantorAddress;
        else if (n == "保証人関係") v = i.guarantorRelation;
        else if (n == "大阪地裁備考") {
            // The kind text is added just for the subject that stands for other claims, 4 in class
            // 0 and 2 elsewhere. The creditor's relation and the guarantor, with his relation in
            // brackets, follow without a separator.
            if ((i.claimClass == 0 && i.subject == 4) || (i.claimClass != 0 && i.subject == 2)) v = i.kindText;
            v += i.creditorRelation;
            if (!i.guarantorName.IsEmpty()) v += i.guarantorName + "(" + i.guarantorRelation + ")";
        } else if (n == "備考") v = i.remarks;
        else if (n == "債権者一覧備考" || n == "債権者一覧備考列挙") {
            v = i.remarks;
            if (!i.remarks.IsEmpty()) v += "\r\n";
            v += FormatGuarantorClaimText(c, i);
            if (n == "債権者一覧備考列挙" && i.hasSubItems) {
                for (INT_PTR k = 0; k < i.subItems.GetSize(); ++k)
                    v += i.subItems[k]->remarks + FormatGuarantorClaimText(c, *i.subItems[k]);
            } else if (i.hasGuarantor) {
                v += GuarantorList(i);
            }
        } else return false;
        return true;
    });
}

// Expands a cell for a success fee. The plan and the claim are looked up by claim id and may be
// missing; the fields that need them then print 0. The sign of the settled amount carries meaning:
// above 0 is what the debtor still pays, below 0 is overpayment that comes back.
CString GetSuccessFeeColumn(const CUserListState& st, const CString& columnText, const CSuccessFee* fee) {
    const CCust* c = st.listCase;
    const CHensaiPlan* plan = fee && c ? c->FindHensaiPlanById(fee->claimId) : nullptr;
    const CSaikens* claim = fee && c ? c->FindSaikensById(fee->claimId) : nullptr;
    return Expand(columnText, fee != nullptr, true, false, [&](const std::string& name, bool man, CString& v) {
        const CString n(name);
        // The lower three bits are the state. While it is 0 the settled amount and the overpayment
        // print as 0, whatever is stored in them.
        const int state = fee->status & 0x7;
        // The debt reduction takes off a positive settlement alone. A debt of 1,000,000 settled at
        // 400,000 is reduced by 600,000; settled at -300,000 it is reduced by the full 1,000,000,
        // and the 300,000 appears under 過払返還額.
        const LONGLONG settled = fee->settledAmount;
        // The number of monthly amounts tells the kind of settlement. None means a lump sum held
        // in the down payment, one means a lump sum held in that month, and two or more mean
        // instalments, where the down payment prints as 分割和解頭金 and the lump sum as 0.
        const INT_PTR months = plan ? plan->monthAmounts.GetSize() : 0;
        if (n == "債権者名") v = fee->creditorName;
        else if (n == "当初債務額") v = Amount(fee->initialDebt, man);
        else if (n == "和解額") v = state == 0 ? CString("0") : Amount(settled, man);
        else if (n == "債務減少額") v = FormatAmount(settled > 0 ? fee->initialDebt - settled : (LONGLONG)fee->initialDebt);
        else if (n == "受領過払額") v = state != 0 && settled < 0 ? FormatAmount(settled) : CString("0");
        else if (n == "過払返還額") v = state != 0 && settled < 0 ? FormatAmount(-settled) : CString("0");
        else if (n == "一括和解額")
            v = !plan ? CString("0") : months == 0 ? FormatAmountInt(plan->downPayment)
                                                  : months == 1 ? FormatAmountInt(plan->monthAmounts[0]) : CString("0");
        else if (n == "分割和解頭金") v = plan && months >= 2 ? FormatAmountInt(plan->downPayment) : CString("0");
        else if (n == "振込手数料")
            v = plan && claim && (months == 1 || plan->downPayment > 0) ? FormatAmountInt(claim->transferFee) : CString("0");
        else if (n == "債務減少報酬額") v = Amount(fee->reductionFee, man);
        else if (n == "過払返還報酬額") v = Amount(fee->recoveryFee, man);
        else if (n == "報酬額") v = Amount((LONGLONG)fee->reductionFee + fee->recoveryFee, man);
        else if (n == "清算日") v = FormatDate(fee->paymentDate);
        else if (n == "支払状態") {
            // States 0 to 4 have a text; 5 to 7 also fit in the three bits and leave the cell
            // empty.
            static const char* const kStates[] = {"未処理", "支払済", "入金済", "分割支払", "時効援用"};
            if (state <= 4) v = kStates[state];
        } else if (n == "備考") v = fee->remarks;
        else if (n == "番号") v = IntToTextOrEmpty(st.rowNumber);
        else return false;
        return true;
    });
}

CString GetCostItemColumn(const CUserListState& st, const CString& columnText, const CCostItem* cost) {
    // The ten-thousand mark has an effect on 金額 alone; on the other names it is taken off and
    // ignored. A null item is a filler and prints just the literal text.
    return Expand(columnText, cost != nullptr, true, false, [&](const std::string& name, bool man, CString& v) {
        const CString n(name);
        if (n == "項目名") v = cost->name;
        else if (n == "金額") v = Amount(cost->amount, man);
        else if (n == "備考") v = cost->remarks;
        else if (n == "番号") v = IntToTextOrEmpty(st.rowNumber);
        else return false;
        return true;
    });
}

CString GetGuarantorColumn(const CUserListState& st, const CString& columnText, const CComaker* g) {
    // "$" is taken off and has no effect: no field here is an amount.
    return Expand(columnText, g != nullptr, true, false, [&](const std::string& name, bool, CString& v) {
        const CString n(name);
        if (n == "氏名") v = g->name;
        else if (n == "読み") v = g->reading;
        else if (n == "郵便番号") v = g->postalCode;
        else if (n == "住所") v = g->address;
        else if (n == "電話番号") v = g->phone;
        else if (n == "ファックス番号") v = g->fax;
        else if (n == "債権番号") v = g->claimNumber;
        else if (n == "誕生日") v = g->birthday;
        else if (n == "関係") v = g->relation;
        else if (n == "備考") v = g->remarks;
        else if (n == "番号") v = IntToTextOrEmpty(st.rowNumber);
        else return false;
        return true;
    });
}

// Expands a cell for a property item. One stored string serves several column names, because its
// meaning depends on the kind of property: detail1 is an account type for a deposit and a model
// year for a car. The table below maps each name to the place where its value is stored.
CString GetPropertyItemColumn(const CUserListState& st, const CString& columnText, const CSeisanItem* item) {
    return Expand(columnText, item != nullptr, false, false, [&](const std::string& name, bool, CString& v) {
        const CString n(name);
        const CSeisanItem& p = *item;
        // The order is fixed by the field numbers in the table, where 11 is the first entry: 地目
        // has number 15 and reads entry 4, Timoku. Adding a string in the middle would shift all
        // later names.
        const CString* further[] = {&p.Kouzo,    &p.HouseOwner,  &p.LandPlace, &p.Tiban,    &p.Timoku,    &p.Tiseki,
                                    &p.LandOwner, &p.MansionName, &p.PartName,  &p.LandMark, &p.LandRight, &p.LandRate};
        static const struct {
            const char* names[10];
            int field;  // 0 name, 1-3 supplements, 4 string 4, 10+k further string k
        } kFields[] = {
            {{"金融機関名", "相手名前", "種類", "保険会社名", "車名", "品名", "内容"}, 0},
            {{"口座種別", "貸付時期", "積立開始時期", "保険種類", "取得時期", "年式", "高価品購入時期", "控除額", "家屋所在", "建物所在"}, 1},
            {{"口座番号", "回収見込", "証券番号", "担保差入", "購入時期", "家屋番号", "部屋番号"}, 2},
            {{"回収不能理由", "所有権留保", "家屋種類", "部屋種類"}, 3},
            {{"床面積", "部屋床面積"}, 4},
            {{"構造", "部屋構造"}, 11}, {{"家屋所有者", "部屋所有者"}, 12}, {{"所在"}, 13}, {{"地番"}, 14},
            {{"地目"}, 15}, {{"地積"}, 16}, {{"土地所有者"}, 17}, {{"建物名称"}, 18}, {{"部屋名称"}, 19},
            {{"土地符号"}, 20}, {{"敷地権種類"}, 21}, {{"敷地権割合"}, 22},
        };
        if (n == "番号") v = IntToTextOrEmpty(st.rowNumber);
        else if (n == "名称") v = p.Name;
        else if (n == "評価額" || n == "電話加入権") v = FormatAmountInt(p.Price);
        else if (n == "清算価値") v = FormatAmountInt(p.CleanupPrice);
        else {
            // Unused places in the name arrays are null and have to be skipped before comparing.
            // The second row of the table already fills all 10 places, so a further name there
            // needs a larger array.
            for (const auto& f : kFields) {
                for (const char* candidate : f.names) {
                    if (!candidate || n != candidate) continue;
                    const CString* fields[] = {&p.Name, &p.detail1, &p.detail2, &p.detail3, &p.Yukamenseki};
                    v = f.field <= 4 ? *fields[f.field] : *further[f.field - 11];
                    return true;
                }
            }
            return false;
        }
        return true;
    });
}

// Colours the text of a fee cell by the fee's state, provided the script switches colour on for
// that cell text. The first entry with the same text decides, so a later duplicate has no effect.
// States 0 and 5 to 7 set no colour.
void ApplyColumnColor(CReplaceDoc& engine, const CMyCell& cell, const CSuccessFee& fee) {
    bool on = false;
    for (const CMyColor* c : engine.m_script.colors) {
        if (c && c->text == cell.text) {
            on = c->state == 1;
            break;
        }
    }
    if (!on) return;
    DWORD colour;
    switch (fee.status & 0x7) {
        case 1: colour = 0xFF0000; break;  // blue
        case 2: case 4: colour = 0xFF; break;  // red
        case 3: colour = 0xFF00; break;  // green
        default: return;
    }
    engine.m_table.SetTextColor(engine.FindColorIndex(colour));
}

// Expands a footer cell. The counts and page sums come from the state and are right just after the
// items of the page have been written. The two case sums are worked out afresh from the case each
// time they are asked for.
CString GetTotalColumn(const CUserListState& st, const CString& columnText) {
    const CCust* c = st.listCase;
    auto itemTaken = [&](const CItem& i) {
        bool x;
        switch (st.rowFilter) {
            case 0: return !st.invert;
            case 1: x = i.cause == "公租公課"; break;
            case 2: x = i.cause != "公租公課"; break;
            case 3: x = i.cause == "公租公課" || i.cause == "保証"; break;
            case 4: x = !i.guarantorName.IsEmpty(); break;
            default: return false;
        }
        return Xor(x, st.invert);
    };
    auto claimTaken = [&](const CSaiItem& s) { return st.rowFilter <= 3 && RehabClaimTaken(st.rowFilter, st.invert, s); };
    // Goes through the case and not through the printed rows, so a continuation footer shows the
    // same figure as the last one. With remaining set it adds what is still owed, otherwise what
    // the creditors claim, which is always read from the claim record. Row types without a branch
    // here give 0.
    auto caseSum = [&](bool remaining) {
        LONGLONG sum = 0;
        if (!c) return sum;
        const auto type = (UserListRowType)st.rowType;
        if (type == UserListRowType::Creditors || type == UserListRowType::CreditorsByStage) {
            for (INT_PTR i = 0; i < c->CreditList.GetSize(); ++i) {
                const CSaikens& s = *c->CreditList[i];
                sum += remaining ? (LONGLONG)s.recalculatedPrincipal + s.unpaidInterest : s.claimedPrincipal;
            }
        } else if (type == UserListRowType::DebtItems) {
            for (INT_PTR i = 0; i < c->Bankruptcy.debtItems.GetSize(); ++i) {
                const CItem& item = *c->Bankruptcy.debtItems[i];
                if (item.excluded || !itemTaken(item)) continue;
                if (remaining) sum += item.currentAmount;
                else if (const CSaikens* s = c->FindSaikensById(item.claimId)) sum += s->claimedPrincipal;
            }
        } else if (type == UserListRowType::RehabClaims) {
            // A claim filed twice counts once, by its later filing, as in the plan.
            for (const CSaiItem* filed : LiveClaimsOnce(c->Reschedule)) {
                const CSaiItem& claim = *filed;
                if (!claimTaken(claim)) continue;
                if (remaining) sum += AcknowledgedAmount(claim);
                else if (const CSaikens* s = c->FindSaikensById(claim.claimId)) sum += s->claimedPrincipal;
            }
        }
        return sum;
    };
    return Expand(columnText, true, false, false, [&](const std::string& name, bool, CString& v) {
        const CString n(name);
        // Counts rows printed so far and not the total known in advance: in a continuation footer
        // it covers the pages up to that one, and 小件数 covers the current page.
        if (n == "件数") v = IntToTextOrEmpty(st.rowCount);
        else if (n == "小件数") v = IntToTextOrEmpty(st.pageRowCount);
        else if (n == "残債務合計") v = FormatAmount(caseSum(true));
        else if (n == "債権者主張債権額合計") v = FormatAmount(caseSum(false));
        else if (n == "自由財産合計") v = FormatWideSum(st.pageExtensionSum);
        else if (n == "借入額小計") v = FormatAmount(st.pageBorrowedSum);
        else if (n == "借入額合計") v = FormatAmount(st.totalBorrowedSum);
        else if (n == "現在額小計") v = FormatAmount(st.pageCurrentSum);
        else if (n == "現在額合計") v = FormatAmount(st.totalCurrentSum);
        else {
            static const std::string kColumn = CString("列").str();
            // Reads names such as "列2の累計". The number counts columns from 0, so this is the
            // running total of the third column, while の小計 gives the sum of the page. Any other
            // ending makes the name unknown and it is printed back in brackets.
            if (name.compare(0, kColumn.size(), kColumn) != 0) return false;
            size_t i = kColumn.size(), digits = i;
            // Reading stops once the value reaches 100,000, so a long row of digits cannot
            // overflow. The digits left over then spoil the ending, and the name counts as
            // unknown.
            long long column = 0;
            while (i < name.size() && name[i] >= '0' && name[i] <= '9' && column < 100000) column = column * 10 + (name[i++] - '0');
            if (i == digits) return false;
            const std::string ending = name.substr(i);
            const bool page = ending == CString("の小計").str(), total = ending == CString("の累計").str();
            if (!page && !total) return false;
            const auto& sums = page ? st.pageColumnSums : st.totalColumnSums;
            // A column outside the item part: nothing. A column with a cell that is no amount has no
            // sum: the clerk is told rather than given a figure that leaves the cell out.
            if (column < (long long)sums.size()) {
                if (st.unreadColumns[(size_t)column]) AfxMessageBox("金額が正しくありません", MB_OK);
                else v = FormatWideSum(sums[(size_t)column]);
            }
        }
        return true;
    });
}

// Chooses the provider for the row type. The casts are right just for rows that NextUserListRow
// returned under the same rowType. The creditor and debt-item cases use the row at once and so
// must get an object, which is why the driver builds an empty one for their filler slots; the
// later cases accept null as a filler.
CString GetUserListColumn(CUserListState& st, const CString& columnText, const CObject* row) {
    switch ((UserListRowType)st.rowType) {
        case UserListRowType::Creditors:
            return GetCreditorColumn(st, columnText, *static_cast<const CSaikens*>(row));
        case UserListRowType::CreditorsByStage:
            return GetCreditorCaseColumn(st, columnText, *static_cast<const CSaikens*>(row));
        case UserListRowType::DebtItems:
            return GetDebtItemColumn(st, columnText, *static_cast<const CItem*>(row));
        case UserListRowType::CreditorsByFlags: {
            // The rows picked by flags are creditors, but their columns come from another record:
            // family 1 shows the filed rehabilitation claim, any other the debt item. When that
            // record is missing an empty one stands in, so the names print blank values and do not
            // disappear as they would for a null row.
            if (st.columnFamily == 1) {
                // The filed claim of the row's creditor (an empty one when there is none).
                static const CSaiItem noClaim;
                const CSaikens* creditor = static_cast<const CSaikens*>(row);
                // The filing the creditor's documents show: a deleted one leaves the row's columns.
                const CSaiItem* filed = st.listCase && creditor ? CreditorsFiling(*st.listCase, creditor->claimId) : nullptr;
                return GetRehabClaimColumn(st, columnText, filed ? filed : &noClaim, st.currentRowIndex, st.rowNumber);
            }
            // The debt item of the claim (an empty one when there is none).
            static const CItem noItem;
            const CSaikens* claim = static_cast<const CSaikens*>(row);
            const CItem* item = st.listCase && claim ? st.listCase->Bankruptcy.FindItemById(claim->claimId) : nullptr;
            return GetDebtItemColumn(st, columnText, item ? *item : noItem);
        }
        case UserListRowType::RehabClaims:
            // A filler passes 0 for both numbers, so it does not show the place of the last real
            // claim.
            return row ? GetRehabClaimColumn(st, columnText, static_cast<const CSaiItem*>(row), st.currentRowIndex, st.rowNumber)
                       : GetRehabClaimColumn(st, columnText, nullptr, 0, 0);
        case UserListRowType::TrusteeClaims: return GetTrusteeClaimColumn(st, columnText, static_cast<const CItem*>(row));
        case UserListRowType::BankruptcyAssets:
            return GetBankruptcyAssetColumn(st, columnText, static_cast<const CStockItem2*>(row));
        case UserListRowType::SuccessFees: return GetSuccessFeeColumn(st, columnText, static_cast<const CSuccessFee*>(row));
        case UserListRowType::CostItems: return GetCostItemColumn(st, columnText, static_cast<const CCostItem*>(row));
        case UserListRowType::Guarantors: return GetGuarantorColumn(st, columnText, static_cast<const CComaker*>(row));
        case UserListRowType::PropertyItems:
            return GetPropertyItemColumn(st, columnText, static_cast<const CSeisanItem*>(row));
        default: break;
    }
    // Providers still to come: the names stay in their brackets (nothing for a filler).
    return Expand(columnText, row != nullptr, true, false, [](const std::string&, bool, CString&) { return false; });
}

// ---- cell store and borders ----

void SetCellFromColumn(CReplaceDoc& engine, const CMyCell& cell, const CString& value) {
    // Works on the cell the table has selected, so the caller must select row and column first. It
    // stores the value and then the cell's layout.
    CTableItem& t = engine.m_table;
    if (cell.hidden) t.HideCell(1);
    if (cell.mergeWithAbove) t.MergeWithAbove();
    bool stored = false;
    // Output kind 2 stores amounts and dates as typed values where the text can be read as one;
    // the other kinds get plain text. An empty value is stored as text.
    if (engine.m_outputKind == 2 && !value.IsEmpty()) {
        const std::string& s = value.str();
        // Digits, commas and a leading minus make an amount, so "1,234" and "-500" qualify while
        // "500円" does not. A text made of digits alone counts as an amount too, whatever its
        // column means.
        bool numeric = true;
        for (size_t i = 0; i < s.size() && numeric; ++i)
            numeric = (s[i] >= '0' && s[i] <= '9') || s[i] == ',' || (s[i] == '-' && i == 0);
        CDate d(0, 0, 0);
        if (numeric) {
            t.SetAmount(ParseAmountText(value));
            // A date needs a year from 1900 on and both month and day. Anything less exact, such
            // as a year and month alone, falls through to plain text below.
            stored = true;
        } else if (ParseDateToCDate(value, d, false) && d.year > 1899 && d.month && d.day) {
            t.SetDate(d, false);
            stored = true;
        }
    }
    if (!stored) t.SetText(value);
    t.SetFontSize(cell.fontSize);
    // The value -1 means that the font is left as it is, which happens for a font name other than
    // the two known ones. An empty name stands for the document's default font.
    int font = -1;
    if (cell.fontName.IsEmpty()) font = engine.m_defaultFont;
    else if (cell.fontName == "ＭＳ　明朝") font = engine.m_minchoFont;
    else if (cell.fontName == "ＭＳ　ゴシック") font = engine.m_gothicFont;
    if (font >= 0) t.SetFont(font);
    if (cell.charScale != 100) t.SetCharScale(cell.charScale);
    if (cell.style & 1) t.SetBold();
    // The definition counts its alignments differently from the table: 0 stays 0, 1 becomes 3 and
    // 2 becomes 1. Values above 2 set nothing.
    if (cell.align <= 2) t.SetAlign(cell.align == 0 ? 0 : (cell.align == 1 ? 3 : 1));
    if (cell.valign <= 2) t.SetVerticalAlign(cell.valign);
    t.SetLeftPadding(cell.leftPadding);
    t.SetRightPadding(cell.rightPadding);
    t.SetVerticalText(cell.verticalText);
    t.SetBackColor(cell.backColor);
}

// A cell marked hidden is joined to the one on its right, so whether a cell is merged to the left
// is read from its neighbour's flag. Column 0 has no neighbour and is never merged this way.
int IsMergedWithLeft(const CMySubTable& part, int column, int row) {
    if (column <= 0) return 0;
    const CMyCell* left = part.GetCell(column - 1, row);
    return left ? left->hidden : 0;
}

// Goes left while the neighbour is joined to this cell and returns the first cell of the merge,
// whose styles count for the whole. With columns 0 and 1 hidden, column 2 leads to column 0. For a
// merged cell the result is not null, since the neighbour's flag was read from a cell that exists;
// the border functions rely on that.
const CMyCell* FindMergeOriginCell(const CMySubTable& part, int column, int row) {
    while (column > 0 && IsMergedWithLeft(part, column, row)) --column;
    return part.GetCell(column, row);
}

namespace {

// Up from the cell while it continues the merge of the cell above.
const CMyCell* TopOfVerticalMerge(const CMySubTable& part, int column, int row) {
    // Row 0 ends the climb even if its cell claims to continue a merge. Null comes back when a
    // cell on the way is missing, and callers test for it.
    const CMyCell* c = part.GetCell(column, row);
    while (c && c->mergeWithAbove && row > 0) c = part.GetCell(column, --row);
    return c;
}

}  // namespace

// A cell that continues the one above draws no top line, because it would cut through the merged
// area. In a merge across columns each cell uses the style of the first one, so the line runs
// through without a break.
int GetColumnTopBorder(const CMySubTable& part, int column, int row) {
    const CMyCell* c = part.GetCell(column, row);
    if (!c || c->mergeWithAbove) return 0;
    if (IsMergedWithLeft(part, column, row)) return BorderCode(FindMergeOriginCell(part, column, row)->topBorder);
    return BorderCode(c->topBorder);
}

// In a merge across columns the cells between the first and the last draw no left line, and the
// last visible one carries the style of the first. Outside such a merge the style comes from the
// top cell of a vertical merge, so the side line looks the same all the way down.
int GetColumnLeftBorder(const CMySubTable& part, int column, int row) {
    const CMyCell* c = part.GetCell(column, row);
    if (!c) return 0;
    if (IsMergedWithLeft(part, column, row))
        return c->hidden ? 0 : BorderCode(FindMergeOriginCell(part, column, row)->leftBorder);
    const CMyCell* top = TopOfVerticalMerge(part, column, row);
    return top ? BorderCode(top->leftBorder) : 0;
}

// The bottom line belongs to the lowest cell of a vertical merge, so a cell merged below draws
// none. A hidden cell draws none either while the cell under it is hidden too; otherwise it takes
// the style from the top of its merge.
int GetColumnBottomBorder(const CMySubTable& part, int column, int row) {
    const CMyCell* c = part.GetCell(column, row);
    if (!c || c->mergedBelow) return 0;
    if (c->hidden) {
        const CMyCell* below = row + 1 < part.rows ? part.GetCell(column, row + 1) : nullptr;
        if (below && below->hidden) return 0;
        const CMyCell* top = TopOfVerticalMerge(part, column, row);
        return top ? BorderCode(top->bottomBorder) : 0;
    }
    if (IsMergedWithLeft(part, column, row)) return BorderCode(FindMergeOriginCell(part, column, row)->bottomBorder);
    return BorderCode(c->bottomBorder);
}

// A hidden cell is joined to the right, so a line there would lie inside the merged area. The last
// cell of a merge across columns takes the right border of the first, and other cells that of the
// top of their vertical merge.
int GetColumnRightBorder(const CMySubTable& part, int column, int row) {
    const CMyCell* c = part.GetCell(column, row);
    if (!c || c->hidden) return 0;
    if (IsMergedWithLeft(part, column, row)) return BorderCode(FindMergeOriginCell(part, column, row)->rightBorder);
    const CMyCell* top = TopOfVerticalMerge(part, column, row);
    return top ? BorderCode(top->rightBorder) : 0;
}

// ---- the driver ----

namespace {

// The top border is passed in and not worked out here, because the first item row of a page has to
// take it from the header above.
void Borders(CTableItem& t, const CMySubTable& part, int column, int row, int top) {
    t.SetTopBorder(top);
    t.SetLeftBorder(GetColumnLeftBorder(part, column, row));
    t.SetBottomBorder(GetColumnBottomBorder(part, column, row));
    t.SetRightBorder(GetColumnRightBorder(part, column, row));
}

void Diagonals(CTableItem& t, const CMySubTable& part, int column, int row) {
    // Merged cells use the diagonals of the first cell of the merge, just as the borders do.
    const CMyCell* c = IsMergedWithLeft(part, column, row) ? FindMergeOriginCell(part, column, row) : part.GetCell(column, row);
    if (c) t.SetDiagonals(c->diagonalUp, c->diagonalDown);
}

// Header or footer rows: the cell's own text, or the totals.
void WriteFixedRows(CReplaceDoc& engine, const CMySubTable& part, int columns, int& tableRow, bool footer,
                    const CUserListState& st) {
    // The caller's row counter is moved on by reference, so header, items and footer follow one
    // another in one table. A row height that is 0 or not given leaves the height alone, and
    // places without a cell are skipped.
    CTableItem& t = engine.m_table;
    for (int r = 0; r < part.rows; ++r, ++tableRow) {
        t.SelectRow(tableRow);
        t.SelectColumn(0);
        if ((size_t)r < part.rowHeights.size() && part.rowHeights[(size_t)r] != 0) t.SetRowHeight((int)part.rowHeights[(size_t)r]);
        for (int c = 0; c < columns; ++c) {
            t.SelectColumn(c);
            const CMyCell* cell = part.GetCell(c, r);
            if (!cell) continue;
            // Footer text is expanded with the totals, which is why a footer may be written just
            // after the items of its page. Header text is stored as it is, so a bracketed name in
            // a header prints with its brackets.
            SetCellFromColumn(engine, *cell, footer ? GetTotalColumn(st, cell->text) : cell->text);
            t.SetLineSpacing(cell->lineSpacing);
            Borders(t, part, c, r, GetColumnTopBorder(part, c, r));
            if (footer) Diagonals(t, part, c, r);
        }
    }
}

}  // namespace

int WriteUserCreditorList(CReplaceDoc& engine, const CString& keyword, CString& output, CCust* cust,
                          std::function<bool(const CString&)> isFinancialInstitution) {
    // The position of the keyword is the number of the table definition in the script. For a
    // keyword outside the five the function returns 1 and leaves output alone.
    static const char* const kKeywords[] = {"債権者一覧ユーザー定義１", "債権者一覧ユーザー定義２", "債権者一覧ユーザー定義３",
                                            "債権者一覧ユーザー定義４", "債権者一覧ユーザー定義５"};
    int slot = -1;
    for (int i = 0; i < 5; ++i)
        if (keyword == kKeywords[i]) slot = i;
    if (slot < 0) return 1;
    CMyScript& script = engine.m_script;
    const CMyTable* def = slot < script.tableCount ? script.tables[slot] : nullptr;
    CString reason;
    // A definition that fails the check is reported to the user by name and reason and then
    // treated like a missing one, so the rest of the document can still be made.
    if (def && !CheckUserListDefinition(*def, reason)) {
        AfxMessageBox(CString("一覧表の定義「") + script.tableNames[slot] + "」は使えません：" + reason);
        def = nullptr;
    }
    // The keyword itself is printed in place of the list, which shows in the document where a
    // table is missing.
    if (!def || !cust) {
        output = keyword;
        return 1;
    }
    const CMyTable& d = *def;
    CUserListState st;
    st.listCase = cust;
    st.rowType = d.rowSource;
    st.rowFilter = d.rowFilter;
    st.invert = d.filterSwitch;
    st.flagMask = d.stageMask;
    st.columnFamily = d.stageOption;
    st.creditKind = script.creditKind;
    st.isFinancialInstitution = std::move(isFinancialInstitution);
    const int columns = d.header.columns;
    // One entry for each column, since the item loop adds by column index and the footer tests a
    // column number against this size.
    st.pageColumnSums.assign((size_t)columns, 0);
    st.totalColumnSums.assign((size_t)columns, 0);
    st.unreadColumns.assign((size_t)columns, false);
    // Has to come before the count, because the guarantor row source reads the collected list and
    // would otherwise count no rows.
    if (d.rowSource == (BYTE)UserListRowType::Guarantors) CollectGuarantorRows(st);
    // The rows are counted before anything is printed, because the number of pages and the size of
    // the last page depend on the count. The printing loop below uses a cursor of its own and
    // starts again at the first row.
    const int N = CountUserListRows(st);
    const int pages = UserListPageCount(N, d.itemsPerPage, d.secondPageSize, d.shrinkLastPage != 0);
    const auto type = (UserListRowType)d.rowSource;
    CListPosition pos;
    CTableItem& t = engine.m_table;
    for (int k = 0; k < pages; ++k) {
        const bool last = k == pages - 1;
        // Without a page size there are no item slots at all: the one page then consists of the
        // header and footer alone.
        const int S = d.itemsPerPage > 0 ? UserListPageSlots(k, pages, N, d) : 0;
        // The first page has the main header and later ones the continuation header if there is
        // one. The footer works the other way round: the continuation footer stands on all pages
        // but the last.
        const CMySubTable& header = k > 0 && d.hasContinuationHeader ? d.continuationHeader : d.header;
        const CMySubTable& footer = d.hasContinuationFooter && !last ? d.continuationFooter : d.footer;
        // Added up in 64 bits, since the sizes come from a user's definition. A page with no rows
        // or more than 32,000 ends the list there; pages already written stay in the output.
        const long long rows = (long long)header.rows + (long long)d.item.rows * S + footer.rows;
        if (rows <= 0 || rows > 32000) break;
        t.eraDates = (OptionWords().flags & 0x7) == 0 ? 1 : 0;
        t.StartSheet();
        t.Reset(engine.m_outputKind);
        t.SetFont(engine.m_defaultFont);
        t.Create(columns, (int)rows);
        t.SetCellGap(d.cellGap);
        t.SetRowLeft(d.rowLeft);
        DWORD edge = (DWORD)d.rowLeft;
        // Widths are turned into right edges by adding them up from the left margin: with a margin
        // of 100 and widths of 500 and 300 the edges are 600 and 900.
        for (int c = 0; c < columns; ++c) t.SetColumnEdge(c, edge += d.columnWidths[(size_t)c]);
        t.SetFont(engine.m_defaultFont);
        int tableRow = 0;
        WriteFixedRows(engine, header, columns, tableRow, false, st);
        // This sum is reset at the start of a page and the other page sums at its end; both leave
        // the figures intact until the footer has been written.
        st.pageExtensionSum = 0;
        for (int i = 0; i < S; ++i) {
            const CObject* row = NextUserListRow(st, pos);
            // Unused slots are left out here without moving the table row, so the footer comes
            // directly below the last claim instead of after blank rows.
            if (type == UserListRowType::CreditorsByFlags && !row) continue;
            // Filler slots are numbered too, and the number runs on across pages. The row counts
            // below, in contrast, take in real rows alone.
            ++st.rowNumber;
            if (row && type == UserListRowType::SuccessFees && (OptionWords().extFlags & 0x40000)) {
                const auto* fee = static_cast<const CSuccessFee*>(row);
                // With this option set, a fee in state 0 whose second flag bit is clear turns into
                // a filler: its slot and number are used up, but it is neither shown nor counted.
                if ((fee->status & 0x7) == 0 && (fee->feeFlags & 0x2) == 0) row = nullptr;
            }
            if (row) {
                ++st.rowCount;
                ++st.pageRowCount;
            }
            // The filler slots of the creditor and debt-item lists print an empty record.
            std::unique_ptr<CObject> filler;
            // What the columns read is kept apart from row, which stays null for a filler. The
            // counts, sums and colours below test row and so pass over fillers even when an empty
            // record is printed. That record lives for this one slot.
            const CObject* object = row;
            if (!row && (type == UserListRowType::Creditors || type == UserListRowType::CreditorsByStage)) {
                filler = std::make_unique<CSaikens>();
                object = filler.get();
            } else if (!row && type == UserListRowType::DebtItems) {
                filler = std::make_unique<CItem>();
                object = filler.get();
            }
            // A filing a later one replaces is printed with its remark but summed nowhere, as on the
            // claims list.
            const bool summed = row && !(type == UserListRowType::RehabClaims &&
                                         IsSupersededFiling(cust->Reschedule, *static_cast<const CSaiItem*>(row)));
            for (int r = 0; r < d.item.rows; ++r, ++tableRow) {
                t.SelectRow(tableRow);
                t.SelectColumn(0);
                if ((size_t)r < d.item.rowHeights.size() && d.item.rowHeights[(size_t)r] != 0)
                    t.SetRowHeight((int)d.item.rowHeights[(size_t)r]);
                for (int c = 0; c < columns; ++c) {
                    t.SelectColumn(c);
                    const CMyCell* cell = d.item.GetCell(c, r);
                    if (!cell) continue;
                    const CString value = GetUserListColumn(st, cell->text, object);
                    // The colour follows the fee, but whether a cell is coloured at all depends on
                    // the cell's own text, so this is asked cell by cell.
                    if (row && type == UserListRowType::SuccessFees)
                        ApplyColumnColor(engine, *cell, *static_cast<const CSuccessFee*>(row));
                    SetCellFromColumn(engine, *cell, value);
                    t.SetLineSpacing(cell->lineSpacing);
                    // Read as the widest field a cell shows (the asset amounts are 64 bits).
                    LONGLONG amount = 0;
                    // Once a value in a column cannot be read, the column stays marked for the
                    // rest of the list, on later pages as well. Columns with names or remarks are
                    // marked too, which has no effect unless a footer asks for their sum.
                    if (row && !TryParseAmountText64(value, amount)) st.unreadColumns[(size_t)c] = true;
                    // When the item part has several table rows, the cells of one column in all of
                    // them go into the same sum.
                    if (summed) {
                        st.pageColumnSums[(size_t)c] += amount;
                        st.totalColumnSums[(size_t)c] += amount;
                    }
                    // The first item row takes its top border from the first page's header.
                    const int top = i == 0 && r == 0
                                        ? (d.header.rows > 0 ? GetColumnBottomBorder(d.header, c, d.header.rows - 1) : 0)
                                        : GetColumnTopBorder(d.item, c, r);
                    Borders(t, d.item, c, r, top);
                    // Diagonals are drawn for row sources from 5 on; lists with lower numbers
                    // leave them out in the item part.
                    if (d.rowSource >= 5) Diagonals(t, d.item, c, r);
                    // Slots are counted from 0 on each page, so the second, fourth and so on get
                    // the band colour, and each page begins without it. This comes after the
                    // cell's own back colour has been set.
                    if (type == UserListRowType::RehabClaims && d.item.bandColor != 0)
                        t.FillBackColor(i % 2 ? d.item.bandColor : 0);
                    // The amount is added while the cell that holds exactly this reference is
                    // written. A definition without such a cell therefore gives 自由財産合計 a sum of 0.
                    // The amount comes from the asset, not from the cell, which shows a box.
                    if (row && type == UserListRowType::BankruptcyAssets && cell->text == "[拡張申立]")
                        st.pageExtensionSum += static_cast<const CStockItem2*>(row)->freePropertyAmount.amount;
                }
            }
            // Added once for each item and outside the cell loops, so these sums do not depend on
            // which columns the definition shows or on how many table rows an item takes.
            if (row && type == UserListRowType::DebtItems) {
                const auto* item = static_cast<const CItem*>(row);
                st.pageBorrowedSum += item->initialAmount;
                st.totalBorrowedSum += item->initialAmount;
                st.pageCurrentSum += item->currentAmount;
                st.totalCurrentSum += item->currentAmount;
            }
        }
        // Must follow the items and come before the sums are cleared, since the footer text is
        // expanded from the sums of this page.
        WriteFixedRows(engine, footer, columns, tableRow, true, st);
        t.Write(output, engine.m_outputKind);
        t.FlushXlsx();
        // Output kind 0 gets its page break as RTF text, and other kinds ask for the break that
        // suits them. The last page has none, so the document goes on directly below the list.
        if (!last) output += engine.m_outputKind == 0 ? "\\pard \\page\r\n\\pard \\sl-80\\par \r\n" : TablePageBreak(engine.m_outputKind);
        // The page sums start again at 0, while the running totals, the row number and the marks
        // for unreadable columns carry over to the next page.
        std::fill(st.pageColumnSums.begin(), st.pageColumnSums.end(), 0);
        st.pageBorrowedSum = st.pageCurrentSum = 0;
        st.pageRowCount = 0;
    }
    // The creditor-list correction marks are spent once the document has been stored.
    engine.DeferCaseChange([](CCust& c) { ClearCorrectionMarks(c); });
    ClearGuarantorRows(st);
    return 0;
}
