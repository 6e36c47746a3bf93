#pragma once
// LoadImages: turns list lines into entries.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "entries/entry_list.h"

namespace kestrova {

/// How the bytes of PNG files are held: read into memory, or mapped where that pays (see
/// readFileMapped: for a run that ends soon after, as a batch compile).
enum class PngFileAccess { kRead, kMap };

/// Reads each list line in order and appends the entries it yields to `list`. Lines without
/// fields, naming no existing file, or with an extension other than .bmp, .png, .ico or .cur
/// are passed over silently. The first error ends the call; entries appended before it stay.
/// `pngAccess` says how PNG entries hold their files' bytes. `memoryForecast`, when given, is
/// called once before any source is read, with the bytes of the sources whose content the call
/// will hold in memory (all but mapped PNG files): about what the entries will take.
void LoadImages(const std::vector<std::string>& lines, EntryList& list,
                PngFileAccess pngAccess = PngFileAccess::kRead,
                const std::function<void(uint64_t bytes)>& memoryForecast = {});

/// The checks of PNG files that LoadImagesCheckingPngLater leaves running.
class PngChecks {
  public:
    PngChecks();
    /// Stops the checks still running and waits for them.
    ~PngChecks();
    PngChecks(PngChecks&&) noexcept;
    PngChecks& operator=(PngChecks&&) noexcept;

    /// Waits for every check, doing some itself, and throws the error that LoadImages would have
    /// thrown for the first PNG file that fails its check, naming the file as LoadImages does.
    void finish();

    struct State;

  private:
    friend PngChecks LoadImagesCheckingPngLater(const std::vector<std::string>&, EntryList&,
                                                const std::function<void(uint64_t)>&);
    std::unique_ptr<State> m_state;
};

/// LoadImages with PNG files mapped, for a batch run that writes the icon while the PNG files
/// are still being checked: where they add up to enough data, a PNG file's entry is added from
/// its bytes and its header's size alone, and its check runs on a second thread until
/// PngChecks::finish() is called, which the caller must do before it uses the entries' result.
/// An error of another line is thrown only after the PNG files before it are checked, so that
/// the error thrown, then or by finish(), is the one LoadImages would throw. After an error the
/// list may hold entries of PNG files that failed their check.
PngChecks LoadImagesCheckingPngLater(const std::vector<std::string>& lines, EntryList& list,
                                     const std::function<void(uint64_t bytes)>& memoryForecast);

/// One step of LoadImages on a source whose bytes are read already: `fields` is its list line
/// split into fields, and the extension of fields[0] (.bmp, .png, .ico or .cur, in any case)
/// says how `bytes` are decoded; other extensions add nothing. `imageCounter` numbers the images
/// of icon files and the PNG files after them, as across the lines of one LoadImages call.
void loadSource(std::vector<uint8_t> bytes, const std::vector<std::string>& fields, EntryList& list,
                int& imageCounter);

}  // namespace kestrova
