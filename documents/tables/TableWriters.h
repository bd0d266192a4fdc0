// The document tables' writers behind the debtor keywords: the creditor and debt lists, the
// guarantor tables and the liquidation-value tables, and the financial-institution test.
#pragma once

#include "core/String.h"
#include "documents/keywords/DebtorKeywords.h"

class CKeywordFamilies;
class CReplaceDoc;
class ICreditorMasters;

// True when the name holds 銀行, 信用金庫, JAバンク, 保証協会, 債権回収, 基金協会 or 金融公庫 (whole
// characters; "JAバンク" with half-width letters only).
bool IsFinancialInstitution(const CString& name);

class CTableWriters : public IDebtorWriters {
public:
    int Write(DebtorWriter writer, CReplaceDoc& engine, const CString& field, CString& value, CCust* cust) override;
    bool IsFinancialInstitution(const CString& formalName) override;
    int WriteReport(CReplaceDoc& engine, const CString& field, CString& value) override;

    ICreditorMasters* masters = nullptr;  // not owned; null: the master lists
};

// Installs the table writers into the families (null: the router's default families), then the
// keyword services on the engine.
void InstallTableWriters(CReplaceDoc& engine, CKeywordFamilies* families = nullptr);
