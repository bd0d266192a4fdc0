#include "model/AppServices.h"

CAppServices::CAppServices() { custList = &m_ownList; }

CAppServices::~CAppServices() = default;

int CAppServices::NewCreditId() {
    // Without a creditor database: one past the largest claim id seen would need the debtor list;
    // the real database replaces this.
    static int next = 1000000;
    return next++;
}

bool CAppServices::AddPrefecture(CString&, CString&) { return false; }

CString CAppServices::ListAddressCandidates(const CString&) { return CString(); }

namespace {
CAppServices& DefaultServices() {
    static CAppServices s;
    return s;
}
CAppServices* g_services = nullptr;
}  // namespace

CAppServices& AppServices() { return g_services ? *g_services : DefaultServices(); }

void SetAppServices(CAppServices* services) { g_services = services; }
