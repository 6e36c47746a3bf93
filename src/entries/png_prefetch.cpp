#include "entries/png_prefetch.h"

#include <system_error>
#include <utility>

#include "imaging/file_io.h"

namespace kestrova {

namespace {

enum JobState : int { kPending, kClaimed, kDone };

// Reads a PNG file whole and validates it, with the errors of readFile and PngImage::validate.
LoadedPng loadPng(const std::string& path) {
    LoadedPng loaded;
    loaded.bytes = readFile(pathFromUtf8(path));
    loaded.header = PngImage::validate(loaded.bytes);
    return loaded;
}

}  // namespace

struct PngPrefetch::Job {
    std::atomic<int> state{kPending};
    LoadedPng result;
    std::exception_ptr error;
};

PngPrefetch::PngPrefetch(std::vector<std::string> paths, bool withWorker)
    : m_paths(std::move(paths)), m_jobs(new Job[m_paths.size()]) {
    // Reading ahead pays only where a second core can validate while this one works; without
    // a thread every job is simply done when it is taken.
    if (!withWorker || m_paths.empty() || std::thread::hardware_concurrency() < 2) {
        return;
    }
    try {
        m_worker = std::thread([this] { work(); });
    } catch (const std::system_error&) {
    }
}

PngPrefetch::~PngPrefetch() {
    m_stopping = true;
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

bool PngPrefetch::claim(Job& job) {
    int pending = kPending;
    return job.state.compare_exchange_strong(pending, kClaimed);
}

void PngPrefetch::run(Job& job) {
    const size_t index = static_cast<size_t>(&job - m_jobs.get());
    try {
        job.result = loadPng(m_paths[index]);
    } catch (...) {
        job.error = std::current_exception();
    }
    job.state.store(kDone, std::memory_order_release);
    job.state.notify_all();
}

void PngPrefetch::work() {
    for (size_t i = 0; i < m_paths.size() && !m_stopping; ++i) {
        if (claim(m_jobs[i])) {
            run(m_jobs[i]);
        }
    }
}

LoadedPng PngPrefetch::take(size_t index) {
    Job& job = m_jobs[index];
    if (claim(job)) {
        run(job);
    }
    // While the worker is still on this job, this thread does the next ones nobody has started,
    // so that a list of PNG files alone keeps both threads busy.
    for (size_t next = index + 1;
         next < m_paths.size() && job.state.load(std::memory_order_acquire) != kDone; ++next) {
        if (claim(m_jobs[next])) {
            run(m_jobs[next]);
        }
    }
    for (int state = job.state.load(std::memory_order_acquire); state != kDone;
         state = job.state.load(std::memory_order_acquire)) {
        job.state.wait(state, std::memory_order_acquire);
    }
    if (job.error) {
        std::rethrow_exception(job.error);
    }
    return std::move(job.result);
}

}  // namespace kestrova
