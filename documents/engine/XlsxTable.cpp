#include "documents/engine/ReplaceDoc.h"
#include "documents/engine/TableItem.h"
#include "documents/engine/XlSheetModel.h"

void CTableItem::WriteXlsxCells() {}

void CTableItem::FlushXlsx() { m_model.reset(); }
