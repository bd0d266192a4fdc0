// A tree list driven as the user drives it, by keys, typed letters and the mouse, checked after
// every step: the rows are the tree's shown rows, each once, and one row is current, the one
// selected and focused. The tests of every host of a tree list share it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "controls/TreeList.h"
#include "testing/UiDriver.h"
#include "testing/UiInput.h"

namespace ListActs {

// A key, a typed letter, or a click on a row (named by its text): on the row, on its box, with the
// right button, twice.
struct Act {
    enum What { Key, Type, Click, Box, Right, Double } what;
    UINT key;
    const char* row;
};
inline Act K(UINT key) { return {Act::Key, key, nullptr}; }
inline Act T(char ch) { return {Act::Type, (UINT)ch, nullptr}; }
inline Act Click(const char* row) { return {Act::Click, 0, row}; }
inline Act Box(const char* row) { return {Act::Box, 0, row}; }
inline Act Right(const char* row) { return {Act::Right, 0, row}; }
inline Act Double(const char* row) { return {Act::Double, 0, row}; }

}  // namespace ListActs

class CTreeListDriver {
public:
    CTreeListDriver(CTreeListBase& tree, CListCtrl& list) : m_tree(tree), m_list(list) {}

    int RowOf(const char* text) const {
        for (int r = 0; r < m_list.GetItemCount(); ++r)
            if (m_tree.ItemOfRow(r) && m_tree.ItemOfRow(r)->texts[0] == text) return r;
        return -1;
    }
    // A point on the row of text (scrolled into view first, as the user does), or on its box.
    CPoint RowPoint(const char* text, bool box) {
        const int row = RowOf(text);
        EXPECT_GE(row, 0) << text;
        if (row < 0) return CPoint(-100, -100);
        m_list.EnsureVisible(row, FALSE);
        CUiDriver::Pump();
        CRect r;
        m_list.GetItemRect(row, &r, LVIR_BOUNDS);
        // The box lies 8 pixels before the row's image, one level in.
        const int x = box ? r.left + m_tree.iconWidth * m_tree.ItemOfRow(row)->level - 8 + 4 : r.left + 150;
        return CPoint(x, (r.top + r.bottom) / 2);
    }
    CString CurrentText() const {
        const CTreeItem* item = m_tree.CurrentItem();
        return item ? item->texts[0] : CString("(none)");
    }
    // After pending messages and a paint (which reads every shown row's item): the rows are the
    // tree's, and the current row is the one row selected and focused. False when any of it does not
    // hold (the steps after would only repeat it).
    // noneCurrent: no row may be current, and then none is highlighted (a host that made every row
    // anew forgets the current one until a key or click makes one).
    bool Check(bool noneCurrent = false) {
        CUiDriver::Pump();
        CUiDriver::WindowPixel(&m_list, 1, 1);
        const int count = m_list.GetItemCount();
        EXPECT_EQ(TreeVisibleRowCount(m_tree.topItems), count) << "the rows are the tree's";
        if (TreeVisibleRowCount(m_tree.topItems) != count) return false;
        for (int r = 0; r < count; ++r) {
            EXPECT_EQ(TreeItemAtRow(m_tree.topItems, r), m_tree.ItemOfRow(r)) << "row " << r;
            if (TreeItemAtRow(m_tree.topItems, r) != m_tree.ItemOfRow(r)) return false;
        }
        std::vector<int> selected;
        for (int r = m_list.GetNextItem(-1, LVNI_SELECTED); r >= 0; r = m_list.GetNextItem(r, LVNI_SELECTED))
            selected.push_back(r);
        if (noneCurrent && m_tree.currentRow == -1) {
            EXPECT_TRUE(selected.empty()) << "a row highlighted that no key acts on";
            return selected.empty();
        }
        EXPECT_TRUE(m_tree.currentRow >= 0 && m_tree.currentRow < count) << m_tree.currentRow;
        EXPECT_EQ(std::vector<int>{m_tree.currentRow}, selected) << "one row highlighted: the current one";
        EXPECT_EQ(m_tree.currentRow, m_list.GetNextItem(-1, LVNI_FOCUSED));
        return m_tree.currentRow >= 0 && m_tree.currentRow < count && selected == std::vector<int>{m_tree.currentRow} &&
               m_tree.currentRow == m_list.GetNextItem(-1, LVNI_FOCUSED);
    }
    void Do(const ListActs::Act& a) {
        using ListActs::Act;
        switch (a.what) {
            case Act::Key: UiInput::Key(&m_list, a.key); break;
            case Act::Type: UiInput::TypeChar(&m_list, (char)a.key); break;
            case Act::Click: UiInput::Mouse(&m_list, MouseAction::Click, RowPoint(a.row, false)); break;
            case Act::Box: UiInput::Mouse(&m_list, MouseAction::Click, RowPoint(a.row, true)); break;
            case Act::Right: UiInput::Mouse(&m_list, MouseAction::RightClick, RowPoint(a.row, false)); break;
            case Act::Double: UiInput::Mouse(&m_list, MouseAction::DoubleClick, RowPoint(a.row, false)); break;
        }
    }
    // One step of a seeded user: half the time a key of keys, else a typed letter of letters, or a
    // click on a row picked at random, on its box, with the right button or twice (those two only
    // where may allows them on the row). False, having done nothing, for the tenth of the steps
    // left to the caller (a host's own change of every row).
    bool DoRandom(std::mt19937& random, const std::vector<UINT>& keys, const std::string& letters,
                  const std::function<bool(ListActs::Act::What, const CTreeItem&)>& may = {}) {
        using ListActs::Act;
        auto pick = [&random](int n) { return (int)(random() % (unsigned)n); };
        const int what = pick(10);
        const CTreeItem* at = m_list.GetItemCount() > 0 ? m_tree.ItemOfRow(pick(m_list.GetItemCount())) : nullptr;
        const std::string row = at ? (const char*)at->texts[0] : "";
        if (what < 5) {
            Do(ListActs::K(keys[(size_t)pick((int)keys.size())]));
        } else if (what == 5) {
            Do(ListActs::T(letters[(size_t)pick((int)letters.size())]));
        } else if (what == 6) {
            Do(ListActs::Click(row.c_str()));
        } else if (what == 7) {
            Do(ListActs::Box(row.c_str()));
        } else if (what == 8) {
            const Act twice = pick(2) ? ListActs::Right(row.c_str()) : ListActs::Double(row.c_str());
            if (at && (!may || may(twice.what, *at))) Do(twice);
        } else {
            return false;
        }
        return true;
    }
    // Each act, checked after it; false when the rows stopped being the tree's.
    bool Run(const std::vector<ListActs::Act>& acts) {
        for (size_t i = 0; i < acts.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "step " << i + 1);
            Do(acts[i]);
            if (!Check()) return false;
        }
        return true;
    }

private:
    CTreeListBase& m_tree;
    CListCtrl& m_list;
};
