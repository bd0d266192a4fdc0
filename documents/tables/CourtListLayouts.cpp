// The table of list layouts: each court form and debt list as data for the list mechanism.
#include <array>
#include <initializer_list>

#include "documents/tables/ListLayout.h"

namespace {

using C = Content;

// A header row of texts in one size and alignment; borders -1 keep the defaults.
std::vector<CCellOp> HeaderRow(std::initializer_list<const char*> texts, short size, bool bold = false,
                               short top = -1, short bottom = -1) {
    std::vector<CCellOp> ops;
    short column = 0;
    for (const char* text : texts) {
        CCellOp op{.row = 0, .column = column++, .content = C::text, .text = text, .align = kAlignCentre, .size = size};
        // Every cell of the row gets the same top and bottom. Left and right are not touched, so a
        // layout that wants a heavier outer edge sets it on the returned cells, as CourtList3 does
        // for its number heading.
        op.top = top;
        op.bottom = bottom;
        op.bold = bold;
        ops.push_back(op);
    }
    return ops;
}

// The row is not set here, which suits bands of a single row. Layouts whose items take several
// rows use Op, Fixed and Merged, where the row is the first argument.
CCellOp Cell(short column, Content content, signed char align, short size) {
    return CCellOp{.column = column, .content = content, .align = align, .size = size};
}

// Starts a layout that the caller completes; bands, geometry and page counts keep the defaults of
// CListLayout until they are assigned. With the keyword alone the list runs over all claims, so a
// layout over the debt items has to name its source.
CListLayout Layout(const char* keyword, RowSource source = RowSource::claims, RowFilter filter = RowFilter::all,
                   Numbering numbering = Numbering::running) {
    CListLayout l;
    l.keyword = keyword;
    l.source = source;
    l.filter = filter;
    l.numbering = numbering;
    return l;
}

// The column comes first and the row second, the reverse of Op, Fixed and Merged: Hidden(1, 2) is
// column 1 of row 2. Swapping the two compiles without complaint and hides another cell.
CCellOp Hidden(short column, short row = 0) { return CCellOp{.row = row, .column = column, .hidden = 1}; }

// A cell with its four borders (top, left, bottom, right).
CCellOp Op(short row, short column, Content content, const char* text, signed char align, std::array<short, 4> b,
           short size = 0) {
    // The array b is the place where callers make neighbours agree: a cell's bottom and the top of
    // the cell below describe the same line, as do a right and the next left. Change both sides
    // together.
    CCellOp op{.row = row, .column = column, .content = content, .text = text, .align = align, .size = size};
    op.top = b[0];
    op.left = b[1];
    op.bottom = b[2];
    op.right = b[3];
    return op;
}
// An empty string still makes a text cell with a frame of its own, which is how the layouts print
// blank boxes; C::none is left to merged and hidden cells.
CCellOp Fixed(short row, short column, const char* text, signed char align, std::array<short, 4> b, short size = 0) {
    return Op(row, column, C::text, text, align, b, size);
}
// The empty slot of a paged form: the record's cells with their frame, spans and alignments, the
// composed texts empty; keepFixed keeps the printed words of a fill-in form.
std::vector<CCellOp> EmptySlotOf(const std::vector<CCellOp>& record, bool keepFixed) {
    // Works on a copy, so the record stays as it was. Call it once the record is complete, because
    // borders, spacing or padding set on the record later do not reach the slot.
    std::vector<CCellOp> ops = record;
    for (CCellOp& op : ops) {
        if (op.content == C::none || (op.content == C::text && keepFixed)) continue;
        op.content = C::text;
        op.text = "";
        // The trailing text has to go with the value, or an empty slot would still carry the 円
        // that follows an amount.
        op.after = nullptr;
    }
    return ops;
}

// A cell that continues the vertical span of the cell above.
CCellOp Merged(short row, short column, signed char align, std::array<short, 4> b) {
    // The span's text belongs to the cell where it starts, so this one has no content. A caller
    // that needs some must set content and text afterwards, as CourtListF does for its number
    // column.
    CCellOp op = Op(row, column, C::none, nullptr, align, b);
    op.merge = 1;
    return op;
}

// 債務一覧表: 10,000-yen units, a three-row header band.
CListLayout DebtListTable() {
    // Static, because the layouts live on after these functions return and a pointer kept in
    // geometry must stay good. The count given beside the array has to equal its length, here 7;
    // the other layouts follow the same pattern.
    static const DWORD edges[] = {1560, 2694, 3828, 4962, 6096, 7230, 8603};
    CListLayout l = Layout("債務一覧表");
    l.geometry = {99, -99, edges, 7};
    l.defaults.size = 20;
    l.headerRows = 3;
    const char* rows[3][7] = {
        {"債　権　者", "（略称で可）", "借　受", "（万円）", "残　高", "弁済計画", "備　　　考"},
        {"業者名", "支店名", "年　月", "金額", "約", "（月額）", "調停申立分"},
        {"", "（営業所）", "", "（借増）", "（万円）", "（円）", "は簡裁名も"},
    };
    // Indexed by row and column exactly like rows, so a heading moved there must have its
    // alignment moved here. The third row is mostly right-aligned to put the unit words over the
    // right-aligned amounts.
    const signed char aligns[3][7] = {{kAlignCentre, kAlignCentre, kAlignCentre, kAlignCentre, kAlignCentre, kAlignCentre, kAlignCentre},
                                      {kAlignCentre, kAlignCentre, kAlignCentre, kAlignCentre, kAlignLeft, kAlignCentre, kAlignLeft},
                                      {kAlignLeft, kAlignCentre, kAlignLeft, kAlignRight, kAlignRight, kAlignRight, kAlignLeft}};
    for (short r = 0; r < 3; ++r) {
        for (short c = 0; c < 7; ++c) {
            CCellOp op{.row = r, .column = c, .content = C::text, .text = rows[r][c], .align = aligns[r][c]};
            if (r == 1) op.bottom = 0;  // rows 1 and 2 read as one band
            if (r == 0 && (c == 0 || c == 2)) op.hidden = 1;
            l.header.push_back(op);
        }
    }
    l.record = {Cell(0, C::companyName, kAlignLeft, 0),         Cell(1, C::branchName, kAlignLeft, 0),
                Cell(2, C::earliestBorrowing, kAlignCentre, 0), Cell(3, C::borrowedTenThousands, kAlignRight, 0),
                Cell(4, C::balanceTenThousands, kAlignRight, 0), Cell(5, C::planMonthly, kAlignRight, 0),
                Cell(6, C::conciliationRemarks, kAlignCentre, 0)};
    // The record cells stand in column order, so index 5 is the monthly plan. A cell inserted
    // before it would shift this padding to another column.
    l.record[5].rightPadding = 4;
    return l;
}

// 債務一覧１: the claims in specified conciliation.
CListLayout DebtListConciliation() {
    static const DWORD edges[] = {1260, 4860, 10294};
    CListLayout l = Layout("債務一覧１", RowSource::claims, RowFilter::specifiedConciliation);
    l.geometry = {99, -108, edges, 3};
    l.defaults.size = 21;
    // The second and third headings break into two lines because the record cells below them,
    // nameAndPhone and addressAndBranch, each join two values.
    l.header = HeaderRow({"事件番号", "相 手 方 （会 社） 名\r\n電話番号", "相  手  方  所  在  地\r\n（借り受けた本支店）"}, 0);
    l.record = {Cell(0, C::caseNumber, kAlignLeft, 0), Cell(1, C::nameAndPhone, kAlignLeft, 0),
                Cell(2, C::addressAndBranch, kAlignLeft, 0)};
    return l;
}

// 債務一覧３ (with the date of the first borrowing) and ４ (without it).
CListLayout DebtListRecalculated(bool withDate) {
    static const DWORD edges3[] = {453, 3061, 5108, 6701, 8294, 9654, 10703, 12052, 14716};
    static const DWORD edges4[] = {453, 3061, 5364, 7213, 9062, 10678, 11983, 14716};
    CListLayout l = Layout(withDate ? "債務一覧３" : "債務一覧４");
    // Dropping the date column is more than removing one edge: 453, 3061 and 14716 stay, so the
    // table keeps its width, while the columns between them are spread wider in edges4.
    const short n = withDate ? 9 : 8;
    l.geometry = {0, 0, withDate ? edges3 : edges4, n};
    l.footerRows = 1;
    struct Column {
        const char* head;
        short headSize;
        short lineSpacing;
        Content content;
        signed char align;
    };
    // One entry supplies the heading and record cell of a column, and its position decides the
    // footer cell, so the three bands are built in one pass below. Order matters: the code after
    // this finds columns by index.
    std::vector<Column> columns = {
        {"", 16, 0, C::number, (signed char)(withDate ? kAlignRight : kAlignCentre)},
        {"債権者名", 20, 0, C::officialName, kAlignLeft},
        {"債権者開示の\r\n初回借入日", 16, -180, C::earliestBorrowingDate, kAlignCentre},
        {"債権者請求債務額\r\n(遅延損害金含む)", 16, -180, C::claimedAmount, kAlignRight},
        {"引き直し\r\n再計算債務額\r\n(残高有)", 16, -180, C::recalculatedOwed, kAlignRight},
        {"引き直し\r\n再計算元本額\r\n(過払金)", 16, -180, C::recalculatedOverpaid, kAlignRight},
        {"和解済額", 20, 0, C::settlementState, kAlignCentre},
        {"月額支払予定額\r\n(36回分割)", 16, -180, C::suggestedMonthly, kAlignRight},
        {"備考", 16, 0, C::text, kAlignLeft},
    };
    if (!withDate) columns.erase(columns.begin() + 2);
    // Counted from the end so that they hold in both forms: 6, 7 and 8 with the date column, 5, 6
    // and 7 once index 2 has been erased. A column added at the end would shift all three.
    const short state = n - 3, monthly = n - 2, last = n - 1;
    for (short c = 0; c < n; ++c) {
        const Column& col = columns[c];
        CCellOp head{.column = c, .content = C::text, .text = col.head, .align = kAlignCentre, .size = col.headSize};
        head.top = 17;
        // Shared edges are given the same value from both sides: column 0 has right 17 and column
        // 1 left 17, the settlement column has right 4 and the monthly column left 4. The other
        // inner edges are 1 on both sides.
        head.left = c == 0 || c == 1 ? 17 : c == monthly ? 4 : 1;
        head.bottom = 17;
        head.right = c == 0 || c == last ? 17 : c == state ? 4 : 1;
        head.shading = 5;
        head.lineSpacing = col.lineSpacing;
        if (c == 0) head.rowHeight = -567;
        l.header.push_back(head);

        // The remarks column is a plain text cell and so gets an empty string; the other columns
        // take their value from the record and have no text.
        CCellOp rec{.column = c, .content = col.content, .text = col.content == C::text ? "" : nullptr,
                    .align = col.align, .size = 20};
        rec.top = 1;
        // Equal to the bottom of the heading, so the line under the heading has one value from
        // both sides, while the ordinary top of a record stays 1.
        rec.firstTop = 17;
        rec.left = c == 0 || c == 1 ? 17 : c == monthly ? 4 : 1;
        rec.bottom = 1;
        rec.right = c == 0 || c == last ? 17 : c == state ? 4 : 1;
        if (col.align == kAlignRight && c != 0) rec.rightPadding = 40;
        if (c == 0 || c == monthly) rec.shading = 5;
        if (c == 0) rec.rowHeight = 240;
        l.record.push_back(rec);

        CCellOp foot{.column = c, .content = C::text, .text = "", .align = kAlignRight, .size = 20};
        foot.top = 17;
        foot.bottom = 17;
        // The first amount column, 3 with the date and 2 without. The sums index is c -
        // amountsFrom, so columns 3, 4 and 5, or 2, 3 and 4, map to 0, 1 and 2. The settlement and
        // last columns are taken by the branches before and the monthly one is picked out first,
        // so the index stays within the three sums.
        const short amountsFrom = withDate ? 3 : 2;
        if (c == 0) {
            foot.text = "合計";
            foot.align = kAlignCentre;
            foot.left = foot.right = 17;
            foot.rowHeight = 240;
        } else if (c < amountsFrom) {
            foot.left = c == 1 ? 17 : 1;
            foot.right = 1;
            foot.align = kAlignLeft;
        } else if (c == state) {
            foot.left = 1;
            foot.right = 4;
            foot.diagonal = 1;
            foot.align = kAlignLeft;
        } else if (c == last) {
            foot.left = 1;
            foot.right = 17;
            foot.align = kAlignLeft;
        } else {
            static const Content sums[] = {C::sumClaimedAmount, C::sumRecalculatedOwed, C::sumRecalculatedOverpaid};
            foot.content = c == monthly ? C::sumSuggestedMonthly : sums[c - amountsFrom];
            // The cell starts as an empty text cell; once its content is a sum the text is taken
            // away again, as in the record cells with composed content.
            foot.text = nullptr;
            foot.rightPadding = 40;
            if (c == monthly) {
                foot.left = 4;
                foot.right = 1;
                foot.shading = 5;
            }
        }
        l.footer.push_back(foot);
    }
    return l;
}

// 債権者一覧表１: the claims with the claimed and the recalculated principal.
CListLayout CourtList1() {
    static const DWORD edges[] = {567, 3402, 4678, 8364, 10206, 11766, 13251};
    CListLayout l = Layout("債権者一覧表１");
    l.geometry = {99, -99, edges, 7};
    l.defaults.size = 20;
    l.footerRows = 1;
    l.header = HeaderRow({"番号", "債権者名", "郵便番号", "住所", "電話番号", "主張元本額", "再計算元本額"}, 20);
    l.record = {Cell(0, C::number, kAlignCentre, 20),       Cell(1, C::officialName, kAlignLeft, 20),
                Cell(2, C::postalCode, kAlignLeft, 20),     Cell(3, C::addressLines, kAlignLeft, 20),
                Cell(4, C::phone, kAlignLeft, 20),          Cell(5, C::claimedAmount, kAlignRight, 20),
                Cell(6, C::recalculatedAmount, kAlignRight, 20)};
    // The footer names three cells, and columns 0, 2, 3 and 4 get no op. Each sum stands under the
    // column it adds: claimed amounts in 5, recalculated ones in 6.
    l.footer = {CCellOp{.column = 1, .content = C::text, .text = "合　計", .align = kAlignCentre, .size = 20},
                Cell(5, C::sumClaimedAmount, kAlignRight, 20), Cell(6, C::sumRecalculatedAmount, kAlignRight, 20)};
    return l;
}

// The footer of layouts 2 and 4: the count of the creditors under the first columns, the sum of the
// current amounts under the rest.
std::vector<CCellOp> CountAndSumFooter(short countColumn, short sumColumn) {
    // Builds cells from column 0 to sumColumn without a gap and nothing beyond it, so sumColumn
    // must be the last column of the layout. For (3, 8) the hidden cells are 0 to 2 and 4 to 7,
    // which makes nine cells with the count and the sum.
    std::vector<CCellOp> ops;
    for (short c = 0; c < countColumn; ++c) ops.push_back(Hidden(c));
    // The text stands before the composed count and after behind it, so the caption and the unit
    // 人（社） share one cell with the number.
    CCellOp count{.column = countColumn, .content = C::activeCountText, .text = "債権者合計　", .after = "人（社）",
                  .align = kAlignLeft, .size = 40};
    count.bold = 1;
    ops.push_back(count);
    for (short c = countColumn + 1; c < sumColumn; ++c) ops.push_back(Hidden(c));
    ops.push_back(CCellOp{.column = sumColumn, .content = C::sumCurrentYen, .text = "現在の残金額合計　",
                          .align = kAlignCentre, .size = 30});
    return ops;
}

CListLayout CourtList2() {
    static const DWORD edges[] = {567, 3119, 6096, 7797, 9072, 9781, 11766, 13750, 15168};
    CListLayout l = Layout("債権者一覧表２", RowSource::debtItems, RowFilter::all, Numbering::listPosition);
    l.geometry = {99, -99, edges, 9};
    l.footerRows = 1;
    l.header = HeaderRow({"番号", "債権者名", "債権者住所", "借入/購入年月日", "借入総額", "原因", "使途", "最後の弁済日",
                          "現在の残元金利息合計"},
                         20, true);
    l.record = {Cell(0, C::numberText, kAlignCentre, 18), Cell(1, C::officialName, kAlignLeft, 18),
                Cell(2, C::addressText, kAlignLeft, 18),  Cell(3, C::dateText, kAlignCentre, 18),
                Cell(4, C::initialYen, kAlignRight, 18),  Cell(5, C::cause, kAlignCentre, 18),
                Cell(6, C::use, kAlignCentre, 18),        Cell(7, C::lastRepayment, kAlignCentre, 18),
                Cell(8, C::currentYen, kAlignRight, 18)};
    // Index 7 is the last repayment, which carries this wording beside its composed content.
    // CourtList3 does the same at index 8, without the box mark; both indexes follow from the
    // column order of the record.
    l.record[7].text = "□一度も弁済していない";
    l.footer = CountAndSumFooter(3, 8);
    return l;
}

CListLayout CourtList3() {
    static const DWORD edges[] = {334, 1866, 5262, 6819, 7580, 9110, 10641, 12172, 13704, 15235};
    CListLayout l = Layout("債権者一覧表３", RowSource::debtItems, RowFilter::all, Numbering::listPosition);
    l.geometry = {99, -99, edges, 10};
    l.footerRows = 1;
    l.header = HeaderRow({"番号", "債権者の氏名又は会社名", "住　　所", "借入・購入の年月日", "原因", "使　途", "保証人",
                          "金　　　額", "最後の弁済日", "現在の金額"},
                         20, false, 17, 17);
    // HeaderRow was given 17 for top and bottom but cannot set the sides. The number column gets
    // 17 on both sides here and in the record below, so its frame runs down the table unbroken.
    l.header[0].left = l.header[0].right = 17;
    l.record = {Cell(0, C::numberText, kAlignCentre, 18), Cell(1, C::officialName, kAlignLeft, 18),
                Cell(2, C::addressText, kAlignLeft, 18),  Cell(3, C::dateLetters, kAlignCentre, 18),
                Cell(4, C::cause, kAlignCentre, 18),      Cell(5, C::use, kAlignCentre, 18),
                Cell(6, C::guarantor, kAlignRight, 18),   Cell(7, C::initialYen, kAlignRight, 18),
                Cell(8, C::lastRepaymentLetters, kAlignCentre, 18), Cell(9, C::currentYen, kAlignRight, 18)};
    l.record[0].left = l.record[0].right = 17;
    l.record[8].text = "一度も弁済していない";
    l.record[9].right = 17;
    // Seven hidden cells and the three that follow make up the ten columns.
    for (short c = 0; c < 7; ++c) l.footer.push_back(Hidden(c));
    CCellOp blank{.column = 7, .content = C::text, .text = ""};
    blank.top = 17;
    blank.left = 0;
    blank.bottom = 0;
    l.footer.push_back(blank);
    CCellOp total{.column = 8, .content = C::text, .text = "総　計", .align = kAlignCentre, .size = 18,
                  .top = 17, .left = 17, .bottom = 17, .right = 17};
    l.footer.push_back(total);
    CCellOp sum{.column = 9, .content = C::sumCurrentYen, .align = kAlignRight, .size = 18,
                .top = 17, .left = 17, .bottom = 17, .right = 17};
    l.footer.push_back(sum);
    return l;
}

CListLayout CourtList4() {
    static const DWORD edges[] = {567, 3402, 7513, 11057, 13750, 16018, 18570, 21405};
    CListLayout l = Layout("債権者一覧表４", RowSource::debtItems, RowFilter::all, Numbering::listPosition);
    l.geometry = {99, -99, edges, 8};
    l.footerRows = 1;
    l.header = HeaderRow({"番号", "債　権　者　名", "債　権　者　住　所", "取　引　内　容", "使　　途", "保証人の有無",
                          "現在の残元金・利息等合計", "備考"},
                         20);
    l.record = {Cell(0, C::numberText, kAlignCentre, 18),    Cell(1, C::officialName, kAlignLeft, 18),
                Cell(2, C::addressText, kAlignLeft, 18),     Cell(3, C::dealDetails, kAlignLeft, 18),
                Cell(4, C::use, kAlignLeft, 18),             Cell(5, C::guarantorDetails, kAlignLeft, 18),
                Cell(6, C::currentYen, kAlignRight, 18),     Cell(7, C::remarks, kAlignLeft, 18)};
    // The layout has eight columns, so the sum goes to column 7, the last one, and the hidden
    // cells between are 4 to 6.
    l.footer = CountAndSumFooter(3, 7);
    return l;
}

CListLayout CourtList5() {
    static const DWORD edges[] = {567, 5387, 7230, 7938, 9639, 12049, 13467, 14317, 15235};
    CListLayout l = Layout("債権者一覧表５", RowSource::debtItems, RowFilter::all, Numbering::listPosition);
    l.geometry = {99, -99, edges, 9};
    l.footerRows = 1;
    l.header = HeaderRow({"番号", "債権者の 住所・氏名", "契約年月日\r\n～\r\n最終取引年月日", "発生\r\n原因", "契約金額",
                          "現在の金額\r\n（利息・損害金を含む）", "備考\r\n（使途など）", "保証人\r\nの\r\n有無",
                          "担保\r\nの\r\n有無"},
                         20);
    l.record = {Cell(0, C::numberText, kAlignCentre, 18),       Cell(1, C::postalAddressName, kAlignLeft, 18),
                Cell(2, C::dateRange, kAlignCentre, 18),        Cell(3, C::cause, kAlignCentre, 18),
                Cell(4, C::totalBorrowedYen, kAlignRight, 18),  Cell(5, C::currentYen, kAlignRight, 18),
                Cell(6, C::use, kAlignCentre, 18),              Cell(7, C::guarantorMark, kAlignCentre, 18),
                Cell(8, C::security, kAlignCentre, 18)};
    // Nine footer cells for nine columns: three hidden, an empty bold one, the label in column 4,
    // the sum in column 5 below the current amounts and three empty ones. The empty cells are text
    // cells, so they keep a frame where the hidden ones do not stand alone.
    for (short c = 0; c < 3; ++c) l.footer.push_back(Hidden(c));
    CCellOp lead{.column = 3, .content = C::text, .text = "", .align = kAlignLeft, .size = 30};
    lead.bold = 1;
    l.footer.push_back(lead);
    l.footer.push_back(CCellOp{.column = 4, .content = C::text, .text = "合　計　額", .align = kAlignCentre, .size = 30});
    l.footer.push_back(Cell(5, C::sumCurrentYen, kAlignRight, 30));
    for (short c = 6; c < 9; ++c)
        l.footer.push_back(CCellOp{.column = c, .content = C::text, .text = "", .align = kAlignCentre, .size = 30});
    return l;
}

// 債権者一覧表６: three rows per item with dotted inner lines.
CListLayout CourtList6() {
    static const DWORD edges[] = {3045, 4830, 5355, 7245, 9345, 9870};
    CListLayout l = Layout("債権者一覧表６", RowSource::debtItems, RowFilter::all, Numbering::listPosition);
    l.geometry = {99, 210, edges, 6};
    l.defaults.size = 20;
    l.headerRows = 4;
    l.rowsPerRecord = 3;
    l.footerRows = 1;
    // Indexed by column and then row, unlike the arrays of DebtListTable, so each inner list reads
    // downwards: the third entry puts 原 above 因, the last one spells 保証人.
    const char* texts[6][4] = {{"債権者の・郵便番号及び住所", "氏　　　　　名", "", ""},
                               {"借入購入年月日", "借入総額（円）", "", ""},
                               {"", "原", "因", ""},
                               {"現在の残元金", "", "利息合計（円）", ""},
                               {"", "使　　　途", "", "（具体的に）"},
                               {"保", "証", "人", ""}};
    for (short c = 0; c < 6; ++c) {
        // The outer columns take 17 on the outside. Columns 0 and 1 have a line of value 5 between
        // header rows 0 and 1, because two headings stand there one above the other; in the other
        // columns the rows run together with 0.
        const short outerLeft = c == 0 ? 17 : 1, outerRight = c == 5 ? 17 : 1;
        const short firstBottom = c < 2 ? 5 : 0;
        l.header.push_back(Fixed(0, c, texts[c][0], kAlignCentre, {17, outerLeft, firstBottom, outerRight}));
        l.header.push_back(Fixed(1, c, texts[c][1], kAlignCentre, {firstBottom, outerLeft, 0, outerRight}));
        l.header.push_back(Fixed(2, c, texts[c][2], kAlignCentre, {0, outerLeft, 0, outerRight}));
        l.header.push_back(Fixed(3, c, texts[c][3], kAlignCentre, {0, outerLeft, 17, outerRight}));
    }
    // Three rows of six cells, row by row. Column 5 prints 有, ・ and 無 down the three rows with 0
    // between them, so they read as one choice under 保証人. The address cell ends with 5 and the
    // name cell below begins with 5, which keeps their dividing line the same from both sides.
    l.record = {
        Op(0, 0, C::postalMark, nullptr, kAlignLeft, {17, 17, 0, 1}),
        Op(0, 1, C::dateText, nullptr, kAlignCentre, {17, 1, 0, 1}),
        Fixed(0, 2, "", kAlignCentre, {17, 1, 0, 1}),
        Fixed(0, 3, "", kAlignCentre, {17, 1, 0, 1}),
        Op(0, 4, C::use, nullptr, kAlignLeft, {17, 1, 0, 1}),
        Fixed(0, 5, "有", kAlignCentre, {17, 1, 0, 17}),
        Op(1, 0, C::addressLines, nullptr, kAlignLeft, {0, 17, 5, 1}),
        Fixed(1, 1, "", kAlignCentre, {0, 1, 5, 1}),
        Op(1, 2, C::causeCode, nullptr, kAlignCentre, {0, 1, 0, 1}),
        Fixed(1, 3, "", kAlignCentre, {0, 1, 0, 1}),
        Fixed(1, 4, "", kAlignCentre, {0, 1, 0, 1}),
        Fixed(1, 5, "・", kAlignCentre, {0, 1, 0, 17}),
        Op(2, 0, C::officialName, nullptr, kAlignLeft, {5, 17, 17, 1}),
        Op(2, 1, C::totalBorrowedAmount, nullptr, kAlignRight, {5, 1, 17, 1}),
        Fixed(2, 2, "", kAlignLeft, {0, 1, 17, 1}),
        Op(2, 3, C::currentAmount, nullptr, kAlignRight, {0, 1, 17, 1}),
        Fixed(2, 4, "", kAlignLeft, {0, 1, 17, 1}),
        Fixed(2, 5, "無", kAlignCentre, {0, 1, 17, 17}),
    };
    CCellOp count = Op(0, 1, C::activeCountText, "債権者合計 ", kAlignCentre, {17, 17, 17, 1}, 24);
    count.after = "人（社）";
    CCellOp sum = Op(0, 5, C::sumCurrentYen, "現在の残金合計 ", kAlignRight, {17, 1, 17, 17}, 24);
    // The caption and number of each total sit in one cell, and the columns around them are
    // hidden: 0 on the left and 2 to 4 between the count and the sum. All six columns have an op.
    l.footer = {Hidden(0), count, Hidden(2), Hidden(3), Hidden(4), sum};
    return l;
}

// 債権者一覧表７: two rows per item, wide sheet.
CListLayout CourtList7() {
    static const DWORD edges[] = {567, 3402, 8931, 10632, 13467, 16443, 18428, 20227};
    CListLayout l = Layout("債権者一覧表７", RowSource::debtItems, RowFilter::all, Numbering::listPosition);
    l.geometry = {99, -99, edges, 8};
    l.defaults.size = 20;
    l.headerRows = 2;
    l.rowsPerRecord = 2;
    l.footerRows = 1;
    const char* heads[8] = {"番号", "債権者の氏名又は会社名", "住　　所 ・ 所　在　地", "最初の借入又は", "使　途 ・ 目　的",
                            "当該債務と申立人との関係", "借入・購入の額", "支　払　残　高"};
    for (short c = 0; c < 8; ++c) {
        const short left = c == 0 ? 17 : 1;
        // Column 5 has the one line between the two header rows, with a bottom of 5 met by a top
        // of 5 below. The casts are needed: a conditional on a variable yields an int, and
        // narrowing an int to short inside braces does not compile.
        l.header.push_back(Fixed(0, c, heads[c], kAlignCentre, {17, left, (short)(c == 5 ? 5 : 0), (short)(c == 7 ? 17 : 1)}));
    }
    for (short c = 0; c < 8; ++c) {
        const short left = c == 0 ? 17 : 1;
        // Column 3 has a second text but no line above it, so 最初の借入又は and 購入の年月日 read as one
        // heading over two rows. Columns other than 3 and 5 continue the cell above.
        if (c == 3) l.header.push_back(Fixed(1, c, "購入の年月日", kAlignCentre, {0, 1, 1, 1}));
        else if (c == 5) l.header.push_back(Fixed(1, c, "主たる債務者名", kAlignCentre, {5, 1, 1, 1}));
        else l.header.push_back(Merged(1, c, kAlignCentre, {0, left, 1, 1}));
    }
    // Columns 0, 3 and 4 span both rows of an item. The other columns have a second cell of their
    // own, empty and framed, with 5 as the line between the two halves.
    l.record = {
        Fixed(0, 0, "", kAlignCentre, {1, 17, 0, 1}),
        Op(0, 1, C::officialName, nullptr, kAlignLeft, {1, 1, 5, 1}),
        Op(0, 2, C::postalSpaceAddress, nullptr, kAlignLeft, {1, 1, 5, 1}),
        Op(0, 3, C::dateLetters, nullptr, kAlignCentre, {1, 1, 0, 1}),
        Op(0, 4, C::use, nullptr, kAlignCentre, {1, 1, 0, 1}),
        Op(0, 5, C::guaranteeRole, nullptr, kAlignCentre, {1, 1, 5, 1}),
        Op(0, 6, C::initialAmount, nullptr, kAlignRight, {1, 1, 5, 1}),
        Op(0, 7, C::currentAmount, nullptr, kAlignRight, {1, 1, 5, 1}),
        Merged(1, 0, -1, {0, 17, 1, 1}),
        Fixed(1, 1, "", -1, {5, 1, 1, 1}),
        Fixed(1, 2, "", -1, {5, 1, 1, 1}),
        Merged(1, 3, -1, {0, 1, 1, 1}),
        Merged(1, 4, -1, {0, 1, 1, 1}),
        Fixed(1, 5, "", -1, {5, 1, 1, 1}),
        Fixed(1, 6, "", -1, {5, 1, 1, 1}),
        Fixed(1, 7, "", -1, {5, 1, 1, 1}),
    };
    for (short c = 0; c < 5; ++c) l.footer.push_back(Hidden(c));
    l.footer.push_back(Fixed(0, 5, "", -1, {17, 0, 0, 17}));
    l.footer.push_back(Fixed(0, 6, "合　計", kAlignCentre, {17, 17, 17, 1}));
    l.footer.push_back(Op(0, 7, C::sumCurrentYen, nullptr, kAlignRight, {17, 1, 17, 17}));
    return l;
}

// 債権者一覧表８: ten items a page, guarantee debts left out, fill-in slots and a page subtotal.
CListLayout CourtList8() {
    static const DWORD edges[] = {426, 2977, 4407, 5954, 7411, 8647, 10348};
    CListLayout l = Layout("債権者一覧表８", RowSource::debtItems, RowFilter::causeLacksGuarantee, Numbering::running);
    l.geometry = {99, 0, edges, 7};
    l.defaults.size = 20;
    l.headerRows = 2;
    l.rowsPerRecord = 2;
    l.footerRows = 1;
    l.recordsPerPage = 10;
    // Columns 2 and 5 are split by a line of value 6. Columns 4 and 6 also hold two texts, 保証人の氏名
    // over （関係） and 現在の残元金 over 利息合計, but with 0 between them, so each pair reads as one heading.
    l.header = {
        Fixed(0, 0, "", kAlignCentre, {1, 1, 0, 1}),
        Fixed(0, 1, "債権者（住所・氏名）", kAlignCentre, {1, 1, 0, 1}),
        Fixed(0, 2, "借入/購入年月日", kAlignCentre, {1, 1, 6, 1}, 16),
        Fixed(0, 3, "使　　途", kAlignCentre, {1, 1, 0, 1}),
        Fixed(0, 4, "保証人の氏名", kAlignCentre, {1, 1, 0, 1}, 16),
        Fixed(0, 5, "最後の借入日", kAlignCentre, {1, 1, 6, 1}, 16),
        Fixed(0, 6, "現在の残元金", kAlignCentre, {1, 1, 0, 1}),
        Merged(1, 0, kAlignCentre, {0, 1, 1, 1}),
        Merged(1, 1, kAlignCentre, {0, 1, 1, 1}),
        Fixed(1, 2, "借入購入額", kAlignCentre, {6, 1, 1, 1}),
        Merged(1, 3, kAlignCentre, {0, 1, 1, 1}),
        Fixed(1, 4, "（関係）", kAlignCentre, {0, 1, 1, 1}),
        Fixed(1, 5, "金  額", kAlignCentre, {6, 1, 1, 1}),
        Fixed(1, 6, "利息合計", kAlignCentre, {0, 1, 1, 1}),
    };
    // The slot of an item; an empty slot has the same frame and fixed texts.
    l.record = {
        Op(0, 0, C::numberText, nullptr, kAlignCentre, {1, 1, 0, 1}),
        Op(0, 1, C::strippedAddress, nullptr, kAlignLeft, {1, 1, 6, 1}),
        Op(0, 2, C::dateLetters, nullptr, kAlignLeft, {1, 1, 6, 1}),
        Op(0, 3, C::useOrCause, nullptr, kAlignCentre, {1, 1, 0, 1}),
        Op(0, 4, C::guarantor, nullptr, kAlignCentre, {1, 1, 0, 1}),
        Fixed(0, 5, "H  ・  ・  ", kAlignCentre, {1, 1, 6, 1}),
        Fixed(0, 6, "", kAlignRight, {1, 1, 6, 1}),
        Merged(1, 0, -1, {0, 1, 1, 1}),
        Op(1, 1, C::officialName, nullptr, kAlignLeft, {6, 1, 1, 1}),
        Op(1, 2, C::initialYen, nullptr, kAlignLeft, {6, 1, 1, 1}),
        Merged(1, 3, -1, {0, 1, 1, 1}),
        Fixed(1, 4, "（　　）", kAlignCentre, {0, 1, 1, 1}),
        Fixed(1, 5, "円", kAlignRight, {6, 1, 1, 1}),
        Op(1, 6, C::currentAmount, nullptr, kAlignRight, {6, 1, 1, 1}),
    };
    l.emptySlot = EmptySlotOf(l.record, true);
    l.footer = {Hidden(0), Hidden(1), Hidden(2), Fixed(0, 3, "備　考", kAlignLeft, {1, 1, 1, 1}),
                Fixed(0, 4, "小計", kAlignCentre, {-1, -1, -1, -1}), Hidden(5),
                Op(0, 6, C::pageSumCurrentYen, nullptr, kAlignRight, {-1, -1, -1, -1})};
    return l;
}

// 債権者一覧表９: ten list positions a page, page totals and the grand total on the last page.
CListLayout CourtList9() {
    static const DWORD edges[] = {309, 2552, 5103, 7371, 9214, 10915, 12616, 14451, 15309};
    CListLayout l = Layout("債権者一覧表９", RowSource::debtItemPositions, RowFilter::all, Numbering::listPosition);
    l.geometry = {99, -99, edges, 9};
    l.defaults.size = 20;
    l.headerRows = 2;
    l.rowsPerRecord = 2;
    l.footerRows = 2;
    l.recordsPerPage = 10;
    const char* heads[9] = {"番号", "債権者名", "債権者住所", "借入(最初)購入年月日", "原　　因", "借入総額(円)", "残金（円）",
                            "使　　　途", "備考"};
    // Column 3 alone is split, with 6 below the first date heading and 6 above the last one. The
    // other headings run over both rows, so their first row has no bottom line and their second is
    // a merged cell.
    for (short c = 0; c < 9; ++c)
        l.header.push_back(Fixed(0, c, heads[c], kAlignCentre, {1, 1, (short)(c == 3 ? 6 : 0), 1}));
    for (short c = 0; c < 9; ++c) {
        if (c == 3) l.header.push_back(Fixed(1, c, "借入(最後)年　月　日", kAlignCentre, {6, 1, 1, 1}));
        else l.header.push_back(Merged(1, c, kAlignCentre, {0, 1, 1, 1}));
    }
    // The record follows the same pattern as the header: column 3 has a text in each row, and the
    // other eight columns continue downwards. Each merged cell repeats the alignment of the cell
    // it continues, so a change of alignment belongs in both.
    l.record = {
        Op(0, 0, C::numberText, nullptr, kAlignCentre, {1, 1, 0, 1}),
        Op(0, 1, C::officialName, nullptr, kAlignLeft, {1, 1, 0, 1}),
        Op(0, 2, C::strippedAddress, nullptr, kAlignLeft, {1, 1, 0, 1}),
        Op(0, 3, C::dateLetters, nullptr, kAlignCentre, {1, 1, 6, 1}),
        Op(0, 4, C::cause, nullptr, kAlignCentre, {1, 1, 0, 1}),
        Op(0, 5, C::totalBorrowedAmount, nullptr, kAlignRight, {1, 1, 0, 1}),
        Op(0, 6, C::currentAmount, nullptr, kAlignRight, {1, 1, 0, 1}),
        Op(0, 7, C::use, nullptr, kAlignCentre, {1, 1, 0, 1}),
        Fixed(0, 8, "", kAlignCentre, {1, 1, 0, 1}),
        Merged(1, 0, kAlignCentre, {0, 1, 1, 1}),
        Merged(1, 1, kAlignLeft, {0, 1, 1, 1}),
        Merged(1, 2, kAlignLeft, {0, 1, 1, 1}),
        Fixed(1, 3, "H  ・　・　", kAlignCentre, {6, 1, 1, 1}),
        Merged(1, 4, kAlignCentre, {0, 1, 1, 1}),
        Merged(1, 5, kAlignRight, {0, 1, 1, 1}),
        Merged(1, 6, kAlignRight, {0, 1, 1, 1}),
        Merged(1, 7, kAlignCentre, {0, 1, 1, 1}),
        Merged(1, 8, kAlignCentre, {0, 1, 1, 1}),
    };
    // keepFixed is false, so the printed date marks in column 3 disappear in an empty slot too and
    // just the frame remains, unlike 債権者一覧表８.
    l.emptySlot = EmptySlotOf(l.record, false);
    for (short r = 0; r < 2; ++r) {
        // The blanks in columns 3 and 8 have no frame of their own. In row 0 they supply the line
        // that closes the grid above, in row 1 none, or a line would cut across the open space.
        const short edge = r == 0 ? 1 : 0;
        l.footer.push_back(Hidden(0, r));
        l.footer.push_back(Hidden(1, r));
        l.footer.push_back(Hidden(2, r));
        l.footer.push_back(Fixed(r, 3, "", kAlignLeft, {edge, 0, 0, 0}));
        l.footer.push_back(Fixed(r, 4, r == 0 ? "合　計　額" : "総合計額", kAlignCentre, {1, 1, 1, 1}));
        l.footer.push_back(Op(r, 5, r == 0 ? C::pageSumBorrowedAmount : C::grandSumBorrowedAmount, nullptr, kAlignRight,
                              {1, 1, 1, 1}));
        l.footer.push_back(Op(r, 6, r == 0 ? C::pageSumCurrentYen : C::grandSumCurrentYen, nullptr, kAlignRight,
                              {-1, -1, -1, -1}));
        l.footer.push_back(Hidden(7, r));
        l.footer.push_back(Fixed(r, 8, "", kAlignLeft, {edge, 0, 0, 0}));
    }
    return l;
}

// 債権者一覧表Ａ: eight items a page in two rows each, letter codes, the grand total below the last
// page's subtotal.
CListLayout CourtListA() {
    static const DWORD edges[] = {309, 5954, 7938, 10065, 12049, 13750, 15235};
    CListLayout l = Layout("債権者一覧表Ａ", RowSource::debtItemPositions, RowFilter::all, Numbering::listPosition);
    l.geometry = {99, -99, edges, 7};
    l.defaults.size = 20;
    l.headerRows = 2;
    l.rowsPerRecord = 2;
    // The page subtotal and the grand total are separate bands of one row each, footer and
    // lastPageFooter, where 債権者一覧表９ keeps both in a two-row footer. Each count has to match the
    // rows of its own band.
    l.footerRows = 1;
    l.lastPageRows = 1;
    l.recordsPerPage = 8;
    l.header = {
        Fixed(0, 0, "番号", kAlignCentre, {1, 1, 0, 1}),
        Fixed(0, 1, "債　　権　　者　　名", kAlignCentre, {1, 1, 1, 1}),
        Fixed(0, 2, "当初借入（契約）日", kAlignCentre, {1, 1, 1, 1}),
        Fixed(0, 3, "原因（複数選択可）", kAlignCentre, {1, 1, 1, 1}),
        Fixed(0, 4, "原因使途説明", kAlignCentre, {1, 1, 0, 1}),
        Fixed(0, 5, "現　在　額", kAlignCentre, {1, 1, 0, 1}),
        Fixed(0, 6, "備　　考", kAlignCentre, {1, 1, 0, 1}),
        Merged(1, 0, kAlignCentre, {0, 1, 1, 1}),
        Fixed(1, 1, "住　　　　　　　　所", kAlignCentre, {1, 1, 1, 1}),
        Fixed(1, 2, "当初借入（利用）額", kAlignCentre, {1, 1, 1, 1}),
        Fixed(1, 3, "使途（複数選択可）", kAlignCentre, {1, 1, 1, 1}),
        Merged(1, 4, kAlignCentre, {0, 1, 1, 1}),
        Merged(1, 5, kAlignCentre, {0, 1, 1, 1}),
        Merged(1, 6, kAlignCentre, {0, 1, 1, 1}),
    };
    // Columns 1 to 3 hold two values each, divided by a line of value 5: name over address, date
    // over amount, cause over use. The remaining columns are one cell over both rows. The order
    // follows the header, where the same columns are split.
    l.record = {
        Op(0, 0, C::numberText, nullptr, kAlignCentre, {1, 1, 0, 1}),
        Op(0, 1, C::officialName, nullptr, kAlignLeft, {1, 1, 5, 1}),
        Op(0, 2, C::dateLetters, nullptr, kAlignLeft, {1, 1, 5, 1}),
        Op(0, 3, C::causeLettersA, nullptr, kAlignCentre, {1, 1, 5, 1}),
        Op(0, 4, C::use, nullptr, kAlignCentre, {1, 1, 0, 1}),
        Op(0, 5, C::currentYen, nullptr, kAlignRight, {1, 1, 0, 1}),
        Fixed(0, 6, "", kAlignRight, {1, 1, 0, 1}),
        Merged(1, 0, kAlignCentre, {0, 1, 1, 1}),
        Op(1, 1, C::strippedAddress, nullptr, kAlignLeft, {5, 1, 1, 1}),
        Fixed(1, 2, "円", kAlignRight, {5, 1, 1, 1}),
        Op(1, 3, C::useLettersA, nullptr, kAlignCentre, {5, 1, 1, 1}),
        Merged(1, 4, kAlignCentre, {0, 1, 1, 1}),
        Merged(1, 5, kAlignRight, {0, 1, 1, 1}),
        Merged(1, 6, kAlignRight, {1, 1, 1, 1}),
    };
    l.emptySlot = EmptySlotOf(l.record, false);
    // The two bands have the same seven cells and differ in label, sum and the line above the
    // blank in column 3. The reference lets the assignment at the end fill the layout itself, not
    // a copy.
    for (int last = 0; last < 2; ++last) {
        std::vector<CCellOp>& band = last ? l.lastPageFooter : l.footer;
        // The page subtotal stands directly under the grid and gives it a closing line of 1; the
        // grand total follows below the subtotal and takes 0.
        const CCellOp lead = Fixed(0, 3, "", kAlignLeft, {(short)(last ? 0 : 1), 0, 0, 0});
        const CCellOp label = Fixed(0, 4, last ? "現在額合計①＋②" : "現在額計①", kAlignCentre, {1, 1, 1, 1});
        const CCellOp sum = Op(0, 5, last ? C::grandSumCurrentYen : C::pageSumCurrentYen, nullptr, kAlignRight, {1, 1, 1, 1});
        const CCellOp tail = Fixed(0, 6, "", kAlignRight, {-1, -1, -1, -1});
        band = {Hidden(0), Hidden(1), Hidden(2), lead, label, sum, tail};
    }
    return l;
}

// 債権者一覧表Ｂ: ten items a page in one row each, letter and digit codes, the grand total on the
// last page.
CListLayout CourtListB() {
    static const DWORD edges[] = {426, 2967, 3969, 7797, 9072, 10065, 11624, 13325, 14459, 15235};
    CListLayout l = Layout("債権者一覧表Ｂ", RowSource::debtItemPositions, RowFilter::all, Numbering::listPosition);
    l.geometry = {99, -99, edges, 10};
    l.footerRows = 2;
    l.recordsPerPage = 10;
    l.header = HeaderRow({"", "債権者名", "〒", "住　　所", "借入年月日", "原因", "借入金額", "現在の金額", "使途", "担保"}, 24);
    // contents and aligns run in parallel by column, and their order must match the headings
    // above. The record uses both; the empty slot takes the alignment and size with an empty text,
    // so its columns line up with the filled rows without a call to EmptySlotOf.
    const Content contents[10] = {C::numberText,   C::officialName, C::postalCode, C::strippedAddressLines,
                                  C::dateLetters,  C::causeLetterB, C::initialYen, C::currentYen,
                                  C::useDigitB,    C::security};
    const signed char aligns[10] = {kAlignCentre, kAlignLeft, kAlignLeft, kAlignLeft, kAlignLeft, kAlignCentre, kAlignRight, kAlignRight, kAlignCentre, kAlignCentre};
    for (short c = 0; c < 10; ++c) {
        l.record.push_back(Cell(c, contents[c], aligns[c], 18));
        l.emptySlot.push_back(CCellOp{.column = c, .content = C::text, .text = "", .align = aligns[c], .size = 18});
    }
    // Two boxes of two rows each: the page total in column 7 and the grand total in column 9,
    // label in row 0 and sum in row 1. The 0 between label and sum makes each pair one box. 総合計 is
    // given as lastPageText rather than as a plain text, so it is composed per page.
    for (short r = 0; r < 2; ++r) {
        for (short c = 0; c < 6; ++c) l.footer.push_back(Hidden(c, r));
        l.footer.push_back(Fixed(r, 6, "", kAlignLeft, {(short)(r == 0 ? 1 : 0), 0, 0, 0}, 18));
        l.footer.push_back(r == 0 ? Fixed(0, 7, "計", kAlignLeft, {1, 1, 0, 1}, 18)
                                  : Op(1, 7, C::pageSumCurrentYen, nullptr, kAlignRight, {0, 1, 1, 1}, 18));
        l.footer.push_back(Hidden(8, r));
        l.footer.push_back(r == 0 ? Op(0, 9, C::lastPageText, "総合計", kAlignLeft, {1, 0, 1, 1}, 18)
                                  : Op(1, 9, C::grandSumCurrentYen, nullptr, kAlignRight, {0, 1, 1, 1}, 18));
    }
    return l;
}

// The totals table after the lists Ｅ and Ｆ: the count and the unit text of the current amounts.
void TotalsTable(CListLayout& l, const char* count, const char* after, const char* sum, short height) {
    // The trailer is a table of its own with two columns, so it needs its own geometry. Its last
    // edge, 10080, is also the last edge of the grids of Ｅ and Ｆ; change the three together or the
    // right sides no longer line up.
    static const DWORD edges[] = {4395, 10080};
    l.trailerGeometry = {99, 900, edges, 2};
    // The count has a right of 0 and the sum a left of 0, so the two cells read as one box inside
    // the 17 frame. The given height is set on the first cell alone.
    CCellOp c = Op(0, 0, C::listedCountText, count, kAlignLeft, {17, 17, 17, 0}, 24);
    c.after = after;
    c.bold = 1;
    c.rowHeight = height;
    CCellOp a = Op(0, 1, C::sumCurrentYen, sum, kAlignRight, {17, 0, 17, 17}, 24);
    a.bold = 1;
    l.trailer = {c, a};
}

// 債権者一覧表Ｅ: the public charges, at least nine rows, then their totals.
CListLayout CourtListE() {
    static const DWORD edges[] = {1440, 3420, 6840, 8364, 10080};
    CListLayout l = Layout("債権者一覧表Ｅ", RowSource::debtItems, RowFilter::publicCharge, Numbering::listPosition);
    l.geometry = {99, 900, edges, 5};
    // With four matching debts, five empty slots follow to make nine rows; this is why the layout
    // needs an emptySlot although it sets no page size.
    l.minSlots = 9;
    l.header = {Fixed(0, 0, "番号", kAlignCentre, {17, 17, 17, 1}, 21), Fixed(0, 1, "債権者名", kAlignCentre, {17, 1, 17, 1}, 24),
                Fixed(0, 2, "債権者住所（送達場所）", kAlignCentre, {17, 1, 17, 1}, 24),
                Fixed(0, 3, "種　別", kAlignCentre, {17, 1, 17, 1}, 24),
                Fixed(0, 4, "現在の滞納額", kAlignCentre, {17, 1, 17, 17}, 24)};
    // Starts at 1 because the number heading stays in normal weight.
    for (short c = 1; c < 5; ++c) l.header[c].bold = 1;
    l.header[0].rowHeight = 617;
    const Content contents[5] = {C::numberText, C::officialName, C::postalBlock, C::taxName, C::currentComma};
    const signed char aligns[5] = {kAlignCentre, kAlignLeft, kAlignLeft, kAlignCentre, kAlignRight};
    // A blank row keeps the postal mark in the address column, followed by two line breaks, so
    // that the cell is three lines high like an address block.
    const char* blanks[5] = {"", "", "〒\r\n\r\n", "", ""};
    const signed char blankAligns[5] = {kAlignCentre, kAlignLeft, kAlignLeft, kAlignCentre, kAlignCentre};
    for (short c = 0; c < 5; ++c) {
        const std::array<short, 4> b = {1, (short)(c == 0 ? 17 : 1), 1, (short)(c == 4 ? 17 : 1)};
        CCellOp rec = Op(0, c, contents[c], nullptr, aligns[c], b, 24);
        // The first row meets the heading's bottom of 17 with the same value. Record and blank
        // both need it, since with no matching debts the first row is a blank one.
        rec.firstTop = 17;
        // The unit belongs to a filled row; the blank in this column stays empty and is centred,
        // not right-aligned.
        if (c == 4) rec.after = "円";
        l.record.push_back(rec);
        CCellOp blank = Fixed(0, c, blanks[c], blankAligns[c], b, 24);
        blank.firstTop = 17;
        l.emptySlot.push_back(blank);
    }
    TotalsTable(l, "公租公課合計　", "庁", "現在の滞納額合計　", 617);
    return l;
}

// 債権者一覧表Ｆ: the other creditors, five a page in two rows each, then their totals.
CListLayout CourtListF() {
    static const DWORD edges[] = {1440, 3420, 6840, 8505, 10080};
    CListLayout l = Layout("債権者一覧表Ｆ", RowSource::debtItems, RowFilter::notPublicCharge, Numbering::listPosition);
    l.geometry = {99, 900, edges, 5};
    l.defaults.tabStop = true;
    l.rowsPerRecord = 2;
    l.recordsPerPage = 5;
    // Raw RTF for the break between pages: \pard resets the paragraph formatting, \page starts a
    // new page and \par ends the paragraph. The backslashes are doubled for the C++ literal.
    l.rtfPageBreak = "\\pard\\page\\par";
    l.header = {Fixed(0, 0, "番号", kAlignCentre, {17, 17, 17, 1}, 21), Fixed(0, 1, "債権者名", kAlignCentre, {17, 1, 17, 1}, 24),
                Fixed(0, 2, "債権者住所（送達場所）", kAlignCentre, {17, 1, 17, 1}, 24),
                Fixed(0, 3, "借入時期", kAlignCentre, {17, 1, 17, 1}, 24),
                Fixed(0, 4, "現在の残高\r\n（元利合計）", kAlignCentre, {17, 1, 17, 17}, 24)};
    for (CCellOp& op : l.header) op.valign = 0;
    l.header[0].rowHeight = 617;
    CCellOp current = Op(0, 4, C::currentComma, nullptr, kAlignRight, {1, 1, 5, 17}, 21);
    current.after = "円";
    // A merged cell that also has an empty text, so that the second row of the number column has a
    // content and its own size of 21 in place of the C::none that Merged sets.
    CCellOp number = Merged(1, 0, kAlignCentre, {1, 17, 17, 1});
    number.content = C::text;
    number.text = "";
    number.size = 21;
    // Row 0 holds the five values and row 1 the details. Columns 1 to 3 of row 1 are hidden, so
    // the details follow the number cell directly. The details' top of 5 meets the bottom of 5 in
    // row 0.
    l.record = {Op(0, 0, C::numberText, nullptr, kAlignCentre, {1, 17, 5, 1}, 21),
                Op(0, 1, C::officialName, nullptr, kAlignLeft, {1, 1, 5, 1}, 21),
                Op(0, 2, C::postalBlock, nullptr, kAlignLeft, {1, 1, 5, 1}, 21),
                Op(0, 3, C::firstDateForm, nullptr, kAlignCentre, {1, 1, 5, 1}, 16),
                current,
                number,
                Hidden(1, 1),
                Hidden(2, 1),
                Hidden(3, 1),
                Op(1, 4, C::detailsClauses, nullptr, kAlignLeft, {5, 1, 17, 17}, 21)};
    TotalsTable(l, "債権者合計　", "人", "現在の残金額合計　", 982);
    return l;
}

// The family Ｇ, Ｈ, Ｉ: eight a page on one grid with a page total.
CListLayout CourtListGHI(const char* keyword, RowFilter filter, int columns, const char* const* heads,
                         const char* nameLabel) {
    // The column count chooses the grid: six gives Ｇ, five gives Ｈ and Ｉ. With five, the last
    // column runs from 7460 to 9440, the space the six-column grid divides at 8720. Any count
    // other than 6 takes the five-column edges, so a caller must pass 5 or 6.
    static const DWORD edges6[] = {440, 4220, 6020, 7460, 8720, 9440};
    static const DWORD edges5[] = {440, 4220, 6020, 7460, 9440};
    CListLayout l = Layout(keyword, RowSource::debtItems, filter, Numbering::running);
    const short last = (short)(columns - 1);
    l.geometry = {99, -28, columns == 6 ? edges6 : edges5, columns};
    l.defaults.size = 20;
    l.defaults.leftPadding = l.defaults.rightPadding = 28;
    l.recordsPerPage = 8;
    l.footerRows = 1;
    l.rtfPageBreak = "\\pard\\page\\par";
    const bool g = columns == 6;
    const bool guarantees = filter == RowFilter::guarantee;
    for (short c = 0; c <= last; ++c) {
        // heads starts at column 1, since the number column has no heading, and must therefore
        // hold columns - 1 strings: five for Ｇ, four for Ｈ and Ｉ.
        CCellOp head = Fixed(0, c, c == 0 ? "" : heads[c - 1], kAlignCentre,
                             {17, (short)(c == 0 ? 17 : 1), 1, (short)(c == last ? 17 : 1)});
        head.valign = 2;
        l.header.push_back(head);
    }
    // One frame rule for records and empty slots, so a page that is partly filled shows the same
    // lines throughout. It captures last by value and puts 17 on the two outer sides.
    auto borders = [last](short c) -> std::array<short, 4> {
        return {1, (short)(c == 0 ? 17 : 1), 1, (short)(c == last ? 17 : 1)};
    };
    CCellOp address = Op(0, 1, C::addressNameBlock, nullptr, kAlignLeft, borders(1));
    // The label goes to the content as a parameter, because the address and the labelled name are
    // composed into one cell.
    address.param = nameLabel;
    address.lineSpacing = -320;
    CCellOp amount = Op(0, 3, C::currentComma, nullptr, kAlignRight, borders(3));
    amount.after = "\r\n円";
    // The first four columns are common to the three lists. The columns from 4 on depend on the
    // list and are added below, so record and emptySlot have to be extended in step.
    l.record = {Op(0, 0, C::numberText, nullptr, kAlignCentre, borders(0)), address,
                Op(0, 2, C::dateText, nullptr, kAlignCentre, borders(2)), amount};
    CCellOp blankAddress = Fixed(0, 1, "〒\r\n\r\n\r\n", kAlignLeft, borders(1));
    blankAddress.lineSpacing = -320;
    // An empty slot of Ｇ keeps ～ on the middle line of its date cell; in the other two lists the
    // date cell is blank. The amount cell loses its 円.
    l.emptySlot = {Fixed(0, 0, "", kAlignCentre, borders(0)), blankAddress,
                   Fixed(0, 2, g ? "\r\n～\r\n" : "", kAlignCentre, borders(2)), Fixed(0, 3, "", kAlignRight, borders(3))};
    if (g) {
        l.record.push_back(Op(0, 4, C::use, nullptr, kAlignCentre, borders(4)));
        l.record.push_back(Op(0, 5, C::guarantorMarkNumber, nullptr, kAlignCentre, borders(5)));
    } else if (guarantees) {
        // For guarantees this column is a printed form with postal mark, name and telephone, and
        // no value of the debt is written into it. In an empty slot it is blank.
        l.record.push_back(Fixed(0, 4, "〒   -\r\n\r\n(氏名)\r\nTEL    -   -", kAlignLeft, borders(4)));
    } else {
        l.record.push_back(Op(0, 4, C::taxName, nullptr, kAlignCentre, borders(4)));
    }
    // Adds two cells for Ｇ and one for Ｈ and Ｉ, which brings the empty slot to as many cells as
    // the record.
    for (short c = 4; c <= last; ++c) l.emptySlot.push_back(Fixed(0, c, "", kAlignCentre, borders(c)));
    l.footer.push_back(Fixed(0, 0, "頁計", kAlignCentre, {1, 17, 17, 1}));
    // Hides the columns between the label and the total. The total goes into the last column in
    // each form, so for Ｇ columns 1 to 4 are hidden and for the others 1 to 3.
    for (short c = 1; c < last; ++c) l.footer.push_back(Hidden(c));
    CCellOp total = Op(0, last, C::pageSumCurrentComma, nullptr, kAlignRight, {1, 1, 17, 17});
    total.after = "円";
    l.footer.push_back(total);
    return l;
}

CListLayout CourtListG() {
    static const char* const heads[] = {"債権者住所・氏名", "借入・購入等の日", "現在の債務額", "使途", "保証人"};
    // Six columns, so heads holds five strings; the count and the array have to be changed
    // together, as nothing in the call checks them.
    return CourtListGHI("債権者一覧表Ｇ", RowFilter::ordinary, 6, heads, "(債権者名)");
}
CListLayout CourtListH() {
    static const char* const heads[] = {"債権者住所・氏名", "保証契約日", "現在の債務額", "主債務者住所氏名"};
    return CourtListGHI("債権者一覧表Ｈ", RowFilter::guarantee, 5, heads, "(債権者名)");
}
CListLayout CourtListI() {
    static const char* const heads[] = {"公債権者住所・氏名", "滞納期間", "現在の滞納額", "種 類"};
    // The name label is (官庁名) because the creditors here are public offices, where Ｇ and Ｈ pass
    // (債権者名). The last column then shows the tax name, the branch for a five-column list without
    // the guarantee filter.
    return CourtListGHI("債権者一覧表Ｉ", RowFilter::publicCharge, 5, heads, "(官庁名)");
}

// 債権者一覧表Ｊ: every debt, five a page in three rows each, with page captions, the page
// subtotal and the grand total on every page.
CListLayout CourtListJ() {
    static const DWORD edges[] = {437, 2041, 3824, 5427, 6852, 8440, 10028, 11520, 12769, 14196};
    CListLayout l = Layout("債権者一覧表Ｊ", RowSource::debtItems, RowFilter::all, Numbering::running);
    l.geometry = {99, -28, edges, 10};
    l.defaults.size = 20;
    l.defaults.leftPadding = l.defaults.rightPadding = 28;
    l.headerRows = 3;
    l.rowsPerRecord = 3;
    l.footerRows = 3;
    l.recordsPerPage = 5;
    l.rtfPageBreak = "\\pard\\page\\par";
    const std::array<short, 4> none = {0, 0, 0, 0};
    // The first header row is a caption line without borders above the real headings: a note in
    // column 6 and the page caption in column 9. It counts as one of the three headerRows.
    for (short c = 0; c < 10; ++c) {
        if (c == 6) l.header.push_back(Fixed(0, 6, "※借り入れた順に整理して記載してください。", kAlignLeft, none));
        else if (c == 9) l.header.push_back(Op(0, 9, C::pageCaption, nullptr, kAlignRight, none));
        else l.header.push_back(Op(0, c, C::none, nullptr, -1, none));
        // back() is the cell just pushed, so this must stay directly after the push. Op is used in
        // place of Hidden because these cells also need their borders set to 0.
        if (c != 6 && c != 9) l.header.back().hidden = 1;
    }
    const char* heads1[10] = {"№", "郵便番号", "債権者住所", "債務の種類", "保証人の有無", "最初の借入年月", "最後の借入年月",
                              "最後の弁済年月", "現在の残高", "使途(購入品)"};
    // One entry per column in the order top, left, bottom, right. Columns 1 and 2 share a line of
    // value 5, and 1, 2, 5 and 6 have a bottom of 5 because the next row divides them.
    const std::array<short, 4> row1[10] = {{1, 1, 1, 1}, {1, 1, 5, 5}, {1, 5, 5, 1}, {1, 1, 1, 1}, {1, 1, 1, 1},
                                          {1, 1, 5, 1}, {1, 1, 5, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
    for (short c = 0; c < 10; ++c) l.header.push_back(Fixed(1, c, heads1[c], kAlignCentre, row1[c]));
    for (short c = 0; c < 10; ++c) {
        // Under the postal code and the address stands one heading for the name: column 1 is
        // hidden and column 2 carries the text. Columns 5 and 6 get their amount headings, and the
        // rest continue the cell above.
        if (c == 1) l.header.push_back(Hidden(1, 2));
        else if (c == 2) l.header.push_back(Fixed(2, 2, "債権者の氏名", kAlignLeft, {5, 1, 1, 1}));
        else if (c == 5) l.header.push_back(Fixed(2, 5, "最初の借入額", kAlignCentre, {5, 1, 1, 1}));
        else if (c == 6) l.header.push_back(Fixed(2, 6, "最後の借入額", kAlignCentre, {5, 1, 1, 1}));
        else l.header.push_back(Merged(2, c, kAlignCentre, {-1, -1, -1, -1}));
    }
    const std::array<short, 4> one = {1, 1, 1, 1}, keep = {-1, -1, -1, -1};
    // The unit sits on a line of its own in both amount cells, but on opposite sides: here 円
    // follows the amount on the next line, while the initial amount below has it on the line
    // before.
    CCellOp current = Op(0, 8, C::currentComma, nullptr, kAlignRight, one);
    current.after = "\r\n円";
    CCellOp initial = Op(1, 5, C::initialComma, "円\r\n", kAlignRight, {5, 1, 1, 1});
    // Thirty cells, three rows of ten. Columns 0, 3, 4, 8 and 9 span all three rows; 5, 6 and 7
    // have a date part in row 0 and a second part over rows 1 and 2; column 2 has prefecture,
    // address and name in separate rows, with column 1 hidden beside the last two.
    l.record = {
        Op(0, 0, C::numberText, nullptr, kAlignCentre, one),
        Op(0, 1, C::postalMark, nullptr, kAlignLeft, {1, 1, 5, 5}),
        Op(0, 2, C::prefectureOfAddress, nullptr, kAlignLeft, {1, 5, 5, 5}),
        Op(0, 3, C::debtKind, nullptr, kAlignCentre, one),
        Op(0, 4, C::guarantorWithName, nullptr, kAlignCentre, one),
        Op(0, 5, C::dateText, nullptr, kAlignCentre, {1, 1, 5, 1}),
        Fixed(0, 6, "  年  月", kAlignCentre, {1, 1, 5, 1}),
        Op(0, 7, C::lastRepayment, nullptr, kAlignCentre, {1, 1, 5, 1}),
        current,
        Fixed(0, 9, "1　2　3　4\r\n5(       )", kAlignCentre, one),
        Merged(1, 0, kAlignCentre, keep),
        Hidden(1, 1),
        Op(1, 2, C::strippedAddressLines, nullptr, kAlignLeft, {5, 1, 5, 1}),
        Merged(1, 3, kAlignCentre, keep),
        Merged(1, 4, kAlignCentre, keep),
        initial,
        Fixed(1, 6, "円\r\n", kAlignRight, {5, 1, 1, 1}),
        Fixed(1, 7, "□一度も弁済していない", kAlignCentre, {5, 1, 1, 1}),
        Merged(1, 8, kAlignRight, keep),
        Merged(1, 9, kAlignCentre, keep),
        Merged(2, 0, kAlignCentre, keep),
        Hidden(1, 2),
        Op(2, 2, C::officialName, nullptr, kAlignLeft, {5, 1, 1, 1}),
        Merged(2, 3, kAlignCentre, keep),
        Merged(2, 4, kAlignCentre, keep),
        Merged(2, 5, kAlignRight, keep),
        Merged(2, 6, kAlignRight, keep),
        Merged(2, 7, kAlignCentre, keep),
        Merged(2, 8, kAlignRight, keep),
        Merged(2, 9, kAlignCentre, keep),
    };
    l.emptySlot = EmptySlotOf(l.record, false);
    // Rows 18 to 20: three wide cells and the last column in each.
    for (short r = 0; r < 3; ++r) {
        // Row 18 comes from 3 heading rows plus 5 debts of 3 rows each, counted from 0; r here is
        // the row within the footer. The hidden cells of all rows are added first and the visible
        // ones later, so this band is not in column order and each op relies on its own row and
        // column.
        for (short c : {0, 1, 3, 4, 6, 7}) l.footer.push_back(Hidden(c, r));
    }
    const std::array<short, 4> line = {1, 0, 0, 0}, none4 = {0, 0, 0, 0};
    CCellOp count = Op(0, 2, C::listedSoFarText, "(債権者数　小計 ", kAlignLeft, line);
    count.after = "名";
    CCellOp sub = Op(0, 8, C::pageSumCurrentComma, "(小計　", kAlignRight, line);
    sub.after = "円)";
    // Row 0 takes the page figures and the line that closes the grid, row 1 is an open gap without
    // borders, and row 2 has the totals of the whole list in framed boxes. Columns 2, 5, 8 and 9
    // are filled in each row.
    l.footer.push_back(count);
    l.footer.push_back(Fixed(0, 5, "", kAlignCentre, line));
    l.footer.push_back(sub);
    l.footer.push_back(Fixed(0, 9, "", kAlignRight, line));
    l.footer.push_back(Fixed(1, 2, "", kAlignLeft, none4));
    l.footer.push_back(Fixed(1, 5, "", kAlignCentre, none4));
    l.footer.push_back(Fixed(1, 8, "", kAlignRight, none4));
    l.footer.push_back(Fixed(1, 9, "", kAlignRight, none4));
    CCellOp total = Op(2, 2, C::listedCountText, "債権者数　合計　", kAlignLeft, {1, 1, 1, 1});
    total.after = "名";
    CCellOp grand = Op(2, 8, C::grandSumCurrentComma, "残債務合計　", kAlignRight, {1, 1, 1, 1});
    grand.after = "円";
    l.footer.push_back(total);
    l.footer.push_back(Fixed(2, 5, "", kAlignCentre, {0, 1, 0, 1}));
    l.footer.push_back(grand);
    l.footer.push_back(Fixed(2, 9, "", kAlignRight, {0, 1, 0, 0}));
    return l;
}

// 債権者一覧表Ｋ: one table, three rows a debt, the principal debtor and the guarantor marked.
CListLayout CourtListK() {
    static const DWORD edges[] = {434, 4694, 6825, 8601, 10289};
    CListLayout l = Layout("債権者一覧表Ｋ", RowSource::debtItems, RowFilter::all, Numbering::listPosition);
    l.geometry = {99, -99, edges, 5};
    l.defaults.size = 20;
    l.defaults.leftPadding = l.defaults.rightPadding = 28;
    l.headerRows = 2;
    l.rowsPerRecord = 3;
    l.footerRows = 1;
    const std::array<short, 4> one = {1, 1, 1, 1}, keep = {-1, -1, -1, -1};
    l.header = {Fixed(0, 0, "番号", kAlignCentre, one),         Fixed(0, 1, "債　権　者　名", kAlignCentre, one),
                Fixed(0, 2, "借入年月日", kAlignCentre, one),   Fixed(0, 3, "主債務者または連帯保証人", kAlignCentre, one),
                Fixed(0, 4, "備　　考", kAlignCentre, one),     Merged(1, 0, kAlignCentre, one),
                Fixed(1, 1, "住所(または所在地)", kAlignCentre, one), Fixed(1, 2, "借入金額", kAlignCentre, one),
                Fixed(1, 3, "残債務額", kAlignCentre, one),     Merged(1, 4, kAlignCentre, one)};
    // Index 3 is 主債務者または連帯保証人, the longest heading of the table, which is set narrower than the
    // others.
    l.header[3].scale = 66;
    CCellOp initial = Op(2, 2, C::initialComma, nullptr, kAlignRight, keep);
    initial.after = "\r\n円";
    CCellOp current = Op(2, 3, C::currentComma, nullptr, kAlignRight, keep);
    current.after = "\r\n円";
    // Columns 0 and 4 span all three rows. Columns 1 and 2 have a first part over rows 0 and 1 and
    // a second in row 2: name over address, date over borrowed amount. Column 3 has a cell in each
    // row: 主, the guarantor after 保, and the current balance.
    l.record = {Op(0, 0, C::numberText, nullptr, kAlignCentre, one), Op(0, 1, C::nameAndTel, nullptr, kAlignLeft, one),
                Op(0, 2, C::dateKanji, nullptr, kAlignCentre, keep),  Fixed(0, 3, "主", kAlignLeft, {1, 1, 5, 1}),
                Op(0, 4, C::remarks, nullptr, kAlignLeft, one),       Merged(1, 0, -1, keep),
                Merged(1, 1, -1, keep),                          Merged(1, 2, -1, keep),
                Op(1, 3, C::guarantor, "保 ", -1, {5, 1, 1, 1}), Merged(1, 4, -1, keep),
                Merged(2, 0, -1, keep),                          Op(2, 1, C::postalAddressLines, nullptr, kAlignLeft, keep),
                initial,                                         current,
                Merged(2, 4, -1, keep)};
    // The total stands in column 3, under the balances it adds, with its label in column 2. Its
    // right side is 0 and the line there comes from the left of the blank cell that follows.
    CCellOp total = Op(0, 3, C::sumCurrentComma, nullptr, kAlignRight, {1, 1, 1, 0});
    total.after = "円";
    l.footer = {Hidden(0), Fixed(0, 1, "", -1, {1, 0, 0, 0}), Fixed(0, 2, "総残債務額", kAlignRight, {1, 0, 0, 1}), total,
                Fixed(0, 4, "", -1, {1, 1, 0, 0})};
    return l;
}

// 債権者一覧表Ｌ: five debts a page, three rows each, cause letters, page and grand totals.
CListLayout CourtListL() {
    static const DWORD edges[] = {1080, 5040, 7560, 9360, 11700, 14092};
    CListLayout l = Layout("債権者一覧表Ｌ", RowSource::debtItems, RowFilter::all, Numbering::running);
    l.geometry = {99, -108, edges, 6};
    l.defaults.size = 24;
    l.headerRows = 2;
    l.rowsPerRecord = 3;
    l.footerRows = 1;
    l.lastPageRows = 1;
    l.recordsPerPage = 5;
    l.rtfPageBreak = "\\pard\\page\\par";
    // Three border sets for the whole layout: one for an undivided cell, top and bottom for the
    // halves of a divided one. The 6 at the end of top and at the start of bottom is the same
    // dividing line, so change both.
    const std::array<short, 4> one = {1, 1, 1, 1}, top = {1, 1, 6, 1}, bottom = {6, 1, 1, 1};
    l.header = {Fixed(0, 0, "番号", kAlignCentre, one),
                Fixed(0, 1, "債　　　権　　　者　　　名", kAlignCentre, top),
                Fixed(0, 2, "借入れ（購入）年月日", kAlignCentre, top),
                Fixed(0, 3, "原　　因", kAlignCentre, top),
                Fixed(0, 4, "最後の返済日", kAlignCentre, one),
                Fixed(0, 5, "現在の残高", kAlignCentre, one),
                Merged(1, 0, kAlignCentre, one),
                Fixed(1, 1, "債　　権　　者　　住　　所", kAlignCentre, bottom),
                Fixed(1, 2, "借入れ（購入）総額", kAlignCentre, bottom),
                Fixed(1, 3, "使　　途", kAlignCentre, bottom),
                Merged(1, 4, kAlignCentre, one),
                Merged(1, 5, kAlignCentre, one)};
    for (CCellOp& op : l.header) op.valign = 2;
    const std::array<short, 4> keep = {-1, -1, -1, -1};
    CCellOp borrowed = Op(1, 2, C::totalBorrowedComma, nullptr, kAlignRight, {0, 1, 6, 1});
    borrowed.after = "円";
    CCellOp use = Op(1, 3, C::use, nullptr, kAlignCentre, bottom);
    use.valign = 2;
    CCellOp current = Op(0, 5, C::currentComma, nullptr, kAlignRight, one);
    current.after = "円";
    // Column 2 has three parts: the date, the borrowed total joined to it without a line, and a
    // blank below a line of value 6. Columns 1 and 3 have two parts, the second over rows 1 and 2;
    // columns 4 and 5 are one cell. Column 0 is hidden in rows 1 and 2, not merged.
    l.record = {Op(0, 0, C::numberText, nullptr, kAlignCentre, one),
                Op(0, 1, C::officialName, nullptr, kAlignLeft, top),
                Op(0, 2, C::dateText, nullptr, kAlignCentre, {1, 1, 0, 1}),
                Op(0, 3, C::causeLetterL, nullptr, kAlignCentre, top),
                Op(0, 4, C::lastRepayment, nullptr, kAlignCentre, one),
                current,
                Hidden(0, 1),
                Op(1, 1, C::postalSpaceAddressMark, nullptr, kAlignLeft, bottom),
                borrowed,
                use,
                Merged(1, 4, kAlignCentre, keep),
                Merged(1, 5, kAlignRight, keep),
                Hidden(0, 2),
                Merged(2, 1, kAlignLeft, keep),
                Fixed(2, 2, "", kAlignCentre, bottom),
                Merged(2, 3, kAlignCentre, keep),
                Merged(2, 4, kAlignCentre, keep),
                Merged(2, 5, kAlignRight, keep)};
    l.emptySlot = EmptySlotOf(l.record, false);
    // The page band and the last page's band have the same cells; the second swaps in the count
    // and sum of the whole list. Both are one row high, as footerRows and lastPageRows say.
    for (int last = 0; last < 2; ++last) {
        CCellOp count = Op(0, 1, last ? C::listedCountText : C::pageCountText,
                           last ? "債権者合計　　　　" : "債権者小計　　　　", kAlignRight, one);
        count.after = "社（人）";
        CCellOp sum = Op(0, 5, last ? C::grandSumCurrentYen : C::pageSumCurrentYen,
                         last ? "現在の残高合計　　" : "現在の残高小計　　", kAlignRight, one);
        std::vector<CCellOp>& band = last ? l.lastPageFooter : l.footer;
        band = {Hidden(0), count, Hidden(2), Hidden(3), Hidden(4), sum};
    }
    return l;
}

// 債権者一覧表Ｎ: one row a debt and a total row.
CListLayout CourtListN() {
    static const DWORD edges[] = {540, 2700, 7380, 9000, 11160, 12780, 14660};
    CListLayout l = Layout("債権者一覧表Ｎ", RowSource::debtItems, RowFilter::all, Numbering::listPosition);
    l.geometry = {99, -108, edges, 7};
    l.defaults.size = 21;
    l.footerRows = 1;
    l.header = HeaderRow({"番号", "債権者名", "〒番号　　      　住        所", "電話番号", "債権の種類\r\n借入年月日",
                          "現在の金額", "使　途"},
                         0);
    // HeaderRow centres each text, but this one spaces its postal and address words by hand with
    // blanks, so it must start at the left edge.
    l.header[2].align = kAlignLeft;
    l.record = {Cell(0, C::numberText, kAlignCentre, 0), Cell(1, C::officialName, kAlignLeft, 0),
                Cell(2, C::addressText, kAlignLeft, 0),  Cell(3, C::phone, kAlignLeft, 0),
                Cell(4, C::causeAndDate, kAlignCentre, 0), Cell(5, C::currentComma, kAlignRight, 0),
                Cell(6, C::use, kAlignCentre, 0)};
    const std::array<short, 4> line = {1, 0, 0, 0};
    CCellOp total = Op(0, 6, C::sumCurrentYen, "計", kAlignLeft, line);
    // Built with Op rather than Hidden because it needs the top line of 1 that closes the grid;
    // Hidden leaves the borders at their defaults. Columns 4, 5 and 6 carry that line, and the sum
    // with its 計 is in the last one.
    CCellOp hidden5 = Op(0, 5, C::none, nullptr, -1, line);
    hidden5.hidden = 1;
    l.footer = {Hidden(0), Hidden(1), Hidden(2), Hidden(3), Fixed(0, 4, "", -1, line), hidden5, total};
    return l;
}

// 債権者一覧表Ｍ: ten debts a page, two rows each, use codes, page and running totals.
CListLayout CourtListM() {
    static const DWORD edges[] = {540, 4860, 7380, 8640, 9720, 11700, 13806, 15794};
    CListLayout l = Layout("債権者一覧表Ｍ", RowSource::debtItems, RowFilter::all, Numbering::running);
    l.geometry = {99, -108, edges, 8};
    l.defaults.size = 20;
    l.headerRows = 2;
    l.rowsPerRecord = 2;
    l.footerRows = 2;
    l.recordsPerPage = 10;
    l.rtfPageBreak = "\\pard\\page\\par";
    const std::array<short, 4> one = {1, 1, 1, 1}, top = {1, 1, 6, 1}, bottom = {6, 1, 1, 1};
    l.header = {Fixed(0, 0, "番号", kAlignCentre, one),
                Fixed(0, 1, "債権者 の住所又は所在地", kAlignCentre, top),
                Fixed(0, 2, "最初の借入等の年月日", kAlignCentre, top),
                Fixed(0, 3, "使　　途", kAlignCentre, one),
                Fixed(0, 4, "保証人", kAlignCentre, one),
                Fixed(0, 5, "備　　　　考", kAlignCentre, one),
                Fixed(0, 6, "当初の借入等の金額", kAlignCentre, top),
                Fixed(0, 7, "現在の残高", kAlignCentre, top),
                Merged(1, 0, kAlignCentre, one),
                Fixed(1, 1, "債権者 の住所又は会社名", kAlignCentre, bottom),
                Fixed(1, 2, "最後の借入等の年月日", kAlignCentre, bottom),
                Merged(1, 3, kAlignCentre, bottom),
                Merged(1, 4, kAlignCentre, one),
                Merged(1, 5, kAlignCentre, one),
                Fixed(1, 6, "最後の借入等の金額", kAlignCentre, bottom),
                Fixed(1, 7, "裁判所調査欄", kAlignCentre, bottom)};
    // The first eight ops are row 0, so index and column agree here. Index 8 on the next line is
    // column 0 of row 1. Both depend on the order of the list above.
    for (short c : {1, 2, 6, 7}) l.header[c].valign = 2;
    l.header[8].valign = 2;
    const std::array<short, 4> keep = {-1, -1, -1, -1};
    CCellOp initial = Op(0, 6, C::initialComma, nullptr, kAlignRight, top);
    initial.after = "円";
    CCellOp current = Op(0, 7, C::currentComma, nullptr, kAlignRight, top);
    current.after = "円";
    CCellOp number = Op(0, 0, C::numberText, nullptr, kAlignCentre, one);
    number.valign = 0;
    CCellOp codes = Op(0, 3, C::useCodesM, nullptr, kAlignCentre, one);
    codes.valign = 0;
    l.record = {number,
                Op(0, 1, C::addressLines, nullptr, kAlignLeft, top),
                Op(0, 2, C::dateText, nullptr, kAlignCentre, top),
                codes,
                Op(0, 4, C::guarantor, nullptr, kAlignCentre, one),
                Op(0, 5, C::remarksOrUse, nullptr, kAlignCentre, one),
                initial,
                current,
                Merged(1, 0, kAlignCentre, keep),
                Op(1, 1, C::officialName, nullptr, kAlignLeft, bottom),
                Op(1, 2, C::lastRepayment, nullptr, kAlignCentre, bottom),
                Merged(1, 3, kAlignCentre, keep),
                Merged(1, 4, kAlignCentre, keep),
                Merged(1, 5, kAlignCentre, keep),
                Fixed(1, 6, "円", kAlignRight, bottom),
                Fixed(1, 7, "円", kAlignRight, bottom)};
    // The tighter spacing goes to the unmerged cells of columns 1, 2, 3, 6 and 7. This has to run
    // before the empty slot is made from the record, so that filled and empty rows have the same
    // spacing.
    for (CCellOp& op : l.record)
        if (!op.merge && op.column != 0 && op.column != 4 && op.column != 5) op.lineSpacing = -320;
    l.emptySlot = EmptySlotOf(l.record, false);
    // Row 0 gives the page sum and row 1 a sum composed as runningSumCurrentYen, not the
    // grandSumCurrentYen of the lists with a last-page total; the row is part of the ordinary
    // footer. The blank in column 5 closes the grid in row 0 and supplies the left line of the
    // labels.
    for (short r = 0; r < 2; ++r) {
        for (short c = 0; c < 5; ++c) l.footer.push_back(Hidden(c, r));
        CCellOp blank = Fixed(r, 5, "", kAlignRight, {(short)(r == 0 ? 1 : 0), 0, 0, 1});
        CCellOp label = Fixed(r, 6, r == 0 ? "小　　　計" : "合　　　計", kAlignCentre, one);
        CCellOp sum = Op(r, 7, r == 0 ? C::pageSumCurrentYen : C::runningSumCurrentYen, nullptr, kAlignRight, one);
        for (CCellOp* op : {&blank, &label, &sum}) op->lineSpacing = -320;
        l.footer.insert(l.footer.end(), {blank, label, sum});
    }
    return l;
}

// 債権者一覧表Ｏ: seven debts a page, four rows each of fixed heights, page and grand totals.
CListLayout CourtListO() {
    static const DWORD edges[] = {416, 3590, 4818, 6664, 9788};
    CListLayout l = Layout("債権者一覧表Ｏ", RowSource::debtItems, RowFilter::all, Numbering::listPosition);
    l.geometry = {0, -15, edges, 5};
    l.defaults.size = 18;
    l.headerRows = 4;
    l.rowsPerRecord = 4;
    l.footerRows = 1;
    l.lastPageRows = 1;
    l.recordsPerPage = 7;
    l.rtfPageBreak = "\\pard\\page\\par";
    // The four heights let differently divided columns share one grid. Rows 0 and 1 together
    // measure 681, as do rows 2 and 3, which halves the address and date columns; row 0, rows 1
    // and 2 together, and row 3 measure 454 each, which cuts column 4 into three equal parts.
    const short heights[4] = {-454, -227, -227, -454};
    // Marks the first cell of a vertical span and returns the changed copy, so it can wrap a cell
    // inside a list. Each cell wrapped here has a Merged cell directly below it; cells that stand
    // alone, such as the balance in row 3, are not wrapped.
    auto start = [](CCellOp op) {
        op.vstart = 1;
        return op;
    };
    const std::array<short, 4> keep = {-1, -1, -1, -1};
    l.header = {
        start(Fixed(0, 0, "番号", kAlignCentre, {17, 17, 17, 1})),
        start(Fixed(0, 1, "債権者の 住所又は所在地", kAlignCentre, {17, 1, 17, 1})),
        start(Fixed(0, 2, "最初の借入日\r\n最初の借入額", kAlignCentre, {17, 1, 17, 1})),
        start(Fixed(0, 3, "使　　途", kAlignCentre, {17, 1, 17, 1})),
        Fixed(0, 4, "保証人・主債務者・名義貸しの相手", kAlignCentre, {17, 1, 5, 17}),
        Merged(1, 0, kAlignCentre, {17, 17, 17, 1}),
        Merged(1, 1, kAlignCentre, {17, 1, 5, 1}),
        Merged(1, 2, kAlignCentre, {17, 1, 5, 1}),
        Merged(1, 3, kAlignCentre, keep),
        start(Fixed(1, 4, "購入した商品名", kAlignCentre, {5, 1, 17, 17})),
        Merged(2, 0, kAlignCentre, {17, 17, 17, 1}),
        start(Fixed(2, 1, "債権者の 氏名又は会社名", kAlignCentre, {5, 1, 17, 1})),
        start(Fixed(2, 2, "最後の借入日\r\n最後の借入額", kAlignCentre, {5, 1, 17, 1})),
        Merged(2, 3, kAlignCentre, keep),
        Merged(2, 4, kAlignCentre, {5, 1, 17, 17}),
        Merged(3, 0, kAlignCentre, {17, 17, 17, 1}),
        Merged(3, 1, kAlignCentre, {5, 1, 17, 1}),
        Merged(3, 2, kAlignCentre, {17, 1, 17, 1}),
        Merged(3, 3, kAlignCentre, {17, 1, 17, 1}),
        Fixed(3, 4, "現在の残高", kAlignCentre, {17, 17, 17, 17}),
    };
    // With five cells a row, index 2 is column 2 of row 0 and index 12 is column 2 of row 2: the
    // two headings that hold a date and an amount on two lines.
    l.header[2].lineSpacing = l.header[12].lineSpacing = -240;
    CCellOp number = start(Op(0, 0, C::numberText, nullptr, kAlignCentre, {17, 17, 17, 1}));
    number.valign = 0;
    CCellOp address = start(Op(0, 1, C::postalAddressLines, nullptr, kAlignLeft, {17, 1, 17, 1}));
    CCellOp first = start(Op(0, 2, C::dateAndInitial, nullptr, kAlignRight, {17, 1, 17, 1}));
    // Starts at row 2, the lower half of column 2, and spans to row 3. The first borrowing takes
    // the upper half in the same way.
    CCellOp last = start(Op(2, 2, C::lastRepaymentOrBlank, nullptr, kAlignRight, {5, 1, 17, 1}));
    for (CCellOp* op : {&address, &first, &last}) op->lineSpacing = -240;
    CCellOp current = Op(3, 4, C::currentComma, nullptr, kAlignRight, {17, 17, 17, 17});
    current.after = "円";
    l.record = {number,
                address,
                first,
                start(Op(0, 3, C::useOrChecklist, nullptr, kAlignCentre, {17, 1, 17, 1})),
                Op(0, 4, C::guarantor, nullptr, kAlignCentre, {17, 1, 5, 17}),
                Merged(1, 0, kAlignCentre, keep),
                Merged(1, 1, kAlignLeft, {17, 1, 5, 1}),
                Merged(1, 2, kAlignRight, {17, 1, 5, 1}),
                Merged(1, 3, kAlignCentre, keep),
                start(Fixed(1, 4, "", kAlignCentre, {5, 1, 17, 17})),
                Merged(2, 0, kAlignCentre, keep),
                start(Op(2, 1, C::officialName, nullptr, kAlignCentre, {5, 1, 17, 1})),
                last,
                Merged(2, 3, kAlignCentre, keep),
                Merged(2, 4, kAlignCentre, {5, 1, 17, 17}),
                Merged(3, 0, kAlignCentre, keep),
                Merged(3, 1, kAlignCentre, {5, 1, 17, 1}),
                Merged(3, 2, kAlignRight, {17, 1, 17, 1}),
                Merged(3, 3, kAlignCentre, {17, 1, 17, 1}),
                current};
    l.emptySlot = EmptySlotOf(l.record, false);
    // EmptySlotOf has blanked every text, so the words to be filled in are put back by position.
    // The positions are those of the unmerged cells of the record; if a cell moves there, its row
    // and column must follow here.
    for (CCellOp& op : l.emptySlot) {
        if (op.row == 0 && op.column == 1) op.text = "〒";
        if ((op.row == 0 || op.row == 2) && op.column == 2) op.text = "　・　・　\r\n円";
        if (op.row == 0 && op.column == 3) {
            op.text = "□ 生活費\r\n□ 遊興費・物品購入\r\n□ 保証・名義貸し\r\n□ 債務の返済\r\n□ その他(     )";
            // The record centres this column, but the check boxes have to line up at the left, and
            // five lines need the tighter spacing.
            op.align = kAlignLeft;
            op.lineSpacing = -240;
        }
        if (op.row == 3 && op.column == 4) op.text = "円";
    }
    for (short r = 0; r < 4; ++r) {
        // Index r * 5 is column 0 of row r, which holds while the header lists five cells for each
        // row in order. The record and the empty slot are searched by row and column instead. All
        // three bands get the same heights.
        l.header[(size_t)(r * 5)].rowHeight = heights[r];
        for (std::vector<CCellOp>* band : {&l.record, &l.emptySlot})
            for (CCellOp& op : *band)
                if (op.row == r && op.column == 0) op.rowHeight = heights[r];
    }
    for (int lastPage = 0; lastPage < 2; ++lastPage) {
        CCellOp sum = Op(0, 4, lastPage ? C::grandSumCurrentYen : C::pageSumCurrentYen,
                         lastPage ? "合　計　" : "小　計　", kAlignRight, {17, 17, 17, 17});
        // On an ordinary page the blank closes the grid with a top of 17; in the last page's band
        // it follows the subtotal row and has 0. Its right of 17 meets the left of the sum.
        const CCellOp blank = Fixed(0, 3, "", kAlignRight, {(short)(lastPage ? 0 : 17), 0, 0, 17});
        std::vector<CCellOp>& band = lastPage ? l.lastPageFooter : l.footer;
        band = {Hidden(0), Hidden(1), Hidden(2), blank, sum};
    }
    return l;
}

// 債権者一覧表Ｐ: the guarantee debts (a cause holding 保証), ten a page of two rows each; the last
// page's 総額 is every active debt's. With none, one page of empty slots.
CListLayout CourtListP() {
    static const DWORD edges[] = {360, 3600, 5400, 7200, 8466, 10179};
    CListLayout l = Layout("債権者一覧表Ｐ", RowSource::debtItems, RowFilter::causeHoldsGuarantee, Numbering::running);
    l.geometry = {99, 0, edges, 6};
    l.defaults.size = 20;
    l.headerRows = 2;
    l.rowsPerRecord = 2;
    l.footerRows = 2;
    l.recordsPerPage = 10;
    // A case without guarantee debts still gets its form, made up of empty slots; the layout
    // therefore needs emptySlot even when the record is never used.
    l.blankPageWhenEmpty = true;
    auto start = [](CCellOp op) {
        op.vstart = 1;
        return op;
    };
    const std::array<short, 4> upper = {1, 1, 0, 1}, lower = {0, 1, 1, 1}, upperDash = {1, 1, 6, 1},
                               lowerDash = {6, 1, 1, 1};
    // The number and creditor headings span both rows and are marked as starts. The other columns
    // have two texts each: those with the dash pair are divided by a line of value 6, the name
    // over （関係） and 残元金 over 利息合計 are not.
    l.header = {
        start(Fixed(0, 0, "", kAlignCentre, upper, 20)),
        start(Fixed(0, 1, "債権者（住所・氏名）", kAlignCentre, upper, 20)),
        Fixed(0, 2, "保証年月日", kAlignCentre, upperDash, 16),
        Fixed(0, 3, "主債務者の氏名", kAlignCentre, upper, 16),
        Fixed(0, 4, "最後の保証日", kAlignCentre, upperDash, 16),
        Fixed(0, 5, "現在の残元金", kAlignCentre, upper, 20),
        Merged(1, 0, kAlignCentre, lower),
        Merged(1, 1, kAlignCentre, lower),
        Fixed(1, 2, "保証額", kAlignCentre, lowerDash, 20),
        Fixed(1, 3, "（関係）", kAlignCentre, lower, 20),
        Fixed(1, 4, "金  額", kAlignCentre, lowerDash, 20),
        Fixed(1, 5, "利息合計", kAlignCentre, lower, 20),
    };
    // In the record the creditor column is divided, address over name, so just the number cell is
    // a start here, although the heading above the creditor spans both rows.
    l.record = {
        start(Op(0, 0, C::numberText, nullptr, kAlignCentre, upper)),
        Op(0, 1, C::strippedAddress, nullptr, kAlignLeft, upperDash),
        Op(0, 2, C::dateLetters, nullptr, kAlignLeft, upperDash),
        Op(0, 3, C::guarantor, nullptr, kAlignCentre, upper),
        Fixed(0, 4, "H  ・  ・  ", kAlignCentre, upperDash),
        Fixed(0, 5, "", kAlignRight, upperDash),
        Merged(1, 0, kAlignCentre, lower),
        Op(1, 1, C::officialName, nullptr, kAlignLeft, lowerDash),
        Op(1, 2, C::initialYen, nullptr, kAlignLeft, lowerDash),
        Fixed(1, 3, "（　　）", kAlignCentre, lower),
        Fixed(1, 4, "円", kAlignRight, lowerDash),
        Op(1, 5, C::currentAmount, nullptr, kAlignRight, lowerDash),
    };
    l.emptySlot = EmptySlotOf(l.record, false);
    // Both rows belong to the ordinary footer, and the cells give their row explicitly. The two
    // sums differ in what they cover: the upper adds the debts of the page, the lower every active
    // debt, so it need not equal the sum of the page totals.
    l.footer = {
        Hidden(0, 0), Hidden(1, 0), Fixed(0, 2, "備　考", kAlignLeft, upper), Fixed(0, 3, "小計", kAlignCentre, {-1, -1, -1, -1}),
        Hidden(4, 0), Op(0, 5, C::pageSumCurrentYen, nullptr, kAlignRight, {-1, -1, -1, -1}),
        Hidden(0, 1), Hidden(1, 1), Fixed(1, 2, "", kAlignLeft, lower), Fixed(1, 3, "総額", kAlignCentre, {-1, -1, -1, -1}),
        Hidden(4, 1), Op(1, 5, C::activeSumCurrentYen, nullptr, kAlignRight, {-1, -1, -1, -1}),
    };
    return l;
}

// 債権者一覧簡易: every claim with its amount and a total.
CListLayout SimpleCreditorList() {
    static const DWORD edges[] = {567, 3402, 7088, 8648};
    CListLayout l = Layout("債権者一覧簡易");
    l.geometry = {99, -99, edges, 4};
    l.defaults.size = 20;
    l.footerRows = 1;
    l.header = HeaderRow({"番号", "債権者名", "住所", "債権額"}, 20);
    l.record = {Cell(0, C::number, kAlignCentre, 20), Cell(1, C::officialName, kAlignLeft, 20), Cell(2, C::addressLines, kAlignLeft, 20),
                Cell(3, C::claimAmount, kAlignRight, 20)};
    // HeaderRow serves as a footer here because it does no more than place centred texts from
    // column 0 on. It fills columns 0 to 2 and the sum is added as column 3, below the amounts.
    l.footer = HeaderRow({"", "合　計", ""}, 20);
    l.footer.push_back(Cell(3, C::sumClaimAmount, kAlignRight, 20));
    return l;
}

const std::vector<CListLayout>& Layouts() {
    // Built on the first call and kept for the life of the program; initialisation of a local
    // static is safe between threads. A layout function takes effect once it is listed here. The
    // order does not matter as long as the keywords differ.
    static const std::vector<CListLayout> layouts = {
        DebtListTable(), DebtListConciliation(), DebtListRecalculated(true), DebtListRecalculated(false),
        CourtList1(),    CourtList2(),           CourtList3(),              CourtList4(),
        CourtList5(),    CourtList6(),           CourtList7(),              CourtList8(),
        CourtList9(),    CourtListA(),           CourtListB(),              CourtListE(),
        CourtListF(),    CourtListG(),           CourtListH(),              CourtListI(),
        CourtListJ(),    CourtListK(),           CourtListL(),              CourtListN(),
        CourtListM(),    CourtListO(),           CourtListP(),              SimpleCreditorList(),
    };
    return layouts;
}

}  // namespace

const CListLayout* FindListLayout(const CString& keyword) {
    // The whole keyword must match, including full-width digits and letters. The pointer refers to
    // an element of the static vector, which is const and so never moves its elements; callers
    // need not copy or free it. With no match the result is null, which the caller has to test.
    for (const CListLayout& l : Layouts())
        if (keyword == l.keyword) return &l;
    return nullptr;
}
