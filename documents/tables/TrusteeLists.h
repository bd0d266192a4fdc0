// The trustee's creditor lists of a bankruptcy case (管財債権一覧表の): the summary by group, the
// numbered list of all creditors, and the lists of lease creditors, public charges and financial
// institutions.
#pragma once

#include "core/String.h"
#include "documents/tables/TableFrame.h"

class CCust;
class CItem;
class CReplaceDoc;

// name: the keyword after 管財債権一覧表の (総括表, 総括列挙, リース, 公租公課, 金融機関); any other
// name is not the writer's.
TableResult WriteTrusteeCreditorList(CReplaceDoc& engine, const CString& name, CString& value, CCust* cust);

// One row of 総括列挙: the row rowCounter of the engine's table, for item (null: a blank row); the
// counter goes up by 1. groupFlag marks the first row of the priority group (its heavier line).
void FormatTrusteeClaimRemarks(CReplaceDoc& engine, const CCust& cust, const CItem* item, int& rowCounter,
                               bool& groupFlag);
