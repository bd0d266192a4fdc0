// The one message an import gives when it ends: what it took in and the rows it refused. Every import
// of the program (the case imports, the master lists) names its refused rows by this one rule.
#pragma once

#include <vector>

#include "core/String.h"

// A row an import refused: its line in the file (the first is 1) and why.
struct CImportRefusedLine {
    int line = 0;
    CString why;
};

// The refused rows an import names, count of them, each on a line of its own after a line end: the
// first five, each as label(i) then text(i) (a text of more than 80 bytes by its head and "…"), then
// "ほか%d行" for the rest. Empty for none.
template <class Label, class Text>
CString NamedImportRows(size_t count, const Label& label, const Text& text) {
    // A file of many bad rows would make a box taller than the screen: the first few say what went
    // wrong, the count says how much.
    constexpr size_t kNamed = 5;
    // A row or reason quoting a field of thousands of characters is named by its head, and one quoting
    // line breaks (a cell typed over several lines) on one line: the box stays on screen. CR and LF are
    // never a double-byte character's trail byte.
    constexpr int kTextBytes = 80;
    CString named;
    for (size_t i = 0; i < count && i < kNamed; ++i) {
        CString shown = text(i);
        shown.Replace("\r\n", " ");
        shown.Replace('\r', ' ');
        shown.Replace('\n', ' ');
        named += "\n" + CString(label(i)) + (shown.GetLength() > kTextBytes ? shown.LeftWhole(kTextBytes) + "…" : shown);
    }
    if (count > kNamed) named += CString::Printf("\nほか%d行", (int)(count - kNamed));
    return named;
}

// taken (what the import took in), then how many rows it refused in refusedHead's words
// ("取り込めなかった行"), named as "N行目: why".
inline CString ImportReportText(const CString& taken, const char* refusedHead,
                                const std::vector<CImportRefusedLine>& refused) {
    CString text = taken;
    if (refused.empty()) return text;
    text += CString::Printf("\n%sが%d行あります。", refusedHead, (int)refused.size());
    return text + NamedImportRows(
                      refused.size(), [&](size_t i) { return CString::Printf("%d行目: ", refused[i].line); },
                      [&](size_t i) { return refused[i].why; });
}
