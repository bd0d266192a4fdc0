// The asset inventory's kinds as one table: which dialog edits a row of a kind, the dialog's fields
// and the row fields behind them, the petition source of the free-property block, the preset name
// of a new row, the log lines, and the inventory operations that do not need a window.
#pragma once

#include <vector>

#include "core/AfxTypes.h"
#include "core/String.h"

class CCust;
class CMoney;
class CStockItem2;

struct CAssetField {
    enum Kind { text, amount, flag, multiline };
    int id;
    const char* label;
    Kind kind;
    CString CStockItem2::*textField;
    CMoney CStockItem2::*moneyField;
    int CStockItem2::*flagField;
};

struct CAssetDialogForm {
    UINT idd;
    const char* caption;
    int petitionSource;  // the control whose text 申立 copies into 金額
    bool plainAmounts;   // amount edits without the number edit's behaviour
    bool addressAid;     // postcode and address look-up (465, 355, 474)
    bool corpDisables;   // 申立 and its amount disabled for a company (347, 465)
    const char* logNew;
    const char* logEdit;
    std::vector<CAssetField> fields;  // without 申立 and 金額, which every dialog has
};

enum { kAssetPetition = 1346, kAssetFree = 1292, kAssetOtherLabel = 1655 };

// The box whose text becomes the row's name (0 for cash): a row without a name is the adding row,
// so an asset is not registered or kept without one.
int AssetNameBox(const CAssetDialogForm& form);

// The dialog of a row's kind (350 for any kind not listed).
const CAssetDialogForm& AssetDialogFor(int kind);
// Every dialog of the family, cash first.
const std::vector<CAssetDialogForm>& AssetDialogs();

// The dialog's texts from a row: one per field, then 申立 ("1"/"0") and 金額.
std::vector<CString> LoadAssetTexts(const CStockItem2& row, const CAssetDialogForm& form);
// The texts back into the row (amounts through the 64-bit reader). False, with nothing written,
// when an amount does not fit; the text of that field is then in badField.
bool StoreAssetTexts(CStockItem2& row, const CAssetDialogForm& form, const std::vector<CString>& texts,
                     CString* badField = nullptr);
// Cash: the one amount is the book value, the value and the realisation value alike.
// The label of 350's 内容 field by kind.
CString OtherAssetLabel(int kind);
// The name a new row of the kind starts with (empty for none).
CString PresetAssetName(int kind);
// 申立 ticked: the petition source's text; cleared: "0".
CString PetitionAmount(bool ticked, const CString& sourceText);
// The recoverable amount after leaving an amount: value − minus (349, 354), or value − arrears −
// restoration (351); "0" at or below 0 unless negativeAllowed.
CString RecoverableAmount(const CString& value, const CString& minus1, const CString& minus2, bool negativeAllowed);

// ---- the inventory ----
// The 27 categories with their adding rows; marks the case modified and raises its version to 12.
void BuildDefaultInventory(CCust& cust);
// In front of the first その他 heading: 過払金 and 非上場株式 when missing. Nothing without その他.
bool InsertOverpaymentHeadings(CCust& cust);
// The run of rows after a heading with the heading's kind: [first, end).
void AssetGroup(const CCust& cust, int heading, int& first, int& end);
// A category opened or closed; opening one without an adding row adds one (ID 1) behind its group.
void ToggleAssetCategory(CCust& cust, int heading);
void ExpandAllAssets(CCust& cust);
void CollapseAllAssets(CCust& cust);
// The refusal of deleting a row, or empty when it may go.
CString AssetDeleteRefusal(const CStockItem2& row);
// After a registration through the adding row at index: a new adding row (ID + 1) behind it.
void AddNextAddingRow(CCust& cust, int index);
