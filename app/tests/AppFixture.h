// An application over a fresh program folder (which is also OTHER) and a fresh settings store.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/VeltoApp.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "masters/Masters.h"
#include "model/AppServices.h"
#include "testing/TempFolder.h"

// Dialogs that show addresses open the postal-code directory once per run; the test folders have
// none, and nobody is asked to find it. Whichever test of the run comes first then finds it opened.
inline void OpenNoPostalDirectory() {
    CPostCodeDirectory& postCodes = Masters().postCodes;
    auto chooseFile = postCodes.chooseFile;
    postCodes.chooseFile = nullptr;
    postCodes.EnsureOpen();
    postCodes.chooseFile = chooseFile;
}

class CAppFixture : public ::testing::Test {
public:
    void SetUp() override {
        std::system(("mkdir -p '" + dir / "prog/DATA" + "' '" + dir / "config" + "'").c_str());
        SetProgramFolderForTest((dir / "prog").c_str());
        CSettingsStore::Instance().SetFolder(dir / "config");
        CSettingsStore::Instance().WriteProfileString("env", "SCH", (dir / "sch").c_str());
        CSettingsStore::Instance().WriteProfileString("env", "SCH_SHARE", (dir / "share").c_str());
    }
    void TearDown() override {
        SetAppServices(nullptr);
        SetProgramFolderForTest("");
        CSettingsStore::Instance().SetFolder(CSettingsStore::DefaultFolder());
    }
    // Reads the settings as the program does at start.
    CVeltoApp& Start() {
        app.ReadFolders();
        app.ReadOptions();
        SetAppServices(&app.m_services);
        return app;
    }
    // A file of the program folder (OTHER), as a native path.
    std::string Other(const char* name) const { return dir / ("prog/" + std::string(name)); }
    bool Exists(const char* name) const { return PathExists(FromNativePath(Other(name))); }

    TempFolder dir;
    CVeltoApp app;
};
