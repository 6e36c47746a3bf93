// List editing: Add, Delete, Clear, the arrow buttons, dragging a line, scrolling at the edges
// during a drag, and files dropped from the desktop.

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "ui/entry_list_view.h"
#include "ui_test_support.h"

using namespace kestrova;
using namespace kestrova::test;

namespace {

// Builds the expected names from single letters, so "bac" stands for b.bmp, a.bmp, c.bmp in that
// order. An empty string gives an empty list, which the "only entry" row of deleteEntry relies on.
QStringList letterNames(const QString& letters) {
    QStringList names;
    for (const QChar letter : letters) {
        names << QString(letter) + QStringLiteral(".bmp");
    }
    return names;
}

// A line drag reported over the list at height y.
void dragLineOver(TMain_Form& form, int y) {
    // The test owns the drag data and must keep it alive until the event has been handled.
    const std::unique_ptr<QMimeData> data(form.DataList->makeLineDragData());
    // Only the height varies between calls, since the scroll zones are horizontal bands. A failed
    // QVERIFY returns from this helper alone: the test is marked as failed, but its next
    // statements still run.
    QVERIFY(sendDragMove(form, data.get(), QPoint(20, y)));
}

// The state expected when nothing is selected: no preview, empty labels and a disabled group box.
// It samples two of the labels, and the tests pair it with VERIFY_ENABLING at index -1 for the
// buttons.
bool entryPanelReset(TMain_Form& form) {
    return form.Image1->pixmap().isNull() && form.Width_lbl->text().isEmpty() &&
           form.Mask_lbl->text().isEmpty() && !form.GB03->isEnabled();
}

}  // namespace

// Each test builds its own form, so no list, selection or timer state passes from one to the next.
// The letter files differ in width, a.bmp being 11 pixels wide, b.bmp 12 and so on. Width_lbl
// therefore tells which entry the panel shows, independently of the list's selection.
class EditingTest : public QObject {
    Q_OBJECT

  private slots:
    void addToEmptyList();
    void addToNonEmptyListSelectsLast_data();
    void addToNonEmptyListSelectsLast();
    void addYieldingNoEntry();
    void addStopsAtBrokenFile();
    void pathsWithQuotesCommasAndBlanks();
    void deleteEntry_data();
    void deleteEntry();
    void clear();
    void arrowsAtTheEnds();
    void upThreeTimes();
    void dragDrop_data();
    void dragDrop();
    void dropWithoutSelectionDoesNothing();
    void dragStartsAfterFivePixels();
    void edgeScrolling();
    void scrollTimerKeepsItsPace();
    void dropOfTwoFiles();
    void dropWhoseSecondFileFails();
    void dropOfLongPath();
    void onlyTheListTakesDrops();
};

void EditingTest::addToEmptyList() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    addFiles(*form, *dialogs, files.writeLetterBmps(3));
    QCOMPARE(entryNames(*form), letterNames("abc"));
    // Adding to an empty list selects the first new entry, whereas a later add selects the last
    // one; addToNonEmptyListSelectsLast covers that case.
    QCOMPARE(form->DataList->itemIndex(), 0);
    QCOMPARE(form->Width_lbl->text(), QStringLiteral("11"));
    // Tops are compared as a difference, so the result does not depend on where the first line
    // starts in the viewport.
    const auto lineTop = [&](int row) {
        return form->DataList->visualRect(form->DataList->model()->index(row, 0)).top();
    };
    QCOMPARE(lineTop(1) - lineTop(0), EntryListView::kItemHeight);
    // The check above would pass for any constant the view follows; this one pins the value, so a
    // changed line height is noticed.
    QCOMPARE(EntryListView::kItemHeight, 12);
    VERIFY_ENABLING(*form, 0);
    QCOMPARE(dialogs->openShown.size(), size_t{1});
    QCOMPARE(dialogs->openShown[0].FilterIndex, 1);
}

// The second row shows that the selection moves to the last entry even when the add brings nothing
// new.
void EditingTest::addToNonEmptyListSelectsLast_data() {
    QTest::addColumn<bool>("yieldsEntries");
    QTest::newRow("new entries") << true;
    QTest::newRow("no new entry") << false;
}

void EditingTest::addToNonEmptyListSelectsLast() {
    QFETCH(bool, yieldsEntries);
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    const QStringList sources = files.writeLetterBmps(4);
    addFiles(*form, *dialogs, sources.mid(0, 2));
    // Puts the selection on the first line, so that a move to the last one can be seen.
    form->DataList->setItemIndex(0);
    addFiles(*form, *dialogs,
             yieldsEntries ? sources.mid(2) : QStringList{files.writeBytes("n.txt", "text")});
    // With four entries the last index is 3 and the width 11 + 3 = 14; with the two old entries
    // alone it is 1 and the width 12.
    const int last = yieldsEntries ? 3 : 1;
    QCOMPARE(form->DataList->itemIndex(), last);
    QCOMPARE(form->Width_lbl->text(), QString::number(11 + last));
    VERIFY_ENABLING(*form, last);
}

// A text file, a missing file and a folder are passed over without an error message. This differs
// from a .bmp file with unreadable content, which is reported and ends the add.
void EditingTest::addYieldingNoEntry() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    addFiles(*form, *dialogs,
             {files.writeBytes("n.txt", "text"), files.path("typed-name-that-does-not-exist.bmp"),
              files.path({})});
    QVERIFY(form->entries().empty());
    QVERIFY(entryPanelReset(*form));
    VERIFY_ENABLING(*form, -1);
    QVERIFY(dialogs->errors.isEmpty());

    dialogs->openAnswers.push_back(std::nullopt);  // cancelled
    QTest::mouseClick(form->Add_Btn, Qt::LeftButton);
    QVERIFY(form->entries().empty());
}

// The broken file stands between two good ones: the entry before it stays, and the one after it is
// not added.
void EditingTest::addStopsAtBrokenFile() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    const QStringList good = files.writeLetterBmps(2);
    const QString broken = files.writeBytes("broken.bmp", "not a bitmap");
    // The error is reported once the list and the buttons are up to date.
    int countAtError = -1;
    bool createEnabledAtError = false;
    // The callback samples the form at the moment of the report. Checking after addFiles() could
    // not tell whether the list was updated before or after the message. The starting value -1
    // cannot be mistaken for a count.
    dialogs->onError = [&](const QString&) {
        countAtError = static_cast<int>(form->entries().count());
        createEnabledAtError = form->Create_Btn->isEnabled();
    };
    addFiles(*form, *dialogs, {good[0], broken, good[1]});
    QCOMPARE(entryNames(*form), letterNames("a"));
    QCOMPARE(countAtError, 1);
    QVERIFY(createEnabledAtError);
    QCOMPARE(dialogs->errors.size(), 1);
    QVERIFY2(dialogs->errors[0].contains(QStringLiteral("broken.bmp")),
             qPrintable(dialogs->errors[0]));
    QCOMPARE(form->DataList->itemIndex(), 0);
    VERIFY_ENABLING(*form, 0);
}

// Quotes, commas and blanks would split or alter the name if the paths passed through a delimited
// text form on their way from the dialog to the list.
void EditingTest::pathsWithQuotesCommasAndBlanks() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    const QString name = QStringLiteral("a, \"b\" c.bmp");
    addFiles(*form, *dialogs, {files.writeBmp(name, patternBitmap(8, 8, 24))});
    QCOMPARE(entryNames(*form), QStringList{name});
    // The list shows the bare name, so the full path has to be checked in the record itself.
    QCOMPARE(QString::fromStdString(GetData(form->entries(), 0).FileName), files.path(name));
}

// The selection keeps its index, so the entry that moves up into the gap is selected. Deleting the
// last line has no such entry, so the index falls from 3 to 2, and an emptied list gives -1.
void EditingTest::deleteEntry_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<QString>("left");
    QTest::addColumn<int>("selected");
    QTest::newRow("last of four") << 4 << 3 << "abc" << 2;
    QTest::newRow("second of four") << 4 << 1 << "acd" << 1;
    QTest::newRow("first of four") << 4 << 0 << "bcd" << 0;
    QTest::newRow("only entry") << 1 << 0 << "" << -1;
}

void EditingTest::deleteEntry() {
    QFETCH(int, count);
    QFETCH(int, deleted);
    QFETCH(QString, left);
    QFETCH(int, selected);

    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    addFiles(*form, *dialogs, files.writeLetterBmps(count));
    form->DataList->setItemIndex(deleted);
    // Setting the index in code runs no handler, so the click handler is called to make the panel
    // show the entry about to be deleted.
    form->DataListClick();
    QTest::mouseClick(form->Del_Btn, Qt::LeftButton);

    QCOMPARE(entryNames(*form), letterNames(left));
    QCOMPARE(form->DataList->itemIndex(), selected);
    if (selected < 0) {
        QVERIFY(entryPanelReset(*form));
    } else {
        // The expected width comes from the name now selected. After deleting b from abcd, index 1
        // holds c.bmp, which is at position 2 in "abcd", so 11 + 2 = 13. A panel still showing the
        // deleted entry would give 12.
        const int width =
            11 + static_cast<int>(letterNames("abcd").indexOf(entryNames(*form)[selected]));
        QCOMPARE(form->Width_lbl->text(), QString::number(width));
    }
    VERIFY_ENABLING(*form, selected);
}

void EditingTest::clear() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    addFiles(*form, *dialogs, files.writeLetterBmps(3));
    QTest::mouseClick(form->Clear_Btn, Qt::LeftButton);
    QVERIFY(form->entries().empty());
    // The records and the lines are counted separately, because clearing one without the other
    // would leave them out of step.
    QCOMPARE(form->DataList->model()->rowCount(), 0);
    QVERIFY(entryPanelReset(*form));
    VERIFY_ENABLING(*form, -1);

    // Without a selection the editing buttons do nothing and report nothing.
    for (QPushButton* button : {form->Del_Btn, form->Up_Btn, form->Down_Btn}) {
        button->click();
    }
    QVERIFY(dialogs->errors.isEmpty());
}

// Up on the first line and Down on the last change neither order nor selection. The final Down
// from the first line does move the entry, which shows that the unchanged results before it are
// not due to a button without effect.
void EditingTest::arrowsAtTheEnds() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    addFiles(*form, *dialogs, files.writeLetterBmps(3));
    form->DataList->setItemIndex(0);
    QTest::mouseClick(form->Up_Btn, Qt::LeftButton);
    QCOMPARE(entryNames(*form), letterNames("abc"));
    QCOMPARE(form->DataList->itemIndex(), 0);
    form->DataList->setItemIndex(2);
    QTest::mouseClick(form->Down_Btn, Qt::LeftButton);
    QCOMPARE(entryNames(*form), letterNames("abc"));
    QCOMPARE(form->DataList->itemIndex(), 2);
    form->DataList->setItemIndex(0);
    QTest::mouseClick(form->Down_Btn, Qt::LeftButton);
    QCOMPARE(entryNames(*form), letterNames("bac"));
    QCOMPARE(form->DataList->itemIndex(), 1);
}

void EditingTest::upThreeTimes() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    addFiles(*form, *dialogs, files.writeLetterBmps(4));
    QCOMPARE(form->DataList->itemIndex(), 0);
    const QRect fourth = form->DataList->visualRect(form->DataList->model()->index(3, 0));
    // A real click runs the selection handler, so the panel shows d.bmp, 14 pixels wide, before
    // the first move.
    QTest::mouseClick(form->DataList->viewport(), Qt::LeftButton, {}, fourth.center());
    QCOMPARE(form->Width_lbl->text(), QStringLiteral("14"));
    const QStringList orders{"abdc", "adbc", "dabc"};
    // Each press swaps the entry with the one above and takes the selection along: index 2, then
    // 1, then 0. The width stays 14 because the selected entry is still the same.
    for (int press = 0; press < 3; ++press) {
        QTest::mouseClick(form->Up_Btn, Qt::LeftButton);
        QCOMPARE(entryNames(*form), letterNames(orders[press]));
        QCOMPARE(form->DataList->itemIndex(), 2 - press);
        QCOMPARE(form->Width_lbl->text(), QStringLiteral("14"));
    }
    VERIFY_ENABLING(*form, 0);
}

void EditingTest::dragDrop_data() {
    QTest::addColumn<int>("line");  // the line under the drop, -1: below the last line
    QTest::addColumn<QString>("order");
    QTest::addColumn<int>("selected");
    QTest::newRow("onto the third line") << 2 << "bcade" << 2;
    QTest::newRow("below the last line") << -1 << "bcdea" << 4;
    QTest::newRow("onto its own line") << 0 << "abcde" << 0;
}

void EditingTest::dragDrop() {
    QFETCH(int, line);
    QFETCH(QString, order);
    QFETCH(int, selected);

    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    addFiles(*form, *dialogs, files.writeLetterBmps(5));
    QCOMPARE(form->DataList->itemIndex(), 0);
    // The five lines take 5 * 12 = 60 pixels, so the viewport must be clearly taller for a point
    // 10 pixels above its bottom edge to lie below them.
    const QPoint pos =
        line >= 0 ? form->DataList->visualRect(form->DataList->model()->index(line, 0)).center()
                  : QPoint(20, form->DataList->viewport()->height() - 10);
    const std::unique_ptr<QMimeData> data(form->DataList->makeLineDragData());
    sendDrop(*form, data.get(), pos);
    QCOMPARE(entryNames(*form), letterNames(order));
    QCOMPARE(form->DataList->itemIndex(), selected);
    QCOMPARE(form->Width_lbl->text(), QStringLiteral("11"));  // still the dragged entry
    // Records move with their lines.
    QCOMPARE(GetData(form->entries(), static_cast<size_t>(selected)).Bitmap.width(), 11);
}

// The dragged line is the selected one, so without a selection there is nothing to move. The drop
// lands below the three lines, which take 36 pixels, where a selected line would go to the end.
void EditingTest::dropWithoutSelectionDoesNothing() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    addFiles(*form, *dialogs, files.writeLetterBmps(3));
    form->DataList->setItemIndex(-1);
    const std::unique_ptr<QMimeData> data(form->DataList->makeLineDragData());
    sendDrop(*form, data.get(), QPoint(20, 200));
    QCOMPARE(entryNames(*form), letterNames("abc"));
    QCOMPARE(form->DataList->itemIndex(), -1);
    QVERIFY(dialogs->errors.isEmpty());
}

void EditingTest::dragStartsAfterFivePixels() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    addFiles(*form, *dialogs, files.writeLetterBmps(3));
    QSignalSpy ended(form->DataList, &EntryListView::lineDragEnded);
    QWidget* viewport = form->DataList->viewport();
    const QPoint start = form->DataList->visualRect(form->DataList->model()->index(1, 0)).center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    QCOMPARE(form->DataList->itemIndex(), 1);  // the press selects and shows the line
    QCOMPARE(form->Width_lbl->text(), QStringLiteral("12"));
    // The distance counts per axis: 4 pixels sideways and 4 upwards do not start a drag, although
    // the straight line is longer than 5. The move below reaches 5 on one axis and does.
    QTest::mouseMove(viewport, start + QPoint(4, -4));
    QCOMPARE(ended.count(), 0);
    QCOMPARE(form->DataList->itemIndex(), 1);
    // Offscreen, a drag ends as soon as it starts; that it ended shows that it began.
    QTest::mouseMove(viewport, start + QPoint(0, 5));
    QCOMPARE(ended.count(), 1);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, start + QPoint(0, 5));
    // A drag that has ended must not leave the scroll timer running.
    QVERIFY(!form->Timer1->isActive());
}

void EditingTest::edgeScrolling() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    const QString source = files.writeBmp("a.bmp", patternBitmap(8, 8, 24));
    // The same file may be listed repeatedly. Forty lines of 12 pixels need 480, more than the
    // viewport holds, so there is something to scroll.
    addFiles(*form, *dialogs, QStringList(40, source));
    QScrollBar* scroll = form->DataList->verticalScrollBar();
    form->DataList->setItemIndex(39);
    // Leaves at least 11 steps between the ends, enough to check the pace in both directions.
    QVERIFY(scroll->maximum() > 10);
    QCOMPARE(scroll->value(), scroll->maximum());
    QTest::qWait(120);
    QCOMPARE(scroll->value(), scroll->maximum());  // no drag, no scrolling

    const int height = form->DataList->viewport()->height();
    dragLineOver(*form, 3);  // the top four pixel rows
    QVERIFY(form->Timer1->isActive());
    QCOMPARE(form->ScrollDirection, uint16_t{0});
    // One line per tick until the top; the selection does not change.
    QList<int> values{scroll->value()};
    connect(scroll, &QScrollBar::valueChanged, [&](int value) { values << value; });
    // The wait keeps the event loop running, without which the timer could not tick; the ten
    // seconds are just an upper limit.
    QTRY_COMPARE_WITH_TIMEOUT(scroll->value(), 0, 10000);
    for (qsizetype i = 1; i < values.size(); ++i) {
        QCOMPARE(values[i], values[i - 1] - 1);
    }
    QCOMPARE(form->DataList->itemIndex(), 39);

    dragLineOver(*form, height / 2);  // the middle band stops it
    QVERIFY(!form->Timer1->isActive());
    // Counting from 0, the last row is height - 1, so height - 4 is the first row of the bottom
    // zone, just as 3 was the last row of the top one.
    dragLineOver(*form, height - 4);  // the bottom four rows
    QVERIFY(form->Timer1->isActive());
    QCOMPARE(form->ScrollDirection, uint16_t{1});
    // Two lines rather than one, to show that the timer goes on ticking without further drag
    // moves.
    QTRY_VERIFY(scroll->value() >= 2);

    // Leaving through the edge zone keeps the list scrolling; the end of the drag stops it.
    QDragLeaveEvent leave;
    QApplication::sendEvent(form->DataList->viewport(), &leave);
    QVERIFY(form->Timer1->isActive());
    // The drag is simulated by single events, so nothing reports its end and the handler is called
    // directly.
    form->DataListEndDrag();
    QVERIFY(!form->Timer1->isActive());
    const int stopped = scroll->value();
    QTest::qWait(120);
    QCOMPARE(scroll->value(), stopped);
}

void EditingTest::scrollTimerKeepsItsPace() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    bool accept = false;
    // accept starts as false, so a true value shows that the handler set it.
    form->DataListDragOver(0, 0, accept);
    QVERIFY(accept);
    // Starting a running QTimer again gives it a new id, so an unchanged id proves that it was
    // left alone. Restarting it on each drag move would keep putting off the next tick.
    const int timer = form->Timer1->timerId();
    form->DataListDragOver(0, 1, accept);  // a running timer is not restarted
    QCOMPARE(form->Timer1->timerId(), timer);
    form->DataListEndDrag();
}

void EditingTest::dropOfTwoFiles() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    const QStringList sources = files.writeLetterBmps(3);
    // b comes before a, so the result shows that the order of the drop is kept and not replaced by
    // sorting.
    dropFiles(*form, {sources[1], sources[0]});
    // The wait lets the files be read after the drop event has returned.
    QTRY_COMPARE(entryNames(*form), letterNames("ba"));
    QCOMPARE(form->DataList->itemIndex(), 0);
    QCOMPARE(form->Width_lbl->text(), QStringLiteral("12"));
    QTRY_VERIFY(form->isActiveWindow());
    // The second drop meets a filled list and selects the last entry, index 2, whereas the first
    // drop selected index 0. This is the same rule as for Add.
    dropFiles(*form, {sources[2]});
    QTRY_COMPARE(entryNames(*form), letterNames("bac"));
    QCOMPARE(form->DataList->itemIndex(), 2);
    VERIFY_ENABLING(*form, 2);
}

void EditingTest::dropWhoseSecondFileFails() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    const QStringList good = files.writeLetterBmps(2);
    // A file of zero bytes with a bitmap's name counts as broken and is reported like one with
    // wrong content.
    const QString broken = files.writeBytes("broken.bmp", QByteArray());
    int countAtError = -1;
    // Starts at -2 because -1 is a real answer here, meaning no selection.
    int selectedAtError = -2;
    dialogs->onError = [&](const QString&) {
        countAtError = static_cast<int>(form->entries().count());
        selectedAtError = form->DataList->itemIndex();
    };
    dropFiles(*form, {good[0], broken, good[1]});
    // Waits for the message first; the entries and the values the callback took are settled by
    // then.
    QTRY_COMPARE(dialogs->errors.size(), 1);
    QCOMPARE(entryNames(*form), letterNames("a"));
    QCOMPARE(countAtError, 1);
    QCOMPARE(selectedAtError, 0);
    QVERIFY2(dialogs->errors[0].contains(QStringLiteral("broken.bmp")),
             qPrintable(dialogs->errors[0]));
    VERIFY_ENABLING(*form, 0);
}

void EditingTest::dropOfLongPath() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    QString folder = files.path({});
    // Each round adds a slash and 200 letters, 201 characters, until the folder has at least 1100,
    // far beyond the 260 of Windows' MAX_PATH. Splitting it into parts keeps each name within the
    // usual limit of 255.
    while (folder.size() < 1100) {
        folder += u'/' + QString(200, u'd');
        QVERIFY(QDir().mkpath(folder));
    }
    const QString path = folder + QStringLiteral("/long.bmp");
    // The bitmap is written under a short path and then moved, since the long one is needed only
    // for the drop.
    QVERIFY(QDir(files.path({})).rename(files.writeBmp("long.bmp", patternBitmap(8, 8, 24)), path));
    dropFiles(*form, {path});
    QTRY_COMPARE(entryNames(*form), QStringList{"long.bmp"});
}

void EditingTest::onlyTheListTakesDrops() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    QVERIFY(form->DataList->viewport()->acceptDrops());
    // findChildren() searches all levels, so widgets nested in group boxes are covered too. A
    // failure prints the name of the widget.
    for (QWidget* widget : form->findChildren<QWidget*>()) {
        if (widget != form->DataList && widget != form->DataList->viewport()) {
            QVERIFY2(!widget->acceptDrops(), qPrintable(widget->objectName()));
        }
    }
    // The search above leaves out the form itself. If the form accepted drops, Qt would offer it
    // those made over children that refuse them.
    QVERIFY(!form->acceptDrops());
}

QTEST_MAIN(EditingTest)
#include "editing_test.moc"
