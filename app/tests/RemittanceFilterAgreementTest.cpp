// The remittance page and the printed remittance list (振込予定), handed the page's pay-day filter,
// list the same creditors' remittances whichever way each creditor's pay day is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "documents/engine/DocumentHost.h"
#include "documents/engine/PaymentList.h"
#include "documents/engine/ReplaceDoc.h"
#include "core/String.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Daifuku.h"
#include "model/HensaiPlan.h"
#include "model/Saikens.h"
#include "workflows/billing/RemittanceList.h"

// The tables' remittance collector (documents/tables/DebtorReports.h), declared as its caller in
// app/CommandsBilling.cpp declares it: that header's alignment codes clash with the billing grids'.
void CollectMonthlyRemittances(CReplaceDoc& engine, const CString& payDay);

namespace {

// The pay days the creditors wrote: one day several ways, the month's end several ways, texts
// naming no day, and one day of its own.
const char* const kAgreementPayDays[] = {"15日", "１５日", " 15", "末", "月末", "", "0",
                                         "毎月15日", "第3金曜", "第３金曜", "7日"};

std::vector<CString> AgreementPageRows(const CRecList<CSoukinList>& rows) {
    std::vector<CString> out;
    for (INT_PTR r = 0; r < rows.GetSize(); ++r)
        for (INT_PTR i = 0; i < rows[r]->items.GetSize(); ++i) {
            const CSoukinList* item = rows[r]->items[i];
            if (!item->entry || item->entry->claimId == 0 || item->transferFee) continue;
            out.push_back(CString::Printf("%s/%s/%lld", item->debtorName.GetString(), item->name.GetString(),
                                          (long long)item->amount));
        }
    std::sort(out.begin(), out.end(), [](const CString& a, const CString& b) { return a.str() < b.str(); });
    return out;
}

std::vector<CString> AgreementPrintedRows(CReplaceDoc& engine) {
    std::vector<CString> out;
    const CPaymentList& list = engine.GetPaymentList();
    for (int i = 0; i < list.GetSize(); ++i)
        out.push_back(CString::Printf("%s/%s/%lld", list.GetAt(i)->debtorName.GetString(),
                                      list.GetAt(i)->creditorName.GetString(), (long long)list.GetAt(i)->amount));
    std::sort(out.begin(), out.end(), [](const CString& a, const CString& b) { return a.str() < b.str(); });
    return out;
}

TEST(RemittanceFilterAgreement, ThePrintedListKeepsThePagesRowsForEveryFilter) {
    CCust cust;
    cust.Name = "甲野一郎";
    cust.Demand.extendedBilling = 1;
    int id = 0;
    for (const char* payDay : kAgreementPayDays) {
        ++id;
        auto* s = new CSaikens;
        s->claimId = id;
        s->credit.shortName.Format("債権者%02d", id);
        s->payDay = payDay;
        s->account.BankName = "東西銀行";
        s->account.SubName = "本店";
        s->account.Number.Format("%07d", id);
        cust.CreditList.Add(s);
        auto* plan = new CHensaiPlan;
        plan->claimId = id;
        plan->startYear = 2024;
        plan->startMonth = 6;
        plan->monthAmounts.Add(1000 * id);
        cust.Demand.plans.Add(plan);
        auto* entry = new CSendPlan;
        entry->claimId = id;
        entry->planMonth = CDate(2024, 6, 1);
        entry->Val = 1000 * id;
        cust.Demand.remittances.Add(entry);
    }
    CCustPtrArray list;
    list.Add(&cust);
    CDebtorAccess access;
    access.custList = &list;
    CServiceOverride<CDebtorAccess> use(access);
    CDocumentHost host;
    CReplaceDoc engine(host);
    engine.SetDocumentDate(CDate(2024, 6, 15));

    std::vector<const char*> filters(std::begin(kAgreementPayDays), std::end(kAgreementPayDays));
    filters.push_back("すべて");
    filters.push_back("31日");  // a day no creditor named
    for (const char* filter : filters) {
        SCOPED_TRACE(std::string("filter \"") + filter + "\"");
        CRecList<CSoukinList> rows;
        BuildRemittanceList({&cust}, CAccount(), filter, rows);
        CollectMonthlyRemittances(engine, filter);
        EXPECT_EQ(AgreementPrintedRows(engine), AgreementPageRows(rows));
    }
    list.RemoveAll();
}

}  // namespace
