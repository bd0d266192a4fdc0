#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/String.h"
#include "masters/CourtDatabase.h"
#include "masters/HontenDatabase.h"
#include "masters/SmallLists.h"
#include "masters/tests/MastersTestSupport.h"
#include "model/AppServices.h"
#include "model/MasterRecords.h"
#include "testing/TempFolder.h"

namespace {

// The shared lists one PC holds while the clerk changes the folder they come from.
struct FolderListsHeld {
    CHontenDatabase honten;
    CCourtDatabase courts;
    CTerasuDatabase terasu;
};

// One shared list: where it lives, how the folder change lets it go, and how a clerk adds to it.
struct FolderListRow {
    const char* file;
    bool inData;  // DATA folder, else OTHER
    int firstId;  // 0: a list without ids
    // The new folder's own file: one record, under firstId where the list has ids.
    std::function<std::string()> ownFile;
    std::function<void(FolderListsHeld&)> forget;
    std::function<BOOL(FolderListsHeld&)> load;
    std::function<int(FolderListsHeld&)> count;
    // Adds one record named name (a fresh id where the list has ids) and saves; answers the id.
    std::function<int(FolderListsHeld&, const char* name)> addAndSave;
    // The id the next record would take.
    std::function<int(FolderListsHeld&)> nextId;
};

std::string OneRecordList(const Bytes& record) {
    Bytes b;
    b.i32(1);
    b.raw(record);
    return std::string(b.b.begin(), b.b.end());
}

const std::vector<FolderListRow>& FolderListRows() {
    static const std::vector<FolderListRow> rows = {
        {"UHONTEN.LST", true, CHontenDatabase::kFirstUserId,
         [] {
             return OneRecordList(Bytes().u8(4).i32(CHontenDatabase::kFirstUserId).text("新本店").text("").text("").text("").text("").u8(0));
         },
         [](FolderListsHeld& h) { h.honten.ForgetUser(); }, [](FolderListsHeld& h) { return h.honten.LoadUserHonten(); },
         [](FolderListsHeld& h) { return (int)h.honten.User().GetSize(); },
         [](FolderListsHeld& h, const char* name) {
             auto* r = new CHonten;
             r->id = h.honten.NewUserId();
             r->name = name;
             h.honten.User().Add(r);
             EXPECT_TRUE(h.honten.SaveUserHonten());
             return r->id;
         },
         [](FolderListsHeld& h) { return h.honten.NewUserId(); }},
        {"COURT.LST", false, CCourtDatabase::kFirstOfficeCourtId,
         [] { return OneRecordList(Bytes().u8(1).i32(CCourtDatabase::kFirstOfficeCourtId).text("新裁判所").texts(4)); },
         [](FolderListsHeld& h) { h.courts.Forget(); }, [](FolderListsHeld& h) { return h.courts.LoadCourts(); },
         [](FolderListsHeld& h) { return (int)h.courts.Courts().GetSize(); },
         [](FolderListsHeld& h, const char* name) {
             auto* r = new CCourt;
             r->id = h.courts.NewCourtId();
             r->name = name;
             h.courts.Courts().Add(r);
             EXPECT_TRUE(h.courts.SaveCourts());
             return r->id;
         },
         [](FolderListsHeld& h) { return h.courts.NewCourtId(); }},
        {"COURTSUB.LST", false, 0,
         [] { return OneRecordList(Bytes().u8(1).i32(1).text("新民事部").text("").text("")); },
         [](FolderListsHeld& h) { h.courts.Forget(); }, [](FolderListsHeld& h) { return h.courts.LoadCourtSubs(); },
         [](FolderListsHeld& h) { return (int)h.courts.Subs().GetSize(); },
         [](FolderListsHeld& h, const char* name) {
             auto* r = new CCourtSub;
             r->courtId = 1;
             r->name = name;
             h.courts.Subs().Add(r);
             EXPECT_TRUE(h.courts.SaveCourtSubs());
             return 0;
         },
         [](FolderListsHeld&) { return 0; }},
        {"HONTEN.LST", false, 1,
         [] { return OneRecordList(Bytes().u8(1).i32(1).text("新本店").text("").text("")); },
         [](FolderListsHeld& h) { h.honten.ForgetMain(); }, [](FolderListsHeld& h) { return h.honten.LoadHonten(); },
         [](FolderListsHeld& h) { return (int)h.honten.Main().GetSize(); },
         [](FolderListsHeld& h, const char* name) {
             auto* r = new CHonten;
             r->id = h.honten.MakerIdsGiven() + 1;
             r->name = name;
             h.honten.Main().Add(r);
             EXPECT_TRUE(h.honten.SaveHonten());
             return r->id;
         },
         [](FolderListsHeld& h) { return h.honten.MakerIdsGiven() + 1; }},
        {"TERASU.LST", false, 0, [] {
             CreditRow office;
             office.code = 1;
             office.official = "新事務所";
             return OneRecordList(CreditBytes(office));
         },
         [](FolderListsHeld& h) { h.terasu.Forget(); }, [](FolderListsHeld& h) { return h.terasu.Load(); },
         [](FolderListsHeld& h) { return (int)h.terasu.List().GetSize(); },
         [](FolderListsHeld& h, const char* name) {
             auto* r = new CCredit;
             r->code = (int)h.terasu.List().GetSize() + 1;
             r->officialName = name;
             h.terasu.List().Add(r);
             EXPECT_TRUE(h.terasu.Save());
             return 0;
         },
         [](FolderListsHeld&) { return 0; }},
    };
    return rows;
}

class FolderChange : public MastersTest {};

// The clerk changes the folder a shared list comes from (the options): what the list holds, the ids
// it gives and what its file keeps come from the new folder alone, whether that folder has a list of
// its own yet or not; and back in the old folder, its list is its own again. The old folder's list
// gave many ids first.
TEST_F(FolderChange, EachSharedListStartsFromTheNewFolderAlone) {
    for (const FolderListRow& row : FolderListRows()) {
        for (bool ownFile : {false, true}) {
            SCOPED_TRACE(std::string(row.file) + (ownFile ? " with its own file" : " without a file"));
            const std::string sub = std::string(row.file) + (ownFile ? "-own" : "-none");
            std::filesystem::create_directories(dir / (sub + "/old"));
            std::filesystem::create_directories(dir / (sub + "/new"));
            auto use = [&](const char* which) {
                const CString folder = dir.Path((sub + "/" + which).c_str());
                (row.inData ? AppServices().dataFolder : AppServices().otherFolder) = folder;
            };
            FolderListsHeld held;
            use("old");
            row.forget(held);
            row.load(held);
            for (int i = 0; i < 30; ++i) row.addAndSave(held, ("旧" + std::to_string(i)).c_str());
            ASSERT_EQ(30, row.count(held));

            if (ownFile) WriteBytes(dir / (sub + "/new/" + row.file), row.ownFile());
            use("new");
            row.forget(held);
            EXPECT_EQ(ownFile, (bool)row.load(held));
            const int own = ownFile ? 1 : 0;
            EXPECT_EQ(own, row.count(held));
            const int added = row.addAndSave(held, "新規");
            if (row.firstId) {
                EXPECT_EQ(row.firstId + own, added);
            }

            // The new folder's file read alone: its own records and the ids it gave, nothing of the old.
            FolderListsHeld fresh;
            row.forget(fresh);
            ASSERT_TRUE(row.load(fresh));
            EXPECT_EQ(own + 1, row.count(fresh));
            if (row.firstId) {
                EXPECT_EQ(row.firstId + own + 1, row.nextId(fresh));
            }

            // Back to the old folder: its own list again, with the ids it gave, nothing of the new one's.
            use("old");
            row.forget(held);
            ASSERT_TRUE(row.load(held));
            EXPECT_EQ(30, row.count(held));
            if (row.firstId) {
                EXPECT_EQ(row.firstId + 30, row.nextId(held));
            }
        }
    }
}

}  // namespace
