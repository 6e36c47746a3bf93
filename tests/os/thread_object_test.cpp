// Objects of a thread's own, released when the thread ends: the PNG check keeps its inflaters and
// buffers this way on the loader's worker thread.

#include "os/thread_object.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace kestrova {
namespace {

struct Counted {
    explicit Counted(std::atomic<int>& released) : m_released(released) {}
    ~Counted() { ++m_released; }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;

    std::atomic<int>& m_released;
};

Counted& threadsCounted(std::atomic<int>& released) {
    return threadObject<Counted>([&released] { return std::make_unique<Counted>(released); });
}

TEST(ThreadObject, EachThreadMakesItsOwnOnceAndReleasesItWhenItEnds) {
    // Static: the main thread's object is released only at exit, long after the test has
    // returned, and counts into this then.
    static std::atomic<int> released{0};
    Counted* mine = &threadsCounted(released);
    EXPECT_EQ(&threadsCounted(released), mine);

    // Many threads in turn, as runs of the loader start and end its worker: each gets its own
    // object, which is gone once the thread has ended.
    for (int round = 1; round <= 20; ++round) {
        Counted* theirs = nullptr;
        std::thread worker([&] {
            theirs = &threadsCounted(released);
            EXPECT_EQ(&threadsCounted(released), theirs);
        });
        worker.join();
        EXPECT_NE(theirs, mine);
        EXPECT_EQ(released.load(), round);
    }
    EXPECT_EQ(&threadsCounted(released), mine);
}

}  // namespace
}  // namespace kestrova
