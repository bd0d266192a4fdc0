#include "online/BesideWork.h"

#include <time.h>

#include <thread>

bool RunBeside(const std::function<void(const std::atomic<bool>& stop)>& work, const std::function<bool()>& keepGoing) {
    std::atomic<bool> done{false}, stop{false};
    bool returned = false;
    std::thread beside([&] {
        // The thread's edge: anything thrown past it would end the program.
        try {
            work(stop);
            returned = true;
        } catch (...) {
        }
        done.store(true, std::memory_order_release);
    });
    // Asked at least once, however soon the work ends (what the clerk did meanwhile meets the
    // guard, not the windows after it), and on after a stop: the windows stay painted until the
    // thread has ended.
    for (;;) {
        if (keepGoing && !keepGoing()) stop.store(true);
        if (done.load(std::memory_order_acquire)) break;
        const timespec pause{0, 5 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    beside.join();
    return returned;
}
