// A group box is a frame only: the controls in it take the mouse even when the template declares
// the frame after them, and labels that share its id (-1) never stand in for it.
#include <gtest/gtest.h>

#include <cstdio>

#include "gui/Controls.h"
#include "gui/Dialog.h"
#include "testing/DialogWalk.h"
#include "testing/UiDriver.h"
#include "testing/UiInput.h"

namespace {

enum { IDD_FRAMED = 9061, IDC_NOTICE = 1001, IDC_CLAIM, IDC_DUE, IDC_ONE, IDC_TWO };

// As the document dialog has it: labels and the group box all -1, the frame declared last, over
// the buttons it frames.
const bool s_groupBoxTemplate = AfxRegisterDialogTemplate(CDialogTemplate(IDD_FRAMED, "書類作成", 200, 120)
                                                      .LText(-1, "提出期限", 7, 7, 40, 8)
                                                      .EditText(IDC_DUE, 50, 5, 60, 12)
                                                      .PushButton(IDC_NOTICE, "受任通知", 14, 34, 70, 14)
                                                      .PushButton(IDC_CLAIM, "債権調査票", 90, 34, 70, 14)
                                                      .RadioButton(IDC_ONE, "甲", 14, 54, 40, 10, WS_GROUP)
                                                      .RadioButton(IDC_TWO, "乙", 60, 54, 40, 10)
                                                      .LText(-1, "メモ", 14, 70, 40, 8)
                                                      .GroupBox(-1, "債権調査関係", 7, 22, 180, 64)
                                                      .PushButton(IDCANCEL, "閉じる", 140, 96, 50, 14));

class CFramedDlg : public CDialog {
public:
    CFramedDlg() : CDialog(IDD_FRAMED) { (void)s_groupBoxTemplate; }
    int notices = 0;

protected:
    void OnNotice() { ++notices; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CFramedDlg, CDialog)
    ON_BN_CLICKED(IDC_NOTICE, &CFramedDlg::OnNotice)
END_MESSAGE_MAP()

CPoint CentreOf(CDialog& dlg, int id) {
    CRect r;
    dlg.GetDlgItem(id)->GetWindowRect(&r);
    dlg.ScreenToClient(&r);
    return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

TEST(GroupBox, ControlsInsideAFrameDeclaredLastTakeTheMouse) {
    std::vector<CLayoutFault> faults = DialogWalk::HitTest(IDD_FRAMED);
    std::printf("%s", DialogWalk::FaultTable(faults).c_str());
    EXPECT_TRUE(faults.empty());

    CFramedDlg dlg;
    CUiDriver::Instance().OnDialog(IDD_FRAMED, [](CDialogDriver& d) {
        auto& framed = static_cast<CFramedDlg&>(d.Dialog());
        UiInput::Mouse(&framed, MouseAction::Click, CentreOf(framed, IDC_NOTICE));
        EXPECT_EQ(framed.notices, 1);
        // The radio buttons inside the frame keep their own group.
        UiInput::Mouse(&framed, MouseAction::Click, CentreOf(framed, IDC_TWO));
        EXPECT_TRUE(d.IsChecked(IDC_TWO));
        EXPECT_FALSE(d.IsChecked(IDC_ONE));
        d.End(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

}  // namespace
