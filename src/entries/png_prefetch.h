#pragma once
// Reading and validating the PNG files of a list ahead, on a second thread, while the loader
// works through the lines in order.

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "imaging/png_image.h"
#include "imaging/shared_bytes.h"

namespace kestrova {

/// A PNG file read and validated: its bytes and header.
struct LoadedPng {
    SharedBytes bytes;
    PngImage header;
};

/// How the bytes of PNG files are held: read into memory, or mapped where that pays (see
/// readFileMapped: for a run that ends soon after, as a batch compile).
enum class PngFileAccess { kRead, kMap };

/// Reads and validates the files `paths` (in the order the loader will ask for them) on a worker
/// thread, job after job, when `withWorker`, the files hold `totalBytes` enough to repay the
/// thread, and the machine has a second core. take(i) hands over
/// job i's result or rethrows its error exactly as the loader's own read and validation would have
/// thrown it; a job the worker has not started is done by the caller at once, so both threads work.
/// Which error the loader reports, and when, is therefore the same as without prefetching. The
/// destructor stops the worker after its current job and waits for it.
class PngPrefetch {
  public:
    PngPrefetch(std::vector<std::string> paths, uint64_t totalBytes, PngFileAccess access,
                bool withWorker);
    ~PngPrefetch();
    PngPrefetch(const PngPrefetch&) = delete;
    PngPrefetch& operator=(const PngPrefetch&) = delete;

    LoadedPng take(size_t index);

  private:
    struct Job;

    void work();
    bool claim(Job& job);
    void run(Job& job);

    std::vector<std::string> m_paths;
    PngFileAccess m_access;
    std::unique_ptr<Job[]> m_jobs;
    std::atomic<bool> m_stopping{false};
    std::thread m_worker;
};

}  // namespace kestrova
