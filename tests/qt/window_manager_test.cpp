// The window under a window manager that frames it with a title bar, on a real X server.

#include <QScreen>
#include <QWindow>
#include <QtTest>

#include "qt_test_support.h"

using namespace kestrova;
using namespace kestrova::test;

class WindowManagerTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void framedWindowIsCentred();
};

// The window manager starts beside the test, as a desktop's starts before any program: the test
// begins once a fresh window comes up framed.
void WindowManagerTest::initTestCase() {
    bool framed = false;
    for (int attempt = 0; attempt < 100 && !framed; ++attempt) {
        QWidget probe;
        probe.resize(40, 40);
        probe.show();
        QVERIFY(QTest::qWaitForWindowExposed(&probe));
        QTest::qWait(50);
        framed = !probe.windowHandle()->frameMargins().isNull();
    }
    QVERIFY2(framed, "no window manager framed a window");
}

// The frame arrives only after the window is shown; the whole window, frame included, ends up
// in the middle of the screen.
void WindowManagerTest::framedWindowIsCentred() {
    const auto window = makeShownWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTRY_VERIFY(window->frameGeometry().top() < window->geometry().top());
    const auto offset = [&] {
        return window->frameGeometry().center() - window->screen()->availableGeometry().center();
    };
    QTRY_VERIFY2(offset().manhattanLength() <= 1,
                 qPrintable(QStringLiteral("%1, %2").arg(offset().x()).arg(offset().y())));
    QCOMPARE(window->size(), QSize(523, 321));
}

QTEST_MAIN(WindowManagerTest)
#include "window_manager_test.moc"
