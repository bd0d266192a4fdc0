// Network work that runs beside the windows: on a thread of its own, while the calling thread (the
// GUI's) waits for it and keeps the work's window painted and its 中止 within reach.
#pragma once

#include <atomic>
#include <functional>

// Runs work on a thread of its own. Meanwhile the calling thread asks keepGoing every few
// milliseconds (a progress window's step); once it says no, stop is set for work to see (a transfer
// asks about once a second) and the call still waits for the thread, so that nothing outlives the
// work that started it. Whatever work throws, of any type, ends on its thread: false then, the
// work's failure for the caller to report; true when work returned.
bool RunBeside(const std::function<void(const std::atomic<bool>& stop)>& work, const std::function<bool()>& keepGoing);
