#pragma once
// Doing the jobs of a sequence on several threads while the caller takes their results in the
// order it gave them: the loader reads and checks the sources of a list this way.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace kestrova {

/// Runs the jobs given to it on the worker threads it is told to use, starting them in the order
/// given, and hands them over with their results in that order. take() returns the oldest job
/// with its result, or rethrows its exception exactly as running it on the caller's thread would
/// have, so what the caller meets, and in which order, does not depend on which thread finishes
/// first. A job no worker has started when it is taken is run by the caller itself: without
/// workers every job runs on the caller's thread as it is taken. Once a job has failed, no worker
/// starts a job after it; the caller stops at that failure, if not at an earlier one, and takes
/// nothing after it. At most `capacity` jobs wait at once, so the results held ahead are bounded
/// however long the sequence is. The destructor starts no more jobs and waits for the running
/// ones. Jobs must be safe to run at the same time on different threads; everything but the
/// jobs belongs to the one thread that made the pool.
template <typename Job, typename Result>
class OrderedJobs {
  public:
    struct Done {
        Job job;
        Result result;
    };
    /// How often take() calls its `whileWaiting` while the caller waits for workers.
    static constexpr std::chrono::milliseconds kWaitingInterval{50};

    OrderedJobs(size_t capacity, std::function<Result(const Job&)> run)
        : m_capacity(std::max<size_t>(capacity, 1)), m_run(std::move(run)) {}
    ~OrderedJobs() {
        cancel();
        for (std::thread& thread : m_threads) {
            thread.join();
        }
    }
    OrderedJobs(const OrderedJobs&) = delete;
    OrderedJobs& operator=(const OrderedJobs&) = delete;

    /// The jobs given and not yet taken.
    size_t waiting() const { return m_given - m_taken; }
    bool full() const { return waiting() == m_capacity; }

    /// Adds a job after those given before; the pool must not be full().
    void give(Job job) {
        if (full()) {
            throw std::logic_error("OrderedJobs: no room for another job");
        }
        {
            std::lock_guard lock(m_mutex);
            m_slots.emplace_back().job = std::move(job);
            ++m_given;
        }
        m_startable.notify_one();
    }

    /// Lets up to `count` worker threads run the jobs, starting the threads that are missing.
    /// Where a thread cannot be started, those there are do the work (and with none the caller).
    void useWorkers(size_t count) {
        while (m_threads.size() < count) {
            try {
                m_threads.emplace_back([this] { work(); });
            } catch (const std::system_error&) {
                return;
            }
        }
    }
    size_t workers() const { return m_threads.size(); }

    /// The oldest job given and not taken, with its result; there must be one. `whileWaiting`,
    /// when given, is called once every kWaitingInterval while the caller waits for a worker, and
    /// before each job the caller runs itself: the window lets its pending events run there.
    /// After a failure has been taken, and after cancel(), it throws std::logic_error.
    Done take(const std::function<void()>& whileWaiting = {}) {
        if (m_closed || waiting() == 0) {
            throw std::logic_error("OrderedJobs: no job is left to take");
        }
        std::unique_lock lock(m_mutex);
        Slot& slot = slotOf(m_taken);
        if (m_started == m_taken) {
            // No worker has got to it: the caller does it rather than wait.
            ++m_started;
            lock.unlock();
            if (whileWaiting) {
                whileWaiting();
            }
            runInto(slot);
            lock.lock();
        }
        // The step is due every interval over all the waits, as many short ones add up.
        for (;;) {
            if (whileWaiting && std::chrono::steady_clock::now() >= m_nextWaitingStep) {
                lock.unlock();
                whileWaiting();
                lock.lock();
                m_nextWaitingStep = std::chrono::steady_clock::now() + kWaitingInterval;
            }
            if (slot.done) {
                break;
            }
            if (whileWaiting) {
                m_finished.wait_until(lock, m_nextWaitingStep);
            } else {
                m_finished.wait(lock);
            }
        }
        ++m_taken;
        Slot taken = std::move(slot);
        m_slots.pop_front();
        lock.unlock();
        if (taken.error) {
            m_closed = true;
            std::rethrow_exception(taken.error);
        }
        return Done{std::move(taken.job), std::move(*taken.result)};
    }

    /// Starts no more jobs and takes no more results; the jobs running go on until they end.
    void cancel() {
        m_closed = true;
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_startable.notify_all();
    }

  private:
    struct Slot {
        Job job{};
        bool done = false;
        std::optional<Result> result;
        std::exception_ptr error;
    };

    // Under m_mutex. The slots of the jobs given and not taken, oldest first: a deque keeps each
    // one where it is while others are added and taken, so a thread may use it without the lock.
    Slot& slotOf(size_t index) { return m_slots[index - m_taken]; }

    // Runs the job of `slot` without the lock, and marks it done under it. No other thread
    // touches the slot meanwhile: the caller takes it only once it is done.
    void runInto(Slot& slot) {
        std::optional<Result> result;
        std::exception_ptr error;
        try {
            result.emplace(m_run(slot.job));
        } catch (...) {
            error = std::current_exception();
        }
        {
            std::lock_guard lock(m_mutex);
            slot.result = std::move(result);
            slot.error = error;
            slot.done = true;
            // The first failure in the order given is the caller's end: nothing after it starts.
            m_failed = m_failed || error != nullptr;
        }
        m_finished.notify_all();
    }

    // Under m_mutex: whether a worker may start the next job.
    bool startable() const { return m_started < m_given && !m_failed && !m_stopping; }

    void work() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_startable.wait(lock, [this] { return m_stopping || startable(); });
            if (!startable()) {
                return;
            }
            Slot& slot = slotOf(m_started++);
            lock.unlock();
            runInto(slot);
            lock.lock();
        }
    }

    const size_t m_capacity;
    const std::function<Result(const Job&)> m_run;
    // The caller's own.
    bool m_closed = false;
    std::chrono::steady_clock::time_point m_nextWaitingStep =
        std::chrono::steady_clock::now() + kWaitingInterval;

    // Jobs are counted from the first given: those below m_taken were taken, those below
    // m_started were started, those below m_given were given. m_given and m_taken change on the
    // caller's thread only, under the lock.
    std::mutex m_mutex;
    std::condition_variable m_startable;  // a job was given, or the workers are to stop
    std::condition_variable m_finished;   // a job has finished
    std::deque<Slot> m_slots;
    size_t m_taken = 0;
    size_t m_started = 0;
    size_t m_given = 0;
    bool m_failed = false;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;  // last: the threads use everything above
};

}  // namespace kestrova
