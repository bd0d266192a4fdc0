#include "documents/engine/dialogs/MenuEtc.h"

#include <algorithm>
#include <cerrno>

#include "common/EraDate.h"
#include "common/PathUtil.h"
#include "controls/InputEdits.h"
#include "controls/ProgressWnd.h"
#include "controls/Prompts.h"
#include "core/DesktopOpen.h"
#include "core/File.h"
#include "documents/engine/DocFolder.h"
#include "documents/engine/dialogs/DocumentSession.h"
#include "documents/engine/dialogs/GridRows.h"
#include "documents/engine/dialogs/SearchDoc.h"
#include "gui/FileDialog.h"
#include "gui/Menu.h"
#include "gui/WinApp.h"
#include "model/Cust.h"

namespace {

namespace {
void RegisterMenuEtcTemplates() {
    [[maybe_unused]] const bool s_host = AfxRegisterDialogTemplate(
        CDialogTemplate(CMenuEtc::IDD, "その他", 560, 320, WS_CHILD)
            .TabCtrl(CMenuEtc::IDC_TAB, 0, 0, 560, 320)
            .Add(CtlKind::Static, CMenuEtc::IDC_FRAME, "", 0, 4, 18, 552, 298));
    [[maybe_unused]] const bool s_doc = AfxRegisterDialogTemplate(
        CDialogTemplate(CMenuEtcDoc::IDD, "その他の書類", 552, 298, WS_CHILD)
            .LText(-1, "書類の分野：", 7, 7, 120, 10)
            .ListBox(CMenuEtcDoc::IDC_CATEGORIES, 7, 19, 150, 240, LBS_NOTIFY | WS_VSCROLL)
            .LText(-1, "書類：", 165, 7, 120, 10)
            .ListBox(CMenuEtcDoc::IDC_DOCUMENTS, 165, 19, 300, 240, LBS_NOTIFY | WS_VSCROLL)
            .PushButton(CMenuEtcDoc::IDC_CREATE, "作成...", 475, 19, 70, 16)
            .PushButton(CMenuEtcDoc::IDC_DOWNLOAD, "ダウンロード...", 475, 41, 70, 16)
            .EditText(CMenuEtcDoc::IDC_STATUS, 7, 266, 538, 24, ES_MULTILINE | ES_READONLY));
    [[maybe_unused]] const bool s_filter = AfxRegisterDialogTemplate(
        CDialogTemplate(CMenuEtcFilter::IDD, "以前作成した文書", 552, 298, WS_CHILD)
            .PushButton(CMenuEtcFilter::IDC_OPEN, "開く...", 7, 7, 50, 14)
            .PushButton(CMenuEtcFilter::IDC_DELETE, "削除...", 60, 7, 50, 14)
            .PushButton(CMenuEtcFilter::IDC_ADD, "追加...", 113, 7, 50, 14)
            .PushButton(CMenuEtcFilter::IDC_EXPLORE, "書類保存用フォルダを開く", 170, 7, 100, 14)
            .PushButton(CMenuEtcFilter::IDC_SYNC, "フォルダの状態に合わせる", 273, 7, 100, 14)
            .PushButton(CMenuEtcFilter::IDC_REFRESH, "再表示", 380, 7, 50, 14)
            .PushButton(CMenuEtcFilter::IDC_SETTING, "設定", 433, 7, 50, 14)
            .PushButton(CMenuEtcFilter::IDC_NOTE, "U", 540, 7, 1, 1)  // hidden: its command is in the pop-up menu
            .ListCtrl(CMenuEtcFilter::IDC_GRID, 7, 26, 538, 265, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED));
    [[maybe_unused]] const bool s_folder = AfxRegisterDialogTemplate(
        CDialogTemplate(CUserDocFolderDlg::IDD, "この債務者の書類を保存するフォルダ名の設定", 260, 70)
            .LText(-1, "現在利用中のフォルダ名：", 7, 9, 95, 10)
            .EditText(CUserDocFolderDlg::IDC_CURRENT, 105, 7, 148, 12, ES_READONLY | ES_AUTOHSCROLL)
            .LText(-1, "新しいフォルダ名：", 7, 27, 95, 10)
            .EditText(CUserDocFolderDlg::IDC_NEW, 105, 25, 148, 12)
            .DefPushButton(IDOK, "OK", 140, 49, 55, 14)
            .PushButton(IDCANCEL, "キャンセル", 198, 49, 55, 14));
}
}  // namespace

// The system's reason a folder could not be renamed, in the user's words.
const char* RenameErrorText(int err) {
    switch (err) {
        case EEXIST:
        case ENOTEMPTY: return "同じ名前のファイルまたはフォルダが既に存在します。";
        case ENOENT: return "指定されたフォルダが見つかりません。";
        case EACCES:
        case EPERM: return "アクセスが拒否されました。";
        case EBUSY: return "フォルダは別のプロセスで使用中です。";
        case EINVAL: return "フォルダ名が正しくありません。";
        default: return "フォルダ名を変更できませんでした。";
    }
}

bool IsFunctionKey(const MSG* msg) {
    return msg && msg->message == WM_KEYDOWN && msg->wParam >= VK_F1 && msg->wParam <= VK_F8;
}

void MoveControl(CWnd* parent, int id, int x, int y, int cx, int cy) {
    if (CWnd* w = parent->GetDlgItem(id)) w->MoveWindow(x, y, cx, cy);
}

CRect ControlRect(CWnd* parent, int id) {
    CRect r;
    if (CWnd* w = parent->GetDlgItem(id)) {
        w->GetWindowRect(&r);
        parent->ScreenToClient(&r);
    }
    return r;
}
}  // namespace

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMenuEtc, CDialog)
ON_NOTIFY(TCN_SELCHANGE, CMenuEtc::IDC_TAB, &CMenuEtc::OnTabChange)
ON_WM_SIZE()
END_MESSAGE_MAP()

CMenuEtc::CMenuEtc(IWorkflowMenu& menu, CDocumentSession& session)
    : CDialog(IDD, menu.MenuWindow()), m_menu(menu), m_session(session) {
}

CMenuEtc::~CMenuEtc() {
    if (m_page && m_page->GetSafeHwnd()) m_page->DestroyWindow();
}

void CMenuEtc::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TAB, m_tabs);
}

BOOL CMenuEtc::OnInitDialog() {
    CDialog::OnInitDialog();
    m_cust = m_menu.GetCase();
    m_session.RefreshHost();
    int requested = 0;
    if (m_menu.HasOpenAtRequest() && m_menu.IsInitialising()) requested = m_menu.OpenAtTab() == 1 ? 1 : 0;
    m_tabs.InsertItem(0, "以前作成した文書");
    m_tabs.InsertItem(1, "その他の書類");
    GetDlgItem(IDC_FRAME)->ShowWindow(SW_HIDE);
    m_tab = -1;
    m_tabs.SetCurSel(requested);
    ShowTab(requested);
    return TRUE;
}

void CMenuEtc::ShowTab(int tab) {
    if (tab == m_tab && m_page) return;
    if (m_page) {
        if (m_page->GetSafeHwnd()) m_page->DestroyWindow();
        m_page.reset();
    }
    m_tab = tab;
    if (tab == 0) m_page = std::make_unique<CMenuEtcFilter>(this, m_cust);
    else m_page = std::make_unique<CMenuEtcDoc>(this, m_cust);
    m_page->Create(m_pageIds[tab], this);
    PlacePage();
    m_page->ShowWindow(SW_SHOW);
}

void CMenuEtc::PlacePage() {
    if (!m_page || !m_page->GetSafeHwnd()) return;
    CRect frame = ControlRect(this, IDC_FRAME);
    m_page->MoveWindow(&frame);
}

void CMenuEtc::OnTabChange(NMHDR*, LRESULT* result) {
    int tab = m_tabs.GetCurSel();
    if (tab == 0 || tab == 1) ShowTab(tab);
    if (result) *result = 0;
}

void CMenuEtc::OnSize(UINT, int cx, int cy) {
    if (!m_tabs.GetSafeHwnd() || cx <= 0 || cy <= 0) return;
    m_tabs.MoveWindow(0, 0, cx, cy);
    CRect inner(0, 0, cx, cy);
    m_tabs.AdjustRect(FALSE, &inner);
    GetDlgItem(IDC_FRAME)->MoveWindow(&inner);
    PlacePage();
}

BOOL CMenuEtc::HandleKey(MSG* msg) { return IsFunctionKey(msg) ? m_menu.HandleFunctionKey(msg) : FALSE; }

BOOL CMenuEtc::PreTranslateMessage(MSG* msg) {
    if (HandleKey(msg)) return TRUE;
    return CDialog::PreTranslateMessage(msg);
}

BOOL CMenuEtcPage::PreTranslateMessage(MSG* msg) {
    if (m_host && m_host->HandleKey(msg)) return TRUE;
    return CDialog::PreTranslateMessage(msg);
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMenuEtcDoc, CMenuEtcPage)
ON_LBN_SELCHANGE(CMenuEtcDoc::IDC_CATEGORIES, &CMenuEtcDoc::OnCategory)
ON_LBN_SELCHANGE(CMenuEtcDoc::IDC_DOCUMENTS, &CMenuEtcDoc::OnDocument)
ON_LBN_DBLCLK(CMenuEtcDoc::IDC_DOCUMENTS, &CMenuEtcDoc::OnCreate)
ON_BN_CLICKED(CMenuEtcDoc::IDC_CREATE, &CMenuEtcDoc::OnCreate)
ON_BN_CLICKED(CMenuEtcDoc::IDC_DOWNLOAD, &CMenuEtcDoc::OnDownloadTemplates)
ON_WM_SIZE()
END_MESSAGE_MAP()

CMenuEtcDoc::CMenuEtcDoc(CMenuEtc* host, CCust* cust) : CMenuEtcPage(IDD, host), m_cust(cust) {}

CMenuEtcDoc::~CMenuEtcDoc() { DeleteCategories(m_categories); }

void CMenuEtcDoc::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CATEGORIES, m_categoryList);
    DDX_Control(pDX, IDC_DOCUMENTS, m_documentList);
    DDX_Text(pDX, IDC_STATUS, m_status);
}

BOOL CMenuEtcDoc::OnInitDialog() {
    CDialog::OnInitDialog();
    LoadTemplates();
    return TRUE;
}

void CMenuEtcDoc::LoadTemplates() {
    CWaitCursor wait;
    DeleteCategories(m_categories);
    {
        // Every template is read (a large or far folder takes a while): the case window waits. A
        // part of the list would leave documents out unsaid, so the scan runs to its end.
        CProgressWnd progress(GetTopLevelParent(), "書式を読み込んでいます...", 0, false);
        progress.Step(0);
        m_categories = ScanTemplateCategories(m_host->Session().host.templateFolder,
                                              [&progress](int done, int total) { progress.Step(done, total); });
    }
    m_categoryList.ResetContent();
    for (const CDocMain* m : m_categories) m_categoryList.AddString(m->name);
    m_documentList.ResetContent();
    m_status = "書類の分野を選択してください";
    SetDlgItemText(IDC_STATUS, m_status);
    GetDlgItem(IDC_CREATE)->EnableWindow(FALSE);
    ApplyButtonCaptions(m_host->Session().buttons, *this, IDD);
}

void CMenuEtcDoc::OnCategory() {
    int c = m_categoryList.GetCurSel();
    m_documentList.ResetContent();
    if (c >= 0 && c < (int)m_categories.size())
        for (const CDocSub* d : m_categories[(size_t)c]->documents) m_documentList.AddString(d->documentName);
    GetDlgItem(IDC_CREATE)->EnableWindow(FALSE);
    m_status = "右側の一覧から作成する書類を選択してください";
    SetDlgItemText(IDC_STATUS, m_status);
}

void CMenuEtcDoc::OnDocument() {
    int c = m_categoryList.GetCurSel(), d = m_documentList.GetCurSel();
    if (c < 0 || c >= (int)m_categories.size() || d < 0 || d >= (int)m_categories[(size_t)c]->documents.size()) return;
    m_status = m_categories[(size_t)c]->documents[(size_t)d]->description;
    SetDlgItemText(IDC_STATUS, m_status);
    GetDlgItem(IDC_CREATE)->EnableWindow(TRUE);
}

void CMenuEtcDoc::OnCreate() {
    int c = m_categoryList.GetCurSel(), d = m_documentList.GetCurSel();
    if (c < 0 || c >= (int)m_categories.size() || d < 0 || d >= (int)m_categories[(size_t)c]->documents.size()) return;
    CDocumentSession& session = m_host->Session();
    session.RefreshHost();
    CreateOtherDocument(session.engine, m_cust, *m_categories[(size_t)c]->documents[(size_t)d]);
}

void CMenuEtcDoc::OnDownloadTemplates() {
    CDocumentSession& session = m_host->Session();
    std::vector<CKouho*> rows;
    if (!FetchCatalogue(session, this, rows)) return;
    CDownloadable dlg(session, this);
    dlg.m_arrItems = rows;
    dlg.m_strScreenFilter = "闘う書式";
    dlg.m_strButtonFilter.Empty();
    if (dlg.DoModal() != IDOK || dlg.m_nSelected <= 0) return;
    bool ok;
    {
        CCatalogueProgress progress(this);
        ok = DownloadCatalogueFiles(session, dlg.m_arrItems, dlg.m_arrSelected, &progress);
        if (ok) session.assign.InstallUdcFiles("闘う書式", "");
    }
    if (ok) LoadTemplates();
}

void CMenuEtcDoc::OnSize(UINT, int cx, int cy) {
    if (!m_documentList.GetSafeHwnd() || cx <= 0 || cy <= 0) return;
    CRect cat = ControlRect(this, IDC_CATEGORIES), doc = ControlRect(this, IDC_DOCUMENTS),
          create = ControlRect(this, IDC_CREATE), down = ControlRect(this, IDC_DOWNLOAD),
          status = ControlRect(this, IDC_STATUS);
    const int margin = 10;
    int statusTop = cy - margin - status.Height();
    MoveControl(this, IDC_STATUS, status.left, statusTop, cx - margin - status.left, status.Height());
    int listBottom = statusTop - 8;
    MoveControl(this, IDC_CATEGORIES, cat.left, cat.top, cat.Width(), listBottom - cat.top);
    int buttonLeft = cx - margin - create.Width();
    MoveControl(this, IDC_CREATE, buttonLeft, create.top, create.Width(), create.Height());
    MoveControl(this, IDC_DOWNLOAD, buttonLeft, down.top, down.Width(), down.Height());
    MoveControl(this, IDC_DOCUMENTS, doc.left, doc.top, buttonLeft - 8 - doc.left, listBottom - doc.top);
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMenuEtcFilter, CMenuEtcPage)
ON_BN_CLICKED(CMenuEtcFilter::IDC_OPEN, &CMenuEtcFilter::OnOpen)
ON_BN_CLICKED(CMenuEtcFilter::IDC_DELETE, &CMenuEtcFilter::OnDelete)
ON_BN_CLICKED(CMenuEtcFilter::IDC_EXPLORE, &CMenuEtcFilter::OnExplore)
ON_BN_CLICKED(CMenuEtcFilter::IDC_SYNC, &CMenuEtcFilter::OnSync)
ON_BN_CLICKED(CMenuEtcFilter::IDC_REFRESH, &CMenuEtcFilter::FillList)
ON_BN_CLICKED(CMenuEtcFilter::IDC_SETTING, &CMenuEtcFilter::OnSetting)
ON_BN_CLICKED(CMenuEtcFilter::IDC_ADD, &CMenuEtcFilter::OnAdd)
ON_BN_CLICKED(CMenuEtcFilter::IDC_NOTE, &CMenuEtcFilter::OnNote)
ON_COMMAND(IDC_FLXGRID_RCLICK, &CMenuEtcFilter::OnRightClick)
ON_COMMAND(IDC_FLXGRID_HEADER, &CMenuEtcFilter::OnHeaderClick)
ON_NM_DBLCLK(CMenuEtcFilter::IDC_GRID, &CMenuEtcFilter::OnDblClk)
ON_WM_SIZE()
END_MESSAGE_MAP()

CMenuEtcFilter::CMenuEtcFilter(CMenuEtc* host, CCust* cust) : CMenuEtcPage(IDD, host), m_cust(cust) {
}

void CMenuEtcFilter::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GRID, m_grid);
}

BOOL CMenuEtcFilter::OnInitDialog() {
    CDialog::OnInitDialog();
    GetDlgItem(IDC_NOTE)->ShowWindow(SW_HIDE);
    m_grid.SetBkColor(RGB(128, 128, 128));
    m_grid.SetSelectionMode(1);
    m_grid.SetMultiSelect(1);
    SetGridHeader(m_grid, {{"作成日", 1605}, {"書類の名称", 2115}, {"ファイル名", 2940}, {"備考", 1000}},
                  RGB(255, 192, 255));
    FillList();
    return TRUE;
}

CString CMenuEtcFilter::Folder() const {
    return m_cust ? m_host->Session().engine.GetDebtorDocFolder(m_cust) : CString();
}

CBunsho* CMenuEtcFilter::RecordOfRow(int row) const {
    if (!m_cust) return nullptr;
    INT_PTR n = m_cust->documentsMade.GetSize();
    INT_PTR i = n - row;
    return row >= 1 && i >= 0 && i < n ? m_cust->documentsMade[i] : nullptr;
}

std::vector<int> CMenuEtcFilter::SelectedRows() const {
    std::vector<int> rows;
    for (int i = 0; i < m_grid.GetItemCount(); ++i)
        if (m_grid.GetItemState(i, LVIS_SELECTED)) rows.push_back(i + 1);
    return rows;
}

void CMenuEtcFilter::FillList() {
    INT_PTR n = m_cust ? m_cust->documentsMade.GetSize() : 0;
    m_grid.SetRedraw(FALSE);
    m_grid.SetRows(1);
    m_grid.SetRows((int)n + 1);
    for (int row = 1; row <= (int)n; ++row) {
        const CBunsho* b = RecordOfRow(row);
        SetGridRow(m_grid, row, {b->madeOn.year > 0 ? FormatDate(b->madeOn) : CString(), b->title, b->fileName, b->note});
        m_grid.SetCol(0);
        m_grid.SetCellAlignment(4);
    }
    m_grid.SetRedraw(TRUE);
    FitColumns();
    m_grid.Invalidate();
}

void CMenuEtcFilter::OnOpen() {
    std::vector<int> rows = SelectedRows();
    if (rows.empty()) return;
    const CBunsho* b = RecordOfRow(rows[0]);
    CString path;
    if (!b || !MakePathInFolder(Folder(), b->fileName, path)) return;
    CDocumentHost& host = m_host->Session().host;
    int code = host.shellExecute ? host.shellExecute(path, false) : 31;
    if (code <= 32) CReplaceDoc::ShowShellExecuteError(code);
}

void CMenuEtcFilter::OnDblClk(NMHDR*, LRESULT* result) {
    OnOpen();
    if (result) *result = 0;
}

void CMenuEtcFilter::OnExplore() {
    if (!m_cust) return;
    CString folder = Folder();
    if (!IsDirectory(folder)) {
        AfxMessageBox("この債務者の書類はまだ保存されていません。");
        return;
    }
    int code = DesktopOpen(folder, DesktopVerb::explore);
    if (code <= 32) CReplaceDoc::ShowShellExecuteError(code);
}

void CMenuEtcFilter::OnDelete() {
    if (!m_cust) return;
    CStringArray paths;
    std::vector<CBunsho*> chosen;
    for (int row : SelectedRows()) {
        CBunsho* b = RecordOfRow(row);
        if (!b) continue;
        CString q;
        q.Format("%sを削除してもよろしいですか？", (const char*)b->fileName);
        if (AfxMessageBox(q, MB_YESNO) != IDYES) continue;
        CString path;
        if (MakePathInFolder(Folder(), b->fileName, path) && PathExists(path)) paths.Add(path);
        chosen.push_back(b);
        CString log;
        log.Format("書類'%s'を削除しました", (const char*)b->fileName);
        m_cust->AddLogLine(log);
    }
    if (chosen.empty()) return;
    if (paths.GetSize()) DeleteToRecycleBin(paths);
    for (INT_PTR i = m_cust->documentsMade.GetSize() - 1; i >= 0; --i)
        if (std::find(chosen.begin(), chosen.end(), m_cust->documentsMade[i]) != chosen.end())
            m_cust->documentsMade.DeleteAt(i);
    m_cust->SetModified();
    FillList();
}

void CMenuEtcFilter::OnNote() {
    std::vector<int> rows = SelectedRows();
    CBunsho* b = rows.empty() ? nullptr : RecordOfRow(rows[0]);
    if (!b) return;
    CInputBox box(this);
    box.promptText = "この書類の備考を記入してください";
    box.valueText = b->note;
    if (box.DoModal() != IDOK) return;
    b->note = box.valueText;
    b->version = 2;
    m_cust->SetModified();
    FillList();
}

void CMenuEtcFilter::OnRightClick() {
    int row = m_grid.GetSelRow();
    if (row >= 1 && row <= m_grid.GetItemCount()) {
        m_grid.SetItemState(-1, 0, LVIS_SELECTED);
        m_grid.SetItemState(row - 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, IDC_NOTE, "備考修正");
    CPoint p = m_grid.GetClickPoint();
    m_grid.ClientToScreen(&p);
    if ((UINT)menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, p.x, p.y, this) == IDC_NOTE) OnNote();
}

void CMenuEtcFilter::OnHeaderClick() {
    if (!m_cust) return;
    SortDocumentRecords(*m_cust, m_sort, m_grid.GetSelCol());
    FillList();
}

void CMenuEtcFilter::OnSync() {
    if (!m_cust) return;
    CRefreshDlg* progress = new CRefreshDlg;
    progress->ownerWnd = this;
    if (!progress->Create()) {
        delete progress;
        progress = nullptr;
    }
    SyncDocumentRecords(*m_cust, Folder(), [progress](int value) {
        if (progress) progress->progress.SetPos(value);
    });
    if (progress) progress->DestroyWindow();
    FillList();
}

void CMenuEtcFilter::OnSetting() {
    if (!m_cust) return;
    CUserDocFolderDlg dlg(this);
    dlg.m_current = m_cust->docFolderName.IsEmpty() ? CString() : m_cust->docFolderName;
    if (dlg.m_current.IsEmpty()) dlg.m_current.Format("%08X", (unsigned)m_cust->ID);
    dlg.m_new = dlg.m_current;
    dlg.m_docFolder = m_host->Session().host.docFolder;
    if (dlg.DoModal() != IDOK || dlg.m_new == dlg.m_current) return;
    if (!IsSinglePathComponent(dlg.m_new) || dlg.m_new.Find("..") >= 0) {
        AfxMessageBox("フォルダ名には、\\ / : などの記号は使えません。");
        return;
    }
    int err = RenameDocFolder(m_host->Session().host.docFolder, dlg.m_current, dlg.m_new);
    if (err != 0) {
        AfxMessageBox(RenameErrorText(err));
        return;
    }
    m_cust->docFolderName = dlg.m_new;
    m_cust->AddLogLine("書類の保存先フォルダ名を変更しました");
    AfxMessageBox("変更しました");
}

void CMenuEtcFilter::OnAdd() {
    if (!m_cust) return;
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                    "エクセル文書|*.xls;*.xlsx|PFD文書|*.pdf|ワード文書|*.doc;*.docx|一太郎文書|*.jtd|JPEGﾌｧｲﾙ|*.jpg|"
                    "全てのファイル|*.*||",
                    this);
    if (dlg.DoModal() != IDOK) return;
    if (AddDocumentFile(*m_cust, Folder(), dlg.GetPathName())) FillList();
}

void CMenuEtcFilter::OnSize(UINT, int cx, int cy) {
    if (!m_grid.GetSafeHwnd() || cx <= 0 || cy <= 0) return;
    CRect g = ControlRect(this, IDC_GRID);
    int width = cx - 10 - g.left, height = cy - 10 - g.top;
    if (width < 50 || height < 30) return;
    m_grid.MoveWindow(g.left, g.top, width, height);
    FitColumns();
}

void CMenuEtcFilter::FitColumns() {
    // The names and file names widen to their texts into what the remarks leave; the remarks fill the rest.
    m_grid.FitLastColumn(m_grid.GetViewWidth(), 1000);
}

// ---------------------------------------------------------------------------------------------

CUserDocFolderDlg::CUserDocFolderDlg(CWnd* parent) : CDialog(IDD, parent) {}

void CUserDocFolderDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_CURRENT, m_current);
    DDX_Text(pDX, IDC_NEW, m_new);
    if (!pDX->m_bSaveAndValidate) return;
    // No name keeps the folder as it is; a name no folder can take is told in its box.
    if (m_new.IsEmpty()) m_new = m_current;
    // A name holding ".." is one the case would not take back to read its documents from.
    if (m_new != m_current && (!IsSinglePathComponent(m_new) || m_new.Find("..") >= 0)) {
        RefuseTypedNumber(GetDlgItem(IDC_NEW), "フォルダ名には、\\ / : などの記号は使えません。");
        pDX->Fail();
    }
    // So is a name a folder or file of the DOC folder holds already: the rename could not take it.
    if (m_new != m_current && !m_docFolder.IsEmpty() && DocFolderNameTaken(m_docFolder, m_new)) {
        RefuseTypedNumber(GetDlgItem(IDC_NEW), RenameErrorText(EEXIST));
        pDX->Fail();
    }
}

// ---------------------------------------------------------------------------------------------

void RegisterOtherDocumentsWorkflow() {
    RegisterWorkflowHost(6, [](IWorkflowMenu& menu) -> std::unique_ptr<CDialog> {
        CDocumentSession* session = DocumentSession();
        if (!session) return nullptr;
        return std::make_unique<CMenuEtc>(menu, *session);
    });
}

void RegisterMenuEtcResources() { RegisterMenuEtcTemplates(); }
