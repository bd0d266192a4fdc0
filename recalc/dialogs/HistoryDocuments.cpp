#include "recalc/dialogs/HistoryDocuments.h"

#include "documents/engine/ButtonName.h"
#include "documents/engine/ReplaceDoc.h"
#include "gui/Wnd.h"

void CHistoryDocuments::CreateDocument(CCust&, CTrade&, const CHistoryPrintRequest&) {}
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

void CEngineHistoryDocuments::CreateDocument(CCust& cust, CTrade& loan, const CHistoryPrintRequest& r) {
    CTrade* before = m_engine.m_currentHistory;
    m_engine.m_currentHistory = &loan;
    m_engine.CreateDocument(r.category, r.buttonTitle, r.pattern, &cust, (int)r.dialogId, (int)r.controlId,
                            (DWORD)r.creditorFlag, r.litigationDefault, r.direct ? 1 : 0, r.data);
    // A what-if history lives only as long as its dialog.
    m_engine.m_currentHistory = before;
}

void CEngineHistoryDocuments::ApplyButtonCaptions(CWnd& dialog, unsigned dialogId) {
    if (!m_buttons) return;
    m_buttons->Refresh();
    for (const CButtonName* b : m_buttons->m_records)
        if (b && (unsigned)b->dialogId == dialogId && !b->caption.IsEmpty())
            if (CWnd* button = dialog.GetDlgItem(b->controlId)) button->SetWindowText(b->caption);
}

void CEngineHistoryDocuments::BeginKeepFirstChoice() {
    m_engine.m_batch = TRUE;
    m_engine.m_batchIndex = -1;
}

void CEngineHistoryDocuments::EndKeepFirstChoice() {
    m_engine.m_batch = FALSE;
    m_engine.m_batchIndex = -1;
}
