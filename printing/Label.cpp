#include "printing/Label.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>

#include "core/Archive.h"
#include "core/Exception.h"
#include "core/File.h"
#include "core/MessageBox.h"
#include "core/Paths.h"
#include "core/SafeFile.h"
#include "model/AppServices.h"

IMPLEMENT_SERIAL(CLabel, CObject, 1)

namespace {
// The smallest record: version, an empty name and five lengths.
constexpr ULONGLONG kMinRecordBytes = 1 + 1 + 5 * 8;
}  // namespace

void CLabel::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // Version 3 only where its two fields say something: older readers keep reading the rest.
        const BYTE v = (version >= 3 || paperSize != paperA4 || orientation != portrait) ? 3 : 2;
        ar << v << name << width << height << gap << topMargin << leftMargin;
        ar << outputMode << templateFile;
        if (v >= 3) ar << paperSize << orientation;
        return;
    }
    BYTE v = 0;
    ar >> v >> name >> width >> height >> gap >> topMargin >> leftMargin;
    outputMode = outputDirect;
    templateFile.Empty();
    paperSize = paperA4;
    orientation = portrait;
    if (v >= 2) ar >> outputMode >> templateFile;
    if (v >= 3) ar >> paperSize >> orientation;
    version = v < 2 ? 2 : v;
}

PaperListRead ReadPaperList(const char* path, CLabelList& list) {
    list.clear();
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return PaperListRead::missing;
    const ULONGLONG length = file.GetLength();
    int count = 0;
    try {
        CArchive ar(&file, CArchive::load, 4096);
        ar >> count;
        // Each record takes at least kMinRecordBytes, so a count beyond the file ends in a read error.
        if (count < 0) return PaperListRead::damaged;
        list.reserve((size_t)std::min<ULONGLONG>((ULONGLONG)count, length / kMinRecordBytes));
        for (int i = 0; i < count; ++i) {
            auto sheet = std::make_unique<CLabel>();
            sheet->Serialize(ar);
            list.push_back(std::move(sheet));
        }
    } catch (const CException&) {
        return length == 0 ? PaperListRead::missing : PaperListRead::damaged;
    }
    return PaperListRead::ok;
}

bool WritePaperList(const char* path, const CLabelList& list) {
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store, 4096);
        ar << (int)list.size();
        for (const auto& sheet : list) sheet->Serialize(ar);
        ar.Close();
    }
    const std::vector<BYTE>& bytes = mem.Data();
    const int err = ReplaceNativeFile(ToNativePath(path), [&](int fd) {
        return WriteAllBytes(fd, bytes.data(), bytes.size()) ? 0 : (errno ? errno : EIO);
    });
    return err == 0;
}

CString PaperListPath() {
    return FileInFolder(AppFolders().otherFolder, "PAPER.LST");
}

void LoadPaperList(CLabelList& list) {
    if (ReadPaperList(PaperListPath(), list) == PaperListRead::damaged)
        AfxMessageBox("ラベル用紙の定義ファイル(PAPER.LST)が壊れています。読み込めた用紙だけを表示します。",
                      MB_OK | MB_ICONEXCLAMATION);
}

bool SavePaperList(const CLabelList& list) {
    if (WritePaperList(PaperListPath(), list)) return true;
    AfxMessageBox("ラベル用紙の定義ファイル(PAPER.LST)を保存できませんでした。", MB_OK | MB_ICONEXCLAMATION);
    return false;
}

bool IsLabelSheetUsable(const CLabel& sheet, CString* why) {
    CString msg;
    // Written so that NaN fails every test: a file may hold any double.
    if (!(sheet.width > 0) || !(sheet.height > 0))
        msg = "ラベルの幅と高さには０より大きい値を入力してください。";
    else if (!(sheet.gap >= 0) || !(sheet.topMargin >= 0) || !(sheet.leftMargin >= 0))
        msg = "隙間と余白には０以上の値を入力してください。";
    else if (!(std::max({sheet.width, sheet.height, sheet.gap, sheet.topMargin, sheet.leftMargin}) <= kMaxSheetMm))
        msg = "ラベル用紙の寸法には1000mm以下の値を入力してください。";
    else if (sheet.width < 1 || sheet.height < 1)
        msg = "ラベルの幅と高さには1mm以上の値を入力してください。";
    if (why) *why = msg;
    return msg.IsEmpty();
}

namespace {
// Truncated toward zero; NaN gives 0 and what lies beyond int the nearest end.
int SaturatedInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT_MAX;
    if (v <= -2147483648.0) return INT_MIN;
    return (int)v;
}
}  // namespace

int MmToLoEnglish(double mm) { return SaturatedInt(mm * 100 / 25.4); }
int MmToTwips(double mm) { return SaturatedInt(mm * 1440 / 25.4); }

LabelGrid ComputeLabelGrid(const CLabel& sheet, int printableWidth, int printableHeight) {
    LabelGrid g;
    if (!IsLabelSheetUsable(sheet)) return g;  // no place on any paper
    g.T = MmToLoEnglish(sheet.topMargin);
    g.L = MmToLoEnglish(sheet.leftMargin);
    g.W = MmToLoEnglish(sheet.width);
    g.H = MmToLoEnglish(sheet.height);
    g.G = MmToLoEnglish(sheet.gap);
    g.step = g.W + g.G;
    g.columns = g.step > 0 ? (printableWidth + 2 * (50 - g.L)) / g.step : 0;
    g.rows = g.H > 0 ? (printableHeight + 2 * (50 - g.T)) / g.H : 0;
    return g;
}

short SheetPaperCode(const CLabel& sheet) { return sheet.paperSize == CLabel::paperB4 ? 12 : 9; }
short SheetOrientationCode(const CLabel& sheet) { return sheet.orientation == CLabel::landscape ? 2 : 1; }

bool PrintLabelRun(IPrintPage& page, const CLabel& sheet, const LabelRunPlace& where,
                   const std::vector<LabelEntry>& entries, const LabelDrawFn& draw, const char* docName) {
    page.SetMapMode(kMapLoEnglish);
    const LabelGrid g = ComputeLabelGrid(sheet, page.PrintableWidthLoEnglish(), page.PrintableHeightLoEnglish());
    int column = where.startColumn, row = where.startRow;
    int x = g.L + g.step * (where.startColumn - 1), y = g.T + g.H * (where.startRow - 1);
    if (page.StartDoc(docName) <= 0) return false;
    if (page.StartPage() <= 0) {
        page.AbortDoc();
        return false;
    }
    page.SetMapMode(kMapLoEnglish);
    bool pageOpen = true, aborted = false;
    const int copies = where.copies < 1 ? 1 : where.copies;

    // Count the places that are still to come, so that a full last page is not followed by an empty one.
    size_t placesLeft = 0;
    for (const LabelEntry& e : entries) placesLeft += (e.empty() ? 1 : e.size()) * (size_t)copies;

    auto advance = [&] {
        --placesLeft;
        bool full = false;
        if (where.order == 0) {
            if (++column <= g.columns) {
                x += g.step;
            } else {
                column = 1;
                if (++row <= g.rows) {
                    y += g.H;
                    x = g.L;
                } else {
                    full = true;
                }
            }
        } else {
            if (++row <= g.rows) {
                y += g.H;
            } else {
                row = 1;
                if (++column <= g.columns) {
                    x += g.step;
                    y = g.T;
                } else {
                    full = true;
                }
            }
        }
        if (!full) return;
        pageOpen = false;
        if (page.EndPage() <= 0) {
            aborted = true;
            return;
        }
        if (placesLeft == 0) return;
        if (page.StartPage() <= 0) {
            aborted = true;
            return;
        }
        page.SetMapMode(kMapLoEnglish);
        pageOpen = true;
        x = g.L, y = g.T, column = 1, row = 1;
    };

    for (const LabelEntry& entry : entries) {
        for (int c = 0; c < copies && !aborted; ++c) {
            if (entry.empty()) {
                advance();
                continue;
            }
            for (const LabelFields& label : entry) {
                if (aborted) break;
                draw(page, x, y, g.W, g.H, label);
                advance();
            }
        }
        if (aborted) break;
    }
    if (pageOpen && !aborted && page.EndPage() <= 0) aborted = true;
    if (aborted) {
        page.AbortDoc();
        return false;
    }
    page.EndDoc();
    return true;
}
