#include "imaging/mapping_guard_posix.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace kestrova {
namespace {

// As many files as a run keeps mapped at once; more are read instead. Each mapping also keeps a
// descriptor open, so this stays well below the usual limit of 1024 descriptors.
constexpr int kSlots = 256;

// The handler reads the slots without locks: `end` is set before `begin` when a range is added
// and `begin` cleared first when it is removed, so a slot with a non-zero begin is complete.
struct Slot {
    std::atomic<uintptr_t> begin{0};
    std::atomic<uintptr_t> end{0};
    std::atomic<bool> shortened{false};
};

Slot g_slots[kSlots];
std::mutex g_slotsMutex;  // between threads adding and removing ranges; never in the handler
struct sigaction g_previousAction {};
uintptr_t g_pageSize = 4096;

void passOn(int signal, siginfo_t* info, void* context) {
    if ((g_previousAction.sa_flags & SA_SIGINFO) != 0 && g_previousAction.sa_sigaction != nullptr) {
        g_previousAction.sa_sigaction(signal, info, context);
    } else if (g_previousAction.sa_handler != SIG_DFL && g_previousAction.sa_handler != SIG_IGN) {
        g_previousAction.sa_handler(signal);
    } else {
        // Returning re-runs the faulting access, which now ends the program as usual.
        ::signal(SIGBUS, SIG_DFL);
    }
}

void onBusError(int signal, siginfo_t* info, void* context) {
    const auto address = reinterpret_cast<uintptr_t>(info->si_addr);
    for (Slot& slot : g_slots) {
        const uintptr_t begin = slot.begin.load(std::memory_order_acquire);
        if (begin == 0 || address < begin || address >= slot.end.load(std::memory_order_relaxed)) {
            continue;
        }
        void* page = reinterpret_cast<void*>(address & ~(g_pageSize - 1));
        if (::mmap(page, g_pageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) !=
            MAP_FAILED) {
            slot.shortened.store(true, std::memory_order_relaxed);
            return;
        }
        break;
    }
    passOn(signal, info, context);
}

void installHandler() {
    g_pageSize = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    struct sigaction action {};
    action.sa_sigaction = onBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &g_previousAction);
}

}  // namespace

int guardMapping(const void* begin, size_t size) {
    static std::once_flag installed;
    std::call_once(installed, installHandler);
    const std::lock_guard lock(g_slotsMutex);
    for (int i = 0; i < kSlots; ++i) {
        Slot& slot = g_slots[i];
        if (slot.begin.load(std::memory_order_relaxed) == 0) {
            slot.shortened.store(false, std::memory_order_relaxed);
            slot.end.store(reinterpret_cast<uintptr_t>(begin) + size, std::memory_order_relaxed);
            slot.begin.store(reinterpret_cast<uintptr_t>(begin), std::memory_order_release);
            return i;
        }
    }
    return -1;
}

bool mappingShortened(int slot) {
    return g_slots[slot].shortened.load(std::memory_order_relaxed);
}

void unguardMapping(int slot) {
    const std::lock_guard lock(g_slotsMutex);
    g_slots[slot].begin.store(0, std::memory_order_release);
    g_slots[slot].end.store(0, std::memory_order_relaxed);
}

}  // namespace kestrova
