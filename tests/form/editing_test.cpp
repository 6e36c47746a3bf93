// List editing: Add, file drops, Delete, Clear, the arrow buttons, dragging a line and the
// scrolling at the list's edges during a drag.

#include <gtest/gtest.h>

#include <ostream>

#include "fake_view.h"
#include "os/file_io.h"

namespace kestrova::test {
namespace {

bool entryPanelReset(const FakeView& view) {
    return view.preview.empty() && view.entryPanel.width.empty() && view.entryPanel.mask.empty() &&
           !view.entryPanel.groupEnabled;
}

TEST(AddTest, ToAnEmptyListSelectsTheFirstEntry) {
    FormFixture fixture;
    fixture.add(fixture.writeLetterBmps(3));
    EXPECT_EQ(fixture.entryNames(), letterNames("abc"));
    EXPECT_EQ(fixture.form.selected(), 0);
    // The width tells which entry the panel shows: the letter bitmaps are 11 pixels wide for a, 12
    // for b, 13 for c and so on. Tests here use it to check that the panel followed the selection.
    EXPECT_EQ(fixture.view.entryPanel.width, "11");
    ASSERT_EQ(fixture.view.openShown.size(), 1u);
    // The filter text alternates a label and its pattern, separated by bars, which gives five
    // choices. The index below counts them from 1, so a fresh form offers bitmaps first.
    EXPECT_EQ(fixture.view.openShown[0].filter,
              "Bitmapファイル(*.bmp)|*.bmp|PNGファイル(*.png)|*.png|Iconファイル(*.ico)|*.ico|"
              "Cursorファイル(*.cur)|*.cur|すべてのファイル (*.*)|*.*");
    EXPECT_EQ(fixture.view.openShown[0].filterIndex, 1);
    EXPECT_ENABLING_RULES(fixture);
}

// The parameter tells whether the second Add brings new entries. False means that it yields none,
// and the selection is still expected to move.
class AddToNonEmptyListTest : public testing::TestWithParam<bool> {};

TEST_P(AddToNonEmptyListTest, SelectsTheLastEntry) {
    const bool yieldsEntries = GetParam();
    FormFixture fixture;
    const std::vector<std::string> sources = fixture.writeLetterBmps(4);
    fixture.add({sources[0], sources[1]});
    fixture.clickLine(0);
    fixture.add(yieldsEntries ? std::vector<std::string>{sources[2], sources[3]}
                              : std::vector<std::string>{fixture.writeBytes("n.txt", {'t'})});
    // Two entries plus two new ones end at index 3, width 14. With only the text file added the
    // list still ends at index 1, width 12, and that line is selected although nothing was
    // appended.
    const int last = yieldsEntries ? 3 : 1;
    EXPECT_EQ(fixture.form.selected(), last);
    EXPECT_EQ(fixture.view.entryPanel.width, std::to_string(11 + last));
    EXPECT_ENABLING_RULES(fixture);
}

INSTANTIATE_TEST_SUITE_P(NewEntriesOrNone, AddToNonEmptyListTest, testing::Bool());

TEST(AddTest, NamesThatYieldNoEntry) {
    FormFixture fixture;
    // Three ways to yield nothing: a file that is no image, a bitmap name that does not exist and
    // a folder. They are passed over without an error message, unlike a bitmap file with broken
    // contents, which LoadErrorTest covers.
    fixture.add({fixture.writeBytes("n.txt", {'t'}), fixture.path("typed-name-missing.bmp"),
                 utf8FromPath(fixture.folder.path())});
    EXPECT_TRUE(fixture.form.entries().empty());
    EXPECT_TRUE(entryPanelReset(fixture.view));
    EXPECT_TRUE(fixture.view.errors.empty());
    EXPECT_ENABLING_RULES(fixture);

    fixture.view.openAnswers.push_back(std::nullopt);  // cancelled
    fixture.form.Add_BtnClick();
    EXPECT_TRUE(fixture.form.entries().empty());
    // One opening comes from the add above and one from the cancelled click, so the dialog did
    // appear and the cancel left the list empty.
    EXPECT_EQ(fixture.view.openShown.size(), 2u);
}

TEST(AddTest, TheOpenDialogKeepsTheLastFilter) {
    FormFixture fixture;
    fixture.view.filterChosen = 3;
    // The first dialog is cancelled after filter 3 was chosen in it, so the choice has to be kept
    // even when no file is taken.
    fixture.view.openAnswers.push_back(std::nullopt);
    fixture.form.Add_BtnClick();
    // Withdraws the fake's choice before the second opening, so the 3 expected below can only come
    // from what the form remembered.
    fixture.view.filterChosen = 0;
    fixture.form.Add_BtnClick();
    ASSERT_EQ(fixture.view.openShown.size(), 2u);
    EXPECT_EQ(fixture.view.openShown[1].filterIndex, 3);
}

// Loading stops at the broken file: the entries before it stay, the list and the buttons are
// brought up to date, and then the error is shown. So for Add and for a drop.
class LoadErrorTest : public testing::TestWithParam<bool> {};

TEST_P(LoadErrorTest, EntriesBeforeTheBrokenFileStay) {
    const bool dropped = GetParam();
    FormFixture fixture;
    const std::vector<std::string> good = fixture.writeLetterBmps(2);
    const std::string broken = fixture.writeBytes("broken.bmp", {'n', 'o'});
    std::string stateAtError;
    // Records, at the moment the error is shown, which enabling rule is broken; an empty string
    // means none. Checking only after the handler returned could not tell whether the update came
    // before the message or after it.
    fixture.view.onError = [&](const std::string&) { stateAtError = fixture.enablingRuleBroken(); };
    if (dropped) {
        fixture.form.DataListFileDrop({good[0], broken, good[1]});
    } else {
        fixture.add({good[0], broken, good[1]});
    }
    // The second good file comes after the broken one and is never loaded, so b is missing
    // although its file is fine.
    EXPECT_EQ(fixture.entryNames(), letterNames("a"));
    ASSERT_EQ(fixture.view.errors.size(), 1u);
    EXPECT_NE(fixture.view.errors[0].find("broken.bmp"), std::string::npos);
    EXPECT_EQ(stateAtError, "");
    EXPECT_EQ(fixture.form.selected(), 0);
    EXPECT_ENABLING_RULES(fixture);
}

INSTANTIATE_TEST_SUITE_P(AddOrDrop, LoadErrorTest, testing::Bool(),
                         [](const auto& row) { return row.param ? "Drop" : "Add"; });

TEST(AddTest, PathsWithQuotesCommasAndBlanks) {
    FormFixture fixture;
    // Windows names cannot hold a double quote; elsewhere one inside a path is written twice.
#ifdef _WIN32
    const std::string name = "a, b c.bmp";
#else
    const std::string name = "a, \"b\" c.bmp";
#endif
    fixture.add({fixture.writeBmp(name, patternBitmap(8, 8, 24))});
    EXPECT_EQ(fixture.entryNames(), std::vector<std::string>{name});
    // The list line shows the bare file name, while the record keeps the full path. Both must
    // survive the comma, the blanks and the quotes unchanged.
    EXPECT_EQ(GetData(fixture.form.entries(), 0).FileName, fixture.path(name));
}

TEST(DropTest, FilesInDropOrderSelectedAsAddDoes) {
    FormFixture fixture;
    const std::vector<std::string> sources = fixture.writeLetterBmps(3);
    fixture.form.DataListFileDrop({sources[1], sources[0]});
    EXPECT_EQ(fixture.entryNames(), letterNames("ba"));
    EXPECT_EQ(fixture.form.selected(), 0);
    EXPECT_EQ(fixture.view.entryPanel.width, "12");
    EXPECT_EQ(fixture.view.broughtToFront, 1);
    // This drop meets a non-empty list, so the last line becomes the selected one, as with Add.
    fixture.form.DataListFileDrop({sources[2]});
    EXPECT_EQ(fixture.entryNames(), letterNames("bac"));
    EXPECT_EQ(fixture.form.selected(), 2);
    EXPECT_TRUE(fixture.view.openShown.empty());
    EXPECT_ENABLING_RULES(fixture);
}

// Sources are read while the view lets events run (to repaint): every handler the user could
// reach then is tried, and none may change the list, an entry or the selection, nor close the
// window; the entries loaded are then shown and selected as always.
class LoadingTest : public testing::TestWithParam<bool> {};

TEST_P(LoadingTest, NothingChangesWhileSourcesAreLoaded) {
    const bool drop = GetParam();
    FormFixture fixture;
    const std::vector<std::string> sources = fixture.writeLetterBmps(4);
    fixture.add({sources[0]});
    int probes = 0;
    fixture.view.onPendingEvents = [&] {
        ++probes;
        EXPECT_TRUE(fixture.view.frozen);
        EXPECT_TRUE(fixture.form.busy());
        EXPECT_FALSE(fixture.form.canClose());
        TMain_Form& form = fixture.form;
        fixture.view.openAnswers.push_back(std::vector<std::string>{sources[3]});
        form.Add_BtnClick();
        form.DataListFileDrop({sources[3]});
        form.Del_BtnClick();
        form.Clear_BtnClick();
        form.Up_BtnClick();
        form.DataListDragDrop(0);
        form.DataListClick(0);
        form.RB_Click(tmOriginal);
        form.Create_BtnClick();
        form.Exit_BtnClick();
    };
    if (drop) {
        fixture.form.DataListFileDrop({sources[1], sources[2]});
    } else {
        fixture.add({sources[1], sources[2]});
    }
    fixture.view.onPendingEvents = nullptr;

    EXPECT_GE(probes, 1);
    EXPECT_EQ(fixture.entryNames(), letterNames("abc"));
    EXPECT_EQ(fixture.form.selected(), 2);
    EXPECT_EQ(GetData(fixture.form.entries(), 0).TransMode, tmCorner);
    EXPECT_EQ(fixture.view.openShown.size(), drop ? 1u : 2u);  // no Add during the loading
    EXPECT_TRUE(fixture.view.saveShown.empty());
    EXPECT_FALSE(fixture.view.closed);
    EXPECT_FALSE(fixture.view.frozen);
    EXPECT_TRUE(fixture.form.canClose());
    EXPECT_ENABLING_RULES(fixture);
}

INSTANTIATE_TEST_SUITE_P(AddOrDrop, LoadingTest, testing::Bool(),
                         [](const auto& row) { return row.param ? "Drop" : "Add"; });

TEST(DropTest, LongPath) {
    FormFixture fixture;
    std::filesystem::path folder = fixture.folder.path();
    // Each round adds a separator and 200 characters, which keeps every folder name below the
    // usual limit of 255. Starting from a path of 20 characters, six rounds give 1226, far beyond
    // the classic Windows limit of 260 for a whole path.
    while (folder.native().size() < 1100) {
        folder /= std::string(200, 'd');
    }
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "long.bmp";
    // The bitmap is first written directly in the fixture's folder and then moved into the deep
    // one, because the fixture's writer is given a plain name.
    std::filesystem::rename(pathFromUtf8(fixture.writeBmp("long.bmp", patternBitmap(8, 8, 24))),
                            file);
    fixture.form.DataListFileDrop({utf8FromPath(file)});
    EXPECT_EQ(fixture.entryNames(), std::vector<std::string>{"long.bmp"});
}

// The letters in left are the entries expected to remain, in order. The value of selected is the
// line expected to be selected afterwards, or -1 when the list has become empty.
struct DeleteCase {
    int count;
    int deleted;
    std::string left;
    int selected;
};

// Printed by what it stands for: GoogleTest would print the case's bytes, padding included.
void PrintTo(const DeleteCase& c, std::ostream* out) {
    *out << "line " << c.deleted << " of " << c.count;
}

class DeleteTest : public testing::TestWithParam<DeleteCase> {};

TEST_P(DeleteTest, SelectsTheEntryInItsPlaceOrTheLast) {
    const DeleteCase& c = GetParam();
    FormFixture fixture;
    fixture.add(fixture.writeLetterBmps(c.count));
    fixture.clickLine(c.deleted);
    fixture.form.Del_BtnClick();
    EXPECT_EQ(fixture.entryNames(), letterNames(c.left));
    EXPECT_EQ(fixture.form.selected(), c.selected);
    // With an empty list there is no letter to look up, so this branch also keeps -1 from being
    // used as an index below.
    if (c.selected < 0) {
        EXPECT_TRUE(entryPanelReset(fixture.view));
    } else {
        const char letter = c.left[static_cast<size_t>(c.selected)];
        EXPECT_EQ(fixture.view.entryPanel.width, std::to_string(11 + (letter - 'a')));
    }
    EXPECT_ENABLING_RULES(fixture);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeleteTest,
                         testing::Values(DeleteCase{4, 3, "abc", 2}, DeleteCase{4, 1, "acd", 1},
                                         DeleteCase{4, 0, "bcd", 0}, DeleteCase{1, 0, "", -1}));

TEST(ClearTest, EmptiesTheListAndResetsTheEntryPanel) {
    FormFixture fixture;
    fixture.add(fixture.writeLetterBmps(3));
    fixture.form.Clear_BtnClick();
    EXPECT_TRUE(fixture.form.entries().empty());
    EXPECT_TRUE(fixture.view.names.empty());
    EXPECT_EQ(fixture.form.selected(), -1);
    EXPECT_TRUE(entryPanelReset(fixture.view));
    EXPECT_ENABLING_RULES(fixture);

    // Without a selection the editing handlers do nothing and report nothing.
    fixture.form.Del_BtnClick();
    fixture.form.Up_BtnClick();
    fixture.form.Down_BtnClick();
    fixture.form.DataListDragDrop(0);
    EXPECT_TRUE(fixture.view.errors.empty());
    EXPECT_ENABLING_RULES(fixture);
}

TEST(ArrowTest, AtTheEndsNothingChanges) {
    FormFixture fixture;
    fixture.add(fixture.writeLetterBmps(3));
    fixture.form.Up_BtnClick();
    EXPECT_EQ(fixture.entryNames(), letterNames("abc"));
    EXPECT_EQ(fixture.form.selected(), 0);
    fixture.clickLine(2);
    fixture.form.Down_BtnClick();
    EXPECT_EQ(fixture.entryNames(), letterNames("abc"));
    EXPECT_EQ(fixture.form.selected(), 2);
    fixture.clickLine(0);
    fixture.form.Down_BtnClick();
    EXPECT_EQ(fixture.entryNames(), letterNames("bac"));
    EXPECT_EQ(fixture.form.selected(), 1);
    EXPECT_ENABLING_RULES(fixture);
}

TEST(ArrowTest, UpThreeTimesBringsTheFourthEntryToTheTop) {
    FormFixture fixture;
    fixture.add(fixture.writeLetterBmps(4));
    fixture.clickLine(3);
    EXPECT_EQ(fixture.view.entryPanel.width, "14");
    const std::string orders[] = {"abdc", "adbc", "dabc"};
    // Each press lifts d by one line, from index 3 to 2, 1 and 0. The width stays 14 because the
    // selection travels with the entry instead of staying on its line.
    for (int press = 0; press < 3; ++press) {
        fixture.form.Up_BtnClick();
        EXPECT_EQ(fixture.entryNames(), letterNames(orders[press]));
        EXPECT_EQ(fixture.form.selected(), 2 - press);
        EXPECT_EQ(fixture.view.entryPanel.width, "14");
        EXPECT_ENABLING_RULES(fixture);
    }
}

struct DragDropCase {
    const char* name;
    int line;  // the line under the drop, -1: none
    std::string order;
    int selected;
};

// Printed by what it stands for: GoogleTest would print the case's bytes, padding included.
void PrintTo(const DragDropCase& c, std::ostream* out) {
    *out << c.name;
}

class DragDropTest : public testing::TestWithParam<DragDropCase> {};

TEST_P(DragDropTest, MovesTheSelectedEntry) {
    const DragDropCase& c = GetParam();
    FormFixture fixture;
    fixture.add(fixture.writeLetterBmps(5));
    fixture.form.DataListDragDrop(c.line);
    EXPECT_EQ(fixture.entryNames(), letterNames(c.order));
    EXPECT_EQ(fixture.form.selected(), c.selected);
    EXPECT_EQ(fixture.view.entryPanel.width, "11");  // still the dragged entry
    // Records move with their lines.
    EXPECT_EQ(fixture.selectedEntry().Bitmap.width(), 11);
    EXPECT_ENABLING_RULES(fixture);
}

INSTANTIATE_TEST_SUITE_P(Cases, DragDropTest,
                         testing::Values(DragDropCase{"OntoTheThirdLine", 2, "bcade", 2},
                                         DragDropCase{"BelowTheLastLine", -1, "bcdea", 4},
                                         DragDropCase{"OntoItsOwnLine", 0, "abcde", 0}),
                         [](const auto& row) { return std::string(row.param.name); });

// The y value is the pointer's height within the list and may lie outside it. The direction is
// compared only in rows where scrolling is expected, so kScrollUp in the other rows carries no
// meaning.
struct DragOverCase {
    const char* name;
    int y;
    bool scrolling;
    ScrollDirectionValue direction;
};

// Printed by what it stands for: GoogleTest would print the case's bytes, padding included.
void PrintTo(const DragOverCase& c, std::ostream* out) {
    *out << c.name;
}

class DragOverTest : public testing::TestWithParam<DragOverCase> {};

// The list is 233 pixel rows high; the top and the bottom four rows scroll.
TEST_P(DragOverTest, EdgeZonesScroll) {
    const DragOverCase& c = GetParam();
    FormFixture fixture;
    // Begins the drag in the middle, where nothing scrolls, so that the next call alone decides
    // whether the timer runs. With 233 rows the upper zone is y below 4 and the lower one starts
    // at 233 - 4 = 229; heights beyond the list count as the nearer zone.
    fixture.form.DataListDragOver(100, 233);
    fixture.form.DataListDragOver(c.y, 233);
    EXPECT_EQ(fixture.view.scrollTimer, c.scrolling);
    EXPECT_EQ(fixture.form.scrollTimerOn(), c.scrolling);
    if (c.scrolling) {
        EXPECT_EQ(fixture.form.ScrollDirection(), c.direction);
        // The test delivers the tick itself. One tick must cause exactly one scroll step in the
        // current direction.
        fixture.form.Timer1Timer();
        EXPECT_EQ(fixture.view.scrolls, std::vector<ScrollDirectionValue>{c.direction});
    }
    // Ending the drag must leave the timer off, whether it was running or not; otherwise the list
    // would go on scrolling after the button is released.
    fixture.form.DataListEndDrag();
    EXPECT_FALSE(fixture.view.scrollTimer);
}

INSTANTIATE_TEST_SUITE_P(Heights, DragOverTest,
                         testing::Values(DragOverCase{"Above", -5, true, kScrollUp},
                                         DragOverCase{"OnTheTopFrame", -2, true, kScrollUp},
                                         DragOverCase{"TopRow", 0, true, kScrollUp},
                                         DragOverCase{"FourthRow", 3, true, kScrollUp},
                                         DragOverCase{"FifthRow", 4, false, kScrollUp},
                                         DragOverCase{"Middle", 116, false, kScrollUp},
                                         DragOverCase{"AboveBottomZone", 228, false, kScrollUp},
                                         DragOverCase{"BottomZone", 229, true, kScrollDown},
                                         DragOverCase{"OnTheBottomFrame", 234, true, kScrollDown},
                                         DragOverCase{"Below", 300, true, kScrollDown}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(DragScrollTest, HeldDragKeepsItsPaceAndTurnsWithThePointer) {
    FormFixture fixture;
    EXPECT_FALSE(fixture.view.scrollTimer);  // no scrolling without a drag
    fixture.form.DataListDragOver(0, 233);
    // Drag-over calls arrive for as long as the pointer moves. Restarting the timer at each one
    // would keep putting off the next tick, so a moving pointer could stall the scrolling.
    fixture.form.DataListDragOver(1, 233);  // a running timer is not restarted
    EXPECT_EQ(fixture.view.scrollTimerStarts, 1);
    fixture.form.DataListDragOver(232, 233);  // straight to the bottom zone: the same timer
    EXPECT_EQ(fixture.view.scrollTimerStarts, 1);
    EXPECT_EQ(fixture.form.ScrollDirection(), kScrollDown);
    fixture.form.Timer1Timer();
    fixture.form.Timer1Timer();
    EXPECT_EQ(fixture.view.scrolls, (std::vector<ScrollDirectionValue>{kScrollDown, kScrollDown}));
    fixture.form.DataListDragOver(100, 233);  // the middle band stops it
    EXPECT_FALSE(fixture.view.scrollTimer);
    // Coming back to a zone after the stop is a new start, so the count rises to 2.
    fixture.form.DataListDragOver(2, 233);
    EXPECT_EQ(fixture.view.scrollTimerStarts, 2);
    fixture.form.DataListEndDrag();
    EXPECT_FALSE(fixture.view.scrollTimer);
    EXPECT_FALSE(fixture.form.scrollTimerOn());
}

// Leaving the list reports the last place over it once more: a drag that leaves through an edge
// zone, its frame included, keeps scrolling; one that leaves from the middle stops. The report is
// repeated once, and not after the drag has ended.
TEST(DragScrollTest, LeavingTheListRepeatsTheLastReportOnce) {
    FormFixture fixture;
    fixture.form.DataListDragLeave();  // no report yet: nothing
    EXPECT_FALSE(fixture.view.scrollTimer);
    fixture.form.DataListDragOver(-1, 233);
    fixture.form.DataListDragLeave();
    EXPECT_TRUE(fixture.view.scrollTimer);
    EXPECT_EQ(fixture.form.ScrollDirection(), kScrollUp);
    fixture.form.DataListDragOver(100, 233);
    fixture.form.DataListDragLeave();
    EXPECT_FALSE(fixture.view.scrollTimer);
    fixture.form.DataListDragOver(233, 233);
    fixture.form.DataListEndDrag();
    fixture.form.DataListDragLeave();
    EXPECT_FALSE(fixture.view.scrollTimer);
    EXPECT_EQ(fixture.view.scrollTimerStarts, 2);
}

// On a display of another scale the edge zones are the layout's four rows scaled alike.
TEST(DragScrollTest, EdgeZonesScaleWithTheDisplay) {
    FormFixture fixture;
    fixture.form.setDisplayDpi(192);
    const int height = 466;
    for (const auto& [y, scrolling] : {std::pair{-4, true}, std::pair{7, true}, std::pair{8, false},
                                       std::pair{height - 9, false}, std::pair{height - 8, true}}) {
        fixture.form.DataListDragOver(y, height);
        EXPECT_EQ(fixture.view.scrollTimer, scrolling) << y;
    }
}

TEST(SelectionTest, TheFormOwnsTheSelection) {
    FormFixture fixture;
    fixture.add(fixture.writeLetterBmps(3));
    fixture.clickLine(2);
    EXPECT_EQ(fixture.form.selected(), 2);
    EXPECT_EQ(fixture.view.entryPanel.width, "13");
    EXPECT_ENABLING_RULES(fixture);
    // A list box cannot lose its selection to the user: the view shows the form's again.
    fixture.clickLine(-1);
    EXPECT_EQ(fixture.form.selected(), 2);
    EXPECT_EQ(fixture.view.selection, 2);
    fixture.clickLine(3);
    EXPECT_EQ(fixture.form.selected(), 2);
    EXPECT_EQ(fixture.view.selection, 2);
    // Edits reach the entry the entry panel shows.
    fixture.form.RB_Click(tmOriginal);
    EXPECT_EQ(GetData(fixture.form.entries(), 2).TransMode, tmOriginal);
    EXPECT_EQ(GetData(fixture.form.entries(), 0).TransMode, tmCorner);
    EXPECT_ENABLING_RULES(fixture);
}

}  // namespace
}  // namespace kestrova::test
