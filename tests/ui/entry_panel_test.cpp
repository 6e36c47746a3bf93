// The entry panel: what selecting an entry shows, the transparency controls, the colour box,
// and the popup menu's state and colour-depth commands.

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "imaging/bitmap_ops.h"
#include "ui/colour_box.h"
#include "ui/entry_list_view.h"
#include "ui_test_support.h"

using namespace kestrova;
using namespace kestrova::test;

namespace {

// A 1-bit black-and-white mask, white on the left half.
Bitmap halfMask(int32_t width, int32_t height) {
    // One bit per pixel, so each value is a palette index: 0 is black and 1 is white.
    Bitmap mask(width, height, 1);
    mask.setPalette({kBlack, kWhite});
    for (int32_t y = 0; y < height; ++y) {
        // Only the left half is written. For a width of 16 these are columns 0 to 7; with an odd
        // width the middle column belongs to the right half.
        for (int32_t x = 0; x < width / 2; ++x) {
            mask.setPixelValue(x, y, 1);
        }
    }
    return mask;
}

// Looks through the five mode buttons in order and returns the first one checked, or null if none
// is.
QRadioButton* checkedButton(TMain_Form& form) {
    for (QRadioButton* button : {form.RB1, form.RB2, form.RB3, form.RB4, form.RB5}) {
        if (button->isChecked()) {
            return button;
        }
    }
    return nullptr;
}

// Clicks a radio button on its indicator, as the user does; its middle may lie past its caption.
void clickRadio(QRadioButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Clicks line `row` of the list as the user does.
void clickLine(TMain_Form& form, int row) {
    // visualRect() is in viewport coordinates, so the click has to go to the viewport and not to
    // the list widget. The line must be scrolled into view for its centre to be hit.
    const QRect line = form.DataList->visualRect(form.DataList->model()->index(row, 0));
    QTest::mouseClick(form.DataList->viewport(), Qt::LeftButton, {}, line.center());
}

}  // namespace

// Each test builds its own form and compares two sides: what the controls show and what the
// entry's record holds, reached through GetData(). Some tests write to the record and call the
// handler directly, which produces states that the controls would not allow.
class EntryPanelTest : public QObject {
    Q_OBJECT

  private slots:
    void bitmapEntry_data();
    void bitmapEntry();
    void pngEntry();
    void maskModeWithoutMask();
    void storedValuesOutOfRange();
    void onlyUserSelectionUpdatesEntryPanel();
    void radioButtons_data();
    void radioButtons();
    void cornerAndListedColour();
    void colourFromDoubleClick();
    void doubleClickWhileListOpens();
    void customColourEntry();
    void popupWithoutSelection();
    void popupForBitmaps();
    void popupDepthItems_data();
    void popupDepthItems();
    void depthCommand();
    void rightClickKeepsSelection();
};

// Without a mask the default is RB1 at each depth listed. With one it depends on the depth: RB3 at
// 4 and 8 bits, RB4 at 24 and 32.
void EntryPanelTest::bitmapEntry_data() {
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("masked");
    QTest::addColumn<QString>("checked");  // the button of the loader's default mode
    QTest::newRow("4 bits") << 4 << false << "RB1";
    QTest::newRow("4 bits, mask") << 4 << true << "RB3";
    QTest::newRow("8 bits") << 8 << false << "RB1";
    QTest::newRow("8 bits, mask") << 8 << true << "RB3";
    QTest::newRow("16 bits") << 16 << false << "RB1";
    QTest::newRow("24 bits") << 24 << false << "RB1";
    QTest::newRow("24 bits, mask") << 24 << true << "RB4";
    QTest::newRow("32 bits") << 32 << false << "RB1";
    QTest::newRow("32 bits, mask") << 32 << true << "RB4";
}

void EntryPanelTest::bitmapEntry() {
    QFETCH(int, bits);
    QFETCH(bool, masked);
    QFETCH(QString, checked);

    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    const Bitmap image = patternBitmap(16, 16, bits);
    const QString file = masked ? files.writeStackedBmp("s.bmp", image, halfMask(16, 16))
                                : files.writeBmp("s.bmp", image);
    addFiles(*form, *dialogs, {file});

    QCOMPARE(form->DataList->itemIndex(), 0);
    QCOMPARE(form->Width_lbl->text(), QStringLiteral("16"));
    QCOMPARE(form->Height_lbl->text(), QStringLiteral("16"));
    QCOMPARE(form->Color_lbl->text(), QString::number(bits));
    QCOMPARE(form->Mask_lbl->text(), masked ? QStringLiteral("Yes") : QStringLiteral("No"));
    QCOMPARE(checkedButton(*form)->objectName(), checked);
    VERIFY_ENABLING(*form, 0);

    // The preview fills the square, opaque, the mask not applied.
    const QImage preview = form->Image1->pixmap().toImage();
    // Scaling 16 pixels to 128 makes each one a block of 8, so preview pixel (0, 0) shows image
    // pixel (0, 0) and (127, 127) shows (15, 15).
    QCOMPARE(preview.size(), QSize(128, 128));
    const Colour topLeft = image.pixelColour(0, 0);
    // The parts are passed one by one because Colour keeps red in its low byte, while qRgb() has
    // it higher up. qRgb() also sets alpha to 255, so the comparison checks opacity as well.
    QCOMPARE(preview.pixel(0, 0), qRgb(redOf(topLeft), greenOf(topLeft), blueOf(topLeft)));
    // This corner lies in the black half of the mask and the first one in the white half. Both
    // showing the image's own colours proves that the mask is not applied.
    const Colour bottomRight = image.pixelColour(15, 15);
    QCOMPARE(preview.pixel(127, 127),
             qRgb(redOf(bottomRight), greenOf(bottomRight), blueOf(bottomRight)));
}

void EntryPanelTest::pngEntry() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    addFiles(*form, *dialogs, {files.writePng("p.png", 40, 30)});
    // Comparing the whole list, not just its size, prints the messages if loading failed.
    QCOMPARE(dialogs->errors, QStringList{});
    QCOMPARE(form->Width_lbl->text(), QStringLiteral("40"));
    QCOMPARE(form->Height_lbl->text(), QStringLiteral("30"));
    QCOMPARE(form->Color_lbl->text(), QStringLiteral("32"));
    // The transparency of a PNG is not counted as a mask, although part of the image is clear.
    QCOMPARE(form->Mask_lbl->text(), QStringLiteral("No"));
    QVERIFY(form->RB5->isChecked());
    // RB5 uses neither a corner nor a colour, so both boxes are off.
    QVERIFY(!form->CB1->isEnabled());
    QVERIFY(!form->CCB1->isEnabled());
    VERIFY_ENABLING(*form, 0);
    // Drawn with its own transparency: the right half of the image is clear.
    const QImage preview = form->Image1->pixmap().toImage();
    QCOMPARE(preview.size(), QSize(128, 128));
    // The two points lie well inside the left and right halves of the 128-pixel square, away from
    // the boundary at 64, where scaling could blend the two.
    QCOMPARE(qAlpha(preview.pixel(10, 64)), 255);
    QCOMPARE(qAlpha(preview.pixel(120, 64)), 0);
}

void EntryPanelTest::maskModeWithoutMask() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    addFiles(*form, *dialogs, {files.writeBmp("a.bmp", patternBitmap(16, 16, 24))});
    // Written straight to the record, because RB3 is disabled for an entry without a mask and
    // could not be clicked.
    GetData(form->entries(), 0).TransMode = tmMask;
    form->DataListClick();
    // The stored mode is shown as it is, even though the user could not choose it for this entry.
    QVERIFY(form->RB3->isChecked());
    QVERIFY(!form->RB3->isEnabled());
    VERIFY_ENABLING(*form, 0);
}

void EntryPanelTest::storedValuesOutOfRange() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    addFiles(*form, *dialogs, {files.writeBmp("a.bmp", patternBitmap(16, 16, 24))});
    // RB1 is the default for this file. Checking another button first makes "left as it was"
    // different from a fallback to the default.
    form->RB2->setChecked(true);
    TDataStruct& entry = GetData(form->entries(), 0);
    // The buttons stand for modes 0 to 4, so 7 matches none of them.
    entry.TransMode = 7;
    // No item of the corner list has this index, so the box must end up without a selection, -1,
    // rather than on some valid corner.
    entry.Corner = 9;
    // A colour missing from the list is shown through the custom entry, which takes over the exact
    // value.
    entry.TransColor = 0x123456;
    form->DataListClick();
    QVERIFY(form->RB2->isChecked());  // left as it was
    QCOMPARE(form->CB1->currentIndex(), -1);
    QCOMPARE(form->CCB1->currentIndex(), ColourBox::kCustomIndex);
    QCOMPARE(form->CCB1->selectedColour(), Colour{0x123456});
    VERIFY_ENABLING(*form, 0);
}

void EntryPanelTest::onlyUserSelectionUpdatesEntryPanel() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    // The widths differ, 16 and 32, so the label tells which of the two entries the panel shows.
    addFiles(*form, *dialogs,
             {files.writeBmp("a.bmp", patternBitmap(16, 16, 24)),
              files.writeBmp("b.bmp", patternBitmap(32, 24, 24))});
    QCOMPARE(form->Width_lbl->text(), QStringLiteral("16"));
    form->DataList->setItemIndex(1);  // in code: no handler runs
    QCOMPARE(form->Width_lbl->text(), QStringLiteral("16"));
    // Back to the first line, so that the click on the second one is a change of selection.
    form->DataList->setItemIndex(0);
    clickLine(*form, 1);
    QCOMPARE(form->DataList->itemIndex(), 1);
    QCOMPARE(form->Width_lbl->text(), QStringLiteral("32"));
    // The arrow key must update the panel just as the mouse does.
    QTest::keyClick(form->DataList, Qt::Key_Up);
    QCOMPARE(form->DataList->itemIndex(), 0);
    QCOMPARE(form->Width_lbl->text(), QStringLiteral("16"));
    // A press below the last line keeps the selection.
    QTest::mouseClick(form->DataList->viewport(), Qt::LeftButton, {}, QPoint(20, 200));
    QCOMPARE(form->DataList->itemIndex(), 0);
}

// The stored mode is the button's number less one. RB1 alone enables the corner list and RB2 alone
// the colour box; the other three leave both off.
void EntryPanelTest::radioButtons_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("cornerList");
    QTest::addColumn<bool>("colourBox");
    QTest::newRow("RB1") << "RB1" << 0 << true << false;
    QTest::newRow("RB2") << "RB2" << 1 << false << true;
    QTest::newRow("RB3") << "RB3" << 2 << false << false;
    QTest::newRow("RB4") << "RB4" << 3 << false << false;
    QTest::newRow("RB5") << "RB5" << 4 << false << false;
}

void EntryPanelTest::radioButtons() {
    QFETCH(QString, button);
    QFETCH(int, mode);
    QFETCH(bool, cornerList);
    QFETCH(bool, colourBox);

    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    // The file needs a mask, since RB3 is disabled without one and a click on it would do nothing.
    addFiles(*form, *dialogs,
             {files.writeStackedBmp("s.bmp", patternBitmap(16, 16, 24), halfMask(16, 16))});
    // Start from the other end, so that every row changes something.
    clickRadio(mode == 1 ? form->RB1 : form->RB2);
    // The button is found by its object name, which the data rows use as well.
    clickRadio(form->findChild<QRadioButton*>(button));
    // The cast gives both sides the same type, as QCOMPARE requires.
    QCOMPARE(GetData(form->entries(), 0).TransMode, int16_t(mode));
    QCOMPARE(form->CB1->isEnabled(), cornerList);
    QCOMPARE(form->CCB1->isEnabled(), colourBox);
    VERIFY_ENABLING(*form, 0);
}

void EntryPanelTest::cornerAndListedColour() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    addFiles(*form, *dialogs, {files.writeBmp("a.bmp", patternBitmap(16, 16, 24))});
    // A key press counts as the user's choice, so the new corner reaches the record. A change made
    // in code would not store it, as the end of this test shows for the colour box.
    QTest::keyClick(form->CB1, Qt::Key_Down);
    QCOMPARE(form->CB1->currentText(), QStringLiteral("左下"));
    QCOMPARE(GetData(form->entries(), 0).Corner, int16_t{1});

    // The colour box is enabled in this mode only, and a disabled box would ignore the key.
    clickRadio(form->RB2);
    QTest::keyClick(form->CCB1, Qt::Key_Down);  // from Teal to Gray
    QCOMPARE(form->CCB1->currentText(), QStringLiteral("Gray"));
    QCOMPARE(GetData(form->entries(), 0).TransColor, Colour{0x808080});

    // Setting the colour box in code stores nothing.
    form->CCB1->setSelectedColour(kWhite);
    QCOMPARE(GetData(form->entries(), 0).TransColor, Colour{0x808080});
    VERIFY_ENABLING(*form, 0);
}

void EntryPanelTest::colourFromDoubleClick() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    // Two entries are needed to show below that the chosen colour belongs to one of them and not
    // to the form.
    addFiles(*form, *dialogs,
             {files.writeBmp("a.bmp", patternBitmap(16, 16, 24)),
              files.writeBmp("b.bmp", patternBitmap(16, 16, 24))});
    clickRadio(form->RB2);

    dialogs->colourAnswers.push_back(std::nullopt);
    QTest::mouseDClick(form->CCB1, Qt::LeftButton);
    QCOMPARE(dialogs->colourShown, std::vector<Colour>{kBlack});  // CD1 starts black
    // Cancelling leaves the stored colour untouched.
    QCOMPARE(GetData(form->entries(), 0).TransColor, kTeal);

    dialogs->colourAnswers.push_back(Colour{0x123456});
    QTest::mouseDClick(form->CCB1, Qt::LeftButton);
    // 0x123456 is not in the list, so the box switches to its custom entry.
    QCOMPARE(form->CCB1->currentIndex(), ColourBox::kCustomIndex);
    QCOMPARE(form->CCB1->selectedColour(), Colour{0x123456});
    QCOMPARE(GetData(form->entries(), 0).TransColor, Colour{0x123456});

    clickLine(*form, 1);
    // The second entry still has the default, so the box must follow the selection and not keep
    // the colour last chosen.
    QCOMPARE(form->CCB1->selectedColour(), kTeal);
    clickLine(*form, 0);
    QCOMPARE(form->CCB1->selectedColour(), Colour{0x123456});

    // A listed colour is selected as such; CD1 opens with the colour last confirmed.
    dialogs->colourAnswers.push_back(Colour{0x0000FF});
    QTest::mouseDClick(form->CCB1, Qt::LeftButton);
    QCOMPARE(dialogs->colourShown.back(), Colour{0x123456});
    // The low byte holds red, so 0x0000FF is Red and not blue. The box selects the listed name
    // although its custom entry was current before.
    QCOMPARE(form->CCB1->currentText(), QStringLiteral("Red"));
    QCOMPARE(GetData(form->entries(), 0).TransColor, Colour{0x0000FF});
}

void EntryPanelTest::doubleClickWhileListOpens() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    addFiles(*form, *dialogs, {files.writeBmp("a.bmp", patternBitmap(16, 16, 24))});
    clickRadio(form->RB2);
    // The first press opens the list; the second lands on the list's frame over the box.
    QTest::mousePress(form->CCB1, Qt::LeftButton);
    // QComboBox puts its view inside a popup container, and that container receives the second
    // press.
    QWidget* list = form->CCB1->view()->parentWidget();
    QVERIFY(list->isVisible());
    dialogs->colourAnswers.push_back(Colour{0x203040});
    const QPoint overBox = form->CCB1->mapToGlobal(QPoint(10, 10));
    // The event is built by hand because it needs the same point twice: in the popup's own
    // coordinates, and on the screen, where it lies over the box.
    QMouseEvent press(QEvent::MouseButtonPress, list->mapFromGlobal(overBox), overBox,
                      Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(list, &press);
    // The popup must be closed, or it would stay open over the form after the dialog.
    QVERIFY(!list->isVisible());
    // Exactly one dialog: the two presses together count as one double click.
    QCOMPARE(dialogs->colourShown.size(), size_t{1});
    QCOMPARE(GetData(form->entries(), 0).TransColor, Colour{0x203040});
}

void EntryPanelTest::customColourEntry() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    addFiles(*form, *dialogs, {files.writeBmp("a.bmp", patternBitmap(16, 16, 24))});
    clickRadio(form->RB2);

    // Cancelling the custom entry's dialog changes nothing.
    dialogs->colourAnswers.push_back(std::nullopt);
    // Sends the signal that a choice by the user would send, without moving the box, so Teal is
    // still current afterwards.
    emit form->CCB1->activated(ColourBox::kCustomIndex);
    QCOMPARE(form->CCB1->currentText(), QStringLiteral("Teal"));
    QCOMPARE(GetData(form->entries(), 0).TransColor, kTeal);

    dialogs->colourAnswers.push_back(Colour{0x010203});
    // Setting the index in code does not emit activated(), so the signal is sent separately to
    // complete the user's choice.
    form->CCB1->setCurrentIndex(ColourBox::kCustomIndex);
    emit form->CCB1->activated(ColourBox::kCustomIndex);
    QCOMPARE(dialogs->colourShown.back(), kBlack);  // preset with the entry's own colour
    QCOMPARE(form->CCB1->selectedColour(), Colour{0x010203});
    QCOMPARE(GetData(form->entries(), 0).TransColor, Colour{0x010203});

    dialogs->colourAnswers.push_back(Colour{0x040506});
    // The custom entry is already current, so the index does not change. Choosing it again must
    // still open the dialog, which is why the box has to react to activated() and not to a change
    // of index. The dialog now starts from the previous custom colour.
    emit form->CCB1->activated(ColourBox::kCustomIndex);
    QCOMPARE(dialogs->colourShown.back(), Colour{0x010203});
    QCOMPARE(GetData(form->entries(), 0).TransColor, Colour{0x040506});
}

void EntryPanelTest::popupWithoutSelection() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    // popup() returns at once, unlike exec(), so the test can go on to look at the items.
    form->PM1->popup(form->DataList->mapToGlobal(QPoint(10, 10)));  // runs PM1Popup
    // A submenu is switched on and off through its menuAction(), the item that stands for it in
    // the parent menu.
    for (QAction* item : {form->Save_Image, form->Save_Mask, form->Save_ImageMask,
                          form->Change_Depth->menuAction()}) {
        QVERIFY2(!item->isEnabled(), qPrintable(item->text()));
    }
    form->PM1->hide();
}

void EntryPanelTest::popupForBitmaps() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    addFiles(*form, *dialogs,
             {files.writeBmp("plain.bmp", patternBitmap(16, 16, 24)),
              files.writeStackedBmp("s.bmp", patternBitmap(16, 16, 8), halfMask(16, 16))});
    // Both entries go through the same form, so the second pass also shows that the mask items are
    // switched on again after being off.
    for (const bool masked : {false, true}) {
        form->DataList->setItemIndex(masked ? 1 : 0);
        form->PM1Popup();
        QVERIFY(form->Save_Image->isEnabled());
        QCOMPARE(form->Save_Mask->isEnabled(), masked);
        QCOMPARE(form->Save_ImageMask->isEnabled(), masked);
        // The depth submenu is off for bitmaps with and without a mask; popupDepthItems shows it
        // on for a PNG.
        QVERIFY(!form->Change_Depth->menuAction()->isEnabled());
    }
}

// Each depth falls into a range: up to 4 gives D_4bit, 5 to 8 D_8bit, and from 9 D_32bit. The rows
// sit on both sides of each boundary, so 8 and 9 must check different items.
void EntryPanelTest::popupDepthItems_data() {
    QTest::addColumn<int>("colorBits");
    QTest::addColumn<QString>("checked");
    QTest::newRow("0") << 0 << "D_4bit";
    QTest::newRow("4") << 4 << "D_4bit";
    QTest::newRow("5") << 5 << "D_8bit";
    QTest::newRow("8") << 8 << "D_8bit";
    QTest::newRow("9") << 9 << "D_32bit";
    QTest::newRow("32") << 32 << "D_32bit";
}

void EntryPanelTest::popupDepthItems() {
    QFETCH(int, colorBits);
    QFETCH(QString, checked);

    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    addFiles(*form, *dialogs, {files.writePng("p.png", 16, 16)});
    // Set directly in the record, since values such as 5 or 9 cannot be chosen from the menu.
    GetData(form->entries(), 0).ColorBits = static_cast<uint8_t>(colorBits);
    form->PM1Popup();
    QVERIFY(form->Save_Image->isEnabled());
    QVERIFY(!form->Save_Mask->isEnabled());
    QVERIFY(!form->Save_ImageMask->isEnabled());
    QVERIFY(form->Change_Depth->menuAction()->isEnabled());
    // All three items are compared, so a second item left checked fails the test as well.
    for (QAction* item : {form->D_32bit, form->D_8bit, form->D_4bit}) {
        QCOMPARE(item->isChecked(), item->objectName() == checked);
    }
}

void EntryPanelTest::depthCommand() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    addFiles(*form, *dialogs, {files.writePng("p.png", 16, 16)});
    const QImage before = form->Image1->pixmap().toImage();
    // Brings the items in line with the entry first. A new PNG has 32 bits, so D_32bit is checked
    // and must lose its mark when D_8bit is chosen.
    form->PM1Popup();
    form->D_8bit->trigger();
    QCOMPARE(GetData(form->entries(), 0).ColorBits, uint8_t{8});
    QCOMPARE(form->Color_lbl->text(), QStringLiteral("8"));
    QVERIFY(form->D_8bit->isChecked() && !form->D_32bit->isChecked());
    // Choosing a depth changes the number in the record and the label; the preview keeps its full
    // colours.
    QCOMPARE(form->Image1->pixmap().toImage(), before);
    // A second change, from 8 to 4, shows that the command also works on an entry whose depth was
    // already changed.
    form->D_4bit->trigger();
    QCOMPARE(GetData(form->entries(), 0).ColorBits, uint8_t{4});
    QCOMPARE(form->Color_lbl->text(), QStringLiteral("4"));
    VERIFY_ENABLING(*form, 0);
}

void EntryPanelTest::rightClickKeepsSelection() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    addFiles(*form, *dialogs,
             {files.writeBmp("a.bmp", patternBitmap(16, 16, 24)),
              files.writeBmp("b.bmp", patternBitmap(16, 16, 24))});
    const QRect second = form->DataList->visualRect(form->DataList->model()->index(1, 0));
    // The click lands on the second line while the first is selected. The selection must not move,
    // so the popup's commands keep applying to the first entry.
    QTest::mouseClick(form->DataList->viewport(), Qt::RightButton, {}, second.center());
    QCOMPARE(form->DataList->itemIndex(), 0);
}

QTEST_MAIN(EntryPanelTest)
#include "entry_panel_test.moc"
