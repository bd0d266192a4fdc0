// The master lists' and the online services' registrars put their commands into the table.
#include <gtest/gtest.h>

#include "app/AppCommands.h"
#include "masters/Masters.h"
#include "masters/dialogs/CreditDialogs.h"
#include "testing/UiDriver.h"

TEST(SubsystemCommands, MasterAndOnlineCommandsAreRegistered) {
    RegisterAllAppCommands();
    const UINT ids[] = {32878, 32880, 32881, 32882, 32884, 32886, 32888, 32889, 32921, 32891,
                        32792, 32858, 32936, 32938};
    for (UINT id : ids) EXPECT_NE(FindAppCommand(id), nullptr) << id;
    EXPECT_TRUE(AppHooks().checkForNewVersion);
    EXPECT_TRUE(CViewCredit::PickHeadOffice());
    EXPECT_TRUE(Masters().postCodes.chooseFile);

    // The support mail without a selected debtor says so and opens nothing.
    CUiDriver::Instance().Reset();
    EXPECT_TRUE(RouteAppCommand(nullptr, 32792, 0, nullptr));
    EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), "サポート係りに送信する債務者が選択されていません");
    EXPECT_TRUE(CUiDriver::Instance().DialogsShown().empty());
}
