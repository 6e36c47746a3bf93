// The pool that reads and checks a list's sources on several threads: results in the order the
// jobs were given, the first failure in that order whatever finishes first, no new job after a
// failure or a cancel, a bounded number of jobs waiting, and the same results with any number of
// threads, none included. Threads are made to finish in a chosen order by gates and counters,
// never by sleeping.

#include "os/ordered_jobs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/error.h"

namespace kestrova {
namespace {

// A count that threads raise and others wait on.
class Counter {
  public:
    void raise() {
        {
            std::lock_guard lock(m_mutex);
            ++m_value;
        }
        m_changed.notify_all();
    }
    void waitFor(int value) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_value >= value; });
    }
    int value() {
        std::lock_guard lock(m_mutex);
        return m_value;
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_value = 0;
};

// A gate that holds threads until it is opened.
class Gate {
  public:
    void open() { m_opened.raise(); }
    void pass() { m_opened.waitFor(1); }

  private:
    Counter m_opened;
};

using Pool = OrderedJobs<size_t, std::string>;

// A pool of `workers` threads given the jobs 0 to count - 1, each running `job`.
std::unique_ptr<Pool> poolOf(size_t count, size_t workers,
                             const std::function<std::string(size_t)>& job) {
    auto pool = std::make_unique<Pool>(count, job);
    for (size_t i = 0; i < count; ++i) {
        pool->give(i);
    }
    pool->useWorkers(workers);
    return pool;
}

std::vector<std::string> takeAll(Pool& pool, size_t count) {
    std::vector<std::string> results;
    for (size_t i = 0; i < count; ++i) {
        Pool::Done done = pool.take();
        EXPECT_EQ(done.job, i);
        results.push_back(std::move(done.result));
    }
    return results;
}

std::vector<std::string> expectedNames(size_t count) {
    std::vector<std::string> names;
    for (size_t i = 0; i < count; ++i) {
        names.push_back("job " + std::to_string(i));
    }
    return names;
}

class OrderedJobsPool : public ::testing::TestWithParam<size_t> {};

// The last job finishes first, every job waiting for the ones after it that have started.
TEST_P(OrderedJobsPool, ResultsComeInTheOrderGivenWhateverFinishesFirst) {
    const size_t workers = GetParam();
    constexpr size_t kCount = 40;
    std::vector<std::unique_ptr<Gate>> finished;
    for (size_t i = 0; i < kCount; ++i) {
        finished.push_back(std::make_unique<Gate>());
    }
    Counter started;
    const auto pool = poolOf(kCount, workers, [&](size_t i) {
        started.raise();
        // Each job of a batch that the workers run at once waits for the next one of it.
        if (workers > 1 && i % workers != workers - 1 && i + 1 < kCount) {
            finished[i + 1]->pass();
        }
        finished[i]->open();
        return "job " + std::to_string(i);
    });
    EXPECT_EQ(takeAll(*pool, kCount), expectedNames(kCount));
    EXPECT_EQ(started.value(), static_cast<int>(kCount));
    EXPECT_THROW(pool->take(), std::logic_error);
}

// Jobs 2 and 5 fail, 5 first where there are threads enough: the caller meets 2's failure after
// the results of 0 and 1, with its own class and message, thrown on whichever thread ran it.
TEST_P(OrderedJobsPool, TheFirstFailureInTheOrderGivenIsTheOneMet) {
    const size_t workers = GetParam();
    Gate fiveFailed;
    const std::thread::id caller = std::this_thread::get_id();
    Counter onCaller;
    const auto pool = poolOf(8, workers, [&](size_t i) -> std::string {
        if (std::this_thread::get_id() == caller) {
            onCaller.raise();
        }
        if (i == 5) {
            fiveFailed.open();
            throw StreamReadError("five");
        }
        if (i == 2) {
            // With enough threads, 5 fails before 2 does.
            if (workers >= 4) {
                fiveFailed.pass();
            }
            throw ImageFormatError("two");
        }
        return "job " + std::to_string(i);
    });
    EXPECT_EQ(takeAll(*pool, 2), expectedNames(2));
    try {
        pool->take();
        ADD_FAILURE() << "job 2 did not fail";
    } catch (const ImageFormatError& e) {
        EXPECT_STREQ(e.what(), "two");
    }
    EXPECT_THROW(pool->take(), std::logic_error);
    // Without workers every job taken runs on the caller's thread, and only those.
    if (workers == 0) {
        EXPECT_EQ(onCaller.value(), 3);
    }
}

// A failure of any job, on any thread, of any class: the results before it, then the failure.
TEST_P(OrderedJobsPool, AJobThatThrowsOnAnyThreadEndsTheResultsThere) {
    const size_t workers = GetParam();
    constexpr size_t kCount = 12;
    for (size_t failing = 0; failing < kCount; ++failing) {
        SCOPED_TRACE(failing);
        const auto pool = poolOf(kCount, workers, [&](size_t i) -> std::string {
            if (i == failing) {
                if (i % 2 == 0) {
                    throw std::runtime_error("not ours " + std::to_string(i));
                }
                throw FileError("file " + std::to_string(i));
            }
            return "job " + std::to_string(i);
        });
        EXPECT_EQ(takeAll(*pool, failing), expectedNames(failing));
        if (failing % 2 == 0) {
            EXPECT_THROW(
                {
                    try {
                        pool->take();
                    } catch (const std::runtime_error& e) {
                        EXPECT_EQ(std::string(e.what()), "not ours " + std::to_string(failing));
                        throw;
                    }
                },
                std::runtime_error);
        } else {
            EXPECT_THROW(pool->take(), FileError);
        }
    }
}

// Once a job has failed, the workers start nothing after it: here every job after job 0 waits
// until the caller has met job 0's failure, so each worker started at most one of them besides
// job 0 (which the caller may have run itself). When the pool is gone, every job that started has
// ended.
TEST_P(OrderedJobsPool, AFailureStopsTheStartingOfJobsAfterIt) {
    const size_t workers = GetParam();
    constexpr size_t kCount = 100;
    Gate failureMet;
    Counter started;
    Counter ended;
    {
        const auto pool = poolOf(kCount, workers, [&](size_t i) -> std::string {
            started.raise();
            if (i == 0) {
                ended.raise();
                throw ImageFormatError("first");
            }
            failureMet.pass();
            ended.raise();
            return "job";
        });
        EXPECT_THROW(pool->take(), ImageFormatError);
        failureMet.open();
    }
    EXPECT_GE(started.value(), 1);
    EXPECT_LE(started.value(), static_cast<int>(workers) + 1);
    EXPECT_EQ(ended.value(), started.value());
}

// A caller that stops early (its own step failed) cancels: the jobs running end, none starts.
TEST_P(OrderedJobsPool, CancellingStartsNoMoreJobs) {
    const size_t workers = GetParam();
    constexpr size_t kCount = 100;
    Gate release;
    Counter started;
    Counter ended;
    {
        const auto pool = poolOf(kCount, workers, [&](size_t i) {
            started.raise();
            if (i > 0) {
                release.pass();
            }
            ended.raise();
            return "job " + std::to_string(i);
        });
        EXPECT_EQ(takeAll(*pool, 1), expectedNames(1));
        // Job 0 done, each worker now holds one of the next jobs.
        started.waitFor(static_cast<int>(workers) + 1);
        pool->cancel();
        release.open();
        EXPECT_THROW(pool->take(), std::logic_error);
    }
    EXPECT_EQ(started.value(), static_cast<int>(workers) + 1);
    EXPECT_EQ(ended.value(), started.value());
}

// While it waits for a worker, the caller lets `whileWaiting` run: here job 0 ends only once it
// has run. It runs before each job the caller does itself too.
TEST_P(OrderedJobsPool, TheCallerRunsItsWaitingStepWhileItWaits) {
    const size_t workers = GetParam();
    Gate waited;
    int calls = 0;
    const auto pool = poolOf(3, workers, [&](size_t i) {
        if (i == 0 && workers > 0) {
            waited.pass();
        }
        return "job " + std::to_string(i);
    });
    const auto whileWaiting = [&] {
        ++calls;
        waited.open();
    };
    for (const std::string& expected : expectedNames(3)) {
        EXPECT_EQ(pool->take(whileWaiting).result, expected);
    }
    if (workers == 0) {
        EXPECT_EQ(calls, 3);
    } else {
        EXPECT_GE(calls, 1);
    }
}

// Jobs given as the loader gives them: as many as there is room for, then the oldest taken. No
// more than the capacity ever waits, a job no worker has reached is done by the caller, and the
// results still come in order.
TEST_P(OrderedJobsPool, AtMostItsCapacityOfJobsWait) {
    const size_t workers = GetParam();
    constexpr size_t kCapacity = 4;
    constexpr size_t kCount = 500;
    Pool pool(kCapacity, [](size_t i) { return "job " + std::to_string(i); });
    pool.useWorkers(workers);
    EXPECT_EQ(pool.workers(), workers);
    std::vector<std::string> results;
    size_t given = 0;
    while (results.size() < kCount) {
        while (given < kCount && !pool.full()) {
            pool.give(given++);
        }
        EXPECT_LE(pool.waiting(), kCapacity);
        if (pool.full()) {
            EXPECT_THROW(pool.give(0), std::logic_error);
        }
        results.push_back(pool.take().result);
    }
    EXPECT_EQ(results, expectedNames(kCount));
    EXPECT_EQ(pool.waiting(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Workers, OrderedJobsPool, ::testing::Values(0, 1, 2, 4, 16),
                         [](const auto& param) { return std::to_string(param.param) + "Workers"; });

}  // namespace
}  // namespace kestrova
