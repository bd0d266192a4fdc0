// The liquidation-value inventory of a rehabilitation case: categories with their detail rows, the
// three category-name lists, the list a new case starts with and its court variants, how a
// category follows its details, and the two totals. The caller marks the case modified.
#pragma once

#include "core/String.h"
#include "model/Resche.h"
#include "workflows/rehabilitation/PlanGrid.h"

// The category-name lists: A (default), B (chosen by a 相続 row, 0xFE) and C (chosen by a
// 過払金債権 row, 0xFD).
enum class LiquidationList { A, B, C };

constexpr int kLiquidationCategories = 15;
constexpr int kCategoryTelephone = 7;
constexpr int kCategoryRealEstate = 10;

// Number of names of a list (13, 15, 14) and the name of a category index; nullptr outside.
int LiquidationNameCount(LiquidationList list);
const char* LiquidationItemNames(LiquidationList list, int index);
// The label of a detail row's name (field 0) or supplement 1 to 3 for a category; "" when unused.
const char* LiquidationFieldLabel(int index, int field);

// The list the category rows take their names from: B with a row 0xFE, else C with a row 0xFD, else A.
LiquidationList ChosenNameList(const CResche& r);
// The name of category index in the chosen list, empty outside it.
CString CategoryName(const CResche& r, int index);

// Courts with their own categories: the name begins with 和歌山 (過払金債権) or さいたま (相続).
bool IsWakayamaCourt(const CString& courtName);
bool IsSaitamaCourt(const CString& courtName);

// Replaces the inventory by the list a new case starts with (court variants included).
void CreateDefaultItems(CResche& r, const CString& courtName);
// Adds the court's categories missing from an existing list; nothing when the anchor row is missing.
void ApplyCourtVariants(CResche& r, const CString& courtName);

// Index of the category row above row; -1 when none.
int CategoryRowOf(const CResche& r, int row);
// A detail row with an empty name and an appraised amount of 0.
bool IsEmptyDetail(const CSeisanItem& item);
// After detail row row was edited: the category's amounts follow its details (real estate keeps
// the old ratio for a liquidation sum of 0) and an empty detail row is kept ready.
void RecalcCategory(CResche& r, int row);
// Deletes a detail row and recomputes its category by the same rule. False for a category row, an
// empty detail row or a row outside the list.
bool DeleteItem(CResche& r, int row);

// Sum of the categories' liquidation amounts, less 990,000 with the option 0x4000; never below 0.
LONGLONG LiquidationTotal(const CResche& r, DWORD extFlags);
// Sum of the categories' appraised amounts without the telephone rights (a number of lines).
LONGLONG AppraisedTotal(const CResche& r);

// The inventory as the 財産・清算価値 page shows it: a header row, then one row per item; category
// rows carry their name and both amounts on light green, detail rows their name and appraised amount.
enum { kLiquidationGridCols = 4 };
extern const int kLiquidationColumnWidths[kLiquidationGridCols];
CRehabPlanGrid BuildLiquidationGrid(const CResche& r);
