// Writes the sample label sheets (OTHER/PAPER.LST) and the sample label template
// (TEMPLATE/宛名ラベル.rtf) with the program's own writers:
//   make_sample_label_files <OTHER folder> <TEMPLATE folder>
#include <cstdio>

#include "common/TemplateText.h"
#include "core/CodePage.h"
#include "core/Paths.h"
#include "printing/Label.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_sample_label_files <OTHER folder> <TEMPLATE folder>\n");
        return 2;
    }
    const CString other = FromNativePath(argv[1]), tpl = FromNativePath(argv[2]);
    CLabelList sheets;
    sheets.push_back(std::make_unique<CLabel>());
    sheets[0]->name = "A4 12面";
    sheets.push_back(std::make_unique<CLabel>());
    sheets[1]->name = "A4 12面（ワード経由）";
    sheets[1]->outputMode = CLabel::outputTemplate;
    sheets[1]->templateFile = "宛名ラベル.rtf";
    if (!WritePaperList(other + "/PAPER.LST", sheets)) return 1;

    CString rtf = "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fmodern\\fcharset128 " + RtfEscape("ＭＳ 明朝") +
                  ";}}\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt1134\\margb1134\n\\pard\\fs24 ";
    for (const char* line : {"〒郵便番号", "横書住所", "横書建物名", "", "社名　敬称", "支店名", "担当者　様"})
        rtf += RtfEscape(line) + "\\par\n";
    rtf += "}\n";
    return SaveTextFile(tpl + "/宛名ラベル.rtf", rtf) ? 0 : 1;
}
