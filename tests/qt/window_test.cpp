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

#include "../support/window_description.h"
#include "qt/colour_box.h"
#include "qt/corner_radio_button.h"
#include "qt/entry_list_view.h"
#include "qt/error_box.h"
#include "qt_test_support.h"

using namespace kestrova;
using namespace kestrova::test;

namespace {

// Clicks a radio button on its indicator, as the user does; its middle may lie past its caption.
void clickRadio(QRadioButton* button) {
    // The indicator sits at the left edge, so x is fixed while y follows the button's height.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

}  // namespace

// Tests that need a window or source files make their own, so no entry, queued answer or recorded
// error passes from one test to the next. Expected positions and captions come from the
// description tables, which keeps the layout's numbers out of the tests.
class WindowTest : public QObject {
    Q_OBJECT

  private slots:
    void windowFrame();
    // Supplies the rows for controls(); Qt Test pairs the two by the _data suffix and runs
    // controls() once for each row.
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
    void groupFramesRunAboveTheirControls();
    void valueLabelsShowEveryDigit();
};

void WindowTest::windowFrame() {
    const auto window = makeShownWindow();
    QCOMPARE(window->windowTitle(), QStringLiteral("Kestrova"));
    // Kestrova's own icon, every size it was compiled with.
    const QList<QSize> iconSizes = window->windowIcon().availableSizes();
    // Each of these sizes has to be present; further sizes in the icon do no harm.
    for (const int side : {16, 24, 32, 48, 256}) {
        QVERIFY2(iconSizes.contains(QSize(side, side)), qPrintable(QString::number(side)));
    }
    const QSize client(description::kClientWidth, description::kClientHeight);
    QCOMPARE(window->size(), client);
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(window->minimumSize(), client);
    QCOMPARE(window->maximumSize(), client);
    const Qt::WindowFlags flags = window->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Centred on the screen when first shown (this platform draws no frame).
    const QPoint offset =
        window->frameGeometry().center() - window->screen()->availableGeometry().center();
    // Centres are rounded to whole pixels, so one pixel off, counted over both axes together,
    // still passes.
    QVERIFY2(offset.manhattanLength() <= 1,
             qPrintable(QStringLiteral("%1, %2").arg(offset.x()).arg(offset.y())));
    // QFontInfo describes the font that was actually matched, so this fails on a machine without
    // IPAPGothic even if the window asks for it by name.
    const QFontInfo font(window->font());
    QCOMPARE(font.family(), QStringLiteral("IPAPGothic"));
    QCOMPARE(window->font().pixelSize(), description::kFontPixelHeight);
    QCOMPARE(window->DataList()->font().pixelSize(), description::kFontPixelHeight);
}

// Each row is named after its control, so a failure names the control at fault.
void WindowTest::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");

    for (const description::Control& row : description::kControls) {
        if (row.width == 0) {
            continue;  // a label sized to its caption, checked with the value labels
        }
        // A null parent becomes an empty name, which controls() takes to mean the window itself.
        QTest::newRow(row.name) << QString::fromLatin1(row.name)
                                << QString::fromLatin1(row.parent != nullptr ? row.parent : "")
                                << QRect(row.left, row.top, row.width, row.height)
                                << QString::fromUtf8(row.caption);
    }
}

void WindowTest::controls() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);

    const auto window = makeShownWindow();
    auto* control = window->findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    QCOMPARE(control->parentWidget()->objectName(), parent);
    // An empty name would match the name of any unnamed parent, so the pointer is compared as
    // well. Such rows also need the window itself to have no object name.
    if (parent.isEmpty()) {
        QCOMPARE(control->parentWidget(), window.get());
    }
    QCOMPARE(control->geometry(), geometry);
    // The casts pick the property that holds the caption: text for buttons and labels, title for
    // group boxes. Other kinds, such as combo boxes, get no caption check, and neither does a
    // label whose row has an empty caption.
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        QCOMPARE(button->text(), caption);
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        QCOMPARE(group->title(), caption);
    } else if (auto* label = qobject_cast<QLabel*>(control); label && !caption.isEmpty()) {
        QCOMPARE(label->text(), caption);
    }
}

// Covers what controls() leaves out: alignment, colours, list items, and the labels without a
// width in the table, for which the position is compared but not the size.
void WindowTest::valueLabelsAndArrows() {
    const auto window = makeShownWindow();
    for (QLabel* label :
         {window->Width_lbl(), window->Height_lbl(), window->Color_lbl(), window->Mask_lbl()}) {
        QVERIFY(label->alignment().testFlag(Qt::AlignRight));
        // The classic active title bar colour of the fixed system colour table.
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    }
    for (int i = 1; i <= 4; ++i) {
        const description::Control& row = description::control("Label" + std::to_string(i));
        const auto* label = window->findChild<QLabel*>(QString::fromLatin1(row.name));
        QCOMPARE(label->text(), QString::fromUtf8(row.caption));
        QCOMPARE(label->pos(), QPoint(row.left, row.top));
    }
    for (QPushButton* arrow : {window->Up_Btn(), window->Down_Btn()}) {
        QVERIFY(arrow->font().bold());
        // The Active group is named because a palette keeps separate colours for active, inactive
        // and disabled widgets.
        QCOMPARE(arrow->palette().color(QPalette::Active, QPalette::ButtonText), QColor(Qt::red));
    }
    // Comparing the count first keeps the loop's index inside kCornerItems, as a failed compare
    // leaves the test.
    QCOMPARE(window->CB1()->count(), static_cast<int>(std::size(description::kCornerItems)));
    for (int i = 0; i < window->CB1()->count(); ++i) {
        QCOMPARE(window->CB1()->itemText(i), QString::fromUtf8(description::kCornerItems[i]));
    }
    // A label's mnemonic gives the focus to its buddy, so this ties the label's shortcut to the
    // list.
    QCOMPARE(window->Label5()->buddy(), window->DataList());
    // The colour box lies over the group but is not its child.
    QVERIFY(!window->GB03()->isAncestorOf(window->CCB1()));
    // The two rectangles can be compared directly only while both widgets have the same parent.
    QVERIFY(window->GB03()->geometry().contains(window->CCB1()->geometry()));
    QCOMPARE(window->Timer1()->interval(), 50);
    QVERIFY(!window->Timer1()->isActive());
}

// Follows Qt's focus chain from the list and stops at each widget that focusSequence() names.
// Widgets it does not name are passed over, so extra helpers in the chain do not matter, but two
// swapped controls do.
void WindowTest::tabOrder() {
    const auto window = makeShownWindow();
    QList<QWidget*> expected;
    for (const std::string& name : description::focusSequence()) {
        expected.push_back(window->findChild<QWidget*>(QString::fromStdString(name)));
        QVERIFY2(expected.back() != nullptr, name.c_str());
    }
    // The sequence is taken to begin with the list, so the loop compares from index 1 on.
    QWidget* widget = window->DataList();
    for (qsizetype i = 1; i < expected.size(); ++i) {
        // The focus chain is a ring that also passes through the window. Reaching the window means
        // that no expected control follows, and the compare then fails instead of the walk going
        // round to the start again.
        do {
            widget = widget->nextInFocusChain();
        } while (!expected.contains(widget) && widget != window.get());
        QCOMPARE(widget, expected[i]);
    }
}

// The order matters: Alt+A adds the entry that Alt+E and Alt+D act on, and Alt+X closes the
// window, so it comes last.
void WindowTest::accelerators() {
    const auto window = makeShownWindow();
    window->activateWindow();
    // Qt matches shortcuts against the active window, so keys sent earlier could go unheeded.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    SourceFiles files;
    window->openAnswers.push_back(utf8Paths({files.writeBmp("a.bmp", patternBitmap(8, 8, 24))}));
    QTest::keyClick(window.get(), Qt::Key_A, Qt::AltModifier);
    QTRY_COMPARE(window->form().entries().count(), size_t{1});

    QTest::keyClick(window.get(), Qt::Key_L, Qt::AltModifier);
    QTRY_COMPARE(QApplication::focusWidget(), window->DataList());
    // With no answer in the save queue the dialog counts as cancelled, yet saveShown still records
    // that it was asked for.
    QTest::keyClick(window.get(), Qt::Key_E, Qt::AltModifier);  // Create, cancelled
    QTRY_COMPARE(window->saveShown.size(), size_t{1});
    QTest::keyClick(window.get(), Qt::Key_D, Qt::AltModifier);
    QTRY_VERIFY(window->form().entries().empty());
    QTest::keyClick(window.get(), Qt::Key_X, Qt::AltModifier);
    QTRY_VERIFY(!window->isVisible());
}

void WindowTest::popupMenuItems() {
    const auto window = makeShownWindow();
    QList<QAction*> items;
    QList<QAction*> depthItems;
    for (const description::MenuItem& row : description::kMenuItems) {
        const QString name = QString::fromLatin1(row.name);
        // The submenu is a menu of that name; the items are actions.
        auto* submenu = window->PM1()->findChild<QMenu*>(name);
        // The parent menu lists a submenu by its menuAction, so that action stands for the submenu
        // in the comparisons below.
        QAction* action =
            submenu != nullptr ? submenu->menuAction() : window->PM1()->findChild<QAction*>(name);
        QVERIFY2(action != nullptr, row.name);
        // An empty caption in the table marks a separator; the caption pointer itself must not be
        // null.
        QCOMPARE(action->isSeparator(), *row.caption == '\0');
        QCOMPARE(submenu != nullptr ? submenu->title() : action->text(),
                 QString::fromUtf8(row.caption));
        // A negative tag means that the row has none to compare.
        if (row.tag >= 0) {
            QCOMPARE(action->property("Tag").toInt(), row.tag);
        }
        (row.inSubmenu ? depthItems : items).push_back(action);
    }
    // Whole lists are compared, so an extra, missing or misplaced action fails. The order of the
    // table's rows is the order expected in the menu.
    QCOMPARE(window->PM1()->actions(), items);
    QCOMPARE(items[0], window->Save_Image());
    QCOMPARE(items[3], window->N1());
    QCOMPARE(items[4], window->Change_Depth()->menuAction());
    QAction* const depths[] = {window->depthItem(DepthItem::D_32bit),
                               window->depthItem(DepthItem::D_8bit),
                               window->depthItem(DepthItem::D_4bit)};
    QCOMPARE(window->Change_Depth()->actions(), depthItems);
    QCOMPARE(depthItems, QList<QAction*>(std::begin(depths), std::end(depths)));
    QVERIFY(depths[0]->isChecked());
    // An exclusive group unchecks the old depth when another of its items is picked.
    QVERIFY(depths[0]->actionGroup()->isExclusive());
}

// Without an entry the labels are blank, and the transparency controls and the Create, Clear and
// Del buttons are off. Up and Down stay enabled although there is nothing to move.
void WindowTest::firstShow() {
    const auto window = makeShownWindow();
    QCOMPARE(window->form().Tag(), 1);
    QCOMPARE(window->DataList()->model()->rowCount(), 0);
    QVERIFY(window->Image1()->pixmap().isNull());
    for (QLabel* label :
         {window->Width_lbl(), window->Height_lbl(), window->Color_lbl(), window->Mask_lbl()}) {
        QVERIFY(label->text().isEmpty());
    }
    QVERIFY(!window->GB03()->isEnabled());
    QVERIFY(window->modeButton(0)->isChecked());
    QCOMPARE(window->CB1()->currentText(), QStringLiteral("左上"));
    QVERIFY(!window->CB1()->isEnabled());
    QCOMPARE(window->CCB1()->selectedColour(), kTeal);
    QCOMPARE(window->CCB1()->currentText(), QStringLiteral("Teal"));
    QVERIFY(!window->CCB1()->isEnabled());
    // The disabled box draws its teal swatch, not a greyed one.
    const QImage box = window->CCB1()->grab().toImage();
    // Only exact teal counts, so a greyed or blended swatch adds nothing to the sum.
    int teal = 0;
    for (int y = 0; y < box.height(); ++y) {
        for (int x = 0; x < box.width(); ++x) {
            teal += box.pixelColor(x, y) == QColor(0, 128, 128) ? 1 : 0;
        }
    }
    // The bound is the area of a 14 by 10 swatch, 140 pixels; a larger one passes too.
    QVERIFY2(teal >= 14 * 10, qPrintable(QString::number(teal)));
    for (QPushButton* button : {window->Create_Btn(), window->Clear_Btn(), window->Del_Btn()}) {
        QVERIFY(!button->isEnabled());
    }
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
    // The file itself is 16 x 32, the mask below the image, yet the window has to report 16 x 16.
    addFiles(*window, {files.writeStackedBmp("s.bmp", image, halfMask(16, 16))});
    // No line has been clicked: adding the file selects its entry.
    QCOMPARE(window->DataList()->itemIndex(), 0);
    QCOMPARE(window->Width_lbl()->text(), QStringLiteral("16"));
    QCOMPARE(window->Height_lbl()->text(), QStringLiteral("16"));
    QCOMPARE(window->Color_lbl()->text(), QStringLiteral("8"));
    QCOMPARE(window->Mask_lbl()->text(), QStringLiteral("Yes"));
    QVERIFY(window->GB03()->isEnabled());
    // The mode was not chosen here either; the entry comes up in mask mode because its file
    // brought a mask.
    QVERIFY(window->modeButton(tmMask)->isChecked());
    QVERIFY(window->modeButton(tmMask)->isEnabled());
    QVERIFY(!window->modeButton(tmAlpha)->isEnabled());  // 8 bits take no alpha mask
    QVERIFY(window->Create_Btn()->isEnabled());

    // The preview fills the square, opaque, the mask not applied.
    const QImage preview = window->Image1()->pixmap().toImage();
    QCOMPARE(preview.size(), QSize(128, 128));
    const Colour topLeft = image.pixelColour(0, 0);
    // qRgb() sets alpha to 255, so equality also shows that this pixel is opaque.
    QCOMPARE(preview.pixel(0, 0), qRgb(redOf(topLeft), greenOf(topLeft), blueOf(topLeft)));
    // The preview has 128 / 16 = 8 pixels for each source pixel, so 127 / 8 = 15 leads back to the
    // last source pixel.
    const Colour bottomRight = image.pixelColour(15, 15);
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
    // A PNG entry brings its own transparency, so the button of each tag in this range has to be
    // off.
    for (int tag = tmCorner; tag <= tmAlpha; ++tag) {
        QVERIFY(!window->modeButton(tag)->isEnabled());
    }
    // Drawn with its own transparency: the panel shows through the clear right half.
    const QImage preview = window->Image1()->pixmap().toImage();
    QCOMPARE(preview.size(), QSize(128, 128));
    // Across the width 128 preview pixels stand for 40 source pixels. Column 10 comes from source
    // column 3, in the red half, and column 120 from column 37, in the clear half that begins at
    // 20.
    QCOMPARE(preview.pixel(10, 64), qRgb(200, 40, 40));
    const QColor panel = window->Image1()->palette().color(QPalette::Window);
    QCOMPARE(preview.pixel(120, 64), panel.rgb());
}

// Works on the second of two entries, then returns to the first to show that the changes reached
// the selected entry alone.
void WindowTest::controlsReachTheSelectedEntry() {
    const auto window = makeShownWindow();
    SourceFiles files;
    addFiles(*window, files.writeLetterBmps(2));
    clickLine(*window, 1);
    // The second file is 11 + 1 = 12 pixels wide, so the label shows which line the click
    // selected.
    QCOMPARE(window->Width_lbl()->text(), QStringLiteral("12"));
    // The checks read through this reference after each event, so it has to refer to the stored
    // entry and not to a copy. It is not used once the Down button has reordered the list.
    const TDataStruct& entry = GetData(window->form().entries(), 1);

    QTest::keyClick(window->CB1(), Qt::Key_Down);
    QCOMPARE(window->CB1()->currentText(), QStringLiteral("左下"));
    // Corner holds the index in the corner list, so one step down from the first item gives 1.
    QCOMPARE(entry.Corner, int16_t{1});
    clickRadio(window->modeButton(tmColor));
    QCOMPARE(entry.TransMode, int16_t{tmColor});
    // Colour mode swaps the two boxes: the colour box becomes usable and the corner box does not.
    QVERIFY(window->CCB1()->isEnabled());
    QVERIFY(!window->CB1()->isEnabled());
    QTest::keyClick(window->CCB1(), Qt::Key_Down);  // from Teal to Gray
    QCOMPARE(window->CCB1()->currentText(), QStringLiteral("Gray"));
    // All three channels are 0x80, so this value reads the same in either byte order.
    QCOMPARE(entry.TransColor, Colour{0x808080});
    clickRadio(window->modeButton(tmOriginal));
    QCOMPARE(entry.TransMode, int16_t{tmOriginal});
    QVERIFY(!window->CCB1()->isEnabled());

    QTest::keyClick(window->DataList(), Qt::Key_Up);
    QCOMPARE(window->form().selected(), 0);
    QCOMPARE(window->Width_lbl()->text(), QStringLiteral("11"));
    // The first entry still has corner mode and teal, untouched by the edits above.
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
    // The request carries the same point twice, in viewport and in screen coordinates; a popup
    // menu is placed by the latter.
    QContextMenuEvent request(QContextMenuEvent::Mouse, pos, viewport->mapToGlobal(pos));
    QApplication::sendEvent(viewport, &request);
    QTRY_VERIFY(window->PM1()->isVisible());
    QVERIFY(window->Save_Image()->isEnabled());
    QVERIFY(!window->Save_Mask()->isEnabled());
    QVERIFY(window->Change_Depth()->menuAction()->isEnabled());
    window->PM1()->hide();
    // An action can be triggered without its menu being open, so the depth change is tested apart
    // from the menu's display.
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

    // The folder does not exist, so the icon cannot be written, and this second attempt has to end
    // in exactly one error.
    window->saveAnswers.push_back(files.path("missing-folder/out.ico").toStdString());
    QTest::mouseClick(window->Create_Btn(), Qt::LeftButton);
    QCOMPARE(window->errors.size(), size_t{1});
    // The window is disabled during a write, as frozenWhileTheIconIsWritten() checks, so a failed
    // write must enable it again too.
    QVERIFY(window->isEnabled());
}

void WindowTest::frozenWhileTheIconIsWritten() {
    const auto window = makeShownWindow();
    SourceFiles files;
    const QString source = files.writeBmp("a.bmp", patternBitmap(16, 16, 8));
    // The same path twice makes two entries, since duplicates are not merged; the count after the
    // write relies on that.
    addFiles(*window, {source, source});
    window->saveAnswers.push_back(files.path("out.ico").toStdString());
    // Runs inside the writer's event processing.
    bool probed = false;
    // A zero timer waits for the next event processing, so it is started as late as possible, just
    // before the click whose write has to fire it.
    QTimer::singleShot(0, window.get(), [&] {
        // Set before the checks, because a failing QVERIFY leaves only this lambda and the test
        // function goes on.
        probed = true;
        QVERIFY(!window->isEnabled());
        QVERIFY(!window->DataList()->isEnabled());
        // Disabling a window disables its children, so this click must do nothing; the entry count
        // after the write confirms it.
        QTest::mouseClick(window->Clear_Btn(), Qt::LeftButton);
        // close() returns false when the window refuses the close event, which it has to do during
        // the write.
        QVERIFY(!window->close());
    });
    QTest::mouseClick(window->Create_Btn(), Qt::LeftButton);
    // If no events were processed during the write, the checks in the lambda would be skipped
    // without a word; this catches that.
    QVERIFY(probed);
    QCOMPARE(window->form().entries().count(), size_t{2});
    QVERIFY(window->isEnabled());
    QVERIFY(window->isVisible());
    QVERIFY(QFile::exists(files.path("out.ico")));
}

void WindowTest::errorBoxLook() {
    // The box's properties are read without running it, so nothing waits for a button to be
    // pressed.
    const auto box = makeErrorBox(QStringLiteral("問題."), nullptr);
    QCOMPARE(box->icon(), QMessageBox::Critical);
    QCOMPARE(box->windowTitle(), QStringLiteral("Kestrova"));
    QCOMPARE(box->text(), QStringLiteral("問題."));
    QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
}

// Each group's frame line runs through its caption's middle, above every control the layout
// places in the group, as on Windows: drawn, in the pixels of the box.
void WindowTest::groupFramesRunAboveTheirControls() {
    const auto window = makeShownWindow();
    for (const char* name : {"GB01", "GB02", "GB03"}) {
        auto* group = window->findChild<QGroupBox*>(QString::fromLatin1(name));
        QVERIFY(group != nullptr);
        // Rows of this image are later compared with widget coordinates, which relies on a device
        // pixel ratio of 1.
        const QImage pixels = group->grab().toImage();
        // The frame's top line in a column right of the caption and left of every control: the
        // first row from the top that differs from the box's background there.
        const int column = group->width() - 3;
        // Row 1 has to lie above the frame line. Were a line one pixel thick drawn there, row 0
        // would differ from it and `line` would stay 0, which the check below rejects.
        const QColor background = pixels.pixelColor(column, 1);
        int line = 0;
        // In a column without a line the loop ends at the image's height, which is then too large
        // for the check against the caption's height.
        while (line < pixels.height() && pixels.pixelColor(column, line) == background) {
            ++line;
        }
        const QFontMetrics metrics(group->font());
        QVERIFY2(line > 0 && line < metrics.height(),
                 qPrintable(QStringLiteral("%1: line at %2").arg(name).arg(line)));
        // Only direct children have a y measured from the group's own top; that of a deeper widget
        // could not be compared with the line.
        for (const QWidget* child : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // With the line at row 6 a child has to start at row 8 or lower, which leaves one more
            // row free.
            QVERIFY2(child->y() > line + 1, qPrintable(child->objectName()));
        }
    }
}

// A number too wide for its label's 30 pixels grows the label to the left, its right edge kept;
// the largest side, 65535, is shown whole.
void WindowTest::valueLabelsShowEveryDigit() {
    const auto window = makeShownWindow();
    SourceFiles files;
    // One pixel across at 1 bit keeps the tall file small: a BMP row is padded to 4 bytes, so
    // 65535 rows take about 256 KB.
    addFiles(*window, {files.writeBmp("tall.bmp", patternBitmap(1, 65535, 1)),
                       files.writeBmp("small.bmp", patternBitmap(8, 8, 1))});
    clickLine(*window, 0);
    QLabel* height = window->Height_lbl();
    QCOMPARE(height->text(), QStringLiteral("65535"));
    const description::Control& row = description::control("Height_lbl");
    QVERIFY(height->width() >= height->fontMetrics().horizontalAdvance(height->text()));
    // QRect::right() is left + width - 1, hence the - 1 here: a label at 100 with a width of 30
    // ends at 129.
    QCOMPARE(height->geometry().right(), row.left + row.width - 1);
    QCOMPARE(height->y(), row.top);
    clickLine(*window, 1);
    // A short number has to bring back the table's geometry, so the width grown for one entry does
    // not stay for the next.
    QCOMPARE(height->geometry(), QRect(row.left, row.top, row.width, row.height));
}

QTEST_MAIN(WindowTest)
#include "window_test.moc"
