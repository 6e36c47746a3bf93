/*
 * Plays both sides of the window for the form's tests: it keeps what the form last showed and acts
 * as the user. A test queues dialog answers, then presses a button through FormFixture; the form
 * calls back into FakeView, whose fields hold the result. The enabling check afterwards compares
 * those fields with the form's own entries and selection, so a display call the form forgot shows
 * up as a difference. Names must be shown before a selection, because the highlight is checked
 * against the names present.
 */
#include "fake_view.h"

#include "../support/png_builder.h"
#include "imaging/bmp_codec.h"
#include "os/file_io.h"

namespace kestrova::test {

void FakeView::showNames(const EntryList& entries) {
    names.clear();
    for (size_t i = 0; i < entries.count(); ++i) {
        names.push_back(entries.name(i));
    }
    // Refilling the list drops the highlight, so the form has to call showSelection afterwards or
    // enablingRuleBroken reports a mismatch.
    selection = -1;
}

void FakeView::showSelection(int index) {
    // The sign is tested before the cast, which would turn -1 into a huge index. With three names,
    // 2 is kept and 3 becomes -1.
    selection = index >= 0 && static_cast<size_t>(index) < names.size() ? index : -1;
}

std::optional<std::vector<std::string>> FakeView::askOpen(OpenRequest& request) {
    std::optional<std::vector<std::string>> answer = AnsweredDialogs::askOpen(request);
    // The choice is written into the caller's request even when the answer is a cancel; 0 leaves
    // the form's own filter index.
    if (filterChosen != 0) {
        request.filterIndex = filterChosen;
    }
    return answer;
}

void FakeView::showError(const std::string& text) {
    // The base class takes the text first, so a hook already finds the error handled there.
    AnsweredDialogs::showError(text);
    if (onError) {
        onError(text);
    }
}

void FakeView::processPendingEvents() {
    if (onPendingEvents) {
        onPendingEvents();
    }
}

void FakeView::setScrollTimer(bool on) {
    // Counts only changes from off to on, so it must run before the new state is stored. Switching
    // on twice in a row is one start.
    scrollTimerStarts += on && !scrollTimer ? 1 : 0;
    scrollTimer = on;
}

std::string FormFixture::path(const std::string& name) const {
    // Preferred separators matter where a test looks for this path inside an error text.
    return utf8FromPath((folder.path() / pathFromUtf8(name)).make_preferred());
}

std::string FormFixture::writeBytes(const std::string& name,
                                    const std::vector<uint8_t>& bytes) const {
    return utf8FromPath(folder.write(pathFromUtf8(name), bytes));
}

std::string FormFixture::writeBmp(const std::string& name, const Bitmap& bitmap) const {
    return writeBytes(name, serialiseBmp(bitmap));
}

std::string FormFixture::writeStackedBmp(const std::string& name, const Bitmap& image,
                                         const Bitmap& mask) const {
    return writeBmp(name, stackedBitmap(image, mask));
}

std::string FormFixture::writePng(const std::string& name, uint32_t width, uint32_t height) const {
    // Zero in all four channels makes every pixel clear, so only the left half needs painting. An
    // odd width rounds down: 5 gives 2 opaque columns.
    Bytes rgba(size_t{width} * height * 4, 0);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width / 2; ++x) {
            uint8_t* pixel = &rgba[(size_t{y} * width + x) * 4];
            pixel[0] = 200;
            pixel[1] = 40;
            pixel[2] = 40;
            pixel[3] = 255;
        }
    }
    return writeBytes(name, rgbaPng(width, height, rgba));
}

std::vector<std::string> FormFixture::writeLetterBmps(int count) const {
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        // Names run from 'a', so `count` must not exceed 26.
        paths.push_back(writeBmp(std::string(1, static_cast<char>('a' + i)) + ".bmp",
                                 patternBitmap(11 + i, 8, 24)));
    }
    return paths;
}

void FormFixture::clickLine(int line) {
    // As in a real list, the highlight moves before the form hears of the click.
    view.selection = line;
    form.DataListClick(line);
}

void FormFixture::add(const std::vector<std::string>& paths) {
    view.openAnswers.push_back(paths);
    form.Add_BtnClick();
}

std::vector<std::string> FormFixture::entryNames() const {
    std::vector<std::string> names;
    for (size_t i = 0; i < form.entries().count(); ++i) {
        names.push_back(form.entries().name(i));
    }
    return names;
}

const TDataStruct& FormFixture::selectedEntry() const {
    // Needs a selection: -1 would turn into a huge index.
    return GetData(form.entries(), static_cast<size_t>(form.selected()));
}

std::string FormFixture::enablingRuleBroken() {
    // The form is the one owner of the list and the selection; the view shows them as they are.
    if (view.names != entryNames()) {
        return "the list shows other names than the entries'";
    }
    if (view.selection != form.selected()) {
        return "the list highlights line " + std::to_string(view.selection) + ", the form has " +
               std::to_string(form.selected());
    }
    const bool any = !form.entries().empty();
    if (view.listButtons != ListButtonState{any, any, any}) {
        return "Del_Btn, Create_Btn and Clear_Btn should be " +
               std::string(any ? "enabled" : "disabled");
    }
    const int shown = form.selected();
    const TDataStruct* entry =
        shown >= 0 ? &GetData(form.entries(), static_cast<size_t>(shown)) : nullptr;
    // The expected preview is computed anew from the entry, so an entry changed without a redraw
    // is caught.
    if (entry != nullptr && view.preview != previewImage(*entry, FakeView::kPanelColour)) {
        return "preview breaks its rule";
    }
    return panelRuleBroken(view.entryPanel, entry);
}

std::string panelRuleBroken(const EntryPanelState& state, const TDataStruct* entry) {
    const bool shown = entry != nullptr;
    std::vector<std::pair<const char*, bool>> rules{
        {"GB03", state.groupEnabled == shown},
        {"RB5", state.modeEnabled[tmOriginal]},
        {"CB1", state.cornerEnabled == (shown && state.checkedMode == tmCorner)},
        {"CCB1", state.colourEnabled == (shown && state.checkedMode == tmColor)},
    };
    // These rules read the entry, so they apply only when there is one. For a PNG `bitmap` is
    // false, which requires RB1 to RB4 to be disabled and leaves RB5 alone. A mask of width 0
    // counts as none.
    if (shown) {
        const bool bitmap = entry->DataType == kBitmapEntry;
        const bool mask = bitmap && entry->Mask.width() > 0;
        rules.insert(rules.end(), {{"RB1", state.modeEnabled[tmCorner] == bitmap},
                                   {"RB2", state.modeEnabled[tmColor] == bitmap},
                                   {"RB3", state.modeEnabled[tmMask] == mask},
                                   {"RB4", state.modeEnabled[tmAlpha] ==
                                               (mask && takesAlphaMask(entry->Bitmap))}});
    }
    for (const auto& [control, holds] : rules) {
        if (!holds) {
            return std::string(control) + " breaks its rule";
        }
    }
    return {};
}

std::vector<uint8_t> fileBytes(const std::string& path) {
    return readFile(pathFromUtf8(path));
}

std::vector<std::string> letterNames(const std::string& letters) {
    std::vector<std::string> names;
    for (const char letter : letters) {
        names.push_back(std::string(1, letter) + ".bmp");
    }
    return names;
}

}  // namespace kestrova::test
