// Preloaded into runs of the program, makes every request for a file without a name (O_TMPFILE)
// fail with EOPNOTSUPP, as on file systems that cannot make one (vfat, exFAT, many network file
// systems). Every other open goes to the C library unchanged.

#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>

namespace {

bool unnamed(int flags) {
    return (flags & O_TMPFILE) == O_TMPFILE;
}

// The mode argument is there only when the flags ask for one.
mode_t modeArgument(int flags, va_list arguments) {
    return (flags & O_CREAT) != 0 || unnamed(flags) ? static_cast<mode_t>(va_arg(arguments, int))
                                                    : 0;
}

// open() is openat() in the current folder, in the C library too.
int openAt(int folder, const char* path, int flags, mode_t mode) {
    if (unnamed(flags)) {
        errno = EOPNOTSUPP;
        return -1;
    }
    using OpenAt = int (*)(int, const char*, int, ...);
    static const auto real = reinterpret_cast<OpenAt>(::dlsym(RTLD_NEXT, "openat"));
    return real(folder, path, flags, mode);
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    return openAt(AT_FDCWD, path, flags, mode);
}

extern "C" int openat(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    return openAt(folder, path, flags, mode);
}

// The large-file names, which programs built with _FILE_OFFSET_BITS=64 call.
extern "C" int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    return openAt(AT_FDCWD, path, flags, mode);
}

extern "C" int openat64(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    return openAt(folder, path, flags, mode);
}
