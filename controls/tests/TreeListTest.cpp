// Tree-list view and control: rows of expanded branches, keys, toggles, drops, commands, deletion.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>

#include "controls/TreeList.h"
#include "controls/tests/GuiTestSupport.h"
#include "controls/tests/TreeListDriver.h"
#include "testing/UiInput.h"

namespace {

const UINT kViewHost = 30003;
const UINT kCtrlHost = 30004;
const bool s_hosts =
    AfxRegisterDialogTemplate(CDialogTemplate(kViewHost, "債務者一覧", 340, 180)) &&
    AfxRegisterDialogTemplate(CDialogTemplate(kCtrlHost, "予定", 300, 160)
                                  .ListCtrl(1075, 5, 5, 290, 150, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED));

// A view that records its overridables and leaves the rows of a toggle to the view.
class TestView : public CTreeListView {
public:
    void OnToggleItem(CTreeItem* item) override {
        toggled.push_back(item);
        CTreeListView::OnToggleItem(item);
    }
    void OpenItem(CTreeItem* item) override { opened.push_back(item); }
    int CanMoveItem(int s, int, int) override { return refuse == s ? 1 : 0; }
    void OnMoveItem(int s, int t) override { moves.push_back({s, t}); }
    void OnItemRClick(int, int) override {
        ++rightClicks;
        // What a menu opened now acts on: its row, and the rows selected.
        menuRow = currentRow;
        menuSelection.clear();
        CListCtrl& list = GetListCtrl();
        for (int r = list.GetNextItem(-1, LVNI_SELECTED); r >= 0; r = list.GetNextItem(r, LVNI_SELECTED))
            menuSelection.push_back(r);
    }
    void OnBlankRClick(int, int) override { ++blankClicks; }
    void OnHeaderClick(int column) override { headers.push_back(column); }
    std::vector<CTreeItem*> toggled, opened;
    std::vector<std::pair<int, int>> moves;
    std::vector<int> headers;
    int refuse = -1, rightClicks = 0, blankClicks = 0;
    int menuRow = -1;
    std::vector<int> menuSelection;
};

struct ViewFixture {
    CRecordingHost host{kViewHost};
    TestView* view = new TestView;  // deletes itself with its window
    CTreeItem *tokyo, *osaka, *sub, *loose;
    int folderKey = 0;
    ViewFixture() {
        (void)s_hosts;
        host.Create(kViewHost);
        view->allowDrag = 1;
        view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 500, 280), &host, 1, nullptr);
        CListCtrl& list = view->GetListCtrl();
        list.InsertColumn(0, "氏名", LVCFMT_LEFT, 170);
        list.InsertColumn(1, "状態", LVCFMT_LEFT, 80);
        list.InsertColumn(2, "担当", LVCFMT_LEFT, 60);
        list.InsertColumn(3, "債権者数", LVCFMT_RIGHT, 60);
        list.InsertColumn(4, "進捗", LVCFMT_CENTER, 100);
        tokyo = view->InsertItem("東京事務所", 1, nullptr, &folderKey, 0, 0, 0xFFFFFF, 0, nullptr);
        osaka = view->InsertItem("大阪事務所", 1, nullptr, nullptr, 0, 0, 0xFFFFFF, 0, nullptr);
        loose = view->InsertItem("未分類の債務者", 1, nullptr, nullptr, 2, 0, 0xFFFFFF, 0, nullptr);
        const char* names[] = {"山田太郎", "佐藤花子", "鈴木一郎"};
        const char* progress[] = {"75%", "20%", "進行中"};
        for (int i = 0; i < 3; ++i) {
            CTreeItem* d = view->InsertItem(names[i], 1, nullptr, nullptr, 2, 0, 0xFFFFFF, 0, tokyo);
            view->SetItemText(d, 1, "任意整理", 1, 0);
            view->SetItemText(d, 2, "高橋", 1, 0);
            view->SetItemText(d, 3, i == 0 ? "5" : "3", 7, 0);
            view->SetItemText(d, 4, progress[i], 4, (int)RGB(0, 128, 0));
        }
        sub = view->InsertItem("個人再生", 1, nullptr, nullptr, 0, 0, 0xFFFFFF, 0, tokyo);
        view->InsertItem("田中次郎", 1, nullptr, nullptr, 2, 0, 0xFFFFFF, 0, sub);
        view->InsertItem("伊藤三郎", 1, nullptr, nullptr, 2, 0, 0xFFFFFF, 0, osaka);
        CUiDriver::Pump();
    }
    ~ViewFixture() {
        if (view->m_hWnd) view->DestroyWindow();
    }
    std::vector<CString> Rows() {
        std::vector<CString> out;
        CListCtrl& list = view->GetListCtrl();
        for (int i = 0; i < list.GetItemCount(); ++i) out.push_back(list.GetItemText(i, 0));
        return out;
    }
    CPoint RowPoint(int row, int x = 100) {
        CRect r;
        view->GetListCtrl().GetItemRect(row, &r, LVIR_BOUNDS);
        return CPoint(x, (r.top + r.bottom) / 2);
    }
};

using Rows = std::vector<CString>;

}  // namespace

TEST(TreeListView, RowsFollowExpandAndCollapse) {
    ViewFixture f;
    EXPECT_EQ(5, f.view->smallImages.GetImageCount()) << "made when the view was created";
    EXPECT_EQ((Rows{"東京事務所", "大阪事務所", "未分類の債務者"}), f.Rows());
    f.view->Expand(f.tokyo);
    EXPECT_EQ((Rows{"東京事務所", "山田太郎", "佐藤花子", "鈴木一郎", "個人再生", "大阪事務所", "未分類の債務者"}), f.Rows());
    EXPECT_EQ(CString("任意整理"), f.view->GetListCtrl().GetItemText(1, 1));
    EXPECT_EQ(4, f.view->GetItemRow(f.sub));
    EXPECT_EQ(0, f.view->FindRowByData(&f.folderKey));
    f.view->Expand(f.sub);
    EXPECT_EQ(5, f.view->GetItemRow(f.sub->children[0]));
    // Collapsing the outer folder collapses the inner one too.
    f.view->Collapse(f.tokyo);
    EXPECT_EQ(3, f.view->GetListCtrl().GetItemCount());
    EXPECT_EQ(0, f.sub->expanded);
    f.view->Expand(f.tokyo);
    EXPECT_EQ(7, f.view->GetListCtrl().GetItemCount());
    EXPECT_EQ(-1, f.view->GetItemRow(f.sub->children[0]));
    // A hidden row keeps its text in the item only.
    EXPECT_EQ(-1, f.view->SetItemText(f.osaka->children[0], 1, "破産", 1, 0));
    EXPECT_EQ(CString("破産"), f.osaka->children[0]->texts[1]);
    // A new child of an expanded folder appears below its last row.
    f.view->InsertItem("新規", 1, nullptr, nullptr, 2, 0, 0xFFFFFF, 0, f.tokyo);
    EXPECT_EQ(CString("新規"), f.view->GetListCtrl().GetItemText(5, 0));
}

TEST(TreeListView, KeysAndClicks) {
    ViewFixture f;
    CListCtrl& list = f.view->GetListCtrl();
    // Before any click left and right do nothing.
    UiInput::Key(&list, VK_RIGHT);
    EXPECT_TRUE(f.view->toggled.empty());
    UiInput::Mouse(&list, MouseAction::Click, f.RowPoint(0));
    EXPECT_EQ(0, f.view->currentRow);
    UiInput::Key(&list, VK_RIGHT);
    EXPECT_EQ(std::vector<CTreeItem*>{f.tokyo}, f.view->toggled);
    EXPECT_EQ(7, list.GetItemCount());
    UiInput::Key(&list, VK_DOWN);
    UiInput::Key(&list, VK_DOWN);
    EXPECT_EQ(2, f.view->currentRow);
    UiInput::Key(&list, VK_RIGHT);  // not a folder
    EXPECT_EQ(1u, f.view->toggled.size());
    UiInput::Key(&list, VK_LEFT);  // to the parent's row
    EXPECT_EQ(0, f.view->currentRow);
    UiInput::Key(&list, VK_UP);
    EXPECT_EQ(0, f.view->currentRow);
    UiInput::Key(&list, VK_LEFT);  // collapses
    EXPECT_EQ(3, list.GetItemCount());
    EXPECT_EQ(2u, f.view->toggled.size());
    UiInput::Key(&list, VK_LEFT);  // top level: nothing
    EXPECT_EQ(0, f.view->currentRow);
    // The plus/minus box toggles without selecting.
    CRect r;
    list.GetItemRect(1, &r, LVIR_BOUNDS);
    UiInput::Mouse(&list, MouseAction::Click, CPoint(r.left + 16 - 8 + 4, (r.top + r.bottom) / 2));
    EXPECT_EQ(f.osaka, f.view->toggled.back());
    UiInput::Mouse(&list, MouseAction::DoubleClick, f.RowPoint(f.view->GetItemRow(f.loose)));
    EXPECT_EQ(std::vector<CTreeItem*>{f.loose}, f.view->opened);
    UiInput::Mouse(&list, MouseAction::RightClick, f.RowPoint(2));
    UiInput::Mouse(&list, MouseAction::RightClick, CPoint(100, 250));
    EXPECT_EQ(1, f.view->rightClicks);
    EXPECT_EQ(1, f.view->blankClicks);
    UiInput::ClickHeader(&list, 3);
    UiInput::ClickHeader(&list, 1, true);
    EXPECT_EQ((std::vector<int>{3, 1}), f.view->headers);
    // Down stops at the last row.
    for (int i = 0; i < 5; ++i) UiInput::Key(&list, VK_DOWN);
    EXPECT_EQ(list.GetItemCount() - 1, f.view->currentRow);
}

// A row's menu acts on its row and on the rows selected: opened by the mouse or by the keyboard
// (the menu key, Shift+F10), on a row inside the selection it keeps the selection, and on a row
// Ctrl+click took out of it that row becomes the selection first, so that no command of the menu
// reaches rows other than those shown with it.
TEST(TreeListView, AMenuOpensOnARowOfTheSelection) {
    const struct {
        const char* what;
        bool takeOut;      // Ctrl+click takes the current row out of the selection of two
        UINT key, flags;   // the key that opens the menu; none: a right click on the current row
        std::vector<int> selection;
    } cases[] = {
        {"menu key inside the selection", false, VK_APPS, 0, {0, 1}},
        {"Shift+F10 inside the selection", false, VK_F10, MK_SHIFT, {0, 1}},
        {"right click inside the selection", false, 0, 0, {0, 1}},
        {"menu key on the row taken out", true, VK_APPS, 0, {1}},
        {"Shift+F10 on the row taken out", true, VK_F10, MK_SHIFT, {1}},
        {"right click on the row taken out", true, 0, 0, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ViewFixture f;
        CListCtrl& list = f.view->GetListCtrl();
        UiInput::Mouse(&list, MouseAction::Click, f.RowPoint(0));
        UiInput::Mouse(&list, MouseAction::Click, f.RowPoint(1), MK_CONTROL);
        if (c.takeOut) UiInput::Mouse(&list, MouseAction::Click, f.RowPoint(1), MK_CONTROL);
        CUiDriver::Pump();
        ASSERT_EQ(1, f.view->currentRow);
        if (c.key)
            UiInput::Key(&list, c.key, c.flags);
        else
            UiInput::Mouse(&list, MouseAction::RightClick, f.RowPoint(1));
        CUiDriver::Pump();
        EXPECT_EQ(1, f.view->rightClicks);
        EXPECT_EQ(1, f.view->menuRow);
        EXPECT_EQ(c.selection, f.view->menuSelection);
    }
}

TEST(TreeListView, DropsByTheMouse) {
    struct {
        const char* what;
        int dragRow, targetRow;  // target -1: released below every row
        int refuse;
        Rows after;
    } cases[] = {
        {"onto a collapsed folder", 2, 1, -1, {"東京事務所", "大阪事務所"}},
        {"outside every row", 0, -1, -1, {"大阪事務所", "未分類の債務者", "東京事務所"}},
        {"refused", 2, 0, 2, {"東京事務所", "大阪事務所", "未分類の債務者"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        ViewFixture f;
        f.view->refuse = c.refuse;
        CListCtrl& list = f.view->GetListCtrl();
        CPoint from = f.RowPoint(c.dragRow);
        UiInput::Mouse(&list, MouseAction::Press, from);
        UiInput::Mouse(&list, MouseAction::Move, CPoint(from.x + 12, from.y), MK_LBUTTON);
        CPoint to = c.targetRow >= 0 ? f.RowPoint(c.targetRow) : CPoint(from.x, 200);
        UiInput::Mouse(&list, MouseAction::Move, to, MK_LBUTTON);
        UiInput::Mouse(&list, MouseAction::Release, to);
        EXPECT_EQ(c.after, f.Rows());
        EXPECT_EQ(c.refuse >= 0 ? 0u : 1u, f.view->moves.size());
    }
}

TEST(TreeListView, Screenshot) {
    ViewFixture f;
    f.view->Expand(f.tokyo);
    f.view->SelectRow(1);
    CUiDriver::Pump();
    EXPECT_TRUE(CUiDriver::SaveWindowImage(&f.host, ScreenshotPath("treelist.png")));
}

namespace {

class CtrlHost : public CRecordingHost {
public:
    CtrlHost() : CRecordingHost(kCtrlHost) {}
    void DoDataExchange(CDataExchange* pDX) override {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, 1075, tree);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // What the host sees when 1133 arrives: the row's state after the control's own change.
        if (wParam == IDC_TREELIST_TOGGLE && tree.currentRow >= 0)
            expandedSeen.push_back(tree.ItemOfRow(tree.currentRow)->expanded);
        return CRecordingHost::OnCommand(wParam, lParam);
    }
    CTreeListCtrl tree;
    std::vector<int> expandedSeen;
};

}  // namespace

TEST(TreeListCtrl, CommandsAndMarkedRows) {
    CtrlHost host;
    host.Create(kCtrlHost);
    CTreeListCtrl& t = host.tree;
    EXPECT_FALSE(t.smallImages.IsCreated());
    t.InitImageList();
    EXPECT_EQ(8, t.smallImages.GetImageCount());
    EXPECT_EQ(5, t.smallImages.GetOverlayImage(1));
    EXPECT_EQ(6, t.smallImages.GetOverlayImage(2));
    EXPECT_EQ(CSize(16, 16), t.smallImages.GetImageSize());
    t.InsertColumn(0, "予定", LVCFMT_LEFT, 150);
    t.InsertColumn(1, "件数", LVCFMT_RIGHT, 50);
    t.InsertColumn(2, "進捗", LVCFMT_CENTER, 80);
    int keyA = 0, keyB = 0;
    CTreeItem* top = t.InsertItem("今週", 0, nullptr, nullptr, 0, 0, 1, 0, nullptr);
    t.InsertItem("打合せ", 0, nullptr, &keyA, 0x12, 0, 0, 0, top);
    t.InsertItem("期日", 0, nullptr, &keyB, 0x22, 0, 0, 0, top);
    t.SetItemText(top, 1, "40%", 7);
    t.SetItemText(top, 2, "40%", 4);
    host.Take();
    // Right arrow expands, then 1133 reaches the host with the row already expanded.
    UiInput::Mouse(&t, MouseAction::Click, CPoint(120, 30));
    ASSERT_EQ(0, t.currentRow);
    UiInput::Key(&t, VK_RIGHT);
    EXPECT_EQ(3, t.GetItemCount());
    EXPECT_EQ(std::vector<UINT>{1133}, host.Take());
    EXPECT_EQ(std::vector<int>{1}, host.expandedSeen);
    CRect r;
    t.GetItemRect(1, &r, LVIR_BOUNDS);
    UiInput::Mouse(&t, MouseAction::DoubleClick, CPoint(120, (r.top + r.bottom) / 2));
    std::vector<UINT> got = host.Take();
    EXPECT_NE(got.end(), std::find(got.begin(), got.end(), 1130u));
    EXPECT_EQ(1, t.currentRow);
    UiInput::Mouse(&t, MouseAction::RightClick, CPoint(120, (r.top + r.bottom) / 2));
    EXPECT_EQ(std::vector<UINT>{1134}, host.Take());
    EXPECT_EQ(CPoint(120, (r.top + r.bottom) / 2), t.clickPoint);
    // A click beside the box selects without a command.
    UiInput::Mouse(&t, MouseAction::Click, CPoint(120, 30));
    EXPECT_EQ(std::vector<UINT>{}, host.Take());
    // Marking the second child deletes it from the tree and, with the marked rows, from the list.
    int count = 0;
    EXPECT_EQ(0, t.MarkItemByData(top, &keyB, count));
    EXPECT_EQ(std::vector<UINT>{2}, t.markedRows);
    EXPECT_EQ(1u, top->children.size());
    t.DeleteMarkedRows();
    EXPECT_EQ(2, t.GetItemCount());
    EXPECT_EQ(CString("打合せ"), t.GetItemText(1, 0));
}

// The menu key and Shift+F10 ask the host for the menu a right click asks for, on the current row
// (brought into view, the selection), the menu placed below it; F10 alone, or no current row, asks
// for none.
TEST(TreeListCtrl, TheMenuKeyAndShiftF10AskForTheMenuOfTheCurrentRow) {
    const struct {
        const char* what;
        UINT key, flags;
        bool chooseRow;
        bool menu;
    } keys[] = {
        {"menu key", VK_APPS, 0, true, true},
        {"Shift+F10", VK_F10, MK_SHIFT, true, true},
        {"F10 alone", VK_F10, 0, true, false},
        {"no current row", VK_APPS, 0, false, false},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.what);
        CtrlHost host;
        host.Create(kCtrlHost);
        CTreeListCtrl& t = host.tree;
        t.InitImageList();
        t.InsertColumn(0, "予定", LVCFMT_LEFT, 150);
        for (int i = 0; i < 40; ++i) {
            CString name;
            name.Format("予定%02d", i);
            t.InsertItem(name, 0, nullptr, nullptr, 0, 0, 0, 0, nullptr);
        }
        CUiDriver::Pump();
        if (k.chooseRow) {
            UiInput::Mouse(&t, MouseAction::Click, CPoint(120, 10));
            UiInput::Key(&t, VK_END);
            ASSERT_EQ(39, t.currentRow);
            // Out of view before the key; Ctrl+click takes it out of the selection.
            t.EnsureVisible(0, FALSE);
            t.SetItemState(39, 0, LVIS_SELECTED);
            CUiDriver::Pump();
        }
        host.Take();
        UiInput::Key(&t, k.key, k.flags);
        CUiDriver::Pump();
        if (!k.menu) {
            EXPECT_EQ(std::vector<UINT>{}, host.Take());
            continue;
        }
        EXPECT_EQ(std::vector<UINT>{IDC_TREELIST_RCLICK}, host.Take());
        EXPECT_EQ(39, t.currentRow);
        EXPECT_EQ(39, t.GetNextItem(-1, LVNI_SELECTED));
        EXPECT_EQ(-1, t.GetNextItem(39, LVNI_SELECTED));
        CRect row, client;
        t.GetItemRect(39, &row, LVIR_BOUNDS);
        t.GetClientRect(&client);
        EXPECT_TRUE(row.top >= client.top && row.bottom <= client.bottom) << "the row is in view";
        EXPECT_EQ(CPoint(row.left + t.iconWidth, row.bottom), t.clickPoint);
    }
}

// Top-level rows added together are the rows InsertItem and SetItemText make one by one: the same
// texts (the list's columns only, the item keeps them all), formats, images and items below the
// rows already there, and the current row stays where it was.
TEST(TreeListCtrl, TopRowsAddedTogetherEqualRowsAddedOneByOne) {
    CtrlHost singleHost, togetherHost;
    int keys[3] = {};
    struct Row {
        const char* name;
        BYTE icon;
        const char* texts[4];  // columns 1-4; null: not set
    };
    const Row rows[3] = {{"見本一郎", 0x02, {"済", "40%", nullptr, "期日"}},
                         {"見本二郎", 0x13, {nullptr, nullptr, nullptr, nullptr}},
                         {"見本一郎", 0x04, {"", "3", "残り", nullptr}}};
    for (CtrlHost* host : {&singleHost, &togetherHost}) {
        host->Create(kCtrlHost);
        CTreeListCtrl& t = host->tree;
        t.InitImageList();
        t.InsertColumn(0, "予定", LVCFMT_LEFT, 150);
        t.InsertColumn(1, "件数", LVCFMT_RIGHT, 50);
        t.InsertColumn(2, "進捗", LVCFMT_CENTER, 80);
        CTreeItem* top = t.InsertItem("今週", 0, nullptr, nullptr, 0, 0, 1, 0, nullptr);
        t.InsertItem("打合せ", 0, nullptr, nullptr, 0x12, 0, 0, 0, top);
        t.Expand(top);
        t.SetCurrentRow(1);
    }
    CTreeListCtrl& single = singleHost.tree;
    CTreeListCtrl& together = togetherHost.tree;
    CTreeItemList added;
    for (int r = 0; r < 3; ++r) {
        CTreeItem* one = single.InsertItem(rows[r].name, 0, nullptr, &keys[r], rows[r].icon, 0, 0, 0, nullptr);
        CTreeItem* item = CTreeListCtrl::NewItem(rows[r].name, nullptr, &keys[r], rows[r].icon, 0, 0);
        for (int c = 1; c <= 4; ++c) {
            if (!rows[r].texts[c - 1]) continue;
            single.SetItemText(one, c, rows[r].texts[c - 1], c == 4 ? 0 : 4);
            item->texts[c] = rows[r].texts[c - 1];
            item->formats[c] = (BYTE)(c == 4 ? 0 : 4);
        }
        added.push_back(item);
    }
    together.AddTopItems(added);
    ASSERT_EQ(5, single.GetItemCount());
    ASSERT_EQ(single.GetItemCount(), together.GetItemCount());
    EXPECT_EQ(1, together.currentRow);
    EXPECT_EQ(single.topItems.size(), together.topItems.size());
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 3; ++c) EXPECT_EQ(single.GetItemText(r, c), together.GetItemText(r, c)) << r << "," << c;
        EXPECT_EQ(single.GetItemImage(r), together.GetItemImage(r)) << r;
        const CTreeItem* a = single.ItemOfRow(r);
        const CTreeItem* b = together.ItemOfRow(r);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->data, b->data) << r;
        EXPECT_EQ(a->icon, b->icon) << r;
        EXPECT_EQ(a->level, b->level) << r;
        EXPECT_EQ(a->parent == nullptr, b->parent == nullptr) << r;
        EXPECT_EQ(a->backColor, b->backColor) << r;
        for (int c = 0; c < kTreeColumns; ++c) {
            EXPECT_EQ(a->texts[c], b->texts[c]) << r << "," << c;
            EXPECT_EQ(a->formats[c], b->formats[c]) << r << "," << c;
        }
    }
    for (int r = 0; r < 3; ++r) EXPECT_EQ(2 + r, together.FindRowByData(&keys[r])) << r;
}

namespace {

// Opens what the control's remembered row shows when the posted open arrives, as the list of
// tasks does.
class OpeningHost : public CtrlHost {
public:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (wParam == IDC_TREELIST_OPEN) {
            const CTreeItem* item = tree.CurrentItem();
            opened.push_back(item ? item->texts[0] : CString("(none)"));
        }
        return CtrlHost::OnCommand(wParam, lParam);
    }
    std::vector<CString> opened;
};

}  // namespace

TEST(TreeListCtrl, AnOpenStillPostedFindsItsOwnRowOrNone) {
    int keyA = 0, keyB = 0;
    struct Case {
        const char* name;
        std::function<void(CTreeListCtrl&, CTreeItem* last, CTreeItem* current)> change;
        const char* opened;
    };
    const Case cases[] = {
        {"nothing changed", [](CTreeListCtrl&, CTreeItem*, CTreeItem*) {}, "期日"},
        {"refilled with other rows",
         [](CTreeListCtrl& t, CTreeItem*, CTreeItem*) {
             t.DeleteAllItems();
             for (CTreeItem* item : t.topItems) CTreeListBase::DeleteItemTree(item);
             t.topItems.clear();
             for (const char* text : {"別件一", "別件二", "別件三", "別件四", "別件五"})
                 t.InsertItem(text, 0, nullptr, nullptr, 0, 0, 0, 0, nullptr);
         },
         "(none)"},
        {"its row deleted",
         [&](CTreeListCtrl& t, CTreeItem*, CTreeItem* current) {
             int count = 1;
             t.MarkItemByData(current, &keyB, count);
             t.DeleteMarkedRows();
         },
         "(none)"},
        {"a row above deleted",
         [&](CTreeListCtrl& t, CTreeItem*, CTreeItem* current) {
             int count = 1;
             t.MarkItemByData(current, &keyA, count);
             t.DeleteMarkedRows();
         },
         "期日"},
        {"its folder collapsed", [](CTreeListCtrl& t, CTreeItem*, CTreeItem* current) { t.Collapse(current); },
         "(none)"},
        {"a folder above expanded", [](CTreeListCtrl& t, CTreeItem* last, CTreeItem*) { t.Expand(last); }, "期日"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpeningHost host;
        host.Create(kCtrlHost);
        CTreeListCtrl& t = host.tree;
        t.InsertColumn(0, "予定", LVCFMT_LEFT, 150);
        CTreeItem* last = t.InsertItem("先週", 0, nullptr, nullptr, 0, 0, 1, 0, nullptr);
        t.InsertItem("報告", 0, nullptr, nullptr, 0, 0, 0, 0, last);
        CTreeItem* current = t.InsertItem("今週", 0, nullptr, nullptr, 0, 1, 1, 0, nullptr);
        t.InsertItem("打合せ", 0, nullptr, &keyA, 0, 0, 0, 0, current);
        t.InsertItem("期日", 0, nullptr, &keyB, 0, 0, 0, 0, current);
        ASSERT_EQ(4, t.GetItemCount());
        host.Take();
        CRect r;
        t.GetItemRect(3, &r, LVIR_BOUNDS);
        UiInput::Mouse(&t, MouseAction::DoubleClick, CPoint(120, (r.top + r.bottom) / 2));
        ASSERT_TRUE(host.opened.empty());
        c.change(t, last, current);
        host.Take();
        EXPECT_EQ(std::vector<CString>{CString(c.opened)}, host.opened);
    }
}

// A drag toward a row beyond the list's edge scrolls the list as the cursor comes near that edge, inside
// the list: at the bottom of the screen there is no room below the list to move the cursor to.
TEST(TreeListView, ADragNearAnEdgeScrollsTheList) {
    ViewFixture f;
    for (int i = 0; i < 40; ++i)
        f.view->InsertItem(CString::Printf("債務者%02d", i), 1, nullptr, nullptr, 2, 0, 0xFFFFFF, 0, nullptr);
    CUiDriver::Pump();
    CListCtrl& list = f.view->GetListCtrl();
    CRect client;
    list.GetClientRect(&client);
    CRect first;
    list.GetItemRect(0, &first, LVIR_BOUNDS);
    const CPoint from = f.RowPoint(1);
    UiInput::Mouse(&list, MouseAction::Press, from);
    UiInput::Mouse(&list, MouseAction::Move, CPoint(from.x + 12, from.y), MK_LBUTTON);
    ASSERT_EQ(1, f.view->dragging);
    const struct {
        const char* edge;
        int y;
        int direction;  // +1 down, -1 up
    } edges[] = {{"bottom", client.bottom - 2, +1}, {"top", first.top + 2, -1}};
    for (const auto& e : edges) {
        SCOPED_TRACE(e.edge);
        UiInput::Mouse(&list, MouseAction::Move, CPoint(from.x, e.y), MK_LBUTTON);
        const int top = list.GetTopIndex();
        for (int i = 0; i < 3; ++i) UiInput::FireTimers(f.view);
        CUiDriver::Pump();
        EXPECT_EQ(e.direction > 0 ? list.GetTopIndex() > top : list.GetTopIndex() < top, true)
            << "top row " << top << " then " << list.GetTopIndex();
    }
    UiInput::Mouse(&list, MouseAction::Release, CPoint(from.x, client.CenterPoint().y));
}

TEST(TreeListView, DragImageShowsTheDraggedTextsAndFollowsTheCursor) {
    ViewFixture f;
    CListCtrl& list = f.view->GetListCtrl();
    CPoint from = f.RowPoint(1);
    UiInput::Mouse(&list, MouseAction::Press, from);
    UiInput::Mouse(&list, MouseAction::Move, CPoint(from.x + 12, from.y), MK_LBUTTON);
    ASSERT_EQ(1, f.view->dragging);
    ASSERT_TRUE(f.view->dragImage);
    CRect row;
    list.GetItemRect(1, &row, LVIR_BOUNDS);
    EXPECT_EQ(CSize(row.Width(), row.Height()), f.view->dragImage->GetImageSize());
    EXPECT_TRUE(CImageList::IsDragging());
    EXPECT_EQ(&list, CWnd::GetCapture());
    // The picture keeps the cursor's offset from the row's corner as the mouse moves on.
    CPoint to = f.RowPoint(2);
    UiInput::Mouse(&list, MouseAction::Move, to, MK_LBUTTON);
    CPoint topLeft(to.x - (from.x - row.left), to.y - (from.y - row.top));
    list.ClientToScreen(&topLeft);
    EXPECT_EQ(topLeft, CImageList::GetDragTopLeft());
    UiInput::Mouse(&list, MouseAction::Release, to);
    EXPECT_FALSE(CImageList::IsDragging());
    EXPECT_FALSE(f.view->dragImage);
    EXPECT_EQ(nullptr, CWnd::GetCapture());
    // Without selected rows there is no picture.
    for (int i = 0; i < list.GetItemCount(); ++i) list.SetItemState(i, 0, LVIS_SELECTED);
    CPoint offset;
    EXPECT_EQ(nullptr, f.view->CreateDragImage(CPoint(0, 0), offset));
}

// A bar's text is written over the bar and its frame: in a low row, where the glyphs reach the
// frame's lines (the top stroke of 了), they show white on the filled part, not covered by the
// frame; on the rest the text shows in the bar's colour.
TEST(TreeListView, BarTextStandsOverTheFrame) {
    ViewFixture f;
    f.view->Expand(f.tokyo);
    CListCtrl& list = f.view->GetListCtrl();
    CTreeItem* debtor = f.tokyo->children[0];
    const COLORREF navy = RGB(0, 0, 128);
    f.view->SetItemText(debtor, 4, "66%完了", 4, (int)navy);
    list.SetColumnWidth(4, 100);
    int left = 0;
    for (int c = 0; c < 4; ++c) left += list.GetColumnWidth(c);
    const int height = 13;  // lower than the glyphs and the bar's margins
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr, left + 100, height));
    DRAWITEMSTRUCT dis{};
    dis.itemID = (UINT)f.view->GetItemRow(debtor);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.hDC = dc.GetSafeHdc();
    dis.rcItem = RECT{0, 0, left + 100, height};
    f.view->DrawItem(&dis);
    const CRect bar(left + 2, 2, left + 100 - 2, height - 2);
    const int split = bar.left + bar.Width() * 66 / 100;
    auto dark = [](COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 384; };
    int onFrame = 0, onRest = 0;
    for (int x = bar.left + 1; x < split - 1; ++x)
        for (int y : {bar.top, bar.bottom - 1}) onFrame += !dark(dc.GetPixel(x, y));
    for (int y = bar.top + 1; y < bar.bottom - 1; ++y)
        for (int x = split + 1; x < bar.right - 1; ++x) onRest += dark(dc.GetPixel(x, y));
    EXPECT_GT(onFrame, 0) << "the glyphs over the frame of the filled part";
    EXPECT_GT(onRest, 0) << "the text's end on the rest";
}

// The rows are drawn in the view's own font: the ViewPoint option's height in the list face.
TEST(TreeListView, RowsUseTheViewFont) {
    ViewFixture f;
    ASSERT_TRUE(f.view->font.IsCreated());
    LOGFONT lf{};
    f.view->font.GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, 12);
    EXPECT_EQ(lf.lfWidth, 6);
    EXPECT_EQ(CString(lf.lfFaceName), CString("ＭＳ ゴシック"));
    EXPECT_EQ(f.view->GetListCtrl().GetFont(), &f.view->font);
}

namespace {
int ListTextWidth(CTreeListView& view, const char* text) {
    CDC dc;
    dc.CreateCompatibleDC();
    CFont* old = dc.SelectObject(&view.font);
    const int width = dc.GetTextExtent(text).cx;
    dc.SelectObject(old);
    return width;
}

// Shows the view and resizes it so that its rows are rowsWidth wide inside the list's frame.
void ResizeRowsTo(ViewFixture& f, int rowsWidth) {
    f.host.ShowWindow(SW_SHOW);
    CUiDriver::Pump();
    CRect client;
    f.view->GetClientRect(&client);
    const int frame = client.Width() - f.view->GetListCtrl().GetViewWidth();
    f.view->MoveWindow(0, 0, rowsWidth + frame, 280);
    CUiDriver::Pump();
    ASSERT_EQ(rowsWidth, f.view->GetListCtrl().GetViewWidth());
}
}  // namespace

// A column cut by a long text widens to it as far as the last column can give up room beyond its
// own texts (which it keeps), and the last column fills the rest; a column wider than its texts
// stays as it is. Each case resizes a list laid out at the stored widths to a width of rows.
TEST(TreeListView, CutColumnsWidenIntoTheRoomTheLastColumnDoesNotNeed) {
    const char* kLong = "破産審尋期日 令和9年1月20日";
    struct Case {
        int extra;  // the list's width beyond the other columns, the cut column and the last column's texts
        bool fits;  // the cut column shows its whole text
    } cases[] = {{600, true}, {20, false}, {0, false}};
    for (const Case& c : cases) {
        ViewFixture f;
        f.view->Expand(f.tokyo);
        CListCtrl& list = f.view->GetListCtrl();
        list.SetColumnWidth(2, 150);  // dragged wider than its texts
        f.view->SetItemText(f.tokyo->children[1], 1, kLong, 1, 0);
        const int need = ListTextWidth(*f.view, kLong) + 14;
        const int lastNeed = std::max(ListTextWidth(*f.view, "進捗"), ListTextWidth(*f.view, "進行中")) + 14;
        const int others = list.GetColumnWidth(0) + list.GetColumnWidth(2) + list.GetColumnWidth(3);
        ASSERT_GT(need, 80 + 20) << "the text must be cut at the stored width";
        const int width = others + 80 + lastNeed + c.extra;
        SCOPED_TRACE(c.extra);
        ResizeRowsTo(f, width);
        EXPECT_EQ(c.fits ? need : 80 + c.extra, list.GetColumnWidth(1));
        EXPECT_EQ(150, list.GetColumnWidth(2));
        EXPECT_EQ(width - others - list.GetColumnWidth(1), list.GetColumnWidth(4));
        EXPECT_GE(list.GetColumnWidth(4), lastNeed);
        // The next start gets the width the column had, unless the user has set one since; the last
        // column too, which the list fills and the user never dragged.
        EXPECT_EQ(80, f.view->WidthToKeep(1));
        EXPECT_EQ(100, f.view->WidthToKeep(4));
        list.SetColumnWidth(1, 300);
        EXPECT_EQ(300, f.view->WidthToKeep(1));
        list.SetColumnWidth(4, 333);
        EXPECT_EQ(333, f.view->WidthToKeep(4));
    }
}

// A last column whose texts are wider than the list scrolls sideways whatever the others do: the
// cut columns before it (the dates a clerk sorts by) widen to their texts first, as far as the rows'
// width less the last column's caption, and the last column takes what is left and its texts.
TEST(TreeListView, CutColumnsWidenFirstWhereTheLastColumnScrollsAnyway) {
    const char* kHearing = "破産審尋期日 令和8年12月20日午前10時30分";
    const char* kAccepted = "令和8年11月20日";
    const char* kRemark =
        "(令和8年12月16日午後4時51分)債権者一覧表（破産用）を作成しました。提出先：東京地方裁判所民事第20部"
        "　担当書記官あて、追加資料の送付予定あり、家計の状況は次回面談時に確認";
    for (int extra : {200, 0, -10}) {
        SCOPED_TRACE(extra);
        ViewFixture f;
        f.view->Expand(f.tokyo);
        CListCtrl& list = f.view->GetListCtrl();
        CTreeItem* debtor = f.tokyo->children[1];
        f.view->SetItemText(debtor, 1, kHearing, 1, 0);
        f.view->SetItemText(debtor, 2, kAccepted, 1, 0);
        f.view->SetItemText(debtor, 4, kRemark, 1, 0);
        const int hearing = ListTextWidth(*f.view, kHearing) + 14;
        const int accepted = ListTextWidth(*f.view, kAccepted) + 14;
        const int caption = ListTextWidth(*f.view, "進捗") + 14;
        const int remark = ListTextWidth(*f.view, kRemark) + 14;
        ASSERT_GT(hearing, 80);
        ASSERT_GT(accepted, 60 + 10);
        const int fixed = list.GetColumnWidth(0) + list.GetColumnWidth(3);
        const int width = fixed + hearing + accepted + caption + extra;
        ASSERT_GT(remark, width) << "the remark must be wider than the list";
        ResizeRowsTo(f, width);
        EXPECT_EQ(hearing, list.GetColumnWidth(1));
        EXPECT_EQ(extra >= 0 ? accepted : accepted + extra, list.GetColumnWidth(2));
        EXPECT_EQ(remark, list.GetColumnWidth(4));
        int total = 0;
        for (int c = 0; c < list.GetColumnCount(); ++c) total += list.GetColumnWidth(c);
        EXPECT_EQ(total - list.GetViewWidth(), list.GetHorzScrollLimit());
        // The next start gets the widths the columns had.
        EXPECT_EQ(80, f.view->WidthToKeep(1));
        EXPECT_EQ(60, f.view->WidthToKeep(2));
        EXPECT_EQ(100, f.view->WidthToKeep(4));
    }
}

// The widths the rows need follow their texts however they change: set through the view, or in
// place on the item as a list refreshing its rows does, longer and shorter again.
TEST(TreeListView, TextWidthsFollowChangedTexts) {
    ViewFixture f;
    f.view->Expand(f.tokyo);
    CTreeItem* debtor = f.tokyo->children[1];
    const int row = f.view->GetItemRow(debtor);
    ASSERT_GE(row, 0);
    const char* texts[] = {"任意整理", "破産審尋期日 令和8年12月20日午前10時30分", "破産", "令和8年11月20日"};
    for (int k = 0; k < 4; ++k) {
        const char* text = texts[k];
        SCOPED_TRACE(text);
        if (k % 2) {
            f.view->SetItemText(debtor, 1, text, 1, 0);
        } else {
            debtor->texts[1] = text;
            f.view->GetListCtrl().SetItemText(row, 1, text);
        }
        // 任意整理 stands in the other debtors' rows.
        const int need = std::max(ListTextWidth(*f.view, text), ListTextWidth(*f.view, "任意整理")) + 14;
        EXPECT_EQ(need, f.view->ColumnTextWidth(1));
        EXPECT_EQ(need, f.view->ColumnTextWidth(1)) << "asked again";
    }
}

// A last column whose text is longer than the list has room for takes the text's width, so the
// list scrolls sideways to it instead of cutting it; with room it fills the list as before.
TEST(TreeListView, LastColumnTakesItsTextWhereTheListIsTooNarrow) {
    const char* kLong = "債権者一覧表の作成,追加資料収集,清算価値算出シートの作成,可処分所得計算";
    for (int width : {400, 2000}) {
        SCOPED_TRACE(width);
        ViewFixture f;
        f.view->Expand(f.tokyo);
        CListCtrl& list = f.view->GetListCtrl();
        f.view->SetItemText(f.tokyo->children[0], 4, kLong, 0, 0);
        ResizeRowsTo(f, width);
        const int need = ListTextWidth(*f.view, kLong) + 14;
        const int others = list.GetColumnWidth(0) + list.GetColumnWidth(1) + list.GetColumnWidth(2) + list.GetColumnWidth(3);
        EXPECT_EQ(std::max(need, width - others), list.GetColumnWidth(4));
    }
}

// The last column fills the width the rows are shown in, inside the list's frame: short texts
// leave nothing to scroll sideways at any size, while a last-column text wider than the room
// still scrolls. Each case resizes the view for real, as its frame does.
TEST(TreeListView, ColumnsFitInsideTheListFrame) {
    const char* kLong = "債権者一覧表の作成,追加資料収集,清算価値算出シートの作成,可処分所得計算";
    struct Case {
        int width, height;  // a low view shows a vertical scroll bar, which narrows the rows again
        bool longLast;
    } cases[] = {{500, 280, false}, {700, 280, false}, {1366, 280, false}, {600, 60, false}, {430, 280, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        ViewFixture f;
        f.host.ShowWindow(SW_SHOW);
        CUiDriver::Pump();
        f.view->Expand(f.tokyo);
        CListCtrl& list = f.view->GetListCtrl();
        if (c.longLast) f.view->SetItemText(f.tokyo->children[0], 4, kLong, 0, 0);
        f.view->MoveWindow(0, 0, c.width, c.height);
        CUiDriver::Pump();
        CRect client;
        list.GetClientRect(&client);
        if (c.height < 100) {
            ASSERT_LT(list.GetViewWidth(), client.Width() - 10) << "a vertical scroll bar shows";
        }
        ASSERT_GT(list.GetViewWidth(), 0);
        ASSERT_LT(list.GetViewWidth(), c.width) << "the list has a frame";
        int total = 0;
        for (int col = 0; col < list.GetColumnCount(); ++col) total += list.GetColumnWidth(col);
        if (c.longLast) {
            EXPECT_EQ(ListTextWidth(*f.view, kLong) + 14, list.GetColumnWidth(4));
            EXPECT_EQ(total - list.GetViewWidth(), list.GetHorzScrollLimit());
        } else {
            EXPECT_EQ(list.GetViewWidth(), total);
            EXPECT_EQ(0, list.GetHorzScrollLimit());
        }
    }
}

namespace {
// The x positions in [from, to) of the list where the header's heading text is drawn dark.
std::vector<int> HeadingInk(CListCtrl& list, int from, int to) {
    CRect client;
    list.GetClientRect(&client);
    CRect frame;
    list.GetWindowRect(&frame);
    const int inset = (frame.Width() - client.Width()) / 2;
    const int mid = inset + list.GetHeaderHeight() / 2;
    std::vector<int> ink;
    for (int x = from; x < to; ++x)
        for (int y : {mid - 2, mid, mid + 2}) {
            const COLORREF c = CUiDriver::WindowPixel(&list, inset + x, y);
            if (c != 0xFFFFFFFFu && GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 110) {
                ink.push_back(x);
                break;
            }
        }
    return ink;
}
}  // namespace

// A last column wider than the view scrolls sideways; its heading stands where the clerk sees the
// column at the start (not centred far off screen), and is centred again once the texts fit.
TEST(TreeListView, LastHeadingStaysInTheVisiblePartOfItsColumn) {
    const char* kRemark =
        "(令和8年12月16日午後4時51分)債権者一覧表（破産用）を作成しました。提出先：東京地方裁判所民事第20部"
        "　担当書記官あて、追加資料の送付予定あり、家計の状況は次回面談時に確認";
    ViewFixture f;
    f.view->Expand(f.tokyo);
    CListCtrl& list = f.view->GetListCtrl();
    CTreeItem* debtor = f.tokyo->children[1];
    const CString progress = debtor->texts[4];
    f.view->SetItemText(debtor, 4, kRemark, 1, 0);
    const int others = 170 + 80 + 60 + 60;
    const int room = ListTextWidth(*f.view, "進捗") + 14 + 120;
    ResizeRowsTo(f, others + room);
    ASSERT_EQ(others, list.GetColumnWidth(0) + list.GetColumnWidth(1) + list.GetColumnWidth(2) + list.GetColumnWidth(3));
    ASSERT_GT(list.GetColumnWidth(4), 2 * room) << "the remark must be far wider than the view";
    EXPECT_FALSE(HeadingInk(list, others, others + room).empty()) << "no heading over the column in view";

    f.view->SetItemText(debtor, 4, progress, 4, (int)RGB(0, 128, 0));
    f.view->FitColumns();
    CUiDriver::Pump();
    ASSERT_EQ(room, list.GetColumnWidth(4));
    const std::vector<int> ink = HeadingInk(list, others, others + room);
    ASSERT_FALSE(ink.empty());
    const int centre = (ink.front() + ink.back()) / 2;
    EXPECT_NEAR(others + room / 2, centre, 3) << "the heading is centred again";
}

// ---------------------------------------------------------------------------------------------
// Keys and the mouse over hosts that change the rows of a toggle as the program's lists do

namespace {

// A debtor tree as the program keeps it: folders with their expanded flags, debtors below them.
struct Node {
    CString name;
    bool folder = false;
    bool expanded = false;
    std::vector<std::unique_ptr<Node>> children;
    Node* Add(const char* text, bool isFolder = false) {
        children.push_back(std::make_unique<Node>());
        children.back()->name = text;
        children.back()->folder = isFolder;
        return children.back().get();
    }
};

// 支店 (三 rows below it, one a folder), 本店 (one), and debtors enough for pages, the last two in
// Latin letters for typing.
std::unique_ptr<Node> Office() {
    auto root = std::make_unique<Node>();
    Node* branch = root->Add("支店", true);
    branch->Add("山田太郎");
    branch->Add("佐藤花子");
    branch->Add("個人再生", true)->Add("田中次郎");
    root->Add("本店", true)->Add("伊藤三郎");
    for (int i = 1; i <= 18; ++i) {
        CString name;
        name.Format("債務者%02d", i);
        root->Add(name);
    }
    root->Add("Abe");
    root->Add("Aoki");
    return root;
}

enum class HostKind {
    ViewDefault,    // the view shows and hides the children's rows itself
    ViewRebuilds,   // every row made anew at each toggle (the debtor list)
    ViewOwnRows,    // the host adds and removes the folder's rows itself (the progress chart)
    CtrlRebuilds,   // the control toggles, then its host makes the children's rows afresh (a to-do set)
    CtrlNothing,    // the control toggles and its host leaves it at that (a rule's tasks)
};

const char* KindName(HostKind k) {
    switch (k) {
        case HostKind::ViewDefault: return "view";
        case HostKind::ViewRebuilds: return "view rebuilding every row";
        case HostKind::ViewOwnRows: return "view whose host changes the rows";
        case HostKind::CtrlRebuilds: return "control whose host fills the children";
        case HostKind::CtrlNothing: return "control whose host does nothing";
    }
    return "";
}

class KeysView : public CTreeListView {
public:
    HostKind kind = HostKind::ViewDefault;
    Node* model = nullptr;
    int toggles = 0;

    void Build() {
        for (auto& n : model->children) AddNode(n.get(), nullptr);
    }
    CTreeItem* AddNode(Node* n, CTreeItem* parent) {
        CTreeItem* item =
            InsertItem(n->name, 1, nullptr, n, n->folder ? 0 : 2, n->expanded ? 1 : 0, 0xFFFFFF, 0, parent);
        if (n->folder && (n->expanded || kind == HostKind::ViewDefault))
            for (auto& c : n->children) AddNode(c.get(), item);
        return item;
    }
    void DeleteChildren(CTreeItem* item) {
        for (CTreeItem* c : std::vector<CTreeItem*>(item->children)) {
            item->RemoveChild(c);
            DeleteItemTree(c);
        }
    }
    void OnToggleItem(CTreeItem* item) override {
        ++toggles;
        auto* n = static_cast<Node*>(item->data);
        if (kind == HostKind::ViewDefault) {
            CTreeListView::OnToggleItem(item);
            n->expanded = item->expanded != 0;
        } else if (kind == HostKind::ViewRebuilds) {
            n->expanded = !n->expanded;
            GetListCtrl().DeleteAllItems();
            for (CTreeItem* t : topItems) DeleteItemTree(t);
            topItems.clear();
            currentRow = -1;
            Build();
        } else if (item->expanded) {
            n->expanded = false;
            Collapse(item);
            DeleteChildren(item);
        } else {
            DeleteChildren(item);
            n->expanded = true;
            for (auto& c : n->children) AddNode(c.get(), item);
            Expand(item);
        }
    }
    void OpenItem(CTreeItem* item) override {
        if (item->IsFolder()) ToggleRow(item);
    }
    // As the debtor list: a debtor moves into a folder or before another debtor (folders stay),
    // the model first, and every row is made anew once the drop has finished with them.
    static constexpr UINT kRebuild = 30990;
    int CanMoveItem(int s, int t, int) override {
        const CTreeItem* item = ItemOfRow(s);
        return !item || item->IsFolder() || t < 0 || !ItemOfRow(t) || s == t ? 1 : 0;
    }
    void OnMoveItem(int s, int t) override {
        auto* sn = static_cast<Node*>(ItemOfRow(s)->data);
        auto* tn = static_cast<Node*>(ItemOfRow(t)->data);
        std::unique_ptr<Node> moved = Detach(*model, sn);
        if (!moved) return;
        if (tn->folder) {
            tn->children.insert(tn->children.begin(), std::move(moved));
        } else if (Node* level = ParentOf(*model, tn)) {
            for (size_t i = 0; i < level->children.size(); ++i)
                if (level->children[i].get() == tn) {
                    level->children.insert(level->children.begin() + (long)i, std::move(moved));
                    break;
                }
        }
        PostMessage(WM_COMMAND, kRebuild);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (wParam != kRebuild) return CTreeListView::OnCommand(wParam, lParam);
        GetListCtrl().DeleteAllItems();
        for (CTreeItem* t : topItems) DeleteItemTree(t);
        topItems.clear();
        currentRow = -1;
        Build();
        return TRUE;
    }
    static Node* ParentOf(Node& level, const Node* n) {
        for (auto& c : level.children) {
            if (c.get() == n) return &level;
            if (Node* p = ParentOf(*c, n)) return p;
        }
        return nullptr;
    }
    static std::unique_ptr<Node> Detach(Node& root, const Node* n) {
        Node* level = ParentOf(root, n);
        if (!level) return nullptr;
        for (auto it = level->children.begin(); it != level->children.end(); ++it)
            if (it->get() == n) {
                std::unique_ptr<Node> out = std::move(*it);
                level->children.erase(it);
                return out;
            }
        return nullptr;
    }
};

class KeysCtrlHost : public CRecordingHost {
public:
    KeysCtrlHost() : CRecordingHost(kCtrlHost) {}
    void DoDataExchange(CDataExchange* pDX) override {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, 1075, tree);
    }
    void AddNode(Node* n, CTreeItem* parent) {
        CTreeItem* item = tree.InsertItem(n->name, 0, nullptr, n, n->folder ? 0 : 2, n->expanded ? 1 : 0,
                                          n->folder ? 1 : 0, 0, parent);
        if (n->folder && (n->expanded || kind == HostKind::CtrlNothing))
            for (auto& c : n->children) AddNode(c.get(), item);
    }
    void RemoveItem(CTreeItem* item) {
        const int row = tree.GetItemRow(item);
        if (row >= 0)
            for (int r = row + (item->expanded ? TreeVisibleRowCount(item->children) : 0); r >= row; --r)
                tree.DeleteItem(r);
        item->parent->RemoveChild(item);
        CTreeListBase::DeleteItemTree(item);
    }
    // As a to-do set's dialog: the rows whose state differs from their node's are followed.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (wParam == IDC_TREELIST_TOGGLE && kind == HostKind::CtrlRebuilds) {
            for (int row = 0; row < tree.GetItemCount(); ++row) {
                CTreeItem* item = tree.ItemOfRow(row);
                auto* n = static_cast<Node*>(item->data);
                if ((item->expanded != 0) == n->expanded) continue;
                n->expanded = item->expanded != 0;
                if (!n->expanded) continue;
                for (CTreeItem* c : std::vector<CTreeItem*>(item->children)) RemoveItem(c);
                for (auto& c : n->children) AddNode(c.get(), item);
            }
        }
        return CRecordingHost::OnCommand(wParam, lParam);
    }
    HostKind kind = HostKind::CtrlRebuilds;
    CTreeListCtrl tree;
};

// One of the hosts with the office's tree in it.
struct KeysFixture {
    std::unique_ptr<Node> office = Office();
    HostKind kind;
    std::unique_ptr<CRecordingHost> viewHost;
    KeysView* view = nullptr;
    std::unique_ptr<KeysCtrlHost> ctrlHost;

    explicit KeysFixture(HostKind k) : kind(k) {
        (void)s_hosts;
        if (IsView()) {
            viewHost = std::make_unique<CRecordingHost>(kViewHost);
            viewHost->Create(kViewHost);
            view = new KeysView;  // deletes itself with its window
            view->kind = k;
            view->allowDrag = 1;
            view->model = office.get();
            view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 500, 280), viewHost.get(), 1, nullptr);
            view->GetListCtrl().InsertColumn(0, "氏名", LVCFMT_LEFT, 200);
            view->GetListCtrl().InsertColumn(1, "状態", LVCFMT_LEFT, 80);
            view->Build();
        } else {
            ctrlHost = std::make_unique<KeysCtrlHost>();
            ctrlHost->kind = k;
            ctrlHost->Create(kCtrlHost);
            ctrlHost->tree.InitImageList();
            ctrlHost->tree.InsertColumn(0, "作業名", LVCFMT_LEFT, 200);
            ctrlHost->tree.InsertColumn(1, "担当者", LVCFMT_LEFT, 80);
            for (auto& n : office->children) ctrlHost->AddNode(n.get(), nullptr);
        }
        CUiDriver::Pump();
    }
    ~KeysFixture() {
        if (view && view->m_hWnd) view->DestroyWindow();
    }
    bool IsView() const {
        return kind == HostKind::ViewDefault || kind == HostKind::ViewRebuilds || kind == HostKind::ViewOwnRows;
    }
    CListCtrl& List() { return IsView() ? view->GetListCtrl() : ctrlHost->tree; }
    CTreeListBase& Tree() { return IsView() ? static_cast<CTreeListBase&>(*view) : ctrlHost->tree; }
    CTreeListDriver Driver() { return CTreeListDriver(Tree(), List()); }
};

}  // namespace

using namespace ListActs;

// Every key a list takes and the mouse, over every way a host can change the rows of a toggle: the
// rows stay the tree's (none shown twice, none of a freed item), and one row is current, the one
// highlighted, whatever moved it.
TEST(TreeListKeys, EveryKeyAndClickKeepsTheRowsAndOneCurrentRow) {
    const int kCollapsed = 22, kBranchOpen = 25;
    struct Case {
        const char* what;
        std::vector<Act> acts;
        const char* current;
        int rows;
    } cases[] = {
        {"right and left on a folder, round after round",
         {Click("支店"), K(VK_RIGHT), K(VK_LEFT), K(VK_RIGHT), K(VK_LEFT), K(VK_RIGHT), K(VK_LEFT), K(VK_RIGHT)},
         "支店", kBranchOpen},
        {"left on a debtor goes to its folder, left again closes it",
         {Click("支店"), K(VK_RIGHT), K(VK_DOWN), K(VK_DOWN), K(VK_LEFT), K(VK_LEFT)}, "支店", kCollapsed},
        {"right on a debtor does nothing, up stops at the top",
         {Click("支店"), K(VK_DOWN), K(VK_DOWN), K(VK_RIGHT), K(VK_UP), K(VK_UP), K(VK_UP)}, "支店", kCollapsed},
        {"End, then up and down", {Click("支店"), K(VK_END), K(VK_UP), K(VK_DOWN), K(VK_DOWN)}, "Aoki", kCollapsed},
        {"Home, then down", {Click("債務者05"), K(VK_HOME), K(VK_DOWN)}, "本店", kCollapsed},
        {"End after opening a folder, then left",
         {Click("支店"), K(VK_RIGHT), K(VK_END), K(VK_LEFT)},
         "Aoki",
         kBranchOpen},
        {"pages down to the end", {Click("支店"), K(VK_NEXT), K(VK_NEXT), K(VK_NEXT)}, "Aoki", kCollapsed},
        {"pages up to the top", {Click("Aoki"), K(VK_PRIOR), K(VK_PRIOR), K(VK_PRIOR)}, "支店", kCollapsed},
        {"a page down and back up", {Click("支店"), K(VK_RIGHT), K(VK_NEXT), K(VK_PRIOR)}, "支店", kBranchOpen},
        {"Enter, Space and Delete leave the rows and the current row",
         {Click("支店"), K(VK_RIGHT), K(VK_DOWN), K(VK_RETURN), K(VK_SPACE), K(VK_DELETE)}, "山田太郎", kBranchOpen},
        {"typed letters go to the next name starting with them",
         {Click("支店"), T('a'), T('A'), T('a')},
         "Abe",
         kCollapsed},
        {"a folder's box toggles it and makes it current", {Click("債務者03"), Box("支店")}, "支店", kBranchOpen},
        {"the box again after keys", {Box("支店"), K(VK_DOWN), K(VK_END), Box("支店")}, "支店", kCollapsed},
        {"a sub-folder opened and closed by its box, then left", {Box("支店"), Box("個人再生"), Box("個人再生"), K(VK_LEFT)},
         "支店", kBranchOpen},
        {"a right click makes its row current", {Click("支店"), K(VK_RIGHT), Right("本店")}, "本店", kBranchOpen},
        {"keys after a right click start from its row", {Click("支店"), Right("本店"), K(VK_RIGHT), K(VK_DOWN)}, "伊藤三郎",
         kCollapsed + 1},
    };
    for (HostKind kind : {HostKind::ViewDefault, HostKind::ViewRebuilds, HostKind::ViewOwnRows, HostKind::CtrlRebuilds,
                          HostKind::CtrlNothing}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << KindName(kind) << ": " << c.what);
            KeysFixture f(kind);
            ASSERT_EQ(kCollapsed, f.List().GetItemCount());
            CTreeListDriver user = f.Driver();
            if (!user.Run(c.acts)) continue;
            EXPECT_EQ(CString(c.current), user.CurrentText());
            EXPECT_EQ(c.rows, f.List().GetItemCount());
        }
    }
}

// A folder toggled by the view's host is toggled once: once by each key and each click on its box.
TEST(TreeListKeys, TheHostIsToldOnceForEachToggle) {
    for (HostKind kind : {HostKind::ViewRebuilds, HostKind::ViewOwnRows}) {
        SCOPED_TRACE(KindName(kind));
        KeysFixture f(kind);
        CTreeListDriver user = f.Driver();
        EXPECT_TRUE(user.Run({Click("支店"), K(VK_RIGHT), K(VK_RIGHT), K(VK_LEFT), K(VK_LEFT), Box("支店")}));
        EXPECT_EQ(3, f.view->toggles);
    }
    // The control's host hears of each toggle once, after the rows changed.
    KeysFixture f(HostKind::CtrlNothing);
    CTreeListDriver user = f.Driver();
    EXPECT_TRUE(user.Run({Click("支店")}));
    f.ctrlHost->Take();
    EXPECT_TRUE(user.Run({K(VK_RIGHT), Box("支店"), Box("本店")}));
    EXPECT_EQ((std::vector<UINT>{IDC_TREELIST_TOGGLE, IDC_TREELIST_TOGGLE, IDC_TREELIST_TOGGLE}), f.ctrlHost->Take());
    EXPECT_EQ(23, f.List().GetItemCount()) << "支店 opened and closed, 本店 opened";
}

// A double-click on a folder opens or closes it through its host, as its box does; on a debtor it
// makes the debtor current.
TEST(TreeListKeys, ADoubleClickOnAFolderTogglesItOnce) {
    for (HostKind kind : {HostKind::ViewDefault, HostKind::ViewRebuilds, HostKind::ViewOwnRows}) {
        SCOPED_TRACE(KindName(kind));
        KeysFixture f(kind);
        CTreeListDriver user = f.Driver();
        ASSERT_TRUE(user.Run({Double("本店")}));
        EXPECT_EQ(23, f.List().GetItemCount());
        EXPECT_EQ(CString("本店"), user.CurrentText());
        ASSERT_TRUE(user.Run({Double("伊藤三郎")}));
        EXPECT_EQ(CString("伊藤三郎"), user.CurrentText());
        ASSERT_TRUE(user.Run({Double("本店")}));
        EXPECT_EQ(22, f.List().GetItemCount());
        EXPECT_EQ(CString("本店"), user.CurrentText());
        EXPECT_EQ(2, f.view->toggles);
    }
}

// Long seeded runs of keys, letters and clicks over every kind of host, every row remade now and
// then from a model made anew, its old nodes freed (another PC changed the list while a folder is
// open, 最新の状態に更新, a restore): after each step the rows are the tree's, each painted row is a
// live item of the new model, and the one current row is the one highlighted (none of either right
// after a rebuild that forgot it).
TEST(TreeListKeys, SeededRandomRunsKeepTheRowsAndOneCurrentRow) {
    const std::vector<UINT> keys = {VK_UP,   VK_DOWN,   VK_LEFT,  VK_RIGHT, VK_HOME, VK_END,
                                    VK_PRIOR, VK_NEXT, VK_RETURN, VK_SPACE, VK_DELETE, VK_TAB};
    for (HostKind kind : {HostKind::ViewDefault, HostKind::ViewRebuilds, HostKind::ViewOwnRows, HostKind::CtrlRebuilds,
                          HostKind::CtrlNothing}) {
        for (unsigned seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE(testing::Message() << KindName(kind) << ", seed " << seed);
            KeysFixture f(kind);
            CTreeListDriver user = f.Driver();
            CTreeListBase& tree = f.Tree();
            // The host rebuilds every row from a model made anew, as the debtor list does.
            auto rebuild = [&] {
                f.List().DeleteAllItems();
                for (CTreeItem* t : tree.topItems) CTreeListBase::DeleteItemTree(t);
                tree.topItems.clear();
                tree.currentRow = -1;
                f.office = Office();
                if (f.IsView()) {
                    f.view->model = f.office.get();
                    f.view->Build();
                } else {
                    for (auto& n : f.office->children) f.ctrlHost->AddNode(n.get(), nullptr);
                }
            };
            std::mt19937 random(seed);
            for (int step = 0; step < 150; ++step) {
                SCOPED_TRACE(testing::Message() << "step " << step);
                // Now and then a debtor dragged onto another row of the view: until the host's rows
                // are made anew, the current row is the dragged debtor or none, never the debtor
                // that took its row, for a key or an open already on its way.
                if (f.IsView() && random() % 6 == 0 && f.List().GetItemCount() > 1) {
                    const int count = f.List().GetItemCount();
                    const CString from = tree.ItemOfRow((int)(random() % (unsigned)count))->texts[0];
                    const CString to = tree.ItemOfRow((int)(random() % (unsigned)count))->texts[0];
                    SCOPED_TRACE(testing::Message() << "drag " << from << " onto " << to);
                    const CPoint start = user.RowPoint(from, false);
                    UiInput::Mouse(&f.List(), MouseAction::Press, start);
                    const void* dragged = tree.CurrentItem() ? tree.CurrentItem()->data : nullptr;
                    UiInput::Mouse(&f.List(), MouseAction::Move, CPoint(start.x + 12, start.y), MK_LBUTTON);
                    const CPoint end = user.RowPoint(to, false);
                    UiInput::Mouse(&f.List(), MouseAction::Move, end, MK_LBUTTON);
                    UiInput::Mouse(&f.List(), MouseAction::Release, end);
                    const CTreeItem* now = tree.CurrentItem();
                    EXPECT_TRUE(!now || now->data == dragged)
                        << "current after the drop: " << now->texts[0] << ", dragged " << from;
                    ASSERT_TRUE(user.Check(true));
                    continue;
                }
                if (!user.DoRandom(random, keys, "aAbz1")) rebuild();
                ASSERT_TRUE(user.Check(true));
            }
        }
    }
}
