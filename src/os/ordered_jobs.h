#pragma once
// Doing the jobs of a list on several threads while the caller takes their results in list
// order: the loader reads and checks the sources of a list this way.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace kestrova {

/// How many threads a pool uses, and how much memory its unfinished jobs may hold.
struct JobLimits {
    /// Worker threads; with none, each job is done on the caller's thread when it is taken.
    size_t workers = 0;
    /// What the jobs started and not yet taken may hold together, by their weights. A job that
    /// alone weighs more still runs, once every job before it has been taken.
    uint64_t bytesInFlight = std::numeric_limits<uint64_t>::max();
};

/// Runs job(0) ... job(count - 1) on up to `limits.workers` threads, starting them in order, and
/// hands their results over in that order. takeNext() returns the next job's result, or rethrows
/// its exception exactly as calling the job on the caller's thread would have, so what the caller
/// meets, and in which order, does not depend on which thread finishes first. Once a job has
/// failed no job after it is started: the caller stops at that failure, if not at an earlier one,
/// and takeNext() takes nothing after it. The destructor starts no more jobs and waits for the
/// running ones. Jobs must be safe to run at the same time on different threads; takeNext() and
/// cancel() belong to the one thread that made the pool.
template <typename Result>
class OrderedJobs {
  public:
    using Job = std::function<Result(size_t)>;
    /// How often takeNext() calls its `whileWaiting` while the caller waits.
    static constexpr std::chrono::milliseconds kWaitingInterval{50};

    /// `weights[i]` is the memory job i may hold until its result is taken (empty: nothing).
    OrderedJobs(size_t count, Job job, std::vector<uint64_t> weights, JobLimits limits)
        : m_count(count),
          m_job(std::move(job)),
          m_weights(std::move(weights)),
          m_bytesInFlight(limits.bytesInFlight) {
        m_weights.resize(count);
        const size_t workers = std::min(limits.workers, count);
        if (workers == 0) {
            return;
        }
        m_slots.resize(count);
        m_threads.reserve(workers);  // so that only starting a thread can fail below
        for (size_t i = 0; i < workers; ++i) {
            try {
                m_threads.emplace_back([this] { work(); });
            } catch (const std::system_error&) {
                break;  // the threads there are do the work; with none the caller does it
            }
        }
    }
    ~OrderedJobs() {
        cancel();
        for (std::thread& thread : m_threads) {
            thread.join();
        }
    }
    OrderedJobs(const OrderedJobs&) = delete;
    OrderedJobs& operator=(const OrderedJobs&) = delete;

    /// The next job's result in list order, or its exception. `whileWaiting`, when given, is
    /// called once every kWaitingInterval while the caller waits for results, and, without worker
    /// threads, before each job: the window lets its pending events run there.
    /// After every job, after a job's failure and after cancel() it throws std::logic_error.
    Result takeNext(const std::function<void()>& whileWaiting = {}) {
        if (m_closed || m_taken >= m_count) {
            throw std::logic_error("OrderedJobs: no job is left to take");
        }
        const size_t index = m_taken++;
        if (m_threads.empty()) {
            if (whileWaiting) {
                whileWaiting();
            }
            try {
                return m_job(index);
            } catch (...) {
                m_closed = true;
                throw;
            }
        }
        Slot slot;
        {
            std::unique_lock lock(m_mutex);
            // The step is due every interval over all the waits, as many short ones add up.
            for (;;) {
                if (whileWaiting && std::chrono::steady_clock::now() >= m_nextWaitingStep) {
                    lock.unlock();
                    whileWaiting();
                    lock.lock();
                    m_nextWaitingStep = std::chrono::steady_clock::now() + kWaitingInterval;
                }
                if (m_slots[index].done) {
                    break;
                }
                if (whileWaiting) {
                    m_finished.wait_until(lock, m_nextWaitingStep);
                } else {
                    m_finished.wait(lock);
                }
            }
            slot = std::move(m_slots[index]);
            m_weightInFlight -= m_weights[index];
        }
        m_startable.notify_all();
        if (slot.error) {
            m_closed = true;
            std::rethrow_exception(slot.error);
        }
        return std::move(*slot.result);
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
        bool done = false;
        std::optional<Result> result;
        std::exception_ptr error;
    };

    // Under m_mutex: no job is left that may still be started.
    bool nothingToStart() const {
        return m_stopping || m_next >= m_count || m_next > m_firstFailure;
    }
    // Under m_mutex: the next job fits beside those in flight (every job before it is in flight
    // or taken, so with nothing in flight it is the next to be taken and runs whatever it weighs).
    bool nextFits() const {
        return m_weightInFlight == 0 ||
               m_weights[m_next] <= m_bytesInFlight - std::min(m_bytesInFlight, m_weightInFlight);
    }

    void work() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_startable.wait(lock, [this] { return nothingToStart() || nextFits(); });
            if (nothingToStart()) {
                return;
            }
            const size_t index = m_next++;
            m_weightInFlight += m_weights[index];
            lock.unlock();
            Slot slot;
            try {
                slot.result.emplace(m_job(index));
            } catch (...) {
                slot.error = std::current_exception();
            }
            slot.done = true;
            lock.lock();
            const bool failed = slot.error != nullptr;
            m_slots[index] = std::move(slot);
            if (failed) {
                m_firstFailure = std::min(m_firstFailure, index);
            }
            // The caller may wait for any job; when one fails, the workers waiting to start a job
            // after it are done.
            m_finished.notify_all();
            if (failed) {
                m_startable.notify_all();
            }
        }
    }

    const size_t m_count;
    const Job m_job;
    std::vector<uint64_t> m_weights;
    const uint64_t m_bytesInFlight;
    // The caller's own, not shared.
    size_t m_taken = 0;
    bool m_closed = false;
    std::chrono::steady_clock::time_point m_nextWaitingStep =
        std::chrono::steady_clock::now() + kWaitingInterval;

    std::mutex m_mutex;
    std::condition_variable m_startable;  // a job may be started, or none is left to start
    std::condition_variable m_finished;   // a job has finished
    std::vector<Slot> m_slots;
    size_t m_next = 0;  // the next job to start
    size_t m_firstFailure = std::numeric_limits<size_t>::max();
    uint64_t m_weightInFlight = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;  // last: the threads use everything above
};
}  // namespace kestrova
