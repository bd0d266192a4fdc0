#include "documents/engine/dialogs/DocAssign.h"

#include <vector>

#include "core/File.h"
#include "core/Paths.h"
#include "core/SafeFile.h"
#include "documents/engine/AssignList.h"
#include "documents/engine/DefinitionFile.h"
#include "documents/engine/dialogs/DocumentSession.h"
#include "documents/engine/dialogs/GridRows.h"
#include "gui/FileDialog.h"
#include "gui/Menu.h"
#include "model/AppServices.h"

namespace {

namespace {
void RegisterDocAssignTemplates() {
    [[maybe_unused]] const bool s_table = AfxRegisterDialogTemplate(
        CDialogTemplate(CDocAssign::IDD, "書類の割当表", 520, 280, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME)
            .LText(CDocAssign::IDC_NOTE, "変更したい行をダブルクリックまたは右クリックしてください。", 7, 9, 300, 10)
            .PushButton(CDocAssign::IDC_INIT, "割当初期化...", 385, 7, 65, 14)
            .DefPushButton(IDOK, "閉じる", 455, 7, 58, 14)
            .ListCtrl(CDocAssign::IDC_GRID, 7, 26, 506, 247, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED)
            .PushButton(CDocAssign::IDC_UP, "上", 0, 0, 1, 1)
            .PushButton(CDocAssign::IDC_DOWN, "下", 0, 0, 1, 1)
            .PushButton(CDocAssign::IDC_EDIT, "編", 0, 0, 1, 1)
            .PushButton(CDocAssign::IDC_DELETE, "削", 0, 0, 1, 1)
            .PushButton(CDocAssign::IDC_ADD, "追", 0, 0, 1, 1));
    [[maybe_unused]] const bool s_item = AfxRegisterDialogTemplate(
        CDialogTemplate(CGenItemDlg::IDD, "割当の詳細", 300, 130)
            .LText(-1, "画面：", 7, 9, 90, 10)
            .EditText(CGenItemDlg::IDC_SCREEN, 100, 7, 193, 12, ES_READONLY | ES_AUTOHSCROLL)
            .LText(-1, "ボタン名：", 7, 27, 90, 10)
            .EditText(CGenItemDlg::IDC_BUTTON, 100, 25, 193, 12)
            .LText(-1, "表示名：", 7, 45, 90, 10)
            .EditText(CGenItemDlg::IDC_NAME, 100, 43, 193, 12)
            .LText(-1, "割り当てられた書類名：", 7, 63, 90, 10)
            .EditText(CGenItemDlg::IDC_FILE, 100, 61, 145, 12)
            .PushButton(CGenItemDlg::IDC_BROWSE, "参照...", 248, 60, 45, 14)
            .LText(-1, "備考：", 7, 81, 90, 10)
            .EditText(CGenItemDlg::IDC_NOTE, 100, 79, 193, 12)
            .DefPushButton(IDOK, "OK", 180, 109, 55, 14)
            .PushButton(IDCANCEL, "キャンセル", 238, 109, 55, 14));
    [[maybe_unused]] const bool s_init = AfxRegisterDialogTemplate(
        CDialogTemplate(CInitAssign::IDD, "書類割当の初期化", 330, 64)
            .LText(CInitAssign::IDC_PROFESSION, "", 7, 11, 40, 10)
            .LText(-1, "の", 48, 11, 12, 10)
            .ComboBox(CInitAssign::IDC_REGION, 62, 8, 80, 120)
            .LText(-1, "用に初期化します。", 146, 11, 80, 10)
            .PushButton(CInitAssign::IDC_INIT, "初期化", 262, 7, 60, 14)
            .LText(-1, "初期化をする前に戻します。", 7, 37, 200, 10)
            .PushButton(CInitAssign::IDC_RESTORE, "戻す", 262, 33, 60, 14));
}
}  // namespace

const int kHiddenButtons[] = {CDocAssign::IDC_UP, CDocAssign::IDC_DOWN, CDocAssign::IDC_EDIT, CDocAssign::IDC_DELETE,
                              CDocAssign::IDC_ADD};

// Wide enough for the longest button and document names ("取引履歴開示要求書（個人）") at least;
// each column widens to its longest text, and the comment column takes what is left.
const UINT kPlaceTwips = 2000, kButtonTwips = 2700, kNameTwips = 2700, kFileTwips = 4500, kCommentTwips = 1000;
const UINT kColumnTwips[4] = {kPlaceTwips, kButtonTwips, kNameTwips, kFileTwips};

void FillDetail(CGenItemDlg& dlg, const CGenItem& g) {
    dlg.m_screen = g.screen;
    dlg.m_button = g.button;
    dlg.m_name = g.displayName;
    dlg.m_file = g.definitionFile;
    dlg.m_pattern = g.pattern;
    dlg.m_note = g.note;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDocAssign, CDialog)
ON_BN_CLICKED(CDocAssign::IDC_UP, &CDocAssign::OnUp)
ON_BN_CLICKED(CDocAssign::IDC_DOWN, &CDocAssign::OnDown)
ON_BN_CLICKED(CDocAssign::IDC_EDIT, &CDocAssign::OnEdit)
ON_BN_CLICKED(CDocAssign::IDC_DELETE, &CDocAssign::OnDelete)
ON_BN_CLICKED(CDocAssign::IDC_ADD, &CDocAssign::OnAdd)
ON_BN_CLICKED(CDocAssign::IDC_INIT, &CDocAssign::OnInit)
ON_COMMAND(IDC_FLXGRID_RCLICK, &CDocAssign::OnGridRightClick)
ON_NM_DBLCLK(CDocAssign::IDC_GRID, &CDocAssign::OnGridDblClk)
ON_WM_SIZE()
END_MESSAGE_MAP()

CDocAssign::CDocAssign(CDocumentSession& session, CWnd* parent)
    : CDialog(IDD, parent), m_session(session), m_list(session.assign) {
}

void CDocAssign::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GRID, m_grid);
}

BOOL CDocAssign::OnInitDialog() {
    CDialog::OnInitDialog();
    for (int id : kHiddenButtons) GetDlgItem(id)->ShowWindow(SW_HIDE);
    CRect note;
    GetDlgItem(IDC_NOTE)->GetWindowRect(&note);
    m_noteWidth = note.Width();
    m_grid.SetSelectionMode(1);
    SetGridHeader(m_grid, {{"場所", kPlaceTwips},
                           {"ボタン名", kButtonTwips},
                           {"名称", kNameTwips},
                           {"定義ファイル", kFileTwips},
                           {"コメント", kCommentTwips}});
    if (m_list.GetSize() == 0) {
        if (!m_list.Load()) m_list.SetDefaults();
        m_list.AddMissingDefaults();
    }
    FillRows();
    CRect r;
    GetClientRect(&r);
    OnSize(0, r.Width(), r.Height());
    return TRUE;
}

void CDocAssign::FillRows() {
    int selected = SelectedRow();
    m_grid.SetRedraw(FALSE);
    m_grid.SetRows(1);
    m_grid.SetRows(m_list.GetSize() + 1);
    for (int i = 0; i < m_list.GetSize(); ++i) {
        const CGenItem* g = m_list.GetAt(i);
        SetGridRow(m_grid, i + 1, {g->screen, g->button, g->displayName, g->definitionFile, g->note});
    }
    for (int c = 0; c < 4; ++c) m_grid.FitColumnToContent(c, (int)kColumnTwips[c]);
    FitCommentColumn();
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
    if (selected > m_list.GetSize()) selected = m_list.GetSize();
    SelectRow(selected);
}

int CDocAssign::SelectedRow() const {
    if (!m_grid.GetSafeHwnd()) return 0;
    for (int i = 0; i < m_grid.GetItemCount(); ++i)
        if (m_grid.GetItemState(i, LVIS_SELECTED)) return i + 1;
    return 0;
}

void CDocAssign::SelectRow(int row) {
    m_grid.SetItemState(-1, 0, LVIS_SELECTED);
    if (row >= 1 && row <= m_grid.GetItemCount()) {
        m_grid.SetItemState(row - 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_grid.EnsureVisible(row - 1, FALSE);
    }
    m_grid.SetSelRow(row);
}

void CDocAssign::Changed(int selectRow) {
    FillRows();
    SelectRow(selectRow);
    AppServices().dirtyMask |= CAssignList::kDirtyBit;
}

void CDocAssign::OnUp() {
    int row = SelectedRow();
    if (row < 2) return;
    m_list.Swap(row - 1, row - 2);
    Changed(row - 1);
}

void CDocAssign::OnDown() {
    int row = SelectedRow();
    if (row < 1 || row >= m_list.GetSize()) return;
    m_list.Swap(row - 1, row);
    Changed(row + 1);
}

void CDocAssign::OnEdit() {
    int row = SelectedRow();
    if (row < 1) return;
    CGenItem* g = m_list.GetAt(row - 1);
    CGenItemDlg dlg(m_session.host.templateFolder, this);
    FillDetail(dlg, *g);
    if (dlg.DoModal() != IDOK) return;
    g->screen = dlg.m_screen;
    g->button = dlg.m_button;
    g->displayName = dlg.m_name;
    g->definitionFile = dlg.m_file;
    g->pattern = dlg.m_pattern;
    g->note = dlg.m_note;
    Changed(row);
}

void CDocAssign::OnDelete() {
    int row = SelectedRow();
    if (row < 1) return;
    CString q = m_list.GetAt(row - 1)->definitionFile + "を削除してもよろしいですか";
    if (AfxMessageBox(q, MB_YESNO) != IDYES) return;
    m_list.RemoveAt(row - 1);
    Changed(row);
}

void CDocAssign::OnAdd() {
    int row = SelectedRow();
    if (row < 1) return;
    const CGenItem* g = m_list.GetAt(row - 1);
    CGenItemDlg dlg(m_session.host.templateFolder, this);
    FillDetail(dlg, *g);
    if (dlg.DoModal() != IDOK) return;
    m_list.InsertAt(row, new CGenItem(dlg.m_screen, dlg.m_button, dlg.m_name, dlg.m_file, dlg.m_pattern, 0, dlg.m_note));
    Changed(row + 1);
}

void CDocAssign::OnInit() {
    CInitAssign dlg(m_session, this);
    dlg.DoModal();
    FillRows();
}

void CDocAssign::OnGridRightClick() {
    SelectRow(m_grid.GetSelRow());
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, IDC_ADD, "追加");
    menu.AppendMenu(MF_STRING, IDC_DELETE, "削除");
    menu.AppendMenu(MF_STRING, IDC_UP, "上へ");
    menu.AppendMenu(MF_STRING, IDC_DOWN, "下へ");
    CPoint p = m_grid.GetClickPoint();
    m_grid.ClientToScreen(&p);
    UINT cmd = (UINT)menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, p.x, p.y, this);
    switch (cmd) {
        case IDC_ADD: OnAdd(); break;
        case IDC_DELETE: OnDelete(); break;
        case IDC_UP: OnUp(); break;
        case IDC_DOWN: OnDown(); break;
        default: break;
    }
}

void CDocAssign::OnGridDblClk(NMHDR*, LRESULT* result) {
    OnEdit();
    if (result) *result = 0;
}

void CDocAssign::OnSize(UINT, int cx, int cy) {
    if (!m_grid.GetSafeHwnd() || cx <= 0 || cy <= 0) return;
    CRect ok, init, grid;
    GetDlgItem(IDOK)->GetWindowRect(&ok);
    GetDlgItem(IDC_INIT)->GetWindowRect(&init);
    m_grid.GetWindowRect(&grid);
    ScreenToClient(&ok);
    ScreenToClient(&init);
    ScreenToClient(&grid);
    const int margin = 10;
    int okLeft = cx - margin - ok.Width();
    GetDlgItem(IDOK)->MoveWindow(okLeft, ok.top, ok.Width(), ok.Height());
    const int initLeft = okLeft - 6 - init.Width();
    GetDlgItem(IDC_INIT)->MoveWindow(initLeft, init.top, init.Width(), init.Height());
    // The note ends before the buttons of a narrowed table.
    if (CWnd* note = GetDlgItem(IDC_NOTE)) {
        CRect r;
        note->GetWindowRect(&r);
        ScreenToClient(&r);
        note->MoveWindow(r.left, r.top, std::max(10, std::min(m_noteWidth, initLeft - 6 - r.left)), r.Height());
    }
    int width = cx - margin - grid.left, height = cy - margin - grid.top;
    if (width < 50 || height < 30) return;
    m_grid.MoveWindow(grid.left, grid.top, width, height);
    FitCommentColumn();
}

void CDocAssign::FitCommentColumn() {
    // The list scrolls sideways rather than squeeze the comment below its least width.
    CRect client;
    m_grid.GetClientRect(&client);
    m_grid.FitLastColumn(client.Width(), (int)kCommentTwips);
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CGenItemDlg, CDialog)
ON_BN_CLICKED(CGenItemDlg::IDC_BROWSE, &CGenItemDlg::OnBrowse)
END_MESSAGE_MAP()

CGenItemDlg::CGenItemDlg(const CString& templateFolder, CWnd* parent)
    : CDialog(IDD, parent), m_templateFolder(templateFolder) {
}

void CGenItemDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SCREEN, m_screen);
    DDX_Text(pDX, IDC_BUTTON, m_button);
    DDX_Text(pDX, IDC_NAME, m_name);
    DDX_Text(pDX, IDC_FILE, m_file);
    DDX_Text(pDX, IDC_NOTE, m_note);
}

void CGenItemDlg::OnBrowse() {
    UpdateData(TRUE);
    CString filter = "推奨ファイル|" + m_pattern + "|定義ﾌｧｲﾙ|*.TXT|RTFファイル|*.RTF||";
    CFileDialog dlg(TRUE, nullptr, WithFolderSeparator(m_templateFolder) + m_pattern, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                    filter, this);
    if (dlg.DoModal() != IDOK) return;
    m_file = dlg.GetFileName();
    UpdateData(FALSE);
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CInitAssign, CDialog)
ON_BN_CLICKED(CInitAssign::IDC_INIT, &CInitAssign::OnInit)
ON_BN_CLICKED(CInitAssign::IDC_RESTORE, &CInitAssign::OnRestore)
END_MESSAGE_MAP()

CInitAssign::CInitAssign(CDocumentSession& session, CWnd* parent) : CDialog(IDD, parent), m_session(session) {
}

void CInitAssign::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_REGION, m_combo);
    DDX_Text(pDX, IDC_PROFESSION, m_profession);
    DDX_CBIndex(pDX, IDC_REGION, m_region);
}

BOOL CInitAssign::OnInitDialog() {
    m_session.RefreshHost();
    m_profession = m_session.host.profession;
    m_region = RegionIndexOfAddress(m_session.host.officeAddress);
    CDialog::OnInitDialog();
    m_combo.ResetContent();
    for (int r = 0; r < kRegionCount; ++r) m_combo.AddString(RegionName(r));
    m_combo.SetCurSel(m_region);
    GetDlgItem(IDC_RESTORE)->EnableWindow(PathExists(WithFolderSeparator(m_session.host.otherFolder) + "ASSIGN.BAK"));
    return TRUE;
}

void CInitAssign::Reload(const char* failureText) {
    CAssignList& list = m_session.assign;
    list.Clear();
    if (!list.Load()) {
        AfxMessageBox(failureText);
        list.SetDefaults();
    }
    list.AddMissingDefaults();
    AppServices().dirtyMask |= CAssignList::kDirtyBit;
    EndDialog(IDOK);
}

namespace {
// The whole of a backup file; false when it cannot be read.
bool ReadAssignBackup(const CString& path, std::vector<BYTE>& bytes) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return false;
    try {
        const ULONGLONG size = file.GetLength();
        if (size > 64u * 1024 * 1024) return false;
        bytes.resize((size_t)size);
        return file.Read(bytes.data(), (UINT)bytes.size()) == bytes.size();
    } catch (const CException&) {
        return false;
    }
}
}  // namespace

void CInitAssign::OnInit() {
    UpdateData(TRUE);
    // Without a region there is no default file to take: nothing is replaced.
    if (m_region < 0) {
        AfxMessageBox("地域を選択してください");
        return;
    }
    CString folder = WithFolderSeparator(m_session.host.otherFolder);
    CString list = folder + "ASSIGN.LST";
    const CString regional = folder + RegionalDefaultName(m_region, m_profession);
    // Without its file nothing is replaced, the backup included: the clerk is told and may choose
    // another region or close.
    if (!PathExists(regional)) {
        AfxMessageBox("初期化に使うファイル" + ShownPath(regional) + "が見つかりません。", MB_ICONEXCLAMATION);
        return;
    }
    // The backup is the list as the table shows it: changes not yet written (a row deleted, edited or
    // moved) are written first. When they cannot be, nothing is replaced (the save told why). An
    // unreadable ASSIGN.LST is never saved over: it goes to the backup as it is.
    CAssignList& assign = m_session.assign;
    if ((AppServices().dirtyMask & CAssignList::kDirtyBit) && !assign.m_fileDamaged && !assign.Save()) return;
    const CString bak = folder + "ASSIGN.BAK";
    // The earlier backup is the clerk's way back: it is given back when the list is not replaced.
    std::vector<BYTE> earlier;
    const bool hadBackup = PathExists(bak) && ReadAssignBackup(bak, earlier);
    const bool backedUp = PathExists(list) && CopyFile(list, bak, FALSE);
    if (!CopyFile(regional, list, FALSE)) {
        if (backedUp) {
            try {
                if (hadBackup) ReplaceFileContents(bak, earlier.data(), earlier.size());
                else CFile::Remove(bak);
            } catch (const CException&) {
            }
        }
        AfxMessageBox("初期化に使うファイル" + ShownPath(regional) + "を" + ShownPath(list) + "に複写できませんでした。",
                      MB_ICONEXCLAMATION);
        return;
    }
    Reload("書類の割当設定ファイルASSIGN.LSTが読めませんでした。");
}

void CInitAssign::OnRestore() {
    CString folder = WithFolderSeparator(m_session.host.otherFolder);
    if (PathExists(folder + "ASSIGN.BAK")) CopyFile(folder + "ASSIGN.BAK", folder + "ASSIGN.LST", FALSE);
    Reload("復活後の書類の割当設定ファイルASSIGN.LSTが読めませんでした。");
}

// ---------------------------------------------------------------------------------------------

void ShowDocumentAssignment(CDocumentSession& session, CWnd* parent) {
    session.RefreshHost();
    CDocAssign dlg(session, parent);
    dlg.DoModal();
    if (AppServices().dirtyMask & CAssignList::kDirtyBit) session.assign.Save();
}

void RegisterDocAssignResources() { RegisterDocAssignTemplates(); }
