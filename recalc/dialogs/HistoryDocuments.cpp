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
CHistoryDocuments* s_provider = nullptr;
}  // namespace

CHistoryDocuments& HistoryDocuments() { return s_provider ? *s_provider : s_default; }

CHistoryDocuments* SetHistoryDocuments(CHistoryDocuments* provider) {
    CHistoryDocuments* before = s_provider;
    s_provider = provider;
    return before;
}
