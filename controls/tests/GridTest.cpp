// The table control: cell model, header, selection by mouse and keys, notifications and row drags.
#include <gtest/gtest.h>

#include <vector>

#include "controls/Bitmaps.h"
#include "controls/FlxGrid.h"
#include "controls/tests/GuiTestSupport.h"
#include "core/Exception.h"
#include "model/AppServices.h"
#include "testing/DialogWalk.h"
#include "testing/UiInput.h"

namespace {

const UINT kHostId = 30001;
const bool s_gridHost = AfxRegisterDialogTemplate(
    CDialogTemplate(kHostId, "債権者一覧", 330, 170)
        .ListCtrl(1075, 5, 5, 320, 140, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_SINGLESEL)
        .PushButton(IDCANCEL, "閉じる", 270, 150, 55, 14));

class GridHost : public CRecordingHost {
public:
    GridHost() : CRecordingHost(kHostId) { (void)s_gridHost; }
    void DoDataExchange(CDataExchange* pDX) override {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, 1075, grid);
    }
    CFlxGrid grid;
};

struct Fixture {
    GridHost host;
    CFlxGrid& g = host.grid;
    explicit Fixture(int mode, int dataRows = 4) {
        host.Create(kHostId);
        g.SetBkColor(0x808080);
        g.SetSelectionMode(mode);
        g.SetCols(3);
        g.SetRows(dataRows + 1);
        const char* heads[3] = {"債権者名", "残高", "備考"};
        const UINT widths[3] = {2400, 1500, 1800};
        const int aligns[3] = {1, 7, 4};
        g.SetRow(0);
        for (int c = 0; c < 3; ++c) {
            g.SetCol(c);
            g.SetColWidth(c, widths[c]);
            g.SetCellAlignment(aligns[c]);
            g.SetText(heads[c]);
        }
        const char* names[] = {"アコム株式会社", "プロミス", "アイフル株式会社", "レイク", "モビット", "セディナ"};
        for (int r = 1; r <= dataRows; ++r) {
            g.SetRow(r);
            g.SetCol(0);
            g.SetText(names[(r - 1) % 6]);
            g.SetCol(1);
            g.SetCellAlignment(7);
            CString amount;
            amount.Format("%d,000", 100 + r * 25);
            g.SetText(amount);
            g.SetCol(2);
            g.SetCellAlignment(4);
            g.SetText(r % 2 ? "和解済" : "交渉中");
        }
        CUiDriver::Pump();
    }
    // A point inside the cell (grid row r >= 1, column c), in the grid's client coordinates.
    CPoint At(int r, int c) {
        CRect rc;
        EXPECT_TRUE(g.GetSubItemRect(r - 1, c, LVIR_BOUNDS, rc));
        return CPoint(rc.left + 20, (rc.top + rc.bottom) / 2);
    }
};

}  // namespace

TEST(FlxGrid, CellModel) {
    Fixture f(1);
    CFlxGrid& g = f.g;
    EXPECT_EQ(3, g.GetColumnCount());
    EXPECT_EQ(4, g.GetItemCount());
    EXPECT_EQ(160, g.GetColumnWidth(0));  // 2400 twips / 15
    EXPECT_EQ(CString("残高"), g.GetColumnText(1));
    EXPECT_EQ(CString("プロミス"), g.GetItemText(1, 0));
    EXPECT_EQ(CString("150,000"), g.GetItemText(1, 1));
    g.SetRow(2), g.SetCol(2);
    EXPECT_EQ(CString("交渉中"), g.GetText());

    // Growing the columns keeps every cell; the new ones are empty.
    g.SetCols(5);
    g.SetRow(3), g.SetCol(1);
    EXPECT_EQ(CString("175,000"), g.GetText());
    g.SetCol(4);
    EXPECT_EQ(CString(), g.GetText());
    EXPECT_EQ(3, g.GetColumnCount());
    // A header text before the width: 100 pixels, resized by a later width.
    g.SetRow(0), g.SetCol(3);
    g.SetText("日付");
    EXPECT_EQ(100, g.GetColumnWidth(3));
    g.SetColWidth(3, 1200);
    EXPECT_EQ(80, g.GetColumnWidth(3));
    // Shrinking drops the list columns and the cells beyond.
    g.SetCols(2);
    EXPECT_EQ(2, g.GetColumnCount());
    g.SetRow(4), g.SetCol(1);
    EXPECT_EQ(CString("200,000"), g.GetText());
    // Fewer rows delete their list items; more rows show at once, each in its place, whichever of
    // their cells is written first, column 0 or none.
    g.SetRows(3);
    EXPECT_EQ(2, g.GetItemCount());
    g.SetRows(6);
    EXPECT_EQ(5, g.GetItemCount());
    g.SetRow(4), g.SetCol(1);
    g.SetText("1");
    EXPECT_EQ(CString("1"), g.GetText());
    EXPECT_EQ(CString("1"), g.GetItemText(3, 1));
    g.SetRow(5), g.SetCol(0);
    g.SetText("末尾");
    EXPECT_EQ(CString("末尾"), g.GetItemText(4, 0));
    EXPECT_EQ(CString(), g.GetItemText(2, 0));
    EXPECT_EQ(5, g.GetItemCount());
    // Outside the matrix: the invalid-argument exception.
    g.SetRow(9);
    EXPECT_THROW(g.GetText(), CInvalidArgException);
}

TEST(FlxGrid, SelectionByMouseAndKeys) {
    struct {
        int mode;
        UINT key;
        int selRow, selCol;  // after a click on (2, 1) and the key
    } cases[] = {
        {0, VK_DOWN, 3, 1}, {0, VK_RIGHT, 2, 2}, {0, VK_LEFT, 2, 0}, {0, VK_UP, 1, 1},
        {1, VK_DOWN, 3, 1}, {1, VK_RIGHT, 2, 1},  // rows: left and right are swallowed
        {2, VK_RIGHT, 2, 2}, {2, VK_DOWN, 2, 1},  // columns: up and down are swallowed
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " key " << c.key);
        Fixture f(c.mode);
        UiInput::Mouse(&f.g, MouseAction::Click, f.At(2, 1));
        EXPECT_EQ(2, f.g.GetSelRow());
        EXPECT_EQ(1, f.g.GetSelCol());
        UiInput::Key(&f.g, c.key);
        EXPECT_EQ(c.selRow, f.g.GetSelRow());
        EXPECT_EQ(c.selCol, f.g.GetSelCol());
        if (c.mode == 0) {
            f.g.SetRow(c.selRow), f.g.SetCol(c.selCol);
            EXPECT_EQ(1, f.g.GetCell()->selected);
            f.g.SetRow(2), f.g.SetCol(1);
            EXPECT_EQ(c.selRow == 2 && c.selCol == 1 ? 1 : 0, f.g.GetCell()->selected);
        }
    }
}

TEST(FlxGrid, EdgesStopTheKeys) {
    Fixture f(0, 1);
    UiInput::Mouse(&f.g, MouseAction::Click, f.At(1, 0));
    for (UINT k : {VK_UP, VK_DOWN, VK_LEFT}) UiInput::Key(&f.g, k);
    EXPECT_EQ(1, f.g.GetSelRow());
    EXPECT_EQ(0, f.g.GetSelCol());
    EXPECT_EQ(0, f.g.MoveSelDown(0));
    Fixture empty(0, 0);
    empty.g.CommitSelection();
    EXPECT_EQ(0, empty.g.MoveSelUp(0));
}

TEST(FlxGrid, CellSelectionByDragging) {
    Fixture f(0);
    UiInput::Mouse(&f.g, MouseAction::Press, f.At(1, 0));
    UiInput::Mouse(&f.g, MouseAction::Move, f.At(3, 1), MK_LBUTTON);
    for (int r = 1; r <= 4; ++r)
        for (int c = 0; c < 3; ++c) {
            f.g.SetRow(r), f.g.SetCol(c);
            EXPECT_EQ(r <= 3 && c <= 1 ? 1 : 0, f.g.GetCell()->selected) << r << "," << c;
        }
    // Without the button the selection ends and nothing changes.
    UiInput::Mouse(&f.g, MouseAction::Move, f.At(4, 2));
    EXPECT_EQ(0, f.g.mouseSelecting);
    f.g.SetRow(4), f.g.SetCol(2);
    EXPECT_EQ(0, f.g.GetCell()->selected);
}

TEST(FlxGrid, NotificationsAndWhatHostsRead) {
    Fixture f(1);
    f.host.Take();
    CPoint p = f.At(3, 2);
    UiInput::Mouse(&f.g, MouseAction::RightClick, p);
    EXPECT_EQ(std::vector<UINT>{1134}, f.host.Take());
    EXPECT_EQ(3, f.g.GetSelRow());
    EXPECT_EQ(p, f.g.GetClickPoint());
    UiInput::ClickHeader(&f.g, 2);
    EXPECT_EQ(std::vector<UINT>{1754}, f.host.Take());
    EXPECT_EQ(0, f.g.GetSelRow());
    EXPECT_EQ(2, f.g.GetSelCol());
    // A right click on the header is no column choice.
    UiInput::ClickHeader(&f.g, 1, true);
    EXPECT_EQ(std::vector<UINT>{}, f.host.Take());
    EXPECT_EQ(2, f.g.GetSelCol());
}

TEST(FlxGrid, RowDrags) {
    struct {
        const char* what;
        int releaseRow;  // 0: outside every row
        int dropRow;
    } cases[] = {{"on a row", 4, 3}, {"outside all rows", 0, -1}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f(1);
        f.g.SetAllowDrag(1);
        // An earlier drag left its target behind.
        f.g.dropRow = 2;
        f.host.Take();
        CPoint from = f.At(1, 0);
        UiInput::Mouse(&f.g, MouseAction::Press, from);
        // Below the last row the list is empty.
        CPoint blank = f.At(4, 0);
        blank.y += 60;
        CPoint to = c.releaseRow ? f.At(c.releaseRow, 1) : blank;
        // The first move beyond the drag distance begins the drag; the next ones mark the target.
        UiInput::Mouse(&f.g, MouseAction::Move, CPoint(from.x + 12, from.y), MK_LBUTTON);
        EXPECT_EQ(1, f.g.dragging);
        EXPECT_TRUE(CImageList::IsDragShown());
        UiInput::Mouse(&f.g, MouseAction::Move, to, MK_LBUTTON);
        EXPECT_EQ(std::vector<UINT>{0}, f.g.GetDraggedRows());
        UiInput::Mouse(&f.g, MouseAction::Release, to);
        EXPECT_EQ(std::vector<UINT>{1251}, f.host.Take());
        EXPECT_EQ(c.dropRow, f.g.GetDropRow());
        EXPECT_EQ(0, f.g.dragging);
        EXPECT_FALSE(CImageList::IsDragging());
        EXPECT_NE(0u, f.g.GetStyle() & LVS_SINGLESEL);
    }
}

TEST(FlxGrid, DragImageCoversTheSelectedRows) {
    Fixture f(1);
    UiInput::Mouse(&f.g, MouseAction::Click, f.At(2, 0));
    CRect row;
    ASSERT_TRUE(f.g.GetItemRect(1, &row, LVIR_BOUNDS));
    CPoint offset;
    std::unique_ptr<CImageList> image(f.g.CreateDragImage(CPoint(row.left + 30, row.top + 4), offset));
    ASSERT_TRUE(image);
    EXPECT_EQ(1, image->GetImageCount());
    EXPECT_EQ(CSize(row.Width(), row.Height()), image->GetImageSize());
    EXPECT_EQ(CPoint(30, 4), offset);
    // The drag image follows the cursor with that offset.
    image->BeginDrag(0, offset);
    CImageList::DragEnter(nullptr, CPoint(200, 100));
    EXPECT_EQ(CPoint(170, 96), CImageList::GetDragTopLeft());
    CImageList::EndDrag();
    // Nothing selected: no image.
    f.g.SetItemState(1, 0, LVIS_SELECTED);
    EXPECT_EQ(nullptr, f.g.CreateDragImage(CPoint(0, 0), offset));
}

TEST(FlxGrid, TimerScrollsWhileDragging) {
    Fixture f(1, 30);
    f.g.SetAllowDrag(1);
    CPoint from = f.At(1, 0);
    UiInput::Mouse(&f.g, MouseAction::Press, from);
    UiInput::Mouse(&f.g, MouseAction::Move, CPoint(from.x + 12, from.y), MK_LBUTTON);
    UiInput::Mouse(&f.g, MouseAction::Move, f.At(2, 0), MK_LBUTTON);
    EXPECT_EQ(1, f.g.GetDropRow());
    CRect client;
    f.g.GetClientRect(&client);
    UiInput::Mouse(&f.g, MouseAction::Move, CPoint(from.x, client.bottom + 5), MK_LBUTTON);
    ASSERT_TRUE(UiInput::HasTimer(&f.g, 1));
    EXPECT_EQ(1, UiInput::FireTimers(&f.g));
    EXPECT_EQ(1, UiInput::FireTimers(&f.g));
    EXPECT_EQ(3, f.g.GetDropRow());
    UiInput::Mouse(&f.g, MouseAction::Release, CPoint(from.x, client.bottom + 5));
    EXPECT_FALSE(UiInput::HasTimer(&f.g, 1));
    EXPECT_EQ(3, f.g.GetDropRow());
    // Moves without a drag stop nothing that runs.
    UiInput::Mouse(&f.g, MouseAction::Move, f.At(2, 0));
    EXPECT_FALSE(UiInput::HasTimer(&f.g, 1));
}

TEST(FlxGrid, Screenshot) {
    Fixture f(1, 6);
    UiInput::Mouse(&f.g, MouseAction::Click, f.At(2, 0));
    f.g.SetRow(3), f.g.SetCol(1);
    f.g.SetCellForeColor(RGB(255, 0, 0));
    f.g.SetRow(4), f.g.SetCol(2);
    f.g.SetCellBackColor(RGB(255, 255, 153));
    f.g.Invalidate();
    CUiDriver::Pump();
    EXPECT_TRUE(CUiDriver::SaveWindowImage(&f.host, ScreenshotPath("flxgrid.png")));
}

TEST(FlxGrid, CheckBoxesComeFromTheStateBitmap) {
    Fixture f(1);
    f.g.SetCheckBoxes(1);
    CBitmap boxes;
    ASSERT_TRUE(boxes.LoadBitmap(IDB_STATE_IMAGES));
    CRect row;
    ASSERT_TRUE(f.g.GetItemRect(1, &row, LVIR_BOUNDS));
    // A click on the box ticks it; image 1 (empty) and image 2 (ticked) are drawn over the row's corner.
    for (int checked : {0, 1}) {
        SCOPED_TRACE(checked);
        if (checked) UiInput::Mouse(&f.g, MouseAction::Click, CPoint(row.left + 6, row.top + 6));
        EXPECT_EQ((UINT)checked, f.g.GetRowChecked(2));
        f.g.Invalidate();
        int differing = 0, drawn = 0;
        for (int y = 0; y < 16 && y < row.Height(); ++y)
            for (int x = 0; x < 16; ++x) {
                COLORREF want = boxes.GetPixel(16 * (checked ? 2 : 1) + x, y);
                if (want == kStateImagesMask) continue;
                ++drawn;
                differing += want != CUiDriver::WindowPixel(&f.g, row.left + x, row.top + y);
            }
        EXPECT_GT(drawn, 100);
        EXPECT_EQ(0, differing);
    }
}

// Rows are at least the grid font size setting plus 5 pixels high, whatever the setting; the last
// column can be made to fill a width.
TEST(FlxGrid, RowsFollowTheGridFontSettingAndTheLastColumnFills) {
    const int saved = AppServices().gridPoint;
    for (int point : {12, 30}) {
        AppServices().gridPoint = point;
        Fixture f(1, 2);
        CRect row;
        ASSERT_TRUE(f.g.GetItemRect(0, &row, LVIR_BOUNDS));
        EXPECT_GE(row.Height(), point + 5) << point;
        EXPECT_EQ(GridRowHeight(), point + 5);
    }
    AppServices().gridPoint = saved;

    Fixture f(1, 2);
    f.g.FitLastColumn(500);
    EXPECT_EQ(f.g.GetColumnWidth(2), 500 - 2400 / 15 - 1500 / 15);
    EXPECT_EQ(f.g.colWidths[2], (UINT)(500 - 260) * 15);
    // Too narrow to leave the last column anything: it keeps its width.
    f.g.FitLastColumn(200, 1000);
    EXPECT_EQ(f.g.GetColumnWidth(2), 240);
}

// A column narrower than its texts takes what the last, filling column can spare above its minimum
// and its own texts; an ellipsis stays only where that room runs out.
TEST(FlxGrid, ColumnsWidenToTheirTextsBeforeTheLastColumnFills) {
    struct Case {
        const char* what;
        int width, minTwips;
        bool nameFits;
    } cases[] = {
        {"room enough", 500, 1000, true},
        {"the last column keeps its minimum", 40 + 100 + 67 + 10, 1000, false},
        {"no room at all", 200, 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f(1, 2);
        f.g.SetColWidth(0, 600);  // 40 pixels: "アコム株式会社" is cut
        ASSERT_FALSE(f.g.CellFits(1, 0));
        f.g.FitLastColumn(c.width, c.minTwips);
        EXPECT_EQ(c.nameFits, f.g.CellFits(1, 0));
        EXPECT_EQ(f.g.GetColumnWidth(1), 100);  // the amounts fit as they are
        const int sum = f.g.GetColumnWidth(0) + f.g.GetColumnWidth(1) + f.g.GetColumnWidth(2);
        if (c.width >= 40 + 100 + 67) {
            EXPECT_EQ(sum, c.width);
            EXPECT_GE(f.g.GetColumnWidth(2), 67);
        } else {
            EXPECT_EQ(f.g.GetColumnWidth(0), 40);
        }
    }
}

// A grid wider than its window scrolls sideways with its header: after the scroll each cell is
// painted under its own header section, also where only the uncovered strip is repainted.
TEST(FlxGrid, BodyScrollsSidewaysWithTheHeader) {
    Fixture f(1, 3);
    f.g.SetColWidth(2, 9000);
    const COLORREF marks[3] = {RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 160, 0)};
    for (int c = 0; c < 3; ++c) {
        f.g.SetRow(2), f.g.SetCol(c);
        f.g.SetCellBackColor(marks[c]);
    }
    f.host.ShowWindow(SW_SHOW);
    f.g.Invalidate();
    CUiDriver::Pump();
    for (int step : {0, 120, 60}) {
        f.g.Scroll(CSize(step, 0));
        CUiDriver::Pump();
        for (int c = 0; c < 3; ++c) {
            CRect cell;
            ASSERT_TRUE(f.g.GetSubItemRect(1, c, LVIR_BOUNDS, cell));
            CRect client;
            f.g.GetClientRect(&client);
            const int x = std::max(cell.left, 0) + 3;
            if (x >= std::min(cell.right, client.right) - 3) continue;  // scrolled out of sight
            EXPECT_EQ(CUiDriver::WindowPixel(&f.g, x, cell.top + 2), marks[c]) << "after " << step << ", column " << c;
        }
    }
}

// A right-aligned amount too wide for its column is never cut on its left: an overpayment and a
// debt of the same size do not look alike, in the grid's cells of any alignment.
TEST(FlxGrid, ATooWideAmountShowsItsStart) {
    for (int align : {7, 4, 1}) {
        Fixture f(1, 2);
        f.g.SetColWidth(1, 60 * 15);
        const char* amounts[2] = {"-1,046,795", "1,046,795"};
        for (int r : {1, 2}) {
            f.g.SetRow(r), f.g.SetCol(1);
            f.g.SetCellAlignment(align);
            f.g.SetText(amounts[r - 1]);
        }
        f.host.ShowWindow(SW_SHOW);
        f.g.Invalidate();
        CUiDriver::Pump();
        CRect minus, plain;
        ASSERT_TRUE(f.g.GetSubItemRect(0, 1, LVIR_BOUNDS, minus));
        ASSERT_TRUE(f.g.GetSubItemRect(1, 1, LVIR_BOUNDS, plain));
        EXPECT_FALSE(f.g.CellFits(1, 1));
        int differing = 0;
        for (int y = 2; y < minus.Height() - 2; ++y)
            for (int x = 1; x < minus.Width() - 1; ++x)
                differing += CUiDriver::WindowPixel(&f.g, minus.left + x, minus.top + y) !=
                             CUiDriver::WindowPixel(&f.g, plain.left + x, plain.top + y);
        EXPECT_GT(differing, 0) << "alignment " << align;
    }
}

// A grid shows its rows and header in the grid font, the font its columns are fitted in: a column
// fitted to its content cuts none of it, as the walk over a page measures it, in the first column
// (no frame of its own on the left) as in the others.
TEST(FlxGrid, ColumnsFittedToTheirContentShowItWhole) {
    Fixture f(1, 2);
    const char* texts[2][3] = {{"10(令和10年 2月)", "令和8年2月2日午前11時40分", "債務整理の報酬(2026-9)"},
                               {"00000001,00000002", "1,046,795", "平成12年4月10日"}};
    for (int c = 0; c < 3; ++c) f.g.SetColWidth(c, 600);
    for (int r : {1, 2})
        for (int c = 0; c < 3; ++c) {
            f.g.SetRow(r), f.g.SetCol(c);
            f.g.SetText(texts[r - 1][c]);
        }
    f.g.FitColumnsToContent();
    f.host.ShowWindow(SW_SHOW);
    CUiDriver::Pump();
    for (int r : {1, 2})
        for (int c = 0; c < 3; ++c) EXPECT_TRUE(f.g.CellFits(r, c)) << r << "," << c;
    const RECT screen{0, 0, 1920, 1040};
    for (const CLayoutFault& fault : DialogWalk::WalkWindow(&f.host, screen))
        EXPECT_NE(fault.control, 1075) << fault.fault;
}

namespace {

// The grid's one selection: the row a command reads (selRow) is the one row the list selects and
// focuses, and in cell mode the one cell marked.
void ExpectOneSelectedRow(CFlxGrid& g) {
    CUiDriver::Pump();
    std::vector<int> selected;
    for (int i = g.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = g.GetNextItem(i, LVNI_SELECTED)) selected.push_back(i);
    EXPECT_EQ(std::vector<int>{g.GetSelRow() - 1}, selected) << "the list selects the selected row alone";
    EXPECT_EQ(g.GetSelRow() - 1, g.GetNextItem(-1, LVNI_FOCUSED));
    if (g.selectionMode != 0) return;
    std::vector<std::pair<int, int>> marked;
    for (int r = 1; r < g.rows; ++r)
        for (int c = 0; c < g.cols; ++c) {
            g.SetRow(r), g.SetCol(c);
            if (g.GetCell()->selected) marked.push_back({r, c});
        }
    EXPECT_EQ((std::vector<std::pair<int, int>>{{g.GetSelRow(), g.GetSelCol()}}), marked) << "one cell highlighted";
}

}  // namespace

// Every key a grid takes, in cell and in row mode, from a click on (3, 1) of 30 rows: the selected
// row moves where the key says and stays the one row highlighted; keys that move nothing leave it.
TEST(FlxGrid, EveryKeyMovesTheOneSelectedRow) {
    struct Key {
        UINT key, flags;
    };
    struct Case {
        const char* what;
        std::vector<Key> keys;
        int selRow;  // -1: a page below the clicked row
    } cases[] = {
        {"Home", {{VK_HOME, 0}}, 1},
        {"End", {{VK_END, 0}}, 30},
        {"Ctrl+Home", {{VK_END, 0}, {VK_HOME, MK_CONTROL}}, 1},
        {"Ctrl+End", {{VK_END, MK_CONTROL}}, 30},
        {"End, then up", {{VK_END, 0}, {VK_UP, 0}}, 29},
        {"Page Down", {{VK_NEXT, 0}}, -1},
        {"Page Down, then Page Up", {{VK_NEXT, 0}, {VK_PRIOR, 0}}, 3},
        {"Page Up stops at the first row", {{VK_PRIOR, 0}, {VK_PRIOR, 0}}, 1},
        {"Page Down stops at the last row", {{VK_NEXT, 0}, {VK_NEXT, 0}, {VK_NEXT, 0}, {VK_NEXT, 0}}, 30},
        {"Tab leaves the grid as it is", {{VK_TAB, 0}}, 3},
        {"Space, Enter and Delete leave it",
         {{VK_SPACE, 0}, {VK_RETURN, 0}, {VK_DELETE, 0}, {VK_SPACE, MK_CONTROL}},
         3},
    };
    for (int mode : {0, 1}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ": " << c.what);
            Fixture f(mode, 30);
            UiInput::Mouse(&f.g, MouseAction::Click, f.At(3, 1));
            ExpectOneSelectedRow(f.g);
            const int page = std::max(1, f.g.GetCountPerPage() - 1);
            ASSERT_GT(page, 2);
            for (const Key& k : c.keys) {
                UiInput::Key(&f.g, k.key, k.flags);
                ExpectOneSelectedRow(f.g);
            }
            EXPECT_EQ(c.selRow < 0 ? 3 + page : c.selRow, f.g.GetSelRow());
            EXPECT_EQ(1, f.g.GetSelCol());
        }
    }
}

// A typed letter goes to the next row whose first column starts with it, from the top again after
// the last; in column mode no key moves a row.
TEST(FlxGrid, TypedLettersAndColumnMode) {
    Fixture f(0, 30);
    for (int r : {5, 20}) {
        f.g.SetRow(r), f.g.SetCol(0);
        f.g.SetText(r == 5 ? "Abe" : "aoki");
    }
    UiInput::Mouse(&f.g, MouseAction::Click, f.At(3, 2));
    for (int expected : {5, 20, 5}) {
        UiInput::TypeChar(&f.g, 'a');
        ExpectOneSelectedRow(f.g);
        EXPECT_EQ(expected, f.g.GetSelRow());
        EXPECT_EQ(2, f.g.GetSelCol());
    }
    Fixture columns(2, 30);
    UiInput::Mouse(&columns.g, MouseAction::Click, columns.At(3, 1));
    for (UINT k : {VK_END, VK_NEXT, VK_HOME, VK_DOWN}) UiInput::Key(&columns.g, k);
    EXPECT_EQ(3, columns.g.GetSelRow());
    EXPECT_EQ(1, columns.g.GetSelCol());
}

// A right click outside the selection selects what it hit before the host's menu shows, so that the
// menu's commands act on the row shown highlighted; inside the selection it keeps the selection.
TEST(FlxGrid, ARightClickActsOnAHighlightedRow) {
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        Fixture f(mode, 6);
        UiInput::Mouse(&f.g, MouseAction::Click, f.At(2, 0));
        UiInput::Key(&f.g, VK_END);
        f.host.Take();
        UiInput::Mouse(&f.g, MouseAction::RightClick, f.At(4, 1));
        EXPECT_EQ(4, f.g.GetSelRow());
        ExpectOneSelectedRow(f.g);
        EXPECT_EQ(std::vector<UINT>{IDC_FLXGRID_RCLICK}, f.host.Take());
    }
    // Cells dragged over rows 1 to 3 stay selected under a right click on row 2.
    Fixture f(0, 6);
    UiInput::Mouse(&f.g, MouseAction::Press, f.At(1, 0));
    UiInput::Mouse(&f.g, MouseAction::Move, f.At(3, 1), MK_LBUTTON);
    UiInput::Mouse(&f.g, MouseAction::Release, f.At(3, 1));
    UiInput::Mouse(&f.g, MouseAction::RightClick, f.At(2, 1));
    EXPECT_EQ(2, f.g.GetSelRow());
    for (int r = 1; r <= 4; ++r) {
        f.g.SetRow(r), f.g.SetCol(0);
        EXPECT_EQ(r <= 3 ? 1 : 0, f.g.GetCell()->selected) << r;
    }
}

// The menu key and Shift+F10 ask the host for the menu a right click opens, on the row the keys
// chose (brought into view and shown highlighted), the menu placed below its selected cell; F10
// alone, or no row chosen, asks for none.
TEST(FlxGrid, TheMenuKeyAndShiftF10AskForTheMenuOfTheSelectedRow) {
    const struct {
        const char* what;
        int mode;
        UINT key, flags;
        bool chooseRow;
        bool menu;
    } keys[] = {
        {"menu key, rows", 1, VK_APPS, 0, true, true},
        {"Shift+F10, rows", 1, VK_F10, MK_SHIFT, true, true},
        {"menu key, cells", 0, VK_APPS, 0, true, true},
        {"Shift+F10, cells", 0, VK_F10, MK_SHIFT, true, true},
        {"F10 alone", 1, VK_F10, 0, true, false},
        {"no row chosen", 1, VK_APPS, 0, false, false},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.what);
        Fixture f(k.mode, 40);
        if (k.chooseRow) {
            UiInput::Mouse(&f.g, MouseAction::Click, f.At(2, 1));
            UiInput::Key(&f.g, VK_END);
            UiInput::Key(&f.g, VK_UP);
            ASSERT_EQ(39, f.g.GetSelRow());
            // The row chosen is scrolled out of view before the key.
            f.g.EnsureVisible(0, FALSE);
            CUiDriver::Pump();
        }
        f.host.Take();
        UiInput::Key(&f.g, k.key, k.flags);
        CUiDriver::Pump();
        if (!k.menu) {
            EXPECT_EQ(std::vector<UINT>{}, f.host.Take());
            continue;
        }
        EXPECT_EQ(std::vector<UINT>{IDC_FLXGRID_RCLICK}, f.host.Take());
        EXPECT_EQ(39, f.g.GetSelRow());
        ExpectOneSelectedRow(f.g);
        CRect cell, client;
        ASSERT_TRUE(f.g.GetSubItemRect(38, 1, LVIR_BOUNDS, cell));
        f.g.GetClientRect(&client);
        EXPECT_TRUE(cell.top >= client.top && cell.bottom <= client.bottom) << "the row is in view";
        EXPECT_EQ(CPoint(cell.left, cell.bottom), f.g.GetClickPoint());
    }
}

// A host that fills its grid again with fewer rows and columns than before (a list reloaded while
// its last cell was selected): every key and typed letter after it moves within the grid as it is
// now, and one row stays highlighted.
TEST(FlxGrid, KeysAfterTheHostShrankTheGrid) {
    for (int mode : {0, 1}) {
        for (UINT key : std::vector<UINT>{VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_HOME, VK_END, VK_PRIOR, VK_NEXT, (UINT)'a'}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", key " << key);
            Fixture f(mode, 8);
            UiInput::Mouse(&f.g, MouseAction::Click, f.At(8, 2));
            ASSERT_EQ(8, f.g.GetSelRow());
            ASSERT_EQ(2, f.g.GetSelCol());
            f.g.SetRows(4);
            f.g.SetCols(1);
            CUiDriver::Pump();
            if (key == 'a')
                UiInput::TypeChar(&f.g, 'a');
            else
                UiInput::Key(&f.g, key);
            CUiDriver::Pump();
            EXPECT_LT(f.g.GetSelCol(), 1);
            // A letter no name starts with moves nothing.
            if (key != VK_LEFT && key != VK_RIGHT && key != 'a') {
                EXPECT_GE(f.g.GetSelRow(), 1);
                EXPECT_LT(f.g.GetSelRow(), 4);
                ExpectOneSelectedRow(f.g);
            }
        }
    }
}

// In a grid whose rows are chosen by the list (many at once), a row's menu acts on the rows
// selected: opened by the keyboard as by the right button, on a row inside the selection it keeps
// the selection, and on the row chosen last when it is outside the selection (Ctrl+click took it
// out) that row becomes the selection first, so that no command reaches rows other than those
// shown with the menu.
TEST(FlxGrid, AMenuOfAGridOfManyRowsOpensOnARowOfTheSelection) {
    const struct {
        const char* what;
        bool takeOut;     // the row chosen last is out of the selection of rows 1 and 3
        UINT key, flags;  // none: a right click on the row
        std::vector<int> selection;
    } cases[] = {
        {"menu key inside the selection", false, VK_APPS, 0, {0, 2}},
        {"Shift+F10 inside the selection", false, VK_F10, MK_SHIFT, {0, 2}},
        {"right click inside the selection", false, 0, 0, {0, 2}},
        {"menu key on the row taken out", true, VK_APPS, 0, {2}},
        {"Shift+F10 on the row taken out", true, VK_F10, MK_SHIFT, {2}},
        {"right click on the row taken out", true, 0, 0, {2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f(1, 6);
        f.g.SetMultiSelect(1);
        UiInput::Mouse(&f.g, MouseAction::Click, f.At(3, 1));
        CUiDriver::Pump();
        ASSERT_EQ(3, f.g.GetSelRow());
        f.g.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        if (c.takeOut) f.g.SetItemState(2, 0, LVIS_SELECTED);
        CUiDriver::Pump();
        f.host.Take();
        if (c.key)
            UiInput::Key(&f.g, c.key, c.flags);
        else
            UiInput::Mouse(&f.g, MouseAction::RightClick, f.At(3, 1));
        CUiDriver::Pump();
        EXPECT_EQ(std::vector<UINT>{IDC_FLXGRID_RCLICK}, f.host.Take());
        EXPECT_EQ(3, f.g.GetSelRow());
        std::vector<int> selected;
        for (int i = f.g.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = f.g.GetNextItem(i, LVNI_SELECTED)) selected.push_back(i);
        EXPECT_EQ(c.selection, selected);
    }
}
