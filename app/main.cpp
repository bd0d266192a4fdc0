#include <cstdio>

#include "app/AppResources.h"
#include "app/VeltoApp.h"
#include "core/CodePage.h"

static CVeltoApp theApp;

int main(int argc, char** argv) {
    // Asked for the switches: answered on the console before any window or setting is touched.
    if (CVeltoApp::AsksForHelp(argc, argv)) {
        std::fputs(CodePage::ToUtf8(CVeltoApp::UsageText()).c_str(), stdout);
        return 0;
    }
    RegisterAppResources();
    return AfxWinMain(argc, argv);
}
