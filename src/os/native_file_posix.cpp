#include "os/native_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>

namespace kestrova {
namespace {

[[noreturn]] void throwErrno() {
    throw std::system_error(errno, std::generic_category());
}

int openOrThrow(const std::filesystem::path& path, int flags) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        throwErrno();
    }
    return fd;
}

// Names of hidden temporary files that exist right now, removed when a signal ends the process
// before they are renamed or removed: a fixed table of C strings, as a signal handler may do no
// more than unlink them.
std::array<std::atomic<char*>, 8> g_pendingNames{};

extern "C" void removePendingNamesAndEnd(int signal) {
    for (std::atomic<char*>& slot : g_pendingNames) {
        if (char* name = slot.load()) {
            ::unlink(name);
        }
    }
    // The handler was reset to the default as it was called: the signal now ends the process
    // as it would have.
    ::raise(signal);
}

// Signals that end the process by default get the handler; ones the process, or its parent,
// has set otherwise keep what they have.
void installPendingNameHandler() {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler != SIG_DFL) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = removePendingNamesAndEnd;
        sigemptyset(&action.sa_mask);
        action.sa_flags = static_cast<int>(SA_RESETHAND);
        ::sigaction(signal, &action, nullptr);
    }
}

// Enters `name` in the table; returns its slot, or -1 when every slot is taken (the name is
// then removed only by its owner).
int addPendingName(const std::filesystem::path& name) {
    static std::once_flag installed;
    std::call_once(installed, installPendingNameHandler);
    char* copy = ::strdup(name.c_str());
    for (size_t i = 0; copy != nullptr && i < g_pendingNames.size(); ++i) {
        char* expected = nullptr;
        if (g_pendingNames[i].compare_exchange_strong(expected, copy)) {
            return static_cast<int>(i);
        }
    }
    std::free(copy);
    return -1;
}

void dropPendingName(int slot) {
    if (slot >= 0) {
        std::free(g_pendingNames[static_cast<size_t>(slot)].exchange(nullptr));
    }
}

// A new file with a hidden random name in `folder`; sets `name`.
int createNamed(const std::filesystem::path& folder, std::filesystem::path& name) {
    for (int attempt = 0;; ++attempt) {
        const std::filesystem::path candidate = hiddenTemporaryName(folder);
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            name = candidate;
            return fd;
        }
        if (errno != EEXIST && errno != EINTR) {
            throwErrno();
        }
        if (attempt == 15) {
            throwErrno();
        }
    }
}

// A new file without a name in `folder`, or -1 where the file system cannot make one.
int createUnnamed([[maybe_unused]] const std::filesystem::path& folder) {
#ifdef O_TMPFILE
    int fd;
    do {
        fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
        return fd;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        throwErrno();
    }
#endif
    return -1;
}

// Single calls stay well below the limits some systems put on one read or write.
constexpr size_t kMaxChunk = size_t{1} << 30;

}  // namespace

NativeFile NativeFile::openForReading(const std::filesystem::path& path, uint64_t& size) {
    // Non-blocking, so that opening a FIFO cannot hang; reads of regular files do not block.
    NativeFile file(openOrThrow(path, O_RDONLY | O_NONBLOCK));
    struct stat info {};
    if (::fstat(static_cast<int>(file.m_handle), &info) != 0) {
        throwErrno();
    }
    if (S_ISDIR(info.st_mode)) {
        throw std::system_error(EISDIR, std::generic_category());
    }
    size = S_ISREG(info.st_mode) ? static_cast<uint64_t>(info.st_size) : 0;
    return file;
}

NativeFile NativeFile::openExistingForWriting(const std::filesystem::path& path) {
    return NativeFile(openOrThrow(path, O_WRONLY | O_NONBLOCK));
}

NativeFile::NativeFile(NativeFile&& other) noexcept : m_handle(std::exchange(other.m_handle, -1)) {}

NativeFile& NativeFile::operator=(NativeFile&& other) noexcept {
    if (this != &other) {
        if (m_handle >= 0) {
            ::close(static_cast<int>(m_handle));
        }
        m_handle = std::exchange(other.m_handle, -1);
    }
    return *this;
}

NativeFile::~NativeFile() {
    if (m_handle >= 0) {
        ::close(static_cast<int>(m_handle));
    }
}

size_t NativeFile::readAt(uint64_t offset, std::span<uint8_t> buffer) {
    size_t done = 0;
    while (done < buffer.size()) {
        const size_t chunk = std::min(buffer.size() - done, kMaxChunk);
        const ssize_t got = ::pread(static_cast<int>(m_handle), buffer.data() + done, chunk,
                                    static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throwErrno();
        }
        if (got == 0) {
            break;
        }
        done += static_cast<size_t>(got);
    }
    return done;
}

void NativeFile::writeAt(uint64_t offset, std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const size_t chunk = std::min(bytes.size() - done, kMaxChunk);
        const ssize_t put = ::pwrite(static_cast<int>(m_handle), bytes.data() + done, chunk,
                                     static_cast<off_t>(offset + done));
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            throwErrno();
        }
        if (put == 0) {
            throw std::system_error(EIO, std::generic_category());
        }
        done += static_cast<size_t>(put);
    }
}

void NativeFile::resize(uint64_t size) {
    if (::ftruncate(static_cast<int>(m_handle), static_cast<off_t>(size)) != 0) {
        throwErrno();
    }
}

void NativeFile::close() {
    // The descriptor is gone after close() even when it reports an error, so never retry. EINTR
    // is no failure: the data were handed over by writeAt().
    const int fd = static_cast<int>(std::exchange(m_handle, -1));
    if (::close(fd) != 0 && errno != EINTR) {
        throwErrno();
    }
}

ReplacementFile::ReplacementFile(const std::filesystem::path& folder,
                                 std::optional<std::filesystem::perms> permissions)
    : m_file(-1), m_folder(folder.empty() ? std::filesystem::path(".") : folder) {
    int fd = createUnnamed(m_folder);
    if (fd < 0) {
        fd = createNamed(m_folder, m_name);
        m_slot = addPendingName(m_name);
    }
    m_file = NativeFile(fd);
    if (permissions) {
        ::fchmod(fd, static_cast<mode_t>(*permissions & std::filesystem::perms::mask));
    }
}

ReplacementFile::~ReplacementFile() {
    if (!m_name.empty()) {
        ::unlink(m_name.c_str());
    }
    dropPendingName(m_slot);
}

void ReplacementFile::commit(const std::filesystem::path& target) {
    if (m_name.empty()) {
        // Linking through /proc needs no privilege, unlike AT_EMPTY_PATH. Where no file has the
        // target's name, the unnamed file takes it at once and never has another: no kill can
        // leave a name behind. It is ours until closed, and removed should closing fail.
        const std::string self = "/proc/self/fd/" + std::to_string(m_file.m_handle);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            m_name = target;
            m_file.close();
            m_name.clear();
            return;
        }
        if (errno != EEXIST) {
            throwErrno();
        }
        // A link cannot replace a file, a rename can: an existing target is replaced through a
        // hidden name, which a SIGKILL between the two calls would leave behind.
        for (int attempt = 0; m_name.empty(); ++attempt) {
            const std::filesystem::path candidate = hiddenTemporaryName(m_folder);
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) ==
                0) {
                m_name = candidate;
                m_slot = addPendingName(m_name);
            } else if (errno != EEXIST || attempt == 15) {
                throwErrno();
            }
        }
    }
    m_file.close();
    if (::rename(m_name.c_str(), target.c_str()) != 0) {
        throwErrno();
    }
    m_name.clear();
    dropPendingName(std::exchange(m_slot, -1));
}

std::string errorText(const std::error_code& code) {
    return code.message();
}

}  // namespace kestrova
