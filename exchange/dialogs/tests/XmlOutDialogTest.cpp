// Dialog 485 over an export of two debtors: its lines and bars as drawn, and 中止 taken between debtors.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/TickCountForTest.h"
#include "exchange/DebtorXml.h"
#include "exchange/dialogs/XmlOutDialog.h"
#include "gui/MiniFrame.h"
#include "model/Cust.h"
#include "testing/TempFolder.h"
#include "testing/UiDriver.h"
#include "testing/UiInput.h"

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

    // The dialog draws at its first report, then at most every kDrawEveryMs: the test's tick count
    // moves only where the test moves it. What the clerk sees is what the controls hold.
    uint64_t tick = 1000;
    SystemClock::SetTickCountForTest([&tick] { return tick; });
    struct RealTicksAgain {
        ~RealTicksAgain() { SystemClock::SetTickCountForTest({}); }
    } realTicksAgain;
    struct Shown {
        CString debtor, section;
        int debtorPos = -1, sectionPos = -1;
    };
    auto shown = [dlg] {
        return Shown{dlg->GetDlgItem(CXMLOut::IDC_DEBTOR)->GetWindowText(),
                     dlg->GetDlgItem(CXMLOut::IDC_SECTION)->GetWindowText(), dlg->m_debtorProgress.GetPos(),
                     dlg->m_sectionProgress.GetPos()};
    };

    // The progress of the first debtor as the user sees it, then 中止 pressed while it is written.
    struct Recording : CXmlOutProgress {
        using CXmlOutProgress::CXmlOutProgress;
        CXMLOut* dlg = nullptr;
        uint64_t* tick = nullptr;
        std::function<Shown()> shown;
        bool shot = false;
        bool afterShot = false;
        CString lastDebtor, lastSection;
        int lastDebtorPos = -1, lastSectionPos = -1;
        void DebtorNamed(const CString& name, int index, int count) override {
            CXmlOutProgress::DebtorNamed(name, index, count);
            lastDebtor = XmlDebtorLineText(name);
            lastDebtorPos = index;
        }
        void Section(const CString& text, int position) override {
            if (position == 700 && !shot) *tick += CXMLOut::kDrawEveryMs;  // the dialog draws at this report
            CXmlOutProgress::Section(text, position);
            lastSection = text;
            lastSectionPos = position;
            const Shown now = shown();
            if (position == 700 && !shot) {
                shot = true;
                EXPECT_EQ(now.debtor, CString("'山田　太郎'のデータを出力します"));
                EXPECT_EQ(now.section, CString("破産関係のデータを出力中です"));
                EXPECT_EQ(now.sectionPos, 700);
                EXPECT_EQ(now.debtorPos, 0);
                CUiDriver::SaveWindowImage(dlg, CUiDriver::ScreenshotPath("xmlout.png"));
                dlg->PostMessage(WM_COMMAND, IDCANCEL);
            } else if (shot && !afterShot) {
                // A report before the next drawing is not shown: the dialog still shows the one it drew.
                afterShot = true;
                EXPECT_NE(text, CString("破産関係のデータを出力中です"));
                EXPECT_EQ(now.section, CString("破産関係のデータを出力中です"));
                EXPECT_EQ(now.sectionPos, 700);
            }
        }
    };

    TempFolder dir;
    XmlExportResult result;
    CString lastDebtor, lastSection;
    int lastDebtorPos = -1, lastSectionPos = -1;
    {
        Recording progress(*dlg);
        progress.dlg = dlg;
        progress.tick = &tick;
        progress.shown = shown;
        XmlWriter w;
        result = WriteXmlExportFile((dir / "all.xml").c_str(), cases, w, &progress, [](int) { return nullptr; });
        EXPECT_TRUE(progress.shot);
        EXPECT_TRUE(progress.afterShot);
        lastDebtor = progress.lastDebtor;
        lastSection = progress.lastSection;
        lastDebtorPos = progress.lastDebtorPos;
        lastSectionPos = progress.lastSectionPos;
    }
    // The export's end shows the last report.
    const Shown atEnd = shown();
    EXPECT_EQ(atEnd.debtor, lastDebtor);
    EXPECT_EQ(atEnd.section, lastSection);
    EXPECT_EQ(atEnd.debtorPos, lastDebtorPos);
    EXPECT_EQ(atEnd.sectionPos, lastSectionPos);
    EXPECT_EQ(dlg->m_bCancel, 1);
    EXPECT_TRUE(dlg->IsWindowVisible());  // 中止 leaves the dialog open until the export ends
    // Stopped after the first debtor: no file of a part of them.
    EXPECT_EQ(result.outcome, XmlExportResult::stopped);
    EXPECT_EQ(result.done, 1);
    EXPECT_FALSE(std::ifstream(dir / "all.xml").good());
    dlg->DestroyWindow();  // deletes the object
    CUiDriver::Pump();
}

// A debtor is reported by name: the dialog shows the debtor's line when it draws, a line reported
// whole as it stands, and the last report at the export's end.
TEST(XmlOut, ShowsADebtorsLineWhenItDraws) {
    auto* dlg = new CXMLOut(nullptr);
    ASSERT_TRUE(dlg->Create());
    uint64_t tick = 3000;
    SystemClock::SetTickCountForTest([&tick] { return tick; });
    struct RealTicksAgain {
        ~RealTicksAgain() { SystemClock::SetTickCountForTest({}); }
    } realTicksAgain;
    auto debtor = [dlg] { return dlg->GetDlgItem(CXMLOut::IDC_DEBTOR)->GetWindowText(); };
    {
        CXmlOutProgress progress(*dlg);
        progress.DebtorNamed("山田　太郎", 0, 3);  // the first report draws at once
        EXPECT_EQ(debtor(), CString("'山田　太郎'のデータを出力します"));
        EXPECT_EQ(dlg->m_debtorProgress.GetPos(), 0);
        progress.DebtorNamed("鈴木　花子", 1, 3);  // not drawn yet
        EXPECT_EQ(debtor(), CString("'山田　太郎'のデータを出力します"));
        tick += CXMLOut::kDrawEveryMs;
        progress.Debtor("一行", 1, 3);
        EXPECT_EQ(debtor(), CString("一行"));
        tick += CXMLOut::kDrawEveryMs;
        progress.DebtorNamed("佐藤　次郎", 2, 3);
        EXPECT_EQ(debtor(), CString("'佐藤　次郎'のデータを出力します"));
        EXPECT_EQ(dlg->m_strDebtor, CString("'佐藤　次郎'のデータを出力します"));
        EXPECT_EQ(dlg->m_debtorProgress.GetPos(), 2);
        progress.DebtorNamed("田中　三郎", 2, 3);
    }
    EXPECT_EQ(debtor(), CString("'田中　三郎'のデータを出力します"));
    dlg->DestroyWindow();  // deletes the object
    CUiDriver::Pump();
}

// A claim's part is reported by its creditor's name: the dialog shows the claim's line when it draws,
// and a report after it and before the next drawing is the one the clerk sees next.
TEST(XmlOut, ShowsAClaimsLineWhenItDraws) {
    auto* dlg = new CXMLOut(nullptr);
    ASSERT_TRUE(dlg->Create());
    uint64_t tick = 5000;
    SystemClock::SetTickCountForTest([&tick] { return tick; });
    struct RealTicksAgain {
        ~RealTicksAgain() { SystemClock::SetTickCountForTest({}); }
    } realTicksAgain;
    auto section = [dlg] { return dlg->GetDlgItem(CXMLOut::IDC_SECTION)->GetWindowText(); };
    {
        CXmlOutProgress progress(*dlg);
        progress.ClaimSection("アコム", 100);  // the first report draws at once
        EXPECT_EQ(section(), CString("共通処理の債権者（アコム)の情報を出力中です"));
        EXPECT_EQ(dlg->m_sectionProgress.GetPos(), 100);
        progress.ClaimSection("プロミス", 180);  // not drawn yet
        EXPECT_EQ(section(), CString("共通処理の債権者（アコム)の情報を出力中です"));
        progress.Section("共通処理の家計の状況を出力中です", 550);
        tick += CXMLOut::kDrawEveryMs;
        progress.ClaimSection("レイク", 260);
        EXPECT_EQ(section(), CString("共通処理の債権者（レイク)の情報を出力中です"));
        EXPECT_EQ(dlg->m_strSection, CString("共通処理の債権者（レイク)の情報を出力中です"));
        EXPECT_EQ(dlg->m_sectionProgress.GetPos(), 260);
        progress.ClaimSection("アイフル", 300);
        progress.Section("報酬計算のデータを出力中です", 600);
    }
    // The export's end shows the last report.
    EXPECT_EQ(section(), CString("報酬計算のデータを出力中です"));
    EXPECT_EQ(dlg->m_sectionProgress.GetPos(), 600);
    {
        CXmlOutProgress progress(*dlg);
        tick += CXMLOut::kDrawEveryMs;
        progress.Section("共通処理の債権者一覧を出力中です", 100);
        progress.ClaimSection("ＳＭＢＣ", 400);
    }
    EXPECT_EQ(section(), CString("共通処理の債権者（ＳＭＢＣ)の情報を出力中です"));
    dlg->DestroyWindow();  // deletes the object
    CUiDriver::Pump();
}

// The export asks after every debtor whether 中止 was pressed; the click waiting in the queue is taken
// at the first question, and later within kPumpEveryMs of the question before.
TEST(XmlOut, TakesAClickOnCancelWithinThePumpInterval) {
    auto* dlg = new CXMLOut(nullptr);
    ASSERT_TRUE(dlg->Create());
    uint64_t tick = 7000;
    SystemClock::SetTickCountForTest([&tick] { return tick; });
    struct RealTicksAgain {
        ~RealTicksAgain() { SystemClock::SetTickCountForTest({}); }
    } realTicksAgain;
    {
        CXmlOutProgress progress(*dlg);
        dlg->PostMessage(WM_COMMAND, IDCANCEL);
        EXPECT_TRUE(progress.CancelRequested());
    }
    dlg->m_bCancel = 0;
    {
        CXmlOutProgress progress(*dlg);
        EXPECT_FALSE(progress.CancelRequested());
        dlg->PostMessage(WM_COMMAND, IDCANCEL);
        tick += CXmlOutProgress::kPumpEveryMs;
        EXPECT_TRUE(progress.CancelRequested());
    }
    dlg->DestroyWindow();  // deletes the object
    CUiDriver::Pump();
}

// 中止, the close box or the system menu's 閉じる, reached while the third of eight debtors is written
// (between two looks at the queue, each debtor taking 8 ms): the export stops after the debtor at
// whose end the next look falls, and the earlier file stays as it was. Esc is 中止 too.
TEST(XmlOut, AClickBetweenTwoLooksAtTheQueueStopsTheExportAtTheNextLook) {
    uint64_t tick = 9000;
    SystemClock::SetTickCountForTest([&tick] { return tick; });
    struct RealTicksAgain {
        ~RealTicksAgain() { SystemClock::SetTickCountForTest({}); }
    } realTicksAgain;
    std::vector<std::unique_ptr<CCust>> owned;
    CCustPtrArray cases;
    for (int i = 0; i < 8; ++i) {
        owned.push_back(std::make_unique<CCust>());
        owned.back()->ID = 0x20 + i;
        owned.back()->Name = CString::Printf("債務者%d", i);
        cases.Add(owned.back().get());
    }
    const struct {
        const char* what;
        std::function<void(CXMLOut*)> stop;
        int done;
    } stops[] = {
        {"中止", [](CXMLOut* dlg) { dlg->PostMessage(WM_COMMAND, IDCANCEL); }, 4},
        {"the close box", [](CXMLOut* dlg) { dlg->PostMessage(WM_CLOSE); }, 4},
        {"the system menu's 閉じる", [](CXMLOut* dlg) { dlg->PostMessage(WM_SYSCOMMAND, SC_CLOSE); }, 4},
        // Pressed while the dialog is handed the key at once: the look after that debtor stops.
        {"Esc", [](CXMLOut* dlg) { UiInput::Key(dlg->GetDlgItem(IDCANCEL), VK_ESCAPE); }, 3},
    };
    for (const auto& s : stops) {
        SCOPED_TRACE(s.what);
        auto* dlg = new CXMLOut(nullptr);
        ASSERT_TRUE(dlg->Create());
        struct Timed : CXmlOutProgress {
            using CXmlOutProgress::CXmlOutProgress;
            uint64_t* tick = nullptr;
            std::function<void()> stop;
            void DebtorNamed(const CString& name, int index, int count) override {
                *tick += 8;
                if (index == 2) stop();
                CXmlOutProgress::DebtorNamed(name, index, count);
            }
        };
        TempFolder dir;
        const std::string path = dir / "all.xml";
        std::ofstream(path, std::ios::binary) << "earlier";
        XmlExportResult result;
        {
            Timed progress(*dlg);
            progress.tick = &tick;
            progress.stop = [&s, dlg] { s.stop(dlg); };
            XmlWriter w;
            result = WriteXmlExportFile(path.c_str(), cases, w, &progress, [](int) { return nullptr; });
        }
        // Looks after the first debtor (at 8 ms) and after the fourth (at 32 ms).
        EXPECT_EQ(result.outcome, XmlExportResult::stopped);
        EXPECT_EQ(result.done, s.done);
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "earlier");
        EXPECT_TRUE(dlg->IsWindowVisible());
        dlg->DestroyWindow();  // deletes the object
        CUiDriver::Pump();
    }
}
