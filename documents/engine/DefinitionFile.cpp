/*
 * Reads and writes document definitions, text files with one comma-separated header line followed
 * by a script, and builds on them the ways to find and create documents. Folder scans read just
 * the header line and turn matching files into categories or search candidates. A chosen candidate
 * becomes a row of the assignment list, while a chosen category entry goes to the document engine,
 * which loads the full definition and generates a document for one or more creditors. The
 * catalogue reader at the end works on its own CSV file.
 */
#include "documents/engine/DefinitionFile.h"

#include <algorithm>
#include <filesystem>

#include "common/Csv.h"
#include "common/PathUtil.h"
#include "core/File.h"
#include "core/Paths.h"
#include "core/SafeFile.h"
#include "documents/engine/AssignList.h"
#include "core/MessageBox.h"
#include "model/AppServices.h"
#include "model/Cust.h"

// The result has at least one element: empty text gives one empty string, and "A||B" gives "A", ""
// and "B". Callers that cannot use an empty part must skip it themselves.
std::vector<CString> SplitBars(const CString& text) {
    std::vector<CString> out;
    int start = 0;
    for (;;) {
        int bar = text.Find('|', start);
        if (bar < 0) {
            out.push_back(text.Mid(start));
            break;
        }
        out.push_back(text.Mid(start, bar - start));
        start = bar + 1;
    }
    return out;
}

CString WithFolderSeparator(const CString& folder) { return FileInFolder(folder, ""); }

namespace {


// Case-blind match of a file name against a pattern of "*" and "?" (single-byte wildcards).
bool MatchPattern(const char* name, const char* pattern) {
    if (!*pattern) return !*name;
    // The star is tried against every remaining tail, the empty one included. For "AB.TXT" and
    // "*.TXT" the tails "AB.TXT" and "B.TXT" fail and ".TXT" matches.
    if (*pattern == '*') {
        for (const char* n = name;; ++n) {
            if (MatchPattern(n, pattern + 1)) return true;
            if (!*n) return false;
        }
    }
    if (!*name) return false;
    if (*pattern != '?' && std::tolower((unsigned char)*pattern) != std::tolower((unsigned char)*name)) return false;
    return MatchPattern(name + 1, pattern + 1);
}

// The file names of the folder in the file system's order.
std::vector<CString> FolderNames(const CString& folder) {
    std::vector<CString> out;
    std::error_code ec;
    // The error_code forms keep the file system from throwing: a folder that cannot be opened
    // gives an empty list, and an error while stepping ends the scan with the names found so far.
    for (auto it = std::filesystem::directory_iterator(ToNativePath(folder), ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        out.push_back(FromNativePath(it->path().filename().string()));
    }
    return out;
}

// Fails for an empty file as well as for one that cannot be opened; the header is assigned only on
// success.
bool ReadHeaderLine(const CString& path, CDefinitionHeader& header) {
    CStdioFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeText)) return false;
    CString line;
    bool ok = file.ReadString(line) != FALSE;
    file.Close();
    if (!ok) return false;
    header = ReadDefinitionHeader(line);
    return true;
}

CString FirstTitle(const CString& titles) {
    int bar = titles.Find('|');
    return bar < 0 ? titles : titles.Left(bar);
}

}  // namespace

bool TemplateFilePath(const CString& templateFolder, const CString& name, CString& path) {
    return MakePathInFolder(templateFolder, name, path);
}

bool ReadDefinitionText(const char* path, CDefinitionText& text) {
    CStdioFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeText)) return false;
    CString line;
    // The old contents are dropped only after the file has opened. An empty file still succeeds,
    // with a default header and no script, unlike in ReadHeaderLine.
    text = CDefinitionText();
    if (file.ReadString(line)) text.header = ReadDefinitionHeader(line);
    while (file.ReadString(line)) {
        line.TrimRight("\r\n");
        text.script += line + "\r\n";
    }
    file.Close();
    return true;
}

bool WriteDefinitionText(const char* path, const CDefinitionText& text) {
    const CDefinitionHeader& h = text.header;
    CString out;
    // The four text fields pass through CsvField, so that a comma inside one does not shift the
    // fields after it.
    out.Format("%s,%s,%s,%s,%d,%d,%d\r\n", (const char*)CsvField(h.category), (const char*)CsvField(h.documentName),
               (const char*)CsvField(h.templateName), (const char*)CsvField(h.remark), h.fullWidth, h.verticalDigits,
               (int)h.selectCreditors);
    CString script = text.script;
    // Line ends are first brought down to a single "\n", otherwise the last step would double the
    // "\r" of existing pairs. "a\r\nb\rc" becomes "a\nb\nc\n" and is written as "a\r\nb\r\nc\r\n".
    script.Replace("\r\n", "\n");
    script.Replace("\r", "\n");
    if (!script.IsEmpty()) {
        if (script.Right(1) != "\n") script += "\n";
        script.Replace("\n", "\r\n");
        out += script;
    }
    try {
        ReplaceFileContents(path, out.GetString(), (size_t)out.GetLength());
    } catch (const CFileException&) {
        return false;
    }
    return true;
}

// The result is the select mode that CreateOtherDocument switches on. withDebtor counts only when
// creditors are chosen at all, and mode 2 is not produced here.
int DefinitionSelectionValue(bool chooseCreditors, bool withDebtor) {
    if (!chooseCreditors) return 0;
    return withDebtor ? 3 : 1;
}

// The index must be a valid row, since GetAt throws outside the list. The text is only built in
// memory; nothing is written.
CDefinitionText NewDefinitionText(const CAssignList& list, int index, const CString& templateFolder) {
    CDefinitionText t;
    const CGenItem* g = list.GetAt(index);
    t.header.category = "その他";
    for (int i = 0; i < list.GetSize(); ++i) {
        const CGenItem* o = list.GetAt(i);
        // The category is borrowed from the first row of the same screen and button whose
        // definition can be read; if there is none, the default set above stays.
        if (o->screen != g->screen || o->button != g->button) continue;
        CString path;
        CDefinitionHeader h;
        if (TemplateFilePath(templateFolder, o->definitionFile, path) && ReadHeaderLine(path, h)) {
            t.header.category = h.category;
            break;
        }
    }
    // The last four characters are cut as the extension: "ABC.txt" gives "ABC" and the template
    // "ABC.rtf". A name of four characters or fewer is kept whole.
    CString base = g->definitionFile.GetLength() > 4 ? g->definitionFile.Left(g->definitionFile.GetLength() - 4)
                                                     : g->definitionFile;
    t.header.documentName = base;
    t.header.remark = base;
    t.header.templateName = base + ".rtf";
    return t;
}

// ---------------------------------------------------------------- categories

CDocMain::~CDocMain() {
    // A category owns its documents, so deleting the categories is enough to free both levels.
    for (CDocSub* d : documents) delete d;
}

void DeleteCategories(std::vector<CDocMain*>& categories) {
    for (CDocMain* m : categories) delete m;
    categories.clear();
}

// The caller owns the categories returned and frees them with DeleteCategories. Categories stand
// in the order in which the scan first meets them, and so do the documents within each.
std::vector<CDocMain*> ScanTemplateCategories(const CString& templateFolder,
                                              const std::function<void(int done, int total)>& step) {
    std::vector<CDocMain*> out;
    const std::vector<CString> names = FolderNames(templateFolder);
    int done = 0;
    for (const CString& name : names) {
        // The step is told for every file, matching or not, before its work is done, so done runs
        // from 0 to total - 1.
        if (step) step(done++, (int)names.size());
        if (!MatchPattern(name, "*.TXT")) continue;
        CDefinitionHeader h;
        // The first four header fields are the category, document name, template name and remark,
        // which an entry needs; shorter headers are left out.
        if (!ReadHeaderLine(FileInFolder(templateFolder, name), h) || h.fieldCount < 4) continue;
        auto* d = new CDocSub;
        d->documentName = h.documentName;
        d->description = h.remark;
        d->templateName = h.templateName;
        d->definitionFile = name;
        d->fullWidth = h.fullWidth;
        d->verticalDigits = h.verticalDigits;
        d->selectMode = h.selectCreditors;
        auto it = std::find_if(out.begin(), out.end(), [&](CDocMain* m) { return m->name == h.category; });
        if (it == out.end()) {
            out.push_back(new CDocMain);
            out.back()->name = h.category;
            it = out.end() - 1;
        }
        (*it)->documents.push_back(d);
    }
    return out;
}

// The creditor marks are saved before the definition is loaded, and each way out restores them; a
// new early return must do the same. Choosing nothing is no failure: the result then stays
// createNone.
int CreateOtherDocument(CReplaceDoc& engine, CCust* cust, const CDocSub& doc) {
    engine.SaveCreditorMarks(cust);
    if (!engine.LoadDefinitionFile(doc.definitionFile, cust)) {
        engine.RestoreCreditorMarks(cust);
        return CReplaceDoc::createFailed;
    }
    int result = CReplaceDoc::createNone;
    auto makeFor = [&](int claim, int print) {
        // The claim is an index into CreditList and must be in range. The remembered row moves to
        // it before generation and stays there afterwards, so it ends on the last creditor tried.
        CSaikens* s = cust->CreditList[claim];
        cust->rememberedClaimRow = claim;
        if (!engine.GenerateDocument(cust, print, s->credit.shortName)) return false;
        cust->AddLogLine(CreditorDisplayName(*s) + "宛てに" + doc.documentName + "を作成しました");
        result = CReplaceDoc::createMade;
        return true;
    };
    auto chooseAndMake = [&](const std::vector<int>& claims, bool companyNames) {
        CStringArray names;
        for (int c : claims)
            names.Add(companyNames ? cust->CreditList[c]->credit.shortName : CreditorDisplayName(*cust->CreditList[c]));
        std::vector<int> selected;
        bool print = false;
        CDocumentHost& host = engine.Host();
        if (!host.selectCreditors || !host.selectCreditors(names, selected, print)) return;
        // Selected positions index the names offered, not CreditList: with claims {2, 5}, position
        // 1 means row 5. A failure stops the remaining creditors and turns the result to
        // createFailed, though documents already made keep their log lines.
        for (int pos : selected) {
            if (pos < 0 || pos >= (int)claims.size()) continue;
            if (!makeFor(claims[(size_t)pos], print ? 1 : 0)) {
                result = CReplaceDoc::createFailed;
                return;
            }
        }
    };
    // Without a case the mode is forced to 0, the one branch that checks cust; the other branches
    // use it directly.
    switch (cust ? doc.selectMode : 0) {
        case 0: {
            int row = cust ? cust->rememberedClaimRow : -1;
            // The remembered row may no longer fit the list, so its range is checked; if it does
            // not fit, the document is made without a creditor.
            if (engine.m_script.creditorChosen && cust && row >= 0 && row < cust->CreditList.GetSize()) {
                CSaikens* s = cust->CreditList[row];
                if (engine.GenerateDocument(cust, 0, s->credit.shortName)) {
                    cust->AddLogLine(CreditorDisplayName(*s) + "宛てに" + doc.documentName + "(" +
                                     engine.m_script.documentName + ")を作成しました");
                    result = CReplaceDoc::createMade;
                } else {
                    result = CReplaceDoc::createFailed;
                }
            } else if (engine.GenerateDocument(cust, 0, "")) {
                if (cust) cust->AddLogLine(doc.documentName + "を作成しました");
                result = CReplaceDoc::createMade;
            } else {
                result = CReplaceDoc::createFailed;
            }
            break;
        }
        case 1: {
            std::vector<int> all;
            for (INT_PTR i = 0; i < cust->CreditList.GetSize(); ++i) all.push_back((int)i);
            chooseAndMake(all, false);
            break;
        }
        case 2:
        case 3: {
            std::vector<int> court;
            for (INT_PTR i = 0; i < cust->CreditList.GetSize(); ++i) {
                DWORD f = cust->CreditList[i]->flags;
                // The three masked bits form one value and are compared as a whole, because
                // 0x30000000 also contains the bit of 0x20000000. Flags 0x28000000 give stage
                // 0x20000000 with the mark set, so mode 3 takes that row and mode 2 does not.
                DWORD stage = f & 0x70000000;
                bool marked = (f & 0x8000000) != 0;
                if ((stage == 0x20000000 || stage == 0x30000000 || stage == 0x60000000) && marked == (doc.selectMode == 3))
                    court.push_back((int)i);
            }
            if (court.empty()) {
                AfxMessageBox("「状況」タブで、調停を行う債権者の裁判所と事件名を選択してください");
            } else if (court.size() == 1) {
                // A single match is made at once, unprinted and without asking; mode 1 asks even
                // when there is just one creditor.
                if (!makeFor(court[0], 0)) result = CReplaceDoc::createFailed;
            } else {
                chooseAndMake(court, doc.selectMode == 3);
            }
            break;
        }
        default: break;
    }
    // Reached from every branch of the switch, failures included. The script is still needed until
    // here, as the log line in mode 0 uses its document name.
    engine.RestoreCreditorMarks(cust);
    engine.m_script.ClearTables();
    return result;
}

// ---------------------------------------------------------------- document search

std::vector<CDocCandidate> ScanDefinitionFiles(const CString& templateFolder, const CString& patterns,
                                               const CAssignList& list,
                                               const std::function<void(const CString&)>& status,
                                               const std::function<void(int done, int total)>& step) {
    std::vector<CDocCandidate> out;
    std::vector<CString> names = FolderNames(templateFolder);
    const std::vector<CString> all = SplitBars(patterns);
    // Progress counts pairs of pattern and file: 2 patterns over 50 files make 100 steps. An empty
    // pattern adds its 50 at once so that the count still reaches the total.
    const int total = (int)(all.size() * names.size());
    int done = 0;
    for (const CString& pattern : all) {
        if (pattern.IsEmpty()) {
            done += (int)names.size();
            continue;
        }
        for (const CString& name : names) {
            if (step) step(done++, total);
            if (!MatchPattern(name, pattern)) continue;
            CString path = FileInFolder(templateFolder, name);
            if (status) status(path);
            CDefinitionHeader h;
            // Stricter than the category scan: the header needs all seven fields that
            // WriteDefinitionText writes, and a category longer than 20 rejects the file.
            if (!ReadHeaderLine(path, h) || h.fieldCount < 7 || h.category.GetLength() > 20) continue;
            bool assigned = false;
            for (int i = 0; i < list.GetSize() && !assigned; ++i) assigned = list.GetAt(i)->definitionFile == name;
            // A file that fits several patterns, such as "A*.txt|*.txt", is offered once, under
            // the first that matches.
            bool listed = std::any_of(out.begin(), out.end(), [&](const CDocCandidate& c) { return c.definitionFile == name; });
            if (assigned || listed) continue;
            out.push_back({name, h.documentName, h.remark, h.selectCreditors});
        }
    }
    return out;
}

CGenItem* AddSearchAssignment(CAssignList& list, const CString& screen, const CString& titles,
                              const CString& patterns, const CDocCandidate& chosen) {
    CString button = FirstTitle(titles);
    int at = -1;
    // Finds the end of the first run of rows with this screen and button, so the new row follows
    // its siblings. With rows X, B, B, Y the run starts at 1 and the row goes in at 3, before Y. A
    // run that reaches the end of the list, or no run at all, means appending.
    for (int i = 0; i < list.GetSize(); ++i) {
        const CGenItem* g = list.GetAt(i);
        bool same = g->screen == screen && g->button == button;
        if (at < 0 && same) at = i;
        if (at >= 0 && !same) {
            at = i;
            break;
        }
        if (at >= 0 && i == list.GetSize() - 1) at = list.GetSize();
    }
    auto* g = new CGenItem(screen, button, chosen.documentName, chosen.definitionFile, patterns, 0, chosen.text);
    if (at < 0 || at >= list.GetSize()) list.Add(g);
    else list.InsertAt(at, g);
    AppServices().dirtyMask |= CAssignList::kDirtyBit;
    list.Save();
    // The row returned is the one in the list, so the caller must not delete it.
    return g;
}

bool CandidateFromNamedFile(const CString& templateFolder, const CString& screen, const CString& fileName,
                            CDocCandidate& out) {
    // Just the name part is used: whatever folder the given path names, the file is taken from the
    // template folder.
    CString name = GetFileNameWithExt(fileName);
    CString path;
    if (!TemplateFilePath(templateFolder, name, path)) return false;
    CString folder, title, ext;
    SplitPath(name, folder, title, ext);
    if (ext.CompareNoCase("txt") == 0) {
        CDefinitionHeader h;
        if (!ReadHeaderLine(path, h) || h.fieldCount < 4) return false;
        out.definitionFile = name;
        // A document name of "標準" does not tell one document from another, so the file's base name
        // stands in for it.
        out.documentName = h.documentName == "標準" ? GetFileBaseName(name) : h.documentName;
        out.text = h.remark;
        out.flags = h.selectCreditors;
        return true;
    }
    // Any other extension is taken as a template, and a definition with the same title is written
    // for it: "ABC.rtf" gets "ABC.txt" with no script lines.
    CString definition = title + ".txt";
    CString definitionPath;
    if (!TemplateFilePath(templateFolder, definition, definitionPath)) return false;
    int slash = screen.Find('/');
    CDefinitionText t;
    // A screen "A/B" gives the category "A"; without a slash the whole screen name is used.
    t.header.category = slash < 0 ? screen : screen.Left(slash);
    t.header.documentName = title;
    t.header.templateName = name;
    t.header.remark = title;
    if (!WriteDefinitionText(definitionPath, t)) return false;
    out.definitionFile = definition;
    out.documentName = title;
    out.text.Empty();
    out.flags = 0;
    return true;
}

// ---------------------------------------------------------------- catalogue

bool IsCatalogueFileName(const CString& name) {
    // The colon is refused because on Windows it can introduce a drive or a file stream, as in
    // "C:a.txt", and "." and ".." name folders, not files.
    if (name.IsEmpty() || name == "." || name == ".." || name.Find(':') >= 0) return false;
    return IsSinglePathComponent(name);
}

bool ReadCatalogue(const char* path, std::vector<CKouho*>& rows) {
    CCsvFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeText)) return false;
    // Rows are appended, and those already in the vector count towards the limit. The limit is
    // tested first, so no line is read beyond it. The caller owns the rows.
    while ((int)rows.size() < kMaxCatalogueRows && file.ReadLine()) {
        CString f[10];
        for (int i = 0; i < 10; ++i) file.GetField(i, f[i]);
        auto* k = new CKouho;
        k->documentName = f[0];
        k->fileName = f[1];
        k->screen = f[2];
        k->button = f[3];
        k->region = f[4];
        k->uploaded = f[5];
        // The seventh column, f[6], is read but not kept, so the indexes here jump from 5 to 7.
        k->version = f[7];
        k->preview = f[8];
        k->remark = f[9];
        rows.push_back(k);
    }
    file.Close();
    return true;
}
