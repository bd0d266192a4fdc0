/*
 * Connects the keyword router to the functions that build the document tables. The router's writer
 * code selects a function, which gets the engine, field, value and case, and its TableResult
 * becomes the resolver's 0 or 1. Installation places one shared writers object in the keyword
 * families and then hands those families to the engine.
 */
#include "documents/tables/TableWriters.h"

#include "documents/keywords/KeywordFamilies.h"
#include "documents/keywords/KeywordRouter.h"
#include "documents/tables/BankruptcyAssets.h"
#include "documents/tables/BankruptcyClaims.h"
#include "documents/tables/DebtLists.h"
#include "documents/tables/DebtorReports.h"
#include "documents/tables/DisposableIncome.h"
#include "documents/tables/GuarantorTables.h"
#include "documents/tables/HouseholdBudget.h"
#include "documents/tables/LiquidationTables.h"
#include "documents/tables/ProposalLists.h"
#include "documents/tables/RehabTables.h"
#include "documents/tables/TrusteeInventory.h"
#include "documents/tables/TrusteeLists.h"

bool IsFinancialInstitution(const CString& name) {
    // A word counts anywhere in the name, so a branch or a company form around it does not matter.
    static const char* const kWords[] = {"銀行", "信用金庫", "JAバンク", "保証協会", "債権回収", "基金協会", "金融公庫"};
    for (const char* word : kWords)
        if (name.Find(word) >= 0) return true;
    return false;
}

// A new DebtorWriter code needs its own case here, otherwise it falls to the base class. Of these
// writers, only the creditor list also receives masters.
int CTableWriters::Write(DebtorWriter writer, CReplaceDoc& engine, const CString& field, CString& value, CCust* cust) {
    switch (writer) {
        case DebtorWriter::creditorList: return ToResolverResult(WriteCreditorList(engine, field, value, cust, masters));
        case DebtorWriter::guarantorTable: return ToResolverResult(WriteGuarantorTable(engine, field, value, cust));
        case DebtorWriter::liquidationValueTable:
            return ToResolverResult(WriteLiquidationValueTable(engine, field, value, cust));
        case DebtorWriter::rehabTables: return ToResolverResult(WriteRehabTables(engine, field, value, cust));
        case DebtorWriter::settlementProposalList:
            return ToResolverResult(WriteSettlementProposalList(engine, field, value, cust));
        case DebtorWriter::disposableIncome: return ToResolverResult(WriteDisposableIncome(engine, field, value, cust));
        case DebtorWriter::householdBudget: return ToResolverResult(WriteHouseholdBudget(engine, field, value, cust));
        case DebtorWriter::bankruptcyAsset:
            return ToResolverResult(ReplaceBankruptcyAssetKeyword(engine, field, value, cust));
        case DebtorWriter::bankruptcyClaim:
            return ToResolverResult(ReplaceBankruptcyClaimKeyword(engine, field, value, cust));
        case DebtorWriter::trusteeCreditorList:
            return ToResolverResult(WriteTrusteeCreditorList(engine, field, value, cust));
        case DebtorWriter::trusteeInventory:
            return ToResolverResult(WriteTrusteeInventory(engine, field, value, cust));
        case DebtorWriter::repaymentProposalList:
            return ToResolverResult(WriteRepaymentProposalList(engine, field, value, cust));
        // The qualified call runs the base version directly; an unqualified one would dispatch
        // back to this method and recurse without end.
        default: return IDebtorWriters::Write(writer, engine, field, value, cust);
    }
}

// The leading :: picks the free function; without it the method would call itself.
bool CTableWriters::IsFinancialInstitution(const CString& formalName) { return ::IsFinancialInstitution(formalName); }

int CTableWriters::WriteReport(CReplaceDoc& engine, const CString& field, CString& value) {
    return ToResolverResult(ReplaceReportKeyword(engine, field, value));
}

void InstallTableWriters(CReplaceDoc& engine, CKeywordFamilies* families) {
    // Static, because the families keep only a pointer to it; all engines installed this way share
    // the object and its masters.
    static CTableWriters writers;
    CKeywordFamilies& f = families ? *families : DefaultKeywordFamilies();
    // Set before the services are installed, so that they receive families that already have their
    // writers.
    f.debtorWriters = &writers;
    InstallKeywordServices(engine, &f);
}
