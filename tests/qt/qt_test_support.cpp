/*
 * Drives the window as a user would: a dialog's answer is queued before the click that opens it,
 * source images are written to disk first, and mouse and drag events go to the list's viewport, in
 * whose coordinates positions are given. A source that cannot be written ends the run through
 * qFatal, so callers use the returned paths unchecked. The drag helpers build on each other: a
 * drop first replays the entry and the move.
 */
#include "qt_test_support.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include "imaging/bmp_codec.h"
#include "qt/entry_list_view.h"

namespace kestrova::test {

std::unique_ptr<TestWindow> makeShownWindow() {
    auto window = std::make_unique<TestWindow>();
    window->show();
    return window;
}

void addFiles(TestWindow& window, const QStringList& paths) {
    // The answer must be in the queue before the click, because the dialog asks for it while the
    // click is handled.
    window.openAnswers.push_back(utf8Paths(paths));
    QTest::mouseClick(window.Add_Btn(), Qt::LeftButton);
}

QString SourceFiles::writeBmp(const QString& name, const Bitmap& bitmap) const {
    const std::vector<uint8_t> bytes = serialiseBmp(bitmap);
    const QString file = path(name);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size())) {
        qFatal("cannot write %s", qPrintable(file));
    }
    return file;
}

QString SourceFiles::writeStackedBmp(const QString& name, const Bitmap& image,
                                     const Bitmap& mask) const {
    return writeBmp(name, stackedBitmap(image, mask));
}

QString SourceFiles::writePng(const QString& name, int width, int height) const {
    QImage image(width, height, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels; this fill is what makes the right half clear.
    image.fill(Qt::transparent);
    for (int y = 0; y < height; ++y) {
        // Integer division leaves the middle column of an odd width clear: a width of 5 paints
        // columns 0 and 1.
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

QStringList SourceFiles::writeLetterBmps(int count) const {
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        // Index 2 gives c.bmp, 13 pixels wide; a count above 26 would run past the letters.
        paths << writeBmp(QString(QChar(u'a' + i)) + QStringLiteral(".bmp"),
                          patternBitmap(11 + i, 8, 24));
    }
    return paths;
}

QPoint lineCentre(MainWindow& window, int row) {
    return window.DataList()->visualRect(window.DataList()->model()->index(row, 0)).center();
}

void clickLine(MainWindow& window, int row) {
    QTest::mouseClick(window.DataList()->viewport(), Qt::LeftButton, {}, lineCentre(window, row));
}

bool sendDragMove(MainWindow& window, const QMimeData* data, QPoint pos) {
    // Qt delivers moves and drops only to the widget that accepted the drag's entry.
    QWidget* viewport = window.DataList()->viewport();
    QDragEnterEvent enter(pos, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(pos, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &move);
    return enter.isAccepted() && move.isAccepted();
}

void sendDrop(MainWindow& window, const QMimeData* data, QPoint pos) {
    // The entry and the move come first, or Qt would have no widget to hand the drop to.
    sendDragMove(window, data, pos);
    QDropEvent drop(pos, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(window.DataList()->viewport(), &drop);
}

QStringList entryNames(MainWindow& window) {
    QStringList names;
    for (size_t i = 0; i < window.form().entries().count(); ++i) {
        names << QString::fromStdString(window.form().entries().name(i));
    }
    return names;
}

}  // namespace kestrova::test
