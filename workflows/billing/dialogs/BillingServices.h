// What the billing pages need of the application: the next invoice number it keeps and the
// settings that come from its option texts. app/CommandsBilling.cpp installs the real hooks; tests
// install fakes. Without a hook the pages still run on a number kept here.
#pragma once

#include <functional>
#include <vector>

#include "core/String.h"
#include "model/Date.h"
#include "workflows/billing/InvoiceCounter.h"

class CCust;
class CPenaltyRuleList;
class CWnd;

// A document the bulk window asks the document engine for.
struct CBillingDocument {
    CString category, title, pattern;
    unsigned dialogId = 0, controlId = 0;
    CCust* cust = nullptr;  // none for the reports over all debtors
    CDate date = CDate(0, 0, 0);  // the day the document is made for; day 0: today
    CDate periodStart = CDate(0, 0, 0), periodEnd = CDate(0, 0, 0);  // a report's period, when it has one
    bool printAtOnce = false;
};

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
    // What the clerk is told of a case of the bulk list whose file left its path (another PC moved,
    // renamed or deleted it): where it is now. Unset: that the list no longer has it.
    std::function<CString(const CCust& was)> goneCaseText;
    // The folder where CSV files are saved first (the option CsvOut).
    std::function<CString()> csvFolder;
    // The fee payment plan dialog on the case: true when it ended with "閉じる".
    std::function<bool(CCust& cust, CWnd* parent)> feeDetail;
    // Makes a document through the document engine: 1 made, 0 none, -1 failed. Unset: nothing is made.
    std::function<int(const CBillingDocument& doc)> createDocument;
    // Gathers the month's remittances over the bulk list for the remittance report (a pay-day filter,
    // "すべて" for all) before the report is made.
    std::function<void(const std::vector<CCust*>& debtors, const CString& payDayFilter)> collectRemittances;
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

// The document of a request through the installed engine; 0 (none) when no engine is installed.
int RequestBulkDocument(const CBillingDocument& doc);
// Applies a change to a debtor of the bulk list through changeCase (reloaded, locked, written); with no
// hook installed, to the record as it is. False when the lock was refused or the change was not
// written (nothing changed).
bool ChangeCaseUnderLock(CCust& cust, const std::function<void(CCust&)>& change);
// True when the file of a bulk list's case has left its path: none there, or one holding another case
// (another id; with no id, another debtor's name where the case is found elsewhere under its own). A
// record without a file is never gone.
bool BulkCaseGone(const CCust& cust);

// The cases of the bulk list found gone while a bulk action runs: each is told once, all in one
// message when the outer collector goes. Without a collector open a case is told at once.
class CGoneCases {
public:
    // keep, when given, receives the outer collector's message in place of the box, for a caller that
    // tells it together with what became of the action.
    explicit CGoneCases(CString* keep = nullptr);
    ~CGoneCases();
    CGoneCases(const CGoneCases&) = delete;
    CGoneCases& operator=(const CGoneCases&) = delete;
    // True when the open collector met the case's file gone.
    static bool Met(const CString& path);

private:
    friend bool SkipGoneCase(const CCust& cust);
    CGoneCases* m_outer;
    CString* m_keep;
    std::vector<CString> m_paths, m_lines;
};

// True, and the clerk told where it went, when the case's file is gone: the action leaves it alone.
bool SkipGoneCase(const CCust& cust);

// The program's changeCase: the case reloaded from its file under the debtor lock, changed, written
// back when the lock closes. False when the lock was refused (nothing changed or written), the case's
// file is gone (told, nothing touched) or the change did not reach the file (the case read again as
// its file holds it).
bool ChangeCaseInFile(CCust& cust, const std::function<void(CCust&)>& change);
