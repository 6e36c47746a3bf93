// Writes that the system itself refuses: a full disk, a file-size limit, a read-only folder, a
// read-only file. Each must leave the old file byte for byte as it was and no temporary file
// behind. (A sink that fails after N bytes, and targets that are folders or lie in missing
// folders, are in file_io_test.)

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "../support/file_error_message.h"
#include "../support/temp_folder.h"
#include "base/error.h"
#include "os/file_io.h"
#include "os/file_sink.h"
#include "os/native_file.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Names = std::vector<std::string>;

const Bytes kOld{'o', 'l', 'd', ' ', 'c', 'o', 'n', 't', 'e', 'n', 't', 's'};
const Bytes kNew(100000, 'n');

#ifndef _WIN32
using test::messageOf;

std::string cannotCreate(const fs::path& path, const char* reason) {
    return "ファイル \"" + path.string() + "\" を作成できません。" + reason;
}

// Sends the bytes to /dev/full, on which every write fails as on a full disk. The temporary file
// is created as always, and closed unwritten.
class DiskFullSink : public FileSink {
  public:
    DiskFullSink() : m_device(NativeFile::openExistingForWriting("/dev/full")) {}
    void write(std::span<const uint8_t> bytes) override { m_device.write(bytes); }
    void finish() override { m_device.close(); }

  private:
    NativeFile m_device;
};

// Runs `check` with the rights of an ordinary user and returns its result. Root may write into
// read-only folders, so as root the check runs in a child process that has given up root's
// rights (as the user nobody); it returns nothing when they cannot be given up.
std::optional<bool> asOrdinaryUser(const std::function<bool()>& check) {
    if (::geteuid() != 0) {
        return check();
    }
    const pid_t child = ::fork();
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
            ::_exit(2);
        }
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) == 2) {
        return std::nullopt;
    }
    return WEXITSTATUS(status) == 0;
}
#endif

TEST(WriteFaults, AFullDiskKeepsTheOldFileAndLeavesNothingBehind) {
#ifdef _WIN32
    GTEST_SKIP() << "no /dev/full";
#else
    const test::TempFolder folder;
    const fs::path target = folder.write("out.ico", kOld);
    const SinkFilter diskFull = [](std::unique_ptr<FileSink>) -> std::unique_ptr<FileSink> {
        return std::make_unique<DiskFullSink>();
    };
    EXPECT_EQ(messageOf([&] { writeFileReplacing(target, kNew, diskFull); }),
              cannotCreate(target, "No space left on device"));
    EXPECT_EQ(readFile(target), kOld);
    EXPECT_EQ(folder.entries(), Names{"out.ico"});
#endif
}

// A file-size limit (`ulimit -f`) fails the write as a full disk does, rather than ending the
// process with SIGXFSZ and without a word.
TEST(WriteFaults, AFileSizeLimitIsReportedAsAFullDiskIs) {
#ifdef _WIN32
    GTEST_SKIP() << "no file-size limit";
#else
    const test::TempFolder folder;
    const fs::path target = folder.write("out.ico", kOld);
    struct rlimit previous {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    struct rlimit limited = previous;
    limited.rlim_cur = kNew.size() / 2;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const std::string message = messageOf([&] { writeFileReplacing(target, kNew); });
    ::setrlimit(RLIMIT_FSIZE, &previous);
    EXPECT_EQ(message, cannotCreate(target, "File too large"));
    EXPECT_EQ(readFile(target), kOld);
    EXPECT_EQ(folder.entries(), Names{"out.ico"});
#endif
}

// A read-only folder: the old file could be written in place, but no temporary file can be
// created beside it. A read-only file in a writable folder: it is refused as writing it in place
// would be, although the folder would take a temporary file and a rename over it.
TEST(WriteFaults, ReadOnlyFoldersAndFilesKeepTheOldFileAndGetNoTemporaryFile) {
#ifdef _WIN32
    GTEST_SKIP() << "folder permissions are checked on POSIX systems";
#else
    const struct {
        const char* name;
        fs::perms folder;
        fs::perms file;
    } cases[] = {
        {"read-only folder",
         fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
             fs::perms::others_exec,
         fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read |
             fs::perms::others_write},
        {"read-only file", fs::perms::owner_all | fs::perms::others_all,
         fs::perms::owner_read | fs::perms::others_read},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::TempFolder folder;
        const fs::path target = folder.write("out.ico", kOld);
        const fs::path fresh = folder.path() / "new.ico";
        fs::permissions(target, c.file);
        fs::permissions(folder.path(), c.folder);
        const std::optional<bool> refused = asOrdinaryUser([&] {
            const bool targetRefused = messageOf([&] { writeFileReplacing(target, kNew); }) ==
                                       cannotCreate(target, "Permission denied");
            const bool folderWritable = (c.folder & fs::perms::others_write) != fs::perms::none;
            // A new file fails only where the folder is read-only.
            const bool freshAsExpected =
                folderWritable || messageOf([&] { writeFileReplacing(fresh, kNew); }) ==
                                      cannotCreate(fresh, "Permission denied");
            return targetRefused && freshAsExpected;
        });
        fs::permissions(folder.path(), fs::perms::owner_all);
        if (!refused) {
            GTEST_SKIP() << "cannot give up root's rights to check permissions";
        }
        EXPECT_TRUE(*refused);
        EXPECT_EQ(readFile(target), kOld);
        EXPECT_EQ(folder.entries(), Names{"out.ico"});
    }
#endif
}

}  // namespace
}  // namespace kestrova
