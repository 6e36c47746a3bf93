// The window program's window on a desktop scaled to 150 % (CTest sets the X server's Xft.dpi to
// 144 before the test starts): Qt scales the whole window with the desktop, so it is the layout
// multiplied by 1.5 in the screen's pixels, as on Windows.

#include <functional>

#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <QtTest>

#include "qt/window.h"

namespace {

std::function<void()> g_onApplicationStart;

void applicationStarted() {
    if (g_onApplicationStart) {
        QTimer::singleShot(0, g_onApplicationStart);
    }
}
Q_COREAPP_STARTUP_FUNCTION(applicationStarted)

}  // namespace

class DesktopScaleTest : public QObject {
    Q_OBJECT

  private slots:
    void windowIsTheLayoutScaledWithTheDesktop();
};

void DesktopScaleTest::windowIsTheLayoutScaledWithTheDesktop() {
    qreal ratio = 0;
    QSize size;
    QSize pixels;
    g_onApplicationStart = [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->inherits("kestrova::MainWindow")) {
                ratio = widget->devicePixelRatioF();
                size = widget->size();
                pixels = widget->grab().size();
                widget->close();
            }
        }
    };
    char name[] = "kestrova";
    char* argv[] = {name, nullptr};
    QCOMPARE(kestrova::qt::showMainWindow(1, argv), 0);
    QCOMPARE(ratio, 1.5);
    QCOMPARE(size, QSize(523, 321));
    QCOMPARE(pixels, QSize(785, 482));
}

QTEST_APPLESS_MAIN(DesktopScaleTest)
#include "desktop_scale_test.moc"
