// The 債務者の (and 再生債務者の) keywords: one ordered series of tests of the field, which either
// answers it or hands it to a table writer or sub-resolver.
#pragma once

#include "core/String.h"

class CCust;
class CReplaceDoc;
class ICreditorMasters;

// The table writers and sub-resolvers that debtor fields are handed to.
enum class DebtorWriter {
    rehabTables,
    bankruptcyAsset,
    bankruptcyClaim,
    trusteeCreditorList,
    trusteeInventory,
    trusteeDate,
    guarantorTable,
    liquidationValueTable,
    userCreditorList,
    creditorList,
    settlementProposalList,
    repaymentProposalList,
    householdBudget,
    disposableIncome,
};

// Writers not installed answer 1 and leave the value empty, so their keywords vanish. The
// trustee dates and the user-defined lists are answered here; a real set of writers hands them to
// this base.
class IDebtorWriters {
public:
    virtual ~IDebtorWriters() = default;
    virtual int Write(DebtorWriter writer, CReplaceDoc& engine, const CString& field, CString& value, CCust* cust);
    // Whether a formal name is a financial institution; none is until the court-list writers land.
    virtual bool IsFinancialInstitution(const CString& formalName);
    // The reports over all debtors (the field after 一覧表の): 1 and the value empty until they land.
    virtual int WriteReport(CReplaceDoc& engine, const CString& field, CString& value);
};

// field: the keyword less its group prefix. 1 plain text, 0 a finished table; the writers'
// results are passed on. writers may be null (the base writers); masters null: the master lists.
int ReplaceDebtorKeyword(CReplaceDoc& engine, const CString& field, CString& value, CCust* cust,
                         IDebtorWriters* writers, ICreditorMasters* masters = nullptr);
