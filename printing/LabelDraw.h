// Drawing one address label into its place on a printer page, fitting Japanese addresses and
// company names to a small label.
#pragma once

#include <functional>

#include "core/PrintPage.h"
#include "core/String.h"
#include "printing/Label.h"

// The dialog's options at drawing time.
struct LabelDrawOptions {
    bool printBranch = false;          // 支店名も印刷
    bool printRepresentative = false;  // 代表者名もあれば印刷
    bool printNumber = false;          // 番号を付ける
    int pointSize = 100;               // POINT, tenths of a point
    // Whether a name is addressed 御中 (an organisation) rather than 様.
    std::function<bool(const CString&)> isOrganisation;
};

// Where the creditor and the debtor labels differ.
struct LabelStyle {
    const char* addressBreak2;   // the second character after which a long address breaks ("　" or "町")
    bool splitBuildingAtSpace;   // a long building line is split at its first space
    bool breakNameAtDot;         // a long name's first line ends after its first "・"
};
extern const LabelStyle kCreditorLabelStyle;
extern const LabelStyle kDebtorLabelStyle;

// Draws one label at (x, y) downwards from the printable area's top, W x H in 0.01 inch.
void DrawAddressLabel(IPrintPage& page, int x, int y, int W, int H, const LabelFields& label,
                      const LabelDrawOptions& options, const LabelStyle& style);
void DrawCreditorLabel(IPrintPage& page, int x, int y, int W, int H, const LabelFields& label,
                       const LabelDrawOptions& options);
// A debtor's label: no branch, representative or number.
void DrawDebtorLabel(IPrintPage& page, int x, int y, int W, int H, const LabelFields& label,
                     const LabelDrawOptions& options);

// 株式会社 to ㈱ and 有限会社 to ㈲ (the first of each), then everything to half-width forms.
void AbbreviateCompanyType(CString& text);

// Helpers the label outputs share.
// The text up to the first occurrence of one of the characters (double-byte aware), -1 when none.
int FindMbChar(const CString& text, const char* ch, int from = 0);
// The branch as a label prints it: dropped when off, bracketed or only a full-width space; trimmed.
CString PrepareLabelBranch(const CString& branch, bool printBranch);
CString PrepareLabelRepresentative(const CString& representative, bool printRepresentative);
