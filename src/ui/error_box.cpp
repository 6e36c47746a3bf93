#include "ui/error_box.h"

#include "ui/app_title.h"

namespace kestrova {

QString innermostMessage(const std::exception& error) {
    try {
        std::rethrow_if_nested(error);
    } catch (const std::exception& inner) {
        return innermostMessage(inner);
    } catch (...) {
        // A nested value that is no std::exception carries no message; the outer one stands.
    }
    return QString::fromUtf8(error.what());
}

QString errorBoxText(const QString& message) {
    if (message.isEmpty()) {
        return message;
    }
    // Compare code points, not UTF-16 units: a character outside the BMP ends in a surrogate.
    const char32_t last = message.toUcs4().back();
    return last > U'.' ? message + u'.' : message;
}

std::unique_ptr<QMessageBox> makeErrorBox(const QString& text, QWidget* parent) {
    return std::make_unique<QMessageBox>(
        QMessageBox::Critical, QString::fromUtf8(kApplicationTitle), text, QMessageBox::Ok, parent);
}

}  // namespace kestrova
