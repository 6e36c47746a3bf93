// The entry points of the window and the save dialog, linked into the window program (see
// app/ui_module.h).

#include <cstdio>
#include <cstring>
#include <optional>

#include <QApplication>
#include <QByteArray>

#include "app/ui_module.h"
#include "form/app_title.h"
#include "ui/japanese_translation.h"
#include "ui/main_window.h"

namespace {

// Without any of these Qt cannot reach a display on X11 or Wayland and would abort the process.
bool displayAvailable() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

constexpr char kNoDisplay[] = "no display is available to show the save dialog";

// Must run before the application object exists.
void prepareApplication() {
    // The layout is in pixels as designed for 96 dots per inch and is not scaled.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
}

void nameApplication() {
    QApplication::setApplicationName(QString::fromUtf8(kApplicationTitle));
    // Desktops find the menu entry, and with it the icon, by this name (kestrova.desktop).
    QGuiApplication::setDesktopFileName(QStringLiteral("kestrova"));
    // Qt's own dialogs speak the window's language.
    kestrova::installJapaneseTranslation();
}

// Copies text and its terminating NUL when it fits.
bool copyOut(const QByteArray& text, char* buffer, size_t capacity) {
    const auto length = static_cast<size_t>(text.size());
    if (buffer == nullptr || length >= capacity) {
        return false;
    }
    std::memcpy(buffer, text.constData(), length);
    buffer[length] = '\0';
    return true;
}

// Reports a failure with as much of the message as fits.
int failure(const char* message, char* buffer, size_t capacity) {
    if (buffer != nullptr && capacity > 0) {
        copyOut(QByteArray(message).left(static_cast<qsizetype>(capacity) - 1), buffer, capacity);
    }
    return -1;
}

}  // namespace

extern "C" {

Q_DECL_EXPORT int kestrova_run_window(int argc, char** argv) {
    if (!displayAvailable()) {
        std::fprintf(stderr, "kestrova: no display is available to show the window\n");
        return 1;
    }
    prepareApplication();
    QApplication application(argc, argv);
    nameApplication();
    kestrova::MainWindow window;
    window.show();
    return QApplication::exec();
}

Q_DECL_EXPORT int kestrova_ask_icon_name(int argc, char** argv, char* path, size_t capacity) {
    if (!displayAvailable()) {
        return failure(kNoDisplay, path, capacity);
    }
    std::optional<QApplication> application;
    if (QApplication::instance() == nullptr) {
        prepareApplication();
        application.emplace(argc, argv);
        nameApplication();
    }
    // The batch run borrows the window's save dialog; the window itself is never shown.
    kestrova::MainWindow window;
    const std::optional<std::string> chosen = window.form().askIconName();
    if (!chosen) {
        return 0;
    }
    if (!copyOut(QByteArray::fromStdString(*chosen), path, capacity)) {
        return failure("the chosen path is too long", path, capacity);
    }
    return 1;
}

}  // extern "C"
