#include "qt/window.h"

#include <cstdio>
#include <optional>

#include <QApplication>

#include "base/error.h"
#include "form/app_title.h"
#include "qt/japanese_translation.h"
#include "qt/main_window.h"

namespace kestrova::qt {
namespace {

// Without any of these Qt cannot reach a display on X11 or Wayland and would abort the process.
bool displayAvailable() {
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

constexpr char kNoDisplay[] = "no display is available to show the save dialog";

void nameApplication() {
    QApplication::setApplicationName(QString::fromUtf8(kApplicationTitle));
    // Desktops find the menu entry, and with it the icon, by this name (kestrova.desktop).
    QGuiApplication::setDesktopFileName(QStringLiteral("kestrova"));
    // Qt's own dialogs speak the window's language.
    installJapaneseTranslation();
}

}  // namespace

int showMainWindow(int argc, char** argv) {
    if (!displayAvailable()) {
        std::fprintf(stderr, "kestrova: no display is available to show the window\n");
        return 1;
    }
    QApplication application(argc, argv);
    nameApplication();
    MainWindow window;
    window.show();
    return QApplication::exec();
}

std::optional<std::string> askIconName(int argc, char** argv) {
    if (!displayAvailable()) {
        throw Error(kNoDisplay);
    }
    std::optional<QApplication> application;
    if (QApplication::instance() == nullptr) {
        application.emplace(argc, argv);
        nameApplication();
    }
    // The batch run borrows the window's save dialog; the window itself is never shown.
    MainWindow window;
    return window.form().askIconName();
}

}  // namespace kestrova::qt
