// The table of list layouts: each court form and debt list as data for the list mechanism.
#include <initializer_list>

#include "documents/tables/ListLayout.h"

namespace {

using C = Content;

constexpr signed char kLeft = 0, kRight = 1, kCentre = 3;

// A header row of texts in one size and alignment; borders -1 keep the defaults.
std::vector<CCellOp> HeaderRow(std::initializer_list<const char*> texts, short size, bool bold = false,
                               short top = -1, short bottom = -1) {
    std::vector<CCellOp> ops;
    short column = 0;
    for (const char* text : texts) {
        CCellOp op{.row = 0, .column = column++, .content = C::text, .text = text, .align = kCentre, .size = size};
        op.top = top;
        op.bottom = bottom;
        op.bold = bold;
        ops.push_back(op);
    }
    return ops;
}

CCellOp Cell(short column, Content content, signed char align, short size) {
    return CCellOp{.column = column, .content = content, .align = align, .size = size};
}

CListLayout Layout(const char* keyword, RowSource source = RowSource::claims, RowFilter filter = RowFilter::all,
                   Numbering numbering = Numbering::running) {
    CListLayout l;
    l.keyword = keyword;
    l.source = source;
    l.filter = filter;
    l.numbering = numbering;
    return l;
}

CCellOp Hidden(short column) { return CCellOp{.column = column, .hidden = 1}; }

// 債務一覧表: 10,000-yen units, a three-row header band.
CListLayout DebtListTable() {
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
    const signed char aligns[3][7] = {{kCentre, kCentre, kCentre, kCentre, kCentre, kCentre, kCentre},
                                      {kCentre, kCentre, kCentre, kCentre, kLeft, kCentre, kLeft},
                                      {kLeft, kCentre, kLeft, kRight, kRight, kRight, kLeft}};
    for (short r = 0; r < 3; ++r) {
        for (short c = 0; c < 7; ++c) {
            CCellOp op{.row = r, .column = c, .content = C::text, .text = rows[r][c], .align = aligns[r][c]};
            if (r == 1) op.bottom = 0;  // rows 1 and 2 read as one band
            if (r == 0 && (c == 0 || c == 2)) op.hidden = 1;
            l.header.push_back(op);
        }
    }
    l.record = {Cell(0, C::companyName, kLeft, 0),         Cell(1, C::branchName, kLeft, 0),
                Cell(2, C::earliestBorrowing, kCentre, 0), Cell(3, C::borrowedTenThousands, kRight, 0),
                Cell(4, C::balanceTenThousands, kRight, 0), Cell(5, C::planMonthly, kRight, 0),
                Cell(6, C::conciliationRemarks, kCentre, 0)};
    l.record[5].rightPadding = 4;
    return l;
}

// 債務一覧１: the claims in specified conciliation.
CListLayout DebtListConciliation() {
    static const DWORD edges[] = {1260, 4860, 10294};
    CListLayout l = Layout("債務一覧１", RowSource::claims, RowFilter::specifiedConciliation);
    l.geometry = {99, -108, edges, 3};
    l.defaults.size = 21;
    l.header = HeaderRow({"事件番号", "相 手 方 （会 社） 名\r\n電話番号", "相  手  方  所  在  地\r\n（借り受けた本支店）"}, 0);
    l.record = {Cell(0, C::caseNumber, kLeft, 0), Cell(1, C::nameAndPhone, kLeft, 0),
                Cell(2, C::addressAndBranch, kLeft, 0)};
    return l;
}

// 債務一覧３ (with the date of the first borrowing) and ４ (without it).
CListLayout DebtListRecalculated(bool withDate) {
    static const DWORD edges3[] = {453, 3061, 5108, 6701, 8294, 9654, 10703, 12052, 14716};
    static const DWORD edges4[] = {453, 3061, 5364, 7213, 9062, 10678, 11983, 14716};
    CListLayout l = Layout(withDate ? "債務一覧３" : "債務一覧４");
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
    std::vector<Column> columns = {
        {"", 16, 0, C::number, (signed char)(withDate ? kRight : kCentre)},
        {"債権者名", 20, 0, C::officialName, kLeft},
        {"債権者開示の\r\n初回借入日", 16, -180, C::earliestBorrowingDate, kCentre},
        {"債権者請求債務額\r\n(遅延損害金含む)", 16, -180, C::claimedAmount, kRight},
        {"引き直し\r\n再計算債務額\r\n(残高有)", 16, -180, C::recalculatedOwed, kRight},
        {"引き直し\r\n再計算元本額\r\n(過払金)", 16, -180, C::recalculatedOverpaid, kRight},
        {"和解済額", 20, 0, C::settlementState, kCentre},
        {"月額支払予定額\r\n(36回分割)", 16, -180, C::suggestedMonthly, kRight},
        {"備考", 16, 0, C::text, kLeft},
    };
    if (!withDate) columns.erase(columns.begin() + 2);
    const short state = n - 3, monthly = n - 2, last = n - 1;
    for (short c = 0; c < n; ++c) {
        const Column& col = columns[c];
        CCellOp head{.column = c, .content = C::text, .text = col.head, .align = kCentre, .size = col.headSize};
        head.top = 17;
        head.left = c == 0 || c == 1 ? 17 : c == monthly ? 4 : 1;
        head.bottom = 17;
        head.right = c == 0 || c == last ? 17 : c == state ? 4 : 1;
        head.shading = 5;
        head.lineSpacing = col.lineSpacing;
        if (c == 0) head.rowHeight = -567;
        l.header.push_back(head);

        CCellOp rec{.column = c, .content = col.content, .text = col.content == C::text ? "" : nullptr,
                    .align = col.align, .size = 20};
        rec.top = 1;
        rec.firstTop = 17;
        rec.left = c == 0 || c == 1 ? 17 : c == monthly ? 4 : 1;
        rec.bottom = 1;
        rec.right = c == 0 || c == last ? 17 : c == state ? 4 : 1;
        if (col.align == kRight && c != 0) rec.rightPadding = 40;
        if (c == 0 || c == monthly) rec.shading = 5;
        if (c == 0) rec.rowHeight = 240;
        l.record.push_back(rec);

        CCellOp foot{.column = c, .content = C::text, .text = "", .align = kRight, .size = 20};
        foot.top = 17;
        foot.bottom = 17;
        const short amountsFrom = withDate ? 3 : 2;
        if (c == 0) {
            foot.text = "合計";
            foot.align = kCentre;
            foot.left = foot.right = 17;
            foot.rowHeight = 240;
        } else if (c < amountsFrom) {
            foot.left = c == 1 ? 17 : 1;
            foot.right = 1;
            foot.align = kLeft;
        } else if (c == state) {
            foot.left = 1;
            foot.right = 4;
            foot.diagonal = 1;
            foot.align = kLeft;
        } else if (c == last) {
            foot.left = 1;
            foot.right = 17;
            foot.align = kLeft;
        } else {
            static const Content sums[] = {C::sumClaimedAmount, C::sumRecalculatedOwed, C::sumRecalculatedOverpaid};
            foot.content = c == monthly ? C::sumSuggestedMonthly : sums[c - amountsFrom];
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
    l.record = {Cell(0, C::number, kCentre, 20),       Cell(1, C::officialName, kLeft, 20),
                Cell(2, C::postalCode, kLeft, 20),     Cell(3, C::addressLines, kLeft, 20),
                Cell(4, C::phone, kLeft, 20),          Cell(5, C::claimedAmount, kRight, 20),
                Cell(6, C::recalculatedAmount, kRight, 20)};
    l.footer = {CCellOp{.column = 1, .content = C::text, .text = "合　計", .align = kCentre, .size = 20},
                Cell(5, C::sumClaimedAmount, kRight, 20), Cell(6, C::sumRecalculatedAmount, kRight, 20)};
    return l;
}

// The footer of layouts 2 and 4: the count of the creditors under the first columns, the sum of the
// current amounts under the rest.
std::vector<CCellOp> CountAndSumFooter(short countColumn, short sumColumn) {
    std::vector<CCellOp> ops;
    for (short c = 0; c < countColumn; ++c) ops.push_back(Hidden(c));
    CCellOp count{.column = countColumn, .content = C::activeCountText, .text = "債権者合計　", .after = "人（社）",
                  .align = kLeft, .size = 40};
    count.bold = 1;
    ops.push_back(count);
    for (short c = countColumn + 1; c < sumColumn; ++c) ops.push_back(Hidden(c));
    ops.push_back(CCellOp{.column = sumColumn, .content = C::sumCurrentYen, .text = "現在の残金額合計　",
                          .align = kCentre, .size = 30});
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
    l.record = {Cell(0, C::numberText, kCentre, 18), Cell(1, C::officialName, kLeft, 18),
                Cell(2, C::addressText, kLeft, 18),  Cell(3, C::dateText, kCentre, 18),
                Cell(4, C::initialYen, kRight, 18),  Cell(5, C::cause, kCentre, 18),
                Cell(6, C::use, kCentre, 18),        Cell(7, C::lastRepayment, kCentre, 18),
                Cell(8, C::currentYen, kRight, 18)};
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
    l.header[0].left = l.header[0].right = 17;
    l.record = {Cell(0, C::numberText, kCentre, 18), Cell(1, C::officialName, kLeft, 18),
                Cell(2, C::addressText, kLeft, 18),  Cell(3, C::dateLetters, kCentre, 18),
                Cell(4, C::cause, kCentre, 18),      Cell(5, C::use, kCentre, 18),
                Cell(6, C::guarantor, kRight, 18),   Cell(7, C::initialYen, kRight, 18),
                Cell(8, C::lastRepaymentLetters, kCentre, 18), Cell(9, C::currentYen, kRight, 18)};
    l.record[0].left = l.record[0].right = 17;
    l.record[8].text = "一度も弁済していない";
    l.record[9].right = 17;
    for (short c = 0; c < 7; ++c) l.footer.push_back(Hidden(c));
    CCellOp blank{.column = 7, .content = C::text, .text = ""};
    blank.top = 17;
    blank.left = 0;
    blank.bottom = 0;
    l.footer.push_back(blank);
    CCellOp total{.column = 8, .content = C::text, .text = "総　計", .align = kCentre, .size = 18,
                  .top = 17, .left = 17, .bottom = 17, .right = 17};
    l.footer.push_back(total);
    CCellOp sum{.column = 9, .content = C::sumCurrentYen, .align = kRight, .size = 18,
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
    l.record = {Cell(0, C::numberText, kCentre, 18),    Cell(1, C::officialName, kLeft, 18),
                Cell(2, C::addressText, kLeft, 18),     Cell(3, C::dealDetails, kLeft, 18),
                Cell(4, C::use, kLeft, 18),             Cell(5, C::guarantorDetails, kLeft, 18),
                Cell(6, C::currentYen, kRight, 18),     Cell(7, C::remarks, kLeft, 18)};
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
    l.record = {Cell(0, C::numberText, kCentre, 18),       Cell(1, C::postalAddressName, kLeft, 18),
                Cell(2, C::dateRange, kCentre, 18),        Cell(3, C::cause, kCentre, 18),
                Cell(4, C::totalBorrowedYen, kRight, 18),  Cell(5, C::currentYen, kRight, 18),
                Cell(6, C::use, kCentre, 18),              Cell(7, C::guarantorMark, kCentre, 18),
                Cell(8, C::security, kCentre, 18)};
    for (short c = 0; c < 3; ++c) l.footer.push_back(Hidden(c));
    CCellOp lead{.column = 3, .content = C::text, .text = "", .align = kLeft, .size = 30};
    lead.bold = 1;
    l.footer.push_back(lead);
    l.footer.push_back(CCellOp{.column = 4, .content = C::text, .text = "合　計　額", .align = kCentre, .size = 30});
    l.footer.push_back(Cell(5, C::sumCurrentYen, kRight, 30));
    for (short c = 6; c < 9; ++c)
        l.footer.push_back(CCellOp{.column = c, .content = C::text, .text = "", .align = kCentre, .size = 30});
    return l;
}

const std::vector<CListLayout>& Layouts() {
    static const std::vector<CListLayout> layouts = {
        DebtListTable(), DebtListConciliation(), DebtListRecalculated(true), DebtListRecalculated(false),
        CourtList1(),    CourtList2(),           CourtList3(),              CourtList4(),
        CourtList5(),
    };
    return layouts;
}

}  // namespace

const CListLayout* FindListLayout(const CString& keyword) {
    for (const CListLayout& l : Layouts())
        if (keyword == l.keyword) return &l;
    return nullptr;
}
