// The clipboard's text crosses the edge in the program's code page, tabs and line breaks intact.
#include <gtest/gtest.h>

#include "gui/Clipboard.h"

TEST(Clipboard, TextRoundTripInCodePage932) {
    const CString text = "管財太郎\t100-0001\t\t備考一行目\r\n二行目\t";
    ASSERT_TRUE(AfxSetClipboardText(text));
    CString back;
    ASSERT_TRUE(AfxGetClipboardText(back));
    EXPECT_EQ(back, text);
    ASSERT_TRUE(AfxSetClipboardText("ｶﾅ表示"));
    ASSERT_TRUE(AfxGetClipboardText(back));
    EXPECT_EQ(back, "ｶﾅ表示");
}
