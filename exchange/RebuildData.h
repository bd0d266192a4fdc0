// Rebuilding a data folder whose debtor files lie at several levels ("data" inside DATA, "処理済"
// and "削除済" again deeper down): the tree is read whole, duplicate debtor files are dropped (the
// larger file is kept), the nested folders are lifted to the top level, and a clean copy of every
// debtor file is written into a new output folder. The data folder itself is never changed.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/AfxTypes.h"
#include "core/String.h"
#include "model/Cust.h"

// One folder or debtor file of the tree being rebuilt.
struct CRebuildNode {
    CString name;
    bool isFolder = false;
    LONGLONG created = 0;
    CRebuildNode* parent = nullptr;
    std::vector<CRebuildNode*> children;  // owned by the rebuild
    int recordIndex = -1;                 // debtor nodes: the case's place in records
};

class CDataFolderRebuild {
public:
    explicit CDataFolderRebuild(const CString& dataFolder);
    CDataFolderRebuild(const CDataFolderRebuild&) = delete;
    CDataFolderRebuild& operator=(const CDataFolderRebuild&) = delete;

    // Reads DATA, drops the duplicates, lifts the nested folders and writes every case that is
    // neither withdrawn nor a dropped duplicate below output (missing folders are made).
    void RebuildDataFolder(const CString& output);
    // Told before each folder is read (done: the cases read so far, total 0) and before each case
    // is written (done of total): the work's progress.
    std::function<void(int done, int total)> step;

    // Reads one folder into the lists (parent null: the top level), then its sub-folders.
    void ScanFolderTree(const CString& folder, CRebuildNode* parent);
    // Keeps one node per debtor file name: of two files the larger one's case stays at the place
    // of the node met first; the other case is flagged 0x40 (not written).
    void RemoveDuplicateDebtors(CRebuildNode* node);
    // A debtor node of that name, depth first, passing over excluded. scope: null searches the
    // whole tree, a folder its children, a debtor node its siblings.
    CRebuildNode* FindDebtorNodeByName(const CString& name, const CRebuildNode* excluded, CRebuildNode* scope);
    // Null: every top-level node. A folder below the top level named "data" (any case) hands its
    // debtors to the top level; any other gives all its children to the top-level folder of its
    // name (made when missing).
    void FlattenNestedFolders(CRebuildNode* node);
    // Removes the folders that hold no debtor and gives each case the path of its node; true when
    // a debtor lies in the walked list.
    bool PruneFoldersAndSetPaths(CRebuildNode* node);
    // DATA, the folder names from the top down and the node's name, joined by "\".
    CString GetPath(const CRebuildNode* node) const;

    std::vector<std::unique_ptr<CCust>> records;
    std::vector<CRebuildNode*> root;
    // Cases not written, one line each (unreadable files, failed writes).
    CStringArray failures;
    int written = 0;

private:
    CRebuildNode* NewNode();
    std::vector<CRebuildNode*>& ListOf(CRebuildNode* parent) { return parent ? parent->children : root; }
    void Detach(CRebuildNode* node);
    CString m_data;
    std::vector<std::unique_ptr<CRebuildNode>> m_nodes;
    std::vector<bool> m_unreadable;
};

// The output offered for a data folder: its parent folder and "\update" (C:\office\data gives
// C:\office\update).
CString DefaultRebuildOutput(const CString& dataFolder);
// True when output would write into the data folder: the same folder, one inside it, or one that
// holds it (the output's "data" folder would then be DATA itself).
bool RebuildOutputTouchesData(const CString& dataFolder, const CString& output);
