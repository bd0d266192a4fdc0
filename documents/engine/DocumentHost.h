// What the document engine needs of the application and of later subsystems, owned here so that
// the engine builds and is tested without them: folders and user settings, the dialogs it asks
// for (as callbacks), the desktop's opener, and the keyword resolver.
#pragma once

#include <functional>
#include <vector>

#include "core/AfxTypes.h"
#include "core/Collections.h"
#include "core/String.h"
#include "documents/engine/MyScript.h"

class CCust;
class CGenItem;
class CReplaceDoc;

// Gives the values of template keywords (the keyword subsystem installs the real one).
class IKeywordResolver {
public:
    virtual ~IKeywordResolver() = default;
    // The value of a catalogue keyword. Nonzero: plain text; 0: finished markup of the engine's
    // output kind (a table), or for spreadsheets a table already written into the sheet model.
    virtual int ResolveKeyword(CReplaceDoc& engine, const CString& keyword, CString& value, CCust* cust) = 0;
    // The value of one "$SZ(...)" call; false when the call is malformed.
    virtual bool EvaluateSzFunction(CReplaceDoc& engine, const CString& call, CString& value, CCust* cust) = 0;
};

// What the document choice (dialog 159) is given and gives back.
struct CSelectDocRequest {
    CStringArray names;
    std::vector<int> positions;
    CString screen, titles, patterns;
    int dialogId = 0, controlId = 0;
    BOOL pickSingle = FALSE;
    // Results
    int selected = -1;
    BOOL changed = FALSE;
    // The assignment chosen. A choice that changed the list hands it back: its lines no longer
    // match the positions offered.
    const CGenItem* chosen = nullptr;
};

struct CDocumentHost {
    CString templateFolder;  // TEMPLATE
    CString otherFolder;     // OTHER
    CString docFolder;       // DOC
    CString profession;      // e.g. 弁護士
    CString officeAddress;
    CString userName, pcName;

    // The document choice; returns the end code (IDOK, 1744 or cancel).
    std::function<int(CSelectDocRequest& request)> chooseDocument;
    // The creditor choice (dialog 160): selected positions ascending; false when cancelled.
    std::function<bool(const CStringArray& names, std::vector<int>& selected, bool& printAtOnce)> selectCreditors;
    // Opens or prints a file with the desktop's program; returns the shell code (above 32: done).
    // Printing returns after the printing program ended.
    std::function<int(const CString& path, bool print)> shellExecute;
    // Free bytes of the temporary folder's disk; false when it cannot be asked. Unset: the
    // system's own figure for the temporary folder.
    std::function<bool(ULONGLONG& freeBytes)> freeTempSpace;
    // Fetches a definition file (and its template) into the template folder; false when not.
    std::function<bool(const CString& definitionName)> downloadDocument;
    // Whether the Ctrl key is held down (shows the choice even for a single document).
    std::function<bool()> ctrlKeyDown;
    // Writes the option word EXTFLAGS to the settings store.
    std::function<void(DWORD extFlags)> saveExtFlags;
    // The questions of definition-file scripts.
    CScriptQuestions questions;
};

// The free bytes of the disk that holds the temporary folder; false when it cannot be asked.
bool QueryTempFreeSpace(ULONGLONG& freeBytes);
