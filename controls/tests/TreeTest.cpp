// Tree rows: mapping between the tree and the list rows, and the drop of dragged rows.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "controls/TreeDrop.h"
#include "controls/TreeItem.h"

namespace {

CTreeItem* Add(CTreeItemList& top, CTreeItem* parent, int icon, const char* text, void* data = nullptr) {
    auto* it = new CTreeItem;
    it->icon = icon;
    it->texts[0] = text;
    it->data = data;
    it->parent = parent;
    it->level = parent ? parent->level + 1 : 1;
    (parent ? parent->children : top).push_back(it);
    return it;
}

struct Tree {
    CTreeItemList top;
    ~Tree() {
        for (CTreeItem* t : top) delete t;
    }
};

}  // namespace

TEST(TreeRows, MappingFollowsExpandedBranches) {
    int keyA2a = 0, keyB = 0;
    Tree t;
    CTreeItem* a = Add(t.top, nullptr, 0, "A");
    a->expanded = 1;
    CTreeItem* a1 = Add(t.top, a, 2, "A1");
    CTreeItem* a2 = Add(t.top, a, 0, "A2");
    CTreeItem* a2a = Add(t.top, a2, 2, "A2a", &keyA2a);
    CTreeItem* b = Add(t.top, nullptr, 2, "B", &keyB);

    EXPECT_EQ(4, TreeVisibleRowCount(t.top));
    EXPECT_EQ(0, TreeItemRow(t.top, a));
    EXPECT_EQ(1, TreeItemRow(t.top, a1));
    EXPECT_EQ(2, TreeItemRow(t.top, a2));
    EXPECT_EQ(-1, TreeItemRow(t.top, a2a));
    EXPECT_EQ(3, TreeItemRow(t.top, b));
    EXPECT_EQ(3, TreeRowByData(t.top, &keyB));
    EXPECT_EQ(-1, TreeRowByData(t.top, &keyA2a));
    EXPECT_EQ(a2a, a->FindByData(&keyA2a));
    EXPECT_EQ(nullptr, b->FindByData(&keyB));
    EXPECT_EQ(2, TreeLastRowOf(t.top, a2));
    EXPECT_EQ(-1, TreeLastRowOf(t.top, a2a));

    a2->expanded = 1;
    EXPECT_EQ(3, TreeItemRow(t.top, a2a));
    EXPECT_EQ(4, TreeItemRow(t.top, b));
    EXPECT_EQ(a2a, TreeItemAtRow(t.top, 3));
    EXPECT_EQ(nullptr, TreeItemAtRow(t.top, 5));
    EXPECT_EQ(3, TreeLastRowOf(t.top, a));
    EXPECT_EQ(4, TreeLastRowOf(t.top, nullptr));

    // A hidden parent hides its expanded children too.
    a->expanded = 0;
    EXPECT_EQ(-1, TreeItemRow(t.top, a2a));
    EXPECT_EQ(1, TreeItemRow(t.top, b));
    EXPECT_TRUE(a->RemoveChild(a1));
    EXPECT_FALSE(a->RemoveChild(a1));
    delete a1;
}

namespace {

// Rows are names; "F" names a collapsed folder, "E" an expanded one.
class FakeDropList : public ITreeDropList {
public:
    explicit FakeDropList(std::vector<std::string> r) : rows(std::move(r)) {}
    int RowCount() const override { return (int)rows.size(); }
    int FolderState(int row) const override {
        char c = rows[(size_t)row][0];
        return c == 'F' ? 1 : c == 'E' ? 2 : 0;
    }
    int CanMoveItem(int source, int) override { return refuse.count(rows[(size_t)source]) ? 1 : 0; }
    void OnMoveItem(int source, int target) override { moves.push_back({source, target}); }
    void DeleteRow(int row) override { rows.erase(rows.begin() + row); }
    void InsertCopy(int source, int target) override {
        std::string copy = rows[(size_t)source];
        rows.insert(rows.begin() + target, copy);
    }
    std::vector<std::string> rows;
    std::map<std::string, int> refuse;
    std::vector<std::pair<int, int>> moves;
};

}  // namespace

TEST(TreeDrop, Rules) {
    using V = std::vector<std::string>;
    struct {
        const char* what;
        V rows;
        std::vector<UINT> dragged;
        int dropRow;
        V after;
        int dropAfter;
    } cases[] = {
        // Each further row lands directly above the rows moved before it.
        {"down", {"a", "b", "c", "d", "e"}, {0, 1}, 4, {"c", "d", "b", "a", "e"}, 2},
        {"up", {"a", "b", "c", "d", "e"}, {3, 4}, 1, {"a", "e", "d", "b", "c"}, 1},
        // Into a collapsed folder the rows only leave the list, every one of them.
        {"collapsed folder", {"a", "F", "b", "c"}, {2, 3}, 1, {"a", "F"}, 1},
        {"collapsed folder below", {"b", "c", "a", "F"}, {0, 1}, 3, {"a", "F"}, 1},
        // Below an expanded folder the rows keep their order.
        {"expanded folder", {"E", "x", "a", "b"}, {2, 3}, 0, {"E", "a", "b", "x"}, 3},
        // No target: the end of the list.
        {"no target", {"a", "b", "c"}, {0}, -1, {"b", "c", "a"}, 2},
        {"past the end", {"a", "b", "c"}, {1}, 7, {"a", "c", "b"}, 2},
        // Rows that are no longer valid are skipped.
        {"stale row", {"a", "b", "c"}, {1, 9}, 0, {"b", "a", "c"}, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeDropList list(c.rows);
        int drop = c.dropRow;
        EXPECT_TRUE(RunTreeDrop(list, c.dragged, drop));
        EXPECT_EQ(c.after, list.rows);
        EXPECT_EQ(c.dropAfter, drop);
    }
}

TEST(TreeDrop, RefusedDropMovesNothing) {
    FakeDropList list({"a", "b", "c", "d"});
    list.refuse["c"] = 1;
    int drop = 0;
    EXPECT_FALSE(RunTreeDrop(list, {1, 2}, drop));
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c", "d"}), list.rows);
    EXPECT_TRUE(list.moves.empty());
    EXPECT_EQ(0, drop);
}
