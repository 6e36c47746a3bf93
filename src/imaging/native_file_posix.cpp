#include "imaging/native_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <system_error>
#include <utility>

#include "imaging/mapping_guard_posix.h"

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

// The mapping keeps a descriptor of its file (-1 if none could be had) for copyFrom.
class PosixFileMapping final : public FileMapping {
  public:
    PosixFileMapping(void* address, size_t size, int guardSlot, int descriptor)
        : m_address(address), m_size(size), m_guardSlot(guardSlot), m_descriptor(descriptor) {}
    PosixFileMapping(const PosixFileMapping&) = delete;
    PosixFileMapping& operator=(const PosixFileMapping&) = delete;
    ~PosixFileMapping() override {
        unguardMapping(m_guardSlot);
        ::munmap(m_address, m_size);
        if (m_descriptor >= 0) {
            ::close(m_descriptor);
        }
    }

    int descriptor() const { return m_descriptor; }

    std::span<const uint8_t> bytes() const override {
        return {static_cast<const uint8_t*>(m_address), m_size};
    }
    void read(uint64_t offset, std::span<uint8_t> into) const override {
        size_t done = 0;
        if (m_descriptor < 0) {
            // Without a descriptor of its own the view is all there is to read.
            const std::span<const uint8_t> from = bytes().subspan(static_cast<size_t>(offset));
            done = std::min(from.size(), into.size());
            std::copy_n(from.begin(), done, into.begin());
        }
        while (m_descriptor >= 0 && done < into.size()) {
            const ssize_t got = ::pread(m_descriptor, into.data() + done, into.size() - done,
                                        static_cast<off_t>(offset + done));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                // The file ends early, or cannot be read: its bytes are lost either way.
                m_readShort.store(true, std::memory_order_relaxed);
                break;
            }
            done += static_cast<size_t>(got);
        }
        std::fill(into.begin() + static_cast<ptrdiff_t>(done), into.end(), 0);
    }
    bool shortened() const override {
        return m_readShort.load(std::memory_order_relaxed) || mappingShortened(m_guardSlot);
    }

  private:
    void* m_address;
    size_t m_size;
    int m_guardSlot;
    int m_descriptor;
    mutable std::atomic<bool> m_readShort{false};
};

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

std::shared_ptr<const FileMapping> NativeFile::map(size_t size) const {
    // Not populated: large files are checked through read() and copied from file to file, so
    // that few of the view's pages are ever touched.
    void* address = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, static_cast<int>(m_handle), 0);
    if (address == MAP_FAILED) {
        return nullptr;
    }
    const int slot = guardMapping(address, size);
    if (slot < 0) {
        ::munmap(address, size);
        return nullptr;
    }
    return std::make_shared<const PosixFileMapping>(
        address, size, slot, ::fcntl(static_cast<int>(m_handle), F_DUPFD_CLOEXEC, 0));
}

bool NativeFile::copyFrom(const FileMapping& source) {
    const auto& mapping = static_cast<const PosixFileMapping&>(source);
    if (mapping.descriptor() < 0) {
        return false;
    }
    off_t from = 0;
    size_t left = mapping.bytes().size();
    while (left > 0) {
        const ssize_t copied = ::copy_file_range(mapping.descriptor(), &from,
                                                 static_cast<int>(m_handle), nullptr, left, 0);
        if (copied < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Not offered for these files: the caller writes the bytes instead.
            if (from == 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS ||
                              errno == EOPNOTSUPP || errno == EBADF)) {
                return false;
            }
            throwErrno();
        }
        if (copied == 0) {
            throw std::system_error(EIO, std::generic_category());  // the file has shrunk
        }
        left -= static_cast<size_t>(copied);
    }
    return true;
}

void NativeFile::startWriteback() {
#ifdef __linux__
    ::sync_file_range(static_cast<int>(m_handle), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

size_t NativeFile::read(std::span<uint8_t> buffer) {
    size_t done = 0;
    while (done < buffer.size()) {
        const size_t chunk = std::min(buffer.size() - done, kMaxChunk);
        const ssize_t got = ::read(static_cast<int>(m_handle), buffer.data() + done, chunk);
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
