// Rows of the debtor list: cell texts, folder order, expanded folders; the stored window rectangle.
#include <gtest/gtest.h>

#include "app/DebtorRows.h"
#include "app/MainFrame.h"
#include "model/Cust.h"

namespace {

// The caller owns the node. The tests free the top-level ones themselves once the last check has
// read them.
CDataFolder* Node(const char* name, bool folder, LONGLONG created = 0, int index = -1) {
    auto* n = new CDataFolder;
    n->name = name;
    n->isFolder = folder;
    n->created = created;
    n->debtorIndex = index;
    return n;
}

}  // namespace

TEST(DebtorRows, ListMarkColumn) {
    CCust c;
    c.CheckMark = "済";
    EXPECT_EQ(GetDebtorCellText(c, 5), CString(""));  // bit clear: nothing even with a text
    // The bit alone decides whether the column shows anything; CheckMark only decides what it
    // shows.
    c.flags |= CCust::flagCheckMark;
    EXPECT_EQ(GetDebtorCellText(c, 5), CString("済"));
    c.CheckMark.Empty();
    // With the bit set and no text of its own, the cell falls back to a default mark rather than
    // staying blank.
    EXPECT_EQ(GetDebtorCellText(c, 5), CString("◎"));
}

TEST(DebtorRows, TopFoldersNewestFirstFilesKeepTheirPlaces) {
    CDataFolderArray root;
    root.Add(Node("old", true, 1000));
    root.Add(Node("1.CUS", false));
    root.Add(Node("new", true, 3000));
    root.Add(Node("none", true, 0));
    root.Add(Node("mid", true, 2000));
    OrderTopFolders(root);
    std::vector<std::string> got;
    for (int i = 0; i < root.GetSize(); ++i) got.push_back((const char*)root[i]->name);
    // The folders fill slots 0, 2, 3 and 4 by descending time (3000, 2000, 1000, 0), while the
    // file stays at index 1. A folder with time 0 therefore comes last.
    EXPECT_EQ(got, (std::vector<std::string>{"new", "1.CUS", "mid", "old", "none"}));
    for (int i = 0; i < root.GetSize(); ++i) delete root[i];
}

// Folders made in the same second (a batch, a restore) stand in the order of their names, whatever
// order the listing gave them in.
TEST(DebtorRows, FoldersOfOneSecondStandByName) {
    // None of these listings is already in name order, so sorting by time alone and keeping ties
    // as listed would fail on each of them.
    const std::vector<std::vector<const char*>> listings = {
        {"c", "a", "d", "b"}, {"d", "c", "b", "a"}, {"b", "d", "a", "c"}};
    for (const auto& listing : listings) {
        CDataFolderArray root;
        // Added first although it is the oldest, so it has to move behind the four newer folders.
        root.Add(Node("older", true, 1000));
        for (const char* name : listing) root.Add(Node(name, true, 2000));
        root.Add(Node("1.CUS", false));
        OrderTopFolders(root);
        std::vector<std::string> got;
        for (int i = 0; i < root.GetSize(); ++i) got.push_back((const char*)root[i]->name);
        EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "c", "d", "older", "1.CUS"})) << listing[0];
        for (int i = 0; i < root.GetSize(); ++i) delete root[i];
    }
}

TEST(DebtorRows, RowsFollowTheMaskAndExpandedFolders) {
    CCustPtrArray list;
    auto* a = new CCust;
    a->Name = "甲野太郎";
    a->NumberID = "2024-01";
    a->Sex = "男";
    a->filePath = "/d/A.CUS";
    auto* b = new CCust;
    b->Name = "乙山花子";
    b->filePath = "/d/sub/B.CUS";
    list.Add(a);
    list.Add(b);
    list.Add(nullptr);  // a slot left by a move
    CDataFolderArray root;
    CDataFolder* sub = Node("sub", true, 5);
    // The last argument is a position in list: 1 is b here, and further down 0 is a and 2 is the
    // empty slot.
    CDataFolder* child = Node("x", false, 0, 1);
    child->parent = sub;
    sub->children.Add(child);
    root.Add(sub);
    root.Add(Node("old-name", false, 0, 0));
    root.Add(Node("gone", false, 0, 2));
    // A node takes the last part of its debtor's filePath, so "old-name" becomes "A.CUS". The
    // child is renamed too, though its folder is closed.
    UpdateNodeNames(root, list);
    EXPECT_EQ(root[1]->name, CString("A.CUS"));
    EXPECT_EQ(child->name, CString("B.CUS"));

    auto rows = BuildDebtorRows(root, list, 0x1 | 0x4);
    ASSERT_EQ(rows.size(), 2u);  // closed folder hides its child; the empty slot gives no row
    // A folder row has as many cells as a debtor row, with its name in the first and the rest
    // empty.
    EXPECT_EQ(rows[0].cells, (std::vector<CString>{"sub", ""}));
    EXPECT_EQ(rows[0].icon, 0);
    EXPECT_EQ(rows[1].cells, (std::vector<CString>{"甲野太郎", "2024-01"}));
    EXPECT_EQ(rows[1].icon, 1);

    sub->expanded = TRUE;
    // The mask has the same value as before (5), so only the expanded flag can change the result:
    // b now stands between sub and a.
    rows = BuildDebtorRows(root, list, 0x4 | 0x1);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].cust, b);
    EXPECT_EQ(rows[1].depth, 1);
    EXPECT_EQ(rows[1].icon, 4);
    for (int i = 0; i < root.GetSize(); ++i) delete root[i];
    delete a;
    delete b;
}

TEST(MainFrameRect, StoredRectangleChecks) {
    const RECT desk = {0, 0, 1920, 1080};
    // The rows sit on either side of each limit: a width of 99 fails and 100 passes, and edges may
    // touch the desktop's 1920 and 1080 but not pass them. A right edge left of the left edge
    // fails too.
    struct Case {
        int l, t, r, b;
        bool ok;
    } cases[] = {
        {0, 0, 99, 500, false}, {0, 0, 100, 100, true},   {-1, 0, 500, 500, false},
        {10, 10, 1921, 500, false}, {10, 10, 500, 1081, false}, {10, 10, 1920, 1080, true},
        {500, 10, 400, 500, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMainFrame::IsUsableRect(c.l, c.t, c.r, c.b, desk), c.ok) << c.l << "," << c.t << "," << c.r << "," << c.b;
}
