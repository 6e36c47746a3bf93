#include "qt/dialogs.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

#include "qt/error_box.h"
#include "qt/filter_string.h"
#include "qt/image_conversion.h"

namespace kestrova {
namespace {

// The open dialog takes every name typed in its name box, whatever the chosen filter shows and
// whether or not the file exists: the loader passes over what it cannot use. Qt's own dialog
// would take only the typed names that its list shows, and refuse names that do not exist.
class OpenFilesDialog : public QFileDialog {
  public:
    using QFileDialog::QFileDialog;

    QStringList chosenFiles() const { return m_files; }

    void accept() override {
        const auto* nameBox = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const QString typed = nameBox != nullptr ? nameBox->text().trimmed() : QString();
        if (typed.isEmpty()) {
            m_files = selectedFiles();
            QFileDialog::accept();
            return;
        }
        m_files = typedFileNames(typed, directory().absolutePath());
        // A single folder opens, and a pattern filters the list, as usual.
        const bool pattern = typed.contains(u'*') || typed.contains(u'?');
        if (pattern || (m_files.size() == 1 && QFileInfo(m_files.constFirst()).isDir())) {
            QFileDialog::accept();
            return;
        }
        QDialog::accept();
    }

  private:
    QStringList m_files;
};

// The settings every file dialog of the window shares. Non-native dialogs behave alike on every
// platform and accept the typed names the open dialog must take.
void prepareFileDialog(QFileDialog& dialog, const std::string& filter, int filterIndex,
                       const std::string& folder) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setSizeGripEnabled(true);
    const QStringList filters = nameFiltersFromFilterString(QString::fromStdString(filter));
    dialog.setNameFilters(filters);
    if (filterIndex >= 1 && filterIndex <= filters.size()) {
        dialog.selectNameFilter(filters[filterIndex - 1]);
    }
    if (!folder.empty()) {
        dialog.setDirectory(QString::fromStdString(folder));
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

}  // namespace

std::vector<std::string> utf8Paths(const QStringList& paths) {
    std::vector<std::string> result;
    result.reserve(static_cast<size_t>(paths.size()));
    for (const QString& path : paths) {
        result.push_back(QDir::toNativeSeparators(path).toStdString());
    }
    return result;
}

QStringList typedFileNames(const QString& text, const QString& folder) {
    QStringList names;
    if (text.contains(u'"')) {
        // Every second piece lies between quotes.
        const QStringList pieces = text.split(u'"');
        for (qsizetype i = 1; i < pieces.size(); i += 2) {
            if (!pieces[i].isEmpty()) {
                names << pieces[i];
            }
        }
    } else {
        names << text;
    }
    const QDir base(folder);
    for (QString& name : names) {
        name = QDir::cleanPath(base.absoluteFilePath(name));
    }
    return names;
}

std::optional<std::vector<std::string>> SystemDialogs::open(OpenRequest& request, QWidget* parent) {
    OpenFilesDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    prepareFileDialog(dialog, request.filter, request.filterIndex, request.folder);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    request.filterIndex = chosenFilterIndex(dialog);
    return utf8Paths(dialog.chosenFiles());
}

std::optional<std::string> SystemDialogs::save(const SaveRequest& request, QWidget* parent) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    prepareFileDialog(dialog, request.filter, 1, request.folder);
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultExt));
    dialog.selectFile(QString::fromStdString(request.fileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst()).toStdString();
}

std::optional<Colour> SystemDialogs::colour(Colour initial, QWidget* parent) {
    QColorDialog dialog(toQColor(initial), parent);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return fromQColor(dialog.selectedColor());
}

void SystemDialogs::error(const std::string& text, QWidget* parent) {
    makeErrorBox(QString::fromStdString(text), parent)->exec();
}

}  // namespace kestrova
