/*
 * Builds templates in memory from the built-in keyword table and stores the package formats on
 * disk. DistinctCatalogKeywords supplies the list, and each of the three builders turns it into
 * one paragraph or row per keyword, in the order given. The RTF builder returns a complete
 * document, while the DOCX and XLSX builders return pairs of part name and content for
 * WritePackage to zip. Keywords go through RtfEscape for RTF and through XmlText for the XML
 * parts.
 */
#include "documents/keywords/AllKeywordsTemplate.h"

#include <set>

#include "common/KeywordCatalogSource.h"
#include "common/TemplateText.h"
#include "core/CodePage.h"
#include "documents/engine/Zip.h"
#include "documents/keywords/KeywordCatalog.h"

namespace {

class BuiltInCatalog : public IKeywordCatalogSource {
public:
    // sizeof gives the entry count only while KeywordCatalog is visible here as a real array; a
    // pointer would yield a wrong number.
    int GetEntryCount() const override { return (int)(sizeof KeywordCatalog / sizeof KeywordCatalog[0]); }
    KeywordCatalogEntry GetEntry(int i) const override { return KeywordCatalog[i]; }
};

// Converts to UTF-8 first and then escapes byte by byte, which cannot split a character because
// multi-byte UTF-8 sequences hold no ASCII bytes. Quotes stay as they are, so the result fits
// element content but not attribute values.
std::string XmlText(const CString& cp932) {
    std::string out;
    for (char c : CodePage::ToUtf8(cp932)) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

// The markers are joined on before the conversion, so they reach UTF-8 together with the keyword.
std::string Marked(const CString& keyword) { return XmlText(CString(kKeywordOpen) + keyword + kKeywordClose); }

const char* const kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
const char* const kRelsType = "application/vnd.openxmlformats-package.relationships+xml";

// Makes a relationships part with the single entry rId1. type is just the last segment of the
// relationship type URI, and both arguments go in unescaped, so they must hold no XML special
// characters.
std::string Rels(const char* type, const char* target) {
    return std::string(kXmlHead) +
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" +
           type + "\" Target=\"" + target + "\"/></Relationships>";
}

}  // namespace

std::vector<CString> DistinctCatalogKeywords() {
    BuiltInCatalog catalog;
    std::vector<CString> out;
    std::set<CString> seen;
    // insert reports true only for a keyword not met before, so the set filters while the vector
    // keeps the order: A, B, A gives A, B.
    for (const CString& k : CatalogKeywords(catalog))
        if (seen.insert(k).second) out.push_back(k);
    return out;
}

// The header opens the document, font table and font groups; the two braces after the font name
// close the inner two and the final one closes the document. Charset 128 is Shift-JIS, matching
// ansicpg932, and fs20 counts half-points, so the text is 10 pt.
CString AllKeywordsRtf(const std::vector<CString>& keywords) {
    CString rtf("{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fnil\\fcharset128 ");
    rtf += RtfEscape("ＭＳ 明朝") + ";}}\r\n\\f0\\fs20 ";
    for (const CString& k : keywords) rtf += RtfEscape(CString(kKeywordOpen) + k + kKeywordClose) + "\\par\r\n";
    return rtf + "}";
}

std::vector<std::pair<std::string, std::string>> AllKeywordsDocx(const std::vector<CString>& keywords) {
    std::string body;
    // Numbers the paragraphs from 1, so each carries a different rsidR value.
    int n = 0;
    for (const CString& k : keywords)
        body += "<w:p w:rsidR=\"" + std::to_string(++n) + "\"><w:r><w:t xml:space=\"preserve\">" + Marked(k) +
                "</w:t></w:r></w:p>";
    // The Override is needed because the xml default would type the main part as plain
    // application/xml.
    const std::string types =
        std::string(kXmlHead) +
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
        "ContentType=\"" + kRelsType + "\"/><Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";
    return {{"[Content_Types].xml", types},
            {"_rels/.rels", Rels("officeDocument", "word/document.xml")},
            {"word/document.xml", std::string(kXmlHead) +
                                      "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/"
                                      "main\"><w:body>" + body + "</w:body></w:document>"}};
}

std::vector<std::pair<std::string, std::string>> AllKeywordsXlsx(const std::vector<CString>& keywords) {
    std::string strings, rows;
    // Strings and rows must grow in step, because a cell of type s holds a zero-based index into
    // the shared strings while rows count from 1: the first keyword is string 0 in cell A1, the
    // third is string 2 in A3.
    for (size_t i = 0; i < keywords.size(); ++i) {
        strings += "<si><t xml:space=\"preserve\">" + Marked(keywords[i]) + "</t></si>";
        const std::string r = std::to_string(i + 1);
        rows += "<row r=\"" + r + "\"><c r=\"A" + r + "\" t=\"s\"><v>" + std::to_string(i) + "</v></c></row>";
    }
    // Serves as both count and uniqueCount, which agree when the list has no duplicates, since
    // each keyword adds one string and one cell.
    const std::string count = std::to_string(keywords.size());
    const std::string types =
        std::string(kXmlHead) +
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
        "ContentType=\"" + kRelsType + "\"/><Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
        "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
        "<Override PartName=\"/xl/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
        "<Override PartName=\"/xl/sharedStrings.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/></Types>";
    // Three relationships are needed here, so Rels does not fit. rId1 must stay the worksheet, as
    // the sheet element in xl/workbook.xml refers to it, and the targets are relative to the xl
    // folder.
    const std::string workbookRels =
        std::string(kXmlHead) +
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
        "Target=\"sharedStrings.xml\"/><Relationship Id=\"rId3\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
        "Target=\"styles.xml\"/></Relationships>";
    const char* const ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    // The part names must agree with the overrides and relationship targets above, so a rename has
    // to be made in each place. Cells name no style and therefore use the first cellXfs entry.
    return {{"[Content_Types].xml", types},
            {"_rels/.rels", Rels("officeDocument", "xl/workbook.xml")},
            {"xl/workbook.xml", std::string(kXmlHead) + "<workbook " + ns +
                                    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                                    "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
            {"xl/_rels/workbook.xml.rels", workbookRels},
            {"xl/sharedStrings.xml", std::string(kXmlHead) + "<sst " + ns + " count=\"" + count +
                                         "\" uniqueCount=\"" + count + "\">" + strings + "</sst>"},
            {"xl/styles.xml",
             std::string(kXmlHead) + "<styleSheet " + ns +
                 "><fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
                 "<fills count=\"1\"><fill><patternFill patternType=\"none\"/></fill></fills><borders count=\"1\">"
                 "<border><left/><right/><top/><bottom/><diagonal/></border></borders><cellStyleXfs count=\"1\">"
                 "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs><cellXfs count=\"1\">"
                 "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs></styleSheet>"},
            {"xl/worksheets/sheet1.xml",
             std::string(kXmlHead) + "<worksheet " + ns + "><sheetData>" + rows + "</sheetData></worksheet>"}};
}

// Adds the members in vector order. Add and Commit signal success with 0, whereas Create returns a
// true value.
bool WritePackage(const CString& path, const std::vector<std::pair<std::string, std::string>>& members) {
    CZipWriter w;
    if (!w.Create(path)) return false;
    for (const auto& m : members)
        if (w.Add(m.first, m.second) != 0) {
            // One failed member ends the whole package: the writer abandons it and Commit is not
            // reached.
            w.Abandon();
            return false;
        }
    return w.Commit() == 0;
}
