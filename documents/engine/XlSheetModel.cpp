/*
 * Loads the styles, shared strings and worksheet parts of a spreadsheet into editable tables,
 * places table cells in them and writes the parts back as text. The parsers turn what they model
 * into vectors and keep most other markup as raw head, middle and tail strings, which the writers
 * put back around the tables. SetCell ties the parts together: it finds or adds the string, number
 * format, font, fill, border and cell format, then stores their indexes in the sheet. Those
 * references are mostly positions in the vectors, so entries may be appended but not reordered or
 * removed, and all three parts have to be written after the last SetCell. The parsers append
 * without clearing, so each runs once per model; they return 1 at the root's end tag and 0 when
 * the text ends earlier.
 */
#include "documents/engine/XlSheetModel.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "common/Amount.h"
#include "common/PathUtil.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/engine/TableItem.h"

namespace {

int Int(const CString& s) { return s.IsEmpty() ? 0 : atoi(s); }
double Dbl(const CString& s) { return s.IsEmpty() ? 0.0 : strtod(s, nullptr); }
// The leading space and the trailing equals sign and quote make this match a whole attribute name:
// asking for s is not answered by spans, nor ht by customHeight.
bool Has(const CString& tag, const char* name) {
    return tag.Find(CString(" ") + name + "=\"") >= 0;
}
CString Attr(const CString& tag, const char* name) { return GetXmlAttribute(tag, name); }
CString Num(double v) { return FormatDoubleTrimmed(v); }

// The element name of a start or end tag.
CString TagName(const CString& tag) {
    // Skips the opening bracket, and the slash of an end tag, so start and end tags of one element
    // give the same name.
    int i = tag.GetLength() > 1 && tag[1] == '/' ? 2 : 1;
    int j = i;
    while (j < tag.GetLength() && tag[j] != ' ' && tag[j] != '>' && tag[j] != '/' && tag[j] != '\t' && tag[j] != '\r' &&
           tag[j] != '\n')
        ++j;
    return tag.Mid(i, j - i);
}

bool Is(const CString& tag, const char* name) {
    // "<name>", "<name ...", "<name/>"
    CString n(name);
    // A prefix match alone would take fonts for font, or cols and color for c, so the character
    // after the name must end it. The length test comes first because that character is read by
    // index.
    if (!XmlStartsWith(tag, CString("<") + n)) return false;
    if (tag.GetLength() <= n.GetLength() + 1) return false;
    char c = tag[n.GetLength() + 1];
    return c == '>' || c == ' ' || c == '/' || c == '\t' || c == '\r' || c == '\n';
}

// The first markup text from pos on: the parsers search from their position, never from the start
// of the part.
int FindMarkup(const CString& text, const char* what, int pos) { return text.Find(what, pos < 0 ? 0 : pos); }

// Text from pos up to the closing tag (excluded); pos moves past it.
CString ReadUntil(const CString& text, int& pos, const char* close) {
    int end = FindMarkup(text, close, pos);
    // Without a closing tag the rest of the text is returned and pos goes to the end, so the next
    // XmlNextTag gives an empty string and the calling loop stops.
    if (end < 0) {
        CString rest = text.Mid(pos);
        pos = text.GetLength();
        return rest;
    }
    CString s = text.Mid(pos, end - pos);
    pos = end + (int)strlen(close);
    return s;
}

// The whole element that starts with tag (already read), raw, up to its end tag.
CString ReadElement(const CString& text, int& pos, const CString& tag) {
    // A self-closing element has no end tag; searching for one would swallow the elements that
    // follow.
    if (XmlIsSelfClosing(tag)) return tag;
    CString close = "</" + TagName(tag) + ">";
    // ReadUntil leaves the end tag out, so it is put back here to give an element that can be
    // written out unchanged.
    return tag + ReadUntil(text, pos, close) + close;
}

// Reads only the leading capital letters, as base 26 with digits 1 to 26, and returns a zero-based
// column. For AB12, A gives 1, B gives 1 * 26 + 2 = 28, and the result is 27. A reference without
// letters gives -1. The bound on col keeps a long run of letters from overflowing the int.
int ColumnOf(const CString& ref) {
    int col = 0, i = 0;
    while (i < ref.GetLength() && ref[i] >= 'A' && ref[i] <= 'Z' && col < 100000) col = col * 26 + (ref[i++] - 'A' + 1);
    return col - 1;
}

}  // namespace

// Returns the next tag with its brackets, skips any text before it and moves pos just past it.
// When no complete tag is left it returns an empty string with pos at the end of the text, which
// is how the parsing loops notice the end.
CString XmlNextTag(const CString& text, int& pos) {
    int start = FindMarkup(text, "<", pos);
    if (start < 0) {
        pos = text.GetLength();
        return CString();
    }
    // Brackets are counted so that a declaration with further declarations nested inside it comes
    // back as one tag instead of ending at the first closing bracket.
    int depth = 0;
    for (int i = start; i < text.GetLength(); ++i) {
        if (text[i] == '<') ++depth;
        else if (text[i] == '>' && --depth == 0) {
            pos = i + 1;
            return text.Mid(start, i + 1 - start);
        }
    }
    pos = text.GetLength();
    return CString();
}

bool XmlStartsWith(const CString& tag, const char* prefix) { return strncmp(tag, prefix, strlen(prefix)) == 0; }

bool XmlIsSelfClosing(const CString& tag) { return tag.GetLength() >= 2 && tag.Right(2) == "/>"; }

CString XmlEscapeQuotes(const CString& text) {
    CString s = text;
    s.Replace("\"", "&quot;");
    return s;
}

// Builds a reference from a zero-based row and column. The letters have no zero digit, hence the c
// - 1 in both the remainder and the division. Row 4, column 27: c = 28 gives B, then c = 27 / 26 =
// 1 gives A, so the result is AB5.
CString CellRef(int row, int column) {
    CString letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26) letters.Insert(0, (char)('A' + (c - 1) % 26));
    CString s;
    s.Format("%s%d", (const char*)letters, row + 1);
    return s;
}

// Turns a two-corner reference into zero-based indexes: B2:D5 gives rows 1 to 4 and columns 1 to
// 3. A single cell, a dollar sign, lower-case letters or trailing characters raise
// std::invalid_argument. The corners are collected locally, so the output arguments are untouched
// when it throws.
void ParseRangeRef(const CString& ref, int& firstRow, int& firstColumn, int& lastRow, int& lastColumn) {
    int corners[4];
    int colon = ref.Find(':');
    CString parts[2] = {colon >= 0 ? ref.Left(colon) : ref, colon >= 0 ? ref.Mid(colon + 1) : CString()};
    for (int k = 0; k < 2; ++k) {
        const CString& p = parts[k];
        int i = 0;
        while (i < p.GetLength() && p[i] >= 'A' && p[i] <= 'Z') ++i;
        int j = i;
        while (j < p.GetLength() && p[j] >= '0' && p[j] <= '9') ++j;
        // At most four letters and eight digits per corner are accepted, which keeps atoi and
        // ColumnOf well inside the int range.
        if (colon < 0 || i == 0 || j == i || j != p.GetLength() || i > 4 || j - i > 8)
            throw std::invalid_argument("range reference");
        corners[2 * k] = atoi(p.Mid(i)) - 1;
        corners[2 * k + 1] = ColumnOf(p.Left(i));
    }
    firstRow = corners[0];
    firstColumn = corners[1];
    lastRow = corners[2];
    lastColumn = corners[3];
}

// Maps a table border code to a spreadsheet line style. Code 0 gives an empty name, which
// WriteStyles takes as no line on that side; a code not listed becomes thin. Codes 2 and 17 share
// a name and therefore end up sharing border entries.
const char* BorderStyleName(int code) {
    switch (code) {
        case 0: return "";
        case 2:
        case 17: return "thick";
        case 4: return "double";
        case 5: return "dotted";
        case 6: return "dashed";
        case 7: return "hair";
        case 9: return "dashDot";
        case 10: return "dashDotDot";
        default: return "thin";
    }
}

// ---------------------------------------------------------------- styles

int CXlSheetModel::ParseStyles(const CString& text) {
    int pos = 0;
    // The first two tags, normally the XML declaration and the root start tag, are kept as they
    // stand with the namespaces they declare.
    for (int k = 0; k < 2; ++k) XmlNextTag(text, pos);
    stylesHead = text.Left(pos);
    for (;;) {
        CString tag = XmlNextTag(text, pos);
        if (tag.IsEmpty()) return 0;
        // A self-closing table has no end tag, so entering its loop would read the rest of the
        // part as its content. It falls through to the last branch and is kept as raw text.
        bool closed = XmlIsSelfClosing(tag);
        if (Is(tag, "numFmts") && !closed) {
            // The inner loops also stop on an empty tag. If the text breaks off inside a table,
            // the outer loop then gets an empty tag too and returns 0.
            while (!(tag = XmlNextTag(text, pos)).IsEmpty() && tag != "</numFmts>")
                if (Is(tag, "numFmt")) {
                    // The one entity the writer adds: quotes of the code.
                    CString code = Attr(tag, "formatCode");
                    // Codes are held with plain quotes so that AddNumFmt can compare them with the
                    // codes it is given; WriteStyles escapes them again.
                    code.Replace("&quot;", "\"");
                    numFmts.push_back({Int(Attr(tag, "numFmtId")), code});
                }
        } else if (Is(tag, "fonts") && !closed) {
            CXlFont f;
            while (!(tag = XmlNextTag(text, pos)).IsEmpty() && tag != "</fonts>") {
                // Each font element starts from a fresh record, so a property missing from one
                // font is not inherited from the font before it.
                if (Is(tag, "font")) f = CXlFont();
                else if (Is(tag, "sz")) f.size = Dbl(Attr(tag, "val"));
                else if (Is(tag, "color")) {
                    // Drops the seven characters of the tag's opening and keeps the attributes as
                    // raw text, so theme, indexed and rgb colours all pass through without being
                    // interpreted.
                    CString c = tag.Mid(7);
                    if (c.Right(2) == "/>") c = c.Left(c.GetLength() - 2);
                    f.color = c.Trim();
                } else if (Is(tag, "name")) f.name = Attr(tag, "val");
                else if (Is(tag, "family")) f.family = Int(Attr(tag, "val"));
                else if (Is(tag, "charset")) f.charset = Int(Attr(tag, "val"));
                else if (Is(tag, "scheme")) f.scheme = Attr(tag, "val");
                else if (tag == "</font>") fonts.push_back(f);
            }
        } else if (Is(tag, "fills") && !closed) {
            CXlFill f;
            // Cuts the element name off the front and either form of tag ending off the back,
            // leaving the bare attribute text that WriteStyles and GetFillId work with.
            auto colorText = [](const CString& t, int skip) {
                CString c = t.Mid(skip);
                if (c.Right(2) == "/>") c = c.Left(c.GetLength() - 2);
                else if (c.Right(1) == ">") c = c.Left(c.GetLength() - 1);
                return c.Trim();
            };
            while (!(tag = XmlNextTag(text, pos)).IsEmpty() && tag != "</fills>") {
                if (Is(tag, "fill")) f = CXlFill();
                else if (Is(tag, "patternFill")) f.patternType = Attr(tag, "patternType");
                else if (Is(tag, "fgColor")) f.fgColor = colorText(tag, 9);
                else if (Is(tag, "bgColor")) f.bgColor = colorText(tag, 9);
                else if (tag == "</fill>") fills.push_back(f);
            }
        } else if (Is(tag, "borders") && !closed) {
            CXlBorder b;
            int side = -1;
            static const char* const names[5] = {"left", "right", "top", "bottom", "diagonal"};
            while (!(tag = XmlNextTag(text, pos)).IsEmpty() && tag != "</borders>") {
                if (Is(tag, "border")) {
                    b = CXlBorder();
                    // An empty border has no end tag to trigger the push below. It still has to
                    // take its place in the list, or the borderId of every later entry would be
                    // off by one.
                    if (XmlIsSelfClosing(tag)) borders.push_back(b);
                    continue;
                }
                if (tag == "</border>") {
                    borders.push_back(b);
                    continue;
                }
                bool matched = false;
                for (int s = 0; s < 5; ++s) {
                    if (Is(tag, names[s])) {
                        // Remembers the side whose start tag was read last, because the colour
                        // arrives as a separate child tag and has to be stored with that side.
                        side = s;
                        b.side[s].style = Attr(tag, "style");
                        matched = true;
                    }
                }
                if (!matched && Is(tag, "color") && side >= 0) {
                    CString c = tag.Mid(7);
                    if (c.Right(2) == "/>") c = c.Left(c.GetLength() - 2);
                    b.side[side].color = c.Trim();
                }
            }
        } else if ((Is(tag, "cellStyleXfs") || Is(tag, "cellXfs")) && !closed) {
            // Both lists use the same xf elements and share this loop. The apply flags are read
            // only for cellXfs, the list that the cells' style numbers refer to.
            bool inCellXfs = Is(tag, "cellXfs");
            CString close = inCellXfs ? "</cellXfs>" : "</cellStyleXfs>";
            std::vector<CXlXf>& list = inCellXfs ? cellXfs : cellStyleXfs;
            CXlXf x;
            while (!(tag = XmlNextTag(text, pos)).IsEmpty() && tag != close) {
                if (Is(tag, "xf")) {
                    x = CXlXf();
                    x.numFmtId = Int(Attr(tag, "numFmtId"));
                    x.fontId = Int(Attr(tag, "fontId"));
                    x.fillId = Int(Attr(tag, "fillId"));
                    x.borderId = Int(Attr(tag, "borderId"));
                    x.xfId = Int(Attr(tag, "xfId"));
                    if (inCellXfs) {
                        x.applyNumberFormat = Int(Attr(tag, "applyNumberFormat")) != 0;
                        x.applyFont = Int(Attr(tag, "applyFont")) != 0;
                        x.applyFill = Int(Attr(tag, "applyFill")) != 0;
                        x.applyBorder = Int(Attr(tag, "applyBorder")) != 0;
                        x.applyAlignment = Int(Attr(tag, "applyAlignment")) != 0;
                    }
                    // A self-closing xf is complete here; one with children waits for its end tag
                    // so that the alignment read in between is included.
                    if (XmlIsSelfClosing(tag)) list.push_back(x);
                } else if (Is(tag, "alignment")) {
                    x.horizontal = Attr(tag, "horizontal");
                    x.vertical = Attr(tag, "vertical");
                    x.wrapText = Int(Attr(tag, "wrapText")) != 0;
                } else if (tag == "</xf>") {
                    list.push_back(x);
                }
            }
        } else if (Is(tag, "cellStyles") && !closed) {
            while (!(tag = XmlNextTag(text, pos)).IsEmpty() && tag != "</cellStyles>") {
                if (!Is(tag, "cellStyle")) continue;
                CXlCellStyle c;
                c.name = Attr(tag, "name");
                // Read only when present, so a missing attribute keeps the default of the record;
                // Int would turn it into 0, which is a valid index.
                if (Has(tag, "xfId")) c.xfId = Int(Attr(tag, "xfId"));
                if (Has(tag, "builtinId")) c.builtinId = Int(Attr(tag, "builtinId"));
                cellStyles.push_back(c);
            }
        } else if (tag == "</styleSheet>") {
            // The root's end tag goes into the tail, so WriteStyles closes the document simply by
            // appending stylesTail.
            stylesTail += tag;
            return 1;
        } else {
            stylesTail += tag;
        }
    }
}

// Rebuilds the part in the order the stylesheet schema prescribes, with each count taken from its
// vector. Empty tables are left out altogether. Entries are written in vector order, since xf
// elements refer to fonts, fills and borders by position and cells refer to cellXfs in the same
// way.
void CXlSheetModel::WriteStyles(CString& out) const {
    out = stylesHead;
    if (!numFmts.empty()) {
        out.AppendFormat("<numFmts count=\"%d\">", (int)numFmts.size());
        for (const auto& n : numFmts)
            out.AppendFormat("<numFmt numFmtId=\"%d\" formatCode=\"%s\"/>", n.id, (const char*)XmlEscapeQuotes(n.code));
        out += "</numFmts>";
    }
    if (!fonts.empty()) {
        out.AppendFormat("<fonts count=\"%d\">", (int)fonts.size());
        for (const auto& f : fonts) {
            out += "<font><sz val=\"" + Num(f.size) + "\"/>";
            if (!f.color.IsEmpty()) out += "<color " + f.color + "/>";
            out += "<name val=\"" + f.name + "\"/>";
            if (f.family) out.AppendFormat("<family val=\"%d\"/>", f.family);
            if (f.charset) out.AppendFormat("<charset val=\"%d\"/>", f.charset);
            if (!f.scheme.IsEmpty()) out += "<scheme val=\"" + f.scheme + "\"/>";
            out += "</font>";
        }
        out += "</fonts>";
    }
    if (!fills.empty()) {
        out.AppendFormat("<fills count=\"%d\">", (int)fills.size());
        for (const auto& f : fills) {
            out += "<fill><patternFill patternType=\"" + f.patternType + "\"";
            if (!f.fgColor.IsEmpty() || !f.bgColor.IsEmpty())
                out += "><fgColor " + f.fgColor + "/><bgColor " + f.bgColor + "/></patternFill>";
            else
                out += "/>";
            out += "</fill>";
        }
        out += "</fills>";
    }
    if (!borders.empty()) {
        out.AppendFormat("<borders count=\"%d\">", (int)borders.size());
        static const char* const names[5] = {"left", "right", "top", "bottom", "diagonal"};
        for (const auto& b : borders) {
            out += "<border>";
            for (int s = 0; s < 5; ++s) {
                // A side without a style is still written, as an empty element, and its colour is
                // dropped.
                if (b.side[s].style.IsEmpty()) out += CString("<") + names[s] + " />";
                else
                    out += CString("<") + names[s] + " style=\"" + b.side[s].style + "\"><color " + b.side[s].color +
                           "/></" + names[s] + ">";
            }
            out += "</border>";
        }
        out += "</borders>";
    }
    // Appends to the out of the enclosing method, so it must be called between the start and end
    // tags of an xf.
    auto alignment = [&](const CXlXf& x) {
        out += "<alignment";
        if (!x.horizontal.IsEmpty()) out += " horizontal=\"" + x.horizontal + "\"";
        if (!x.vertical.IsEmpty()) out += " vertical=\"" + x.vertical + "\"";
        if (x.wrapText) out += " wrapText=\"1\"";
        out += "/>";
    };
    if (!cellStyleXfs.empty()) {
        out.AppendFormat("<cellStyleXfs count=\"%d\">", (int)cellStyleXfs.size());
        for (const auto& x : cellStyleXfs) {
            out.AppendFormat("<xf numFmtId=\"%d\" fontId=\"%d\" fillId=\"%d\" borderId=\"%d\">", x.numFmtId, x.fontId,
                             x.fillId, x.borderId);
            // The style formats are parsed without their apply flags, so the presence of alignment
            // values decides here, while the cellXfs loop goes by applyAlignment.
            if (!x.horizontal.IsEmpty() || !x.vertical.IsEmpty()) alignment(x);
            out += "</xf>";
        }
        out += "</cellStyleXfs>";
    }
    if (!cellXfs.empty()) {
        out.AppendFormat("<cellXfs count=\"%d\">", (int)cellXfs.size());
        for (const auto& x : cellXfs) {
            out += "<xf";
            // The value -1 means that the attribute is not set and is left out; 0 is written
            // because it refers to the first entry.
            if (x.numFmtId != -1) out.AppendFormat(" numFmtId=\"%d\"", x.numFmtId);
            if (x.fontId != -1) out.AppendFormat(" fontId=\"%d\"", x.fontId);
            if (x.fillId != -1) out.AppendFormat(" fillId=\"%d\"", x.fillId);
            if (x.borderId != -1) out.AppendFormat(" borderId=\"%d\"", x.borderId);
            if (x.xfId != -1) out.AppendFormat(" xfId=\"%d\"", x.xfId);
            if (x.applyNumberFormat) out += " applyNumberFormat=\"1\"";
            if (x.applyFont) out += " applyFont=\"1\"";
            if (x.applyFill) out += " applyFill=\"1\"";
            if (x.applyBorder) out += " applyBorder=\"1\"";
            if (x.applyAlignment) {
                out += " applyAlignment=\"1\">";
                alignment(x);
                out += "</xf>";
            } else {
                out += "/>";
            }
        }
        out += "</cellXfs>";
    }
    if (!cellStyles.empty()) {
        out.AppendFormat("<cellStyles count=\"%d\">", (int)cellStyles.size());
        for (const auto& c : cellStyles) {
            out += "<cellStyle";
            if (!c.name.IsEmpty()) out += " name=\"" + c.name + "\"";
            if (c.xfId != -1) out.AppendFormat(" xfId=\"%d\"", c.xfId);
            if (c.builtinId != -1) out.AppendFormat(" builtinId=\"%d\"", c.builtinId);
            out += "/>";
        }
        out += "</cellStyles>";
    }
    out += stylesTail;
}

// Returns the id of a number format, adding the code if it is new. Unlike fonts and fills, formats
// are referred to by id and not by position. A new id is one above the highest present but at
// least 176: with 176 and 180 in the table the next is 181, with an empty table it is 176.
int CXlSheetModel::AddNumFmt(const CString& code) {
    int maxId = 0;
    for (const auto& n : numFmts) {
        if (n.code == code) return n.id;
        maxId = std::max(maxId, n.id);
    }
    int id = std::max(maxId + 1, 176);
    numFmts.push_back({id, code});
    return id;
}

// ---------------------------------------------------------------- shared strings

int CXlSheetModel::ParseSharedStrings(const CString& text) {
    int pos = 0;
    // Only the first tag goes into the head. The sst start tag is skipped in the loop because
    // WriteSharedStrings writes a new one with the current count.
    XmlNextTag(text, pos);
    stringsHead = text.Left(pos);
    for (;;) {
        int before = pos;
        CString tag = XmlNextTag(text, pos);
        if (tag.IsEmpty()) return 0;
        if (Is(tag, "sst")) continue;
        if (tag == "<si>") {
            int start = pos;
            int end = FindMarkup(text, "</si>", pos);
            if (end < 0) end = text.GetLength();
            CXlShareItem item;
            // The raw content is kept for every entry, so formatted strings and phonetic text are
            // written back unchanged even though they are not interpreted.
            item.raw = text.Mid(start, end - start);
            // Steps over the five characters of the end tag; the minimum keeps pos inside the text
            // when that tag is missing.
            pos = std::min(end + 5, text.GetLength());
            // One plain t element and nothing else.
            int p = 0;
            CString t = XmlNextTag(item.raw, p);
            if (Is(t, "t") && !XmlIsSelfClosing(t)) {
                int close = item.raw.Find("</t>", p);
                // The entry counts as plain only if its first t element closes exactly at the end
                // of the content. Anything with formatted runs or further children stays
                // non-plain, and SetCell does not reuse it for a cell text that happens to read
                // the same.
                if (close >= 0 && close + 4 == item.raw.GetLength()) {
                    item.plain = item.raw.Mid(p, close - p);
                    item.isPlain = true;
                }
            }
            strings.push_back(item);
            continue;
        }
        if (tag == "</sst>") {
            stringsTail += text.Mid(before);
            stringsTail.Trim();
            return 1;
        }
    }
}

void CXlSheetModel::WriteSharedStrings(CString& out) const {
    out = stringsHead;
    out.AppendFormat("<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" uniqueCount=\"%d\">",
                     (int)strings.size());
    // Cells hold the position of their string, so this order must be that of the vector.
    for (const auto& s : strings) out += "<si>" + s.raw + "</si>";
    out += stringsTail;
}

// ---------------------------------------------------------------- worksheet

int CXlSheetModel::ParseSheet(const CString& text) {
    int pos = 0;
    for (int k = 0; k < 2; ++k) XmlNextTag(text, pos);
    sheetHead = text.Left(pos);
    // Elements that are not modelled are added to the text for the current stage, so WriteSheet
    // can put them back on the same side of the rows and the merges as before.
    int stage = 0;  // 0 before sheetData, 1 after it, 2 after mergeCells
    for (;;) {
        CString tag = XmlNextTag(text, pos);
        if (tag.IsEmpty()) return 0;
        if (tag == "</worksheet>") {
            sheetTail += tag;
            return 1;
        }
        if (Is(tag, "sheetFormatPr")) {
            // Kept as a number too, because RowAt gives this height to the rows it creates.
            defaultRowHeight = Dbl(Attr(tag, "defaultRowHeight"));
            sheetHead += tag;
        } else if (tag == "<cols>") {
            while (!(tag = XmlNextTag(text, pos)).IsEmpty() && tag != "</cols>") {
                if (!Is(tag, "col")) continue;
                CXlCol c;
                c.bestFit = Has(tag, "bestFit");
                c.collapsed = Has(tag, "collapsed");
                c.customWidth = Has(tag, "customWidth");
                c.hidden = Has(tag, "hidden");
                // The file counts from 1 and the model from 0: min 2 and max 4 become first 1 and
                // last 3. WriteSheet adds the 1 back.
                c.last = Int(Attr(tag, "max")) - 1;
                c.first = Int(Attr(tag, "min")) - 1;
                c.outlineLevel = Int(Attr(tag, "outlineLevel"));
                c.phonetic = Has(tag, "phonetic");
                c.style = Int(Attr(tag, "style"));
                c.width = Dbl(Attr(tag, "width"));
                cols.push_back(c);
            }
        } else if (Is(tag, "sheetData")) {
            stage = 1;
            // The stage is already advanced at this point, so elements after an empty sheetData
            // still go into the middle part.
            if (XmlIsSelfClosing(tag)) continue;
            CXlRow row;
            while (!(tag = XmlNextTag(text, pos)).IsEmpty() && tag != "</sheetData>") {
                if (Is(tag, "row")) {
                    // The row is gathered in this one record, with its cells, and pushed at its
                    // end tag. The order of the file is kept, and RowAt relies on it being
                    // ascending.
                    row = CXlRow();
                    row.collapsed = Has(tag, "collapsed");
                    row.customFormat = Has(tag, "customFormat");
                    row.customHeight = Has(tag, "customHeight");
                    row.hidden = Has(tag, "hidden");
                    row.height = Dbl(Attr(tag, "ht"));
                    row.outlineLevel = Int(Attr(tag, "outlineLevel"));
                    row.phonetic = Has(tag, "ph");
                    row.row = Int(Attr(tag, "r")) - 1;
                    // Style is set only if the attribute exists, so rows without one keep the
                    // default of the record.
                    if (Has(tag, "s")) row.style = Int(Attr(tag, "s"));
                    row.spans = Attr(tag, "spans");
                    row.thickBot = Has(tag, "thickBot");
                    row.thickTop = Has(tag, "thickTop");
                    if (XmlIsSelfClosing(tag)) rows.push_back(row);
                } else if (tag == "</row>") {
                    rows.push_back(row);
                } else if (Is(tag, "c")) {
                    CXlCell c;
                    c.cm = Int(Attr(tag, "cm"));
                    c.phonetic = Has(tag, "ph");
                    c.column = ColumnOf(Attr(tag, "r"));
                    if (Has(tag, "s")) c.style = Int(Attr(tag, "s"));
                    CString t = Attr(tag, "t");
                    // The position in this list is the type code used throughout the model: 4 is a
                    // number and 5 a shared string. WriteSheet has a list in the same order, so
                    // both must change together.
                    static const char* const types[] = {"b", "d", "e", "inlineStr", "n", "s", "str"};
                    for (int k = 0; k < 7; ++k)
                        if (t == types[k]) c.type = k;
                    c.vm = Int(Attr(tag, "vm"));
                    if (XmlIsSelfClosing(tag)) {
                        // Type 7 marks a cell that has a style but no content; WriteSheet closes
                        // such a cell at once.
                        c.type = 7;
                        row.cells.push_back(c);
                        continue;
                    }
                    while (!(tag = XmlNextTag(text, pos)).IsEmpty() && tag != "</c>") {
                        // Value text is kept still escaped, and a formula is kept as a whole
                        // element with its attributes, so both can be written back without
                        // conversion.
                        if (tag == "<v>") c.value = ReadUntil(text, pos, "</v>");
                        else if (Is(tag, "f")) c.formula = ReadElement(text, pos, tag);
                        else if (Is(tag, "is")) c.inlineMarkup = ReadElement(text, pos, tag);
                    }
                    row.cells.push_back(c);
                }
            }
        } else if (Is(tag, "mergeCells")) {
            stage = 2;
            if (XmlIsSelfClosing(tag)) continue;
            while (!(tag = XmlNextTag(text, pos)).IsEmpty() && tag != "</mergeCells>") {
                if (!Is(tag, "mergeCell")) continue;
                CXlMergeCell m;
                try {
                    ParseRangeRef(Attr(tag, "ref"), m.firstRow, m.firstColumn, m.lastRow, m.lastColumn);
                } catch (const std::invalid_argument&) {
                    continue;  // a damaged reference is dropped, not the whole part
                }
                auto inside = [&](int r, int c) {
                    for (const auto& o : merges)
                        if (r >= o.firstRow && r <= o.lastRow && c >= o.firstColumn && c <= o.lastColumn) return true;
                    return false;
                };
                // A merge is dropped when its first or last corner lies in one already accepted.
                // After A1:C2, for example, B2:D4 is skipped because B2 is inside the first range.
                if (inside(m.firstRow, m.firstColumn) || inside(m.lastRow, m.lastColumn)) continue;
                merges.push_back(m);
            }
        } else {
            // Other elements are kept whole, their text included.
            CString element = ReadElement(text, pos, tag);
            (stage == 0 ? sheetHead : stage == 1 ? sheetMiddle : sheetTail) += element;
        }
    }
}

// Gives all rows the same span, from the leftmost to the rightmost used column of the sheet,
// counted from 1: cells in columns 1 to 3 give 2:4. SetCell does not touch the spans, so this has
// to run after the last SetCell and before WriteSheet to cover new cells. A sheet without cells is
// left as it is.
void CXlSheetModel::UpdateRowSpans() {
    int lo = -1, hi = -1;
    for (const auto& r : rows)
        for (const auto& c : r.cells) {
            if (lo < 0 || c.column < lo) lo = c.column;
            if (c.column > hi) hi = c.column;
        }
    if (lo < 0) return;
    CString spans;
    spans.Format("%d:%d", lo + 1, hi + 1);
    for (auto& r : rows) r.spans = spans;
}

// Writes the head, the columns, the rows, the middle part, the merges and the tail in that order,
// which keeps the elements in the sequence the worksheet schema expects. The model is not changed,
// so it can be written again after more cells are added.
void CXlSheetModel::WriteSheet(CString& out) const {
    out = sheetHead;
    if (!cols.empty()) {
        out += "<cols>";
        for (const auto& c : cols) {
            out.AppendFormat("<col min=\"%d\" max=\"%d\"", c.first + 1, c.last + 1);
            if (c.bestFit) out += " bestFit=\"1\"";
            if (c.collapsed) out += " collapsed=\"1\"";
            out += " width=\"" + Num(c.width) + "\"";
            if (c.customWidth) out += " customWidth=\"1\"";
            if (c.hidden) out += " hidden=\"1\"";
            if (c.outlineLevel > 0) out.AppendFormat(" outlineLevel=\"%d\"", c.outlineLevel);
            if (c.phonetic) out += " phonetic=\"1\"";
            if (c.style > 0) out.AppendFormat(" style=\"%d\"", c.style);
            out += "/>";
        }
        out += "</cols>";
    }
    out += "<sheetData>";
    // The entry for numbers is blank because a number is the default cell type and its t attribute
    // is left out.
    static const char* const types[] = {"b", "d", "e", "inlineStr", "", "s", "str"};
    for (const auto& r : rows) {
        // A row without cells is kept when it carries a height or is hidden.
        if (r.cells.empty() && !r.customHeight && !r.hidden) continue;
        out.AppendFormat("<row r=\"%d\"", r.row + 1);
        if (r.collapsed) out += " collapsed=\"1\"";
        if (r.customFormat) out += " customFormat=\"1\"";
        // The height is written only together with customHeight; a row that merely carries the
        // default height leaves it to the sheet's own default.
        if (r.customHeight) out += " ht=\"" + Num(r.height) + "\" customHeight=\"1\"";
        if (r.hidden) out += " hidden=\"1\"";
        if (r.outlineLevel > 0) out.AppendFormat(" outlineLevel=\"%d\"", r.outlineLevel);
        if (r.style > 0) out.AppendFormat(" s=\"%d\"", r.style);
        if (r.phonetic) out += " ph=\"1\"";
        if (!r.spans.IsEmpty()) out += " spans=\"" + r.spans + "\"";
        if (r.thickBot) out += " thickBot=\"1\"";
        if (r.thickTop) out += " thickTop=\"1\"";
        out += ">";
        for (const auto& c : r.cells) {
            out += "<c r=\"" + CellRef(r.row, c.column) + "\"";
            if (c.phonetic) out += " ph=\"1\"";
            if (c.style > 0) out.AppendFormat(" s=\"%d\"", c.style);
            if (c.type >= 0 && c.type < 7 && c.type != 4) out += CString(" t=\"") + types[c.type] + "\"";
            if (c.type == 7) {
                out += "/>";
                continue;
            }
            if (c.vm > 0) out.AppendFormat(" vm=\"%d\"", c.vm);
            out += ">";
            out += c.formula;
            if (!c.value.IsEmpty()) out += "<v>" + c.value + "</v>";
            out += c.inlineMarkup;
            out += "</c>";
        }
        out += "</row>";
    }
    out += "</sheetData>";
    out += sheetMiddle;
    if (!merges.empty()) {
        out += "<mergeCells>";
        for (const auto& m : merges)
            out += "<mergeCell ref=\"" + CellRef(m.firstRow, m.firstColumn) + ":" + CellRef(m.lastRow, m.lastColumn) +
                   "\"/>";
        out += "</mergeCells>";
    }
    out += sheetTail;
}

// Sets the width of one column in a list of ranges that is sorted and free of overlaps, and keeps
// it so. Ranges left of the column are skipped; a range covering it is split into up to three
// parts. With columns 2 to 6 in one range, setting column 4 leaves 2 to 3, inserts 4 with the new
// width and adds 5 to 6 with the old one.
void CXlSheetModel::SetColumnWidth(double width, int column) {
    for (size_t i = 0; i < cols.size(); ++i) {
        CXlCol& c = cols[i];
        // The column falls in a gap before this range, so a range of its own goes in front. The
        // insertion invalidates the reference c, hence the immediate return.
        if (c.first > column) {
            CXlCol n;
            n.first = n.last = column;
            n.width = width;
            n.customWidth = true;
            cols.insert(cols.begin() + (long)i, n);
            return;
        }
        if (c.last < column) continue;
        // A copy is needed because c.last is overwritten below and an insertion may move the
        // vector's storage, while the old end is still needed for the tail.
        CXlCol old = c;
        CXlCol tail;
        tail.first = column + 1;
        tail.last = old.last;
        tail.width = old.width;
        tail.customWidth = true;
        if (c.first == column) {
            c.last = column;
            c.width = width;
            c.customWidth = true;
        } else {
            c.last = column - 1;
            CXlCol n;
            n.first = n.last = column;
            n.width = width;
            n.customWidth = true;
            // The index moves on to the new entry, so in both cases i stands at the column itself
            // and the tail belongs directly after it.
            cols.insert(cols.begin() + (long)++i, n);
        }
        if (old.last > column) cols.insert(cols.begin() + (long)i + 1, tail);
        return;
    }
    // Every range ends before the column, or there are none, so appending keeps the order.
    CXlCol n;
    n.first = n.last = column;
    n.width = width;
    n.customWidth = true;
    cols.push_back(n);
}

// ---------------------------------------------------------------- table cells

CXlRow& CXlSheetModel::RowAt(int row) {
    auto it = std::lower_bound(rows.begin(), rows.end(), row, [](const CXlRow& r, int n) { return r.row < n; });
    if (it != rows.end() && it->row == row) return *it;
    CXlRow r;
    r.row = row;
    r.height = defaultRowHeight;
    return *rows.insert(it, r);
}

// Picks the number format id for a cell's value type. Some types use fixed ids that need no entry
// in numFmts; the others register their code through AddNumFmt, so equal codes share one id.
int CXlSheetModel::GetNumFmtId(const CCellItem& cell) {
    switch (cell.valueType) {
        case 1: return 3;
        // The quoted part is literal text in the format: the cell holds 1200 and shows 1,200円.
        case 2: return AddNumFmt("#,##0\"円\"");
        case 3: {
            CString unit;
            // The unit is whatever remains after digits, signs and commas are taken out, so 1,200株
            // gives the unit 株 and a format that shows it after the number. The loop moves by
            // whole characters so that multibyte ones are copied unbroken.
            for (int i = 0; i < cell.text.GetLength();) {
                int n = cell.text.CharLengthAt(i);
                char c = cell.text[i];
                if (!(n == 1 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == ','))) unit.Append(cell.text.GetString() + i, n);
                i += n;
            }
            return AddNumFmt("#,##0\"" + unit + "\"");
        }
        // The section after the semicolon applies to negative numbers and replaces the minus sign:
        // -1200 is shown as ▲1,200円.
        case 4: return AddNumFmt("#,##0\"円\";\"▲\"#,##0\"円\"");
        case 10: return 14;
        case 11: return 51;
        case 12: return 36;
        default: return 0;
    }
}

// Finds a font by name and size or adds one, and returns its position. A font number that is
// neither minchoFont nor gothicFont gets the third name.
int CXlSheetModel::GetFontId(const CCellItem& cell) {
    CString name = cell.font == minchoFont ? "ＭＳ 明朝" : cell.font == gothicFont ? "ＭＳ ゴシック" : "ＭＳ Ｐゴシック";
    // Cell sizes are in half points, so 21 becomes 10.5. Halves are exact in a double, which makes
    // the equality test below reliable.
    double size = cell.fontSize * 0.5;
    for (size_t i = 0; i < fonts.size(); ++i)
        if (fonts[i].name == name && fonts[i].size == size) return (int)i;
    CXlFont f;
    f.size = size;
    f.name = name;
    f.family = 2;
    f.charset = 128;
    f.scheme = "minor";
    fonts.push_back(f);
    return (int)fonts.size() - 1;
}

int CXlSheetModel::GetFillId(const CCellItem& cell) {
    // Cells without shading share the first fill entry and add nothing to the table.
    if (!cell.shading) return 0;
    CXlFill f;
    f.patternType = "solid";
    // Shading becomes a tint of a theme colour: 20 gives (50 - 20) / 50 = 0.6, 50 gives 0, and
    // values above 50 turn negative, 75 giving -0.5.
    f.fgColor = "theme=\"0\" tint=\"" + Num((50.0 - cell.shading) / 50.0) + "\"";
    f.bgColor = "indexed=\"64\"";
    for (size_t i = 0; i < fills.size(); ++i)
        if (fills[i].patternType == f.patternType && fills[i].fgColor == f.fgColor && fills[i].bgColor == f.bgColor)
            return (int)i;
    fills.push_back(f);
    return (int)fills.size() - 1;
}

// Finds or adds the border entry for a cell's lines and returns its position. With noBorders set,
// every cell gets entry 0.
int CXlSheetModel::GetBorderId(const CCellItem& cell) {
    if (noBorders) return 0;
    // The order left, right, top, bottom, diagonal must match the name lists in ParseStyles and
    // WriteStyles, because sides are identified by position alone.
    const int codes[5] = {cell.left, cell.right, cell.top, cell.bottom, cell.diagonalDown};
    CXlBorder b;
    for (int s = 0; s < 5; ++s) {
        b.side[s].style = BorderStyleName(codes[s]);
        if (!b.side[s].style.IsEmpty()) b.side[s].color = "indexed=\"64\"";
    }
    for (size_t i = 0; i < borders.size(); ++i) {
        bool same = true;
        // Only the line styles are compared, so an existing entry with the same lines is reused
        // whatever its colours are.
        for (int s = 0; s < 5; ++s) same = same && borders[i].side[s].style == b.side[s].style;
        if (same) return (int)i;
    }
    borders.push_back(b);
    return (int)borders.size() - 1;
}

// Returns the position in cellXfs of the format a cell needs, adding one if none matches. The four
// lookups may themselves add entries, so calling this can change several style tables. An
// alignment argument of 0 or more overrides the cell's own; a negative one leaves the cell's in
// force.
int CXlSheetModel::GetStyleIndex(const CCellItem& cell, int hAlign, int vAlign) {
    CXlXf x;
    x.numFmtId = GetNumFmtId(cell);
    x.fontId = GetFontId(cell);
    x.fillId = GetFillId(cell);
    x.borderId = GetBorderId(cell);
    // Indexed by the cell's align code, and the list below by its valign code. A code outside the
    // list gives an empty name, and the attribute is then not written.
    static const char* const hs[] = {"left", "right", "distributed", "center"};
    static const char* const vs[] = {"center", "top", "bottom"};
    int h = hAlign >= 0 ? hAlign : cell.align, v = vAlign >= 0 ? vAlign : cell.valign;
    x.horizontal = h >= 0 && h < 4 ? hs[h] : "";
    x.vertical = v >= 0 && v < 3 ? vs[v] : "";
    // Line breaks inside a cell are displayed only when wrapping is on.
    x.wrapText = cell.text.Find('\n') >= 0;
    for (size_t i = 0; i < cellXfs.size(); ++i) {
        const CXlXf& o = cellXfs[i];
        if (o.numFmtId == x.numFmtId && o.fontId == x.fontId && o.fillId == x.fillId && o.borderId == x.borderId &&
            o.horizontal == x.horizontal && o.vertical == x.vertical && o.wrapText == x.wrapText)
            return (int)i;
    }
    // The flags mark where the new format departs from the first cell style format, the one xfId
    // refers to. If that uses number format 0 and the cell needs 176, applyNumberFormat is set.
    CXlXf base = cellStyleXfs.empty() ? CXlXf() : cellStyleXfs[0];
    x.applyNumberFormat = x.numFmtId != base.numFmtId;
    x.applyFont = x.fontId != base.fontId;
    x.applyFill = x.fillId != base.fillId;
    x.applyBorder = x.borderId != base.borderId;
    x.applyAlignment = !x.horizontal.IsEmpty() || !x.vertical.IsEmpty();
    x.xfId = 0;  // the first cell style format
    cellXfs.push_back(x);
    return (int)cellXfs.size() - 1;
}

// Puts one table cell into the sheet at a zero-based position, creating the row and cell if needed
// or overwriting the cell already there. Text goes through the shared strings, other value types
// are stored as numbers, and a cell without content still receives its style, so its borders and
// fill appear.
void CXlSheetModel::SetCell(int column, int row, const CCellItem& cell, int hAlign, int vAlign) {
    CString value;
    int type;
    if (cell.valueType == 0) {
        if (cell.absorbed) {
            type = 7;
        } else {
            // Cell texts are values: escaped for the part.
            CString text = XmlEscape(cell.text);
            int index = -1;
            // Escaped text is compared with escaped text, because parsed strings keep the form
            // they have in the part. Equal texts thus share one entry.
            for (size_t i = 0; i < strings.size(); ++i)
                if (strings[i].isPlain && strings[i].plain == text) {
                    index = (int)i;
                    break;
                }
            if (index < 0) {
                CXlShareItem item;
                item.isPlain = true;
                item.plain = text;
                // Without the preserve attribute a reader may drop leading and trailing spaces.
                // Any blank in the text sets it, which does no harm when the blank is in the
                // middle.
                bool blank = text.Find(' ') >= 0;
                item.raw = (blank ? "<t xml:space=\"preserve\">" : "<t>") + text + "</t>";
                strings.push_back(item);
                index = (int)strings.size() - 1;
            }
            value.Format("%d", index);
            type = 5;
        }
    } else {
        // A number cell holds only its number: grouping commas and a unit (which the number format
        // shows) are left out.
        if (!cell.absorbed) {
            // Moves by whole characters and takes only single-byte ones, so no byte of a multibyte
            // unit is mistaken for a digit. A minus counts only before anything else has been
            // taken: -1,200円 gives -1200.
            for (int i = 0; i < cell.text.GetLength(); i += cell.text.CharLengthAt(i)) {
                char c = cell.text[i];
                if (cell.text.CharLengthAt(i) == 1 && ((c >= '0' && c <= '9') || c == '.' || (c == '-' && value.IsEmpty())))
                    value += c;
            }
        }
        // A text with no usable characters becomes an empty styled cell; a number cell needs a
        // value.
        type = value.IsEmpty() ? 7 : 4;
    }
    int style = GetStyleIndex(cell, hAlign, vAlign);
    CXlRow& r = RowAt(row);
    auto it = std::lower_bound(r.cells.begin(), r.cells.end(), column,
                               [](const CXlCell& c, int n) { return c.column < n; });
    if (it == r.cells.end() || it->column != column) {
        CXlCell c;
        c.column = column;
        // Inserted at the position found by the search, so the cells of a row stay in ascending
        // column order, on which the next search depends.
        it = r.cells.insert(it, c);
    }
    it->value = value;
    it->type = type;
    it->style = style;
    if (type == 5 || type == 7) it->inlineMarkup.Empty();
}
