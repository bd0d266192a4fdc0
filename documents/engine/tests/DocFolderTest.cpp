// A case's document folder as the engine names it and as the documents page fills and reads it;
// the button captions of a settings folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Paths.h"
#include "documents/engine/ButtonName.h"
#include "documents/engine/DocFolder.h"
#include "documents/engine/tests/EngineFixture.h"
#include "model/HensaiPlan.h"

// A folder whose name ends in a double-byte character with the second byte 0x5C (佳予, 一覧表) is
// a folder of its own: the case's documents go into it and are found there, never beside it.
TEST_F(EngineTest, ADocumentFolderEndingInATrailByte0x5CHoldsItsOwnDocuments) {
    WriteBytes(dir / "source.rtf", "{\\rtf1 x}");
    const CString source = dir.Path("source.rtf");
    for (const char* name : {"山田佳予", "一覧表"}) {
        SCOPED_TRACE(name);
        CCust cust;
        cust.ID = 0xA1;
        cust.docFolderName = name;
        const CString folder = engine.GetDebtorDocFolder(&cust);
        EXPECT_TRUE(IsSamePath(folder, dir.Path("DOC") + "/" + name)) << folder;
        ASSERT_TRUE(AddDocumentFile(cust, folder, source));
        EXPECT_TRUE(std::filesystem::exists(ToNativePath(folder + "/source.rtf")));
        EXPECT_FALSE(std::filesystem::exists(ToNativePath(dir.Path("DOC") + "/" + name + "source.rtf")));
        // Read again: the record stays and takes the file's date.
        ASSERT_EQ(cust.documentsMade.GetSize(), 1);
        cust.documentsMade[0]->madeOn = CDate();
        SyncDocumentRecords(cust, folder);
        ASSERT_EQ(cust.documentsMade.GetSize(), 1);
        EXPECT_EQ(cust.documentsMade[0]->fileName, CString("source.rtf"));
        EXPECT_GT(cust.documentsMade[0]->madeOn.year, 1980);
    }
    // The office's document folder itself may end so as well.
    host.docFolder = dir.Path("一覧表");
    CCust cust;
    cust.ID = 0xA1;
    EXPECT_TRUE(IsSamePath(engine.GetDebtorDocFolder(&cust), dir.Path("一覧表") + "/000000A1"))
        << engine.GetDebtorDocFolder(&cust);
}

// The button captions of a settings folder whose name ends in a trail byte 0x5C (表, 予, ソ) are
// saved into that folder and read back from it, never written beside it.
TEST_F(EngineTest, ButtonCaptionsOfAFolderEndingInATrailByte0x5CStayInIt) {
    for (const char* name : {"事務所一覧表", "山田佳予", "ソ"}) {
        SCOPED_TRACE(name);
        const CString folder = dir.Path(name);
        std::filesystem::create_directories(ToNativePath(folder));
        CButtonNameList saved(folder), read(folder);
        saved.Rename(190, 1001, "申立書", "新しい名前");
        saved.Refresh();
        EXPECT_TRUE(std::filesystem::exists(ToNativePath(folder + "/BUTTON.LST")));
        EXPECT_FALSE(std::filesystem::exists(ToNativePath(CString(folder) + "BUTTON.LST")));
        read.Refresh();
        ASSERT_NE(read.Find(190, 1001), nullptr);
        EXPECT_EQ(read.Find(190, 1001)->caption, CString("新しい名前"));
    }
}
