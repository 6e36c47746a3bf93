#pragma once
// Objects that each thread makes for itself on first use and that go when the thread ends.
//
// A thread_local object with a destructor cannot serve here: under mingw-w64 the destructors of
// thread_local objects run after the thread's storage of them has been freed, so a worker thread
// that ends crashes now and then. A thread_local pointer needs no destructor, and the object it
// points to is released by the system's own notice that the thread ends.

#include <memory>

namespace kestrova {

/// Calls `release(object)` when the calling thread ends, or at exit for the main thread.
/// Releases registered by one thread run in the reverse order of their registration.
void releaseAtThreadExit(void* object, void (*release)(void*));

/// The calling thread's own T, made by `make()` (a std::unique_ptr<T>) on its first use there.
/// Every call site has its own object, since each lambda passed as `make` is a type of its own.
template <typename T, typename Make>
T& threadObject(Make make) {
    thread_local T* object = nullptr;
    if (object == nullptr) {
        std::unique_ptr<T> made = make();
        releaseAtThreadExit(made.get(), [](void* done) { delete static_cast<T*>(done); });
        object = made.release();
    }
    return *object;
}

}  // namespace kestrova
