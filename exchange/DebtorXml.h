// The debtor XML: one "Cust" element per case (the debtor, claims, household, heir, fees,
// settlement plans, bankruptcy, rehabilitation and billing), written through XmlWriter. The XML
// export of all debtors and the upload to the local web service both write it.
#pragma once

#include <functional>
#include <memory>

#include "core/AfxTypes.h"
#include "core/String.h"
#include "exchange/XmlWriter.h"
#include "model/AppServices.h"

class CBillMonth;
class CComaker;
class CCourt;
class CCust;
class CDaifuku;
class CExtra;
class CHensaiPlan;
class CItem;
class CKabaraiSosho;
class CRecPay;
class CResche;
class CSaiHome;
class CSaiItem;
class CSaikens;
class CSeisanItem;
class CStockItem2;
class CSuccessFee;
class CTorihiki;
class CTrade;

// The court of the court list with an id, or null. Empty: the application's court list.
using XmlCourtFinder = std::function<const CCourt*(int courtId)>;

// Told as each part of a debtor starts: the line to show and a position of 0..1000.
class IDebtorXmlProgress {
public:
    virtual ~IDebtorXmlProgress() = default;
    virtual void Section(const CString& text, int position) = 0;
    // The part of one claim, its line naming the creditor: Section with that line, unless a
    // progress that shows only some of its reports makes the line only for those.
    virtual void ClaimSection(const CString& creditorName, int position);
};

// The line of a claim's part ("共通処理の債権者（name)の情報を出力中です").
CString XmlClaimSectionText(const CString& creditorName);
// The line of a debtor of the export ("'name'のデータを出力します").
CString XmlDebtorLineText(const CString& debtorName);

// Writes the elements of the debtor XML into a writer. Each element writer appends one element.
class CDebtorXml {
public:
    explicit CDebtorXml(XmlWriter& writer, XmlCourtFinder findCourt = {});

    // One "Cust" element; the parts are reported to progress when one is given.
    void WriteCustXml(const CCust& cust, IDebtorXmlProgress* progress);
    void WriteCreditXml(const CSaikens& claim, const CCust& cust);
    void WriteComakerXml(const CComaker& guarantor);
    void WriteTradeXml(const CTrade& loan, const CKabaraiSosho* lawsuit);
    void WriteHistoryEntryXml(const CTorihiki& line, BYTE loanFlags);
    void WriteCourtXml(const CCourt& court);
    void WriteHouseholdItemXml(const CRecPay& entry);
    void WriteSettlementPlanXml(const CHensaiPlan& plan, const CCust& cust);
    void WriteSuccessFeeXml(const CSuccessFee& fee);
    void WriteBankruptcyXml(const CExtra& bankruptcy, const CCust& cust);
    void WriteDebtItemXml(const CItem& item, const CCust& cust);
    void WriteRescheduleXml(const CResche& resche, const CCust& cust);
    void WriteRescheduleClaimXml(const CSaiItem& claim, const CCust& cust);
    void WriteLiquidationItemXml(const CSeisanItem& item);
    void WriteHousingLoanXml(const CSaiHome& loan, const CCust& cust);
    void WriteBillingPlanXml(const CHensaiPlan& plan, const CCust& cust);
    void WriteBillXml(const CBillMonth& bill);
    void WriteLedgerLineXml(const CDaifuku& line);

private:
    const CCourt* FindCourt(int courtId) const;
    // CreditID and CreditName of the claim a plan, item or remittance belongs to.
    void WriteClaimReference(int claimId, const CCust& cust);
    void WriteDebtCreditXml(const CItem& item, bool nested);
    void WriteSimpleDebtCreditXml(const CItem& item);
    void WriteDebtLawsuitXml(const CItem& item);
    void WriteInventoryItemXml(const CStockItem2& asset);
    void WriteCourtElement(const CCourt* court);

    XmlWriter& w;
    XmlCourtFinder findCourt;
};

// The asset kind as the XML files name it ("その他" for a kind without a name of its own).
CString XmlAssetKindText(int kind);
// The asset kind of a name written by XmlAssetKindText (exact match); -1 when none.
int XmlAssetKindFromText(const CString& text);

// The inventory rows the XML files carry: named assets, and the cash row (the category's own row
// holds the cash).
bool IsXmlInventoryAsset(const CStockItem2& row);

// One whole document of one debtor: the declaration of the form, "velto", the "Cust", "/velto".
// The upload form is UTF-8 with the upload's escapes. Courts come from the application's court list.
CString BuildDebtorXml(const CCust& cust, bool uploadForm);

// The upload's document of one debtor the list holds, into w as new: the declaration of w's form,
// "velto", the "Cust", "/velto". A case the list holds by its head is read whole into read for it
// (the list's entry stays by its head; the record read before goes); one held whole goes out as
// held, edits not yet saved included. The case written, or null, nothing written, when its file
// cannot be read: its head alone would pass for a case without claims, so it is named with the
// others instead.
const CCust* WriteUploadDocument(const CCust& listed, XmlWriter& w, std::unique_ptr<CCust>& read,
                                 XmlCourtFinder findCourt = {});

// Where a typed export file name points: a full path ("\\server", "/", "X:") as it stands, any
// other name inside the CSV folder (as typed when no CSV folder is set).
CString ResolveXmlExportPath(const CString& typed, const CString& csvFolder);

// The export of all debtors into one file, reported to the caller.
class IXmlExportProgress : public IDebtorXmlProgress {
public:
    // Before the debtor `index` (0-based) of `count` is written.
    virtual void Debtor(const CString& text, int index, int count) = 0;
    // The same by the debtor's name: Debtor with the line made of it, unless a progress that shows
    // only some of its reports makes the line only for those.
    virtual void DebtorNamed(const CString& debtorName, int index, int count);
    // Asked after each debtor: true stops the export there.
    virtual bool CancelRequested() = 0;
};

// What an export came to: written whole, stopped (the file as it was before: a part of the
// debtors must not pass for all of them), or failed (nothing of the old file lost either).
struct XmlExportResult {
    enum Outcome { written, stopped, failed };
    Outcome outcome = failed;
    int done = 0;   // debtors written before the end or the stop
    int count = 0;  // debtors to write
    bool begun = false;  // the new file was made: a failure after it is one of writing, not of the name
    explicit operator bool() const { return outcome == written; }
};

// Writes every case of the list (a header-only record read whole for its turn, the list's entry left
// by its head, or left out and named when its file cannot be read; a record held whole as it is
// held) into one file, replaced
// whole once every case is in: the writer's declaration, "velto", one "Cust" per case, "/velto".
XmlExportResult WriteXmlExportFile(const CString& path, const CCustPtrArray& cases, XmlWriter& writer,
                                   IXmlExportProgress* progress, XmlCourtFinder findCourt = {});
