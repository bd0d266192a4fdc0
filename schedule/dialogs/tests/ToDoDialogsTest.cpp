#include <gtest/gtest.h>

#include "schedule/dialogs/ToDoDialogs.h"
#include "testing/UiDriver.h"

TEST(ToDoDialogs, Confirmation) {
    Ui().OnDialog(417, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), CString("作業の確認"));
        EXPECT_EQ(d.Text(1001), CString("受任通知発送"));
        d.Click(IDCANCEL);
    });
    CKakuninDlg dlg;
    dlg.m_strTitle = "受任通知発送";
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}
