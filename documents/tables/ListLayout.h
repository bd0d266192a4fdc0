// One mechanism for the list tables of the court forms: a layout is data (which records, which
// filter, how rows are numbered and paged, and the header, record, empty-slot and footer cells as
// ordered cell operations); the writer walks the records and applies the operations.
#pragma once

#include <vector>

#include "core/AfxTypes.h"
#include "core/Time.h"
#include "core/String.h"
#include "documents/tables/TableFrame.h"

class CCust;
class CCredit;
class CItem;
class CReplaceDoc;
class CSaikens;
class ICreditorMasters;

// Where the records of a list come from.
enum class RowSource {
    claims,     // the case's claims, in list order
    debtItems,  // the debt items of the bankruptcy data not marked excluded
    debtItemPositions,  // every position of the debt-item list; an excluded item's rows stay blank
};

// Which records of the source are listed.
enum class RowFilter {
    all,
    specifiedConciliation,  // claims in specified conciliation before a court
    causeLacksGuarantee,    // debt items whose cause does not hold 保証
    publicCharge,           // debt items whose cause is 公租公課
    notPublicCharge,
    ordinary,               // neither 公租公課 nor exactly 保証
    guarantee,              // cause exactly 保証
    causeHoldsGuarantee,    // debt items whose cause holds 保証 (連帯保証 too)
};

// How the number of a record row is counted.
enum class Numbering {
    listPosition,  // the record's 1-based place in its whole list (gaps where records were left out)
    running,       // 1, 2, 3 ... over the listed records
};

// What a cell operation puts into its cell. Record contents read the row's claim, debt item and
// creditor; footer contents read the aggregates.
enum class Content {
    none,        // formats only
    text,        // the operation's text
    number,      // the row number as a number cell
    numberText,  // the row number as text, empty for 0
    // creditor record
    officialName,
    companyName,
    branchName,
    postalCode,
    addressLines,    // address line 1 directly followed by line 2
    addressText,     // postal code, line break, line 1 and (when there is one) line break, line 2
    phone,
    nameAndPhone,    // official name, line break, "℡ " and the telephone number
    addressAndBranch,  // "〒", postal code, the address lines and the branch in brackets
    postalAddressName,  // "〒", postal code, a blank, the address lines and the official name
    // claim
    caseNumber,
    claimedAmount,       // amount cell
    recalculatedAmount,  // amount cell, negative with its sign
    recalculatedOwed,    // amount cell when above 0, else empty
    claimAmount,         // amount cell: the larger of the claimed and recalculated principal, else heard
    recalculatedOverpaid,  // amount cell of the magnitude when below 0, else empty
    earliestBorrowing,   // the month of the earliest borrowing, short era letters (empty when not past)
    earliestBorrowingDate,  // date cell of the earliest borrowing read loan by loan, empty when none
    borrowedTenThousands,
    balanceTenThousands,
    planMonthly,         // amount cell of the settlement plan's monthly instalment, empty without a plan
    conciliationRemarks,  // the court of a specified conciliation, then "再計算済み"
    settlementState,
    suggestedMonthly,    // amount cell, at least 3,000 yen, empty when nothing is owed
    // debt item
    dateText,
    dateLetters,
    cause,
    use,
    security,
    guarantor,
    remarks,
    initialYen,
    totalBorrowedYen,
    currentYen,
    lastRepayment,         // the text, or the operation's text when the item has none
    lastRepaymentLetters,  // the same in short era letters
    dealDetails,           // date, cause and total borrowed in one cell
    guarantorDetails,      // "保証人：無", or "保証人：有" with the name
    guarantorMark,         // "有" or "無"
    dateRange,             // date text, "～" and the last repayment on three lines
    causeCode,             // "１" for a loan, "２" a purchase, "３" a guarantee, else the cause
    guaranteeRole,         // "保証債務" or "主たる債務者"
    useOrCause,            // the use, or the cause when the use is empty
    postalMark,            // "〒" and the postal code
    postalSpaceAddress,    // postal code, a blank and the address lines
    strippedAddress,       // postal code, a blank, line 1 without its prefecture, line 2
    strippedAddressLines,  // line 1 without its prefecture, line 2
    prefectureOfAddress,   // the prefecture at the head of line 1, empty when there is none
    postalBlock,           // "〒", postal code, then the two address lines on lines of their own
    addressNameBlock,      // "〒", postal code, the address lines, the label (param) and the name, "TEL "
    taxName,
    currentComma,          // comma groups of the current amount
    initialComma,
    firstDateForm,         // the first date, "～" and a blank date to fill in
    detailsClauses,        // the clauses ① to ⑥ of cause, use, guarantor, security, seizure, last repayment
    guarantorMarkNumber,   // "無", or "有" with a blank number
    guarantorWithName,     // "無", or "有(name)"
    debtKind,              // "貸金", "（　　　）の保証債務" or "その他（　　　）"
    nameAndTel,            // official name, a line break, "　　℡" and the telephone number
    dateKanji,             // the first date in short era kanji
    postalAddressLines,    // "〒", postal code, a line break and the address lines
    postalSpaceAddressMark,  // "〒", postal code, a blank and the address lines
    totalBorrowedComma,
    causeLetterL,          // "Ａ" 現金/借入, "Ｂ" 物品/購入, "Ｃ" 保証, else "Ｄ（cause）"
    causeAndDate,          // the cause, a line break, the first date
    useCodesM,             // the codes of the use words, or "６"
    remarksOrUse,          // the remarks, or the use when its code is "６"
    dateAndInitial,        // short first date, a line break, the initial amount and "円"
    lastRepaymentOrBlank,  // short last repayment date or "　・　・　", a line break and "円"
    useOrChecklist,        // the use centred, or the check list of uses left-aligned
    initialAmount,         // amount cells
    currentAmount,
    totalBorrowedAmount,
    // footer aggregates
    activeCountText,     // the debt items not excluded, empty for 0
    sumClaimedAmount,
    sumRecalculatedAmount,
    sumRecalculatedOwed,
    sumRecalculatedOverpaid,
    sumSuggestedMonthly,
    sumCurrentYen,
    sumClaimAmount,
    pageSumCurrentYen,
    pageSumBorrowedAmount,
    grandSumCurrentYen,     // on the last page only
    grandSumBorrowedAmount,  // on the last page only
    lastPageText,            // the operation's text on the last page, empty on the others
    pageCaption,             // "（%d枚中%d枚目）": the page count and the page number
    listedCountText,         // the number of records listed
    listedSoFarText,         // the records listed on this and the earlier pages
    pageSumCurrentComma,     // comma groups of the page's current amounts
    grandSumCurrentComma,
    sumCurrentComma,         // comma groups of every listed current amount
    pageCountText,           // the records on this page, empty for none
    runningSumCurrentYen,    // the unit text of the current amounts of this and the earlier pages
    activeSumCurrentYen,     // on the last page: the unit text of the current amounts of every active debt item
    // letter codes of the court forms
    causeLettersA,  // "Ａ　", "Ｂ　", "Ｃ　" for each of 借入, 購入, 保証 the cause holds; "Ｄ" for none
    useLettersA,    // "ア　", "イ　", "ウ　" for 生活, 返済, 購入 in the use; "エ" for none
    causeLetterB,   // "Ａ" 借入, else "Ｂ" 購入, else "Ｃ" 保証, else the cause
    useDigitB,      // "１" 遊興, else "２" 生活, else "３" 弁済 or 返済, else "４" 保証, else the use
};

// One cell operation: content first, then the formats in the frame's order (alignment, size,
// borders, span, paddings, scale, bold, shading, row height). -1 and 0 leave a field alone.
struct CCellOp {
    short row = 0;  // within its band
    short column = 0;
    Content content = Content::none;
    const char* text = nullptr;  // the fixed text, or what stands before a composed value
    const char* after = nullptr;  // what follows a composed value
    signed char align = -1;
    short size = 0;
    short top = -1, left = -1, bottom = -1, right = -1;
    short firstTop = -1;  // record bands: the top border of the first record instead of top
    BYTE hidden = 0;
    short leftPadding = -1, rightPadding = -1;
    BYTE bold = 0;
    BYTE shading = 0;
    short rowHeight = 0;
    short lineSpacing = 0;
    BYTE diagonal = 0;  // upper left to lower right
    BYTE merge = 0;     // continues the vertical span of the cell above
    signed char valign = -1;
    const char* param = nullptr;  // a text the content itself uses (a label)
    short scale = 0;    // character scale in percent
    BYTE vstart = 0;    // starts a vertical span
};

struct CListLayout {
    const char* keyword = "";
    RowSource source = RowSource::claims;
    RowFilter filter = RowFilter::all;
    Numbering numbering = Numbering::running;
    CTableGeometry geometry;
    CTableDefaults defaults;
    int headerRows = 1;
    int rowsPerRecord = 1;
    int footerRows = 0;
    // Paged layouts: records (or list positions) per page, the slots after the last record filled
    // by the empty-slot operations; an empty list writes nothing. 0: one table of every record.
    int recordsPerPage = 0;
    bool blankPageWhenEmpty = false;  // an empty list writes one page of empty slots
    const char* rtfPageBreak = nullptr;  // the layout's own break between pages in RTF (null: the usual)
    std::vector<CCellOp> header, record, emptySlot, footer;
    // Rows below the footer on the last page only (the grand total of some paged forms).
    int lastPageRows = 0;
    std::vector<CCellOp> lastPageFooter;
    // Unpaged layouts: blank slots (the empty-slot operations) up to this many.
    int minSlots = 0;
    // A one-row totals table after the pages, written also when there are none.
    CTableGeometry trailerGeometry;
    std::vector<CCellOp> trailer;
};

// What the record contents read while a list is written.
struct CListContext {
    CReplaceDoc& engine;
    const CCust& cust;
    ICreditorMasters* masters = nullptr;  // null: the master lists
};

// The listed records of a layout's source and filter, with their row numbers.
struct CListRecord {
    const CSaikens* claim = nullptr;
    const CItem* item = nullptr;
    int number = 0;
    bool blank = false;  // a position kept for an excluded item
};
std::vector<CListRecord> CollectListRecords(const CListLayout& layout, const CCust& cust);

// Writes the layout: header band, a record band per listed record (per page slot), footer band;
// one table per page, joined by the page break of the output kind.
TableResult WriteListLayout(const CListLayout& layout, CListContext& context, CString& value);

// The list layouts, in the order the creditor-list writer tries them; null when none has that name.
const CListLayout* FindListLayout(const CString& keyword);

// Pure composers the layouts share.
CString ComposeAddressText(const CCredit& credit);
// The letter and digit codes of the court forms for a cause or use text.
enum class CodeForm { cause6, causeA, useA, causeB, useB };
CString CourtFormCode(const CString& text, CodeForm form);
CString CauseCode(const CString& cause);
// The use codes of layout Ｍ: "１" 遊興費, "２" 生活費, "３" 債務の返済, "４" 保証, "５" 購入費, joined by a
// blank; "６" for none.
CString UseCodes(const CString& use);
// The earliest borrowing line before now, read loan by loan (a loan's reading stops at its first
// borrowing line that is not earlier); 0 when none.
__time64_t EarliestBorrowingBefore(const CSaikens& claim, __time64_t now);
// At least 3,000 yen: the owed principal over 36 instalments, rounded up to 100 yen; 0 when
// nothing is owed.
LONGLONG SuggestedMonthlyPayment(LONGLONG owed);
// The settlement state of a claim's plan as the debt lists print it (no plan: "未和解").
CString SettlementStateText(const CCust& cust, const CSaikens& claim);
