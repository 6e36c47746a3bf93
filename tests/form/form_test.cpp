// The form as a whole: first show, the Create and Exit buttons, the freeze while the icon is
// written, the error box's text, and an icon made through the window as the batch run makes it.

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <stdexcept>

#include "entries/load_images.h"
#include "fake_view.h"
#include "form/error_text.h"
#include "icon/make_icon.h"
#include "imaging/bmp_codec.h"
#include "imaging/byte_reader.h"
#include "os/file_io.h"

namespace kestrova::test {
namespace {

TEST(FormShowTest, FirstShowResetsAndLaterShowsChangeNothing) {
    FakeView view;
    // Built by hand because FormFixture already calls FormShow in its constructor, which would
    // hide the state before the first show.
    TMain_Form form(view);
    EXPECT_EQ(form.Tag(), 0);
    form.FormShow();
    EXPECT_EQ(form.Tag(), 1);
    // A default EntryPanelState is the expected reset state. The lines after the comparison pin
    // its main values, so changing a default in the struct cannot pass unnoticed.
    const EntryPanelState reset;
    EXPECT_EQ(view.entryPanel, reset);
    EXPECT_EQ(view.entryPanel.checkedMode, tmCorner);
    EXPECT_EQ(view.entryPanel.corner, 0);
    EXPECT_EQ(view.entryPanel.colour, kTeal);
    EXPECT_EQ(view.listButtons, ListButtonState{});
    EXPECT_TRUE(view.preview.empty());
    EXPECT_EQ(form.openRequest().filterIndex, 1);
    EXPECT_FALSE(form.scrollTimerOn());

    FormFixture fixture;
    fixture.add({fixture.writeBmp("a.bmp", patternBitmap(16, 16, 24))});
    const EntryPanelState shown = fixture.view.entryPanel;
    // This is the second show for this form, the first having run in the fixture's constructor. A
    // reset here would clear the panel of the entry just added.
    fixture.form.FormShow();
    EXPECT_EQ(fixture.view.entryPanel, shown);
    // Proves that the panel really shows the entry, so the equality above is not one between two
    // reset states.
    EXPECT_EQ(fixture.view.entryPanel.width, "16");
    EXPECT_EQ(fixture.form.selected(), 0);
    EXPECT_ENABLING_RULES(fixture);
}

TEST(CreateTest, CancelledWritesNothing) {
    FormFixture fixture;
    fixture.add({fixture.writeBmp("a.bmp", patternBitmap(16, 16, 24))});
    // No answer is queued, so the dialog counts as cancelled; its request is recorded all the
    // same.
    fixture.form.Create_BtnClick();
    ASSERT_EQ(fixture.view.saveShown.size(), 1u);
    EXPECT_EQ(fixture.view.saveShown[0].fileName, "noname.ico");
    EXPECT_EQ(fixture.view.saveShown[0].defaultExt, "ico");
    EXPECT_EQ(fixture.view.saveShown[0].filter,
              "Iconファイル(*.ico)|*.ico|すべてのファイル (*.*)|*.*");
    EXPECT_EQ(fixture.folder.entries(), std::vector<std::string>{"a.bmp"});
    EXPECT_TRUE(fixture.view.errors.empty());
}

// Every file dialog opens in the folder of the file last chosen in any of them, as Windows' own
// dialogs do; the first opens where the system's dialog chooses, and a cancelled one changes
// nothing.
TEST(FileDialogTest, OpensInTheFolderOfTheFileLastChosen) {
    // Three separate folders are in play, and the fixture's own is not among the expected ones, so
    // a dialog opening there would be noticed.
    FormFixture fixture;
    TempFolder sources;
    TempFolder icons;
    const std::string source =
        utf8FromPath(sources.write(pathFromUtf8("a.bmp"), serialiseBmp(patternBitmap(8, 8, 24))));
    fixture.add({source});
    ASSERT_EQ(fixture.view.openShown.size(), 1u);
    EXPECT_EQ(fixture.view.openShown[0].folder, "");
    fixture.form.Create_BtnClick();  // cancelled
    fixture.view.saveAnswers.push_back(utf8FromPath(icons.path() / "out.ico"));
    fixture.form.Create_BtnClick();
    fixture.form.Save_Click(kSaveImageTag);  // cancelled
    // An empty optional is a cancelled dialog, while the empty list added next is a confirmed one
    // without a file. Neither may move the remembered folder.
    fixture.view.openAnswers.push_back(std::nullopt);
    fixture.form.Add_BtnClick();
    fixture.add({});  // confirmed with no file
    // One folder for each save dialog in turn. The cancelled Create opens where the source was
    // chosen, the second Create still does because cancelling changed nothing, and the export
    // opens in the folder of out.ico.
    const std::vector<std::string> folders{
        utf8FromPath(sources.path()), utf8FromPath(sources.path()), utf8FromPath(icons.path())};
    ASSERT_EQ(fixture.view.saveShown.size(), 3u);
    for (size_t i = 0; i < folders.size(); ++i) {
        EXPECT_EQ(fixture.view.saveShown[i].folder, folders[i]) << i;
    }
    ASSERT_EQ(fixture.view.openShown.size(), 3u);
    // Both later open dialogs start in the icon's folder: the memory is shared between open and
    // save dialogs.
    EXPECT_EQ(fixture.view.openShown[1].folder, utf8FromPath(icons.path()));
    EXPECT_EQ(fixture.view.openShown[2].folder, utf8FromPath(icons.path()));
    // What a dialog is shown with names no folder of its own otherwise.
    EXPECT_EQ(fixture.view.saveShown[2].fileName, "Bitmap_01.bmp");
}

TEST(CreateTest, WritesEntriesInListOrder) {
    FormFixture fixture;
    fixture.add({fixture.writeBmp("a.bmp", patternBitmap(16, 16, 4)),
                 fixture.writeBmp("b.bmp", patternBitmap(32, 32, 24))});
    // Moving the second entry up makes the list order differ from the order of adding, so the
    // icon's directory shows which of the two was used.
    fixture.clickLine(1);
    fixture.form.Up_BtnClick();  // b.bmp first
    fixture.view.saveAnswers.push_back(fixture.path("out.ico"));
    fixture.form.Create_BtnClick();
    EXPECT_TRUE(fixture.view.errors.empty());

    const std::vector<uint8_t> bytes = fileBytes(fixture.path("out.ico"));
    // The reader advances with each call: three 16-bit fields take the 6 header bytes, and the
    // next byte is the first entry's width.
    ByteReader reader(bytes);
    EXPECT_EQ(reader.u16le("reserved"), 0);
    EXPECT_EQ(reader.u16le("type"), 1);
    EXPECT_EQ(reader.u16le("count"), 2);
    EXPECT_EQ(reader.u8("width"), 32);  // b.bmp
    // Directory entries take 16 bytes each, so the second begins at 6 + 16 = 22, again with its
    // width.
    reader.seek(6 + 16, "second entry");
    EXPECT_EQ(reader.u8("width"), 16);  // a.bmp
    EXPECT_EQ(fixture.entryNames(), letterNames("ba"));
    EXPECT_FALSE(fixture.view.frozen);
}

TEST(CreateTest, ErrorShowsBoxAndKeepsList) {
    FormFixture fixture;
    fixture.add({fixture.writeBmp("a.bmp", patternBitmap(16, 16, 24))});
    // The parent folder does not exist, so the icon cannot be created there.
    const std::string icon = fixture.path("missing-folder/out.ico");
    fixture.view.saveAnswers.push_back(icon);
    fixture.form.Create_BtnClick();
    ASSERT_EQ(fixture.view.errors.size(), 1u);
    const std::string& error = fixture.view.errors[0];
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the text. The rest is the system's reason, which is not pinned except for its final full
    // stop.
    EXPECT_EQ(error.rfind("ファイル \"" + icon + "\" を作成できません。", 0), 0u) << error;
    EXPECT_EQ(error.back(), '.');
    EXPECT_FALSE(std::filesystem::exists(pathFromUtf8(icon)));
    EXPECT_EQ(fixture.entryNames(), std::vector<std::string>{"a.bmp"});
    // The freeze and the busy state must be undone on the failing path too, or the window would
    // stay unusable after the error box.
    EXPECT_FALSE(fixture.view.frozen);
    EXPECT_FALSE(fixture.form.busy());
    EXPECT_ENABLING_RULES(fixture);
}

// While the icon is written, the view lets events run: every handler the user could reach then
// is tried, and none may change the list, an entry or the selection, nor close the window.
TEST(CreateTest, NothingChangesWhileTheIconIsWritten) {
    FormFixture fixture;
    const std::string source = fixture.writeBmp("a.bmp", patternBitmap(16, 16, 8));
    fixture.add({source, source, source});
    // The middle line is selected so that both Up and Down would have an effect if they were let
    // through.
    fixture.clickLine(1);
    fixture.view.saveAnswers.push_back(fixture.path("out.ico"));
    int probes = 0;
    // Runs inside Create_BtnClick, at each point where the form lets pending events run.
    fixture.view.onPendingEvents = [&] {
        ++probes;
        EXPECT_TRUE(fixture.view.frozen);
        EXPECT_TRUE(fixture.form.busy());
        EXPECT_FALSE(fixture.form.canClose());
        TMain_Form& form = fixture.form;
        // A real answer is queued so that an Add that got through would lengthen the list instead
        // of passing as a cancelled dialog.
        fixture.view.openAnswers.push_back(std::vector<std::string>{source});
        form.Add_BtnClick();
        form.DataListFileDrop({source});
        form.Del_BtnClick();
        form.Clear_BtnClick();
        form.Up_BtnClick();
        form.Down_BtnClick();
        form.DataListDragDrop(0);
        // Called on the form directly, because clickLine would move the view's highlight by
        // itself. This and the following calls ask for values other than the present ones, so any
        // that took effect would show in the checks below.
        form.DataListClick(2);
        form.RB_Click(tmOriginal);
        form.CB_Change(3);
        form.CCB_Change(kWhite);
        form.D_Click(DepthItem::D_4bit);
        form.Save_Click(1);
        form.Create_BtnClick();
        form.Exit_BtnClick();
    };
    fixture.form.Create_BtnClick();

    // Without this count the test would also pass if the hook had not run and no handler had been
    // tried.
    EXPECT_EQ(probes, 3);  // once per bitmap entry
    EXPECT_EQ(fixture.form.entries().count(), 3u);
    EXPECT_EQ(fixture.form.selected(), 1);
    const TDataStruct& entry = fixture.selectedEntry();
    EXPECT_EQ(entry.TransMode, tmCorner);
    EXPECT_EQ(entry.Corner, 0);
    EXPECT_EQ(entry.TransColor, kTeal);
    EXPECT_EQ(fixture.view.openShown.size(), 1u);  // only the Add before the write
    // The one dialog is that of the outer Create; neither the export nor the nested Create may
    // have asked for a name.
    EXPECT_EQ(fixture.view.saveShown.size(), 1u);
    EXPECT_TRUE(fixture.view.errors.empty());
    EXPECT_FALSE(fixture.view.closed);
    EXPECT_FALSE(fixture.view.frozen);
    EXPECT_TRUE(fixture.form.canClose());
    EXPECT_TRUE(std::filesystem::exists(pathFromUtf8(fixture.path("out.ico"))));
    EXPECT_ENABLING_RULES(fixture);
}

TEST(CreateTest, ExitClosesWithoutQuestion) {
    FormFixture fixture;
    fixture.add({fixture.writeBmp("a.bmp", patternBitmap(16, 16, 24))});
    fixture.form.Exit_BtnClick();
    EXPECT_TRUE(fixture.view.closed);
    EXPECT_TRUE(fixture.view.saveShown.empty());
    EXPECT_TRUE(fixture.view.errors.empty());
}

// The first call takes the queued answer, and the second finds the queue empty and returns no
// name. Its proposal is still noname.ico, so the name chosen before is not carried over.
TEST(CreateTest, BatchRunAsksForTheIconNameAsCreateDoes) {
    FormFixture fixture;
    fixture.view.saveAnswers.push_back(fixture.path("chosen.ico"));
    EXPECT_EQ(fixture.form.askIconName(), fixture.path("chosen.ico"));
    EXPECT_EQ(fixture.form.askIconName(), std::nullopt);
    ASSERT_EQ(fixture.view.saveShown.size(), 2u);
    EXPECT_EQ(fixture.view.saveShown[1].fileName, "noname.ico");
}

// The examples added through the window and given the list file's settings through its controls
// make the icon that the list file makes.
TEST(CreateTest, ExamplesMakeTheBatchRunsIcon) {
    const std::filesystem::path examples = KESTROVA_EXAMPLES;
    // If the list cannot be opened, no line is read and the count check below stops the test.
    std::ifstream list(examples / "app.lst");
    std::vector<std::string> lines;
    for (std::string line; std::getline(list, line);) {
        // The list names the examples from the repository's top folder.
        lines.push_back(utf8FromPath(examples.parent_path() / pathFromUtf8(line)));
    }
    ASSERT_EQ(lines.size(), 7u);
    FormFixture fixture;
    EntryList batch;
    LoadImages(lines, batch);
    MakeIcon(batch, pathFromUtf8(fixture.path("batch.ico")));

    std::vector<std::string> paths;
    for (const std::string& line : lines) {
        // Keeps the text before the first comma: "x.bmp, 4" gives "x.bmp", and a line without
        // settings is kept whole. The paths themselves must therefore hold no comma.
        paths.push_back(line.substr(0, line.find(',')));
    }
    fixture.add(paths);
    ASSERT_EQ(fixture.form.entries().count(), 7u);
    fixture.clickLine(1);  // disc64_32bit.bmp, 4
    fixture.form.RB_Click(tmOriginal);
    fixture.clickLine(4);  // disc24_8bit.bmp, 1, $808000
    // The colour is not set, because a new entry starts with kTeal and the list asks for that same
    // colour.
    fixture.form.RB_Click(tmColor);
    fixture.clickLine(6);  // disc16_1bit.bmp, 0, 3
    // Only the corner is changed: this entry is already in corner mode, as an added bitmap without
    // a mask starts out.
    fixture.form.CB_Change(3);
    fixture.view.saveAnswers.push_back(fixture.path("window.ico"));
    fixture.form.Create_BtnClick();
    ASSERT_TRUE(fixture.view.errors.empty());
    // Every byte counts, so entry order, depths, masks and directory fields must all agree between
    // the two ways of making the icon.
    EXPECT_EQ(fileBytes(fixture.path("window.ico")), fileBytes(fixture.path("batch.ico")));
}

struct ErrorTextCase {
    const char* name;
    std::string message;
    std::string shown;
};

// Printed by its name: GoogleTest would print the case's bytes, the strings' unused ones included.
void PrintTo(const ErrorTextCase& c, std::ostream* out) {
    *out << c.name;
}

class ErrorBoxTextTest : public testing::TestWithParam<ErrorTextCase> {};

// The last character decides: one with a code above that of '.' gets a full stop, and the others
// are left alone. Thus '/' (0x2F) gains one, but '-' (0x2D), ')' (0x29) and '.' itself (0x2E) do
// not. The Japanese full stop lies far above, so it is followed by a second one, and an empty text
// stays empty.
TEST_P(ErrorBoxTextTest, FullStopAfterCharactersBeyondIt) {
    EXPECT_EQ(errorBoxText(GetParam().message), GetParam().shown);
}

// The last argument turns each row's name into part of the test's name, so names must be unique
// and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorBoxTextTest,
    testing::Values(ErrorTextCase{"JapaneseFullStop", "作成できません。", "作成できません。."},
                    ErrorTextCase{"Letter", "bad header", "bad header."},
                    ErrorTextCase{"Digit", "offset 12", "offset 12."},
                    ErrorTextCase{"FullStop", "done.", "done."},
                    ErrorTextCase{"ClosingParenthesis", "(x)", "(x)"},
                    ErrorTextCase{"Hyphen", "a -", "a -"}, ErrorTextCase{"Slash", "a/", "a/."},
                    ErrorTextCase{"OutsideTheBmp", "x\U0001F600", "x\U0001F600."},
                    ErrorTextCase{"Empty", "", ""}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ErrorTextTest, InnermostOfNestedErrors) {
    try {
        try {
            throw std::runtime_error("inner");
        } catch (...) {
            // The outer error carries the inner one, which is being handled at this point;
            // throwing it plainly would lose the inner message.
            std::throw_with_nested(std::runtime_error("outer"));
        }
    } catch (const std::exception& error) {
        EXPECT_EQ(innermostMessage(error), "inner");
    }
    // An error with nothing nested in it is its own innermost one.
    EXPECT_EQ(innermostMessage(std::runtime_error("plain")), "plain");
}

}  // namespace
}  // namespace kestrova::test
