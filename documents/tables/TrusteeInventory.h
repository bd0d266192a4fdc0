// The trustee's asset inventory of a bankruptcy case (管財財産の): the summary by account 目録 and the
// itemised property list 財産目録.
#pragma once

#include "core/AfxTypes.h"
#include "core/String.h"
#include "documents/tables/BankruptcyAssets.h"
#include "documents/tables/TableFrame.h"

class CCust;
class CReplaceDoc;

// name: the keyword after 管財財産の (目録, 財産目録); any other name is not the writer's.
TableResult WriteTrusteeInventory(CReplaceDoc& engine, const CString& name, CString& value, CCust* cust);

// The book and valued sums of the items of a class (the cash heading for class 1, else the asset
// items); present when one of them has a book value above 0, absent otherwise. Returns 1. The sums
// of 64-bit amounts are 128 bits wide, as every sum of asset amounts.
int SumBankruptcyAssetsByClass(const CCust& cust, int assetClass, AssetSum& book, AssetSum& valued, int& present,
                               int& absent);

// The five cells of the summary's current row: the caption in the row's size, the amounts while
// the account is present, its two boxes and the note.
void WriteInventoryRow(CReplaceDoc& engine, const char* caption, AssetSum book, int present, int absent,
                       AssetSum valued, const char* note, int size);
