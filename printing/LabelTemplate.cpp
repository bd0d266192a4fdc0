/*
 * Prints a label by filling in the keywords of an RTF template. FillLabelTemplate checks the disk
 * space and the template name, has CReplaceDoc prepare the text, replaces the keywords, saves the
 * result as ATENA.RTF, hands it to the printing function and then pauses. The steps build on each
 * other, and a failed one returns false before the later ones run. The debtorLabels flag of the
 * run picks the keywords and the waiting times.
 */
#include "printing/LabelTemplate.h"

#include "common/TemplateText.h"
#include "common/TextConvert.h"
#include "core/DesktopOpen.h"
#include "core/MessageBox.h"
#include "core/Paths.h"
#include "documents/engine/ReplaceDoc.h"

namespace {


CString Zenkaku(const CString& text) {
    CString t = text;
    ToZenkaku(t, 6);
    return t;
}

}  // namespace

CString LabelDocumentPath(const CString& docFolder) { return FileInFolder(docFolder, "ATENA.RTF"); }

// The range is tested on the wide value, before the cast, so a huge stored number cannot wrap into
// a valid wait.
int LabelWaitSeconds(long long stored) {
    return stored >= kTypedLabelWait.min && stored <= kTypedLabelWait.max ? (int)stored : 3;
}

bool FillLabelTemplate(LabelTemplateRun& run, const CString& templateFile, const LabelFields& label) {
    CReplaceDoc& doc = *run.doc;
    doc.m_shapeId = 1028;
    doc.m_textBoxId = 65536;
    doc.m_outputKind = 0;
    if (!doc.CheckTempDiskSpace()) return false;

    // The sheet list is shared by the office: its template name must stay one file of TEMPLATE.
    const CString path = FileInFolder(run.templateFolder, templateFile);
    if (!IsSinglePathComponent(templateFile) || !IsInsideFolder(run.templateFolder, path)) {
        AfxMessageBox("ラベル用紙の雛型のファイル名「" + templateFile + "」は使えません。TEMPLATEフォルダのファイル名だけを指定してください。",
                      MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    CString text;
    if (!doc.PrepareRtf(path, text)) {
        AfxMessageBox("RTFファイル" + path + "を読み込めません");
        return false;
    }
    // A font missing from the template is replaced by the other one; both stay negative when
    // neither is found.
    int mincho = FindRtfFontNumber(text, "ＭＳ 明朝");
    int gothic = FindRtfFontNumber(text, "ＭＳ ゴシック");
    if (mincho < 0) mincho = gothic;
    if (gothic < 0) gothic = mincho;
    doc.m_minchoFont = mincho;
    doc.m_gothicFont = gothic;
    doc.m_defaultFont = mincho;

    CString postcode = label.postcode;
    ReplaceFirst(postcode, "-", "");
    const bool org = run.isOrganisation && run.isOrganisation(label.name);
    // Longer keywords first: 〒郵便番号 before 郵便番号, 横書住所 before 住所.
    if (!run.debtorLabels) doc.ReplaceAll(text, "〒郵便番号", "〒" + label.postcode, 1);
    // This keyword gets the digits alone, 1234567 for 123-4567, while 〒郵便番号 above keeps the
    // hyphen.
    doc.ReplaceAll(text, "郵便番号", postcode, 1);
    doc.ReplaceAll(text, "横書住所", label.address, 1);
    doc.ReplaceAll(text, "横書建物名", label.building, 1);
    doc.ReplaceAll(text, "住所", Zenkaku(label.address), 1);
    doc.ReplaceAll(text, "建物名", Zenkaku(label.building), 1);
    if (run.debtorLabels) {
        doc.ReplaceAll(text, "名前", Zenkaku(label.name), 1);
    } else {
        doc.ReplaceAll(text, "社名", Zenkaku(label.name), 1);
        doc.ReplaceAll(text, "支店名", Zenkaku(label.branch), 1);
    }
    doc.ReplaceAll(text, "敬称", org ? "御中" : "様", 1);
    if (!run.debtorLabels) doc.ReplaceAll(text, "担当者", label.personInCharge, 1);

    const CString out = LabelDocumentPath(run.docFolder);
    if (!SaveTextFile(out, text)) return false;

    // The next document overwrites ATENA.RTF: it is written only once the word processor has
    // finished with this one.
    const int wait = LabelWaitSeconds(run.waitForWord);
    // Labels other than debtor ones get 10 seconds on top of the wait, so a wait of 3 allows 13.
    const int limit = run.debtorLabels ? 10 : wait + 10;
    const int result = run.print ? run.print(out, limit) : DesktopPrintWithin(out, limit);
    if (result == kDesktopPrintTimedOut) {
        AfxMessageBox("ワードからの応答がないため，印刷を中止します。", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (result <= 32) {
        CString msg;
        msg.Format("ワードの起動に失敗しました。(%d)", result);
        AfxMessageBox(msg, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (run.pause) {
        // A wait of 3 means 6 seconds in all here; debtor labels pause for 3 whatever the setting.
        if (!run.debtorLabels && wait > 0) run.pause(wait);
        run.pause(3);
    }
    return true;
}
