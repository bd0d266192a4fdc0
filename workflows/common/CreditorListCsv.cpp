/*
 * Turns a case's creditor list into CSV text and reads such text back as claims. The reader finds
 * its columns by the names in the first line, joins lines until the quotes balance, splits each
 * record and fills one claim from it. Claims are collected in a local list and reach the case only
 * after the last record has been read, so a refusal on any line leaves the case as it was.
 */
#include "workflows/common/CreditorListCsv.h"

#include <memory>
#include <utility>
#include <vector>

#include "common/Amount.h"
#include "common/Csv.h"
#include "common/TextConvert.h"
#include "common/TypedNumber.h"
#include "model/Cust.h"
#include "workflows/common/ClaimOps.h"

namespace {

// The order must match the fields array in BuildCreditorListCsv. A heading reworded here also
// needs its entry in kHeaderNames, or the reader no longer recognises the column; the running
// number alone has none.
const char kHeader[] =
    "番号,〒,住所,債権者名,TEL,FAX,担当者名,再計算前債権額,再計算後債権額,次回交渉日,和解書発送日,和解書受領日,債権者口座";

// Quoted always: amounts carry comma groups, and names may hold quotes or commas.
CString Quoted(const CString& value) { return CsvQuotedField(value); }

// The mark "約" tells an estimate from a claimed amount. With 0 claimed and 500000 heard, the text
// is "約" and the formatted 500000; with nothing heard either, the recalculated principal takes
// that place.
CString ClaimedText(const CSaikens& c) {
    if (c.claimedPrincipal != 0) return FormatAmountInt(c.claimedPrincipal);
    return "約" + FormatAmountInt(c.heardAmount != 0 ? c.heardAmount : c.recalculatedPrincipal);
}

// colCount sizes the reader's column table and has to stay last.
enum Column { colName, colBranch, colTel, colFax, colAddress, colPostcode, colContact, colClaimed, colHeard,
              colNext, colSent, colReceived, colAccount, colCount };

struct HeaderName {
    const char* text;
    Column column;
};
// Several headings may lead to one column; if a file holds two of them, the one further right
// wins.
const HeaderName kHeaderNames[] = {
    {"社名", colName},           {"会社名", colName},     {"債権者名", colName},      {"部署", colBranch},
    {"TEL", colTel},             {"Ｔｅｌ", colTel},      {"Tel", colTel},            {"FAX", colFax},
    {"Ｆａｘ", colFax},          {"Fax", colFax},         {"住所", colAddress},       {"郵便番号", colPostcode},
    {"〒", colPostcode},         {"担当者名", colContact}, {"再計算前債権額", colClaimed},
    {"再計算後債権額", colHeard}, {"次回交渉日", colNext}, {"和解書発送日", colSent},  {"和解書受領日", colReceived},
    {"債権者口座", colAccount},
};

// Applies to the heading line and the records alike: columns past the twentieth are ignored.
constexpr int kMaxFields = 20;
// A quoted field may run over line ends, but one record never over more than this.
constexpr int kMaxRecordLines = 200;
// Tested before a line is joined on, so the last line joined may carry a record past this size.
constexpr int kMaxRecordBytes = 64 * 1024;

// Fields of one record (its line ends inside quotes as "\n") through the common reader.
std::vector<CString> SplitRecord(const CString& record) {
    // How many fields the record has: commas outside quotes, plus one.
    int count = 1;
    bool quoted = false;
    for (int i = 0; i < record.GetLength(); ++i) {
        // A doubled quote inside a field flips the state twice and so changes nothing: "a,b","say
        // ""x""",c has two commas outside quotes and gives three fields.
        if (record[i] == '"') quoted = !quoted;
        else if (record[i] == ',' && !quoted) ++count;
    }
    if (count > kMaxFields) count = kMaxFields;
    CCsvLineParser parser;
    std::vector<CString> fields;
    // The parser is asked by count rather than until an empty field comes, since empty cells in
    // mid-record are ordinary. The first call hands over the text, the later ones pass null to go
    // on in it.
    for (int i = 0; i < count; ++i) fields.push_back(parser.Next(i == 0 ? record.GetString() : nullptr, ","));
    return fields;
}

int QuoteCount(const CString& line) {
    int n = 0;
    for (int i = 0; i < line.GetLength(); ++i)
        if (line[i] == '"') ++n;  // a quote is never a trail byte (those start at 0x40)
    return n;
}

void TrimLeftBlanks(CString& s) { s.TrimLeft(" \t\r\n"); }

}  // namespace

CString BuildCreditorListCsv(const CCust& cust) {
    CString out = CString(kHeader) + "\r\n";
    for (INT_PTR i = 0; i < cust.CreditList.GetSize(); ++i) {
        const CSaikens& c = *cust.CreditList[i];
        // Both address parts go out as one text, so on reading back an address without line ends
        // lands whole in address1.
        const CString fields[] = {
            CString::Printf("%2d", (int)i + 1), c.credit.postalCode, c.credit.address1 + c.credit.address2,
            c.credit.officialName, c.credit.phone, c.credit.fax, c.contactPerson, ClaimedText(c),
            FormatAmountInt(c.recalculatedPrincipal), c.nextNegotiationDate, c.settlementSentDate,
            c.settlementReceivedDate, c.account.GetDisplayText(),
        };
        CString line;
        for (const CString& f : fields) {
            // The first field is the row number and never empty, so an empty line here means that
            // no separator is due yet.
            if (!line.IsEmpty()) line += ",";
            line += Quoted(f);
        }
        out += line + "\r\n";
    }
    return out;
}

bool ReadCreditorListCsv(const CString& bytes, CCust& cust, CString& message) {
    message.Empty();
    // Lines without their ends (CR LF or LF).
    std::vector<CString> lines;
    {
        int start = 0;
        const int n = bytes.GetLength();
        while (start < n) {
            int end = bytes.Find('\n', start);
            if (end < 0) end = n;
            CString line = bytes.Mid(start, end - start);
            if (!line.IsEmpty() && line[line.GetLength() - 1] == '\r') line.Delete(line.GetLength() - 1);
            // Empty lines are stored too: the index plus one must remain the line number that the
            // messages name.
            lines.push_back(line);
            start = end + 1;
        }
    }
    // A file without any content is no error; nothing is added.
    if (lines.empty()) return true;

    int column[colCount];
    for (int& c : column) c = -1;
    {
        CCsvLineParser parser;
        for (int i = 0; i < kMaxFields; ++i) {
            CString field = RemoveSpaces(parser.Next(i == 0 ? lines[0].GetString() : nullptr, ","));
            // The first empty heading ends the search, so columns to the right of a gap are not
            // recognised.
            if (field.IsEmpty()) break;
            for (const HeaderName& h : kHeaderNames)
                if (field == h.text) column[h.column] = i;
        }
    }
    // Name and address are the only columns a file must have. The others stay at -1 and are left
    // out below.
    if (column[colName] < 0 || column[colAddress] < 0) {
        message = "データ構造が分かりません。１行目に項目名を入れてください";
        return false;
    }

    std::vector<std::unique_ptr<CSaikens>> claims;
    for (size_t i = 1; i < lines.size();) {
        if (lines[i].IsEmpty()) {
            ++i;
            continue;
        }
        const size_t first = i;
        CString record = lines[i];
        size_t used = 1;
        // An odd number of quotes means a field is still open at the line's end. A line with one
        // quote followed by a line with one more makes a record of two, and used becomes 2.
        while (QuoteCount(record) % 2 != 0) {
            if (i + used >= lines.size()) {
                message.Format("%d行目の引用符が閉じていません。読み込みを中止しました", (int)i + 1);
                return false;
            }
            if ((int)used >= kMaxRecordLines || record.GetLength() > kMaxRecordBytes) {
                message.Format("%d行目のデータが長すぎます。読み込みを中止しました", (int)i + 1);
                return false;
            }
            record += "\n" + lines[i + used];
            ++used;
        }
        // Moves on before the blank-row test below, whose continue would otherwise meet the same
        // record forever. The record's starting line stays in first for the amount message.
        i += used;

        std::vector<CString> f = SplitRecord(record);
        // A row of separators and blanks alone (a spreadsheet's trailing rows) is an empty line.
        bool written = false;
        for (const CString& field : f) written = written || !IsBlankText(field);
        if (!written) continue;
        // A column the file lacks, or a row too short to reach it, gives an empty text instead of
        // an access past the end.
        auto get = [&](Column c) { return column[c] >= 0 && column[c] < (int)f.size() ? f[(size_t)column[c]] : CString(); };
        auto claim = std::make_unique<CSaikens>();
        CCredit& cr = claim->credit;
        cr.shortName = cr.officialName = get(colName);
        if (column[colBranch] >= 0) cr.branchName = get(colBranch);
        if (column[colTel] >= 0) cr.phone = get(colTel);
        if (column[colFax] >= 0) cr.fax = get(colFax);
        CString address = get(colAddress);
        // An address cell may hold several lines. One line is the address alone, two are postcode
        // and address, three are postcode, address and building; further lines stay in address2.
        int br = address.Find('\n');
        if (br < 0) {
            cr.address1 = address;
        } else {
            cr.postalCode = address.Left(br);
            CString rest = address.Mid(br + 1);
            TrimLeftBlanks(rest);
            int br2 = rest.Find('\n');
            if (br2 < 0) {
                cr.address1 = rest;
            } else {
                cr.address1 = rest.Left(br2);
                CString second = rest.Mid(br2 + 1);
                TrimLeftBlanks(second);
                cr.address2 = second;
            }
        }
        // A postcode column, where the file has one, takes precedence over the first line of the
        // address cell.
        if (column[colPostcode] >= 0) cr.postalCode = get(colPostcode);
        claim->contactPerson = get(colContact);
        // An amount is read whole (full-width figures as half-width ones), never by the figures in
        // front of the first that could not be read: the file is refused, the line named. The export
        // writes an amount only heard as "約" and the figure: no claimed amount.
        for (const auto& [col, amount] : {std::pair{colClaimed, &claim->claimedPrincipal}, std::pair{colHeard, &claim->heardAmount}}) {
            const CString text = get(col);
            if (column[col] < 0 || StartsWith(text, "約")) continue;
            if (!ReadImportedAmount(text, *amount)) {
                message.Format("%d行目の金額[%s]を読み取れません。読み込みを中止しました", (int)first + 1, (const char*)text);
                return false;
            }
        }
        claim->nextNegotiationDate = get(colNext);
        claim->settlementSentDate = get(colSent);
        claim->settlementReceivedDate = get(colReceived);
        ToHankakuAlnum(cr.phone);
        ToHankakuAlnum(cr.fax);
        ToHankakuAlnum(cr.postalCode);
        // The mark takes two bytes in the double-byte text, hence the 2.
        if (StartsWith(cr.postalCode, "〒")) cr.postalCode.Delete(0, 2);
        cr.postalCode.TrimRight(" \t\r\n");
        claims.push_back(std::move(claim));
    }

    // Nothing can be refused from here on, so ids are taken only for claims that really enter the
    // case.
    CFreeClaimIds ids(cust);
    for (auto& c : claims) {
        c->claimId = ids.Take();
        c->credit.code = c->claimId;
        // The list takes a plain pointer, so the claim is released from its unique_ptr at this
        // point.
        cust.CreditList.Add(c.release());
    }
    // A file with only headings or blank rows leaves the case unmodified.
    if (!claims.empty()) cust.SetModified();
    return true;
}
