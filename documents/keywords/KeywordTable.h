// The one way the keyword resolvers start and finish a table of their own on the engine's table
// model.
#pragma once

#include "core/AfxTypes.h"
#include "core/String.h"

#include <vector>

class CReplaceDoc;
class CTableItem;
class CHensaiPlan;

// The table-wide defaults a layout starts from: cell size (half points), the paddings a content
// setter gives a cell (twips) and the tab stop. Set for every table, so none inherits the last one's.
struct CTableDefaults {
    int size = 24;
    int leftPadding = 0, rightPadding = 0;
    bool tabStop = false;
};

// Starts the engine's table model afresh for the running output kind and the document font,
// dates in the era form when the date-output option asks for it, the layout's defaults, and
// creates the grid.
void PrepareKeywordTable(CReplaceDoc& engine, int columns, int rows, const CTableDefaults& defaults = {});
// Writes the table into value for the running output kind; returns 0 (a table value).
int FinishKeywordTable(CReplaceDoc& engine, CString& value);

// Cell alignments as the table model stores them.
constexpr int kAlignLeft = 0, kAlignRight = 1, kAlignCentre = 3;

// How one cell is set: font size (half points), alignment, and the border codes of its four sides
// (-1 keeps the table model's default).
struct CCellStyle {
    int size = 18;
    int align = 0;
    int top = -1, left = -1, bottom = -1, right = -1;
};
// Sets the text (or an amount with comma groups) of cell (column, row) in the given style.
void PutText(CTableItem& table, int column, int row, const char* text, const CCellStyle& style);
void PutAmount(CTableItem& table, int column, int row, LONGLONG amount, const CCellStyle& style);

// One line of a remittance table (creditor, amount, transfer fee when there is one, remark).
struct CRemittanceLine {
    CString name;
    LONGLONG amount = 0;
    bool hasFee = false;
    LONGLONG fee = 0;
    CString remark;
};
// The four-column table of remittances with its heading and total row (result 0).
int WriteRemittanceTable(CReplaceDoc& engine, const std::vector<CRemittanceLine>& lines, LONGLONG total,
                         CString& value);
// The payment schedule of a plan beside a repayment proposal or fee agreement: the heading (the
// creditor's or the office's name), the balance, the count and one dated row per month amount.
int WritePaymentScheduleTable(CReplaceDoc& engine, const CHensaiPlan& plan, const CString& heading, CString& value);
