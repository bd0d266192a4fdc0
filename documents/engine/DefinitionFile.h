// Definition files as the office edits, lists and adds them: the editor's read and write, the scan of
// the template folder by category, the candidates of the document search, the rows of the template
// catalogue, and a new assignment for a button.
#pragma once

#include <functional>
#include <vector>

#include "core/Object.h"
#include "core/String.h"
#include "documents/engine/ReplaceDoc.h"

class CAssignList;
class CGenItem;

// The "|"-separated pieces of a text (titles, patterns), empty ones included.
std::vector<CString> SplitBars(const CString& text);
// A folder path with one separator at its end (none added to an empty text).
CString WithFolderSeparator(const CString& folder);

// The header and the script of one definition file.
struct CDefinitionText {
    CDefinitionHeader header;
    CString script;  // lines, each ended by CR LF
};
// Reads a definition file whole (script lines of any length); false when it cannot be opened.
bool ReadDefinitionText(const char* path, CDefinitionText& text);
// Writes the header (fields quoted where needed) and the script, CR LF after every line, replacing
// the file only once all is written. False when it cannot be written.
bool WriteDefinitionText(const char* path, const CDefinitionText& text);
// The selection value written for the two check boxes: 0, 1, or 3 (the second box counts only
// with the first).
int DefinitionSelectionValue(bool chooseCreditors, bool withDebtor);
// The texts of a definition file that does not exist yet, for the assignment at position index:
// the category of the first readable definition of the same screen and button (else "その他"), the
// name without its extension as document name and remark, that name + ".rtf" as template.
CDefinitionText NewDefinitionText(const CAssignList& list, int index, const CString& templateFolder);
// The full path of a definition or template file name inside the template folder; false when the
// name would lead outside it.
bool TemplateFilePath(const CString& templateFolder, const CString& name, CString& path);

// One definition file of the template folder (the other-documents page).
class CDocSub : public CObject {
public:
    CString documentName, description, templateName, definitionFile;
    int fullWidth = 0;
    int verticalDigits = 0;
    BYTE selectMode = 0;
};
// One category with its definition files (owned).
class CDocMain : public CObject {
public:
    ~CDocMain() override;
    CString name;
    std::vector<CDocSub*> documents;
};
// Every *.TXT of the folder with at least four header fields, grouped by category in the order met
// (the folder's own order); the caller owns the result. step, when given, is told before each file
// is read (done of total): the scan's progress.
std::vector<CDocMain*> ScanTemplateCategories(const CString& templateFolder,
                                              const std::function<void(int done, int total)>& step = {});
void DeleteCategories(std::vector<CDocMain*>& categories);

// Makes the document of a definition file for the case by its creditor-selection mode (0 the
// script's creditor or none, 1 any creditor, 2 and 3 creditors in court proceedings without or with
// claim flag 0x8000000), logging each document made. The creditor marks are kept and restored.
int CreateOtherDocument(CReplaceDoc& engine, CCust* cust, const CDocSub& doc);

// A candidate of the document search.
struct CDocCandidate {
    CString definitionFile, documentName, text;
    BYTE flags = 0;
};
// The definition files matching the "|"-separated patterns that have a full header (seven fields,
// the first at most 20 bytes) and that no assignment names yet. status, when given, gets each
// file's path while it is read; step is told before each file of the folder is matched (done of
// total, for every pattern in turn): the scan's progress.
std::vector<CDocCandidate> ScanDefinitionFiles(const CString& templateFolder, const CString& patterns,
                                               const CAssignList& list,
                                               const std::function<void(const CString&)>& status = {},
                                               const std::function<void(int done, int total)>& step = {});
// Stores a new assignment for the first of the "|"-separated titles, right after the first run of
// assignments of that screen and button (else at the end), marks ASSIGN.LST changed and saves it.
// Returns the new assignment.
CGenItem* AddSearchAssignment(CAssignList& list, const CString& screen, const CString& titles,
                              const CString& patterns, const CDocCandidate& chosen);
// "直接指定...": a chosen file of the template folder as a candidate. A definition file (.txt)
// is read (false when unreadable or shorter than four fields); a template gets a definition file of
// its own name beside it. False when the name leads outside the template folder.
bool CandidateFromNamedFile(const CString& templateFolder, const CString& screen, const CString& fileName,
                            CDocCandidate& out);

// One row of the template catalogue shorui.csv.
class CKouho : public CObject {
public:
    CString documentName, fileName, screen, button, region, uploaded, version, remark, preview;
};
// Rows up to the end of the file or the first empty line; false when the file cannot be opened.
// At most kMaxCatalogueRows rows are read.
constexpr int kMaxCatalogueRows = 100000;
bool ReadCatalogue(const char* path, std::vector<CKouho*>& rows);
// A catalogue file name usable as a file of the template folder (one plain name, no drive or
// "..", no separators).
bool IsCatalogueFileName(const CString& name);
