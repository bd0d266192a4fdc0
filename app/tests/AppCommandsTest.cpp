/*
 * Registers one command with a run counter and a switchable availability, then checks what
 * RouteAppCommand returns and whether the handler ran.
 */
#include "app/AppCommands.h"

#include <gtest/gtest.h>

TEST(AppCommands, RoutesCommandAndUpdateThroughTheTable) {
    int runs = 0;
    bool available = false;
    // Both lambdas capture by reference, so setting available later enables the command without
    // registering it again.
    RegisterAppCommand(64001, CAppCommand{[&](CWnd*) { ++runs; }, [&] { return available; }});

    CCmdUI ui;
    ui.m_nID = 64001;
    EXPECT_TRUE(RouteAppCommand(nullptr, 64001, (int)CN_UPDATE_COMMAND_UI, &ui));
    EXPECT_FALSE(ui.m_bEnabled);
    // A disabled command is swallowed, not run.
    EXPECT_TRUE(RouteAppCommand(nullptr, 64001, 0, nullptr));
    EXPECT_EQ(runs, 0);

    available = true;
    EXPECT_TRUE(RouteAppCommand(nullptr, 64001, (int)CN_UPDATE_COMMAND_UI, &ui));
    EXPECT_TRUE(ui.m_bEnabled);
    EXPECT_TRUE(RouteAppCommand(nullptr, 64001, 0, nullptr));
    EXPECT_EQ(runs, 1);

    // Unknown ids and other notification codes stay with the caller.
    EXPECT_FALSE(RouteAppCommand(nullptr, 64002, 0, nullptr));
    EXPECT_FALSE(RouteAppCommand(nullptr, 64001, 0x300, nullptr));
    int dummy = 0;
    // With the last argument non-null the route still returns true but runs nothing: runs stays 1
    // although the command is enabled.
    EXPECT_TRUE(RouteAppCommand(nullptr, 64001, 0, nullptr, &dummy));
    EXPECT_EQ(runs, 1);
}
