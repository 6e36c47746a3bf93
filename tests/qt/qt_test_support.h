#pragma once
// Helpers for the Qt window's tests: a window whose dialogs answer in the user's place, source
// files in a temporary folder, and the way a user adds files, drags and drops.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPoint>
#include <QStringList>
#include <QTemporaryDir>

#include "../support/dialog_answers.h"
#include "../support/pattern_bitmaps.h"
#include "qt/main_window.h"

class QMimeData;

namespace kestrova::test {

/// The Qt window with its dialogs answered from queues.
using TestWindow = AnsweredDialogs<MainWindow>;

/// A test window, shown.
std::unique_ptr<TestWindow> makeShownWindow();

/// Presses Add with the open dialog answering `paths`.
void addFiles(TestWindow& window, const QStringList& paths);

/// Source files in a temporary folder.
class SourceFiles {
  public:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString writeBmp(const QString& name, const Bitmap& bitmap) const;
    /// A bitmap file holding `image` above `mask` (both W x W): a stacked image.
    QString writeStackedBmp(const QString& name, const Bitmap& image, const Bitmap& mask) const;
    /// A PNG, left half opaque red, right half clear.
    QString writePng(const QString& name, int width, int height) const;
    /// Bitmap files a.bmp, b.bmp, … whose widths 11, 12, … tell them apart.
    QStringList writeLetterBmps(int count) const;

  private:
    QTemporaryDir m_dir;
};

/// The middle of line `row` of the list, in the viewport's coordinates.
QPoint lineCentre(MainWindow& window, int row);
/// Clicks line `row` of the list as the user does.
void clickLine(MainWindow& window, int row);

/// A drag with `data` entering the list and moving to `pos` (viewport coordinates), as the
/// platform reports it; true when the list accepted it.
bool sendDragMove(MainWindow& window, const QMimeData* data, QPoint pos);
/// The same drag, then released at `pos`.
void sendDrop(MainWindow& window, const QMimeData* data, QPoint pos);

/// The names in the window's entry list, in order.
QStringList entryNames(MainWindow& window);

}  // namespace kestrova::test
