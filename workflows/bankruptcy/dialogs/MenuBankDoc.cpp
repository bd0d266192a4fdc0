#include "workflows/bankruptcy/dialogs/MenuBankDoc.h"

#include "core/MessageBox.h"
#include "masters/Masters.h"
#include "masters/dialogs/CourtDialogs.h"
#include "model/AppServices.h"
#include "model/Env.h"
#include "model/Cust.h"
#include "recalc/dialogs/HistoryDocuments.h"
#include "workflows/bankruptcy/BankruptcyDocuments.h"
#include "workflows/bankruptcy/dialogs/CorvaInfo.h"
#include "workflows/common/AddressAid.h"
#include "workflows/common/CommonPage.h"
#include "workflows/common/WorkflowServices.h"

namespace {

const char kMemoLabel[] = "メモ（基本画面の備考欄に表示されます）";

struct Group {
    const char* caption;
    std::vector<std::pair<int, const char*>> controls;  // null caption: the button's table caption
};

// Buttons laid out three to a row inside their group boxes, then the memo below.
CDialogTemplate DocPageTemplate(UINT idd, const std::vector<Group>& groups, int trusteeEdit = 0) {
    CDialogTemplate t(idd, "", 292, 221, WS_CHILD);
    int y = 2;
    for (const Group& g : groups) {
        int n = 0, rows = 0;
        for (size_t i = 0; i < g.controls.size(); ++i) {
            const auto& [id, text] = g.controls[i];
            const char* caption = text;
            if (!caption) caption = FindBankDocButton(idd, (UINT)id)->caption;
            const int x = 8 + (n % 3) * 94, yy = y + 10 + (n / 3) * 15;
            if (id == trusteeEdit) {
                t.RText(-1, "管財人：", x, yy + 2, 30, 10);
                t.EditText(id, x + 32, yy, 152, 12, ES_AUTOHSCROLL | ES_READONLY);
                n += 2;
            } else {
                t.PushButton(id, caption, x, yy, 90, 13);
                ++n;
            }
            rows = (n + 2) / 3;
        }
        const int height = 14 + rows * 15;
        t.GroupBox(-1, g.caption, 4, y, 284, height);
        y += height + 2;
    }
    t.PushButton(CBankDocPage::IDC_MEMO_ADD, kMemoAddMark, 246, y, 16, 12, BS_BITMAP);
    t.PushButton(CBankDocPage::IDC_MEMO_FIND, kMemoFindMark, 264, y, 22, 12, BS_BITMAP);
    t.LText(-1, kMemoLabel, 4, y + 2, 240, 10);
    t.EditText(CBankDocPage::IDC_MEMO, 4, y + 14, 284, 221 - y - 16,
               ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL);
    t.PushButton(IDOK, "OK", 0, 0, 1, 1);
    t.PushButton(IDCANCEL, "キャンセル", 0, 0, 1, 1);
    return t;
}

std::vector<std::pair<int, const char*>> TableButtons(UINT /*idd*/, std::initializer_list<int> ids) {
    std::vector<std::pair<int, const char*>> out;
    for (int id : ids) out.push_back({id, nullptr});
    return out;
}

}  // namespace

void RegisterMenuBankDocResources() {
    AfxRegisterDialogTemplate(DocPageTemplate(
        327,
        {{"破産申立前", [] {
              auto v = TableButtons(327, {1527, 1528, 1508, 1150, 1147});
              v.insert(v.begin(), {CMenuBankDoc::IDC_COURT, "裁判所選択"});
              return v;
          }()},
         {"破産申立後", [] {
              auto v = TableButtons(327, {1396, 1397, 1136, 1137, 1159});
              v.push_back({CMenuBankDoc::IDC_LABELS, "宛名印刷"});
              return v;
          }()},
         {"その他", [] {
              std::vector<std::pair<int, const char*>> v = {{CMenuBankDoc::IDC_TRUSTEE, "破産管財人指定"},
                                                            {CMenuBankDoc::IDC_TRUSTEE_NAME, ""}};
              for (auto b : TableButtons(327, {1162, 1163, 1164, 1165})) v.push_back(b);
              return v;
          }()}},
        CMenuBankDoc::IDC_TRUSTEE_NAME));
    AfxRegisterDialogTemplate(DocPageTemplate(
        328, {{"書類", TableButtons(328, {1085, 1573, 1268, 1149, 1150, 1491, 1086, 1269, 1270, 1346, 1272, 1399, 1510,
                                          1402, 1403, 1404, 1405, 1406})}}));
    AfxRegisterDialogTemplate(DocPageTemplate(329, {{"免責申立前", TableButtons(329, {1527, 1528, 1577})},
                                                 {"免責申立後", TableButtons(329, {1396})},
                                                 {"審尋期日決定後", TableButtons(329, {1136, 1137, 1159})},
                                                 {"免責決定後", TableButtons(329, {1193})}}));
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CBankDocPage, CWorkflowTabPage)
    ON_BN_CLICKED(CBankDocPage::IDC_MEMO_ADD, &CBankDocPage::OnMemoAdd)
    ON_BN_CLICKED(CBankDocPage::IDC_MEMO_FIND, &CBankDocPage::OnMemoFind)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CBankDocPage::CBankDocPage(UINT idd, CWorkflowTabHost* host) : CWorkflowTabPage(idd, host) {}

void CBankDocPage::DoDataExchange(CDataExchange* pDX) {
    CWorkflowTabPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_MEMO, m_memo);
}

BOOL CBankDocPage::OnInitDialog() {
    if (m_pHost) m_pCust = m_pHost->GetCase();
    if (m_pCust) m_memo = m_pCust->caseLog;
    CWorkflowTabPage::OnInitDialog();
    HideControls(this, {IDOK, IDCANCEL});
    GetWindowRect(&m_rcInitial);
    if (CWnd* memo = GetDlgItem(IDC_MEMO)) {
        memo->GetWindowRect(&m_rcMemo);
        ScreenToClient(&m_rcMemo);
        // The discharge page keeps the edit's default limit.
        if (GetTemplateId() != CMenuExemDoc::IDD) static_cast<CEdit*>(memo)->SetLimitText(0);
        if (IsReadOnly()) static_cast<CEdit*>(memo)->SetReadOnly(TRUE);
    }
    if (IsReadOnly()) EnableControls(this, {IDC_MEMO_ADD}, false);
    if (m_pCust) {
        const CString profession = UserEnv().env.Shokushu;
        for (const CBankDocButton* b : BankDocButtonsOf(GetTemplateId()))
            if (CWnd* w = GetDlgItem((int)b->controlId)) w->EnableWindow(BankDocEnabled(*b, *m_pCust, profession));
    }
    RefreshButtonCaptions();
    return TRUE;
}

void CBankDocPage::RefreshButtonCaptions() { RefreshButtonCaptionsOf(this, (int)GetTemplateId()); }

void CBankDocPage::SaveToCase() {
    if (!m_pCust) return;
    if (m_hWnd) UpdateData(TRUE);
    m_pCust->SetEditedLog(m_memo);
    m_pCust->SetModified();
}

void CBankDocPage::ReloadMemo() {
    if (m_pCust) m_memo = m_pCust->caseLog;
    if (m_hWnd) UpdateData(FALSE);
}

BOOL CBankDocPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = (UINT)(wParam & 0xFFFF), code = (UINT)((wParam >> 16) & 0xFFFF);
    if (code == BN_CLICKED && FindBankDocButton(GetTemplateId(), id)) {
        MakeDocument(id);
        return TRUE;
    }
    return CWorkflowTabPage::OnCommand(wParam, lParam);
}

void CBankDocPage::MakeDocument(UINT controlId) {
    const CBankDocButton* b = FindBankDocButton(GetTemplateId(), controlId);
    if (!b || !m_pCust) return;
    const CString refusal = BankDocGuardMessage(*m_pCust, b->guards);
    if (!refusal.IsEmpty()) {
        AfxMessageBox(refusal);
        return;
    }
    // The fax cover sheet may quote the memo: what was typed goes into the case first.
    if (controlId == CMenuBankDoc2::IDC_FAX && GetTemplateId() == CMenuBankDoc2::IDD) SaveToCase();
    CHistoryPrintRequest r;
    r.category = BankDocCategory(GetTemplateId());
    const int variant = BankDocVariant(*m_pCust);
    r.buttonTitle = b->titles[variant];
    r.pattern = b->patterns[variant];
    r.dialogId = GetTemplateId();
    r.controlId = controlId;
    const int result = HistoryDocuments().MakeCaseDocument(*m_pCust, r);
    // Only a document actually made counts as this step done.
    if (b->progressBit && result > 0) {
        m_pCust->flags |= b->progressBit;
        m_pCust->SetModified();
    }
    ReloadMemo();
    RefreshButtonCaptions();
}

void CBankDocPage::OnMemoAdd() {
    SaveToCase();
    CString text;
    if (!m_pCust || !CommonWorkflowServices().addMemo || !CommonWorkflowServices().addMemo(*m_pCust, this, text)) return;
    m_pCust->caseLog = text + "\r\n" + m_pCust->caseLog;
    m_pCust->SetModified();
    ReloadMemo();
}

void CBankDocPage::OnMemoFind() {
    if (!CommonWorkflowServices().searchMemo) return;
    UpdateData(TRUE);
    std::vector<CString> lines;
    int start = 0;
    while (start <= m_memo.GetLength()) {
        int end = m_memo.Find("\r\n", start);
        if (end < 0) end = m_memo.GetLength();
        lines.push_back(m_memo.Mid(start, end - start));
        start = end + 2;
    }
    CommonWorkflowServices().searchMemo(lines, this);
}

void CBankDocPage::OnSize(UINT, int, int) {
    if (m_rcInitial.right == m_rcInitial.left) return;
    CRect now;
    GetWindowRect(&now);
    const int dW = now.Width() - m_rcInitial.Width(), dH = now.Height() - m_rcInitial.Height();
    if (CWnd* memo = GetDlgItem(IDC_MEMO))
        memo->MoveWindow(m_rcMemo.left, m_rcMemo.top, m_rcMemo.Width() + dW, m_rcMemo.Height() + dH);
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMenuBankDoc, CBankDocPage)
    ON_BN_CLICKED(CMenuBankDoc::IDC_COURT, &CMenuBankDoc::OnCourt)
    ON_BN_CLICKED(CMenuBankDoc::IDC_TRUSTEE, &CMenuBankDoc::OnTrustee)
    ON_BN_CLICKED(CMenuBankDoc::IDC_LABELS, &CMenuBankDoc::OnLabels)
END_MESSAGE_MAP()

CMenuBankDoc::CMenuBankDoc(CWorkflowTabHost* host) : CBankDocPage(IDD, host) {}

void CMenuBankDoc::DoDataExchange(CDataExchange* pDX) {
    CBankDocPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TRUSTEE_NAME, m_trustee);
}

BOOL CMenuBankDoc::OnInitDialog() {
    if (m_pHost && m_pHost->GetCase()) m_trustee = m_pHost->GetCase()->Bankruptcy.trusteeName;
    CCourtDatabase& courts = Masters().courts;
    if (courts.Courts().GetSize() == 0) courts.LoadCourts();
    if (courts.Subs().GetSize() == 0) courts.LoadCourtSubs();
    return CBankDocPage::OnInitDialog();
}

void CMenuBankDoc::SaveToCase() {
    CBankDocPage::SaveToCase();
    if (m_pCust) m_pCust->Bankruptcy.trusteeName = m_trustee;
}

void CMenuBankDoc::OnCourt() {
    if (!m_pCust) return;
    UpdateData(TRUE);
    CSelCourt3 dlg(this);
    dlg.m_excludeSummary = 1;
    if (m_pCust->flags & kBankCourtChosen) {
        dlg.m_courtId = m_pCust->Bankruptcy.courtId;
        dlg.m_department = m_pCust->Bankruptcy.courtSection;
    }
    if (dlg.DoModal() != IDOK) return;
    ChooseBankruptcyCourt(*m_pCust, dlg.m_courtId, dlg.m_department);
    ReloadMemo();
    RefreshButtonCaptions();
}

void CMenuBankDoc::OnTrustee() {
    if (!m_pCust) return;
    UpdateData(TRUE);
    CCorvaInfo dlg(this);
    CExtra& x = m_pCust->Bankruptcy;
    dlg.LoadFrom(x);
    // The page's trustee field is what the case holds until the page is left.
    dlg.m_fields[0] = m_trustee;
    if (dlg.DoModal() != IDOK) return;
    dlg.StoreTo(x);
    m_trustee = x.trusteeName;
    UpdateData(FALSE);
}

void CMenuBankDoc::OnLabels() {
    if (!m_pCust) return;
    const CString refusal = BankDocGuardMessage(*m_pCust, kGuardCourt);
    if (!refusal.IsEmpty()) {
        AfxMessageBox(refusal);
        return;
    }
    if (CommonWorkflowServices().printLabels) CommonWorkflowServices().printLabels(*m_pCust, 2, this);
}

CMenuBankDoc2::CMenuBankDoc2(CWorkflowTabHost* host) : CBankDocPage(IDD, host) {}

CMenuExemDoc::CMenuExemDoc(CWorkflowTabHost* host) : CBankDocPage(IDD, host) {}
