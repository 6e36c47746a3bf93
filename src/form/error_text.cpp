#include "form/error_text.h"

namespace kestrova {

std::string innermostMessage(const std::exception& error) {
    try {
        std::rethrow_if_nested(error);
    } catch (const std::exception& inner) {
        return innermostMessage(inner);
    } catch (...) {
        // A nested value that is no std::exception carries no message; the outer one stands.
    }
    return error.what();
}

std::string errorBoxText(const std::string& message) {
    if (message.empty()) {
        return message;
    }
    // A byte of 0x80 or more belongs to a character beyond ASCII, which comes after ".".
    const auto last = static_cast<unsigned char>(message.back());
    return last > '.' ? message + '.' : message;
}

}  // namespace kestrova
