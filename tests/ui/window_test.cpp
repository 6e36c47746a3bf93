// The main window itself: layout, first show, the Create and Exit buttons, the error box, and the
// freeze of the list while an icon is written.

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include "imaging/byte_reader.h"
#include "ui/colour_box.h"
#include "ui/entry_list_view.h"
#include "ui/error_box.h"
#include "ui_test_support.h"

using namespace kestrova;
using namespace kestrova::test;

namespace {

const QString kIconFilter = QStringLiteral("Iconファイル(*.ico)|*.ico|すべてのファイル (*.*)|*.*");

std::vector<uint8_t> readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = file.readAll();
    return {bytes.begin(), bytes.end()};
}

}  // namespace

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
    void laterShowChangesNothing();
    void createCancelled();
    void createWritesEntriesInListOrder();
    void createErrorShowsBoxAndKeepsList();
    void listFrozenWhileIconIsWritten();
    void exitClosesWithoutQuestion();
    void errorBoxText_data();
    void errorBoxText();
    void errorBoxLook();
    void innermostOfNestedErrors();
};

void WindowTest::windowFrame() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    QCOMPARE(form->windowTitle(), QStringLiteral("Kestrova"));
    QCOMPARE(form->size(), QSize(523, 321));
    QCOMPARE(form->minimumSize(), QSize(523, 321));
    QCOMPARE(form->maximumSize(), QSize(523, 321));
    const Qt::WindowFlags flags = form->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Centred on the screen when first shown.
    const QPoint offset = form->geometry().center() - form->screen()->availableGeometry().center();
    QVERIFY2(offset.manhattanLength() <= 1,
             qPrintable(QStringLiteral("%1, %2").arg(offset.x()).arg(offset.y())));
    const QFontInfo font(form->font());
    QCOMPARE(font.family(), QStringLiteral("IPAPGothic"));
    QCOMPARE(form->font().pixelSize(), 12);
    QCOMPARE(form->DataList->font().pixelSize(), 12);
}

void WindowTest::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");

    const QString window;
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
    row("RB1", "GB03", {8, 20, 257, 17},
        QString(9, QChar(0x3000)) + QStringLiteral(" 端のピクセル色を透過色とする"));
    row("CB1", "GB03", {28, 17, 69, 20}, {});
    row("RB2", "GB03", {8, 40, 253, 17}, QStringLiteral("透過色を指定する"));
    row("RB3", "GB03", {8, 60, 253, 17}, QStringLiteral("透過マスク画像を使用する"));
    row("RB4", "GB03", {8, 80, 253, 17}, QStringLiteral("アルファマスク画像を使用する"));
    row("RB5", "GB03", {8, 100, 253, 17}, QStringLiteral("元画像を使用する"));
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

    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    auto* control = form->findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    QCOMPARE(control->parentWidget()->objectName(), parent);
    if (parent.isEmpty()) {
        QCOMPARE(control->parentWidget(), form.get());
    }
    QCOMPARE(control->geometry(), geometry);
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        QCOMPARE(button->text(), caption);
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        QCOMPARE(group->title(), caption);
    } else if (auto* label = qobject_cast<QLabel*>(control); label && !caption.isEmpty()) {
        QCOMPARE(label->text(), caption);
    }
}

void WindowTest::valueLabelsAndArrows() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    for (QLabel* label : {form->Width_lbl, form->Height_lbl, form->Color_lbl, form->Mask_lbl}) {
        QVERIFY(label->alignment().testFlag(Qt::AlignRight));
        // The classic active title bar colour of the fixed system colour table.
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    }
    const QStringList captions{QStringLiteral("Width:"), QStringLiteral("Height:"),
                               QStringLiteral("ColorBits:"), QStringLiteral("Mask:")};
    const QList<QLabel*> labels{form->Label1, form->Label2, form->Label3, form->Label4};
    for (int i = 0; i < labels.size(); ++i) {
        QCOMPARE(labels[i]->text(), captions[i]);
        QCOMPARE(labels[i]->pos(), QPoint(8, 20 + 16 * i));
    }
    for (QPushButton* arrow : {form->Up_Btn, form->Down_Btn}) {
        QVERIFY(arrow->font().bold());
        QCOMPARE(arrow->palette().color(QPalette::Active, QPalette::ButtonText), QColor(Qt::red));
    }
    QCOMPARE(form->CB1->count(), 4);
    QCOMPARE(form->CB1->itemText(3), QStringLiteral("右下"));
    QCOMPARE(form->Label5->buddy(), form->DataList);
    // The colour box lies over the group but is not its child.
    QVERIFY(!form->GB03->isAncestorOf(form->CCB1));
    QVERIFY(form->GB03->geometry().contains(form->CCB1->geometry()));
}

void WindowTest::tabOrder() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    const QList<QWidget*> expected{form->DataList,  form->Add_Btn,  form->Del_Btn, form->Up_Btn,
                                   form->Down_Btn,  form->RB1,      form->CB1,     form->RB2,
                                   form->RB3,       form->RB4,      form->RB5,     form->Create_Btn,
                                   form->Clear_Btn, form->Exit_Btn, form->CCB1};
    QWidget* widget = form->DataList;
    for (qsizetype i = 1; i < expected.size(); ++i) {
        do {
            widget = widget->nextInFocusChain();
        } while (!expected.contains(widget) && widget != form.get());
        QCOMPARE(widget, expected[i]);
    }
}

void WindowTest::accelerators() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    SourceFiles files;
    dialogs->openAnswers.push_back(QStringList{files.writeBmp("a.bmp", patternBitmap(8, 8, 24))});
    QTest::keyClick(form.get(), Qt::Key_A, Qt::AltModifier);
    QTRY_COMPARE(form->entries().count(), size_t{1});

    QTest::keyClick(form.get(), Qt::Key_L, Qt::AltModifier);
    QTRY_COMPARE(QApplication::focusWidget(), form->DataList);
    QTest::keyClick(form.get(), Qt::Key_T, Qt::AltModifier);
    QTRY_VERIFY(form->GB03->isAncestorOf(QApplication::focusWidget()));

    QTest::keyClick(form.get(), Qt::Key_E, Qt::AltModifier);  // Create, cancelled
    QTRY_COMPARE(dialogs->saveShown.size(), size_t{1});
    QTest::keyClick(form.get(), Qt::Key_D, Qt::AltModifier);
    QTRY_VERIFY(form->entries().empty());
    QTest::keyClick(form.get(), Qt::Key_X, Qt::AltModifier);
    QTRY_VERIFY(!form->isVisible());
}

void WindowTest::popupMenuItems() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    const QList<QAction*> items = form->PM1->actions();
    QCOMPARE(items.size(), 5);
    QCOMPARE(items[0], form->Save_Image);
    QCOMPARE(items[3], form->N1);
    QVERIFY(form->N1->isSeparator());
    QCOMPARE(items[4], form->Change_Depth->menuAction());
    QCOMPARE(form->Save_Image->text(), QStringLiteral("イメージを保存..."));
    QCOMPARE(form->Save_Mask->text(), QStringLiteral("マスク画像を保存..."));
    QCOMPARE(form->Save_ImageMask->text(), QStringLiteral("イメージ+マスク画像を保存..."));
    QCOMPARE(form->Save_Image->property("Tag").toInt(), 1);
    QCOMPARE(form->Save_Mask->property("Tag").toInt(), 2);
    QCOMPARE(form->Save_ImageMask->property("Tag").toInt(), 4);
    QCOMPARE(form->Change_Depth->title(), QStringLiteral("カラービットの変更"));
    QCOMPARE(form->Change_Depth->actions(),
             (QList<QAction*>{form->D_32bit, form->D_8bit, form->D_4bit}));
    QCOMPARE(form->D_8bit->text(), QStringLiteral("8bit (256色)"));
    QCOMPARE(form->D_4bit->text(), QStringLiteral("4bit (16色)"));
    QVERIFY(form->D_32bit->isChecked());
    QVERIFY(form->D_32bit->actionGroup()->isExclusive());
    QCOMPARE(form->Timer1->interval(), 50);
    QVERIFY(!form->Timer1->isActive());
    QCOMPARE(
        form->OD1.Filter,
        QStringLiteral("Bitmapファイル(*.bmp)|*.bmp|PNGファイル(*.png)|*.png|Iconファイル"
                       "(*.ico)|*.ico|Cursorファイル(*.cur)|*.cur|すべてのファイル (*.*)|*.*"));
    QCOMPARE(form->OD1.FilterIndex, 1);
    QCOMPARE(form->CD1.Color, kBlack);
}

void WindowTest::firstShow() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    QCOMPARE(form->Tag, 1);
    QCOMPARE(form->DataList->model()->rowCount(), 0);
    QVERIFY(form->Image1->pixmap().isNull());
    for (QLabel* label : {form->Width_lbl, form->Height_lbl, form->Color_lbl, form->Mask_lbl}) {
        QVERIFY(label->text().isEmpty());
    }
    QVERIFY(!form->GB03->isEnabled());
    QVERIFY(form->RB1->isChecked());
    QCOMPARE(form->CB1->currentText(), QStringLiteral("左上"));
    QVERIFY(!form->CB1->isEnabled());
    QCOMPARE(form->CCB1->selectedColour(), kTeal);
    QCOMPARE(form->CCB1->currentText(), QStringLiteral("Teal"));
    QVERIFY(!form->CCB1->isEnabled());
    for (QPushButton* button : {form->Create_Btn, form->Clear_Btn, form->Del_Btn}) {
        QVERIFY(!button->isEnabled());
    }
    for (QPushButton* button : {form->Add_Btn, form->Up_Btn, form->Down_Btn, form->Exit_Btn}) {
        QVERIFY(button->isEnabled());
    }
    QVERIFY(dialogs->errors.isEmpty());
}

void WindowTest::laterShowChangesNothing() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    addFiles(*form, *dialogs, {files.writeBmp("a.bmp", patternBitmap(16, 16, 24))});
    form->hide();
    form->show();
    QCOMPARE(form->DataList->itemIndex(), 0);
    QVERIFY(form->GB03->isEnabled());
    QCOMPARE(form->Width_lbl->text(), QStringLiteral("16"));
    QVERIFY(form->Create_Btn->isEnabled());
}

void WindowTest::createCancelled() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    addFiles(*form, *dialogs, {files.writeBmp("a.bmp", patternBitmap(16, 16, 24))});
    dialogs->saveAnswers.push_back(std::nullopt);
    QTest::mouseClick(form->Create_Btn, Qt::LeftButton);
    QCOMPARE(dialogs->saveShown.size(), size_t{1});
    QCOMPARE(dialogs->saveShown[0].FileName, QStringLiteral("noname.ico"));
    QCOMPARE(dialogs->saveShown[0].DefaultExt, QStringLiteral("ico"));
    QCOMPARE(dialogs->saveShown[0].Filter, kIconFilter);
    QCOMPARE(QDir(files.path({})).entryList(QDir::Files), QStringList{"a.bmp"});
    QVERIFY(dialogs->errors.isEmpty());
}

void WindowTest::createWritesEntriesInListOrder() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    addFiles(*form, *dialogs,
             {files.writeBmp("a.bmp", patternBitmap(16, 16, 4)),
              files.writeBmp("b.bmp", patternBitmap(32, 32, 24))});
    form->DataList->setItemIndex(1);
    form->Up_BtnClick();  // b.bmp first
    const QString icon = files.path("out.ico");
    dialogs->saveAnswers.push_back(icon);
    QTest::mouseClick(form->Create_Btn, Qt::LeftButton);
    QVERIFY(dialogs->errors.isEmpty());

    const std::vector<uint8_t> bytes = readAll(icon);
    ByteReader reader(bytes);
    QCOMPARE(reader.u16le("reserved"), 0);
    QCOMPARE(reader.u16le("type"), 1);
    QCOMPARE(reader.u16le("count"), 2);
    QCOMPARE(reader.u8("width"), 32);  // b.bmp
    reader.seek(6 + 16, "second entry");
    QCOMPARE(reader.u8("width"), 16);  // a.bmp
    QCOMPARE(entryNames(*form), (QStringList{"b.bmp", "a.bmp"}));
}

void WindowTest::createErrorShowsBoxAndKeepsList() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    addFiles(*form, *dialogs, {files.writeBmp("a.bmp", patternBitmap(16, 16, 24))});
    const QString icon = files.path("missing-folder/out.ico");
    dialogs->saveAnswers.push_back(icon);
    QTest::mouseClick(form->Create_Btn, Qt::LeftButton);
    QCOMPARE(dialogs->errors.size(), 1);
    QVERIFY2(dialogs->errors[0].startsWith(QStringLiteral("ファイル \"%1\" を作成できません。")
                                               .arg(QDir::toNativeSeparators(icon))),
             qPrintable(dialogs->errors[0]));
    QVERIFY(dialogs->errors[0].endsWith(u'.'));
    QVERIFY(!QFile::exists(icon));
    QCOMPARE(entryNames(*form), QStringList{"a.bmp"});
    QVERIFY(form->isEnabled());
    QVERIFY(form->Create_Btn->isEnabled());
}

void WindowTest::listFrozenWhileIconIsWritten() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    const QString source = files.writeBmp("a.bmp", patternBitmap(16, 16, 8));
    addFiles(*form, *dialogs, {source, source, source});
    form->DataList->setItemIndex(1);
    const QString icon = files.path("out.ico");
    dialogs->saveAnswers.push_back(icon);

    // Runs inside the writer's event processing: every way of changing the list is tried.
    bool probed = false;
    QTimer::singleShot(0, form.get(), [&] {
        probed = true;
        QVERIFY(!form->isEnabled());
        QVERIFY(!form->DataList->isEnabled());
        for (QPushButton* button :
             {form->Del_Btn, form->Clear_Btn, form->Up_Btn, form->Add_Btn, form->Create_Btn}) {
            QVERIFY(!button->isEnabled());
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QTest::mouseClick(form->RB5, Qt::LeftButton, {}, QPoint(6, 8));
        dropFiles(*form, {source});
        QVERIFY(!form->close());
    });
    form->Create_BtnClick();
    QCoreApplication::processEvents();

    QVERIFY(probed);
    QCOMPARE(form->entries().count(), size_t{3});
    QCOMPARE(form->DataList->itemIndex(), 1);
    QCOMPARE(GetData(form->entries(), 1).TransMode, int16_t{tmCorner});
    QCOMPARE(dialogs->openShown.size(), size_t{1});  // only the Add before the write
    QVERIFY(dialogs->errors.isEmpty());
    QVERIFY(form->isEnabled());
    QVERIFY(form->isVisible());
    QVERIFY(QFile::exists(icon));
}

void WindowTest::exitClosesWithoutQuestion() {
    FakeDialogs* dialogs = nullptr;
    const auto form = makeShownForm(dialogs);
    SourceFiles files;
    addFiles(*form, *dialogs, {files.writeBmp("a.bmp", patternBitmap(16, 16, 24))});
    QTest::mouseClick(form->Exit_Btn, Qt::LeftButton);
    QVERIFY(!form->isVisible());
    QVERIFY(dialogs->saveShown.empty());
    QVERIFY(dialogs->errors.isEmpty());
}

void WindowTest::errorBoxText_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("japanese full stop")
        << QStringLiteral("作成できません。") << QStringLiteral("作成できません。.");
    QTest::newRow("letter") << QStringLiteral("bad header") << QStringLiteral("bad header.");
    QTest::newRow("digit") << QStringLiteral("offset 12") << QStringLiteral("offset 12.");
    QTest::newRow("full stop") << QStringLiteral("done.") << QStringLiteral("done.");
    QTest::newRow("closing parenthesis") << QStringLiteral("(x)") << QStringLiteral("(x)");
    QTest::newRow("hyphen") << QStringLiteral("a -") << QStringLiteral("a -");
    QTest::newRow("slash") << QStringLiteral("a/") << QStringLiteral("a/.");
    QTest::newRow("outside the BMP")
        << QStringLiteral("x\U0001F600") << QStringLiteral("x\U0001F600.");
    QTest::newRow("empty") << QString() << QString();
}

void WindowTest::errorBoxText() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(kestrova::errorBoxText(message), shown);
}

void WindowTest::errorBoxLook() {
    const auto box = makeErrorBox(QStringLiteral("問題."), nullptr);
    QCOMPARE(box->icon(), QMessageBox::Critical);
    QCOMPARE(box->windowTitle(), QStringLiteral("Kestrova"));
    QCOMPARE(box->text(), QStringLiteral("問題."));
    QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
}

void WindowTest::innermostOfNestedErrors() {
    try {
        try {
            throw std::runtime_error("inner");
        } catch (...) {
            std::throw_with_nested(std::runtime_error("outer"));
        }
    } catch (const std::exception& error) {
        QCOMPARE(innermostMessage(error), QStringLiteral("inner"));
    }
    QCOMPARE(innermostMessage(std::runtime_error("plain")), QStringLiteral("plain"));
}

QTEST_MAIN(WindowTest)
#include "window_test.moc"
