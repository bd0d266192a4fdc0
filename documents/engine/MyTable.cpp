/*
 * Moves a table layout between memory and an archive, nested as table, blocks and cells, and loads
 * one from a path. Each level carries its own version byte, which decides which later fields
 * follow, so the reading and writing halves must keep the same fields in the same order. A block
 * owns its cells and deletes them when it is destroyed or read again. A CException thrown at any
 * depth of a load ends in the one handler of LoadTableLayout, which otherwise hands the new table
 * to the caller to delete.
 */
#include "documents/engine/MyTable.h"

#include "core/File.h"
#include "core/MessageBox.h"

void CMyCell::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // Fields up to the version-4 ones are always written: the version byte says so.
        if (version < 4) version = 4;
        ar << version << text << fontSize << fontName << style << hidden << mergeWithAbove << mergedBelow << align
           << valign << leftBorder << topBorder << bottomBorder << rightBorder << charScale << leftPadding
           << rightPadding;
        ar << lineSpacing << verticalText << diagonalUp << diagonalDown;
        if (version >= 5) {
            ar << backColor;
            for (short v : reserved5) ar << v;
        }
        return;
    }
    ar >> version >> text >> fontSize >> fontName >> style >> hidden >> mergeWithAbove >> mergedBelow >> align >>
        valign >> leftBorder >> topBorder >> bottomBorder >> rightBorder >> charScale >> leftPadding >> rightPadding;
    if (version >= 2) ar >> lineSpacing;
    if (version >= 3) ar >> verticalText;
    if (version >= 4) ar >> diagonalUp >> diagonalDown;
    if (version >= 5) {
        ar >> backColor;
        for (short& v : reserved5) ar >> v;
    } else {
        // Fields that an older cell lacks keep the values of the new object, such as lineSpacing 0
        // for version 1, so the cell counts as version 4 from here on.
        version = 4;
    }
}

CMySubTable::~CMySubTable() { DeleteCells(); }

void CMySubTable::DeleteCells() {
    for (CMyCell* c : cells) delete c;
    cells.clear();
}

CMyCell* CMySubTable::GetCell(int column, int row) const {
    // The column needs its own check: in a block of 3 columns, column 3 of row 0 would otherwise
    // give index 3, the first cell of row 1.
    if (column < 0 || row < 0 || column >= columns || row >= rows) return nullptr;
    size_t i = (size_t)row * (size_t)columns + (size_t)column;
    return i < cells.size() ? cells[i] : nullptr;
}

void CMySubTable::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << version << rows << columns << reserved;
        // Reading refuses a count other than rows * columns, so whoever resizes a block must
        // change all three together.
        ar << (int)cells.size();
        for (CMyCell* c : cells) c->Serialize(ar);
        ar << (int)rowHeights.size();
        for (DWORD h : rowHeights) ar << h;
        if (version >= 2) ar << bandColor << more[0] << more[1] << more[2];
        return;
    }
    ar >> version >> rows >> columns >> reserved;
    ar.CheckRange(rows, 0, kMaxRows);
    ar.CheckRange(columns, 0, kMaxColumns);
    DeleteCells();
    rowHeights.clear();
    // The smallest cell on disk: version byte, two empty strings and the fixed fields.
    int count = ar.ReadCount(kMaxRows * kMaxColumns, 30);
    if (count != rows * columns) ar.ThrowGeneric();
    cells.reserve((size_t)count);
    for (int i = 0; i < count; ++i) {
        CMyCell* c = new CMyCell;
        // The block takes the cell before reading it, so an exception halfway leaves the cell to
        // the block's destructor instead of leaking it.
        cells.push_back(c);
        c->Serialize(ar);
    }
    // The number of heights is bounded but not tied to rows, so it may differ from it.
    int heights = ar.ReadCount(kMaxRows, 4);
    for (int i = 0; i < heights; ++i) {
        DWORD h;
        ar >> h;
        rowHeights.push_back(h);
    }
    if (version >= 2) ar >> bandColor >> more[0] >> more[1] >> more[2];
}

void CMyTable::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        BYTE v = version;
        // The newest field in use picks the version: minPageItems 5 gives 4, and secondPageSize is
        // then written even when 0. With minPageItems 0 and secondPageSize 7 the version is 3, and
        // nothing is lost because a new table starts with minPageItems 0.
        if (minPageItems != 0) v = 4;
        else if (secondPageSize != 0) v = 3;
        else if (rowSource == 4 && stageMask != 0) v = 2;
        version = v;
        ar << version << reserved << rowSource << rowLeft;
        header.Serialize(ar);
        footer.Serialize(ar);
        item.Serialize(ar);
        ar << itemsPerPage << hasContinuationHeader;
        if (hasContinuationHeader) continuationHeader.Serialize(ar);
        ar << hasContinuationFooter;
        if (hasContinuationFooter) continuationFooter.Serialize(ar);
        ar << rowFilter << filterSwitch << shrinkLastPage << cellGap;
        ar << (int)columnWidths.size();
        for (DWORD w : columnWidths) ar << w;
        if (version >= 2) ar << stageMask << stageOption;
        if (version >= 3) ar << secondPageSize;
        if (version >= 4) ar << minPageItems;
        return;
    }
    ar >> version >> reserved >> rowSource >> rowLeft;
    header.Serialize(ar);
    footer.Serialize(ar);
    item.Serialize(ar);
    ar >> itemsPerPage >> hasContinuationHeader;
    // The flag just read tells whether a block follows; reading one that was not written would
    // shift every later field.
    if (hasContinuationHeader) continuationHeader.Serialize(ar);
    ar >> hasContinuationFooter;
    if (hasContinuationFooter) continuationFooter.Serialize(ar);
    ar >> rowFilter >> filterSwitch >> shrinkLastPage >> cellGap;
    int widths = ar.ReadCount(kMaxColumnWidths, 4);
    columnWidths.clear();
    for (int i = 0; i < widths; ++i) {
        DWORD w;
        ar >> w;
        columnWidths.push_back(w);
    }
    if (version >= 2) ar >> stageMask >> stageOption;
    if (version >= 3) ar >> secondPageSize;
    if (version >= 4) ar >> minPageItems;
}

CMyTable* LoadTableLayout(const char* path) {
    CFile file;
    CFileException fe;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite, &fe)) {
        AfxMessageBox(fe.GetErrorMessage());
        return nullptr;
    }
    CMyTable* table = new CMyTable;
    try {
        CArchive ar(&file, CArchive::load, 4096);
        table->Serialize(ar);
        ar.Close();
    } catch (const CException& e) {
        // Deleting the half-read table also frees the cells its blocks have taken so far.
        delete table;
        AfxMessageBox(e.GetErrorMessage());
        return nullptr;
    }
    return table;
}
