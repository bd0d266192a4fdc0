/*
 * Reads a tree of .CUS files into memory, rearranges it as nodes and saves the remaining cases
 * under another folder. The nodes hold only the structure; the cases sit in records, with
 * m_unreadable beside it at the same index, and a node reaches its case through recordIndex. The
 * order of the passes matters: duplicates are settled while each filePath still names the source
 * file whose size is compared, then folders are lifted, and only then are paths rewritten from the
 * final tree. RebuildDataFolder does not call RebuildOutputTouchesData, so that check is left to
 * its caller.
 */
#include "exchange/RebuildData.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "core/Paths.h"
#include "core/SafeFile.h"


// Trailing separators go because GetPath puts "\" before each name; a path of one character is
// left alone.
CDataFolderRebuild::CDataFolderRebuild(const CString& dataFolder) : m_data(dataFolder) {
    while (EndsWithPathSeparator(m_data) && m_data.GetLength() > 1) m_data.Delete(m_data.GetLength() - 1);
}

// m_nodes owns every node until the rebuild object ends, so the pointers stay valid after a node
// is detached or its folder is pruned.
CRebuildNode* CDataFolderRebuild::NewNode() {
    m_nodes.push_back(std::make_unique<CRebuildNode>());
    return m_nodes.back().get();
}

// Needs node->parent to name the list that holds the node. Afterwards the node is in no list, and
// the caller has to insert it again and set its parent unless it goes to the top level.
void CDataFolderRebuild::Detach(CRebuildNode* node) {
    auto& list = ListOf(node->parent);
    list.erase(std::remove(list.begin(), list.end(), node), list.end());
    node->parent = nullptr;
}

void CDataFolderRebuild::ScanFolderTree(const CString& folder, CRebuildNode* parent) {
    if (step) step((int)records.size(), 0);
    const CString f = WithSeparator(folder);
    const std::string native = ToNativePath(f);
    std::vector<std::pair<std::string, struct stat>> entries;
    if (DIR* dir = opendir(native.c_str())) {
        while (dirent* e = readdir(dir)) {
            if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
            struct stat st {};
            // Links are not followed: a link to a folder above would never end.
            if (lstat((native + "/" + e->d_name).c_str(), &st) == 0) entries.emplace_back(e->d_name, st);
        }
        closedir(dir);
    }
    // readdir promises no order; sorting makes the node met first, which keeps its place among
    // duplicates, the same on each run.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    auto& list = ListOf(parent);
    for (const auto& [nativeName, st] : entries) {
        const CString name = FromNativePath(nativeName);
        if (S_ISDIR(st.st_mode)) {
            CRebuildNode* n = NewNode();
            n->name = name;
            n->isFolder = true;
            n->created = (LONGLONG)st.st_ctime;
            n->parent = parent;
            list.push_back(n);
        } else if (S_ISREG(st.st_mode) && name.GetLength() >= 4 && name.Right(4).CompareNoCase(".CUS") == 0) {
            auto c = std::make_unique<CCust>();
            c->filePath = f + name;
            // A file that cannot be read would come out as an empty case: it is left out and named.
            const bool read = c->ReloadIfNewer(true) != 0 && !c->IsHeaderOnly();
            records.push_back(std::move(c));
            // Pushed for readable and unreadable cases alike, or the two vectors would drift apart
            // and recordIndex would pick the wrong flag.
            m_unreadable.push_back(!read);
            CRebuildNode* n = NewNode();
            n->name = name;
            n->parent = parent;
            n->recordIndex = (int)records.size() - 1;
            list.push_back(n);
        }
    }
    // The list may grow below while it is walked: walk by index over a copy of the folders.
    std::vector<CRebuildNode*> folders;
    for (CRebuildNode* n : list)
        if (n->isFolder) folders.push_back(n);
    for (CRebuildNode* n : folders) ScanFolderTree(f + n->name, n);
}

CRebuildNode* CDataFolderRebuild::FindDebtorNodeByName(const CString& name, const CRebuildNode* excluded, CRebuildNode* scope) {
    const std::vector<CRebuildNode*>& list = !scope ? root : scope->isFolder ? scope->children : ListOf(scope->parent);
    for (CRebuildNode* e : list) {
        if (e == excluded) continue;
        if (e->isFolder) {
            if (CRebuildNode* hit = FindDebtorNodeByName(name, excluded, e)) return hit;
        } else if (e->name == name) {
            return e;
        }
    }
    return nullptr;
}

// Walks in the same depth-first order as the search, so names already passed are unique and a
// duplicate found lies further on; erasing it makes the index loops skip nothing.
void CDataFolderRebuild::RemoveDuplicateDebtors(CRebuildNode* node) {
    if (!node) {
        for (size_t i = 0; i < root.size(); ++i) RemoveDuplicateDebtors(root[i]);
        return;
    }
    if (node->isFolder) {
        for (size_t i = 0; i < node->children.size(); ++i) RemoveDuplicateDebtors(node->children[i]);
        return;
    }
    while (CRebuildNode* d = FindDebtorNodeByName(node->name, node, nullptr)) {
        auto sizeOf = [this](int index) -> long long {
            struct stat st {};
            return stat(ToNativePath(records[index]->filePath).c_str(), &st) == 0 ? (long long)st.st_size : -1;
        };
        // The cases change places, not the nodes: with 10 KB here and 12 KB at d, this node takes
        // the 12 KB case and the smaller one is flagged through d. Equal sizes keep this node's
        // own case, and a file that cannot be measured counts as -1. The unreadable mark must move
        // with its case.
        if (sizeOf(node->recordIndex) < sizeOf(d->recordIndex)) {
            std::swap(records[node->recordIndex], records[d->recordIndex]);
            const bool unreadable = m_unreadable[node->recordIndex];
            m_unreadable[node->recordIndex] = m_unreadable[d->recordIndex];
            m_unreadable[d->recordIndex] = unreadable;
        }
        records[d->recordIndex]->flags |= CCust::flagWithdrawn;
        Detach(d);
    }
}

void CDataFolderRebuild::FlattenNestedFolders(CRebuildNode* node) {
    if (!node) {
        for (size_t i = 0; i < root.size(); ++i) FlattenNestedFolders(root[i]);
        return;
    }
    if (!node->isFolder) return;
    if (node->parent) {
        if (node->name.CompareNoCase("data") == 0) {
            // Backwards, since Detach erases from this very list. Sub-folders stay here and are
            // reached by the loop at the end.
            for (size_t i = node->children.size(); i-- > 0;) {
                CRebuildNode* child = node->children[i];
                if (child->isFolder) continue;
                Detach(child);
                root.push_back(child);
            }
        } else {
            CRebuildNode* top = nullptr;
            for (CRebuildNode* r : root)
                if (r->isFolder && r->name == node->name) top = r;
            if (!top) {
                top = NewNode();
                top->name = node->name;
                top->isFolder = true;
                // Callers compare against root.size() afresh on each turn, so a folder appended
                // here is still visited.
                root.push_back(top);
            }
            while (!node->children.empty()) {
                CRebuildNode* child = node->children.back();
                Detach(child);
                child->parent = top;
                top->children.push_back(child);
            }
        }
    }
    for (size_t i = 0; i < node->children.size(); ++i) FlattenNestedFolders(node->children[i]);
}

// Works from the deepest level up, so a folder holding nothing but empty folders goes too. It must
// follow the flattening, because GetPath reads the final parents; dropped duplicates have no node
// left and keep their old path.
bool CDataFolderRebuild::PruneFoldersAndSetPaths(CRebuildNode* node) {
    auto& list = ListOf(node);
    bool any = false;
    for (size_t i = list.size(); i-- > 0;) {
        CRebuildNode* child = list[i];
        if (child->isFolder) {
            if (PruneFoldersAndSetPaths(child))
                any = true;
            else
                list.erase(list.begin() + (long)i);
        } else {
            records[child->recordIndex]->filePath = GetPath(child);
            any = true;
        }
    }
    return any;
}

CString CDataFolderRebuild::GetPath(const CRebuildNode* node) const {
    CString path;
    for (const CRebuildNode* n = node; n; n = n->parent) path = "\\" + n->name + path;
    return m_data + path;
}

void CDataFolderRebuild::RebuildDataFolder(const CString& output) {
    ScanFolderTree(m_data, nullptr);
    for (size_t i = 0; i < root.size(); ++i) RemoveDuplicateDebtors(root[i]);
    // Folders lifted to the top level during this pass are flattened as well.
    for (size_t i = 0; i < root.size(); ++i) FlattenNestedFolders(root[i]);
    PruneFoldersAndSetPaths(nullptr);
    CString out = output;
    while (EndsWithPathSeparator(out) && out.GetLength() > 1) out.Delete(out.GetLength() - 1);
    for (size_t i = 0; i < records.size(); ++i) {
        if (step) step((int)i, (int)records.size());
        CCust& c = *records[i];
        if (c.flags & CCust::flagWithdrawn) continue;
        if (m_unreadable[i]) {
            failures.Add(c.filePath + "：読み込めないため書き出していません");
            continue;
        }
        const int p = c.filePath.Find(m_data);
        if (p >= 0) {
            CString rest = c.filePath.Mid(p + m_data.GetLength());
            if (!rest.IsEmpty() && (rest[0] == '\\' || rest[0] == '/')) rest.Delete(0);
            c.filePath = c.filePath.Left(p) + out + "\\" + rest;
        }
        // Every missing level is made, the output folder itself among them.
        std::error_code ec;
        // ec is not examined; the result of SaveToFile decides whether the case counts as written
        // or as a failure.
        std::filesystem::create_directories(NativeDirOf(ToNativePath(c.filePath)), ec);
        // A new file: nothing this PC read before stands at the new place.
        c.fileSeen = FileIdentity();
        c.SetModified();
        if (c.SaveToFile())
            ++written;
        else
            failures.Add(c.filePath + "：書き込めませんでした");
    }
}

CString DefaultRebuildOutput(const CString& dataFolder) {
    CString data = dataFolder;
    while (EndsWithPathSeparator(data) && data.GetLength() > 1) data.Delete(data.GetLength() - 1);
    const int slash = PathNameStart(data);
    return (slash > 0 ? data.Left(slash - 1) : CString()) + "\\update";
}

bool RebuildOutputTouchesData(const CString& dataFolder, const CString& output) {
    std::error_code ec;
    // weakly_canonical resolves links and ".." and accepts an output folder that does not exist
    // yet, so two spellings of one folder compare equal. If both calls fail, both paths are empty
    // and the answer is true.
    const auto data = std::filesystem::weakly_canonical(ToNativePath(dataFolder), ec);
    const auto out = std::filesystem::weakly_canonical(ToNativePath(output), ec);
    if (data == out) return true;
    return IsInsideFolder(dataFolder, output) || IsInsideFolder(output, dataFolder);
}
