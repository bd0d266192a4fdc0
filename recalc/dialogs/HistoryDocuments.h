// What the history dialogs and the case pages need of the document engine: printing the current transaction history
// and the user's button captions. The engine installs its provider; until then nothing is printed.
#pragma once

#include "core/String.h"

class CCust;
class CSaiHome;
class CTrade;
class CWnd;

struct CHistoryPrintRequest {
    CString category;     // "取引履歴"
    CString buttonTitle;  // "印刷" or "利息天引"
    CString pattern;      // definition files
    unsigned dialogId = 0;
    unsigned controlId = 0;
    int creditorFlag = 0;
    int litigationDefault = 0;
    bool direct = false;
    CString data;         // the title: creditor abbreviation and overpayment rate
    const CSaiHome* homeLoan = nullptr;  // the housing-loan entry to print (borrowed, this request only)
};

class CHistoryDocuments {
public:
    virtual ~CHistoryDocuments() = default;
    // Makes loan the current transaction history and creates the documents of the request.
    virtual void CreateDocument(CCust& cust, CTrade& loan, const CHistoryPrintRequest& request);
    // Creates the documents of a page button that works on the case (no loan of its own).
    virtual void CreateCaseDocument(CCust& cust, const CHistoryPrintRequest& request);
    // CreateCaseDocument that tells what came of it: 1 a document made, 0 none, -1 failed. Pages that
    // record a made document use it; a provider that cannot tell reports none.
    virtual int MakeCaseDocument(CCust& cust, const CHistoryPrintRequest& request);
    // Puts the stored captions on the dialog's buttons.
    virtual void ApplyButtonCaptions(CWnd& dialog, unsigned dialogId);
    // Between these the document chosen for the first request serves the following ones.
    virtual void BeginKeepFirstChoice() {}
    virtual void EndKeepFirstChoice() {}
};

// The installed provider (a default that does nothing when none is).
CHistoryDocuments& HistoryDocuments();
// Installs provider (null: the default); returns the one before.
CHistoryDocuments* SetHistoryDocuments(CHistoryDocuments* provider);
