#pragma once
// The main window's controls as the form description places them: kind, parent, position and
// caption, in creation order, which is also the tab order (a Win32 dialog manager tabs through a
// window's children in the order they were created).

#include <span>

namespace kestrova::win32 {

/// The client area, in pixels at every screen resolution.
inline constexpr int kClientWidth = 523;
inline constexpr int kClientHeight = 321;

/// Control identifiers, which are also the WM_COMMAND identifiers of the controls.
enum ControlId : int {
    kNoControl = 0,
    kLabel5 = 100,
    kDataList,
    kAddBtn,
    kDelBtn,
    kUpBtn,
    kDownBtn,
    kGB01,
    kPanel1,
    kImage1,
    kGB02,
    kLabel1,
    kLabel2,
    kLabel3,
    kLabel4,
    kWidthLbl,
    kHeightLbl,
    kColorLbl,
    kMaskLbl,
    kGB03,
    kRB1,
    kCB1,
    kRB2,
    kRB3,
    kRB4,
    kRB5,
    kCreateBtn,
    kClearBtn,
    kExitBtn,
    kCCB1,
};

enum class ControlKind {
    label,       // sized to its caption when it has no width
    valueLabel,  // right-aligned, in the active-title-bar colour
    listBox,     // DataList
    button,
    arrowButton,  // bold red arrow
    groupBox,
    panel,    // sunken bevel
    picture,  // the preview, a child of the panel
    radioButton,
    cornerList,  // drop-down list without text entry
    colourBox,
};

struct ControlLayout {
    ControlId id;
    const char* name;  // as in the form description
    ControlKind kind;
    ControlId parent;  // the form description's parent; kNoControl for the window
    int left;          // relative to the parent's client area
    int top;
    int width;  // 0: sized to the caption
    int height;
    const char* caption;  // UTF-8; "&" marks the accelerator
};

/// Every control, in creation and tab order.
std::span<const ControlLayout> windowLayout();

/// The entry of `id`; every ControlId but kNoControl has one.
const ControlLayout& layoutOf(ControlId id);

/// The control's left and top in the window's client area: its position plus its parents'. The
/// picture is the one control that is a Win32 child of its parent (the panel); every other one is
/// a child of the window, so that its notifications reach the window.
int clientLeft(const ControlLayout& control);
int clientTop(const ControlLayout& control);

/// The Tag of radio button `id` (the TransMode it stands for), -1 for other controls.
int modeTag(ControlId id);
/// The radio button of Tag `tag`, 0 to 4.
ControlId modeButton(int tag);

}  // namespace kestrova::win32
