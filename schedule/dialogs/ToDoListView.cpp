#include "schedule/dialogs/ToDoListView.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "core/Exception.h"
#include "core/FileTime.h"
#include "core/MessageBox.h"
#include "gui/WinApp.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/CustLock.h"
#include "schedule/ScheduleHost.h"
#include "schedule/dialogs/ScheduleFrame.h"
#include "schedule/dialogs/ToDoDialogs.h"

namespace {
// The fourth column is a little wider than the chart's so that its heading shows whole.
constexpr int kToDoListWidths[6] = {180, 50, 90, 90, 100, 250};
constexpr int kToDoDaysWidth = 112;
constexpr int kChartCentre = 4;
constexpr COLORREF kChartFirstStage = 0x006600;
constexpr COLORREF kChartLaterStage = 0x660000;

CToDoSets* FrameToDoSets() {
    CScheduleFrame* frame = CScheduleFrame::Current();
    return frame ? &frame->m_toDoSets : nullptr;
}

std::vector<CCust*> ToDoDebtorList() {
    std::vector<CCust*> out;
    if (CCustPtrArray* list = DebtorAccess().custList)
        for (INT_PTR i = 0; i < list->GetSize(); ++i) out.push_back(list->GetAt(i));
    return out;
}

int ToDoDebtorIndexOf(const CCustToDo& set) {
    CCustPtrArray* list = DebtorAccess().custList;
    if (!list) return -1;
    for (INT_PTR i = 0; i < list->GetSize(); ++i) {
        const CCust* c = list->GetAt(i);
        if (c && c->ID == set.m_nCaseId && set.HasCustPath(c->filePath)) return (int)i;
    }
    return -1;
}

// The debtors by case id, made once for a fill of the list: a set is compared with the few entries
// of its id instead of every debtor's path. Gives what ToDoDebtorIndexOf gives (the first match in
// the list's order).
class CToDoDebtorIndex {
public:
    explicit CToDoDebtorIndex(const std::vector<CCust*>& debtors) : m_debtors(debtors) {
        m_byId.reserve(debtors.size());
        for (size_t i = 0; i < debtors.size(); ++i)
            if (debtors[i]) m_byId[debtors[i]->ID].push_back((int)i);
    }
    int IndexOf(const CCustToDo& set) const {
        const auto it = m_byId.find(set.m_nCaseId);
        if (it == m_byId.end()) return -1;
        for (int i : it->second)
            if (set.HasCustPath(m_debtors[(size_t)i]->filePath)) return i;
        return -1;
    }

private:
    const std::vector<CCust*>& m_debtors;
    std::unordered_map<decltype(CCust::ID), std::vector<int>> m_byId;
};

bool ToDoNodeInTree(const CToDoList& node, const CToDoList* wanted) {
    if (&node == wanted) return true;
    return std::any_of(node.m_children.begin(), node.m_children.end(),
                       [&](const auto& c) { return ToDoNodeInTree(*c, wanted); });
}

bool ToDoNodeInSet(const CCustToDo& set, const CToDoList* wanted) {
    return std::any_of(set.m_nodes.begin(), set.m_nodes.end(), [&](const auto& n) { return ToDoNodeInTree(*n, wanted); });
}

void ReportToDoException(const CException& e) {
    AfxMessageBox("処理でエラーが発生しました。詳しくはサポートまで電話してください", MB_OK);
    AfxMessageBox(e.GetErrorMessage(), MB_OK | MB_ICONERROR);
}
}  // namespace

UINT ToDoMsToNextMinute() {
    const __time64_t now = SystemClock::Now();
    return (UINT)(60 - (int)(((now % 60) + 60) % 60)) * 1000;
}

void RunToDoMinuteStep() {
    if (ScheduleHost().minuteStep) ScheduleHost().minuteStep();
    if (CScheduleFrame* frame = CScheduleFrame::Current()) frame->CheckAlarms();
}

// ---- CToDoListView ----

IMPLEMENT_DYNCREATE(CToDoListView, CView)

BEGIN_MESSAGE_MAP(CToDoListView, CView)
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_COMMAND(IDC_TREELIST_OPEN, &CToDoListView::OnDblClk)
    ON_COMMAND(IDC_TREELIST_TOGGLE, &CToDoListView::OnNothing)
    ON_COMMAND(IDC_TREELIST_RCLICK, &CToDoListView::OnNothing)
END_MESSAGE_MAP()

CToDoListView::CToDoListView() { RegisterToDoResources(); }
CToDoListView::~CToDoListView() = default;

void CToDoListView::OnCreated() {
    CRect r;
    GetClientRect(&r);
    m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED, r, this, IDC_LIST);
}

void CToDoListView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    m_list.InitImageList();
    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    static const char* const titles[6] = {"債務者名", "確認", "担当者", "種別", "残り日数(放置日数)", "作業"};
    for (int i = 0; i < 6; ++i)
        m_list.InsertColumn(i, titles[i], i == 5 ? LVCFMT_LEFT : LVCFMT_CENTER, i == 4 ? kToDoDaysWidth : kToDoListWidths[i]);
    if (LoadEveryDebtor()) {
        BuildItems();
        SortItems();
    }
    FillList();
    CRect r;
    GetClientRect(&r);
    OnSize(0, r.Width(), r.Height());
    SetTimer(kMinuteTimer, ToDoMsToNextMinute());
    m_bTimer = true;
}

void CToDoListView::BuildItems() {
    CWaitCursor wait;
    m_items.clear();
    CToDoSets* sets = FrameToDoSets();
    CToDoRuleStore* store = ToDoRuleStore();
    if (!sets || !store) return;
    std::vector<CCust*> debtors;
    // A case known only by its head would make its tasks from half a record.
    for (CCust* c : ToDoDebtorList())
        if (c && !c->IsHeaderOnly()) debtors.push_back(c);
    CToDoItemClock clock;
    clock.now = ToDoNow();
    clock.leftDay = ToDoLeftDay();
    // A set's tasks without a start of their own all ask for its case file's time: one status call
    // per set.
    std::unordered_map<const CCustToDo*, __time64_t> modified;
    clock.custModified = [&modified](const CCustToDo& set) -> __time64_t {
        const auto [at, added] = modified.try_emplace(&set, -1);
        __time64_t moment = -1;
        if (added && GetFileModifiedTime(set.m_strCustPath.GetString(), moment)) at->second = moment;
        return at->second;
    };
    BuildToDoItems(m_items, debtors, *sets, store->Rules(), clock);
}

void CToDoListView::FillList() {
    CWaitCursor wait;
    m_list.DeleteAllItems();
    for (CTreeItem* item : m_list.topItems) CTreeListBase::DeleteItemTree(item);
    m_list.topItems.clear();
    const __time64_t now = ToDoNow();
    const int leftDay = ToDoLeftDay();
    const std::vector<CCust*> debtors = ToDoDebtorList();
    const CToDoDebtorIndex byId(debtors);
    // The rows are made first and join the list as one change.
    CTreeItemList rows;
    rows.reserve(m_items.size());
    const auto setText = [](CTreeItem* row, int column, const char* text, int code) {
        row->texts[column] = text;
        row->formats[column] = (BYTE)code;
    };
    for (CToDoItem& item : m_items) {
        CTreeItem* row = CTreeListCtrl::NewItem(item.set->m_strName, nullptr, &item,
                                                (BYTE)item.node->GetStatus(now, leftDay), 0, 0);
        rows.push_back(row);
        const int index = byId.IndexOf(*item.set);
        if (index >= 0) {
            const CCust& cust = *debtors[(size_t)index];
            setText(row, 1, ToDoMarkText(cust), kChartCentre);
            setText(row, 2, cust.staffInCharge, kChartCentre);
            setText(row, 3, cust.GetWorkflowName(), kChartCentre);
        }
        setText(row, 4, ToDoDaysText(item), kChartCentre);
        setText(row, 5, item.node->m_strTitle, 0);
    }
    m_list.AddTopItems(rows);
}

bool CToDoListView::LoadEveryDebtor() {
    if (m_loading) return true;
    m_loading = true;
    const auto stopped = [] { return ScheduleHost().loadStopped && ScheduleHost().loadStopped(); };
    bool whole = true;
    if (ScheduleHost().loadAllDebtors) {
        ScheduleHost().loadAllDebtors();
        whole = !stopped();
    }
    // Once stopped, no second load starts over the clerk's 中止.
    if (whole && ScheduleHost().loadAllDebtorsWithToDo) {
        ScheduleHost().loadAllDebtorsWithToDo();
        whole = !stopped();
    }
    m_loading = false;
    // A load stopped part-way reached only some of the debtors: their tasks would pass for all.
    if (!whole) AfxMessageBox("債務者の読み込みを中止したため、ToDoリストは表示しません。", MB_OK | MB_ICONINFORMATION);
    return whole;
}

void CToDoListView::RebuildRows() {
    ++m_rebuilds;
    // The old rows go before the load, whose progress and messages let the list paint: the sets
    // they pointed at may be gone.
    m_items.clear();
    FillList();
    // Told by this view's own load (another PC's case met on the way): the rows are made when that
    // load ends whole, never from the part read so far.
    if (m_loading) {
        m_list.Invalidate();
        return;
    }
    // The tasks of the whole office, as when the view opened; a list just emptied for a rebuild
    // has nothing to load yet (its rebuild tells again).
    IDebtorFolders* folders = ScheduleHost().folders;
    if (folders && !folders->Children(nullptr).empty() && !LoadEveryDebtor()) {
        m_list.Invalidate();
        return;
    }
    BuildItems();
    SortItems();
    FillList();
    m_list.Invalidate();
}

void CToDoListView::OnSize(UINT, int cx, int cy) {
    if (!m_list.GetSafeHwnd()) return;
    m_list.MoveWindow(0, 0, cx, cy);
    // The rows are narrower than the list by its frame and a vertical scroll bar that shows.
    int used = 0;
    for (int i = 0; i < 5; ++i) used += m_list.GetColumnWidth(i);
    if (m_list.GetColumnCount() > 5) m_list.SetColumnWidth(5, std::max(m_list.GetViewWidth() - used, 0));
}

void CToDoListView::OnDblClk() {
    int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0) row = m_list.GetNextItem(-1, LVNI_FOCUSED);
    if (row < 0) row = m_list.currentRow;
    CTreeItem* tree = row >= 0 && row < m_list.GetItemCount() ? m_list.ItemOfRow(row) : nullptr;
    if (!tree) return;
    CToDoItem& item = *static_cast<CToDoItem*>(tree->data);
    // The dialogs and the case below may change the rows: the row is found again by its task.
    tree = nullptr;
    // A rebuild of the list meanwhile remakes every row: this one is then gone with what it held.
    const int rebuilds = m_rebuilds;
    CKakuninDlg confirm(this);
    confirm.m_strTitle = item.node->m_strTitle;
    confirm.m_strNotes = item.node->m_strNotes;
    if (confirm.DoModal() != IDOK || rebuilds != m_rebuilds) return;
    const int index = ToDoDebtorIndexOf(*item.set);
    if (index < 0 || !ScheduleHost().openDebtorCaseAtScreen) return;
    const int screen = item.node->m_nScreen;
    try {
        if (!ScheduleHost().openDebtorCaseAtScreen(index, screen)) return;
    } catch (const CException& e) {
        ReportToDoException(e);
    }
    if (rebuilds != m_rebuilds) return;
    CCustPtrArray* list = DebtorAccess().custList;
    CToDoRuleStore* store = ToDoRuleStore();
    if (!list || index >= list->GetSize() || !list->GetAt(index) || !store) return;
    item.set->GenerateFromRules(*list->GetAt(index), store->Rules(), ToDoNow());
    // The generation may have dropped the task (a claim gone): its row then keeps what it showed.
    if (!ToDoNodeInSet(*item.set, item.node)) return;
    item.status = item.node->GetStatus(ToDoNow(), ToDoLeftDay());
    row = m_list.FindRowByData(&item);
    if (row < 0) return;
    m_list.ItemOfRow(row)->icon = item.status;
    m_list.SetItemImage(row, item.status & 0x0F);
    Invalidate();
}

void CToDoListView::OnTimer(UINT_PTR id) {
    if (id != kMinuteTimer) return;
    KillTimer(kMinuteTimer);
    m_bTimer = false;
    RunToDoMinuteStep();
    SetTimer(kMinuteTimer, ToDoMsToNextMinute());
    m_bTimer = true;
}

BOOL CToDoListView::DestroyWindow() {
    if (m_bTimer) KillTimer(kMinuteTimer);
    m_bTimer = false;
    return CView::DestroyWindow();
}

// ---- CChartView ----

IMPLEMENT_DYNCREATE(CChartView, CTreeListView)

BEGIN_MESSAGE_MAP(CChartView, CTreeListView)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CChartView::CChartView() { RegisterToDoResources(); }
CChartView::~CChartView() = default;

void CChartView::OnInitialUpdate() {
    CTreeListView::OnInitialUpdate();
    // Texts and bar figures in a face that fits the rows' height.
    if (!font.IsCreated()) font.CreatePointFont(90, "ＭＳ Ｐゴシック");
    CListCtrl& list = GetListCtrl();
    static const char* const titles[6] = {"債務者名", "確認", "担当者", "種別", "進捗状況", "未処理の仕事"};
    for (int i = 0; i < 6; ++i)
        list.InsertColumn(i, titles[i], i == 5 ? LVCFMT_LEFT : LVCFMT_CENTER, kToDoListWidths[i]);
    BuildRows();
    // Columns inserted after the view took its size: the last one fills the width only now.
    FitColumns();
    SetTimer(kMinuteTimer, ToDoMsToNextMinute());
    m_bTimer = true;
}

CTreeItem* CChartView::AddFolderRow(void* folder, CTreeItem* parent) {
    IDebtorFolders& folders = *ScheduleHost().folders;
    return InsertItem(folders.Name(folder), 0, nullptr, folder, 0, folders.IsExpanded(folder) ? 1 : 0, 0xFFFFFF, 0,
                      parent);
}

void CChartView::BuildRows() {
    IDebtorFolders* folders = ScheduleHost().folders;
    if (!folders) return;
    // The rows read whole the cases the list holds only the heads of: a file that cannot be read is
    // named once, with the others, when the rows are made.
    CCaseReadErrors unread;
    for (void* node : folders->Children(nullptr)) {
        if (folders->IsFolder(node)) {
            CTreeItem* row = AddFolderRow(node, nullptr);
            if (folders->IsExpanded(node)) AddFolderRows(node, row);
        } else {
            AddDebtorRow(node, nullptr, -1);
        }
    }
}

void CChartView::RebuildRows() {
    DeleteAllRows();
    for (CTreeItem* t : topItems) DeleteItemTree(t);
    topItems.clear();
    BuildRows();
    GetListCtrl().Invalidate();
}

void CChartView::AddFolderRows(void* folder, CTreeItem* row) {
    IDebtorFolders& folders = *ScheduleHost().folders;
    for (void* child : folders.Children(folder)) {
        if (folders.IsFolder(child)) {
            CTreeItem* sub = AddFolderRow(child, row);
            if (folders.IsExpanded(child)) AddFolderRows(child, sub);
        } else {
            AddDebtorRow(child, row, -1);
        }
    }
}

CCustToDo* CChartView::CreateToDoSet(const CCust& cust, void*) {
    CToDoSets* sets = FrameToDoSets();
    if (!sets) return nullptr;
    CCustToDo* set = sets->AddCustToDo(cust);
    set->m_strFilePath = GetToDoPath(cust.filePath);
    return set;
}

void CChartView::ShowDebtorColumns(CTreeItem* row, const CCust& cust, const CCustToDo& set) {
    SetItemText(row, 1, ToDoMarkText(cust), kChartCentre, 0);
    SetItemText(row, 2, cust.staffInCharge, kChartCentre, 0);
    SetItemText(row, 3, cust.GetWorkflowName(), kChartCentre, 0);
    SetItemText(row, 4, set.GetProgressText(), 0, (int)(cust.GetStage() == 0 ? kChartFirstStage : kChartLaterStage));
    SetItemText(row, 5, set.GetOpenTaskNames(), 0, 0);
}

CTreeItem* CChartView::AddDebtorRow(void* node, CTreeItem* parent, int icon) {
    IDebtorFolders& folders = *ScheduleHost().folders;
    CCustPtrArray* list = DebtorAccess().custList;
    const int index = folders.DebtorIndex(node);
    if (!list || index < 0 || index >= list->GetSize() || !list->GetAt(index)) return nullptr;
    CCust& cust = *list->GetAt(index);
    if (cust.IsHeaderOnly()) cust.ReloadIfNewer(true);
    CCustToDo* set = FrameToDoSets() ? FrameToDoSets()->FindCustToDo(cust.ID, cust.filePath) : nullptr;
    if (!set) set = CreateToDoSet(cust, node);
    CToDoRuleStore* store = ToDoRuleStore();
    if (set && store) set->GenerateFromRules(cust, store->Rules(), ToDoNow());
    if (icon < 0) icon = cust.Sex == "男" ? 1 : 4;
    CTreeItem* row = InsertItem(cust.Name, 0, nullptr, node, icon, 0, 0xFFFFFF, 0, parent);
    if (set) ShowDebtorColumns(row, cust, *set);
    return row;
}

bool CChartView::RemoveFolderItem(void* node, CTreeItem* item, int& rowCounter) {
    if (item->data == node) {
        m_rows.push_back(rowCounter);
        if (item->parent) item->parent->RemoveChild(item);
        else std::erase(topItems, item);
        DeleteItemTree(item);
        return true;
    }
    ++rowCounter;
    if (!item->expanded) return false;
    for (CTreeItem* child : std::vector<CTreeItem*>(item->children))
        if (RemoveFolderItem(node, child, rowCounter)) return true;
    return false;
}

void CChartView::CollectFolderRows(void* node) {
    IDebtorFolders& folders = *ScheduleHost().folders;
    if (folders.IsFolder(node))
        for (void* child : folders.Children(node)) CollectFolderRows(child);
    int rowCounter = 0;
    for (CTreeItem* top : std::vector<CTreeItem*>(topItems))
        if (RemoveFolderItem(node, top, rowCounter)) break;
}

void CChartView::OnToggleItem(CTreeItem* row) {
    IDebtorFolders* folders = ScheduleHost().folders;
    if (!row || !folders || !row->IsFolder()) return;
    void* folder = row->data;
    CListCtrl& list = GetListCtrl();
    if (row->expanded) {
        folders->SetExpanded(folder, false);
        m_rows.clear();
        for (void* child : folders->Children(folder)) CollectFolderRows(child);
        std::sort(m_rows.begin(), m_rows.end());
        for (auto it = m_rows.rbegin(); it != m_rows.rend(); ++it)
            if (*it < list.GetItemCount()) DeleteRow(*it);
        m_rows.clear();
        // Items of nodes the tree no longer holds go too, with the rows they and theirs still have.
        Collapse(row);
        for (CTreeItem* child : std::vector<CTreeItem*>(row->children)) {
            row->RemoveChild(child);
            DeleteItemTree(child);
        }
        list.Invalidate();
        return;
    }
    CWaitCursor wait;
    // The folder's cases are read whole for their rows: those that cannot be read are named together.
    CCaseReadErrors unread;
    for (CTreeItem* child : std::vector<CTreeItem*>(row->children)) {
        row->RemoveChild(child);
        DeleteItemTree(child);
    }
    folders->ReadFolder(folder);
    // Whatever reading the folder did, the row is looked up again.
    row = FindItemByData(folder);
    if (!row) return;
    folders->SetExpanded(folder, true);
    for (void* child : folders->Children(folder)) {
        if (folders->IsFolder(child)) AddFolderRows(child, AddFolderRow(child, row));
        else AddDebtorRow(child, row, 2);
    }
    Expand(row);
    FitColumns();
    const int r = GetItemRow(row);
    if (r >= 0) list.Invalidate();
}

void CChartView::OpenItem(CTreeItem* row) {
    if (!row) return;
    if (row->IsFolder()) {
        ToggleRow(row);
        return;
    }
    IDebtorFolders* folders = ScheduleHost().folders;
    CCustLock* lock = DebtorAccess().custLock;
    CToDoSets* sets = FrameToDoSets();
    CToDoRuleStore* store = ToDoRuleStore();
    if (!folders || !lock || !sets || !store) return;
    // Opening asks the user and runs dialogs: the row is not looked at again.
    const int index = folders->DebtorIndex(row->data);
    CCust* cust = lock->Open(index, false);
    if (!cust) return;
    // A rebuild during the dialog (another PC's change, a timer) frees the nodes and records: the
    // debtor is found again by its file afterwards.
    const CString custPath = cust->filePath;
    CCustToDo* set = sets->FindCustToDo(cust->ID, cust->filePath);
    if (!set) set = CreateToDoSet(*cust, row->data);
    if (!set) return;
    // Held whether or not its file exists yet: another PC opening the same set waits, then reads
    // what this one wrote, so that neither writes over the other's ticks.
    int setIndex = -1;
    for (size_t i = 0; i < sets->m_sets.size(); ++i)
        if (sets->m_sets[i].get() == set) setIndex = (int)i;
    if (!store->LockToDoSet(*sets, setIndex)) return;
    if (set->m_strCustPath.IsEmpty()) set->m_strCustPath = cust->filePath;
    set->GenerateFromRules(*cust, store->Rules(), ToDoNow());
    // Still new (no other PC had written it): what the rules made of it is written at once.
    if (set->m_bNew) store->SaveToDoFile(*set);
    {
        CToDoMain dialog(this);
        dialog.m_pSet = set;
        dialog.m_nDebtorIndex = index;
        try {
            dialog.DoModal();
        } catch (const CException& e) {
            ReportToDoException(e);
        }
    }
    set->m_bNew = 0;
    // Written while the lock is held, so another PC cannot read the old file and lose this save.
    store->SaveToDoFile(*set);
    store->UnlockToDoSet();
    // The rows may have changed while the dialog was open: the debtor's row and record are looked
    // up again.
    CCust* again = nullptr;
    if (CTreeItem* item = FindDebtorItem(custPath, again)) ShowDebtorColumns(item, *again, *set);
    FitColumns();
    if (store->m_bModified) store->Save(AppFolders().dataFolder);
}

CTreeItem* CChartView::FindDebtorItem(const CString& custPath, CCust*& cust) const {
    IDebtorFolders* folders = ScheduleHost().folders;
    CCustPtrArray* list = DebtorAccess().custList;
    if (!folders || !list) return nullptr;
    std::vector<CTreeItem*> pending(topItems.begin(), topItems.end());
    while (!pending.empty()) {
        CTreeItem* item = pending.back();
        pending.pop_back();
        pending.insert(pending.end(), item->children.begin(), item->children.end());
        if (!item->data || folders->IsFolder(item->data)) continue;
        const int index = folders->DebtorIndex(item->data);
        CCust* c = index >= 0 && index < list->GetSize() ? list->GetAt(index) : nullptr;
        if (c && c->filePath.CompareNoCase(custPath) == 0) {
            cust = c;
            return item;
        }
    }
    return nullptr;
}

void CChartView::OnTimer(UINT_PTR id) {
    if (id == kMinuteTimer) {
        KillTimer(kMinuteTimer);
        m_bTimer = false;
        RunToDoMinuteStep();
        SetTimer(kMinuteTimer, ToDoMsToNextMinute());
        m_bTimer = true;
    }
    CTreeListView::OnTimer(id);
}

BOOL CChartView::DestroyWindow() {
    if (m_bTimer) KillTimer(kMinuteTimer);
    m_bTimer = false;
    return CTreeListView::DestroyWindow();
}
