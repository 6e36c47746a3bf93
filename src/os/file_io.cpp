#include "os/file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <limits>
#include <new>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

#include "base/error.h"
#include "os/file_sink.h"
#include "os/full_path.h"
#include "os/native_file.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

// Messages name the file by its full path, so that a relative name is still clear in a report.
std::string fileMessage(const fs::path& path, const char* failure, std::string_view reason) {
    return "ファイル \"" + utf8FromPath(fullPath(path)) + "\" " + failure + "。" +
           std::string(reason);
}

std::string fileMessage(const fs::path& path, const char* failure, const std::error_code& code) {
    return fileMessage(path, failure, errorText(code));
}

constexpr const char* kCannotOpen = "を開けません";
constexpr const char* kCannotRead = "を読み込めません";
constexpr const char* kCannotCreate = "を作成できません";

std::error_code errnoCode(int error) {
    return {error, std::generic_category()};
}

class ReplacementSink : public FileSink {
  public:
    explicit ReplacementSink(ReplacementFile& file) : m_file(file) {}
    void write(std::span<const uint8_t> bytes) override { m_file.write(bytes); }
    // No flush to storage: like the compilers and image tools whose outputs it stands beside,
    // the program leaves that to the system. On ext4, renaming over an existing file commits the
    // new data first; a sync here costs more than a whole small compile. The file is closed when
    // it takes the target's place.
    void finish() override {}

  private:
    ReplacementFile& m_file;
};

// The file that writing to `path` writes: links are followed, to a file that does not exist yet
// where a link dangles, as opening it for writing would. A loop fails with ELOOP.
fs::path linkTarget(const fs::path& path) {
    constexpr int kMostLinks = 40;  // as the system follows them
    fs::path current = path;
    for (int links = 0; links <= kMostLinks; ++links) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(current, ec))) {
            return current;
        }
        const fs::path next = fs::read_symlink(current, ec);
        if (ec) {
            throw std::system_error(ec);
        }
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    throw std::system_error(errnoCode(ELOOP));
}

// Has `writeContent` write to a temporary file beside `path` and renames it over `path`.
void replaceFile(const fs::path& path, const std::function<void(FileSink&)>& writeContent,
                 const SinkFilter& filter) {
    try {
        const fs::path target = linkTarget(path);
        std::error_code ec;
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

        // Files that killed runs left in the folder go before this run makes its own.
        removeAbandonedTemporaryFiles(target.parent_path());
        ReplacementFile file(target.parent_path(),
                             exists ? std::optional(status.permissions()) : std::nullopt);
        std::unique_ptr<FileSink> sink = std::make_unique<ReplacementSink>(file);
        if (filter) {
            sink = filter(std::move(sink));
        }
        writeContent(*sink);
        sink->finish();
        sink.reset();
        file.commit(target);
    } catch (const std::system_error& e) {
        throw FileError(fileMessage(path, kCannotCreate, e.code()));
    }
}

}  // namespace

// Hidden temporary names: the prefix, 16 lowercase hexadecimal digits, the suffix.
constexpr std::string_view kHiddenPrefix = ".kestrova-";
constexpr std::string_view kHiddenSuffix = ".tmp";
constexpr size_t kHiddenDigits = 16;

fs::path hiddenTemporaryName(const fs::path& folder) {
    std::random_device random;
    char digits[kHiddenDigits + 1];
    std::snprintf(digits, sizeof digits, "%08x%08x", random(), random());
    return folder / (std::string(kHiddenPrefix) + digits + std::string(kHiddenSuffix));
}

namespace {

// Whether `name` is one that hiddenTemporaryName makes, compared in the system's own characters.
bool isHiddenTemporaryName(const fs::path& name) {
    const fs::path::string_type& text = name.native();
    if (text.size() != kHiddenPrefix.size() + kHiddenDigits + kHiddenSuffix.size()) {
        return false;
    }
    const fs::path::string_type prefix = fs::path(kHiddenPrefix).native();
    const fs::path::string_type suffix = fs::path(kHiddenSuffix).native();
    return text.starts_with(prefix) && text.ends_with(suffix) &&
           std::all_of(text.begin() + static_cast<std::ptrdiff_t>(prefix.size()),
                       text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                       [](auto c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

void removeAbandonedTemporaryFiles(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end;
         !ec && it != end; it.increment(ec)) {
        std::error_code ignored;
        if (isHiddenTemporaryName(it->path().filename()) &&
            fs::is_regular_file(it->symlink_status(ignored))) {
            removeTemporaryFileIfAbandoned(it->path());
        }
    }
}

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
        throw cannotOpenError(path, e.code());
    }
}

// Reads the open file, `size` bytes long when its size was taken.
std::vector<uint8_t> readOpenFile(const fs::path& path, NativeFile& file, uint64_t size) {
    try {
        if (size > std::vector<uint8_t>().max_size()) {
            throw std::system_error(errnoCode(EFBIG));
        }
        std::vector<uint8_t> bytes;
        bytes.resize(static_cast<size_t>(size));
        // A file that shrank since its size was taken yields what it still holds.
        bytes.resize(file.readAt(0, bytes));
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

FileReader::FileReader(const fs::path& path) : m_path(path), m_file(openForReading(path, m_size)) {}

size_t FileReader::readAt(uint64_t offset, std::span<uint8_t> buffer) {
    try {
        return m_file.readAt(offset, buffer);
    } catch (const std::system_error& e) {
        throw FileError(fileMessage(m_path, kCannotRead, e.code()));
    }
}

FileError cannotOpenError(const fs::path& path, const std::error_code& code) {
    return FileError(fileMessage(path, kCannotOpen, code));
}

FileError cannotCreateError(const fs::path& path, std::string_view reason) {
    return FileError(fileMessage(path, kCannotCreate, reason));
}

FileError fileChangedError(const fs::path& path) {
    return FileError(fileMessage(path, kCannotRead, "読み込みの途中で内容が変わりました"));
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
