#include "documents/tables/BankruptcyAssets.h"

TableResult WriteFreePropertyTable(CReplaceDoc&, const CString&, CString&, const CCust&) { return TableResult::notMine; }
