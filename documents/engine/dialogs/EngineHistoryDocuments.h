// The document engine as the transaction-history windows reach it: their print requests and the
// captions of their document buttons, through the installed document session (nothing without one).
#pragma once

#include "recalc/dialogs/HistoryDocuments.h"

class CEngineHistoryDocuments : public CHistoryDocuments {
public:
    void CreateDocument(CCust& cust, CTrade& loan, const CHistoryPrintRequest& request) override;
    // A page's document button: the case alone, no current transaction history.
    void CreateCaseDocument(CCust& cust, const CHistoryPrintRequest& request) override;
    int MakeCaseDocument(CCust& cust, const CHistoryPrintRequest& request) override;
    void ApplyButtonCaptions(CWnd& dialog, unsigned dialogId) override;
    // The engine's batch mode: the document chosen for the first request serves the following ones.
    void BeginKeepFirstChoice() override;
    void EndKeepFirstChoice() override;
};
