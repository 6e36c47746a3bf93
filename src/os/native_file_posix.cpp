#include "os/native_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

NativeFile NativeFile::createNew(const std::filesystem::path& path) {
    return NativeFile(openOrThrow(path, O_WRONLY | O_CREAT | O_EXCL));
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

std::string errorText(const std::error_code& code) {
    return code.message();
}

}  // namespace kestrova
