#pragma once
// File-dialog filters written as "display text|pattern|display text|pattern…", the form the
// window's dialogs are configured with, turned into Qt name filters.

#include <QString>
#include <QStringList>

namespace kestrova {

/// One Qt name filter per text/pattern pair: "text (patterns)", patterns separated by ';' in the
/// source becoming blanks. "*.*" means every file, as on Windows, and becomes "*". A trailing text
/// without its pattern is dropped. Show the result with QFileDialog::HideNameFilterDetails so the
/// user sees the display text alone.
QStringList nameFiltersFromFilterString(const QString& filterString);

}  // namespace kestrova
