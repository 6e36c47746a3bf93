// The list box: every way the user changes its selection reaches the form, which alone owns it;
// line drags, file drops and the scrolling at its edges.

#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QUrl>
#include <QtTest>

#include "qt/entry_list_view.h"
#include "qt_test_support.h"

using namespace kestrova;
using namespace kestrova::test;

namespace {

// A line drag reported over the list at height y.
void dragLineOver(MainWindow& window, int y) {
    const std::unique_ptr<QMimeData> data(window.DataList()->makeLineDragData());
    QVERIFY(sendDragMove(window, data.get(), QPoint(20, y)));
}

// Files dropped on the list from the desktop.
void dropFiles(MainWindow& window, const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths) {
        urls << QUrl::fromLocalFile(path);
    }
    data.setUrls(urls);
    sendDrop(window, &data, QPoint(20, 20));
}

}  // namespace

class ListViewTest : public QObject {
    Q_OBJECT

  private slots:
    void slipBelowTheDragThreshold_data();
    void slipBelowTheDragThreshold();
    void keysAndPressesReachTheForm();
    void rightClickKeepsSelection();
    void linesAreTwelvePixelsHigh();
    void dragStartsAfterFivePixels();
    void lineDrop_data();
    void lineDrop();
    void fileDrop();
    void onlyTheListTakesDrops();
    void edgeScrolling();
    void movingKeepsTheScrollPosition();
};

void ListViewTest::slipBelowTheDragThreshold_data() {
    QTest::addColumn<int>("selectedBefore");
    QTest::addColumn<int>("slip");  // pixel rows moved down before the release
    QTest::newRow("pressed line selected, 2 rows") << 0 << 2;
    QTest::newRow("pressed line selected, 4 rows") << 0 << 4;
    QTest::newRow("other line selected, 3 rows") << 2 << 3;
}

// The press selects its line; a release on the next line, too close for a drag, moves nothing.
// Then a radio button edits the entry the list highlights and the entry panel shows.
void ListViewTest::slipBelowTheDragThreshold() {
    QFETCH(int, selectedBefore);
    QFETCH(int, slip);
    const auto window = makeShownWindow();
    SourceFiles files;
    addFiles(*window, files.writeLetterBmps(3));
    clickLine(*window, selectedBefore);
    QWidget* viewport = window->DataList()->viewport();
    const QRect first = window->DataList()->visualRect(window->DataList()->model()->index(0, 0));
    const QPoint press(20, first.bottom() - 1);
    QTest::mousePress(viewport, Qt::LeftButton, {}, press);
    QTest::mouseMove(viewport, press + QPoint(0, slip));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, press + QPoint(0, slip));

    QCOMPARE(window->DataList()->itemIndex(), 0);
    QCOMPARE(window->form().selected(), 0);
    QCOMPARE(window->Width_lbl()->text(), QStringLiteral("11"));
    QTest::mouseClick(window->modeButton(tmOriginal), Qt::LeftButton, {}, QPoint(6, 8));
    QCOMPARE(GetData(window->form().entries(), 0).TransMode, int16_t{tmOriginal});
    QCOMPARE(GetData(window->form().entries(), 1).TransMode, int16_t{tmCorner});
}

void ListViewTest::keysAndPressesReachTheForm() {
    const auto window = makeShownWindow();
    SourceFiles files;
    addFiles(*window, files.writeLetterBmps(3));
    clickLine(*window, 1);
    QCOMPARE(window->form().selected(), 1);
    QCOMPARE(window->Width_lbl()->text(), QStringLiteral("12"));
    const std::pair<Qt::Key, int> keys[] = {{Qt::Key_End, 2}, {Qt::Key_Up, 1}, {Qt::Key_Home, 0}};
    for (const auto& [key, line] : keys) {
        QTest::keyClick(window->DataList(), key);
        QCOMPARE(window->DataList()->itemIndex(), line);
        QCOMPARE(window->form().selected(), line);
        QCOMPARE(window->Width_lbl()->text(), QString::number(11 + line));
    }
    // A list box cannot lose its selection: Ctrl+Space gives it back at once.
    QTest::keyClick(window->DataList(), Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(window->DataList()->itemIndex(), 0);
    QCOMPARE(window->form().selected(), 0);
    // A press below the last line keeps the selection.
    QTest::mouseClick(window->DataList()->viewport(), Qt::LeftButton, {}, QPoint(20, 200));
    QCOMPARE(window->DataList()->itemIndex(), 0);
    // Setting the selection in code runs no handler.
    window->DataList()->setItemIndex(2);
    QCOMPARE(window->form().selected(), 0);
}

void ListViewTest::rightClickKeepsSelection() {
    const auto window = makeShownWindow();
    SourceFiles files;
    addFiles(*window, files.writeLetterBmps(2));
    QTest::mouseClick(window->DataList()->viewport(), Qt::RightButton, {}, lineCentre(*window, 1));
    QCOMPARE(window->DataList()->itemIndex(), 0);
    QCOMPARE(window->form().selected(), 0);
}

void ListViewTest::linesAreTwelvePixelsHigh() {
    const auto window = makeShownWindow();
    SourceFiles files;
    addFiles(*window, files.writeLetterBmps(2));
    QCOMPARE(lineCentre(*window, 1).y() - lineCentre(*window, 0).y(), 12);
    QCOMPARE(kListItemHeight, 12);
}

void ListViewTest::dragStartsAfterFivePixels() {
    const auto window = makeShownWindow();
    SourceFiles files;
    addFiles(*window, files.writeLetterBmps(3));
    QSignalSpy ended(window->DataList(), &EntryListView::lineDragEnded);
    QWidget* viewport = window->DataList()->viewport();
    const QPoint start = lineCentre(*window, 1);
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    QCOMPARE(window->form().selected(), 1);  // the press selects and shows the line
    QCOMPARE(window->Width_lbl()->text(), QStringLiteral("12"));
    QTest::mouseMove(viewport, start + QPoint(4, -4));
    QCOMPARE(ended.count(), 0);
    // Offscreen, a drag ends as soon as it starts; that it ended shows that it began.
    QTest::mouseMove(viewport, start + QPoint(0, 5));
    QCOMPARE(ended.count(), 1);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, start + QPoint(0, 5));
    QVERIFY(!window->Timer1()->isActive());
}

void ListViewTest::lineDrop_data() {
    QTest::addColumn<int>("line");  // the line under the drop, -1: below the last line
    QTest::addColumn<QStringList>("order");
    QTest::newRow("onto the third line") << 2 << QStringList{"b.bmp", "c.bmp", "a.bmp"};
    QTest::newRow("below the last line") << -1 << QStringList{"b.bmp", "c.bmp", "a.bmp"};
    QTest::newRow("onto the second line") << 1 << QStringList{"b.bmp", "a.bmp", "c.bmp"};
}

void ListViewTest::lineDrop() {
    QFETCH(int, line);
    QFETCH(QStringList, order);
    const auto window = makeShownWindow();
    SourceFiles files;
    addFiles(*window, files.writeLetterBmps(3));
    const QPoint pos = line >= 0 ? lineCentre(*window, line)
                                 : QPoint(20, window->DataList()->viewport()->height() - 10);
    const std::unique_ptr<QMimeData> data(window->DataList()->makeLineDragData());
    sendDrop(*window, data.get(), pos);
    QCOMPARE(entryNames(*window), order);
    QCOMPARE(window->DataList()->itemIndex(), static_cast<int>(order.indexOf("a.bmp")));
    QCOMPARE(window->form().selected(), window->DataList()->itemIndex());
}

void ListViewTest::fileDrop() {
    const auto window = makeShownWindow();
    SourceFiles files;
    const QStringList sources = files.writeLetterBmps(2);
    dropFiles(*window, {sources[1], sources[0]});
    QTRY_COMPARE(entryNames(*window), (QStringList{"b.bmp", "a.bmp"}));
    QCOMPARE(window->DataList()->itemIndex(), 0);
    QCOMPARE(window->Width_lbl()->text(), QStringLiteral("12"));
    QTRY_VERIFY(window->isActiveWindow());
}

void ListViewTest::onlyTheListTakesDrops() {
    const auto window = makeShownWindow();
    QWidget* viewport = window->DataList()->viewport();
    QVERIFY(viewport->acceptDrops());
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget != window->DataList() && widget != viewport) {
            QVERIFY2(!widget->acceptDrops(), qPrintable(widget->objectName()));
        }
    }
    QVERIFY(!window->acceptDrops());
}

void ListViewTest::edgeScrolling() {
    const auto window = makeShownWindow();
    SourceFiles files;
    const QString source = files.writeBmp("a.bmp", patternBitmap(8, 8, 24));
    addFiles(*window, QStringList(40, source));
    QTest::keyClick(window->DataList(), Qt::Key_End);
    QScrollBar* scroll = window->DataList()->verticalScrollBar();
    QVERIFY(scroll->maximum() > 10);
    QCOMPARE(scroll->value(), scroll->maximum());
    QTest::qWait(120);
    QCOMPARE(scroll->value(), scroll->maximum());  // no drag, no scrolling

    const int height = window->DataList()->viewport()->height();
    dragLineOver(*window, 3);  // the top four pixel rows
    QVERIFY(window->Timer1()->isActive());
    // One line per tick until the top; the selection does not change.
    QList<int> values{scroll->value()};
    connect(scroll, &QScrollBar::valueChanged, [&](int value) { values << value; });
    QTRY_COMPARE_WITH_TIMEOUT(scroll->value(), 0, 10000);
    for (qsizetype i = 1; i < values.size(); ++i) {
        QCOMPARE(values[i], values[i - 1] - 1);
    }
    QCOMPARE(window->DataList()->itemIndex(), 39);

    dragLineOver(*window, height / 2);  // the middle band stops it
    QVERIFY(!window->Timer1()->isActive());
    dragLineOver(*window, height - 4);  // the bottom four rows
    QVERIFY(window->Timer1()->isActive());
    QTRY_VERIFY(scroll->value() >= 2);

    // Leaving through the edge zone keeps the list scrolling; the end of the drag stops it.
    QDragLeaveEvent leave;
    QApplication::sendEvent(window->DataList()->viewport(), &leave);
    QVERIFY(window->Timer1()->isActive());
    emit window->DataList()->lineDragEnded();
    QVERIFY(!window->Timer1()->isActive());
    const int stopped = scroll->value();
    QTest::qWait(120);
    QCOMPARE(scroll->value(), stopped);
}

void ListViewTest::movingKeepsTheScrollPosition() {
    const auto window = makeShownWindow();
    SourceFiles files;
    const QString source = files.writeBmp("a.bmp", patternBitmap(8, 8, 24));
    addFiles(*window, QStringList(40, source));
    QScrollBar* scroll = window->DataList()->verticalScrollBar();
    scroll->setValue(10);
    clickLine(*window, 15);
    QCOMPARE(window->form().selected(), 15);
    QTest::mouseClick(window->Up_Btn(), Qt::LeftButton);
    QCOMPARE(window->DataList()->itemIndex(), 14);
    QCOMPARE(scroll->value(), 10);
    QTest::mouseClick(window->Down_Btn(), Qt::LeftButton);
    QCOMPARE(scroll->value(), 10);
}

QTEST_MAIN(ListViewTest)
#include "list_view_test.moc"
