#pragma once
// Doing the jobs of a sequence ahead, on a second thread, while the caller takes their results
// in order: the loader reads and decodes the source files of a list this way.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace kestrova {

/// Runs job(0) ... job(count - 1) on a worker thread, one after another, when `withWorker` and
/// the machine has a second core. take(i) hands over job i's result, or rethrows its error
/// exactly as calling job(i) would have thrown it; a job the worker has not started is done by
/// the caller at once, and while the worker is still on job i the caller does the next jobs
/// nobody has started, so both threads keep working. Which error the caller meets, and when, is
/// therefore the same as without the worker. Jobs must be safe to run on either thread. The
/// destructor stops the worker after its current job and waits for it.
template <typename Result>
class ReadAhead {
  public:
    ReadAhead(size_t count, std::function<Result(size_t)> job, bool withWorker)
        : m_count(count), m_job(std::move(job)) {
        // Without a worker every job is simply done when it is taken, and no results are kept.
        if (!withWorker || count < 2 || std::thread::hardware_concurrency() < 2) {
            return;
        }
        m_slots.reset(new Slot[count]);
        try {
            m_worker = std::thread([this] { work(); });
        } catch (const std::system_error&) {
            m_slots.reset();
        }
    }
    ~ReadAhead() {
        m_stopping = true;
        if (m_worker.joinable()) {
            m_worker.join();
        }
    }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    Result take(size_t index) {
        if (!m_slots) {
            return m_job(index);
        }
        Slot& slot = m_slots[index];
        if (claim(slot)) {
            run(slot);
        }
        for (size_t next = index + 1;
             next < m_count && slot.state.load(std::memory_order_acquire) != kDone; ++next) {
            if (claim(m_slots[next])) {
                run(m_slots[next]);
            }
        }
        {
            std::unique_lock lock(m_doneMutex);
            m_done.wait(lock, [&] { return slot.state.load(std::memory_order_acquire) == kDone; });
        }
        if (slot.error) {
            std::rethrow_exception(slot.error);
        }
        return std::move(slot.result);
    }

  private:
    enum State : int { kPending, kClaimed, kDone };

    struct Slot {
        std::atomic<int> state{kPending};
        Result result{};
        std::exception_ptr error;
    };

    static bool claim(Slot& slot) {
        int pending = kPending;
        return slot.state.compare_exchange_strong(pending, kClaimed);
    }

    void run(Slot& slot) {
        try {
            slot.result = m_job(static_cast<size_t>(&slot - m_slots.get()));
        } catch (...) {
            slot.error = std::current_exception();
        }
        // Under the mutex, so that a caller that has just found the job unfinished is already
        // waiting when told. (std::atomic::wait is not used: with mingw-w64's libstdc++ a waiter
        // now and then misses its notification and sleeps for ever.)
        {
            std::lock_guard lock(m_doneMutex);
            slot.state.store(kDone, std::memory_order_release);
        }
        m_done.notify_all();
    }

    void work() {
        for (size_t i = 0; i < m_count && !m_stopping; ++i) {
            if (claim(m_slots[i])) {
                run(m_slots[i]);
            }
        }
    }

    size_t m_count;
    std::function<Result(size_t)> m_job;
    std::unique_ptr<Slot[]> m_slots;
    std::mutex m_doneMutex;
    std::condition_variable m_done;
    std::atomic<bool> m_stopping{false};
    std::thread m_worker;
};

}  // namespace kestrova
