#include "documents/keywords/KeywordTable.h"

#include "documents/engine/ReplaceDoc.h"
#include "common/Amount.h"
#include "common/EraDate.h"
#include "model/AppServices.h"
#include "model/HensaiPlan.h"

void PrepareKeywordTable(CReplaceDoc& engine, int columns, int rows, const CTableDefaults& defaults) {
    CTableItem& t = engine.m_table;
    t.SetDefaultFontSize(defaults.size);
    t.SetDefaultLeftPadding(defaults.leftPadding);
    t.SetDefaultRightPadding(defaults.rightPadding);
    t.tabStop = defaults.tabStop ? 3681 : 0;
    t.eraDates = (OptionWords().flags & 0x7) == 0 ? 1 : 0;
    t.StartSheet();
    t.Reset(engine.m_outputKind);
    t.SetFont(engine.m_defaultFont);
    t.Create(columns, rows);
}

int FinishKeywordTable(CReplaceDoc& engine, CString& value) {
    engine.m_table.Write(value, engine.m_outputKind);
    engine.m_table.FlushXlsx();
    return 0;
}

namespace {

void Style(CTableItem& t, const CCellStyle& s) {
    t.SetFontSize(s.size);
    t.SetAlign(s.align);
    if (s.top >= 0) t.SetTopBorder(s.top);
    if (s.left >= 0) t.SetLeftBorder(s.left);
    if (s.bottom >= 0) t.SetBottomBorder(s.bottom);
    if (s.right >= 0) t.SetRightBorder(s.right);
}

}  // namespace

void PutText(CTableItem& t, int column, int row, const char* text, const CCellStyle& style) {
    t.SelectRow(row);
    t.SelectColumn(column);
    t.SetText(text);
    Style(t, style);
}

void PutAmount(CTableItem& t, int column, int row, LONGLONG amount, const CCellStyle& style) {
    t.SelectRow(row);
    t.SelectColumn(column);
    t.SetAmount(amount);
    Style(t, style);
}

int WriteRemittanceTable(CReplaceDoc& engine, const std::vector<CRemittanceLine>& lines, LONGLONG total,
                         CString& value) {
    if (lines.size() + 2 > 32000) return 1;
    CTableItem& t = engine.m_table;
    PrepareKeywordTable(engine, 4, 2 + (int)lines.size());
    t.SetCellGap(99);
    t.SetRowLeft(-99);
    const DWORD edges[] = {2076, 4251, 6427, 8603};
    for (int c = 0; c < 4; ++c) t.SetColumnEdge(c, edges[c]);
    const char* heads[] = {"債権者名", "返済額", "振込手数料", "備考"};
    for (int c = 0; c < 4; ++c) {
        PutText(t, c, 0, heads[c], CCellStyle{20, 3});
        t.SetBold();
    }
    const CCellStyle left{20, 0}, right{20, 1};
    int r = 1;
    for (const CRemittanceLine& line : lines) {
        PutText(t, 0, r, line.name, left);
        PutAmount(t, 1, r, line.amount, right);
        if (line.hasFee) PutAmount(t, 2, r, line.fee, right);
        else PutText(t, 2, r, "", right);
        PutText(t, 3, r, line.remark, left);
        ++r;
    }
    PutText(t, 0, r, "合計", CCellStyle{20, 3});
    PutAmount(t, 1, r, total, right);
    PutText(t, 2, r, "", left);
    PutText(t, 3, r, "", left);
    return FinishKeywordTable(engine, value);
}

int WritePaymentScheduleTable(CReplaceDoc& engine, const CHensaiPlan& p, const CString& heading, CString& value) {
    const INT_PTR months = p.monthAmounts.GetSize();
    if (months + 3 > 32000) return 1;
    CTableItem& t = engine.m_table;
    PrepareKeywordTable(engine, 2, 3 + (int)months);
    t.SetCellGap(99);
    t.SetRowLeft(180);
    t.SetColumnEdge(0, 1530);
    t.SetColumnEdge(1, 2987);
    PutText(t, 0, 0, "お支払日", CCellStyle{18, 3, 1, 1, 1, 17});
    t.SetRowHeight(-731);
    t.SetShading(20);
    PutText(t, 1, 0, heading, CCellStyle{18, 3, 1, 17, 1, 1});
    t.SetShading(20);
    PutText(t, 0, 1, "残高(円)", CCellStyle{18, 3, 1, 1, 1, 17});
    t.SetRowHeight(-283);
    PutAmount(t, 1, 1, p.amount, CCellStyle{18, 1, 1, 17, 1, 1});
    PutText(t, 0, 2, "返済回数(回)", CCellStyle{18, 3, 1, 1, 4, 17});
    t.SetRowHeight(-283);
    PutText(t, 1, 2, IntToTextOrEmpty(p.times), CCellStyle{18, 3, 1, 17, 4, 1});
    for (INT_PTR k = 0; k < months; ++k) {
        const long long index = (long long)p.startYear * 12 + (p.startMonth - 1) + k;
        CDate day((int)(index / 12), (int)(index % 12) + 1, 1);
        day.day = (short)day.GetDaysInMonth();
        const int r = 3 + (int)k, top = k == 0 ? 4 : 1;
        // The last day of the month in the short form of its own era (H30.3.31, R2.1.31).
        PutText(t, 0, r, ShortEraDate(FormatDate(day)), CCellStyle{18, 3, top, 1, 1, 17});
        t.SetRowHeight(-283);
        PutAmount(t, 1, r, p.monthAmounts[k], CCellStyle{18, 1, top, 17, 1, 1});
    }
    return FinishKeywordTable(engine, value);
}
