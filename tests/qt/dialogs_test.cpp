// The real dialogs behind the form's requests, driven as a user would: the filters, the default
// extension, the names typed in the open dialog, the colour dialog, and Qt's own texts in
// Japanese.

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "qt/dialogs.h"
#include "qt/filter_string.h"
#include "qt/japanese_translation.h"
#include "qt/main_window.h"

using namespace kestrova;

namespace {

// Runs `answer` on the first visible dialog of type D once it is shown.
template <typename D>
void answerDialog(std::function<void(D&)> answer) {
    // Arm this before opening the dialog: the opening call blocks until the dialog closes, and
    // only the dialog's own event loop lets the timer tick. The timer has no parent and frees
    // itself once it has found its dialog.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<D*>(widget);
            if (dialog != nullptr && dialog->isVisible()) {
                // Stopped before `answer` runs, because an answer can spin an event loop of its
                // own, as typeAndAccept does while waiting for the window. A timer still ticking
                // would then answer the same dialog a second time.
                timer->stop();
                timer->deleteLater();
                answer(*dialog);
                return;
            }
        }
    });
    timer->start();
}

// Types `text` in the name box and presses Enter there, as the user does.
void typeAndAccept(QFileDialog& dialog, const QString& text) {
    auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
    QVERIFY(edit != nullptr);
    dialog.activateWindow();
    // A widget has the keyboard focus only in an active window, so the focus check below would
    // fail without this wait.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    edit->setFocus();
    QVERIFY(edit->hasFocus());
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// The texts keep their shortcut marks, as in "保存(&S)", so expected values must include them.
QStringList buttonTexts(const QWidget& dialog) {
    QStringList texts;
    for (const QPushButton* button : dialog.findChildren<QPushButton*>()) {
        texts << button->text();
    }
    return texts;
}

const OpenRequest kOpen = sourceOpenRequest();
const SaveRequest kIcon = iconSaveRequest();

}  // namespace

class DialogsTest : public QObject {
    Q_OBJECT

  private slots:
    // Runs once before the other tests, after QTEST_MAIN has created the application. The button
    // texts and the replace question checked below depend on it.
    void initTestCase() { QVERIFY(installJapaneseTranslation()); }
    void filterStrings_data();
    void filterStrings();
    void saveDialogAddsDefaultExtension();
    void saveDialogAsksBeforeReplacing();
    void saveDialogCancelled();
    void openDialogTakesEveryTypedName();
    void openDialogKeepsTheChosenFilter();
    void colourDialog();
    void windowsDialogsOpenInTheFolderOfTheFileLastChosen();
};

void DialogsTest::filterStrings_data() {
    QTest::addColumn<QString>("filterString");
    QTest::addColumn<QStringList>("filters");
    // The string alternates text and pattern, parted by bars. Each pattern is appended in brackets
    // even where the text already shows it, and "*.*" becomes "*".
    QTest::newRow("icon") << QStringLiteral("Iconファイル(*.ico)|*.ico|すべてのファイル (*.*)|*.*")
                          << QStringList{QStringLiteral("Iconファイル(*.ico) (*.ico)"),
                                         QStringLiteral("すべてのファイル (*.*) (*)")};
    // Semicolons between patterns become blanks, the separator Qt's name filters use.
    QTest::newRow("several patterns")
        << QStringLiteral("Images|*.bmp;*.png") << QStringList{"Images (*.bmp *.png)"};
    // "B" has no pattern after it and is dropped; the complete pair before it stays.
    QTest::newRow("text without pattern") << QStringLiteral("A|*.a|B") << QStringList{"A (*.a)"};
    QTest::newRow("empty") << QString() << QStringList{};
}

void DialogsTest::filterStrings() {
    QFETCH(QString, filterString);
    QFETCH(QStringList, filters);
    QCOMPARE(nameFiltersFromFilterString(filterString), filters);
}

void DialogsTest::saveDialogAddsDefaultExtension() {
    QTemporaryDir folder;
    SystemDialogs dialogs;
    QStringList shownFilters;
    QStringList buttons;
    int selectedFilter = -1;
    QString proposed;
    answerDialog<QFileDialog>([&](QFileDialog& dialog) {
        const auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
        for (int i = 0; i < types->count(); ++i) {
            shownFilters << types->itemText(i);
        }
        selectedFilter = types->currentIndex();
        buttons = buttonTexts(dialog);
        // Read before typeAndAccept overwrites the proposed name.
        proposed = dialog.findChild<QLineEdit*>("fileNameEdit")->text();
        typeAndAccept(dialog, folder.filePath("out"));
    });
    QCOMPARE(dialogs.save(kIcon, nullptr), folder.filePath("out.ico").toStdString());
    QCOMPARE(proposed, QStringLiteral("noname.ico"));
    // The box shows the texts without the patterns that nameFiltersFromFilterString appends, so
    // "(*.ico)" doesn't appear twice.
    QCOMPARE(shownFilters, (QStringList{QStringLiteral("Iconファイル(*.ico)"),
                                        QStringLiteral("すべてのファイル (*.*)")}));
    QCOMPARE(selectedFilter, 0);
    // Qt's own texts in Japanese, as the window speaks.
    QVERIFY2(buttons.contains(QStringLiteral("保存(&S)")) &&
                 buttons.contains(QStringLiteral("キャンセル")),
             qPrintable(buttons.join(u'|')));
}

void DialogsTest::saveDialogAsksBeforeReplacing() {
    QTemporaryDir folder;
    QFile existing(folder.filePath("old.ico"));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();
    SystemDialogs dialogs;
    QString question;
    answerDialog<QFileDialog>([&](QFileDialog& dialog) {
        // Armed before Enter is pressed, because the question opens from within that key press and
        // blocks it until answered. Yes lets the save dialog close with the existing name.
        answerDialog<QMessageBox>([&](QMessageBox& box) {
            question = box.text();
            box.button(QMessageBox::Yes)->click();
        });
        typeAndAccept(dialog, folder.filePath("old.ico"));
    });
    QCOMPARE(dialogs.save(kIcon, nullptr), folder.filePath("old.ico").toStdString());
    QCOMPARE(question, QStringLiteral("old.ico は既に存在します。\n置き換えますか?"));
}

void DialogsTest::saveDialogCancelled() {
    SystemDialogs dialogs;
    answerDialog<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    QCOMPARE(dialogs.save(kIcon, nullptr), std::nullopt);
}

// Names typed in quotes reach the loader whatever the filter shows and whether or not they exist.
void DialogsTest::openDialogTakesEveryTypedName() {
    QTemporaryDir folder;
    for (const char* name : {"a.png", "b.bmp", "c.png"}) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    SystemDialogs dialogs;
    // A copy, since open() writes the chosen filter back into the request and kOpen is shared by
    // the tests.
    OpenRequest request = kOpen;
    answerDialog<QFileDialog>([&](QFileDialog& dialog) {
        // The names typed below are bare, so they are resolved against this folder.
        dialog.setDirectory(folder.path());
        QCOMPARE(dialog.selectedNameFilter(), QStringLiteral("Bitmapファイル(*.bmp)"));
        typeAndAccept(dialog, QStringLiteral("\"a.png\" \"b.bmp\" \"c.png\" \"missing.ico\""));
    });
    const auto chosen = dialogs.open(request, nullptr);
    QVERIFY(chosen.has_value());
    std::vector<std::string> expected;
    for (const char* name : {"a.png", "b.bmp", "c.png", "missing.ico"}) {
        expected.push_back(folder.filePath(name).toStdString());
    }
    // The names come back as full paths in the order typed, with the missing one still in its
    // place.
    QCOMPARE(*chosen, expected);

    // One typed name without quotes, given with its full path.
    answerDialog<QFileDialog>(
        [&](QFileDialog& dialog) { typeAndAccept(dialog, folder.filePath("a.png")); });
    QCOMPARE(dialogs.open(request, nullptr),
             std::optional(std::vector<std::string>{folder.filePath("a.png").toStdString()}));
}

void DialogsTest::openDialogKeepsTheChosenFilter() {
    QTemporaryDir folder;
    SystemDialogs dialogs;
    OpenRequest request = kOpen;
    answerDialog<QFileDialog>([&](QFileDialog& dialog) {
        QVERIFY(dialog.fileMode() == QFileDialog::ExistingFiles);
        // The list counts from 0 but filterIndex counts from 1, so entry 2 comes back as 3.
        dialog.selectNameFilter(dialog.nameFilters()[2]);
        typeAndAccept(dialog, folder.filePath("missing.ico"));
    });
    QVERIFY(dialogs.open(request, nullptr).has_value());
    QCOMPARE(request.filterIndex, 3);

    QString secondChoice;
    answerDialog<QFileDialog>([&](QFileDialog& dialog) {
        secondChoice = dialog.selectedNameFilter();
        dialog.reject();
    });
    // The same request is passed again, so its filterIndex of 3 makes this dialog start on the
    // third filter. Cancelling gives no names at all.
    QCOMPARE(dialogs.open(request, nullptr), std::nullopt);
    QCOMPARE(secondChoice, QStringLiteral("Iconファイル(*.ico)"));
}

void DialogsTest::colourDialog() {
    SystemDialogs dialogs;
    QColor shown;
    QStringList buttons;
    answerDialog<QColorDialog>([&](QColorDialog& dialog) {
        shown = dialog.currentColor();
        buttons = buttonTexts(dialog);
        dialog.setCurrentColor(QColor(1, 2, 3));
        dialog.accept();
    });
    // A colour number holds red in its lowest byte, then green, then blue. 0x123456 is therefore
    // shown as red 0x56, green 0x34, blue 0x12, and the choice (1, 2, 3) returns as 0x030201.
    QCOMPARE(dialogs.colour(0x123456, nullptr), std::optional(Colour{0x030201}));
    QCOMPARE(shown, QColor(0x56, 0x34, 0x12));
    QVERIFY2(buttons.contains(QStringLiteral("キャンセル")), qPrintable(buttons.join(u'|')));
}

// The window's own dialogs, opened by its buttons: after a file chosen by its full path in one
// folder, the next open and save dialogs open there.
void DialogsTest::windowsDialogsOpenInTheFolderOfTheFileLastChosen() {
    QTemporaryDir folder;
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    // A real bitmap is needed here, unlike the empty files above, because the window loads what is
    // chosen.
    QVERIFY(image.save(folder.filePath("a.bmp"), "BMP"));
    MainWindow window;
    window.show();
    answerDialog<QFileDialog>(
        [&](QFileDialog& dialog) { typeAndAccept(dialog, folder.filePath("a.bmp")); });
    QTest::mouseClick(window.Add_Btn(), Qt::LeftButton);
    // Proves that the first dialog's file was taken, on which the folder checks below rest.
    QCOMPARE(window.form().entries().count(), size_t{1});
    QString opened;
    answerDialog<QFileDialog>([&](QFileDialog& dialog) {
        opened = dialog.directory().absolutePath();
        dialog.reject();
    });
    QTest::mouseClick(window.Add_Btn(), Qt::LeftButton);
    // The folder of the first file was never set on the dialog, only typed as part of a full path.
    // Both sides go through absolutePath() so that they are written alike.
    QCOMPARE(opened, QDir(folder.path()).absolutePath());
    QString saved;
    answerDialog<QFileDialog>([&](QFileDialog& dialog) {
        saved = dialog.directory().absolutePath();
        dialog.reject();
    });
    // Opens the save dialog straight from the form. The answer cancels it, as only its starting
    // folder matters.
    window.form().askIconName();
    QCOMPARE(saved, QDir(folder.path()).absolutePath());
}

// Creates the application object before any test runs; the dialogs and the window here are built
// directly and need one to exist.
QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
