// The Qt window itself: layout, captions, tab order, accelerators, and that it shows what the
// form tells it and forwards its controls' events to the form.

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include "ui/colour_box.h"
#include "ui/corner_radio_button.h"
#include "ui/entry_list_view.h"
#include "ui/error_box.h"
#include "ui_test_support.h"

using namespace kestrova;
using namespace kestrova::test;

namespace {

// Clicks a radio button on its indicator, as the user does; its middle may lie past its caption.
void clickRadio(QRadioButton* button) {
    // Six pixels from the left edge falls on the indicator, and half the height centres the click:
    // a button 17 high is clicked at (6, 8).
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

}  // namespace

// Each slot builds its own window, so entries, queued answers and recorded errors do not pass from
// one test to the next. Most tests check the state right after an event; those using QTRY macros
// wait because the result arrives through the event loop.
class WindowTest : public QObject {
    Q_OBJECT

  private slots:
    void windowFrame();
    void controls_data();
    void controls();
    void valueLabelsAndArrows();
    void tabOrder();
    void accelerators();
    void popupMenuItems();
    void firstShow();
    void showsBitmapEntry();
    void showsPngEntry();
    void controlsReachTheSelectedEntry();
    void popupMenuState();
    void createThroughTheButton();
    void frozenWhileTheIconIsWritten();
    void errorBoxLook();
};

void WindowTest::windowFrame() {
    const auto window = makeShownWindow();
    QCOMPARE(window->windowTitle(), QStringLiteral("Kestrova"));
    // Kestrova's own icon, every size it was compiled with.
    const QList<QSize> iconSizes = window->windowIcon().availableSizes();
    // The icon is compared by exact size, since an icon can scale a picture to a size it does not
    // hold; a missing size would not show when merely drawn.
    for (const int side : {16, 24, 32, 48, 256}) {
        QVERIFY2(iconSizes.contains(QSize(side, side)), qPrintable(QString::number(side)));
    }
    QCOMPARE(window->size(), QSize(523, 321));
    // Equal minimum and maximum sizes are what keep the window from being resized.
    QCOMPARE(window->minimumSize(), QSize(523, 321));
    QCOMPARE(window->maximumSize(), QSize(523, 321));
    const Qt::WindowFlags flags = window->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Centred on the screen when first shown (this platform draws no frame).
    const QPoint offset =
        window->frameGeometry().center() - window->screen()->availableGeometry().center();
    // One pixel of slack covers rounding: an odd width such as 523 cannot be centred exactly on a
    // screen of even width.
    QVERIFY2(offset.manhattanLength() <= 1,
             qPrintable(QStringLiteral("%1, %2").arg(offset.x()).arg(offset.y())));
    // QFontInfo tells which font was really found, whereas window->font() only repeats the
    // request. The test therefore fails on a machine where the font is not installed, instead of
    // measuring the layout with a substitute.
    const QFontInfo font(window->font());
    QCOMPARE(font.family(), QStringLiteral("IPAPGothic"));
    QCOMPARE(window->font().pixelSize(), 12);
    QCOMPARE(window->DataList()->font().pixelSize(), 12);
}

// Rows hold positions relative to the parent named in the second column, not to the window. Panel1
// at (8, 16) in GB01, which is at (232, 4), thus lies at (240, 20) in the window.
void WindowTest::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");

    // Left unset, this name stands for the window itself; controls() then also compares the parent
    // by pointer.
    const QString window;
    // The control's object name doubles as the row's name, so a failure report says which control
    // is wrong.
    const auto row = [](const char* name, const QString& parent, QRect geometry,
                        const QString& caption) {
        QTest::newRow(name) << QString::fromLatin1(name) << parent << geometry << caption;
    };
    row("Label5", window, {8, 4, 66, 12}, QStringLiteral("画像リスト(&L)"));
    row("DataList", window, {4, 20, 221, 237}, {});
    row("Add_Btn", window, {4, 262, 75, 22}, QStringLiteral("追加(&A)"));
    row("Del_Btn", window, {84, 262, 75, 22}, QStringLiteral("削除(&D)"));
    row("Up_Btn", window, {172, 262, 22, 22}, QStringLiteral("↑"));
    row("Down_Btn", window, {200, 262, 22, 22}, QStringLiteral("↓"));
    row("GB01", window, {232, 4, 145, 153}, QStringLiteral("プレビュー"));
    row("Panel1", "GB01", {8, 16, 130, 130}, {});
    row("Image1", "Panel1", {1, 1, 128, 128}, {});
    row("GB02", window, {384, 4, 137, 153}, QStringLiteral("画像のプロパティ"));
    row("Width_lbl", "GB02", {96, 20, 30, 12}, {});
    row("Height_lbl", "GB02", {96, 36, 30, 12}, {});
    row("Color_lbl", "GB02", {96, 52, 30, 12}, {});
    row("Mask_lbl", "GB02", {96, 68, 30, 12}, {});
    row("GB03", window, {232, 164, 289, 121}, QStringLiteral("透過処理(&T)"));
    // The nine full-width spaces push the words past CB1, which lies over this button from x 28 to
    // 96 in the group. At a 12-pixel font they take about 108 pixels; a change of font or of the
    // list's width has to keep that gap.
    row("RB1", "GB03", {8, 20, 257, 17},
        QString(9, QChar(0x3000)) + QStringLiteral(" 端のピクセル色を透過色とする"));
    row("CB1", "GB03", {28, 17, 69, 20}, {});
    row("RB2", "GB03", {8, 40, 253, 17}, QStringLiteral("透過色を指定する"));
    row("RB3", "GB03", {8, 60, 253, 17}, QStringLiteral("透過マスク画像を使用する"));
    row("RB4", "GB03", {8, 80, 253, 17}, QStringLiteral("アルファマスク画像を使用する"));
    row("RB5", "GB03", {8, 100, 253, 17}, QStringLiteral("元画像を使用する"));
    // CCB1 is placed in window coordinates although it appears inside GB03: less the group's
    // origin (232, 164) it sits at (136, 36), on RB2's line. Moving the group means moving this
    // box as well.
    row("CCB1", window, {368, 200, 145, 22}, {});
    row("Create_Btn", window, {275, 292, 75, 25}, QStringLiteral("作成(&E)"));
    row("Clear_Btn", window, {360, 292, 75, 25}, QStringLiteral("クリア(&C)"));
    row("Exit_Btn", window, {444, 292, 75, 25}, QStringLiteral("終了(&X)"));
}

void WindowTest::controls() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);

    const auto window = makeShownWindow();
    // findChild searches all levels below the window, so a control is found by name even under the
    // wrong parent, and the next comparison reports that.
    auto* control = window->findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    QCOMPARE(control->parentWidget()->objectName(), parent);
    if (parent.isEmpty()) {
        QCOMPARE(control->parentWidget(), window.get());
    }
    QCOMPARE(control->geometry(), geometry);
    // Push and radio buttons share the QAbstractButton branch. An empty caption is skipped for
    // labels only, as the value labels get their text from an entry; the list, panel and combo
    // boxes match no branch and have just their place checked.
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        QCOMPARE(button->text(), caption);
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        QCOMPARE(group->title(), caption);
    } else if (auto* label = qobject_cast<QLabel*>(control); label && !caption.isEmpty()) {
        QCOMPARE(label->text(), caption);
    }
}

void WindowTest::valueLabelsAndArrows() {
    const auto window = makeShownWindow();
    for (QLabel* label :
         {window->Width_lbl(), window->Height_lbl(), window->Color_lbl(), window->Mask_lbl()}) {
        QVERIFY(label->alignment().testFlag(Qt::AlignRight));
        // The classic active title bar colour of the fixed system colour table.
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    }
    const char* const captions[] = {"Width:", "Height:", "ColorBits:", "Mask:"};
    // Label1 to Label4 stand 16 pixels apart, at y 20, 36, 52 and 68, the same tops as the value
    // labels in GB02 that they describe.
    for (int i = 0; i < 4; ++i) {
        const auto* label = window->findChild<QLabel*>(QStringLiteral("Label%1").arg(i + 1));
        QCOMPARE(label->text(), QString::fromLatin1(captions[i]));
        QCOMPARE(label->pos(), QPoint(8, 20 + 16 * i));
    }
    for (QPushButton* arrow : {window->Up_Btn(), window->Down_Btn()}) {
        QVERIFY(arrow->font().bold());
        QCOMPARE(arrow->palette().color(QPalette::Active, QPalette::ButtonText), QColor(Qt::red));
    }
    QCOMPARE(window->CB1()->count(), 4);
    QCOMPARE(window->CB1()->itemText(3), QStringLiteral("右下"));
    QCOMPARE(window->Label5()->buddy(), window->DataList());
    // The colour box lies over the group but is not its child.
    QVERIFY(!window->GB03()->isAncestorOf(window->CCB1()));
    // Both geometries can be compared directly because the box and the group are siblings in the
    // window's coordinates.
    QVERIFY(window->GB03()->geometry().contains(window->CCB1()->geometry()));
    QCOMPARE(window->Timer1()->interval(), 50);
    QVERIFY(!window->Timer1()->isActive());
}

// Follows the focus chain itself rather than pressing Tab, so controls that are disabled in an
// empty window, such as CB1 and CCB1, are checked too.
void WindowTest::tabOrder() {
    const auto window = makeShownWindow();
    const QList<QWidget*> expected{
        window->DataList(),    window->Add_Btn(),     window->Del_Btn(),     window->Up_Btn(),
        window->Down_Btn(),    window->modeButton(0), window->CB1(),         window->modeButton(1),
        window->modeButton(2), window->modeButton(3), window->modeButton(4), window->Create_Btn(),
        window->Clear_Btn(),   window->Exit_Btn(),    window->CCB1()};
    QWidget* widget = window->DataList();
    for (qsizetype i = 1; i < expected.size(); ++i) {
        // The chain is a ring that also holds widgets not listed here, so those are stepped over.
        // Stopping at the window as well ends the walk after one round, and the comparison then
        // fails.
        do {
            widget = widget->nextInFocusChain();
        } while (!expected.contains(widget) && widget != window.get());
        QCOMPARE(widget, expected[i]);
    }
}

// The steps build on one another: Create and Delete need the entry that Alt+A adds, and Alt+X
// comes last because it hides the window.
void WindowTest::accelerators() {
    const auto window = makeShownWindow();
    // Qt matches shortcuts only for the active window, so without this the key presses would do
    // nothing.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    SourceFiles files;
    window->openAnswers.push_back(utf8Paths({files.writeBmp("a.bmp", patternBitmap(8, 8, 24))}));
    QTest::keyClick(window.get(), Qt::Key_A, Qt::AltModifier);
    // A button's shortcut clicks it through a short animation, after keyClick has returned; hence
    // the waiting comparison here and after the later keys.
    QTRY_COMPARE(window->form().entries().count(), size_t{1});

    // A label takes no focus itself: its accelerator passes the focus to its buddy, the list.
    QTest::keyClick(window.get(), Qt::Key_L, Qt::AltModifier);
    QTRY_COMPARE(QApplication::focusWidget(), window->DataList());
    // No save answer is queued, so the dialog is cancelled and only its appearance is recorded;
    // the entry stays for Alt+D to delete.
    QTest::keyClick(window.get(), Qt::Key_E, Qt::AltModifier);  // Create, cancelled
    QTRY_COMPARE(window->saveShown.size(), size_t{1});
    QTest::keyClick(window.get(), Qt::Key_D, Qt::AltModifier);
    QTRY_VERIFY(window->form().entries().empty());
    QTest::keyClick(window.get(), Qt::Key_X, Qt::AltModifier);
    QTRY_VERIFY(!window->isVisible());
}

void WindowTest::popupMenuItems() {
    const auto window = makeShownWindow();
    const QList<QAction*> items = window->PM1()->actions();
    QCOMPARE(items.size(), 5);
    QCOMPARE(items[0], window->Save_Image());
    QCOMPARE(items[3], window->N1());
    QVERIFY(window->N1()->isSeparator());
    QCOMPARE(items[4], window->Change_Depth()->menuAction());
    QCOMPARE(window->Save_Image()->text(), QStringLiteral("イメージを保存..."));
    QCOMPARE(window->Save_Mask()->text(), QStringLiteral("マスク画像を保存..."));
    QCOMPARE(window->Save_ImageMask()->text(), QStringLiteral("イメージ+マスク画像を保存..."));
    // A property that is not set reads as 0 through toInt, so a missing Tag fails these
    // comparisons as well.
    QCOMPARE(window->Save_Image()->property("Tag").toInt(), 1);
    QCOMPARE(window->Save_Mask()->property("Tag").toInt(), 2);
    QCOMPARE(window->Save_ImageMask()->property("Tag").toInt(), 4);
    QCOMPARE(window->Change_Depth()->title(), QStringLiteral("カラービットの変更"));
    QAction* const depths[] = {window->depthItem(DepthItem::D_32bit),
                               window->depthItem(DepthItem::D_8bit),
                               window->depthItem(DepthItem::D_4bit)};
    // Comparing the whole lists checks the order and also that the submenu holds nothing else.
    QCOMPARE(window->Change_Depth()->actions(),
             QList<QAction*>(std::begin(depths), std::end(depths)));
    QCOMPARE(depths[0]->text(), QStringLiteral("32bit"));
    QCOMPARE(depths[1]->text(), QStringLiteral("8bit (256色)"));
    QCOMPARE(depths[2]->text(), QStringLiteral("4bit (16色)"));
    QVERIFY(depths[0]->isChecked());
    // In an exclusive group, checking one depth unchecks the others, so the menu never shows two
    // depths at once.
    QVERIFY(depths[0]->actionGroup()->isExclusive());
}

void WindowTest::firstShow() {
    const auto window = makeShownWindow();
    QCOMPARE(window->form().Tag(), 1);
    QCOMPARE(window->DataList()->model()->rowCount(), 0);
    QVERIFY(window->Image1()->pixmap().isNull());
    for (QLabel* label :
         {window->Width_lbl(), window->Height_lbl(), window->Color_lbl(), window->Mask_lbl()}) {
        QVERIFY(label->text().isEmpty());
    }
    // Disabling the group also disables its children, among them CB1, yet the checked mode button
    // keeps its check.
    QVERIFY(!window->GB03()->isEnabled());
    QVERIFY(window->modeButton(0)->isChecked());
    QCOMPARE(window->CB1()->currentText(), QStringLiteral("左上"));
    QVERIFY(!window->CB1()->isEnabled());
    QCOMPARE(window->CCB1()->selectedColour(), kTeal);
    QCOMPARE(window->CCB1()->currentText(), QStringLiteral("Teal"));
    // The colour box is no child of GB03, so it does not follow the group and has to be disabled
    // by itself.
    QVERIFY(!window->CCB1()->isEnabled());
    for (QPushButton* button : {window->Create_Btn(), window->Clear_Btn(), window->Del_Btn()}) {
        QVERIFY(!button->isEnabled());
    }
    // The arrows are enabled even with an empty list, unlike Delete, which waits for an entry.
    for (QPushButton* button :
         {window->Add_Btn(), window->Up_Btn(), window->Down_Btn(), window->Exit_Btn()}) {
        QVERIFY(button->isEnabled());
    }
    QVERIFY(window->errors.empty());
}

void WindowTest::showsBitmapEntry() {
    const auto window = makeShownWindow();
    SourceFiles files;
    const Bitmap image = patternBitmap(16, 16, 8);
    addFiles(*window, {files.writeStackedBmp("s.bmp", image, halfMask(16, 16))});
    QCOMPARE(window->DataList()->itemIndex(), 0);
    QCOMPARE(window->Width_lbl()->text(), QStringLiteral("16"));
    // The stacked file is 32 lines high, image above mask; a height of 16 shows that the entry was
    // split and only the image half is counted.
    QCOMPARE(window->Height_lbl()->text(), QStringLiteral("16"));
    QCOMPARE(window->Color_lbl()->text(), QStringLiteral("8"));
    QCOMPARE(window->Mask_lbl()->text(), QStringLiteral("Yes"));
    QVERIFY(window->GB03()->isEnabled());
    QVERIFY(window->modeButton(tmMask)->isChecked());
    QVERIFY(window->modeButton(tmMask)->isEnabled());
    QVERIFY(!window->modeButton(tmAlpha)->isEnabled());  // 8 bits take no alpha mask
    QVERIFY(window->Create_Btn()->isEnabled());

    // The preview fills the square, opaque, the mask not applied.
    const QImage preview = window->Image1()->pixmap().toImage();
    QCOMPARE(preview.size(), QSize(128, 128));
    const Colour topLeft = image.pixelColour(0, 0);
    // qRgb gives an alpha of 255, so each comparison checks opacity along with the colour.
    QCOMPARE(preview.pixel(0, 0), qRgb(redOf(topLeft), greenOf(topLeft), blueOf(topLeft)));
    const Colour bottomRight = image.pixelColour(15, 15);
    // Stretched from 16 to 128, each source pixel covers 8 by 8, so (127, 127) shows source pixel
    // (15, 15).
    QCOMPARE(preview.pixel(127, 127),
             qRgb(redOf(bottomRight), greenOf(bottomRight), blueOf(bottomRight)));
}

void WindowTest::showsPngEntry() {
    const auto window = makeShownWindow();
    SourceFiles files;
    addFiles(*window, {files.writePng("p.png", 40, 30)});
    QCOMPARE(window->errors, std::vector<std::string>{});
    QCOMPARE(window->Width_lbl()->text(), QStringLiteral("40"));
    QCOMPARE(window->Color_lbl()->text(), QStringLiteral("32"));
    QVERIFY(window->modeButton(tmOriginal)->isChecked());
    // The loop relies on the mode values from tmCorner to tmAlpha being consecutive, with
    // tmOriginal outside that range.
    for (int tag = tmCorner; tag <= tmAlpha; ++tag) {
        QVERIFY(!window->modeButton(tag)->isEnabled());
    }
    // Drawn with its own transparency: the right half of the image is clear.
    const QImage preview = window->Image1()->pixmap().toImage();
    QCOMPARE(preview.size(), QSize(128, 128));
    // At 40 pixels scaled to 128, x 10 falls in source column 3, in the red half, and x 120 in
    // column 37, in the clear half. Both samples keep well away from the edge at x 64, where
    // scaling may blend the two.
    QCOMPARE(qAlpha(preview.pixel(10, 64)), 255);
    QCOMPARE(qAlpha(preview.pixel(120, 64)), 0);
}

void WindowTest::controlsReachTheSelectedEntry() {
    const auto window = makeShownWindow();
    SourceFiles files;
    addFiles(*window, files.writeLetterBmps(2));
    clickLine(*window, 1);
    // The widths 11 and 12 identify the entries, so this label tells which one is shown.
    QCOMPARE(window->Width_lbl()->text(), QStringLiteral("12"));
    // This refers into the entry list, so it is read only before Down_Btn reorders the entries
    // below.
    const TDataStruct& entry = GetData(window->form().entries(), 1);

    QTest::keyClick(window->CB1(), Qt::Key_Down);
    QCOMPARE(window->CB1()->currentText(), QStringLiteral("左下"));
    QCOMPARE(entry.Corner, int16_t{1});
    clickRadio(window->modeButton(tmColor));
    QCOMPARE(entry.TransMode, int16_t{tmColor});
    QVERIFY(window->CCB1()->isEnabled());
    QVERIFY(!window->CB1()->isEnabled());
    QTest::keyClick(window->CCB1(), Qt::Key_Down);  // from Teal to Gray
    QCOMPARE(window->CCB1()->currentText(), QStringLiteral("Gray"));
    QCOMPARE(entry.TransColor, Colour{0x808080});
    clickRadio(window->modeButton(tmOriginal));
    QCOMPARE(entry.TransMode, int16_t{tmOriginal});
    QVERIFY(!window->CCB1()->isEnabled());

    // Going back to the first entry shows that the changes belonged to the second alone: the first
    // still has its corner mode and Teal.
    QTest::keyClick(window->DataList(), Qt::Key_Up);
    QCOMPARE(window->form().selected(), 0);
    QCOMPARE(window->Width_lbl()->text(), QStringLiteral("11"));
    QVERIFY(window->modeButton(tmCorner)->isChecked());
    QCOMPARE(window->CCB1()->currentText(), QStringLiteral("Teal"));

    QTest::mouseClick(window->Down_Btn(), Qt::LeftButton);
    QCOMPARE(entryNames(*window), (QStringList{"b.bmp", "a.bmp"}));
    QCOMPARE(window->DataList()->itemIndex(), 1);
}

void WindowTest::popupMenuState() {
    const auto window = makeShownWindow();
    SourceFiles files;
    addFiles(*window, {files.writePng("p.png", 16, 16)});
    // The platform's context menu request opens the menu, whose state the form gives as it
    // opens.
    QWidget* viewport = window->DataList()->viewport();
    const QPoint pos = lineCentre(*window, 0);
    // The event carries the point twice: in the viewport's coordinates, to find the line, and in
    // the screen's, to place the menu.
    QContextMenuEvent request(QContextMenuEvent::Mouse, pos, viewport->mapToGlobal(pos));
    QApplication::sendEvent(viewport, &request);
    QTRY_VERIFY(window->PM1()->isVisible());
    QVERIFY(window->Save_Image()->isEnabled());
    QVERIFY(!window->Save_Mask()->isEnabled());
    QVERIFY(window->Change_Depth()->menuAction()->isEnabled());
    window->PM1()->hide();
    // Triggering the action needs no open menu; it acts on the selected entry, which adding the
    // file has already selected.
    window->depthItem(DepthItem::D_8bit)->trigger();
    QCOMPARE(GetData(window->form().entries(), 0).ColorBits, uint8_t{8});
    QCOMPARE(window->Color_lbl()->text(), QStringLiteral("8"));
    QVERIFY(window->depthItem(DepthItem::D_8bit)->isChecked());
}

void WindowTest::createThroughTheButton() {
    const auto window = makeShownWindow();
    SourceFiles files;
    addFiles(*window, {files.writeBmp("a.bmp", patternBitmap(16, 16, 24))});
    const QString icon = files.path("out.ico");
    window->saveAnswers.push_back(icon.toStdString());
    QTest::mouseClick(window->Create_Btn(), Qt::LeftButton);
    QCOMPARE(window->saveShown.size(), size_t{1});
    QVERIFY(QFile::exists(icon));

    // The folder does not exist, so writing fails after the dialog was answered. The failure must
    // be reported once and must also enable the window again.
    window->saveAnswers.push_back(files.path("missing-folder/out.ico").toStdString());
    QTest::mouseClick(window->Create_Btn(), Qt::LeftButton);
    QCOMPARE(window->errors.size(), size_t{1});
    QVERIFY(window->isEnabled());
}

void WindowTest::frozenWhileTheIconIsWritten() {
    const auto window = makeShownWindow();
    SourceFiles files;
    const QString source = files.writeBmp("a.bmp", patternBitmap(16, 16, 8));
    // The same file given twice makes two entries; duplicates are not merged.
    addFiles(*window, {source, source});
    window->saveAnswers.push_back(files.path("out.ico").toStdString());
    // Runs inside the writer's event processing.
    bool probed = false;
    // A zero timer fires only when events are processed. Started just before the click on Create,
    // it runs while the icon is being written, when the window has to ignore clicks and refuse to
    // close.
    QTimer::singleShot(0, window.get(), [&] {
        probed = true;
        QVERIFY(!window->isEnabled());
        QVERIFY(!window->DataList()->isEnabled());
        QTest::mouseClick(window->Clear_Btn(), Qt::LeftButton);
        QVERIFY(!window->close());
    });
    QTest::mouseClick(window->Create_Btn(), Qt::LeftButton);
    // Without this check a writer that processed no events would pass unnoticed, since none of the
    // checks in the timer would have run.
    QVERIFY(probed);
    // Both entries are still there, so the click on Clear during the writing had no effect.
    QCOMPARE(window->form().entries().count(), size_t{2});
    QVERIFY(window->isEnabled());
    QVERIFY(window->isVisible());
    QVERIFY(QFile::exists(files.path("out.ico")));
}

void WindowTest::errorBoxLook() {
    // The box is only built, never shown, so no modal dialog holds up the test.
    const auto box = makeErrorBox(QStringLiteral("問題."), nullptr);
    QCOMPARE(box->icon(), QMessageBox::Critical);
    QCOMPARE(box->windowTitle(), QStringLiteral("Kestrova"));
    QCOMPARE(box->text(), QStringLiteral("問題."));
    QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
}

QTEST_MAIN(WindowTest)
#include "window_test.moc"
