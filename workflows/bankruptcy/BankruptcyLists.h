// The bankruptcy workflow's lists without windows: the petition's creditor list built from the
// claims (its rows, CSV and order), the trustee's clipboard line and the asset inventory's numbering,
// valuation and sorts. The pages of workflows/bankruptcy/dialogs call these.
#pragma once

#include <vector>

#include "core/AfxTypes.h"
#include "core/String.h"

class CCust;
class CExtra;
class CItem;
class CSaikens;
class CStockItem2;

// ---- creditor list ----

// Builds a debt item from the claim at claimIndex (an index inside the claim list) and appends it.
void AddItemFromClaim(CCust& cust, int claimIndex);
// Copies the claim's guarantors: the first into the item's own fields, the others into its list.
void CopyGuarantors(const CSaikens& claim, CItem& item);
// Deletes every debt item and builds one per claim in claim order.
void RebuildItemsFromClaims(CCust& cust);
// 最新状態: an item for every claim that has none (a replacing claim takes over its predecessor's
// item), and every item whose claim is gone removed; of several items of one claim the last stays.
void UpdateItemsFromClaims(CCust& cust);
// 並び替え: by the date of 借入/購入年月日, unreadable or empty first; equal dates keep their order.
void SortItemsByFirstBorrowing(CCust& cust);
// The CSV export's bytes: the header line and one quoted line per listed item, CR LF after each.
CString BuildBankruptcyCreditorCsv(const CCust& cust);

// Moves the item at `from` to `to` (removed and inserted there). False when nothing moves.
bool MoveItem(CCust& cust, int from, int to);
// The drag of one row onto another (1-based grid rows): false when it must do nothing.
bool DropItemRow(CCust& cust, int draggedRow, int dropRow);

// One grid row of the creditor list: its cells, background and per-cell alignment.
struct CCreditorListRow {
    std::vector<CString> cells;
    COLORREF background = 0xFFFFFF;
};
enum { kCreditorAlignLeft = 0, kCreditorAlignCentre = 1, kCreditorAlignRight = 2 };
struct CCreditorListColumn {
    const char* header;
    int width;  // the layout's unit; twips are width * 1440 / 92
    int align;
};
// The 12 columns of a case, or the 13 of a trustee case.
const std::vector<CCreditorListColumn>& CreditorListColumns(bool trustee);
// The item rows followed by the total row.
std::vector<CCreditorListRow> BuildCreditorListRows(const CCust& cust);

// ---- trustee data ----

// The ten trustee fields in the order of the dialog and the clipboard line (0 名前 … 9 備考).
CString& TrusteeField(CExtra& extra, int index);
const CString& TrusteeField(const CExtra& extra, int index);
// The ten trustee fields joined by TAB (no quotes, no line end).
CString BuildTrusteeClipboardText(const CExtra& extra);
// Splits at TAB into the ten fields as they stand; missing fields become empty.
void ReadTrusteeClipboardText(const CString& text, CExtra& extra);

// ---- asset inventory ----

// The 評価額 of a row: CurrentValue, for 過払金 the sum of its three alternatives (held at the end of
// the 64-bit range when that sum leaves it).
LONGLONG AssetValuation(const CStockItem2& row);

// One grid row of the inventory: the list index it shows and its five cells.
struct CInventoryRow {
    int listIndex = -1;  // -1 for the total row
    enum Look { lookCategory, lookAsset, lookTotal } look = lookAsset;
    bool openCategory = false;
    CString cells[5];
};
// Numbers the rows (RowNumber), trims line ends from the comments of shown asset rows, sums the
// totals and returns the grid rows, total row last. A sum that leaves the 64-bit range shows
// "桁あふれ" and its total is held at the end of the range it left.
std::vector<CInventoryRow> BuildInventoryRows(CCust& cust, LONGLONG& bookTotal, LONGLONG& valueTotal);
// What the inventory's refill stores: numbers, trimmed comments, totals.
void NumberInventory(CCust& cust, LONGLONG& bookTotal, LONGLONG& valueTotal);

enum {
    kSortAssetName = 1302,
    kSortAssetBookAscending = 1303,
    kSortAssetBookDescending = 1304,
    kSortAssetValueAscending = 1305,
    kSortAssetValueDescending = 1306,
    kSortAssetComment = 1307,
};
// Sorts the named rows of one category from firstIndex on (the run of the same kind); stable.
// Marks the case modified when the run holds more than one row.
void SortAssets(CCust& cust, int firstIndex, int command);
// Code page 932 order: character by character, a double-byte character by its 16-bit code.
int CompareMultiByte(const char* a, const char* b);
