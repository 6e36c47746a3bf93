/*
 * Drives the main window from tests, with scripted dialogs, image files written on demand and
 * synthetic mouse and drag events. A test gets its form from makeShownForm and queues answers on
 * the FakeDialogs handed back before it triggers a control that opens a dialog, because execute()
 * answers at once from the front of its queue. The SourceFiles writers return paths that can be
 * passed to addFiles or dropFiles, which bring them in through the open dialog or a drop.
 * entryNames and enablingRuleBroken then read the resulting state back from the form.
 */
#include "ui_test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QUrl>

#include "imaging/bitmap_ops.h"
#include "imaging/bmp_codec.h"
#include "ui/colour_box.h"
#include "ui/entry_list_view.h"

namespace kestrova::test {

// The settings are recorded before the answer is filled in, so saveShown holds what the program
// proposed. An empty queue and a queued nullopt both count as cancelling and leave the dialog
// unchanged.
bool FakeDialogs::execute(SaveDialog& dialog, QWidget*) {
    saveShown.push_back(dialog);
    if (saveAnswers.empty()) {
        return false;
    }
    // Copied rather than bound by reference, since pop_front() destroys the element.
    const std::optional<QString> answer = saveAnswers.front();
    saveAnswers.pop_front();
    if (answer) {
        dialog.FileName = *answer;
    }
    return answer.has_value();
}

// Only Files is filled in; FilterIndex stays as the caller set it, as if the user had not touched
// the filter.
bool FakeDialogs::execute(OpenDialog& dialog, QWidget*) {
    openShown.push_back(dialog);
    if (openAnswers.empty()) {
        return false;
    }
    const std::optional<QStringList> answer = openAnswers.front();
    openAnswers.pop_front();
    if (answer) {
        dialog.Files = *answer;
    }
    return answer.has_value();
}

bool FakeDialogs::execute(ColorDialog& dialog, QWidget*) {
    colourShown.push_back(dialog.Color);
    if (colourAnswers.empty()) {
        return false;
    }
    const std::optional<Colour> answer = colourAnswers.front();
    colourAnswers.pop_front();
    if (answer) {
        dialog.Color = *answer;
    }
    return answer.has_value();
}

// The text is stored first, so an onError callback already finds it in errors.
void FakeDialogs::showError(const QString& text, QWidget*) {
    errors << text;
    if (onError) {
        onError(text);
    }
}

// The form receives ownership of the fake, so the pointer passed back through `dialogs` must not
// be used after the form is gone.
std::unique_ptr<TMain_Form> makeShownForm(FakeDialogs*& dialogs) {
    auto fake = std::make_unique<FakeDialogs>();
    dialogs = fake.get();
    auto form = std::make_unique<TMain_Form>(std::move(fake));
    form->show();
    return form;
}

// The answer has to be queued before the click, which opens the dialog while it is being handled.
// If no dialog opened, the answer would wait for the next one.
void addFiles(TMain_Form& form, FakeDialogs& dialogs, const QStringList& paths) {
    dialogs.openAnswers.push_back(paths);
    QTest::mouseClick(form.Add_Btn, Qt::LeftButton);
}

Bitmap patternBitmap(int32_t width, int32_t height, int bits) {
    Bitmap bitmap(width, height, bits);
    if (bits <= 8) {
        std::vector<Colour> palette;
        for (uint32_t i = 0; i < (1u << bits); ++i) {
            // Red and green wrap past 255, but blue, 255 - i, differs for each of the up to 256
            // entries. Entry 1 is (37, 11, 254).
            palette.push_back(rgb(static_cast<uint8_t>(i * 37), static_cast<uint8_t>(i * 11),
                                  static_cast<uint8_t>(255 - i)));
        }
        bitmap.setPalette(palette);
    }
    // 32 bits is a case of its own because shifting a 32-bit value by 32 is undefined.
    const uint32_t valueMask = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // Pixel (1, 0) gives 7 * 0x010305 = 0x071523: kept whole at 24 bits, cut to 0x23 at 8
            // bits and to 3 at 4 bits. At 32 bits the top byte is cleared.
            const uint32_t value = static_cast<uint32_t>(x * 7 + y * 131) * 0x010305u;
            bitmap.setPixelValue(x, y, value & valueMask & (bits == 32 ? 0x00FFFFFFu : ~0u));
        }
    }
    return bitmap;
}

// A failed or short write ends the whole test program, so no test goes on with a damaged file.
QString SourceFiles::writeBytes(const QString& name, const QByteArray& bytes) const {
    const QString file = path(name);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
        qFatal("cannot write %s", qPrintable(file));
    }
    return file;
}

QString SourceFiles::writeBmp(const QString& name, const Bitmap& bitmap) const {
    const std::vector<uint8_t> bytes = serialiseBmp(bitmap);
    return writeBytes(name, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                       static_cast<qsizetype>(bytes.size())));
}

// Names run a.bmp, b.bmp and so on, with widths 11, 12 and up, so an entry can be told by its size
// as well. Letters limit count to 26.
QStringList SourceFiles::writeLetterBmps(int count) const {
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        paths << writeBmp(QString(QChar(u'a' + i)) + QStringLiteral(".bmp"),
                          patternBitmap(11 + i, 8, 24));
    }
    return paths;
}

// Puts `mask` under `image` in one bitmap twice as high as it is wide. The image's width serves as
// the side of both squares, and the result takes its depth, colour masks and palette from the
// image alone.
QString SourceFiles::writeStackedBmp(const QString& name, const Bitmap& image,
                                     const Bitmap& mask) const {
    Bitmap stacked(image.width(), 2 * image.width(), image.bitCount(), image.masks());
    stacked.setPalette(image.palette());
    copyRect(stacked, 0, 0, image, 0, 0, image.width(), image.width());
    copyRect(stacked, 0, image.width(), mask, 0, 0, image.width(), image.width());
    return writeBmp(name, stacked);
}

// The left half is opaque red and the rest fully transparent. An odd width rounds the red part
// down: 5 gives 2 red columns.
QString SourceFiles::writePng(const QString& name, int width, int height) const {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width / 2; ++x) {
            image.setPixelColor(x, y, QColor(200, 40, 40));
        }
    }
    const QString file = path(name);
    if (!image.save(file, "PNG")) {
        qFatal("cannot write %s", qPrintable(file));
    }
    return file;
}

// `pos` is in the list viewport's coordinates. The result is true only if both the enter and the
// move were accepted.
bool sendDragMove(TMain_Form& form, const QMimeData* data, QPoint pos) {
    // Qt delivers moves and drops only to the widget that accepted the drag's entry.
    QDragEnterEvent enter(pos, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(form.DataList->viewport(), &enter);
    QDragMoveEvent move(pos, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(form.DataList->viewport(), &move);
    return enter.isAccepted() && move.isAccepted();
}

// Enter and move go first, as in a real drag, but the drop is sent even when they were refused.
void sendDrop(TMain_Form& form, const QMimeData* data, QPoint pos) {
    sendDragMove(form, data, pos);
    QDropEvent drop(pos, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(form.DataList->viewport(), &drop);
}

// `data` can live on the stack because sendEvent() returns only after the drop has been handled.
void dropFiles(TMain_Form& form, const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths) {
        urls << QUrl::fromLocalFile(path);
    }
    data.setUrls(urls);
    sendDrop(form, &data, QPoint(20, 20));
}

QStringList entryNames(TMain_Form& form) {
    QStringList names;
    for (size_t i = 0; i < form.entries().count(); ++i) {
        names << QString::fromStdString(form.entries().name(i));
    }
    return names;
}

// Returns an empty string if all rules hold, otherwise the first one broken, such as "Create_Btn
// should be enabled". `shown` is the index of the entry on display, negative for none.
QString enablingRuleBroken(TMain_Form& form, int shown) {
    const auto check = [](QWidget* control, bool expected) {
        // The control's own state: a control inside a disabled group reports disabled as well.
        const bool own = !control->testAttribute(Qt::WA_ForceDisabled);
        return own == expected
                   ? QString()
                   : QStringLiteral("%1 should be %2")
                         .arg(control->objectName(),
                              expected ? QStringLiteral("enabled") : QStringLiteral("disabled"));
    };
    const bool any = !form.entries().empty();
    // These hold with or without an entry shown. RB5 is expected to be enabled even while GB03 is
    // disabled, as only its own state is compared.
    std::vector<std::pair<QWidget*, bool>> rules{
        {form.Create_Btn, any},
        {form.Clear_Btn, any},
        {form.Del_Btn, any},
        {form.Add_Btn, true},
        {form.Up_Btn, true},
        {form.Down_Btn, true},
        {form.Exit_Btn, true},
        {form.GB03, shown >= 0},
        {form.RB5, true},
        {form.CB1, shown >= 0 && form.RB1->isChecked()},
        {form.CCB1, shown >= 0 && form.RB2->isChecked()},
    };
    // RB1 to RB4 depend on the entry's contents, so they are checked only when there is one;
    // `shown` must then be a valid index.
    if (shown >= 0) {
        const TDataStruct& entry = GetData(form.entries(), static_cast<size_t>(shown));
        const bool bitmap = entry.DataType == kBitmapEntry;
        // A mask of width 0 counts as none. A bitmap entry without a mask thus needs RB1 and RB2
        // enabled, RB3 and RB4 disabled.
        const bool mask = bitmap && entry.Mask.width() > 0;
        rules.insert(rules.end(), {{form.RB1, bitmap},
                                   {form.RB2, bitmap},
                                   {form.RB3, mask},
                                   {form.RB4, mask && takesAlphaMask(entry.Bitmap)}});
    }
    for (const auto& [control, expected] : rules) {
        if (QString broken = check(control, expected); !broken.isEmpty()) {
            return broken;
        }
    }
    return {};
}

}  // namespace kestrova::test
