/*
 * Shows the past hearings of one claim in a grid and lets the user correct or delete them. The
 * list dialog works straight on the claim's court log: a double click opens the detail dialog on a
 * reference to the entry, and after OK or a deletion the case is marked modified and the grid is
 * filled again from the log. Grid row 0 holds the headings, so entry i stands in row i + 1, and
 * the handlers convert back with row - 1.
 */
#include "workflows/settlement/dialogs/AbtTimeLog.h"

#include "common/EraDate.h"
#include "controls/InputEdits.h"
#include "gui/MessageBox.h"
#include "model/Cust.h"
#include "workflows/settlement/dialogs/KabaraiDetail.h"

namespace {

void RegisterAbtTimeLogTemplates() {
    // The local static makes the registration run on the first call only; the second template is
    // registered only if the first one succeeded.
    [[maybe_unused]] const bool s_registered =
        AfxRegisterDialogTemplate(
            CDialogTemplate(CAbtTimeLog::IDD, "過去の裁判のログ", 330, 170)
                .ListCtrl(CAbtTimeLog::IDC_LIST, 7, 7, 316, 135, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED)
                .PushButton(CAbtTimeLog::IDC_DELETE, "削除", 7, 149, 50, 14)
                .DefPushButton(IDOK, "OK", 216, 149, 50, 14)
                .PushButton(IDCANCEL, "キャンセル", 273, 149, 50, 14)) &&
        AfxRegisterDialogTemplate(
            CDialogTemplate(CAbtHisDetail::IDD, "詳細", 250, 120)
                .LText(-1, "準備書面提出期限：", 7, 9, 75, 8)
                .EditText(CAbtHisDetail::IDC_BRIEF, 85, 7, 100, 12)
                .LText(-1, "口頭弁論期日：", 7, 25, 75, 8)
                .EditText(CAbtHisDetail::IDC_HEARING, 85, 23, 100, 12)
                .LText(-1, "内容：", 7, 41, 75, 8)
                .EditText(CAbtHisDetail::IDC_CONTENT, 7, 51, 236, 42,
                          ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL)
                .DefPushButton(IDOK, "OK", 136, 99, 50, 14)
                .PushButton(IDCANCEL, "キャンセル", 193, 99, 50, 14));
}

CString CourtLogDateText(const CAbtHis& entry) {
    return MomentSet(entry.hearingAt) ? FormatDateTime(entry.hearingAt.GetTime()) : CString();
}

}  // namespace

// ---- CAbtHisDetail ----

CAbtHisDetail::CAbtHisDetail(CAbtHis& entry, CWnd* parent) : CDialog(IDD, parent), m_entry(entry) {}

void CAbtHisDetail::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_BRIEF, m_strBrief);
    DDX_Text(pDX, IDC_HEARING, m_strHearing);
    DDX_Text(pDX, IDC_CONTENT, m_strContent);
}

BOOL CAbtHisDetail::OnInitDialog() {
    // The members are filled before the base call, because that call transfers them into the
    // boxes.
    m_strBrief = m_entry.briefDeadline;
    m_strHearing = CourtLogDateText(m_entry);
    m_strHearingShown = m_strHearing;
    m_strContent = m_entry.content;
    CDialog::OnInitDialog();
    return TRUE;
}

void CAbtHisDetail::OnOK() {
    // The brief's deadline is a note: a changed one written as a date must name a day.
    if (!UpdateData(TRUE)) return;
    if (!DateLeftAsLoaded(GetDlgItem(IDC_BRIEF), m_entry.briefDeadline) && !CheckTypedDateNote(GetDlgItem(IDC_BRIEF))) return;
    CTime hearing = m_entry.hearingAt;
    // Text left alone is not parsed at all. Example of the check below: a hearing held at 10:30:45
    // shows 10:30, and typing the same minute in another form reads as 10:30:00, prints the same
    // text and so keeps the 45 seconds.
    if (m_strHearing != m_strHearingShown) {
        if (!ReadClaimMoment(m_strHearing, hearing, nullptr)) {
            GotoDlgCtrl(GetDlgItem(IDC_HEARING));  // corrected where it was typed
            return;
        }
        // Typed again in another form, the minute the box showed keeps the moment held (its seconds).
        if (MomentSet(m_entry.hearingAt) && MomentSet(hearing) &&
            FormatDateTime(hearing.GetTime()) == m_strHearingShown)
            hearing = m_entry.hearingAt;
    }
    // The entry is written only after both dates have passed, so a refused one leaves it untouched
    // while the dialog stays open.
    m_entry.briefDeadline = m_strBrief;
    m_entry.hearingAt = hearing;
    m_entry.content = m_strContent;
    EndDialog(IDOK);
}

// ---- CAbtTimeLog ----

BEGIN_MESSAGE_MAP(CAbtTimeLog, CDialog)
    ON_BN_CLICKED(CAbtTimeLog::IDC_DELETE, &CAbtTimeLog::OnDelete)
    ON_NOTIFY(NM_DBLCLK, CAbtTimeLog::IDC_LIST, &CAbtTimeLog::OnListDblClk)
END_MESSAGE_MAP()

CAbtTimeLog::CAbtTimeLog(CCust& cust, CSaikens& claim) : CDialog(IDD, nullptr), m_cust(cust), m_claim(claim) {}

void CAbtTimeLog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_grid);
}

BOOL CAbtTimeLog::OnInitDialog() {
    CDialog::OnInitDialog();
    static const struct {
        const char* title;
        int twips;
    } kCourtLogColumns[3] = {{"準備書面提出期限", 2000}, {"口頭弁論期日", 2000}, {"内容", 4500}};
    m_grid.SetCols(3);
    // Only the heading row exists at this point; FillList sets the real row count.
    m_grid.SetRows(1);
    m_grid.SetRow(0);
    for (int c = 0; c < 3; ++c) {
        m_grid.SetCol(c);
        m_grid.SetColWidth(c, (UINT)kCourtLogColumns[c].twips);
        m_grid.SetCellAlignment(alignCentre);
        m_grid.SetText(kCourtLogColumns[c].title);
    }
    m_grid.SetSelectionMode(1);
    m_grid.SetBkColor(RGB(128, 128, 128));
    FillList();
    return TRUE;
}

void CAbtTimeLog::FillList() {
    // Without a grid window there is nothing to fill.
    if (!m_grid.m_hWnd) return;
    // Drawing is held back while the cells are set, then switched on again and the whole grid
    // invalidated once.
    m_grid.SetRedraw(FALSE);
    const int n = (int)m_claim.courtLog.GetSize();
    m_grid.SetRows(n + 1);
    for (int i = 0; i < n; ++i) {
        const CAbtHis& e = *m_claim.courtLog[i];
        // The cells follow the order of kCourtLogColumns, so a column added there needs its cell
        // here.
        const CString cells[3] = {e.briefDeadline, CourtLogDateText(e), e.content};
        m_grid.SetRow(i + 1);
        for (int c = 0; c < 3; ++c) {
            m_grid.SetCol(c);
            m_grid.SetCellAlignment(alignLeft);
            m_grid.SetCellBackColor(RGB(255, 255, 255));
            m_grid.SetText(cells[c]);
        }
    }
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
}

void CAbtTimeLog::EditRow(int row) {
    // Row 0 is the heading, and a row past the log has no entry; both are ignored.
    if (row < 1 || row > m_claim.courtLog.GetSize()) return;
    CAbtHisDetail dlg(*m_claim.courtLog[row - 1], this);
    if (dlg.DoModal() != IDOK) return;
    m_cust.SetModified();
    FillList();
}

void CAbtTimeLog::OnListDblClk(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    EditRow(m_grid.GetSelRow());
}

void CAbtTimeLog::OnDelete() {
    const int row = m_grid.GetSelRow();
    if (row < 1 || row > m_claim.courtLog.GetSize()) return;
    CString q;
    // The entry is named by its hearing date, read before the deletion removes it.
    q.Format("%sを削除してもよろしいですか？", (const char*)CourtLogDateText(*m_claim.courtLog[row - 1]));
    if (AfxMessageBox(q, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    m_claim.courtLog.DeleteAt(row - 1);
    m_cust.SetModified();
    FillList();
}

void RegisterAbtTimeLogResources() { RegisterAbtTimeLogTemplates(); }
