#include "recalc/dialogs/HistoryDocuments.h"

void CHistoryDocuments::CreateDocument(CCust&, CTrade&, const CHistoryPrintRequest&) {}
void CHistoryDocuments::CreateCaseDocument(CCust&, const CHistoryPrintRequest&) {}
int CHistoryDocuments::MakeCaseDocument(CCust& cust, const CHistoryPrintRequest& request) {
    CreateCaseDocument(cust, request);
    return 0;
}
void CHistoryDocuments::ApplyButtonCaptions(CWnd&, unsigned) {}

namespace {
CHistoryDocuments s_default;
CHistoryDocuments* s_historyDocumentsProvider = nullptr;
}  // namespace

CHistoryDocuments& HistoryDocuments() { return s_historyDocumentsProvider ? *s_historyDocumentsProvider : s_default; }

CHistoryDocuments* SetHistoryDocuments(CHistoryDocuments* provider) {
    CHistoryDocuments* before = s_historyDocumentsProvider;
    s_historyDocumentsProvider = provider;
    return before;
}
