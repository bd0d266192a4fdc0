/*
 * Runs the lawsuit dialog of one claim: it copies the claim into text members, lets the user edit
 * them and writes them back on OK. Some actions do not wait for OK and survive Cancel: ending the
 * lawsuit, looking up a court's details or fax number, and building or changing refund records.
 * Adding, changing or deleting a record refills the grid and recomputes the totals, which then
 * replace the figures in the boxes. Copies of the dates as first shown tell an untouched date from
 * a typed one.
 */
#include "workflows/settlement/dialogs/ArbDetail.h"

#include <utility>
#include <vector>

#include "common/Amount.h"
#include "common/TypedNumber.h"
#include "controls/InputEdits.h"
#include "common/EraDate.h"
#include "common/PathUtil.h"
#include "common/Prefecture.h"
#include "controls/DateChoice.h"
#include "controls/Prompts.h"
#include "core/Time.h"
#include "gui/Menu.h"
#include "gui/MessageBox.h"
#include "gui/WinApp.h"
#include "masters/Masters.h"
#include "masters/dialogs/CourtDialogs.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Comaker.h"
#include "workflows/settlement/LitigationStatus.h"
#include "workflows/settlement/SettlementServices.h"
#include "workflows/settlement/SuitTotals.h"
#include "workflows/settlement/dialogs/KabaraiDetail.h"

namespace {

namespace {
void RegisterArbDetailTemplates() {
    // The local static registers the template on the first call only.
    [[maybe_unused]] const bool s_registered = AfxRegisterDialogTemplate(
        CDialogTemplate(CArbDetail::IDD, "訴訟の状態", 520, 330)
            .LText(-1, "相手方（債権者名）：", 7, 9, 70, 8)
            .EditText(CArbDetail::IDC_OPPONENT, 80, 7, 150, 12, ES_READONLY | ES_AUTOHSCROLL)
            .LText(-1, "裁判所名：", 7, 25, 70, 8)
            .ComboBox(CArbDetail::IDC_COURT, 80, 23, 150, 150, CBS_DROPDOWN | CBS_SORT | WS_VSCROLL)
            .PushButton(CArbDetail::IDC_COURT_DETAIL, "詳細...", 233, 22, 35, 14)
            .PushButton(CArbDetail::IDC_NEW_COURT, "追加...", 270, 22, 35, 14)
            .CheckBox(CArbDetail::IDC_ALL_COURTS, "全国の裁判所", 80, 38, 60, 10)
            .CheckBox(CArbDetail::IDC_DISTRICT, "地方裁判所のみ", 143, 38, 65, 10)
            .CheckBox(CArbDetail::IDC_SUMMARY, "簡易裁判所のみ", 210, 38, 65, 10)
            .LText(-1, "部署名：", 7, 53, 70, 8)
            .EditText(CArbDetail::IDC_DEPARTMENT, 80, 51, 100, 12)
            .LText(-1, "担当書記官：", 7, 69, 70, 8)
            .EditText(CArbDetail::IDC_CLERK, 80, 67, 100, 12)
            .LText(-1, "FAX番号：", 185, 69, 40, 8)
            .EditText(CArbDetail::IDC_FAX, 225, 67, 60, 12)
            .PushButton(CArbDetail::IDC_FAX_SEARCH, "検索...", 287, 66, 30, 14)
            .LText(-1, "事件番号：", 7, 85, 70, 8)
            .EditText(CArbDetail::IDC_CASE_NUMBER, 80, 83, 100, 12)
            .LText(-1, "事件名：", 7, 101, 70, 8)
            .ComboBox(CArbDetail::IDC_KIND, 80, 99, 120, 100, CBS_DROPDOWN)
            .ComboBox(CArbDetail::IDC_INSTANCE, 205, 99, 50, 60, CBS_DROPDOWNLIST)
            .LText(-1, "原告代理人：", 7, 117, 70, 8)
            .EditText(CArbDetail::IDC_ATTORNEY, 80, 115, 150, 12)
            .LText(-1, "申立日：", 7, 133, 70, 8)
            .EditText(CArbDetail::IDC_FILED, 80, 131, 100, 12)
            .PushButton(CArbDetail::IDC_PICK_FILED, "...", 182, 131, 14, 12)
            .GroupBox(-1, "答弁書作成者", 7, 146, 130, 24)
            .RadioButton(CArbDetail::IDC_BY_OFFICE, "事務所", 14, 156, 50, 10, WS_GROUP)
            .RadioButton(CArbDetail::IDC_BY_DEBTOR, "本人", 70, 156, 50, 10)
            .LText(-1, "答弁書提出期限：", 7, 176, 70, 8)
            .EditText(CArbDetail::IDC_ANSWER, 80, 174, 100, 12)
            .PushButton(CArbDetail::IDC_PICK_ANSWER, "...", 182, 174, 14, 12)
            .LText(-1, "次回口頭弁論期日：", 7, 192, 70, 8)
            .EditText(CArbDetail::IDC_HEARING, 80, 190, 100, 12)
            .PushButton(CArbDetail::IDC_PICK_HEARING, "...", 182, 190, 14, 12)
            .PushButton(CArbDetail::IDC_COURT_LOG, "履歴...", 200, 189, 35, 14)
            .LText(-1, "準備書面提出期限：", 7, 208, 70, 8)
            .EditText(CArbDetail::IDC_BRIEF, 80, 206, 100, 12)
            .PushButton(CArbDetail::IDC_PICK_BRIEF, "...", 182, 206, 14, 12)
            .LText(-1, "メモ：", 7, 224, 70, 8)
            .EditText(CArbDetail::IDC_MEMO, 80, 222, 230, 12, ES_AUTOHSCROLL)
            .LText(-1, "交渉履歴（裁判履歴）：", 7, 240, 100, 8)
            .PushButton(CArbDetail::IDC_ADD_HISTORY, "→", 110, 238, 20, 12)
            .EditText(CArbDetail::IDC_HISTORY, 7, 252, 303, 70, ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | WS_VSCROLL)
            .GroupBox(-1, "不当利得返還請求の場合の追加情報", 318, 7, 195, 250)
            .ListCtrl(CArbDetail::IDC_RECORDS, 324, 19, 183, 110,
                      LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_NOSORTHEADER)
            .PushButton(CArbDetail::IDC_REC_ADD, "追加", 324, 133, 40, 14)
            .PushButton(CArbDetail::IDC_REC_EDIT, "修正", 368, 133, 40, 14)
            .PushButton(CArbDetail::IDC_REC_DELETE, "削除", 412, 133, 40, 14)
            .LText(-1, "元金合計：", 324, 155, 70, 8)
            .EditText(CArbDetail::IDC_PRINCIPAL, 400, 153, 80, 12, ES_RIGHT)
            .LText(-1, "利息合計：", 324, 171, 70, 8)
            .EditText(CArbDetail::IDC_INTEREST, 400, 169, 80, 12, ES_RIGHT)
            .LText(-1, "元金＋利息合計：", 324, 187, 70, 8)
            .EditText(CArbDetail::IDC_TOTAL, 400, 185, 80, 12, ES_RIGHT | ES_READONLY)
            .LText(-1, "貼用印紙代：", 324, 203, 70, 8)
            .EditText(CArbDetail::IDC_STAMP, 400, 201, 80, 12, ES_RIGHT)
            .PushButton(CArbDetail::IDC_STAMP_CALC, "印紙代計算", 400, 217, 60, 14)
            .PushButton(CArbDetail::IDC_REC_UP, "U", 0, 0, 1, 1)
            .PushButton(CArbDetail::IDC_REC_DOWN, "D", 0, 0, 1, 1)
            .PushButton(CArbDetail::IDC_END, "訴訟終了", 318, 263, 60, 14)
            .DefPushButton(IDOK, "OK", 456, 290, 57, 14)
            .PushButton(IDCANCEL, "キャンセル", 456, 308, 57, 14));
}
}  // namespace

// Turns a position in the kind combo into the number kept in the claim's procedure bits. The fifth
// entry, the overpayment refund, is stored as 6, because 4 is what OnOK stores for a name typed by
// hand.
const int kKindOfIndex[5] = {0, 1, 2, 3, 6};

}  // namespace

// A date text as the claim keeps it: not set when empty, else the moment read; false for a text that
// cannot be read (the dialog then stays open rather than storing nothing).
bool ReadClaimMoment(CString text, CTime& out, const char* caption) {
    // Text made of blanks alone thus counts as empty and clears the date instead of raising the
    // message.
    text.TrimLeft();
    if (text.IsEmpty()) {
        out = CTime(-1);
        return true;
    }
    // Read as every typed date is; whatever names no day is told (a lone 0 too, which the lenient
    // reader took for no date at all and refused without a word).
    __time64_t typed = 0;
    if (!ReadTypedMoment(text, typed)) {
        // The caption may be null or empty: the court log passes null and shows the message
        // without a heading line.
        CString message = caption && *caption ? CString(caption) + "\n" : CString();
        AfxMessageBox(message + "日付の指定が不正です", MB_OK);
        return false;
    }
    out = CTime(typed);
    return true;
}

// The order is tied to kKindOfIndex, entry i being stored as kind kKindOfIndex[i]. The wording is
// stored as well, as the claim's case name, and compared when the dialog opens; a changed wording
// would make existing claims look as if their name had been typed by hand. OnKindCloseUp also
// compares with the last text.
const char* const CArbDetail::kKinds[5] = {"未定", "任意整理", "債務弁済協定調停事件", "債務不存在確認調停事件",
                                           "不当利得返還請求事件"};

// A menu command arrives with notification code 0, the same as BN_CLICKED, so the entries for up
// and down also serve the popup menu of the record grid.
BEGIN_MESSAGE_MAP(CArbDetail, CDialog)
    ON_COMMAND_RANGE(CArbDetail::IDC_PICK_FILED, CArbDetail::IDC_PICK_BRIEF, &CArbDetail::OnPickDate)
    ON_COMMAND_RANGE(CArbDetail::IDC_PICK_HEARING, CArbDetail::IDC_PICK_HEARING, &CArbDetail::OnPickDate)
    ON_COMMAND_RANGE(CArbDetail::IDC_ALL_COURTS, CArbDetail::IDC_SUMMARY, &CArbDetail::OnFilter)
    ON_BN_CLICKED(CArbDetail::IDC_COURT_DETAIL, &CArbDetail::OnCourtDetail)
    ON_BN_CLICKED(CArbDetail::IDC_NEW_COURT, &CArbDetail::OnNewCourt)
    ON_BN_CLICKED(CArbDetail::IDC_FAX_SEARCH, &CArbDetail::OnFaxSearch)
    ON_BN_CLICKED(CArbDetail::IDC_COURT_LOG, &CArbDetail::OnCourtLog)
    ON_BN_CLICKED(CArbDetail::IDC_ADD_HISTORY, &CArbDetail::OnAddHistory)
    ON_BN_CLICKED(CArbDetail::IDC_END, &CArbDetail::OnEndLawsuit)
    ON_CONTROL(CBN_CLOSEUP, CArbDetail::IDC_KIND, &CArbDetail::OnKindCloseUp)
    ON_BN_CLICKED(CArbDetail::IDC_REC_ADD, &CArbDetail::OnRecordAdd)
    ON_BN_CLICKED(CArbDetail::IDC_REC_EDIT, &CArbDetail::OnRecordEdit)
    ON_BN_CLICKED(CArbDetail::IDC_REC_DELETE, &CArbDetail::OnRecordDelete)
    ON_BN_CLICKED(CArbDetail::IDC_REC_UP, &CArbDetail::OnRecordUp)
    ON_BN_CLICKED(CArbDetail::IDC_REC_DOWN, &CArbDetail::OnRecordDown)
    ON_BN_CLICKED(IDC_FLXGRID_RCLICK, &CArbDetail::OnRecordsRightClick)
    ON_NOTIFY(NM_DBLCLK, CArbDetail::IDC_RECORDS, &CArbDetail::OnRecordsDblClk)
    ON_BN_CLICKED(CArbDetail::IDC_STAMP_CALC, &CArbDetail::OnStampCalc)
    ON_EN_KILLFOCUS(CArbDetail::IDC_PRINCIPAL, &CArbDetail::OnTotalsKillFocus)
    ON_EN_KILLFOCUS(CArbDetail::IDC_INTEREST, &CArbDetail::OnTotalsKillFocus)
END_MESSAGE_MAP()

CArbDetail::CArbDetail(CCust& cust, CSaikens& claim) : CDialog(IDD, nullptr), m_cust(cust), m_claim(claim) {
}

void CArbDetail::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_COURT, m_comboCourt);
    // The kind combo is bound as a control only. Its selection and text are read and set by hand,
    // since OnOK needs both to tell a listed kind from a typed one.
    DDX_Control(pDX, IDC_KIND, m_comboKind);
    DDX_Control(pDX, IDC_INSTANCE, m_comboInstance);
    DDX_Control(pDX, IDC_RECORDS, m_records);
    DDX_Text(pDX, IDC_OPPONENT, m_strOpponent);
    DDX_CBString(pDX, IDC_COURT, m_strCourt);
    DDX_Text(pDX, IDC_DEPARTMENT, m_strDepartment);
    DDX_Text(pDX, IDC_CLERK, m_strClerk);
    DDX_Text(pDX, IDC_FAX, m_strFax);
    DDX_Text(pDX, IDC_CASE_NUMBER, m_strCaseNumber);
    DDX_Text(pDX, IDC_ATTORNEY, m_strAttorney);
    DDX_Text(pDX, IDC_FILED, m_strFiled);
    DDX_Radio(pDX, IDC_BY_OFFICE, m_nAuthor);
    DDX_Text(pDX, IDC_ANSWER, m_strAnswer);
    DDX_Text(pDX, IDC_HEARING, m_strHearing);
    DDX_Text(pDX, IDC_BRIEF, m_strBrief);
    DDX_Text(pDX, IDC_MEMO, m_strMemo);
    DDX_Check(pDX, IDC_ALL_COURTS, m_bAllCourts);
    DDX_Check(pDX, IDC_DISTRICT, m_bDistrict);
    DDX_Check(pDX, IDC_SUMMARY, m_bSummary);
    DDX_Text(pDX, IDC_HISTORY, m_strHistory);
    DDX_Text(pDX, IDC_PRINCIPAL, m_strPrincipal);
    DDX_Text(pDX, IDC_INTEREST, m_strInterest);
    DDX_Text(pDX, IDC_TOTAL, m_strTotal);
    DDX_Text(pDX, IDC_STAMP, m_strStamp);
    // An index can only be shown once the list has its items, so the transfer made by the base
    // OnInitDialog is too early for it and OnInitDialog transfers again at its end.
    DDX_CBIndex(pDX, IDC_INSTANCE, m_nInstance);
}

BOOL CArbDetail::OnInitDialog() {
    CCourtDatabase& courts = Masters().courts;
    // The court lists are shared master data and are loaded here only when still empty.
    if (courts.Courts().GetSize() == 0) courts.LoadCourts();
    if (courts.Subs().GetSize() == 0) courts.LoadCourtSubs();
    const CCourt* court = courts.FindCourt(m_claim.courtId);
    // An id that names no court leaves the box empty.
    m_strCourt = court ? court->name : CString();
    m_strOpponent = m_claim.credit.shortName;
    m_strClerk = m_claim.courtClerk;
    m_strFax = m_claim.courtClerkFax;
    m_strCaseNumber = m_claim.caseNumber;
    m_strAttorney = m_claim.plaintiffAgent;
    m_strFiled = MomentSet(m_claim.filedAt) ? FormatCTimeDate(m_claim.filedAt.GetTime()) : CString();
    m_strHearing = MomentSet(m_claim.hearingAt) ? FormatDateTime(m_claim.hearingAt.GetTime()) : CString();
    // The texts as shown are kept beside the editable ones. OnOK compares the two, so a date
    // nobody touched is not parsed again and keeps its exact moment.
    m_strFiledShown = m_strFiled;
    m_strHearingShown = m_strHearing;
    m_strDepartment = m_claim.courtSection;
    m_nInstance = m_claim.instance;
    m_strAnswer = m_claim.answerDeadline;
    // The radio group counts from 0: the office is 0, the debtor 1. OnOK stores the index back
    // unchanged.
    m_nAuthor = m_claim.answerByDebtor ? 1 : 0;
    m_strBrief = m_claim.briefDeadline;
    m_strAnswerShown = m_strAnswer;
    m_strBriefShown = m_strBrief;
    m_strMemo = m_claim.courtMemo;
    CDialog::OnInitDialog();

    for (const char* item : {"第一審", "控訴審", "上告審"}) m_comboInstance.AddString(item);
    FillCourtCombo();
    // The claim's court may lie outside the office's prefecture; the list is then widened to all
    // courts. FindString matches by prefix, so a longer name that begins with this one counts as
    // found too.
    if (!m_strCourt.IsEmpty() && m_comboCourt.FindString(-1, m_strCourt) < 0) {
        m_bAllCourts = 1;
        FillCourtCombo();
    }
    for (const char* item : kKinds) m_comboKind.AddString(item);
    bool fixed = false;
    for (const char* item : kKinds) fixed = fixed || m_claim.caseName == item;
    // A case name outside the five fixed ones is added as a sixth item, at index 5, so that it can
    // be shown as selected.
    if (!fixed) m_comboKind.AddString(m_claim.caseName);
    const int kind = ClaimProcedureKind(m_claim);
    int index = -1;
    for (int i = 0; i < 5; ++i)
        if (kKindOfIndex[i] == kind) index = i;
    // Kind 4 is a typed name, so its place depends on the name: the matching fixed entry if there
    // is one, otherwise the item just added at index 5. A kind found neither here nor in the table
    // leaves index at -1, which selects nothing.
    if (kind == 4) index = fixed ? m_comboKind.FindStringExact(-1, m_claim.caseName) : 5;
    m_comboKind.SetCurSel(index);

    // The records follow the loans as soon as the dialog opens, whatever it ends with.
    if (m_claim.loans.GetSize() > 0 && m_claim.lawsuits.GetSize() == 0) {
        BuildRecordsFromLoans();
        // The sum is kept in 64 bits, so the principals cannot overflow an int before the fee is
        // worked out.
        LONGLONG sum = 0;
        for (INT_PTR i = 0; i < m_claim.lawsuits.GetSize(); ++i) sum += m_claim.lawsuits[i]->principal;
        m_claim.stampFee = (int)CourtStampFee(sum);
        m_cust.SetModified();
    }
    // Read only now, so that a fee worked out from freshly built records is the one shown.
    m_strStamp = FormatAmountInt(m_claim.stampFee);
    m_strPrincipal = FormatAmountInt(m_claim.suitPrincipal);
    m_strInterest = FormatAmountInt(m_claim.suitInterest);
    m_strTotal = FormatAmountInt(m_claim.suitTotal);
    m_records.SetCols(8);
    m_records.SetRows(1);
    static const struct {
        const char* title;
        int twips;
    } kColumns[8] = {{"初回借入日", 1450}, {"最終借入日", 1450}, {"最終返済日", 1450}, {"過払日", 1450},
                     {"元金", 800},        {"利息", 800},        {"合計", 800},        {"契約番号", 800}};
    // Row 0 carries the headings; record i goes to row i + 1.
    m_records.SetRow(0);
    for (int c = 0; c < 8; ++c) {
        m_records.SetCol(c);
        m_records.SetColWidth(c, (UINT)kColumns[c].twips);
        m_records.SetCellAlignment(alignCentre);
        m_records.SetText(kColumns[c].title);
    }
    m_records.SetSelectionMode(1);
    m_records.SetBkColor(RGB(128, 128, 128));
    // Must be empty before BuildHistory, which puts the pending entries at the top of the history.
    m_pendingHistory.Empty();
    BuildHistory();
    // This second transfer is needed because the combos were filled after the first one: it puts
    // back the court name, which refilling clears, and selects the instance.
    UpdateData(FALSE);
    m_comboKind.SetCurSel(index);
    // Comes after the grid has its columns, because switching the section on fills the record
    // list.
    EnableOverpaymentSection(kind == 6);
    HideControlsById();
    return TRUE;
}

void CArbDetail::HideControlsById() {
    // The two buttons are never shown; their ids serve as the commands of the grid's right-click
    // menu.
    for (int id : {IDC_REC_UP, IDC_REC_DOWN})
        if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
}

void CArbDetail::FillCourtCombo() {
    // This clears the text of the combo along with its items, so callers transfer m_strCourt back
    // afterwards.
    m_comboCourt.ResetContent();
    CString prefecture;
    if (!m_bAllCourts) {
        // Courts are narrowed to the prefecture found in the office's own address.
        prefecture = FindPrefecture(CreditSearch().officeAddress);
        if (prefecture.IsEmpty()) {
            AfxMessageBox("利用者情報で、住所に都道府県名が入力されていません");
            // Both the member and the box are set. With the member alone, the next
            // UpdateData(TRUE) would read the unticked box back and the message would come up
            // again at the next refill.
            m_bAllCourts = 1;
            if (m_hWnd) CheckDlgButton(IDC_ALL_COURTS, 1);
        }
    }
    CRecList<CCourt>& list = Masters().courts.Courts();
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        const CCourt& c = *list[i];
        // The court type is recognised by a word in its name. If both marks are set, the district
        // one decides, as the summary test runs only without it.
        if (m_bDistrict && c.name.Find("地方") < 0) continue;
        if (!m_bDistrict && m_bSummary && c.name.Find("簡易") < 0) continue;
        // The court's address has to begin with the prefecture, compared over the prefecture's own
        // length.
        if (m_bAllCourts || c.address.Left(prefecture.GetLength()) == prefecture) m_comboCourt.AddString(c.name);
    }
}

void CArbDetail::OnFilter(UINT id) {
    UpdateData(TRUE);
    // The two type boxes drive each other: ticking one clears the other, and unticking one ticks
    // the other. After a click on either, exactly one is on.
    if (id == IDC_DISTRICT) m_bSummary = m_bDistrict ? 0 : 1;
    if (id == IDC_SUMMARY) m_bDistrict = m_bSummary ? 0 : 1;
    const CString court = m_strCourt;
    FillCourtCombo();
    m_strCourt = court;
    // Puts the court name back into the combo, whose text the refill has cleared.
    UpdateData(FALSE);
}

void CArbDetail::BuildHistory() {
    CWaitCursor wait;
    // Entries added in this session come first; the case log itself does not hold them until OK.
    m_strHistory = m_pendingHistory;
    const CString& log = m_cust.caseLog;
    // A line ends at CR, with or without LF after it. In "A\r\nB\r" the first CR is at 1 and is
    // followed by LF, so the next line starts at 3; the second is at 4 and stands alone, so the
    // search goes on at 5.
    for (int start = 0, end; (end = log.Find("\r", start)) >= 0;) {
        const CString line = log.Mid(start, end - start);
        // The log belongs to the whole case, so only lines that mention this creditor's short name
        // are shown.
        if (line.Find(m_claim.credit.shortName) >= 0) m_strHistory += line + "\r\n";
        start = end + (log.Mid(end, 2) == "\r\n" ? 2 : 1);
    }
}

void CArbDetail::OnAddHistory() {
    // The boxes are read first, because the UpdateData(FALSE) at the end rewrites them all and
    // would drop whatever was typed since the last transfer. The other handlers that end this way
    // do the same.
    UpdateData(TRUE);
    CString text;
    text.Format("☆[%s](%s)", (const char*)m_claim.credit.shortName,
                (const char*)FormatDateTime(CTime::GetCurrentTime().GetTime()));
    // The hook may be unset; the button then does nothing. The prepared text is a heading with
    // creditor and time which the user completes in the memo dialog.
    if (!SettlementServices().addMemoSmall || !SettlementServices().addMemoSmall(text, this)) return;
    // The entry waits here until OnOK puts it into the case log, so Cancel drops it.
    m_pendingHistory += text + "\r\n";
    BuildHistory();
    UpdateData(FALSE);
}

void CArbDetail::OnPickDate(UINT id) {
    UpdateData(TRUE);
    // A reference to the member, so the chosen date lands in the right text and the transfer below
    // shows it. An id that matches none of the three tests means the hearing.
    CString& field = id == IDC_PICK_FILED ? m_strFiled : id == IDC_PICK_ANSWER ? m_strAnswer
                   : id == IDC_PICK_BRIEF ? m_strBrief : m_strHearing;
    if (id == IDC_PICK_HEARING) {
        CDateChoice1 dlg(this);
        dlg.dateText = field;
        // Leaving here keeps both the box and the member as typed.
        if (dlg.DoModal() != IDOK) return;
        field = dlg.dateText;
    } else {
        CDateChoice dlg(this);
        dlg.dateText = field;
        if (dlg.DoModal() != IDOK) return;
        field = dlg.dateText;
    }
    UpdateData(FALSE);
}

// Finds the id of the court named in the box and stores it in the claim at once, without waiting
// for OK. An empty box passes and leaves the claim's court as it is; a name that is not in the
// master is refused with the caller's message.
bool CArbDetail::TakeCourtIdFromName(const char* message) {
    if (m_strCourt.IsEmpty()) return true;
    const int id = Masters().courts.FindCourtId(m_strCourt);
    if (id == 0) {
        AfxMessageBox(message);
        return false;
    }
    if (m_claim.courtId != id) {
        m_claim.courtId = id;
        m_cust.SetModified();
    }
    return true;
}

void CArbDetail::OnCourtDetail() {
    UpdateData(TRUE);
    if (!TakeCourtIdFromName("裁判所を選択してください")) return;
    CCourtDatabase& courts = Masters().courts;
    CCourt* court = courts.FindCourt(m_claim.courtId);
    // Reached with an empty box when the claim holds no court, or one the master does not know.
    if (!court) {
        AfxMessageBox("裁判所が選択されていません");
        return;
    }
    CCourtInfo dlg(this);
    dlg.m_name = court->name;
    dlg.m_postalCode = court->postalCode;
    dlg.m_address = court->address;
    dlg.m_building = court->building;
    dlg.m_phone = court->phone;
    dlg.m_allowDelete = 1;
    dlg.m_courtId = court->id;
    // The dialog has three outcomes here: OK, the delete button's own id, and anything else, which
    // changes nothing.
    const INT_PTR r = dlg.DoModal();
    if (r == IDOK) {
        // The pointer leads into the shared master, so the new data applies to every claim that
        // refers to this court.
        court->name = dlg.m_name;
        court->postalCode = dlg.m_postalCode;
        court->address = dlg.m_address;
        court->building = dlg.m_building;
        court->phone = dlg.m_phone;
        courts.SaveCourts();
        m_strCourt = court->name;
        // Department and fax come from the department held in the court dialog and replace the
        // text of these two boxes; the claim receives them on OK.
        m_strDepartment = dlg.m_subName;
        m_strFax = dlg.m_subFax;
        FillCourtCombo();
        UpdateData(FALSE);
    } else if (r == CCourtInfo::IDC_DELETE_COURT) {
        CString q;
        q.Format("%sを削除してもよろしいですか", (const char*)court->name);
        if (AfxMessageBox(q, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
        // The id is copied first, because court is not to be read once its record has left the
        // list.
        const int id = court->id;
        // Runs backwards, since a deletion moves the later departments down one place and a
        // forward loop would skip the next one.
        for (INT_PTR i = courts.Subs().GetSize() - 1; i >= 0; --i)
            if (courts.Subs()[i]->courtId == id) courts.Subs().DeleteAt(i);
        for (INT_PTR i = 0; i < courts.Courts().GetSize(); ++i)
            if (courts.Courts()[i]->id == id) {
                courts.Courts().DeleteAt(i);
                // Leaves at once: the list has just become shorter, and one court is all there is
                // to remove.
                break;
            }
        courts.SaveCourts();
        courts.SaveCourtSubs();
        m_strCourt.Empty();
        FillCourtCombo();
        UpdateData(FALSE);
    }
}

void CArbDetail::OnNewCourt() {
    UpdateData(TRUE);
    CCourtInfo dlg(this);
    if (dlg.DoModal() != IDOK) return;
    // Courts are looked up by name from the combo, so one without a name could not be chosen.
    if (dlg.m_name.IsEmpty()) {
        AfxMessageBox("名前なしの裁判所は登録できません");
        return;
    }
    CCourtDatabase& courts = Masters().courts;
    auto* court = new CCourt;
    // A free id: 4096 plus the number of courts may be taken after deletions.
    court->id = courts.NewCourtId();
    court->name = dlg.m_name;
    court->postalCode = dlg.m_postalCode;
    court->address = dlg.m_address;
    court->building = dlg.m_building;
    court->phone = dlg.m_phone;
    courts.Courts().Add(court);
    // Departments entered with the new court belong to it; the save may give it a fresh id where
    // another PC took its id meanwhile.
    for (CCourtSub* s : dlg.m_added) s->courtId = court->id;
    // The court list is marked as changed before the save that follows.
    ListFileMarks().dirtyMask |= CCourtDatabase::kDirtyCourt;
    courts.SaveCourts();
    for (CCourtSub* s : dlg.m_added) s->courtId = court->id;
    // The new court appears in the list only if it passes the prefecture and type filters now set.
    FillCourtCombo();
    UpdateData(FALSE);
}

void CArbDetail::OnFaxSearch() {
    UpdateData(TRUE);
    // The claim needs its court id first, because the search for numbers used in other cases goes
    // by that id.
    if (!TakeCourtIdFromName("裁判所を選択してください")) return;
    const CString fax = PickCourtFaxFromOtherCases(m_claim.courtId, m_strDepartment,
                                                   [this](const std::vector<CString>& items) { return ChooseOneOf(this, items); });
    if (fax.IsEmpty()) {
        AfxMessageBox("この裁判所のFAX番号は過去に登録されていません");
        return;
    }
    m_strFax = fax;
    UpdateData(FALSE);
}

void CArbDetail::OnCourtLog() {
    // Without an installed hook the button does nothing.
    if (SettlementServices().courtLog) SettlementServices().courtLog(m_cust, m_claim, this);
}

void CArbDetail::OnEndLawsuit() {
    if (AfxMessageBox("訴訟の状態を消して，訴訟のない状態に戻します。よろしいですか？", MB_YESNO | MB_ICONQUESTION) !=
        IDYES)
        return;
    // Keeps what was typed in the boxes that are not cleared below.
    UpdateData(TRUE);
    // Court and procedure kind are reset in the claim immediately, so Cancel does not bring them
    // back.
    m_claim.courtId = 0;
    m_claim.flags &= ~(DWORD)CSaikens::procedureMask;
    m_cust.SetModified();
    m_strCourt.Empty();
    m_comboCourt.SetCurSel(-1);
    // The dates are emptied only in the boxes here. On OK the empty text differs from the one
    // first shown, is read as no date and so clears the claim's moment.
    m_strFiled.Empty();
    m_strHearing.Empty();
    m_strDepartment.Empty();
    m_strClerk.Empty();
    m_strFax.Empty();
    UpdateData(FALSE);
    // Position 0 stands for kind 0, which matches the procedure bits cleared above.
    m_comboKind.SetCurSel(0);
}

void CArbDetail::OnKindCloseUp() {
    const int sel = m_comboKind.GetCurSel();
    // With nothing selected the index is -1 and the section is switched off. The choice is
    // recognised by its text, which has to stay equal to the last entry of kKinds.
    const bool overpayment = sel >= 0 && m_comboKind.GetLBText(sel) == "不当利得返還請求事件";
    // Records are built only while there are none, so choosing the kind again neither duplicates
    // them nor loses corrections made to them.
    if (overpayment && m_claim.loans.GetSize() > 0 && m_claim.lawsuits.GetSize() == 0) {
        BuildRecordsFromLoans();
        LONGLONG sum = 0;
        for (INT_PTR i = 0; i < m_claim.lawsuits.GetSize(); ++i) sum += m_claim.lawsuits[i]->principal;
        m_claim.stampFee = (int)CourtStampFee(sum);
        m_cust.SetModified();
    }
    SetDlgItemText(IDC_STAMP, FormatAmountInt(m_claim.stampFee));
    EnableOverpaymentSection(overpayment);
}

void CArbDetail::OnOK() {
    // Enter in a total's box closes without leaving it: the grand total follows it here as well.
    if (CWnd* focus = GetFocus(); focus && (focus == GetDlgItem(IDC_PRINCIPAL) || focus == GetDlgItem(IDC_INTEREST)))
        OnTotalsKillFocus();
    if (!UpdateData(TRUE)) return;
    // An amount the claim cannot hold is refused where it was typed, before anything is kept.
    for (auto [id, text] : {std::pair<int, CString*>{IDC_STAMP, &m_strStamp}, {IDC_PRINCIPAL, &m_strPrincipal},
                            {IDC_INTEREST, &m_strInterest}, {IDC_TOTAL, &m_strTotal}})
        if (!kTypedYen.Fits(*text)) {
            RefuseTypedNumber(GetDlgItem(id), kTypedYen.Refusal(*text));
            return;
        }
    // The deadlines are notes; a changed one written as a date must name a day the calendar can show.
    for (const auto& [id, shown] : {std::pair<int, const CString*>{IDC_ANSWER, &m_strAnswerShown}, {IDC_BRIEF, &m_strBriefShown}})
        if (!DateLeftAsLoaded(GetDlgItem(id), *shown) && !CheckTypedDateNote(GetDlgItem(id))) return;
    // An empty box is no error and keeps the court the claim has.
    if (!m_strCourt.IsEmpty()) {
        const int id = Masters().courts.FindCourtId(m_strCourt);
        if (id == 0) {
            AfxMessageBox("裁判所が見つかりません。");
            return;
        }
        m_claim.courtId = id;
    }
    // A date read as what its box showed keeps the moment the claim held: the filing date shows its
    // day (typed again without a time of day, it keeps its time), the hearing its minute (no seconds).
    CTime filed = m_claim.filedAt, hearing = m_claim.hearingAt;
    // Only a changed text is parsed. On failure the dialog stays open with the focus on the date.
    if (m_strFiled != m_strFiledShown) {
        if (!ReadClaimMoment(m_strFiled, filed, "申立日")) {
            GotoDlgCtrl(GetDlgItem(IDC_FILED));  // the clerk corrects the date where it was typed
            return;
        }
        // A date typed without a time reads as 12:00:00. If the claim holds 9:15 on a day and the
        // same day is typed in another form, the result is noon on that day; it prints the same
        // date text, so 9:15 is kept. A different time of day typed along with it is taken over.
        const bool dayAlone = filed.GetHour() == 12 && filed.GetMinute() == 0 && filed.GetSecond() == 0;
        if (MomentSet(m_claim.filedAt) && MomentSet(filed) && dayAlone &&
            FormatCTimeDate(filed.GetTime()) == m_strFiledShown)
            filed = m_claim.filedAt;
    }
    if (m_strHearing != m_strHearingShown) {
        if (!ReadClaimMoment(m_strHearing, hearing, "次回口頭弁論期日")) {
            GotoDlgCtrl(GetDlgItem(IDC_HEARING));
            return;
        }
        // The box shows minutes only: a hearing held at 14:00:30 appears as 14:00, and typing that
        // minute in another form must not drop the 30 seconds.
        if (MomentSet(m_claim.hearingAt) && MomentSet(hearing) &&
            FormatDateTime(hearing.GetTime()) == m_strHearingShown)
            hearing = m_claim.hearingAt;
    }
    m_claim.caseNumber = m_strCaseNumber;
    m_claim.plaintiffAgent = m_strAttorney;
    m_claim.answerDeadline = m_strAnswer;
    m_claim.briefDeadline = m_strBrief;
    m_claim.answerByDebtor = m_nAuthor;
    m_claim.courtMemo = m_strMemo;
    m_claim.flags &= ~(DWORD)kSpecificConciliation;
    // The combo can be typed into, so the selection alone does not settle the kind. The text must
    // also equal the fixed entry at that position.
    const int sel = m_comboKind.GetCurSel();
    CString kindText;
    m_comboKind.GetWindowText(kindText);
    auto setKind = [&](int kind) {
        // Replaces the procedure bits alone; the mask keeps the claim's other flags.
        m_claim.flags = (m_claim.flags & ~(DWORD)CSaikens::procedureMask) | ((DWORD)kind << CSaikens::procedureShift);
    };
    // Choosing the last fixed entry gives position 4, so kind 6 is stored with its name. A name
    // typed freely is stored as it stands with kind 4, and an empty text clears the name but
    // leaves the kind bits alone.
    if (sel >= 0 && sel < 5 && kindText == kKinds[sel]) {
        setKind(kKindOfIndex[sel]);
        m_claim.caseName = kKinds[sel];
    } else {
        m_claim.caseName = kindText;
        if (!kindText.IsEmpty()) setKind(4);
    }
    m_claim.filedAt = filed;
    m_claim.hearingAt = hearing;
    m_claim.courtSection = m_strDepartment;
    m_claim.courtClerk = m_strClerk;
    m_claim.courtClerkFax = m_strFax;
    m_claim.stampFee = kTypedYen.Value(m_strStamp);
    // The totals are taken from the boxes and not summed again from the records, so a figure
    // corrected by hand is what the claim keeps.
    m_claim.suitPrincipal = kTypedYen.Value(m_strPrincipal);
    m_claim.suitInterest = kTypedYen.Value(m_strInterest);
    m_claim.suitTotal = kTypedYen.Value(m_strTotal);
    m_claim.instance = m_nInstance;
    // New entries go in front of the log. Each one ends with CR LF, so the first older line stays
    // a line of its own.
    m_cust.caseLog = m_pendingHistory + m_cust.caseLog;
    m_cust.SetModified();
    EndDialog(IDOK);
}

// ---- the overpayment-refund section ----

void CArbDetail::EnableOverpaymentSection(bool on) {
    for (int id : {IDC_RECORDS, IDC_PRINCIPAL, IDC_INTEREST, IDC_TOTAL, IDC_STAMP, IDC_STAMP_CALC, IDC_REC_ADD,
                   IDC_REC_EDIT, IDC_REC_DELETE})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
    // The grid is filled only when the section is switched on; switching it off leaves the rows in
    // place.
    if (on) FillRecordList();
}

// Adds one record for each loan, in the order of the loans, and lets the loan fill in its key
// dates. It does not look for records already there, so both callers check that the list is empty.
void CArbDetail::BuildRecordsFromLoans() {
    for (INT_PTR i = 0; i < m_claim.loans.GetSize(); ++i) {
        auto* rec = new CKabaraiSosho;
        m_claim.loans[i]->GetKeyDates(*rec);
        m_claim.lawsuits.Add(rec);
    }
}

void CArbDetail::FillRecordList() {
    // Without a grid window there is nothing to fill.
    if (!m_records.m_hWnd) return;
    m_records.SetRedraw(FALSE);
    const int n = (int)m_claim.lawsuits.GetSize();
    m_records.SetRows(n + 1);
    for (int i = 0; i < n; ++i) {
        const CKabaraiSosho& r = *m_claim.lawsuits[i];
        // A moment that is not set gives an empty cell.
        auto date = [](const CTime& t) { return MomentSet(t) ? FormatCTimeDate(t.GetTime()) : CString(); };
        // The order must match the headings set in OnInitDialog: four dates, three amounts, then
        // the contract number. The alignment below relies on the same positions, with columns 0 to
        // 3 centred, 4 to 6 right and 7 left.
        const CString cells[8] = {date(r.firstBorrowingAt), date(r.lastBorrowingAt), date(r.lastRepaymentAt),
                                  date(r.overpaidSince),    FormatAmountInt(r.principal), FormatAmountInt(r.interest),
                                  FormatAmountInt(r.total), r.contractNumber};
        for (int c = 0; c < 8; ++c) {
            m_records.SetRow(i + 1);
            m_records.SetCol(c);
            m_records.SetCellAlignment(c < 4 ? alignCentre : c < 7 ? alignRight : alignLeft);
            m_records.SetCellBackColor(RGB(255, 255, 255));
            m_records.SetText(cells[c]);
        }
    }
    m_records.SetRedraw(TRUE);
    m_records.Invalidate();
}

// Takes the totals and the stamp fee from the records again, writes them to the claim at once and
// shows them. Figures typed into these boxes by hand are replaced, so it is called only after the
// records have changed.
void CArbDetail::RecomputeTotals() {
    RecomputeSuitTotals(m_claim);
    m_cust.SetModified();
    m_strPrincipal = FormatAmountInt(m_claim.suitPrincipal);
    m_strInterest = FormatAmountInt(m_claim.suitInterest);
    m_strTotal = FormatAmountInt(m_claim.suitTotal);
    m_strStamp = FormatAmountInt(m_claim.stampFee);
    // Only these four boxes are set. A full UpdateData(FALSE) would also overwrite text being
    // typed elsewhere in the dialog.
    for (auto [id, text] : {std::pair<int, CString*>{IDC_PRINCIPAL, &m_strPrincipal}, {IDC_INTEREST, &m_strInterest},
                            {IDC_TOTAL, &m_strTotal}, {IDC_STAMP, &m_strStamp}})
        SetDlgItemText(id, *text);
}

// The totals may be corrected by hand (a sum agreed outside the records); the grand total follows them.
void CArbDetail::OnTotalsKillFocus() {
    // Reads just the two boxes it needs, so no other field is transferred when the focus moves.
    // The stamp fee is not recalculated here.
    GetDlgItemText(IDC_PRINCIPAL, m_strPrincipal);
    GetDlgItemText(IDC_INTEREST, m_strInterest);
    // A total the claim cannot hold stays as typed, for OK to refuse.
    int principal = 0, interest = 0;
    if (!kTypedYen.Read(m_strPrincipal, principal) || !kTypedYen.Read(m_strInterest, interest)) return;
    m_strPrincipal = FormatAmountInt(principal);
    m_strInterest = FormatAmountInt(interest);
    // Added in 64 bits, as two amounts that fit may not fit together: 2,000,000,000 and
    // 500,000,000 show as 2,500,000,000, above the int limit of 2,147,483,647, and OnOK then
    // refuses the total.
    m_strTotal = FormatAmount((LONGLONG)principal + interest);
    for (auto [id, text] : {std::pair<int, CString*>{IDC_PRINCIPAL, &m_strPrincipal}, {IDC_INTEREST, &m_strInterest},
                            {IDC_TOTAL, &m_strTotal}})
        SetDlgItemText(id, *text);
}

// Turns the selected grid row into a record index: row 3 is record 2, while the heading row or no
// valid selection gives -1.
int CArbDetail::SelectedRecord() const {
    const int row = m_records.GetSelRow();
    return row >= 1 && row <= m_claim.lawsuits.GetSize() ? row - 1 : -1;
}

// Opens the detail dialog on a record, or on a new one when index is -1. The dialog works on the
// claim itself, so the old record and the loan numbers are saved beforehand, to be put back on
// Cancel and compared after OK.
void CArbDetail::EditRecord(int index) {
    // A record closed on what it held is no change: the case is marked only when the record moves.
    CKabaraiSosho held;
    // False for a new record: there is then nothing to restore, and OK always counts as a change.
    const bool kept = index >= 0 && index < m_claim.lawsuits.GetSize();
    if (kept) held.CopyFrom(*m_claim.lawsuits[index]);
    // The auto button fills the record in place, ties it to a loan and may number the loan.
    std::vector<int> loanIds;
    for (INT_PTR i = 0; i < m_claim.loans.GetSize(); ++i) loanIds.push_back(m_claim.loans[i]->loanId);
    CKabaraiDetail dlg(m_claim, index);
    if (dlg.DoModal() != IDOK) {
        // Cancelled: the records are as they were, what the auto button filled in and numbered too.
        if (kept && index < m_claim.lawsuits.GetSize()) m_claim.lawsuits[index]->CopyFrom(held);
        for (size_t i = 0; i < loanIds.size() && (INT_PTR)i < m_claim.loans.GetSize(); ++i)
            m_claim.loans[(INT_PTR)i]->loanId = loanIds[i];
        return;
    }
    // A loan that received a number is a change to the case even if the record itself reads the
    // same as before.
    bool loansKept = loanIds.size() == (size_t)m_claim.loans.GetSize();
    for (size_t i = 0; loansKept && i < loanIds.size(); ++i) loansKept = m_claim.loans[(INT_PTR)i]->loanId == loanIds[i];
    // Returning early for an unchanged record also spares totals corrected by hand, which
    // RecomputeTotals would replace.
    if (kept && loansKept && index < m_claim.lawsuits.GetSize()) {
        const CKabaraiSosho& r = *m_claim.lawsuits[index];
        if (r.firstBorrowingAt == held.firstBorrowingAt && r.lastBorrowingAt == held.lastBorrowingAt &&
            r.lastRepaymentAt == held.lastRepaymentAt && r.overpaidSince == held.overpaidSince &&
            r.principal == held.principal && r.interest == held.interest && r.total == held.total &&
            r.contractNumber == held.contractNumber && r.loanId == held.loanId)
            return;
    }
    m_cust.SetModified();
    // Grid and totals are both derived from the claim's records and have to be refreshed together.
    FillRecordList();
    RecomputeTotals();
}

// The index -1 stands for a record that does not exist yet.
void CArbDetail::OnRecordAdd() { EditRecord(-1); }

void CArbDetail::OnRecordEdit() {
    const int i = SelectedRecord();
    if (i >= 0) EditRecord(i);
}

void CArbDetail::OnRecordsDblClk(NMHDR*, LRESULT* result) {
    // Zero lets the control carry on with its default handling.
    if (result) *result = 0;
    OnRecordEdit();
}

void CArbDetail::OnRecordDelete() {
    const int i = SelectedRecord();
    if (i < 0) return;
    CString q;
    // The number shown counts from 1 and so equals the grid row.
    q.Format("%d番目の情報を消しますか？", i + 1);
    if (AfxMessageBox(q, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    m_claim.lawsuits.DeleteAt(i);
    // From here on the deletion is in the claim, and Cancel of the dialog does not undo it.
    m_cust.SetModified();
    FillRecordList();
    RecomputeTotals();
}

void CArbDetail::OnRecordsRightClick() {
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, IDC_REC_UP, "上へ");
    menu.AppendMenu(MF_STRING, IDC_REC_DOWN, "下へ");
    CPoint p = m_records.GetClickPoint();
    // The click point is relative to the grid, while the menu is placed in screen coordinates.
    m_records.ClientToScreen(&p);
    // The chosen command comes back to this dialog and runs OnRecordUp or OnRecordDown on the
    // selected row.
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, p.x, p.y, this);
}

void CArbDetail::OnRecordUp() {
    const int i = SelectedRecord();
    // Covers both no selection (-1) and the first record (0), which has nothing above it.
    if (i < 1) return;
    // Only the pointers change places. The totals do not depend on the order, so they are not
    // recomputed and figures typed by hand stay.
    CKabaraiSosho* r = m_claim.lawsuits[i];
    m_claim.lawsuits[i] = m_claim.lawsuits[i - 1];
    m_claim.lawsuits[i - 1] = r;
    m_cust.SetModified();
    FillRecordList();
}

void CArbDetail::OnRecordDown() {
    const int i = SelectedRecord();
    // The last record has nothing below it.
    if (i < 0 || i + 1 >= m_claim.lawsuits.GetSize()) return;
    CKabaraiSosho* r = m_claim.lawsuits[i];
    m_claim.lawsuits[i] = m_claim.lawsuits[i + 1];
    m_claim.lawsuits[i + 1] = r;
    m_cust.SetModified();
    FillRecordList();
}

void CArbDetail::OnStampCalc() {
    UpdateData(TRUE);
    CSogakuDetail dlg;
    // The inputs come from the boxes as they stand, including a principal not yet stored, and have
    // to be set before Recompute works out the figures.
    dlg.m_principal = kTypedYen.Value(m_strPrincipal);
    dlg.m_consolidated = m_claim.historySum;
    dlg.m_strOverpaid = m_strPrincipal;
    dlg.m_strConsolation = m_claim.consolationClaim;
    dlg.m_strDamages = m_claim.damagesClaim;
    dlg.Recompute();
    if (dlg.DoModal() != IDOK) return;
    // The parts closed on the figures they held change nothing (an empty part opens as 0); the stamp
    // fee is worked out all the same.
    if (kTypedYen.Value(m_claim.damagesClaim) != kTypedYen.Value(dlg.m_strDamages) ||
        kTypedYen.Value(m_claim.consolationClaim) != kTypedYen.Value(dlg.m_strConsolation)) {
        // These two parts go into the claim at once and survive Cancel, unlike the fee below.
        m_claim.damagesClaim = dlg.m_strDamages;
        m_claim.consolationClaim = dlg.m_strConsolation;
        m_cust.SetModified();
    }
    // The fee follows the suit amount of the calculation dialog and reaches only the box here; the
    // claim takes it over on OK.
    m_strStamp = FormatAmountInt((int)CourtStampFee(kTypedYen.Value(dlg.m_strSuit)));
    UpdateData(FALSE);
}

void RegisterArbDetailResources() { RegisterArbDetailTemplates(); }

// Opens the dialog and hands back its result code with the hearing text and the memo. Both texts
// are filled in however the dialog ended, so a caller has to look at the code before using them.
// The window passed in is not used.
CMenuArbCourt::CArbDetailResult RunArbDetail(CCust& cust, CSaikens& claim, CWnd*) {
    CArbDetail dlg(cust, claim);
    CMenuArbCourt::CArbDetailResult r;
    r.code = dlg.DoModal();
    r.nextHearingText = dlg.m_strHearing;
    r.memo = dlg.m_strMemo;
    return r;
}
