#include "imaging/file_io.h"

#include <cerrno>
#include <cstdio>
#include <limits>
#include <new>
#include <random>
#include <system_error>

#include "imaging/error.h"
#include "imaging/file_sink.h"
#include "imaging/native_file.h"

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace kestrova {
namespace {

namespace fs = std::filesystem;

// Messages name the file by its full path, so that a relative name is still clear in a report.
std::string fileMessage(const fs::path& path, const char* failure, const std::error_code& code) {
    std::error_code ignored;
    fs::path full = fs::absolute(path, ignored);
    if (full.empty()) {
        full = path;
    }
    return "ファイル \"" + utf8FromPath(full.lexically_normal()) + "\" " + failure + "。" +
           errorText(code);
}

// Memory a large file is read into is asked for in 2 MiB pages before it is first touched:
// setting up 4 KiB pages one fault at a time costs more than reading the file itself, most of
// all on virtual machines. The system may still give small pages; nothing else changes.
constexpr size_t kLargePageSize = size_t{2} << 20;

void adviseLargePages([[maybe_unused]] uint8_t* data, [[maybe_unused]] size_t size) {
#ifdef __linux__
    const auto start =
        (reinterpret_cast<uintptr_t>(data) + kLargePageSize - 1) & ~(uintptr_t{kLargePageSize} - 1);
    const uintptr_t end =
        (reinterpret_cast<uintptr_t>(data) + size) & ~(uintptr_t{kLargePageSize} - 1);
    if (end > start) {
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    }
#endif
}

constexpr const char* kCannotOpen = "を開けません";
constexpr const char* kCannotRead = "を読み込めません";
constexpr const char* kCannotCreate = "を作成できません";

std::error_code errnoCode(int error) {
    return {error, std::generic_category()};
}

class TemporaryFileSink : public FileSink {
  public:
    explicit TemporaryFileSink(NativeFile file) : m_file(std::move(file)) {}
    void write(std::span<const uint8_t> bytes) override { m_file.write(bytes); }
    void writeShared(const SharedBytes& bytes) override {
        if (bytes.mapping() == nullptr || !m_file.copyFrom(*bytes.mapping())) {
            m_file.write(bytes.span());
        }
    }
    void startWriteback() override { m_file.startWriteback(); }
    // No flush to storage: like the compilers and image tools whose outputs it stands beside,
    // the program leaves that to the system. On ext4, renaming over an existing file commits the
    // new data first; a sync here costs more than a whole small compile.
    void finish() override { m_file.close(); }

  private:
    NativeFile m_file;
};

// Removes the temporary file unless the rename has consumed it.
class TemporaryFileGuard {
  public:
    explicit TemporaryFileGuard(fs::path path) : m_path(std::move(path)) {}
    TemporaryFileGuard(const TemporaryFileGuard&) = delete;
    TemporaryFileGuard& operator=(const TemporaryFileGuard&) = delete;
    ~TemporaryFileGuard() {
        if (!m_path.empty()) {
            std::error_code ignored;
            fs::remove(m_path, ignored);
        }
    }
    void release() { m_path.clear(); }

  private:
    fs::path m_path;
};

// A new file beside the target. A random name, not the target's name with a suffix, so that a
// target name at the system's length limit still gets a temporary file.
NativeFile createTemporaryFile(const fs::path& folder, fs::path& created) {
    std::random_device random;
    for (int attempt = 0;; ++attempt) {
        char name[48];
        std::snprintf(name, sizeof name, ".kestrova-%08x%08x.tmp", random(), random());
        const fs::path candidate = folder / name;
        try {
            NativeFile file = NativeFile::createNew(candidate);
            created = candidate;
            return file;
        } catch (const std::system_error& e) {
            if (e.code() != std::errc::file_exists || attempt == 15) {
                throw;
            }
        }
    }
}

// Has `writeContent` write to a temporary file beside `path` and renames it over `path`.
void replaceFile(const fs::path& path, const std::function<void(FileSink&)>& writeContent,
                 const SinkFilter& filter) {
    try {
        // Writing to a link writes to the file it names, as opening it would.
        fs::path target = path;
        std::error_code ec;
        if (fs::is_symlink(target, ec)) {
            fs::path resolved = fs::canonical(target, ec);
            if (!ec) {
                target = std::move(resolved);
            }
        }
        const fs::file_status status = fs::status(target, ec);
        const bool exists = fs::exists(status);
        if (fs::is_directory(status)) {
            throw std::system_error(errnoCode(EISDIR));
        }
        if (exists) {
            // Never rename over a device or a pipe, and refuse a file that could not be opened
            // for writing (read-only, locked), just as writing it in place would.
            if (!fs::is_regular_file(status)) {
                throw std::system_error(errnoCode(EINVAL));
            }
            NativeFile::openExistingForWriting(target).close();
        }

        fs::path temporary;
        NativeFile file = createTemporaryFile(target.parent_path(), temporary);
        TemporaryFileGuard guard(temporary);
        if (exists) {
            fs::permissions(temporary, status.permissions(), ec);
        }
        std::unique_ptr<FileSink> sink = std::make_unique<TemporaryFileSink>(std::move(file));
        if (filter) {
            sink = filter(std::move(sink));
        }
        writeContent(*sink);
        sink->finish();
        sink.reset();
        fs::rename(temporary, target);
        guard.release();
    } catch (const std::system_error& e) {
        throw FileError(fileMessage(path, kCannotCreate, e.code()));
    }
}

}  // namespace

fs::path pathFromUtf8(std::string_view utf8) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string utf8FromPath(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

namespace {

// Opens the file and takes its size.
NativeFile openForReading(const fs::path& path, uint64_t& size) {
    try {
        return NativeFile::openForReading(path, size);
    } catch (const std::system_error& e) {
        throw FileError(fileMessage(path, kCannotOpen, e.code()));
    }
}

// Reads the open file, `size` bytes long when its size was taken.
std::vector<uint8_t> readOpenFile(const fs::path& path, NativeFile& file, uint64_t size) {
    try {
        if (size > std::vector<uint8_t>().max_size()) {
            throw std::system_error(errnoCode(EFBIG));
        }
        std::vector<uint8_t> bytes;
        bytes.reserve(static_cast<size_t>(size));
        adviseLargePages(bytes.data(), bytes.capacity());
        bytes.resize(static_cast<size_t>(size));
        // A file that shrank since its size was taken yields what it still holds.
        bytes.resize(file.read(bytes));
        return bytes;
    } catch (const std::system_error& e) {
        throw FileError(fileMessage(path, kCannotRead, e.code()));
    } catch (const std::bad_alloc&) {
        throw FileError(fileMessage(path, kCannotRead, errnoCode(ENOMEM)));
    }
}

}  // namespace

std::vector<uint8_t> readFile(const fs::path& path) {
    uint64_t size = 0;
    NativeFile file = openForReading(path, size);
    return readOpenFile(path, file, size);
}

SharedBytes readFileMapped(const fs::path& path,
                           const std::function<void(const SharedBytes&)>& check) {
    uint64_t size = 0;
    NativeFile file = openForReading(path, size);
    std::shared_ptr<const FileMapping> mapping;
    if (size >= kSmallestMappedFile && size <= std::numeric_limits<size_t>::max()) {
        mapping = file.map(static_cast<size_t>(size));
    }
    if (!mapping) {
        SharedBytes bytes(readOpenFile(path, file, size));
        check(bytes);
        return bytes;
    }
    SharedBytes bytes(std::move(mapping));
    checkMappedBytes(path, bytes, check);
    return bytes;
}

void checkMappedBytes(const fs::path& path, const SharedBytes& bytes,
                      const std::function<void(const SharedBytes&)>& check) {
    const auto throwIfShortened = [&] {
        if (bytes.mapping() != nullptr && bytes.mapping()->shortened()) {
            throw FileError(fileMessage(path, kCannotRead, errnoCode(EIO)));
        }
    };
    try {
        check(bytes);
    } catch (...) {
        // Whatever the check made of the zeros, the file is what failed.
        throwIfShortened();
        throw;
    }
    throwIfShortened();
}

void writeFileReplacing(const fs::path& path, std::span<const uint8_t> bytes) {
    writeFileReplacing(path, bytes, SinkFilter());
}

void writeFileReplacing(const fs::path& path, const std::function<void(FileSink&)>& writeContent) {
    replaceFile(path, writeContent, SinkFilter());
}

void writeFileReplacing(const fs::path& path, std::span<const uint8_t> bytes,
                        const SinkFilter& filter) {
    replaceFile(
        path, [&](FileSink& sink) { sink.write(bytes); }, filter);
}

}  // namespace kestrova
