#pragma once
// The main window as its form description gives it, written out here on its own, apart from the
// program's layout table, so that the views' layout tests check the program against the
// description and not against itself: each control's parent, place (left, top, width, height
// relative to the parent's client area, at 96 dots per inch), caption and tab order within its
// parent; the popup menu; the corner list's items; the font and the window's sizes.

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace kestrova::test::description {

inline constexpr int kClientWidth = 523;
inline constexpr int kClientHeight = 321;
inline constexpr const char* kFontName = "ＭＳ Ｐゴシック";
inline constexpr int kFontPixelHeight = 12;
inline constexpr int kListItemHeight = 12;
inline constexpr int kDragThreshold = 5;
inline constexpr int kPreviewSize = 128;

struct Control {
    const char* name;
    const char* parent;  // nullptr: the window
    // A label given without a size is 0 x 0 here.
    int left, top, width, height;
    const char* caption;
    int tabOrder;  // within the parent; -1: not in the tab order
};

// RB1's caption: nine ideographic spaces and a blank before the text leave room for CB1.
inline constexpr const char* kRB1Text = "端のピクセル色を透過色とする";
inline constexpr const char* kRB1Caption =
    "\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000 端のピクセル色を透過色とする";

inline constexpr Control kControls[] = {
    {"Label5", nullptr, 8, 4, 66, 12, "画像リスト(&L)", -1},
    {"DataList", nullptr, 4, 20, 221, 237, "", 0},
    {"Add_Btn", nullptr, 4, 262, 75, 22, "追加(&A)", 1},
    {"Del_Btn", nullptr, 84, 262, 75, 22, "削除(&D)", 2},
    {"Up_Btn", nullptr, 172, 262, 22, 22, "↑", 3},
    {"Down_Btn", nullptr, 200, 262, 22, 22, "↓", 4},
    {"GB01", nullptr, 232, 4, 145, 153, "プレビュー", 5},
    {"Panel1", "GB01", 8, 16, 130, 130, "", 0},
    {"Image1", "Panel1", 1, 1, 128, 128, "", -1},
    {"GB02", nullptr, 384, 4, 137, 153, "画像のプロパティ", 6},
    {"Label1", "GB02", 8, 20, 0, 0, "Width:", -1},
    {"Label2", "GB02", 8, 36, 0, 0, "Height:", -1},
    {"Label3", "GB02", 8, 52, 0, 0, "ColorBits:", -1},
    {"Label4", "GB02", 8, 68, 0, 0, "Mask:", -1},
    {"Width_lbl", "GB02", 96, 20, 30, 12, "", -1},
    {"Height_lbl", "GB02", 96, 36, 30, 12, "", -1},
    {"Color_lbl", "GB02", 96, 52, 30, 12, "", -1},
    {"Mask_lbl", "GB02", 96, 68, 30, 12, "", -1},
    {"GB03", nullptr, 232, 164, 289, 121, "透過処理(&T)", 7},
    {"RB1", "GB03", 8, 20, 257, 17, kRB1Caption, 0},
    {"CB1", "GB03", 28, 17, 69, 20, "", 1},
    {"RB2", "GB03", 8, 40, 253, 17, "透過色を指定する", 2},
    {"RB3", "GB03", 8, 60, 253, 17, "透過マスク画像を使用する", 3},
    {"RB4", "GB03", 8, 80, 253, 17, "アルファマスク画像を使用する", 4},
    {"RB5", "GB03", 8, 100, 253, 17, "元画像を使用する", 5},
    {"CCB1", nullptr, 368, 200, 145, 22, "", 11},
    {"Create_Btn", nullptr, 275, 292, 75, 25, "作成(&E)", 8},
    {"Clear_Btn", nullptr, 360, 292, 75, 25, "クリア(&C)", 9},
    {"Exit_Btn", nullptr, 444, 292, 75, 25, "終了(&X)", 10},
};

inline constexpr const char* kCornerItems[] = {"左上", "左下", "右上", "右下"};
/// CCB1's item when first shown: teal.
inline constexpr const char* kColourBoxFirstItem = "Teal";

struct MenuItem {
    const char* name;
    const char* caption;  // "" for the separator
    int tag;              // -1: none
    bool inSubmenu;       // an item of Change_Depth
};

inline constexpr MenuItem kMenuItems[] = {
    {"Save_Image", "イメージを保存...", 1, false},
    {"Save_Mask", "マスク画像を保存...", 2, false},
    {"Save_ImageMask", "イメージ+マスク画像を保存...", 4, false},
    {"N1", "", -1, false},
    {"Change_Depth", "カラービットの変更", -1, false},
    {"D_32bit", "32bit", -1, true},
    {"D_8bit", "8bit (256色)", -1, true},
    {"D_4bit", "4bit (16色)", -1, true},
};

inline const Control& control(const std::string& name) {
    return *std::find_if(std::begin(kControls), std::end(kControls),
                         [&](const Control& c) { return name == c.name; });
}

/// The control's left and top in the window's client area.
inline std::pair<int, int> windowPosition(const Control& c) {
    if (c.parent == nullptr) {
        return {c.left, c.top};
    }
    const auto [left, top] = windowPosition(control(c.parent));
    return {left + c.left, top + c.top};
}

namespace detail {
inline void appendTabStops(const char* parent, std::vector<std::string>& order) {
    std::vector<const Control*> children;
    for (const Control& c : kControls) {
        const bool child = parent == nullptr
                               ? c.parent == nullptr
                               : c.parent != nullptr && !std::strcmp(c.parent, parent);
        if (child && c.tabOrder >= 0) {
            children.push_back(&c);
        }
    }
    std::sort(children.begin(), children.end(),
              [](const Control* a, const Control* b) { return a->tabOrder < b->tabOrder; });
    for (const Control* c : children) {
        order.emplace_back(c->name);
        appendTabStops(c->name, order);
    }
}
}  // namespace detail

/// Every control in the tab order, containers followed by their children.
inline std::vector<std::string> tabSequence() {
    std::vector<std::string> order;
    detail::appendTabStops(nullptr, order);
    return order;
}

/// The tab sequence without the containers: the controls that take the focus themselves.
inline std::vector<std::string> focusSequence() {
    const auto isParent = [](const std::string& name) {
        return std::any_of(std::begin(kControls), std::end(kControls), [&](const Control& c) {
            return c.parent != nullptr && name == c.parent;
        });
    };
    std::vector<std::string> order;
    for (const std::string& name : tabSequence()) {
        if (!isParent(name)) {
            order.push_back(name);
        }
    }
    return order;
}

}  // namespace kestrova::test::description
