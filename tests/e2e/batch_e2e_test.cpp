// Runs the kestrova executable on list files and checks the icon bytes, worked out by hand from
// the sizes of the example sources, and the exit codes of every road through the batch run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#endif

#include "../support/little_endian.h"
#include "../support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

using kestrova::test::put16;
using kestrova::test::put32;

struct RunResult {
    int exitCode;
    std::string out;
    std::string err;
};

// Paths as UTF-8, the encoding of the command line built below (path::string() gives the ANSI
// code page on Windows, which cannot hold every name).
std::string utf8(const fs::path& path) {
    const auto text = path.u8string();
    return {text.begin(), text.end()};
}

fs::path pathFromUtf8(const std::string& text) {
    return fs::path(std::u8string(text.begin(), text.end()));
}

// Made absolute while the current directory is still the one the test started in: some tests
// change it, and under Wine a folder path without a drive letter means the current drive.
const fs::path& binary() {
    static const fs::path path = fs::absolute(KESTROVA_BINARY);
    return path;
}

// Runs a shell command given as UTF-8 and returns the program's exit code.
int runCommand(const std::string& command) {
#ifdef _WIN32
    // cmd.exe drops the first and the last quote of its command line when it holds more than
    // two, hence the outer pair. The wide call keeps every character of the paths.
    const int code = _wsystem(pathFromUtf8("\"" + command + "\"").c_str());
    if (code == -1) {
        ADD_FAILURE() << "cmd.exe could not be started: " << std::strerror(errno);
    }
    return code;
#else
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

class BatchRun : public ::testing::Test {
  protected:
    fs::path example(const char* name) const { return fs::path(KESTROVA_EXAMPLES) / name; }

    // Writes a list file whose lines are given, separated by CR LF.
    fs::path listFile(const std::vector<std::string>& lines) const {
        std::string text;
        for (const auto& line : lines) {
            text += line + "\r\n";
        }
        const auto path = m_dir / "list.lst";
        writeText(path, text);
        return path;
    }

    // Runs kestrova (or `program`) with the arguments and collects its exit code and output.
    RunResult run(const std::vector<std::string>& args, const std::string& env = "",
                  const fs::path& program = binary()) const {
        std::string command = env + " \"" + utf8(program) + "\"";
        for (const auto& arg : args) {
            command += " \"" + arg + "\"";
        }
        // Each run gets files of its own: under Wine, the handles a finished program inherited
        // from cmd.exe can still be open for a moment after cmd.exe has returned, and a next run
        // redirecting to the same names then fails with a sharing violation.
        const auto number = std::to_string(++m_runs);
        const auto outPath = m_dir / ("stdout-" + number + ".txt");
        const auto errPath = m_dir / ("stderr-" + number + ".txt");
        command += " >\"" + utf8(outPath) + "\" 2>\"" + utf8(errPath) + "\"";
        const int exitCode = runCommand(command);
        return {exitCode, readText(outPath), readText(errPath)};
    }

#ifdef _WIN32
    // Starts `program` on the command line `line` as it is, without a command interpreter, in the
    // folder `folder`, and collects its exit code and output.
    RunResult runDirectly(const fs::path& program, std::wstring line,
                          const fs::path& folder) const {
        const auto number = std::to_string(++m_runs);
        const auto outPath = m_dir / ("stdout-" + number + ".txt");
        const auto errPath = m_dir / ("stderr-" + number + ".txt");
        SECURITY_ATTRIBUTES inherited{sizeof(inherited), nullptr, TRUE};
        const auto create = [&](const fs::path& path) {
            return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        };
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = create(outPath);
        startup.hStdError = create(errPath);
        PROCESS_INFORMATION process{};
        DWORD exitCode = 1000;
        if (CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                           folder.c_str(), &startup, &process)) {
            WaitForSingleObject(process.hProcess, INFINITE);
            GetExitCodeProcess(process.hProcess, &exitCode);
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        } else {
            ADD_FAILURE() << utf8(program) << " could not be started: " << GetLastError();
        }
        CloseHandle(startup.hStdOutput);
        CloseHandle(startup.hStdError);
        return {static_cast<int>(exitCode), readText(outPath), readText(errPath)};
    }
#endif

    // A folder of each test's own, also apart from other build trees' runs of the same test.
    const kestrova::test::TempFolder m_folder;
    const fs::path m_dir = m_folder.path();
    mutable int m_runs = 0;
};

#ifndef _WIN32
constexpr const char* kNoDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM";
#endif

TEST_F(BatchRun, EmptyListWritesTheSixByteHeader) {
    const auto out = m_dir / "out.ico";
    ASSERT_EQ(run({listFile({}).string(), out.string()}).exitCode, 0);
    EXPECT_EQ(readBytes(out), (std::vector<uint8_t>{0, 0, 1, 0, 0, 0}));
}

TEST_F(BatchRun, PngThenBitmapAreStoredInListOrderWithRunningOffsets) {
    const auto png = readBytes(example("disc256.png"));
    const auto out = m_dir / "out.ico";
    const auto result = run({listFile({"\"" + example("disc256.png").string() + "\"",
                                       example("disc16_4bit.bmp").string() + ", 0, 0"})
                                 .string(),
                             out.string(), "ignored third argument"});
    ASSERT_EQ(result.exitCode, 0) << result.err;

    std::vector<uint8_t> expected{0, 0, 1, 0, 2, 0};
    // The PNG: size bytes 0, colour count 0, planes 1, 32 bits, its length, right after the
    // directory of two entries.
    expected.insert(expected.end(), {0, 0, 0, 0});
    put16(expected, 1);
    put16(expected, 32);
    put32(expected, static_cast<uint32_t>(png.size()));
    put32(expected, 6 + 2 * 16);
    // The 16x16 4-bit bitmap: 40 + 64 colour table + 128 XOR + 64 AND = 296 bytes.
    expected.insert(expected.end(), {16, 16, 16, 0});
    put16(expected, 1);
    put16(expected, 4);
    put32(expected, 296);
    put32(expected, static_cast<uint32_t>(6 + 2 * 16 + png.size()));
    expected.insert(expected.end(), png.begin(), png.end());

    const auto icon = readBytes(out);
    ASSERT_EQ(icon.size(), expected.size() + 296);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), icon.begin()));
}

TEST_F(BatchRun, MissingOrFolderListEndsQuietly) {
    const auto out = m_dir / "out.ico";
    for (const auto& list : {m_dir / "no such list.lst", m_dir}) {
        const auto result = run({list.string(), out.string()});
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST_F(BatchRun, BrokenSourceFailsWithOneLineAndWritesNothing) {
    const auto broken = m_dir / "broken.bmp";
    writeText(broken, "BMnot a bitmap");
    const auto out = m_dir / "out.ico";
    writeText(out, "previous icon");
    const auto result =
        run({listFile({"\"" + example("disc256.png").string() + "\"", broken.string()}).string(),
             out.string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err.rfind("kestrova: ImageFormatError: ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find("broken.bmp"), std::string::npos) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
    EXPECT_EQ(readText(out), "previous icon");
}

TEST_F(BatchRun, UncreatableOutputReportsTheCreateError) {
    const auto out = m_dir / "missing folder" / "out.ico";
    const auto result = run({listFile({}).string(), out.string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("を作成できません。"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("out.ico"), std::string::npos) << result.err;
}

TEST_F(BatchRun, ExistingOutputIsReplaced) {
    const auto out = m_dir / "out.ico";
    writeText(out, std::string(1000, 'x'));
    ASSERT_EQ(run({listFile({}).string(), out.string()}).exitCode, 0);
    EXPECT_EQ(readBytes(out).size(), 6u);
}

#ifdef _WIN32
// kestrova.com, which cmd and PowerShell run for "kestrova", runs batch runs itself: the same
// icon, the same error line and the same exit code as kestrova.exe. (Windows has no display to
// take away: without an output name the save dialog is shown.)
TEST_F(BatchRun, ConsoleProgramRunsTheBatchRunAsTheWindowProgramDoes) {
    const fs::path console = fs::path(binary()).replace_extension(".com");
    const auto lines = listFile(
        {"\"" + example("disc256.png").string() + "\"", example("disc16_4bit.bmp").string()});
    ASSERT_EQ(run({lines.string(), (m_dir / "exe.ico").string()}).exitCode, 0);
    ASSERT_EQ(run({lines.string(), (m_dir / "com.ico").string()}, "", console).exitCode, 0);
    EXPECT_EQ(readBytes(m_dir / "com.ico"), readBytes(m_dir / "exe.ico"));

    const auto broken = m_dir / "broken.bmp";
    writeText(broken, "BMnot a bitmap");
    const auto failing = listFile({broken.string()});
    const auto fromExe = run({failing.string(), (m_dir / "out.ico").string()});
    const auto fromCom = run({failing.string(), (m_dir / "out.ico").string()}, "", console);
    EXPECT_EQ(fromCom.exitCode, 1);
    EXPECT_EQ(fromCom.err, fromExe.err);
    EXPECT_EQ(fromCom.err.rfind("kestrova: ImageFormatError: ", 0), 0u) << fromCom.err;
}

// kestrova.com hands the window and the dialog run over to kestrova.exe with the arguments its C
// runtime read, whatever quotes its own command line holds. Started as k"es a b", which the
// runtime reads as one name, on a list whose name holds blanks, %, ^, & and Japanese: kestrova.exe
// must read that list, and so reports its broken source before it would ask for the icon's name.
// Given other arguments, it would find no such list and end quietly, or write an icon.
TEST_F(BatchRun, ConsoleProgramHandsItsArgumentsOverUnchanged) {
    const auto programs = m_dir / "programs";
    const auto work = m_dir / "work";
    fs::create_directories(programs);
    fs::create_directories(work);
    fs::copy_file(binary(), programs / "kes a b.exe");
    fs::copy_file(fs::path(binary()).replace_extension(".com"), programs / "kes a b.com");
    const auto broken = m_dir / "broken.bmp";
    writeText(broken, "BMnot a bitmap");
    const std::string listName = "一覧 100% a^b & %PATH%.lst";
    writeText(work / pathFromUtf8(listName), utf8(broken) + "\r\n");

    const auto result = runDirectly(
        programs / "kes a b.com", pathFromUtf8("k\"es a b\" \"" + listName + "\"").wstring(), work);
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(result.err.rfind("kestrova: ImageFormatError: ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find("broken.bmp"), std::string::npos) << result.err;
    EXPECT_EQ(std::distance(fs::directory_iterator(work), {}), 1);
}

// Names that start with \\?\, which reach files past the usual length limit, serve for outputs as
// for sources: messages show them as given, and the output is still compared with the inputs.
TEST_F(BatchRun, DeviceNamesServeForOutputsAsForSources) {
    const auto verbatim = [](const fs::path& path) {
        return fs::path(L"\\\\?\\" + path.wstring());
    };
    const auto folder = m_dir / pathFromUtf8("出力 icons");
    fs::create_directories(verbatim(folder));
    fs::copy_file(example("disc16_4bit.bmp"), verbatim(folder / "disc.bmp"));
    const auto list = verbatim(folder / "list.lst");
    writeText(list, "\xEF\xBB\xBF\"" + utf8(verbatim(folder / "disc.bmp")) + "\"\r\n");  // UTF-8

    const auto out = verbatim(folder / "out.ico");
    // A new icon, then one in the place of an old file.
    for (int round = 0; round < 2; ++round) {
        const auto result = run({utf8(list), utf8(out)});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(readBytes(out).size(), 6u + 16u + 296u);
        writeText(out, "old icon");
    }

    const std::pair<fs::path, std::string> refused[] = {
        {verbatim(folder), "を作成できません。"},
        {verbatim(folder / "missing" / "out.ico"), "を作成できません。"},
        {verbatim(folder / "list.lst"),
         "を作成できません。読み込むファイルと同じファイルには書き込めません"},
    };
    for (const auto& [output, failure] : refused) {
        SCOPED_TRACE(utf8(output));
        const auto result = run({utf8(list), utf8(output)});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err.rfind(
                      "kestrova: FileError: ファイル \"" + utf8(output) + "\" " + failure, 0),
                  0u)
            << result.err;
    }
    // (std::filesystem of mingw-w64 lists the current folder for a \\?\ name.)
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(utf8(entry.path().filename()));
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"disc.bmp", "list.lst", "out.ico"}));
}
#else
TEST_F(BatchRun, WithoutOutputArgumentAndWithoutDisplayFailsClearly) {
    const auto result = run({listFile({}).string()}, kNoDisplay);
    EXPECT_EQ(result.exitCode, 1);
    // The window program beside the executable took the command over and found no display for
    // its dialog.
    EXPECT_EQ(result.err, "kestrova: Error: no display is available to show the save dialog\n");
}

// Without the window program beside it, the executable says so when it needs the window or the
// dialog. It never takes a program of that name from anywhere else, the current folder included.
TEST_F(BatchRun, WithoutTheWindowProgramBesideItTheWindowAndDialogFailClearly) {
    const auto alone = m_dir / "alone";
    fs::create_directory(alone);
    fs::copy_file(binary(), alone / "kestrova");
    const auto decoyRan = m_dir / "decoy ran";
    writeText(m_dir / "kestrova_window", "#!/bin/sh\ntouch \"" + utf8(decoyRan) + "\"\n");
    fs::permissions(m_dir / "kestrova_window", fs::perms::owner_all);
    const std::string inFolder = "cd \"" + utf8(m_dir) + "\" && " + kNoDisplay;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{listFile({}).string()}}) {
        const auto result = run(args, inFolder, alone / "kestrova");
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(
            result.err.rfind(
                "kestrova: Error: ウィンドウプログラム kestrova_window を起動できません。", 0),
            0u)
            << result.err;
    }
    EXPECT_FALSE(fs::exists(decoyRan));
}
#endif

// Japanese names in the arguments, in the list file and in the folders, with the list in UTF-8
// and in Shift-JIS: the command line arrives as wide text on Windows, every path is opened through
// its wide form, and the 0x5C that ends ソ and 表 in Shift-JIS is no folder separator.
TEST_F(BatchRun, JapaneseNamesInArgumentsAndListLines) {
    const auto folder = m_dir / pathFromUtf8("画像");
    fs::create_directories(folder);
    fs::copy_file(example("disc16_4bit.bmp"), folder / pathFromUtf8("ソ表アイコン.bmp"));
    const std::string base = utf8(m_dir);
    ASSERT_TRUE(std::all_of(base.begin(), base.end(), [](char c) { return c > 0; }))
        << "the Shift-JIS list below is written for an ASCII temporary folder: " << base;
    const std::string sep(1, static_cast<char>(fs::path::preferred_separator));
    const std::string utf8List =
        "\xEF\xBB\xBF\"" + base + sep + "画像" + sep + "ソ表アイコン.bmp\", 0";
    const std::string shiftJisList = "\"" + base + sep + "\x89\xE6\x91\x9C" + sep +
                                     "\x83\x5C\x95\x5C\x83\x41\x83\x43\x83\x52\x83\x93.bmp\", 0";

    for (const auto& [listName, text] :
         {std::pair{"一覧.lst", utf8List}, std::pair{"シフトJIS一覧.lst", shiftJisList}}) {
        SCOPED_TRACE(listName);
#ifdef _WIN32
        // Lists without a mark are read in the system's ANSI code page.
        if (text == shiftJisList && GetACP() != 932) {
            continue;
        }
#endif
        const auto list = folder / pathFromUtf8(listName);
        writeText(list, text + "\r\n");
        const auto out = folder / pathFromUtf8("出力アイコン.ico");
        fs::remove(out);

        const auto result = run({utf8(list), utf8(out)});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const auto icon = readBytes(out);
        // One 16x16 4-bit entry of 296 bytes after the header and its directory entry.
        ASSERT_EQ(icon.size(), 6u + 16u + 296u);
        EXPECT_EQ(icon[4], 1);
        EXPECT_EQ(icon[6], 16);
    }
}

TEST_F(BatchRun, HelpAndVersionAnswerOnlyWhenNoSuchFileExists) {
    const auto version = run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("kestrova ", 0), 0u) << version.out;
    const auto help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("LISTFILE"), std::string::npos) << help.out;

    // A list file that happens to be called --help is compiled like any other.
    const auto cwd = fs::current_path();
    fs::current_path(m_dir);
    writeText(m_dir / "--help", "");
    const auto named = run({"--help", (m_dir / "out.ico").string()});
    fs::current_path(cwd);
    EXPECT_EQ(named.exitCode, 0);
    EXPECT_EQ(named.out, "");
    EXPECT_EQ(readBytes(m_dir / "out.ico").size(), 6u);
}

#ifdef _WIN32
// A bitmap file of 62 bytes that declares an image of 8192 x 8192 pixels at 32 bits and holds no
// rows: its icon image is 256 MiB of rows, which take a while to write.
std::vector<uint8_t> largeDeclaredBitmap() {
    std::vector<uint8_t> file = {'B', 'M'};
    put32(file, 54);  // file size, not read
    put32(file, 0);
    put32(file, 54);  // pixel offset
    put32(file, 40);  // info header
    put32(file, 8192);
    put32(file, 8192);
    put16(file, 1);
    put16(file, 32);
    for (int field = 0; field < 6; ++field) {
        put32(file, 0);
    }
    return file;
}

// TerminateProcess gives a run no chance to clean up. Killed while it writes its icon, it still
// leaves the old icon and nothing beside it: the system removes the temporary file, which is
// marked for removal from the moment it exists until it takes the icon's place.
TEST_F(BatchRun, RunKilledWhileWritingLeavesOnlyTheOldIcon) {
    const auto bitmap = m_dir / "large.bmp";
    const std::vector<uint8_t> bytes = largeDeclaredBitmap();
    std::ofstream(bitmap, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    const std::string line = "\"" + utf8(bitmap) + "\", 4";
    const auto list = listFile({line, line});
    const auto out = m_dir / "out.ico";
    writeText(out, "old icon");
    const auto names = [&] {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(m_dir)) {
            found.push_back(utf8(entry.path().filename()));
        }
        std::sort(found.begin(), found.end());
        return found;
    };
    const std::vector<std::string> before = names();

    std::wstring command =
        L"\"" + binary().wstring() + L"\" \"" + list.wstring() + L"\" \"" + out.wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &process));
    // Killed as soon as the temporary file holds some bytes, while the run is still on.
    const auto writing = [&] {
        for (const auto& entry : fs::directory_iterator(m_dir)) {
            std::error_code ec;
            if (entry.path().extension() == ".tmp" && fs::file_size(entry.path(), ec) > 0 && !ec) {
                return true;
            }
        }
        return false;
    };
    bool killed = false;
    while (!killed && WaitForSingleObject(process.hProcess, 1) == WAIT_TIMEOUT) {
        if (writing()) {
            killed = TerminateProcess(process.hProcess, 9) != 0;
        }
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    ASSERT_TRUE(killed) << "the run ended before its temporary file was seen";
    EXPECT_EQ(names(), before);
    EXPECT_EQ(readText(out), "old icon");
}
#endif

// The command line's options through the executable (and, on Windows, through kestrova.com as
// well, which must answer alike): exit codes, what goes to standard output and error, and that a
// usage error or a failed strict run writes nothing. In the arguments and the expected texts,
// LIST, BAD, PGN, ICON, OUT and DIR stand for the test's files.
struct OptionRun {
    std::vector<std::string> args;
    int exitCode;
    std::string err;  // exact
    std::string out;  // the start of standard output
    bool writes;      // whether the folder gains or changes a file
};

const std::string kSeeHelp = "オプションの一覧は kestrova --help で表示されます。\n";

const OptionRun kOptionRuns[] = {
    {{"-o", "OUT", "LIST"},
     2,
     "kestrova: UsageError: \"-o\" というオプションはありません。" + kSeeHelp,
     "",
     false},
    {{"--output=OUT", "LIST"},
     2,
     "kestrova: UsageError: \"--output=OUT\" というオプションはありません。" + kSeeHelp,
     "",
     false},
    {{"-h"},
     2,
     "kestrova: UsageError: \"-h\" というオプションはありません。" + kSeeHelp,
     "",
     false},
    {{"--strict"},
     2,
     "kestrova: UsageError: リストファイルを指定してください。" + kSeeHelp,
     "",
     false},
    {{"--list", "ICON", "OUT"},
     2,
     "kestrova: UsageError: \"OUT\" は余分な引数です。" + kSeeHelp,
     "",
     false},
    {{"--strict", "--extract", "ICON", "DIR"},
     2,
     "kestrova: UsageError: \"--strict\" は \"--extract\" と一緒に使えません。" + kSeeHelp,
     "",
     false},
    {{"/?"}, 0, "", "Usage: kestrova ", false},
    {{"--help"}, 0, "", "Usage: kestrova ", false},
    // Without options a missing list and a line naming nothing are passed over, as always.
    {{"DIR/none.lst", "OUT"}, 0, "", "", false},
    {{"BAD", "OUT"}, 0, "", "", true},
    {{"--strict", "DIR/none.lst", "OUT"},
     1,
     "kestrova: ListFileError: リストファイル \"DIR/none.lst\" がありません。\n",
     "",
     false},
    {{"--strict", "BAD", "OUT"},
     1,
     "kestrova: ListFileError: リストファイル \"BAD\" の 2 行目のファイル \"PGN\" は、読み込める"
     "種類 (.bmp、.png、.ico、.cur) ではありません。\n",
     "",
     false},
    {{"--strict", "LIST", "OUT"}, 0, "", "", true},
    {{"--list", "ICON"},
     0,
     "",
     "image  size     bits  format  bytes  directory  hotspot\n1      256x256  32",
     false},
    {{"--check", "ICON"},
     0,
     "",
     "image  level    finding\n-      warning  16x16 の画像がありません。",
     false},
    {{"--check", "--strict", "ICON"},
     1,
     "",
     "image  level  finding\n-      error  16x16 の画像がありません。",
     false},
    {{"--extract", "ICON", "DIR"}, 0, "", "", true},
};

TEST_F(BatchRun, OptionsThroughTheExecutable) {
    const std::string dir = utf8(m_dir);
    const std::string sep(1, static_cast<char>(fs::path::preferred_separator));
    const auto expand = [&](std::string text) {
        for (const auto& [token, value] :
             {std::pair<std::string, std::string>{"LIST", dir + sep + "good.lst"},
              {"BAD", dir + sep + "bad.lst"},
              {"PGN", dir + sep + "logo.pgn"},
              {"ICON", dir + sep + "disc.ico"},
              {"OUT", dir + sep + "out.ico"},
              {"DIR", dir}}) {
            for (size_t at = text.find(token); at != std::string::npos;
                 at = text.find(token, at + value.size())) {
                text.replace(at, token.size(), value);
            }
        }
        return text;
    };
    const std::string png = utf8(example("disc256.png"));
    writeText(m_dir / "good.lst", "\"" + png + "\"\r\n");
    writeText(m_dir / "logo.pgn", "");
    writeText(m_dir / "bad.lst", "\"" + png + "\"\r\n\"" + expand("PGN") + "\"\r\n");
    ASSERT_EQ(run({expand("LIST"), expand("ICON")}).exitCode, 0);
    const auto snapshot = [&] {
        std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
        for (const auto& entry : fs::directory_iterator(m_dir)) {
            const std::string name = utf8(entry.path().filename());
            if (name.rfind("std", 0) != 0) {  // the runs' own output files
                files.emplace_back(name, readBytes(entry.path()));
            }
        }
        std::sort(files.begin(), files.end());
        return files;
    };
    std::vector<fs::path> programs{binary()};
#ifdef _WIN32
    programs.push_back(fs::path(binary()).replace_extension(".com"));
#endif
    for (const fs::path& program : programs) {
        for (const OptionRun& row : kOptionRuns) {
            std::vector<std::string> args;
            std::string shown = utf8(program.filename());
            for (const std::string& arg : row.args) {
                args.push_back(expand(arg));
                shown += " " + arg;
            }
            SCOPED_TRACE(shown);
            fs::remove(m_dir / "out.ico");
            for (const auto& entry : fs::directory_iterator(m_dir)) {
                if (entry.path().extension() == ".png") {
                    fs::remove(entry.path());
                }
            }
            const auto before = snapshot();
            RunResult result = run(args, "", program);
            // Text written to the console on Windows ends its lines in CR LF.
            std::erase(result.out, '\r');
            std::erase(result.err, '\r');
            EXPECT_EQ(result.exitCode, row.exitCode);
            EXPECT_EQ(result.err, expand(row.err));
            EXPECT_EQ(result.out.substr(0, row.out.size()), row.out) << result.out;
            EXPECT_EQ(snapshot() != before, row.writes);
        }
    }
    // What was extracted last: the icon's one image, as its PNG bytes.
    EXPECT_EQ(readBytes(m_dir / "disc_01_256x256_32bpp.png"), readBytes(example("disc256.png")));
}

// The list's sources relative to its folder: from another folder only --relative-to-list finds
// them (the ordinary run writes a header without images, the strict one fails naming the line).
TEST_F(BatchRun, RelativeToListRunsFromAnyFolder) {
    const auto sub = m_dir / "sub";
    fs::create_directories(sub / "list");
    fs::copy_file(example("disc16_4bit.bmp"), sub / "list" / "disc.bmp");
    writeText(sub / "list" / "rel.lst", "disc.bmp, 0, 0\r\n");
    const std::string list = utf8(fs::path("sub") / "list" / "rel.lst");
    const auto cwd = fs::current_path();
    fs::current_path(m_dir);
    const auto plain = run({list, "plain.ico"});
    const auto strict = run({"--strict", list, "strict.ico"});
    const auto relative = run({"--strict", "--relative-to-list", list, "rel.ico"});
    fs::current_path(cwd);

    EXPECT_EQ(plain.exitCode, 0);
    EXPECT_EQ(readBytes(m_dir / "plain.ico").size(), 6u);
    EXPECT_EQ(strict.exitCode, 1);
    EXPECT_NE(strict.err.find("の 1 行目のファイル \"disc.bmp\" がありません。"), std::string::npos)
        << strict.err;
    EXPECT_FALSE(fs::exists(m_dir / "strict.ico"));
    ASSERT_EQ(relative.exitCode, 0) << relative.err;
    EXPECT_EQ(readBytes(m_dir / "rel.ico").size(), 6u + 16u + 296u);
}

}  // namespace
