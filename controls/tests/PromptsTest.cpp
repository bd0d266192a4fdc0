// Prompt and progress dialogs through the UI test driver.
#include <gtest/gtest.h>

#include "controls/Prompts.h"
#include "controls/tests/GuiTestSupport.h"

// Runs prompts by registering a handler for the dialog's id and then calling DoModal. The handler
// works on the open dialog and ends it with a button or a double click; DoModal then returns, and
// the result is read from the dialog object. A handler must be registered before DoModal, and the
// loop registers one for each pass. The progress dialogs are modeless and are driven directly.
TEST(Prompts, InputBoxShowsItsPresetPrompt) {
    CInputBox box;
    box.valueText = "初期値";
    CUiDriver::Instance().OnDialog(CInputBox::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(CString("入力"), d.Caption());
        EXPECT_EQ(CString("質問を記述する"), d.Text(CInputBox::IDC_PROMPT));
        EXPECT_EQ(CString("初期値"), d.Text(CInputBox::IDC_VALUE));
        // Emptying the field must replace the preset, and OK accepts an empty answer.
        d.SetText(CInputBox::IDC_VALUE, "");
        d.Click(IDOK);
    });
    ASSERT_EQ(IDOK, box.DoModal());
    EXPECT_EQ(CString(), box.valueText);

    CInputNum num;
    num.promptText = "金額を入力してください";
    CUiDriver::Instance().OnDialog(CInputNum::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(CString("金額を入力してください"), d.Text(CInputBox::IDC_PROMPT));
        // The value is handled as text: "12a" is accepted and returned unchanged, so a caller
        // cannot assume that it is a number.
        d.SetText(CInputNum::IDC_VALUE, "12a");
        d.Click(IDOK);
    });
    ASSERT_EQ(IDOK, num.DoModal());
    EXPECT_EQ(CString("12a"), num.valueText);
}

TEST(Prompts, InputSelectListsTheChoicesAndTakesTypedText) {
    // An empty part between two bars keeps its row, a trailing bar adds none, and an empty string
    // gives an empty list.
    struct {
        const char* choices;
        std::vector<CString> rows;
    } cases[] = {{"甲|乙|丙", {"甲", "乙", "丙"}}, {"甲||丙", {"甲", "", "丙"}}, {"甲|", {"甲"}}, {"", {}}};
    for (auto& c : cases) {
        CInputSelect dlg;
        dlg.choicesText = c.choices;
        dlg.promptText = "選んでください";
        CUiDriver::Instance().OnDialog(CInputSelect::IDD, [&](CDialogDriver& d) {
            std::vector<CString> rows;
            for (int i = 0; i < dlg.combo.GetCount(); ++i) rows.push_back(dlg.combo.GetLBText(i));
            EXPECT_EQ(c.rows, rows) << CString(c.choices);
            EXPECT_EQ(CString(), d.Text(CInputSelect::IDC_VALUE));
            // This text is in none of the lists, so the result comes from the edit field and not
            // from a row.
            d.SetText(CInputSelect::IDC_VALUE, "自由入力");
            d.Click(IDOK);
        });
        ASSERT_EQ(IDOK, dlg.DoModal());
        EXPECT_EQ(CString("自由入力"), dlg.valueText);
    }
}

TEST(Prompts, SelectBoxMasksAndReturnsTheWholeChoice) {
    CSelectBox dlg;
    // The doubled backslash puts a backslash and an n in the string, not a line break; the result
    // has a real CR LF in that place.
    dlg.choicesText = "第1案\\n詳細|Ａ案(ab 12)";
    CUiDriver::Instance().OnDialog(CSelectBox::IDD, [&](CDialogDriver& d) {
        EXPECT_EQ(CString("選択"), d.Caption());
        // A row shows only the first line, with half-width letters and digits masked; the
        // full-width Ａ, brackets and spaces stay. The choice itself is kept unmasked for the
        // result.
        EXPECT_EQ(CString("第*案"), dlg.list.GetLBText(0));
        EXPECT_EQ(CString("Ａ案(** **)"), dlg.list.GetLBText(1));
        d.Click(IDOK);
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(CString("第1案\r\n詳細"), dlg.resultText);

    CSelectBox none;
    CUiDriver::Instance().OnDialog(CSelectBox::IDD, [](CDialogDriver& d) {
        // With nothing to choose, OK shows a message and leaves the dialog open, so Cancel is
        // needed to end DoModal.
        d.Click(IDOK);
        EXPECT_FALSE(d.Dialog().IsEnded());
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, none.DoModal());
    ASSERT_EQ(1u, CUiDriver::Instance().MessageBoxes().size());
    EXPECT_EQ(CString("選択してください"), CUiDriver::Instance().LastMessageBoxText());
}

TEST(Prompts, SelectKouhoKeepsTheCallersOrder) {
    CSelectKouho dlg;
    dlg.candidates = {"山田", "安藤", "佐藤"};
    CUiDriver::Instance().OnDialog(CSelectKouho::IDD, [&](CDialogDriver& d) {
        // A sorted list would not be sure to keep 安藤 at index 1; the order matters because
        // selectedIndex refers to the caller's candidates.
        EXPECT_EQ(CString("安藤"), dlg.list.GetText(1));
        d.Select(CSelectKouho::IDC_LIST, 2);
        // A double click on a row accepts it just as OK would.
        dlg.list.NotifyCommand(LBN_DBLCLK);
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(2, dlg.selectedIndex);
}

TEST(Prompts, ProgressDialogsDeleteThemselves) {
    CRecordingHost owner(CSelectKouho::IDD);
    owner.Create(CSelectKouho::IDD);
    // Made with new because DestroyWindow deletes the object; p must not be used after that call.
    auto* p = new CProcess(&owner);
    p->maximum = 3;
    ASSERT_TRUE(p->Create());
    EXPECT_TRUE(p->IsWindowVisible());
    for (int step = 1; step <= 3; ++step) {
        p->messageText.Format("'%s'のデータを送信中...", "山田太郎");
        // Copies messageText to the window; the bar needs no such step, since SetPos acts on the
        // control itself.
        p->UpdateData(FALSE);
        p->progress.SetPos(step);
        CUiDriver::Pump();
    }
    EXPECT_EQ(CString("'山田太郎'のデータを送信中..."), p->GetDlgItem(CProcess::IDC_MESSAGE)->GetWindowText());
    EXPECT_EQ(3, p->progress.GetPos());
    p->DestroyWindow();  // deletes the object

    auto* r = new CRefreshDlg;
    ASSERT_TRUE(r->Create());
    // The range ends at 100, so 150 is cut to 100.
    r->progress.SetPos(150);
    EXPECT_EQ(100, r->progress.GetPos());
    r->DestroyWindow();
    CUiDriver::Pump();
}
