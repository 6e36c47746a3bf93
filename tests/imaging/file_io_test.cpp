/*
 * Writes real files into temporary folders, reads them back whole or through a mapping, and
 * replaces them, then compares contents, exact error messages and what is left in the folder.
 * Failures come from the system itself, by shortening a mapped file or naming an impossible path,
 * or from a sink slipped between writeFileReplacing and its file. messageOf turns a thrown error
 * into text, so a test can check the path and the system's reason together. After a refused write
 * the tests look at both the old contents and the folder's entries, since a leftover file would
 * show only in the latter.
 */
#include "imaging/file_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "../support/file_error_message.h"
#include "../support/temp_folder.h"
#include "imaging/error.h"
#include "imaging/file_sink.h"
#include "imaging/native_file.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Names = std::vector<std::string>;

// Twelve bytes against the five of kNew, so a replacement that failed to shorten the file would
// leave a visible tail.
const Bytes kOld{'o', 'l', 'd', ' ', 'c', 'o', 'n', 't', 'e', 'n', 't', 's'};
const Bytes kNew{'n', 'e', 'w', '!', '!'};

// The errors the system reports for a missing file, a missing folder and a file used as a folder.
#ifdef _WIN32
const std::error_code kNoFile(ERROR_FILE_NOT_FOUND, std::system_category());
// Windows gives one code for a missing folder and for a file used as a folder; on POSIX it is the
// missing file and the missing folder that share one.
const std::error_code kNoFolder(ERROR_PATH_NOT_FOUND, std::system_category());
const std::error_code kFileAsFolder(ERROR_PATH_NOT_FOUND, std::system_category());
#else
const std::error_code kNoFile(ENOENT, std::generic_category());
const std::error_code kNoFolder(ENOENT, std::generic_category());
const std::error_code kFileAsFolder(ENOTDIR, std::generic_category());
#endif
// Outside the platform branches: a folder given as a file must be reported with this same generic
// code everywhere.
const std::error_code kIsFolder = std::make_error_code(std::errc::is_a_directory);

using test::messageOf;

// Passes `allowed` bytes on to the file, then fails as a full disk would.
class FailingSink : public FileSink {
  public:
    // Takes ownership of the real sink, so destroying this one also destroys the file's sink.
    FailingSink(std::unique_ptr<FileSink> file, size_t allowed, bool failFinish)
        : m_file(std::move(file)), m_allowed(allowed), m_failFinish(failFinish) {}

    // Forwards what still fits before failing, so the real file is left partly written. With 3
    // bytes allowed and 5 given, 3 are passed on, m_allowed drops to 0, and 3 < 5 throws. A write
    // that exactly uses up the allowance succeeds.
    void write(std::span<const uint8_t> bytes) override {
        const size_t passed = std::min(bytes.size(), m_allowed);
        m_file->write(bytes.first(passed));
        m_allowed -= passed;
        if (passed < bytes.size()) {
            throw std::system_error(ENOSPC, std::generic_category());
        }
    }
    // Throws before reaching the wrapped sink, which therefore is not finished although all its
    // bytes were written.
    void finish() override {
        if (m_failFinish) {
            throw std::system_error(EIO, std::generic_category());
        }
        m_file->finish();
    }

  private:
    std::unique_ptr<FileSink> m_file;
    // Bytes still to be let through, counted down across calls, so the limit covers the whole file
    // and not one write.
    size_t m_allowed;
    bool m_failFinish;
};

// Since 7 is odd, the values repeat only after 256 bytes: index 1 gives 7, index 37 gives 259 -
// 256 = 3. Data read from a slightly wrong offset therefore does not match.
Bytes patternBytes(size_t size) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>(i * 7);
    }
    return bytes;
}

// Large enough to be mapped where the system offers it.
const Bytes kLarge = patternBytes(300000);

TEST(ReadFile, ReadsWholeFiles) {
    const test::TempFolder folder;
    // The empty file is its own case because there is nothing to read or map, yet it must give
    // empty bytes and not an error.
    for (const Bytes& bytes : {Bytes{}, kOld, kLarge}) {
        EXPECT_EQ(readFile(folder.write("file.bin", bytes)), bytes);
    }
}

TEST(ReadFileMapped, GivesAndChecksTheBytesWithTheErrorsOfReadFile) {
    const test::TempFolder folder;
    for (const Bytes& bytes : {Bytes{}, kOld, kLarge}) {
        Bytes checked;
        // The callback copies what it is shown, so the test can tell that the check saw the same
        // bytes as the caller receives.
        const SharedBytes read = readFileMapped(
            folder.write("file.bin", bytes),
            [&](const SharedBytes& seen) { checked.assign(seen.begin(), seen.end()); });
        EXPECT_EQ(read, SharedBytes(bytes));
        EXPECT_EQ(checked, bytes);
    }
    const fs::path missing = folder.path() / "missing.png";
    const auto ignore = [](const SharedBytes&) {};
    // Compared with readFile's message instead of a literal, which ties the two functions
    // together; the literal text is pinned in NamesTheFileAndTheReason.
    EXPECT_EQ(messageOf([&] { readFileMapped(missing, ignore); }),
              messageOf([&] { readFile(missing); }));
    EXPECT_EQ(messageOf([&] { readFileMapped(folder.path(), ignore); }),
              messageOf([&] { readFile(folder.path()); }));
}

#ifdef __linux__
// Reading a mapped page that another program cut from the file raises SIGBUS; the program must
// report the file instead of stopping. Reading the mapped file's bytes from the file must report
// it the same way, and so must a check that fails on the zeros it was given.
TEST(ReadFileMapped, AFileShortenedWhileCheckedIsReportedNotFatal) {
    const test::TempFolder folder;
    // Sum of the 1000 bytes that survive the cut. If everything after them reads as zero, the sum
    // over all 300000 bytes must equal this.
    uint64_t kept = 0;
    for (size_t i = 0; i < 1000; ++i) {
        kept += kLarge[i];
    }
    for (const auto& [throughView, checkFails] :
         {std::pair{true, false}, std::pair{false, false}, std::pair{false, true}}) {
        SCOPED_TRACE(throughView ? "through the view" : "read from the file");
        SCOPED_TRACE(checkFails ? "check fails" : "check passes");
        const fs::path path = folder.write("cut.png", kLarge);
        uint64_t sum = 0;
        const std::string message = messageOf([&] {
            readFileMapped(path, [&](const SharedBytes& bytes) {
                // Cut inside the check, when the mapping exists but its bytes have not been read
                // here. With 4096-byte pages, the first page still has a file behind it and reads
                // zeros after byte 1000; the later pages have none.
                fs::resize_file(path, 1000);
                // A failed ASSERT leaves just this lambda, not the test.
                ASSERT_NE(bytes.mapping(), nullptr);
                Bytes read(bytes.size());
                if (throughView) {
                    read.assign(bytes.begin(), bytes.end());
                } else {
                    bytes.mapping()->read(0, read);
                }
                for (const uint8_t byte : read) {
                    sum += byte;
                }
                // The check's own complaint about zeros must not reach the caller: the expected
                // message is the same read error as in the other two cases.
                if (checkFails) {
                    throw ImageFormatError("zeros");
                }
            });
        });
        // The wording differs from that of a file that cannot be opened, because here opening
        // succeeded and reading failed.
        EXPECT_EQ(message, "ファイル \"" + path.string() + "\" を読み込めません。" +
                               errorText(std::make_error_code(std::errc::io_error)));
        // The part that was cut read as zeros.
        EXPECT_EQ(sum, kept);
    }
}

// Reading a mapped file's bytes from the file gives what the view shows, from any offset.
TEST(ReadFileMapped, ReadsTheMappedBytesFromTheFile) {
    const test::TempFolder folder;
    const SharedBytes mapped = readFileMapped(folder.write("big.png", kLarge), [](auto&) {});
    // Without a mapping the next lines would dereference null, so the test stops here.
    ASSERT_NE(mapped.mapping(), nullptr);
    // The start, one byte before a 4096-byte boundary, and the last ten bytes.
    for (const size_t offset : {size_t{0}, size_t{4095}, kLarge.size() - 10}) {
        Bytes read(kLarge.size() - offset);
        mapped.mapping()->read(offset, read);
        EXPECT_TRUE(std::equal(read.begin(), read.end(), kLarge.begin() + offset)) << offset;
    }
    // Reads that end exactly at the end of the file must not count as finding it shortened.
    EXPECT_FALSE(mapped.mapping()->shortened());
}

// Mapped pieces are copied from file to file by the system; a source that has shrunk since it
// was mapped fails the write like any other fault.
TEST(WriteFileReplacing, CopiesMappedPiecesAndRefusesOnesThatShrank) {
    const test::TempFolder folder;
    const fs::path source = folder.write("big.png", kLarge);
    const SharedBytes mapped = readFileMapped(source, [](const SharedBytes&) {});
    // The mapped piece lies between two plain writes, so a copy that lost the file position would
    // overwrite or misplace its neighbours. The result is 12 + 300000 + 5 bytes.
    const auto writePieces = [&](FileSink& sink) {
        sink.write(kOld);
        sink.writeShared(mapped);
        sink.write(kNew);
    };
    const fs::path target = folder.path() / "out.ico";
    writeFileReplacing(target, writePieces);
    Bytes expected = kOld;
    expected.insert(expected.end(), kLarge.begin(), kLarge.end());
    expected.insert(expected.end(), kNew.begin(), kNew.end());
    EXPECT_EQ(readFile(target), expected);

    // The mapping is still held and still claims 300000 bytes, of which the file can now supply
    // 10.
    fs::resize_file(source, 10);
    EXPECT_EQ(messageOf([&] { writeFileReplacing(target, writePieces); }),
              "ファイル \"" + target.string() + "\" を作成できません。" +
                  errorText(std::make_error_code(std::errc::io_error)));
    EXPECT_EQ(readFile(target), expected);
    // The half-made output must be gone as well, not just kept away from the target.
    EXPECT_EQ(folder.entries(), (Names{"big.png", "out.ico"}));
}
#endif

TEST(ReadFile, NamesTheFileAndTheReason) {
    const test::TempFolder folder;
    const fs::path missing = folder.path() / "missing.bmp";
    EXPECT_EQ(messageOf([&] { readFile(missing); }),
              "ファイル \"" + missing.string() + "\" を開けません。" + errorText(kNoFile));
    // A folder is refused with the wording used for a file that cannot be opened.
    EXPECT_EQ(messageOf([&] { readFile(folder.path()); }),
              "ファイル \"" + folder.path().string() + "\" を開けません。" + errorText(kIsFolder));
}

TEST(Utf8Path, RoundTripsJapaneseNames) {
    const test::TempFolder folder;
    const std::string name = "\xE7\x94\xBB\xE5\x83\x8F \xE3\x82\xBD.ico";
    const fs::path path = folder.path() / pathFromUtf8(name);
    // Checks the conversion both ways in memory; the listing below checks that the name also
    // survives being stored by the file system.
    EXPECT_EQ(utf8FromPath(path.filename()), name);
    writeFileReplacing(path, kNew);
    EXPECT_EQ(readFile(path), kNew);
    EXPECT_EQ(folder.entries(), Names{name});
}

TEST(WriteFileReplacing, CreatesOrReplacesTheFile) {
    const test::TempFolder folder;
    const fs::path target = folder.path() / "out.ico";
    writeFileReplacing(target, kOld);
    EXPECT_EQ(readFile(target), kOld);
    // The new contents are shorter: nothing of the old file may remain.
    writeFileReplacing(target, kNew);
    EXPECT_EQ(readFile(target), kNew);
    // Writing nothing must leave an empty file, not remove the target or keep its old contents.
    writeFileReplacing(target, Bytes{});
    EXPECT_EQ(readFile(target), Bytes{});
    EXPECT_EQ(folder.entries(), Names{"out.ico"});
}

TEST(WriteFileReplacing, AFailedWriteKeepsTheOldFileAndLeavesNothingBehind) {
    struct Case {
        const char* name;
        size_t allowed;
        bool failFinish;
        const char* reason;
    };
    // The last case allows exactly the five bytes of kNew, so write succeeds and finish is the
    // first call to fail. The reasons are spelled out to pin the text the user sees.
    const Case cases[] = {
        {"nothing written", 0, false, "No space left on device"},
        {"fails after 3 bytes", 3, false, "No space left on device"},
        {"all written, fails on closing", kNew.size(), true, "Input/output error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::TempFolder folder;
        const fs::path target = folder.write("out.ico", kOld);
        // writeFileReplacing hands its own sink to this filter and writes to whatever comes back,
        // which lets the failure strike between it and the real file.
        const SinkFilter failing =
            [&](std::unique_ptr<FileSink> file) -> std::unique_ptr<FileSink> {
            return std::make_unique<FailingSink>(std::move(file), c.allowed, c.failFinish);
        };
        EXPECT_EQ(messageOf([&] { writeFileReplacing(target, kNew, failing); }),
                  "ファイル \"" + target.string() + "\" を作成できません。" + c.reason);
        EXPECT_EQ(readFile(target), kOld);
        EXPECT_EQ(folder.entries(), Names{"out.ico"});
    }
}

TEST(WriteFileReplacing, RefusesTargetsItCannotCreate) {
    const test::TempFolder folder;
    fs::create_directory(folder.path() / "sub");
    const fs::path inFolder = folder.path() / "sub";
    const fs::path noFolder = folder.path() / "missing" / "out.ico";
    // The parent exists but is a regular file, unlike noFolder, whose parent does not exist.
    const fs::path underFile = folder.write("file", kOld) / "out.ico";

    EXPECT_EQ(messageOf([&] { writeFileReplacing(inFolder, kNew); }),
              "ファイル \"" + inFolder.string() + "\" を作成できません。" + errorText(kIsFolder));
    EXPECT_EQ(messageOf([&] { writeFileReplacing(noFolder, kNew); }),
              "ファイル \"" + noFolder.string() + "\" を作成できません。" + errorText(kNoFolder));
    EXPECT_EQ(
        messageOf([&] { writeFileReplacing(underFile, kNew); }),
        "ファイル \"" + underFile.string() + "\" を作成できません。" + errorText(kFileAsFolder));
    // The missing parent folder must not have been created on the way to the error.
    EXPECT_EQ(folder.entries(), (Names{"file", "sub"}));
    EXPECT_TRUE(fs::is_empty(inFolder));
    EXPECT_EQ(readFile(folder.path() / "file"), kOld);
}

TEST(WriteFileReplacing, KeepsLinksAndPermissionsOfTheOldFile) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need a privilege on Windows, and mingw's std::filesystem "
                    "does not create them";
#endif
    const test::TempFolder folder;
    const fs::path real = folder.write("real.ico", kOld);
    // Readable by the group but not by others, which a newly created file is unlikely to match by
    // chance.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const fs::path link = folder.path() / "link.ico";
    // The link's target is relative to the folder holding the link, not to the current directory.
    // Code that follows it must resolve it the same way.
    fs::create_symlink("real.ico", link);

    writeFileReplacing(link, kNew);
    // Replacing the path as given would turn the link into a plain file and leave real.ico with
    // its old contents.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readFile(real), kNew);
    EXPECT_EQ(fs::status(real).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(folder.entries(), (Names{"link.ico", "real.ico"}));
}

}  // namespace
}  // namespace kestrova
