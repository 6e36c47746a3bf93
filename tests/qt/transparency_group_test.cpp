// The transparency group and the colour box under the keyboard and the mouse: the group's
// accelerator, Tab into the group, the corner choice's caption, a real double click on the
// colour box, and the colour box's open list.

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QWindow>
#include <QtTest>

#include "qt/colour_box.h"
#include "qt/corner_radio_button.h"
#include "qt_test_support.h"

using namespace kestrova;
using namespace kestrova::test;

namespace {

std::unique_ptr<TestWindow> activeWindow() {
    auto window = makeShownWindow();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get())) {
        qFatal("the window was not activated");
    }
    return window;
}

// The names of the controls that Tab visits from `start` until it reaches `end`.
QStringList tabPath(QWidget* start, QWidget* end, bool backwards) {
    start->setFocus(Qt::TabFocusReason);
    QStringList path;
    for (int step = 0; step < 20 && QApplication::focusWidget() != end; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
        path << QApplication::focusWidget()->objectName();
    }
    return path;
}

}  // namespace

class TransparencyGroupTest : public QObject {
    Q_OBJECT

  private slots:
    void acceleratorGoesToTheFirstEnabledControl_data();
    void acceleratorGoesToTheFirstEnabledControl();
    void tabLandsOnTheCheckedButton_data();
    void tabLandsOnTheCheckedButton();
    void cornerCaptionShowsWhole();
    void doubleClickOnTheColourBox();
    void customColourEntry();
    void colourListShowsFiveLinesAndScrolls();
};

void TransparencyGroupTest::acceleratorGoesToTheFirstEnabledControl_data() {
    QTest::addColumn<int>("line");  // 0: a bitmap, 1: a PNG entry
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("focused");
    QTest::newRow("bitmap") << 0 << int{tmCorner} << "RB1";
    QTest::newRow("bitmap, checked button disabled") << 0 << int{tmMask} << "RB1";
    QTest::newRow("PNG, after a bitmap's button had the focus") << 1 << int{tmOriginal} << "RB5";
}

void TransparencyGroupTest::acceleratorGoesToTheFirstEnabledControl() {
    QFETCH(int, line);
    QFETCH(int, mode);
    QFETCH(QString, focused);
    const auto window = activeWindow();
    SourceFiles files;
    addFiles(*window,
             {files.writeBmp("a.bmp", patternBitmap(8, 8, 24)), files.writePng("p.png", 8, 8)});
    // The bitmap's button RB2 has had the focus in the group.
    QTest::mouseClick(window->modeButton(tmColor), Qt::LeftButton, {}, QPoint(6, 8));
    // The entry of `line` takes `mode` through the form's handler, which stores any Tag it is
    // given, as a list line may give any mode.
    clickLine(*window, line);
    window->form().RB_Click(mode);
    clickLine(*window, 1 - line);
    clickLine(*window, line);
    QTest::keyClick(window.get(), Qt::Key_T, Qt::AltModifier);
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), focused);
}

void TransparencyGroupTest::tabLandsOnTheCheckedButton_data() {
    QTest::addColumn<bool>("masked");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("forwards");   // from Down_Btn to Create_Btn
    QTest::addColumn<QStringList>("backwards");  // from Create_Btn to Down_Btn
    QTest::newRow("corner") << false << int{tmCorner} << QStringList{"RB1", "CB1", "Create_Btn"}
                            << QStringList{"CB1", "RB1", "Down_Btn"};
    QTest::newRow("mask") << true << int{tmMask} << QStringList{"RB3", "Create_Btn"}
                          << QStringList{"RB3", "Down_Btn"};
    QTest::newRow("original") << false << int{tmOriginal} << QStringList{"RB5", "Create_Btn"}
                              << QStringList{"RB5", "Down_Btn"};
    // The checked button is disabled: no enabled button may be skipped.
    QTest::newRow("mask without a mask")
        << false << int{tmMask} << QStringList{"RB1", "RB2", "RB5", "Create_Btn"}
        << QStringList{"RB5", "RB2", "RB1", "Down_Btn"};
}

void TransparencyGroupTest::tabLandsOnTheCheckedButton() {
    QFETCH(bool, masked);
    QFETCH(int, mode);
    QFETCH(QStringList, forwards);
    QFETCH(QStringList, backwards);
    const auto window = activeWindow();
    SourceFiles files;
    addFiles(*window,
             {masked ? files.writeStackedBmp("s.bmp", patternBitmap(8, 8, 8), halfMask(8, 8))
                     : files.writeBmp("a.bmp", patternBitmap(8, 8, 24))});
    window->form().RB_Click(mode);  // also a mode whose button is disabled
    window->form().DataListClick(0);
    QVERIFY(window->modeButton(mode)->isChecked());
    QCOMPARE(tabPath(window->Down_Btn(), window->Create_Btn(), false), forwards);
    QCOMPARE(tabPath(window->Create_Btn(), window->Down_Btn(), true), backwards);
}

void TransparencyGroupTest::cornerCaptionShowsWhole() {
    const auto window = makeShownWindow();
    CornerRadioButton* button = window->RB1();
    QCOMPARE(button->visibleText(), QStringLiteral("端のピクセル色を透過色とする"));
    const QRect text = button->visibleTextRect();
    // The text follows the corner list and ends inside the button.
    const int listRight = window->CB1()->geometry().right() - button->x();
    QVERIFY2(text.left() > listRight && text.left() <= listRight + 6,
             qPrintable(QString::number(text.left())));
    const QFontMetrics metrics(button->font());
    QVERIFY(text.width() >= metrics.horizontalAdvance(button->visibleText()));
    QVERIFY2(text.right() < button->width(), qPrintable(QString::number(text.right())));
    // And it is drawn there, its last character whole: the rightmost column that differs from
    // the background lies at the end of the text, not at the button's edge.
    const QImage image = button->grab().toImage();
    const QRgb background = image.pixel(image.width() - 1, 0);
    int inked = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixel(x, y) != background) {
                inked = x;
            }
        }
    }
    QVERIFY2(inked > text.right() - 4 && inked <= text.right(), qPrintable(QString::number(inked)));
}

// The first press opens the list, which then lies over the box; the second press of the double
// click reaches the list. Both go through the window as the platform delivers them.
void TransparencyGroupTest::doubleClickOnTheColourBox() {
    const auto window = activeWindow();
    SourceFiles files;
    addFiles(*window, {files.writeBmp("a.bmp", patternBitmap(8, 8, 24))});
    QTest::mouseClick(window->modeButton(tmColor), Qt::LeftButton, {}, QPoint(6, 8));
    QVERIFY(window->CCB1()->isEnabled());
    window->colourAnswers.push_back(Colour{0x203040});
    const QPoint centre = window->CCB1()->geometry().center();
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, centre);
    QTRY_COMPARE(window->colourShown.size(), size_t{1});
    QTest::qWait(50);
    QCOMPARE(window->colourShown.size(), size_t{1});  // one dialog for one double click
    QVERIFY(!window->CCB1()->view()->isVisible());
    QCOMPARE(GetData(window->form().entries(), 0).TransColor, Colour{0x203040});
    QCOMPARE(window->CCB1()->selectedColour(), Colour{0x203040});
}

void TransparencyGroupTest::customColourEntry() {
    const auto window = makeShownWindow();
    SourceFiles files;
    addFiles(*window, {files.writeBmp("a.bmp", patternBitmap(8, 8, 24))});
    QTest::mouseClick(window->modeButton(tmColor), Qt::LeftButton, {}, QPoint(6, 8));
    const TDataStruct& entry = GetData(window->form().entries(), 0);

    // Cancelling the custom entry's dialog changes nothing.
    emit window->CCB1()->activated(ColourBox::kCustomIndex);
    QCOMPARE(window->CCB1()->currentText(), QStringLiteral("Teal"));
    QCOMPARE(entry.TransColor, kTeal);

    window->colourAnswers.push_back(Colour{0x010203});
    window->CCB1()->setCurrentIndex(ColourBox::kCustomIndex);
    emit window->CCB1()->activated(ColourBox::kCustomIndex);
    QCOMPARE(window->colourShown.back(), kBlack);  // preset with the entry's own colour
    QCOMPARE(window->CCB1()->selectedColour(), Colour{0x010203});
    QCOMPARE(entry.TransColor, Colour{0x010203});

    window->colourAnswers.push_back(Colour{0x040506});
    emit window->CCB1()->activated(ColourBox::kCustomIndex);
    QCOMPARE(window->colourShown.back(), Colour{0x010203});
    QCOMPARE(entry.TransColor, Colour{0x040506});
}

// A click opens the colour box's list as a list of five lines with a scroll bar, as on Windows,
// not as a menu of all its colours.
void TransparencyGroupTest::colourListShowsFiveLinesAndScrolls() {
    const auto window = activeWindow();
    SourceFiles files;
    addFiles(*window, {files.writeBmp("a.bmp", patternBitmap(8, 8, 24))});
    QTest::mouseClick(window->modeButton(tmColor), Qt::LeftButton, {},
                      QPoint(6, window->modeButton(tmColor)->height() / 2));
    ColourBox* box = window->CCB1();
    QVERIFY(box->isEnabled());
    QVERIFY(box->count() > 40);
    QTest::mouseClick(box, Qt::LeftButton);
    QAbstractItemView* list = box->view();
    QTRY_VERIFY(list->isVisible());
    const int line = list->sizeHintForRow(0);
    QCOMPARE(list->viewport()->height() / line, 5);
    QVERIFY(list->verticalScrollBar()->isVisible());
    QVERIFY(list->window()->height() < 8 * line);
    box->hidePopup();
}

QTEST_MAIN(TransparencyGroupTest)
#include "transparency_group_test.moc"
