#include "documents/tables/LiquidationTables.h"

#include <algorithm>
#include <iterator>

#include "common/Amount.h"
#include "documents/engine/ReplaceDoc.h"
#include "model/Cust.h"
#include "model/Resche.h"
#include "model/SeisanItem.h"

namespace {

const char* const kNamesA[] = {"現金", "預貯金", "貸付金（回収見込額）", "積立金等", "退職金見込額", "保険解約返戻金",
                               "有価証券（時価）", "電話加入権", "自動車・二輪車（時価）", "高価品等（時価）",
                               "不動産（時価）", "敷金（返戻金）", "その他"};
const char* const kNamesB[] = {"現金", "預貯金", "貸付金・売掛金", "積立金等", "退職金見込額(1/4～1/8)", "保険解約返戻金",
                               "有価証券（時価）", "電話加入権", "自動車・二輪車（時価）", "高価品等（時価）",
                               "不動産（時価・査定額）", "敷金（返戻金）", "その他", "過払金債権", "相続"};
const char* const kNamesC[] = {"現金", "預貯金", "金銭債権(回収見込額)", "積立金等", "退職金見込額", "保険解約返戻金",
                               "有価証券（時価）", "電話加入権", "自動車・二輪車（時価）", "高価品等（時価）",
                               "不動産（時価）", "敷金（返戻金）", "その他", "過払金債権"};

// The notes of the layouts by kind; null: none.
const char* const kNotesValue[15] = {
    nullptr,
    "※相殺等により控除される残額を記載する。",
    "※回収見込額を記載する。",
    "※積立金等を担保とした貸付金がある場合は，その金額を控除した残額を記載する。",
    "※見込額の８分の１を記載する。",
    nullptr, nullptr, nullptr,
    "※所有権が留保されている場合は，時価からローン残額を控除したものを記載する。",
    nullptr,
    "※不動産の時価から担保権の被担保債権額を控除した残額を記載する。",
};
const char* const kNotes1[15] = {
    nullptr,
    kNotesValue[1],
    kNotesValue[2],
    kNotesValue[3],
    kNotesValue[4],
    "※相殺される額等を控除した残額を記載する。",
    nullptr, nullptr,
    kNotesValue[8],
    "※時価が２０万円以上のものを記載する。",
    kNotesValue[10],
    "※原状回復費用,未払賃料及び明渡費用(転居に伴う費用を含む)を控除した額を記載する。",
};
const char* const kNotes3[15] = {
    "※20万円超過部分の現金を記載する。", kNotesValue[1], kNotesValue[2], kNotesValue[3], kNotesValue[4], nullptr, nullptr,
    nullptr, kNotesValue[8], nullptr, kNotesValue[10],
};
const char* const kNotes2[15] = {
    nullptr,
    "相殺等により控除される残額",
    "回収見込額",
    "積立金等を担保とした貸付金がある場合は，その金額を控除する。",
    "見込額の8分の1。2年以内に退職予定の場合は見込額の4分の1。",
    nullptr, nullptr, nullptr,
    "所有権が留保されている場合は時価からローン残額を控除する。",
    nullptr,
    "不動産の時価から担保権の被担保債権額を控除する。",
    "現状回復の見込額(一律60万円)を控除する。",
    nullptr,
    "未回収の場合は回収費用として一律30万円を控除する。回収済・和解済がある場合は実費または30万円を控除する。",
};

enum class Closing { none, total, totalAndPlan };
enum class BoxForm { value, numbered, second };

// One liquidation-value layout as parameters.
struct CLiquidationLayout {
    const char* keyword;
    int columns;
    DWORD edges[9];
    int cellGap, rowLeft;
    bool gothic;
    int size, lineSpacing, rowHeight, padding;
    const char* header6;
    int arrow[4];
    // Minimum lines per kind; -1 beyond the layout's lists (then: "その他", 0 lines, no note).
    int minimum[15];
    const char* const* notes;
    BoxForm box;
    Closing closing;
    bool numberedBorders;  // 清算価１ and ３: the first column closes the block only where it ends
    bool fourColumns;      // 清算価４'s own rows
};

const CLiquidationLayout kLayouts[] = {
    {"清算価値", 9, {360, 720, 3600, 4320, 5580, 6300, 7560, 7920, 9828}, 56, 0, false, 20, 0, 0, 0, "清算価値",
     {-56, 198, 664, 198}, {0, 2, 2, 4, 0, 1, 1, 0, 3, 1, 2, 0, 2, -1, -1}, kNotesValue, BoxForm::value,
     Closing::total, false, false},
    {"清算価１", 9, {360, 720, 3600, 4320, 5580, 6300, 7560, 7920, 9828}, 56, 0, false, 20, -260, 0, 0, "清算価値",
     {-56, 130, 664, 130}, {0, 4, 3, 4, 0, 4, 4, 0, 3, 3, 3, 0, 3, -1, -1}, kNotes1, BoxForm::numbered,
     Closing::totalAndPlan, true, false},
    {"清算価２", 9, {331, 715, 3187, 3775, 5287, 5893, 7251, 7611, 9724}, 56, -10, false, 21, -240, -283, 0, "評価額",
     {-56, 198, 550, 198}, {0, 4, 3, 2, 0, 4, 2, 0, 3, 3, 3, 0, 2, 4, -1}, kNotes2, BoxForm::second, Closing::none,
     false, false},
    {"清算価３", 9, {360, 720, 3600, 4320, 5580, 6300, 7560, 7920, 9828}, 56, 0, false, 20, -260, 0, 0, "清算価値",
     {-56, 130, 664, 130}, {1, 4, 3, 4, 0, 4, 4, 0, 3, 3, 3, 0, 3, -1, -1}, kNotes3, BoxForm::numbered, Closing::total,
     true, false},
    {"清算価４", 8, {244, 522, 2563, 2994, 4559, 5132, 6283, 7474}, 0, 0, true, 16, -200, 204, 1, nullptr,
     {0, 85, 567, 85}, {0, 6, 3, 2, 0, 4, 3, 0, 3, 3, 3, 0, 5, 0, 0}, nullptr, BoxForm::value, Closing::none, false,
     true},
};

// The page stores a category as 0xF0 + kind (0xFD and 0xFE for kinds 13 and 14); older files as
// 0x10 + kind. Every byte from 0x10 up is a category, its kind the low four bits.
bool IsCategory(const CSeisanItem* item) { return item && item->kindCode >= 0x10; }
bool IsDetail(const CSeisanItem* item) { return item && item->kindCode < 0x10; }

// How one cell is formatted; 15 leaves a side unchanged.
struct CLiquidationCell {
    int align = kAlignLeft;
    int top = 15, left = 15, bottom = 15, right = 15;
    bool keepSize = false, noSpacing = false, noHeight = false;
};

CLiquidationCell Borders(int align, int top, int left, int bottom, int right) {
    CLiquidationCell c;
    c.align = align;
    c.top = top;
    c.left = left;
    c.bottom = bottom;
    c.right = right;
    return c;
}

// The number of lines a note takes at width bytes a line.
int NoteLines(const char* note, int width) {
    const int bytes = (int)CString(note).GetLength();
    return (bytes + width - 1) / width;
}

// The table being filled: every cell gets the layout's size, line spacing and row height.
class CLiquidationWriter {
public:
    CLiquidationWriter(CReplaceDoc& engine, const CLiquidationLayout& layout, const CCust& cust)
        : m_engine(engine), m_t(engine.m_table), m_l(layout), m_items(cust.Reschedule.liquidationItems), m_cust(cust) {}

    void Write(CString& value);

private:
    using Cell = CLiquidationCell;
    void Put(int column, int row, const CString& text, const Cell& c);
    void PutAmount(int column, int row, LONGLONG amount, const Cell& c);
    void Format(const Cell& c);
    bool Known(int kind) const { return kind < 15 && m_l.minimum[kind] >= 0; }
    int Minimum(int kind) const { return Known(kind) ? m_l.minimum[kind] : 0; }
    const char* Note(int kind) const { return m_l.notes && Known(kind) ? m_l.notes[kind] : nullptr; }
    const char* Name(int kind) const { return Known(kind) ? LiquidationItemNames(m_list, kind) : "その他"; }
    void CategoryRow(int row, int number, const CSeisanItem& item, int n);
    void FourColumnCategoryRow(int row, int number, const CSeisanItem& item, int n);
    void NoteCell(int row, int kind);
    void DetailRow(int row, const CSeisanItem* detail, bool last, bool overpaidSecond);
    void FourColumnDetailRow(int row, const CSeisanItem* detail, bool last);
    void TotalRow(int row, const char* label, LONGLONG amount, bool plan);

    CReplaceDoc& m_engine;
    CTableItem& m_t;
    const CLiquidationLayout& m_l;
    const CRecList<CSeisanItem>& m_items;
    const CCust& m_cust;
    int m_list = 0;  // names: 0 A, 1 B, 2 C
};

void CLiquidationWriter::Format(const Cell& c) {
    m_t.SetAlign(c.align);
    if (!c.keepSize) m_t.SetFontSize(m_l.size);
    if (m_l.lineSpacing && !c.noSpacing) m_t.SetLineSpacing(m_l.lineSpacing);
    if (m_l.rowHeight && !c.noHeight) m_t.SetRowHeight(m_l.rowHeight);
    m_t.SetBorders(c.top, c.left, c.bottom, c.right);
}

void CLiquidationWriter::Put(int column, int row, const CString& text, const Cell& c) {
    m_t.SelectRow(row);
    m_t.SelectColumn(column);
    m_t.SetText(text);
    Format(c);
}

void CLiquidationWriter::PutAmount(int column, int row, LONGLONG amount, const Cell& c) {
    m_t.SelectRow(row);
    m_t.SelectColumn(column);
    m_t.SetAmount(amount);
    Format(c);
}

void CLiquidationWriter::NoteCell(int row, int kind) {
    const char* note = Note(kind);
    Cell c = Borders(kAlignLeft, 0, 15, 0, 0);
    if (m_l.box == BoxForm::second && !note) c.keepSize = true;
    Put(7, row, note ? note : "", c);
    if (m_l.box != BoxForm::value || note) m_t.SetLineSpacing(-240);
    if (!note) return;
    switch (m_l.box) {
        case BoxForm::value: m_t.SetTextBox(-56, 0, 1844, 240 * NoteLines(note, 18) + 200, 0, 0); break;
        case BoxForm::numbered: {
            const int top = 24 * (kind == 5 ? 13 : kind == 9 ? 10 : 0);
            m_t.SetTextBox(-56, top, 1844, top + 240 * NoteLines(note, 18) + 80, 0, 0);
            break;
        }
        case BoxForm::second: {
            const int top = (kind == 3 || kind == 10 || kind == 13) ? -283 : 0;
            m_t.SetFontSize(19);
            m_t.SetTextBox(-56, top, 2067, top + 283 * NoteLines(note, 22), 1, 1);
            m_t.SetArrowText("←");
            break;
        }
    }
}

void CLiquidationWriter::CategoryRow(int row, int number, const CSeisanItem& item, int n) {
    const int kind = item.SeisanKind();
    const bool lines = n > 0 || Minimum(kind) > 0;
    Put(0, row, IntToTextOrEmpty(number), Borders(kAlignRight, 1, 1, m_l.numberedBorders && n > 0 ? 0 : 1, 1));
    Put(1, row, Name(kind), Borders(kAlignLeft, 1, 1, 0, 1));
    m_t.HideCell(1);
    Put(2, row, "", Borders(kAlignLeft, 1, 1, 0, 1));
    Put(3, row, lines ? "合計" : "", Borders(kAlignCentre, 1, 1, 1, 1));
    if (!lines) m_t.HideCell(1);
    if (lines) {
        PutAmount(4, row, item.Price, Borders(kAlignRight, 1, 1, 1, 1));
    } else {
        CString text = FormatAmountInt(item.Price);
        if (kind == 7) text += "本";
        Put(4, row, text, Borders(kAlignRight, 1, 1, 1, 1));
    }
    Put(5, row, "", Borders(kAlignCentre, 0, 15, 0, 15));
    m_t.SetArrowShape(m_l.arrow[0], m_l.arrow[1], m_l.arrow[2], m_l.arrow[3]);
    PutAmount(6, row, item.CleanupPrice, Borders(kAlignRight, 17, 17, 17, 17));
    NoteCell(row, kind);
    Cell last = Borders(kAlignCentre, 0, 0, 0, 0);
    if (m_l.box == BoxForm::second) last.noSpacing = last.noHeight = true;
    Put(8, row, "", last);
}

void CLiquidationWriter::FourColumnCategoryRow(int row, int number, const CSeisanItem& item, int n) {
    const int kind = item.SeisanKind();
    const int z = n == 0 ? 1 : 0;
    Put(0, row, IntToTextOrEmpty(number), Borders(kAlignRight, 1, 1, z, 1));
    Put(1, row, Name(kind), Borders(kAlignLeft, 1, 1, z, 1));
    m_t.HideCell(1);
    Put(2, row, "", Borders(kAlignLeft, 1, 1, z, 1));
    if (n > 0 || Minimum(kind) > 0) Put(3, row, "合計", Borders(kAlignCentre, 17, 17, 17, 17));
    else Put(3, row, "", Borders(kAlignCentre, 1, 1, 1, 17));
    PutAmount(4, row, item.Price, Borders(kAlignRight, 17, 17, 17, 17));
    Put(5, row, "", Borders(kAlignCentre, 0, 15, 0, 15));
    m_t.SetArrowShape(m_l.arrow[0], m_l.arrow[1], m_l.arrow[2], m_l.arrow[3]);
    if (kind == 9 || kind == 10) {
        Put(6, row, "控除不可", Borders(kAlignCentre, 17, 17, 17, 17));
    } else {
        PutAmount(6, row, (LONGLONG)item.Price - item.CleanupPrice, Borders(kAlignRight, 17, 17, 17, 17));
        if (m_engine.m_colors.size() >= 7) m_t.SetBackColor((int)m_engine.m_colors[7 - 1]);  // colour 7
    }
    PutAmount(7, row, item.CleanupPrice, Borders(kAlignRight, 17, 17, 17, 17));
}

void CLiquidationWriter::DetailRow(int row, const CSeisanItem* d, bool last, bool overpaidSecond) {
    const int end = last ? 1 : 0;
    const bool numbered = m_l.numberedBorders && d;
    Put(0, row, "", Borders(kAlignRight, 0, 1, numbered ? end : 0, 1));
    Put(1, row, "", Borders(kAlignLeft, 0, 1, 15, 1));
    m_t.SelectRow(row);
    m_t.SelectColumn(2);
    m_t.SetText(d ? d->Name : CString());
    if (m_l.box == BoxForm::second && d) {
        // The cell above keeps its own bottom line.
        m_t.GetCell(2, row)->top = 1;
        Format(Borders(kAlignLeft, 15, 1, 1, 1));
    } else {
        Format(Borders(kAlignLeft, 1, 1, 1, 1));
    }
    Put(3, row, "", Borders(kAlignCentre, 15, 1, numbered ? end : 0, 1));
    if (d && !(d->Name.IsEmpty() && d->Price == 0)) PutAmount(4, row, d->Price, Borders(kAlignRight, 1, 1, 1, 1));
    else Put(4, row, "", Borders(kAlignRight, 1, 1, 1, 1));
    Put(5, row, "", Borders(kAlignCentre, 0, 15, 0, 0));
    Put(6, row, "", Borders(kAlignRight, 15, 0, 0, 0));
    Put(7, row, "", Borders(kAlignCentre, 0, 0, 0, 0));
    Put(8, row, "", Borders(kAlignCentre, 0, 0, 0, 0));
    if (overpaidSecond) {
        for (int c = 5; c <= 7; ++c) {
            m_t.SelectColumn(c);
            m_t.HideCell(1);
        }
        Put(8, row, "(控除額　　　　　円)", Borders(kAlignLeft, 0, 0, 0, 0));
    }
}

void CLiquidationWriter::FourColumnDetailRow(int row, const CSeisanItem* d, bool last) {
    if (!d) {
        Put(0, row, "", Borders(kAlignRight, 0, 1, 15, 1));
        Put(1, row, "", Borders(kAlignLeft, 0, 1, 15, 1));
        Put(2, row, "", Borders(kAlignLeft, 1, 1, 1, 1));
        Put(3, row, "", Borders(kAlignCentre, 15, 1, 15, 1));
        Put(4, row, "", Borders(kAlignRight, 1, 1, 1, 1));
    } else {
        const int end = last ? 1 : 0;
        Put(0, row, "", Borders(kAlignRight, 0, 1, end, 1));
        Put(1, row, "", Borders(kAlignLeft, 0, 1, end, 1));
        Put(2, row, d->Name, Borders(kAlignLeft, 1, 1, 1, 1));
        Put(3, row, "", Borders(kAlignCentre, 15, 1, end, 1));
        if (!(d->Name.IsEmpty() && d->Price == 0)) PutAmount(4, row, d->Price, Borders(kAlignRight, 15, 1, 1, 1));
        else Put(4, row, "", Borders(kAlignRight, 15, 1, 1, 1));
    }
    Put(5, row, "", Borders(kAlignCentre, 0, 15, 0, 0));
    Put(6, row, "", Borders(kAlignRight, 15, 0, 0, 0));
    Put(7, row, "", Borders(kAlignCentre, 15, 0, 0, 0));
}

void CLiquidationWriter::TotalRow(int row, const char* label, LONGLONG amount, bool plan) {
    const int aligns[4] = {kAlignRight, kAlignLeft, kAlignLeft, kAlignCentre};
    for (int c = 0; c < 4; ++c) Put(c, row, "", Borders(aligns[c], 0, 0, 0, 0));
    const int align = m_l.closing == Closing::total && !m_l.numberedBorders ? kAlignLeft : kAlignCentre;
    Put(4, row, label, Borders(align, 17, 17, 17, 17));
    m_t.HideCell(1);
    Put(5, row, "", Borders(align, 17, 17, 17, 17));
    PutAmount(6, row, amount, Borders(kAlignRight, 17, 17, 17, 17));
    Put(7, row, "", Borders(kAlignCentre, 0, 15, 0, 0));
    Cell last = Borders(kAlignCentre, 0, 0, 0, 0);
    last.noSpacing = m_l.numberedBorders && !plan;
    Put(8, row, "", last);
}

void CLiquidationWriter::Write(CString& value) {
    const INT_PTR count = m_items.GetSize();
    if (!m_l.fourColumns && m_l.box == BoxForm::second) {
        m_list = 0;
        for (INT_PTR i = 0; i < count; ++i)
            if (m_items[i] && m_items[i]->kindCode == CSeisanItem::kMarkerA) m_list = 2;
    } else if (m_l.fourColumns) {
        m_list = 1;
    }
    // Each category's block: its row, the details directly behind it, and pad rows while the lines of
    // its kind anywhere after it (n) stay below the layout's minimum. The table holds the rows
    // written: lines of the kind further down reduce the pads without adding rows of their own.
    std::vector<int> lines((size_t)count, 0);
    long long rows = 1;
    for (INT_PTR i = 0; i < count; ++i) {
        if (!IsCategory(m_items[i])) continue;
        const int kind = m_items[i]->SeisanKind();
        int n = 0, run = 0;
        bool inRun = true;
        for (INT_PTR j = i + 1; j < count; ++j) {
            const bool same = m_items[j] && m_items[j]->SeisanKind() == kind;
            if (same) ++n;
            inRun = inRun && same && IsDetail(m_items[j]);
            if (inRun) ++run;
        }
        lines[(size_t)i] = n;
        rows += 1 + run + std::max(0, Minimum(kind) - n);
    }
    const int closingRows[] = {0, 2, 4};
    rows += closingRows[(int)m_l.closing];
    if (rows > 32000) return;

    CTableDefaults defaults;
    defaults.leftPadding = defaults.rightPadding = m_l.padding;
    StartTablePage(m_engine, CTableGeometry{m_l.cellGap, m_l.rowLeft, m_l.edges, m_l.columns}, (int)rows, defaults);
    if (m_l.gothic) {
        // The whole table is set in the document's Gothic face.
        m_t.defaultFont = 0;
        m_t.SetFont(m_engine.m_gothicFont);
        for (CCellItem* c : m_t.cells) c->font = (short)m_engine.m_gothicFont;
    }
    if (m_l.fourColumns) {
        // Colour 7 of the template; the engine's list starts after the auto colour.
        const int bg = m_engine.m_colors.size() >= 7 ? (int)m_engine.m_colors[7 - 1] : -1;
        Put(0, 0, "", Borders(kAlignRight, 0, 0, 1, 1));
        Put(1, 0, "項　目", Borders(kAlignCentre, 1, 1, 1, 1));
        m_t.HideCell(1);
        Put(2, 0, "", Borders(kAlignCentre, 1, 1, 1, 1));
        Put(3, 0, "", Borders(kAlignCentre, 0, 1, 1, 17));
        Put(4, 0, "評価額", Borders(kAlignCentre, 17, 17, 17, 17));
        if (bg >= 0) m_t.SetBackColor(bg);
        Put(5, 0, "", Borders(kAlignCentre, 0, 17, 0, 17));
        Put(6, 0, "控除相当額", Borders(kAlignCentre, 17, 17, 17, 17));
        if (bg >= 0) m_t.SetBackColor(bg);
        Put(7, 0, "清算価値加算額", Borders(kAlignCentre, 17, 17, 17, 17));
        if (bg >= 0) m_t.SetBackColor(bg);
    } else {
        for (int c = 0; c < m_l.columns; ++c)
            Put(c, 0, c == 6 ? m_l.header6 : "", Borders(c == 0 ? kAlignRight : kAlignCentre, 0, 0, 0, 0));
    }
    int row = 1, number = 0;
    LONGLONG total = 0;
    for (INT_PTR i = 0; i < count;) {
        const CSeisanItem* item = m_items[i];
        if (!IsCategory(item)) {
            ++i;
            continue;
        }
        const int kind = item->SeisanKind(), n = lines[(size_t)i];
        total += item->CleanupPrice;
        if (m_l.fourColumns) FourColumnCategoryRow(row, ++number, *item, n);
        else CategoryRow(row, ++number, *item, n);
        ++row;
        INT_PTR j = i + 1;
        int written = 0;
        for (; j < count && IsDetail(m_items[j]) && m_items[j]->SeisanKind() == kind; ++j) {
            const bool last = j == count - 1;
            ++written;
            if (m_l.fourColumns) FourColumnDetailRow(row, m_items[j], last);
            else DetailRow(row, m_items[j], last, m_l.box == BoxForm::second && kind == 13 && written == 2);
            ++row;
        }
        for (int pad = n; pad < Minimum(kind); ++pad, ++row) {
            if (m_l.fourColumns) FourColumnDetailRow(row, nullptr, false);
            else DetailRow(row, nullptr, false, false);
        }
        i = j;
    }
    if (m_l.closing != Closing::none) {
        const int aligns[9] = {kAlignRight, kAlignLeft, kAlignLeft, kAlignCentre, kAlignRight, kAlignCentre, kAlignRight, kAlignCentre, kAlignCentre};
        for (int c = 0; c < 9; ++c) Put(c, row, "", Borders(aligns[c], c < 5 ? 1 : 0, 0, 0, 0));
        TotalRow(row + 1, "清算価値の総額", total, false);
        row += 2;
    }
    if (m_l.closing == Closing::totalAndPlan) {
        for (int c = 0; c < 9; ++c) {
            const bool framed = c >= 4 && c <= 6;
            Put(c, row, "", Borders(kAlignLeft, framed ? 17 : 0, 0, framed ? 17 : 0, 0));
        }
        TotalRow(row + 1, "計画弁済総額", m_cust.Reschedule.RealPay, true);
    }
    FinishTablePage(m_engine, value);
}

// 清算価５: eleven fixed lines with their entries, the thresholds of the court, and footnotes.
struct CSheetLine {
    const char* caption;
    int kind;  // -1: the miscellaneous kinds
    int minimum;  // -1: no entry rows
    const char* note1;
    const char* note2;
};

const CSheetLine kSheetLines[] = {
    {"現金", 0, -1, nullptr, nullptr},
    {"預金・貯金*1", 1, 4, "*1 相殺等により控除される残額を金額欄に記載する。", nullptr},
    {"退職金見込額", 4, -1, nullptr, nullptr},
    {"貸付金・売掛金等*3", 2, 2, "*3 回収見込額を金額欄に記載する。", nullptr},
    {"積立金等*4", 3, 2, "*4 積立金を担保した貸付金がある場合は，その金額を控除した残額を", "　金額欄に記載する"},
    {"保険解約返戻金", 5, 3, nullptr, nullptr},
    {"有価証券(評価額)", 6, 2, nullptr, nullptr},
    {"自動車・バイク(評価額)*5", 8, 2, "*5 所有権が留保されている場合は，時価からローン残高を控除した残額を", "　金額欄に記載する"},
    {"高価品等(評価額)", 9, 2, nullptr, nullptr},
    {"不動産(評価額)*6", 10, 2, "*6 不動産に抵当権が設定されている場合は，評価額から被担保債権残",
     "額(ローン残額)を控除した残額を金額欄に記載する。"},
    {"その他", -1, 3, nullptr, nullptr},
};

bool IsMiscDetail(const CSeisanItem* item) {
    if (!IsDetail(item)) return false;
    const int kind = item->SeisanKind();
    return kind == 7 || kind >= 11;
}

class CFixedSheetWriter {
public:
    CFixedSheetWriter(CReplaceDoc& engine, const CCust& cust)
        : m_engine(engine), m_t(engine.m_table), m_cust(cust), m_items(cust.Reschedule.liquidationItems) {}

    void Write(CString& value) {
        long long rows = 1 + 2;
        for (const CSheetLine& line : kSheetLines) rows += 2 + (line.minimum < 0 ? 0 : std::max(Entries(line), line.minimum));
        if (rows > 32000) return;
        static const DWORD edges[] = {306, 612, 2482, 2992, 4579, 4885, 6075, 6755, 8115, 10280};
        StartTablePage(m_engine, CTableGeometry{28, 0, edges, 10}, (int)rows);
        for (CCellItem* c : m_t.cells) c->top = c->left = c->bottom = c->right = 0;
        for (int c = 0; c < 10; ++c)
            Put(c, 0, c == 4 ? "金　額" : c == 8 ? "清 算 価 値" : "", c == 0 ? kAlignRight : kAlignCentre, 20, 0, 0, 0, 0);
        int row = 1;
        LONGLONG total = 0;
        for (int k = 0; k < 11; ++k) total += Line(row, k);
        for (int c = 0; c < 10; ++c) {
            const bool keepTop = c == 4 || c == 7 || c == 8;
            Put(c, row, "", c == 0 ? kAlignRight : kAlignCentre, 20, keepTop ? 15 : 0, 0, 0, 0);
        }
        ++row;
        for (int c = 0; c < 4; ++c) Put(c, row, "", c == 0 ? kAlignRight : kAlignCentre, 20, 0, 0, 0, 0);
        Put(4, row, "清算価値の総額", kAlignCentre, 20, 17, 17, 17, 17);
        m_t.HideCell(1);
        Put(5, row, "", kAlignCentre, 20, 17, 17, 17, 17);
        m_t.HideCell(1);
        Put(6, row, "", kAlignCentre, 20, 17, 17, 17, 17);
        Put(7, row, "", kAlignRight, 20, 17, 17, 17, 0);
        PutAmount(8, row, total, kAlignCentre, 17, 0, 17, 17);
        Put(9, row, "円", kAlignLeft, 16, 0, 17, 0, 0);
        FinishTablePage(m_engine, value);
    }

private:
    int Entries(const CSheetLine& line) const {
        if (line.kind < 0) return CountMiscPropertyItems(m_cust);
        int count = 0;
        FindPropertyItemsOfKind(m_cust, line.kind, count);
        return count;
    }
    void Put(int column, int row, const CString& text, int align, int size, int top, int left, int bottom, int right) {
        m_t.SelectRow(row);
        m_t.SelectColumn(column);
        m_t.SetText(text);
        Format(align, size, top, left, bottom, right);
    }
    void PutAmount(int column, int row, LONGLONG amount, int align, int top, int left, int bottom, int right) {
        m_t.SelectRow(row);
        m_t.SelectColumn(column);
        m_t.SetAmount(amount);
        Format(align, 20, top, left, bottom, right);
    }
    void Format(int align, int size, int top, int left, int bottom, int right) {
        m_t.SetAlign(align);
        m_t.SetFontSize(size);
        m_t.SetLineSpacing(-240);
        m_t.SetBorders(top, left, bottom, right);
    }
    // Writes line k from row on and returns its value.
    LONGLONG Line(int& row, int k) {
        const CSheetLine& line = kSheetLines[k];
        Put(0, row, IntToTextOrEmpty(k + 1), kAlignRight, 20, 15, 15, 15, 15);
        Put(1, row, line.caption, kAlignLeft, 20, 15, 15, 15, 15);
        m_t.HideCell(1);
        Put(2, row, "", kAlignLeft, 20, 15, 15, 15, 15);
        m_t.HideCell(1);
        Put(3, row, "", kAlignLeft, 20, 15, 15, 15, 15);
        const bool misc = line.kind < 0;
        for (int c = 4; c < 10; ++c)
            Put(c, row, k == 3 && c == 9 ? "(4分の1)の金額を記載する。" : "", misc ? kAlignRight : kAlignLeft, misc ? 20 : 16, 15, 0, 0, 0);
        ++row;
        LONGLONG amount = 0, value = 0;
        if (line.minimum < 0) {
            int count = 0;
            const int at = FindPropertyItemsOfKind(m_cust, line.kind, count);
            const CSeisanItem* category = at >= 0 ? m_items[at] : nullptr;
            if (category && line.kind == 0) {
                amount = category->Price;
                value = amount >= 990000 ? amount - 990000 : 0;
            } else if (category) {
                amount = category->Price;
                value = category->CleanupPrice > 200000 ? category->CleanupPrice : 0;
            }
        } else {
            const int rows = std::max(Entries(line), line.minimum);
            int count = 0;
            int index = misc ? FindFirstMiscPropertyItem(m_cust) : FindPropertyItemsOfKind(m_cust, line.kind, count);
            if (!misc && index >= 0) ++index;
            for (int e = 0; e < rows; ++e, ++row) {
                const CSeisanItem* item = nullptr;
                if (misc) {
                    if (index >= 0) item = m_items[index];
                    if (index >= 0) index = FindNextMiscPropertyItem(m_cust, index);
                } else if (index >= 0 && index < (int)m_items.GetSize()) {
                    const CSeisanItem* at = m_items[index++];
                    if (IsDetail(at) && at->SeisanKind() == line.kind) item = at;
                }
                const LONGLONG entry = item ? item->CleanupPrice : 0;
                amount += entry;
                Put(0, row, "", kAlignRight, 20, 0, 0, 0, 0);
                Put(1, row, "", kAlignRight, 20, 0, 0, 0, 0);
                Put(2, row, item ? item->Name : CString(), kAlignLeft, 20, 1, 1, 1, 1);
                Put(3, row, "", kAlignRight, 20, 0, 1, 0, 1);
                PutAmount(4, row, entry, kAlignRight, 1, 1, 1, 1);
                Put(5, row, "", kAlignRight, 20, 0, 1, 0, 0);
                const char* note = e == 0 ? line.note1 : e == 1 ? line.note2 : nullptr;
                Put(6, row, note ? note : "", kAlignLeft, 16, 15, 15, 15, 15);
                m_t.HideCell(1);
                for (int c = 7; c <= 8; ++c) {
                    Put(c, row, "", kAlignLeft, 16, 15, 15, 15, 15);
                    m_t.HideCell(1);
                }
                Put(9, row, "", kAlignLeft, 16, 15, 15, 15, 15);
            }
            const bool threshold = line.kind == 1 || line.kind == 5 || line.kind == 8;
            value = threshold ? (amount > 200000 ? amount : 0) : amount;
        }
        const bool retirement = line.kind == 4;
        Put(0, row, "", kAlignRight, 20, 0, 0, 0, 0);
        Put(1, row, "", kAlignRight, 20, 0, 0, 0, 0);
        Put(2, row, "", kAlignRight, 20, 15, 0, 0, 0);
        Put(3, row, "合計", kAlignRight, 20, 0, 0, 0, 0);
        PutAmount(4, row, amount, kAlignRight, 17, 17, 17, 17);
        Put(5, row, "円", kAlignCentre, 16, 0, 17, 0, 0);
        Put(6, row, "", kAlignCentre, 16, 0, 0, 0, 0);
        m_t.SetArrowShape(10, 120, 1170, 120);
        Put(7, row, retirement ? "*2" : "", kAlignLeft, 20, 17, 17, 17, 0);
        PutAmount(8, row, value, kAlignRight, 17, 0, 17, 17);
        Put(9, row, retirement ? "*2 退職金見込額の8分の1" : "", retirement || misc ? kAlignCentre : kAlignLeft, 16, 0, 17, 0, 0);
        ++row;
        return value;
    }

    CReplaceDoc& m_engine;
    CTableItem& m_t;
    const CCust& m_cust;
    const CRecList<CSeisanItem>& m_items;
};

}  // namespace

int FindPropertyItemsOfKind(const CCust& cust, int kind, int& count) {
    const auto& items = cust.Reschedule.liquidationItems;
    count = 0;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        if (!IsCategory(items[i]) || items[i]->SeisanKind() != kind) continue;
        for (INT_PTR j = i + 1; j < items.GetSize(); ++j)
            if (items[j] && items[j]->SeisanKind() == kind) ++count;
        return (int)i;
    }
    return -1;
}

int CountMiscPropertyItems(const CCust& cust) {
    const auto& items = cust.Reschedule.liquidationItems;
    int n = 0;
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        if (IsMiscDetail(items[i])) ++n;
    return n;
}

int FindFirstMiscPropertyItem(const CCust& cust) { return FindNextMiscPropertyItem(cust, -1); }

int FindNextMiscPropertyItem(const CCust& cust, int index) {
    const auto& items = cust.Reschedule.liquidationItems;
    for (INT_PTR i = index + 1; i < items.GetSize(); ++i)
        if (IsMiscDetail(items[i])) return (int)i;
    return -1;
}

const char* LiquidationItemNames(int list, int kind) {
    const char* const* names = list == 1 ? kNamesB : list == 2 ? kNamesC : kNamesA;
    const int n = list == 1 ? (int)std::size(kNamesB) : list == 2 ? (int)std::size(kNamesC) : (int)std::size(kNamesA);
    return kind >= 0 && kind < n ? names[kind] : "その他";
}

TableResult WriteLiquidationValueTable(CReplaceDoc& engine, const CString& name, CString& value, CCust* cust) {
    if (name == "清算価５") {
        value.Empty();
        static const CCust none;
        CFixedSheetWriter(engine, cust ? *cust : none).Write(value);
        return TableResult::table;
    }
    for (const CLiquidationLayout& layout : kLayouts) {
        if (name != layout.keyword) continue;
        value.Empty();
        if (!cust) return TableResult::table;
        CLiquidationWriter(engine, layout, *cust).Write(value);
        return TableResult::table;
    }
    return TableResult::notMine;
}
