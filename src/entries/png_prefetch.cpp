#include "entries/png_prefetch.h"

#include <span>
#include <system_error>
#include <utility>

#include "imaging/file_io.h"

namespace kestrova {

namespace {

enum JobState : int { kPending, kClaimed, kDone };

constexpr uint64_t kWorthAWorker = uint64_t{1} << 20;

// Reads a PNG file whole and validates it, with the errors of readFile and PngImage::validate.
LoadedPng loadPng(const std::string& path, PngFileAccess access) {
    LoadedPng loaded;
    if (access == PngFileAccess::kMap) {
        loaded.bytes = readFileMapped(pathFromUtf8(path), [&](std::span<const uint8_t> bytes) {
            loaded.header = PngImage::validate(bytes);
        });
    } else {
        loaded.bytes = readFile(pathFromUtf8(path));
        loaded.header = PngImage::validate(loaded.bytes);
    }
    return loaded;
}

}  // namespace

struct PngPrefetch::Job {
    std::atomic<int> state{kPending};
    LoadedPng result;
    std::exception_ptr error;
};

PngPrefetch::PngPrefetch(std::vector<std::string> paths, uint64_t totalBytes, PngFileAccess access,
                         bool withWorker)
    : m_paths(std::move(paths)), m_access(access), m_jobs(new Job[m_paths.size()]) {
    // Reading ahead pays only where a second core can validate while this one works, and only
    // for enough PNG data: starting and ending a thread costs about as much as validating a
    // megabyte. Without a thread every job is simply done when it is taken.
    if (!withWorker || std::thread::hardware_concurrency() < 2 || totalBytes < kWorthAWorker) {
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
        job.result = loadPng(m_paths[index], m_access);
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
