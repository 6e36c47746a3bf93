#include "ui/dialogs.h"

#include <algorithm>

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>

#include "ui/error_box.h"
#include "ui/filter_string.h"
#include "ui/image_conversion.h"

namespace kestrova {
namespace {

// Qt's multi-file mode refuses names that do not exist; this dialog lets them through, since a
// name that names no file simply yields no entry. Folders still open as usual.
class OpenFilesDialog : public QFileDialog {
  public:
    using QFileDialog::QFileDialog;

    void accept() override {
        const QStringList files = selectedFiles();
        const bool anyMissing = std::any_of(files.begin(), files.end(), [](const QString& file) {
            return !QFileInfo::exists(file);
        });
        const bool anyFolder = std::any_of(files.begin(), files.end(), [](const QString& file) {
            return QFileInfo(file).isDir();
        });
        if (anyMissing && !anyFolder) {
            QDialog::accept();
        } else {
            QFileDialog::accept();
        }
    }
};

// The settings every file dialog of the window shares. Non-native dialogs behave alike on every
// platform and accept the typed names the open dialog must take.
void prepareFileDialog(QFileDialog& dialog, const QString& filter, int filterIndex,
                       const QString& directory) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setSizeGripEnabled(true);
    const QStringList filters = nameFiltersFromSpec(filter);
    dialog.setNameFilters(filters);
    if (filterIndex >= 1 && filterIndex <= filters.size()) {
        dialog.selectNameFilter(filters[filterIndex - 1]);
    }
    if (!directory.isEmpty()) {
        dialog.setDirectory(directory);
    }
}

// The chosen filter's place, from 1. With the details hidden the dialog names the chosen filter
// by its display text alone.
int chosenFilterIndex(const QFileDialog& dialog) {
    const QString chosen = dialog.selectedNameFilter();
    const QStringList filters = dialog.nameFilters();
    for (qsizetype i = 0; i < filters.size(); ++i) {
        if (filters[i] == chosen || filters[i].startsWith(chosen + QStringLiteral(" ("))) {
            return static_cast<int>(i) + 1;
        }
    }
    return 1;
}

class SystemDialogs : public DialogRunner {
  public:
    bool execute(SaveDialog& settings, QWidget* parent) override {
        QFileDialog dialog(parent);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        prepareFileDialog(dialog, settings.Filter, 1, m_directory);
        dialog.setDefaultSuffix(settings.DefaultExt);
        dialog.selectFile(settings.FileName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return false;
        }
        settings.FileName = dialog.selectedFiles().constFirst();
        m_directory = dialog.directory().absolutePath();
        return true;
    }

    bool execute(OpenDialog& settings, QWidget* parent) override {
        OpenFilesDialog dialog(parent);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        prepareFileDialog(dialog, settings.Filter, settings.FilterIndex, m_directory);
        if (dialog.exec() != QDialog::Accepted) {
            return false;
        }
        settings.Files = dialog.selectedFiles();
        settings.FilterIndex = chosenFilterIndex(dialog);
        m_directory = dialog.directory().absolutePath();
        return true;
    }

    bool execute(ColorDialog& settings, QWidget* parent) override {
        QColorDialog dialog(toQColor(settings.Color), parent);
        if (dialog.exec() != QDialog::Accepted) {
            return false;
        }
        settings.Color = fromQColor(dialog.selectedColor());
        return true;
    }

    void showError(const QString& text, QWidget* parent) override {
        makeErrorBox(text, parent)->exec();
    }

  private:
    QString m_directory;  // the folder of the last confirmed file dialog, where the next one opens
};

}  // namespace

std::unique_ptr<DialogRunner> makeSystemDialogs() {
    return std::make_unique<SystemDialogs>();
}

}  // namespace kestrova
