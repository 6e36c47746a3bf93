// Icons compiled from source files as the batch run compiles them: the sources read and checked
// by any number of threads, large PNG files left in place, and, where every source is a PNG
// file, written into the icon while they are checked. None of it may change a byte of the icon;
// a PNG file written ahead that changes before the icon is complete still fails the icon.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/pattern_bitmaps.h"
#include "../support/png_builder.h"
#include "../support/temp_folder.h"
#include "base/error.h"
#include "entries/list_line.h"
#include "entries/load_images.h"
#include "icon/make_icon.h"
#include "imaging/bmp_codec.h"
#include "os/file_io.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

class IconFromSources : public ::testing::Test {
  protected:
    std::string line(const std::string& name, std::span<const uint8_t> bytes,
                     const std::string& fields = "") {
        return quotedListLine(utf8FromPath(m_folder.write(name, bytes))) + fields;
    }

    // PNG files only: two above the size that is left in place, one below.
    std::vector<std::string> pngLines() {
        return {line("noise-a.png", m_noiseA), line("small.png", test::noisePng(40)),
                line("noise-b.png", m_noiseB), line("noise-a-again.png", m_noiseA)};
    }

    // Every kind of source, with fields.
    std::vector<std::string> mixedLines() {
        EntryList icon;
        for (const int bits : {4, 8, 32}) {
            TDataStruct entry;
            entry.Bitmap = test::patternBitmap(16, 16, bits);
            AddData(icon, "image", std::move(entry));
        }
        std::vector<std::string> lines = pngLines();
        lines.push_back(line("icon.ico", buildIcon(icon)));
        lines.push_back(line("b24.bmp", serialiseBmp(test::patternBitmap(32, 32, 24)), ",1,$FF"));
        lines.push_back(line("stacked.bmp", serialiseBmp(test::patternBitmap(16, 32, 32))));
        lines.push_back(line("b4.bmp", serialiseBmp(test::patternBitmap(48, 48, 4)), ",0,3"));
        lines.push_back(line("last.png", m_noiseB));
        return lines;
    }

    // The icon of `lines` loaded on `workers` threads (and with the PNG files left in place, and
    // written ahead, where asked), as it lands in `target`.
    Bytes compile(const std::vector<std::string>& lines, size_t workers, PngFileAccess access,
                  bool writeAhead) {
        const fs::path target = m_folder.path() / "out.ico";
        ReplacingWrite output(target);
        LoadOptions options;
        options.pngAccess = access;
        options.workers = workers;
        options.iconOutput = writeAhead ? &output : nullptr;
        EntryList list;
        LoadImages(lines, list, options);
        MakeIcon(list, output);
        ClearData(list);
        return readFile(target);
    }

    test::TempFolder m_folder;
    const Bytes m_noiseA = test::noisePng(200);
    const Bytes m_noiseB = test::noisePng(300);
};

TEST_F(IconFromSources, TheIconIsTheSameForAnyNumberOfThreadsAndWrittenAheadOrNot) {
    for (const auto& [name, lines] :
         {std::pair("PNG files", pngLines()), std::pair("every kind of source", mixedLines())}) {
        SCOPED_TRACE(name);
        EntryList held;
        LoadImages(lines, held);
        const Bytes expected = buildIcon(held);
        ClearData(held);
        for (const size_t workers : {0, 1, 2, 16}) {
            SCOPED_TRACE(std::to_string(workers) + " workers");
            EXPECT_EQ(compile(lines, workers, PngFileAccess::kHold, false), expected);
            EXPECT_EQ(compile(lines, workers, PngFileAccess::kLeaveLargeInPlace, false), expected);
            EXPECT_EQ(compile(lines, workers, PngFileAccess::kLeaveLargeInPlace, true), expected);
        }
    }
    EXPECT_EQ(m_folder.entries().size(), 10u) << "the sources and out.ico, nothing else";
}

// The bytes that reach the icon are those the check read: a file rewritten after its check
// fails the icon, naming it; one rewritten with its old size and time restored, which the icon
// cannot tell from an unchanged one, gives the icon of the bytes checked, not of the new ones.
TEST_F(IconFromSources, APngFileWrittenAheadAndChangedSinceFailsTheIcon) {
    const std::vector<std::string> lines = pngLines();
    const fs::path changing = m_folder.path() / "noise-b.png";
    const fs::path target = m_folder.write("out.ico", Bytes{'o', 'l', 'd'});
    EntryList held;
    LoadImages(lines, held);
    const Bytes checked = buildIcon(held);
    ClearData(held);

    for (const bool timeRestored : {false, true}) {
        SCOPED_TRACE(timeRestored ? "size and time restored" : "rewritten");
        m_folder.write("noise-b.png", m_noiseB);
        const fs::file_time_type before = fs::last_write_time(changing);
        ReplacingWrite output(target);
        LoadOptions options;
        options.pngAccess = PngFileAccess::kLeaveLargeInPlace;
        options.iconOutput = &output;
        EntryList list;
        LoadImages(lines, list, options);

        Bytes rewritten = m_noiseB;
        rewritten[rewritten.size() / 2] ^= 1;
        m_folder.write("noise-b.png", rewritten);
        fs::last_write_time(changing, timeRestored ? before : before + std::chrono::seconds(2));
        if (timeRestored) {
            MakeIcon(list, output);
            EXPECT_EQ(readFile(target), checked);
        } else {
            try {
                MakeIcon(list, output);
                ADD_FAILURE() << "the icon was written";
            } catch (const FileError& e) {
                EXPECT_EQ(std::string(e.what()), fileChangedError(changing).what());
            }
            EXPECT_EQ(readFile(target), (Bytes{'o', 'l', 'd'}));
        }
        ClearData(list);
    }
}

}  // namespace
}  // namespace kestrova
