// The guarantor tables 保証人表１ and 保証人一覧: every guarantor named on the active debt items,
// once by name, the first occurrence winning.
#pragma once

#include <memory>
#include <vector>

#include "core/String.h"
#include "documents/tables/TableFrame.h"

class CComaker;
class CCust;
class CReplaceDoc;

// Copies of the guarantors of the active debt items in list order: an item's own guarantor (when
// named), then its guarantor list; a name already gathered is passed over.
std::vector<std::unique_ptr<CComaker>> GatherGuarantors(const CCust& cust);

// 保証人表１ and 保証人一覧; any other name writes nothing and leaves the value.
TableResult WriteGuarantorTable(CReplaceDoc& engine, const CString& name, CString& value, CCust* cust);
