#pragma once
// What the window's behaviour needs from a window: the form tells its view what to show and asks
// it for the user's answers. A view implements this with its toolkit's controls and dialogs; the
// form holds every rule, the view none. Every call is synchronous: a dialog returns when the user
// has answered it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "entries/entry_list.h"
#include "form/entry_panel_state.h"
#include "form/file_requests.h"
#include "form/popup_menu_state.h"
#include "form/preview_image.h"

namespace kestrova {

/// The direction a held drag scrolls the list (ScrollDirection): 0 up, 1 down.
enum ScrollDirectionValue : uint16_t { kScrollUp = 0, kScrollDown = 1 };

class FormView {
  public:
    virtual ~FormView() = default;

    /// The list shows the display names of `entries`, in order, with no line selected until
    /// showSelection says which. The view may keep `entries` to read names until the next call.
    virtual void showNames(const EntryList& entries) = 0;
    /// Selects line `index` (-1: none) and scrolls it into view. Reports nothing back.
    virtual void showSelection(int index) = 0;
    /// The value labels, the transparency controls, the corner list and the colour box.
    virtual void showEntryPanel(const EntryPanelState& state) = 0;
    /// The preview picture shows `image` (form/preview_image.h), or nothing when it is empty.
    virtual void showPreview(const PreviewImage& image) = 0;
    /// The colour of the panel behind the preview picture, which shows through the clear parts
    /// of a PNG entry's image.
    virtual Colour previewPanelColour() const = 0;
    virtual void showListButtons(const ListButtonState& state) = 0;
    /// The popup menu's items, just before it opens.
    virtual void showMenu(const MenuState& state) = 0;

    /// The open dialog for several files: the full paths chosen, in the dialog's order, or
    /// nothing when cancelled. The view stores the filter the user chose last in `request`.
    virtual std::optional<std::vector<std::string>> askOpen(OpenRequest& request) = 0;
    /// The save dialog; it asks before an existing file is replaced and adds the default
    /// extension to a name typed without one. The chosen full path, or nothing when cancelled.
    virtual std::optional<std::string> askSave(const SaveRequest& request) = 0;
    /// The colour dialog opened with `initial`: the confirmed colour, or nothing when cancelled.
    virtual std::optional<Colour> askColour(Colour initial) = 0;
    /// The error box (stop icon, OK, the application title as caption) with `text`; returns when
    /// the user has closed it.
    virtual void showError(const std::string& text) = 0;

    /// While frozen, the window takes no input and cannot be closed: an icon is being written.
    virtual void setFrozen(bool frozen) = 0;
    /// Handles the events waiting in the window's queue (repaints above all), then returns.
    virtual void processPendingEvents() = 0;

    /// Turns the 50-ms drag-scrolling timer on or off; the form turns on only a timer that is off.
    virtual void setScrollTimer(bool on) = 0;
    /// Scrolls the list's visible lines by one line, leaving the selection alone.
    virtual void scrollList(ScrollDirectionValue direction) = 0;
    /// Brings the window to the front and activates it.
    virtual void bringToFront() = 0;
    /// Closes the window, which ends the program.
    virtual void closeWindow() = 0;
};

}  // namespace kestrova
