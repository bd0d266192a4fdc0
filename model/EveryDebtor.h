// Every debtor of the office: the debtor files of the data folder on disk, in every folder,
// whether the list has shown their folder yet or not. Commands meant for the whole office walk
// these, never the entries read so far.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/String.h"
#include "model/AppServices.h"


// A debtor file as the debtor list holds it (header-only where the list reads so), with its index
// there (what CCustLock::Open takes).
struct CListedDebtor {
    int index;
    CCust* cust;
};

// The progress of reading them: the files reached so far and the files known so far (the second
// grows as folders are listed); false stops the reading.
using CDebtorStep = std::function<bool(int done, int total)>;

// The program's progress window over long work on the debtors (DebtorAccess().progress), shown
// while the step lives; a step that only goes on where the program has none.
CDebtorStep DebtorProgress(const char* text, bool canStop = true);

// A folder of the data folder that a command leaves out by its name (at any level, with all below it).
using CFolderFilter = std::function<bool(const CString& folderName)>;

// The records of a debtor list in its order, but those below a folder of dataFolder that leaveOut
// names (all of them without leaveOut).
void ListedDebtors(const CCustPtrArray& list, const CString& dataFolder, const CFolderFilter& leaveOut,
                   std::vector<CListedDebtor>& debtors);
// The records of a debtor list in its order with their indices: the one way every reader walks the
// list, which keeps an empty slot where a debtor left it.
std::vector<CListedDebtor> ListedDebtors(const CCustPtrArray& list);

// Makes the debtor list hold every debtor file of the data folder (the folder levels nobody has
// opened yet are read into it) and gives its records in the list's order. Without a step the
// program shows its own progress. False when the reading was stopped; debtors is then empty.
// A command that leaves some folders out names them by leaveOut: those are not read and their
// debtors are not given, whatever the list holds of them.
bool EveryDebtor(std::vector<CListedDebtor>& debtors, const CDebtorStep& step = {}, const CFolderFilter& leaveOut = {});

struct stat;

// A case file's bytes, for a look before a full read: cases are many and a question about one code
// or one claim passes most of them by. Each case is opened relative to its folder (opened once).
class CCaseFileBytes {
public:
    CCaseFileBytes() = default;
    ~CCaseFileBytes();
    CCaseFileBytes(const CCaseFileBytes&) = delete;
    CCaseFileBytes& operator=(const CCaseFileBytes&) = delete;

    // The file's bytes into bytes; false when they cannot decide and only the full read can (a
    // journal left by a save cut short lies beside it, or the file cannot be read: the full read puts
    // the one back and reports the other).
    bool Read(const CString& path, std::vector<unsigned char>& bytes, struct stat* status = nullptr);
    // The file's status (status, when given above: as the file was when its bytes were read, so that
    // a file whose status is the same later holds the same bytes); false when it cannot be had or,
    // as for Read, a journal lies beside the file.
    bool Status(const CString& path, struct stat& status);

private:
    void Locate(const CString& path, int& dir, std::string& name);
    std::unordered_map<std::string, int> m_folders;
};

// Whether a case file's bytes may name the id: a claim (its version, then its id) or a creditor record
// (version 1, then its code) as the archive writes them. A false match only costs a full read or an id.
bool CaseBytesMayNameId(const std::vector<unsigned char>& bytes, int id);
// The ids from lo to hi that the bytes may name, by the same rule, into found.
void CaseBytesIdsBetween(const std::vector<unsigned char>& bytes, int lo, int hi, std::set<int>& found);

// Calls look with every debtor's whole case as its file holds it: the list's own record where it
// holds the case in full, else the file read into a record of its own, so that the list stays
// header-only. A header-only case whose bytes mayHold passes by is not read. A case that cannot be
// read is left out and named once, with the others, when the walk ends (or by the command around it).
// look returns false to stop; false when the step or look stopped.
using CWholeCaseLook = std::function<bool(const CListedDebtor& listed, const CCust& whole)>;
bool EachWholeCase(const std::vector<CListedDebtor>& debtors, const CWholeCaseLook& look,
                   const std::function<bool(const std::vector<unsigned char>& bytes)>& mayHold = {},
                   const CDebtorStep& step = {});
