// Painted controls: the slider by the mouse, the keypad display's click, pictures and colours.
#include <gtest/gtest.h>

#include <fstream>

#include "controls/Bitmaps.h"
#include "controls/ControlServices.h"
#include "controls/PaintedControls.h"
#include "controls/ProgressWnd.h"
#include "gui/WinApp.h"
#include "gui/WndExtras.h"
#include "controls/tests/GuiTestSupport.h"
#include "testing/TempFolder.h"
#include "testing/UiDriver.h"
#include "testing/UiInput.h"

namespace {

// Drives painted controls with simulated mouse input and checks their state, their window text and
// the pixels they draw. One registered dialog template supplies plain controls, and the host class
// ties control objects to them when the dialog is created, so a test calls Create before it uses
// those members. Commands from the controls collect in the host's list, which a test empties
// before an action and compares after it. Tests that set shared pointers or static hooks put them
// back before they end.
const UINT kPaintedHost = 30006;
// Runs while statics are initialized, ahead of the tests, so Create finds the template. The ids
// must match those in DoDataExchange; 2002 and 2003 stay plain edits that tests fetch with
// GetDlgItem.
const bool s_paintedHost = AfxRegisterDialogTemplate(CDialogTemplate(kPaintedHost, "予定の時間", 300, 120)
                                                  .LText(2001, "", 5, 5, 263, 24)
                                                  .EditText(2002, 5, 40, 40, 12)
                                                  .EditText(2003, 50, 40, 40, 12)
                                                  .LText(2004, "", 100, 40, 60, 20)
                                                  .LText(2005, "", 170, 40, 60, 40)
                                                  .ComboBox(2006, 5, 60, 60, 12, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED)
                                                  .LText(2007, "", 240, 40, 50, 20));

class PaintedHost : public CRecordingHost {
public:
    // Reading the flag only gives it a use; the template was registered when the flag was
    // initialized.
    PaintedHost() : CRecordingHost(kPaintedHost) { (void)s_paintedHost; }
    // Ties the members to the template's windows by id, so that plain static texts and a combo
    // take on the painting and mouse handling of the member's class.
    void DoDataExchange(CDataExchange* pDX) override {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, 2001, slider);
        DDX_Control(pDX, 2004, disp);
        DDX_Control(pDX, 2005, image);
        DDX_Control(pDX, 2006, colors);
        DDX_Control(pDX, 2007, status);
    }
    CTimeSlider slider;
    CNumDisp disp;
    CImageBox image;
    CComboColorPicker colors;
    CStatusBox status;
};

}  // namespace

TEST(TimeSlider, DraggedByTheMouse) {
    PaintedHost host;
    host.Create(kPaintedHost);
    CTimeSlider& s = host.slider;
    // The slider writes its times into these edits during a drag, so they are set before the first
    // press.
    s.startEdit = host.GetDlgItem(2002);
    s.endEdit = host.GetDlgItem(2003);
    s.startTime = JapanMakeTime(2020, 3, 5, 10, 0, 0);
    s.endTime = JapanMakeTime(2020, 3, 5, 11, 0, 0);
    CRect client;
    s.GetClientRect(&client);
    const int W = client.Width();
    // A day has 96 steps of a quarter hour, so step 40 is 10:00. The result is the last x at which
    // (x - 5) * 96 / (W - 10), rounded down, still equals the step: with W = 394, step 40 gives x
    // = 168, and 163 * 96 / 384 is 40.75.
    auto xOf = [W](int step) { return (step * (W - 10) + 480 + (W - 10) - 1) / 96; };  // inverse of the step rule
    // Outside the track: nothing.
    UiInput::Mouse(&s, MouseAction::Press, CPoint(3, 28));
    // The press before this one fell in the 5 pixel left margin; this one has a usable x but lies
    // above y 28, where the drags take place.
    UiInput::Mouse(&s, MouseAction::Press, CPoint(100, 10));
    EXPECT_EQ(0, s.dragging);
    UiInput::Mouse(&s, MouseAction::Press, CPoint(xOf(40), 28));
    EXPECT_EQ(1, s.dragging);
    EXPECT_EQ(CString("10:00"), host.GetDlgItem(2002)->GetWindowText());
    // The press at step 40 took hold of the 10:00 start, so this move changes the start and leaves
    // the end alone.
    UiInput::Mouse(&s, MouseAction::Move, CPoint(xOf(36), 28), MK_LBUTTON);
    EXPECT_EQ(CString(" 9:00"), FormatHourMinute(s.startTime));
    EXPECT_EQ(CString("11:00"), FormatHourMinute(s.endTime));
    // Step 46 is 11:30, beyond the 11:00 end, so the dragged time now shows up in the end edit.
    UiInput::Mouse(&s, MouseAction::Move, CPoint(xOf(46), 28), MK_LBUTTON);
    UiInput::Mouse(&s, MouseAction::Release, CPoint(xOf(46), 28));
    EXPECT_EQ(0, s.dragging);
    EXPECT_EQ(CString("11:30"), host.GetDlgItem(2003)->GetWindowText());
}

TEST(PaintedControls, DisplayClickPictureAndColours) {
    PaintedHost host;
    host.Create(kPaintedHost);
    // Drops commands recorded during creation, so the exact comparisons below see only those from
    // the clicks.
    host.Take();
    UiInput::Mouse(&host.disp, MouseAction::Click, CPoint(5, 5));
    EXPECT_EQ(std::vector<UINT>{}, host.Take());  // no owner: ignored
    host.disp.owner = &host;
    host.disp.text = "-1,234.5";
    UiInput::Mouse(&host.disp, MouseAction::Click, CPoint(5, 5));
    EXPECT_EQ(std::vector<UINT>{1340}, host.Take());
    EXPECT_EQ(1, host.disp.clicked);

    TempFolder tmp;
    EXPECT_FALSE(host.image.LoadPicture(tmp.Path("none.png")));
    EXPECT_FALSE(host.image.LoadPicture(tmp.Path()));  // a folder
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadPicture opens it.
    std::ofstream(tmp / "text.png") << "not a picture";
    EXPECT_FALSE(host.image.LoadPicture(tmp.Path("text.png")));
    // Without a picture the box shows a light face with a camera in the middle, not a grey cross.
    {
        CRect box;
        host.image.GetClientRect(&box);
        // A diagonal cross would pass through the quarter point, and an upright one through the
        // middle of the left side, so both samples must show the plain face.
        EXPECT_EQ(RGB(246, 246, 244), CUiDriver::WindowPixel(&host.image, box.Width() / 4, box.Height() / 4)) << "no cross";
        EXPECT_EQ(RGB(246, 246, 244), CUiDriver::WindowPixel(&host.image, 2, box.Height() / 2));
        EXPECT_NE(RGB(246, 246, 244), CUiDriver::WindowPixel(&host.image, box.Width() / 2, box.Height() / 2)) << "the camera";
    }
    // ScreenshotPath creates the folder but not the picture, so the check inside the if runs only
    // when an image of that name is already there.
    CString shot = ScreenshotPath("flxgrid.png");
    if (host.image.LoadPicture(shot)) {
        EXPECT_FALSE(host.image.picture.IsEmpty());
    }

    // Filling twice must still leave 21 entries, not 42.
    host.colors.FillColors();
    host.colors.FillColors();
    ASSERT_EQ(21, host.colors.GetCount());
    EXPECT_EQ((DWORD_PTR)RGB(255, 255, 153), host.colors.GetItemData(0));
    host.status.text = "処理中";
    // Assigning text only changes a member; the repaint is requested here and carried out by Pump
    // before the image is saved.
    host.status.Invalidate();
    CUiDriver::Pump();
    EXPECT_TRUE(CUiDriver::SaveWindowImage(&host, ScreenshotPath("painted.png")));
}

TEST(PaintedControls, ColourPickerFillsOnceAndDrawsSwatches) {
    PaintedHost host;
    host.Create(kPaintedHost);
    // Tied to the template's combo: the colours are there already, and a later fill adds nothing.
    EXPECT_EQ(21, host.colors.GetCount());
    host.colors.FillColors();
    EXPECT_EQ(21, host.colors.GetCount());
    EXPECT_EQ((DWORD_PTR)0x606060, host.colors.GetItemData(20));
    // A picker made with Create is filled as well, without DDX_Control. It is declared after the
    // host and so destroyed before its parent.
    CComboColorPicker made;
    ASSERT_TRUE(made.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 80, 20), &host, 2100));
    EXPECT_EQ(21, made.GetCount());

    struct Case {
        const char* what;
        int item;
        UINT action, state;
        // CLR_INVALID means the corner is not checked, as in the focus case, where the focus
        // rectangle may cover it.
        COLORREF edge;  // the pixel at the item's corner
    } cases[] = {
        {"whole item, no focus", 3, ODA_DRAWENTIRE, 0, 0xABCDEF},
        {"whole item with focus", 3, ODA_DRAWENTIRE, ODS_FOCUS, CLR_INVALID},
        {"no item", -1, ODA_DRAWENTIRE, 0, 0xABCDEF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr, 30, 20));
        // Two unusual colours make it visible whether DrawItem fills with the background colour
        // and puts both back afterwards.
        dc.SetBkColor(0xABCDEF);
        dc.SetTextColor(0x123456);
        DRAWITEMSTRUCT dis{};
        // For the case without an item, -1 becomes 0xFFFFFFFF, the id an owner-drawn combo
        // receives when nothing is selected.
        dis.itemID = (UINT)c.item;
        dis.itemAction = c.action;
        dis.itemState = c.state;
        dis.hDC = dc.GetSafeHdc();
        dis.rcItem = RECT{0, 0, 30, 20};
        // The guard keeps -1 from being used as an index into the colour table.
        dis.itemData = c.item >= 0 ? PickerColors()[(size_t)c.item] : 0;
        host.colors.DrawItem(&dis);
        if (c.edge != CLR_INVALID) {
            EXPECT_EQ(c.edge, dc.GetPixel(0, 0));
        }
        if (c.item >= 0) {
            EXPECT_EQ(0u, dc.GetPixel(2, 2)) << "black frame 2 pixels in";
            EXPECT_EQ(PickerColors()[(size_t)c.item], dc.GetPixel(15, 10));
        } else {
            EXPECT_EQ(0xABCDEFu, dc.GetPixel(15, 10));
        }
        // SetBkColor returns the previous colour, so setting 0 reads what DrawItem left behind;
        // SetTextColor works the same way.
        EXPECT_EQ(0xABCDEFu, dc.SetBkColor(0)) << "colours restored";
        EXPECT_EQ(0x123456u, dc.SetTextColor(0));
    }
    host.colors.SetCurSel(10);
    EXPECT_TRUE(CUiDriver::SaveWindowImage(&host, ScreenshotPath("colorpicker.png")));
}

TEST(PaintedControls, GripSitsInTheCornerAndResizesItsWindow) {
    PaintedHost host;
    host.Create(kPaintedHost);
    CGrippie grip;
    EXPECT_FALSE(grip.CreateGrip(nullptr));
    ASSERT_TRUE(grip.CreateGrip(&host));
    EXPECT_EQ(&host, grip.parentWnd);
    // Measures the grip in the host's client coordinates at each call, so one helper serves before
    // and after the resize.
    auto gripRect = [&] {
        CRect r;
        grip.GetWindowRect(&r);
        host.ScreenToClient(&r);
        return r;
    };
    CRect client;
    host.GetClientRect(&client);
    EXPECT_EQ(CRect(client.right - 11, client.bottom - 11, client.right, client.bottom), gripRect());
    EXPECT_EQ(IDC_SIZENWSE, AfxGetWindowCursor(&grip));
    UiInput::Mouse(&grip, MouseAction::Press, CPoint(5, 5));
    // From (5, 5) to (45, 25) is 40 right and 20 down, and the client area must grow by just that.
    // The release at the same point adds nothing.
    UiInput::Mouse(&grip, MouseAction::Move, CPoint(45, 25), MK_LBUTTON);
    UiInput::Mouse(&grip, MouseAction::Release, CPoint(45, 25));
    CRect grown;
    host.GetClientRect(&grown);
    EXPECT_EQ(CSize(client.Width() + 40, client.Height() + 20), grown.Size());
    // The grip must follow the corner, keeping its 11 by 11 size.
    EXPECT_EQ(CRect(grown.right - 11, grown.bottom - 11, grown.right, grown.bottom), gripRect());
}

TEST(PaintedControls, DisplayCopiesItsGlyphsFromTheBitmap) {
    PaintedHost host;
    host.Create(kPaintedHost);
    CBitmap glyphs;
    ASSERT_TRUE(glyphs.LoadBitmap(IDB_NUMDISP));
    CRect r;
    host.disp.GetClientRect(&r);
    // Glyphs are 18 pixels high and centred vertically in the display.
    const int top = (r.Height() - 18) / 2;
    for (int active : {0, 1}) {
        SCOPED_TRACE(active);
        host.disp.active = active;
        host.disp.text = "-1,234.5";
        // The bitmap holds two rows of glyphs: the active set starts at y 27, the inactive one at
        // y 3.
        const int row = active ? 27 : 3;
        // The last glyph "5" sits 2 pixels from the right edge; "," is 5 wide at 142.
        std::vector<int> xs = NumDispGlyphX(host.disp.text, r.right - 2);
        // Positions follow the characters of "-1,234.5": index 7 is "5", 2 is "," and 0 is "-".
        struct Cell {
            int x, srcX, width;
        } cells[] = {{xs[7], 51, 10}, {xs[2], 142, 5}, {xs[0], 121, 10}};
        // Mismatches are summed over 18 * (10 + 5 + 10) = 450 pixels, so a bad glyph gives one
        // failure with a count.
        int differing = 0;
        for (const Cell& c : cells)
            for (int dy = 0; dy < 18; ++dy)
                for (int dx = 0; dx < c.width; ++dx)
                    differing += glyphs.GetPixel(c.srcX + dx, row + dy) !=
                                 CUiDriver::WindowPixel(&host.disp, c.x + dx, top + dy);
        EXPECT_EQ(0, differing);
        // COLORREF keeps red in the low byte, so 0x008080 is dark yellow; the active display is
        // black.
        EXPECT_EQ(active ? 0u : 0x008080u, CUiDriver::WindowPixel(&host.disp, 3, top + 9)) << "the background";
    }
}

namespace {
// Stands in for the schedule and keeps the calls in order, so the test can compare the ids passed.
class FakeSchedule : public IScheduleSelection {
public:
    void SetSelection(int scheduleId, int dayCellId) override { calls.push_back({scheduleId, dayCellId}); }
    std::vector<std::pair<int, int>> calls;
};
}  // namespace

TEST(MyListBox, EntriesDrawnAndDoubleClicksAskForTheSchedule) {
    PaintedHost host;
    host.Create(kPaintedHost);
    CWinApp app("velto");
    app.m_pMainWnd = &host;
    FakeSchedule schedule;
    ControlServices().schedule = &schedule;
    CImageList times;
    ASSERT_TRUE(times.Create(5, 7, ILC_COLOR24, 11, 1));
    {
        // The inner block destroys the list while its host, image list and schedule still exist.
        CMyListBox list;
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS,
                                CRect(10, 10, 150, 90), &host, 3001));
        list.timeImages = &times;
        auto* meeting = new CMyListItem;
        meeting->text = "債権者面談";
        meeting->startTime = JapanMakeTime(2020, 3, 5, 10, 0, 0);
        meeting->endTime = JapanMakeTime(2020, 3, 5, 11, 30, 0);
        meeting->backColor = 0xCCFFCC;
        meeting->scheduleId = 17;
        auto* holiday = new CMyListItem;
        holiday->text = "休業日";
        holiday->allDay = 1;
        holiday->backColor = 0x99FFFF;
        holiday->scheduleId = 18;
        EXPECT_EQ(0, list.AddEntry(meeting));
        EXPECT_EQ(1, list.AddEntry(holiday));
        // The item data is the entry's index, not a pointer to it.
        EXPECT_EQ(1u, list.GetItemData(1));
        CRect row;
        ASSERT_EQ(0, list.GetItemRect(1, &row));
        EXPECT_EQ(16, row.Height());
        // Each row is painted in its entry's own colour.
        EXPECT_EQ(0x99FFFFu, CUiDriver::WindowPixel(&list, row.right - 4, row.top + 2));
        EXPECT_TRUE(CUiDriver::SaveWindowImage(&list, ScreenshotPath("daycell.png")));

        host.Take();
        list.SetCurSel(-1);
        // Two rows of 16 pixels end at y 32, so y 70 is blank space: with no selection the list
        // passes -1 and asks for a new schedule.
        UiInput::Mouse(&list, MouseAction::DoubleClick, CPoint(5, 70));
        list.SetCurSel(1);
        // On the second row it passes that entry's id, 18, and asks for an edit. In both calls
        // 3001 is the list's own control id.
        UiInput::Mouse(&list, MouseAction::DoubleClick, CPoint(row.left + 5, row.top + 5));
        EXPECT_EQ((std::vector<UINT>{ID_SCHEDULE_NEW, ID_SCHEDULE_EDIT}), host.Take());
        EXPECT_EQ((std::vector<std::pair<int, int>>{{-1, 3001}, {18, 3001}}), schedule.calls);
    }
    // Both pointers refer to locals of this test and would dangle once it returns.
    ControlServices().schedule = nullptr;
    app.m_pMainWnd = nullptr;
}

// Long work: its window shows once the work has lasted a moment, keeps its owner disabled, moves
// its bar, and 中止 stops the work; the owner takes input again when the work ends.
TEST(ProgressWindow, ShowsAfterAMomentAndStopsOnCancel) {
    PaintedHost owner;
    ASSERT_TRUE(owner.Create(kPaintedHost));
    const int showAfter = CProgressWnd::s_showAfterMs;
    // With no delay the window appears at the first step, so the test need not wait.
    CProgressWnd::s_showAfterMs = 0;
    int shownAt = -1;
    int step = 0;
    // The hook captures locals by reference, so it must be cleared before they go out of scope.
    CProgressWnd::s_onShownForTest = [&](CProgressWnd& w) {
        shownAt = step;
        EXPECT_EQ(w.GetDlgItem(CProgressWnd::IDC_TEXT)->GetWindowText(), CString("債務者のデータを読み込んでいます..."));
        EXPECT_EQ(w.GetDlgItem(IDCANCEL)->GetWindowText(), CString("中止"));
        EXPECT_FALSE(owner.IsWindowEnabled());
    };
    {
        CProgressWnd progress(&owner, "債務者のデータを読み込んでいます...", 10);
        for (step = 1; step <= 3; ++step) EXPECT_TRUE(progress.Step(step));
        // The counter is still 0 during construction, so 1 shows that the window appeared inside
        // the first Step call.
        EXPECT_EQ(shownAt, 1);
        EXPECT_EQ(static_cast<CProgressCtrl*>(progress.GetDlgItem(CProgressWnd::IDC_BAR))->GetPos(), 3);
        // The click is noticed by the next Step, which returns false to tell the caller to stop.
        static_cast<CButton*>(progress.GetDlgItem(IDCANCEL))->Click();
        EXPECT_FALSE(progress.Step(4));
        EXPECT_TRUE(progress.Cancelled());
    }
    // The owner is enabled again when the progress object leaves its scope, even after a cancel.
    EXPECT_TRUE(owner.IsWindowEnabled());
    CProgressWnd::s_onShownForTest = nullptr;
    CProgressWnd::s_showAfterMs = showAfter;
    owner.DestroyWindow();
}
