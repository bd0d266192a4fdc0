// Shared by the control tests: the screenshot folder and a host dialog that records commands.
#pragma once

#include <filesystem>
#include <vector>

#include "gui/Dialog.h"
#include "testing/UiDriver.h"

// bin/screenshots beside the test executable.
inline CString ScreenshotPath(const char* name) {
    std::filesystem::path dir = std::filesystem::canonical("/proc/self/exe").parent_path() / "screenshots";
    std::filesystem::create_directories(dir);
    return CString((dir / name).string());
}

// A modeless host that records the commands its controls post to it.
class CRecordingHost : public CDialog {
public:
    explicit CRecordingHost(UINT idd) : CDialog(idd) {}
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        commands.push_back((UINT)wParam);
        return CDialog::OnCommand(wParam, lParam);
    }
    std::vector<UINT> commands;
    std::vector<UINT> Take() {
        CUiDriver::Pump();
        std::vector<UINT> out;
        out.swap(commands);
        return out;
    }
};
