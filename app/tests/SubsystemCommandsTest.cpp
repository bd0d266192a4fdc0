// The master lists' and the online services' registrars put their commands into the table; the
// hooks they fill work without a running program.
#include <gtest/gtest.h>

#include "app/AppCommands.h"
#include "app/VeltoApp.h"
#include "model/AppServices.h"
#include "online/AutoVersionUp.h"
#include "schedule/ScheduleHost.h"
#include "schedule/dialogs/ScheduleFrame.h"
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

// Tools and tests run the registrars without a program object: the schedule's and the online
// services' hooks must then answer defaults, not reach through a missing application.
TEST(SubsystemCommands, HooksWithoutARunningProgramAnswerDefaults) {
    RegisterAllAppCommands();
    ASSERT_EQ(RunningVeltoApp(), nullptr);
    const CScheduleHost& host = ScheduleHost();
    EXPECT_EQ(host.schFolder(), CString());
    {
        // The frame keeps the folders it already has.
        CScheduleFrame frame;
        frame.m_store.m_strSchFolder = "/srv/sch";
        frame.m_store.m_strShareFolder = "/srv/share";
        frame.TakeFolders();
        EXPECT_EQ(frame.m_store.m_strSchFolder, CString("/srv/sch"));
        EXPECT_EQ(frame.m_store.m_strShareFolder, CString("/srv/share"));
    }
    EXPECT_EQ(host.birthday(), CString());
    EXPECT_EQ(host.biorhythm(), 0);
    EXPECT_EQ(host.leftDay(), CVeltoApp::kDefaultLeftDay);
    ASSERT_NE(host.toDoRules(), nullptr);
    EXPECT_EQ(host.toDoRules(), host.toDoRules());
    host.minuteStep();

    // The update check's switch /X is off without a program; the user's "no check" still holds.
    const DWORD saved = AppServices().extFlags;
    AppServices().extFlags = kExtNoUpdateCheck;
    CUiDriver::Instance().Reset();
    AppHooks().checkForNewVersion(nullptr);
    EXPECT_TRUE(CUiDriver::Instance().DialogsShown().empty());
    AppServices().extFlags = saved;
}
