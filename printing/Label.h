// Label sheets (PAPER.LST in the OTHER folder) and the placement of labels on a sheet.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/Object.h"
#include "core/PrintPage.h"
#include "core/String.h"

class CArchive;

// One kind of adhesive label paper; lengths in millimetres.
class CLabel : public CObject {
    DECLARE_SERIAL(CLabel)
public:
    CLabel() = default;
    void Serialize(CArchive& ar) override;

    enum { outputDirect = 0, outputTemplate = 1 };
    enum { paperA4 = 0, paperB4 = 1 };
    enum { portrait = 0, landscape = 1 };

    BYTE version = 2;
    CString name = "未定義";
    double width = 83.8;
    double height = 42.3;
    double gap = 3.8;
    double topMargin = 21.5;
    double leftMargin = 19.3;
    int outputMode = outputDirect;
    CString templateFile;
    short paperSize = paperA4;
    short orientation = portrait;
};

typedef std::vector<std::unique_ptr<CLabel>> CLabelList;

enum class PaperListRead { ok, missing, damaged };
// Replaces list by the sheets of the file. A file that breaks off keeps the sheets read whole
// (damaged); a missing or unreadable file leaves the list empty.
PaperListRead ReadPaperList(const char* path, CLabelList& list);
// Writes the list through the safe replacement; false when it could not be written.
bool WritePaperList(const char* path, const CLabelList& list);
// OTHER\PAPER.LST of the application's folders.
CString PaperListPath();
// Loads PAPER.LST, telling the user once when it is damaged.
void LoadPaperList(CLabelList& list);
// Saves PAPER.LST, telling the user when it could not be written.
bool SavePaperList(const CLabelList& list);
// The longest length a sheet may give: beyond any paper the office prints on.
constexpr double kMaxSheetMm = 1000;
// A sheet whose lengths can be laid out: width and height from 1 mm, margins and gap not negative,
// every length at most kMaxSheetMm.
bool IsLabelSheetUsable(const CLabel& sheet, CString* why = nullptr);

// Millimetres to 0.01 inch, truncated (saturated at the ends of int, NaN 0).
int MmToLoEnglish(double mm);
// Millimetres to twips, truncated (saturated at the ends of int, NaN 0).
int MmToTwips(double mm);

// The sheet's grid on a printable area (0.01 inch).
struct LabelGrid {
    int T = 0, L = 0, W = 0, H = 0, G = 0, step = 0;
    int columns = 0, rows = 0;
};
// An unusable sheet gives no rows and no columns.
LabelGrid ComputeLabelGrid(const CLabel& sheet, int printableWidth, int printableHeight);

// Printer paper and orientation codes a sheet asks the printer chooser for (9 A4, 12 B4; 1, 2).
short SheetPaperCode(const CLabel& sheet);
short SheetOrientationCode(const CLabel& sheet);

// Where the labels of one run go.
struct LabelRunPlace {
    int startRow = 1;
    int startColumn = 1;
    int copies = 1;
    int order = 0;  // 0 along the rows (横に配置), 1 down the columns (縦に配置)
};

// The fields of one address label; any may be empty.
struct LabelFields {
    CString postcode, address, building, name, branch, representative;
    CString number;          // straight printing only
    CString personInCharge;  // template printing only
};
// The labels one selected entry yields (none when its addressee is gone).
typedef std::vector<LabelFields> LabelEntry;

// Prints labels straight onto the sheet: the entries in order, each copies times, each label of an
// entry in a place of its own; an entry without labels leaves its place empty. Starts, continues and
// ends the print job named docName on page. Returns false when the job was aborted (a page that
// could not be ended) or could not start.
typedef std::function<void(IPrintPage& page, int x, int y, int w, int h, const LabelFields& label)> LabelDrawFn;
bool PrintLabelRun(IPrintPage& page, const CLabel& sheet, const LabelRunPlace& where,
                   const std::vector<LabelEntry>& entries, const LabelDrawFn& draw, const char* docName);
