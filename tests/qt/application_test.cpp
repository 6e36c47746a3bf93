// The Qt window's face (qt::showMainWindow, qt::askIconName) as the window program calls it, from
// a process that has no application object of its own.

#include <functional>
#include <optional>
#include <string>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

#include "base/error.h"
#include "qt/window.h"

namespace {

// Runs in each application object the calls create, before its event loop starts.
std::function<void()> g_onApplicationStart;

// Qt calls this while an application object is being constructed, when no window exists yet. The
// zero timer puts the hook off until an event loop runs, so it finds the window or dialog the call
// under test has opened by then.
void applicationStarted() {
    if (g_onApplicationStart) {
        QTimer::singleShot(0, g_onApplicationStart);
    }
}
Q_COREAPP_STARTUP_FUNCTION(applicationStarted)

// Answers the first visible file dialog with `text`, or cancels it when `text` is empty.
void answerFileDialog(const QString& text) {
    // The application object owns the timer, so this may only be called once that object exists,
    // as from the start hook.
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [timer, text] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            if (dialog != nullptr && dialog->isVisible()) {
                timer->stop();
                if (text.isEmpty()) {
                    dialog->reject();
                } else {
                    dialog->findChild<QLineEdit*>("fileNameEdit")->setText(text);
                    // QFileDialog declares accept() protected. Calling it through QDialog, where
                    // it is public, still runs the file dialog's own override.
                    static_cast<QDialog*>(dialog)->accept();
                }
                return;
            }
        }
    });
    timer->start(20);
}

std::optional<std::string> askIconName() {
    char name[] = "kestrova";
    char* argv[] = {name, nullptr};
    return kestrova::qt::askIconName(1, argv);
}

}  // namespace

class ApplicationTest : public QObject {
    Q_OBJECT

  private slots:
    void windowRunsUntilClosed();
    void askIconNameConfirmed();
    void askIconNameCancelled();
    void askIconNameWithoutDisplay();
    // QtTest runs this after each test function. The hooks capture locals of the test by
    // reference, so none may outlive it.
    void cleanup() { g_onApplicationStart = nullptr; }
};

void ApplicationTest::windowRunsUntilClosed() {
    QString title;
    QString application;
    QString cancel;
    bool visible = false;
    g_onApplicationStart = [&] {
        // Looked up inside the hook because the translation is only there while the application
        // object lives.
        cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->inherits("kestrova::MainWindow")) {
                title = widget->windowTitle();
                visible = widget->isVisible();
                application = QCoreApplication::applicationName();
                // Closing the window ends the event loop and lets showMainWindow return. What the
                // checks need is copied out first, since the window can't be asked afterwards.
                widget->close();
            }
        }
    };
    char name[] = "kestrova";
    char* argv[] = {name, nullptr};
    QCOMPARE(kestrova::qt::showMainWindow(1, argv), 0);
    QVERIFY(visible);
    QCOMPARE(title, QStringLiteral("Kestrova"));
    QCOMPARE(application, QStringLiteral("Kestrova"));
    QCOMPARE(cancel, QStringLiteral("キャンセル"));  // Qt's own texts speak the window's Japanese
}

void ApplicationTest::askIconNameConfirmed() {
    QTemporaryDir folder;
    g_onApplicationStart = [&] { answerFileDialog(folder.filePath("chosen")); };
    const std::optional<std::string> chosen = askIconName();
    QVERIFY(chosen.has_value());
    // The name typed was "chosen" without an extension; the call adds ".ico".
    QCOMPARE(QString::fromStdString(*chosen), folder.filePath("chosen.ico"));
}

void ApplicationTest::askIconNameCancelled() {
    g_onApplicationStart = [] { answerFileDialog({}); };
    QVERIFY(!askIconName().has_value());
}

void ApplicationTest::askIconNameWithoutDisplay() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    qunsetenv("QT_QPA_PLATFORM");
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    QString message;
    // If nothing is thrown, `message` stays empty and the check below fails.
    try {
        askIconName();
    } catch (const kestrova::Error& e) {
        message = QString::fromUtf8(e.what());
    }
    // Restored before the check, because QVERIFY2 leaves the function when it fails.
    qputenv("QT_QPA_PLATFORM", platform);
    QVERIFY2(message.contains(QStringLiteral("no display")), qPrintable(message));
}

// No application object is made for the tests: Qt allows one at a time, and each call under test
// creates its own.
QTEST_APPLESS_MAIN(ApplicationTest)
#include "application_test.moc"
