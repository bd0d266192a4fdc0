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
