#pragma once
// Helpers for the window tests: a dialog runner that answers in the user's place, source files
// built in a temporary folder, and a window with entries loaded through its own Add button.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QPoint>
#include <QStringList>
#include <QTemporaryDir>

#include "imaging/bitmap.h"
#include "ui/dialogs.h"
#include "ui/mainform.h"

class QMimeData;

namespace kestrova::test {

/// Answers dialogs from queues and records what each dialog was shown with. An unanswered
/// dialog is cancelled.
class FakeDialogs : public DialogRunner {
  public:
    bool execute(SaveDialog& dialog, QWidget* parent) override;
    bool execute(OpenDialog& dialog, QWidget* parent) override;
    bool execute(ColorDialog& dialog, QWidget* parent) override;
    void showError(const QString& text, QWidget* parent) override;

    std::deque<std::optional<QString>> saveAnswers;
    std::deque<std::optional<QStringList>> openAnswers;
    std::deque<std::optional<Colour>> colourAnswers;

    std::vector<SaveDialog> saveShown;  // the settings as each save dialog opened
    std::vector<OpenDialog> openShown;
    std::vector<Colour> colourShown;  // the colour each colour dialog opened with
    QStringList errors;
    std::function<void(const QString&)> onError;  // runs when an error box is shown
};

/// A window on fake dialogs, shown. `dialogs` points at its runner.
std::unique_ptr<TMain_Form> makeShownForm(FakeDialogs*& dialogs);

/// Presses Add with the open dialog answering `paths`; an error goes to the error box.
void addFiles(TMain_Form& form, FakeDialogs& dialogs, const QStringList& paths);

/// A bitmap whose pixel values follow (x, y) so that moved or cut pixels show; indexed depths get
/// a palette of distinct grey levels and colours.
Bitmap patternBitmap(int32_t width, int32_t height, int bits);

/// Source files in a temporary folder.
class SourceFiles {
  public:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString writeBmp(const QString& name, const Bitmap& bitmap) const;
    /// A bitmap file holding `image` above `mask` (both W x W), as the loader reads a stacked
    /// image.
    QString writeStackedBmp(const QString& name, const Bitmap& image, const Bitmap& mask) const;
    QString writePng(const QString& name, int width, int height) const;
    QString writeBytes(const QString& name, const QByteArray& bytes) const;
    /// Bitmap files a.bmp, b.bmp, … whose widths 11, 12, … tell them apart in the entry panel.
    QStringList writeLetterBmps(int count) const;

  private:
    QTemporaryDir m_dir;
};

/// A drag with `data` entering the list and moving to `pos` (viewport coordinates), as the
/// platform reports it; true when the list accepted it.
bool sendDragMove(TMain_Form& form, const QMimeData* data, QPoint pos);
/// The same drag, then released at `pos`.
void sendDrop(TMain_Form& form, const QMimeData* data, QPoint pos);
/// Files dropped on the list from the desktop.
void dropFiles(TMain_Form& form, const QStringList& paths);

/// The names in the window's entry list, in order.
QStringList entryNames(TMain_Form& form);

/// Checks the window's enabling rules with the entry at `shown` in the entry panel (-1: none).
/// Returns the first control that breaks them, described, or an empty string.
QString enablingRuleBroken(TMain_Form& form, int shown);

}  // namespace kestrova::test

/// Fails the running test when the enabling rules do not hold.
#define VERIFY_ENABLING(form, shown)                                                    \
    do {                                                                                \
        const QString ruleBroken = kestrova::test::enablingRuleBroken((form), (shown)); \
        QVERIFY2(ruleBroken.isEmpty(), qPrintable(ruleBroken));                         \
    } while (false)

namespace kestrova::test {}  // namespace kestrova::test
