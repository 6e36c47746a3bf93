#pragma once
// Doing the jobs of a sequence ahead, on a second thread, while the caller takes their results
// in order: the loader reads and decodes the source files of a list this way.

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

/// Runs the jobs given to it in order, on a worker thread once startWorker() was called and the
/// machine has a second core. take() hands over the oldest job with its result, or rethrows its
/// error exactly as running the job would have thrown it; a job the worker has not started is
/// done by the caller at once, and while the worker is still on it the caller does the next
/// jobs nobody has started, so both threads keep working. Which error the caller meets, and
/// when, is therefore the same as without the worker. At most `capacity` jobs wait at once, so
/// the results held ahead are bounded however long the sequence is. Jobs must be safe to run on
/// either thread. The destructor stops the worker after its current job and waits for it.
template <typename Job, typename Result>
class ReadAhead {
  public:
    struct Done {
        Job job;
        Result result;
    };

    ReadAhead(size_t capacity, std::function<Result(const Job&)> run)
        : m_capacity(capacity), m_run(std::move(run)), m_slots(new Slot[capacity]) {}
    ~ReadAhead() {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_all();
        if (m_worker.joinable()) {
            m_worker.join();
        }
    }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    /// The jobs given and not yet taken.
    size_t waiting() const {
        std::lock_guard lock(m_mutex);
        return m_given - m_taken;
    }
    bool full() const { return waiting() == m_capacity; }

    /// Adds a job after the ones given before; the sequence must not be full().
    void give(Job job) {
        {
            std::lock_guard lock(m_mutex);
            Slot& slot = slotOf(m_given);
            slot.job = std::move(job);
            ++m_given;
        }
        m_changed.notify_all();
    }

    /// Starts the worker, unless it runs already or the machine has a single core.
    void startWorker() {
        if (m_worker.joinable() || std::thread::hardware_concurrency() < 2) {
            return;
        }
        try {
            m_worker = std::thread([this] { work(); });
        } catch (const std::system_error&) {
            // Without a thread the caller does every job itself.
        }
    }

    /// The oldest job given and not taken (there must be one), with its result.
    Done take() {
        std::unique_lock lock(m_mutex);
        Slot& slot = slotOf(m_taken);
        while (!slot.done) {
            if (m_started < m_given) {
                runNext(lock);
            } else {
                m_changed.wait(lock);
            }
        }
        ++m_taken;
        slot.done = false;
        Done done{std::move(slot.job), std::move(slot.result)};
        const std::exception_ptr error = std::exchange(slot.error, nullptr);
        lock.unlock();
        m_changed.notify_all();
        if (error) {
            std::rethrow_exception(error);
        }
        return done;
    }

  private:
    struct Slot {
        bool done = false;
        Job job{};
        Result result{};
        std::exception_ptr error;
    };

    Slot& slotOf(size_t index) { return m_slots[index % m_capacity]; }

    // Runs the oldest job nobody has started, without the lock. Its slot is not touched by the
    // other thread until it is done: the caller waits for it, and it is not given again before
    // it was taken.
    void runNext(std::unique_lock<std::mutex>& lock) {
        Slot& slot = slotOf(m_started++);
        lock.unlock();
        try {
            slot.result = m_run(slot.job);
        } catch (...) {
            slot.error = std::current_exception();
        }
        lock.lock();
        slot.done = true;
        m_changed.notify_all();
    }

    void work() {
        std::unique_lock lock(m_mutex);
        while (!m_stopping) {
            if (m_started < m_given) {
                runNext(lock);
            } else {
                m_changed.wait(lock);
            }
        }
    }

    const size_t m_capacity;
    std::function<Result(const Job&)> m_run;
    std::unique_ptr<Slot[]> m_slots;
    // Jobs are counted from the first given: those below m_taken were taken, those below
    // m_started were started, those below m_given were given.
    size_t m_taken = 0;
    size_t m_started = 0;
    size_t m_given = 0;
    bool m_stopping = false;
    mutable std::mutex m_mutex;
    // Told when a job is given, done or taken, and when the worker is to stop. (std::atomic::wait
    // is not used: with mingw-w64's libstdc++ a waiter now and then misses its notification and
    // sleeps for ever.)
    std::condition_variable m_changed;
    std::thread m_worker;
};

}  // namespace kestrova
