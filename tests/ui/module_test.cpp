// The window's two entry points as the window program calls them, from a process that has no
// application object of its own.

#include <functional>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

#include "app/ui_module.h"

namespace {

// Runs in each application object the module creates, before its event loop starts.
std::function<void()> g_onApplicationStart;

// Runs while the application object is being constructed, when no window exists yet. The zero
// timer puts the hook off until events are processed.
void applicationStarted() {
    if (g_onApplicationStart) {
        QTimer::singleShot(0, g_onApplicationStart);
    }
}
// Registers the function for every application object constructed in this process, which is how
// the tests reach the ones created inside the module's entry points.
Q_COREAPP_STARTUP_FUNCTION(applicationStarted)

// Answers the first visible file dialog with `text`, or cancels it when `text` is empty.
void answerFileDialog(const QString& text) {
    // The dialog may not be open yet, so a timer looks for it every 20 ms. The application owns
    // the timer, which ends with it.
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [timer, text] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            if (dialog != nullptr && dialog->isVisible()) {
                // Stopped before the dialog closes, so that no later tick answers a second time.
                timer->stop();
                if (text.isEmpty()) {
                    dialog->reject();
                } else {
                    dialog->findChild<QLineEdit*>("fileNameEdit")->setText(text);
                    // `accept` is protected in QFileDialog but public in QDialog. The call is
                    // virtual, so the file dialog's own version still runs.
                    static_cast<QDialog*>(dialog)->accept();
                }
                return;
            }
        }
    });
    timer->start(20);
}

// The results expected below are 1 for a chosen name, 0 for a cancelled dialog and -1 for a
// failure, with its message in the buffer.
int askIconName(char* buffer, size_t capacity) {
    char name[] = "kestrova";
    char* argv[] = {name, nullptr};
    return kestrova_ask_icon_name(1, argv, buffer, capacity);
}

}  // namespace

class ModuleTest : public QObject {
    Q_OBJECT

  private slots:
    void windowRunsUntilClosed();
    void askIconNameConfirmed();
    void askIconNameCancelled();
    void askIconNameWithTooSmallBuffer();
    void askIconNameWithoutDisplay();
    // Runs after each test, so a hook that captured a finished test's locals cannot fire in the
    // next application.
    void cleanup() { g_onApplicationStart = nullptr; }
};

void ModuleTest::windowRunsUntilClosed() {
    QString title;
    QString application;
    QString cancel;
    bool visible = false;
    // Everything is read while the application lives and checked after the call returns. Closing
    // the window is what lets the call return.
    g_onApplicationStart = [&] {
        cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->inherits("kestrova::MainWindow")) {
                title = widget->windowTitle();
                visible = widget->isVisible();
                application = QCoreApplication::applicationName();
                widget->close();
            }
        }
    };
    char name[] = "kestrova";
    char* argv[] = {name, nullptr};
    QCOMPARE(kestrova_run_window(1, argv), 0);
    QVERIFY(visible);
    QCOMPARE(title, QStringLiteral("Kestrova"));
    QCOMPARE(application, QStringLiteral("Kestrova"));
    QCOMPARE(cancel, QStringLiteral("キャンセル"));  // Qt's own texts speak the window's Japanese
}

void ModuleTest::askIconNameConfirmed() {
    QTemporaryDir folder;
    g_onApplicationStart = [&] { answerFileDialog(folder.filePath("chosen")); };
    char buffer[4096];
    QCOMPARE(askIconName(buffer, sizeof buffer), 1);
    // The name was typed without an extension; `.ico` is added to it.
    QCOMPARE(QString::fromUtf8(buffer), folder.filePath("chosen.ico"));
}

void ModuleTest::askIconNameCancelled() {
    g_onApplicationStart = [] { answerFileDialog({}); };
    char buffer[4096];
    QCOMPARE(askIconName(buffer, sizeof buffer), 0);
}

void ModuleTest::askIconNameWithTooSmallBuffer() {
    QTemporaryDir folder;
    g_onApplicationStart = [&] { answerFileDialog(folder.filePath("chosen")); };
    char buffer[64] = {};
    // The capacity passed is 8, less than the real array: seven characters, "the cho", and the
    // terminating null.
    QCOMPARE(askIconName(buffer, 8), -1);
    QCOMPARE(QByteArray(buffer), QByteArray("the cho"));  // as much of the message as fits
}

void ModuleTest::askIconNameWithoutDisplay() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    qunsetenv("QT_QPA_PLATFORM");
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    char buffer[256] = {};
    const int result = askIconName(buffer, sizeof buffer);
    // Restored before the checks, because a failing QCOMPARE leaves the function at once.
    qputenv("QT_QPA_PLATFORM", platform);
    QCOMPARE(result, -1);
    QVERIFY(QByteArray(buffer).contains("no display"));
}

// This main creates no application object, leaving that to the module's entry points.
QTEST_APPLESS_MAIN(ModuleTest)
#include "module_test.moc"
