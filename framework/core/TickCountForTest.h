// A test's own tick count (SystemClock::TickCount): work that acts at most every so many
// milliseconds is stepped by the test, whatever the machine's load. Kept apart from core/Time.h,
// which nearly every file includes.
#pragma once

#include <cstdint>
#include <functional>

namespace SystemClock {
// Pass an empty function to restore the real tick count.
void SetTickCountForTest(std::function<uint64_t()> tick);
}  // namespace SystemClock
