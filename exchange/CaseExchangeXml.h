// The case-exchange XML with the trustee program: the whole bankruptcy case out (debtor, office,
// court, debt items with their creditors, loans and guarantors, the asset inventory), the asset
// inventory in.
#pragma once

#include <string>
#include <vector>

#include "core/AfxTypes.h"
#include "core/String.h"

class CCourt;
class CCust;
class CItem;
class CStockItem2;

// The file's bytes (code page 932, CR LF): the court is the case's bankruptcy court as the court
// list holds it; the office is the current user's.
CString BuildCaseExchangeXml(const CCust& cust, const CCourt& court);

// Takes the asset inventory of a case-exchange file into the case (marked modified). False, with
// the case unchanged, when nothing was taken; message is what to tell the user (empty: nothing).
bool ImportCaseExchangeInventory(const CString& fileBytes, CCust& cust, CString& message);

// Files beyond this size are refused whole.
constexpr long long kMaxCaseExchangeBytes = 50LL * 1024 * 1024;

// Writes the file: fixed tag lines, and value elements only when the value is not empty.
class CCaseExchangeWriter {
public:
    explicit CCaseExchangeWriter(std::string& out) : text(out) {}
    void Write(const CCust& cust, const CCourt& court);
    // One value element at an indentation: bytes below 0x20 dropped, markup escaped; nothing for an
    // empty value.
    void WriteSimpleElement(int indent, const char* name, const CString& value);

private:
    void Line(const char* fixedLine);
    void WriteCreditBlock(const CItem& item, const CCust& cust, bool withLoans);
    void WriteAssetItem(const CStockItem2& asset);
    std::string& text;
};

// Reads a case-exchange file: a small reader of start tags, end tags and texts (no attributes).
class CCaseExchangeReader {
public:
    explicit CCaseExchangeReader(const CString& bytes) : data(bytes.str()) {}
    // Reads the whole file; false when it ends before its end, is not a case-exchange file or holds
    // an amount that is no amount as a whole (message says which; empty when the file holds nothing
    // at all).
    bool Read(std::vector<CStockItem2*>& assets, CString& message);
    // The next tag with the text that follows it; false at the end of the data.
    bool NextXmlToken();
    // Reads past one CREDIT block of the List section; false when the data ends inside it.
    bool SkipXmlCredit();
    // Fills a new asset from the elements up to the end of its Item; false when the data ends first
    // or an amount is no amount as a whole (unreadAmount holds it).
    bool ReadAssetItem(CStockItem2& asset);

    CString tag;
    CString value;
    CString unreadAmount;

private:
    // Reads tokens up to the end tag "/name"; false when the data ends first.
    bool SkipTo(const char* endTag);
    bool TagIs(const char* name) const;
    const std::string& data;
    size_t pos = 0;
};

// A text of the file with its entities and character references decoded (code page 932).
CString DecodeXmlText(const std::string& text);
