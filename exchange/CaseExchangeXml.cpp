/*
 * Turns a case into exchange XML in Shift-JIS and takes the inventory of such a file back into a
 * case. Writing goes from the debtor through lawyer, court and claims to the assets, appending to
 * one string. Reading is a forward-only token walk over the bytes: NextXmlToken moves a position
 * and leaves the current tag and value for the methods above it, which read past everything but
 * the assets. The import gathers the assets first, checks that the file is complete and its
 * amounts can be summed, and only then changes the case, so a refused file leaves the inventory as
 * it was.
 */
#include "exchange/CaseExchangeXml.h"

#include <charconv>
#include <climits>
#include <map>
#include <memory>
#include <vector>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "common/TypedNumber.h"
#include "core/CodePage.h"
#include "exchange/DebtorXml.h"
#include "exchange/XmlWriter.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Env.h"
#include "model/Item.h"

namespace {

// Any non-zero value counts as on. ReadAssetItem turns "TRUE" back into 1 and any other text into
// 0.
CString ExchangeFlag(int on) { return on ? "TRUE" : "FALSE"; }

// Plain decimal digits without grouping, so std::from_chars can read the ID back in ReadAssetItem.
CString ExchangeNumber(int n) {
    CString s;
    s.Format("%d", n);
    return s;
}

// Fixed notation with six decimals, never an exponent: 0.15 becomes "0.150000". Digits beyond the
// sixth decimal are rounded away.
CString ExchangeRate(double r) {
    CString s;
    s.Format("%f", r);
    return s;
}

CString ExchangeMoment(const CTime& t) { return FormatDateTime(t.GetTime()); }

// Case is ignored because the spellings differ: WriteAssetItem writes "ITEM" while the reader asks
// for "Item". The whole tag has to match, so "CREDIT" is not taken for "Creditor".
bool ExchangeSameTag(const CString& a, const char* b) { return a.CompareNoCase(b) == 0; }

// Appends the character of a code point in code page 932 (a "?" when it has none).
void ExchangeAppendCodePoint(std::string& out, unsigned long cp) {
    std::u16string u;
    // Zero, values above the Unicode range and lone surrogates are not characters, so they become
    // "?" before any conversion is tried.
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        out += '?';
        return;
    }
    // Above 0xFFFF UTF-16 needs a surrogate pair. For 0x20BB7 the rest is 0x10BB7: its upper bits
    // 0x42 give 0xD842, its lower ten bits 0x3B7 give 0xDFB7.
    if (cp >= 0x10000) {
        cp -= 0x10000;
        u += (char16_t)(0xD800 + (cp >> 10));
        u += (char16_t)(0xDC00 + (cp & 0x3FF));
    } else {
        u += (char16_t)cp;
    }
    bool ok = true;
    CString s = CodePage::FromUtf16(u, &ok);
    // An empty result counts as a failure too, so a reference never vanishes from the text without
    // a trace.
    out += ok && !s.IsEmpty() ? s.str() : std::string("?");
}

}  // namespace

// Replaces the five named references and the numeric ones in a single pass from left to right.
// Whatever does not read as a reference stays in the text letter for letter, so a bare "&" in a
// name such as "A&B" survives. No input makes it fail.
CString DecodeXmlText(const std::string& t) {
    if (t.find('&') == std::string::npos) return CString(t.c_str());
    std::string out;
    out.reserve(t.size());
    for (size_t i = 0; i < t.size(); ++i) {
        const unsigned char c = (unsigned char)t[i];
        // Both bytes of a double-byte character are copied together, so the second is not looked
        // at by itself. A lead byte at the very end has no partner and is copied as a single byte
        // below.
        if (IsSjisLeadByte(c) && i + 1 < t.size()) {
            out.append(t, i, 2);
            ++i;
            continue;
        }
        if (c != '&') {
            out += (char)c;
            continue;
        }
        const size_t semi = t.find(';', i);
        // The name between "&" and ";" may have at most 11 characters; a semicolon further away is
        // taken as ordinary text. Only the "&" is copied here, and the characters behind it come
        // through the loop as usual.
        if (semi == std::string::npos || semi - i > 12) {
            out += '&';
            continue;
        }
        const std::string name = t.substr(i + 1, semi - i - 1);
        static const struct { const char* name; char ch; } kNamed[] = {
            {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
        bool done = false;
        // The comparison is exact, capitals included: "&amp;" is replaced, "&AMP;" stays as
        // written.
        for (const auto& n : kNamed) {
            if (name == n.name) {
                out += n.ch;
                done = true;
            }
        }
        // "&#65;" and "&#x41;" both give "A". At least one character must follow the "#".
        if (!done && name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const char* first = name.data() + (hex ? 2 : 1);
            const char* last = name.data() + name.size();
            unsigned long cp = 0;
            auto r = std::from_chars(first, last, cp, hex ? 16 : 10);
            // The digits must be read up to the last one and fit the number type. "&#x;" has no
            // digits and "&#12a;" stops at the "a", so both stay as text.
            if (first != last && r.ec == std::errc() && r.ptr == last) {
                ExchangeAppendCodePoint(out, cp);
                done = true;
            }
        }
        if (!done) {
            out += '&';
            continue;
        }
        // Continues behind the semicolon, so what was put out is not decoded a second time:
        // "&amp;lt;" gives "&lt;" and not "<".
        i = semi;
    }
    return CString(out.data(), (int)out.size());
}

// ---------------------------------------------------------------------------------------------
// Writing

void CCaseExchangeWriter::Line(const char* fixedLine) { text += fixedLine; }

// Writes one element on a line of its own, or nothing at all when no text is left. The end tag
// must follow the value directly, because NextXmlToken takes the next "<" after a value as the
// start of that element's end tag.
void CCaseExchangeWriter::WriteSimpleElement(int indent, const char* name, const CString& value) {
    // Every byte below 0x20 goes (a line break or a TAB too); a double-byte character stays whole.
    const std::string& s = value.str();
    std::string kept;
    kept.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = (unsigned char)s[i];
        // The second byte is kept together with the first without being tested by itself. A lead
        // byte without a partner is kept as well, since it is above 0x20.
        if (IsSjisLeadByte(c) && i + 1 < s.size()) {
            kept.append(s, i, 2);
            ++i;
        } else if (c >= 0x20) {
            kept += (char)c;
        }
    }
    // Tested after the filtering, so a value of line breaks alone leaves no element either. For
    // the reader a missing element means that the field keeps the value its record started with.
    if (kept.empty()) return;
    text.append((size_t)indent, ' ');
    text += std::string("<") + name + ">";
    text += XmlValueText(CString(kept.data(), (int)kept.size()), false);
    text += std::string("</") + name + ">\r\n";
}

// Writes the whole document in a fixed order of sections. The lawyer comes from the user's
// settings and not from the case; the court's address comes from the caller, its section from the
// case.
void CCaseExchangeWriter::Write(const CCust& c, const CCourt& court) {
    Line("<?xml version=\"1.0\" encoding=\"shift_jis\"?>\r\n");
    Line("<Cust>\r\n");
    // The table holds references into the debtor, so nothing is copied. Its order is the order of
    // the elements in the output.
    const struct { const char* name; const CString& value; } debtor[] = {
        {"Name", c.Name},         {"Yomi", c.Yomi},       {"Postcode", c.Postcode},       {"Address1", c.Address1},
        {"Address2", c.Address2}, {"Birthday", c.Birthday}, {"Tel", c.Tel},              {"MobilePhone", c.MobilePhone},
        {"EMail", c.EMail},       {"OldName", c.OldName}, {"OldAddress", c.OldAddress}, {"Born", c.Born},
        {"Comment", c.Comment},
    };
    for (const auto& d : debtor) WriteSimpleElement(2, d.name, d.value);
    WriteSimpleElement(2, "FlagCorp", ExchangeFlag(c.FlagCorp));
    WriteSimpleElement(2, "PresidentName", c.PresidentName);
    WriteSimpleElement(2, "Number", c.Bankruptcy.caseNumber);
    WriteSimpleElement(2, "Petition", ExchangeMoment(c.Bankruptcy.petitionDate));
    WriteSimpleElement(2, "Determination", ExchangeMoment(c.Bankruptcy.commencementDate));
    WriteSimpleElement(2, "Hearing", ExchangeMoment(c.Bankruptcy.hearingDate));

    const CEnv& env = UserEnv().env;
    Line("  <Lawyer>\r\n");
    WriteSimpleElement(4, "Name", env.Name);
    WriteSimpleElement(4, "Yomi", env.Yomi);
    WriteSimpleElement(4, "Postcode", env.Postcode);
    WriteSimpleElement(4, "Address1", env.Address);
    WriteSimpleElement(4, "Address2", env.Building);
    WriteSimpleElement(4, "Address3", env.OfficeName);
    WriteSimpleElement(4, "Tel", env.Tel);
    WriteSimpleElement(4, "Fax", env.Fax);
    Line("  </Lawyer>\r\n");

    Line("  <Court>\r\n");
    WriteSimpleElement(4, "Name", court.name);
    WriteSimpleElement(4, "Postcode", court.postalCode);
    WriteSimpleElement(4, "Address1", court.address);
    WriteSimpleElement(4, "Address2", court.building);
    WriteSimpleElement(4, "Tel", court.phone);
    WriteSimpleElement(4, "Section", c.Bankruptcy.courtSection);
    Line("  </Court>\r\n");

    Line("  <List>\r\n");
    for (INT_PTR i = 0; i < c.Bankruptcy.debtItems.GetSize(); ++i) {
        const CItem* item = c.Bankruptcy.debtItems.GetAt(i);
        // An excluded claim leaves no Creditor element behind, so the number of elements can be
        // smaller than the number of claims.
        if (!item || item->excluded) continue;
        Line("  <Creditor>\r\n");
        // When no creditor record is found for the claim, the Creditor element is still written,
        // with its claim blocks but without name and address.
        if (const CCredit* cr = c.FindCreditBySaikensId(item->claimId)) {
            WriteSimpleElement(4, "Name", cr->officialName);
            WriteSimpleElement(4, "SubName", cr->branchName);
            WriteSimpleElement(4, "Postcode", cr->postalCode);
            WriteSimpleElement(4, "Address1", cr->address1);
            WriteSimpleElement(4, "Address2", cr->address2);
            WriteSimpleElement(4, "Tel", cr->phone);
            WriteSimpleElement(4, "Fax", cr->fax);
        }
        // Only the main claim asks for the loans. The blocks of its sub-items go without them, so
        // the loan history is not repeated within one creditor.
        WriteCreditBlock(*item, c, true);
        if (item->hasSubItems)
            for (INT_PTR k = 0; k < item->subItems.GetSize(); ++k)
                if (const CItem* sub = item->subItems.GetAt(k)) WriteCreditBlock(*sub, c, false);
        Line("  </Creditor>\r\n");
    }
    Line("  </List>\r\n");

    Line("  <Inventory>\r\n");
    // Null rows and rows that IsXmlInventoryAsset turns down are left out.
    for (INT_PTR i = 0; i < c.stockItems.GetSize(); ++i)
        if (const CStockItem2* a = c.stockItems.GetAt(i); a && IsXmlInventoryAsset(*a)) WriteAssetItem(*a);
    Line("  </Inventory>\r\n");
    Line("</Cust>\r\n");
}

// Writes one CREDIT block. Some elements depend on the sort of claim, and subject can only be read
// together with claimClass: subject 0 brings Relation in class 0, but the dismissal and wage
// elements in the other classes. withLoans adds the history of the claim record the item refers
// to.
void CCaseExchangeWriter::WriteCreditBlock(const CItem& item, const CCust& c, bool withLoans) {
    Line("    <CREDIT>\r\n");
    WriteSimpleElement(6, "FirstBorrowing", item.borrowDate);
    WriteSimpleElement(6, "Reason", item.cause);
    WriteSimpleElement(6, "Spend", item.purpose);
    WriteSimpleElement(6, "Borrowing", FormatAmountInt(item.initialAmount));
    WriteSimpleElement(6, "Balance", FormatAmountInt(item.currentAmount));
    WriteSimpleElement(6, "Security", item.security);
    WriteSimpleElement(6, "FlagSeize", ExchangeFlag(item.seized));
    WriteSimpleElement(6, "Cause", item.borrowReason);
    WriteSimpleElement(6, "TotalBorrowing", FormatAmountInt(item.totalBorrowed));
    WriteSimpleElement(6, "LastPayVal", item.lastRepaymentAmount);
    WriteSimpleElement(6, "LastPayDate", item.lastRepaymentDate);
    WriteSimpleElement(6, "LastBorrowingVal", item.lastBorrowAmount);
    WriteSimpleElement(6, "LastBorrowingDate", item.lastBorrowDate);
    WriteSimpleElement(6, "Kubun", ExchangeNumber(item.claimClass));
    WriteSimpleElement(6, "SubKubun", ExchangeNumber(item.subject));
    WriteSimpleElement(6, "Kind", item.kindText);
    // A tax claim is known by the text of its cause, not by a class number, so a change to that
    // wording would drop FiscalYear and, unless the claim is a bill too, LimitDate.
    const bool tax = item.cause == "公租公課";
    const bool bill = item.claimClass == 0 && item.subject == 1;
    if (tax) WriteSimpleElement(6, "FiscalYear", item.fiscalYear);
    if (tax || bill) WriteSimpleElement(6, "LimitDate", item.dueDate);
    WriteSimpleElement(6, "FlagMortgage", ExchangeFlag(item.separateSatisfaction));
    WriteSimpleElement(6, "FlagExamination", ExchangeFlag(item.investigationForm));
    WriteSimpleElement(6, "FlagGuarantor", ExchangeFlag(item.hasGuarantor));
    WriteSimpleElement(6, "FlagContract", ExchangeFlag(item.contractDocuments));
    WriteSimpleElement(6, "FlagClaim", ExchangeFlag(item.futureIndemnity));
    WriteSimpleElement(6, "FlagRemainder", ExchangeFlag(item.balanceCertificate));
    WriteSimpleElement(6, "FlagLawsuit", ExchangeFlag(item.hasLawsuit));
    if (item.hasLawsuit) {
        const CSosho& l = item.lawsuit;
        Line("      <Lawsuit>\r\n");
        WriteSimpleElement(8, "Name", l.caseName);
        WriteSimpleElement(8, "Number", l.caseNumber);
        WriteSimpleElement(8, "Content", l.content);
        WriteSimpleElement(8, "Process", l.progress);
        WriteSimpleElement(8, "Comment", l.remarks);
        Line("        <Opponent>\r\n");
        // The short name stands in only when there is no official name, so an opponent known by
        // either is still named.
        WriteSimpleElement(10, "Name", l.opponent.officialName.IsEmpty() ? l.opponent.shortName : l.opponent.officialName);
        WriteSimpleElement(10, "SubName", l.opponent.branchName);
        WriteSimpleElement(10, "Postcode", l.opponent.postalCode);
        WriteSimpleElement(10, "Address1", l.opponent.address1);
        WriteSimpleElement(10, "Address2", l.opponent.address2);
        WriteSimpleElement(10, "Tel", l.opponent.phone);
        WriteSimpleElement(10, "Fax", l.opponent.fax);
        Line("        </Opponent>\r\n");
        Line("        <Court>\r\n");
        WriteSimpleElement(10, "Name", l.court.name);
        WriteSimpleElement(10, "Postcode", l.court.postalCode);
        WriteSimpleElement(10, "Address1", l.court.address);
        WriteSimpleElement(10, "Address2", l.court.building);
        WriteSimpleElement(10, "Tel", l.court.phone);
        Line("        </Court>\r\n");
        Line("      </Lawsuit>\r\n");
    }
    if (bill) {
        WriteSimpleElement(6, "DraftNumber", item.detailText1);
        WriteSimpleElement(6, "Endorse", item.detailText2);
    }
    if (item.claimClass == 0 && item.subject == 3) WriteSimpleElement(6, "FlagReturn", ExchangeFlag(item.leaseReturned));
    if (item.claimClass == 0 && item.subject == 0) WriteSimpleElement(6, "Relation", item.creditorRelation);
    WriteSimpleElement(6, "FoundationDebt", FormatAmountInt(item.estatePart));
    WriteSimpleElement(6, "PreferredDebt", FormatAmountInt(item.priorityPart));
    if (item.claimClass != 0 && item.subject == 0) {
        WriteSimpleElement(6, "Dismissal", item.dismissalDate);
        WriteSimpleElement(6, "Criterion", item.referenceDate);
        WriteSimpleElement(6, "Closing", item.closingDay);
        WriteSimpleElement(6, "BasicWages", FormatAmountInt(item.basicWage));
        WriteSimpleElement(6, "RetiringAllowance", FormatAmountInt(item.retirementAllowance));
        WriteSimpleElement(6, "DismissalAllowance", FormatAmountInt(item.dismissalNoticeAllowance));
        // Detail is opened only when there are entries. The periods have no element of their own:
        // their Date, Val and Comment follow one another, and an empty remark simply leaves its
        // Comment out.
        if (item.unpaidWages.GetSize() > 0) {
            Line("      <Detail>\r\n");
            for (INT_PTR i = 0; i < item.unpaidWages.GetSize(); ++i) {
                const CMibarai* m = item.unpaidWages.GetAt(i);
                if (!m) continue;
                WriteSimpleElement(8, "Date", FormatDate(m->periodStart));
                WriteSimpleElement(8, "Val", FormatAmountInt(m->amount));
                WriteSimpleElement(8, "Comment", m->remarks);
            }
            Line("      </Detail>\r\n");
        }
    }
    // The first Comaker comes from the item's own fields, further ones from its guarantors list.
    // The list is written only when the item itself names a guarantor, and its entries without a
    // name are passed over.
    if (!item.guarantorName.IsEmpty()) {
        auto comaker = [this](const CString& name, const CString& post, const CString& address, const CString& relation,
                              const CString& comment) {
            Line("      <Comaker>\r\n");
            WriteSimpleElement(8, "Name", name);
            WriteSimpleElement(8, "Postcode", post);
            WriteSimpleElement(8, "Address", address);
            WriteSimpleElement(8, "Relation", relation);
            WriteSimpleElement(8, "Comment", comment);
            Line("      </Comaker>\r\n");
        };
        comaker(item.guarantorName, item.guarantorPostCode, item.guarantorAddress, item.guarantorRelation,
                item.guarantorRemarks);
        for (INT_PTR i = 0; i < item.guarantors.GetSize(); ++i) {
            const CComaker* g = item.guarantors.GetAt(i);
            if (g && !g->name.IsEmpty()) comaker(g->name, g->postalCode, g->address, g->relation, g->remarks);
        }
    }
    // Stays null for sub-items and for a claim id without a record, and the Trade element is then
    // left out.
    const CSaikens* claim = withLoans ? c.FindSaikensById(item.claimId) : nullptr;
    if (claim && claim->loans.GetSize() > 0) {
        Line("      <Trade>\r\n");
        for (INT_PTR i = 0; i < claim->loans.GetSize(); ++i) {
            const CTrade* t = claim->loans.GetAt(i);
            if (!t) continue;
            // Decides for every entry of this loan whether Limit and Advance are written, so the
            // entries of one loan agree in this.
            const bool advance = (t->loanFlags & CTrade::flagAdvanceInterest) != 0;
            // The whole flag value is written as one number, not just the bit tested above.
            WriteSimpleElement(8, "TradeType", ExchangeNumber(t->loanFlags));
            WriteSimpleElement(8, "Corpus", FormatAmountInt(t->remainingPrincipal));
            WriteSimpleElement(8, "Interest", FormatAmountInt(t->remainingInterest));
            WriteSimpleElement(8, "Comment", t->description);
            // A loan without lines still has its type and amounts in the output, but no History
            // element.
            if (t->lines.GetSize() == 0) continue;
            Line("        <History>\r\n");
            for (INT_PTR k = 0; k < t->lines.GetSize(); ++k) {
                const CTorihiki* l = t->lines.GetAt(k);
                if (!l) continue;
                Line("        <Entry>\r\n");
                WriteSimpleElement(10, "Date", ExchangeMoment(l->date));
                WriteSimpleElement(10, "Kind", ExchangeNumber(l->kind));
                WriteSimpleElement(10, "Rate", ExchangeRate(l->rate));
                WriteSimpleElement(10, "OrgRate", ExchangeRate(l->contractRate));
                WriteSimpleElement(10, "Val", FormatAmountInt(l->amount));
                if (advance) WriteSimpleElement(10, "Limit", ExchangeMoment(l->dueDate));
                WriteSimpleElement(10, "Repayment", FormatAmountInt(l->repaymentPart));
                if (advance) WriteSimpleElement(10, "Advance", FormatAmountInt(l->advanceInterest));
                WriteSimpleElement(10, "Remain", FormatAmountInt(l->remainingPrincipal));
                WriteSimpleElement(10, "Unpaid", FormatAmountInt(l->remainingInterest));
                WriteSimpleElement(10, "Comment", l->remark);
                Line("        </Entry>\r\n");
            }
            Line("        </History>\r\n");
        }
        Line("      </Trade>\r\n");
    }
    Line("    </CREDIT>\r\n");
}

// The counterpart of ReadAssetItem: an element renamed or added here needs the same change in the
// tables there, because an unknown name is read past without a message. The heading fields of a
// row are not written.
void CCaseExchangeWriter::WriteAssetItem(const CStockItem2& a) {
    Line("  <ITEM>\r\n");
    WriteSimpleElement(4, "Kind", XmlAssetKindText(a.kind));
    // Carries the add-row mark, not an identity. ReadAssetItem puts it back into isAddRow, on
    // which the placing of an imported row may depend.
    WriteSimpleElement(4, "ID", ExchangeNumber(a.isAddRow));
    WriteSimpleElement(4, "Name", a.name);
    WriteSimpleElement(4, "BookValue", FormatAmount(a.bookValue.amount));
    WriteSimpleElement(4, "CurrentValue", FormatAmount(a.appraisedValue.amount));
    WriteSimpleElement(4, "Comment", a.remarks);
    WriteSimpleElement(4, "RealValue", FormatAmount(a.realisationValue.amount));
    WriteSimpleElement(4, "Postcode", a.postCode);
    WriteSimpleElement(4, "Address1", a.address1);
    WriteSimpleElement(4, "Address2", a.address2);
    WriteSimpleElement(4, "CorpName", a.companyName);
    WriteSimpleElement(4, "SubName", a.branchName);
    WriteSimpleElement(4, "Tel", a.phone);
    WriteSimpleElement(4, "Fax", a.fax);
    WriteSimpleElement(4, "Free", FormatAmount(a.freePropertyAmount.amount));
    WriteSimpleElement(4, "FlagEvidence", ExchangeFlag(a.hasEvidence));
    WriteSimpleElement(4, "FlagExpand", ExchangeFlag(a.expansionRequest));
    WriteSimpleElement(4, "ExtraInfo1", a.extraInfo1);
    WriteSimpleElement(4, "ExtraInfo2", a.extraInfo2);
    WriteSimpleElement(4, "ExtraInfo3", a.extraInfo3);
    WriteSimpleElement(4, "ExtraValue1", FormatAmount(a.extraValue1.amount));
    WriteSimpleElement(4, "ExtraValue2", FormatAmount(a.extraValue2.amount));
    WriteSimpleElement(4, "ExtraValue3", FormatAmount(a.extraValue3.amount));
    WriteSimpleElement(4, "FlagExtra1", ExchangeFlag(a.extraFlag1));
    WriteSimpleElement(4, "FlagExtra2", ExchangeFlag(a.extraFlag2));
    Line("  </ITEM>\r\n");
}

// The writer appends to the local string, which is then copied with its length.
CString BuildCaseExchangeXml(const CCust& cust, const CCourt& court) {
    std::string text;
    CCaseExchangeWriter(text).Write(cust, court);
    return CString(text.data(), (int)text.size());
}

// ---------------------------------------------------------------------------------------------
// Reading

bool CCaseExchangeReader::TagIs(const char* name) const { return ExchangeSameTag(tag, name); }

// Moves to the next tag and fills tag and value; false means the data ended. For "<Name>A</Name>"
// it gives "Name" with "A" and consumes the end tag, so callers meet end tags only for elements
// holding others, as "/List". When the data ends inside a value, it returns false with tag and
// value filled.
bool CCaseExchangeReader::NextXmlToken() {
    const size_t n = data.size();
    // Emptied first, so that a false return with an empty tag tells Read that no tag was found at
    // all.
    tag.Empty();
    value.Empty();
    for (;;) {
        while (pos < n && data[pos] != '<') ++pos;
        if (pos >= n) return false;
        ++pos;
        // Declarations, comments and other markup are read past.
        if (pos < n && (data[pos] == '?' || data[pos] == '!')) {
            const size_t close = data.find('>', pos);
            if (close == std::string::npos) {
                pos = n;
                return false;
            }
            pos = close + 1;
            continue;
        }
        break;
    }
    const size_t close = data.find('>', pos);
    if (close == std::string::npos) {
        pos = n;
        return false;
    }
    // Takes everything between the brackets: the slash of an end tag belongs to the tag, and so
    // would attributes, which would then keep the name from matching.
    tag = CString(data.data() + pos, (int)(close - pos));
    pos = close + 1;
    if (pos >= n) return true;
    const char next = data[pos];
    if (next == '<') {
        // "<Name></Name>" gives "Name" with an empty value. Without this step its end tag would
        // come up as a token of its own. A start tag directly behind is left for the next call.
        if (pos + 1 < n && data[pos + 1] == '/') {
            // An element with nothing between its tags: its end tag is read past.
            const size_t end = data.find('>', pos);
            pos = end == std::string::npos ? n : end + 1;
        }
        return true;
    }
    if (next == '\r' || next == '\n') {
        // A line end opens the elements holding others; a value an editor put on a line of its own
        // is still the value (an amount read as nothing would come in as 0).
        size_t look = pos;
        while (look < n && (data[look] == '\r' || data[look] == '\n' || data[look] == ' ' || data[look] == '\t')) ++look;
        // Only blanks up to the next tag means that this element holds others. pos stays where it
        // is; the next call runs over the blanks by itself.
        if (look >= n || data[look] == '<') return true;
    }
    // The text, whole characters, up to the next "<".
    size_t end = pos;
    while (end < n && data[end] != '<') end += (IsSjisLeadByte((unsigned char)data[end]) && end + 1 < n) ? 2 : 1;
    if (end > n) end = n;
    // Trailing blanks go, full-width ones too.
    size_t keep = pos;
    // Walks forward by whole characters, because a second byte seen from the back could be
    // mistaken for a character of its own. keep follows the end of the last character that is not
    // blank: for "A B  " it stops after three bytes, so inner blanks stay. The pair 0x81 0x40 is
    // the full-width blank.
    for (size_t i = pos; i < end;) {
        const unsigned char c = (unsigned char)data[i];
        const size_t width = (IsSjisLeadByte(c) && i + 1 < end) ? 2 : 1;
        const bool blank = c == ' ' || (width == 2 && c == 0x81 && (unsigned char)data[i + 1] == 0x40);
        i += width;
        if (!blank) keep = i;
    }
    const std::string text = data.substr(pos, keep - pos);
    value = DecodeXmlText(text);
    // The value is there but its end tag is not, so the file was cut off and the caller has to
    // treat it as incomplete.
    if (end >= n) {
        pos = n;
        return false;
    }
    const size_t endTag = data.find('>', end);
    pos = endTag == std::string::npos ? n : endTag + 1;
    return true;
}

// Reads up to the first end tag of that name, whatever lies between; an inner element of the same
// name would end it early. False when the data ends first.
bool CCaseExchangeReader::SkipTo(const char* endTag) {
    while (NextXmlToken())
        if (TagIs(endTag)) return true;
    return false;
}

// Reads past one claim block, since the import takes nothing from the claims. Call it right after
// the "CREDIT" token; true means that "/CREDIT" was just read. The parts holding other elements
// are passed as a whole.
bool CCaseExchangeReader::SkipXmlCredit() {
    while (NextXmlToken()) {
        if (TagIs("/CREDIT")) return true;
        if (TagIs("Lawsuit")) {
            while (NextXmlToken() && !TagIs("/Lawsuit")) {
                if (TagIs("Opponent") && !SkipTo("/Opponent")) return false;
                if (TagIs("Court") && !SkipTo("/Court")) return false;
            }
            // The loop above also ends when the data does; only the tag tells the two apart.
            if (!TagIs("/Lawsuit")) return false;
        } else if (TagIs("Detail")) {
            if (!SkipTo("/Detail")) return false;
        } else if (TagIs("Comaker")) {
            if (!SkipTo("/Comaker")) return false;
        } else if (TagIs("Trade")) {
            if (!SkipTo("/Trade")) return false;
        }
    }
    return false;
}

// Fills one asset from the tokens after "Item" up to its end tag. False has two meanings: with
// unreadAmount filled an amount could not be read, otherwise the data ended. Elements may come in
// any order, unknown ones are ignored, and a repeated one overwrites the earlier value.
bool CCaseExchangeReader::ReadAssetItem(CStockItem2& a) {
    struct TextField { const char* name; CString CStockItem2::*field; };
    // Tables of element names and member pointers; the loops below test each token against them. A
    // new field needs one row here and one line in WriteAssetItem.
    static const TextField kTexts[] = {
        {"Name", &CStockItem2::name},           {"Comment", &CStockItem2::remarks},
        {"Postcode", &CStockItem2::postCode},   {"Address1", &CStockItem2::address1},
        {"Address2", &CStockItem2::address2},   {"CorpName", &CStockItem2::companyName},
        {"SubName", &CStockItem2::branchName},  {"Tel", &CStockItem2::phone},
        {"Fax", &CStockItem2::fax},             {"ExtraInfo1", &CStockItem2::extraInfo1},
        {"ExtraInfo2", &CStockItem2::extraInfo2}, {"ExtraInfo3", &CStockItem2::extraInfo3},
    };
    struct MoneyField { const char* name; CMoney CStockItem2::*field; };
    static const MoneyField kAmounts[] = {
        {"BookValue", &CStockItem2::bookValue},       {"CurrentValue", &CStockItem2::appraisedValue},
        {"RealValue", &CStockItem2::realisationValue}, {"Free", &CStockItem2::freePropertyAmount},
        {"ExtraValue1", &CStockItem2::extraValue1},   {"ExtraValue2", &CStockItem2::extraValue2},
        {"ExtraValue3", &CStockItem2::extraValue3},
    };
    struct FlagField { const char* name; int CStockItem2::*field; };
    static const FlagField kFlags[] = {
        {"FlagEvidence", &CStockItem2::hasEvidence}, {"FlagExpand", &CStockItem2::expansionRequest},
        {"FlagExtra1", &CStockItem2::extraFlag1},    {"FlagExtra2", &CStockItem2::extraFlag2},
    };
    while (NextXmlToken()) {
        if (TagIs("/Item")) return true;
        if (TagIs("Kind")) {
            // A kind text that is not known gives a negative number and leaves the kind as the new
            // record has it.
            const int kind = XmlAssetKindFromText(value);
            if (kind >= 0) a.kind = (WORD)kind;
            continue;
        }
        if (TagIs("ID")) {
            // Stays 0 when the text does not begin with a number, which leaves the add-row mark
            // unset.
            int id = 0;
            const char* first = value.GetString();
            std::from_chars(first, first + value.GetLength(), id);
            a.isAddRow = (short)id;
            continue;
        }
        for (const auto& f : kTexts)
            if (TagIs(f.name)) a.*f.field = value;
        for (const auto& f : kAmounts) {
            if (!TagIs(f.name)) continue;
            // Read whole, full-width figures as half-width ones: never the figures in front of the
            // first that could not be read, nor 0 for a figure the reader did not know.
            LONGLONG v = 0;
            // One unreadable amount refuses the whole file. The text is kept so that Read can show
            // the user which figure it was.
            if (!ReadImportedAmount(value, v)) {
                unreadAmount = value;
                return false;
            }
            (a.*f.field).amount = v;
        }
        for (const auto& f : kFlags)
            if (TagIs(f.name)) a.*f.field = value.CompareNoCase("TRUE") == 0 ? 1 : 0;
    }
    return false;
}

// Walks the document and appends each complete asset to assets. True only once "/Cust" has been
// read. The pointers belong to the caller even after false, when assets read before the failure
// may already be in the vector. An empty file gives false without a message.
bool CCaseExchangeReader::Read(std::vector<CStockItem2*>& assets, CString& message) {
    const CString truncated = "ファイルが途中で終わっています。何もインポートしませんでした。";
    if (!NextXmlToken()) {
        if (tag.IsEmpty()) return false;  // nothing in the file
        message = truncated;
        return false;
    }
    if (!TagIs("Cust")) {
        message = "インポートできない形式です";
        return false;
    }
    // Tokens that match none of the branches, such as the debtor's own fields, are read past.
    while (NextXmlToken()) {
        if (TagIs("/Cust")) return true;
        if (TagIs("Lawyer")) {
            if (!SkipTo("/Lawyer")) break;
        } else if (TagIs("Court")) {
            if (!SkipTo("/Court")) break;
        } else if (TagIs("List")) {
            // Set when the data ends inside a creditor. It separates that case from the normal way
            // out, a tag other than "Creditor", which is usually "/List".
            bool ended = false;
            while (!ended && NextXmlToken()) {
                if (!TagIs("Creditor")) break;
                for (;;) {
                    if (!NextXmlToken()) {
                        ended = true;
                        break;
                    }
                    if (TagIs("/Creditor")) break;
                    if (TagIs("CREDIT") && !SkipXmlCredit()) {
                        ended = true;
                        break;
                    }
                }
            }
            if (ended) break;
            // The tag that ended the list has already been consumed. If it was the document's end
            // tag, the outer loop would not see it again and would report a complete file as cut
            // off.
            if (TagIs("/Cust")) return true;
        } else if (TagIs("Inventory")) {
            // Same pattern as for the list: ended marks an asset cut off by the end of the data,
            // while any tag other than "Item" closes the inventory.
            bool ended = false;
            while (NextXmlToken()) {
                if (!TagIs("Item")) break;
                // Held here until it has been read completely, so a half-read asset is freed on
                // either way out and never reaches the vector.
                auto asset = std::make_unique<CStockItem2>();
                if (!ReadAssetItem(*asset)) {
                    if (!unreadAmount.IsEmpty()) {
                        // A field of thousands of characters is named by its head: the box stays on screen.
                        message = "金額[" + (unreadAmount.GetLength() > 80 ? unreadAmount.LeftWhole(80) + "…" : unreadAmount) +
                                  "]を読み取れません。何もインポートしませんでした。";
                        // Returns directly instead of leaving the loop, because the code after the
                        // loop would replace this message with the one for a cut-off file.
                        return false;
                    }
                    ended = true;
                    break;
                }
                assets.push_back(asset.release());
            }
            if (ended) break;
            if (TagIs("/Cust")) return true;
        }
    }
    message = truncated;
    return false;
}

namespace {

// The inventory's lists and printouts sum these amounts over every row, in groups and in total: when
// the amounts' sizes together fit into 64 bits, so does every such sum, whatever their signs.
bool InventoryAmountsCanBeSummed(const CRecList<CStockItem2>& list, const std::vector<std::unique_ptr<CStockItem2>>& added) {
    // The same seven amounts that ReadAssetItem fills. An amount added there belongs here too, or
    // its sums would go unchecked.
    static CMoney CStockItem2::*const kSummed[] = {
        &CStockItem2::bookValue,   &CStockItem2::appraisedValue, &CStockItem2::realisationValue,
        &CStockItem2::freePropertyAmount, &CStockItem2::extraValue1, &CStockItem2::extraValue2,
        &CStockItem2::extraValue3,
    };
    LONGLONG total = 0;
    auto add = [&](const CStockItem2* row) {
        if (!row) return true;
        for (auto field : kSummed) {
            const LONGLONG v = (row->*field).amount;
            // Adds up sizes, not values: 500 and -300 count as 800. The smallest 64-bit number has
            // no positive counterpart, so it is refused before it is negated.
            if (v == LLONG_MIN || __builtin_add_overflow(total, v < 0 ? -v : v, &total)) return false;
        }
        return true;
    };
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (!add(list.GetAt(i))) return false;
    // Counts every asset of the file, also those whose kind has no add row and which are not taken
    // in later.
    for (const auto& a : added)
        if (!add(a.get())) return false;
    return true;
}

}  // namespace

// Takes the assets of an exchange file into the inventory; the other parts of the file are read
// but not used. All checks come before the first change to the case. message holds the text for
// the user on success and on failure, and stays empty only for a file without any tag.
bool ImportCaseExchangeInventory(const CString& fileBytes, CCust& cust, CString& message) {
    message.Empty();
    if (fileBytes.GetLength() > kMaxCaseExchangeBytes) {
        message = "ファイルが巨大過ぎます。";
        return false;
    }
    std::vector<CStockItem2*> assets;
    CCaseExchangeReader reader(fileBytes);
    const bool complete = reader.Read(assets, message);
    if (!complete) {
        // Read hands over plain pointers even when it fails, so the assets gathered up to then are
        // freed here.
        for (CStockItem2* a : assets) delete a;
        return false;
    }
    CRecList<CStockItem2>& list = cust.stockItems;
    // From here on the assets are freed on every return, unless the list takes them over at the
    // end.
    std::vector<std::unique_ptr<CStockItem2>> owned;
    owned.reserve(assets.size());
    for (CStockItem2* a : assets) owned.emplace_back(a);
    if (!InventoryAmountsCanBeSummed(list, owned)) {
        message = "金額が大きすぎるため合計できません。何もインポートしませんでした。";
        return false;
    }

    // Each asset goes before the first add row of its kind, which stays for the next one. An asset
    // without a name is an add row itself and from then on the one the next assets go before. So
    // the rows in front of a kind's add row are the named ones in file order, then the unnamed ones
    // from the last to the first. Kinds without an add row in the inventory take nothing in.
    struct Place {
        // Both lists only point at assets; until the end owned still holds them.
        std::vector<CStockItem2*> named;
        std::vector<CStockItem2*> unnamed;
    };
    std::map<int, INT_PTR> addRowOfKind;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        const CStockItem2* row = list.GetAt(i);
        // emplace does nothing when the kind is already there, so the first add row of a kind
        // wins. Kind 1 is left out because it is filled in place.
        if (row && row->kind != 1 && row->IsAddingRow()) addRowOfKind.emplace(row->kind, i);
    }
    // Keyed by the add row's index in the list as it stands now. The list must therefore stay
    // unchanged until the rows are put together below.
    std::map<INT_PTR, Place> places;
    const CStockItem2* cash = nullptr;
    size_t taken = 0;
    for (auto& asset : owned) {
        // The cash row is the category's own row: it takes the values (the last cash asset's) in place.
        if (asset->kind == 1) {
            // Each further cash asset replaces the one before. It stays in owned and is freed
            // there, since only its values are copied.
            cash = asset.get();
            continue;
        }
        auto at = addRowOfKind.find(asset->kind);
        // Dropped without a message; the asset is freed together with owned.
        if (at == addRowOfKind.end()) continue;
        Place& place = places[at->second];
        (asset->IsAddingRow() ? place.unnamed : place.named).push_back(asset.get());
        ++taken;
    }
    if (cash) {
        for (INT_PTR i = 0; i < list.GetSize(); ++i) {
            CStockItem2* row = list.GetAt(i);
            if (!row || row->kind != 1) continue;
            // CopyFrom would overwrite the heading state of the existing row with that of the
            // imported one, so the three values are set aside and put back afterwards.
            const int heading = row->isHeading, toggle = row->headingToggle, number = row->headingNumber;
            row->CopyFrom(*cash);
            row->isHeading = heading;
            row->headingToggle = toggle;
            row->headingNumber = number;
        }
    }
    // Skipped when no row is added, so a file with nothing but cash leaves the list's order and
    // pointers alone.
    if (taken > 0) {
        std::vector<CStockItem2*> rows;
        rows.reserve((size_t)list.GetSize() + taken);
        for (INT_PTR i = 0; i < list.GetSize(); ++i) {
            auto place = places.find(i);
            if (place != places.end()) {
                // For a file giving A, unnamed 1, B, unnamed 2 of one kind, the rows become A, B,
                // unnamed 2, unnamed 1, then the old add row.
                rows.insert(rows.end(), place->second.named.begin(), place->second.named.end());
                rows.insert(rows.end(), place->second.unnamed.rbegin(), place->second.unnamed.rend());
            }
            rows.push_back(list.GetAt(i));
        }
        // rows holds the same pointers as the list and they are added again right after, so this
        // relies on RemoveAll letting go of the records without deleting them.
        list.RemoveAll();
        for (CStockItem2* row : rows) list.Add(row);
        // The list owns the rows taken in now; the rest are freed with owned.
        for (auto& asset : owned)
            if (asset && asset->kind != 1 && addRowOfKind.count(asset->kind)) asset.release();
    }
    // Reached by every complete file whose amounts can be summed, even when none of its assets
    // found a place.
    cust.SetModified();
    message = "インポート成功!";
    return true;
}
