/*
 * Frames each table page: the start call prepares the engine's one table model, the writer fills
 * the cells, and the finish call shows the model to the observer and then writes it into the
 * value.
 */
#include "documents/tables/TableFrame.h"

#include <climits>

#include "common/Amount.h"
#include "documents/engine/ReplaceDoc.h"

namespace {

// The static inside the function is built on first use, so setting the observer does not depend on
// initialisation order.
std::function<void(const CTableItem&)>& Observer() {
    static std::function<void(const CTableItem&)> observer;
    return observer;
}

}  // namespace

void StartTablePage(CReplaceDoc& engine, const CTableGeometry& g, int rows, const CTableDefaults& defaults) {
    CTableItem& t = engine.m_table;
    PrepareKeywordTable(engine, g.columns, rows, defaults);
    // Geometry follows the preparation, which resets the model; edges must hold at least g.columns
    // entries.
    t.SetCellGap(g.cellGap);
    t.SetRowLeft(g.rowLeft);
    for (int c = 0; c < g.columns; ++c) t.SetColumnEdge(c, g.edges[c]);
    t.SetFont(engine.m_defaultFont);
}

void FinishTablePage(CReplaceDoc& engine, CString& value) {
    if (Observer()) Observer()(engine.m_table);
    FinishKeywordTable(engine, value);
}

void AppendPageBreak(CReplaceDoc& engine, CString& value, const char* rtfBreak) {
    if (engine.m_outputKind == 0 && rtfBreak) value += rtfBreak;
    else value += TablePageBreak(engine.m_outputKind);
}

void SetTablePageObserver(std::function<void(const CTableItem&)> observer) { Observer() = std::move(observer); }

// 14,999 gives 1 and 15,000 gives 2; -15,000 gives -1.
LONGLONG TenThousands(LONGLONG yen) { return (yen + 5000) / 10000; }

CString TenThousandsText(LONGLONG yen) {
    const LONGLONG units = TenThousands(yen);
    // The forms keep 32-bit figures; a sum beyond them is printed whole rather than wrapped.
    if (units >= INT_MIN && units <= INT_MAX) return IntToTextOrEmpty((int)units);
    CString s;
    s.Format("%lld", (long long)units);
    return s;
}
