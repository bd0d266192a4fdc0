/*
 * Flattens the tree of folders and cases into the rows of the debtor list and supplies the text of
 * each cell. A file node is tied to its case by debtorIndex, a position in the case list that is
 * checked before use. OrderTopFolders and UpdateNodeNames change the tree while BuildDebtorRows
 * only reads it, so their results show after the next build. The rows hold plain pointers to nodes
 * and cases, so they must not outlive either.
 */
#include "app/DebtorRows.h"

#include <algorithm>

#include "common/PathUtil.h"
#include "model/AppServices.h"
#include "model/Cust.h"

// An entry's index is both its bit in the column mask and its case number in GetDebtorCellText, so
// the table and the switch must change together.
const CDebtorColumn kDebtorColumns[15] = {
    {"債務者名", 160, "COL2", 1},   {"読み", 160, "COL10", 1},     {"管理番号", 90, "COL9", 4},
    {"受付窓口", 90, "COL11", 4},   {"処理方針", 90, "COL12", 4},  {"確認", 50, "COL1", 4},
    {"担当者", 90, "COL8", 4},      {"担当着任日", 90, "COL13", 1}, {"聴取担当", 90, "COL14", 4},
    {"種別", 90, "COL3", 4},        {"受任日", 90, "COL4", 1},     {"登録日", 90, "COL15", 1},
    {"締切日", 90, "COL6", 1},      {"契約方法", 90, "COL16", 4},  {"備考", 240, "COL7", 1},
};

CString GetDebtorCellText(const CCust& c, int column) {
    switch (column) {
        case 0: return c.Name;
        case 1: return c.Yomi;
        case 2: return c.NumberID;
        case 3: return c.Counter;
        case 4: return c.Houshin;
        case 5:
            // The flag decides whether a mark shows; CheckMark only supplies the sign, so a sign
            // left without the flag stays hidden.
            if (!(c.flags & CCust::flagCheckMark)) return CString();
            return c.CheckMark.IsEmpty() ? CString("◎") : c.CheckMark;
        case 6: return c.staffInCharge;
        case 7: return c.staffStartDate;
        case 8: return c.ChoushuTantou;
        case 9: return c.GetWorkflowName();
        case 10: return c.Juninbi;
        case 11: return DateWriter().FormatDateTime(c.Created.GetTime(), true);
        case 12: return c.GetKeyDateText();
        case 13: return c.KeiyakuMethod;
        case 14: return c.GetLatestLogLine();
        default: return CString();
    }
}

namespace {
// Creation times before 1900 (and none) count as 0.
LONGLONG FolderTime(const CDataFolder* f) { return f->created < -2208988800LL ? 0 : f->created; }

void AddRows(const CDataFolderArray& level, const CCustPtrArray& list, int mask, int depth,
             std::vector<CDebtorRow>& rows) {
    for (int i = 0; i < level.GetSize(); ++i) {
        CDataFolder* node = level[i];
        CDebtorRow row;
        row.node = node;
        row.depth = depth;
        if (node->isFolder) {
            // The folder's name goes into the first shown column, whichever that is: with mask
            // 0x0006 the cells are the name for column 1 and an empty text for column 2.
            bool first = true;
            for (int k = 0; k < 15; ++k) {
                if (!(mask & (1 << k))) continue;
                row.cells.push_back(first ? node->name : CString());
                first = false;
            }
            rows.push_back(std::move(row));
            if (node->expanded) AddRows(node->children, list, mask, depth + 1, rows);
            continue;
        }
        // A node without a case gets no row, so a row's number is no node position; row.node is
        // the way back to the tree.
        if (node->debtorIndex < 0 || node->debtorIndex >= list.GetSize() || !list[node->debtorIndex]) continue;
        CCust* c = list[node->debtorIndex];
        row.cust = c;
        row.icon = c->Sex == "男" ? 1 : 4;
        row.color = c->GetListRowColor();
        for (int k = 0; k < 15; ++k)
            if (mask & (1 << k)) row.cells.push_back(GetDebtorCellText(*c, k));
        rows.push_back(std::move(row));
    }
}
}  // namespace

void OrderTopFolders(CDataFolderArray& root) {
    // The folders take the folder places, newest first; folders of one second by name, so that the
    // list stands the same way at every start. Files keep their places.
    std::vector<int> places;
    std::vector<CDataFolder*> folders;
    for (int i = 0; i < root.GetSize(); ++i)
        if (root[i]->isFolder) {
            places.push_back(i);
            folders.push_back(root[i]);
        }
    std::stable_sort(folders.begin(), folders.end(), [](const CDataFolder* a, const CDataFolder* b) {
        if (FolderTime(a) != FolderTime(b)) return FolderTime(a) > FolderTime(b);
        return a->name.CompareNoCase(b->name) < 0;
    });
    // Example: file, old folder, file, new folder gives places 1 and 3; the new folder goes to 1
    // and the old one to 3.
    for (size_t k = 0; k < places.size(); ++k) root[places[k]] = folders[k];
}

// Enters collapsed folders too, unlike the row build; a node whose case is missing keeps the name
// it has.
void UpdateNodeNames(CDataFolderArray& level, const CCustPtrArray& list) {
    for (int i = 0; i < level.GetSize(); ++i) {
        CDataFolder* n = level[i];
        if (n->isFolder) {
            UpdateNodeNames(n->children, list);
        } else if (n->debtorIndex >= 0 && n->debtorIndex < list.GetSize() && list[n->debtorIndex]) {
            n->name = GetFileNameWithExt(list[n->debtorIndex]->filePath);
        }
    }
}

std::vector<CDebtorRow> BuildDebtorRows(const CDataFolderArray& root, const CCustPtrArray& list, int mask) {
    std::vector<CDebtorRow> rows;
    AddRows(root, list, mask & 0x7FFF, 0, rows);
    return rows;
}
