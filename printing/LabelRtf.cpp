/*
 * Builds one RTF table that carries the label texts in cells of the label size. BuildLabelRtf
 * takes the column count and twip sizes from ComputeLabelRtfLayout, writes the fixed header and
 * settings around the margins, then one row definition, and then feeds in the cells one after
 * another. The cell lambda and the column counter it captures decide where rows begin and end, so
 * blank cells, labels and fill-up cells all have to go through it.
 */
#include "printing/LabelRtf.h"

#include <algorithm>

#include "common/TextConvert.h"

namespace {

// Label texts as code-page-932 RTF text: double-byte characters as their bytes, \ { } escaped.
CString RtfText(const CString& text) {
    CString out;
    for (const char* p = text.GetString(); *p;) {
        // A character is copied whole, so the second byte of a double-byte one is not tested: 表 is
        // 95 5C in code page 932, and a backslash put before that 5C would split it.
        const int l = MbCharLen(p);
        if (l == 1 && (*p == '\\' || *p == '{' || *p == '}')) out += '\\';
        out += CString(p, l);
        p += l;
    }
    return out;
}

const char kHeader[] =
    "{\\rtf1\\ansi\\ansicpg932\\uc2 \\deff0\\deflang1033\\deflangfe1041"
    "{\\fonttbl{\\f0\\froman\\fcharset0\\fprq2 Times New Roman;}"
    "{\\f11\\fmodern\\fcharset128\\fprq1 ＭＳ 明朝;}"
    "{\\f21\\froman\\fcharset0\\fprq2 Century;}}\n"
    "{\\stylesheet{\\qj \\li0\\ri0\\nowidctlpar\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 "
    "\\fs21\\lang1033\\langfe1041\\kerning2\\loch\\f21\\hich\\af21\\dbch\\af11\\cgrid\\langnp1033\\langfenp1041 "
    "\\snext0 Normal;}{\\*\\cs10 \\additive Default Paragraph Font;}"
    "{\\*\\ts11\\tsrowd\\trftsWidthB3\\trpaddl108\\trpaddr108\\trpaddfl3\\trpaddft3\\trpaddfb3\\trpaddfr3"
    "\\tscellwidthfts0\\tsvertalt\\tsbrdrt\\tsbrdrl\\tsbrdrb\\tsbrdrr\\tsbrdrdgl\\tsbrdrdgr\\tsbrdrh\\tsbrdrv "
    "\\ql \\li0\\ri0\\widctlpar\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 \\fs20\\lang1024"
    "\\langfe1024\\cgrid\\langnp1024\\langfenp1024 \\snext11 \\ssemihidden Normal Table;}"
    "{\\*\\ts15\\tsrowd\\trbrdrt\\brdrs\\brdrw10 \\trbrdrl\\brdrs\\brdrw10 \\trbrdrb\\brdrs\\brdrw10 "
    "\\trbrdrr\\brdrs\\brdrw10 \\trbrdrh\\brdrs\\brdrw10 \\trbrdrv\\brdrs\\brdrw10 \\trftsWidthB3"
    "\\trpaddl108\\trpaddr108\\trpaddfl3\\trpaddft3\\trpaddfb3\\trpaddfr3\\tscellwidthfts0\\tsvertalt"
    "\\tsbrdrt\\tsbrdrl\\tsbrdrb\\tsbrdrr\\tsbrdrdgl\\tsbrdrdgr\\tsbrdrh\\tsbrdrv \\qj \\li0\\ri0\\nowidctlpar"
    "\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 \\fs21\\lang1033\\langfe1041\\kerning2"
    "\\loch\\f21\\hich\\af21\\dbch\\af11\\cgrid\\langnp1033\\langfenp1041 \\sbasedon11 \\snext15 Table Grid;}}\n"
    "{\\info{\\title 宛名}{\\version1}}\\paperw11906\\paperh16838";

const char kSettings[] =
    "\\deftab840\\ftnbj\\aenddoc\\viewkind1\\viewscale100\\fet0\\sectd \\pgwsxn11906\\pghsxn16838"
    "\\psz9\\headery851\\footery992\\linegrid360\\sectdefaultcl\n";

}  // namespace

LabelRtfLayout ComputeLabelRtfLayout(const CLabel& sheet) {
    LabelRtfLayout l;
    if (!IsLabelSheetUsable(sheet)) return l;
    // Half a label width is added before the cast cuts the fraction, so the count is rounded to
    // the nearest. With width 70 and no margin or gap, (210 + 35) / 70 = 3.5 gives 3 columns; with
    // width 50 and margins of 10, (190 + 25) / 50 = 4.3 gives 4.
    l.columns = sheet.width > 0 ? (int)((210 - 2 * sheet.leftMargin - sheet.gap + 0.5 * sheet.width) / sheet.width) : 0;
    l.cellWidth = MmToTwips(sheet.width);
    l.rowHeight = MmToTwips(sheet.height);
    l.leftMargin = MmToTwips(sheet.leftMargin);
    l.topMargin = MmToTwips(sheet.topMargin);
    return l;
}

CString BuildLabelRtf(const CLabel& sheet, const std::vector<LabelEntry>& entries, int copies, int startRow,
                      int startColumn, const LabelDrawOptions& options) {
    const LabelRtfLayout l = ComputeLabelRtfLayout(sheet);
    // A sheet too wide for one label still gets one column: every row then ends.
    const int columns = l.columns > 0 ? l.columns : 1;
    CString rtf = kHeader;
    rtf += CString::Printf("\\margl%d\\margr%d\\margt%d\\margb%d", l.leftMargin, l.leftMargin, l.topMargin,
                           l.topMargin);
    rtf += kSettings;
    // A negative \trrh makes the row height exact, so a long address cannot stretch the row and
    // push the later labels off their places. The definition is written once, and the rows after
    // the first go on using it.
    rtf += CString::Printf(
        "\\trowd \\irow0\\irowband0\\ts15\\trgaph99\\trrh-%d\\trleft0\\trftsWidth1\\trftsWidthB3\\trftsWidthA3"
        "\\trautofit1\\trpaddl108\\trpaddr108\\trpaddfl3\\trpaddft3\\trpaddfb3\\trpaddfr3\\tblrsid10618417"
        "\\tbllkhdrrows\\tbllklastrow\\tbllkhdrcols\\tbllklastcol\n",
        l.rowHeight);
    // \cellx is the right edge of a cell, not its width. It is worked out from i times the
    // millimetre width, so rounding to twips does not add up across the row.
    for (int i = 1; i <= columns; ++i)
        rtf += CString::Printf(
            "\\clvertalt\\clbrdrt\\brdrtbl \\clbrdrl\\brdrtbl \\clbrdrb\\brdrtbl \\clbrdrr\\brdrtbl \\cltxlrtb"
            "\\clftsWidth3\\clwWidth%d\\clshdrawnil \\cellx%d\n",
            l.cellWidth, MmToTwips(i * sheet.width));

    int column = 1;
    auto cell = [&](const LabelFields* f) {
        if (column == 1)
            rtf += "\\pard\\plain \\qj \\li0\\ri0\\nowidctlpar\\intbl\\aspalpha\\aspnum\\faauto\\adjustright\\rin0"
                   "\\lin0\\pararsid10618417\\yts15\\fs21\\lang1033\\langfe1041\\kerning2\\loch\\af21\\hich\\af21"
                   "\\dbch\\af11\\cgrid\\langnp1033\\langfenp1041\n";
        rtf += "\\loch\\af21\\hich\\af21\\dbch\\f11 \\par \n";
        if (f) {
            const CString branch = PrepareLabelBranch(f->branch, options.printBranch);
            const CString rep = PrepareLabelRepresentative(f->representative, options.printRepresentative);
            auto honorific = [&](const CString& text) {
                return options.isOrganisation && options.isOrganisation(text) ? CString("　御中") : CString("　様");
            };
            rtf += RtfText(f->postcode) + "\\par \n" + RtfText(f->address) + "\\par \n" + RtfText(f->building) +
                   "\\par \n" + RtfText(f->name);
            // The honorific follows the last part present: the representative if there is one,
            // otherwise the branch, otherwise the name, and it is chosen by the text it follows.
            // An empty name drops all of these.
            if (!f->name.IsEmpty()) {
                if (branch.IsEmpty() && rep.IsEmpty()) rtf += honorific(f->name) + "\\par \n";
                if (!branch.IsEmpty())
                    rtf += RtfText(branch) + (rep.IsEmpty() ? honorific(branch) : CString()) + "\\par \n";
                if (!rep.IsEmpty()) rtf += RtfText(rep) + honorific(rep) + "\\par \n";
            }
        } else {
            rtf += "\\par \n\\par \n\\par \n";
        }
        rtf += "\\cell \n";
        if (column == columns) rtf += "\\row \n";
        column = column == columns ? 1 : column + 1;
    };

    // Start values below 2 skip nothing, and a start column past the last counts as the last. With
    // 3 columns, row 3 and column 2 give 2 * 3 + 1 = 7 empty cells.
    const int before = (startRow > 1 ? (startRow - 1) * columns : 0) +
                       (startColumn > 1 ? std::min(startColumn, columns) - 1 : 0);
    for (int i = 0; i < before; ++i) cell(nullptr);
    const int n = copies < 1 ? 1 : copies;
    // The whole entry is repeated, not each label: labels A and B with two copies come out as A B
    // A B.
    for (const LabelEntry& e : entries)
        for (int c = 0; c < n; ++c) {
            if (e.empty()) cell(nullptr);
            for (const LabelFields& f : e) cell(&f);
        }
    while (column != 1) cell(nullptr);
    // \pard without \intbl leaves the table, and the last brace closes the document group that
    // kHeader opened.
    rtf += "\\pard \\qj \\li0\\ri0\\nowidctlpar\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 "
           "{\\insrsid3752710 \\par }}\n";
    return rtf;
}
