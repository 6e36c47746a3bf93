#include "os/native_file.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include "os/file_io.h"
#include "os/full_path.h"

namespace kestrova {
namespace {

[[noreturn]] void throwLastError() {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
}

HANDLE handleOf(intptr_t value) {
    return reinterpret_cast<HANDLE>(value);
}

// Paths go to the wide API: the ANSI one could not name every file.
intptr_t openOrThrow(const std::filesystem::path& path, DWORD access, DWORD share,
                     DWORD disposition) {
    const HANDLE handle = CreateFileW(path.c_str(), access, share, nullptr, disposition,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // CreateFileW refuses a folder as "access denied"; say what it is instead.
        std::error_code ignored;
        if (error == ERROR_ACCESS_DENIED && std::filesystem::is_directory(path, ignored)) {
            throw std::system_error(EISDIR, std::generic_category());
        }
        throw std::system_error(static_cast<int>(error), std::system_category());
    }
    return reinterpret_cast<intptr_t>(handle);
}

// ReadFile and WriteFile take a 32-bit count.
constexpr size_t kMaxChunk = size_t{1} << 30;

}  // namespace

NativeFile NativeFile::openForReading(const std::filesystem::path& path, uint64_t& size) {
    // Other programs may read the file meanwhile, but not change it.
    NativeFile file(openOrThrow(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
    size = 0;
    // Consoles, pipes and devices have no size to read at once.
    if (GetFileType(handleOf(file.m_handle)) == FILE_TYPE_DISK) {
        LARGE_INTEGER fileSize{};
        if (!GetFileSizeEx(handleOf(file.m_handle), &fileSize)) {
            throwLastError();
        }
        size = static_cast<uint64_t>(fileSize.QuadPart);
    }
    return file;
}

NativeFile NativeFile::openExistingForWriting(const std::filesystem::path& path) {
    return NativeFile(openOrThrow(path, GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  OPEN_EXISTING));
}

NativeFile::NativeFile(NativeFile&& other) noexcept : m_handle(std::exchange(other.m_handle, -1)) {}

NativeFile& NativeFile::operator=(NativeFile&& other) noexcept {
    if (this != &other) {
        if (m_handle != -1) {
            CloseHandle(handleOf(m_handle));
        }
        m_handle = std::exchange(other.m_handle, -1);
    }
    return *this;
}

NativeFile::~NativeFile() {
    if (m_handle != -1) {
        CloseHandle(handleOf(m_handle));
    }
}

size_t NativeFile::readAt(uint64_t offset, std::span<uint8_t> buffer) {
    size_t done = 0;
    while (done < buffer.size()) {
        const auto chunk = static_cast<DWORD>(std::min(buffer.size() - done, kMaxChunk));
        // On a handle opened for synchronous use, the offset only says where this read starts.
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>((offset + done) & 0xFFFFFFFF);
        at.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
        DWORD got = 0;
        if (!ReadFile(handleOf(m_handle), buffer.data() + done, chunk, &got, &at)) {
            // Reading at or past the end of the file is no failure: nothing more is there.
            if (GetLastError() == ERROR_HANDLE_EOF) {
                break;
            }
            throwLastError();
        }
        if (got == 0) {
            break;
        }
        done += got;
    }
    return done;
}

void NativeFile::write(std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const auto chunk = static_cast<DWORD>(std::min(bytes.size() - done, kMaxChunk));
        DWORD put = 0;
        if (!WriteFile(handleOf(m_handle), bytes.data() + done, chunk, &put, nullptr)) {
            throwLastError();
        }
        if (put == 0) {
            throw std::system_error(EIO, std::generic_category());
        }
        done += put;
    }
}

void NativeFile::close() {
    if (!CloseHandle(handleOf(std::exchange(m_handle, -1)))) {
        throwLastError();
    }
}

namespace {

// Marks the file of `handle` to be removed when its last handle closes, or takes the mark back.
bool markForRemoval(intptr_t handle, bool remove) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = remove ? TRUE : FALSE;
    return SetFileInformationByHandle(handleOf(handle), FileDispositionInfo, &disposition,
                                      sizeof(disposition)) != 0;
}

}  // namespace

// Windows has no unnamed files: the temporary file has a hidden random name, but is marked for
// removal from the moment it exists until it takes the target's place. The system removes it when
// its handle closes, also when the process is killed, so an interrupted write leaves nothing.
// Windows keeps of the permissions only the read-only attribute, which a target that can be
// replaced does not have: the new file's own attributes serve.
ReplacementFile::ReplacementFile(const std::filesystem::path& folder,
                                 std::optional<std::filesystem::perms>)
    : m_file(-1), m_folder(folder) {
    for (int attempt = 0; m_name.empty(); ++attempt) {
        const std::filesystem::path candidate = hiddenTemporaryName(m_folder);
        try {
            m_file = NativeFile(openOrThrow(candidate, GENERIC_WRITE | DELETE, 0, CREATE_NEW));
            m_name = candidate;
        } catch (const std::system_error& e) {
            if (e.code() != std::error_code(ERROR_FILE_EXISTS, std::system_category()) ||
                attempt == 15) {
                throw;
            }
        }
    }
    // Marked at once, so that no kill can leave it: only the two calls lie between.
    if (!markForRemoval(m_file.m_handle, true)) {
        const DWORD error = GetLastError();
        m_file = NativeFile(-1);
        DeleteFileW(m_name.c_str());
        throw std::system_error(static_cast<int>(error), std::system_category());
    }
}

ReplacementFile::~ReplacementFile() {
    if (!m_name.empty() && m_file.m_handle != -1) {
        // Marked for removal unless commit() failed after taking the mark back.
        markForRemoval(m_file.m_handle, true);
        m_file = NativeFile(-1);
    }
}

void ReplacementFile::commit(const std::filesystem::path& target) {
    // Renamed through its handle, the only way left to a file marked for removal: the mark is
    // taken back just before. A kill between the two calls leaves the hidden file.
    const std::wstring name = fullPath(target).wstring();
    std::vector<uint8_t> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
    std::copy(name.begin(), name.end(), rename->FileName);
    if (!markForRemoval(m_file.m_handle, false) ||
        !SetFileInformationByHandle(handleOf(m_file.m_handle), FileRenameInfo, rename,
                                    static_cast<DWORD>(buffer.size()))) {
        throwLastError();
    }
    m_name.clear();
    m_file.close();
}

std::string errorText(const std::error_code& code) {
    if (code.category() != std::system_category()) {
        return code.message();
    }
    // Language 0 takes the text in the user's language (the thread's, then the user's default
    // language) where Windows has it, and falls back to the system's and to English where not; a
    // language named outright would give no text at all where it is missing.
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code.value()), 0, reinterpret_cast<wchar_t*>(&text), 0,
        nullptr);
    if (length == 0) {
        return code.message();
    }
    std::wstring message(text, length);
    LocalFree(text);
    // The system's texts end with a line break.
    while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n')) {
        message.pop_back();
    }
    return utf8FromPath(std::filesystem::path(message));
}

void removeTemporaryFileIfAbandoned(const std::filesystem::path& path) {
    // A living run holds its file open without sharing, so the file can be removed only when the
    // run that made it has ended.
    DeleteFileW(path.c_str());
}

}  // namespace kestrova
