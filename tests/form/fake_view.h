#pragma once
// A view for the form's tests: it records what the form shows, answers the dialogs from queues
// (AnsweredDialogs), and runs a test's code where a window would let pending events run. Sources
// are written into a temporary folder.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../support/dialog_answers.h"
#include "../support/pattern_bitmaps.h"
#include "../support/temp_folder.h"
#include "form/form_view.h"
#include "form/main_form.h"
#include "imaging/bitmap.h"

namespace kestrova::test {

class FakeView : public AnsweredDialogs<FormView> {
  public:
    void showNames(const EntryList& entries) override;
    void showSelection(int index) override;
    void showEntryPanel(const EntryPanelState& state) override { entryPanel = state; }
    void showPreview(const PreviewImage& image) override { preview = image; }
    Colour previewPanelColour() const override { return kPanelColour; }
    void showListButtons(const ListButtonState& state) override { listButtons = state; }
    void showMenu(const MenuState& state) override { menu = state; }
    std::optional<std::vector<std::string>> askOpen(OpenRequest& request) override;
    void showError(const std::string& text) override;
    void setFrozen(bool on) override { frozen = on; }
    void processPendingEvents() override;
    void setScrollTimer(bool on) override;
    void scrollList(ScrollDirectionValue direction) override { scrolls.push_back(direction); }
    void bringToFront() override { ++broughtToFront; }
    void closeWindow() override { closed = true; }

    /// The panel behind the preview: a colour no test image uses.
    static constexpr Colour kPanelColour = 0x00B4C8DC;

    // What is shown.
    std::vector<std::string> names;
    int selection = -1;
    EntryPanelState entryPanel;
    PreviewImage preview;
    ListButtonState listButtons;
    MenuState menu;
    bool frozen = false;
    bool scrollTimer = false;
    int scrollTimerStarts = 0;
    std::vector<ScrollDirectionValue> scrolls;
    int broughtToFront = 0;
    bool closed = false;

    int filterChosen = 0;  // when set, the filter the user chooses in the open dialog

    std::function<void(const std::string&)> onError;  // runs as an error box is shown
    std::function<void()> onPendingEvents;            // runs where pending events would
};

/// A form on a fake view, with a temporary folder for source files.
class FormFixture {
  public:
    FormFixture() { form.FormShow(); }

    /// Writes a source into the folder; returns its full path (UTF-8).
    std::string writeBmp(const std::string& name, const Bitmap& bitmap) const;
    /// A bitmap file holding `image` above `mask` (both W x W): a stacked image.
    std::string writeStackedBmp(const std::string& name, const Bitmap& image,
                                const Bitmap& mask) const;
    /// A PNG, left half opaque red, right half clear.
    std::string writePng(const std::string& name, uint32_t width, uint32_t height) const;
    std::string writeBytes(const std::string& name, const std::vector<uint8_t>& bytes) const;
    std::string path(const std::string& name) const;
    /// Bitmap files a.bmp, b.bmp, … whose widths 11, 12, … tell them apart.
    std::vector<std::string> writeLetterBmps(int count) const;

    /// The user selects line `line` of the list.
    void clickLine(int line);
    /// Presses Add with the open dialog answering `paths`.
    void add(const std::vector<std::string>& paths);
    /// The display names of the form's entries, in order.
    std::vector<std::string> entryNames() const;
    /// The selected entry.
    const TDataStruct& selectedEntry() const;
    /// The first enabling rule the view's state breaks, described; empty when all hold.
    std::string enablingRuleBroken();

    TempFolder folder;
    FakeView view;
    TMain_Form form{view};
};

/// The first enabling rule of the entry panel that `state` breaks for `entry` (nullptr: none
/// selected), described; empty when all hold.
std::string panelRuleBroken(const EntryPanelState& state, const TDataStruct* entry);

/// The bytes of the file at `path` (UTF-8).
std::vector<uint8_t> fileBytes(const std::string& path);

/// "a.bmp", "b.bmp", … for the letters of `letters`.
std::vector<std::string> letterNames(const std::string& letters);

}  // namespace kestrova::test

/// Fails the running test when the enabling rules do not hold.
#define EXPECT_ENABLING_RULES(fixture) EXPECT_EQ((fixture).enablingRuleBroken(), "")
