// Saves screenshots of the main window for the documentation: as first shown, with an entry
// selected, and with the list's popup menu open. The sources are loaded through the window's own
// Add button, the open dialog answering with the files given on the command line.
//
//   kestrova_window_screenshots OUTPUT_FOLDER SOURCE...
//
// Run it on a real X server (scripts/screenshot uses Xvfb): the popup menu is a window of its
// own and is captured from the screen.

#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "qt/entry_list_view.h"
#include "qt_test_support.h"

using namespace kestrova;

namespace {

bool save(const QPixmap& pixmap, const QDir& folder, const char* name) {
    const QString path = folder.filePath(QString::fromLatin1(name));
    if (!pixmap.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// The first entry with a mask shows the most of the entry panel.
int entryWithMask(TMain_Form& form) {
    for (size_t i = 0; i < form.entries().count(); ++i) {
        if (GetData(form.entries(), i).Mask.width() > 0) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

int firstPngEntry(TMain_Form& form) {
    for (size_t i = 0; i < form.entries().count(); ++i) {
        if (GetData(form.entries(), i).DataType == kPngEntry) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList args = QApplication::arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: kestrova_window_screenshots OUTPUT_FOLDER SOURCE...\n");
        return 2;
    }
    const QDir folder(args[0]);

    const auto window = test::makeShownWindow();
    if (!QTest::qWaitForWindowExposed(window.get())) {
        std::fprintf(stderr, "the window was not shown\n");
        return 1;
    }
    QTest::qWait(200);
    bool saved = save(window->grab(), folder, "first-show.png");

    test::addFiles(*window, args.mid(1));
    if (!window->errors.empty()) {
        for (const std::string& error : window->errors) {
            std::fprintf(stderr, "%s\n", error.c_str());
        }
        return 1;
    }
    test::clickLine(*window, entryWithMask(window->form()));
    QTest::qWait(200);
    saved = save(window->grab(), folder, "entry-selected.png") && saved;

    // The popup menu of a PNG entry, with its colour-depth submenu open.
    const int png = firstPngEntry(window->form());
    test::clickLine(*window, png);
    QMenu* menu = window->PM1();
    menu->popup(window->DataList()->viewport()->mapToGlobal(test::lineCentre(*window, png)));
    QTest::qWait(200);
    menu->setActiveAction(window->Change_Depth()->menuAction());
    QTest::keyClick(menu, Qt::Key_Right);
    QTest::qWait(300);
    const QRect area = window->frameGeometry()
                           .united(menu->geometry())
                           .united(window->Change_Depth()->geometry())
                           .adjusted(-8, -8, 8, 8);
    QScreen* screen = window->screen();
    saved = save(screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()), folder,
                 "popup-menu.png") &&
            saved;
    menu->hide();
    return saved ? 0 : 1;
}
