// What the owners of a case's sent remittances' lines depend on, kept by a reader of the lines
// (CSentRemittanceLines) to tell whether the case changed since it worked them out: each ledger
// line's place, kind, day, amount, texts and key; each remittance's claim, month, amounts and state;
// each creditor's name as its remittances' texts write it.
#pragma once

#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/Cust.h"

namespace SentLinesFields {
// The fields of each record, named once: what is kept and what it is compared with both read them
// here, so a field added is kept and compared alike.
inline auto Of(const CDaifuku& l) {
    return std::tie(l.Kind, l.spareByte1, l.spareByte2, l.Val, l.spare1, l.spare2, l.Date.year, l.Date.month,
                    l.Date.day, l.Comment, l.kindText);
}
inline auto Of(const CSendPlan& r) {
    return std::tie(r.claimId, r.Val, r.Fee, r.planMonth.year, r.planMonth.month, r.planMonth.day, r.Status);
}
inline auto Of(const CSaikens& s) { return std::tie(s.claimId, s.previousClaimId, s.credit.shortName); }

template <class Tied>
struct Kept;
template <class... T>
struct Kept<std::tuple<T&...>> {
    using type = std::tuple<std::remove_const_t<T>...>;
};

// One list of records (pointers, some of them null) as it stood: each record's place and fields.
template <class Record>
class CKeptList {
public:
    template <class List>
    explicit CKeptList(const List& list) {
        kept_.reserve((size_t)list.GetSize());
        for (INT_PTR i = 0; i < list.GetSize(); ++i) {
            const Record* r = list[i];
            kept_.emplace_back(r, r ? Fields(Of(*r)) : Fields());
        }
    }
    template <class List>
    bool Matches(const List& list) const {
        if ((size_t)list.GetSize() != kept_.size()) return false;
        for (size_t i = 0; i < kept_.size(); ++i) {
            const Record* r = list[(INT_PTR)i];
            if (r != kept_[i].first || (r && Of(*r) != kept_[i].second)) return false;
        }
        return true;
    }

private:
    using Fields = typename Kept<decltype(Of(std::declval<const Record&>()))>::type;
    std::vector<std::pair<const Record*, Fields>> kept_;
};
}  // namespace SentLinesFields

class CSentLinesState {
public:
    explicit CSentLinesState(const CCust& cust)
        : lines_(cust.Demand.ledger), remittances_(cust.Demand.remittances), claims_(cust.CreditList) {}
    // Whether the case holds the same records with the same fields.
    bool Matches(const CCust& cust) const {
        return lines_.Matches(cust.Demand.ledger) && remittances_.Matches(cust.Demand.remittances) &&
               claims_.Matches(cust.CreditList);
    }

private:
    SentLinesFields::CKeptList<CDaifuku> lines_;
    SentLinesFields::CKeptList<CSendPlan> remittances_;
    SentLinesFields::CKeptList<CSaikens> claims_;
};
