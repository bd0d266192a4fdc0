/*
 * Registers the download resources, then hands control to the framework's AfxWinMain.
 */
#include "download/DownloadApp.h"
#include "download/DownloadResources.h"

static CDownloadApp theApp;

int main(int argc, char** argv) {
    RegisterDownloadResources();
    return AfxWinMain(argc, argv);
}
