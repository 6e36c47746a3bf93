/*
 * Builds the list's context menu from the layout table and translates its command identifiers back
 * into the form's values. Showing a state only updates the menu items; opening the menu sends the
 * user's choice to the owner window as WM_COMMAND. The main window's command handler then tries
 * the save lookup first and the depth lookup second, and each yields nullopt for identifiers
 * outside its own group.
 */
#include "win32/popup_menu.h"

#include "form/window_layout.h"
#include "win32/wide_text.h"

namespace kestrova::win32 {
namespace {

void appendCommand(HMENU menu, UINT command, const char* caption) {
    AppendMenuW(menu, MF_STRING, command, wide(caption).c_str());
}

UINT enabled(bool on) {
    return MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED);
}

}  // namespace

PopupMenu::PopupMenu() : m_menu(CreatePopupMenu()), m_depth(CreatePopupMenu()) {
    // The commands and the radio items take the identifiers of MenuCommand in menu order.
    UINT command = kSaveImage;
    for (const MenuItemLayout& item : popupMenuLayout()) {
        switch (item.kind) {
            case MenuItemKind::command:
                appendCommand(m_menu, command++, item.caption);
                break;
            case MenuItemKind::separator:
                // Separators and the submenu leave the counter alone, so the identifiers stay
                // consecutive across both menus.
                AppendMenuW(m_menu, MF_SEPARATOR, 0, nullptr);
                break;
            case MenuItemKind::submenu:
                // Attaching m_depth hands it to m_menu, which destroys it along with itself.
                AppendMenuW(m_menu, MF_POPUP, reinterpret_cast<UINT_PTR>(m_depth),
                            wide(item.caption).c_str());
                break;
            case MenuItemKind::radioItem:
                appendCommand(m_depth, command++, item.caption);
                break;
        }
    }
    show(MenuState{});
}

PopupMenu::~PopupMenu() {
    DestroyMenu(m_menu);  // with its submenu
}

void PopupMenu::show(const MenuState& state) {
    EnableMenuItem(m_menu, kSaveImage, enabled(state.saveImage));
    EnableMenuItem(m_menu, kSaveMask, enabled(state.saveMask));
    EnableMenuItem(m_menu, kSaveImageMask, enabled(state.saveImageMask));
    // The submenu has no command identifier, so it is addressed by position and must stay the last
    // item of m_menu.
    const int submenuPosition = GetMenuItemCount(m_menu) - 1;
    EnableMenuItem(m_menu, static_cast<UINT>(submenuPosition),
                   MF_BYPOSITION | (state.changeDepth ? MF_ENABLED : MF_GRAYED));
    // Inverse of depthItem: a checkedDepth of 1 marks kDepth32bit + 1, and choosing that item
    // gives 1 back.
    const UINT checked = kDepth32bit + static_cast<UINT>(state.checkedDepth);
    CheckMenuRadioItem(m_depth, kDepth32bit, kDepth4bit, checked, MF_BYCOMMAND);
}

void PopupMenu::open(HWND owner, POINT screenPoint) const {
    TrackPopupMenu(m_menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, screenPoint.x,
                   screenPoint.y, 0, owner, nullptr);
}

std::optional<int> PopupMenu::saveTag(UINT command) {
    switch (command) {
        case kSaveImage:
            return kSaveImageTag;
        case kSaveMask:
            return kSaveMaskTag;
        case kSaveImageMask:
            return kSaveImageMaskTag;
        default:
            return std::nullopt;
    }
}

std::optional<DepthItem> PopupMenu::depthItem(UINT command) {
    if (command < kDepth32bit || command > kDepth4bit) {
        return std::nullopt;
    }
    return static_cast<DepthItem>(command - kDepth32bit);
}

}  // namespace kestrova::win32
