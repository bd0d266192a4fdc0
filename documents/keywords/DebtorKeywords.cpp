/*
 * Resolves debtor fields in two passes. The field first runs through the ordered kHandOvers rules,
 * which pass it to a table writer through IDebtorWriters; if no rule settles it, the resolvers for
 * the case's own data are asked in turn until one knows the name. The result code travels back
 * unchanged, 0 for a finished table and 1 for plain text, and some rules use it to decide whether
 * the search goes on.
 */
#include "documents/keywords/DebtorKeywords.h"

#include <cstring>
#include <string>

#include "documents/keywords/BankruptcyKeywords.h"
#include "documents/keywords/ClaimKeywords.h"
#include "documents/keywords/FeeKeywords.h"
#include "documents/keywords/PersonalKeywords.h"
#include "documents/keywords/PlanKeywords.h"
#include "documents/keywords/RehabClaimKeywords.h"
#include "documents/keywords/UserList.h"
#include "model/Cust.h"

// The lambda calls IsFinancialInstitution through this, so a derived class that overrides only
// that test also changes the lists written here. Other writers answer 1 and leave value as it was.
int IDebtorWriters::Write(DebtorWriter writer, CReplaceDoc& engine, const CString& field, CString& value, CCust* cust) {
    if (writer == DebtorWriter::trusteeDate) return ReplaceTrusteeDateKeyword(field, value, cust);
    if (writer == DebtorWriter::userCreditorList)
        return WriteUserCreditorList(engine, field, value, cust,
                                     [this](const CString& name) { return IsFinancialInstitution(name); });
    return 1;
}

bool IDebtorWriters::IsFinancialInstitution(const CString&) { return false; }

int IDebtorWriters::WriteReport(CReplaceDoc&, const CString&, CString&) { return 1; }

namespace {

// Whether the field must start with the rule's text or equal it.
enum class Match { begins, is };
// Whether the writer's answer is final in any case, or only when it is a finished table.
enum class After { returnResult, returnIfTable };

// The rules below are filled in by position, so the order of these members must not change.
struct Rule {
    Match match;
    const char* text;
    DebtorWriter writer;
    bool passRest;  // hand on the field less the tested prefix
    After after;
};

// The order matters: the first rule that holds decides (the list writers go on when they answer
// anything but a table).
const Rule kHandOvers[] = {
    {Match::begins, "再生", DebtorWriter::rehabTables, false, After::returnResult},
    {Match::begins, "住特", DebtorWriter::rehabTables, false, After::returnResult},
    {Match::begins, "別除", DebtorWriter::rehabTables, false, After::returnResult},
    {Match::begins, "破産財産", DebtorWriter::bankruptcyAsset, false, After::returnResult},
    {Match::begins, "破産債権", DebtorWriter::bankruptcyClaim, false, After::returnResult},
    {Match::begins, "管財債権一覧表の", DebtorWriter::trusteeCreditorList, true, After::returnResult},
    {Match::begins, "管財財産の", DebtorWriter::trusteeInventory, true, After::returnResult},
    {Match::begins, "管財の", DebtorWriter::trusteeDate, false, After::returnResult},
    {Match::is, "保証人表１", DebtorWriter::guarantorTable, false, After::returnResult},
    {Match::is, "保証人一覧", DebtorWriter::guarantorTable, false, After::returnResult},
    {Match::is, "清算価値", DebtorWriter::liquidationValueTable, false, After::returnResult},
    {Match::is, "清算価１", DebtorWriter::liquidationValueTable, false, After::returnResult},
    {Match::is, "清算価２", DebtorWriter::liquidationValueTable, false, After::returnResult},
    {Match::is, "清算価３", DebtorWriter::liquidationValueTable, false, After::returnResult},
    {Match::is, "清算価４", DebtorWriter::liquidationValueTable, false, After::returnResult},
    {Match::is, "清算価５", DebtorWriter::liquidationValueTable, false, After::returnResult},
    {Match::begins, "債権者一覧ユーザー定義", DebtorWriter::userCreditorList, false, After::returnIfTable},
    {Match::begins, "債務一覧", DebtorWriter::creditorList, false, After::returnIfTable},
    {Match::begins, "債権者一覧表", DebtorWriter::creditorList, false, After::returnIfTable},
    {Match::is, "債権者名簿訂正", DebtorWriter::creditorList, false, After::returnIfTable},
    {Match::is, "債権者一覧簡易", DebtorWriter::creditorList, false, After::returnIfTable},
    // Fields of the case's own families that are tables of other writers.
    {Match::begins, "和解案一覧表", DebtorWriter::settlementProposalList, false, After::returnResult},
    {Match::begins, "弁済案一覧表", DebtorWriter::repaymentProposalList, false, After::returnResult},
    {Match::begins, "家計収支", DebtorWriter::householdBudget, false, After::returnResult},
    {Match::is, "家計状況", DebtorWriter::householdBudget, false, After::returnResult},
    {Match::begins, "可処分所得", DebtorWriter::disposableIncome, false, After::returnResult},
};

}  // namespace

// The rules run before the check for a null cust, so writers can be called without a case; the
// resolvers after the check take it by reference and need one.
int ReplaceDebtorKeyword(CReplaceDoc& engine, const CString& field, CString& value, CCust* cust,
                         IDebtorWriters* writers, ICreditorMasters* masters) {
    // One shared instance is enough, as the base class holds no data.
    static IDebtorWriters stubs;
    IDebtorWriters& w = writers ? *writers : stubs;
    const std::string& f = field.str();
    for (const Rule& r : kHandOvers) {
        size_t len = std::strlen(r.text);
        // Lengths are in bytes on both sides. A field shorter than the prefix compares unequal, so
        // it needs no check of its own.
        bool holds = r.match == Match::is ? f == r.text : f.compare(0, len, r.text) == 0;
        if (!holds) continue;
        // For a rule with passRest, 管財財産の followed by a name hands on the name alone; the other
        // writers get the whole field and can tell their variants apart by it.
        CString passed = r.passRest ? CString(f.substr(len)) : field;
        int result = w.Write(r.writer, engine, passed, value, cust);
        // A list writer that answers 1 has made no table, so the field goes on to the later rules
        // and then to the case's own fields.
        if (r.after == After::returnResult || result == 0) return result;
    }
    // The case's own fields; those of families not built yet stay empty.
    if (!cust) return 1;
    int result = 1;
    // These resolvers give plain text only, so the answer is 1 whichever of them knows the field;
    // the first that does stops the search.
    if (ReplacePersonalKeyword(field, value, *cust) || ReplaceClaimKeyword(engine, field, value, *cust) ||
        ReplaceBankruptcyCaseKeyword(field, value, *cust, masters))
        return 1;
    // These may also write a table, so the one that knows the field reports through result which
    // it was.
    if (ReplaceDebtItemKeyword(engine, field, value, *cust, result) ||
        ReplaceRehabClaimKeyword(engine, field, value, *cust, result) ||
        ReplacePlanKeyword(engine, field, value, *cust, result) ||
        ReplaceBillingKeyword(engine, field, value, *cust, result))
        return result;
    // The last resolver; its answer is not needed, because a known and an unknown field both end
    // as plain text.
    ReplaceCostKeyword(field, value, *cust);
    return 1;
}
