#include <gtest/gtest.h>

#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/EveryDebtor.h"

namespace {

// A debtor list holding one case of the top level and a slot freed by a deletion; the folder reading
// adds the case of a sub-folder nobody opened, step by step as the program's reading does.
class EveryDebtorTest : public ::testing::Test {
protected:
    void SetUp() override {
        top.Name = "上位";
        below.Name = "下位";
        list.Add(&top);
        list.Add(nullptr);
        access.custList = &list;
        access.readEveryFolder = [this](const CDebtorStep& step, const CFolderFilter&) {
            list.Add(&below);
            return !step || step(1, 1);
        };
    }
    void TearDown() override { list.RemoveAll(); }

    CCust top, below;
    CCustPtrArray list;
    CDebtorAccess access;
    CServiceOverride<CDebtorAccess> use{access};
};

TEST_F(EveryDebtorTest, GivesTheFilesOfFoldersNotOpenedWithTheirIndices) {
    std::vector<CListedDebtor> all;
    std::vector<std::pair<int, int>> steps;
    ASSERT_TRUE(EveryDebtor(all, [&](int done, int total) {
        steps.emplace_back(done, total);
        return true;
    }));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].index, 0);
    EXPECT_EQ(all[0].cust->Name, "上位");
    EXPECT_EQ(all[1].index, 2);
    EXPECT_EQ(all[1].cust->Name, "下位");
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{1, 1}}));
}

TEST_F(EveryDebtorTest, StoppedGivesNothing) {
    std::vector<CListedDebtor> all{{0, &top}};
    EXPECT_FALSE(EveryDebtor(all, [](int, int) { return false; }));
    EXPECT_TRUE(all.empty());
}

}  // namespace
