/*
 * Lets the user choose the document to make for a screen button and edit that button's choices in
 * place. RunSelectDoc copies a request into the dialog, runs it, copies the outcome back and saves
 * what changed. The lines live in two parallel arrays, the shown names and their positions in the
 * session's assignment list; positions go stale when that list changes, so adding and deleting
 * collect both again. Deleting a line or editing a definition only marks the shared dirty bit and
 * leaves the saving to RunSelectDoc, while a button rename is refreshed at once.
 */
#include "documents/engine/dialogs/SelectDoc.h"

#include "core/File.h"
#include "documents/engine/DefinitionFile.h"
#include "documents/engine/dialogs/DocumentSession.h"
#include "documents/engine/dialogs/EditDefFile.h"
#include "documents/engine/dialogs/SearchDoc.h"
#include "gui/Menu.h"
#include "model/AppServices.h"

namespace {

namespace {
// The static locals are initialised on the first call only, so calling this again does not
// register a template twice.
void RegisterSelectDocTemplates() {
    [[maybe_unused]] const bool s_select = AfxRegisterDialogTemplate(
        CDialogTemplate(CSelectDoc::IDD, "書類の選択", 300, 200)
            .LText(-1, "作成する書類を選択してください：", 7, 7, 200, 10)
            .ListBox(CSelectDoc::IDC_LIST, 7, 20, 210, 130, LBS_NOTIFY | WS_VSCROLL)
            .DefPushButton(IDOK, "OK", 225, 20, 55, 14)
            .PushButton(CSelectDoc::IDC_MORE, "↓", 281, 20, 12, 14)
            .PushButton(IDCANCEL, "キャンセル", 225, 38, 68, 14)
            .PushButton(CSelectDoc::IDC_NEW, "新規登録...", 225, 62, 68, 14)
            .PushButton(CSelectDoc::IDC_TEMPLATE, "雛型を修正...", 225, 80, 68, 14)
            .PushButton(CSelectDoc::IDC_DEFINITION, "定義ﾌｧｲﾙ修正", 225, 98, 68, 14)
            .PushButton(CSelectDoc::IDC_RENAME, "ボタン名を変更...", 225, 116, 68, 14)
            .PushButton(CSelectDoc::IDC_DELETE, "削除...", 225, 134, 68, 14)
            .CheckBox(CSelectDoc::IDC_PICK_SINGLE, "登録されている書類がひとつの場合は、この画面を出さない。", 7, 156, 286,
                      12)
            .LText(-1, "（表示したい場合は、CTRLキーを押しながらボタンをクリックします。）", 17, 170, 276, 10)
            .PushButton(CSelectDoc::IDC_RESEARCH, "R", 285, 184, 8, 10));
    [[maybe_unused]] const bool s_rename = AfxRegisterDialogTemplate(
        CDialogTemplate(CRenameButtonName::IDD, "ボタン名の変更", 240, 92)
            .LText(-1, "元のボタン名：", 7, 9, 60, 10)
            .EditText(CRenameButtonName::IDC_FORMER, 70, 7, 163, 12, ES_READONLY | ES_AUTOHSCROLL)
            .LText(-1, "新しいボタン名：", 7, 27, 60, 10)
            .EditText(CRenameButtonName::IDC_CAPTION, 70, 25, 163, 12)
            .LText(-1, "※ 書類を作成するためのボタン名を好きな名称に変更できます。わかりやすい名前を指定してください。", 7,
                   43, 226, 20)
            .DefPushButton(IDOK, "OK", 120, 71, 55, 14)
            .PushButton(IDCANCEL, "キャンセル", 178, 71, 55, 14));
}
}  // namespace

std::vector<CString> Titles(const CString& titles) { return SplitBars(titles); }
}  // namespace

// A double click on a line runs the inherited OnOK, as the OK button does. The hidden button and
// the menu command share OnResearch, so both end the dialog with the same code.
BEGIN_MESSAGE_MAP(CSelectDoc, CDialog)
ON_BN_CLICKED(CSelectDoc::IDC_NEW, &CSelectDoc::OnNew)
ON_BN_CLICKED(CSelectDoc::IDC_TEMPLATE, &CSelectDoc::OnTemplate)
ON_BN_CLICKED(CSelectDoc::IDC_DEFINITION, &CSelectDoc::OnDefinition)
ON_BN_CLICKED(CSelectDoc::IDC_RENAME, &CSelectDoc::OnRename)
ON_BN_CLICKED(CSelectDoc::IDC_DELETE, &CSelectDoc::OnDelete)
ON_BN_CLICKED(CSelectDoc::IDC_MORE, &CSelectDoc::OnMore)
ON_BN_CLICKED(CSelectDoc::IDC_RESEARCH, &CSelectDoc::OnResearch)
ON_COMMAND(CSelectDoc::ID_RESEARCH_OPEN, &CSelectDoc::OnResearch)
ON_LBN_DBLCLK(CSelectDoc::IDC_LIST, &CSelectDoc::OnOK)
END_MESSAGE_MAP()

CSelectDoc::CSelectDoc(CDocumentSession& session, CWnd* parent) : CDialog(IDD, parent), m_session(session) {
}

// Reading back sets m_selected to the current line, or -1 when none is selected. Between two
// exchanges m_selected can lag behind the list box.
void CSelectDoc::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_list);
    DDX_LBIndex(pDX, IDC_LIST, m_selected);
    DDX_Check(pDX, IDC_PICK_SINGLE, m_pickSingle);
}

// The base call comes first because it runs the exchange that attaches m_list, which FillList
// needs.
BOOL CSelectDoc::OnInitDialog() {
    CDialog::OnInitDialog();
    // A rename is stored under the dialog and control ids, so without both there is no key for it.
    GetDlgItem(IDC_RENAME)->EnableWindow(m_dialogId != 0 && m_controlId != 0);
    GetDlgItem(IDC_RESEARCH)->ShowWindow(SW_HIDE);
    m_session.assign.EnsureLoaded();
    FillList();
    // The loop does not stop at a match, so of several names containing m_preselect the last is
    // picked; without a match it is the first line. An empty list gets -1, no selection.
    int pick = 0;
    if (!m_preselect.IsEmpty())
        for (INT_PTR i = 0; i < m_names.GetSize(); ++i)
            if (m_names[i].Find(m_preselect) >= 0) pick = (int)i;
    m_list.SetCurSel(m_names.GetSize() ? pick : -1);
    return TRUE;
}

// Both arrays are taken together, since line i of m_names belongs to entry i of m_positions. The
// list box keeps its old lines until FillList runs.
void CSelectDoc::CollectLines() {
    CAssignList& assign = m_session.assign;
    assign.CollectForButton(m_screen, m_titles);
    m_names.Copy(assign.m_collectedNames);
    m_positions = assign.m_collectedPositions;
}

// Works from m_selected and not from the list box, so RunSelectDoc can call it after the window is
// gone. The name comparison catches a position that now points at another record.
const CGenItem* CSelectDoc::Chosen() const {
    const int line = m_selected;
    if (line < 0 || line >= (int)m_positions.size() || line >= m_names.GetSize()) return nullptr;
    const int pos = m_positions[(size_t)line];
    if (pos < 0 || pos >= m_session.assign.GetSize()) return nullptr;
    const CGenItem* g = m_session.assign.GetAt(pos);
    return g->displayName == m_names[line] ? g : nullptr;
}

void CSelectDoc::FillList() {
    m_list.ResetContent();
    for (INT_PTR i = 0; i < m_names.GetSize(); ++i) m_list.AddString(m_names[i]);
}

// Takes the controls back even on cancel, so that RunSelectDoc can return the state of the check
// box. m_selected is updated too, so a caller must go by the end code and not by a non-null chosen
// record.
void CSelectDoc::OnCancel() {
    UpdateData(TRUE);
    EndDialog(IDCANCEL);
}

// Ends with its own code instead of IDOK, so the caller can tell opening with a new search from a
// plain open.
void CSelectDoc::OnResearch() {
    if (!UpdateData(TRUE)) return;
    EndDialog(ID_RESEARCH_OPEN);
}

void CSelectDoc::OnMore() {
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, ID_RESEARCH_OPEN, "置換文字列を再検索して開く");
    CRect r;
    GetDlgItem(IDOK)->GetWindowRect(&r);
    // TPM_RETURNCMD makes the menu return the chosen id, or 0 when dismissed, instead of sending a
    // command, so OnResearch is called by hand.
    UINT cmd = (UINT)menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, r.left, r.bottom, this);
    if (cmd == ID_RESEARCH_OPEN) OnResearch();
}

// Asks the list box for the line, because m_selected is current only after an exchange.
int CSelectDoc::SelectedPosition(const char* noSelectionText) {
    int line = m_list.GetCurSel();
    if (line < 0) {
        AfxMessageBox(noSelectionText);
        return -1;
    }
    int pos = line < (int)m_positions.size() ? m_positions[(size_t)line] : -1;
    // A position kept from before a change of the list is checked against the record it named.
    if (pos < 0 || pos >= m_session.assign.GetSize() || m_session.assign.GetAt(pos)->displayName != m_names[line]) {
        AfxMessageBox("見つかりません");
        return -1;
    }
    return pos;
}

void CSelectDoc::OnNew() {
    CSearchDoc search(m_session, this);
    search.m_screen = m_screen;
    search.m_titles = m_titles;
    search.m_patterns = m_patterns;
    INT_PTR code = search.DoModal();
    // The search ends with IDC_DOWNLOAD after a download; that refills the lines just as IDOK
    // does, while other codes leave them alone.
    if (code != IDOK && code != CSearchDoc::IDC_DOWNLOAD) return;
    // The new assignment may sit inside the list: every line is taken again, in the list's order.
    CollectLines();
    FillList();
    m_changed = TRUE;
    // The new line is found by its record's address, as two assignments can share a name.
    if (code == IDOK && search.m_resultItem)
        for (size_t i = 0; i < m_positions.size(); ++i)
            if (m_session.assign.GetAt(m_positions[i]) == search.m_resultItem) m_list.SetCurSel((int)i);
}

void CSelectDoc::OnTemplate() {
    int pos = SelectedPosition("雛型を修正したい書類を選択してください");
    if (pos < 0) return;
    CString folder = m_session.host.templateFolder;
    CString path;
    CDefinitionText text;
    if (!TemplateFilePath(folder, m_session.assign.GetAt(pos)->definitionFile, path) ||
        !ReadDefinitionText(path, text)) {
        AfxMessageBox("定義ファイルが開けません");
        return;
    }
    // Only a template of the template folder is handed to the desktop, never another kind of file.
    CString templatePath;
    // The part after the last dot: for jinin.rtf ReverseFind gives 5 and Mid(6) gives rtf.
    CString ext = text.header.templateName.Mid(text.header.templateName.ReverseFind('.') + 1);
    bool isTemplate = ext.CompareNoCase("rtf") == 0 || ext.CompareNoCase("docx") == 0 ||
                      ext.CompareNoCase("xlsx") == 0 || ext.CompareNoCase("xlsm") == 0;
    if (!isTemplate || !TemplateFilePath(folder, text.header.templateName, templatePath)) {
        AfxMessageBox("定義ファイルが開けません");
        return;
    }
    // Follows ShellExecute, where 32 or less is an error. Without an opener the code is 31, its
    // value for a file type with no associated program, so the failure is still reported.
    int code = m_session.host.shellExecute ? m_session.host.shellExecute(templatePath, false) : 31;
    if (code <= 32) CReplaceDoc::ShowShellExecuteError(code);
}

void CSelectDoc::OnDefinition() {
    int line = m_list.GetCurSel();
    int pos = SelectedPosition("雛型を修正したい書類を選択してください");
    if (pos < 0) return;
    CString name;
    if (!EditDefinitionFile(m_session, pos, name)) return;
    // The edit leaves the assignment at its position, so only the name is replaced and m_positions
    // stays valid. FillList empties the list box, hence the selection is set again from the saved
    // line.
    m_names.SetAt(line, name);
    FillList();
    m_list.SetCurSel(line);
}

void CSelectDoc::OnRename() {
    if (m_dialogId == 0) return;
    CButtonNameList& list = m_session.buttons;
    list.Refresh();
    CButtonName* record = list.Find(m_dialogId, m_controlId);
    CRenameButtonName dlg(this);
    // Without a record the first title serves as the former name: for 辞任通知|辞任 that is 辞任通知.
    dlg.m_former = record ? record->formerCaption : Titles(m_titles)[0];
    dlg.m_caption = record ? record->caption : dlg.m_former;
    if (dlg.DoModal() != IDOK) return;
    list.Rename(m_dialogId, m_controlId, m_titles, dlg.m_caption);
    // Saved at once, so that the page and the other PCs show the caption at their next refresh.
    list.Refresh();
    m_changed = TRUE;
}

// When the line no longer names its record nothing is removed, but the lines are still collected
// again and so match the list.
void CSelectDoc::OnDelete() {
    int line = m_list.GetCurSel();
    if (line < 0) {
        AfxMessageBox("削除したい文書名を選択してください");
        return;
    }
    CString q;
    q.Format("書類[%s]を候補から削除してもよろしいですか？", (const char*)m_names[line]);
    if (AfxMessageBox(q, MB_YESNO) != IDYES) return;
    CAssignList& assign = m_session.assign;
    // Chosen reads m_selected, which may still hold the line of the last exchange.
    m_selected = line;
    // The line's own assignment; another of the same name under another title stays.
    if (const CGenItem* g = Chosen()) {
        for (int i = 0; i < assign.GetSize(); ++i)
            if (assign.GetAt(i) == g) {
                assign.RemoveAt(i);
                break;
            }
        AppServices().dirtyMask |= CAssignList::kDirtyBit;
    }
    // The positions after the removed one moved up.
    CollectLines();
    m_changed = TRUE;
    FillList();
}

// The request's names and positions must run in the same order, as one line number is looked up in
// both.
int RunSelectDoc(CDocumentSession& session, CSelectDocRequest& request) {
    CSelectDoc dlg(session, session.mainWindow);
    dlg.m_names.Copy(request.names);
    dlg.m_positions = request.positions;
    dlg.m_screen = request.screen;
    dlg.m_titles = request.titles;
    dlg.m_patterns = request.patterns;
    dlg.m_dialogId = (short)request.dialogId;
    dlg.m_controlId = (short)request.controlId;
    dlg.m_pickSingle = request.pickSingle ? 1 : 0;
    dlg.m_selected = request.selected;
    int code = (int)dlg.DoModal();
    request.selected = dlg.m_selected;
    request.chosen = dlg.Chosen();
    request.changed = dlg.m_changed;
    request.pickSingle = dlg.m_pickSingle ? TRUE : FALSE;
    // Changes made in the choice reach their files at once, as other PCs read them.
    if (AppServices().dirtyMask & CAssignList::kDirtyBit) session.assign.Save();
    if (session.buttons.m_dirty) session.buttons.Refresh();
    return code;
}

// ---------------------------------------------------------------------------------------------

CRenameButtonName::CRenameButtonName(CWnd* parent) : CDialog(IDD, parent) {}

void CRenameButtonName::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FORMER, m_former);
    DDX_Text(pDX, IDC_CAPTION, m_caption);
}

// ---------------------------------------------------------------------------------------------

bool EditDefinitionFile(CDocumentSession& session, int assignment, CString& documentName) {
    // A false return leaves both the assignment and documentName untouched.
    CAssignList& list = session.assign;
    if (assignment < 0 || assignment >= list.GetSize()) return false;
    CGenItem* g = list.GetAt(assignment);
    CString path;
    if (!TemplateFilePath(session.host.templateFolder, g->definitionFile, path)) {
        AfxMessageBox("定義ファイルが開けません");
        return false;
    }
    CDefinitionText text;
    // A file that cannot be read is no error here: the edit starts from a fresh text made for the
    // assignment, and OK writes it to the same path.
    if (!ReadDefinitionText(path, text)) text = NewDefinitionText(list, assignment, session.host.templateFolder);
    CEditDefFile dlg;
    dlg.m_definitionFile = g->definitionFile;
    dlg.SetFrom(text);
    if (dlg.DoModal() != IDOK) return false;
    dlg.StoreInto(text);
    if (!WriteDefinitionText(path, text)) {
        AfxMessageBox("定義ファイルが保存用に開けません。");
        return false;
    }
    // The record takes the new name only after the file was written, so the list does not show a
    // name that the file lacks.
    g->displayName = text.header.documentName;
    AppServices().dirtyMask |= CAssignList::kDirtyBit;
    documentName = text.header.documentName;
    return true;
}

void RegisterSelectDocResources() { RegisterSelectDocTemplates(); }
