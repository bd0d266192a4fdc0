#include "workflows/billing/dialogs/BillingServices.h"

#include "model/AppServices.h"
#include "model/CustLock.h"
#include "workflows/billing/BulkBilling.h"
#include "workflows/billing/Alerts.h"

namespace {
int s_nextBill = 1;
}  // namespace

CBillingServices& BillingServices() {
    static CBillingServices s;
    return s;
}

CAppInvoiceCounter::CAppInvoiceCounter()
    : m_counter(AppFolders().otherFolder, BillingServices().nextBill ? BillingServices().nextBill() : s_nextBill) {}

CAppInvoiceCounter::~CAppInvoiceCounter() {
    if (BillingServices().setNextBill)
        BillingServices().setNextBill(m_counter.next);
    else
        s_nextBill = m_counter.next;
}

CPenaltyRuleList& BillingAlertRules() {
    if (BillingServices().alertRules) return BillingServices().alertRules();
    static CPenaltyRuleList rules;
    rules.EnsurePresent(AppFolders().otherFolder);
    return rules;
}

int RequestBulkDocument(const CBillingDocument& doc) {
    return BillingServices().createDocument ? BillingServices().createDocument(doc) : 0;
}

bool ChangeCaseInFile(CCust& cust, const std::function<void(CCust&)>& change) {
    CCustLock lock;
    if (!ReloadAndLockCase(lock, cust)) return false;
    change(cust);
    if (lock.Close()) return true;
    // Not written: the record shows again what its file holds, so nothing reads as done that is not.
    cust.ReloadIfNewer(true);
    return false;
}

bool ChangeCaseUnderLock(CCust& cust, const std::function<void(CCust&)>& change) {
    if (BillingServices().changeCase) return BillingServices().changeCase(cust, change);
    change(cust);
    return true;
}
