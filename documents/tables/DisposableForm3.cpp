// The court form 可処分所得３: the disposable income in numbered sections, as short paragraphs and
// six small tables for the household living with the debtor, then one attachment (別紙) with three
// tables for every further household of dependants living apart.
//
// Households: the debtor and every dependant whose separate flag is clear live together, whatever
// the address text says (the member page keeps the address of such a dependant disabled); the
// separate dependants are grouped into attachments by their address text, in list order.
//
// The paragraphs are written in each output kind's own form: RTF paragraphs, WordprocessingML
// paragraphs in the Mincho or Gothic font, and in a worksheet one borderless cell per line. Tables
// and lines follow one another from the keyword's place.
#include <algorithm>
#include <vector>

#include "common/Amount.h"
#include "common/TemplateText.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/tables/DisposableIncome.h"
#include "model/Cust.h"
#include "model/Person.h"
#include "model/Resche.h"

namespace disposable_form3 {

// One run of a paragraph: Gothic or Mincho, the size in half points, the text.
struct Run {
    bool gothic = false;
    int size = 18;
    CString text;
};

struct Households {
    std::vector<const CPerson*> together;             // the debtor first
    std::vector<std::vector<const CPerson*>> apart;   // household k = apart[k - 1]
};

Households GroupHouseholds(const CDisposableHousehold& h) {
    Households out;
    std::vector<CString> addresses;
    for (size_t i = 0; i < h.members.size(); ++i) {
        const CPerson* m = h.members[i];
        if (i == 0 || !m->Bekkyo) {
            out.together.push_back(m);
            continue;
        }
        const auto at = std::find(addresses.begin(), addresses.end(), m->Address);
        if (at == addresses.end()) {
            addresses.push_back(m->Address);
            out.apart.push_back({m});
        } else {
            out.apart[(size_t)(at - addresses.begin())].push_back(m);
        }
    }
    return out;
}

// ⑦ + ⑧ + ⑨ + ⑪ + the housing cost of a member.
LONGLONG MemberCost(const CPerson& m) {
    return (LONGLONG)m.CostPerson + m.CostFamily + m.CostHeater + m.CostJob + DisposableHousingCost(m);
}

LONGLONG TotalCost(const std::vector<const CPerson*>& members) {
    LONGLONG sum = 0;
    for (const CPerson* m : members) sum += MemberCost(*m);
    return sum;
}

struct Box {
    int top, left, bottom, right;
};
constexpr Box kSingle{1, 1, 1, 1};
constexpr Box kHeavy{17, 17, 17, 17};
constexpr int kTop = 1, kBottom = 2;  // vertical alignments; 0 centres

class CForm3 {
public:
    CForm3(CReplaceDoc& engine, const CCust& cust, CString& value)
        : engine(engine), t(engine.m_table), r(cust.Reschedule), h(cust.Reschedule), hh(GroupHouseholds(h)),
          value(value) {}

    void Write();

private:
    bool Rtf() const { return engine.m_outputKind == 0; }

    // A paragraph of runs with its alignment ('l' or 'r'); a run's text ends the paragraph with
    // its line break ("\r\n"), or the paragraph ends after its last run.
    void Paragraph(char align, const std::vector<Run>& runs);
    void PageBreak();

    void Start(int columns, int rows);
    void Finish() { FinishTablePage(engine, value); }
    // Cell text for the running output kind: the RTF writer turns ⊂ and ⊃ into alignment switches,
    // the other kinds have none and drop them.
    CString Text(const CString& text) const;
    void Put(int c, int row, const CString& text, int align, int valign, Box box);
    // Columns from..to as one cell showing text.
    void Merge(int from, int to, int row, const CString& text, int align, int valign, Box box);
    void Height(int row, int twips) {
        t.SelectRow(row);
        t.SelectColumn(0);
        t.SetRowHeight(twips);
    }
    void Caption(int row, const CString& text) { Put(0, row, text, kAlignCentre, 0, kSingle); }

    void HouseholdTable(const std::vector<const CPerson*>& members, bool attachment);
    void DwellingTable(const char* label);
    void IncomeTable(bool amounts);
    void CostTable(LONGLONG together, LONGLONG apart);
    void ResultTable(LONGLONG yearly);
    void AttachmentCostTable(const std::vector<const CPerson*>& members, int k, LONGLONG total);

    CReplaceDoc& engine;
    CTableItem& t;
    const CResche& r;
    const CDisposableHousehold h;
    const Households hh;
    CString& value;
    int columns = 6;
};

CString CForm3::Text(const CString& text) const {
    if (Rtf()) return text;
    CString s = text;
    s.Replace("⊂", "");
    s.Replace("⊃", "");
    return s;
}

void CForm3::Paragraph(char align, const std::vector<Run>& runs) {
    const int m = engine.m_minchoFont, g = engine.m_gothicFont;
    if (Rtf()) {
        value += "\\pard";
        for (size_t i = 0; i < runs.size(); ++i) {
            value += "\\f" + IntToText(runs[i].gothic ? g : m) + "\\fs" + IntToText(runs[i].size);
            if (i == 0) value += align == 'r' ? "\\qr" : "\\ql";
            value += " " + RtfEscape(runs[i].text);
        }
        const CString& last = runs.empty() ? CString() : runs.back().text;
        if (last.GetLength() < 2 || last.Right(2) != "\r\n") value += "\\par\r\n";
        return;
    }
    // The text of the paragraph without its closing line break.
    auto plain = [](CString s) {
        if (s.GetLength() >= 2 && s.Right(2) == "\r\n") s = s.Left(s.GetLength() - 2);
        return s;
    };
    if (engine.m_outputKind == 1) {
        value += CString("<w:p><w:pPr><w:jc w:val=\"") + (align == 'r' ? "right" : "left") + "\" /></w:pPr>";
        for (const Run& run : runs) {
            const char* font = run.gothic ? "ＭＳ ゴシック" : "ＭＳ 明朝";
            value += CString("<w:r><w:rPr><w:rFonts w:ascii=\"") + font + "\" w:eastAsia=\"" + font + "\" w:hAnsi=\"" +
                     font + "\" />";
            value.AppendFormat("<w:sz w:val=\"%d\" /><w:szCs w:val=\"%d\" /></w:rPr>", run.size, run.size);
            value += "<w:t xml:space=\"preserve\">" + XmlEscape(plain(run.text)) + "</w:t></w:r>";
        }
        value += "</w:p>";
        return;
    }
    // A worksheet: the line as one borderless cell across the form's columns.
    CString text;
    for (const Run& run : runs) text += plain(run.text);
    Start(columns, 1);
    Merge(0, columns - 1, 0, text, align == 'r' ? kAlignRight : kAlignLeft, 0, Box{0, 0, 0, 0});
    Finish();
}

void CForm3::PageBreak() {
    if (Rtf()) value += "\\page\r\n";
    else value += TablePageBreak(engine.m_outputKind);
}

void CForm3::Start(int cols, int rows) {
    const int w = 9085 / cols;
    std::vector<DWORD> edges((size_t)cols);
    for (int i = 0; i < cols; ++i) edges[(size_t)i] = (DWORD)((i + 1) * w);
    StartTablePage(engine, CTableGeometry{0, 0, edges.data(), cols}, rows);
    for (int row = 0; row < rows; ++row) Height(row, -573);
}

void CForm3::Put(int c, int row, const CString& text, int align, int valign, Box b) {
    t.SelectRow(row);
    t.SelectColumn(c);
    t.SetText(Text(text));
    t.SetAlign(align);
    t.SetVerticalAlign(valign);
    t.SetBorders(b.top, b.left, b.bottom, b.right);
    if (!text.IsEmpty()) {
        t.SetFontSize(18);
        t.SetLineSpacing(-240);
    }
}

void CForm3::Merge(int from, int to, int row, const CString& text, int align, int valign, Box b) {
    for (int c = from; c < to; ++c) {
        Put(c, row, "", align, valign, b);
        t.HideCell(1);
    }
    Put(to, row, text, align, valign, b);
}

// T1 and A1: who lives in the household, where, and their ages.
void CForm3::HouseholdTable(const std::vector<const CPerson*>& members, bool attachment) {
    const int C = columns;
    const int y = DisposableBaseYear(r.Moushitate);
    const CPerson& first = *members[0];
    auto member = [&](int c) { return c - 1 < (int)members.size() ? members[(size_t)(c - 1)] : nullptr; };
    Start(C, 5);
    Height(0, -289);
    Height(1, -289);
    Height(4, -473);
    for (int c = 0; c < C; ++c)
        Put(c, 0, c == 0 ? " " : (c == 1 && !attachment ? "再生債務者" : "被扶養者"), kAlignCentre, 0, Box{1, 1, 4, 1});
    Put(0, 1, "氏　名", kAlignCentre, 0, Box{4, 1, 4, 1});
    for (int c = 1; c < C; ++c) Put(c, 1, member(c) ? member(c)->Name : CString(), kAlignCentre, 0, Box{4, 1, 1, 1});
    Caption(2, "続　柄");
    for (int c = 1; c < C; ++c) Put(c, 2, member(c) ? member(c)->Relation : CString(), kAlignCentre, 0, kSingle);
    Caption(3, "居住地");
    Put(1, 3, first.Pref + "\r\n" + first.City, kAlignCentre, 0, Box{1, 1, 1, 0});
    Put(2, 3, "都道府県\r\n市区町村", kAlignRight, 0, Box{1, 0, 1, 1});
    Put(C - 3, 3, "居住地域区分", kAlignCentre, 0, kSingle);
    Merge(C - 2, C - 1, 3, "第　" + IntToText(first.Kubun) + "　区", kAlignCentre, 0, kHeavy);
    Caption(4, "次の４月１日\r\n現在の年齢");
    for (int c = 1; c < C; ++c)
        Put(c, 4, member(c) ? DisposableAgeText(*member(c), y) : CString("歳"), kAlignRight, kBottom,
            Box{c >= C - 2 ? 17 : 1, 1, 1, 1});
    Finish();
}

// T2 and A2: the dwelling, the home loan and the rent; label is "①" or "Ａ".
void CForm3::DwellingTable(const char* label) {
    const CPerson& debtor = h.Debtor();
    auto amount = [](LONGLONG v) { return FormatAmount(v); };
    const CString l(label);
    CString period, total, perYear;
    CString loan = "⇒法１９６Ⅲの住宅ローン該当性　□無　　　□有\r\n";
    if (r.SummarizeHomeLoanPlans(period, total, perYear, amount))
        loan = "□無　　　■有" + loan + "[※ " + period + " ]年間の弁済見込額[ " + total + " ]円÷[※ " + period + " ]年＝[" + l +
               " " + perYear + " ]円";
    else
        loan = "■無　　　□有" + loan + "[※　　]年間の弁済見込額[　　　　]円÷[※　　]年＝[" + l + "　　　　]円";
    CString rent;
    if (r.SummarizeRentPayments(period, total, perYear, amount))
        rent = "□無　　　■有\r\n[※ " + period + " ]年間の支払見込額[ " + total + " ]円÷[※ " + period + " ]年＝[" + l + " " +
               perYear + " ]円";
    else
        rent = "■無　　　□有\r\n[※　　]年間の支払見込額[　　　　]円÷[※　　]年＝[" + l + "　　　　]円";
    const struct {
        const char* caption;
        CString text;
    } rows[] = {
        {"居住建物\r\nの所有", debtor.HaveHouse ? "□無　　　■有" : "■無　　　□有"},
        {"ローン弁済", loan},
        {"賃料支払", rent},
    };
    Start(columns, 3);
    for (int row = 0; row < 3; ++row) {
        Caption(row, rows[row].caption);
        Merge(1, columns - 1, row, rows[row].text, kAlignLeft, kTop, kSingle);
    }
    Finish();
}

// T3 (with the case's figures) and T4 (the blank alternative).
void CForm3::IncomeTable(bool amounts) {
    const int C = columns;
    const LONGLONG taxes = (LONGLONG)r.IncomeTax + r.CityTax + r.InsureTax;
    const LONGLONG half = ((LONGLONG)r.IncomeTwoYear - r.InsureTax - r.CityTax - r.IncomeTax) / 2;
    const struct {
        const char* caption;
        CString own;
        const char* explanation;
        CString result;
    } rows[2][2] = {
        {{"該当期間の\r\n収入合計", "⊂②\r\n⊃円", "②⇒１年当たりに換算", "⊂③\r\n⊃円"},
         {"上記の税金＋\r\n社会保険料", "⊂④\r\n⊃円", "②－④⇒１年当たりに換算", "⊂⑤\r\n⊃円"}},
        {{"過去２年の\r\n収入合計", "⊂②\r\n⊃" + DisposableYen(r.IncomeTwoYear), "②÷２",
          "⊂③\r\n⊃" + DisposableYen(r.IncomeTwoYear / 2)},
         {"上記の税金＋\r\n社会保険料", "⊂④\r\n⊃" + DisposableYen(taxes), "（②－④）÷２", "⊂⑤\r\n⊃" + DisposableYen(half)}},
    };
    Start(C, 2);
    for (int row = 0; row < 2; ++row) {
        const auto& k = rows[amounts ? 1 : 0][row];
        Put(0, row, k.caption, kAlignCentre, 0, kSingle);
        Merge(1, 2, row, k.own, kAlignLeft, kTop, kSingle);
        for (int c = 3; c < C - 3; ++c) Put(c, row, "", kAlignLeft, kTop, kSingle);
        Put(C - 3, row, k.explanation, kAlignLeft, kTop, kSingle);
        Merge(C - 2, C - 1, row, k.result, kAlignLeft, kTop, kHeavy);
    }
    Finish();
}

// T5: the minimum living costs of the household together and the totals.
void CForm3::CostTable(LONGLONG together, LONGLONG apart) {
    const int C = columns;
    const CPerson& debtor = h.Debtor();
    const std::vector<const CPerson*>& members = hh.together;
    Start(C, 5);
    Caption(0, "個人別生活費");
    for (int c = 1; c < C; ++c)
        Put(c, 0, c - 1 < (int)members.size() ? DisposableYen(members[(size_t)(c - 1)]->CostPerson) : CString(),
            kAlignRight, kBottom, kSingle);
    const struct {
        const char* caption;
        int amount;
        const char* explanation;
        const char* total;
        LONGLONG sum;
    } rows[] = {
        {"世帯別生活費", debtor.CostFamily, nullptr, nullptr, 0},
        {"冬季特別\r\n生活費", debtor.CostHeater, "同居者合計", "⊂⑥\r\n⊃", together},
        {"住居費\r\n①参照", DisposableHousingCost(debtor), "別居者合計\r\n別紙参照", "⊂⑦\r\n⊃", apart},
        {"勤労必要経費\r\n③参照", debtor.CostJob, "最低生活費\r\n⑥＋⑦", "⊂⑧\r\n⊃", together + apart},
    };
    for (int row = 1; row <= 4; ++row) {
        const auto& k = rows[row - 1];
        Caption(row, k.caption);
        Put(1, row, DisposableYen(k.amount), kAlignRight, kBottom, kSingle);
        if (!k.explanation) {
            for (int c = 2; c < C; ++c) Put(c, row, "", kAlignCentre, 0, Box{1, c == 2 ? 1 : 0, 0, 0});
            continue;
        }
        for (int c = 2; c < C - 3; ++c) Put(c, row, "", kAlignCentre, 0, Box{0, 1, row == 4 ? 1 : 0, 1});
        Put(C - 3, row, k.explanation, kAlignCentre, 0, kSingle);
        Merge(C - 2, C - 1, row, k.total + DisposableYen(k.sum), kAlignLeft, 0, kSingle);
        if (row == 4) t.SetBorders(17, 17, 17, 17);
    }
    Finish();
}

// T6: the yearly disposable income and the minimum total of the plan.
void CForm3::ResultTable(LONGLONG yearly) {
    const int C = columns;
    Start(C, 2);
    Merge(0, C - 3, 0, "１年当たりの可処分所得\r\n⑤－⑧", kAlignCentre, 0, kSingle);
    Merge(C - 2, C - 1, 0, "⊂⑨\r\n⊃" + DisposableYen(yearly), kAlignCentre, 0, kSingle);
    Merge(0, C - 3, 1, "計画弁済総額の最低基準額\r\n⑨×２", kAlignCentre, 0, kSingle);
    Merge(C - 2, C - 1, 1, "\r\n⊃" + DisposableYen(yearly * 2), kAlignCentre, 0, kHeavy);
    Finish();
}

// A3: the living costs of household k.
void CForm3::AttachmentCostTable(const std::vector<const CPerson*>& members, int k, LONGLONG total) {
    const int C = columns;
    const CPerson& first = *members[0];
    Start(C, 4);
    Caption(0, "個人別生活費");
    for (int c = 1; c < C; ++c)
        Put(c, 0, c - 1 < (int)members.size() ? DisposableYen(members[(size_t)(c - 1)]->CostPerson) : CString(),
            kAlignRight, kBottom, kSingle);
    const struct {
        const char* caption;
        int amount;
    } rows[] = {{"世帯別生活費", first.CostFamily},
                {"冬季特別\r\n生活費", first.CostHeater},
                {"住居費\r\nＡ参照", DisposableHousingCost(first)}};
    for (int row = 1; row <= 3; ++row) {
        Caption(row, rows[row - 1].caption);
        Put(1, row, DisposableYen(rows[row - 1].amount), kAlignRight, kBottom, kSingle);
        const int end = row == 3 ? C - 3 : C;
        for (int c = 2; c < end; ++c) Put(c, row, "", kAlignCentre, 0, Box{row == 1 ? 1 : 0, c == 2 ? 1 : 0, 0, 0});
    }
    Put(C - 3, 3, "別紙[ " + IntToText(k) + " ]\r\n別居者合計", kAlignCentre, 0, kSingle);
    Merge(C - 2, C - 1, 3, "⊃" + DisposableYen(total), kAlignLeft, 0, kHeavy);
    Finish();
}

void CForm3::Write() {
    const int c = (int)hh.together.size();
    const int addresses = 1 + (int)hh.apart.size();
    columns = std::max(c + 1, 6);
    const LONGLONG together = TotalCost(hh.together);
    LONGLONG apart = 0;
    for (const auto& k : hh.apart) apart += TotalCost(k);
    const LONGLONG half = ((LONGLONG)r.IncomeTwoYear - r.InsureTax - r.CityTax - r.IncomeTax) / 2;
    const CString dwelling = "　１　居住建物　「住居」（法１９６Ⅰ）該当性　□有　　□無\r\n";
    const CString period = "（※は，住宅資金特別条項を除く再生計画案で定める返済期間）\r\n";

    Paragraph('l', {{false, 18, "　同居者（再生債務者＋被扶養者）合計［　" + IntToText(c) + "　］名\r\n"}});
    CString apartLine;
    if (addresses == 1) {
        apartLine = "別居者（被扶養者）の有無　■無　　□有⇒別紙［　　］・［　　］・［　　］参照\r\n";
    } else {
        apartLine = "別居者（被扶養者）の有無　□無　　■有⇒別紙［  1 ］・";
        apartLine += addresses >= 3 ? "［  2 ］・" : "［　　］・";
        apartLine += addresses >= 4 ? "［  3 ］参照\r\n" : "［　　］参照\r\n";
    }
    Paragraph('l', {{false, 18, apartLine}});
    HouseholdTable(hh.together, false);
    Paragraph('l', {{true, 18, dwelling}});
    DwellingTable("①");
    Paragraph('r', {{false, 18, period}});
    Paragraph('l', {{true, 18, "　２　再生債務者の収入　"}, {false, 18, "□法２４１②Ⅶハ該当\r\n"}});
    IncomeTable(true);
    Paragraph('l', {{false, 18, "　　　　　　　　　　　　"}, {false, 18, "□法２４１②Ⅶイ又はロ該当\r\n"}});
    IncomeTable(false);
    Paragraph('l', {{true, 18, "　３　最低生活費\r\n"}});
    CostTable(together, apart);
    Paragraph('l', {{false, 18, "\r\n"}});
    ResultTable(half - (together + apart));

    for (size_t i = 0; i < hh.apart.size(); ++i) {
        const std::vector<const CPerson*>& members = hh.apart[i];
        const int k = (int)i + 1;
        columns = std::max((int)members.size(), 5) + 1;
        PageBreak();
        Paragraph('l', {{true, 24, "別紙[ " + IntToText(k) + "]　　"}, {false, 21, "（別居している被扶養者がいるときのみ）\r\n"}});
        Paragraph('l', {{false, 18, "\r\n"}});
        // The count closes its own line, so that the table does not start inside it.
        Paragraph('l', {{false, 18, "　別居者（被扶養者）合計［　" + IntToTextOrEmpty((int)members.size()) + "　］名\r\n"}});
        HouseholdTable(members, true);
        Paragraph('l', {{true, 18, dwelling}});
        DwellingTable("Ａ");
        Paragraph('r', {{false, 18, period}});
        Paragraph('l', {{true, 18, "　２　最低生活費\r\n"}});
        AttachmentCostTable(members, k, TotalCost(members));
    }
}

}  // namespace disposable_form3

bool WriteDisposableForm3(CReplaceDoc& engine, const CString& name, CString& value, const CCust& cust) {
    if (name != "可処分所得３") return false;
    disposable_form3::CForm3(engine, cust, value).Write();
    return true;
}
