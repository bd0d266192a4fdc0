// The keyword router: every catalogue keyword a template holds goes to the resolver of its group,
// chosen by the group prefix; heir keywords and "$SZ(" calls are answered here.
#pragma once

#include "core/String.h"
#include "documents/engine/DocumentHost.h"

class CCust;
class CReplaceDoc;

// The resolver families behind the router. Each gets the keyword less its group prefix; a field it
// does not know leaves the value empty and answers 1. The defaults answer every field that way, so
// a family not installed yet makes its keywords vanish.
class IKeywordFamilies {
public:
    virtual ~IKeywordFamilies() = default;
    virtual int ReplaceUserKeyword(CReplaceDoc& engine, const CString& field, CString& value);
    virtual int ReplaceDebtorKeyword(CReplaceDoc& engine, const CString& field, CString& value, CCust* cust);
    virtual int ReplaceCreditorKeyword(CReplaceDoc& engine, const CString& field, CString& value, CCust* cust);
    virtual int ReplaceReportKeyword(CReplaceDoc& engine, const CString& field, CString& value);
    virtual int ReplaceHousingLoanCreditorKeyword(CReplaceDoc& engine, const CString& field, CString& value,
                                                  CCust* cust);
    virtual int ReplaceDateKeyword(CReplaceDoc& engine, const CString& field, CString& value);
    // The signed-in user's title (肩書), compared whole with the profession of 弁護士の and 司法書士の.
    virtual CString UserTitle() const;
};

class CKeywordRouter : public IKeywordResolver {
public:
    explicit CKeywordRouter(IKeywordFamilies* families = nullptr);
    void SetFamilies(IKeywordFamilies* families);

    int ResolveKeyword(CReplaceDoc& engine, const CString& keyword, CString& value, CCust* cust) override;
    bool EvaluateSzFunction(CReplaceDoc& engine, const CString& call, CString& value, CCust* cust) override;

private:
    IKeywordFamilies* m_families;
};

// The value of the heir field (氏名, 読み, …) of the case, as typed; empty for any other field.
CString HeirKeywordValue(const CCust* cust, const CString& field);
// A "$SZ(kind,n,field)" call over the case's liquidation-value items. False when the call has fewer
// than three arguments (nothing can be stored then); a text not starting "$SZ(" gives empty.
bool EvaluateSzCall(const CString& call, CString& value, const CCust* cust);

// Installs the catalogue for every reader and the router as the engine's resolver. families may be
// null (the built-in families); neither is owned.
void InstallKeywordServices(CReplaceDoc& engine, IKeywordFamilies* families = nullptr);
