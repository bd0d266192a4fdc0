// The user-defined creditor lists: a list definition (.TBL) loaded by "#USE_TBL" lays out a
// table whose item rows come from one of eleven row sources of the case, paged as the definition
// asks; field names in square brackets in the cells stand for values of the current row.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "documents/keywords/WideSum.h"
#include "core/AfxTypes.h"
#include "core/String.h"

class CComaker;
class CCostItem;
class CCust;
class CSaiItem;
class CSeisanItem;
class CStockItem2;
class CSuccessFee;
class CMyCell;
class CMySubTable;
class CMyTable;
class CObject;
class CReplaceDoc;
class CItem;
class CSaikens;

enum class UserListRowType {
    Creditors = 0,
    CreditorsByStage = 1,
    DebtItems = 2,
    RehabClaims = 3,
    CreditorsByFlags = 4,
    TrusteeClaims = 5,
    BankruptcyAssets = 6,
    SuccessFees = 7,
    CostItems = 8,
    Guarantors = 9,
    PropertyItems = 10,
};

// The state of the list being written; the row sources and column providers read it.
struct CUserListState {
    CCust* listCase = nullptr;
    int rowType = 0;
    BYTE rowFilter = 0, invert = 0;
    int flagMask = 0;
    int columnFamily = 0;  // row type 4: 0 debt item columns, 1 rehabilitation claim columns
    int creditKind = 0;  // the script's #CREDIT_KIND
    int rowNumber = 0;      // item slots so far, filler slots included
    int rowCount = 0;       // rows written so far
    int pageRowCount = 0;   // rows written on this page
    // A column's cells read as amounts (64-bit fields among them), summed in 128 bits; a column holding
    // a cell that is no amount has no sum to write (unreadColumns).
    std::vector<WideSum> pageColumnSums, totalColumnSums;
    std::vector<bool> unreadColumns;
    LONGLONG pageBorrowedSum = 0, totalBorrowedSum = 0, pageCurrentSum = 0, totalCurrentSum = 0;
    WideSum pageExtensionSum = 0;
    int currentRowIndex = 0;
    // Whether a formal name is a financial institution (the court-list writers know).
    std::function<bool(const CString& formalName)> isFinancialInstitution;
    // The guarantor rows of a guarantor list, gathered when it starts (copies of the case's).
    std::vector<std::unique_ptr<CComaker>> guarantorRows;

    CUserListState();
    ~CUserListState();
};

// The guarantors of the debt items and their sub-items, with the number of the debt each one
// guarantees; ClearGuarantorRows empties the list.
void CollectGuarantorRows(CUserListState& state);
void ClearGuarantorRows(CUserListState& state);

// Clears the creditor-list correction marks of every claim; the case is marked modified only when
// one was set. True when one was cleared.
bool ClearCorrectionMarks(CCust& cust);

// A definition the driver can write; false with the reason when it is not.
bool CheckUserListDefinition(const CMyTable& table, CString& reason);
// The pages of a list of rows rows: P items per page, Q later-page items.
int UserListPageCount(int rows, int itemsPerPage, int laterPageItems, bool fitLastPage);
// The item slots of page k (of pages) for rows rows.
int UserListPageSlots(int page, int pages, int rows, const CMyTable& table);

// Where a row source stands: the index in its list, and for the trustee claims the sub-item
// (1-based; 0 the item itself). Two full integers, so no list is too long for them.
struct CListPosition {
    int index = 0;
    int sub = 0;
};

// The next row of the list's row source from position, or null when it is exhausted. The row
// objects are the case's records (CSaikens, CItem, CSaiItem, CStockItem2, CSuccessFee, CCostItem).
const CObject* NextUserListRow(CUserListState& state, CListPosition& position);
// The rows the list's source yields over the whole case.
int CountUserListRows(CUserListState& state);

// The text of an item cell for its row (null: a filler row of a type whose filler has no object).
CString GetUserListColumn(CUserListState& state, const CString& columnText, const CObject* row);
// The creditor row columns (row type 0) and the footer totals.
CString GetCreditorColumn(const CUserListState& state, const CString& columnText, const CSaikens& claim);
CString GetTotalColumn(const CUserListState& state, const CString& columnText);
// The stage-selected creditor columns (row type 1) and the debt item columns (row type 2, and
// row type 4 with column family 0).
CString GetCreditorCaseColumn(const CUserListState& state, const CString& columnText, const CSaikens& claim);
CString GetDebtItemColumn(const CUserListState& state, const CString& columnText, const CItem& item);
// The filed rehabilitation claim columns (row type 3, and row type 4 with column family 1):
// listPosition the claim's 1-based place in the case's list, rowNumber the slot number.
CString GetRehabClaimColumn(const CUserListState& state, const CString& columnText, const CSaiItem* claim,
                            int listPosition, int rowNumber);
// The bankruptcy claim columns (row type 5), and the guarantor and future-indemnity text of one
// debt item that their remark fields use.
CString GetTrusteeClaimColumn(const CUserListState& state, const CString& columnText, const CItem* item);
CString FormatGuarantorClaimText(const CCust* cust, const CItem& item);
// The bankruptcy asset columns (row type 6); a filler row reads an empty asset.
CString GetBankruptcyAssetColumn(const CUserListState& state, const CString& columnText, const CStockItem2* asset);
// The success-fee, cost-item, guarantor and property-item columns (row types 7 to 10); the
// row is null for a filler row.
CString GetSuccessFeeColumn(const CUserListState& state, const CString& columnText, const CSuccessFee* fee);
CString GetCostItemColumn(const CUserListState& state, const CString& columnText, const CCostItem* cost);
CString GetGuarantorColumn(const CUserListState& state, const CString& columnText, const CComaker* guarantor);
CString GetPropertyItemColumn(const CUserListState& state, const CString& columnText, const CSeisanItem* item);
// Colours the current table cell by the fee's payment state when a "#COLOR" line switched the
// cell's column on.
void ApplyColumnColor(CReplaceDoc& engine, const CMyCell& cell, const CSuccessFee& fee);
// Removes the first word, then the first of each separator (" ", "　", "，", ",", "・", "･").
void RemoveWordAndSeparators(CString& text, const char* word);

// The cell store: the value with the definition cell's formatting, into the engine's table.
void SetCellFromColumn(CReplaceDoc& engine, const CMyCell& cell, const CString& value);
// Table-model border codes of a part's cell, merges taken into account.
int GetColumnTopBorder(const CMySubTable& part, int column, int row);
int GetColumnLeftBorder(const CMySubTable& part, int column, int row);
int GetColumnBottomBorder(const CMySubTable& part, int column, int row);
int GetColumnRightBorder(const CMySubTable& part, int column, int row);
const CMyCell* FindMergeOriginCell(const CMySubTable& part, int column, int row);
int IsMergedWithLeft(const CMySubTable& part, int column, int row);

// 債権者一覧ユーザー定義１ to ５: 0 with the table appended to output when the slot holds a usable
// definition; 1 otherwise (output unchanged for another keyword, the keyword's own text for an
// empty slot or a refused definition). isFinancialInstitution may be empty (none is).
int WriteUserCreditorList(CReplaceDoc& engine, const CString& keyword, CString& output, CCust* cust,
                          std::function<bool(const CString&)> isFinancialInstitution = {});
