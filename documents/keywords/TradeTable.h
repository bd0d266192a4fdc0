// The transaction-history tables of the creditor keywords (取引履歴, 保証取引履歴, 番付取引履歴):
// one history recalculated line by line under the interest ceiling. The figures are computed on
// the table's own running values; the history's lines and its interest total stay as the
// recalculation left them.
#pragma once

#include <optional>
#include <vector>

#include "core/AfxTypes.h"
#include "core/Time.h"
#include "core/String.h"

class CReplaceDoc;
class CTrade;
struct CCalcOptions;

enum class TradeTableVariant { plain = 0, guarantor = 1, numbered = 2 };

// One line of the table as computed; an empty optional is an empty cell.
struct CTradeTableRow {
    __time64_t date = 0;
    std::optional<LONGLONG> borrowed, repaid, days, interest, unpaidInterest, principal;
    std::optional<double> rate;
    bool overpaymentInterest = false;  // 発生利息 and 年利 in red
    CString remark;
    // Advance-interest layout only.
    std::optional<LONGLONG> advanceInterest, ceilingInterest;
    std::optional<__time64_t> advanceUntil;
};

struct CTradeTable {
    bool advance = false;  // the advance-interest layout
    std::vector<CTradeTableRow> rows;
    LONGLONG borrowed = 0, repaid = 0, interest = 0, unpaidInterest = 0;  // the totals row
};

// The figures of the table for one history (normal or advance-interest layout by its flag).
CTradeTable ComputeTradeTable(const CTrade& trade, const CCalcOptions& options);

// Writes the table of the history into value (result 0); no history gives the empty value (1).
int WriteTradeTable(CReplaceDoc& engine, const CTrade* trade, TradeTableVariant variant, CString& value);
