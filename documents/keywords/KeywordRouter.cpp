#include "documents/keywords/KeywordRouter.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/Amount.h"
#include "common/KeywordCatalogSource.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/keywords/KeywordCatalog.h"
#include "documents/keywords/KeywordFamilies.h"
#include "model/Cust.h"

int IKeywordFamilies::ReplaceUserKeyword(CReplaceDoc&, const CString&, CString&) { return 1; }
int IKeywordFamilies::ReplaceDebtorKeyword(CReplaceDoc&, const CString&, CString&, CCust*) { return 1; }
int IKeywordFamilies::ReplaceCreditorKeyword(CReplaceDoc&, const CString&, CString&, CCust*) { return 1; }
int IKeywordFamilies::ReplaceReportKeyword(CReplaceDoc&, const CString&, CString&) { return 1; }
int IKeywordFamilies::ReplaceHousingLoanCreditorKeyword(CReplaceDoc&, const CString&, CString&, CCust*) { return 1; }
int IKeywordFamilies::ReplaceDateKeyword(CReplaceDoc&, const CString&, CString&) { return 1; }
CString IKeywordFamilies::UserTitle() const { return CString(); }

namespace {

enum class Group { user, lawyer, scrivener, debtor, creditor, report, housingLoan, heir, date, rehabDebtor };

struct Prefix {
    const char* text;
    Group group;
};

// Order matters: the first prefix whose bytes match wins.
const Prefix kPrefixes[] = {
    {"利用者の", Group::user},        {"弁護士の", Group::lawyer},        {"司法書士の", Group::scrivener},
    {"債務者の", Group::debtor},      {"債権者の", Group::creditor},      {"一覧表の", Group::report},
    {"住特債権者の", Group::housingLoan}, {"相続人の", Group::heir},    {"日付の", Group::date},
    {"再生債務者の", Group::rehabDebtor},
};

class CCatalogSource : public IKeywordCatalogSource {
public:
    int GetEntryCount() const override { return kKeywordCatalogCount; }
    KeywordCatalogEntry GetEntry(int index) const override {
        if (index < 0 || index >= kKeywordCatalogCount) return {0, nullptr, 0};
        return KeywordCatalog[index];
    }
};

// Signed decimal as far as it goes; no digits give 0. Clamped so no overflow reaches an int.
int ReadArgument(const std::string& s) {
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    long long v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        if (v < 100000000000LL) v = v * 10 + (s[i] - '0');
    }
    if (negative) v = -v;
    if (v > 0x7fffffff) v = 0x7fffffff;
    if (v < -0x7fffffffLL) v = -0x7fffffffLL;
    return (int)v;
}

}  // namespace

CString HeirKeywordValue(const CCust* cust, const CString& field) {
    if (!cust) return CString();
    const CSuccessor& h = cust->Successor;
    const struct {
        const char* name;
        const CString* value;
    } table[] = {
        {"氏名", &h.name},     {"読み", &h.reading},   {"郵便番号", &h.postCode},      {"住所", &h.address},
        {"誕生日", &h.birthDate}, {"相続日", &h.inheritanceDate}, {"電話番号", &h.phone}, {"携帯電話", &h.mobile},
    };
    for (const auto& row : table) {
        if (field == row.name) return *row.value;
    }
    return CString();
}

bool EvaluateSzCall(const CString& call, CString& value, const CCust* cust) {
    value.Empty();
    const std::string& s = call.str();
    static const char kHead[] = "$SZ(";
    if (s.compare(0, sizeof kHead - 1, kHead) != 0) return true;
    std::vector<std::string> args(1);
    bool closed = false;
    for (size_t i = sizeof kHead - 1; i < s.size(); ++i) {
        char c = s[i];
        if (c == ' ') continue;
        if (c == ',') {
            args.emplace_back();
        } else if (c == ')') {
            closed = true;
            break;
        } else {
            args.back() += c;
        }
    }
    (void)closed;
    if (args.size() < 3) return false;
    int kind = ReadArgument(args[0]), n = ReadArgument(args[1]), field = ReadArgument(args[2]);
    if (!cust) return true;
    const CSeisanItem* item = nullptr;
    int count = 0;
    const auto& items = cust->Reschedule.liquidationItems;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        const CSeisanItem* it = items.GetAt(i);
        if ((it->kindCode & 0x0F) != (kind & 0x0F)) continue;
        if (count++ == n) {
            item = it;
            break;
        }
    }
    if (!item) return true;
    // Further strings 1 to 11 in their record order; 12 to 17 are not reachable by a call.
    const CString* further[] = {&item->Kouzo,    &item->HouseOwner, &item->LandPlace,   &item->Tiban,
                                &item->Timoku,   &item->Tiseki,     &item->LandOwner,   &item->MansionName,
                                &item->PartName, &item->LandMark,   &item->LandRight};
    if (field == 0) value = item->Name;
    else if (field == 1) value = FormatAmountInt(item->Price);
    else if (field == 2) value = FormatAmountInt(item->CleanupPrice);
    else if (field == 3) value = item->detail1;
    else if (field == 4) value = item->detail2;
    else if (field == 5) value = item->detail3;
    else if (field == 6) value = item->Yukamenseki;
    else if (field >= 7 && field <= 15) value = *further[field - 7];
    else if (field == 16 || field == 17) value = *further[9];
    else if (field == 18) value = *further[10];
    else value = "パラメータ不正";
    return true;
}

CKeywordRouter::CKeywordRouter(IKeywordFamilies* families) : m_families(families) {}

void CKeywordRouter::SetFamilies(IKeywordFamilies* families) { m_families = families; }

int CKeywordRouter::ResolveKeyword(CReplaceDoc& engine, const CString& keyword, CString& value, CCust* cust) {
    value.Empty();
    IKeywordFamilies& f = m_families ? *m_families : DefaultKeywordFamilies();
    const std::string& k = keyword.str();
    for (const Prefix& p : kPrefixes) {
        size_t len = std::strlen(p.text);
        if (k.compare(0, len, p.text) != 0) continue;
        CString field(k.substr(len));
        switch (p.group) {
            case Group::user: return f.ReplaceUserKeyword(engine, field, value);
            case Group::lawyer:
            case Group::scrivener: {
                int result = f.ReplaceUserKeyword(engine, field, value);
                if (f.UserTitle() != (p.group == Group::lawyer ? "弁護士" : "司法書士")) value.Empty();
                return result;
            }
            case Group::debtor:
            case Group::rehabDebtor: return f.ReplaceDebtorKeyword(engine, field, value, cust);
            case Group::creditor: return f.ReplaceCreditorKeyword(engine, field, value, cust);
            case Group::report: return f.ReplaceReportKeyword(engine, field, value);
            case Group::housingLoan: return f.ReplaceHousingLoanCreditorKeyword(engine, field, value, cust);
            case Group::heir: value = HeirKeywordValue(cust, field); return 1;
            case Group::date: return f.ReplaceDateKeyword(engine, field, value);
        }
    }
    return 1;
}

bool CKeywordRouter::EvaluateSzFunction(CReplaceDoc&, const CString& call, CString& value, CCust* cust) {
    return EvaluateSzCall(call, value, cust);
}

void InstallKeywordServices(CReplaceDoc& engine, IKeywordFamilies* families) {
    static CCatalogSource catalog;
    static CKeywordRouter router;
    router.SetFamilies(families);
    SetKeywordCatalogSource(&catalog);
    engine.SetResolver(&router);
}
