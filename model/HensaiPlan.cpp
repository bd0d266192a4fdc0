/*
 * Picks the small records out of a plan's text and carries repayment plans, CRecPay lines and
 * document entries to and from the archive. Each reader of a text record accepts one strict form,
 * and PlanFeeRecordsOf keeps the entries that one of them accepts. CHensaiPlan and CBunsho raise
 * their version on storing when a filled field needs it, and on reading that version tells which
 * fields follow. Both halves of a Serialize must therefore name the fields in the same order.
 */
#include "model/HensaiPlan.h"

#include "model/RecordList.h"

#include <algorithm>
#include <charconv>
#include <string>

// "202504=30000" gives key "202504=", with its equals sign, and fee 30000. Both outputs are set
// only on success.
bool ReadPlanFeeRecord(const std::string& entry, std::string& key, int& fee) {
    // "YYYYMM=" and one to ten digits: every int fee KeepLineFee writes; a figure beyond the int is
    // no record (from_chars refuses it).
    if (entry.size() < 8 || entry.size() > 7 + 10 || entry[6] != '=') return false;
    // Admits digits alone, so a minus sign, which from_chars would take, is refused here.
    for (size_t i = 0; i < entry.size(); ++i)
        if (i != 6 && (entry[i] < '0' || entry[i] > '9')) return false;
    int value = 0;
    const char* end = entry.data() + entry.size();
    const auto [at, ec] = std::from_chars(entry.data() + 7, end, value);
    if (ec != std::errc() || at != end) return false;
    key = entry.substr(0, 7);
    fee = value;
    return true;
}

// Reads "S", a month, ">" and a month, 14 characters in all. Months come out as year * 12 + month
// - 1, so "S202504>202507" gives 24303 and 24306, and their difference is the number of months
// moved.
bool ReadPlanMovedStart(const std::string& entry, int& builtStart, int& movedStart) {
    if (entry.size() != 14 || entry[0] != 'S' || entry[7] != '>') return false;
    for (size_t i = 1; i < entry.size(); ++i)
        if (i != 7 && (entry[i] < '0' || entry[i] > '9')) return false;
    // stoi cannot throw here: the loop above has let only digits through, and four of them fit an
    // int.
    auto ym = [&](size_t at) { return std::stoi(entry.substr(at, 4)) * 12 + std::stoi(entry.substr(at + 4, 2)) - 1; };
    builtStart = ym(1);
    movedStart = ym(8);
    return true;
}

// The form is tag, YYYYMM, "=" and one to ten digits: with tag 'B', "B202504=5000" gives ym 24303
// and figure 5000.
bool ReadPlanKeptMonth(const std::string& entry, char tag, int& ym, int& figure) {
    if (entry.size() < 9 || entry.size() > 8 + 10 || entry[0] != tag || entry[7] != '=') return false;
    for (size_t i = 1; i < entry.size(); ++i)
        if (i != 7 && (entry[i] < '0' || entry[i] > '9')) return false;
    const char* end = entry.data() + entry.size();
    // Writes straight into figure, before the month is checked: "B202513=1" returns false with
    // figure already 1 and ym untouched. Use the outputs only after true.
    const auto [at, ec] = std::from_chars(entry.data() + 8, end, figure);
    const int month = std::stoi(entry.substr(5, 2));
    if (ec != std::errc() || at != end || month < 1 || month > 12) return false;
    ym = std::stoi(entry.substr(1, 4)) * 12 + month - 1;
    return true;
}

CString PlanFeeRecordsOf(const CString& planText) {
    const std::string& text = planText.str();
    std::string kept;
    for (size_t at = 0; at < text.size();) {
        // Without a further ';' find gives npos, and min turns that into the end of the text, so a
        // last entry with no ';' is still read.
        const size_t end = std::min(text.find(';', at), text.size());
        const std::string entry = text.substr(at, end - at);
        std::string key;
        int fee = 0;
        int built = 0, moved = 0;
        int ym = 0, figure = 0;
        // Only whether a reader accepts the entry matters; the values are dropped and the entry is
        // kept as written, in its order. "202504=30000;abc;S202504>202507" becomes
        // "202504=30000;S202504>202507;".
        if (ReadPlanFeeRecord(entry, key, fee) || ReadPlanMovedStart(entry, built, moved) ||
            ReadPlanKeptMonth(entry, 'B', ym, figure) || ReadPlanKeptMonth(entry, 'F', ym, figure))
            kept += entry + ";";
        at = end + 1;
    }
    return kept.c_str();
}

IMPLEMENT_SERIAL(CHensaiPlan, CObject, 1)
IMPLEMENT_SERIAL(CRecPay, CObject, 1)
IMPLEMENT_SERIAL(CBunsho, CObject, 1)

void CHensaiPlan::CopyFrom(const CHensaiPlan& src) {
    if (&src == this) return;
    // The version goes along because GetWriteVersion starts from it, so the copy is stored in the
    // same form as its source.
    version = src.version;
    claimId = src.claimId;
    state = src.state;
    startYear = src.startYear;
    startMonth = src.startMonth;
    amount = src.amount;
    monthlyPayment = src.monthlyPayment;
    summerBonusPayment = src.summerBonusPayment;
    winterBonusPayment = src.winterBonusPayment;
    times = src.times;
    downPayment = src.downPayment;
    remittedByOffice = src.remittedByOffice;
    spareValue = src.spareValue;
    monthAmounts.Copy(src.monthAmounts);
    monthFlags.Copy(src.monthFlags);
    stateText = src.stateText;
    planText = src.planText;
    rate = src.rate;
    spare3a = src.spare3a;
    spare3b = src.spare3b;
    spare3c = src.spare3c;
}

// The version is only ever raised: a version 1 plan with a planText goes out as 2, while a version
// 3 plan stays 3 even with all its later fields empty.
BYTE CHensaiPlan::GetWriteVersion() const {
    BYTE v = version;
    // Never drop a filled field: the rate and the version-3 integers need 3, the texts need 2.
    if (rate != 0.0 || spare3a != 0 || spare3b != 0 || spare3c != 0) return 3;
    if ((!stateText.IsEmpty() || !planText.IsEmpty()) && v < 2) v = 2;
    return v;
}

void CHensaiPlan::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        version = GetWriteVersion();
        ar << version << claimId << state << startYear << startMonth << amount << monthlyPayment
           << summerBonusPayment << winterBonusPayment << times << downPayment << remittedByOffice << spareValue;
        INT_PTR n = monthAmounts.GetSize();
        // The count of amounts rules both loops; flags beyond it are not written.
        ar << (int)n;
        for (INT_PTR i = 0; i < n; ++i) ar << monthAmounts[i];
        // One flag per month; a month without a flag byte is written as 0.
        for (INT_PTR i = 0; i < n; ++i) ar << (BYTE)(i < monthFlags.GetSize() ? monthFlags[i] : 0);
        if (version > 1) ar << stateText << planText;
        if (version >= 3) ar << rate << spare3a << spare3b << spare3c;
        return;
    }
    ar >> version;
    // An unknown version is refused before anything else is read, since the layout behind it
    // cannot be known.
    if (version == 0 || version > 3) ar.ThrowGeneric();
    ar >> claimId >> state >> startYear >> startMonth >> amount >> monthlyPayment >> summerBonusPayment >>
        winterBonusPayment >> times >> downPayment >> remittedByOffice >> spareValue;
    monthAmounts.RemoveAll();
    monthFlags.RemoveAll();
    int n;
    ar >> n;
    if (n < 0) n = 0;  // stored negative counts stand for an empty plan
    // Each month takes five bytes, its flag being one of them, so 12 months need 60 bytes still to
    // come. Checked before SetSize, so that a damaged count cannot ask for a huge array; the wide
    // type keeps the product from overflowing.
    if (n > kMaxMonths || (ULONGLONG)n * 5 > ar.BytesLeft()) ar.ThrowGeneric();
    monthAmounts.SetSize(n);
    for (int i = 0; i < n; ++i) ar >> monthAmounts[i];
    monthFlags.SetSize(n);
    for (int i = 0; i < n; ++i) ar >> monthFlags[i];
    if (version > 1) ar >> stateText >> planText;
    if (version >= 3) {
        ar >> rate >> spare3a >> spare3b >> spare3c;
    } else {
        // A version 1 plan becomes version 2 once read, so its next save writes the two texts even
        // when they are empty.
        version = 2;
    }
}

void CRecPay::CopyFrom(const CRecPay& src) {
    if (&src == this) return;
    version = src.version;
    isIncome = src.isIncome;
    name = src.name;
    monthly = src.monthly;
    summerBonus = src.summerBonus;
    winterBonus = src.winterBonus;
}

void CRecPay::Serialize(CArchive& ar) {
    // The same call serves storing and reading, so adding or moving an argument changes the file's
    // layout.
    SerializeFields(ar, version, isIncome, name, monthly, summerBonus, winterBonus);
}

void CBunsho::CopyFrom(const CBunsho& src) {
    if (&src == this) return;
    version = src.version;
    madeOn.CopyFrom(src.madeOn);
    fileName = src.fileName;
    title = src.title;
    note = src.note;
}

void CBunsho::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // A filled note needs version 2. With an empty note the version stays as it was, and a
        // version 1 entry is written without the field.
        if (!note.IsEmpty()) version = 2;
        ar << version;
        madeOn.Serialize(ar);
        ar << fileName << title;
        if (version >= 2) ar << note;
        return;
    }
    ar >> version;
    madeOn.Serialize(ar);
    ar >> fileName >> title;
    // A version 1 entry has no note in the file, and the object's note is left as it was.
    if (version > 1) ar >> note;
}
