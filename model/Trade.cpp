#include "model/Trade.h"

#include <ctime>
#include <memory>

IMPLEMENT_SERIAL(CTorihiki, CObject, 1)
IMPLEMENT_SERIAL(CTrade, CObject, 1)

void CTorihiki::CopyFrom(const CTorihiki& src) {
    if (&src == this) return;
    version = src.version;
    kind = src.kind;
    date = src.date;
    rate = src.rate;
    amount = src.amount;
    dueDate = src.dueDate;
    repaymentPart = src.repaymentPart;
    advanceInterest = src.advanceInterest;
    remainingPrincipal = src.remainingPrincipal;
    remainingInterest = src.remainingInterest;
    remark = src.remark;
    contractRate = src.contractRate;
}

void CTorihiki::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << version << kind << date << rate << amount << dueDate << repaymentPart << advanceInterest
           << remainingPrincipal << remainingInterest << remark << contractRate;
        return;
    }
    ar >> version;
    if (version == 0 || version > 5) ar.ThrowGeneric();
    ar >> kind >> date;
    if (date.GetTime() != -1) {
        // The recalculation counts whole days: every line date is held at noon of its day.
        struct tm t;
        if (JapanBreakDown(date.GetTime(), &t))
            date = CTime(JapanMakeTime(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, 12, 0, 0));
    }
    ar >> rate >> amount;
    if (version >= 2) ar >> dueDate >> repaymentPart >> advanceInterest;
    if (version >= 3) ar >> remainingPrincipal >> remainingInterest;
    if (version >= 4) ar >> remark;
    if (version >= 5) {
        ar >> contractRate;
    } else {
        contractRate = rate;
    }
    version = 5;
}

bool CTorihiki::IsAfterDueDate() const {
    if (dueDate.GetTime() == -1) return false;
    struct tm t;
    if (!JapanBreakDown(dueDate.GetTime(), &t) || t.tm_year + 1900 < 1971) return false;
    return date > dueDate;
}

void CTrade::CopyFrom(const CTrade& src) {
    if (&src == this) return;
    version = src.version;
    loanFlags = src.loanFlags;
    recalcFlag = src.recalcFlag;
    remainingPrincipal = src.remainingPrincipal;
    remainingInterest = src.remainingInterest;
    description = src.description;
    lines.CopyFrom(src.lines);
    interestSum = src.interestSum;
    overpaymentRateCode = src.overpaymentRateCode;
    loanId = src.loanId;
}

void CTrade::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        version = 2;
        ar << version << loanFlags << recalcFlag << remainingPrincipal << remainingInterest << description;
        lines.SerializeList(ar);
        ar << interestSum << overpaymentRateCode << loanId;
        return;
    }
    ar >> version >> loanFlags >> recalcFlag >> remainingPrincipal >> remainingInterest >> description;
    lines.DeleteAll();
    int n = ar.ReadCount(kMaxLines, CTorihiki::kMinDiskSize);
    for (int i = 0; i < n; ++i) {
        std::unique_ptr<CTorihiki> line(new CTorihiki);
        line->Serialize(ar);
        // A line without a date never reaches the history.
        if (line->date.GetTime() != -1) lines.Add(line.release());
    }
    if (version >= 2) ar >> interestSum >> overpaymentRateCode >> loanId;
    version = 2;
}
