/*
 * Turns an RTF, DOCX or XLSX template into a finished document for one case and opens or prints
 * it. LoadDefinitionFile fills m_script from a definition file, CreateFromDefinition decides for
 * which claims a document is made, and GenerateDocument picks the filler by the template's
 * extension. The fillers load the template, pass its text through FillText and, once the result is
 * stored, end in FinishDocument. They share m_outputKind (0 RTF, 1 DOCX, 2 XLSX), which decides
 * how keys and values are escaped, and the package fillers also share the m_member lists. Text is
 * held in code page 932 while it is filled, so package parts are converted on the way in and back
 * to UTF-8 on the way out.
 */
#include "documents/engine/ReplaceDoc.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>

#include "common/Csv.h"
#include "common/KeywordCatalogSource.h"
#include "common/PathUtil.h"
#include "common/TemplateText.h"
#include "common/TextConvert.h"
#include "core/CodePage.h"
#include "core/File.h"
#include "core/Paths.h"
#include "documents/engine/AssignList.h"
#include "documents/engine/Zip.h"
#include "core/MessageBox.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Extra.h"
#include "model/HensaiPlan.h"
#include "model/Item.h"
#include "model/Person.h"
#include "model/Resche.h"

namespace {

// Marks the claim that CreateFromDefinition adds for the debtor himself. MakeForClaim reads it to
// leave the creditor's name out of the log line, and RemoveTemporaryClaims deletes by it, so a
// lasting claim must not carry this bit.
constexpr DWORD kTemporaryClaim = 0x800000;
// The three bits hold one stage number, so the masked value is compared as a whole: 0x30000000
// also contains the bit of 0x20000000, and a single-bit test would confuse the two.
constexpr DWORD kStageMask = 0x70000000;

bool EndsNoCase(const CString& s, const char* tail) {
    int n = (int)strlen(tail);
    return s.GetLength() >= n && s.Right(n).CompareNoCase(tail) == 0;
}

CString LogLine(const CString& name, const char* titles, const CString& documentName) {
    return name + "宛てに" + titles + "(" + documentName + ")を作成しました";
}

}  // namespace

// ---------------------------------------------------------------- free helpers

CString CreditorDisplayName(const CSaikens& s) {
    // A short name of 個人 only says that the creditor is an individual, so the branch name is shown
    // in its place.
    if (s.credit.shortName == "個人") return s.credit.branchName;
    return s.credit.shortName;
}

// Reads the first line of a definition file. "A,B,c.rtf,note,1,0,3" gives category A, document
// name B, template c.rtf, remark note, fullWidth 1, verticalDigits 0, selectCreditors 3 and a
// fieldCount of 7.
CDefinitionHeader ReadDefinitionHeader(const char* line) {
    CDefinitionHeader h;
    CCsvLineParser parser;
    CString text = CString(line).LeftWhole(1023);
    CString fields[7];
    // Only the first call hands over the text; the later ones pass null and go on from the
    // parser's own position, so the fields have to be fetched in order.
    for (int i = 0; i < 7; ++i) fields[i] = parser.Next(i == 0 ? text.GetString() : nullptr, ",");
    h.category = fields[0];
    h.documentName = fields[1];
    h.templateName = fields[2];
    h.remark = fields[3];
    h.fullWidth = atoi(fields[4]);
    h.verticalDigits = atoi(fields[5]);
    // Reduced to one byte, so 256 would count as 0, which means that no creditor choice is
    // offered.
    h.selectCreditors = (BYTE)(atoi(fields[6]) & 0xFF);
    // Commas and quotes are single-byte and never trail bytes, so a byte scan counts the fields.
    bool quoted = false;
    // The count is taken from the line itself and not from the seven fields above, so it can show
    // a line with fewer or more than seven. A doubled quote flips the state twice and leaves it as
    // it was.
    int commas = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') break;
        if (c == '"') quoted = !quoted;
        else if (c == ',' && !quoted) ++commas;
    }
    CString trimmed = text;
    trimmed.TrimRight("\r\n");
    // A line holding nothing but its line end has no fields, while "a" has one and "a,b" has two.
    h.fieldCount = trimmed.IsEmpty() ? 0 : commas + 1;
    return h;
}

// Finds the last occurrence that ends at or before pos, or -1. With a pattern of 5 characters and
// pos 20, the latest start accepted is 15. FindKeywordCell uses it to step back from a cell's
// value to the cell's opening tag.
int FindLast(const CString& text, const char* pattern, int pos) {
    const std::string& s = text.str();
    size_t plen = strlen(pattern);
    if (pos < (int)plen) return -1;
    size_t limit = (size_t)pos - plen;
    size_t found = s.rfind(pattern, limit);
    return found == std::string::npos ? -1 : (int)found;
}

// Removes the phonetic readings from shared strings, both the runs and their properties. They
// describe the template's wording and would not fit the text that replaces it.
void StripPhoneticRuns(CString& text) {
    std::string& s = text.str();
    for (size_t p = s.find("<rPh"); p != std::string::npos; p = s.find("<rPh", p)) {
        size_t e = s.find("</rPh>", p);
        // The 6 is the length of the closing tag. A run that is never closed loses only its four
        // opening characters, which still guarantees that the next search moves on. The search
        // resumes at p because another run may now stand there.
        s.erase(p, e == std::string::npos ? 4 : e + 6 - p);
    }
    for (size_t p = s.find("<phoneticPr"); p != std::string::npos; p = s.find("<phoneticPr", p)) {
        size_t e = s.find("/>", p);
        // Nothing has been erased here, so searching again from p would find the same tag forever.
        if (e == std::string::npos) break;
        s.erase(p, e + 2 - p);
    }
}

// Escapes in a single pass, so the ampersand of an inserted entity is not escaped again: "a<b & c"
// becomes "a&lt;b &amp; c". An apostrophe stays as it is, so the result suits element text and
// double-quoted attributes.
CString XmlEscape(const char* text) {
    CString in(text), out;
    for (int i = 0; i < in.GetLength();) {
        int n = in.CharLengthAt(i);
        if (n == 1) {
            switch (in[i]) {
                case '&': out += "&amp;"; break;
                case '<': out += "&lt;"; break;
                case '>': out += "&gt;"; break;
                case '"': out += "&quot;"; break;
                default: out += in[i]; break;
            }
        } else {
            out.Append(in.GetString() + i, n);
        }
        i += n;
    }
    return out;
}

// Converts the whole text at once when it all fits code page 932, and goes through it character by
// character only when that fails. One character without a form there therefore costs a reference
// and not the whole part.
CString XmlUtf8ToAnsi(const std::string& utf8) {
    bool ok = true;
    CString all = CodePage::FromUtf8(utf8, &ok);
    if (ok) return all;
    // Character by character: those without a code page 932 form become references.
    CString out;
    size_t i = 0;
    while (i < utf8.size()) {
        unsigned char c = (unsigned char)utf8[i];
        // The length follows from the lead byte: 0xE2 shifted right by 4 is 14, so three bytes. A
        // stray continuation byte or an invalid lead byte counts as one.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        // A sequence cut off by the end of the text is taken byte by byte, so that reading the
        // continuation bytes below stays inside ch.
        if (i + n > utf8.size()) n = 1;
        std::string ch = utf8.substr(i, n);
        bool one = true;
        CString conv = CodePage::FromUtf8(ch, &one);
        if (one) {
            out += conv;
        } else if (n > 1) {
            // Rebuilds the code point from the payload bits. EN SPACE is E2 80 82: 2, then 2 * 64
            // + 0 = 0x80, then 0x80 * 64 + 2 = 0x2002, written as "&#x2002;".
            unsigned cp = n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
            for (size_t k = 1; k < n; ++k) cp = (cp << 6) | ((unsigned char)ch[k] & 0x3F);
            out.AppendFormat("&#x%X;", cp);
        } else {
            // A single byte that does not convert has no code point to refer to, so a question
            // mark takes its place.
            out += "?";
        }
        i += n;
    }
    return out;
}

// ---------------------------------------------------------------- engine

CReplaceDoc::CReplaceDoc(CDocumentHost& host, IKeywordResolver* resolver) : m_host(host), m_resolver(resolver) {
    m_table.SetEngine(this);
}

CReplaceDoc::~CReplaceDoc() = default;

// Keeps the keyword in m_currentKeyword before asking the resolver, because FindKeywordCell
// searches for exactly that text. A nonzero return means that value is plain text still to be
// widened and escaped; zero means finished markup, or for XLSX a table already placed in the sheet
// model. Without a resolver the result is an empty plain value.
int CReplaceDoc::ResolveKeyword(const CString& keyword, CString& value, CCust* cust) {
    m_currentKeyword = keyword;
    value.Empty();
    if (!m_resolver) return 1;
    return m_resolver->ResolveKeyword(*this, keyword, value, cust);
}

// Replaces from left to right without searching inserted values again: replacing "A" by "AA" in
// "A-A" gives "AA-AA" and stops. A nonzero mode escapes the value for RTF only; for DOCX and XLSX
// the caller must hand over a value that is already escaped.
void CReplaceDoc::ReplaceAll(CString& text, const char* key, const char* value, int mode) const {
    // RTF text holds its characters in escaped form, so the key has to be escaped the same way or
    // it would not match.
    CString search = m_outputKind == 0 ? RtfEscape(key) : CString(key);
    if (search.IsEmpty()) return;  // an empty key would match everywhere
    CString repl = (m_outputKind == 0 && mode) ? RtfEscape(value) : CString(value);
    CString out;
    int start = 0;
    for (int at = text.Find(search); at >= 0; at = text.Find(search, start)) {
        out.Append(text.GetString() + start, at - start);
        out += repl;
        start = at + search.GetLength();
    }
    // The search text is not empty, so a match would have moved start past 0. Still 0 means no
    // match, and text is left untouched.
    if (start == 0) return;
    out.Append(text.GetString() + start, text.GetLength() - start);
    text = out;
}

// Reads the colours with red in the low byte: red 255, green 0, blue 128 becomes 255 + 128 * 65536
// = 0x8000FF. A table that does not open with the empty automatic entry is not recognised; the
// list then stays empty and 0 is returned.
int CReplaceDoc::ReadColorTable(const CString& rtf) {
    m_colors.clear();
    int at = rtf.Find("\\colortbl;");
    if (at < 0) return 0;
    const std::string& s = rtf.str();
    // Skips the 10 characters of "\colortbl;" and with them the automatic colour, entry 0. The
    // first colour stored is therefore number 1 in RTF, which is why FindColorIndex adds 1.
    size_t i = (size_t)at + 10;
    // Reads one component at i and moves past it. A missing word gives 0 and leaves i where it is,
    // so the components are expected in the order red, green, blue.
    auto group = [&](const char* word) -> int {
        size_t n = strlen(word);
        if (s.compare(i, n, word) != 0) return 0;
        i += n;
        // The mask in the loop keeps a long run of digits from overflowing, and only the low byte
        // is returned, so 256 reads as 0.
        long v = 0;
        while (i < s.size() && isdigit((unsigned char)s[i])) v = (v * 10 + (s[i++] - '0')) & 0xFFFF;
        return (int)(v & 0xFF);
    };
    while (i < s.size() && s[i] != '}') {
        while (i < s.size() && (s[i] == '\r' || s[i] == '\n' || s[i] == ' ')) ++i;
        if (i >= s.size() || s[i] == '}') break;
        // The three reads advance the same position and depend on running from left to right,
        // which separate declarators guarantee. As arguments of one call their order would not be
        // fixed.
        int r = group("\\red"), g = group("\\green"), b = group("\\blue");
        ++i;  // the ";"
        if (m_colors.size() < 256) m_colors.push_back((DWORD)(r + g * 256 + b * 65536));
    }
    return 1;
}

int CReplaceDoc::FindColorIndex(DWORD color) const {
    for (size_t i = 0; i < m_colors.size(); ++i)
        if (m_colors[i] == color) return (int)i + 1;
    // 0 is the automatic colour, which serves for a colour the template does not list.
    return 0;
}

// One pass over the text for the catalogue keywords: each keyword that occurs is resolved once in
// catalogue order, then every occurrence is replaced left to right with the longest keyword
// winning; inserted values are never searched again.
bool CReplaceDoc::FillText(CString& text, CCust* cust, int /*protectFrom*/) {
    // The script's own replacements come first and run over the whole text, so a catalogue keyword
    // that stands in one of their values can still be found below.
    for (CMyReplace* r : m_script.replacements) {
        CString value = r->value;
        if (m_outputKind != 0) value = XmlEscape(value);
        ReplaceAll(text, r->key, value, m_outputKind == 0 ? 1 : 0);
    }
    struct Entry {
        std::string search;
        CString value;
        bool table = false;
        bool placed = false;
    };
    std::vector<Entry> entries;
    // Counts the strings of the template before a keyword is resolved, because a table may append
    // strings of its own. The number marks further down where the replacing has to stop.
    size_t siBefore = 0;
    if (m_outputKind == 2) {
        for (size_t p = text.str().find("</si>"); p != std::string::npos; p = text.str().find("</si>", p + 1)) ++siBefore;
    }
    int ssMember = m_outputKind == 2 ? FindMember("xl/sharedStrings.xml") : -1;
    // FindKeywordCell reads the member and not text, so the member has to match text before the
    // first keyword is resolved.
    if (ssMember >= 0) m_memberContents[(size_t)ssMember] = text.str();
    std::vector<CString> keywords = CatalogKeywords(KeywordCatalogSource());
    std::vector<CString> done;
    for (const CString& kw : keywords) {
        bool ignored = false;
        for (INT_PTR i = 0; i < m_script.ignoreWords.GetSize(); ++i)
            if (m_script.ignoreWords[i] == kw) ignored = true;
        if (ignored || kw.IsEmpty()) continue;
        // Resolving can have effects beyond the value, such as placing a table or asking for a
        // change to the case, so a keyword the catalogue lists twice is resolved once.
        if (std::find(done.begin(), done.end(), kw) != done.end()) continue;
        CString search = m_outputKind == 0 ? RtfEscape(kw) : kw;
        // Keywords that do not occur are never resolved, which spares both the work and those
        // effects.
        if (text.Find(search) < 0) continue;
        done.push_back(kw);
        if (!m_resolver) continue;
        CString value;
        int mode = ResolveKeyword(kw, value, cust);
        Entry e;
        e.search = search.str();
        if (mode) {
            // Digits for vertical writing take precedence over the full-width setting when a
            // definition asks for both.
            if (m_script.verticalDigits) ToZenkaku(value, 6);
            else if (m_script.fullWidth) ToZenkaku(value, 1);
            if (m_outputKind == 2) value.Trim(" \t\r\n\v\f");
            e.value = m_outputKind == 0 ? RtfEscape(value) : XmlEscape(value);
        } else if (m_outputKind == 2) {
            // The table went into the sheet model: take its parts.
            if (m_table.worksheetSlot >= 0 && m_table.worksheetSlot < kSheetSlots) {
                // Cells refer to shared strings and to styles by number. The strings, the styles
                // and the sheet are therefore taken over together; leaving one behind would make
                // those numbers point at the wrong entries.
                text = m_table.sharedStrings;
                if (ssMember >= 0) m_memberContents[(size_t)ssMember] = text.str();
                int ss = FindMember("xl/styles.xml");
                if (ss >= 0) m_memberContents[(size_t)ss] = m_table.styles.str();
                m_sheets[m_table.worksheetSlot] = m_table.worksheet;
                // Marks the table as taken, so that a later keyword with a zero result does not
                // copy the same parts again over newer text.
                m_table.worksheetSlot = -1;
            }
            continue;
        } else {
            // A table value runs to megabytes: moved, not copied.
            e.value = std::move(value);
            // Only a DOCX table needs a place of its own. Finished RTF goes in exactly where its
            // keyword stood.
            e.table = m_outputKind == 1;
        }
        entries.push_back(std::move(e));
    }
    if (entries.empty()) return true;
    // Longest first, so that the first match in a bucket is the right one: with the keywords AB
    // and ABC, the text ABCD takes ABC and leaves D. Equal lengths keep their catalogue order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.search.size() > b.search.size(); });
    // Sorts the entries by first byte, so that each position compares only a few of them. The
    // buckets point into entries, which must not be sorted or extended from here on.
    std::array<std::vector<Entry*>, 256> byFirst;
    for (Entry& e : entries) byFirst[(unsigned char)e.search[0]].push_back(&e);
    const std::string& s = text.str();
    size_t end = s.size();
    if (m_outputKind == 2) {
        // Only the strings of the template: items a table appended hold values.
        size_t count = 0, p = 0;
        // Stops on the last closing tag of the template. With siBefore 3 the first tag has count
        // 0, the second 1 and the third 2, where 2 + 1 < 3 fails; end then lies 5 characters on,
        // behind that tag.
        for (p = s.find("</si>"); p != std::string::npos && count + 1 < siBefore; p = s.find("</si>", p + 1)) ++count;
        end = (siBefore == 0 || p == std::string::npos) ? 0 : p + 5;
    }
    // Room for the values too, so that a long table is not copied again each time the text grows.
    size_t room = s.size();
    for (const Entry& e : entries) room += (size_t)e.value.GetLength();
    std::string out;
    out.reserve(room);
    size_t i = 0;
    while (i < end) {
        Entry* hit = nullptr;
        for (Entry* e : byFirst[(unsigned char)s[i]]) {
            if (e->search.size() <= end - i && s.compare(i, e->search.size(), e->search) == 0) {
                hit = e;
                break;
            }
        }
        if (!hit) {
            // Moves by whole characters, because the second byte of a double-byte character can
            // look like the first byte of a keyword.
            int n = text.CharLengthAt((int)i);
            out.append(s, i, (size_t)n);
            i += (size_t)n;
            continue;
        }
        if (hit->table) {
            // A table goes in once. Its keyword disappears from the paragraph, while later
            // occurrences of the same keyword stay in the text as written.
            if (!hit->placed) {
                // The table stands before the paragraph that held the keyword, whether that
                // paragraph has attributes or not; never before the document's own head.
                const size_t plain = out.rfind("<w:p>"), attributed = out.rfind("<w:p ");
                const size_t para = plain == std::string::npos        ? attributed
                                    : attributed == std::string::npos ? plain
                                                                      : std::max(plain, attributed);
                // A Word table cannot stand inside a paragraph, hence the step back to the
                // paragraph's start. The start is looked up in out and not in s, since values
                // already inserted have shifted the positions.
                out.insert(para == std::string::npos ? out.size() : para, hit->value.str());
                hit->placed = true;
            } else {
                out += hit->search;
            }
        } else {
            out += hit->value.str();
        }
        i += hit->search.size();
    }
    // Copies what lies behind end unchanged; for XLSX that includes the strings a table appended.
    out.append(s, end, std::string::npos);
    text = CString(std::move(out));
    return true;
}

// Evaluates the $SZ(...) calls of an RTF text. It runs after FillText, so keywords among the
// arguments already have their values. The first call that fails shows a message and stops the
// document, and text is changed only when all calls have succeeded.
bool CReplaceDoc::ReplaceSzCalls(CString& text, CCust* cust) {
    const std::string& s = text.str();
    if (s.find("$SZ(") == std::string::npos) return true;
    std::string out;
    size_t i = 0;
    for (size_t at = s.find("$SZ("); at != std::string::npos; at = s.find("$SZ(", i)) {
        // The first closing bracket ends the call, so an argument cannot contain one.
        size_t close = s.find(')', at);
        if (close == std::string::npos) break;  // an unmatched call stays as written
        out.append(s, i, at - i);
        CString call(s.substr(at, close + 1 - at));
        CString value;
        if (!m_resolver || !m_resolver->EvaluateSzFunction(*this, RtfUnescapeText(call), value, cust)) {
            AfxMessageBox(CString("差込み関数の指定が正しくありません：") + RtfUnescapeText(call));
            return false;
        }
        // The call was unescaped for the evaluation, so its plain result has to be escaped again
        // before it goes into the RTF.
        out += RtfEscape(value).str();
        i = close + 1;
    }
    out.append(s, i, std::string::npos);
    text = CString(std::move(out));
    return true;
}

bool CReplaceDoc::TemplatePath(CString& path) {
    if (MakePathInFolder(m_host.templateFolder, m_script.templateName, path)) return true;
    AfxMessageBox(CString("RTFファイル") + m_script.templateName + "は、存在しないか読み込めません");
    return false;
}

// Without a case the document goes into the shared folder 全体 instead of a debtor's own.
CString CReplaceDoc::GetDebtorDocFolder(const CCust* cust) const {
    const CString folder = WithSeparator(m_host.docFolder);
    if (!cust) return folder + "全体";
    return folder + cust->GetDocFolderName();
}

// Creates the debtor's folder if need be and derives the output path from the template's file
// name. Nothing is written to the file itself yet; folder and outPath are usable only when true is
// returned.
bool CReplaceDoc::PrepareOutput(CCust* cust, CString& folder, CString& outPath) {
    folder = GetDebtorDocFolder(cust);
    if (!IsDirectory(folder)) {
        if (!EnsureFolder(folder)) {
            AfxMessageBox("債務者用の文書を置くフォルダの作成に失敗しました。");
            return false;
        }
        if (!IsDirectory(folder)) {
            AfxMessageBox("債務者用の文書を置くフォルダが作成できません。\n生成した文書を置くフォルダを他に変更してください。");
            return false;
        }
    }
    CString name = GetFileNameWithExt(m_script.templateName);
    // The name is appended to the folder, so it must be one plain component; anything else could
    // lead out of that folder.
    if (!IsSinglePathComponent(name)) {
        AfxMessageBox(CString("雛型文書'") + m_script.templateName + "'は，未対応です");
        return false;
    }
    outPath = WithSeparator(folder) + name;
    FindFreeFileName(outPath);
    return true;
}

// Empties the list before running it. A change that defers another one then adds to a fresh list
// and does not disturb the loop, and without a case the pending changes are dropped.
void CReplaceDoc::RunDeferredCaseChanges(CCust* cust) {
    std::vector<std::function<void(CCust&)>> changes;
    changes.swap(m_deferred);
    if (cust)
        for (auto& change : changes) change(*cust);
}

// Must be called only after the file has been stored, since it makes lasting changes to the case.
// The document is entered in the case before it is opened, so a return of 0 means that opening or
// printing failed, not that the document is missing.
int CReplaceDoc::FinishDocument(CCust* cust, int print, const char* remark, const CString& outPath) {
    // The document is stored: the changes its keywords asked for now hold.
    RunDeferredCaseChanges(cust);
    if (cust) {
        CBunsho* b = new CBunsho;
        b->version = 1;
        b->madeOn.SetToday();
        b->fileName = GetFileNameWithExt(outPath);
        b->title = m_script.documentName;
        if (remark) b->note = remark;
        cust->documentsMade.Add(b);
        cust->SetModified();
    }
    // The two formats are shared by the whole application, so they are reset here to keep this
    // document's choice from reaching the next one.
    AppServices().moneyFormat = 0;
    AppServices().dateFormat = 0;
    return OpenOrPrintDocument(outPath, print) ? 1 : 0;
}

// Delivers the template normalised but not yet filled. That state is kept per path, so a run over
// several creditors prepares the same template once.
bool CReplaceDoc::PrepareRtf(const CString& path, CString& text) {
    CFileStatus st;
    std::string key = ToNativePath(path);
    bool haveStatus = CFile::GetStatus(path, st);
    auto it = m_prepared.find(key);
    // A kept text counts only while size and modification time both match the file. A repair
    // request goes past it and reads the file again.
    if (haveStatus && !m_repairRequest && it != m_prepared.end() && it->second.size == st.m_size &&
        it->second.mtime == (LONGLONG)st.m_mtime.GetTime()) {
        text = it->second.text;
        return true;
    }
    if (!LoadTextFile(path, text)) return false;
    NormalizeRtfUnicode(text);
    RemoveRtfLineBreaks(text);
    PrepareRtfTemplate(text);
    // Without a file status there would be nothing to compare later, so the text is not kept.
    if (haveStatus) m_prepared[key] = Prepared{st.m_size, (LONGLONG)st.m_mtime.GetTime(), text};
    return true;
}

int CReplaceDoc::FillRtfTemplate(CCust* cust, int print, const char* remark) {
    DropDeferredCaseChanges();
    m_outputKind = 0;
    CString path, text;
    if (!TemplatePath(path)) return 0;
    if (!PrepareRtf(path, text)) {
        AfxMessageBox(CString("RTFファイル「") + path + "」を読み込めません");
        return 0;
    }
    // Fonts and colours are looked up before FillText, because the resolver is handed this engine
    // and may need their numbers for the RTF it builds.
    int mincho = FindRtfFontNumber(text, "ＭＳ 明朝");
    int gothic = FindRtfFontNumber(text, "ＭＳ ゴシック");
    // Each font stands in for the other when only one is present. If the template has neither,
    // both numbers stay negative.
    if (mincho < 0) mincho = gothic;
    if (gothic < 0) gothic = mincho;
    m_minchoFont = mincho;
    m_gothicFont = gothic;
    m_defaultFont = mincho;
    ReadColorTable(text);
    if (!FillText(text, cust)) return 0;
    if (!ReplaceSzCalls(text, cust)) return 0;
    CString folder, outPath;
    // The folder is prepared only after the text has been filled, so a failed fill leaves no empty
    // folder behind.
    if (!PrepareOutput(cust, folder, outPath)) return 0;
    if (!SaveTextFile(outPath, text)) {
        CString msg;
        msg.Format("追加情報：サポート係にお知らせください。\n定義ファイルの記述：%s\n保存先フォルダ：%s\n保存ファイル名：%s\nエラーコード：%d",
                   (const char*)m_script.templateName, (const char*)WithSeparator(folder), (const char*)outPath,
                   LastSaveErrorCode);
        AfxMessageBox(msg);
        return 0;
    }
    return FinishDocument(cust, print, remark, outPath);
}

// The four member lists run in parallel by position and must be cleared and extended together. A
// state of 0 means bytes written as they are, 1 means code page 932 text to be converted to UTF-8,
// and 2 means content still in the template package.
void CReplaceDoc::ClearMembers() {
    m_memberNames.clear();
    m_memberSizes.clear();
    m_memberContents.clear();
    m_memberStates.clear();
    for (int i = 0; i < kSheetSlots; ++i) {
        m_sheets[i].Empty();
        m_sheetRels[i].Empty();
        m_drawings[i].Empty();
        m_drawingRels[i].Empty();
    }
}

// Compares without regard to case and returns the first match, or -1 when the package has no such
// member.
int CReplaceDoc::FindMember(const char* name) const {
    for (size_t i = 0; i < m_memberNames.size(); ++i)
        if (CString(m_memberNames[i].c_str()).CompareNoCase(name) == 0) return (int)i;
    return -1;
}

int CReplaceDoc::ReadMember(CZipReader& zip, int position, std::string& content) {
    int rc = zip.Read(position, content);
    if (rc != 0) {
        CString msg;
        msg.Format("読込エラー(%d)", rc);
        AfxMessageBox(msg);
        return 0;
    }
    return 1;
}

// Reads the members in package order, and WritePackage relies on position i being the same member
// in the reader. On success the zip is left open for the caller; on a read error it is closed and
// the lists are emptied.
bool CReplaceDoc::LoadPackage(CZipReader& zip, const CString& path, const char* kindName, bool binaryByName) {
    ClearMembers();
    if (!zip.Open(path)) {
        AfxMessageBox(CString("雛型文書'") + ShownPath(path) + "'が開けません");
        return false;
    }
    const auto& members = zip.Members();
    ULONGLONG total = 0;
    for (size_t i = 0; i < members.size(); ++i) {
        m_memberNames.push_back(members[i].name);
        m_memberSizes.push_back(members[i].size);
        std::string content;
        bool binary = binaryByName && EndsNoCase(CString(members[i].name.c_str()), ".BIN");
        // Members ending in .BIN are not loaded. Their empty content keeps the lists aligned, and
        // the caller must hold the zip open until WritePackage has fetched them.
        if (binary) {
            m_memberStates.push_back(2);
            m_memberContents.emplace_back();
            continue;
        }
        // The listed size is added before the member is read, so the limit of four times the
        // largest single member applies before the memory is used.
        total += members[i].size;
        if (total > 4 * CZipReader::kMaxMemberSize || !ReadMember(zip, (int)i, content)) {
            if (total > 4 * CZipReader::kMaxMemberSize) AfxMessageBox("読込エラー(-103)");
            CString msg;
            msg.Format("%sファイル内の%sが読めなかったので中止します", kindName, members[i].name.c_str());
            AfxMessageBox(msg);
            zip.Close();
            ClearMembers();
            return false;
        }
        m_memberStates.push_back(0);
        m_memberContents.push_back(std::move(content));
    }
    return true;
}

// Writes the members in list order and converts those with state 1. templateZip may be null only
// if no member has state 2; otherwise the missing reader gives -1 and the write is given up with a
// message.
int CReplaceDoc::WritePackage(CZipReader* templateZip, const CString& outPath, bool dropCalcChain) {
    CZipWriter w;
    if (!w.Create(outPath)) {
        AfxMessageBox("ZipAddエラー -1");
        return 0;
    }
    for (size_t i = 0; i < m_memberNames.size(); ++i) {
        // The calculation chain lists formula cells by address, which may no longer fit once a
        // table has changed a sheet.
        if (dropCalcChain && m_memberNames[i] == "xl/calcChain.xml") continue;
        std::string bytes;
        int rc = 0;
        if (m_memberStates[i] == 1) {
            // Converted in place of a copy: a filled document part runs to megabytes.
            CString text(std::move(m_memberContents[i]));
            bytes = CodePage::ToUtf8(text);
            m_memberContents[i] = std::move(text.str());
        } else if (m_memberStates[i] == 2) {
            rc = templateZip ? templateZip->Read((int)i, bytes) : -1;
        } else {
            bytes = m_memberContents[i];
        }
        if (rc == 0) rc = w.Add(m_memberNames[i], bytes);
        if (rc != 0) {
            w.Abandon();
            CString msg;
            msg.Format("ZipAddエラー %d", rc);
            AfxMessageBox(msg);
            return 0;
        }
    }
    int rc = w.Commit();
    if (rc != 0) {
        CString msg;
        msg.Format("ZipAddエラー %d", rc);
        AfxMessageBox(msg);
        return 0;
    }
    return 1;
}

// Fills word/document.xml only; headers, footers and other parts go into the new package as they
// were read.
int CReplaceDoc::FillDocxTemplate(CCust* cust, int print, const char* remark) {
    DropDeferredCaseChanges();
    m_outputKind = 1;
    CString path, folder, outPath;
    if (!TemplatePath(path)) return 0;
    if (!PrepareOutput(cust, folder, outPath)) return 0;
    CZipReader zip;
    if (!LoadPackage(zip, path, "DOCX", false)) return 0;
    // No member was left behind in the zip, as LoadPackage was told not to defer binaries, so the
    // reader can be closed before writing.
    zip.Close();
    int doc = FindMember("word/document.xml");
    if (doc < 0) {
        AfxMessageBox("DOCXファイルには'word/document.xml'は存在しません");
        ClearMembers();
        return 0;
    }
    // EN SPACE has no code page 932 form: it travels as a character reference.
    CString text = XmlUtf8ToAnsi(m_memberContents[(size_t)doc]);
    // From here on the member is code page 932 text. Without this state WritePackage would store
    // it unconverted and Word would read wrong characters.
    m_memberStates[(size_t)doc] = 1;
    if (!FillText(text, cust)) {
        ClearMembers();
        return 0;
    }
    m_memberContents[(size_t)doc] = std::move(text.str());
    int ok = WritePackage(nullptr, outPath, false);
    if (ok) ok = FinishDocument(cust, print, remark, outPath);
    ClearMembers();
    return ok;
}

// Finds the cell that shows the current keyword: first the number of the shared string, then a
// cell that refers to it. The first matching sheet slot wins, and row and column are counted from
// 0, so B5 gives row 4 and column 1.
bool CReplaceDoc::FindKeywordCell(int& slot, int& row, int& column) const {
    int ss = FindMember("xl/sharedStrings.xml");
    if (ss < 0) return false;
    const std::string& text = m_memberContents[(size_t)ss];
    size_t pos = text.find(m_currentKeyword.str());
    if (pos == std::string::npos || m_currentKeyword.IsEmpty()) return false;
    int index = -1;
    // Counts the string items that open before the keyword. A keyword in the third item gives
    // index 2, so the cell searched for contains "<v>2</v>".
    for (size_t p = text.find("<si>"); p != std::string::npos && p < pos; p = text.find("<si>", p + 1)) ++index;
    if (index < 0) return false;
    char pattern[32];
    snprintf(pattern, sizeof pattern, "<v>%d</v>", index);
    for (int n = 0; n < kSheetSlots; ++n) {
        const CString& sheet = m_sheets[n];
        for (int at = sheet.Find(pattern); at >= 0; at = sheet.Find(pattern, at + 1)) {
            // The match is the cell's value, so the cell's opening tag is the nearest one before
            // it. A cell is recognised only if r is its first attribute.
            int c = FindLast(sheet, "<c r=", at);
            if (c < 0) continue;
            int close = sheet.Find('>', c);
            if (close < 0) continue;
            CString tag = sheet.Mid(c, close - c + 1);
            // A numeric cell holding 2 contains the same "<v>2</v>"; only the type "s" makes the
            // number a reference to a shared string.
            if (GetXmlAttribute(tag, "t") != "s") continue;
            int q = 6;  // after <c r="
            int col = 0, r = 0;
            bool letters = false, digits = false;
            // Letters count in base 26 with A as 1: AB is 1 * 26 + 2 = 28, so column 27 from 0.
            // The limits in both loops keep an overlong reference from overflowing the int.
            while (q < tag.GetLength() && tag[q] >= 'A' && tag[q] <= 'Z' && col < 100000) {
                col = col * 26 + (tag[q++] - 'A' + 1);
                letters = true;
            }
            while (q < tag.GetLength() && tag[q] >= '0' && tag[q] <= '9' && r < 10000000) {
                r = r * 10 + (tag[q++] - '0');
                digits = true;
            }
            if (!letters || !digits) continue;
            slot = n;
            row = r - 1;
            column = col - 1;
            return true;
        }
    }
    return false;
}

// Fills the shared strings, while tables reach the sheets through the slots. The slots are loaded
// before FillText and written back after it, because resolving a keyword may change them.
int CReplaceDoc::FillXlsxTemplate(CCust* cust, int print, const char* remark) {
    DropDeferredCaseChanges();
    m_outputKind = 2;
    m_table.ResetPages();
    CString path, folder, outPath;
    if (!TemplatePath(path)) return 0;
    if (!PrepareOutput(cust, folder, outPath)) return 0;
    CZipReader zip;
    if (!LoadPackage(zip, path, "XLSX", true)) return 0;
    int ss = FindMember("xl/sharedStrings.xml");
    if (ss < 0) {
        AfxMessageBox("XLSXファイルには\"xl/sharedStrings.xml\"がありません");
        ClearMembers();
        return 0;
    }
    CString strings = XmlUtf8ToAnsi(m_memberContents[(size_t)ss]);
    StripPhoneticRuns(strings);
    m_memberContents[(size_t)ss] = strings.str();
    m_memberStates[(size_t)ss] = 1;
    int st = FindMember("xl/styles.xml");
    if (st >= 0) {
        m_memberContents[(size_t)st] = XmlUtf8ToAnsi(m_memberContents[(size_t)st]).str();
        m_memberStates[(size_t)st] = 1;
    }
    // forms and slots belong together by index k, and file number n lies in slot n - 1. Sheets
    // numbered above kSheetSlots are not loaded into a slot and pass through unchanged.
    const char* const forms[4] = {"xl/worksheets/sheet%d.xml", "xl/worksheets/_rels/sheet%d.xml.rels",
                                  "xl/drawings/drawing%d.xml", "xl/drawings/_rels/drawing%d.xml.rels"};
    CString* slots[4] = {m_sheets, m_sheetRels, m_drawings, m_drawingRels};
    for (int n = 1; n <= kSheetSlots; ++n) {
        for (int k = 0; k < 4; ++k) {
            char name[64];
            snprintf(name, sizeof name, forms[k], n);
            int m = FindMember(name);
            slots[k][n - 1] = m >= 0 ? CString(m_memberContents[(size_t)m]) : CString();
            // The sheet model works in code page 932 like the other parts.
            if (k == 0 && m >= 0) slots[k][n - 1] = XmlUtf8ToAnsi(m_memberContents[(size_t)m]);
        }
    }
    // The shared strings are filled in place so that FindKeywordCell sees the current text.
    CString text = strings;
    if (!FillText(text, cust)) {
        ClearMembers();
        return 0;
    }
    m_memberContents[(size_t)ss] = text.str();
    for (int n = 1; n <= kSheetSlots; ++n) {
        for (int k = 0; k < 4; ++k) {
            if (slots[k][n - 1].IsEmpty()) continue;
            char name[64];
            snprintf(name, sizeof name, forms[k], n);
            int m = FindMember(name);
            // A slot can hold a part that the template did not have. It becomes a new member at
            // the end of all four lists, with a state that never asks the template zip for it.
            if (m < 0) {
                m_memberNames.push_back(name);
                m_memberSizes.push_back(0);
                m_memberContents.emplace_back();
                m_memberStates.push_back(0);
                m = (int)m_memberNames.size() - 1;
            }
            if (k == 0) {
                m_memberContents[(size_t)m] = slots[k][n - 1].str();
                m_memberStates[(size_t)m] = 1;
            } else {
                m_memberContents[(size_t)m] = slots[k][n - 1].str();
            }
        }
    }
    // The zip must still be open here, because the deferred .BIN members are read from it during
    // the write.
    int ok = WritePackage(&zip, outPath, true);
    zip.Close();
    if (ok) ok = FinishDocument(cust, print, remark, outPath);
    ClearMembers();
    return ok;
}

// ---------------------------------------------------------------- definition file

bool CReplaceDoc::RunDefinition(CStdioFile& file, CCust* cust) {
    m_script.nextLine = [&file](CString& line) {
        if (!file.ReadString(line)) return false;
        line = line.LeftWhole(CMyScript::kMaxLine);
        return true;
    };
    CString line;
    bool ok = true;
    while (file.ReadString(line)) {
        if (!m_script.ExecuteLine(line.LeftWhole(CMyScript::kMaxLine))) {
            ok = false;
            break;
        }
    }
    // The function refers to the caller's file, so it must not outlive this call.
    m_script.nextLine = nullptr;
    // Lets CreateFromDefinition tell a script that stopped, reported as createNone, from a
    // definition that could not be loaded, reported as createFailed.
    m_scriptCancelled = !ok;
    if (!ok) return false;
    // Choices reach the case only after all lines have run. The creditor comes first, because the
    // court below is written to the claim row that this step selects.
    if (cust && m_script.creditorChosen) {
        int idx = cust->FindSaikensIndexById(m_script.chosenClaimId);
        if (idx >= 0) cust->rememberedClaimRow = idx;
    }
    if (cust && m_script.courtChosen && cust->rememberedClaimRow >= 0 &&
        cust->rememberedClaimRow < cust->CreditList.GetSize())
        cust->CreditList[cust->rememberedClaimRow]->courtId = m_script.chosenCourtId;
    return true;
}

// Prepares m_script for GenerateDocument and returns 1 when it is ready. The formats and the
// cancel mark are reset first, so nothing carries over from an earlier document.
int CReplaceDoc::LoadDefinitionFile(const char* name, CCust* cust) {
    m_scriptCancelled = false;
    AppServices().moneyFormat = 0;
    AppServices().dateFormat = 0;
    m_script.templateFolder = m_host.templateFolder;
    m_script.questions = m_host.questions;
    CString path;
    bool inside = CString(name).GetLength() <= 259 && MakePathInFolder(m_host.templateFolder, name, path);
    CStdioFile file;
    bool open = inside && file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeText);
    // Offers the download again for as long as the file cannot be opened; a refusal or a failed
    // download ends the loop. A name that does not lead into the template folder is never offered.
    while (inside && !open) {
        CString q;
        q.Format("テンプレートフォルダに「%s」がありません。ファイルをダウンロードしますか？", name);
        if (AfxMessageBox(q, MB_YESNO | MB_ICONQUESTION) != IDYES) break;
        if (!m_host.downloadDocument || !m_host.downloadDocument(name)) break;
        open = file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeText);
    }
    if (!open) {
        // Without a definition, a template of the same title can serve alone: for a.txt, a.rtf is
        // tried. The title then stands for category and document name, and there is neither a
        // script nor a creditor choice.
        CString folder, title, ext;
        SplitPath(name, folder, title, ext);
        CString fallback = folder + title + ".rtf", fpath;
        if (MakePathInFolder(m_host.templateFolder, fallback, fpath) && PathExists(fpath) && !IsDirectory(fpath)) {
            m_script.Reset();
            m_script.cust = cust;
            m_script.category = title;
            m_script.documentName = title;
            m_script.templateName = fallback;
            m_script.remark.Empty();
            m_script.fullWidth = m_script.verticalDigits = 0;
            m_script.selectCreditors = 0;
            return 1;
        }
        CString msg;
        msg.Format("テンプレートフォルダに「%s」がありません。ダウンロードし直してください。",
                   (const char*)(fpath.IsEmpty() ? fallback : fpath));
        AfxMessageBox(msg);
        return 0;
    }
    CString header;
    file.ReadString(header);
    CDefinitionHeader h = ReadDefinitionHeader(header);
    m_script.Reset();
    m_script.cust = cust;
    m_script.category = h.category;
    m_script.documentName = h.documentName;
    m_script.templateName = h.templateName;
    m_script.remark = h.remark;
    m_script.fullWidth = h.fullWidth;
    m_script.verticalDigits = h.verticalDigits;
    m_script.selectCreditors = h.selectCreditors;
    CString tpath;
    // Checked before the script runs, so that the user is not asked questions for a document that
    // has no template.
    if (!MakePathInFolder(m_host.templateFolder, h.templateName, tpath) || !PathExists(tpath) || IsDirectory(tpath)) {
        AfxMessageBox(CString("RTFファイル") + h.templateName + "は、存在しないか読み込めません");
        file.Close();
        return 0;
    }
    bool ok = RunDefinition(file, cust);
    file.Close();
    return ok ? 1 : 0;
}

// ---------------------------------------------------------------- request road

void CReplaceDoc::SaveCreditorMarks(CCust* cust) {
    if (!cust) return;
    m_keptCourts.clear();
    for (INT_PTR i = 0; i < cust->CreditList.GetSize(); ++i) m_keptCourts.push_back(cust->CreditList[i]->courtId);
}

int CReplaceDoc::RestoreCreditorMarks(CCust* cust) {
    if (!cust || cust->CreditList.GetSize() == 0) return 0;
    // Claims are matched by position, so the order must not change between saving and restoring. A
    // debtor entry added in between stands at the end: three saved courts and four claims restore
    // three.
    int n = (int)std::min<INT_PTR>((INT_PTR)m_keptCourts.size(), cust->CreditList.GetSize());
    for (int i = 0; i < n; ++i) cust->CreditList[i]->courtId = m_keptCourts[(size_t)i];
    return n;
}

bool QueryTempFreeSpace(ULONGLONG& freeBytes) {
    std::error_code ec;
    std::filesystem::space_info info = std::filesystem::space(std::filesystem::temp_directory_path(ec), ec);
    if (ec) return false;
    freeBytes = info.available;
    return true;
}

bool CReplaceDoc::CheckTempDiskSpace() {
    ULONGLONG freeBytes = 0;
    bool known = m_host.freeTempSpace ? m_host.freeTempSpace(freeBytes) : QueryTempFreeSpace(freeBytes);
    // Less than or exactly 4 MB free brings the question; an unknown amount counts as enough. The
    // question asks whether to stop, so any answer but Yes returns true and the work goes on.
    if (!known || freeBytes > 0x400000) return true;
    return AfxMessageBox("ハードディスクの空容量が足りないため印刷できない場合があります。\n処理を中止しますか？",
                         MB_YESNO | MB_ICONQUESTION) != IDYES;
}

// Codes up to 32 are failures, as ShellExecute defines them. When only opening failed and the file
// or path was found, the message also names where the document lies, since it has already been
// stored.
bool CReplaceDoc::OpenOrPrintDocument(const char* path, int print) {
    // Without a host function the result is treated as code 31, no program for this type of file.
    int code = m_host.shellExecute ? m_host.shellExecute(path, print != 0) : 31;
    if (code <= 32) {
        if (!print && code != 2 && code != 3) {
            // The document was made: say where it is, so that it can be opened by hand.
            AfxMessageBox(CString(ShellExecuteErrorText(code)) + "\n\n文書は次の場所に作成しました。\n" +
                          FromNativePath(ToNativePath(path)));
            return false;
        }
        ShowShellExecuteError(code);
        return false;
    }
    return true;
}

void CReplaceDoc::ShowShellExecuteError(int code) { AfxMessageBox(ShellExecuteErrorText(code)); }

const char* CReplaceDoc::ShellExecuteErrorText(int code) {
    // Codes that are not listed give an empty text, never null.
    const char* text = "";
    switch (code) {
        case 2: text = "指定したファイルはありません"; break;
        case 3: text = "指定したパスは見つかりません"; break;
        case 5: text = "オペレーティングシステムによりそのファイルのアクセスが禁止されています。"; break;
        case 8: text = "メモリー不足のため、処理できません"; break;
        case 26: text = "共有エラーが発生しました。"; break;
        case 27: text = "MS-Word等のワープロソフトがインストールされていません"; break;
        case 28: text = "ワープロから応答がないため、処理を中断しました"; break;
        case 29: text = "文書ファイルを開いたり印刷することに失敗しました"; break;
        case 30: text = "他のアプリケーションがワープロを利用中のため、印刷することができません"; break;
        case 31: text = "RTFが編集できるワープロが存在しません"; break;
        case 32: text = "指定したDLLが見つかりません。"; break;
        default: break;
    }
    return text;
}

// A date set for the document takes precedence over the current day in Japan. If the time cannot
// be broken down, an empty date is returned.
CDate CReplaceDoc::DocumentDate() const {
    if (!m_documentDate.IsEmpty()) return m_documentDate;
    struct tm tm;
    if (!JapanBreakDown(DocumentNow(), &tm)) return CDate(0, 0, 0);
    return CDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

int CReplaceDoc::GenerateDocument(CCust* cust, int print, const char* remark) {
    // One day for the whole document; a claim a keyword made current holds for this document only.
    struct DocumentScope {
        // References to the engine's own members, so the values set here are visible to everything
        // that runs during the document.
        __time64_t& now;
        CCust* cust;
        CDate& date;
        int claimRow;
        DocumentScope(__time64_t& n, CCust* c, CDate& d)
            : now(n), cust(c), date(d), claimRow(c ? c->rememberedClaimRow : 0) {
            now = SystemClock::Now();
            struct tm tm;
            // A chosen date is combined with the present time of day, so time and date keywords
            // agree on the same day.
            if (!date.IsEmpty() && JapanBreakDown(now, &tm))
                now = JapanMakeTime(date.year, date.month, date.day, tm.tm_hour, tm.tm_min, tm.tm_sec);
        }
        // Runs on each way out of the function, including the early returns. The chosen date
        // therefore serves one document, and the claim row returns to what it was at the start.
        ~DocumentScope() {
            now = 0;
            date = CDate(0, 0, 0);
            if (cust) cust->rememberedClaimRow = claimRow;
        }
    } scope(m_documentNow, cust, m_documentDate);
    // Only the billing pages choose a billing month; any other document reads the invoice they show
    // now, for this document only.
    struct BillingMonth {
        CCust* cust = nullptr;
        ~BillingMonth() {
            if (cust) cust->receiptDate = CDate(0, 0, 0);
        }
    } billingMonth;
    // A billing month that is already set is left alone. Only a date filled in here is handed to
    // billingMonth, which clears it again at the end.
    if (cust && cust->receiptDate.IsEmpty()) {
        cust->receiptDate = cust->CurrentInvoiceDate(DocumentDate());
        billingMonth.cust = cust;
    }
    // Both counters start again for each document, so their numbers do not depend on documents
    // made before.
    m_shapeId = 1028;
    m_textBoxId = 65536;
    if (!CheckTempDiskSpace()) return 0;
    const CString& t = m_script.templateName;
    if (EndsNoCase(t, ".rtf")) {
        m_outputKind = 0;
        return FillRtfTemplate(cust, print, remark);
    }
    if (EndsNoCase(t, ".docx")) {
        m_outputKind = 1;
        return FillDocxTemplate(cust, print, remark);
    }
    if (EndsNoCase(t, ".xlsx") || EndsNoCase(t, ".xlsm")) {
        m_outputKind = 2;
        return FillXlsxTemplate(cust, print, remark);
    }
    AfxMessageBox(CString("雛型文書'") + t + "'は，未対応です");
    return 0;
}

void CReplaceDoc::RemoveTemporaryClaims(CCust* cust) {
    if (!cust) return;
    // Goes backwards, so that a deletion does not shift the claims still to be looked at.
    for (INT_PTR i = cust->CreditList.GetSize() - 1; i >= 0; --i)
        if (cust->CreditList[i]->flags & kTemporaryClaim) cust->CreditList.DeleteAt(i);
}

// Makes the document for one claim and records it there. index must be valid; the callers check
// it. The flag, the log line and the notice time are set only after GenerateDocument has
// succeeded.
bool CReplaceDoc::MakeForClaim(CCust* cust, int index, int print, DWORD claimFlag, const char* titles,
                               bool stampNotice) {
    CSaikens* s = cust->CreditList[index];
    // Keywords read the claim from this row. GenerateDocument restores the row it found at its
    // start, so index stays selected afterwards.
    cust->rememberedClaimRow = index;
    if (!GenerateDocument(cust, print, s->credit.shortName)) return false;
    s->flags |= claimFlag;
    bool debtor = (s->flags & kTemporaryClaim) != 0;
    cust->AddLogLine(LogLine(debtor ? CString() : CreditorDisplayName(*s), titles, m_script.documentName));
    if (stampNotice) s->noticeSentAt = CTime(SystemClock::Now());
    return true;
}

// Lets the user choose a definition and passes it on. In a batch the first choice is kept in
// m_batchIndex and used again without asking; a cancelled choice is negative, so the next call
// asks anew.
int CReplaceDoc::CreateDocument(const char* category, const char* titles, const char* patterns, CCust* cust,
                                int dialogId, int controlId, DWORD claimFlag, int litigationDefault, int printAtOnce,
                                const char* remark) {
    if (!m_assign) return createNone;
    int index;
    if (m_batch && m_batchIndex >= 0) {
        index = m_batchIndex;
    } else {
        index = m_assign->ChooseDocument(category, titles, patterns, dialogId, controlId);
        if (m_batch) m_batchIndex = index;
    }
    if (index < 0 || index >= m_assign->GetSize()) return createNone;
    // Passed on because PrepareRtf uses it to decide whether a kept template may be used.
    m_repairRequest = m_assign->m_repairRequest;
    return CreateFromDefinition(m_assign->GetAt(index)->definitionFile, category, titles, cust, claimFlag,
                                litigationDefault, printAtOnce, remark);
}

// Takes one of three roads: a choice among creditors if the definition asks for it, a single
// document, or the claims in litigation. createNone reports that the user stopped or had nothing
// to choose, createFailed that something went wrong.
int CReplaceDoc::CreateFromDefinition(const CString& definition, const char* category, const char* titles, CCust* cust,
                                      DWORD claimFlag, int litigationDefault, int printAtOnce, const char* remark) {
    if (cust) SaveCreditorMarks(cust);
    if (!LoadDefinitionFile(definition, cust)) {
        RestoreCreditorMarks(cust);
        return m_scriptCancelled ? createNone : createFailed;
    }
    CString cat(category);
    m_litigationKind = (cat.Find("訴訟") >= 0 || cat.Find("調停") >= 0) ? 1 : litigationDefault;
    // The first match decides, so a category naming both 破産 and 個人再生 counts as 1. The value
    // selects below which list the creditors are taken from.
    m_procedureKind = (cat.Find("破産") >= 0 || cat.Find("免責") >= 0) ? 1 : (cat.Find("個人再生") >= 0 ? 2 : 0);
    int print = printAtOnce & 0xFF;

    auto commonEnd = [&](int result) {
        RestoreCreditorMarks(cust);
        m_script.ClearTables();
        return result;
    };
    auto fail = [&]() {
        RemoveTemporaryClaims(cust);
        RestoreCreditorMarks(cust);
        return (int)createFailed;
    };

    if (m_script.selectCreditors != 0 && cust) {
        CStringArray names;
        // Runs in parallel to names and leads from a line of the selection to an index in
        // CreditList. The two differ as soon as an item is left out.
        std::vector<int> claimOf;
        auto add = [&](int i) {
            names.Add(CreditorDisplayName(*cust->CreditList[i]));
            claimOf.push_back(i);
        };
        if (m_procedureKind == 1) {
            for (INT_PTR k = 0; k < cust->Bankruptcy.debtItems.GetSize(); ++k) {
                CItem* item = cust->Bankruptcy.debtItems[k];
                // Excluded items and items whose claim is no longer found are not offered.
                int i = item->excluded ? -1 : cust->FindSaikensIndexById(item->claimId);
                if (i >= 0) add(i);
            }
        } else if (m_procedureKind == 2) {
            // A claim filed twice is one creditor's: offered once, at the place of its first filing.
            for (const CSaiItem* item : LiveClaimsOnce(cust->Reschedule)) {
                const int i = cust->FindSaikensIndexById(item->claimId);
                if (i >= 0) add(i);
            }
        } else {
            for (INT_PTR i = 0; i < cust->CreditList.GetSize(); ++i) add((int)i);
        }
        // Any nonzero setting lists the creditors, and the bit of value 2 adds the debtor: 1
        // offers creditors alone, 2 and 3 offer both.
        if (m_script.selectCreditors & 2) {
            // The debtor becomes a claim with his own address, so MakeForClaim can treat him like
            // a creditor. He is added at the end, which leaves the indexes in claimOf valid, and
            // he has to be removed on each way out of this road.
            CSaikens* t = new CSaikens;
            t->flags |= kTemporaryClaim;
            t->credit.postalCode = cust->Postcode;
            t->credit.address1 = cust->Address1;
            t->credit.address2 = cust->Address2;
            t->credit.phone = cust->Tel;
            t->contactPerson = cust->Name;
            cust->CreditList.Add(t);
            names.Add(cust->Name);
            claimOf.push_back((int)cust->CreditList.GetSize() - 1);
        }
        std::vector<int> selected;
        bool boxPrint = false;
        if (!m_host.selectCreditors || !m_host.selectCreditors(names, selected, boxPrint) || selected.empty()) {
            RemoveTemporaryClaims(cust);
            return commonEnd(createNone);
        }
        for (int pos : selected) {
            if (pos < 0 || pos >= (int)claimOf.size() || claimOf[(size_t)pos] >= cust->CreditList.GetSize()) {
                AfxMessageBox("内部エラーです。サポート係に症状をお知らせください");
                return fail();
            }
            // Either the print box of the selection or the caller's setting is enough to print.
            // Only the claim flag 2 also records the time of the notice.
            if (!MakeForClaim(cust, claimOf[(size_t)pos], (boxPrint || print) ? 1 : 0, claimFlag, titles,
                              claimFlag == 2))
                return fail();
        }
        RemoveTemporaryClaims(cust);
        return commonEnd(createMade);
    }
    // Without a case there is nobody to choose: one document is made.
    if (!cust || (m_script.selectCreditors == 0 && m_litigationKind == 0)) {
        // If the script itself chose a creditor, the document belongs to that claim: its flag and
        // the creditor's name in the log are set there and not on the case.
        if (m_script.creditorChosen && cust && cust->rememberedClaimRow >= 0 &&
            cust->rememberedClaimRow < cust->CreditList.GetSize()) {
            if (!MakeForClaim(cust, cust->rememberedClaimRow, print, claimFlag, titles, false)) return fail();
            return commonEnd(createMade);
        }
        if (!GenerateDocument(cust, print, remark)) return fail();
        if (cust) {
            cust->AddLogLine(CString(titles) + "(" + m_script.documentName + ")を作成しました");
            // No single claim is concerned here, so the flag goes to the case itself.
            cust->flags |= claimFlag;
        }
        return commonEnd(createMade);
    }
    // Litigation road: the claims in one of the four litigation stages.
    CStringArray names;
    std::vector<int> claimOf;
    for (INT_PTR i = 0; i < cust->CreditList.GetSize(); ++i) {
        DWORD stage = cust->CreditList[i]->flags & kStageMask;
        if (stage == 0x20000000 || stage == 0x30000000 || stage == 0x40000000 || stage == 0x60000000) {
            names.Add(CreditorDisplayName(*cust->CreditList[i]));
            claimOf.push_back((int)i);
        }
    }
    if (claimOf.empty()) {
        AfxMessageBox("[訴訟の状況]タブで、訴訟や調停を行う債権者の裁判所と事件の種類を指定してください。");
        return createNone;
    }
    std::vector<int> selected;
    bool boxPrint = false;
    // A single claim needs no question; boxPrint then stays false and the caller's setting alone
    // decides about printing.
    if (claimOf.size() == 1) {
        selected.push_back(0);
    } else if (!m_host.selectCreditors || !m_host.selectCreditors(names, selected, boxPrint) || selected.empty()) {
        return createNone;
    }
    for (int pos : selected) {
        if (pos < 0 || pos >= (int)claimOf.size()) continue;
        // The print box of the creditor choice counts here as on the other roads.
        if (!MakeForClaim(cust, claimOf[(size_t)pos], (boxPrint || print) ? 1 : 0, claimFlag, titles, false)) {
            RestoreCreditorMarks(cust);
            return createFailed;
        }
    }
    return createMade;
}
