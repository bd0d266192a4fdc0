#include "printing/CreditorList.h"

#include <algorithm>
#include <vector>

#include "common/Amount.h"
#include "common/TextFit.h"
#include "model/Cust.h"

namespace {

const char kMincho[] = "ＭＳ 明朝";
constexpr DWORD kCreditorListMade = 0x1000;

TextDrawFn Drawer(IPrintPage& page) {
    return [&page](int x, int y, const CString& text) { page.TextOut(x, y, text); };
}

struct ClaimTexts {
    CString cells[9];
};

}  // namespace

void MarkCreditorListMade(CCust& cust) {
    cust.flags |= kCreditorListMade;
    cust.SetModified();
}

bool PrintCommonCreditorList(IPrintPage& page, const CCust& cust) {
    page.SetMapMode(kMapLoEnglish);
    const int Pw = page.PrintableWidthLoEnglish(), Ph = page.PrintableHeightLoEnglish();
    static const char* const kHeaders[9] = {"番号",     "債権者名", "〒",       "住所",
                                            "担当者名", "電話番号", "FAX番号", "債権者主張元本(円)",
                                            "再計算元本(円)"};
    static const char* const kLeast[9] = {"番号", nullptr, nullptr, nullptr, "担当者名",
                                          "000-0000-0000", "000-0000-0000", "約000,000,000", "約000,000,000"};
    enum Align { alignCenter, alignLeft, alignRight };
    static const Align kAlign[9] = {alignCenter, alignLeft, alignCenter, alignLeft, alignCenter, alignCenter, alignCenter, alignRight, alignRight};

    // The cell texts once; the amounts summed as they are shown.
    std::vector<ClaimTexts> rows;
    LONGLONG claimedTotal = 0, recalculatedTotal = 0;
    bool approximate = false;
    for (int i = 0; i < cust.CreditList.GetSize(); ++i) {
        const CSaikens& s = *cust.CreditList[i];
        ClaimTexts t;
        t.cells[0].Format("%2d", i + 1);
        t.cells[1] = s.credit.shortName;
        t.cells[2] = s.credit.postalCode;
        t.cells[3] = s.credit.address1 + s.credit.address2;
        t.cells[4] = s.contactPerson;
        t.cells[5] = s.credit.phone;
        t.cells[6] = s.credit.fax;
        int claimed = s.claimedPrincipal;
        if (claimed != 0) {
            t.cells[7] = FormatAmountInt(claimed);
        } else {
            claimed = s.heardAmount != 0 ? s.heardAmount : s.recalculatedPrincipal;
            t.cells[7] = "約" + FormatAmountInt(claimed);
            approximate = true;
        }
        t.cells[8] = FormatAmountInt(s.recalculatedPrincipal);
        claimedTotal += claimed;
        recalculatedTotal += s.recalculatedPrincipal;
        rows.push_back(t);
    }

    // The largest font, in whole points from 9, at which the table fits the width.
    int F = 90, rH = 0;
    int w[9];
    for (;;) {
        page.SelectFont(kMincho, F);
        for (int k = 0; k < 9; ++k) w[k] = kLeast[k] ? page.TextWidth(kLeast[k]) + 3 : 0;
        for (const ClaimTexts& t : rows)
            for (int k = 0; k < 9; ++k) w[k] = std::max(w[k], page.TextWidth(t.cells[k]) + 3);
        rH = page.TextHeight("あいう") + 3;
        int sum = 0;
        for (int k = 0; k < 9; ++k) sum += w[k];
        if (sum <= Pw || F - 10 < kMinFitPointSize) break;
        F -= 10;
    }
    int sum = 0;
    for (int k = 0; k < 9; ++k) sum += w[k];
    int m = (Pw - sum) / 2;
    if (m > 60) {
        const int extra = (Pw - sum - 120) / 8;
        for (int k = 0; k < 8; ++k) w[k] += extra;
        m = 60;
    }
    int right = m;
    for (int k = 0; k < 9; ++k) right += w[k];

    const TextDrawFn draw = Drawer(page);
    auto frameRow = [&](int top) {
        page.Line(m, -top, right, -top);
        page.Line(m, -(top + rH), right, -(top + rH));
        int x = m;
        page.Line(x, -top, x, -(top + rH));
        for (int k = 0; k < 9; ++k) {
            x += w[k];
            page.Line(x, -top, x, -(top + rH));
        }
    };
    auto cells = [&](int top, const CString* texts, bool header) {
        int x = m;
        for (int k = 0; k < 9; ++k) {
            const Align a = header ? alignCenter : kAlign[k];
            if (a == alignCenter)
                DrawTextCentered(page, draw, x, top + 1, w[k], texts[k], F);
            else if (a == alignLeft)
                DrawTextLeft(page, draw, x, top + 1, w[k], texts[k], F);
            else
                DrawTextRight(page, draw, x, top + 1, w[k], texts[k], F);
            x += w[k];
        }
    };

    if (page.StartDoc("債権者一覧") <= 0) {
        page.RestoreFont();
        return false;
    }
    page.SelectSolidPen();
    CString headers[9];
    for (int k = 0; k < 9; ++k) headers[k] = kHeaders[k];
    bool failed = false, first = true;
    size_t next = 0;
    do {
        if (page.StartPage() <= 0) {
            failed = true;
            break;
        }
        page.SetMapMode(kMapLoEnglish);
        int top;
        if (first) {
            page.SelectFont(kMincho, 120);
            page.TextOut(m, -100, cust.Name + "　債権者一覧表　");
            CString totals = "債権者主張元本総額　";
            if (approximate) totals += "約";
            totals += FormatAmount(claimedTotal) + "円" + "　再計算元本総額　" + FormatAmount(recalculatedTotal) + "円";
            page.TextOut(right - page.TextWidth(totals), -100, totals);
            top = 140;
            first = false;
        } else {
            page.TextOut(0, -100, "（続き）");
            top = 100 + rH;
        }
        page.SelectFont(kMincho, F);
        frameRow(top);
        cells(top, headers, true);
        top += rH;
        bool any = false;
        while (next < rows.size()) {
            // A row that does not fit below the header of a fresh page stands alone on it.
            if (top + rH > Ph - 50 && any) break;
            frameRow(top);
            cells(top, rows[next].cells, false);
            top += rH;
            ++next;
            any = true;
        }
        if (page.EndPage() <= 0) failed = true;
    } while (next < rows.size());
    page.RestorePen();
    page.RestoreFont();
    if (failed) {
        page.AbortDoc();
        return false;
    }
    return page.EndDoc() > 0;
}

// ---- court layouts ----

namespace {

enum CellKind {
    cellCreditor,          // name wrapped from line 1 (two lines), "TEL:" on line 3
    cellAddress,           // 〒 postcode, address, building on lines 1 to 3
    cellTradeLines,        // date, cause and total borrowed on lines 1 to 3
    cellUseToBottom,       // use wrapped from line 1 to the row bottom
    cellUseFromMiddle,     // use wrapped from the middle line
    cellGuarantorLines,    // 保証人：有/無 and the name
    cellGuarantorMiddle,   // the name centred
    cellCurrentRight,      // current amount, right
    cellBorrowedRight,     // total borrowed, right
    cellRemarksToBottom,   // remarks wrapped from line 1 to the row bottom
    cellRemarksToMiddle,   // remarks wrapped from line 1 to the middle line
    cellDateLeft,          // borrowing date, left
    cellCauseCode,         // cause as its code 1, 2, 3
    cellCauseCentre,       // cause unchanged, centred
    cellLastRepayment,     // last repayment date or 一度も弁済していない, centred
    cellNumber,            // the entry's number
};

struct CourtColumn {
    const char* header1;
    const char* header2;  // null: one line
    const char* sample;
    CellKind cell;
};

struct CourtLayout {
    int columns;
    CourtColumn cols[10];
    int stretch;
    bool titleWithName;   // 債権者一覧表（name）
    bool nameLine;        // 債務者の氏名： below the title
    bool tallHeader;      // header rows of height R with one or two lines
    bool continuedAtMargin;
    bool osakaEnd;        // the page-end row of columns 8 and 9
    int labelColumn, amountColumn;
};

#define FW11 "あいうえおかきくけこさ"
#define FW24 "あいうえおかきくけこさしすせそたちつてとなにぬね"

const CourtLayout kYokohama = {
    8,
    {{"番号", nullptr, "番号", cellNumber},
     {"債　権　者　名", nullptr, FW11, cellCreditor},
     {"債　権　者　住　所", nullptr, FW24, cellAddress},
     {"取　引　内　容", nullptr, "借入/購入年月日：平成10年12月31日", cellTradeLines},
     {"使　　途", nullptr, "　　使　　　途　　", cellUseToBottom},
     {"保証人の有無", nullptr, "保証人氏名：あいうえお", cellGuarantorLines},
     {"現在の残元金・利息等合計", nullptr, "現在の元金・利息等合計", cellCurrentRight},
     {"備　　考", nullptr, "　　備　　　考　　", cellRemarksToBottom}},
    7, false, true, false, false, false, 5, 6};

const CourtLayout kOsaka = {
    10,
    {{"番", "号", "番号", cellNumber},
     {"債権者の", "氏名又は会社名", FW11, cellCreditor},
     {"住　所", nullptr, FW24, cellAddress},
     {"借入・購入", "の年月日", "借入・購入の年月日", cellDateLeft},
     {"原因", nullptr, "現金の借入れ", cellCauseCode},
     {"使　途", nullptr, "　　使　　　途　　", cellUseFromMiddle},
     {"保証人", nullptr, "　保証人　", cellGuarantorMiddle},
     {"金　額", nullptr, "　借入総額　", cellBorrowedRight},
     {"最後の弁済日", nullptr, "一度も弁済していない", cellLastRepayment},
     {"現在の金額", nullptr, "現在の残元金", cellCurrentRight}},
    1, true, false, true, true, true, 8, 9};

const CourtLayout kTokyo = {
    10,
    {{"番号", nullptr, "番号", cellNumber},
     {"債　権　者　名", nullptr, FW11, cellCreditor},
     {"債　権　者　住　所", nullptr, FW24, cellAddress},
     {"借入/購入年月日", nullptr, "借入/購入年月日", cellDateLeft},
     {"借入総額", nullptr, "　借入総額　", cellBorrowedRight},
     {"原因", nullptr, "現金の借入れ", cellCauseCentre},
     {"使途", nullptr, "　　使　　　途　　", cellUseToBottom},
     {"最後の弁済日", nullptr, "一度も弁済していない", cellLastRepayment},
     {"現在の残元金", "利息合計", "現在の残元金", cellCurrentRight},
     {"備考", nullptr, "あいうえおかきくけこ", cellRemarksToMiddle}},
    9, false, true, true, false, false, 7, 8};

CString CauseCode(const CString& cause) {
    if (cause == "借入" || cause == "借入れ" || cause == "現金の借入れ") return "1";
    if (cause == "物の購入" || cause == "物品の購入") return "2";
    if (cause == "保証") return "3";
    return cause;
}

}  // namespace

bool PrintCourtCreditorList(IPrintPage& page, const CCust& cust, CourtListLayout which, DWORD optionFlags) {
    const CourtLayout& L = which == CourtListLayout::tokyo ? kTokyo : which == CourtListLayout::osaka ? kOsaka : kYokohama;
    const bool osaka = which == CourtListLayout::osaka;
    page.SetMapMode(kMapLoMetric);
    const int dpiX = page.PixelsPerInchX();
    const int M = 200 - (dpiX > 0 ? page.PhysicalOffsetX() * 254 / dpiX : 0);
    const int Pw = page.PrintableWidthMm() * 10, Ph = page.PrintableHeightMm() * 10;
    const int U = Pw - 2 * M;
    const TextDrawFn draw = Drawer(page);
    auto amount = [&](int v) {
        return (osaka ? FormatAmountWithYenSign(v, (optionFlags & 0x80) ? 1 : 0) : FormatAmountInt(v)) + "円";
    };
    auto amountLong = [&](LONGLONG v) {
        if (osaka && v >= INT32_MIN && v <= INT32_MAX) return amount((int)v);
        return FormatAmount(v) + "円";
    };

    // The largest font at which the samples fit the usable width.
    int F = 120, w[10] = {0};
    for (;;) {
        page.SelectFont(kMincho, F);
        int sum = 0;
        for (int k = 0; k < L.columns; ++k) sum += (w[k] = page.TextWidth(L.cols[k].sample) + 3);
        if (sum <= U || F - 5 < kMinFitPointSize) break;
        F -= 5;
    }
    int others = 0;
    for (int k = 0; k < L.columns; ++k)
        if (k != L.stretch) others += w[k];
    w[L.stretch] = U - others;
    int x[11];
    x[0] = M;
    for (int k = 0; k < L.columns; ++k) x[k + 1] = x[k] + w[k];
    const int h = page.TextHeight("債権者の住所");
    const int R = 3 * (h + 4);

    const auto& items = cust.Bankruptcy.debtItems;
    int listed = 0;
    for (int i = 0; i < items.GetSize(); ++i)
        if (!items[i]->excluded) ++listed;

    if (page.StartDoc("破産：債権者一覧") <= 0) {
        page.RestoreFont();
        return false;
    }
    page.SelectSolidPen();
    auto rule = [&](int y) { page.Line(M, -y, M + U, -y); };
    auto verticals = [&](int top, int bottom) {
        for (int k = 0; k <= L.columns; ++k) page.Line(x[k], -top, x[k], -bottom);
    };

    LONGLONG grand = 0;
    int next = 0;
    bool first = true, failed = false;
    while (true) {
        if (page.StartPage() <= 0) {
            failed = true;
            break;
        }
        page.SetMapMode(kMapLoMetric);
        LONGLONG subtotal = 0;
        int top;
        if (first) {
            const CString title = L.titleWithName ? "債権者一覧表（" + cust.Name + "）" : CString("債権者一覧表");
            DrawTextCentered(page, draw, M, 50, U, title, 180);
            page.SelectFont(kMincho, 180);
            const int th = page.TextHeight("債権者一覧表");
            page.SelectFont(kMincho, F);
            if (L.nameLine) {
                const CString nameLine = "債務者の氏名：" + cust.Name;
                const int nh = page.TextHeight(nameLine);
                DrawTextLeft(page, draw, M, 2 * th + 53, U, nameLine, F);
                top = 2 * th + 53 + 2 * nh + 6;
            } else {
                top = 2 * th + 56;
            }
            first = false;
        } else {
            page.RestoreFont();
            page.TextOut(L.continuedAtMargin ? M : 0, -50, "（続き）");
            top = 53 + page.TextHeight("（続き）");
        }
        page.SelectFont(kMincho, F);

        // Header row.
        const int headerH = L.tallHeader ? R : h + 3;
        rule(top);
        rule(top + headerH);
        verticals(top, top + headerH);
        for (int k = 0; k < L.columns; ++k) {
            const CourtColumn& c = L.cols[k];
            if (!L.tallHeader) {
                DrawTextCentered(page, draw, x[k], top + 1, w[k], c.header1, F);
            } else if (!c.header2) {
                DrawTextCentered(page, draw, x[k], top + (R - h) / 2, w[k], c.header1, F);
            } else {
                DrawTextCentered(page, draw, x[k], top + (R - 2 * h) / 3, w[k], c.header1, F);
                DrawTextCentered(page, draw, x[k], top + 2 * (R - 2 * h) / 3 + h, w[k], c.header2, F);
            }
        }
        int T = top + headerH;
        bool any = false;
        while (next < items.GetSize()) {
            const CItem& item = *items[next];
            if (item.excluded) {
                ++next;
                continue;
            }
            // A row that cannot fit even on a fresh page stands alone on it.
            if (T + R > Ph - 100 && any) break;
            rule(T);
            rule(T + R);
            verticals(T, T + R);
            const int line1 = T + 3, line2 = T + h + 6, line3 = T + 2 * h + 9, middle = T + (R - h) / 2;
            const CCredit* credit = cust.FindCreditBySaikensId(item.claimId);
            for (int k = 0; k < L.columns; ++k) {
                const int cx = x[k], cw = w[k];
                const CellKind cell = L.cols[k].cell;
                if (cell == cellNumber) {
                    DrawTextCentered(page, draw, cx, line2, cw, CString::Printf("%d", next + 1), F);
                    continue;
                }
                if (!credit) continue;  // the claim is gone: an empty numbered row
                switch (cell) {
                    case cellCreditor:
                        // A list filed with a court names the creditor as registered.
                        DrawTextWrappedShrink(page, draw, cx, line1, cw, 2 * h + 6, credit->officialName, F);
                        DrawTextLeft(page, draw, cx, line3, cw, "TEL:" + credit->phone, F);
                        break;
                    case cellAddress:
                        DrawTextLeft(page, draw, cx, line1, cw, "〒" + credit->postalCode, F);
                        DrawTextLeft(page, draw, cx, line2, cw, credit->address1, F);
                        DrawTextLeft(page, draw, cx, line3, cw, credit->address2, F);
                        break;
                    case cellTradeLines:
                        DrawTextLeft(page, draw, cx, line1, cw, "借入/購入年月日:" + item.borrowDate, F);
                        DrawTextLeft(page, draw, cx, line2, cw, "原　　　　　因：" + item.cause, F);
                        DrawTextLeft(page, draw, cx, line3, cw, "借　入　総　額：" + FormatAmountInt(item.totalBorrowed) + "円", F);
                        break;
                    case cellUseToBottom:
                        DrawTextWrappedShrink(page, draw, cx, line1, cw, T + R - line1, item.purpose, F);
                        break;
                    case cellUseFromMiddle:
                        DrawTextWrappedShrink(page, draw, cx, middle, cw, R - 3, item.purpose, F);
                        break;
                    case cellGuarantorLines:
                        if (item.guarantorName.IsEmpty()) {
                            DrawTextCentered(page, draw, cx, middle, cw, "保証人：無", F);
                        } else {
                            DrawTextCentered(page, draw, cx, line1, cw, "保証人：有", F);
                            DrawTextWrappedShrink(page, draw, cx, line2, cw, T + R - line2,
                                                  "保証人氏名：" + item.guarantorName, F);
                        }
                        break;
                    case cellGuarantorMiddle:
                        DrawTextCentered(page, draw, cx, middle, cw, item.guarantorName, F);
                        break;
                    case cellCurrentRight:
                        DrawTextRight(page, draw, cx, middle, cw, amount(item.currentAmount), F);
                        break;
                    case cellBorrowedRight:
                        DrawTextRight(page, draw, cx, middle, cw, amount(item.totalBorrowed), F);
                        break;
                    case cellRemarksToBottom:
                        DrawTextWrappedShrink(page, draw, cx, line1, cw, T + R - line1, item.remarks, F);
                        break;
                    case cellRemarksToMiddle:
                        DrawTextWrappedShrink(page, draw, cx, line1, cw, middle - line1, item.remarks, F);
                        break;
                    case cellDateLeft:
                        DrawTextLeft(page, draw, cx, middle, cw, item.borrowDate, F);
                        break;
                    case cellCauseCode:
                        DrawTextCentered(page, draw, cx, middle, cw, CauseCode(item.cause), F);
                        break;
                    case cellCauseCentre:
                        DrawTextCentered(page, draw, cx, middle, cw, item.cause, F);
                        break;
                    case cellLastRepayment:
                        DrawTextCentered(page, draw, cx, middle, cw,
                                         item.lastRepaymentDate.IsEmpty() ? CString("一度も弁済していない")
                                                                          : item.lastRepaymentDate,
                                         F);
                        break;
                    case cellNumber:
                        break;
                }
            }
            if (credit) {
                subtotal += item.currentAmount;
                grand += item.currentAmount;
            }
            T += R;
            ++next;
            any = true;
        }
        // Skip deleted entries at the end so that the list counts as exhausted.
        while (next < items.GetSize() && items[next]->excluded) ++next;
        const bool last = next >= items.GetSize();
        if (L.osakaEnd) {
            const int l = x[L.labelColumn], r = x[L.amountColumn + 1];
            page.Frame(l, -T, r, -(T + h + 3));
            page.Line(x[L.amountColumn], -T, x[L.amountColumn], -(T + h + 3));
            DrawTextCentered(page, draw, l, T + 1, w[L.labelColumn], last ? "総　　計" : "小　　計", F);
            DrawTextRight(page, draw, x[L.amountColumn], T + 1, w[L.amountColumn], amountLong(last ? grand : subtotal), F);
        } else if (!last) {
            rule(T);
            rule(T + h + 3);
            for (int e : {x[0], x[L.labelColumn], x[L.amountColumn], x[L.amountColumn + 1], M + U})
                page.Line(e, -T, e, -(T + h + 3));
            DrawTextCentered(page, draw, x[L.labelColumn], T + 3, w[L.labelColumn], "小合計", F);
            DrawTextRight(page, draw, x[L.amountColumn], T + 3, w[L.amountColumn], amountLong(subtotal), F);
        } else {
            page.SelectFont(kMincho, 120);
            const int t = page.TextHeight("債権者合計");
            page.Frame(M, -T, M + U, -(T + t + 6));
            DrawTextLeft(page, draw, M, T + 3, U, CString::Printf("債権者合計　%d人（社）", listed), 120);
            DrawTextRight(page, draw, M, T + 3, U, "現在の残金額合計　" + amountLong(grand), 120);
        }
        if (page.EndPage() < 1) {
            failed = true;
            break;
        }
        if (last) break;
    }
    page.RestorePen();
    page.RestoreFont();
    if (failed) {
        page.AbortDoc();
        return false;
    }
    return page.EndDoc() > 0;
}
