/*
 * Writes the filed claims without deletion mark as CSV text, joining each with its creditor
 * through claimId. The fields of a line are appended one by one and must stay in the order of the
 * header's twelve columns.
 */
#include "workflows/rehabilitation/FiledClaimsCsv.h"

#include "common/Csv.h"
#include "model/Cust.h"
#include "model/Resche.h"

CString BuildFiledClaimsCsv(const CCust& cust) {
    CString out = "番号,〒,住所,債権者名,TEL,FAX,債権の種類,債権の金額,及び,異議無額,異議あり額,備考\r\n";
    const CRecList<CSaiItem>& claims = cust.Reschedule.claims;
    // Stands in for a creditor that is not found, so the line keeps its number of columns.
    const CCredit none;
    for (INT_PTR i = 0; i < claims.GetSize(); ++i) {
        const CSaiItem* item = claims[i];
        if (!item || item->deleted) continue;
        const CCredit* found = cust.FindCreditBySaikensId(item->claimId);
        const CCredit& c = found ? *found : none;
        // The position in the full list, so skipped claims leave gaps and the number agrees with
        // the one in the claims grid.
        out += CString::Printf("\"%2d\",", (int)i + 1);
        out += CsvQuotedField(c.postalCode) + ",";
        out += CsvQuotedField(c.address1 + c.address2) + ",";
        for (const CString* text : {&c.officialName, &c.phone, &c.fax, &item->Kind}) out += CsvQuotedField(*text) + ",";
        out += CString::Printf(" %d, ", item->Val);
        out += CsvQuotedField(item->OtherVal);
        out += CString::Printf(", %d, %d, ", AcknowledgedAmount(*item), item->Igiari);
        // A filing a later one replaces says so, as on the claims list: its figures count nowhere.
        out += CsvQuotedField(IsSupersededFiling(cust.Reschedule, *item) ? CString(FiledAgainRemark)
                              : item->Ninpi                              ? item->Comment
                                                                         : CString("異議保留"));
        out += "\r\n";
    }
    return out;
}
