// The reports over all debtors of the office (一覧表の): the month's payment schedule, the month
// heading, the bankruptcy cases, the remittance list and the deposit list; and the collection of the
// month's remittances that the remittance list prints.
#pragma once

#include "core/Object.h"
#include "core/String.h"
#include "core/Time.h"
#include "documents/tables/TableFrame.h"

class CReplaceDoc;

// Empties the engine's payment list and fills it with the remittances due in the month of the
// document date over the debtor list: extended billing by the month's remittance entries, else the
// plans the office remits. payDay: "すべて", or a pay-day text: a claim is kept when its pay day names the
// same day (SamePayDay), as the remittance page filters.
void CollectMonthlyRemittances(CReplaceDoc& engine, const CString& payDay);

// name: the keyword after 一覧表の. A table, a text (当月表題), or not the writer's.
TableResult ReplaceReportKeyword(CReplaceDoc& engine, const CString& name, CString& value);

// One row of the deposit list 入金一覧１.
class CObvSub : public CObject {
public:
    __time64_t receiptTime = 0;  // the receipt's day at 00:00 local time
    CString debtorName;
    CString managementNumber;
    BYTE method = 0;  // 0 持参, 1 振込, 2 その他
    int amount = 0;
    CString remark;  // kept, not printed
};
