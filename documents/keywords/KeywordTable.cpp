#include "documents/keywords/KeywordTable.h"

#include "documents/engine/ReplaceDoc.h"
#include "model/AppServices.h"

void PrepareKeywordTable(CReplaceDoc& engine, int columns, int rows) {
    CTableItem& t = engine.m_table;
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
