#include "documents/engine/dialogs/EngineHistoryDocuments.h"

#include "documents/engine/dialogs/DocumentSession.h"

namespace {
int Create(CCust& cust, CTrade* loan, const CHistoryPrintRequest& request) {
    CDocumentSession* session = DocumentSession();
    if (!session) return 0;
    session->RefreshHost();
    CReplaceDoc& engine = session->engine;
    engine.m_currentTrade = loan;
    engine.m_homeLoanEntry = request.homeLoan;
    const int made = engine.CreateDocument(request.category, request.buttonTitle, request.pattern, &cust, (int)request.dialogId,
                          (int)request.controlId, (DWORD)request.creditorFlag, request.litigationDefault,
                          request.direct ? 1 : 0, request.data);
    // The loan belongs to the window: the engine keeps no pointer to it afterwards.
    engine.m_currentTrade = nullptr;
    engine.m_homeLoanEntry = nullptr;
    return made;
}
}  // namespace

void CEngineHistoryDocuments::CreateDocument(CCust& cust, CTrade& loan, const CHistoryPrintRequest& request) {
    Create(cust, &loan, request);
}

void CEngineHistoryDocuments::CreateCaseDocument(CCust& cust, const CHistoryPrintRequest& request) {
    Create(cust, nullptr, request);
}

int CEngineHistoryDocuments::MakeCaseDocument(CCust& cust, const CHistoryPrintRequest& request) {
    return Create(cust, nullptr, request);
}

void CEngineHistoryDocuments::ApplyButtonCaptions(CWnd& dialog, unsigned dialogId) {
    if (CDocumentSession* session = DocumentSession()) ::ApplyButtonCaptions(session->buttons, dialog, (int)dialogId);
}

void CEngineHistoryDocuments::BeginKeepFirstChoice() {
    if (CDocumentSession* session = DocumentSession()) {
        session->engine.m_batch = TRUE;
        session->engine.m_batchIndex = -1;
    }
}

void CEngineHistoryDocuments::EndKeepFirstChoice() {
    if (CDocumentSession* session = DocumentSession()) {
        session->engine.m_batch = FALSE;
        session->engine.m_batchIndex = -1;
    }
}
