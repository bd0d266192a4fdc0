// The creditor-list writer: the debt lists and the court creditor lists by name.
#pragma once

#include "core/String.h"
#include "documents/tables/TableFrame.h"

class CCust;
class CReplaceDoc;
class ICreditorMasters;

// 債務一覧表, 債務一覧１ to ４, 債権者一覧表１ to Ｒ, 債権者一覧簡易 and 債権者名簿訂正, compared exactly in
// this order; any other name (債権者一覧表Ｄ, half-width digits) is not the writer's. masters null:
// the master lists.
TableResult WriteCreditorList(CReplaceDoc& engine, const CString& name, CString& value, CCust* cust,
                              ICreditorMasters* masters = nullptr);

// Court creditor lists Ｑ (other than public charges, ten list positions a page, then a totals table)
// and Ｒ (the public charges by tax).
TableResult WriteCourtListQ(CReplaceDoc& engine, const CCust& cust, CString& value);
TableResult WriteCourtListR(CReplaceDoc& engine, const CCust& cust, CString& value);

// The names the writer answers, in the order it tries them.
const char* const* CreditorListNames(int& count);
