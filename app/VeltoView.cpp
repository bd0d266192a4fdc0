#include "app/VeltoView.h"

#include <functional>

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iterator>

#include "app/AppCommands.h"
#include "app/DataFolder.h"
#include "app/MainFrame.h"
#include "app/NewDebtor.h"
#include "app/OpenCase.h"
#include "app/Resource.h"
#include "app/SmallDialogs.h"
#include "app/SortCond.h"
#include "app/VeltoApp.h"
#include "app/profile/Profiles.h"
#include "common/EraDate.h"
#include "common/PathUtil.h"
#include "controls/ListKeys.h"
#include "gui/LongWork.h"
#include "controls/Prompts.h"
#include "core/File.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "core/Time.h"
#include "gui/Menu.h"
#include "gui/MessageBox.h"
#include "gui/WinApp.h"
#include "masters/Masters.h"
#include "model/AppServices.h"
#include "model/CaseFiles.h"
#include "model/Cust.h"
#include "model/CustLock.h"
#include "model/Env.h"

IMPLEMENT_DYNCREATE(CVeltoView, CTreeListView)

BEGIN_MESSAGE_MAP(CVeltoView, CTreeListView)
    ON_COMMAND(ID_RELOAD_LIST, &CVeltoView::OnReloadList)
    ON_COMMAND(ID_REDRAW_LIST, &CVeltoView::OnRedrawList)
    ON_COMMAND(ID_OPEN_DEBTOR, &CVeltoView::OnOpenCurrent)
    ON_COMMAND(ID_OPEN_QUEUED, &CVeltoView::OnOpenQueued)
    ON_COMMAND(ID_CASE_COMMAND_QUEUED, &CVeltoView::OnCaseCommandQueued)
    ON_COMMAND(ID_VIEW_NEWDEBTOR, &CVeltoView::OnNewDebtor)
    ON_COMMAND(ID_DELETE_DEBTOR, &CVeltoView::OnDeleteDebtor)
    ON_COMMAND_RANGE(ID_STAGE_COMMON, ID_STAGE_BANKRUPTCY, &CVeltoView::OnChangeStage)
    ON_COMMAND(ID_STAGE_COMPLETE, &CVeltoView::OnCompleteStage)
    ON_COMMAND(ID_NO_SORT, &CVeltoView::OnNoSort)
    ON_UPDATE_COMMAND_UI(ID_NO_SORT, &CVeltoView::OnUpdateNoSort)
    ON_COMMAND(ID_SORT_CONDITION, &CVeltoView::OnSortCondition)
    ON_COMMAND(ID_MOVE_TO_ROOT, &CVeltoView::OnMoveToRoot)
    ON_UPDATE_COMMAND_UI(ID_MOVE_TO_ROOT, &CVeltoView::OnUpdateMoveToRoot)
    ON_COMMAND(ID_NEW_FOLDER, &CVeltoView::OnNewFolder)
    ON_COMMAND(ID_FILE_PROPERTY, &CVeltoView::OnFileProperty)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONUP()
END_MESSAGE_MAP()

namespace {

// The menu's sort commands: mode set, key and direction, and whether the item carries a check mark.
struct SortCommand {
    UINT id;
    DWORD mode;
    bool checked;
};
const SortCommand kSortCommands[] = {
    {32845, 0x1000, true},   {32873, 0x25000, true}, {32866, 0x23000, true}, {32922, 0xa000, false},
    {32846, 0x8000, true},   {32924, 0x28000, false}, {32848, 0x2000, true}, {32926, 0x9000, false},
    {32875, 0x26000, true},  {32849, 0x3000, true},  {32850, 0x4000, true},  {32851, 0x5000, true},
    {32928, 0xb000, false},  {32871, 0x24000, true}, {32852, 0x22000, true},
};
const SortCommand* FindSortCommand(UINT id) {
    for (const SortCommand& c : kSortCommands)
        if (c.id == id) return &c;
    return nullptr;
}

const struct {
    UINT id;
    int stage;
} kStages[] = {{ID_STAGE_COMMON, 0}, {ID_STAGE_UNFORCED, 1}, {ID_STAGE_RESCHEDULE, 6}, {ID_STAGE_BANKRUPTCY, 4}};

// Moves without replacing an existing file; errno on failure.
bool MoveNoReplace(const CString& from, const CString& to, int* err) {
    std::string src = ToNativePath(from), dst = ToNativePath(to);
    if (renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (err) *err = errno;
    return false;
}

void SetStatus(const char* text) { StatusText().SetStatusText(text); }

// The commands of the main window that work on the cases chosen in the list (詳細... checks its
// case as it opens it).
const UINT kChosenCaseCommands[] = {ID_DELETE_DEBTOR,    ID_STAGE_COMMON,  ID_STAGE_UNFORCED, ID_STAGE_RESCHEDULE,
                                    ID_STAGE_BANKRUPTCY, ID_STAGE_COMPLETE, ID_MOVE_TO_ROOT,  ID_FILE_PROPERTY,
                                    ID_SEND_SUPPORT,     ID_RESTORE_AUTO,  ID_RESTORE_FILE};

int DebtorIcon(const CCust& c) { return c.Sex == "男" ? 1 : 4; }

}  // namespace

CVeltoView::CVeltoView() = default;

CVeltoView::~CVeltoView() = default;

CDebtorList* CVeltoView::Debtors() {
    auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame());
    return frame ? &frame->m_debtors : nullptr;
}

CCust* CVeltoView::CaseOf(const CDataFolder* node) {
    CDebtorList* d = Debtors();
    if (!d || !node || node->isFolder || node->debtorIndex < 0 || node->debtorIndex >= d->custList.GetSize())
        return nullptr;
    return d->custList[node->debtorIndex];
}

int CVeltoView::DisplayPosition(int column) const {
    for (size_t i = 0; i < m_shown.size(); ++i)
        if (m_shown[i] == column) return (int)i;
    return -1;
}

UINT CVeltoView::MsToNextMinute() {
    __time64_t now = SystemClock::Now();
    if (now <= 0) return 61000;
    // Japan keeps no daylight saving and its offset is whole hours: the local second is the UTC one.
    int second = (int)(now % 60);
    return (UINT)(60000 - second * 1000);
}

void CVeltoView::OnInitialUpdate() {
    CTreeListView::OnInitialUpdate();
    CListCtrl& list = GetListCtrl();
    CWinApp* app = AfxGetApp();
    m_columnMask = (int)app->GetProfileInt("pos", "COLUMNS", kDefaultColumnMask) & 0x7FFF;
    m_shown.clear();
    m_widened.clear();
    while (list.GetColumnCount() > 0) list.DeleteColumn(0);
    for (int k = 0; k < 15; ++k) {
        if (!(m_columnMask & (1 << k))) continue;
        const CDebtorColumn& c = kDebtorColumns[k];
        int width = (int)app->GetProfileInt("pos", c.key, c.width * 15) / 15;
        int shown = (int)m_shown.size();
        list.InsertColumn(shown, c.caption, LVCFMT_CENTER, width, shown);
        m_shown.push_back(k);
    }
    ApplyStoredSort(nullptr);
    RefreshList();
    allowDrag = 1;
    SetTimer(kStartupTimer, 1000);
    m_bStartupPending = true;
    SetTimer(kMinuteTimer, MsToNextMinute());
    m_bMinuteArmed = true;
}

// ---------------------------------------------------------------------------------------------
// Rows

void CVeltoView::SetDebtorTexts(CTreeItem* item, const CCust& c) const {
    item->icon = DebtorIcon(c);
    item->backColor = c.GetListRowColor();
    for (size_t pos = 0; pos < m_shown.size(); ++pos) {
        int k = m_shown[pos];
        item->texts[pos] = GetDebtorCellText(c, k);
        item->formats[pos] = (BYTE)kDebtorColumns[k].align;
        item->values[pos] = 0;
    }
}

void CVeltoView::FillDebtorRow(CTreeItem* item, const CCust& c) {
    SetDebtorTexts(item, c);
    const int row = GetItemRow(item);
    if (row < 0) return;
    for (size_t pos = 0; pos < m_shown.size(); ++pos) GetListCtrl().SetItemText(row, (int)pos, item->texts[pos]);
}

bool CVeltoView::FillRowPastHead(int row) {
    // While long work runs, its progress window keeps the list painted as the work reads folder
    // levels again: the rows may stand for nodes already gone until the work tells the view.
    if (CLongWork::Running()) return false;
    CTreeItem* item = ItemOfRow(row);
    if (!item || item->IsFolder()) return false;
    // The record the row was made from (records outlive their rows; nodes may not).
    auto* c = static_cast<CCust*>(item->record);
    if (!c || !CDebtorList::ReadListFields(*c)) return false;
    FillDebtorRow(item, *c);
    return true;
}

bool CVeltoView::FillRowsInView() {
    CListCtrl& list = GetListCtrl();
    if (!list.m_hWnd) return false;
    const int top = std::max(0, list.GetTopIndex());
    const int end = std::min(list.GetItemCount(), top + std::max(0, list.GetCountPerPage()) + 1);
    bool filled = false;
    for (int row = top; row < end; ++row) filled = FillRowPastHead(row) || filled;
    return filled;
}

void CVeltoView::DrawItem(LPDRAWITEMSTRUCT dis) {
    // A row scrolled into view: its new texts may want wider columns, fitted once the paint is over.
    if (FillRowPastHead((int)dis->itemID)) SetTimer(kFitTimer, 0);
    CTreeListView::DrawItem(dis);
}

void CVeltoView::AddNodeRow(CDataFolder* node, CTreeItem* parent) {
    // The tree is built whole, then shown as one change of the list.
    if (node->isFolder) {
        auto* item = new CTreeItem;
        item->texts[0] = node->name;
        item->formats[0] = 1;
        item->data = node;
        item->expanded = node->expanded ? 1 : 0;
        AttachItem(item, parent);
        if (node->expanded)
            for (int i = 0; i < node->children.GetSize(); ++i) AddNodeRow(node->children[i], item);
        return;
    }
    CCust* c = CaseOf(node);
    if (!c) return;  // a debtor that left the list (moved or deleted)
    auto* item = new CTreeItem;
    item->record = c;
    item->data = node;
    SetDebtorTexts(item, *c);
    AttachItem(item, parent);
}

void CVeltoView::RefreshList() {
    CWaitCursor wait;
    CListCtrl& list = GetListCtrl();
    list.DeleteAllItems();
    for (CTreeItem* t : topItems) DeleteItemTree(t);
    topItems.clear();
    currentRow = -1;
    CDebtorList* debtors = Debtors();
    if (debtors) {
        OrderTopFolders(debtors->root);
        UpdateNodeNames(debtors->root, debtors->custList);
        SetStatus("描画中です・・・");
        list.SetRedraw(FALSE);
        for (int i = 0; i < debtors->root.GetSize(); ++i) AddNodeRow(debtors->root[i], nullptr);
        ShowTreeRows();
        list.SetRedraw(TRUE);
        SetStatus("");
    }
    FitColumns();
    Invalidate(FALSE);
}

void CVeltoView::RefreshCaseRows() {
    CListCtrl& list = GetListCtrl();
    int row = 0;
    // Rows in display order; an item inside a collapsed folder has no row but keeps its texts.
    std::function<void(CTreeItem*, bool)> refresh = [&](CTreeItem* item, bool shown) {
        const int at = shown ? row++ : -1;
        if (!item->IsFolder())
            if (CCust* c = CaseOf(static_cast<CDataFolder*>(item->data))) {
                item->icon = DebtorIcon(*c);
                item->backColor = c->GetListRowColor();
                for (size_t pos = 0; pos < m_shown.size(); ++pos) {
                    item->texts[pos] = GetDebtorCellText(*c, m_shown[pos]);
                    if (at >= 0) list.SetItemText(at, (int)pos, item->texts[pos]);
                }
            }
        for (CTreeItem* child : item->children) refresh(child, shown && item->expanded);
    };
    for (CTreeItem* t : topItems) refresh(t, true);
    FitColumns();
    Invalidate(FALSE);
}

void CVeltoView::OnToggleItem(CTreeItem* item) {
    if (!item || !item->IsFolder()) return;
    auto* folder = static_cast<CDataFolder*>(item->data);
    CDebtorList* debtors = Debtors();
    if (!folder || !debtors) return;
    if (folder->expanded) {
        folder->expanded = FALSE;
    } else {
        CWaitCursor wait;
        debtors->BuildDebtorList(folder->GetPath(), folder, false);
        ApplyStoredSort(folder);
        folder->expanded = TRUE;
    }
    // Every row is made again, item with them.
    RefreshList();
    // The toggled folder stays where the user's eye is.
    SetCurrentRow(FindRowByData(folder));
    // Rows the folder's place scrolled into view.
    if (FillRowsInView()) FitColumns();
}

void CVeltoView::OnReloadList() {
    if (auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame())) {
        frame->LoadLocalSchedule();
        frame->LoadSharedSchedule();
        frame->RestoreAlarmPopups();
        frame->BuildTodaySchedule();
        frame->m_schedule.m_toDoSets.RemoveAll();
        frame->LoadToDoFiles("");
        VeltoApp().m_toDoRules.Load(AppFolders().dataFolder);
    }
    if (CDebtorList* debtors = Debtors()) debtors->RebuildDebtorList(AppFolders().dataFolder);
    DWORD mode = OptionWords().flags & kSortModeMask;
    const SortCommand* command = nullptr;
    for (const SortCommand& c : kSortCommands)
        if (c.mode == mode) command = &c;
    if (command)
        RunSortCommand(command->id);
    else
        RefreshList();
}

void CVeltoView::OnRedrawList() { RefreshList(); }

std::vector<int> CVeltoView::SelectedRows() const {
    std::vector<int> rows;
    CListCtrl& list = GetListCtrl();
    for (int i = list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = list.GetNextItem(i, LVNI_SELECTED)) rows.push_back(i);
    return rows;
}

void CVeltoView::DropRows(const std::vector<UINT>& rows, int target) {
    draggedRows = rows;
    dropRow = target;
    highlightedRow = -1;
    Drop();
}

// ---------------------------------------------------------------------------------------------
// Opening, adding, deleting, stages

void CVeltoView::OpenItem(CTreeItem* item) {
    if (!item) return;
    if (item->IsFolder()) {
        ToggleRow(item);
        return;
    }
    OpenCase(static_cast<CDataFolder*>(item->data));
}

void CVeltoView::OpenCase(CDataFolder* node) {
    if (!CaseOf(node)) return;
    // Another PC moved or deleted the case since the rows were made.
    if (!PathExists(CaseOf(node)->filePath)) {
        TellCasesGone({CaseOf(node)->filePath}, true);
        return;
    }
    RunPendingStartup();
    if (AfxIsQuitPosted() || !CaseOf(node)) return;
    if (!OpenDebtorCaseAt(this, node->debtorIndex)) return;
    // The list may have been rebuilt while the case was open: its row is looked up again.
    CTreeItem* item = FindItemByData(node);
    if (CCust* c = item ? CaseOf(node) : nullptr) {
        FillDebtorRow(item, *c);
        FitColumns();
        Invalidate(FALSE);
    }
}

void CVeltoView::OnOpenCurrent() {
    if (CTreeItem* item = CurrentItem()) OpenItem(item);
}

void CVeltoView::QueueOpen(const CString& path) {
    m_queuedOpens.push_back(path);
    PostMessage(WM_COMMAND, ID_OPEN_QUEUED);
}

void CVeltoView::OnOpenQueued() {
    if (m_queuedOpens.empty()) return;
    const CString path = m_queuedOpens.front();
    m_queuedOpens.pop_front();
    // Rows only redrawn meanwhile still hold a case another PC deleted: the file on disk tells.
    CDataFolder* node = RevealCaseNode(path);
    if (node && PathExists(path)) {
        OpenCase(node);
        return;
    }
    // Another PC took the case away before the open came, or it went to 削除済 here: the list is
    // read again to show what the data folder holds now.
    TellCasesGone({path}, true);
}

void CVeltoView::TellCasesGone(const std::vector<CString>& files, bool opening) {
    CString told;
    for (const CString& path : files) {
        CDataFolder* node = FindCaseNode(path);
        if (!told.IsEmpty()) told += "\n";
        told += GoneCaseText(path, node ? CaseOf(node) : nullptr, opening);
    }
    if (!told.IsEmpty()) AfxMessageBox(told, MB_OK);
    OnReloadList();
}

bool CVeltoView::KeepChosenCasesStillThere() {
    std::vector<CString> chosen, gone, kept;
    for (int row : SelectedRows())
        if (CTreeItem* item = ItemOfRow(row); item && !item->IsFolder())
            if (CCust* c = CaseOf(static_cast<CDataFolder*>(item->data))) chosen.push_back(c->filePath);
    for (const CString& file : chosen) (PathExists(file) ? kept : gone).push_back(file);
    if (gone.empty()) return true;
    TellCasesGone(gone, false);
    SelectCases(kept);
    return !kept.empty();
}

void CVeltoView::SelectCases(const std::vector<CString>& files) {
    // All are found first: opening a folder on the way makes the rows again.
    std::vector<CDataFolder*> nodes;
    for (const CString& file : files)
        if (CDataFolder* node = RevealCaseNode(file)) nodes.push_back(node);
    for (CDataFolder* node : nodes) {
        const int row = FindRowByData(node);
        if (row < 0) continue;
        GetListCtrl().SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        if (currentRow < 0) currentRow = row;
    }
}

void CVeltoView::QueueCaseCommand(UINT command, const std::vector<CString>& files) {
    m_queuedCommands.push_back({command, files});
    PostMessage(WM_COMMAND, ID_CASE_COMMAND_QUEUED);
}

void CVeltoView::OnCaseCommandQueued() {
    if (m_queuedCommands.empty()) return;
    const QueuedCaseCommand queued = m_queuedCommands.front();
    m_queuedCommands.pop_front();
    // A case chosen whose file left meanwhile (moved or deleted here or by another PC) is told of
    // and not chosen; the list is read again. Rows only redrawn still hold such a case.
    std::vector<CString> gone, kept;
    for (const CString& file : queued.files) (PathExists(file) ? kept : gone).push_back(file);
    if (!gone.empty()) TellCasesGone(gone, false);
    if (!queued.files.empty() && kept.empty()) return;
    // Rows made again meanwhile hold no selection: the cases chosen are found by their files. A case
    // the list no longer holds (or holds out of sight) is not chosen.
    if (SelectedRows().empty()) SelectCases(kept);
    CWnd* owner = GetParentFrame() ? (CWnd*)GetParentFrame() : this;
    owner->SendMessage(WM_COMMAND, queued.command);
}

CDataFolder* CVeltoView::FindCaseNode(const CString& path) {
    CDebtorList* debtors = Debtors();
    if (!debtors) return nullptr;
    std::function<CDataFolder*(CDataFolderArray&)> find = [&](CDataFolderArray& level) -> CDataFolder* {
        for (int i = 0; i < level.GetSize(); ++i) {
            CDataFolder* node = level[i];
            if (!node) continue;
            if (node->isFolder) {
                if (CDataFolder* inside = find(node->children)) return inside;
            } else if (CCust* c = CaseOf(node); c && IsSamePath(c->filePath, path)) {
                return node;
            }
        }
        return nullptr;
    };
    return find(debtors->root);
}

CDataFolder* CVeltoView::RevealCaseNode(const CString& path) {
    if (CDataFolder* node = FindCaseNode(path)) return node;
    CDebtorList* debtors = Debtors();
    if (!debtors) return nullptr;
    bool opened = false;
    for (CDataFolderArray* level = &debtors->root; level;) {
        CDataFolder* way = nullptr;
        for (int i = 0; i < level->GetSize() && !way; ++i)
            if (CDataFolder* node = (*level)[i]; node && node->isFolder && IsInsideFolder(node->GetPath(), path)) way = node;
        if (!way) break;
        if (!way->expanded) {
            CWaitCursor wait;
            debtors->BuildDebtorList(way->GetPath(), way, false);
            ApplyStoredSort(way);
            way->expanded = TRUE;
            opened = true;
        }
        level = &way->children;
    }
    if (!opened) return nullptr;
    RefreshList();
    if (FillRowsInView()) FitColumns();
    return FindCaseNode(path);
}

void CVeltoView::OnNewDebtor() {
    CDebtorList* debtors = Debtors();
    if (!debtors) return;
    CNewDebtorValues presets, values;
    const __time64_t opened = SystemClock::Now();
    CString today = FormatDateTime(opened, 1);
    if (!(OptionWords().extFlags & 0x800000)) presets.controls[1153] = today;
    presets.controls[1186] = today;
    presets.controls[1127] = OptionWords().tantou;
    if (!RunNewDebtorDialog(this, presets, values)) return;

    auto* c = new CCust;
    FillNewDebtor(*c, values, SystemClock::Now());
    // The file is created exclusively: a registration in the same second elsewhere takes the next id.
    const bool created = CreateNewCaseFile(*c, AppFolders().dataFolder);
    if (!created || !c->SaveToFile()) {
        if (created) std::remove(ToNativePath(c->filePath).c_str());
        if (!created) AfxMessageBox("'" + ShownPath(c->filePath) + "'が作成できません", MB_OK);
        delete c;
        return;
    }
    auto* node = new CDataFolder;
    node->name = GetFileNameWithExt(c->filePath);
    node->debtorIndex = (int)debtors->custList.Add(c);
    debtors->root.InsertAt(0, node);
    RefreshList();
}

bool CVeltoView::DetachNode(CDataFolder* node) {
    CDebtorList* debtors = Debtors();
    if (!debtors || !node) return false;
    CDataFolderArray& level = node->parent ? node->parent->children : debtors->root;
    for (int i = 0; i < level.GetSize(); ++i) {
        if (level[i] != node) continue;
        level.RemoveAt(i);
        return true;
    }
    return false;
}

void CVeltoView::OnDeleteDebtor() {
    CDebtorList* debtors = Debtors();
    std::vector<int> rows = SelectedRows();
    if (rows.empty() || !debtors) {
        AfxMessageBox("削除する債務者が選択されていません", MB_OK);
        return;
    }
    std::vector<CDataFolder*> toMove, toDelete;
    for (int row : rows) {
        CTreeItem* item = ItemOfRow(row);
        if (!item || item->IsFolder()) continue;  // folders are neither moved nor deleted here
        auto* node = static_cast<CDataFolder*>(item->data);
        CCust* c = CaseOf(node);
        if (!c) continue;
        bool forGood = c->filePath.Find(kDeletedFolder) >= 0;
        CString question;
        question.Format(forGood ? "債務者'%s'のデータを完全に削除してもよろしいですか？"
                                : "債務者'%s'のデータを'削除済'フォルダに移動してもよろしいですか？",
                        (const char*)item->texts[0]);
        if (AfxMessageBox(question, MB_YESNO) != IDYES) continue;
        (forGood ? toDelete : toMove).push_back(node);
    }
    CTransferRecordMoves recordMoves;
    for (auto it = toMove.rbegin(); it != toMove.rend(); ++it) {
        CDataFolder* node = *it;
        CCust* c = CaseOf(node);
        if (!c) continue;
        CString path = c->filePath;
        if (!debtors->MoveDebtorFiles(path, kDeletedFolder, true)) continue;
        // The case left the list: its node goes too, so no node points at an empty slot.
        if (DetachNode(node)) delete node;
    }
    for (CDataFolder* node : toDelete) {
        CCust* c = CaseOf(node);
        if (!c) continue;
        CString path = c->filePath;
        if (std::remove(ToNativePath(path).c_str()) != 0) {
            AfxMessageBox("'" + path + "'が削除できませんでした", MB_OK);
            continue;
        }
        // Its backup, original and to-do companions would otherwise bring the case back; a journal
        // left by a save that never finished would land on the next file of that name.
        for (const CString& suffix : CompanionSuffixes(path))
            std::remove(ToNativePath(CompanionPath(path, suffix)).c_str());
        RemoveJournalWith(path);
        delete debtors->custList[node->debtorIndex];
        debtors->custList[node->debtorIndex] = nullptr;
        if (DetachNode(node)) delete node;
    }
    RefreshList();
}

void CVeltoView::ChangeStages(const std::function<void(CCust&)>& change) {
    std::vector<int> rows = SelectedRows();
    if (rows.empty()) {
        AfxMessageBox("処理の変更を行う債務者を選択状態にしてください。", MB_OK);
        return;
    }
    CCustLock* lock = DebtorAccess().custLock;
    if (!lock) return;
    // A case file that cannot be read is named once, with the others, when the command ends.
    CCaseReadErrors unread;
    const int typePos = DisplayPosition(9), remarkPos = DisplayPosition(14);
    // Opening and saving a case may ask the user, and the rows may be made anew meanwhile: the
    // debtors' nodes are taken first and each row is looked up again by its node.
    std::vector<CDataFolder*> nodes;
    for (int row : rows)
        if (CTreeItem* item = ItemOfRow(row); item && !item->IsFolder())
            nodes.push_back(static_cast<CDataFolder*>(item->data));
    for (CDataFolder* node : nodes) {
        if (!CaseOf(node)) continue;
        // A deleted case or a refused lock skips the row without a word.
        CCust* c = lock->Open(node->debtorIndex, true);
        if (!c) continue;
        change(*c);
        lock->Close();
        CTreeItem* item = FindItemByData(node);
        if (!item) continue;
        if (typePos >= 0) SetItemText(item, typePos, c->GetWorkflowName(), 4, 0);
        if (remarkPos >= 0) SetItemText(item, remarkPos, c->GetLatestLogLine(), 1, 0);
    }
    Invalidate(FALSE);
}

void CVeltoView::OnChangeStage(UINT id) {
    int stage = -1;
    for (const auto& s : kStages)
        if (s.id == id) stage = s.stage;
    if (stage < 0) return;
    ChangeStages([stage](CCust& c) { c.flags = (c.flags & 0x0FFFFFFF) | 0x80000000u | ((DWORD)stage << 28); });
}

void CVeltoView::OnCompleteStage() {
    ChangeStages([](CCust& c) {
        CString line = c.GetWorkflowName() + "から処理完了に変更";
        c.flags |= 0xF0000000u;
        c.AddLogLine(line);
    });
}

// ---------------------------------------------------------------------------------------------
// Sorting

void CVeltoView::SortAll(DebtorSortKey key, int direction) {
    CDebtorList* debtors = Debtors();
    if (!debtors) return;
    // Keys past the head: the cases known by their heads are read for them first.
    if (key == sortNumber || key == sortPerson) debtors->ReadMissingListFields();
    CWaitCursor wait;
    if (key == sortAcceptance) PrepareAcceptanceKeys(debtors->custList, OptionWords().extFlags);
    SortDebtorNodes(debtors->root, debtors->custList, key, direction, OptionWords().extFlags);
}

void CVeltoView::ApplyStoredSort(CDataFolder* folder) {
    DebtorSortKey key;
    int direction;
    if (!FindSortMode(OptionWords().flags & kSortModeMask, key, direction)) return;
    if (!folder) {
        SortAll(key, direction);
        return;
    }
    CDebtorList* debtors = Debtors();
    if (!debtors) return;
    if (key == sortNumber || key == sortPerson) debtors->ReadMissingListFields();
    if (key == sortAcceptance) PrepareAcceptanceKeys(debtors->custList, OptionWords().extFlags);
    SortDebtorNodes(folder->children, debtors->custList, key, direction, OptionWords().extFlags);
}

void CVeltoView::SetSortMode(DWORD mode, bool write) {
    OptionWords().flags = (OptionWords().flags & ~kSortModeMask) | mode;
    if (write) AfxGetApp()->WriteProfileInt("env", "FLAGS", (int)OptionWords().flags);
}

void CVeltoView::RunSortCommand(UINT id) {
    const SortCommand* command = FindSortCommand(id);
    if (!command) return;
    DebtorSortKey key;
    int direction;
    if (!FindSortMode(command->mode, key, direction)) return;
    SortAll(key, direction);
    RefreshList();
    // The oldest-registration order is kept for this run only.
    SetSortMode(command->mode, id != 32875);
}

BOOL CVeltoView::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
    if (nCode == 0 && !pHandlerInfo &&
        std::find(std::begin(kChosenCaseCommands), std::end(kChosenCaseCommands), nID) != std::end(kChosenCaseCommands) &&
        !KeepChosenCasesStillThere())
        return TRUE;
    if (const SortCommand* command = FindSortCommand(nID)) {
        if (nCode == 0) {
            if (!pHandlerInfo) RunSortCommand(nID);
            return TRUE;
        }
        if (nCode == (int)CN_UPDATE_COMMAND_UI) {
            if (!command->checked) return FALSE;
            if (auto* ui = static_cast<CCmdUI*>(pExtra)) {
                ui->Enable(TRUE);
                ui->SetCheck((OptionWords().flags & kSortModeMask) == command->mode ? 1 : 0);
                ui->m_bHandled = true;
            }
            return TRUE;
        }
    }
    return CTreeListView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CVeltoView::OnNoSort() {
    RefreshList();
    SetSortMode(0, true);
}

void CVeltoView::OnUpdateNoSort(CCmdUI* ui) { ui->SetCheck((OptionWords().flags & kSortModeMask) == 0 ? 1 : 0); }

void CVeltoView::OnHeaderClick(int position) {
    if (position < 0 || position >= (int)m_shown.size()) return;
    DebtorSortKey key;
    int direction;
    DWORD mode = HeaderSortMode(m_shown[position], OptionWords().flags & kSortModeMask, key, direction);
    if (!mode) return;
    SortAll(key, direction);
    SetSortMode(mode, false);
    RefreshList();
}

void CVeltoView::OnSortCondition() {
    CSortCond dlg(this);
    if (dlg.DoModal() != IDOK) return;
    // The least important criterion first: each later stable sort keeps the earlier order on ties.
    for (int i = 2; i >= 0; --i) {
        int index = dlg.m_nItem[i];
        if (index <= 0 || index > 8) continue;
        DebtorSortKey key = (DebtorSortKey)(index - 1);
        SortAll(key, DirectionFor(key, dlg.m_nOrder[i] == 0));
    }
    RefreshList();
}

// ---------------------------------------------------------------------------------------------
// Context menus, folders, moves

void CVeltoView::OnItemRClick(int x, int y) {
    CTreeItem* item = CurrentItem();
    if (!item || item->IsFolder()) return;
    auto* node = static_cast<CDataFolder*>(item->data);
    CMenu stages, restore, menu;
    stages.CreatePopupMenu();
    stages.AppendMenu(MF_STRING, ID_STAGE_COMMON, "共通処理へ");
    stages.AppendMenu(MF_STRING, ID_STAGE_UNFORCED, "任意整理へ");
    stages.AppendMenu(MF_STRING, ID_STAGE_RESCHEDULE, "個人再生へ");
    stages.AppendMenu(MF_STRING, ID_STAGE_BANKRUPTCY, "破産処理へ");
    stages.AppendMenu(MF_STRING, ID_STAGE_COMPLETE, "処理終了へ");
    restore.CreatePopupMenu();
    restore.AppendMenu(MF_STRING, ID_RESTORE_AUTO, "自動バックアップから");
    restore.AppendMenu(MF_STRING, ID_RESTORE_FILE, "バックアップファイルから");
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, ID_OPEN_DEBTOR, "詳細...");
    menu.AppendMenu(MF_STRING, ID_DELETE_DEBTOR, "削除...");
    menu.AppendMenu(MF_STRING, ID_VIEW_NEWDEBTOR, "新規債務者...");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_POPUP, (UINT_PTR)&stages, "処理段階変更");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, ID_SEND_SUPPORT, "サポートに送信...");
    menu.AppendMenu(MF_STRING, ID_FILE_PROPERTY, "ファイルのプロパティ...");
    if (node && node->parent) menu.AppendMenu(MF_STRING, ID_MOVE_TO_ROOT, "ルートに移動");
    menu.AppendMenu(MF_POPUP, (UINT_PTR)&restore, "データを戻す");
    CPoint p(x, y);
    ClientToScreen(&p);
    // The file of the case the menu was opened on: 詳細... opens it even when the rows are made
    // again (a reload queued before) before the open comes.
    const CString path = CaseOf(node) ? CaseOf(node)->filePath : CString();
    // So do the other commands with the files of the cases selected.
    std::vector<CString> chosen;
    for (int row : SelectedRows())
        if (CTreeItem* selected = ItemOfRow(row); selected && !selected->IsFolder())
            if (CCust* c = CaseOf(static_cast<CDataFolder*>(selected->data))) chosen.push_back(c->filePath);
    CWnd* owner = GetParentFrame() ? (CWnd*)GetParentFrame() : this;
    const UINT command = (UINT)menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, p.x, p.y, owner);
    if (command == ID_OPEN_DEBTOR && !path.IsEmpty())
        QueueOpen(path);
    else if (command)
        QueueCaseCommand(command, chosen);
}

void CVeltoView::OnBlankRClick(int x, int y) {
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, ID_NEW_FOLDER, "新規フォルダ...");
    CPoint p(x, y);
    ClientToScreen(&p);
    menu.TrackPopupMenu(TPM_LEFTALIGN, p.x, p.y, GetParentFrame() ? (CWnd*)GetParentFrame() : this);
}

int CVeltoView::CanMoveItem(int source, int target, int ask) {
    if (target < 0) return 3;
    CTreeItem* s = ItemOfRow(source);
    CTreeItem* t = ItemOfRow(target);
    if (!s || !t) return 1;
    auto* sn = static_cast<CDataFolder*>(s->data);
    auto* tn = static_cast<CDataFolder*>(t->data);
    if (!sn || !tn) return 1;
    if (sn->parent == tn->parent && !tn->isFolder) return 1;  // no reordering inside a folder
    if (!sn->isFolder) return 0;
    if (ask) AfxMessageBox("フォルダは移動できません", MB_OK);
    return 2;
}

int CVeltoView::MoveDebtorFile(const char* oldPath, const char* newPath) {
    int err = 0;
    // A save that never finished is put back first: its journal must not stay under the old name.
    if (!RepairBeforeMove(oldPath)) return 0;
    if (!MoveNoReplace(oldPath, newPath, &err)) {
        errno = err;
        return 0;
    }
    CString oldFolder, oldTitle, newFolder, newTitle, ext;
    SplitPath(oldPath, oldFolder, oldTitle, ext);
    SplitPath(newPath, newFolder, newTitle, ext);
    for (const CString& suffix : CompanionSuffixes(oldPath))
        MoveNoReplace(oldFolder + oldTitle + suffix, newFolder + newTitle + suffix, nullptr);
    return 1;
}

void CVeltoView::OnMoveItem(int source, int target) {
    CDebtorList* debtors = Debtors();
    CTreeItem* s = ItemOfRow(source);
    CTreeItem* t = ItemOfRow(target);
    if (!debtors || !s || !t || s->IsFolder()) return;
    auto* sn = static_cast<CDataFolder*>(s->data);
    auto* tn = static_cast<CDataFolder*>(t->data);
    CCust* c = CaseOf(sn);
    if (!sn || !tn || !c) return;
    const CString oldPath = sn->GetPath();
    // Another PC moved or deleted the case since the rows were drawn: nothing moves, and the clerk is
    // told as the case commands tell it once the drop has finished with the rows (the list is read
    // again then).
    if (!PathExists(oldPath)) {
        // The cases of one drop are told of in one message (the drop ends before the queue is read).
        if (!m_queuedCommands.empty() && m_queuedCommands.back().goneFromADrop) {
            m_queuedCommands.back().files.push_back(oldPath);
        } else {
            QueueCaseCommand(ID_RELOAD_LIST, {oldPath});
            m_queuedCommands.back().goneFromADrop = true;
        }
        return;
    }
    CDataFolder* oldParent = sn->parent;
    CDataFolderArray& oldLevel = oldParent ? oldParent->children : debtors->root;
    int oldIndex = -1;
    for (int i = 0; i < oldLevel.GetSize(); ++i)
        if (oldLevel[i] == sn) oldIndex = i;
    if (oldIndex < 0) return;

    if (tn->isFolder) {
        oldLevel.RemoveAt(oldIndex);
        tn->children.InsertAt(0, sn);
        sn->parent = tn;
    } else {
        CDataFolderArray& level = tn->parent ? tn->parent->children : debtors->root;
        int at = -1;
        for (int i = 0; i < level.GetSize(); ++i)
            if (level[i] == tn) at = i;
        if (at < 0) {
            AfxMessageBox("計算間違い", MB_OK);
            return;
        }
        oldLevel.RemoveAt(oldIndex);
        if (&level == &oldLevel && oldIndex < at) --at;
        level.InsertAt(at, sn);
        sn->parent = tn->parent;
    }
    const CString newPath = sn->GetPath();
    if (MoveDebtorFile(oldPath, newPath)) {
        c->filePath = newPath;
        if (debtors->moveToDo) debtors->moveToDo(oldPath, newPath);
        if (debtors->caseFileMoved) debtors->caseFileMoved(oldPath, newPath);
    } else {
        CString msg;
        msg.Format("ファイルの移動ができません。原因%d", errno);
        AfxMessageBox(msg, MB_OK);
        // The debtor stays where its files are.
        DetachNode(sn);
        sn->parent = oldParent;
        oldLevel.InsertAt(std::min(oldIndex, (int)oldLevel.GetSize()), sn);
    }
    // The rows follow the model once the drop has finished with them.
    PostMessage(WM_COMMAND, ID_REDRAW_LIST);
}

void CVeltoView::OnUpdateMoveToRoot(CCmdUI* ui) {
    std::vector<int> rows = SelectedRows();
    bool all = !rows.empty();
    for (int row : rows) {
        CTreeItem* item = ItemOfRow(row);
        auto* node = item ? static_cast<CDataFolder*>(item->data) : nullptr;
        if (!node || !node->parent) all = false;
    }
    ui->Enable(all);
}

void CVeltoView::OnMoveToRoot() {
    CDebtorList* debtors = Debtors();
    CCustLock* lock = DebtorAccess().custLock;
    if (!debtors || !lock) return;
    std::vector<CDataFolder*> nodes;
    for (int row : SelectedRows()) {
        CTreeItem* item = ItemOfRow(row);
        if (item && !item->IsFolder()) nodes.push_back(static_cast<CDataFolder*>(item->data));
    }
    CTransferRecordMoves recordMoves;
    for (CDataFolder* node : nodes) {
        if (!node || !node->parent || !CaseOf(node)) continue;
        CCust* c = lock->Open(node->debtorIndex, false);
        if (!c) continue;
        CString oldPath = c->filePath, newPath;
        if (!debtors->MoveDebtorFiles(oldPath, "", false, &newPath)) continue;  // reported; the debtor stays
        DetachNode(node);
        node->parent = nullptr;
        node->name = GetFileNameWithExt(newPath);
        debtors->root.InsertAt(0, node);
        c->filePath = newPath;
    }
    RefreshList();
}

void CVeltoView::OnFileProperty() {
    std::vector<int> rows = SelectedRows();
    CTreeItem* item = rows.empty() ? nullptr : ItemOfRow(rows.front());
    auto* node = item ? static_cast<CDataFolder*>(item->data) : nullptr;
    if (!node) return;
    CFileProperty dlg(this);
    dlg.FillFrom(node->GetPath());
    dlg.DoModal();
}

void CVeltoView::OnNewFolder() {
    CDebtorList* debtors = Debtors();
    if (!debtors) return;
    CCreateFolder box(this);
    if (box.DoModal() != IDOK) return;
    CString name = box.folderName;
    CString path = WithSeparator(AppFolders().dataFolder) + name;
    // Only one plain name directly below DATA: no separators, drive letters, "." or "..".
    if (name.Find(':') >= 0 || name.Find('\\') >= 0 || !IsSinglePathComponent(name) ||
        !IsInsideFolder(AppFolders().dataFolder, path)) {
        AfxMessageBox("フォルダ名として使用できない文字が含まれています。", MB_OK);
        return;
    }
    if (!IsDirectory(path) && !EnsureFolder(path)) {
        AfxMessageBox("フォルダが作成できません", MB_OK);
        return;
    }
    for (int i = 0; i < debtors->root.GetSize(); ++i)
        if (debtors->root[i]->isFolder && debtors->root[i]->name.CompareNoCase(name) == 0) {
            RefreshList();
            return;
        }
    auto* node = new CDataFolder;
    node->name = name;
    node->isFolder = TRUE;
    debtors->root.Add(node);
    RefreshList();
}

// ---------------------------------------------------------------------------------------------
// Timers and close

void CVeltoView::OnTimer(UINT_PTR id) {
    if (id == kStartupTimer)
        RunStartupSequence();
    else if (id == kMinuteTimer)
        RunMinuteTasks();
    else if (id == kFitTimer) {
        KillTimer(kFitTimer);
        FitColumns();
    } else
        CTreeListView::OnTimer(id);
}

void CVeltoView::RunPendingStartup() {
    if (m_bStartupPending) RunStartupSequence();
}

// A click given before the start-up steps ran waits for them: what they ask comes up first as its own
// window, then the click reaches the list (a message shown over the list would take it instead).
bool CVeltoView::StartupRunBeforeClick() {
    RunPendingStartup();
    return !AfxIsQuitPosted();
}

void CVeltoView::OnLButtonDown(UINT flags, CPoint p) {
    if (StartupRunBeforeClick()) CTreeListView::OnLButtonDown(flags, p);
}

void CVeltoView::OnLButtonDblClk(UINT flags, CPoint p) {
    if (StartupRunBeforeClick()) CTreeListView::OnLButtonDblClk(flags, p);
}

void CVeltoView::OnRButtonUp(UINT flags, CPoint p) {
    if (StartupRunBeforeClick()) CTreeListView::OnRButtonUp(flags, p);
}

// The keyboard's menu waits for the start-up steps as the right button's does.
BOOL CVeltoView::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && IsMenuKey((UINT)msg->wParam) && !StartupRunBeforeClick()) return TRUE;
    return CTreeListView::PreTranslateMessage(msg);
}

void CVeltoView::CancelPendingStartup() {
    if (!m_bStartupPending) return;
    KillTimer(kStartupTimer);
    m_bStartupPending = false;
}

void CVeltoView::RunStartupSequence() {
    KillTimer(kStartupTimer);
    m_bStartupPending = false;
    CVeltoApp& app = VeltoApp();
    const bool step = app.m_bStepMode != FALSE;
    auto announce = [step](const char* text) {
        if (step) AfxMessageBox(text, MB_OK);
    };
    CDebtorList* debtors = Debtors();
    if (debtors && !debtors->readError.IsEmpty()) AfxMessageBox(debtors->readError, MB_OK);
    announce("ステップ・バイ・ステップモードで起動します。");
    announce("利用者情報を読み込みます");
    CUserEnv& users = UserEnv();
    const bool userFileRead = users.LoadUserFile();
    // A user file that is there but could not be read whole is no first run: asking for a name would
    // write a new record over it. The defaults serve this run, and the file is left as it is.
    if (!userFileRead && users.notReadWhole)
        AfxMessageBox(CString::Printf("利用者情報のファイル(%s)を読み込めなかったため、この起動では標準の設定を使います。"
                                      "このファイルには保存しません。",
                                      (const char*)CUserEnv::FileName(users.current)),
                      MB_OK | MB_ICONEXCLAMATION);
    // The same for this PC's settings file: its defaults serve, and no change is written over it.
    if (CSettingsStore::Instance().NotReadWhole())
        AfxMessageBox("このPCの設定ファイル(velto.ini)を読み込めなかったため、この起動では標準の設定を使います。"
                      "このファイルには保存しません。",
                      MB_OK | MB_ICONEXCLAMATION);
    if (userFileRead || users.notReadWhole) {
        for (int i = 0; i < 5; ++i) {
            CString key;
            key.Format("user%d", i);
            users.userNames[i] = app.GetProfileString("env", key, "");
        }
        users.current = UserSlotOfSetting((int)app.GetProfileInt("env", "select", 0));
        users.namesRead = true;
    } else {
        bool given;
        if (AppHooks().askFirstRunUser) {
            given = AppHooks().askFirstRunUser(this);
        } else {
            CInputBox box(this);
            box.promptText = "はじめて起動しました。利用者の氏名を入力してください。";
            given = box.DoModal() == IDOK && !box.valueText.IsEmpty();
            if (given) users.env.Name = box.valueText;
        }
        if (!given || users.env.Name.IsEmpty()) {
            // Nothing more starts (no update check, nothing installed): the program ends with -1.
            AfxPostQuitMessage(-1);
            return;
        }
        users.env.version = 8;
        users.SaveUserFile();
    }
    FollowCurrentUserSettings();
    // Creditors an earlier run could not save go out before other PCs hand out their codes.
    Masters().credits.SaveKeptCreditors();
    announce("ToDoリストを読み込みます");
    auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame());
    if (frame) frame->LoadToDoFiles("");
    if (frame && !frame->m_bSchedulesLoaded) {
        announce("自分専用のスケジュールを読み込みます。");
        frame->LoadLocalSchedule();
        announce("共有するのスケジュールを読み込みます。");
        frame->LoadSharedSchedule();
        frame->m_bSchedulesLoaded = true;
        frame->RestoreAlarmPopups();
        frame->BuildTodaySchedule();
    }
    announce("ToDoリストの生成規則を読み込みます");
    app.m_toDoRules.Load(AppFolders().dataFolder);
    announce("更新版のチェックを行います");
    if (AppHooks().checkForNewVersion) AppHooks().checkForNewVersion(frame ? (CWnd*)frame : this);
    announce("Veltora外でインストールされた書類がないか調べます");
    if (AppHooks().installTemplatePackages) AppHooks().installTemplatePackages(frame ? (CWnd*)frame : this);
    announce("起動時の処理が正常に終わりました");
}

void CVeltoView::RunMinuteTasks() {
    KillTimer(kMinuteTimer);
    m_bMinuteArmed = false;
    // The alert rules first, then the alarm scan and the shared schedule's check; none of them runs
    // in step-by-step mode, the two schedule steps only while a case window is open.
    CVeltoApp& app = VeltoApp();
    if (!app.m_bStepMode && app.m_alertRules.rules.GetSize() == 0) app.m_alertRules.EnsurePresent(AppFolders().otherFolder);
    auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame());
    if (frame && !app.m_bStepMode && DebtorAccess().caseWindowOpen) {
        frame->CheckAlarms();
        frame->CheckSharedSchedule();
    }
    SetTimer(kMinuteTimer, MsToNextMinute());
    m_bMinuteArmed = true;
}

void CVeltoView::OnDestroy() {
    if (m_bMinuteArmed) KillTimer(kMinuteTimer);
    m_bMinuteArmed = false;
    CWinApp* app = AfxGetApp();
    CListCtrl& list = GetListCtrl();
    for (size_t i = 0; i < m_shown.size() && (int)i < list.GetColumnCount(); ++i) {
        const CDebtorColumn& c = kDebtorColumns[m_shown[i]];
        int width = WidthToKeep((int)i);
        if (width != (int)app->GetProfileInt("pos", c.key, c.width * 15) / 15)
            app->WriteProfileInt("pos", c.key, width * 15);
    }
    CTreeListView::OnDestroy();
}

bool CVeltoView::SelectDebtor(const CCust* record) {
    CListCtrl& list = GetListCtrl();
    for (int row = 0, n = list.GetItemCount(); row < n; ++row) {
        CTreeItem* item = ItemOfRow(row);
        if (!item || item->record != record) continue;
        SetCurrentRow(row);
        return true;
    }
    return false;
}

bool CVeltoView::SelectedCaseFiles(CStringArray& files) {
    for (int row : SelectedRows()) {
        CTreeItem* item = ItemOfRow(row);
        if (!item) continue;
        if (item->IsFolder()) {
            AfxMessageBox("フォルダは送信できません", MB_OK);
            files.RemoveAll();
            return false;
        }
        if (auto* node = static_cast<CDataFolder*>(item->data)) files.Add(node->GetPath());
    }
    return true;
}
