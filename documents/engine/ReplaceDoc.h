// The document engine: one request road from a document button to the stored, recorded and opened
// document. It reads the definition file and runs its script, fills RTF, DOCX and XLSX templates
// with the script's replacements and the catalogue keywords, and keeps the table model that the
// table writers fill.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/AfxTypes.h"
#include "core/Collections.h"
#include "core/Object.h"
#include "core/String.h"
#include "core/Time.h"
#include "documents/engine/DocumentHost.h"
#include "documents/engine/MyScript.h"
#include "documents/engine/PaymentList.h"
#include "documents/engine/TableItem.h"
#include "model/Date.h"

class CCust;
class CSaikens;
class CTrade;
class CSaiHome;
class CAssignList;
class CZipReader;

// The header line of a definition file.
struct CDefinitionHeader {
    CString category, documentName, templateName, remark;
    int fullWidth = 0;
    int verticalDigits = 0;
    BYTE selectCreditors = 0;
    int fieldCount = 0;  // fields present in the line (empty ones included)
};
// Reads a header line (quoted fields allowed; missing fields empty or 0). The one reader of it.
CDefinitionHeader ReadDefinitionHeader(const char* line);

// A claim's creditor as lists and log lines name it: the company name, or for an individual
// ("個人") the name kept in the branch field.
CString CreditorDisplayName(const CSaikens& claim);

// Start of the last occurrence of pattern lying wholly before pos, or -1.
int FindLast(const CString& text, const char* pattern, int pos);
// Removes phonetic guides from shared-strings text.
void StripPhoneticRuns(CString& text);
// XML text and attribute escaping of a value (& < > ").
CString XmlEscape(const char* text);
// UTF-8 XML to code page 932; characters without a code page 932 form become character references.
CString XmlUtf8ToAnsi(const std::string& utf8);

class CReplaceDoc : public CObject {
public:
    // What a request came to: a document made, nothing made (no choice, cancelled), or a failure.
    enum CreateResult { createFailed = -1, createNone = 0, createMade = 1 };

    CReplaceDoc(CDocumentHost& host, IKeywordResolver* resolver = nullptr);
    ~CReplaceDoc() override;
    CReplaceDoc(const CReplaceDoc&) = delete;
    CReplaceDoc& operator=(const CReplaceDoc&) = delete;

    void SetResolver(IKeywordResolver* resolver) { m_resolver = resolver; }
    IKeywordResolver* Resolver() const { return m_resolver; }
    void SetAssignList(CAssignList* list) { m_assign = list; }

    // --- request road ---
    int CreateDocument(const char* category, const char* titles, const char* patterns, CCust* cust, int dialogId,
                       int controlId, DWORD claimFlag, int litigationDefault, int printAtOnce, const char* remark);
    // The road after the choice: the definition file's documents for the case (one per creditor
    // chosen where it asks for creditors).
    int CreateFromDefinition(const CString& definition, const char* category, const char* titles, CCust* cust,
                             DWORD claimFlag, int litigationDefault, int printAtOnce, const char* remark);
    int GenerateDocument(CCust* cust, int print, const char* remark);
    void SaveCreditorMarks(CCust* cust);
    int RestoreCreditorMarks(CCust* cust);
    CString GetDebtorDocFolder(const CCust* cust) const;
    bool CheckTempDiskSpace();
    bool OpenOrPrintDocument(const char* path, int print);
    static void ShowShellExecuteError(int code);
    static const char* ShellExecuteErrorText(int code);

    // --- definition file ---
    int LoadDefinitionFile(const char* name, CCust* cust);

    // --- fillers ---
    int FillRtfTemplate(CCust* cust, int print, const char* remark);
    int FillDocxTemplate(CCust* cust, int print, const char* remark);
    int FillXlsxTemplate(CCust* cust, int print, const char* remark);
    void ReplaceAll(CString& text, const char* key, const char* value, int mode) const;
    // Reads an RTF template as every RTF document starts from it (line breaks removed, split
    // keywords joined); false when it cannot be read.
    bool PrepareRtf(const CString& path, CString& text);
    int ReadColorTable(const CString& rtf);
    int FindColorIndex(DWORD color) const;
    int FindMember(const char* name) const;
    int ReadMember(CZipReader& zip, int position, std::string& content);
    bool FindKeywordCell(int& slot, int& row, int& column) const;

    // --- keywords ---
    int ResolveKeyword(const CString& keyword, CString& value, CCust* cust);
    // A change of the case a keyword asks for: made once the document has been stored, dropped when
    // the document fails or is cancelled.
    void DeferCaseChange(std::function<void(CCust&)> change) { m_deferred.push_back(std::move(change)); }
    void RunDeferredCaseChanges(CCust* cust);
    void DropDeferredCaseChanges() { m_deferred.clear(); }
    const CString& GetCurrentKeyword() const { return m_currentKeyword; }

    // --- state read by the keyword and table subsystems ---
    CDocumentHost& Host() { return m_host; }
    CMyScript m_script;
    CTableItem m_table;
    int m_outputKind = 0;  // 0 RTF, 1 DOCX, 2 spreadsheet
    int m_minchoFont = 0, m_gothicFont = 0, m_defaultFont = 0;
    std::vector<DWORD> m_colors;
    // The moment every "today" of the document being made is read from, fixed when the document
    // starts so that one document never holds two dates; 0 outside a document (the clock's own).
    __time64_t m_documentNow = 0;
    __time64_t DocumentNow() const { return m_documentNow ? m_documentNow : SystemClock::Now(); }
    // A caller's day for the next document (the bulk pages' chosen day): the next document's moment
    // falls on it, and the reports before it read it; it is forgotten when that document ends.
    void SetDocumentDate(const CDate& date) { m_documentDate = date; }
    // The set day, else the day of DocumentNow().
    CDate DocumentDate() const;
    // The month's remittances, filled before the remittance list and emptied by it.
    CPaymentList& GetPaymentList() { return m_paymentList; }
    // The report period the deposit-list report asks for; zero dates until then, kept for later
    // documents.
    CDate m_periodStart = CDate(0, 0, 0), m_periodEnd = CDate(0, 0, 0);
    // The housing-loan entry (by its claim id) a housing-loan sheet prints; 0, or an entry no longer
    // in the case: the case's first entry, for the one document.
    int m_homeLoanClaimId = 0;
    // The entry a housing-loan sheet prints from its working copy: read before the claim id (not owned;
    // null outside such a request).
    const CSaiHome* m_homeLoanEntry = nullptr;
    // The transaction history the history keywords read while a history window makes its document
    // (not owned; null outside such a request).
    CTrade* m_currentTrade = nullptr;
    int m_procedureKind = 0;
    int m_litigationKind = 0;
    BOOL m_batch = FALSE;
    int m_batchIndex = -1;
    BOOL m_repairRequest = FALSE;
    int m_shapeId = 1028;
    int m_textBoxId = 65536;

    // Package members of the DOCX or spreadsheet being filled.
    std::vector<std::string> m_memberNames;
    std::vector<ULONGLONG> m_memberSizes;
    std::vector<std::string> m_memberContents;
    std::vector<int> m_memberStates;  // 0 unchanged, 1 rewritten (held in code page 932), 2 copied binary
    // Sheet slots 1 to 10: worksheet, its relations, drawing, drawing relations.
    static constexpr int kSheetSlots = 10;
    CString m_sheets[kSheetSlots], m_sheetRels[kSheetSlots], m_drawings[kSheetSlots], m_drawingRels[kSheetSlots];
    std::vector<int> m_keptCourts;

private:
    struct Prepared {
        ULONGLONG size = 0;
        LONGLONG mtime = 0;
        CString text;
    };
    // The script's replacements, then the catalogue keywords and "$SZ(" calls in one pass each.
    // False (after a message) when the document must stop.
    bool FillText(CString& text, CCust* cust, int protectFrom = -1);
    bool ReplaceSzCalls(CString& text, CCust* cust);
    bool PrepareOutput(CCust* cust, CString& folder, CString& outPath);
    bool TemplatePath(CString& path);
    int FinishDocument(CCust* cust, int print, const char* remark, const CString& outPath);
    void ClearMembers();
    bool LoadPackage(CZipReader& zip, const CString& path, const char* kindName, bool binaryByName);
    int WritePackage(CZipReader* templateZip, const CString& outPath, bool dropCalcChain);
    bool MakeForClaim(CCust* cust, int claimIndex, int print, DWORD claimFlag, const char* titles, bool stampNotice);
    void RemoveTemporaryClaims(CCust* cust);
    bool RunDefinition(CStdioFile& file, CCust* cust);

    CDocumentHost& m_host;
    IKeywordResolver* m_resolver;
    CAssignList* m_assign = nullptr;
    CString m_currentKeyword;
    bool m_scriptCancelled = false;
    std::map<std::string, Prepared> m_prepared;
    std::vector<std::function<void(CCust&)>> m_deferred;
    CDate m_documentDate = CDate(0, 0, 0);
    CPaymentList m_paymentList;
};
