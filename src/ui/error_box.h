#pragma once
// The error box of the interactive run: a stop icon, an OK button, the application title as
// caption, and the innermost error's message.

#include <exception>
#include <memory>

#include <QMessageBox>
#include <QString>

namespace kestrova {

/// The message of the innermost of a chain of nested exceptions.
QString innermostMessage(const std::exception& error);

/// The text the box shows for a message: "." is appended when the last character comes after
/// "." in code-point order, so "…できません。" gains one and "….)" does not.
QString errorBoxText(const QString& message);

/// The configured box, not yet shown.
std::unique_ptr<QMessageBox> makeErrorBox(const QString& text, QWidget* parent);

}  // namespace kestrova
