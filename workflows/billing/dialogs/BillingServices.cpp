#include "workflows/billing/dialogs/BillingServices.h"

#include "core/File.h"
#include "core/MessageBox.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/CustLock.h"
#include "model/GoneCase.h"
#include "workflows/billing/BulkBilling.h"
#include "workflows/billing/Alerts.h"

namespace {
int s_nextBill = 1;
thread_local CGoneCases* t_openGoneCases = nullptr;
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

bool BulkCaseGone(const CCust& cust) {
    if (cust.filePath.IsEmpty()) return false;
    if (!PathExists(cust.filePath)) return true;
    // A file there that cannot be read is not taken for gone: the lock names it as it is.
    CCust head;
    if (!head.LoadHeader(cust.filePath)) return false;
    return !IsSameCaseAt(head, cust);
}

CGoneCases::CGoneCases(CString* keep) : m_outer(t_openGoneCases), m_keep(keep) {
    if (!m_outer) t_openGoneCases = this;
}

CGoneCases::~CGoneCases() {
    if (m_outer) return;
    t_openGoneCases = nullptr;
    if (m_lines.empty()) return;
    CString text;
    for (const CString& line : m_lines) text += (text.IsEmpty() ? "" : "\n") + line;
    if (m_keep)
        *m_keep = text;
    else
        AfxMessageBox(text, MB_OK);
}

bool CGoneCases::Met(const CString& path) {
    if (!t_openGoneCases) return false;
    for (const CString& p : t_openGoneCases->m_paths)
        if (p.CompareNoCase(path) == 0) return true;
    return false;
}

bool SkipGoneCase(const CCust& cust) {
    if (!BulkCaseGone(cust)) return false;
    if (CGoneCases::Met(cust.filePath)) return true;
    const CString line = BillingServices().goneCaseText
                             ? BillingServices().goneCaseText(cust)
                             : CString::Printf("債務者'%s'はもう一覧にありません", cust.Name.GetString());
    if (CGoneCases* open = t_openGoneCases) {
        open->m_paths.push_back(cust.filePath);
        open->m_lines.push_back(line);
    } else {
        AfxMessageBox(line, MB_OK);
    }
    return true;
}

bool ChangeCaseInFile(CCust& cust, const std::function<void(CCust&)>& change) {
    // A case whose file left (or another case's file now at its path) is never locked nor written.
    if (SkipGoneCase(cust)) return false;
    // The record as the list knew it: while the lock waited on another PC, that PC may have moved the
    // case away and filed another case at its path, which the lock has just read into the record.
    CCust was;
    was.CopyFrom(cust);
    was.filePath = cust.filePath;
    CCustLock lock;
    // A case whose file left while the clerk read the question of a case another PC held is told
    // with the other cases gone, not as a file that cannot be read.
    lock.tellLeft = nullptr;
    if (!ReloadAndLockCase(lock, cust)) {
        if (lock.left) SkipGoneCase(cust);
        return false;
    }
    if (!IsSameCaseAt(cust, was)) {
        // Nothing of the other case is changed, and the record stays the case it was.
        lock.Close();
        cust.CopyFrom(was);
        SkipGoneCase(cust);
        return false;
    }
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
