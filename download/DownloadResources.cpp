/*
 * Registers the downloader's dialog resources once, however often it is called.
 */
#include "download/DownloadResources.h"

#include <mutex>

void RegisterDownloadDlgResources();

void RegisterDownloadResources() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterDownloadDlgResources();
    });
}
