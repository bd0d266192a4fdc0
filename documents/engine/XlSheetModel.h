// The spreadsheet parts a table is written into: styles, shared strings and one worksheet.
#pragma once

class CXlSheetModel {
public:
    virtual ~CXlSheetModel() = default;
};
