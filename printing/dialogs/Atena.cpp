/*
 * Runs the dialogs for printing address labels. CLabelSheetDialog holds what both label dialogs
 * share: the sheet list, the start place, the copies and the picked list positions; CAtena adds
 * addressees built from a case, CAtenaCust the debtors themselves, and CPaperDefine edits one
 * sheet. On OK the controls are read and checked first, then the output mode of the chosen sheet
 * decides whether the labels are laid out by its sizes or go through the template. List boxes are
 * matched to their data by position, so the two have to be filled together and in the same order.
 */
#include "printing/dialogs/Atena.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "common/Amount.h"
#include "common/PathUtil.h"
#include "common/Prefecture.h"
#include "common/TypedNumber.h"
#include "controls/InputEdits.h"
#include "masters/Masters.h"
#include "core/MessageBox.h"
#include "gui/FileDialog.h"
#include "gui/PrintPageDC.h"
#include "gui/WinApp.h"
#include "model/AppServices.h"
#include "model/EveryDebtor.h"
#include "model/Cust.h"
#include "printing/dialogs/PrinterChooser.h"
#include "common/TemplateText.h"
#include "documents/engine/DocumentHost.h"
#include "documents/engine/ReplaceDoc.h"
#include "printing/DebtorLabels.h"
#include "printing/LabelRtf.h"
#include "printing/LabelTemplate.h"

namespace {

// The grid a sheet gives on its paper before a printer is chosen: printers leave about 4 mm
// unprinted on each side.
LabelGrid NominalGrid(const CLabel& sheet) {
    // Lengths are in hundredths of an inch, so A4 is about 827 by 1169, and the 34 taken off each
    // is some 8.6 mm for both edges together. Paper other than B4 counts as A4, and landscape
    // swaps the sides before the margins come off.
    int w = sheet.paperSize == CLabel::paperB4 ? MmToLoEnglish(257) : MmToLoEnglish(210);
    int h = sheet.paperSize == CLabel::paperB4 ? MmToLoEnglish(364) : MmToLoEnglish(297);
    if (sheet.orientation == CLabel::landscape) std::swap(w, h);
    return ComputeLabelGrid(sheet, w - 34, h - 34);
}

}  // namespace

// ---- CPaperDefine ----

CPaperDefine::CPaperDefine(CWnd* parent) : CDialog(IDD, parent) {}

BEGIN_MESSAGE_MAP(CPaperDefine, CDialog)
ON_BN_CLICKED(CPaperDefine::IDC_DIRECT, &CPaperDefine::OnOutputMode)
ON_BN_CLICKED(CPaperDefine::IDC_VIA_WORD, &CPaperDefine::OnOutputMode)
ON_BN_CLICKED(CPaperDefine::IDC_BROWSE, &CPaperDefine::OnBrowse)
END_MESSAGE_MAP()

void CPaperDefine::FromSheet(const CLabel& sheet, int wait) {
    m_name = sheet.name;
    m_width = FormatRate(sheet.width);
    m_height = FormatRate(sheet.height);
    m_gap = FormatRate(sheet.gap);
    m_top = FormatRate(sheet.topMargin);
    m_left = FormatRate(sheet.leftMargin);
    m_nOutputMode = sheet.outputMode != 0 ? 1 : 0;
    m_template = sheet.templateFile;
    // The wait is not taken from the sheet. The caller passes it in and stores it again after OK,
    // so changing it for one sheet changes it for the others too.
    m_nWait = wait;
    m_nPaperSize = sheet.paperSize;
    m_nOrientation = sheet.orientation;
}

// Works from the members, so UpdateData must have run before. A size that cannot be read becomes
// 0, and a paper or orientation index other than 1, such as the -1 of an empty selection, becomes
// 0 as well.
void CPaperDefine::ToSheet(CLabel& sheet) const {
    sheet.name = m_name;
    // The sizes as their boxes read them (OK refused any other).
    for (auto [text, size] : {std::pair<const CString*, double*>{&m_width, &sheet.width}, {&m_height, &sheet.height},
                              {&m_gap, &sheet.gap}, {&m_top, &sheet.topMargin}, {&m_left, &sheet.leftMargin}}) {
        double v = 0;
        *size = ReadTypedDecimal(*text, v, false) ? v : 0;
    }
    sheet.outputMode = m_nOutputMode != 0 ? 1 : 0;
    sheet.templateFile = m_template;
    sheet.paperSize = (short)(m_nPaperSize == 1 ? 1 : 0);
    sheet.orientation = (short)(m_nOrientation == 1 ? 1 : 0);
}

void CPaperDefine::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NAME, m_name);
    DDX_Radio(pDX, IDC_DIRECT, m_nOutputMode);
    // Sizes in millimetres with their decimals, none below zero.
    double size = 0;
    DDX_TypedDecimal(pDX, IDC_WIDTH, m_width, size, false);
    DDX_TypedDecimal(pDX, IDC_HEIGHT, m_height, size, false);
    DDX_TypedDecimal(pDX, IDC_GAP, m_gap, size, false);
    DDX_TypedDecimal(pDX, IDC_TOP, m_top, size, false);
    DDX_TypedDecimal(pDX, IDC_LEFT, m_left, size, false);
    // The boxes need their items before DDX_CBIndex can select one, so they are filled on the way
    // to the screen. The count test keeps the items from doubling, since UpdateData(FALSE) runs
    // again after browsing.
    if (!pDX->m_bSaveAndValidate) {
        auto* paper = (CComboBox*)GetDlgItem(IDC_PAPER);
        auto* orient = (CComboBox*)GetDlgItem(IDC_ORIENTATION);
        if (paper && paper->GetCount() == 0) paper->AddString("A4"), paper->AddString("B4");
        if (orient && orient->GetCount() == 0) orient->AddString("縦"), orient->AddString("横");
    }
    DDX_CBIndex(pDX, IDC_PAPER, m_nPaperSize);
    DDX_CBIndex(pDX, IDC_ORIENTATION, m_nOrientation);
    DDX_Text(pDX, IDC_TEMPLATE, m_template);
    CString wait = CString::Printf("%d", m_nWait);
    DDX_TypedNumber(pDX, IDC_WAIT, wait, m_nWait, kTypedLabelWait);
}

BOOL CPaperDefine::OnInitDialog() {
    CDialog::OnInitDialog();
    EnableByMode();
    return TRUE;
}

void CPaperDefine::EnableByMode() {
    const BOOL direct = m_nOutputMode == 0;
    for (int id : {IDC_WIDTH, IDC_HEIGHT, IDC_GAP, IDC_TOP, IDC_LEFT, IDC_PAPER, IDC_ORIENTATION})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(direct);
    for (int id : {IDC_TEMPLATE, IDC_BROWSE, IDC_WAIT})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(!direct);
}

void CPaperDefine::OnOutputMode() {
    // DDX_Radio stands before the size and wait fields in DoDataExchange, so the new mode arrives
    // for EnableByMode even when one of those refuses its text and UpdateData returns false.
    UpdateData(TRUE);
    EnableByMode();
}

void CPaperDefine::OnBrowse() {
    // Without this read, the UpdateData(FALSE) further down would put the old member values over
    // what has been typed.
    UpdateData(TRUE);
    CFileDialog dlg(TRUE, "rtf", nullptr, OFN_HIDEREADONLY | OFN_EXPLORER | OFN_LONGNAMES, "RTFファイル(*.RTF)|*.rtf|",
                    this);
    // A named copy, since lpstrInitialDir holds just a pointer, which must stay valid until
    // DoModal returns.
    const CString folder = AppFolders().templateFolder;
    dlg.m_ofn.lpstrInitialDir = folder.GetString();
    if (dlg.DoModal() != IDOK) return;
    // The name goes in without its folder, because FillLabelTemplate refuses anything but a single
    // path component and looks in the template folder itself.
    m_template = dlg.GetFileName();
    UpdateData(FALSE);
    EnableByMode();
}

void CPaperDefine::OnOK() {
    if (!UpdateData(TRUE)) return;
    // The sizes are tested for direct sheets alone, as a template brings its own layout. The sheet
    // built here is a trial that is thrown away; the caller runs ToSheet again on the real one. A
    // refusal leaves the dialog open.
    if (m_nOutputMode == 0) {
        CLabel sheet;
        ToSheet(sheet);
        CString why;
        if (!IsLabelSheetUsable(sheet, &why)) {
            AfxMessageBox(why, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    }
    EndDialog(IDOK);
}

// ---- CLabelSheetDialog ----

CLabelSheetDialog::CLabelSheetDialog(UINT id, CWnd* parent) : CDialog(id, parent) {}

BEGIN_MESSAGE_MAP(CLabelSheetDialog, CDialog)
ON_BN_CLICKED(CLabelSheetDialog::IDC_REGISTER, &CLabelSheetDialog::OnRegisterPaper)
ON_BN_CLICKED(CLabelSheetDialog::IDC_DETAILS, &CLabelSheetDialog::OnPaperDetails)
ON_BN_CLICKED(CLabelSheetDialog::IDC_DELETE, &CLabelSheetDialog::OnDeletePaper)
ON_BN_CLICKED(CLabelSheetDialog::IDC_SELECT_ALL, &CLabelSheetDialog::OnSelectAll)
END_MESSAGE_MAP()

void CLabelSheetDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SHEET, m_sheetBox);
    DDX_Control(pDX, IDC_LIST, m_list);
    DDX_CBIndex(pDX, IDC_SHEET, m_nSheet);
    CString startRow = CString::Printf("%d", m_nStartRow);
    DDX_TypedNumber(pDX, IDC_START_ROW, startRow, m_nStartRow, kTypedCount);
    CString startColumn = CString::Printf("%d", m_nStartColumn);
    DDX_TypedNumber(pDX, IDC_START_COLUMN, startColumn, m_nStartColumn, kTypedCount);
    CString copies = CString::Printf("%d", m_nCopies);
    DDX_TypedNumber(pDX, IDC_COPIES, copies, m_nCopies, kTypedCount);
    DDX_CBIndex(pDX, IDC_ORDER, m_nOrder);
}

// Reads the controls, then checks the ranges in a second pass with its own CDataExchange, because
// the limits depend on the sheet that UpdateData has just selected. Copies are held to 1 to 99. A
// failing DDV call shows its message, puts the focus on the control named by PrepareCtrl and
// throws CUserException, which is turned into false here.
bool CLabelSheetDialog::ReadControls() {
    if (!UpdateData(TRUE)) return false;
    CDataExchange dx(this, TRUE);
    try {
        dx.PrepareCtrl(IDC_COPIES);
        DDV_MinMaxInt(&dx, m_nCopies, 1, 99);
        const CLabel* sheet = ChosenSheet();
        // These limits serve sheets that go through a template: rows up to 99, and a column count
        // of 0 that skips the column check. A direct sheet with 6 rows of 2 labels allows start
        // rows 1 to 6 and start columns 1 to 2.
        int rows = 99, columns = 0;
        if (sheet && sheet->outputMode == CLabel::outputDirect) {
            const LabelGrid g = NominalGrid(*sheet);
            if (g.rows < 1 || g.columns < 1) {
                AfxMessageBox("この用紙にはラベルを配置できません。用紙の定義を確かめてください。",
                              MB_OK | MB_ICONEXCLAMATION);
                return false;
            }
            rows = std::min(g.rows, 99);
            columns = g.columns;
        }
        dx.PrepareCtrl(IDC_START_ROW);
        DDV_MinMaxInt(&dx, m_nStartRow, 1, rows);
        if (columns > 0) {
            dx.PrepareCtrl(IDC_START_COLUMN);
            DDV_MinMaxInt(&dx, m_nStartColumn, 1, columns);
        }
    } catch (const CUserException&) {
        return false;
    }
    return true;
}

// The base call attaches m_sheetBox and m_list, so it comes first. Its transfer finds empty boxes;
// the second UpdateData(FALSE), once both boxes are filled, is what shows the first sheet and the
// placing order.
BOOL CLabelSheetDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    LoadPaperList();
    auto* order = (CComboBox*)GetDlgItem(IDC_ORDER);
    if (order && order->GetCount() == 0) order->AddString("横に配置"), order->AddString("縦に配置");
    FillSheetBox();
    m_nSheet = 0;
    UpdateData(FALSE);
    return TRUE;
}

void CLabelSheetDialog::LoadPaperList() { ::LoadPaperList(m_sheets); }
void CLabelSheetDialog::SavePaperList() { ::SavePaperList(m_sheets); }

// Names go in by the order of m_sheets, so that the index in the box is the position in the
// vector, as ChosenSheet needs. Refilling clears the selection, so a sheet has to be picked again
// afterwards.
void CLabelSheetDialog::FillSheetBox() {
    m_sheetBox.ResetContent();
    for (const auto& s : m_sheets) m_sheetBox.AddString(s->name);
}

// Goes by m_nSheet, which is as fresh as the last UpdateData(TRUE). The result is null when
// nothing is selected; otherwise m_sheets owns the object, and the pointer dies when that sheet is
// deleted.
CLabel* CLabelSheetDialog::ChosenSheet() {
    if (m_nSheet < 0 || m_nSheet >= (int)m_sheets.size()) return nullptr;
    return m_sheets[(size_t)m_nSheet].get();
}

// Returns zero-based list positions. GetSelCount gives a negative value on error, treated here
// like an empty selection, and selections beyond the first kMaxSelectedAddressees are dropped.
std::vector<int> CLabelSheetDialog::SelectedPositions() {
    std::vector<int> out;
    const int n = m_list.GetSelCount();
    if (n <= 0) return out;
    std::vector<int> items((size_t)n);
    const int got = m_list.GetSelItems(n, items.data());
    for (int i = 0; i < got && (int)out.size() < kMaxSelectedAddressees; ++i) out.push_back(items[(size_t)i]);
    return out;
}

LabelDrawOptions CLabelSheetDialog::DrawOptions() const {
    LabelDrawOptions o;
    o.pointSize = PrintingHooks().labelPointSize ? PrintingHooks().labelPointSize() : 100;
    o.isOrganisation = [](const CString& name) { return OptionWords().IsOrganisationName(name); };
    return o;
}

bool CLabelSheetDialog::PrintOnSheet(const std::vector<LabelEntry>& entries, const LabelDrawFn& draw) {
    const CLabel* sheet = ChosenSheet();
    if (!sheet || entries.empty()) return false;
    std::unique_ptr<CDC> dc = ChoosePrinter(SheetPaperCode(*sheet), SheetOrientationCode(*sheet), this);
    if (!dc) return false;
    CWaitCursor wait;
    LabelRunPlace where;
    where.startRow = m_nStartRow, where.startColumn = m_nStartColumn, where.copies = m_nCopies, where.order = m_nOrder;
    bool ok;
    {
        // The inner block ends the page object before DeleteDC, since it works on that device
        // context.
        CDCPrintPage page(*dc);
        ok = PrintLabelRun(page, *sheet, where, entries, draw, "宛名ラベル");
    }
    dc->DeleteDC();
    return ok;
}

void CLabelSheetDialog::OnRegisterPaper() {
    UpdateData(TRUE);
    CPaperDefine dlg(this);
    dlg.m_nWait = PrintingHooks().waitForWord ? PrintingHooks().waitForWord() : 3;
    if (dlg.DoModal() != IDOK) return;
    auto sheet = std::make_unique<CLabel>();
    dlg.ToSheet(*sheet);
    if (PrintingHooks().setWaitForWord) PrintingHooks().setWaitForWord(dlg.m_nWait);
    m_sheets.push_back(std::move(sheet));
    SavePaperList();
    FillSheetBox();
}

// Edits the chosen sheet in place, so its position in m_sheets stays the same. The sheet is
// untouched until OK, when ToSheet writes it, the list is saved and the box is refilled, as the
// name may have changed.
void CLabelSheetDialog::OnPaperDetails() {
    UpdateData(TRUE);
    CLabel* sheet = ChosenSheet();
    if (!sheet || m_sheetBox.GetCurSel() < 0) {
        AfxMessageBox("詳細をみたい用紙を選んでください");
        return;
    }
    CPaperDefine dlg(this);
    dlg.FromSheet(*sheet, PrintingHooks().waitForWord ? PrintingHooks().waitForWord() : 3);
    if (dlg.DoModal() != IDOK) return;
    dlg.ToSheet(*sheet);
    if (PrintingHooks().setWaitForWord) PrintingHooks().setWaitForWord(dlg.m_nWait);
    SavePaperList();
    FillSheetBox();
}

void CLabelSheetDialog::OnDeletePaper() {
    UpdateData(TRUE);
    CLabel* sheet = ChosenSheet();
    if (!sheet || m_sheetBox.GetCurSel() < 0) {
        AfxMessageBox("削除したい用紙定義を選んでください");
        return;
    }
    if (AfxMessageBox(sheet->name + "を削除してもよろしいですか", MB_YESNO) != IDYES) return;
    // Erasing destroys the sheet, so the pointer and its name are used up to the question and not
    // after it. m_nSheet is in range because ChosenSheet returned a sheet.
    m_sheets.erase(m_sheets.begin() + m_nSheet);
    SavePaperList();
    FillSheetBox();
}

void CLabelSheetDialog::OnSelectAll() {
    for (int i = 0; i < m_list.GetCount(); ++i) m_list.SetSel(i, TRUE);
}

// ---- CAtena ----

CAtena::CAtena(CWnd* parent) : CLabelSheetDialog(IDD, parent) {}

BEGIN_MESSAGE_MAP(CAtena, CLabelSheetDialog)
ON_BN_CLICKED(CAtena::IDC_PRINT_BRANCH, &CAtena::OnPrintBranch)
END_MESSAGE_MAP()

void CAtena::DoDataExchange(CDataExchange* pDX) {
    CLabelSheetDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_PRINT_BRANCH, m_bPrintBranch);
    DDX_Check(pDX, IDC_PRINT_REPRESENTATIVE, m_bPrintRepresentative);
    DDX_Check(pDX, IDC_WORD_DOCUMENT, m_bWordDocument);
    DDX_Check(pDX, IDC_NUMBER, m_bNumber);
}

BOOL CAtena::OnInitDialog() {
    CLabelSheetDialog::OnInitDialog();
    FillAddresseeList();
    return TRUE;
}

// Without a case the list stays empty. The prefecture is looked up from the office address in
// support-centre mode alone and is an empty string otherwise. Strings are added in the order of
// Entries(), and the list box has no LBS_SORT, so a list position is also the index
// ResolveSelection is given.
void CAtena::FillAddresseeList() {
    m_list.ResetContent();
    if (!m_pCust) return;
    CString prefecture;
    if (m_nMode == kModeSupportCentre) prefecture = FindPrefecture(OfficeAddress());
    m_addressees.Build(*m_pCust, m_nMode, m_bDebtorEntry != FALSE, m_bPrintBranch != 0, prefecture);
    for (const AddresseeEntry& e : m_addressees.Entries()) m_list.AddString(e.text);
}

void CAtena::OnPrintBranch() {
    UpdateData(TRUE);
    // The list is built anew, so nothing is picked in it.
    FillAddresseeList();
}

// Chooses one of three outputs. A template sheet goes that way even when the Word document box is
// ticked. The dialog closes after the output whatever its result, and also when no sheet is
// selected; it stays open when ReadControls refuses an entry.
void CAtena::OnOK() {
    if (!ReadControls()) return;
    const CLabel* sheet = ChosenSheet();
    if (sheet && m_sheetBox.GetCurSel() >= 0) {
        if (sheet->outputMode != CLabel::outputDirect)
            PrintViaTemplate(sheet->templateFile);
        else if (m_bWordDocument)
            WriteRtfLabels();
        else
            PrintLabelsDirect();
    }
    EndDialog(IDOK);
}

void CAtena::PrintLabelsDirect() {
    const std::vector<int> selected = SelectedPositions();
    if (selected.empty()) return;
    LabelDrawOptions options = DrawOptions();
    options.printBranch = m_bPrintBranch != 0;
    options.printRepresentative = m_bPrintRepresentative != 0;
    options.printNumber = m_bNumber != 0;
    PrintOnSheet(m_addressees.ResolveSelection(selected),
                 [&](IPrintPage& page, int x, int y, int w, int h, const LabelFields& f) {
                     DrawCreditorLabel(page, x, y, w, h, f, options);
                 });
}

void CAtena::WriteRtfLabels() {
    const std::vector<int> selected = SelectedPositions();
    const CLabel* sheet = ChosenSheet();
    if (selected.empty() || !sheet) return;
    CString path;
    {
        CWaitCursor wait;
        LabelDrawOptions options = DrawOptions();
        options.printBranch = m_bPrintBranch != 0;
        options.printRepresentative = m_bPrintRepresentative != 0;
        m_rtf = BuildLabelRtf(*sheet, m_addressees.ResolveSelection(selected), m_nCopies, m_nStartRow, m_nStartColumn,
                              options);
        path = LabelDocumentPath(AppFolders().docFolder);
        if (!SaveTextFile(path, m_rtf)) return;
    }
    if (PrintingHooks().pause) PrintingHooks().pause(2);
    // 31 stands in for a missing hook. It lies in the range up to 32, which is the failure range
    // of ShellExecute, so the message appears in that case as well.
    const int code = PrintingHooks().openDocument ? PrintingHooks().openDocument(path) : 31;
    if (code <= 32) {
        CString msg;
        msg.Format("ワードの起動に失敗しました。(%d)", code);
        AfxMessageBox(msg, MB_OK | MB_ICONEXCLAMATION);
    }
}

// Prints the labels one document at a time and stops at the first failure; those already handed
// over are not taken back. An empty list returns false. One CReplaceDoc serves the whole run, and
// run.doc points at that local object, so run must not outlive this call. The print hook may be
// empty: FillLabelTemplate then calls DesktopPrintWithin.
bool RunLabelTemplates(const CString& templateFile, const std::vector<LabelFields>& labels, bool debtors) {
    CDocumentHost host;
    host.templateFolder = AppFolders().templateFolder;
    host.docFolder = AppFolders().docFolder;
    host.otherFolder = AppFolders().otherFolder;
    CReplaceDoc doc(host);
    LabelTemplateRun run;
    run.doc = &doc;
    run.templateFolder = host.templateFolder;
    run.docFolder = host.docFolder;
    run.waitForWord = PrintingHooks().waitForWord ? PrintingHooks().waitForWord() : 3;
    run.debtorLabels = debtors;
    run.isOrganisation = [](const CString& name) { return OptionWords().IsOrganisationName(name); };
    run.print = PrintingHooks().printDocument;
    run.pause = PrintingHooks().pause;
    bool ok = false;
    for (const LabelFields& f : labels) {
        CWaitCursor wait;
        ok = FillLabelTemplate(run, templateFile, f);
        if (!ok) break;
    }
    return ok;
}

int CAtena::PrintViaTemplate(const CString& templateFile) {
    const std::vector<int> selected = SelectedPositions();
    if (selected.empty()) return 0;
    // Every addressee gets one document: the copies and the start place do not apply.
    std::vector<LabelFields> labels;
    // An entry without labels adds nothing here, whereas BuildLabelRtf gives it an empty cell.
    for (const LabelEntry& e : m_addressees.ResolveSelection(selected))
        for (const LabelFields& f : e) labels.push_back(f);
    return RunLabelTemplates(templateFile, labels, false) ? 1 : 0;
}

// ---- CAtenaCust ----

CAtenaCust::CAtenaCust(CWnd* parent) : CLabelSheetDialog(IDD, parent) {}

BEGIN_MESSAGE_MAP(CAtenaCust, CLabelSheetDialog)
ON_BN_CLICKED(CAtenaCust::IDC_TARGET_ALL, &CAtenaCust::OnTargetAll)
ON_BN_CLICKED(CAtenaCust::IDC_TARGET_NOT_ISSUED, &CAtenaCust::OnTargetNotIssued)
ON_BN_CLICKED(CAtenaCust::IDC_TARGET_IN_ARREARS, &CAtenaCust::OnTargetInArrears)
END_MESSAGE_MAP()

BOOL CAtenaCust::OnInitDialog() {
    CLabelSheetDialog::OnInitDialog();
    // The three button ids must be consecutive and in the order of the target values, as the id is
    // found by adding m_nTarget to the first.
    CheckRadioButton(IDC_TARGET_ALL, IDC_TARGET_IN_ARREARS, IDC_TARGET_ALL + m_nTarget);
    FillDestinationList();
    return TRUE;
}

void CAtenaCust::FillDestinationList() {
    FillDestinations();
    m_unread.Show();
}

// Keeps m_listed in step with m_list: an accepted debtor is added to both, so a list position
// finds its record when printing. If EveryDebtor fails, both stay empty.
void CAtenaCust::FillDestinations() {
    m_list.ResetContent();
    m_listed.clear();
    const CDate today = PrintingHooks().today ? PrintingHooks().today() : CDate();
    // Every debtor of the office, also in folders not opened yet.
    std::vector<CListedDebtor> all;
    if (!EveryDebtor(all)) return;
    auto take = [&](const CListedDebtor& d, const CCust& whole) {
        if (IsDebtorListed(whole, m_nTarget, m_month, today)) {
            m_list.AddString(d.cust->Name);
            m_listed.push_back(d.cust);
        }
        return true;
    };
    // For all debtors no billing months are needed, so the record from the list also serves as the
    // whole one and the cases are not read in full.
    if (m_nTarget == kTargetAll) {
        for (const CListedDebtor& d : all) take(d, *d.cust);
        return;
    }
    // The billing months lie beyond the head the list reads: each case is looked at whole.
    if (!EachWholeCase(all, take)) {
        // A failed pass may leave some of the debtors behind, which could be taken for the full
        // result, so both lists are emptied.
        m_list.ResetContent();
        m_listed.clear();
    }
}

void CAtenaCust::OnTargetAll() {
    m_nTarget = kTargetAll;
    FillDestinationList();
}
void CAtenaCust::OnTargetNotIssued() {
    m_nTarget = kTargetNotIssued;
    FillDestinationList();
}
void CAtenaCust::OnTargetInArrears() {
    m_nTarget = kTargetInArrears;
    FillDestinationList();
}

void CAtenaCust::OnOK() {
    if (!ReadControls()) return;
    const CLabel* sheet = ChosenSheet();
    if (sheet && m_sheetBox.GetCurSel() >= 0) {
        if (sheet->outputMode == CLabel::outputDirect) {
            PrintLabelsDirect();
        } else {
            std::vector<LabelFields> labels;
            for (int p : SelectedPositions())
                if (p < (int)m_listed.size()) labels.push_back(DebtorOwnLabelFields(*m_listed[(size_t)p]));
            RunLabelTemplates(sheet->templateFile, labels, true);
        }
    }
    EndDialog(IDOK);
}

// Each picked debtor makes an entry of one label, and no printer is asked for when none is left.
// The options are used as DrawOptions returns them, since this dialog has no check boxes for
// branch or representative.
void CAtenaCust::PrintLabelsDirect() {
    std::vector<LabelEntry> entries;
    for (int p : SelectedPositions())
        if (p < (int)m_listed.size()) entries.push_back({DebtorOwnLabelFields(*m_listed[(size_t)p])});
    if (entries.empty()) return;
    const LabelDrawOptions options = DrawOptions();
    PrintOnSheet(entries, [&](IPrintPage& page, int x, int y, int w, int h, const LabelFields& f) {
        DrawDebtorLabel(page, x, y, w, h, f, options);
    });
}

// ---- templates ----

namespace {

// The controls are tied to the code by more than their ids. WS_GROUP on the first radio button
// starts the group in which DDX_Radio counts, so IDC_DIRECT is mode 0 and IDC_VIA_WORD, placed
// straight after it, is mode 1; swapping them changes the mode that is stored.
void RegisterTemplates() {
    AfxRegisterDialogTemplate(
        CDialogTemplate(CPaperDefine::IDD, "ラベル用紙の定義", 300, 250)
            .LText(-1, "名称：", 10, 10, 40, 12)
            .EditText(CPaperDefine::IDC_NAME, 55, 8, 235, 12)
            .RadioButton(CPaperDefine::IDC_DIRECT, "ラベル用紙に直接印刷する", 10, 28, 140, 12, WS_GROUP)
            .RadioButton(CPaperDefine::IDC_VIA_WORD, "ワード経由で印刷する", 155, 28, 140, 12)
            .GroupBox(-1, "ラベル１枚の大きさ", 10, 46, 280, 30)
            .LText(-1, "幅：", 18, 58, 20, 12)
            .EditText(CPaperDefine::IDC_WIDTH, 40, 56, 50, 12)
            .LText(-1, "ミリ×高さ：", 95, 58, 50, 12)
            .EditText(CPaperDefine::IDC_HEIGHT, 148, 56, 50, 12)
            .LText(-1, "ミリ", 202, 58, 20, 12)
            .LText(-1, "ラベルとラベルの隙間（横）：", 10, 84, 130, 12)
            .EditText(CPaperDefine::IDC_GAP, 142, 82, 50, 12)
            .GroupBox(-1, "ラベル用紙全体の余白", 10, 100, 280, 30)
            .LText(-1, "上余白：", 18, 112, 40, 12)
            .EditText(CPaperDefine::IDC_TOP, 60, 110, 50, 12)
            .LText(-1, "左余白：", 120, 112, 40, 12)
            .EditText(CPaperDefine::IDC_LEFT, 162, 110, 50, 12)
            .LText(-1, "ラベル用紙の大きさ：", 10, 138, 90, 12)
            .ComboBox(CPaperDefine::IDC_PAPER, 102, 136, 50, 60)
            .LText(-1, "向き：", 160, 138, 30, 12)
            .ComboBox(CPaperDefine::IDC_ORIENTATION, 192, 136, 50, 60)
            .LText(-1, "雛型にするRTFファイルのファイル名：", 10, 158, 170, 12)
            .EditText(CPaperDefine::IDC_TEMPLATE, 10, 172, 220, 12)
            .PushButton(CPaperDefine::IDC_BROWSE, "参照...", 235, 171, 55, 14)
            .LText(-1, "印刷後の待ち時間：", 10, 192, 90, 12)
            .EditText(CPaperDefine::IDC_WAIT, 102, 190, 40, 12)
            .LText(-1, "秒", 146, 192, 20, 12)
            .LText(-1, "※ 実際に印刷を行い，使用するプリンタで１通の宛名印刷の時間よりも長目に設定してください。", 10,
                   208, 280, 20)
            .DefPushButton(IDOK, "OK", 180, 230, 50, 14)
            .PushButton(IDCANCEL, "キャンセル", 240, 230, 50, 14));
    AfxRegisterDialogTemplate(
        CDialogTemplate(CAtena::IDD, "宛名印刷", 330, 250)
            .LText(-1, "使用する用紙：", 10, 10, 60, 12)
            .ComboBox(CAtena::IDC_SHEET, 72, 8, 150, 80)
            .PushButton(CAtena::IDC_DETAILS, "詳細...", 228, 7, 45, 14)
            .PushButton(CAtena::IDC_REGISTER, "用紙登録...", 10, 26, 60, 14)
            .PushButton(CAtena::IDC_DELETE, "用紙定義削除", 75, 26, 65, 14)
            .LText(-1, "宛先：", 10, 46, 40, 12)
            .ListBox(CAtena::IDC_LIST, 10, 60, 200, 128, LBS_NOTIFY | LBS_MULTIPLESEL | WS_VSCROLL)
            .PushButton(CAtena::IDC_SELECT_ALL, "全て選択", 10, 190, 60, 14)
            .LText(-1, "印刷開始行：", 218, 58, 55, 12)
            .EditText(CAtena::IDC_START_ROW, 275, 56, 25, 12)
            .LText(-1, "段目の", 302, 58, 28, 12)
            .EditText(CAtena::IDC_START_COLUMN, 218, 74, 25, 12)
            .LText(-1, "列目のシールから", 246, 76, 80, 12)
            .LText(-1, "個数：", 218, 94, 30, 12)
            .EditText(CAtena::IDC_COPIES, 250, 92, 25, 12)
            .LText(-1, "枚づつ", 278, 94, 30, 12)
            .ComboBox(CAtena::IDC_ORDER, 218, 110, 80, 60)
            .CheckBox(CAtena::IDC_PRINT_BRANCH, "支店名も印刷", 218, 130, 100, 12)
            .CheckBox(CAtena::IDC_PRINT_REPRESENTATIVE, "代表者名もあれば印刷", 218, 144, 110, 12)
            .CheckBox(CAtena::IDC_NUMBER, "番号を付ける", 218, 158, 100, 12)
            .CheckBox(CAtena::IDC_WORD_DOCUMENT, "ワード文書にする", 218, 172, 100, 12)
            .DefPushButton(IDOK, "OK", 210, 228, 50, 14)
            .PushButton(IDCANCEL, "キャンセル", 270, 228, 50, 14));
    // Repeats the shared controls of the first label dialog, because CLabelSheetDialog exchanges
    // data with them; one left out would break its DoDataExchange. WS_GROUP starts the set of the
    // three target buttons.
    AfxRegisterDialogTemplate(
        CDialogTemplate(CAtenaCust::IDD, "宛名印刷", 330, 240)
            .LText(-1, "使用する用紙：", 10, 10, 60, 12)
            .ComboBox(CAtenaCust::IDC_SHEET, 72, 8, 150, 80)
            .PushButton(CAtenaCust::IDC_DETAILS, "詳細...", 228, 7, 45, 14)
            .PushButton(CAtenaCust::IDC_REGISTER, "用紙登録...", 10, 26, 60, 14)
            .PushButton(CAtenaCust::IDC_DELETE, "用紙定義削除", 75, 26, 65, 14)
            .LText(-1, "宛先：", 10, 46, 40, 12)
            .ListBox(CAtenaCust::IDC_LIST, 10, 60, 200, 128, LBS_NOTIFY | LBS_MULTIPLESEL | WS_VSCROLL)
            .PushButton(CAtenaCust::IDC_SELECT_ALL, "全て選択", 10, 190, 60, 14)
            .GroupBox(-1, "対象", 218, 44, 100, 54)
            .RadioButton(CAtenaCust::IDC_TARGET_ALL, "全て", 226, 58, 80, 12, WS_GROUP)
            .RadioButton(CAtenaCust::IDC_TARGET_NOT_ISSUED, "未発行", 226, 71, 80, 12)
            .RadioButton(CAtenaCust::IDC_TARGET_IN_ARREARS, "滞納", 226, 84, 80, 12)
            .LText(-1, "印刷開始行：", 218, 104, 55, 12)
            .EditText(CAtenaCust::IDC_START_ROW, 275, 102, 25, 12)
            .LText(-1, "段目の", 302, 104, 28, 12)
            .EditText(CAtenaCust::IDC_START_COLUMN, 218, 120, 25, 12)
            .LText(-1, "列目のシールから", 246, 122, 80, 12)
            .LText(-1, "個数：", 218, 140, 30, 12)
            .EditText(CAtenaCust::IDC_COPIES, 250, 138, 25, 12)
            .LText(-1, "枚づつ", 278, 140, 30, 12)
            .ComboBox(CAtenaCust::IDC_ORDER, 218, 156, 80, 60)
            .DefPushButton(IDOK, "印刷開始", 210, 218, 50, 14)
            .PushButton(IDCANCEL, "キャンセル", 270, 218, 50, 14));
}

}  // namespace

// Further calls do nothing, and a call from another thread waits until the first registration has
// finished. It has to run before one of these dialogs is opened, as they are created by the ids
// registered here.
void RegisterPrintingDialogsResources() {
    static std::once_flag once;
    std::call_once(once, RegisterTemplates);
}
