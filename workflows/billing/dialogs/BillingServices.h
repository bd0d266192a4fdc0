// What the billing pages need of the application: the next invoice number it keeps and the
// settings that come from its option texts. app/CommandsBilling.cpp installs the real hooks; tests
// install fakes. Without a hook the pages still run on a number kept here.
#pragma once

#include <functional>

#include "core/String.h"
#include "workflows/billing/InvoiceCounter.h"

class CCust;
class CPenaltyRuleList;
class CWnd;

struct CBillingServices {
    // The next invoice number the application keeps (the settings value "BILL") and its write-back.
    std::function<int()> nextBill;
    std::function<void(int next)> setNextBill;
    // The application's alert rules (ALART.LST or the four built in), made present before a use.
    std::function<CPenaltyRuleList&()> alertRules;
    // Opens a case in the workflow menu at its alert page (workflow 5, tab 5), under the debtor lock.
    std::function<void(CCust& cust, CWnd* parent)> openCaseAtAlerts;
    // Opens a case in the workflow menu at a workflow code (6 billing) and tab, under the debtor lock.
    std::function<void(CCust& cust, int workflowCode, int tab, CWnd* parent)> openCase;
    // Changes a debtor of the bulk list under the debtor lock: reloaded from its file, changed, written
    // when the lock closes. False when the lock was refused (nothing changed).
    std::function<bool(CCust& cust, const std::function<void(CCust&)>& change)> changeCase;
    // The folder where CSV files are saved first (the option CsvOut).
    std::function<CString()> csvFolder;
    // The fee payment plan dialog on the case: true when it ended with "閉じる".
    std::function<bool(CCust& cust, CWnd* parent)> feeDetail;
};

// The installed hooks; never null.
CBillingServices& BillingServices();

// An invoice counter over the OTHER folder that starts from the application's next number and gives
// the number it reached back when it goes.
class CAppInvoiceCounter {
public:
    CAppInvoiceCounter();
    ~CAppInvoiceCounter();
    CAppInvoiceCounter(const CAppInvoiceCounter&) = delete;
    CAppInvoiceCounter& operator=(const CAppInvoiceCounter&) = delete;
    operator CInvoiceCounter&() { return m_counter; }

private:
    CInvoiceCounter m_counter;
};

// The alert rules, present: the application's, or the OTHER folder's read once here.
CPenaltyRuleList& BillingAlertRules();
