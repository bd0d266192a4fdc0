/*
 * Exports a one-record HONTEN.LST to CSV, then imports that CSV again, with CUiDriver supplying
 * the file dialog and message box answers. Each answer is set before the RunListCommand call that
 * uses it, and the import needs the h.csv left by the export.
 */
#include <gtest/gtest.h>

#include "masters/Masters.h"
#include "masters/dialogs/ListCommands.h"
#include "masters/tests/MastersTestSupport.h"
#include "testing/UiDriver.h"

namespace {

class ListCommands : public MastersTest {};

TEST_F(ListCommands, ExportAndImportThroughTheFileDialog) {
    EXPECT_STREQ(ListCommandText(ID_CREDIT_LST_TO_CSV), CString("CREDIT.LST →  CSVファイル").GetString());
    EXPECT_EQ(ListCommandText(1), nullptr);
    WriteBytes(Other("HONTEN.LST"), AsString(Bytes().i32(1).u8(1).i32(7).text("x").text("").text("").b));
    CUiDriver::Instance().AnswerFileDialog(dir.Path("h.csv"));
    EXPECT_TRUE(RunListCommand(ID_HONTEN_LST_TO_CSV, nullptr));
    EXPECT_EQ(ReadBytes(dir / "h.csv"), CString("本店ID,名称,郵便番号,住所,代表者名,登録番号\r\n7,x,,,,\r\n").str());
    // An empty path makes the command return false, so the import does not count as run.
    CUiDriver::Instance().AnswerFileDialog(CString());
    EXPECT_FALSE(RunListCommand(ID_CSV_TO_HONTEN_LST, nullptr));
    CUiDriver::Instance().AnswerFileDialog(dir.Path("h.csv"));
    CUiDriver::Instance().AnswerMessageBox(IDYES);
    EXPECT_TRUE(RunListCommand(ID_CSV_TO_HONTEN_LST, nullptr));
    EXPECT_EQ(Boxes().back(), "ファイルからの読み込みが終わりました");
    Masters().honten.Main().DeleteAll();
}

}  // namespace
