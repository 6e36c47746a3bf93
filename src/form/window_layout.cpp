/*
 * Keeps the window's controls and popup menu as constant tables and derives places, sizes, Tags
 * and accelerators from them. designedLayout copies the control table once into a WindowLayout,
 * and scaled makes a new layout for another display by passing each length through mulDiv. Places
 * are stored relative to the parent and are added up only when windowPlace is asked. The Tag
 * lookups read the constant table directly, because scaling changes no Tag.
 */
#include "form/window_layout.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "form/popup_menu_state.h"

namespace kestrova {
namespace {

using K = ControlKind;

// Nine ideographic spaces and a blank leave room for CB1, which lies over the caption's start.
constexpr char kRB1Caption[] =
    "\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000 端のピクセル色を透過色とする";

// Only the radio buttons are given a Tag here, and RB_Click writes that number into the entry's
// TransMode, so renumbering a button changes the mode it sets. The other rows keep the default of
// -1.
constexpr ControlLayout kLayout[] = {
    {kLabel5, "Label5", K::label, kNoControl, {8, 4, 66, 12}, "画像リスト(&L)"},
    {kDataList, "DataList", K::listBox, kNoControl, {4, 20, 221, 237}, ""},
    {kAddBtn, "Add_Btn", K::button, kNoControl, {4, 262, 75, 22}, "追加(&A)"},
    {kDelBtn, "Del_Btn", K::button, kNoControl, {84, 262, 75, 22}, "削除(&D)"},
    {kUpBtn, "Up_Btn", K::arrowButton, kNoControl, {172, 262, 22, 22}, "↑"},
    {kDownBtn, "Down_Btn", K::arrowButton, kNoControl, {200, 262, 22, 22}, "↓"},
    {kGB01, "GB01", K::groupBox, kNoControl, {232, 4, 145, 153}, "プレビュー"},
    {kPanel1, "Panel1", K::panel, kGB01, {8, 16, 130, 130}, ""},
    {kImage1, "Image1", K::picture, kPanel1, {1, 1, kPreviewSize, kPreviewSize}, ""},
    {kGB02, "GB02", K::groupBox, kNoControl, {384, 4, 137, 153}, "画像のプロパティ"},
    {kLabel1, "Label1", K::label, kGB02, {8, 20, 0, 12}, "Width:"},
    {kLabel2, "Label2", K::label, kGB02, {8, 36, 0, 12}, "Height:"},
    {kLabel3, "Label3", K::label, kGB02, {8, 52, 0, 12}, "ColorBits:"},
    {kLabel4, "Label4", K::label, kGB02, {8, 68, 0, 12}, "Mask:"},
    {kWidthLbl, "Width_lbl", K::valueLabel, kGB02, {96, 20, 30, 12}, ""},
    {kHeightLbl, "Height_lbl", K::valueLabel, kGB02, {96, 36, 30, 12}, ""},
    {kColorLbl, "Color_lbl", K::valueLabel, kGB02, {96, 52, 30, 12}, ""},
    {kMaskLbl, "Mask_lbl", K::valueLabel, kGB02, {96, 68, 30, 12}, ""},
    {kGB03, "GB03", K::groupBox, kNoControl, {232, 164, 289, 121}, "透過処理(&T)"},
    {kRB1, "RB1", K::radioButton, kGB03, {8, 20, 257, 17}, kRB1Caption, 0},
    {kCB1, "CB1", K::cornerList, kGB03, {28, 17, 69, 20}, ""},
    {kRB2, "RB2", K::radioButton, kGB03, {8, 40, 253, 17}, "透過色を指定する", 1},
    {kRB3, "RB3", K::radioButton, kGB03, {8, 60, 253, 17}, "透過マスク画像を使用する", 2},
    {kRB4, "RB4", K::radioButton, kGB03, {8, 80, 253, 17}, "アルファマスク画像を使用する", 3},
    {kRB5, "RB5", K::radioButton, kGB03, {8, 100, 253, 17}, "元画像を使用する", 4},
    {kCreateBtn, "Create_Btn", K::button, kNoControl, {275, 292, 75, 25}, "作成(&E)"},
    {kClearBtn, "Clear_Btn", K::button, kNoControl, {360, 292, 75, 25}, "クリア(&C)"},
    {kExitBtn, "Exit_Btn", K::button, kNoControl, {444, 292, 75, 25}, "終了(&X)"},
    // Over GB03 but not its child: enabling the group does not reach it. Tab reaches it last.
    {kCCB1, "CCB1", K::colourBox, kNoControl, {368, 200, 145, 22}, ""},
};

// The position in this array is the number CB_Change stores as the entry's Corner, so reordering
// the names would change what a choice means.
constexpr const char* kCornerNames[] = {"左上", "左下", "右上", "右下"};

// The commands carry the Tags that Save_Click switches on. The radio items must stay in the order
// of DepthItem.
constexpr MenuItemLayout kPopupMenu[] = {
    {"Save_Image", MenuItemKind::command, "イメージを保存...", kSaveImageTag},
    {"Save_Mask", MenuItemKind::command, "マスク画像を保存...", kSaveMaskTag},
    {"Save_ImageMask", MenuItemKind::command, "イメージ+マスク画像を保存...", kSaveImageMaskTag},
    {"N1", MenuItemKind::separator, ""},
    {"Change_Depth", MenuItemKind::submenu, "カラービットの変更"},
    {"D_32bit", MenuItemKind::radioItem, "32bit"},
    {"D_8bit", MenuItemKind::radioItem, "8bit (256色)"},
    {"D_4bit", MenuItemKind::radioItem, "4bit (16色)"},
};

}  // namespace

std::span<const ControlLayout> windowLayout() {
    return kLayout;
}

const ControlLayout& layoutOf(ControlId id) {
    return designedLayout().control(id);
}

// Uses only the control's id, so the result is in designed pixels even for a control taken from a
// scaled layout.
Rect windowPlace(const ControlLayout& control) {
    return designedLayout().windowPlace(control.id);
}

// The reference points into this layout's own vector and is valid only as long as that is.
const ControlLayout& WindowLayout::control(ControlId id) const {
    for (const ControlLayout& entry : controls) {
        if (entry.id == id) {
            return entry;
        }
    }
    throw std::out_of_range("no control of this identifier");
}

// Climbs from parent to parent and adds the offsets: Image1 at 1,1 in Panel1 at 8,16 in GB01 at
// 232,4 lies at 241,21 in the window. Width and height stay the control's own.
Rect WindowLayout::windowPlace(ControlId id) const {
    const ControlLayout& entry = control(id);
    Rect place = entry.place;
    // Ends the climb at the window; looking up kNoControl would throw, as no row has that id.
    if (entry.parent != kNoControl) {
        const Rect parent = windowPlace(entry.parent);
        place.left += parent.left;
        place.top += parent.top;
    }
    return place;
}

int WindowLayout::scale(int designedLength) const {
    // At 144 dots per inch a designed length of 5 becomes 7.5, rounded to 8.
    return mulDiv(designedLength, dpi, kDesignedDpi);
}

const WindowLayout& designedLayout() {
    // Built on the first call and kept for the rest of the run, so references to it stay valid.
    // The values are matched to WindowLayout's members by position, and since the first eight are
    // all int, a swapped pair would still compile.
    static const WindowLayout designed{
        kDesignedDpi,
        kClientWidth,
        kClientHeight,
        kWindowFont.pixelHeight,
        kListItemHeight,
        kDragThreshold,
        kDragScrollZone,
        kPreviewSize,
        {std::begin(kLayout), std::end(kLayout)},
    };
    return designed;
}

WindowLayout scaled(const WindowLayout& layout, int dpi) {
    // Relative to the given layout's own scale, not to 96. Rounding adds up when a scaled layout
    // is scaled again: 5 pixels become 3 at 48 dots per inch and 6 back at 96, so start from
    // designedLayout().
    const auto by = [&](int length) { return mulDiv(length, dpi, layout.dpi); };
    WindowLayout result = layout;
    result.dpi = dpi;
    result.clientWidth = by(layout.clientWidth);
    result.clientHeight = by(layout.clientHeight);
    result.fontPixelHeight = by(layout.fontPixelHeight);
    result.listItemHeight = by(layout.listItemHeight);
    result.dragThreshold = by(layout.dragThreshold);
    result.dragScrollZone = by(layout.dragScrollZone);
    result.previewSize = by(layout.previewSize);
    for (ControlLayout& control : result.controls) {
        Rect& place = control.place;
        place = {by(place.left), by(place.top), by(place.width), by(place.height)};
    }
    return result;
}

Rect fittedToText(const Rect& place, int textWidth) {
    if (textWidth <= place.width) {
        return place;
    }
    // A place with left 96 and width 30 given a text of 40 becomes left 86 and width 40; the right
    // edge stays at 126.
    return {place.left + place.width - textWidth, place.top, textWidth, place.height};
}

int mulDiv(int length, int numerator, int denominator) {
    // Widened before multiplying, so the product of two int values cannot overflow.
    const int64_t product = int64_t{length} * numerator;
    // Half the denominator added away from zero rounds the quotient to the nearest integer.
    const int64_t half = std::abs(int64_t{denominator}) / 2;
    const bool negative = (product < 0) != (denominator < 0);
    return static_cast<int>((product + (negative ? -half : half)) / denominator);
}

char accelerator(const char* caption) {
    const char* mark = std::strchr(caption, '&');
    // A caption without a mark, or with the mark as its last character, has no accelerator.
    if (mark == nullptr || mark[1] == '\0') {
        return 0;
    }
    const char letter = mark[1];
    // Only a to z is shifted to upper case; another character is returned as it stands.
    return letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
}

int modeTag(ControlId id) {
    for (const ControlLayout& control : kLayout) {
        if (control.id == id) {
            return control.tag;
        }
    }
    // The same answer that a control without a Tag gives through its default.
    return -1;
}

ControlId modeButton(int tag) {
    for (const ControlLayout& control : kLayout) {
        // The kind is tested too because the rows without a Tag hold -1; by Tag alone, -1 would
        // find Label5 instead of throwing.
        if (control.kind == ControlKind::radioButton && control.tag == tag) {
            return control.id;
        }
    }
    throw std::out_of_range("no radio button of this Tag");
}

std::span<const char* const> cornerNames() {
    return kCornerNames;
}

// The span refers to the constant table, so it stays valid for the whole run.
std::span<const MenuItemLayout> popupMenuLayout() {
    return kPopupMenu;
}

}  // namespace kestrova
