// What the history dialogs need of the document engine: printing the current transaction history
// and the user's button captions. The engine installs its provider; until then nothing is printed.
#pragma once

#include "core/String.h"

class CCust;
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
};

class CHistoryDocuments {
public:
    virtual ~CHistoryDocuments() = default;
    // Makes loan the current transaction history and creates the documents of the request.
    virtual void CreateDocument(CCust& cust, CTrade& loan, const CHistoryPrintRequest& request);
    // Puts the stored captions on the dialog's buttons.
    virtual void ApplyButtonCaptions(CWnd& dialog, unsigned dialogId);
    // Between these the document chosen for the first request serves the following ones.
    virtual void BeginKeepFirstChoice() {}
    virtual void EndKeepFirstChoice() {}
};

class CReplaceDoc;
class CButtonNameList;

// The document engine as the history dialogs' printer: the loan becomes the engine's current
// transaction history and the request goes down the engine's road; captions come from the
// renamed-button list.
class CEngineHistoryDocuments : public CHistoryDocuments {
public:
    CEngineHistoryDocuments(CReplaceDoc& engine, CButtonNameList* buttons) : m_engine(engine), m_buttons(buttons) {}
    void CreateDocument(CCust& cust, CTrade& loan, const CHistoryPrintRequest& request) override;
    void ApplyButtonCaptions(CWnd& dialog, unsigned dialogId) override;
    void BeginKeepFirstChoice() override;
    void EndKeepFirstChoice() override;

private:
    CReplaceDoc& m_engine;
    CButtonNameList* m_buttons;
};

// The installed provider (a default that does nothing when none is).
CHistoryDocuments& HistoryDocuments();
// Installs provider (null: the default); returns the one before.
CHistoryDocuments* SetHistoryDocuments(CHistoryDocuments* provider);
