// Printouts of the dialog tests: PDF files in the build's printouts folder, a PNG of each page beside
// them, and the words of a page with their positions read back by the PDF peer (pdftotext -bbox).
#pragma once

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "core/CodePage.h"
#include "core/Paths.h"
#include "core/String.h"

struct PdfWord {
    int page;
    double x, y;
    CString text;  // code page 932
};

inline CString PrintoutPath(const char* fileName) {
    const CString folder = GetProgramFolder() + "/printouts";
    std::system(("mkdir -p '" + ToNativePath(folder) + "'").c_str());
    return folder + "/" + fileName;
}

inline bool HavePdfPeer() { return std::system("pdftotext -v > /dev/null 2>&1") == 0; }

// The words of every page, in reading order; also renders page PNGs beside the PDF.
inline std::vector<PdfWord> ReadPdfWords(const CString& pdf) {
    const std::string native = ToNativePath(pdf);
    const std::string html = native + ".html";
    std::vector<PdfWord> out;
    if (std::system(("pdftotext -bbox '" + native + "' '" + html + "'").c_str()) != 0) return out;
    std::system(("pdftoppm -r 60 -png '" + native + "' '" + native.substr(0, native.size() - 4) + "'").c_str());
    std::ifstream in(html);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    std::remove(html.c_str());
    const std::regex pageRe("<page ");
    const std::regex wordRe("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>");
    int page = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t nextPage = text.find("<page ", pos);
        const size_t nextWord = text.find("<word ", pos);
        if (nextWord == std::string::npos) break;
        if (nextPage != std::string::npos && nextPage < nextWord) {
            ++page;
            pos = nextPage + 6;
            continue;
        }
        std::smatch m;
        const std::string rest = text.substr(nextWord, 400);
        if (std::regex_search(rest, m, wordRe))
            out.push_back({page, std::stod(m[1]), std::stod(m[2]), CodePage::FromUtf8(std::string(m[3]))});
        pos = nextWord + 6;
    }
    return out;
}

inline const PdfWord* FindWord(const std::vector<PdfWord>& words, const char* text) {
    for (const PdfWord& w : words)
        if (w.text == text) return &w;
    return nullptr;
}
