// The automatic version-up: every file of the web server's update list that is newer than the local
// copy is fetched, verified and put in place; a newer program is left to the downloader, which the
// hand-over starts. The steps that show or ask something go through hooks (the progress window and
// the creditor-list question in the program, scripted answers in tests).
#pragma once

#include <functional>

#include "core/AfxTypes.h"
#include "core/String.h"
#include "online/UpdateList.h"

// EXTFLAGS bits.
constexpr DWORD kExtNoUpdateCheck = 0x200;
constexpr DWORD kExtNoCreditListDownload = 0x80000;

struct CAutoVersionUpHooks {
    std::function<void(const CString&)> log;
    std::function<void(int seconds)> wait;
    std::function<bool()> stopRequested;
    // Whether to download credit.lst; neverAgain set when the user asks never to be offered it again.
    std::function<bool(bool& neverAgain)> askCreditList;
    // EXTFLAGS changed: write them to the settings at once.
    std::function<void(DWORD extFlags)> saveExtFlags;
    // Before honten.lst is replaced, and after (the office's own creditors follow the new ids).
    std::function<void()> beforeHonten;
    std::function<void()> afterHonten;
    // The program is newer: the downloader takes over (the run ends here).
    std::function<void()> handOver;
};

enum class AutoVersionUpEnd { listNotFetched, listUnreadable, failed, finished, stopped, handedOver };

AutoVersionUpEnd RunAutoVersionUp(const CUpdateServer& server, const char* programFolder, const char* otherFolder,
                                  int runningBuild, DWORD& extFlags, const CAutoVersionUpHooks& hooks);

// Starts the downloader of the program folder with "-4" (argument vector, the program folder as the
// working folder); false when it could not be started.
bool StartDownloader(const char* programFolder);
// The notice shown before the hand-over.
extern const char kHandOverNotice[];
