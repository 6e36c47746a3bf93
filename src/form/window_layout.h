#pragma once
// The main window's layout, the one every view builds its window from: each control's kind,
// parent, place, name, caption and Tag; the popup menu; the corner list's items; the font and the
// window's sizes. Places and sizes are pixels as the window was designed for 96 dots per inch;
// on a display of another scale the window is this layout multiplied by the scale (scaled()).
// Captions are UTF-8, and "&" marks the letter that follows as the control's Alt accelerator.

#include <span>
#include <vector>

namespace kestrova {

/// The client area.
inline constexpr int kClientWidth = 523;
inline constexpr int kClientHeight = 321;
/// The height of each line of the entry list (DataList).
inline constexpr int kListItemHeight = 12;
/// How far the pointer must move with the button held, across or down, before a press on the
/// list becomes a drag of its selected line.
inline constexpr int kDragThreshold = 5;
/// The side of the preview square (Image1), which every preview fills.
inline constexpr int kPreviewSize = 128;
/// The pixel rows at the top and at the bottom of the list (its frame and all beyond it included)
/// in which a held drag scrolls the list.
inline constexpr int kDragScrollZone = 4;
/// Milliseconds between two lines of drag scrolling (Timer1).
inline constexpr int kScrollInterval = 50;
/// The lines an open drop-down list (CB1, CCB1) shows at a time; a longer list scrolls.
inline constexpr int kDropDownLines = 5;
/// The dots per inch the layout was designed for: a scale of 100 %.
inline constexpr int kDesignedDpi = 96;

struct FontLayout {
    const char* name;
    int pixelHeight;
};

/// The window's font; every control uses it, the arrow buttons in bold.
inline constexpr FontLayout kWindowFont{"ＭＳ Ｐゴシック", 12};

/// The controls, by the names of the window's form description. The numbers start at 100 so that
/// a view may use them as its toolkit's control identifiers, clear of the small numbers that
/// toolkits keep for their own commands.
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
    picture,  // the preview, inside the panel's bevel
    radioButton,
    cornerList,  // drop-down list without text entry
    colourBox,
};

struct Rect {
    int left;
    int top;
    int width;  // 0: as wide as the caption
    int height;

    bool operator==(const Rect&) const = default;
};

struct ControlLayout {
    ControlId id;
    const char* name;
    ControlKind kind;
    ControlId parent;  // kNoControl: the window
    Rect place;        // relative to the parent's client area
    const char* caption;
    int tag = -1;  // a radio button's Tag, the TransMode it stands for
};

/// Every control, parents before their children. The order is the order in which Tab goes
/// through the controls that take the focus, and in which later controls lie over earlier ones
/// where they overlap (CB1 over the start of RB1's caption, CCB1 beside RB2's).
std::span<const ControlLayout> windowLayout();

/// The entry of `id`; every ControlId but kNoControl has one.
const ControlLayout& layoutOf(ControlId id);

/// The control's place in the window's client area: its place plus its parents'.
Rect windowPlace(const ControlLayout& control);

/// The accelerator letter of a caption, upper-case, or 0 when it has none.
char accelerator(const char* caption);

/// The Tag of radio button `id` (the TransMode it stands for), -1 for any other identifier.
int modeTag(ControlId id);
/// The radio button of Tag `tag`, 0 to 4.
ControlId modeButton(int tag);

/// The window at one display scale: every place and length of the layout in pixels of a display
/// of `dpi` dots per inch.
struct WindowLayout {
    int dpi;
    int clientWidth;
    int clientHeight;
    int fontPixelHeight;
    int listItemHeight;
    int dragThreshold;
    int dragScrollZone;
    int previewSize;
    std::vector<ControlLayout> controls;  // windowLayout()'s, in its order

    /// The entry of `id`; every ControlId but kNoControl has one.
    const ControlLayout& control(ControlId id) const;
    /// The control's place in the window's client area: its place plus its parents'.
    Rect windowPlace(ControlId id) const;
    /// A length of the designed window (96 dots per inch) at this layout's scale.
    int scale(int designedLength) const;
};

/// The layout as designed, at 96 dots per inch.
const WindowLayout& designedLayout();

/// `layout` on a display of `dpi` dots per inch: each length, a place's left, top, width and height
/// each on its own, multiplied by dpi / layout.dpi and rounded to the nearest pixel, halves away
/// from zero, as Windows scales its windows (MulDiv). A label's width 0 (as wide as its caption)
/// stays 0.
WindowLayout scaled(const WindowLayout& layout, int dpi);

/// A value label's place for a text `textWidth` pixels wide: its `place` where the text fits,
/// else as wide as the text with its right edge kept. The label grows to the left, where its
/// caption's label ends well before it, and its number is never cut.
Rect fittedToText(const Rect& place, int textWidth);

/// `length` multiplied by `numerator` / `denominator`, rounded to the nearest integer, halves away
/// from zero, as Windows' MulDiv rounds.
int mulDiv(int length, int numerator, int denominator);

/// CB1's items, in order: the corner each index stands for.
std::span<const char* const> cornerNames();

enum class MenuItemKind {
    command,    // an export command, with the Tag that Save_Click takes
    separator,  // N1
    submenu,    // Change_Depth, holding the radio items after it
    radioItem,  // a colour depth; checking one unchecks the others (DepthItem, in menu order)
};

struct MenuItemLayout {
    const char* name;
    MenuItemKind kind;
    const char* caption;
    int tag = -1;
};

/// The popup menu PM1, in menu order; the radio items are the submenu's.
std::span<const MenuItemLayout> popupMenuLayout();

}  // namespace kestrova
