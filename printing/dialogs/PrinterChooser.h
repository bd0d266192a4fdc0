// The one way to a printer for the system's own printouts, and what the printing dialogs need of
// the application (its options), installed by the application's registrar.
#pragma once

#include <functional>
#include <memory>

#include "gui/DC.h"
#include "model/Date.h"

class CWnd;

// Presets the default printer to the paper (9 A4, 12 JIS B4) and orientation (1 portrait, 2
// landscape) with one copy, lets the user confirm it in the print dialog and returns the chosen
// printer's device context; null after "印刷を中止しました。" when the user cancelled.
std::unique_ptr<CDC> ChoosePrinter(short paperSize, short orientation, CWnd* parent = nullptr);

struct CPrintingHooks {
    // POINT (tenths of a point) of the label font; WaitForWord (seconds) after each template print.
    std::function<int()> labelPointSize;
    std::function<int()> waitForWord;
    std::function<void(int)> setWaitForWord;
    // The word processor: opens a document (shell code, above 32 done), prints one waiting at most
    // the seconds (DesktopPrintWithin's codes); pauses between documents.
    std::function<int(const CString& path)> openDocument;
    std::function<int(const CString& path, int seconds)> printDocument;
    std::function<void(int seconds)> pause;
    // Today's date (Japan time).
    std::function<CDate()> today;
};
// Defaults read and write the settings store (section "env").
CPrintingHooks& PrintingHooks();
