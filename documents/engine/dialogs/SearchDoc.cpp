#include "documents/engine/dialogs/SearchDoc.h"

#include <time.h>

#include "common/PathUtil.h"
#include "controls/ProgressWnd.h"
#include "core/File.h"
#include "core/SafeFile.h"
#include "documents/engine/AssignList.h"
#include "documents/engine/dialogs/DocumentSession.h"
#include "documents/engine/dialogs/GridRows.h"
#include "gui/FileDialog.h"
#include "gui/WinApp.h"
#include "model/AppServices.h"

namespace {

namespace {
void RegisterSearchDocTemplates() {
    [[maybe_unused]] const bool s_connect = AfxRegisterDialogTemplate(
        CDialogTemplate(CConnectShorui::IDD, "追加・変更された書式の確認", 240, 70)
            .LText(-1, "インターネットに接続し，Veltora用に追加・変更された書式の情報を取得しています。しばらくお待ちください。",
                   7, 7, 226, 36)
            .PushButton(CConnectShorui::IDC_STOP, "中止", 93, 49, 55, 14));
    [[maybe_unused]] const bool s_list = AfxRegisterDialogTemplate(
        CDialogTemplate(CDownloadable::IDD, "ダウンロード可能な書類の一覧", 520, 260)
            .LText(-1, "下記一覧からダウンロードしたい書類を選択して，インストールボタンを押してください。", 7, 7, 400, 10)
            .LText(-1, "画面の名称：", 7, 23, 50, 10)
            .ComboBox(CDownloadable::IDC_SCREEN, 60, 21, 150, 200)
            .LText(-1, "ボタンの名称：", 220, 23, 70, 10)
            .ComboBox(CDownloadable::IDC_BUTTON, 293, 21, 150, 200)
            .ListCtrl(CDownloadable::IDC_LIST, 7, 40, 506, 194, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED)
            .DefPushButton(IDOK, "インストール", 396, 239, 55, 14)
            .PushButton(IDCANCEL, "キャンセル", 458, 239, 55, 14));
    [[maybe_unused]] const bool s_search = AfxRegisterDialogTemplate(
        CDialogTemplate(CSearchDoc::IDD, "書類の追加", 320, 216)
            .LText(-1, "追加する書類を選択してください。", 7, 7, 306, 10)
            .LText(-1, "・希望する書類がない場合は、[ダウンロード]ボタンを押して、弊社HPからダウンロードしてください。", 7, 20,
                   306, 22)
            .LText(-1,
                   "・自作した書式を登録する場合等は、[直接指定]ボタンを押して、作成したRTFファイルか定義ファイルを指定して"
                   "ください。",
                   7, 44, 306, 22)
            .ListBox(CSearchDoc::IDC_LIST, 7, 70, 240, 139, LBS_NOTIFY | WS_VSCROLL)
            .DefPushButton(IDOK, "OK", 255, 70, 58, 14)
            .PushButton(IDCANCEL, "キャンセル", 255, 88, 58, 14)
            .PushButton(CSearchDoc::IDC_DOWNLOAD, "ダウンロード", 255, 112, 58, 14)
            .PushButton(CSearchDoc::IDC_NAMED, "直接指定...", 255, 130, 58, 14));
}
}  // namespace

CString ButtonPreset(const CString& button) { return button.Find("ユーザー定義") >= 0 ? CString("その他") : button; }

const char kCataloguePath[] = "/velto4/shorui.csv";
const char kFilesPath[] = "/velto4/shorui/";

void DeleteRows(std::vector<CKouho*>& rows) {
    for (CKouho* k : rows) delete k;
    rows.clear();
}

}  // namespace

// ---------------------------------------------------------------------------------------------

const std::vector<CCatalogueScreen>& CatalogueScreens() {
    static const std::vector<CCatalogueScreen> screens = {
        {"共通処理/書類作成",
         {"受任通知（個人）", "受任通知（会社）", "取引履歴開示要求書（個人）", "取引履歴開示要求書（会社）", "債権調査票",
          "手数料支払確約書", "債務者への連絡（個人）", "債務者への連絡（会社）", "債権者への連絡（個人）",
          "債権者への連絡（会社）", "辞任通知", "FAX送付状", "委任状受託契約書", "その他"}},
        {"共通処理/債権者情報", {"印刷"}},
        {"共通処理/生活の状況", {"印刷"}},
        {"共通処理/法テラス", {"法律相談援助申込書", "償還月額について", "家計表", "債務一覧表", "その他"}},
        {"共通処理/報酬計算", {"印刷"}},
        {"任意整理/和解案", {"分割弁済", "一括弁済", "和解不要", "全体返済案"}},
        {"訴訟処理/書類作成",
         {"申立書", "上申書", "委任状", "債務者への連絡", "債権者への連絡", "期日請書", "期日変更", "送達申請", "警告書",
          "訴状", "その他"}},
        {"特定調停/書類作成", {"調停申立書", "債務一覧表", "調査表", "上申書", "その他"}},
        {"個人再生/可処分所得", {"印刷"}},
        {"個人再生/債権者情報", {"債権者一覧表", "届出再生債権一覧表", "異議書", "異議撤回書"}},
        {"個人再生/財産・清算価値", {"給与所得者財産目録", "小規模個人財産目録", "清算価値算出シート"}},
        {"個人再生/弁済案", {"弁済計画案印刷"}},
        {"個人再生/住特条項", {"住宅資金特別条項別紙"}},
        {"個人再生/書類作成",
         {"給与所得者再生手続開始申立書", "小規模個人再生手続開始申立書", "給与所得者再生陳述書", "小規模個人再生陳述書",
          "家計の状況", "給与所得者返済総額算出シート", "小規模個人返済総額算出シート", "資金繰り表",
          "給与所得者添付書類一覧表", "小規模個人添付書類一覧表", "委任状", "債権認否一覧表", "異議申述書", "報告書",
          "再生計画案", "債権者宛文書", "債権者宛文書", "債権者宛文書", "債務者宛文書", "上申書", "FAX送付状", "その他"}},
        {"破産/債権者一覧", {"印刷", "管財法人印刷", "管財自然人印刷"}},
        {"破産/財産目録", {"法人用", "自然人用"}},
        {"破産/破産書類作成",
         {"破産申立書（個人）", "破産申立書（自然人）", "破産申立書（会社）", "陳述書", "管財報告書法人", "管財報告書自然人",
          "家計の状況", "管財家計収支表", "財産目録", "添付目録法人", "添付目録自然人", "委任状", "債務者へ連絡",
          "債権者へ連絡", "期日請書", "債務者へ期日連絡", "期日変更申請書", "上申書", "住所移転許可申請書",
          "債権者名簿訂正", "旅行許可申請書", "事業に関する陳述書", "申立人債務者に関する報告書",
          "破産同時廃止申立てチェックリスト", "オーバーローン上申書", "破産手続費用一覧表", "管財人への連絡",
          "疎明資料目録法人", "疎明資料目録自然人", "管財人引継資料一覧表法人", "管財人引継資料一覧表自然人",
          "被課税公租公課チェック表", "自由財産拡張申立書", "上申書免責観察型用", "FAX送付状", "その他"}},
        {"破産/免責書類作成",
         {"免責申立書", "陳述書", "上申書", "債務者へ連絡", "期日請書", "債務者へ期日連絡", "期日変更申請書",
          "手続き終了通知", "その他"}},
        {"請求入金/今月請求", {"請求書", "領収書"}},
        {"請求入金/大福帳", {"印刷"}},
        {"請求入金/アラート", {"辞任予告通知"}},
        {"請求処理", {"印刷"}},
        {"裁判状況一覧", {"印刷"}},
        {"取引履歴", {"印刷", "利息天引"}},
        {"闘う書式", {"全て"}},
        {"その他", {"全て"}},
    };
    return screens;
}

namespace {
const CCatalogueScreen* FindScreen(const CString& name) {
    for (const CCatalogueScreen& s : CatalogueScreens())
        if (name == s.screen) return &s;
    return nullptr;
}
}  // namespace

// ---------------------------------------------------------------------------------------------

CCatalogueProgress::CCatalogueProgress(CWnd* owner) : m_work(owner), m_window(new CConnectShorui(owner, m_stopped)) {
    if (!m_window->Create()) {
        delete m_window;
        m_window = nullptr;
        return;
    }
    // Its 中止 (and the close box, after asking) stops the fetch.
    m_work.Admit(m_window, true);
}

CCatalogueProgress::~CCatalogueProgress() {
    if (m_window) m_window->DestroyWindow();
}

bool CCatalogueProgress::GoOn() {
    // Asked many times a second while bytes arrive: events are let through as often as the
    // progress window of other long work lets them through, no more.
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    const long long now = (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
    if (!m_stopped && (m_lastPumpMs < 0 || now - m_lastPumpMs >= 40)) {
        m_lastPumpMs = now;
        AfxPumpWaitingMessages();
    }
    return !m_stopped;
}

bool CCatalogueProgress::LastLook() {
    if (!m_stopped) AfxPumpWaitingMessages();
    return !m_stopped;
}

BEGIN_MESSAGE_MAP(CConnectShorui, CDialog)
ON_BN_CLICKED(CConnectShorui::IDC_STOP, &CConnectShorui::OnStop)
END_MESSAGE_MAP()

CConnectShorui::CConnectShorui(CWnd* owner, bool& stopped) : CDialog(IDD, owner), m_owner(owner), m_stopped(stopped) {}

BOOL CConnectShorui::Create() {
    if (!CDialog::Create(IDD, m_owner)) return FALSE;
    ShowWindow(SW_SHOW);
    UpdateWindow();
    return TRUE;
}

void CConnectShorui::OnStop() {
    m_stopped = true;
    // Pressed once: the fetch ends at its next look, and the window goes with it.
    if (CWnd* stop = GetDlgItem(IDC_STOP)) stop->EnableWindow(FALSE);
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDownloadable, CDialog)
ON_CBN_SELCHANGE(CDownloadable::IDC_SCREEN, &CDownloadable::OnScreenCloseUp)
ON_CBN_SELCHANGE(CDownloadable::IDC_BUTTON, &CDownloadable::OnButtonCloseUp)
ON_NM_DBLCLK(CDownloadable::IDC_LIST, &CDownloadable::OnRowDoubleClick)
END_MESSAGE_MAP()

CDownloadable::CDownloadable(CDocumentSession& session, CWnd* parent) : CDialog(IDD, parent), m_session(session) {
}

CDownloadable::~CDownloadable() { DeleteRows(m_arrItems); }

void CDownloadable::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_grid);
    DDX_Control(pDX, IDC_SCREEN, m_comboScreen);
    DDX_Control(pDX, IDC_BUTTON, m_comboButton);
}

bool CDownloadable::IsShown(const CKouho& row) const {
    if (m_strScreenFilter == "その他") return FindScreen(row.screen) == nullptr;
    if (row.screen != m_strScreenFilter) return false;
    if (m_strButtonFilter != "その他") return row.button == m_strButtonFilter;
    if (row.button == "その他") return true;
    const CCatalogueScreen* s = FindScreen(m_strScreenFilter);
    if (!s) return false;
    for (const char* b : s->buttons)
        if (CString(b) == "その他") return false;
    return true;
}

int CDownloadable::RowToItem(int row) const {
    int shown = -1;
    for (size_t i = 0; i < m_arrItems.size(); ++i)
        if (IsShown(*m_arrItems[i]) && ++shown == row) return (int)i;
    return -1;
}

BOOL CDownloadable::OnInitDialog() {
    CDialog::OnInitDialog();
    m_grid.SetBkColor(RGB(192, 192, 192));
    m_grid.SetSelectionMode(1);
    m_grid.SetMultiSelect(1);
    SetGridHeader(m_grid, {{"書類名", 3000}, {"地域", 1000}, {"アップ日", 1300}, {"対応バージョン", 1500}, {"備考", 4000}});
    m_comboScreen.ResetContent();
    const auto& screens = CatalogueScreens();
    for (const CCatalogueScreen& s : screens) m_comboScreen.AddString(s.screen);
    for (size_t i = 0; i < screens.size(); ++i) {
        if (m_strScreenFilter != screens[i].screen) continue;
        m_comboScreen.SetCurSel((int)i);
        m_comboButton.ResetContent();
        CString last = m_strButtonFilter.Mid(m_strButtonFilter.ReverseFind('|') + 1);
        for (size_t b = 0; b < screens[i].buttons.size(); ++b) {
            m_comboButton.AddString(screens[i].buttons[b]);
            if (last == screens[i].buttons[b] && m_comboButton.GetCurSel() < 0) m_comboButton.SetCurSel((int)b);
        }
    }
    FillList();
    return TRUE;
}

void CDownloadable::FillList() {
    CWaitCursor wait;
    m_grid.SetRedraw(FALSE);
    m_grid.SetRows(1);
    int shown = 0;
    for (const CKouho* k : m_arrItems) shown += IsShown(*k) ? 1 : 0;
    m_grid.SetRows(shown + 1);
    int row = 0;
    for (const CKouho* k : m_arrItems) {
        if (!IsShown(*k)) continue;
        SetGridRow(m_grid, ++row, {k->documentName, k->region, k->uploaded, k->version, k->remark});
    }
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
}

void CDownloadable::OnScreenCloseUp() {
    int sel = m_comboScreen.GetCurSel();
    if (sel < 0 || sel >= (int)CatalogueScreens().size()) return;
    const CCatalogueScreen& s = CatalogueScreens()[(size_t)sel];
    m_strScreenFilter = s.screen;
    m_comboButton.ResetContent();
    for (const char* b : s.buttons) m_comboButton.AddString(b);
    m_comboButton.SetCurSel(0);
    m_strButtonFilter = s.buttons.empty() ? "" : s.buttons[0];
    FillList();
}

void CDownloadable::OnButtonCloseUp() {
    int sel = m_comboButton.GetCurSel();
    const CCatalogueScreen* s = FindScreen(m_strScreenFilter);
    if (sel < 0 || !s || sel >= (int)s->buttons.size()) return;
    m_strButtonFilter = s->buttons[(size_t)sel];
    FillList();
}

void CDownloadable::OnRowDoubleClick(NMHDR* hdr, LRESULT* result) {
    if (result) *result = 0;
    auto* nm = reinterpret_cast<NMITEMACTIVATE*>(hdr);
    int item = RowToItem(nm ? nm->iItem : -1);
    if (item < 0) return;
    const CString& preview = m_arrItems[(size_t)item]->preview;
    if (preview.IsEmpty()) {
        AfxMessageBox("プレビューは現在用意されていません");
        return;
    }
    CString url = preview.Left(4) == "http" ? preview
                                            : (m_session.serverUrl ? m_session.serverUrl(CString(kFilesPath) + preview)
                                                                   : CString());
    // Only web addresses go to the desktop's opener.
    CString lower = url;
    lower.MakeLower();
    if (lower.Left(7) != "http://" && lower.Left(8) != "https://") {
        AfxMessageBox("プレビューは現在用意されていません");
        return;
    }
    int code = m_session.host.shellExecute ? m_session.host.shellExecute(url, false) : 31;
    if (code <= 32) CReplaceDoc::ShowShellExecuteError(code);
}

void CDownloadable::OnOK() {
    m_nSelected = 0;
    m_arrSelected.clear();
    for (int i = 0; i < m_grid.GetItemCount(); ++i) {
        if (!m_grid.GetItemState(i, LVIS_SELECTED)) continue;
        int item = RowToItem(i);
        if (item >= 0) m_arrSelected.push_back((UINT)item);
    }
    if (m_arrSelected.empty()) {
        AfxMessageBox("選択されていません");
        return;
    }
    m_nSelected = (int)m_arrSelected.size();
    EndDialog(IDOK);
}

// ---------------------------------------------------------------------------------------------

bool FetchCatalogue(CDocumentSession& session, CWnd* owner, std::vector<CKouho*>& rows) {
    CString target = WithFolderSeparator(session.host.otherFolder) + "shorui.csv";
    bool fetched = false;
    {
        CCatalogueProgress progress(owner);
        std::string bytes;
        const std::function<bool()> goOn = [&progress] { return progress.GoOn(); };
        // A stop leaves the catalogue of the last fetch as it was, and says nothing.
        if (session.fetchVerified && session.fetchVerified(kCataloguePath, bytes, goOn) && progress.LastLook()) {
            try {
                ReplaceFileContents(target, bytes.data(), bytes.size());
                fetched = true;
            } catch (const CFileException&) {
            }
        }
        if (progress.Stopped()) return false;
    }
    if (!fetched) {
        AfxMessageBox("情報の取得に失敗しました。");
        return false;
    }
    if (!ReadCatalogue(target, rows)) {
        AfxMessageBox("情報が正しく読めませんでした。");
        return false;
    }
    return true;
}

bool DownloadCatalogueFiles(CDocumentSession& session, const std::vector<CKouho*>& rows,
                            const std::vector<UINT>& chosen, CCatalogueProgress* progress) {
    const std::function<bool()> goOn = [progress] { return !progress || progress->GoOn(); };
    for (UINT index : chosen) {
        if (index >= rows.size()) continue;
        const CString& name = rows[index]->fileName;
        CString target;
        std::string bytes;
        bool ok = IsCatalogueFileName(name) && MakePathInFolder(session.host.templateFolder, name, target) &&
                  session.fetchVerified && session.fetchVerified(CString(kFilesPath) + name, bytes, goOn);
        // Stopped: a file that arrived meanwhile is not written, and the stop is no failure to report.
        if (progress && !progress->LastLook()) return false;
        if (ok) {
            try {
                ReplaceFileContents(target, bytes.data(), bytes.size());
            } catch (const CFileException&) {
                ok = false;
            }
        }
        if (!ok) {
            AfxMessageBox("ダウンロードに失敗しました");
            return false;
        }
    }
    return true;
}

bool DownloadDocumentList(CDocumentSession& session, const CString& definitionFile) {
    CAssignList& list = session.assign;
    const CGenItem* item = nullptr;
    for (int i = 0; i < list.GetSize() && !item; ++i)
        if (list.GetAt(i)->definitionFile == definitionFile) item = list.GetAt(i);
    if (!item) return false;
    CString screen = item->screen, button = item->button;
    std::vector<CKouho*> rows;
    if (!FetchCatalogue(session, session.mainWindow, rows)) return false;
    CDownloadable dlg(session, session.mainWindow);
    for (CKouho* k : rows) {
        if (k->screen == screen && k->button == button) dlg.m_arrItems.push_back(k);
        else delete k;
    }
    dlg.m_strScreenFilter = screen;
    dlg.m_strButtonFilter = ButtonPreset(button);
    if (dlg.DoModal() != IDOK || dlg.m_nSelected <= 0) return false;
    {
        CCatalogueProgress progress(session.mainWindow);
        if (!DownloadCatalogueFiles(session, dlg.m_arrItems, dlg.m_arrSelected, &progress)) return false;
    }
    list.InstallUdcFiles(screen, button);
    return true;
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSearchDoc, CDialog)
ON_BN_CLICKED(CSearchDoc::IDC_DOWNLOAD, &CSearchDoc::OnDownload)
ON_BN_CLICKED(CSearchDoc::IDC_NAMED, &CSearchDoc::OnNamed)
ON_LBN_DBLCLK(CSearchDoc::IDC_LIST, &CSearchDoc::OnOK)
END_MESSAGE_MAP()

CSearchDoc::CSearchDoc(CDocumentSession& session, CWnd* parent) : CDialog(IDD, parent), m_session(session) {
}

void CSearchDoc::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_list);
}

BOOL CSearchDoc::OnInitDialog() {
    CDialog::OnInitDialog();
    {
        // Every definition file is read: the window that asked waits. A part of the list would
        // leave documents out unsaid, so the scan runs to its end.
        CWaitCursor wait;
        CProgressWnd progress(GetParent() ? GetParent()->GetTopLevelParent() : nullptr, "書式を読み込んでいます...", 0, false);
        progress.Step(0);
        m_candidates = ScanDefinitionFiles(m_session.host.templateFolder, m_patterns, m_session.assign,
                                           [](const CString& path) { StatusText().SetStatusText(path); },
                                           [&progress](int done, int total) { progress.Step(done, total); });
    }
    StatusText().SetStatusText("調査完了");
    FillList();
    return TRUE;
}

void CSearchDoc::FillList() {
    m_list.ResetContent();
    for (const CDocCandidate& c : m_candidates) {
        CString line;
        line.Format("%s (%s)", (const char*)c.documentName, (const char*)c.definitionFile);
        m_list.AddString(line);
    }
}

void CSearchDoc::Choose(const CDocCandidate& c) {
    m_resultFile = c.definitionFile;
    m_resultName = c.documentName;
    m_resultText = c.text;
    m_resultFlags = c.flags;
    m_resultItem = AddSearchAssignment(m_session.assign, m_screen, m_titles, m_patterns, c);
}

void CSearchDoc::OnOK() {
    int sel = m_list.GetCurSel();
    if (sel < 0 || sel >= (int)m_candidates.size()) {
        AfxMessageBox("選択されていません。");
        return;
    }
    Choose(m_candidates[(size_t)sel]);
    EndDialog(IDOK);
}

void CSearchDoc::OnDownload() {
    std::vector<CKouho*> rows;
    if (!FetchCatalogue(m_session, this, rows)) return;
    CDownloadable dlg(m_session, this);
    dlg.m_arrItems = rows;
    dlg.m_strScreenFilter = m_screen;
    dlg.m_strButtonFilter = ButtonPreset(m_titles);
    if (dlg.DoModal() != IDOK || dlg.m_nSelected <= 0) return;
    {
        CCatalogueProgress progress(this);
        if (!DownloadCatalogueFiles(m_session, dlg.m_arrItems, dlg.m_arrSelected, &progress)) return;
    }
    m_session.assign.InstallUdcFiles(m_screen, m_titles);
    EndDialog(IDC_DOWNLOAD);
}

void CSearchDoc::OnNamed() {
    std::vector<CString> patterns;
    for (const CString& p : SplitBars(m_patterns))
        if (!p.IsEmpty()) patterns.push_back(p);
    CString filter;
    for (size_t i = 0; i < patterns.size(); ++i) {
        CString label;
        if (patterns.size() == 1) label = "推奨定義ファイル|";
        else label.Format("推奨定義ファイル%d|", (int)(i + 1));
        filter += label + patterns[i] + "|";
    }
    filter += "全ての定義ファイル|*.txt|RTFファイル|*.rtf|ワード文書|*.docx|エクセル文書|*.xlsx|";
    CFileDialog dlg(TRUE, nullptr, WithFolderSeparator(m_session.host.templateFolder) + "*.txt",
                    OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter, this);
    if (dlg.DoModal() != IDOK) return;
    CDocCandidate c;
    if (!CandidateFromNamedFile(m_session.host.templateFolder, m_screen, dlg.GetFileName(), c)) return;
    m_candidates.push_back(c);
    Choose(c);
    FillList();
    EndDialog(IDOK);
}

void RegisterSearchDocResources() { RegisterSearchDocTemplates(); }
