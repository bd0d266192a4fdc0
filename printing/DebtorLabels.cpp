#include "printing/DebtorLabels.h"

#include "model/Cust.h"
#include "workflows/billing/CaseBilling.h"

CDate NextMonthDate(const CDate& date) {
    int y = date.GetYear(), m = date.GetMonth() + 1;
    if (m > 12) m = 1, ++y;
    CDate first(y, m, 1);
    const int days = first.GetDaysInMonth();
    return CDate(y, m, date.GetDay() > days ? days : date.GetDay());
}

bool IsDebtorListed(const CCust& cust, int target, const CDate& month, const CDate& today) {
    if (target == kTargetAll) return true;
    if (!cust.Demand.feeBillingFlag) return false;
    const CBillMonth* bill = cust.FindBillMonth(month);
    if (target == kTargetNotIssued) {
        if (bill) return false;
        const CDate next = NextMonthDate(today);
        if (month.GetYear() != next.GetYear() || month.GetMonth() != next.GetMonth()) return false;
        CDate due;
        return GetMonthlyBillAmount(cust, month, due) != 0;
    }
    if (target == kTargetInArrears) {
        if (!bill || bill->IsPaid()) return false;
        const CDate& d = bill->PayLimit;
        if (d.GetYear() != today.GetYear()) return d.GetYear() < today.GetYear();
        if (d.GetMonth() != today.GetMonth()) return d.GetMonth() < today.GetMonth();
        return d.GetDay() < today.GetDay();
    }
    return false;
}

LabelFields DebtorOwnLabelFields(const CCust& cust) {
    LabelFields f;
    f.postcode = cust.Postcode;
    f.address = cust.Address1;
    f.building = cust.Address2;
    f.name = cust.Name;
    return f;
}
