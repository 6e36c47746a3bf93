// Releases at a thread's end through a fiber-local slot, whose callback the system calls as the
// thread ends with the slot's value: the thread's list of releases, kept on the heap.

#include <windows.h>

#include <system_error>
#include <utility>
#include <vector>

#include "os/thread_object.h"

namespace kestrova {
namespace {

using Releases = std::vector<std::pair<void*, void (*)(void*)>>;

void NTAPI runReleases(void* list) {
    auto* releases = static_cast<Releases*>(list);
    for (auto it = releases->rbegin(); it != releases->rend(); ++it) {
        it->second(it->first);
    }
    delete releases;
}

DWORD releasesSlot() {
    static const DWORD slot = [] {
        const DWORD allocated = FlsAlloc(runReleases);
        if (allocated == FLS_OUT_OF_INDEXES) {
            throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                                    "FlsAlloc");
        }
        return allocated;
    }();
    return slot;
}

}  // namespace

void releaseAtThreadExit(void* object, void (*release)(void*)) {
    const DWORD slot = releasesSlot();
    auto* releases = static_cast<Releases*>(FlsGetValue(slot));
    if (releases == nullptr) {
        releases = new Releases;
        if (!FlsSetValue(slot, releases)) {
            delete releases;
            throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                                    "FlsSetValue");
        }
    }
    releases->emplace_back(object, release);
}

}  // namespace kestrova
