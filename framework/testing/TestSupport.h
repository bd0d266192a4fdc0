// What both test mains (with and without Qt) do around GoogleTest.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/String.h"

namespace testsupport {
// Pins Japan time, whatever the machine's zone.
void PinJapanTime();
// Points the program's named locks at a private folder for this run (children inherit it), so that
// the tests never contend with a running program; the folder goes when the process ends.
void UsePrivateRuntimeFolder();
// Lets a test executable started by hand (from the build's bin folder or any other) find what ctest
// gives it: VELTO_SOURCE_DIR and VELTO_TEST_DATA, when not set, become the source root and the
// folder's tests/data compiled into the executable; XDG_CONFIG_HOME becomes VELTO_TEST_CONFIG_HOME
// (each ctest entry's own), else a private folder of the run, whatever the shell had, and
// XDG_DATA_HOME its "share" folder, so that the user's own settings and trash are never read or
// written. A folder that is not there is named on the error output.
void FindTheSources();
// A path below the source root, below the folder's own test data (both as FindTheSources set them).
std::string SourcePath(const std::string& relative);
std::string TestDataPath(const std::string& relative);
// Where the tests leave files to be looked at afterwards (filled documents): <build>/test-output/<name>,
// the build tree of the executable, wherever the run was started.
std::string OutputFolder(const std::string& name);
// Resets the driver before and after each test and reports what the test left queued.
void WatchDriver(std::function<void()> reset, std::function<std::vector<CString>()> leftovers);
}  // namespace testsupport
