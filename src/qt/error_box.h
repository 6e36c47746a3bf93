#pragma once
// The error box of the interactive run: a stop icon, an OK button, the application title as
// caption.

#include <memory>

#include <QMessageBox>
#include <QString>

namespace kestrova {

/// The configured box, not yet shown.
std::unique_ptr<QMessageBox> makeErrorBox(const QString& text, QWidget* parent);

}  // namespace kestrova
