// Exporting single entries from the popup menu: proposed names, filters, the bytes written, the
// stacked image, and what the icon-saving dialog proposes afterwards.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QtTest>

#include "imaging/bmp_codec.h"
#include "ui/entry_export.h"
#include "ui/entry_list_view.h"
#include "ui_test_support.h"

using namespace kestrova;
using namespace kestrova::test;

namespace {

const QString kBitmapFilter =
    QStringLiteral("Bitmapファイル(*.bmp)|*.bmp|すべてのファイル (*.*)|*.*");
const QString kPngFilter = QStringLiteral("PNGファイル(*.png)|*.png|すべてのファイル (*.*)|*.*");

// A file that cannot be opened reads as an empty array, the same as an empty file, so callers need
// no error path of their own.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Bitmap readBmp(const QString& path) {
    const QByteArray bytes = fileBytes(path);
    // The span owns nothing; it points into `bytes`, which therefore has to be a named local that
    // outlives the decoding.
    return decodeBmp(std::span(reinterpret_cast<const uint8_t*>(bytes.data()),
                               static_cast<size_t>(bytes.size())));
}

// Exports the selected entry with `command`, the save dialog answering `path`.
void exportTo(TMain_Form& form, FakeDialogs& dialogs, QAction* command, const QString& path) {
    // The answer is queued before the trigger because the dialog asks for it while the command
    // runs. Each export uses up one answer.
    dialogs.saveAnswers.push_back(path);
    // The popup handler runs first, as it would when the menu opens, and only then is the command
    // expected to be enabled.
    form.PM1Popup();
    QVERIFY(command->isEnabled());
    command->trigger();
    QVERIFY2(dialogs.errors.isEmpty(), qPrintable(dialogs.errors.join('\n')));
}

// White falls on every third pixel and moves one column left per row: row 0 has it at x = 0, 3, 6,
// row 1 at x = 2, 5, 8. The slant makes a flipped or shifted mask differ from the right one.
Bitmap grey1BitMask(int32_t width, int32_t height) {
    Bitmap mask(width, height, 1);
    // The order matters: pixel value 0 reads as black and 1 as white.
    mask.setPalette({kBlack, kWhite});
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            mask.setPixelValue(x, y, (x + y) % 3 == 0 ? 1 : 0);
        }
    }
    return mask;
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in `_data` fills the table for its
// namesake. Tests that need a form build their own, with their own dialogs and source files, so no
// test depends on the order of the slots.
class ExportTest : public QObject {
    Q_OBJECT

  private slots:
    void proposedNames_data();
    void proposedNames();
    void namesOfWindowEntries();
    void imageAndMaskFiles();
    void pngBytesUnchanged();
    void stackedImage_data();
    void stackedImage();
    void stackedIndexedImageKeepsPalette();
    void stackedExportLoadsBack_data();
    void stackedExportLoadsBack();
    void iconDialogProposalAfterExport();
    void cancelledExportWritesNothing();
    void failedExportLeavesNothingBehind();
};

void ExportTest::proposedNames_data() {
    QTest::addColumn<int>("dataType");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("name");
    // Positions count from 1. Two digits are a minimum width, not a limit: 1 gives 01, 12 stays 12
    // and 100 keeps all three digits.
    QTest::newRow("bitmap 1") << int{kBitmapEntry} << 1 << "Bitmap_01.bmp";
    QTest::newRow("bitmap 12") << int{kBitmapEntry} << 12 << "Bitmap_12.bmp";
    QTest::newRow("bitmap 100") << int{kBitmapEntry} << 100 << "Bitmap_100.bmp";
    QTest::newRow("png 1") << int{kPngEntry} << 1 << "PNG_01.png";
    QTest::newRow("png 12") << int{kPngEntry} << 12 << "PNG_12.png";
}

// Calls the naming function directly, without a form; `namesOfWindowEntries` checks that the menu
// commands really propose these names.
void ExportTest::proposedNames() {
    QFETCH(int, dataType);
    QFETCH(int, position);
    QFETCH(QString, name);
    QCOMPARE(QString::fromStdString(
                 exportFileName(static_cast<uint8_t>(dataType), static_cast<size_t>(position))),
             name);
}

void ExportTest::namesOfWindowEntries() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    const QString stacked =
        files.writeStackedBmp("s.bmp", patternBitmap(8, 8, 24), grey1BitMask(8, 8));
    // The same path is added a hundred times and each addition must make its own entry, or index
    // 99 below would not exist.
    addFiles(*form, *dialogs, QStringList(100, stacked));
    const std::pair<int, QString> cases[] = {
        {0, "Bitmap_01.bmp"}, {11, "Bitmap_12.bmp"}, {99, "Bitmap_100.bmp"}};
    for (const auto& [index, name] : cases) {
        // The list index counts from 0 and the proposed number from 1, so index 11 must give
        // Bitmap_12.
        form->DataList->setItemIndex(index);
        form->PM1Popup();
        // Every command proposes the same name; all are cancelled here.
        for (QAction* command : {form->Save_Image, form->Save_Mask, form->Save_ImageMask}) {
            // No answer was queued, so the fake dialog cancels, yet it still records in
            // `saveShown` what it was asked to show.
            command->trigger();
            QCOMPARE(dialogs->saveShown.back().FileName, name);
            QCOMPARE(dialogs->saveShown.back().DefaultExt, QStringLiteral("bmp"));
            QCOMPARE(dialogs->saveShown.back().Filter, kBitmapFilter);
        }
    }
}

// Image and mask have different depths, 8 bits and 1 bit, so a file written from the wrong half of
// the entry cannot match.
void ExportTest::imageAndMaskFiles() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    addFiles(*form, *dialogs,
             {files.writeStackedBmp("s.bmp", patternBitmap(16, 16, 8), grey1BitMask(16, 16))});
    const TDataStruct& entry = GetData(form->entries(), 0);
    exportTo(*form, *dialogs, form->Save_Image, files.path("image.bmp"));
    exportTo(*form, *dialogs, form->Save_Mask, files.path("mask.bmp"));
    // QCOMPARE wants the same type on both sides. The QByteArray copies the bytes, so the
    // temporary vector from `serialiseBmp` may go at the end of the expression.
    const auto asBytes = [](const std::vector<uint8_t>& bytes) {
        return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                          static_cast<qsizetype>(bytes.size()));
    };
    QCOMPARE(fileBytes(files.path("image.bmp")), asBytes(serialiseBmp(entry.Bitmap)));
    QCOMPARE(fileBytes(files.path("mask.bmp")), asBytes(serialiseBmp(entry.Mask)));
}

void ExportTest::pngBytesUnchanged() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    const QString source = files.writePng("p.png", 20, 10);
    // The bitmap goes first so that the PNG stands second. Its proposed name is then PNG_02,
    // although it is the only PNG: numbers follow the list position, not a count per type.
    addFiles(*form, *dialogs, {files.writeBmp("a.bmp", patternBitmap(8, 8, 24)), source});
    QCOMPARE(form->DataList->itemIndex(), 0);
    form->DataList->setItemIndex(1);
    exportTo(*form, *dialogs, form->Save_Image, files.path("out.png"));
    QCOMPARE(dialogs->saveShown.back().FileName, QStringLiteral("PNG_02.png"));
    QCOMPARE(dialogs->saveShown.back().DefaultExt, QStringLiteral("png"));
    QCOMPARE(dialogs->saveShown.back().Filter, kPngFilter);
    // Comparing whole files, not decoded pixels, shows that the PNG is stored as it came and not
    // encoded again.
    QCOMPARE(fileBytes(files.path("out.png")), fileBytes(source));
}

void ExportTest::stackedImage_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // Both halves of the stack are squares of the image's width. 32 x 32 fits exactly; 48 x 32
    // leaves 16 rows to fill in each half of a 48 x 96 result; 32 x 48 loses its last 16 rows in
    // each half of a 32 x 64 result.
    QTest::newRow("32 x 32") << 32 << 32;
    QTest::newRow("48 x 32") << 48 << 32;
    QTest::newRow("32 x 48") << 32 << 48;
}

void ExportTest::stackedImage() {
    QFETCH(int, width);
    QFETCH(int, height);

    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    const Bitmap image = patternBitmap(width, height, 24);
    addFiles(*form, *dialogs, {files.writeBmp("plain.bmp", image)});
    // An icon image may be wider than high; its mask has the image's size.
    const Bitmap mask = grey1BitMask(width, height);
    // The mask is put straight into the entry, so its size and pattern do not depend on how a
    // plain bitmap is loaded.
    GetData(form->entries(), 0).Mask = mask;
    exportTo(*form, *dialogs, form->Save_ImageMask, files.path("stacked.bmp"));

    const Bitmap stacked = readBmp(files.path("stacked.bmp"));
    QCOMPARE(stacked.width(), width);
    QCOMPARE(stacked.height(), 2 * width);
    // The stack takes the image's depth, so the 1-bit mask is converted; that is why the loop
    // compares colours and not pixel values.
    QCOMPARE(stacked.bitCount(), 24);
    for (int32_t y = 0; y < stacked.height(); ++y) {
        const bool lower = y >= width;
        // For width 48, row 50 is in the lower half and maps to mask row 2, while row 90 maps to
        // row 42, which is past a height of 32 and must be white.
        const int32_t sy = lower ? y - width : y;
        for (int32_t x = 0; x < width; ++x) {
            const Colour expected =
                sy >= height ? kWhite
                             : (lower ? mask.pixelColour(x, sy) : image.pixelColour(x, sy));
            if (stacked.pixelColour(x, y) != expected) {
                QFAIL(qPrintable(QStringLiteral("pixel %1, %2").arg(x).arg(y)));
            }
        }
    }
}

void ExportTest::stackedIndexedImageKeepsPalette() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    addFiles(*form, *dialogs,
             {files.writeStackedBmp("s.bmp", patternBitmap(16, 16, 4), grey1BitMask(16, 16))});
    exportTo(*form, *dialogs, form->Save_ImageMask, files.path("stacked.bmp"));
    const TDataStruct& entry = GetData(form->entries(), 0);
    const Bitmap stacked = readBmp(files.path("stacked.bmp"));
    QCOMPARE(stacked.bitCount(), 4);
    QCOMPARE(stacked.palette(), entry.Bitmap.palette());
    for (int32_t y = 0; y < 16; ++y) {
        for (int32_t x = 0; x < 16; ++x) {
            // Raw indexes are compared as well as the palette, so both must pass through
            // unchanged. The rows 0 to 15 are the upper half, the image.
            QCOMPARE(stacked.pixelValue(x, y), entry.Bitmap.pixelValue(x, y));
        }
    }
}

void ExportTest::stackedExportLoadsBack_data() {
    QTest::addColumn<int>("bits");
    QTest::newRow("24 bits") << 24;
    QTest::newRow("32 bits") << 32;
}

void ExportTest::stackedExportLoadsBack() {
    QFETCH(int, bits);

    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    Bitmap mask(32, 32, bits);
    for (int32_t y = 0; y < 32; ++y) {
        for (int32_t x = 0; x < 32; ++x) {
            // Copies one level into three bytes: x = 5, y = 3 gives 43, or 0x2B2B2B, and x = 31, y
            // = 31 gives 279, which wraps to 23, or 0x171717. At 32 bits the top byte stays 0.
            mask.setPixelValue(x, y, (x * 8 + y) % 256 * 0x010101u);  // grey levels
        }
    }
    addFiles(*form, *dialogs, {files.writeStackedBmp("s.bmp", patternBitmap(32, 32, bits), mask)});
    exportTo(*form, *dialogs, form->Save_ImageMask, files.path("stacked.bmp"));
    addFiles(*form, *dialogs, {files.path("stacked.bmp")});
    QCOMPARE(form->entries().count(), size_t{2});

    // Both references are taken after the second file was added, so nothing relies on a reference
    // surviving an addition.
    const TDataStruct& original = GetData(form->entries(), 0);
    const TDataStruct& loaded = GetData(form->entries(), 1);
    QCOMPARE(loaded.TransMode, int16_t{tmAlpha});
    QCOMPARE(loaded.Bitmap.width(), 32);
    QCOMPARE(loaded.Bitmap.height(), 32);
    QCOMPARE(loaded.Bitmap.bitCount(), bits);
    for (int32_t y = 0; y < 32; ++y) {
        for (int32_t x = 0; x < 32; ++x) {
            QCOMPARE(loaded.Bitmap.pixelValue(x, y), original.Bitmap.pixelValue(x, y));
            // The mask is compared by colour, which leaves the depth it is held in open; the image
            // must match in its raw values.
            QCOMPARE(loaded.Mask.pixelColour(x, y), original.Mask.pixelColour(x, y));
        }
    }
}

void ExportTest::iconDialogProposalAfterExport() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    addFiles(*form, *dialogs, {files.writeBmp("a.bmp", patternBitmap(8, 8, 24))});
    exportTo(*form, *dialogs, form->Save_Image, files.path("image.bmp"));
    // The export used up the only queued answer. The icon dialog must propose its own name,
    // extension and filter, with nothing left over from the bitmap dialog.
    form->Create_BtnClick();  // cancelled
    QCOMPARE(dialogs->saveShown.back().FileName, QStringLiteral("noname.ico"));
    QCOMPARE(dialogs->saveShown.back().DefaultExt, QStringLiteral("ico"));
    QCOMPARE(dialogs->saveShown.back().Filter,
             QStringLiteral("Iconファイル(*.ico)|*.ico|すべてのファイル (*.*)|*.*"));
}

void ExportTest::cancelledExportWritesNothing() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    addFiles(*form, *dialogs, {files.writeBmp("a.bmp", patternBitmap(8, 8, 24))});
    form->PM1Popup();
    form->Save_Image->trigger();
    // Proves that the dialog did open; otherwise a command that never ran would pass the check on
    // the folder too.
    QCOMPARE(dialogs->saveShown.size(), size_t{1});
    QCOMPARE(QDir(files.path({})).entryList(QDir::Files), QStringList{"a.bmp"});
}

void ExportTest::failedExportLeavesNothingBehind() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    addFiles(*form, *dialogs, {files.writeBmp("a.bmp", patternBitmap(8, 8, 24))});
    // A folder stands where the file should go: the replacing write fails at its last step.
    QVERIFY(QDir(files.path({})).mkdir("taken.bmp"));
    // `exportTo` cannot be used here, because it requires that no error was reported.
    dialogs->saveAnswers.push_back(files.path("taken.bmp"));
    form->PM1Popup();
    form->Save_Image->trigger();
    QCOMPARE(dialogs->errors.size(), 1);
    QVERIFY2(dialogs->errors[0].contains(QStringLiteral("taken.bmp")),
             qPrintable(dialogs->errors[0]));
    QVERIFY(QFileInfo(files.path("taken.bmp")).isDir());
    // Hidden files are listed too, so a leftover temporary file with a leading dot would be
    // noticed.
    QCOMPARE(QDir(files.path({})).entryList(QDir::Files | QDir::Hidden), QStringList{"a.bmp"});
    QCOMPARE(form->entries().count(), size_t{1});
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// below.
QTEST_MAIN(ExportTest)
#include "export_test.moc"
