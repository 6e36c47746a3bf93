#pragma once
// The real dialogs behind the window's requests: Qt's file dialogs configured as the form asks,
// opened in the folder it names, its colour dialog and the error box.

#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "form/file_requests.h"
#include "imaging/colour.h"

class QWidget;

namespace kestrova {

class SystemDialogs {
  public:
    std::optional<std::vector<std::string>> open(OpenRequest& request, QWidget* parent);
    std::optional<std::string> save(const SaveRequest& request, QWidget* parent);
    std::optional<Colour> colour(Colour initial, QWidget* parent);
    void error(const std::string& text, QWidget* parent);
};

/// Paths as the form takes them: UTF-8, with the platform's separators.
std::vector<std::string> utf8Paths(const QStringList& paths);

/// The names typed in a file dialog's name box: each name between double quotes when the text
/// holds any (`"a.png" "b.bmp"`), else the whole text; relative names are taken from `folder`.
QStringList typedFileNames(const QString& text, const QString& folder);

}  // namespace kestrova
