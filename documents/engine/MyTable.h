// User table layouts (*.TBL): the header, footer and item blocks of a user-defined creditor list,
// read from the framework archive form with version-gated fields. Counts are bounded and a block
// whose cells are not rows × columns is refused.
#pragma once

#include <vector>

#include "core/Archive.h"
#include "core/Object.h"
#include "core/String.h"

class CMyCell : public CObject {
public:
    CMyCell() = default;
    void Serialize(CArchive& ar) override;

    BYTE version = 4;
    CString text;
    short fontSize = 21;
    CString fontName;
    BYTE style = 0;
    int hidden = 0;
    int mergeWithAbove = 0;
    int mergedBelow = 0;  // kept for the list writer
    BYTE align = 0;
    BYTE valign = 0;
    BYTE leftBorder = 0, topBorder = 0, bottomBorder = 0, rightBorder = 0;
    short charScale = 100;
    short leftPadding = 28;
    short rightPadding = 28;
    short lineSpacing = 0;   // version 2
    int verticalText = 0;    // version 3
    BYTE diagonalUp = 0, diagonalDown = 0;  // version 4
    short backColor = 0;     // version 5
    short reserved5[5] = {0, 0, 0, 0, 0};
};

class CMySubTable : public CObject {
public:
    static constexpr int kMaxRows = 1000;
    static constexpr int kMaxColumns = 256;

    CMySubTable() = default;
    ~CMySubTable() override;
    CMySubTable(const CMySubTable&) = delete;
    CMySubTable& operator=(const CMySubTable&) = delete;
    void Serialize(CArchive& ar) override;
    // The cell of a column and row, or null outside the block.
    CMyCell* GetCell(int column, int row) const;
    void DeleteCells();

    BYTE version = 2;
    short rows = 0;
    short columns = 0;
    short reserved = 0;
    std::vector<CMyCell*> cells;
    std::vector<DWORD> rowHeights;
    short bandColor = 0;  // first of the four version-2 values
    short more[3] = {0, 0, 0};
};

class CMyTable : public CObject {
public:
    static constexpr int kMaxColumnWidths = 256;

    CMyTable() = default;
    ~CMyTable() override = default;
    CMyTable(const CMyTable&) = delete;
    CMyTable& operator=(const CMyTable&) = delete;
    void Serialize(CArchive& ar) override;

    BYTE version = 2;
    BYTE reserved = 0;
    BYTE rowSource = 0;
    short rowLeft = 200;
    CMySubTable header, footer, item;
    short itemsPerPage = 0;
    int hasContinuationHeader = 0;
    CMySubTable continuationHeader;
    int hasContinuationFooter = 0;
    CMySubTable continuationFooter;
    BYTE rowFilter = 0;
    BYTE filterSwitch = 0;
    int shrinkLastPage = 0;
    short cellGap = 99;
    std::vector<DWORD> columnWidths;
    int stageMask = 0;        // version 2: also the flag mask of the list writer
    BYTE stageOption = 0;     // version 2: also the column family
    short secondPageSize = 0; // version 3
    short minPageItems = 0;   // version 4
};

// Reads a layout file (a system path). On failure the message is shown and null returned.
CMyTable* LoadTableLayout(const char* path);
