// Every document request of the bankruptcy pages, in every variant, finds a built-in sample definition.
#include <gtest/gtest.h>

#include "documents/engine/AssignList.h"
#include "workflows/bankruptcy/BankruptcyDocuments.h"

namespace {

bool HasSample(const CString& category, const CString& title) {
    for (const CDefaultAssignment& a : DefaultAssignments())
        if (a.screen == category && a.button == title) return true;
    return false;
}

TEST(BankruptcySamples, EveryButtonTitleAndVariantHasADefinition) {
    for (const CBankDocButton& b : BankDocButtons()) {
        // The user-defined buttons and その他 carry the user's own documents.
        if ((b.controlId >= 1402 && b.controlId <= 1406) || (b.dialogId == 328 && b.controlId == 1510)) continue;
        for (int variant = 0; variant < 4; ++variant)
            EXPECT_TRUE(HasSample(BankDocCategory(b.dialogId), b.titles[variant]))
                << b.dialogId << "/" << b.controlId << " " << b.titles[variant];
    }
    for (const char* title : {"印刷", "管財法人印刷", "管財自然人印刷"}) EXPECT_TRUE(HasSample("破産/債権者一覧", title)) << title;
    for (const char* title : {"法人用", "自然人用"}) EXPECT_TRUE(HasSample("破産/財産目録", title)) << title;
}

}  // namespace
