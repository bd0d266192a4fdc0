// Asset records: CStockItem2, one row of the case's asset inventory (headings, add rows and assets),
// and CStockItem, the older simple asset record that the bankruptcy data still carries.
#pragma once

#include "core/Archive.h"
#include "core/Object.h"
#include "core/String.h"
#include "model/Money.h"
#include "model/RecordList.h"

class CStockItem2 : public CObject {
    DECLARE_SERIAL(CStockItem2)
public:
    CStockItem2() = default;
    void CopyFrom(const CStockItem2& o);
    void Serialize(CArchive& ar) override;

    // Category text of an asset kind; empty for a code that is not used.
    static CString GetKindText(int kind);
    // The kind codes in inventory order (27 kinds, 255 last).
    static const int kKinds[];
    static const int kKindCount;
    // Fills `list` with the fresh inventory: every kind's heading and, under each but 現金, one add row.
    static void BuildNewInventory(CRecList<CStockItem2>& list);
    // Inserts the headings of kinds 30 and 31 (with their add rows) before the heading of 255 when
    // the inventory lacks them. Returns true when something was inserted.
    static bool InsertMissingHeadings(CRecList<CStockItem2>& list);
    // The row that registers the category's next asset: not a heading, no name yet.
    bool IsAddingRow() const { return !isHeading && name.IsEmpty(); }

    BYTE version = 2;
    int isHeading = 0;
    WORD kind = 0;
    short isAddRow = 0;
    int headingToggle = 0;
    int headingNumber = 0;
    CString name;
    CMoney bookValue;
    CMoney appraisedValue;
    CString remarks;
    int miscInt1 = 0;
    CString miscText1;
    CMoney realisationValue;
    CString miscText2;
    CString postCode;
    CString address1;
    CString address2;
    CString companyName;
    CString branchName;
    CString phone;
    CString fax;
    // version 2
    CMoney freePropertyAmount;
    CMoney extraValue1;
    CMoney extraValue2;
    CMoney extraValue3;
    CMoney miscMoney1;
    CMoney miscMoney2;
    CMoney miscMoney3;
    int hasEvidence = 0;
    int expansionRequest = 0;
    CString extraInfo1;
    CString extraInfo2;
    CString extraInfo3;
    CString miscText3;
    CString miscText4;
    CString miscText5;
    CString miscText6;
    CString miscText7;
    int extraFlag1 = 0;
    int extraFlag2 = 0;
    int miscInt2 = 0;
    int miscInt3 = 0;
    int miscInt4 = 0;
    int miscInt5 = 0;
    int miscInt6 = 0;
};

class CStockItem : public CObject {
    DECLARE_SERIAL(CStockItem)
public:
    CStockItem() = default;
    void CopyFrom(const CStockItem& o);
    void Serialize(CArchive& ar) override;

    // Bytes of the smallest record on file (version 1, empty texts).
    static constexpr int kMinDiskSize = 7;

    BYTE version = 2;
    CString firstText;
    int value = 0;
    CString secondText;
    int flag = 0;
};
