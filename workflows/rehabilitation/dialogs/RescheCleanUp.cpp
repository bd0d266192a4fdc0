#include "workflows/rehabilitation/dialogs/RescheCleanUp.h"

#include <algorithm>

#include "common/Amount.h"
#include "gui/Menu.h"
#include "gui/MessageBox.h"
#include "gui/WinApp.h"
#include "masters/Masters.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "recalc/dialogs/HistoryDocuments.h"
#include "workflows/common/CommonPage.h"
#include "workflows/rehabilitation/dialogs/RehabGridView.h"
#include "workflows/rehabilitation/Liquidation.h"
#include "workflows/rehabilitation/RehabPlan.h"
#include "workflows/rehabilitation/dialogs/SeisanDialogs.h"
#include "workflows/rehabilitation/dialogs/SeisanEstate.h"

namespace {

using CU = CRescheCleanUp;

void RegisterCleanUpPageTemplate() {
    AfxRegisterDialogTemplate(
        CDialogTemplate(CU::IDD, "", 292, 221, WS_CHILD)
            .PushButton(CU::IDC_PRINT, "印刷...", 7, 4, 50, 14)
            .PushButton(CU::IDC_REDRAW, "再描画", 61, 4, 50, 14)
            .LText(-1, "清算価値合計：", 7, 24, 60, 8)
            .RText(CU::IDC_LIQUIDATION, "", 68, 24, 70, 8)
            .LText(-1, "評価額合計：", 150, 24, 54, 8)
            .RText(CU::IDC_APPRAISED, "", 205, 24, 70, 8)
            .ListCtrl(CU::IDC_LIST, 7, 38, 278, 176, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_NOSORTHEADER)
            .PushButton(CU::IDC_DELETE, "R", 0, 0, 1, 1)
            .PushButton(IDOK, "OK", 0, 0, 1, 1)
            .PushButton(IDCANCEL, "キャンセル", 0, 0, 1, 1));
}

}  // namespace

void RegisterRescheCleanUpResources() { RegisterCleanUpPageTemplate(); }

BEGIN_MESSAGE_MAP(CRescheCleanUp, CWorkflowTabPage)
    ON_BN_CLICKED(CRescheCleanUp::IDC_PRINT, &CRescheCleanUp::OnPrint)
    ON_BN_CLICKED(CRescheCleanUp::IDC_REDRAW, &CRescheCleanUp::OnRedraw)
    ON_BN_CLICKED(CRescheCleanUp::IDC_DELETE, &CRescheCleanUp::OnDeleteItem)
    ON_BN_CLICKED(IDC_FLXGRID_RCLICK, &CRescheCleanUp::OnGridRightClick)
    ON_NOTIFY(NM_DBLCLK, CRescheCleanUp::IDC_LIST, &CRescheCleanUp::OnGridDblClk)
    ON_WM_TIMER()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CRescheCleanUp::CRescheCleanUp(CWorkflowTabHost* host) : CWorkflowTabPage(IDD, host) {}

void CRescheCleanUp::DoDataExchange(CDataExchange* pDX) {
    CWorkflowTabPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_grid);
}

CString CRescheCleanUp::CourtName() const {
    if (!m_pCust) return CString();
    const CCourt* court = Masters().courts.FindCourt(m_pCust->Bankruptcy.courtId);
    return court ? court->name : CString();
}

BOOL CRescheCleanUp::OnInitDialog() {
    CWorkflowTabPage::OnInitDialog();
    HideControls(this, {IDC_DELETE, IDOK, IDCANCEL});
    GetWindowRect(&m_rcInitial);
    m_grid.GetWindowRect(&m_rcList);
    ScreenToClient(&m_rcList);
    if (m_pCust) {
        CResche& r = m_pCust->Reschedule;
        if (r.liquidationItems.GetSize() == 0) {
            CreateDefaultItems(r, CourtName());
            m_pCust->SetModified();
        } else {
            ApplyCourtVariants(r, CourtName());
        }
    }
    m_grid.SetSelectionMode(1);
    m_grid.SetBkColor(RGB(192, 192, 192));
    m_grid.SetCols(kLiquidationGridCols);
    for (int c = 0; c < kLiquidationGridCols; ++c) m_grid.SetColWidth(c, (UINT)kLiquidationColumnWidths[c]);
    FillGrid();
    OnSize(0, 0, 0);
    ApplyButtonNames();
    return TRUE;
}

BOOL CRescheCleanUp::DestroyWindow() {
    KillTimer(kRefreshTimer);
    return CWorkflowTabPage::DestroyWindow();
}

void CRescheCleanUp::SaveToCase() {
    if (m_pCust) UpdateMinimumRepayment(m_pCust->Reschedule, OptionWords().extFlags);
}

void CRescheCleanUp::FillGrid() {
    if (!m_pCust || !m_grid.m_hWnd) return;
    CWaitCursor wait;
    const CResche& r = m_pCust->Reschedule;
    const CRehabPlanGrid g = BuildLiquidationGrid(r);
    m_grid.SetRedraw(FALSE);
    CopyRehabGridCells(m_grid, g);
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
    SetDlgItemText(IDC_LIQUIDATION, FormatAmount(LiquidationTotal(r, OptionWords().extFlags)) + "円");
    SetDlgItemText(IDC_APPRAISED, FormatAmount(AppraisedTotal(r)) + "円");
}

void CRescheCleanUp::Changed() {
    if (m_grid.m_hWnd) m_grid.Invalidate();
    SetTimer(kRefreshTimer, 500);
}

void CRescheCleanUp::OnTimer(UINT_PTR id) {
    if (id != kRefreshTimer) return;
    KillTimer(kRefreshTimer);
    FillGrid();
}

void CRescheCleanUp::OnGridDblClk(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    OnGridDoubleClick(m_grid.GetSelRow());
}

void CRescheCleanUp::OnGridDoubleClick(int row) {
    if (!m_pCust) return;
    CResche& r = m_pCust->Reschedule;
    const int index = row - 1;
    if (index < 0 || index >= r.liquidationItems.GetSize()) return;
    CSeisanItem& item = *r.liquidationItems[index];
    const int category = item.SeisanKind();
    if (category == kCategoryTelephone) {
        CSeisanTel dlg(this);
        dlg.m_nLines = item.Price;
        dlg.m_nCleanup = item.CleanupPrice;
        if (dlg.DoModal() == IDOK) {
            item.Price = dlg.m_nLines;
            item.CleanupPrice = dlg.m_nCleanup;
            m_pCust->SetModified();
        }
        Changed();
        return;
    }
    if (category == kCategoryRealEstate) {
        CSeisanEstate dlg(item, m_pCust, this);
        dlg.m_bCategoryRow = item.IsCategoryLine();
        dlg.m_nPrice = item.Price;
        dlg.m_nCleanup = item.CleanupPrice;
        if (dlg.DoModal() == IDOK) {
            item.Price = dlg.m_nPrice;
            item.CleanupPrice = dlg.m_nCleanup;
            if (item.IsDetailLine()) RecalcCategory(r, index);
            m_pCust->SetModified();
        }
        Changed();
        return;
    }
    CSeisanItemInfo dlg(this);
    dlg.m_strCategory = LiquidationItemNames(LiquidationList::B, category);
    dlg.m_strNameLabel = LiquidationFieldLabel(category, 0);
    for (int i = 0; i < 3; ++i) dlg.m_strLabels[i] = LiquidationFieldLabel(category, i + 1);
    dlg.m_bCategoryRow = item.IsCategoryLine();
    dlg.m_strName = item.Name;
    dlg.m_strDetails[0] = item.detail1;
    dlg.m_strDetails[1] = item.detail2;
    dlg.m_strDetails[2] = item.detail3;
    dlg.m_nPrice = item.Price;
    dlg.m_nCleanup = item.CleanupPrice;
    if (dlg.DoModal() == IDOK) {
        item.Name = dlg.m_strName;
        item.detail1 = dlg.m_strDetails[0];
        item.detail2 = dlg.m_strDetails[1];
        item.detail3 = dlg.m_strDetails[2];
        item.Price = dlg.m_nPrice;
        item.CleanupPrice = dlg.m_nCleanup;
        if (item.IsDetailLine()) RecalcCategory(r, index);
        m_pCust->SetModified();
    }
    Changed();
}

void CRescheCleanUp::OnGridRightClick() {
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, IDC_DELETE, "削除");
    CPoint p = m_grid.GetClickPoint();
    m_grid.ClientToScreen(&p);
    menu.TrackPopupMenu(TPM_LEFTALIGN, p.x, p.y, this);
}

void CRescheCleanUp::OnDeleteItem() {
    if (!m_pCust) return;
    CResche& r = m_pCust->Reschedule;
    const int index = m_grid.GetSelRow() - 1;
    if (index < 0 || index >= r.liquidationItems.GetSize()) return;
    const CSeisanItem& item = *r.liquidationItems[index];
    if (item.IsCategoryLine()) {
        AfxMessageBox("大項目は削除できません");
        return;
    }
    if (IsEmptyDetail(item)) {
        AfxMessageBox("この項目は削除できません");
        return;
    }
    if (AfxMessageBox(CString::Printf("%sを削除してもよろしいですか？", (const char*)item.Name), MB_YESNO | MB_ICONQUESTION) !=
        IDYES)
        return;
    DeleteItem(r, index);
    m_pCust->SetModified();
    Changed();
}

void CRescheCleanUp::OnPrint() {
    if (!m_pCust) return;
    CHistoryPrintRequest req;
    req.category = "個人再生/財産・清算価値";
    req.buttonTitle = "印刷|清算価値算出シート|給与所得者財産目録|小規模個人財産目録";
    req.pattern = "清算価値*.TXT|給与所得者再生財産*.TXT|小規模個人再生財産*.TXT|再生財産目録*.TXT";
    req.dialogId = IDD;
    req.controlId = IDC_PRINT;
    HistoryDocuments().CreateCaseDocument(*m_pCust, req);
    ApplyButtonNames();
}

void CRescheCleanUp::OnRedraw() { FillGrid(); }

void CRescheCleanUp::ApplyButtonNames() { RefreshButtonCaptionsOf(this, IDD); }

void CRescheCleanUp::OnSize(UINT, int, int) {
    if (m_rcInitial.Width() == 0 || !m_grid.m_hWnd) return;
    CRect now;
    GetWindowRect(&now);
    const int dW = now.Width() - m_rcInitial.Width(), dH = now.Height() - m_rcInitial.Height();
    const int width = m_rcList.Width() + dW;
    m_grid.MoveWindow(m_rcList.left, m_rcList.top, width, m_rcList.Height() + dH);
    // The columns fill the grid; the item names keep room enough to be read whole (the longest,
    // 自動車・二輪車（時価）, needs about 2,400 twips), the two amount columns share what is left.
    const int total = (width - 24) * 15;  // less the vertical scroll bar
    const int names = std::max(kLiquidationColumnWidths[0], 2600);
    const int amounts = (total - names - kLiquidationColumnWidths[1]) / 2;
    if (amounts < 1200) return;
    m_grid.SetColWidth(0, (UINT)names);
    m_grid.SetColWidth(1, (UINT)kLiquidationColumnWidths[1]);
    m_grid.SetColWidth(2, (UINT)amounts);
    m_grid.SetColWidth(3, (UINT)amounts);
}
