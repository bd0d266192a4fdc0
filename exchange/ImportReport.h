// The one message an import gives when it ends: what it took in and the rows it refused.
#pragma once

#include <vector>

#include "core/String.h"

// A row an import refused: its line in the file (the first is 1) and why.
struct CImportRefusedLine {
    int line = 0;
    CString why;
};

// taken (what the import took in), then how many rows it refused in refusedHead's words
// ("取り込めなかった行"), the first five by their line with why, and how many more.
inline CString ImportReportText(const CString& taken, const char* refusedHead,
                                const std::vector<CImportRefusedLine>& refused) {
    // A file of many bad rows would make a box taller than the screen: the first few say what went
    // wrong, the count says how much.
    constexpr size_t kNamed = 5;
    CString text = taken;
    if (refused.empty()) return text;
    text += CString::Printf("\n%sが%d行あります。", refusedHead, (int)refused.size());
    // A reason quoting a field of thousands of characters is named by its head, and one quoting line
    // breaks (a cell typed over several lines) on one line: the box stays on screen. CR and LF are
    // never a double-byte character's trail byte.
    constexpr int kWhyBytes = 80;
    for (size_t i = 0; i < refused.size() && i < kNamed; ++i) {
        CString why = refused[i].why;
        why.Replace("\r\n", " ");
        why.Replace('\r', ' ');
        why.Replace('\n', ' ');
        text += CString::Printf("\n%d行目: ", refused[i].line) +
                (why.GetLength() > kWhyBytes ? why.LeftWhole(kWhyBytes) + "…" : why);
    }
    if (refused.size() > kNamed) text += CString::Printf("\nほか%d行", (int)(refused.size() - kNamed));
    return text;
}
