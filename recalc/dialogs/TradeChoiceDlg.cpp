#include "recalc/dialogs/TradeChoiceDlg.h"

#include "common/Amount.h"
#include "common/EraDate.h"
#include "model/Saikens.h"
#include "model/Trade.h"

namespace {
namespace {
void RegisterTradeChoiceDlgTemplates() {
    [[maybe_unused]] const bool s_templates = [] {
        AfxRegisterDialogTemplate(
            CDialogTemplate(CSelectTrade::IDD, "取引履歴の選択", 330, 170)
                .LText(-1, "過払訴訟の対象となっている取引履歴をダブルクリックしてください。", 5, 5, 320, 12)
                .LText(-1, "借入一覧：", 5, 20, 100, 12)
                .ListCtrl(CSelectTrade::IDC_LIST, 5, 34, 320, 110,
                          LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_SINGLESEL)
                .DefPushButton(IDOK, "OK", 210, 150, 55, 14)
                .PushButton(IDCANCEL, "キャンセル", 270, 150, 55, 14));
        AfxRegisterDialogTemplate(CDialogTemplate(CHistoryType::IDD, "借入の種類の選択", 200, 80)
                                      .GroupBox(-1, "利息の扱い", 5, 5, 190, 46)
                                      .RadioButton(CHistoryType::IDC_ORDINARY, "利息後払い（通常）", 12, 18, 170, 12, WS_GROUP)
                                      .RadioButton(CHistoryType::IDC_ADVANCE, "利息先払い（商工ローン等）", 12, 32, 170, 12)
                                      .DefPushButton(IDOK, "OK", 80, 58, 55, 14)
                                      .PushButton(IDCANCEL, "キャンセル", 140, 58, 55, 14));
        return true;
    }();
}
}  // namespace
}  // namespace

CSelectTrade::CSelectTrade(CSaikens& claim, CWnd* parent) : CDialog(IDD, parent), m_claim(claim) {
}

BEGIN_MESSAGE_MAP(CSelectTrade, CDialog)
ON_NM_DBLCLK(CSelectTrade::IDC_LIST, &CSelectTrade::OnDblClk)
END_MESSAGE_MAP()

void CSelectTrade::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_list);
}

BOOL CSelectTrade::OnInitDialog() {
    CDialog::OnInitDialog();
    const char* heads[] = {"番号", "取引開始日", "再計算元本額", "備考"};
    const UINT widths[] = {500, 2500, 1500, 3000};
    const int aligns[] = {7, 4, 7, 1};
    const int n = (int)m_claim.loans.GetSize();
    m_list.SetBkColor(RGB(128, 128, 128));
    m_list.SetSelectionMode(1);
    m_list.SetCols(4);
    m_list.SetRows(n + 1);
    m_list.SetRow(0);
    for (int c = 0; c < 4; ++c) {
        m_list.SetCol(c);
        m_list.SetColWidth(c, widths[c]);
        m_list.SetCellAlignment(4);
        m_list.SetText(heads[c]);
    }
    for (int i = 0; i < n; ++i) {
        const CTrade& loan = *m_claim.loans[i];
        const INT_PTR lines = loan.lines.GetSize();
        CString texts[4];
        texts[0].Format("%d", i + 1);
        if (lines > 0) texts[1] = FormatDateTime(loan.lines[0]->date.GetTime(), 1);
        texts[2] = FormatAmountInt(lines > 0 ? loan.lines[lines - 1]->remainingPrincipal : 0);
        texts[3] = loan.description;
        m_list.SetRow(i + 1);
        for (int c = 0; c < 4; ++c) {
            m_list.SetCol(c);
            m_list.SetCellAlignment(aligns[c]);
            m_list.SetCellBackColor(loan.recalcFlag ? RGB(255, 255, 255) : RGB(255, 220, 220));
            m_list.SetText(texts[c]);
        }
    }
    return TRUE;
}

void CSelectTrade::OnOK() {
    selectedIndex = m_list.GetNextItem(-1, LVNI_SELECTED);
    EndDialog(selectedIndex);
}

void CSelectTrade::OnCancel() {
    selectedIndex = -1;
    EndDialog(-1);
}

void CSelectTrade::OnDblClk(NMHDR*, LRESULT* result) {
    OnOK();
    if (result) *result = 0;
}

CHistoryType::CHistoryType(CWnd* parent) : CDialog(IDD, parent) {}

void CHistoryType::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_ORDINARY, type);
}

void RegisterTradeChoiceDlgResources() { RegisterTradeChoiceDlgTemplates(); }
