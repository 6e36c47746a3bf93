#pragma once
// The window's modal dialogs: the settings each use prepares (like the properties of a dialog
// component) and the runner that shows them. The window shows every dialog and error box through
// its runner, so tests can answer in the user's place.

#include <memory>

#include <QString>
#include <QStringList>

#include "imaging/colour.h"

class QWidget;

namespace kestrova {

/// A file-save dialog (SD1). Asks before an existing file is replaced; resizable.
struct SaveDialog {
    QString FileName;    // proposed name before a run, the chosen full path after a confirmed one
    QString DefaultExt;  // added to a name typed without an extension
    QString Filter;      // "text|pattern|…"; the first choice is shown
};

/// A file-open dialog (OD1) for several files; a typed name need not name an existing file.
struct OpenDialog {
    QString Filter;       // "text|pattern|…"
    int FilterIndex = 1;  // the choice shown, from 1; a run leaves the user's last choice here
    QStringList Files;    // the chosen full paths after a confirmed run, in the dialog's order
};

/// A colour dialog (CD1).
struct ColorDialog {
    Colour Color = kBlack;  // shown when the dialog opens; the confirmed colour after a run
};

class DialogRunner {
  public:
    virtual ~DialogRunner() = default;

    /// Each returns true when the user confirmed, having stored the answer in the settings.
    virtual bool execute(SaveDialog& dialog, QWidget* parent) = 0;
    virtual bool execute(OpenDialog& dialog, QWidget* parent) = 0;
    virtual bool execute(ColorDialog& dialog, QWidget* parent) = 0;

    /// Shows the error box with `text` and waits for OK.
    virtual void showError(const QString& text, QWidget* parent) = 0;
};

/// The runner that shows real dialogs.
std::unique_ptr<DialogRunner> makeSystemDialogs();

}  // namespace kestrova
