#include "os/native_file.h"

#include <fcntl.h>
#include <locale.h>
#include <pthread.h>
#include <string.h>
#include <sys/file.h>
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
#include <vector>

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

// The signals that have the handler below, held back while a name is being made or replaced.
sigset_t g_endingSignals;

extern "C" void removePendingNamesAndEnd(int signal) {
    for (std::atomic<char*>& slot : g_pendingNames) {
        if (char* name = slot.load()) {
            ::unlink(name);
        }
    }
    // The handler was reset to the default as it was called, and the signal stays blocked until
    // the handler returns: then it ends the process as it would have.
    ::raise(signal);
}

// Every signal whose default action ends the process gets the handler, but those the process, or
// its parent, has set otherwise keep what they have (a run started with SIGHUP ignored goes on
// when the terminal closes). SIGKILL and SIGSTOP cannot be caught. SIGXFSZ is ignored instead: a
// file that grows past the file-size limit then fails to write with EFBIG, and the run ends with
// a message naming it, as on a full disk.
void installSignalHandlers() {
    std::vector<int> ending = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                               SIGFPE,  SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                               SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGSYS};
#ifdef SIGSTKFLT
    ending.push_back(SIGSTKFLT);
#endif
#ifdef SIGPWR
    ending.push_back(SIGPWR);
#endif
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
        ending.push_back(signal);
    }
    sigemptyset(&g_endingSignals);
    for (const int signal : ending) {
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler != SIG_DFL) {
            continue;
        }
        struct sigaction action {};
        sigfillset(&action.sa_mask);
        if (signal == SIGXFSZ) {
            action.sa_handler = SIG_IGN;
        } else {
            action.sa_handler = removePendingNamesAndEnd;
            action.sa_flags = static_cast<int>(SA_RESETHAND);
            sigaddset(&g_endingSignals, signal);
        }
        ::sigaction(signal, &action, nullptr);
    }
}

// Holds the signals that have the handler back from the calling thread for its lifetime, so that
// none lands between two calls that must not be parted.
class SignalsHeldBack {
  public:
    SignalsHeldBack() { ::pthread_sigmask(SIG_BLOCK, &g_endingSignals, &m_previous); }
    ~SignalsHeldBack() { ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }
    SignalsHeldBack(const SignalsHeldBack&) = delete;
    SignalsHeldBack& operator=(const SignalsHeldBack&) = delete;

  private:
    sigset_t m_previous;
};

// Enters `name` in the table; returns its slot, or -1 when every slot is taken (the name is
// then removed only by its owner).
int addPendingName(const std::filesystem::path& name) {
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

// Takes the lock that tells sweeps that the file's run lives. False when another process holds
// it: a sweep that is about to remove the file. Where the file system has no such locks, no sweep
// can take one either, and the file needs none.
bool lockForLife(int fd) {
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0 || errno != EWOULDBLOCK;
}

// Whether `name` still refers to the open file `fd`.
bool stillNamed(int fd, const std::filesystem::path& name) {
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::lstat(name.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// A new file with a hidden random name in `folder`, locked for life and entered in the table;
// sets `name` and `slot`.
int createNamed(const std::filesystem::path& folder, std::filesystem::path& name, int& slot) {
    for (int attempt = 0;; ++attempt) {
        const std::filesystem::path candidate = hiddenTemporaryName(folder);
        int fd;
        {
            const SignalsHeldBack held;
            fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                slot = addPendingName(candidate);
            }
        }
        if (fd >= 0) {
            if (lockForLife(fd) && stillNamed(fd, candidate)) {
                name = candidate;
                return fd;
            }
            // A sweep came between creating and locking the file: it removes the file.
            ::close(fd);
            dropPendingName(std::exchange(slot, -1));
            errno = EEXIST;
        } else if (errno != EEXIST && errno != EINTR) {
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

void NativeFile::write(std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const size_t chunk = std::min(bytes.size() - done, kMaxChunk);
        const ssize_t put = ::write(static_cast<int>(m_handle), bytes.data() + done, chunk);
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

void NativeFile::close() {
    // The descriptor is gone after close() even when it reports an error, so never retry. EINTR
    // is no failure: the data were handed over by write().
    const int fd = static_cast<int>(std::exchange(m_handle, -1));
    if (::close(fd) != 0 && errno != EINTR) {
        throwErrno();
    }
}

ReplacementFile::ReplacementFile(const std::filesystem::path& folder,
                                 std::optional<std::filesystem::perms> permissions)
    : m_file(-1), m_folder(folder.empty() ? std::filesystem::path(".") : folder) {
    static std::once_flag installed;
    std::call_once(installed, installSignalHandlers);
    int fd = createUnnamed(m_folder);
    if (fd >= 0) {
        lockForLife(fd);  // nobody else can reach a file without a name
    } else {
        fd = createNamed(m_folder, m_name, m_slot);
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
    // Closing shows whether the data reached the file (network file systems report their write
    // errors here); the second descriptor keeps the file, and its lock, past the rename.
    const int holder = ::fcntl(static_cast<int>(m_file.m_handle), F_DUPFD_CLOEXEC, 0);
    if (holder < 0) {
        throwErrno();
    }
    m_holder = NativeFile(holder);
    m_file.close();

    const SignalsHeldBack held;
    if (m_name.empty()) {
        // Linking through /proc needs no privilege, unlike AT_EMPTY_PATH. Where no file has the
        // target's name, the unnamed file takes it at once and never has another: no kill can
        // leave a name behind.
        const std::string self = "/proc/self/fd/" + std::to_string(holder);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return;
        }
        if (errno != EEXIST) {
            throwErrno();
        }
        // A link cannot replace a file, a rename can: an existing target is replaced through a
        // hidden name, entered in the table before it exists. Renaming over a file, ext4 and
        // btrfs first start writing the new file's data to storage, which takes a while for a
        // large file on a busy disk, and a SIGKILL meanwhile ends the rename undone. Started
        // here, before the name exists, that writing is left out of the rename.
        ::sync_file_range(holder, 0, 0, SYNC_FILE_RANGE_WRITE);
        for (int attempt = 0; m_name.empty(); ++attempt) {
            const std::filesystem::path candidate = hiddenTemporaryName(m_folder);
            m_slot = addPendingName(candidate);
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) ==
                0) {
                m_name = candidate;
            } else {
                const int error = errno;
                dropPendingName(std::exchange(m_slot, -1));
                if (error != EEXIST || attempt == 15) {
                    throw std::system_error(error, std::generic_category());
                }
            }
        }
    }
    if (::rename(m_name.c_str(), target.c_str()) != 0) {
        throwErrno();
    }
    m_name.clear();
    dropPendingName(std::exchange(m_slot, -1));
}

void removeTemporaryFileIfAbandoned(const std::filesystem::path& path) {
    // Opened only to be locked: for reading, or for writing where the file's permissions allow
    // only that; never through a link, never waiting.
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::open(path.c_str(), O_RDONLY | kFlags);
    if (fd < 0 && errno == EACCES) {
        fd = ::open(path.c_str(), O_WRONLY | kFlags);
    }
    if (fd < 0) {
        return;
    }
    // The lock is free only when the run that made the file has ended. Holding it, the sweep
    // checks that the name is still that file's: a living run renames its own names only, and
    // cannot lock a file this sweep holds.
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        stillNamed(fd, path)) {
        ::unlink(path.c_str());
    }
    ::close(fd);
}

std::string errorText(const std::error_code& code) {
    if (code.category() != std::generic_category() && code.category() != std::system_category()) {
        return code.message();
    }
    // The system's text in the language of the user's locale (LC_MESSAGES), whether or not the
    // program has taken that locale for itself, and in UTF-8 whatever the locale's own encoding.
    // Without the user's locale installed, or C.UTF-8, the text is the C locale's.
    const locale_t messages = newlocale(LC_MESSAGES_MASK, "", locale_t{});
    if (messages == locale_t{}) {
        return code.message();
    }
    const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", messages);
    if (utf8 == locale_t{}) {
        freelocale(messages);
        return code.message();
    }
    std::string text = strerror_l(code.value(), utf8);
    freelocale(utf8);  // which now owns `messages`
    return text;
}

}  // namespace kestrova
