// Dragging a line with the platform's own drag on a real X server: the press selects the line,
// moving the pointer starts the drag, and releasing it over another line moves the entry there.

#include <QCursor>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include "ui/entry_list_view.h"
#include "ui_test_support.h"

using namespace kestrova;
using namespace kestrova::test;

namespace {

QPoint lineCentre(TMain_Form& form, int row) {
    return form.DataList->visualRect(form.DataList->model()->index(row, 0)).center();
}

}  // namespace

class RealDragTest : public QObject {
    Q_OBJECT

  private slots:
    void dragFirstLineOntoThird();
};

void RealDragTest::dragFirstLineOntoThird() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    SourceFiles files;
    addFiles(*form, *dialogs, files.writeLetterBmps(5));
    QWidget* viewport = form->DataList->viewport();
    const QPoint start = lineCentre(*form, 0);
    const QPoint target = lineCentre(*form, 2);

    // While the drag runs its own event loop, the pointer is moved over the third line and the
    // button released there.
    QSignalSpy ended(form->DataList, &EntryListView::lineDragEnded);
    QTimer::singleShot(200, [&] {
        QCursor::setPos(viewport->mapToGlobal(target + QPoint(0, 1)));
        QTimer::singleShot(200, [&] {
            QCursor::setPos(viewport->mapToGlobal(target));
            QTimer::singleShot(200, [&] {
                QTest::mouseRelease(form->windowHandle(), Qt::LeftButton, {},
                                    viewport->mapTo(form.get(), target));
            });
        });
    });
    QCursor::setPos(viewport->mapToGlobal(start));
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    QTest::mouseMove(viewport, start + QPoint(0, 6));
    QTRY_COMPARE(ended.count(), 1);

    QCOMPARE(entryNames(*form), (QStringList{"b.bmp", "c.bmp", "a.bmp", "d.bmp", "e.bmp"}));
    QCOMPARE(form->DataList->itemIndex(), 2);
    QVERIFY(!form->Timer1->isActive());
}

QTEST_MAIN(RealDragTest)
#include "real_drag_test.moc"
