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
