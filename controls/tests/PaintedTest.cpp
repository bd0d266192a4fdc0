// Painted controls: the slider by the mouse, the keypad display's click, pictures and colours.
#include <gtest/gtest.h>

#include <fstream>

#include "controls/PaintedControls.h"
#include "controls/tests/GuiTestSupport.h"
#include "testing/TempFolder.h"
#include "testing/UiInput.h"

namespace {

const UINT kPaintedHost = 30006;
const bool s_host = AfxRegisterDialogTemplate(CDialogTemplate(kPaintedHost, "予定の時間", 300, 120)
                                                  .LText(2001, "", 5, 5, 263, 24)
                                                  .EditText(2002, 5, 40, 40, 12)
                                                  .EditText(2003, 50, 40, 40, 12)
                                                  .LText(2004, "", 100, 40, 60, 20)
                                                  .LText(2005, "", 170, 40, 60, 40)
                                                  .ComboBox(2006, 5, 60, 60, 12)
                                                  .LText(2007, "", 240, 40, 50, 20));

class PaintedHost : public CRecordingHost {
public:
    PaintedHost() : CRecordingHost(kPaintedHost) { (void)s_host; }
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
    s.startEdit = host.GetDlgItem(2002);
    s.endEdit = host.GetDlgItem(2003);
    s.startTime = JapanMakeTime(2020, 3, 5, 10, 0, 0);
    s.endTime = JapanMakeTime(2020, 3, 5, 11, 0, 0);
    CRect client;
    s.GetClientRect(&client);
    const int W = client.Width();
    auto xOf = [W](int step) { return (step * (W - 10) + 480 + (W - 10) - 1) / 96; };  // inverse of the step rule
    // Outside the track: nothing.
    UiInput::Mouse(&s, MouseAction::Press, CPoint(3, 28));
    UiInput::Mouse(&s, MouseAction::Press, CPoint(100, 10));
    EXPECT_EQ(0, s.dragging);
    UiInput::Mouse(&s, MouseAction::Press, CPoint(xOf(40), 28));
    EXPECT_EQ(1, s.dragging);
    EXPECT_EQ(CString("10:00"), host.GetDlgItem(2002)->GetWindowText());
    UiInput::Mouse(&s, MouseAction::Move, CPoint(xOf(36), 28), MK_LBUTTON);
    EXPECT_EQ(CString(" 9:00"), FormatHourMinute(s.startTime));
    EXPECT_EQ(CString("11:00"), FormatHourMinute(s.endTime));
    UiInput::Mouse(&s, MouseAction::Move, CPoint(xOf(46), 28), MK_LBUTTON);
    UiInput::Mouse(&s, MouseAction::Release, CPoint(xOf(46), 28));
    EXPECT_EQ(0, s.dragging);
    EXPECT_EQ(CString("11:30"), host.GetDlgItem(2003)->GetWindowText());
}

TEST(PaintedControls, DisplayClickPictureAndColours) {
    PaintedHost host;
    host.Create(kPaintedHost);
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
    std::ofstream(tmp / "text.png") << "not a picture";
    EXPECT_FALSE(host.image.LoadPicture(tmp.Path("text.png")));
    CString shot = ScreenshotPath("flxgrid.png");
    if (host.image.LoadPicture(shot)) EXPECT_FALSE(host.image.picture.IsEmpty());

    host.colors.FillColors();
    host.colors.FillColors();
    ASSERT_EQ(21, host.colors.GetCount());
    EXPECT_EQ((DWORD_PTR)RGB(255, 255, 153), host.colors.GetItemData(0));
    host.status.text = "処理中";
    host.status.Invalidate();
    CUiDriver::Pump();
    EXPECT_TRUE(CUiDriver::SaveWindowImage(&host, ScreenshotPath("painted.png")));
}
