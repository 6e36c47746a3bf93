#pragma once
// The list's popup menu (PM1): three export commands, a separator and the colour-depth submenu
// with its radio items. Its commands arrive at the window as WM_COMMAND with the identifiers
// below.

#include <windows.h>

#include <optional>

#include "form/popup_menu_state.h"

namespace kestrova::win32 {

enum MenuCommand : UINT {
    kSaveImage = 1001,
    kSaveMask,
    kSaveImageMask,
    kDepth32bit,
    kDepth8bit,
    kDepth4bit,
};

class PopupMenu {
  public:
    PopupMenu();
    ~PopupMenu();
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;

    HMENU handle() const { return m_menu; }
    HMENU depthMenu() const { return m_depth; }

    void show(const MenuState& state);
    /// Opens the menu at `screenPoint`; its command, if any, is posted to `owner`.
    void open(HWND owner, POINT screenPoint) const;

    /// The Tag of an export command, nothing for other identifiers.
    static std::optional<int> saveTag(UINT command);
    /// The depth item of a command, nothing for other identifiers.
    static std::optional<DepthItem> depthItem(UINT command);

  private:
    HMENU m_menu;
    HMENU m_depth;
};

}  // namespace kestrova::win32
