/*
 * Computes the yearly living costs of each person in a household and, from them, the disposable
 * income of a case. Four CSV tables are read into a CLifeCost. An address is split into prefecture
 * and remainder, matched to a region row, and, where municipalities merged, resolved through the
 * former ones. The class found there selects the column in the age, family and job tables. Results
 * gather in a separate vector and reach the persons only after the last check has passed, so a
 * stopped computation leaves their figures alone.
 */
#include "workflows/rehabilitation/LifeCost.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "common/Csv.h"
#include "common/EraDate.h"
#include "common/Prefecture.h"
#include "core/File.h"
#include "masters/ListFile.h"
#include "masters/SmallLists.h"
#include "model/AppServices.h"

namespace {

const char kNoMatch[] = "該当するものはありません";
// In the municipality column this text marks the row that stands for the rest of its prefecture.
const char kNotApplicable[] = "該当無し";

void Tell(const CAsker& ask, const CString& text) { RehabAsk(ask, text, MB_OK | MB_ICONEXCLAMATION); }

// Compares bytes, after the length check that keeps memcmp inside the text. An empty prefix
// matches any text, so callers that must not match on a blank name test for it first.
bool StartsWith(const CString& text, const CString& prefix) {
    return text.GetLength() >= prefix.GetLength() &&
           memcmp(text.GetString(), prefix.GetString(), (size_t)prefix.GetLength()) == 0;
}

// The leading decimal digits after an optional sign; 0 without digits; bounded to the int range.
int ReadInt(const CString& field) {
    const char* p = field.GetString();
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    LONGLONG v = 0;
    while (*p >= '0' && *p <= '9') {
        v = v * 10 + (*p++ - '0');
        // Capping at every digit keeps v * 10 far inside 64 bits however long the field is. "12a"
        // reads as 12, and a field of twenty nines as INT_MAX.
        if (v > INT_MAX) v = INT_MAX;
    }
    return (int)(negative ? -v : v);
}

// NotOpened also covers a file that is too large or fails while being read, and makes Load stop.
// After LinesMissed the rows already parsed stay in use and Load goes on to the next file.
enum class ReadResult { NotOpened, Whole, LinesMissed };

// Reads one table file into rows with parse(line).
template <class Parse>
ReadResult ReadTable(const CString& folder, const char* name, const char* openMessage, const CAsker& ask, Parse parse) {
    CFile file;
    CFileException e;
    if (!file.Open(masters::JoinFolder(folder, name), CFile::modeRead | CFile::shareDenyNone, &e)) {
        Tell(ask, openMessage);
        return ReadResult::NotOpened;
    }
    const ULONGLONG length = file.GetLength();
    // Tested before the buffer is allocated; the limit also keeps the length within the UINT that
    // Read takes.
    if (length > (ULONGLONG)CLifeCost::kMaxFileBytes) {
        Tell(ask, CString(name) + "が大きすぎるため読めません");
        return ReadResult::NotOpened;
    }
    std::string data((size_t)length, '\0');
    try {
        if (length && file.Read(data.data(), (UINT)length) != (UINT)length) data.resize(0);
    } catch (const CException& ex) {
        Tell(ask, ex.GetErrorMessage());
        return ReadResult::NotOpened;
    }
    bool whole = true;
    int lineNo = 0, rows = 0;
    size_t pos = 0;
    while (pos < data.size()) {
        size_t end = data.find('\n', pos);
        const size_t next = end == std::string::npos ? data.size() : end + 1;
        // A last line without a line end runs to the end of the data and is read like the others.
        if (end == std::string::npos) end = data.size();
        ++lineNo;
        std::string line = data.substr(pos, end - pos);
        pos = next;
        // Dropped before the length test, so a CR LF pair counts as one byte: 1022 bytes of text
        // pass and 1023 are refused.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Counted with its line end as one byte.
        if ((LONGLONG)line.size() + 1 > CLifeCost::kMaxLineBytes) {
            CString text;
            text.Format("%sの%d行目が長すぎるため読めません", name, lineNo);
            Tell(ask, text);
            whole = false;
            continue;
        }
        if (line.empty()) continue;
        // Blank and overlong lines were skipped above and do not count here, though they do count
        // in lineNo, so a message names the line as an editor numbers it. The rows up to the limit
        // remain loaded.
        if (++rows > CLifeCost::kMaxRows) {
            Tell(ask, CString(name) + "の行が多すぎます");
            return ReadResult::LinesMissed;
        }
        parse(CString(line.c_str()));
    }
    return whole ? ReadResult::Whole : ReadResult::LinesMissed;
}

template <class Row>
void ParseCostRow(const CString& line, std::vector<Row>& rows) {
    CCsvLineParser parser;
    Row row;
    // The first call hands the parser the line, and the calls with nullptr continue in it. The
    // fields must therefore be taken in file order: the key, then the amounts for classes 1 to 6.
    row.key = ReadInt(parser.Next(line, ",\r"));
    for (int& a : row.amounts) a = ReadInt(parser.Next(nullptr, ",\r"));
    rows.push_back(row);
}

// The address must begin with the prefecture: "東京都千代田区" gives "東京都" and "千代田区". On failure the two
// outputs are left untouched and the message has already been shown, so callers just return 0.
bool SplitPrefecture(const CString& address, CString& prefecture, CString& rest, const CAsker& ask) {
    for (int i = 0; i < PrefectureCount(); ++i) {
        const CString name = PrefectureName(i);
        if (!name.IsEmpty() && StartsWith(address, name)) {
            prefecture = name;
            rest = address.Mid(name.GetLength());
            return true;
        }
    }
    Tell(ask, "住所に都道府県名が含まれていません");
    return false;
}

enum class Kind { Region, Winter, Housing };

// The first match in file order wins. A 該当無し row accepts any remainder, so it has to stand after
// the named municipalities of its prefecture or it would hide them. The pointer refers into
// costs.kubun and holds only until that table is reloaded or cleared.
const CKubunCost* FindRow(const CLifeCost& costs, const CString& prefecture, const CString& rest) {
    for (const CKubunCost& row : costs.kubun) {
        if (row.prefecture != prefecture) continue;
        if (StartsWith(rest, row.municipality) || row.municipality == kNotApplicable) return &row;
    }
    return nullptr;
}

int Lookup(CLifeCost& costs, const CString& address, int size, Kind kind, const CAsker& ask) {
    // Must come before FindRow, because loading replaces the rows that the returned pointer refers
    // to.
    costs.EnsureLoaded(ask);
    CString prefecture, rest;
    if (!SplitPrefecture(address, prefecture, rest, ask)) return 0;
    const CKubunCost* row = FindRow(costs, prefecture, rest);
    if (!row) {
        // A missing region class stays silent here because ComputeCosts reports it itself,
        // together with the address.
        if (kind != Kind::Region) Tell(ask, kNoMatch);
        return 0;
    }
    if (size < 1) size = 1;
    switch (kind) {
        case Kind::Region: return row->regionClass;
        case Kind::Winter: return row->winter[std::min(size, 4) - 1];
        // The two tables group households differently: five persons read winter[3] (four or more)
        // but housing[1] (two to six). Sizes below 1 were raised to 1 above, so no index is
        // negative.
        case Kind::Housing: return row->housing[size == 1 ? 0 : size <= 6 ? 1 : 2];
    }
    return 0;
}

// Looks for a merger whose present municipality begins the remainder of the address, then looks up
// the value of each former municipality. If these agree, no question is needed; if not, an earlier
// answer for the same address or a new one decides. Without a merger list, a matching merger or an
// answer, the address is looked up as it stands.
int Resolve(CResche& r, CLifeCost& costs, const CString& address, int size, Kind kind, const CRehabEnv& env) {
    CString prefecture, rest;
    if (!SplitPrefecture(address, prefecture, rest, env.ask)) return 0;
    CGappeiList* mergers = env.mergers;
    if (mergers && mergers->List().IsEmpty()) {
        mergers->Load();
        // Only the region lookup reports the missing list; ComputeCosts asks for the region first,
        // so the winter and housing lookups that follow do not repeat the message.
        if (mergers->List().IsEmpty() && kind == Kind::Region)
            Tell(env.ask, "Gappei.csvが読めませんでした。\n補助メニューのオプション・全般・フォルダを確認ください。");
    }
    for (INT_PTR g = 0; mergers && g < mergers->List().GetSize(); ++g) {
        const CGappei& merger = *mergers->List()[g];
        // A blank municipality is excluded because as a prefix it would match every address in the
        // prefecture.
        if (merger.prefecture != prefecture || merger.municipality.IsEmpty() || !StartsWith(rest, merger.municipality))
            continue;
        const INT_PTR count = merger.merged.GetSize();
        std::vector<CString> keys;
        std::vector<int> values;
        for (INT_PTR k = 0; k < count; ++k) {
            const CString& name = merger.merged[k];
            // A former municipality may have belonged to another prefecture than the merged one. A
            // name that already starts with 長野県 is kept as it is, so that it is found among the
            // rows of that prefecture.
            keys.push_back(StartsWith(name, "長野県") ? name : prefecture + name);
            values.push_back(Lookup(costs, keys.back(), size, kind, env.ask));
        }
        // With fewer than two former municipalities, or equal values, the choice would change
        // nothing. The comparison is per kind, so the region may need no question while the
        // housing standard does.
        if (count < 2 || std::all_of(values.begin(), values.end(), [&](int v) { return v == values[0]; }))
            return values.empty() ? 0 : values[0];
        // regionClass holds the index of the chosen former municipality, not a class from 1 to 6.
        // The range test guards the access to values. One address is remembered at a time,
        // compared by its exact text, and a choice for another address replaces it.
        if (r.regionKey == address && r.regionClass >= 0 && r.regionClass < (int)count) return values[(size_t)r.regionClass];
        const int chosen = env.chooseCity ? env.chooseCity(merger.merged, rest) : -1;
        // Cancelling stores nothing, and the search goes on with the next matching merger.
        if (chosen < 0 || chosen >= (int)count) continue;
        r.regionKey = address;
        r.regionFormerName = merger.merged[chosen];
        r.regionClass = chosen;
        return values[(size_t)chosen];
    }
    return Lookup(costs, address, size, kind, env.ask);
}

// The outputs of one person, committed only when every person is done.
struct PersonCosts {
    int region = 0, personal = 0, household = 0, winter = 0, housing = 0, job = 0, total = 0;
};

// Works through the list in order: region class, personal cost by age, household costs for the
// head of each household, and the job cost for the debtor. It writes to out but not to the
// persons; a merger choice made on the way is still remembered in r. False for an empty list comes
// without a message.
bool ComputeCosts(CResche& r, int year, int income, CLifeCost& costs, const CRehabEnv& env,
                  std::vector<PersonCosts>& out) {
    const INT_PTR n = r.persons.GetSize();
    out.assign((size_t)n, PersonCosts());
    if (n == 0) return false;
    for (INT_PTR i = 0; i < n; ++i) {
        const CPerson& p = *r.persons[i];
        PersonCosts& o = out[(size_t)i];
        const bool apart = i > 0 && p.Bekkyo != 0;
        const int age = AgeOnApril1(p.Birthday, year);
        // Whoever shares the debtor's home is classed by the debtor's address, whatever their own
        // entry says.
        const CString& where = apart ? p.Address : r.persons[0]->Address;
        o.region = ResolveRegionClass(r, costs, where, env);
        if (o.region < 1 || o.region > 6) {
            Tell(env.ask, "住所から生活費の地域区分が見つからないため計算できません\n" + where);
            return false;
        }
        bool found = false;
        // Searched from the end, so the rows must be in ascending order of lowest age. With keys
        // 0, 3 and 6, an age of 4 stops at the row for 3. When no row fits, the message is shown
        // and the computation goes on with a personal cost of 0.
        for (auto row = costs.person.rbegin(); row != costs.person.rend(); ++row)
            if (row->key <= age) {
                o.personal = row->ForClass(o.region);
                found = true;
                break;
            }
        if (!found) Tell(env.ask, "該当する年齢はありません");
        LONGLONG total = o.personal;
        if (i == 0 || apart) {
            int members = 1;
            // Counts this person and those directly following until the next one living apart, so
            // the order of the list matters. Debtor, spouse at home, child apart gives 2 for the
            // debtor and 1 for the child.
            for (INT_PTR k = i + 1; k < n && r.persons[k]->Bekkyo == 0; ++k) ++members;
            // Rows are taken by position, not by key, and households of four or more share the
            // fourth; the size check keeps a short file from being read past its end.
            const size_t familyRow = (size_t)std::min(members, 4);
            if (costs.family.size() < familyRow) {
                Tell(env.ask, "FamilyCost.csvの行が足りないため計算できません");
                return false;
            }
            o.household = costs.family[familyRow - 1].ForClass(o.region);
            o.winter = ResolveWinterCost(r, costs, p.Address, members, env);
            o.housing = ResolveHousingCost(r, costs, p.Address, members, env);
            // o.housing keeps the full standard, which is stored as YachinInLaw; only the reduced
            // h enters the total.
            int h = o.housing;
            if (p.HaveHouse == 0)
                h = std::min(o.housing, p.YachinAsRent);
            else if (p.LostHouse == 0)
                h = std::min(o.housing, p.YachinAsLoan);
            total += (LONGLONG)o.household + o.winter + h;
        }
        if (i == 0) {
            // Also by position: 1,999,999 uses the first row and 2,000,000 the third.
            const size_t jobRow = income < 2000000 ? 1 : 3;
            if (costs.job.size() < jobRow) {
                Tell(env.ask, "JobCost.csvの行が足りないため計算できません");
                return false;
            }
            o.job = costs.job[jobRow - 1].ForClass(o.region);
            total += o.job;
        }
        if (total < INT_MIN || total > INT_MAX) {
            Tell(env.ask, "金額が大きすぎるため計算できません");
            return false;
        }
        o.total = (int)total;
    }
    return true;
}

// Entry i of out belongs to person i, so the list must not have changed since ComputeCosts.
// Persons who head no household have their household, winter and housing figures reset to 0.
void CommitCosts(CResche& r, const std::vector<PersonCosts>& out) {
    for (size_t i = 0; i < out.size(); ++i) {
        CPerson& p = *r.persons[(INT_PTR)i];
        const PersonCosts& o = out[i];
        p.Kubun = o.region;
        p.CostPerson = o.personal;
        p.CostFamily = o.household;
        p.CostHeater = o.winter;
        p.YachinInLaw = o.housing;
        p.CostJob = o.job;
        p.CostSum = o.total;
    }
}

}  // namespace

// Each table is emptied just before its own file is read. When a file stops the reading, the
// tables after it therefore keep what they held before the call.
bool CLifeCost::Load(const CString& folder, const CAsker& ask) {
    const char* const tail = "が読めませんでした。\n補助メニューのオプション・全般・フォルダを確認ください。";
    bool whole = true;
    kubun.clear();
    const ReadResult regions = ReadTable(folder, "KubunCost.csv",
                   "KubunCost.csvが読めませんでした。\n補助メニューのオプション・オプション・全般・フォルダを確認ください。", ask,
                   [this](const CString& line) {
                       CCsvLineParser parser;
                       CKubunCost row;
                       row.prefecture = parser.Next(line, ",\r");
                       row.municipality = parser.Next(nullptr, ",\r");
                       row.regionClass = ReadInt(parser.Next(nullptr, ",\r"));
                       // Three housing columns come before the four winter ones in the file;
                       // swapping these loops would mix up the standards without any error.
                       for (int& h : row.housing) h = ReadInt(parser.Next(nullptr, ",\r"));
                       for (int& w : row.winter) w = ReadInt(parser.Next(nullptr, ",\r"));
                       kubun.push_back(row);
                   });
    if (regions == ReadResult::NotOpened) return false;
    if (regions == ReadResult::LinesMissed) whole = false;
    struct Table {
        const char* name;
        std::function<void(const CString&)> parse;
        std::function<void()> clear;
    };
    const Table tables[] = {
        {"PersonCost.csv", [this](const CString& l) { ParseCostRow(l, person); }, [this] { person.clear(); }},
        {"FamilyCost.csv", [this](const CString& l) { ParseCostRow(l, family); }, [this] { family.clear(); }},
        {"JobCost.csv", [this](const CString& l) { ParseCostRow(l, job); }, [this] { job.clear(); }},
    };
    for (const Table& t : tables) {
        t.clear();
        const CString message = CString(t.name) + tail;
        const ReadResult read = ReadTable(folder, t.name, message, ask, t.parse);
        if (read == ReadResult::NotOpened) return false;
        if (read == ReadResult::LinesMissed) whole = false;
    }
    return whole;
}

bool CLifeCost::IsComplete() const { return !kubun.empty() && !person.empty() && !family.empty() && !job.empty(); }

// The result of Load is not passed on: if the files cannot be read, the lookups simply find no
// row.
void CLifeCost::EnsureLoaded(const CAsker& ask) {
    if (!IsComplete() && !holdLoaded) Load(AppFolders().otherFolder, ask);
}

void CLifeCost::Clear() {
    kubun.clear();
    person.clear();
    family.clear();
    job.clear();
}

CLifeCost& LifeCost() {
    static CLifeCost costs;
    return costs;
}

int LookupRegionClass(CLifeCost& costs, const CString& address, const CAsker& ask) {
    return Lookup(costs, address, 1, Kind::Region, ask);
}
int LookupWinterCost(CLifeCost& costs, const CString& address, int householdSize, const CAsker& ask) {
    return Lookup(costs, address, householdSize, Kind::Winter, ask);
}
int LookupHousingCost(CLifeCost& costs, const CString& address, int householdSize, const CAsker& ask) {
    return Lookup(costs, address, householdSize, Kind::Housing, ask);
}

int ResolveRegionClass(CResche& r, CLifeCost& costs, const CString& address, const CRehabEnv& env) {
    return Resolve(r, costs, address, 1, Kind::Region, env);
}
int ResolveWinterCost(CResche& r, CLifeCost& costs, const CString& address, int householdSize, const CRehabEnv& env) {
    return Resolve(r, costs, address, householdSize, Kind::Winter, env);
}
int ResolveHousingCost(CResche& r, CLifeCost& costs, const CString& address, int householdSize, const CRehabEnv& env) {
    return Resolve(r, costs, address, householdSize, Kind::Housing, env);
}

// 1 April itself still counts for its own year: 1 April 2020 gives 2020, and 2 April 2020 gives
// 2021.
int ReferenceYear(const CDate& d) {
    if (d.GetYear() == 0) return 0;
    return d.GetYear() + ((d.GetMonth() > 4 || (d.GetMonth() == 4 && d.GetDay() > 1)) ? 1 : 0);
}

bool IsPetitionYear(int year) {
    return year >= 1970 && year <= 2100;
}

bool ComputeLivingCosts(CResche& r, int referenceYear, int yearlyIncome, CLifeCost& costs, const CRehabEnv& env) {
    std::vector<PersonCosts> out;
    if (!ComputeCosts(r, referenceYear, yearlyIncome, costs, env, out)) return false;
    CommitCosts(r, out);
    return true;
}

bool ComputeDisposableIncome(CCust& cust, const char* petitionDate, CLifeCost& costs, const CRehabEnv& env) {
    CResche& r = cust.Reschedule;
    if (!costs.IsComplete()) costs.Load(AppFolders().otherFolder, env.ask);

    // The debtor's entry follows the case; restored when the computation stops.
    const bool added = r.persons.IsEmpty();
    // ComputeCosts needs a first entry to act as the debtor, so an empty list gets one for the
    // time being.
    if (added) r.persons.Add(new CPerson);
    CPerson& debtor = *r.persons[0];
    CPerson before;
    before.CopyFrom(debtor);
    // Every return with false from here on must call this first, since the debtor's entry is
    // changed before the date and the figures have been checked.
    auto restore = [&] {
        if (added)
            r.persons.DeleteAt(0);
        else
            debtor.CopyFrom(before);
    };
    debtor.Name = cust.Name;
    debtor.Bekkyo = 0;
    CDate birth;
    // An unreadable date of birth leaves the one already in the entry; likewise an address already
    // entered there takes precedence over the case's.
    if (ReadStoredDate(cust.Birthday, birth)) debtor.Birthday = birth;
    debtor.Relation = "本人";
    if (debtor.Address.IsEmpty()) debtor.Address = cust.Address1;

    CDate petition;
    // The petition date is the one typed on the page: a day no month has is no date to count from.
    if (!ReadTypedDate(petitionDate, petition) || !IsPetitionYear(petition.GetYear())) {
        Tell(env.ask, "日付の指定が不正です");
        restore();
        return false;
    }
    const int year = ReferenceYear(petition);
    // The average of the two years, before any deduction, chooses the job-cost row.
    const int income = r.IncomeTwoYear / 2;
    std::vector<PersonCosts> out;
    // The tables were loaded above, whatever came of it: the lookups do not read them again.
    struct Hold {
        CLifeCost& c;
        bool was;
        // The destructor puts the former value back on every way out, so a later lookup may try
        // the files again.
        ~Hold() { c.holdLoaded = was; }
    } hold{costs, costs.holdLoaded};
    costs.holdLoaded = true;
    if (!ComputeCosts(r, year, income, costs, env, out)) {
        restore();
        return false;
    }
    LONGLONG living = 0;
    for (const PersonCosts& o : out) living += o.total;
    const LONGLONG disposable =
        ((LONGLONG)r.IncomeTwoYear - r.InsureTax - r.CityTax - r.IncomeTax) / 2 - living;
    // The doubled figure is tested because TotalPay stores it; if that fits, Payable does too. Net
    // income of 3,300,000 less living costs of 2,100,000 gives 1,200,000 and a plan minimum of
    // 2,400,000. A negative result is accepted.
    if (living > INT_MAX || living < INT_MIN || 2 * disposable > INT_MAX || 2 * disposable < INT_MIN) {
        Tell(env.ask, "金額が大きすぎるため計算できません");
        restore();
        return false;
    }
    // The first lasting change to the costs and totals, placed after the last check that can fail.
    CommitCosts(r, out);
    r.flags |= CResche::kIncomeComputed;
    r.TotalCost = (int)living;
    r.Payable = (int)disposable;
    r.TotalPay = (int)(2 * disposable);
    cust.SetModified();
    return true;
}
