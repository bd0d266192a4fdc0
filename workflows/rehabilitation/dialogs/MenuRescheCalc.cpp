/*
 * Shows a household's disposable income in a grid with one column per person and lets the user
 * edit the figures behind it. The income dialog and a double click on a person column write to the
 * case and then run OnCalc, which computes and redraws; the family list only redraws. FillGrid
 * rebuilds the whole grid from the case, so the grid can be refilled at any time. The petition
 * date lives in a text box, and CanLeave and SaveToCase apply the same tests to it, so a date that
 * passes the first is stored by the second.
 */
#include "workflows/rehabilitation/dialogs/MenuRescheCalc.h"

#include <algorithm>

#include "common/EraDate.h"
#include "common/Prefecture.h"
#include "controls/InputEdits.h"
#include "gui/WinApp.h"
#include "core/Time.h"
#include "masters/Masters.h"
#include "masters/dialogs/SelectCity.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "recalc/dialogs/HistoryDocuments.h"
#include "workflows/common/AddressAid.h"
#include "workflows/common/CommonPage.h"
#include "workflows/rehabilitation/dialogs/RehabGridView.h"
#include "workflows/rehabilitation/IncomeGrid.h"
#include "workflows/rehabilitation/LifeCost.h"
#include "workflows/rehabilitation/RehabPlan.h"
#include "workflows/rehabilitation/dialogs/HouseholdDialogs.h"

namespace {

using C = CMenuRescheCalc;

// The row of buttons starts at 7 and advances by 54, the width of 50 plus a gap of 4, so the fifth
// begins at 223 and ends at 273, inside the page's 292 units.
void RegisterCalcPageTemplate() {
    CDialogTemplate t(C::IDD, "", 292, 221, WS_CHILD);
    const std::pair<int, const char*> buttons[] = {{C::IDC_FAMILY, "扶養家族..."}, {C::IDC_INCOME, "収入..."},
                                                   {C::IDC_CALC, "計算"},           {C::IDC_PRINT, "印刷..."},
                                                   {C::IDC_REDRAW, "再描画"}};
    int x = 7;
    for (auto [id, text] : buttons) {
        t.PushButton(id, text, x, 4, 50, 14);
        x += 54;
    }
    t.LText(-1, "提出予定日：", 7, 24, 52, 8);
    t.EditText(C::IDC_PETITION_DATE, 62, 22, 90, 12);
    t.ListCtrl(C::IDC_LIST, 7, 38, 278, 176, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_NOSORTHEADER);
    t.PushButton(IDOK, "OK", 0, 0, 1, 1);
    t.PushButton(IDCANCEL, "キャンセル", 0, 0, 1, 1);
    AfxRegisterDialogTemplate(t);
}

}  // namespace

// Has to run before a page is created, because the dialog is looked up by its IDD among the
// registered templates.
void RegisterMenuRescheCalcResources() { RegisterCalcPageTemplate(); }

BEGIN_MESSAGE_MAP(CMenuRescheCalc, CWorkflowTabPage)
    ON_BN_CLICKED(CMenuRescheCalc::IDC_FAMILY, &CMenuRescheCalc::OnFamilyList)
    ON_BN_CLICKED(CMenuRescheCalc::IDC_INCOME, &CMenuRescheCalc::OnIncome)
    ON_BN_CLICKED(CMenuRescheCalc::IDC_CALC, &CMenuRescheCalc::OnCalc)
    ON_BN_CLICKED(CMenuRescheCalc::IDC_PRINT, &CMenuRescheCalc::OnPrint)
    ON_BN_CLICKED(CMenuRescheCalc::IDC_REDRAW, &CMenuRescheCalc::OnRedraw)
    ON_NOTIFY(NM_DBLCLK, CMenuRescheCalc::IDC_LIST, &CMenuRescheCalc::OnGridDblClk)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CMenuRescheCalc::CMenuRescheCalc(CWorkflowTabHost* host) : CWorkflowTabPage(IDD, host) {}

// DDX_Control attaches m_grid to its window during the first exchange, so the grid can't be used
// before the base OnInitDialog has run.
void CMenuRescheCalc::DoDataExchange(CDataExchange* pDX) {
    CWorkflowTabPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PETITION_DATE, m_strMoushitate);
    DDX_Control(pDX, IDC_LIST, m_grid);
}

// The case is prepared before the base call because that call carries m_strMoushitate into the
// box; everything that touches the grid comes after it.
BOOL CMenuRescheCalc::OnInitDialog() {
    if (m_pHost) m_pCust = m_pHost->GetCase();
    if (m_pCust) {
        CResche& r = m_pCust->Reschedule;
        // The rest of the page takes the first person for the debtor (column 1), so an empty
        // household gets that entry before anything is drawn.
        if (r.persons.GetSize() == 0) {
            EnsureDebtorEntry(*m_pCust);
            m_pCust->SetModified();
        }
        // Year 0 means that no date is set, and today's date is filled in. A date emptied by
        // SaveToCase therefore becomes today's when the page is next opened.
        if (r.Moushitate.GetYear() == 0) {
            const CTime now(SystemClock::Now());
            r.Moushitate = CDate(now.GetYear(), now.GetMonth(), now.GetDay());
            m_pCust->SetModified();
        }
        m_strMoushitate = FormatDate(r.Moushitate);
    }
    CWorkflowTabPage::OnInitDialog();
    HideControls(this, {IDOK, IDCANCEL});
    // Both rectangles are the fixed base for OnSize, which does nothing while m_rcInitial is still
    // empty. They must be taken before FillGrid, since that ends in OnSize.
    GetWindowRect(&m_rcInitial);
    m_grid.GetWindowRect(&m_rcList);
    ScreenToClient(&m_rcList);
    CAddressAid::EnsureDirectory();
    m_grid.SetSelectionMode(2);
    // No column chosen yet: the label colours show until the user picks a person.
    m_grid.SetSelCol(-1);
    m_grid.SetBkColor(RGB(128, 128, 128));
    FillGrid();
    ApplyButtonNames();
    return TRUE;
}

// Needs a live window, because UpdateData reads the box; without one the stored values stay as
// they are.
void CMenuRescheCalc::SaveToCase() {
    if (!m_pCust || !m_hWnd) return;
    UpdateData(TRUE);
    // A date that names no day of a petition year is told and the stored one stays; the date as the
    // case holds it stays as it is; an empty box leaves the date unset.
    CString text = m_strMoushitate;
    text.Trim();
    CDate& stored = m_pCust->Reschedule.Moushitate;
    CDate date;
    if (text.IsEmpty())
        stored = CDate(0, 0, 0);
    else if (text == FormatDate(stored))
        ;
    else if (ReadTypedDate(text, date) && IsPetitionYear(date.GetYear()))
        stored = date;
    else
        AfxMessageBox("日付の指定が不正です", MB_OK);
    // Runs whichever way the date went, so the minimum repayment is brought up to date even when a
    // typed date was refused.
    UpdateMinimumRepayment(m_pCust->Reschedule, OptionWords().extFlags);
    m_pCust->SetModified();
}

// Reads the box directly instead of through UpdateData, so m_strMoushitate is not changed by a
// mere check. A page without a window has nothing to refuse.
bool CMenuRescheCalc::CanLeave() {
    CWnd* edit = m_hWnd ? GetDlgItem(IDC_PETITION_DATE) : nullptr;
    if (!edit) return true;
    CString text = edit->GetWindowText();
    text.Trim();
    // The date as the case holds it leaves as it came, whatever its year.
    if (text.IsEmpty() || (m_pCust && text == FormatDate(m_pCust->Reschedule.Moushitate))) return true;
    CDate date;
    // A day of a petition year, typed whole: "12" alone would store no petition date at all.
    if (ReadTypedDate(text, date) && IsPetitionYear(date.GetYear())) return true;
    RefuseTypedNumber(edit, "日付の指定が不正です");
    return false;
}

void CMenuRescheCalc::FillGrid() {
    if (!m_pCust || !m_grid.m_hWnd) return;
    CWaitCursor wait;
    GetDlgItemText(IDC_PETITION_DATE, m_strMoushitate);
    CResche& r = m_pCust->Reschedule;
    // Ages count from the date typed; while it cannot be read, from the petition date the case holds.
    CDate petition;
    // The year is looked at only after a successful read, as the left side of the || ends the test
    // on failure.
    if (!ReadTypedDate(m_strMoushitate, petition) || !IsPetitionYear(petition.GetYear())) petition = r.Moushitate;
    // Comes before the grid is built, since it works on the same household record that the builder
    // reads.
    DeriveHouseholdPlaces(r);
    const CRehabPlanGrid g = BuildDisposableIncomeGrid(*m_pCust, ReferenceYear(petition));
    m_grid.SetRedraw(FALSE);
    m_grid.SetCols(g.cols);
    CopyRehabGridCells(m_grid, g);
    // Column widths are in twips, 15 to a pixel as in OnSize: 3000 is 200 pixels for the labels
    // and 1500 is 100 for a person.
    m_grid.SetColWidth(0, 3000);
    for (int c = 1; c < g.cols; ++c) m_grid.SetColWidth(c, 1500);
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
    // OnSize ignores its arguments, so zeros are enough to spread the new number of columns over
    // the present width.
    OnSize(0, 0, 0);
}

// The callback keeps this page's pointer to use as the dialog's parent, so the result must not
// outlive the page. It returns the index of the chosen name, or -1 when the user cancels.
CRehabEnv CMenuRescheCalc::Env() {
    CRehabEnv env;
    env.extFlags = OptionWords().extFlags;
    env.mergers = &Masters().gappei;
    env.chooseCity = [this](const CStringArray& names, const CString& rest) {
        CSelectCity dlg(this);
        dlg.m_candidates.Copy(names);
        dlg.m_address = rest;
        dlg.m_selected = 0;
        if (dlg.DoModal() != IDOK) return -1;
        return dlg.m_selected;
    };
    return env;
}

// The date is passed on as typed text, and FillGrid runs last so that it reads the box after any
// correction.
void CMenuRescheCalc::OnCalc() {
    if (!m_pCust) return;
    GetDlgItemText(IDC_PETITION_DATE, m_strMoushitate);
    ComputeDisposableIncome(*m_pCust, m_strMoushitate, LifeCost(), Env());
    // A date the computation could not read has been told once: the box takes back the petition date
    // the case holds, which the grid shows and the page keeps.
    CDate petition;
    if (!ReadTypedDate(m_strMoushitate, petition) || !IsPetitionYear(petition.GetYear())) {
        m_strMoushitate = FormatDate(m_pCust->Reschedule.Moushitate);
        SetDlgItemText(IDC_PETITION_DATE, m_strMoushitate);
    }
    FillGrid();
}

void CMenuRescheCalc::OnFamilyList() {
    if (!m_pCust) return;
    CFamilyList dlg(*m_pCust, this);
    dlg.DoModal();
    // The list changes the case directly, even when it is cancelled.
    m_pCust->SetModified();
    FillGrid();
}

// The dialog works on copies, so cancelling leaves the case untouched.
void CMenuRescheCalc::OnIncome() {
    if (!m_pCust) return;
    CResche& r = m_pCust->Reschedule;
    CIncomeInfo dlg(this);
    dlg.m_nIncome = r.IncomeTwoYear;
    dlg.m_nIncomeTax = r.IncomeTax;
    dlg.m_nCityTax = r.CityTax;
    dlg.m_nInsurance = r.InsureTax;
    if (dlg.DoModal() != IDOK) return;
    r.IncomeTwoYear = dlg.m_nIncome;
    r.IncomeTax = dlg.m_nIncomeTax;
    r.CityTax = dlg.m_nCityTax;
    r.InsureTax = dlg.m_nInsurance;
    // Half of the two-year income after deductions: 8,000,000 less 1,000,000, 400,000 and 200,000
    // leaves 6,400,000, so RealIncome is 3,200,000. The cast on the first operand makes the whole
    // subtraction 64-bit, and the clamp keeps the result within int; it may be negative.
    const LONGLONG net = ((LONGLONG)r.IncomeTwoYear - r.InsureTax - r.CityTax - r.IncomeTax) / 2;
    r.RealIncome = (int)std::clamp<LONGLONG>(net, INT32_MIN, INT32_MAX);
    m_pCust->SetModified();
    OnCalc();
}

void CMenuRescheCalc::OnGridDblClk(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    OnGridDoubleClick(m_grid.GetSelCol());
}

// Column 0 holds the labels, so column n stands for persons[n - 1]. A column past the last person
// adds one: with two persons, column 2 edits the second and column 3 opens an empty dialog.
void CMenuRescheCalc::OnGridDoubleClick(int col) {
    if (!m_pCust || col < 1) return;
    CRecList<CPerson>& persons = m_pCust->Reschedule.persons;
    CPersonInfo dlg(this);
    const bool existing = col <= persons.GetSize();
    if (existing) dlg.Load(*persons[col - 1]);
    dlg.m_bDebtor = col == 1;
    if (dlg.DoModal() != IDOK) return;
    // A new person is allocated only after OK, so a cancelled dialog leaves nothing to free.
    CPerson* p = existing ? persons[col - 1] : new CPerson;
    dlg.Store(*p);
    // Must follow Store, since it works on the address just taken from the dialog.
    FindMunicipality(p->Address, p->Pref, p->City);
    if (!existing) persons.Add(p);
    m_pCust->SetModified();
    OnCalc();
}

// The captions are refreshed afterwards because the request may have changed the name that belongs
// to the button.
void CMenuRescheCalc::OnPrint() {
    if (!m_pCust) return;
    CHistoryPrintRequest r;
    r.category = "個人再生/可処分所得";
    r.buttonTitle = "印刷";
    r.pattern = "可処分*.TXT";
    r.dialogId = IDD;
    r.controlId = IDC_PRINT;
    HistoryDocuments().CreateCaseDocument(*m_pCust, r);
    ApplyButtonNames();
}

void CMenuRescheCalc::OnRedraw() { FillGrid(); }

void CMenuRescheCalc::ApplyButtonNames() { RefreshButtonCaptionsOf(this, IDD); }

// Sizes are worked out from the opening rectangles, not from the last size, so repeated resizing
// doesn't add up errors: a page 40 pixels wider than at first gives a grid 40 pixels wider.
void CMenuRescheCalc::OnSize(UINT, int, int) {
    if (m_rcInitial.Width() == 0 || !m_grid.m_hWnd) return;
    CRect now;
    GetWindowRect(&now);
    const int dW = now.Width() - m_rcInitial.Width(), dH = now.Height() - m_rcInitial.Height();
    const int width = m_rcList.Width() + dW;
    m_grid.MoveWindow(m_rcList.left, m_rcList.top, width, m_rcList.Height() + dH);
    // The person columns share the width beside the labels.
    const int persons = m_grid.cols - 1;
    if (persons < 1) return;
    // With a width of 506 and three persons, 500 * 15 - 3000 leaves 4500, or 1500 each. A share of
    // 600 or less is not applied, and the columns keep the widths they had.
    const int each = ((width - 6) * 15 - 3000) / persons;
    if (each > 600)
        for (int c = 1; c <= persons; ++c) m_grid.SetColWidth(c, (UINT)each);
}
