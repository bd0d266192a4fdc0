// What both test mains (with and without Qt) do around GoogleTest.
#pragma once

#include <functional>
#include <vector>

#include "core/String.h"

namespace testsupport {
// Pins Japan time, whatever the machine's zone.
void PinJapanTime();
// Points the program's named locks at a private folder for this run (children inherit it), so that
// the tests never contend with a running program; the folder goes when the process ends.
void UsePrivateRuntimeFolder();
// Resets the driver before and after each test and reports what the test left queued.
void WatchDriver(std::function<void()> reset, std::function<std::vector<CString>()> leftovers);
}  // namespace testsupport
