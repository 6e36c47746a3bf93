// The real dialogs behind the window's dialog settings, driven as a user would, and the filter
// strings they are configured with.

#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

#include "ui/dialogs.h"
#include "ui/filter_string.h"

using namespace kestrova;

namespace {

// Runs `answer` on the first visible dialog of type D once it is shown.
template <typename D>
void answerDialog(std::function<void(D&)> answer) {
    // Call this before execute(): a modal dialog blocks its caller in an event loop of its own,
    // and this timer keeps ticking inside that loop. What `answer` captures by reference must
    // therefore live until execute() returns.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        // Hidden top-level widgets are listed too, so a match must also be visible; until one is,
        // the next tick looks again.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<D*>(widget);
            if (dialog != nullptr && dialog->isVisible()) {
                // Stopped before answering, so that an answer which runs an event loop itself
                // cannot be entered a second time.
                timer->stop();
                timer->deleteLater();
                answer(*dialog);
                return;
            }
        }
    });
    timer->start();
}

// Works on the line edit inside Qt's own file dialog, found by its object name; a native platform
// dialog would have no such child.
void typeAndAccept(QFileDialog& dialog, const QString& text) {
    auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
    QVERIFY(edit != nullptr);
    edit->setText(text);
    // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the file
    // dialog's own checks and suffix handling still run.
    static_cast<QDialog&>(dialog).accept();
}

// Caption and pattern alternate between the bars. The open dialog test depends on the order:
// Bitmap is first and Icon third.
const QString kOpenFilter = QStringLiteral(
    "Bitmapファイル(*.bmp)|*.bmp|PNGファイル(*.png)|*.png|Iconファイル(*.ico)|*.ico|"
    "Cursorファイル(*.cur)|*.cur|すべてのファイル (*.*)|*.*");

}  // namespace

class DialogsTest : public QObject {
    Q_OBJECT

  private slots:
    void filterStrings_data();
    void filterStrings();
    void saveDialogAddsDefaultExtension();
    void saveDialogCancelled();
    void openDialogTakesTypedNamesAndKeepsChoice();
    void colourDialog();
};

// Each row pairs a bar-separated spec with the Qt name filters expected from it. filterStrings()
// runs once for each row.
void DialogsTest::filterStrings_data() {
    QTest::addColumn<QString>("spec");
    QTest::addColumn<QStringList>("filters");
    // The caption keeps its own parentheses and the pattern follows in a second pair. *.* has to
    // become *, since as a glob it would match only names containing a dot.
    QTest::newRow("icon") << QStringLiteral("Iconファイル(*.ico)|*.ico|すべてのファイル (*.*)|*.*")
                          << QStringList{QStringLiteral("Iconファイル(*.ico) (*.ico)"),
                                         QStringLiteral("すべてのファイル (*.*) (*)")};
    QTest::newRow("several patterns")
        << QStringLiteral("Images|*.bmp;*.png") << QStringList{"Images (*.bmp *.png)"};
    // B has no pattern after it, so it yields no filter and only A remains.
    QTest::newRow("text without pattern") << QStringLiteral("A|*.a|B") << QStringList{"A (*.a)"};
    QTest::newRow("empty") << QString() << QStringList{};
}

void DialogsTest::filterStrings() {
    QFETCH(QString, spec);
    QFETCH(QStringList, filters);
    QCOMPARE(nameFiltersFromSpec(spec), filters);
}

// The answer only collects what the dialog shows, and the comparisons wait until execute() has
// returned: a failed check inside the lambda would leave just the lambda, not the test.
void DialogsTest::saveDialogAddsDefaultExtension() {
    QTemporaryDir folder;
    const auto dialogs = makeSystemDialogs();
    SaveDialog settings{QStringLiteral("noname.ico"), QStringLiteral("ico"),
                        QStringLiteral("Iconファイル(*.ico)|*.ico|すべてのファイル (*.*)|*.*")};
    QStringList shownFilters;
    int selectedFilter = -1;
    bool confirmsOverwrite = false;
    QString proposed;
    answerDialog<QFileDialog>([&](QFileDialog& dialog) {
        // The combo is expected to show captions without the appended pattern, so a filter ending
        // in "(*.ico) (*.ico)" reads "(*.ico)" here.
        const auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
        for (int i = 0; i < types->count(); ++i) {
            shownFilters << types->itemText(i);
        }
        selectedFilter = types->currentIndex();
        confirmsOverwrite = !dialog.testOption(QFileDialog::DontConfirmOverwrite);
        proposed = dialog.findChild<QLineEdit*>("fileNameEdit")->text();
        typeAndAccept(dialog, folder.filePath("out"));
    });
    QVERIFY(dialogs->execute(settings, nullptr));
    // "out" was typed without an extension, and the default one, ico, completes it.
    QCOMPARE(settings.FileName, folder.filePath("out.ico"));
    QCOMPARE(proposed, QStringLiteral("noname.ico"));
    QCOMPARE(shownFilters, (QStringList{QStringLiteral("Iconファイル(*.ico)"),
                                        QStringLiteral("すべてのファイル (*.*)")}));
    QCOMPARE(selectedFilter, 0);
    QVERIFY(confirmsOverwrite);
}

// Cancelling must return false and leave the proposed file name as it was.
void DialogsTest::saveDialogCancelled() {
    const auto dialogs = makeSystemDialogs();
    SaveDialog settings{QStringLiteral("noname.ico"), QStringLiteral("ico"),
                        QStringLiteral("Iconファイル(*.ico)|*.ico")};
    answerDialog<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    QVERIFY(!dialogs->execute(settings, nullptr));
    QCOMPARE(settings.FileName, QStringLiteral("noname.ico"));
}

void DialogsTest::openDialogTakesTypedNamesAndKeepsChoice() {
    QTemporaryDir folder;
    const auto dialogs = makeSystemDialogs();
    // FilterIndex counts from 1, so this starts on the Bitmap filter.
    OpenDialog settings{kOpenFilter, 1, {}};
    QString firstChoice;
    answerDialog<QFileDialog>([&](QFileDialog& dialog) {
        QVERIFY(dialog.fileMode() == QFileDialog::ExistingFiles);
        firstChoice = dialog.selectedNameFilter();
        // Qt's list counts from 0: entry 2 is the Icon filter, which comes back as FilterIndex 3.
        dialog.selectNameFilter(dialog.nameFilters()[2]);
        // Nothing creates this file, yet its typed name must be accepted and returned.
        typeAndAccept(dialog, folder.filePath("missing.ico"));
    });
    QVERIFY(dialogs->execute(settings, nullptr));
    QCOMPARE(firstChoice, QStringLiteral("Bitmapファイル(*.bmp)"));
    QCOMPARE(settings.Files, QStringList{folder.filePath("missing.ico")});
    QCOMPARE(settings.FilterIndex, 3);

    // The same settings object is used again, so the dialog must open on the Icon filter left by
    // the first run.
    QString secondChoice;
    answerDialog<QFileDialog>([&](QFileDialog& dialog) {
        secondChoice = dialog.selectedNameFilter();
        dialog.reject();
    });
    QVERIFY(!dialogs->execute(settings, nullptr));
    QCOMPARE(secondChoice, QStringLiteral("Iconファイル(*.ico)"));
}

void DialogsTest::colourDialog() {
    const auto dialogs = makeSystemDialogs();
    // Red is in the low byte: 0x123456 is red 0x56, green 0x34, blue 0x12. On the way back,
    // QColor(1, 2, 3) becomes 0x030201.
    ColorDialog settings{0x123456};
    QColor shown;
    answerDialog<QColorDialog>([&](QColorDialog& dialog) {
        shown = dialog.currentColor();
        dialog.setCurrentColor(QColor(1, 2, 3));
        dialog.accept();
    });
    QVERIFY(dialogs->execute(settings, nullptr));
    QCOMPARE(shown, QColor(0x56, 0x34, 0x12));
    QCOMPARE(settings.Color, Colour{0x030201});
}

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
