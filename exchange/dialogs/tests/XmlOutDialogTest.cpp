// Dialog 485 over an export of two debtors: its lines and bars, and 中止 taken between debtors.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "exchange/dialogs/XmlOutDialog.h"
#include "model/Cust.h"
#include "testing/TempFolder.h"
#include "testing/UiDriver.h"

TEST(XmlOut, ShowsTheDebtorAndThePartAndStopsAfterTheDebtorOnCancel) {
    auto* dlg = new CXMLOut(nullptr);
    ASSERT_TRUE(dlg->Create());
    EXPECT_EQ(dlg->GetWindowText(), "債務者データをXML形式で出力");
    EXPECT_EQ(dlg->GetDlgItem(IDCANCEL)->GetWindowText(), "中止");

    CCust a, b;
    a.ID = 0x10;
    a.Name = "山田　太郎";
    b.ID = 0x11;
    b.Name = "鈴木　花子";
    CCustPtrArray cases;
    cases.Add(&a);
    cases.Add(&b);

    // The progress of the first debtor as the user sees it, then 中止 pressed while it is written.
    struct Recording : CXmlOutProgress {
        using CXmlOutProgress::CXmlOutProgress;
        CXMLOut* dlg = nullptr;
        bool shot = false;
        void Section(const CString& text, int position) override {
            CXmlOutProgress::Section(text, position);
            if (position == 700 && !shot) {
                shot = true;
                EXPECT_EQ(dlg->GetDlgItem(CXMLOut::IDC_DEBTOR)->GetWindowText(), "'山田　太郎'のデータを出力します");
                EXPECT_EQ(dlg->GetDlgItem(CXMLOut::IDC_SECTION)->GetWindowText(), "破産関係のデータを出力中です");
                EXPECT_EQ(dlg->m_sectionProgress.GetPos(), 700);
                EXPECT_EQ(dlg->m_debtorProgress.GetPos(), 0);
                CUiDriver::SaveWindowImage(dlg, CUiDriver::ScreenshotPath("xmlout.png"));
                dlg->PostMessage(WM_COMMAND, IDCANCEL);
            }
        }
    } progress(*dlg);
    progress.dlg = dlg;

    TempFolder dir;
    XmlWriter w;
    const XmlExportResult result = WriteXmlExportFile((dir / "all.xml").c_str(), cases, w, &progress, [](int) { return nullptr; });
    EXPECT_TRUE(progress.shot);
    EXPECT_EQ(dlg->m_bCancel, 1);
    EXPECT_TRUE(dlg->IsWindowVisible());  // 中止 leaves the dialog open until the export ends
    // Stopped after the first debtor: no file of a part of them.
    EXPECT_EQ(result.outcome, XmlExportResult::stopped);
    EXPECT_EQ(result.done, 1);
    EXPECT_FALSE(std::ifstream(dir / "all.xml").good());
    dlg->DestroyWindow();  // deletes the object
    CUiDriver::Pump();
}
