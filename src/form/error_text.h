#pragma once
// The text of the error box: the message of the innermost error, ended with a full stop the way
// the platform's default error handler ends it.

#include <exception>
#include <string>

namespace kestrova {

/// The message of the innermost of a chain of nested exceptions.
std::string innermostMessage(const std::exception& error);

/// The text the box shows for a UTF-8 message: "." is appended when the last character comes
/// after "." in code-point order, so "…できません。" gains one and "….)" does not.
std::string errorBoxText(const std::string& message);

}  // namespace kestrova
