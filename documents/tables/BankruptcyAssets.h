// The 破産財産の keywords: the sums of the bankruptcy asset inventory by measure and class, and the
// two free-property tables.
#pragma once

#include "core/AfxTypes.h"
#include "core/String.h"
#include "documents/keywords/WideSum.h"
#include "documents/tables/TableFrame.h"

class CCust;
class CReplaceDoc;
class CStockItem2;

// field: the keyword from 破産財産 on. The 88 sums are texts; 自由財産表１ and ２ are tables; any other
// name is not the writer's and leaves value as it is.
TableResult ReplaceBankruptcyAssetKeyword(CReplaceDoc& engine, const CString& field, CString& value, CCust* cust);

// The amount a class heading carries, read from the last heading of the class: kind 0 its valued
// amount, 1 its free-property amount while the category is opened (else 0), 2 the first less the
// second. 0 without such a heading. In 128 bits: the difference of two 64-bit amounts can pass 64 bits.
using AssetSum = WideSum;
AssetSum SumAssetClassValue(const CCust& cust, int assetClass, int kind);

// A sum as the amounts are written (comma groups, or plain digits); one beyond 64 bits whole.
CString FormatAssetSum(AssetSum sum, bool grouped = true);
// A cell of the current row as an amount holding the sum (SetAmount's cell, the sum whole).
void SetAssetSumCell(CTableItem& t, int column, AssetSum sum);

// The items of the inventory that stand for a class: the heading of class 1 (cash), or the asset
// items of another class.
bool IsAssetOfClass(const CStockItem2& item, int assetClass);

// The two free-property tables (自由財産表１, 自由財産表２); any other name is not theirs.
TableResult WriteFreePropertyTable(CReplaceDoc& engine, const CString& name, CString& value, const CCust& cust);
