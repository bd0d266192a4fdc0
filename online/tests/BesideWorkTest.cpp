// Network work beside the windows: whatever its thread throws is the work's failure, never the end
// of the program, and a stop asked on the calling thread reaches the work.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "online/BesideWork.h"

namespace {
struct BesideNotAnException {
    int code;
};
}  // namespace

TEST(BesideWork, WhateverTheWorkThrowsIsItsFailure) {
    struct Throw {
        const char* name;
        std::function<void()> thrower;
    };
    const std::vector<Throw> throws = {
        {"an exception", [] { throw std::runtime_error("the transport gave up"); }},
        {"an allocation that failed", [] { throw std::bad_alloc(); }},
        {"a number", [] { throw 7; }},
        {"a text", [] { throw "gone"; }},
        {"a value of a class of no exception", [] { throw BesideNotAnException{3}; }},
    };
    for (const Throw& t : throws) {
        SCOPED_TRACE(t.name);
        int asked = 0;
        EXPECT_FALSE(RunBeside([&](const std::atomic<bool>&) { t.thrower(); }, [&] { return ++asked > 0; }));
        EXPECT_GE(asked, 1) << "the windows were never let through";
    }
    bool ran = false;
    EXPECT_TRUE(RunBeside([&](const std::atomic<bool>&) { ran = true; }, {}));
    EXPECT_TRUE(ran);
}

TEST(BesideWork, AStopReachesTheWorkAndTheCallWaitsForIt) {
    bool sawStop = false;
    const bool returned = RunBeside(
        [&](const std::atomic<bool>& stop) {
            // Waits for the stop as a transfer does, without a bound of its own.
            while (!stop.load()) {
            }
            sawStop = true;
        },
        [] { return false; });
    EXPECT_TRUE(returned);
    EXPECT_TRUE(sawStop);
}
