/*
 * Builds and runs two tab pages that make letters from text templates and edit a case's memo, one
 * for intake papers and one for the legal support centre. Two button tables drive both the dialog
 * layouts and the print requests: a click looks up its row by control id, saves the page into the
 * case, fills a CHistoryPrintRequest and hands it to MakeDocument. The case's caseLog is the
 * master copy of the memo, while m_memo and the edit control are working copies. Code that changes
 * the log therefore stores the page first and reloads it afterwards, otherwise typed text would be
 * lost.
 */
#include "workflows/common/MenuComDoc.h"

#include "common/EraDate.h"
#include "controls/InputEdits.h"
#include "controls/Prompts.h"
#include "core/MessageBox.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "recalc/dialogs/HistoryDocuments.h"
#include "workflows/common/AddressAid.h"
#include "workflows/common/MenuCommon.h"
#include "workflows/common/WorkflowServices.h"

namespace {

const char kMemoLabel[] = "メモ（先頭行が、債務者一覧の備考欄に表示されます。自由にお使いください。）";

// A row serves both the dialog template, through caption, and the print request, through the other
// fields. OnDocument picks companyTitle or personTitle by the case's FlagCorp.
struct DocButton {
    int id;
    const char* caption;
    const char* companyTitle;
    const char* personTitle;
    const char* pattern;
    DWORD claimFlag;
};
// Row order matters: DocTemplate reaches the user-defined buttons by position, with 1402 at index
// 8. Id 1401 has no row because it closes the case instead of printing, so a row added or removed
// before 1402 shifts that index.
const DocButton kDocButtons[] = {
    {1393, "受任通知", "受任通知（会社）", "受任通知（個人）", "受任通知*.TXT", 2},
    {1394, "取引履歴開示要求書", "取引履歴開示要求書（会社）", "取引履歴開示要求書（個人）", "取引履歴開示*.TXT", 8},
    {1395, "債権調査票", "債権調査票", "債権調査票", "債権調査*.TXT", 0},
    {1396, "債務者への連絡", "債務者への連絡（会社）", "債務者への連絡（個人）", "債務者へ*.TXT", 0},
    {1397, "債権者への連絡", "債権者への連絡（会社）", "債権者への連絡（個人）", "債権者へ*.TXT", 0},
    {1398, "辞任通知", "辞任通知", "辞任通知", "辞任*.TXT", 0x50000000},
    {1399, "FAX送付状", "FAX送付状", "FAX送付状", "FAX*.TXT", 0},
    {1400, "委任状＆受託契約書", "委任状受託契約書", "委任状受託契約書", "*契約*.TXT", 0},
    {1402, "ユーザー定義１", "ユーザー定義１", "ユーザー定義１", "*.TXT", 0},
    {1403, "ユーザー定義２", "ユーザー定義２", "ユーザー定義２", "*.TXT", 0},
    {1404, "ユーザー定義３", "ユーザー定義３", "ユーザー定義３", "*.TXT", 0},
    {1405, "ユーザー定義４", "ユーザー定義４", "ユーザー定義４", "*.TXT", 0},
    {1406, "ユーザー定義５", "ユーザー定義５", "ユーザー定義５", "*.TXT", 0},
    {1407, "ユーザー定義６", "ユーザー定義６", "ユーザー定義６", "*.TXT", 0},
    {1408, "ユーザー定義７", "ユーザー定義７", "ユーザー定義７", "*.TXT", 0},
};

struct TerasuButton {
    int id;
    const char* caption;
    const char* title;
};
// Ids 1402 to 1405 are also used by the other page's buttons. The dialogId in the print request
// tells the two apart.
const TerasuButton kTerasuButtons[] = {
    {1506, "法律相談・援助申込書", "法律相談援助申込書"}, {1507, "償還月数について", "償還月額について"},
    {1508, "家計表", "家計表"}, {1509, "債務一覧表", "債務一覧表"}, {1510, "その他", "その他"},
    {1402, "ユーザー定義１", "ユーザー定義１"}, {1403, "ユーザー定義２", "ユーザー定義２"},
    {1404, "ユーザー定義３", "ユーザー定義３"}, {1405, "ユーザー定義４", "ユーザー定義４"},
};

// Here y is the top of the label, and the two bitmap buttons sit 14 units above it, so callers
// must leave that strip free. The edit box runs down to 2 units above height: with y = 160 and
// height = 221 it starts at 174, is 45 high and ends at 219.
void MemoControls(CDialogTemplate& t, int y, int width, int height) {
    t.PushButton(CDocumentPage::IDC_MEMO_ADD, kMemoAddMark, width - 44, y - 14, 16, 12, BS_BITMAP);
    t.PushButton(CDocumentPage::IDC_MEMO_FIND, kMemoFindMark, width - 26, y - 14, 22, 12, BS_BITMAP);
    t.LText(-1, kMemoLabel, 4, y + 2, width - 6, 10);
    t.EditText(CDocumentPage::IDC_MEMO, 4, y + 14, width - 6, height - y - 16,
               ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL);
    // Both buttons are one unit in size and CDocumentPage::OnInitDialog hides them; the page is a
    // child window with no OK or Cancel of its own to show.
    t.PushButton(IDOK, "OK", 0, 0, 1, 1);
    t.PushButton(IDCANCEL, "キャンセル", 0, 0, 1, 1);
}

CDialogTemplate DocTemplate() {
    using D = CMenuComDoc;
    CDialogTemplate t(D::IDD, "", 292, 221, WS_CHILD);
    t.PushButton(D::IDC_FEE, "手数料支払確約書", 4, 4, 80, 14);
    t.GroupBox(-1, "債権調査関係", 88, 0, 200, 54);
    t.LText(-1, "債権調査書等の提出期限：", 94, 12, 104, 10);
    t.EditText(D::IDC_DEADLINE, 198, 10, 68, 12);
    t.PushButton(D::IDC_DEADLINE_PICK, kDateMark, 268, 10, 16, 12, BS_BITMAP);
    t.PushButton(1393, "受任通知", 94, 26, 60, 12);
    t.PushButton(1394, "取引履歴開示要求書", 156, 26, 72, 12);
    t.PushButton(1395, "債権調査票", 230, 26, 54, 12);
    t.PushButton(CDocumentPage::IDC_LABELS, "宛名ラベル", 94, 40, 60, 12);
    int x = 4, y = 58;
    // Three buttons fit in a row, at x = 4, 100 and 196; the next x, 292, passes 200 and wraps.
    // Only 1401 takes its caption from here, as the table has no row for it.
    for (int id = 1396; id <= 1401; ++id) {
        const char* caption = id == 1401 ? "処理完了へ" : nullptr;
        for (const DocButton& b : kDocButtons)
            if (b.id == id) caption = b.caption;
        t.PushButton(id, caption, x, y, 94, 13);
        x += 96;
        if (x > 200) x = 4, y += 15;
    }
    for (int id = 1402; id <= 1408; ++id) {
        // The index follows the table order: 1402 gives 8 and 1408 gives 14, the last row. Four
        // buttons fit in a row, since x = 220 does not yet exceed the limit, so the seven take two
        // rows and y stays on the second.
        t.PushButton(id, kDocButtons[id - 1402 + 8].caption, x, y, 70, 13);
        x += 72;
        if (x > 220) x = 4, y += 15;
    }
    // The progress names each step still open: three lines the width of the page hold them all.
    t.LText(D::IDC_PROGRESS, "スタティック", 4, y + 15, 284, 27);
    MemoControls(t, y + 57, 292, 221);
    return t;
}

CDialogTemplate TerasuTemplate() {
    CDialogTemplate t(CMenuComTerasu::IDD, "", 292, 221, WS_CHILD);
    int x = 4, y = 4;
    // Nine buttons in rows of three fill three rows exactly, which leaves x back at 4 and y at 49
    // for the label button placed after the loop.
    for (const TerasuButton& b : kTerasuButtons) {
        t.PushButton(b.id, b.caption, x, y, 90, 13);
        x += 94;
        if (x > 200) x = 4, y += 15;
    }
    t.PushButton(CDocumentPage::IDC_LABELS, "宛名ラベル", x, y, 90, 13);
    MemoControls(t, y + 34, 292, 221);
    return t;
}

namespace {
void RegisterMenuComDocTemplates() {
    // The && means the second template is registered only if the first one succeeded.
    [[maybe_unused]] const bool s_registered = AfxRegisterDialogTemplate(DocTemplate()) && AfxRegisterDialogTemplate(TerasuTemplate());
}
}  // namespace

}  // namespace

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDocumentPage, CCommonPage)
    ON_BN_CLICKED(CDocumentPage::IDC_MEMO_ADD, &CDocumentPage::OnMemoAdd)
    ON_BN_CLICKED(CDocumentPage::IDC_MEMO_FIND, &CDocumentPage::OnMemoFind)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CDocumentPage::CDocumentPage(UINT idd, CMenuCommon* host) : CCommonPage(idd, host) {}

// The case and memo are fetched before the base call, because MFC copies members into the controls
// during the base OnInitDialog. The rectangles are recorded after it, as the starting layout from
// which OnSize works.
BOOL CDocumentPage::OnInitDialog() {
    if (m_pHost) m_pCust = m_pHost->GetCase();
    if (m_pCust) m_memo = m_pCust->caseLog;
    CCommonPage::OnInitDialog();
    HideControls(this, {IDOK, IDCANCEL});
    GetWindowRect(&m_rcInitial);
    if (CWnd* memo = GetDlgItem(IDC_MEMO)) {
        memo->GetWindowRect(&m_rcMemo);
        ScreenToClient(&m_rcMemo);
        // For an edit control a limit of zero means the largest size it allows, not zero
        // characters, so a long log can still be typed into.
        static_cast<CEdit*>(memo)->SetLimitText(0);
        if (IsReadOnly()) static_cast<CEdit*>(memo)->SetReadOnly(TRUE);
    }
    // Only the CMenuComDoc template has this control; on the other page GetDlgItem returns null
    // and m_rcProgress is not used.
    if (CWnd* progress = GetDlgItem(CMenuComDoc::IDC_PROGRESS)) {
        progress->GetWindowRect(&m_rcProgress);
        ScreenToClient(&m_rcProgress);
    }
    if (IsReadOnly()) EnableControls(this, {IDC_MEMO_ADD, IDC_MEMO_FIND}, false);
    RefreshButtonCaptions();
    return TRUE;
}

void CDocumentPage::RefreshButtonCaptions() { RefreshButtonCaptionsOf(this, (int)GetTemplateId()); }

// CMenuComDoc overrides this with SaveToCase, so a call from the shared memo code stores the
// deadline there as well.
void CDocumentPage::StoreMemo() {
    if (!m_pCust) return;
    if (m_hWnd) UpdateData(TRUE);
    m_pCust->SetEditedLog(m_memo);
    m_pCust->SetModified();
}

// UpdateData(FALSE) rewrites every control the page exchanges, not just the memo. Anything typed
// but not yet read into a member is overwritten, so callers store or read the page first.
void CDocumentPage::ReloadMemo() {
    if (m_pCust) m_memo = m_pCust->caseLog;
    if (m_hWnd) UpdateData(FALSE);
}

// The memo is reloaded from the case afterwards, so a log line added while the document was made
// shows up and is not overwritten by the old text at the next save.
void CDocumentPage::MakeDocument(const CHistoryPrintRequest& request) {
    if (m_pCust) HistoryDocuments().CreateCaseDocument(*m_pCust, request);
    ReloadMemo();
    RefreshButtonCaptions();
}

// Typed edits go into the log first, because the new text is joined to caseLog and not to the edit
// control. They stay stored even if the user cancels the entry.
void CDocumentPage::OnMemoAdd() {
    StoreMemo();
    CString text;
    if (!m_pCust || !CommonWorkflowServices().addMemo || !CommonWorkflowServices().addMemo(*m_pCust, this, text)) return;
    // New text goes on top, and the first line of the memo is what the debtor list shows as its
    // remark, as the label on the page says.
    m_pCust->caseLog = text + "\r\n" + m_pCust->caseLog;
    ReloadMemo();
}

// Searches the text as typed, without storing it in the case.
void CDocumentPage::OnMemoFind() {
    if (!CommonWorkflowServices().searchMemo) return;
    UpdateData(TRUE);
    std::vector<CString> lines;
    int start = 0;
    // The test is <= so that an empty memo yields one empty line and a trailing line break yields
    // a last empty one. For "A\r\nB", of length 4, start goes 0, 3, 6 and the lines are "A" and
    // "B".
    while (start <= m_memo.GetLength()) {
        int end = m_memo.Find("\r\n", start);
        if (end < 0) end = m_memo.GetLength();
        lines.push_back(m_memo.Mid(start, end - start));
        start = end + 2;
    }
    CommonWorkflowServices().searchMemo(lines, this);
}

// Sizes are worked out from the starting layout and not from the previous size, so repeated
// resizing does not add up errors. The memo takes the change in both directions, the progress text
// in width only.
void CDocumentPage::OnSize(UINT, int, int) {
    // Sizing messages can arrive before OnInitDialog has recorded the layout; the rectangle is
    // still empty then and there is nothing to scale from.
    if (m_rcInitial.right == m_rcInitial.left) return;
    CRect now;
    GetWindowRect(&now);
    const int dW = now.Width() - m_rcInitial.Width(), dH = now.Height() - m_rcInitial.Height();
    if (CWnd* memo = GetDlgItem(IDC_MEMO))
        memo->MoveWindow(m_rcMemo.left, m_rcMemo.top, m_rcMemo.Width() + dW, m_rcMemo.Height() + dH);
    if (CWnd* progress = GetDlgItem(CMenuComDoc::IDC_PROGRESS))
        progress->MoveWindow(m_rcProgress.left, m_rcProgress.top, m_rcProgress.Width() + dW, m_rcProgress.Height());
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMenuComDoc, CDocumentPage)
    ON_COMMAND_RANGE(1393, 1408, &CMenuComDoc::OnDocument)
    ON_BN_CLICKED(CMenuComDoc::IDC_FEE, &CMenuComDoc::OnFee)
    ON_BN_CLICKED(CMenuComDoc::IDC_DEADLINE_PICK, &CMenuComDoc::OnDeadlinePick)
    ON_BN_CLICKED(CDocumentPage::IDC_LABELS, &CMenuComDoc::OnLabels)
END_MESSAGE_MAP()

CMenuComDoc::CMenuComDoc(CMenuCommon* host) : CDocumentPage(IDD, host) {}

// The memo member belongs to the base class, but each page binds it here; without that line typed
// memo text would never reach m_memo.
void CMenuComDoc::DoDataExchange(CDataExchange* pDX) {
    CDocumentPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_MEMO, m_memo);
    DDX_Text(pDX, IDC_DEADLINE, m_deadline);
    DDX_Text(pDX, IDC_PROGRESS, m_progress);
}

// The case is fetched here as well as in the base, because the deadline and progress texts must be
// ready before the base call fills the controls. A stored time of zero or less shows as an empty
// deadline.
BOOL CMenuComDoc::OnInitDialog() {
    if (m_pHost) m_pCust = m_pHost->GetCase();
    if (m_pCust) {
        const __time64_t t = m_pCust->investigationDeadline.GetTime();
        m_deadline = t > 0 ? FormatDateTime(t, 1) : CString();
        m_deadlineLoaded = m_deadline;
        m_progress = m_pCust->BuildProgressList();
    }
    return CDocumentPage::OnInitDialog();
}

namespace {

const char kDeadlineUnreadable[] = "債権調査書等の提出期限の日付が読めません。以前の期限のままにします";

// Whether the deadline typed can be stored: empty (no deadline), as loaded, or a day of the calendar
// (a day no month has is not carried into the next).
bool DeadlineReads(const CString& typed, const CString& loaded) {
    __time64_t moment = 0;
    return typed.IsEmpty() || typed == loaded || ReadTypedMoment(typed, moment);
}

}  // namespace

// Reads the control directly, so asking whether the page may be left changes no member. With no
// window there is nothing typed to refuse.
bool CMenuComDoc::CanLeave() {
    CWnd* edit = m_hWnd ? GetDlgItem(IDC_DEADLINE) : nullptr;
    if (!edit || DeadlineReads(edit->GetWindowText(), m_deadlineLoaded)) return true;
    RefuseTypedNumber(edit, kDeadlineUnreadable);
    return false;
}

void CMenuComDoc::SaveToCase() {
    if (!m_pCust) return;
    if (m_hWnd) UpdateData(TRUE);
    m_pCust->SetEditedLog(m_memo);
    // A deadline that cannot be read is reported and the stored one kept (a way out that does not
    // ask CanLeave first).
    if (m_deadline.IsEmpty()) {
        // Time zero is the stored form of "no deadline"; OnInitDialog turns it back into an empty
        // field.
        m_pCust->investigationDeadline = CTime(0);
    } else if (!DeadlineReads(m_deadline, m_deadlineLoaded)) {
        AfxMessageBox(kDeadlineUnreadable);
    } else if (__time64_t deadline = 0; m_deadline != m_deadlineLoaded && ReadTypedMoment(m_deadline, deadline)) {
        m_pCust->investigationDeadline = CTime(deadline);
    }
    m_pCust->SetModified();
}

// Returns true once the case holds a resignation date, false if the user cancels. The caller must
// have checked m_pCust. The page is saved first so that a log line added here joins the memo as
// typed.
bool CMenuComDoc::AskResignationDate() {
    SaveToCase();
    CString value = m_pCust->Jininbi;
    if (value.IsEmpty()) value = FormatDateTime(SystemClock::Now(), 1);
    // On a refused date the loop prompts again with the text just entered, so the user corrects it
    // instead of starting over.
    for (;;) {
        // A text that names no day is refused in the prompt itself; the date the case holds passes as it is.
        CInputTypedDate box(this);
        box.promptText = "辞任日を入力してください";
        box.valueText = value;
        box.keptAsIs = m_pCust->Jininbi;
        if (box.DoModal() != IDOK) return false;
        value = box.valueText;
        if (value == m_pCust->Jininbi && !value.IsEmpty()) return true;
        CDate date(0, 0, 0);
        // A date that names no day is asked for again; no log line, no document with an empty date.
        if (!ReadTypedDate(value, date)) {
            AfxMessageBox("日付の指定が不正です", MB_OK);
            continue;
        }
        const CString text = FormatDate(date);
        if (text.IsEmpty()) continue;
        // Compares the formatted date, so the same day typed in another notation adds no second
        // log line.
        if (text != m_pCust->Jininbi) {
            m_pCust->AddLogLine(CString::Printf("辞任日を%sに設定しました。", text.GetString()));
            m_pCust->Jininbi = text;
        }
        return true;
    }
}

void CMenuComDoc::OnDocument(UINT id) {
    if (!m_pCust) return;
    // The close button's id lies inside the message map's range 1393 to 1408, so it arrives here
    // and must be taken out before the table lookup, which has no row for it.
    if (id == IDC_CLOSE_CASE) {
        OnCloseCase();
        return;
    }
    const DocButton* button = nullptr;
    for (const DocButton& b : kDocButtons)
        if ((UINT)b.id == id) button = &b;
    if (!button) return;
    if (id == IDC_RESIGN) {
        if (!AskResignationDate()) return;
        // AskResignationDate has already saved the page and may have added a log line. SaveToCase
        // is not called again, since the controls still hold the memo from before that line.
        ReloadMemo();
    } else {
        SaveToCase();
    }
    // Tested after saving, so the user's edits are kept even when the notice or history request is
    // refused.
    if ((id == IDC_NOTICE || id == IDC_HISTORY_REQUEST) && (m_pCust->flags2 & CCust::flag2NoNoticeYet)) {
        AfxMessageBox("債務者情報で，「まだ受任通知を作成しない」にチェックされています。");
        return;
    }
    CHistoryPrintRequest r;
    r.category = "共通処理/書類作成";
    r.buttonTitle = m_pCust->FlagCorp ? button->companyTitle : button->personTitle;
    r.pattern = button->pattern;
    r.dialogId = IDD;
    r.controlId = (int)id;
    r.creditorFlag = (int)button->claimFlag;
    MakeDocument(r);
}

void CMenuComDoc::OnFee() {
    if (!m_pCust) return;
    SaveToCase();
    // feeTab goes into the fee dialog holding the stored option and is read again afterwards to
    // update it.
    bool feeTab = (OptionWords().flags & CMenuCommon::kFlagFeeTab) != 0;
    if (CommonWorkflowServices().feeDetail) CommonWorkflowServices().feeDetail(*m_pCust, feeTab, this);
    // Taken after the dialog has closed, so the option word is saved only if the fee tab bit
    // itself changes below.
    const DWORD before = OptionWords().flags;
    if (feeTab)
        OptionWords().flags |= CMenuCommon::kFlagFeeTab;
    else
        OptionWords().flags &= ~(DWORD)CMenuCommon::kFlagFeeTab;
    if (before != OptionWords().flags && CommonWorkflowServices().saveFlags) CommonWorkflowServices().saveFlags();
    ReloadMemo();
}

void CMenuComDoc::OnDeadlinePick() {
    // Reads all controls first, because the UpdateData(FALSE) after a pick would otherwise put
    // back an older memo over what was just typed.
    UpdateData(TRUE);
    if (PickDateText(this, m_deadline)) UpdateData(FALSE);
}

void CMenuComDoc::OnLabels() {
    if (m_pCust && CommonWorkflowServices().printLabels) CommonWorkflowServices().printLabels(*m_pCust, 0, this);
}

void CMenuComDoc::OnCloseCase() {
    SaveToCase();
    // The log line names the workflow the case comes from, so the name is read before the stage
    // bits are set.
    const CString text = m_pCust->GetWorkflowName() + "から処理完了に変更";
    m_pCust->flags |= CCust::stageMask;
    m_pCust->AddLogLine(text);
    ReloadMemo();
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMenuComTerasu, CDocumentPage)
    ON_COMMAND_RANGE(1402, 1405, &CMenuComTerasu::OnDocument)
    ON_COMMAND_RANGE(1506, 1510, &CMenuComTerasu::OnDocument)
    ON_BN_CLICKED(CDocumentPage::IDC_LABELS, &CMenuComTerasu::OnLabels)
END_MESSAGE_MAP()

CMenuComTerasu::CMenuComTerasu(CMenuCommon* host) : CDocumentPage(IDD, host) {}

void CMenuComTerasu::DoDataExchange(CDataExchange* pDX) {
    CDocumentPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_MEMO, m_memo);
}

void CMenuComTerasu::OnDocument(UINT id) {
    const TerasuButton* button = nullptr;
    for (const TerasuButton& b : kTerasuButtons)
        if ((UINT)b.id == id) button = &b;
    if (!button || !m_pCust) return;
    // Runs before the request is made, so the document is created from a case that already holds
    // the typed memo.
    StoreMemo();
    CHistoryPrintRequest r;
    r.category = "共通処理/法テラス";
    r.buttonTitle = button->title;
    r.pattern = "*.TXT";
    r.dialogId = IDD;
    r.controlId = (int)id;
    MakeDocument(r);
}

void CMenuComTerasu::OnLabels() {
    if (!m_pCust) return;
    // Runs before the labels are printed, so whatever it loads is there for them. Both services
    // are optional and skipped when not set.
    if (CommonWorkflowServices().ensureTerasuLoaded) CommonWorkflowServices().ensureTerasuLoaded();
    if (CommonWorkflowServices().printLabels) CommonWorkflowServices().printLabels(*m_pCust, 4, this);
}

void RegisterMenuComDocResources() { RegisterMenuComDocTemplates(); }
