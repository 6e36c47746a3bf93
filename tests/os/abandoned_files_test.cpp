// Hidden temporary files that killed runs left behind are removed by the next write into their
// folder; one that a living run holds, and every other name, stay.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/temp_folder.h"
#include "os/file_io.h"
#include "os/native_file.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

const std::vector<uint8_t> kBytes{'d', 'a', 't', 'a'};

// A hidden temporary file as a living run holds it: locked on POSIX, open without sharing on
// Windows.
class HeldFile {
  public:
    explicit HeldFile(const fs::path& path) {
#ifdef _WIN32
        m_handle = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(m_handle, INVALID_HANDLE_VALUE);
#else
        m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        EXPECT_GE(m_fd, 0);
        EXPECT_EQ(::flock(m_fd, LOCK_EX | LOCK_NB), 0);
#endif
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    ~HeldFile() {
#ifdef _WIN32
        CloseHandle(m_handle);
#else
        ::close(m_fd);
#endif
    }

  private:
#ifdef _WIN32
    HANDLE m_handle;
#else
    int m_fd;
#endif
};

TEST(AbandonedFiles, TheNextWriteRemovesThemAndKeepsWhatLivingRunsHold) {
    const test::TempFolder folder;
    folder.write(".kestrova-0123456789abcdef.tmp", kBytes);
    folder.write(hiddenTemporaryName(folder.path()).filename(), kBytes);
    const HeldFile living(folder.path() / ".kestrova-fedcba9876543210.tmp");
    // Names that are not of this program's making, however near.
    const Names others = {".kestrova-0123456789abcdeg.tmp", ".kestrova-0123456789abcde.tmp",
                          ".kestrova-0123456789abcdef.tmp~", ".kestrova-notes.tmp",
                          "kestrova-0123456789abcdef.tmp"};
    for (const std::string& name : others) {
        folder.write(name, kBytes);
    }
    fs::create_directory(folder.path() / ".kestrova-1111111111111111.tmp");
    Names expected = others;
    expected.insert(expected.end(), {".kestrova-1111111111111111.tmp",
                                     ".kestrova-fedcba9876543210.tmp", "out.ico"});
#ifndef _WIN32
    // A link is never followed, nor removed.
    fs::create_symlink("kestrova-0123456789abcdef.tmp",
                       folder.path() / ".kestrova-2222222222222222.tmp");
    expected.push_back(".kestrova-2222222222222222.tmp");
#endif
    std::sort(expected.begin(), expected.end());

    writeFileReplacing(folder.path() / "out.ico", kBytes);
    EXPECT_EQ(folder.entries(), expected);
}

}  // namespace
}  // namespace kestrova
