/*
 * Runs the dialogs in which a debtor's tasks, and the rules that generate them, are edited. Their
 * templates are built in code and registered by the dialog constructors, before DoModal needs
 * them. CToDoMain shows a task set as a tree whose rows point at the task nodes; it sends new
 * tasks and placeholders through the CInitToDo wizard and other tasks to CToDoInfo. From the
 * wizard, CRuleMain edits a rule, CRuleSub one task definition in it and CRuleClear one completion
 * condition. Rules are edited as copies or new objects that the caller takes over on IDOK, and a
 * tree row is removed before the object it points to.
 */
#include "schedule/dialogs/ToDoDialogs.h"

#include <climits>
#include <mutex>

#include "common/EraDate.h"
#include "common/TypedNumber.h"
#include "controls/InputEdits.h"
#include "controls/DateChoice.h"
#include "core/MessageBox.h"
#include "documents/engine/dialogs/DocumentSession.h"
#include "gui/Menu.h"
#include "gui/WinApp.h"
#include "model/AppServices.h"
#include "model/EveryDebtor.h"
#include "model/Env.h"
#include "schedule/ScheduleHost.h"
#include "schedule/ToDoViews.h"

namespace {
// LVS_SHOWSELALWAYS keeps the highlight visible while the focus is on a button, so the user still
// sees which row a command will act on. Multiple selection stays possible unless a template adds
// LVS_SINGLESEL; CToDoMain::OnDelete relies on it.
constexpr DWORD kToDoTreeStyle = LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | WS_BORDER | WS_TABSTOP;
// Suggestions only: the combo box lets another count be typed, which is then checked against
// kToDoUnits. At 15 minutes a unit, "32" is 8 hours.
const char* const kToDoUnitChoices[] = {"0", "1", "2", "3", "4", "5", "6", "8", "12", "16", "20", "24", "32"};
const char* const kToDoStates[] = {"未着手", "着手待ち", "作業中", "作業完了"};
// A task's units (15 minutes each), a count within the 16 bits a task keeps them in.
const CTypedNumber kToDoUnits{CTypedNumber::Digits, 1.0, false, 0, 0, SHRT_MAX};

// The to-do list view's form: the list fills it.
void RegisterToDoListTemplate() {
    AfxRegisterDialogTemplate(CDialogTemplate(103, "ToDo", 400, 200, WS_CHILD)
                                  .ListCtrl(1075, 0, 0, 400, 200, kToDoTreeStyle));
}

void RegisterKakuninTemplate() {
    AfxRegisterDialogTemplate(CDialogTemplate(CKakuninDlg::IDD, "作業の確認", 260, 120)
                                  .LText(CKakuninDlg::IDC_TITLE, "", 7, 7, 246, 10)
                                  .EditText(CKakuninDlg::IDC_NOTES, 7, 20, 246, 72,
                                            ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL)
                                  .DefPushButton(IDOK, "今すぐ作業", 136, 99, 60, 14)
                                  .PushButton(IDCANCEL, "キャンセル", 199, 99, 54, 14));
}

void RegisterToDoMainTemplate() {
    AfxRegisterDialogTemplate(CDialogTemplate(CToDoMain::IDD, "作業内容", 300, 200)
                                  .ListCtrl(CToDoMain::IDC_TREE, 7, 7, 286, 164, kToDoTreeStyle)
                                  .PushButton(CToDoMain::IDC_EDIT, "修正", 7, 179, 50, 14)
                                  .PushButton(CToDoMain::IDC_DELETE, "削除", 60, 179, 50, 14)
                                  .PushButton(CToDoMain::IDC_ADD, "追加", 113, 179, 50, 14)
                                  .PushButton(CToDoMain::IDC_TOGGLE, "展開/畳む", 0, 0, 1, 1, 0)
                                  .PushButton(CToDoMain::IDC_RCLICK, "右クリック", 0, 0, 1, 1, 0)
                                  .PushButton(CToDoMain::IDC_UP, "上へ", 0, 0, 1, 1, 0)
                                  .PushButton(CToDoMain::IDC_DOWN, "下へ", 0, 0, 1, 1, 0)
                                  .DefPushButton(IDOK, "閉じる", 243, 179, 50, 14));
}

void RegisterInitToDoTemplate() {
    AfxRegisterDialogTemplate(
        CDialogTemplate(CInitToDo::IDD, "作業見積もりウィザード", 290, 190)
            .LText(-1, "この債務者に対する作業の基本的なパターンを以下の一覧から選択してください。", 7, 7, 276, 18)
            .ListBox(CInitToDo::IDC_RULES, 7, 27, 200, 100, LBS_NOTIFY | WS_VSCROLL | WS_BORDER)
            .PushButton(CInitToDo::IDC_NEW, "新規登録...", 213, 27, 70, 14)
            .PushButton(CInitToDo::IDC_EDIT, "修正/詳細...", 213, 45, 70, 14)
            .PushButton(CInitToDo::IDC_DELETE, "削除...", 213, 63, 70, 14)
            .CheckBox(CInitToDo::IDC_DUE, "納期管理を行う（進捗が予定よりも遅れている場合は、赤で表示）", 7, 133, 276, 10)
            .LText(-1, "予定の作業完了日：", 17, 151, 76, 8)
            .EditText(CInitToDo::IDC_DUE_DATE, 95, 149, 90, 12)
            .PushButton(CInitToDo::IDC_DATE, "...", 187, 149, 16, 12)
            .DefPushButton(IDOK, "OK", 176, 169, 52, 14)
            .PushButton(IDCANCEL, "キャンセル", 231, 169, 52, 14));
}

void RegisterToDoInfoTemplate() {
    // The start field is read only, and CToDoMain::OnEdit takes no start text back from the
    // dialog; only the target date is the user's to type.
    AfxRegisterDialogTemplate(
        CDialogTemplate(CToDoInfo::IDD, "作業の詳細", 300, 236)
            .LText(-1, "件名：", 7, 9, 80, 8)
            .EditText(CToDoInfo::IDC_TITLE, 90, 7, 203, 12)
            .LText(-1, "現在の状況：", 7, 27, 80, 8)
            .ComboBox(CToDoInfo::IDC_STATE, 90, 25, 80, 80)
            .LText(-1, "作業担当者：", 7, 45, 80, 8)
            .EditText(CToDoInfo::IDC_ASSIGNEE, 90, 43, 80, 12)
            .LText(-1, "予定工数（作業時間）：", 7, 63, 82, 8)
            .ComboBox(CToDoInfo::IDC_UNITS, 90, 61, 40, 120, CBS_DROPDOWN | WS_VSCROLL)
            .LText(CToDoInfo::IDC_HINT, "（15分が１単位。０は未定）", 134, 63, 159, 8)
            .GroupBox(-1, "スケジュール", 7, 79, 286, 62)
            .LText(-1,
                   "目標とする作業完了日を入力してください。いつでも良い場合は、空欄にしてください。"
                   "（なお、作業開始日は自動で記入されます。）",
                   14, 90, 272, 26)
            .EditText(CToDoInfo::IDC_START, 14, 120, 100, 12, ES_AUTOHSCROLL | ES_READONLY)
            .LText(-1, "から", 118, 122, 18, 8)
            .EditText(CToDoInfo::IDC_TARGET, 138, 120, 100, 12)
            .PushButton(CToDoInfo::IDC_DATE, "...", 241, 120, 16, 12)
            .LText(-1, "備考：", 7, 147, 80, 8)
            .EditText(CToDoInfo::IDC_NOTES, 7, 158, 286, 50, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL)
            .PushButton(CToDoInfo::IDC_WORK_MENU, "処理メニュー...", 7, 215, 70, 14)
            .DefPushButton(IDOK, "OK", 186, 215, 52, 14)
            .PushButton(IDCANCEL, "キャンセル", 241, 215, 52, 14));
}

void RegisterRuleMainTemplate() {
    // LVS_SINGLESEL suits the handlers of the rule dialogs, which act on the one row that
    // ChosenTreeItem finds.
    AfxRegisterDialogTemplate(
        CDialogTemplate(CRuleMain::IDD, "TODO生成規則", 300, 236)
            .LText(-1, "規則の名称：", 7, 9, 56, 8)
            .EditText(CRuleMain::IDC_NAME, 66, 7, 227, 12)
            .LText(-1, "説明：", 7, 25, 56, 8)
            .EditText(CRuleMain::IDC_DESCRIPTION, 66, 23, 227, 36, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL)
            .LText(-1, "具体的な作業", 7, 65, 80, 8)
            .ListCtrl(CRuleMain::IDC_TASKS, 7, 76, 286, 130, kToDoTreeStyle | LVS_SINGLESEL)
            .PushButton(CRuleMain::IDC_ADD, "追加", 7, 215, 44, 14)
            .PushButton(CRuleMain::IDC_EDIT, "編集", 54, 215, 44, 14)
            .PushButton(CRuleMain::IDC_DELETE, "削除", 101, 215, 44, 14)
            .DefPushButton(IDOK, "OK", 186, 215, 52, 14)
            .PushButton(IDCANCEL, "キャンセル", 241, 215, 52, 14));
}

void RegisterRuleSubTemplate() {
    AfxRegisterDialogTemplate(
        CDialogTemplate(CRuleSub::IDD, "作業の詳細", 300, 262)
            .LText(-1, "作業の名称：", 7, 9, 70, 8)
            .EditText(CRuleSub::IDC_NAME, 80, 7, 213, 12)
            .LText(-1, "説明：", 7, 25, 70, 8)
            .EditText(CRuleSub::IDC_DESCRIPTION, 80, 23, 213, 30, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL)
            .LText(-1, "標準的な工数：", 7, 61, 70, 8)
            .EditText(CRuleSub::IDC_UNITS, 80, 59, 30, 12, ES_AUTOHSCROLL | ES_NUMBER | ES_RIGHT)
            .LText(-1, "（15分を１工数として見積もります。）", 114, 61, 179, 8)
            .LText(-1, "対象：", 7, 79, 70, 8)
            .ComboBox(CRuleSub::IDC_TARGET, 80, 77, 150, 120, CBS_DROPDOWNLIST | WS_VSCROLL)
            .ComboBox(CRuleSub::IDC_CONDITION, 80, 95, 150, 120, CBS_DROPDOWNLIST | WS_VSCROLL)
            .LText(-1, "この作業を行う画面：", 7, 115, 72, 8)
            .ComboBox(CRuleSub::IDC_SCREEN, 80, 113, 150, 200, CBS_DROPDOWNLIST | WS_VSCROLL)
            .LText(-1, "この作業が自動的に終了したとみなされる条件は，以下の通りです。", 7, 133, 286, 8)
            .ListCtrl(CRuleSub::IDC_CLEAR, 7, 144, 286, 90, kToDoTreeStyle | LVS_SINGLESEL)
            .PushButton(CRuleSub::IDC_ADD, "追加", 7, 241, 44, 14)
            .PushButton(CRuleSub::IDC_EDIT, "編集", 54, 241, 44, 14)
            .PushButton(CRuleSub::IDC_DELETE, "削除", 101, 241, 44, 14)
            .DefPushButton(IDOK, "OK", 186, 241, 52, 14)
            .PushButton(IDCANCEL, "キャンセル", 241, 241, 52, 14));
}

void RegisterRuleClearTemplate() {
    AfxRegisterDialogTemplate(CDialogTemplate(CRuleClear::IDD, "自動的に作業完了となる状態", 240, 96)
                                  .ComboBox(CRuleClear::IDC_KIND, 7, 7, 120, 100, CBS_DROPDOWNLIST | WS_VSCROLL)
                                  .ComboBox(CRuleClear::IDC_VALUE, 7, 25, 226, 200, CBS_DROPDOWNLIST | WS_VSCROLL)
                                  .LText(CRuleClear::IDC_LABEL, "書類名：", 7, 45, 40, 8)
                                  .ComboBox(CRuleClear::IDC_TEXT, 50, 43, 183, 200, CBS_DROPDOWN | WS_VSCROLL)
                                  .DefPushButton(IDOK, "OK", 126, 75, 52, 14)
                                  .PushButton(IDCANCEL, "キャンセル", 181, 75, 52, 14));
}

// The row chosen in a tree list: the highlighted one only. A click in empty space takes the
// highlight away but leaves the current row where it was; a command must not act on that row.
CTreeItem* ChosenTreeItem(const CTreeListCtrl& tree) {
    // GetNextItem gives -1 where nothing is highlighted, which ends as null below. With several
    // rows highlighted the topmost one is returned.
    const int row = tree.GetNextItem(-1, LVNI_SELECTED);
    return row >= 0 && row < tree.GetItemCount() ? tree.ItemOfRow(row) : nullptr;
}

void PrepareToDoTree(CTreeListCtrl& tree) {
    tree.InitImageList();
    tree.SetExtendedStyle(LVS_EX_FULLROWSELECT);
}

// Finds a row by the object it stands for. The pointer is only compared here, not followed, so
// OnDelete can ask about a node that has already gone together with its parent and simply gets
// null.
CTreeItem* FindToDoTreeItem(const CTreeListCtrl& tree, const void* data) {
    for (CTreeItem* top : tree.topItems) {
        if (top->data == data) return top;
        if (CTreeItem* found = top->FindByData(data)) return found;
    }
    return nullptr;
}

// The id alone does not settle the match: the task set must also know the debtor's file path. Null
// comes back without a debtor list or without a match, and ApplyWizardRule then gives up before it
// changes the set.
CCust* ToDoDebtorOf(const CCustToDo& set) {
    CCustPtrArray* list = DebtorAccess().custList;
    if (!list) return nullptr;
    for (const CListedDebtor& d : ListedDebtors(*list))
        if (d.cust->ID == set.m_nCaseId && set.HasCustPath(d.cust->filePath)) return d.cust;
    return nullptr;
}
}  // namespace

void RegisterToDoResources() {
    // The dialog constructors call this each time, so the flag keeps the templates from being
    // registered twice, also when two threads get here together.
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterToDoListTemplate();
        RegisterKakuninTemplate();
        RegisterToDoMainTemplate();
        RegisterInitToDoTemplate();
        RegisterToDoInfoTemplate();
        RegisterRuleMainTemplate();
        RegisterRuleSubTemplate();
        RegisterRuleClearTemplate();
    });
}

// Null where the host supplies no rule store. The wizard then opens with an empty list, and its
// handlers have to check before they touch the rules.
CToDoRuleStore* ToDoRuleStore() { return ScheduleHost().toDoRules ? ScheduleHost().toDoRules() : nullptr; }

__time64_t ToDoNow() { return SystemClock::Now(); }

// Without a setting from the host the answer is 2. The value goes to GetStatus beside the present
// time when a row's icon is chosen.
int ToDoLeftDay() { return ScheduleHost().leftDay ? ScheduleHost().leftDay() : 2; }

// Brings a row up to date with its task: title, status icon, child box, assignee and progress. An
// item that has no row on screen at the moment still gets its new texts and icon, and only the
// image change and the repaint are left out.
void ShowToDoNodeRow(CTreeListCtrl& tree, CTreeItem* item, const CToDoList& node) {
    tree.SetItemText(item, 0, node.m_strTitle, 0);
    item->icon = node.GetStatus(ToDoNow(), ToDoLeftDay());
    item->hasChildren = node.HasChildren() ? 1 : 0;
    tree.SetItemText(item, 1, node.m_strAssignee, 4);
    tree.SetItemText(item, 2, node.GetProgressText(), 4);
    const int row = tree.GetItemRow(item);
    if (row >= 0) {
        // The low four bits of the status choose the image, so 0x12 would show image 2, while the
        // item keeps the whole value.
        tree.SetItemImage(row, item->icon & 0x0F);
        tree.Invalidate();
    }
}

// Takes an item and everything below it out of the tree and frees the items, so the caller must
// not use the item afterwards. The tasks or rules behind the rows are left alone; callers erase
// those themselves, after this call.
void RemoveTreeListItem(CTreeListBase& tree, CTreeItem* item) {
    const int row = tree.GetItemRow(item);
    if (row >= 0) {
        // Counted while the children are still linked. A closed item has no rows of its children
        // on screen, so only its own row goes.
        const int below = item->expanded ? TreeVisibleRowCount(item->children) : 0;
        // From the bottom up, so that a deletion does not shift the rows still to go: row 3 with 2
        // visible rows below it deletes 5, 4 and then 3.
        for (int r = row + below; r >= row; --r) tree.DeleteRow(r);
    }
    // The item is unlinked from its parent or from the top list before it is freed, or that list
    // would keep a dangling pointer.
    if (item->parent) item->parent->RemoveChild(item);
    else std::erase(tree.topItems, item);
    CTreeListBase::DeleteItemTree(item);
}

// ---- CKakuninDlg ----

CKakuninDlg::CKakuninDlg(CWnd* parent) : CDialog(IDD, parent) { RegisterToDoResources(); }

void CKakuninDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TITLE, m_strTitle);
    DDX_Text(pDX, IDC_NOTES, m_strNotes);
}

// ---- CToDoInfo ----

BEGIN_MESSAGE_MAP(CToDoInfo, CDialog)
    ON_BN_CLICKED(CToDoInfo::IDC_DATE, &CToDoInfo::OnDateButton)
    ON_BN_CLICKED(CToDoInfo::IDC_WORK_MENU, &CToDoInfo::OnWorkMenu)
END_MESSAGE_MAP()

CToDoInfo::CToDoInfo(CWnd* parent) : CDialog(IDD, parent) { RegisterToDoResources(); }

void CToDoInfo::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TITLE, m_strTitle);
    DDX_CBIndex(pDX, IDC_STATE, m_nState);
    DDX_Text(pDX, IDC_START, m_strStart);
    DDX_Text(pDX, IDC_TARGET, m_strTarget);
    DDX_Text(pDX, IDC_NOTES, m_strNotes);
    DDX_Text(pDX, IDC_ASSIGNEE, m_strAssignee);
    DDX_CBString(pDX, IDC_UNITS, m_strUnits);
    // Checked only on the way from the controls to the members. The other fields have been stored
    // by then; Fail makes UpdateData return FALSE, and OnOK then leaves the dialog open with the
    // user's text in place.
    if (pDX->m_bSaveAndValidate && !kToDoUnits.Fits(m_strUnits)) {
        RefuseTypedNumber(GetDlgItem(IDC_UNITS), kToDoUnits.Refusal(m_strUnits));
        pDX->Fail();
    }
}

BOOL CToDoInfo::OnInitDialog() {
    CDialog::OnInitDialog();
    if (auto* states = (CComboBox*)GetDlgItem(IDC_STATE))
        for (const char* s : kToDoStates) states->AddString(s);
    if (auto* units = (CComboBox*)GetDlgItem(IDC_UNITS))
        for (const char* u : kToDoUnitChoices) units->AddString(u);
    // The units of a task with subtasks are the sum of theirs, so the field can be changed only on
    // a task without any. The same flag decides further down whether the work menu can be used.
    GetDlgItem(IDC_UNITS)->EnableWindow(m_bLeaf);
    m_strUnits.Empty();
    // A count of 0 means undecided, as the hint beside the field says, and is shown as an empty
    // field instead of a number.
    if (m_nUnits != 0) m_strUnits.Format("%d", m_nUnits);
    SetDlgItemText(IDC_HINT, ToDoUnitsHint(m_nUnits));
    // The combo boxes are filled above first, because an index can be selected only once its entry
    // exists. This exchange then shows the state and the units.
    UpdateData(FALSE);
    GetDlgItem(IDC_WORK_MENU)->EnableWindow(m_bLeaf);
    return TRUE;
}

void CToDoInfo::OnDateButton() {
    // What has been typed is read into the members first, since UpdateData(FALSE) at the end
    // writes all fields back and would otherwise undo it. Cancelling the picker leaves both the
    // members and the fields as they are.
    UpdateData(TRUE);
    CDateChoice picker(this);
    picker.dateText = m_strTarget;
    if (picker.DoModal() != IDOK) return;
    m_strTarget = picker.dateText;
    UpdateData(FALSE);
}

void CToDoInfo::OnOK() {
    // A target that names no day is refused where it was typed, not dropped as if none were given. One
    // already passed is kept, as the wizard keeps its planned end: the task is late, not without a
    // target, and an overdue task edited for its notes keeps the day it was due.
    if (!UpdateData(TRUE) || !CheckTypedMoment(GetDlgItem(IDC_TARGET))) return;
    m_nUnits = kToDoUnits.Value(m_strUnits);
    // A task left without an assignee goes to the current user, and the exchange below shows that
    // name in the field too.
    if (m_strAssignee.IsEmpty()) m_strAssignee = UserEnv().env.Name;
    UpdateData(FALSE);
    EndDialog(IDOK);
}

// The dialog stays open while the host shows the debtor's case at the task's screen. Without a
// host function for it the button does nothing.
void CToDoInfo::OnWorkMenu() {
    if (ScheduleHost().openDebtorCaseAtScreen) ScheduleHost().openDebtorCaseAtScreen(m_nDebtorIndex, m_nScreen);
}

// ---- CInitToDo ----

BEGIN_MESSAGE_MAP(CInitToDo, CDialog)
    ON_BN_CLICKED(CInitToDo::IDC_DUE, &CInitToDo::OnDueCheck)
    ON_BN_CLICKED(CInitToDo::IDC_DATE, &CInitToDo::OnDateButton)
    ON_BN_CLICKED(CInitToDo::IDC_NEW, &CInitToDo::OnNewRule)
    ON_BN_CLICKED(CInitToDo::IDC_EDIT, &CInitToDo::OnEditRule)
    ON_BN_CLICKED(CInitToDo::IDC_DELETE, &CInitToDo::OnDeleteRule)
END_MESSAGE_MAP()

CInitToDo::CInitToDo(CWnd* parent) : CDialog(IDD, parent) { RegisterToDoResources(); }

void CInitToDo::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RULES, m_list);
    DDX_Check(pDX, IDC_DUE, m_bDue);
    DDX_Text(pDX, IDC_DUE_DATE, m_strDueDate);
}

BOOL CInitToDo::OnInitDialog() {
    CDialog::OnInitDialog();
    // The rules are added in the order of the store and the list box has no sorting style, so a
    // list index is also an index into m_rules. The handlers below and ApplyWizardRule depend on
    // this.
    if (CToDoRuleStore* store = ToDoRuleStore())
        for (const auto& rule : store->Rules().m_rules) m_list.AddString(rule->m_strName);
    GetDlgItem(IDC_DUE_DATE)->EnableWindow(m_bDue);
    GetDlgItem(IDC_DATE)->EnableWindow(m_bDue);
    return TRUE;
}

// Unticking only disables the date field and its button. A date already typed stays in
// m_strDueDate, and ApplyWizardRule reads it only while m_bDue is set.
void CInitToDo::OnDueCheck() {
    UpdateData(TRUE);
    GetDlgItem(IDC_DUE_DATE)->EnableWindow(m_bDue);
    GetDlgItem(IDC_DATE)->EnableWindow(m_bDue);
}

void CInitToDo::OnDateButton() {
    UpdateData(TRUE);
    CDateChoice picker(this);
    picker.dateText = m_strDueDate;
    if (picker.DoModal() != IDOK) return;
    m_strDueDate = picker.dateText;
    UpdateData(FALSE);
}

void CInitToDo::OnOK() {
    UpdateData(TRUE);
    // This index is the wizard's result. GetCurSel gives a negative value where no rule is
    // selected, so the wizard cannot be confirmed without one.
    m_nRule = m_list.GetCurSel();
    if (m_nRule < 0) {
        AfxMessageBox("ルールを選択してください");
        return;
    }
    // The planned end, when kept: one that names no day is refused here rather than ignored.
    if (m_bDue && !CheckTypedMoment(GetDlgItem(IDC_DUE_DATE))) return;
    EndDialog(IDOK);
}

void CInitToDo::OnEditRule() {
    CToDoRuleStore* store = ToDoRuleStore();
    const int sel = m_list.GetCurSel();
    if (!store || sel < 0 || (size_t)sel >= store->Rules().m_rules.size()) {
        AfxMessageBox("ルールを選択してください");
        return;
    }
    CToDoRuleMain& rule = *store->Rules().m_rules[(size_t)sel];
    // The editor changes the tasks of the rule it is given at once, so it gets a copy: Cancel then
    // leaves the stored rule as it was, even if tasks were added or deleted in the meantime.
    CToDoRuleMain copy;
    copy.CopyFrom(rule);
    CRuleMain editor(this);
    editor.m_pRule = &copy;
    // With the whole rule set at hand, the editor can give new tasks ids that no other rule uses.
    editor.m_pRules = &store->Rules();
    if (editor.DoModal() != IDOK) return;
    rule.CopyFrom(copy);
    // CRuleMain keeps the typed name and description in its own members and does not write them
    // into the rule, so they have to be fetched after the tasks have been copied.
    rule.m_strName = editor.m_strName;
    rule.m_strDescription = editor.m_strDescription;
    // A list box entry cannot be renamed in place, so it is deleted and inserted again at the same
    // index. That loses the selection, which is set anew.
    m_list.DeleteString((UINT)sel);
    m_list.InsertString(sel, rule.m_strName);
    m_list.SetCurSel(sel);
    store->m_bModified = true;
}

void CInitToDo::OnDeleteRule() {
    CToDoRuleStore* store = ToDoRuleStore();
    const int sel = m_list.GetCurSel();
    if (!store || sel < 0 || (size_t)sel >= store->Rules().m_rules.size()) {
        AfxMessageBox("ルールを選択してください");
        return;
    }
    auto& rules = store->Rules().m_rules;
    CString question;
    question.Format("'%s'を削除してもよろしいですか？", rules[(size_t)sel]->m_strName.GetString());
    if (AfxMessageBox(question, MB_YESNO) != IDYES) return;
    // The rule and its list entry go together, or the indexes would no longer match: after
    // deleting entry 1 of three, the former entry 2 is number 1 in both.
    rules.erase(rules.begin() + sel);
    m_list.DeleteString((UINT)sel);
    store->m_bModified = true;
}

void CInitToDo::OnNewRule() {
    CToDoRuleStore* store = ToDoRuleStore();
    if (!store) return;
    auto rule = std::make_unique<CToDoRuleMain>();
    CRuleMain editor(this);
    editor.m_pRule = rule.get();
    editor.m_pRules = &store->Rules();
    if (editor.DoModal() != IDOK) return;
    rule->m_strName = editor.m_strName;
    rule->m_strDescription = editor.m_strDescription;
    // The name is read before the rule is moved into the store, as the pointer is empty after
    // that. Both the list and the store append at the end, which keeps their indexes equal.
    m_list.AddString(rule->m_strName);
    store->Rules().m_rules.push_back(std::move(rule));
    store->m_bModified = true;
}

// ---- CToDoMain ----

BEGIN_MESSAGE_MAP(CToDoMain, CDialog)
    ON_BN_CLICKED(CToDoMain::IDC_EDIT, &CToDoMain::OnEdit)
    ON_BN_CLICKED(CToDoMain::IDC_DELETE, &CToDoMain::OnDelete)
    ON_BN_CLICKED(CToDoMain::IDC_ADD, &CToDoMain::OnAdd)
    ON_BN_CLICKED(CToDoMain::IDC_TOGGLE, &CToDoMain::OnToggle)
    ON_BN_CLICKED(CToDoMain::IDC_RCLICK, &CToDoMain::OnRightClick)
    ON_BN_CLICKED(CToDoMain::IDC_UP, &CToDoMain::OnNothing)
    ON_BN_CLICKED(CToDoMain::IDC_DOWN, &CToDoMain::OnNothing)
END_MESSAGE_MAP()

CToDoMain::CToDoMain(CWnd* parent) : CDialog(IDD, parent) { RegisterToDoResources(); }

void CToDoMain::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TREE, m_tree);
}

BOOL CToDoMain::OnInitDialog() {
    CDialog::OnInitDialog();
    // These four buttons are not for clicking. They stay hidden, and their ids bring the commands
    // for opening, right click and moving to the message map.
    for (int id : {IDC_TOGGLE, IDC_RCLICK, IDC_UP, IDC_DOWN}) GetDlgItem(id)->ShowWindow(SW_HIDE);
    PrepareToDoTree(m_tree);
    m_tree.InsertColumn(0, "作業名", LVCFMT_LEFT, 240);
    m_tree.InsertColumn(1, "担当者", LVCFMT_CENTER, 50);
    m_tree.InsertColumn(2, "進捗状況", LVCFMT_CENTER, 90);
    if (m_pSet)
        for (const auto& node : m_pSet->m_nodes) AddNodeRow(*node, nullptr);
    return TRUE;
}

// Adds the row of a task and, where the task is open, the rows below it by recursion. The row
// keeps the address of the node, so the node must outlive it. The sets hold their nodes by
// unique_ptr, so a growing vector does not move them. A null parent makes a top row.
void CToDoMain::AddNodeRow(CToDoList& node, CTreeItem* parent) {
    CTreeItem* item = m_tree.InsertItem(node.m_strTitle, 0, nullptr, &node, (BYTE)node.GetStatus(ToDoNow(), ToDoLeftDay()),
                                        node.m_bExpanded ? 1 : 0, node.HasChildren() ? 1 : 0, 0, parent);
    ShowToDoNodeRow(m_tree, item, node);
    // A closed task gets no child rows here, only the box that says it has children. OnToggle
    // builds the rows from the task when the user opens it.
    if (node.m_bExpanded) AddChildRows(node, item);
}

void CToDoMain::AddChildRows(CToDoList& node, CTreeItem* row) {
    for (const auto& child : node.m_children) AddNodeRow(*child, row);
}

CTreeItem* CToDoMain::ChosenItem() const { return ChosenTreeItem(m_tree); }

void CToDoMain::RefreshRow(CTreeItem* item) { ShowToDoNodeRow(m_tree, item, *static_cast<CToDoList*>(item->data)); }

void CToDoMain::OnToggle() {
    // The tree has opened or closed the row already (its box or a key): the row's task follows it,
    // and an opened row shows its task's children as they are now. The row is told by its state,
    // not by the current row, which a key may have moved since.
    const void* current = m_tree.CurrentItem() ? m_tree.CurrentItem()->data : nullptr;
    for (int row = 0; row < m_tree.GetItemCount(); ++row) {
        CTreeItem* item = m_tree.ItemOfRow(row);
        auto* node = item ? static_cast<CToDoList*>(item->data) : nullptr;
        // Where the row and its task agree there is nothing to do. That also passes over rows that
        // were inserted further down during this loop, since AddNodeRow creates them in the state
        // of their tasks.
        if (!node || (item->expanded != 0) == (node->m_bExpanded != 0)) continue;
        if (!item->expanded) {
            node->m_bExpanded = 0;
            continue;
        }
        CWaitCursor wait;
        // The loop runs over a copy of the list, because RemoveTreeListItem takes each child out
        // of item->children while the loop is still going.
        for (CTreeItem* child : std::vector<CTreeItem*>(item->children)) RemoveTreeListItem(m_tree, child);
        node->m_bExpanded = 1;
        AddChildRows(*node, item);
        RefreshRow(item);
    }
    // The current row was remembered by its task and not by its number, since inserted and removed
    // child rows shift the numbers below them.
    if (current) m_tree.SetCurrentRow(m_tree.FindRowByData(current));
    m_tree.Invalidate();
}

// Lets the user pick a rule in the wizard and turns the node into that rule's work. False means
// that the task set was left unchanged: the wizard was cancelled, the rule could not be found, or
// the set's debtor is not in the list. The caller must have checked m_pSet.
bool CToDoMain::ApplyWizardRule(CToDoList& node, bool placeholder) {
    CInitToDo wizard(this);
    if (wizard.DoModal() != IDOK) return false;
    CToDoRuleStore* store = ToDoRuleStore();
    if (!store || wizard.m_nRule < 0 || (size_t)wizard.m_nRule >= store->Rules().m_rules.size()) return false;
    const CToDoRuleMain& rule = *store->Rules().m_rules[(size_t)wizard.m_nRule];
    CCust* cust = ToDoDebtorOf(*m_pSet);
    if (!cust) return false;
    // For such a rule the placeholder stays available for a later choice. It has to be copied
    // before ApplyTo, which changes the node itself. The copy goes to the end of the set, where
    // OnEdit expects it.
    if (placeholder && rule.m_nNextStep == 2) {
        auto copy = std::make_unique<CToDoList>();
        copy->CopyFrom(node);
        m_pSet->m_nodes.push_back(std::move(copy));
    }
    rule.ApplyTo(*cust, node, ToDoNow());
    // With due-date control the stage gets the date the user planned for its end.
    if (wizard.m_bDue) {
        __time64_t due = 0;
        // A text that cannot be read as a date leaves the due date as the rule set it.
        if (ReadTypedMoment(wizard.m_strDueDate, due)) {
            node.m_tDue = due;
            node.m_dwFlags |= CToDoList::flagDueSet;
        }
    }
    return true;
}

void CToDoMain::OnEdit() {
    CTreeItem* item = ChosenItem();
    if (!item || !m_pSet) return;
    auto* node = static_cast<CToDoList*>(item->data);
    // A placeholder for the next step has no details to edit yet, so the wizard is opened for it
    // in place of CToDoInfo.
    if (node->m_dwFlags & CToDoList::flagNextStep) {
        // The count tells afterwards whether the wizard has left a copy of the placeholder: with 3
        // nodes before and 4 after, the last one is the copy and gets a row of its own.
        const size_t before = m_pSet->m_nodes.size();
        if (!ApplyWizardRule(*node, true)) return;
        // The rows may have changed while the wizard ran: the task's row is looked up again.
        item = FindToDoTreeItem(m_tree, node);
        if (!item) return;
        // The old child rows go before any new ones are added, since the rule may have replaced
        // the tasks they point to.
        for (CTreeItem* child : std::vector<CTreeItem*>(item->children)) RemoveTreeListItem(m_tree, child);
        m_tree.Collapse(item);
        // The row and its task both say closed, so OnToggle sees no difference until the user
        // opens the row. It then builds the child rows once more from the task.
        node->m_bExpanded = 0;
        for (const auto& child : node->m_children) AddNodeRow(*child, item);
        RefreshRow(item);
        if (m_pSet->m_nodes.size() > before) AddNodeRow(*m_pSet->m_nodes.back(), nullptr);
        return;
    }
    CToDoInfo info(this);
    info.m_strTitle = node->m_strTitle;
    info.m_strNotes = node->m_strNotes;
    info.m_strAssignee = node->m_strAssignee;
    // A time of -1 stands for no date and is shown as an empty field.
    info.m_strStart = node->m_tStart != -1 ? FormatDateTime(node->m_tStart, 1) : CString();
    info.m_strTarget = node->m_tDue != -1 ? FormatDateTime(node->m_tDue, 1) : CString();
    info.m_bLeaf = !node->HasChildren();
    // For a task with children the sum is only shown. It is not written back after the dialog,
    // which would give the parent units of its own.
    info.m_nUnits = info.m_bLeaf ? node->m_nUnits : node->SumUnits();
    const int oldState = ToDoTaskState(*node);
    info.m_nState = oldState;
    info.m_nDebtorIndex = m_nDebtorIndex;
    info.m_nScreen = node->m_nScreen;
    if (info.DoModal() != IDOK) return;
    const __time64_t now = ToDoNow();
    node->m_strTitle = info.m_strTitle;
    node->m_strNotes = info.m_strNotes;
    node->m_strAssignee = info.m_strAssignee;
    // Limited before the cast to short: 40000 becomes 32767, while the cast alone would turn it
    // into a negative number.
    if (info.m_bLeaf) node->m_nUnits = (short)std::clamp(info.m_nUnits, 0, 32767);
    // The state from before the dialog goes along with the new one, so that a change of state can
    // be told from an edit that left it alone.
    ApplyToDoTaskEdit(*node, oldState, info.m_nState, info.m_strTarget, now);
    // The rows may have changed while the dialog was open: the task's row is looked up again.
    item = FindToDoTreeItem(m_tree, node);
    if (item) RefreshRow(item);
    // The parents' figures are brought up to date even where the task no longer has a row; only
    // the display work below depends on the row.
    node->UpdateParent(now);
    if (!item) return;
    // Every row above shows figures that may depend on this task, so they are refreshed up to the
    // top, and only after UpdateParent has done its work.
    for (CTreeItem* up = item->parent; up; up = up->parent) RefreshRow(up);
    // The dates that now hold for the direct children are stored in them, so that their rows agree
    // with the edited task. Deeper levels are not touched here.
    for (CTreeItem* child : item->children) {
        auto* c = static_cast<CToDoList*>(child->data);
        c->m_tStart = c->GetEffectiveStartDate();
        c->m_tDue = c->GetEffectiveDueDate();
        RefreshRow(child);
    }
    m_tree.Invalidate();
}

void CToDoMain::OnDelete() {
    if (!m_pSet) return;
    // Nodes, not rows: a row below one deleted before goes with it.
    std::vector<CToDoList*> chosen;
    for (int row = m_tree.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_tree.GetNextItem(row, LVNI_SELECTED))
        chosen.push_back(static_cast<CToDoList*>(m_tree.ItemOfRow(row)->data));
    std::vector<CToDoList*> parents;
    for (CToDoList* node : chosen) {
        // This lookup comes before the node is used in any other way: a node that went with its
        // parent earlier in the loop has no row any more and must not be followed.
        CTreeItem* item = FindToDoTreeItem(m_tree, node);
        if (!item) continue;
        CString question;
        question.Format("%sを削除してもよろしいですか？", node->m_strTitle.GetString());
        // A No ends the whole run and not just this node. What was deleted before stays deleted,
        // and its parents are still refreshed below.
        if (AfxMessageBox(question, MB_YESNO) != IDYES) break;
        // The row goes first because it points to the node. The node's parent is read next, while
        // the node still exists; erase_if then frees it together with its children.
        RemoveTreeListItem(m_tree, item);
        CToDoList* parentNode = node->m_pParent;
        // The node may have been noted as the parent of a task deleted earlier. It is about to be
        // freed, so its entry is dropped.
        std::erase(parents, node);
        auto& siblings = parentNode ? parentNode->m_children : m_pSet->m_nodes;
        std::erase_if(siblings, [&](const auto& n) { return n.get() == node; });
        // The parent's figures follow what is left below it.
        if (parentNode && !parentNode->m_children.empty()) parentNode->m_children.front()->UpdateParent(ToDoNow());
        if (parentNode) parents.push_back(parentNode);
    }
    // A noted parent that has since gone with a node higher up finds no row, and the inner loop
    // does not start for it.
    for (CToDoList* p : parents)
        for (CTreeItem* up = FindToDoTreeItem(m_tree, p); up; up = up->parent) RefreshRow(up);
    m_tree.Invalidate();
}

void CToDoMain::OnAdd() {
    if (!m_pSet) return;
    auto node = std::make_unique<CToDoList>();
    CToDoList* added = node.get();
    // The node joins the set before the wizard runs, so a failure has to take it out again. With
    // placeholder false ApplyWizardRule adds nothing behind it, which makes pop_back hit this
    // node. The pointer taken above stays valid across the move.
    m_pSet->m_nodes.push_back(std::move(node));
    if (!ApplyWizardRule(*added, false)) {
        m_pSet->m_nodes.pop_back();
        return;
    }
    // The new task starts closed, so AddNodeRow adds just its top row.
    added->m_bExpanded = 0;
    AddNodeRow(*added, nullptr);
}

void CToDoMain::OnRightClick() {
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, IDC_EDIT, "修正");
    menu.AppendMenu(MF_STRING, IDC_DELETE, "削除");
    menu.AppendMenu(MF_STRING, IDC_ADD, "追加");
    CPoint p = m_tree.clickPoint;
    m_tree.ClientToScreen(&p);
    // TPM_RETURNCMD gives back the chosen id instead of sending a command. It is 0 when the menu
    // is dismissed, and then none of the branches runs. The click point was turned into screen
    // coordinates first, as the menu expects them.
    const UINT chosen = menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, p.x, p.y, this);
    if (chosen == IDC_EDIT) OnEdit();
    else if (chosen == IDC_DELETE) OnDelete();
    else if (chosen == IDC_ADD) OnAdd();
}

// ---- CRuleMain ----

BEGIN_MESSAGE_MAP(CRuleMain, CDialog)
    ON_BN_CLICKED(CRuleMain::IDC_ADD, &CRuleMain::OnAdd)
    ON_BN_CLICKED(CRuleMain::IDC_EDIT, &CRuleMain::OnEdit)
    ON_BN_CLICKED(CRuleMain::IDC_DELETE, &CRuleMain::OnDelete)
    ON_COMMAND(IDC_TREELIST_OPEN, &CRuleMain::OnNothing)
    ON_COMMAND(IDC_TREELIST_TOGGLE, &CRuleMain::OnNothing)
    ON_COMMAND(IDC_TREELIST_RCLICK, &CRuleMain::OnNothing)
END_MESSAGE_MAP()

CRuleMain::CRuleMain(CWnd* parent) : CDialog(IDD, parent) { RegisterToDoResources(); }

void CRuleMain::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TASKS, m_tree);
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDX_Text(pDX, IDC_DESCRIPTION, m_strDescription);
}

CTreeItem* CRuleMain::AddDefinitionRow(CToDoRuleSub& def, CTreeItem* parent) {
    // Used for both the open state and the child box: a definition with subtasks starts open with
    // a box, one without has neither.
    const int subs = def.m_subs.empty() ? 0 : 1;
    CTreeItem* item = m_tree.InsertItem(def.m_strName, 0, nullptr, &def, 0, subs, subs, 0, parent);
    CString units;
    if (def.m_nUnits != 0) units.Format("%d", def.m_nUnits);
    m_tree.SetItemText(item, 1, units, 4);
    m_tree.SetItemText(item, 2, GetTargetText(def.m_nTarget, def.m_nParameter), 0);
    return item;
}

void CRuleMain::AddChildRows(CToDoRuleSub& def, CTreeItem* row) {
    // The row of a subtask is added while the arguments are evaluated, so it exists before its own
    // children are put under it. The whole tree is built at once, unlike the one in CToDoMain.
    for (const auto& sub : def.m_subs) AddChildRows(*sub, AddDefinitionRow(*sub, row));
}

BOOL CRuleMain::OnInitDialog() {
    if (m_pRule) {
        // The members are set before the base class runs, because its first exchange is what puts
        // them into the fields; no other follows here. The tree can be prepared only after it,
        // once the control is attached.
        m_strName = m_pRule->m_strName;
        m_strDescription = m_pRule->m_strDescription;
    }
    CDialog::OnInitDialog();
    PrepareToDoTree(m_tree);
    m_tree.InsertColumn(0, "作業名", LVCFMT_LEFT, 180);
    m_tree.InsertColumn(1, "工数", LVCFMT_CENTER, 50);
    m_tree.InsertColumn(2, "生成条件", LVCFMT_LEFT, 145);
    if (m_pRule)
        for (const auto& def : m_pRule->m_tasks) AddChildRows(*def, AddDefinitionRow(*def, nullptr));
    return TRUE;
}

CTreeItem* CRuleMain::ChosenItem() const { return ChosenTreeItem(m_tree); }

// The name and description stay in the dialog's members; CInitToDo copies them into the rule after
// DoModal.
void CRuleMain::OnOK() {
    // The wizard offers a rule by its name: one without it is no rule.
    if (UpdateData(TRUE) && CheckNamed(GetDlgItem(IDC_NAME), "規則の名称")) EndDialog(IDOK);
}

void CRuleMain::OnAdd() {
    if (!m_pRule) return;
    UpdateData(TRUE);
    auto def = std::make_unique<CToDoRuleSub>();
    CRuleSub editor(this);
    // CRuleSub writes the screen and the conditions straight into this definition, while the name,
    // description, units and target come back in its members and are copied below. On Cancel the
    // new definition is dropped with all of it.
    editor.m_pDef = def.get();
    if (editor.DoModal() != IDOK) return;
    def->m_strName = editor.m_strName;
    def->m_strDescription = editor.m_strDescription;
    def->m_nUnits = (short)std::clamp(editor.m_nUnits, 0, 32767);
    def->m_nTarget = (short)editor.m_nTarget;
    def->m_nParameter = editor.m_nParameter;
    // Clear of every id of the rule set and of the rule being edited (a copy or a new rule).
    def->m_nId = m_pRules ? m_pRules->NextFreeId(m_pRule) : CToDoRule().NextFreeId(m_pRule);
    // The reference stays valid after the move, since only the owning pointer changes hands. The
    // row added below keeps this address.
    CToDoRuleSub& added = *def;
    m_pRule->m_tasks.push_back(std::move(def));
    AddDefinitionRow(added, nullptr);
}

void CRuleMain::OnEdit() {
    CTreeItem* item = ChosenItem();
    if (!item) return;
    auto* def = static_cast<CToDoRuleSub*>(item->data);
    // Conditions are added and deleted in the copy while the editor is open, so Cancel leaves the
    // definition in the rule untouched.
    CToDoRuleSub copy;
    copy.CopyFrom(*def);
    CRuleSub editor(this);
    editor.m_pDef = &copy;
    if (editor.DoModal() != IDOK) return;
    def->m_strName = editor.m_strName;
    def->m_strDescription = editor.m_strDescription;
    def->m_nUnits = (short)std::clamp(editor.m_nUnits, 0, 32767);
    def->m_nTarget = (short)editor.m_nTarget;
    def->m_nParameter = editor.m_nParameter;
    def->m_nScreen = copy.m_nScreen;
    def->m_nVersion = copy.m_nVersion;
    // The copy is not needed any longer, so its conditions are moved and not copied. The id, the
    // parent and the subtasks of the definition are not taken from it and stay as they were.
    def->m_conditions = std::move(copy.m_conditions);
    // The row is looked up again after the editor's dialog.
    item = FindToDoTreeItem(m_tree, def);
    if (!item) return;
    m_tree.SetItemText(item, 0, def->m_strName, 0);
    CString units;
    if (def->m_nUnits != 0) units.Format("%d", def->m_nUnits);
    m_tree.SetItemText(item, 1, units, 4);
    m_tree.SetItemText(item, 2, GetTargetText(def->m_nTarget, def->m_nParameter), 0);
}

void CRuleMain::OnDelete() {
    CTreeItem* item = ChosenItem();
    if (!item || !m_pRule) return;
    auto* def = static_cast<CToDoRuleSub*>(item->data);
    CString question;
    question.Format("作業[%s]を削除してもよろしいですか？", def->m_strName.GetString());
    if (AfxMessageBox(question, MB_YESNO) != IDYES) return;
    RemoveTreeListItem(m_tree, item);
    // A definition without a parent lies directly in the rule. The list is looked up before the
    // erase, because that frees the definition and the subtasks it owns.
    auto& holder = def->m_pParent ? def->m_pParent->m_subs : m_pRule->m_tasks;
    std::erase_if(holder, [&](const auto& d) { return d.get() == def; });
}

// ---- CRuleSub ----

BEGIN_MESSAGE_MAP(CRuleSub, CDialog)
    ON_CBN_SELCHANGE(CRuleSub::IDC_TARGET, &CRuleSub::OnTargetChanged)
    ON_BN_CLICKED(CRuleSub::IDC_ADD, &CRuleSub::OnAddCondition)
    ON_BN_CLICKED(CRuleSub::IDC_EDIT, &CRuleSub::OnEditCondition)
    ON_BN_CLICKED(CRuleSub::IDC_DELETE, &CRuleSub::OnDeleteCondition)
    ON_COMMAND(IDC_TREELIST_OPEN, &CRuleSub::OnNothing)
    ON_COMMAND(IDC_TREELIST_TOGGLE, &CRuleSub::OnNothing)
    ON_COMMAND(IDC_TREELIST_RCLICK, &CRuleSub::OnNothing)
END_MESSAGE_MAP()

CRuleSub::CRuleSub(CWnd* parent) : CDialog(IDD, parent) { RegisterToDoResources(); }

void CRuleSub::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CLEAR, m_tree);
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDX_Text(pDX, IDC_DESCRIPTION, m_strDescription);
    // DDX_TypedNumber works with a text as well as a number. The text is made anew from m_nUnits
    // in each exchange, so it needs no member of its own.
    CString units = CString::Printf("%d", m_nUnits);
    DDX_TypedNumber(pDX, IDC_UNITS, units, m_nUnits, kToDoUnits);
    DDX_CBIndex(pDX, IDC_TARGET, m_nTarget);
    DDX_CBIndex(pDX, IDC_CONDITION, m_nCondition);
    DDX_CBIndex(pDX, IDC_SCREEN, m_nScreen);
}

BOOL CRuleSub::OnInitDialog() {
    if (m_pDef) {
        m_strName = m_pDef->m_strName;
        m_strDescription = m_pDef->m_strDescription;
        m_nUnits = m_pDef->m_nUnits;
        m_nTarget = m_pDef->m_nTarget;
        m_nParameter = m_pDef->m_nParameter;
    }
    CDialog::OnInitDialog();
    if (auto* targets = (CComboBox*)GetDlgItem(IDC_TARGET))
        for (const char* t : kToDoTargets) targets->AddString(t);
    auto* screens = (CComboBox*)GetDlgItem(IDC_SCREEN);
    // The combo index follows the position in kToDoScreens: if entry 4 has the definition's code,
    // m_nScreen becomes 4. A code that is not among the 30 entries leaves -1, no selection, and
    // OnOK then keeps the old code.
    m_nScreen = -1;
    for (int i = 0; i < 30; ++i) {
        screens->AddString(kToDoScreens[i].text);
        if (m_pDef && kToDoScreens[i].code == m_pDef->m_nScreen) m_nScreen = i;
    }
    // The condition list depends on the target, so it is filled once m_nTarget is known. The
    // exchange after it can then select the entries.
    FillConditionCombo();
    UpdateData(FALSE);
    PrepareToDoTree(m_tree);
    m_tree.InsertColumn(0, "クリア条件", LVCFMT_LEFT, 380);
    FillClearList();
    return TRUE;
}

// The meaning of m_nParameter depends on the target: a bit mask for targetClaimsWithout, an index
// from 0 to 2 for targetMonthly. For other targets the combo box stays empty and disabled.
void CRuleSub::FillConditionCombo() {
    auto* combo = (CComboBox*)GetDlgItem(IDC_CONDITION);
    combo->ResetContent();
    m_nCondition = -1;
    if (m_nTarget == CToDoRuleSub::targetClaimsWithout) {
        m_nCondition = 0;
        for (int i = 0; i < 7; ++i) {
            combo->AddString(kToDoClaimConditions[i].text);
            // The loop does not stop at a match, so the last entry sharing a bit with the mask
            // wins: matches at 2 and 5 select 5. Without a match the first entry stays selected.
            if ((DWORD)kToDoClaimConditions[i].code & (DWORD)m_nParameter) m_nCondition = i;
        }
    } else if (m_nTarget == CToDoRuleSub::targetMonthly) {
        for (const char* mode : kToDoMonthlyModes) combo->AddString(mode);
        m_nCondition = m_nParameter >= 0 && m_nParameter < 3 ? m_nParameter : -1;
    }
    combo->SetCurSel(m_nCondition);
    combo->EnableWindow(m_nTarget == CToDoRuleSub::targetMonthly || m_nTarget == CToDoRuleSub::targetClaimsWithout);
}

void CRuleSub::FillClearList() {
    m_tree.DeleteAllItems();
    // The items are freed one by one and the list of pointers is cleared straight after, so that
    // none of them is left dangling.
    for (CTreeItem* item : m_tree.topItems) CTreeListBase::DeleteItemTree(item);
    m_tree.topItems.clear();
    if (!m_pDef) return;
    // The monthly row carries no data pointer, because no condition object stands behind it.
    // ChosenCondition gives -1 for it.
    if (m_pDef->m_nTarget == CToDoRuleSub::targetMonthly && m_pDef->m_nParameter >= 0 && m_pDef->m_nParameter < 3)
        m_tree.InsertItem(kToDoMonthlyRows[m_pDef->m_nParameter], 0, nullptr, nullptr, 0, 0, 0, 0, nullptr);
    for (const auto& rule : m_pDef->m_conditions)
        m_tree.InsertItem(rule->GetText(), 0, nullptr, rule.get(), 0, 0, 0, 0, nullptr);
}

void CRuleSub::OnTargetChanged() {
    // The new target has to be read from the combo box first, since the condition list is built
    // from m_nTarget.
    UpdateData(TRUE);
    FillConditionCombo();
}

// True means that the caller must stop: silently without a definition, with a message for a
// monthly one. The target stored in the definition decides, not the one just chosen in the combo
// box. After false, m_pDef is known to be set.
bool CRuleSub::RefusedForMonthly() {
    if (!m_pDef || m_pDef->m_nTarget != CToDoRuleSub::targetMonthly) return !m_pDef;
    AfxMessageBox("このタイプは修正できません。", MB_OK);
    return true;
}

// Turns the highlighted row into an index into m_conditions, or -1. It follows m_pDef without a
// check once a row with data is highlighted, so the handlers call RefusedForMonthly first.
int CRuleSub::ChosenCondition() const {
    CTreeItem* item = ChosenTreeItem(m_tree);
    if (!item || !item->data) return -1;
    for (size_t i = 0; i < m_pDef->m_conditions.size(); ++i)
        if (m_pDef->m_conditions[i].get() == item->data) return (int)i;
    return -1;
}

void CRuleSub::OnAddCondition() {
    if (RefusedForMonthly()) return;
    CRuleClear editor(this);
    if (editor.DoModal() != IDOK) return;
    auto rule = std::make_unique<CClearRule>((short)editor.m_nKind, editor.m_dwWord1, editor.m_dwWord2,
                                             editor.m_strText.GetString());
    // The row is given the address before the owning pointer is moved. The condition itself does
    // not move, so the row keeps pointing at it.
    m_tree.InsertItem(rule->GetText(), 0, nullptr, rule.get(), 0, 0, 0, 0, nullptr);
    m_pDef->m_conditions.push_back(std::move(rule));
}

void CRuleSub::OnEditCondition() {
    if (RefusedForMonthly()) return;
    const int index = ChosenCondition();
    if (index < 0) return;
    CClearRule& rule = *m_pDef->m_conditions[(size_t)index];
    CRuleClear editor(this);
    // The editor gets the values and not the condition itself, so nothing has to be undone on
    // Cancel.
    editor.m_nKind = rule.m_nKind;
    editor.m_dwWord1 = rule.m_dwWord1;
    editor.m_dwWord2 = rule.m_dwWord2;
    editor.m_strText = rule.m_strText;
    if (editor.DoModal() != IDOK) return;
    rule.m_nKind = (short)editor.m_nKind;
    rule.m_dwWord1 = editor.m_dwWord1;
    rule.m_dwWord2 = editor.m_dwWord2;
    rule.m_strText = editor.m_strText;
    if (CTreeItem* item = ChosenTreeItem(m_tree)) m_tree.SetItemText(item, 0, rule.GetText(), 0);
}

void CRuleSub::OnDeleteCondition() {
    if (RefusedForMonthly()) return;
    const int index = ChosenCondition();
    if (index < 0) return;
    CString question;
    question.Format("'%s'を削除しますか", m_pDef->m_conditions[(size_t)index]->GetText().GetString());
    if (AfxMessageBox(question, MB_YESNO) != IDYES) return;
    // The index was found from the highlighted row, so it had to be taken before this row goes.
    // The row in turn goes before the condition it points to is freed.
    if (CTreeItem* item = ChosenTreeItem(m_tree)) RemoveTreeListItem(m_tree, item);
    m_pDef->m_conditions.erase(m_pDef->m_conditions.begin() + index);
}

void CRuleSub::OnOK() {
    if (!UpdateData(TRUE)) return;
    // The to-do list shows a task by its name: one without it is no task.
    if (!CheckNamed(GetDlgItem(IDC_NAME), "作業の名称")) return;
    // The parameter is derived anew from the combo box, so nothing of an earlier target stays in
    // it. A claims target stores the code of the chosen entry and a monthly one the index itself:
    // entry 1 gives 1. Other targets get 0.
    if (m_nTarget == CToDoRuleSub::targetClaimsWithout)
        m_nParameter = m_nCondition >= 0 && m_nCondition < 7 ? kToDoClaimConditions[m_nCondition].code : 0;
    else if (m_nTarget == CToDoRuleSub::targetMonthly)
        m_nParameter = m_nCondition >= 0 ? m_nCondition : 0;
    else
        m_nParameter = 0;
    // With no screen selected the definition keeps the code it had. The screen goes into m_pDef
    // here, while the other fields wait in the members for CRuleMain.
    if (m_pDef && m_nScreen >= 0 && m_nScreen < 30) m_pDef->m_nScreen = (short)kToDoScreens[m_nScreen].code;
    EndDialog(IDOK);
}

// ---- CRuleClear ----

BEGIN_MESSAGE_MAP(CRuleClear, CDialog)
    ON_CBN_SELCHANGE(CRuleClear::IDC_KIND, &CRuleClear::OnKindChanged)
END_MESSAGE_MAP()

CRuleClear::CRuleClear(CWnd* parent) : CDialog(IDD, parent) { RegisterToDoResources(); }

void CRuleClear::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_CBIndex(pDX, IDC_KIND, m_nKind);
    DDX_CBIndex(pDX, IDC_VALUE, m_nValue);
    DDX_CBString(pDX, IDC_TEXT, m_strText);
}

BOOL CRuleClear::OnInitDialog() {
    CDialog::OnInitDialog();
    if (CDocumentSession* session = DocumentSession()) {
        CAssignList& assign = session->assign;
        // FillValues offers the names in this list, so it has to be filled before that call. A
        // list that is already loaded is left alone. If loading fails the defaults take its place,
        // and missing defaults are added in either case.
        if (assign.GetSize() == 0) {
            if (!assign.Load()) assign.SetDefaults();
            assign.AddMissingDefaults();
        }
    }
    if (auto* kinds = (CComboBox*)GetDlgItem(IDC_KIND))
        for (const char* k : kToDoConditionKinds) kinds->AddString(k);
    // The text is put aside because the combo box that holds it is emptied and refilled below.
    const CString text = m_strText;
    // The stored words are turned back into a position in the value list. -1 means no selection
    // and remains for the kinds that use a text instead.
    m_nValue = -1;
    if (m_nKind == CClearRule::kindDebtor || m_nKind == CClearRule::kindCreditor)
        m_nValue = ToDoConditionValueIndex(m_nKind, m_dwWord1, m_dwWord2);
    else if (m_nKind == CClearRule::kindMonthly)
        m_nValue = m_dwWord1 < 3 ? (int)m_dwWord1 : -1;
    UpdateData(FALSE);
    // The entries must be there before the selection is set on the next line, or the index would
    // find nothing to select.
    FillValues();
    ((CComboBox*)GetDlgItem(IDC_VALUE))->SetCurSel(m_nValue);
    if (m_nKind == CClearRule::kindLogText || m_nKind == CClearRule::kindDeposit) {
        auto* texts = (CComboBox*)GetDlgItem(IDC_TEXT);
        int at = texts->FindStringExact(-1, text);
        // A stored text that is not offered is added to the list, so that opening and confirming
        // the dialog does not lose it.
        if (at < 0) at = texts->AddString(text);
        texts->SetCurSel(at);
        m_strText = text;
    }
    return TRUE;
}

// Fills the combo box that the current kind uses and disables the other, which keeps its entries.
// Any kind outside the three list kinds, also no kind at all, counts as one with a text.
void CRuleClear::FillValues() {
    auto* values = (CComboBox*)GetDlgItem(IDC_VALUE);
    auto* texts = (CComboBox*)GetDlgItem(IDC_TEXT);
    const bool listKind = m_nKind == CClearRule::kindDebtor || m_nKind == CClearRule::kindCreditor ||
                          m_nKind == CClearRule::kindMonthly;
    if (listKind) values->ResetContent();
    else texts->ResetContent();
    values->EnableWindow(listKind);
    texts->EnableWindow(!listKind);
    switch (m_nKind) {
    case CClearRule::kindDebtor:
        for (const auto& v : kToDoDebtorValues) values->AddString(v.text);
        break;
    case CClearRule::kindCreditor:
        for (const auto& v : kToDoCreditorValues) values->AddString(v.text);
        break;
    case CClearRule::kindMonthly:
        for (const char* v : kToDoThisMonthValues) values->AddString(v);
        break;
    case CClearRule::kindLogText: {
        CString last;
        if (CDocumentSession* session = DocumentSession()) {
            for (int i = 0; i < session->assign.GetSize(); ++i) {
                const CString& name = session->assign.GetAt(i)->button;
                // Only neighbours are compared, so names in the order A, A, B, A are offered as A,
                // B, A.
                if (name == last) continue;
                texts->AddString(name);
                last = name;
            }
        }
        SetDlgItemText(IDC_LABEL, "書類名");
        break;
    }
    case CClearRule::kindDeposit:
        texts->AddString("着手金");
        SetDlgItemText(IDC_LABEL, "摘要名");
        break;
    default:
        break;
    }
}

void CRuleClear::OnKindChanged() {
    // The kind is read first, as FillValues works from m_nKind. A refilled value list has no
    // selection, so after a change to the debtor or creditor kind a state must be chosen before
    // OnOK accepts the dialog.
    UpdateData(TRUE);
    FillValues();
}

void CRuleClear::OnOK() {
    if (!UpdateData(TRUE)) return;
    // Both words are cleared first, so that an entry for word 2 leaves word 1 at 0. For the text
    // kinds both stay 0 and m_strText carries the condition.
    m_dwWord1 = m_dwWord2 = 0;
    if (m_nKind == CClearRule::kindDebtor || m_nKind == CClearRule::kindCreditor) {
        // A state condition without a state would never hold.
        if (m_nValue < 0) {
            AfxMessageBox("状態を選択してください", MB_OK);
            return;
        }
        // Both tables are indexed like the combo box that FillValues filled from them. The check
        // above has ruled out -1, which would read before the start of the table.
        const CToDoMaskEntry& entry = m_nKind == CClearRule::kindDebtor ? kToDoDebtorValues[m_nValue]
                                                                         : kToDoCreditorValues[m_nValue];
        (entry.word == 1 ? m_dwWord1 : m_dwWord2) = entry.mask;
    } else if (m_nKind == CClearRule::kindMonthly) {
        // The index itself is stored here, not a mask: entry 2 gives 2. Without a selection it is
        // 0, the first entry.
        m_dwWord1 = m_nValue >= 0 ? (DWORD)m_nValue : 0;
    }
    EndDialog(IDOK);
}
