// Releases at a thread's end through a thread_local list, whose destructor glibc runs while the
// thread's storage is still there.

#include <utility>
#include <vector>

#include "os/thread_object.h"

namespace kestrova {
namespace {

class ThreadExitReleases {
  public:
    ThreadExitReleases() = default;
    ThreadExitReleases(const ThreadExitReleases&) = delete;
    ThreadExitReleases& operator=(const ThreadExitReleases&) = delete;
    ~ThreadExitReleases() {
        for (auto it = m_releases.rbegin(); it != m_releases.rend(); ++it) {
            it->second(it->first);
        }
    }

    void add(void* object, void (*release)(void*)) { m_releases.emplace_back(object, release); }

  private:
    std::vector<std::pair<void*, void (*)(void*)>> m_releases;
};

}  // namespace

void releaseAtThreadExit(void* object, void (*release)(void*)) {
    thread_local ThreadExitReleases releases;
    releases.add(object, release);
}

}  // namespace kestrova
