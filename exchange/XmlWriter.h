// XmlWriter: XML text built in memory, one line per element, in one of two forms. The Shift_JIS
// form keeps code page 932 values (characters outside JIS X 0208 become character references); the
// upload form writes UTF-8 values with the upload's extra escapes and writes empty values and unset
// dates too.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/AfxTypes.h"
#include "core/String.h"

class CDate;

class XmlWriter {
public:
    explicit XmlWriter(bool uploadForm = false) : uploadForm(uploadForm) {}

    // The declaration line a document starts with, CR LF included.
    static const char* Declaration(bool upload);
    // Empty, no element open, as new (the form kept): a writer a throw left inside a document
    // must not carry its indentation or open elements into the next one.
    void Reset();

    // Element names are taken as views: a name written as a literal is measured where it is written,
    // not once for every element.
    void OpenElement(std::string_view name);
    // The opening tag with the attribute ID='idText' (the caller formats the value).
    void OpenElementWithId(std::string_view name, std::string_view idText);
    // Throws CInvalidArgException when no element is open.
    void CloseElement(std::string_view name);
    void WriteComment(const CString& text);
    void WriteComment(const char* text);
    void WriteText(std::string_view name, const CString& value);
    void WriteText(std::string_view name, const char* value);
    void WriteBool(std::string_view name, int value);
    void WriteInt(std::string_view name, int value);
    void WriteInt64(std::string_view name, LONGLONG value);
    void WriteDouble(std::string_view name, double value);
    // A moment in seconds, written in Japan time.
    void WriteTimestamp(std::string_view name, LONGLONG moment);
    void WriteDate(std::string_view name, const CDate& date);

    std::string text;
    int indent = 0;
    std::vector<CString> openNames;
    std::vector<int> openIndents;
    bool uploadForm = false;

private:
    // The indentation, before, the name and after as one piece of the text.
    void Tag(std::string_view before, std::string_view name, std::string_view after);
    // "</name>" and the line's end.
    void EndTag(std::string_view name);
    void Element(std::string_view name, std::string_view value);
    void TextElement(std::string_view name, std::string_view value);
    void Comment(std::string_view value);
    // The upload form's value escaped before its one conversion (kept between values).
    std::string m_escaped;
    // The upload form's comments in UTF-8: a few fixed texts, each written for every debtor, are
    // converted once.
    std::map<std::string, std::string, std::less<>> m_utf8Comments;
};

// A value in the writer's output encoding: unchanged in the Shift_JIS form, UTF-8 in the upload form.
std::string ToUtf8ForXml(const CString& text, bool uploadForm);

// A number as "%0*d" writes it (a date's year, month, day), and a date as "%04d-%02d-%02d": written
// at p, without the C library's formatter (a date goes out for every line of every history); the
// end of what was written.
char* XmlPutZeroPadded(char* p, int value, int width);
char* XmlPutDate(char* p, int year, int month, int day);

// The escaped value text of WriteText (without the element around it).
std::string XmlValueText(const CString& value, bool uploadForm);
