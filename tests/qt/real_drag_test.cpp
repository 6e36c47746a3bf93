// Dragging a line with the platform's own drag on a real X server: the press selects the line,
// moving the pointer starts the drag, and releasing it over another line moves the entry there;
// the list's frame is part of the list.

#include <QCursor>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include "qt/entry_list_view.h"
#include "qt_test_support.h"

using namespace kestrova;
using namespace kestrova::test;

class RealDragTest : public QObject {
    Q_OBJECT

  private slots:
    void dragFirstLineOntoThird();
    void theListsFrameIsPartOfTheList();
};

void RealDragTest::dragFirstLineOntoThird() {
    const auto window = makeShownWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    SourceFiles files;
    addFiles(*window, files.writeLetterBmps(5));
    QWidget* viewport = window->DataList()->viewport();
    const QPoint start = lineCentre(*window, 0);
    const QPoint target = lineCentre(*window, 2);

    // While the drag runs its own event loop, the pointer is moved over the third line and the
    // button released there.
    QSignalSpy ended(window->DataList(), &EntryListView::lineDragEnded);
    QTimer::singleShot(200, [&] {
        QCursor::setPos(viewport->mapToGlobal(target + QPoint(0, 1)));
        QTimer::singleShot(200, [&] {
            QCursor::setPos(viewport->mapToGlobal(target));
            QTimer::singleShot(200, [&] {
                QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {},
                                    viewport->mapTo(window.get(), target));
            });
        });
    });
    QCursor::setPos(viewport->mapToGlobal(start));
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    QTest::mouseMove(viewport, start + QPoint(0, 6));
    QTRY_COMPARE(ended.count(), 1);

    QCOMPARE(entryNames(*window), (QStringList{"b.bmp", "c.bmp", "a.bmp", "d.bmp", "e.bmp"}));
    QCOMPARE(window->DataList()->itemIndex(), 2);
    QCOMPARE(window->form().selected(), 2);
    QVERIFY(!window->Timer1()->isActive());
}

// Held on the frame's top row the drag scrolls up, on its bottom row down; released on the frame
// it drops the line on no line, at the end.
void RealDragTest::theListsFrameIsPartOfTheList() {
    const auto window = makeShownWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    SourceFiles files;
    addFiles(*window, files.writeLetterBmps(5));
    EntryListView* list = window->DataList();
    QWidget* viewport = list->viewport();
    QVERIFY(viewport->y() > 0);  // there is a frame above the lines
    const QPoint start = lineCentre(*window, 0);
    const QPoint topFrame = list->mapToGlobal(QPoint(list->width() / 2, 0));
    const QPoint bottomFrame = list->mapToGlobal(QPoint(list->width() / 2, list->height() - 1));

    QList<bool> scrolling;
    QList<int> directions;
    const auto record = [&] {
        scrolling << window->Timer1()->isActive();
        directions << window->form().ScrollDirection();
    };
    QSignalSpy ended(list, &EntryListView::lineDragEnded);
    QTimer::singleShot(200, [&] {
        QCursor::setPos(topFrame);
        QTimer::singleShot(200, [&] {
            record();
            QCursor::setPos(viewport->mapToGlobal(lineCentre(*window, 2)));
            QTimer::singleShot(200, [&] {
                record();
                QCursor::setPos(bottomFrame);
                QTimer::singleShot(200, [&] {
                    record();
                    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {},
                                        window->mapFromGlobal(bottomFrame));
                });
            });
        });
    });
    QCursor::setPos(viewport->mapToGlobal(start));
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    QTest::mouseMove(viewport, start + QPoint(0, 6));
    QTRY_COMPARE(ended.count(), 1);

    QCOMPARE(scrolling, (QList<bool>{true, false, true}));
    QCOMPARE(directions[0], int{kScrollUp});
    QCOMPARE(directions[2], int{kScrollDown});
    QCOMPARE(entryNames(*window), (QStringList{"b.bmp", "c.bmp", "d.bmp", "e.bmp", "a.bmp"}));
    QCOMPARE(window->form().selected(), 4);
    QVERIFY(!window->Timer1()->isActive());
}

QTEST_MAIN(RealDragTest)
#include "real_drag_test.moc"
