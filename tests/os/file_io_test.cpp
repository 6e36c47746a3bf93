#include "os/file_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "../support/english_words.h"
#include "../support/file_error_message.h"
#include "../support/temp_folder.h"
#include "base/error.h"
#include "imaging/png_inflater.h"
#include "imaging/shared_bytes.h"
#include "os/file_sink.h"
#include "os/native_file.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Names = std::vector<std::string>;

const Bytes kOld{'o', 'l', 'd', ' ', 'c', 'o', 'n', 't', 'e', 'n', 't', 's'};
const Bytes kNew{'n', 'e', 'w', '!', '!'};

// The errors the system reports for a missing file, a missing folder and a file used as a folder.
#ifdef _WIN32
const std::error_code kNoFile(ERROR_FILE_NOT_FOUND, std::system_category());
const std::error_code kNoFolder(ERROR_PATH_NOT_FOUND, std::system_category());
const std::error_code kFileAsFolder(ERROR_PATH_NOT_FOUND, std::system_category());
#else
const std::error_code kNoFile(ENOENT, std::generic_category());
const std::error_code kNoFolder(ENOENT, std::generic_category());
const std::error_code kFileAsFolder(ENOTDIR, std::generic_category());
#endif
const std::error_code kIsFolder = std::make_error_code(std::errc::is_a_directory);

using test::messageOf;

// Passes `allowed` bytes on to the file, then fails as a full disk would.
class FailingSink : public FileSink {
  public:
    FailingSink(std::unique_ptr<FileSink> file, size_t allowed, bool failFinish)
        : m_file(std::move(file)), m_allowed(allowed), m_failFinish(failFinish) {}

    void write(std::span<const uint8_t> bytes) override {
        const size_t passed = std::min(bytes.size(), m_allowed);
        m_file->write(bytes.first(passed));
        m_allowed -= passed;
        if (passed < bytes.size()) {
            throw std::system_error(ENOSPC, std::generic_category());
        }
    }
    void finish() override {
        if (m_failFinish) {
            throw std::system_error(EIO, std::generic_category());
        }
        m_file->finish();
    }

  private:
    std::unique_ptr<FileSink> m_file;
    size_t m_allowed;
    bool m_failFinish;
};

Bytes patternBytes(size_t size) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>(i * 7);
    }
    return bytes;
}

// Larger than the buffers that files are read and copied through.
const Bytes kLarge = patternBytes(300000);

TEST(ReadFile, ReadsWholeFiles) {
    const test::TempFolder folder;
    for (const Bytes& bytes : {Bytes{}, kOld, kLarge}) {
        EXPECT_EQ(readFile(folder.write("file.bin", bytes)), bytes);
    }
}

TEST(FileReader, ReadsFromAnyOffsetWithTheErrorsOfReadFile) {
    const test::TempFolder folder;
    FileReader reader(folder.write("big.bin", kLarge));
    EXPECT_EQ(reader.size(), kLarge.size());
    for (const size_t offset : {size_t{0}, size_t{4095}, kLarge.size() - 10, kLarge.size()}) {
        Bytes read(20);
        read.resize(reader.readAt(offset, read));
        EXPECT_EQ(read, Bytes(kLarge.begin() + offset,
                              kLarge.begin() + std::min(offset + 20, kLarge.size())));
    }
    const fs::path missing = folder.path() / "missing.png";
    EXPECT_EQ(messageOf([&] { FileReader{missing}; }), messageOf([&] { readFile(missing); }));
    EXPECT_EQ(messageOf([&] { FileReader{folder.path()}; }),
              messageOf([&] { readFile(folder.path()); }));
}

// Bytes left in a checked file are copied only while the file holds exactly the bytes that were
// checked: a source changed in place, cut or grown since fails the write, naming the source, and
// the target keeps what it had.
TEST(WriteFileReplacing, CopiesCheckedFilesOnlyWhileTheyAreUnchanged) {
    const test::TempFolder folder;
    Bytes rewritten = kLarge;
    rewritten[200000] ^= 1;
    Bytes grown = kLarge;
    grown.push_back(0);
    const struct {
        const char* name;
        Bytes sourceAtWriting;
    } changes[] = {
        {"rewritten in place", rewritten},
        {"cut", Bytes(kLarge.begin(), kLarge.begin() + 1000)},
        {"grown", grown},
    };
    const fs::path source = folder.write("big.png", kLarge);
    const SharedBytes left(CheckedFile{source, kLarge.size(), crc32Update(0, kLarge)});
    const auto writePieces = [&](FileSink& sink) {
        sink.write(kOld);
        writeSharedBytes(sink, left);
        sink.write(kNew);
    };
    const fs::path target = folder.path() / "out.ico";
    writeFileReplacing(target, writePieces);
    Bytes expected = kOld;
    expected.insert(expected.end(), kLarge.begin(), kLarge.end());
    expected.insert(expected.end(), kNew.begin(), kNew.end());
    EXPECT_EQ(readFile(target), expected);

    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        folder.write("big.png", change.sourceAtWriting);
        EXPECT_EQ(messageOf([&] { writeFileReplacing(target, writePieces); }),
                  "ファイル \"" + source.string() +
                      "\" を読み込めません。読み込みの途中で内容が変わりました");
        EXPECT_EQ(readFile(target), expected);
        EXPECT_EQ(folder.entries(), (Names{"big.png", "out.ico"}));
    }
}

TEST(ReadFile, NamesTheFileAndTheReason) {
    const test::TempFolder folder;
    const fs::path missing = folder.path() / "missing.bmp";
    EXPECT_EQ(messageOf([&] { readFile(missing); }),
              "ファイル \"" + missing.string() + "\" を開けません。" + errorText(kNoFile));
    EXPECT_EQ(messageOf([&] { readFile(folder.path()); }),
              "ファイル \"" + folder.path().string() + "\" を開けません。" + errorText(kIsFolder));
}

#ifndef _WIN32
// Sets the user's locale for the life of the object (scripts/bootstrap generates ja_JP.UTF-8),
// and puts the variables back after.
class LocaleEnvironment {
  public:
    explicit LocaleEnvironment(const char* locale) {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            m_saved.emplace_back(name, value == nullptr ? std::nullopt : std::optional(value));
        }
        setenv("LC_ALL", locale, 1);
        unsetenv("LANGUAGE");  // which would come before LC_ALL in choosing the texts' language
    }
    ~LocaleEnvironment() {
        for (const auto& [name, value] : m_saved) {
            value ? setenv(name, value->c_str(), 1) : unsetenv(name);
        }
    }

  private:
    static constexpr const char* kNames[] = {"LC_ALL", "LANGUAGE"};
    std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
};
#endif

// The system's reason comes in the user's language where the system has its texts in it; the
// Windows tests run in Wine's Japanese, the others set a Japanese locale here.
TEST(ErrorText, SpeaksTheUsersLanguage) {
    const test::TempFolder folder;
    const fs::path missing = folder.path() / "missing.bmp";
#ifdef _WIN32
    const std::string reason = errorText(kNoFile);
    EXPECT_EQ(test::englishWords(reason), std::vector<std::string>{}) << reason;
    EXPECT_TRUE(std::any_of(reason.begin(), reason.end(), [](char c) { return c & 0x80; }));
#else
    const std::string reason = "そのようなファイルやディレクトリはありません";
    {
        const LocaleEnvironment c("C");
        EXPECT_EQ(errorText(kNoFile), "No such file or directory");
    }
    const LocaleEnvironment japanese("ja_JP.UTF-8");
    EXPECT_EQ(errorText(kNoFile), reason);
#endif
    EXPECT_EQ(messageOf([&] { readFile(missing); }),
              "ファイル \"" + missing.string() + "\" を開けません。" + reason);
}

TEST(Utf8Path, RoundTripsJapaneseNames) {
    const test::TempFolder folder;
    const std::string name = "\xE7\x94\xBB\xE5\x83\x8F \xE3\x82\xBD.ico";
    const fs::path path = folder.path() / pathFromUtf8(name);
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
    const Case cases[] = {
        {"nothing written", 0, false, "No space left on device"},
        {"fails after 3 bytes", 3, false, "No space left on device"},
        {"all written, fails on closing", kNew.size(), true, "Input/output error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::TempFolder folder;
        const fs::path target = folder.write("out.ico", kOld);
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
    const fs::path underFile = folder.write("file", kOld) / "out.ico";

    EXPECT_EQ(messageOf([&] { writeFileReplacing(inFolder, kNew); }),
              "ファイル \"" + inFolder.string() + "\" を作成できません。" + errorText(kIsFolder));
    EXPECT_EQ(messageOf([&] { writeFileReplacing(noFolder, kNew); }),
              "ファイル \"" + noFolder.string() + "\" を作成できません。" + errorText(kNoFolder));
    EXPECT_EQ(
        messageOf([&] { writeFileReplacing(underFile, kNew); }),
        "ファイル \"" + underFile.string() + "\" を作成できません。" + errorText(kFileAsFolder));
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
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const fs::path link = folder.path() / "link.ico";
    fs::create_symlink("real.ico", link);

    writeFileReplacing(link, kNew);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readFile(real), kNew);
    EXPECT_EQ(fs::status(real).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(folder.entries(), (Names{"link.ico", "real.ico"}));
}

// A link is written through, as cp and compilers do: a dangling one creates the file it names,
// through a chain of links too. A loop, or a link to a folder, fails and changes nothing.
TEST(WriteFileReplacing, WritesThroughDanglingLinksAndRefusesLoops) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need a privilege on Windows";
#endif
    const test::TempFolder folder;
    fs::create_directory(folder.path() / "sub");
    fs::create_symlink("sub/new.ico", folder.path() / "dangling.ico");
    fs::create_symlink("dangling.ico", folder.path() / "chain.ico");
    writeFileReplacing(folder.path() / "chain.ico", kNew);
    EXPECT_TRUE(fs::is_symlink(folder.path() / "dangling.ico"));
    EXPECT_EQ(readFile(folder.path() / "sub" / "new.ico"), kNew);

    fs::create_symlink("loop2.ico", folder.path() / "loop1.ico");
    fs::create_symlink("loop1.ico", folder.path() / "loop2.ico");
    fs::create_directory_symlink("sub", folder.path() / "folder.ico");
    const struct {
        const char* name;
        std::errc reason;
    } refused[] = {{"loop1.ico", std::errc::too_many_symbolic_link_levels},
                   {"folder.ico", std::errc::is_a_directory}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        const fs::path target = folder.path() / c.name;
        EXPECT_EQ(messageOf([&] { writeFileReplacing(target, kNew); }),
                  "ファイル \"" + target.string() + "\" を作成できません。" +
                      errorText(std::make_error_code(c.reason)));
    }
    EXPECT_EQ(folder.entries(),
              (Names{"chain.ico", "dangling.ico", "folder.ico", "loop1.ico", "loop2.ico", "sub"}));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path() / "sub"), {}), 1);
}

// Parts of the content written ahead, as the loader writes PNG files into the icon while it
// checks them: the content passes over a part only where that very part, complete, lies at its
// place; anything else is written as usual, and what lies beyond the content is cut.
TEST(ReplacingWrite, PassesOverOnlyWhatWasCompletelyWrittenAheadAtItsPlace) {
    const test::TempFolder folder;
    const fs::path target = folder.write("out.ico", kOld);
    const Bytes ahead = patternBytes(1000);
    ReplacingWrite output(target);
    EXPECT_FALSE(output.writeAhead(0, ahead)) << "no temporary file yet";
    output.makeFileEarly();
    // Complete at 5, complete but with another checksum at 1005, incomplete at 2005, and a part
    // past the content's end.
    for (const uint64_t offset : {5, 1005, 2005, 5000}) {
        EXPECT_TRUE(output.writeAhead(offset, ahead));
    }
    output.completeAhead(5, ahead.size(), 77);
    output.completeAhead(1005, ahead.size(), 78);
    output.completeAhead(5000, ahead.size(), 77);
    EXPECT_EQ(readFile(target), kOld);  // nothing has taken the target's place yet

    std::vector<bool> passed;
    output.write([&](FileSink& sink) {
        sink.write(kNew);
        for (const uint32_t checksum : {77, 77, 77}) {
            passed.push_back(sink.passWrittenAhead(ahead.size(), checksum));
            if (!passed.back()) {
                sink.write(Bytes(ahead.size(), 'x'));
            }
        }
        passed.push_back(sink.passWrittenAhead(10, 77));  // no part of 10 bytes lies there
        sink.write(kNew);
    });
    EXPECT_EQ(passed, (std::vector<bool>{true, false, false, false}));
    Bytes expected = kNew;
    expected.insert(expected.end(), ahead.begin(), ahead.end());
    expected.insert(expected.end(), 2 * ahead.size(), 'x');
    expected.insert(expected.end(), kNew.begin(), kNew.end());
    EXPECT_EQ(readFile(target), expected);
    EXPECT_EQ(folder.entries(), Names{"out.ico"});
}

// Made early, the temporary file changes nothing that the write reports or leaves: a target that
// changed meanwhile is checked as it is by then, and gets a new temporary file with nothing
// written ahead; one that cannot be written fails as writeFileReplacing fails.
TEST(ReplacingWrite, ReportsAndLeavesWhatWriteFileReplacingDoes) {
    const test::TempFolder folder;
    const Bytes ahead = patternBytes(100);
    const auto writeAheadThenWrite = [&](const fs::path& target,
                                         const std::function<void()>& meanwhile) {
        ReplacingWrite output(target);
        output.makeFileEarly();
        const bool written = output.writeAhead(kNew.size(), ahead);
        output.completeAhead(kNew.size(), ahead.size(), 5);
        meanwhile();
        bool passed = false;
        output.write([&](FileSink& sink) {
            sink.write(kNew);
            passed = sink.passWrittenAhead(ahead.size(), 5);
            if (!passed) {
                sink.write(ahead);
            }
        });
        return std::pair(written, passed);
    };
    Bytes expected = kNew;
    expected.insert(expected.end(), ahead.begin(), ahead.end());

    const fs::path appeared = folder.path() / "appeared.ico";
    EXPECT_EQ(writeAheadThenWrite(appeared, [&] { folder.write("appeared.ico", kOld); }),
              std::pair(true, false));
    EXPECT_EQ(readFile(appeared), expected);
    const fs::path kept = folder.path() / "kept.ico";
    EXPECT_EQ(writeAheadThenWrite(kept, [] {}), std::pair(true, true));
    EXPECT_EQ(readFile(kept), expected);

    const fs::path becameFolder = folder.path() / "folder.ico";
    const fs::path noFolder = folder.path() / "missing" / "out.ico";
    for (const auto& [target, meanwhile] :
         {std::pair<fs::path, std::function<void()>>{becameFolder,
                                                     [&] { fs::create_directory(becameFolder); }},
          std::pair<fs::path, std::function<void()>>{noFolder, [] {}}}) {
        SCOPED_TRACE(target.string());
        std::string message = messageOf([&] { writeAheadThenWrite(target, meanwhile); });
        EXPECT_EQ(message, messageOf([&] { writeFileReplacing(target, kNew); }));
        EXPECT_NE(message, "");
    }
    EXPECT_EQ(folder.entries(), (Names{"appeared.ico", "folder.ico", "kept.ico"}));
    EXPECT_TRUE(fs::is_empty(becameFolder));
}

}  // namespace
}  // namespace kestrova
