// The entry panel: what selecting an entry shows, the transparency controls, the colour dialog,
// the keyboard focus in the transparency group, and the popup menu's state and depth commands.

#include <gtest/gtest.h>

#include <ostream>

#include "../support/icon_builder.h"
#include "fake_view.h"

namespace kestrova::test {
namespace {

// One row: the source bitmap's depth, whether its file also holds a mask, and the mode the panel
// must then show as checked. The expected mode depends on both: without a mask it is tmCorner at
// each listed depth, with one it is tmMask at 4 and 8 bits and tmAlpha at 24 and 32.
struct BitmapCase {
    int bits;
    bool masked;
    int checked;  // the loader's default mode
};

// Printed by what it stands for: GoogleTest would print the case's bytes, padding included.
void PrintTo(const BitmapCase& c, std::ostream* out) {
    *out << c.bits << " bits" << (c.masked ? ", masked" : "");
}

class BitmapEntryTest : public testing::TestWithParam<BitmapCase> {};

TEST_P(BitmapEntryTest, ShowsPropertiesAndEnablesByMaskAndDepth) {
    const BitmapCase& c = GetParam();
    FormFixture fixture;
    const Bitmap image = patternBitmap(16, 16, c.bits);
    // The entry goes into an empty list, so Add selects it and the panel shows it without a click.
    // Both kinds of file must show as 16 by 16: the mask may not add to the size shown.
    fixture.add({c.masked ? fixture.writeStackedBmp("s.bmp", image, halfMask(16, 16))
                          : fixture.writeBmp("s.bmp", image)});
    const EntryPanelState& shown = fixture.view.entryPanel;
    EXPECT_EQ(shown.width, "16");
    EXPECT_EQ(shown.height, "16");
    EXPECT_EQ(shown.colorBits, std::to_string(c.bits));
    EXPECT_EQ(shown.mask, c.masked ? "Yes" : "No");
    EXPECT_EQ(shown.checkedMode, c.checked);
    // The expected preview is computed afresh from the selected entry on the fake view's panel
    // colour, so both a stale preview and one drawn on another background would fail here.
    EXPECT_EQ(fixture.view.preview, previewImage(fixture.selectedEntry(), FakeView::kPanelColour));
    EXPECT_ENABLING_RULES(fixture);
}

INSTANTIATE_TEST_SUITE_P(
    Depths, BitmapEntryTest,
    testing::Values(BitmapCase{4, false, tmCorner}, BitmapCase{4, true, tmMask},
                    BitmapCase{8, false, tmCorner}, BitmapCase{8, true, tmMask},
                    BitmapCase{16, false, tmCorner}, BitmapCase{24, false, tmCorner},
                    BitmapCase{24, true, tmAlpha}, BitmapCase{32, false, tmCorner},
                    BitmapCase{32, true, tmAlpha}),
    [](const auto& row) {
        // GoogleTest needs a unique name for each row, made of letters, digits and underscores.
        // Depth and mask together identify a row, such as 24Bits and 24BitsMasked.
        return std::to_string(row.param.bits) + (row.param.masked ? "BitsMasked" : "Bits");
    });

TEST(EntryPanelTest, PngEntry) {
    FormFixture fixture;
    fixture.add({fixture.writePng("p.png", 40, 30)});
    // A file that fails to load leaves no entry and a reset panel, so the test stops here instead
    // of reporting every property below as wrong.
    ASSERT_TRUE(fixture.view.errors.empty());
    const EntryPanelState& shown = fixture.view.entryPanel;
    EXPECT_EQ(shown.width, "40");
    EXPECT_EQ(shown.height, "30");
    EXPECT_EQ(shown.colorBits, "32");
    EXPECT_EQ(shown.mask, "No");
    EXPECT_EQ(shown.checkedMode, tmOriginal);
    EXPECT_FALSE(shown.cornerEnabled);
    EXPECT_FALSE(shown.colourEnabled);
    EXPECT_ENABLING_RULES(fixture);
}

TEST(EntryPanelTest, MaskModeWithoutMaskIsCheckedAndDisabled) {
    FormFixture fixture;
    fixture.add({fixture.writeBmp("a.bmp", patternBitmap(16, 16, 24))});
    // The handler stores any Tag it is given, as a list line may store any mode.
    fixture.form.RB_Click(tmMask);
    // The line is clicked again so that the mode stored in the entry has to survive a new
    // selection. It stays checked although its own button is disabled: checking and enabling are
    // independent.
    fixture.clickLine(0);
    EXPECT_EQ(fixture.view.entryPanel.checkedMode, tmMask);
    EXPECT_FALSE(fixture.view.entryPanel.modeEnabled[tmMask]);
    EXPECT_ENABLING_RULES(fixture);
}

// Values that no radio button, corner or colour stands for, as a list line may store them: the
// panel the form shows for such an entry.
TEST(EntryPanelTest, StoredValuesOutOfRange) {
    FormFixture fixture;
    fixture.add({fixture.writeBmp("a.bmp", patternBitmap(16, 16, 24))});
    // The bitmap starts as tmCorner, which is also the mode of a reset panel. Choosing tmColor
    // first lets the check below tell a mode that was kept from one that was reset.
    fixture.form.RB_Click(tmColor);
    // This is a copy, so the odd values below never reach the list. The modes index an array of
    // five, which puts 7 outside it.
    TDataStruct entry = fixture.selectedEntry();
    entry.TransMode = 7;
    entry.Corner = 9;
    entry.TransColor = 0x123456;
    // The new panel is built from the one now shown plus the entry, and that earlier panel is
    // where a checked mode survives when the entry's own mode has no button.
    const EntryPanelState shown = entryPanelFor(fixture.view.entryPanel, entry);
    EXPECT_EQ(shown.checkedMode, tmColor);  // left as it was
    // An unknown corner leaves the corner list with nothing chosen, whereas any colour value can
    // be shown as it is.
    EXPECT_EQ(shown.corner, -1);
    EXPECT_EQ(shown.colour, Colour{0x123456});
    EXPECT_EQ(panelRuleBroken(shown, &entry), "");
}

TEST(EntryPanelTest, ResetKeepsTheRadioButtonsEnabledStates) {
    FormFixture fixture;
    fixture.add(
        {fixture.writeBmp("b.bmp", patternBitmap(8, 8, 24)), fixture.writePng("p.png", 8, 8)});
    fixture.form.Del_BtnClick();  // the PNG entry is shown afterwards
    fixture.form.Del_BtnClick();
    const EntryPanelState& shown = fixture.view.entryPanel;
    EXPECT_FALSE(shown.groupEnabled);
    // Only the last button is enabled, as the PNG entry left it, while the mode, corner and colour
    // below return to their defaults. The checked tmCorner button is therefore itself disabled
    // until another entry is shown.
    EXPECT_EQ(shown.modeEnabled, (std::array<bool, 5>{false, false, false, false, true}));
    EXPECT_EQ(shown.checkedMode, tmCorner);
    EXPECT_EQ(shown.corner, 0);
    EXPECT_EQ(shown.colour, kTeal);
    EXPECT_ENABLING_RULES(fixture);
}

// A mode with the state its two dependent controls must have: the corner list goes with tmCorner,
// the colour box with tmColor, and the other modes use neither.
struct RadioCase {
    int mode;
    bool cornerList;
    bool colourBox;
};

// Printed by what it stands for: GoogleTest would print the case's bytes, padding included.
void PrintTo(const RadioCase& c, std::ostream* out) {
    *out << "mode " << c.mode;
}

class RadioButtonTest : public testing::TestWithParam<RadioCase> {};

TEST_P(RadioButtonTest, StoresTheModeAndEnablesItsChoice) {
    const RadioCase& c = GetParam();
    FormFixture fixture;
    // The source has a mask because the tmMask button is disabled for a bitmap without one.
    fixture.add({fixture.writeStackedBmp("s.bmp", patternBitmap(16, 16, 24), halfMask(16, 16))});
    // Start from the other end, so that every row changes something.
    fixture.form.RB_Click(c.mode == tmColor ? tmCorner : tmColor);
    fixture.form.RB_Click(c.mode);
    EXPECT_EQ(fixture.selectedEntry().TransMode, c.mode);
    EXPECT_EQ(fixture.view.entryPanel.checkedMode, c.mode);
    EXPECT_EQ(fixture.view.entryPanel.cornerEnabled, c.cornerList);
    EXPECT_EQ(fixture.view.entryPanel.colourEnabled, c.colourBox);
    EXPECT_ENABLING_RULES(fixture);
}

INSTANTIATE_TEST_SUITE_P(Buttons, RadioButtonTest,
                         testing::Values(RadioCase{tmCorner, true, false},
                                         RadioCase{tmColor, false, true},
                                         RadioCase{tmMask, false, false},
                                         RadioCase{tmAlpha, false, false},
                                         RadioCase{tmOriginal, false, false}));

TEST(EntryPanelTest, CornerAndListedColourGoToTheSelectedEntry) {
    FormFixture fixture;
    fixture.add(fixture.writeLetterBmps(2));
    fixture.form.CB_Change(1);
    EXPECT_EQ(GetData(fixture.form.entries(), 0).Corner, 1);
    fixture.form.RB_Click(tmColor);
    fixture.form.CCB_Change(0x808080);
    EXPECT_EQ(GetData(fixture.form.entries(), 0).TransColor, Colour{0x808080});
    // The second entry must still show its defaults, and returning to the first must bring back
    // corner 1 and the grey. This catches an edit that changed the panel alone or reached the
    // wrong entry.
    fixture.clickLine(1);
    EXPECT_EQ(fixture.view.entryPanel.corner, 0);
    EXPECT_EQ(fixture.view.entryPanel.colour, kTeal);
    fixture.clickLine(0);
    EXPECT_EQ(fixture.view.entryPanel.corner, 1);
    EXPECT_EQ(fixture.view.entryPanel.colour, Colour{0x808080});
    EXPECT_EQ(GetData(fixture.form.entries(), 1).Corner, 0);
    EXPECT_ENABLING_RULES(fixture);
}

TEST(ColourDialogTest, DoubleClickSetsTheEntrysColour) {
    FormFixture fixture;
    fixture.add(fixture.writeLetterBmps(2));
    fixture.form.RB_Click(tmColor);

    fixture.form.CCB1DblClick();                                       // cancelled
    // The entry is teal at this point, so black shows that the dialog starts from a colour of its
    // own and not from the entry's. Cancelling leaves the entry untouched.
    EXPECT_EQ(fixture.view.colourShown, std::vector<Colour>{kBlack});  // it starts black
    EXPECT_EQ(fixture.selectedEntry().TransColor, kTeal);

    fixture.view.colourAnswers.push_back(Colour{0x123456});
    fixture.form.CCB1DblClick();
    EXPECT_EQ(fixture.view.entryPanel.colour, Colour{0x123456});
    EXPECT_EQ(fixture.selectedEntry().TransColor, Colour{0x123456});

    fixture.clickLine(1);
    EXPECT_EQ(fixture.view.entryPanel.colour, kTeal);
    fixture.clickLine(0);
    EXPECT_EQ(fixture.view.entryPanel.colour, Colour{0x123456});

    // The dialog opens with the colour last confirmed in it.
    fixture.view.colourAnswers.push_back(Colour{0x0000FF});
    fixture.form.CCB1DblClick();
    EXPECT_EQ(fixture.view.colourShown.back(), Colour{0x123456});
    EXPECT_EQ(fixture.selectedEntry().TransColor, Colour{0x0000FF});
    EXPECT_EQ(GetData(fixture.form.entries(), 1).TransColor, kTeal);
    EXPECT_ENABLING_RULES(fixture);
}

TEST(PopupMenuTest, WithoutSelectionEverythingIsDisabled) {
    FormFixture fixture;
    fixture.form.PM1Popup();
    // In these tests the first flag goes with a selection, the next two with a mask and the fourth
    // with the depth commands, which PNG entries offer. With no selection the checked depth is
    // still set, to D_32bit.
    EXPECT_EQ(fixture.view.menu, (MenuState{false, false, false, false, DepthItem::D_32bit}));
}

TEST(PopupMenuTest, BitmapEntriesOfferTheMaskCommandsWithAMask) {
    FormFixture fixture;
    fixture.add({fixture.writeBmp("plain.bmp", patternBitmap(16, 16, 24)),
                 fixture.writeStackedBmp("s.bmp", patternBitmap(16, 16, 8), halfMask(16, 16))});
    for (const bool masked : {false, true}) {
        fixture.clickLine(masked ? 1 : 0);
        fixture.form.PM1Popup();
        // The masked bitmap has 8 bits, yet D_32bit is checked for it too: where the depth
        // commands are disabled, the item does not follow the entry's depth.
        EXPECT_EQ(fixture.view.menu, (MenuState{true, masked, masked, false, DepthItem::D_32bit}));
    }
}

struct DepthCase {
    int colorBits;
    DepthItem checked;
};

class PopupDepthTest : public testing::TestWithParam<DepthCase> {};

TEST_P(PopupDepthTest, ChecksTheItemOfTheDeclaredDepth) {
    FormFixture fixture;
    // A PNG image of an icon file declares the depth that the icon's directory gives it.
    const uint16_t declared = static_cast<uint16_t>(GetParam().colorBits);
    fixture.add(
        {fixture.writeBytes("p.ico", IconBuilder().addPng(makePng(16, 16), declared, 16).build())});
    // If the icon's declared depth did not reach the entry, the menu check below would be testing
    // some other depth than the row's.
    ASSERT_EQ(fixture.selectedEntry().ColorBits, declared);
    fixture.form.PM1Popup();
    EXPECT_EQ(fixture.view.menu, (MenuState{true, false, false, true, GetParam().checked}));
}

// The rows sit on both sides of each limit: 0 to 4 check D_4bit, 5 to 8 check D_8bit, and 9 or
// more check D_32bit. A depth without an item of its own thus goes to the next larger one, as 5
// does to 8 bits.
INSTANTIATE_TEST_SUITE_P(
    Depths, PopupDepthTest,
    testing::Values(DepthCase{0, DepthItem::D_4bit}, DepthCase{1, DepthItem::D_4bit},
                    DepthCase{4, DepthItem::D_4bit}, DepthCase{5, DepthItem::D_8bit},
                    DepthCase{8, DepthItem::D_8bit}, DepthCase{9, DepthItem::D_32bit},
                    DepthCase{24, DepthItem::D_32bit}, DepthCase{32, DepthItem::D_32bit}));

TEST(PopupMenuTest, DepthCommandSetsTheDeclaredDepth) {
    FormFixture fixture;
    fixture.add({fixture.writePng("p.png", 16, 16)});
    // Taken by value, because a reference would follow the view and the comparison below would
    // compare the preview with itself.
    const PreviewImage preview = fixture.view.preview;
    fixture.form.PM1Popup();
    fixture.form.D_Click(DepthItem::D_8bit);
    EXPECT_EQ(fixture.selectedEntry().ColorBits, 8);
    EXPECT_EQ(fixture.view.entryPanel.colorBits, "8");
    // The menu is not opened again before this check, so the command itself must move the check
    // mark. After the second command the menu is reopened, which tests that the mark is also
    // derived from the stored depth.
    EXPECT_EQ(fixture.view.menu.checkedDepth, DepthItem::D_8bit);
    EXPECT_EQ(fixture.view.preview, preview);
    fixture.form.D_Click(DepthItem::D_4bit);
    EXPECT_EQ(fixture.selectedEntry().ColorBits, 4);
    EXPECT_EQ(fixture.view.entryPanel.colorBits, "4");
    fixture.form.PM1Popup();
    EXPECT_EQ(fixture.view.menu.checkedDepth, DepthItem::D_4bit);
    EXPECT_ENABLING_RULES(fixture);
}

// The two arrays are indexed by mode, so that position 2 in both is the tmMask button. The
// accelerator is the target expected while the group is enabled.
struct FocusCase {
    const char* name;
    std::array<bool, 5> enabled;
    int checked;
    std::array<bool, 5> tabStops;
    GroupControl accelerator;
};

// Printed by what it stands for: GoogleTest would print the case's bytes, padding included.
void PrintTo(const FocusCase& c, std::ostream* out) {
    *out << c.name;
}

class GroupFocusTest : public testing::TestWithParam<FocusCase> {};

// Tab stops at the checked radio button alone, unless it is disabled, when every enabled one
// takes Tab so that none is skipped; Alt+T goes to the group's first enabled control.
TEST_P(GroupFocusTest, TabStopsAndAccelerator) {
    const FocusCase& c = GetParam();
    EntryPanelState state;
    state.groupEnabled = true;
    state.modeEnabled = c.enabled;
    // The enabled states are set before the mode is checked. The function returns the changed
    // state, so its result has to be assigned.
    state = checkMode(state, c.checked);
    EXPECT_EQ(modeTabStops(state), c.tabStops);
    EXPECT_EQ(groupAcceleratorTarget(state), c.accelerator);
    // The buttons keep their enabled states here, so a disabled group must by itself leave the
    // accelerator without a target.
    state.groupEnabled = false;
    EXPECT_EQ(groupAcceleratorTarget(state), GroupControl::none);
}

constexpr std::array<bool, 5> kAll{true, true, true, true, true};
// A bitmap without a mask: the tmMask and tmAlpha buttons are off.
constexpr std::array<bool, 5> kPlainBitmap{true, true, false, false, true};
constexpr std::array<bool, 5> kPng{false, false, false, false, true};

// In CheckedButtonDisabled the checked tmMask is off, so the expected tab stops equal the enabled
// buttons, the first, second and fifth. MaskChecked shows that the accelerator ignores the checked
// button: Tab stops at the third, but the target is RB1. Png reaches RB5 because the four before
// it are disabled.
INSTANTIATE_TEST_SUITE_P(
    States, GroupFocusTest,
    testing::Values(
        FocusCase{
            "CornerChecked", kAll, tmCorner, {true, false, false, false, false}, GroupControl::RB1},
        FocusCase{
            "MaskChecked", kAll, tmMask, {false, false, true, false, false}, GroupControl::RB1},
        FocusCase{"Png", kPng, tmOriginal, {false, false, false, false, true}, GroupControl::RB5},
        FocusCase{"CheckedButtonDisabled", kPlainBitmap, tmMask, kPlainBitmap, GroupControl::RB1},
        FocusCase{"OriginalChecked",
                  kPlainBitmap,
                  tmOriginal,
                  {false, false, false, false, true},
                  GroupControl::RB1}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace kestrova::test
