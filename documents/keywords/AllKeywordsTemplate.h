// A template holding every distinct catalogue keyword once, each between markers that hold no
// catalogue text, in the three template formats: for checking a filled document keyword by keyword
// and for timing the filler on the whole vocabulary.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/String.h"

inline constexpr const char* kKeywordOpen = "〔";
inline constexpr const char* kKeywordClose = "〕";

// The catalogue keywords, each once, in catalogue order.
std::vector<CString> DistinctCatalogKeywords();
// An RTF template in code page 932, one marked keyword to a paragraph.
CString AllKeywordsRtf(const std::vector<CString>& keywords);
// The members of a DOCX package, one marked keyword to a paragraph.
std::vector<std::pair<std::string, std::string>> AllKeywordsDocx(const std::vector<CString>& keywords);
// The members of an XLSX package, one marked keyword to a row of column A.
std::vector<std::pair<std::string, std::string>> AllKeywordsXlsx(const std::vector<CString>& keywords);
// Writes members as a zip package; false when it cannot be written.
bool WritePackage(const CString& path, const std::vector<std::pair<std::string, std::string>>& members);
